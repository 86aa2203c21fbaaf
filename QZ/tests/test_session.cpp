// Sessions driven through the real main window: repetition with its drill phase, learn, drill,
// a "Repeat all" chain, the stop questions and editing a card during a session. Each starts the
// program in this process on a library made for it (due days relative to today), presses the real
// buttons with synthetic events, saves, and reads the saved file back.
#include <gtest/gtest.h>

#include "StartProgram.h"
#include "qzcommands.h"
#include "qzedit.h"
#include "qzhelp.h"
#include "qzlisttree.h"
#include "qzrebar.h"
#include "qzsession.h"
#include "sessionview/tests/PngShot.h"

#include "MenuDriver.h"

#include "files/Autosave.h"
#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "sessionview/Fl_Card_Anim.h"
#include "sessionview/Fl_Group_Session.h"
#include "sessionview/Fl_SessionInfo.h"
#include "sessionview/Fl_View_Button.h"
#include "sessionview/QZ_Timer.h"
#include "sessionview/logic/SessionState.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "settings/SettingsFile.h"
#include "testsupport/TempDir.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "ui/Qz_Search.h"
#include "ui/SettingsDialog.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/Fl_Group_Keep2nd.h"
#include "widgets/Fl_Input_Theme.h"
#include "widgets/Fl_Menu_Bar_Theme.h"
#include "widgets/Fl_Rebar.h"
#include "widgets/Fl_Rebar_Band.h"
#include "widgets/Fl_Round_Button_Theme.h"
#include "widgets/Fl_Splitter.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/Fl_Vista_Choice.h"
#include "widgets/Fl_Vista_Menu_Button.h"
#include "widgets/Fl_Vista_Value_Slider.h"
#include "widgets/MessageBox.h"
#include "widgets/WindowFocus.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <typeinfo>

namespace fs = std::filesystem;
using namespace synth;

namespace
{
// The program's clock, moved on by the test so that session times are known.
time_t fakenow = 0;
time_t fakeclock()
{
    return fakenow;
}

// One card: its current record as given.
// The next-repetition day of a new card in the specs below; other days count from today.
constexpr int NEW = 1 << 30;

struct sCardSpec {
    const char *q;
    int nd; // relative to today, or NEW
    float ef;
    int nr, in, n, nrs;
};

// The plain text of a card's current question, without surrounding blanks.
std::string plain(const sItem *card)
{
    std::string t = sItem::plaintext(card->question(), 0);
    while (!t.empty() && std::isspace((unsigned char)t.back()))
        t.pop_back();
    while (!t.empty() && std::isspace((unsigned char)t.front()))
        t.erase(t.begin());
    return t;
}

sItem *makecard(const sCardSpec &s)
{
    sItem *c = newitem();
    c->settexts(std::string("{\\rtf1\\ansi ") + s.q + "}",
                std::string("{\\rtf1\\ansi answer to ") + s.q + "}");
    sRepRecord &r = c->currecord();
    r.ND = s.nd == NEW ? 0 : today() + s.nd;
    r.ef = s.ef;
    r.NR = s.nr;
    r.In = s.in;
    r.n = s.n;
    r.nrs = s.nrs;
    return c;
}

struct sDbSpec {
    const char *name;
    std::vector<sCardSpec> cards;
};

// The first node of the library labelled name (depth first).
Fl_Tree_Item *findnode(Fl_Tree_Item *item, const std::string &name)
{
    if (item->name() && name == item->name()) return item;
    for (int i = 0; i < item->children(); i++)
        if (Fl_Tree_Item *f = findnode(item->child(i), name)) return f;
    return nullptr;
}

CDbTree *dbof(CLibrary &lib, const std::string &name)
{
    Fl_Tree_Item *n = findnode(lib.root(), name);
    return n ? static_cast<CDbTree *>(n->data()) : nullptr;
}

sItem *cardof(CDbTree *db, const std::string &q)
{
    for (int i = 0; i < db->count(); i++)
        if (plain(db->item(i)) == q) return db->item(i);
    return nullptr;
}

// Answers the question boxes shown while it lives, one planned answer each: 0, 1, 2 press that
// button, -1 presses Escape, -2 Return. The texts asked are kept.
struct Answerer {
    std::deque<int> plan;
    std::vector<std::string> texts;
    bool pressed = false;
    std::function<void()> onshow; // runs while a box is up, before its answer
    explicit Answerer(std::deque<int> p, std::function<void()> look = nullptr)
        : plan(std::move(p)), onshow(std::move(look))
    {
        Fl::add_timeout(0.05, tick, this);
    }
    ~Answerer() { Fl::remove_timeout(tick, this); }
    static void tick(void *data)
    {
        auto *self = static_cast<Answerer *>(data);
        sMsgForm parts = msgformparts();
        if (!parts.form->shown()) {
            self->pressed = false;
        } else if (!self->pressed && !self->plan.empty()) {
            self->pressed = true;
            self->texts.push_back(parts.text->label() ? parts.text->label() : "");
            if (self->onshow) self->onshow();
            int a = self->plan.front();
            self->plan.pop_front();
            if (a < 0) {
                // The key goes where the focus is, as it would for the user looking at the box.
                Fl::focus(parts.middle);
                if (a == -1)
                    key(parts.form, FL_Escape);
                else
                    key(parts.form, FL_Enter, 0, "\r");
            } else {
                Fl_Button *b = a == 0 ? parts.right : a == 1 ? parts.middle : parts.left;
                click(parts.form, b->x() + 3, b->y() + 3);
            }
        }
        Fl::repeat_timeout(0.05, tick, data);
    }
};

class Sessions : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fakenow = noontoday();
        setclocksource(fakeclock);
        resetdaycache();
        home = new TempDir;
        path = *home / "library.qv";
    }
    void TearDown() override
    {
        if (sessionkind) stopsession(0);
        if (mainui) mainui->winSessionInfo->hide();
        setclocksource(nullptr);
        delete home;
    }

    // Writes a library of databases (the first node of each spec a database at the top level) and
    // starts the program on it.
    void start(const std::vector<sDbSpec> &dbs)
    {
        CLibrary lib;
        for (const sDbSpec &spec : dbs) {
            auto *db = new CDbTree;
            db->name = spec.name;
            db->setretention(0.85f);
            for (const sCardSpec &c : spec.cards)
                db->pushitem(makecard(c));
            lib.root()->addchild(spec.name, 3, 4, db, nullptr);
        }
        ASSERT_TRUE(startonlibrary(lib, path, *home / "base/"));
        // The settings of a fresh user: drill after repetition, one level, nothing shuffled.
        putsetint(SET_CARDVIEW, 0);
        putsetint(SET_CENTERCARDSQ, 1);
    }

    CDbTree *db(const std::string &name) { return dbof(thelibrary(), name); }

    void select(const std::string &name)
    {
        Fl_Tree_Item *node = findnode(thelibrary().root(), name);
        ASSERT_NE(node, nullptr);
        mainui->treeLib->tree.selectitem(node, 1);
        updatetree(1);
        settle();
    }

    // Presses a widget of the main window or of a dialog with the mouse.
    static void press(Fl_Widget *w)
    {
        ASSERT_NE(w, nullptr);
        settle();
        ASSERT_TRUE(w->visible_r()) << (w->label() ? w->label() : w->tooltip() ? w->tooltip() : "?");
        Fl_Window *win = w->window();
        click(win, w->x() + w->w() / 2, w->y() + w->h() / 2);
        settle();
    }
    static Fl_Widget *labelled(Fl_Group *g, const char *label)
    {
        for (int i = 0; i < g->children(); i++) {
            Fl_Widget *c = g->child(i);
            if (c->label() && std::strcmp(c->label(), label) == 0) return c;
            if (Fl_Group *inner = c->as_group())
                if (Fl_Widget *f = labelled(inner, label)) return f;
        }
        return nullptr;
    }
    static void ok(Fl_Double_Window *dialog)
    {
        ASSERT_TRUE(dialog->shown());
        press(labelled(dialog, "OK"));
    }
    static Fl_Widget *button(Fl_Group *g, int i) { return g->child(i); }
    static void showanswer() { press(button(sessiongroup()->answergroup, 0)); }
    // Learns the first `items` new cards of the database, each by one right answer.
    void learn(const std::string &name, const char *items)
    {
        select(name);
        press(tbLearn);
        mainui->radLearnItems->setonly();
        mainui->inLearnItems->value(items);
        mainui->sldLearnNewReps->value(1);
        ok(mainui->winLearning);
    }
    static void rate(int grade) { press(button(sessiongroup()->ratinggroup, grade - 1)); }
    static void tick(int seconds) { fakenow += seconds; }
    // A status message on show with that text.
    static bool saidtext(const char *text)
    {
        for (int i = 0; i < mainui->winMain->children(); i++) {
            auto *m = dynamic_cast<Fl_Float_Message *>(mainui->winMain->child(i));
            if (m && m->text() && std::strcmp(m->text(), text) == 0) return true;
        }
        return false;
    }

    // A repetition of the three due cards of "Stop", the first failed into the drill queue; first
    // is that card, second the one shown next.
    void failfirstofthree(sItem *&first, sItem *&second)
    {
        start({{"Stop",
                {{"x", -1, 2.5f, 4, 10, 4, 0}, {"y", -1, 2.5f, 4, 10, 4, 0}, {"z", -1, 2.5f, 4, 10, 4, 0}}}});
        select("Stop");
        press(tbRepeat);
        ok(mainui->winRepetition);
        first = curitem();
        showanswer();
        rate(2);
        second = curitem();
    }

    // Saves with the program's own save and reads the file into lib.
    void saveandread(CLibrary &lib)
    {
        ASSERT_EQ(cbSave(path.c_str()), 1);
        ASSERT_EQ(lib.load(path.c_str()), 1);
    }

    TempDir *home = nullptr;
    std::string path;
};

