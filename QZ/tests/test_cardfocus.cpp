// The card editors change a card only the way the user typed: letters reach an editor only once
// the user has put the focus there (a click, Tab) or a command that edits has (Add, the pencil);
// whichever way the focus came, they take the style at the caret, unless the user picked a style
// there since. The program runs in this process on a library made for each case; every key and
// click goes through FLTK's dispatch as the server's would.
#include <gtest/gtest.h>

#include "Labelled.h"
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
#include "library/PendingText.h"
#include "richtext/Fl_RT_Char.h"
#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_RT_Objects.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/QZ_Timer.h"
#include "sessionview/logic/SessionState.h"
#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/MainUI.h"
#include "ui/Qz_Search.h"
#include "widgets/Fl_Group_Keep2nd.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"
#include "widgets/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/x.H>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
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
// Four cards stand before the styled one: each removal of the card right before it brings the
// styled card up next.
const CardSpec kCards[] = {
    {"Deutsch", "{\\rtf1\\ansi eins}", "{\\rtf1\\ansi one}", NEWCARD},
    {"Deutsch", "{\\rtf1\\ansi zwei}", "{\\rtf1\\ansi two}", NEWCARD},
    {"Deutsch", "{\\rtf1\\ansi drei}", "{\\rtf1\\ansi three}", NEWCARD},
    {"Deutsch", "{\\rtf1\\ansi die Katze}", "{\\rtf1\\ansi the cat}", NEWCARD},
    {"Deutsch", STYLEDQ, STYLEDA, -1},
    {"Deutsch", "{\\rtf1\\ansi das Haus}", "{\\rtf1\\ansi the house}", NEWCARD},
    {"Francais", "{\\rtf1\\ansi le chien}", "{\\rtf1\\ansi the dog}", -1},
    {"Francais", "{\\rtf1\\ansi le chat}", "{\\rtf1\\ansi the cat}", -1},
    // Blue and bold words with a picture or a sound after them, or a picture before them.
    {"Bilder", "{\\rtf1\\ansi \\col#1F4E9A \\b der Apfel {\\pict \\file \"Imgs\\apple.png\"}}",
     "{\\rtf1\\ansi the apple}", NEWCARD},
    {"Bilder", "{\\rtf1\\ansi \\col#1F4E9A \\b der Hahn {\\sound \\file \"hahn.wav\"}}",
     "{\\rtf1\\ansi the cock}", NEWCARD},
    {"Bilder", "{\\rtf1\\ansi {\\pict \\file \"Imgs\\apple.png\"}\\col#1F4E9A \\b der Apfel}",
     "{\\rtf1\\ansi the apple}", NEWCARD},
};
const char *const DATABASES[] = {"Deutsch", "Francais", "Bilder"};
constexpr int STYLEDROW = 4;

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
          SHIFTTAB = {FL_Tab, FL_SHIFT, "\t"}, KPENTER = {FL_KP_Enter, 0, "\r"},
          CTRLEND = {FL_End, FL_CTRL, ""}, SHIFTRIGHT = {FL_Right, FL_SHIFT, ""},
          CTRLC = {'c', FL_CTRL, "\x03"}, CTRLV = {'v', FL_CTRL, "\x16"}, CTRLD = {'d', FL_CTRL, "\x04"};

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
            asmade(card, c);
            databasenamed(lib, c.db)->pushitem(card);
        }
        ASSERT_TRUE(startonlibrary(lib, *home / "library.qv", *home / "base/"));
        XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, Fl::w() - 1,
                     Fl::h() - 1);
        XSync(fl_display, False);
        synth::ignoreserverfocus();
        if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
        styledcard = db("Deutsch")->item(STYLEDROW);
        made.clear();
        for (const char *name : DATABASES) {
            int i = 0;
            for (const CardSpec &c : kCards)
                if (std::strcmp(c.db, name) == 0) made[db(name)->item(i++)] = &c;
        }
        clicknode("Deutsch");
        clickrow(STYLEDROW);
        ASSERT_EQ(rtquestion->plaintext(), "der Hund");
    }
    static Fl_Tree_Item *node(const char *db)
    {
        for (int n = 0; n < thelibrary().root()->children(); ++n)
            if (std::string(thelibrary().root()->child(n)->name()) == db)
                return thelibrary().root()->child(n);
        return nullptr;
    }
    static CDbTree *db(const char *name) { return static_cast<CDbTree *>(node(name)->data()); }
    // The card made from kCards[STYLEDROW].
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
            for (int i = 0; i < db(name)->count(); ++i) {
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
    static void asmade(sItem *card, const CardSpec &c)
    {
        card->settexts(c.question, c.answer);
        sRepRecord &r = card->currecord();
        r.reset();
        if (c.due != NEWCARD) {
            r.ND = today() + c.due;
            r.ef = 2.5f;
            r.NR = 4;
            r.In = 10;
            r.n = 4;
        }
    }
    // Every card of the start back as it was made, no session, the styled card selected by a click.
    void reset()
    {
        if (sessionkind) stopsession(0);
        mainui->winSessionInfo->hide();
        if (Fl_Window *help = helpwindow()) help->hide();
        synth::settle();
        for (const char *name : DATABASES)
            for (int i = 0; i < db(name)->count(); ++i)
                if (made.count(db(name)->item(i))) asmade(db(name)->item(i), *made[db(name)->item(i)]);
        if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
        clicknode("Francais");
        clicknode("Deutsch");
        Fl_List_Single *list = cardlistwidget();
        for (int row = 0; row < list->rows(); ++row)
            if (rowcard(list, row) == styledcard) clickrow(row);
        ASSERT_EQ(rtquestion->plaintext(), "der Hund");
    }
    TempDir *home = nullptr;
    sItem *styledcard = nullptr;
    std::map<sItem *, const CardSpec *> made;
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
        Fl_List_Single *list = cardlistwidget();
        sItem *chosen = styled();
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
            // two cards due in the other database: the first failed, then "drill now"
            clicknode("Francais");
            ASSERT_EQ(list->nselected(), 1);
            chosen = rowcard(list, list->selectedrow());
            repeat();
            // the first card failed with "no clue"
            typed({SPACE});
            wait();
            press(sessiongroup()->ratinggroup->child(0));
            wait();
            ASSERT_EQ(db("Francais")->drillsleft(), 1);
            ASSERT_EQ(db("Francais")->repsleft(), 1);
            {
                MessageAnswerer yes(1); // "drill now?": Yes
                press(tbStopSession);
                ASSERT_EQ(yes.texts.size(), 1u);
            }
            wait();
            ASSERT_EQ(db("Francais")->repsleft(), 0);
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
        typed({RIGHT, RIGHT, SPACE, SPACE, RETURN, letter('4'), LEFT, SPACE, RIGHT, SPACE, letter('5'),
               RETURN});
        EXPECT_NE(Fl::focus(), (Fl_Widget *)rtquestion);
        EXPECT_NE(Fl::focus(), (Fl_Widget *)rtanswer);
        EXPECT_STREQ(searchfield->input()->value(), "");
        EXPECT_EQ(library(), before);
        ASSERT_EQ(list->nselected(), 1);
        EXPECT_EQ(rowcard(list, list->selectedrow()), chosen);
    }
}

