// The modal popup-menu loop of the toolkit's own menus.
//
// menupulldown() opens a menu level (and, for a menu bar, the menus of its titles) and runs FLTK's
// event loop with the pointer and keyboard grabbed until an item is chosen or the menu is given up:
// arrow keys, Tab and Shift+Tab, BackSpace, Enter, keypad Enter, space and Escape move through the
// levels, an item's mnemonic letter picks it, the mouse highlights and picks, a press outside every
// menu gives up. Every window comes from newmenuwindow() (so the factory hook decides its class)
// and every one is deleted before the call returns, whichever way it ends, also when the menu
// widget itself is deleted meanwhile (the result is then null and the widget must not be touched).
// The widget that had the keyboard focus when the menu opened has it again when the call returns.
//
// Everything else FLTK does with the result (Fl_Menu_::picked) is left to the caller.
#pragma once

#include <FL/Fl_Menu_Item.H>

class Fl_Menu_;

// X, Y, W, H: the area the menu drops from, in the coordinates of pbutton's window (of the window
// under the pointer when pbutton is null). initial_item is shown highlighted (its submenus opened);
// t is an item whose label titles the menu; menubar makes `menu` a bar's titles. Returns the chosen
// item, or null.
const Fl_Menu_Item *menupulldown(const Fl_Menu_Item *menu, int X, int Y, int W, int H,
                                 const Fl_Menu_Item *initial_item = nullptr,
                                 const Fl_Menu_ *pbutton = nullptr, const Fl_Menu_Item *t = nullptr,
                                 int menubar = 0);

// Opens the menu of a menu widget below the widget, and hands the result to its picked() (which
// sets the value and runs the callback) unless the widget was deleted meanwhile. Returns the item.
const Fl_Menu_Item *menudropdown(Fl_Menu_ *widget);

// For the menu windows: whether a pulldown is running, and its handling of an event.
bool menusessionrunning();
// Whether a pulldown runs and still waits for the user: false once a key or a click has ended it,
// though its loop may not have returned yet.
bool menusessionwaiting();
int menusessionhandle(int event);
// Gives up the running pulldown as a press outside it would: it closes with no item chosen and
// lets go of the grab once its loop has come round (the next event or timeout).
void menusessiongiveup();
