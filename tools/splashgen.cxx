// qvsplashgen: draws the splash picture of the resource pack (a stack of question cards under the
// program's name on the theme's blue) and saves it as a PNG file. With a second argument it draws
// the side pictures of the About, Welcome and Tip of the day windows in the same style: the blue
// panel with the cards at the left, white where the window's own controls sit.
//
//   qvsplashgen OUT.png [about|welcome|tip|update]
//
// Shapes are drawn with 4 x 4 samples a pixel; the name uses a built-in 5 x 7 letter grid, so the
// build needs no font and every build draws the same bytes.
#include "PngWrite.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
int W = 480, H = 300;

struct RGB {
    double r, g, b;
};

std::vector<RGB> canvas;

RGB mix(RGB a, RGB b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Covers the pixels where inside(x, y) holds, weighted by the share of 16 samples inside.
void fill(const std::function<bool(double, double)> &inside, RGB colour, double alpha, int x0, int y0, int x1,
          int y1)
{
    for (int y = std::max(0, y0); y < std::min(H, y1); y++)
        for (int x = std::max(0, x0); x < std::min(W, x1); x++) {
            int n = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    n += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            if (n) canvas[y * W + x] = mix(canvas[y * W + x], colour, alpha * n / 16.0);
        }
}

void roundrect(double x, double y, double w, double h, double r, RGB colour, double alpha = 1)
{
    fill(
        [=](double px, double py) {
            double dx = std::max({x + r - px, 0.0, px - (x + w - r)});
            double dy = std::max({y + r - py, 0.0, py - (y + h - r)});
            return px >= x && px < x + w && py >= y && py < y + h && dx * dx + dy * dy <= r * r;
        },
        colour, alpha, (int)x - 1, (int)y - 1, (int)(x + w) + 2, (int)(y + h) + 2);
}

// The letters the picture needs, five columns by seven rows, '#' set.
const char *glyph(char c)
{
    switch (c) {
    case 'T':
        return "#####..#....#....#....#....#....#..";
    case 'E':
        return "######....####.#....#....#....#####";
    case 'S':
        return ".#####....#.....###.....#....######.";
    case 'A':
        return ".###.#...##...#######...##...##...#";
    case 'R':
        return "####.#...##...#####.#.#..#..#.#...#";
    case 'I':
        return ".###...#....#....#....#....#...###.";
    case 'N':
        return "#...###..##.#.##..###...##...##...#";
    case 'P':
        return "####.#...##...#####.#....#....#....";
    case '?':
        return ".###.#...#....#...#...#.........#..";
    default:
        return "...................................";
    }
}

void text(const char *s, double x, double y, double cell, RGB colour)
{
    for (; *s; s++, x += 6 * cell) {
        const char *g = glyph(*s);
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++)
                if (g[row * 5 + col] == '#')
                    roundrect(x + col * cell, y + row * cell, cell, cell, cell * 0.2, colour);
    }
}

int writepng(const char *path)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(canvas.size() * 3);
    for (const RGB &p : canvas)
        for (double v : {p.r, p.g, p.b})
            rgb.push_back((unsigned char)std::lround(std::min(255.0, std::max(0.0, v))));
    return writepngfile(path, W, H, 3, rgb.data());
}
// The blue panel from x0 to x1 with the fanned cards centred in it at height cy.
void panel(int x0, int x1, double cy)
{
    for (int y = 0; y < H; y++)
        for (int x = x0; x < x1; x++)
            canvas[y * W + x] = mix(RGB{98, 150, 190}, RGB{16, 58, 96}, (double)y / (H - 1));
    double cx = (x0 + x1) / 2.0;
    fill([=](double x,
             double y) { return x >= x0 && x < x1 && std::hypot((x - cx) / 170, (y - cy) / 80) < 1; },
         RGB{255, 255, 255}, 0.08, x0, 0, x1, H);
    const RGB white{252, 252, 252}, edge{176, 190, 204}, shadow{8, 24, 40};
    struct Card {
        double x, y;
    } cards[] = {{cx - 90, cy - 52}, {cx - 50, cy - 62}, {cx - 70, cy - 44}};
    for (const Card &c : cards) {
        roundrect(c.x + 5, c.y + 6, 150, 96, 10, shadow, 0.35);
        roundrect(c.x, c.y, 150, 96, 10, edge);
        roundrect(c.x + 1.5, c.y + 1.5, 147, 93, 9, white);
    }
    const Card &front = cards[2];
    text("?", front.x + 20, front.y + 22, 7, RGB{32, 92, 150});
    roundrect(front.x + 70, front.y + 34, 62, 7, 3.5, RGB{200, 210, 222});
    roundrect(front.x + 70, front.y + 52, 46, 7, 3.5, RGB{200, 210, 222});
}

// The program's name, centred on cx with its top at y.
void name(const char *s, double cx, double y, double cell, RGB colour, bool shade)
{
    double width = std::strlen(s) * 6 * cell - cell;
    if (shade) text(s, cx - width / 2 + 2, y + 2, cell, RGB{10, 36, 62});
    text(s, cx - width / 2, y, cell, colour);
}

void white(int x0, int x1)
{
    for (int y = 0; y < H; y++)
        for (int x = x0; x < x1; x++)
            canvas[y * W + x] = RGB{255, 255, 255};
}

