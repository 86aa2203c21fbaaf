// The schedule tools of the schedule page (move the cards of the chosen days, spread them under a
// cap per day), the statistics panel in place of the card list (the "statistics" tool button and
// View > Statistics, Summary and Schedule), and Database > Export statistics.
#pragma once

#include <string>

class Fl_Widget;
struct Fl_Menu_Item;

void cbMoveDay(Fl_Widget *w, void *data);
void cbSpread(Fl_Widget *w, void *data);
void cbStatistics(Fl_Widget *w, void *data);
void cbMStatistics(Fl_Widget *w, void *data);
void cbSummary(Fl_Widget *w, void *data);
void cbSchedule(Fl_Widget *w, void *data);
void timerScroll(void *data);
void setmenucheck(Fl_Menu_Item *item, int on);
void exportStats(Fl_Widget *w, void *data);
// 1 when nothing is at path or the user agrees to write over it; 0 otherwise.
int askoverwrite(const std::string &path);

// The save-file chooser exportStats asks (choosesavefile; tests put in their own).
extern int (*statsavechooser)(std::string &result, const char *title, const char *filter, const char *preset,
                              const char *folder, int type);

// The statistics panel across runs: storestatpanel puts whether it is shown into its setting (at
// quit, before the settings are written); restorestatpanel sets the tool button from the setting
// at start-up and, when it is on, shows the panel through callstat 0.1 s later.
void storestatpanel();
void restorestatpanel();

// Wires the schedule page, the statistics panel and their menu entries; once, from initgui.
void setupstatcommands();
