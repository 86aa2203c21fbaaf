// Pasting another program's text into a card editor of a shown window: the text as it arrives from
// the other program (Fl::e_text of a paste event), inserted at the caret, laid out and shown. Needs a
// display (xvfb-run -a build/bench/bench_paste). Reports the time of one paste of the largest text
// the editor takes (Fl_Rich_Text_Single::PASTE_LIMIT, 1 MB; a larger one is refused before it is
// read) and, beside it, the memory the paste added to the process at its peak; and the same for the
// program's own rich text of 900 KB (copied in one editor, pasted in another: the records come back
// with their styles); for that one the memory added is the resident memory after the paste less that
// before it, as building its source already set the peak. Each is printed beside its goal as a ratio:
// goal_ratio for 0.5 s, mem_ratio for 150 MB added (below 1 meets it).
#include <benchmark/benchmark.h>

#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_Rich_Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include "richtext/Fl_RT_Clipboard.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Lines of words, as a text copied from a document or a web page is.
std::string plaintext(size_t bytes)
{
    static const char *words[] = {"house ", "garden ", "tree ", "a ", "window ", "door ", "Straße ", "é "};
    std::string t;
    for (size_t i = 0; t.size() < bytes; i++) {
        t += words[i % 8];
        if (i % 23 == 22) t += "\n";
    }
    t.resize(bytes);
    return t;
}

long peakkb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// The process's resident memory now, in KB: where a benchmark's own setup already set the peak,
// the peak cannot show what the paste added.
long currentkb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void goals(benchmark::State &state, double took, long before, long (*now)() = peakkb)
{
    const double added = double(now() - before) / 1024.0;
    state.counters["added_MB"] = added;
    state.counters["goal_ratio"] = took / 0.5;
    state.counters["mem_ratio"] = added / 150.0;
}

void BM_PasteFromAnotherProgram(benchmark::State &state)
{
    fl_open_display();
    const std::string text = plaintext(Fl_Rich_Text_Single::PASTE_LIMIT);
    Fl_Double_Window *win = new Fl_Double_Window(500, 400);
    Fl_Rich_Text *rt = new Fl_Rich_Text(0, 0, 500, 400);
    win->end();
    win->show();
    win->wait_for_expose();
    Fl::flush();
    rt->editor.take_focus();
    const long before = peakkb();
    double took = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt->editor.value("{\\rtf1\\ansi }", 1);
        Fl::flush();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        Fl::e_text = const_cast<char *>(text.data());
        Fl::e_length = int(text.size());
        rt->editor.handle(FL_PASTE);
        Fl::flush();
        took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    goals(state, took, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    delete win;
    Fl::flush();
}
BENCHMARK(BM_PasteFromAnotherProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The program's own rich text: 900 KB of card text with styles changing from word to word, shown in
// one editor, selected whole and copied; pasted into an empty second editor.
void BM_PasteOwnRichText(benchmark::State &state)
{
    fl_open_display();
    std::string card = "{\\rtf1\\ansi ";
    static const char *words[] = {"house ", "\\b1 garden\\b0  ", "tree ", "\\i1 a\\i0  ", "window ", "door "};
    for (size_t i = 0; card.size() < 900000; i++) {
        card += words[i % 6];
        if (i % 23 == 22) card += "\\par ";
    }
    card += "}";
    Fl_Double_Window *win = new Fl_Double_Window(1000, 400);
    Fl_Rich_Text *from = new Fl_Rich_Text(0, 0, 500, 400);
    Fl_Rich_Text *to = new Fl_Rich_Text(500, 0, 500, 400);
    win->end();
    win->show();
    win->wait_for_expose();
    from->editor.value(card.c_str(), 1);
    Fl::flush();
    Fl_RT_Engine &e = *from->editor.engine();
    e.dochome();
    e.selecting(1);
    e.updateselection(0);
    e.docend();
    e.updateselection(1);
    e.copy();
    const std::string text = rtcliptext;
    to->editor.take_focus();
    const long before = currentkb();
    double took = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Fl::e_text = const_cast<char *>(text.data());
        Fl::e_length = int(text.size());
        to->editor.handle(FL_PASTE);
        Fl::flush();
        took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    goals(state, took, before, currentkb);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(card.size()));
    delete win;
    Fl::flush();
}
BENCHMARK(BM_PasteOwnRichText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