// A light bulb: the tip of the day.
void bulb(double cx, double cy, double r)
{
    fill([=](double x, double y) { return std::hypot(x - cx, y - cy) < r * 1.5; }, RGB{255, 236, 120}, 0.25,
         (int)(cx - 2 * r), (int)(cy - 2 * r), (int)(cx + 2 * r), (int)(cy + 2 * r));
    fill([=](double x, double y) { return std::hypot(x - cx, y - cy) < r; }, RGB{255, 214, 64}, 1,
         (int)(cx - r - 1), (int)(cy - r - 1), (int)(cx + r + 2), (int)(cy + r + 2));
    fill([=](double x, double y) { return std::hypot(x - cx + r * 0.35, y - cy + r * 0.35) < r * 0.3; },
         RGB{255, 250, 220}, 1, (int)(cx - r), (int)(cy - r), (int)cx, (int)cy);
    roundrect(cx - r * 0.45, cy + r * 0.8, r * 0.9, r * 0.7, 2, RGB{150, 160, 172});
    roundrect(cx - r * 0.45, cy + r * 0.95, r * 0.9, 2, 1, RGB{110, 120, 132});
    roundrect(cx - r * 0.45, cy + r * 1.2, r * 0.9, 2, 1, RGB{110, 120, 132});
}
// The program's icon: a blue square with a white card and a question mark, drawn on a
// 48-unit grid scaled to the picture.
void icon()
{
    const double k = W / 48.0;
    canvas.assign(W * H, RGB{255, 255, 255});
    roundrect(0, 0, W, H, 0, RGB{16, 58, 96});
    roundrect(2 * k, 2 * k, 44 * k, 22 * k, 8 * k, RGB{98, 150, 190}, 0.5);
    roundrect(13 * k, 9 * k, 28 * k, 34 * k, 4 * k, RGB{8, 24, 40}, 0.35);
    roundrect(10 * k, 6 * k, 28 * k, 34 * k, 4 * k, RGB{252, 252, 252});
    text("?", 17 * k, 12 * k, 2.6 * k, RGB{32, 92, 150});
}

// A red apple with its stalk and a leaf, on white.
void apple()
{
    canvas.assign(W * H, RGB{255, 255, 255});
    const double cx = W / 2.0, cy = H * 0.58, r = W * 0.33;
    auto body = [=](double x, double y) {
        return std::hypot(x - cx + r * 0.42, (y - cy) * 1.05) < r * 0.82 ||
               std::hypot(x - cx - r * 0.42, (y - cy) * 1.05) < r * 0.82 ||
               (std::fabs(x - cx) < r * 0.5 && std::hypot((x - cx) * 0.6, y - cy - r * 0.1) < r * 0.78);
    };
    fill(body, RGB{200, 30, 36}, 1, 0, 0, W, H);
    fill([=](double x,
             double y) { return body(x, y) && std::hypot(x - cx + r * 0.5, y - cy + r * 0.35) < r * 0.3; },
         RGB{255, 140, 140}, 0.6, 0, 0, W, H);
    roundrect(cx - W * 0.02, cy - r * 1.25, W * 0.04, r * 0.6, W * 0.02, RGB{100, 64, 30});
    fill([=](double x,
             double y) { return std::hypot((x - cx - r * 0.35) * 0.6, y - cy + r * 1.05) < r * 0.2; },
         RGB{60, 150, 50}, 1, 0, 0, W, H);
}
} // namespace

int main(int argc, char **argv)
{
    std::string kind = argc >= 3 ? argv[2] : "splash";
    bool known = kind == "splash" || kind == "about" || kind == "welcome" || kind == "tip" ||
                 kind == "update" || kind == "apple" || kind == "icon";
    if (argc < 2 || argc > (kind == "icon" ? 4 : 3) || !known) {
        std::fprintf(stderr, "usage: qvsplashgen OUT.png [about|welcome|tip|update|apple]\n"
                             "       qvsplashgen OUT.png icon [SIZE]\n");
        return 2;
    }
    if (kind == "icon") {
        W = H = argc == 4 ? std::atoi(argv[3]) : 48;
        if (W < 16 || W > 1024) {
            std::fprintf(stderr, "qvsplashgen: the icon size must lie between 16 and 1024\n");
            return 2;
        }
        icon();
    } else if (kind == "apple") {
        W = H = 96;
        apple();
    } else if (kind == "splash") {
        W = 480, H = 300;
        canvas.assign(W * H, RGB{});
        panel(0, W, 190);
        name("TESSARIN", W / 2.0, 40, 7, RGB{255, 255, 255}, true);
    } else if (kind == "about") {
        W = 227, H = 311;
        canvas.assign(W * H, RGB{});
        panel(0, W, 190);
        name("TESSARIN", W / 2.0, 40, 4, RGB{255, 255, 255}, true);
    } else if (kind == "welcome") {
        W = 610, H = 311;
        canvas.assign(W * H, RGB{});
        white(0, W);
        panel(0, 250, 190);
        name("TESSARIN", 125, 40, 4, RGB{255, 255, 255}, true);
        name("TESSARIN", 430, 60, 6, RGB{32, 92, 150}, false);
        roundrect(268, 130, 325, 3, 1.5, RGB{200, 210, 222});
    } else if (kind == "update") {
        // The still picture of the update window: the cards under a downward arrow.
        W = 225, H = 450;
        canvas.assign(W * H, RGB{});
        panel(0, W, 300);
        name("TESSARIN", W / 2.0, 30, 4, RGB{255, 255, 255}, true);
        roundrect(W / 2.0 - 16, 90, 32, 70, 4, RGB{120, 200, 120});
        fill([](double x, double y) { return y >= 158 && y < 200 && std::fabs(x - 112.5) < (200 - y) * 0.9; },
             RGB{120, 200, 120}, 1, 60, 155, 170, 202);
    } else {
        W = 565, H = 311;
        canvas.assign(W * H, RGB{});
        white(0, W);
        panel(0, 195, 200);
        bulb(97, 70, 26);
        name("TIP", 380, 18, 5, RGB{32, 92, 150}, false);
    }
    if (!writepng(argv[1])) {
        std::fprintf(stderr, "qvsplashgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
