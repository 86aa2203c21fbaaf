/*
 * Passes widget labels on to FLTK's own drawing, and supplies a label type whose callbacks switch
 * symbol parsing off.
 */
#include "WidgetLabel.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

void drawwidgetlabel(const Fl_Widget *w, int x, int y, int wd, int ht, Fl_Align align)
{
    // FLTK's own: it also underlines the letter after '&' of a button's label
    w->draw_label(x, y, wd, ht, align);
}

namespace
{
const Fl_Labeltype RAW_LABEL = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE + 5);

void drawraw(const Fl_Label *o, int x, int y, int w, int h, Fl_Align align)
{
    fl_font(o->font, o->size);
    fl_color(o->color);
    fl_draw(o->value, x, y, w, h, align, o->image, 0);
}

// The final 0 matches drawraw, so the measured size fits the text as drawn.
void measureraw(const Fl_Label *o, int &w, int &h)
{
    fl_font(o->font, o->size);
    fl_measure(o->value, w, h, 0);
}
} // namespace

// Registers the callbacks on the first call, so take the type from here rather than from
// RAW_LABEL.
Fl_Labeltype rawlabeltype()
{
    static bool done = false;
    if (!done) {
        Fl::set_labeltype(RAW_LABEL, drawraw, measureraw);
        done = true;
    }
    return RAW_LABEL;
}
