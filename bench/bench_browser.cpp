// The library browser on a large library: selecting a database of 100,000 cards (the card list is
// filled and drawn), the summary and schedule of the whole library, and sorting the card list by
// each column. Needs a display (xvfb-run -a build/bench/bench_browser).
//
// Selecting the database is reported twice: the first selection in a process, as the user meets it
// after the start (timed in a fresh process started for it, so that nothing run before has left
// memory behind for it), and the selections after it, which reuse what the first one took.
#include "freshrun.h"
#include <benchmark/benchmark.h>

#include "libgen.h"

#include "QZ/qzlisttree.h"
#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "treelist/Fl_List.h"
#include "treelist/Fl_List_Single.h"
#include "treelist/Tree.h"
#include "ui/MainUI.h"
#include "widgets/VistaTheme.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

namespace
{
// The main window with a library of one database of `cards` cards below the root.
struct Browser {
    Fl_Tree_Item *node = nullptr;
    explicit Browser(int cards)
    {
        if (!mainui) {
            setupvistatheme();
            mainui = new CMainUI;
            mainui->layout(0);
            setupbrowser();
            mainui->winMain->show();
            mainui->winMain->wait_for_expose();
        }
        thelibrary().clear();
        genlibrary(thelibrary().root(), cards, 1);
        // All generated cards go into one database, the one selected.
        CDbTree *all = new CDbTree;
        all->name = "All";
        for (CDbTree *db : librarydbs(thelibrary().root())) {
            for (sItem *c : db->items)
                all->pushitem(c);
            db->clearlists();
        }
        node = thelibrary().root()->addchild("All", 3, 4, all, nullptr);
    }
};

void drawnow()
{
    Fl::flush();
    while (Fl::check() && Fl::damage()) {
    }
}

long minorfaults()
{
    struct rusage use {
    };
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// In a fresh process: the first selection of the database after the window is up. Prints the time
// and the page faults it took.
int firstselection(int cards)
{
    Browser b(cards);
    drawnow();
    // The display has done all it was asked for, as by the time a user picks a database.
    XSync(fl_display, False);
    usleep(200000);
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    const long faults = minorfaults();
    const auto t0 = std::chrono::steady_clock::now();
    tree.selectitem(b.node, 1);
    updatetree(1);
    drawnow();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%f %ld\n", ms, minorfaults() - faults);
    return 0;
}

void BM_FirstSelection(benchmark::State &state)
{
    long faults = 0;
    for (auto _ : state) {
        double ms = 0;
        if (!freshrun({"--first", std::to_string(state.range(0))}, ms, faults)) {
            state.SkipWithError("the fresh process failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["faults"] = double(faults);
}
BENCHMARK(BM_FirstSelection)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SelectDatabase(benchmark::State &state)
{
    Browser b(int(state.range(0)));
    Fl_Tree_Single &tree = mainui->treeLib->tree;
    // The first selection in a process also takes from the system the memory that the list's rows
    // reuse from then on; it is measured on its own in BM_FirstSelection.
    tree.selectitem(b.node, 1);
    updatetree(1);
    drawnow();
    tree.selectitem(thelibrary().root(), 1);
    updatetree(1);
    for (auto _ : state) {
        tree.selectitem(b.node, 1);
        updatetree(1);
        drawnow();
        state.PauseTiming();
        tree.selectitem(thelibrary().root(), 1);
        updatetree(1);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(static_cast<CDbTree *>(b.node->data())->count());
}
BENCHMARK(BM_SelectDatabase)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The card list alone: filled from the database and drawn, without the panels and statistics.
void BM_FillAndDrawList(benchmark::State &state)
{
    Browser b(int(state.range(0)));
    CDbTree *db = static_cast<CDbTree *>(b.node->data());
    Fl_List_Single *list = cardlistwidget();
    // A first fill (not timed) takes the memory that the timed fills reuse; the first selection in
    // a fresh process is BM_FirstSelection.
    filllist(list, db);
    listsetfirst(list);
    drawnow();
    mainui->lstCards->clear();
    for (auto _ : state) {
        filllist(list, db);
        listsetfirst(list);
        drawnow();
        state.PauseTiming();
        mainui->lstCards->clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(db->count());
}
BENCHMARK(BM_FillAndDrawList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SummaryAndSchedule(benchmark::State &state)
{
    Browser b(int(state.range(0)));
    mainui->treeLib->tree.selectitem(b.node, 1);
    for (auto _ : state)
        fillsummary();
}
BENCHMARK(BM_SummaryAndSchedule)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SortColumn(benchmark::State &state)
{
    Browser b(100000);
    Fl_List_Single *list = cardlistwidget();
    mainui->lstCards->clear();
    CDbTree *db = static_cast<CDbTree *>(b.node->data());
    filllist(list, db);
    const int column = int(state.range(0));
    // The rows make their texts when first read, or while the program waits for the user: a sort by
    // a text column at once after the fill makes the texts it still lacks. Reported on its own.
    auto firstsort = [&]() {
        const auto t0 = std::chrono::steady_clock::now();
        list->sortcolumn(column);
        list->sortdir(column, 2);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    state.counters["first_at_once_ms"] = firstsort();
    mainui->lstCards->clear();
    filllist(list, db);
    // The user's pause: the waiting program makes the texts.
    for (int i = 0; i < 1000; i++)
        Fl::check();
    state.counters["first_after_wait_ms"] = firstsort();
    int dir = 1;
    for (auto _ : state) {
        list->sortcolumn(column);
        list->sortdir(column, dir);
        dir = 3 - dir;
    }
    list->sortdir(column, 0);
    state.counters["rows"] = list->rows();
}
BENCHMARK(BM_SortColumn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(6);
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first") == 0) return firstselection(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