namespace
{
// The value of the last size control word before the first S of a card text, or -1.
int sizebefore(const std::string &card)
{
    const size_t at = card.find('S');
    int value = -1;
    for (size_t p = card.find("\\fs"); p < at; p = card.find("\\fs", p + 1))
        value = std::atoi(card.c_str() + p + 3);
    return value;
}

enum Road {
    CLICK,
    TAB_,
    SHIFTTAB_,
    PENCIL,
    REMOVE,
    ADD,
    AFTERKEY,
    AFTERCLICK,
    AFTERCLOSE,
    HELP,
    PICTUREEND,
    SOUNDEND,
    PICTURESTART,
    OWNPASTE,
    CLOZE
};
// The style the letter must have, beyond the one a click at its place gives: any, the editor's base
// format (beside a picture or a sound), or the blue bold of "der" (pasted before the caret).
enum Style { ANY, BASE, BLUEBOLD };
struct RoadRow {
    const char *name;
    Road road;
    Style style = ANY;
};
// The first S of a card text as the editor reads it back.
Fl_RT_Char letterS(const std::string &card)
{
    Fl_RT_Engine e;
    e.layoutwidth(400);
    e.readrtf(card.c_str(), card.size(), nullptr, 0);
    for (auto p = e.firstparagraph(); p != e.paragraphsend(); ++p)
        for (Fl_RT_Obj *o : **p)
            if (isrtchar(o) && static_cast<Fl_RT_Char *>(o)->code() == 'S')
                return *static_cast<Fl_RT_Char *>(o);
    ADD_FAILURE() << "no S in " << card;
    return Fl_RT_Char();
}
// Where a road left the focus: the editor, the place of its caret and the card it edits.
struct Landing {
    Fl_Rich_Text_Single *editor = nullptr;
    Place place = START;
    sItem *card = nullptr;
};
} // namespace

