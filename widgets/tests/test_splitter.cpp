// Splitter: bar geometry, ranges, pane swapping, drawing of missing panes and dragging the bar.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include "Fl_Splitter.h"
#include "testsupport/SyntheticEvents.h"

namespace
{

// The window destroys sp and the panes still in it, so these raw pointers are not deleted here.
struct SplitterFixture : ::testing::Test {
    Fl_Double_Window win{0, 0, 100, 100};
    Fl_Splitter *sp = nullptr;
    Fl_Box *a = nullptr;
    Fl_Box *b = nullptr;

    void build(int x, int y, int w, int h)
    {
        win.begin();
        sp = new Fl_Splitter(x, y, w, h);
        a = new Fl_Box(0, 0, 10, 10, "a");
        b = new Fl_Box(0, 0, 10, 10, "b");
        sp->end();
        win.end();
        // Runs the relayout callback by hand, since the tests read geometry without running the
        // event loop that would fire the timeout.
        Fl_Splitter::cbRelayout(sp);
    }
};

int wideBar(int, int, int, int, int orientation)
{
    return orientation == 2 ? 15 : 0;
}

} // namespace

TEST_F(SplitterFixture, NewSplitterHalvesTheWidth)
{
    build(0, 0, 100, 60);
    EXPECT_EQ(sp->type(), 2);
    EXPECT_EQ(sp->barsize(), 6);
    // The bar is centred on the fraction: 100 * 0.5 less half of the 6 px bar gives 47. The second
    // pane starts at 47 + 6 = 53 and gets the remaining 47.
    EXPECT_EQ(sp->barpos(), 47);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(a->w(), 47);
    EXPECT_EQ(b->x(), 53);
    EXPECT_EQ(b->w(), 47);
    EXPECT_EQ(b->h(), 60);
}

TEST_F(SplitterFixture, BarThicknessByStyle)
{
    build(0, 0, 200, 100);
    // Style 2 takes its thickness from the painter, 15 here, and falls back to 6 without one;
    // style 7 gives 6 as well. Each case sets both style and painter, so nothing carries over from
    // the one before.
    struct Case {
        int style;
        Fl_Splitter::BarPainter painter;
        int size;
    } cases[] = {{0, nullptr, 6}, {1, nullptr, 1}, {2, wideBar, 15}, {2, nullptr, 6}, {7, nullptr, 6}};
    for (const Case &c : cases) {
        sp->barstyle(c.style);
        sp->painter(c.painter);
        EXPECT_EQ(sp->barsize(), c.size) << "style " << c.style;
        sp->layout(1);
        EXPECT_EQ(b->x() - (a->x() + a->w()), c.size);
    }
}

TEST_F(SplitterFixture, AboveEachOther)
{
    build(0, 10, 100, 200);
    sp->type(1);
    sp->position(0.25);
    // bar at trunc(200 * 0.25 + 10 - 3) = 57
    EXPECT_EQ(a->y(), 10);
    EXPECT_EQ(a->h(), 47);
    EXPECT_EQ(b->y(), 63);
    EXPECT_EQ(b->h(), 200 - 47 - 6);
    EXPECT_EQ(a->w(), 100);
}

TEST_F(SplitterFixture, PositionOutsideTheRangeIsIgnored)
{
    build(0, 0, 100, 60);
    // Values outside the range are dropped, not clamped: 1.2 does not become 0.98. The narrowed
    // range matters for 0.01, because the default accepts even 0.0, as FractionZeroClampsTheBar
    // shows.
    sp->range(0.02, 0.98);
    sp->position(0.3);
    sp->position(1.2);
    EXPECT_DOUBLE_EQ(sp->position(), 0.3);
    sp->position(0.01);
    EXPECT_DOUBLE_EQ(sp->position(), 0.3);
    EXPECT_EQ(a->w(), 27);
}

TEST_F(SplitterFixture, ResizeKeepsTheFractionAndTheBar)
{
    build(0, 0, 100, 60);
    sp->position(0.25);
    sp->resize(0, 0, 400, 60);
    EXPECT_EQ(a->w(), 97); // trunc(400 * 0.25 - 3)
    EXPECT_EQ(b->x(), 103);
    EXPECT_EQ(b->w(), 297);
}

TEST_F(SplitterFixture, FractionZeroClampsTheBar)
{
    build(0, 0, 100, 60);
    // 0 * 100 - 3 would put the bar at -3; it is held at 0, so the first pane is empty and the
    // second starts at 6.
    sp->position(0.0);
    EXPECT_EQ(sp->barpos(), 0);
    EXPECT_EQ(a->w(), 0);
    EXPECT_EQ(b->x(), 6);
}

