// The popup window of one menu level, as the pulldown loop (MenuPulldown.h) opens it.
//
// A menuwindow lays itself out from the item array it shows, highlights one item (selected), and
// passes every event on to the running pulldown, which moves the highlight. Themed menus derive
// from it (their windows come from the factory hook, MenuHooks.h) and repaint draw()/drawentry().
//
// owner is the menu widget the window belongs to (null for a popup without a widget): it is taken
// from the pulldown's menu widget when the window is made and never changes. The window keeps a
// watch on it, so a window whose owner was deleted while its menu ran neither paints nor reads it.
//
// The hidden window that stands for a menu bar (menubar set) has itemheight 0: its items are the
// bar's titles, laid out as the themed bar draws them, and it is never shown.
#pragma once

#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Menu_Window.H>

class Fl_Menu_;
namespace qz
{
class menutitle;
}
using qz::menutitle;

// The menu widget of the running pulldown, which every window made meanwhile takes as its owner
// (null outside a pulldown and for popups without a widget).
extern const Fl_Menu_ *g_menubutton;

// The toolkit's shared library has internal classes of this name; ours live in namespace qz so
// that neither program nor library ever calls the other's members by mistake.
namespace qz
{
class menuwindow : public Fl_Menu_Window
{
  public:
    menuwindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp, const Fl_Menu_Item *picked,
               const Fl_Menu_Item *t = nullptr, int menubar = 0, int menubar_title = 0, int right_edge = 0);
    ~menuwindow() override;
    menuwindow(const menuwindow &) = delete;
    menuwindow &operator=(const menuwindow &) = delete;

    int handle(int event) override;

    // Moves the highlight to visible item n (-1: none) and repaints the two entries concerned.
    void set_selected(int n);
    // Index of the item (for a bar: the title) under the screen point, or -1.
    int find_selected(int mx, int my);
    // Offset from the window's left edge at which the menu of bar title n opens.
    int titlex(int n);
    // Moves a menu taller than the screen so that item n can be seen.
    void autoscroll(int n);
    // Moves the window together with its title window.
    void position(int x, int y);
    // Whether the screen point lies inside the window.
    int is_inside(int mx, int my);

    // Visible item n of this level, or null when there is none.
    const Fl_Menu_Item *item(int n) const;
    // Index of an item of this level among the visible items, or -1.
    int indexof(const Fl_Menu_Item *it) const;
    // Whether the owner widget was deleted after this window was made.
    bool ownergone() const { return hadowner && !ownerwatch; }

    // Windows alive now: every one the engine makes must be gone when its pulldown returns.
    static int livecount();

    menutitle *title;
    const Fl_Menu_ *owner;
    int itemheight;
    int numitems;
    int selected;
    int drawn_selected;
    int shortcutWidth;
    const Fl_Menu_Item *menu;

  protected:
    void draw() override;
    void drawentry(const Fl_Menu_Item *m, int n, int erase);

    // Counts the visible items of m and finds picked among them: its index, or the index of the
    // item whose submenu holds it (then *inside is set); -1 when picked is null or not found.
    static int pickedindex(const Fl_Menu_Item *m, const Fl_Menu_Item *picked, int &count, bool *inside);
    // Selects the font of an item's shortcut text: its own label font, else the owner's text font.
    void shortcutfont(const Fl_Menu_Item *q) const;
    // Measures the items with the owner's fonts: sets itemheight (label height + 4) and
    // shortcutWidth, and returns the widest label (14 more for a submenu's arrow).
    int measureitems();
    // Screen y of a window H high for an area at Y, Hp high: below the area, above it when there is
    // no room below, else as low as the screen lets it end; or with the selected item over the area.
    int placey(int Y, int Hp, int H, bool titled) const;
    // The owner's colour, or the window's own when there is no owner.
    Fl_Color panelcolor() const;

    // The paint sequence of a menu window: after a move of the highlight only the two entries
    // concerned, else the panel (frame()) and every entry; entry(item, index, erase) paints one.
    template <class Entry, class Frame> void paint(Entry entry, Frame frame)
    {
        if (ownergone()) return; // the items may have gone with their widget
        if (damage() == FL_DAMAGE_CHILD) {
            if (selected != drawn_selected) {
                entry(item(drawn_selected), drawn_selected, 1);
                entry(item(selected), selected, 1);
            }
        } else {
            frame();
            for (int i = 0; i < numitems; ++i)
                entry(item(i), i, 0);
        }
        drawn_selected = selected;
    }

  private:
    Fl_Widget *ownerwatch; // cleared by FLTK when the owner widget is deleted
    bool hadowner;
};
} // namespace qz
using qz::menuwindow;
