/*
 * Paints a themed menu bar and the entries of its menus, and turns the bar's events into opened
 * menus. The draw and event handlers both install the menu hooks first, so that the windows and
 * items made or painted meanwhile use the themed variants. They share the bar's theme record: the
 * handler stores the last event and openbar() marks the menus as open, and the next draw reads
 * both to decide whether a title looks hot. A press or a title's key leads through openbar() into
 * the modal pulldown and from there to the bar's picked().
 */
#include "VistaMenuPainter.h"

#include "MenuHooks.h"
#include "MenuImagePair.h"
#include "MenuPulldown.h"
#include "VistaMenuMarks.h"
#include "VistaMenuWindow.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Menu_.H>
#include <FL/fl_draw.H>

namespace
{
const sTriple TITLE_TOP0 = rgbc(247, 250, 252), TITLE_TOP1 = rgbc(200, 203, 236);
const sTriple TITLE_LOW0 = rgbc(162, 166, 210), TITLE_LOW1 = rgbc(198, 201, 235);
const sTriple COLUMNLINE = rgbc(227, 227, 227), WHITE = rgbc(255, 255, 255);
const sTriple HIGHLIGHT0 = rgbc(232, 240, 244), HIGHLIGHT1 = rgbc(219, 236, 244);
const Fl_Color HIGHLIGHT_MID = fl_rgb_color(226, 238, 244);

// An array that begins with its terminator counts as no menu, like a null one.
bool hasmenu(const Fl_Menu_ *m)
{
    return m->menu() && m->menu()->label();
}

// The two-part gradient of a hot or open title.
void titleface(int x, int y, int w, int t)
{
    gradvbox(x, y, w, t, TITLE_TOP0, TITLE_TOP1);
    gradvbox(x, y + t, w, 2 * t, TITLE_LOW0, TITLE_LOW1);
}

// The groove between the icon column and the labels, which start at x + 34.
void columnlines(int x, int y0, int y1)
{
    setcolor(COLUMNLINE);
    fl_yxline(x + 27, y0, y1);
    setcolor(WHITE);
    fl_yxline(x + 28, y0, y1);
}

void drawicon(const Fl_Menu_Item *item, int x, int y, int h)
{
    // The flag is what allows the cast below: an item that carries it must have an sImagePair, or
    // null, as its user data.
    if (!(item->flags & FL_MENU_ICON) || !item->user_data()) return;
    const sImagePair *pair = static_cast<const sImagePair *>(item->user_data());
    Fl_Image *img = item->active() ? pair->image : pair->deimage;
    if (img) // a pair without a picture shows no icon
        img->draw(x + 5, y + (h - img->h()) / 2);
}

void drawmark(const Fl_Menu_Item *item, int x, int y, int h)
{
    if (!(item->flags & FL_MENU_VALUE)) return;
    const char *const *pic = nullptr;
    if (item->flags & FL_MENU_RADIO)
        pic = item->active() ? g_menuradio : g_menuradioinactive;
    else if (item->flags & FL_MENU_TOGGLE)
        pic = item->active() ? g_menucheck : g_menucheckinactive;
    // Centres the 22-row mark; in an entry of 18 rows it starts 2 rows above y.
    if (pic) fl_draw_pixmap(pic, x + 2, y + (h - 22) / 2, FL_GRAY);
}

// Opens the bar's menus (v: the title to open, or null for the one under the mouse) and runs the
// chosen item's callback. The bar may be deleted by that callback or while its menus are open.
int openbar(Fl_Menu_ *bar, const Fl_Menu_Item *v)
{
    sThemeRec *rec = themerec(bar);
    Fl_Widget_Tracker alive(bar);
    rec->lookstate = 1;
    bar->redraw();
    // Paints the bar in its new state now, before the pulldown's own event loop takes over.
    Fl::flush();
    v = menupulldown(bar->menu(), bar->x(), bar->y(), bar->w(), bar->h(), v, bar, nullptr, 1);
    // Checked before the record and the bar are used again. The event still counts as handled.
    if (!alive.exists()) return 1;
    rec->lookstate = 0;
    if (bar->parent()) {
        bar->parent()->damage(FL_DAMAGE_ALL);
        bar->parent()->redraw();
    }
    // Comes last because the callback may delete the bar. With nothing chosen v is null and no
    // callback runs.
    bar->picked(v);
    return 1;
}

// The title whose mnemonic letter is the upper-case form of the character typed with Alt held. A
// letter typed without Alt belongs to the widget with the focus (or to nobody), never to the bar.
// The event's own text is left as it is: the comparison runs on a copy.
const Fl_Menu_Item *findtitle(const Fl_Menu_ *bar)
{
    const char *text = Fl::event_text();
    // A key that yields no text finds no title here; the caller then goes on to test_shortcut().
    if (!text || !text[0]) return nullptr;
    const bool alt = Fl::event_state(FL_ALT) != 0;
    unsigned char typed = static_cast<unsigned char>(text[0]);
    if (typed >= 'a' && typed <= 'z') typed = static_cast<unsigned char>(typed - 'a' + 'A');
    for (const Fl_Menu_Item *m = bar->menu()->first(); m && m->text; m = m->next()) {
        if (!m->active()) continue;
        // An item's own shortcut needs no Alt and is tried before its mnemonic.
        if (m->shortcut() && Fl::test_shortcut(m->shortcut())) return m;
        if (!alt) continue;
        for (const char *p = m->text; *p; ++p) {
            if (*p != '&') continue;
            if (p[1] == '&') {
                ++p; // a literal ampersand
                continue;
            }
            if (static_cast<unsigned char>(p[1]) == typed) return m;
            // Only the first real mnemonic counts: in "A&&B&C&D" the pair is skipped, C is
            // compared and D is not.
            break;
        }
    }
    return nullptr;
}
} // namespace

