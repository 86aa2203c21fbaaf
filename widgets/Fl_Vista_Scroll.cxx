/*
 * Scrolls by really moving the content children. A scrollbar callback calls position(), which
 * shifts the children and marks scroll damage; draw() then copies the pixels still valid, repaints
 * the rest, measures the children again and sets up both scrollbars from that. The old offsets
 * remember what is on screen, the current ones where the children now lie, and draw() makes them
 * equal again. Loops bounded by contentcount() need fix_scrollbar_order() to have run first.
 */
#include "Fl_Vista_Scroll.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

// Fl_Group's constructor makes the group current, so the two scrollbar members built after it add
// themselves as its children.
Fl_Vista_Scroll::Fl_Vista_Scroll(int x, int y, int w, int h, const char *label)
    : Fl_Group(x, y, w, h, label),
      scrollbar(x + w - Fl::scrollbar_size(), y, Fl::scrollbar_size(), h - Fl::scrollbar_size()),
      hscrollbar(x, y + h - Fl::scrollbar_size(), w - Fl::scrollbar_size(), Fl::scrollbar_size())
{
    type(BOTH);
    hscrollbar.type(FL_HORIZONTAL);
    hscrollbar.callback(hscrollbar_cb);
    scrollbar.callback(scrollbar_cb);
}

// Scrolling from 0 to 30 moves the content by -30. oldx and oldy stay untouched, so several calls
// between two draws add up to one scroll distance.
void Fl_Vista_Scroll::position(int X, int Y)
{
    if (X == xposition_ && Y == yposition_) return;
    int dx = xposition_ - X;
    int dy = yposition_ - Y;
    xposition_ = X;
    yposition_ = Y;
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        if (c == &scrollbar || c == &hscrollbar) continue;
        c->resize(c->x() + dx, c->y() + dy, c->w(), c->h());
    }
    damage(FL_DAMAGE_SCROLL);
}

void Fl_Vista_Scroll::clear()
{
    // Runs backwards because remove() shifts the later children down. The scrollbars are members
    // and must not be deleted.
    for (int i = children() - 1; i >= 0; i--) {
        Fl_Widget *c = child(i);
        if (c == &scrollbar || c == &hscrollbar) continue;
        remove(c);
        delete c;
    }
}

void Fl_Vista_Scroll::scrollbar_cb(Fl_Widget *w, void *)
{
    Fl_Vista_Scroll *s = static_cast<Fl_Vista_Scroll *>(w->parent());
    // The other axis is passed back unchanged, so a scrollbar moves the content along its own
    // direction only.
    s->position(s->xposition_, static_cast<int>(static_cast<Fl_Scrollbar *>(w)->value()));
}

void Fl_Vista_Scroll::hscrollbar_cb(Fl_Widget *w, void *)
{
    Fl_Vista_Scroll *s = static_cast<Fl_Vista_Scroll *>(w->parent());
    s->position(static_cast<int>(static_cast<Fl_Scrollbar *>(w)->value()), s->yposition_);
}

// The inner box less the scrollbars visible now, which in draw() is the view as last laid out,
// before this pass decides anew.
void Fl_Vista_Scroll::bbox(int &X, int &Y, int &W, int &H)
{
    X = x() + Fl::box_dx(box());
    Y = y() + Fl::box_dy(box());
    W = w() - Fl::box_dw(box());
    H = h() - Fl::box_dh(box());
    if (scrollbar.visible()) W -= scrollbar.w();
    if (hscrollbar.visible()) H -= hscrollbar.h();
}

// Children added later land behind the scrollbars; this moves the scrollbars back to the end,
// horizontal then vertical. Rewriting the array in place works because both are among the
// children, so the count stays the same and j never overtakes i.
void Fl_Vista_Scroll::fix_scrollbar_order()
{
    Fl_Widget **a = const_cast<Fl_Widget **>(array());
    int n = children();
    if (n > 0 && a[n - 1] == &scrollbar) return;
    int j = 0;
    for (int i = 0; i < n; i++)
        if (a[i] != &hscrollbar && a[i] != &scrollbar) a[j++] = a[i];
    a[j++] = &hscrollbar;
    a[j++] = &scrollbar;
}

// Static, with an untyped group pointer, so that fl_scroll() can call it for the areas a scroll
// uncovers.
void Fl_Vista_Scroll::draw_clip(void *group, int X, int Y, int W, int H)
{
    Fl_Vista_Scroll *s = static_cast<Fl_Vista_Scroll *>(group);
    fl_push_clip(X, Y, W, H);
    // A group without box leaves what lies beneath visible between its children.
    if (s->box() != FL_NO_BOX) {
        fl_color(s->color());
        fl_rectf(X, Y, W, H);
    }
    Fl_Widget *const *a = s->array();
    for (int i = 0; i < s->contentcount(); i++) {
        s->draw_child(*a[i]);
        s->draw_outside_label(*a[i]);
    }
    fl_pop_clip();
}

void Fl_Vista_Scroll::needscrollbars(int l, int r, int t, int b, int X, int Y, int &W, int &H, bool &vneed,
                                     bool &hneed) const
{
    int ty = type();
    bool always = (ty & ALWAYS_ON) != 0;
    vneed = false;
    hneed = false;
    // Order matters, since each scrollbar takes room from the other axis. In a 100 x 100 view with
    // 16-pixel scrollbars, content 90 wide and 110 high needs the vertical one; that leaves 84 of
    // width, so the horizontal one is needed too.
    if ((ty & VERTICAL) && (always || t < Y || b > Y + H)) {
        vneed = true;
        W -= scrollbar.w();
    }
    if ((ty & HORIZONTAL) && (always || l < X || r > X + W)) {
        hneed = true;
        H -= hscrollbar.h();
        // The reverse case: content 110 wide and 90 high fits vertically until the horizontal
        // scrollbar cuts the height to 84.
        if (!vneed && (ty & VERTICAL) && (t < Y || b > Y + H)) {
            vneed = true;
            W -= scrollbar.w();
        }
    }
}

