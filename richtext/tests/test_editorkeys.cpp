// The editor driven by keys sent through the toolkit's dispatch (run under xvfb-run): copy and cut
// with the system clipboard, list levels by Tab, Delete at wrapped lines, the list marks drawn,
// selections of wrapped lines deleted or typed over, long editing sessions, and what undo gives back.
#include "testsupport/SyntheticEvents.h"

#include <gtest/gtest.h>

#include "Fl_RT_Clipboard.h"
#include "Fl_RT_Objects.h"
#include "Fl_Rich_Text.h"
#include "LayoutCheck.h"
#include "QZ/tests/MessageAnswerer.h"
#include "testsupport/EnvSetting.h"
#include "testsupport/OwnDisplay.h"
#include "testsupport/SelectionOwner.h"
#include "widgets/Fl_Splitter.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Keys : ::testing::Test {
    Fl_Double_Window *win;
    Fl_Rich_Text *rt;
    Fl_Splitter *split = nullptr;
    // Called before and after every key is sent, with the key and its modifiers.
    std::function<void(int, int)> beforekey, afterkey;
    Fl_Rich_Text_Single &ed() { return rt->editor; }
    Fl_RT_Engine &e() { return *rt->editor.engine(); }

    // With a pane beside it, the editor stands right of a splitter's bar, as the card editors do.
    explicit Keys(int w = 420, int pane = 0)
    {
        // The random sessions copy, cut and paste all along through the display's clipboard: they run
        // on a display of their own, where another program's clipboard cannot take the place of
        // theirs (two sessions at once would paste each other's text, and wait on each other).
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (test && std::string(test->name()).rfind("RandomSession", 0) == 0) ownxdisplay();
        fl_open_display();
        win = new Fl_Double_Window(pane + w, 200);
        if (pane) {
            split = new Fl_Splitter(0, 0, pane + w, 200);
            new Fl_Box(0, 0, pane, 200);
        }
        rt = new Fl_Rich_Text(pane, 0, w, 200);
        if (split) {
            split->end();
            split->position(double(pane) / (pane + w));
        }
        win->end();
        if (split) win->resizable(split);
        synth::show(win);
        if (split) Fl_Splitter::cbRelayout(split);
        ed().take_focus();
    }
    ~Keys() override { synth::discard(win); }
    // A random editing session (see the tests that run it), with a key wrapping at most `budget`
    // lines from its change on, in a view `viewh` high, starting afresh past `most` bytes.
    void randomsession(int budget, size_t most = 400, int viewh = 200, int steps = 1500, bool walkall = true);
    // Undoes everything, then redoes everything: the texts `kept` (oldest first) are met on the way
    // back in reverse and on the way forth in order, the redos pass the text shown at the start and
    // then give back `ahead`, the texts the steps undone before the walk left (the next one last).
    void undoredoall(const std::vector<std::string> &kept, const std::vector<std::string> &ahead);
    // A character's format: size, colours, font and attribute bits.
    static std::string formatof(int size, int color, int bgcolor, int font, int bits)
    {
        char b[96];
        std::snprintf(b, sizeof b, "size %d, colour %x, background %d, font %d, bits %x", size,
                      unsigned(color), bgcolor, font, bits);
        return b;
    }
    static std::string formatof(const Fl_RT_Obj *o)
    {
        if (!isrtchar(o)) return "no character";
        const Fl_RT_Char &c = *static_cast<const Fl_RT_Char *>(o);
        return formatof(c.size(), int(c.color()), c.bgcolor(), c.font(), c.style() & 0x7f);
    }
    static std::string formatof(Fl_RT_Char_Style &s)
    {
        return formatof(s.size(), s.color(), s.bgcolor(), s.font(), s.attributes() & 0x7f);
    }

    void key(int k, int state = 0, const char *text = "")
    {
        if (beforekey) beforekey(k, state);
        synth::key(win, k, state, text);
        if (afterkey) afterkey(k, state);
    }
    // Letters are typed (a character of several bytes as one key), '|' is Enter.
    void type(const char *s)
    {
        while (*s) {
            if (*s == '|') {
                key(FL_Enter, 0, "\r");
                s++;
                continue;
            }
            int n = 1;
            while ((s[n] & 0xc0) == 0x80)
                n++;
            const std::string one(s, size_t(n));
            key(n == 1 ? (unsigned char)*s : 0xe9, 0, one.c_str());
            s += n;
        }
    }
    // The text another program is handed from the clipboard.
    static std::string clipboardtext()
    {
        struct Receiver : Fl_Widget {
            std::string got;
            bool arrived = false;
            Receiver() : Fl_Widget(0, 0, 1, 1) {}
            void draw() override {}
            int handle(int event) override
            {
                if (event != FL_PASTE) return 0;
                got.assign(Fl::event_text(), size_t(Fl::event_length()));
                arrived = true;
                return 1;
            }
        };
        Fl_Group *keep = Fl_Group::current();
        Fl_Group::current(nullptr);
        Receiver other;
        Fl_Group::current(keep);
        Fl::paste(other, 1);
        for (int i = 0; i < 2000 && !other.arrived; i++)
            Fl::wait(0.01);
        return other.got;
    }
    void ctrl(char c)
    {
        const char text[2] = {char(c - 'a' + 1), 0};
        key(c, FL_CTRL, text);
    }
    // The document's characters, paragraphs ended by '\n' (soft line breaks left out).
    std::string doctext()
    {
        std::string t;
        for (auto p = e().firstparagraph(); p != e().paragraphsend(); ++p) {
            if (p != e().firstparagraph()) t += '\n';
            for (Fl_RT_Obj *o : **p) {
                if (isrtparend(o)) continue;
                char buf[8];
                t.append(buf, size_t(rtutf8(rtcharcode(o), buf)));
            }
        }
        return t;
    }
    // Where a position stands in doctext(), in bytes.
    size_t offset(const Fl_RT_Cursor &c)
    {
        size_t n = 0;
        for (auto p = e().firstparagraph(); p != e().paragraphsend(); ++p) {
            if (p != e().firstparagraph()) n++;
            for (auto o = (*p)->begin(); o != (*p)->end(); ++o) {
                if (p == c.par && o == c.obj) return n;
                char buf[8];
                if (!isrtparend(*o)) n += size_t(rtutf8(rtcharcode(*o), buf));
            }
        }
        return n;
    }
    // Texts of a hundred thousand bytes compared where they first differ, not printed whole.
    static ::testing::AssertionResult sametext(const std::string &have, const std::string &want)
    {
        if (have == want) return ::testing::AssertionSuccess();
        size_t i = 0;
        while (i < have.size() && i < want.size() && have[i] == want[i])
            i++;
        const size_t from = i < 20 ? 0 : i - 20;
        return ::testing::AssertionFailure()
               << "the text (" << have.size() << " bytes, " << want.size() << " wanted) differs at byte " << i
               << ": \"" << have.substr(from, 40) << "\" where \"" << want.substr(from, 40)
               << "\" was wanted";
    }
    // After an undo: the view shows the caret, and Q typed goes where the caret stood in the text
    // `before`, over the selection from caret to anchor.
    void typeshown(const std::string &before, size_t caret, size_t anchor)
    {
        int cx, cy;
        e().caretxy(cx, cy);
        EXPECT_GE(cy, ed().yposition()) << "the view shows the caret";
        EXPECT_LT(cy, ed().yposition() + ed().h()) << "the view shows the caret";
        type("Q");
        const size_t a = std::min(caret, anchor), b = std::max(caret, anchor);
        EXPECT_TRUE(sametext(doctext(), before.substr(0, a) + "Q" + before.substr(b)));
    }
    // The card text of paragraphs in the editor's base format, the way the editor writes them.
    std::string cardtext(const std::vector<std::string> &pars)
    {
        std::string t = "{\\rtf1\\ansi ";
        char format[64];
        std::snprintf(format, sizeof format, "\\fs%d \\f0 \\col#000000 ", 2 * ed().textsize());
        for (size_t i = 0; i < pars.size(); i++)
            t += std::string("\\par \\ql ") + (i == 0 ? format : "") + pars[i];
        return t + "}";
    }
};

