// A crash of the real program: the user's choices of the run are in the settings file, the signal
// is named in the kept trace log, and after the restarting kinds a new program starts on its own
// and offers the library saved at the crash. An arithmetic fault does not restart.
//
// This process is the subreaper of what the crashed program leaves: the restart helper and the
// program it starts become its children, so the test finds them and ends them.
#include "ProgramTest.h"

#include "common/TraceLog.h"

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
        for (pid_t p : children())
            ::kill(p, SIGKILL);
        while (::waitpid(-1, nullptr, 0) > 0) {
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        ProgramTest::TearDown();
    }

    // The living children of this process, those that ended reaped.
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
            if (ppid == getpid() && state != 'Z') found.insert(p);
        }
        if (d) closedir(d);
        return found;
    }

    // The program the restart helper started: a child named after the program; 0 when none comes.
    pid_t restarted(std::chrono::seconds within = 30s)
    {
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            for (pid_t p : children()) {
                std::ifstream comm("/proc/" + std::to_string(p) + "/comm");
                std::string name;
                std::getline(comm, name);
                if (name == "tessarin") return p;
            }
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    // Sends sig to the program and waits for its end; its exit status, or -1 after a signal.
    int crash(int sig)
    {
        ::kill(pid, sig);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 300 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; i++)
            std::this_thread::sleep_for(100ms);
        if (ended != pid) return -2;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The kept trace log of the crashed run, in plain text.
    std::string keptlog()
    {
        std::ifstream in(home + "/.local/share/Tessarin/data/qvdata.log2");
        std::string line, text;
        while (std::getline(in, line))
            text += traceunscrambleline(line) + "\n";
        return text;
    }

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
        if (dontshow) click(welcome, 273 + 7, 210 + 7);
        click(welcome, 478 + 50, 276 + 12);
        xdo("windowmove --sync " + std::to_string(main) + " 70 45");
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
    click(report, 455 + 47, 380 + 14);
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
    EXPECT_NE(keptlog().find(":SIGFPE\n"), std::string::npos) << keptlog();
    // Whatever the crashed program started would be this process's child by now.
    EXPECT_TRUE(children().empty()) << "something was started after SIGFPE";
    EXPECT_EQ(settings()["gui.winx"], "70") << "the settings are stored only for a restart";
}

} // namespace
