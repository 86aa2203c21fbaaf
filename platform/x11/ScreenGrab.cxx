/*
 * Talks to the X server over connections opened for the single call, so no state is kept between
 * calls. A grab clips the rectangle to the root window, fetches that part as one image and turns
 * each pixel into blue, green, red and 0 through the visual's masks. The window calls work through
 * window manager conventions: one sends a state request to the root window, the other reads a
 * property the manager sets.
 */
#include "ScreenGrab.h"

#include "XcbLookup.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace
{

// One channel of a visual: where its bits start and how many there are.
struct Channel {
    unsigned long mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(unsigned long m) : mask(m)
    {
        // With an empty mask the loop below would never find a set bit; bits stays 0 and value()
        // gives 0.
        if (!m) return;
        while (!((m >> shift) & 1))
            shift++;
        while ((m >> (shift + bits)) & 1)
            bits++;
    }
    unsigned char value(unsigned long pixel) const
    {
        if (!bits) return 0;
        unsigned long v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits: with 10 bits, 1023 >> 2 is 255.
        if (bits >= 8) return (unsigned char)(v >> (bits - 8));
        unsigned long max = (1ul << bits) - 1;
        // Narrow channels are stretched to 0..255 with rounding: with 5 bits, 16 becomes (16 * 255
        // + 15) / 31 = 132, and 31 becomes 255.
        return (unsigned char)((v * 255 + max / 2) / max);
    }
};

} // namespace

int pf_screensize(int &w, int &h)
{
    w = h = 0;
    Display *d = XOpenDisplay(nullptr);
    if (!d) return 0;
    int s = DefaultScreen(d);
    w = DisplayWidth(d, s);
    h = DisplayHeight(d, s);
    XCloseDisplay(d);
    return 1;
}

int pf_grabscreen(int x, int y, int w, int h, std::vector<unsigned char> &pixels)
{
    // Zeroing first gives the fourth byte and the parts off the screen their value, since the loop
    // below writes neither.
    pixels.assign(size_t(std::max(w, 0)) * std::max(h, 0) * 4, 0);
    if (w <= 0 || h <= 0) return 1;
    Display *d = XOpenDisplay(nullptr);
    if (!d) return 0;
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(d, root, &attr) || !attr.visual) {
        XCloseDisplay(d);
        return 0;
    }
    // Only the part on the screen can be read; the rest stays black.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // XGetImage on the root window raises an error for a rectangle that reaches past the screen,
    // so it is clipped first.
    int x1 = std::min(x + w, attr.width), y1 = std::min(y + h, attr.height);
    int ok = 1;
    if (x1 > x0 && y1 > y0) {
        XImage *img = XGetImage(d, root, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
        if (!img) {
            ok = 0;
        } else {
            Channel r(attr.visual->red_mask), g(attr.visual->green_mask), b(attr.visual->blue_mask);
            for (int row = 0; row < y1 - y0; row++) {
                // Skips what was clipped at the top and left: with x = -10, y = -5 and w = 100,
                // the first pixel read lands at (5 * 100 + 10) * 4 = byte 2040.
                unsigned char *out = pixels.data() + (size_t(row + y0 - y) * w + size_t(x0 - x)) * 4;
                for (int col = 0; col < x1 - x0; col++, out += 4) {
                    unsigned long p = XGetPixel(img, col, row);
                    out[0] = b.value(p);
                    out[1] = g.value(p);
                    out[2] = r.value(p);
                }
            }
            XDestroyImage(img);
        }
    }
    XCloseDisplay(d);
    return ok;
}

int pf_keepabove(unsigned long window)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) return 0;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // add
    e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_ABOVE", False));
    e.xclient.data.l[3] = 1; // from an application
    // Sent to the root window with these masks because that is where a window manager listens; it
    // decides whether to comply.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return 1;
}

int pf_frameextents(unsigned long window, int frame[4])
{
    frame[0] = frame[1] = frame[2] = frame[3] = 0;
    // The window may be gone by the time the server reads the request (a dialog answered at once).
    sXcbConnection x;
    if (!x.root) return 0;
    // Without a manager that announces itself, no frame will come.
    if (xcbproperty(x.c, x.root, xcbatom(x.c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1).size() != 1)
        return -1;
    const std::vector<uint32_t> v =
        xcbproperty(x.c, xcb_window_t(window), xcbatom(x.c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4) return 0;
    // The property's order is left, right, top, bottom.
    const int order[4] = {0, 2, 1, 3};
    // Values 1, 2, 30, 4 come out as 1, 30, 2, 4. The limit is applied while they are unsigned, so
    // a huge one becomes 1000 and not a negative int.
    for (int i = 0; i < 4; i++)
        frame[i] = int(std::min<uint32_t>(v[order[i]], 1000));
    return 1;
}
