// Reading and writing a library-shaped XML file of 100,000 cards (about 50 MB), beside the same
// work done by pugixml on the same file as a yardstick. Peak memory of a parse is measured in a
// child process and reported as a multiple of the file size (counter "peak_x_file").
//
// On a busy machine compare medians of interleaved runs:
//     bench_xml --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//               --benchmark_report_aggregates_only=true
#include "xml/XmlWriter.h"
#include "xml/Xml_Doc.h"
#include "xmlgen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef TESSARIN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace
{

constexpr int kItems = 100000;
constexpr int kBytesPerItem = 470;

std::string benchfolder()
{
    const char *t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp");
}

const std::string &libraryfile()
{
    static std::string path =
        ensurelibraryfile(benchfolder() + "/tessarin_bench_library.xml", kItems, kBytesPerItem);
    return path;
}

int64_t filebytes(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

long statuskb(const char *key)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    long kb = 0;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::atol(line + std::strlen(key));
    if (f) std::fclose(f);
    return kb;
}

// Runs parse in a child process and gives its peak resident memory above what the child held
// before parsing, in bytes.
template <typename F> double peakbytes(F parse)
{
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Start from a clean slate: memory the parent freed goes back to the system, and the
        // peak counter restarts at the current size.
        malloc_trim(0);
        if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        long before = statuskb("VmRSS:");
        parse();
        long peak = statuskb("VmHWM:");
        long delta = (peak - before) * 1024;
        (void)!write(fds[1], &delta, sizeof delta);
        _exit(0);
    }
    close(fds[1]);
    long delta = 0;
    (void)!read(fds[0], &delta, sizeof delta);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return double(delta);
}

void BM_Parse_Tessarin(benchmark::State &state)
{
    const std::string &path = libraryfile();
    for (auto _ : state) {
        Xml_Doc doc;
        if (!doc.load(path)) state.SkipWithError(doc.error().c_str());
        benchmark::DoNotOptimize(doc.root());
        state.PauseTiming();
        {
            Xml_Doc gone; // the tree is freed outside the timed part
            std::swap(*gone.top(), *doc.top());
        }
        malloc_trim(0); // finishes the freeing, which the allocator would otherwise defer

        state.ResumeTiming();
    }
    int64_t size = filebytes(path);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_x_file"] = peakbytes([&] {
                                        Xml_Doc doc;
                                        doc.load(path);
                                    }) /
                                    double(size);
}
BENCHMARK(BM_Parse_Tessarin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Serialising alone, into a file without the atomic replacement and its fsync.
void BM_SaveUnsynced_Tessarin(benchmark::State &state)
{
    Xml_Doc doc;
    doc.load(libraryfile());
    std::string out = benchfolder() + "/tessarin_bench_out.xml";
    for (auto _ : state) {
        FILE *f = std::fopen(out.c_str(), "wb");
        CXmlWriter writer([f](const char *p, size_t n) { return std::fwrite(p, 1, n, f) == n; });
        bool ok = writer.writedocument(*doc.top());
        ok = std::fclose(f) == 0 && ok;
        if (!ok) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * filebytes(out));
}
BENCHMARK(BM_SaveUnsynced_Tessarin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The real save: temporary file, checked writes, fsync, rename.
void BM_SaveAtomic_Tessarin(benchmark::State &state)
{
    Xml_Doc doc;
    doc.load(libraryfile());
    std::string out = benchfolder() + "/tessarin_bench_out.xml";
    for (auto _ : state)
        if (!doc.save(out)) state.SkipWithError(doc.error().c_str());
    state.SetBytesProcessed(state.iterations() * filebytes(out));
}
BENCHMARK(BM_SaveAtomic_Tessarin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#ifdef TESSARIN_HAVE_PUGIXML
void BM_Parse_Pugixml(benchmark::State &state)
{
    const std::string &path = libraryfile();
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_file(path.c_str());
        if (!r) state.SkipWithError(r.description());
        benchmark::DoNotOptimize(doc.first_child());
        state.PauseTiming();
        doc.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    int64_t size = filebytes(path);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_x_file"] = peakbytes([&] {
                                        pugi::xml_document doc;
                                        doc.load_file(path.c_str());
                                    }) /
                                    double(size);
}
BENCHMARK(BM_Parse_Pugixml)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Save_Pugixml(benchmark::State &state)
{
    pugi::xml_document doc;
    doc.load_file(libraryfile().c_str());
    std::string out = benchfolder() + "/tessarin_bench_out_pugi.xml";
    for (auto _ : state)
        if (!doc.save_file(out.c_str(), "    ")) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * filebytes(out));
}
BENCHMARK(BM_Save_Pugixml)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

} // namespace
