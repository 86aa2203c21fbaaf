// A crash of the real program: the user's choices of the run are in the settings file, the signal
// is named in the kept trace log, and after the restarting kinds a new program starts on its own
// and offers the library saved at the crash. An arithmetic fault does not restart.
//
// This process is the subreaper of what the crashed program leaves: the restart helper and the
// program it starts become its children, so the test finds them and ends them.
#include "ProgramTest.h"

#include "common/TraceLog.h"
#include "testsupport/FileText.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <set>
#include <sys/prctl.h>

namespace
{

using namespace std::chrono_literals;

class CrashRestart : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        for (pid_t p : children())
            ::kill(p, SIGKILL);
        while (::waitpid(-1, nullptr, 0) > 0) {
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // The living children of this process but the watchdog, those that ended reaped.
    std::set<pid_t> children()
    {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        std::set<pid_t> found;
        DIR *d = opendir("/proc");
        while (dirent *e = d ? readdir(d) : nullptr) {
            pid_t p = std::atoi(e->d_name);
            if (p <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            // "pid (name) state ppid ...": the name may hold blanks, the last ')' ends it.
            size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 1));
            char state = 0;
            pid_t ppid = 0;
            rest >> state >> ppid;
            if (ppid == getpid() && state != 'Z' && p != watchdog) found.insert(p);
        }
        if (d) closedir(d);
        return found;
    }

