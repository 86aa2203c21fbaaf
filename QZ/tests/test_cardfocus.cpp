// The card editors change a card only the way the user typed: letters reach an editor only once
// the user has put the focus there (a click, Tab) or a command that edits has (Add, the pencil);
// whichever way the focus came, they take the style at the caret, unless the user picked a style
// there since. The program runs in this process on a library made for each case; every key and
// click goes through FLTK's dispatch as the server's would.
#include <gtest/gtest.h>

#include "MessageAnswerer.h"
#include "StartProgram.h"
#include "qzedit.h"
#include "qzhelp.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"

#include "MenuDriver.h"

#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/QZ_Timer.h"
#include "sessionview/logic/SessionState.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/MainUI.h"
#include "ui/Qz_Search.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>

#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
time_t fakenow = 0;
time_t fakeclock()
{
    return fakenow;
}

// A question that starts blue and bold and ends black and italic, an answer that starts at 24
// points and ends underlined at 20: no side starts in the style it ends in, nor in the other's.
const char *const STYLEDQ = "{\\rtf1\\ansi \\col#1F4E9A \\b der\\b0\\col#000000 \\i  Hund}";
const char *const STYLEDA = "{\\rtf1\\ansi \\fs48 the\\fs40 \\ul  dog}";

struct CardSpec {
    const char *db, *question, *answer;
    int due; // days from today; 1 << 30 for a new card
};
constexpr int NEWCARD = 1 << 30;
// "die Katze" stands before the styled card, so that removing it brings the styled card up.
const CardSpec kCards[] = {
    {"Deutsch", "{\\rtf1\\ansi die Katze}", "{\\rtf1\\ansi the cat}", -1},
    {"Deutsch", STYLEDQ, STYLEDA, -1},
    {"Deutsch", "{\\rtf1\\ansi das Haus}", "{\\rtf1\\ansi the house}", NEWCARD},
    {"Francais", "{\\rtf1\\ansi le chien}", "{\\rtf1\\ansi the dog}", -1},
};

struct Key {
    int sym, state;
    const char *text;
};
Key letter(char c)
{
    static char texts[128][2];
    texts[int(c)][0] = c;
    return {c, 0, texts[int(c)]};
}
const Key SPACE = {' ', 0, " "}, RIGHT = {FL_Right, 0, ""}, LEFT = {FL_Left, 0, ""}, UP = {FL_Up, 0, ""},
          DOWN = {FL_Down, 0, ""}, RETURN = {FL_Enter, 0, "\r"}, TAB = {FL_Tab, 0, "\t"},
          SHIFTTAB = {FL_Tab, FL_SHIFT, "\t"}, KPENTER = {FL_KP_Enter, 0, "\r"};

// The window the user types into: a modal dialog or the summary in front, else the main window.
Fl_Window *front()
{
    if (Fl::modal()) return Fl::modal();
    if (mainui->winSessionInfo->shown()) return mainui->winSessionInfo;
    return mainui->winMain;
}

void send(const Key &k)
{
    synth::key(front(), k.sym, k.state, k.text);
}

void typed(std::vector<Key> keys)
{
    for (const Key &k : keys) {
        send(k);
        synth::settle();
    }
}

// Lets the timeouts of the session run (the show-answer button takes the focus after 0.05 s).
void wait(double seconds = 0.15)
{
    for (double t = 0; t < seconds; t += 0.01)
        Fl::wait(0.01);
    synth::settle();
}

void press(Fl_Widget *w)
{
    ASSERT_NE(w, nullptr);
    synth::settle();
    ASSERT_TRUE(w->visible_r()) << (w->label() ? w->label() : w->tooltip() ? w->tooltip() : "?");
    synth::click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
    synth::settle();
}

// A menu of the menu bar shown, opened with Alt and its letter; Down `downs` times and Return.
void menu(char title, int downs)
{
    MenuDriver driver;
    std::vector<MenuDriver::Step> steps(downs, MenuDriver::press(FL_Down));
    steps.push_back(MenuDriver::press(FL_Enter));
    driver.schedule(steps);
    const char t[2] = {title, 0};
    MenuDriver::key(title, FL_ALT, t);
    synth::settle();
}

