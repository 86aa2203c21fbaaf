// Both menu bars: every entry with its label, shortcut, flags, command and icon, the icon flag, and
// which bar's shortcuts act in which layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "KeyTable.h"
#include "MainUI.h"

#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/VistaTheme.h"
#include "widgets/menu/MenuHooks.h"
#include "widgets/menu/MenuImagePair.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>

#include <string>
#include <vector>

#include "testsupport/SyntheticEvents.h"

namespace
{
// An object of its own, so the other tests of the program find theirs untouched; the commands
// reach it while it is the one UI object.
CMainUI *menuui()
{
    // Built on the first call and not deleted here, so the tests below share one object and
    // whatever one of them changes is still changed for the next. The menu tables and the mi
    // pointers are static members of CMainUI, so a change to an item reaches every other CMainUI
    // as well.
    static CMainUI *own = nullptr;
    if (!own) {
        setupvistatheme();
        own = new CMainUI;
    }
    return own;
}

// One expected menu entry. The rows are compared by position, so within a bar they must stand in
// the order of its menu table, with a submenu's title directly before its children.
struct sEntry {
    int bar; // 0 main, 1 session
    // The raw labels from the top title down, joined by '/', with access-key marks and end blanks
    // kept: the session bar's Pause is "&Session/&Pause " with its blank.
    const char *path;
    // Null where the row names no static pointer for the entry; the identity check is then skipped
    // and the rest of the row still counts.
    Fl_Menu_Item *pointer;
    int shortcut;
    // The flags without the check state, which the comparison masks out.
    int flags;
    Fl_Callback *callback;
    // The id the entry must have in menuicons, or 0 for an entry without an icon.
    int icon;
};

// clang-format off
const sEntry entries[] = {
    {0, "&File", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {0, "&File/&Save data base", CMainUI::miSave, FL_CTRL + 's', FL_MENU_DIVIDER, CMainUI::cbMSave, 1105},
    {0, "&File/&Backup", CMainUI::miBackup, 0, 0, CMainUI::cbMBackup, 1102},
    {0, "&File/&Restore", CMainUI::miRestore, 0, FL_MENU_DIVIDER, CMainUI::cbMRestore, 1104},
    {0, "&File/&Exit without saving", CMainUI::miQuitNoSave, 0, 0, CMainUI::cbQuitNoSave, 0},
    {0, "&File/E&xit", CMainUI::miQuit, 0, 0, CMainUI::cbQuit, 1103},
    {0, "&Edit", CMainUI::miEdit, 0, FL_SUBMENU, nullptr, 0},
    {0, "&Edit/&Undo", CMainUI::miUndo, FL_CTRL + 'z', 0, CMainUI::cbMUndo, 1101},
    {0, "&Edit/&Redo", CMainUI::miRedo, FL_SHIFT + FL_CTRL + 'z', FL_MENU_DIVIDER, CMainUI::cbMRedo, 1099},
    {0, "&Edit/&Copy", CMainUI::miCopy, FL_CTRL + 'c', 0, CMainUI::cbMCopy, 1094},
    {0, "&Edit/C&ut", CMainUI::miCut, FL_CTRL + 'x', 0, CMainUI::cbMCut, 1095},
    {0, "&Edit/&Paste", CMainUI::miPaste, FL_CTRL + 'v', 0, CMainUI::cbMPaste, 1097},
    {0, "&Edit/&Delete", CMainUI::miDelete, FL_Delete, FL_MENU_DIVIDER, CMainUI::cbMDelete, 1096},
    {0, "&Edit/insert image ...", CMainUI::miInsertImage, 0, 0, CMainUI::cbMInsertImg, 1098},
    {0, "&Edit/insert sound ...", CMainUI::miInsertSound, 0, 0, CMainUI::cbMInsertSound, 1100},
    {0, "&Database", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {0, "&Database/&Add", CMainUI::miAddDb, 0, 0, CMainUI::cbMAddFolder, 1087},
    {0, "&Database/&Remove", CMainUI::miRemoveDb, 0, 0, CMainUI::cbMRemoveFolder, 1093},
    {0, "&Database/&Clear", CMainUI::miClearDb, 0, 0, CMainUI::cbMClear, 1088},
    {0, "&Database/&Import", CMainUI::miImport, 0, 0, CMainUI::showimport, 1092},
    {0, "&Database/&Export", CMainUI::miExport, 0, 0, CMainUI::showexport, 1090},
    {0, "&Database/Export &statistics", CMainUI::miExportStats, 0, 0, CMainUI::exportStats, 1091},
    {0, "&Database/C&lear Search", CMainUI::miClearSearch, 0, 0, CMainUI::cbClearSearch, 1089},
    {0, "&Items", CMainUI::miItems, 0, FL_SUBMENU, nullptr, 0},
    {0, "&Items/&Add", CMainUI::miAddItem, FL_CTRL + 'a', 0, CMainUI::cbMAddItem, 1118},
    {0, "&Items/&Remove", CMainUI::miRemoveItem, 0, 0, CMainUI::cbMRemoveItem, 1123},
    {0, "&Items/Set to un&learned", CMainUI::miUnlearn, 0, 0, CMainUI::cbClearItems, 1119},
    {0, "&Items/&Prioritize", CMainUI::miPrioritize, 0, 0, CMainUI::cbMPrioritize, 1122},
    {0, "&Items/&Stall", CMainUI::miStall, 0, 0, CMainUI::cbMStall, 1124},
    {0, "&Items/&Excellence", CMainUI::miExcellence, 0, FL_MENU_DIVIDER, CMainUI::cbMExcellence, 1121},
    {0, "&Items/Duplicate Item(s)", CMainUI::miDuplicateItems, 0, 0, CMainUI::cbMDuplicateItem, 0},
    {0, "&Items/Duplicate content", CMainUI::miDuplicateContent, 0, FL_MENU_DIVIDER, CMainUI::cbMDuplicateContent, 0},
    {0, "&Items/Move 1 &up", CMainUI::miMoveUp, FL_CTRL + FL_Up, 0, CMainUI::cb1Up, 1125},
    {0, "&Items/Move 1 &down", CMainUI::miMoveDown, FL_CTRL + FL_Down, 0, CMainUI::cb1Down, 1120},
    {0, "&Items/&Select All", CMainUI::miSelectAll, 0, 0, CMainUI::cbMSelectAll, 0},
    {0, "&Items/U&nselect", CMainUI::miUnselect, 0, FL_MENU_DIVIDER, CMainUI::cbMUnselect, 0},
    {0, "&Items/Refresh", CMainUI::miRefresh, FL_F + 5, 0, CMainUI::cbMRefresh, 0},
    {0, "&Session", CMainUI::miSession, 0, FL_SUBMENU, nullptr, 0},
    {0, "&Session/&Learn", CMainUI::miLearn, 0, 0, CMainUI::cbMLearn, 1127},
    {0, "&Session/&Repeat", CMainUI::miRepeat, 0, 0, CMainUI::cbMRepeat, 1129},
    {0, "&Session/Repeat &all", CMainUI::miRepeatAll, 0, 0, CMainUI::cbRepAll, 1128},
    {0, "&Session/&Drill", CMainUI::miDrill, 0, 0, CMainUI::cbMDrill, 1126},
    {0, "&View", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {0, "&View/Switch &QA", CMainUI::miSwitchQA, 0, FL_MENU_TOGGLE, CMainUI::cbMSwitchQA, 1130},
    {0, "&View/&Statistics", CMainUI::miStatistics, 0, FL_MENU_TOGGLE, CMainUI::cbMStatistics, 1132},
    {0, "&View/Summary", CMainUI::miSummary, 0, 0, CMainUI::cbSummary, 1133},
    {0, "&View/Schedule", CMainUI::miSchedule, 0, 0, CMainUI::cbSchedule, 1131},
    {0, "&Help", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {0, "&Help/&Settings", CMainUI::miSettings, 0, FL_MENU_DIVIDER, CMainUI::cbMSettings, 1113},
    {0, "&Help/Visit website", CMainUI::miVisitWebsite, 0, 0, CMainUI::cbVisitWebsite, 1117},
    {0, "&Help/Su&ggestions ...", CMainUI::miSuggestions, 0, 0, CMainUI::cbMSuggestions, 1114},
    {0, "&Help/&Bug reports...", CMainUI::miBugReports, 0, FL_MENU_DIVIDER, CMainUI::cbBugReports, 1108},
    {0, "&Help/&Check for updates", CMainUI::miCheckUpdates, 0, 0, CMainUI::cbMCheckUpdates, 1116},
    {0, "&Help/A&uto-check", CMainUI::miAutoCheck, 0, FL_MENU_TOGGLE | FL_MENU_DIVIDER, CMainUI::cbMAutoCheck, 0},
    {0, "&Help/&Help", CMainUI::miHelp, FL_F + 1, 0, CMainUI::cbMHelp, 1110},
    {0, "&Help/How do I ...", CMainUI::miHowDoI, 0, FL_SUBMENU, nullptr, 1111},
    {0, "&Help/How do I .../Create a new database?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Create a new folder?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Add a new card?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Add an image?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Add a sound file?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Make screenshots?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Record Sounds?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Import word lists?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Export word lists?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Backup my library?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Rename a folder or database?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Move or copy items?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/How do I .../Rearrange databases?", nullptr, 0, 0, CMainUI::cbHowDoI, 0},
    {0, "&Help/Show tutorial...", CMainUI::miTutorial, 0, FL_MENU_DIVIDER, CMainUI::cbShowTutorial, 1115},
    {0, "&Help/&About", CMainUI::miAbout, 0, 0, CMainUI::cbAbout, 1106},
    {1, "&File", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {1, "&File/Save data base", CMainUI::miSesSave, FL_CTRL + 's', FL_MENU_DIVIDER, CMainUI::cbMSave, 1105},
    {1, "&File/&Exit without saving", CMainUI::miSesQuitNoSave, 0, 0, CMainUI::cbQuitNoSave, 0},
    {1, "&File/E&xit", CMainUI::miSesQuit, 0, 0, CMainUI::cbQuit, 1103},
    {1, "&Session", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {1, "&Session/&Stop", CMainUI::miSesStop, 0, 0, CMainUI::cbMStop, 0},
    {1, "&Session/&Pause ", CMainUI::miSesPause, 0, 0, CMainUI::cbMPause, 0},
    {1, "&View", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {1, "&View/C&lassic", CMainUI::miSesClassic, 0, 0, CMainUI::cbMClassic, 0},
    {1, "&View/&Card", CMainUI::miSesCard, 0, 0, CMainUI::cbMCard, 0},
    {1, "&Help", nullptr, 0, FL_SUBMENU, nullptr, 0},
    {1, "&Help/&Settings", CMainUI::miSesSettings, 0, FL_MENU_DIVIDER, CMainUI::cbMSettings, 1113},
    {1, "&Help/&Help", CMainUI::miSesHelp, FL_F + 1, FL_MENU_DIVIDER, CMainUI::cbMHelp, 1110},
    {1, "&Help/&About", CMainUI::miSesAbout, 0, 0, CMainUI::cbAbout, 1106},
};
// clang-format on

// The entries of a table in order, each with its submenu path.
std::vector<std::pair<std::string, const Fl_Menu_Item *>> walk(const Fl_Menu_Item *table)
{
    // The pairs point into the table itself and not at copies, so callers can compare them with
    // the mi pointers.
    std::vector<std::pair<std::string, const Fl_Menu_Item *>> out;
    std::vector<std::string> path;
    // The loop has no end test of its own. FLTK closes each submenu, and the table as a whole,
    // with an item whose label is null, so the depth of the path decides what such an item means.
    for (const Fl_Menu_Item *m = table;; m++) {
        if (!m->label()) {
            // With a submenu open the null label closes it and the walk goes on at the level
            // above; with none open it is the end of the table. Stopping at the first null label
            // would return the File menu alone.
            if (path.empty()) break;
            path.pop_back();
            continue;
        }
        std::string full;
        for (auto &p : path)
            full += p + "/";
        full += m->label();
        out.emplace_back(full, m);
        // Pushed only after the entry is stored, so a title is listed under its parent and not
        // under itself: "&Help/How do I ..." comes first, then "&Help/How do I .../Create a new
        // database?".
        if (m->flags & FL_SUBMENU) path.push_back(m->label());
    }
    return out;
}
} // namespace

TEST(MenuBars, EveryEntryOfBothBars)
{
    CMainUI *ui = menuui();
    // The bars must show the static tables themselves. If a bar held a copy, setting a shortcut or
    // check mark through an mi pointer would not change what the bar shows.
    EXPECT_EQ(ui->mbMain->menu(), CMainUI::menu_mbMain);
    EXPECT_EQ(ui->mbSession->menu(), CMainUI::menu_mbSession);
    std::vector<std::pair<std::string, const Fl_Menu_Item *>> bars[2] = {walk(CMainUI::menu_mbMain),
                                                                         walk(CMainUI::menu_mbSession)};
    // One read position per bar, so each bar is matched in its own order whatever row of the other
    // stands between.
    size_t at[2] = {0, 0};
    int icons = 0;
    for (const sEntry &e : entries) {
        auto &bar = bars[e.bar];
        // Fatal, because the next step indexes the bar: a row too many must end the test here
        // instead of reading past the vector.
        ASSERT_LT(at[e.bar], bar.size()) << e.path;
        const auto &got = bar[at[e.bar]++];
        EXPECT_EQ(got.first, e.path);
        const Fl_Menu_Item *m = got.second;
        if (e.pointer) EXPECT_EQ(e.pointer, m) << e.path;
        EXPECT_EQ(m->shortcut(), e.shortcut) << e.path;
        // Check marks are state that other tests change, so FL_MENU_VALUE is left out.
        // FL_MENU_ICON is not masked and no row names it, so the comparison holds only while no
        // picture is attached to the entries.
        EXPECT_EQ(m->flags & ~FL_MENU_VALUE, e.flags) << e.path;
        EXPECT_EQ(m->callback(), e.callback) << e.path;
        EXPECT_EQ(m->labelsize(), 14) << e.path;
        EXPECT_EQ(m->labelfont(), 0) << e.path;
        EXPECT_EQ(m->labeltype(), FL_NORMAL_LABEL) << e.path;
        if (e.icon) {
            icons++;
            bool listed = false;
            // menuicons holds the address of each mi pointer, hence the dereference before
            // comparing. An item that is not in the list leaves the flag false, as does one listed
            // with another id.
            for (int i = 0; i < menuiconcount; i++)
                if (*menuicons[i].item == m) listed = menuicons[i].id == e.icon;
            EXPECT_TRUE(listed) << e.path;
        }
    }
    // The loop proves that each row has its entry; these two sizes prove the reverse, that no bar
    // has entries left over without a row.
    EXPECT_EQ(at[0], bars[0].size());
    EXPECT_EQ(at[1], bars[1].size());
    // Rows with icon 0 are not looked up above. An icon listed for such an entry shows up here, as
    // menuiconcount would then be larger than the number of rows with an icon.
    EXPECT_EQ(icons, menuiconcount);
    // The help topics ride in the How-do-I entries' user data, 0 to 12 in order.
    const Fl_Menu_Item *topic = CMainUI::miHowDoI + 1;
    // The children of a submenu follow its title in the table, so stepping the pointer visits the
    // topics. After 13 steps it must stand on the null label that closes the submenu, which is
    // what the check after the loop asks.
    for (long i = 0; i < 13; i++, topic++)
        EXPECT_EQ((long)topic->user_data(), i);
    EXPECT_EQ(topic->label(), nullptr);
}

TEST(MenuBars, IconFlagAndPicturesThatAreMissing)
{
    menuui();
    // The 7 is a marker in the user data: a call that attaches no picture must leave it as it was.
    Fl_Menu_Item item = {"x", 0, nullptr, (void *)7, 0, 0, 0, 14, 0};
    setmenuicon(&item, nullptr);
    EXPECT_EQ(item.flags & FL_MENU_ICON, 0);
    EXPECT_EQ(item.user_data(), (void *)7);
    static unsigned char pixels[4 * 4 * 3] = {};
    // A picture without width and height counts as missing, just like a null pointer.
    Fl_RGB_Image empty(pixels, 0, 0, 3);
    setmenuicon(&item, &empty);
    EXPECT_EQ(item.flags & FL_MENU_ICON, 0);
    Fl_RGB_Image picture(pixels, 4, 4, 3);
    setmenuicon(&item, &picture);
    EXPECT_EQ(item.flags & FL_MENU_ICON, FL_MENU_ICON);
    // Once a picture is attached, the user data holds an sImagePair instead of the marker. The
    // pair refers to the caller's image rather than a copy, so the image has to outlive it.
    auto *pair = static_cast<sImagePair *>(item.user_data());
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->image, &picture);
    // Nothing else in the test frees the pair. The item still points at it afterwards and is not
    // used again.
    delete pair;
    // With no resource pack open no picture loads: every entry stays without its icon.
    EXPECT_EQ(attachmenuicons(), 0);
    for (int i = 0; i < menuiconcount; i++)
        EXPECT_EQ((*menuicons[i].item)->flags & FL_MENU_ICON, 0);
}

TEST(MenuBars, OnlyTheVisibleBarTakesShortcuts)
{
    CMainUI *ui = menuui();
    // Saved so that the last line can put it back; without that, later tests would work on this
    // object instead of the shared one.
    CMainUI *saved = mainui;
    mainui = ui;
    int quits = 0;
    // The lambda captures nothing, so it reaches the count through a static pointer. That pointer
    // leads to a local variable, which is why onclose is cleared before the test returns.
    static int *counter = nullptr;
    counter = &quits;
    ui->onclose = [] { (*counter)++; };
    // Exit has no shortcut in the rows above; it gets Alt+F4 here so that the last case has an
    // entry to reach.
    CMainUI::miQuit->shortcut(FL_ALT + FL_F + 4);
    synth::show(ui->winMain);
    // Each case gives the layout (1 for the session), the key with its modifiers, whether the
    // shortcut must be used, and the bar and entry that must have taken it. Ctrl+S and F1 exist in
    // both bars, so for them the picked entry tells which bar acted. Ctrl+A and F5 belong to the
    // main bar alone and must do nothing in the session layout.
    struct {
        int session, keys, want;
        Fl_Menu_Bar_Theme *bar;
        Fl_Menu_Item *picked;
    } cases[] = {
        {0, FL_CTRL + 'a', 1, ui->mbMain, CMainUI::miAddItem},
        {0, FL_F + 5, 1, ui->mbMain, CMainUI::miRefresh},
        {0, FL_F + 1, 1, ui->mbMain, CMainUI::miHelp},
        {1, FL_F + 1, 1, ui->mbSession, CMainUI::miSesHelp},
        {1, FL_CTRL + 's', 1, ui->mbSession, CMainUI::miSesSave},
        {1, FL_CTRL + 'a', 0, ui->mbMain, nullptr},
        {1, FL_F + 5, 0, ui->mbMain, nullptr},
        {0, FL_ALT + FL_F + 4, 1, ui->mbMain, CMainUI::miQuit},
    };
    for (auto &c : cases) {
        ui->layout(c.session);
        synth::settle();
        // FLTK keeps key and modifiers apart in an event, so the sum is split again: FL_CTRL + 'a'
        // becomes the key 'a' with the state FL_CTRL.
        int keysym = c.keys & FL_KEY_MASK;
        Fl::e_keysym = keysym;
        Fl::e_state = c.keys & (FL_CTRL | FL_ALT | FL_SHIFT);
        // Only keys below 128 carry text: 'a' gives "a" with length 1, while F5 gives an empty
        // text with length 0.
        char text[2] = {char(keysym < 128 ? keysym : 0), 0};
        Fl::e_text = text;
        Fl::e_length = keysym < 128 ? 1 : 0;
        // Sent as a shortcut and not as a key press, which FLTK would offer to the focused widget
        // first.
        int used = Fl::handle(FL_SHORTCUT, ui->winMain);
        // Cleared at once, so that no modifier seems held down in the next case or a later test.
        Fl::e_state = 0;
        EXPECT_EQ(used ? 1 : 0, c.want) << c.keys << " layout " << c.session;
        if (c.picked) EXPECT_EQ(c.bar->mvalue(), c.picked) << c.keys;
    }
    // The Exit case alone may reach onclose; a higher count would mean that another key had picked
    // a quit command too.
    EXPECT_EQ(quits, 1);
    // A check entry flips when picked.
    ui->layout(0);
    int before = CMainUI::miStatistics->value();
    // Picked twice, so the shared entry ends with the check state it had before.
    ui->mbMain->picked(CMainUI::miStatistics);
    EXPECT_NE(CMainUI::miStatistics->value(), before);
    ui->mbMain->picked(CMainUI::miStatistics);
    EXPECT_EQ(CMainUI::miStatistics->value(), before);
    ui->onclose = nullptr;
    ui->winMain->hide();
    mainui = saved;
}

// The paths the help pages name entries by: submenu titles first, access-key marks and end blanks
// gone, "&&" a single '&'.
TEST(MenuBars, PathsAsTheHelpPagesNameThem)
{
    std::vector<std::string> paths = menupaths(CMainUI::menu_mbMain);
    for (const char *p :
         {"File > Backup", "Edit > insert image ...", "Items > Add", "Database > Import",
          "Help > How do I ... > Add a new card?", "Help > Show tutorial...", "View > Statistics"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), p), paths.end()) << p;
    // Not valid as paths: one keeps the access-key marks, one leaves out the "How do I ..." level,
    // and one lacks its menu title.
    for (const char *p : {"&File > &Backup", "Help > Add a new card?", "Show tutorial..."})
        EXPECT_EQ(std::find(paths.begin(), paths.end(), p), paths.end()) << p;
    std::vector<std::string> session = menupaths(CMainUI::menu_mbSession);
    // Pause has a blank at its end in the table, and Classic has its mark inside the word; neither
    // may show in the path.
    EXPECT_NE(std::find(session.begin(), session.end(), "Session > Pause"), session.end());
    EXPECT_NE(std::find(session.begin(), session.end(), "View > Classic"), session.end());
    // A small table for the corner cases: a doubled mark, blanks at both ends with a mark in the
    // middle, a closed submenu followed by a top-level entry, and a mark with nothing after it.
    const Fl_Menu_Item table[] = {{"A&&B", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
                                  {" x&y ", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
                                  {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
                                  {"&Last&", 0, nullptr, nullptr, 0, 0, 0, 0, 0},
                                  {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
    // The title is a path of its own before its child. "A&&B" keeps one '&', " x&y " becomes "xy",
    // and "&Last&" loses both marks and, standing after the submenu's end, has no prefix.
    EXPECT_EQ(menupaths(table), (std::vector<std::string>{"A&B", "A&B > xy", "Last"}));
}

// Keys as the help pages name them: the menus' shortcuts and the key table's rows in the one form
// the help check compares, each read back by the check as itself.
TEST(MenuBars, KeysAsTheHelpPagesNameThem)
{
    const struct {
        // An FLTK key with its modifiers added, or the modifiers alone when a mouse action
        // follows.
        int key;
        // The mouse action to add after the modifiers, or null for keys alone. In the name Ctrl
        // comes before Shift and letters are capitals, so FL_SHIFT + FL_CTRL + 'z' reads
        // "Ctrl+Shift+Z".
        const char *mouse, *name;
    } rows[] = {
        {FL_CTRL + 's', nullptr, "Ctrl+S"},
        {FL_SHIFT + FL_CTRL + 'z', nullptr, "Ctrl+Shift+Z"},
        {FL_F + 5, nullptr, "F5"},
        {FL_Delete, nullptr, "Delete"},
        {FL_ALT + FL_F + 4, nullptr, "Alt+F4"},
        {FL_CTRL + FL_Up, nullptr, "Ctrl+Up"},
        {FL_Enter, nullptr, "Enter"},
        {FL_SHIFT + FL_Tab, nullptr, "Shift+Tab"},
        {FL_SHIFT, "click", "Shift+click"},
        {FL_CTRL, nullptr, "Ctrl"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(keyname(r.key, r.mouse), r.name);
    std::vector<std::string> main = menushortcuts(CMainUI::menu_mbMain);
    for (const char *k : {"Ctrl+S", "Ctrl+Z", "Ctrl+Shift+Z", "Delete", "Ctrl+A", "F5", "F1"})
        EXPECT_NE(std::find(main.begin(), main.end(), k), main.end()) << k;
    const sHelpNames names = helpnames();
    // Each offered name must already be in canonical form. One that canonicalkey changed could not
    // be matched by a key that had been put into that form.
    for (const std::string &k : names.keys)
        EXPECT_EQ(canonicalkey(k), k);
    // Ctrl+B, Escape and Ctrl+click are in no menu row above, so finding them shows that the list
    // holds more than the menus' shortcuts.
    for (const char *k : {"Ctrl+B", "Alt+F4", "Escape", "Ctrl+click", "F1"})
        EXPECT_NE(std::find(names.keys.begin(), names.keys.end(), k), names.keys.end()) << k;
    // Only the session bar has a Pause entry, so this path proves that the names cover both bars.
    EXPECT_NE(std::find(names.menupaths.begin(), names.menupaths.end(), "Session > Pause"),
              names.menupaths.end());
}
