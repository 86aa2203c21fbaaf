// qvtexgen: draws the card-view backgrounds of the resource pack (basket, brick, grass, marble,
// wallpaper, water, wood) and saves them as JPEG files in the given folder.
//
//   qvtexgen OUTDIR
//
// Every picture is computed from periodic noise and simple shapes with a fixed seed, so the
// textures tile seamlessly when the card view repeats them and every build draws the same bytes.
#include "common/JpegFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

const int S = 384; // edge of every texture, in pixels
const double PI = 3.14159265358979323846;

struct RGB {
    double r, g, b;
};

RGB mix(RGB a, RGB b, double t)
{
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

RGB scale(RGB a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double rnd(uint32_t x, uint32_t y, uint32_t seed)
{
    return (hash(x, y, seed) & 0xffffff) / double(0xffffff);
}

// Value noise on a lattice of `cells` cells across the texture, wrapping at the edges.
double noise(double x, double y, int cells, uint32_t seed)
{
    double fx = x / S * cells, fy = y / S * cells;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) {
        return rnd(uint32_t(((i % cells) + cells) % cells), uint32_t(((j % cells) + cells) % cells), seed);
    };
    double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of noise octaves, 0 to 1.
double fbm(double x, double y, int cells, int octaves, uint32_t seed)
{
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * noise(x, y, cells << o, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
    }
    return sum / norm;
}

using Shader = std::function<RGB(double, double)>;

bool render(const std::string &path, const Shader &shade)
{
    std::vector<unsigned char> px(size_t(S) * S * 3);
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            RGB c = shade(x + 0.5, y + 0.5);
            unsigned char *p = &px[(size_t(y) * S + x) * 3];
            p[0] = (unsigned char)std::lround(std::fmin(255, std::fmax(0, c.r)));
            p[1] = (unsigned char)std::lround(std::fmin(255, std::fmax(0, c.g)));
            p[2] = (unsigned char)std::lround(std::fmin(255, std::fmax(0, c.b)));
        }
    return savejpegfile(path.c_str(), 88, S, S, px.data()) == 1;
}

// Planks running across, each with its own shade, wavy grain and a dark joint between them.
RGB wood(double x, double y)
{
    const int plank = S / 4;
    int row = int(y) / plank;
    double v = y - row * plank;
    double warp = fbm(x, y, 4, 3, 11) * 10;
    double grain = 0.5 + 0.5 * std::sin((v + warp + row * 7) * 2 * PI / 9.0 + 3 * fbm(x, y, 8, 2, 12));
    double streak = fbm(x * 1.0, y * 6.0, 24, 3, 13);
    RGB light{176, 118, 66}, dark{110, 64, 30};
    RGB c = mix(light, dark, 0.55 * grain + 0.45 * streak);
    c = scale(c, 0.88 + 0.24 * rnd(uint32_t(row), 0, 14));
    if (v < 2 || v > plank - 2) c = scale(c, 0.55);
    return c;
}

// White stone with grey veins bent by turbulence.
RGB marble(double x, double y)
{
    double t = fbm(x, y, 4, 5, 21);
    double vein = std::fabs(std::sin((x + y) * 2 * PI / S * 3 + t * 9));
    vein = std::pow(vein, 0.35);
    RGB stone = mix(RGB{238, 236, 230}, RGB{214, 212, 208}, fbm(x, y, 8, 3, 22));
    return mix(RGB{96, 98, 108}, stone, vein);
}

// Bricks in running bond with light mortar joints.
RGB brick(double x, double y)
{
    const int bh = 32, bw = 64, joint = 4;
    int row = int(y) / bh;
    double sx = x + (row % 2) * bw / 2.0;
    int col = int(sx) / bw % (S / bw);
    double u = std::fmod(sx, bw), v = std::fmod(y, bh);
    double grit = fbm(x, y, 48, 2, 31);
    if (u < joint || v < joint) return mix(RGB{196, 190, 178}, RGB{160, 154, 144}, grit);
    RGB base = mix(RGB{168, 66, 44}, RGB{124, 46, 32}, rnd(uint32_t(col), uint32_t(row), 32));
    double edge = std::fmin(std::fmin(u - joint, bw - u), std::fmin(v - joint, bh - v));
    return scale(mix(base, RGB{90, 40, 30}, 0.5 * grit), edge < 2 ? 0.8 : 1.0);
}

// Plaited straw: horizontal and vertical strands alternate in a checkerboard, each strand rounded
// by shading across its width.
RGB basket(double x, double y)
{
    const int cell = 32;
    int cx = int(x) / cell, cy = int(y) / cell;
    double u = std::fmod(x, cell) / cell, v = std::fmod(y, cell) / cell;
    bool across = (cx + cy) % 2 == 0;
    double w = across ? v : u; // position across the strand
    double along = across ? u : v;
    double round = std::sin(w * PI);
    double fibre = fbm(across ? x : x * 4, across ? y * 4 : y, 8, 2, across ? 41 : 42);
    RGB straw = mix(RGB{214, 178, 106}, RGB{168, 126, 62}, fibre);
    double shade = 0.45 + 0.55 * round;
    shade *= 0.8 + 0.2 * std::sin(along * PI); // dips where the strand goes under its neighbour
    return scale(straw, shade);
}

// A lawn seen from above at a slant: thousands of tapered blades, each darker at its root and
// lighter at its tip, drawn back to front over dark ground. The lawn is painted as part of an
// endless one: the blades of the tiles above and below are drawn too, each in its place in the
// back-to-front order, so a tip reaching over the edge covers and is covered as it would be inside
// the tile, and the copies of the tile meet without a seam. Blades wrap at the left and right.
const std::vector<RGB> &lawn()
{
    static std::vector<RGB> px;
    if (!px.empty()) return px;
    px.resize(size_t(S) * S);
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++)
            px[size_t(y) * S + x] = mix(RGB{22, 50, 14}, RGB{44, 84, 24}, fbm(x, y, 8, 3, 51));
    const int blades = 4200;
    // Roots in scan order from the top of the tile above to the bottom of the tile below, so nearer
    // (lower) blades cover farther ones.
    for (int tile = -1; tile <= 1; tile++)
        for (int i = 0; i < blades; i++) {
            double by = double(i) * S / blades + rnd(uint32_t(i), 1, 52) * 3 + tile * S;
            double bx = rnd(uint32_t(i), 2, 52) * S;
            double len = 18 + 30 * rnd(uint32_t(i), 3, 52);
            if (by < 0 || by - len >= S) continue; // nothing of it in this tile
            double lean = (rnd(uint32_t(i), 4, 52) - 0.5) * 22;
            double width = 1.4 + 1.6 * rnd(uint32_t(i), 5, 52);
            RGB root = mix(RGB{30, 78, 20}, RGB{58, 104, 26}, rnd(uint32_t(i), 6, 52));
            RGB tip = mix(RGB{104, 170, 56}, RGB{176, 206, 92}, rnd(uint32_t(i), 7, 52));
            for (double t = 0; t <= 1; t += 0.5 / len) {
                double cx = bx + lean * t * t, cy = by - len * t;
                int y = int(std::floor(cy));
                if (y < 0 || y >= S) continue;
                double half = width * (1 - t) / 2 + 0.35;
                // A lighter midrib and darker edges make each blade read as a blade.
                for (int x = int(std::floor(cx - half)); x <= int(std::ceil(cx + half)); x++) {
                    double d = std::fabs(x + 0.5 - cx) / half;
                    if (d > 1) continue;
                    px[size_t(y) * S + size_t(((x % S) + S) % S)] = scale(mix(root, tip, t), 1.08 - 0.3 * d);
                }
            }
        }
    return px;
}

