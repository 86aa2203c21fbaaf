// Keeping a program's dialogs in front of the window they come from, under a window manager.
//
// The transient mark goes through the toolkit's own connection (a Display*), so that it reaches the
// server in order with the toolkit's making and mapping of its windows; the look-ups of other
// clients' windows go through a connection of their own.
#pragma once

// Marks window as transient for owner: the window manager keeps it above owner.
void pf_transientfor(void *display, unsigned long window, unsigned long owner);

// Makes the mapped, frameless window one that the window manager keeps above all others and lists
// in the task bar (_NET_WM_STATE: ABOVE added, SKIP_TASKBAR taken away): the hint is both written
// to the window, for a manager that has yet to take it on, and asked of the manager.
void pf_abovewithtaskbar(void *display, unsigned long window);

// Asks the window manager to activate (raise and focus) each window it manages that is transient
// for owner and stacked below it. A dialog another connection maps (the desktop file chooser) is
// marked transient only once it is up, and the window manager may already have put it below.
// How many windows were asked for; 0 with no window manager.
int pf_raisetransients(unsigned long owner);

// A rectangle of the screen: x, y, width, height.
struct sScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window's outer rectangle (with the frame the window manager adds) moved and, when it is
// larger, shrunk to lie wholly inside area. frame: left, right, top, bottom.
sScreenArea pf_fitrect(sScreenArea window, const int frame[4], sScreenArea area);

// Fits every shown window that is transient for owner, or that belongs to this process (the
// desktop file chooser), inside area: it is moved and, when larger, made smaller. How many such
// windows stood inside already.
int pf_fitwindows(unsigned long owner, sScreenArea area);

#include <atomic>
#include <thread>

// While it lives, brings up the windows transient for owner that come up below it and fits the
// first one that comes up inside area (when it has a size), polling on a connection of its own: it
// works while the caller is held in a dialog's own loop (the desktop file chooser runs one in which
// the toolkit's timers do not run, and opens at a size of its own, taller than a small screen).
// Stops after a few seconds anyway.
class CFrontWatch
{
  public:
    explicit CFrontWatch(unsigned long owner, sScreenArea area = {});
    ~CFrontWatch();
    CFrontWatch(const CFrontWatch &) = delete;
    CFrontWatch &operator=(const CFrontWatch &) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
