// The places of the files that hold the user's work. The crash's step when something else than a
// regular file stands at the crash save's place: the typed work is saved beside it under a name of
// its own, the next start offers that file, and what stands there is left as it is. Libraries whose
// names are as long as a folder allows: the files set aside from them (kept after a change outside,
// discarded at a start, unreadable at a start) get names the folder takes, each its own, and the
// start finds them as that library's.
#include "files_fixture.h"

#include "files/Backup.h"
#include "files/RecoveryStart.h"
#include "platform/FileAccess.h"
#include "testsupport/FullDisk.h"
#include "testsupport/SpecialNodes.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The files of the library at path, as the program's start has them.
sStartPaths pathsof(const std::string &library, bool given = true)
{
    sStartPaths paths;
    paths.library = library;
    paths.autosave = autosavepathof(library);
    paths.crashsave = crashsavepathof(library);
    paths.name = library;
    paths.crashfailed = basefolder() + dataprefix() + "crashsavefailed";
    paths.given = given;
    return paths;
}

class CrashSavePlace : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        makeappfolders();
        setworklibrary("");
        paths = pathsof(worklibrary(), false);
        CLibrary first;
        first.setrunname("run0");
        adddatabase(first.root(), "Pbasis");
        first.changed();
        ASSERT_EQ(first.save(paths.library.c_str()), 1);
        preparecrashsave(paths, savecrashedlibrary, 5000);
    }
    void TearDown() override
    {
        thelibrary().join();
        crashsaveready(0);
        crashsaveending(0);
        holdautosave(0);
        preparecrashsave(paths, savecrashedlibrary, 5000);
        thelibrary().setsavetarget("");
        UserFolder::TearDown();
    }
    // The library loaded, a word typed when word is given: the start is over.
    void typed(const std::string &word)
    {
        ASSERT_EQ(thelibrary().load(paths.library.c_str()), 1);
        thelibrary().setsavetarget(paths.library);
        if (!word.empty()) {
            adddatabase(thelibrary().root(), word);
            thelibrary().changed();
        }
        crashsaveready(1);
    }
    // The next start's questions, each answered with "load"; what it tells goes to told.
    std::vector<sRecoveryQuestion> nextstart(std::string &told)
    {
        thelibrary().clear();
        CRecoveryStart start(paths);
        std::vector<sRecoveryQuestion> asked;
        if (start.early(thelibrary(), false)) {
            thelibrary().join();
            return asked;
        }
        start.begin(
            [&](const sRecoveryQuestion &q) {
                asked.push_back(q);
                return 1;
            },
            [&](const std::string &text) { told += text; }, thelibrary());
        start.load(thelibrary());
        thelibrary().join();
        told += start.loaded(thelibrary());
        start.done(thelibrary());
        return asked;
    }
    sStartPaths paths;
};

// The crash save of the library's work while the place is taken under it: the child writes the save,
// then a folder stands where it is to go.
int savethenblock(const char *path)
{
    const std::string save(path);
    const int ok = savecrashedlibrary(path);
    ::mkdir(save.substr(0, save.size() - std::strlen(".part")).c_str(), 0700);
    return ok;
}

