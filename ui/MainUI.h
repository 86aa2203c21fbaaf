// CMainUI: the program's UI class. One constructor builds the main window with both layouts and
// every dialog of the session and library commands, hidden; the object keeps a pointer to each
// widget that other code reaches (mainui->treeLib, mainui->winLoading, ...). It wires nothing to
// the library and loads no picture: the start-up chain hands the widgets to the set-up steps.
//
// Callbacks: a widget's callback is a static member cbX that finds the CMainUI object and calls
// the member cbX_i. Plain widgets carry the object as their user data; themed widgets keep their
// theme record there, so for them the object travels in the record's user pointer (wire() does
// the right thing for both). Buttons that only close their dialog climb to their window, whose
// user data is the object. Members whose commands come with later work are here already, empty,
// so that the commands only fill them in.
//
// Widgets of later subsystems (card view, session panel, statistics panel and plots, info panel)
// are held by their place and size as plain groups and boxes until those widgets exist.
#pragma once

#include "MenuBars.h"

#include <FL/Fl_Double_Window.H>

class Fl_Box;
class Fl_Button;
class Fl_Group;
class Fl_Input;
class Fl_Menu_Bar_Theme;
class Fl_Output;
class Fl_Widget;
class Fl_Rebar;
class Fl_Splitter;
class Fl_Img_Button;
class Fl_List;
class Fl_Group_Keep2nd;
class Fl_Group_ConstTabs;
class Fl_Group_NoChange;
class Fl_Vista_Tabs;
class Fl_Button_Theme;
class Fl_Input_Theme;
class Fl_Vista_Choice;
class Fl_Vista_Menu_Button;
class Fl_Vista_Value_Slider;
class Fl_Vista_Scroll_KeepWidth_GradBG;
class Fl_Round_Button_Theme;
class Fl_Check_Button_Theme;
class Fl_Progress_Theme;
class Fl_Group_Stat;
namespace qz
{
class Fl_Tree;
}

// The main window's least size, where the screen has room for it.
const int kMainMinW = 600, kMainMinH = 600;

class CMainUI
{
  public:
    CMainUI();
    CMainUI(const CMainUI &) = delete;
    CMainUI &operator=(const CMainUI &) = delete;

    // The main window.
    Fl_Double_Window *winMain;
    Fl_Menu_Bar_Theme *mbMain, *mbSession;
    Fl_Rebar *rebarMain;
    Fl_Group *grpEditor;
    Fl_Splitter *splEditor;
    Fl_Group_Keep2nd *grpLibPane, *grpTreePane;
    qz::Fl_Tree *treeLib;
    Fl_Group *statDb; // the database's statistics panel, placed
    Fl_Group *grpFolderButtons;
    Fl_Img_Button *btnAddFolder, *btnRemoveFolder;
    Fl_Splitter *splCards;
    Fl_List *lstCards;
    Fl_Group_Keep2nd *grpEditArea, *grpQAPane;
    Fl_Rebar *rebarFormat;
    Fl_Splitter *splQA;
    Fl_Input *inQuestion, *inAnswer;
    Fl_Group *grpItemButtons;
    Fl_Img_Button *btnAddItem, *btnRemoveItem, *btnPrio;
    Fl_Output *outSelected;
    Fl_Group *grpSession, *grpCardArea;
    Fl_Widget *animCards; // the flip-card view, placed
    Fl_Splitter *splClassic;
    Fl_Group *grpSessionBar; // the session control panel, placed
    Fl_Group_NoChange *grpOldSessionBar;
    Fl_Button *btnOldView;
    Fl_Group_ConstTabs *grpBrowser;
    Fl_Vista_Tabs *tabsBrowser;
    Fl_Group *grpSummary;
    Fl_List *lstSummary;
    Fl_Group *grpSchedule;
    Fl_List *lstSchedule;
    Fl_Button_Theme *btnDayBack, *btnDayForward;
    Fl_Input_Theme *inMaxRep;
    Fl_Group_Stat *grpStatistics;
    Fl_Vista_Choice *chTimeFrame;
    Fl_Vista_Tabs *tabsStat;
    Fl_Vista_Scroll_KeepWidth_GradBG *scrCompletion, *scrRepetition, *scrRetRate, *scrAvgTime,
        *scrSessionTime, *scrRepeated, *scrLearned;

