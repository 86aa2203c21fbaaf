#include "WindowFront.h"

#include "XcbLookup.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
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

struct sClientWindow {
    xcb_window_t id;
    sScreenArea r;
    int frame[4]; // left, right, top, bottom
};

std::vector<xcb_window_t> candidates(xcb_connection_t *c, xcb_window_t root)
{
    std::vector<uint32_t> list = xcbproperty(c, root, xcbatom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    std::vector<xcb_window_t> out(list.begin(), list.end());
    // Without a window manager the clients are the root's own children.
    if (xcb_query_tree_reply_t *t = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t *kids = xcb_query_tree_children(t);
        out.insert(out.end(), kids, kids + xcb_query_tree_children_length(t));
        free(t);
    }
    return out;
}

bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect;
    free(a);
    return v;
}

bool clientrect(xcb_connection_t *c, xcb_window_t root, xcb_window_t w, sClientWindow &out)
{
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return false;
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!t) {
        free(g);
        return false;
    }
    out.id = w;
    out.r = {t->dst_x, t->dst_y, g->width, g->height};
    free(g);
    free(t);
    std::vector<uint32_t> e = xcbproperty(c, w, xcbatom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    for (int i = 0; i < 4; ++i)
        out.frame[i] = e.size() == 4 ? int(e[i]) : 0;
    return true;
}

// Moves and sizes the client so that its frame lies inside area. A window manager places the frame
// of a window of north-west gravity (the desktop toolkit's) at the asked point.
bool fitclient(xcb_connection_t *c, const sClientWindow &cw, sScreenArea area, bool managed)
{
    const sScreenArea to = pf_fitrect(cw.r, cw.frame, area);
    const int l = cw.frame[0], r = cw.frame[1], t = cw.frame[2], b = cw.frame[3];
    const int nw = to.w - l - r, nh = to.h - t - b;
    if (to.x + l == cw.r.x && to.y + t == cw.r.y && nw == cw.r.w && nh == cw.r.h) return false;
    const uint32_t values[4] = {uint32_t(managed ? to.x : to.x + l), uint32_t(managed ? to.y : to.y + t),
                                uint32_t(std::max(nw, 1)), uint32_t(std::max(nh, 1))};
    xcb_configure_window(c, cw.id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
    return true;
}

// The windows of the display that are shown now.
std::vector<xcb_window_t> shownwindows(xcb_connection_t *c, xcb_window_t root)
{
    std::vector<xcb_window_t> out;
    for (xcb_window_t w : candidates(c, root))
        if (viewable(c, w)) out.push_back(w);
    return out;
}

// Fits the windows that came up since `before` was taken and are the owner's transients or this
// process's own (the desktop chooser's connection is this process's too). How many of them stood
// inside the area already.
int fitwindows(xcb_connection_t *c, xcb_window_t root, xcb_window_t owner, sScreenArea area,
               const std::vector<xcb_window_t> &before)
{
    if (area.w <= 0 || area.h <= 0) return 0;
    const bool managed = !xcbproperty(c, root, xcbatom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 1).empty();
    const xcb_atom_t pidatom = xcbatom(c, "_NET_WM_PID");
    const uint32_t me = uint32_t(getpid());
    int seen = 0;
    for (xcb_window_t w : candidates(c, root)) {
        if (w == owner || std::find(before.begin(), before.end(), w) != before.end() || !viewable(c, w))
            continue;
        const std::vector<uint32_t> parent = xcbproperty(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        const std::vector<uint32_t> pid = xcbproperty(c, w, pidatom, XCB_ATOM_CARDINAL, 1);
        const bool mine = (owner && !parent.empty() && parent[0] == owner) || (!pid.empty() && pid[0] == me);
        if (!mine) continue;
        sClientWindow cw{};
        if (!clientrect(c, root, w, cw)) continue;
        if (!fitclient(c, cw, area, managed)) ++seen;
    }
    return seen;
}

} // namespace

sScreenArea pf_fitrect(sScreenArea window, const int frame[4], sScreenArea area)
{
    const int l = frame ? frame[0] : 0, r = frame ? frame[1] : 0, t = frame ? frame[2] : 0,
              b = frame ? frame[3] : 0;
    sScreenArea o{window.x - l, window.y - t, window.w + l + r, window.h + t + b};
    o.w = std::min(o.w, area.w);
    o.h = std::min(o.h, area.h);
    o.x = std::max(area.x, std::min(o.x, area.x + area.w - o.w));
    o.y = std::max(area.y, std::min(o.y, area.y + area.h - o.h));
    return o;
}

int pf_fitwindows(unsigned long owner, sScreenArea area)
{
    sXcbConnection x;
    return x.root ? fitwindows(x.c, x.root, xcb_window_t(owner), area, {}) : 0;
}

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

CFrontWatch::CFrontWatch(unsigned long owner, sScreenArea area)
{
    const bool fit = area.w > 0 && area.h > 0;
    if (!owner && !fit) return;
    thread_ = std::thread([this, owner, area, fit] {
        sXcbConnection x;
        if (!x.root) return;
        // A request that comes while the window manager is still taking the window on can go
        // unheeded: ask again until the window stands in front.
        bool asked = false, raised = !owner, fitted = !fit;
        int insidefor = 0;
        const std::vector<xcb_window_t> before =
            fit ? shownwindows(x.c, x.root) : std::vector<xcb_window_t>{};
        // The desktop toolkit, loaded by the first chooser, can take its time to show it.
        for (int i = 0; i < (fitted ? 100 : 600) && !stop_ && !(raised && fitted); ++i) {
            if (!raised && i < 100) {
                if (raisetransients(x.c, x.root, xcb_window_t(owner)) > 0)
                    asked = true;
                else if (asked)
                    raised = true;
            }
            // Until the window has stood inside for a while: its toolkit or the window manager may
            // still size or move it after it came up.
            if (!fitted) {
                const bool inside = fitwindows(x.c, x.root, xcb_window_t(owner), area, before) > 0;
                insidefor = inside ? insidefor + 1 : 0;
                fitted = insidefor >= 10;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

CFrontWatch::~CFrontWatch()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}
