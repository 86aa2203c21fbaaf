/*
 * Lays out, paints and answers events for a scrollbar in either direction. The painter and the
 * event handler both go through scrolllayout, which turns the bar and its value into a track, an
 * arrow flag and a thumb; the state functions then compare the pointer with those boxes. Hover is
 * not stored: it is worked out from FLTK's current event while drawing, so the handler just asks
 * for a redraw. The held arrow does outlive its event, in the theme record's lookstate, written on
 * push and release and read by the next full draw.
 */
#include "VistaScrollbarPainter.h"

#include "DrawPrimitives.h"
#include "VistaPictures.h"
#include "widgets/ThemeRecord.h"

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

// The length s is the slider size as a share of the track, and p is the fraction v of the room
// left over. For a horizontal track 100 by 16, slider size 0.2 and value 50 in 0..100, s is 20 and
// p is int(0.5 * 80 + 0.5) = 40.
sRect scrollthumbrect(bool horizontal, double value, double minimum, double maximum, float slidersize,
                      sRect t)
{
    const int len = horizontal ? t.w : t.h;
    const int thick = horizontal ? t.h : t.w;
    // A range of zero length would divide by zero, so it keeps this middle position. Values
    // outside the range are clamped, which holds the thumb at an end.
    double v = 0.5;
    if (maximum != minimum) {
        v = (value - minimum) / (maximum - minimum);
        v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    }
    int s = int(slidersize * len + 0.5);
    // Keeps a very small slider size grabbable: at thickness 16 the shortest thumb is 9 pixels.
    // This must come before p, which needs the final length to stop at the track's end.
    if (s < thick / 2 + 1) s = thick / 2 + 1;
    const int p = int(v * (len - s) + 0.5);
    return horizontal ? sRect{t.x + p, t.y, s, t.h} : sRect{t.x, t.y + p, t.w, s};
}

void vistascrollbarpart(Fl_Scrollbar *sb, int x, int y, int w, int h, int &xs, int &ys, int &ws, int &hs)
{
    // FLTK's horizontal slider types are the odd numbers, so the lowest bit gives the direction.
    const sRect r = scrollthumbrect((sb->type() & 1) != 0, sb->value(), sb->minimum(), sb->maximum(),
                                    sb->slider_size(), sRect{x, y, w, h});
    xs = r.x;
    ys = r.y;
    ws = r.w;
    hs = r.h;
}

// Arrow boxes are squares cut off both ends, and they need a bar at least three times as long as
// it is thick (48 pixels at 16); otherwise the track is the whole bar. A horizontal bar 200 by 16
// at (0, 0) gets a track from 16, 168 long. Slider size 0.25 at mid-range gives a thumb of 42 at
// 79, drawn from tx = 80 to rx = 119.
sScrollLayout scrolllayout(bool horizontal, sRect bar, double value, double minimum, double maximum,
                           float slidersize)
{
    sScrollLayout l{};
    if (horizontal) {
        l.arrows = bar.w >= 3 * bar.h;
        l.track = l.arrows ? sRect{bar.x + bar.h, bar.y, bar.w - 2 * bar.h, bar.h} : bar;
    } else {
        l.arrows = bar.h >= 3 * bar.w;
        l.track = l.arrows ? sRect{bar.x, bar.y + bar.w, bar.w, bar.h - 2 * bar.w} : bar;
    }
    const sRect s = scrollthumbrect(horizontal, value, minimum, maximum, slidersize, l.track);
    if (horizontal) {
        // The drawn thumb gives up one pixel at each end along the bar, while its other side is
        // fixed at 15 pixels whatever the bar's thickness. The -1 is there because rx and by are
        // the last pixels painted.
        l.tx = s.x + 1;
        l.ty = s.y;
        l.tw = s.w - 2;
        l.rx = l.tx + l.tw - 1;
        l.by = l.ty + 14;
        l.th = 15;
    } else {
        l.tx = s.x;
        l.ty = s.y + 1;
        l.rx = l.tx + 14;
        l.th = s.h - 2;
        l.by = l.ty + l.th - 1;
        l.tw = 15;
    }
    return l;
}

