// The Vista painters, rendered off-screen under a display and probed at the pixels they fix.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h> // before the X11 headers, which define None

#include "testsupport/RenderProbe.h"
#include "testsupport/SyntheticEvents.h"

#include "Fl_Button_Theme.h"
#include "Fl_Check_Button_Theme.h"
#include "Fl_Col_Progress_Theme.h"
#include "Fl_Input_Theme.h"
#include "Fl_Progress_Theme.h"
#include "Fl_Return_Button_Theme.h"
#include "Fl_Round_Button_Theme.h"
#include "Fl_Scrollbar_Theme.h"
#include "VistaTheme.h"
#include "widgets/paint/VistaProgressPainter.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>

namespace
{
const sTriple PANEL = rgbc(200, 210, 220);

#define EXPECT_RGB(got, want)                                                                                \
    EXPECT_TRUE(sameRgb(got, want)) << #got << " is " << rgbtext(got) << ", want " << rgbtext(want)

class PainterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setupvistatheme();
        group = new Fl_Group(0, 0, 300, 200);
        group->color(fl_rgb_color(PANEL.a, PANEL.b, PANEL.c));
        group->end();
    }
    void TearDown() override
    {
        Fl::focus(nullptr);
        delete group;
    }
    template <class W> W *add(W *w)
    {
        group->add(w);
        applytheme("Vista");
        return w;
    }
    Fl_Group *group = nullptr;
};
} // namespace

TEST_F(PainterTest, PushButtonNormalHoverPressedAndBack)
{
    auto *b = add(new Fl_Button_Theme(0, 0, 80, 24, "Push"));
    const auto normal = gradboxcolors(rgbc(255, 255, 255), rgbc(236, 236, 236), 12);
    const auto hover = gradboxcolors(rgbc(254, 254, 255), rgbc(229, 234, 245), 12);
    const auto pressed = gradboxcolors(rgbc(140, 140, 140), rgbc(200, 200, 200), 24);

    RenderProbe p = renderwidget(b);
    EXPECT_RGB(p.at(5, 3), normal[3]);
    EXPECT_RGB(p.at(0, 0), PANEL);                 // rounded corner shows the parent
    EXPECT_RGB(p.at(1, 0), rgbc(144, 144, 144));   // blend next to it
    EXPECT_RGB(p.at(40, 0), rgbc(112, 112, 112));  // outline
    EXPECT_RGB(p.at(40, 22), rgbc(243, 243, 243)); // inner bottom line

    sendevent(b, FL_ENTER, 10, 10);
    p = renderwidget(b);
    EXPECT_RGB(p.at(5, 3), hover[3]);
    EXPECT_EQ(b->theme()->lookstate, LOOK_HOVER);

    sendevent(b, FL_PUSH, 10, 10, FL_BUTTON1);
    EXPECT_EQ(b->theme()->lastevent, FL_FOCUS); // the push offered the focus first
    p = renderwidget(b);
    EXPECT_RGB(p.at(5, 3), pressed[3]);
    EXPECT_RGB(p.at(2, 2), pressed[2]); // no highlight points while pressed
    EXPECT_EQ(b->theme()->lookstate, LOOK_PRESSED);

    sendevent(b, FL_RELEASE, 10, 10);
    p = renderwidget(b);
    EXPECT_RGB(p.at(5, 3), hover[3]);
    sendevent(b, FL_LEAVE, 200, 100);
    p = renderwidget(b);
    EXPECT_RGB(p.at(5, 3), normal[3]);
}

TEST_F(PainterTest, MoveOverANormalButtonTurnsHoverOnTheNextDraw)
{
    auto *b = add(new Fl_Button_Theme(0, 0, 80, 24, ""));
    const auto normal = gradboxcolors(rgbc(255, 255, 255), rgbc(236, 236, 236), 12);
    const auto hover = gradboxcolors(rgbc(254, 254, 255), rgbc(229, 234, 245), 12);
    sendevent(b, FL_MOVE, 10, 10);
    EXPECT_RGB(renderwidget(b).at(5, 3), normal[3]);
    b->theme()->lastevent = FL_NO_EVENT;
    EXPECT_RGB(renderwidget(b).at(5, 3), hover[3]);
}

