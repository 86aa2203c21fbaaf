// What the program does with the files that hold the user's work, played as seeded random
// sequences of what the user and the machine do, through the program's own steps: the start's plan,
// questions, carry-out, load and adopt; the crash child's writer of the crash save; the autosave's
// write; File > Save; Exit > Yes and Exit > No. Besides: a crash while a question is up, a kill, a
// file's time put ahead of the clock, the library file changed outside the program, a copy aside
// that fails, a full disk during a save, an autosave or a crash save.
//
// After every step: every word that was in a file, and every word typed before a crash save that
// was written, is in some file of the user folder, unless the user discarded the file that held it
// (or gave up the run that typed it with Exit > No). After every start: each file that holds a word
// the loaded library lacks was asked about or named; each file asked about holds a word the library
// file lacks.
#include "files_fixture.h"

#include "files/RecoveryPlan.h"
#include "xml/XmlWriter.h"

#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/resource.h>

namespace
{

using Words = std::set<std::string>;

Words wordsin(const std::string &path)
{
    Words words;
    const std::string text = readall(path);
    static const std::regex db("<db name=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), db); it != std::sregex_iterator(); ++it)
        words.insert((*it)[1]);
    return words;
}

// Files no later step needs to keep: what was discarded, and pieces of a write that failed.
bool ignored(const std::string &path)
{
    return path.find(".discarded-") != std::string::npos || path.find(".part") != std::string::npos ||
           path.find(".copying") != std::string::npos;
}

// The disk is full while it lives: no file grows past a few bytes.
struct FullDisk {
    explicit FullDisk(bool on) : on_(on)
    {
        if (!on_) return;
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit tiny = old_;
        tiny.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk()
    {
        if (on_) ::setrlimit(RLIMIT_FSIZE, &old_);
    }
    bool on_;
    struct rlimit old_ {
    };
};

// The process ends while a question is up.
struct Died {
};

class Recovery : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        std::signal(SIGXFSZ, SIG_IGN);
        // Thousands of saves, each synced to disk: in memory where the system has a folder for it.
        char shm[] = "/dev/shm/qzrecoveryXXXXXX";
        if (::mkdtemp(shm)) {
            memfolder = shm;
            setbasefolder(memfolder + "/");
        }
        setworklibrary("");
        paths.library = worklibrary();
        paths.autosave = autosavepath();
        paths.crashsave = crashsavepathof(worklibrary());
        paths.name = paths.library;
    }

    void TearDown() override
    {
        if (!memfolder.empty()) std::filesystem::remove_all(memfolder);
        UserFolder::TearDown();
    }

    CLibrary &lib() { return thelibrary(); }
    static std::string record(const std::string &path)
    {
        std::string stamp;
        readworkstamp(path, stamp);
        return stamp;
    }

    // Every word in the files of the user folder that must be kept (but those in except).
    Words filewords(const std::set<std::string> &except = {})
    {
        Words all;
        for (const auto &e : std::filesystem::directory_iterator(userfolder())) {
            const std::string path = e.path().string();
            if (e.is_regular_file() && !ignored(path) && !except.count(path))
                for (const std::string &w : wordsin(path))
                    all.insert(w);
        }
        return all;
    }
    Words memory()
    {
        Words words;
        for (int i = 0; loaded && i < lib().root()->children(); i++)
            words.insert(lib().root()->child(i)->name());
        return words;
    }

    void begin(bool autosaving, bool recorded)
    {
        autosave = autosaving;
        // The first run's library file holds one word; it may be one without a work record (the
        // example library, a file of an older version).
        CLibrary first;
        first.setrunname("run0");
        adddatabase(first.root(), "w0");
        first.changed();
        ASSERT_EQ(first.save(paths.library.c_str()), 1);
        if (!recorded) {
            std::string text = readall(paths.library);
            const size_t at = text.find(" work=\"");
            ASSERT_NE(at, std::string::npos);
            text.erase(at, text.find('"', at + 7) + 1 - at);
            const size_t check = text.find("    <!--check:");
            text.erase(check, text.find('\n', check) + 1 - check);
            writebinfile(paths.library, text.data(), text.size());
        }
        start();
    }

    int ask(const sRecoveryQuestion &q)
    {
        log << " [" << q.kind << "]";
        asked.push_back(q.path);
        // A file asked about holds work the library file lacks (where both tell what they hold:
        // neither changed since it was written, nor of an older version, nor written from a file
        // changed outside or without a check, which may have lost words as well as gained them).
        if (q.kind != RQ_TWOFILES && !HasFailure() && xmlfilecheck(paths.library) == 1 &&
            xmlfilecheck(q.path) == 1 && !wordsin(q.path).empty() &&
            record(q.path).find("changed") == std::string::npos &&
            record(q.path).find("plain") == std::string::npos) {
            const Words there = wordsin(paths.library), in = wordsin(q.path);
            EXPECT_FALSE(std::includes(there.begin(), there.end(), in.begin(), in.end()))
                << q.path << " (" << record(q.path) << ") holds nothing the library file ("
                << record(paths.library) << ") lacks, and was asked about after:" << log.str();
        }
        const int r = int((*random)() % 6);
        if (r == 0) {
            log << " crash-at-question";
            throw Died();
        }
        if (r == 1) {
            log << " kill-at-question";
            throw Died();
        }
        // The default button, the other, the close box, Escape (0 or the other button).
        const int a = r == 2 ? 1 : r == 3 ? 2 : r == 4 ? 0 : int((*random)() % 2) * 2;
        log << " answer" << a;
        // A discard gives up the words that only the discarded file holds (with the autosave, a
        // crash save its work holds goes too).
        if (a == 2 && q.kind != RQ_TWOFILES) {
            discarding.insert(q.path);
            if (q.kind == RQ_AUTOSAVE) discarding.insert(paths.crashsave);
            const Words elsewhere = filewords(discarding);
            for (const std::string &w : wordsin(q.path))
                if (!elsewhere.count(w)) owed.erase(w);
        }
        return a;
    }

    // A start of the program: the questions, what they decide, the load; then what the user must
    // have been offered.
    void start()
    {
        loaded = false;
        thisrun.clear();
        for (;;) {
            asked.clear();
            discarding.clear();
            told.clear();
            CRecoveryPlan plan = startplan(paths, fileexists(paths.crashsave));
            const std::string blocker = paths.library + ".copying";
            if (copyfails) std::filesystem::create_directories(blocker);
            try {
                answerstart(
                    plan, [this](const sRecoveryQuestion &q) { return ask(q); },
                    [this](const std::string &text) { told = text; });
            } catch (Died &) {
                std::filesystem::remove_all(blocker);
                continue;
            }
            std::filesystem::remove_all(blocker);
            copyfails = false;
            lib().setrunname("run" + std::to_string(++runs));
            plan.prepare(lib());
            if (fileexists(plan.loadpath())) {
                ASSERT_EQ(lib().load(plan.loadpath().c_str()), 1) << plan.loadpath();
                plan.adopt();
            } else {
                lib().load("/nonexistent");
            }
            held = plan.keepautosaveheld();
            loaded = true;
            autosaved = lib().workcount();
            break;
        }
        // Each file with a word the loaded library lacks was asked about or named.
        const Words now = memory();
        for (const auto &e : std::filesystem::directory_iterator(userfolder())) {
            const std::string path = e.path().string();
            if (!e.is_regular_file() || ignored(path) || path == paths.library) continue;
            const Words in = wordsin(path);
            if (std::includes(now.begin(), now.end(), in.begin(), in.end())) continue;
            if (HasFailure()) break;
            EXPECT_TRUE(std::find(asked.begin(), asked.end(), path) != asked.end() ||
                        told.find(path) != std::string::npos)
                << path << " holds work the loaded library lacks and was neither asked about nor named after:"
                << log.str();
        }
    }

    // A crash: the crash handler's child writes the library in memory unless a crash save is
    // there (a crash during a question saves nothing: nothing is loaded yet). A crash during a
    // save leaves the file as it was (the save is atomic): the same as a crash before it.
    void crash(bool full)
    {
        if (loaded && !fileexists(paths.crashsave)) {
            const std::string part = paths.crashsave + ".part";
            FullDisk disk(full);
            if (crashchildsave(part, 0) == 1 && std::rename(part.c_str(), paths.crashsave.c_str()) == 0) {
                for (const std::string &w : memory())
                    owed.insert(w);
            } else {
                std::remove(part.c_str());
            }
        }
        start();
    }

    void step()
    {
        const bool full = (*random)() % 8 == 0;
        if (full) log << " (disk full)";
        switch ((*random)() % 14) {
        case 0:
        case 1:
        case 2: {
            const std::string word = "w" + std::to_string(++typed);
            log << " type:" << word;
            adddatabase(lib().root(), word);
            lib().changed();
            thisrun.insert(word);
            break;
        }
        case 3: {
            log << " save";
            FullDisk disk(full);
            lib().savefile(nullptr);
            break;
        }
        case 4:
        case 5:
            log << " tick";
            // The autosave thread writes after a change, unless the start holds it.
            if (autosave && !held && lib().workcount() != autosaved) {
                FullDisk disk(full);
                if (doautosave() == 1) autosaved = lib().workcount();
            }
            break;
        case 6:
            log << " crash";
            crash(full);
            break;
        case 7:
            log << " kill";
            start();
            break;
        case 8: {
            // A file's time ahead of the clock (or the clock set back).
            const std::string &file = (*random)() % 2 ? paths.autosave : paths.library;
            log << " time-ahead";
            if (fileexists(file))
                std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                           std::chrono::hours(30));
            break;
        }
        case 9: {
            log << " exit-yes";
            bool saved;
            {
                FullDisk disk(full);
                saved = lib().savefile(nullptr) == 1;
            }
            // A save that failed keeps the program running.
            if (!saved) break;
            leaveautosave(paths, lib());
            start();
            break;
        }
        case 10:
            log << " exit-no";
            // The words typed in this run are given up, unless a file holds them.
            for (const std::string &w : thisrun)
                owed.erase(w);
            leaveautosave(paths, lib());
            start();
            break;
        case 11: {
            // The library file changed outside the program: a word of its own in it.
            const std::string word = "x" + std::to_string(++typed);
            log << " outside:" << word;
            std::string text = readall(paths.library);
            const size_t root = text.find("<TessarinDB");
            if (root == std::string::npos) break;
            text.insert(text.find('>', root) + 1, "\n    <db name=\"" + word + "\" />");
            writebinfile(paths.library, text.data(), text.size());
            break;
        }
        case 12:
            log << " copy-aside-fails";
            copyfails = true;
            break;
        case 13:
            log << " nothing";
            break;
        }
    }

