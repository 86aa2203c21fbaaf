// Library commands on a library of 100,000 cards: the search of a table of words, rare and common,
// Latin, Cyrillic and characters beyond U+FFFF, reported by its slowest word, and the removal of
// 50,000 selected cards from one database in one pass, with the search results listing some of them.
#include "cardgen.h"
#include "libgen.h"

#include "library/Commands.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/Search.h"
#include "treelist/TreeItem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Words of the generated library's languages, common ones (in many cards, or made of letters that
// every card holds) and rare or absent ones.
const char *const WORDS[] = {"montagne",   "дом",  "e",       "house", "the",  "mountain",
                             "Schlüssel",  "язык", "человек", "水",    "zzqx", "ребёнок",
                             "to forgive", "a",    "😀",       "x𠀋"};

void BM_SearchSlowestWord(benchmark::State &state)
{
    setclocksource(libgenclock);
    const std::string path = librarypath(int(state.range(0)));
    CLibrary lib;
    if (path.empty() || !lib.load(path.c_str())) {
        state.SkipWithError("cannot load the generated library");
        return;
    }
    const size_t n = sizeof WORDS / sizeof WORDS[0];
    std::vector<double> best(n, 1e9);
    std::vector<int> hits(n, 0);
    for (auto _ : state) {
        double slowest = 0;
        for (size_t i = 0; i < n; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            CDbTree *results = runsearch(lib, WORDS[i]);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            hits[i] = results->count();
            best[i] = std::min(best[i], s);
            slowest = std::max(slowest, s);
        }
        state.SetIterationTime(slowest);
    }
    size_t worst = 0;
    for (size_t i = 0; i < n; ++i) {
        state.counters[std::string("ms_") + WORDS[i]] = best[i] * 1e3;
        if (best[i] > best[worst]) worst = i;
    }
    state.counters["slowest_ms"] = best[worst] * 1e3;
    state.SetLabel(std::string("slowest word: ") + WORDS[worst] + ", hits " + std::to_string(hits[worst]));
}
BENCHMARK(BM_SearchSlowestWord)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 50,000 of a database's 100,000 cards selected (every other one) and removed in one pass; a
// search has listed a thousand of them.
void BM_RemoveSelectedCards(benchmark::State &state)
{
    const int total = int(state.range(0));
    // Made and freed while the clock stands.
    std::unique_ptr<CLibrary> owner;
    for (auto _ : state) {
        state.PauseTiming();
        owner.reset(new CLibrary);
        CLibrary &lib = *owner;
        Fl_Tree_Item *node = addnode(lib, lib.root(), "Big", 0);
        CDbTree *db = static_cast<CDbTree *>(node->data());
        gencards(*db, total, LIBGEN_TODAY, false);
        std::vector<sItem *> selected;
        for (int i = 0; i < total; i += 2)
            selected.push_back(db->item(i));
        CDbTree *results = lib.getsearch();
        for (int i = 0; i < total && i < 2000; ++i)
            results->pushitem(db->item(i));
        state.ResumeTiming();
        removecards(lib, db, selected);
        state.PauseTiming();
        if (db->count() != total - int(selected.size()) || results->count() != 1000)
            state.SkipWithError("wrong count after the removal");
        owner.reset();
        state.ResumeTiming();
    }
    state.counters["removed"] = double(total / 2);
}
BENCHMARK(BM_RemoveSelectedCards)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
