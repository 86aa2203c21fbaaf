// The context help (which page F1 opens for the window in front, every page present) and the
// global Escape key (swallowed in the main window); the format keys are tried with the card editors.
#include <gtest/gtest.h>

#include "HelpLinks.h"
#include "files/gui/BackupDialogs.h"
#include "files/gui/ExportDialog.h"
#include "files/gui/ImportDialog.h"
#include "qzedit.h"
#include "qzhelp.h"
#include "qzrebar.h"
#include "testsupport/FileText.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/SpecialNodes.h"
#include "testsupport/TempDir.h"
#include "testsupport/WindowManager.h"
#include "ui/AppDialogs.h"
#include "ui/MainUI.h"
#include "ui/SettingsDialog.h"
#include "ui/tests/Shot.h"
#include "web/gui/InternetDialog.h"
#include "web/gui/InternetDialogUI.h"
#include "widgets/Fl_Button_Theme.h"
#include "widgets/Fl_Popup_Window.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Tabs.h"
#include "widgets/ThemeRegistry.h"
#include "widgets/VistaTheme.h"
#include "widgets/menu/MenuPulldown.h"
#include "widgets/menu/MenuWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/filename.H>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <typeinfo>

namespace
{
CMainUI *ui()
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
    }
    static bool handlers = (setuphandlers(), registerhelpwindows(), true);
    (void)handlers;
    return mainui;
}

// A menu pulled down: a modal window past the window manager, shown over whatever is up.
void pulldown()
{
    static const Fl_Menu_Item items[] = {{"&Undo"}, {"&Redo"}, {nullptr}};
    static qz::menuwindow *menu = nullptr;
    if (!menu) {
        Fl_Group *keep = Fl_Group::current();
        Fl_Group::current(nullptr);
        menu = new qz::menuwindow(items, 200, 200, 0, 0, nullptr);
        Fl_Group::current(keep);
    }
    menu->show();
}

void hideall()
{
    while (Fl_Window *w = Fl::first_window())
        w->hide();
    synth::settle();
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 200;
}

// The name of the file the help viewer shows.
std::string shownfile()
{
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w)) {
        if (w->user_data() != helpviewer()) continue;
        for (int i = 0; i < w->children(); ++i)
            if (auto *view = dynamic_cast<Fl_Help_View *>(w->child(i)))
                return view->filename() ? fl_filename_name(view->filename()) : "";
    }
    return "";
}

Fl_Help_View *viewin(Fl_Group *g)
{
    for (int i = 0; g && i < g->children(); ++i) {
        if (auto *view = dynamic_cast<Fl_Help_View *>(g->child(i))) return view;
        if (Fl_Help_View *view = viewin(g->child(i)->as_group())) return view;
    }
    return nullptr;
}

// The first button of a window (the help window's is "back").
Fl_Button *buttonin(Fl_Group *g)
{
    for (int i = 0; g && i < g->children(); ++i) {
        if (auto *b = dynamic_cast<Fl_Button *>(g->child(i))) return b;
        if (Fl_Button *b = buttonin(g->child(i)->as_group())) return b;
    }
    return nullptr;
}

Fl_Input *inputin(Fl_Group *g)
{
    for (int i = 0; g && i < g->children(); ++i) {
        if (auto *field = dynamic_cast<Fl_Input *>(g->child(i))) return field;
        if (Fl_Input *field = inputin(g->child(i)->as_group())) return field;
    }
    return nullptr;
}

// The labels of the plain boxes of a window, as they are drawn (a box without one adds nothing).
std::string labelsin(Fl_Group *g)
{
    std::string out;
    for (int i = 0; g && i < g->children(); ++i) {
        Fl_Widget *w = g->child(i);
        if (typeid(*w) == typeid(Fl_Box) && w->visible() && w->label()) out += w->label();
        out += labelsin(w->as_group());
    }
    return out;
}

// Whether the window shows a pixel of that colour.
bool showscolour(Fl_Window *win, const unsigned char rgb[3])
{
    synth::Snapshot s = synth::snapshot(win);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (std::memcmp(s.at(x, y), rgb, 3) == 0) return true;
    return false;
}

int shortcut(Fl_Window *win, int keysym, const char *text, int state)
{
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = const_cast<char *>(text);
    Fl::e_length = int(std::strlen(text));
    return Fl::handle(FL_SHORTCUT, win);
}
} // namespace

