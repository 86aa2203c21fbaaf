// Base of every document object of a rich-text card side: a character, a picture or a sound.
// The object word holds the type in its top byte and a character's code point in the low 24 bits.
// There is no virtual destructor: objects are destroyed by type through deletertobj().
#ifndef Fl_RT_Obj_H
#define Fl_RT_Obj_H

#include <cstdint>

class Fl_RT_Obj
{
  protected:
    uint32_t value_ = 0;
    int w_ = 0;
    int h_ = 0;

  public:
    enum { CHAR = 0x01000000, IMAGE = 0x02000000, SOUND = 0x03000000, TYPEMASK = 0xff000000 };

    virtual void measure() { w_ = h_ = 0; }
    // x: left edge of the paragraph; y: bottom of the line; dx: offset along the line; h: line height;
    // (ox, oy) is added to the top-left corner for the highlight test.
    virtual void paint(int x, int y, int dx, int h, int ox, int oy);

    int value() const { return int(value_); }
    void value(int v) { value_ = uint32_t(v); }
    int type() const { return int(value_ & TYPEMASK); }
    void type(int t) { value_ = (value_ & 0x00ffffffu) | (uint32_t(t) & TYPEMASK); }
    bool istype(int t) const { return type() == t; }
    int w() const { return w_; }
    void w(int v) { w_ = v; }
    int h() const { return h_; }
};

#endif
