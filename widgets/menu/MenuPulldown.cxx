#include "MenuPulldown.h"

#include "MenuHooks.h"
#include "MenuTitle.h"
#include "MenuWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <vector>

namespace
{
enum class Phase {
    Opening,      // the press that opened the menu may still be released on it
    Pressed,      // a press landed on an item: its release picks it
    TitlePressed, // a press opened a submenu: its release keeps the menu open
    Done,
};

// Where the menu of an item with a submenu keeps its items.
const Fl_Menu_Item *submenuitems(const Fl_Menu_Item *it)
{
    if (it->flags & FL_SUBMENU) return it + 1;
    return static_cast<const Fl_Menu_Item *>(it->user_data());
}

bool liesin(const Fl_Menu_Item *it, const Fl_Menu_Item *items)
{
    return it && items && it >= items && it < items + items->size();
}

// One running pulldown: the open levels, the item that has the highlight, and the state of the
// mouse. levels[0] is the top menu (for a bar, the hidden window of its titles).
class MenuSession
{
  public:
    MenuSession(menuwindow *top, int menubar, const Fl_Menu_Item *initial, int X, int Y, int W, int H)
        : menubar(menubar), startup(initial), area{X, Y, W, H}
    {
        levels.push_back(top);
    }
    ~MenuSession()
    {
        Fl::remove_timeout(edgetick, this);
        closeall();
    }
    MenuSession(const MenuSession &) = delete;
    MenuSession &operator=(const MenuSession &) = delete;

    int handle(int event);
    // Selects item idx of level lvl (-1: none) without opening anything.
    void select(int lvl, int idx);
    // Brings the open windows in line with the current item.
    void follow();
    void showall();
    // The chosen item once the loop has ended.
    const Fl_Menu_Item *result() const;
    void giveup()
    {
        select(0, -1);
        phase = Phase::Done;
    }

    std::vector<menuwindow *> levels;
    menuwindow *titleonly = nullptr;
    int level = 0;  // level of the current item
    int index = -1; // its index there
    const Fl_Menu_Item *current = nullptr;
    int menubar;
    Phase phase = Phase::Opening;

  private:
    int key();
    int mouse(int event);
    int release();
    bool step(int lvl, int dir, bool wrap);
    void enter(int lvl);
    void closedeeper(int keep);
    void closeall();
    void lineup(menuwindow *n, int nX, int nY);
    // The pointer at the top or bottom edge of the work area over a menu that runs past it: the
    // highlight moves on by one item (and the menu with it), so every item can be reached.
    bool edgestep(int mx, int my);
    static void edgetick(void *data);
    int edgex = 0, edgey = 0;

    const Fl_Menu_Item *startup; // item to open the way to, until the first change
    struct {
        int x, y, w, h;
    } area;
};

MenuSession *g_session = nullptr;

void MenuSession::select(int lvl, int idx)
{
    level = lvl;
    index = idx;
    current = (lvl >= 0 && lvl < int(levels.size())) ? levels[lvl]->item(idx) : nullptr;
}

void MenuSession::closedeeper(int keep)
{
    while (int(levels.size()) > keep) {
        delete levels.back();
        levels.pop_back();
    }
}

void MenuSession::closeall()
{
    delete titleonly;
    titleonly = nullptr;
    closedeeper(1);
    if (!levels.empty()) {
        levels[0]->hide();
        delete levels[0];
        levels.clear();
    }
}

void MenuSession::showall()
{
    for (size_t k = menubar ? 1 : 0; k < levels.size(); ++k) {
        if (levels[k]->shown()) continue;
        if (levels[k]->title) levels[k]->title->show();
        levels[k]->show();
    }
}

// Moves the earlier levels by as much as a submenu opened on the way to the initial item had to
// move to bring that item over the area, so the levels still line up.
void MenuSession::lineup(menuwindow *n, int nX, int nY)
{
    int dx = n->x() - nX, dy = n->y() - nY;
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
        menuwindow *w = levels[k];
        int nx = w->x() + dx, ny = w->y() + dy;
        if (nx < 0) {
            nx = 0;
            dx = -w->x();
        }
        if (ny < 0) {
            ny = 0;
            dy = -w->y();
        }
        w->position(nx, ny);
    }
}

