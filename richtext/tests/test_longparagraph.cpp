// A card side of one long paragraph in the editor widget of a shown window (run under xvfb-run):
// the window keeps answering keys, a paint draws only the lines that meet the clip, and typing in it
// keeps the undo history within its memory.
#include "testsupport/SyntheticEvents.h"

#include <gtest/gtest.h>

#include "Fl_RT_Fltk_Metrics.h"
#include "Fl_Rich_Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{

// Card text of one paragraph of words, about `bytes` long.
std::string oneparagraph(size_t bytes)
{
    std::string t = "{\\rtf1\\ansi \\par \\ql \\fs28 \\f0 \\col#000000 ";
    static const char *words[] = {"house ", "garden ", "tree ", "a ", "window ", "door "};
    t.reserve(bytes + 64);
    for (size_t i = 0; t.size() < bytes; i++)
        t += words[i % 6];
    return t + "end}";
}

// A character asks the measurer for its line height once each time it is painted: counting those
// calls during a paint counts the glyphs drawn.
struct GlyphCounter : Fl_RT_Fltk_Metrics {
    long painted = 0;
    int height(int font, int size) override
    {
        painted++;
        return Fl_RT_Fltk_Metrics::height(font, size);
    }
};

struct LongParagraph : ::testing::Test {
    Fl_Double_Window *win;
    Fl_Rich_Text *rt;
    Fl_Rich_Text_Single &ed() { return rt->editor; }
    Fl_RT_Engine &e() { return *rt->editor.engine(); }

    LongParagraph()
    {
        fl_open_display();
        win = new Fl_Double_Window(420, 300);
        rt = new Fl_Rich_Text(0, 0, 420, 300);
        win->end();
    }
    ~LongParagraph() override { synth::discard(win); }

