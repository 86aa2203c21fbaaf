/*
 * Polls the pointer rather than waiting for events: the timeout callback gathers the pointer
 * position and the list's geometry, and tipstays decides from those numbers alone, touching no
 * widget.
 */
#include "qzpopup.h"

#include "qzlisttree.h"

#include "treelist/Fl_List.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Float_Message.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

namespace
{
bool inside(int px, int py, int x, int y, int w, int h)
{
    // Right and bottom edges are outside: x = 10, w = 5 takes 10 to 14, and w = 0 takes nothing.
    return px >= x && px < x + w && py >= y && py < y + h;
}
} // namespace

int tipstays(int px, int py, int lx, int ly, int lw, int lh, int col0, int col1, int header, int floating)
{
    if (floating) return 0;
    // The list test also cuts off a column wider than the view: with lw 300, col0 200 and col1
    // 150, offset 320 is in the column but outside the list.
    return inside(px, py, lx, ly, lw, lh) && inside(px, py, lx + col0, ly + header, col1, lh - header);
}

void hidepopuptimer(void *)
{
    TipInfo *tip = tipinfo();
    Fl_List *cards = mainui ? mainui->lstCards : nullptr;
    if (tip && tip->visible() && cards) {
        Fl_List_Single &list = cards->list;
        const sListColumn *c0 = list.column(0), *c1 = list.column(1);
        // The pointer in the coordinates of the list's window, whichever window had the event.
        Fl_Window *win = list.window();
        int px = Fl::event_x_root() - (win ? win->x_root() : 0);
        int py = Fl::event_y_root() - (win ? win->y_root() : 0);
        // Without column 1 the width is 0, so the tooltip goes.
        if (!tipstays(px, py, list.x(), list.y(), list.w(), list.h(), c0 ? c0->width() : 0,
                      c1 ? c1->width() : 0, list.headerheight(), floatmsgcount())) {
            tip->hide();
            cards->redraw();
            Fl::flush();
        }
    }
    // FLTK timeouts fire once, so this re-arms even when there was nothing to check.
    Fl::repeat_timeout(0.4, hidepopuptimer);
}
