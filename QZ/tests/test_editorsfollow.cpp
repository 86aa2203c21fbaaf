// A card editor changes only while it is the editor of the one selected card, whatever road a change
// comes by. Random runs of user actions over the running program, every one sent through the
// toolkit's dispatch as the server's would be: presses on the card list with moves across up to
// three row boundaries and back, with and without Shift and Ctrl; selected rows dragged out onto
// the editors, the tree and the list (the drop goes where the server's pointer is); arrow keys;
// Items > Select All and Unselect; Edit > Undo, Redo, Cut, Paste, Delete, "insert image ..." and
// "insert sound ..." (a Wave file the run writes, chosen as the user chooses it);
// the format tools; clicks and double clicks in the editors, typed letters and pastes; in a wide
// run also BackSpace, Delete, Return and Tab, middle clicks in the editors, the colour palette, the
// size list, and a learning session whose card is edited on both sides (the card then holds what
// its editors showed), and the database without cards picked in the tree, with letters, pastes and
// BackSpace typed there. After every step: the editors take changes exactly while one row is selected, and
// then they hold its card; the count line names the selection; the commands, tools and the size
// field that change a card are dimmed exactly while the editors take none; each editor shows what
// its card holds (none: nothing). At the end the saved file holds what the cards hold. A run's
// seed and length: TESSARIN_RANDOM_SEED, TESSARIN_RANDOM_STEPS (TESSARIN_RANDOM_WIDE=1: wide).
#include <gtest/gtest.h>

#include "Labelled.h"
#include "MenuDriver.h"
#include "MessageAnswerer.h"
#include "StartProgram.h"
#include "qzedit.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/PendingText.h"
#include "richtext/Fl_Rich_Text.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/logic/SessionState.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "testsupport/EnvSetting.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/MainUI.h"
#include "ui/MediaDialogs.h"
#include "widgets/Fl_Color_Picker.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Input_Choice.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
const char *const PICTURE = TESSARIN_SOURCE_DIR "/richtext/tests/data/rgb.png";
// The Wave file the chooser gives for "insert sound ...": written by each run into its home.
std::string soundfile;
const char *const CARDS = "Deutsch", *const OTHER = "Ziel", *const EMPTY = "Leer";

bool waitfor(const std::function<bool()> &state)
{
    for (int i = 0; i < 500 && !state(); ++i)
        Fl::wait(0.01);
    return state();
}

Fl_Tree_Item *node(const char *name)
{
    for (int i = 0; i < thelibrary().root()->children(); ++i)
        if (std::string(thelibrary().root()->child(i)->name()) == name) return thelibrary().root()->child(i);
    return nullptr;
}

CDbTree *db(const char *name)
{
    Fl_Tree_Item *n = node(name);
    return n ? static_cast<CDbTree *>(n->data()) : nullptr;
}

// A card text as the editors write it: what an editor holding it shows.
std::string shownform(const std::string &text)
{
    static Fl_Double_Window *win = nullptr;
    static Fl_Rich_Text *probe = nullptr;
    if (!win) {
        Fl_Group *keep = Fl_Group::current();
        Fl_Group::current(nullptr);
        win = new Fl_Double_Window(400, 300);
        probe = new Fl_Rich_Text(0, 0, 400, 300);
        win->end();
        Fl_Group::current(keep);
    }
    probe->editor.imagedir(userfolder().c_str());
    probe->editor.sounddir(userfolder().c_str());
    // In the card editors' base size (the setting), which a text without sizes takes.
    rtfontsize(&probe->editor, getsetint(SET_DEFFONTSIZE));
    probe->editor.value(text.c_str(), 0);
    return probe->editor.rtf();
}

// The release a drag out of the list waits for, sent from inside the system drag's loop as the
// server sends it: at the drop point, with the modifiers the user holds.
struct Drop {
    int x = 0, y = 0, state = 0;
    bool waiting = false;
} drop;
void nowait(void *) {}
void releaseinloop(void *)
{
    Fl::remove_check(releaseinloop);
    if (!drop.waiting) return;
    drop.waiting = false;
    synth::mouse(mainui->winMain, FL_RELEASE, drop.x, drop.y, 1, drop.state);
    Fl::add_timeout(0.0, nowait);
}
void dropwatchdog(void *)
{
    ADD_FAILURE() << "the system drag never saw the release";
    Fl::pushed(nullptr);
}

// An entry of the main menu bar, found by its path.
Fl_Menu_Item *entry(const char *path)
{
    return const_cast<Fl_Menu_Item *>(mainui->mbMain->find_item(path));
}

