// The ways out of the program, each in a program of its own: the test starts this test binary
// again as the real program (qzmain with "-nosplash -db <library>") with the case to play in the
// environment; the child plays it through the real commands once the start-up is over, and the
// test checks the exit code and the files left on disk.
#include <gtest/gtest.h>

#include "qzglobals.h"
#include "qzinit.h"
#include "qzlisttree.h"
#include "qzquit.h"
#include "qzrebar.h"

#include "common/AppFolders.h"
#include "files/Autosave.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Library.h"
#include "settings/SettingsFile.h"
#include "testsupport/TempDir.h"
#include "treelist/Tree.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/Qz_Search.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/MessageBox.h"

#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const std::string kFixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";

// ---- the child: the program with a scripted user --------------------------------------------------

// The answer given to the "Exit" question (0 Cancel, 1 No, 2 Yes) and to a message box (0 right,
// 1 middle, 2 left button); -1 answers nothing, so a question that should not come hangs the child.
int exitanswer = -1, boxanswer = -1;
std::string kase, marker;
// What getautosaveon() said while a message box was shown.
int autosaveatbox = -1;
// Answers the message boxes that follow the answered question (what the answer set aside).
bool thenok = false;

void note(const std::string &text)
{
    std::string old = slurp(marker);
    put(marker, old + text + "\n");
}

// A key typed into the window, as the server sends it to the window with the focus.
void presskey(Fl_Window *win, int keysym, const char *text)
{
    synth::setkey(keysym, 0, text);
    Fl::handle(FL_KEYBOARD, win);
}

// A click on the middle of a button.
void clickon(Fl_Widget *b)
{
    Fl_Window *win = b->window();
    synth::send(win, FL_PUSH, b->x() + b->w() / 2, b->y() + b->h() / 2);
    Fl::e_is_click = 1;
    synth::at(win, b->x() + b->w() / 2, b->y() + b->h() / 2);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, win);
}

// The user's answers: the exit question with its keys (Return on "Yes", which has the focus,
// Shift+Tab to "No" and Return, Escape for "Cancel"); a message box likewise (Return on its default answer,
// Escape on the left one) or a click on its right button.
void answer(void *)
{
    // Keys go to the window in front: a question is answered once it is the modal window.
    if (mainui && mainui->winExit->shown() && Fl::modal() == mainui->winExit && exitanswer >= 0) {
        // The question opens with the focus on "Yes"; "No" is one Shift+Tab away. Each key waits
        // for the focus the one before it gave.
        Fl_Widget *want = exitanswer == 1 ? (Fl_Widget *)mainui->btnExitNo : (Fl_Widget *)mainui->btnExitYes;
        if (exitanswer == 0) {
            exitanswer = -1;
            presskey(mainui->winExit, FL_Escape, "\x1b");
        } else if (Fl::focus() == want) {
            exitanswer = -1;
            presskey(mainui->winExit, FL_Enter, "\r");
        } else if (Fl::focus() == mainui->btnExitYes) {
            synth::setkey(FL_Tab, FL_SHIFT, "\t");
            Fl::handle(FL_KEYBOARD, mainui->winExit);
        } else if (!mainui->winExit->contains(Fl::focus())) {
            // a focus change of the display (the window coming in front) took the question's own
            // focus away: it opens on "Yes"
            mainui->btnExitYes->take_focus();
        }
    }
    sMsgForm parts = msgformparts();
    if (parts.form && parts.form->shown() && Fl::modal() == parts.form && boxanswer < 0 && thenok &&
        autosaveatbox >= 0)
        presskey(parts.form, FL_Enter, "\r");
    if (parts.form && parts.form->shown() && Fl::modal() == parts.form && boxanswer >= 0) {
        if (kase == "pipes") note(parts.text->label() ? parts.text->label() : "");
        // Whether an autosave could be written while the box is open.
        autosaveatbox = getautosaveon() && !autosaveheld();
        const int a = boxanswer;
        boxanswer = -1;
        if (a == 1)
            presskey(parts.form, FL_Enter, "\r"); // the default answer has the focus
        else if (a == 2)
            presskey(parts.form, FL_Escape, "\x1b");
        else
            clickon(parts.right);
    }
    // The first start's welcome comes in front of anything asked meanwhile: the user closes it.
    if (mainui && Fl::modal() == appdialogs().winWelcome) clickon(appdialogs().btnWelcomeClose);
    Fl::repeat_timeout(0.05, answer);
}

