// Quit and start again with the real program: the main window is moved, resized and its library
// splitter dragged, the window is closed through its close box (the window manager's delete
// request) and the save question answered; the next start shows the window where it was, and the
// splitters are where they were (read back from the widgets by the next quit).
#include "ProgramTest.h"

#include <cmath>

namespace
{

using namespace std::chrono_literals;

class RestartGeometry : public ProgramTest
{
  protected:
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
