#include "Fl_RT_Char.h"

#include "Fl_RT_Shared.h"
#include "TextMetrics.h"

#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <cstdlib>

void Fl_RT_Obj::paint(int, int, int, int, int, int) {}

int rtutf8(int code, char *buf)
{
    unsigned c = unsigned(code);
    if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) c = 0xfffd;
    return fl_utf8encode(c, buf);
}

void Fl_RT_Char::supsub(int ref, int &shift, int &glyphsize) const
{
    shift = 0;
    glyphsize = size_;
    if (style_ & SUPER) {
        shift -= ref / 3;
        glyphsize = int(glyphsize * 0.8);
    }
    if (style_ & SUB) {
        shift += ref / 3;
        glyphsize = int(glyphsize * 0.8);
    }
}

void Fl_RT_Char::measure()
{
    CTextMetrics &m = rtmetrics();
    if (!printable()) {
        w_ = code() == 9 ? tabwidth_ : 0;
        h_ = m.height(font_, size_);
        return;
    }
    int face = font_ | (style_ & BOLD ? 1 : 0) | (style_ & ITALIC ? 2 : 0);
    int shift, glyphsize;
    supsub(m.height(font_, size_), shift, glyphsize);
    char buf[8];
    int n = rtutf8(code(), buf);
    w_ = int(m.width(face, glyphsize, buf, n));
    h_ = m.height(face, size_) + 3 * std::abs(shift);
    // The baseline lies a quarter of the line above its bottom (paint). A glyph that reaches higher
    // than the other three quarters (an accent on a capital, in a face whose ascent leaves it out)
    // makes its line taller: at the top of a view it would be cut off, and "Ärger" read "Arger".
    const int top = m.inkascent(face, glyphsize, buf, n) - shift;
    while (h_ - h_ / 4 < top)
        ++h_;
}

int Fl_RT_Char::descent(int size) const
{
    int face = font_ | (style_ & BOLD ? 1 : 0) | (style_ & ITALIC ? 2 : 0);
    int shift, glyphsize = size;
    if (size <= 0) supsub(0, shift, glyphsize); // the glyph size alone, as paint takes it
    return rtmetrics().descent(face, glyphsize);
}

int Fl_RT_Char::lineheight(int size) const
{
    return rtmetrics().height(font_ | (style_ & BOLD ? 1 : 0) | (style_ & ITALIC ? 2 : 0), size);
}

void Fl_RT_Char::paint(int x, int y, int dx, int h, int ox, int oy)
{
    CTextMetrics &m = rtmetrics();
    int left = x + dx, top = y - h;
    if (code() == 10) { // a line end shows only inside a selection
        if (!inrthighlight(left + ox, top + oy)) return;
        fl_font(font_, size_);
        int lh = m.height(font_, size_);
        rtfillrect(color_, left, y - h / 4 - lh, 2, lh);
        return;
    }
    if (!printable()) return;
    int regular = font_ ? font_ : 16; // slots 16..19 hold the card font the application installs
    int shift, glyphsize;
    supsub(m.height(regular, size_), shift, glyphsize);
    int face = regular | (style_ & BOLD ? 1 : 0) | (style_ & ITALIC ? 2 : 0);
    fl_font(face, glyphsize);
    fl_color(color_);
    if (inrthighlight(left + ox, top + oy)) {
        rtfillrect(color_, left, top, w_, h);
        fl_color(rtinvertcolor(color_));
    } else if (bgcolor_ != -1) {
        rtfillrect(Fl_Color(bgcolor_), left, top, w_, h);
        fl_color(color_);
    }
    int baseline = y + shift - h / 4;
    char buf[8];
    int n = rtutf8(code(), buf);
    fl_draw(buf, n, left, baseline);
    if (style_ & UNDERLINE) fl_line(left, baseline, left + w_, baseline);
    if (style_ & STRIKE) {
        int ys = baseline + int(h_ * -0.3);
        fl_line_style(FL_SOLID, 2);
        fl_line(left, ys, left + w_, ys);
        fl_line_style(FL_SOLID, 1);
    }
}
