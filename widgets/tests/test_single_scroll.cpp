// Single-widget scrolling: the container sizes its widget to the view, decides the scrollbars from
// the widget's content size and clamps the scroll position.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include "Fl_Single_Widget.h"
#include "Fl_Vista_Single_Scroll.h"
#include "testsupport/SyntheticEvents.h"

namespace
{

// Runs a real container and a widget that counts its resizes through layout passes and checks that
// the two agree on size, position and scrollbars. Tests set the widget's content size, call pass()
// to have the container lay itself out, and read both sides. A change can take two passes: the
// first settles the scrollbars and the container's position, the next hands the resulting view and
// position to the widget.
struct CountingWidget : Fl_Single_Widget {
    int resizes = 0;
    CountingWidget(int x, int y, int w, int h) : Fl_Single_Widget(x, y, w, h) {}
    void resize(int x, int y, int w, int h) override
    {
        resizes++;
        Fl_Single_Widget::resize(x, y, w, h);
    }
};

struct SingleFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    Fl_Vista_Single_Scroll *sc = nullptr;
    CountingWidget *sw = nullptr;

    void SetUp() override
    {
        win = new Fl_Double_Window(100, 100, 300, 300);
        sc = new Fl_Vista_Single_Scroll(0, 0, 200, 200);
        // Starts 180 wide in a view of 200, so a later width of 200 shows that the container did
        // the sizing.
        sw = new CountingWidget(0, 0, 180, 200);
        sc->setwidget(sw);
        sc->end();
        win->end();
        synth::show(win);
        pass();
    }
    void TearDown() override { synth::discard(win); }
    void pass()
    {
        // Layout is part of drawing, so the container must be damaged before the window is drawn.
        sc->redraw();
        synth::settle();
        synth::snapshot(win); // one layout pass for certain, whatever the server did
    }
    void scrollto(int y)
    {
        // The new position is set on the widget first; updatescrollbars() then carries it to the
        // container.
        sw->yposition(y);
        sw->updatescrollbars();
        pass();
    }
};

} // namespace

TEST_F(SingleFixture, FittingContentNeedsNoScrollbars)
{
    EXPECT_EQ(sc->child(0), sw);
    sw->contentw(150);
    sw->contenth(150);
    pass();
    EXPECT_FALSE(sc->scrollbar.visible());
    EXPECT_FALSE(sc->hscrollbar.visible());
    EXPECT_EQ(sc->xposition(), 0);
    EXPECT_EQ(sc->yposition(), 0);
    EXPECT_EQ(sw->w(), 200);
    EXPECT_EQ(sw->h(), 200);
}

TEST_F(SingleFixture, PositionIsClampedToTheContent)
{
    sc->type(Fl_Vista_Scroll::VERTICAL);
    sw->contentw(100);
    sw->contenth(500);
    pass();
    ASSERT_TRUE(sc->scrollbar.visible());
    pass(); // the widget takes the narrower view from the pass after the scrollbar appeared
    // The vertical scrollbar takes 16 of the 200 pixels.
    EXPECT_EQ(sw->w(), 184);
    struct Case {
        int asked, kept;
    } cases[] = {{300, 301}, {400, 301}, {150, 150}, {0, 0}};
    // The cases share one container, so each starts where the last one ended: 400 is asked for at
    // 301 and must stay there, then 150 scrolls back up.
    for (const Case &c : cases) {
        scrollto(c.asked);
        EXPECT_EQ(sc->yposition(), c.kept) << c.asked;
        EXPECT_EQ(sc->scrollbar.value(), c.kept) << c.asked;
        pass();
        EXPECT_EQ(sw->yposition(), c.kept) << c.asked;
        EXPECT_EQ(sw->y(), 0);
    }
}

TEST_F(SingleFixture, ShrinkingContentScrollsBackToTheTop)
{
    sw->contenth(500);
    sw->contentw(100);
    pass();
    scrollto(150);
    EXPECT_EQ(sc->yposition(), 150);
    // 120 of content fits the view of 200, so the offset of 150 has nothing left to scroll and
    // must drop to 0.
    sw->contenth(120);
    pass();
    EXPECT_FALSE(sc->scrollbar.visible());
    EXPECT_EQ(sc->yposition(), 0);
    pass();
    EXPECT_EQ(sw->yposition(), 0);
}

TEST_F(SingleFixture, AlwaysOnWithSmallContent)
{
    sc->type(Fl_Vista_Scroll::VERTICAL_ALWAYS);
    sw->contenth(50);
    sw->contentw(50);
    pass();
    EXPECT_TRUE(sc->scrollbar.visible());
    EXPECT_FLOAT_EQ(sc->scrollbar.slider_size(), 1.0f);
    EXPECT_EQ(sc->yposition(), 0);
}

TEST_F(SingleFixture, UpdateScrollbarsScrollsTheContainer)
{
    sw->contenth(800);
    sw->contentw(100);
    pass();
    sw->yposition(50);
    sw->updatescrollbars();
    // Checked before any pass, so the container must have moved within updatescrollbars() itself.
    EXPECT_EQ(sc->scrollbar.value(), 50);
    EXPECT_EQ(sc->yposition(), 50);
    pass();
    EXPECT_EQ(sw->yposition(), 50);
    EXPECT_EQ(sw->y(), 0); // back on the view box
}

TEST_F(SingleFixture, WideContentShowsBothScrollbars)
{
    sw->contentw(600);
    sw->contenth(600);
    pass();
    EXPECT_TRUE(sc->scrollbar.visible());
    EXPECT_TRUE(sc->hscrollbar.visible());
    pass();
    EXPECT_EQ(sw->w(), 184);
    EXPECT_EQ(sw->h(), 184);
    EXPECT_EQ(sc->hscrollbar.y(), 184);
}

TEST_F(SingleFixture, DragRedrawsBothScrollbars)
{
    sw->contenth(600);
    sw->contentw(600);
    pass();
    // Cleared so that damage found afterwards can only come from the drag.
    sc->scrollbar.clear_damage();
    sc->hscrollbar.clear_damage();
    synth::at(win, 60, 60);
    sc->handle(FL_DRAG);
    EXPECT_NE(sc->scrollbar.damage(), 0);
    EXPECT_NE(sc->hscrollbar.damage(), 0);
}

TEST_F(SingleFixture, ContainerResizeReachesTheWidget)
{
    // SetUp has already caused resizes, so only growth from this count tells anything.
    int before = sw->resizes;
    sc->resize(0, 0, 250, 150);
    pass();
    EXPECT_GT(sw->resizes, before);
    EXPECT_TRUE(sc->scrollbar.visible()); // 200 of content in a view 150 high
    EXPECT_EQ(sw->w(), 250 - 16);
    EXPECT_EQ(sw->h(), 150 - (sc->hscrollbar.visible() ? 16 : 0));
}
