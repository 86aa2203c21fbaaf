// The library tree of the real program under the user's hands: drags of folders and databases,
// folders opened and closed and cards edited while the autosave thread copies the library, and the
// search node, which stays the root's last child whatever is dragged; and an autosave that fails,
// as the user is told of it while typing into a card.
#include <gtest/gtest.h>

#include "StartProgram.h"
#include "qzlisttree.h"
#include "qzrebar.h"

#include "files/Autosave.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "richtext/Fl_Rich_Text_Single.h"
#include "settings/SettingsFile.h"
#include "testsupport/TempDir.h"
#include "treelist/Tree.h"
#include "treelist/TreeSingle.h"
#include "treelist/tests/TreeEvents.h"
#include "ui/MainUI.h"
#include "widgets/Fl_Float_Message.h"
#include "widgets/Fl_Tool_Button.h"
#include "widgets/MessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace synth;

// A clock that moves only when the test moves it.
std::atomic<time_t> manualnow{1000};
time_t manualclock()
{
    return manualnow.load();
}

// Runs the event loop until pred holds, at most ms milliseconds.
template <class Pred> bool loopuntil(int ms, Pred pred)
{
    for (int waited = 0; waited < ms && !pred(); waited += 20)
        Fl::wait(0.02);
    return pred();
}

// The autosave's clock: a second later at every look, so that with an interval of 0 the thread
// writes one autosave after the other.
std::atomic<time_t> ticks{1000};
time_t racingclock()
{
    return ticks.fetch_add(1);
}

Fl_Tree_Item *findnode(Fl_Tree_Item *item, const std::string &name)
{
    if (item->name() && name == item->name()) return item;
    for (int i = 0; i < item->children(); i++)
        if (Fl_Tree_Item *f = findnode(item->child(i), name)) return f;
    return nullptr;
}

// Every top-level node and, in brackets, what a folder holds: "A[A1 A2] B[B1] C Search".
std::string shape(Fl_Tree_Item *item)
{
    std::string out;
    for (int i = 0; i < item->children(); i++) {
        Fl_Tree_Item *child = item->child(i);
        if (!out.empty()) out += ' ';
        out += child->name();
        if (!child->isitem()) out += "[" + shape(child) + "]";
    }
    return out;
}

int cardcount(CLibrary &lib)
{
    std::vector<CDbTree *> dbs;
    lib.databases(dbs);
    int n = 0;
    for (CDbTree *db : dbs)
        if (!db->issearch()) n += db->count();
    return n;
}

class LibraryTree : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        home = new TempDir;
        path = *home / "library.qv";
        CLibrary lib;
        Fl_Tree_Item *root = lib.root();
        Fl_Tree_Item *a = root->addfolder("A", 1, 1, nullptr, nullptr);
        Fl_Tree_Item *b = root->addfolder("B", 1, 2, nullptr, nullptr);
        for (auto [parent, name] : {std::pair{a, "A1"}, {a, "A2"}, {b, "B1"}, {root, "C"}}) {
            auto *db = new CDbTree;
            db->name = name;
            for (int i = 0; i < CARDS; i++) {
                sItem *card = newitem();
                card->settexts(std::string("{\\rtf1\\ansi ") + name + " question " + std::to_string(i) + "}",
                               std::string("{\\rtf1\\ansi answer ") + std::to_string(i) + "}");
                db->pushitem(card);
            }
            parent->addchild(name, 3, 4, db, nullptr);
        }
        ASSERT_EQ(lib.save(path.c_str()), 1);
        ASSERT_TRUE(startprogram(path, *home / "base/"));
        for (int i = 0; i < 10 && Fl::modal(); i++) {
            Fl::modal()->hide();
            settle();
        }
        // Wide enough for every tool of the format band (a narrower window puts the last ones
        // behind the band's arrow).
        mainui->winMain->resize(mainui->winMain->x(), mainui->winMain->y(), 1240, 900);
        settle();
        // The search node, as a search leaves it: the root's last child.
        {
            CEditLock lock;
            thelibrary().getsearch();
        }
        updatetree(1);
        settle();
    }
    void TearDown() override
    {
        stopautosave();
        setautosaveon(0);
        setautosaveclock(nullptr);
        delete home;
    }

    static Fl_Tree_Single &tree() { return mainui->treeLib->tree; }
    static Fl_Tree_Item *node(const char *name) { return findnode(thelibrary().root(), name); }

    static void mouseat(int event, Fl_Tree_Item *item, int dx, int dy)
    {
        int wx = 0, wy = 0;
        treerowpoint(tree(), item, dx, dy, wx, wy);
        mouse(mainui->winMain, event, wx, wy);
    }
    // A click on a node's label, which selects it. A node that is current already is left alone: a
    // second click on it would open its properties.
    static void clicknode(Fl_Tree_Item *item)
    {
        if (tree().current() == item) return;
        mouseat(FL_PUSH, item, 45, 10);
        mouseat(FL_RELEASE, item, 45, 10);
        settle();
    }
    // Drags a node from its label to t pixels below the top of another's row and lets go. The drag
    // starts from another node's selection, so its push is no second click.
    static void dragnode(const char *from, const char *to, int t)
    {
        if (tree().current() == node(from)) clicknode(thelibrary().root());
        mouseat(FL_PUSH, node(from), 45, 10);
        mouseat(FL_DRAG, node(to), 45, t);
        Fl::flush();
        mouseat(FL_RELEASE, node(to), 45, t);
        settle();
    }
    // Saves with the program's own save and loads the file again.
    void saveandload(CLibrary &lib)
    {
        ASSERT_EQ(cbSave(path.c_str()), 1);
        ASSERT_EQ(lib.load(path.c_str()), 1);
    }

    static const int CARDS = 400;
    TempDir *home = nullptr;
    std::string path;
};