enum Place { START, END };
// A click at the start of an editor's first line or after the end of its text.
void clickat(Fl_Rich_Text_Single *editor, Place place)
{
    if (place == START)
        synth::click(mainui->winMain, editor->x() + 3, editor->y() + 3);
    else
        synth::click(mainui->winMain, editor->x() + editor->w() - 12, editor->y() + 6);
    synth::settle();
}

// Picks a size from the format band's list: a click on its arrow, the arrow keys, Return.
void picksize(const char *size)
{
    const Fl_Menu_Item *m = fontsizefield->menubutton()->menu();
    int index = 0;
    while (m[index].label() && std::strcmp(m[index].label(), size) != 0)
        ++index;
    ASSERT_TRUE(m[index].label()) << size;
    std::vector<MenuDriver::Step> steps(index + 1, MenuDriver::press(FL_Down));
    steps.push_back(MenuDriver::press(FL_Enter));
    MenuDriver driver;
    driver.schedule(steps);
    Fl_Widget *f = fontsizefield;
    synth::click(mainui->winMain, f->x() + f->w() - 8, f->y() + f->h() / 2);
    synth::settle();
}

Fl_Widget *labelled(Fl_Group *g, const char *label)
{
    for (int i = 0; g && i < g->children(); i++) {
        Fl_Widget *c = g->child(i);
        if (c->label() && std::strcmp(c->label(), label) == 0) return c;
        if (Fl_Widget *f = labelled(c->as_group(), label)) return f;
    }
    return nullptr;
}

class CardFocus : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fakenow = noontoday();
        setclocksource(fakeclock);
        resetdaycache();
    }
    void TearDown() override
    {
        if (sessionkind) stopsession(0);
        if (mainui) mainui->winSessionInfo->hide();
        setclocksource(nullptr);
        delete home;
        home = nullptr;
    }
    // The library above, the program started on it, the styled card selected in the list.
    void start()
    {
        if (home) TearDown(), SetUp();
        home = new TempDir;
        CLibrary lib;
        for (const CardSpec &c : kCards) {
            sItem *card = newitem();
            card->settexts(c.question, c.answer);
            sRepRecord &r = card->currecord();
            if (c.due != NEWCARD) {
                r.ND = today() + c.due;
                r.ef = 2.5f;
                r.NR = 4;
                r.In = 10;
                r.n = 4;
            }
            databasenamed(lib, c.db)->pushitem(card);
        }
        ASSERT_TRUE(startonlibrary(lib, *home / "library.qv", *home / "base/"));
        XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, Fl::w() - 1,
                     Fl::h() - 1);
        XSync(fl_display, False);
        synth::ignoreserverfocus();
        if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
        styledcard = db("Deutsch")->item(1);
        clicknode("Deutsch");
        clickrow(1);
        ASSERT_EQ(rtquestion->plaintext(), "der Hund");
    }
    static Fl_Tree_Item *node(const char *db)
    {
        for (int n = 0; n < thelibrary().root()->children(); ++n)
            if (std::string(thelibrary().root()->child(n)->name()) == db) return thelibrary().root()->child(n);
        return nullptr;
    }
    static CDbTree *db(const char *name) { return static_cast<CDbTree *>(node(name)->data()); }
    // The card made from kCards[1].
    sItem *styled() const { return styledcard; }
    static void clicknode(const char *db)
    {
        int wx = 0, wy = 0;
        treerowpoint(mainui->treeLib->tree, node(db), 40, 10, wx, wy);
        synth::click(mainui->winMain, wx, wy);
        synth::settle();
    }
    static void clickrow(int row)
    {
        Fl_List_Single *list = cardlistwidget();
        synth::click(mainui->winMain, list->x() + 20,
                     list->y() + list->headerheight() + row * list->rowheight() + list->rowheight() / 2);
        synth::settle();
    }
    // Every card's stored texts.
    static std::map<sItem *, std::string> library()
    {
        std::map<sItem *, std::string> all;
        for (const char *name : {"Deutsch", "Francais"})
            for (int i = 0; i < db(name)->count(); ++i)
            {
                sItem *c = db(name)->item(i);
                all[c] = c->itemq + " | " + c->itema + (c->currecord().act ? "" : " | stalled");
            }
        return all;
    }
    // A repetition of the database, started by the tool button; its dialog answered with Return.
    static void repeat()
    {
        press(tbRepeat);
        ASSERT_TRUE(mainui->winRepetition->shown());
        send(RETURN);
        wait();
        ASSERT_EQ(sessionkind, SESSION_REPETITION);
    }
    // The keyboard's rhythm over one card: space shows the answer, Right moves from "good" to
    // "excellent" (or to the next rating), space rates.
    static void rhythm()
    {
        typed({SPACE});
        wait();
        typed({RIGHT, SPACE});
        wait();
    }
    // The rhythm until the summary comes up.
    static void untilsummary()
    {
        for (int i = 0; i < 8 && sessionkind && !mainui->winSessionInfo->shown(); ++i)
            rhythm();
        ASSERT_TRUE(mainui->winSessionInfo->shown());
        // the window manager gives the summary the focus
        Fl::handle(FL_UNFOCUS, mainui->winMain);
        Fl::handle(FL_FOCUS, mainui->winSessionInfo);
        synth::settle();
    }
    TempDir *home = nullptr;
    sItem *styledcard = nullptr;
};

} // namespace

