/*
 * Copies a format between a style and a character: styletochar writes and remeasures, chartostyle
 * reads back. The attribute words are folded into one bit mask on the way out and unfolded on
 * return.
 */
#include "Fl_RT_Char_Style.h"

#include "Fl_RT_Objects.h"

Fl_RT_Char_Style::Fl_RT_Char_Style()
{
    // The code point comes first because reset() measures the prototype.
    proto_.value(Fl_RT_Obj::CHAR | ' ');
    reset();
    fromproto();
}

void Fl_RT_Char_Style::reset()
{
    size_ = 10;
    font_ = 0;
    color_ = FL_BLACK;
    bgcolor_ = -1;
    setattributes(0);
    notext_ = 0;
    styletochar(*this, proto_);
}

void Fl_RT_Char_Style::setnone()
{
    font_ = -1;
    size_ = -1;
    // Nonzero, so attributes() would now give 0xff.
    for (int &w : words_)
        w = -1;
    color_ = FL_BLACK;
    bgcolor_ = -1;
    notext_ = 1;
}

void Fl_RT_Char_Style::fromproto()
{
    chartostyle(*this, proto_);
}

void Fl_RT_Char_Style::setattributes(unsigned char bits)
{
    attrbyte_ = bits;
    // A word holds its bit's value, not 1: bits 6 gives words_[1] = 2 and words_[2] = 4.
    for (int i = 0; i < 8; i++)
        words_[i] = bits & (1 << i);
}

unsigned char Fl_RT_Char_Style::attributes()
{
    unsigned char bits = 0;
    for (int i = 0; i < 8; i++)
        if (words_[i]) bits |= (1 << i);
    // The word setters leave this byte stale until here.
    attrbyte_ = bits;
    return bits;
}

Fl_RT_Char &styletochar(Fl_RT_Char_Style &s, Fl_RT_Char &c)
{
    c.font(s.font());
    c.size(s.size());
    c.style(s.attributes());
    c.color(Fl_Color(s.color()));
    c.bgcolor(s.bgcolor());
    // Last, since the measured box depends on font, size and style.
    c.measure();
    return c;
}

Fl_RT_Obj *styletoobj(Fl_RT_Char_Style &s, Fl_RT_Obj *o)
{
    if (isrtchar(o)) styletochar(s, *static_cast<Fl_RT_Char *>(o));
    return o;
}

void chartostyle(Fl_RT_Char_Style &s, const Fl_RT_Char &c)
{
    s.setfont(c.font());
    s.setsize(c.size());
    s.setattributes((unsigned char)c.style());
    s.setcolor(int(c.color()));
    s.setbgcolor(c.bgcolor());
    s.setnotext(0);
}

void objtostyle(Fl_RT_Char_Style &s, const Fl_RT_Obj *o)
{
    if (isrtchar(o)) chartostyle(s, *static_cast<const Fl_RT_Char *>(o));
}
