// The autosave thread and its hand-over with the commands through the edit lock.
#include "files_fixture.h"

#include "common/TraceLog.h"
#include "library/EditLock.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

std::atomic<time_t> fakenow{1000};
time_t fakeclock()
{
    return fakenow.load();
}

using namespace std::chrono;

// Waits up to ms for pred.
template <class Pred> bool within(int ms, Pred pred)
{
    auto end = steady_clock::now() + milliseconds(ms);
    while (steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return pred();
}

class Autosave : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        CDbTree *db = adddatabase(thelibrary().root(), "Words");
        for (int i = 0; i < 50; ++i)
            addcard(db, "question " + std::to_string(i), "answer");
        words = db;
        fakenow = 1000;
        setautosaveclock(fakeclock);
        setautosavetime(120);
        setautosaveon(0);
    }
    void TearDown() override
    {
        stopautosave();
        setautosaveon(0);
        holdautosave(0);
        setautosaveclock(nullptr);
        UserFolder::TearDown();
    }
    // The autosave file loads into a library equal to the one in memory.
    void expectautosaveloads(const std::string &expected)
    {
        CLibrary copy;
        ASSERT_EQ(copy.load(autosavepath().c_str()), 1) << copy.error();
        Xml_Doc doc;
        ASSERT_TRUE(doc.load(autosavepath()));
        EXPECT_EQ(doc.root()->name(), "TessarinDB");
        EXPECT_EQ(doc.root()->attribute("version"), "1.0");
        EXPECT_EQ(doc.savetext(), expected);
    }
    CDbTree *words = nullptr;
};

} // namespace

TEST_F(Autosave, WritesTheLibraryLayout)
{
    Fl_Tree_Item *folder = thelibrary().root()->addfolder("Folder", 1, 2, nullptr, nullptr);
    addcard(adddatabase(folder, "Inner"), picture("Imgs\\a.jpg"), "inner");
    ASSERT_EQ(doautosave(), 1) << autosaveerror();
    expectautosaveloads(librarytext());
    // Byte for byte what the library's own save writes.
    std::string saved = top + "saved.qv";
    ASSERT_EQ(thelibrary().save(saved.c_str()), 1);
    EXPECT_EQ(get(autosavepath()), get(saved));
    // Nothing but the autosave beside it.
    for (const auto &file : tree(userfolder()))
        EXPECT_EQ(file.first, "qv_autosave.qv");
}

TEST_F(Autosave, FailedWriteKeepsTheOldAutosave)
{
    ASSERT_EQ(doautosave(), 1);
    std::string old = get(autosavepath());
    for (int i = 0; i < 200; ++i)
        addcard(words, "a longer library " + std::to_string(i), "than the old autosave");
    // The disk takes no file larger than the old autosave: the write fails midway.
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = old.size() + 100;
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    int ok = doautosave();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(autosaveerror().empty());
    EXPECT_EQ(get(autosavepath()), old);
    EXPECT_EQ(tree(userfolder()).size(), 1u) << "no temporary file is left behind";
}

TEST_F(Autosave, ThreadWritesOnceTheIntervalHasPassed)
{
    int start = autosavecount();
    thelibrary().changed();
    startautosave();
    setautosaveon(1);
    fakenow = 1000 + 120; // exactly the interval: not yet
    std::this_thread::sleep_for(milliseconds(1300));
    EXPECT_EQ(autosavecount(), start);
    fakenow = 1000 + 121;
    EXPECT_TRUE(within(2500, [&] { return autosavecount() == start + 1; })) << autosaveerror();
    expectautosaveloads(librarytext());

    // Nothing changed since: no autosave, however long; the file keeps its time.
    const auto written = std::filesystem::last_write_time(autosavepath());
    fakenow = 3000;
    std::this_thread::sleep_for(milliseconds(1300));
    EXPECT_EQ(autosavecount(), start + 1);
    EXPECT_EQ(std::filesystem::last_write_time(autosavepath()), written);
    // A command changed the library: written at the next look.
    {
        CEditLock lock;
        addcard(words, "a change", "x");
    }
    EXPECT_TRUE(within(2500, [&] { return autosavecount() == start + 2; }));
    start++;

    // Off for longer than the interval: the autosave comes within about a second of switching on.
    thelibrary().changed();
    setautosaveon(0);
    fakenow = 5000;
    std::this_thread::sleep_for(milliseconds(1200));
    EXPECT_EQ(autosavecount(), start + 1);
    setautosaveon(1);
    EXPECT_TRUE(within(2500, [&] { return autosavecount() == start + 2; }));

    // While the whole library is being loaded or saved, never.
    thelibrary().changed();
    thelibrary().busy = 1;
    fakenow = 9000;
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(autosavecount(), start + 2);
    thelibrary().busy = 0;
    EXPECT_TRUE(within(2500, [&] { return autosavecount() == start + 3; }));
}