class CardRoads : public CardFocus
{
  protected:
    // Takes the road; the focus ends in a card editor.
    void take(Road road, Landing &at)
    {
        at = {rtquestion, START, styled()};
        switch (road) {
        case CLICK:
            clickat(rtanswer, END);
            clickat(rtquestion, START);
            break;
        case TAB_:
            clickat(rtquestion, END);
            typed({TAB});
            at.editor = rtanswer;
            break;
        case SHIFTTAB_:
            clickat(rtanswer, END);
            typed({SHIFTTAB});
            break;
        case PENCIL:
            ASSERT_NO_FATAL_FAILURE(repeat());
            for (int i = 0; i < 4 && curitem() != styled(); ++i)
                rhythm();
            ASSERT_EQ(curitem(), styled());
            typed({SPACE});
            wait();
            press(sessiongroup()->controlgroup->child(0)); // "Edit the content of this card"
            ASSERT_TRUE(sessionediting());
            break;
        case REMOVE: {
            // the card before the styled one, removed from the Items menu
            Fl_List_Single *list = cardlistwidget();
            int row = 0;
            while (row < list->rows() && rowcard(list, row) != styled())
                ++row;
            ASSERT_GT(row, 0);
            clickrow(row - 1);
            MessageAnswerer remove(1); // "Delete"
            menu('i', 2);              // Items > Remove
            wait();
            break;
        }
        case ADD: {
            const int before = db("Deutsch")->count();
            menu('i', 1); // Items > Add
            wait();
            ASSERT_EQ(db("Deutsch")->count(), before + 1);
            at.card = db("Deutsch")->item(before);
            break;
        }
        case AFTERKEY:
        case AFTERCLICK:
        case AFTERCLOSE:
            ASSERT_NO_FATAL_FAILURE(repeat());
            ASSERT_NO_FATAL_FAILURE(untilsummary());
            if (road == AFTERKEY)
                typed({SPACE});
            else if (road == AFTERCLICK)
                press(labelled(mainui->winSessionInfo, "OK"));
            else
                Fl::handle(FL_CLOSE, mainui->winSessionInfo); // its close box
            wait();
            ASSERT_FALSE(mainui->winSessionInfo->shown());
            Fl::handle(FL_FOCUS, mainui->winMain);
            synth::settle();
            ASSERT_EQ(Fl::focus(), (Fl_Widget *)cardlistwidget());
            // the user goes on into the question with Tab
            for (int i = 0; i < 40 && Fl::focus() != rtquestion; ++i)
                typed({TAB});
            break;
        case PICTUREEND:
        case SOUNDEND:
            // from the blue bold words, Ctrl+End to the end of the card, after the picture or sound
            clicknode("Bilder");
            clickrow(road == PICTUREEND ? 0 : 1);
            at = {rtquestion, END, db("Bilder")->item(road == PICTUREEND ? 0 : 1)};
            clickat(rtquestion, START);
            typed({CTRLEND});
            break;
        case PICTURESTART:
            // into a card that begins with a picture, from its answer with Shift+Tab
            clicknode("Bilder");
            clickrow(2);
            at = {rtquestion, START, db("Bilder")->item(2)};
            clickat(rtanswer, END);
            typed({SHIFTTAB});
            break;
        case OWNPASTE:
        case CLOZE:
            // "der" (blue, bold) selected in the question, then copied and pasted at the end of
            // the answer (underlined, 20 points), or moved there by the cloze
            clickat(rtquestion, START);
            typed({SHIFTRIGHT, SHIFTRIGHT, SHIFTRIGHT});
            if (road == OWNPASTE) typed({CTRLC});
            clickat(rtanswer, END);
            typed({road == OWNPASTE ? CTRLV : CTRLD});
            EXPECT_EQ(rtanswer->plaintext(), "the dogder");
            if (road == CLOZE) EXPECT_EQ(rtquestion->plaintext(), " [...]  Hund");
            at = {rtanswer, END, styled()};
            break;
        case HELP: {
            clickat(rtanswer, END);
            at = {rtanswer, END, styled()};
            Fl_Window *main = mainui->winMain;
            Fl::handle(FL_UNFOCUS, main);
            synth::key(main, FL_F + 1);
            Fl_Window *help = helpwindow();
            for (int i = 0; i < 500 && !(help && help->shown()); ++i, help = helpwindow())
                Fl::wait(0.01);
            ASSERT_TRUE(help && help->shown());
            Fl::handle(FL_FOCUS, help);
            Fl::handle(FL_UNFOCUS, help);
            Fl::handle(FL_FOCUS, main);
            synth::settle();
            break;
        }
        }
        ASSERT_EQ(Fl::focus(), at.editor);
    }
    // Each road twice, then a letter, the second time after a click at the place where the road
    // left the caret; with a size picked from the band before the letter, or not. The letter is
    // stored with the same run both times.
    void check(std::initializer_list<RoadRow> rows)
    {
        for (const RoadRow &r : rows) {
            for (bool size : {false, true}) {
                SCOPED_TRACE(std::string(r.name) + (size ? ", a size picked" : ", a letter"));
                std::string stored[2];
                for (int run = 0; run < 2; ++run) {
                    SCOPED_TRACE(run ? "with a click" : "as the road left it");
                    ASSERT_NO_FATAL_FAILURE(reset());
                    Landing at;
                    ASSERT_NO_FATAL_FAILURE(take(r.road, at));
                    if (run) clickat(at.editor, at.place);
                    if (size) ASSERT_NO_FATAL_FAILURE(picksize("36"));
                    ASSERT_EQ(Fl::focus(), at.editor);
                    typed({letter('S')});
                    stored[run] = at.editor == rtquestion ? at.card->itemq : at.card->itema;
                    const std::string plain = sItem::plaintext(stored[run], 0);
                    EXPECT_EQ(plain.find('S'), at.place == START ? 0 : plain.size() - 1) << plain;
                    if (size) EXPECT_EQ(sizebefore(stored[run]), 72) << stored[run];
                    const Fl_RT_Char S = letterS(stored[run]);
                    if (r.style == BASE) {
                        EXPECT_EQ(S.style(), 0) << stored[run];
                        EXPECT_EQ(S.color(), FL_BLACK) << stored[run];
                        EXPECT_EQ(S.size(), size ? 36 : at.editor->textsize()) << stored[run];
                    } else if (r.style == BLUEBOLD) {
                        EXPECT_EQ(S.style(), 1) << stored[run];
                        EXPECT_EQ(S.color(), fl_rgb_color(0x1F, 0x4E, 0x9A)) << stored[run];
                    }
                }
                EXPECT_EQ(stored[0], stored[1]);
            }
        }
    }
};

