/*
 * Lays out and paints a themed popup panel. Unless the window is for the bar, the constructor
 * replaces the base's layout with one that has an icon column and is fitted to the screen's work
 * area. On redraw, draw() hands the base's paint() two callbacks, one for the frame and one for a
 * single entry. Layout and entry painting share itemheight and the box inset, so a change to one
 * must be matched in the other.
 */
#include "VistaMenuWindow.h"

#include "MenuHooks.h"
#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace
{
const int ICONCOLUMN = 34;
const int MINITEMHEIGHT = 28;

const sTriple PANEL = rgbc(240, 240, 240);
const sTriple COLUMNLINE = rgbc(227, 227, 227);
const sTriple WHITE = rgbc(255, 255, 255);

} // namespace

menuwindow *newvistamenuwindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp,
                               const Fl_Menu_Item *picked, const Fl_Menu_Item *t, int menubar,
                               int menubar_title, int right_edge)
{
    return new CVistaMenuWindow(m, X, Y, Wp, Hp, picked, t, menubar, menubar_title, right_edge);
}

CVistaMenuWindow::CVistaMenuWindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp,
                                   const Fl_Menu_Item *picked, const Fl_Menu_Item *t, int menubar,
                                   int menubar_title, int right_edge)
    : menuwindow(m, X, Y, Wp, Hp, picked, t, menubar, menubar_title, right_edge)
{
    // The base has made the title window and chosen box and colour; the panel is laid out anew.
    if (menubar) return;
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, Fl::event_x_root(), Fl::event_y_root());
    const int BW = Fl::box_dx(box());

    // When pickedindex() reports the picked item inside this menu, the opener's minimum size is
    // dropped, which also lets the centring below run.
    bool inside = false;
    selected = pickedindex(m, picked, numitems, &inside);
    if (inside) Wp = Hp = 0;

    const int Wt = t ? t->measure(nullptr, owner) + 12 : 0;
    int W = measureitems();
    const int S = shortcutWidth;
    // Half of the bare item width is used, before margins: items 100 pixels wide at X 400 start at
    // 350.
    if (selected >= 0 && Wp == 0) X -= W / 2;
    W = std::max({W + 2 * BW + S + 7, Wp, Wt});
    X = std::max(X, sx);
    // This clamp runs last, so it wins over the left one. It counts the icon column: with a work
    // area from 0 to 1000 and W at 200, X is at most 766.
    X = std::min(X, sx + sw - (W + ICONCOLUMN));
    if (itemheight < MINITEMHEIGHT) itemheight = MINITEMHEIGHT;

    const int H = numitems ? numitems * itemheight + 2 * BW - 1 : 2 * BW + 3;
    Y = placey(Y, Hp, H, t != nullptr);
    if (numitems)
        resize(X, Y, W + ICONCOLUMN, H);
    else
        resize(X, Y - 2, 1, 1);
}

void CVistaMenuWindow::drawframe(Fl_Boxtype, int x, int y, int w, int h, Fl_Color)
{
    setcolor(PANEL);
    fl_rectf(x, y, w, h);
    setcolor(rgbc(150, 150, 150));
    fl_rect(x, y, w, h);
    setcolor(rgbc(220, 220, 220));
    fl_rect(x + 1, y + 1, w - 2, h - 2);
    setcolor(rgbc(250, 250, 250));
    fl_rect(x + 2, y + 2, w - 4, h - 4);
    setcolor(COLUMNLINE);
    fl_yxline(x + 29, 2, h - 2);
    setcolor(WHITE);
    fl_yxline(x + 30, 2, h - 2);
}

void CVistaMenuWindow::draw()
{
    paint([this](const Fl_Menu_Item *m, int n, int erase) { drawentry(m, n, erase); },
          [this] { drawframe(box(), 0, 0, w(), h(), panelcolor()); });
}

void CVistaMenuWindow::drawentry(const Fl_Menu_Item *m, int n, int erase)
{
    if (!m) return;
    const int BW = Fl::box_dx(box());
    const int ww = w() - 2 * BW - 1;
    // With an inset of 2 and 28-pixel items, entry 1 has y0 = 32 and hh = 23, so it fills rows 32
    // to 54.
    const int y0 = BW + n * itemheight + 2;
    const int hh = itemheight - 5;

    if (erase && n != selected) {
        // The whole box is redrawn through a clip, so only this entry's rows change. In the
        // example above the clip covers rows 31 to 55 and stops just short of the divider at 56
        // and 57.
        fl_push_clip(BW + 1, BW + n * itemheight + 1, w() - 2 * BW - 3, itemheight - 3);
        draw_box(box(), 0, 0, w(), h(), panelcolor());
        fl_pop_clip();
    }
    drawmenuitem(m, BW, y0, ww, hh, owner, n == selected ? 1 : 0);

    // arrow and shortcut in the colour the item painter left set
    if (m->submenu()) {
        const int r = BW + ww;
        const int c = y0 + (hh - 4) / 2;
        fl_polygon(r - 13, c, r - 13, c + 4, r - 11, c + 2);
    } else if (m->shortcut()) {
        shortcutfont(m);
        fl_draw(fl_shortcut_label(m->shortcut()), BW, y0, ww - 8, hh, FL_ALIGN_RIGHT);
    }
    if (m->flags & FL_MENU_DIVIDER) {
        setcolor(COLUMNLINE);
        fl_xyline(BW + 33, y0 + hh + 1, w() - 2 * BW + 2);
        setcolor(WHITE);
        fl_xyline(BW + 33, y0 + hh + 2, w() - 2 * BW + 2);
    }
}