// A crash, and an end the desktop asks for (a logout: the save on the window thread).
TEST_F(CrashSavePlace, ANodeAtTheCrashSavesPlaceGetsTheSaveBesideIt)
{
    for (const SpecialNode &node : specialnodes())
        for (const int end : {0, SIGTERM}) {
            SCOPED_TRACE(std::string(node.what) + (end ? ", a logout" : ", a crash"));
            TearDown();
            SetUp();
            std::string skipped;
            if (!node.make(paths.crashsave, skipped)) {
                std::cout << node.what << " left out: " << skipped << "\n";
                continue;
            }
            const NodeState before(paths.crashsave);
            auto untouched = [&] {
                const NodeState now(paths.crashsave);
                return now.self == before.self && now.end == before.end && now.inside == before.inside;
            };
            // The library loaded, a word typed, the crash.
            ASSERT_EQ(thelibrary().load(paths.library.c_str()), 1);
            adddatabase(thelibrary().root(), "Ptyped");
            thelibrary().changed();
            crashsaveready(1);
            if (end) {
                crashsaveending(end);
                EXPECT_EQ(endsavestep(0), 1);
            } else {
                crashsavestep(0);
            }
            crashsaveready(0);
            EXPECT_TRUE(untouched()) << "what stands there was touched";
            EXPECT_FALSE(fileexists(paths.crashfailed)) << get(paths.crashfailed);
            const std::vector<std::string> kept = CRecoveryPlan::keptfiles(paths);
            ASSERT_EQ(kept.size(), 1u) << "no crash save beside it";
            EXPECT_NE(get(kept[0]).find("Ptyped"), std::string::npos);

            // The next start offers it, and "load" loads it.
            thelibrary().clear();
            CRecoveryStart start(paths);
            std::vector<sRecoveryQuestion> asked;
            std::string told;
            ASSERT_EQ(start.early(thelibrary(), false), 0);
            const std::string path = start.begin(
                [&](const sRecoveryQuestion &q) {
                    asked.push_back(q);
                    return 1;
                },
                [&](const std::string &text) { told += text; }, thelibrary());
            ASSERT_EQ(asked.size(), 1u) << told;
            EXPECT_EQ(asked[0].kind, RQ_KEPT);
            EXPECT_EQ(asked[0].text, "Tessarin keeps this file, which holds work it did not load:\n" +
                                         kept[0] + "\nWould you like to load it?");
            EXPECT_EQ(path, kept[0]);
            EXPECT_EQ(told, "");
            ASSERT_EQ(start.load(thelibrary()), 1);
            thelibrary().join();
            EXPECT_EQ(start.loaded(thelibrary()), "");
            bool typed = false;
            for (int i = 0; i < thelibrary().root()->children(); i++)
                typed = typed || thelibrary().root()->child(i)->name() == std::string("Ptyped");
            EXPECT_TRUE(typed) << "the loaded library lacks the typed word";
            start.done(thelibrary());
            EXPECT_TRUE(untouched()) << "what stands there was touched at the start";
        }
}

// A link at the crash save's place to a regular file elsewhere (notes of the user's, or a library)
// is a node like any other: a start neither offers it nor removes it, and a crash or a logout saves
// the typed work beside it; the link and the file it leads to stay as they were.
TEST_F(CrashSavePlace, ALinkToAFileAtTheCrashSavesPlaceGetsTheSaveBesideIt)
{
    for (const bool library : {false, true})
        for (const bool beforestart : {true, false})
            for (const int end : {0, SIGTERM}) {
                SCOPED_TRACE(std::string(library ? "a link to a library" : "a link to notes") +
                             (beforestart ? ", made before the start" : ", made while it runs") +
                             (end ? ", a logout" : ", a crash"));
                TearDown();
                SetUp();
                const std::string target = top + (library ? "other.qv" : "notes.txt");
                if (library) {
                    CLibrary other;
                    adddatabase(other.root(), "Pother");
                    other.changed();
                    ASSERT_EQ(other.save(target.c_str()), 1);
                } else {
                    writebinfile(target, "my notes\n", 9);
                }
                const std::string bytes = get(target);
                auto makelink = [&] { ASSERT_EQ(::symlink(target.c_str(), paths.crashsave.c_str()), 0); };
                auto untouched = [&] {
                    char to[4096];
                    const ssize_t n = ::readlink(paths.crashsave.c_str(), to, sizeof to);
                    return n > 0 && std::string(to, size_t(n)) == target && get(target) == bytes;
                };
                if (beforestart) {
                    ASSERT_NO_FATAL_FAILURE(makelink());
                    std::string told;
                    EXPECT_TRUE(nextstart(told).empty()) << "the link was offered";
                    EXPECT_EQ(told, "");
                    EXPECT_TRUE(untouched()) << "the start touched the link or its file";
                }
                ASSERT_NO_FATAL_FAILURE(typed("Ptyped"));
                if (!beforestart) {
                    ASSERT_NO_FATAL_FAILURE(makelink());
                }
                crashsaveending(end);
                if (end)
                    EXPECT_EQ(endsavestep(0), 1);
                else
                    crashsavestep(0);
                crashsaveready(0);
                crashsaveending(0);
                EXPECT_TRUE(untouched()) << "the end touched the link or its file";
                EXPECT_FALSE(fileexists(paths.crashfailed)) << get(paths.crashfailed);
                const std::vector<std::string> kept = CRecoveryPlan::keptfiles(paths);
                ASSERT_EQ(kept.size(), 1u) << "no crash save beside the link";
                EXPECT_NE(get(kept[0]).find("Ptyped"), std::string::npos);

                // The next start offers the file beside it, and "load" loads it.
                std::string told;
                const std::vector<sRecoveryQuestion> asked = nextstart(told);
                ASSERT_EQ(asked.size(), 1u) << told;
                EXPECT_EQ(asked[0].kind, RQ_KEPT);
                EXPECT_NE(asked[0].text.find(kept[0]), std::string::npos) << asked[0].text;
                bool typed = false;
                for (int i = 0; i < thelibrary().root()->children(); i++)
                    typed = typed || thelibrary().root()->child(i)->name() == std::string("Ptyped");
                EXPECT_TRUE(typed) << "the loaded library lacks the typed word";
                EXPECT_TRUE(untouched()) << "the start touched the link or its file";
            }
}

