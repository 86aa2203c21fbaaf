// The library browser: the library tree and the command states that follow its current node, the
// card list of the selected database with its flags, check boxes and interval bars, the link
// between the card list and the question and answer editors, the summary, schedule and info lists,
// and the card tooltip of the interval bars.
//
// The parts that need no display (command states, flag and bar of a card, the tooltip's lines, the
// summary and schedule figures) are plain functions so that they can be checked headless; the GUI
// functions apply them to the widgets of the UI object.
#pragma once

#include "library/CardList.h"
#include <string>
#include <vector>

#include <FL/Fl_Menu_Window.H>

#include "treelist/TreeItem.h"
#include "widgets/Fl_Col_Progress_Theme.h"

class CDbTree;
class Fl_Group;
class Fl_List_Item;
class Fl_List_Single;
class Fl_Rich_Text_Single;
class Fl_Tree_Single;
class Fl_Check_Button_Theme;
class Fl_Widget;
class Qz_Stat;
struct sItem;

// ---- Command states ----------------------------------------------------------------------------

// What the current node of the library tree allows.
struct sCommandStates {
    int additem = 0;      // "add a new item"
    int removeitem = 0;   // "remove current item"
    int prio = 0;         // "set to priority learning"
    int addfolder = 0;    // "Add a new database or folder", Database > Add
    int removefolder = 0; // "remove the current data base or folder", Database > Remove
    int rightpane = 0;    // card list pane and editor group
    int cardlist = 0;     // the card list itself
    int formatbar = 0;    // the editor format bar
    int libcommands = 0;  // Edit, Items, Session menus, Clear, Export statistics, Switch QA, sessions
    int searchicon = 0;   // the node is the search node and shows icon 5
};

// The database node of node: node itself or its nearest ancestor below the root that is a leaf;
// null when there is none (a folder or the root).
Fl_Tree_Item *databasenode(Fl_Tree_Item *node);
// 1 when node is the library root (its own parent, or no parent).
int isrootnode(const Fl_Tree_Item *node);
sCommandStates commandstates(Fl_Tree_Item *node);

// ---- Rows of the card list ---------------------------------------------------------------------

// "@t@bL", "@t@b!" or "@t@b " for the card's current side; a scheduled side loses its priority
// flag on the way.
std::string flagtext(sItem *card);
// The card of the card list's row (in data order), or null.
sItem *rowcard(Fl_List_Single *list, int row);
// The current node of the library tree, or null.
Fl_Tree_Item *currentnode();
// The interval bar's value: interval / 180 within 0..1, at least 0.05 for a scheduled side.
float barvalue(const sItem *card);
// A user text made safe for a list cell: every '@' is doubled, so no formatting code starts in it.
std::string escapelistcodes(const std::string &text);
// The cell text of a card's side: its list text with the user's '@' escaped and the picture and
// sound markers kept.
std::string celltext(const sItem *card, int side, unsigned maxlen);

// The tooltip's lines for a card ("card not learned yet" for no card, a new or a postponed one).
std::vector<std::string> tiplines(const sItem *card);

// ---- Summary and schedule figures --------------------------------------------------------------

struct sSummaryRow {
    std::string label;
    int total = 0, learned = 0, fresh = 0, today = 0;
};
// One row per database below node (depth first, search node left out). The figures of known, when
// given, are taken from knownfigures instead of being counted again.
void summaryrows(Fl_Tree_Item *node, std::vector<sSummaryRow> &rows, const CDbTree *known = nullptr,
                 const sCardFigures *knownfigures = nullptr);
// The info figures of one direction: total, learned, new, due today.
sSummaryRow infofigures(CDbTree *db, int side);
// The same from the database's figures (CCardList::figures).
sSummaryRow infofigures(const CDbTree *db, const sCardFigures &figures, int side);

// ---- The library tree --------------------------------------------------------------------------