struct ClipCase {
    const char *name;
    const char *typed;
    std::vector<std::pair<int, int>> select; // keys with their modifiers
    char op;                                 // 'c' copy, 'x' cut
    std::vector<std::string> after;          // paragraphs after pasting at the end and typing Z
    const char *copied;                      // the text another program is handed
};

void PrintTo(const ClipCase &c, std::ostream *os)
{
    *os << c.name;
}

class Clipboard : public Keys, public ::testing::WithParamInterface<ClipCase>
{
};

// Select with the keys, copy or cut, paste at the end with Ctrl+V, type Z: a selection that
// reaches into the next paragraph carries the paragraph end, whether or not anything of that
// paragraph is selected.
TEST_P(Clipboard, CarriesParagraphEnds)
{
    const ClipCase &c = GetParam();
    type(c.typed);
    for (const auto &k : c.select)
        key(k.first, k.second);
    ASSERT_TRUE(ed().hasselection());
    ctrl(c.op);
    EXPECT_EQ(clipboardtext(), c.copied);
    key(FL_End, FL_CTRL);
    ctrl('v');
    type("Z");
    EXPECT_EQ(ed().rtf(), cardtext(c.after));
}

const int S = FL_SHIFT, C = FL_CTRL;
// U+1F600 in a card text: its two UTF-16 halves.
const std::string EMOJI = "\\u-22589?\\u-24064?";
INSTANTIATE_TEST_SUITE_P(
    Cases, Clipboard,
    ::testing::Values(
        ClipCase{"ParagraphToNextStart",
                 "one|two",
                 {{FL_Home, C}, {FL_Down, S}},
                 'c',
                 {"one", "twoone", "Z"},
                 "one\n"},
        ClipCase{"CutParagraphToNextStart",
                 "one|two",
                 {{FL_Home, C}, {FL_Down, S}},
                 'x',
                 {"twoone", "Z"},
                 "one\n"},
        ClipCase{"OnlyTheParagraphEnd",
                 "one|two",
                 {{FL_Up, 0}, {FL_End, 0}, {FL_Right, S}},
                 'c',
                 {"one", "two", "Z"},
                 "\n"},
        ClipCase{"IntoTheNextParagraph",
                 "one|two",
                 {{FL_Home, C}, {FL_Right, 0}, {FL_Down, S}, {FL_Home, S}, {FL_Right, S}},
                 'c',
                 {"one", "twone", "tZ"},
                 "ne\nt"},
        ClipCase{"WithinAParagraph",
                 "one|two",
                 {{FL_Home, C}, {FL_Right, S}, {FL_Right, S}},
                 'c',
                 {"one", "twoonZ"},
                 "on"},
        ClipCase{"OverAnEmptyParagraph",
                 "one||two",
                 {{FL_Home, C}, {FL_Down, S}, {FL_Down, S}},
                 'c',
                 {"one", "", "twoone", "", "Z"},
                 "one\n\n"},
        ClipCase{
            "Backwards", "one|two", {{FL_Up, S}, {FL_Home, S}}, 'c', {"one", "twoone", "twoZ"}, "one\ntwo"},
        ClipCase{
            "ToTheDocumentEnd", "one|two", {{FL_Home, C}, {FL_End, C | S}}, 'x', {"one", "twoZ"}, "one\ntwo"},
        // A character beyond U+FFFF among others, and as the whole selection.
        ClipCase{"EmojiInside",
                 "a\xf0\x9f\x98\x80"
                 "b|c",
                 {{FL_Home, C}, {FL_Right, S}, {FL_Right, S}, {FL_Right, S}},
                 'c',
                 {"a" + EMOJI + "b", "ca" + EMOJI + "bZ"},
                 "a\xf0\x9f\x98\x80"
                 "b"},
        ClipCase{
            "EmojiAlone", "x\xf0\x9f\x98\x80", {{FL_Left, S}}, 'x', {"x" + EMOJI + "Z"}, "\xf0\x9f\x98\x80"}),
    [](const ::testing::TestParamInfo<ClipCase> &i) { return std::string(i.param.name); });

// Ctrl+V over a selection replaces it also with text copied in another program, which arrives
// after the key has been handled; without a selection the text goes in at the caret.
TEST_F(Keys, PasteFromAnotherProgramReplacesTheSelection)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> select;
        const char *after;
    };
    const Case cases[] = {
        {"two letters selected", {{FL_Left, 0}, {FL_Left, FL_SHIFT}, {FL_Left, FL_SHIFT}}, "abclipe"},
        {"nothing selected", {{FL_Left, 0}}, "abcdclipe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        e().clear();
        type("abcde");
        for (const auto &k : c.select)
            key(k.first, k.second);
        SelectionOwner other("clip", SelectionOwner::Setup());
        ctrl('v');
        for (int i = 0; i < 200 && ed().plaintext() == "abcde"; ++i)
            Fl::wait(0.01);
        EXPECT_EQ(ed().plaintext(), c.after);
    }
}

