// Sessions on a database of 100,000 cards: building a repetition session of every due card, grading
// each card, a learn session of 10,000 new cards stepped to its end, and spreading a year's schedule.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library/DbCore.h"
#include "library/SessionClock.h"

namespace
{

const int kCards = 100000;

// A database whose cards are all due (overdue by up to a month), with next days kept aside so that
// every benchmark round starts from the same schedule.
struct Library {
    CDbCore db;
    std::vector<int> days;

    explicit Library(int newcards = 0)
    {
        std::mt19937 gen(42);
        int today = currentday();
        for (int i = 0; i < kCards; ++i) {
            sItem *card = db.createitem();
            card->itemq = "{\\rtf1\\ansi question " + std::to_string(i) + "}";
            card->itema = "{\\rtf1\\ansi answer}";
            card->sideQA.ND = i < newcards ? 0 : today - (int)(gen() % 30);
            card->sideQA.n = 3;
            card->sideQA.In = 10;
            days.push_back(card->sideQA.ND);
        }
    }
    ~Library()
    {
        for (sItem *card : db.items)
            delete card;
    }
    void restore()
    {
        for (size_t i = 0; i < days.size(); ++i)
            db.items[i]->sideQA.ND = days[i];
    }
};

void BM_BuildRepetitionOfAllDue(benchmark::State &state)
{
    Library lib;
    for (auto _ : state) {
        lib.db.buildrepetition(0, 0, 1, 1);
        benchmark::DoNotOptimize(lib.db.repsleft());
    }
    state.counters["cards"] = lib.db.repsleft();
}
BENCHMARK(BM_BuildRepetitionOfAllDue)->Unit(benchmark::kMillisecond);

void BM_BuildRepetitionShuffled(benchmark::State &state)
{
    Library lib;
    for (auto _ : state) {
        lib.db.buildrepetition(0, 1, 1, 1);
        benchmark::DoNotOptimize(lib.db.repsleft());
    }
}
BENCHMARK(BM_BuildRepetitionShuffled)->Unit(benchmark::kMillisecond);

// Grades every card of the session, one in ten as failed so that the drill part gets cards.
void BM_GradeEveryCard(benchmark::State &state)
{
    Library lib;
    int64_t graded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lib.restore();
        lib.db.buildrepetition(0, 0, 1, 1);
        state.ResumeTiming();
        int i = 0;
        while (lib.db.repsleft() != 0)
            lib.db.graderep(++i % 10 == 0 ? 2 : 4);
        graded += i;
    }
    state.SetItemsProcessed(graded);
}
BENCHMARK(BM_GradeEveryCard)->Unit(benchmark::kMillisecond);

// Learn session of new cards in five levels (level or random method), stepped to its end with one
// answer in five wrong. Sizes around 10,000 show how the time grows with the number of new cards.
void BM_LearnSession(benchmark::State &state)
{
    int newcards = (int)state.range(1);
    Library lib(newcards);
    int64_t answers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lib.restore();
        state.ResumeTiming();
        lib.db.buildlearn(newcards, 5, 0, 0);
        lib.db.setlearnmethod((int)state.range(0));
        int i = 0;
        while (lib.db.learnsleft() != 0 && lib.db.currentlearn()) {
            lib.db.gradelearn(++i % 5 != 0);
            lib.db.nextlearn();
        }
        answers += i;
    }
    state.SetItemsProcessed(answers);
    state.counters["learned"] = lib.db.learnedtotal();
}
BENCHMARK(BM_LearnSession)
    ->Args({0, 2500})
    ->Args({0, 10000})
    ->Args({0, 40000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond);

// Spreads a schedule that runs over the next year at 100 cards a day.
void BM_SpreadOverAYear(benchmark::State &state)
{
    Library lib;
    std::mt19937 gen(7);
    int today = currentday();
    for (size_t i = 0; i < lib.days.size(); ++i)
        lib.days[i] = today - 10 + (int)(gen() % 375);
    for (auto _ : state) {
        state.PauseTiming();
        lib.restore();
        state.ResumeTiming();
        lib.db.spread(100, 365);
    }
}
BENCHMARK(BM_SpreadOverAYear)->Unit(benchmark::kMillisecond);

void BM_CapDay(benchmark::State &state)
{
    Library lib;
    for (auto _ : state) {
        state.PauseTiming();
        lib.restore();
        state.ResumeTiming();
        lib.db.capday(0, 100);
    }
}
BENCHMARK(BM_CapDay)->Unit(benchmark::kMillisecond);

// Removing half of the cards at once.
void BM_EraseHalf(benchmark::State &state)
{
    Library lib;
    std::vector<sItem *> all = lib.db.items, half;
    for (size_t i = 0; i < all.size(); i += 2)
        half.push_back(all[i]);
    for (auto _ : state) {
        state.PauseTiming();
        lib.db.clearlists();
        for (sItem *card : all)
            lib.db.pushitem(card);
        state.ResumeTiming();
        lib.db.eraseitems(half);
    }
    lib.db.clearlists();
    for (sItem *card : all)
        lib.db.pushitem(card);
}
BENCHMARK(BM_EraseHalf)->Unit(benchmark::kMillisecond);

} // namespace
