#include "Fl_List.h"

Fl_List::Fl_List(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Single_Scroll(x, y, w, h, label), list(x, y, w - 20, h)
{
    setwidget(&list);
    // An arrow click or a wheel step moves one row.
    list.rowheight(list.rowheight());
    end();
}

// The list member goes first (its cells through the delete callback); leaving the group on its way
// out keeps the group from deleting it a second time.
Fl_List::~Fl_List()
{
    list.clear();
}

void Fl_List::draw()
{
    list.syncwidgets(int(scrollbar.value()), h());
    Fl_Vista_Single_Scroll::draw();
}

void Fl_List::clear()
{
    list.clearcells();
    remove(list);
    Fl_Vista_Scroll::clear();
    list.forgetwidgets();
    setwidget(&list);
    redraw();
}
