// The program's message and question boxes. Both show one shared modal form, built once and reused,
// whose buttons take the theme's look.
//
// The text is drawn exactly as given ('@' and '&' are not interpreted), so file names and other
// outside texts can be passed straight in.
#pragma once

class Fl_Widget;
class Fl_Window;
class Fl_Image;
class Fl_Button;

// Shows text with an "OK" button until it is pressed or the box closed. Always 0. Without `over`
// the box is placed under the mouse; without an icon the information icon is shown.
int msgbox(const char *text, Fl_Widget *over = nullptr, Fl_Image *icon = nullptr);

// The same box with the error icon, centred on the screen: for a failure that stops the program
// before it has a window to stand over.
int errorbox(const char *text);

// Asks a question with up to three answers: 0 for the right button (label0) or closing the box,
// 1 for the middle one (label1, also Return unless another button has the focus), 2 for the left one
// (label2). A null label hides its button. Without an icon the warning icon is shown.
int choicebox(const char *text, const char *label0, const char *label1, const char *label2,
              Fl_Widget *over = nullptr, Fl_Image *icon = nullptr);

// The same question with Escape answering 0 (the right button) instead of 2; closing the box
// still answers 0.
int choiceboxescape(int escape, const char *text, const char *label0, const char *label1, const char *label2,
                    Fl_Widget *over = nullptr, Fl_Image *icon = nullptr);

// The same question for an answer that destroys data (label1): the left button (label2, the safe
// answer) is drawn as the default and takes the keyboard focus, so Return and the space bar answer 2
// until the user moves the focus to another button.
int choiceboxsafe(const char *text, const char *label0, const char *label1, const char *label2,
                  Fl_Widget *over = nullptr, Fl_Image *icon = nullptr);

// Builds the form ahead of time.
Fl_Window *prepmsgbox();
// The title of a box shown while no other window of the program is (the program's name); a box
// over a window of the program has none. The text is not copied.
void msgboxtitle(const char *title);
// The form, built on the first call; later calls put it back to 420 x 100 at its position.
Fl_Window *makemsgform();

// Moves the window (size kept) so its centre is the centre of the widget, or of the screen when
// onscreen is non-zero.
Fl_Window *centerwindow(Fl_Window *window, Fl_Widget *over, int onscreen);

// The parts of the form, for the code that drives it in tests; middle and left are the buttons of
// answers 1 and 2 as the question on show arranges them (a destroying question swaps them). A form
// on show is left as its box laid it out. A text taller than the screen allows is shown in list, a
// scrolling read-only text area, in place of text (which keeps the text as its label).
class Fl_Text_Display;
struct sMsgForm {
    Fl_Window *form;
    Fl_Widget *text, *icon;
    Fl_Button *right, *middle, *left;
    Fl_Text_Display *list;
};
sMsgForm msgformparts();

// Row layout of the question box's shown buttons: given each button's width (0 = hidden) in the
// order left, middle, right and the form's width, the x of each; the row ends 10 pixels from the
// right edge with gaps of 10.
void choicebuttonrow(const int widths[3], int formwidth, int xs[3]);
