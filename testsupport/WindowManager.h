// A window manager (openbox, installed by scripts/setup.sh) started on the test's display for the
// life of the object, and what it says of the windows through their properties. Each GUI test has
// a display of its own, so it manages only the windows of the test that starts it; it ends with
// the test process even when that is killed, and never manages the windows of a test that gets
// the display next.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

struct WindowManager {
    pid_t pid = -1;
    bool managing = false;

    // Not copied: it ends what it started.
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;
    WindowManager()
    {
        fl_open_display();
        const char *argv[] = {"setpriv", "--pdeathsig", "TERM", "openbox", nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "setpriv", &files, nullptr, const_cast<char **>(argv), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
        // It is up once it manages a window: a probe mapped now gets its state from it.
        Window probe = XCreateSimpleWindow(fl_display, root(), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(fl_display, probe);
        XFlush(fl_display);
        for (int i = 0; pid > 0 && i < 200 && !property(probe, "WM_STATE"); i++)
            Fl::wait(0.05);
        managing = property(probe, "WM_STATE") != 0;
        XDestroyWindow(fl_display, probe);
        XFlush(fl_display);
    }
    ~WindowManager()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        for (int i = 0; i < 5; i++)
            Fl::wait(0.01);
    }
    bool up() const { return pid > 0 && managing; }
    static Window root() { return RootWindow(fl_display, fl_screen); }
    // The first 32-bit value of a property of w (0 when it has none).
    static unsigned long property(Window w, const char *name)
    {
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char *data = nullptr;
        unsigned long value = 0;
        if (XGetWindowProperty(fl_display, w, XInternAtom(fl_display, name, False), 0, 1, False,
                               AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
            data && n > 0 && format == 32)
            value = reinterpret_cast<unsigned long *>(data)[0];
        if (data) XFree(data);
        return value;
    }
    // A text property of w ("" when it has none).
    static std::string text(Window w, const char *name)
    {
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char *data = nullptr;
        std::string value;
        if (XGetWindowProperty(fl_display, w, XInternAtom(fl_display, name, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
            data && format == 8)
            value.assign(reinterpret_cast<char *>(data), n);
        if (data) XFree(data);
        return value;
    }
    // The frame's width at each side of w's client area: left, right, top, bottom.
    static std::vector<long> frame(Window w)
    {
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char *data = nullptr;
        std::vector<long> sides;
        if (XGetWindowProperty(fl_display, w, XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False), 0, 4,
                               False, AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
            data && format == 32 && n == 4)
            sides.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + 4);
        if (data) XFree(data);
        return sides;
    }
    static Window active() { return property(root(), "_NET_ACTIVE_WINDOW"); }
    static bool iconic(Fl_Window *w) { return property(fl_xid(w), "WM_STATE") == IconicState; }
    // What a task bar does when the user picks a window.
    static void activate(Fl_Window *w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = fl_xid(w);
        e.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(fl_display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(fl_display);
    }
    // Gives w the keyboard focus as the user does: through the window manager, picked as a task bar
    // picks it, when one runs (managed); else through the server's focus, once w is mapped. True
    // once w has it.
    static bool givefocus(Fl_Window *w, bool managed)
    {
        if (managed) {
            activate(w);
            return until([w] { return active() == fl_xid(w); });
        }
        if (!until([w] {
                XWindowAttributes a{};
                return XGetWindowAttributes(fl_display, fl_xid(w), &a) && a.map_state == IsViewable;
            }))
            return false;
        XSetInputFocus(fl_display, fl_xid(w), RevertToPointerRoot, CurrentTime);
        return until([w] {
            Window focus;
            int revert;
            XGetInputFocus(fl_display, &focus, &revert);
            return focus == fl_xid(w);
        });
    }
    // Waits, bounded, until what holds.
    static bool until(const std::function<bool()> &what)
    {
        for (int i = 0; i < 200; i++) {
            if (what()) return true;
            Fl::wait(0.05);
        }
        return what();
    }
};