    // "Learning".
    Fl_Double_Window *winLearning;
    Fl_Vista_Menu_Button *chLearnMethod, *chLearnMode;
    Fl_Round_Button_Theme *radLearnItems, *radLearnSelected;
    Fl_Input_Theme *inLearnItems, *inLearnSessionTime;
    Fl_Check_Button_Theme *chkLearnShuffle, *chkLearnAdaptive, *chkLearnMoreIfAhead;
    Fl_Group *grpLearnAdaptive;
    Fl_Vista_Value_Slider *sldLearnNewReps, *sldLearnNewFail;
    // "Repetition".
    Fl_Double_Window *winRepetition;
    Fl_Check_Button_Theme *chkRepShuffle, *chkRepDrillAfter;
    Fl_Vista_Value_Slider *sldRepDrillReps;
    // "Drill".
    Fl_Double_Window *winDrill;
    Fl_Check_Button_Theme *chkDrillShuffle;
    Fl_Vista_Choice *chDrillFrom;
    // "Add database/folder".
    Fl_Double_Window *winAddDbFolder;
    Fl_Input_Theme *inAddName;
    Fl_Vista_Menu_Button *chAddKind;
    // "Loading database".
    Fl_Double_Window *winLoading;
    Fl_Box *boxLoading;
    Fl_Progress_Theme *prgLoading;
    // "Session information".
    Fl_Double_Window *winSessionInfo;
    Fl_Box *boxSessionInfo; // the summary panel, placed
    // "Edit database" and "Edit Folder".
    Fl_Double_Window *winEditDb;
    Fl_Input_Theme *inEditDbName;
    Fl_Vista_Value_Slider *sldEditDbRetention;
    Fl_Double_Window *winEditFolder;
    Fl_Input_Theme *inEditFolderName;
    // "Exit".
    Fl_Double_Window *winExit;
    Fl_Img_Button *btnExitIcon;
    Fl_Button_Theme *btnExitCancel, *btnExitNo, *btnExitYes;

    // Shows one of the two layouts: 0 the editor (main menu bar, library and card panes), 1 the
    // session (session menu bar, card area over the session panel).
    void layout(int session);
    int sessionlayout() const { return session_; }

    // Sets widget's callback to cb and makes the object reachable from it.
    void wire(Fl_Widget *widget, void (*cb)(Fl_Widget *, void *));
    // The object behind a callback's widget and user data (see the class comment).
    static CMainUI *from(Fl_Widget *widget, void *data);

    // Main-window callbacks.
    static void cbWinClose(Fl_Widget *w, void *data);
    static void cbAddFolder(Fl_Widget *w, void *data);
    static void cbRemoveFolder(Fl_Widget *w, void *data);
    static void cbAddItem(Fl_Widget *w, void *data);
    static void cbRemoveItem(Fl_Widget *w, void *data);
    static void cbPrio(Fl_Widget *w, void *data);
    static void cbAnim(Fl_Widget *w, void *data);
    static void cbView(Fl_Widget *w, void *data);
    static void cbMoveDay(Fl_Widget *w, void *data);
    static void cbSpread(Fl_Widget *w, void *data);
    static void cbScheduleUnselect(Fl_Widget *w, void *data);
    // Dialog callbacks.
    static void cbLearnOK(Fl_Widget *w, void *data);
    static void cbAdaptiveControl(Fl_Widget *w, void *data);
    static void cbRepOk(Fl_Widget *w, void *data);
    static void cbDrillOK(Fl_Widget *w, void *data);
    static void cbAddFolderOK(Fl_Widget *w, void *data);
    static void cbSessionInfoOK(Fl_Widget *w, void *data);
    static void cbDbPropertiesOK(Fl_Widget *w, void *data);
    static void cbEditFolderOK(Fl_Widget *w, void *data);
    // Buttons that only close their dialog.
    static void cb_LearnCancel(Fl_Widget *w, void *data);
    static void cb_RepCancel(Fl_Widget *w, void *data);
    static void cb_DrillCancel(Fl_Widget *w, void *data);
    static void cb_AddCancel(Fl_Widget *w, void *data);
    static void cb_EditDbCancel(Fl_Widget *w, void *data);
    static void cb_EditFolderCancel(Fl_Widget *w, void *data);