// A crash save whose child waits for ever (for a lock taken when it was copied): it is ended when
// it has done nothing for the time it was given.
int stalls(const char *)
{
    for (;;)
        ::pause();
}

// The next start says how the run ended: a crash is unexpected, a logout, a shutdown, a closed
// terminal or an interrupt is not; a crash after a logout whose save was loaded is a crash. So does
// the note of a crash save that could not be written, with its reason, also where the disk has not
// a byte left for the notes.
TEST_F(CrashSavePlace, TheNextStartSaysHowTheRunEnded)
{
    struct Row {
        const char *name;
        int end;
        int room;         // bytes left on the disk, -1: room enough (with less the save fails)
        CrashSaver saver; // the crash step's writer
        const char *said; // the question, or the failure's note
        int before = -1;  // an earlier end of the same kind, whose crash save the start loaded
        int timeoutms = 5000;
    };
    const Row rows[] = {
        {"a crash", 0, -1, savecrashedlibrary,
         "Your library was saved when Tessarin ended unexpectedly. Would you like to load it?"},
        {"a logout", SIGTERM, -1, savecrashedlibrary,
         "Your library was saved when Tessarin was ended by a logout or a shutdown. Would you like to load "
         "it?"},
        {"a closed terminal", SIGHUP, -1, savecrashedlibrary,
         "Your library was saved when Tessarin was ended as its terminal closed. Would you like to load it?"},
        {"an interrupt", SIGINT, -1, savecrashedlibrary,
         "Your library was saved when Tessarin was ended by an interrupt signal. Would you like to load it?"},
        {"a crash after a logout", 0, -1, savecrashedlibrary,
         "Your library was saved when Tessarin ended unexpectedly. Would you like to load it?", SIGTERM},
        {"a closed terminal after a logout", SIGHUP, -1, savecrashedlibrary,
         "Your library was saved when Tessarin was ended as its terminal closed. Would you like to load it?",
         SIGTERM},
        {"a crash on a full disk", 0, 16, savecrashedlibrary,
         "\nwhen it ended unexpectedly (File too large)"},
        {"a logout on a full disk", SIGTERM, 16, savecrashedlibrary,
         "\nwhen it was ended by a logout or a shutdown (File too large)"},
        {"a crash on a disk without a byte free", 0, 0, savecrashedlibrary,
         "\nwhen it ended unexpectedly (File too large)"},
        {"a logout on a disk without a byte free", SIGTERM, 0, savecrashedlibrary,
         "\nwhen it was ended by a logout or a shutdown (File too large)"},
        {"a closed terminal on a disk without a byte free", SIGHUP, 0, savecrashedlibrary,
         "\nwhen it was ended as its terminal closed (File too large)"},
        {"a crash whose save cannot be renamed into place", 0, -1, savethenblock,
         "\nwhen it ended unexpectedly (Is a directory)"},
        {"a crash whose save waits for ever", 0, -1, stalls,
         "\nwhen it ended unexpectedly (Connection timed out)", -1, 300},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        if (r.before >= 0) {
            // The earlier run's end, and a start that loads what it saved.
            ASSERT_NO_FATAL_FAILURE(typed("Pearlier"));
            crashsaveending(r.before);
            ASSERT_EQ(endsavestep(0), 1);
            crashsaveready(0);
            crashsaveending(0);
            std::string told;
            ASSERT_EQ(nextstart(told).size(), 1u) << told;
            adddatabase(thelibrary().root(), "Ptyped");
            thelibrary().changed();
            crashsaveready(1);
        } else {
            ASSERT_NO_FATAL_FAILURE(typed("Ptyped"));
        }
        preparecrashsave(paths, r.saver, r.timeoutms);
        {
            std::unique_ptr<FullDisk> disk(r.room >= 0 ? new FullDisk(rlim_t(r.room)) : nullptr);
            crashsaveending(r.end);
            if (r.end)
                endsavestep(0);
            else
                crashsavestep(0);
        }
        crashsaveready(0);
        crashsaveending(0);
        std::string told;
        const std::vector<sRecoveryQuestion> asked = nextstart(told);
        if (r.room < 0 && r.saver == savecrashedlibrary) {
            ASSERT_EQ(asked.size(), 1u) << told;
            // After an earlier run's save was loaded the question weighs the autosave it became too:
            // its first sentence tells how the run ended.
            const std::string said = r.said, text = asked[0].text;
            if (r.before >= 0)
                EXPECT_EQ(text.substr(0, text.find('.') + 1), said.substr(0, said.find('.') + 1)) << text;
            else
                EXPECT_EQ(text, said);
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_NE(told.find("Tessarin could not save your library\n" + paths.name + r.said),
                      std::string::npos)
                << told;
        }
    }
}

