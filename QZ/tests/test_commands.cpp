// The library commands through the real menu callbacks and buttons: cards added, removed,
// duplicated, stepped through, prioritised, stalled and marked; the editors' cut, copy, paste,
// undo and redo reaching the card; databases and folders added and removed with their questions;
// the search field; switching question and answer; clearing a database.
#include <gtest/gtest.h>

#include "qzcommands.h"
#include "qzedit.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "library/Commands.h"
#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "ui/MainUI.h"
#include "ui/Qz_Search.h"
#include "update/AutoUpdate.h"
#include "widgets/Fl_Img_Button.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/MessageBox.h"
#include "widgets/VistaTheme.h"
#include "widgets/menu/MenuPulldown.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>

#include "testsupport/SyntheticEvents.h"

#include "library/tests/plaincards.h"

#include <string>
#include <vector>

namespace
{
using namespace synth;

// Goes through db->items in stored order, so the result does not depend on how the list is sorted
// on screen. A failed comparison then prints readable questions instead of card pointers.
std::vector<std::string> questions(CDbTree *db)
{
    std::vector<std::string> out;
    for (sItem *c : db->items)
        out.push_back(sItem::plaintext(c->question(), 1));
    return out;
}

// The answers the removal and clear questions get, and the texts they were asked.
std::vector<std::string> asked;
// What recordanswer() returns: 1 agrees to the removal or the clearing, 0 declines. SetUp() puts
// it back to 1, so a test that wants a refusal sets it afterwards.
int answer = 1;
// Replaces both askdelete and askclear during the tests, so no box opens and waits for a user. The
// texts collect in the order asked, and an empty list shows that no question came up.
int recordanswer(const char *text)
{
    asked.push_back(text);
    return answer;
}

// One main window serves the whole suite, while the library behind it is rebuilt for each test.
// State kept by widgets, such as the dialog's last name, therefore passes from one test to the
// next unless SetUp() or the test resets it.
class LibraryCommands : public ::testing::Test
{
  public:
    static void SetUpTestSuite()
    {
        // Remembered so that TearDownTestSuite() can give later suites the window pointer they had
        // before.
        saved = mainui;
        setupvistatheme();
        registersettings(1280, 1024);
        mainui = own = new CMainUI;
        own->layout(0);
        ASSERT_EQ(setupedit(), 1);
        ASSERT_EQ(createrebarbands(), 1);
        setupbrowser();
        setupcommands();
        // Both pointers have to be saved here, before the first SetUp() overwrites them with
        // recordanswer. They are put back at the end, and one test calls realdelete directly to
        // reach the real box.
        realdelete = askdelete;
        realclear = askclear;
        show(own->winMain);
    }
    static void TearDownTestSuite()
    {
        own->winMain->hide();
        mainui = saved;
        // The program's own questions again for the suites that follow in this process.
        askdelete = realdelete;
        askclear = realclear;
    }

    // Besides the framework, the table tests call this at the start of each case, so it must work
    // on a library that is already filled. It replaces the nodes and cards and resets the
    // settings, the answer and the recorded questions; a case's own values must be set after it.
    void SetUp() override
    {
        mainui = own;
        // Setting a button's value in FLTK does not run its callback, so the callback is called by
        // hand. This takes back a switch left on by an earlier test before new cards are made.
        tbSwitchQA->value(0);
        cbswitchqa(tbSwitchQA, nullptr);
        thelibrary().clear();
        Fl_Tree_Item *root = thelibrary().root();
        // The last argument is 1 for a folder and 0 for a database. Folder comes first under the
        // root and holds Other, so in tree order Other's card stands before those of Full; the
        // expected search hits rely on this.
        folder = addnode(thelibrary(), root, "Folder", 1);
        full = addnode(thelibrary(), root, "Full", 0);
        empty = addnode(thelibrary(), root, "Empty", 0);
        other = addnode(thelibrary(), folder, "Other", 0);
        fulldb = db(full), otherdb = db(other);
        // Each answer is the question with an "a" in front: card 1 asks "q1" and answers "aq1". A
        // search for "aq1" can therefore match through the answer alone. Three cards contain "abc"
        // in all, two here and one in Other.
        for (const char *q : {"q0 abc", "q1", "q2 abc", "q3", "q4"})
            plaincard(fulldb, q, std::string("a") + q);
        plaincard(otherdb, "abc other", "x");
        // By default a removal of several cards asks and a removal of one card does not.
        putsetint(SET_ASKBEFDEL, 1);
        putsetint(SET_ASKBEFDEL1, 0);
        asked.clear();
        answer = 1;
        askdelete = recordanswer;
        askclear = recordanswer;
    }