void expectrecord(sItem *card, float ef, int nr, int in, int n, int nd)
{
    ASSERT_NE(card, nullptr);
    const sRepRecord &r = card->currecord();
    SCOPED_TRACE(plain(card));
    EXPECT_NEAR(r.ef, ef, 1e-5);
    EXPECT_EQ(r.NR, nr);
    EXPECT_EQ(r.In, in);
    EXPECT_EQ(r.n, n);
    EXPECT_EQ(r.ND, nd == NEW ? 0 : today() + nd);
}

TEST_F(Sessions, RepetitionThenItsDrillPhase)
{
    start({{"Verbs",
            {{"sein", 0, 2.5f, 3, 10, 3, 0},
             {"haben", -1, 2.0f, 5, 6, 2, 1},
             {"gehen", 0, 2.5f, 1, 1, 1, 0},
             {"laufen", 5, 2.5f, 2, 4, 2, 0}}}});
    select("Verbs");
    press(tbRepeat);
    ASSERT_TRUE(mainui->winRepetition->shown());
    ok(mainui->winRepetition);
    ASSERT_EQ(sessionkind, SESSION_REPETITION);
    EXPECT_TRUE(mainui->grpSession->visible());
    // Each card gets the grade chosen for it, whatever the order; 30 s each.
    const std::map<std::string, int> grades = {{"sein", 5}, {"haben", 2}, {"gehen", 4}};
    for (int i = 0; i < 3; i++) {
        sItem *card = curitem();
        ASSERT_NE(card, nullptr);
        tick(30);
        showanswer();
        EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::RATING);
        rate(grades.at(plain(card)));
    }
    // The drill phase: "haben" failed and comes back; 10 s, then "excellent".
    EXPECT_TRUE(saidtext("starting drill session"));
    ASSERT_EQ(db("Verbs")->repsleft(), 0);
    ASSERT_NE(curitem(), nullptr);
    EXPECT_EQ(plain(curitem()), "haben");
    tick(10);
    showanswer();
    rate(5);
    // The summary of a repetition, then the library layout.
    EXPECT_TRUE(mainui->winSessionInfo->shown());
    EXPECT_EQ(sessioninfo()->kind(), 2);
    ok(mainui->winSessionInfo);
    EXPECT_EQ(sessionkind, SESSION_NONE);
    EXPECT_TRUE(mainui->grpEditor->visible());

    CLibrary saved;
    saveandread(saved);
    CDbTree *v = dbof(saved, "Verbs");
    ASSERT_NE(v, nullptr);
    // sein, 5: EF 1.7 + 1.4 - 0.5 = 2.6 -> 2.5; n 4; interval 10 x 2.5 (retention 85 %: factor 1)
    // + 0.5 -> 25.
    expectrecord(cardof(v, "sein"), 2.5f, 4, 25, 4, 25);
    // haben, 2: a lapse, n back to 1, EF 1.2 + 0.56 - 0.08 = 1.68, interval 1. The drill phase's
    // grade changes no record.
    expectrecord(cardof(v, "haben"), 1.68f, 6, 1, 1, 1);
    EXPECT_EQ(cardof(v, "haben")->currecord().nrs, 2);
    // gehen, 4: EF 1.7 + 1.12 - 0.32 = 2.5, n 2, interval 4.
    expectrecord(cardof(v, "gehen"), 2.5f, 2, 4, 2, 4);
    expectrecord(cardof(v, "laufen"), 2.5f, 2, 4, 2, 5);
    ASSERT_EQ(v->stats.history.size(), 1u);
    const sStatRec &rec = v->stats.history[0];
    EXPECT_EQ(rec.time_rep, 90);
    EXPECT_EQ(rec.time, 100);
    EXPECT_FLOAT_EQ(rec.avg_time_it, 30.0f);
    EXPECT_NEAR(rec.ret_rate, 2.0f / 3.0f, 1e-6); // "%f" in the file
    EXPECT_EQ(rec.nit_rep, 3);
    EXPECT_EQ(rec.nit_drill, 1);
    EXPECT_EQ(rec.nit_repexp, 2); // sein and haben had more than 2 repetitions
    EXPECT_EQ(rec.nit_repnew, 1);
    EXPECT_EQ(rec.nit_drillexp, 1);
    EXPECT_EQ(rec.nit_drillnew, 0);
}

// Every grade of a repeated card, each in a repetition of its own database: a grade of 3 or less
// fails the card, which comes back in the drill phase; the session's summary and its saved record
// count it so. (Each card took 10 s more than its grade in seconds.)
TEST_F(Sessions, EachGradeFailsOrPassesTheRepeatedCard)
{
    const struct {
        int grade;
        bool fails, drilled;
        int nit_drill;
        float ret_rate, avg_time_it;
        const char *failedshown, *rateshown;
    } rows[] = {
        {1, true, true, 1, 0.0f, 11.0f, "1", "0.00%"},     // the lowest grade
        {2, true, true, 1, 0.0f, 12.0f, "1", "0.00%"},     // fails too
        {3, true, true, 1, 0.0f, 13.0f, "1", "0.00%"},     // the highest grade that fails
        {4, false, false, 0, 1.0f, 14.0f, "0", "100.00%"}, // the lowest that passes
        {5, false, false, 0, 1.0f, 15.0f, "0", "100.00%"},
    };
    std::vector<sDbSpec> dbs;
    std::vector<std::string> names;
    for (const auto &row : rows)
        names.push_back("Grade" + std::to_string(row.grade));
    for (const std::string &name : names)
        dbs.push_back({name.c_str(), {{"card", -1, 2.5f, 4, 10, 4, 0}}});
    start(dbs);
    for (size_t i = 0; i < std::size(rows); i++) {
        const auto &row = rows[i];
        SCOPED_TRACE(names[i]);
        select(names[i]);
        press(tbRepeat);
        ok(mainui->winRepetition);
        ASSERT_EQ(sessionkind, SESSION_REPETITION);
        sItem *card = curitem();
        ASSERT_NE(card, nullptr);
        tick(10 + row.grade);
        showanswer();
        rate(row.grade);
        // A passed card ends the session at once, with its summary; a failed one comes back.
        EXPECT_EQ(mainui->winSessionInfo->shown() == 0, row.drilled);
        if (row.drilled) {
            EXPECT_TRUE(saidtext("starting drill session"));
            ASSERT_EQ(sessionkind, SESSION_REPETITION);
            EXPECT_EQ(curitem(), card);
            tick(4);
            showanswer();
            rate(5);
        }
        ASSERT_TRUE(mainui->winSessionInfo->shown());
        std::map<std::string, std::string> shown;
        for (const SummaryRow &r : sessioninfo()->rows())
            shown[r.label] = r.value;
        EXPECT_EQ(shown["Failed items:"], row.failedshown);
        EXPECT_EQ(shown["Retention rate:"], row.rateshown);
        ok(mainui->winSessionInfo);
        EXPECT_EQ(sessionkind, SESSION_NONE);
    }
    CLibrary saved;
    saveandread(saved);
    for (size_t i = 0; i < std::size(rows); i++) {
        const auto &row = rows[i];
        SCOPED_TRACE(names[i]);
        CDbTree *d = dbof(saved, names[i]);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->stats.history.size(), 1u);
        const sStatRec &rec = d->stats.history[0];
        EXPECT_EQ(rec.nit_rep, 1);
        EXPECT_EQ(rec.nit_drill, row.nit_drill);
        EXPECT_EQ(rec.nit_drillexp, row.nit_drill);
        EXPECT_FLOAT_EQ(rec.ret_rate, row.ret_rate);
        EXPECT_FLOAT_EQ(rec.avg_time_it, row.avg_time_it);
        EXPECT_EQ(rec.time_rep, 10 + row.grade);
        EXPECT_EQ(rec.time, 10 + row.grade + (row.fails ? 4 : 0));
    }
}