TEST_F(PainterTest, FocusedButtonShowsDottedMarks)
{
    auto *b = add(new Fl_Button_Theme(0, 0, 80, 24, ""));
    Fl::focus(b);
    const RenderProbe p = renderwidget(b);
    EXPECT_RGB(p.at(3, 2), rgbc(0, 0, 0));
    EXPECT_FALSE(sameRgb(p.at(4, 2), rgbc(0, 0, 0)));
}

TEST_F(PainterTest, InactiveGroupStopsHoverOfDefaultButtonOnly)
{
    auto *push = add(new Fl_Button_Theme(0, 0, 80, 24, "a"));
    auto *def = add(new Fl_Return_Button_Theme(0, 30, 80, 24, "b"));
    group->deactivate();
    sendevent(push, FL_ENTER, 5, 5);
    sendevent(def, FL_ENTER, 5, 35);
    renderwidget(push);
    EXPECT_EQ(push->theme()->lookstate, LOOK_HOVER);
    RenderProbe p = renderoffscreen(300, 200, [def] {
        def->clear_damage(FL_DAMAGE_ALL);
        themerec(def)->drawhook(def->w(), def->h(), def);
    });
    EXPECT_EQ(def->theme()->lookstate, LOOK_NORMAL);
    EXPECT_RGB(p.at(40, 30), rgbc(64, 126, 172)); // default button outline
    EXPECT_RGB(p.at(40, 31), rgbc(84, 219, 251)); // its glow
}

TEST_F(PainterTest, CheckBoxLooksAndMark)
{
    auto *c = add(new Fl_Check_Button_Theme(0, 0, 120, 20, "Check"));
    const int by = 20 / 2 - 6;
    RenderProbe p = renderwidget(c);
    EXPECT_RGB(p.at(0, by), rgbc(142, 142, 142));
    EXPECT_RGB(p.at(1, by + 1), PANEL); // second ring in the parent's colour
    EXPECT_RGB(p.at(2, by + 2), rgbc(178, 178, 178));
    EXPECT_RGB(p.at(60, 2), PANEL); // background beside the label

    sendevent(c, FL_ENTER, 5, 5);
    p = renderwidget(c);
    EXPECT_RGB(p.at(0, by), rgbc(85, 143, 165));

    c->value(1);
    p = renderwidget(c);
    EXPECT_RGB(p.at(4, by + 7), rgbc(68, 90, 146));
    EXPECT_RGB(p.at(3, by + 7), rgbc(110, 127, 170));
    EXPECT_RGB(p.at(10, by + 3), rgbc(163, 174, 200));

    group->deactivate(); // own flag still set: normal box, grey mark
    sendevent(c, FL_LEAVE, 200, 200);
    p = renderwidget(c);
    EXPECT_RGB(p.at(0, by), rgbc(142, 142, 142));
    EXPECT_RGB(p.at(4, by + 7), rgbc(188, 188, 188));
    group->activate();
    c->deactivate(); // own flag clear: pale box
    p = renderwidget(c);
    EXPECT_RGB(p.at(0, by), rgbc(177, 177, 177));
}

TEST_F(PainterTest, RoundButtonShowsItsDotOnlyWhenActive)
{
    auto *r = add(new Fl_Round_Button_Theme(0, 0, 120, 20, "Round"));
    const int top = 20 / 2 - 6;
    r->value(1);
    RenderProbe p = renderwidget(r);
    const sTriple dot = p.at(6, top + 6);
    EXPECT_GT(dot.c, dot.a + 60) << rgbtext(dot); // blue centre
    r->deactivate();
    p = renderwidget(r);
    const sTriple pale = p.at(6, top + 6);
    EXPECT_GT(pale.a, 190) << rgbtext(pale);
    EXPECT_LT(abs(int(pale.a) - int(pale.c)), 20) << rgbtext(pale);
}