RGB grass(double x, double y)
{
    return lawn()[size_t(y) * S + size_t(x)];
}

// Sunlit water: bright caustic lines over deep blue, the lines bent by noise.
RGB water(double x, double y)
{
    double wx = x + 18 * fbm(x, y, 4, 3, 61), wy = y + 18 * fbm(x, y, 4, 3, 62);
    double a = std::sin(wx * 2 * PI / S * 6), b = std::sin(wy * 2 * PI / S * 5);
    double c = std::sin((wx + wy) * 2 * PI / S * 4);
    double caustic = std::pow(1 - std::fabs(a + b + c) / 3, 6);
    RGB deep{18, 74, 138}, shallow{42, 128, 186}, glint{196, 232, 250};
    return mix(mix(deep, shallow, fbm(x, y, 6, 3, 63)), glint, caustic * 1.6);
}

// Striped paper with a repeated diamond and dot motif.
RGB wallpaper(double x, double y)
{
    const int tile = 64;
    double u = std::fmod(x, tile) - tile / 2.0, v = std::fmod(y, tile) - tile / 2.0;
    RGB paper = mix(RGB{236, 226, 196}, RGB{226, 214, 180}, fbm(x, y, 24, 2, 71) * 0.6);
    if (std::fmod(x, tile) < 3) paper = RGB{190, 160, 110};
    double diamond = std::fabs(u) + std::fabs(v);
    if (diamond < 18 && diamond > 13) return RGB{150, 72, 64};
    if (diamond < 8) return mix(RGB{122, 140, 92}, RGB{150, 72, 64}, diamond / 8);
    double cu = std::fmod(x + tile / 2.0, tile) - tile / 2.0,
           cv = std::fmod(y + tile / 2.0, tile) - tile / 2.0;
    if (cu * cu + cv * cv < 16) return RGB{122, 140, 92};
    return paper;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvtexgen OUTDIR\n");
        return 1;
    }
    const std::string out = argv[1];
    const struct {
        const char *name;
        RGB (*shade)(double, double);
    } textures[] = {
        {"basket", basket},       {"brick", brick}, {"grass", grass}, {"marble", marble},
        {"wallpaper", wallpaper}, {"water", water}, {"wood", wood},
    };
    for (const auto &t : textures) {
        std::string path = out + "/" + t.name + ".jpg";
        if (!render(path, t.shade)) {
            std::fprintf(stderr, "qvtexgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
