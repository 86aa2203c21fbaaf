// Writes the pixels of a window drawn in full (synth::snapshot) to a PNG file, for looking at.
#pragma once

#include "testsupport/SyntheticEvents.h"

#include <png.h>

#include <cstdio>
#include <string>

inline bool writepng(const std::string &path, const synth::Snapshot &s)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.w, s.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.h; y++)
        png_write_row(png, const_cast<png_bytep>(s.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// The file a screenshot goes to: TESSARIN_SESSION_SCREENSHOT with "-<name>" put before its ".png";
// empty when the variable is not set.
inline std::string shotpath(const char *name)
{
    const char *base = getenv("TESSARIN_SESSION_SCREENSHOT");
    if (!base || !*base) return "";
    std::string p = base;
    std::string::size_type dot = p.rfind(".png");
    if (dot == std::string::npos) dot = p.size();
    return p.substr(0, dot) + "-" + name + ".png";
}
