// Scroll groups: which scrollbars the content needs, scrolling, clearing, resizing and the
// width-keeping and gradient variants.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include "Fl_Vista_Scroll.h"
#include "Fl_Vista_Scroll_KeepWidth.h"
#include "Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "ThemeRegistry.h"
#include "VistaTheme.h"
#include "testsupport/SyntheticEvents.h"
#include "widgets/paint/VistaScrollbarPainter.h"

namespace
{

// Exposes the view box for checks.
struct ProbeScroll : Fl_Vista_Scroll {
    using Fl_Vista_Scroll::Fl_Vista_Scroll;
    void view(int &X, int &Y, int &W, int &H) { bbox(X, Y, W, H); }
};

struct ScrollFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    ProbeScroll *sc = nullptr;

    void SetUp() override
    {
        win = new Fl_Double_Window(100, 100, 300, 300);
        sc = new ProbeScroll(0, 0, 200, 200);
    }
    void TearDown() override { synth::discard(win); }
    // Closes the group, shows the window and runs the layout pass.
    void pass()
    {
        if (Fl_Group::current() == sc) {
            sc->end();
            win->end();
            synth::show(win);
        }
        sc->redraw();
        synth::settle();
        synth::snapshot(win); // one layout pass for certain, whatever the server did
    }
};

} // namespace

TEST_F(ScrollFixture, ScrollbarsFollowTheContent)
{
    struct Case {
        int type, cw, ch;
        bool vert, horz;
    } cases[] = {
        {Fl_Vista_Scroll::BOTH, 100, 100, false, false},
        {Fl_Vista_Scroll::BOTH, 100, 201, true, false},
        {Fl_Vista_Scroll::BOTH, 190, 201, true, true}, // wider than the view less the vertical bar
        {Fl_Vista_Scroll::BOTH, 201, 100, false, true},
        {Fl_Vista_Scroll::BOTH, 201, 190, true, true}, // no longer fits the height less the horizontal bar
        {Fl_Vista_Scroll::VERTICAL, 400, 100, false, false},
        {Fl_Vista_Scroll::VERTICAL_ALWAYS, 50, 50, true, false},
        {Fl_Vista_Scroll::HORIZONTAL, 50, 400, false, false},
        {Fl_Vista_Scroll::BOTH_ALWAYS, 10, 10, true, true},
    };
    Fl_Box *box = new Fl_Box(0, 0, 10, 10);
    pass();
    for (const Case &c : cases) {
        sc->type(c.type);
        box->resize(0, 0, c.cw, c.ch);
        pass();
        EXPECT_EQ(sc->scrollbar.visible() != 0, c.vert) << c.type << " " << c.cw << "x" << c.ch;
        EXPECT_EQ(sc->hscrollbar.visible() != 0, c.horz) << c.type << " " << c.cw << "x" << c.ch;
        EXPECT_EQ(sc->xposition(), 0);
        EXPECT_EQ(sc->yposition(), 0);
        int X, Y, W, H;
        sc->view(X, Y, W, H);
        EXPECT_EQ(W, c.vert ? 184 : 200);
        EXPECT_EQ(H, c.horz ? 184 : 200);
    }
}

TEST_F(ScrollFixture, AlwaysOnSliderFillsTheTrack)
{
    new Fl_Box(0, 0, 50, 50);
    sc->type(Fl_Vista_Scroll::VERTICAL_ALWAYS);
    pass();
    EXPECT_TRUE(sc->scrollbar.visible());
    EXPECT_EQ(sc->scrollbar.value(), 0);
    EXPECT_FLOAT_EQ(sc->scrollbar.slider_size(), 1.0f);
}

TEST_F(ScrollFixture, PositionMovesTheContent)
{
    Fl_Box *a = new Fl_Box(0, 0, 150, 400);
    Fl_Box *b = new Fl_Box(0, 400, 150, 20);
    pass();
    sc->position(0, 120);
    EXPECT_EQ(a->y(), -120);
    EXPECT_EQ(b->y(), 280);
    EXPECT_EQ(a->h(), 400);
    pass();
    EXPECT_EQ(sc->yposition(), 120);
    EXPECT_EQ(sc->scrollbar.value(), 120);

    // Scrolling to where the group already is moves nothing and asks for no drawing.
    sc->clear_damage();
    sc->position(0, 120);
    EXPECT_EQ(sc->damage(), 0);
    EXPECT_EQ(a->y(), -120);
}

TEST_F(ScrollFixture, WheelScrollsTheGroup)
{
    Fl_Box *a = new Fl_Box(0, 0, 150, 600);
    pass();
    synth::at(win, 50, 50);
    Fl::e_dx = 0;
    Fl::e_dy = 3;
    Fl::handle(FL_MOUSEWHEEL, win);
    EXPECT_EQ(sc->yposition(), 48);
    EXPECT_EQ(a->y(), -48);
    pass();
    EXPECT_EQ(sc->yposition(), 48);
}

TEST_F(ScrollFixture, CornerIsFilledWithTheGroupColour)
{
    new Fl_Box(0, 0, 400, 400);
    sc->color(fl_rgb_color(10, 200, 30));
    pass();
    ASSERT_TRUE(sc->scrollbar.visible() && sc->hscrollbar.visible());
    synth::Snapshot shot = synth::snapshot(win);
    uchar px[3];
    std::copy_n(shot.at(190, 190), 3, px);
    EXPECT_EQ(px[0], 10);
    EXPECT_EQ(px[1], 200);
    EXPECT_EQ(px[2], 30);
}