// Opens a menu of the bar with Alt and its letter and picks the entry with this label.
void pickmenu(char letter, const char *label)
{
    MenuDriver::pickwithalt(mainui->winMain, letter, label);
}

const char *const EDITS[] = {"&Undo",           "&Redo", "C&ut", "&Paste", "&Delete", "insert image ...",
                             "insert sound ..."};

class EditorsFollow : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        choosemediafile = saved;
        delete home;
        home = nullptr;
    }
    // The program on a library of 40 cards in one database, two in another and a third without cards.
    void start()
    {
        delete home;
        home = new TempDir;
        CLibrary lib;
        for (int i = 0; i < 40; ++i) {
            sItem *card = newitem();
            const std::string q = "{\\rtf1\\ansi frage " + std::to_string(i) + "}";
            const std::string a = "{\\rtf1\\ansi \\i answer " + std::to_string(i) + "}";
            card->settexts(q.c_str(), a.c_str());
            databasenamed(lib, CARDS)->pushitem(card);
        }
        for (int i = 0; i < 2; ++i) {
            sItem *card = newitem();
            card->settexts("{\\rtf1\\ansi ziel}", "{\\rtf1\\ansi target}");
            databasenamed(lib, OTHER)->pushitem(card);
        }
        databasenamed(lib, EMPTY);
        ASSERT_TRUE(startonlibrary(lib, *home / "library.qv", *home / "base/"));
        synth::ignoreserverfocus();
        if (!mainui->winMain->contains(Fl::focus())) mainui->winMain->take_focus();
        soundfile = *home / "hello.wav";
        const std::string wave = mediabytes::wav();
        ASSERT_EQ(writebinfile(soundfile, wave.data(), wave.size()), 1);
        // The chooser, asked by its title, gives the picture or the sound.
        choosemediafile = [](std::string &result, const char *title, const char *) {
            result = std::strstr(title, "sound") ? soundfile : PICTURE;
            return 1;
        };
        Fl::copy("PQ", 2, 1);
        int wx = 0, wy = 0;
        treerowpoint(mainui->treeLib->tree, node(CARDS), 40, 8, wx, wy);
        synth::click(mainui->winMain, wx, wy);
        synth::settle();
        ASSERT_EQ(cardlistwidget()->rows(), 40);
    }
    // wide: with the moves of keys that delete and move the focus, middle clicks, the colour palette
    // and the size list besides the others.
    void run(unsigned seed, int steps, bool wide = false);
    void refusedquestion(int &rowx, int &rowy);

    TempDir *home = nullptr;
    int (*saved)(std::string &, const char *, const char *) = choosemediafile;
};

// The invariant after a step: see the top of the file.
void invariant(const std::string &step)
{
    SCOPED_TRACE(step);
    writependingtext();
    Fl_List_Single *list = cardlistwidget();
    const int n = list->nselected();
    EXPECT_EQ(mainui->outSelected->visible() != 0, n > 1) << "the count line with " << n << " selected";
    if (n > 1 && mainui->outSelected->visible())
        EXPECT_EQ(std::string(mainui->outSelected->value()), std::to_string(n) + " cards selected");
    const bool takes = rtquestion->editable() && rtquestion->active_r();
    EXPECT_EQ(takes, rtanswer->editable() && rtanswer->active_r())
        << "one editor takes changes, the other not";
    sItem *one = n == 1 ? rowcard(list, list->selectedrow()) : nullptr;
    EXPECT_EQ(takes, one != nullptr) << "the editors take changes with " << n << " rows selected";
    if (one) EXPECT_TRUE(editorsloadedfrom(one)) << "the editors hold another card than the selected one";
    sItem *shown = nullptr;
    for (const char *name : {CARDS, OTHER, EMPTY})
        for (int i = 0; i < db(name)->count(); ++i)
            if (editorsloadedfrom(db(name)->item(i))) shown = db(name)->item(i);
    if (shown) {
        EXPECT_EQ(rtquestion->rtf(), shownform(shown->question())) << "the question shown is not stored";
        EXPECT_EQ(rtanswer->rtf(), shownform(shown->answer())) << "the answer shown is not stored";
    } else {
        std::string text = rtquestion->plaintext() + rtanswer->plaintext();
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        EXPECT_EQ(text, "") << "text shown for no card";
    }
    for (Fl_Tool_Button *t : {tbBold, tbItalic, tbUnderline, tbStrike, tbSuperscript, tbSubscript, tbColor,
                              tbBullets, tbEnum, tbLeft, tbCenter, tbRight, tbCloze})
        EXPECT_EQ(t->active() != 0, takes) << "the format tool \"" << t->tooltip() << "\"";
    EXPECT_EQ(fontsizefield->active() != 0, takes) << "the size field";
    for (const char *label : EDITS)
        EXPECT_EQ(entry((std::string("&Edit/") + label).c_str())->active() != 0, takes) << "Edit > " << label;
}

