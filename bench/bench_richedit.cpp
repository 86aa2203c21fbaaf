// Editing costs of the rich-text engine, measured with its built-in fixed-width glyphs: a long
// paste (one undo snapshot, one layout), typing with an undo snapshot per key in a card-sized
// document, and relaying a long document out at a new width.
#include "richtext/Fl_RT_Clipboard.h"
#include "richtext/Fl_RT_Engine.h"

#include <benchmark/benchmark.h>

#include <string>

static std::string words(int chars)
{
    std::string t;
    for (int i = 0; t.size() < size_t(chars); i++)
        t += (i % 12 == 11) ? "line\n" : "word ";
    t.resize(size_t(chars));
    return t;
}

static void BM_PasteText(benchmark::State &state)
{
    std::string text = words(int(state.range(0)));
    for (auto _ : state) {
        Fl_RT_Engine e;
        e.resize(400, 300, 1);
        e.paste(text.data(), int(text.size()));
        benchmark::DoNotOptimize(e.height());
    }
}
BENCHMARK(BM_PasteText)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void BM_TypeWithUndo(benchmark::State &state)
{
    for (auto _ : state) {
        Fl_RT_Engine e;
        e.resize(400, 300, 1);
        for (int i = 0; i < state.range(0); i++)
            e.insertchar(i % 7 ? 'a' + i % 26 : ' ', 0, 1);
        benchmark::DoNotOptimize(e.height());
    }
}
BENCHMARK(BM_TypeWithUndo)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_Relayout(benchmark::State &state)
{
    Fl_RT_Engine e;
    e.resize(400, 300, 1);
    std::string text = words(int(state.range(0)));
    e.paste(text.data(), int(text.size()));
    int w = 300;
    for (auto _ : state) {
        w = w == 300 ? 500 : 300;
        e.resize(w, 300, 0);
        benchmark::DoNotOptimize(e.height());
    }
}
BENCHMARK(BM_Relayout)->Arg(20000)->Unit(benchmark::kMillisecond);

// Selecting backwards by one character at the end of one long paragraph, plain and as a numbered
// list item: the list's indent must not make each move scan the paragraph again.
static void BM_SelectLeftInLongParagraph(benchmark::State &state)
{
    Fl_RT_Engine e;
    e.resize(400, 300, 1);
    std::string text(size_t(state.range(0)), 'x');
    for (size_t i = 5; i < text.size(); i += 6)
        text[i] = ' ';
    e.paste(text.data(), int(text.size()));
    if (state.range(1)) {
        e.setcaretindex(0, 0);
        e.parformat(1, 2);
    }
    e.docend();
    e.collapse();
    for (auto _ : state) {
        // What Shift+Left does in the editor widget.
        e.selecting(1);
        e.updateselection(0);
        e.left();
        if (e.caret().obj == (*e.caret().par)->begin()) {
            state.PauseTiming();
            e.docend();
            e.collapse();
            state.ResumeTiming();
        }
    }
    state.SetLabel(state.range(1) ? "numbered list" : "plain");
}
BENCHMARK(BM_SelectLeftInLongParagraph)->Args({32000, 0})->Args({32000, 1})->Unit(benchmark::kMicrosecond);