// Letters typed after the focus came by the keyboard or by a command take the style at the caret
// (or the size the user picked there), as after a click at that place: never a style left over
// from the other editor or from the card shown before.
TEST_F(CardRoads, KeysAndCommandsIntoAnEditor)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check({{"click from the answer into the question", CLICK},
           {"Tab into the answer", TAB_},
           {"Shift+Tab into the question", SHIFTTAB_},
           {"F1 and back to the answer", HELP}});
}

TEST_F(CardRoads, CommandsThatEdit)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check({{"the pencil in a session", PENCIL}, {"Items > Remove", REMOVE}, {"Items > Add", ADD}});
}

TEST_F(CardRoads, AfterASessionClosedByAKeyOrAClick)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check({{"summary closed by a key, then Tab", AFTERKEY},
           {"summary closed by a click, then Tab", AFTERCLICK}});
}

// Beside a picture or a sound the tool bar shows no style: the letters typed there start in the
// editor's base format, whatever was picked or left elsewhere before.
TEST_F(CardRoads, BesidePicturesAndSounds)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check({{"Ctrl+End after a picture at the card's end", PICTUREEND, BASE},
           {"Ctrl+End after a sound at the card's end", SOUNDEND, BASE},
           {"Shift+Tab to the start of a card that begins with a picture", PICTURESTART, BASE}});
}

