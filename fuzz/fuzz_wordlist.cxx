// Text word lists from untrusted files: the first byte picks the layout, the comment marker and the
// options, the rest is the file. Every card read must write back as one CSV record that reads as
// one card again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/WordListExport.h"
#include "files/WordListImport.h"
#include "library/DbTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t options = data[0];
    std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const char *markers[] = {"", "#", "//", "Q:"};
    CDbTree db;
    std::string error;
    FILE *f = bytes.empty() ? tmpfile() : fmemopen(&bytes[0], bytes.size(), "rb");
    if (!f) return 0;
    importtextfile(f, &db, options % 3, (options >> 2) & 1, markers[(options >> 3) & 3], (options >> 5) & 1,
                   error);
    fclose(f);
    for (const sItem *card : db.items) {
        if (card->itemq.empty() || card->itemq.back() != '}' || card->itema.back() != '}') std::abort();
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        writecsvline(out, card, ',');
        fclose(out);
        FILE *in = fmemopen(buffer, length, "rb");
        CDbTree back;
        if (importcsvfile(in, &back, 0, ",", error) != 1 || back.count() != 1) std::abort();
        fclose(in);
        free(buffer);
    }
    return 0;
}
