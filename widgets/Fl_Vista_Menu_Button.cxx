/*
 * Shows the text of the chosen menu entry as the label of a pull-down button. The widget callback,
 * cbPicked(), updates the label and then calls afterpick; value() updates the label without
 * calling it. labelled remembers the entry last matched to the label, so draw() can notice a
 * choice changed by another route.
 */
#include "Fl_Vista_Menu_Button.h"

#include "widgets/paint/DrawPrimitives.h"
#include "widgets/paint/VistaChoiceParts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

Fl_Vista_Menu_Button::Fl_Vista_Menu_Button(int x, int y, int w, int h, const char *label)
    : Fl_Menu_Button(x, y, w, h, label), afterpick(nullptr), hover(0)
{
    box(FL_BORDER_BOX);
    selection_color(vistachoiceselection());
    color(FL_WHITE);
    callback(cbPicked, nullptr);
}

void Fl_Vista_Menu_Button::menu(const Fl_Menu_Item *items)
{
    Fl_Menu_::menu(items);
    // Recorded although the label below comes from the first active entry, which may differ from
    // mvalue(); otherwise draw() could see a mismatch and overwrite that label.
    labelled = mvalue();
    if (!menu()) return;
    for (const Fl_Menu_Item *m = menu(); m && m->text; m = m->next(1)) {
        if (m->active()) {
            label(m->label());
            return;
        }
    }
}

int Fl_Vista_Menu_Button::value(int i)
{
    // size() counts the terminating item: three plain entries give 4, so indices 0 to 2 pass.
    if (!menu() || i < 0 || i >= size() - 1) return 0; // no such entry: the button stays as it is
    const int changed = Fl_Menu_::value(i);
    labelchosen();
    redraw();
    return changed;
}

void Fl_Vista_Menu_Button::labelchosen()
{
    labelled = mvalue();
    // No entry chosen any more (the items were cleared): the old text may be gone with them.
    label(labelled ? labelled->label() : "");
}

void Fl_Vista_Menu_Button::cbPicked(Fl_Widget *w, void *)
{
    static_cast<Fl_Vista_Menu_Button *>(w)->showpicked();
}

void Fl_Vista_Menu_Button::showpicked()
{
    if (mvalue()) {
        labelchosen();
        redraw();
    }
    // Called last, so the callee sees the new label, and also when no entry is chosen.
    if (afterpick) afterpick(this, nullptr);
}

int Fl_Vista_Menu_Button::handle(int event)
{
    return vistamenubuttonhandle(this, event, hover);
}

void Fl_Vista_Menu_Button::draw()
{
    if (mvalue() != labelled) labelchosen();
    Fl_Menu_Button::draw();
    const int X = x(), Y = y(), W = w(), H = h(), half = H / 2;
    fl_push_clip(X, Y, W, H);
    if (hover) {
        gradvbox(X, Y, W, half, rgbc(254, 254, 255), rgbc(229, 234, 245));
        gradvbox(X, Y + half, W, half, rgbc(212, 219, 237), rgbc(225, 230, 246));
    } else {
        gradvbox(X, Y, W, half, rgbc(255, 255, 255), rgbc(236, 236, 236));
        gradvbox(X, Y + half, W, half, rgbc(221, 221, 221), rgbc(207, 207, 207));
    }
    setcolor(rgbc(178, 178, 178));
    fl_xyline(X, Y, X + W - 1);
    setcolor(rgbc(140, 140, 140));
    fl_xyline(X, Y + H - 1, X + W - 1);
    gradvline(X, Y, Y + H - 1, rgbc(178, 178, 178), rgbc(140, 140, 140));
    gradvline(X + W - 1, Y, Y + H - 1, rgbc(178, 178, 178), rgbc(140, 140, 140));
    drawcornerset(this);
    const int cy = Y + half;
    fl_color(FL_BLACK);
    // Rows of 5, 3 and 1 pixels form an arrow pointing down.
    fl_xyline(X + W - 10, cy - 2, X + W - 6);
    fl_xyline(X + W - 9, cy - 1, X + W - 7);
    fl_point(X + W - 8, cy);
    fl_pop_clip();
    draw_label();
}