TEST_F(ScrollFixture, ClearKeepsOnlyTheScrollbars)
{
    new Fl_Box(0, 0, 400, 400);
    new Fl_Box(0, 0, 40, 40);
    pass();
    sc->clear();
    EXPECT_EQ(sc->children(), 2);
    pass();
    EXPECT_FALSE(sc->scrollbar.visible());
    EXPECT_FALSE(sc->hscrollbar.visible());
}

TEST_F(ScrollFixture, ScrollbarsStayLastChildren)
{
    pass();
    sc->begin();
    new Fl_Box(0, 0, 20, 20);
    sc->end();
    win->end();
    Fl_Box *late = new Fl_Box(0, 30, 20, 20);
    sc->add(late);
    pass();
    EXPECT_EQ(sc->child(sc->children() - 1), &sc->scrollbar);
    EXPECT_EQ(sc->child(sc->children() - 2), &sc->hscrollbar);
}

TEST_F(ScrollFixture, ResizeOnlyMovesTheContent)
{
    Fl_Box *a = new Fl_Box(5, 5, 50, 60);
    pass();
    sc->resize(10, 20, 100, 90);
    EXPECT_EQ(a->x(), 15);
    EXPECT_EQ(a->y(), 25);
    EXPECT_EQ(a->w(), 50);
    EXPECT_EQ(a->h(), 60);
}

// Resized to width 500, a child at the left edge is 460 wide and each pixel of indent adds one:
// a child indented 10, as the statistics charts are, ends 20 short of the right edge, clear of
// the scrollbar. Heights and the moved positions are kept.
TEST(ScrollKeepWidth, ChildrenTakeTheGroupsWidthLessFortyPlusTheirIndent)
{
    Fl_Vista_Scroll_KeepWidth g(0, 0, 300, 200);
    Fl_Box *edge = new Fl_Box(0, 0, 100, 20);
    Fl_Box *chart = new Fl_Box(10, 30, 100, 25);
    Fl_Box *deeper = new Fl_Box(30, 60, 100, 20);
    g.end();
    g.resize(0, 0, 500, 200);
    EXPECT_EQ(edge->w(), 460);
    EXPECT_EQ(chart->w(), 470);
    EXPECT_EQ(deeper->w(), 490);
    EXPECT_EQ(chart->x() + chart->w(), g.x() + g.w() - 20);
    EXPECT_LE(chart->x() + chart->w(), g.x() + g.w() - Fl::scrollbar_size());
    EXPECT_EQ(chart->h(), 25);
    g.resize(40, 10, 300, 200); // moved as well: the indent is taken after the move
    EXPECT_EQ(chart->x(), 50);
    EXPECT_EQ(chart->y(), 40);
    EXPECT_EQ(edge->w(), 260);
    EXPECT_EQ(chart->w(), 270);
}

TEST(ScrollGradient, BackgroundRunsFromWhiteToLavender)
{
    Fl_Double_Window win(0, 0, 200, 200);
    Fl_Vista_Scroll_KeepWidth_GradBG g(0, 0, 200, 200);
    g.box(FL_FLAT_BOX);
    g.end();
    win.end();
    synth::show(&win);
    EXPECT_EQ(g.box(), FL_NO_BOX);
    synth::Snapshot shot = synth::snapshot(&win);
    uchar top[3], bottom[3];
    std::copy_n(shot.at(50, 0), 3, top);
    std::copy_n(shot.at(50, 199), 3, bottom);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 255);
    EXPECT_NEAR(bottom[0], 235, 2);
    EXPECT_NEAR(bottom[1], 235, 2);
    EXPECT_EQ(bottom[2], 255);
    win.hide();
}

namespace
{
// A window that leaves its damage in place, so that a later off-screen pass draws exactly what a
// repaint of the screen would draw.
struct HeldWindow : Fl_Double_Window {
    using Fl_Double_Window::Fl_Double_Window;
    void flush() override {}
};
} // namespace

TEST(ScrollThemed, HoldingAnArrowMovesTheThumbWithoutLeavingCopies)
{
    setupvistatheme();
    HeldWindow win(100, 100, 220, 220);
    Fl_Vista_Scroll sc(0, 0, 200, 200);
    new Fl_Box(0, 0, 150, 3000);
    sc.end();
    win.end();
    applytheme("Vista");
    synth::show(&win);
    ASSERT_TRUE(sc.scrollbar.visible());
    const Fl_Scrollbar_Theme &sb = sc.scrollbar;
    const int ax = sb.x() + 8, ay = sb.y() + sb.h() - 8; // the down arrow
    synth::Snapshot shot = synth::snapshot(&win, [&] {
        synth::send(&win, FL_PUSH, ax, ay);
        synth::DrawAccess::drawnow(&win); // the push repaints the whole scrollbar
        win.clear_damage();
        // the button stays down: the scrollbar steps on by itself, repainting only what moved
        const int pushed = sc.yposition();
        for (int i = 0; i < 300 && sc.yposition() < pushed + 40; ++i)
            Fl::wait(0.01);
        EXPECT_GE(sc.yposition(), pushed + 40);
    });
    synth::send(&win, FL_RELEASE, ax, ay);
    // Down the middle of the track, only the thumb where it is now differs from the track.
    const int column = sb.x() + 5, first = sb.y() + 16, last = sb.y() + sb.h() - 17;
    int thumbrows = 0;
    for (int y = first; y <= last; ++y) {
        const unsigned char *p = shot.at(column, y);
        if (p[0] != 240 || p[1] != 240 || p[2] != 240) ++thumbrows;
    }
    int xs, ys, ws, hs;
    vistascrollbarpart(const_cast<Fl_Scrollbar_Theme *>(&sb), sb.x(), first, 16, last - first + 1, xs, ys, ws,
                       hs);
    EXPECT_EQ(thumbrows, hs - 2) << "rows of the track that are not track at y position " << sc.yposition();
    win.hide();
}
