// Look states, bar fractions, scrollbar geometry, dialog and floating-panel layout: pure functions.
#include "Fl_Float_Info.h"
#include "Fl_Link.h"
#include "MessageBox.h"
#include "ThemeRecord.h"
#include "widgets/paint/VistaButtonPainter.h"
#include "widgets/paint/VistaProgressPainter.h"
#include "widgets/paint/VistaScrollbarPainter.h"

#include <FL/Enumerations.H>

#include <gtest/gtest.h>

// Checks the rules for looks, sizes and positions by passing plain numbers to functions and
// comparing the results, with no window and no state shared between tests. Where one result feeds
// another call, the tests follow that chain: a look carries the state for the next draw, and a
// scrollbar layout goes into the thumb's state. Expected positions are mostly written out as sums,
// so the margins and widths behind them can be read off.
TEST(ButtonLook, EventsMoveTheLookAsTheTableSays)
{
    // face is what this draw shows and after is what is remembered for the next one. They can
    // differ, as for a release, which shows hover but keeps the pressed state.
    struct Case {
        int event, before;
        bool hoverok;
        int face, after;
    } cases[] = {
        {FL_ENTER, LOOK_NORMAL, true, FACE_HOVER, LOOK_HOVER},
        {FL_ENTER, LOOK_NORMAL, false, FACE_NORMAL, LOOK_NORMAL}, // inactive: no hover
        {FL_LEAVE, LOOK_PRESSED, true, FACE_NORMAL, LOOK_NORMAL},
        {FL_MOVE, LOOK_NORMAL, true, FACE_NORMAL, LOOK_HOVER}, // this draw normal, next hover
        {FL_MOVE, LOOK_HOVER, true, FACE_HOVER, LOOK_HOVER},
        {FL_FOCUS, LOOK_HOVER, true, FACE_PRESSED, LOOK_PRESSED}, // push with the mouse over it
        {FL_FOCUS, LOOK_NORMAL, true, FACE_NORMAL, LOOK_NORMAL},  // Tab focus, mouse elsewhere
        {FL_RELEASE, LOOK_PRESSED, true, FACE_HOVER, LOOK_PRESSED},
        {FL_KEYDOWN, LOOK_NORMAL, true, FACE_NORMAL, LOOK_NORMAL},
    };
    for (const Case &c : cases) {
        const sButtonLook l = buttonlook(c.event, c.before, c.hoverok);
        EXPECT_EQ(l.face, c.face) << "event " << c.event << " from " << c.before;
        EXPECT_EQ(l.drawstate, c.after) << "event " << c.event << " from " << c.before;
    }
    EXPECT_EQ(checklook(FL_ENTER, LOOK_NORMAL, true), LOOK_HOVER);
    EXPECT_EQ(checklook(FL_ENTER, LOOK_NORMAL, false), LOOK_NORMAL);
    // A move gives hover here even when hovering is not allowed; only the enter event honours that
    // flag.
    EXPECT_EQ(checklook(FL_MOVE, LOOK_NORMAL, false), LOOK_HOVER);
    EXPECT_EQ(checklook(FL_LEAVE, LOOK_HOVER, true), LOOK_NORMAL);
    // Focus leaves the hover look alone, while buttonlook turns the same input into pressed.
    EXPECT_EQ(checklook(FL_FOCUS, LOOK_HOVER, true), LOOK_HOVER);
}

TEST(ButtonLook, CheckMarkHasThirtyPointsInThreeColours)
{
    int n = 0;
    // The table holds x, y pairs and ends at a negative x, so the loop needs that end mark to
    // stop.
    while (g_checkmarkpoints[2 * n] >= 0)
        ++n;
    EXPECT_EQ(n, 30);
    // There is one colour index per point. The first change falls between points 10 and 11.
    EXPECT_EQ(g_checkmarkcolors[10], 0);
    EXPECT_EQ(g_checkmarkcolors[11], 1);
    EXPECT_EQ(g_checkmarkcolors[29], 2);
}

// The fraction is (value - minimum) / (maximum - minimum), held between 0 and 1. For 150 in 100 to
// 200 that is 50 / 100, and 120 in 0 to 100 is cut to 1.
TEST(Progress, FractionCountsFromTheMinimum)
{
    EXPECT_DOUBLE_EQ(progressfraction(50, 0, 100), 0.5);
    EXPECT_DOUBLE_EQ(progressfraction(150, 100, 200), 0.5); // not 150 / 100
    EXPECT_DOUBLE_EQ(progressfraction(120, 0, 100), 1.0);
    EXPECT_DOUBLE_EQ(progressfraction(-5, 0, 100), 0.0);
    EXPECT_DOUBLE_EQ(progressfraction(0.3, 0, 0), 0.3); // zero range counts as 1
}