Fl_Tree_Single *libtree();
// Shows the program's library in the tree and sets up the tree, the card list and the tooltip.
int setupbrowser();
// The collapsible database statistics panel under the tree; null until setupbrowser built it.
Qz_Stat *infostatpanel();
int setuptree();
void timerScrollinit(void *);
void cbTree(Fl_Tree_Single *tree, void *);
void updatetree(int arg);
void checkfolder(Fl_Tree_Item *node);
// Activates (on) or dims a card command's button and the Items menu entry that runs it.
void setitemcommand(Fl_Widget *button, int on);
void enablelibcommands(int on);
void treegoto(std::string label);
void treegoto(Fl_Tree_Single *tree, Fl_Tree_Item *node, std::string &label);
void label2tree(void *node);
void treedrop(Fl_Tree_Single *tree, int length, const char *text);
// The drop's work on the model: the cards of the list's selected rows (in data order) go from
// source to target, copied when copy is set. Returns the number of cards handled.
int dropcards(Fl_List_Single *list, CDbTree *source, CDbTree *target, int copy);
void cbDbPropertiesOK(Fl_Widget *, void *);
void cbEditFolderOK(Fl_Widget *, void *);
// Overrides the Ctrl test of a drop (tests): -1 asks the keyboard, 0 or 1 answers.
extern int dropctrloverride;

// ---- The card list -----------------------------------------------------------------------------

Fl_List_Single *cardlistwidget();
int setup_list(Fl_List_Single *list);
void additem(Fl_List_Single *list, sItem *card, int resetorder);
void filllist(Fl_List_Single *list, CDbTree *db);
void cbactive(Fl_Widget *box, void *);
bool cmpactive(Fl_List_Item *a, Fl_List_Item *b);
bool cmpprogress(Fl_List_Item *a, Fl_List_Item *b);
const char *listdragtext(Fl_List_Single *);

// ---- Card list and editors ---------------------------------------------------------------------

// The question and answer editors (set where the editors are built).
extern Fl_Rich_Text_Single *rtquestion, *rtanswer;
void cbList(Fl_List_Single *list, void *);
void updatelist();
void update_list2RT(Fl_List_Single *list);
void listsetfirst(Fl_List_Single *list);
// After a change of the selection that keeps the editors' content: they take keys exactly while the
// one selected row is the card they show, and are shown without taking any otherwise.
void editorsfollowselection();
// Loads the editors with the card's current question and answer; from then on their texts are
// written back into that card only, and only while its direction stays as it was.
void loadeditors(sItem *card);
// 1 when the editors were last loaded from card and it is asked the same way as then.
int editorsloadedfrom(const sItem *card);
void cbrt(Fl_Widget *editor, void *);
// Lets cbrt hold back the text of a long side while it is typed (stored when the typing pauses,
// before any other event and whenever the cards are read for the disk).
void cardtextholdback();
void cbrt2(Fl_Widget *editor, void *);
void enableformatbar(int on);
// Both card editors take changes (1: active, editable) or not (0: inactive, read-only); the commands
// that change a card text follow them.
void editorstakechanges(int on);
// The tools of the format band that change a card text (styles, colour, size, lists, alignment,
// cloze) and the Edit menu's entries that do are usable exactly while the editor a command would act
// on (focusrt) takes changes, and dimmed otherwise.
void editcommandsfollow();

// ---- Summary, schedule and info panels ---------------------------------------------------------

void fillsummary();
void fillsummary(Fl_Tree_Item *node);
void fillschedule(Fl_List_Single *list, CDbTree *db);
void fillinfo(CDbTree *db);
// The same from figures already counted (with a histogram of 30 days).
void fillschedule(Fl_List_Single *list, CDbTree *db, const sCardFigures &figures);
void fillinfo(CDbTree *db, const sCardFigures &figures);
// The info list (built at start-up with its two rows); set by the start-up.
extern Fl_List_Single *infolist;
void setupinfolist(Fl_List_Single *list);

// ---- Card tooltip and progress cell ------------------------------------------------------------

class TipInfo : public Fl_Menu_Window
{
  public:
    TipInfo();
    void value(sItem *card);
    int handle(int event) override;
    void draw() override;
    // True when the last event's pointer lies on the tip.
    bool underpointer() const;
    std::string text;
    int watching = 0;
};

void createinfo(Fl_Group *parent);
TipInfo *tipinfo();

class Fl_Progress_Info : public Fl_Col_Progress_Theme
{
  public:
    Fl_Progress_Info(int x, int y, int w, int h, const char *label = nullptr);
    void item(sItem *card) { card_ = card; }
    sItem *item() const { return card_; }
    int handle(int event) override;
    static void tipshow(void *);
    static void tiphide(void *);
    static void tipwatch(void *);

  private:
    static bool showtip(TipInfo *tip);
    sItem *card_ = nullptr;
};
