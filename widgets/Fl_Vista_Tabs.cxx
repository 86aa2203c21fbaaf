/*
 * Shows one child at a time as a page and draws a row of tabs from the children's labels. No index
 * is stored: the visible child is the selected page, and value() restores that rule whenever
 * draw() or FL_SHOW asks for it. The height of the tab row comes from the space the pages leave
 * free, and tab_positions() gives drawing and hit testing the same edges. A click, an arrow key or
 * a shortcut ends in value(page) followed by the callback.
 */
#include "Fl_Vista_Tabs.h"

#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace
{

const int LABEL_SPACING = 10; // a tab is its label's width plus this
const int TAB_BORDER = 2;     // extra distance between consecutive tab positions

// Tab labels underline their '&' letter while measured and drawn; the previous setting comes back.
struct ShortcutUnderline {
    // Initialised before the constructor's body runs, so it holds the setting from before the
    // change.
    char saved = fl_draw_shortcut;
    ShortcutUnderline() { fl_draw_shortcut = 1; }
    ~ShortcutUnderline() { fl_draw_shortcut = saved; }
};

} // namespace

Fl_Vista_Tabs::Fl_Vista_Tabs(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label)
{
    // draw() does not paint this box, but its border offsets place the first tab and enlarge the
    // area redraw_tabs() damages.
    box(FL_THIN_UP_BOX);
}

// A getter that also repairs: the first visible child wins and later visible ones are hidden. If
// none is visible the last child is shown, so null means there are no children.
Fl_Widget *Fl_Vista_Tabs::value()
{
    Fl_Widget *v = nullptr;
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        if (v)
            c->hide();
        else if (c->visible())
            v = c;
    }
    if (!v && children() > 0) {
        v = child(children() - 1);
        v->show();
    }
    return v;
}

// Returns 1 only if the page was hidden before, which lets a click on the current tab pass without
// a callback. A pointer that is not a child hides every page and returns 0; the next value() then
// shows the last one.
int Fl_Vista_Tabs::value(Fl_Widget *page)
{
    int ret = 0;
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        if (c == page) {
            if (!c->visible()) ret = 1;
            c->show();
        } else {
            c->hide();
        }
    }
    return ret;
}

// Takes the smallest gap above the pages. A group at y 0 and 200 high, with a page at 25 that is
// 175 high, gives 25. A larger gap beneath the pages is returned negated, and without children the
// result is the full height.
int Fl_Vista_Tabs::tab_height()
{
    int H = h();
    int B = y();
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        H = std::min(H, c->y() - y());
        B = std::max(B, c->y() + c->h());
    }
    int B2 = y() + h() - B;
    if (B2 > H) return B2 <= 0 ? 0 : -B2;
    return H <= 0 ? 0 : H;
}

// Fills p with the left edges relative to x(), plus the right end in p[n], and wp with the widths;
// returns the selected index. Labels 40 and 30 wide with a box offset of 1 give widths 50 and 40
// and edges 1, 53, 95. With the first tab selected, the closing loop turns these into 1, 51, 93;
// it runs downwards so that each edge is computed from a neighbour not yet moved.
int Fl_Vista_Tabs::tab_positions(std::vector<int> &p, std::vector<int> &wp)
{
    int n = children();
    p.assign(n + 1, 0);
    wp.assign(n, 0);
    int selected = 0;
    {
        ShortcutUnderline underline;
        p[0] = Fl::box_dx(box());
        for (int i = 0; i < n; i++) {
            Fl_Widget *c = child(i);
            if (c->visible()) selected = i;
            int lw = 0, lh = 0;
            c->measure_label(lw, lh);
            wp[i] = lw + LABEL_SPACING;
            p[i + 1] = p[i] + wp[i] + TAB_BORDER;
        }
    }
    if (p[n] > w()) {
        // Too wide: pack the tabs against the right edge, then keep the left ones 10 px apart.
        p[n] = w();
        int r = w();
        // Width 100 and three tabs of 50 at 0, 52 and 104: the last moves to 50, the middle one to
        // 40, and the first already lies left of its limit of 30, which ends the loop. The tabs
        // now overlap, with right edges stepping by 10.
        for (int i = n - 1; i >= 0; i--) {
            int l = r - wp[i];
            if (p[i + 1] < l) l = p[i + 1];
            if (p[i] <= l) break;
            p[i] = l;
            r -= 10;
        }
        // Needed when packing pushed the leftmost tabs past the left edge. Stops at the first tab
        // far enough right; the ones it moves are also narrowed, leaving 10 pixels for each tab
        // from there on.
        for (int i = 0; i < n; i++) {
            if (p[i] >= 10 * i) break;
            p[i] = 10 * i;
            int limit = w() - 1 - 10 * (n - i) - p[i];
            if (wp[i] > limit) wp[i] = limit;
        }
    }
    // Tabs right of the selected one close the border gap so the selected tab overlaps them.
    for (int i = n; i > selected; i--)
        p[i] = p[i - 1] + wp[i - 1];
    return selected;
}