// Drags, folders opened and closed, typing into a card and turning the cards round, all while the
// autosave copies the library one time after the other. Under ThreadSanitizer a change made
// without the edit lock is a reported race; in every build the autosaves go on and the last one
// holds the whole library, every card once.
TEST_F(LibraryTree, DragsAndMovesRacingAutosaves)
{
    ASSERT_EQ(shape(thelibrary().root()), "A[A1 A2] B[B1] C Search");
    ticks = 1000;
    setautosaveclock(racingclock);
    setautosavetime(0);
    setautosaveon(1);
    const int before = autosavecount();
    startautosave();
    for (int round = 0; round < 6; round++) {
        SCOPED_TRACE(round);
        dragnode("C", "A", 3); // into A
        EXPECT_EQ(shape(thelibrary().root()), "A[A1 A2 C] B[B1] Search");
        dragnode("C", "Search", 3); // behind the search node: it goes back to the end
        EXPECT_EQ(shape(thelibrary().root()), "A[A1 A2] B[B1] C Search");
        mouseat(FL_PUSH, node("B"), 0, 10); // B's box opens it
        mouseat(FL_RELEASE, node("B"), 0, 10);
        EXPECT_EQ(node("B")->kind(), 1);
        dragnode("A2", "B1", 3); // behind B1 in B
        EXPECT_EQ(shape(thelibrary().root()), "A[A1] B[B1 A2] C Search");
        dragnode("A2", "A1", 3);
        EXPECT_EQ(shape(thelibrary().root()), "A[A1 A2] B[B1] C Search");
        dragnode("Search", "A", 3); // refused
        EXPECT_EQ(shape(thelibrary().root()), "A[A1 A2] B[B1] C Search");
        mouseat(FL_PUSH, node("B"), 0, 10); // and closes it again
        mouseat(FL_RELEASE, node("B"), 0, 10);
        EXPECT_EQ(node("B")->kind(), 2);
        clicknode(node("C"));
        Fl::focus(rtquestion);
        const char letter[2] = {char('a' + round), 0};
        key(mainui->winMain, FL_End, FL_CTRL);
        key(mainui->winMain, letter[0], 0, letter);
        for (int i = 0; i < 2; i++) {
            Fl_Widget *b = tbSwitchQA;
            ASSERT_TRUE(b->visible_r());
            mouse(b->window(), FL_PUSH, b->x() + b->w() / 2, b->y() + b->h() / 2);
            mouse(b->window(), FL_RELEASE, b->x() + b->w() / 2, b->y() + b->h() / 2);
            settle();
        }
    }
    // The autosave writes after changes only: the last one comes within its next look.
    EXPECT_TRUE(loopuntil(5000, [] {
        CLibrary file;
        return file.load(autosavefile().c_str()) && shape(file.root()) == "A[A1 A2] B[B1] C Search";
    })) << "the last change was not autosaved";
    stopautosave();
    setautosaveon(0);
    EXPECT_GT(autosavecount(), before + 1) << "the autosave ran while the library changed";
    EXPECT_EQ(shape(thelibrary().root()), "A[A1 A2] B[B1] C Search");
    CLibrary autosaved;
    ASSERT_EQ(autosaved.load(autosavefile().c_str()), 1) << autosaved.error();
    EXPECT_EQ(cardcount(autosaved), 4 * CARDS);
    EXPECT_EQ(shape(autosaved.root()), "A[A1 A2] B[B1] C Search");
}

