// Writes what a shown window holds as a PPM picture, for looking at (never compared).
#pragma once

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <vector>

inline bool savewindowppm(Fl_Window *window, const char *path)
{
    window->make_current();
    const int w = window->w(), h = window->h();
    std::vector<uchar> rgb(size_t(w * h * 3));
    fl_read_image(rgb.data(), 0, 0, w, h);
    FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    return std::fclose(f) == 0;
}
