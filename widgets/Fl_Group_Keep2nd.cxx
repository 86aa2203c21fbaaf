#include "Fl_Group_Keep2nd.h"

Fl_Group_Keep2nd::Fl_Group_Keep2nd(int x, int y, int w, int h, const char *) : Fl_Group(x, y, w, h)
{
    type(2);
}

void Fl_Group_Keep2nd::resize(int x, int y, int w, int h)
{
    if (children() > 2) {
        // A replacement panel was appended: it takes the first child's place, which leaves the group
        // without being deleted (its creator still owns it).
        Fl_Widget *old = child(0);
        old->hide();
        remove(old);
        Fl_Widget *first = child(0);
        Fl_Widget *second = child(1);
        remove(first);
        remove(second);
        add(second);
        add(first);
    }
    if (children() >= 2) {
        Fl_Widget *first = child(0);
        Fl_Widget *second = child(1);
        if (type() == 2) {
            int sh = second->h();
            second->resize(x, y + h - sh - 1, w, sh);
            first->resize(x, y, w, h - sh);
        } else if (type() == 1) {
            int fh = first->h();
            first->resize(x, y, w, fh);
            second->resize(x, y + fh, w, h - fh);
        }
    }
    Fl_Widget::resize(x, y, w, h);
}
