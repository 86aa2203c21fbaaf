// Work that must not hold the window: while it runs on its worker, the window's own loop goes on
// (timeouts run, windows draw) and the box says what is being done and how far it is; the other
// windows take no input until the work is done.
#include <gtest/gtest.h>

#include "BusyWork.h"
#include "VistaTheme.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{

std::atomic<bool> seen{false};
std::atomic<int> step{0};
std::string shown;
float bar = -1;
bool modal = false;

// A timeout of the window's loop: it can only run while the loop runs. It reads the box once the
// work has told how far it is, and lets the work end.
void look(void *)
{
    Fl_Window *box = busyworkwindow();
    if (box && step.load() == 1) {
        for (int i = 0; i < box->children(); ++i) {
            if (Fl_Progress *p = dynamic_cast<Fl_Progress *>(box->child(i))) bar = p->value();
            if (Fl_Box *b = dynamic_cast<Fl_Box *>(box->child(i))) shown = b->label() ? b->label() : "";
        }
        modal = Fl::modal() == box;
        // The progress is asked for between waits: look again once it showed.
        if (bar == 40) {
            seen.store(true);
            return;
        }
    }
    Fl::repeat_timeout(0.01, look);
}

} // namespace

TEST(BusyWork, TheWindowsLoopGoesOnWhileTheWorkRuns)
{
    setupvistatheme();
    Fl_Double_Window main(200, 100, "main");
    main.end();
    synth::show(&main);
    seen = false;
    step = 0;
    bool gaveup = false;
    Fl::add_timeout(0.01, look);
    runbusywork(
        "Checking the pictures and sounds ...",
        [&] {
            step.store(1);
            // The work waits for the loop's timeout: a loop that stood still would leave it waiting.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!seen.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            gaveup = !seen.load();
        },
        [] { return 40; }, &main);
    Fl::remove_timeout(look);
    EXPECT_FALSE(gaveup);
    EXPECT_EQ(shown, "Checking the pictures and sounds ...");
    EXPECT_EQ(bar, 40);
    EXPECT_TRUE(modal);
    // Done: the box is gone and the other windows take input again.
    EXPECT_EQ(busyworkwindow(), nullptr);
    EXPECT_EQ(Fl::modal(), nullptr);
}
