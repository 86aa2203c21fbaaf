// Any bytes as a picture or sound that comes into the library: the one check every road asks
// (richtext/MediaKind.h) hands them to the card's picture reader or the sound player's loader; it
// must answer one of its kinds or why not, and answer the same for the same bytes. The picture
// reader reads files: the check writes the bytes into the user folder's private temporary folder,
// here a scratch folder.
#include "Scratch.h"

#include "common/AppFolders.h"
#include "richtext/MediaKind.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder base("mediakinds");
    static bool once = (setbasefolder(base.path + "/"), true);
    (void)once;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const sMediaKind got = mediakind(bytes);
    if (got.kind.empty() == got.why.empty()) std::abort();
    if (!got.kind.empty() && got.kind != "jpg" && got.kind != "png" && got.kind != "bmp" &&
        got.kind != "gif" && got.kind != "mp3" && got.kind != "wav")
        std::abort();
    const sMediaKind again = mediakind(bytes);
    if (again.kind != got.kind || again.why != got.why) std::abort();
    return 0;
}