namespace
{
bool inside(int px, int py, int x0, int x1, int y0, int y1)
{
    return px >= x0 && px <= x1 && py >= y0 && py <= y1;
}

bool overbar(sRect b, int ex, int ey)
{
    return inside(ex, ey, b.x, b.x + b.w - 1, b.y, b.y + b.h - 1);
}
} // namespace

// The button test comes first and covers the whole bar, so holding the left button over an arrow
// or the bare track also gives the pressed look. Once the pointer leaves the bar that test fails,
// even with the button still down.
int scrollthumbstate(const sScrollLayout &l, sRect bar, int ex, int ey, bool button1)
{
    if (button1 && overbar(bar, ex, ey)) return THUMB_PRESSED;
    if (inside(ex, ey, l.tx, l.rx, l.ty, l.by)) return THUMB_HOVER;
    return THUMB_NORMAL;
}

// The pointer's own arrow wins over the weaker highlight that both arrows get while the pointer is
// elsewhere on the bar. ARROW_PRESSED is not returned from here; the painter sets it from
// lookstate.
int scrollarrowstate(bool horizontal, sRect b, int which, int ex, int ey, int thumbstate)
{
    bool hover;
    if (horizontal)
        hover = which == 0 ? inside(ex, ey, b.x + 1, b.x + 17, b.y, b.y + 15)
                           : inside(ex, ey, b.x + b.w - 17, b.x + b.w - 1, b.y, b.y + 15);
    else
        hover = which == 0 ? inside(ex, ey, b.x, b.x + 16, b.y + 1, b.y + 17)
                           : inside(ex, ey, b.x, b.x + 16, b.y + b.h - 17, b.y + b.h - 2);
    if (hover) return ARROW_HOVER;
    if (overbar(b, ex, ey) || thumbstate == THUMB_PRESSED) return ARROW_HIGH;
    return ARROW_NORMAL;
}

