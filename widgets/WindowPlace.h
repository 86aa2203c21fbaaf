// Where top-level windows open: centred over the window they belong to (or on the screen), and
// always wholly inside the work area of their screen (the screen less panels and docks). Every
// window and dialog of the program is shown through these, so none opens partly off the screen.
//
//     placewindow(dialog, mainwindow); // centred over the main window, pulled inside the screen
//     dialog->show();
#pragma once

class Fl_Window;
class Fl_Widget;

struct sPlaceRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The least frame (left, top, right, bottom) a window with a border gets on the screen: the toolkit
// keeps room for a title bar of 20 pixels and one pixel at the other sides.
void leastframe(int frame[4]);

// The work area of the screen that holds the point.
sPlaceRect workareaat(int x, int y);

// The rectangle a window takes inside `area`: centred over `over` when that has a size, else
// centred on the area; then moved so that it lies wholly inside the area. A window larger than the
// area is made as large as the area when `shrink` is set, else it keeps its size and its top-left
// corner stays inside the area. `frame` is what the window manager adds around the window (left,
// top, right, bottom), kept inside the area too.
sPlaceRect placerect(sPlaceRect window, sPlaceRect over, sPlaceRect area, bool shrink,
                     const int frame[4] = nullptr);

// Moves the window so that it is centred over `over` (a window, or a widget inside one; without it,
// the work area under the mouse) and lies wholly inside the work area of that screen. A resizable
// window that is larger than the work area is made smaller; a fixed-size one keeps its size.
void placewindow(Fl_Window *window, Fl_Widget *over);

// Keeps the window where it is, only pulled inside the work area of the screen that holds most of
// it.
void fitwindow(Fl_Window *window);

// Shows the window over `over` as placewindow does, or, when it is already shown, raises it where
// the user left it.
void showplaced(Fl_Window *window, Fl_Widget *over);
