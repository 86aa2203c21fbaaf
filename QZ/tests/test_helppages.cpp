// The help pages against the program itself: every page passes the help check with the menus'
// paths and shortcuts, the program's keys and, in bold, only what its window shows. The window of
// a page is the one for which F1 opens it.
#include <gtest/gtest.h>

#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "qzhelp.h"
#include "qzimages.h"
#include "qzrebar.h"
#include "sessionview/Fl_Group_Session.h"
#include "testsupport/SyntheticEvents.h"
#include "ui/AppDialogs.h"
#include "ui/KeyTable.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "web/gui/InternetDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace
{
// A label as the user reads it: without the marks of its access key ("&&" shows one '&').
std::string shown(const char *label)
{
    std::string text;
    for (const char *c = label; c && *c; ++c) {
        if (*c == '&' && *++c == 0) break;
        text += *c;
    }
    return text;
}

// Every text a window shows: its title, its widgets' labels and tooltips, and the entries of its
// lists and menus; hidden parts too (a page may tell of a tab not in front).
void collect(const Fl_Widget *w, std::set<std::string> &out)
{
    for (const char *t : {w->label(), w->tooltip()})
        if (t && *t) out.insert(shown(t));
    if (auto *m = dynamic_cast<const Fl_Menu_ *>(w))
        for (const Fl_Menu_Item *item = m->menu(); item && m->menu() && item < m->menu() + m->size(); ++item)
            if (item->label()) out.insert(shown(item->label()));
    if (const Fl_Group *g = const_cast<Fl_Widget *>(w)->as_group())
        for (int i = 0; i < g->children(); ++i)
            collect(g->child(i), out);
}

// The media and internet dialogs as the program shows them, their buttons given their pictures,
// whichever test built them before.
CScreenshotDialog &screenshotasshown()
{
    setscreenshotdecorator(decoratescreenshot);
    decoratescreenshot(buildscreenshotdialog());
    return buildscreenshotdialog();
}
CRecordDialog &recordasshown()
{
    setrecorddecorator(decoraterecord);
    decoraterecord(buildrecorddialog());
    return buildrecorddialog();
}
CInternetDialog &internetasshown()
{
    setinternetdecorator(decorateinternetband);
    if (CInternetDialog *d = internetdialog()) {
        decorateinternetband(*d);
        return *d;
    }
    return buildinternetdialog();
}

void hideall()
{
    while (Fl_Window *w = Fl::first_window())
        w->hide();
}
} // namespace

TEST(HelpPages, NameOnlyWhatTheProgramHas)
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
    }
    registerhelpwindows();
    CMainUI *u = mainui;
    static int session, stats;
    sessionrunninghook = [] { return session; };
    statisticsshownhook = [] { return stats; };
    struct Window {
        Fl_Window *window;
        int session, stats; // the main window's state while it is in front
    };
    const Window windows[] = {
        {u->winMain, 0, 0},
        {u->winMain, 0, 1},
        {u->winMain, 1, 0},
        {u->winLearning, 0, 0},
        {u->winRepetition, 0, 0},
        {u->winDrill, 0, 0},
        {u->winAddDbFolder, 0, 0},
        {u->winLoading, 0, 0},
        {u->winSessionInfo, 0, 0},
        {u->winEditDb, 0, 0},
        {u->winEditFolder, 0, 0},
        {u->winExit, 0, 0},
        {appdialogs().winAbout, 0, 0},
        {appdialogs().winUpdateInfo, 0, 0},
        {appdialogs().winWelcome, 0, 0},
        {appdialogs().winTip, 0, 0},
        {appdialogs().winSuggestions, 0, 0},
        {settingsdialog().win, 0, 0},
        {importdialog().window, 0, 0},
        {exportdialog().window, 0, 0},
        {backupdialog().window, 0, 0},
        {restoredialog().window, 0, 0},
        {screenshotasshown().window, 0, 0},
        {recordasshown().window, 0, 0},
        {internetasshown().window, 0, 0},
    };
    hideall();
    session = stats = 0;
    // The page F1 opens where no window has one of its own: it is about no window.
    const std::string general = helppage(-1);
    sHelpNames names = helpnames();
    std::set<std::string> &everywhere = names.windowtexts[""];
    for (const Window &w : windows) {
        ASSERT_NE(w.window, nullptr);
        session = w.session;
        stats = w.stats;
        // Shown, a window is at once where F1 looks for it.
        w.window->show();
        const std::string page = helppage(-1);
        std::set<std::string> texts;
        collect(w.window, texts);
        everywhere.insert(texts.begin(), texts.end());
        if (page != general) names.windowtexts[page].insert(texts.begin(), texts.end());
        hideall();
    }
    {
        // The session bar of the main window is built with the program's session set-up, which
        // this test does not run (an earlier test of the process may have): a panel of its own
        // shows the same buttons.
        Fl_Group *keep = Fl_Group::current();
        Fl_Group::current(nullptr);
        Fl_Group_Session panel(0, 0, 1060, 60);
        panel.end();
        Fl_Group::current(keep);
        std::set<std::string> texts;
        collect(&panel, texts);
        everywhere.insert(texts.begin(), texts.end());
        names.windowtexts["Session View.htm"].insert(texts.begin(), texts.end());
    }
    sessionrunninghook = nullptr;
    statisticsshownhook = nullptr;
    synth::settle();
    // Every page a window opens was found, so each is held to its own window.
    for (const char *page :
         {"Main View.htm", "Statistics.htm", "Session View.htm", "Learning.htm", "Repetition.htm",
          "Drilling.htm", "AddingEditing.htm", "Updating.htm", "Import.htm", "Export.htm", "Exit.htm",
          "Settings.htm", "Screenshot.htm", "Audio recording.htm", "Internet.htm"})
        EXPECT_TRUE(names.windowtexts.count(page)) << page;
    EXPECT_EQ(checkhelpfolder(helpfolder(), names), std::vector<std::string>{});
}
