// Rebars and bands: widths, tool layout, overflow, growing and shrinking, stretch mode, the
// docking list, backgrounds, tearing a band off and docking it, and the overflow menu.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <string>
#include <typeinfo>
#include <vector>

#include "Fl_Drag_Bar.h"
#include "Fl_Rebar.h"
#include "Fl_Rebar_Band.h"
#include "Fl_Tool_Arrow.h"
#include "Fl_Tool_Button.h"
#include "MenuDriver.h"
#include "ThemeRegistry.h"
#include "VistaTheme.h"
#include "testsupport/SyntheticEvents.h"
#include "widgets/menu/MenuHooks.h"

namespace
{

// A band with tools of the given widths (tool buttons without pictures, sized afterwards).
Fl_Rebar_Band *makeband(int x, int y, const std::vector<int> &widths, int h = 30)
{
    Fl_Rebar_Band *b = new Fl_Rebar_Band(x, y, 10, h);
    b->end();
    for (int w : widths) {
        Fl_Tool_Button *t = b->addbutton("tool", nullptr, 0, "tip", nullptr);
        t->size(w, t->h());
    }
    b->layout();
    return b;
}

int toolx(Fl_Rebar_Band *b, int i)
{
    return b->child(2 + i)->x() - b->x();
}

} // namespace

TEST(RebarBand, Widths)
{
    Fl_Rebar_Band *empty = makeband(0, 0, {});
    EXPECT_EQ(empty->w(), 20);
    EXPECT_EQ(empty->contentwidth(), 10);
    delete empty;

    struct Case {
        std::vector<int> widths;
        int spacing;
    } cases[] = {{{24}, 10}, {{24, 30, 16}, 10}, {{20, 20}, 4}};
    for (const Case &c : cases) {
        Fl_Rebar_Band *b = makeband(0, 0, c.widths);
        b->spacing(c.spacing);
        b->layout();
        int sum = 0;
        for (int w : c.widths)
            sum += w;
        int n = static_cast<int>(c.widths.size());
        EXPECT_EQ(b->w(), 5 + 5 + sum + (n - 1) * c.spacing + 2 + c.spacing);
        int p = 10;
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(toolx(b, i), p);
            p += c.widths[i] + c.spacing;
        }
        delete b;
    }
}

TEST(RebarBand, OverflowHidesWhatDoesNotFit)
{
    Fl_Rebar_Band *b = makeband(100, 0, {20, 20, 20, 20});
    b->overflow(); // width unchanged since construction's layout: nothing happens
    b->resize(100, 0, 70, 30);
    b->overflow();
    // room = 70 - 10 - 10 - 2 = 48: tools at 10 (ends 30) fits, at 40 (ends 60) does not.
    EXPECT_TRUE(b->child(2)->visible());
    for (int i = 3; i < 6; i++)
        EXPECT_FALSE(b->child(i)->visible());
    EXPECT_TRUE(b->arrow()->visible());
    EXPECT_EQ(b->arrow()->x(), 100 + 70 - 10 - 2);

    // Same width again: a tool hidden meanwhile stays as it is.
    b->child(2)->hide();
    b->overflow();
    EXPECT_FALSE(b->child(2)->visible());

    b->resize(100, 0, 200, 30);
    b->overflow();
    for (int i = 2; i < 6; i++)
        EXPECT_TRUE(b->child(i)->visible());
    EXPECT_FALSE(b->arrow()->visible());
    delete b;
}