TEST_F(Autosave, CommandAndAutosaveNeverOverlap)
{
    int start = autosavecount();
    startautosave();
    setautosaveon(1);
    seteditlock(1);
    fakenow = 2000;
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(autosavecount(), start) << "an autosave waits for the command";
    addcard(words, "made under the lock", "x");
    seteditlock(0);
    EXPECT_TRUE(within(2500, [&] { return autosavecount() == start + 1; }));
    EXPECT_NE(get(autosavepath()).find("made under the lock"), std::string::npos);

    // Stopping is prompt even while a command holds the lock the thread waits for.
    seteditlock(1);
    fakenow = 3000;
    std::this_thread::sleep_for(milliseconds(1200));
    auto before = steady_clock::now();
    stopautosave();
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - before).count(), 1000);
    seteditlock(0);
}

TEST_F(Autosave, CrashPathGivesUpOnAHeldLock)
{
    seteditlock(1);
    auto before = steady_clock::now();
    EXPECT_EQ(crashautosave(200), 0);
    auto waited = duration_cast<milliseconds>(steady_clock::now() - before).count();
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 1500);
    seteditlock(0);
    EXPECT_EQ(crashautosave(200), 1);
    expectautosaveloads(librarytext());
}

// Commands change the library on one thread while the autosave runs as fast as it can on
// another (run it under ThreadSanitizer): every autosave file loads and holds a whole number of
// commands' changes.
TEST_F(Autosave, CommandsRaceTheAutosave)
{
    std::atomic<bool> done{false};
    std::thread commands([&] {
        for (int i = 0; i < 300; ++i) {
            CEditLock lock;
            addcard(words, "raced " + std::to_string(i), "a");
            addcard(words, "raced " + std::to_string(i), "b");
            thelibrary().changed();
        }
        done = true;
    });
    int saves = 0;
    while (!done.load() || saves < 3) {
        ASSERT_EQ(doautosave(), 1);
        ++saves;
        CLibrary copy;
        ASSERT_EQ(copy.load(autosavepath().c_str()), 1);
        std::vector<CDbTree *> dbs;
        copy.databases(dbs);
        ASSERT_EQ(dbs.size(), 1u);
        EXPECT_EQ(dbs[0]->count() % 2, 0) << "a command was cut in half";
    }
    commands.join();
}

// A failing autosave (a folder stands where the autosave file goes: the rename over it fails, also
// for root) keeps trying at every interval. The first failure of a run is counted as a run and
// traced with its reason, the further ones are not; the next written autosave ends the run (traced
// too), and a failure after it begins a new one.
TEST_F(Autosave, FailuresAreToldOncePerRunAndTraced)
{
    ASSERT_EQ(doautosave(), 1) << "no run of failures goes on from before";
    ASSERT_EQ(::unlink(autosavepath().c_str()), 0);
    // A change to write; a failed write is tried again without a further one.
    thelibrary().changed();
    const std::string log = top + "trace.log";
    ASSERT_EQ(opentracelog(log.c_str()), 1);
    const int runs = autosavefailruns(), fails = autosavefailcount(), start = autosavecount();
    ASSERT_EQ(::mkdir(autosavepath().c_str(), 0755), 0);
    startautosave();
    setautosaveon(1);
    auto attempt = [](time_t at) { fakenow = at; };
    attempt(1000 + 121);
    EXPECT_TRUE(within(2500, [&] { return autosavefailcount() == fails + 1; }));
    attempt(2000);
    EXPECT_TRUE(within(2500, [&] { return autosavefailcount() == fails + 2; }));
    EXPECT_EQ(autosavefailruns(), runs + 1) << "a run of failures counts once";
    EXPECT_FALSE(autosaveerror().empty());
    // The folder goes: the next autosave is written and ends the run.
    ASSERT_EQ(::rmdir(autosavepath().c_str()), 0);
    attempt(3000);
    EXPECT_TRUE(within(2500, [&] { return autosavecount() == start + 1; }));
    expectautosaveloads(librarytext());
    // A new failure begins a new run.
    thelibrary().changed();
    ASSERT_EQ(::unlink(autosavepath().c_str()), 0);
    ASSERT_EQ(::mkdir(autosavepath().c_str(), 0755), 0);
    attempt(4000);
    EXPECT_TRUE(within(2500, [&] { return autosavefailruns() == runs + 2; }));
    stopautosave();
    EXPECT_EQ(autosavefailcount(), fails + 3);
    closetracelog();

    // The trace log: each beginning with its reason, and the end of the first run.
    std::vector<std::string> told;
    std::istringstream lines(get(log));
    for (std::string line; std::getline(lines, line);) {
        const std::string plain = traceunscrambleline(line);
        size_t at = plain.find("autosave failed: ");
        if (at == std::string::npos) at = plain.find("autosave written again");
        if (at != std::string::npos) told.push_back(plain.substr(at));
    }
    ASSERT_EQ(told.size(), 3u) << (told.empty() ? "" : told[0]);
    EXPECT_EQ(told[0].rfind("autosave failed: ", 0), 0u) << told[0];
    EXPECT_GT(told[0].size(), std::string("autosave failed: ").size()) << "the reason is given";
    EXPECT_EQ(told[1], "autosave written again");
    EXPECT_EQ(told[2].rfind("autosave failed: ", 0), 0u) << told[2];
}