// What was pasted before the caret gives the style of the next letters, as a click there does.
TEST_F(CardRoads, AfterAPasteOfTheProgramsOwnCopy)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check({{"Ctrl+C, a click into the answer, Ctrl+V", OWNPASTE, BLUEBOLD},
           {"a click into the answer, the cloze (Ctrl+D)", CLOZE, BLUEBOLD}});
}

TEST_F(CardRoads, AfterASessionClosedByTheCloseBox)
{
    ASSERT_NO_FATAL_FAILURE(start());
    check({{"summary closed by its close box, then Tab", AFTERCLOSE}});
}

// The card editors leave the keypad's Enter alone (only Return starts a paragraph), and it moves
// the focus nowhere: the next letter goes on into the same editor.
TEST_F(CardFocus, KeypadEnterInAnEditorKeepsTheFocusThere)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (Fl_Rich_Text_Single *editor : {rtquestion, rtanswer}) {
        SCOPED_TRACE(editor == rtquestion ? "question" : "answer");
        ASSERT_NO_FATAL_FAILURE(reset());
        clickat(editor, END);
        const std::string before = editor->plaintext();
        typed({KPENTER});
        EXPECT_EQ(Fl::focus(), editor);
        EXPECT_EQ(editor->plaintext(), before);
        typed({letter('x')});
        EXPECT_EQ(editor->plaintext(), before + "x");
        EXPECT_STREQ(searchfield->input()->value(), "");
    }
}

// Session > Stop while a card is edited, declined: the session stays exactly as it was, the card
// still edited in the session's place, paused, and the keys go on into it; "stop editing" then
// returns to the card's answer with the edits. Both questions: the abort question, and "drill
// now?" with a failed card waiting.
TEST_F(CardFocus, StopDeclinedWhileEditingLeavesTheEditingOn)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (bool drillwaiting : {false, true}) {
        SCOPED_TRACE(drillwaiting ? "drill now?" : "abort?");
        ASSERT_NO_FATAL_FAILURE(reset());
        if (drillwaiting) clicknode("Francais");
        ASSERT_NO_FATAL_FAILURE(repeat());
        if (drillwaiting) {
            typed({SPACE});
            wait();
            press(sessiongroup()->ratinggroup->child(0)); // "no clue"
            wait();
        }
        sItem *card = curitem();
        typed({SPACE});
        wait();
        press(sessiongroup()->controlgroup->child(0)); // "Edit the content of this card"
        ASSERT_TRUE(sessionediting());
        clickat(rtanswer, END);
        typed({letter('A')});
        {
            MessageAnswerer cancel(0);
            menu('s', 1); // Session > Stop
            ASSERT_EQ(cancel.texts.size(), 1u);
            EXPECT_EQ(cancel.texts[0], drillwaiting
                                           ? "There are still items to drill. Do you want to drill now?"
                                           : "Do you really want to abort the session?");
        }
        Fl::handle(FL_FOCUS, mainui->winMain);
        synth::settle();
        EXPECT_EQ(sessionkind, SESSION_REPETITION);
        EXPECT_EQ(curitem(), card);
        EXPECT_TRUE(sessionediting());
        EXPECT_EQ(mainui->rebarMain->child(0), (Fl_Widget *)bandStopEdit);
        EXPECT_EQ(mainui->grpEditArea->parent(), mainui->winMain);
        EXPECT_FALSE(mainui->grpSession->visible());
        EXPECT_TRUE(tbPause->value());
        EXPECT_EQ(Fl::focus(), (Fl_Widget *)rtanswer);
        typed({letter('B')});
        EXPECT_EQ(sItem::plaintext(card->answer(), 0).substr(sItem::plaintext(card->answer(), 0).size() - 2),
                  "AB");
        press(labelled(bandStopEdit, "stop editing"));
        EXPECT_FALSE(sessionediting());
        EXPECT_TRUE(mainui->grpSession->visible());
        EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::RATING);
    }
}