TEST(Rebar, GrowAndShrinkStopAtTheLimit)
{
    Fl_Rebar r(0, 0, 400, 30);
    Fl_Rebar_Band *a = makeband(0, 0, {20, 20, 20});
    Fl_Rebar_Band *b = makeband(0, 0, {20, 20});
    r.end();
    int afull = a->w(), bfull = b->w();
    a->resize(a->x(), 0, 30, 30);
    b->resize(b->x(), 0, 30, 30);
    EXPECT_EQ(r.rowtotal(), 2 + 40 + 40);
    r.growbands(100);
    EXPECT_EQ(r.rowtotal(), 100);
    EXPECT_EQ(a->w(), 48);
    EXPECT_EQ(b->w(), 30);
    r.growbands(1000); // every band reaches its full width first
    EXPECT_EQ(a->w(), afull);
    EXPECT_EQ(b->w(), bfull);

    // From the last band on: b goes down to its floor of 19, then a gives up the rest.
    int t = r.shrinkbands(100);
    EXPECT_EQ(t, 99);
    EXPECT_EQ(r.rowtotal(), 99);
    EXPECT_EQ(b->w(), 19);
    EXPECT_EQ(a->w(), afull - (2 + afull + 10 + bfull + 10 - 99) + (bfull - 19));

    // Shrinking without reaching the limit leaves every band at the 19 px floor.
    EXPECT_EQ(r.shrinkbands(10), -1);
    EXPECT_EQ(a->w(), 19);
    EXPECT_EQ(b->w(), 19);
    a->resize(a->x(), 0, 20, 30);
    EXPECT_EQ(r.shrinkbands(10), -1);
    EXPECT_EQ(a->w(), 20); // 20 px or less is never shrunk
}

TEST(Rebar, StretchBandFollowsItsRebar)
{
    Fl_Rebar r(0, 0, 400, 30);
    Fl_Rebar_Band *b = makeband(0, 0, {20, 30});
    r.end();
    b->stretch(1);
    b->layout();
    EXPECT_EQ(b->w(), 400);
    Fl_Widget *last = b->child(b->children() - 1);
    EXPECT_EQ(last->x(), 400 - 30 - 10);
    r.resize(0, 0, 600, 30);
    r.size(600, 30);
    b->resize(b->x(), b->y(), 50, 30);
    EXPECT_EQ(b->w(), 600);
    EXPECT_EQ(last->x(), 600 - 30 - 10);
}

TEST(Rebar, DockingListForgetsDestroyedRebars)
{
    size_t before = Fl_Rebar::dockingrebars().size();
    Fl_Rebar *dock = new Fl_Rebar(0, 0, 100, 30, nullptr, 1);
    dock->end();
    Fl_Rebar *plain = new Fl_Rebar(0, 0, 100, 30);
    plain->end();
    EXPECT_EQ(Fl_Rebar::dockingrebars().size(), before + 1);
    EXPECT_EQ(Fl_Rebar::dockingrebars().back(), dock);
    delete dock;
    delete plain;
    EXPECT_EQ(Fl_Rebar::dockingrebars().size(), before);
    EXPECT_EQ(Fl_Rebar::findat(nullptr, 0, 0), nullptr);
    Fl_Rebar loose(0, 0, 10, 10, nullptr, 1);
    loose.end();
    EXPECT_FALSE(Fl_Rebar::hit(5, 5, &loose)); // not in a window: cannot take bands
}

TEST(Rebar, RowColoursAreReadOnlyAsFarAsTheTableGoes)
{
    Fl_Double_Window win(0, 0, 100, 40);
    Fl_Rebar r(0, 0, 100, 40);
    r.end();
    win.end();
    unsigned char rows[3 * 10];
    for (int i = 0; i < 10; i++) {
        rows[3 * i] = static_cast<unsigned char>(100 + i);
        rows[3 * i + 1] = 50;
        rows[3 * i + 2] = 25;
    }
    rows[3 * 4] = rows[3 * 4 + 1] = rows[3 * 4 + 2] = 0;
    r.bgstyle(Fl_Rebar::ROW_COLORS);
    r.rowcolors = rows;
    r.rowcolorcount = 10; // the rebar is 40 rows high
    r.color(fl_rgb_color(1, 2, 3));
    synth::show(&win);
    synth::Snapshot shot = synth::snapshot(&win);
    unsigned char px[3];
    std::copy_n(shot.at(50, 2), 3, px);
    EXPECT_EQ(px[0], 102);
    EXPECT_EQ(px[1], 50);
    std::copy_n(shot.at(50, 4), 3, px);
    EXPECT_EQ(px[0], 0); // a row of zeros is black
    std::copy_n(shot.at(50, 30), 3, px);
    EXPECT_EQ(px[0], 1);
    EXPECT_EQ(px[2], 3);
    win.hide();
}

