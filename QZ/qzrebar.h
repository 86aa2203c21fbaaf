// The tool-bar bands of the main window and the internet dialog: the main, session, stop-editing,
// format and internet bands with their tools, the session displays and the font-size field.
#pragma once

class CInternetDialog;
class Fl_Col_Progress_Theme;
class Qz_Search;
class Fl_Rebar;
class Fl_Rebar_Band;
class Fl_Rot_Display;
class Fl_Tool_Button;
class Fl_Vista_Input_Choice;
class QZ_Timer;

extern Fl_Rebar_Band *bandMain, *bandSession, *bandStopEdit;
// The search field of the main band; Enter in its input runs the command installed as "cbSearch".
extern Qz_Search *searchfield;
extern Fl_Rot_Display *rdTime, *rdProgress;
extern Fl_Col_Progress_Theme *sessionprogress;
extern QZ_Timer *cardtimer;
extern Fl_Vista_Input_Choice *fontsizefield;
extern Fl_Tool_Button *tbLearn, *tbRepeat, *tbDrill, *tbStatistics, *tbStopSession, *tbPause, *tbBold,
    *tbItalic, *tbUnderline, *tbStrike, *tbSuperscript, *tbSubscript, *tbColor, *tbBullets, *tbEnum, *tbLeft,
    *tbCenter, *tbRight, *tbCloze, *tbScreenshot, *tbRecord, *tbInternet, *tbSwitchQA;
// One (r, g, b) triple per pixel row of a 70 px rebar, from the right edge of the rebar picture.
extern unsigned char rebarrowtable[70 * 3];

// Fills the rebars' bands (the card editors must exist); always 1.
int createrebarbands();
// Fills rebarrowtable from a picture's rightmost column; the number of rows it holds (at most 70),
// which is how many rows a rebar may read from it.
int fillrowtable(const unsigned char *pixels, int w, int h, int depth, int linebytes);
// The internet dialog's tool band: pictures, background and the picture-search page pressed.
void decorateinternetband(CInternetDialog &dialog);
// Puts one band alone into the main rebar (0 main, 1 session, 2 stop editing).
void showband(int which);
// The global handler of the format keys (installed by setuphandlers): Ctrl+B, Ctrl+I, Ctrl+U and
// Ctrl+D act through their format buttons.
int format_handler(int event);