// Picks a swatch of the colour palette once it is up, or closes it with Escape (swatch -1). It looks
// again until the palette is up: it is taken away once the press on the tool has returned.
struct Palette {
    int swatch = -1;
} palette;
void pickcolour(void *)
{
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (auto *picker = dynamic_cast<Fl_Color_Picker *>(w)) {
            if (!picker->shown() || !picker->visible()) break;
            if (palette.swatch < 0) {
                synth::key(picker, FL_Escape);
            } else {
                Fl_Widget *b = picker->child(palette.swatch);
                synth::click(picker, b->x() + b->w() / 2, b->y() + b->h() / 2);
            }
            return;
        }
    Fl::repeat_timeout(0.02, pickcolour);
}

void EditorsFollow::run(unsigned seed, int steps, bool wide)
{
    ASSERT_NO_FATAL_FAILURE(start());
    SCOPED_TRACE("seed " + std::to_string(seed) + (wide ? ", wide" : ""));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::mt19937 media(seed + 3);
    Fl_Window *win = mainui->winMain;
    Fl_List_Single *list = cardlistwidget();
    // Rows are drawn in the list's view box, where the list stands at rest.
    auto viewtop = [&] { return list->parent()->y() + Fl::box_dy(list->parent()->box()); };
    auto rowy = [&](int pos) {
        return viewtop() + list->headerheight() + pos * list->rowheight() - list->firstvisible() +
               list->rowheight() / 2;
    };
    // The display positions whose rows are wholly in view.
    auto inview = [&] {
        std::vector<int> out;
        const int top = viewtop() + list->headerheight(), bottom = viewtop() + list->h();
        for (int p = 0; p < list->displayrows(); ++p)
            if (rowy(p) - list->rowheight() / 2 >= top && rowy(p) + list->rowheight() / 2 <= bottom)
                out.push_back(p);
        return out;
    };
    const int rowx = list->x() + 60;
    const int mods[] = {0, FL_SHIFT, FL_CTRL};
    const char *const modnames[] = {"", "Shift+", "Ctrl+"};
    auto inside = [&](Fl_Widget *w, int &x, int &y) {
        x = w->x() + 4 + pick(std::max(1, w->w() - 16));
        y = w->y() + 4 + pick(std::max(1, std::min(w->h() - 8, 40)));
    };
    // The actions, and how many of every hundred steps take each.
    enum Act {
        GESTURE,
        ARROW,
        SELECTALL,
        UNSELECT,
        EDIT,
        TOOL,
        TYPING,
        LETTER,
        UNDOKEY,
        PASTEKEY,
        KEY,
        MIDDLE,
        COLOUR,
        SIZE,
        AUTOSCROLL,
        SWITCHQA,
        SESSION,
        NOCARDS
    };
    static const int narrow[] = {27,  33,  39,  45,  65,  72,  87,  92,  96,
                                 100, 100, 100, 100, 100, 100, 100, 100, 100};
    static const int widened[] = {17, 22, 27, 32, 45, 52, 64, 68, 71, 74, 80, 84, 89, 92, 95, 96, 98, 100};
    const int *const upto = wide ? widened : narrow;
    // The keys that delete, break a line or move the focus on, besides the letters.
    const struct {
        int key;
        const char *text, *name;
    } keys[] = {{FL_BackSpace, "\b", "BackSpace"},
                {FL_Delete, "", "Delete"},
                {FL_Enter, "\r", "Return"},
                {FL_Tab, "\t", "Tab"}};
    if (wide) Fl::copy("MQ", 2, 0);
    auto actionof = [upto](int n) {
        int a = 0;
        while (n >= upto[a])
            ++a;
        return Act(a);
    };
    auto within = [&](Act a) {
        return (a == 0 ? 0 : upto[a - 1]) + pick(upto[a] - (a == 0 ? 0 : upto[a - 1]));
    };
    // What a user does next depends a little on what was done last: having picked a card, one often
    // types into it; having typed, one goes to the menus; having selected all or none, to the Edit
    // menu. The run starts with the first card picked.
    Act last = GESTURE;
    std::vector<std::string> done;
    for (int step = 0; step < steps && !HasFailure(); ++step) {
        std::string what;
        int n = pick(100);
        if ((last == GESTURE || last == ARROW) && rtquestion->editable() && wide && pick(4) == 0)
            n = within(Act(COLOUR + pick(2)));
        else if ((last == GESTURE || last == ARROW) && rtquestion->editable() && pick(2))
            n = within(TYPING);
        else if (last == TYPING && pick(5) < 3)
            n = upto[ARROW] + pick(upto[EDIT] - upto[ARROW]);
        else if ((last == SELECTALL || last == UNSELECT) && pick(5) < 3)
            n = within(EDIT);
        const Act action = last = actionof(n);
        if (action == GESTURE) {
            // A press on a row, moves across 0 to 3 row boundaries (and back: A to D to B), a
            // release; a press that arms a drag of the selected rows takes them out to a drop
            // place, where the server's pointer is put first.
            const std::vector<int> view = inview();
            if (view.empty()) continue;
            const int mod = pick(3), from = view[size_t(pick(int(view.size())))];
            int legs[2] = {from + pick(7) - 3, from + pick(7) - 3};
            const int nlegs = pick(3);
            int dx = rowx, dy = rowy(from);
            const char *place = "the list";
            bool copy = false;
            switch (pick(5)) {
            case 0:
                inside(rtquestion, dx, dy), place = "the question";
                break;
            case 1:
                inside(rtanswer, dx, dy), place = "the answer";
                break;
            case 2:
            case 3: {
                Fl_Tree_Item *to = node(pick(2) ? CARDS : OTHER);
                place = to == node(CARDS) ? "its own database" : "the other database, with Ctrl (a copy)";
                treerowpoint(mainui->treeLib->tree, to, 40, 8, dx, dy);
                // Cards moved out of the list would leave the run fewer and fewer: they are copied.
                copy = to != node(CARDS);
                break;
            }
            default:
                dy = rowy(view[size_t(pick(int(view.size())))]);
            }
            what = std::string(modnames[mod]) + "press on position " + std::to_string(from);
            synth::warppointer(win, dx, dy);
            synth::mouse(win, FL_PUSH, rowx, rowy(from), 1, mods[mod]);
            if (Fl_List_Single::dragarmed() && nlegs > 0) {
                what += ", dragged out onto " + std::string(place);
                drop = {dx, dy, copy ? FL_CTRL : mods[mod], true};
                Fl::add_check(releaseinloop);
                Fl::add_timeout(10.0, dropwatchdog);
                synth::mouse(win, FL_DRAG, rowx, rowy(from) + list->rowheight(), 1, mods[mod]);
                Fl::remove_timeout(dropwatchdog);
                Fl::remove_check(releaseinloop);
                drop.waiting = false;
            } else {
                int y = rowy(from);
                for (int l = 0; l < nlegs; ++l) {
                    const int to = std::max(view.front(), std::min(view.back(), legs[l]));
                    // In moves of a few pixels each, as a slow hand makes them, or in one, as a quick one.
                    static const int speeds[] = {2, 6, 12, 100};
                    const int most = speeds[pick(4)];
                    what += ", to " + std::to_string(to) + " in moves of " + std::to_string(most) + " px";
                    const int target = rowy(to) + pick(5) - 2;
                    while (y != target) {
                        y += std::max(-most, std::min(most, target - y));
                        synth::mouse(win, FL_DRAG, rowx, y, 1, mods[mod]);
                    }
                }
                synth::mouse(win, FL_RELEASE, rowx, y, 1, mods[mod]);
                what += ", release";
            }
        } else if (action == ARROW) {
            const int key = pick(2) ? FL_Up : FL_Down;
            what = key == FL_Up ? "Up" : "Down";
            synth::key(win, key);
        } else if (action == SELECTALL) {
            what = "Items > Select All";
            pickmenu('i', "&Select All");
        } else if (action == UNSELECT) {
            what = "Items > Unselect";
            pickmenu('i', "U&nselect");
        } else if (action == EDIT) {
            // An Edit entry the user can pick; a dimmed one is not picked. An insert is of a picture
            // or a sound, drawn apart so that the other steps of a seed stay as they were.
            static const char *const picks[] = {"&Undo", "&Undo", "&Undo",  "&Redo",   "&Redo",
                                                "&Redo", "C&ut",  "&Paste", "&Delete", "insert image ..."};
            const char *label = picks[pick(10)];
            if (std::strcmp(label, "insert image ...") == 0 && media() % 2) label = "insert sound ...";
            what = std::string("Edit > ") + label;
            if (!entry((std::string("&Edit/") + label).c_str())->active())
                what += " (dimmed)";
            else
                pickmenu('e', label);
        } else if (action == SWITCHQA) {
            // Every card turned round: the editors show the side each is now asked from.
            what = "View > Switch QA";
            pickmenu('v', "Switch &QA");
        } else if (action == SESSION) {
            // A learning session on the selected database, its card edited on both sides with
            // clicks and letters, editing stopped and the session stopped: the card keeps what its
            // editors showed.
            what = "Learn";
            Fl_Group_Session *sg = sessiongroup();
            auto press = [](Fl_Widget *w) {
                synth::click(w->window(), w->x() + w->w() / 2, w->y() + w->h() / 2);
                synth::settle();
            };
            if (!tbLearn->active_r() || !tbLearn->visible_r()) continue;
            press(tbLearn);
            if (mainui->winLearning->shown()) {
                what += ", OK";
                MessageAnswerer none; // "No more items to learn": its OK
                press(labelled(mainui->winLearning, "OK"));
            }
            if (sessionkind == SESSION_NONE || !sg) {
                what += " (no session)";
            } else {
                press(sg->answergroup->child(0));
                press(sg->controlgroup->child(0)); // "Edit the content of this card"
                what += ", the card edited";
                EXPECT_TRUE(sessionediting()) << what;
                sItem *card = curitem();
                for (Fl_Rich_Text_Single *e : {rtquestion, rtanswer}) {
                    int x, y;
                    inside(e, x, y);
                    synth::click(e->window(), x, y);
                    what += std::string(": a click in the ") + (e == rtquestion ? "question" : "answer");
                    for (int n = 1 + pick(3); n > 0; --n) {
                        const char text[2] = {char('a' + pick(26)), 0};
                        what += std::string(", ") + text;
                        synth::key(win, text[0], 0, text);
                    }
                }
                writependingtext();
                const std::string q = rtquestion->rtf(), a = rtanswer->rtf();
                press(labelled(bandStopEdit, "stop editing"));
                {
                    MessageAnswerer yes(1); // "Yes"
                    press(tbStopSession);
                }
                if (mainui->winSessionInfo->shown()) press(labelled(mainui->winSessionInfo, "OK"));
                what += ", editing stopped, the session stopped";
                EXPECT_EQ(sessionkind, SESSION_NONE) << what;
                ASSERT_NE(card, nullptr) << what;
                EXPECT_EQ(q, shownform(card->question())) << what << ": the question edited is not stored";
                EXPECT_EQ(a, shownform(card->answer())) << what << ": the answer edited is not stored";
            }
        } else if (action == NOCARDS) {
            // The database without cards picked in the tree, letters, a paste and a BackSpace typed
            // with the focus where that left it and in the question clicked: no editor takes them.
            // Then the cards' database again.
            int wx = 0, wy = 0;
            treerowpoint(mainui->treeLib->tree, node(EMPTY), 40, 8, wx, wy);
            synth::click(win, wx, wy);
            synth::settle();
            what = "the database without cards picked";
            invariant(what);
            for (int twice = 0; twice < 2; ++twice) {
                const char text[2] = {char('a' + pick(26)), 0};
                what += std::string(", ") + text + ", Ctrl+V, BackSpace";
                synth::key(win, text[0], 0, text);
                synth::key(win, 'v', FL_CTRL, "\x16");
                synth::key(win, FL_BackSpace, 0, "\b");
                invariant(what);
                what += ", a click in the question";
                synth::click(win, rtquestion->x() + rtquestion->w() / 2, rtquestion->y() + 10);
            }
            treerowpoint(mainui->treeLib->tree, node(CARDS), 40, 8, wx, wy);
            synth::click(win, wx, wy);
            synth::settle();
            what += ", the cards' database picked again";
        } else if (action == TOOL) {
            Fl_Tool_Button *tools[] = {tbBold,    tbItalic, tbUnderline, tbStrike, tbSuperscript, tbSubscript,
                                       tbBullets, tbEnum,   tbLeft,      tbCenter, tbRight,       tbCloze};
            Fl_Tool_Button *t = tools[pick(12)];
            what = std::string("the tool \"") + t->tooltip() + "\"";
            if (!t->visible_r()) continue;
            synth::click(t->window(), t->x() + t->w() / 2, t->y() + t->h() / 2);
        } else if (action == TYPING) {
            // A click or a double click in an editor, and a few letters typed.
            Fl_Rich_Text_Single *e = pick(2) ? rtquestion : rtanswer;
            int x, y;
            inside(e, x, y);
            const bool twice = pick(3) == 0;
            what = std::string(twice ? "a double click" : "a click") + " in the " +
                   (e == rtquestion ? "question" : "answer");
            synth::mouse(win, FL_PUSH, x, y);
            synth::mouse(win, FL_RELEASE, x, y);
            if (twice) {
                synth::mouse(win, FL_PUSH, x, y, 1, 0, 1);
                synth::mouse(win, FL_RELEASE, x, y, 1, 0, 1);
            }
            for (int n = 1 + pick(3); n > 0; --n) {
                if (wide && pick(3) == 0) {
                    const auto &k = keys[pick(3)]; // Tab would take the focus on
                    what += std::string(", ") + k.name;
                    synth::key(win, k.key, 0, k.text);
                    continue;
                }
                const char text[2] = {char('a' + pick(26)), 0};
                what += std::string(", ") + text;
                synth::key(win, text[0], 0, text);
            }
            if (pick(3)) {
                what += ", Ctrl+Z";
                synth::key(win, 'z', FL_CTRL, "\x1a");
            }
        } else if (action == LETTER) {
            const char text[2] = {char('a' + pick(26)), 0};
            what = std::string("the letter ") + text;
            synth::key(win, text[0], 0, text);
        } else if (action == UNDOKEY) {
            // Undo and redo keys, wherever the keys go.
            const int k = pick(3);
            static const char *const names[] = {"Ctrl+Z", "Ctrl+Y", "Shift+Ctrl+Z"};
            what = names[k];
            synth::key(win, k == 1 ? 'y' : 'z', FL_CTRL | (k == 2 ? FL_SHIFT : 0), k == 1 ? "\x19" : "\x1a");
        } else if (action == PASTEKEY) {
            what = "Ctrl+V";
            synth::key(win, 'v', FL_CTRL, "\x16");
        } else if (action == KEY) {
            const auto &k = keys[pick(4)];
            what = k.name;
            synth::key(win, k.key, 0, k.text);
        } else if (action == MIDDLE) {
            // The middle button pastes the selection where it is pressed.
            Fl_Rich_Text_Single *e = pick(2) ? rtquestion : rtanswer;
            int x, y;
            inside(e, x, y);
            what = std::string("a middle click in the ") + (e == rtquestion ? "question" : "answer");
            synth::mouse(win, FL_PUSH, x, y, 2);
            synth::mouse(win, FL_RELEASE, x, y, 2);
        } else if (action == COLOUR) {
            // The palette, a swatch picked in it or closed with Escape; a word selected first at times.
            if (pick(2)) {
                Fl_Rich_Text_Single *e = pick(2) ? rtquestion : rtanswer;
                int x, y;
                inside(e, x, y);
                what =
                    std::string("a double click in the ") + (e == rtquestion ? "question" : "answer") + ", ";
                synth::mouse(win, FL_PUSH, x, y);
                synth::mouse(win, FL_RELEASE, x, y);
                synth::mouse(win, FL_PUSH, x, y, 1, 0, 1);
                synth::mouse(win, FL_RELEASE, x, y, 1, 0, 1);
            }
            palette = {pick(5) - 1};
            what += "the colour tool, " +
                    (palette.swatch < 0 ? std::string("Escape") : "swatch " + std::to_string(palette.swatch));
            Fl::add_timeout(0.0, pickcolour);
            synth::click(tbColor->window(), tbColor->x() + tbColor->w() / 2, tbColor->y() + tbColor->h() / 2);
            Fl::remove_timeout(pickcolour);
        } else if (action == AUTOSCROLL) {
            // A press on a row and a drag out past the list's edge, held there until the rows scroll
            // under the pointer (up when they can go no further down), then the release.
            const std::vector<int> view = inview();
            if (view.empty()) continue;
            const int from = view[size_t(pick(int(view.size())))];
            const bool canup = list->firstvisible() > 0, candown = view.back() < list->displayrows() - 1;
            if (!canup && !candown) continue;
            const bool down = candown && (!canup || pick(2));
            const int edge = down ? viewtop() + list->h() + 6 : viewtop() + list->headerheight() - 6;
            what = std::string("press on position ") + std::to_string(from) + ", held past the " +
                   (down ? "bottom" : "top");
            synth::mouse(win, FL_PUSH, rowx, rowy(from));
            if (Fl_List_Single::dragarmed()) {
                what += " (a selected row: released at once)";
                synth::mouse(win, FL_RELEASE, rowx, rowy(from));
            } else {
                int y = rowy(from);
                while (y != edge) {
                    y += std::max(-8, std::min(8, edge - y));
                    synth::mouse(win, FL_DRAG, rowx, y, 1);
                }
                const int was = list->firstvisible();
                if (!waitfor([&] { return list->firstvisible() != was; })) what += " (no scroll)";
                synth::mouse(win, FL_RELEASE, rowx, y);
                what += ", release";
            }
        } else {
            // A size from the size field's list.
            static const char *const sizes[] = {"8", "14", "24", "36", "72"};
            const char *size = sizes[pick(5)];
            what = std::string("the size ") + size + " from the list";
            if (fontsizefield->active()) {
                MenuDriver driver;
                driver.schedule({MenuDriver::downto(size), MenuDriver::press(FL_Enter)});
                synth::click(fontsizefield->window(), fontsizefield->x() + fontsizefield->w() - 8,
                             fontsizefield->y() + fontsizefield->h() / 2);
                Fl::check();
            } else {
                what += " (dimmed)";
            }
        }
        Fl::check();
        done.push_back("step " + std::to_string(step) + ": " + what);
        invariant(done.back());
    }
    if (HasFailure()) {
        std::string steps = "the steps of seed " + std::to_string(seed) + ":\n";
        for (const std::string &d : done)
            steps += "  " + d + "\n";
        std::printf("%s", steps.c_str());
        return;
    }
    // What the cards hold is what is saved.
    const int messages = floatmsgcount();
    synth::key(win, 's', FL_CTRL, "\x13");
    ASSERT_TRUE(waitfor([messages] { return floatmsgcount() > messages; })) << "no save";
    CLibrary saved;
    ASSERT_EQ(saved.load((*home / "library.qv").c_str()), 1);
    for (const char *name : {CARDS, OTHER}) {
        CDbTree *in = db(name), *out = nullptr;
        for (int i = 0; i < saved.root()->children(); ++i)
            if (std::string(saved.root()->child(i)->name()) == name)
                out = static_cast<CDbTree *>(saved.root()->child(i)->data());
        ASSERT_NE(out, nullptr) << name;
        ASSERT_EQ(out->count(), in->count()) << name;
        // The sides as stored, whichever direction View > Switch QA left the cards in.
        auto side = [](const sItem *card, bool answer) {
            return answer != (card->switched() != 0) ? card->answer() : card->question();
        };
        for (int i = 0; i < in->count(); ++i) {
            EXPECT_EQ(side(out->item(i), false), side(in->item(i), false)) << name << " card " << i;
            EXPECT_EQ(side(out->item(i), true), side(in->item(i), true)) << name << " card " << i;
        }
    }
}
} // namespace