// The tool button of the main band with that tooltip.
Fl_Widget *tool(const char *tip)
{
    for (int i = 0; i < bandMain->children(); i++) {
        Fl_Widget *w = bandMain->child(i);
        if (w->tooltip() && std::string(w->tooltip()) == tip) return w;
    }
    return nullptr;
}

void renamedb(int index, const char *name)
{
    thelibrary().root()->child(index)->name(name);
}

void play()
{
    const std::string autosave = autosavefile();
    if (kase == "cancel") {
        put(autosave, "autosave");
        exitanswer = 0;
        qz_quit();
        if (mainui->winMain->shown() && fs::exists(autosave)) note("running");
        quitwith(1);
    } else if (kase == "no") {
        // The autosave of this run's change: "No" gives the change up.
        renamedb(0, "Renamed at quit");
        thelibrary().changed();
        doautosave();
        note(slurp(settingsfile.path()));
        exitanswer = 1;
        qz_quit();
    } else if (kase == "yes") {
        renamedb(0, "Renamed at quit");
        thelibrary().changed();
        doautosave();
        quitsessionhook = [] { return true; };
        quitbeforesavehook = [] { renamedb(1, "From the session"); };
        CMainUI::cbMStatistics(nullptr, nullptr);
        exitanswer = 2;
        CMainUI::cbQuit(nullptr, nullptr);
        return; // the program ends once the library is saved
    } else if (kase == "search") {
        // A search typed into its field and started with Enter: the search node, selected, lists
        // its cards. Then the exit tool button, "Yes" (Return), while the autosave runs.
        setautosavetime(0);
        setautosaveon(1);
        Fl_Input *in = searchfield->input();
        clickon(in);
        for (const char *c = "ei"; *c; c++) {
            const char typed[2] = {*c, 0};
            presskey(mainui->winMain, *c, typed);
        }
        presskey(mainui->winMain, FL_Enter, "\r");
        Fl_Tree_Item *node = thelibrary().searchnode();
        if (node && issearchnode(libtree()->current()))
            note("found " + std::to_string(thelibrary().getsearch()->count()));
        exitanswer = 2;
        if (Fl_Widget *exit = tool("quits the program")) clickon(exit);
        return; // the program ends once the library is saved
    } else if (kase == "nosave") {
        renamedb(0, "Renamed at quit");
        thelibrary().changed();
        doautosave();
        boxanswer = 2; // "No"
        CMainUI::cbQuitNoSave(nullptr, nullptr);
        if (mainui->winMain->shown()) note("running");
        boxanswer = 1; // "Yes"
        CMainUI::cbQuitNoSave(nullptr, nullptr);
    } else if (kase == "busy") {
        renamedb(0, "Renamed at quit");
        thelibrary().changed();
        doautosave();
        quitwith(2);
        // While the library is being saved every other way out is ignored: none of these asks.
        qz_quit();
        CMainUI::cbQuit(nullptr, nullptr);
        CMainUI::cbQuitNoSave(nullptr, nullptr);
        quitwith(1);
        note("ignored");
        return;
    } else if (kase == "crash") {
        put(autosave, "autosave");
        // A command that never lets go of the edit lock (the one that crashed).
        std::thread([] {
            seteditlock(1);
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }).detach();
        while (!geteditlock())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        crasheditlockwait = 300;
        doquit(1);
    } else if (kase == "autosave") {
        // The program's own autosave thread writes once the interval has passed after a change.
        setautosavetime(1);
        setautosaveon(1);
        renamedb(0, "Changed");
        thelibrary().changed();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (autosavecount() == 0 && std::chrono::steady_clock::now() < until)
            Fl::wait(0.05);
        if (autosavecount() > 0 && fs::exists(autosave)) note("autosaved");
        quitwith(1);
    } else if (kase == "pipes") {
        // Pipes where the settings file and the autosave file are, put there while the program runs.
        renamedb(0, "Renamed at quit");
        thelibrary().changed();
        for (const std::string &file : {settingsfile.path(), autosave}) {
            fs::remove(file);
            if (::mkfifo(file.c_str(), 0600) != 0) note("no pipe");
        }
        exitanswer = 2;
        boxanswer = 1; // the message, answered with Return
        CMainUI::cbQuit(nullptr, nullptr);
        return; // the program ends once the library is saved and the message answered
    } else if (kase == "newer") {
        note("at box " + std::to_string(autosaveatbox) + ", after " + std::to_string(getautosaveon()));
        quitwith(1);
    }
    _exit(100); // a quit that came back
}