// Bytes that are no UTF-8 character go in as one '?' each, whatever decoder would make of them:
// the halves of a UTF-16 pair written as three bytes each, and values past U+10FFFF. The editor
// shows what the card text keeps, so leaving the side and coming back changes nothing on screen.
TEST_F(Keys, PastedBytesShowAsTheCardTextKeepsThem)
{
    const struct {
        const char *name;
        std::string clip, kept;
    } rows[] = {
        {"a pair of halves, three bytes each, then a lone half",
         "A\xed\xa0\xbd\xed\xb8\x80"
         "B\xed\xa0\xbd"
         "C",
         "A??????B???C"},
        {"a lone high half", "x\xed\xa0\xbdy", "x???y"},
        {"a lone low half", "x\xed\xbf\xbfy", "x???y"},
        {"a valid four-byte character", "x\xf0\x9f\x98\x80y", "x\xf0\x9f\x98\x80y"},
        {"a value above U+10FFFF", "x\xf4\x90\x80\x80y", "x????y"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        e().clear();
        ed().redraw();
        SelectionOwner other(r.clip, SelectionOwner::Setup());
        ASSERT_TRUE(other.owns());
        ctrl('v');
        for (int i = 0; i < 2000 && ed().plaintext().empty(); ++i)
            Fl::wait(0.01);
        EXPECT_EQ(ed().plaintext(), r.kept);
        const synth::Snapshot pasted = synth::snapshot(win);
        // Leave the side and come back: the card text is read again, the caret put where it was.
        const std::string stored = ed().rtf();
        ed().value("", 0);
        ed().value(stored.c_str(), 0);
        key(FL_End, FL_CTRL);
        EXPECT_EQ(ed().plaintext(), r.kept);
        const synth::Snapshot reread = synth::snapshot(win);
        EXPECT_TRUE(pasted.px == reread.px) << "the editor showed something else than it keeps";
    }
}

// A paste larger than a card side takes at once is refused before any of it is read, whoever hands
// it over, and the box says how large it was; the side stays as it was. Keys typed while the editor
// waited for another program's text are typed after what was pasted, not taken by the box that says
// the text was cut.
TEST_F(Keys, ALargePasteIsRefusedAndKeysTypedMeanwhileAreTyped)
{
    const std::string large = longselectiontext(2500000), small = longselectiontext(60000);
    const struct {
        const char *name;
        const std::string &text;
        bool own; // copied in this program
        SelectionOwner::Setup setup;
        std::string gained; // what the side gains after "abc"
        std::string told;   // a part of the box's text
    } rows[] = {
        {"2.5 MB from another program in parts", large, false, {1, 64000, 0, true}, "", "is 2.5 MB"},
        {"2.5 MB copied in this program", large, true, {}, "", "is 2.5 MB"},
        {"another program stops after three parts",
         small,
         false,
         {1, 4000, 3, true},
         selectionprefix(small, 12000) + "xxx",
         "Only " + std::to_string(selectionprefix(small, 12000).size()) + " bytes"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ed().take_focus(); // back from the last box, as the window manager gives it
        e().clear();
        type("abc");
        std::unique_ptr<SelectionOwner> owner;
        if (r.own) {
            Fl::copy(r.text.data(), int(r.text.size()), 1);
        } else {
            owner = std::make_unique<SelectionOwner>(r.text, r.setup);
            ASSERT_TRUE(owner->owns());
        }
        MessageAnswerer told;
        if (!r.own) synth::queuekeys(win, XK_x, 3); // typed while the editor waits
        ctrl('v');
        for (int i = 0; i < 100 && told.texts.empty(); ++i)
            Fl::wait(0.02);
        ASSERT_EQ(told.texts.size(), 1u);
        EXPECT_NE(told.texts[0].find(r.told), std::string::npos) << told.texts[0];
        synth::settle();
        const std::string want = "abc" + (r.own ? "" : r.gained.empty() ? std::string("xxx") : r.gained);
        EXPECT_TRUE(sametext(doctext(), want));
    }
}

// Tab at the start of a numbered item goes as deep as the user presses it; the card text keeps the
// level, and reading it back gives the same list.
TEST_F(Keys, TabNestsListsWithoutALimit)
{
    type("a|b");
    ed().parformat(1, 2); // the numbered-list button
    key(FL_Home);
    for (int i = 0; i < 14; i++)
        key(FL_Tab, 0, "\t");
    key(FL_Tab, FL_CTRL, "\t");
    const std::string text = ed().rtf();
    EXPECT_NE(text.find("\\par \\ql \\enum14 b"), std::string::npos) << text;
    ed().value(text.c_str(), 0);
    EXPECT_EQ((*e().paragraph(1))->listlevel(), 14);
    EXPECT_EQ(ed().rtf(), text);
}

// A hostile level in a card's text: read and drawn without harm, and written back unchanged.
TEST_F(Keys, HostileListLevelIsHarmless)
{
    const char *text = "{\\rtf1\\ansi \\par \\ql \\enum2147483646 deep\\par \\ql \\bullet999999999 deeper}";
    ASSERT_EQ(ed().value(text, 0), 0);
    synth::snapshot(win);
    EXPECT_NE(std::string(ed().rtf()).find("\\enum2147483646 "), std::string::npos);
    key(FL_Home, FL_CTRL);
    key(FL_Tab, 0, "\t");
    EXPECT_EQ((*e().paragraph(0))->listlevel(), INT_MAX - 1);
}

// Tab or Ctrl+Tab at the start of a wrapped numbered item while two empty items stand further on:
// the numbering after the level change joins the empty ones and takes the caret there, and the
// item whose level changed is still wrapped for its new indent, as a whole layout wraps it.
TEST_F(Keys, LevelChangeRewrapsItsItemWhenEmptyItemsJoin)
{
    const std::string words = "the quick brown fox jumps over the lazy dog and runs far away into the dark "
                              "woods where nobody can see it any more at all";
    const struct {
        int from, to, state;
    } cases[] = {{1, 2, 0}, {2, 1, FL_CTRL}};
    for (const auto &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.from) + " to " + std::to_string(c.to));
        const std::string text = "{\\rtf1\\ansi \\par \\ql \\enum" + std::to_string(c.from) + " " + words +
                                 "\\par \\ql \\enum1 \\par \\ql \\enum1 }";
        ASSERT_EQ(ed().value(text.c_str(), 0), 0);
        ASSERT_EQ(e().paragraphcount(), 3);
        Fl_RT_Par &item = **e().firstparagraph();
        ASSERT_GT(item.nlines(), 2);
        ASSERT_EQ(rtlayoutdrift(e()), "");
        key(FL_Home, FL_CTRL);
        key(FL_Tab, c.state, "\t");
        ASSERT_EQ(e().paragraphcount(), 2) << "the empty items are joined";
        EXPECT_EQ(item.listlevel(), c.to);
        EXPECT_EQ(rtlayoutdrift(e()), "");
    }
}

struct Narrow : Keys {
    Narrow() : Keys(150) {}
    // The caret's place: whether it stands on a soft line break (the end of a wrapped line) and
    // whether one comes right before it (the start of the next line).
    bool onbreak() { return isrtparend(*e().caret().obj) && e().caret().obj != (*e().caret().par)->last(); }
    bool afterbreak()
    {
        auto o = e().caret().obj;
        return o != (*e().caret().par)->begin() && isrtparend(*std::prev(o));
    }
};

// Delete at the end of a wrapped line takes the first letter of the next line and leaves the caret
// at the end of its line; at the start of a line it leaves the caret at that start.
TEST_F(Narrow, DeleteKeepsTheCaretOnItsLine)
{
    type("wwwwwwwwww xxxxxxxxxx yyyyyyyyyy");
    ASSERT_GT((*e().firstparagraph())->nlines(), 2);
    key(FL_Home, FL_CTRL);
    key(FL_End);
    ASSERT_TRUE(onbreak());
    key(FL_Delete);
    EXPECT_TRUE(onbreak()) << "at the end of the first line";
    EXPECT_EQ(ed().plaintext(), "wwwwwwwwww \nxxxxxxxxx \nyyyyyyyyyy");
    key(FL_Down);
    key(FL_Home);
    ASSERT_TRUE(afterbreak());
    key(FL_Delete);
    EXPECT_TRUE(afterbreak()) << "at the start of the second line";
    EXPECT_FALSE(onbreak());
    EXPECT_EQ(ed().plaintext(), "wwwwwwwwww \nxxxxxxxx \nyyyyyyyyyy");
}