    // The program the restart helper started: a child named after the program; 0 when none comes.
    // The restart helper itself, until it has started, is a copy of the crashed program with its
    // name, and may be this process's child by then: the name must last.
    pid_t restarted(std::chrono::seconds within = 30s)
    {
        auto named = [](pid_t p) {
            std::ifstream comm("/proc/" + std::to_string(p) + "/comm");
            std::string name;
            std::getline(comm, name);
            return name == "tessarin";
        };
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            for (pid_t p : children())
                if (named(p)) {
                    std::this_thread::sleep_for(500ms);
                    if (named(p) && children().count(p)) return p;
                }
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    // Sends sig to the program (or to process p, a child of this one) and waits for its end; its
    // exit status, or -1 after a signal.
    int crash(int sig, pid_t p = 0)
    {
        const pid_t target = p ? p : pid;
        ::kill(target, sig);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 300 && (ended = ::waitpid(target, &status, WNOHANG)) == 0; i++)
            std::this_thread::sleep_for(100ms);
        if (ended != target) return -2;
        if (target == pid) pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string userfile(const std::string &name) { return home + "/.local/share/Tessarin/user000/" + name; }
    std::string datafile(const std::string &name) { return home + "/.local/share/Tessarin/data/" + name; }

    // The start of the program: the trace log of an earlier run is removed first, so that the
    // line of a usable program that usable() waits for is this run's.
    void startfresh(const std::vector<std::string> &args = {})
    {
        std::remove(datafile("qvdata.log").c_str());
        start(args);
    }

    // Waits until the program started by startfresh has loaded its library and is usable: a crash
    // from then on saves the library.
    bool usable(std::chrono::seconds within = 40s)
    {
        for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms)) {
            std::ifstream in(datafile("qvdata.log"));
            std::string line;
            while (std::getline(in, line))
                if (traceunscrambleline(line).find("poststartup():a crash saves the library") !=
                    std::string::npos)
                    return true;
        }
        return false;
    }

    // A shown window of process p with that title, waited for. A question comes once the main
    // window is there and stays; the splash, also without a title, goes as the main window comes.
    Window question(pid_t p, const std::string &title = "", std::chrono::seconds within = 30s)
    {
        for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms)) {
            std::map<Window, std::string> shown = windows(p);
            bool main = false;
            Window found = 0;
            for (const auto &w : shown) {
                main = main || w.second == "Tessarin";
                if (w.second == title) found = w.first;
            }
            if (!main || !found) continue;
            std::this_thread::sleep_for(300ms);
            if (windows(p).count(found)) return found;
        }
        return 0;
    }

    // What process p shows, for a failure's message.
    std::string shown(pid_t p)
    {
        std::string text = ::kill(p, 0) == 0 ? "running; windows:" : "ended; windows:";
        for (const auto &w : windows(p))
            text += " \"" + w.second + "\"";
        return text;
    }

    // Keys typed into window w, which gets the keyboard focus first.
    void keys(Window w, const std::string &names)
    {
        xdo("windowfocus --sync " + std::to_string(w) + " key --clearmodifiers " + names);
    }

    // Waits until window w of process p has gone.
    bool gone(Window w, pid_t p, std::chrono::seconds within = 20s)
    {
        for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(100ms))
            if (!windows(p).count(w)) return true;
        return false;
    }

    // Polls until the file at path holds text.
    bool holds(const std::string &path, const std::string &text, std::chrono::seconds within = 30s)
    {
        for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms))
            if (slurp(path) == text) return true;
        return slurp(path) == text;
    }

    // The names of the databases in a library file, in their order.
    static std::vector<std::string> databases(const std::string &library)
    {
        std::vector<std::string> names;
        std::regex db("<db name=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(library.begin(), library.end(), db); it != std::sregex_iterator();
             ++it)
            names.push_back((*it)[1]);
        return names;
    }

    // The files of the user folder whose names begin with prefix.
    std::vector<std::string> userfiles(const std::string &prefix)
    {
        std::vector<std::string> found;
        DIR *d = opendir(userfile("").c_str());
        while (dirent *e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name).rfind(prefix, 0) == 0) found.push_back(userfile(e->d_name));
        if (d) closedir(d);
        return found;
    }

    // The command line of process p, one argument a string.
    static std::vector<std::string> commandline(pid_t p)
    {
        std::ifstream in("/proc/" + std::to_string(p) + "/cmdline", std::ios::binary);
        std::vector<std::string> args;
        std::string arg;
        while (std::getline(in, arg, '\0'))
            args.push_back(arg);
        return args;
    }

    // The kept trace log of the crashed run (or another log of the data folder), in plain text.
    std::string keptlog(const std::string &name = "qvdata.log2")
    {
        std::ifstream in(home + "/.local/share/Tessarin/data/" + name);
        std::string line, text;
        while (std::getline(in, line))
            text += traceunscrambleline(line) + "\n";
        return text;
    }

    // Items > Add in the main window of process p through its menu, then word typed into the new
    // card's question. The menu is a window without a title: "a" is pressed once it has opened.
    void addcard(pid_t p, Window main, const std::string &word)
    {
        auto nameless = [&] {
            int n = 0;
            for (const auto &w : windows(p))
                n += w.second.empty();
            return n;
        };
        const int before = nameless();
        bool open = false;
        for (int i = 0; i < 10 && !open; i++) {
            keys(main, "alt+i");
            for (int t = 0; t < 10 && !(open = nameless() > before); t++)
                std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(open) << "the Items menu did not open";
        keys(main, "a");
        for (int t = 0; t < 50 && nameless() > before; t++)
            std::this_thread::sleep_for(100ms);
        xdo("windowfocus --sync " + std::to_string(main) + " type --delay 20 " + word);
    }

    // The middle of the crash report's "Don't send", the button in its bottom right corner.
    int dontsendx(Window report) { return geometry(report).w - 10 - 47; }
    int dontsendy(Window report) { return geometry(report).h - 12 - 14; }

    // The first start: the welcome window closed (with its "Don't show" ticked when asked) and the
    // main window moved to (70, 45).
    Window firstrun(bool dontshow)
    {
        start();
        Window main = window("Tessarin");
        Window welcome = window("Welcome to Tessarin");
        EXPECT_NE(main, 0u);
        EXPECT_NE(welcome, 0u);
        if (!main || !welcome) return 0;
        // The move first: once the program has taken the click that closes the welcome window, it
        // has taken the move too, and a crash stores where the window is.
        xdo("windowmove --sync " + std::to_string(main) + " 70 45");
        if (dontshow) click(welcome, 273 + 7, 210 + 7);
        click(welcome, 478 + 50, 276 + 12);
        EXPECT_TRUE(gone(welcome, pid));
        return main;
    }
};

