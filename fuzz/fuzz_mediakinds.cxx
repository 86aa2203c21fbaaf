// Any bytes as a picture or sound brought in from a word list: the check of the whole content walks
// BMP, GIF, mp3 and Wave files block by block and decodes JPEG and PNG pictures; it must answer one
// of its kinds or none without reading past the bytes, and answer the same for the same bytes.
#include "files/MediaImport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly the size given, so that a read past its end shows.
    std::vector<unsigned char> bytes(data, data + size);
    const std::string kind = mediaformatof(bytes.data(), bytes.size());
    if (!kind.empty() && kind != "jpg" && kind != "png" && kind != "bmp" && kind != "gif" && kind != "mp3" &&
        kind != "wav")
        std::abort();
    if (mediaformatof(bytes.data(), bytes.size()) != kind) std::abort();
    return 0;
}
