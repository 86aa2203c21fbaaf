// The per-card countdown: switching on and off, running out once, what holds it, the length field,
// the drag flag, pausing with the session's stop watches, and its timers.
#include "Fl_Drag_Num.h"
#include "Fl_Group_Session.h"
#include "QZ_Timer.h"
#include "library/SessionTimer.h"
#include "testsupport/FixedClock.h"
#include "testsupport/SyntheticEvents.h"
#include "testsupport/WindowManager.h"
#include "widgets/Fl_Col_Progress_Theme.h"

#include "widgets/WindowFocus.h"

#include <FL/Fl_Double_Window.H>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <FL/x.H>

namespace
{

std::vector<intptr_t> reasons;
void cbTimer(Fl_Widget *, void *code)
{
    reasons.push_back(reinterpret_cast<intptr_t>(code));
}

void pointeraway()
{
    Fl::e_x = Fl::e_y = -1000;
    Fl::e_keysym = 0;
}

struct TimerFixture : ::testing::Test {
    Fl_Double_Window *win = nullptr;
    QZ_Timer *timer = nullptr;

    void SetUp() override
    {
        reasons.clear();
        win = new Fl_Double_Window(400, 100, "countdown");
        win->color(fl_rgb_color(60, 90, 130));
        timer = new QZ_Timer(10, 20, 230, 45);
        win->end();
        timer->setoff(1);
        timer->callback(cbTimer);
        synth::show(win);
        Fl::remove_timeout(QZ_Timer::timertick, timer); // ticks are taken by hand
        pointeraway();
    }
    void TearDown() override { synth::discard(win); }

    void switchon()
    {
        synth::click(win, 20, 40);
        pointeraway();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; i++)
            timer->tick();
    }
};

TEST_F(TimerFixture, ClickSwitchesOnAndOff)
{
    EXPECT_EQ(timer->w(), 40);
    EXPECT_TRUE(reasons.empty());
    synth::send(win, FL_PUSH, 20, 40);
    EXPECT_EQ(timer->w(), 230);
    EXPECT_EQ(timer->value(), 100.0f);
    EXPECT_EQ(reasons, (std::vector<intptr_t>{TIMER_ON}));
    EXPECT_FALSE(timer->number()->visible()); // shows when the button goes up
    synth::send(win, FL_RELEASE, 20, 40);
    EXPECT_TRUE(timer->number()->visible());
    EXPECT_EQ(timer->bar()->x(), 10 + 110);
    EXPECT_EQ(timer->bar()->y(), 20 + (45 - 16) / 2 + 1);
    EXPECT_EQ(timer->number()->x(), 10 + 45);
    // A click on the bar of a running countdown switches it off.
    synth::click(win, timer->bar()->x() + 5, timer->bar()->y() + 5);
    EXPECT_EQ(reasons.back(), TIMER_OFF);
    EXPECT_TRUE(timer->off());
    EXPECT_EQ(timer->w(), 40);
}

TEST_F(TimerFixture, RunsOutOnceAfterItsLength)
{
    switchon();
    reasons.clear();
    ticks(199);
    EXPECT_GT(timer->value(), 0.0f);
    EXPECT_TRUE(reasons.empty());
    ticks(1);
    EXPECT_EQ(timer->value(), 0.0f);
    ticks(50);
    EXPECT_EQ(reasons, (std::vector<intptr_t>{TIMER_RANOUT}));
    timer->seconds(2);
    timer->full();
    ticks(20);
    EXPECT_EQ(reasons.size(), 2u);
    timer->seconds(500);
    EXPECT_EQ(timer->seconds(), 120);
}

TEST_F(TimerFixture, PointerOnTheBarHoldsButNotOnTheNumber)
{
    switchon();
    synth::at(win, timer->bar()->x() + 3, timer->bar()->y() + 3);
    ticks(10);
    EXPECT_EQ(timer->value(), 100.0f);
    synth::at(win, timer->number()->x() + 3, timer->number()->y() + 10);
    ticks(10);
    EXPECT_EQ(timer->value(), 95.0f);
}

