// The fixture of the tests that crash the real program: the program's windows and files, the
// restarted program found among this process's children, keys and clicks sent to it.
//
// This process is the subreaper of what the crashed program leaves: the restart helper and the
// program it starts become its children, so the test finds them and ends them.
#pragma once

#include "ProgramTest.h"

#include "common/TraceLog.h"
#include "testsupport/FileText.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <set>
#include <sys/prctl.h>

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

    // The program the restart helper started: a child named after the program (but other, a copy the
    // test started itself) that shows a window; 0 when none comes. The restart helper itself, until it
    // has started, is a copy of the crashed program with its name, and may be this process's child by
    // then, for as long as a loaded machine leaves it waiting: it shows no window.
    pid_t restarted(std::chrono::seconds within = 60s, pid_t other = 0)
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
                if (p != other && named(p) && !windows(p).empty()) return p;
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
        // A large library's crash save on a busy machine takes a while: the program ends once it is
        // written.
        for (int i = 0; i < 900 && (ended = ::waitpid(target, &status, WNOHANG)) == 0; i++)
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
    bool usable(std::chrono::seconds within = 120s)
    {
        for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(200ms))
            if (usablenow()) return true;
        return false;
    }
    // Whether that program has said so by now.
    bool usablenow()
    {
        std::ifstream in(datafile("qvdata.log"));
        std::string line;
        while (std::getline(in, line))
            if (traceunscrambleline(line).find("poststartup():a crash saves the library") !=
                std::string::npos)
                return true;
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
        ASSERT_TRUE(open) << "the Items menu did not open; " << shown(p);
        keys(main, "a");
        for (int t = 0; t < 50 && nameless() > before; t++)
            std::this_thread::sleep_for(100ms);
        xdo("windowfocus --sync " + std::to_string(main) + " type --delay 20 " + word);
        // The program takes its events in the order they came: once the menu opened by a key sent
        // after the word shows, the word is in the card. The menu is closed again. A box the
        // program shows meanwhile (a failed autosave) is for the test to answer.
        auto boxes = [&] {
            int n = 0;
            for (const auto &w : windows(p))
                n += !w.second.empty() && w.second != "Tessarin";
            return n;
        };
        const int boxesbefore = boxes();
        open = false;
        for (int i = 0; i < 10 && !open; i++) {
            keys(main, "alt+i");
            for (int t = 0; t < 50 && !(open = nameless() > before); t++) {
                if (boxes() > boxesbefore) return;
                std::this_thread::sleep_for(100ms);
            }
        }
        ASSERT_TRUE(open) << "the program did not take the keys; " << shown(p);
        keys(main, "Escape");
        for (int t = 0; t < 50 && nameless() > before; t++)
            std::this_thread::sleep_for(100ms);
        ASSERT_EQ(nameless(), before) << "the Items menu stayed open";
    }

    // The settings file, holding the "set" lines given.
    void settingsfile(const std::string &lines)
    {
        ::mkdir((home + "/.local").c_str(), 0700);
        ::mkdir((home + "/.local/share").c_str(), 0700);
        ::mkdir((home + "/.local/share/Tessarin").c_str(), 0700);
        ::mkdir(userfile("").c_str(), 0700);
        std::ofstream(userfile("qv_settings.xml"))
            << "<?xml version=\"1.0\" ?>\n<Tessarin version=\"1.0\">\n    <databases />\n    <settings>\n"
            << lines << "    </settings>\n</Tessarin>\n";
    }
    // The settings file of a user past the first start: no welcome, tips or update checks; more
    // "set" lines as given.
    void pastfirststart(const std::string &more = "")
    {
        settingsfile("        <set name=\"gui.firsttime\" type=\"i\" value=\"0\" />\n"
                     "        <set name=\"set.tipofday\" type=\"i\" value=\"0\" />\n"
                     "        <set name=\"set.startupcheckupd\" type=\"i\" value=\"0\" />\n"
                     "        <set name=\"set.autocheckupd\" type=\"i\" value=\"0\" />\n" +
                     more);
    }

    // The middle of the crash report's "Don't send", the button in its bottom right corner.
    int dontsendx(Window report) { return geometry(report).w - 10 - 47; }
    int dontsendy(Window report) { return geometry(report).h - 12 - 14; }

    // The first start: the welcome window closed (with its "Don't show" ticked when asked) and the
    // main window moved to (70, 45). With a place, the tree opens there (a database of the example
    // library, where Items > Add adds a card).
    Window firstrun(bool dontshow, const std::string &place = "")
    {
        if (!place.empty())
            settingsfile("        <set name=\"gui.tree.lastloc\" type=\"s\" value=\"" + place + "\" />\n");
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
