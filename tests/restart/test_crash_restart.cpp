// A crash of the real program: the user's choices of the run are in the settings file, the signal
// is named in the kept trace log, and after the restarting kinds a new program starts on its own
// and offers the library saved at the crash. An arithmetic fault does not restart.
//
// This process is the subreaper of what the crashed program leaves: the restart helper and the
// program it starts become its children, so the test finds them and ends them.
#include "CrashRestart.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"

#include <filesystem>

namespace
{

TEST_F(CrashRestart, ASegmentationFaultStoresTheSettingsRestartsAndOffersTheSavedLibrary)
{
    const Window main = firstrun(true, "German basics");
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(usable());
    ASSERT_NO_FATAL_FAILURE(addcard(pid, main, "Segfaultwort"));
    ASSERT_EQ(crash(SIGSEGV), 255);
    EXPECT_NE(slurp(userfile("qv_crashsave.qv")).find("Segfaultwort"), std::string::npos);

    std::map<std::string, std::string> stored = settings();
    EXPECT_EQ(stored["gui.firsttime"], "0") << "the ticked \"Don't show\" of the welcome window";
    EXPECT_EQ(stored["gui.winx"], "70");
    EXPECT_EQ(stored["gui.winy"], "45");
    EXPECT_NE(keptlog().find(":SIGSEGV\n"), std::string::npos) << keptlog();

    // The new program asks about the report first, then offers the library saved at the crash.
    pid_t again = restarted();
    ASSERT_GT(again, 0) << "no new program started";
    Window report = window("Tessarin Exception Error", 30s, again);
    ASSERT_NE(report, 0u);
    click(report, dontsendx(report), dontsendy(report));
    std::string offered;
    for (auto end = std::chrono::steady_clock::now() + 20s;
         offered.empty() && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(200ms))
        for (const auto &w : windows(again))
            if (w.second != "Tessarin" && w.second != "Tessarin Exception Error") offered = "shown";
    EXPECT_EQ(offered, "shown") << "no question about the saved library";
    EXPECT_TRUE(std::ifstream(home + "/.local/share/Tessarin/user000/qv_crashsave.qv").good());
}

TEST_F(CrashRestart, AnAbortRestartsButAnArithmeticFaultDoesNot)
{
    ASSERT_NE(firstrun(false), 0u);
    ASSERT_EQ(crash(SIGABRT), 255);
    EXPECT_EQ(settings()["gui.winx"], "70");
    EXPECT_NE(keptlog().find(":SIGABRT\n"), std::string::npos) << keptlog();
    pid = restarted();
    ASSERT_GT(pid, 0) << "no new program started";
    // The new program runs (past the crash questions); the test crashes it once more.
    Window report = window("Tessarin Exception Error", 30s);
    ASSERT_NE(report, 0u);
    xdo("windowmove --sync " + std::to_string(window("Tessarin")) + " 90 65");
    ASSERT_EQ(crash(SIGFPE), 255);
    // The first crash is not answered yet: the second one's log replaces its log all the same.
    EXPECT_NE(keptlog().find(":SIGFPE\n"), std::string::npos) << keptlog();
    // Whatever the crashed program started would be this process's child by now.
    EXPECT_TRUE(children().empty()) << "something was started after SIGFPE";
    EXPECT_EQ(settings()["gui.winx"], "70") << "the settings are stored only for a restart";
}

// The crashed program restarts and asks; it crashes again at its first question, and a program
// that crashes at every start is not started for ever. Nothing of the library is lost on the way.
TEST_F(CrashRestart, ASecondCrashAtTheFirstQuestionLosesNothingAndEndsTheRestarts)
{
    const Window main = firstrun(true, "German basics");
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(usable());
    ASSERT_NO_FATAL_FAILURE(addcard(pid, main, "Zweitwort"));
    ASSERT_EQ(crash(SIGSEGV), 255);
    const std::string saved = slurp(userfile("qv_crashsave.qv")), log = slurp(datafile("qvdata.log2"));
    const std::vector<std::string> names = databases(saved);
    ASSERT_FALSE(names.empty()) << saved;
    ASSERT_NE(saved.find("Zweitwort"), std::string::npos);
    EXPECT_EQ(databases(slurp(userfile("qv_database.qv"))), names);

    pid_t again = restarted();
    ASSERT_GT(again, 0) << "no new program started";
    ASSERT_NE(question(again, "Tessarin Exception Error"), 0u) << shown(again);
    ASSERT_EQ(crash(SIGSEGV, again), 255);
    // The helper would be this process's child by now, the crashed program having ended.
    EXPECT_TRUE(children().empty()) << "restarted after a crash at the first question";
    // (Compared whole but not printed: a library and a scrambled log.)
    EXPECT_TRUE(slurp(userfile("qv_crashsave.qv")) == saved)
        << "the save of the first crash was replaced: " << slurp(userfile("qv_crashsave.qv")).size()
        << " bytes";
    // Each crash's log replaces the one before.
    EXPECT_FALSE(slurp(datafile("qvdata.log2")) == log) << "the log of the second crash was not kept";

    // The next start says why it was not started, then asks as after the first crash.
    startfresh();
    Window told = question(pid);
    ASSERT_NE(told, 0u) << "nothing said about the restart that did not come";
    for (const auto &w : windows())
        EXPECT_NE(w.second, "Tessarin Exception Error")
            << "the report came before the word about the restart";
    keys(told, "Return");
    ASSERT_TRUE(gone(told, pid));
    Window report = question(pid, "Tessarin Exception Error");
    ASSERT_NE(report, 0u);
    // The pointer leaves as the report is answered: the question after it stands over the main
    // window all the same.
    sGeometry r = geometry(report);
    xdo("mousemove --sync " + std::to_string(r.x + dontsendx(report)) + " " +
        std::to_string(r.y + dontsendy(report)) + " click 1 mousemove 0 0");
    Window offer = question(pid);
    ASSERT_NE(offer, 0u) << "the saved library was not offered";
    sGeometry q = geometry(offer), m = geometry(window("Tessarin"));
    EXPECT_NEAR(q.x + q.w / 2, m.x + m.w / 2, 30) << "the question is not centred over the main window";
    EXPECT_NEAR(q.y + q.h / 2, m.y + m.h / 2, 30) << "the question is not centred over the main window";
    keys(offer, "Return"); // "load"
    ASSERT_TRUE(gone(offer, pid));
    // The library file is still the example library as it was restored: nothing of it is kept.
    EXPECT_TRUE(userfiles("qv_database.qv.kept-").empty());
    ASSERT_TRUE(usable()) << shown(pid);
    // Loaded, the crash save is the autosave: newer than the library file, offered should the
    // program end before the library is saved.
    EXPECT_TRUE(holds(userfile("qv_autosave.qv"), saved));
    EXPECT_FALSE(std::ifstream(userfile("qv_crashsave.qv")).good());
    EXPECT_EQ(databases(slurp(userfile("qv_database.qv"))), names);

    // The library in memory is the whole one: a crash now saves it, and is not restarted either.
    ASSERT_EQ(crash(SIGSEGV), 255);
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(databases(slurp(userfile("qv_crashsave.qv"))), names);
}

// A run on a library file of its own ("-db") restarts on that file, and each start on it offers
// its crash save, but a start on another library does not.
TEST_F(CrashRestart, ARunOnALibraryFileRestartsOnItAndOnlyItsStartsOfferItsSave)
{
    ASSERT_NE(firstrun(true, "German basics"), 0u);
    ASSERT_EQ(crash(SIGKILL), -1);
    const std::string mine = top + "/my library.qv";
    std::ofstream(mine, std::ios::binary) << slurp(userfile("qv_database.qv"));
    const std::vector<std::string> names = databases(slurp(mine));
    ASSERT_FALSE(names.empty());

    startfresh({"-db", mine});
    ASSERT_TRUE(usable());
    // The welcome window again: "Don't show" was stored by no end of the first run.
    Window welcome = window("Welcome to Tessarin");
    ASSERT_NE(welcome, 0u);
    closebox(welcome);
    ASSERT_TRUE(gone(welcome, pid));
    ASSERT_NO_FATAL_FAILURE(addcard(pid, window("Tessarin"), "Eigenwort"));
    ASSERT_EQ(crash(SIGSEGV), 255);
    std::vector<std::string> saves = userfiles("qv_crashsave-my_library.qv-");
    ASSERT_EQ(saves.size(), 1u) << "no crash save of the library file";
    const std::string saved = slurp(saves[0]);
    EXPECT_EQ(databases(saved), names);
    EXPECT_NE(saved.find("Eigenwort"), std::string::npos);
    EXPECT_FALSE(std::ifstream(userfile("qv_crashsave.qv")).good());

    pid_t again = restarted();
    ASSERT_GT(again, 0) << "no new program started";
    std::vector<std::string> args = commandline(again);
    ASSERT_GE(args.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()),
              (std::vector<std::string>{"-nosplash", "-db", mine}));
    ASSERT_NE(question(again, "Tessarin Exception Error"), 0u) << shown(again);
    ASSERT_EQ(crash(SIGKILL, again), -1); // ended before anything was answered

