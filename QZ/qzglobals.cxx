// The process-wide objects, in the order they are made (and, backwards, the order they go):
//
//  1 settingstore   the settings in memory                     settings/SettingStore
//  2 SEARCHNAME     "Search", the search results' database     library/Library
//  3 updatehost     the update server; "-aupip" replaces it     update/gui/UpdateCommands
//  4 updatepath     "/latest/update.xml"; "-auppath" replaces it update/gui/UpdateCommands
//  5 errcatalog     the message catalogue                       settings/LangTable
//  6 settingsfile   the settings file, its messages from 5      settings/SettingsFile
//  7 autosave       the autosave thread                         files/Autosave (started here)
//  8 restoredoc()   the document restores and imports read into files/Backup
//  9 autoupdate     the update check and download               update/AutoUpdate
// 10 newversion     the version the last update check offered  update/gui/UpdateCommands
// 11 whatsnew       what is new in it                          update/gui/UpdateCommands
// 12 updatethr      the update worker, started per check        update/gui/UpdateCommands
//
// Objects 1 to 6 and 8 to 12 are built before main and need nothing done. The autosave thread is
// started by the program once it runs (a thread started while the process is still being built
// would run in every program that links these objects, the tests included); until start-up has
// read the settings and switched autosave on, it only sleeps. At exit it is stopped and waited
// for before the static objects go: the update worker's wrapper, made later, goes first.
#include "qzglobals.h"

#include "files/Autosave.h"
#include "library/Library.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "update/gui/UpdateCommands.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<int> running{0};
bool registered = false;
} // namespace

void startglobals()
{
    if (running.exchange(1)) return;
    // The library and the autosave thread's wrapper are made before the exit handler is registered,
    // so they go after it ran (stopping a thread that does not run only makes its wrapper).
    thelibrary();
    stopautosave();
    if (!registered) {
        registered = true;
        std::atexit(stopglobals);
    }
    startautosave();
}

void stopglobals()
{
    if (!running.exchange(0)) return;
    stopautosave();
}

namespace
{
void armautocheck(int seconds)
{
    // Arming again replaces a pending check rather than adding a second chain.
    Fl::remove_timeout(autochecktimer);
    Fl::add_timeout(seconds, autochecktimer);
}

void followautocheck(int on)
{
    if (miAutoCheck) {
        if (on)
            miAutoCheck->set();
        else
            miAutoCheck->clear();
    }
    if (!on)
        Fl::remove_timeout(autochecktimer);
    else if (!Fl::has_timeout(autochecktimer))
        Fl::add_timeout(1800, autochecktimer);
}
} // namespace

void setupupdates()
{
    // The start-up check and the first arming of the automatic check come from startupdialogs;
    // Help > Auto-check and the settings dialog switch the automatic check.
    checkupdatesnowhook = [] { cbMCheckUpdates(nullptr, nullptr); };
    armautocheckhook = armautocheck;
    autocheckhook = followautocheck;
    miAutoCheck = CMainUI::miAutoCheck;
    if (getsetint(SET_AUTOCHECKUPD))
        miAutoCheck->set();
    else
        miAutoCheck->clear();
}

std::string crashreporthost()
{
    return getsetstr(SET_CRASHHOST);
}

CAutosaveOff::CAutosaveOff() : was_(getautosaveon())
{
    setautosaveon(0);
}

CAutosaveOff::~CAutosaveOff()
{
    setautosaveon(was_);
}