TEST_F(CrashRestart, ASegmentationFaultStoresTheSettingsRestartsAndOffersTheSavedLibrary)
{
    ASSERT_NE(firstrun(true), 0u);
    ASSERT_EQ(crash(SIGSEGV), 255);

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
    // The first crash is not answered yet: its log is the one kept.
    EXPECT_NE(keptlog().find(":SIGABRT\n"), std::string::npos) << keptlog();
    EXPECT_NE(keptlog("qvdata.log").find(":SIGFPE\n"), std::string::npos) << keptlog("qvdata.log");
    // Whatever the crashed program started would be this process's child by now.
    EXPECT_TRUE(children().empty()) << "something was started after SIGFPE";
    EXPECT_EQ(settings()["gui.winx"], "70") << "the settings are stored only for a restart";
}

// The crashed program restarts and asks; it crashes again at its first question, and a program
// that crashes at every start is not started for ever. Nothing of the library is lost on the way.
TEST_F(CrashRestart, ASecondCrashAtTheFirstQuestionLosesNothingAndEndsTheRestarts)
{
    ASSERT_NE(firstrun(true), 0u);
    ASSERT_EQ(crash(SIGSEGV), 255);
    const std::string saved = slurp(userfile("qv_crashsave.qv")), log = slurp(datafile("qvdata.log2"));
    const std::vector<std::string> names = databases(saved);
    ASSERT_FALSE(names.empty()) << saved;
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
    EXPECT_TRUE(slurp(datafile("qvdata.log2")) == log) << "the log of the first crash was replaced";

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
    ASSERT_TRUE(usable());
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
    ASSERT_NE(firstrun(true), 0u);
    ASSERT_EQ(crash(SIGKILL), -1);
    const std::string mine = top + "/my library.qv";
    std::ofstream(mine, std::ios::binary) << slurp(userfile("qv_database.qv"));
    const std::vector<std::string> names = databases(slurp(mine));
    ASSERT_FALSE(names.empty());

    startfresh({"-db", mine});
    ASSERT_TRUE(usable());
    ASSERT_EQ(crash(SIGSEGV), 255);
    std::vector<std::string> saves = userfiles("qv_crashsave-my_library.qv-");
    ASSERT_EQ(saves.size(), 1u) << "no crash save of the library file";
    const std::string saved = slurp(saves[0]);
    EXPECT_EQ(databases(saved), names);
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
    ASSERT_TRUE(usable());
    std::vector<std::string> autosaves = userfiles("qv_autosave-my_library.qv-");
    ASSERT_EQ(autosaves.size(), 1u);
    EXPECT_TRUE(holds(autosaves[0], saved));
    EXPECT_FALSE(std::ifstream(saves[0]).good());
    EXPECT_EQ(databases(slurp(mine)), names);
}

} // namespace