TEST(ContextHelp, F1PicksThePageOfTheWindowInFront)
{
    CMainUI *u = ui();
    struct Case {
        const char *name;
        std::function<void()> show;
        const char *page;
    };
    static int session, stats;
    sessionrunninghook = [] { return session; };
    statisticsshownhook = [] { return stats; };
    const Case cases[] = {
        {"nothing", [] {}, "Introduction.htm"},
        {"main", [u] { u->winMain->show(); }, "Main View.htm"},
        {"main, statistics", [u] { stats = 1, u->winMain->show(); }, "Statistics.htm"},
        {"main, session and statistics", [u] { session = stats = 1, u->winMain->show(); },
         "Session View.htm"},
        {"learning", [u] { u->winLearning->show(); }, "Learning.htm"},
        {"learning and exit", [u] { u->winExit->show(), u->winLearning->show(); }, "Learning.htm"},
        // A menu is modal while it is pulled down; the window under it is the one asked about.
        {"main, a menu pulled down", [u] { u->winMain->show(), pulldown(); }, "Main View.htm"},
        {"learning, a menu pulled down", [u] { u->winMain->show(), u->winLearning->show(), pulldown(); },
         "Learning.htm"},
        {"repetition", [u] { u->winRepetition->show(); }, "Repetition.htm"},
        {"drill", [u] { u->winDrill->show(); }, "Drilling.htm"},
        {"add", [u] { u->winAddDbFolder->show(); }, "AddingEditing.htm"},
        {"session info", [u] { u->winSessionInfo->show(); }, "Session View.htm"},
        {"update", [] { appdialogs().winUpdateInfo->show(); }, "Updating.htm"},
        {"import", [] { importdialog().window->show(); }, "Import.htm"},
        {"export and exit", [u] { u->winExit->show(), exportdialog().window->show(); }, "Export.htm"},
        {"exit", [u] { u->winExit->show(); }, "Exit.htm"},
        {"settings", [] { settingsdialog().win->show(); }, "Settings.htm"},
        {"about only", [] { appdialogs().winAbout->show(); }, "Introduction.htm"},
        // Backing up and restoring have no page of their own.
        {"backup over main", [u] { u->winMain->show(), backupdialog().window->show(); }, "Introduction.htm"},
        {"restore", [] { restoredialog().window->show(); }, "Introduction.htm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hideall();
        session = stats = 0;
        c.show();
        synth::settle();
        EXPECT_EQ(helppage(-1), c.page);
        Fl_Window *front = Fl::first_window() ? Fl::first_window() : u->winMain;
        EXPECT_EQ(shortcut(front, FL_F + 1, "", 0), 1);
        Fl_Help_Dialog *v = helpviewer();
        EXPECT_TRUE(v->visible());
        // The viewer shows the file of that page.
        std::string shownpage = v->value() ? v->value() : "";
        EXPECT_NE(shownpage.find("<h2>"), std::string::npos);
        // With the viewer itself in front F1 still picks the same page.
        EXPECT_EQ(helppage(-1), c.page);
        v->hide();
    }
    sessionrunninghook = nullptr;
    statisticsshownhook = nullptr;
    hideall();
}

// A subwindow of the main window (the card tooltip is one) that shows while a modal dialog is up
// goes first in the toolkit's list of windows. The dialog still takes every key: F1 there opens the
// dialog's page, and the viewer comes up over the dialog.
TEST(ContextHelp, F1InAModalDialogIsAboutItAfterASubwindowOfTheMainWindowShows)
{
    CMainUI *u = ui();
    static Fl_Window *sub = nullptr;
    if (!sub) {
        Fl_Group *keep = Fl_Group::current();
        Fl_Group::current(nullptr);
        sub = new Fl_Window(10, 10, 60, 20);
        sub->end();
        Fl_Group::current(keep);
        u->winMain->add(sub);
        sub->hide();
    }
    const struct {
        const char *name;
        Fl_Window *dialog;
        const char *page;
    } cases[] = {
        {"learning", u->winLearning, "Learning.htm"},
        {"exit", u->winExit, "Exit.htm"},
        {"tip", appdialogs().winTip, "Introduction.htm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hideall();
        ASSERT_TRUE(c.dialog->modal());
        u->winMain->resize(0, 0, 900, 700);
        u->winMain->show();
        c.dialog->position(400, 300);
        c.dialog->show();
        synth::settle();
        sub->show();
        synth::settle();
        ASSERT_EQ(Fl::first_window(), sub);
        // The key reaches the dialog, which has the focus.
        EXPECT_EQ(shortcut(c.dialog, FL_F + 1, "", 0), 1);
        Fl_Help_Dialog *v = helpviewer();
        ASSERT_TRUE(v->visible());
        EXPECT_EQ(shownfile(), c.page);
        // Centred over the dialog (the screen has room around it).
        EXPECT_NEAR(v->x() + v->w() / 2, c.dialog->x() + c.dialog->w() / 2, 2);
        EXPECT_NEAR(v->y() + v->h() / 2, c.dialog->y() + c.dialog->h() / 2, 2);
        v->hide();
    }
    hideall();
}

TEST(ContextHelp, EveryPageTheProgramNamesIsThere)
{
    ui();
    const char *contextpages[] = {
        "Introduction.htm",  "Main View.htm",       "Session View.htm", "Statistics.htm",
        "Internet.htm",      "Learning.htm",        "Repetition.htm",   "Drilling.htm",
        "AddingEditing.htm", "Updating.htm",        "Import.htm",       "Export.htm",
        "Screenshot.htm",    "Audio recording.htm", "Exit.htm",         "Settings.htm"};
    for (const char *p : contextpages)
        EXPECT_TRUE(exists(helpfolder() + p)) << p;
    for (int t = 0; t < 14; ++t)
        EXPECT_TRUE(exists(helpfolder() + helppage(t))) << helppage(t);
    EXPECT_EQ(helppage(13), "Tutorial.htm");
}

TEST(ContextHelp, ViewerShowsTheMainPage)
{
    CMainUI *u = ui();
    hideall();
    u->winMain->show();
    synth::settle();
    showhelp(-1);
    synth::settle();
    Fl_Help_Dialog *v = helpviewer();
    ASSERT_TRUE(v->visible());
    Fl_Window *w = Fl::first_window();
    while (w && w->user_data() != v)
        w = Fl::next_window(w);
    ASSERT_NE(w, nullptr);
    shot(w, "help");
    v->hide();
    hideall();
}

namespace
{
Fl_Button *buttonlabelled(Fl_Group *g, const char *label)
{
    for (int i = 0; g && i < g->children(); ++i) {
        if (auto *b = dynamic_cast<Fl_Button *>(g->child(i)))
            if (b->label() && std::strcmp(b->label(), label) == 0) return b;
        if (Fl_Button *b = buttonlabelled(g->child(i)->as_group(), label)) return b;
    }
    return nullptr;
}

// What the help viewer shows.
std::string shownvalue()
{
    Fl_Help_View *view = viewin(helpwindow());
    return view && view->value() ? view->value() : "";
}

// The heading of the page shown.
std::string shownheading()
{
    const std::string text = shownvalue();
    size_t a = text.find("<h2>"), b = text.find("</h2>");
    return a == std::string::npos || b == std::string::npos ? "" : text.substr(a + 4, b - a - 4);
}

// A click on the first link of the page shown.
void clickfirstlink()
{
    ASSERT_TRUE(clickfirsthelplink()) << "no link on " << shownheading();
}

void clickbutton(const char *label)
{
    Fl_Window *win = helpwindow();
    ASSERT_NE(win, nullptr);
    Fl_Button *b = buttonlabelled(win, label);
    ASSERT_NE(b, nullptr);
    synth::click(win, b->x() + b->w() / 2, b->y() + b->h() / 2);
    synth::settle();
}

// Words typed into the help window's search field and Enter.
void searchfor(const char *word)
{
    Fl_Window *win = helpwindow();
    ASSERT_NE(win, nullptr);
    Fl_Input *field = inputin(win);
    ASSERT_NE(field, nullptr);
    synth::click(win, field->x() + field->w() / 2, field->y() + field->h() / 2);
    synth::key(win, 'a', FL_CTRL, "\001");
    for (const char *c = word; *c; ++c) {
        const char text[2] = {*c, 0};
        synth::key(win, *c, 0, text);
    }
    synth::key(win, FL_Enter, 0, "\r");
    synth::settle();
}

std::string helppagetext(const char *heading, const char *link, const std::string &more = "")
{
    std::string text = "<html><head><title>" + std::string(heading) + "</title></head><body>";
    if (link) text += "<p><a href=\"" + std::string(link) + "\">NEXT NEXT NEXT NEXT NEXT NEXT</a></p>";
    return text + "<h2>" + heading + "</h2>" + more + "</body></html>";
}
} // namespace

// The viewer reads pages and their pictures through the file door only. A page that is a pipe is
// refused at once and the viewer shows why; a picture that is a pipe is named below its page. The
// page's own pictures show, and a link leads to a page in another folder whose pictures, named
// relative to it, show as well.
TEST(ContextHelp, PagesAndPicturesAreReadThroughTheFileDoor)
{
    CMainUI *u = ui();
    hideall();
    TempDir dir;
    std::string why;
    ASSERT_TRUE(specialnodesdetail::fifo(dir / "Introduction.htm", why)) << why;
    ASSERT_TRUE(specialnodesdetail::fifo(dir / "pipe.png", why)) << why;
    std::filesystem::create_directory(dir / "More");
    put(dir / "Main View.htm",
        "<html><head><title>Main</title></head><body><p><a href=\"More/Second.htm\">NEXT NEXT NEXT NEXT "
        "NEXT NEXT</a></p><h2>Main</h2><p><img src=\"own.png\" width=\"80\" height=\"60\"></p>"
        "<p><img src=\"pipe.png\" width=\"80\" height=\"60\"></p></body></html>");
    put(dir / "own.png", mediabytes::png(0));
    put(dir / "More/Second.htm", "<html><body><h2>Second</h2><p><img src=\"pic.png\" width=\"80\" "
                                 "height=\"60\"></p></body></html>");
    put(dir / "More/pic.png", mediabytes::png(100));
    sethelpfolder(dir.path());
    const unsigned char own[3] = {0, 0, 200}, linked[3] = {100, 0, 100}; // each picture's first pixel

    // F1 with nothing up: the introduction, a pipe.
    EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
    synth::settle();
    Fl_Window *win = helpwindow();
    ASSERT_NE(win, nullptr);
    Fl_Help_View *view = viewin(win);
    ASSERT_NE(view, nullptr);
    std::string shown = view->value() ? view->value() : "";
    EXPECT_NE(shown.find("This help page cannot be shown"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Introduction.htm&quot; is not a regular file: it is a pipe"), std::string::npos)
        << shown;

    // F1 in the main window: its page with its picture; the pipe is named below it.
    helpviewer()->hide();
    u->winMain->show();
    synth::settle();
    EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
    synth::settle();
    win = helpwindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(shownfile(), "Main View.htm");
    shown = view->value() ? view->value() : "";
    EXPECT_NE(shown.find("<b>Not shown:</b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("pipe.png&quot; is not a regular file: it is a pipe"), std::string::npos) << shown;
    EXPECT_TRUE(showscolour(win, own));
    shot(win, "help-pictures");

    // The search field: a word the page lacks is told beside it, one it has is found.
    Fl_Input *field = inputin(win);
    ASSERT_NE(field, nullptr);
    const auto search = searchfor;
    search("zebra");
    EXPECT_EQ(labelsin(win), "\"zebra\" is not on this page");
    shot(win, "help-search");
    search("NEXT");
    EXPECT_EQ(labelsin(win), "");
    EXPECT_EQ(shownfile(), "Main View.htm");

    // The link, clicked: the page in the other folder, with its picture.
    int linkx = -1, linky = -1; // a pixel of the link's blue text, in the page's first lines
    {
        synth::Snapshot shown = synth::snapshot(win);
        for (int y = view->y(); y < view->y() + 60 && linky < 0; ++y)
            for (int x = view->x(); x < view->x() + 200 && linky < 0; ++x) {
                const unsigned char *p = shown.at(x, y);
                if (p[0] < 100 && p[1] < 100 && p[2] > 180) linkx = x, linky = y;
            }
    }
    ASSERT_GE(linky, 0);
    // Pressed and released at one place, which the toolkit counts as a click, as it does the server's.
    synth::send(win, FL_PUSH, linkx, linky);
    synth::setmouse(win, FL_RELEASE, linkx, linky);
    Fl::e_is_click = 1;
    Fl::handle(FL_RELEASE, win);
    synth::settle();
    EXPECT_EQ(shownfile(), "Second.htm");
    EXPECT_TRUE(showscolour(win, linked));
    EXPECT_FALSE(showscolour(win, own));
    // Only the pictures of the page shown are told.
    shown = view->value() ? view->value() : "";
    EXPECT_EQ(shown.find("Not shown"), std::string::npos) << shown;
    shot(win, "help-linked");

    // Back: the first page again, its picture drawn and the refused one told again.
    Fl_Button *back = buttonin(win);
    ASSERT_NE(back, nullptr);
    synth::click(win, back->x() + back->w() / 2, back->y() + back->h() / 2);
    synth::settle();
    EXPECT_EQ(shownfile(), "Main View.htm");
    EXPECT_TRUE(showscolour(win, own));
    shown = view->value() ? view->value() : "";
    EXPECT_NE(shown.find("pipe.png&quot; is not a regular file"), std::string::npos) << shown;

    sethelpfolder("");
    helpviewer()->hide();
    hideall();
}

// A page holding a picture the viewer cannot show, of any name or kind, shows with the picture
// named below it, whether the page is opened by a link, by F1 or by Back.
TEST(ContextHelp, PicturesTheViewerCannotShowAreNamedOnEveryRoad)
{
    CMainUI *u = ui();
    hideall();
    TempDir dir;
    std::string why;
    put(dir / "Introduction.htm", helppagetext("Intro", "Main View.htm"));
    put(dir / "Other.htm", helppagetext("Other", nullptr));
    put(dir / "pic.xpm", "/* XPM */\nstatic const char *p[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n");
    put(dir / "pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"></svg>\n");
    put(dir / "noext", "some words, no picture\n");
    put(dir / "page.htm", helppagetext("Page", nullptr));
    ASSERT_TRUE(specialnodesdetail::fifo(dir / "fifo", why)) << why;
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    sethelpfolder(dir.path());
    struct Road {
        const char *name;
        std::function<void()> open;
    };
    const Road roads[] = {
        {"a link",
         [u] {
             u->winMain->hide();
             helpviewer()->hide();
             synth::settle();
             EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
             synth::settle();
             EXPECT_EQ(shownheading(), "Intro");
             clickfirstlink();
         }},
        {"F1",
         [u] {
             helpviewer()->hide();
             u->winMain->show();
             synth::settle();
             EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
             synth::settle();
         }},
        {"Back",
         [] {
             clickfirstlink();
             EXPECT_EQ(shownheading(), "Other");
             clickbutton("@<-");
         }},
    };
    for (const char *picture : {"pic.xpm", "pic.svg", "noext", "page.htm", "fifo", "zero"}) {
        put(dir / "Main View.htm", helppagetext("Main", "Other.htm",
                                                "<p>Before</p><p><img src=\"" + std::string(picture) +
                                                    "\" width=\"40\" height=\"30\"></p>"));
        for (const Road &road : roads) {
            SCOPED_TRACE(std::string(picture) + " by " + road.name);
            road.open();
            synth::settle();
            EXPECT_EQ(shownfile(), "Main View.htm");
            EXPECT_EQ(shownheading(), "Main");
            const std::string text = shownvalue();
            const size_t note = text.find("<b>Not shown:</b>");
            ASSERT_NE(note, std::string::npos) << text;
            EXPECT_NE(text.find("/" + std::string(picture) + "&quot;", note), std::string::npos) << text;
            EXPECT_TRUE(helpwindow() && helpwindow()->visible());
            if (std::string(picture) == "fifo" && std::string(road.name) == "Back")
                shot(helpwindow(), "help-picture-refused");
        }
    }
    sethelpfolder("");
    helpviewer()->hide();
    hideall();
}

// Back and Forward walk the pages the user opened, a refused one too, the buttons following; the
// note of a search goes with its page.
TEST(ContextHelp, BackAndForwardWalkThePagesOpened)
{
    CMainUI *u = ui();
    hideall();
    TempDir dir;
    put(dir / "Introduction.htm", helppagetext("Intro", "A.htm"));
    put(dir / "A.htm", helppagetext("Page A", "B.htm"));
    // B's picture is refused: its note below the page is no step.
    put(dir / "B.htm", helppagetext("Page B", "Gone.htm", "<p><img src=\"pic.svg\"></p>"));
    put(dir / "pic.svg", "<svg></svg>\n");
    sethelpfolder(dir.path());
    const std::string refused = "This help page cannot be shown";
    struct Step {
        const char *action;
        std::string heading;
        bool back, forward;
    };
    const Step steps[] = {
        {"F1", "Intro", false, false},  {"link", "Page A", true, false}, {"link", "Page B", true, false},
        {"link", refused, true, false}, {"@<-", "Page B", true, true},   {"@<-", "Page A", true, true},
        {"@<-", "Intro", false, true},  {"@->", "Page A", true, true},   {"@->", "Page B", true, true},
        {"@->", refused, true, false},
    };
    const std::string note = "\"zebra\" is not on this page";
    // Back from the introduction leads to the pages shown before this test, if any.
    bool earlier = false;
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.action) + " to " + step.heading);
        const std::string action = step.action;
        if (action == "F1") {
            EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
            synth::settle();
        } else {
            // A search that finds nothing is told beside the field, until another page shows.
            searchfor("zebra");
            EXPECT_EQ(labelsin(helpwindow()), note);
            if (action == "link")
                clickfirstlink();
            else
                clickbutton(step.action);
        }
        EXPECT_EQ(shownheading(), step.heading);
        if (step.heading == "Page B")
            EXPECT_NE(shownvalue().find("<b>Not shown:</b>"), std::string::npos) << shownvalue();
        Fl_Window *win = helpwindow();
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(labelsin(win), "");
        if (action == "F1") earlier = buttonlabelled(win, "@<-")->active() != 0;
        EXPECT_EQ(buttonlabelled(win, "@<-")->active() != 0, step.heading == "Intro" ? earlier : step.back);
        EXPECT_EQ(buttonlabelled(win, "@->")->active() != 0, step.forward);
    }
    sethelpfolder("");
    helpviewer()->hide();
    hideall();
}

// Walks of links, F1, Back and Forward: each lands on the page and the place it names, with the
// buttons following. A link taken after Back drops the steps ahead; F1 on the page shown is no new
// step; a page whose picture is refused, at its top or at a place of it, is shown where it was left.
TEST(ContextHelp, WalksOfLinksF1BackAndForward)
{
    CMainUI *u = ui();
    hideall();
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += "<p>line " + std::to_string(i) + "</p>";
    put(dir / "Introduction.htm", helppagetext("Intro", "A.htm"));
    put(dir / "A.htm", helppagetext("Page A", "B.htm#far"));
    put(dir / "B.htm",
        helppagetext("Page B", "C.htm",
                     "<p><img src=\"pic.svg\"></p>" + lines +
                         "<a name=\"far\"></a><p><a href=\"C.htm\">FAR FAR FAR FAR FAR</a></p>" + lines));
    put(dir / "C.htm", helppagetext("Page C", "A.htm"));
    put(dir / "pic.svg", "<svg></svg>\n");
    sethelpfolder(dir.path());
    enum Where { top, place };
    struct Step {
        const char *action;
        const char *heading;
        Where where;
        bool back, forward;
    };
    const Step walk[] = {
        {"F1", "Intro", top, false, false},   {"F1", "Intro", top, false, false},
        {"link", "Page A", top, true, false}, {"link", "Page B", place, true, false},
        {"link", "Page C", top, true, false}, {"@<-", "Page B", place, true, true},
        {"@<-", "Page A", top, true, true},   {"@->", "Page B", place, true, true},
        {"@<-", "Page A", top, true, true},   {"@<-", "Intro", top, false, true},
        {"link", "Page A", top, true, false}, {"@<-", "Intro", top, false, true},
        {"@->", "Page A", top, true, false},  {"F1", "Intro", top, true, false},
        {"F1", "Intro", top, true, false},    {"@<-", "Page A", top, true, true},
        {"@->", "Intro", top, true, false},
    };
    bool earlier = false; // Back from the first page leads to pages shown before this test, if any
    int placeline = -1;   // the line B's place is shown at
    for (size_t i = 0; i < sizeof walk / sizeof walk[0]; ++i) {
        const Step &step = walk[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.action + " to " + step.heading);
        const std::string action = step.action;
        if (action == "F1") {
            EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
            synth::settle();
        } else if (action == "link") {
            clickfirstlink();
        } else {
            clickbutton(step.action);
        }
        Fl_Window *win = helpwindow();
        ASSERT_NE(win, nullptr);
        Fl_Help_View *view = viewin(win);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(shownheading(), step.heading);
        if (std::string(step.heading) == "Page B")
            EXPECT_NE(shownvalue().find("<b>Not shown:</b>"), std::string::npos);
        if (step.where == top) {
            EXPECT_EQ(view->topline(), 0);
        } else {
            EXPECT_GT(view->topline(), 0);
            if (placeline < 0) placeline = view->topline();
            EXPECT_EQ(view->topline(), placeline);
        }
        if (i == 5) shot(win, "help-back-to-a-place");
        if (i == 0) earlier = buttonlabelled(win, "@<-")->active() != 0;
        const bool first = std::string(step.heading) == "Intro" && !step.back;
        EXPECT_EQ(buttonlabelled(win, "@<-")->active() != 0, first ? earlier : step.back);
        EXPECT_EQ(buttonlabelled(win, "@->")->active() != 0, step.forward);
    }
    sethelpfolder("");
    helpviewer()->hide();
    hideall();
}

// A link to a place further down the page shown is a step of its own: Back returns to the top.
TEST(ContextHelp, BackReturnsFromAPlaceInThePage)
{
    CMainUI *u = ui();
    hideall();
    TempDir dir;
    std::string far;
    for (int i = 0; i < 80; ++i)
        far += "<p>line " + std::to_string(i) + "</p>";
    put(dir / "Introduction.htm", helppagetext("Intro", "#far", far + "<a name=\"far\"></a><p>far</p>"));
    sethelpfolder(dir.path());
    EXPECT_EQ(shortcut(u->winMain, FL_F + 1, "", 0), 1);
    synth::settle();
    Fl_Help_View *view = viewin(helpwindow());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->topline(), 0);
    clickfirstlink();
    EXPECT_GT(view->topline(), 0);
    EXPECT_TRUE(buttonlabelled(helpwindow(), "@<-")->active());
    clickbutton("@<-");
    EXPECT_EQ(shownheading(), "Intro");
    EXPECT_EQ(view->topline(), 0);
    EXPECT_TRUE(buttonlabelled(helpwindow(), "@->")->active());
    clickbutton("@->");
    EXPECT_GT(view->topline(), 0);
    EXPECT_FALSE(buttonlabelled(helpwindow(), "@->")->active());
    sethelpfolder("");
    helpviewer()->hide();
    hideall();
}

TEST(GlobalKeys, EscapeIsSwallowed)
{
    CMainUI *u = ui();
    hideall();
    u->winMain->show();
    synth::settle();
    // Escape in the main window does not start the quit request.
    static int closes;
    closes = 0;
    u->onclose = [] { ++closes; };
    EXPECT_EQ(shortcut(u->winMain, FL_Escape, "\033", 0), 1);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(u->winMain->visible());
    u->onclose = nullptr;
    hideall();
}

namespace
{
int quitasks = 0;

// The keys held by the server as a user holds them (the window manager takes Alt+F4 as the close of
// the window in front); released again when the object goes.
struct HeldKeys {
    std::string keys;
    explicit HeldKeys(const std::string &k) : keys(k)
    {
        EXPECT_EQ(std::system(("xdotool keydown " + keys).c_str()), 0);
    }
    ~HeldKeys() { release(); }
    void release()
    {
        if (!keys.empty()) EXPECT_EQ(std::system(("xdotool keyup " + keys).c_str()), 0);
        keys.clear();
    }
};

// The event loop run for a while with the keys still held: whatever the program does on a key
// held down (it looks every 50 ms) has happened by then.
void runwhileheld()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < until)
        Fl::wait(0.05);
}

// The keys held by the test, Alt and F4.
std::unique_ptr<HeldKeys> heldalt, heldf4;

// The quit question, once up: the keys held a while, then released, and the question cancelled.
void answerquestion(void *)
{
    if (!mainui->winExit->shown()) {
        Fl::repeat_timeout(0.05, answerquestion);
        return;
    }
    runwhileheld();
    if (heldf4) heldf4->release();
    synth::click(mainui->winExit, mainui->btnExitCancel->x() + mainui->btnExitCancel->w() / 2,
                 mainui->btnExitCancel->y() + mainui->btnExitCancel->h() / 2);
}

// Something pulled down over a window holds the pointer and the keys: a menu (of a choice or of the
// main window's bar) or the colour palette.
bool pulleddown()
{
    return menusessionrunning() || dynamic_cast<Fl_Popup_Window *>(Fl::grab()) != nullptr;
}

// Nothing pulled down is left: no menu window, no palette, no grab.
bool nothingpulled()
{
    if (pulleddown() || Fl::grab() || qz::menuwindow::livecount() > 0) return false;
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (dynamic_cast<Fl_Popup_Window *>(w)) return false;
    return true;
}

// How the keys are pressed: Alt, then F4, both held until the test lets go, or a quick press and
// release (10 ms), as a fast typist's.
enum class Press { held, quick };

// The keys pressed as the row says; a held press is let go of by the test.
void pressaltf4(Press press)
{
    if (press == Press::quick) {
        EXPECT_EQ(std::system("xdotool keydown alt keydown F4 sleep 0.01 keyup F4 keyup alt"), 0);
        return;
    }
    heldalt = std::make_unique<HeldKeys>("alt");
    heldf4 = std::make_unique<HeldKeys>("F4");
}

// Whatever is still pulled down long after the keys is closed with Escape, so that the test goes on:
// its loop would otherwise hold the test's for ever.
void unstick(void *)
{
    if (!pulleddown()) return;
    ADD_FAILURE() << "Alt+F4 left what was pulled down open";
    EXPECT_EQ(std::system("xdotool keyup alt F4 key Escape"), 0);
    Fl::repeat_timeout(1.0, unstick);
}

// Once something is pulled down, Alt+F4 is pressed in it, as the row says.
Press pulledpress = Press::held;
bool pressedinpulldown = false;
void presswhenpulled(void *)
{
    if (!pulleddown()) {
        Fl::repeat_timeout(0.05, presswhenpulled);
        return;
    }
    pressaltf4(pulledpress);
    pressedinpulldown = true;
    Fl::add_timeout(20.0, unstick);
}

// A real click (through the server) at the middle of widget w.
void clickat(Fl_Widget *w)
{
    Fl_Window *top = w->top_window();
    int x = w->x() + w->w() / 2, y = w->y() + w->h() / 2;
    for (Fl_Window *win = w->window(); win && win != top; win = win->window())
        x += win->x(), y += win->y();
    // Where the server has the window (the toolkit learns of a move only later).
    Window child;
    int rootx = 0, rooty = 0;
    XTranslateCoordinates(fl_display, fl_xid(top), WindowManager::root(), x, y, &rootx, &rooty, &child);
    const std::string command =
        "xdotool mousemove " + std::to_string(rootx) + " " + std::to_string(rooty) + " click 1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The pointer moved over the main window, away from the window w over it: the toolkit offers a
// shortcut to the widgets under the pointer first.
void pointovermain(Fl_Window *w)
{
    Fl_Window *main = mainui->winMain;
    Window child;
    int mx = 0, my = 0, wx = 0, wy = 0;
    XTranslateCoordinates(fl_display, fl_xid(main), WindowManager::root(), 0, 0, &mx, &my, &child);
    XTranslateCoordinates(fl_display, fl_xid(w), WindowManager::root(), 0, 0, &wx, &wy, &child);
    for (int corner = 0; corner < 4; ++corner) {
        const int x = mx + (corner & 1 ? main->w() - 20 : 20), y = my + (corner & 2 ? main->h() - 20 : 60);
        if (x >= wx && x < wx + w->w() && y >= wy && y < wy + w->h()) continue;
        const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(WindowManager::until([main] {
            return Fl::belowmouse() && Fl::belowmouse()->top_window() == main;
        })) << "the pointer is not over the main window";
        return;
    }
    ADD_FAILURE() << "the window covers the main window";
}

// Shows the tab page of tabs that holds w.
void showpageof(Fl_Widget *w)
{
    for (Fl_Widget *p = w; p && p->parent(); p = p->parent())
        if (Fl_Vista_Tabs *tabs = dynamic_cast<Fl_Vista_Tabs *>(p->parent())) tabs->value(p);
}
} // namespace

// Alt+F4 closes the window it is pressed in, whether a window manager takes the keys or they
// reach the program, however short the press: a dialog or the help window goes and no quit
// question comes; in the main window it is Exit, asked once. A choice list, a menu or the colour
// palette pulled down over the window closes first, and the window then acts as by its close box.
TEST(GlobalKeys, AltF4ClosesTheWindowItIsPressedIn)
{
    CMainUI *u = ui();
    hideall();
    ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0) << "xdotool missing (scripts/setup.sh)";
    // The main window with its editors and bands, themed as the program shows it: the palette is
    // the format band's, the menus are the program's own.
    static const bool bands = [u] {
        u->layout(0);
        EXPECT_EQ(setupedit(), 1);
        EXPECT_EQ(createrebarbands(), 1);
        setuphandlers();
        applytheme("Vista");
        CMainUI::miQuit->shortcut(FL_ALT + FL_F + 4);
        return true;
    }();
    (void)bands;
    // A key held repeats, and the window manager closes the next window in front at each repeat:
    // the keys are held as one press each.
    struct NoRepeat {
        NoRepeat() { XAutoRepeatOff(fl_display), XFlush(fl_display); }
        ~NoRepeat() { XAutoRepeatOn(fl_display), XFlush(fl_display); }
    } norepeat;
    quitasks = 0;
    u->onclose = [] {
        ++quitasks;
        mainui->asksaveonexit();
    };
    auto main = [u] { return static_cast<Fl_Window *>(u->winMain); };
    auto settings = [] { return static_cast<Fl_Window *>(settingsdialog().win); };
    auto exporter = [] { return static_cast<Fl_Window *>(exportdialog().window); };
    auto internet = [] { return buildinternetdialog().window; };
    struct Row {
        const char *name;
        std::function<Fl_Window *()> open;
        int asks;
        // Pulls something down in the window, as the user does (null: nothing).
        std::function<void()> pull;
        Press press;
        // The pointer rests over the main window meanwhile.
        bool overmain = false;
    };
    const Row rows[] = {
        {"help",
         [] {
             showhelp(-1);
             return helpwindow();
         },
         0, nullptr, Press::held},
        {"About", [] { return static_cast<Fl_Window *>(appdialogs().winAbout); }, 0, nullptr, Press::held},
        {"Import", [] { return static_cast<Fl_Window *>(importdialog().window); }, 0, nullptr, Press::held},
        {"Settings", settings, 0, nullptr, Press::held},
        {"main", main, 1, nullptr, Press::held},
        {"Welcome, a quick press", [] { return static_cast<Fl_Window *>(appdialogs().winWelcome); }, 0,
         nullptr, Press::quick},
        {"Edit database, a quick press", [u] { return static_cast<Fl_Window *>(u->winEditDb); }, 0, nullptr,
         Press::quick},
        {"main, a quick press", main, 1, nullptr, Press::quick},
        {"About, the pointer over the main window",
         [] { return static_cast<Fl_Window *>(appdialogs().winAbout); }, 0, nullptr, Press::held, true},
        {"Settings with \"Card view background\" pulled down", settings, 0,
         [] {
             showpageof(settingsdialog().chBackground);
             clickat(settingsdialog().chBackground);
         },
         Press::held},
        {"Export with \"export as\" pulled down", exporter, 0, [] { clickat(exportdialog().format); },
         Press::held},
        {"Export with \"export as\" pulled down, a quick press", exporter, 0,
         [] { clickat(exportdialog().format); }, Press::quick},
        {"Internet with \"input language\" pulled down", internet, 0,
         [] {
             clickat(internetdialog()->tbtranslate);
             clickat(internetdialog()->inlanguage);
         },
         Press::held},
        {"main with the colour palette open", main, 1, [] { clickat(tbColor); }, Press::held},
        {"main with the palette open, a quick press", main, 1, [] { clickat(tbColor); }, Press::quick},
        {"main with Items pulled down", main, 1, [] { EXPECT_EQ(std::system("xdotool key alt+i"), 0); },
         Press::held},
        {"main with File pulled down", main, 1, [] { EXPECT_EQ(std::system("xdotool key alt+f"), 0); },
         Press::held},
    };
    std::unique_ptr<WindowManager> wm;
    for (bool managed : {false, true})
        for (const Row &row : rows) {
            // The window manager takes the keys as they go down, however short the press.
            if (managed && row.press == Press::quick) continue;
            SCOPED_TRACE(std::string(row.name) + (managed ? " under a window manager" : " without one"));
            if (managed && !wm) {
                wm = std::make_unique<WindowManager>();
                ASSERT_TRUE(wm->up());
            }
            quitasks = 0;
            u->winMain->show();
            Fl_Window *w = row.open();
            ASSERT_NE(w, nullptr);
            w->show();
            if (managed) {
                ASSERT_TRUE(WindowManager::until(
                    [w] { return w->shown() && WindowManager::property(fl_xid(w), "WM_STATE"); }));
                WindowManager::activate(w);
                ASSERT_TRUE(WindowManager::until([w] { return WindowManager::active() == fl_xid(w); }));
            } else {
                // No window manager gives the focus: the keys go where the server's focus is.
                ASSERT_TRUE(WindowManager::until([w] {
                    XWindowAttributes a{};
                    return w->shown() && XGetWindowAttributes(fl_display, fl_xid(w), &a) &&
                           a.map_state == IsViewable;
                }));
                XSetInputFocus(fl_display, fl_xid(w), RevertToPointerRoot, CurrentTime);
                ASSERT_TRUE(WindowManager::until([w] {
                    Window focus;
                    int revert;
                    XGetInputFocus(fl_display, &focus, &revert);
                    return focus == fl_xid(w);
                }));
            }
            if (row.overmain) pointovermain(w);
            // A quit question, should one come, is answered Cancel once the keys were held a while.
            Fl::add_timeout(0.05, answerquestion);
            if (row.pull) {
                // Pulled down by the user; the keys are pressed once it is down.
                pressedinpulldown = false;
                pulledpress = row.press;
                Fl::add_timeout(0.05, presswhenpulled);
                row.pull();
                EXPECT_TRUE(WindowManager::until([] { return pressedinpulldown; }))
                    << "nothing was pulled down";
                Fl::remove_timeout(presswhenpulled);
            } else if (row.press == Press::held) {
                heldalt = std::make_unique<HeldKeys>("alt");
                ASSERT_TRUE(WindowManager::until([] { return Fl::event_key(FL_Alt_L) != 0; }));
                heldf4 = std::make_unique<HeldKeys>("F4");
            } else {
                pressaltf4(row.press);
            }
            if (w == u->winMain) {
                EXPECT_TRUE(WindowManager::until([] { return quitasks > 0 && !mainui->winExit->shown(); }))
                    << "no quit question";
                EXPECT_TRUE(w->shown());
            } else {
                EXPECT_TRUE(WindowManager::until([w] { return !w->shown(); })) << "the window stayed";
            }
            EXPECT_TRUE(WindowManager::until(nothingpulled)) << "what was pulled down stayed";
            Fl::remove_timeout(unstick);
            // The keys still held a while (the quit question holds them while it is up), then let
            // go of: nothing more happens.
            if (heldf4 && w != u->winMain) runwhileheld();
            EXPECT_TRUE(WindowManager::until([] { return !mainui->winExit->shown(); }));
            Fl::remove_timeout(answerquestion);
            heldf4.reset();
            heldalt.reset();
            runwhileheld();
            EXPECT_EQ(quitasks, row.asks);
            EXPECT_FALSE(u->winExit->shown());
            if (w != u->winMain) EXPECT_FALSE(w->shown());
            helpviewer()->hide();
            hideall();
        }
    u->onclose = nullptr;
}