// The bullets of levels 1 and 2 drawn: the level-2 circle is centred 20 pixels left of its text,
// that is 20 pixels right of where the level-1 disc begins.
TEST_F(Keys, CircleBulletIsCentredOnItsMarkBox)
{
    ASSERT_EQ(ed().value("{\\rtf1\\ansi \\par \\ql \\bullet1  \\par \\ql \\bullet2  }", 0), 0);
    Fl::focus(nullptr); // no caret among the marks
    synth::Snapshot s = synth::snapshot(win);
    struct Ink {
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    } ink[2];
    int band = -1, lastrow = -10;
    for (int y = 4; y < s.h - 4; y++) {
        bool row = false;
        for (int x = 20; x < s.w - 40; x++) {
            const unsigned char *p = s.at(x, y);
            if (p[0] + p[1] + p[2] > 240) continue;
            if (!row && y > lastrow + 1) band++;
            row = true;
            ASSERT_LT(band, 2) << "only the two marks are drawn";
            Ink &i = ink[band];
            i.left = std::min(i.left, x), i.right = std::max(i.right, x);
            i.top = std::min(i.top, y), i.bottom = std::max(i.bottom, y);
        }
        if (row) lastrow = y;
    }
    ASSERT_EQ(band, 1);
    const int disc = ink[0].left, circle = (ink[1].left + ink[1].right) / 2;
    EXPECT_NEAR(circle, disc + 20, 1);
    EXPECT_NEAR(ink[1].right - ink[1].left, 8, 1); // radius 4
}

// ---- selections over wrapped lines, editing sessions, undo ----------------------------------------

struct Wrapped : Keys {
    Wrapped() : Keys(320) {} // an editor 300 pixels wide
    size_t from() { return std::min(offset(e().caret()), offset(e().anchor())); }
    size_t to() { return std::max(offset(e().caret()), offset(e().anchor())); }
};

// A selection over wrapped lines deleted, cut or replaced by any editing key: the text is what was
// left of it, and the lines laid out again after the edit are those of a whole layout. A selection
// that ended at a line's end left that line end first in the paragraph, and the layout after the
// deletion went on through it once it had freed it.
TEST_F(Wrapped, EditingKeysOverSelectedLines)
{
    const std::string words = "the quick brown fox jumps over the lazy dog and runs far away into the dark "
                              "old woods where nobody can follow it any more, not even the owl that sees "
                              "everything and tells nobody what it saw\ntail";
    const std::string tabs(20, '\t');
    const struct {
        const char *name;
        const std::string &text;
        std::function<void(Wrapped &)> select;
    } selections[] = {
        {"first line", words, [](Wrapped &t) { t.key(FL_Home, FL_CTRL), t.key(FL_End, FL_SHIFT); }},
        {"first two lines", words,
         [](Wrapped &t) { t.key(FL_Home, FL_CTRL), t.key(FL_Down, FL_SHIFT), t.key(FL_End, FL_SHIFT); }},
        {"second line", words,
         [](Wrapped &t) { t.key(FL_Home, FL_CTRL), t.key(FL_Down), t.key(FL_End, FL_SHIFT); }},
        {"whole paragraph", words,
         [](Wrapped &t) {
             t.key(FL_Home, FL_CTRL);
             for (int i = 1; i < (*t.e().firstparagraph())->nlines(); i++)
                 t.key(FL_Down, FL_SHIFT);
             t.key(FL_End, FL_SHIFT);
         }},
        {"across a wrap of tabs", tabs,
         [](Wrapped &t) {
             t.key(FL_Home, FL_CTRL);
             for (int i = 0; i < 3; i++)
                 t.key(FL_Right);
             t.key(FL_Down, FL_SHIFT);
         }},
        {"all the tabs", tabs,
         [](Wrapped &t) { t.key(FL_Home, FL_CTRL), t.key(FL_End, FL_CTRL | FL_SHIFT); }},
    };
    const struct {
        const char *name;
        std::function<void(Wrapped &)> press;
        const char *replacement;
    } keys[] = {
        {"Delete", [](Wrapped &t) { t.key(FL_Delete); }, ""},
        {"BackSpace", [](Wrapped &t) { t.key(FL_BackSpace, 0, "\b"); }, ""},
        {"a letter", [](Wrapped &t) { t.type("x"); }, "x"},
        {"Enter", [](Wrapped &t) { t.key(FL_Enter, 0, "\r"); }, "\n"},
        {"Ctrl+X", [](Wrapped &t) { t.ctrl('x'); }, ""},
        {"Ctrl+V", [](Wrapped &t) { Fl::copy("pasted", 6, 1), t.ctrl('v'); }, "pasted"},
    };
    for (const auto &sel : selections)
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(k.name) + " over " + sel.name);
            ed().text(sel.text.c_str());
            ASSERT_GE((*e().firstparagraph())->nlines(), 4);
            sel.select(*this);
            ASSERT_TRUE(ed().hasselection());
            const std::string before = doctext();
            const size_t a = from(), b = to();
            k.press(*this);
            EXPECT_TRUE(sametext(doctext(), before.substr(0, a) + k.replacement + before.substr(b)));
            EXPECT_EQ(rtlayoutdrift(e()), "");
        }
}

// A long session of random editing: letters and words of glyphs of many widths (and words longer
// than a line), tabs, BackSpace, Delete, Enter, moves, selections deleted or typed over, overwrite,
// undo and redo, the clipboard, clicks, sizes, alignments, lists and widths. After every step each
// paragraph's lines are those a whole layout of its objects gives, and after every undo and redo
// the document (its card text: every character with its style, every paragraph with its format)
// is one it was before some key, with the caret and anchor where they stood then. After a click
// the next letter takes the format of the object before the caret; another program is handed the
// text copied or cut (characters beyond U+FFFF too); a read-only editor takes no cut. At the end
// everything is undone, passing back through every text the document had since its last undo step,
// and then redone, forth through them to the one shown and on through the steps undone before. The
// seed and the number of steps can be set for longer runs (TESSARIN_RANDOM_SEED,
// TESSARIN_RANDOM_STEPS).
TEST_F(Keys, RandomSessionKeepsEveryLineAsAWholeLayoutGives)
{
    randomsession(Fl_RT_Par::budget);
}

// The same session with a key wrapping only the line it changed and two more, in a view of three
// lines and texts far longer, so that the lines after those are left pending below the view: after
// every step each line holds its objects as its record says, and once the event loop has run until
// nothing is pending (at random steps, and with keys sent meanwhile) the lines are again those of a
// whole layout.
TEST_F(Keys, RandomSessionWithLinesLeftPendingEndsAsAWholeLayoutGives)
{
    randomsession(3, 2500, 48, 6000, false);
}

