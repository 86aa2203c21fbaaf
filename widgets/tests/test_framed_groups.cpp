// The section frame and the collapsible pane.
#include <gtest/gtest.h>

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include "Fl_Vista_Group.h"
#include "Fl_Vista_Next_Action.h"
#include "testsupport/SyntheticEvents.h"

namespace
{

// Checks the section frame and the folding pane on real windows: a test builds its widgets, shows
// the window, sends synthetic events or takes a snapshot, and hands the window to synth::discard
// last. Three frame tests sample single pixels and let isframe compare them exactly with the frame
// colour. Their sample points come from font metrics, so the font has to be set again after the
// snapshot and before fl_height or fl_width is read. The pane tests compare widget geometry after
// clicks, or count dark title pixels.
bool isframe(const unsigned char *p)
{
    return p[0] == 213 && p[1] == 223 && p[2] == 229;
}

} // namespace

TEST(VistaGroup, ClosedAtOnceAndWorksWithoutTitle)
{
    // Both labels must give the same picture, so a null title has to be measured as one of zero
    // width.
    struct Case {
        const char *label;
    } cases[] = {{""}, {nullptr}};
    for (const Case &c : cases) {
        Fl_Double_Window *win = new Fl_Double_Window(100, 100, 200, 120);
        win->color(fl_rgb_color(250, 250, 250));
        Fl_Vista_Group *g = new Fl_Vista_Group(10, 10, 180, 100, c.label);
        // The window must be the current group again by now. Had the frame's constructor left
        // itself open, this box would become its child and both parent checks below would fail.
        Fl_Box *sibling = new Fl_Box(20, 40, 30, 20);
        win->end();
        EXPECT_EQ(g->children(), 0);
        EXPECT_EQ(sibling->parent(), win);
        synth::show(win);
        synth::Snapshot shot = synth::snapshot(win);
        fl_font(fl_font(), g->labelsize());
        // The top line runs through the middle of the title's height, not along y = 10. With a
        // font 16 pixels high the row is 10 + 8 = 18.
        int r = 10 + fl_height() / 2;
        unsigned char p[3];
        // An empty title still breaks the top line between x + 6 and x + 10.
        std::copy_n(shot.at(10 + 4, r), 3, p);
        EXPECT_TRUE(isframe(p)) << (c.label ? "empty" : "null");
        std::copy_n(shot.at(10 + 8, r), 3, p);
        EXPECT_FALSE(isframe(p));
        std::copy_n(shot.at(10 + 12, r), 3, p);
        EXPECT_TRUE(isframe(p));
        std::copy_n(shot.at(10, 60), 3, p); // left edge
        EXPECT_TRUE(isframe(p));
        synth::discard(win);
    }
}

// The gap must end exactly at x + tw + 10. With tw = 0 this gives x + 10, which agrees with the
// empty title in the test above.
TEST(VistaGroup, TitleWidthOpensTheTopLine)
{
    Fl_Double_Window *win = new Fl_Double_Window(100, 100, 300, 120);
    Fl_Vista_Group *g = new Fl_Vista_Group(10, 10, 280, 100, "Options");
    g->labelsize(14);
    win->end();
    synth::show(win);
    synth::Snapshot shot = synth::snapshot(win);
    fl_font(fl_font(), 14);
    // The cast drops the fraction, so a title measured at 45.7 counts as 45 pixels.
    int tw = static_cast<int>(fl_width("Options"));
    int r = 10 + fl_height() / 2;
    unsigned char p[3];
    // This is the last column of the gap and the next one is the first of the line. Checking both
    // pins the boundary to a single pixel.
    std::copy_n(shot.at(10 + tw + 9, r), 3, p);
    EXPECT_FALSE(isframe(p));
    std::copy_n(shot.at(10 + tw + 10, r), 3, p);
    EXPECT_TRUE(isframe(p));
    synth::discard(win);
}

namespace
{
// A widget that leaves a large bold italic font current, as a card editor does after italic text.
class FontLeaver : public Fl_Box
{
  public:
    FontLeaver(int x, int y) : Fl_Box(x, y, 10, 10) {}
    // Paints nothing. Its only effect is on the global current font, which the next widget drawn
    // inherits.
    void draw() override { fl_font(FL_TIMES_BOLD_ITALIC, 30); }
};
} // namespace

TEST(VistaGroup, TitleKeepsItsFontWhateverWasDrawnBefore)
{
    Fl_Double_Window *win = new Fl_Double_Window(100, 100, 300, 120);
    // Children are drawn in the order they were added, so this must come before the group for its
    // font to be current when the group draws.
    new FontLeaver(0, 0);
    Fl_Vista_Group *g = new Fl_Vista_Group(10, 10, 280, 100, "What");
    g->labelsize(14);
    win->end();
    synth::show(win);
    synth::Snapshot shot = synth::snapshot(win);
    // Measures with the group's own font, not with fl_font(), because the font left over after the
    // drawing is what this test must not depend on.
    fl_font(g->labelfont(), 14);
    const int tw = static_cast<int>(fl_width("What"));
    const int r = 10 + fl_height() / 2;
    unsigned char p[3];
    std::copy_n(shot.at(10 + tw + 10, r), 3, p);
    EXPECT_TRUE(isframe(p)) << "the top line starts right of a title in the group's own font";
    synth::discard(win);
}

