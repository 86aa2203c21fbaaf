// The program's icon on its windows: a picture drawn here (two question cards on a blue tile),
// given to the main window and the internet window once they are shown, and given again every
// 15 s, since some window managers forget it when a window is hidden and shown. GUI thread only.
#pragma once

class Fl_RGB_Image;
class Fl_Window;

// The icon, made on first use and kept for the run.
extern Fl_RGB_Image *appicon;
// A new size x size RGBA picture of the icon.
Fl_RGB_Image *makeappicon(int size);

// Gives the window the icon; a window that is not shown yet is left alone.
void setwinicon(Fl_Window *window);
// Makes the icon and gives it to the main window and the internet window. Returns 1.
int setapplicon();
// Timeout callback: the icon again for both windows, then again in 15 s.
void seticontimer(void *);
// The internet dialog's window, for the icon; whoever builds the dialog installs it (may be null).
extern Fl_Window *(*interneticonwindow)();