namespace
{

// A crash save put off at the start after a crash (its question closed by the close box), while the
// run goes on with the autosave, adds work that the autosave writes, and crashes: the next start
// names the crash save and the newer autosave, and Return (the newer) loads the later work. Nothing
// of either is lost: the crash save is kept beside. Each file is compared at each step. The run that
// crashes is up for more than a minute, so it is started again.
TEST_F(CrashRestart, ACrashSavePutOffIsNamedWithTheNewerWorkAndLosesNothing)
{
    const std::string crashsave = userfile("qv_crashsave.qv"), autosave = userfile("qv_autosave.qv"),
                      library = userfile("qv_database.qv");
    ::mkdir((home + "/.local").c_str(), 0700);
    ::mkdir((home + "/.local/share").c_str(), 0700);
    ::mkdir((home + "/.local/share/Tessarin").c_str(), 0700);
    ::mkdir(userfile("").c_str(), 0700);
    std::ofstream(userfile("qv_settings.xml"))
        << "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n    <databases />\n    <settings>\n"
           "        <set name=\"gui.firsttime\" type=\"i\" value=\"0\" />\n"
           "        <set name=\"set.tipofday\" type=\"i\" value=\"0\" />\n"
           "        <set name=\"set.startupcheckupd\" type=\"i\" value=\"0\" />\n"
           "        <set name=\"set.autocheckupd\" type=\"i\" value=\"0\" />\n"
           "        <set name=\"set.autosavetime\" type=\"i\" value=\"1\" />\n"
           "        <set name=\"gui.tree.lastloc\" type=\"s\" value=\"German basics\" />\n"
           "    </settings>\n</Tessarin>\n";
    auto has = [](const std::string &path, const std::string &word) {
        return slurp(path).find(word) != std::string::npos;
    };
    // Waits until the file at path holds word.
    auto comes = [&](const std::string &path, const std::string &word) {
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms))
            if (has(path, word)) return true;
        return false;
    };

    // The first run: a card with "Erstens", autosaved, then the crash.
    startfresh();
    ASSERT_TRUE(usable());
    addcard(pid, window("Tessarin"), "Erstens");
    ASSERT_TRUE(comes(autosave, "Erstens"));
    ASSERT_EQ(crash(SIGSEGV), 255);
    ASSERT_TRUE(has(crashsave, "Erstens"));
    const std::string first = slurp(crashsave);
    EXPECT_FALSE(has(library, "Erstens"));

    // The next start: the report not sent, the crash save put off by the close box, the autosave
    // loaded; "Drittens" is added and autosaved; the crash save stays as it was.
    pid_t second = restarted();
    ASSERT_GT(second, 0) << "no new program started";
    const auto secondstart = std::chrono::steady_clock::now();
    Window report = question(second, "Tessarin Exception Error");
    ASSERT_NE(report, 0u) << shown(second);
    keys(report, "Escape");
    ASSERT_TRUE(gone(report, second));
    Window offer = question(second);
    ASSERT_NE(offer, 0u) << "the crash save was not offered";
    closebox(offer);
    ASSERT_TRUE(gone(offer, second));
    Window newer = question(second);
    ASSERT_NE(newer, 0u) << "the newer autosave was not offered";
    keys(newer, "Return"); // "load"
    ASSERT_TRUE(usable());
    addcard(second, window("Tessarin", 20s, second), "Drittens");
    ASSERT_TRUE(comes(autosave, "Drittens"));
    EXPECT_TRUE(has(autosave, "Erstens"));
    EXPECT_TRUE(slurp(crashsave) == first) << "the put-off crash save was changed";
    EXPECT_FALSE(has(library, "Erstens"));
    // A run begun while a crash waited that crashes within a minute is not started again.
    std::this_thread::sleep_until(secondstart + 61s);
    ASSERT_EQ(crash(SIGSEGV, second), 255);
    const std::string later = slurp(autosave);
    EXPECT_TRUE(has(autosave, "Drittens"));
    EXPECT_TRUE(slurp(crashsave) == first) << "the put-off crash save was changed";

    // The start after it: the question names both; Return loads the newer, which the save at the
    // exit then writes. The put-off crash save is kept beside, as it was.
    pid = restarted();
    ASSERT_GT(pid, 0) << "not started again after a crash more than a minute after its start";
    report = question(pid, "Tessarin Exception Error");
    ASSERT_NE(report, 0u) << shown(pid);
    keys(report, "Escape");
    ASSERT_TRUE(gone(report, pid));
    offer = question(pid);
    ASSERT_NE(offer, 0u) << "neither save was offered";
    keys(offer, "Return"); // "the newer"
    ASSERT_TRUE(usable());
    EXPECT_FALSE(std::ifstream(crashsave).good()) << "offered again";
    EXPECT_TRUE(slurp(crashsave + ".discarded") == first) << "the crash save was not kept beside";
    EXPECT_TRUE(slurp(autosave) == later || has(autosave, "Drittens"));
    Window main = window("Tessarin");
    keys(main, "alt+F4");
    Window ask = window("Exit");
    ASSERT_NE(ask, 0u) << "no save question";
    keys(ask, "Return"); // "Yes"
    int status = 0;
    for (int i = 0; i < 150 && ::waitpid(pid, &status, WNOHANG) == 0; i++)
        std::this_thread::sleep_for(100ms);
    pid = -1;
    EXPECT_TRUE(has(library, "Drittens")) << "the later work is in no file";
    EXPECT_TRUE(has(library, "Erstens"));
    EXPECT_FALSE(std::ifstream(autosave).good());
}

} // namespace