void MenuSession::follow()
{
    for (;;) {
        delete titleonly;
        titleonly = nullptr;
        if (!current) {
            // nothing under the pointer: only the deepest level loses its highlight
            levels.back()->set_selected(-1);
            return;
        }
        menuwindow *cw = levels[level];
        if (!current->activevisible()) {
            cw->set_selected(-1);
            startup = nullptr;
            return;
        }
        cw->set_selected(index);
        cw->autoscroll(index);
        if (current == startup) startup = nullptr;

        if (!current->submenu()) {
            closedeeper(level + 1);
            if (menubar && level == 0) {
                // a bar title without a menu still shows as open while it is highlighted
                titleonly = newmenuwindow(nullptr, cw->x() + cw->titlex(index), cw->y() + cw->h(), 0, 0,
                                          nullptr, current, 0, 1, 0);
                if (titleonly->title) titleonly->title->show();
            }
            return;
        }

        const Fl_Menu_Item *items = submenuitems(current);
        if (int(levels.size()) > level + 1 && levels[level + 1]->menu == items) {
            closedeeper(level + 2);
            levels[level + 1]->set_selected(-1);
            return;
        }
        closedeeper(level + 1);
        if (!items) return;
        const bool bartitle = menubar && level == 0;
        const int nX = bartitle ? cw->x() + cw->titlex(index) : cw->x() + cw->w();
        const int nY = bartitle ? cw->y() + cw->h() : cw->y() + index * cw->itemheight;
        if (!bartitle && liesin(startup, items)) {
            menuwindow *n =
                newmenuwindow(items, area.x, area.y, area.w, area.h, startup, nullptr, 0, 0, cw->x());
            levels.push_back(n);
            if (n->selected >= 0) {
                lineup(n, nX, nY);
                select(int(levels.size()) - 1, n->selected);
                continue; // on towards the initial item
            }
            return;
        }
        startup = nullptr;
        const Fl_Menu_Item *t = bartitle ? current : nullptr;
        levels.push_back(newmenuwindow(items, nX, nY, t ? 1 : 0, 0, nullptr, t, 0, menubar, cw->x()));
        return;
    }
}

// Moves the highlight of level lvl by dir over the items that can be chosen; only with wrap does
// it go on round the ends. Returns whether the highlight moved.
bool MenuSession::step(int lvl, int dir, bool wrap)
{
    menuwindow *w = levels[lvl];
    if (w->numitems <= 0) return false;
    int i = w->selected;
    if (i < 0) i = dir > 0 ? -1 : w->numitems;
    for (int tries = 0; tries < w->numitems; ++tries) {
        i += dir;
        if (i < 0 || i >= w->numitems) {
            if (!wrap) return false;
            i = i < 0 ? w->numitems - 1 : 0;
        }
        if (w->item(i)->activevisible()) {
            select(lvl, i);
            return true;
        }
    }
    return false;
}

// Gives the keyboard to the first item of level lvl.
void MenuSession::enter(int lvl)
{
    if (lvl < int(levels.size())) {
        levels[lvl]->set_selected(-1);
        step(lvl, 1, false);
    }
}

int MenuSession::key()
{
    const int k = Fl::event_key();
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    const int nlevels = int(levels.size());
    const bool onbar = menubar && level == 0;
    switch (k) {
    case FL_Tab:
        if (shift) goto backward;
        /* fall through */
    case FL_Down:
        // Tab goes on round the end of a menu, Down stops there
        if (onbar)
            enter(1);
        else
            step(level, 1, k == FL_Tab);
        return 1;
    case FL_BackSpace:
    backward:
        step(level, -1, true);
        return 1;
    case FL_Up:
        // Up from the first item of a bar's menu gives the keyboard back to its title
        if (!onbar && !step(level, -1, false) && menubar && level == 1) select(0, levels[0]->selected);
        return 1;
    case FL_Right:
        if (menubar && (level == 0 || (level == 1 && nlevels == 2)))
            step(0, 1, false);
        else if (level + 1 < nlevels)
            enter(level + 1);
        return 1;
    case FL_Left:
        if (menubar && level <= 1)
            step(0, -1, false);
        else if (level > 0)
            select(level - 1, levels[level - 1]->selected);
        return 1;
    case FL_Enter:
    case FL_KP_Enter:
    case ' ':
        // ends the menu; a submenu title or a dimmed item is no choice, so nothing runs
        phase = Phase::Done;
        return 1;
    case FL_Escape:
        giveup();
        return 1;
    default:
        break;
    }
    // mnemonic letters, deepest menu first
    for (int lvl = nlevels - 1; lvl >= 0; --lvl) {
        const Fl_Menu_Item *found = levels[lvl]->menu ? levels[lvl]->menu->find_shortcut() : nullptr;
        const int idx = levels[lvl]->indexof(found);
        if (idx < 0) continue;
        select(lvl, idx);
        if (!found->submenu()) phase = Phase::Done;
        return 1;
    }
    return 0;
}