// Gives the first tab whose right end lies beyond the pointer, so a gap between two tabs counts
// for the left one. Null above or below the row, left of the group and right of the last tab.
Fl_Widget *Fl_Vista_Tabs::which(int ex, int ey)
{
    int H = tab_height();
    if (ey > y() + H || ey < y() || ex < x()) return nullptr;
    std::vector<int> p, wp;
    tab_positions(p, wp);
    for (int i = 0; i < children(); i++)
        if (ex < x() + p[i + 1]) return child(i);
    return nullptr;
}

// Remembers the tab under a held button; null means none. The tabs are redrawn only if the old or
// the new one belongs to a hidden page. Returns 1 if the pressed tab changed.
int Fl_Vista_Tabs::push(Fl_Widget *page)
{
    if (push_ == page) return 0;
    if ((push_ && !push_->visible()) || (page && !page->visible())) redraw_tabs();
    push_ = page;
    return 1;
}

void Fl_Vista_Tabs::redraw_tabs()
{
    int H = tab_height();
    // The scroll bit is borrowed here to mean "tabs only": draw() repaints the row for it without
    // repainting the pane.
    damage(FL_DAMAGE_SCROLL, x(), y(), w(), H + Fl::box_dy(box()));
}

void Fl_Vista_Tabs::draw()
{
    // Called first because it may show or hide pages, and both tab_height() and the selected index
    // depend on the children's state.
    Fl_Widget *v = value();
    int H = tab_height();
    std::vector<int> p, wp;
    int X = x(), Y = y(), W = w(), HH = h();
    if (damage() & FL_DAMAGE_ALL) {
        tab_positions(p, wp);
        int n = children();
        draw_box(FL_FLAT_BOX, X, Y + H, W, HH - H, fl_rgb_color(240, 240, 240));
        fl_color(fl_rgb_color(140, 140, 140));
        fl_line(X, Y + H, X, Y + HH - 1);
        fl_line(X, Y + HH - 1, X + W - 1, Y + HH - 1);
        fl_line(X + W - 1, Y + H, X + W - 1, Y + HH - 1);
        fl_line(X, Y + H - 1, X + 1, Y + H - 1);
        // Under the tabs the top edge is the tabs' own.
        fl_line(X + std::max(p[n], 0), Y + H - 1, X + W - 1, Y + H - 1);
        if (v) draw_child(*v);
    } else if (v) {
        update_child(*v);
    }
    if (damage() & (FL_DAMAGE_ALL | FL_DAMAGE_SCROLL)) {
        int selected = tab_positions(p, wp);
        // Painted from both ends towards the selected tab, which comes last. Where tabs overlap,
        // the one nearer the selected tab lies on top.
        for (int i = 0; i < selected; i++)
            draw_tab(X + p[i], X + p[i + 1], H, child(i), LEFT);
        for (int i = children() - 1; i > selected; i--)
            draw_tab(X + p[i], X + p[i + 1], H, child(i), RIGHT);
        if (v) draw_tab(X + p[selected], X + p[selected + 1], H, child(selected), SELECTED);
    }
}

void Fl_Vista_Tabs::draw_tab(int x1, int x2, int H, Fl_Widget *page, TabKind kind)
{
    ShortcutUnderline underline;
    int W = x2 - x1;
    int Y = y();
    if (kind == SELECTED) {
        // One pixel wider on each side and open at the bottom, so it merges with the pane.
        fl_color(fl_rgb_color(240, 240, 240));
        fl_rectf(x1 - 1, Y, W + 2, H);
        fl_color(fl_rgb_color(144, 144, 144));
        fl_rect(x1 - 1, Y, W + 2, H);
        fl_color(fl_rgb_color(240, 240, 240));
        // Erases the bottom edge of the frame just drawn, which opens the tab towards the pane.
        fl_line(x1, Y + H - 1, x2 - 1, Y + H - 1);
        fl_push_clip(x1, Y, W, H);
        page->draw_label(x1, Y, W + 1, H, FL_ALIGN_CENTER);
        fl_pop_clip();
        return;
    }
    int ex = Fl::event_x(), ey = Fl::event_y();
    // The pointer is read while drawing, not remembered, so handle() has to ask for a redraw on
    // moves, enter and leave.
    bool hot = x1 <= ex && ex <= x2 && Y <= ey && ey <= Y + H;
    // For H 25, half is 11: the upper gradient fills rows 3 to 13 and the lower one 14 to 23, just
    // inside the frame that starts at row 2. Starting there leaves these tabs 2 pixels lower than
    // the selected one.
    int half = (H - 2) / 2;
    if (!hot) {
        gradvbox(x1, Y + 3, W, half, rgbc(252, 252, 252), rgbc(235, 235, 235));
        gradvbox(x1, Y + 3 + half, W, half - 1, rgbc(221, 221, 221), rgbc(207, 207, 207));
        fl_color(fl_rgb_color(252, 252, 252));
        fl_line(x1 + 1, Y + 3, x1 + 1, Y + H - 2);
        fl_line(x2 - 1, Y + 3, x2 - 1, Y + H - 2);
        fl_color(fl_rgb_color(144, 144, 144));
        fl_rect(x1, Y + 2, W, H - 2);
    } else {
        gradvbox(x1, Y + 4, W, half, rgbc(234, 246, 253), rgbc(217, 240, 252));
        gradvbox(x1, Y + 3 + half, W, half - 1, rgbc(190, 230, 253), rgbc(167, 217, 245));
        fl_color(fl_rgb_color(252, 252, 252));
        fl_line(x1 + 1, Y + 3, x1 + 1, Y + H - 2);
        fl_line(x2 - 1, Y + 3, x2 - 1, Y + H - 2);
        fl_line(x1 + 1, Y + 3, x2 - 1, Y + 3);
        fl_color(fl_rgb_color(60, 127, 177));
        fl_rect(x1, Y + 2, W, H - 2);
        // The bottom edge goes back to grey, so the blue frame does not cut into the pane's
        // border.
        fl_color(fl_rgb_color(144, 144, 144));
        fl_line(x1, Y + H - 1, x2 - 1, Y + H - 1);
    }
    fl_push_clip(x1, Y, W, H);
    page->draw_label(x1, Y + 2, W, H - 2, FL_ALIGN_CENTER);
    fl_pop_clip();
}