    // The members behind them. The window close asks to quit through the hook the shell installs.
    void cbWinClose_i(Fl_Widget *w, void *data);
    void cbAddFolder_i(Fl_Widget *w, void *data);
    void cbRemoveFolder_i(Fl_Widget *w, void *data);
    void cbAddItem_i(Fl_Widget *w, void *data);
    void cbRemoveItem_i(Fl_Widget *w, void *data);
    void cbPrio_i(Fl_Widget *w, void *data);
    void cbAnim_i(Fl_Widget *w, void *data);
    void cbView_i(Fl_Widget *w, void *data);
    void cbMoveDay_i(Fl_Widget *w, void *data);
    void cbSpread_i(Fl_Widget *w, void *data);
    void cbScheduleUnselect_i(Fl_Widget *w, void *data);
    void cbLearnOK_i(Fl_Widget *w, void *data);
    void cbAdaptiveControl_i(Fl_Widget *w, void *data);
    void cbRepOk_i(Fl_Widget *w, void *data);
    void cbDrillOK_i(Fl_Widget *w, void *data);
    void cbAddFolderOK_i(Fl_Widget *w, void *data);
    void cbSessionInfoOK_i(Fl_Widget *w, void *data);
    void cbDbPropertiesOK_i(Fl_Widget *w, void *data);
    void cbEditFolderOK_i(Fl_Widget *w, void *data);
    void cb_LearnCancel_i(Fl_Widget *w, void *data);
    void cb_RepCancel_i(Fl_Widget *w, void *data);
    void cb_DrillCancel_i(Fl_Widget *w, void *data);
    void cb_AddCancel_i(Fl_Widget *w, void *data);
    void cb_EditDbCancel_i(Fl_Widget *w, void *data);
    void cb_EditFolderCancel_i(Fl_Widget *w, void *data);

    // What closing the main window does; the shell installs its quit command here.
    void (*onclose)() = nullptr;
    // The two properties dialogs' OK work; the library browser installs it.
    void (*ondbpropertiesok)(Fl_Widget *, void *) = nullptr;
    void (*oneditfolderok)(Fl_Widget *, void *) = nullptr;

    // Shows winExit and waits for an answer: 0 Cancel (also Escape and closing), 1 No, 2 Yes.
    int asksaveonexit();

    // Menu bars (MenuBars.cxx): the tables, installed in mbMain and mbSession by pointer, and the
    // pointers to their entries.
    static Fl_Menu_Item menu_mbMain[];
    static Fl_Menu_Item menu_mbSession[];
#define QZ_DECLARE_ITEM(name) static Fl_Menu_Item *name;
    QZ_MENU_ITEMS(QZ_DECLARE_ITEM)
#undef QZ_DECLARE_ITEM
#define QZ_DECLARE_COMMAND(name)                                                                             \
    static void name(Fl_Widget *w, void *data);                                                              \
    void name##_i(Fl_Widget *w, void *data);
    QZ_MENU_COMMANDS(QZ_DECLARE_COMMAND)
#undef QZ_DECLARE_COMMAND
    // Installs both tables in their bars.
    void setupmenus();

  private:
    void buildmain();
    void buildeditor();
    void buildsession();
    void buildbrowser();
    void builddialogs();
    int session_ = -1;
};

// The one UI object (null until the start-up builds it).
extern CMainUI *mainui;

// Climbs from a widget to its window.
Fl_Window *windowof(Fl_Widget *widget);