namespace
{
// One look of the thumb: outline lines, the two gradient bands (a to b), six corner shades and the
// grip picture. The tables below fill it by position, so the member order matters.
struct ThumbColors {
    sTriple top, bottom, inner, sides, band1a, band1b, band2a, band2b, c[6];
    const char *const *grip;
};

// Rows follow THUMB_NORMAL, THUMB_HOVER and THUMB_PRESSED, because the painter uses the state as
// the index.
const ThumbColors VTHUMB[3] = {
    {rgbc(149, 149, 149),
     rgbc(151, 151, 151),
     rgbc(207, 207, 207),
     rgbc(152, 152, 152),
     rgbc(245, 245, 245),
     rgbc(233, 233, 233),
     rgbc(218, 218, 218),
     rgbc(192, 192, 192),
     {rgbc(203, 203, 203), rgbc(172, 172, 172), rgbc(228, 228, 228), rgbc(199, 199, 199), rgbc(168, 168, 168),
      rgbc(228, 228, 228)},
     g_vgrip_normal},
    {rgbc(60, 127, 177),
     rgbc(53, 111, 155),
     rgbc(221, 221, 221),
     rgbc(60, 127, 177),
     rgbc(254, 254, 254),
     rgbc(214, 238, 251),
     rgbc(169, 219, 246),
     rgbc(156, 202, 227),
     {rgbc(166, 191, 209), rgbc(98, 150, 189), rgbc(229, 237, 245), rgbc(176, 200, 218), rgbc(100, 152, 191),
      rgbc(207, 222, 232)},
     g_vgrip_hover},
    {rgbc(24, 89, 138),
     rgbc(24, 89, 138),
     rgbc(161, 203, 221),
     rgbc(24, 89, 138),
     rgbc(233, 247, 253),
     rgbc(181, 228, 247),
     rgbc(111, 202, 240),
     rgbc(102, 186, 221),
     {rgbc(153, 177, 195), rgbc(70, 121, 159), rgbc(212, 228, 238), rgbc(162, 186, 204), rgbc(73, 123, 161),
      rgbc(154, 192, 220)},
     g_vgrip_pressed},
};

const ThumbColors HTHUMB[3] = {
    {rgbc(149, 149, 149),
     rgbc(158, 158, 158),
     rgbc(204, 204, 204),
     rgbc(152, 152, 152),
     rgbc(243, 243, 243),
     rgbc(232, 232, 232),
     rgbc(214, 214, 214),
     rgbc(189, 189, 189),
     {rgbc(195, 195, 195), rgbc(165, 165, 165), rgbc(228, 228, 228), rgbc(207, 207, 207), rgbc(172, 172, 172),
      rgbc(202, 202, 202)},
     g_hgrip_normal},
    {rgbc(60, 127, 177),
     rgbc(52, 110, 153),
     rgbc(221, 221, 221),
     rgbc(60, 127, 177),
     rgbc(243, 243, 243),
     rgbc(214, 238, 251),
     rgbc(169, 219, 246),
     rgbc(156, 202, 227),
     {rgbc(163, 187, 206), rgbc(96, 148, 187), rgbc(229, 237, 245), rgbc(176, 198, 215), rgbc(98, 148, 185),
      rgbc(200, 217, 230)},
     g_hgrip_hover},
    {rgbc(24, 89, 138),
     rgbc(24, 89, 138),
     rgbc(158, 199, 217),
     rgbc(24, 89, 138),
     rgbc(231, 246, 252),
     rgbc(181, 228, 247),
     rgbc(111, 202, 240),
     rgbc(102, 185, 220),
     {rgbc(150, 173, 191), rgbc(68, 119, 157), rgbc(210, 227, 237), rgbc(164, 186, 202), rgbc(72, 120, 156),
      rgbc(149, 192, 216)},
     g_hgrip_hover},
};

// Rows follow the ARROW_ values, which index them directly.
const char *const *const ARROWS[4][4] = {
    // up, down, left, right for each look
    {g_scrollup_normal, g_scrolldown_normal, g_scrollleft_normal, g_scrollright_normal},
    {g_scrollup_high, g_scrolldown_high, g_scrollleft_high, g_scrollright_high},
    {g_scrollup_hover, g_scrolldown_hover, g_scrollleft_hover, g_scrollright_hover},
    {g_scrollup_pressed, g_scrolldown_pressed, g_scrollleft_pressed, g_scrollright_pressed},
};

void line(sTriple c, int x0, int y0, int x1, int y1)
{
    setcolor(c);
    fl_line(x0, y0, x1, y1);
}

// The track's colours across its thickness, over the stretch r of its length.
void trackbands(bool horizontal, sRect r)
{
    static const unsigned char rows[16] = {224, 229, 234, 237, 237, 237, 237, 237,
                                           237, 237, 237, 237, 237, 239, 240, 233};
    static const unsigned char cols[16] = {227, 231, 237, 240, 240, 240, 240, 240,
                                           240, 240, 240, 240, 240, 241, 242, 234};
    if (horizontal) {
        // The tables hold 16 shades; a thinner bar uses the first ones, and a thicker one is not
        // painted past the sixteenth.
        for (int i = 0; i < 16 && i < r.h; ++i)
            line(rgbc(rows[i], rows[i], rows[i]), r.x, r.y + i, r.x + r.w - 1, r.y + i);
    } else {
        for (int i = 0; i < 16 && i < r.w; ++i)
            line(rgbc(cols[i], cols[i], cols[i]), r.x + i, r.y, r.x + i, r.y + r.h - 1);
    }
}

void track(bool horizontal, sRect b)
{
    const int X = b.x, Y = b.y, W = b.w, H = b.h;
    if (horizontal) {
        trackbands(true, b);
        line(rgbc(234, 234, 234), X, Y + 1, X, Y + 14);
        line(rgbc(234, 234, 234), X + W - 1, Y + 1, X + W - 1, Y + 14);
    } else {
        // The bands stop one pixel short at both ends, where the two closing lines go.
        trackbands(false, sRect{X, Y + 1, W, H - 2});
        line(rgbc(234, 234, 234), X, Y, X + W - 1, Y);
        line(rgbc(234, 234, 234), X, Y + H - 1, X + W - 1, Y + H - 1);
    }
}

// Across its 15 pixels the thumb is one outline line, two gradient bands of 6, the inner line and
// the other outline line. The corners come after the lines and bands because they overwrite pixels
// of both.
void thumb(bool horizontal, const sScrollLayout &l, const ThumbColors &c)
{
    const int tx = l.tx, ty = l.ty, rx = l.rx, by = l.by;
    line(c.top, tx, ty, rx, ty);
    line(c.bottom, tx, by, rx, by);
    if (horizontal)
        line(c.inner, tx, by - 1, rx, by - 1);
    else
        line(c.inner, rx - 1, ty + 1, rx - 1, by - 1);
    line(c.sides, tx, ty, tx, by);
    line(c.sides, rx, ty, rx, by);
    if (horizontal) {
        gradvbox(tx + 1, ty + 1, l.tw - 2, 6, c.band1a, c.band1b);
        gradvbox(tx + 1, ty + 7, l.tw - 2, 6, c.band2a, c.band2b);
    } else {
        gradhbox(tx + 1, ty + 1, 6, l.th - 2, c.band1a, c.band1b);
        gradhbox(tx + 7, ty + 1, 6, l.th - 2, c.band2a, c.band2b);
    }
    // Rounded corners: (colour index, x, y) with the first three at one end, the last three at the
    // other; a horizontal thumb is the vertical one turned.
    auto pt = [&](int ci, int px, int py) {
        setcolor(c.c[ci]);
        fl_point(px, py);
    };
    // Each corner takes three shades: the tip, its two neighbours on the outline, and the pixel
    // diagonally inside. Indices 0 to 2 serve the top corners here and the left ones of a vertical
    // thumb.
    if (horizontal) {
        pt(0, tx, ty), pt(0, rx, ty);
        pt(1, tx, ty + 1), pt(1, rx, ty + 1), pt(1, tx + 1, ty), pt(1, rx - 1, ty);
        pt(2, tx + 1, ty + 1), pt(2, rx - 1, ty + 1);
        pt(3, tx, by), pt(3, rx, by);
        pt(4, tx, by - 1), pt(4, rx, by - 1), pt(4, tx + 1, by), pt(4, rx - 1, by);
        pt(5, tx + 1, by - 1), pt(5, rx - 1, by - 1);
        // A thumb of 12 pixels or less gets no grip. At length 40 the grip starts (40 - 10) / 2 =
        // 15 pixels in.
        if (l.tw > 12) fl_draw_pixmap(c.grip, tx + (l.tw - 10) / 2, ty + 3, FL_BACKGROUND_COLOR);
    } else {
        pt(0, tx, ty), pt(0, tx, by);
        pt(1, tx, ty + 1), pt(1, tx, by - 1), pt(1, tx + 1, ty), pt(1, tx + 1, by);
        pt(2, tx + 1, ty + 1), pt(2, tx + 1, by - 1);
        pt(3, rx, ty), pt(3, rx, by);
        pt(4, rx, ty + 1), pt(4, rx, by - 1), pt(4, rx - 1, ty), pt(4, rx - 1, by);
        pt(5, rx - 1, ty + 1), pt(5, rx - 1, by - 1);
        if (l.th > 12) fl_draw_pixmap(c.grip, tx + 3, ty + (l.th - 10) / 2, FL_BACKGROUND_COLOR);
    }
}

// look[0] is the left or upper arrow and look[1] the right or lower one; both index rows of
// ARROWS.
void arrows(bool horizontal, sRect b, const int look[2])
{
    if (horizontal) {
        fl_draw_pixmap(ARROWS[look[0]][2], b.x + 1, b.y, FL_BACKGROUND_COLOR);
        fl_draw_pixmap(ARROWS[look[1]][3], b.x + b.w - 17, b.y, FL_BACKGROUND_COLOR);
    } else {
        fl_draw_pixmap(ARROWS[look[0]][0], b.x, b.y + 1, FL_BACKGROUND_COLOR);
        fl_draw_pixmap(ARROWS[look[1]][1], b.x, b.y + b.h - 17, FL_BACKGROUND_COLOR);
    }
}
} // namespace