TEST_F(TimerFixture, DraggingTheNumberHoldsAndChangesTheLength)
{
    switchon();
    reasons.clear();
    Fl_Drag_Num *num = timer->number();
    int nx = num->x() + 30, ny = num->y() + 20;
    synth::send(win, FL_PUSH, nx, ny);
    EXPECT_EQ(reasons, (std::vector<intptr_t>{TIMER_NUMBER}));
    EXPECT_TRUE(timer->dragging());
    pointeraway();
    ticks(10);
    EXPECT_EQ(timer->value(), 100.0f);
    struct {
        int dx, seconds;
    } drags[] = {{10, 25}, {9, 24}, {-9, 16}, {-1000, 2}, {1000, 120}};
    for (auto &d : drags) {
        synth::send(win, FL_DRAG, nx + d.dx, ny);
        EXPECT_EQ(timer->seconds(), d.seconds) << d.dx;
    }
    synth::send(win, FL_DRAG, nx + 10, ny);
    synth::send(win, FL_RELEASE, nx + 10, ny);
    EXPECT_EQ(reasons, (std::vector<intptr_t>{TIMER_NUMBER, TIMER_NUMBER}));
    EXPECT_FALSE(timer->dragging());
    pointeraway();
    ticks(10);
    EXPECT_FLOAT_EQ(timer->value(), 100.0f - 10 * 100.0f / 250.0f);
    // A stray release (say, the number was hidden while held) never sets the flag.
    num->handle(FL_RELEASE);
    EXPECT_FALSE(timer->dragging());
}

TEST_F(TimerFixture, EachCountdownKeepsItsOwnDragFlag)
{
    QZ_Timer *other = new QZ_Timer(10, 60, 230, 45);
    win->add(other);
    Fl::remove_timeout(QZ_Timer::timertick, other);
    other->number()->handle(FL_PUSH);
    EXPECT_TRUE(other->dragging());
    EXPECT_FALSE(timer->dragging());
    timer->number()->handle(FL_PUSH);
    timer->number()->handle(FL_RELEASE);
    EXPECT_TRUE(other->dragging());
    EXPECT_FALSE(timer->dragging());
    other->number()->handle(FL_RELEASE);
    EXPECT_FALSE(other->dragging());
}

TEST_F(TimerFixture, RunningOutLeavesOnlyTheTwoLowRatings)
{
    Fl_Group_Session *panel = new Fl_Group_Session(0, 0, 400, 60);
    panel->end();
    win->add(panel);
    panel->mode(Fl_Group_Session::QUESTION);
    timer->setoff(0);
    // What the session does when the countdown runs out: show the answer, then limit the ratings.
    timer->callback(
        [](Fl_Widget *w, void *code) {
            if (reinterpret_cast<intptr_t>(code) != TIMER_RANOUT) return;
            Fl_Group_Session *p = static_cast<Fl_Group_Session *>(w->user_data());
            p->enablegrades();
            p->mode(Fl_Group_Session::RATING);
            p->limitgrades();
        },
        panel);
    ticks(200);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(panel->ratinggroup->child(i)->active() != 0, i < 2) << i;
    EXPECT_EQ(Fl::focus(), panel->ratinggroup->child(1));
}

TEST_F(TimerFixture, PauseStopsEveryClock)
{
    FixedClock clock(1700000000);
    CSessionTimer rep, drill;
    rep.start(1);
    drill.start(1);
    switchon();
    ticks(100);
    clock.advance(10);
    EXPECT_EQ(timer->value(), 50.0f);
    // The pause toggle: the countdown and the session's stop watches all hold.
    timer->pause();
    rep.pause();
    drill.pause();
    ticks(100);
    clock.advance(600);
    EXPECT_EQ(timer->value(), 50.0f);
    EXPECT_EQ(rep.total(), 10);
    EXPECT_EQ(drill.total(), 10);
    EXPECT_TRUE(timer->paused());
    timer->resume();
    rep.resume();
    drill.resume();
    ticks(10);
    clock.advance(1);
    EXPECT_EQ(timer->value(), 45.0f);
    EXPECT_EQ(rep.total(), 11);
}

TEST_F(TimerFixture, NoTimerOutlivesTheWidget)
{
    Fl::add_timeout(0.1, QZ_Timer::timertick, timer);
    QZ_Timer *gone = timer;
    Fl_Drag_Num *num = timer->number();
    timer->number()->value(30); // arms a redraw of the band for the next loop pass
    timer->setoff(1);
    Fl_RGB_Image *icon = new Fl_RGB_Image(new uchar[12]{}, 2, 2, 3);
    icon->alloc_array = 1;
    timer->icon(icon);
    win->remove(timer);
    delete timer;
    timer = nullptr;
    EXPECT_FALSE(Fl::has_timeout(QZ_Timer::timertick, gone));
    (void)num;
    Fl::wait(0.2); // nothing may reach the deleted widgets
}

int graded = 0;
Fl_Group_Session *runoutpanel = nullptr;

