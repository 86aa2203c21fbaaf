/*
 * Draws three button pictures pixel by pixel, each on its first request, and returns that same
 * image from then on.
 */
#include "ButtonPictures.h"

#include <FL/Fl_RGB_Image.H>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

const int SIZE = 18;

// An 18 x 18 picture whose pixels inside(x, y) holds for have the colour, the rest transparent.
Fl_RGB_Image *picture(unsigned char r, unsigned char g, unsigned char b,
                      const std::function<bool(int, int)> &inside)
{
    // Fl_RGB_Image only points at the pixels it is given, so they must outlive it. When keep
    // grows, the inner vectors move but their buffers stay where they are.
    static std::vector<std::vector<unsigned char>> keep;
    keep.emplace_back(size_t(SIZE) * SIZE * 4, 0);
    unsigned char *px = keep.back().data();
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            if (!inside(x, y)) continue;
            unsigned char *p = px + (y * SIZE + x) * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return new Fl_RGB_Image(px, SIZE, SIZE, 4);
}

} // namespace

Fl_RGB_Image *recordpicture()
{
    static Fl_RGB_Image *img =
        picture(200, 30, 30, [](int x, int y) { return std::hypot(x - 8.5, y - 8.5) <= 7.5; });
    return img;
}

Fl_RGB_Image *stoppicture()
{
    static Fl_RGB_Image *img =
        picture(60, 60, 60, [](int x, int y) { return x >= 3 && x < 15 && y >= 3 && y < 15; });
    return img;
}

Fl_RGB_Image *playpicture()
{
    static Fl_RGB_Image *img = picture(30, 150, 50, [](int x, int y) {
        // The half height shrinks from 8.2 at x = 4 (rows 1 to 16) to 0.5 at x = 15 (rows 8 and
        // 9).
        return x >= 4 && x <= 15 && std::abs(y - 8.5) <= (15 - x) * 0.7 + 0.5;
    });
    return img;
}
