/*
 * Draws small icons, button faces and card parts in memory from geometric shapes. A Shape answers
 * whether a point lies inside it, and paint samples it and blends a colour into a canvas, so later
 * calls cover earlier ones. Inside standinart, glyph picks the drawing for an index and padded
 * centres the button icons. Nothing is cached: each call allocates a new picture, which the caller
 * must release and delete.
 */
#include "StandinArt.h"

#include <cmath>
#include <functional>

namespace
{

// The channels are signed ints because buttonback interpolates with differences that can be
// negative, such as 222 - 250.
struct Rgb {
    int r, g, b;
};

using Shape = std::function<bool(float x, float y)>;

// Gives a fully transparent picture of four bytes per pixel, the layout paint relies on for its
// offsets and its alpha byte.
CFrameBuffer *canvas(int w, int h)
{
    CFrameBuffer *fb = new CFrameBuffer;
    fb->alloc(w, h, 4);
    for (size_t i = 0; i < fb->bytes(); i++)
        fb->data()[i] = 0;
    return fb;
}

// Lays a shape over the picture with 4 x 4 samples per pixel, so edges come out smooth.
void paint(CFrameBuffer *fb, const Shape &inside, Rgb c, float opacity = 1.0f)
{
    for (int y = 0; y < fb->height; y++)
        for (int x = 0; x < fb->width; x++) {
            int hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f);
            // Skipping untouched pixels also keeps oa above 0 for the division below.
            if (!hits) continue;
            float a = opacity * float(hits) / 16.0f;
            unsigned char *p = fb->data() + (size_t(y) * size_t(fb->width) + size_t(x)) * 4;
            float da = p[3] / 255.0f;
            // Blends the colour over what is there, with colours stored unmultiplied by alpha.
            // With 8 of 16 hits at full opacity, a is 0.5: a transparent pixel takes the full
            // colour with alpha 128, while white over opaque black gives 128.
            float oa = a + da * (1.0f - a);
            const int src[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; k++)
                p[k] = (unsigned char)std::lround((src[k] * a + p[k] * da * (1.0f - a)) / oa);
            p[3] = (unsigned char)std::lround(oa * 255.0f);
        }
}

