#include "Fl_List.h"

#include <FL/Fl.H>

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
    if (list.fitcolumns()) settlevertical();
    Fl_Vista_Single_Scroll::draw();
}

// Fitted columns fill the width the rows get, which the vertical scrollbar narrows; the layout pass
// decides that scrollbar only after the rows are drawn. Shown first when the rows are taller than
// the view, the columns are fitted beside it at once and call up no horizontal scrollbar that only
// the next pass would take away.
void Fl_List::settlevertical()
{
    if (!(type() & VERTICAL) || scrollbar.visible()) return;
    if (list.contenth() <= h() - Fl::box_dh(box())) return;
    scrollbar.set_visible();
    clear_damage(damage() | FL_DAMAGE_ALL);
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
