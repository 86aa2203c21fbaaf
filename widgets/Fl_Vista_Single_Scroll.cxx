/*
 * Scrolls one widget that stays put and shifts its own content. Each draw fits the widget to the
 * view, gives it the scrollbar values as offsets, paints it, then reads its content size to show,
 * hide and range the scrollbars. The position is corrected after painting, so the widget receives
 * a corrected value at the next draw.
 */
#include "Fl_Vista_Single_Scroll.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "Fl_Single_Widget.h"

Fl_Vista_Single_Scroll::Fl_Vista_Single_Scroll(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Scroll(x, y, w, h, label)
{
    scrollbar.clear_visible();
    hscrollbar.clear_visible();
}

void Fl_Vista_Single_Scroll::setwidget(Fl_Widget *w)
{
    // add() appends behind the scrollbars, so the order is restored at once; single() relies on
    // the content being child 0.
    Fl_Group::add(w);
    fix_scrollbar_order();
}

Fl_Single_Widget *Fl_Vista_Single_Scroll::single() const
{
    // Without content, child 0 would be a scrollbar, hence the count test. A child of another type
    // gives null, which draw() treats as content of size zero.
    return contentcount() > 0 ? dynamic_cast<Fl_Single_Widget *>(child(0)) : nullptr;
}

int Fl_Vista_Single_Scroll::handle(int event)
{
    fix_scrollbar_order();
    if (event == FL_DRAG) {
        // Redrawing a child also marks this group as damaged, so draw() runs during a drag and
        // measures the content again.
        scrollbar.redraw();
        hscrollbar.redraw();
    }
    return Fl_Vista_Scroll::handle(event);
}

void Fl_Vista_Single_Scroll::draw()
{
    fix_scrollbar_order();
    int X, Y, W, H;
    bbox(X, Y, W, H);
    uchar d = damage();
    Fl_Single_Widget *sw = single();
    if (sw) {
        // position() has shifted the widget like an ordinary child; this puts it back on the view,
        // since the offset is applied inside the widget.
        sw->resize(X, Y, W, H);
        sw->xposition(static_cast<int>(hscrollbar.value()));
        sw->yposition(static_cast<int>(scrollbar.value()));
    }

    if (d & (FL_DAMAGE_ALL | FL_DAMAGE_SCROLL)) {
        // Scrolling repaints the whole view: the widget draws its content at the new offset.
        draw_box(box(), x(), y(), w(), h(), color());
        draw_clip(this, X, Y, W, H);
    } else if (d & FL_DAMAGE_CHILD) {
        fl_push_clip(X, Y, W, H);
        Fl_Widget *const *a = array();
        for (int i = 0; i < contentcount(); i++)
            update_child(*a[i]);
        fl_pop_clip();
    }

    int l = X, t = Y;
    int r = sw ? sw->x() + sw->contentw() : X;
    int b = sw ? sw->y() + sw->contenth() : Y;

    X = x() + Fl::box_dx(box());
    Y = y() + Fl::box_dy(box());
    W = w() - Fl::box_dw(box());
    H = h() - Fl::box_dh(box());
    bool vneed, hneed;
    needscrollbars(l, r, t, b, X, Y, W, H, vneed, hneed);

    showscrollbars(vneed, hneed, X, Y, W, H);

    scrollbar.resize(X + W, Y, scrollbar.w(), H);

    int ch = b - t;
    int cw = r - l;
    int dy = 0;
    // With content 500 high, a view of 200 and a position of 350, dy is 300 - 350 + 1 = -49 and
    // the position becomes 301. With content of 100 and a position of 50 the result would be
    // negative, so dy is dropped and the reset further down applies if the scrollbar is hidden.
    if (yposition_ > 0 && yposition_ >= ch - H) {
        dy = ch - H - yposition_ + 1;
        if (yposition_ + dy < 0) dy = 0;
    }
    int dx = 0;
    if (xposition_ > 0 && xposition_ >= cw - W) {
        dx = cw - W - xposition_ + 1;
        if (xposition_ + dx < 0) dx = 0;
    }
    position(xposition_ + dx, yposition_ + dy);

    // A hidden scrollbar means the content fits: the view starts at the content's edge.
    if (yposition_ != 0 && !scrollbar.visible()) yposition_ = 0;
    if (xposition_ != 0 && !hscrollbar.visible()) xposition_ = 0;

    oldy = yposition_;
    scrollbar.value(yposition_, H, 0, ch);
    hscrollbar.resize(X, Y + H, W, hscrollbar.h());
    oldx = xposition_;
    hscrollbar.value(xposition_, W, 0, cw);

    // Both scrollbars are painted in full on each pass, whatever the damage, so the result of
    // showscrollbars() is not needed.
    draw_child(scrollbar);
    draw_child(hscrollbar);
    if (scrollbar.visible() && hscrollbar.visible()) {
        fl_color(color());
        fl_rectf(scrollbar.x(), hscrollbar.y(), scrollbar.w(), hscrollbar.h());
    }
}
