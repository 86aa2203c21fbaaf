#include "MenuTitle.h"

#include "MenuHooks.h"
#include "MenuWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/fl_draw.H>

menutitle::menutitle(int X, int Y, int W, int H, const Fl_Menu_Item *item)
    : Fl_Menu_Window(X, Y, W, H, nullptr), menu(item), button(g_menubutton),
      buttonwatch(const_cast<Fl_Menu_ *>(g_menubutton))
{
    end();
    set_modal();
    set_override(); // past the window manager, like the menus (MenuWindow.cxx)
    set_menu_window();
    Fl::watch_widget_pointer(buttonwatch);
}

menutitle::~menutitle()
{
    hide();
    Fl::release_widget_pointer(buttonwatch);
}

void menutitle::draw()
{
    // The item array may have gone with its widget: paint nothing from it.
    if (button && !buttonwatch) return;
    fl_draw_box(FL_FLAT_BOX, 0, 0, w(), h(), button ? button->color() : FL_GRAY);
    drawmenuitem(menu, 0, 0, w(), h(), button, 2);
}
