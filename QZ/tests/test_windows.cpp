// Every window of the program, opened as the user opens it, on a large, a wide and a small screen: it
// lies wholly inside the work area, no child reaches outside it, no text is cut, and F1 in it opens
// the help page about it. The help window takes clicks while a modal dialog is up.
#include <gtest/gtest.h>

#include "LibraryCards.h"
#include "StartProgram.h"
#include "WindowGeometry.h"
#include "qzedit.h"
#include "qzhelp.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"
#include "richtext/Fl_Rich_Text_Single.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/TraceLog.h"
#include "files/Backup.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "library/Item.h"
#include "media/gui/CScreenCapture.h"
#include "media/gui/RecordDialog.h"
#include "media/gui/ScreenshotDialog.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/MediaDialogs.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowHelpers.h"
#include "ui/tests/Shot.h"
#include "update/CrashHandler.h"
#include "update/gui/UpdateCommands.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/BusyWork.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Arrow.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/MessageBox.h"
#include "widgets/tests/MenuDriver.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>
#include <FL/filename.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string kExample = std::string(TESSARIN_BINARY_DIR) + "/example/example.qv";

// The work area a window manager announces: the screen less its panels.
void setworkarea(int w, int h)
{
    fl_open_display();
    long v[4] = {0, 0, w, h};
    Atom a = XInternAtom(fl_display, "_NET_WORKAREA", False);
    XChangeProperty(fl_display, RootWindow(fl_display, fl_screen), a, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(v), 4);
    XSync(fl_display, False);
    for (int i = 0; i < 50 && (Fl::w() != w || Fl::h() != h); ++i)
        Fl::wait(0.02);
}

void clearworkarea()
{
    Atom a = XInternAtom(fl_display, "_NET_WORKAREA", False);
    XDeleteProperty(fl_display, RootWindow(fl_display, fl_screen), a);
    XSync(fl_display, False);
    Fl::wait(0.05);
}

std::vector<Fl_Window *> shownwindows()
{
    std::vector<Fl_Window *> out;
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        out.push_back(w);
    return out;
}

// Waits (running the event loop) until the test holds or the time is up.
bool pumpuntil(const std::function<bool()> &done, double seconds = 10)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Fl::wait(0.02);
    }
    return true;
}

// The real program on the example library, started on a screen whose work area is w x h.
struct Program {
    TempDir home;
    std::string library = home / "library.qv";
    bool started = false;
    Program(int w, int h, const std::function<void(Program &)> &before = nullptr)
    {
        // An empty screen, as when the program starts by itself: windows an earlier test of this
        // process left open would stand in front of the program's own.
        for (Fl_Window *left : shownwindows())
            left->hide();
        setworkarea(w, h);
        fs::copy_file(kExample, library);
        if (before) before(*this);
        started = startprogram(library, home / "base/");
        synth::settle();
    }
    ~Program()
    {
        for (Fl_Window *w : shownwindows())
            w->hide();
        clearworkarea();
    }
};

// ---- what the user does ----------------------------------------------------------------------------

Fl_Window *topof(Fl_Widget *w)
{
    return w->top_window();
}

// A click in the middle of a widget, through the event loop of its window.
void press(Fl_Widget *w)
{
    Fl_Window *win = w->window();
    int x = w->x() + w->w() / 2, y = w->y() + w->h() / 2;
    // Coordinates are those of the window that holds the widget; a subwindow's own start there.
    synth::click(win, x, y);
}

// Opens a menu of the bar with Alt+letter and picks the entry with this label.
void pickmenu(Fl_Menu_Bar_Theme *bar, char letter, const char *label)
{
    Fl_Window *win = topof(reinterpret_cast<Fl_Widget *>(bar));
    win->take_focus();
    MenuDriver driver;
    std::string want = label;
    driver.schedule({MenuDriver::downto(want), MenuDriver::press(FL_Enter)});
    const char text[2] = {letter, 0};
    Fl::e_keysym = letter;
    Fl::e_state = FL_ALT;
    static char buf[2];
    std::strcpy(buf, text);
    Fl::e_text = buf;
    Fl::e_length = 1;
    Fl::handle(FL_SHORTCUT, win);
    Fl::e_state = 0;
}

// Presses a tool of a band: a click on it, or, when the band is too narrow to show it, its entry
// in the band's overflow list.
void presstool(Fl_Tool_Button *tool)
{
    if (tool->visible_r()) {
        press(tool);
        return;
    }
    auto *band = dynamic_cast<Fl_Rebar_Band *>(tool->parent());
    ASSERT_NE(band, nullptr);
    MenuDriver driver;
    std::string want = tool->label();
    driver.schedule({[want] {
                         for (int i = 0; i < 40; ++i) {
                             auto open = MenuDriver::shownmenus();
                             if (open.empty()) return;
                             qz::menuwindow *m = open.back();
                             const Fl_Menu_Item *it = m->selected >= 0 ? m->item(m->selected) : nullptr;
                             if (it && it->label() && want == it->label()) return;
                             MenuDriver::key(FL_Down);
                         }
                     },
                     MenuDriver::press(FL_Enter)});
    press(band->arrow());
}