// A session that ended paused leaves no pause behind: the next session's watch runs with "pause
// time" up. "Drill now" in a paused session goes on paused, the drill watch and the countdown
// holding, until the user lets go of "pause time".
TEST_F(CardFocus, APauseEndsWithItsSessionAndHoldsTheDrillItGoesOnTo)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Paused by editing a card, stopped, summary closed.
    ASSERT_NO_FATAL_FAILURE(repeat());
    typed({SPACE});
    wait();
    press(sessiongroup()->controlgroup->child(0)); // "Edit the content of this card"
    press(labelled(bandStopEdit, "stop editing"));
    ASSERT_TRUE(tbPause->value());
    {
        MessageAnswerer yes(1);
        press(tbStopSession);
        ASSERT_EQ(yes.texts.size(), 1u);
    }
    press(labelled(mainui->winSessionInfo, "OK"));
    ASSERT_EQ(sessionkind, SESSION_NONE);
    // The next session, in the other database: running.
    clicknode("Francais");
    ASSERT_NO_FATAL_FAILURE(repeat());
    CStatHistory &stats = db("Francais")->stats;
    EXPECT_FALSE(tbPause->value());
    EXPECT_FALSE(cardtimer->paused());
    fakenow += 10;
    EXPECT_EQ(stats.reptimer.total(), 10);
    // Paused with its button, a card failed, then "drill now".
    press(tbPause);
    ASSERT_TRUE(tbPause->value());
    typed({SPACE});
    wait();
    press(sessiongroup()->ratinggroup->child(0)); // "no clue", which lets the pause go
    press(tbPause);
    ASSERT_TRUE(tbPause->value());
    {
        MessageAnswerer drillnow(1);
        press(tbStopSession);
        ASSERT_EQ(drillnow.texts.size(), 1u);
    }
    ASSERT_EQ(db("Francais")->repsleft(), 0);
    EXPECT_TRUE(tbPause->value());
    EXPECT_TRUE(cardtimer->paused());
    fakenow += 10;
    EXPECT_EQ(stats.drilltimer.total(), 0);
    press(tbPause);
    EXPECT_FALSE(tbPause->value());
    EXPECT_FALSE(cardtimer->paused());
    fakenow += 10;
    EXPECT_EQ(stats.drilltimer.total(), 10);
}

