// Editing, caret movement and selection of the rich-text engine, measured with fixed-width glyphs
// (10 pixels wide, lines 20 pixels high) so that every position can be worked out by hand.
#include "Fl_RT_Clipboard.h"
#include "Fl_RT_Engine.h"
#include "Fl_RT_Objects.h"
#include "rt_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

std::string clipped;
int notified = 0;

struct Doc : ::testing::Test {
    FixedMetricsScope metrics{10, 20};
    Fl_RT_Engine e;
    Doc()
    {
        e.layoutwidth(1 << 20);
        setrtclipsink([](const char *t, int n) { clipped.assign(t, size_t(n)); });
        notified = 0;
    }
    ~Doc() override { setrtclipsink(nullptr); }

    // Fills the engine from a text in which '|' marks the caret and '^' the anchor; "\n" splits
    // paragraphs, '#' is a picture and '@' a sound.
    void load(const std::string &s)
    {
        int width = e.layoutwidth();
        e.clear();
        e.layoutwidth(width);
        int co = 0, cp = 0, ao = -1, ap = 0, obj = 0, par = 0;
        for (char c : s) {
            if (c == '|') {
                co = obj, cp = par;
            } else if (c == '^') {
                ao = obj, ap = par;
            } else if (c == '\n') {
                e.newparagraph(0);
                obj = 0, par++;
            } else {
                if (c == '#')
                    e.insertimage(nullptr, "Imgs\\p.jpg", 1, 0);
                else if (c == '@')
                    e.insertsound(nullptr, "Sounds\\s.wav", 1, 0);
                else
                    e.insertchar(c, 0, 0);
                obj++;
            }
        }
        e.history().clear();
        if (ao >= 0) {
            e.setcaretindex(ao, ap);
            e.collapse();
            e.setcaretindex(co, cp);
            e.updateselection(1);
        } else {
            e.setcaretindex(co, cp);
            e.collapse();
        }
    }

    // The document in load()'s notation (line ends left out, the caret at its object).
    std::string show()
    {
        std::string t;
        for (auto p = e.firstparagraph(); p != e.paragraphsend(); ++p) {
            if (p != e.firstparagraph()) t += '\n';
            for (auto o = (*p)->begin(); o != (*p)->end(); ++o) {
                if (p == e.caret().par && o == e.caret().obj) t += '|';
                if (e.hasselection() && p == e.anchor().par && o == e.anchor().obj) t += '^';
                Fl_RT_Obj *x = *o;
                if (isrtimage(x))
                    t += '#';
                else if (isrtsound(x))
                    t += '@';
                else if (!isrtparend(x)) {
                    char buf[8];
                    t.append(buf, size_t(rtutf8(rtcharcode(x), buf)));
                }
            }
        }
        return t;
    }
};

