// Tabs: positions and packing, the strip height, page selection by mouse, keys and shortcuts, and
// the look of the hot and selected tabs.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "Fl_Vista_Tabs.h"
#include "testsupport/SyntheticEvents.h"

namespace
{

// Labels of this type measure as wide as the number they spell, so positions are exact.
const Fl_Labeltype NUMBER_LABEL = FL_FREE_LABELTYPE;
void numberdraw(const Fl_Label *, int, int, int, int, Fl_Align) {}
// Reads the label text as its own width, with a null label as 0 and a fixed height of 14, so no
// expected position depends on an installed font.
void numbermeasure(const Fl_Label *l, int &w, int &h)
{
    w = l->value ? std::atoi(l->value) : 0;
    h = 14;
}

// Counts the presses that reach the page. Returning 1 for FL_PUSH claims the press, so it is not
// offered further.
struct Page : Fl_Box {
    int pushes = 0;
    Page(int x, int y, int w, int h, const char *l) : Fl_Box(x, y, w, h, l) {}
    int handle(int e) override
    {
        if (e == FL_PUSH) {
            pushes++;
            return 1;
        }
        return Fl_Box::handle(e);
    }
};

// Builds tabs from label widths. The pages join t because its constructor makes it the current
// group until end(). The caller deletes t, which deletes the pages with it.
Fl_Vista_Tabs *numbertabs(int w, std::vector<const char *> labels)
{
    Fl::set_labeltype(NUMBER_LABEL, numberdraw, numbermeasure);
    Fl_Vista_Tabs *t = new Fl_Vista_Tabs(0, 0, w, 100);
    t->box(FL_NO_BOX);
    for (const char *l : labels) {
        Fl_Box *b = new Fl_Box(0, 25, w, 75, l);
        b->labeltype(NUMBER_LABEL);
    }
    t->end();
    t->value(t->child(0));
    return t;
}

} // namespace

TEST(Tabs, PositionsWithoutPacking)
{
    Fl_Vista_Tabs *t = numbertabs(400, {"40", "60", "50"});
    std::vector<int> p, wp;
    EXPECT_EQ(t->tab_positions(p, wp), 0);
    // A tab is its label plus 10 px, and an unselected one takes 2 px more: 0 + 50 = 50, 50 + 70 +
    // 2 = 122, 122 + 60 + 2 = 184. p has one entry more than there are pages, the last being where
    // the final tab ends.
    EXPECT_EQ(p, (std::vector<int>{0, 50, 122, 184}));
    EXPECT_EQ(wp, (std::vector<int>{50, 70, 60}));
    t->value(t->child(2));
    EXPECT_EQ(t->tab_positions(p, wp), 2);
    // With the third page selected, the first two carry the extra 2 px: 50 + 2 = 52 and 52 + 70 +
    // 2 = 124.
    EXPECT_EQ(p, (std::vector<int>{0, 52, 124, 184}));
    delete t;
}

TEST(Tabs, PositionsPackedIntoANarrowGroup)
{
    Fl_Vista_Tabs *t = numbertabs(100, {"50", "50", "50"});
    std::vector<int> p, wp;
    t->tab_positions(p, wp);
    // Unpacked, the tabs would end at 184. The selected one keeps its full 60 px and the other two
    // share the 40 left, as 30 and 10.
    EXPECT_EQ(p, (std::vector<int>{0, 60, 90, 100}));
    delete t;
}

TEST(Tabs, AnyNumberOfPages)
{
    std::vector<const char *> labels(300, "8");
    Fl_Vista_Tabs *t = numbertabs(100000, labels);
    std::vector<int> p, wp;
    t->tab_positions(p, wp);
    ASSERT_EQ(p.size(), 301u);
    EXPECT_EQ(p[300], 18 + 299 * 20);
    EXPECT_EQ(t->which(t->x() + p[299] + 1, 5), t->child(299));
    EXPECT_EQ(t->which(t->x() + p[300] + 5, 5), nullptr);
    delete t;

    // Packing many tabs into a narrow strip keeps every index inside the arrays.
    Fl_Vista_Tabs *narrow = numbertabs(150, labels);
    EXPECT_EQ(narrow->tab_positions(p, wp), 0);
    EXPECT_EQ(p.size(), 301u);
    EXPECT_EQ(p[0], 0);
    delete narrow;
}

TEST(Tabs, StripHeightAndHitTest)
{
    Fl_Vista_Tabs *t = numbertabs(400, {"40", "60", "50"});
    EXPECT_EQ(t->tab_height(), 25);
    EXPECT_EQ(t->which(10, 10), t->child(0));
    // The strip is the 25 px above the pages, and the hit test still accepts y = 25 itself. x =
    // 190 misses because the last tab ends at 184.
    EXPECT_EQ(t->which(60, 25), t->child(1));
    EXPECT_EQ(t->which(60, 26), nullptr);
    EXPECT_EQ(t->which(190, 10), nullptr);
    Fl_Vista_Tabs empty(0, 0, 100, 50);
    empty.end();
    EXPECT_EQ(empty.tab_height(), 50);
    delete t;
}

TEST(Tabs, ValueKeepsExactlyOnePageShown)
{
    Fl_Vista_Tabs *t = numbertabs(400, {"40", "60", "50"});
    EXPECT_EQ(t->value(t->child(1)), 1);
    EXPECT_EQ(t->value(t->child(1)), 0);
    Fl_Box stranger(0, 0, 1, 1);
    t->value(&stranger);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(t->child(i)->visible());
    // A widget that is not a page leaves all three hidden, and the getter then shows the last one
    // itself. It changes state, so the loop checking for hidden pages must run before it.
    EXPECT_EQ(t->value(), t->child(2));
    EXPECT_TRUE(t->child(2)->visible());
    delete t;
}