// A logout with nothing unsaved (the library file holds all the work in memory, written with its
// check or without it, as by another tool; or the autosave the next start offers holds it, written
// after the word was typed or a crash save loaded at the start) writes no crash save, and the next
// start asks nothing but about the autosave; with a word typed it does, and the next start offers
// it.
TEST_F(CrashSavePlace, ALogoutWithNothingUnsavedWritesNoCrashSave)
{
    struct Row {
        const char *name;
        bool checkline;
        const char *word;
        enum { NONE, AUTOSAVED, CRASHSAVELOADED } held = NONE; // what holds the word besides memory
    };
    const Row rows[] = {
        {"nothing typed", true, ""},
        {"nothing typed, a library file without its check line", false, ""},
        {"a word typed", true, "Ptyped"},
        {"a word typed, a library file without its check line", false, "Ptyped"},
        {"a word typed, the autosave holds it", true, "Ptyped", Row::AUTOSAVED},
        {"a crash save loaded at the start", true, "Ptyped", Row::CRASHSAVELOADED},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        if (!r.checkline) {
            std::string text = readall(paths.library);
            const size_t check = text.find("    <!--check:");
            ASSERT_NE(check, std::string::npos);
            text.erase(check, text.find('\n', check) + 1 - check);
            writebinfile(paths.library, text.data(), text.size());
        }
        const std::string before = readall(paths.library);
        if (r.held == Row::CRASHSAVELOADED) {
            // An earlier run's crash save with the word, loaded ("load") by this run's start.
            CLibrary earlier;
            earlier.setrunname("run1");
            ASSERT_EQ(earlier.load(paths.library.c_str()), 1);
            adddatabase(earlier.root(), r.word);
            earlier.changed();
            ASSERT_EQ(earlier.save(paths.crashsave.c_str()), 1);
            std::string told;
            ASSERT_EQ(nextstart(told).size(), 1u) << told;
            ASSERT_FALSE(fileexists(paths.crashsave));
        } else {
            ASSERT_NO_FATAL_FAILURE(typed(r.word));
        }
        if (r.held == Row::AUTOSAVED) {
            ASSERT_EQ(doautosave(), 1) << autosaveerror();
        }
        crashsaveending(SIGTERM);
        EXPECT_EQ(endsavestep(0), 1);
        crashsaveready(0);
        crashsaveending(0);
        EXPECT_EQ(fileexists(paths.crashsave), *r.word && r.held == Row::NONE);
        std::string told;
        const std::vector<sRecoveryQuestion> asked = nextstart(told);
        ASSERT_EQ(asked.size(), *r.word ? 1u : 0u) << told;
        if (r.held != Row::NONE) {
            EXPECT_EQ(asked[0].kind, RQ_AUTOSAVE);
        }
        EXPECT_EQ(told, "");
        if (!*r.word) EXPECT_EQ(readall(paths.library), before);
    }
}