void Keys::randomsession(int budget, size_t most, int viewh, int defaultsteps, bool walkall)
{
    struct Budget {
        int was = Fl_RT_Par::budget;
        ~Budget() { Fl_RT_Par::budget = was; }
    } restore;
    Fl_RT_Par::budget = budget;
    const unsigned seed = envsetting("TESSARIN_RANDOM_SEED", 20261214);
    const int nsteps = int(envsetting("TESSARIN_RANDOM_STEPS", unsigned(defaultsteps)));
    SCOPED_TRACE("seed " + std::to_string(seed));
    SCOPED_TRACE(ownxdisplay().empty() ? "on a display of its own"
                                       : "on the shared display: " + ownxdisplay());
    std::mt19937 rng(seed);
    std::mt19937 settlerng(seed ^ 0x5e771eu); // when the event loop runs: apart, so seeds replay
    // Choices the steps above did not make (a cut while the editor takes no changes) are drawn
    // apart too, so that a seed's steps stay those it always gave.
    std::mt19937 extra(seed ^ 0xc07ed1u);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Glyphs narrow and wide, blanks, and two- and three-byte characters.
    static const char *glyphs[] = {"a", "i", "l", "m", "w", "W",  "M", ".",
                                   " ", " ", " ", "é", "ß", "漢", "字"};
    const int nglyphs = int(sizeof glyphs / sizeof *glyphs);
    auto glyph = [&](const char *g) { key((unsigned char)g[0] < 128 ? g[0] : 0xe9, 0, g); };
    static const int moves[] = {FL_Left, FL_Right, FL_Up, FL_Down, FL_Home, FL_End, FL_Page_Up, FL_Page_Down};
    std::vector<std::string> steps;
    // Undo and redo give back a document as it was before some edit or undo, at whatever width it is
    // shown now: with it the caret and anchor where they stood in its text then. Moves record nothing.
    typedef std::pair<size_t, size_t> Places;
    std::map<std::string, std::set<Places>> stood;
    auto places = [&] { return Places(offset(e().caret()), offset(e().anchor())); };
    auto remember = [&] { stood[e().writertf()].insert(places()); };
    // Every text the document had since its history began or last went back or forth (an undo or a
    // redo step), in order: each was recorded before the edit that followed it, so undoing
    // everything passes through them backwards, and redoing everything through them forwards.
    std::vector<std::string> kept;
    // The texts the redos the session could make give back, the next one last: an undo adds the text
    // it leaves, a redo takes it again, and a recorded change drops them all.
    std::vector<std::string> ahead;
    // Texts longer than the view start from one word said over and over, set as the editor's text
    // (which no undo goes back past), with the caret at their start: a change then moves the breaks
    // of every line after it.
    auto fill = [&] {
        if (most <= 400) return;
        std::string word;
        for (int n = 1 + pick(9); n > 0; n--)
            word += glyphs[pick(nglyphs - 3)];
        std::string words;
        while (words.size() < most / 2)
            words += word + ' ';
        ed().text(words.c_str());
        stood.clear();
        ahead.clear();
        key(FL_Home, FL_CTRL);
        kept.assign(1, e().writertf());
    };
    rt->resize(0, 0, rt->w(), viewh);
    kept.assign(1, e().writertf());
    fill();
    // An edit that leaves an empty numbered item after another one joins them (Enter on such an
    // item splits, then joins; a paste that ends with an empty item does the same): undo gives back
    // the text between, which no key started from. The paragraphs the key leaves tell it; undo and
    // redo then show that text, which stood too.
    int expected = -1; // paragraphs the key leaves without a join; -1 where it cannot join
    bool probing = false;
    auto probe = [&] {
        const int joins = expected - e().paragraphcount();
        if (joins <= 0 || probing) return;
        probing = true;
        remember();
        for (int i = 0; i < joins; i++)
            ctrl('z'), remember();
        for (int i = 0; i < joins; i++)
            ctrl('y');
        probing = false;
    };
    beforekey = [&](int k, int state) {
        if (probing) return;
        const bool move = (k >= FL_Home && k <= FL_End) || k == FL_Insert || ((state & FL_CTRL) && k == 'c');
        if (!move) remember();
        expected = -1;
        if (move || ((state & FL_CTRL) && (k == 'z' || k == 'y'))) return;
        int co, cp, ao, ap;
        e().indices(e().caret(), co, cp);
        e().indices(e().anchor(), ao, ap);
        const bool sel = e().hasselection();
        Fl_RT_Par &P = **e().caret().par;
        const int n = e().paragraphcount();
        // Tab at the start of a list item sets its level and leaves the selection as it is.
        const bool levels = k == FL_Tab && P.haslist() && e().caret().obj == P.begin();
        expected = n - (sel && !levels ? std::abs(cp - ap) : 0);
        if (k == FL_Enter) expected++;
        // A paste brings a paragraph for each paragraph end it holds (the clipboard holds this
        // editor's own copy: its text has a line feed for each).
        if ((state & FL_CTRL) && k == 'v')
            expected += int(std::count(rtcliptext.begin(), rtcliptext.end(), '\n'));
        if (!sel && k == FL_BackSpace && e().caret().obj == P.begin() && cp > 0) expected--;
        if (!sel && k == FL_Delete && e().caret().obj == P.last() && cp < n - 1) expected--;
    };
    afterkey = [&](int, int) { probe(); };
    std::string wrongplace;
    // A message box (a paste that did not arrive, one too large) would wait for a click for ever:
    // it is answered, and the session fails with its text.
    MessageAnswerer told;
    auto undone = [&](const char *what) {
        // A text no key started from is one an edit passed through on its way: where its caret
        // stood, no test can know.
        const auto it = stood.find(e().writertf());
        if (it == stood.end())
            wrongplace = std::string(what) + " gave a text that was never there:\n" + e().writertf();
        if (it != stood.end() && !it->second.count(places()))
            wrongplace = std::string(what) + " gave the caret " + std::to_string(places().first) +
                         " and the anchor " + std::to_string(places().second) +
                         ", where it did not stand in that text";
    };
    // A click puts the caret where the next letter takes the format of the object before it (of
    // the one at it at a paragraph's start): that format, until the next step has used it.
    std::string afterclick, wrongstyle;
    auto formatbefore = [&] {
        Fl_RT_Par &P = **e().caret().par;
        Fl_RT_Par::Pos ref = e().caret().obj;
        for (Fl_RT_Par::Pos q = ref; q != P.begin();)
            if (!isrtparend(*--q)) {
                ref = q;
                break;
            }
        return formatof(*ref);
    };
    for (int step = 0; step < nsteps; step++) {
        const int op = pick(100);
        std::string name;
        // The text a step changes without recording it (a list level by Tab) takes the place of the
        // one before it, which no undo gives back; an undo or a redo step starts the texts afresh.
        bool unrecorded = false, turned = false;
        const std::string clicked = afterclick;
        afterclick.clear();
        if (op < 28) {
            const char *g = glyphs[pick(nglyphs)];
            if (extra() % 8 == 0) g = "\xf0\x9f\x98\x80"; // beyond U+FFFF
            glyph(g), name = std::string("type ") + g;
        } else if (op < 34) {
            const char *g = glyphs[pick(nglyphs - 3)];
            for (int n = 2 + pick(8); n > 0; n--)
                glyph(g);
            name = std::string("word of ") + g;
        } else if (op < 36) {
            for (int n = 20 + pick(40); n > 0; n--)
                glyph("m");
            name = "long word";
        } else if (op < 40) {
            const int c = pick(4) ? 0 : FL_CTRL;
            unrecorded = (*e().caret().par)->haslist() && e().caret().obj == (*e().caret().par)->begin();
            key(FL_Tab, c, "\t"), name = c ? "Ctrl+Tab" : "Tab";
        } else if (op < 45) {
            key(FL_BackSpace, 0, "\b"), name = "BackSpace";
        } else if (op < 50) {
            key(FL_Delete), name = "Delete";
        } else if (op < 54) {
            key(FL_Enter, 0, "\r"), name = "Enter";
        } else if (op < 75) {
            const int k = moves[pick(8)];
            int state = op < 64 ? 0 : FL_SHIFT;
            if ((k == FL_Home || k == FL_End || k == FL_Left || k == FL_Right) && pick(3) == 0)
                state |= FL_CTRL;
            key(k, state), name = "move " + std::to_string(k) + " state " + std::to_string(state);
        } else if (op < 77) {
            // Whole lines from a line's start to a line's end, then deleted or typed over.
            key(FL_Home, pick(3) ? 0 : FL_CTRL);
            for (int n = pick(3); n > 0; n--)
                key(FL_Down, FL_SHIFT);
            key(FL_End, FL_SHIFT);
            const int how = pick(5);
            if (how == 0) key(FL_Delete);
            if (how == 1) key(FL_BackSpace, 0, "\b");
            if (how == 2) glyph("W");
            if (how == 3) key(FL_Enter, 0, "\r");
            if (how == 4) ctrl('x');
            name = "lines replaced " + std::to_string(how);
        } else if (op < 78) {
            key(FL_Insert), name = "Insert";
        } else if (op < 83) {
            // A few undos and redos, half of them at a width other than the one of the edit.
            for (int n = 1 + pick(4); n > 0; n--) {
                if (pick(2)) {
                    const int w = 100 + pick(320);
                    rt->resize(0, 0, w, viewh), name += "width " + std::to_string(w) + ", ";
                }
                const bool back = op < 81 ? pick(4) > 0 : pick(4) == 0;
                const bool can = back ? e().history().canundo() : e().history().canredo();
                if (can && back) ahead.push_back(e().writertf());
                if (can && !back && !ahead.empty()) ahead.pop_back();
                ctrl(back ? 'z' : 'y'), name += back ? "Ctrl+Z, " : "Ctrl+Y, ";
                if (can) undone(back ? "undo" : "redo");
            }
            turned = true;
        } else if (op < 86) {
            const char c = "cxv"[pick(3)];
            const size_t a = offset(e().caret()), b = offset(e().anchor());
            const std::string selected =
                e().hasselection() ? doctext().substr(std::min(a, b), a > b ? a - b : b - a) : "";
            ctrl(c), name = std::string("Ctrl+") + c;
            // Another program is handed the text that was selected.
            if (c != 'v' && !selected.empty() && clipboardtext() != selected)
                wrongstyle += "another program is handed \"" + clipboardtext() + "\" for the \"" + selected +
                              "\" selected";
        } else if (op < 89) {
            const int size = 8 + 4 * pick(8);
            remember();
            expected = e().paragraphcount();
            ed().textsize(size), probe(), name = "size " + std::to_string(size);
        } else if (op < 91) {
            const int align = pick(4);
            remember();
            expected = e().paragraphcount();
            ed().parformat(0, align), probe(), name = "alignment " + std::to_string(align);
        } else if (op < 93) {
            const int kind = 1 + pick(2);
            remember();
            expected = e().paragraphcount();
            ed().parformat(1, kind), probe(), name = "list " + std::to_string(kind);
        } else if (op < 96) {
            const int w = 100 + pick(320);
            rt->resize(0, 0, w, viewh), name = "width " + std::to_string(w);
        } else {
            const int x = 2 + pick(rt->w() - 24), y = 2 + pick(viewh - 4);
            // Below a short text in a view scrolled down there may be no editor to click.
            const bool onit =
                x >= ed().x() && x < ed().x() + ed().w() && y >= ed().y() && y < ed().y() + ed().h();
            synth::click(win, x, y), name = "click " + std::to_string(x) + "," + std::to_string(y);
            if (onit) afterclick = formatbefore();
            if (onit && formatof(e().charstyle()) != afterclick)
                wrongstyle = "after the click the next letter would take " + formatof(e().charstyle()) +
                             ", not the " + afterclick + " of the object before the caret";
        }
        // The letters typed right after a click have that format (a font aside, where the glyph
        // needs another one).
        if (!clicked.empty() && op < 36 && rtcharcode(*std::prev(e().caret().obj)) < 0x2000) {
            const std::string typed = formatof(*std::prev(e().caret().obj));
            if (typed != clicked)
                wrongstyle = "the letter typed after a click has " + typed + ", not the " + clicked +
                             " of the object before the caret";
        }
        // Now and then, with a selection, the editor is made read-only and Edit > Cut and Ctrl+X
        // are tried on it: neither changes its text nor takes the selection.
        if (extra() % 8 == 0 && ed().hasselection()) {
            const std::string was = e().writertf();
            const Places at = places();
            ed().readonly(1);
            ed().cut();
            synth::key(win, 'x', FL_CTRL, "\x18");
            ed().readonly(0);
            name += ", read-only: Edit > Cut, Ctrl+X";
            if (e().writertf() != was || places() != at)
                wrongstyle += "a cut in the read-only editor changed its text or selection";
        }
        const std::string now = e().writertf();
        if (!turned && !unrecorded && now != kept.back()) ahead.clear();
        if (turned)
            kept.assign(1, now);
        else if (now != kept.back() && unrecorded)
            kept.back() = now;
        else if (now != kept.back())
            kept.push_back(now);
        steps.push_back(name);
        if (doctext().size() > most) { // a fresh start now and then, by deleting everything
            key(FL_Home, FL_CTRL), key(FL_End, FL_CTRL | FL_SHIFT), key(FL_Delete);
            steps.push_back("all deleted");
            if (e().writertf() != kept.back()) kept.push_back(e().writertf()), ahead.clear();
            fill();
        }
        // The lines a key left pending are wrapped between events. Some steps run the event loop
        // until they are, and then the whole layout is asked for; until then every line must hold
        // its objects as its record says.
        std::string drift = rtlinesdrift(e());
        if (drift.empty() && settlerng() % 2 == 0) {
            for (int n = 0; n < 10000 && e().pending(); n++)
                Fl::check();
            if (e().pending()) drift = "the lines left pending were not wrapped between events";
        }
        if (drift.empty() && !e().pending()) drift = rtlayoutdrift(e());
        drift += wrongplace + wrongstyle;
        for (const std::string &text : told.texts)
            drift += "a message box said: " + text + "\n";
        if (!drift.empty()) {
            std::string last;
            for (size_t i = steps.size() > 12 ? steps.size() - 12 : 0; i < steps.size(); i++)
                last += "\n  " + steps[i];
            FAIL() << "after step " << step << ":" << last << "\n" << drift;
        }
    }
    // Then everything undone, and everything redone (in a short text: it is quick there).
    probing = true;
    if (walkall) undoredoall(kept, ahead);
}