    std::string memfolder;
    sStartPaths paths;
    std::mt19937 *random = nullptr;
    bool autosave = true, held = false, loaded = false, copyfails = false;
    uint64_t autosaved = 0;
    int runs = 0, typed = 0;
    Words owed, thisrun;
    std::vector<std::string> asked;
    std::set<std::string> discarding;
    std::string told;
    std::ostringstream log;
};

} // namespace

TEST_F(Recovery, NoSequenceOfCrashesKillsAndAnswersLosesAWord)
{
    for (unsigned seed = 1; seed <= 150; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::filesystem::remove_all(userfolder());
        std::filesystem::create_directories(userfolder());
        owed.clear();
        log.str("");
        runs = typed = 0;
        copyfails = false;
        std::mt19937 generator(seed);
        random = &generator;
        const bool autosaving = generator() % 4 != 0, recorded = generator() % 2;
        begin(autosaving, recorded);
        owed = filewords();
        for (int i = 0; i < 60 && !HasFailure(); i++) {
            step();
            const Words now = filewords();
            for (const std::string &w : owed)
                ASSERT_TRUE(now.count(w)) << "\"" << w << "\" is in no file after:" << log.str();
            owed.insert(now.begin(), now.end());
        }
        if (HasFailure()) return;
    }
}

