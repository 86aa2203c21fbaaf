#include "WindowPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>

namespace
{
// One axis: the start of a span of `len` (plus `before` and `after` of frame) inside [lo, lo + room).
int fitspan(int start, int len, int before, int after, int lo, int room)
{
    int hi = lo + room;
    if (start + len + after > hi) start = hi - len - after;
    if (start - before < lo) start = lo + before;
    return start;
}

// The frame the window manager draws around a window with a border: for a shown window the
// difference between its decorated size and its own, taken as equal borders with the rest as the
// title bar on top; never less than the least frame the toolkit itself keeps on the screen (a
// title bar of 20 pixels and one pixel at the other sides), since it moves a window that leaves
// no room for that.
void framesizes(Fl_Window *w, int frame[4])
{
    frame[0] = frame[1] = frame[2] = frame[3] = 0;
    if (!w->border()) return;
    if (w->shown()) {
        int dw = std::max(0, w->decorated_w() - w->w()), dh = std::max(0, w->decorated_h() - w->h());
        frame[0] = dw / 2;
        frame[2] = dw - frame[0];
        frame[3] = std::min(frame[2], dh);
        frame[1] = dh - frame[3];
    }
    int least[4];
    leastframe(least);
    for (int i = 0; i < 4; ++i)
        frame[i] = std::max(frame[i], least[i]);
}

sPlaceRect screenrect(Fl_Widget *w)
{
    sPlaceRect r;
    if (!w || w->w() <= 0 || w->h() <= 0) return r;
    Fl_Window *win = w->as_window();
    if (win && !win->parent()) {
        r.x = win->x();
        r.y = win->y();
    } else {
        Fl_Window *top = win ? win->window() : w->window();
        r.x = w->x() + (top ? top->x_root() : 0);
        r.y = w->y() + (top ? top->y_root() : 0);
    }
    r.w = w->w();
    r.h = w->h();
    return r;
}

void apply(Fl_Window *window, const sPlaceRect &r)
{
    // The toolkit asks the window manager to honour a position only once the program has moved
    // the window; one still at the place it was made at would be placed by the manager instead.
    if (!window->shown() && r.x == window->x() && r.y == window->y()) window->position(r.x + 1, r.y);
    window->resize(r.x, r.y, r.w, r.h);
}
} // namespace

void leastframe(int frame[4])
{
    frame[0] = 1;
    frame[1] = 20;
    frame[2] = 1;
    frame[3] = 1;
}

sPlaceRect workareaat(int x, int y)
{
    sPlaceRect r;
    Fl::screen_work_area(r.x, r.y, r.w, r.h, x, y);
    return r;
}

sPlaceRect placerect(sPlaceRect window, sPlaceRect over, sPlaceRect area, bool shrink, const int frame[4])
{
    const int none[4] = {0, 0, 0, 0};
    if (!frame) frame = none;
    sPlaceRect r = window;
    if (shrink) {
        r.w = std::min(r.w, area.w - frame[0] - frame[2]);
        r.h = std::min(r.h, area.h - frame[1] - frame[3]);
    }
    sPlaceRect centre = over.w > 0 && over.h > 0 ? over : area;
    r.x = centre.x + (centre.w - r.w) / 2;
    r.y = centre.y + (centre.h - r.h) / 2;
    r.x = fitspan(r.x, r.w, frame[0], frame[2], area.x, area.w);
    r.y = fitspan(r.y, r.h, frame[1], frame[3], area.y, area.h);
    return r;
}

void placewindow(Fl_Window *window, Fl_Widget *over)
{
    if (!window) return;
    sPlaceRect o = screenrect(over);
    sPlaceRect area =
        o.w > 0 ? workareaat(o.x + o.w / 2, o.y + o.h / 2) : workareaat(Fl::e_x_root, Fl::e_y_root);
    int frame[4];
    framesizes(window, frame);
    sPlaceRect w{window->x(), window->y(), window->w(), window->h()};
    apply(window, placerect(w, o, area, window->resizable() != nullptr, frame));
}

void fitwindow(Fl_Window *window)
{
    if (!window) return;
    sPlaceRect w{window->x(), window->y(), window->w(), window->h()};
    sPlaceRect area = workareaat(w.x + w.w / 2, w.y + w.h / 2);
    int frame[4];
    framesizes(window, frame);
    // Centred over itself: a window that fits stays where it is, one that does not is pulled in.
    sPlaceRect r = placerect(w, w, area, window->resizable() != nullptr, frame);
    apply(window, r);
}

void showplaced(Fl_Window *window, Fl_Widget *over)
{
    if (!window) return;
    if (!window->shown()) placewindow(window, over);
    window->show();
}