bool Fl_Vista_Scroll::showscrollbars(bool vneed, bool hneed, int X, int Y, int W, int H)
{
    bool changed = false;
    if (vneed && !scrollbar.visible()) {
        // Changes the flag alone; show() would also ask for a redraw and send FL_SHOW in the
        // middle of drawing.
        scrollbar.set_visible();
        changed = true;
    } else if (!vneed && scrollbar.visible()) {
        scrollbar.clear_visible();
        draw_clip(this, X + W - scrollbar.w(), Y, scrollbar.w(), H);
        changed = true;
    }
    if (hneed && !hscrollbar.visible()) {
        hscrollbar.set_visible();
        changed = true;
    } else if (!hneed && hscrollbar.visible()) {
        hscrollbar.clear_visible();
        draw_clip(this, X, Y + H - hscrollbar.h(), W, hscrollbar.h());
        changed = true;
    }
    return changed;
}

void Fl_Vista_Scroll::draw()
{
    fix_scrollbar_order();
    int X, Y, W, H;
    bbox(X, Y, W, H);
    uchar d = damage();
    Fl_Widget *const *a = array();

    if (d & FL_DAMAGE_ALL) {
        draw_box(box(), x(), y(), w(), h(), color());
        draw_clip(this, X, Y, W, H);
    } else {
        if (d & FL_DAMAGE_SCROLL) {
            // The distance is old minus new: going from 0 to 30 moves the pixels up by 30.
            fl_scroll(X, Y, W, H, oldx - xposition_, oldy - yposition_, draw_clip, this);
            // Strips that no child covers were not painted by the children.
            int L = 999999, R = 0, T = 999999, B = 0;
            for (int i = 0; i < contentcount(); i++) {
                L = std::min(L, a[i]->x());
                R = std::max(R, a[i]->x() + a[i]->w());
                T = std::min(T, a[i]->y());
                B = std::max(B, a[i]->y() + a[i]->h());
            }
            if (L > X) draw_clip(this, X, Y, L - X, H);
            if (R < X + W) draw_clip(this, R, Y, X + W - R, H);
            if (T > Y) draw_clip(this, X, Y, W, T - Y);
            if (B < Y + H) draw_clip(this, X, B, W, Y + H - B);
        }
        if (d & FL_DAMAGE_CHILD) {
            fl_push_clip(X, Y, W, H);
            for (int i = 0; i < contentcount(); i++)
                update_child(*a[i]);
            fl_pop_clip();
        }
    }

    // Starting at the view's corner makes empty content measure zero and keeps the offsets
    // computed below from going negative.
    int l = X, r = X, t = Y, b = Y;
    for (int i = 0; i < contentcount(); i++) {
        l = std::min(l, a[i]->x());
        t = std::min(t, a[i]->y());
        r = std::max(r, a[i]->x() + a[i]->w());
        b = std::max(b, a[i]->y() + a[i]->h());
    }

    // Back to the full inner box: needscrollbars() subtracts the scrollbars itself, so their
    // present visibility must not count.
    X = x() + Fl::box_dx(box());
    Y = y() + Fl::box_dy(box());
    W = w() - Fl::box_dw(box());
    H = h() - Fl::box_dh(box());
    bool vneed, hneed;
    needscrollbars(l, r, t, b, X, Y, W, H, vneed, hneed);

    if (showscrollbars(vneed, hneed, X, Y, W, H)) d = FL_DAMAGE_ALL;

    scrollbar.resize(X + W, Y, scrollbar.w(), H);
    // A topmost child 30 pixels above the view gives a position of 30. Setting the old offset as
    // well makes the next scroll start from what is now on screen.
    oldy = yposition_ = Y - t;
    scrollbar.value(yposition_, H, 0, b - t);

    hscrollbar.resize(X, Y + H, W, hscrollbar.h());
    oldx = xposition_ = X - l;
    hscrollbar.value(xposition_, W, 0, r - l);

    if (d & FL_DAMAGE_ALL) {
        draw_child(scrollbar);
        draw_child(hscrollbar);
        if (scrollbar.visible() && hscrollbar.visible()) {
            fl_color(color());
            // The square where the two scrollbars meet belongs to neither, so it is filled here.
            fl_rectf(scrollbar.x(), hscrollbar.y(), scrollbar.w(), hscrollbar.h());
        }
    } else {
        update_child(scrollbar);
        update_child(hscrollbar);
    }
}

void Fl_Vista_Scroll::resize(int X, int Y, int W, int H)
{
    fix_scrollbar_order();
    // Children move along but keep their size; calling Fl_Widget::resize() below avoids Fl_Group's
    // proportional scaling. The scrollbars are placed at the next draw.
    int dx = X - x();
    int dy = Y - y();
    Fl_Widget *const *a = array();
    for (int i = 0; i < contentcount(); i++)
        a[i]->resize(a[i]->x() + dx, a[i]->y() + dy, a[i]->w(), a[i]->h());
    Fl_Widget::resize(X, Y, W, H);
}

int Fl_Vista_Scroll::handle(int event)
{
    // Fl_Group offers mouse events to the last child first, so this order puts the scrollbars
    // ahead of content beneath them.
    fix_scrollbar_order();
    return Fl_Group::handle(event);
}