// A few seeds here; more by hand with TESSARIN_RANDOM_SEED (and TESSARIN_RANDOM_STEPS).
TEST_F(EditorsFollow, RandomGesturesCommandsAndInsertsShowOnlyWhatTheCardsHold)
{
    const int steps = int(envsetting("TESSARIN_RANDOM_STEPS", 35));
    if (std::getenv("TESSARIN_RANDOM_SEED")) {
        run(envsetting("TESSARIN_RANDOM_SEED", 0), steps, envsetting("TESSARIN_RANDOM_WIDE", 0) != 0);
        return;
    }
    // Each of 6 and 15 fails with a report of a band's step before the step, and with Edit > Redo
    // on an editor that takes no changes; 9 inserts a sound.
    for (unsigned seed : {6u, 15u, 9u}) {
        run(seed, steps);
        if (HasFailure()) return;
    }
    // The wide run fails with a step of a band held past the list's edge that tells nothing.
    run(3u, steps, true);
}

// A card whose question is too large for the editor: its answer takes changes, its question shows
// why it takes none, and takes no focus. The commands that change a card text act on the editor
// the focus is in (the question's with the focus elsewhere), and are lit exactly while that one
// takes changes, as the focus comes and goes by clicks and Tab.
// The commands that change a card text, each lit or not as `on` says.
void commandslit(bool on)
{
    for (Fl_Tool_Button *t : {tbBold, tbItalic, tbUnderline, tbStrike, tbSuperscript, tbSubscript, tbColor,
                              tbBullets, tbEnum, tbLeft, tbCenter, tbRight, tbCloze})
        EXPECT_EQ(t->active() != 0, on) << "the format tool \"" << t->tooltip() << "\"";
    EXPECT_EQ(fontsizefield->active() != 0, on) << "the size field";
    for (const char *label : EDITS)
        EXPECT_EQ(entry((std::string("&Edit/") + label).c_str())->active() != 0, on) << "Edit > " << label;
}

