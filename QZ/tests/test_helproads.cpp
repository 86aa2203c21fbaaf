// F1 in the running program, on the roads a user takes to it: the page the help viewer shows after
// a real F1 key, with the card tooltip up, after a file chooser was cancelled, with the statistics
// shown, in the learning dialog and during a session.
#include "HelpLinks.h"
#include "StartProgram.h"
#include "qzhelp.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "common/FileUtils.h"
#include "files/gui/ImportDialog.h"
#include "sessionview/logic/SessionState.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/tests/Shot.h"
#include "widgets/Fl_Button_Theme.h"

#include "MenuDriver.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Arrow.h"
#include "widgets/Fl_Tool_Button.h"
#include <FL/Fl_Button.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Help_View.H>
#include <FL/fl_ask.H>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
const std::string kFixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";

Fl_Button *findbutton(Fl_Group *g, const char *label)
{
    for (int i = 0; g && i < g->children(); ++i) {
        Fl_Widget *w = g->child(i);
        if (Fl_Button *b = dynamic_cast<Fl_Button *>(w))
            if (b->label() && std::string(b->label()) == label) return b;
        if (Fl_Button *b = findbutton(w->as_group(), label)) return b;
    }
    return nullptr;
}

// A click in the middle of a widget, sent to its window.
void clickon(Fl_Widget *w)
{
    ASSERT_NE(w, nullptr);
    Fl_Window *win = w->top_window();
    ASSERT_NE(win, nullptr);
    int x = w->x() + w->w() / 2, y = w->y() + w->h() / 2;
    for (Fl_Window *sub = w->window(); sub && sub != win; sub = sub->window())
        x += sub->x(), y += sub->y();
    synth::click(win, x, y);
    synth::settle();
}

// Waits for a state, for at most half a minute (a loaded machine takes its time).
bool waitfor(const std::function<bool()> &state)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !state() && std::chrono::steady_clock::now() < end;)
        Fl::wait(0.01);
    return state();
}

// The heading of a page.
std::string heading(const std::string &text)
{
    size_t a = text.find("<h2>"), b = text.find("</h2>");
    return a == std::string::npos || b == std::string::npos ? "" : text.substr(a + 4, b - a - 4);
}
std::string pageheading(const std::string &page)
{
    std::string text;
    readtextfile(helpfolder() + page, text);
    return heading(text);
}

// The heading of the page the viewer shows after F1 pressed in win. The key reaches the program as
// the server's key does under the window manager: the toolkit's list of windows stays as the last
// events left it (with the card tooltip first after its expose, say).
std::string f1page(Fl_Window *win)
{
    Fl_Help_Dialog *v = helpviewer();
    synth::setkey(FL_F + 1);
    Fl::handle(FL_KEYBOARD, win);
    if (!waitfor([v] { return v->visible() != 0; })) return "no help shown";
    synth::settle();
    return heading(v->value() ? v->value() : "");
}

// The heading of the page the viewer shows once it is up.
std::string shownpage()
{
    Fl_Help_Dialog *v = helpviewer();
    if (!waitfor([v] { return v->visible() != 0; })) return "no help shown";
    synth::settle();
    return heading(v->value() ? v->value() : "");
}

// A menu pulled down, and F1 pressed while it is open; then Escape closes it. The key goes where
// the server sends it while a menu runs: to the menu, which holds the grab.
void f1inmenu(const std::function<void()> &pulldown)
{
    MenuDriver driver;
    driver.schedule({MenuDriver::levelsshown(1), MenuDriver::press(FL_F + 1),
                     MenuDriver::waitfor([] { return helpviewer()->visible() != 0; }),
                     MenuDriver::press(FL_Escape)});
    pulldown();
    synth::settle();
}

// A file chooser opened from the import dialog's "..." button and cancelled with its Cancel button.
void cancelachooser()
{
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    CImportDialog &d = importdialog();
    d.window->show();
    synth::settle();
    static int cancelled;
    cancelled = 0;
    struct Chooser {
        // Cancel, once the chooser is up.
        static void cancel(void *)
        {
            Fl_Window *w = Fl::first_window();
            Fl_Button *b = w && w != importdialog().window ? findbutton(w, fl_cancel) : nullptr;
            if (!b) {
                Fl::repeat_timeout(0.05, cancel);
                return;
            }
            clickon(b);
            cancelled = 1;
        }
    };
    Fl::add_timeout(0.1, Chooser::cancel);
    clickon(d.browse);
    Fl::remove_timeout(Chooser::cancel);
    EXPECT_TRUE(waitfor([] { return cancelled == 1; })) << "no chooser came up";
    clickon(d.cancelbutton);
}