int Fl_Vista_Tabs::handle(int event)
{
    int H = tab_height();
    int ex = Fl::event_x(), ey = Fl::event_y();
    switch (event) {
    case FL_PUSH:
        if (ey > y() + H) return Fl_Group::handle(event); // a click on the page
        /* fall through */
    case FL_DRAG:
        push(which(ex, ey));
        // Accepting the push is what makes FLTK send the following drags and the release here.
        return 1;
    case FL_RELEASE: {
        // The tab under the pointer at release counts, not the one pressed first; releasing
        // elsewhere changes nothing.
        Fl_Widget *o = which(ex, ey);
        push(nullptr);
        if (o) {
            if (Fl::visible_focus() && Fl::focus() != this) {
                Fl::focus(this);
                redraw_tabs();
            }
            if (value(o)) {
                set_changed();
                do_callback();
            }
        }
        Fl_Tooltip::current(o);
        return 1;
    }
    case FL_ENTER:
    case FL_LEAVE:
        redraw(); // the hot tab follows the mouse
        return 1;
    case FL_MOVE: {
        int ret = Fl_Group::handle(FL_MOVE);
        Fl_Widget *o = Fl_Tooltip::current();
        if (ey > y() + H) return ret;
        Fl_Widget *n = which(ex, ey);
        // Off the tabs, the group's own tooltip applies.
        if (!n) n = this;
        redraw();
        // Entered only on a change, so moving within one tab does not restart its tooltip.
        if (n != o) Fl_Tooltip::enter(n);
        return ret;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
        if (!Fl::visible_focus()) return Fl_Group::handle(event);
        // Looks at the event FLTK is dispatching, which can differ from the argument: focus is
        // accepted when a release, key or shortcut caused the change, while a plain focus event
        // returns 0.
        switch (Fl::event()) {
        case FL_RELEASE:
        case FL_SHORTCUT:
        case FL_KEYBOARD:
        case FL_FOCUS:
        case FL_UNFOCUS:
            redraw_tabs();
            return (Fl::event() == FL_FOCUS || Fl::event() == FL_UNFOCUS) ? 0 : 1;
        default:
            return Fl_Group::handle(event);
        }
    case FL_KEYBOARD:
        switch (Fl::event_key()) {
        case FL_Left: {
            // Nothing lies left of the first page; returning 0 leaves the key to others. If no
            // page is visible, the search runs off the end and picks the last one.
            if (children() == 0 || child(0)->visible()) return 0;
            int i = 1;
            while (i < children() && !child(i)->visible())
                i++;
            value(child(i - 1));
            set_changed();
            do_callback();
            return 1;
        }
        case FL_Right: {
            if (children() == 0 || child(children() - 1)->visible()) return 0;
            int i = 0;
            while (i < children() && !child(i)->visible())
                i++;
            if (i >= children() - 1) return 0; // no page shown: nothing to step from
            value(child(i + 1));
            set_changed();
            do_callback();
            return 1;
        }
        case FL_Down:
            redraw();
            // Hands the focus down: on FL_FOCUS, Fl_Group offers it to its children.
            return Fl_Group::handle(FL_FOCUS);
        default:
            return Fl_Group::handle(event);
        }
    case FL_SHORTCUT:
        for (int i = 0; i < children(); i++) {
            Fl_Widget *c = child(i);
            if (Fl_Widget::test_shortcut(c->label())) {
                // Must be read before value() shows the page. The callback runs even if the page
                // was already showing; only the changed flag depends on it.
                bool washidden = !c->visible();
                value(c);
                if (washidden) set_changed();
                do_callback();
                return 1;
            }
        }
        return Fl_Group::handle(event);
    case FL_SHOW:
        // Settles on one visible page before Fl_Group passes the event to the visible children.
        value();
        return Fl_Group::handle(event);
    default:
        return Fl_Group::handle(event);
    }
}
