// The error-message catalogue from an untrusted file: load it (twice, as loading adds to what is
// held), then look up messages and language names in every language, as the program does when an
// error is reported.
#include "FuzzFile.h"
#include "settings/LangTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLangTable table;
    std::string path = fuzzfile(data, size);
    bool loaded = table.load(path);
    if (table.load(path) != loaded) std::abort();
    for (int slot = -1; slot <= CLangTable::kLanguages; ++slot) {
        table.setlanguage(slot);
        if (table.language() < 0 || table.language() >= CLangTable::kLanguages) std::abort();
        table.languagename(slot);
        for (int id : {-1, 0, int(ERR_SETTINGS_LOAD), int(ERR_SETTINGS_SAVE), 2147483647})
            table.message(id);
        table.seterror(ERR_SETTINGS_SAVE);
        if (table.lasterror() != table.message(ERR_SETTINGS_SAVE)) std::abort();
    }
    return 0;
}