void drive(void *)
{
    if (!startupdone) {
        Fl::repeat_timeout(0.05, drive);
        return;
    }
    play();
}

// ---- the test's side ------------------------------------------------------------------------------

struct sRun {
    int code = -1;
    bool timedout = false;
};

// Runs the case in a child program with its own user folders under home; the library is
// home/library.qv.
sRun runcase(const TempDir &home, const std::string &name, int boxatstart = -1)
{
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        setenv("QZ_QUIT_CASE", name.c_str(), 1);
        setenv("QZ_QUIT_DIR", home.path().c_str(), 1);
        setenv("QZ_QUIT_BOX", std::to_string(boxatstart).c_str(), 1);
        execl("/proc/self/exe", "test_qz", "--gtest_filter=QuitChild.Run", (char *)nullptr);
        _exit(127);
    }
    sRun run;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timedout = true;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The autosave file of the library at path for the user data folder of home.
std::string ownautosave(const TempDir &home, const std::string &library)
{
    setbasefolder(home / "share/Tessarin/");
    std::string path = autosavepathof(library);
    setbasefolder("");
    return path;
}

struct QuitFiles {
    TempDir home;
    std::string library = home / "library.qv";
    std::string user = home / "share/Tessarin/user000/";
    // The program runs with "-db library": its autosave is that library's own.
    std::string autosave = ownautosave(home, library);
    std::string settings = user + "qv_settings.xml";
    std::string marker = home / "marker";
    QuitFiles() { fs::copy_file(kFixture, library); }
};
} // namespace

TEST(QuitChild, Run)
{
    const char *name = std::getenv("QZ_QUIT_CASE");
    if (!name) GTEST_SKIP() << "runs only as the child of a quit test";
    kase = name;
    std::string dir = std::getenv("QZ_QUIT_DIR");
    marker = dir + "/marker";
    boxanswer = std::atoi(std::getenv("QZ_QUIT_BOX"));
    thenok = kase == "newer";
    std::string library = dir + "/library.qv";
    Fl::add_timeout(0.05, answer);
    Fl::add_timeout(0.05, drive);
    std::vector<std::string> args = {"tessarin", "-nosplash", "-db", library};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    int code = qzmain((int)argv.size(), argv.data());
    _exit(code == 0 ? 101 : 102); // the loop ended without a quit
}

TEST(Quit, CancelLeavesTheProgramAndTheAutosaveAlone)
{
    QuitFiles f;
    sRun run = runcase(f.home, "cancel");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(slurp(f.marker), "running\n");
    EXPECT_EQ(slurp(f.library), slurp(kFixture));
}

TEST(Quit, NoEndsWithoutWritingTheLibraryOrTheSettings)
{
    QuitFiles f;
    sRun run = runcase(f.home, "no");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(slurp(f.library), slurp(kFixture));
    EXPECT_FALSE(fs::exists(f.autosave));
    // The settings file is as the start-up left it.
    EXPECT_EQ(slurp(f.marker), slurp(f.settings) + "\n");
}

TEST(Quit, YesSavesTheLibraryWithTheSessionAndTheSettings)
{
    QuitFiles f;
    sRun run = runcase(f.home, "yes");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    std::string text = slurp(f.library);
    EXPECT_NE(text.find("Renamed at quit"), std::string::npos);
    EXPECT_NE(text.find("From the session"), std::string::npos);
    CLibrary saved;
    EXPECT_EQ(saved.load(f.library.c_str()), 1);
    EXPECT_FALSE(fs::exists(f.autosave));
    // The window state went into the settings, the statistics panel's included.
    EXPECT_NE(slurp(f.settings).find("<set name=\"gui.showstat\" type=\"i\" value=\"1\""), std::string::npos);
}