TEST_F(Sessions, LearnTakesTheFirstNewCardsAndAnEmptyQueueStartsNothing)
{
    start({{"Words",
            {{"eins", NEW, 2.5f, 0, 0, 0, 0},
             {"zwei", NEW, 2.5f, 0, 0, 0, 0},
             {"drei", NEW, 2.5f, 0, 0, 0, 0},
             {"vier", 3, 2.2f, 4, 9, 3, 0},
             {"fuenf", 2, 2.2f, 4, 9, 3, 0}}}});
    // "learn selected items" with only scheduled cards selected: nothing to learn among them, no
    // session; the message does not say the database has none, for it has three.
    select("Words");
    Fl_List_Single *list = cardlistwidget();
    list->deselectall();
    for (int row = 0; row < list->rows(); row++) {
        auto *card = static_cast<sItem *>(list->cell(0, row)->data());
        if (card->currecord().ND > 0) list->selectrow(row);
    }
    ASSERT_EQ(list->nselected(), 2);
    press(tbLearn);
    ASSERT_TRUE(mainui->winLearning->shown());
    EXPECT_TRUE(mainui->radLearnItems->value()); // no new card among the selected rows
    press(mainui->radLearnSelected);
    ASSERT_TRUE(mainui->radLearnSelected->value());
    ok(mainui->winLearning);
    EXPECT_EQ(sessionkind, SESSION_NONE);
    EXPECT_TRUE(saidtext("No more items to learn among the selected items"));
    EXPECT_FALSE(saidtext("No more items to learn in this database"));
    EXPECT_TRUE(mainui->grpEditor->visible());

    // Two new cards at one level: each is learned by one right answer.
    learn("Words", "2");
    ASSERT_EQ(sessionkind, SESSION_LEARN);
    EXPECT_EQ(getsetint(SET_LEARNNEWITEMS), 2);
    for (int i = 0; i < 2; i++) {
        ASSERT_NE(curitem(), nullptr);
        showanswer();
        EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::LEARN);
        press(button(sessiongroup()->learngroup, 1));
    }
    EXPECT_TRUE(mainui->winSessionInfo->shown());
    EXPECT_EQ(sessioninfo()->kind(), 0);
    ok(mainui->winSessionInfo);
    EXPECT_EQ(sessionkind, SESSION_NONE);

    CLibrary saved;
    saveandread(saved);
    CDbTree *w = dbof(saved, "Words");
    // Learned: due tomorrow, one repetition; the third new card waits; no statistics record.
    expectrecord(cardof(w, "eins"), 2.5f, 1, 0, 1, 1);
    expectrecord(cardof(w, "zwei"), 2.5f, 1, 0, 1, 1);
    expectrecord(cardof(w, "drei"), 2.5f, 0, 0, 0, NEW);
    EXPECT_TRUE(w->stats.history.empty());
}

// The settings file keeps "diffuse" and "random": the learning dialog shows them as it is drawn, the
// same as when the user picks them from the lists, and OK runs the session with them.
TEST_F(Sessions, LearningDialogShowsTheMethodAndModeInForce)
{
    fs::create_directories(*home / "base/user000");
    std::ofstream(*home / "base/user000/qv_settings.xml")
        << "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n<databases />\n<settings>\n"
           "<set name=\"learn.mode\" type=\"i\" value=\"1\" />\n"
           "<set name=\"learn.method\" type=\"i\" value=\"1\" />\n"
           "<set name=\"learn.newitemfail\" type=\"i\" value=\"6\" />\n"
           "<set name=\"gui.firsttime\" type=\"i\" value=\"0\" />\n"
           "<set name=\"set.tipofday\" type=\"i\" value=\"0\" />\n"
           "<set name=\"set.startupcheckupd\" type=\"i\" value=\"0\" />\n</settings>\n</Tessarin>\n";
    start({{"Words", {{"eins", NEW, 2.5f, 0, 0, 0, 0}, {"zwei", NEW, 2.5f, 0, 0, 0, 0}}}});
    select("Words");
    press(tbLearn);
    Fl_Double_Window *dialog = mainui->winLearning;
    ASSERT_TRUE(dialog->shown());
    Fl_Vista_Menu_Button *method = mainui->chLearnMethod, *mode = mainui->chLearnMode;
    move(dialog, 2, 2); // the pointer away from both buttons
    settle();
    EXPECT_STREQ(method->label(), "diffuse");
    EXPECT_STREQ(mode->label(), "random");
    auto face = [dialog](Fl_Widget *w) {
        Snapshot shot = snapshot(dialog);
        std::vector<unsigned char> px;
        for (int y = w->y(); y < w->y() + w->h(); y++)
            px.insert(px.end(), shot.at(w->x(), y), shot.at(w->x() + w->w(), y));
        return px;
    };
    const auto shownmethod = face(method), shownmode = face(mode);
    // The same entries picked from the lists by the user draw the same faces.
    for (auto [button, entry] : {std::pair{method, "diffuse"}, std::pair{mode, "random"}}) {
        MenuDriver driver;
        driver.schedule({MenuDriver::downto(entry), MenuDriver::press(FL_Enter)});
        press(button);
        EXPECT_STREQ(button->label(), entry);
    }
    move(dialog, 2, 2);
    settle();
    EXPECT_TRUE(face(method) == shownmethod) << "the method drawn at the start was not \"diffuse\"";
    EXPECT_TRUE(face(mode) == shownmode) << "the mode drawn at the start was not \"random\"";
    ok(dialog);
    ASSERT_EQ(sessionkind, SESSION_LEARN);
    EXPECT_EQ(db("Words")->learnmethod(), 1); // random
    EXPECT_EQ(db("Words")->faillimit(), 6);   // diffuse keeps its fail limit
}

// With "items" emptied by the user, OK says that the number is missing, not that nothing is left
// to learn, and starts nothing; with a number typed in the session starts.
TEST_F(Sessions, LearningWithoutANumberOfItemsSaysSo)
{
    start({{"Words", {{"eins", NEW, 2.5f, 0, 0, 0, 0}, {"zwei", NEW, 2.5f, 0, 0, 0, 0}}}});
    select("Words");
    press(tbLearn);
    Fl_Double_Window *dialog = mainui->winLearning;
    ASSERT_TRUE(dialog->shown());
    mainui->radLearnItems->setonly();
    Fl_Input *items = mainui->inLearnItems;
    press(items);
    key(dialog, FL_End);
    for (int i = 0; i < 12; i++)
        key(dialog, FL_BackSpace, 0, "\b");
    ASSERT_STREQ(items->value(), "");
    ok(dialog);
    EXPECT_EQ(sessionkind, SESSION_NONE);
    EXPECT_TRUE(saidtext("Please enter the number of items to learn"));
    EXPECT_FALSE(saidtext("No more items to learn in this database"));
    press(tbLearn);
    ASSERT_TRUE(dialog->shown());
    press(items);
    key(dialog, '2', 0, "2");
    ok(dialog);
    EXPECT_EQ(sessionkind, SESSION_LEARN);
}

TEST_F(Sessions, DrillOnlyTheLearnedCards)
{
    start({{"Drill",
            {{"rot", 10, 2.1f, 4, 12, 3, 1},
             {"blau", 7, 2.3f, 3, 8, 2, 0},
             {"gruen", NEW, 2.5f, 0, 0, 0, 0}}}});
    select("Drill");
    press(tbDrill);
    ASSERT_TRUE(mainui->winDrill->shown());
    EXPECT_EQ(mainui->chDrillFrom->value(), 0); // "learned" with one selected row
    ok(mainui->winDrill);
    ASSERT_EQ(sessionkind, SESSION_DRILL);
    // rot goes to the repetition stack; blau fails once, then is right.
    int blaufailed = 0, steps = 0;
    while (sessionkind == SESSION_DRILL && steps++ < 10) {
        sItem *card = curitem();
        ASSERT_NE(card, nullptr);
        EXPECT_NE(plain(card), "gruen");
        showanswer();
        EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::DRILL);
        int index = plain(card) == "rot" ? 0 : blaufailed++ ? 2 : 1;
        press(button(sessiongroup()->drillgroup, index));
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(sessioninfo()->kind(), 1);
    ok(mainui->winSessionInfo);

    CLibrary saved;
    saveandread(saved);
    CDbTree *d = dbof(saved, "Drill");
    // The stack makes rot due today; drill answers change nothing else.
    expectrecord(cardof(d, "rot"), 2.1f, 4, 12, 3, 0);
    expectrecord(cardof(d, "blau"), 2.3f, 3, 8, 2, 7);
    expectrecord(cardof(d, "gruen"), 2.5f, 0, 0, 0, NEW);
    EXPECT_TRUE(d->stats.history.empty());
}

namespace
{
// The autosave's clock: a second later at every look, so that with an interval of 0 the thread
// writes after every change.
std::atomic<time_t> autosaveticks{1000};
time_t autosaveclock()
{
    return autosaveticks.fetch_add(1);
}

// Every card of the database as the file keeps it: question, next day, repetitions, interval.
std::string records(CDbTree *db)
{
    std::string out;
    for (int i = 0; db && i < db->count(); i++) {
        const sRepRecord &r = db->item(i)->currecord();
        out += plain(db->item(i)) + " " + std::to_string(r.ND) + " " + std::to_string(r.NR) + " " +
               std::to_string(r.In) + "; ";
    }
    return out;
}
} // namespace

