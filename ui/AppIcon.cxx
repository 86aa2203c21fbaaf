/*
 * Paints the icon pixel by pixel into an RGBA buffer and hands the finished picture to the
 * windows. Shapes are given in a 48-unit design and laid over one another from back to front:
 * roundrect tells how much of a pixel a shape covers, and blend mixes its colour in by that share.
 * setwinicon and setapplicon share the one picture in appicon, made at size 48 when it is first
 * needed. seticontimer re-arms itself, so one timeout started elsewhere keeps it going.
 */
#include "ui/AppIcon.h"

#include "ui/MainUI.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>

#include <algorithm>
#include <cmath>

Fl_RGB_Image *appicon = nullptr;
Fl_Window *(*interneticonwindow)() = nullptr;

namespace
{

struct sRgba {
    unsigned char r, g, b, a;
};

// Coverage of the rounded rectangle (x0, y0)-(x1, y1) with corner radius rad at the pixel centre
// (px, py), smoothed over one pixel.
double roundrect(double px, double py, double x0, double y0, double x1, double y1, double rad)
{
    // (cx, cy) is the nearest point of the rectangle shrunk by rad, so d is below zero inside a
    // corner's arc and above zero outside it. For the tile (1, 1)-(47, 47) with rad 8, the point
    // (1.5, 1.5) gives (9, 9) and d = 10.6 - 8 = 2.6, which is no cover. rad may be at most half
    // of either side, or clamp gets its limits in the wrong order.
    double cx = std::clamp(px, x0 + rad, x1 - rad), cy = std::clamp(py, y0 + rad, y1 - rad);
    double d = std::hypot(px - cx, py - cy) - rad;
    // Between the corners the distance is taken to the straight edges; in the middle the nearer
    // edge wins through max.
    if (px >= x0 + rad && px <= x1 - rad) d = std::max(y0 - py, py - y1);
    if (py >= y0 + rad && py <= y1 - rad) d = std::max(d, std::max(x0 - px, px - x1));
    // The edge itself counts as half covered. The ramp is one design unit wide, so it spans one
    // pixel at size 48 but two at size 96.
    return std::clamp(0.5 - d, 0.0, 1.0);
}

// Lays c over p with colours that are not premultiplied, hence the division by the resulting
// alpha. A shadow of alpha 70 over an opaque channel of 150 gives a = 0.27 and 150 * 0.73 = 109,
// and the pixel stays opaque.
void blend(sRgba &p, sRgba c, double cover)
{
    if (cover <= 0) return;
    double a = cover * c.a / 255.0, keep = 1 - a;
    double outa = a + p.a / 255.0 * keep;
    auto mix = [&](unsigned char dst, unsigned char src) {
        return outa > 0 ? (unsigned char)std::lround((src * a + dst * (p.a / 255.0) * keep) / outa) : 0;
    };
    p.r = mix(p.r, c.r), p.g = mix(p.g, c.g), p.b = mix(p.b, c.b);
    p.a = (unsigned char)std::lround(outa * 255);
}

} // namespace

Fl_RGB_Image *makeappicon(int size)
{
    // A request below 16 still gives a 16 x 16 picture, so take the size from the picture.
    const int n = std::max(size, 16);
    unsigned char *data = new unsigned char[size_t(n) * n * 4];
    const double s = n / 48.0;
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            double px = (x + 0.5) / s, py = (y + 0.5) / s; // in the 48-pixel design
            sRgba p = {0, 0, 0, 0};
            // Blue tile, lighter at the top.
            unsigned char blue = (unsigned char)(200 - py * 1.6);
            // At size 48 green falls from 133 in the top row to 86 in the bottom one and blue from
            // 199 to 124, so neither leaves the range of a byte.
            blend(p, {38, (unsigned char)(86 + (48 - py)), blue, 255}, roundrect(px, py, 1, 1, 47, 47, 8));
            // The card behind, pale, shifted up and right; its shadow; the card in front, white.
            blend(p, {0, 0, 0, 70}, roundrect(px, py, 17, 9, 43, 33, 3));
            blend(p, {214, 226, 240, 255}, roundrect(px, py, 16, 7, 41, 31, 3));
            blend(p, {0, 0, 0, 80}, roundrect(px, py, 8, 17, 36, 43, 3));
            blend(p, {255, 255, 255, 255}, roundrect(px, py, 6, 15, 34, 41, 3));
            // A question mark of two strokes on the front card.
            double ring = std::hypot(px - 20, py - 24) - 5.5;
            // Leaves out the lower left quarter of the ring, which opens the circle into the hook
            // of the question mark.
            bool upper = py < 26.5 || px > 20;
            if (upper) blend(p, {200, 60, 40, 255}, std::clamp(1.6 - std::fabs(ring) * 1.0, 0.0, 1.0));
            blend(p, {200, 60, 40, 255}, roundrect(px, py, 18.6, 28.5, 21.6, 32, 1));
            blend(p, {200, 60, 40, 255}, roundrect(px, py, 18.6, 34, 21.6, 37, 1.5));
            unsigned char *o = data + (size_t(y) * n + x) * 4;
            o[0] = p.r, o[1] = p.g, o[2] = p.b, o[3] = p.a;
        }
    }
    Fl_RGB_Image *img = new Fl_RGB_Image(data, n, n, 4);
    // Hands the buffer to the image, which frees it with delete[]; it must therefore come from
    // new[].
    img->alloc_array = 1;
    return img;
}

void setwinicon(Fl_Window *window)
{
    if (!window || !window->shown()) return;
    if (!appicon) appicon = makeappicon(48);
    window->icon(appicon);
}

int setapplicon()
{
    if (!appicon) appicon = makeappicon(48);
    // The hook may be unset or return null; setwinicon ignores a null window.
    setwinicon(interneticonwindow ? interneticonwindow() : nullptr);
    setwinicon(mainui ? mainui->winMain : nullptr);
    return 1;
}

void seticontimer(void *)
{
    setwinicon(mainui ? mainui->winMain : nullptr);
    setwinicon(interneticonwindow ? interneticonwindow() : nullptr);
    // repeat_timeout counts from the moment this timeout was due, so the interval does not drift;
    // it belongs inside a timeout callback.
    Fl::repeat_timeout(15, seticontimer);
}
