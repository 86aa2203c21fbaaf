// Whole libraries of 1,000, 10,000 and 100,000 cards in the library file layout (load and save also
// at 500,000 cards): loading into the tree and its databases, saving through the program's save of the
// library file, searching a word in every card, building a repetition session of the large due database
// and exporting the statistics as CSV. pugixml's parse and save of the same file run beside them as the
// yardstick. Each benchmark also reports the peak memory one run of it needs (measured in a child
// process) and that peak against the file size.
//
// Two figures for load and save:
// - the work: in this process, with the allocator set to keep and reuse every block it was given
//   (no block of its own mapping, nothing given back), the same for both sides, and the freeing of
//   the library and of pugixml's document inside both loops. A fresh page costs a page fault, which
//   on a virtual machine can cost more than parsing the bytes on it: reused memory leaves the work.
// - what the user waits for: the load or save alone in a fresh process, whose memory nothing has
//   touched yet, as at the start of the program.
//
// scripts/bench.sh runs this and prints one table.
#include "freshrun.h"
#include "libgen.h"

#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "treelist/TreeItem.h"
#include "xml/Xml_Doc.h"

#include <benchmark/benchmark.h>

#ifdef TESSARIN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

long statuskb(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

void resethighwater()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Bytes by which one call of fn raises the resident set above what the process held before it. The
// call runs in a forked child, so what the benchmark loop keeps allocated does not blur the figure.
long peakbytes(const std::function<void()> &fn)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);
        resethighwater();
        long before = statuskb("VmRSS:");
        fn();
        long peak = (statuskb("VmHWM:") - before) * 1024;
        if (write(fds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    long peak = -1;
    if (pid < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return peak;
}

long minorfaults()
{
    struct rusage use {
    };
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// Runs fn once untimed, so that the timed runs reuse the memory it took from the system, and
// counts the page faults of the timed runs: about none when the memory is reused.
struct ReusedMemory {
    benchmark::State &state;
    long faults;
    ReusedMemory(benchmark::State &s, const std::function<void()> &warm) : state(s)
    {
        warm();
        faults = minorfaults();
    }
    ~ReusedMemory()
    {
        state.counters["faults_per_run"] =
            state.iterations() ? double(minorfaults() - faults) / double(state.iterations()) : 0;
    }
};

void reportpeak(benchmark::State &state, const std::string &path, const std::function<void()> &fn)
{
    long peak = peakbytes(fn);
    long size = filesizeof(path);
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file"] = size > 0 ? double(peak) / double(size) : 0;
}

struct Library {
    CLibrary lib;
    explicit Library(const std::string &path)
    {
        if (!lib.load(path.c_str()))
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), lib.error().c_str());
    }
    std::vector<CDbTree *> dbs()
    {
        std::vector<CDbTree *> out;
        lib.databases(out);
        return out;
    }
};

std::string pathfor(benchmark::State &state)
{
    setclocksource(libgenclock);
    std::string path = librarypath(int(state.range(0)));
    if (path.empty()) state.SkipWithError("cannot write the library file");
    return path;
}

void BM_LibraryLoad(benchmark::State &state)
{
    std::string path = pathfor(state);
    long cards = 0;
    {
        ReusedMemory reused(state, [&] { Library lib(path); });
        for (auto _ : state) {
            auto lib = std::make_unique<Library>(path);
            cards = 0;
            for (CDbTree *db : lib->dbs())
                cards += long(db->items.size());
            // Freed inside the loop, as pugixml's document is in its loop.
            lib.reset();
        }
    }
    state.counters["cards"] = double(cards);
    reportpeak(state, path, [&] { Library lib(path); });
}

void BM_LibrarySave(benchmark::State &state)
{
    std::string path = pathfor(state);
    std::string out = path + ".out";
    Library lib(path);
    for (auto _ : state)
        if (!lib.lib.savefile(out.c_str())) state.SkipWithError("save failed");
    reportpeak(state, path, [&] { lib.lib.savefile(out.c_str()); });
    std::remove(out.c_str());
}

// A word that about one card in a hundred holds.
const char SEARCHWORD[] = "Schlüssel";

void BM_LibrarySearch(benchmark::State &state)
{
    std::string path = pathfor(state);
    Library lib(path);
    std::vector<CDbTree *> dbs = lib.dbs();
    long found = 0;
    for (auto _ : state) {
        found = 0;
        for (CDbTree *db : dbs)
            for (sItem *card : db->items)
                found += card->contains(SEARCHWORD);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// A repetition of one database that holds every card of the library, as loaded from the file, on a
// day when four in five of them are due.
time_t repetitionday = 0;
time_t repetitionclock()
{
    return repetitionday;
}

void BM_RepetitionBuild(benchmark::State &state)
{
    std::string path = pathfor(state);
    Library lib(path);
    CDbTree all;
    all.setownscards(0);
    std::vector<qzday> days;
    for (CDbTree *db : lib.dbs())
        for (sItem *card : db->items) {
            all.pushitem(card);
            if (card->currecord().ND > 0 && card->currecord().act) days.push_back(card->currecord().ND);
        }
    size_t due = std::min(days.size(), all.items.size() * 4 / 5);
    if (due > 0) {
        std::nth_element(days.begin(), days.begin() + long(due - 1), days.end());
        repetitionday = time_t(days[due - 1]) * 86400 + 12 * 3600;
        setclocksource(repetitionclock);
    }
    for (auto _ : state)
        all.buildrepetition(0, 1, 0, 0);
    setclocksource(libgenclock);
    state.counters["db_cards"] = double(all.items.size());
    state.counters["due"] = double(all.session.size());
}

void BM_StatisticsExport(benchmark::State &state)
{
    std::string path = pathfor(state);
    Library lib(path);
    std::vector<CDbTree *> dbs = lib.dbs();
    std::string csv = path + ".csv";
    long records = 0;
    for (CDbTree *db : dbs)
        records += long(db->stats.history.size());
    for (auto _ : state)
        for (CDbTree *db : dbs)
            if (!db->exportstats(csv)) state.SkipWithError("export failed");
    state.counters["databases"] = double(dbs.size());
    state.counters["records"] = double(records);
    std::remove(csv.c_str());
}

// The XML layer alone on the same file: parsing into a document, and writing a loaded document
// through the atomic save. The difference to the full load and save is the library's own work.
void BM_XmlDocLoad(benchmark::State &state)
{
    std::string path = pathfor(state);
    for (auto _ : state) {
        Xml_Doc doc;
        if (!doc.load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.root());
    }
}

void BM_XmlDocSave(benchmark::State &state)
{
    std::string path = pathfor(state);
    std::string out = path + ".xml";
    Xml_Doc doc;
    doc.load(path);
    for (auto _ : state)
        if (!doc.save(out)) state.SkipWithError("save failed");
    std::remove(out.c_str());
}

#ifdef TESSARIN_HAVE_PUGIXML
void BM_PugiParse(benchmark::State &state)
{
    std::string path = pathfor(state);
    {
        ReusedMemory reused(state, [&] {
            pugi::xml_document doc;
            doc.load_file(path.c_str());
        });
        for (auto _ : state) {
            pugi::xml_document doc;
            if (!doc.load_file(path.c_str())) state.SkipWithError("pugixml load failed");
            benchmark::DoNotOptimize(doc.first_child());
        }
    }
    reportpeak(state, path, [&] {
        pugi::xml_document doc;
        doc.load_file(path.c_str());
    });
}

void BM_PugiSave(benchmark::State &state)
{
    std::string path = pathfor(state);
    std::string out = path + ".pugi";
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    for (auto _ : state)
        if (!doc.save_file(out.c_str(), "    ")) state.SkipWithError("pugixml save failed");
    reportpeak(state, path, [&] { doc.save_file(out.c_str(), "    "); });
    std::remove(out.c_str());
}
#endif

// Fresh process: the job runs in a new program (this one, started again with --fresh), whose
// memory nothing has touched yet, as at the start of the program. The child times the job itself,
// so starting the process is not counted, and reports the time and how far the job raised its
// resident set above what the process held before it.
double millisince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int freshjob(const std::string &job, const std::string &path)
{
    setclocksource(libgenclock);
    std::string out = path + ".fresh";
    double ms = -1;
    long before = statuskb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    if (job == "load") {
        CLibrary lib;
        t0 = std::chrono::steady_clock::now();
        if (!lib.load(path.c_str())) return 2;
        ms = millisince(t0);
    } else if (job == "save") {
        CLibrary lib;
        if (!lib.load(path.c_str())) return 2;
        resethighwater();
        before = statuskb("VmRSS:");
        t0 = std::chrono::steady_clock::now();
        if (!lib.savefile(out.c_str())) return 3;
        ms = millisince(t0);
#ifdef TESSARIN_HAVE_PUGIXML
    } else if (job == "pugiparse") {
        pugi::xml_document doc;
        t0 = std::chrono::steady_clock::now();
        if (!doc.load_file(path.c_str())) return 2;
        ms = millisince(t0);
    } else if (job == "pugisave") {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) return 2;
        resethighwater();
        before = statuskb("VmRSS:");
        t0 = std::chrono::steady_clock::now();
        if (!doc.save_file(out.c_str(), "    ")) return 3;
        ms = millisince(t0);
#endif
    } else {
        return 4;
    }
    std::remove(out.c_str());
    std::printf("%f %ld\n", ms, (statuskb("VmHWM:") - before) * 1024);
    return 0;
}

void freshbench(benchmark::State &state, const char *job)
{
    std::string path = pathfor(state);
    double ms = 0;
    long peak = 0;
    for (auto _ : state) {
        if (!freshrun({"--fresh", job, path}, ms, peak)) {
            state.SkipWithError("the fresh process failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    long size = filesizeof(path);
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file"] = size > 0 ? double(peak) / double(size) : 0;
}

void BM_LibraryLoadFresh(benchmark::State &state)
{
    freshbench(state, "load");
}
void BM_LibrarySaveFresh(benchmark::State &state)
{
    freshbench(state, "save");
}
#ifdef TESSARIN_HAVE_PUGIXML
void BM_PugiParseFresh(benchmark::State &state)
{
    freshbench(state, "pugiparse");
}
void BM_PugiSaveFresh(benchmark::State &state)
{
    freshbench(state, "pugisave");
}
#endif

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
// Load and save also at 500,000 cards, and in a fresh process as well as warm.
#define FILESIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)
#define FRESH ->Arg(100000)->Arg(500000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LibraryLoad) FILESIZES;
#ifdef TESSARIN_HAVE_PUGIXML
BENCHMARK(BM_PugiParse) FILESIZES;
#endif
BENCHMARK(BM_LibrarySave) FILESIZES;
#ifdef TESSARIN_HAVE_PUGIXML
BENCHMARK(BM_PugiSave) FILESIZES;
#endif
BENCHMARK(BM_LibraryLoadFresh) FRESH;
BENCHMARK(BM_LibrarySaveFresh) FRESH;
#ifdef TESSARIN_HAVE_PUGIXML
BENCHMARK(BM_PugiParseFresh) FRESH;
BENCHMARK(BM_PugiSaveFresh) FRESH;
#endif
BENCHMARK(BM_XmlDocLoad) SIZES;
BENCHMARK(BM_XmlDocSave) SIZES;
BENCHMARK(BM_LibrarySearch) SIZES;
BENCHMARK(BM_RepetitionBuild) SIZES;
BENCHMARK(BM_StatisticsExport) SIZES;

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--fresh") == 0) return freshjob(argv[2], argv[3]);
    // The work figures: every block from the heap (also the large ones, which would otherwise get
    // a fresh mapping each time), and freed memory kept for the next run. The fresh jobs above run
    // with the allocator's defaults, as the program does.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_TOP_PAD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
