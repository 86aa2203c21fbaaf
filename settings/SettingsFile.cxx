#include "settings/SettingsFile.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/TraceLog.h"
#include "common/helpers.h"
#include "settings/LangTable.h"
#include "settings/SettingNumbers.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

CSettingsFile settingsfile(qz_create_settings, qz_check_settings, &errcatalog);

namespace
{

int screenwidth = 1024, screenheight = 768;
void (*storegui)() = nullptr;
void (*applygui)() = nullptr;

const char *kindcode(int kind)
{
    switch (kind) {
    case SETTING_INT:
        return "i";
    case SETTING_UINT:
        return "ui";
    case SETTING_DOUBLE:
        return "f";
    default:
        return "s";
    }
}

} // namespace

CSettingsFile::CSettingsFile(Callback create, Callback repair, CLangTable *catalogue)
    : create_(create), repair_(repair), catalogue_(catalogue)
{
}

void CSettingsFile::setcallbacks(Callback create, Callback repair)
{
    create_ = create;
    repair_ = repair;
}

void CSettingsFile::setnames(const std::string &foldername, const std::string &filename,
                             const std::string &folderoverride)
{
    foldername_ = foldername;
    filename_ = filename;
    override_ = folderoverride;
}

std::string CSettingsFile::folder() const
{
    if (!override_.empty()) return override_;
    return appdatafolder(foldername_);
}

int CSettingsFile::load()
{
    clear();
    readerror_.clear();
    whole_ = false;
    std::string p = path();
    if (!pathtaken(p)) {
        if (create_) create_(this);
        whole_ = save();
        return whole_ ? 1 : 0;
    }
    if (Xml_Doc::load(p)) {
        if (repair_) repair_(this);
        whole_ = true;
        return 1;
    }
    // Kept before the defaults are built, which clear the document's error.
    readerror_ = error();
    if (catalogue_) catalogue_->setlasterror(catalogue_->message(ERR_SETTINGS_LOAD) + p, ERR_SETTINGS_LOAD);
    if (create_) create_(this);
    return 0;
}

bool CSettingsFile::save()
{
    if (Xml_Doc::saveown(path())) return true;
    if (catalogue_)
        catalogue_->setlasterror(catalogue_->message(ERR_SETTINGS_SAVE) + error(), ERR_SETTINGS_SAVE);
    return false;
}

int writesettings(const CSettingStore &store, Xml_Node *element)
{
    for (const auto &kv : store.records()) {
        const sSettingValue &r = kv.second;
        Xml_Node *set = element->addchild("set");
        set->addattribute("name", kv.first);
        set->addattribute("type", kindcode(r.kind));
        set->addattribute("value", r.kind == SETTING_INT      ? inttostr(r.i)
                                   : r.kind == SETTING_UINT   ? uinttostr(r.u)
                                   : r.kind == SETTING_DOUBLE ? settingdoubletext(r.d)
                                                              : r.s);
    }
    return 1;
}

int readsettings(CSettingStore &store, Xml_Node *element)
{
    for (int i = 0; i < element->nchildren(); i++) {
        Xml_Node *c = element->child(i);
        if (c->nameview() != "set") continue;
        std::string type = c->attribute("type"), value = c->attribute("value"), name = c->attribute("name");
        if (type.empty() || value.empty() || name.empty()) continue;
        int kind = type == "i"    ? SETTING_INT
                   : type == "ui" ? SETTING_UINT
                   : type == "f"  ? SETTING_DOUBLE
                   : type == "s"  ? SETTING_TEXT
                                  : -1;
        if (kind < 0) continue;
        // A hand-edited entry must not turn a setting the program knows into another kind: the
        // program would read it as 0 from then on. Such an entry is skipped; the default stays.
        const sSettingValue *known = store.find(name);
        if (known && known->kind != kind && isregisteredkey(name)) continue;
        switch (kind) {
        case SETTING_INT:
            store.addint(name, settingint(value));
            break;
        case SETTING_UINT:
            store.adduint(name, uint32_t(settingint(value)));
            break;
        case SETTING_DOUBLE:
            store.adddbl(name, settingdouble(value));
            break;
        default:
            store.addstr(name, value);
            break;
        }
    }
    return 1;
}

void qz_create_settings_vals(Xml_Node *element)
{
    QZ_TRACE("");
    registersettings(screenwidth, screenheight);
    if (element) writesettings(settingstore, element);
}

void qz_enter_settings(Xml_Node *element)
{
    QZ_TRACE("");
    entersettings(element);
}

void entersettings(Xml_Node *element)
{
    QZ_TRACE("");
    readsettings(settingstore, element);
    clampsettings();
    if (applygui) applygui();
}

void updatesettings(Xml_Node *element)
{
    QZ_TRACE("");
    if (storegui) storegui();
    element->clear();
    writesettings(settingstore, element);
}

void qz_check_settings(Xml_Doc *doc)
{
    QZ_TRACE("");
    Xml_Node *root = doc->root();
    if (!root) {
        // A file with nothing after its declaration: build it as a missing one would be, so the
        // defaults are in the store and the quit step finds a "settings" element to write.
        qz_create_settings(doc);
        return;
    }
    qz_create_settings_vals(nullptr);
    if (!root->findfirst("databases")) root->addchild("databases");
    if (Xml_Node *settings = root->findfirst("settings"))
        qz_enter_settings(settings);
    else
        qz_create_settings_vals(root->addchild("settings"));
}

void qz_create_settings(Xml_Doc *doc)
{
    QZ_TRACE("");
    doc->clear();
    Xml_Node *root = doc->top()->addchild("Tessarin");
    root->addattribute("version", "1.0");
    root->addchild("databases");
    qz_create_settings_vals(root->addchild("settings"));
    qz_check_settings(doc);
}

void setsettingsscreen(int width, int height)
{
    screenwidth = width;
    screenheight = height;
    setsettingscreens({{0, 0, width, height}});
}

void setguisettingshooks(void (*store)(), void (*apply)())
{
    storegui = store;
    applygui = apply;
}

std::string autosavefile()
{
    QZ_TRACE("");
    return autosavepath();
}

std::string databasefile()
{
    QZ_TRACE("");
    return databasepath();
}

int hasdatabase()
{
    QZ_TRACE("");
    // A library file that cannot be read is still the user's library: never the place of a new one.
    return pathtaken(databasefile()) ? 1 : 0;
}