// The row of the library tree that shows label, clicked twice: the second click on the current
// row opens its properties.
void clicktwice(const char *label)
{
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    for (int y = 2; y < tree.h(); y += 4) {
        // The middle of the row's hits: clear of the folder's open/close mark at its left.
        int first = -1, last = -1;
        for (int x = 2; x < tree.w(); x += 4) {
            Fl_Tree_Item *item = tree.finditem(x + tree.xposition(), y + tree.yposition(), 0);
            if (item && std::strcmp(item->name(), label) == 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        int x = (first + last) / 2;
        synth::click(tree.window(), tree.x() + x, tree.y() + y);
        synth::click(tree.window(), tree.x() + x, tree.y() + y);
        return;
    }
    ADD_FAILURE() << "no row " << label;
}

Fl_Tool_Button *maintool(const char *label)
{
    for (Fl_Widget *w : std::vector<Fl_Widget *>{tbLearn, tbRepeat, tbDrill})
        if (std::strcmp(w->label(), label) == 0) return static_cast<Fl_Tool_Button *>(w);
    Fl_Group *band = tbLearn->parent();
    for (int i = 0; i < band->children(); ++i)
        if (band->child(i)->label() && std::strcmp(band->child(i)->label(), label) == 0)
            return dynamic_cast<Fl_Tool_Button *>(band->child(i));
    return nullptr;
}

Fl_Window *windowtitled(const char *title)
{
    for (Fl_Window *w : shownwindows())
        if (w->label() && std::strcmp(w->label(), title) == 0) return w;
    return nullptr;
}

// The message box's parts, taken once: asking again would put the box back to its own size.
const sMsgForm &boxparts()
{
    static const sMsgForm parts = msgformparts();
    return parts;
}

Fl_Widget *childlabelled(Fl_Group *g, const char *label)
{
    for (int i = 0; i < g->children(); ++i) {
        Fl_Widget *c = g->child(i);
        if (c->label() && std::strcmp(c->label(), label) == 0) return c;
        if (Fl_Group *cg = c->as_group())
            if (Fl_Widget *found = childlabelled(cg, label)) return found;
    }
    return nullptr;
}

// Presses "Yes" (the box's middle button) on the next question the program asks.
void answeryes(void *)
{
    if (boxparts().form->shown()) {
        press(boxparts().middle);
        return;
    }
    Fl::repeat_timeout(0.05, answeryes);
}

// ---- what the help window shows ------------------------------------------------------------------

Fl_Help_View *helpview()
{
    Fl_Window *w = helpwindow();
    if (!w) return nullptr;
    for (int i = 0; i < w->children(); ++i)
        if (auto *v = dynamic_cast<Fl_Help_View *>(w->child(i))) return v;
    return nullptr;
}

std::string helpshown()
{
    Fl_Help_View *v = helpview();
    if (!v || !v->filename()) return "";
    std::string f = v->filename();
    return f.substr(f.rfind('/') + 1);
}

void hidehelp()
{
    if (Fl_Window *w = helpwindow()) w->hide();
    synth::settle();
}

// ---- the rows --------------------------------------------------------------------------------------

struct Row {
    const char *name;
    // Opens the window as the user does; may run a modal loop of its own until the window closes.
    std::function<void()> open;
    // The window, once it is up.
    std::function<Fl_Window *()> window;
    // The page F1 opens in it.
    const char *page;
    // Closes it again.
    std::function<void(Fl_Window *)> close;
    // Opens centred over the main window (when it is smaller than that).
    bool overmain = true;
};

struct Seen {
    bool done = false;
    std::vector<std::string> problems;
    std::string page;
};

// Looks at the window once it is up: geometry, F1, a screenshot; then closes it.
void inspect(const Row &r, Fl_Window *w, const std::string &size, Seen &seen)
{
    synth::settle();
    seen.problems = geometry::problems(w);
    Fl_Window *m = mainui->winMain;
    if (r.overmain && w != m && w->w() < m->w() && w->h() < m->h()) {
        int dx = (w->x() + w->w() / 2) - (m->x() + m->w() / 2),
            dy = (w->y() + w->h() / 2) - (m->y() + m->h() / 2);
        if (std::abs(dx) > 1 || std::abs(dy) > 1)
            seen.problems.push_back("not centred over the main window: off by " + std::to_string(dx) + ", " +
                                    std::to_string(dy));
    }
    shot(w, (std::string(r.name) + "-" + size).c_str());
    hidehelp();
    synth::key(w, FL_F + 1);
    synth::settle();
    seen.page = helpshown();
    hidehelp();
    r.close(w);
    seen.done = true;
}

struct Watch {
    const Row *row;
    std::string size;
    Seen *seen;
};

void watchfor(void *data)
{
    auto *watch = static_cast<Watch *>(data);
    Fl_Window *w = watch->row->window();
    if (w && w->shown() && w->visible()) {
        inspect(*watch->row, w, watch->size, *watch->seen);
        return;
    }
    Fl::repeat_timeout(0.05, watchfor, data);
}

Seen runrow(const Row &r, const std::string &size)
{
    Seen seen;
    Watch watch{&r, size, &seen};
    Fl::add_timeout(0.05, watchfor, &watch);
    r.open();
    bool up = pumpuntil([&] { return seen.done; });
    Fl::remove_timeout(watchfor, &watch);
    if (!up) seen.problems.push_back("never opened");
    synth::settle();
    return seen;
}

void hideit(Fl_Window *w)
{
    w->hide();
}

// Every window the program opens, with the page F1 gives in it.
std::vector<Row> rows()
{
    return {
        {"main", [] {}, [] { return mainui->winMain; }, "Main View.htm", [](Fl_Window *) {}},
        {"learning", [] { presstool(tbLearn); }, [] { return mainui->winLearning; }, "Learning.htm", hideit},
        {"repetition", [] { presstool(tbRepeat); }, [] { return mainui->winRepetition; }, "Repetition.htm",
         hideit},
        {"drill", [] { presstool(tbDrill); }, [] { return mainui->winDrill; }, "Drilling.htm", hideit},
        {"statistics", [] { presstool(tbStatistics); },
         []() -> Fl_Window * { return tbStatistics->value() ? mainui->winMain : nullptr; }, "Statistics.htm",
         [](Fl_Window *) { presstool(tbStatistics); }},
        {"session",
         [] {
             presstool(tbLearn);
             ASSERT_TRUE(pumpuntil([] { return mainui->winLearning->visible(); }));
             press(childlabelled(mainui->winLearning, "OK"));
         },
         []() -> Fl_Window * { return sessionrunning() ? mainui->winMain : nullptr; }, "Session View.htm",
         [](Fl_Window *) {}},
        {"sessioninfo",
         [] {
             // Stopping asks first; the answer is "Yes".
             Fl::add_timeout(0.05, answeryes);
             pickmenu(mainui->mbSession, 's', "&Stop");
         },
         [] { return mainui->winSessionInfo; }, "Session View.htm",
         [](Fl_Window *w) { press(childlabelled(w, "OK")); }},
        {"add",
         [] {
             treegoto("Languages"); // a folder: the new database or folder goes into it
             synth::settle();
             press(mainui->btnAddFolder);
         },
         [] { return mainui->winAddDbFolder; }, "AddingEditing.htm", hideit},
        {"editdb", [] { clicktwice("German basics"); }, [] { return mainui->winEditDb; }, "AddingEditing.htm",
         hideit},
        {"editfolder", [] { clicktwice("Languages"); }, [] { return mainui->winEditFolder; },
         "AddingEditing.htm", hideit},
        {"settings",
         [] {
             treegoto("German basics");
             presstool(maintool("settings"));
         },
         [] { return settingsdialog().win; }, "Settings.htm", hideit},
        {"fontchooser",
         [] {
             presstool(maintool("settings"));
             ASSERT_TRUE(pumpuntil([] { return settingsdialog().win->visible(); }));
             settingsdialog().tabs->value(settingsdialog().btnDefFont->parent()); // the "Cards" page
             synth::settle();
             press(settingsdialog().btnDefFont);
         },
         [] { return windowtitled("Choose font"); }, "Settings.htm",
         [](Fl_Window *w) {
             press(childlabelled(w, "Cancel"));
             settingsdialog().win->hide();
         }},
        {"help", [] { synth::key(mainui->winMain, FL_F + 1); }, [] { return helpwindow(); }, "Main View.htm",
         hideit},
        {"import", [] { presstool(maintool("import")); }, [] { return importdialog().window; }, "Import.htm",
         hideit},
        {"export", [] { presstool(maintool("export")); }, [] { return exportdialog().window; }, "Export.htm",
         hideit},
        // Backing up and restoring have no page of their own: F1 there opens the introduction.
        {"backup", [] { pickmenu(mainui->mbMain, 'f', "&Backup"); }, [] { return backupdialog().window; },
         "Introduction.htm", hideit},
        {"record", [] { presstool(tbRecord); },
         []() -> Fl_Window * { return recorddialog() ? recorddialog()->window : nullptr; },
         "Audio recording.htm", hideit},
        {"internet", [] { presstool(tbInternet); },
         []() -> Fl_Window * { return internetdialog() ? internetdialog()->window : nullptr; },
         "Internet.htm", hideit},
        {"screenshot",
         [] {
             presstool(tbScreenshot);
             // The screen, grabbed, fills the selection window: a rectangle dragged out on it.
             ASSERT_TRUE(
                 pumpuntil([] { return screencapture().window() && screencapture().window()->shown(); }));
             synth::settle();
             synth::drag(screencapture().window(), 100, 100, 300, 250);
         },
         []() -> Fl_Window * { return screenshotdialog() ? screenshotdialog()->window : nullptr; },
         "Screenshot.htm", [](Fl_Window *) { press(screenshotdialog()->cancelbutton); },
         false}, // the main window is hidden while the screen is taken: centred on the screen
        {"about", [] { pickmenu(mainui->mbMain, 'h', "&About"); }, [] { return appdialogs().winAbout; },
         "Introduction.htm", hideit},
        {"exit", [] { pickmenu(mainui->mbMain, 'f', "E&xit"); }, [] { return mainui->winExit; }, "Exit.htm",
         [](Fl_Window *) { press(mainui->btnExitCancel); }},
        // Windows the program opens by itself.
        {"tip", [] { showtip(); }, [] { return appdialogs().winTip; }, "Introduction.htm", hideit},
        {"update", [] { showupdatewindow("9.9.9", "A new version\nwith new things"); },
         [] { return appdialogs().winUpdateInfo; }, "Updating.htm", hideit},
        {"loading", [] { showdialog(mainui->winLoading, -1, -1); }, [] { return mainui->winLoading; },
         "Introduction.htm", hideit},
        // the progress of a restore, as File > Restore shows it once the archive is chosen
        {"restore", [] { showdialog(restoredialog().window, -1, -1); }, [] { return restoredialog().window; },
         "Introduction.htm", hideit},
    };
}

} // namespace

TEST(Windows, EveryWindowFitsTheScreenShowsItsTextsAndOpensItsHelpPage)
{
    struct Screen {
        int w, h;
        const char *name;
    } screens[] = {{1280, 1024, "large"}, {1024, 600, "wide"}, {800, 600, "small"}};
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        Program p(s.w, s.h);
        ASSERT_TRUE(p.started);
        // The first start greets with the welcome window.
        ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
        for (const std::string &problem : geometry::problems(appdialogs().winWelcome))
            ADD_FAILURE() << "welcome: " << problem;
        press(appdialogs().btnWelcomeClose);
        treegoto("German basics");
        // The user has moved the main window away from the screen's middle: dialogs follow it.
        Fl_Window *m = mainui->winMain;
        m->position(30, std::min(40, s.h - m->h() - 1));
        synth::settle();
        for (const Row &r : rows()) {
            SCOPED_TRACE(r.name);
            Seen seen = runrow(r, s.name);
            for (const std::string &problem : seen.problems)
                ADD_FAILURE() << r.name << ": " << problem;
            EXPECT_EQ(seen.page, r.page);
        }
    }
}