void Keys::undoredoall(const std::vector<std::string> &kept, const std::vector<std::string> &ahead)
{
    const Fl_RT_Undo_History &h = e().history();
    auto walk = [&](char c, std::vector<std::string> &texts) {
        // One more undo than there are steps (the first one records the text shown).
        for (int n = h.size() + 1; n > 0 && (c == 'z' ? h.canundo() : h.canredo()); n--) {
            ctrl(c);
            texts.push_back(e().writertf());
        }
    };
    // Where `along` lacks one of `texts` in their order: the index of that text, or -1.
    auto missing = [](const std::vector<std::string> &texts, const std::vector<std::string> &along) {
        size_t i = 0;
        for (const std::string &t : along)
            if (i < texts.size() && t == texts[i]) i++;
        return i < texts.size() ? int(i) : -1;
    };
    std::vector<std::string> back{e().writertf()}, forth;
    walk('z', back);
    ASSERT_FALSE(h.canundo()) << "after " << back.size() - 1 << " undos there is still one to undo";
    ctrl('z');
    EXPECT_EQ(e().writertf(), back.back()) << "an undo with nothing left to undo changed the text";
    const std::vector<std::string> backwards(kept.rbegin(), kept.rend());
    const int lost = missing(backwards, back);
    EXPECT_EQ(lost, -1) << "undoing everything never gave back text " << kept.size() - 1 - size_t(lost)
                        << " of " << kept.size() << " kept since the last undo step:\n"
                        << (lost < 0 ? "" : backwards[size_t(lost)]);
    forth.push_back(e().writertf());
    walk('y', forth);
    EXPECT_FALSE(h.canredo()) << "after " << forth.size() - 1 << " redos there is still one to redo";
    const int skipped = missing(kept, forth);
    EXPECT_EQ(skipped, -1) << "redoing everything never gave back text " << skipped << " of " << kept.size()
                           << " kept since the last undo step:\n"
                           << (skipped < 0 ? "" : kept[size_t(skipped)]);
    // Redoing everything gives back each undo of the walk, the last of them the text shown when
    // the walk began, and then the steps that could be redone then, up to the end of the history.
    const size_t undos = back.size() - 1;
    EXPECT_EQ(forth.size() - 1, undos + ahead.size())
        << "as many redos as undos, and the " << ahead.size() << " that could be redone before";
    if (forth.size() > undos)
        EXPECT_EQ(forth[undos], back.front()) << "the redo of the last undo did not give back the text shown";
    for (size_t i = 0; i < ahead.size() && undos + 1 + i < forth.size(); i++)
        EXPECT_EQ(forth[undos + 1 + i], ahead[ahead.size() - 1 - i])
            << "redo " << i + 1 << " past the text shown did not give back the step that could be redone";
}

