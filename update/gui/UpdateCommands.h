// The user's side of the automatic update and of the crash report: Help > "&Check for updates"
// and "A&uto-check", the Update Information dialog, the download and install on a worker thread,
// the restart offer, and at start-up the question whether to send the report of a crash.
#pragma once

#include <atomic>
#include <string>

class Fl_Widget;
class Fl_Double_Window;
class Fl_Output;
class Fl_Rich_Text_Single;
class Fl_Button;
class Fl_Animate;
class Fl_Menu_Item;

extern std::string updatehost, updatepath;
extern std::string newversion, whatsnew;
extern std::atomic<int> updatebusy;
extern int checkresult, downloadresult;
extern char updatemsg[200];

// The Update Information dialog (the one of the application dialogs), reached through these
// once makeupdateinfo has run; it wires "Yes" to cbUpdateNow and "No, thanks" to stop and hide.
extern Fl_Double_Window *winUpdateInfo;
extern Fl_Output *outUpdateVersion;
extern Fl_Rich_Text_Single *rtUpdateWhatsNew;
extern Fl_Button *btnUpdateYes, *btnUpdateNo;
extern Fl_Animate *animUpdate;
// Help > "A&uto-check" and the session layout, set by whoever builds them (may stay null).
extern Fl_Menu_Item *miAutoCheck;
extern Fl_Widget *grpSession;
// The main window the dialogs are centred over (may stay null).
extern Fl_Widget *updateowner;
// File > Exit, run after "Yes" to the restart question (may stay null).
extern void (*updatequit)();

Fl_Double_Window *makeupdateinfo();

// 1 once the user asked to restart after an update; the final quit path calls restartifasked()
// just before the process ends, which starts the restart helper then.
extern int restartasked;
void restartifasked();

void cbMCheckUpdates(Fl_Widget *w, void *data);
void checkupdatepoll(void *data);
void showupdatewindow(const std::string &version, const std::string &text);
void cbUpdateNow(Fl_Widget *w, void *data);
void downloadupdatepoll(void *data);
void autochecktimer(void *data);
void cbMAutoCheck(Fl_Widget *w, void *data);

// At start-up: when the last run crashed, tells a refused restart, shows the kept log and asks
// whether to send it (sent to host on "Send"), centred over `over`. True when the last run crashed.
// (The library saved at the crash is the start's to weigh: files/RecoveryStart.h.)
bool askaftercrash(const std::string &host, Fl_Widget *over = nullptr);
