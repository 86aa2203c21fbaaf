/*
 * Paints Vista-style push, default, check and round buttons and tracks the mouse for them. The
 * handle hooks store each event in the widget's theme record and ask for a redraw on enter and
 * leave. The push, default and check draws turn that event and the look kept from the last draw
 * into a new look, paint with it and store it back, so a look depends on the draws in between as
 * well as on events. The round button draws from its value and active state alone. Each draw
 * layers its parts, with later pixels covering earlier ones.
 */
#include "VistaButtonPainter.h"

#include "DrawPrimitives.h"
#include "VistaPictures.h"
#include "WidgetLabel.h"
#include "widgets/ThemeRecord.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

// One flat list read two entries at a time as offsets from the box's top left corner. The loop in
// vistaboxdraw has no count and stops at the -1 pair, so that pair must stay last.
const signed char g_checkmarkpoints[] = {
    4, 7, 4, 8, 5, 8,  6, 8,  5, 9, 6, 9, 7, 7, 7, 6, 8, 5, 8, 4, 9,  3,         // darkest
    3, 7, 6, 7, 7, 8,  7, 5,  8, 6, 8, 3, 9, 4, 9, 2,                            // middle
    4, 6, 4, 9, 5, 10, 6, 10, 7, 9, 6, 6, 8, 7, 7, 4, 8, 2, 9, 5, 10, 3, -1, -1, // lightest
};
// Entry i colours pair i of the point list. There is no end mark here, so a point added or moved
// there needs the same change at the same place here.
const unsigned char g_checkmarkcolors[] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
};

// Works as a small state machine: s is the look stored by the previous draw, and drawstate becomes
// s for the next one. Face and drawstate are separate because a draw may paint one look while
// storing another.
sButtonLook buttonlook(int lastevent, int s, bool hoverok)
{
    switch (lastevent) {
    case FL_ENTER:
        if (hoverok) s = LOOK_HOVER;
        break;
    case FL_LEAVE:
        s = LOOK_NORMAL;
        break;
    // With s 0 a move paints the normal face and stores hover; if the widget is drawn again with
    // the move still the last event, s is 1 and the hover face appears.
    case FL_MOVE:
        // This draw still shows the look it had; the frame and the next draw show hover.
        return sButtonLook{s ? FACE_HOVER : FACE_NORMAL, LOOK_HOVER};
    case FL_FOCUS:
        // A mouse push offers the button the focus first, so a focus event while the mouse is over
        // the button means it is being pressed.
        if (s) return sButtonLook{FACE_PRESSED, LOOK_PRESSED};
        break;
    default:
        break;
    }
    // Every kept look other than normal paints the hover face. After a pressed draw, a release
    // event gives FACE_HOVER with LOOK_PRESSED still stored, until a leave, move or permitted
    // enter replaces it.
    return sButtonLook{s ? FACE_HOVER : FACE_NORMAL, s};
}

// Unlike buttonlook it yields one value for both painting and storing, and a move takes effect in
// the same draw. It gives no pressed look of its own; that can come back only if s already holds
// it.
int checklook(int lastevent, int s, bool hoverok)
{
    switch (lastevent) {
    case FL_ENTER:
        return hoverok ? LOOK_HOVER : s;
    case FL_LEAVE:
        return LOOK_NORMAL;
    case FL_MOVE:
        return LOOK_HOVER;
    default:
        return s;
    }
}

