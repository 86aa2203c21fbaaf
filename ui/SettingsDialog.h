// The settings dialog (learning, general and card settings with Apply, Cancel and OK), the bridge
// between the GUI state and the settings at start and quit, and the card fonts.
//
// The dialog is built on first use and then kept, hidden, for the life of the program. Opening it
// takes a snapshot of the settings it can restore; Cancel puts the snapshot back. Values that the
// settings file held out of range were clamped when it was read; the dialog names each of them so
// the change is never silent. GUI thread only.
#pragma once

#include <string>
#include <vector>

class Fl_Double_Window;
class Fl_Vista_Tabs;
class Fl_Check_Button_Theme;
class Fl_Vista_Choice;
class Fl_Input_Theme;
class Fl_Spinner;
class Fl_Button_Theme;
class Fl_Return_Button_Theme;
class Fl_Box;
class Fl_Widget;
class CFrameBuffer;

struct CSettingsDialog {
    Fl_Double_Window *win = nullptr;
    Fl_Vista_Tabs *tabs = nullptr;
    Fl_Check_Button_Theme *chkCenterQ, *chkCenterA, *chkStartupCheck, *chkAutoCheck, *chkAskDel, *chkAskDel1,
        *chkAlwaysSave, *chkTipOfDay;
    Fl_Vista_Choice *chBackground, *chMaxInterval, *chFontSize;
    // Read-only: their choosers fill them.
    Fl_Input_Theme *inBgFile, *inLibPath, *inDefFont, *inAsianFont, *inImgOpen;
    Fl_Spinner *spAutosave;
    Fl_Button_Theme *btnBgFile, *btnExplore, *btnDefFont, *btnAsianFont, *btnImgApp, *btnApply, *btnCancel;
    Fl_Return_Button_Theme *btnOK;
    Fl_Box *boxClamped; // on the "Learning" page: the settings the file held out of range, when any
};

// The dialog, built on first call.
CSettingsDialog &settingsdialog();

// The snapshot taken on opening and put back by Cancel.
struct sSettingsState {
    int centercardsQ, centercardsA, startupcheckupd, autocheckupd;
    int cardbackground, maxinterval, deffontsize, alwayssave, askbefdel, askbefdel1;
    std::string cardbguser, deffont;
};
extern sSettingsState settingsstate;

void cbMSettings(Fl_Widget *w, void *data);
void cbSettingsOK(Fl_Widget *w, void *data);
void cbSettingsCancel(Fl_Widget *w, void *data);
void cbSettingsApply(Fl_Widget *w, void *data);
void cbExploreLibrary(Fl_Widget *w, void *data);
void cbBgImage(Fl_Widget *w, void *data);
void cbChooseFont(Fl_Widget *w, void *data);
void cbImgApp(Fl_Widget *w, void *data);
void readsettingsdialog();
void applysettings();
void savesettingsstate();
void restoresettingsstate();
// The text that names the clamped settings of the last file read ("" when none).
std::string clampedsettingstext();

// GUI state to settings (at quit) and settings to GUI state (after the file is read).
void storeguisettings();
// 0 while the tree does not show the user's library (the start, before it has loaded): the place
// stored by storeguisettings stays the one of the last run.
void settreeplaceready(int ready);
void applyguisettings();
// Selects the library node of that name (the library browser installs it; may stay null).
extern void (*treegotohook)(const std::string &name);

// The card fonts: four faces of name in FLTK's slots first .. first + 3.
void setfontfamily(const std::string &name, int first);
void setdeffont(const std::string &name);
void setasianfont(const std::string &name);
// The installed font families, sorted, without duplicates.
std::vector<std::string> installedfonts();
// The chooser of the card background picture: 1 with the chosen path, 0 when cancelled. Tests
// replace it.
extern int (*choosebackground)(std::string &path);
// The project's font chooser: a modal list of the installed fonts; 1 with the chosen name, 0 when
// cancelled. Tests replace it.
extern int (*choosefont)(std::string &name);

// The maximal repetition interval of setting 1026 in days (0 = no limit), handed to the scheduler.
int maxintervaldays(int index);
void updatemaxinterval();
// The Help menu's Auto-check entry follows setting 1028 through this hook (installed by the menus).
extern void (*autocheckhook)(int on);

// The session view's parts that the settings reach, installed by the session window (null until
// then): cardviewbackground hands the card view a new background, which it takes over; the view
// switch of the session panel gives and takes its state (0 card view, 1 classic view), set without
// running its action.
extern void (*cardviewbackground)(CFrameBuffer *bg);
extern int (*getviewswitch)();
extern void (*setviewswitch)(int state);
// Gives the card view the background that settings 1024 and 1025 name; when they name no picture
// that can be read, the card view keeps the one it has.
void applycardbackground();
