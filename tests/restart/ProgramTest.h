// A fixture that runs the real program on the test display with a fresh home folder and drives it
// with xdotool (installed by scripts/setup.sh): finds its windows by title, clicks into them and
// reads the settings file it wrote.
#pragma once

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

class ProgramTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        // Both are what the test is made of: without them it fails, it never passes by doing nothing.
        ASSERT_NE(display, nullptr) << "no X display";
        ASSERT_EQ(std::system("xdotool version >/dev/null 2>&1"), 0)
            << "xdotool missing (scripts/setup.sh installs it)";
        char pattern[] = "/tmp/qzrestartXXXXXX";
        top = mkdtemp(pattern);
        home = top + "/home";
        run = top + "/run";
        ::mkdir(home.c_str(), 0700);
        ::mkdir(run.c_str(), 0700);
    }
    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
        TempDir::removeall(top);
    }

    // Starts the program with the fresh home folder.
    void start()
    {
        std::vector<std::string> env = {"HOME=" + home, "XDG_RUNTIME_DIR=" + run, "SDL_AUDIODRIVER=dummy"};
        for (char **e = environ; *e; e++) {
            std::string v = *e;
            for (const char *kept :
                 {"DISPLAY=", "XAUTHORITY=", "PATH=", "ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="})
                if (v.rfind(kept, 0) == 0) env.push_back(v);
        }
        std::vector<char *> envp,
            argv = {const_cast<char *>(TESSARIN_PROGRAM), const_cast<char *>("-nosplash")};
        for (std::string &v : env)
            envp.push_back(&v[0]);
        envp.push_back(nullptr);
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid, TESSARIN_PROGRAM, nullptr, nullptr, argv.data(), envp.data()), 0);
    }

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
        XWindowAttributes a;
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
};