namespace
{
void hline(int x0, int x1, int y)
{
    fl_line(x0, y, x1, y);
}
void vline(int x, int y0, int y1)
{
    fl_line(x, y0, x, y1);
}

void points(std::initializer_list<std::pair<int, int>> pts)
{
    for (const auto &p : pts)
        fl_point(p.first, p.second);
}

// Dotted focus marks just inside the frame of a push button.
void buttonfocusmarks(int x, int y, int w, int h)
{
    // The marks sit two pixels in from the edge on every second pixel, starting at offset 3, so
    // they stay clear of the corner points that buttonframe paints afterwards. A width of 20 gives
    // offsets 3, 5 and so on up to 15.
    fl_color(FL_BLACK);
    for (int i = 3; i < w - 4; i += 2)
        points({{x + i, y + 2}, {x + i, y + h - 3}});
    for (int i = 3; i < h - 4; i += 2)
        points({{x + 2, y + i}, {x + w - 3, y + i}});
}

// Dotted focus marks around the label of a check or round button.
void labelfocusmarks(int x, int y, int w, int h)
{
    // Starts at offset 13, the first column right of the 13 pixel box, so the marks surround the
    // label and leave the box alone.
    fl_color(FL_BLACK);
    for (int i = 13; i < w - 2; i += 2)
        points({{x + i, y}, {x + i, y + h - 1}});
    for (int i = 0; i < h; i += 2)
        fl_point(x + 13, y + i);
    for (int i = 1; i < h - 1; i += 2)
        fl_point(x + w - 1, y + i);
}

struct FrameColors {
    sTriple outline, nearcorner, upper, lower, highlight;
};

// The frame shared by the push and default buttons, with the points of the four rounded corners.
void buttonframe(Fl_Widget *wd, int x, int y, int w, int h, int s, const FrameColors &c)
{
    // The order matters: the straight outline runs through the corners, then the parent's colour
    // erases the four corner pixels, and the softer points beside them complete the rounding.
    setcolor(c.outline);
    hline(x, x + w - 1, y);
    hline(x, x + w - 1, y + h - 1);
    vline(x, y, y + h - 1);
    vline(x + w - 1, y, y + h - 1);
    fl_color(parentcolor(wd));
    points({{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}});
    setcolor(c.nearcorner);
    points({{x + 1, y},
            {x, y + 1},
            {x + 1, y + 1},
            {x + w - 2, y},
            {x + w - 1, y + 1},
            {x + w - 2, y + 1},
            {x + 1, y + h - 1},
            {x, y + h - 2},
            {x + 1, y + h - 2},
            {x + w - 2, y + h - 1},
            {x + w - 1, y + h - 2},
            {x + w - 2, y + h - 2}});
    setcolor(c.upper);
    // A pressed button skips these upper points and the highlight below, so its darker gradient
    // shows through there.
    if (s != LOOK_PRESSED) points({{x + 1, y + 2}, {x + w - 2, y + 2}, {x + 2, y + 1}, {x + w - 3, y + 1}});
    points({{x + 2, y + h - 3}, {x + w - 3, y + h - 3}});
    setcolor(c.lower);
    points({{x + 1, y + h - 3}, {x + w - 2, y + h - 3}, {x + 2, y + h - 2}, {x + w - 3, y + h - 2}});
    if (s != LOOK_PRESSED) {
        setcolor(c.highlight);
        points({{x + 2, y + 2}, {x + w - 3, y + 2}});
    }
}

// Runs on each draw, before the label is drawn, so a font or size set on the widget elsewhere does
// not last.
void setlabelfont(Fl_Widget *wd)
{
    wd->labelfont(FL_HELVETICA);
    wd->labelsize(12);
}
} // namespace

void vistabuttondraw(int w, int h, Fl_Widget *wd)
{
    sThemeRec *rec = themerec(wd);
    const int x = wd->x(), y = wd->y();
    setlabelfont(wd);
    const sButtonLook look = buttonlook(rec->lastevent, rec->lookstate, wd->active());
    // The lower part takes h - n rows, so an odd height is filled completely: 25 gives 12 rows
    // above and 13 below.
    const int n = int(h * 0.5);
    if (look.face == FACE_PRESSED) {
        gradvbox(x, y, w, h, rgbc(140, 140, 140), rgbc(200, 200, 200));
    } else if (look.face == FACE_HOVER) {
        gradvbox(x, y, w, n, rgbc(254, 254, 255), rgbc(229, 234, 245));
        gradvbox(x, y + n, w, h - n, rgbc(212, 219, 237), rgbc(225, 230, 246));
    } else {
        gradvbox(x, y, w, n, rgbc(255, 255, 255), rgbc(236, 236, 236));
        gradvbox(x, y + n, w, h - n, rgbc(221, 221, 221), rgbc(207, 207, 207));
    }
    if (Fl::focus() == wd) buttonfocusmarks(x, y, w, h);
    buttonframe(wd, x, y, w, h, look.drawstate,
                FrameColors{rgbc(112, 112, 112), rgbc(144, 144, 144), rgbc(236, 236, 236),
                            rgbc(226, 226, 226), rgbc(250, 250, 250)});
    setcolor(rgbc(243, 243, 243));
    hline(x + 3, x + w - 4, y + h - 2);
    fl_color(FL_BLACK);
    fl_font(wd->labelfont(), wd->labelsize());
    if (wd->label() && wd->label()[0])
        drawwidgetlabel(wd, x, y, w, h, FL_ALIGN_CENTER);
    else if (wd->image())
        fl_draw("", x, y + 8, w, h, FL_ALIGN_CENTER, wd->image(), 1);
    // The stored look is the s that buttonlook gets at the next draw; without this line hover
    // would be lost as soon as another event followed the enter.
    rec->lookstate = static_cast<unsigned char>(look.drawstate);
}

