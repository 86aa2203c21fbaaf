// Pieces shared by the themed choice, input choice and menu button: the rounded corner set and the
// white field with its arrow button.
#pragma once

#include <FL/Enumerations.H>

class Fl_Menu_Button;
class Fl_Widget;

// The points that round off the widget's four corners against its parent.
void drawcornerset(const Fl_Widget *w);

// The drop-down field over the widget's whole rectangle: white field, framed; arrow button in its
// resting or hover face; the corner set; the arrow and the text in colour fg. Clipped to the widget.
void drawchoicefield(const Fl_Widget *w, bool hover, Fl_Color fg, const char *text, Fl_Font font,
                     Fl_Fontsize size);

// The selection colour the themed choices and menu buttons start with: rgb (140, 140, 255).
Fl_Color vistachoiceselection();

// Event handling of the themed choice and menu button: hover on enter and leave, and the list
// opened through the toolkit's menu engine by a press, the space key or the label's shortcut.
int vistamenubuttonhandle(Fl_Menu_Button *b, int event, int &hover);