// Focus marks beside a check or round button: two dotted columns, and dotted top and bottom rows
// only from 16 pixels of width on. A check button marks only a non-empty label.
TEST_F(PainterTest, SideFocusMarksByWidthAndLabel)
{
    const sTriple black = rgbc(0, 0, 0);
    const struct {
        bool round;
        int w;
        const char *label;
        bool columns, rows;
    } cases[] = {
        {false, 15, "C", true, false}, {false, 16, "C", true, true}, {false, 40, "", false, false},
        {true, 15, "R", true, false},  {true, 16, "R", true, true},  {true, 40, "", true, true},
    };
    for (const auto &c : cases) {
        Fl_Button *b = c.round
                           ? static_cast<Fl_Button *>(add(new Fl_Round_Button_Theme(0, 0, c.w, 20, c.label)))
                           : add(new Fl_Check_Button_Theme(0, 0, c.w, 20, c.label));
        Fl::focus(b);
        const RenderProbe p = renderwidget(b);
        const std::string what =
            std::string(c.round ? "round " : "check ") + std::to_string(c.w) + " '" + c.label + "'";
        EXPECT_EQ(sameRgb(p.at(13, 2), black), c.columns) << what;      // left column, even rows
        EXPECT_EQ(sameRgb(p.at(c.w - 1, 1), black), c.columns) << what; // right column, odd rows
        EXPECT_EQ(sameRgb(p.at(13, 19), black), c.rows) << what;        // bottom row only
        Fl::focus(nullptr);
        group->remove(b);
        delete b;
    }
}

TEST_F(PainterTest, BlueBarFillsFromTheMinimum)
{
    auto *bar = add(new Fl_Progress_Theme(0, 0, 200, 20));
    bar->minimum(100);
    bar->maximum(200);
    bar->value(150);
    const RenderProbe p = renderwidget(bar);
    const auto fill = gradboxcolors(rgbc(91, 212, 241), rgbc(46, 164, 200), 10);
    const auto empty = gradboxcolors(rgbc(252, 252, 252), rgbc(212, 212, 212), 10);
    EXPECT_RGB(p.at(90, 5), fill[5]);
    EXPECT_RGB(p.at(110, 5), empty[5]);
    EXPECT_RGB(p.at(0, 0), PANEL);
    EXPECT_RGB(p.at(1, 0), rgbc(218, 218, 218));
    EXPECT_RGB(p.at(50, 19), rgbc(140, 140, 140));
    EXPECT_RGB(p.at(50, 1), rgbc(96, 217, 246)); // highlight of the filled part
}

TEST_F(PainterTest, BlueBarAtTheEnds)
{
    auto *bar = add(new Fl_Progress_Theme(0, 0, 200, 20));
    bar->minimum(0);
    bar->maximum(100);
    bar->value(100);
    RenderProbe p = renderwidget(bar);
    EXPECT_RGB(p.at(197, 12), gradboxcolors(rgbc(1, 81, 103), rgbc(1, 93, 127), 10)[2]);
    bar->value(0.5); // one column: too narrow for highlight lines
    p = renderwidget(bar);
    EXPECT_RGB(p.at(2, 1), gradboxcolors(rgbc(252, 252, 252), rgbc(212, 212, 212), 10)[1]);
}

// Empty and full, the bar paints its own box and nothing beside it: at 0 no column is filled, at 1
// every one, and the pixels around the bar keep what was there.
TEST_F(PainterTest, BlueBarEmptyAndFullStaysInsideItsBox)
{
    const int X = 10, Y = 3, W = 50, H = 14, K = H / 2;
    auto *bar = add(new Fl_Progress_Theme(X, Y, W, H));
    bar->minimum(0);
    bar->maximum(1);
    const sTriple bg = rgbc(255, 0, 255);
    const struct {
        float value;
        bool filled;
    } rows[] = {{0.0f, false}, {1.0f, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.value);
        bar->value(r.value);
        const RenderProbe p = renderoffscreen(X + W + 10, Y + H + 3, [bar] {
            bar->clear_damage(FL_DAMAGE_ALL);
            themerec(bar)->drawhook(bar->w(), bar->h(), bar);
        });
        int outside = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if ((x < X || x >= X + W || y < Y || y >= Y + H) && !sameRgb(p.at(x, y), bg)) ++outside;
        EXPECT_EQ(outside, 0) << "pixels painted beside the bar, first column left of it "
                              << rgbtext(p.at(X - 1, Y + 3)) << ", first right of it "
                              << rgbtext(p.at(X + W, Y + 3));
        // Every column between the frame's two sides, in each band's fourth row.
        const sTriple upper = r.filled ? gradboxcolors(rgbc(91, 212, 241), rgbc(46, 164, 200), K)[3]
                                       : gradboxcolors(rgbc(252, 252, 252), rgbc(212, 212, 212), K)[3];
        const sTriple lower = r.filled ? gradboxcolors(rgbc(1, 81, 103), rgbc(1, 93, 127), K)[3]
                                       : gradboxcolors(rgbc(191, 191, 191), rgbc(199, 199, 199), K)[3];
        int wrong = 0;
        for (int x = X + 1; x < X + W - 1; ++x)
            wrong += !sameRgb(p.at(x, Y + 3), upper) + !sameRgb(p.at(x, Y + K + 3), lower);
        EXPECT_EQ(wrong, 0) << "column " << X + 1 << " is " << rgbtext(p.at(X + 1, Y + 3));
    }
}

