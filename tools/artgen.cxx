// qvartgen: draws the interface pictures of the resource pack that do not come from the icon theme
// and writes each as OUTDIR/<pack id>.png (or .jpg for the card view's pictures), then OUTDIR/stamp:
//
//   qvartgen OUTDIR
//
// The session panel's buttons, the time and summary icons, the countdown clock and the card frame
// are the session window's own drawings (StandinArt); the rest (tool-bar background, search field
// caps, image-button faces, the statistics panel's switch, the list bullet, the "to/from question
// and answer" faces and the update animation) is drawn here. Shapes use 4 x 4 samples a pixel, so
// every build writes the same bytes.
#include "PngWrite.h"

#include "common/FrameBuffer.h"
#include "common/JpegFile.h"
#include "sessionview/logic/StandinArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct Rgb {
    int r, g, b;
};

using Shape = std::function<bool(double x, double y)>;

// An RGBA picture, transparent until painted.
struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {}

    void paint(const Shape &inside, Rgb c, double opacity = 1)
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int hits = 0;
                for (int sy = 0; sy < 4; sy++)
                    for (int sx = 0; sx < 4; sx++)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                if (hits) over(x, y, c, opacity * hits / 16.0);
            }
    }
    void over(int x, int y, Rgb c, double a)
    {
        unsigned char *p = &px[(size_t(y) * w + x) * 4];
        double da = p[3] / 255.0, oa = a + da * (1 - a);
        const int src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; k++)
            p[k] = (unsigned char)std::lround((src[k] * a + p[k] * da * (1 - a)) / oa);
        p[3] = (unsigned char)std::lround(oa * 255);
    }
    // One horizontal line a row from top to bottom colour.
    void gradient(Rgb top, Rgb bottom, const Shape &inside)
    {
        for (int y = 0; y < h; y++) {
            double t = h > 1 ? double(y) / (h - 1) : 0;
            Rgb c{int(top.r + (bottom.r - top.r) * t), int(top.g + (bottom.g - top.g) * t),
                  int(top.b + (bottom.b - top.b) * t)};
            paint([&](double px_, double py) { return py >= y && py < y + 1 && inside(px_, py); }, c);
        }
    }
};

Shape roundrect(double x0, double y0, double x1, double y1, double r)
{
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)}), dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
        return dx * dx + dy * dy <= r * r;
    };
}

Shape outline(const Shape &outer, const Shape &inner)
{
    return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}

