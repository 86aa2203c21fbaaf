// The ways out of the program: the saving quit, the quit without saving, and the end of the crash
// path, each ending in doquit or quitexit.
#include "qzquit.h"

#include "qzglobals.h"
#include "qzinit.h"
#include "qzpanelstate.h"
#include "qzstats.h"

#include "common/TraceLog.h"
#include "files/Autosave.h"
#include "files/RecoveryStart.h"
#include "files/gui/BackupDialogs.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "settings/LangTable.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"
#include "ui/MainUI.h"
#include "ui/MenuBars.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"
#include "update/gui/UpdateCommands.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/MessageBox.h"
#include "xml/Xml_Doc.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

std::atomic<int> lastsaveok{1};
void (*qzexit)(int code) = ::exit;
std::function<bool()> quitsessionhook;
std::function<void()> quitbeforesavehook;
int crasheditlockwait = 2000;

namespace
{
std::atomic<int> quitting{0};
// The library's set-aside name when the save of Exit > Yes began.
std::string exitaside;

// The save at quit failed: autosave is back at the user's choice, the autosave file stays, and the
// program runs on.
void savefailed()
{
    const std::string text = savefailuretext(libraryfile()) +
                             "; Tessarin keeps running so that nothing is lost.\n" +
                             savewayout(thelibrary().error());
    std::fprintf(stderr, "%s\n", text.c_str());
    msgbox(text.c_str(), mainui->winMain);
}

// Waits until no command holds the edit lock; on the crash path no longer than the bound (the
// command that crashed may hold it for good).
void waitforcommands(int crashed)
{
    if (!crashed) {
        waiteditlock();
        return;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(crasheditlockwait);
    while (geteditlock() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// An archive job (a backup, a restore, an import, an export) is never cut off by the end of the
// program, nor does it end unseen: the user is told, and exits once the job's dialog has told how
// it went.
bool keptbyarchivejob()
{
    const char *job = archivejob();
    if (!job) return false;
    std::string text = std::string("Tessarin cannot end now: ") + job + ". Exit again once it has finished.";
    std::fprintf(stderr, "%s\n", text.c_str());
    msgbox(text.c_str(), mainui->winMain);
    return true;
}
} // namespace

void quitexit()
{
    // The autosave thread ends first: an autosave being written is finished, and no new one can
    // appear after the file is removed. The autosave goes when the library file holds its work but
    // for this run's own; work loaded from another file stays in it, to be offered again.
    stopglobals();
    leavefiles(startpaths(), thelibrary());
    releaseinstance();
    restartifasked();
    qzexit(1);
}

namespace
{
// The settings element that a quit, a crash or an end writes back; none until the settings were
// read whole (or made where there was no file): before that the document holds the defaults, and
// the file it would be written over holds the user's own.
Xml_Node *settingselement()
{
    if (!settingsfile.whole()) return nullptr;
    Xml_Node *root = settingsfile.root();
    return root ? root->findfirst("settings") : nullptr;
}

bool storestate(Xml_Node *settings)
{
    // The panels get their state from the settings only at the end of the start (after its
    // questions and the load): before that they show their defaults, not what the user set.
    if (startupdone) {
        storestatpanel();
        storepanelstate();
    }
    updatesettings(settings);
    return settingsfile.save();
}

// The settings of this run could not be written: the user is told before the program ends, since
// what was changed in them is gone with it.
void settingsfailed()
{
    std::string text = errcatalog.lasterror() +
                       "\n\nTessarin ends without them: the settings changed in this session are lost.";
    std::fprintf(stderr, "%s\n", text.c_str());
    msgbox(text.c_str(), mainui->winMain);
}
} // namespace

int storeatcrash()
{
    Xml_Node *settings = settingselement();
    return settings && storestate(settings) ? 1 : 0;
}

void doquit(int crashed)
{
    QZ_TRACE("");
    Xml_Node *settings = settingselement();
    waitforcommands(crashed);
    setautosaveon(getsetint(SET_AUTOSAVE));
    if (settings && !storestate(settings) && !crashed) settingsfailed();
    if (!crashed) {
        quitexit();
        return;
    }
    stopglobals();
    releaseinstance();
    qzexit(-1);
}

void isquit(void *)
{
    if (mainui->winLoading->shown() || thelibrary().busy) {
        Fl::repeat_timeout(0.1, isquit);
        return;
    }
    lastsaveok = exitsaved(thelibrary(), getsetint(SET_AUTOSAVE));
    if (!lastsaveok) {
        quitting = 0;
        savefailed();
        return;
    }
    // Told before the program ends, as File > Save tells it.
    tellkeptaside(libraryfile(), exitaside);
    doquit(0);
    quitting = 0; // only when the end of the process was put off (tests)
}

void quitwith(int answer)
{
    QZ_TRACE("");
    if (answer == 0 || quitting) return;
    if (answer == 1) {
        quitexit();
        return;
    }
    if (quitsessionhook && quitsessionhook() && quitbeforesavehook) quitbeforesavehook();
    // No new autosave while the library is written; one under way runs to its end. busy rises
    // before the worker starts, so no poll sees the save as over before it began.
    exitaside = thelibrary().asidepath();
    followheldlibrary();
    if (!exitbegin(thelibrary(), libraryfile(), getsetint(SET_AUTOSAVE))) {
        msgbox("The library cannot be saved now: it is still being loaded or saved.", mainui->winMain);
        return;
    }
    quitting = 1;
    mainui->boxLoading->label("saving database");
    mainui->prgLoading->theme()->set(drawprogressbar, nullptr);
    mainui->winMain->cursor(FL_CURSOR_WAIT);
    showdialog(mainui->winLoading, -1, -1);
    Fl::flush();
    Fl::add_timeout(0.5, guiloaddb, nullptr);
    Fl::add_timeout(0.1, isquit);
}

void qz_quit()
{
    QZ_TRACE("");
    // Nothing quits while the library is being loaded or saved: the worker is never cut off and a
    // half-loaded library is never written.
    if (quitting || thelibrary().busy) return;
    if (keptbyarchivejob()) return;
    int answer = getsetint(SET_ALWAYSSAVE) ? 2 : mainui->asksaveonexit();
    quitwith(answer);
}

void cbQuit(Fl_Widget *, void *)
{
    QZ_TRACE("");
    qz_quit();
}

void cbQuitNoSave(Fl_Widget *, void *)
{
    QZ_TRACE("");
    if (quitting || thelibrary().busy) return;
    if (choicebox("Are you sure to quit without saving?", nullptr, "Yes", "No", mainui->winMain) == 1)
        quitexit();
}

void setupquit()
{
    mainui->onclose = qz_quit;
    setmenucommand("cbQuitNoSave", cbQuitNoSave);
    // After "Yes" to the restart question the program leaves through the ordinary quit.
    updatequit = qz_quit;
    updateowner = mainui->winMain;
    grpSession = mainui->grpSession;
}
