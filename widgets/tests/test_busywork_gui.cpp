// Work that must not hold the window: while it runs on its worker, the window's own loop goes on
// (timeouts run, windows draw) and the box says what is being done and how far it is; the other
// windows take no input until the work is done.
#include <gtest/gtest.h>

#include "BusyWork.h"
#include "VistaTheme.h"
#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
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

namespace
{
// What the user does to the box of a cancellable work, from a timeout of the window's loop.
enum CancelWay { CANCEL_CLICK, CANCEL_ESCAPE, CANCEL_SPACE, CANCEL_NONE };
std::atomic<int> way{CANCEL_NONE};
std::string cancelling;
// Set once the box was seen saying that the work is being cancelled (the work waits for it).
std::atomic<bool> toldcancelling{false};
bool buttonshown = false;

Fl_Button *cancelbuttonof(Fl_Window *box)
{
    for (int i = 0; i < box->children(); ++i)
        if (auto *b = dynamic_cast<Fl_Button *>(box->child(i))) return b;
    return nullptr;
}

bool acted = false;

void user(void *)
{
    Fl_Window *box = busyworkwindow();
    if (!box) {
        if (!acted) Fl::repeat_timeout(0.01, user);
        return;
    }
    Fl::repeat_timeout(0.01, user);
    // The box says what is being done, or that the work is being cancelled, until it goes.
    for (int i = 0; i < box->children(); ++i)
        if (Fl_Box *t = dynamic_cast<Fl_Box *>(box->child(i)))
            if (t->label()) cancelling = t->label();
    if (cancelling == "Cancelling ...") toldcancelling.store(true);
    if (acted) return;
    acted = true;
    Fl_Button *b = cancelbuttonof(box);
    buttonshown = b && b->visible();
    switch (way.load()) {
    case CANCEL_CLICK:
        if (b) synth::click(box, b->x() + b->w() / 2, b->y() + b->h() / 2);
        break;
    case CANCEL_ESCAPE:
        synth::key(box, FL_Escape);
        break;
    case CANCEL_SPACE:
        synth::key(box, ' ', 0, " ");
        break;
    default:
        break;
    }
}
} // namespace

// A cancellable work: the box's Cancel button and Escape each stop it; the box says so until the work has
// returned, then goes, and the field the user typed in has the keys again. Escape stops it also where the
// program takes Escape for itself (so that it never closes the main window). A work that cannot be cancelled
// shows no button, and Escape leaves it running to its end.
TEST(BusyWork, ACancellableWorkStopsAtTheUsersWord)
{
    setupvistatheme();
    Fl_Double_Window main(200, 100, "main");
    Fl_Input field(10, 10, 150, 25);
    main.end();
    synth::show(&main);
    auto takeescape = [](int event) { return event == FL_SHORTCUT && Fl::event_key() == FL_Escape ? 1 : 0; };
    Fl::add_handler(takeescape);
    for (CancelWay w : {CANCEL_CLICK, CANCEL_ESCAPE}) {
        SCOPED_TRACE(int(w));
        field.take_focus();
        way = w;
        cancelling.clear();
        toldcancelling = false;
        acted = false;
        std::atomic<bool> cancel{false};
        bool stopped = false;
        Fl::add_timeout(0.05, user);
        runbusywork(
            "Checking pictures and sounds ...",
            [&] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!cancel.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // The box tells of the cancel before the work has returned: the work returns once
                // the user has seen it say so (or the box never does, and the test fails).
                while (cancel.load() && !toldcancelling.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                stopped = cancel.load();
            },
            [] { return 10; }, &main, &cancel);
        Fl::remove_timeout(user);
        EXPECT_TRUE(stopped) << "the work was not told to stop";
        EXPECT_TRUE(buttonshown);
        EXPECT_EQ(cancelling, "Cancelling ...");
        EXPECT_EQ(busyworkwindow(), nullptr);
        EXPECT_EQ(Fl::modal(), nullptr);
        field.value("");
        synth::key(&main, 'k', 0, "k");
        EXPECT_STREQ(field.value(), "k") << "the keys went elsewhere";
    }
    Fl::remove_handler(takeescape);
    // Not cancellable: no button, and Escape changes nothing.
    way = CANCEL_ESCAPE;
    cancelling.clear();
    acted = false;
    std::atomic<bool> ran{false};
    Fl::add_timeout(0.05, user);
    runbusywork(
        "Checking the picture ...",
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            ran = true;
        },
        nullptr, &main);
    Fl::remove_timeout(user);
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(buttonshown);
    EXPECT_EQ(cancelling, "Checking the picture ...");
}

namespace
{
// The user types on while the box is up, from a timeout of the window's loop; what the box said.
std::atomic<bool> typedall{false};
std::string saidwhiletyping;

void typeon(void *)
{
    Fl_Window *box = busyworkwindow();
    if (!box) {
        Fl::repeat_timeout(0.01, typeon);
        return;
    }
    // The keys reach the box, which the server gives the keyboard once it is up.
    for (char c : std::string("ab cd")) {
        const char text[2] = {c, 0};
        synth::key(box, c, 0, text);
    }
    synth::key(box, FL_Enter, 0, "\r");
    synth::key(box, 'E', FL_SHIFT, "E");
    // A command typed meanwhile is not kept for later.
    synth::key(box, 'x', FL_CTRL, "\x18");
    for (int i = 0; i < box->children(); ++i)
        if (Fl_Box *t = dynamic_cast<Fl_Box *>(box->child(i)))
            if (t->label()) saidwhiletyping = t->label();
    typedall.store(true);
}
} // namespace

// Keys typed while a cancellable work runs never cancel it (a space or Return included): the work
// runs to its end, and what they type reaches the field the user typed in, in order, after what
// the caller does with the work's result (here it puts a "#" at the caret). So also when the
// window system's focus leaves the window before the keys are typed there (its word that the
// window lost the focus, which a busy server sends late, comes once the box has gone).
TEST(BusyWork, KeysTypedMeanwhileNeverCancelAndFollowTheResult)
{
    setupvistatheme();
    for (bool focusleaves : {false, true}) {
        SCOPED_TRACE(focusleaves ? "the focus leaves the window" : "the focus stays");
        Fl_Double_Window main(300, 120, "main");
        Fl_Multiline_Input field(10, 10, 250, 90);
        main.end();
        synth::show(&main);
        field.take_focus();
        field.value("x");
        field.position(1);
        typedall = false;
        saidwhiletyping.clear();
        std::atomic<bool> cancel{false};
        bool stopped = true;
        Fl::add_timeout(0.01, typeon);
        runbusywork(
            "Checking the picture ...",
            [&] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!typedall.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                stopped = cancel.load();
            },
            nullptr, &main, &cancel);
        Fl::remove_timeout(typeon);
        ASSERT_TRUE(typedall.load()) << "the box never came up";
        EXPECT_FALSE(stopped) << "a typed key cancelled the work";
        EXPECT_EQ(saidwhiletyping, "Checking the picture ...");
        EXPECT_STREQ(field.value(), "x") << "the keys went into the field under the box";
        field.insert("#");
        if (focusleaves) {
            Fl::handle(FL_UNFOCUS, &main);
            ASSERT_EQ(Fl::focus(), nullptr);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::string(field.value()) == "x#" && std::chrono::steady_clock::now() < until)
            Fl::wait(0.05);
        EXPECT_STREQ(field.value(), "x#ab cd\nE");
        EXPECT_EQ(Fl::focus(), &field);
    }
}