Shape disc(double cx, double cy, double r)
{
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

Shape triangle(double ax, double ay, double bx, double by, double cx, double cy)
{
    return [=](double x, double y) {
        auto side = [&](double px, double py, double qx, double qy) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        double a = side(ax, ay, bx, by), b = side(bx, by, cx, cy), c = side(cx, cy, ax, ay);
        return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
    };
}

// Five-by-seven letters for the question and answer faces.
Shape letter(char c, double x0, double y0, double cell)
{
    static const char *q[] = {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"};
    static const char *a[] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    const char **rows = c == 'Q' ? q : a;
    return [=](double x, double y) {
        int col = int(std::floor((x - x0) / cell)), row = int(std::floor((y - y0) / cell));
        return col >= 0 && col < 5 && row >= 0 && row < 7 && rows[row][col] == '#';
    };
}

bool saved(const std::string &dir, int id, const Canvas &c)
{
    std::string path = dir + "/" + std::to_string(id) + ".png";
    if (writepngfile(path.c_str(), c.w, c.h, 4, c.px.data())) return true;
    std::fprintf(stderr, "qvartgen: cannot write %s\n", path.c_str());
    return false;
}

// A picture of the session window's drawings; JPEG for the card view, which reads frame buffers.
bool savedart(const std::string &dir, int id, int art, bool jpeg)
{
    CFrameBuffer *fb = standinart(art);
    if (!fb) {
        std::fprintf(stderr, "qvartgen: no drawing %d\n", art);
        return false;
    }
    bool ok;
    std::string path = dir + "/" + std::to_string(id) + (jpeg ? ".jpg" : ".png");
    if (jpeg) {
        std::vector<unsigned char> rgb;
        for (size_t i = 0; i < size_t(fb->width) * fb->height; i++)
            for (int k = 0; k < 3; k++)
                rgb.push_back(fb->data()[i * fb->bpp + k]);
        ok = savejpegfile(path.c_str(), 95, fb->width, fb->height, rgb.data()) == 1;
    } else {
        ok = writepngfile(path.c_str(), fb->width, fb->height, fb->bpp, fb->data()) == 1;
    }
    fb->release();
    delete fb;
    if (!ok) std::fprintf(stderr, "qvartgen: cannot write %s\n", path.c_str());
    return ok;
}

const Rgb kBlue{50, 110, 200}, kDark{40, 60, 90}, kEdge{150, 160, 176};

// The main tool bar's background: a glossy upper half over a deeper lower half, a dark line at the
// bottom; every column alike, so the rest of the bar repeats the rightmost one.
Canvas rebar()
{
    Canvas c(360, 70);
    c.gradient({253, 254, 255}, {206, 220, 238}, [](double, double) { return true; });
    c.paint([](double, double y) { return y < 34; }, {255, 255, 255}, 0.45);
    c.paint([](double, double y) { return y >= 34 && y < 35; }, {190, 206, 228}, 0.6);
    c.paint([](double, double y) { return y >= 69; }, {150, 168, 194});
    return c;
}

// The search field's ends: a rounded half in the field's colour with its frame.
Canvas searchcap(bool left)
{
    Canvas c(8, 25);
    Shape outer = left ? roundrect(0, 0, 16, 25, 7) : roundrect(-8, 0, 8, 25, 7);
    Shape inner = left ? roundrect(1, 1, 16, 24, 6) : roundrect(-8, 1, 7, 24, 6);
    c.paint(inner, {239, 241, 244});
    c.paint(outline(outer, inner), {141, 155, 176});
    return c;
}

Canvas buttonface(Rgb top, Rgb bottom, Rgb edge, int size)
{
    Canvas c(size, size);
    Shape inner = roundrect(1, 1, size - 1, size - 1, 3);
    c.gradient(top, bottom, inner);
    c.paint(outline(roundrect(0, 0, size, size, 4), inner), edge);
    return c;
}

// The statistics panel's switch: a chevron down (collapsed, click to open) or up.
Canvas chevron(bool down)
{
    Canvas c(16, 16);
    c.paint(disc(8, 8, 7.5), {255, 255, 255}, 0.9);
    c.paint(outline(disc(8, 8, 7.5), disc(8, 8, 6.6)), kEdge);
    if (down)
        c.paint(triangle(4, 6, 12, 6, 8, 11), kDark);
    else
        c.paint(triangle(4, 10, 12, 10, 8, 5), kDark);
    return c;
}

// "Into the question/answer" (arrow then letter) and "from" (letter then arrow) faces.
Canvas qaface(char which, bool into)
{
    Canvas c(34, 16);
    double ax = into ? 1 : 18, lx = into ? 22 : 2;
    c.paint(roundrect(ax, 6, ax + 9, 10, 1), kBlue);
    c.paint(triangle(ax + 8, 2, ax + 8, 14, ax + 14, 8), kBlue);
    c.paint(letter(which, lx, 1, 2), which == 'Q' ? Rgb{32, 92, 150} : Rgb{30, 120, 50});
    return c;
}

Canvas bullet()
{
    Canvas c(10, 10);
    c.paint(disc(5, 5, 3.5), kBlue);
    c.paint(disc(4.2, 4.2, 1.3), {255, 255, 255}, 0.5);
    return c;
}

// Frame k of the update animation, laid over the still picture: a row of four dots under the
// arrow of the still picture with dot k lit, as if the download ran down the row.
Canvas updateframe(int k)
{
    Canvas c(225, 450);
    for (int i = 0; i < 4; i++) {
        double cx = 112.5 + (i - 1.5) * 22, cy = 225;
        if (i == k) {
            c.paint(disc(cx, cy, 9), {170, 255, 170}, 0.35);
            c.paint(disc(cx, cy, 6), {120, 220, 120});
        } else {
            c.paint(disc(cx, cy, 5), {255, 255, 255}, 0.45);
        }
    }
    return c;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvartgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Pack id -> drawing of the session window, in the order of the start-up picture table.
    static const struct {
        int id, art;
    } session[] = {
        {1024, 0},
        {1022, 1},
        {1020, 2},
        {1035, 3},
        {1021, 4},
        {1023, 5},
        {1029, 6},
        {1031, 7},
        {1028, 8},
        {1030, 9},
        {1033, 10},
        {1034, 11},
        {1032, 12},
        {1049, 13},
        {1048, 14},
        {1046, 15},
        {1072, 20},
        {1075, 21},
        {1074, 22},
        {1073, 23},
        {1027, ART_BUTTON_NORMAL},
        {1026, ART_BUTTON_HOVER},
        {1025, ART_BUTTON_FOCUS},
        {1063, ART_CLOCK},
    };
    bool ok = true;
    for (const auto &s : session)
        ok = savedart(dir, s.id, s.art, false) && ok;
    ok = savedart(dir, 1155, ART_CARD_BODY, true) && ok;
    ok = savedart(dir, 1084, ART_CARD_LEFT, true) && ok;
    ok = savedart(dir, 1157, ART_CARD_RIGHT, true) && ok;

    ok = saved(dir, 1169, rebar()) && ok;
    ok = saved(dir, 1040, searchcap(true)) && ok;
    ok = saved(dir, 1041, searchcap(false)) && ok;
    ok = saved(dir, 1016, buttonface({253, 253, 253}, {226, 229, 234}, kEdge, 25)) && ok;
    ok = saved(dir, 1015, buttonface({236, 246, 255}, {186, 218, 246}, {60, 127, 177}, 25)) && ok;
    ok = saved(dir, 1012, buttonface({253, 253, 253}, {226, 229, 234}, kEdge, 20)) && ok;
    ok = saved(dir, 1011, buttonface({236, 246, 255}, {186, 218, 246}, {60, 127, 177}, 20)) && ok;
    ok = saved(dir, 1014, chevron(true)) && ok;
    ok = saved(dir, 1013, chevron(false)) && ok;
    ok = saved(dir, 1003, qaface('Q', true)) && ok;
    ok = saved(dir, 1002, qaface('A', true)) && ok;
    ok = saved(dir, 1156, qaface('Q', false)) && ok;
    ok = saved(dir, 1000, qaface('A', false)) && ok;
    ok = saved(dir, 1159, bullet()) && ok;
    for (int k = 0; k < 4; k++)
        ok = saved(dir, 1170 + k, updateframe(k)) && ok;
    if (!ok) return 1;
    FILE *stamp = std::fopen((dir + "/stamp").c_str(), "w");
    return stamp && std::fclose(stamp) == 0 ? 0 : 1;
}