// However many runs changed the library, its work record stays short, is read whole, and still
// tells which file holds which.
TEST(WorkRecord, StaysBoundedAndReadableAfterManyRuns)
{
    TempDir dir;
    const std::string path = dir / "lib.qv", older = dir / "older.qv";
    CLibrary lib;
    adddatabase(lib.root(), "first");
    lib.changed();
    ASSERT_EQ(lib.save(path.c_str()), 1);
    std::string stamp;
    for (int run = 1; run <= 600; run++) {
        CLibrary next;
        next.setrunname("run" + std::to_string(run));
        ASSERT_EQ(next.load(path.c_str()), 1);
        next.changed();
        if (run == 590) ASSERT_EQ(next.save(older.c_str()), 1);
        ASSERT_EQ(next.save(path.c_str()), 1);
    }
    ASSERT_EQ(readworkstamp(path, stamp), 1);
    EXPECT_LE(stamp.size(), WORKRECORDPIECES * 16);
    EXPECT_NE(stamp.find("run600:1"), std::string::npos);
    std::string before;
    ASSERT_EQ(readworkstamp(older, before), 1);
    EXPECT_EQ(holdswork(stamp, before), 1) << "the later file holds the earlier one's work";
    EXPECT_EQ(holdswork(before, stamp), 0);

    // A long record of an older version is read whole.
    std::string longrecord;
    for (int i = 0; i < 900; i++)
        longrecord += (i ? " r" : "r") + std::to_string(i) + ":1";
    const std::string text =
        "<?xml version=\"1.0\" ?>\n<TessarinDB version=\"1.0\" work=\"" + longrecord + "\">\n</TessarinDB>\n";
    writebinfile(older, text.data(), text.size());
    ASSERT_EQ(readworkstamp(older, stamp), 1);
    EXPECT_EQ(stamp, longrecord);
}