Shape disc(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// The radius r is the outer edge and the thickness t grows inwards from it.
Shape ring(float cx, float cy, float r, float t)
{
    return [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return d <= r && d >= r - t;
    };
}

// A thick line from (x0, y0) to (x1, y1) with round ends.
Shape bar(float x0, float y0, float x1, float y1, float t)
{
    return [=](float x, float y) {
        float dx = x1 - x0, dy = y1 - y0;
        float len2 = dx * dx + dy * dy;
        // Projects the point onto the line and clamps to its ends, which makes the round caps.
        // When both ends coincide u stays 0 and the shape is a disc.
        float u = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        u = u < 0 ? 0 : (u > 1 ? 1 : u);
        float px = x0 + u * dx - x, py = y0 + u * dy - y;
        // Compares squares to avoid a root: the limit is half the thickness, squared.
        return px * px + py * py <= t * t / 4;
    };
}

Shape box(float x0, float y0, float x1, float y1)
{
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

Shape triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return [=](float x, float y) {
        // Each value tells on which side of one edge the point lies. Mixed signs mean outside, so
        // the corners may be given in either direction, and a point on an edge counts as inside.
        float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
        float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
        float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}

Shape star(float cx, float cy, float r)
{
    return [=](float x, float y) {
        // The quarter turn puts angle 0 straight up, as y grows downwards, so one tip points to
        // the top.
        float a = std::atan2(y - cy, x - cx) + float(M_PI) / 2.0f;
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        // Position within one of five equal sectors, from 0 to 1. Adding two full turns keeps the
        // fmod argument positive.
        float seg =
            std::fmod(a + 4.0f * float(M_PI), 2.0f * float(M_PI) / 5.0f) / (2.0f * float(M_PI) / 5.0f);
        // The outline is at r on a sector's border and at 0.45 r in its middle: for r = 10, tips
        // at 10 and notches at 4.5.
        float edge = r * (0.45f + 0.55f * std::fabs(seg - 0.5f) * 2.0f);
        return d <= edge;
    };
}

// A round rating face: a coloured disc with a white mark on it.
CFrameBuffer *face(Rgb c, const std::function<void(CFrameBuffer *)> &mark)
{
    CFrameBuffer *fb = canvas(32, 32);
    // The shadow goes first and 0.8 pixels lower, so only its bottom rim shows below the disc.
    paint(fb, disc(16, 16.8f, 14), {0, 0, 0}, 0.25f);
    paint(fb, disc(16, 16, 14), c);
    // The highlight touches the disc's top at y = 2 (11 - 9 and 16 - 14) and so stays within it.
    paint(fb, disc(16, 11, 9), {255, 255, 255}, 0.25f);
    mark(fb);
    return fb;
}

const Rgb white = {255, 255, 255};

CFrameBuffer *buttonback(Rgb top, Rgb bottom, Rgb edge)
{
    CFrameBuffer *fb = canvas(44, 44);
    for (int y = 0; y < 44; y++) {
        // Runs from 0 in the first row to 1 in the last, so both end colours are reached exactly.
        float t = y / 43.0f;
        Rgb c = {int(top.r + (bottom.r - top.r) * t), int(top.g + (bottom.g - top.g) * t),
                 int(top.b + (bottom.b - top.b) * t)};
        paint(
            fb,
            [=](float x, float yy) {
                // Limits the shape to this row; the half-open range gives each sample to one row
                // only.
                if (yy < y || yy >= y + 1) return false;
                // Distances past the straight part, 0 in the middle, give corners of radius 6. The
                // point (2, 3) has 4 and 3, and 16 + 9 = 25 is within 36.
                float rx = x < 6 ? 6 - x : (x > 38 ? x - 38 : 0),
                      ry = yy < 6 ? 6 - yy : (yy > 38 ? yy - 38 : 0);
                return rx * rx + ry * ry <= 36;
            },
            c);
    }
    paint(
        fb,
        [](float x, float y) {
            float rx = x < 6 ? 6 - x : (x > 38 ? x - 38 : 0), ry = y < 6 ? 6 - y : (y > 38 ? y - 38 : 0);
            float d = std::sqrt(rx * rx + ry * ry);
            bool border = x < 1 || x > 43 || y < 1 || y > 43;
            // The outline is the outermost pixel: distances 5 to 6 in the corners and along the
            // straight sides.
            return (d <= 6 && d >= 5) || (border && d <= 6);
        },
        edge);
    return fb;
}

CFrameBuffer *clock(Rgb c)
{
    CFrameBuffer *fb = canvas(40, 40);
    paint(fb, disc(20, 20, 16), white);
    paint(fb, ring(20, 20, 16, 3), c);
    paint(fb, bar(20, 20, 20, 9, 2.5f), {40, 40, 40});
    paint(fb, bar(20, 20, 27, 23, 2.5f), {40, 40, 40});
    // The knob ends at y = 4, where the rim begins (20 - 16).
    paint(fb, box(17, 1, 23, 4), c);
    return fb;
}

// Unlike canvas, this makes an opaque picture of three bytes per pixel, which paint must not be
// used on.
CFrameBuffer *solid(int w, int h, const std::function<Rgb(int x, int y)> &colour)
{
    CFrameBuffer *fb = new CFrameBuffer;
    fb->alloc(w, h, 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgb c = colour(x, y);
            fb->setpixel(x, y, (unsigned char)c.r, 0);
            fb->setpixel(x, y, (unsigned char)c.g, 1);
            fb->setpixel(x, y, (unsigned char)c.b, 2);
        }
    return fb;
}

// An icon of a session button: the 32 x 32 glyph in the middle of the button's 44 x 44 face.
CFrameBuffer *padded(CFrameBuffer *glyph)
{
    if (!glyph) return nullptr;
    CFrameBuffer *fb = canvas(44, 44);
    for (int y = 0; y < glyph->height; y++)
        for (int x = 0; x < glyph->width; x++)
            for (int k = 0; k < 4; k++)
                fb->setpixel(x + 6, y + 6,
                             glyph->data()[(size_t(y) * size_t(glyph->width) + size_t(x)) * 4 + size_t(k)],
                             k);
    glyph->release();
    delete glyph;
    return fb;
}

// Declared ahead because standinart calls it before its definition.
CFrameBuffer *glyph(int index);

} // namespace

CFrameBuffer *standinart(int index)
{
    // Every glyph from 0 to 12 is 32 x 32, as padded needs; other indices keep their own size,
    // such as 40 x 40 for the clocks.
    if (index >= 0 && index <= 12) return padded(glyph(index));
    return glyph(index);
}

namespace
{

// Builds a new picture on each call and returns null for an index without a case. A new case from
// 0 to 12 must keep to the 32 x 32 canvas.
CFrameBuffer *glyph(int index)
{
    const Rgb red = {204, 51, 43}, orange = {232, 130, 30}, yellow = {230, 190, 40}, green = {70, 160, 60},
              dgreen = {30, 120, 50}, blue = {50, 110, 200}, violet = {120, 70, 170}, grey = {120, 120, 120};
    switch (index) {
    case 0:
        return face(blue, [](CFrameBuffer *f) { paint(f, triangle(12, 8, 12, 24, 25, 16), white); });
    case 1:
        return face(red, [](CFrameBuffer *f) {
            paint(f, bar(10, 10, 22, 22, 4), white);
            paint(f, bar(22, 10, 10, 22, 4), white);
        });
    case 2:
        return face(orange, [](CFrameBuffer *f) { paint(f, bar(9, 16, 23, 16, 4), white); });
    case 3:
        return face(yellow, [](CFrameBuffer *f) { paint(f, ring(16, 16, 7, 3), white); });
    case 4:
        return face(green, [](CFrameBuffer *f) {
            paint(f, bar(9, 17, 14, 22, 4), white);
            paint(f, bar(14, 22, 23, 10, 4), white);
        });
    case 5:
        return face(dgreen, [](CFrameBuffer *f) { paint(f, star(16, 16.5f, 10), white); });
    case 6:
        return face(violet, [](CFrameBuffer *f) {
            paint(f, triangle(8, 16, 17, 9, 17, 23), white);
            paint(f, bar(16, 16, 24, 16, 4), white);
        });
    case 7: {
        CFrameBuffer *f = canvas(32, 32);
        paint(f, bar(8, 24, 23, 9, 6), {230, 170, 60});
        paint(f, bar(22, 10, 25, 7, 6), {220, 110, 110});
        paint(f, triangle(5, 27, 6, 22, 10, 26), {60, 60, 60});
        return f;
    }
    case 8: { // classic view: two panes above each other
        CFrameBuffer *f = canvas(32, 32);
        paint(f, box(5, 5, 27, 14), blue);
        paint(f, box(5, 18, 27, 27), {90, 150, 220});
        return f;
    }
    case 9: { // card view: a card over another
        CFrameBuffer *f = canvas(32, 32);
        // The rear card is painted first so that the front one covers it.
        paint(f, box(9, 4, 27, 22), grey);
        paint(f, box(5, 9, 23, 28), {250, 245, 225});
        paint(f, box(5, 9, 23, 10), {150, 120, 80});
        paint(f, box(5, 27, 23, 28), {150, 120, 80});
        return f;
    }
    case 10:
        return face(grey, [](CFrameBuffer *f) {
            paint(f, ring(16, 16, 8, 3), white);
            paint(f, triangle(5, 14, 12, 14, 8.5f, 20), white);
        });
    case 11:
        return face(red, [](CFrameBuffer *f) {
            paint(f, ring(16, 16, 9, 3), white);
            paint(f, bar(10, 22, 22, 10, 3), white);
        });
    case 12:
        return face(dgreen, [](CFrameBuffer *f) {
            paint(f, bar(6, 17, 10, 21, 3), white);
            paint(f, bar(10, 21, 17, 11, 3), white);
            paint(f, bar(14, 17, 18, 21, 3), white);
            paint(f, bar(18, 21, 25, 11, 3), white);
        });
    case 13:
        return clock(blue);
    case 14:
        return clock(green);
    case 15:
        return clock(orange);
    case 20:
        return clock(violet);
    case 21:
        return clock(blue);
    case 22:
        return clock(green);
    case 23:
        return clock(orange);
    case ART_CLOCK:
        return clock(red);
    case ART_BUTTON_NORMAL:
        return buttonback({250, 250, 250}, {222, 226, 232}, {160, 166, 176});
    case ART_BUTTON_HOVER:
        return buttonback({236, 246, 255}, {186, 218, 246}, {60, 127, 177});
    case ART_BUTTON_FOCUS:
        return buttonback({244, 248, 252}, {210, 224, 240}, {90, 150, 210});
    case ART_CARD_BODY: // paper with faint ruling
        return solid(64, 24, [](int, int y) { return y == 23 ? Rgb{238, 234, 220} : Rgb{253, 251, 244}; });
    case ART_CARD_LEFT:
    case ART_CARD_RIGHT: {
        bool left = index == ART_CARD_LEFT;
        return solid(8, 16, [left](int x, int) {
            // The left picture meets the card at x = 7 and the right one at x = 0, so the two
            // mirror each other. The edge column gets 150, and the others rise from 44 beside it
            // to 68 at distance 7.
            int d = left ? 7 - x : x; // distance from the card's edge
            int v = d == 0 ? 150 : 40 + d * 4;
            return Rgb{v, int(v * 0.8), int(v * 0.6)};
        });
    }
    default:
        return nullptr;
    }
}

} // namespace
