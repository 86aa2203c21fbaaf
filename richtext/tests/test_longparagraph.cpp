// A card side of one long paragraph in the editor widget of a shown window (run under xvfb-run):
// the window keeps answering keys, and a paint draws only the lines that meet the clip.
#include "testsupport/SyntheticEvents.h"

#include <gtest/gtest.h>

#include "Fl_RT_Fltk_Metrics.h"
#include "Fl_Rich_Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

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

} // namespace
