/*
 * Scrolls one widget under two scrollbars. The bars' callback, the wheel and position() just store
 * an offset and ask for a redraw; draw() then runs layout(), which decides which bars show, clamps
 * the offset and hands it to the widget before the children are drawn. Until that draw the stored
 * offset may lie outside the content.
 */
#include "TreeScroll.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {
const int BAR = 16;
}

TreeScrollContainer::TreeScrollContainer(int x, int y, int w, int h, const char *label)
    : Fl_Group(x, y, w, h, label), vbar_(x + w - BAR, y, BAR, h), hbar_(x, y + h - BAR, w - BAR, BAR)
{
    box(FL_DOWN_FRAME);
    hbar_.type(FL_HORIZONTAL);
    vbar_.callback(bar_cb, this);
    hbar_.callback(bar_cb, this);
    vbar_.hide();
    hbar_.hide();
    // Left open for the scrolled widget and whatever the owner adds.
}

void TreeScrollContainer::setwidget(TreeScrollWidget *widget)
{
    widget_ = widget;
    if (find(widget) == children())
        add(widget);
    // FLTK offers events to the last child first and draws it on top, so the bars win over the
    // widget.
    add(vbar_); // moves both scrollbars back to the end
    add(hbar_);
}

void TreeScrollContainer::position(int x, int y)
{
    if (x == xpos_ && y == ypos_)
        return;
    xpos_ = x;
    ypos_ = y;
    damage(FL_DAMAGE_ALL);
}

void TreeScrollContainer::bar_cb(Fl_Widget *, void *data)
{
    auto *self = static_cast<TreeScrollContainer *>(data);
    // A hidden bar may still hold an old value; layout() clamps that axis to 0, because its
    // content fits.
    self->position((int)self->hbar_.value(), (int)self->vbar_.value());
}

void TreeScrollContainer::layout()
{
    if (!widget_)
        return;
    int bx = x() + Fl::box_dx(box()), by = y() + Fl::box_dy(box());
    int bw = w() - Fl::box_dw(box()), bh = h() - Fl::box_dh(box());
    int cw = widget_->contentw(), ch = widget_->contenth();
    bool showv = ch > bh;
    bool showh = cw > bw - (showv ? BAR : 0);
    // The horizontal bar takes 16 pixels of height and can make the vertical one necessary:
    // content 90 high fits a box of 100, but not the 84 left above the bar.
    if (showh && !showv)
        showv = ch > bh - BAR;
    int aw = bw - (showv ? BAR : 0), ah = bh - (showh ? BAR : 0);
    widget_->resize(bx, by, aw, ah);
    xpos_ = std::max(0, std::min(xpos_, cw - aw));
    ypos_ = std::max(0, std::min(ypos_, ch - ah));
    if (showv) {
        vbar_.resize(bx + aw, by, BAR, ah);
        vbar_.value(ypos_, ah, 0, ch);
        vbar_.linesize(20);
        vbar_.show();
    } else {
        vbar_.hide();
    }
    if (showh) {
        hbar_.resize(bx, by + ah, aw, BAR);
        hbar_.value(xpos_, aw, 0, cw);
        hbar_.show();
    } else {
        hbar_.hide();
    }
    widget_->xposition(xpos_);
    widget_->yposition(ypos_);
}

void TreeScrollContainer::draw()
{
    layout();
    draw_box();
    Fl_Widget *const *a = array();
    for (int i = children(); i--;) {
        Fl_Widget &c = **a++;
        draw_child(c);
    }
    if (vbar_.visible() && hbar_.visible()) {
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(vbar_.x(), hbar_.y(), BAR, BAR);
    }
}

int TreeScrollContainer::handle(int event)
{
    if (event == FL_MOUSEWHEEL && vbar_.visible() && Fl::event_inside(this)) {
        position(xpos_, ypos_ + Fl::event_dy() * (int)vbar_.linesize());
        return 1;
    }
    return Fl_Group::handle(event);
}