// Letters typed at the start of a long paragraph leave the lines far below the view to be wrapped
// between events. A click in the scrollbar's trough brings them into the view before that, without
// the editor seeing an event: they are drawn wrapped, as a whole layout of the text gives them.
TEST_F(Keys, LinesLeftBelowTheViewAreWrappedWhenTheScrollbarBringsThemIn)
{
    struct Budget {
        int was = Fl_RT_Par::budget;
        ~Budget() { Fl_RT_Par::budget = was; }
    } restore;
    Fl_RT_Par::budget = 20;
    std::string words;
    while (words.size() < 8000)
        words += "garden ";
    ed().text(words.c_str());
    key(FL_Home, FL_CTRL);
    // letters until the first line has no room left for its last word, which moves every break
    for (int n = 0; n < 12 && !e().pending(); n++)
        key('x', 0, "x");
    Fl::flush();
    ASSERT_TRUE(e().pending()) << "the letters wrapped the whole paragraph";
    ASSERT_NE(rtlayoutdrift(e()), "");
    const Fl_Widget &bar = rt->scrollbar;
    ASSERT_TRUE(bar.visible());
    // Pages down until the view reaches the lines after the twenty the letter wrapped.
    for (int i = 0; i < 3; i++) {
        synth::click(win, bar.x() + bar.w() / 2, bar.y() + bar.h() - bar.w() - 4);
        Fl::flush();
    }
    EXPECT_GT(ed().yposition(), 20 * 16);
    EXPECT_EQ(rtlayoutdrift(e()), "");
    EXPECT_FALSE(e().pending());
}

// Undo gives back the text, the caret and the selection as they were before a letter typed, a
// letter taken by BackSpace or Delete, a selection deleted or a selection typed over, in a
// paragraph of a few words and in long ones, wherever the caret stood. Typing afterwards goes where
// the caret is shown, and over the selection when one is shown; the next row goes on from there.
TEST_F(Keys, UndoGivesBackTextCaretAndSelection)
{
    const struct {
        const char *name;
        bool selects;
        int key;
        const char *text;
    } actions[] = {{"type", false, 'x', "x"},
                   {"BackSpace", false, FL_BackSpace, "\b"},
                   {"Delete", false, FL_Delete, ""},
                   {"delete a selection", true, FL_Delete, ""},
                   {"type over a selection", true, 'x', "x"}};
    for (size_t length : {size_t(30), size_t(25000), size_t(100000)}) {
        std::string text;
        while (text.size() < length)
            text += "the cat sat on a mat ";
        text.resize(length);
        ed().text(text.c_str());
        for (const char *where : {"start", "middle", "end"}) {
            if (where[0] == 'e') {
                key(FL_End, FL_CTRL);
            } else {
                key(FL_Home, FL_CTRL);
                Fl_RT_Par &P = **e().firstparagraph();
                while (where[0] == 'm' && P.lineof(e().caret().obj) < P.nlines() / 2)
                    key(FL_Page_Down);
                const size_t half = doctext().size() / 2;
                while (where[0] == 'm' && offset(e().caret()) < half)
                    key(FL_Right);
            }
            for (const auto &action : actions) {
                // BackSpace and Delete record their snapshot as typing does: one place is enough.
                if (action.key != 'x' && !action.selects && (where[0] != 'm' || length > 30)) continue;
                SCOPED_TRACE(std::to_string(length) + " bytes, caret at the " + where + ", " + action.name);
                if (action.selects && !ed().hasselection())
                    for (int i = 0; i < 3; i++)
                        key(where[0] == 'e' ? FL_Left : FL_Right, FL_SHIFT);
                ASSERT_EQ(ed().hasselection() != 0, action.selects);
                int co, cp, ao, ap;
                e().indices(e().caret(), co, cp);
                e().indices(e().anchor(), ao, ap);
                const size_t caret = offset(e().caret()), anchor = offset(e().anchor());
                const std::string before = doctext();
                key(action.key, 0, action.text);
                ASSERT_NE(doctext(), before);
                ctrl('z');
                EXPECT_TRUE(sametext(doctext(), before));
                int co2, cp2, ao2, ap2;
                e().indices(e().caret(), co2, cp2);
                e().indices(e().anchor(), ao2, ap2);
                EXPECT_EQ(std::vector<int>({cp2, co2}), std::vector<int>({cp, co})) << "the caret";
                EXPECT_EQ(std::vector<int>({ap2, ao2}), std::vector<int>({ap, ao})) << "the anchor";
                EXPECT_EQ(ed().hasselection() != 0, action.selects);
                typeshown(before, caret, anchor);
            }
        }
    }
}