    // The cast is unchecked, so pass a database node or the search node, whose data is read as a
    // CDbTree too, and not a folder.
    static CDbTree *db(Fl_Tree_Item *n) { return static_cast<CDbTree *>(n->data()); }
    static Fl_List_Single *list() { return cardlistwidget(); }
    // Selecting in the tree is followed by updatetree(1), called directly, so that the card list
    // and the buttons match the node before a command runs.
    static void select(Fl_Tree_Item *node)
    {
        mainui->treeLib->tree.selectitem(node, 1);
        updatetree(1);
    }
    // Drops the old selection first, so the given rows are the whole selection the next command
    // works on.
    static void selectrows(std::initializer_list<int> rows)
    {
        list()->deselectall();
        for (int r : rows)
            list()->selectrow(r);
    }
    static Fl_Widget *w() { return mainui->winMain; }

    static CMainUI *own, *saved;
    static int (*realdelete)(const char *);
    static int (*realclear)(const char *);
    // Assigned anew by each SetUp(). A copy taken before that call points into the old library and
    // must not be used after it.
    Fl_Tree_Item *folder, *full, *empty, *other;
    CDbTree *fulldb, *otherdb;
};
CMainUI *LibraryCommands::own = nullptr;
CMainUI *LibraryCommands::saved = nullptr;
int (*LibraryCommands::realdelete)(const char *) = nullptr;
int (*LibraryCommands::realclear)(const char *) = nullptr;

// An added card must be selected with the question editor focused, so that the user can type at
// once. The removals then check three things together: which question was asked, which cards
// remain and which row is selected next.
TEST_F(LibraryCommands, AddAndRemoveCards)
{
    select(empty);
    CMainUI::cbMAddItem(w(), nullptr);
    ASSERT_EQ(db(empty)->count(), 1);
    EXPECT_EQ(list()->rows(), 1);
    EXPECT_EQ(list()->selectedrow(), 0);
    EXPECT_TRUE(mainui->btnRemoveItem->active());
    EXPECT_TRUE(mainui->btnPrio->active());
    EXPECT_EQ(Fl::focus(), rtquestion);

    // Removing: the question per count and setting; only "Delete" removes.
    select(full);
    // many and one are the values for SET_ASKBEFDEL and SET_ASKBEFDEL1, and reply is the answer
    // given. A negative selected means that the selection is not checked.
    struct Case {
        std::vector<int> rows;
        int many, one, reply;
        std::vector<std::string> asked, left;
        int selected;
    };
    // The first case removes its card although reply is 0, because a single card follows
    // SET_ASKBEFDEL1 and nothing is asked. Selection moves to the row that took the first removed
    // one's place: without row 1, row 1 is now "q2 abc". When rows 3 and 4 go, three cards remain
    // and the selection falls back to row 2, the last.
    const Case cases[] = {
        {{1}, 1, 0, 0, {}, {"q0 abc", "q2 abc", "q3", "q4"}, 1},
        {{0, 2, 3},
         1,
         0,
         0,
         {"You are about to delete 3 cards.\nAre you sure you want to delete them?"},
         {"q0 abc", "q1", "q2 abc", "q3", "q4"},
         -2},
        {{0, 2, 3},
         1,
         0,
         1,
         {"You are about to delete 3 cards.\nAre you sure you want to delete them?"},
         {"q1", "q4"},
         0},
        {{1},
         1,
         1,
         1,
         {"You are about to delete 1 card.\nAre you sure you want to delete it?"},
         {"q0 abc", "q2 abc", "q3", "q4"},
         1},
        {{3, 4}, 0, 0, 1, {}, {"q0 abc", "q1", "q2 abc"}, 2},
    };
    for (const Case &k : cases) {
        // The case before may have removed cards, and the expected lists assume all five. The
        // settings and the reply follow because this call resets them.
        SetUp();
        select(full);
        putsetint(SET_ASKBEFDEL, k.many);
        putsetint(SET_ASKBEFDEL1, k.one);
        answer = k.reply;
        list()->deselectall();
        for (int r : k.rows)
            list()->selectrow(r);
        CMainUI::cbMRemoveItem(w(), nullptr);
        EXPECT_EQ(asked, k.asked);
        EXPECT_EQ(questions(fulldb), k.left);
        // The list on screen has to shrink with the database; a leftover row would stand for a
        // card that is gone.
        EXPECT_EQ(list()->rows(), fulldb->count());
        if (k.selected >= 0) EXPECT_EQ(list()->selectedrow(), k.selected);
    }
}

// An Items menu entry is dimmed with the button whose command it runs: in the search results there
// is nothing to add or remove, and the menu does not offer it either.
TEST_F(LibraryCommands, ItemsMenuEntriesAreDimmedWithTheirButtons)
{
    // FLTK compares the path with the labels as written, so the ampersands of the shortcuts belong
    // in it.
    auto entry = [](const char *path) { return mainui->mbMain->find_item(path); };
    const struct {
        Fl_Widget *button;
        const char *path;
    } pairs[] = {{mainui->btnAddItem, "&Items/&Add"},
                 {mainui->btnRemoveItem, "&Items/&Remove"},
                 {mainui->btnPrio, "&Items/&Prioritize"}};
    // A failed ASSERT inside the lambda returns from the lambda alone, and the test goes on with
    // its next step. The text in where tells which stage a failure belongs to.
    auto same = [&](const char *where) {
        for (const auto &p : pairs) {
            ASSERT_NE(entry(p.path), nullptr) << p.path;
            EXPECT_EQ(entry(p.path)->active() != 0, p.button->active() != 0) << where << " " << p.path;
        }
    };
    select(full);
    // same() checks that menu and button agree, which would also hold if both were wrongly dimmed.
    // The direct checks on Remove pin down the actual state.
    EXPECT_TRUE(entry("&Items/&Remove")->active());
    same("database");
    // A search typed into its field and started with Enter, as the user does.
    Fl_Input *in = searchfield->input();
    synth::click(mainui->winMain, in->x() + 5, in->y() + in->h() / 2);
    ASSERT_EQ(Fl::focus(), in);
    for (const char *c : {"a", "b", "c"})
        synth::key(mainui->winMain, c[0], 0, c);
    synth::key(mainui->winMain, FL_Enter);
    ASSERT_TRUE(issearchnode(mainui->treeLib->tree.current()));
    EXPECT_FALSE(entry("&Items/&Remove")->active());
    same("search results");
    select(empty);
    same("empty database");
    Fl_Widget *add = mainui->btnAddItem;
    // Clicks the middle of the real button, so the change from an empty database to one with a
    // card runs through the button's own callback.
    synth::click(mainui->winMain, add->x() + add->w() / 2, add->y() + add->h() / 2);
    ASSERT_EQ(db(empty)->count(), 1) << "the add button added no card";
    EXPECT_TRUE(entry("&Items/&Remove")->active());
    same("after adding a card");
}

// A search is no work of the user's: typed into its field and started with Enter in a library
// without a search node (which it makes), again with one, and emptied, it leaves the work count
// and the record of work that the autosave and an end's crash save weigh as they were.
TEST_F(LibraryCommands, ASearchIsNoWork)
{
    select(full);
    // The first search must be the one that creates the node, so the test makes sure that none
    // exists yet.
    ASSERT_EQ(thelibrary().searchnode(), nullptr);
    // Both values are taken after the database is selected, so the comparisons cover nothing but
    // the searches.
    const uint64_t work = thelibrary().workcount();
    const std::string record = thelibrary().workstamp();
    Fl_Input *in = searchfield->input();
    for (const char *text : {"abc", "q1", ""}) {
        SCOPED_TRACE(text);
        synth::click(mainui->winMain, in->x() + 5, in->y() + in->h() / 2);
        ASSERT_EQ(Fl::focus(), in);
        // Ctrl+A and BackSpace remove the previous text; otherwise "q1" would be typed onto "abc".
        // For the last, empty text this is the whole edit, and Enter then searches for nothing.
        synth::key(mainui->winMain, 'a', FL_CTRL, "\001");
        synth::key(mainui->winMain, FL_BackSpace);
        for (const char *c = text; *c; c++) {
            const char typed[2] = {*c, 0};
            synth::key(mainui->winMain, *c, 0, typed);
        }
        synth::key(mainui->winMain, FL_Enter);
        ASSERT_NE(thelibrary().searchnode(), nullptr);
        // The second letter tells the texts apart: "abc" finds 3 cards, "q1" finds 1 and the empty
        // text 0. The test of *text comes first, so text[1] is not read for the empty string.
        EXPECT_EQ(thelibrary().getsearch()->count(), *text ? (text[1] == 'b' ? 3 : 1) : 0);
        EXPECT_EQ(thelibrary().workcount(), work) << "the search was counted as the user's work";
        EXPECT_EQ(thelibrary().workstamp(), record);
    }
}

TEST_F(LibraryCommands, ClosingOrEscapingTheDeleteQuestionKeepsTheCards)
{
    // The program's own question box, closed by the window manager or answered with Escape.
    const Fl_Timeout_Handler ways[] = {
        [](void *) { Fl::handle(FL_CLOSE, msgformparts().form); },
        [](void *) {
            // Fl::e_text is a plain char pointer, so it gets a writable buffer, static so that it
            // outlives this function.
            static char none[] = "";
            Fl::e_keysym = FL_Escape;
            Fl::e_state = 0;
            Fl::e_text = none;
            Fl::e_length = 0;
            Fl::handle(FL_KEYDOWN, msgformparts().form);
            Fl::handle(FL_KEYUP, msgformparts().form);
        },
    };
    for (Fl_Timeout_Handler way : ways) {
        // The timeout has to be set before the question opens, because realdelete() does not
        // return until the box is answered. It fires in the box's own event loop; without it the
        // test would wait forever. The result 0 is the same as a refusal.
        Fl::add_timeout(0.3, way);
        EXPECT_EQ(realdelete("You are about to delete 3 cards."), 0);
    }
}

TEST_F(LibraryCommands, PriorityStallExcellenceAndUnlearned)
{
    select(full);
    fulldb->item(2)->currecord().ND = today() + 3;
    selectrows({1, 2});
    CMainUI::cbMPrioritize(w(), nullptr);
    EXPECT_EQ(fulldb->item(1)->currecord().pr, 1);
    EXPECT_EQ(fulldb->item(2)->currecord().pr, 0); // scheduled: skipped
    EXPECT_STREQ(list()->cell(0, 1)->text(), "@t@b!");
    // Stall works as a toggle and, unlike Prioritize, also takes the scheduled card: act goes to 0
    // for both cards, and a second call sets it back to 1.
    CMainUI::cbMStall(w(), nullptr);
    EXPECT_EQ(fulldb->item(1)->currecord().act, 0);
    EXPECT_EQ(fulldb->item(2)->currecord().act, 0);
    CMainUI::cbMStall(w(), nullptr);
    EXPECT_EQ(fulldb->item(1)->currecord().act, 1);
    selectrows({3});
    CMainUI::cbMExcellence(w(), nullptr);
    EXPECT_EQ(fulldb->item(3)->currecord().ND, today() + 180);
    // The command may touch the card's current record alone; its record 1 has to stay as it was.
    EXPECT_EQ(fulldb->item(3)->record(1).ND, 0);
    EXPECT_EQ(list()->selectedrow(), 3);
    selectrows({3});
    CMainUI::cbClearItems(w(), nullptr);
    EXPECT_EQ(fulldb->item(3)->currecord().ND, 0);
    // On a folder the Items entries change nothing.
    select(folder);
    CMainUI::cbMAddItem(w(), nullptr);
    EXPECT_EQ(fulldb->count(), 5);
}

TEST_F(LibraryCommands, DuplicateAndMoveOneRow)
{
    select(full);
    fulldb->item(1)->currecord().ND = today() + 9;
    list()->sortcolumn(2);
    list()->sortdir(2, 2); // q4 .. q0 shown
    selectrows({1, 3});
    // The copies go to the end in row order, so q1 becomes card 5 and q3 card 6. The sort is
    // dropped, and the last copy is selected with its question ready for typing.
    CMainUI::cbMDuplicateItem(w(), nullptr);
    ASSERT_EQ(fulldb->count(), 7);
    EXPECT_EQ(questions(fulldb)[5], "q1");
    EXPECT_EQ(questions(fulldb)[6], "q3");
    // The copy must be a card of its own; the same pointer stored twice would make an edit to one
    // change the other.
    EXPECT_NE(fulldb->item(5), fulldb->item(1));
    EXPECT_EQ(fulldb->item(5)->currecord().ND, today() + 9); // learning data kept
    EXPECT_EQ(list()->column(2)->sortstate(), 0);
    EXPECT_EQ(list()->selectedrow(), 6);
    EXPECT_EQ(Fl::focus(), rtquestion);
    selectrows({0});
    CMainUI::cbMDuplicateContent(w(), nullptr);
    EXPECT_EQ(fulldb->count(), 8);

    // In the search results a copy would belong to no database and go with the next search: both
    // commands leave every database and the results as they were.
    searchfield->input()->value("abc");
    searchfield->input()->do_callback();
    ASSERT_TRUE(issearchnode(mainui->treeLib->tree.current()));
    // Read from the results instead of written as 3, since copies made earlier in this test can
    // match as well.
    const int hits = thelibrary().getsearch()->count();
    ASSERT_GT(hits, 0);
    selectrows({0});
    CMainUI::cbMDuplicateItem(w(), nullptr);
    CMainUI::cbMDuplicateContent(w(), nullptr);
    EXPECT_EQ(thelibrary().getsearch()->count(), hits);
    EXPECT_EQ(list()->rows(), hits);
    EXPECT_EQ(fulldb->count(), 8);
    EXPECT_EQ(otherdb->count(), 1);

    // Move 1 up/down step through the rows as shown.
    select(full);
    // The sort has to be set again because duplicating cleared it.
    list()->sortcolumn(2);
    list()->sortdir(2, 2);
    // rowat() turns a position on screen into a row number, which is what selectedrow() returns.
    // With the list sorted, the two differ, so the expected values are looked up instead of
    // written as 0 and 1.
    const int shown0 = list()->rowat(0), shown1 = list()->rowat(1),
              last = list()->rowat(list()->displayrows() - 1);
    list()->deselectall();
    CMainUI::cb1Down(w(), nullptr); // nothing selected: the first shown row
    EXPECT_EQ(list()->selectedrow(), shown0);
    CMainUI::cb1Down(w(), nullptr);
    EXPECT_EQ(list()->selectedrow(), shown1);
    CMainUI::cb1Up(w(), nullptr);
    CMainUI::cb1Up(w(), nullptr); // at the top: stays
    EXPECT_EQ(list()->selectedrow(), shown0);
    // The lower end mirrors the upper one: a step down from the last shown row keeps the selection
    // there.
    list()->gotorow(last);
    CMainUI::cb1Down(w(), nullptr);
    EXPECT_EQ(list()->selectedrow(), last);
}

TEST_F(LibraryCommands, EditorCommandsReachTheCard)
{
    select(full);
    selectrows({4});
    // The editor has to hold card 4 before it gets the focus and the keys, so the list update
    // comes between selecting the row and focusing the editor.
    updatelist();
    rtquestion->take_focus();
    // Shift+End selects the question's text from the caret at its start.
    Fl::e_keysym = FL_End;
    // The event fields are filled by hand because handle() reads the key and the Shift state from
    // them. The state is cleared afterwards so that the commands below do not run with Shift held.
    Fl::e_state = FL_SHIFT;
    Fl::e_text = const_cast<char *>("");
    Fl::e_length = 0;
    rtquestion->handle(FL_KEYBOARD);
    Fl::e_state = 0;
    CMainUI::cbMCopy(w(), nullptr);
    // Cut needs the selection to survive the copy. The question then goes from "q4" to empty, back
    // to "q4" by undo, to empty by redo and to "q4" once more by paste.
    CMainUI::cbMCut(w(), nullptr);
    EXPECT_EQ(sItem::plaintext(fulldb->item(4)->question(), 1), "");
    CMainUI::cbMUndo(w(), nullptr);
    EXPECT_EQ(sItem::plaintext(fulldb->item(4)->question(), 1), "q4");
    CMainUI::cbMRedo(w(), nullptr);
    EXPECT_EQ(sItem::plaintext(fulldb->item(4)->question(), 1), "");
    CMainUI::cbMPaste(w(), nullptr);
    // FLTK may deliver pasted text as a later event, so pending events are handled before the card
    // is read.
    settle();
    EXPECT_EQ(sItem::plaintext(fulldb->item(4)->question(), 1), "q4");
}

TEST_F(LibraryCommands, AddDatabasesAndFolders)
{
    CMainUI::cbClearSearch(w(), nullptr); // a search node stands last
    Fl_Tree_Item *root = thelibrary().root();
    struct Case {
        // A pointer to a fixture member, read through this->* when the case runs.
        Fl_Tree_Item *LibraryCommands::*parent; // null: the root
        const char *name;
        // The value for the dialog's choice: 0 makes a database, 1 a folder.
        int kind;
        bool added;
    };
    // The name "Search" is refused for both kinds, but "search" is accepted, so the comparison
    // respects case.
    const Case cases[] = {
        {nullptr, "Verbs", 0, true},
        {nullptr, "Search", 0, false},
        {nullptr, "Search", 1, false},
        {nullptr, "search", 1, true},
        {&LibraryCommands::folder, "Inner", 0, true},
    };
    Fl_Widget *ok = nullptr;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fl_Tree_Item *parent = k.parent ? this->*k.parent : root;
        select(parent);
        CMainUI::cbMAddFolder(w(), nullptr);
        ASSERT_TRUE(mainui->winAddDbFolder->shown());
        mainui->inAddName->value(k.name);
        mainui->chAddKind->value(k.kind);
        const int before = parent->children();
        // The OK button is found by its label once and reused for the remaining cases. A child may
        // have no label, and building a std::string from a null pointer is undefined, hence the
        // replacement by an empty string.
        if (!ok)
            for (int i = 0; i < mainui->winAddDbFolder->children(); i++)
                if (std::string(mainui->winAddDbFolder->child(i)->label()
                                    ? mainui->winAddDbFolder->child(i)->label()
                                    : "") == "OK")
                    ok = mainui->winAddDbFolder->child(i);
        ASSERT_NE(ok, nullptr);
        ok->do_callback();
        EXPECT_FALSE(mainui->winAddDbFolder->shown());
        // A refused name still closes the dialog, so the number of children is what shows whether
        // a node was made.
        ASSERT_EQ(parent->children(), before + (k.added ? 1 : 0));
        if (!k.added) continue;
        Fl_Tree_Item *made = mainui->treeLib->tree.current();
        EXPECT_STREQ(made->name(), k.name);
        EXPECT_EQ(made->isitem(), k.kind == 0);
        if (k.kind == 0) EXPECT_EQ(db(made)->name, k.name);
        // New nodes must be placed before the search node, which stays the root's last child even
        // when the addition went into a folder.
        EXPECT_TRUE(issearchnode(root->child(root->children() - 1)));
    }
    // The dialog keeps the last name and choice.
    CMainUI::cbMAddFolder(w(), nullptr);
    EXPECT_STREQ(mainui->inAddName->value(), "Inner");
    mainui->winAddDbFolder->hide();
    // Inside a database the entry does nothing.
    select(full);
    CMainUI::cbMAddFolder(w(), nullptr);
    EXPECT_FALSE(mainui->winAddDbFolder->shown());
}