TEST_F(SplitterFixture, SingleAndSwappedPanes)
{
    build(0, 0, 100, 60);
    sp->type(3);
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(a->w(), 100);
    // Types 3 and 4 give one pane the full width, with no room kept for a bar. Going back to 2
    // must show the pane that 4 hid.
    sp->type(4);
    EXPECT_FALSE(a->visible());
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(b->w(), 100);
    sp->type(2);
    EXPECT_TRUE(a->visible());

    // A replaced pane leaves the splitter intact and can be put back.
    Fl_Box other(0, 0, 5, 5);
    sp->second(&other);
    ASSERT_EQ(sp->children(), 2);
    EXPECT_EQ(sp->child(1), &other);
    EXPECT_EQ(b->parent(), nullptr);
    sp->second(b);
    EXPECT_EQ(sp->child(1), b);
    EXPECT_EQ(other.parent(), nullptr);
}

TEST_F(SplitterFixture, ClearForgetsThePanes)
{
    build(0, 0, 100, 60);
    sp->clear();
    EXPECT_EQ(sp->children(), 0);
    EXPECT_EQ(sp->first(), nullptr);
    EXPECT_EQ(sp->second(), nullptr);
}

TEST(Splitter, DestroyedSplitterCancelsItsRelayout)
{
    Fl_Splitter *sp = new Fl_Splitter(0, 0, 100, 100);
    new Fl_Box(0, 0, 10, 10);
    sp->end();
    // The pending timeout carries sp as its argument, so it has to be removed on destruction or it
    // would run on a deleted widget.
    EXPECT_TRUE(Fl::has_timeout(Fl_Splitter::cbRelayout, sp));
    Fl_Group::current(nullptr); // one pane leaves the splitter open
    delete sp;
    EXPECT_FALSE(Fl::has_timeout(Fl_Splitter::cbRelayout, sp));
}

TEST_F(SplitterFixture, DraggingTheBarMovesIt)
{
    build(0, 0, 100, 100);
    win.resize(50, 50, 100, 100);
    sp->range(0.02, 0.98);
    synth::show(&win);

    // Press 3 px left of the centre (50) grabs the bar; drag it to x = 30.
    synth::send(&win, FL_PUSH, 47, 50);
    EXPECT_EQ(sp->dragging(), 1);
    synth::send(&win, FL_DRAG, 40, 50);
    // The fraction follows the pointer itself and ignores the 3 px offset of the press: a release
    // at 30 gives 30 / 100 = 0.3, not 0.33.
    synth::send(&win, FL_DRAG, 30, 50);
    synth::send(&win, FL_RELEASE, 30, 50);
    EXPECT_EQ(sp->dragging(), 0);
    EXPECT_DOUBLE_EQ(sp->position(), 0.3);
    EXPECT_EQ(a->w(), 27);
    EXPECT_EQ(b->x(), 33);

    // Dragging past the range leaves the bar at the last accepted place.
    synth::drag(&win, 30, 50, 99, 50, 1);
    EXPECT_DOUBLE_EQ(sp->position(), 0.3);

    // A press 3 px right of the centre reaches the pane, not the bar.
    synth::send(&win, FL_PUSH, 33, 50);
    EXPECT_EQ(sp->dragging(), 0);
    synth::send(&win, FL_RELEASE, 33, 50);
    win.hide();
}

TEST_F(SplitterFixture, AboveEachOtherGrabZoneReachesBelowTheCentre)
{
    build(0, 0, 100, 100);
    sp->type(1);
    synth::show(&win);
    // The bar covers 47 to 52, yet rows 53 to 59 of the lower pane still grab it. Side by side, 3
    // px past the centre already belongs to the pane.
    synth::send(&win, FL_PUSH, 50, 59); // centre 50, lower pane starts at 53
    EXPECT_EQ(sp->dragging(), 1);
    synth::send(&win, FL_RELEASE, 50, 59);
    synth::send(&win, FL_PUSH, 50, 60);
    EXPECT_EQ(sp->dragging(), 0);
    synth::send(&win, FL_RELEASE, 50, 60);
    win.hide();
}

TEST_F(SplitterFixture, ChildrenAreDrawnFlatAndMissingPaneFilled)
{
    build(0, 0, 100, 100);
    a->box(FL_UP_BOX);
    synth::show(&win);
    EXPECT_EQ(a->box(), FL_FLAT_BOX);

    // With both panes gone the splitter has to fill their area itself, in its own colour. The box
    // of a is checked before this point because clear() takes the pane away.
    sp->clear();
    sp->color(FL_RED);
    sp->redraw();
    synth::settle();
    synth::Snapshot shot = synth::snapshot(&win);
    uchar px[3];
    std::copy_n(shot.at(10, 10), 3, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    std::copy_n(shot.at(49, 10), 3, px); // bar column: grip grey
    EXPECT_EQ(px[0], 240);
    win.hide();
}