struct DockFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    Fl_Rebar *top = nullptr;
    Fl_Rebar *bottom = nullptr;
    Fl_Rebar_Band *band = nullptr;
    Fl_Rebar_Band *other = nullptr;

    void SetUp() override
    {
        win = new Fl_Double_Window(100, 100, 500, 200);
        top = new Fl_Rebar(0, 0, 500, 34, nullptr, 1);
        band = makeband(2, 2, {24, 24, 24});
        other = makeband(150, 2, {24});
        top->end();
        bottom = new Fl_Rebar(0, 40, 500, 34, nullptr, 1);
        bottom->end();
        top->bgstyle(7);
        win->end();
        synth::show(win);
    }
    void TearDown() override { synth::discard(win); }
};

TEST_F(DockFixture, TearOffAndDockElsewhere)
{
    int gx = band->x() + 2, gy = band->y() + 10;
    synth::send(win, FL_PUSH, gx, gy);
    EXPECT_EQ(band->grip()->pressed(), 1);
    synth::send(win, FL_DRAG, gx + 2, gy); // still on the grip
    EXPECT_EQ(band->parent(), top);
    synth::send(win, FL_DRAG, gx + 40, gy + 80);

    Fl_Rebar *floating = dynamic_cast<Fl_Rebar *>(band->parent());
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(floating, top);
    Fl_Window *fw = floating->window();
    ASSERT_NE(fw, nullptr);
    EXPECT_STREQ(fw->label(), "float");
    EXPECT_NE(dynamic_cast<Fl_Double_Window *>(fw), nullptr); // its tool buttons read back pixels
    EXPECT_FALSE(fw->border());
    EXPECT_FALSE(band->grip()->visible());
    EXPECT_EQ(floating->bgstyle(), Fl_Rebar::TWO_HALVES);
    EXPECT_EQ(top->children(), 1);
    Fl_Drag_Bar *fgrip = dynamic_cast<Fl_Drag_Bar *>(Fl::pushed());
    ASSERT_NE(fgrip, nullptr);
    EXPECT_TRUE(fgrip->floating());
    EXPECT_EQ(band->grip()->pressed(), 0);
    EXPECT_EQ(fw->w(), band->contentwidth() + 30);
    synth::settle();

    // Drag it over nothing and let go: it stays floating.
    synth::send(win, FL_DRAG, gx + 40, gy + 130);
    synth::send(win, FL_RELEASE, gx + 40, gy + 130);
    EXPECT_EQ(band->parent(), floating);
    synth::settle();

    // Grab the floating grip again and drop the band onto the lower rebar.
    synth::send(fw, FL_PUSH, 2, 10);
    EXPECT_EQ(Fl::pushed(), fgrip);
    synth::send(fw, FL_DRAG, 3, 10);
    Fl::e_x_root = win->x() + 60;
    Fl::e_y_root = win->y() + 45;
    Fl::handle(FL_DRAG, fw);
    Fl::handle(FL_DRAG, fw); // the drop point is where the pointer was at the previous move
    Fl::handle(FL_RELEASE, fw);
    EXPECT_EQ(band->parent(), bottom);
    EXPECT_TRUE(band->grip()->visible());
    EXPECT_EQ(band->y(), bottom->y() + (bottom->h() - band->h()) / 2);
    synth::settle(); // the floating window goes away once the release is handled
    EXPECT_EQ(bottom->child(bottom->children() - 1), band);
    EXPECT_EQ(band->x(), bottom->x() + 2);
}