// What the start itself may put up before the main window is usable: the message about a library
// that cannot be read (a long text with the file's path) and the question after a crash. Both fit
// the screen and show their whole text, on the large and on the small screen.
TEST(Windows, StartMessagesShowTheirWholeTexts)
{
    const struct {
        const char *name;
        std::function<void(Program &)> before;
        std::function<Fl_Window *()> window;
        std::function<void(Fl_Window *)> close;
    } cases[] = {
        {"load failure",
         [](Program &p) {
             // A library cut off in its middle, under a long path.
             std::string dir = p.home / "a folder with a rather long name/and another one below it";
             fs::create_directories(dir);
             p.library = dir + "/library.qv";
             std::ofstream(p.library)
                 << "<?xml version=\"1.0\" ?>\n<TessarinDB version=\"1.0\">\n<folder name=\"cut";
         },
         []() -> Fl_Window * { return boxparts().form->shown() ? boxparts().form : nullptr; },
         [](Fl_Window *) { press(boxparts().middle); }},
        {"crash question",
         [](Program &p) {
             setbasefolder(p.home / "base/");
             makeappfolders();
             // The log of the run that failed, written as the program writes its trace.
             opentracelog(keptlogpath().c_str());
             tracelog("qzinit.cxx", 12, "initgui", "");
             tracelog("qzsession.cxx", 345, "cbNextItem", "signal 11");
             closetracelog();
             std::ofstream(crashmarkerpath()) << "signal 11";
         },
         [] { return windowtitled("Tessarin Exception Error"); },
         [](Fl_Window *w) { press(childlabelled(w, "Don't send")); }},
    };
    for (const auto &c : cases)
        for (int big = 1; big >= 0; --big) {
            SCOPED_TRACE(std::string(c.name) + (big ? ", large" : ", small"));
            Row r{c.name, [] {}, c.window, "Introduction.htm", c.close};
            Seen seen;
            Watch watch{&r, big ? "large" : "small", &seen};
            Fl::add_timeout(0.05, watchfor, &watch);
            {
                Program p(big ? 1280 : 800, big ? 1024 : 600, c.before);
                EXPECT_TRUE(p.started);
                pumpuntil([&] { return seen.done; });
                Fl::remove_timeout(watchfor, &watch);
            }
            EXPECT_TRUE(seen.done) << "never shown";
            for (const std::string &problem : seen.problems)
                ADD_FAILURE() << problem;
        }
}