    void show(size_t bytes)
    {
        ed().value(oneparagraph(bytes).c_str(), 1);
        synth::show(win);
        ed().take_focus();
    }
    void type(const char *letters)
    {
        for (const char *c = letters; *c; c++) {
            const char text[2] = {*c, 0};
            synth::key(win, *c, 0, text);
        }
    }
    void undo() { synth::key(win, 'z', FL_CTRL, "\x1a"); }
    // The only paragraph's characters, without the line breaks of its layout.
    std::string text()
    {
        std::string t = ed().plaintext();
        t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
        return t;
    }
    // Seconds from a key to its repaint.
    double answer(int keysym, int state = 0)
    {
        auto start = std::chrono::steady_clock::now();
        synth::key(win, keysym, state);
        Fl::flush();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Glyphs painted when the editor draws with a clip of rows [top, top + h) of the window.
    long paintband(int top, int h)
    {
        GlyphCounter counter;
        setrtmetrics(&counter);
        win->make_current();
        Fl_Offscreen off = fl_create_offscreen(win->w(), win->h());
        fl_begin_offscreen(off);
        fl_push_clip(0, top, win->w(), h);
        counter.painted = 0;
        ed().draw();
        long painted = counter.painted;
        fl_pop_clip();
        fl_end_offscreen();
        fl_delete_offscreen(off);
        setrtmetrics(nullptr);
        return painted;
    }
    // Characters (line ends left out) on the lines of the only paragraph that meet rows [top, top + h).
    long charsinband(int top, int h)
    {
        Fl_RT_Par &P = **e().firstparagraph();
        long n = 0;
        int y = ed().y() - ed().yposition();
        for (int i = 0; i < P.nlines(); y += P.line(i).height, i++)
            if (y < top + h && y + P.line(i).height > top) n += P.line(i).count - 1;
        return n;
    }
};

// The paint of a side of four megabytes took the window away for many seconds a key; now a key is
// answered at once. The limit is generous, for sanitizer builds on a loaded machine: it catches
// the freeze, the benchmark bench_longparagraph measures the time.
TEST_F(LongParagraph, FourMegabytesAnswerEveryKey)
{
    show(4u << 20);
    ASSERT_EQ(e().paragraphcount(), 1);
    const struct {
        const char *name;
        int key, state;
    } keys[] = {{"Right", FL_Right, 0},         {"Down", FL_Down, 0},          {"End", FL_End, 0},
                {"Page Down", FL_Page_Down, 0}, {"Ctrl+End", FL_End, FL_CTRL}, {"Up", FL_Up, 0},
                {"Ctrl+Home", FL_Home, FL_CTRL}};
    for (const auto &k : keys)
        EXPECT_LT(answer(k.key, k.state), 5.0) << k.name;
    answer(FL_End, FL_CTRL);
    EXPECT_GT(ed().yposition(), e().height() - 2 * ed().h()) << "the view follows the caret to the end";
}

// Every line that meets the clip is painted, and no other: a band of the window paints the
// characters of the lines it crosses, at the top of the text and scrolled far down into it.
TEST_F(LongParagraph, PaintsOnlyTheLinesThatMeetTheClip)
{
    show(60000);
    const long all = ed().plaintext().size();
    for (int scrolled = 0; scrolled < 2; scrolled++) {
        if (scrolled) synth::key(win, FL_Page_Down), synth::key(win, FL_Page_Down), Fl::flush();
        SCOPED_TRACE(scrolled ? "scrolled" : "at the top");
        const struct {
            int top, h;
        } bands[] = {{0, 300}, {100, 5}, {37, 40}, {299, 1}};
        for (const auto &b : bands) {
            const long want = charsinband(b.top, b.h);
            EXPECT_GT(want, 0);
            EXPECT_LT(want, all / 20);
            EXPECT_EQ(paintband(b.top, b.h), want) << "rows " << b.top << " to " << b.top + b.h;
        }
    }
    EXPECT_GT(ed().yposition(), 0);
}

// A typed letter records only what it changes, but an Enter (or a paste, a format) records the
// whole side for undo. In a side of megabytes the history held some hundred megabytes more per such
// step and, a few dozen on, the program was killed with the unsaved card. Now the oldest snapshots
// give way to the budget, and undo still steps back; the letters' steps cost next to nothing.
TEST_F(LongParagraph, HistoryOfALargeSideStaysWithinItsBudget)
{
    show(3u << 20);
    synth::key(win, FL_End, FL_CTRL);
    const Fl_RT_Undo_History &h = e().history();
    const std::string before = text();
    ASSERT_GT(before.size() * 4, h.budget()) << "the side must be large enough for the budget to count";
    type("abcdef");
    EXPECT_LE(h.objects(), h.budget());
    EXPECT_EQ(h.size(), 6) << "six letters are six small steps";
    for (int i = 0; i < 5; i++)
        synth::key(win, FL_Enter, 0, "\r"), type("g");
    EXPECT_LE(h.objects(), h.budget());
    EXPECT_GE(h.size(), 2);
    EXPECT_LT(h.size(), 16) << "the oldest snapshots were dropped";
    const std::string typed = before + "abcdefggggg"; // text() leaves the paragraph ends out
    ASSERT_EQ(text(), typed);
    ASSERT_EQ(e().paragraphcount(), 6);
    undo();
    EXPECT_EQ(text(), typed.substr(0, typed.size() - 1)) << "undo takes back the last letter";
    undo();
    EXPECT_EQ(e().paragraphcount(), 5) << "and the Enter before it";
    undo();
    EXPECT_EQ(text(), typed.substr(0, typed.size() - 2));
    EXPECT_LE(h.objects(), h.budget()) << "the undo's own snapshot for redo fits too";
    for (int i = 0; i < 3; i++)
        synth::key(win, 'z', FL_CTRL | FL_SHIFT, "\x1a");
    EXPECT_EQ(e().paragraphcount(), 6);
    EXPECT_EQ(text(), typed) << "and redo brings them again";
}

// A card of ordinary size keeps every step: fifty letters typed, fifty undos give the text back.
TEST_F(LongParagraph, OrdinaryCardKeepsEveryStep)
{
    show(2000);
    synth::key(win, FL_End, FL_CTRL);
    const std::string before = text();
    const std::string letters = "thequickbrownfoxjumpsoverthelazydogandrunsawaynows";
    ASSERT_EQ(letters.size(), 50u);
    type(letters.c_str());
    ASSERT_EQ(text(), before + letters);
    for (size_t i = 1; i <= letters.size(); i++) {
        undo();
        ASSERT_EQ(text(), before + letters.substr(0, letters.size() - i)) << "after undo " << i;
    }
}

// Widths are kept per face slot and size, so that a side of megabytes measures each glyph once:
// a slot given another font (the card font chosen in the settings) measures anew, as does a face
// at another size.
TEST(GlyphWidths, FollowTheFontItsSlotNames)
{
    fl_open_display();
    Fl_RT_Fltk_Metrics m;
    const Fl_Font slot = Fl_Font(60); // one no other part of the program sets
    auto fresh = [&](int size) {
        fl_font(slot, size);
        return fl_width("W", 1);
    };
    Fl::set_font(slot, " sans");
    const double sans = m.width(slot, 20, "W", 1);
    EXPECT_EQ(sans, fresh(20));
    EXPECT_EQ(m.width(slot, 40, "W", 1), fresh(40));
    Fl::set_font(slot, " mono");
    ASSERT_NE(fresh(20), sans) << "the two fonts must differ for the test to tell";
    EXPECT_EQ(m.width(slot, 20, "W", 1), fresh(20));
    EXPECT_EQ(m.width(slot, 40, "W", 1), fresh(40));
}

} // namespace