// The search node cannot be dragged into a folder or away from the end, and nothing dragged
// behind it stays there; the saved library loads with it last.
TEST_F(LibraryTree, SearchNodeStaysLastAcrossDragsSaveAndLoad)
{
    const struct {
        const char *from, *to;
        int t;
        const char *after;
    } drags[] = {
        {"Search", "A", 3, "A[A1 A2] B[B1] C Search"},  // into a folder
        {"Search", "A1", 3, "A[A1 A2] B[B1] C Search"}, // after a database in a folder
        {"Search", "C", 3, "A[A1 A2] B[B1] C Search"},  // before the last database
        {"C", "Search", 3, "A[A1 A2] B[B1] C Search"},  // a database behind it
        {"A2", "Search", 3, "A[A1] B[B1] C A2 Search"}, // one from a folder behind it
        {"B", "Search", 17, "A[A1] C A2 B[B1] Search"}, // a folder behind it
        {"Search", "B1", 3, "A[A1] C A2 B[B1] Search"}, // into the folder just before it
    };
    mouseat(FL_PUSH, node("B"), 0, 10); // B's box opens it
    mouseat(FL_RELEASE, node("B"), 0, 10);
    for (const auto &d : drags) {
        SCOPED_TRACE(std::string(d.from) + " onto " + d.to);
        dragnode(d.from, d.to, d.t);
        EXPECT_EQ(shape(thelibrary().root()), d.after);
    }
    CLibrary saved;
    saveandload(saved);
    EXPECT_EQ(shape(saved.root()), "A[A1] C A2 B[B1] Search");
    EXPECT_TRUE(issearchnode(saved.root()->child(saved.root()->children() - 1)));
}
} // namespace

namespace
{
// The texts of the floating notices shown on the main window while it lives, each once.
struct NoticeWatcher {
    std::vector<std::string> texts;
    std::vector<Fl_Float_Message *> seen;
    NoticeWatcher() { Fl::add_timeout(0.02, tick, this); }
    ~NoticeWatcher() { Fl::remove_timeout(tick, this); }
    NoticeWatcher(const NoticeWatcher &) = delete;
    NoticeWatcher &operator=(const NoticeWatcher &) = delete;
    static void tick(void *data)
    {
        auto *self = static_cast<NoticeWatcher *>(data);
        std::vector<Fl_Float_Message *> now;
        for (int i = 0; i < mainui->winMain->children(); i++)
            if (auto *m = dynamic_cast<Fl_Float_Message *>(mainui->winMain->child(i))) {
                now.push_back(m);
                if (std::find(self->seen.begin(), self->seen.end(), m) == self->seen.end())
                    self->texts.push_back(m->text() ? m->text() : "");
            }
        self->seen = now;
        Fl::repeat_timeout(0.02, tick, data);
    }
};

// An autosave that cannot be written (a folder stands where its file goes, which stops root too) is
// told in a floating notice with the reason, at every failure until an autosave is written again;
// after that, nothing, until the next failure.
TEST_F(LibraryTree, AFailingAutosaveIsToldUntilOneIsWritten)
{
    NoticeWatcher notices;
    const std::string file = autosavefile();
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
    manualnow = 1000;
    setautosaveclock(manualclock);
    setautosavetime(120);
    setautosaveon(1);
    const int fails = autosavefailcount(), written = autosavecount();
    thelibrary().changed();
    startautosave();
    manualnow = 1000 + 121;
    ASSERT_TRUE(loopuntil(5000, [&] { return notices.texts.size() == 1; }));
    EXPECT_EQ(autosavefailcount(), fails + 1);
    EXPECT_NE(notices.texts[0].find("The autosave could not be written"), std::string::npos)
        << notices.texts[0];
    EXPECT_NE(notices.texts[0].find("Is a directory"), std::string::npos)
        << "the reason: " << notices.texts[0];
    EXPECT_EQ(Fl::modal(), nullptr) << "a box took the keys";
    // Failing again: told again.
    manualnow = 2000;
    ASSERT_TRUE(loopuntil(5000, [&] { return notices.texts.size() == 2; }));
    EXPECT_EQ(autosavefailcount(), fails + 2);
    // Written again: nothing on screen.
    ASSERT_EQ(::rmdir(file.c_str()), 0);
    manualnow = 3000;
    ASSERT_TRUE(loopuntil(5000, [&] { return autosavecount() == written + 1; }));
    loopuntil(1500, [] { return false; });
    EXPECT_EQ(notices.texts.size(), 2u);
    // A new failure after that (of the next change) is told again.
    thelibrary().changed();
    ASSERT_EQ(::unlink(file.c_str()), 0);
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
    manualnow = 4000;
    EXPECT_TRUE(loopuntil(5000, [&] { return notices.texts.size() == 3; }));
    stopautosave();
    ::rmdir(file.c_str());
}

// The user types into a card while the disk is full (no file may grow beyond a few kilobytes) and
// autosave after autosave fails: every key goes into the card, and each failure is told on the
// window, which keeps the keys. A generated stream of letters and spaces is typed in three parts,
// each right after a failure has been told, as the user goes on typing after a notice.
TEST_F(LibraryTree, AFullDiskAutosaveTakesNoKeyFromTheCard)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    clicknode(node("C"));
    Fl::focus(rtquestion);
    key(mainui->winMain, FL_End, FL_CTRL);
    const std::string before = rtquestion->plaintext();