TEST_F(DockFixture, OverflowArrowListsTheHiddenButtons)
{
    band->child(3)->label("Second");
    band->child(4)->label("Third");
    static int chosen = 0;
    int entries = 0;
    chosen = 0;
    Fl_Tool_Button *third = static_cast<Fl_Tool_Button *>(band->child(4));
    third->callback([](Fl_Widget *, void *) { ++chosen; });
    // A narrow rebar shrinks its bands at the next draw, and the first band hides tools.
    top->size(102, 34);
    top->redraw();
    synth::settle();
    ASSERT_TRUE(band->arrow()->visible());
    EXPECT_TRUE(band->child(2)->visible());
    std::vector<std::string> texts;
    std::vector<Fl_Menu_Item> items;
    band->arrow()->overflowmenu(texts, items);
    ASSERT_EQ(texts, (std::vector<std::string>{"Second", "Third"}));
    entries = static_cast<int>(texts.size());

    // Open the real menu and pick its last entry with the keyboard.
    MenuDriver driver;
    std::vector<MenuDriver::Step> steps(size_t(entries), MenuDriver::press(FL_Down));
    steps.push_back(MenuDriver::press(FL_Enter));
    driver.schedule(steps);
    int ax = band->arrow()->x() + 3, ay = band->arrow()->y() + 3;
    synth::send(win, FL_PUSH, ax, ay);
    EXPECT_EQ(band->arrow()->look(), 2);
    EXPECT_EQ(chosen, 1);
    synth::send(win, FL_RELEASE, ax, ay);
}

// A tool the band shows dimmed stands dimmed in the overflow list: its entry is inactive, and the
// keys that walk the list pass over it, so it runs nothing.
TEST_F(DockFixture, OverflowListDimsTheDimmedTools)
{
    band->child(3)->label("Second");
    band->child(4)->label("Third");
    static int ran = 0;
    static int open = 0, thirdactive = -1;
    static std::string thirdtext;
    ran = open = 0;
    thirdactive = -1;
    thirdtext.clear();
    Fl_Tool_Button *third = static_cast<Fl_Tool_Button *>(band->child(4));
    third->callback([](Fl_Widget *, void *) { ++ran; });
    third->deactivate();
    top->size(102, 34);
    top->redraw();
    synth::settle();
    ASSERT_TRUE(band->arrow()->visible());
    MenuDriver driver;
    driver.schedule({MenuDriver::levelsshown(1),
                     [] {
                         std::vector<menuwindow *> menus = MenuDriver::shownmenus();
                         open = int(menus.size());
                         if (menus.empty() || !menus[0]->item(1)) return;
                         thirdactive = menus[0]->item(1)->active() ? 1 : 0;
                         thirdtext = menus[0]->item(1)->label() ? menus[0]->item(1)->label() : "";
                     },
                     MenuDriver::press(FL_Down), MenuDriver::press(FL_Down), MenuDriver::press(FL_Enter)});
    const int ax = band->arrow()->x() + 3, ay = band->arrow()->y() + 3;
    synth::send(win, FL_PUSH, ax, ay);
    synth::send(win, FL_RELEASE, ax, ay);
    ASSERT_EQ(open, 1);
    EXPECT_EQ(thirdtext, "Third");
    EXPECT_EQ(thirdactive, 0);
    EXPECT_EQ(ran, 0) << "the dimmed tool ran from the overflow list";
}

