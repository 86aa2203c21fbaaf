// The popup window of the themed menus: a light grey panel with a three-line frame and an icon
// column of 34 pixels at the left, items at least 28 pixels high.
//
// Made by the factory newvistamenuwindow, which the themed menu bar installs in the menu engine's
// window hook while its menus run. Items are painted through the item painter hook; the window adds
// the submenu arrow, the shortcut text and the divider lines.
#pragma once

#include "MenuWindow.h"

class CVistaMenuWindow : public menuwindow
{
  public:
    CVistaMenuWindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp, const Fl_Menu_Item *picked,
                     const Fl_Menu_Item *t, int menubar, int menubar_title, int right_edge);

    // Paints the panel; the box type and colour are part of the painter's signature only.
    void drawframe(Fl_Boxtype b, int x, int y, int w, int h, Fl_Color c);

  protected:
    void draw() override;
    virtual void drawentry(const Fl_Menu_Item *item, int index, int erase);
};

menuwindow *newvistamenuwindow(const Fl_Menu_Item *m, int X, int Y, int Wp, int Hp,
                               const Fl_Menu_Item *picked, const Fl_Menu_Item *t, int menubar,
                               int menubar_title, int right_edge);