TEST(Progress, ColouredBarRunsRedYellowGreen)
{
    const sColProgressColors red = colprogresscolors(0.0);
    EXPECT_TRUE(sameRgb(red.b1, rgbc(222, 0, 0)));
    const sColProgressColors yellow = colprogresscolors(0.5);
    EXPECT_TRUE(sameRgb(yellow.t0, rgbc(230, 230, 205)));
    EXPECT_TRUE(sameRgb(yellow.b0, rgbc(210, 210, 0)));
    const sColProgressColors green = colprogresscolors(1.0);
    EXPECT_TRUE(sameRgb(green.t1, rgbc(124, 236, 126)));
    EXPECT_TRUE(sameRgb(green.b1, rgbc(83, 187, 88)));
    // Between the stops at 0, 0.5 and 1 each channel is interpolated. Yellow's b0 is 210, 210, 0,
    // so the halfway value 189, 107, 3 puts red's b0 near 168, 4, 6.
    const sColProgressColors quarter = colprogresscolors(0.25); // halfway red to yellow
    EXPECT_TRUE(sameRgb(quarter.b0, rgbc(189, 107, 3)));
}

TEST(Progress, ColouredBarText)
{
    // Percentages are cut, not rounded, so 100% appears only when the bar is full.
    EXPECT_EQ(colprogresstext(0, 0.999, nullptr), "99%");
    EXPECT_EQ(colprogresstext(0, 1.0, nullptr), "100%");
    EXPECT_EQ(colprogresstext(1, 0.5, "3/7"), "3/7");
    // In the mode that shows the caller's text, a null text gives an empty string and does not
    // fall back to the percentage.
    EXPECT_EQ(colprogresstext(1, 0.5, nullptr), "");
}

TEST(Scrollbar, ThumbFollowsTheSliderGeometry)
{
    // This is the track of a bar 200 long and 16 thick, after an arrow of 16 at each end.
    const sRect track{0, 16, 16, 168};
    sRect t = scrollthumbrect(false, 0, 0, 100, 0.25f, track);
    EXPECT_EQ(t.y, 16);
    // A quarter of 168 is 42, which leaves 126 pixels of travel. At the maximum the thumb starts
    // at 16 + 126 = 142 and ends flush with the track at 184.
    EXPECT_EQ(t.h, 42);
    t = scrollthumbrect(false, 100, 0, 100, 0.25f, track);
    EXPECT_EQ(t.y + t.h, 16 + 168);
    t = scrollthumbrect(false, 7, 5, 5, 0.25f, track); // empty range: middle
    EXPECT_EQ(t.y, 16 + (168 - 42) / 2 + 0);
    t = scrollthumbrect(false, 0, 0, 100, 0.0f, track); // never shorter than half the thickness + 1
    // 16 / 2 + 1 = 9, so a tiny slider size still leaves something to grab.
    EXPECT_EQ(t.h, 9);
    t = scrollthumbrect(true, 50, 0, 100, 0.5f, sRect{16, 0, 100, 16});
    // The thumb takes half of 100, and a value halfway along the range uses half of the remaining
    // 50 pixels.
    EXPECT_EQ(t.x, 16 + 25);
    EXPECT_EQ(t.w, 50);
}

TEST(Scrollbar, ArrowsOnlyWhenLongEnough)
{
    // 48 is three times the thickness: two square arrows and a track of 16 between them. One pixel
    // less drops both arrows and gives the whole length to the track.
    sScrollLayout l = scrolllayout(false, sRect{0, 0, 16, 48}, 0, 0, 1, 0.5f);
    EXPECT_TRUE(l.arrows);
    EXPECT_EQ(l.track.y, 16);
    EXPECT_EQ(l.track.h, 16);
    l = scrolllayout(false, sRect{0, 0, 16, 47}, 0, 0, 1, 0.5f);
    EXPECT_FALSE(l.arrows);
    EXPECT_EQ(l.track.h, 47);
    l = scrolllayout(true, sRect{0, 0, 47, 16}, 0, 0, 1, 0.5f);
    EXPECT_FALSE(l.arrows);
    // The drawn thumb is narrowed by a pixel at each end and is 15 wide.
    l = scrolllayout(false, sRect{0, 0, 16, 200}, 0, 0, 100, 0.25f);
    EXPECT_EQ(l.ty, 17);
    EXPECT_EQ(l.rx, 14);
    // by is the last row of the thumb, not the one after it, hence the added one.
    EXPECT_EQ(l.by - l.ty + 1, l.th);
}

