// Every dialog of the real program that starts something, closed by each road the user has: its
// Cancel, the window manager's close box (the close the toolkit gets from it), Alt+F4 as the user
// presses it on a display without a window manager (the program's own keys), and Escape. What the
// dialog started never goes on unseen: a recording or its playback stops with its dialog, a
// screenshot's capture goes with its window; the box of a backup, a restore, an import or an export
// of an archive stays until the job has ended, and tells that end once and truly. Meanwhile nothing
// the user does starts a second job, edits a card that a restore replaces, or ends the program.
#include <gtest/gtest.h>

#include "MessageAnswerer.h"
#include "StartProgram.h"
#include "qzlisttree.h"
#include "qzquit.h"
#include "qzrebar.h"

#include "files/Archive.h"
#include "files/Backup.h"
#include "files/ImportDatabase.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "files/gui/ImportExportUi.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "media/gui/CScreenCapture.h"
#include "media/gui/Fl_Screen.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "platform/sound/CMciSound.h"
#include "testsupport/TempDir.h"
#include "treelist/Tree.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/MainUI.h"
#include "ui/WindowHelpers.h"
#include "ui/tests/Shot.h"
#include "update/gui/UpdateCommands.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Flip_Image_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Progress_Theme.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/menu/MenuWindow.h"

#include "MenuDriver.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Output.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string kFixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";

bool pumpuntil(const std::function<bool()> &done, double seconds = 30)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Fl::wait(0.02);
    }
    return true;
}

void press(Fl_Widget *w)
{
    ASSERT_TRUE(w->visible_r()) << (w->label() ? w->label() : "");
    synth::click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
    synth::settle();
}

enum Road { CANCEL, CLOSEBOX, ALTF4, ESCAPE };
const char *const ROADS[] = {"Cancel", "the close box", "Alt+F4", "Escape"};

// A key held a while repeats; the keys are pressed once each.
struct NoRepeat {
    NoRepeat() { XAutoRepeatOff(fl_display), XFlush(fl_display); }
    ~NoRepeat() { XAutoRepeatOn(fl_display), XFlush(fl_display); }
};