struct TabsFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    Fl_Vista_Tabs *tabs = nullptr;
    Page *pages[3] = {};
    int callbacks = 0;

    static void cb(Fl_Widget *w, void *) { static_cast<TabsFixture *>(w->user_data())->callbacks++; }

    void SetUp() override
    {
        win = new Fl_Double_Window(100, 100, 400, 200);
        tabs = new Fl_Vista_Tabs(10, 10, 380, 180);
        const char *labels[3] = {"&Info", "Schedule", "Stats"};
        for (int i = 0; i < 3; i++)
            pages[i] = new Page(10, 35, 380, 155, labels[i]);
        tabs->end();
        tabs->callback(cb, this);
        win->end();
        synth::show(win);
    }
    void TearDown() override { synth::discard(win); }
    // Middle of tab i in window coordinates. p[i + 1] exists for the last tab too, because
    // tab_positions() adds the end position.
    int tabcentre(int i)
    {
        std::vector<int> p, wp;
        tabs->tab_positions(p, wp);
        return tabs->x() + (p[i] + p[i + 1]) / 2;
    }
};

TEST_F(TabsFixture, ClicksChangeThePage)
{
    EXPECT_EQ(tabs->value(), pages[0]);
    int x1 = tabcentre(1), x2 = tabcentre(2);
    synth::click(win, x1, 20);
    EXPECT_EQ(tabs->value(), pages[1]);
    EXPECT_EQ(callbacks, 1);
    synth::click(win, x1, 20);
    EXPECT_EQ(callbacks, 1); // the shown page did not change

    // Press on one tab and release over another: the page under the release.
    synth::send(win, FL_PUSH, x1, 20);
    EXPECT_EQ(tabs->push(), pages[1]);
    synth::send(win, FL_DRAG, x2, 20);
    synth::send(win, FL_RELEASE, x2, 20);
    EXPECT_EQ(tabs->value(), pages[2]);
    EXPECT_EQ(tabs->push(), nullptr);
    EXPECT_EQ(callbacks, 2);

    // Below the strip the click belongs to the page.
    synth::click(win, 100, 100);
    EXPECT_EQ(pages[2]->pushes, 1);
    EXPECT_EQ(tabs->value(), pages[2]);
}

TEST_F(TabsFixture, ArrowKeysStepThroughThePages)
{
    EXPECT_EQ(tabs->handle(FL_KEYBOARD), tabs->handle(FL_KEYBOARD)); // warm-up: any key passes on
    Fl::e_keysym = FL_Left;
    // The keys do not wrap: Left on the first page and Right on the last return 0 and run no
    // callback, so three of the five arrow presses are counted.
    EXPECT_EQ(tabs->handle(FL_KEYBOARD), 0);
    Fl::e_keysym = FL_Right;
    EXPECT_EQ(tabs->handle(FL_KEYBOARD), 1);
    EXPECT_EQ(tabs->value(), pages[1]);
    EXPECT_EQ(tabs->handle(FL_KEYBOARD), 1);
    EXPECT_EQ(tabs->handle(FL_KEYBOARD), 0);
    EXPECT_EQ(tabs->value(), pages[2]);
    Fl::e_keysym = FL_Left;
    EXPECT_EQ(tabs->handle(FL_KEYBOARD), 1);
    EXPECT_EQ(tabs->value(), pages[1]);
    EXPECT_EQ(callbacks, 3);
}

TEST_F(TabsFixture, LabelShortcutShowsThePage)
{
    tabs->value(pages[2]);
    Fl::e_keysym = 'i';
    Fl::e_text = const_cast<char *>("I");
    Fl::e_length = 1;
    Fl::e_state = FL_ALT;
    // The letter after the ampersand in the first label matches the event text while Alt is held.
    // The event fields are set by hand because handle() is called directly.
    EXPECT_EQ(tabs->handle(FL_SHORTCUT), 1);
    EXPECT_EQ(tabs->value(), pages[0]);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(tabs->handle(FL_SHORTCUT), 1); // already shown: the callback still runs
    EXPECT_EQ(callbacks, 2);
    // The event state is global to FLTK, so Alt is cleared for the tests that follow.
    Fl::e_state = 0;
}

TEST_F(TabsFixture, HotAndSelectedTabsAreDrawn)
{
    std::vector<int> p, wp;
    tabs->tab_positions(p, wp);
    int x1 = tabs->x() + p[1];
    synth::move(win, tabcentre(1), 20);
    tabs->redraw();
    synth::settle();
    synth::Snapshot shot = synth::snapshot(win);
    unsigned char px[3];
    // The hot tab is not the selected one and its top lies 2 px lower, hence y + 2 here and plain
    // y for the selected tab below.
    std::copy_n(shot.at(x1 + 5, tabs->y() + 2), 3, px); // hot tab's top frame
    EXPECT_EQ(px[0], 60);
    EXPECT_EQ(px[1], 127);
    EXPECT_EQ(px[2], 177);
    std::copy_n(shot.at(tabs->x() + p[0] + 5, tabs->y()), 3, px); // selected tab's frame
    EXPECT_EQ(px[0], 144);
    std::copy_n(shot.at(tabs->x() + 100, tabs->y() + 100), 3, px); // the pane
    EXPECT_EQ(px[0], 240);
}
