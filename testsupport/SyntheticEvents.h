#ifndef TESSARIN_WIDGETS_TESTS_SYNTHETIC_EVENTS_H
#define TESSARIN_WIDGETS_TESTS_SYNTHETIC_EVENTS_H

// Feeds mouse and key events to a shown window through FLTK's own dispatch, as the X server would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <functional>
#include <vector>

namespace synth
{

// A test that ends with a group still open would make the next test's windows its children:
// every test of a file that uses these helpers starts with no current group.
struct CurrentGroupReset : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        if (usersfiles().count(info.file())) Fl_Group::current(nullptr);
    }
    static std::set<std::string> &usersfiles()
    {
        static std::set<std::string> files;
        return files;
    }
};
inline const bool currentgroupreset = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CurrentGroupReset);
    return true;
}();
// Each including file signs up for the reset.
static const bool signedup = (CurrentGroupReset::usersfiles().insert(__BASE_FILE__), true);

inline void settle()
{
    Fl::flush();
    for (int i = 0; i < 5; i++)
        Fl::wait(0.01);
}

// Shows a window and waits until the server has mapped and exposed it, so drawing happens.
inline void show(Fl_Window *win)
{
    win->show();
    win->wait_for_expose();
    settle();
}

// Window-relative position; the root position follows the window's place on the screen.
inline void at(Fl_Window *win, int x, int y)
{
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = win->x_root() + x;
    Fl::e_y_root = win->y_root() + y;
}

inline int send(Fl_Window *win, int event, int x, int y, int button = FL_BUTTON1)
{
    at(win, x, y);
    Fl::e_keysym =
        (event == FL_PUSH || event == FL_RELEASE || event == FL_DRAG) ? FL_Button + 1 : Fl::e_keysym;
    Fl::e_state = (event == FL_PUSH || event == FL_DRAG) ? button : 0;
    Fl::e_is_click = 0;
    Fl::e_clicks = 0;
    return Fl::handle(event, win);
}

inline void move(Fl_Window *win, int x, int y)
{
    send(win, FL_MOVE, x, y);
}

inline void click(Fl_Window *win, int x, int y)
{
    send(win, FL_PUSH, x, y);
    send(win, FL_RELEASE, x, y);
}

inline void drag(Fl_Window *win, int x0, int y0, int x1, int y1, int steps = 4)
{
    send(win, FL_PUSH, x0, y0);
    for (int i = 1; i <= steps; i++)
        send(win, FL_DRAG, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    send(win, FL_RELEASE, x1, y1);
}

// Moves the server's own pointer onto a point of a shown window and waits, a bounded while, until
// the toolkit has seen it there: the crossings and moves it brings are those of a user's mouse,
// subwindows and all.
inline void warppointer(Fl_Window *win, int x, int y)
{
    const int rx = win->x_root() + x, ry = win->y_root() + y;
    XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, rx, ry);
    XSync(fl_display, False);
    for (int i = 0; i < 300 && !(Fl::e_x_root == rx && Fl::e_y_root == ry); ++i)
        Fl::wait(0.01);
    Fl::check();
}

// Makes a mouse event current without sending it: the pointer at (x, y) in the window (or, without
// a window, at that root position), the button (1 left, 2 middle, 3 right) held during a push or
// drag, the modifier state and the click count (1 for the second push of a double click).
inline void setmouse(Fl_Window *win, int event, int x, int y, int button = 1, int state = 0, int clicks = 0)
{
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = (win ? win->x_root() : 0) + x;
    Fl::e_y_root = (win ? win->y_root() : 0) + y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = state | ((event == FL_PUSH || event == FL_DRAG) ? FL_BUTTON(button) : 0);
    Fl::e_is_click = 0;
    Fl::e_clicks = clicks;
}

// One mouse event with a chosen button, modifiers and click count, sent through the dispatch.
inline int mouse(Fl_Window *win, int event, int x, int y, int button = 1, int state = 0, int clicks = 0)
{
    setmouse(win, event, x, y, button, state, clicks);
    return Fl::handle(event, win);
}

