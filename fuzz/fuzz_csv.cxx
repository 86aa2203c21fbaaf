// CSV word lists from untrusted files: the first byte picks the separator and the swap flag, the
// rest is the file. Every card read must write back as one record that reads as one card again.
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
    const char separators[] = {',', ';', '\t', '|'};
    const char separator = separators[data[0] & 3];
    std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    CDbTree db;
    std::string error;
    FILE *f = bytes.empty() ? tmpfile() : fmemopen(&bytes[0], bytes.size(), "rb");
    if (!f) return 0;
    importcsvfile(f, &db, (data[0] >> 2) & 1, std::string(1, separator), error);
    fclose(f);
    for (const sItem *card : db.items) {
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        writecsvline(out, card, separator);
        fclose(out);
        FILE *in = fmemopen(buffer, length, "rb");
        CDbTree back;
        if (importcsvfile(in, &back, 0, std::string(1, separator), error) != 1 || back.count() != 1)
            std::abort();
        fclose(in);
        free(buffer);
    }
    return 0;
}