// The dialog opens with the name of its last use selected, from the button below the tree and
// from Database > Add: the letters typed next replace the name instead of adding to it.
TEST_F(LibraryCommands, TheKeptNameIsSelectedSoTypingReplacesIt)
{
    // The server's focus is left out: when the menu's grab ends it may hand its focus to another
    // window of the display, and the FocusOut would take the keys from the dialog's field.
    synth::ignoreserverfocus();
    Fl_Tree_Item *root = thelibrary().root();
    Fl_Window *dialog = mainui->winAddDbFolder;
    Fl_Input_Theme *name = mainui->inAddName;
    // The dialog belongs to the shared window and keeps its last choice, so the kind is set here
    // instead of being inherited from another test.
    mainui->chAddKind->value(0);
    // Sends one key event per letter, each with its own one-letter text, and confirms with Enter.
    // Pending events are handled before the caller looks at the result.
    auto typename_ = [&](const char *text) {
        for (const char *c = text; *c; c++) {
            const char one[2] = {*c, 0};
            key(dialog, *c, 0, one);
        }
        key(dialog, FL_Enter, 0, "\r");
        settle();
    };
    // The field's pixels in the selection colour.
    auto selectedpixels = [&] {
        Snapshot s = snapshot(dialog);
        uchar r, g, b;
        Fl::get_color(name->selection_color(), r, g, b);
        int n = 0;
        for (int y = name->y() + 3; y < name->y() + name->h() - 3; y++)
            for (int x = name->x() + 3; x < name->x() + name->w() - 3; x++)
                n += s.at(x, y)[0] == r && s.at(x, y)[1] == g && s.at(x, y)[2] == b;
        return n;
    };
    const struct {
        const char *how;
        void (*open)();
    } roads[] = {
        {"the button below the tree",
         [] {
             Fl_Widget *b = mainui->btnAddFolder;
             click(mainui->winMain, b->x() + b->w() / 2, b->y() + b->h() / 2);
         }},
        {"Database > Add from the keyboard",
         [] {
             // Alt+D opens the menu with an event loop of its own: the A arrives from a timeout.
             Fl::add_timeout(0.1, [](void *) {
                 // While the menu is open it holds the grab, so the letter goes to the grabbing
                 // window; otherwise it goes to the main window.
                 key(menusessionrunning() && Fl::grab() ? Fl::grab() : mainui->winMain, 'a', 0, "a");
             });
             key(mainui->winMain, 'd', FL_ALT, "d");
             // Waits in 100 short steps at most, so a dialog that fails to open ends in a failed
             // check and not in an endless loop.
             for (int i = 0; i < 100 && !mainui->winAddDbFolder->shown(); i++)
                 Fl::wait(0.01);
         }},
    };
    // The first round has no kept name and must show no selected pixels, which also proves that
    // the count does not pick up other parts of the field.
    name->value("");
    const char *names[] = {"SpanishVerbs", "Irregular", "Nouns"};
    int n = 0;
    // n runs from 0 to 3 over both ways, and n % 3 gives SpanishVerbs, Irregular, Nouns and
    // SpanishVerbs again. Each name differs from the one kept before it, so a name that was added
    // to would show: round 1 would make "SpanishVerbsIrregular".
    for (const auto &road : roads)
        for (int twice = 0; twice < 2; twice++, n++) {
            SCOPED_TRACE(std::string(road.how) + ", name " + std::to_string(n));
            // The dialog does not open from inside a database, so each round starts at the root.
            select(root);
            road.open();
            settle();
            ASSERT_TRUE(dialog->shown());
            ASSERT_EQ(Fl::focus(), name);
            if (n == 0)
                EXPECT_EQ(selectedpixels(), 0);
            else
                EXPECT_GT(selectedpixels(), 50) << "the kept name does not show selected";
            const char *typed = names[n % 3];
            typename_(typed);
            EXPECT_FALSE(dialog->shown());
            Fl_Tree_Item *made = mainui->treeLib->tree.current();
            ASSERT_NE(made, nullptr);
            EXPECT_STREQ(made->name(), typed);
            // Takes the new database out again, so that each round starts from the same library
            // and the repeated name in the last round meets no namesake.
            rmfolderdb(thelibrary(), made);
        }
}