bool MenuSession::edgestep(int mx, int my)
{
    for (int lvl = int(levels.size()) - 1; lvl >= 0; --lvl) {
        menuwindow *w = levels[lvl];
        if (!w->itemheight) continue;
        const int idx = w->find_selected(mx, my);
        if (idx < 0) continue;
        int ax, ay, aw, ah;
        Fl::screen_work_area(ax, ay, aw, ah, mx, my);
        int dir = 0;
        if (my >= ay + ah - 1 && w->y() + w->h() > ay + ah)
            dir = 1;
        else if (my <= ay && w->y() < ay)
            dir = -1;
        if (!dir) return false;
        // On to the next entry that can be chosen, over dimmed ones, as the arrow keys go.
        for (int i = idx + dir; i >= 0 && i < w->numitems; i += dir) {
            if (w->item(i)->activevisible()) {
                select(lvl, i);
                return true;
            }
        }
        // Nothing to choose further on, but the menu's end is not on the work area yet: the entry
        // under the pointer is highlighted as a pointer over it does, and the entries left (or the
        // menu's edge, at its end entry) are brought on one at a time.
        select(lvl, idx);
        w->autoscroll(std::max(0, std::min(idx + dir, w->numitems - 1)));
        return true;
    }
    return false;
}

void MenuSession::edgetick(void *data)
{
    MenuSession *s = static_cast<MenuSession *>(data);
    if (s != g_session || s->phase == Phase::Done) return;
    if (!s->edgestep(s->edgex, s->edgey)) return;
    s->follow();
    Fl::repeat_timeout(0.05, edgetick, data);
}

int MenuSession::mouse(int event)
{
    const int mx = Fl::event_x_root(), my = Fl::event_y_root();
    const bool press = event == FL_PUSH;
    if (!press) {
        edgex = mx;
        edgey = my;
        if (edgestep(mx, my)) {
            // and on, while the pointer rests there
            Fl::remove_timeout(edgetick, this);
            Fl::add_timeout(0.05, edgetick, this);
            return 1;
        }
    }
    for (int lvl = int(levels.size()) - 1; lvl >= 0; --lvl) {
        const int idx = levels[lvl]->find_selected(mx, my);
        if (idx < 0) continue;
        const bool wason = levels[lvl]->selected == idx && current == levels[lvl]->item(idx);
        if (press && menubar && lvl == 0 && wason && int(levels.size()) > 1) {
            giveup(); // a press on the open title closes its menu
            return 1;
        }
        select(lvl, idx);
        if (press) phase = (current && current->submenu() && !wason) ? Phase::TitlePressed : Phase::Pressed;
        return 1;
    }
    if (press) {
        // a press outside every menu gives the menu up; one on a menu's frame is ignored
        for (size_t k = menubar ? 1 : 0; k < levels.size(); ++k)
            if (levels[k]->is_inside(mx, my)) return 1;
        giveup();
        return 1;
    }
    // a bar title without a menu is only highlighted while the pointer is on it
    if (menubar && level == 0 && current && !current->submenu()) select(0, -1);
    return 1;
}

int MenuSession::release()
{
    const bool barbutton = menubar && level == 0 && current && !current->submenu();
    if (Fl::event_is_click() && phase != Phase::Pressed && !barbutton)
        return 1; // the release of the press that opened the menu or a submenu
    if (current && current->submenu()) return 1;
    if (!current || current->activevisible()) phase = Phase::Done;
    return 1;
}

