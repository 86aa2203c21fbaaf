// The global keyboard handlers (Escape swallowed, Alt redraws the menu bar and watches Alt+F4, the
// format keys, F1) and the context help: HTML pages of the program's help folder shown in FLTK's
// help viewer, at the page of the window the user works in. GUI thread only.
#pragma once

#include <string>

class Fl_Window;
class Fl_Widget;
class Fl_Help_Dialog;

// Installs the four handlers (the format keys' one, format_handler, is with the format band in
// qzrebar.h) and arms the tooltip timer; returns 1.
int setuphandlers();
int esc_handler(int event);
int alt_handler(int event);
int helpkey(int event);

// The page of a fixed topic (0 to 13) or, for -1, of the window in front.
std::string helppage(int topic);
// Other windows with a help page of their own (the file, media and internet dialogs register
// here), given by a function that returns the window or null while it has not been built: checked
// after the main window's own dialogs while shown, or, with front, only while in front.
void registerhelpwindow(Fl_Window *(*window)(), const char *page, bool front = false);
// Registers the program's own such windows (the internet, import, export, screenshot, recording,
// backup and restore dialogs); a second call does nothing.
void registerhelpwindows();
// 1 while a learning, repetition or drill session runs, and 1 while the statistics panel is shown;
// the session window and the tool bar install them.
extern int (*sessionrunninghook)();
extern int (*statisticsshownhook)();
// The folder that holds the help pages: "help/" beside the program, or the folder given to
// sethelpfolder ("" goes back to the program's).
std::string helpfolder();
void sethelpfolder(const std::string &folder);
// Opens the page of topic in the help viewer. The viewer reads every page and picture through the
// file door: a page that is no regular file shows the refusal instead, a picture refused is named
// below its page. The viewer's Back and Forward walk the pages the user opened in it (refused ones
// too), each a step of its own.
void showhelp(int topic);
// The viewer (made on first use); it takes its clicks and keys also while a modal dialog is up.
Fl_Help_Dialog *helpviewer();
// The viewer's window while it is shown, else null.
Fl_Window *helpwindow();
// The program's event dispatch (installed with the global keys): events for the help window reach
// it whatever window is modal; all others go their usual way; every window keeps its focused
// widget while another window has the focus (WindowFocus.h). Alt+F4 is taken here as the close
// box of the window it is pressed in (a menu or the colour palette pulled down over that window
// closes first); in the main window that is Exit, asked once.
int helpdispatch(int event, Fl_Window *window);

void cbMHelp(Fl_Widget *w, void *data);
void cbShowTutorial(Fl_Widget *w, void *data);
void cbHowDoI(Fl_Widget *w, void *data);