    struct Typist {
        std::string stream, typed;
        int part = 0, told = 0, boxes = 0;
        size_t next = 0;
        int waited = 0;
        NoticeWatcher *notices = nullptr;
        bool done = false;
        static void tick(void *data)
        {
            auto *t = static_cast<Typist *>(data);
            if (Fl::modal()) ++t->boxes;
            const size_t partend = t->stream.size() * size_t(t->part + 1) / 3;
            if (t->next == t->stream.size() * size_t(t->part) / 3 && t->told == t->part) {
                // A part begins with an autosave that fails: the clock passes the interval.
                manualnow += 121;
                thelibrary().changed();
                t->told = t->part + 1;
                t->waited = 0;
            }
            const bool shown = t->notices->texts.size() > size_t(t->part) || Fl::modal();
            if (!shown && ++t->waited < 500) {
                Fl::repeat_timeout(0.02, tick, data);
                return;
            }
            const char c[2] = {t->stream[t->next], 0};
            key(mainui->winMain, c[0], 0, c);
            t->typed += c[0];
            if (++t->next == partend) ++t->part;
            if (t->next == t->stream.size()) {
                // A box left up would hold the test in its loop: it goes, and the keys it took are
                // missing from the card.
                if (msgformparts().form->shown()) msgformparts().form->hide();
                t->done = true;
                return;
            }
            Fl::repeat_timeout(0.02, tick, data);
        }
    };
    NoticeWatcher notices;
    Typist typist;
    typist.notices = &notices;
    for (int i = 0; i < 90; i++)
        typist.stream += gen() % 4 == 0 ? ' ' : char('a' + gen() % 26);

    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    manualnow = 1000;
    setautosaveclock(manualclock);
    setautosavetime(120);
    setautosaveon(1);
    const int fails = autosavefailcount();
    startautosave();
    Fl::add_timeout(0.02, Typist::tick, &typist);
    const bool finished = loopuntil(60000, [&] { return typist.done; });
    Fl::remove_timeout(Typist::tick, &typist);
    stopautosave();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(finished) << "typed " << typist.typed.size() << " of " << typist.stream.size();
    EXPECT_EQ(typist.boxes, 0) << "a box took the keys";
    // The card's plain text breaks its lines where they wrap.
    std::string card = rtquestion->plaintext();
    card.erase(std::remove(card.begin(), card.end(), '\n'), card.end());
    EXPECT_EQ(card, before + typist.stream) << "every key in the card";
    EXPECT_GE(autosavefailcount(), fails + 3);
    ASSERT_GE(notices.texts.size(), 3u);
    for (const std::string &text : notices.texts) {
        EXPECT_NE(text.find("The autosave could not be written"), std::string::npos) << text;
        EXPECT_NE(text.find("File too large"), std::string::npos) << "the reason: " << text;
    }
}
} // namespace
