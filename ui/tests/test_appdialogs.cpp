// About, Update Information, Welcome and Tip of the day: each opens and closes through its own
// callbacks and writes only the setting it owns.
#include <gtest/gtest.h>

#include "Shot.h"

#include "ui/AppDialogs.h"
#include "ui/MainUI.h"

#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_RT_Objects.h"
#include "richtext/Fl_Rich_Text.h"

#include "common/PackItems.h"
#include "common/Version.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "widgets/Fl_Scrollbar_Theme.h"
#include "widgets/Fl_Vista_Scroll.h"
#include "widgets/VistaTheme.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_PNG_Image.H>

#include "ui/WindowHelpers.h"

#include "testsupport/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
CAppDialogs &dialogs()
{
    if (!mainui) {
        setupvistatheme();
        mainui = new CMainUI;
        mainui->winMain->show();
        synth::settle();
    }
    settingstore.clear();
    settingids.clear();
    registersettings(1280, 1024);
    return appdialogs();
}
} // namespace

TEST(AppDialogs, AboutShowsVersionAndClosesWithOK)
{
    CAppDialogs &d = dialogs();
    cbAbout(nullptr, nullptr);
    ASSERT_TRUE(d.winAbout->shown());
    EXPECT_EQ(std::string(d.outAboutVersion->value()), versiontext());
    ASSERT_NE(d.boxAboutImage->image(), nullptr);
    EXPECT_EQ(d.boxAboutImage->image()->w(), 227);
    synth::settle();
    shot(d.winAbout, "about");
    d.btnAboutOK->do_callback();
    EXPECT_FALSE(d.winAbout->visible());
}

// A click into the version field (to copy it) puts no caret into the text.
TEST(AppDialogs, AboutVersionShowsNoCaret)
{
    CAppDialogs &d = dialogs();
    cbAbout(nullptr, nullptr);
    synth::settle();
    Fl_Output *v = d.outAboutVersion;
    synth::Snapshot before = synth::snapshot(d.winAbout);
    synth::click(d.winAbout, v->x() + v->w() - 4, v->y() + v->h() / 2);
    synth::settle();
    synth::Snapshot after = synth::snapshot(d.winAbout);
    int changed = 0;
    for (int y = v->y(); y < v->y() + v->h(); y++)
        for (int x = v->x(); x < v->x() + v->w(); x++)
            changed += std::memcmp(before.at(x, y), after.at(x, y), 3) != 0;
    EXPECT_EQ(changed, 0) << "pixels of the version field changed by the click";
    shot(d.winAbout, "about-clicked");
    d.winAbout->hide();
}

TEST(AppDialogs, WelcomeClearsFirstTimeOnlyWhenTicked)
{
    struct Case {
        int tick;
        bool tutorialbutton;
        int firsttime, tutorials;
    };
    const Case cases[] = {{0, false, 1, 0}, {1, false, 0, 0}, {0, true, 1, 1}, {1, true, 0, 1}};
    static int tutorials;
    showtutorialhook = [] { ++tutorials; };
    for (const Case &c : cases) {
        CAppDialogs &d = dialogs();
        tutorials = 0;
        showwelcome();
        ASSERT_TRUE(d.winWelcome->shown());
        if (c.tick == 0 && !c.tutorialbutton) shot(d.winWelcome, "welcome");
        d.chkWelcomeHide->value(c.tick);
        (c.tutorialbutton ? d.btnShowTutorial : d.btnWelcomeClose)->do_callback();
        EXPECT_FALSE(d.winWelcome->visible());
        EXPECT_EQ(getsetint(SET_FIRSTTIME), c.firsttime);
        EXPECT_EQ(tutorials, c.tutorials);
    }
    showtutorialhook = nullptr;
}