// The first card's question made too large for an editor, and its row clicked: where that row is.
void EditorsFollow::refusedquestion(int &rowx, int &rowy)
{
    Fl_List_Single *list = cardlistwidget();
    sItem *card = db(CARDS)->item(0);
    std::string big = "{\\rtf1\\ansi ";
    big.append(Fl_Rich_Text_Single::SIDE_LIMIT, 'a');
    big += "}";
    card->setquestion(big.c_str());
    const int viewtop = list->parent()->y() + Fl::box_dy(list->parent()->box());
    rowx = list->x() + 60;
    rowy = viewtop + list->headerheight() + list->rowheight() / 2 - list->firstvisible();
    synth::click(mainui->winMain, rowx, rowy);
    synth::settle();
    ASSERT_EQ(list->nselected(), 1);
    ASSERT_EQ(rowcard(list, list->selectedrow()), card);
    ASSERT_TRUE(rtquestion->refused());
    ASSERT_TRUE(rtanswer->editable());
}

TEST_F(EditorsFollow, CommandsFollowTheFocusToAndFromTheSideTakingChanges)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Fl_Window *win = mainui->winMain;
    sItem *card = db(CARDS)->item(0);
    int rowx = 0, rowy = 0;
    ASSERT_NO_FATAL_FAILURE(refusedquestion(rowx, rowy));
    const std::string big = card->question();
    auto lit = [&](const char *how, bool on) {
        SCOPED_TRACE(how);
        EXPECT_EQ(Fl::focus() == rtanswer, on) << "the focus in the answer";
        commandslit(on);
    };
    auto clickin = [&](Fl_Rich_Text_Single *e) {
        synth::click(win, e->x() + e->w() / 2, e->y() + std::min(e->h() / 2, 20));
        Fl::check();
    };
    lit("the row clicked", false);
    clickin(rtanswer);
    lit("a click in the answer", true);
    clickin(rtquestion);
    lit("a click in the refused question", true);
    synth::key(win, FL_Tab);
    Fl::check();
    lit("Tab from the answer", false);
    clickin(rtanswer);
    lit("a click in the answer again", true);
    // Bold reaches the answer; the question keeps its text as it came.
    synth::click(tbBold->window(), tbBold->x() + tbBold->w() / 2, tbBold->y() + tbBold->h() / 2);
    synth::key(win, 'x', 0, "x");
    writependingtext();
    EXPECT_NE(card->answer().find("\\b"), std::string::npos) << card->answer();
    EXPECT_TRUE(card->question() == big);
    synth::click(win, rowx, rowy);
    Fl::check();
    lit("the row clicked again", false);
}

