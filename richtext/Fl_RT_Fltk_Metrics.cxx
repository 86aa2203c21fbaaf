#include "Fl_RT_Fltk_Metrics.h"

#include "widgets/paint/TextFallback.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <cstring>
#include <unordered_map>

static int cardface(int font)
{
    return font >= 0 && font <= 3 ? 16 + font : font;
}

int Fl_RT_Fltk_Metrics::height(int font, int size)
{
    fl_font(cardface(font), size > 0 ? size : 1);
    return fl_height();
}

namespace
{

// The width and ink ascent of single characters, per face slot and size: a side of megabytes has
// a few dozen different ones, each asked for again and again. What a slot measures follows the
// font its slot names, the graphics driver and the fallback's fonts: a change of any of them
// empties the face's table.
struct Glyph {
    double width = 0;
    int ink = 0;
    bool haswidth = false, hasink = false;
};
struct Face {
    const char *name = nullptr;
    const void *driver = nullptr;
    TextFallbackState fallback;
    Glyph ascii[128];
    std::unordered_map<uint64_t, Glyph> others; // by the character's bytes and their number
};

// The table entry of a one-character text (up to four bytes) in a face at a size; null for a
// longer text, which is measured each time. The editor measures on the program's main thread only.
Glyph *glyph(int face, int size, const char *text, int n)
{
    if (n < 1 || n > 4) return nullptr;
    static std::unordered_map<uint64_t, Face> faces;
    static Face *last = nullptr;
    static uint64_t lastkey = ~uint64_t(0);
    const uint64_t key = uint64_t(uint32_t(face)) << 32 | uint32_t(size);
    if (key != lastkey || !last) {
        last = &faces[key];
        lastkey = key;
    }
    const char *name = Fl::get_font(Fl_Font(face));
    const TextFallbackState fallback = textfallbackstate();
    if (last->name != name || last->driver != fl_graphics_driver || last->fallback != fallback) {
        for (Glyph &g : last->ascii)
            g = Glyph();
        last->others.clear();
        last->name = name;
        last->driver = fl_graphics_driver;
        last->fallback = fallback;
    }
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (n == 1 && first < 128) return &last->ascii[first];
    uint32_t bytes = 0;
    std::memcpy(&bytes, text, size_t(n));
    return &last->others[uint64_t(bytes) << 2 | uint64_t(n - 1)];
}

} // namespace

double Fl_RT_Fltk_Metrics::width(int font, int size, const char *text, int n)
{
    const int face = cardface(font), points = size > 0 ? size : 1;
    Glyph *g = glyph(face, points, text, n);
    if (g && g->haswidth) return g->width;
    fl_font(face, points);
    const double w = fl_width(text, n);
    if (g) g->width = w, g->haswidth = true;
    return w;
}

int Fl_RT_Fltk_Metrics::inkascent(int font, int size, const char *text, int n)
{
    const int face = cardface(font), points = size > 0 ? size : 1;
    Glyph *g = glyph(face, points, text, n);
    if (g && g->hasink) return g->ink;
    fl_font(face, points);
    int dx = 0, dy = 0, w = 0, h = 0;
    fl_text_extents(text, n, dx, dy, w, h);
    const int ink = h > 0 ? -dy : 0;
    if (g) g->ink = ink, g->hasink = true;
    return ink;
}

int Fl_RT_Fltk_Metrics::descent(int font, int size)
{
    fl_font(cardface(font), size > 0 ? size : 1);
    return fl_descent();
}

void rtinstallcardfonts()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Xft names: the first character picks the style (' ' regular, B bold, I italic, P both).
    static const char *names[4] = {" sans", "Bsans", "Isans", "Psans"};
    for (int i = 0; i < 4; i++)
        Fl::set_font(Fl_Font(16 + i), names[i]);
}
