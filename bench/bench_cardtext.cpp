// Reading and writing card text: a large text (about 1 MB) and a card-sized one.
#include "richtext/Fl_RT_Engine.h"

#include <benchmark/benchmark.h>

#include <string>

// Whole paragraphs are appended until the size is reached, so the text overshoots: asked for 300
// bytes, it takes two 169-byte paragraphs and returns 351.
static std::string cardtext(size_t bytes)
{
    std::string t = "{\\rtf1\\ansi ";
    while (t.size() < bytes) {
        t += "\\par \\ql \\fs24 \\f0 \\col#000000 A question about \\b1 bold\\b0 words, \\u233?t\\u233? and "
             "{\\pict \\file \"Imgs\\cat.jpg\"} \\i1 more\\i0 text\\par \\qc \\enum1 an item with "
             "\\{braces\\}";
    }
    return t + "}";
}

static void BM_ReadCardText(benchmark::State &state)
{
    std::string t = cardtext(size_t(state.range(0)));
    for (auto _ : state) {
        // A new engine each round keeps every read starting from empty; its construction and
        // destruction are timed too.
        Fl_RT_Engine e;
        e.layoutwidth(400);
        benchmark::DoNotOptimize(e.readrtf(t.data(), t.size(), nullptr, 1));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
BENCHMARK(BM_ReadCardText)->Arg(300)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

static void BM_WriteCardText(benchmark::State &state)
{
    std::string t = cardtext(size_t(state.range(0)));
    Fl_RT_Engine e;
    e.layoutwidth(400);
    // Read once before the loop, so that only the writing is timed.
    e.readrtf(t.data(), t.size(), nullptr, 0);
    size_t n = 0;
    for (auto _ : state)
        n += std::string(e.writertf()).size();
    // n already sums the output of all rounds, so it is not multiplied by the iterations.
    state.SetBytesProcessed(int64_t(n));
}
BENCHMARK(BM_WriteCardText)->Arg(300)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Worst shapes for the reader and the layout: one word of a megabyte, deep braces, many escapes.
static void BM_ReadAdversarial(benchmark::State &state)
{
    static const char *const pieces[] = {"x", "{\\b ", "\\\\ ", "\\u233?"};
    const char *piece = pieces[state.range(0)];
    std::string t = "{\\rtf1 ";
    while (t.size() < (1u << 20))
        t += piece;
    // Closes only the innermost group: with the "{\\b " piece, 262,143 nested groups and the outer
    // one stay open at the end.
    t += "}";
    for (auto _ : state) {
        Fl_RT_Engine e;
        e.layoutwidth(400);
        benchmark::DoNotOptimize(e.readrtf(t.data(), t.size(), nullptr, 0));
    }
    state.SetLabel(piece);
}
// The range gives the indexes into pieces and must grow with that table.
BENCHMARK(BM_ReadAdversarial)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
