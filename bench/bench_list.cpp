// The list at the size of a large card database: 100,000 rows of four 200-byte texts. Run under a
// display (xvfb-run -a build/bench/bench_list).
#include "treelist/Fl_List.h"
#include "widgets/Fl_Check_Button_Theme.h"
#include "widgets/Fl_Progress_Theme.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

const int kColumns = 4;
const int kTextBytes = 200;

// Texts of 200 bytes from a small set of templates, each made distinct by the row and column in
// its first bytes, as card texts differ early on. Formatting them stays cheap, so the figures are
// the list's own.
struct Texts {
    char pool[64][kTextBytes + 1];
    Texts()
    {
        static const char *const words[] = {"apple ", "river ", "stone ", "@bcloud@r ", "light ",
                                            "house ", "green ", "quick ", "table ",     "\xc3\xa9t\xc3\xa9 "};
        unsigned h = 1;
        for (auto &t : pool) {
            int n = 0;
            while (n < kTextBytes) {
                h = h * 1103515245u + 12345u;
                const char *w = words[(h >> 16) % 10];
                size_t l = std::min(strlen(w), size_t(kTextBytes - n));
                memcpy(t + n, w, l);
                n += int(l);
            }
            t[kTextBytes] = 0;
        }
    }
    void make(char *buf, int row, int column) const
    {
        memcpy(buf, pool[(row * 7 + column) & 63], kTextBytes + 1);
        unsigned v = unsigned(row) * 2654435761u + unsigned(column);
        for (int i = 0; i < 6; i++, v /= 26)
            buf[i] = char('a' + v % 26);
    }
};

const Texts texts;

void fill(Fl_List_Single &list, int rows)
{
    char buf[kTextBytes + 1];
    list.addrows(rows, 1);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < kColumns; c++) {
            texts.make(buf, r, c);
            list.cell(c, r)->text(buf);
        }
}

// A check box and a progress bar per row, as the card list has them.
void attachwidgets(Fl_List_Single &l)
{
    Fl_Group::current(nullptr);
    for (int r = 0; r < l.rows(); r++) {
        auto *bar = new Fl_Progress_Theme(0, 0, 60, 12);
        bar->value(float(r % 100));
        l.cellwidget(0, r, new Fl_Check_Button_Theme(0, 0, 14, 14));
        l.cellwidget(1, r, bar);
    }
}

struct Screen {
    std::unique_ptr<Fl_Double_Window> win;
    Fl_List *box = nullptr;

    explicit Screen(int rows, bool widgets = false)
    {
        win.reset(new Fl_Double_Window(800, 600));
        box = new Fl_List(0, 0, 800, 600);
        win->end();
        Fl_List_Single &l = box->list;
        l.header("Card\nGrade\nQuestion\nAnswer");
        const int widths[] = {150, 150, 250, 250};
        l.columnwidths(widths);
        l.stripes(1);
        l.selectmode(2);
        fill(l, rows);
        if (widgets) attachwidgets(l);
        win->show();
        settle();
    }
    static void settle()
    {
        Fl::flush();
        XSync(fl_display, False);
        while (Fl::check() && Fl::damage()) {
        }
    }
    // A complete repaint of the window, waited for at the display.
    void drawall()
    {
        win->redraw();
        Fl::flush();
        XSync(fl_display, False);
    }
    void scrollby(int dy)
    {
        Fl_List_Single &l = box->list;
        l.yposition(l.yposition() + dy);
        l.updatescrollbars();
        Fl::flush();
        XSync(fl_display, False);
    }
};

// A list in a window that is never shown, for filling.
struct Unshown {
    Fl_Double_Window win{800, 600};
    Fl_List *box;
    Unshown()
    {
        fl_open_display();
        box = new Fl_List(0, 0, 800, 600);
        win.end();
        box->list.header("Card\nGrade\nQuestion\nAnswer");
    }
};

void BM_ListFill(benchmark::State &state)
{
    Unshown u;
    Fl_List &box = *u.box;
    for (auto _ : state) {
        fill(box.list, int(state.range(0)));
        state.PauseTiming();
        box.clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_ListFill)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListRefill(benchmark::State &state)
{
    Unshown u;
    Fl_List &box = *u.box;
    fill(box.list, int(state.range(0)));
    for (auto _ : state) {
        box.clear();
        fill(box.list, int(state.range(0)));
    }
}
BENCHMARK(BM_ListRefill)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListSort(benchmark::State &state)
{
    Screen s(int(state.range(0)));
    Fl_List_Single &l = s.box->list;
    int column = 2;
    for (auto _ : state) {
        l.sortdir(column, 1);
        state.PauseTiming();
        l.sortdir(column, 0);
        column = column == 2 ? 3 : 2;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListFirstDraw(benchmark::State &state)
{
    Screen s(int(state.range(0)), state.range(1) != 0);
    s.box->list.sortdir(2, 1);
    for (auto _ : state)
        s.drawall();
}
BENCHMARK(BM_ListFirstDraw)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// One row down per step, as the wheel scrolls; the cost must not grow with the number of rows.
void BM_ListScrollStep(benchmark::State &state)
{
    Screen s(int(state.range(0)), state.range(1) != 0);
    Fl_List_Single &l = s.box->list;
    int step = l.rowheight();
    for (auto _ : state) {
        if (l.yposition() + step > l.contenth() - l.h() || l.yposition() + step < 0) step = -step;
        s.scrollby(step);
    }
}
BENCHMARK(BM_ListScrollStep)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// Filling the card list the way the library browser does: texts plus a check box and a progress
// bar per row.
void BM_ListFillWithWidgets(benchmark::State &state)
{
    Unshown u;
    Fl_List &box = *u.box;
    for (auto _ : state) {
        fill(box.list, int(state.range(0)));
        attachwidgets(box.list);
        state.PauseTiming();
        box.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListFillWithWidgets)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Selecting by band with the mouse over a large list: each motion changes only the rows between
// the old and the new band edge.
void BM_ListBandStep(benchmark::State &state)
{
    Screen s(int(state.range(0)));
    Fl_List_Single &l = s.box->list;
    Fl::e_x = 100;
    Fl::e_y = 60;
    Fl::e_state = FL_BUTTON1;
    Fl::e_keysym = FL_Button + 1;
    Fl::handle(FL_PUSH, s.win.get());
    int y = 60;
    for (auto _ : state) {
        y = y >= 500 ? 60 : y + 19;
        Fl::e_y = y;
        Fl::handle(FL_DRAG, s.win.get());
    }
    state.counters["selected"] = l.nselected();
    state.counters["mode"] = l.dragmode();
    Fl::handle(FL_RELEASE, s.win.get());
}
BENCHMARK(BM_ListBandStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