// A library of one database named word, changed in run and saved to path.
void savedlibrary(const std::string &path, const std::string &run, const std::string &word)
{
    CLibrary lib;
    lib.setrunname(run);
    adddatabase(lib.root(), word);
    lib.changed();
    ASSERT_EQ(lib.save(path.c_str()), 1);
}

// A load that fails leaves an empty library that claims none of the work of the file loaded before
// it: saved, it holds nothing of that file's.
TEST(WorkRecord, AFailedLoadKeepsNoRecordOfTheFileBefore)
{
    TempDir dir;
    const std::string path = dir / "lib.qv", empty = dir / "empty.qv";
    ASSERT_NO_FATAL_FAILURE(savedlibrary(path, "one", "Rword"));
    CLibrary lib;
    lib.setrunname("two");
    ASSERT_EQ(lib.load(path.c_str()), 1);
    ASSERT_NE(lib.workstamp().find("one:"), std::string::npos);
    EXPECT_EQ(lib.load((dir / "missing.qv").c_str()), 0);
    EXPECT_EQ(lib.workstamp().find("one:"), std::string::npos) << lib.workstamp();
    lib.changed();
    ASSERT_EQ(lib.save(empty.c_str()), 1);
    std::string saved, before;
    ASSERT_EQ(readworkstamp(empty, saved), 1);
    ASSERT_EQ(readworkstamp(path, before), 1);
    EXPECT_EQ(holdswork(saved, before), 0) << saved << " claims " << before;
}