// A learn session at two levels (the card comes back once the queue has counted down to it) and a
// drill, each answered with the buttons, while the autosave thread writes after every change: each
// autosave holds the cards as the session has made them so far. (Under ThreadSanitizer a field that
// the session moves on while the autosave may be reading it is a reported race.)
TEST_F(Sessions, LearnAndDrillWhileTheAutosaveWritesEveryChange)
{
    start({{"Words", {{"eins", NEW, 2.5f, 0, 0, 0, 0}, {"zwei", 3, 2.2f, 4, 9, 3, 0}}}});
    setautosaveclock(autosaveclock);
    setautosavetime(0);
    setautosaveon(1);
    startautosave();
    struct Off {
        ~Off()
        {
            setautosaveon(0);
            stopautosave();
            setautosaveclock(nullptr);
        }
    } off;
    // The user looks at the card until the autosave has written it, as it is now. A write under
    // way when the card changed ends with the cards as they were before; the one after it has
    // them as they are. Every autosave loads.
    auto autosaved = [this](const char *when) {
        SCOPED_TRACE(when);
        const std::string now = records(db("Words"));
        int seen = autosavecount();
        std::string held = "(no autosave came)";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (held != now && std::chrono::steady_clock::now() < until) {
            Fl::wait(0.02);
            if (autosavecount() == seen) continue;
            seen = autosavecount();
            CLibrary file;
            ASSERT_EQ(file.load(autosavefile().c_str()), 1) << file.error();
            held = records(dbof(file, "Words"));
        }
        EXPECT_EQ(held, now);
    };

    select("Words");
    press(tbLearn);
    mainui->radLearnItems->setonly();
    mainui->inLearnItems->value("1");
    mainui->sldLearnNewReps->value(2);
    ok(mainui->winLearning);
    ASSERT_EQ(sessionkind, SESSION_LEARN);
    autosaved("learning begun");
    int answers = 0;
    while (sessionkind == SESSION_LEARN && answers < 10) {
        ASSERT_NE(curitem(), nullptr);
        EXPECT_EQ(plain(curitem()), "eins");
        showanswer();
        press(button(sessiongroup()->learngroup, 1));
        answers++;
        autosaved("learn answer");
    }
    EXPECT_EQ(answers, 2) << "once at each of the two levels";
    ok(mainui->winSessionInfo);
    expectrecord(cardof(db("Words"), "eins"), 2.5f, 1, 0, 1, 1);

    press(tbDrill);
    ok(mainui->winDrill);
    ASSERT_EQ(sessionkind, SESSION_DRILL);
    autosaved("drill begun");
    for (answers = 0; sessionkind == SESSION_DRILL && answers < 10; answers++) {
        showanswer();
        press(button(sessiongroup()->drillgroup, 2));
    }
    EXPECT_EQ(answers, 2);
    ok(mainui->winSessionInfo);
    CLibrary saved;
    saveandread(saved);
    EXPECT_EQ(records(dbof(saved, "Words")), records(db("Words")));
    expectrecord(cardof(dbof(saved, "Words"), "eins"), 2.5f, 1, 0, 1, 1);
    expectrecord(cardof(dbof(saved, "Words"), "zwei"), 2.2f, 4, 9, 3, 3);
}

TEST_F(Sessions, RepeatAllChainsTheDueDatabasesAndSkipsOneWithNothingDue)
{
    start({{"Alpha", {{"a1", -2, 2.5f, 4, 10, 4, 0}}},
           {"Beta", {{"b1", 9, 2.5f, 4, 10, 4, 0}}},
           {"Gamma", {{"c1", -1, 2.5f, 4, 10, 4, 0}}}});
    // The search results hold Alpha's card: chained last, and nothing is due there any more when
    // its turn comes.
    thelibrary().getsearch()->pushitem(db("Alpha")->item(0));
    // Cancel drops the chain: a learn session elsewhere would not continue it.
    CMainUI::cbRepAll(mainui->mbMain, nullptr);
    ASSERT_EQ(repallqueue.size(), 3u);
    press(labelled(mainui->winRepetition, "Cancel"));
    EXPECT_TRUE(repallqueue.empty());

    CMainUI::cbRepAll(mainui->mbMain, nullptr);
    ASSERT_EQ(curdb(), db("Alpha"));
    ok(mainui->winRepetition);
    const char *order[] = {"a1", "c1"};
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(sessionkind, SESSION_REPETITION);
        ASSERT_NE(curitem(), nullptr);
        EXPECT_EQ(plain(curitem()), order[i]);
        showanswer();
        rate(4);
        ASSERT_TRUE(mainui->winSessionInfo->shown());
        ok(mainui->winSessionInfo);
        if (i == 0) EXPECT_TRUE(saidtext("Repeat now: Gamma"));
    }
    EXPECT_EQ(sessionkind, SESSION_NONE);
    EXPECT_TRUE(repallqueue.empty());
    EXPECT_TRUE(mainui->grpEditor->visible());

    CLibrary saved;
    saveandread(saved);
    // Each due card once: 4 on n 4, interval 10 x 2.5 + 0.5 -> 25.
    expectrecord(cardof(dbof(saved, "Alpha"), "a1"), 2.5f, 5, 25, 5, 25);
    expectrecord(cardof(dbof(saved, "Gamma"), "c1"), 2.5f, 5, 25, 5, 25);
    expectrecord(cardof(dbof(saved, "Beta"), "b1"), 2.5f, 4, 10, 4, 9);
    EXPECT_EQ(dbof(saved, "Alpha")->stats.history.size(), 1u);
    EXPECT_EQ(dbof(saved, "Gamma")->stats.history.size(), 1u);
    EXPECT_TRUE(dbof(saved, "Beta")->stats.history.empty());
    EXPECT_EQ(dbof(saved, "Alpha")->stats.history[0].nit_rep, 1);
}

TEST_F(Sessions, StopQuestionsMidSession)
{
    sItem *first = nullptr, *second = nullptr;
    failfirstofthree(first, second);
    {
        // "Cancel" at "drill now?": the same card stays up.
        Answerer a({0});
        press(tbStopSession);
        ASSERT_EQ(a.texts.size(), 1u);
        EXPECT_EQ(a.texts[0], "There are still items to drill. Do you want to drill now?");
    }
    EXPECT_EQ(sessionkind, SESSION_REPETITION);
    EXPECT_EQ(curitem(), second);
    EXPECT_EQ(db("Stop")->repsleft(), 2);
    {
        // "Yes": the repetitions left are skipped and the failed card is drilled.
        Answerer a({1});
        press(tbStopSession);
    }
    EXPECT_EQ(db("Stop")->repsleft(), 0);
    EXPECT_EQ(curitem(), first);
    EXPECT_TRUE(saidtext("starting drill session"));
    {
        // In the drill phase the abort question: Escape keeps the session...
        Answerer a({-1});
        press(tbStopSession);
        ASSERT_EQ(a.texts.size(), 1u);
        EXPECT_EQ(a.texts[0], "Do you really want to abort the session?");
    }
    EXPECT_EQ(sessionkind, SESSION_REPETITION);
    {
        // ... and "Yes" from the Session menu ends it.
        Answerer a({1});
        CMainUI::cbMStop(mainui->mbSession, nullptr);
        ASSERT_EQ(a.texts.size(), 1u);
    }
    ok(mainui->winSessionInfo);
    EXPECT_EQ(sessionkind, SESSION_NONE);

    CLibrary saved;
    saveandread(saved);
    CDbTree *s = dbof(saved, "Stop");
    // Only the first card was graded; the skipped ones stay due as they were.
    int graded = 0;
    for (int i = 0; i < s->count(); i++) {
        const sRepRecord &r = s->item(i)->currecord();
        if (r.NR == 5) {
            graded++;
            EXPECT_EQ(r.ND, today() + 1);
        } else {
            EXPECT_EQ(r.ND, today() - 1);
        }
    }
    EXPECT_EQ(graded, 1);
    ASSERT_EQ(s->stats.history.size(), 1u);
    EXPECT_EQ(s->stats.history[0].nit_rep, 1);
    EXPECT_EQ(s->stats.history[0].nit_drill, 1);
    EXPECT_FLOAT_EQ(s->stats.history[0].ret_rate, 0.0f);
}

