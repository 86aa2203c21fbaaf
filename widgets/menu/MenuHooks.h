// The two process-wide hooks of the popup-menu engine, and the calls that go through them.
//
// g_menuwindowhook makes every menu window a pulldown needs; g_menudrawhook paints every menu item
// and title label. Both are null at start, which leaves the engine's own windows and FLTK's item
// drawing in force. They are plain variables read at each use, so a change takes effect at the next
// window made or item drawn, even inside a running pulldown.
#pragma once

#include <FL/Fl_Menu_Item.H>

class Fl_Menu_;
namespace qz
{
class menuwindow;
}
using qz::menuwindow;

// Item flag: the item's user data is the sImagePair holding its icon.
#ifndef FL_MENU_ICON
#define FL_MENU_ICON 0x200
#endif

using MenuWindowHook = menuwindow *(*)(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp,
                                       const Fl_Menu_Item *picked, const Fl_Menu_Item *t, int menubar,
                                       int menubar_title, int right_edge);
using MenuDrawHook = int (*)(const Fl_Menu_Item *item, int x, int y, int w, int h, const Fl_Menu_ *menu,
                             int selected);

extern MenuWindowHook g_menuwindowhook;
extern MenuDrawHook g_menudrawhook;

// The hook's window when a factory is installed, else a plain menuwindow from the same arguments.
menuwindow *newmenuwindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp, const Fl_Menu_Item *picked,
                          const Fl_Menu_Item *t, int menubar, int menubar_title, int right_edge);

// Draws one item: entirely through the painter hook when one is installed, else as FLTK draws it.
// selected: 0 plain, 1 highlighted in a popup, 2 title of an open menu; other values reach the
// painter unchanged.
void drawmenuitem(const Fl_Menu_Item *item, int x, int y, int w, int h, const Fl_Menu_ *menu, int selected);

// Whether the font chosen last has a glyph for the character: every font in use covers every code.
int hasglyph(unsigned int code);

// Saves both hooks and puts the saved values back when it goes out of scope, whatever the way out.
class MenuHookScope
{
  public:
    MenuHookScope() : window(g_menuwindowhook), draw(g_menudrawhook) {}
    ~MenuHookScope()
    {
        g_menuwindowhook = window;
        g_menudrawhook = draw;
    }
    MenuHookScope(const MenuHookScope &) = delete;
    MenuHookScope &operator=(const MenuHookScope &) = delete;

    // Installs a factory and a painter for the rest of the scope.
    void install(MenuWindowHook w, MenuDrawHook d)
    {
        g_menuwindowhook = w;
        g_menudrawhook = d;
    }

  private:
    MenuWindowHook window;
    MenuDrawHook draw;
};