// Help while a modal dialog is up: F1 in the settings dialog opens its page, and the help window
// then takes the user's clicks (a link, its close box) although the dialog is still modal.
TEST(Windows, HelpTakesClicksWhileAModalDialogIsUp)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
    press(appdialogs().btnWelcomeClose);
    presstool(maintool("settings"));
    Fl_Window *settings = settingsdialog().win;
    ASSERT_TRUE(pumpuntil([&] { return settings->visible(); }));
    ASSERT_EQ(Fl::modal(), settings);
    synth::key(settings, FL_F + 1);
    synth::settle();
    ASSERT_EQ(helpshown(), "Settings.htm");
    Fl_Window *help = helpwindow();
    ASSERT_NE(help, nullptr);
    // The page's last link, "Contents": the lowest blue pixels of the page.
    Fl_Help_View *view = helpview();
    synth::Snapshot s = synth::snapshot(help);
    int lx = -1, ly = -1;
    for (int y = view->y() + view->h() - 1; y >= view->y() && lx < 0; --y)
        for (int x = view->x(); x < view->x() + view->w(); ++x) {
            const unsigned char *px = s.at(x, y);
            if (px[2] > px[0] + 80 && px[2] > px[1] + 80) { // the viewer draws its links in blue
                lx = x + 2, ly = y - 4;                     // above the underline, on the word
                break;
            }
        }
    ASSERT_GE(lx, 0) << "no link drawn";
    // A quick press and release there: the viewer follows a link on a click.
    synth::send(help, FL_PUSH, lx, ly);
    synth::setmouse(help, FL_RELEASE, lx, ly);
    Fl::e_is_click = 1;
    Fl::handle(FL_RELEASE, help);
    synth::settle();
    EXPECT_EQ(helpshown(), "Introduction.htm");
    EXPECT_EQ(Fl::modal(), settings) << "the dialog stays modal";
    // The close box closes the help window; the dialog stays open.
    Fl::handle(FL_CLOSE, help);
    synth::settle();
    EXPECT_EQ(helpwindow(), nullptr);
    EXPECT_TRUE(settings->visible());
    EXPECT_EQ(Fl::modal(), settings);
}

