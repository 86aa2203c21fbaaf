/*
 * Sends menu window creation and item drawing through the two hooks, or to the engine's and FLTK's
 * own code while they are null.
 */
#include "MenuHooks.h"

#include "MenuWindow.h"

MenuWindowHook g_menuwindowhook = nullptr;
MenuDrawHook g_menudrawhook = nullptr;

menuwindow *newmenuwindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp, const Fl_Menu_Item *picked,
                          const Fl_Menu_Item *t, int menubar, int menubar_title, int right_edge)
{
    // MenuSession deletes the windows it gets here, so a hook must return one made with new.
    if (MenuWindowHook hook = g_menuwindowhook)
        return hook(m, X, Y, Wp, Hp, picked, t, menubar, menubar_title, right_edge);
    return new menuwindow(m, X, Y, Wp, Hp, picked, t, menubar, menubar_title, right_edge);
}

void drawmenuitem(const Fl_Menu_Item *item, int x, int y, int w, int h, const Fl_Menu_ *menu, int selected)
{
    if (MenuDrawHook hook = g_menudrawhook) {
        hook(item, x, y, w, h, menu, selected);
        return;
    }
    item->draw(x, y, w, h, menu, selected);
}

int hasglyph(unsigned int)
{
    return 1;
}