// Makes a key event current without sending it: the key, the modifiers and the text it types. The
// text is copied, since FLTK may change it while it looks for a shortcut.
inline void setkey(int keysym, int state = 0, const char *text = "")
{
    static char buf[64];
    std::snprintf(buf, sizeof buf, "%s", text ? text : "");
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = buf;
    Fl::e_length = int(std::strlen(buf));
}

inline int key(Fl_Window *win, int keysym, int state = 0, const char *text = "")
{
    setkey(keysym, state, text);
    // A key's X event reaches the top-level window that has the focus, and its dispatch puts that
    // window first in the list of shown windows (unless a modal window is up); so does this one.
    Fl_Window *top = win ? win->top_window() : nullptr;
    if (top && top->shown()) Fl::first_window(top);
    return Fl::handle(FL_KEYBOARD, win);
}

// Keys as the X server delivers them: pressed and released n times, all in the window's queue before
// the program reads any of them, as a quick typist's are.
inline void queuekeys(Fl_Window *win, KeySym sym, int n)
{
    XEvent e{};
    e.xkey.display = fl_display;
    e.xkey.window = fl_xid(win);
    e.xkey.root = RootWindow(fl_display, fl_screen);
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(fl_display, sym);
    for (int i = 0; i < n; ++i)
        for (int type : {KeyPress, KeyRelease}) {
            e.xkey.type = type;
            XSendEvent(fl_display, e.xkey.window, True, KeyPressMask | KeyReleaseMask, &e);
        }
    XSync(fl_display, False);
}

// Leaves the server's keyboard focus out of a test that gives the focus itself (with take_focus,
// clicks, or FL_FOCUS and FL_UNFOCUS sent as the window manager would). Every test program on the
// display shares that focus: when a menu's grab ends the server hands it back to the window under
// the pointer, or leaves it on the root window where a program that ended (a crashed one, say) had
// it, or another program's grab keeps it; the FocusOut without a FocusIn after it would take the
// keys from this program's widget at a moment no test can foresee.
inline void ignoreserverfocus()
{
    static const bool installed = [] {
        Fl::add_system_handler(
            [](void *event, void *) -> int {
                const int type = static_cast<XEvent *>(event)->type;
                return type == FocusIn || type == FocusOut;
            },
            nullptr);
        return true;
    }();
    (void)installed;
}

// Closes and deletes a test window and leaves no group current for the next test.
inline void discard(Fl_Window *win)
{
    win->hide();
    delete win;
    Fl_Group::current(nullptr);
    settle();
}

// Calls a widget's protected draw(), for drawing a whole window into an off-screen pixmap.
struct DrawAccess : Fl_Group {
    static void drawnow(Fl_Group *g)
    {
        void (Fl_Group::*draw)() = &DrawAccess::draw;
        (g->*draw)();
    }
};

// The pixels of a window drawn in full into an off-screen pixmap: unlike the screen, no other
// window (of a test running beside this one) can cover them. `then`, when given, runs after the
// full pass and is followed by a second pass with only the damage it left.
struct Snapshot {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char *at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
};

inline Snapshot snapshot(Fl_Window *win, const std::function<void()> &then = nullptr)
{
    Snapshot s;
    s.w = win->w();
    s.h = win->h();
    s.px.resize(static_cast<size_t>(s.w) * s.h * 3);
    Fl_Offscreen off = fl_create_offscreen(s.w, s.h);
    fl_begin_offscreen(off);
    win->clear_damage(FL_DAMAGE_ALL);
    DrawAccess::drawnow(win);
    win->clear_damage();
    if (then) {
        then();
        DrawAccess::drawnow(win);
        win->clear_damage();
    }
    fl_read_image(s.px.data(), 0, 0, s.w, s.h);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    return s;
}

} // namespace synth

#endif
