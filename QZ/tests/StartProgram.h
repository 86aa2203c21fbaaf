// Starts the real program in this process, as the tests of the shell and the sessions need it.
#pragma once

#include "Splash.h"
#include "qzinit.h"
#include "qzsession.h"

#include "common/AppFolders.h"
#include "common/TraceLog.h"
#include "library/DbTree.h"
#include "library/Library.h"
#include "sessionview/logic/SessionState.h"
#include "ui/MainUI.h"
#include "widgets/MessageBox.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"
#include "widgets/paint/TextFallback.h"

#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

inline void resetoptions()
{
    nosplash = 0;
    dbarg.clear();
    updatehost.clear();
    updatepath = "/latest/update.xml";
}

// The start-up of the real program, in this process, with "-nosplash -db <library>"; true when it
// became usable within the time.
inline bool startprogram(const std::string &library, const std::string &base)
{
    resetoptions();
    startupdone = 0;
    if (sessionkind != SESSION_NONE) {
        // A new process starts with no session; one left running by an earlier test would be taken
        // for a session of this start (its learn dialog's OK starting nothing would look like one).
        ADD_FAILURE() << "a session of the previous start still runs";
        stopsession(0);
    }
    // The new start's load frees the databases of the last: the session database and the chain of
    // the previous start let go of them, as a new process never had them.
    leavesessions(thelibrary().root());
    Fl_Window *oldmain = mainui ? mainui->winMain : nullptr;
    if (oldmain) {
        // A new start builds a new interface; the old one stays hidden. Its card list still holds
        // cards that the new start's load frees: were it shown again (a focus planned by the old
        // interface, say), the pointer would reach them.
        oldmain->hide();
        Fl::flush();
    }
    nosplash = 1;
    dbarg = library;
    setbasefolder(base);
    makeappfolders();
    tracelogok = opentracelog(logpath().c_str());
    installtextfallback();
    setupvistatheme();
    prepmsgbox();
    startearlyload();
    dosplash();
    applytheme("Vista");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!startupdone && std::chrono::steady_clock::now() < until)
        Fl::wait(0.02);
    synth::settle();
    if (oldmain && oldmain->shown()) {
        ADD_FAILURE() << "the interface of the previous start was shown again";
        return false;
    }
    return startupdone == 1;
}

// Saves lib as the library file at path and starts the program on it; the welcome of a first start
// is closed. True when the program became usable.
inline bool startonlibrary(CLibrary &lib, const std::string &path, const std::string &base)
{
    if (lib.save(path.c_str()) != 1 || !startprogram(path, base)) return false;
    for (int i = 0; i < 10 && Fl::modal(); i++) {
        Fl::modal()->hide();
        synth::settle();
    }
    return true;
}

// The database of that name at the top of lib, made when there is none yet.
inline CDbTree *databasenamed(CLibrary &lib, const std::string &name)
{
    for (int i = 0; i < lib.root()->children(); ++i)
        if (name == lib.root()->child(i)->name()) return static_cast<CDbTree *>(lib.root()->child(i)->data());
    auto *db = new CDbTree;
    db->name = name;
    lib.root()->addchild(name.c_str(), 3, 4, db, nullptr);
    return db;
}

// Noon of today, for a test clock: the minutes a test moves it on never cross midnight.
inline time_t noontoday()
{
    time_t now = std::time(nullptr);
    struct tm lt;
    localtime_r(&now, &lt);
    return now + (12 - lt.tm_hour) * 3600;
}

// Whatever a start or an earlier case left open goes; the main window stays.
inline void hideallbutmain()
{
    for (Fl_Window *w = Fl::first_window(); w;) {
        Fl_Window *next = Fl::next_window(w);
        if (!mainui || w != mainui->winMain) w->hide();
        w = next;
    }
    synth::settle();
}
