// Feeds arbitrary bytes to the settings file's reading: parse, repair and enter the settings,
// then write them back. Every setting that reaches a widget must come out in its range.
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"

#include <cmath>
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
    double split = getsetdbl(SET_TREESPLIT);
    if (frame < 0 || frame > 4 || mode < 0 || mode > 1 || !(split >= 0.02 && split <= 0.98)) std::abort();
    if (Xml_Node *root = file.root())
        if (Xml_Node *settings = root->findfirst("settings")) updatesettings(settings);
    std::string text = file.savetext();
    Xml_Doc back;
    if (file.root() && !back.loadbuffer(text.data(), text.size())) std::abort();
    return 0;
}
