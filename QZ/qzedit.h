// The card editors and the read-only card views, their font size, media folders and picture
// program; and the formatting commands of the format band, with the band following the style at
// the caret of the focused editor.
#pragma once

#include <string>

class Fl_Rich_Text_Single;
class Fl_RT_Engine_State;
class Fl_Vista_Input_Choice;
class Fl_Widget;

// The question and answer editors, the classic session views and the three card faces.
extern Fl_Rich_Text_Single *rtquestion, *rtanswer, *rtclassicq, *rtclassica, *rtfront, *rtback, *rtprevious;
// Font size of new card widgets.
extern int defaultfontsize;
// What runs when the text of a card editor changes (the library browser writes it back into the
// selected card); null until the browser installs it.
extern void (*cardtextchanged)(Fl_Rich_Text_Single *editor);

// Replaces the placeholders of the main window by the rich-text widgets; always 1.
int setupedit();
void adjustrt(Fl_Rich_Text_Single *view);
// Picture and sound folders of all seven widgets: the user folder.
void rtsetpath();
// The default card font size (setting) for all seven widgets.
void applyfontsize();
void rtfontsize(Fl_Rich_Text_Single *w, int size);
// Double click on a picture: its path (the tooltip) goes to the picture program of the settings.
void cbImgClick(Fl_Widget *picture, void *);
// Starts the picture program with the file as its one argument (no shell), only for an existing
// file inside the picture folder; 1 when it was started.
int runimgapp(const std::string &program, const std::string &file);

// The card editor with the keyboard focus; the question editor when neither has it; null when that
// editor takes no changes (it edits no card).
Fl_Rich_Text_Single *focusrt();
// Tool commands of the format band.
void bold(Fl_Widget *button, void *);
void italic(Fl_Widget *button, void *);
void underline(Fl_Widget *button, void *);
void strike(Fl_Widget *button, void *);
void superscript(Fl_Widget *button, void *);
void subscript(Fl_Widget *button, void *);
void color(Fl_Widget *button, void *);
void bullet(Fl_Widget *button, void *);
void enumerate(Fl_Widget *button, void *);
void parleft(Fl_Widget *button, void *);
void parcentered(Fl_Widget *button, void *);
void parright(Fl_Widget *button, void *);
void cloze(Fl_Widget *button, void *);
void cbFontSize(Fl_Widget *field, void *);
// The size read from the font-size field's text: leading digits, 5 to 255; -1 for empty text.
int fontsizefromtext(const char *text);
void addfontsizes(Fl_Vista_Input_Choice *field);
// State callback of both card editors: the format band shows the style at the caret.
void myupdate(Fl_RT_Engine_State *state);
// The line under the editors that says how many cards are selected, shown while there are several.
void showselectedcount();
void redrawrebar(void *);
// True for an editing or format shortcut (Ctrl with a letter, or Delete) typed while a widget other
// than the two card editors has the keyboard focus: such a key changes no card.
bool keyoutsideeditors();
extern int updateskip;