// The keys at "drill now?", on the focus the box opens with: Return drills now, Escape quits (the
// session ends with its record kept); only "Cancel" goes on with the same card.
TEST_F(Sessions, DrillNowQuestionAnswersReturnAndEscape)
{
    struct Case {
        const char *name;
        int answer; // as Answerer plans it
        int kind;   // the session after the answer
        int repsleft;
    } cases[] = {
        {"Return", -2, SESSION_REPETITION, 0},
        {"Escape", -1, SESSION_NONE, -1},
        {"Cancel", 0, SESSION_REPETITION, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        sItem *first = nullptr, *second = nullptr;
        failfirstofthree(first, second);
        {
            Answerer a({c.answer});
            press(tbStopSession);
            ASSERT_EQ(a.texts.size(), 1u);
            EXPECT_EQ(a.texts[0], "There are still items to drill. Do you want to drill now?");
        }
        EXPECT_EQ(sessionkind, c.kind);
        if (c.kind == SESSION_NONE) {
            // The summary of the ended session, and its record with the one graded card.
            EXPECT_TRUE(mainui->winSessionInfo->shown());
            ok(mainui->winSessionInfo);
            EXPECT_TRUE(mainui->grpEditor->visible());
            CLibrary saved;
            saveandread(saved);
            CDbTree *s = dbof(saved, "Stop");
            ASSERT_EQ(s->stats.history.size(), 1u);
            EXPECT_EQ(s->stats.history[0].nit_rep, 1);
            continue;
        }
        EXPECT_FALSE(mainui->winSessionInfo->shown());
        EXPECT_EQ(db("Stop")->repsleft(), c.repsleft);
        EXPECT_EQ(curitem(), c.repsleft ? second : first);
    }
}

TEST_F(Sessions, EditingUnderTheEditLockAndStoppingWhileEditing)
{
    start({{"Edit", {{"frage", -1, 2.5f, 4, 10, 4, 0}, {"noch eine", -1, 2.5f, 4, 10, 4, 0}}}});
    select("Edit");
    press(tbRepeat);
    ok(mainui->winRepetition);
    sItem *card = curitem();
    showanswer();
    press(button(sessiongroup()->controlgroup, 0)); // "Edit the content of this card"
    ASSERT_TRUE(sessionediting());
    EXPECT_EQ(mainui->rebarMain->child(0), (Fl_Widget *)bandStopEdit);
    EXPECT_FALSE(mainui->grpSession->visible());
    EXPECT_EQ(mainui->grpEditArea->parent(), mainui->winMain);
    EXPECT_TRUE(tbPause->value());
    EXPECT_EQ(rtquestion->readonly(), 0);

    // While the autosave holds the library, an edit waits: the card is never read half-written.
    const std::string before = card->question();
    std::atomic<int> holding{0}, release{0};
    std::string seen;
    std::thread autosave([&] {
        setautosaving(1);
        holding = 1;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = card->question();
        setautosaving(0);
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    release = 1;
    rtquestion->take_focus();
    rtquestion->inserttext("EDITED ", 0);
    rtquestion->do_callback();
    autosave.join();
    EXPECT_EQ(seen, before);
    EXPECT_NE(plain(card).find("EDITED"), std::string::npos);

    // Session > Stop while editing: editing ends first with the edit kept, then the question.
    {
        Answerer a({1});
        CMainUI::cbMStop(mainui->mbSession, nullptr);
        ASSERT_EQ(a.texts.size(), 1u);
    }
    EXPECT_FALSE(sessionediting());
    EXPECT_EQ(mainui->grpEditArea->parent(), mainui->splCards);
    EXPECT_EQ(mainui->splCards->second(), mainui->grpEditArea);
    EXPECT_NE(mainui->rebarMain->child(0), (Fl_Widget *)bandStopEdit);
    ok(mainui->winSessionInfo);
    EXPECT_EQ(sessionkind, SESSION_NONE);
    EXPECT_TRUE(mainui->grpEditor->visible());

    CLibrary saved;
    saveandread(saved);
    CDbTree *e = dbof(saved, "Edit");
    int edited = 0;
    for (int i = 0; i < e->count(); i++)
        edited += plain(e->item(i)).find("EDITED") != std::string::npos;
    EXPECT_EQ(edited, 1);
}

// Everything the user can reach while a session card is edited, each pressed with real events.
// None of them may put another card into the editors or turn the cards round; what is typed after
// each goes into the edited card and nowhere else.
TEST_F(Sessions, EditingKeepsTheEditorsOnTheSessionCard)
{
    start({{"Capitals of Europe",
            {{"What is the capital of Germany?", -1, 2.5f, 4, 10, 4, 0},
             {"What is the capital of France?", -1, 2.5f, 4, 10, 4, 0}}}});
    select("Capitals of Europe");
    press(tbRepeat);
    ok(mainui->winRepetition);
    sItem *card = curitem();
    ASSERT_NE(card, nullptr);
    CDbTree *d = db("Capitals of Europe");
    sItem *other = d->item(0) == card ? d->item(1) : d->item(0);
    const std::string question = plain(card), otherq = other->itemq, othera = other->itema;
    showanswer();
    press(button(sessiongroup()->controlgroup, 0)); // "Edit the content of this card"
    ASSERT_TRUE(sessionediting());
    EXPECT_FALSE(tbSwitchQA->active_r()) << "switch QA is inactive while the card is edited";

    Fl_Window *win = mainui->winMain;
    MenuDriver driver;
    auto menu = [&](char title, std::vector<MenuDriver::Step> steps) {
        driver.schedule(std::move(steps));
        const char text[2] = {title, 0};
        MenuDriver::key(title, FL_ALT, text);
        settle();
    };
    auto down = [](int n) {
        std::vector<MenuDriver::Step> steps(n, MenuDriver::press(FL_Down));
        steps.push_back(MenuDriver::press(FL_Enter));
        return steps;
    };
    // Each control with what shows that it was used (nothing, for those that must do nothing).
    const struct {
        const char *name;
        std::function<void()> use;
        std::function<bool()> used;
    } controls[] = {
        {"switch QA", [&] { press(tbSwitchQA); }, nullptr},
        {"Session > Pause", [&] { menu('s', down(2)); }, [] { return !tbPause->value(); }},
        // The view switch: 1 the classic view, 0 the card view (the view the session began in).
        {"View > Classic", [&] { menu('v', down(1)); },
         [] { return sessiongroup()->viewbutton->value() == 1; }},
        {"View > Card", [&] { menu('v', down(2)); }, [] { return sessiongroup()->viewbutton->value() == 0; }},
        {"Ctrl+S", [&] { key(win, 's', FL_CTRL, "\023"); },
         [] { return saidtext("library was successfully saved"); }},
        {"Ctrl+Down", [&] { key(win, FL_Down, FL_CTRL); }, nullptr},
        {"Ctrl+Up", [&] { key(win, FL_Up, FL_CTRL); }, nullptr},
        {"F5", [&] { key(win, FL_F + 5); }, nullptr},
        {"Ctrl+A", [&] { key(win, 'a', FL_CTRL, "\001"); }, nullptr},
    };
    std::string typed;
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        c.use();
        settle();
        if (c.used) EXPECT_TRUE(c.used());
        ASSERT_TRUE(sessionediting());
        EXPECT_EQ(card->switched(), 0);
        EXPECT_EQ(other->switched(), 0);
        EXPECT_EQ(switchedqa(), 0);
        EXPECT_EQ(std::string(rtquestion->rtf()), card->curquestion()) << "the editors show the edited card";
        // A letter typed at the end of the question reaches the edited card.
        Fl::focus(rtquestion);
        key(win, FL_End, FL_CTRL);
        const char letter[2] = {char('A' + typed.size()), 0};
        key(win, letter[0], 0, letter);
        typed += letter;
        settle();
        EXPECT_EQ(plain(card), question + typed);
        EXPECT_EQ(other->itemq, otherq);
        EXPECT_EQ(other->itema, othera);
    }
    press(labelled(bandStopEdit, "stop editing"));
    EXPECT_FALSE(sessionediting());
    EXPECT_TRUE(tbSwitchQA->active_r());

    CLibrary saved;
    saveandread(saved);
    CDbTree *s = dbof(saved, "Capitals of Europe");
    ASSERT_NE(cardof(s, question + typed), nullptr);
    ASSERT_NE(cardof(s, plain(other)), nullptr);
    EXPECT_EQ(cardof(s, plain(other))->itemq, otherq);
    EXPECT_EQ(cardof(s, plain(other))->itema, othera);
}

// Where the keys go once a session has ended, with the window manager giving the main window the
// focus back when the summary closes: never into a card the user did not choose. A card edited
// in the session (its answer or its question clicked, a letter typed) and the session stopped:
// the letters typed after the summary closed (by Return or by a click on OK) change no card, and
// the list selects the card it had before. The same after an abort. In a "Repeat all" chain keys
// sent to the summary answer the summary, never a card of the next session behind it.
TEST_F(Sessions, KeysAfterASessionReachOnlyTheChosenCard)
{
    enum Edit { NONE, ANSWER, QUESTION };
    enum Close { RETURN, CLICK };
    const struct Row {
        const char *name;
        Edit edit;
        Close close;
    } rows[] = {
        {"answer edited, summary closed by Return", ANSWER, RETURN},
        {"answer edited, summary closed by a click", ANSWER, CLICK},
        {"question edited, summary closed by Return", QUESTION, RETURN},
        {"question edited, summary closed by a click", QUESTION, CLICK},
        {"aborted", NONE, CLICK},
    };
    const char *const names[] = {"France", "Germany", "Italy", "Spain"};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        std::vector<sCardSpec> specs;
        for (const char *n : names)
            specs.push_back({n, -1, 2.5f, 4, 10, 4, 0});
        start({{"Capitals", specs}});
        select("Capitals");
        CDbTree *d = db("Capitals");
        Fl_Window *win = mainui->winMain;
        Fl_List_Single *list = cardlistwidget();
        // The user picks the third card in the list.
        const int chosen = list->rowat(2);
        click(win, list->x() + 20,
              list->y() + list->headerheight() + 2 * list->rowheight() + list->rowheight() / 2);
        settle();
        ASSERT_EQ(list->nselected(), 1);
        ASSERT_TRUE(list->selected(chosen));
        sItem *selected = rowcard(list, chosen);
        std::map<sItem *, std::pair<std::string, std::string>> before;
        for (int i = 0; i < d->count(); i++)
            before[d->item(i)] = {plain(d->item(i)), sItem::plaintext(d->item(i)->answer(), 0)};

        press(tbRepeat);
        ok(mainui->winRepetition);
        ASSERT_EQ(sessionkind, SESSION_REPETITION);
        sItem *edited = nullptr;
        if (row.edit != NONE) {
            // A card other than the one the library shows: the first asked is rated if it is.
            if (curitem() == selected) {
                showanswer();
                rate(4);
            }
            edited = curitem();
            ASSERT_NE(edited, selected);
            showanswer();
            press(button(sessiongroup()->controlgroup, 0)); // "Edit the content of this card"
            ASSERT_TRUE(sessionediting());
            Fl_Rich_Text_Single *editor = row.edit == ANSWER ? rtanswer : rtquestion;
            click(win, editor->x() + 3, editor->y() + 3);
            key(win, 'A', 0, "A");
            settle();
        }
        {
            Answerer a({1}); // "Yes"
            if (row.edit == NONE) {
                press(tbStopSession);
            } else {
                // Session > Stop: the stop button is not on the band while a card is edited.
                MenuDriver driver;
                driver.schedule({MenuDriver::press(FL_Down), MenuDriver::press(FL_Enter)});
                MenuDriver::key('s', FL_ALT, "s");
                settle();
            }
            ASSERT_EQ(a.texts.size(), 1u);
        }
        ASSERT_TRUE(mainui->winSessionInfo->shown());
        if (row.close == RETURN)
            key(mainui->winSessionInfo, FL_Enter, 0, "\r");
        else
            ok(mainui->winSessionInfo);
        settle();
        ASSERT_FALSE(mainui->winSessionInfo->shown());
        ASSERT_EQ(sessionkind, SESSION_NONE);
        // The window manager hands the main window the focus back.
        Fl::handle(FL_FOCUS, win);
        settle();
        EXPECT_NE(Fl::focus(), (Fl_Widget *)rtquestion);
        EXPECT_NE(Fl::focus(), (Fl_Widget *)rtanswer);
        EXPECT_NE(Fl::focus(), (Fl_Widget *)searchfield->input()) << "the keys went into the search field";
        key(win, 'z', 0, "z");
        key(win, 'z', 0, "z");
        settle();
        EXPECT_STREQ(searchfield->input()->value(), "");
        EXPECT_EQ(list->nselected(), 1);
        EXPECT_EQ(rowcard(list, list->selectedrow()), selected) << "the list selects another card";
        for (int i = 0; i < d->count(); i++) {
            sItem *c = d->item(i);
            std::string q = before[c].first, a = before[c].second;
            if (c == edited) (row.edit == ANSWER ? a : q) = "A" + (row.edit == ANSWER ? a : q);
            EXPECT_EQ(plain(c), q);
            EXPECT_EQ(sItem::plaintext(c->answer(), 0), a);
        }
    }
}

// The format keys work the format band's buttons in a card edited during a session as in the
// library: Ctrl+B and Ctrl+I on the selected word of either editor store it bold or italic.
TEST_F(Sessions, FormatKeysInACardEditedInASession)
{
    start({{"Words", {{"Wort", -1, 2.5f, 4, 10, 4, 0}}}});
    select("Words");
    press(tbRepeat);
    ok(mainui->winRepetition);
    sItem *card = curitem();
    ASSERT_NE(card, nullptr);
    showanswer();
    // Outside editing the keys change nothing.
    const std::string q0 = card->question(), a0 = card->answer();
    key(mainui->winMain, 'b', FL_CTRL, "\002");
    EXPECT_EQ(card->question(), q0);
    EXPECT_EQ(card->answer(), a0);
    press(button(sessiongroup()->controlgroup, 0)); // "Edit the content of this card"
    ASSERT_TRUE(sessionediting());
    Fl_Window *win = mainui->winMain;
    const struct {
        Fl_Rich_Text_Single *editor;
        char key;
        const char *code;
    } rows[] = {
        {rtquestion, 'b', "\\b"}, {rtquestion, 'i', "\\i"}, {rtanswer, 'b', "\\b"}, {rtanswer, 'i', "\\i"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.editor == rtquestion ? "question" : "answer") + ", Ctrl+" + r.key);
        click(win, r.editor->x() + 3, r.editor->y() + 3);
        key(win, FL_Home, FL_CTRL);
        key(win, FL_End, FL_SHIFT);
        const std::string before = r.editor == rtquestion ? card->question() : card->answer();
        const char text[2] = {char(r.key - 'a' + 1), 0};
        key(win, r.key, FL_CTRL, text);
        settle();
        const std::string after = r.editor == rtquestion ? card->question() : card->answer();
        EXPECT_NE(after, before);
        EXPECT_NE(after.find(r.code), std::string::npos) << after;
    }
    EXPECT_EQ(sItem::plaintext(card->question(), 0).find("Wort"), 0u);
}

