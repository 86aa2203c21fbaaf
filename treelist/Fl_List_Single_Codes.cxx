// Painting a cell text with its formatting codes.
#include "Fl_List_Single.h"
#include "ListCodes.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace
{

// Widths of single-byte characters per font and size: a list draws the same few fonts over and
// over, and asking the font system for every character of every visible cell is what a draw
// would otherwise spend its time on.
class CharWidths
{
  public:
    int width(const char *s, int length)
    {
        if (length != 1) return int(fl_width(s, length));
        unsigned char c = static_cast<unsigned char>(*s);
        Slot &slot = current();
        if (slot.w[c] < 0) slot.w[c] = int(fl_width(s, 1));
        return slot.w[c];
    }

  private:
    struct Slot {
        Fl_Font font = -1;
        Fl_Fontsize size = -1;
        int w[256];
    };
    Slot &current()
    {
        const Fl_Font f = fl_font();
        const Fl_Fontsize z = fl_size();
        if (slots_[last_].font == f && slots_[last_].size == z) return slots_[last_];
        for (int i = 0; i < kSlots; i++)
            if (slots_[i].font == f && slots_[i].size == z) return slots_[last_ = i];
        last_ = next_;
        next_ = (next_ + 1) % kSlots;
        Slot &s = slots_[last_];
        s.font = f;
        s.size = z;
        for (int &v : s.w)
            v = -1;
        return s;
    }
    static const int kSlots = 8;
    Slot slots_[kSlots];
    int last_ = 0, next_ = 0;
};

CharWidths charwidths;

// FLTK's own faces; other numbers may name no font at all.
bool knownface(int face)
{
    return face >= 0 && face < FL_FREE_FONT;
}

} // namespace

// Paints the text, or with paint false only measures it: the face and size codes change the widths
// alike either way.
static int walkcodes(const char *text, int x, int y, int w, int h, bool paint)
{
    const Fl_Font f0 = fl_font();
    const Fl_Fontsize s0 = fl_size();
    const Fl_Color c0 = fl_color();
    const int fh = fl_height();
    const int b = y + (h - fh) / 2 + fh;
    if (paint) {
        fl_push_clip(x, y, w, h + s0 / 3);
        fl_color(FL_BLACK);
    }
    // Characters right of the box or in a box the clip hides are measured, not drawn.
    const int right = x + w;
    const bool visible = paint && fl_not_clipped(x, y, w, h + s0 / 3) != 0;

    Fl_Font face = f0;
    Fl_Fontsize size = s0;
    bool underline = false, strike = false;
    int px = x;
    auto glyph = [&](const char *s, int n) {
        if (visible && px < right) fl_draw(s, n, px, b);
        px += charwidths.width(s, n);
    };

    ListCodeReader reader(text);
    for (ListCodeToken t = reader.next(); t.kind != ListCodeToken::End; t = reader.next()) {
        switch (t.kind) {
        case ListCodeToken::Glyph:
            glyph(t.text, t.length);
            break;
        case ListCodeToken::Invalid:
            glyph("?", 1);
            break;
        case ListCodeToken::At:
            glyph("@", 1);
            break;
        case ListCodeToken::Fill:
            if (paint && t.inrange) {
                const Fl_Color keep = fl_color();
                fl_color(Fl_Color(t.number));
                fl_rectf(x, y, w, h);
                fl_color(keep);
            }
            break;
        case ListCodeToken::Colour:
            if (paint && t.inrange) fl_color(Fl_Color(t.number));
            break;
        case ListCodeToken::Face:
            if (t.inrange && knownface(t.number)) fl_font(face = t.number, size);
            break;
        case ListCodeToken::Size:
            if (t.inrange && t.number >= 0) fl_font(face, size = t.number);
            break;
        case ListCodeToken::Bold:
            if (knownface(face)) fl_font(face |= FL_BOLD, size);
            break;
        case ListCodeToken::Italic:
            if (knownface(face)) fl_font(face |= FL_ITALIC, size);
            break;
        case ListCodeToken::Fixed:
            fl_font(face = FL_COURIER, size);
            break;
        case ListCodeToken::Reset:
            underline = strike = false;
            fl_font(face = f0, size = s0);
            if (paint) fl_color(FL_BLACK);
            break;
        case ListCodeToken::Strike:
            strike = true;
            break;
        case ListCodeToken::Underline:
            underline = true;
            break;
        case ListCodeToken::End:
            break;
        }
    }
    if (!paint) {
        fl_font(f0, s0);
        return px;
    }
    if (underline || strike) {
        fl_line_style(FL_SOLID, 2);
        if (underline) fl_line(x, b, px, b);
        if (strike) {
            const int fe = fl_height();
            fl_line(x, b - fe / 3, px, b - fe / 3);
        }
        fl_line_style(0);
    }
    fl_pop_clip();
    fl_font(f0, s0);
    fl_color(c0);
    return px;
}

int Fl_List_Single::drawcodes(const char *text, int x, int y, int w, int h)
{
    return walkcodes(text, x, y, w, h, true);
}

int Fl_List_Single::codeswidth(const char *text)
{
    return walkcodes(text, 0, 0, 0, 0, false);
}