// Changes that record no step of their own (a list level set by Tab, every paragraph centred,
// every paragraph turned right to left) between undos and redos: undo and redo give back each
// document as it was recorded, with the caret and the anchor where they stood then, whether the
// change came right after the edits (the first undo records the document with it) or after an undo
// (it is lost, also to a redo that comes straight after it), and whether the edits' steps keep only
// the part of the paragraph they changed (a letter typed) or the whole document (a selection
// deleted). An edit after an undo leaves nothing to redo.
TEST_F(Keys, UndoAndRedoAroundAChangeNotRecordedGiveTheRecordedDocuments)
{
    struct Shown {
        std::string rtf;
        size_t caret, anchor;
    };
    auto shown = [&] { return Shown{e().writertf(), offset(e().caret()), offset(e().anchor())}; };
    auto expect = [&](const char *when, const Shown &want) {
        const Shown have = shown();
        EXPECT_EQ(have.rtf, want.rtf) << when;
        EXPECT_EQ(have.caret, want.caret) << when << ": the caret";
        EXPECT_EQ(have.anchor, want.anchor) << when << ": the anchor";
    };
    const struct Edit {
        const char *name;
        // The step keeps only the part of the paragraph the edit changes.
        bool part;
        // Moves before each edit, recorded with its step.
        std::function<void(Keys &)> before;
        std::function<void(Keys &, int)> edit;
    } edits[] = {
        {"letters typed", true, [](Keys &) {}, [](Keys &t, int i) { t.type(i ? "y" : "x"); }},
        {"selections deleted", false, [](Keys &t) { t.key(FL_Left, FL_SHIFT); },
         [](Keys &t, int) { t.key(FL_Delete); }},
    };
    // Centring and right to left are the program's own (the session's views, a translation): it
    // calls them as here.
    const struct Change {
        const char *name;
        std::function<void(Keys &)> change;
    } changes[] = {
        {"Tab at a list item's start", [](Keys &t) { t.key(FL_Tab, 0, "\t"); }},
        {"every paragraph centred", [](Keys &t) { t.ed().centerall(); }},
        {"every paragraph right to left", [](Keys &t) { t.ed().righttoleft(); }},
    };
    const char *const text = "{\\rtf1\\ansi \\par \\ql \\enum1 \\fs24 one\\par \\ql \\enum1 ab}";
    for (const Edit &edit : edits)
        for (const Change &change : changes)
            for (const char *order : {"right after the edits", "after an undo: undo, redo, redo",
                                      "after an undo: redo, redo, undo"}) {
                const bool armed = order[0] == 'r', redofirst = std::strstr(order, "undo: redo");
                SCOPED_TRACE(std::string(edit.name) + ", " + change.name + ", " + order);
                ASSERT_EQ(ed().value(text, 0), 0);
                key(FL_End, FL_CTRL);
                std::vector<Shown> recorded;
                for (int i = 0; i < 2; i++) {
                    edit.before(*this);
                    recorded.push_back(shown());
                    edit.edit(*this, i);
                    ASSERT_EQ(e().history().nextundo()->part.is, edit.part);
                }
                if (!armed) recorded.push_back(shown()), ctrl('z'), expect("the first undo", recorded[1]);
                key(FL_Home, FL_CTRL);
                const std::string unchanged = e().writertf();
                change.change(*this);
                ASSERT_NE(e().writertf(), unchanged) << "the change changed nothing";
                if (armed) {
                    recorded.push_back(shown()); // the first undo records the document as it is
                    ctrl('z');
                    expect("undo", recorded[1]);
                    ctrl('y');
                    expect("redo", recorded[2]);
                } else if (redofirst) {
                    ctrl('y');
                    expect("redo", recorded[2]);
                    ctrl('y');
                    expect("the second redo, with nothing left to redo", recorded[2]);
                    ctrl('z');
                    expect("undo", recorded[1]);
                } else {
                    ctrl('z');
                    expect("undo", recorded[0]);
                    ctrl('y');
                    expect("redo", recorded[1]);
                    ctrl('y');
                    expect("the second redo", recorded[2]);
                }
                EXPECT_EQ(rtlayoutdrift(e()), "");
                // An edit after an undo cuts off what was left to redo: no redo gives it back, nor
                // any undo after.
                const std::string cutoff = e().writertf();
                ctrl('z');
                edit.before(*this);
                const Shown beforeedit = shown();
                edit.edit(*this, 0);
                const Shown edited = shown();
                ctrl('y');
                expect("a redo after undo, edit", edited);
                ctrl('z');
                expect("the undo of that edit", beforeedit);
                for (int i = 0; i < 3; i++) {
                    ctrl('z');
                    EXPECT_NE(e().writertf(), cutoff) << "an undo gave back what was cut off";
                }
            }
}

struct SplitKeys : Keys {
    SplitKeys() : Keys(320, 200) {}
    // The window to a new size, the splitter keeping its proportion, as a window manager does it.
    void windowsize(int w, int h)
    {
        if (w == win->w() && h == win->h()) return;
        win->size(w, h);
        synth::settle();
    }
};

// Undo after the width changed gives back the caret or the selection where they stood in the text,
// in the view: whether the window grew wider or narrower, the vertical scrollbar came or went, or the
// splitter beside the editor moved; in a paragraph of eight lines and in one of 35 KB. Typing then
// goes where the caret is shown, or over the selection.
TEST_F(SplitKeys, UndoAfterTheWidthChangedGivesBackCaretAndSelection)
{
    std::string eight, big;
    while (eight.size() < 330)
        eight += "the cat sat on a mat ";
    while (big.size() < 35000)
        big += "jumps over the lazy dog ";
    const struct Width {
        const char *name;
        int height;                              // of the window before the change
        std::function<void(SplitKeys &)> change; // between the edit and the undo
    } widths[] = {
        {"wider", 200, [](SplitKeys &t) { t.windowsize(t.win->w() + 140, t.win->h()); }},
        {"narrower", 200, [](SplitKeys &t) { t.windowsize(t.win->w() - 90, t.win->h()); }},
        {"scrollbar shown", 400, [](SplitKeys &t) { t.windowsize(t.win->w(), 80); }},
        {"scrollbar hidden", 80, [](SplitKeys &t) { t.windowsize(t.win->w(), 400); }},
        {"splitter moved", 200,
         [](SplitKeys &t) {
             const int bar = t.split->barpos() + 2;
             synth::drag(t.win, bar, 100, bar + 70, 100);
             Fl::check();
         }},
    };
    const struct Place {
        const char *name;
        bool selects, big; // big: also in the paragraph of 35 KB
        std::function<void(SplitKeys &)> go;
    } places[] = {
        {"caret in the fifth line", false, false,
         [](SplitKeys &t) {
             t.key(FL_Home, FL_CTRL);
             for (int i = 0; i < 4; i++)
                 t.key(FL_Down);
             for (int i = 0; i < 7; i++)
                 t.key(FL_Right);
         }},
        {"caret at a line's end", false, false,
         [](SplitKeys &t) {
             t.key(FL_Home, FL_CTRL);
             for (int i = 0; i < 5; i++)
                 t.key(FL_Down);
             t.key(FL_End);
         }},
        {"caret at the end", false, true, [](SplitKeys &t) { t.key(FL_End, FL_CTRL); }},
        {"selection over a line's end", true, false,
         [](SplitKeys &t) {
             t.key(FL_Home, FL_CTRL);
             for (int i = 0; i < 3; i++)
                 t.key(FL_Down);
             t.key(FL_Right);
             t.key(FL_Down, FL_SHIFT);
             t.key(FL_Right, FL_SHIFT);
         }},
        {"selection before the end", true, true,
         [](SplitKeys &t) {
             t.key(FL_End, FL_CTRL);
             t.key(FL_Left);
             t.key(FL_Up, FL_SHIFT);
             t.key(FL_Left, FL_SHIFT);
         }},
    };
    for (const std::string *text : {&eight, &big})
        for (const Width &w : widths)
            for (const Place &place : places) {
                if (text == &big && !place.big) continue;
                SCOPED_TRACE(std::to_string(text->size()) + " bytes, " + place.name + ", " + w.name);
                windowsize(520, w.height);
                split->position(200.0 / 520);
                Fl_Splitter::cbRelayout(split);
                ed().text(text->c_str());
                ed().take_focus();
                place.go(*this);
                ASSERT_EQ(ed().hasselection() != 0, place.selects);
                const std::string before = doctext();
                const size_t caret = offset(e().caret()), anchor = offset(e().anchor());
                const int width = e().layoutwidth();
                type("x");
                w.change(*this);
                if (e().layoutwidth() == width) {
                    // A paragraph of 35 KB never fits the window: the scrollbar is always there.
                    EXPECT_TRUE(text == &big && std::string(w.name).find("scrollbar") == 0);
                    continue;
                }
                ctrl('z');
                Fl::check();
                ASSERT_TRUE(sametext(doctext(), before));
                EXPECT_EQ(offset(e().caret()), caret) << "the caret";
                EXPECT_EQ(offset(e().anchor()), anchor) << "the anchor";
                EXPECT_EQ(ed().hasselection() != 0, place.selects);
                EXPECT_EQ(rtlayoutdrift(e()), "");
                typeshown(before, caret, anchor);
            }
}

} // namespace
