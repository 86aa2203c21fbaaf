// A fixture that runs the real program on the test display with a fresh home folder and drives it
// with xdotool (installed by scripts/setup.sh): finds its windows by title, clicks into them and
// reads the settings file it wrote.
//
// Every process the test causes carries the fresh home folder in its environment, also those the
// program starts (the restart helper, and the program it starts in a session of its own, which is
// no child of the test). They are found by it and ended when the test ends, and, should the test
// process itself die (killed at its time limit, say), by a watchdog process that outlives it. The
// program writes its output to a file of the test, so nothing it leaves running can hold the
// output of the test open.
#pragma once

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <iostream>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

struct sGeometry {
    int x, y, w, h;
};

// Ends every process whose environment holds HOME=home, and returns once none is left (at most
// about ten seconds).
inline void endprocesses(const std::string &home)
{
    const std::string mark = "HOME=" + home;
    for (int round = 0; round < 100; round++) {
        int found = 0;
        DIR *d = opendir("/proc");
        while (dirent *e = d ? readdir(d) : nullptr) {
            pid_t p = std::atoi(e->d_name);
            if (p <= 0 || p == getpid()) continue;
            // A process that has ended (a zombie) shows an empty environment.
            std::ifstream in("/proc/" + std::string(e->d_name) + "/environ", std::ios::binary);
            std::string entry;
            while (std::getline(in, entry, '\0'))
                if (entry == mark) {
                    ::kill(p, SIGKILL);
                    found++;
                    break;
                }
        }
        if (d) closedir(d);
        if (!found) return;
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

class ProgramTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qzrestartXXXXXX";
        top = mkdtemp(pattern);
        home = top + "/home";
        run = top + "/run";
        ::mkdir(home.c_str(), 0700);
        ::mkdir(run.c_str(), 0700);
        startwatchdog();
        // A window of the program may go at any moment (a dialog closes, the program ends): the
        // error about it is no reason to end the test.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        display = XOpenDisplay(nullptr);
        // Both are what the test is made of: without them it fails, it never passes by doing nothing.
        ASSERT_NE(display, nullptr) << "no X display";
        ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0)
            << "xdotool missing (scripts/setup.sh installs it)";
    }
    void TearDown() override
    {
        endprocesses(home);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (HasFailure()) {
            std::ifstream in(top + "/output");
            std::stringstream out;
            out << in.rdbuf();
            std::cerr << "--- the program's output\n" << out.str() << "\n";
        }
        // The watchdog removes the folder.
        if (watchdogfd >= 0) ::close(watchdogfd);
        if (watchdog > 0) ::waitpid(watchdog, nullptr, 0);
        if (display) XCloseDisplay(display);
        TempDir::removeall(top);
    }

    // The watchdog waits for the end of the test process (the end of a pipe only this process
    // writes to), then ends what the test started and removes its folder.
    void startwatchdog()
    {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        watchdog = ::fork();
        ASSERT_GE(watchdog, 0);
        if (watchdog == 0) {
            ::close(fds[1]);
            for (int sig : {SIGINT, SIGTERM, SIGHUP})
                ::signal(sig, SIG_IGN);
            int null = ::open("/dev/null", O_RDWR);
            for (int fd : {0, 1, 2})
                ::dup2(null, fd);
            char c;
            while (::read(fds[0], &c, 1) < 0 && errno == EINTR) {
            }
            endprocesses(home);
            TempDir::removeall(top);
            ::_exit(0);
        }
        ::close(fds[0]);
        watchdogfd = fds[1];
    }

    // Starts the program with the fresh home folder, with "-nosplash" and the arguments given.
    void start(const std::vector<std::string> &args = {})
    {
        pid = launch(home, run, args, top + "/output");
        ASSERT_GT(pid, 0);
    }

    // Starts the program with that home and runtime folder (none when empty), "-nosplash" and the
    // arguments given, its output added to the file output; its process id, or -1.
    pid_t launch(const std::string &homefolder, const std::string &runtime,
                 const std::vector<std::string> &args, const std::string &output)
    {
        std::vector<std::string> env = {"HOME=" + homefolder, "SDL_AUDIODRIVER=dummy"};
        if (!runtime.empty()) env.push_back("XDG_RUNTIME_DIR=" + runtime);
        // The test's own come first, so that they hold over those of this process of the same name.
        env.insert(env.end(), extraenv.begin(), extraenv.end());
        for (char **e = environ; *e; e++) {
            std::string v = *e;
            for (const char *kept :
                 {"DISPLAY=", "XAUTHORITY=", "PATH=", "ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="})
                if (v.rfind(kept, 0) == 0) env.push_back(v);
        }
        std::vector<std::string> words = starter;
        words.push_back(TESSARIN_PROGRAM);
        words.push_back("-nosplash");
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> envp, argv;
        for (std::string &v : env)
            envp.push_back(&v[0]);
        envp.push_back(nullptr);
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (stdinfd >= 0) posix_spawn_file_actions_adddup2(&files, stdinfd, 0);
        if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&files, workdir.c_str());
        pid_t started = -1;
        int r = posix_spawnp(&started, argv[0], &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        return r == 0 ? started : -1;
    }

    // More environment for the programs launched from here on ("NAME=value").
    std::vector<std::string> extraenv;
    // A program and its arguments that start the program in its place (as another user, say); it
    // ends by running the program in its own process.
    std::vector<std::string> starter;
    // The working folder of the programs launched from here on; this process's own when empty.
    std::string workdir;

    // The titles of the shown windows of process p (the program's own by default).
    std::map<Window, std::string> windows(pid_t p = 0)
    {
        std::map<Window, std::string> found;
        std::string cmd =
            "xdotool search --onlyvisible --pid " + std::to_string(p ? p : pid) + " 2>/dev/null";
        FILE *out = popen(cmd.c_str(), "r");
        char line[64];
        while (out && std::fgets(line, sizeof line, out)) {
            Window w = std::strtoul(line, nullptr, 10);
            char *name = nullptr;
            found[w] = XFetchName(display, w, &name) && name ? name : "";
            if (name) XFree(name);
        }
        if (out) pclose(out);
        return found;
    }

    // The shown window with that title; 0 when it does not appear within the time.
    Window window(const std::string &title, std::chrono::seconds within = std::chrono::seconds(20),
                  pid_t p = 0)
    {
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            for (const auto &w : windows(p))
                if (w.second == title) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let it draw
                    return w.first;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return 0;
    }

    sGeometry geometry(Window w)
    {
        XSync(display, False);
        XWindowAttributes a{};
        XGetWindowAttributes(display, w, &a);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }

    void xdo(const std::string &args)
    {
        ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Clicks at (x, y) of window w.
    void click(Window w, int x, int y)
    {
        sGeometry g = geometry(w);
        xdo("mousemove --sync " + std::to_string(g.x + x) + " " + std::to_string(g.y + y) + " click 1");
    }

    // What the close box of a window does: the window manager's delete request.
    void closebox(Window w)
    {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, w, False, NoEventMask, &e);
        XFlush(display);
    }

    // The settings file's values by key.
    std::map<std::string, std::string> settings()
    {
        std::ifstream in(home + "/.local/share/Tessarin/user000/qv_settings.xml");
        std::stringstream text;
        text << in.rdbuf();
        std::map<std::string, std::string> values;
        std::string s = text.str();
        std::regex row("<set name=\"([^\"]+)\" type=\"[a-z]\" value=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), row); it != std::sregex_iterator(); ++it)
            values[(*it)[1]] = (*it)[2];
        return values;
    }

    Display *display = nullptr;
    std::string top, home, run;
    pid_t pid = -1;
    // The program's standard input when not negative (a terminal, say).
    int stdinfd = -1;
    pid_t watchdog = -1;
    int watchdogfd = -1;
};