TEST_F(LibraryCommands, RemoveFoldersAndDatabases)
{
    struct Case {
        // SetUp() rebuilds the nodes for each case, so the table names the fixture member; a node
        // address stored here would be out of date.
        Fl_Tree_Item *LibraryCommands::*node;
        int many, one, reply;
        std::string question;
        bool removed;
    };
    // The number of cards inside decides which setting counts: Full has 5 and follows
    // SET_ASKBEFDEL, while Folder holds a single card through Other and follows SET_ASKBEFDEL1.
    // Empty is removed without a question even with both settings on, so its reply of 0 has no
    // effect.
    const Case cases[] = {
        {&LibraryCommands::full, 1, 0, 1,
         "You are about to delete the database 'Full' with 5 cards.\nAre you sure you want to delete it?",
         true},
        {&LibraryCommands::full, 1, 0, 0,
         "You are about to delete the database 'Full' with 5 cards.\nAre you sure you want to delete it?",
         false},
        {&LibraryCommands::folder, 0, 1, 1,
         "You are about to delete 1 database with a total of 1 card.\nAre you sure you want to delete it?",
         true},
        {&LibraryCommands::full, 0, 0, 0, "", true},
        {&LibraryCommands::empty, 1, 1, 0, "", true},
    };
    for (const Case &k : cases) {
        SetUp();
        CMainUI::cbClearSearch(w(), nullptr);
        // The search runs before the removal so that the results hold two cards of Full, which
        // must leave them together with the database.
        searchfield->input()->value("abc");
        searchfield->input()->do_callback();
        // The parent is fetched now because the node may no longer exist after the command. From
        // then on the node's address is compared but not followed.
        Fl_Tree_Item *node = this->*k.node, *parent = node->parent();
        select(node);
        putsetint(SET_ASKBEFDEL, k.many);
        putsetint(SET_ASKBEFDEL1, k.one);
        answer = k.reply;
        CMainUI::cbMRemoveFolder(w(), nullptr);
        EXPECT_EQ(asked,
                  k.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.question});
        Fl_Tree_Item *root = thelibrary().root();
        bool present = false;
        for (int i = 0; i < parent->children(); i++)
            present = present || parent->child(i) == node;
        EXPECT_EQ(present, !k.removed);
        if (k.removed) EXPECT_EQ(mainui->treeLib->tree.current(), parent);
        EXPECT_TRUE(issearchnode(root->child(root->children() - 1)));
        // The search results never keep a card of a removed database.
        if (k.removed && k.node == &LibraryCommands::full)
            EXPECT_EQ(questions(thelibrary().getsearch()), std::vector<std::string>{"abc other"});
    }
    // Root and search node: the entry does nothing.
    SetUp();
    select(thelibrary().root());
    const int n = thelibrary().root()->children();
    CMainUI::cbMRemoveFolder(w(), nullptr);
    EXPECT_EQ(thelibrary().root()->children(), n);
}

