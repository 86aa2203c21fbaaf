#include "MenuWindow.h"

#include "MenuHooks.h"
#include "MenuPulldown.h"
#include "MenuTitle.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/fl_draw.H>

#include <algorithm>

const Fl_Menu_ *g_menubutton = nullptr;

namespace
{
int g_livewindows = 0;

// Spare rows around a label inside an entry.
const int LEADING = 4;

Fl_Boxtype windowbox(const Fl_Menu_ *owner)
{
    if (!owner || owner->box() == FL_NO_BOX || owner->box() == FL_FLAT_BOX) return FL_UP_BOX;
    return owner->box();
}

} // namespace

int menuwindow::livecount()
{
    return g_livewindows;
}

int menuwindow::pickedindex(const Fl_Menu_Item *m, const Fl_Menu_Item *picked, int &count, bool *inside)
{
    int found = -1;
    count = 0;
    if (inside) *inside = false;
    // An item of another array (behind a submenu pointer) is never found by position.
    if (picked && m && (picked < m || picked >= m + m->size())) picked = nullptr;
    for (const Fl_Menu_Item *q = m ? m->first() : nullptr; q && q->text; q = q->next(), ++count) {
        if (!picked || found >= 0) continue;
        if (q == picked)
            found = count;
        else if (q > picked && count > 0) {
            // picked lay inside the submenu of the item before this one
            found = count - 1;
            if (inside) *inside = true;
        }
    }
    // ... or inside the submenu of the last item
    if (picked && found < 0 && count > 0) {
        found = count - 1;
        if (inside) *inside = true;
    }
    return found;
}

menuwindow::menuwindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp, const Fl_Menu_Item *picked,
                       const Fl_Menu_Item *t, int menubar, int menubar_title, int right_edge)
    : Fl_Menu_Window(X, Y, Wp > 0 ? Wp : 1, Hp > 0 ? Hp : 1, nullptr), title(nullptr), owner(g_menubutton),
      itemheight(1), numitems(0), selected(-1), drawn_selected(-1), shortcutWidth(0), menu(m),
      ownerwatch(const_cast<Fl_Menu_ *>(g_menubutton)), hadowner(g_menubutton != nullptr)
{
    ++g_livewindows;
    end();
    set_modal();
    // Past the window manager, as a menu must be: a managed window would take the keyboard focus
    // from the window the menu belongs to and keep it after the menu has gone.
    set_override();
    set_menu_window();
    Fl::watch_widget_pointer(ownerwatch);
    box(windowbox(owner));
    color(owner && !Fl::scheme() ? owner->color() : FL_GRAY);

    bool inside = false;
    selected = pickedindex(m, picked, numitems, &inside);
    if (inside) Wp = Hp = 0;
    if (menubar) {
        itemheight = 0;
        resize(X, Y, Wp, Hp);
        return;
    }

    const int BW = Fl::box_dx(box());
    int W = measureitems();
    int titleh = 0;
    const int Wt = t ? t->measure(&titleh, owner) + 12 : 0;

    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, Fl::event_x_root(), Fl::event_y_root());

    const int tx = X, ty = Y;
    if (selected >= 0 && !Wp) X -= W / 2;
    W = std::max({W + 2 * BW + shortcutWidth + 7, Wp, Wt});
    if (X < sx) X = sx;
    if (X + W > sx + sw) X = (right_edge && right_edge - W >= sx) ? right_edge - W : sx + sw - W;

    const int H = numitems ? numitems * itemheight + 2 * BW + 2 : 2 * BW + 3;
    Y = placey(Y, Hp, H, t != nullptr);
    if (numitems)
        resize(X, Y, W, H);
    else
        resize(X, Y - 2, 1, 1);

    if (!t) return;
    if (menubar_title) {
        // laid over the bar's title: Y is the bar's bottom edge
        const int barh = owner ? owner->h() : titleh + 8;
        const int dy = Fl::box_dy(owner ? owner->box() : FL_UP_BOX) + 1;
        title = new menutitle(tx, ty - barh + dy, Wt, barh - 2 * dy, t);
    } else {
        const int th = titleh + 2 * BW + 3;
        title = new menutitle(X, y() - th - 2, W, th, t);
    }
}

menuwindow::~menuwindow()
{
    hide();
    delete title;
    Fl::release_widget_pointer(ownerwatch);
    --g_livewindows;
}

void menuwindow::shortcutfont(const Fl_Menu_Item *q) const
{
    const bool own = q->labelfont() || q->labelsize();
    fl_font(own ? q->labelfont() : (owner ? owner->textfont() : FL_HELVETICA),
            own ? q->labelsize() : (owner ? owner->textsize() : FL_NORMAL_SIZE));
}

int menuwindow::measureitems()
{
    int W = 0;
    itemheight = 1;
    shortcutWidth = 0;
    for (int i = 0; i < numitems; ++i) {
        const Fl_Menu_Item *q = item(i);
        int hh = 0;
        int w1 = q->measure(&hh, owner);
        itemheight = std::max(itemheight, hh + LEADING);
        if (q->submenu()) w1 += 14;
        W = std::max(W, w1);
        if (q->shortcut()) {
            shortcutfont(q);
            shortcutWidth = std::max(shortcutWidth, int(fl_width(fl_shortcut_label(q->shortcut()))) + 8);
        }
    }
    return W;
}

