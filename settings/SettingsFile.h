// The settings file "qv_settings.xml": the document that carries the settings store from one run
// to the next.
//
//     <Tessarin version="1.0">
//         <databases />
//         <settings>
//             <set name="gui.treesplit" type="f" value="0.300000" />   (one per setting, by name)
//
// CSettingsFile is that document. What it holds is decided by two callbacks: the create callback
// builds a fresh document with the defaults (file missing or unreadable), the repair callback
// completes and applies a loaded one. Failures are recorded in the error catalogue: 10001 when the
// file exists but cannot be read (the file is then left alone), 10002 when it cannot be written
// (the old file then stays as it was).
#pragma once

#include "xml/Xml_Doc.h"

#include <string>

class CLangTable;
class CSettingStore;

class CSettingsFile : public Xml_Doc
{
  public:
    using Callback = void (*)(Xml_Doc *);

    CSettingsFile() = default;
    CSettingsFile(Callback create, Callback repair, CLangTable *catalogue);

    void setlangtable(CLangTable *catalogue) { catalogue_ = catalogue; }
    void setcallbacks(Callback create, Callback repair);
    void setnames(const std::string &foldername, const std::string &filename,
                  const std::string &folderoverride);

    // The override when set, else the user data folder's sub-folder (created); "" when the system
    // has no user data folder.
    std::string folder() const;
    std::string path() const { return folder() + filename_; }

    // 1 when the settings were loaded, or created and written; 0 with the catalogue's last error
    // set otherwise (the defaults are then in memory).
    int load();
    bool save();
    // Why the last load could not read the file (the reader's message); "" after a load that read it.
    std::string readerror() const { return readerror_; }
    // True once the last load read the file whole, or made it anew where there was none: only then
    // does the document hold the user's settings, and only then may it be written over the file.
    bool whole() const { return whole_; }

  private:
    Callback create_ = nullptr;
    Callback repair_ = nullptr;
    std::string foldername_;
    std::string filename_;
    std::string override_;
    CLangTable *catalogue_ = nullptr;
    std::string readerror_;
    bool whole_ = false;
};

extern CSettingsFile settingsfile;

// Moving the store into and out of a "settings" element.
int writesettings(const CSettingStore &store, Xml_Node *element);
int readsettings(CSettingStore &store, Xml_Node *element);

void qz_create_settings_vals(Xml_Node *element);
void qz_enter_settings(Xml_Node *element);
void entersettings(Xml_Node *element);
void updatesettings(Xml_Node *element);
void qz_check_settings(Xml_Doc *doc);
void qz_create_settings(Xml_Doc *doc);

// The screen size the window-geometry defaults are computed for, and the one screen (at 0, 0) the
// stored geometry is kept on (setsettingscreens, called after it, names every screen); the GUI
// sets it before the file is loaded (a headless run keeps 1024 x 768).
void setsettingsscreen(int width, int height);

// The two bridges to the main window, installed by the GUI: storing its state into the settings at
// quit, and applying the settings to it after they were read. Without them nothing happens.
void setguisettingshooks(void (*store)(), void (*apply)());

std::string autosavefile();
std::string databasefile();
// 1 when anything is at the library file's path, readable or not (so a first run never writes there).
int hasdatabase();