void xdotool(const std::string &args)
{
    EXPECT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

// Alt+F4 as the user presses it with no window manager: the server's focus on the window, Alt
// held, then F4, both held until the program has looked at them (it does every 50 ms) and the
// window has gone, or a while longer when it stays; then both let go.
void altf4(Fl_Window *w)
{
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool missing (scripts/setup.sh)";
    NoRepeat norepeat;
    ASSERT_TRUE(pumpuntil([w] {
        XWindowAttributes a{};
        return w->shown() && XGetWindowAttributes(fl_display, fl_xid(w), &a) && a.map_state == IsViewable;
    }));
    XSetInputFocus(fl_display, fl_xid(w), RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(pumpuntil([w] {
        Window focus;
        int revert;
        XGetInputFocus(fl_display, &focus, &revert);
        return focus == fl_xid(w);
    }));
    xdotool("keydown alt");
    EXPECT_TRUE(pumpuntil([] { return Fl::event_key(FL_Alt_L) != 0; }));
    xdotool("keydown F4");
    EXPECT_TRUE(pumpuntil([] { return Fl::event_key(FL_F + 4) != 0; }));
    // The program's look at the keys comes from a timeout: past it, the event loop has run it.
    const auto looked = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    for (int turns = 0; w->shown() && (turns < 20 || std::chrono::steady_clock::now() < looked); ++turns)
        Fl::wait(0.05);
    xdotool("keyup F4");
    xdotool("keyup alt");
    synth::settle();
}

// Closes the window by the road; cancel is the dialog's own way out (a button, or for the screen
// selection the right button anywhere on it).
void closeby(Road road, Fl_Window *w, const std::function<void()> &cancel)
{
    switch (road) {
    case CANCEL:
        cancel();
        break;
    case CLOSEBOX:
        // What the toolkit makes of the window manager's close.
        Fl::handle(FL_CLOSE, w);
        break;
    case ALTF4:
        altf4(w);
        break;
    case ESCAPE:
        synth::key(w, FL_Escape, 0, "\x1b");
        break;
    }
    synth::settle();
}

// The text of every card of the library, question and answer, database by database; the slashes
// of media names as an archive stores them.
std::string cardtexts()
{
    std::vector<Fl_Tree_Item *> dbs;
    recdb(thelibrary().root(), dbs);
    std::string all;
    for (Fl_Tree_Item *node : dbs) {
        all += std::string(node->name()) + ":\n";
        const CDbTree *db = static_cast<const CDbTree *>(node->data());
        for (const sItem *card : db->items)
            all += sItem::plaintext(card->itemq, 0) + " | " + sItem::plaintext(card->itema, 0) + "\n";
    }
    std::replace(all.begin(), all.end(), '/', '\\');
    return all;
}

// Where two card listings part, for a failure's message: the line of each.
std::string firstdifference(const std::string &a, const std::string &b)
{
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "\n  " + a.substr(line, a.find('\n', at) - line) + "\n  " +
           b.substr(line, b.find('\n', at) - line);
}
#define EXPECT_SAMECARDS(a, b) EXPECT_TRUE((a) == (b)) << firstdifference(a, b)

Fl_Tree_Item *firstdb(Fl_Tree_Item *node)
{
    if (node->isitem()) return node;
    for (int i = 0; i < node->children(); ++i)
        if (Fl_Tree_Item *d = firstdb(node->child(i))) return d;
    return nullptr;
}

// What the file dialogs told the user: their notices, reports and errors, in order.
std::vector<std::string> told;
// The file the user picks in every file chooser.
std::string chosenfile;
// The cards of the library the restore and the import read.
std::string savedtexts;

class CloseRoads : public ::testing::Test
{
  protected:
    static TempDir *home;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        const std::string library = *home / "library.qv";
        fs::copy_file(kFixture, library);
        ASSERT_TRUE(startprogram(library, *home / "base/"));
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    void SetUp() override
    {
        hideallbutmain();
        savedfiles = filesui();
        savedimportexport = importexportui();
        told.clear();
        filesui().choosesave = filesui().chooseopen = [](std::string &result, const char *, const char *) {
            result = chosenfile;
            return 1;
        };
        filesui().askoverwrite = [](const std::string &) { return 1; };
        filesui().askrestore = [] { return 1; };
        filesui().notice = [](const char *text, int, int) { told.push_back(text); };
        filesui().report = [](const char *text) { told.push_back(text); };
        filesui().error = [](const char *text) { told.push_back(std::string("error: ") + text); };
        importexportui().choosefile = [](std::string &result, const char *, const char *, const char *, int) {
            result = chosenfile;
            return 1;
        };
        importexportui().askoverwrite = [](const std::string &) { return 1; };
        importexportui().message = [](const char *text) { told.push_back(text); };
        importexportui().floatmessage = [](const char *text) { told.push_back(text); };
        Fl_Tree_Item *db = firstdb(thelibrary().root());
        ASSERT_NE(db, nullptr);
        mainui->treeLib->tree.selectitem(db, 1);
        updatetree(1);
        synth::settle();
    }
    void TearDown() override
    {
        holdarchivejobs(false);
        pumpuntil([] { return !archivejob(); });
        filesui() = savedfiles;
        importexportui() = savedimportexport;
    }
    sFilesUi savedfiles;
    sImportExportUi savedimportexport;
};
TempDir *CloseRoads::home = nullptr;

// ---- recording and playing ----

CRecordDialog *openrecorder()
{
    Fl_Window *w = tbRecord->window();
    EXPECT_TRUE(tbRecord->visible_r());
    synth::click(w, tbRecord->x() + tbRecord->w() / 2, tbRecord->y() + tbRecord->h() / 2);
    synth::settle();
    CRecordDialog *d = recorddialog();
    EXPECT_TRUE(d && d->window->shown());
    return d;
}

// Nothing records, plays or waits to play.
bool silent()
{
    CMciSound &rec = soundrecorder();
    return !rec.isrecording() && !rec.isplaying() && !rec.decoding();
}

} // namespace

// The recording dialog while it records and while it plays the take back, closed by each road:
// Cancel, the close box and Alt+F4 close it and stop the microphone or the playback (and reopened,
// it shows neither running); Escape closes no window (a dialog that wants it has a button for it),
// so the dialog stays with the recording or the playback in sight.
TEST_F(CloseRoads, TheRecordingDialogStopsWhatItStartedWhenItCloses)
{
    for (bool playing : {false, true})
        for (Road road : {CANCEL, CLOSEBOX, ALTF4, ESCAPE}) {
            SCOPED_TRACE(std::string(playing ? "playing" : "recording") + ", closed by " + ROADS[road]);
            CRecordDialog *d = openrecorder();
            ASSERT_NE(d, nullptr);
            press(d->recordbutton);
            ASSERT_TRUE(soundrecorder().isrecording()) << d->status();
            if (playing) {
                // A take of three seconds: still playing when the dialog is closed, on a busy
                // machine too.
                ASSERT_TRUE(pumpuntil([] { return soundrecorder().recordedbytes() >= 2 * 22050 * 3; }));
                press(d->recordbutton);
                press(d->playbutton);
                ASSERT_TRUE(pumpuntil([] { return soundrecorder().isplaying() != 0; })) << d->status();
            }
            closeby(road, d->window, [d] { press(d->cancelbutton); });
            if (road == ESCAPE) {
                EXPECT_TRUE(d->window->shown());
                EXPECT_EQ(playing ? soundrecorder().isplaying() : soundrecorder().isrecording(), 1);
                EXPECT_EQ((playing ? d->playbutton : d->recordbutton)->state(), 1);
                press(d->cancelbutton);
            }
            EXPECT_FALSE(d->window->shown());
            EXPECT_TRUE(silent());
            // The dialog opened again shows nothing running, and its time stands still.
            openrecorder();
            EXPECT_EQ(d->recordbutton->state(), 0);
            EXPECT_EQ(d->playbutton->state(), 0);
            const std::string elapsed = d->elapsed->value();
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
            while (std::chrono::steady_clock::now() < until)
                Fl::wait(0.05);
            EXPECT_EQ(elapsed, d->elapsed->value());
            EXPECT_TRUE(silent());
            press(d->cancelbutton);
            EXPECT_FALSE(d->window->shown());
        }
}

// A screenshot, closed by each road while the user selects on the captured screen and while the
// options ask where the picture goes: the capture and its window go, no options are left up, and
// the main window is back.
TEST_F(CloseRoads, AScreenshotClosedByAnyRoadLeavesNothingUp)
{
    for (bool choosing : {false, true})
        for (Road road : {CANCEL, CLOSEBOX, ALTF4, ESCAPE}) {
            SCOPED_TRACE(std::string(choosing ? "the options" : "the selection") + ", closed by " +
                         ROADS[road]);
            Fl_Window *w = tbScreenshot->window();
            synth::click(w, tbScreenshot->x() + tbScreenshot->w() / 2,
                         tbScreenshot->y() + tbScreenshot->h() / 2);
            Fl_Window *cw = screencapture().window();
            ASSERT_TRUE(pumpuntil([cw] { return cw && cw->shown(); }));
            cw->wait_for_expose();
            synth::settle();
            Fl_Window *target = cw;
            std::function<void()> cancel = [cw] {
                synth::mouse(cw, FL_PUSH, 200, 200, 3);
                synth::mouse(cw, FL_RELEASE, 200, 200, 3);
            };
            if (choosing) {
                synth::drag(cw, 100, 100, 300, 250);
                CScreenshotDialog *d = screenshotdialog();
                ASSERT_TRUE(d && d->window->shown());
                d->window->wait_for_expose();
                target = d->window;
                cancel = [d] { press(d->cancelbutton); };
            }
            closeby(road, target, cancel);
            EXPECT_FALSE(cw->shown());
            EXPECT_EQ(screencapture().screen(), nullptr);
            EXPECT_FALSE(screenshotdialog() && screenshotdialog()->window->shown());
            EXPECT_TRUE(mainui->winMain->shown());
        }
}

namespace
{
// ---- archive jobs ----

// One job with a progress box: how it starts (as the user starts it, held midway by the test), the
// box that shows it, what it says at its end, and what it leaves behind.
struct sJobRow {
    const char *name;
    bool writes; // it writes an archive (else it reads the library's)
    std::function<void(const std::string &archive)> start;
    std::function<Fl_Window *()> box;
    const char *told; // the start of what its end says, once
    std::function<void(const std::string &archive, const std::string &before)> check;
};

// The user picks an entry of a menu of the main window with its keys: Alt and the menu's letter,
// then the arrows down to the entry and Return.
void pickmenu(char letter, const char *label)
{
    MenuDriver driver;
    const std::string want = label;
    driver.schedule({MenuDriver::downto(want), MenuDriver::press(FL_Enter)});
    const char text[2] = {letter, 0};
    synth::key(mainui->winMain, letter, FL_ALT, text);
    synth::settle();
}

const std::vector<sJobRow> &jobs()
{
    static const std::vector<sJobRow> all = {
        {"backup", true,
         [](const std::string &) {
             pickmenu('f', "&Backup");
             sBackupDialog &d = backupdialog();
             ASSERT_TRUE(d.window->shown());
             press(d.ok);
         },
         [] { return static_cast<Fl_Window *>(backupdialog().window); }, "Backup successful",
         [](const std::string &archive, const std::string &before) {
             Xml_Doc doc;
             std::string error;
             ASSERT_EQ(readarchive(archive, &doc, error), 1) << error;
             EXPECT_SAMECARDS(cardtexts(), before);
         }},
        {"restore", false, [](const std::string &) { pickmenu('f', "&Restore"); },
         [] { return static_cast<Fl_Window *>(restoredialog().window); }, "Restoring successful",
         [](const std::string &, const std::string &) { EXPECT_SAMECARDS(cardtexts(), savedtexts); }},
        {"import", false,
         [](const std::string &) {
             pickmenu('d', "&Import");
             CImportDialog &d = importdialog();
             ASSERT_TRUE(d.window->shown());
             press(d.browse);
             press(d.importbutton);
         },
         [] { return static_cast<Fl_Window *>(restoredialog().window); }, "Loading successful",
         // The archive's databases beside the library's own.
         [](const std::string &, const std::string &before) {
             EXPECT_SAMECARDS(cardtexts(), before + savedtexts);
         }},
        {"export", true,
         [](const std::string &archive) {
             pickmenu('d', "&Export");
             CExportDialog &d = exportdialog();
             ASSERT_TRUE(d.window->shown());
             d.format->value(2);
             d.cbformat();
             d.withmedia->value(1);
             d.file->value(archive.c_str());
             press(d.exportbutton);
         },
         [] { return static_cast<Fl_Window *>(exportdialog().window); }, nullptr,
         [](const std::string &archive, const std::string &) { EXPECT_EQ(isarchive(archive), 1); }},
    };
    return all;
}

// The library saved as an archive, for the restore and the import to read.
std::string savedarchive;
int archives = 0;

void savelibrary(const std::string &path)
{
    std::string error;
    ASSERT_EQ(backup(path, 1, error), 1) << error;
    savedarchive = path;
    savedtexts = cardtexts();
}

// Starts the job as the user does and holds it midway, with the archive it reads or writes (a new
// one for a job that writes); its box, or null when it never got there.
Fl_Window *startheld(const sJobRow &job, std::string &archive)
{
    archive = job.writes
                  ? fs::path(savedarchive).parent_path() / ("out" + std::to_string(++archives) + ".qva")
                  : fs::path(savedarchive);
    chosenfile = archive; // what every file chooser picks
    holdarchivejobs(true);
    job.start(archive);
    if (!pumpuntil([] { return archiveheld() != 0; })) return nullptr;
    return job.box();
}

// Lets the held job go on; its box goes, and its end is told once, with the job's own words.
void letgo(const sJobRow &job, Fl_Window *box)
{
    holdarchivejobs(false);
    ASSERT_TRUE(pumpuntil([box] { return !box->shown() && !archivejob(); }));
    synth::settle();
    if (!job.told) {
        EXPECT_TRUE(told.empty()) << told.back();
        return;
    }
    ASSERT_EQ(told.size(), 1u) << (told.empty() ? "" : told.back());
    EXPECT_EQ(told[0].rfind(job.told, 0), 0u) << told[0];
}
} // namespace

// Each job with a progress box, held midway, its box closed by each road: the box stays with the
// job running. Meanwhile the user reaches for File > Backup, clicks a database and types into the
// main window: no second job starts and no card changes. Let go, the job ends, its box goes and its
// end is told once, truly: the backup is written, the restore and the import bring in the
// archive's cards, the export writes its archive.
TEST_F(CloseRoads, AJobsBoxStaysUntilItsEndIsToldOnce)
{
    savelibrary(*home / "saved.qva");
    for (const sJobRow &job : jobs())
        for (Road road : {CLOSEBOX, ALTF4, ESCAPE}) {
            SCOPED_TRACE(std::string(job.name) + ", its box closed by " + ROADS[road]);
            SetUp();
            const std::string before = cardtexts();
            std::string archive;
            Fl_Window *box = startheld(job, archive);
            ASSERT_TRUE(box && box->shown());
            closeby(road, box, nullptr);
            EXPECT_TRUE(box->shown());
            EXPECT_EQ(archiveheld(), 1);
            if (road == ALTF4) shot(box, (std::string("closeroads-") + job.name).c_str());

            // File > Backup, a click on a database, and a few keys typed.
            pickmenu('f', "&Backup");
            if (std::string(job.name) != "backup") EXPECT_FALSE(backupdialog().window->shown());
            EXPECT_FALSE(backupdialog().buttons->visible() && backupdialog().window->shown());
            int wx = 0, wy = 0;
            Fl_Tree_Item *db = firstdb(thelibrary().root());
            treerowpoint(mainui->treeLib->tree, db, 40, 10, wx, wy);
            synth::click(mainui->winMain, wx, wy);
            for (const char *c : {" ", "L", "O", "S", "T"})
                synth::key(mainui->winMain, c[0], 0, c);
            synth::settle();
            EXPECT_SAMECARDS(cardtexts(), before);
            EXPECT_TRUE(box->shown());
            EXPECT_EQ(archiveheld(), 1);
            EXPECT_TRUE(told.empty());

            letgo(job, box);
            job.check(archive, before);
            EXPECT_EQ(cardtexts().find("LOST"), std::string::npos);
        }
}

namespace
{
int exits = 0, exitasked = 0;

// The question at Exit, should it come, is answered "Cancel".
void cancelexitquestion(void *)
{
    if (mainui->winExit->shown()) {
        ++exitasked;
        synth::click(mainui->winExit, mainui->btnExitCancel->x() + mainui->btnExitCancel->w() / 2,
                     mainui->btnExitCancel->y() + mainui->btnExitCancel->h() / 2);
        return;
    }
    Fl::repeat_timeout(0.05, cancelexitquestion);
}
} // namespace

// Exit while a job runs, by every road to it: the main window's close box, Alt+F4 in it and
// File > Exit reach nothing past the job's box; the restart after an update, which quits from a
// timer, is told why the program does not end. The job goes on and tells its end once; the program
// ends by none of these. Once the job is over Exit asks its question again.
TEST_F(CloseRoads, ExitWhileAJobRunsIsToldAndEndsNothing)
{
    savelibrary(*home / "saved.qva");
    void (*keptexit)(int) = qzexit;
    exits = 0;
    qzexit = [](int) { ++exits; };
    const char *const doing[] = {"a backup is being written", "a backup is being restored",
                                 "an archive is being imported", "an archive is being written"};
    for (size_t i = 0; i < jobs().size(); ++i) {
        const sJobRow &job = jobs()[i];
        SCOPED_TRACE(job.name);
        SetUp();
        const std::string before = cardtexts();
        std::string archive;
        Fl_Window *box = startheld(job, archive);
        ASSERT_NE(box, nullptr);
        exitasked = 0;
        Fl::add_timeout(0.05, cancelexitquestion);
        Fl::handle(FL_CLOSE, mainui->winMain);
        synth::settle();
        altf4(mainui->winMain);
        pickmenu('f', "E&xit");
        {
            MessageAnswerer answer;
            updatequit();
            EXPECT_EQ(answer.texts,
                      std::vector<std::string>{std::string("Tessarin cannot end now: ") + doing[i] +
                                               ". Exit again once it has finished."});
        }
        Fl::remove_timeout(cancelexitquestion);
        EXPECT_EQ(exitasked, 0);
        EXPECT_EQ(exits, 0);
        EXPECT_TRUE(mainui->winMain->shown());
        EXPECT_TRUE(box->shown());
        EXPECT_EQ(archiveheld(), 1);

        letgo(job, box);
        job.check(archive, before);
    }
    Fl::add_timeout(0.05, cancelexitquestion);
    updatequit();
    Fl::remove_timeout(cancelexitquestion);
    EXPECT_EQ(exitasked, 1);
    EXPECT_EQ(exits, 0);
    qzexit = keptexit;
}

// The box of the library's load at the start and its save at Exit stays, whichever road closes
// it, until the work is done: the main window behind it takes nothing meanwhile.
TEST_F(CloseRoads, TheLibrarysLoadAndSaveBoxStays)
{
    Fl_Window *box = mainui->winLoading;
    for (Road road : {CLOSEBOX, ALTF4, ESCAPE}) {
        SCOPED_TRACE(ROADS[road]);
        showdialog(box, -1, -1);
        box->wait_for_expose();
        closeby(road, box, nullptr);
        EXPECT_TRUE(box->shown());
        box->hide();
    }
}