class HelpRoads : public ::testing::Test
{
  protected:
    static TempDir *home;
    static void SetUpTestSuite()
    {
        home = new TempDir;
        const std::string library = *home / "library.qv";
        fs::copy_file(kFixture, library);
        ASSERT_TRUE(startprogram(library, *home / "base/"));
        // The welcome of a first start goes, as the user closes it.
        for (int i = 0; i < 10 && Fl::modal(); i++) {
            clickon(findbutton(Fl::modal(), "Close"));
            synth::settle();
        }
        ASSERT_EQ(Fl::modal(), nullptr);
        synth::ignoreserverfocus();
    }
    static void TearDownTestSuite()
    {
        // The last road leaves a learning session running: it ends here, so the next start finds none.
        if (sessionkind) stopsession(0);
        delete home;
        home = nullptr;
    }
};
TempDir *HelpRoads::home = nullptr;

Fl_Tree_Item *firstdb(Fl_Tree_Item *node)
{
    if (node->isitem()) return node;
    for (int i = 0; i < node->children(); ++i)
        if (Fl_Tree_Item *d = firstdb(node->child(i))) return d;
    return nullptr;
}

// The card list's first row, clicked in its question column.
void clickcard()
{
    Fl_List_Single *list = cardlistwidget();
    Fl_Widget *bar = list->cell(1, list->rowat(0))->widget();
    ASSERT_NE(bar, nullptr);
    synth::click(mainui->winMain, bar->x() + bar->w() + 30, bar->y() + bar->h() / 2);
    synth::settle();
}

// The pointer onto the first card's progress bar: the card tooltip comes up. (The list draws its
// cells' bars itself and passes them no crossing of its own, so the bar is told.) The server's
// pointer goes there too: an event of the server (the tip's window mapped under its pointer, say)
// tells where it is, and the tip goes when that is off the list.
void pointattooltip()
{
    Fl_List_Single *list = cardlistwidget();
    Fl_Widget *bar = list->cell(1, list->rowat(0))->widget();
    ASSERT_NE(bar, nullptr);
    synth::warppointer(mainui->winMain, bar->x() + 5, bar->y() + bar->h() / 2);
    synth::at(mainui->winMain, bar->x() + 5, bar->y() + bar->h() / 2);
    bar->handle(FL_ENTER);
    EXPECT_TRUE(waitfor([] { return tipinfo()->visible() != 0; })) << "no card tooltip";
    // Under a window manager its expose comes after the main window's events, and the toolkit puts
    // the window of the last event first in its list, as here.
    Fl::first_window(tipinfo());
}
} // namespace

TEST_F(HelpRoads, F1OpensThePageOfTheWindowOnEveryRoad)
{
    Fl_Tree_Item *db = firstdb(thelibrary().root());
    struct Row {
        const char *name;
        std::function<void()> road;
        std::function<Fl_Window *()> keywindow;
        const char *page;
        bool f1onroad = false; // the road presses F1 itself
    };
    auto main = [] { return mainui->winMain; };
    const Row rows[] = {
        {"a card clicked", [] { clickcard(); }, main, "Main View.htm"},
        {"F1 with the Edit menu pulled down", [] { f1inmenu([] { MenuDriver::key('e', FL_ALT, "e"); }); },
         main, "Main View.htm", true},
        {"F1 with the format band's arrow menu pulled down",
         [] {
             // A window too narrow for the band: its last tools go into the arrow's menu.
             const int wide = mainui->winMain->w();
             mainui->winMain->size(640, mainui->winMain->h());
             synth::settle();
             Fl_Tool_Arrow *arrow = static_cast<Fl_Rebar_Band *>(tbSwitchQA->parent())->arrow();
             EXPECT_TRUE(arrow->visible_r());
             if (arrow->visible_r()) f1inmenu([arrow] { clickon(arrow); });
             mainui->winMain->size(wide, mainui->winMain->h());
             synth::settle();
         },
         main, "Main View.htm", true},
        {"the card tooltip up", [] { pointattooltip(); }, main, "Main View.htm"},
        {"a file chooser cancelled, then a card clicked",
         [] {
             cancelachooser();
             clickcard();
         },
         main, "Main View.htm"},
        {"a file chooser cancelled with the tooltip up",
         [] {
             pointattooltip();
             cancelachooser();
             pointattooltip();
         },
         main, "Main View.htm"},
        {"the statistics shown", [] { clickon(tbStatistics); }, main, "Statistics.htm"},
        {"the statistics hidden again", [] { clickon(tbStatistics); }, main, "Main View.htm"},
        {"the statistics shown by View > Statistics with the tooltip up",
         [] {
             pointattooltip();
             MenuDriver driver;
             driver.schedule({MenuDriver::levelsshown(1), [] { MenuDriver::key('s', 0, "s"); }});
             MenuDriver::key('v', FL_ALT, "v");
             synth::settle();
             EXPECT_TRUE(tbStatistics->value()) << "the statistics are not shown";
             // The tip of a list no longer shown goes with it.
             EXPECT_TRUE(waitfor([] { return !tipinfo()->visible(); })) << "the card tooltip stayed";
         },
         main, "Statistics.htm"},
        {"the statistics hidden by their button", [] { clickon(tbStatistics); }, main, "Main View.htm"},
        {"the statistics shown again", [] { clickon(tbStatistics); }, main, "Statistics.htm"},
        {"the learning dialog", [] { clickon(tbLearn); }, [] { return mainui->winLearning; }, "Learning.htm"},
        {"a learning session, the statistics on",
         [] {
             clickon(findbutton(mainui->winLearning, "OK"));
             EXPECT_TRUE(waitfor([] { return sessionkind != 0; })) << "no session";
         },
         main, "Session View.htm"},
    };
    synth::show(mainui->winMain);
    ASSERT_NE(db, nullptr);
    mainui->treeLib->tree.selectitem(db, 1);
    updatetree(1);
    synth::settle();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        helpviewer()->hide();
        synth::settle();
        r.road();
        EXPECT_EQ(r.f1onroad ? shownpage() : f1page(r.keywindow()), pageheading(r.page)) << r.page;
    }
    helpviewer()->hide();
}