void vistascrollbardraw(int w, int h, Fl_Widget *wd)
{
    Fl_Scrollbar *sb = static_cast<Fl_Scrollbar *>(wd);
    const bool horizontal = (sb->type() & 1) != 0;
    const sRect bar{wd->x(), wd->y(), w, h};
    const sScrollLayout l =
        scrolllayout(horizontal, bar, sb->value(), sb->minimum(), sb->maximum(), sb->slider_size());
    const bool full = (wd->damage() & FL_DAMAGE_ALL) != 0;
    // Without arrows the thumb can reach the bar's ends, so the closing lines there have to be
    // painted again along with the bands.
    if (full || !l.arrows)
        track(horizontal, bar);
    else
        trackbands(horizontal, l.track); // wipes the thumb where it was before the value moved
    // An inactive scrollbar shows no thumb and ignores the pointer.
    if (!wd->active_r()) {
        const int plain[2] = {ARROW_NORMAL, ARROW_NORMAL};
        if (l.arrows) arrows(horizontal, bar, plain);
        return;
    }
    const int ex = Fl::event_x(), ey = Fl::event_y();
    const int state = scrollthumbstate(l, bar, ex, ey, (Fl::event_state() & FL_BUTTON1) != 0);
    thumb(horizontal, l, (horizontal ? HTHUMB : VTHUMB)[state]);
    // Arrows are repainted on full damage, which redraw() sets; a partial draw leaves them as they
    // are.
    if (full && l.arrows) {
        int look[2] = {scrollarrowstate(horizontal, bar, 0, ex, ey, state),
                       scrollarrowstate(horizontal, bar, 1, ex, ey, state)};
        // An arrow held down shows its pressed picture (lookstate 1 first, 2 second).
        const int pressed = themerec(wd)->lookstate;
        if (pressed == 1 || pressed == 2) look[pressed - 1] = ARROW_PRESSED;
        arrows(horizontal, bar, look);
    }
}

