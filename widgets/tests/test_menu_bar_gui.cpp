// The themed menu bar with its menus: opened by a click and by Alt+letter, walked with the keyboard,
// closed with Escape; its painting, the item painter (icons, marks, highlight) and the themed window.
#include <gtest/gtest.h>

#include <algorithm> // before the X11 headers, which define None

#include "MenuDriver.h"
#include "testsupport/RenderProbe.h"

#include "Fl_Menu_Bar_Theme.h"
#include "ThemeRegistry.h"
#include "VistaTheme.h"
#include "widgets/menu/MenuHooks.h"
#include "widgets/menu/MenuImagePair.h"
#include "widgets/menu/MenuTitle.h"
#include "widgets/menu/VistaMenuPainter.h"
#include "widgets/menu/VistaMenuWindow.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace
{
#define EXPECT_RGB(got, want)                                                                                \
    EXPECT_TRUE(sameRgb(got, want)) << #got << " is " << rgbtext(got) << ", want " << rgbtext(want)

std::map<std::string, int> g_picks;
void *g_lastdata = nullptr;

void cbpick(Fl_Widget *w, void *data)
{
    g_lastdata = data;
    ++g_picks[static_cast<Fl_Menu_ *>(w)->mvalue()->label()];
}

// A solid 16 x 16 picture: easy to find again among the pixels.
Fl_RGB_Image *solidicon(sTriple c)
{
    static std::vector<std::unique_ptr<unsigned char[]>> keep;
    keep.emplace_back(new unsigned char[16 * 16 * 3]);
    unsigned char *p = keep.back().get();
    for (int i = 0; i < 16 * 16; ++i) {
        p[3 * i] = c.a;
        p[3 * i + 1] = c.b;
        p[3 * i + 2] = c.c;
    }
    return new Fl_RGB_Image(p, 16, 16, 3);
}

// The icon of a stock action when the icon theme is installed, else a solid picture.
Fl_Image *actionicon(const char *name, sTriple fallback)
{
    const std::string path = std::string("/usr/share/icons/Tango/16x16/actions/") + name + ".png";
    auto *png = new Fl_PNG_Image(path.c_str());
    if (png->w() == 16) return png;
    delete png;
    return solidicon(fallback);
}

const sTriple RED = rgbc(255, 0, 0);
sImagePair *g_redpair = nullptr;

Fl_Menu_Item g_baritems[] = {
    {"&File", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"&New", FL_CTRL + 'n', cbpick, nullptr, FL_MENU_ICON, 0, 0, 0, 0},
    {"&Open", 0, cbpick, nullptr, FL_MENU_ICON | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"&Recent", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"first", 0, cbpick, nullptr, 0, 0, 0, 0, 0},
    {"second", 0, cbpick, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Word wrap", 0, cbpick, nullptr, FL_MENU_TOGGLE | FL_MENU_VALUE, 0, 0, 0, 0},
    {"&Left", 0, cbpick, nullptr, FL_MENU_RADIO | FL_MENU_VALUE, 0, 0, 0, 0},
    {"Ri&ght", 0, cbpick, nullptr, FL_MENU_RADIO | FL_MENU_DIVIDER, 0, 0, 0, 0},
    {"&Print", 0, cbpick, nullptr, FL_MENU_ICON | FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"&Quit", FL_CTRL + 'q', cbpick, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Edit", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"&Undo", 0, cbpick, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Help", 0, cbpick, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
Fl_Menu_Item &NEWITEM = g_baritems[1];

// A painter that only proves the bar put back what it found.
int sentinelpainter(const Fl_Menu_Item *, int, int, int, int, const Fl_Menu_ *, int)
{
    return 0;
}

class MenuBarTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        setupvistatheme();
        if (!g_redpair) {
            g_redpair = new sImagePair(solidicon(RED));
            g_baritems[1].user_data(new sImagePair(actionicon("document-new", RED)));
            g_baritems[2].user_data(new sImagePair(actionicon("document-open", rgbc(0, 160, 0))));
            g_baritems[10].user_data(new sImagePair(actionicon("document-print", rgbc(0, 0, 200))));
        }
    }
    void SetUp() override
    {
        g_picks.clear();
        win = new Fl_Double_Window(100, 100, 400, 300, "bar");
        bar = new Fl_Menu_Bar_Theme(0, 0, 400, 25);
        vistamenulook(bar);
        bar->menu(g_baritems);
        win->end();
        applytheme("Vista");
        MenuDriver::showwindow(win);
    }
    void TearDown() override
    {
        delete win;
        Fl::wait(0.01);
        EXPECT_EQ(menuwindow::livecount(), 0);
        EXPECT_EQ(g_menuwindowhook, nullptr);
        EXPECT_EQ(g_menudrawhook, nullptr);
    }
    // A press on the bar at x (window coordinates); the menus run until the steps end them.
    void pressbar(int x, std::vector<MenuDriver::Step> steps)
    {
        driver.schedule(std::move(steps));
        MenuDriver::mouse(FL_PUSH, win->x() + x, win->y() + 12, win);
    }
    void altletter(char c, std::vector<MenuDriver::Step> steps)
    {
        driver.schedule(std::move(steps));
        const char text[2] = {c, 0};
        MenuDriver::key(c, FL_ALT, text);
    }
    Fl_Double_Window *win = nullptr;
    Fl_Menu_Bar_Theme *bar = nullptr;
    MenuDriver driver;
};

const auto key = MenuDriver::press;
} // namespace

TEST_F(MenuBarTest, ClickOpensTitleAndEnterRunsTheCallbackOnce)
{
    bool themed = false, titleshown = false;
    int look = -1;
    g_menudrawhook = sentinelpainter;                          // whatever the bar finds, it puts back
    pressbar(10, {[] { MenuDriver::mouse(FL_RELEASE, 0, 0); }, // the opening click's release keeps it open
                  [&] {
                      auto open = MenuDriver::shownmenus();
                      themed = open.size() == 1 && dynamic_cast<CVistaMenuWindow *>(open[0]);
                      titleshown = !open.empty() && open[0]->title && open[0]->title->shown();
                      look = bar->theme()->lookstate;
                  },
                  key(FL_Down), key(FL_Enter)});
    EXPECT_TRUE(themed);
    EXPECT_TRUE(titleshown);
    EXPECT_EQ(look, 1);
    EXPECT_EQ(bar->theme()->lookstate, 0);
    EXPECT_EQ(g_picks["&New"], 1);
    EXPECT_EQ(g_picks.size(), 1u);
    EXPECT_EQ(g_lastdata, NEWITEM.user_data()); // an icon item's callback gets its pair
    EXPECT_EQ(g_menudrawhook, sentinelpainter);
    g_menudrawhook = nullptr;
}

TEST_F(MenuBarTest, AltLetterOpensAndArrowsReachTheSubmenu)
{
    size_t levels = 0;
    altletter('f',
              {key(FL_Down), key(FL_Down), key(FL_Down), key(FL_Right), key(FL_Down),
               MenuDriver::levelsshown(2), [&] { levels = MenuDriver::shownmenus().size(); }, key(FL_Enter)});
    EXPECT_EQ(levels, 2u);
    EXPECT_EQ(g_picks["second"], 1);
    EXPECT_EQ(g_picks.size(), 1u);
}

TEST_F(MenuBarTest, KeysWalkTheTitlesAndStopAtTheEnds)
{
    // Left and Right stop at the first and the last title; Up from a menu's first item gives the
    // keyboard back to its title; Enter or space on a title with a menu closes and runs nothing.
    struct Row {
        char letter;
        std::vector<std::pair<int, int>> keys; // keysym, state
        const char *pick;                      // label picked, or null for none
        const char *what;
    };
    const Row rows[] = {
        {'e', {{FL_Left, 0}, {FL_Down, 0}, {FL_Enter, 0}}, "&New", "Left from Edit opens File"},
        {'f', {{FL_Left, 0}, {FL_Down, 0}, {FL_Enter, 0}}, "&New", "Left on File stays there"},
        {'f',
         {{FL_Right, 0}, {FL_Right, 0}, {FL_Right, 0}, {FL_Enter, 0}},
         "&Help",
         "Right on Help stays there"},
        {'f',
         {{FL_Down, 0}, {FL_Up, 0}, {FL_Enter, 0}},
         nullptr,
         "Up from New goes back to File, Enter closes"},
        {'f',
         {{FL_Down, 0}, {FL_Up, 0}, {FL_Down, 0}, {FL_Enter, 0}},
         "&New",
         "Down from the title enters again"},
        {'e',
         {{FL_Down, 0}, {FL_Up, 0}, {FL_Up, 0}, {FL_Right, 0}, {FL_Enter, 0}},
         "&Help",
         "Up on a title does nothing"},
        {'f', {{FL_Down, 0}, {FL_Tab, FL_SHIFT}, {FL_Enter, 0}}, "&Quit", "Shift+Tab from New wraps to Quit"},
        {'f', {{FL_BackSpace, 0}, {FL_Enter, 0}}, "&Help", "BackSpace on File wraps to the last title"},
        {'f', {{FL_Down, 0}, {FL_Down, 0}, {FL_Down, 0}, {' ', 0}}, nullptr, "space on Recent closes"},
        {'f', {{FL_Enter, 0}}, nullptr, "Enter on File closes"},
    };
    for (const Row &row : rows) {
        g_picks.clear();
        std::vector<MenuDriver::Step> steps = MenuDriver::presses(row.keys);
        bool stillopen = false; // a step after the keys runs only while the menu is up
        steps.push_back([&] { stillopen = menusessionwaiting(); });
        altletter(row.letter, steps);
        EXPECT_FALSE(stillopen) << row.what << ": the keys did not close the menu";
        if (row.pick) {
            EXPECT_EQ(g_picks[row.pick], 1) << row.what;
            EXPECT_EQ(g_picks.size(), 1u) << row.what;
        } else {
            EXPECT_TRUE(g_picks.empty()) << row.what;
        }
    }
}

TEST_F(MenuBarTest, EscapeClosesEveryWindow)
{
    size_t levels = 0;
    altletter('f', {key(FL_Down), key(FL_Down), key(FL_Down), key(FL_Right), MenuDriver::levelsshown(2),
                    [&] { levels = MenuDriver::shownmenus().size(); }, key(FL_Escape)});
    EXPECT_EQ(levels, 2u);
    EXPECT_TRUE(MenuDriver::shownmenus().empty());
    EXPECT_TRUE(g_picks.empty());
    EXPECT_EQ(menuwindow::livecount(), 0);
}

TEST_F(MenuBarTest, ClickOutsideClosesAndTitleWithoutMenuIsPickedOnRelease)
{
    pressbar(10, {[] { MenuDriver::mouse(FL_PUSH, 1200, 900); }});
    EXPECT_TRUE(g_picks.empty());
    EXPECT_EQ(menuwindow::livecount(), 0);

    const int helpx = 2 + 2 * 16 + fl_width("File") + fl_width("Edit") + 8; // inside the third title
    pressbar(helpx, {[] { MenuDriver::mouse(FL_RELEASE, Fl::e_x_root, Fl::e_y_root); }});
    EXPECT_EQ(g_picks["&Help"], 1);
}

TEST_F(MenuBarTest, DeletingTheBarWhileItsMenuIsOpenLeavesNoWindow)
{
    altletter('f', {key(FL_Down),
                    [&] {
                        delete bar;
                        bar = nullptr;
                    },
                    [] {}});
    EXPECT_EQ(menuwindow::livecount(), 0);
    EXPECT_TRUE(MenuDriver::shownmenus().empty());
}

TEST_F(MenuBarTest, ShortcutLeavesTheEventTextAlone)
{
    static char lower[] = "f";
    static char high[] = "\xe9"; // a byte above 127 (negative as a char)
    // a letter without Alt is no access key: nothing opens
    bool opened = false;
    driver.schedule({[&] { opened = menusessionrunning(); }});
    Fl::e_keysym = 'f';
    Fl::e_state = 0;
    Fl::e_text = lower;
    Fl::e_length = 1;
    EXPECT_EQ(bar->handle(FL_SHORTCUT), 0);
    for (int i = 0; i < 20; ++i)
        Fl::wait(0.01);
    EXPECT_FALSE(opened);

    driver.schedule({key(FL_Escape)});
    Fl::e_state = FL_ALT;
    EXPECT_EQ(bar->handle(FL_SHORTCUT), 1);
    EXPECT_STREQ(lower, "f") << "the text was upper-cased in place";

    Fl::e_keysym = 0xe9;
    Fl::e_text = high;
    EXPECT_EQ(bar->handle(FL_SHORTCUT), 0);
    EXPECT_EQ(static_cast<unsigned char>(Fl::event_text()[0]), 0xe9);
    EXPECT_EQ(bar->theme()->lastevent, FL_SHORTCUT);

    // a key shortcut of an item runs it without opening anything
    static char ctrln[] = "\x0e";
    Fl::e_keysym = 'n';
    Fl::e_state = FL_CTRL;
    Fl::e_text = ctrln;
    EXPECT_EQ(bar->handle(FL_SHORTCUT), 1);
    Fl::e_state = 0;
    EXPECT_EQ(g_picks["&New"], 1);
}

TEST_F(MenuBarTest, BarGradientHotTitleAndEmptyBar)
{
    Fl::e_x = 10;
    Fl::e_y = 10;
    bar->theme()->lastevent = FL_LEAVE;
    RenderProbe p = renderwidget(bar);
    // 25 rows: 9 of the upper gradient, 16 of the lower
    EXPECT_RGB(p.at(380, 0), rgbc(254, 254, 255));
    EXPECT_RGB(p.at(380, 8), colormix(rgbc(254, 254, 255), rgbc(229, 234, 245), 8.0 / 9));
    EXPECT_RGB(p.at(380, 9), rgbc(212, 219, 237));

    bar->theme()->lastevent = FL_MOVE;
    p = renderwidget(bar);
    const auto upper = gradboxcolors(rgbc(247, 250, 252), rgbc(200, 203, 236), 9);
    EXPECT_RGB(p.at(6, 0), upper[1]); // the title under the mouse
    EXPECT_RGB(p.at(380, 0), rgbc(254, 254, 255));

    // the mouse on the first column of the second title makes only that title hot
    fl_font(bar->textfont(), bar->textsize());
    const int edit = 1 + g_baritems[0].measure(nullptr, bar) + 16;
    Fl::e_x = edit;
    p = renderwidget(bar);
    EXPECT_RGB(p.at(edit - 4, 0), rgbc(254, 254, 255));
    EXPECT_RGB(p.at(edit + 4, 0), upper[1]);
    Fl::e_x = 10;

    bar->theme()->lookstate = 1; // while a menu is open no title is hot
    p = renderwidget(bar);
    EXPECT_RGB(p.at(6, 0), rgbc(254, 254, 255));
    bar->theme()->lookstate = 0;

    static Fl_Menu_Item empty[] = {{nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
    bar->menu(empty);
    EXPECT_EQ(bar->handle(FL_PUSH), 0);
    EXPECT_EQ(bar->handle(FL_ENTER), 0);
    EXPECT_EQ(bar->theme()->lastevent, FL_ENTER);
}

TEST_F(MenuBarTest, ItemPainterIconColumnMarksAndHighlight)
{
    const int x = 2, y = 4, w = 180, h = 23;
    auto paint = [&](const Fl_Menu_Item &it, int selected) {
        return renderoffscreen(
            200, 32, [&] { vistamenuitemdraw(&it, x, y, w, h, bar, selected); }, rgbc(240, 240, 240));
    };
    Fl_Menu_Item icon = {"Icon", 0, nullptr, g_redpair, FL_MENU_ICON, 0, 0, 0, 0};
    RenderProbe p = paint(icon, 0);
    EXPECT_RGB(p.at(x + 27, y + 5), rgbc(227, 227, 227));
    EXPECT_RGB(p.at(x + 28, y + 5), rgbc(255, 255, 255));
    EXPECT_RGB(p.at(x + 5, y + (h - 16) / 2), RED);
    EXPECT_RGB(p.at(x + 20, y + (h - 16) / 2 + 15), RED);

    // a checked toggle shows the check mark and no icon; a radio item never shows its icon
    Fl_Menu_Item toggled = {"Check", 0, nullptr, g_redpair, FL_MENU_ICON | FL_MENU_TOGGLE | FL_MENU_VALUE,
                            0,       0, 0,       0};
    p = paint(toggled, 0);
    EXPECT_RGB(p.at(x + 2 + 4, y + (h - 22) / 2 + 4), rgbc(230, 239, 244)); // inside the mark's box
    for (int i = 0; i < 16; i += 3)
        EXPECT_FALSE(sameRgb(p.at(x + 5 + i, y + (h - 16) / 2 + i), RED)) << "no icon";
    Fl_Menu_Item radio = {"Radio", 0, nullptr, g_redpair, FL_MENU_ICON | FL_MENU_RADIO, 0, 0, 0, 0};
    p = paint(radio, 0);
    EXPECT_RGB(p.at(x + 10, y + 11), rgbc(240, 240, 240)) << "no icon, no mark";
    radio.flags |= FL_MENU_VALUE;
    p = paint(radio, 0);
    const sTriple centre = p.at(x + 2 + 11, y + (h - 22) / 2 + 11);
    EXPECT_LT(centre.a, 140); // the dark blue disc
    EXPECT_GT(centre.c, centre.a);

    // an inactive item shows the greyed copy
    icon.flags |= FL_MENU_INACTIVE;
    p = paint(icon, 0);
    const sTriple grey = p.at(x + 8, y + (h - 16) / 2 + 4);
    EXPECT_FALSE(sameRgb(grey, RED));
    EXPECT_GT(grey.b, 100);

    // the highlight: gradient fill, border and inner lines
    icon.flags &= ~FL_MENU_INACTIVE;
    p = paint(icon, 1);
    EXPECT_RGB(p.at(x + 60, y - 1), rgbc(168, 216, 235));
    EXPECT_RGB(p.at(x + 60, y), rgbc(236, 242, 245));
    EXPECT_RGB(p.at(x + 60, y + 5), gradboxcolors(rgbc(232, 240, 244), rgbc(219, 236, 244), h + 1)[6]);
    EXPECT_RGB(p.at(x + 5, y + (h - 16) / 2), RED);

    // the highlighted label is dark on the pale fill, whatever selection colour the menu has (a
    // choice keeps the toolkit's dark one)
    Fl_Menu_Item plain = {"Readable", 0, nullptr, nullptr, 0, 0, 0, 0, 0};
    const Fl_Color barselection = bar->selection_color();
    for (Fl_Color sel : {fl_rgb_color(51, 153, 255), Fl_Color(FL_SELECTION_COLOR), Fl_Color(FL_BLACK)}) {
        bar->selection_color(sel);
        p = paint(plain, 1);
        int darkest = 255;
        for (int px = x + 34; px < x + 100; ++px)
            for (int py = y; py < y + h; ++py) {
                const sTriple c = p.at(px, py);
                darkest = std::min(darkest, (c.a + c.b + c.c) / 3);
            }
        EXPECT_LT(darkest, 80) << "selection colour " << sel;
    }
    bar->selection_color(barselection);
}

TEST_F(MenuBarTest, ThemedWindowLayoutAndPanel)
{
    static Fl_Menu_Item five[] = {
        {"a", 0, nullptr, nullptr, 0, 0, 0, 0, 0}, {"b", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {"c", 0, nullptr, nullptr, 0, 0, 0, 0, 0}, {"d", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {"e", 0, nullptr, nullptr, 0, 0, 0, 0, 0}, {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    struct Probe : CVistaMenuWindow {
        using CVistaMenuWindow::CVistaMenuWindow;
        void paint()
        {
            clear_damage(FL_DAMAGE_ALL);
            draw();
        }
    };
    Fl::e_x_root = 600;
    Fl::e_y_root = 500;
    g_menubutton = bar;
    Probe w(five, 600, 100, 0, 20, nullptr, nullptr, 0, 0, 0);
    Probe right(five, 1270, 100, 0, 20, nullptr, nullptr, 0, 0, 0);
    Probe low(five, 600, Fl::h() - 60, 0, 20, nullptr, nullptr, 0, 0, 0);
    g_menubutton = nullptr;
    EXPECT_EQ(w.itemheight, 28);
    EXPECT_EQ(w.h(), 143);
    EXPECT_EQ(w.y(), 120); // below the area
    EXPECT_EQ(right.x() + right.w(), Fl::w()) << "moved left by the overhang, icon column included";
    EXPECT_EQ(low.y(), Fl::h() - 60 - 143) << "no room below: it opens upwards";

    MenuHookScope hooks;
    hooks.install(newvistamenuwindow, vistamenuitemdraw);
    RenderProbe p = renderoffscreen(w.w(), w.h(), [&] { w.paint(); });
    EXPECT_RGB(p.at(0, 50), rgbc(150, 150, 150));
    EXPECT_RGB(p.at(1, 50), rgbc(220, 220, 220));
    EXPECT_RGB(p.at(2, 50), rgbc(250, 250, 250));
    EXPECT_RGB(p.at(29, 50), rgbc(227, 227, 227));
    EXPECT_RGB(p.at(30, 50), rgbc(255, 255, 255));
    EXPECT_RGB(p.at(60, 50), rgbc(240, 240, 240));
}

// Leaves a picture (PPM) of an open menu (icons, a submenu, check and radio marks) where the variable
// TESSARIN_MENU_SCREENSHOT says; skipped without it.
TEST_F(MenuBarTest, Screenshot)
{
    const char *out = std::getenv("TESSARIN_MENU_SCREENSHOT");
    if (!out) GTEST_SKIP() << "TESSARIN_MENU_SCREENSHOT not set";
    win->color(fl_rgb_color(242, 249, 252));
    win->redraw();
    altletter('f', {key(FL_Down), key(FL_Down), key(FL_Down), key(FL_Right), MenuDriver::levelsshown(2),
                    [this, out] {
                        // Read from the screen, so the open menu windows over the bar are in it.
                        Fl::flush();
                        XSync(fl_display, False);
                        const int w = 420, h = 330;
                        std::vector<uchar> px(size_t(w) * h * 3);
                        Window keep = fl_window;
                        fl_window = RootWindow(fl_display, fl_screen);
                        uchar *got = fl_read_image(px.data(), win->x(), win->y(), w, h);
                        fl_window = keep;
                        ASSERT_NE(got, nullptr);
                        FILE *f = std::fopen(out, "wb");
                        ASSERT_NE(f, nullptr);
                        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
                        EXPECT_EQ(std::fwrite(px.data(), 1, px.size(), f), px.size());
                        std::fclose(f);
                    },
                    key(FL_Escape)});
}