// The program's own help pages as a translator edits them: the main window's page holds a picture
// of a kind the viewer cannot show. F1 in the main window shows the page, the picture named below.
TEST_F(HelpRoads, F1ShowsAPageHoldingAPictureTheViewerCannotShow)
{
    TempDir folder;
    for (const auto &page : fs::directory_iterator(helpfolder()))
        fs::copy_file(page.path(), folder / page.path().filename().string());
    std::string text;
    ASSERT_EQ(readtextfile(folder / "Main View.htm", text), 1);
    const size_t body = text.find("</h2>");
    ASSERT_NE(body, std::string::npos);
    text.insert(body + 5, "<p><img src=\"pic.xpm\"></p>");
    put(folder / "Main View.htm", text);
    put(folder / "pic.xpm", "/* XPM */\nstatic const char *p[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n");
    sethelpfolder(folder.path());
    helpviewer()->hide();
    synth::show(mainui->winMain);
    synth::settle();
    EXPECT_EQ(f1page(mainui->winMain), pageheading("Main View.htm"));
    const std::string shown = helpviewer()->value() ? helpviewer()->value() : "";
    EXPECT_NE(shown.find("<b>Not shown:</b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("pic.xpm&quot;"), std::string::npos) << shown;
    helpviewer()->hide();
    sethelpfolder("");
}

// The program's folder anywhere: a '#', a '%', blanks or letters beyond ASCII in the name of a
// folder above the help. F1 in the main window shows its page, and a link of it leads to its page,
// at the place it names if it names one.
TEST_F(HelpRoads, F1AndLinksOpenThePagesFromAnyFolder)
{
    std::string far = "<html><head><title>Far</title></head><body><h2>Far</h2>";
    for (int i = 0; i < 80; ++i)
        far += "<p>line " + std::to_string(i) + "</p>";
    far += "<a name=\"far\"></a><p>far</p></body></html>";
    const char *folders[] = {"tools#2", "50% off#top", "my tools", "Übung 練習#", "%23"};
    const char *links[] = {"Far.htm", "Far.htm#far"};
    synth::show(mainui->winMain);
    for (const char *name : folders)
        for (const char *link : links) {
            SCOPED_TRACE(std::string(name) + " with a link to " + link);
            TempDir top;
            const std::string help = top / (std::string(name) + "/help/");
            fs::create_directories(help);
            for (const auto &page : fs::directory_iterator(helpfolder()))
                fs::copy_file(page.path(), help + page.path().filename().string());
            std::string text;
            ASSERT_EQ(readtextfile(help + "Main View.htm", text), 1);
            const size_t body = text.find("<body>");
            ASSERT_NE(body, std::string::npos);
            text.insert(body + 6, "<p><a href=\"" + std::string(link) + "\">FAR FAR FAR FAR FAR FAR</a></p>");
            put(help + "Main View.htm", text);
            put(help + "Far.htm", far);
            sethelpfolder(help);
            helpviewer()->hide();
            synth::settle();
            EXPECT_EQ(f1page(mainui->winMain), pageheading("Main View.htm"));
            ASSERT_TRUE(clickfirsthelplink()) << "no link shown";
            Fl_Help_View *view = helpviewin(helpwindow());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(heading(view->value() ? view->value() : ""), "Far");
            if (std::string(name) == "tools#2" && std::strchr(link, '#'))
                shot(helpwindow(), "help-folder-with-hash");
            if (std::strchr(link, '#'))
                EXPECT_GT(view->topline(), 0);
            else
                EXPECT_EQ(view->topline(), 0);
            sethelpfolder("");
        }
    helpviewer()->hide();
}