// With several cards selected the line under the editors says how many, whole and inside its strip,
// right after each way of selecting: a Shift-click, Ctrl-clicks, Items > Select All. A click on
// one card, the arrow keys and Items > Unselect take it away; the two menu entries leave the editors
// as they are. On every screen size.
TEST(Windows, TheCountOfSelectedCardsShowsWholeInItsPlace)
{
    for (auto [w, h] : {std::pair{1280, 1024}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Program p(w, h);
        ASSERT_TRUE(p.started);
        ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
        press(appdialogs().btnWelcomeClose);
        treegoto("German basics");
        synth::settle();
        Fl_Window *m = mainui->winMain;
        Fl_List_Single *list = cardlistwidget();
        ASSERT_GE(list->rows(), 5);
        auto clickrow = [m, list](int position, int state) {
            int x = list->x() + list->w() / 2;
            int y = list->y() + list->headerheight() + position * list->rowheight() + list->rowheight() / 2;
            synth::mouse(m, FL_PUSH, x, y, 1, state);
            synth::mouse(m, FL_RELEASE, x, y, 1, state);
            synth::settle();
        };
        // What the line shows: nothing, or its text when the whole line lies inside its strip, every
        // group around it and the window, with the text drawn there.
        auto line = [m]() -> std::string {
            Fl_Output *out = mainui->outSelected;
            if (!out->visible_r()) return "";
            for (Fl_Widget *g = out->parent(); g; g = g->parent()) {
                const int gx = g == m ? 0 : g->x(), gy = g == m ? 0 : g->y();
                if (out->x() < gx || out->y() < gy || out->x() + out->w() > gx + g->w() ||
                    out->y() + out->h() > gy + g->h())
                    return std::string("cut by ") + (g == out->parent() ? "its strip"
                                                     : g == m           ? "the window"
                                                                        : "a group");
            }
            fl_font(out->textfont(), out->textsize());
            if (fl_width(out->value()) > out->w() - 6) return "too narrow";
            synth::Snapshot shot = synth::snapshot(m);
            int ink = 0;
            for (int y = out->y(); y < out->y() + out->h(); ++y)
                for (int x = out->x(); x < out->x() + out->w(); ++x)
                    ink += shot.at(x, y)[0] < 100;
            return ink > 0 ? out->value() : "nothing drawn";
        };
        const int all = list->rows();
        clickrow(0, 0);
        EXPECT_EQ(line(), "");
        clickrow(2, FL_SHIFT);
        EXPECT_EQ(line(), "3 cards selected");
        shot(m, ("selected-" + std::to_string(w)).c_str());
        clickrow(4, FL_CTRL);
        EXPECT_EQ(line(), "4 cards selected");
        clickrow(0, FL_CTRL);
        EXPECT_EQ(line(), "3 cards selected");
        synth::key(m, FL_Down);
        synth::settle();
        EXPECT_EQ(list->nselected(), 1);
        EXPECT_EQ(line(), "");
        // Select All and Unselect change the count: the editors keep the card they show, and take no
        // keys until one row is selected again.
        const std::string question = rtquestion->plaintext(), answer = rtanswer->plaintext();
        ASSERT_FALSE(question.empty());
        pickmenu(mainui->mbMain, 'i', "&Select All");
        synth::settle();
        EXPECT_EQ(line(), std::to_string(all) + " cards selected");
        EXPECT_EQ(rtquestion->plaintext(), question);
        EXPECT_EQ(rtanswer->plaintext(), answer);
        EXPECT_FALSE(rtquestion->active());
        pickmenu(mainui->mbMain, 'i', "U&nselect");
        synth::settle();
        EXPECT_EQ(line(), "");
        EXPECT_EQ(list->nselected(), 0);
        EXPECT_EQ(rtquestion->plaintext(), question);
        EXPECT_EQ(rtanswer->plaintext(), answer);
        EXPECT_FALSE(rtquestion->active());
    }
}

// On a small screen the format band has no room for "switch QA". Chosen from the band's overflow
// list (the real pull-down, steered with keys) it switches the cards and shows it: the button is
// down, View > Switch QA is checked and the card list shows each answer where its question was.
// Chosen again it switches back.
TEST(Windows, SwitchQAFromTheOverflowListShowsWhatIsInForce)
{
    Program p(800, 600);
    ASSERT_TRUE(p.started);
    ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
    press(appdialogs().btnWelcomeClose);
    treegoto("German basics");
    synth::settle();
    ASSERT_FALSE(tbSwitchQA->visible_r()) << "the band has room for the tool: nothing overflows";
    Fl_List_Single *list = cardlistwidget();
    ASSERT_GT(list->rows(), 0);
    sItem *card = static_cast<sItem *>(list->cell(0, 0)->data());
    auto shown = [list, card](int column) {
        for (int row = 0; row < list->rows(); ++row)
            if (list->cell(0, row)->data() == card) return std::string(list->cell(column, row)->text());
        return std::string("(no row)");
    };
    const std::string question = shown(2), answer = shown(3);
    ASSERT_NE(question, answer);
    for (int on : {1, 0}) {
        SCOPED_TRACE(on ? "switched" : "back");
        presstool(tbSwitchQA);
        synth::settle();
        EXPECT_EQ(card->switched(), on);
        EXPECT_EQ(tbSwitchQA->value(), on);
        EXPECT_EQ(tbSwitchQA->look(), on ? 2 : 0) << "the button is drawn as it is";
        EXPECT_EQ(CMainUI::miSwitchQA->value() != 0, on == 1);
        EXPECT_EQ(shown(2), on ? answer : question);
        if (on) shot(mainui->winMain, "switchqa-overflow");
    }
}

// The web links of the Help menu when no browser can be started: the program says so and shows the
// address, selected for copying; a browser that starts shows nothing of the kind.
TEST(Windows, AWebLinkWithoutABrowserShowsItsAddress)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
    press(appdialogs().btnWelcomeClose);
    const std::string oldpath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string bin = p.home / "bin";
    fs::create_directories(bin);
    struct Case {
        const char *entry, *address;
        const char *opener; // the desktop's opener: none, or a script with this exit status
        bool told;
    } cases[] = {
        {"Visit website", "?v=", nullptr, true},
        {"Su&ggestions ...", "/suggestions?v=", nullptr, true},
        {"&Bug reports...", "/bug-reports?v=", nullptr, true},
        {"Visit website", "?v=", "3", true},
        {"Visit website", "?v=", "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + (c.opener ? c.opener : "none"));
        fs::remove(bin + "/xdg-open");
        if (c.opener) {
            std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit " << c.opener << "\n";
            fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
        }
        setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
        pickmenu(mainui->mbMain, 'h', c.entry);
        Fl_Window *told = nullptr;
        pumpuntil([&] { return (told = windowtitled("No web browser")) != nullptr; }, c.told ? 10 : 3);
        setenv("PATH", oldpath.c_str(), 1);
        ASSERT_EQ(told != nullptr, c.told);
        if (!told) continue;
        auto *field = dynamic_cast<Fl_Input *>(Fl::focus());
        ASSERT_NE(field, nullptr);
        std::string shown = field->value();
        EXPECT_EQ(shown.rfind("http://", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.address), std::string::npos) << shown;
        // All of it selected, ready for Ctrl+C.
        EXPECT_EQ(std::abs(field->mark() - field->position()), int(shown.size()));
        for (const std::string &problem : geometry::problems(told))
            ADD_FAILURE() << problem;
        shot(told, "nobrowser");
        press(childlabelled(told, "OK"));
        synth::settle();
        EXPECT_FALSE(told->visible());
    }
}

// Edit > insert image opens the chooser on every picture a card can show, whatever the case of
// the file's extension.
namespace
{
// The welcome window of a first start closed, and the library's row with this label selected.
void closewelcomeat(const char *label)
{
    ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
    press(appdialogs().btnWelcomeClose);
    treegoto(label);
    synth::settle();
}
} // namespace

TEST(Windows, ThePictureChooserOffersEachPictureKindInTurn)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    closewelcomeat("German basics");
    static std::string filter;
    auto saved = choosemediafile;
    choosemediafile = [](std::string &, const char *, const char *f) {
        filter = f;
        return 0;
    };
    press(rtquestion); // the question editor takes the focus
    pickmenu(mainui->mbMain, 'e', "insert image ...");
    synth::settle();
    choosemediafile = saved;
    // One entry a kind, JPEG first: the chooser opens on it.
    EXPECT_EQ(filter, "JPEG images\t*.jpg\nPNG images\t*.png\nBMP images\t*.bmp\nGIF images\t*.gif");
}