// Returns its argument, so the call can wrap an expression. The text size also sets the title
// widths, which are measured with the menu's font.
Fl_Menu_ *vistamenulook(Fl_Menu_ *m)
{
    m->color(fl_rgb_color(240, 240, 240));
    m->box(FL_FLAT_BOX);
    m->selection_color(fl_rgb_color(51, 153, 255));
    m->textsize(12);
    return m;
}

void vistamenubardraw(int w, int h, Fl_Widget *widget)
{
    Fl_Menu_ *bar = static_cast<Fl_Menu_ *>(widget);
    const int x = bar->x(), y = bar->y();
    // The upper band: for h = 22, int(7.26) + 1 gives 8 rows, leaving 14 below. The lower branch
    // runs only when h > n, so its division never has a zero divisor.
    const int n = int(h * 0.33) + 1;
    for (int i = 0; i < h; ++i) {
        if (i < n)
            setcolor(colormix(rgbc(254, 254, 255), rgbc(229, 234, 245), double(i) / n));
        else
            setcolor(colormix(rgbc(212, 219, 237), rgbc(225, 230, 246), double(float(i - n) / float(h - n))));
        fl_xyline(x, y + i, x + w - 1);
    }
    if (!hasmenu(bar)) return;

    MenuHookScope hooks;
    hooks.install(newvistamenuwindow, vistamenuitemdraw);
    const sThemeRec *rec = themerec(bar);
    const int dy = Fl::box_dy(bar->box()), dh = Fl::box_dh(bar->box());
    // The start and the widths must match menuwindow::find_selected() and titlex(), or menus open
    // beside their titles. With labels 30 and 40 wide, the second title is painted at x + 1 + 46 +
    // 1 = x + 48, and titlex(1) is 2 + 46 = 48.
    int left = x + 1;
    for (const Fl_Menu_Item *m = bar->menu()->first(); m && m->text; m = m->next()) {
        const int width = m->measure(nullptr, bar) + 16;
        const int ex = Fl::event_x(), ey = Fl::event_y();
        // The last event is tested as well as the position, so that FL_LEAVE clears the highlight
        // even if the stored pointer coordinates still lie on a title.
        const bool hot = rec->lookstate == 0 && rec->lastevent != FL_LEAVE && m->active() && ex >= left &&
                         ex < left + width && ey >= y && ey < y + h;
        drawmenuitem(m, left + 1, y, width, h, bar, hot ? 21 : 20);
        if (m->flags & FL_MENU_DIVIDER) {
            fl_color(FL_DARK3);
            fl_yxline(left + width - 6, y + dy, y + h + dy - dh - 1);
            fl_color(FL_LIGHT3);
            fl_yxline(left + width - 5, y + dy, y + h + dy - dh - 1);
        }
        left += width;
    }
}

