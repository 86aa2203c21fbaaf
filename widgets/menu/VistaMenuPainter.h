// The "Vista" look of the menu bars and their menus: the bar's painter and event handler (the
// theme hooks of Fl_Menu_Bar_Theme), the item painter the menus are drawn with, and the colours
// given to menu widgets.
//
// While the bar paints or handles an event it installs vistamenuitemdraw and newvistamenuwindow in
// the menu engine's hooks and puts the values it found back on the way out.
#pragma once

class Fl_Menu_;
class Fl_Widget;
struct Fl_Menu_Item;

void vistamenubardraw(int w, int h, Fl_Widget *bar);
int vistamenubarhandle(int event, Fl_Widget *bar);

// selected: 0 plain item, 1 highlighted item, 2 title of an open menu, 20 title on the bar,
// 21 title under the mouse.
int vistamenuitemdraw(const Fl_Menu_Item *item, int x, int y, int w, int h, const Fl_Menu_ *menu,
                      int selected);

// Panel grey, flat box, blue selection and 12-point text.
Fl_Menu_ *vistamenulook(Fl_Menu_ *m);
