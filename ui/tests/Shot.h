// Writes a window's pixels to the PNG file named by TESSARIN_SCREENSHOT_DIR/<name>.png, when that
// variable is set; screenshots are for looking at, never compared.
#pragma once

#include "testsupport/SyntheticEvents.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void shot(Fl_Window *win, const char *name)
{
    const char *dir = std::getenv("TESSARIN_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    synth::Snapshot s = synth::snapshot(win);
    std::string path = std::string(dir) + "/" + name + ".png";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.w, s.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.h; ++y)
        png_write_row(png, const_cast<png_bytep>(s.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}