int vistamenubarhandle(int event, Fl_Widget *widget)
{
    Fl_Menu_ *bar = static_cast<Fl_Menu_ *>(widget);
    // Stored before the redraw requested below, since the draw reads it.
    themerec(bar)->lastevent = static_cast<unsigned char>(event);
    MenuHookScope hooks;
    if (!hasmenu(bar)) return 0;
    switch (event) {
    case FL_PUSH:
        hooks.install(newvistamenuwindow, vistamenuitemdraw);
        return openbar(bar, nullptr);
    // Accepting FL_ENTER makes FLTK send the bar the moves and the leave that follow. Each one
    // repaints, as the hot title depends on the pointer.
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
        hooks.install(newvistamenuwindow, vistamenuitemdraw);
        bar->redraw();
        return 1;
    case FL_SHORTCUT: {
        hooks.install(newvistamenuwindow, vistamenuitemdraw);
        // A hidden bar opens no menu, but the shortcuts of its items still work through the line
        // below.
        if (bar->visible_r()) {
            const Fl_Menu_Item *v = findtitle(bar);
            if (v && v->submenu()) return openbar(bar, v);
        }
        return bar->picked(bar->menu()->test_shortcut()) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Values of selected: 0 a plain entry, 1 a highlighted one, 2 an open title, 20 an idle title, 21
// a hot one. The background is painted first, then icon, mark and label over it.
int vistamenuitemdraw(const Fl_Menu_Item *item, int x, int y, int w, int h, const Fl_Menu_ *menu,
                      int selected)
{
    // FL_HELVETICA is 0, so a font of 0 counts as the item's own choice only when a size is set
    // too.
    const bool ownfont = item->labelfont() || item->labelsize();
    Fl_Label l;
    l.value = item->label();
    l.image = nullptr;
    l.deimage = nullptr;
    l.type = item->labeltype();
    l.font = ownfont ? item->labelfont() : (menu ? menu->textfont() : FL_HELVETICA);
    l.size = item->labelsize() ? item->labelsize() : (menu ? menu->textsize() : FL_NORMAL_SIZE);
    l.color = item->labelcolor() ? item->labelcolor() : (menu ? menu->textcolor() : FL_FOREGROUND_COLOR);
    if (!item->active()) l.color = fl_inactive(l.color);
    const bool toggleon = (item->flags & FL_MENU_TOGGLE) && (item->flags & FL_MENU_VALUE);
    // Icon and mark share the left column: a radio item never shows its icon, a toggle only while
    // it is off.
    const bool iconallowed = !(item->flags & FL_MENU_RADIO) && !toggleon;
    // The highlight is a pale gradient whatever the menu's selection colour is, so the label's
    // contrast is taken against the pale fill: a dark selection colour (a choice's, or no
    // menu at all) would otherwise turn the label white on pale blue.
    if (selected == 1 || selected == 21) l.color = fl_contrast(item->labelcolor(), HIGHLIGHT_MID);

    // A third of the height, rounded up: for h = 22, t is 8 and the title's two parts cover 8 + 16
    // rows.
    const int t = (h + 2) / 3;
    switch (selected) {
    case 0:
        if (iconallowed) drawicon(item, x, y, h);
        columnlines(x, y - 1, y + h + 1);
        break;
    case 1:
        gradvbox(x + 2, y - 1, w - 4, h + 1, HIGHLIGHT0, HIGHLIGHT1);
        setcolor(rgbc(168, 216, 235));
        fl_xyline(x + 3, y - 1, x + w - 4);
        fl_xyline(x + 3, y + h, x + w - 4);
        fl_yxline(x + 1, y + 1, y + h - 2);
        fl_yxline(x + w - 2, y + 1, y + h - 2);
        // Drawn again because the gradient has just covered this part of the groove.
        columnlines(x, y, y + h - 1);
        setcolor(rgbc(236, 242, 245));
        fl_xyline(x + 4, y, x + w - 5);
        fl_xyline(x + 4, y + h - 1, x + w - 5);
        if (iconallowed) drawicon(item, x, y, h);
        break;
    case 2:
        titleface(x, y - 1, w, t);
        // Moves what follows, not the face already painted: the label lands at the original x + 3,
        // where the other titles have it.
        x += 1;
        w -= 8;
        break;
    case 21:
        titleface(x, y - 1, w - 2, t);
        break;
    default:
        break;
    }
    drawmark(item, x, y, h);

    // 1 underlines the mnemonic, 2 only hides its ampersand. A value already set by the caller is
    // kept unless Alt is down.
    if (Fl::event_key(FL_Alt_L) || Fl::event_key(FL_Alt_R))
        fl_draw_shortcut = 1;
    else if (!fl_draw_shortcut)
        fl_draw_shortcut = 2;
    int lx = x + 3, lw = w > 6 ? w - 6 : 0;
    if (selected == 0 || selected == 1)
        lx = x + 34;
    else if (selected == 2)
        lx = x + 2;
    l.draw(lx, y, lw, h, FL_ALIGN_LEFT);
    // Back to 0, so that labels drawn later elsewhere keep their ampersands as plain text.
    fl_draw_shortcut = 0;
    return 1;
}