// Random moves of the focus over that card: clicks in either editor and on the card's row, Tab and
// Shift+Tab. After each the commands that change a card text are lit exactly while the editor they
// act on takes changes: the one the focus is in, the question with the focus elsewhere. A few seeds
// here; another by hand with TESSARIN_RANDOM_SEED.
TEST_F(EditorsFollow, RandomFocusMovesOverARefusedQuestionKeepTheCommandsWithTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Fl_Window *win = mainui->winMain;
    int rowx = 0, rowy = 0;
    ASSERT_NO_FATAL_FAILURE(refusedquestion(rowx, rowy));
    std::vector<unsigned> seeds = {1, 2, 3};
    if (std::getenv("TESSARIN_RANDOM_SEED")) seeds = {envsetting("TESSARIN_RANDOM_SEED", 0)};
    for (unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::string done;
        for (int step = 0; step < 20 && !HasFailure(); ++step) {
            const int what = int(rng() % 5);
            if (what < 2) {
                Fl_Rich_Text_Single *e = what ? rtanswer : rtquestion;
                synth::click(win, e->x() + e->w() / 2, e->y() + std::min(e->h() / 2, 20));
                done += what ? ", a click in the answer" : ", a click in the question";
            } else if (what == 2) {
                synth::click(win, rowx, rowy);
                done += ", a click on the card's row";
            } else {
                synth::key(win, FL_Tab, what == 3 ? 0 : FL_SHIFT, "\t");
                done += what == 3 ? ", Tab" : ", Shift+Tab";
            }
            Fl::check();
            SCOPED_TRACE("after" + done.substr(1));
            ASSERT_EQ(rowcard(cardlistwidget(), cardlistwidget()->selectedrow()), db(CARDS)->item(0));
            Fl_Widget *f = Fl::focus();
            Fl_Rich_Text_Single *acted =
                f == rtanswer || (!f && Fl_Rich_Text_Single::lastfocused() == rtanswer) ? rtanswer
                                                                                        : rtquestion;
            commandslit(acted->editable() && acted->active_r());
        }
    }
}