// After Repeat, Repeat all, or "drill now", the keys the session used go on past the summary:
// space closes it, and the next spaces, arrows, Returns and grade digits reach the card list,
// which selects the card it selected before; no card changes, nor does the search field.
TEST_F(CardFocus, KeysTypedPastTheLastSummaryChangeNoCard)
{
    enum Rhythm { REPEAT, REPEATALL, DRILLNOW };
    const struct Row {
        const char *name;
        Rhythm rhythm;
    } rows[] = {{"Repeat", REPEAT}, {"Repeat all", REPEATALL}, {"drill now", DRILLNOW}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(start());
        // The user types M after "the dog" and goes on to a session with the keyboard.
        clickat(rtanswer, END);
        typed({letter('M')});
        ASSERT_EQ(sItem::plaintext(styled()->itema, 0), "the dogM");
        const std::map<sItem *, std::string> before = library();
        switch (row.rhythm) {
        case REPEAT:
            repeat();
            untilsummary();
            break;
        case REPEATALL:
            menu('s', 3); // Session > Repeat all
            ASSERT_TRUE(mainui->winRepetition->shown());
            send(RETURN);
            wait();
            untilsummary();
            // the first summary, closed by space; the next database's session runs behind it
            typed({SPACE});
            wait();
            ASSERT_EQ(sessionkind, SESSION_REPETITION);
            untilsummary();
            break;
        case DRILLNOW: {
            repeat();
            // the first card failed with "no clue"
            typed({SPACE});
            wait();
            press(sessiongroup()->ratinggroup->child(0));
            wait();
            ASSERT_EQ(db("Deutsch")->drillsleft(), 1);
            ASSERT_EQ(db("Deutsch")->repsleft(), 1);
            {
                MessageAnswerer yes(1); // "drill now?": Yes
                press(tbStopSession);
                ASSERT_EQ(yes.texts.size(), 1u);
            }
            wait();
            ASSERT_EQ(db("Deutsch")->repsleft(), 0);
            untilsummary();
            break;
        }
        }
        typed({SPACE});
        wait();
        ASSERT_FALSE(mainui->winSessionInfo->shown());
        ASSERT_EQ(sessionkind, SESSION_NONE);
        // the window manager gives the main window the focus back
        Fl::handle(FL_FOCUS, mainui->winMain);
        synth::settle();
        EXPECT_EQ(Fl::focus(), (Fl_Widget *)cardlistwidget());
        typed({RIGHT, RIGHT, SPACE, SPACE, RETURN, letter('4'), LEFT, SPACE, RIGHT, SPACE, letter('5'), RETURN});
        EXPECT_NE(Fl::focus(), (Fl_Widget *)rtquestion);
        EXPECT_NE(Fl::focus(), (Fl_Widget *)rtanswer);
        EXPECT_STREQ(searchfield->input()->value(), "");
        EXPECT_EQ(library(), before);
        Fl_List_Single *list = cardlistwidget();
        ASSERT_EQ(list->nselected(), 1);
        EXPECT_EQ(rowcard(list, list->selectedrow()), styled());
    }
}
