/*
 * Passes the stored position to an enclosing Fl_Vista_Single_Scroll, setting both bars before
 * either callback runs; under any other parent it does nothing.
 */
#include "Fl_Single_Widget.h"

#include "Fl_Vista_Single_Scroll.h"

Fl_Single_Widget::Fl_Single_Widget(int x, int y, int w, int h, const char *label)
    : Fl_Box(x, y, w, h, label), contentw_(w), contenth_(h)
{
}

void Fl_Single_Widget::updatescrollbars()
{
    Fl_Vista_Single_Scroll *s = dynamic_cast<Fl_Vista_Single_Scroll *>(parent());
    if (!s) return;
    s->hscrollbar.value(xposition_);
    s->scrollbar.value(yposition_);
    s->scrollbar.do_callback();
    s->hscrollbar.do_callback();
}