void vistareturndraw(int w, int h, Fl_Widget *wd)
{
    sThemeRec *rec = themerec(wd);
    const int x = wd->x(), y = wd->y();
    setlabelfont(wd);
    const sButtonLook look = buttonlook(rec->lastevent, rec->lookstate, wd->active_r());
    // Both halves are k rows high. With an odd height such as 25 they cover 24 rows, and the
    // bottom outline of buttonframe paints the last one.
    const int k = h / 2;
    if (look.face == FACE_PRESSED) {
        gradvbox(x, y, w, h, rgbc(140, 140, 140), rgbc(200, 200, 200));
    } else if (look.face == FACE_HOVER) {
        gradvbox(x, y, w, k, rgbc(250, 250, 250), rgbc(229, 234, 245));
        gradvbox(x, y + k, w, k, rgbc(212, 219, 237), rgbc(225, 230, 246));
    } else {
        gradvbox(x, y, w, k, rgbc(242, 242, 242), rgbc(235, 235, 235));
        gradvbox(x, y + k, w, k, rgbc(221, 221, 221), rgbc(207, 207, 207));
    }
    if (Fl::focus() == wd) buttonfocusmarks(x, y, w, h);
    buttonframe(wd, x, y, w, h, look.drawstate,
                FrameColors{rgbc(64, 126, 172), rgbc(158, 186, 208), rgbc(81, 206, 241), rgbc(73, 197, 233),
                            rgbc(116, 223, 249)});
    // The glow inside the frame that marks the default button.
    setcolor(rgbc(84, 219, 251));
    hline(x + 3, x + w - 4, y + 1);
    setcolor(rgbc(73, 208, 240));
    hline(x + 3, x + w - 4, y + h - 2);
    // The side glow runs from y + 3 to y + h - 4, between the corner points that buttonframe has
    // set at y + 2 and y + h - 3.
    gradvline(x + 1, y + 3, y + h - 4, rgbc(84, 218, 251), rgbc(74, 208, 241));
    gradvline(x + w - 2, y + 3, y + h - 4, rgbc(84, 218, 251), rgbc(74, 208, 241));
    fl_color(FL_BLACK);
    fl_font(wd->labelfont(), wd->labelsize());
    drawwidgetlabel(wd, x, y, w, h, FL_ALIGN_CENTER);
    rec->lookstate = static_cast<unsigned char>(look.drawstate);
}

// Draws the box for the given look, then the mark over it if checked is nonzero. An inactive
// widget gets the same box as a pressed one, whatever state says.
void vistaboxdraw(int x, int y, int state, int checked, Fl_Widget *wd)
{
    if (!wd->active() || state == LOOK_PRESSED) {
        setcolor(rgbc(177, 177, 177));
        fl_rect(x, y, 13, 13);
        gradrect(x + 1, y + 1, 11, 11, rgbc(240, 240, 240), rgbc(245, 245, 245), rgbc(249, 249, 249),
                 rgbc(251, 251, 251));
    } else if (state == LOOK_NORMAL || state == LOOK_HOVER) {
        // Outline, inner frame corners (TL, TR, BL, BR) and fill corners for normal and hover.
        static const sTriple box[2][9] = {
            {rgbc(142, 142, 142), rgbc(178, 178, 178), rgbc(190, 190, 190), rgbc(202, 202, 202),
             rgbc(233, 233, 233), rgbc(207, 207, 207), rgbc(220, 220, 220), rgbc(233, 233, 233),
             rgbc(246, 246, 246)},
            {rgbc(85, 143, 165), rgbc(121, 198, 249), rgbc(128, 203, 249), rgbc(140, 210, 249),
             rgbc(220, 241, 255), rgbc(177, 223, 253), rgbc(187, 229, 253), rgbc(199, 235, 235),
             rgbc(246, 246, 246)},
        };
        // The looks index the table directly, so LOOK_NORMAL and LOOK_HOVER must stay 0 and 1, as
        // the condition above relies on. The layers nest one pixel deeper each time: 13, 11, 9 and
        // 7 pixels wide.
        const sTriple *c = box[state];
        setcolor(c[0]);
        fl_rect(x, y, 13, 13);
        fl_color(parentcolor(wd));
        fl_rect(x + 1, y + 1, 11, 11);
        gradframe(x + 2, y + 2, 9, 9, c[1], c[2], c[3], c[4]);
        gradrect(x + 3, y + 3, 7, 7, c[5], c[6], c[7], c[8]);
    }
    if (!checked) return;
    static const sTriple active[3] = {rgbc(68, 90, 146), rgbc(110, 127, 170), rgbc(163, 174, 200)};
    static const sTriple inactive[3] = {rgbc(188, 188, 188), rgbc(201, 201, 201), rgbc(231, 231, 231)};
    const sTriple *cols = wd->active_r() ? active : inactive;
    // Each step takes one pair and its colour index; the first point lands at (x + 4, y + 7) in
    // the darkest of the three colours.
    for (int i = 0; g_checkmarkpoints[2 * i] >= 0; ++i) {
        setcolor(cols[g_checkmarkcolors[i]]);
        fl_point(x + g_checkmarkpoints[2 * i], y + g_checkmarkpoints[2 * i + 1]);
    }
}