// The crash path quiets the autosave before it saves the library: once quietautosave has returned,
// a write that was under way has ended and no other begins, so the autosave file is not newer than
// the library saved at the crash.
TEST_F(Autosave, NothingIsWrittenOnceTheCrashPathQuietedTheThread)
{
    // Large enough that a write takes a while; the interval always over.
    for (int i = 0; i < 5000; ++i)
        addcard(words, "a card to make the autosave take its time " + std::to_string(i), "answer");
    setautosaveclock([] { return fakenow += 1000; });
    setautosavetime(0);
    const int start = autosavecount();
    startautosave();
    setautosaveon(1);
    // A command changes the library all the time: the thread would write again and again.
    std::atomic<bool> stop{false};
    std::thread changes([&] {
        while (!stop.load()) {
            thelibrary().changed();
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    ASSERT_TRUE(within(30000, [&] { return autosavecount() >= start + 1; })) << autosaveerror();
    quietautosave(0);
    const auto written = std::filesystem::last_write_time(autosavepath());
    const std::string text = get(autosavepath());
    std::this_thread::sleep_for(milliseconds(1500));
    stop = true;
    changes.join();
    EXPECT_EQ(std::filesystem::last_write_time(autosavepath()), written);
    EXPECT_EQ(get(autosavepath()), text);
}

// The crash save, written in the crashed program's child where only the crashed thread runs, goes
// on past the edit lock when its own thread held it (a File > Save under way, a command that
// crashed) or a holder only read the library (the save at quit on the worker); a change half made
// by another thread is not saved.
TEST_F(Autosave, TheCrashSaveGoesOnPastALockItsOwnThreadHolds)
{
    const long me = long(::syscall(SYS_gettid));
    const std::string path = top + "crashsave.qv";
    struct Case {
        const char *name;
        bool otherthread, changes;
        int saved;
    } cases[] = {
        {"its own thread changing the library", false, true, 1},
        {"its own thread saving the library file", false, false, 1},
        {"another thread saving the library file", true, false, 1},
        {"another thread changing the library", true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        std::atomic<int> stage{0};
        std::thread holder;
        std::unique_ptr<CEditLock> lock;
        if (c.otherthread) {
            holder = std::thread([&] {
                CEditLock held(c.changes);
                stage = 1;
                while (stage.load() != 2)
                    std::this_thread::sleep_for(milliseconds(5));
            });
            ASSERT_TRUE(within(2000, [&] { return stage.load() == 1; }));
        } else {
            lock = std::make_unique<CEditLock>(c.changes);
        }
        auto before = steady_clock::now();
        EXPECT_EQ(crashchildsave(path, me), c.saved);
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - before).count(), 1000) << "it waited";
        if (c.saved) {
            CLibrary copy;
            EXPECT_EQ(copy.load(path.c_str()), 1);
        }
        stage = 2;
        if (holder.joinable()) holder.join();
        lock.reset();
    }
}
