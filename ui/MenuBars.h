// The two menu bars of the main window: the lists of their entry pointers and commands, shared by
// the UI class (which declares them) and MenuBars.cxx (which defines the tables).
//
// Every command is a static member cbX of CMainUI that forwards to the member cbX_i of the one UI
// object; the members of commands that other modules own are empty until those modules fill them.
// The static callbacks reach the object through `mainui`, not through the user data, because an
// entry with an icon carries its sImagePair as user data.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

class Fl_Image;
struct Fl_Menu_Item;

// Entry pointers of the main bar, then of the session bar.
// clang-format off
#define QZ_MENU_ITEMS(X)                                                                                     \
    X(miSave) X(miBackup) X(miRestore) X(miQuitNoSave) X(miQuit) X(miEdit) X(miUndo) X(miRedo) X(miCopy)     \
    X(miCut) X(miPaste) X(miDelete) X(miInsertImage) X(miInsertSound) X(miAddDb) X(miRemoveDb)               \
    X(miClearDb) X(miImport) X(miExport) X(miExportStats) X(miClearSearch) X(miItems) X(miAddItem)           \
    X(miRemoveItem) X(miUnlearn) X(miPrioritize) X(miStall) X(miExcellence) X(miDuplicateItems)              \
    X(miDuplicateContent) X(miMoveUp) X(miMoveDown) X(miSelectAll) X(miUnselect) X(miRefresh)                \
    X(miSession) X(miLearn) X(miRepeat) X(miRepeatAll) X(miDrill) X(miSwitchQA) X(miStatistics)              \
    X(miSummary) X(miSchedule) X(miSettings) X(miVisitWebsite) X(miSuggestions) X(miBugReports)              \
    X(miCheckUpdates) X(miAutoCheck) X(miHelp) X(miHowDoI) X(miTutorial) X(miAbout) X(miSesSave)             \
    X(miSesQuitNoSave) X(miSesQuit) X(miSesStop) X(miSesPause) X(miSesClassic) X(miSesCard)                  \
    X(miSesSettings) X(miSesHelp) X(miSesAbout)

// Commands of both bars.
#define QZ_MENU_COMMANDS(X)                                                                                  \
    X(cbMSave) X(cbMBackup) X(cbMRestore) X(cbQuitNoSave) X(cbQuit) X(cbMUndo) X(cbMRedo) X(cbMCopy)         \
    X(cbMCut) X(cbMPaste) X(cbMDelete) X(cbMInsertImg) X(cbMInsertSound) X(cbMAddFolder)                     \
    X(cbMRemoveFolder) X(cbMClear) X(showimport) X(showexport) X(exportStats) X(cbClearSearch)               \
    X(cbMAddItem) X(cbMRemoveItem) X(cbClearItems) X(cbMPrioritize) X(cbMStall) X(cbMExcellence)             \
    X(cbMDuplicateItem) X(cbMDuplicateContent) X(cb1Up) X(cb1Down) X(cbMSelectAll) X(cbMUnselect)            \
    X(cbMRefresh) X(cbMLearn) X(cbMRepeat) X(cbRepAll) X(cbMDrill) X(cbMSwitchQA) X(cbMStatistics)           \
    X(cbSummary) X(cbSchedule) X(cbMSettings) X(cbVisitWebsite) X(cbMSuggestions) X(cbBugReports)            \
    X(cbMCheckUpdates) X(cbMAutoCheck) X(cbMHelp) X(cbHowDoI) X(cbShowTutorial) X(cbAbout) X(cbMStop)        \
    X(cbMPause) X(cbMClassic) X(cbMCard)
// clang-format on

// Gives an entry its icon: sets the icon flag and makes a new icon pair its user data. A null or
// empty picture leaves the entry as it was, without an icon.
void setmenuicon(Fl_Menu_Item *item, Fl_Image *picture);

// One entry and the resource-pack id of its icon.
struct sMenuIcon {
    Fl_Menu_Item **item;
    int id;
};
// Every entry of both bars that has an icon, in table order; count in menuiconcount.
extern const sMenuIcon menuicons[];
extern const int menuiconcount;
// Attaches the icons of menuicons from the resource pack (which must be open); entries whose
// picture is missing stay without icon. Returns the number attached.
int attachmenuicons();

// Fills in the command behind the menu and tool-bar entries of that name (e.g. "cbMHelp"): the
// modules that own a command install it at start-up. An entry without one does nothing.
void setmenucommand(const char *name, Fl_Callback *command);
// Runs the command installed under that name (nothing when none is); tool buttons and the search
// field reach the commands of other modules this way too.
void runmenucommand(const char *name, Fl_Widget *w, void *data);

// Every entry of a menu table as the user finds it, the titles of the submenus it is in first,
// parted by " > " and without the access-key marks: "Help > How do I ... > Add a new card?". The
// help pages name menu entries this way.
std::vector<std::string> menupaths(const Fl_Menu_Item *table);