// Exit > Yes with the results of a search in the tree and the card list, the autosave on: the
// library file holds every card once and the search node without cards, as File > Save writes it.
// The window draws the tree again while the library is saved (where the question was): under
// ThreadSanitizer a save that changes what it draws is a reported race.
TEST(Quit, YesAfterASearchSavesTheSearchNodeEmpty)
{
    QuitFiles f;
    CLibrary before;
    ASSERT_EQ(before.load(f.library.c_str()), 1);
    std::vector<CDbTree *> dbs;
    before.databases(dbs);
    int cards = 0;
    for (CDbTree *db : dbs)
        cards += db->count();
    sRun run = runcase(f.home, "search");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    const std::string said = slurp(f.marker);
    ASSERT_EQ(said.rfind("found ", 0), 0u) << said;
    EXPECT_GT(std::atoi(said.c_str() + 6), 0) << "the search found nothing";
    CLibrary saved;
    ASSERT_EQ(saved.load(f.library.c_str()), 1);
    Fl_Tree_Item *search = saved.searchnode();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(saved.root()->child(saved.root()->children() - 1), search) << "not the last node";
    dbs.clear();
    saved.databases(dbs);
    int savedcards = 0;
    for (CDbTree *db : dbs)
        savedcards += db->count();
    EXPECT_EQ(savedcards, cards);
    EXPECT_EQ(static_cast<CDbTree *>(search->data())->count(), 0);
    EXPECT_FALSE(fs::exists(f.autosave));
}

TEST(Quit, ExitWithoutSavingAsksAndOnYesWritesNothing)
{
    QuitFiles f;
    sRun run = runcase(f.home, "nosave");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(slurp(f.marker), "running\n");
    EXPECT_EQ(slurp(f.library), slurp(kFixture));
    EXPECT_FALSE(fs::exists(f.autosave));
}

TEST(Quit, EveryOtherWayOutWaitsForTheSaveUnderWay)
{
    QuitFiles f;
    sRun run = runcase(f.home, "busy");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(slurp(f.marker), "ignored\n");
    // The process ended after the worker: the library is whole and holds the change.
    CLibrary saved;
    ASSERT_EQ(saved.load(f.library.c_str()), 1);
    EXPECT_STREQ(saved.root()->child(0)->name(), "Renamed at quit");
    EXPECT_FALSE(fs::exists(f.autosave));
}

TEST(Quit, TheCrashPathDoesNotWaitForEverForTheEditLock)
{
    QuitFiles f;
    auto start = std::chrono::steady_clock::now();
    sRun run = runcase(f.home, "crash");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 255);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(slurp(f.autosave), "autosave");
    EXPECT_EQ(slurp(f.library), slurp(kFixture));
}

TEST(Quit, TheAutosaveThreadRunsAndStopsBeforeTheFileGoes)
{
    QuitFiles f;
    sRun run = runcase(f.home, "autosave");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(slurp(f.marker), "autosaved\n");
    EXPECT_FALSE(fs::exists(f.autosave));
}

// Exit > Yes with a pipe where the settings file is and one where the autosave file is: the library
// is saved, the settings that could not be saved are told before the end, and the process ends
// at once with both pipes as they were.
TEST(Quit, YesTellsSettingsThatCouldNotBeSavedAndLeavesPipesAlone)
{
    QuitFiles f;
    sRun run = runcase(f.home, "pipes");
    ASSERT_FALSE(run.timedout) << "the quit waited";
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(slurp(f.library).find("Renamed at quit"), std::string::npos);
    EXPECT_EQ(slurp(f.marker), "The settings could not be saved: Could not open file \"" + f.settings +
                                   "\" for writing: it is a pipe (FIFO), not a regular file\n\nTessarin ends "
                                   "without them: the settings changed in this session are lost.\n");
    for (const std::string &file : {f.settings, f.autosave}) {
        struct stat st;
        ASSERT_EQ(::lstat(file.c_str(), &st), 0) << file;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << file;
    }
}

TEST(Quit, AutosaveIsOffWhileTheNewerAutosaveQuestionIsOpen)
{
    QuitFiles f;
    fs::create_directories(f.user);
    // The autosave holds work the library file lacks: a database renamed.
    std::string changed = slurp(kFixture);
    const std::string name = "<db name=\"Vokabeln Lektion 1\"";
    ASSERT_NE(changed.find(name), std::string::npos);
    changed.replace(changed.find(name), name.size(), "<db name=\"Vokabeln Lektion 1 neu\"");
    put(f.autosave, changed);
    fs::last_write_time(f.library, fs::last_write_time(f.autosave) - std::chrono::seconds(60));
    sRun run = runcase(f.home, "newer", 2); // "discard"
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(slurp(f.marker), "at box 0, after 1\n");
}
