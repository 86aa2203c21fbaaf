// Quit and start again with the real program: the main window is moved, resized and its library
// splitter dragged, the window is closed through its close box (the window manager's delete
// request) and the save question answered; the next start shows the window where it was, and the
// splitters are where they were (read back from the widgets by the next quit).
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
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

namespace
{

using namespace std::chrono_literals;

struct sGeometry {
    int x, y, w, h;
};

class RestartGeometry : public ::testing::Test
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
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("XAUTHORITY=", 0) == 0 || v.rfind("PATH=", 0) == 0)
                env.push_back(v);
        }
        std::vector<char *> envp,
            argv = {const_cast<char *>(TESSARIN_PROGRAM), const_cast<char *>("-nosplash")};
        for (std::string &v : env)
            envp.push_back(&v[0]);
        envp.push_back(nullptr);
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid, TESSARIN_PROGRAM, nullptr, nullptr, argv.data(), envp.data()), 0);
    }

    // The program's shown window with that title; 0 when it does not appear within the time.
    Window window(const std::string &title, std::chrono::seconds within = 20s)
    {
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            std::string cmd = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
            FILE *p = popen(cmd.c_str(), "r");
            char line[64];
            while (p && std::fgets(line, sizeof line, p)) {
                Window w = std::strtoul(line, nullptr, 10);
                char *name = nullptr;
                if (XFetchName(display, w, &name) && name) {
                    bool match = title == name;
                    XFree(name);
                    if (match) {
                        pclose(p);
                        std::this_thread::sleep_for(300ms); // let it draw
                        return w;
                    }
                }
            }
            if (p) pclose(p);
            std::this_thread::sleep_for(200ms);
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
        std::this_thread::sleep_for(200ms);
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

    // Closes the main window and answers "Yes" to the save question; waits for the end.
    void quit(Window main)
    {
        closebox(main);
        Window ask = window("Exit");
        ASSERT_NE(ask, 0u) << "no save question";
        click(ask, 325 + 40, 95 + 12);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 150 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; i++)
            std::this_thread::sleep_for(100ms);
        ASSERT_EQ(ended, pid) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status));
        pid = -1;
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

TEST_F(RestartGeometry, WindowAndSplittersComeBackAfterCloseAndStart)
{
    // First start: the welcome window comes first and is closed with its own button.
    start();
    Window main = window("Tessarin");
    ASSERT_NE(main, 0u);
    Window welcome = window("Welcome to Tessarin");
    ASSERT_NE(welcome, 0u);
    click(welcome, 478 + 50, 276 + 12);

    // Move and resize the main window, then drag the library splitter from 30 % to about 45 %.
    const sGeometry wanted = {70, 45, 1000, 720};
    xdo("windowmove --sync " + std::to_string(main) + " 70 45");
    xdo("windowsize --sync " + std::to_string(main) + " 1000 720");
    sGeometry g = geometry(main);
    ASSERT_EQ(g.w, wanted.w);
    const int bar = int(std::lround(g.w * 0.3)), y = 400;
    xdo("mousemove --sync " + std::to_string(g.x + bar) + " " + std::to_string(g.y + y) + " mousedown 1");
    for (int dx = 30; dx <= 150; dx += 30)
        xdo("mousemove --sync " + std::to_string(g.x + bar + dx) + " " + std::to_string(g.y + y));
    xdo("mouseup 1");
    quit(main);

    std::map<std::string, std::string> first = settings();
    ASSERT_FALSE(first.empty()) << "no settings file";
    EXPECT_EQ(first["gui.winx"], std::to_string(wanted.x));
    EXPECT_EQ(first["gui.winy"], std::to_string(wanted.y));
    EXPECT_EQ(first["gui.winw"], std::to_string(wanted.w));
    EXPECT_EQ(first["gui.winh"], std::to_string(wanted.h));
    const double split = std::atof(first["gui.treesplit"].c_str());
    EXPECT_NEAR(split, 0.45, 0.03) << "the splitter drag did not arrive";
    EXPECT_EQ(first["gui.firsttime"], "1"); // closed without the "don't show again" tick

    // Second start: the window is where it was left.
    start();
    main = window("Tessarin");
    ASSERT_NE(main, 0u);
    welcome = window("Welcome to Tessarin");
    ASSERT_NE(welcome, 0u);
    click(welcome, 478 + 50, 276 + 12);
    g = geometry(main);
    EXPECT_EQ(g.x, wanted.x);
    EXPECT_EQ(g.y, wanted.y);
    EXPECT_EQ(g.w, wanted.w);
    EXPECT_EQ(g.h, wanted.h);
    // Quit untouched: what the widgets hold now is stored again, unchanged.
    quit(main);
    std::map<std::string, std::string> second = settings();
    for (const char *key : {"gui.winx", "gui.winy", "gui.winw", "gui.winh", "gui.treesplit", "gui.listsplit",
                            "gui.editsplit", "gui.classicsplit"})
        EXPECT_EQ(second[key], first[key]) << key;
}

} // namespace