namespace
{
std::string insertboxtext;
// Reads the message box once it is up and closes it with Return, as the user does.
void answerinsertbox(void *)
{
    sMsgForm f = msgformparts();
    if (!f.form->shown()) {
        Fl::repeat_timeout(0.05, answerinsertbox);
        return;
    }
    insertboxtext = f.text->label() ? f.text->label() : "";
    synth::key(f.form, FL_Enter);
}
} // namespace

// The Insert road: a picture chosen in Edit > insert image reaches the card under its own name (a
// PNG picture named .jpg stays .jpg: the card reads the bytes); a file no card shows is named in a
// message with the reason, and nothing is inserted.
TEST(Windows, InsertedPicturesReachTheCardUnderTheirNames)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    closewelcomeat("German basics");
    TempDir files;
    const std::string png = mediabytes::png();
    put(files / "kitten.jpg", png);
    put(files / "notes.png", "Bank: account 0123, PIN 4242\n");
    static std::string chosen;
    auto saved = choosemediafile;
    choosemediafile = [](std::string &path, const char *, const char *) {
        path = chosen;
        return 1;
    };
    press(rtquestion);
    chosen = files / "kitten.jpg";
    pickmenu(mainui->mbMain, 'e', "insert image ...");
    synth::settle();
    EXPECT_NE(std::string(rtquestion->rtf()).find("{\\pict \\file \"Imgs\\kitten.jpg\"}"), std::string::npos)
        << rtquestion->rtf();
    EXPECT_EQ(readall(imgsfolder() + "kitten.jpg"), png);

    const std::string before = rtquestion->rtf();
    insertboxtext.clear();
    chosen = files / "notes.png";
    Fl::add_timeout(0.05, answerinsertbox);
    pickmenu(mainui->mbMain, 'e', "insert image ...");
    synth::settle();
    Fl::remove_timeout(answerinsertbox);
    choosemediafile = saved;
    EXPECT_EQ(insertboxtext, "\"notes.png\" is no picture the program can show; nothing was inserted.");
    EXPECT_EQ(std::string(rtquestion->rtf()), before);
    EXPECT_FALSE(fs::exists(imgsfolder() + "notes.png"));
}