TEST(VistaGroup, ChildDamageRepaintsOnlyTheChildren)
{
    Fl_Double_Window *win = new Fl_Double_Window(100, 100, 200, 120);
    win->color(fl_rgb_color(250, 250, 250));
    Fl_Group *holder = new Fl_Group(0, 0, 200, 120);
    holder->color(fl_rgb_color(250, 250, 250));
    Fl_Vista_Group *g = new Fl_Vista_Group(10, 10, 180, 100, "Where to");
    // The group closed itself in its constructor, so it has to be reopened before it can take a
    // child.
    g->begin();
    Fl_Box *child = new Fl_Box(FL_FLAT_BOX, 40, 50, 20, 20, nullptr);
    g->end();
    holder->end();
    win->end();
    synth::show(win);
    synth::Snapshot shot = synth::snapshot(win, [&] {
        // Setting a colour does not damage the widget, so only the child asks for a repaint. The
        // group must not paint its parent's background in answer.
        holder->color(fl_rgb_color(10, 10, 10)); // a full redraw would fill with this
        child->redraw();
    });
    unsigned char p[3];
    // Inside the frame but clear of the child, which covers 40 to 59 by 50 to 69. Red stays 250 if
    // the area is left alone and would be 10 after a refill.
    std::copy_n(shot.at(100, 90), 3, p);
    EXPECT_EQ(p[0], 250);
    synth::discard(win);
}

// Unlike the frame, the pane stays open after construction and collects children until end(). It
// then overrides their positions and widths, so the zeros given here do not matter.
TEST(NextAction, HeaderClickFoldsAndOpensAndMovesFollowers)
{
    Fl_Double_Window *win = new Fl_Double_Window(100, 100, 300, 400);
    Fl_Vista_Next_Action *pane = new Fl_Vista_Next_Action(10, 10, 200, 25, "Next steps");
    pane->spacing(5);
    Fl_Box *a = new Fl_Box(0, 0, 100, 20);
    Fl_Box *b = new Fl_Box(0, 0, 100, 30);
    Fl_Box *c = new Fl_Box(0, 0, 100, 20);
    pane->end();
    pane->open(0);
    Fl_Box *below = new Fl_Box(10, 40, 200, 30);
    win->end();
    synth::show(win);
    int hh = pane->headerheight();

    synth::click(win, 50, 15);
    EXPECT_EQ(pane->open(), 1);
    // 85 is the three heights, 20 + 30 + 20, plus a spacing of 5 after each child, the last one
    // included. The 10 is the margin between header and first child.
    EXPECT_EQ(pane->h(), hh + 10 + 85);
    // The widget below moves down by the gain in height over the original 25.
    EXPECT_EQ(below->y(), 40 + hh + 10 + 85 - 25);
    EXPECT_EQ(a->y(), 10 + hh + 10);
    EXPECT_EQ(b->y(), a->y() + 25);
    EXPECT_EQ(c->y(), b->y() + 35);
    EXPECT_EQ(a->x(), 10 + pane->indent());
    EXPECT_EQ(a->w(), 200 - 2 * pane->indent());

    synth::click(win, 50, 60); // below the header: no change
    EXPECT_EQ(pane->open(), 1);
    synth::click(win, 50, 15);
    EXPECT_EQ(pane->open(), 0);
    EXPECT_EQ(pane->h(), hh);
    // Folding must undo the shift exactly, or followers would drift with each open and close.
    EXPECT_EQ(below->y(), 40);

    synth::move(win, 50, 15);
    synth::move(win, 51, 15); // the first move is the pane's enter
    EXPECT_EQ(pane->hover(), 1);
    synth::move(win, 51, 60);
    EXPECT_EQ(pane->hover(), 0);
    synth::discard(win);
}

TEST(NextAction, NarrowPaneClipsItsTitleAway)
{
    // Title pixels (the dark blue label colour) right of the round button, x + 21 to x + 24.
    auto titlepixels = [](int width) {
        Fl_Double_Window *win = new Fl_Double_Window(100, 100, 300, 100);
        win->color(FL_WHITE);
        Fl_Vista_Next_Action *pane = new Fl_Vista_Next_Action(10, 10, width, 25, "WWWWWW");
        pane->end();
        pane->open(0);
        win->end();
        synth::show(win);
        synth::Snapshot shot = synth::snapshot(win);
        int dark = 0;
        // Samples columns 31 to 34 over the header's 25 rows. The white window keeps untouched
        // pixels from counting as dark.
        for (int x = 10 + 21; x < 10 + 25; x++)
            for (int y = 10; y < 10 + 25; y++)
                dark += shot.at(x, y)[0] < 100;
        synth::discard(win);
        return dark;
    };
    // The wide pane proves that these columns do hold title pixels, without which the zero below
    // would mean nothing.
    EXPECT_GT(titlepixels(200), 0);
    // A pane 29 wide reaches x = 38, so the sampled columns still lie inside it. The title must be
    // clipped before the pane's own edge.
    EXPECT_EQ(titlepixels(29), 0);
}