TEST(AppDialogs, TipComesFromThePackAndCloseStoresTheBox)
{
    CAppDialogs &d = dialogs();
    ASSERT_GT(tiplist.size(), 5u) << "tips come from pack entry 1168";
    for (const std::string &tip : tiplist)
        EXPECT_EQ(tip.compare(0, 5, "{\\rtf"), 0) << tip;
    showtip();
    ASSERT_TRUE(d.winTip->shown());
    d.btnTipNext->do_callback();
    EXPECT_TRUE(d.winTip->visible());
    synth::settle();
    shot(d.winTip, "tip");
    d.chkTipHide->value(1);
    d.btnTipClose->do_callback();
    EXPECT_FALSE(d.winTip->visible());
    EXPECT_EQ(getsetint(SET_TIPOFDAY), 0);
    showtip();
    d.chkTipHide->value(0);
    d.btnTipClose->do_callback();
    EXPECT_EQ(getsetint(SET_TIPOFDAY), 1);
}

// Every tip as the dialog lays it out: every line fits the tip's box, and a blank that does not fit
// on a line starts the next one.
TEST(AppDialogs, WrappedTipLinesFitTheBox)
{
    CAppDialogs &d = dialogs();
    ASSERT_TRUE(openpackfile());
    loadtips();
    ASSERT_GT(tiplist.size(), 5u);
    showtip();
    synth::settle();
    Fl_Rich_Text_Single &e = d.rtTip->editor;
    int wrapped = 0, blankfirst = 0;
    for (const std::string &tip : tiplist) {
        e.readonly(0);
        e.value(tip.c_str(), 1);
        e.readonly(1);
        synth::settle();
        for (auto p = e.engine()->firstparagraph(); p != e.engine()->paragraphsend(); ++p)
            for (int i = 0; i < (*p)->nlines(); i++) {
                EXPECT_LE((*p)->xoffset(i) + (*p)->line(i).width, e.engine()->layoutwidth())
                    << "line " << i << " of " << tip;
                if (i == 0) continue;
                wrapped++;
                Fl_RT_Obj *first = *(*p)->line(i).first;
                blankfirst += isrtchar(first) && rtcharcode(first) == ' ';
            }
    }
    EXPECT_GT(wrapped, 5) << "the tips should wrap in the dialog";
    EXPECT_GT(blankfirst, 0) << "a wrapped line starts with the blank that did not fit";
    shot(d.winTip, "tip-wrapped");
    d.winTip->hide();
}

TEST(AppDialogs, StartupShowsWelcomeOnFirstRunElseTheTip)
{
    CAppDialogs &d = dialogs();
    static int checks;
    checks = 0;
    checkupdatesnowhook = [] { ++checks; };
    putsetint(SET_FIRSTTIME, 1);
    startupdialogs();
    synth::settle();
    EXPECT_TRUE(d.winWelcome->visible());
    EXPECT_FALSE(d.winTip->visible());
    EXPECT_EQ(checks, 0);
    d.winWelcome->hide();
    putsetint(SET_FIRSTTIME, 0);
    startupdialogs();
    EXPECT_TRUE(d.winTip->visible());
    EXPECT_EQ(checks, 1);
    d.winTip->hide();
    checkupdatesnowhook = nullptr;
}

// Every pack entry these windows name loads as what they use it as: a picture of the window's size
// or the text of the tips.
TEST(AppDialogs, PackEntriesLoadAsTheRightKind)
{
    ASSERT_TRUE(openpackfile());
    struct Picture {
        int id, w, h;
    };
    const Picture pictures[] = {
        {1001, 227, 311}, {1038, 565, 311}, {1176, 610, 311}, {1174, 225, 450}, {1167, 480, 300}};
    for (const Picture &p : pictures) {
        SCOPED_TRACE(p.id);
        Fl_PNG_Image *img = loadpng(p.id);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->w(), p.w);
        EXPECT_EQ(img->h(), p.h);
        EXPECT_EQ(img->d(), 3);
        delete img;
    }
    loadtips();
    EXPECT_GT(tiplist.size(), 5u);
    closepackfile();
}

// One start's first tip of the day, written to the file the parent names.
TEST(TipChild, Run)
{
    const char *out = std::getenv("TESSARIN_TIP_OUT");
    if (!out) GTEST_SKIP() << "runs only as the child of the tip test";
    ASSERT_TRUE(openpackfile());
    loadtips();
    closepackfile();
    std::ofstream(out) << randomtip();
}