namespace
{
// The user's answer to the box of Insert's check, from a timeout of the window's loop: once the box
// is up, Escape or a click on its "Cancel"; what the box said before and whether it offered it.
struct sCheckCancel {
    bool escape = false, pressed = false, offered = false;
    std::string said;
};
sCheckCancel checkcancel;

void cancelcheck(void *)
{
    Fl_Window *box = busyworkwindow();
    if (!box || checkcancel.pressed) {
        if (!checkcancel.pressed) Fl::repeat_timeout(0.005, cancelcheck);
        return;
    }
    checkcancel.pressed = true;
    for (int i = 0; i < box->children(); ++i)
        if (auto *text = dynamic_cast<Fl_Box *>(box->child(i)))
            if (text->label()) checkcancel.said = text->label();
    Fl_Widget *cancel = childlabelled(box, "Cancel");
    // Offered to a click: no key typed on presses it.
    checkcancel.offered = cancel && cancel->visible() && cancel->active() && Fl::focus() != cancel;
    shot(box, checkcancel.escape ? "insertcheck_escape" : "insertcheck");
    if (checkcancel.escape)
        synth::key(box, FL_Escape);
    else if (cancel)
        press(cancel);
}

// The user types on while the box of Insert's check is up: whether the box was up to take them.
bool typedintocheck = false;

void typeintocheck(void *)
{
    // The user's keys come after the window system's word of where the focus went, which may still
    // be on its way when the box is up: they are typed once the box holds the focus.
    Fl_Window *box = busyworkwindow();
    if (!box || !box->contains(Fl::focus())) {
        Fl::repeat_timeout(0.005, typeintocheck);
        return;
    }
    for (char c : std::string("ab cd")) {
        const char text[2] = {c, 0};
        synth::key(box, c, 0, text);
    }
    typedintocheck = true;
}

// Edit > insert image with the keys, as the user picks it while typing in a card: the card editor
// keeps the focus.
void insertimagebykeys()
{
    MenuDriver driver;
    driver.schedule({MenuDriver::downto("insert image ..."), MenuDriver::press(FL_Enter)});
    synth::key(mainui->winMain, 'e', FL_ALT, "e");
}

// The names and sizes of the files in a folder.
std::map<std::string, uintmax_t> filesin(const std::string &folder)
{
    std::map<std::string, uintmax_t> files;
    for (const auto &entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return files;
}
} // namespace

// The check of a large picture chosen in Edit > insert image can be cancelled with the box's
// "Cancel" and with Escape: nothing is inserted, no file is left in the library's Imgs folder, no
// message follows, and the keys typed next go into the card again. Not cancelled, the same picture
// is inserted.
TEST(Windows, CancellingTheCheckOfAnInsertedPictureLeavesNothing)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    closewelcomeat("German basics");
    TempDir files;
    // The most pixels a card shows: reading them takes the check a while.
    const std::string heavy = mediabytes::hugejpeg(8192);
    put(files / "heavy.jpg", heavy);
    static std::string chosen;
    chosen = files / "heavy.jpg";
    auto saved = choosemediafile;
    choosemediafile = [](std::string &path, const char *, const char *) {
        path = chosen;
        return 1;
    };
    makefolder(imgsfolder());
    const auto imgs = filesin(imgsfolder());
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        press(rtquestion);
        const std::string before = rtquestion->rtf(), shown = rtquestion->plaintext();
        checkcancel = sCheckCancel();
        checkcancel.escape = escape;
        insertboxtext.clear();
        Fl::add_timeout(0.005, cancelcheck);
        Fl::add_timeout(0.05, answerinsertbox);
        insertimagebykeys();
        synth::settle();
        Fl::remove_timeout(cancelcheck);
        Fl::remove_timeout(answerinsertbox);
        ASSERT_TRUE(checkcancel.pressed) << "the check was over before the user could cancel it";
        EXPECT_EQ(checkcancel.said, "Checking the picture ...");
        EXPECT_TRUE(checkcancel.offered) << "no Cancel in the box, or one a key would press";
        EXPECT_EQ(busyworkwindow(), nullptr);
        EXPECT_EQ(insertboxtext, "") << "a message after the cancel";
        EXPECT_EQ(std::string(rtquestion->rtf()), before);
        EXPECT_EQ(filesin(imgsfolder()), imgs);
        // The card takes the keys again.
        synth::key(mainui->winMain, 'q', 0, "q");
        const std::string typed = rtquestion->plaintext();
        EXPECT_EQ(typed.size(), shown.size() + 1) << typed;
        EXPECT_EQ(std::count(typed.begin(), typed.end(), 'q'),
                  std::count(shown.begin(), shown.end(), 'q') + 1);
        synth::key(mainui->winMain, FL_BackSpace);
        EXPECT_EQ(rtquestion->plaintext(), shown);
    }
    // Let be, the check brings the picture in; the user typing on meanwhile cancels nothing, and the
    // letters follow the picture in the card.
    press(rtquestion);
    typedintocheck = false;
    Fl::add_timeout(0.005, typeintocheck);
    insertimagebykeys();
    synth::settle();
    Fl::remove_timeout(typeintocheck);
    choosemediafile = saved;
    ASSERT_TRUE(typedintocheck) << "the check was over before the user could type";
    for (int i = 0; i < 600 && rtquestion->plaintext().find("ab cd") == std::string::npos; ++i)
        Fl::wait(0.05);
    const std::string rtf = rtquestion->rtf();
    const size_t picture = rtf.find("{\\pict \\file \"Imgs\\heavy.jpg\"}");
    EXPECT_NE(picture, std::string::npos) << rtf;
    EXPECT_NE(rtf.find("ab cd", picture), std::string::npos) << rtf;
    EXPECT_EQ(readall(imgsfolder() + "heavy.jpg"), heavy);
}

