// The statistics tab: for the database of the library tree's current node and a chosen time
// frame, eleven charts and six summary boxes on seven pages. The user interface builds the page
// group (buildstatgroup), setupstat puts the charts and boxes on its pages once, and fillstat or
// showstat recomputes everything whenever the selection, the schedule or the time frame changes.
#pragma once

class CDbTree;
class Fl_Box;
class Fl_Group_Stat;
class Fl_List;
class Fl_Plot_Info;
class Fl_QZ_Plot;
class Fl_Vista_Choice;
class Fl_Vista_Tabs;
class Fl_Widget;
class Fl_Vista_Scroll_KeepWidth_GradBG;

// The pages in tab order.
enum StatPage {
    PAGE_COMPLETION,
    PAGE_REPETITION,
    PAGE_RETENTION,
    PAGE_AVGTIME,
    PAGE_SESSIONTIME,
    PAGE_REPEATED,
    PAGE_LEARNED,
    PAGE_COUNT
};

// The charts, in the order setupstat creates them.
enum StatPlot {
    PLOT_SCHEDULE,
    PLOT_CUMSCHEDULE,
    PLOT_COMPLETION,
    PLOT_RETENTION,
    PLOT_AVGTIME,
    PLOT_SESSIONTIME,
    PLOT_CUMSESSION,
    PLOT_REPEATED,
    PLOT_DRILLED,
    PLOT_LEARNED,
    PLOT_CUMLEARNED,
    PLOT_COUNT
};

// The summary boxes: repetition, ret.rate, avg. time, session time, repeated and learned items.
enum { INFO_COUNT = 6 };

struct sStatView {
    Fl_Group_Stat *group = nullptr;
    Fl_Vista_Choice *timeframe = nullptr;
    Fl_Vista_Tabs *tabs = nullptr;
    Fl_Vista_Scroll_KeepWidth_GradBG *pages[PAGE_COUNT] = {};
    Fl_Box *label = nullptr;
    Fl_QZ_Plot *plots[PLOT_COUNT] = {};
    Fl_Plot_Info *infos[INFO_COUNT] = {};
    Fl_List *painter = nullptr;
    CDbTree *(*current)() = nullptr;
};

// The statistics page group with its time-frame choice (chosen entry from the setting), the page
// tabs with the seven empty pages ("completion" in front) and the hidden label box, built inside
// the current group. Its pages are the ones setupstat fills.
Fl_Group_Stat *buildstatgroup(int x, int y, int w, int h);
// Adopts a page group that the user interface built (its time-frame choice, page tabs and the
// seven pages in tab order) in place of buildstatgroup.
void usestatgroup(Fl_Group_Stat *group, Fl_Vista_Choice *timeframe, Fl_Vista_Tabs *tabs,
                  Fl_Vista_Scroll_KeepWidth_GradBG *const pages[PAGE_COUNT]);
// Creates the charts and summary boxes on the pages of the group built last; returns 1, or 0
// when no group has been built.
int setupstat();
// The card list whose code painter the summary boxes record.
void statpainter(Fl_List *list);
// How fillstat finds the database of the library tree's current node (null: folder or none).
void statdatabase(CDbTree *(*current)());
// Recomputes every chart and line for the current node's database and the setting's time frame.
void fillstat();
// The same for the given database (null hides every chart and box).
void showstat(const CDbTree *db);
// The time-frame choice's callback: stores the chosen entry and refills the tab.
void cbTimeFrame(Fl_Widget *w, void *data);
// The time frame in days that fillstat uses.
int stattimeframe();

// The widgets of the tab.
const sStatView &statwidgets();
// The "repetition" page, which the statistics view scrolls back to its top, and the tab set that
// holds the statistics page (set by setupstat's caller; null until then).
extern Fl_Widget *statscroll;
extern Fl_Widget *statview;
