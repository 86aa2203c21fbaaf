// The dialogs of the program as a whole: About, Update Information, the first-run Welcome window
// and the Tip of the day, with the start-up dialogs (welcome on the first run, otherwise the
// update check and the tip). Built on first use and kept hidden; GUI thread only.
#pragma once

#include <string>
#include <vector>

class Fl_Double_Window;
class Fl_Box;
class Fl_Button;
class Fl_Output;
class Fl_Check_Button;
class Fl_Rich_Text;
class Fl_Widget;
class Fl_Vista_Scroll;
class Fl_Animate;
class Fl_Suggestions;

struct CAppDialogs {
    Fl_Double_Window *winAbout;
    Fl_Box *boxAboutImage;
    Fl_Output *outAboutVersion, *outAboutCredits;
    Fl_Vista_Scroll *scrAboutCredits;
    Fl_Button *btnAboutOK;

    Fl_Double_Window *winUpdateInfo;
    Fl_Output *outUpdateVersion;
    Fl_Rich_Text *rtUpdateWhatsNew;
    Fl_Button *btnUpdateYes, *btnUpdateNo;
    Fl_Animate *animUpdate;

    Fl_Double_Window *winWelcome;
    Fl_Box *boxWelcomeImage;
    Fl_Output *outWelcomeVersion;
    Fl_Check_Button *chkWelcomeHide;
    Fl_Button *btnShowTutorial, *btnWelcomeClose;

    Fl_Double_Window *winTip;
    Fl_Box *boxTipImage;
    Fl_Rich_Text *rtTip;
    Fl_Check_Button *chkTipHide;
    Fl_Button *btnTipNext, *btnTipClose;

    // "Suggestions & Feedback": the suggestions panel, whose picture the start-up gives it.
    Fl_Double_Window *winSuggestions;
    Fl_Suggestions *suggestions;
    Fl_Button *btnSuggestionsClose;
};

// The dialogs, built (with their pictures from the open resource pack) on first call.
CAppDialogs &appdialogs();

void cbAbout(Fl_Widget *w, void *data);
void cbLink(Fl_Widget *w, void *data);
void showwelcome();
void cbWelcome(Fl_Widget *w, void *data);
void showtip();
void cbNextTip(Fl_Widget *w, void *data);
void cbTipClose(Fl_Widget *w, void *data);

// The tips of the day (pack entry 1168, one tip a line) and one of them at random.
extern std::vector<std::string> tiplist;
void loadtips();
std::string randomtip();

// What the welcome window's "Show tutorial" does; the help installs it. The Update Information
// window is filled and shown by the update commands (showupdatewindow).
extern void (*showtutorialhook)();
// The update check and the automatic check that the start-up runs when no welcome is due.
extern void (*checkupdatesnowhook)();
extern void (*armautocheckhook)(int seconds);
// Gives the update animation its frames while the dialogs are built (the pack is open then).
extern void (*updateframeshook)(Fl_Animate *anim);

// The dialogs the end of the start-up shows: the welcome on a first run, else update check,
// automatic check and tip as the settings ask.
void startupdialogs();