TEST(Scrollbar, PointerPicksThumbAndArrowLooks)
{
    const sRect bar{0, 0, 16, 200};
    const sScrollLayout l = scrolllayout(false, bar, 0, 0, 100, 0.25f);
    EXPECT_EQ(scrollthumbstate(l, bar, 100, 100, false), THUMB_NORMAL);
    EXPECT_EQ(scrollthumbstate(l, bar, 5, l.ty + 5, false), THUMB_HOVER);
    // At y = 150 the pointer is well past the thumb, but a drag keeps the pressed look while it
    // stays over the bar. The next check moves to x = 100, off the bar, and the look is lost even
    // though the button is still held.
    EXPECT_EQ(scrollthumbstate(l, bar, 5, 150, true), THUMB_PRESSED); // held anywhere over the bar
    EXPECT_EQ(scrollthumbstate(l, bar, 100, 150, true), THUMB_NORMAL);
    EXPECT_EQ(scrollarrowstate(false, bar, 0, 100, 100, THUMB_NORMAL), ARROW_NORMAL);
    // An arrow has a middle look for when the pointer is over the bar but not over that arrow.
    EXPECT_EQ(scrollarrowstate(false, bar, 0, 5, 150, THUMB_NORMAL), ARROW_HIGH);
    EXPECT_EQ(scrollarrowstate(false, bar, 0, 5, 5, THUMB_NORMAL), ARROW_HOVER);
    // Arrow 1 covers the last 16 pixels, 184 to 199. Being over it wins over the pressed thumb,
    // while away from the bar a pressed thumb still keeps the arrow at the middle look.
    EXPECT_EQ(scrollarrowstate(false, bar, 1, 5, 190, THUMB_PRESSED), ARROW_HOVER);
    EXPECT_EQ(scrollarrowstate(false, bar, 1, 100, 100, THUMB_PRESSED), ARROW_HIGH);
}

TEST(Dialog, ChoiceButtonsEndTenPixelsFromTheRight)
{
    int xs[3];
    // A width of 0 marks a hidden button, which takes neither space nor a gap. Its x is not
    // checked.
    const int two[3] = {0, 60, 70}; // left hidden
    choicebuttonrow(two, 420, xs);
    EXPECT_EQ(xs[1], 420 - 10 - 70 - 10 - 60);
    EXPECT_EQ(xs[2], 420 - 10 - 70);
    const int three[3] = {50, 60, 70};
    choicebuttonrow(three, 420, xs);
    // The 210 is 50 + 60 + 70 plus three gaps of 10, one of them at the right edge.
    EXPECT_EQ(xs[0], 420 - 210);
    EXPECT_EQ(xs[1] - (xs[0] + 50), 10);
}

TEST(FloatInfo, SlidesInStaysAndSlidesOut)
{
    int x = 0, y = 0;
    // Bottom edge, right end, 40 steps, parent 400 x 300 at the origin, panel 100 x 50.
    Fl_Float_Info::slideposition(FLOAT_BOTTOM, 1.0f, 0, 40, 0, 0, 400, 300, 100, 50, x, y);
    EXPECT_EQ(x, 300);
    // At step 0 the panel lies just outside the parent's bottom edge.
    EXPECT_EQ(y, 300);
    Fl_Float_Info::slideposition(FLOAT_BOTTOM, 1.0f, 4, 40, 0, 0, 400, 300, 100, 50, x, y);
    // Half of the 50 pixels are in after 4 of 40 steps, which fits a slide that lasts 8 steps, a
    // fifth of the run.
    EXPECT_EQ(y, 300 - 25);
    Fl_Float_Info::slideposition(FLOAT_BOTTOM, 1.0f, 20, 40, 0, 0, 400, 300, 100, 50, x, y);
    EXPECT_EQ(y, 250);
    Fl_Float_Info::slideposition(FLOAT_BOTTOM, 1.0f, 39, 40, 0, 0, 400, 300, 100, 50, x, y);
    // One step before the end an eighth of the panel is left: 50 / 8 is 6.25, cut to 6.
    EXPECT_EQ(y, 300 - 6);
    Fl_Float_Info::slideposition(FLOAT_TOP, 0.5f, 20, 40, 0, 0, 400, 300, 100, 50, x, y);
    // The fraction places the panel along its edge within the free length: (400 - 100) * 0.5 =
    // 150.
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 0);
    Fl_Float_Info::slideposition(FLOAT_RIGHT, 0.0f, 20, 40, 10, 20, 400, 300, 100, 50, x, y);
    // The parent's origin is added: 10 + 400 - 100 = 310 across, and fraction 0 keeps y at the
    // parent's top, 20.
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 20);
}

TEST(Link, SchemeIsAddedOnlyWhenMissing)
{
    EXPECT_EQ(Fl_Link::address("example.org/a"), "http://example.org/a");
    EXPECT_EQ(Fl_Link::address("https://example.org"), "https://example.org");
    EXPECT_EQ(Fl_Link::address("http://example.org"), "http://example.org");
    EXPECT_EQ(Fl_Link::address("ftp://example.org"), "ftp://example.org"); // refused later
    // Finding :// is not enough. The space before it means that this is no scheme, so the prefix
    // is still added.
    EXPECT_EQ(Fl_Link::address("a b://c"), "http://a b://c");
    // Null counts as an empty address and gives the bare prefix.
    EXPECT_EQ(Fl_Link::address(nullptr), "http://");
}
