/*
 * Converts between XPM text, FLTK images and plain frame buffers. The images made here come from
 * newrgbimage, which checks the size and hands the pixel block to the image; the converters then
 * fill that block through rgbdata. xpm2rgba first builds a table from colour code to RGBA and then
 * looks up each pixel's code. Results are new objects that the caller must delete, and null
 * reports unusable input.
 */
#include "XpmImage.h"

#include <FL/Fl_Image.H>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

int hexval(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

int hexbyte(char high, char low)
{
    return 16 * hexval(high) + hexval(low);
}

// Reads just the first two digits: "8A3F" gives 16 * 8 + 10 = 138.
int hexchannel16(const char *digits)
{
    return hexbyte(digits[0], digits[1]);
}

void setrgb(unsigned char *rgb, unsigned char r, unsigned char g, unsigned char b)
{
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

// Casts away the const of FLTK's data pointer so that the converters can write into a new image.
unsigned char *rgbdata(const Fl_RGB_Image *img)
{
    return img ? const_cast<unsigned char *>(reinterpret_cast<const unsigned char *>(img->data()[0]))
               : nullptr;
}

Fl_RGB_Image *newrgbimage(int w, int h, int d)
{
    if (w <= 0 || h <= 0 || d <= 0 || d > 4) return nullptr;
    // Dividing the limit by d keeps the byte count within an int: at depth 4 up to 536870911
    // pixels pass.
    if (size_t(w) * size_t(h) > size_t(INT_MAX) / size_t(d)) return nullptr;
    unsigned char *px = new (std::nothrow) unsigned char[size_t(w) * size_t(h) * size_t(d)];
    if (!px) return nullptr;
    Fl_RGB_Image *img = new Fl_RGB_Image(px, w, h, d);
    // Makes the image's destructor free px with delete[]; without it the block would leak.
    img->alloc_array = 1;
    return img;
}

namespace
{
struct XpmColor {
    unsigned char r = 0, g = 0, b = 0, a = 255;
};

// Reads the value part of one colour line. Returns false for a form it does not know.
bool parsecolor(const char *v, XpmColor &out)
{
    // Twelve or more digits are read as 16 bits per channel, 6 to 11 as 8 bits, and exactly 3 as
    // one digit each. Multiplying by 17 repeats that digit, so "#F80" gives 255, 136, 0.
    if (v[0] == '#') {
        const char *hex = v + 1;
        size_t n = strlen(hex);
        if (n >= 12) {
            out.r = uint8_t(hexchannel16(hex));
            out.g = uint8_t(hexchannel16(hex + 4));
            out.b = uint8_t(hexchannel16(hex + 8));
        } else if (n >= 6) {
            out.r = uint8_t(hexbyte(hex[0], hex[1]));
            out.g = uint8_t(hexbyte(hex[2], hex[3]));
            out.b = uint8_t(hexbyte(hex[4], hex[5]));
        } else if (n == 3) {
            out.r = uint8_t(17 * hexval(hex[0]));
            out.g = uint8_t(17 * hexval(hex[1]));
            out.b = uint8_t(17 * hexval(hex[2]));
        } else {
            return false;
        }
        return true;
    }
    if (strcmp(v, "black") == 0) {
        out = XpmColor{0, 0, 0, 255};
        return true;
    }
    if (strcmp(v, "white") == 0) {
        out = XpmColor{255, 255, 255, 255};
        return true;
    }
    if (strncmp(v, "gray", 4) == 0) {
        int n = atoi(v + 4);
        n = n < 0 ? 0 : (n > 255 ? 255 : n);
        out = XpmColor{uint8_t(n), uint8_t(n), uint8_t(n), 255};
        return true;
    }
    if (strcmp(v, "None") == 0) {
        out = XpmColor{0, 0, 0, 0};
        return true;
    }
    return false;
}
} // namespace

Fl_RGB_Image *xpm2rgba(const char *const *xpm)
{
    if (!xpm || !xpm[0]) return nullptr;
    int w = 0, h = 0, ncolors = 0, cpp = 0;
    if (sscanf(xpm[0], "%d %d %d %d", &w, &h, &ncolors, &cpp) != 4 || ncolors < 0 || cpp < 1 || cpp > 4)
        return nullptr;
    Fl_RGB_Image *img = newrgbimage(w, h, 4);
    if (!img) return nullptr;
    std::map<std::string, XpmColor> table;
    for (int i = 1; i <= ncolors; ++i) {
        const char *line = xpm[i];
        // The length check lets the value start at cpp + 3 without passing the terminator. With
        // one character per pixel, ". c #FF0000" has its value at index 4.
        if (!line || strlen(line) < size_t(cpp) + 3) {
            delete img;
            return nullptr;
        }
        // Code, one separator, the key letter and a blank, then the value.
        std::string code(line, size_t(cpp));
        const char *value = line + cpp + 3;
        XpmColor col;
        // A colour that cannot be parsed is left out rather than failing the load, so its pixels
        // turn out transparent. For a repeated code the first entry stays.
        if (parsecolor(value, col)) table.emplace(code, col);
    }
    unsigned char *out = rgbdata(img);
    for (int y = 0; y < h; ++y) {
        // Pixel rows follow the header and the ncolors colour lines.
        const char *row = xpm[1 + ncolors + y];
        if (!row || strlen(row) < size_t(w) * size_t(cpp)) {
            delete img;
            return nullptr;
        }
        for (int x = 0; x < w; ++x) {
            auto it = table.find(std::string(row + size_t(x) * size_t(cpp), size_t(cpp)));
            XpmColor c = it == table.end() ? XpmColor{0, 0, 0, 0} : it->second;
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
            out += 4;
        }
    }
    return img;
}

// Images of a depth other than 4 have no alpha at byte 3 and give null.
CFrameBuffer *alphamask(const Fl_RGB_Image *img)
{
    if (!img || img->d() != 4) return nullptr;
    CFrameBuffer *fb = new CFrameBuffer;
    fb->alloc(img->w(), img->h(), 1);
    const unsigned char *src = rgbdata(img);
    const size_t n = size_t(img->w()) * size_t(img->h());
    for (size_t i = 0; i < n; ++i)
        fb->data()[i] = src[i * 4 + 3];
    return fb;
}

// The match is exact in all three channels. A matching pixel keeps its colour bytes and just gets
// alpha 0.
Fl_RGB_Image *colorkeyimage(const CFrameBuffer *fb, unsigned char r, unsigned char g, unsigned char b)
{
    if (!fb || !fb->data() || fb->d() != 3) return nullptr;
    Fl_RGB_Image *img = newrgbimage(fb->w(), fb->h(), 4);
    if (!img) return nullptr;
    const unsigned char *src = fb->data();
    unsigned char *out = rgbdata(img);
    const size_t n = size_t(fb->w()) * size_t(fb->h());
    for (size_t i = 0; i < n; ++i, src += 3, out += 4) {
        setrgb(out, src[0], src[1], src[2]);
        out[3] = (src[0] == r && src[1] == g && src[2] == b) ? 0 : 255;
    }
    return img;
}
