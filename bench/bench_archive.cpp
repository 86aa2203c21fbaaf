// Backup, restore and autosave of a 100,000-card library whose cards show 1,000 pictures.
//
// Backup and restore are timed beside their yardstick in the same run. Backup: compressing the same
// library XML with zlib's deflate at level 6 (what "gzip -6" does) plus copying the picture bytes
// file by file (goal: at most 1.3). Restore: inflating the library XML with zlib in one pass into a
// block of its size (what "gunzip" does), parsing that text into a document as the restore parses
// it, and the same copy of the pictures (goal: at most 1.5). The restore itself reads the archive,
// inflates, parses, builds the folders, databases and cards of the library, writes the pictures
// and frees the library and document it replaces. The counters give both times and their ratio.
//
// The autosave runs back to back on its thread while the main thread plays commands that take
// the edit lock every 2 ms; the counters give the longest and the mean wait for the lock (goal:
// under 100 ms), how long the autosave holds it and how long a whole autosave takes.
#include "libgen.h"

#include "common/AppFolders.h"
#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/ArchiveMedia.h"
#include "files/Autosave.h"
#include "files/Backup.h"
#include "library/DbTree.h"
#include "library/EditLock.h"
#include "library/Item.h"
#include "library/Library.h"
#include "treelist/TreeItem.h"
#include "xml/Xml_Doc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace
{

using clk = std::chrono::steady_clock;
double msince(clk::time_point t0)
{
    return std::chrono::duration<double, std::milli>(clk::now() - t0).count();
}

const int CARDS = 100000;
const int PICTURES = 1000;
const int PICTUREBYTES = 60 * 1024;

struct sFixture {
    std::string top;
    std::string xml; // the library as the backup writes it
    std::vector<std::string> pictures;
    sFixture()
    {
        char pattern[] = "/tmp/qzbenchXXXXXX";
        top = std::string(mkdtemp(pattern)) + "/";
        usefolder("a");
        genlibrary(thelibrary().root(), CARDS, 1);
        std::vector<CDbTree *> dbs = librarydbs(thelibrary().root());
        std::mt19937 random(5);
        std::string bytes(PICTUREBYTES, '\0');
        int n = 0;
        for (CDbTree *db : dbs)
            for (sItem *card : db->items) {
                if (n >= PICTURES) break;
                std::string name = "pic" + std::to_string(n++) + ".jpg";
                card->itemq += "{\\pict \\file \"Imgs\\" + name + "\"}";
                for (char &c : bytes)
                    c = char(random());
                writebytes(imgsfolder() + name, bytes);
                pictures.push_back(name);
            }
        Xml_Doc doc;
        makebackupdoc(doc);
        xml = doc.savetext();
    }
    ~sFixture()
    {
        std::error_code ec;
        std::filesystem::remove_all(top, ec);
    }
    // Makes base folder <top><name>/ the program's, with its user and media folders.
    void usefolder(const std::string &name)
    {
        std::string base = top + name + "/";
        mkdir(base.c_str(), 0755);
        setbasefolder(base);
        setusername("user000");
        mkdir(userfolder().c_str(), 0755);
        mkdir(imgsfolder().c_str(), 0755);
        mkdir(soundsfolder().c_str(), 0755);
    }
    static void writebytes(const std::string &path, const std::string &bytes)
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        ::close(fd);
    }
    // The yardstick's copy: every picture read and written to a fresh file in folder.
    void copypictures(const std::string &from, const std::string &to) const
    {
        mkdir(to.c_str(), 0755);
        std::string buffer(256 * 1024, '\0');
        for (const std::string &name : pictures) {
            int in = ::open((from + name).c_str(), O_RDONLY);
            int out = ::open((to + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ssize_t n;
            while ((n = ::read(in, &buffer[0], buffer.size())) > 0)
                if (::write(out, buffer.data(), size_t(n)) != n) std::abort();
            ::close(in);
            ::close(out);
        }
    }
    static void emptyfolder(const std::string &folder)
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
    }
};

sFixture &fixture()
{
    static sFixture f;
    return f;
}

std::string deflate6(const std::string &text)
{
    uLongf n = compressBound(uLong(text.size())) + 64;
    std::string out(n, '\0');
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The text inflated in one pass into a block of its size, as the document takes it over.
char *inflateall(const std::string &packed, size_t size)
{
    char *out = static_cast<char *>(std::malloc(size + 1));
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out);
    z.avail_out = uInt(size);
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return out;
}

void BM_BackupAgainstGzipAndCopy(benchmark::State &state)
{
    sFixture &f = fixture();
    f.usefolder("a");
    double backupms = 0, yardms = 0;
    for (auto _ : state) {
        auto t0 = clk::now();
        std::string error;
        if (!backup(f.top + "backup.qva", 1, error)) state.SkipWithError(error.c_str());
        backupms += msince(t0);

        t0 = clk::now();
        std::string packed = deflate6(f.xml);
        benchmark::DoNotOptimize(packed);
        f.copypictures(imgsfolder(), f.top + "copy/");
        yardms += msince(t0);
        f.emptyfolder(f.top + "copy/");
    }
    state.counters["backup_ms"] = backupms / state.iterations();
    state.counters["yardstick_ms"] = yardms / state.iterations();
    state.counters["ratio"] = backupms / yardms;
    state.counters["xml_MB"] = f.xml.size() / 1e6;
    state.counters["archive_MB"] = filesizeof(f.top + "backup.qva") / 1e6;
}

void BM_RestoreAgainstGunzipAndCopy(benchmark::State &state)
{
    sFixture &f = fixture();
    f.usefolder("a");
    std::string error;
    if (!backup(f.top + "backup.qva", 1, error)) state.SkipWithError(error.c_str());
    std::string packed = deflate6(f.xml);
    double restorems = 0, yardms = 0;
    for (auto _ : state) {
        // Into a user folder without the pictures, so that every one is written.
        f.usefolder("b");
        f.emptyfolder(imgsfolder());
        auto t0 = clk::now();
        if (!restore(f.top + "backup.qva", error)) state.SkipWithError(error.c_str());
        restorems += msince(t0);

        f.emptyfolder(f.top + "copy/");
        t0 = clk::now();
        {
            Xml_Doc doc;
            if (!doc.loadblock(inflateall(packed, f.xml.size()), f.xml.size()))
                state.SkipWithError("the yardstick's parse failed");
            f.copypictures(f.top + "a/user000/Imgs/", f.top + "copy/");
        }
        yardms += msince(t0);
    }
    restoredoc().clear();
    f.usefolder("a");
    state.counters["restore_ms"] = restorems / state.iterations();
    state.counters["yardstick_ms"] = yardms / state.iterations();
    state.counters["ratio"] = restorems / yardms;
}

std::atomic<time_t> ticks{0};
time_t runningclock()
{
    return ticks.fetch_add(1);
}

void BM_AutosaveEditLockWait(benchmark::State &state)
{
    sFixture &f = fixture();
    f.usefolder("a");
    // Snapshot and write timed alone.
    auto t0 = clk::now();
    double snapshotms;
    {
        CLibrarySnapshot snapshot;
        snapshot.measure();
        snapshot.reserve();
        t0 = clk::now();
        snapshot.take();
        snapshotms = msince(t0);
    }
    t0 = clk::now();
    doautosave();
    double autosavems = msince(t0);

    setautosaveclock(runningclock);
    setautosavetime(0);
    setautosaveon(1);
    int before = autosavecount();
    double maxwait = 0, totalwait = 0;
    std::vector<double> waits;
    long commands = 0;
    for (auto _ : state) {
        startautosave();
        auto end = clk::now() + std::chrono::seconds(6);
        while (clk::now() < end) {
            auto w = clk::now();
            seteditlock(1);
            double waited = msince(w);
            thelibrary().changed();
            seteditlock(0);
            maxwait = std::max(maxwait, waited);
            totalwait += waited;
            waits.push_back(waited);
            ++commands;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stopautosave();
    }
    setautosaveon(0);
    setautosaveclock(nullptr);
    state.counters["autosaves"] = autosavecount() - before;
    state.counters["commands"] = double(commands);
    state.counters["max_wait_ms"] = maxwait;
    state.counters["mean_wait_ms"] = totalwait / double(commands);
    std::sort(waits.begin(), waits.end());
    state.counters["p99_wait_ms"] = waits.empty() ? 0 : waits[waits.size() * 99 / 100];
    state.counters["snapshot_ms"] = snapshotms;
    state.counters["thread_max_hold_ms"] = autosavelongesthold() / 1000.0;
    state.counters["autosave_ms"] = autosavems;
}

} // namespace

BENCHMARK(BM_BackupAgainstGzipAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreAgainstGunzipAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutosaveEditLockWait)->Unit(benchmark::kMillisecond)->Iterations(2);