// After any change of the card list's selection the selected rows, the count line and the editors
// agree: the editors take keys exactly while one row is selected and they show its card, and then
// what they show is what the card holds; with no row or several selected they keep what they show
// and take nothing. Selection: Select All, Unselect, and Shift+click, Ctrl+click and a second
// Ctrl+click on the lowest visible row (a push near the list's bottom scrolls it), on the middle
// row and on the last row; then a letter, a paste or Delete in the question editor. The saved file
// holds what the cards hold.
TEST_F(CardFocus, EditorsTakeKeysExactlyWhileOneSelectedRowIsTheirCard)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // More cards than the list shows.
    for (int i = 0; i < 40; ++i) {
        sItem *card = newitem();
        const std::string q = "{\\rtf1\\ansi frage " + std::to_string(i) + "}";
        card->settexts(q.c_str(), "{\\rtf1\\ansi answer}");
        db("Francais")->pushitem(card);
    }
    clicknode("Francais");
    Fl_List_Single *list = cardlistwidget();
    const int rows = list->rows();
    ASSERT_GT(rows * list->rowheight(), list->h());
    // The rows are drawn in the list's view box, where the list stands at rest.
    const int top = list->parent()->y() + Fl::box_dy(list->parent()->box()), bottom = top + list->h();
    auto rowaty = [&](int y) {
        return list->rowat((y - top + list->firstvisible() - list->headerheight()) / list->rowheight());
    };
    auto ofrow = [&](int row) {
        return top + list->headerheight() + row * list->rowheight() - list->firstvisible() +
               list->rowheight() / 2;
    };
    auto clicky = [&](int y, int state) {
        synth::mouse(mainui->winMain, FL_PUSH, list->x() + 60, y, 1, state);
        synth::mouse(mainui->winMain, FL_RELEASE, list->x() + 60, y, 1, state);
        synth::settle();
    };
    auto arrows = [&](const Key &k, int n) {
        list->take_focus();
        for (int i = 0; i < n; ++i)
            send(k);
        synth::settle();
    };
    enum Action { SELECTALL, UNSELECT, SHIFT, CTRL, CTRLTWICE };
    enum Target { LOWEST, MIDDLE, LAST };
    enum Input { LETTER, PASTE, DELETE };
    struct Case {
        Action action;
        Target target;
    };
    std::vector<Case> cases{{SELECTALL, LOWEST}, {UNSELECT, LOWEST}};
    for (Action a : {SHIFT, CTRL, CTRLTWICE})
        for (Target t : {LOWEST, MIDDLE, LAST})
            cases.push_back({a, t});
    const char *const actions[] = {"Select All", "Unselect", "Shift+click", "Ctrl+click", "Ctrl+click twice"};
    const char *const targets[] = {"the lowest visible row", "the middle row", "the last row"};
    const char *const inputs[] = {"a letter", "a paste", "Delete"};
    for (const Case &c : cases) {
        for (Input in : {LETTER, PASTE, DELETE}) {
            SCOPED_TRACE(std::string(actions[c.action]) + " on " + targets[c.target] + ", then " +
                         inputs[in]);
            // The anchor: row 0 at the top, or for the last row the middle row with the end in view.
            clicky((top + bottom) / 2, 0);
            arrows(UP, rows);
            int anchor = 0;
            if (c.target == LAST) {
                arrows(DOWN, rows);
                anchor = rowaty((top + bottom) / 2);
                clicky((top + bottom) / 2, 0);
            }
            ASSERT_EQ(list->nselected(), 1);
            ASSERT_EQ(list->selectedrow(), anchor);
            const int y = c.target == LOWEST   ? bottom - 6
                          : c.target == MIDDLE ? (top + bottom) / 2 + list->rowheight()
                                               : ofrow(rows - 1);
            const int target = rowaty(y);
            ASSERT_NE(target, anchor);
            std::set<int> want;
            switch (c.action) {
            case SELECTALL:
                menu('i', 11);
                for (int r = 0; r < rows; ++r)
                    want.insert(r);
                break;
            case UNSELECT:
                menu('i', 12);
                break;
            case SHIFT:
                clicky(y, FL_SHIFT);
                for (int r = std::min(anchor, target); r <= std::max(anchor, target); ++r)
                    want.insert(r);
                break;
            case CTRL:
                clicky(y, FL_CTRL);
                want = {anchor, target};
                break;
            case CTRLTWICE:
                clicky(y, FL_CTRL);
                clicky(ofrow(target), FL_CTRL);
                want = {anchor};
                break;
            }
            std::set<int> got;
            for (int r = 0; r < rows; ++r)
                if (list->selected(r)) got.insert(r);
            EXPECT_EQ(got, want);
            // The count line.
            const int n = list->nselected();
            EXPECT_EQ(mainui->outSelected->visible() != 0, n > 1);
            if (n > 1)
                EXPECT_EQ(std::string(mainui->outSelected->value()), std::to_string(n) + " cards selected");
            // The editors.
            sItem *one = n == 1 ? rowcard(list, list->selectedrow()) : nullptr;
            const bool editable = rtquestion->active_r() && !rtquestion->readonly();
            EXPECT_EQ(editable, one && editorsloadedfrom(one));
            const std::string shown = rtquestion->plaintext();
            Fl::copy("PQ", 2, 1);
            clickat(rtquestion, in == DELETE ? START : END);
            if (in == LETTER)
                typed({letter('Z')});
            else if (in == PASTE)
                typed({{'v', FL_CTRL, "\x16"}});
            else
                typed({{FL_Delete, 0, ""}});
            writependingtext();
            const bool changed = rtquestion->plaintext() != shown;
            EXPECT_EQ(changed, editable) << "the editors took keys: " << changed;
            if (changed) {
                EXPECT_TRUE(one && editorsloadedfrom(one)) << "shown in editors whose text goes to no card";
                if (one) EXPECT_EQ(one->question(), rtquestion->rtf()) << "shown and not stored";
            }
        }
    }
    // What the cards hold is what is saved.
    synth::key(mainui->winMain, 's', FL_CTRL, "\x13");
    wait(0.5);
    const std::string saved = readall(*home / "library.qv");
    for (int r = 0; r < rows; ++r) {
        const std::string &q = rowcard(list, r)->question();
        if (q.find('Z') != std::string::npos || q.find("PQ") != std::string::npos)
            EXPECT_NE(saved.find(q.substr(q.find(' '))), std::string::npos) << q;
    }
}

