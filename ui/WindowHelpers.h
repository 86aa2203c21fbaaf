// Small helpers every GUI module uses: screen geometry and the main window's full-screen test,
// dialogs centred over the main window, the transient status message, pictures from the resource
// pack and the table of pictures loaded at start-up, extension helpers and opening web addresses.
// GUI thread only.
#pragma once

#include <string>

class Fl_Window;
class Fl_PNG_Image;
class Fl_RGB_Image;
class Fl_Menu_;

// start + (span - length) / 2, truncated toward zero.
int center(int start, int span, int length);
// Size of the work area of the screen under the mouse (the screen less panels and docks).
int screenw();
int screenh();
// 1 when the main window spans the work area's width at (0, 0) and is at most 99 pixels short of
// its height.
int isfullscreen();
// The main window's geometry to keep in the settings: 800 x 600 centred when full screen.
int checkfullscreenx();
int checkfullscreeny();
int checkfullscreenw();
int checkfullscreenh();

// Shows window at (x, y), or centred over the reference (the main window) when x or y is negative;
// either way wholly inside the work area.
void showdialog(Fl_Window *window, int x, int y);
void showdialogover(Fl_Window *reference, Fl_Window *window, int x, int y);
// Once the window manager has framed the shown window, moves it (and makes a resizable one
// smaller) so that the window with its frame lies inside the work area: where the program placed
// it, the frame can push it partly off the screen. Without a window manager nothing changes. A
// window with a least size (minw x minh) may become smaller than that where the screen is. Called
// right after show(), before the events of the window manager's framing are handled.
void keepframeinside(Fl_Window *window, int minw = 0, int minh = 0);
// A status message that slides in at the main window's bottom and goes by itself; wider than w
// when the text needs it.
void showfloatmsg(const char *text, int w, int h);

// A new picture from the resource pack's PNG entry (empty when the entry cannot be read).
Fl_PNG_Image *loadpng(int id);
// The start-up pictures: slot 0 to 40, null outside or when empty.
Fl_RGB_Image *qz_img(int index);
void qz_setimg(int index, Fl_RGB_Image *picture);

// Opens an address in the browser; "http://" is put in front unless it starts with a web scheme.
// When no browser can be started, says so and shows the address for copying (shownobrowser).
void openurl(const std::string &address);
// The window that says no browser could be started, with the address ready to be copied.
void shownobrowser(const std::string &url);

// The "Default font size" choice of the settings dialog, registered by whoever builds it.
void fontsizechoice(Fl_Menu_ *choice);
void setfontsizechoice(int size);
int getfontsizechoice();
