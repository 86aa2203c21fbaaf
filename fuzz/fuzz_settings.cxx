// Feeds arbitrary bytes to the settings file's reading: parse, repair and enter the settings,
// then write them back. Every menu index that reaches a widget must come out in its range (the split
// ratios need not: a splitter refuses one outside its own).
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    settingstore.clear();
    settingids.clear();
    CSettingsFile file(qz_create_settings, qz_check_settings, nullptr);
    if (file.loadbuffer(reinterpret_cast<const char *>(data), size))
        qz_check_settings(&file);
    else
        qz_create_settings(&file);
    int frame = getsetint(SET_STATTIMEFRAME), mode = getsetint(SET_LEARNMODE);
    if (frame < 0 || frame > 4 || mode < 0 || mode > 1) std::abort();
    if (Xml_Node *root = file.root())
        if (Xml_Node *settings = root->findfirst("settings")) updatesettings(settings);
    std::string text = file.savetext();
    Xml_Doc back;
    if (file.root() && !back.loadbuffer(text.data(), text.size())) std::abort();
    return 0;
}