namespace
{
// The trace log of the running program, in plain text.
std::string tracetext()
{
    std::ifstream in(logpath());
    std::string line, text;
    while (std::getline(in, line))
        text += traceunscrambleline(line) + "\n";
    return text;
}

// Picks the first font of the font chooser with a click and takes it with "OK".
void pickfirstfont(void *)
{
    Fl_Window *w = windowtitled("Choose font");
    if (!w || !w->visible()) {
        Fl::repeat_timeout(0.05, pickfirstfont);
        return;
    }
    synth::click(w, 60, 18);
    press(childlabelled(w, "OK"));
}
} // namespace

TEST(Windows, APictureLoadedIsNamedInTheTraceLogAndAFontChosenAlsoOnStderr)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    closewelcomeat("German basics");

    auto saved = choosemediafile;
    choosemediafile = [](std::string &path, const char *, const char *) {
        path = std::string(TESSARIN_SOURCE_DIR) + "/richtext/tests/data/rgb.png";
        return 1;
    };
    press(rtquestion);
    testing::internal::CaptureStderr();
    pickmenu(mainui->mbMain, 'e', "insert image ...");
    synth::settle();
    std::string err = testing::internal::GetCapturedStderr();
    choosemediafile = saved;
    std::string log = tracetext();
    size_t at = log.find(":loadfile ");
    ASSERT_NE(at, std::string::npos) << log;
    std::string loaded = log.substr(at + 10, log.find('\n', at) - at - 10);
    EXPECT_EQ(loaded.substr(loaded.size() - 4), ".png");
    EXPECT_TRUE(fs::exists(loaded)) << loaded;
    // Only the trace log: the picture is loaded again at every redraw of its card.
    EXPECT_EQ(err.find("loadfile"), std::string::npos) << err;

    presstool(maintool("settings"));
    ASSERT_TRUE(pumpuntil([] { return settingsdialog().win->visible(); }));
    settingsdialog().tabs->value(settingsdialog().btnDefFont->parent()); // the "Cards" page
    synth::settle();
    Fl::add_timeout(0.05, pickfirstfont);
    testing::internal::CaptureStderr();
    press(settingsdialog().btnDefFont);
    err = testing::internal::GetCapturedStderr();
    Fl::remove_timeout(pickfirstfont);
    std::string font = getsetstr(SET_DEFFONT);
    ASSERT_FALSE(font.empty());
    EXPECT_NE(tracetext().find(":font: " + font + "\n"), std::string::npos) << tracetext();
    EXPECT_NE(err.find("font: " + font + "\n"), std::string::npos) << err;
    settingsdialog().win->hide();
}

// File > Restore picked from the menu with the keys in the started program: the notice under
// "Restoring successful" names the cards the library then holds, those of the backup.
TEST(Windows, RestoreFromTheMenuTellsTheCardsItRestored)
{
    Program p(1280, 1024);
    ASSERT_TRUE(p.started);
    ASSERT_TRUE(pumpuntil([] { return appdialogs().winWelcome->visible(); }));
    press(appdialogs().btnWelcomeClose);
    const int backedup = librarycards();
    ASSERT_GT(backedup, 1);
    static std::string archive;
    archive = p.home / "restore.qva";
    std::string error;
    ASSERT_EQ(backup(archive, 0, error), 1) << error;

    static std::vector<std::string> said;
    said.clear();
    const sFilesUi saved = filesui();
    filesui().askrestore = [] { return 1; };
    filesui().chooseopen = [](std::string &result, const char *, const char *) {
        return result = archive, 1;
    };
    filesui().notice = [](const char *text, int, int) { said.push_back(text); };
    filesui().report = [](const char *text) { said.push_back(text); };
    filesui().error = [](const char *text) { said.push_back(text); };
    pickmenu(mainui->mbMain, 'f', "&Restore");
    const bool done = pumpuntil([] { return !said.empty() && !restoredialog().window->shown(); });
    filesui() = saved;
    ASSERT_TRUE(done);
    const int restored = librarycards();
    EXPECT_EQ(restored, backedup);
    ASSERT_EQ(said.size(), 1u);
    const std::string head = "Restoring successful\n" + std::to_string(restored) + " cards restored";
    EXPECT_EQ(said[0].substr(0, head.size()), head) << said[0];
    EXPECT_TRUE(said[0].size() == head.size() || said[0].compare(head.size(), 2, "\n\n") == 0) << said[0];
}
