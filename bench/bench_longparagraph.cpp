// A card side that is one paragraph of some megabytes, in the card editor of a shown window:
// showing it (reading the card text, laying it out, the first paint) and answering a key afterwards
// (a caret move and a typed letter, each with the repaint it causes). Needs a display
// (xvfb-run -a build/bench/bench_longparagraph). Peak memory of the process is reported beside.
// Each figure is printed beside its goal as a ratio (goal_ratio, below 1 meets it): showing a side
// of 4 MB within 1 s, a key (a letter, BackSpace, Ctrl+Z) in it within 16 ms, and a side of 50 MB
// within 15 s and 2 GB (mem_ratio), or refused (the label says so). Run the 50 MB side alone, with
// --benchmark_filter=Show.*/50.
#include <benchmark/benchmark.h>

#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_Rich_Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/resource.h>

namespace
{

std::string oneparagraph(size_t bytes)
{
    std::string t = "{\\rtf1\\ansi \\par \\ql \\fs28 \\f0 \\col#000000 ";
    static const char *words[] = {"house ", "garden ", "tree ", "a ", "window ", "door "};
    for (size_t i = 0; t.size() < bytes; i++)
        t += words[i % 6];
    return t + "}";
}

struct Shown {
    Fl_Double_Window *win;
    Fl_Rich_Text *rt;
    Shown()
    {
        fl_open_display();
        win = new Fl_Double_Window(500, 400);
        rt = new Fl_Rich_Text(0, 0, 500, 400);
        win->end();
        win->show();
        win->wait_for_expose();
        Fl::flush();
        rt->editor.take_focus();
    }
    ~Shown()
    {
        delete win;
        Fl::flush();
    }
    void key(int keysym, const char *text)
    {
        Fl::e_keysym = keysym;
        Fl::e_state = 0;
        Fl::e_text = const_cast<char *>(text);
        Fl::e_length = int(std::string(text).size());
        Fl::handle(FL_KEYBOARD, win);
        Fl::flush();
    }
};

void peakmemory(benchmark::State &state)
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_MB"] = double(ru.ru_maxrss) / 1024.0;
}

long peakkb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ShowLongParagraph(benchmark::State &state)
{
    Shown s;
    const long before = peakkb();
    std::string card = oneparagraph(size_t(state.range(0)) << 20);
    double took = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        s.rt->editor.value(card.c_str(), 1);
        Fl::flush();
        took = seconds(t0);
    }
    peakmemory(state);
    if (s.rt->editor.refused()) state.SetLabel("refused: larger than the editor shows");
    const bool large = state.range(0) >= 50;
    state.counters["goal_ratio"] = took / (large ? 15.0 : 1.0);
    const double added = double(peakkb() - before) / 1024.0;
    state.counters["added_MB"] = added;
    if (large) state.counters["mem_ratio"] = added / 2048.0;
}
BENCHMARK(BM_ShowLongParagraph)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_KeyInLongParagraph(benchmark::State &state)
{
    Shown s;
    s.rt->editor.value(oneparagraph(size_t(state.range(0)) << 20).c_str(), 1);
    Fl::flush();
    for (auto _ : state) {
        if (state.range(1))
            s.key('x', "x");
        else
            s.key(FL_Right, "");
    }
    state.SetLabel(state.range(1) ? "typed letter" : "caret right");
    peakmemory(state);
}
BENCHMARK(BM_KeyInLongParagraph)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Every typed letter records an undo snapshot of the whole side: twenty letters show what the
// history costs in time per letter and in memory (the peak of the process after the twentieth).
// With a caret halfway through the paragraph, whatever walks from an end of it to the caret shows
// too, which a caret at its start hides.
void typetwenty(benchmark::State &state, bool middle)
{
    Shown s;
    s.rt->editor.value(oneparagraph(size_t(state.range(0)) << 20).c_str(), 1);
    if (middle) s.rt->editor.engine()->setcaretindex(int(size_t(state.range(0)) << 19), 0);
    Fl::flush();
    for (auto _ : state)
        s.key('x', "x");
    peakmemory(state);
}
void BM_TwentyLettersInLongParagraph(benchmark::State &state)
{
    typetwenty(state, false);
}
void BM_TwentyLettersInTheMiddleOfALongParagraph(benchmark::State &state)
{
    typetwenty(state, true);
}
BENCHMARK(BM_TwentyLettersInLongParagraph)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK(BM_TwentyLettersInTheMiddleOfALongParagraph)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// A letter typed, a BackSpace and an undo (Ctrl+Z) in the middle of a side of 4 MB, each with the
// repaint it causes: one key per iteration, the keys of one kind in a row, as fast as they come
// (no event loop between them).
void BM_EditKeyInLongParagraph(benchmark::State &state)
{
    Shown s;
    s.rt->editor.value(oneparagraph(size_t(state.range(0)) << 20).c_str(), 1);
    s.rt->editor.engine()->setcaretindex(int(size_t(state.range(0)) << 19), 0);
    Fl::flush();
    const int kind = int(state.range(1));
    if (kind == 2) // something to undo for every iteration
        for (int i = 0; i < 12; i++)
            s.key('x', "x");
    double worst = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (kind == 0)
            s.key('x', "x");
        else if (kind == 1)
            s.key(FL_BackSpace, "\b");
        else {
            Fl::e_state = FL_CTRL;
            Fl::e_keysym = 'z';
            Fl::e_text = const_cast<char *>("\x1a");
            Fl::e_length = 1;
            Fl::handle(FL_KEYBOARD, s.win);
            Fl::e_state = 0;
            Fl::flush();
        }
        worst = std::max(worst, seconds(t0));
    }
    // The lines past the view that the keys left to wrap are wrapped between events, a part at a
    // time: a key that comes meanwhile waits for the part under way, so the longest part counts
    // with the slowest key against the goal. rest_ms is all of them.
    double rest = 0, part = 0;
    for (int n = 0; n < 100000 && s.rt->editor.engine()->pending(); n++) {
        auto t0 = std::chrono::steady_clock::now();
        Fl::check();
        const double t = seconds(t0);
        rest += t;
        part = std::max(part, t);
    }
    static const char *const names[] = {"typed letter", "BackSpace", "undo"};
    state.SetLabel(names[kind]);
    state.counters["worst_ms"] = worst * 1000;
    state.counters["part_ms"] = part * 1000;
    state.counters["rest_ms"] = rest * 1000;
    state.counters["goal_ratio"] = (worst + part) / 0.016;
    peakmemory(state);
}
BENCHMARK(BM_EditKeyInLongParagraph)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

} // namespace