TEST_F(Sessions, KeysSentToTheSummaryOfAChainRateNoCardBehindIt)
{
    start({{"German", {{"der Hund", -1, 2.5f, 4, 10, 4, 0}}},
           {"French", {{"la pomme", -1, 2.5f, 4, 10, 4, 0}}}});
    select("German");
    CMainUI::cbRepAll(mainui->mbMain, nullptr);
    ok(mainui->winRepetition);
    CDbTree *first = curdb();
    ASSERT_NE(first, nullptr);
    showanswer();
    // "good" clicked: the summary opens and the window manager gives it the focus at once; the
    // next database's session starts behind it.
    Fl_Widget *good = button(sessiongroup()->ratinggroup, 3);
    click(mainui->winMain, good->x() + good->w() / 2, good->y() + good->h() / 2);
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    Fl::handle(FL_UNFOCUS, mainui->winMain);
    Fl::handle(FL_FOCUS, mainui->winSessionInfo);
    for (int i = 0; i < 30; i++)
        Fl::wait(0.01);
    settle();
    CDbTree *next = curdb();
    ASSERT_NE(next, first);
    sItem *card = curitem();
    ASSERT_NE(card, nullptr);
    const sRepRecord was = card->currecord();
    EXPECT_EQ(Fl::focus(), labelled(mainui->winSessionInfo, "OK"))
        << "the session behind the summary took the keys";
    // Space on the summary's OK closes it: the question of the next card is shown, "show answer"
    // takes the keys. The second space shows the answer; nothing is rated.
    key(mainui->winSessionInfo, ' ', 0, " ");
    settle();
    EXPECT_FALSE(mainui->winSessionInfo->shown());
    EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::QUESTION);
    EXPECT_EQ(Fl::focus(), button(sessiongroup()->answergroup, 0));
    key(mainui->winMain, ' ', 0, " ");
    settle();
    EXPECT_EQ(sessionkind, SESSION_REPETITION);
    EXPECT_EQ(curitem(), card);
    EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::RATING);
    EXPECT_EQ(card->currecord().NR, was.NR);
    EXPECT_EQ(card->currecord().ND, was.ND);
}

// The countdown on, short: in a "Repeat all" chain the summary stays open long past it, and the
// next database's first card waits behind it as a question with all its grades; the record of that
// session holds only the time after the summary closed. A stop question holds them the same way.
TEST_F(Sessions, SummaryAndStopQuestionHoldTheCountdownAndTheWatches)
{
    start({{"Erste", {{"eins", -1, 2.5f, 4, 10, 4, 0}}},
           {"Zweite", {{"zwei", -1, 2.5f, 4, 10, 4, 0}, {"drei", -1, 2.5f, 4, 10, 4, 0}}}});
    // Eight seconds: long enough that a slow machine answers the first card and switches the
    // countdown off again before it runs out, where the summary does not hold it.
    putsetint(SET_TIMER, 8);
    select("Erste");
    CMainUI::cbRepAll(mainui->mbMain, nullptr);
    ok(mainui->winRepetition);
    // A click on the countdown's clock switches it on.
    ASSERT_TRUE(cardtimer->off());
    click(mainui->winMain, cardtimer->x() + 10, cardtimer->y() + cardtimer->h() / 2);
    settle();
    ASSERT_FALSE(cardtimer->off());
    showanswer();
    rate(4);
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    // Eight seconds of countdown at most; the summary stays up longer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && cardtimer->value() > 0)
        Fl::wait(0.05);
    tick(100);
    settle();
    ASSERT_EQ(curdb(), db("Zweite"));
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::QUESTION);
    EXPECT_FLOAT_EQ(cardtimer->value(), 100.0f);
    ok(mainui->winSessionInfo);
    EXPECT_FALSE(cardtimer->paused());
    // Off again, so that a slow machine does not run it out while the test goes on.
    click(mainui->winMain, cardtimer->x() + 10, cardtimer->y() + cardtimer->h() / 2);
    settle();
    ASSERT_TRUE(cardtimer->off());
    tick(5);
    showanswer();
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(sessiongroup()->ratinggroup->child(i)->active()) << i;
    rate(2);

    // The stop question of the drill phase holds the countdown and the drill watch while it is up.
    {
        Answerer a({1, 0}, [] {
            EXPECT_TRUE(cardtimer->paused());
            tick(50);
        });
        press(tbStopSession); // "drill now?": Yes
        tick(3);
        press(tbStopSession); // "abort?": Cancel
        ASSERT_EQ(a.texts.size(), 2u);
        EXPECT_EQ(a.texts[1], "Do you really want to abort the session?");
    }
    EXPECT_FALSE(cardtimer->paused());
    EXPECT_EQ(sessionkind, SESSION_REPETITION);
    EXPECT_EQ(db("Zweite")->stats.drilltimer.total(), 3);
    const sStatRec &rec = db("Zweite")->stats.last();
    {
        Answerer a({1});
        press(tbStopSession);
    }
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    EXPECT_EQ(rec.time_rep, 5);
    EXPECT_EQ(rec.time, 8);
    ok(mainui->winSessionInfo);
    EXPECT_EQ(sessionkind, SESSION_NONE);
}
} // namespace