TEST(AppDialogs, EachStartShowsATipOfItsOwn)
{
    TempDir dir;
    std::set<std::string> tips;
    for (int start = 0; start < 8; ++start) {
        std::string out = dir / ("tip" + std::to_string(start));
        pid_t pid = fork();
        if (pid == 0) {
            setenv("TESSARIN_TIP_OUT", out.c_str(), 1);
            execl("/proc/self/exe", "test_ui", "--gtest_filter=TipChild.Run", (char *)nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(out);
        std::string tip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(tip.compare(0, 5, "{\\rtf"), 0) << tip;
        tips.insert(tip);
    }
    // Eight starts that all drew the same of the eleven tips would be a chance of one in 19 million.
    EXPECT_GT(tips.size(), 1u);
}

// What the dialogs are built with: the "What's new" view sunken in the text background, and the
// welcome window with only the texts its pictures and buttons need.
TEST(AppDialogs, WhatsNewAndWelcomeAsBuilt)
{
    CAppDialogs &d = dialogs();
    EXPECT_EQ(d.rtUpdateWhatsNew->box(), FL_DOWN_BOX);
    EXPECT_EQ(d.rtUpdateWhatsNew->color(), FL_BACKGROUND2_COLOR);
    std::vector<std::string> texts;
    for (int i = 0; i < d.winWelcome->children(); ++i) {
        Fl_Widget *w = d.winWelcome->child(i);
        if (dynamic_cast<Fl_Box *>(w) && w->label() && w->label()[0]) texts.push_back(w->label());
    }
    EXPECT_EQ(texts,
              std::vector<std::string>{
                  "You can always go back to the tutorial by selecting the menu \"Help->Show Tutorial\""});
}

// The two scrolling views of the dialogs: the About credits scroll in a themed group whose
// scrollbar is always there and which the wheel moves; the update's "What's new" shows no
// scrollbar at all, and a text longer than the view ends at its lower edge.
TEST(AppDialogs, CreditsScrollAndWhatsNewShowsNoScrollbar)
{
    CAppDialogs &d = dialogs();
    std::string rtf = "{\\rtf1 ";
    for (int i = 1; i <= 40; ++i)
        rtf += "line " + std::to_string(i) + "\\par ";
    rtf += "}";
    const struct {
        const char *name;
        std::function<void()> show;
        Fl_Widget *view;
        Fl_Widget *content; // what the view shows
        bool scrollbar;
    } rows[] = {
        {"About credits", [] { cbAbout(nullptr, nullptr); }, d.scrAboutCredits, d.outAboutCredits, true},
        {"What's new",
         [&] {
             d.rtUpdateWhatsNew->editor.value(rtf.c_str(), 1);
             d.winUpdateInfo->show();
         },
         d.rtUpdateWhatsNew, &d.rtUpdateWhatsNew->editor, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.show();
        auto *view = dynamic_cast<Fl_Vista_Scroll *>(r.view);
        ASSERT_NE(view, nullptr) << "not the themed scroll group";
        Fl_Window *win = view->window();
        synth::settle();
        synth::snapshot(win); // a whole drawing pass lays the view out
        EXPECT_EQ(view->scrollbar.visible() != 0, r.scrollbar);
        EXPECT_FALSE(view->hscrollbar.visible());
        EXPECT_NE(dynamic_cast<Fl_Scrollbar_Theme *>(&view->scrollbar), nullptr);
        // The wheel over the view moves what a scrollbar moves, and nothing without one.
        const int top = r.content->y();
        synth::at(win, view->x() + 20, view->y() + 20);
        Fl::e_dx = 0;
        Fl::e_dy = 3;
        Fl::handle(FL_MOUSEWHEEL, win);
        synth::snapshot(win);
        EXPECT_EQ(view->yposition() > 0, r.scrollbar);
        if (r.scrollbar) EXPECT_LT(r.content->y(), top);
        shot(win, r.scrollbar ? "about-credits-scrolled" : "whatsnew-long");
        win->hide();
    }
    auto *whatsnew = &d.rtUpdateWhatsNew->editor;
    EXPECT_GT(whatsnew->contenth(), d.rtUpdateWhatsNew->h()) << "the text fits: nothing is cut";
}