long long fixedclock();

// A crash save loaded over an autosave that holds work it lacks, where the autosave cannot be set
// aside (every name it would get is taken): the autosave stays where it is, with its work.
TEST_F(CrashSavePlace, ALoadedCrashSaveNeverReplacesAnAutosaveWithWorkOfItsOwn)
{
    auto runon = [&](const std::string &to, const std::string &word, const std::string &run) {
        CLibrary lib;
        lib.setrunname(run);
        ASSERT_EQ(lib.load(paths.library.c_str()), 1);
        adddatabase(lib.root(), word);
        lib.changed();
        ASSERT_EQ(lib.save(to.c_str()), 1);
    };
    ASSERT_NO_FATAL_FAILURE(runon(paths.autosave, "Pauto", "run1"));
    ASSERT_NO_FATAL_FAILURE(runon(paths.crashsave, "Pcrash", "run2"));
    setasideclock(fixedclock);
    char stamp[32];
    const std::time_t at = std::time_t(fixedclock());
    std::tm local{};
    localtime_r(&at, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string taken = paths.autosave.substr(0, paths.autosave.rfind('/') + 1) +
                              asidename(paths.autosave.substr(paths.autosave.rfind('/') + 1)) + ".kept-" +
                              stamp;
    for (int n = 1; n < 1000; n++)
        ASSERT_EQ(::mkdir((n == 1 ? taken : taken + "-" + std::to_string(n)).c_str(), 0700), 0);
    CRecoveryStart start(paths);
    std::string told;
    ASSERT_EQ(start.early(thelibrary(), false), 0);
    start.begin([](const sRecoveryQuestion &q) { return q.kind == RQ_TWOFILES ? 2 : 0; }, // the crash save
                [&](const std::string &text) { told += text; }, thelibrary());
    EXPECT_EQ(start.loadpath(), paths.crashsave) << told;
    ASSERT_EQ(start.load(thelibrary()), 1);
    thelibrary().join();
    start.done(thelibrary());
    setasideclock(nullptr);
    EXPECT_NE(readall(paths.autosave).find("Pauto"), std::string::npos) << told;
    EXPECT_NE(told.find(paths.autosave), std::string::npos) << told;
}

// The library's file names of the table: n bytes, of ASCII or of three-byte characters.
std::string longname(size_t n, bool multibyte)
{
    std::string name;
    const std::string wide = "\xe8\xaa\x9e"; // 語
    while (multibyte && name.size() + wide.size() + 3 <= n)
        name += wide;
    name.append(n - 3 - name.size(), 'a');
    return name + ".qv";
}

// Whole characters only: no sequence of UTF-8 cut short.
bool wholeutf8(const std::string &text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80             ? 1
                         : (c & 0xE0) == 0xC0 ? 2
                         : (c & 0xF0) == 0xE0 ? 3
                         : (c & 0xF8) == 0xF0 ? 4
                                              : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string lastpart(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

long long fixedclock()
{
    return 1767225600; // every file set aside in one second: the names must still differ
}

class LongNames : public UserFolder
{
  protected:
    void TearDown() override
    {
        thelibrary().join();
        setasideclock(nullptr);
        holdautosave(0);
        crashsaveready(0);
        UserFolder::TearDown();
    }
    // A library of the given words at path, as the program writes it.
    static void write(const std::string &path, const std::vector<std::string> &words, const std::string &run)
    {
        CLibrary lib;
        lib.setrunname(run);
        for (const std::string &w : words)
            adddatabase(lib.root(), w);
        lib.changed();
        ASSERT_EQ(lib.save(path.c_str()), 1) << path;
    }
    static void handedit(const std::string &path, const std::string &word)
    {
        std::string text = readall(path);
        text.insert(text.find('>', text.find("<TessarinDB")) + 1, "\n    <db name=\"" + word + "\" />");
        writebinfile(path, text.data(), text.size());
    }
    // A set-aside name the folder takes, of whole characters, beginning as the start looks for it.
    static void fits(const std::string &path, const std::string &library, const char *why)
    {
        const std::string name = lastpart(path);
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_TRUE(wholeutf8(name)) << name;
        EXPECT_EQ(name.rfind(asidename(lastpart(library)) + "." + why + "-", 0), 0u) << name;
        EXPECT_TRUE(fileexists(path)) << path;
    }
};

// {228, 229, 230, 234, 235, 255} bytes, ASCII and multi-byte, × kept (File > Save and Exit > Yes
// over a change outside: the same save), discarded and unreadable (the start).
TEST_F(LongNames, FilesSetAsideFromALongNamedLibraryFitTheFolderAndBelongToIt)
{
    for (size_t n : {228, 229, 230, 234, 235, 255})
        for (bool multibyte : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (multibyte ? " bytes, multi-byte" : " bytes, ASCII"));
            TearDown();
            SetUp();
            makeappfolders();
            setasideclock(fixedclock);
            const std::string library = top + longname(n, multibyte);
            ASSERT_EQ(lastpart(library).size(), n);
            ASSERT_NO_FATAL_FAILURE(write(library, {"Lbasis"}, "l0"));
            const sStartPaths paths = pathsof(library);

            // Kept: the library saved over a file changed outside, twice in one second.
            CLibrary lib;
            ASSERT_EQ(lib.load(library.c_str()), 1);
            lib.setsavetarget(library);
            std::vector<std::string> kept;
            for (const char *word : {"Lhand1", "Lhand2"}) {
                handedit(library, word);
                adddatabase(lib.root(), std::string(word) + "typed");
                lib.changed();
                ASSERT_EQ(lib.savefile(library.c_str()), 1) << lib.error();
                kept.push_back(lib.asidepath());
                fits(kept.back(), library, "kept");
                EXPECT_NE(readall(kept.back()).find(word), std::string::npos);
            }
            EXPECT_NE(kept[0], kept[1]);
            EXPECT_NE(readall(library).find("Lhand2typed"), std::string::npos);
            // The start finds both as this library's; three older discarded files of it are there.
            std::vector<std::string> found = CRecoveryPlan::keptfiles(paths);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, (std::vector<std::string>{kept[0], kept[1]}));
            const std::string stem = top + asidename(lastpart(library));
            for (int d = 1; d <= 3; d++)
                ASSERT_NO_FATAL_FAILURE(
                    write(stem + ".discarded-2025010" + std::to_string(d) + "-120000", {"Lold"}, "d"));

            // Discarded: the first kept file asked about is discarded, the other put off.
            {
                CRecoveryStart start(paths);
                std::vector<std::string> asked;
                std::string told;
                start.begin(
                    [&](const sRecoveryQuestion &q) {
                        asked.push_back(q.path);
                        return asked.size() == 1 ? 2 : 0;
                    },
                    [&](const std::string &text) { told += text; }, thelibrary());
                ASSERT_EQ(asked.size(), 2u) << told;
                const std::vector<std::string> aside = start.plan()->setaside();
                ASSERT_EQ(aside.size(), 1u) << told;
                fits(aside[0], library, "discarded");
                EXPECT_NE(told.find(aside[0]), std::string::npos) << told;
                EXPECT_TRUE(fileexists(asked[1])) << "put off, yet gone";
                // Of the discarded files the newest three stay: the oldest went.
                EXPECT_FALSE(fileexists(stem + ".discarded-20250101-120000"));
                EXPECT_TRUE(fileexists(stem + ".discarded-20250102-120000"));
                thelibrary().join();
            }

            // Unreadable: the library file is broken; the start sets it aside, twice in one second.
            for (int round = 0; round < 2; round++) {
                writebinfile(library, "not a library", 13);
                CRecoveryStart start(paths);
                std::string told;
                start.begin([](const sRecoveryQuestion &) { return 0; },
                            [&](const std::string &text) { told += text; }, thelibrary());
                ASSERT_EQ(start.load(thelibrary()), 1);
                thelibrary().join();
                told += start.loaded(thelibrary());
                const size_t at = told.find("The unreadable file was kept as\n");
                ASSERT_NE(at, std::string::npos) << told;
                const std::string aside = told.substr(at + 32);
                fits(aside, library, "unreadable");
                EXPECT_EQ(readall(aside), "not a library");
                start.done(thelibrary());
            }
        }
}

// Refusals name the reason the file door gave: a restore from what is no archive file, a library
// the system cannot read, a library file that cannot be moved aside at the start.
TEST_F(LongNames, RefusalsNameTheirReason)
{
    makeappfolders();
    const std::string fifo = top + "pipe.qva", folder = top + "folder.qva";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    struct Row {
        const char *name;
        std::function<std::string()> refuse;
        const char *reason;
    };
    const Row rows[] = {
        {"a restore from a pipe",
         [&] {
             std::string error;
             EXPECT_EQ(restore(fifo, error), 0);
             return error;
         },
         "The archive file cannot be read (it is a pipe (FIFO), not a regular file)"},
        {"a restore begun from a folder",
         [&] {
             std::string error;
             EXPECT_EQ(startrestore(folder, error), 0);
             return error;
         },
         "The archive file cannot be read (Is a directory)"},
        {"a library the system fails to read",
         [] {
             CLibrary lib;
             EXPECT_EQ(lib.load("/proc/self/mem"), 0);
             return lib.error();
         },
         "Input/output error"},
        {"a library file that is a pipe, at the start",
         [&] {
             const std::string library = top + "pipe.qv";
             EXPECT_EQ(::mkfifo(library.c_str(), 0600), 0);
             CRecoveryStart start(pathsof(library));
             std::string told;
             start.begin([](const sRecoveryQuestion &) { return 0; },
                         [&](const std::string &text) { told += text; }, thelibrary());
             EXPECT_EQ(start.load(thelibrary()), 1);
             thelibrary().join();
             told += start.loaded(thelibrary());
             start.done(thelibrary());
             EXPECT_EQ(pf_filekind(library), PF_PIPE);
             return told;
         },
         "could not be moved aside (it is a pipe (FIFO), not a regular file) and nothing will be saved over "
         "it: "
         "File > Backup keeps your changes in another place."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string text = r.refuse();
        EXPECT_NE(text.find(r.reason), std::string::npos) << text;
    }
}

// Two libraries in one folder whose long names share their first 220 bytes (more than a set-aside
// name keeps of them): each finds its own kept file only, and neither takes the other's name.
TEST_F(LongNames, TwoLongNamesSharingTheirStartKeepFilesOfTheirOwn)
{
    makeappfolders();
    setasideclock(fixedclock);
    const std::string start(236, 's');
    const std::string one = top + start + "-one.qv", two = top + start + "-two.qv";
    std::vector<std::string> kept;
    for (const std::string &library : {one, two}) {
        ASSERT_NO_FATAL_FAILURE(write(library, {"Lbasis"}, "l0"));
        CLibrary lib;
        ASSERT_EQ(lib.load(library.c_str()), 1);
        lib.setsavetarget(library);
        handedit(library, library == one ? "Lone" : "Ltwo");
        adddatabase(lib.root(), "Ltyped");
        lib.changed();
        ASSERT_EQ(lib.savefile(library.c_str()), 1) << lib.error();
        kept.push_back(lib.asidepath());
        fits(kept.back(), library, "kept");
    }
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_EQ(CRecoveryPlan::keptfiles(pathsof(one)), std::vector<std::string>{kept[0]});
    EXPECT_EQ(CRecoveryPlan::keptfiles(pathsof(two)), std::vector<std::string>{kept[1]});
    EXPECT_NE(readall(kept[1]).find("Ltwo"), std::string::npos);
}

} // namespace