namespace
{
// A window the learner opens over a question, and how it is seen and closed.
struct sOverWindow {
    const char *name;
    std::function<void()> open;
    std::function<bool()> up;
    std::function<void()> close;
};

// While the window is up: once the session holds (or a long while has passed without), the
// countdown's steps of more than its whole length and a minute and a half of the clock go by
// behind the window, and the user closes it.
// Opens a menu of the session's bar with Alt and its letter, as the user does.
void openmenu(char letter)
{
    // The pointer rests on the bar: a button under it would take its own Alt and letter first.
    Fl_Widget *bar = mainui->mbSession;
    move(mainui->winMain, bar->x() + bar->w() - 20, bar->y() + bar->h() / 2);
    static char text[2];
    text[0] = letter;
    setkey(letter, FL_ALT, text);
    Fl::handle(FL_SHORTCUT, mainui->winMain);
    Fl::e_state = 0;
}

struct sLookOver {
    const sOverWindow *row = nullptr;
    bool done = false, heldthen = false;
    float bar = -1;
    std::chrono::steady_clock::time_point since;
} lookover;

void lookoverwindow(void *)
{
    sLookOver &l = lookover;
    if (l.done) return;
    if (!l.row->up() ||
        (!cardtimer->paused() && std::chrono::steady_clock::now() < l.since + std::chrono::seconds(20))) {
        Fl::repeat_timeout(0.02, lookoverwindow);
        return;
    }
    l.heldthen = cardtimer->paused();
    l.bar = cardtimer->value();
    for (int i = 0; i < 10 * (cardtimer->seconds() + 10); i++)
        cardtimer->tick();
    fakenow += 90;
    l.done = true;
    l.row->close();
}

// Runs the event loop until three tenths of a second have passed one after another: the session,
// which looks at the windows in front of it every tenth, has looked again meanwhile, however late
// the timers fire on a busy machine.
int lookslater = 0;
void looklater(void *)
{
    if (++lookslater < 3) Fl::add_timeout(0.1, looklater);
}
void waitforlooks()
{
    lookslater = 0;
    Fl::add_timeout(0.1, looklater);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lookslater < 3 && std::chrono::steady_clock::now() < until)
        Fl::wait(0.02);
    Fl::remove_timeout(looklater);
    ASSERT_EQ(lookslater, 3);
}

// The countdown on at its longest; a question showing, in a repetition and in a learn session. Each
// window opened over it holds the countdown and the session's watch while it is up: the countdown's
// steps of more than its length pass behind it and the card is still a question when it closes, and
// the watch holds only the time outside the window. With Pause down before the window opens, both
// stay held after it closes until the learner releases Pause.
TEST_F(Sessions, EveryWindowOverAQuestionHoldsTheCountdownAndTheWatch)
{
    std::vector<sCardSpec> scheduled, fresh;
    for (const char *word : {"eins", "zwei", "drei", "vier", "fuenf", "sechs", "sieben", "acht", "neun"}) {
        scheduled.push_back({word, -1, 2.5f, 4, 10, 4, 0});
        fresh.push_back({word, NEW, 2.5f, 0, 0, 0, 0});
    }
    start({{"Fenster", scheduled}, {"Neu", fresh}});
    putsetint(SET_TIMER, 120);
    select("Fenster");
    press(tbRepeat);
    ok(mainui->winRepetition);
    ASSERT_TRUE(cardtimer->off());
    click(mainui->winMain, cardtimer->x() + 10, cardtimer->y() + cardtimer->h() / 2);
    settle();
    ASSERT_FALSE(cardtimer->off());
    // Each row's own driver of the menus: one left from a row before would send its keys on.
    static MenuDriver *driver = nullptr;
    const sOverWindow rows[] = {
        {"help (F1)",
         [] {
             key(mainui->winMain, FL_F + 1);
             settle();
             // The window manager gives the new window the focus.
             if (helpwindow()) Fl::handle(FL_FOCUS, helpwindow());
         },
         [] { return helpwindow() && helpwindow()->shown(); },
         [] {
             Fl::handle(FL_CLOSE, helpwindow());
             Fl::handle(FL_FOCUS, mainui->winMain);
         }},
        {"Help > Settings",
         [] {
             driver->schedule({MenuDriver::downto("&Settings"), MenuDriver::press(FL_Enter)});
             openmenu('h');
         },
         [] { return settingsdialog().win && settingsdialog().win->shown(); },
         [] { press(labelled(settingsdialog().win, "Cancel")); }},
        {"a message box (File > Exit without saving)",
         [] {
             driver->schedule({MenuDriver::downto("&Exit without saving"), MenuDriver::press(FL_Enter)});
             openmenu('f');
         },
         [] { return msgformparts().form->shown(); },
         [] {
             Fl_Widget *no = labelled(msgformparts().form, "No");
             ASSERT_NE(no, nullptr);
             click(msgformparts().form, no->x() + 3, no->y() + 3);
         }},
        {"a menu held open",
         [] {
             driver->schedule({MenuDriver::waitfor([] { return lookover.done; })});
             openmenu('h');
         },
         [] { return Fl::grab() != nullptr; }, [] { MenuDriver::key(FL_Escape); }},
    };
    // The window of the row opened over the question shown, with Pause down before or not: the
    // watch counts the 3 seconds before the window and the 4 after it (and after Pause released).
    auto over = [&](const sOverWindow &row, bool pausedbefore, const CSessionTimer &watch) {
        MenuDriver rowdriver;
        driver = &rowdriver;
        ASSERT_EQ(sessiongroup()->mode(), Fl_Group_Session::QUESTION);
        const int before = watch.total();
        fakenow += 3;
        if (pausedbefore) press(tbPause);
        ASSERT_EQ(tbPause->value() != 0, pausedbefore);
        lookover = sLookOver();
        lookover.row = &row;
        lookover.since = std::chrono::steady_clock::now();
        Fl::add_timeout(0.02, lookoverwindow);
        row.open();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until &&
               (!lookover.done || row.up() || (!pausedbefore && cardtimer->paused())))
            Fl::wait(0.02);
        Fl::remove_timeout(lookoverwindow);
        ASSERT_TRUE(lookover.done) << "the window never came up";
        EXPECT_TRUE(lookover.heldthen) << "the countdown ran behind the window";
        EXPECT_FALSE(row.up());
        if (pausedbefore) {
            waitforlooks();
            EXPECT_TRUE(tbPause->value());
            EXPECT_TRUE(cardtimer->paused()) << "the countdown runs again while Pause is down";
            for (int i = 0; i < 10 * (cardtimer->seconds() + 10); i++)
                cardtimer->tick();
            fakenow += 5; // Pause is still down
            press(tbPause);
        }
        EXPECT_FALSE(cardtimer->paused()) << "still held after the window closed";
        EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::QUESTION) << "the card ran out behind the window";
        EXPECT_GT(cardtimer->value(), 0.0f);
        fakenow += 4;
        EXPECT_EQ(watch.total() - before, 7);
    };
    CDbTree *d = db("Fenster");
    for (bool pausedbefore : {false, true})
        for (const sOverWindow &row : rows) {
            SCOPED_TRACE(std::string("repetition, ") + row.name + (pausedbefore ? ", paused before" : ""));
            over(row, pausedbefore, d->stats.reptimer);
            showanswer();
            rate(4);
        }
    forgetwindowfocus();
    {
        Answerer a({1});
        press(tbStopSession);
    }
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    EXPECT_EQ(d->stats.last().time_rep, 7 * 2 * int(std::size(rows)));
    ok(mainui->winSessionInfo);

    // A learn session of each card once, its countdown on from before.
    learn("Neu", "9");
    ASSERT_EQ(sessionkind, SESSION_LEARN);
    ASSERT_FALSE(cardtimer->off());
    CDbTree *n = db("Neu");
    const int learnt = n->stats.learntimer.total();
    for (bool pausedbefore : {false, true})
        for (const sOverWindow &row : rows) {
            SCOPED_TRACE(std::string("learning, ") + row.name + (pausedbefore ? ", paused before" : ""));
            over(row, pausedbefore, n->stats.learntimer);
            showanswer();
            press(button(sessiongroup()->learngroup, 1));
        }
    forgetwindowfocus();
    EXPECT_EQ(n->stats.learntimer.total() - learnt, 7 * 2 * int(std::size(rows)));
}