// The overflow list is the menu engine's own window with no hook of the themed menus in force, in
// the colours the arrow gives it: a raised panel of rgb(240, 240, 240), entries in 16-point text
// and the highlighted one on a flat rgb(51, 153, 255), even with the Vista theme set up.
TEST_F(DockFixture, OverflowListIsAPlainMenuInTheArrowsColours)
{
    setupvistatheme();
    applytheme("Vista");
    band->child(3)->label("Second");
    band->child(4)->label("Third");
    top->size(102, 34);
    top->redraw();
    synth::settle();
    ASSERT_TRUE(band->arrow()->visible());

    static bool plainclass, nohooks;
    static Fl_Boxtype box;
    static Fl_Color colour;
    static int itemheight, textsize, open;
    static synth::Snapshot shot;
    plainclass = nohooks = false;
    open = 0;
    MenuDriver driver;
    driver.schedule({MenuDriver::levelsshown(1), MenuDriver::press(FL_Down),
                     [] {
                         std::vector<menuwindow *> menus = MenuDriver::shownmenus();
                         open = int(menus.size());
                         if (menus.empty()) return;
                         menuwindow *m = menus[0];
                         plainclass = typeid(*m) == typeid(menuwindow);
                         nohooks = !g_menuwindowhook && !g_menudrawhook;
                         box = m->box();
                         colour = m->color();
                         itemheight = m->itemheight;
                         textsize = m->owner ? m->owner->textsize() : 0;
                         shot = synth::snapshot(m);
                     },
                     MenuDriver::press(FL_Escape)});
    const int ax = band->arrow()->x() + 3, ay = band->arrow()->y() + 3;
    synth::send(win, FL_PUSH, ax, ay);
    synth::send(win, FL_RELEASE, ax, ay);
    ASSERT_EQ(open, 1);
    EXPECT_TRUE(plainclass) << "the list has a themed window";
    EXPECT_TRUE(nohooks) << "a themed menu hook is in force while the list is open";
    EXPECT_EQ(box, FL_UP_BOX); // a flat box on the menu button gives the raised panel
    EXPECT_EQ(colour, fl_rgb_color(240, 240, 240));
    EXPECT_EQ(textsize, 16);
    fl_font(FL_HELVETICA, 16);
    EXPECT_EQ(itemheight, fl_height() + 4);
    ASSERT_GT(shot.w, 20);
    // Rows of the two entries: the first highlighted on flat blue, the second on the panel, each
    // with its dark text; beside the text the entry's background alone.
    auto rgb = [](const unsigned char *p) { return fl_rgb_color(p[0], p[1], p[2]); };
    const int bw = Fl::box_dx(FL_UP_BOX);
    const int first = bw + 1 + itemheight / 2 - 2, second = first + itemheight;
    EXPECT_EQ(rgb(shot.at(shot.w - bw - 4, first)), fl_rgb_color(51, 153, 255));
    EXPECT_EQ(rgb(shot.at(shot.w - bw - 4, second)), fl_rgb_color(240, 240, 240));
    for (int row : {first, second}) {
        int dark = 0;
        for (int y = row - itemheight / 2 + 2; y < row + itemheight / 2 - 2; ++y)
            for (int x = bw + 2; x < shot.w - bw - 2; ++x)
                dark += shot.at(x, y)[0] < 80 && shot.at(x, y)[1] < 80;
        EXPECT_GT(dark, 10) << "no text in the entry at row " << row;
    }
    // The raised frame: light above, dark below.
    EXPECT_GT(shot.at(shot.w / 2, 0)[0], shot.at(shot.w / 2, shot.h - 1)[0]);
}

// A row left at zero in the table (below a short picture) takes colour 56 of the colour map.
TEST(Rebar, ZeroRowsTakeTheColourMapsBlack)
{
    Fl_Double_Window win(0, 0, 100, 40);
    Fl_Rebar r(0, 0, 100, 40);
    r.end();
    win.end();
    unsigned char rows[3 * 40] = {};
    rows[0] = 200; // one picture row, then zeros
    r.bgstyle(Fl_Rebar::ROW_COLORS);
    r.rowcolors = rows;
    r.rowcolorcount = 40;
    const unsigned saved = Fl::get_color(FL_BLACK);
    Fl::set_color(FL_BLACK, 10, 20, 30);
    synth::show(&win);
    synth::Snapshot shot = synth::snapshot(&win);
    Fl::set_color(FL_BLACK, saved);
    EXPECT_EQ(shot.at(50, 0)[0], 200);
    for (int y : {1, 20, 39}) {
        const unsigned char *p = shot.at(50, y);
        EXPECT_TRUE(p[0] == 10 && p[1] == 20 && p[2] == 30)
            << "row " << y << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    win.hide();
}
