/*
 * A collapsible panel with a header strip, holding an icon and a button, above one content widget.
 * Clicking the button flips the flag through toggle, and layout then sets pictures, visibility and
 * height; draw places the children from the panel's own box.
 */
#include "Qz_Stat.h"

#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

Qz_Stat::Qz_Stat(int x, int y, int w, int h, Fl_Image *image)
    : Fl_Group(x, y, w, h), expandbtn(x + 30, y + 2, 20, 20, ""), iconbtn(x + 5, y + 2, 20, 20, ""),
      iconimage(nullptr), normalpic(nullptr), hoverpic(nullptr), collapsedpic(nullptr), expandedpic(nullptr),
      isexpanded(0)
{
    // Fl_Group's constructor makes this the current group, so the two buttons, built in
    // declaration order, become children 0 and 1, and the content added after them is child 2.
    expandbtn.user_data(this);
    expandbtn.tooltip("expand/collapse database statistics");
    expandbtn.callback(cbExpand, this);
    expand(0);
    layout();
    if (image) icon(image);
}

Qz_Stat::~Qz_Stat() = default;

void Qz_Stat::icon(Fl_Image *image)
{
    iconimage = image;
    iconbtn.images(image, image, image, image);
    if (image) iconbtn.size(image->w(), image->h());
    iconbtn.pushshift(0);
}

void Qz_Stat::images(Fl_Image *normal, Fl_Image *hover, Fl_Image *collapsed, Fl_Image *expanded)
{
    normalpic = normal;
    hoverpic = hover;
    collapsedpic = collapsed;
    expandedpic = expanded;
    expandbtn.images(normal, hover, normal, collapsed);
}

void Qz_Stat::expand(int e)
{
    isexpanded = e;
    layout();
}

void Qz_Stat::layout()
{
    int height = HEADER;
    Fl_Widget *c = content();
    if (isexpanded) {
        expandbtn.images(normalpic, hoverpic, normalpic, expandedpic);
        if (c) {
            // The content's own height is kept: one of 100 pixels gives a panel of 126.
            height += c->h();
            c->show();
            if (parent() && parent()->parent()) parent()->parent()->redraw();
        }
    } else {
        expandbtn.images(normalpic, hoverpic, normalpic, collapsedpic);
        if (c) c->hide();
    }
    resize(x(), y(), w(), height);
    redraw();
}

void Qz_Stat::cbExpand(Fl_Widget *w, void *)
{
    if (Qz_Stat *panel = static_cast<Qz_Stat *>(w->user_data())) panel->toggle();
}

// Fl_Group::resize would also stretch the children, and layout takes the panel's height from the
// content's h().
void Qz_Stat::resize(int X, int Y, int W, int H)
{
    // Only the panel's own box: draw places the children.
    Fl_Widget::resize(X, Y, W, H);
}

void Qz_Stat::draw()
{
    const int X = x(), Y = y(), W = w(), H = h();
    fl_push_clip(X, Y, W, H);
    fl_color(191, 191, 191);
    fl_line(X, Y, X + W - 1, Y);
    fl_line(X, Y + 1, X + W - 1, Y + 1);
    gradvbox(X, Y + 2, W, H == HEADER ? 24 : 22, rgbc(244, 244, 244), rgbc(211, 211, 211));
    if (H != HEADER) {
        fl_color(150, 150, 150);
        fl_line(X, Y, X + W - 1, Y);
        fl_line(X, Y + 1, X + W - 1, Y + 1);
    }
    if (iconimage) {
        iconbtn.position(X + 5, Y + (HEADER - iconbtn.h()) / 2);
        draw_child(iconbtn);
    }
    expandbtn.position(X + W - expandbtn.w(), Y + (HEADER - expandbtn.h()) / 2);
    draw_child(expandbtn);
    Fl_Widget *c = content();
    if (isexpanded && c) {
        // The content takes the panel's width but keeps its height, which layout has already
        // counted.
        c->resize(X, Y + HEADER, W, c->h());
        draw_child(*c);
    }
    fl_pop_clip();
}