TEST_F(PainterTest, ColouredBarIsGreenWhenFullAndShowsItsText)
{
    auto *bar = add(new Fl_Col_Progress_Theme(0, 0, 200, 20));
    bar->minimum(0);
    bar->maximum(1);
    bar->value(1);
    RenderProbe p = renderwidget(bar);
    EXPECT_RGB(p.at(5, 10), rgbc(25, 174, 30));
    EXPECT_RGB(p.at(0, 0), PANEL);
    bar->value(0);
    p = renderwidget(bar);
    EXPECT_RGB(p.at(5, 10), rgbc(202, 202, 202));
    // A caption through userptr draws black text in the middle.
    bar->type(1);
    static char caption[] = "12/34";
    bar->theme()->userptr = caption;
    p = renderwidget(bar);
    int dark = 0;
    for (int x = 80; x < 120; ++x)
        for (int y = 2; y < 18; ++y)
            dark += p.at(x, y).a < 60;
    EXPECT_GT(dark, 10);
}

TEST_F(PainterTest, ColouredBarClipsATextWiderThanItself)
{
    auto *bar = add(new Fl_Col_Progress_Theme(30, 0, 40, 20));
    bar->type(1);
    static char caption[] = "WWWWWWWWWWWWWWWWWWWW";
    bar->theme()->userptr = caption;
    const RenderProbe p = renderoffscreen(100, 20, [bar] {
        bar->clear_damage(FL_DAMAGE_ALL);
        themerec(bar)->drawhook(bar->w(), bar->h(), bar);
    });
    int inside = 0, outside = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            if (p.at(x, y).a < 60) ++(x >= 30 && x < 70 ? inside : outside);
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

// Where the gradient and corner primitives put their points, drawn into a window.
TEST(Primitives, DrawnPointsLandWhereTheyShould)
{
    const sTriple bg = rgbc(255, 0, 255);
    Fl_Box w(3, 4, 10, 6);
    const RenderProbe p = renderoffscreen(20, 20, [&w] {
        gradframe(2, 2, 1, 1, rgbc(10, 0, 0), rgbc(20, 0, 0), rgbc(30, 0, 0), rgbc(40, 0, 0));
        gradhline(5, 5, 0, rgbc(0, 50, 0), rgbc(0, 250, 0));
        gradhline(10, 9, 1, rgbc(0, 0, 0), rgbc(0, 0, 0));
        gradvbox(15, 5, 4, 2, rgbc(0, 0, 0), rgbc(255, 0, 0));
        // Boxes without width, or without height, draw nothing.
        gradvbox(5, 12, 0, 3, rgbc(0, 90, 0), rgbc(0, 90, 0));
        gradhbox(5, 17, 3, 0, rgbc(0, 91, 0), rgbc(0, 91, 0));
        setcolor(rgbc(0, 0, 90));
        cornerbr(0, 0, &w);
        setcolor(rgbc(0, 0, 91));
        cornerbr(1, 1, &w);
    });
    EXPECT_RGB(p.at(2, 2), rgbc(20, 0, 0)); // the right edge, top-right colour, is drawn last
    EXPECT_RGB(p.at(5, 0), rgbc(0, 50, 0)); // one point in the first colour
    EXPECT_RGB(p.at(6, 0), bg);
    EXPECT_RGB(p.at(9, 1), bg); // backwards line: nothing
    EXPECT_RGB(p.at(10, 1), bg);
    EXPECT_RGB(p.at(18, 5), rgbc(0, 0, 0));
    EXPECT_RGB(p.at(18, 6), rgbc(127, 0, 0));
    for (int x = 3; x <= 7; ++x)
        for (int y = 11; y <= 18; ++y)
            EXPECT_RGB(p.at(x, y), bg);
    EXPECT_RGB(p.at(12, 9), rgbc(0, 0, 90)); // bottom-right pixel of the widget
    EXPECT_RGB(p.at(11, 8), rgbc(0, 0, 91)); // the one diagonally inside
}

namespace
{
// The themed input box at (x, y, w, h): its corner points, four edges and white field; `at`
// reads a pixel.
void expectinputbox(const std::function<sTriple(int, int)> &at, int x, int y, int w, int h)
{
    EXPECT_RGB(at(x, y), rgbc(175, 198, 217));
    EXPECT_RGB(at(x + 1, y), rgbc(92, 147, 188));
    EXPECT_RGB(at(x + 1, y + 1), rgbc(198, 222, 238));
    EXPECT_RGB(at(x + w / 2, y), rgbc(61, 123, 173));
    EXPECT_RGB(at(x + w / 2, y + h - 1), rgbc(183, 217, 237));
    EXPECT_RGB(at(x, y + h / 2), rgbc(181, 207, 231));
    EXPECT_RGB(at(x + w - 1, y + h / 2), rgbc(164, 201, 227));
    EXPECT_RGB(at(x + w - 10, y + h / 2), rgbc(255, 255, 255));
}
} // namespace

TEST(InputBox, FrameAndField)
{
    const RenderProbe p = renderoffscreen(60, 22, [] { vistainputbox(0, 0, 60, 22); });
    expectinputbox([&](int x, int y) { return p.at(x, y); }, 0, 0, 60, 22);
}

TEST_F(PainterTest, ScrollbarFollowsThePointer)
{
    auto *sb = add(new Fl_Scrollbar_Theme(0, 0, 16, 200));
    sb->value(0, 25, 0, 100); // thumb a quarter of the track, at the top
    const int thumbtop = 16 + 1;
    const sTriple track0 = rgbc(227, 227, 227);

    Fl::e_x = 100, Fl::e_y = 100, Fl::e_state = 0; // elsewhere
    RenderProbe p = renderwidget(sb);
    EXPECT_RGB(p.at(5, thumbtop), rgbc(149, 149, 149));
    EXPECT_RGB(p.at(0, 9), track0); // plain arrow on the track

    Fl::e_x = 8, Fl::e_y = 150; // over the bar, not the thumb
    p = renderwidget(sb);
    EXPECT_RGB(p.at(5, thumbtop), rgbc(149, 149, 149));
    EXPECT_RGB(p.at(0, 9), rgbc(152, 152, 152)); // grey button

    Fl::e_x = 8, Fl::e_y = 8; // over the first arrow
    p = renderwidget(sb);
    EXPECT_RGB(p.at(0, 9), rgbc(60, 127, 177));
    EXPECT_RGB(p.at(0, 190), rgbc(152, 152, 152)); // the other arrow stays grey

    Fl::e_x = 8, Fl::e_y = thumbtop + 10; // over the thumb
    p = renderwidget(sb);
    EXPECT_RGB(p.at(5, thumbtop), rgbc(60, 127, 177));

    Fl::e_x = 8, Fl::e_y = 150, Fl::e_state = FL_BUTTON1; // held on the track
    p = renderwidget(sb);
    EXPECT_RGB(p.at(5, thumbtop), rgbc(24, 89, 138));
    Fl::e_state = 0;

    sb->deactivate();
    p = renderwidget(sb);
    EXPECT_RGB(p.at(5, thumbtop), rgbc(240, 240, 240)); // no thumb, only the track
}

TEST_F(PainterTest, ShortScrollbarHasNoArrowsAndEmptyRangeCentresTheThumb)
{
    auto *sb = add(new Fl_Scrollbar_Theme(0, 0, 16, 40));
    sb->bounds(5, 5);
    sb->slider_size(0.4f);
    sb->value(5);
    Fl::e_x = 100, Fl::e_y = 100, Fl::e_state = 0;
    const RenderProbe p = renderwidget(sb);
    // Track is the whole bar; thumb 16 long at (40 - 16) / 2.
    EXPECT_RGB(p.at(5, 13), rgbc(149, 149, 149));
    EXPECT_RGB(p.at(5, 3), rgbc(240, 240, 240));
}

TEST_F(PainterTest, ScrollbarRefusesCtrlUpAndScrollsOnDown)
{
    auto *sb = add(new Fl_Scrollbar_Theme(0, 0, 16, 200));
    sb->value(10, 10, 0, 100);
    Fl::e_keysym = FL_Up;
    Fl::e_state = FL_CTRL;
    EXPECT_EQ(sb->handle(FL_KEYDOWN), 0);
    EXPECT_EQ(sb->value(), 10);
    Fl::e_keysym = FL_Down;
    Fl::e_state = 0;
    EXPECT_EQ(sb->handle(FL_KEYDOWN), 1);
    EXPECT_GT(sb->value(), 10);
    EXPECT_EQ(sendevent(sb, FL_ENTER, 5, 5), 1);
    EXPECT_EQ(sb->theme()->lastevent, FL_ENTER);
}

namespace
{
struct ExposedInput : Fl_Input_Theme {
    using Fl_Input_Theme::Fl_Input_Theme;
    void drawnow() { draw(); }
};
} // namespace

// The themed frame and white field, whatever box, colour, state or focus the field has; nothing at
// all for a hidden input.
TEST(InputTheme, PaintsTheFrameOnFullDamageAndNothingWhenHidden)
{
    setupvistatheme();
    const struct {
        const char *what;
        Fl_Boxtype box; // FL_NO_BOX: the constructor's
        Fl_Color color;
        bool active, focus;
    } rows[] = {
        {"as built", FL_NO_BOX, FL_BACKGROUND2_COLOR, true, false},
        {"sunken box", FL_DOWN_BOX, FL_BACKGROUND2_COLOR, true, false},
        {"thin sunken box, focused", FL_THIN_DOWN_BOX, FL_BACKGROUND2_COLOR, true, true},
        {"sunken box, red, inactive", FL_DOWN_BOX, FL_RED, false, false},
        {"flat box, grey", FL_FLAT_BOX, FL_DARK3, true, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ExposedInput in(0, 0, 120, 22);
        in.value("abc");
        if (r.box != FL_NO_BOX) in.box(r.box);
        in.color(r.color);
        if (!r.active) in.deactivate();
        if (r.focus) Fl::focus(&in);
        RenderProbe p = renderoffscreen(120, 22, [&] {
            in.clear_damage(FL_DAMAGE_ALL);
            in.drawnow();
        });
        expectinputbox([&](int x, int y) { return p.at(x, y); }, 0, 0, 120, 22);
        Fl::focus(nullptr);
    }
    ExposedInput in(0, 0, 120, 22);
    in.value("abc");
    in.type(FL_HIDDEN_INPUT);
    RenderProbe p = renderoffscreen(120, 22, [&] {
        in.clear_damage(FL_DAMAGE_ALL);
        in.drawnow();
    });
    EXPECT_RGB(p.at(60, 0), rgbc(255, 0, 255));
    EXPECT_RGB(p.at(100, 11), rgbc(255, 0, 255));
}

// Typing into a field given a sunken box repaints only the text: the themed frame stays and the
// field behind the new letters stays white.
TEST(InputTheme, TypingKeepsTheThemedFrame)
{
    setupvistatheme();
    auto *win = new Fl_Double_Window(200, 60);
    auto *in = new Fl_Input_Theme(20, 20, 160, 24);
    in->box(FL_DOWN_BOX);
    win->end();
    synth::show(win);
    synth::click(win, 100, 32);
    ASSERT_EQ(Fl::focus(), in);
    // The second pass of the snapshot draws only what the keys damaged.
    synth::Snapshot s = synth::snapshot(win, [&] {
        for (const char *c : {"w", "x", "y"})
            synth::key(win, c[0], 0, c);
        EXPECT_FALSE(in->damage() & FL_DAMAGE_ALL);
    });
    EXPECT_STREQ(in->value(), "wxy");
    expectinputbox([&](int x, int y) { return rgbc(s.at(x, y)[0], s.at(x, y)[1], s.at(x, y)[2]); }, 20, 20,
                   160, 24);
    int ink = 0; // the letters
    for (int x = 23; x < 60; x++)
        for (int y = 22; y < 42; y++)
            ink += s.at(x, y)[0] < 100;
    EXPECT_GT(ink, 10);
    synth::discard(win);
}

// A click anywhere across the drawn text puts the caret at the letter boundary nearest to it, the
// boundaries measured in the drawn text (which starts 3 pixels into the field), whatever box the
// field was built with: the dialogs' fields are built with a sunken box.
TEST(InputTheme, ClickPutsTheCaretAtTheNearestDrawnBoundary)
{
    setupvistatheme();
    const struct {
        const char *what;
        Fl_Boxtype box; // FL_NO_BOX: the constructor's
    } rows[] = {{"as built", FL_NO_BOX}, {"sunken box", FL_DOWN_BOX}, {"thin sunken box", FL_THIN_DOWN_BOX}};
    const char *text = "SpanishVerbs Wohnzimmer";
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        auto *win = new Fl_Double_Window(340, 60);
        auto *in = new Fl_Input_Theme(20, 20, 297, 25);
        if (r.box != FL_NO_BOX) in->box(r.box);
        win->end();
        in->value(text);
        synth::show(win);
        fl_font(in->textfont(), in->textsize());
        const int n = int(std::strlen(text));
        std::vector<double> bound(size_t(n) + 1);
        for (int k = 0; k <= n; k++)
            bound[size_t(k)] = in->x() + 3 + fl_width(text, k);
        // The letters are where the boundaries say: the first ink lies right of the text's start.
        synth::Snapshot s = synth::snapshot(win);
        int firstink = win->w();
        for (int x = in->x(); x < in->x() + in->w() && firstink == win->w(); x++)
            for (int y = in->y() + 4; y < in->y() + in->h() - 4; y++)
                if (s.at(x, y)[0] < 100) {
                    firstink = x;
                    break;
                }
        EXPECT_GE(firstink, int(bound[0]));
        EXPECT_LE(firstink, int(bound[1]));
        int wrong = 0;
        for (int x = int(bound[0]); x <= int(bound[size_t(n)]); x++) {
            // The caret stands on the pixel column of its boundary; a click halfway between two
            // boundaries may take either.
            std::vector<int> nearest;
            double best = 1e9;
            for (int k = 0; k <= n; k++) {
                const double gap = std::fabs(bound[size_t(k)] - x);
                if (gap < best - 1e-9) nearest.clear(), best = gap;
                if (gap < best + 1e-9) nearest.push_back(k);
            }
            synth::click(win, x, in->y() + in->h() / 2);
            if (std::find(nearest.begin(), nearest.end(), in->position()) == nearest.end()) {
                wrong++;
                ADD_FAILURE() << "a click on column " << x << " put the caret at " << in->position()
                              << " (column " << bound[size_t(in->position())] << "), the nearest boundary is "
                              << nearest[0] << " (column " << bound[size_t(nearest[0])] << ")";
            }
            if (wrong > 5) break;
        }
        synth::discard(win);
    }
}

TEST_F(PainterTest, EmptyLabelButtonShowsItsImageLowered)
{
    auto *b = add(new Fl_Button_Theme(0, 0, 40, 40, ""));
    unsigned char px[8 * 8 * 3];
    for (int i = 0; i < 64; ++i)
        px[i * 3] = 250, px[i * 3 + 1] = 0, px[i * 3 + 2] = 0;
    Fl_RGB_Image img(px, 8, 8, 3);
    b->image(&img);
    RenderProbe p = renderwidget(b);
    // Drawn as an empty text line with the image above it in (0, 8, 40, 40): the 8 pixels make up
    // for the empty line, so the image lands in the middle (rows 16 to 23).
    EXPECT_RGB(p.at(20, 16), rgbc(250, 0, 0));
    EXPECT_RGB(p.at(20, 23), rgbc(250, 0, 0));
    EXPECT_FALSE(sameRgb(p.at(20, 15), rgbc(250, 0, 0)));
    EXPECT_FALSE(sameRgb(p.at(20, 24), rgbc(250, 0, 0)));
    b->image(nullptr);
    p = renderwidget(b);
    EXPECT_FALSE(sameRgb(p.at(20, 20), rgbc(250, 0, 0)));
}

// The three round-button pictures, at the pixels that carry the colours of ring, field and dot.
TEST_F(PainterTest, RoundButtonPicturesShowTheirColours)
{
    auto *r = add(new Fl_Round_Button_Theme(0, 0, 120, 20, "Round"));
    const int top = 20 / 2 - 6;
    enum Face { UNCHECKED, CHECKED, INACTIVE };
    struct Row {
        Face face;
        int dx, dy;
        sTriple want;
        const char *what;
    };
    const Row rows[] = {
        {UNCHECKED, 5, 0, rgbc(145, 146, 146), "ring at the top"},
        {UNCHECKED, 0, 5, rgbc(145, 146, 146), "ring at the middle of the side"},
        {UNCHECKED, 6, 11, rgbc(142, 143, 143), "ring at the bottom, darkest"},
        {UNCHECKED, 5, 2, rgbc(181, 186, 191), "field at the top"},
        {UNCHECKED, 6, 9, rgbc(240, 240, 241), "field at the bottom"},
        {UNCHECKED, 0, 0, rgbc(244, 244, 244), "outside"},
        {UNCHECKED, 11, 11, rgbc(241, 241, 241), "outside, bottom right"},
        {CHECKED, 6, 0, rgbc(89, 137, 165), "ring at the top"},
        {CHECKED, 5, 11, rgbc(85, 134, 163), "ring at the bottom, darkest"},
        {CHECKED, 5, 3, rgbc(23, 51, 72), "dot's edge at the top"},
        {CHECKED, 6, 8, rgbc(71, 100, 122), "dot's edge at the bottom"},
        {CHECKED, 5, 5, rgbc(116, 255, 255), "bright centre, lightest"},
        {CHECKED, 6, 5, rgbc(50, 202, 255), "bright centre, middle"},
        {CHECKED, 6, 6, rgbc(13, 160, 243), "bright centre, outer"},
        {CHECKED, 11, 0, rgbc(244, 244, 244), "outside"},
        {CHECKED, 10, 11, rgbc(255, 255, 255), "outside, bottom right"},
        {CHECKED, 11, 11, rgbc(255, 255, 255), "outside, bottom right"},
        {INACTIVE, 6, 0, rgbc(179, 180, 180), "ring at the top"},
        {INACTIVE, 5, 11, rgbc(177, 178, 178), "ring at the bottom, darkest"},
        {INACTIVE, 6, 2, rgbc(203, 206, 209), "field at the top"},
        {INACTIVE, 5, 9, rgbc(244, 244, 245), "field at the bottom"},
        {INACTIVE, 0, 11, rgbc(247, 247, 247), "outside"},
        {INACTIVE, 11, 11, rgbc(245, 245, 245), "outside, bottom right"},
    };
    for (const Row &row : rows) {
        r->value(row.face == CHECKED ? 1 : 0);
        if (row.face == INACTIVE)
            r->deactivate();
        else
            r->activate();
        const RenderProbe p = renderwidget(r);
        EXPECT_RGB(p.at(row.dx, top + row.dy), row.want) << " face " << row.face << ": " << row.what;
    }
    r->value(1); // an inactive button shows the pale picture whatever its value
    r->deactivate();
    EXPECT_RGB(renderwidget(r).at(6, top + 0), rgbc(179, 180, 180));
}

// A label with '&' shows the letter after it underlined and no '&', on every kind of button.
TEST_F(PainterTest, AmpersandUnderlinesTheNextLetter)
{
    // The columns and rows that hold dark label pixels.
    struct Ink {
        int left = 1 << 20, right = -1, bottom = -1;
    };
    auto ink = [](const RenderProbe &p, int fromx) {
        Ink k;
        for (int y = 0; y < p.h; ++y)
            for (int x = fromx; x < p.w - 2; ++x)
                if (p.at(x, y).a < 90 && p.at(x, y).b < 90 && p.at(x, y).c < 90) {
                    k.left = std::min(k.left, x);
                    k.right = std::max(k.right, x);
                    k.bottom = std::max(k.bottom, y);
                }
        return k;
    };
    struct Row {
        const char *what;
        std::function<Fl_Widget *(const char *)> make;
        int fromx; // where the label may start: beside the box or round picture of a side label
    };
    const Row rows[] = {
        {"push button", [](const char *l) { return new Fl_Button_Theme(0, 0, 100, 24, l); }, 3},
        {"default button", [](const char *l) { return new Fl_Return_Button_Theme(0, 0, 100, 24, l); }, 3},
        {"check button", [](const char *l) { return new Fl_Check_Button_Theme(0, 0, 100, 20, l); }, 14},
        {"round button", [](const char *l) { return new Fl_Round_Button_Theme(0, 0, 100, 20, l); }, 14},
    };
    for (const Row &row : rows) {
        Fl_Widget *plain = add(row.make("Save"));
        Fl_Widget *marked = add(row.make("&Save"));
        const Ink a = ink(renderwidget(plain), row.fromx), b = ink(renderwidget(marked), row.fromx);
        // The underline may start a pixel before the letter; a drawn '&' would take a letter's width.
        EXPECT_NEAR(b.left, a.left, 1) << row.what << ": no '&' is drawn";
        EXPECT_NEAR(b.right, a.right, 1) << row.what << ": no '&' is drawn";
        EXPECT_GT(b.bottom, a.bottom) << row.what << ": the S is underlined";
        group->remove(plain);
        group->remove(marked);
        delete plain;
        delete marked;
    }
}