namespace
{
// Label beside a check or round button, grey when inactive; label colour and type play no part.
void sidelabel(Fl_Widget *wd, int x, int y, int w, int h)
{
    if (wd->active_r())
        fl_color(FL_BLACK);
    else
        setcolor(rgbc(165, 165, 165));
    // fl_draw measures and draws with the current font, so it is set first. The text starts at x +
    // 14, one pixel clear of the 13 pixel box.
    fl_font(wd->labelfont(), wd->labelsize());
    // the letter after '&' is underlined, as on every other button
    fl_draw_shortcut = 1;
    fl_draw(wd->label(), x + 14, y, w - 14, h, FL_ALIGN_LEFT, nullptr, 1);
    // This is a global FLTK switch, so it is put back or later texts would have their '&' treated
    // as a shortcut mark too.
    fl_draw_shortcut = 0;
}
} // namespace

void vistacheckdraw(int w, int h, Fl_Widget *wd)
{
    sThemeRec *rec = themerec(wd);
    const int x = wd->x(), y = wd->y();
    setlabelfont(wd);
    // The whole area is cleared first because the label and focus marks have no background of
    // their own; old ones would remain under the new.
    fl_color(parentcolor(wd));
    fl_rectf(x, y, w, h);
    const int s = checklook(rec->lastevent, rec->lookstate, wd->active_r());
    // Centres the 13 pixel box: a height of 25 gives offset 6, with 6 rows free above and below.
    vistaboxdraw(x, y + h / 2 - 6, s, static_cast<Fl_Button *>(wd)->value(), wd);
    sidelabel(wd, x, y, w, h);
    if (Fl::focus() == wd && wd->label() && wd->label()[0]) labelfocusmarks(x, y, w, h);
    rec->lookstate = static_cast<unsigned char>(s);
}

void vistarounddraw(int w, int h, Fl_Widget *wd)
{
    const int x = wd->x(), y = wd->y();
    setlabelfont(wd);
    fl_color(parentcolor(wd));
    fl_rectf(x, y, w, h);
    // An inactive button shows this one picture whether it is set or not; value() counts only
    // while the widget and its parents are active.
    const char *const *face = g_roundinactive;
    if (wd->active_r()) face = static_cast<Fl_Button *>(wd)->value() ? g_roundchecked : g_roundunchecked;
    fl_draw_pixmap(face, x, y + h / 2 - 6, FL_BACKGROUND_COLOR);
    sidelabel(wd, x, y, w, h);
    if (Fl::focus() == wd) labelfocusmarks(x, y, w, h);
}

namespace
{
// Keeps every event for the draw hooks, redraws on enter and leave, and leaves the rest to the
// FLTK button class B.
template <class B> int trackinghandle(int event, Fl_Widget *wd)
{
    // Stored before anything else, so a draw caused by this event already sees it.
    themerec(wd)->lastevent = static_cast<unsigned char>(event);
    if (event == FL_ENTER || event == FL_LEAVE) {
        wd->redraw();
        // FLTK sends move and leave events to a widget that accepted the enter, so returning 1
        // here keeps the tracking going.
        return 1;
    }
    // The qualified name runs B's own handler; an unqualified call would go to the widget's most
    // derived override. The cast is unchecked, so wd must really be a B.
    return static_cast<B *>(wd)->B::handle(event);
}
} // namespace

int vistabuttonhandle(int event, Fl_Widget *wd)
{
    return trackinghandle<Fl_Button>(event, wd);
}

// For widgets derived from Fl_Return_Button, whose handler differs from the plain button's.
int vistareturnhandle(int event, Fl_Widget *wd)
{
    return trackinghandle<Fl_Return_Button>(event, wd);
}