// After a session the keyboard goes back from the card list to the editors in a few Tabs, however
// many cards the list holds: the rows' check boxes never take the focus, and every stop on the way
// shows it. A click on a row's box changes that card and leaves the focus where it was, so no later
// space reaches a box.
TEST_F(CardFocus, TabFromTheCardListAfterASessionReachesTheEditorsInAFewKeys)
{
    std::vector<int> tabs;
    for (int extra : {0, 40}) {
        SCOPED_TRACE(std::to_string(extra) + " more cards");
        ASSERT_NO_FATAL_FAILURE(start());
        for (int i = 0; i < extra; ++i) {
            sItem *card = newitem();
            card->settexts("{\\rtf1\\ansi neu}", "{\\rtf1\\ansi new}");
            db("Deutsch")->pushitem(card);
        }
        clicknode("Francais");
        clicknode("Deutsch");
        ASSERT_NO_FATAL_FAILURE(repeat());
        ASSERT_NO_FATAL_FAILURE(untilsummary());
        typed({SPACE});
        wait();
        ASSERT_EQ(sessionkind, SESSION_NONE);
        Fl::handle(FL_FOCUS, mainui->winMain);
        synth::settle();
        Fl_List_Single *list = cardlistwidget();
        ASSERT_EQ(Fl::focus(), (Fl_Widget *)list);
        const std::map<sItem *, std::string> before = library();
        int n = 0;
        while (Fl::focus() != rtquestion && n < 20) {
            typed({TAB});
            ++n;
            Fl_Widget *f = Fl::focus();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->visible_focus()) << "the focus hides on a " << typeid(*f).name();
            EXPECT_FALSE(list->parent()->contains(f) && f != list) << "Tab reached a row's widget";
        }
        EXPECT_EQ(Fl::focus(), (Fl_Widget *)rtquestion);
        EXPECT_EQ(library(), before);
        tabs.push_back(n);
        // A click on the box of a row that is not selected changes that card; a space then reaches
        // no box.
        const int p = list->rowat(0) == list->selectedrow() ? 1 : 0, row = list->rowat(p);
        const int rowtop = list->parent()->y() + Fl::box_dy(list->parent()->box()) + list->headerheight() +
                           p * list->rowheight();
        Fl_Widget *box = nullptr;
        for (int i = 0; i < list->parent()->children(); ++i) {
            Fl_Widget *c = list->parent()->child(i);
            if (dynamic_cast<Fl_Check_Button *>(c) && c->visible() && c->y() >= rowtop &&
                c->y() < rowtop + list->rowheight())
                box = c;
        }
        ASSERT_NE(box, nullptr);
        synth::click(mainui->winMain, box->x() + box->w() / 2, box->y() + box->h() / 2);
        synth::settle();
        ASSERT_NE(row, list->selectedrow());
        const std::map<sItem *, std::string> clicked = library();
        EXPECT_NE(clicked.at(rowcard(list, row)), before.at(rowcard(list, row)));
        EXPECT_EQ(Fl::focus(), (Fl_Widget *)rtquestion) << "the click took the focus";
    }
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_LE(tabs[0], 3);
    EXPECT_EQ(tabs[1], tabs[0]);
}
