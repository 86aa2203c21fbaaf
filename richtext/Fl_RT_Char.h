// One character of a document, or one control object (a code point of 10 or less: 9 is a tab, 10 a
// line end). Measured through the rich-text metrics; painted with FLTK.
#ifndef Fl_RT_Char_H
#define Fl_RT_Char_H

#include "Fl_RT_Obj.h"
#include "Fl_RT_Pool.h"

#include <FL/Enumerations.H>

// One set of a character's attributes as the process keeps it (see Fl_RT_Char).
struct Fl_RT_Char_Attrs {
    int size = 16;
    Fl_Color color = FL_BLACK;
    int bgcolor = -1;
    int font = 0;
    int style = 0;
    int tabwidth = 50; // a tab made from a code point alone must still measure to something sane
};

class Fl_RT_Char final : public Fl_RT_Obj
{
    // Size, colours, font, style bits and tab width: a side has few different sets of them, so each
    // set is kept once for the process and a character holds the number of its set.
    uint32_t attrs_ = 0;

  public:
    enum { BOLD = 1, ITALIC = 2, UNDERLINE = 4, STRIKE = 8, SMALLCAPS = 0x10, SUPER = 0x20, SUB = 0x40 };

    enum Field { SIZE, COLOR, BGCOLOR, FONT, STYLE, TABWIDTH };
    const Fl_RT_Char_Attrs &attrs() const { return attrsat(attrs_); }
    // The number of the attribute set: two characters have equal attributes exactly when their
    // numbers are equal.
    uint32_t attrsnumber() const { return attrs_; }
    int size() const { return attrs().size; }
    void size(int v) { set(SIZE, v, attrs().size == v); }
    Fl_Color color() const { return attrs().color; }
    void color(Fl_Color v) { set(COLOR, int(v), attrs().color == v); }
    int bgcolor() const { return attrs().bgcolor; }
    void bgcolor(int v) { set(BGCOLOR, v, attrs().bgcolor == v); }
    int font() const { return attrs().font; }
    void font(int v) { set(FONT, v, attrs().font == v); }
    int style() const { return attrs().style; }
    void style(int v) { set(STYLE, v, attrs().style == v); }
    int tabwidth() const { return attrs().tabwidth; }
    void tabwidth(int v) { set(TABWIDTH, v, attrs().tabwidth == v); }
    // A side holds one of these per character: they come from a pool, not one allocation each.
    static void *operator new(size_t n)
    {
        return n == sizeof(Fl_RT_Char) ? Fl_RT_Pool::of<sizeof(Fl_RT_Char)>().get() : ::operator new(n);
    }
    static void operator delete(void *p, size_t n)
    {
        if (n == sizeof(Fl_RT_Char))
            Fl_RT_Pool::of<sizeof(Fl_RT_Char)>().put(p);
        else
            ::operator delete(p);
    }

    int code() const { return int(value_ & 0x00ffffffu); }
    bool printable() const { return code() > 10; }

    void measure() override;
    void paint(int x, int y, int dx, int h, int ox, int oy) override;
    // How far the line of the face this character is drawn in reaches below its baseline, at a
    // size (at its own, as drawn, when 0); the line height of that face at a size.
    int descent(int size = 0) const;
    int lineheight(int size) const;

    // The set kept under a number, and the number of the set that differs from set `from` in one
    // field only.
    static const Fl_RT_Char_Attrs &attrsat(uint32_t i) { return chunks_[i >> CHUNKBITS][i & (CHUNK - 1)]; }
    static uint32_t attrswith(uint32_t from, int field, int value);

  private:
    enum { CHUNKBITS = 12, CHUNK = 1 << CHUNKBITS, CHUNKS = 1 << 14 };
    static Fl_RT_Char_Attrs *chunks_[CHUNKS];
    friend struct Fl_RT_Char_Attrs_Table;
    void set(int field, int value, bool same)
    {
        if (!same) attrs_ = attrswith(attrs_, field, value);
    }
    // Raise or lower for superscript and subscript: the shift and the glyph size.
    void supsub(int ref, int &shift, int &glyphsize) const;
};

// UTF-8 of one code point into buf (at least 4 bytes); code points outside Unicode give U+FFFD.
int rtutf8(int code, char *buf);

#endif
