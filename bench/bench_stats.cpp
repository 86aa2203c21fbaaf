// Switching the statistics tab of one database of 100,000 cards with five years of daily session
// records between its time frames (every chart and summary line recomputed and handed to the
// widgets), and the figures alone.
#include "libgen.h"
#include "library/Library.h"

#include "library/DbTree.h"
#include "library/Item.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "stats/StatTab.h"
#include "stats/logic/StatFigures.h"
#include "treelist/TreeItem.h"

#include "widgets/Fl_Vista_Scroll_KeepWidth_GradBG.h"
#include "widgets/Fl_Vista_Tabs.h"
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/platform.H>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace
{
// All cards of a generated library in one database, with a session record on every day of the
// last five years.
struct BigDb {
    CLibrary lib;
    CDbTree db;
    BigDb()
    {
        setclocksource(libgenclock);
        genlibrary(lib.root(), 100000, 1);
        db.setownscards(0);
        for (CDbTree *part : librarydbs(lib.root()))
            for (sItem *card : part->items)
                db.pushitem(card);
        std::mt19937 rng(7);
        const qztime noon = qztime(libgenclock());
        for (int day = 5 * 365; day >= 0; --day) {
            sStatRec r;
            r.reset();
            r.date = qztime(noon - day * 86400);
            r.nit_rep = 20 + int(rng() % 200);
            r.nit_drill = int(rng() % 20);
            r.nit_repexp = r.nit_rep / 2;
            r.nit_drillexp = r.nit_drill / 2;
            r.nit_repnew = r.nit_rep - r.nit_repexp;
            r.nit_drillnew = r.nit_drill - r.nit_drillexp;
            r.time = 600 + int(rng() % 3000);
            r.time_rep = r.time / 2;
            r.avg_time_it = 3.5f;
            r.ret_rate = 0.8f + float(rng() % 20) / 100.0f;
            db.stats.history.push_back(r);
        }
    }
    ~BigDb() { db.clearlists(); }
};

BigDb &bigdb()
{
    static BigDb *db = new BigDb;
    return *db;
}

void BM_StatFigures(benchmark::State &state)
{
    CDbTree &db = bigdb().db;
    sStatFigures f;
    static const int frames[] = {7, 30, 90, 180, 365};
    size_t i = 0;
    for (auto _ : state) {
        computestats(db, frames[i++ % 5], f);
        benchmark::DoNotOptimize(f.info[0].data());
    }
    state.counters["cards"] = db.count();
    state.counters["records"] = double(db.stats.history.size());
}
BENCHMARK(BM_StatFigures)->Unit(benchmark::kMillisecond);

// One switch: the time-frame setting changes and the whole tab is refilled.
void BM_StatTabSwitch(benchmark::State &state)
{
    CDbTree &db = bigdb().db;
    registersettings(1280, 1024);
    Fl_Group *top = new Fl_Group(0, 0, 1066, 764);
    buildstatgroup(0, 125, 1066, 639);
    top->end();
    setupstat();
    size_t i = 0;
    for (auto _ : state) {
        putsetint(SET_STATTIMEFRAME, int(i++ % 5));
        showstat(&db);
    }
    delete top;
}
BENCHMARK(BM_StatTabSwitch)->Unit(benchmark::kMillisecond);

// One switch as the user sees it: the next page and time frame, refilled and drawn on the display
// (skipped without one).
void BM_StatTabSwitchDrawn(benchmark::State &state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    CDbTree &db = bigdb().db;
    registersettings(1280, 1024);
    Fl_Double_Window *win = new Fl_Double_Window(1066, 764);
    buildstatgroup(0, 125, 1066, 639);
    win->end();
    setupstat();
    win->show();
    win->wait_for_expose();
    const sStatView &v = statwidgets();
    size_t i = 0;
    for (auto _ : state) {
        putsetint(SET_STATTIMEFRAME, int(i % 5));
        showstat(&db);
        v.tabs->value(v.pages[i % PAGE_COUNT]);
        i++;
        Fl::flush();
        XSync(fl_display, False);
    }
    win->hide();
    delete win;
}
BENCHMARK(BM_StatTabSwitchDrawn)->Unit(benchmark::kMillisecond);
} // namespace
