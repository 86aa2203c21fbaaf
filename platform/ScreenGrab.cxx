#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace
{
// Position of the lowest set bit and the width of a channel mask, for visuals of any depth.
void maskshift(unsigned long mask, int &shift, int &bits)
{
    shift = bits = 0;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        bits++;
    }
}

unsigned char channel(unsigned long pixel, int shift, int bits)
{
    if (bits == 0) return 0;
    unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return (unsigned char)(bits >= 8 ? v >> (bits - 8) : v * 255 / ((1ul << bits) - 1));
}

// X errors (a rectangle partly off the screen) must not end the program.
int ignoreerror(Display *, XErrorEvent *)
{
    return 0;
}
} // namespace

int pf_grabscreen(int x, int y, int w, int h, std::vector<unsigned char> &rgb)
{
    rgb.clear();
    if (w <= 0 || h <= 0) return 0;
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return 0;
    int screen = DefaultScreen(dpy);
    int sw = DisplayWidth(dpy, screen), sh = DisplayHeight(dpy, screen);
    // Only the part that lies on the screen is read; the rest stays black.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, sw), y1 = std::min(y + h, sh);
    rgb.assign((size_t)w * h * 3, 0);
    int ok = 1;
    if (x1 > x0 && y1 > y0) {
        XErrorHandler old = XSetErrorHandler(ignoreerror);
        XImage *img = XGetImage(dpy, RootWindow(dpy, screen), x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
        XSync(dpy, False);
        XSetErrorHandler(old);
        if (!img) {
            ok = 0;
        } else {
            int rs, rb, gs, gb, bs, bb;
            maskshift(img->red_mask, rs, rb);
            maskshift(img->green_mask, gs, gb);
            maskshift(img->blue_mask, bs, bb);
            for (int row = y0; row < y1; row++) {
                unsigned char *out = &rgb[((size_t)(row - y) * w + (x0 - x)) * 3];
                for (int col = x0; col < x1; col++, out += 3) {
                    unsigned long p = XGetPixel(img, col - x0, row - y0);
                    out[0] = channel(p, rs, rb);
                    out[1] = channel(p, gs, gb);
                    out[2] = channel(p, bs, bb);
                }
            }
            XDestroyImage(img);
        }
    }
    XCloseDisplay(dpy);
    if (!ok) rgb.clear();
    return ok;
}