int menuwindow::placey(int Y, int Hp, int H, bool titled) const
{
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, Fl::event_x_root(), Fl::event_y_root());
    if (selected >= 0) {
        // The chosen item over the area, as far as the menu then stays on the work area; a menu
        // taller than the work area covers it and scrolls (autoscroll).
        Y += (Hp - itemheight) / 2 - selected * itemheight - Fl::box_dx(box());
        if (H <= sh) return std::max(sy, std::min(Y, sy + sh - H));
        return std::min(sy, std::max(Y, sy + sh - H));
    }
    Y += Hp;
    if (Y + H > sy + sh && Y - H >= sy) {
        // no room below, but above
        if (Hp > 1)
            Y -= Hp + H;
        else if (titled)
            Y -= itemheight + H + Fl::box_dh(box());
        else
            Y += itemheight + Fl::box_dy(box()) - H;
    }
    // Room neither below nor above (a long submenu low on a small screen): the menu moves up until
    // it ends at the work area's bottom edge, never past its top; one taller than the work area
    // starts at its top and scrolls.
    if (Y + H > sy + sh) Y = std::max(sy, sy + sh - H);
    return Y;
}

const Fl_Menu_Item *menuwindow::item(int n) const
{
    if (n < 0 || n >= numitems || !menu) return nullptr;
    return menu->first()->next(n);
}

int menuwindow::indexof(const Fl_Menu_Item *it) const
{
    for (int i = 0; i < numitems; ++i)
        if (item(i) == it) return i;
    return -1;
}

Fl_Color menuwindow::panelcolor() const
{
    return owner && !ownergone() ? owner->color() : color();
}

int menuwindow::handle(int event)
{
    if (menusessionrunning()) return menusessionhandle(event);
    return Fl_Menu_Window::handle(event);
}

void menuwindow::set_selected(int n)
{
    if (n == selected) return;
    selected = n;
    damage(FL_DAMAGE_CHILD);
}

int menuwindow::titlex(int n)
{
    // Titles start two pixels in, where the themed bar paints them.
    int xx = 2;
    for (int i = 0; i < n && i < numitems; ++i)
        xx += item(i)->measure(nullptr, owner) + 16;
    return xx;
}

int menuwindow::find_selected(int mx, int my)
{
    mx -= x();
    my -= y();
    if (my < 0 || my >= h() || numitems == 0) return -1;
    if (!itemheight) {
        int xx = 1;
        for (int i = 0; i < numitems; ++i) {
            const int tw = item(i)->measure(nullptr, owner) + 16;
            if (mx >= xx && mx < xx + tw) return i;
            xx += tw;
        }
        return -1;
    }
    if (mx < 0 || mx >= w()) return -1;
    const int n = (my - Fl::box_dy(box())) / itemheight;
    return std::max(0, std::min(n, numitems - 1));
}

int menuwindow::is_inside(int mx, int my)
{
    return mx >= x() && mx < x() + w() && my >= y() && my < y() + h();
}

void menuwindow::position(int X, int Y)
{
    if (title) title->position(title->x() + X - x(), title->y() + Y - y());
    Fl_Menu_Window::position(X, Y);
}

void menuwindow::autoscroll(int n)
{
    if (!itemheight || n < 0) return;
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, x() + w() / 2, std::max(y(), 0));
    // The first and the last entry bring the menu's own edge onto the work area with them.
    const int top = n == 0 ? y() : y() + Fl::box_dy(box()) + n * itemheight;
    const int bottom = n == numitems - 1 ? y() + h() : top + itemheight;
    if (top < sy)
        position(x(), y() + (sy - top));
    else if (bottom > sy + sh)
        position(x(), y() - (bottom - sy - sh));
}

void menuwindow::draw()
{
    paint([this](const Fl_Menu_Item *m, int n, int erase) { drawentry(m, n, erase); },
          [this] { fl_draw_box(box(), 0, 0, w(), h(), panelcolor()); });
}

void menuwindow::drawentry(const Fl_Menu_Item *m, int n, int erase)
{
    if (!m) return;
    const int BW = Fl::box_dx(box());
    const int xx = BW;
    const int ww = w() - 2 * BW - 1;
    const int yy = BW + 1 + n * itemheight;
    const int hh = itemheight - LEADING;

    if (erase && n != selected) {
        fl_push_clip(xx + 1, yy - (LEADING - 2) / 2, ww - 2, hh + (LEADING - 2));
        draw_box(box(), 0, 0, w(), h(), panelcolor());
        fl_pop_clip();
    }
    drawmenuitem(m, xx, yy, ww, hh, owner, n == selected);

    if (m->submenu()) {
        const int sz = (hh - 7) & -2;
        const int y1 = yy + (hh - sz) / 2;
        const int x1 = xx + ww - sz - 3;
        fl_polygon(x1 + 2, y1, x1 + 2, y1 + sz, x1 + sz / 2 + 2, y1 + sz / 2);
    } else if (m->shortcut()) {
        shortcutfont(m);
        fl_draw(fl_shortcut_label(m->shortcut()), xx, yy, ww - 3, hh, FL_ALIGN_RIGHT);
    }
    if (m->flags & FL_MENU_DIVIDER) {
        const int ly = yy + hh + (LEADING - 2) / 2;
        fl_color(FL_DARK3);
        fl_xyline(BW - 1, ly, w() - BW);
        fl_color(FL_LIGHT3);
        fl_xyline(BW - 1, ly + 1, w() - BW);
    }
}
