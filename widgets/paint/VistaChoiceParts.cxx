/*
 * Draws the drop-down field shared by the themed choice widgets and handles the events that
 * highlight it and open its list. The caller owns the hover flag: the handler sets it on enter and
 * leave and asks for a redraw, and the caller passes it to the field drawing, which picks one of
 * two colour sets by it.
 */
#include "VistaChoiceParts.h"

#include "DrawPrimitives.h"
#include "widgets/menu/MenuPulldown.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>

#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

namespace
{
// Two gradients, upper half then lower half, each from its first colour to its second, and the
// arrow button's outline.
struct Face {
    sTriple up0, up1, low0, low1, frame;
};
const Face RESTING = {rgbc(255, 255, 255), rgbc(236, 236, 236), rgbc(221, 221, 221), rgbc(207, 207, 207),
                      rgbc(178, 178, 178)};
const Face HOVER = {rgbc(221, 236, 255), rgbc(210, 224, 255), rgbc(183, 214, 255), rgbc(188, 217, 255),
                    rgbc(119, 147, 185)};
} // namespace

Fl_Color vistachoiceselection()
{
    // Each step goes about a third of the way to white: red and green run 0, 84, 140 while blue
    // stays at 255.
    return fl_lighter(fl_lighter(FL_BLUE));
}

// Paints over the frame's corners, so it must come after the frame.
void drawcornerset(const Fl_Widget *w)
{
    fl_color(parentcolor(w));
    cornertl(0, 0, w);
    cornertr(0, 0, w);
    cornerbl(0, 0, w);
    cornerbr(0, 0, w);
    setcolor(rgbc(218, 218, 218));
    for (int d : {0, 1}) { // (1, 0), then (0, 1)
        cornertl(1 - d, d, w);
        cornertr(1 - d, d, w);
    }
    cornertl(1, 1, w);
    cornertr(1, 1, w);
    setcolor(rgbc(160, 160, 160));
    cornerbl(1, 1, w);
    cornerbr(1, 1, w);
    setcolor(rgbc(159, 159, 159));
    cornerbl(1, 0, w);
    cornerbr(1, 0, w);
    cornerbl(0, 1, w);
    cornerbr(0, 1, w);
}

void drawchoicefield(const Fl_Widget *w, bool hover, Fl_Color fg, const char *text, Fl_Font font,
                     Fl_Fontsize size)
{
    const int x = w->x(), y = w->y(), ww = w->w(), h = w->h();
    fl_push_clip(x, y, ww, h);
    fl_color(FL_WHITE);
    fl_rectf(x, y, ww, h);
    setcolor(rgbc(179, 199, 225));
    fl_rect(x, y, ww, h);

    const Face &f = hover ? HOVER : RESTING;
    // For a width of 100 the button covers columns 78 to 97, leaving two at the right for the
    // field's edge. If bh is odd, the outline covers the row the two halves leave.
    const int bx = x + ww - 22, by = y + 2, bh = h - 4, half = bh / 2;
    fl_color(FL_WHITE);
    fl_rectf(bx - 1, by - 1, 21, bh + 2);
    gradvbox(bx, by, 20, half, f.up0, f.up1);
    gradvbox(bx, by + half, 20, half, f.low0, f.low1);
    setcolor(f.frame);
    fl_rect(bx, by, 20, bh);

    drawcornerset(w);

    const int cy = by + half;
    fl_color(fg);
    fl_polygon(bx + 8, cy - 2, bx + 12, cy - 2, bx + 10, cy);
    fl_font(font, size);
    // The text area starts at 6 and is ww - 28 wide, so it ends where the arrow button begins: 6 +
    // 72 = 78. A null text draws as empty.
    fl_draw(text ? text : "", x + 6, y + 1, ww - 28, h - 2, FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 1);
    fl_pop_clip();
}

int vistamenubuttonhandle(Fl_Menu_Button *b, int event, int &hover)
{
    switch (event) {
    case FL_ENTER:
    case FL_LEAVE:
        hover = event == FL_ENTER;
        b->redraw();
        return 1;
    case FL_PUSH:
        if (Fl::visible_focus()) Fl::focus(b);
        menudropdown(b);
        return 1;
    case FL_KEYBOARD:
        // Space with a modifier, like any other key, is refused with 0 so that FLTK can offer it
        // elsewhere.
        if (Fl::event_key() != ' ' || Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) return 0;
        menudropdown(b);
        return 1;
    case FL_SHORTCUT:
        // The qualified call tests the label's '&' letter; the menu's own test_shortcut below
        // looks through the entries and picks the match without opening the list.
        if (b->Fl_Widget::test_shortcut()) {
            menudropdown(b);
            return 1;
        }
        // A menu button whose entries are not filled in yet has no shortcuts to test.
        return b->menu() && b->test_shortcut() != nullptr;
    default:
        return b->Fl_Menu_Button::handle(event); // focus and the rest as a menu button
    }
}
