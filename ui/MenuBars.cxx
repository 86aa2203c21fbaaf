// The menu tables of the main bar and the session bar, their entry pointers, and the commands'
// forwarding to the UI object.
#include "MainUI.h"

#include "WindowHelpers.h"

#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/menu/MenuHooks.h"
#include "widgets/menu/MenuImagePair.h"

#include <FL/Fl_Image.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_PNG_Image.H>

#include <map>
#include <string>
#include <vector>

// clang-format off
Fl_Menu_Item CMainUI::menu_mbMain[] = {
    {"&File", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Save data base", FL_CTRL + 's', CMainUI::cbMSave, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Backup", 0, CMainUI::cbMBackup, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Restore", 0, CMainUI::cbMRestore, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Exit without saving", 0, CMainUI::cbQuitNoSave, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"E&xit", 0, CMainUI::cbQuit, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Edit", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Undo", FL_CTRL + 'z', CMainUI::cbMUndo, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Redo", FL_SHIFT + FL_CTRL + 'z', CMainUI::cbMRedo, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Copy", FL_CTRL + 'c', CMainUI::cbMCopy, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"C&ut", FL_CTRL + 'x', CMainUI::cbMCut, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Paste", FL_CTRL + 'v', CMainUI::cbMPaste, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Delete", FL_Delete, CMainUI::cbMDelete, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"insert image ...", 0, CMainUI::cbMInsertImg, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"insert sound ...", 0, CMainUI::cbMInsertSound, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Database", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Add", 0, CMainUI::cbMAddFolder, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Remove", 0, CMainUI::cbMRemoveFolder, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Clear", 0, CMainUI::cbMClear, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Import", 0, CMainUI::showimport, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Export", 0, CMainUI::showexport, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Export &statistics", 0, CMainUI::exportStats, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"C&lear Search", 0, CMainUI::cbClearSearch, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Items", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Add", FL_CTRL + 'a', CMainUI::cbMAddItem, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Remove", 0, CMainUI::cbMRemoveItem, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Set to un&learned", 0, CMainUI::cbClearItems, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Prioritize", 0, CMainUI::cbMPrioritize, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Stall", 0, CMainUI::cbMStall, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Excellence", 0, CMainUI::cbMExcellence, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Duplicate Item(s)", 0, CMainUI::cbMDuplicateItem, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Duplicate content", 0, CMainUI::cbMDuplicateContent, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Move 1 &up", FL_CTRL + FL_Up, CMainUI::cb1Up, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Move 1 &down", FL_CTRL + FL_Down, CMainUI::cb1Down, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Select All", 0, CMainUI::cbMSelectAll, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"U&nselect", 0, CMainUI::cbMUnselect, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Refresh", FL_F + 5, CMainUI::cbMRefresh, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Session", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Learn", 0, CMainUI::cbMLearn, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Repeat", 0, CMainUI::cbMRepeat, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Repeat &all", 0, CMainUI::cbRepAll, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Drill", 0, CMainUI::cbMDrill, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&View", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Switch &QA", 0, CMainUI::cbMSwitchQA, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Statistics", 0, CMainUI::cbMStatistics, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Summary", 0, CMainUI::cbSummary, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Schedule", 0, CMainUI::cbSchedule, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Help", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Settings", 0, CMainUI::cbMSettings, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Visit website", 0, CMainUI::cbVisitWebsite, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Su&ggestions ...", 0, CMainUI::cbMSuggestions, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Bug reports...", 0, CMainUI::cbBugReports, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Check for updates", 0, CMainUI::cbMCheckUpdates, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"A&uto-check", 0, CMainUI::cbMAutoCheck, nullptr, FL_MENU_TOGGLE | FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Help", FL_F + 1, CMainUI::cbMHelp, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"How do I ...", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Create a new database?", 0, CMainUI::cbHowDoI, (void *)0, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Create a new folder?", 0, CMainUI::cbHowDoI, (void *)1, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Add a new card?", 0, CMainUI::cbHowDoI, (void *)2, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Add an image?", 0, CMainUI::cbHowDoI, (void *)3, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Add a sound file?", 0, CMainUI::cbHowDoI, (void *)4, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Make screenshots?", 0, CMainUI::cbHowDoI, (void *)5, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Record Sounds?", 0, CMainUI::cbHowDoI, (void *)6, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Import word lists?", 0, CMainUI::cbHowDoI, (void *)7, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Export word lists?", 0, CMainUI::cbHowDoI, (void *)8, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Backup my library?", 0, CMainUI::cbHowDoI, (void *)9, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Rename a folder or database?", 0, CMainUI::cbHowDoI, (void *)10, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Move or copy items?", 0, CMainUI::cbHowDoI, (void *)11, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Rearrange databases?", 0, CMainUI::cbHowDoI, (void *)12, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Show tutorial...", 0, CMainUI::cbShowTutorial, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&About", 0, CMainUI::cbAbout, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
// These rows are separate from the main table's even where both name the same callback, so an icon
// or flag set on one copy does not reach the other. The two Save rows both call cbMSave, so one
// installed command serves both bars. A row with a null label closes the submenu opened last, and
// one met with no submenu open ends the table: a new submenu therefore needs its own closing row,
// and the last two rows must both stay.
Fl_Menu_Item CMainUI::menu_mbSession[] = {
    {"&File", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Save data base", FL_CTRL + 's', CMainUI::cbMSave, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Exit without saving", 0, CMainUI::cbQuitNoSave, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"E&xit", 0, CMainUI::cbQuit, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Session", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Stop", 0, CMainUI::cbMStop, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Pause ", 0, CMainUI::cbMPause, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&View", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"C&lassic", 0, CMainUI::cbMClassic, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Card", 0, CMainUI::cbMCard, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"&Help", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Settings", 0, CMainUI::cbMSettings, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&Help", FL_F + 1, CMainUI::cbMHelp, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"&About", 0, CMainUI::cbAbout, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
// The number is a row of the table, counting titles and closing rows too: File is row 0, so Save
// is row 1. Adding, removing or moving a row shifts the numbers behind it, and the compiler does
// not notice when a pointer then names the wrong entry. The tables are static arrays, so the
// pointers stay valid as long as the program runs.
Fl_Menu_Item *CMainUI::miSave = CMainUI::menu_mbMain + 1;
Fl_Menu_Item *CMainUI::miBackup = CMainUI::menu_mbMain + 2;
Fl_Menu_Item *CMainUI::miRestore = CMainUI::menu_mbMain + 3;
Fl_Menu_Item *CMainUI::miQuitNoSave = CMainUI::menu_mbMain + 4;
Fl_Menu_Item *CMainUI::miQuit = CMainUI::menu_mbMain + 5;
// Row 6 closes File, hence the step from 5 to 7. This pointer names a submenu title, not a
// command.
Fl_Menu_Item *CMainUI::miEdit = CMainUI::menu_mbMain + 7;
Fl_Menu_Item *CMainUI::miUndo = CMainUI::menu_mbMain + 8;
Fl_Menu_Item *CMainUI::miRedo = CMainUI::menu_mbMain + 9;
Fl_Menu_Item *CMainUI::miCopy = CMainUI::menu_mbMain + 10;
Fl_Menu_Item *CMainUI::miCut = CMainUI::menu_mbMain + 11;
Fl_Menu_Item *CMainUI::miPaste = CMainUI::menu_mbMain + 12;
Fl_Menu_Item *CMainUI::miDelete = CMainUI::menu_mbMain + 13;
Fl_Menu_Item *CMainUI::miInsertImage = CMainUI::menu_mbMain + 14;
Fl_Menu_Item *CMainUI::miInsertSound = CMainUI::menu_mbMain + 15;
// Rows 16 and 17 are the end of Edit and the title of Database. That title has no pointer, so the
// numbers go on at 18.
Fl_Menu_Item *CMainUI::miAddDb = CMainUI::menu_mbMain + 18;
Fl_Menu_Item *CMainUI::miRemoveDb = CMainUI::menu_mbMain + 19;
Fl_Menu_Item *CMainUI::miClearDb = CMainUI::menu_mbMain + 20;
Fl_Menu_Item *CMainUI::miImport = CMainUI::menu_mbMain + 21;
Fl_Menu_Item *CMainUI::miExport = CMainUI::menu_mbMain + 22;
Fl_Menu_Item *CMainUI::miExportStats = CMainUI::menu_mbMain + 23;
Fl_Menu_Item *CMainUI::miClearSearch = CMainUI::menu_mbMain + 24;
Fl_Menu_Item *CMainUI::miItems = CMainUI::menu_mbMain + 26;
Fl_Menu_Item *CMainUI::miAddItem = CMainUI::menu_mbMain + 27;
Fl_Menu_Item *CMainUI::miRemoveItem = CMainUI::menu_mbMain + 28;
Fl_Menu_Item *CMainUI::miUnlearn = CMainUI::menu_mbMain + 29;
Fl_Menu_Item *CMainUI::miPrioritize = CMainUI::menu_mbMain + 30;
Fl_Menu_Item *CMainUI::miStall = CMainUI::menu_mbMain + 31;
Fl_Menu_Item *CMainUI::miExcellence = CMainUI::menu_mbMain + 32;
Fl_Menu_Item *CMainUI::miDuplicateItems = CMainUI::menu_mbMain + 33;
Fl_Menu_Item *CMainUI::miDuplicateContent = CMainUI::menu_mbMain + 34;
Fl_Menu_Item *CMainUI::miMoveUp = CMainUI::menu_mbMain + 35;
Fl_Menu_Item *CMainUI::miMoveDown = CMainUI::menu_mbMain + 36;
Fl_Menu_Item *CMainUI::miSelectAll = CMainUI::menu_mbMain + 37;
Fl_Menu_Item *CMainUI::miUnselect = CMainUI::menu_mbMain + 38;
Fl_Menu_Item *CMainUI::miRefresh = CMainUI::menu_mbMain + 39;
Fl_Menu_Item *CMainUI::miSession = CMainUI::menu_mbMain + 41;
Fl_Menu_Item *CMainUI::miLearn = CMainUI::menu_mbMain + 42;
Fl_Menu_Item *CMainUI::miRepeat = CMainUI::menu_mbMain + 43;
Fl_Menu_Item *CMainUI::miRepeatAll = CMainUI::menu_mbMain + 44;
Fl_Menu_Item *CMainUI::miDrill = CMainUI::menu_mbMain + 45;
// Rows 46 and 47, the end of Session and the title of View, are passed over in the same way.
Fl_Menu_Item *CMainUI::miSwitchQA = CMainUI::menu_mbMain + 48;
Fl_Menu_Item *CMainUI::miStatistics = CMainUI::menu_mbMain + 49;
Fl_Menu_Item *CMainUI::miSummary = CMainUI::menu_mbMain + 50;
Fl_Menu_Item *CMainUI::miSchedule = CMainUI::menu_mbMain + 51;
Fl_Menu_Item *CMainUI::miSettings = CMainUI::menu_mbMain + 54;
Fl_Menu_Item *CMainUI::miVisitWebsite = CMainUI::menu_mbMain + 55;
Fl_Menu_Item *CMainUI::miSuggestions = CMainUI::menu_mbMain + 56;
Fl_Menu_Item *CMainUI::miBugReports = CMainUI::menu_mbMain + 57;
Fl_Menu_Item *CMainUI::miCheckUpdates = CMainUI::menu_mbMain + 58;
Fl_Menu_Item *CMainUI::miAutoCheck = CMainUI::menu_mbMain + 59;
Fl_Menu_Item *CMainUI::miHelp = CMainUI::menu_mbMain + 60;
Fl_Menu_Item *CMainUI::miHowDoI = CMainUI::menu_mbMain + 61;
// The nested submenu counts in full: its title is row 61, its 13 topics are rows 62 to 74 and its
// closing row is 75, so the tutorial is row 76. One more topic would move this entry and About by
// one.
Fl_Menu_Item *CMainUI::miTutorial = CMainUI::menu_mbMain + 76;
Fl_Menu_Item *CMainUI::miAbout = CMainUI::menu_mbMain + 77;
// From here the rows are counted from 0 again, in the session table. Its closing rows are 4, 8 and
// 12, so Stop is row 6, after the title in row 5.
Fl_Menu_Item *CMainUI::miSesSave = CMainUI::menu_mbSession + 1;
Fl_Menu_Item *CMainUI::miSesQuitNoSave = CMainUI::menu_mbSession + 2;
Fl_Menu_Item *CMainUI::miSesQuit = CMainUI::menu_mbSession + 3;
Fl_Menu_Item *CMainUI::miSesStop = CMainUI::menu_mbSession + 6;
Fl_Menu_Item *CMainUI::miSesPause = CMainUI::menu_mbSession + 7;
Fl_Menu_Item *CMainUI::miSesClassic = CMainUI::menu_mbSession + 10;
Fl_Menu_Item *CMainUI::miSesCard = CMainUI::menu_mbSession + 11;
Fl_Menu_Item *CMainUI::miSesSettings = CMainUI::menu_mbSession + 14;
Fl_Menu_Item *CMainUI::miSesHelp = CMainUI::menu_mbSession + 15;
Fl_Menu_Item *CMainUI::miSesAbout = CMainUI::menu_mbSession + 16;

// Each row holds the address of an entry pointer, not a table row number, so after a change to the
// menu tables only the pointers above need new numbers. An entry with an icon in both bars is
// listed once for each bar under the same id, as 1105 is for the two Save entries. The topics
// under "How do I ..." have to stay out of this list: their user data is the topic number, which
// an icon pair would replace.
const sMenuIcon menuicons[] = {
    {&CMainUI::miSave, 1105},
    {&CMainUI::miBackup, 1102},
    {&CMainUI::miRestore, 1104},
    {&CMainUI::miQuit, 1103},
    {&CMainUI::miUndo, 1101},
    {&CMainUI::miRedo, 1099},
    {&CMainUI::miCopy, 1094},
    {&CMainUI::miCut, 1095},
    {&CMainUI::miPaste, 1097},
    {&CMainUI::miDelete, 1096},
    {&CMainUI::miInsertImage, 1098},
    {&CMainUI::miInsertSound, 1100},
    {&CMainUI::miAddDb, 1087},
    {&CMainUI::miRemoveDb, 1093},
    {&CMainUI::miClearDb, 1088},
    {&CMainUI::miImport, 1092},
    {&CMainUI::miExport, 1090},
    {&CMainUI::miExportStats, 1091},
    {&CMainUI::miClearSearch, 1089},
    {&CMainUI::miAddItem, 1118},
    {&CMainUI::miRemoveItem, 1123},
    {&CMainUI::miUnlearn, 1119},
    {&CMainUI::miPrioritize, 1122},
    {&CMainUI::miStall, 1124},
    {&CMainUI::miExcellence, 1121},
    {&CMainUI::miMoveUp, 1125},
    {&CMainUI::miMoveDown, 1120},
    {&CMainUI::miLearn, 1127},
    {&CMainUI::miRepeat, 1129},
    {&CMainUI::miRepeatAll, 1128},
    {&CMainUI::miDrill, 1126},
    {&CMainUI::miSwitchQA, 1130},
    {&CMainUI::miStatistics, 1132},
    {&CMainUI::miSummary, 1133},
    {&CMainUI::miSchedule, 1131},
    {&CMainUI::miSettings, 1113},
    {&CMainUI::miVisitWebsite, 1117},
    {&CMainUI::miSuggestions, 1114},
    {&CMainUI::miBugReports, 1108},
    {&CMainUI::miCheckUpdates, 1116},
    {&CMainUI::miHelp, 1110},
    {&CMainUI::miHowDoI, 1111},
    {&CMainUI::miTutorial, 1115},
    {&CMainUI::miAbout, 1106},
    {&CMainUI::miSesSave, 1105},
    {&CMainUI::miSesQuit, 1103},
    {&CMainUI::miSesSettings, 1113},
    {&CMainUI::miSesHelp, 1110},
    {&CMainUI::miSesAbout, 1106},
};
// Taken from the array itself, so attachmenuicons() covers a row added above without a second
// edit.
const int menuiconcount = int(sizeof(menuicons) / sizeof(menuicons[0]));
// clang-format on

#define QZ_FORWARD_COMMAND(name)                                                                             \
    void CMainUI::name(Fl_Widget *w, void *data)                                                             \
    {                                                                                                        \
        if (mainui) mainui->name##_i(w, data);                                                               \
    }
// FLTK calls a plain function, so every command gets a static callback that passes the call to the
// UI object, or drops it while mainui is null. A click on "insert image ..." runs cbMInsertImg,
// then mainui->cbMInsertImg_i, then runmenucommand("cbMInsertImg"), which calls the function that
// setupmediadialogs() installed. A new command needs its name in QZ_MENU_COMMANDS and a body for
// its _i member, or the program does not link.
QZ_MENU_COMMANDS(QZ_FORWARD_COMMAND)
#undef QZ_FORWARD_COMMAND

// The commands that other modules fill in (setmenucommand); until then an entry does nothing.
namespace
{
std::map<std::string, Fl_Callback *> &menucommands()
{
    // Built at the first call, so a command can be installed even while static objects of other
    // files are still being initialised, in whatever order that happens. The keys are std::string,
    // so names match by their text and not by the address of a literal.
    static std::map<std::string, Fl_Callback *> commands;
    return commands;
}
} // namespace

// For an entry with an icon, data is its sImagePair, so the command behind it must not read data
// as a value of its own. A topic of "How do I ..." has no icon, and its command receives the topic
// number there.
void runmenucommand(const char *name, Fl_Widget *w, void *data)
{
    // find() leaves the map unchanged for an unknown name, where operator[] would add an empty
    // entry. The second test below is for a name that was installed with a null function.
    auto found = menucommands().find(name);
    if (found != menucommands().end() && found->second) found->second(w, data);
}

void setmenucommand(const char *name, Fl_Callback *command)
{
    // The last call for a name wins, and a null command switches the entry off again. The name
    // must be spelt as in QZ_MENU_COMMANDS to be reached from a menu: any other spelling is stored
    // without complaint, but no menu entry asks for it.
    menucommands()[name] = command;
}

// #name turns the macro's argument into the lookup key, so cbMHelp_i asks for "cbMHelp", without
// the suffix. Renaming a command here therefore also changes the string that its module has to
// pass to setmenucommand().
#define QZ_EMPTY_COMMAND(name)                                                                               \
    void CMainUI::name##_i(Fl_Widget *w, void *data)                                                         \
    {                                                                                                        \
        runmenucommand(#name, w, data);                                                                      \
    }
// The list holds every name of QZ_MENU_COMMANDS except cbQuit, whose member is written out below;
// naming it here as well would define that member twice.
QZ_EMPTY_COMMAND(cbMSave)
QZ_EMPTY_COMMAND(cbMBackup)
QZ_EMPTY_COMMAND(cbMRestore)
QZ_EMPTY_COMMAND(cbQuitNoSave)
QZ_EMPTY_COMMAND(cbMUndo)
QZ_EMPTY_COMMAND(cbMRedo)
QZ_EMPTY_COMMAND(cbMCopy)
QZ_EMPTY_COMMAND(cbMCut)
QZ_EMPTY_COMMAND(cbMPaste)
QZ_EMPTY_COMMAND(cbMDelete)
QZ_EMPTY_COMMAND(cbMInsertImg)
QZ_EMPTY_COMMAND(cbMInsertSound)
QZ_EMPTY_COMMAND(cbMAddFolder)
QZ_EMPTY_COMMAND(cbMRemoveFolder)
QZ_EMPTY_COMMAND(cbMClear)
QZ_EMPTY_COMMAND(showimport)
QZ_EMPTY_COMMAND(showexport)
QZ_EMPTY_COMMAND(exportStats)
QZ_EMPTY_COMMAND(cbClearSearch)
QZ_EMPTY_COMMAND(cbMAddItem)
QZ_EMPTY_COMMAND(cbMRemoveItem)
QZ_EMPTY_COMMAND(cbClearItems)
QZ_EMPTY_COMMAND(cbMPrioritize)
QZ_EMPTY_COMMAND(cbMStall)
QZ_EMPTY_COMMAND(cbMExcellence)
QZ_EMPTY_COMMAND(cbMDuplicateItem)
QZ_EMPTY_COMMAND(cbMDuplicateContent)
QZ_EMPTY_COMMAND(cb1Up)
QZ_EMPTY_COMMAND(cb1Down)
QZ_EMPTY_COMMAND(cbMSelectAll)
QZ_EMPTY_COMMAND(cbMUnselect)
QZ_EMPTY_COMMAND(cbMRefresh)
QZ_EMPTY_COMMAND(cbMLearn)
QZ_EMPTY_COMMAND(cbMRepeat)
QZ_EMPTY_COMMAND(cbRepAll)
QZ_EMPTY_COMMAND(cbMDrill)
QZ_EMPTY_COMMAND(cbMSwitchQA)
QZ_EMPTY_COMMAND(cbMStatistics)
QZ_EMPTY_COMMAND(cbSummary)
QZ_EMPTY_COMMAND(cbSchedule)
QZ_EMPTY_COMMAND(cbMSettings)
QZ_EMPTY_COMMAND(cbVisitWebsite)
QZ_EMPTY_COMMAND(cbMSuggestions)
QZ_EMPTY_COMMAND(cbBugReports)
QZ_EMPTY_COMMAND(cbMCheckUpdates)
QZ_EMPTY_COMMAND(cbMAutoCheck)
QZ_EMPTY_COMMAND(cbMHelp)
QZ_EMPTY_COMMAND(cbHowDoI)
QZ_EMPTY_COMMAND(cbShowTutorial)
QZ_EMPTY_COMMAND(cbAbout)
QZ_EMPTY_COMMAND(cbMStop)
QZ_EMPTY_COMMAND(cbMPause)
QZ_EMPTY_COMMAND(cbMClassic)
QZ_EMPTY_COMMAND(cbMCard)
#undef QZ_EMPTY_COMMAND

// Exit asks the quit hook that the shell installs.
void CMainUI::cbQuit_i(Fl_Widget *, void *)
{
    // This member does not look into the command map: a function installed as "cbQuit" would run
    // through runmenucommand(), but not from the Exit entries of the bars. Without a hook those
    // entries do nothing.
    if (onclose) onclose();
}

// Both bars must exist before this runs. They go on using the static tables, so icons reach the
// entries whether they are attached before or after this call.
void CMainUI::setupmenus()
{
    mbMain->menu(menu_mbMain);
    mbSession->menu(menu_mbSession);
}

// The pair takes the place of whatever user data the entry had, so an icon suits only entries
// whose command needs no user data.
void setmenuicon(Fl_Menu_Item *item, Fl_Image *picture)
{
    if (!item || !picture || picture->w() <= 0 || picture->h() <= 0) return;
    // Fl_Menu_::menu() keeps the table itself, so the entry changes in place for every bar.
    item->user_data(new sImagePair(picture));
    // Added with |= because the other flags must survive: "How do I ..." would lose FL_SUBMENU and
    // with it the nesting of its topics, and "Switch QA" would stop being a toggle.
    item->flags |= FL_MENU_ICON;
}

// Works through the pointers in menuicons, so it changes the static tables directly and needs
// neither bar. It can be run again, for instance to fill in pictures that were missing before.
int attachmenuicons()
{
    int attached = 0;
    for (int i = 0; i < menuiconcount; i++) {
        Fl_Menu_Item *item = *menuicons[i].item;
        // The flag marks an entry that already has its pair, so a repeated run tries only the
        // entries still without an icon and makes no second pair for the others.
        if (item->flags & FL_MENU_ICON) continue;
        Fl_PNG_Image *picture = loadpng(menuicons[i].id);
        // A picture without a size counts as missing. It is deleted here because no entry will
        // hold it, whereas a usable one goes into the entry's pair and must not be deleted in this
        // loop.
        if (picture->w() <= 0 || picture->h() <= 0) {
            delete picture;
            continue;
        }
        setmenuicon(item, picture);
        attached++;
    }
    // Counts this run only: when all listed entries have their icons already, the result is 0.
    return attached;
}

// Reads the flat table once and keeps the titles of the submenus around the current row as a stack
// in open. Each labelled row gives one path, submenu titles included, so "Help > How do I ..."
// stands in the result ahead of its topics. A null table gives an empty list.
std::vector<std::string> menupaths(const Fl_Menu_Item *table)
{
    std::vector<std::string> paths, open;
    auto shown = [](const char *label) {
        // Without the access-key marks ("&&" shows one '&') and the blanks at the ends.
        std::string text;
        for (const char *c = label; *c; ++c) {
            // Steps over the mark and keeps the character behind it: "E&xit" becomes "Exit", and
            // of "&&" the second '&' is kept. A lone '&' at the end of the label stops the loop
            // here, as the ++c of the loop would otherwise step past the terminating zero.
            if (*c == '&' && *++c == 0) break;
            text += *c;
        }
        // For "&Pause " the text is "Pause " with first 0 and last 4, so 5 characters remain. A
        // label of blanks only has no such positions and gives an empty string.
        size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last + 1 - first);
    };
    // The table's length is not known here. The loop ends at the closing row met with no submenu
    // open, so a table without that extra last row would be read past its end.
    for (const Fl_Menu_Item *m = table; m; ++m) {
        if (!m->label()) {
            // In the main table, row 75 takes "How do I ..." off the stack, so row 76 is again
            // listed directly under Help. Row 78 takes Help off, and row 79 finds the stack empty
            // and ends the walk.
            if (open.empty()) break;
            open.pop_back();
            continue;
        }
        std::string path;
        for (const std::string &o : open)
            path += o + " > ";
        path += shown(m->label());
        paths.push_back(path);
        // Pushed only after the row's own path is stored, or a title would appear in front of
        // itself. The title is cleaned first, so the prefixes carry no access-key marks either.
        if (m->flags & FL_SUBMENU) open.push_back(shown(m->label()));
    }
    return paths;
}