    // The library of the user folder: the report, but not the other library's save.
    startfresh();
    Window report = question(pid, "Tessarin Exception Error");
    ASSERT_NE(report, 0u);
    click(report, dontsendx(report), dontsendy(report));
    ASSERT_TRUE(usable()) << "a question after the report";
    EXPECT_TRUE(slurp(saves[0]) == saved) << "the other library's save was changed";
    ASSERT_EQ(crash(SIGKILL), -1);

    // The library file again: its save offered, loaded, and kept as its autosave.
    startfresh({"-db", mine});
    Window offer = question(pid);
    ASSERT_NE(offer, 0u) << "the library's own save was not offered";
    keys(offer, "Return"); // "load"
    ASSERT_TRUE(gone(offer, pid));
    ASSERT_TRUE(usable()) << shown(pid);
    std::vector<std::string> autosaves = userfiles("qv_autosave-my_library.qv-");
    ASSERT_EQ(autosaves.size(), 1u);
    EXPECT_TRUE(holds(autosaves[0], saved));
    EXPECT_FALSE(std::ifstream(saves[0]).good());
    EXPECT_EQ(databases(slurp(mine)), names);
}

// Two copies on two libraries from two logins that share one data folder (a runtime folder each):
// each writes a trace log of its own, the one started second beside the usual one. A crash of the
// first keeps its own log, whose lines run on one by one from its start to the crash; the copy the
// crash starts again tells that crash, and the other copy, started again meanwhile, is not taken
// for one after a crash.
TEST_F(CrashRestart, TwoCopiesOnOneDataFolderKeepTheirOwnLogsAndCrashes)
{
    pastfirststart();
    const std::string a = top + "/a.qv", b = top + "/b.qv", runb = top + "/run-b";
    for (const std::string &library : {a, b})
        std::ofstream(library)
            << "<?xml version=\"1.0\" ?>\n<TessarinDB>\n    <db name=\"Eigen\" />\n</TessarinDB>\n";
    ::mkdir(runb.c_str(), 0700);
    const std::string blog = "qvdata-" + librarytag(canonicalpath(b)) + ".log";
    auto usableby = [&](const std::string &log) {
        for (auto end = std::chrono::steady_clock::now() + 40s; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms))
            if (keptlog(log).find("poststartup():a crash saves the library") != std::string::npos)
                return true;
        return false;
    };
    // The numbers of a log's lines run on one by one from its first line (a run's first, or the
    // first after the log was emptied).
    auto ownlines = [](const std::string &log) {
        std::istringstream lines(log);
        std::string line;
        long next = -1;
        while (std::getline(lines, line)) {
            const long n = line.size() > 5 && line[5] == ':' ? std::atol(line.substr(0, 5).c_str()) : -2;
            if (n < 0 || (next >= 0 && n != next)) return false;
            next = n + 1;
        }
        return next > 0;
    };

    startfresh({"-db", a});
    ASSERT_TRUE(usable()) << shown(pid);
    pid_t other = launch(home, runb, {"-db", b}, top + "/output-b");
    ASSERT_GT(other, 0);
    ASSERT_TRUE(usableby(blog)) << shown(other);
    EXPECT_TRUE(ownlines(keptlog("qvdata.log"))) << "the first copy's log: " << keptlog("qvdata.log");
    EXPECT_TRUE(ownlines(keptlog(blog))) << "the second copy's log: " << keptlog(blog);

    ASSERT_EQ(crash(SIGSEGV), 255);
    const std::string kept = keptlog();
    EXPECT_TRUE(ownlines(kept)) << kept;
    EXPECT_NE(kept.find(":SIGSEGV\n"), std::string::npos) << kept;
    EXPECT_EQ(keptlog(blog).find("SIGSEGV"), std::string::npos) << "the second copy's log holds the crash";
    const pid_t again = restarted(30s, other);
    ASSERT_GT(again, 0) << "no new program started";
    auto datafolder = [&] {
        std::string names;
        for (const auto &e : std::filesystem::directory_iterator(datafile("")))
            names += " " + e.path().filename().string();
        return names;
    };
    ASSERT_NE(question(again, "Tessarin Exception Error"), 0u) << shown(again) << "; data:" << datafolder();
    EXPECT_TRUE(keptlog() == kept) << "the log of the crash was replaced";

    // The second copy, started again while the first one's report is up, asks nothing.
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    other = launch(home, runb, {"-db", b}, top + "/output-b2");
    ASSERT_GT(other, 0);
    ASSERT_TRUE(usableby(blog)) << "a question at the second copy's start; " << shown(other);
    for (const auto &w : windows(other))
        EXPECT_TRUE(w.second == "Tessarin" || w.second.empty()) << "\"" << w.second << "\" shown";
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

} // namespace