// The widget must really be an Fl_Scrollbar, as the cast is unchecked. The qualified calls to
// Fl_Scrollbar::handle skip virtual dispatch, so a derived class can call this from its own handle
// without recursion.
int vistascrollbarhandle(int event, Fl_Widget *wd)
{
    Fl_Scrollbar *sb = static_cast<Fl_Scrollbar *>(wd);
    sThemeRec *rec = themerec(wd);
    rec->lastevent = static_cast<unsigned char>(event);
    switch (event) {
    // Returning 1 for FL_ENTER makes the scrollbar the widget below the mouse, so FLTK goes on to
    // send it moves and the leave event that ends the hover look.
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
        wd->redraw();
        return 1;
    case FL_PUSH:
    case FL_RELEASE: {
        // Remember which arrow is held so it can be drawn pressed until the button comes up.
        int which = 0;
        // A release, or a push of another button, leaves which at 0 and so clears the held arrow.
        if (event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE) {
            const bool horizontal = (sb->type() & 1) != 0;
            const sRect bar{sb->x(), sb->y(), sb->w(), sb->h()};
            // The arrow flag depends on the bar's size alone, so zeros do for the value and range.
            const sScrollLayout l = scrolllayout(horizontal, bar, 0, 0, 0, 0);
            for (int i = 0; i < 2 && l.arrows; ++i)
                if (scrollarrowstate(horizontal, bar, i, Fl::event_x(), Fl::event_y(), THUMB_NORMAL) ==
                    ARROW_HOVER)
                    which = i + 1;
        }
        rec->lookstate = static_cast<unsigned char>(which);
        wd->redraw();
        return sb->Fl_Scrollbar::handle(event);
    }
    // The full redraw lets the arrows and the thumb's look follow the pointer as well as the
    // value.
    case FL_DRAG:
    case FL_MOUSEWHEEL:
        wd->redraw();
        return sb->Fl_Scrollbar::handle(event);
    // Returning 0 leaves the key unused, so FLTK can offer it to other widgets.
    case FL_KEYDOWN:
    case FL_SHORTCUT:
        // Ctrl+Up and Ctrl+Down belong to the window around the scrollbar.
        if ((Fl::event_key() == FL_Up || Fl::event_key() == FL_Down) && (Fl::event_state() & FL_CTRL))
            return 0;
        return sb->Fl_Scrollbar::handle(event);
    default:
        return sb->Fl_Scrollbar::handle(event);
    }
}
