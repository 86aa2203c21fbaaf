/*
 * Lays out and paints a search field made of an icon, two end caps and a child text input between
 * them. The place of the input follows from the picture widths, so images() and resize() both end
 * in layout(), and draw() works out the same edges again; a change to one has to be made in the
 * other. Nothing here deletes the pictures, which must stay alive while the widget uses them.
 */
#include "Qz_Search.h"

#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

namespace
{
const Fl_Color kField = fl_rgb_color(239, 241, 244);
const Fl_Color kFrame = fl_rgb_color(141, 155, 176);
} // namespace

Qz_Search::Qz_Search(int x, int y, int w, int h) : Fl_Group(x, y, w, h)
{
    input_ = new Fl_Input(x, y + (h - 20) / 2, w, 20);
    input_->box(FL_FLAT_BOX);
    input_->color(kField);
    input_->tooltip("Search items in data bases");
    end();
    box(FL_NO_BOX);
    layout();
}

int Qz_Search::iconwidth() const
{
    return icon_ && icon_->w() > 0 ? icon_->w() + 10 : 0; // 10 pixels of gap after the icon
}

int Qz_Search::capwidth(const Fl_Image *cap) const
{
    return cap && cap->w() > 0 ? cap->w() : 2;
}

void Qz_Search::images(Fl_Image *icon, Fl_Image *leftcap, Fl_Image *rightcap)
{
    icon_ = icon;
    leftcap_ = leftcap;
    rightcap_ = rightcap;
    layout();
    redraw();
}

void Qz_Search::layout()
{
    int left = x() + iconwidth() + capwidth(leftcap_);
    int right = x() + w() - capwidth(rightcap_);
    // Without pictures each cap counts 2 pixels: at x 0 and width 200 the input runs from 2 to
    // 198. A field too narrow gets width 0, not a negative one.
    input_->resize(left, y() + (h() - 20) / 2, right > left ? right - left : 0, 20);
}

void Qz_Search::resize(int X, int Y, int W, int H)
{
    Fl_Widget::resize(X, Y, W, H);
    layout();
}

void Qz_Search::draw()
{
    // The group may sit on any background: only the field's own pixels are painted.
    int fx = x() + iconwidth();
    if (icon_ && icon_->w() > 0) icon_->draw(x(), y() + (h() - icon_->h()) / 2);
    int lw = capwidth(leftcap_), rw = capwidth(rightcap_);
    int mid = fx + lw, end = x() + w() - rw;
    fl_color(kField);
    fl_rectf(mid, y(), end - mid, h());
    fl_color(kFrame);
    fl_xyline(mid, y(), end - 1);
    fl_xyline(mid, y() + h() - 1, end - 1);
    if (leftcap_ && leftcap_->w() > 0) {
        leftcap_->draw(fx, y() + (h() - leftcap_->h()) / 2);
    } else {
        fl_color(kFrame);
        fl_rect(fx, y(), lw, h());
    }
    if (rightcap_ && rightcap_->w() > 0) {
        rightcap_->draw(end, y() + (h() - rightcap_->h()) / 2);
    } else {
        fl_color(kFrame);
        fl_rect(end, y(), rw, h());
    }
    draw_child(*input_);
}