struct EditCase {
    const char *name;
    const char *before;
    std::function<void(Fl_RT_Engine &)> action;
    const char *after;
    int snapshots;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

struct EditTable : Doc, ::testing::WithParamInterface<EditCase> {
};

TEST_P(EditTable, GivesTheDocumentAndSnapshots)
{
    const EditCase &c = GetParam();
    load(c.before);
    c.action(e);
    EXPECT_EQ(show(), c.after);
    EXPECT_EQ(e.history().size(), c.snapshots);
    EXPECT_EQ(e.notifying(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EditTable,
    ::testing::Values(
        EditCase{"Insert", "ab|c", [](Fl_RT_Engine &e) { e.insertchar('x', 0, 1); }, "abx|c", 1},
        EditCase{"InsertOverSelection", "a^bc|d", [](Fl_RT_Engine &e) { e.insertchar('x', 0, 1); }, "ax|d", 2},
        EditCase{"Overwrite", "a|bc",
                 [](Fl_RT_Engine &e) {
                     e.insertmode(0);
                     e.insertchar('x', 0, 1);
                 },
                 "ax|c", 1},
        EditCase{"OverwriteAtEndInserts", "ab|",
                 [](Fl_RT_Engine &e) {
                     e.insertmode(0);
                     e.insertchar('x', 0, 1);
                 },
                 "abx|", 1},
        EditCase{"LineEndObjectIsRefused", "a|b", [](Fl_RT_Engine &e) { e.insertobject(newrtparend(16), 1); },
                 "a|b", 1},
        EditCase{"Enter", "ab|cd", [](Fl_RT_Engine &e) { e.newparagraph(1); }, "ab\n|cd", 1},
        EditCase{"EnterAtEnd", "ab|", [](Fl_RT_Engine &e) { e.newparagraph(1); }, "ab\n|", 1},
        EditCase{"EnterOverSelection", "a^b|c", [](Fl_RT_Engine &e) { e.newparagraph(1); }, "a\n|c", 2},
        EditCase{"Backspace", "ab|c", [](Fl_RT_Engine &e) { e.backspace(1); }, "a|c", 1},
        EditCase{"BackspaceJoins", "ab\n|cd", [](Fl_RT_Engine &e) { e.backspace(1); }, "ab|cd", 1},
        EditCase{"BackspaceAtStart", "|ab", [](Fl_RT_Engine &e) { e.backspace(1); }, "|ab", 0},
        EditCase{"BackspaceSelection", "a^bc|d", [](Fl_RT_Engine &e) { e.backspace(1); }, "a|d", 1},
        EditCase{"BackspaceSelectionAcross", "a^b\nc\nd|e", [](Fl_RT_Engine &e) { e.backspace(1); }, "a|e", 1},
        EditCase{"Delete", "a|bc", [](Fl_RT_Engine &e) { e.del(1); }, "a|c", 1},
        EditCase{"DeleteJoins", "ab|\ncd", [](Fl_RT_Engine &e) { e.del(1); }, "ab|cd", 1},
        EditCase{"DeleteAtEnd", "ab|", [](Fl_RT_Engine &e) { e.del(1); }, "ab|", 0},
        EditCase{"DeletePicture", "a|#b", [](Fl_RT_Engine &e) { e.del(1); }, "a|b", 1},
        EditCase{"Tab", "a|b", [](Fl_RT_Engine &e) { e.tab(0, 1); }, "a\t|b", 1},
        EditCase{"Cut", "a^bc|d", [](Fl_RT_Engine &e) { e.cut(); }, "a|d", 1},
        EditCase{"CutWithoutSelection", "a|b", [](Fl_RT_Engine &e) { e.cut(); }, "a|b", 0},
        EditCase{"Copy", "a^bc|d", [](Fl_RT_Engine &e) { e.copy(); }, "a^bc|d", 0},
        EditCase{"PasteLines", "a|b", [](Fl_RT_Engine &e) { e.paste("x\ny", 3); }, "ax\ny|b", 1},
        EditCase{"PasteCrLf", "a|b", [](Fl_RT_Engine &e) { e.paste("x\r\ny\r", 5); }, "ax\ny|b", 1},
        EditCase{"PasteOverSelection", "^ab|c", [](Fl_RT_Engine &e) { e.paste("xy", 2); }, "xy|c", 1},
        EditCase{"PasteBadBytes", "|", [](Fl_RT_Engine &e) { e.paste("\xff\xc3\xa9\xf0\x9f\x98\x80\xf0\x9f", 9); },
                 "?\xc3\xa9\xf0\x9f\x98\x80??|", 1},
        EditCase{"Undo", "ab|",
                 [](Fl_RT_Engine &e) {
                     e.insertchar('x', 0, 1);
                     e.undo();
                 },
                 "ab|", 2},
        EditCase{"UndoShowsSelectionAgain", "a^bc|d",
                 [](Fl_RT_Engine &e) {
                     e.backspace(1);
                     e.undo();
                 },
                 "a^bc|d", 2},
        EditCase{"Redo", "ab|",
                 [](Fl_RT_Engine &e) {
                     e.insertchar('x', 0, 1);
                     e.undo();
                     e.redo();
                 },
                 "abx|", 2},
        EditCase{"UndoWithNothing", "ab|", [](Fl_RT_Engine &e) { EXPECT_EQ(e.undo(), 0); }, "ab|", 0}),
    [](const ::testing::TestParamInfo<EditCase> &i) { return std::string(i.param.name); });

TEST_F(Doc, CopyPastesStylesPicturesAndParagraphsBack)
{
    load("a^b#\nc@|d");
    e.charformat(Fl_RT_Char::BOLD, 1);
    e.copy();
    EXPECT_EQ(clipped, "b<img Imgs\\p.jpg> \nc<snd Sounds\\s.wav> ");
    e.docend();
    e.collapse();
    e.paste(clipped.data(), int(clipped.size()));
    EXPECT_EQ(show(), "ab#\nc@db#\nc@|");
    auto p = e.paragraph(2);
    EXPECT_EQ(static_cast<Fl_RT_Char *>(*(*p)->begin())->style(), Fl_RT_Char::BOLD);
    EXPECT_EQ(e.history().size(), 1);
    // Foreign text takes the style in force instead.
    e.paste("zz", 2);
    EXPECT_EQ(static_cast<Fl_RT_Char *>(*std::prev((*e.caret().par)->last()))->style(), 0);
}

TEST_F(Doc, LongPasteIsOneUndoStep)
{
    std::string text;
    for (int i = 0; i < 2000; i++)
        text += "word word\n";
    load("a|b");
    e.paste(text.data(), int(text.size()));
    EXPECT_EQ(e.paragraphcount(), 2001);
    EXPECT_EQ(e.history().size(), 1);
    EXPECT_EQ(show().substr(show().size() - 3), "\n|b");
    e.undo();
    EXPECT_EQ(show(), "a|b");
}

TEST_F(Doc, BackspaceAfterSoftBreakDeletesTheCharacterBeforeIt)
{
    e.layoutwidth(55);
    load("aaaa bbbb cc");
    e.layoutall();
    auto P = e.firstparagraph();
    // "aaaa " + break, then "bbbb " + break: the caret on the first b is right after a soft break.
    e.setcaretindex(6, 0);
    EXPECT_EQ(rtcharcode(*e.caret().obj), 'b');
    e.backspace(1);
    EXPECT_EQ(e.plaintext(0).substr(0, 4), "aaaa");
    EXPECT_EQ(rtcharcode(*e.caret().obj), 'b');
    (void)P;
}

TEST_F(Doc, FormatsApplyToTheSelectedCharactersOnly)
{
    load("a^bc|d");
    e.charformat(Fl_RT_Char::ITALIC, 1);
    e.charformat(-2, 30);
    e.charformat(-3, FL_RED);
    auto P = *e.firstparagraph();
    std::vector<int> styles, sizes;
    for (Fl_RT_Obj *o : *P)
        if (!isrtparend(o)) {
            styles.push_back(static_cast<Fl_RT_Char *>(o)->style());
            sizes.push_back(static_cast<Fl_RT_Char *>(o)->size());
        }
    EXPECT_EQ(styles, (std::vector<int>{0, 2, 2, 0}));
    EXPECT_EQ(sizes[1], 30);
    EXPECT_EQ(sizes[0], e.charstyle().size());
    e.charformat(Fl_RT_Char::ITALIC, 0);
    EXPECT_EQ(static_cast<Fl_RT_Char *>(*std::next(P->begin()))->style(), 0);
}

TEST_F(Doc, ListsFromEnterTabAndFormat)
{
    load("a|b");
    e.parformat(1, 1);
    e.newparagraph(1);
    auto P1 = e.firstparagraph(), P2 = e.paragraph(1);
    EXPECT_EQ((*P2)->listkind(), 1);
    EXPECT_EQ((*P2)->listlevel(), 1);
    // Tab at the start of an item raises its level; Ctrl+Tab at level 1 ends the list.
    e.tab(0, 1);
    EXPECT_EQ((*P2)->listlevel(), 2);
    e.tab(1, 1);
    e.tab(1, 1);
    EXPECT_EQ((*P2)->listkind(), 0);
    // Bullets again on a bulleted paragraph remove them.
    e.setcaretindex(0, 0);
    e.parformat(1, 1);
    EXPECT_EQ((*P1)->listkind(), 0);
    // Levels have no limit of their own; they stop only at the deepest that card text can carry.
    e.parformat(1, 2);
    for (int i = 0; i < 20; i++)
        e.tab(0, 1);
    EXPECT_EQ((*P1)->listlevel(), 21);
    e.parformat(2, 2147483647);
    EXPECT_EQ((*P1)->listlevel(), 2147483646);
    e.tab(0, 1);
    EXPECT_EQ((*P1)->listlevel(), 2147483646);
    e.tab(1, 1);
    EXPECT_EQ((*P1)->listlevel(), 2147483645);
}

TEST_F(Doc, EnterTwiceEndsANumberedList)
{
    load("a|");
    e.parformat(1, 2);
    e.newparagraph(1);
    e.insertchar('b', 0, 1);
    e.newparagraph(1);
    EXPECT_EQ(e.paragraphcount(), 3);
    e.newparagraph(1);
    EXPECT_EQ(e.paragraphcount(), 3);
    EXPECT_EQ((*e.paragraph(2))->listkind(), 0);
    EXPECT_EQ((*e.paragraph(1))->itemno(), 2);
}

TEST_F(Doc, EveryFramedOperationNotifiesOnceEvenAfterAnEarlyEnd)
{
    load("|ab\ncd");
    e.statecallback([](Fl_RT_Engine_State *) { notified++; });
    e.up(); // first line: nothing happens, nothing is reported
    e.backspace(1);
    EXPECT_EQ(notified, 0);
    e.right();
    EXPECT_EQ(notified, 1);
    e.wordright();
    e.selectword();
    EXPECT_EQ(notified, 3);
    e.paste("x", 1); // paste reports nothing itself
    EXPECT_EQ(notified, 3);
}

// Clearing and every undo and redo free all paragraphs and lay out new ones, which the allocator
// may place where the old ones were; no cursor of the engine may still point into the freed ones.
// Whether a stale cursor is read depends on the allocator handing an address out again, so this
// shows the fault only under a memory checker whose allocator does (valgrind, the sanitizers).
TEST_F(Doc, ClearUndoAndRedoReadNoFreedParagraph)
{
    // The anchor in each paragraph in turn: one of them is where the new paragraph's node lands.
    for (int par = 0; par < 6; par++) {
        for (int how = 0; how < 3; how++) {
            load("ab\ncd\nef\ngh\nij\nkl|");
            e.insertchar('x', 0, 1);
            if (how == 2) e.undo();
            e.setcaretindex(1, par);
            e.collapse();
            e.setcaretindex(0, par);
            e.updateselection(1);
            if (how == 0) e.clear();
            if (how == 1) e.undo();
            if (how == 2) e.redo();
            EXPECT_FALSE(e.hasselection());
        }
    }
}

// --- caret movement ---

struct Moves : Doc {
    Moves()
    {
        e.layoutwidth(55);
        load("|aaaa bbbb cc\nxy");
        e.layoutall();
    }
    std::pair<int, int> at()
    {
        int o, p;
        e.indices(e.caret(), o, p);
        return {o, p};
    }
};

TEST_F(Moves, ByObjectAcrossParagraphs)
{
    e.setcaretindex(0, 1);
    e.left();
    EXPECT_EQ(at(), std::make_pair((*e.firstparagraph())->size() - 1, 0));
    e.right();
    EXPECT_EQ(at(), std::make_pair(0, 1));
    e.docend();
    e.right();
    EXPECT_EQ(at(), std::make_pair(2, 1));
    e.dochome();
    e.left();
    EXPECT_EQ(at(), std::make_pair(0, 0));
}

TEST_F(Moves, ByLineKeepingTheColumn)
{
    // Lines: "aaaa " + break (objects 0-5), "bbbb " + break (6-11), "cc" + end (12-14).
    e.setcaretindex(2, 0);
    e.down();
    EXPECT_EQ(at(), std::make_pair(8, 0));
    e.down();
    EXPECT_EQ(at(), std::make_pair(14, 0)); // the short line's end
    e.down();
    EXPECT_EQ(at(), std::make_pair(2, 1));
    e.down();
    EXPECT_EQ(at(), std::make_pair(2, 1)); // last line: stays
    e.up();
    EXPECT_EQ(at(), std::make_pair(14, 0));
    e.linehome();
    EXPECT_EQ(at(), std::make_pair(12, 0));
    e.up();
    e.lineend();
    EXPECT_EQ(at(), std::make_pair(11, 0));
    e.dochome();
    e.up();
    EXPECT_EQ(at(), std::make_pair(0, 0));
}

TEST_F(Moves, ByPageOnlyOnceSized)
{
    e.pagedown();
    EXPECT_EQ(at(), std::make_pair(0, 0));
    e.resize(55, 40, 0);
    e.pagedown();
    EXPECT_EQ(at(), std::make_pair(12, 0));
    e.pagedown();
    EXPECT_EQ(at(), std::make_pair(0, 1));
    e.pageup();
    e.pageup();
    EXPECT_EQ(at(), std::make_pair(0, 0));
}

TEST_F(Moves, ByWordStopOnTheSpace)
{
    e.layoutwidth(1000);
    load("|ab cd");
    e.wordright();
    EXPECT_EQ(at(), std::make_pair(2, 0));
    e.docend();
    e.wordleft();
    EXPECT_EQ(at(), std::make_pair(2, 0));
    e.wordleft();
    EXPECT_EQ(at(), std::make_pair(0, 0));
}

TEST_F(Moves, WordAndLineSelection)
{
    e.layoutwidth(1000);
    load("ab| cd#e");
    e.selectword(); // on the space: the word after it, pictures included
    EXPECT_EQ(show(), "ab ^cd#e|");
    EXPECT_EQ(e.plaintext(1), "cde");
    e.setcaretindex(1, 0);
    e.selectword();
    EXPECT_EQ(show(), "^ab| cd#e");
    e.layoutwidth(55);
    load("aaaa b|bbb cc");
    e.layoutall();
    e.selectline();
    EXPECT_EQ(e.plaintext(1), "bbbb ");
}

TEST_F(Moves, PointToPositionAndBack)
{
    // Left half of the second 'a' (x 10..19) gives it, its right half the next object.
    e.setcaretxy(14, 5);
    EXPECT_EQ(at(), std::make_pair(1, 0));
    e.setcaretxy(15, 5);
    EXPECT_EQ(at(), std::make_pair(1, 0));
    e.setcaretxy(16, 5);
    EXPECT_EQ(at(), std::make_pair(2, 0));
    e.setcaretxy(500, 25); // right of the second line: its break
    EXPECT_EQ(at(), std::make_pair(11, 0));
    e.setcaretxy(5, 10000); // below the document: the last line
    EXPECT_EQ(at(), std::make_pair(0, 1));
    e.setcaretxy(-5, -5);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    int x, y;
    e.setcaretindex(8, 0);
    e.caretxy(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    e.objectxy(e.caret().par, e.caret().obj, x, y, 1);
    EXPECT_EQ(x, 30);
}

TEST_F(Moves, ClickLeftOfACentredLineGivesItsFirstObject)
{
    e.layoutwidth(200);
    load("|ab\ncd");
    e.parformat(0, 2);
    e.layoutall();
    e.setcaretxy(5, 5); // the line "ab" starts at (200 - 20) / 2 = 90
    EXPECT_EQ(at(), std::make_pair(0, 0));
    e.setcaretxy(106, 5);
    EXPECT_EQ(at(), std::make_pair(2, 0));
    e.setcaretxy(150, 25); // right of the second paragraph's text: its end
    EXPECT_EQ(at(), std::make_pair(2, 1));
}

TEST_F(Moves, HighlightCoversFirstUpToLast)
{
    e.origin(100, 200);
    e.setcaretindex(7, 0);
    e.collapse();
    e.setcaretindex(2, 0);
    e.updateselection(1);
    const int *h = e.highlight();
    EXPECT_EQ(std::vector<int>(h, h + 6), (std::vector<int>{120, 200, 20, 110, 220, 20}));
    e.setcaretindex(7, 0);
    e.updateselection(1); // back on the anchor: nothing selected, nothing highlighted
    EXPECT_FALSE(e.selecting());
    EXPECT_EQ(e.highlight()[0], -1);
}

TEST_F(Moves, CaretAtALineEndSurvivesARelayout)
{
    e.setcaretindex(5, 0); // the soft break after "aaaa "
    e.resize(1000, 100, 0);
    EXPECT_EQ(rtcharcode(*std::prev(e.caret().obj)), ' ');
    e.docend();
    e.resize(30, 100, 0);
    EXPECT_TRUE(isrtparend(*e.caret().obj));
    EXPECT_EQ(std::next(e.caret().obj), (*e.caret().par)->end());
}

TEST(EngineFallback, ClassesOutsideTheTableReadZero)
{
    Fl_RT_Engine e;
    e.fallbackfont(3, 17);
    e.fallbackfont(10, 5);
    e.fallbackfont(-1, 5);
    EXPECT_EQ(e.fallbackfont(3), 17);
    EXPECT_EQ(e.fallbackfont(10), 0);
    EXPECT_EQ(e.fallbackfont(-1), 0);
}

} // namespace
