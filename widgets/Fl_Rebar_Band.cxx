/*
 * Arranges a band's tools and decides which are hidden when it is too narrow. Adding a tool or
 * changing the font goes through layout(), which places the tools and then lets fit() set the
 * width through resize(). The rebar may later call resize() with a smaller width; that moves the
 * children along but hides nothing. The next full draw() notices the new width in overflow() and
 * sorts out the tools and the arrow.
 */
#include "Fl_Rebar_Band.h"

#include "Fl_Drag_Bar.h"
#include "Fl_Tool_Arrow.h"
#include "Fl_Tool_Button.h"
#include "Fl_Tool_Divider.h"

#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

namespace
{
const int GRIP_GAP = 5;      // between the grip and the first tool
const int RIGHT_MARGIN = 10; // last tool of a stretched band to its parent's right edge
} // namespace

Fl_Rebar_Band::Fl_Rebar_Band(int x, int y, int w, int h, const char *) : Fl_Group(x, y, w, h)
{
    // Fl_Group's constructor has made this band the current group, so both widgets join it on
    // creation. Their order matters: they must be children 0 and 1, because firsttool() counts
    // tools from 2.
    grip_ = new Fl_Drag_Bar(x, y, 5, h);
    arrow_ = new Fl_Tool_Arrow(x + 10, y + 3, 10, h - 6);
    resize(x, y, fullwidth(), h);
    lastwidth_ = this->w();
}

int Fl_Rebar_Band::contentwidth() const
{
    int n = children() - firsttool();
    int cw = grip_->w() + GRIP_GAP;
    for (int i = firsttool(); i < children(); i++)
        cw += child(i)->w() + spacing_;
    // Replaces the gap after the last tool with 2 pixels. For a grip of 5, spacing 10 and tools 24
    // and 30 wide: 10 + 34 + 40 = 84, less 8 is 76.
    if (n > 0) cw += 2 - spacing_;
    return cw;
}

Fl_Tool_Button *Fl_Rebar_Band::addbutton(const char *label, Fl_Image *image, int toggle, const char *tooltip,
                                         Fl_Callback *callback)
{
    Fl_Group *saved = Fl_Group::current();
    // Without a current group the button joins no parent on creation; add() then appends it here,
    // and the caller's open group is restored.
    Fl_Group::current(nullptr);
    Fl_Tool_Button *b = new Fl_Tool_Button(x() + 10, y() + 3, image ? image->w() : 20, h() - 6, label, image);
    Fl_Group::current(saved);
    add(b);
    b->toggle(toggle ? 1 : 0);
    b->tooltip(tooltip);
    if (callback) b->callback(callback);
    layout();
    return b;
}

void Fl_Rebar_Band::adddivider()
{
    Fl_Group *saved = Fl_Group::current();
    Fl_Group::current(nullptr);
    Fl_Tool_Divider *d = new Fl_Tool_Divider(x() + 10, y() + 3, 2, h() - 6);
    Fl_Group::current(saved);
    d->type(Fl_Tool_Divider::TYPE);
    add(d);
    layout();
}

void Fl_Rebar_Band::keeplasttoolright()
{
    if (!stretch_ || !parent() || children() <= firsttool()) return;
    Fl_Widget *last = child(children() - 1);
    last->resize(parent()->x() + parent()->w() - last->w() - RIGHT_MARGIN, last->y(), last->w(), last->h());
}

void Fl_Rebar_Band::layout()
{
    int p = grip_->w() + GRIP_GAP;
    for (int i = firsttool(); i < children(); i++) {
        Fl_Widget *t = child(i);
        t->resize(x() + p, t->y(), t->w(), t->h());
        p += t->w() + spacing_;
    }
    fit();
    keeplasttoolright();
}

void Fl_Rebar_Band::fit()
{
    int W = (stretch_ && parent()) ? parent()->w() : fullwidth();
    resize(x(), y(), W, h());
}

void Fl_Rebar_Band::resize(int X, int Y, int W, int H)
{
    int dx = X - x(), dy = Y - y();
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        c->resize(c->x() + dx, c->y() + dy, c->w(), c->h());
    }
    if (stretch_ && parent()) {
        // Runs after the shift above, so the last tool is put back at the parent's right edge.
        keeplasttoolright();
        W = parent()->w(); // a stretched band is as wide as its parent, whatever is asked
    }
    Fl_Widget::resize(X, Y, W, H);
}

void Fl_Rebar_Band::overflow()
{
    if (w() == lastwidth_) return;
    lastwidth_ = w();
    int need = grip_->w() + GRIP_GAP;
    for (int i = firsttool(); i < children(); i++) {
        need += spacing_ + child(i)->w();
        child(i)->show();
    }
    // With tools present, need is fullwidth() less 2, so a band at its full width never shows the
    // arrow.
    if (w() >= need) {
        arrow_->hide();
        return;
    }
    int p = grip_->w() + GRIP_GAP;
    // Room is kept for the arrow. In a band 60 wide with arrow, spacing and tool offset all 10,
    // room is 38: a tool 20 wide ends at 30 and stays, the next would end at 60 and is hidden.
    // Hidden tools still advance p, so the ones after them are hidden too.
    int room = w() - arrow_->w() - spacing_ - 2;
    for (int i = firsttool(); i < children(); i++) {
        Fl_Widget *t = child(i);
        if (p + t->w() > room)
            t->hide();
        else
            t->show();
        t->resize(x() + p, t->y(), t->w(), t->h());
        p += t->w() + spacing_;
    }
    arrow_->resize(x() + w() - arrow_->w() - 2, arrow_->y(), arrow_->w(), arrow_->h());
    arrow_->show();
}

void Fl_Rebar_Band::draw()
{
    if (damage() == FL_DAMAGE_CHILD) {
        for (int i = 0; i < children(); i++)
            update_child(*child(i));
        return;
    }
    fl_push_clip(x(), y(), w(), h());
    draw_child(*grip_);
    // Has to come before the loop, since draw_child() skips hidden widgets.
    overflow();
    for (int i = 0; i < children(); i++)
        draw_child(*child(i));
    fl_pop_clip();
}

void Fl_Rebar_Band::textfont(Fl_Font f)
{
    for (int i = 0; i < children(); i++)
        child(i)->labelfont(f);
    labelfont(f);
    layout();
}

void Fl_Rebar_Band::textsize(Fl_Fontsize s)
{
    for (int i = 0; i < children(); i++)
        child(i)->labelsize(s);
    labelsize(s);
    layout();
}
