// The popup-menu engine driven with synthetic events: keyboard and mouse through levels, the
// window factory and item painter hooks, and that no menu window outlives its pulldown.
#include <gtest/gtest.h> // before the X11 headers, which define None

#include "MenuDriver.h"

#include "testsupport/SyntheticEvents.h"

#include "widgets/menu/MenuHooks.h"
#include "widgets/menu/VistaMenuPainter.h"
#include "widgets/menu/VistaMenuWindow.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Button.H>

namespace
{
int g_windowsmade = 0;
int g_itemsdrawn = 0;
std::vector<int> g_selectedseen;

menuwindow *countingfactory(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp, const Fl_Menu_Item *picked,
                            const Fl_Menu_Item *t, int menubar, int menubar_title, int right_edge)
{
    ++g_windowsmade;
    return newvistamenuwindow(m, X, Y, Wp, Hp, picked, t, menubar, menubar_title, right_edge);
}

int countingpainter(const Fl_Menu_Item *item, int x, int y, int w, int h, const Fl_Menu_ *menu, int selected)
{
    ++g_itemsdrawn;
    g_selectedseen.push_back(selected);
    return vistamenuitemdraw(item, x, y, w, h, menu, selected);
}

Fl_Menu_Item g_items[] = {
    {"&Open", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Recent", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"one", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"two", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Dimmed", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
    {"&Quit", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
const Fl_Menu_Item *const OPEN = &g_items[0];
const Fl_Menu_Item *const TWO = &g_items[3];
const Fl_Menu_Item *const QUIT = &g_items[6];

class MenuEngineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_windowsmade = g_itemsdrawn = 0;
        g_selectedseen.clear();
        g_menuwindowhook = nullptr;
        g_menudrawhook = nullptr;
        win = new Fl_Double_Window(100, 100, 300, 200, "menus");
        button = new Fl_Menu_Button(20, 20, 120, 24, "menu");
        button->menu(g_items);
        win->end();
        MenuDriver::showwindow(win);
    }
    void TearDown() override
    {
        g_menuwindowhook = nullptr;
        g_menudrawhook = nullptr;
        delete win;
        Fl::wait(0.01);
        EXPECT_EQ(menuwindow::livecount(), 0);
    }
    // Opens the button's menu below it with the steps scheduled.
    const Fl_Menu_Item *run(std::vector<MenuDriver::Step> steps, const Fl_Menu_Item *initial = nullptr)
    {
        driver.schedule(std::move(steps));
        return menupulldown(button->menu(), button->x(), button->y(), button->w(), button->h(), initial,
                            button);
    }
    Fl_Double_Window *win = nullptr;
    Fl_Menu_Button *button = nullptr;
    MenuDriver driver;
};

const auto key = MenuDriver::press;
} // namespace

TEST_F(MenuEngineTest, ArrowsIntoSubmenuAndEnterPicks)
{
    int levelsopen = 0;
    const Fl_Menu_Item *got =
        run({key(FL_Down), key(FL_Down), key(FL_Right), key(FL_Down), MenuDriver::levelsshown(2),
             [&] { levelsopen = int(MenuDriver::shownmenus().size()); }, key(FL_Enter)});
    EXPECT_EQ(got, TWO);
    EXPECT_EQ(levelsopen, 2);
    EXPECT_EQ(menuwindow::livecount(), 0);
}

TEST_F(MenuEngineTest, KeysMoveAndPickAsTheToolkitDefines)
{
    // Down and Up stop at the ends, Tab, Shift+Tab and BackSpace go on round them; the dimmed item is
    // skipped. Enter, keypad Enter and space end the menu whatever is highlighted: a submenu title or
    // nothing is no choice.
    struct Row {
        const char *what;
        std::vector<std::pair<int, int>> keys; // keysym, state
        const Fl_Menu_Item *want;
    };
    const Row rows[] = {
        {"Up from nothing goes to the last item", {{FL_Up, 0}, {FL_Enter, 0}}, QUIT},
        {"Down from nothing goes to the first item", {{FL_Down, 0}, {FL_KP_Enter, 0}}, OPEN},
        {"Down on the last item stays there", {{FL_Up, 0}, {FL_Down, 0}, {FL_Enter, 0}}, QUIT},
        {"Up on the first item stays there", {{FL_Down, 0}, {FL_Up, 0}, {FL_Enter, 0}}, OPEN},
        {"Tab from the last item wraps to the first", {{FL_Up, 0}, {FL_Tab, 0}, {FL_Enter, 0}}, OPEN},
        {"Shift+Tab from the first item wraps to the last",
         {{FL_Down, 0}, {FL_Tab, FL_SHIFT}, {FL_Enter, 0}},
         QUIT},
        {"BackSpace from the first item wraps to the last",
         {{FL_Down, 0}, {FL_BackSpace, 0}, {' ', 0}},
         QUIT},
        {"Up from Quit skips the dimmed item; Enter on the submenu title runs nothing",
         {{FL_Up, 0}, {FL_Up, 0}, {FL_Enter, 0}},
         nullptr},
        {"space on the submenu title runs nothing", {{FL_Down, 0}, {FL_Down, 0}, {' ', 0}}, nullptr},
        {"Right enters the open submenu, Down stops at its last item",
         {{FL_Down, 0}, {FL_Down, 0}, {FL_Right, 0}, {FL_Down, 0}, {FL_Down, 0}, {FL_Enter, 0}},
         TWO},
        {"Left goes back to the submenu title",
         {{FL_Down, 0}, {FL_Down, 0}, {FL_Right, 0}, {FL_Left, 0}, {FL_Up, 0}, {FL_Enter, 0}},
         OPEN},
        {"Enter with nothing highlighted closes the menu", {{FL_Enter, 0}}, nullptr},
    };
    for (const Row &row : rows) {
        std::vector<MenuDriver::Step> steps = MenuDriver::presses(row.keys);
        bool stillopen = false; // a step after the keys runs only while the menu is up
        steps.push_back([&] { stillopen = menusessionwaiting(); });
        EXPECT_EQ(run(steps), row.want) << row.what;
        EXPECT_FALSE(stillopen) << row.what << ": the keys did not close the menu";
    }
}

TEST_F(MenuEngineTest, MnemonicLetterPicks)
{
    EXPECT_EQ(run({[] { MenuDriver::key('q', 0, "q"); }}), QUIT);
}

TEST_F(MenuEngineTest, EscapeClosesEveryLevel)
{
    size_t open = 0;
    const Fl_Menu_Item *got = run({key(FL_Down), key(FL_Down), key(FL_Right), MenuDriver::levelsshown(2),
                                   [&] { open = MenuDriver::shownmenus().size(); }, key(FL_Escape)});
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(open, 2u);
    EXPECT_TRUE(MenuDriver::shownmenus().empty());
    EXPECT_EQ(menuwindow::livecount(), 0);
}

TEST_F(MenuEngineTest, MouseClickPicksAndClickOutsideGivesUp)
{
    // Item centres from the open window's own layout.
    auto clickitem = [](int index) {
        return [index] {
            menuwindow *m = MenuDriver::shownmenus().at(0);
            const int y = m->y() + Fl::box_dy(m->box()) + index * m->itemheight + m->itemheight / 2;
            MenuDriver::mouse(FL_MOVE, m->x() + 10, y);
            MenuDriver::mouse(FL_PUSH, m->x() + 10, y);
            MenuDriver::mouse(FL_RELEASE, m->x() + 10, y);
        };
    };
    EXPECT_EQ(run({clickitem(3)}), QUIT);
    EXPECT_EQ(run({[] {
                  MenuDriver::mouse(FL_PUSH, 1000, 900);
                  MenuDriver::mouse(FL_RELEASE, 1000, 900);
              }}),
              nullptr);
}

TEST_F(MenuEngineTest, BothHooksAreCalledAndGetTheirArguments)
{
    g_menuwindowhook = countingfactory;
    g_menudrawhook = countingpainter;
    // Before the pick, wait until the windows have painted (a loaded machine exposes them late).
    const Fl_Menu_Item *got = run({key(FL_Down), key(FL_Down), key(FL_Right),
                                   [] {
                                       for (int i = 0; i < 200 && g_itemsdrawn == 0; ++i)
                                           Fl::wait(0.01);
                                   },
                                   key(FL_Enter)});
    EXPECT_EQ(got, &g_items[2]);
    EXPECT_EQ(g_windowsmade, 2); // the top level and the submenu
    EXPECT_GT(g_itemsdrawn, 0);
    bool plain = false, highlighted = false;
    for (int s : g_selectedseen) {
        plain |= s == 0;
        highlighted |= s == 1;
    }
    EXPECT_TRUE(plain);
    EXPECT_TRUE(highlighted);
}

TEST_F(MenuEngineTest, PainterAloneDrawsItemsInPlainWindows)
{
    g_menudrawhook = countingpainter;
    bool plain = false;
    run({[&] {
             auto open = MenuDriver::shownmenus();
             plain = !open.empty() && !dynamic_cast<CVistaMenuWindow *>(open[0]);
             // A loaded machine may not have exposed the new window yet: give it time to paint.
             for (int i = 0; i < 200 && g_itemsdrawn == 0; ++i)
                 Fl::wait(0.01);
         },
         key(FL_Escape)});
    EXPECT_TRUE(plain);
    EXPECT_EQ(g_windowsmade, 0);
    EXPECT_GT(g_itemsdrawn, 0);
}

TEST_F(MenuEngineTest, NullHooksGivePlainWindows)
{
    bool plain = false;
    run({[&] {
        auto open = MenuDriver::shownmenus();
        plain = !open.empty() && !dynamic_cast<CVistaMenuWindow *>(open[0]);
    }});
    EXPECT_TRUE(plain);
}

TEST_F(MenuEngineTest, InitialItemInsideSubmenuOpensTheWayToIt)
{
    size_t open = 0;
    const Fl_Menu_Item *got = run(
        {MenuDriver::levelsshown(2), [&] { open = MenuDriver::shownmenus().size(); }, key(FL_Enter)}, TWO);
    EXPECT_EQ(open, 2u);
    EXPECT_EQ(got, TWO);
}

TEST_F(MenuEngineTest, OwnerDeletedWhileOpenEndsTheMenu)
{
    // A widget with its own copy of the items: they go with it.
    auto *own = new Fl_Menu_Button(150, 20, 100, 24, "own");
    win->add(own);
    own->add("alpha");
    own->add("beta/gamma");
    driver.schedule({key(FL_Down), key(FL_Down), key(FL_Right), [&] { delete own; }, [] {}});
    const Fl_Menu_Item *got = menupulldown(own->menu(), 150, 20, 100, 24, nullptr, own);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(menuwindow::livecount(), 0);
    Fl::wait(0.05); // nothing left to draw
}

TEST_F(MenuEngineTest, BarPulldownBeyondTheLastTitleReturnsNull)
{
    Fl::e_x_root = win->x() + 290; // right of every title
    Fl::e_y_root = win->y() + 25;
    const Fl_Menu_Item *got = menupulldown(g_items, 0, 20, 300, 24, nullptr, button, nullptr, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(menuwindow::livecount(), 0);
    EXPECT_EQ(Fl::grab(), nullptr);
}

// A submenu that has room neither below its item nor above it opens moved up so that it ends at the
// work area's bottom edge: all of its entries can be seen at once, in the plain and in the themed
// windows.
TEST_F(MenuEngineTest, ALongSubmenuLowOnTheScreenIsMovedUpOntoIt)
{
    static std::vector<std::string> labels;
    static std::vector<Fl_Menu_Item> items;
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, win->x(), win->y());
    if (items.empty()) {
        // About three quarters of the work area's height (an entry is some 21 pixels high).
        for (int i = 1; i <= std::max(4, sh * 3 / 4 / 21); ++i)
            labels.push_back("entry " + std::to_string(i));
        items.push_back({"&Open", 0, nullptr, nullptr, 0, 0, 0, 0, 0});
        items.push_back({"&Long", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0});
        for (const std::string &l : labels)
            items.push_back({l.c_str(), 0, nullptr, nullptr, 0, 0, 0, 0, 0});
        items.push_back({nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0});
        items.push_back({nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0});
    }
    // The menu opens at the work area's middle.
    win->position(20, sy + sh / 2 - 60);
    synth::settle();
    button->menu(items.data());
    for (auto hook : {(menuwindow * (*)(const Fl_Menu_Item *, int, int, int, int, const Fl_Menu_Item *,
                                        const Fl_Menu_Item *, int, int, int)) nullptr,
                      countingfactory}) {
        SCOPED_TRACE(hook ? "themed" : "plain");
        g_menuwindowhook = hook;
        int top = 0, bottom = 0, itemy = 0, shown = 0;
        run({key(FL_Down), key(FL_Down), key(FL_Right), MenuDriver::levelsshown(2),
             [&] {
                 auto open = MenuDriver::shownmenus();
                 shown = int(open.size());
                 if (shown < 2) return;
                 top = open[1]->y();
                 bottom = open[1]->y() + open[1]->h();
                 itemy = open[0]->y() + Fl::box_dy(open[0]->box()) + open[0]->itemheight;
             },
             key(FL_Escape)});
        ASSERT_EQ(shown, 2);
        // The case meant: the submenu fits the screen, but neither below its item nor above it.
        ASSERT_LT(bottom - top, sh);
        ASSERT_GT(bottom - top, sy + sh - itemy);
        ASSERT_GT(bottom - top, itemy - sy);
        EXPECT_GE(top, sy);
        EXPECT_EQ(bottom, sy + sh);
    }
    button->menu(g_items);
}

TEST(MenuGlyphs, EveryCodeHasAGlyph)
{
    for (unsigned code : {0u, 65u, 0xFFFFFFu})
        EXPECT_EQ(hasglyph(code), 1) << code;
}

// A list taller than the work area (a choice's list of many sizes or languages) opens covering the
// work area, no gap left on it. The pointer at the work area's bottom edge scrolls it on, also while
// the pointer rests there, until its last entry stands whole on the work area, where a click picks
// it; at the top edge it scrolls back to the first. Plain and themed windows, with and without a
// chosen entry; a list with dimmed entries, runs of two among them, goes on over them as the keys
// do.
TEST_F(MenuEngineTest, AListTallerThanTheWorkAreaScrollsToEveryEntry)
{
    static std::vector<std::string> labels;
    static std::vector<Fl_Menu_Item> plain, dimmed;
    int ax, ay, aw, ah;
    Fl::screen_work_area(ax, ay, aw, ah, win->x(), win->y());
    if (plain.empty()) {
        for (int i = 1; i <= ah / 16 + 20; ++i)
            labels.push_back("language " + std::to_string(i));
        // Dimmed: the fourth and fifth of every five, never the first, the chosen or the last entry.
        for (size_t i = 0; i < labels.size(); ++i) {
            const int off = i % 5 >= 3 && i + 1 < labels.size() ? FL_MENU_INACTIVE : 0;
            plain.push_back({labels[i].c_str(), 0, nullptr, nullptr, 0, 0, 0, 0, 0});
            dimmed.push_back({labels[i].c_str(), 0, nullptr, nullptr, off, 0, 0, 0, 0});
        }
        plain.push_back({nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0});
        dimmed.push_back({nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0});
    }
    using Factory = menuwindow *(*)(const Fl_Menu_Item *, int, int, int, int, const Fl_Menu_Item *,
                                    const Fl_Menu_Item *, int, int, int);
    const struct {
        std::vector<Fl_Menu_Item> *items;
        Factory hook;
        int initial; // index of the chosen entry, -1 for none
    } rows[] = {{&plain, nullptr, -1},  {&plain, countingfactory, -1},  {&plain, countingfactory, 5},
                {&dimmed, nullptr, -1}, {&dimmed, countingfactory, -1}, {&dimmed, countingfactory, 5}};
    for (const auto &row : rows) {
        std::vector<Fl_Menu_Item> &items = *row.items;
        SCOPED_TRACE(std::string(row.items == &dimmed ? "dimmed entries, " : "") +
                     (row.hook ? "themed" : "plain") + (row.initial >= 0 ? ", chosen entry" : ""));
        button->menu(items.data());
        const Fl_Menu_Item *last = &items[items.size() - 2];
        g_menuwindowhook = row.hook;
        int top = 0, bottom = 0, resty = 0, restedy = 0, lasttop = 0, lastbottom = 0, firsttop = 0;
        menuwindow *m = nullptr;
        // n motions of the pointer at y, over the list.
        auto at = [&](int y, int n) {
            return [&, y, n] {
                for (int i = 0; i < n && m; ++i)
                    MenuDriver::mouse(FL_MOVE, m->x() + 10, y);
            };
        };
        const int edge = ay + ah - 1, many = int(items.size());
        std::vector<MenuDriver::Step> steps{[&] {
                                                auto open = MenuDriver::shownmenus();
                                                if (open.empty()) return;
                                                m = open[0];
                                                top = m->y();
                                                bottom = m->y() + m->h();
                                            },
                                            at(edge, 1), [&] { resty = m ? m->y() : 0; }};
        for (int i = 0; i < 10; ++i)
            steps.push_back([] {}); // the pointer rests
        steps.push_back([&] { restedy = m ? m->y() : 0; });
        steps.push_back(at(edge, many));
        steps.push_back([&] {
            if (!m) return;
            lasttop = m->y() + Fl::box_dy(m->box()) + (m->numitems - 1) * m->itemheight;
            lastbottom = lasttop + m->itemheight;
        });
        steps.push_back(at(ay, many));
        steps.push_back([&] { firsttop = m ? m->y() + Fl::box_dy(m->box()) : 0; });
        steps.push_back(at(edge, many));
        steps.push_back([&] {
            if (!m) return;
            MenuDriver::mouse(FL_PUSH, m->x() + 10, edge);
            MenuDriver::mouse(FL_RELEASE, m->x() + 10, edge);
        });
        const Fl_Menu_Item *got = run(steps, row.initial >= 0 ? &items[row.initial] : nullptr);
        EXPECT_LE(top, ay);
        EXPECT_GE(bottom, ay + ah);
        EXPECT_LE(restedy, resty - 2 * 16);
        EXPECT_GE(lasttop, ay);
        EXPECT_LE(lastbottom, ay + ah);
        EXPECT_GE(firsttop, ay);
        EXPECT_EQ(got, last);
    }
    button->menu(g_items);
}
