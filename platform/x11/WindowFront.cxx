#include "WindowFront.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace
{
// The window list property name of the root window, bottom to top for the stacking list.
std::vector<Window> rootlist(Display *d, const char *name)
{
    std::vector<Window> list;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), 0, 4096, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        list.assign(reinterpret_cast<Window *>(data), reinterpret_cast<Window *>(data) + count);
    if (data) XFree(data);
    return list;
}
} // namespace

void pf_transientfor(void *display, unsigned long window, unsigned long owner)
{
    Display *d = static_cast<Display *>(display);
    if (!d || !window || !owner || window == owner) return;
    XSetTransientForHint(d, Window(window), Window(owner));
    XFlush(d);
}

int pf_raisetransients(void *display, unsigned long owner)
{
    Display *d = static_cast<Display *>(display);
    if (!d || !owner) return 0;
    const std::vector<Window> stack = rootlist(d, "_NET_CLIENT_LIST_STACKING");
    int asked = 0;
    bool belowowner = true;
    for (Window w : stack) {
        if (w == Window(owner)) {
            belowowner = false;
            continue;
        }
        Window parent = None;
        if (!belowowner || !XGetTransientForHint(d, w, &parent) || parent != Window(owner)) continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        // Asked as a pager does: the user's own choice, which no focus-stealing rule holds back.
        e.xclient.data.l[0] = 2;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        ++asked;
    }
    if (asked) XFlush(d);
    return asked;
}

CFrontWatch::CFrontWatch(unsigned long owner)
{
    if (!owner) return;
    thread_ = std::thread([this, owner] {
        Display *d = XOpenDisplay(nullptr);
        if (!d) return;
        for (int i = 0; i < 100 && !stop_; ++i) {
            if (pf_raisetransients(d, owner) > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XCloseDisplay(d);
    });
}

CFrontWatch::~CFrontWatch()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}
