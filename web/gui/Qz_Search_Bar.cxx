/*
 * Lays out the search bar's children by index, so the order in which the dialog adds them decides
 * which control goes where. With fewer than six children it only takes its own new box.
 */
#include "Qz_Search_Bar.h"

#include <algorithm>

Qz_Search_Bar::Qz_Search_Bar(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label) {}

void Qz_Search_Bar::resize(int X, int Y, int W, int H)
{
    if (children() >= 6) {
        Fl_Widget *icon = child(0), *field = child(1), *fromq = child(2), *froma = child(3),
                  *search = child(4), *safe = child(5);
        icon->position(X + 5, Y + (H - icon->h()) / 2 - 17);
        const int left = X + icon->w() + 7;
        // The 27 is made of the gaps: 7 before the field, 9 after it and 11 beyond the search
        // button.
        const int width = std::min(W - icon->w() - search->w() - 27, 560);
        const int top = Y + (H - field->h()) / 2 - 14;
        field->resize(left, top, width, field->h());
        search->position(field->x() + field->w() + 9, top);
        fromq->position(left, field->y() + field->h() + 10);
        froma->position(fromq->x() + fromq->w() + 3, fromq->y());
        safe->position(froma->x() + froma->w() + 20, fromq->y());
        if (children() >= 7) child(6)->position(search->x() + search->w() + 6, top);
        if (children() >= 8) {
            Fl_Widget *status = child(7);
            const int sx = safe->x() + safe->w() + 6;
            // A bar too narrow for the second row gives the status line width 0, not a negative
            // one.
            status->resize(sx, fromq->y() - 2, std::max(X + W - 5 - sx, 0), status->h());
        }
    }
    // The group's own resizing would move the children again.
    Fl_Widget::resize(X, Y, W, H);
}