TEST_F(Sessions, CardControlsCountdownAndPause)
{
    start(
        {{"Controls",
          {{"eins", 0, 2.5f, 3, 10, 3, 0}, {"zwei", 0, 2.5f, 3, 10, 3, 0}, {"drei", 0, 2.5f, 3, 10, 3, 0}}}});
    select("Controls");
    press(tbRepeat);
    ok(mainui->winRepetition);
    CDbTree *d = db("Controls");
    // Paused, the repetition watch holds; a grade releases the pause first.
    tick(10);
    CMainUI::cbMPause(mainui->mbSession, nullptr);
    EXPECT_TRUE(tbPause->value());
    tick(100);
    EXPECT_EQ(d->stats.reptimer.total(), 10);
    // The countdown runs out: the answer shows and only "no clue" and "problematic" are left.
    sItem *failed = curitem();
    cbCardTimer(cardtimer, reinterpret_cast<void *>(2));
    EXPECT_EQ(sessiongroup()->mode(), Fl_Group_Session::RATING);
    EXPECT_FALSE(tbPause->value()); // showing the answer releases it
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(sessiongroup()->ratinggroup->child(i)->active() != 0, i < 2) << i;
    rate(1);
    // "Put this card back to unlearned", then "Set this card to 100% learned" on the last card of
    // the list: no grade is counted and the drill phase starts with the failed card.
    sItem *unlearned = curitem();
    showanswer();
    press(button(sessiongroup()->controlgroup, 1));
    sItem *known = curitem();
    showanswer();
    press(button(sessiongroup()->controlgroup, 3));
    EXPECT_EQ(d->repsleft(), 0);
    EXPECT_EQ(curitem(), failed);
    EXPECT_TRUE(saidtext("starting drill session"));
    // "Disable this card" on the only drill card ends the session by itself.
    showanswer();
    press(button(sessiongroup()->controlgroup, 2));
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    ok(mainui->winSessionInfo);
    EXPECT_EQ(sessionkind, SESSION_NONE);

    const std::string names[] = {plain(failed), plain(unlearned), plain(known)};
    CLibrary saved;
    saveandread(saved);
    CDbTree *c = dbof(saved, "Controls");
    // Graded 1: a lapse, EF 2.5 - 0.8 + 0.28 - 0.02 = 1.96, interval 1; then disabled in the drill.
    expectrecord(cardof(c, names[0]), 1.96f, 4, 1, 1, 1);
    EXPECT_EQ(cardof(c, names[0])->currecord().act, 0);
    expectrecord(cardof(c, names[1]), 2.5f, 0, 0, 0, NEW);
    expectrecord(cardof(c, names[2]), 2.5f, 3, 180, 3, 180);
    ASSERT_EQ(c->stats.history.size(), 1u);
    EXPECT_EQ(c->stats.history[0].nit_rep, 1);
    EXPECT_EQ(c->stats.history[0].nit_drill, 1);
    EXPECT_EQ(c->stats.history[0].time_rep, 10);
}

// Pictures of a session in progress and of its summary, for looking at (never compared), in
// build/screenshots/session/.
TEST_F(Sessions, Screenshots)
{
    start({{"French",
            {{"la maison", 0, 2.5f, 3, 10, 3, 0},
             {"le chat", -2, 2.1f, 5, 6, 2, 1},
             {"la pomme", 0, 2.5f, 1, 1, 1, 0}}}});
    select("French");
    press(tbRepeat);
    ok(mainui->winRepetition);
    ASSERT_EQ(sessionkind, SESSION_REPETITION);
    tick(40);
    showanswer();
    rate(4);
    tick(25);
    showanswer();
    // Let the card turn over.
    for (int i = 0; i < 40; i++)
        Fl::wait(0.02);
    settle();
    const std::string folder = std::string(TESSARIN_BINARY_DIR) + "/screenshots/session";
    fs::create_directories(folder);
    EXPECT_TRUE(writepng(folder + "/session_in_progress.png", snapshot(mainui->winMain)));
    rate(2);
    while (sessionkind == SESSION_REPETITION && curitem()) {
        tick(20);
        showanswer();
        rate(5);
    }
    ASSERT_TRUE(mainui->winSessionInfo->shown());
    settle();
    EXPECT_TRUE(writepng(folder + "/session_summary.png", snapshot(mainui->winSessionInfo)));
    ok(mainui->winSessionInfo);
}
} // namespace

// The keys the help's session page names do what it says, in the card view and in the classic
// view: the focus waits on "show answer", Space presses the focused button, the answer comes with
// the focus on "fair", Right and Left, Tab and Shift+Tab move it and stop at the ends, Enter
// presses nothing, and only in the card view Up or Down shows the answer and then turns the card.
TEST_F(Sessions, KeysAsTheHelpTellsThem)
{
    for (int classic : {0, 1}) {
        SCOPED_TRACE(classic ? "classic view" : "card view");
        start({{"Keys",
                {{"x", -1, 2.5f, 4, 10, 4, 0}, {"y", -1, 2.5f, 4, 10, 4, 0}, {"z", -1, 2.5f, 4, 10, 4, 0}}}});
        putsetint(SET_CARDVIEW, classic);
        select("Keys");
        press(tbRepeat);
        ok(mainui->winRepetition);
        Fl_Group_Session *panel = sessiongroup();
        Fl_Card_Anim *cards = panel->cardview;
        const auto focused = [] {
            for (int i = 0; i < 50 && Fl::focus() == nullptr; ++i)
                Fl::wait(0.01);
            Fl_Widget *f = Fl::focus();
            return std::string(f && f->tooltip() ? f->tooltip() : "");
        };
        const auto type = [&](int sym, int state = 0, const char *text = "") {
            key(mainui->winMain, sym, state, text);
            // a turn of the card ends before the next key
            for (int i = 0; i < 300 && cards->state() != CCardMotion::STATIC; ++i)
                Fl::wait(0.01);
            settle();
        };
        const auto face = [&] { return cards->current(); }; // the face the card view draws
        ASSERT_EQ(cards->visible() != 0, classic == 0);
        ASSERT_EQ(panel->mode(), Fl_Group_Session::QUESTION);
        EXPECT_EQ(focused(), "show answer");
        sItem *first = curitem();

        type(' ', 0, " ");
        EXPECT_EQ(panel->mode(), Fl_Group_Session::RATING);
        EXPECT_EQ(focused(), "fair");
        const struct {
            const char *name;
            int sym, state;
            const char *text, *focus;
        } moves[] = {
            {"Right", FL_Right, 0, "", "good"},
            {"Right", FL_Right, 0, "", "excellent"},
            {"Right at the last", FL_Right, 0, "", "excellent"},
            {"Shift+Tab", FL_Tab, FL_SHIFT, "\t", "good"},
            {"Tab", FL_Tab, 0, "\t", "excellent"},
            {"Tab at the last", FL_Tab, 0, "\t", "excellent"},
            {"Left", FL_Left, 0, "", "good"},
            {"Left", FL_Left, 0, "", "fair"},
            {"Left", FL_Left, 0, "", "problematic"},
            {"Left", FL_Left, 0, "", "no clue"},
            {"Left at the first", FL_Left, 0, "", "no clue"},
            {"Shift+Tab at the first", FL_Tab, FL_SHIFT, "\t", "no clue"},
            {"Enter", FL_Enter, 0, "\r", "no clue"},
        };
        for (const auto &m : moves) {
            SCOPED_TRACE(m.name);
            type(m.sym, m.state, m.text);
            EXPECT_EQ(panel->mode(), Fl_Group_Session::RATING);
            EXPECT_EQ(focused(), m.focus);
            EXPECT_EQ(curitem(), first);
        }
        // Up turns the card in the card view, and does nothing in the classic view.
        Fl_Widget *const before = face();
        type(FL_Up);
        EXPECT_EQ(face() != before, classic == 0);
        type(FL_Down);
        EXPECT_EQ(face(), before);
        EXPECT_EQ(focused(), "no clue");

        // Space gives the focused answer: the next question, the focus on "show answer".
        type(' ', 0, " ");
        EXPECT_NE(curitem(), first);
        EXPECT_EQ(first->currecord().ef < 2.5f, true); // "no clue" lowers the E-factor
        EXPECT_EQ(panel->mode(), Fl_Group_Session::QUESTION);
        EXPECT_EQ(focused(), "show answer");
        // Down shows the answer in the card view only.
        type(FL_Down);
        EXPECT_EQ(panel->mode(), classic ? Fl_Group_Session::QUESTION : Fl_Group_Session::RATING);
        EXPECT_EQ(focused(), classic ? "show answer" : "fair");
        stopsession(0);
        mainui->winSessionInfo->hide();
        settle();
    }
}
