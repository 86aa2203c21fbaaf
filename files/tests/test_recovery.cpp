// What the start does with the files that hold the user's work (the library file, the autosave,
// the crash save), played as seeded random sequences of what the user and the machine do: type a
// new word, Ctrl+S, an autosave tick, a crash (also while a question is up or a save runs), a
// kill, Exit > Yes, each answer of each question (close box and Escape included), a file's time
// put ahead of the clock. The runs are those of the program as the start, the autosave and the
// crash handler treat the files: a crash saves the library in memory unless a crash save is
// there, the autosave writes only after a change, a start asks what the plan asks and carries out
// the answer with the plan. After every step: every word that was in a file, and every word typed
// before the last crash, is in some file of the user folder, unless the user discarded the only
// file that held it.
#include "files_fixture.h"

#include "files/RecoveryPlan.h"

#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>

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

class Recovery : public UserFolder
{
  protected:
    void SetUp() override
    {
        UserFolder::SetUp();
        // Thousands of saves, each synced to disk: in memory where the system has a folder for it.
        char shm[] = "/dev/shm/qzrecoveryXXXXXX";
        if (::mkdtemp(shm)) {
            memfolder = shm;
            setbasefolder(memfolder + "/");
        }
        L = joinpath(userfolder(), "qv_database.qv");
        A = joinpath(userfolder(), "qv_autosave.qv");
        C = joinpath(userfolder(), "qv_crashsave.qv");
    }

    void TearDown() override
    {
        if (!memfolder.empty()) std::filesystem::remove_all(memfolder);
        UserFolder::TearDown();
    }

    // Every word in the files of the user folder.
    Words filewords()
    {
        Words all;
        for (const auto &e : std::filesystem::directory_iterator(userfolder()))
            if (e.is_regular_file())
                for (const std::string &w : wordsin(e.path().string()))
                    all.insert(w);
        return all;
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
        ASSERT_EQ(first.save(L.c_str()), 1);
        if (!recorded) {
            std::string text = readall(L);
            const size_t at = text.find(" work=\"");
            ASSERT_NE(at, std::string::npos);
            text.erase(at, text.find('"', at + 7) + 1 - at);
            writebinfile(L, text.data(), text.size());
        }
        start();
    }

    // A start: the questions of the plan, asked one by one by the steps that answer them.
    void start()
    {
        lib.reset();
        plan = std::make_unique<CRecoveryPlan>(CRecoveryPlan::look(L), CRecoveryPlan::look(A),
                                               fileexists(C) ? CRecoveryPlan::look(C) : sWorkFile(), L);
        if (plan->done()) loadchosen();
    }
    void loadchosen()
    {
        plan->carryout();
        lib = std::make_unique<CLibrary>();
        lib->setrunname("run" + std::to_string(++runs));
        if (fileexists(plan->loadpath())) {
            ASSERT_EQ(lib->load(plan->loadpath().c_str()), 1) << plan->loadpath();
            plan->adopt();
        }
        plan.reset();
        autosaved = lib->workcount();
    }
    void answer(int a)
    {
        const sRecoveryQuestion q = plan->question();
        log << " [" << q.kind << "]";
        // A discard gives up the words that only the discarded file holds.
        const std::string &gone = q.kind == RQ_CRASHSAVE ? C : A;
        if (a == 2 && q.kind != RQ_TWOFILES) {
            Words elsewhere;
            for (const auto &e : std::filesystem::directory_iterator(userfolder()))
                if (e.path().string() != gone)
                    for (const std::string &w : wordsin(e.path().string()))
                        elsewhere.insert(w);
            for (const std::string &w : wordsin(gone))
                if (!elsewhere.count(w)) owed.erase(w);
        }
        plan->answer(a);
        if (plan->done()) loadchosen();
    }
    Words memory()
    {
        Words words;
        for (int i = 0; lib && i < lib->root()->children(); i++)
            words.insert(lib->root()->child(i)->name());
        return words;
    }
    // A crash: the library in memory is saved unless a crash save is there (a crash during a
    // question saves nothing: nothing is loaded yet). A crash during a save leaves the file as
    // it was (the save is atomic): the same as a crash before it.
    void crash()
    {
        if (lib) {
            for (const std::string &w : memory())
                owed.insert(w);
            if (!fileexists(C)) ASSERT_EQ(lib->save(C.c_str()), 1);
        }
        start();
    }

    void step(std::mt19937 &random)
    {
        if (plan) {
            const int r = int(random() % 6);
            if (r == 0) {
                log << " crash-at-question";
                crash();
            } else if (r == 1) {
                log << " kill-at-question";
                start();
            } else {
                // The default button, the other, the close box, Escape (0 or the other button).
                const int a = r == 2 ? 1 : r == 3 ? 2 : r == 4 ? 0 : int(random() % 2) * 2;
                log << " answer" << a;
                answer(a);
            }
            return;
        }
        switch (random() % 10) {
        case 0:
        case 1:
        case 2: {
            const std::string word = "w" + std::to_string(++typed);
            log << " type:" << word;
            adddatabase(lib->root(), word);
            lib->changed();
            break;
        }
        case 3:
            log << " save";
            ASSERT_EQ(lib->save(L.c_str()), 1);
            for (const std::string &w : memory())
                owed.insert(w);
            break;
        case 4:
        case 5:
            log << " tick";
            if (autosave && lib->workcount() != autosaved) {
                ASSERT_EQ(lib->save(A.c_str()), 1);
                autosaved = lib->workcount();
            }
            break;
        case 6:
            log << " crash";
            crash();
            break;
        case 7:
            log << " kill";
            start();
            break;
        case 8: {
            // A file's time ahead of the clock (or the clock set back).
            const std::string &file = random() % 2 ? A : L;
            log << " time-ahead";
            if (fileexists(file))
                std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                           std::chrono::hours(30));
            break;
        }
        case 9:
            log << " exit-yes";
            ASSERT_EQ(lib->save(L.c_str()), 1);
            std::remove(A.c_str());
            lib.reset();
            start();
            break;
        }
    }

    std::string memfolder, L, A, C;
    std::unique_ptr<CLibrary> lib;
    std::unique_ptr<CRecoveryPlan> plan;
    bool autosave = true;
    uint64_t autosaved = 0;
    int runs = 0, typed = 0;
    Words owed;
    std::ostringstream log;
};

} // namespace

TEST_F(Recovery, NoSequenceOfCrashesKillsAndAnswersLosesAWord)
{
    for (unsigned seed = 1; seed <= 150; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::filesystem::remove_all(userfolder());
        std::filesystem::create_directories(userfolder());
        plan.reset();
        lib.reset();
        owed.clear();
        log.str("");
        runs = typed = 0;
        std::mt19937 random(seed);
        const bool autosaving = random() % 4 != 0, recorded = random() % 2;
        begin(autosaving, recorded);
        owed = filewords();
        for (int i = 0; i < 60 && !HasFailure(); i++) {
            step(random);
            const Words now = filewords();
            for (const std::string &w : owed)
                ASSERT_TRUE(now.count(w)) << "\"" << w << "\" is in no file after:" << log.str();
            owed.insert(now.begin(), now.end());
        }
        if (HasFailure()) return;
    }
}
