#include "WindowFront.h"

#include "XcbLookup.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <utility>
#include <vector>

namespace
{
int raisetransients(xcb_connection_t *c, xcb_window_t root, xcb_window_t owner)
{
    const xcb_atom_t active = xcbatom(c, "_NET_ACTIVE_WINDOW");
    // Bottom to top.
    const std::vector<uint32_t> stack =
        xcbproperty(c, root, xcbatom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    int asked = 0;
    for (xcb_window_t w : stack) {
        if (w == owner) break;
        const std::vector<uint32_t> parent = xcbproperty(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        if (parent.empty() || parent[0] != owner) continue;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = active;
        // Asked as a pager does: the user's own choice, which no focus-stealing rule holds back.
        e.data.data32[0] = 2;
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&e));
        ++asked;
    }
    if (asked) xcb_flush(c);
    return asked;
}

} // namespace

void pf_transientfor(void *display, unsigned long window, unsigned long owner)
{
    Display *d = static_cast<Display *>(display);
    if (!d || !window || !owner || window == owner) return;
    XSetTransientForHint(d, Window(window), Window(owner));
    XFlush(d);
}

void pf_abovewithtaskbar(void *display, unsigned long window)
{
    Display *d = static_cast<Display *>(display);
    if (!d || !window) return;
    const Window w = Window(window);
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    const Atom skip = XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False);
    std::vector<Atom> want;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            const Atom a = reinterpret_cast<Atom *>(data)[i];
            if (a != skip && a != above) want.push_back(a);
        }
    if (data) XFree(data);
    want.push_back(above);
    XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(want.data()),
                    int(want.size()));
    for (const auto &[action, atom] : {std::pair<long, Atom>{0, skip}, std::pair<long, Atom>{1, above}}) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = action; // 0 remove, 1 add
        e.xclient.data.l[1] = long(atom);
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XFlush(d);
}

int pf_raisetransients(unsigned long owner)
{
    if (!owner) return 0;
    sXcbConnection x;
    return x.root ? raisetransients(x.c, x.root, xcb_window_t(owner)) : 0;
}

CFrontWatch::CFrontWatch(unsigned long owner)
{
    if (!owner) return;
    thread_ = std::thread([this, owner] {
        sXcbConnection x;
        if (!x.root) return;
        // A request that comes while the window manager is still taking the window on can go
        // unheeded: ask again until the window stands in front.
        bool asked = false;
        for (int i = 0; i < 100 && !stop_; ++i) {
            if (raisetransients(x.c, x.root, xcb_window_t(owner)) > 0)
                asked = true;
            else if (asked)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

CFrontWatch::~CFrontWatch()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}
