// One character of a document, or one control object (a code point of 10 or less: 9 is a tab, 10 a
// line end). Measured through the rich-text metrics; painted with FLTK.
#ifndef Fl_RT_Char_H
#define Fl_RT_Char_H

#include "Fl_RT_Obj.h"
#include "Fl_RT_Pool.h"

#include <FL/Enumerations.H>

class Fl_RT_Char final : public Fl_RT_Obj
{
    int size_ = 16;
    Fl_Color color_ = FL_BLACK;
    int bgcolor_ = -1;
    int font_ = 0;
    int style_ = 0;
    int tabwidth_ = 50; // a tab made from a code point alone must still measure to something sane

  public:
    enum { BOLD = 1, ITALIC = 2, UNDERLINE = 4, STRIKE = 8, SMALLCAPS = 0x10, SUPER = 0x20, SUB = 0x40 };

    int size() const { return size_; }
    void size(int v) { size_ = v; }
    Fl_Color color() const { return color_; }
    void color(Fl_Color v) { color_ = v; }
    int bgcolor() const { return bgcolor_; }
    void bgcolor(int v) { bgcolor_ = v; }
    int font() const { return font_; }
    void font(int v) { font_ = v; }
    int style() const { return style_; }
    void style(int v) { style_ = v; }
    int tabwidth() const { return tabwidth_; }
    void tabwidth(int v) { tabwidth_ = v; }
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

  private:
    // Raise or lower for superscript and subscript: the shift and the glyph size.
    void supsub(int ref, int &shift, int &glyphsize) const;
};

// UTF-8 of one code point into buf (at least 4 bytes); code points outside Unicode give U+FFFD.
int rtutf8(int code, char *buf);

#endif
