#include "Fl_RT_Char.h"

#include "Fl_RT_Shared.h"
#include "TextMetrics.h"

#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

void Fl_RT_Obj::paint(int, int, int, int, int, int) {}

// ---- the attribute sets ---------------------------------------------------------------------------

// The first chunk holds the defaults under number 0, so that a new character needs no look-up.
static Fl_RT_Char_Attrs firstchunk[1 << 12];
Fl_RT_Char_Attrs *Fl_RT_Char::chunks_[Fl_RT_Char::CHUNKS] = {firstchunk};

struct Fl_RT_Char_Attrs_Table {
    struct Key {
        int f[6];
        bool operator==(const Key &o) const { return std::memcmp(f, o.f, sizeof f) == 0; }
    };
    struct Hash {
        size_t operator()(const Key &k) const
        {
            size_t v = 0;
            for (int x : k.f)
                v = v * 1000003u ^ size_t(unsigned(x));
            return v;
        }
    };
    static Key keyof(const Fl_RT_Char_Attrs &a)
    {
        return {{a.size, int(a.color), a.bgcolor, a.font, a.style, a.tabwidth}};
    }
    std::unordered_map<Key, uint32_t, Hash> numbers{{keyof(Fl_RT_Char_Attrs()), 0}};
    uint32_t count = 1;
    std::atomic<bool> busy{false};

    uint32_t find(const Fl_RT_Char_Attrs &a)
    {
        while (busy.exchange(true, std::memory_order_acquire)) {
        }
        auto it = numbers.find(keyof(a));
        uint32_t n;
        if (it != numbers.end()) {
            n = it->second;
        } else {
            n = count;
            if (n >= uint32_t(Fl_RT_Char::CHUNKS) * Fl_RT_Char::CHUNK) {
                busy.store(false, std::memory_order_release);
                rtfatal("Too many character styles");
            }
            Fl_RT_Char_Attrs *&chunk = Fl_RT_Char::chunks_[n >> Fl_RT_Char::CHUNKBITS];
            if (!chunk) chunk = new Fl_RT_Char_Attrs[Fl_RT_Char::CHUNK];
            chunk[n & (Fl_RT_Char::CHUNK - 1)] = a;
            numbers.emplace(keyof(a), n);
            count++;
        }
        busy.store(false, std::memory_order_release);
        return n;
    }
};

uint32_t Fl_RT_Char::attrswith(uint32_t from, int field, int value)
{
    // Characters get their style one field after the other, from the same few sets to the same few
    // others: the steps taken last are kept, which spares the table nearly every look-up.
    struct Step {
        uint32_t from, to;
        int field, value;
        bool used;
    };
    static thread_local Step steps[256];
    Step &s = steps[(from * 31u + unsigned(field) * 7u + unsigned(value)) & 255u];
    if (s.used && s.from == from && s.field == field && s.value == value) return s.to;
    Fl_RT_Char_Attrs a = attrsat(from);
    int *f[] = {&a.size, nullptr, &a.bgcolor, &a.font, &a.style, &a.tabwidth};
    if (field == COLOR)
        a.color = Fl_Color(value);
    else
        *f[field] = value;
    static Fl_RT_Char_Attrs_Table &table = *new Fl_RT_Char_Attrs_Table();
    s = {from, table.find(a), field, value, true};
    return s.to;
}

int rtutf8(int code, char *buf)
{
    unsigned c = unsigned(code);
    if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) c = 0xfffd;
    return fl_utf8encode(c, buf);
}

void Fl_RT_Char::supsub(int ref, int &shift, int &glyphsize) const
{
    const Fl_RT_Char_Attrs &a = attrs();
    shift = 0;
    glyphsize = a.size;
    if (a.style & SUPER) {
        shift -= ref / 3;
        glyphsize = int(glyphsize * 0.8);
    }
    if (a.style & SUB) {
        shift += ref / 3;
        glyphsize = int(glyphsize * 0.8);
    }
}

void Fl_RT_Char::measure()
{
    const Fl_RT_Char_Attrs &a = attrs();
    CTextMetrics &m = rtmetrics();
    if (!printable()) {
        w_ = code() == 9 ? a.tabwidth : 0;
        h_ = m.height(a.font, a.size);
        return;
    }
    int face = a.font | (a.style & BOLD ? 1 : 0) | (a.style & ITALIC ? 2 : 0);
    int shift, glyphsize;
    supsub(m.height(a.font, a.size), shift, glyphsize);
    char buf[8];
    int n = rtutf8(code(), buf);
    w_ = int(m.width(face, glyphsize, buf, n));
    h_ = m.height(face, a.size) + 3 * std::abs(shift);
    // The baseline lies a quarter of the line above its bottom (paint). A glyph that reaches higher
    // than the other three quarters (an accent on a capital, in a face whose ascent leaves it out)
    // makes its line taller: at the top of a view it would be cut off, and "Ärger" read "Arger".
    const int top = m.inkascent(face, glyphsize, buf, n) - shift;
    while (h_ - h_ / 4 < top)
        ++h_;
}

int Fl_RT_Char::descent(int size) const
{
    const Fl_RT_Char_Attrs &a = attrs();
    int face = a.font | (a.style & BOLD ? 1 : 0) | (a.style & ITALIC ? 2 : 0);
    int shift, glyphsize = size;
    if (size <= 0) supsub(0, shift, glyphsize); // the glyph size alone, as paint takes it
    return rtmetrics().descent(face, glyphsize);
}

int Fl_RT_Char::lineheight(int size) const
{
    const Fl_RT_Char_Attrs &a = attrs();
    return rtmetrics().height(a.font | (a.style & BOLD ? 1 : 0) | (a.style & ITALIC ? 2 : 0), size);
}

void Fl_RT_Char::paint(int x, int y, int dx, int h, int ox, int oy)
{
    const Fl_RT_Char_Attrs &a = attrs();
    CTextMetrics &m = rtmetrics();
    int left = x + dx, top = y - h;
    if (code() == 10) { // a line end shows only inside a selection
        if (!inrthighlight(left + ox, top + oy)) return;
        fl_font(a.font, a.size);
        int lh = m.height(a.font, a.size);
        rtfillrect(a.color, left, y - h / 4 - lh, 2, lh);
        return;
    }
    if (!printable()) return;
    int regular = a.font ? a.font : 16; // slots 16..19 hold the card font the application installs
    int shift, glyphsize;
    supsub(m.height(regular, a.size), shift, glyphsize);
    int face = regular | (a.style & BOLD ? 1 : 0) | (a.style & ITALIC ? 2 : 0);
    fl_font(face, glyphsize);
    fl_color(a.color);
    if (inrthighlight(left + ox, top + oy)) {
        rtfillrect(a.color, left, top, w_, h);
        fl_color(rtinvertcolor(a.color));
    } else if (a.bgcolor != -1) {
        rtfillrect(Fl_Color(a.bgcolor), left, top, w_, h);
        fl_color(a.color);
    }
    int baseline = y + shift - h / 4;
    char buf[8];
    int n = rtutf8(code(), buf);
    fl_draw(buf, n, left, baseline);
    if (a.style & UNDERLINE) fl_line(left, baseline, left + w_, baseline);
    if (a.style & STRIKE) {
        int ys = baseline + int(h_ * -0.3);
        fl_line_style(FL_SOLID, 2);
        fl_line(left, ys, left + w_, ys);
        fl_line_style(FL_SOLID, 1);
    }
}