int MenuSession::handle(int event)
{
    if (phase == Phase::Done) return 1;
    switch (event) {
    case FL_KEYBOARD:
    case FL_SHORTCUT:
        return key();
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG:
    case FL_PUSH:
        return mouse(event);
    case FL_RELEASE:
        return release();
    default:
        return 0;
    }
}

const Fl_Menu_Item *MenuSession::result() const
{
    if (!current || current->submenu() || !current->activevisible()) return nullptr;
    return current;
}
} // namespace

bool menusessionrunning()
{
    return g_session != nullptr;
}

bool menusessionwaiting()
{
    return g_session && g_session->phase != Phase::Done;
}

void menusessiongiveup()
{
    if (g_session) g_session->giveup();
}

int menusessionhandle(int event)
{
    MenuSession *s = g_session;
    if (!s) return 0;
    const Fl_Menu_Item *before = s->current;
    const int beforelevel = s->level;
    const int used = s->handle(event);
    // open and close levels at once, so the next event already finds them
    if (s->phase != Phase::Done && (s->current != before || s->level != beforelevel)) s->follow();
    return used;
}

const Fl_Menu_Item *menupulldown(const Fl_Menu_Item *menu, int X, int Y, int W, int H,
                                 const Fl_Menu_Item *initial_item, const Fl_Menu_ *pbutton,
                                 const Fl_Menu_Item *t, int menubar)
{
    if (!menu) return nullptr;
    Fl_Group::current(nullptr); // the windows made here belong to no group
    if (pbutton && pbutton->window()) {
        for (Fl_Window *w = pbutton->window(); w; w = w->window()) {
            X += w->x();
            Y += w->y();
        }
    } else {
        X += Fl::event_x_root() - Fl::event_x();
        Y += Fl::event_y_root() - Fl::event_y();
    }

    // A callback may run a nested pulldown from inside this one's event loop.
    const Fl_Menu_ *outerbutton = g_menubutton;
    MenuSession *outersession = g_session;
    Fl_Widget *watch = const_cast<Fl_Menu_ *>(pbutton);
    Fl::watch_widget_pointer(watch);
    g_menubutton = pbutton;
    // The keys go back where they went before once the menu has closed.
    Fl_Widget_Tracker hadfocus(Fl::focus());

    const Fl_Menu_Item *chosen = nullptr;
    {
        MenuSession s(newmenuwindow(menu, X, Y, W, H, initial_item, t, menubar, 0, 0), menubar, initial_item,
                      X, Y, W, H);
        menuwindow *top = s.levels[0];
        bool run = true;
        if (initial_item && top->selected >= 0) {
            s.select(0, top->selected);
        } else if (menubar) {
            const int idx = top->find_selected(Fl::event_x_root(), Fl::event_y_root());
            run = idx >= 0; // started with the pointer beyond the titles
            s.select(0, idx);
        }
        Fl_Window *outergrab = Fl::grab();
        if (run) {
            g_session = &s;
            // The grab is taken before any menu is shown, so the server holds pointer and keys
            // for the window the menu was opened from, which outlives every menu window: the
            // grab must not end when the first menu closes while the user moves to another.
            Fl::grab(top);
            s.follow();
            s.showall();
            while (s.phase != Phase::Done) {
                Fl::wait();
                if (pbutton && !watch)
                    s.giveup(); // the menu widget is gone, and maybe its items with it
                else
                    s.showall();
            }
            chosen = s.result();
        }
        Fl::grab(outergrab);
        g_session = outersession;
    } // every window goes here

    Fl::release_widget_pointer(watch);
    g_menubutton = outerbutton;
    Fl_Widget *back = hadfocus.widget();
    if (back && back != Fl::focus() && back->visible_r()) Fl::focus(back);
    return chosen;
}

const Fl_Menu_Item *menudropdown(Fl_Menu_ *widget)
{
    Fl_Widget_Tracker alive(widget);
    widget->redraw();
    const Fl_Menu_Item *m =
        menupulldown(widget->menu(), widget->x(), widget->y(), widget->w(), widget->h(), nullptr, widget);
    if (!alive.exists()) return nullptr;
    widget->picked(m);
    if (alive.exists()) widget->redraw();
    return m;
}