// A library file without a record or a check (the example library, a file of an older version) is
// copied aside before another file loads. A kept copy with the library file's very bytes holds
// nothing new: it is not asked about, and goes once the library file is loaded; a kept file with
// other bytes is asked about and stays.
TEST(PlainLibrary, AKeptCopyWithTheLibraryFilesBytesIsNotOfferedAndGoes)
{
    TempDir dir;
    const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv"};
    auto plain = [](const std::string &path, const std::string &word) {
        CLibrary lib;
        adddatabase(lib.root(), word);
        lib.changed();
        ASSERT_EQ(lib.save(path.c_str()), 1);
        std::string text = readall(path);
        const size_t at = text.find(" work=\"");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, text.find('"', at + 7) + 1 - at);
        const size_t check = text.find("    <!--check:");
        ASSERT_NE(check, std::string::npos);
        text.erase(check, text.find('\n', check) + 1 - check);
        writebinfile(path, text.data(), text.size());
    };
    plain(paths.library, "same");
    const std::string copy = paths.library + ".kept-20260101-000000",
                      other = paths.library + ".kept-20260101-000001";
    std::filesystem::copy_file(paths.library, copy);
    plain(other, "different");

    CRecoveryPlan plan = startplan(paths, false);
    std::vector<std::string> asked;
    std::string told;
    answerstart(
        plan,
        [&](const sRecoveryQuestion &q) {
            asked.push_back(q.path);
            return 0; // the close box: kept, asked again
        },
        [&](const std::string &text) { told = text; });
    EXPECT_EQ(asked, std::vector<std::string>{other});
    EXPECT_EQ(plan.loadpath(), paths.library);
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy with the library file's bytes stayed";
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_NE(told.find(other), std::string::npos) << told;
    EXPECT_EQ(told.find(copy), std::string::npos) << told;
}

// A library file changed outside the program, its copy kept at an earlier start that loaded another
// file: the crash save of that run is not weighed against the library file ("used again after
// that"), and loading it makes no second copy; the kept copy stays, and the message names it.
TEST(KeptLibraryCopy, IsNotCopiedAgainNorCalledNewer)
{
    TempDir dir;
    const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv"};
    ASSERT_NO_FATAL_FAILURE(savedlibrary(paths.library, "one", "Qbasis"));
    CLibrary run;
    run.setrunname("two");
    ASSERT_EQ(run.load(paths.library.c_str()), 1);
    adddatabase(run.root(), "Qtyped");
    run.changed();
    ASSERT_EQ(run.save(paths.crashsave.c_str()), 1);
    std::string text = readall(paths.library);
    ASSERT_NE(text.find("Qbasis"), std::string::npos);
    text.replace(text.find("Qbasis"), 6, "Qouter");
    writebinfile(paths.library, text.data(), text.size());
    const std::string copy = paths.library + ".kept-20260101-000000";
    std::filesystem::copy_file(paths.library, copy);

    CRecoveryPlan plan = startplan(paths, true);
    EXPECT_EQ(plan.question().kind, RQ_CRASHSAVE);
    std::string told;
    answerstart(
        plan, [](const sRecoveryQuestion &) { return 1; }, [&](const std::string &t) { told = t; });
    EXPECT_EQ(plan.loadpath(), paths.crashsave);
    EXPECT_EQ(CRecoveryPlan::keptfiles(paths), std::vector<std::string>{copy});
    EXPECT_NE(told.find(copy), std::string::npos) << told;
}

// A library file that carries a check but no record (written from a library that had none) is named
// by its content: a file whose runs did not begin on that content does not hold it, so loading that
// file keeps a copy of the library file first.
TEST(PlainLibrary, ALibraryFileWithoutARecordIsHeldOnlyByFilesWrittenFromIt)
{
    TempDir dir;
    const sStartPaths paths{dir / "lib.qv", dir / "lib.qv.autosave", dir / "lib.qv.crash", "lib.qv"};
    ASSERT_NO_FATAL_FAILURE(savedlibrary(paths.autosave, "r1", "Pother"));
    CLibrary empty;
    adddatabase(empty.root(), "Pmine");
    ASSERT_EQ(empty.save(paths.library.c_str()), 1);
    std::string stamp;
    ASSERT_FALSE(readworkstamp(paths.library, stamp) && !stamp.empty()) << stamp;
    ASSERT_EQ(xmlfilecheck(paths.library), 1);

    CRecoveryPlan plan = startplan(paths, false);
    ASSERT_EQ(plan.question().kind, RQ_AUTOSAVE);
    answerstart(
        plan, [](const sRecoveryQuestion &) { return 1; }, [](const std::string &) {});
    ASSERT_EQ(plan.loadpath(), paths.autosave);
    ASSERT_EQ(plan.setaside().size(), 1u);
    EXPECT_NE(readall(plan.setaside()[0]).find("Pmine"), std::string::npos);
}
