// Pasting another program's text into a card editor of a shown window: the text as it arrives from
// the other program (Fl::e_text of a paste event), inserted at the caret, laid out and shown. Needs a
// display (xvfb-run -a build/bench/bench_paste). Reports the time of one paste of the largest text
// the editor takes (Fl_Rich_Text_Single::PASTE_LIMIT, 1 MB; a larger one is refused before it is
// read) and, beside it, the memory the paste added to the process at its peak.
#include <benchmark/benchmark.h>

#include "richtext/Fl_RT_Engine.h"
#include "richtext/Fl_Rich_Text.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <string>
#include <sys/resource.h>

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
    for (auto _ : state) {
        state.PauseTiming();
        rt->editor.value("{\\rtf1\\ansi }", 1);
        Fl::flush();
        state.ResumeTiming();
        Fl::e_text = const_cast<char *>(text.data());
        Fl::e_length = int(text.size());
        rt->editor.handle(FL_PASTE);
        Fl::flush();
    }
    state.counters["added_MB"] = double(peakkb() - before) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    delete win;
    Fl::flush();
}
BENCHMARK(BM_PasteFromAnotherProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