// The countdown goes on while its window is minimised (the server unmaps it, as a window manager
// does) and while the band is hidden: only switching off, the holds and pausing stop it. Under a
// window manager, its run-out in a minimised window while another window is active neither brings
// the window back nor takes the keys: a space typed for the other window rates nothing, and the
// rating the run-out chose has the keys once the user comes back to the window.
TEST_F(TimerFixture, RunsWhateverTheWindowsState)
{
    std::unique_ptr<WindowManager> wm;
    std::unique_ptr<Fl_Double_Window> other;
    Fl_Group_Session *panel = nullptr;
    auto dispatchbefore = Fl::event_dispatch();
    struct Row {
        const char *name;
        std::function<void(Fl_Window *, QZ_Timer *)> state;
        std::function<void()> after = nullptr;
    };
    const Row rows[] = {
        {"shown", [](Fl_Window *, QZ_Timer *) {}},
        {"window minimised",
         [](Fl_Window *w, QZ_Timer *) {
             XUnmapWindow(fl_display, fl_xid(w));
             XSync(fl_display, False);
         }},
        {"window minimised and back",
         [](Fl_Window *w, QZ_Timer *) {
             XUnmapWindow(fl_display, fl_xid(w));
             XSync(fl_display, False);
             synth::settle();
             XMapWindow(fl_display, fl_xid(w));
             XSync(fl_display, False);
         }},
        {"band hidden", [](Fl_Window *, QZ_Timer *t) { t->hide(); }},
        {"window minimised and another window active (window manager)",
         [&](Fl_Window *w, QZ_Timer *t) {
             // The program's dispatch, which follows the server's focus events.
             Fl::event_dispatch(handlekeepingfocus);
             // The countdown stands still while the windows are set up; the row runs it out by hand.
             Fl::remove_timeout(QZ_Timer::timertick, t);
             wm = std::make_unique<WindowManager>();
             ASSERT_TRUE(wm->up()) << "openbox missing (scripts/setup.sh installs it)";
             panel = new Fl_Group_Session(0, 50, 400, 50);
             panel->end();
             w->add(panel);
             panel->gradecb([](Fl_Widget *, void *) { graded++; });
             panel->mode(Fl_Group_Session::QUESTION);
             runoutpanel = panel;
             // What the session does when the countdown runs out.
             t->callback([](Fl_Widget *, void *code) {
                 if (reinterpret_cast<intptr_t>(code) != TIMER_RANOUT) return;
                 Fl_Group_Session *p = runoutpanel;
                 p->enablegrades();
                 p->mode(Fl_Group_Session::RATING);
                 p->limitgrades();
             });
             other = std::make_unique<Fl_Double_Window>(300, 120, 200, 100, "other program");
             other->end();
             synth::show(other.get());
             XIconifyWindow(fl_display, fl_xid(w), fl_screen);
             WindowManager::activate(other.get());
             ASSERT_TRUE(WindowManager::until([&] { return WindowManager::iconic(w); }));
             ASSERT_TRUE(
                 WindowManager::until([&] { return WindowManager::active() == fl_xid(other.get()); }));
             Fl::add_timeout(0.1, QZ_Timer::timertick, t);
         },
         [&] {
             Fl_Window *w = panel->window();
             for (int i = 0; i < 40 && panel->mode() != Fl_Group_Session::RATING; i++)
                 timer->tick();
             ASSERT_EQ(panel->mode(), int(Fl_Group_Session::RATING)) << "the countdown did not run out";
             synth::settle();
             for (int i = 0; i < 10; i++)
                 Fl::wait(0.05);
             EXPECT_TRUE(WindowManager::iconic(w)) << "the run-out brought the window back";
             EXPECT_EQ(WindowManager::active(), fl_xid(other.get())) << "the run-out took the active window";
             graded = 0;
             ASSERT_EQ(std::system("xdotool key space"), 0);
             for (int i = 0; i < 10; i++)
                 Fl::wait(0.05);
             EXPECT_EQ(graded, 0) << "a space typed for the other window rated the card";
             // Back in the window, the keys go to the rating the run-out chose.
             WindowManager::activate(w);
             EXPECT_TRUE(WindowManager::until([&] { return Fl::focus() == panel->ratinggroup->child(1); }));
             wm.reset();
             Fl::event_dispatch(dispatchbefore);
             forgetwindowfocus();
             other.reset();
             w->remove(panel);
             delete panel;
             panel = nullptr;
             timer->callback(cbTimer);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        switchon();
        timer->seconds(2); // 5 of 100 a tick
        timer->full();
        Fl::remove_timeout(QZ_Timer::timertick, timer);
        Fl::add_timeout(0.1, QZ_Timer::timertick, timer);
        r.state(win, timer);
        synth::settle();
        for (int i = 0; i < 15; ++i)
            Fl::wait(0.02);
        EXPECT_LT(timer->value(), 90.0f) << "the countdown stood still";
        EXPECT_TRUE(Fl::has_timeout(QZ_Timer::timertick, timer));
        Fl::remove_timeout(QZ_Timer::timertick, timer);
        if (r.after) r.after();
        timer->show();
        if (!win->shown() || !win->visible()) synth::show(win);
        timer->setoff(1);
        pointeraway();
    }
}

} // namespace