TEST_F(LibraryCommands, SearchHitsAsATable)
{
    struct Case {
        const char *text;
        std::vector<std::string> hits;
    };
    // Matching respects case, so "ABC" finds nothing, and a text of blanks counts as no search at
    // all. "aq1" appears in no question, so its hit comes from the answer.
    const Case cases[] = {
        {"abc", {"abc other", "q0 abc", "q2 abc"}}, // tree order: Folder > Other first
        {"aq1", {"q1"}},                            // answers too
        {"ABC", {}},
        {"  ", {}},
        {"", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        searchfield->input()->value(k.text);
        searchfield->input()->do_callback();
        Fl_Tree_Item *node = mainui->treeLib->tree.current();
        ASSERT_TRUE(issearchnode(node));
        EXPECT_EQ(questions(db(node)), k.hits);
        EXPECT_EQ(list()->rows(), int(k.hits.size()));
        EXPECT_FALSE(mainui->btnAddItem->active());
    }
    // A removed card leaves the results.
    searchfield->input()->value("abc");
    searchfield->input()->do_callback();
    select(full);
    putsetint(SET_ASKBEFDEL, 0);
    selectrows({0});
    CMainUI::cbMRemoveItem(w(), nullptr);
    // The outer parentheses keep the comma between the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(questions(thelibrary().getsearch()), (std::vector<std::string>{"abc other", "q2 abc"}));
    CMainUI::cbClearSearch(w(), nullptr);
    EXPECT_STREQ(searchfield->input()->value(), "");
    EXPECT_EQ(thelibrary().getsearch()->count(), 0);
}

TEST_F(LibraryCommands, SwitchQAFlipsEveryCardOnce)
{
    // The search puts the "abc" cards in the results as well as in their databases. If the switch
    // also went through the results, these cards would be flipped twice and end at 0 again.
    searchfield->input()->value("abc");
    searchfield->input()->do_callback();
    CMainUI::cbMSwitchQA(w(), nullptr);
    EXPECT_EQ(tbSwitchQA->value(), 1);
    EXPECT_TRUE(CMainUI::miSwitchQA->value());
    for (CDbTree *d : {fulldb, otherdb})
        for (sItem *c : d->items)
            EXPECT_EQ(c->switched(), 1);
    select(full);
    CMainUI::cbMAddItem(w(), nullptr);
    // A card added while the switch is on must come in switched, or it would be the odd one out
    // when the switch goes off.
    EXPECT_EQ(fulldb->lastitem()->switched(), 1);
    tbSwitchQA->value(0);
    cbswitchqa(tbSwitchQA, nullptr);
    EXPECT_FALSE(CMainUI::miSwitchQA->value());
    for (sItem *c : fulldb->items)
        EXPECT_EQ(c->switched(), 0);
}

TEST_F(LibraryCommands, ClearAsksFirst)
{
    select(full);
    // Gives the database a scheduled card and a statistics record, so that both checks after the
    // clearing have something to lose.
    fulldb->item(0)->currecord().ND = today() + 4;
    fulldb->stats.addrecord();
    answer = 0;
    CMainUI::cbMClear(w(), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{CLEARQUESTION});
    EXPECT_EQ(fulldb->item(0)->currecord().ND, today() + 4);
    answer = 1;
    CMainUI::cbMClear(w(), nullptr);
    EXPECT_EQ(fulldb->item(0)->currecord().ND, 0);
    EXPECT_TRUE(fulldb->stats.history.empty());
}

} // namespace

TEST(WebLinks, HostPathAndVersion)
{
    // Taken from the program at run time, so the expected links stay right when the version
    // changes. The query goes after the path, and with an empty path directly after the host.
    const std::string v = versionquery(1);
    EXPECT_EQ(weblink(""), std::string("http://www.tessarin.org") + v);
    EXPECT_EQ(weblink("/bug-reports"), "http://www.tessarin.org/bug-reports" + v);
    EXPECT_EQ(weblink("/suggestions"), "http://www.tessarin.org/suggestions" + v);
    EXPECT_EQ(v.compare(0, 3, "?v="), 0);
}
