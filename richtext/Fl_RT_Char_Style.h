// A character format: size, colour, font, the seven attribute words (and a spare one), a no-text flag
// for the caret beside a picture or sound, and a prototype character holding the base format of new
// text. An attribute word keeps whatever number it was given; any nonzero word sets its bit.
// -1 in a field means undetermined.
#ifndef Fl_RT_Char_Style_H
#define Fl_RT_Char_Style_H

#include "Fl_RT_Char.h"

class Fl_RT_Obj;

class Fl_RT_Char_Style
{
    unsigned char attrbyte_ = 0;
    int size_ = 10;
    int color_ = FL_BLACK;
    int bgcolor_ = -1;
    int font_ = 0;
    int words_[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // bold, italic, underline, strike, scaps, super, sub, spare
    int notext_ = 0;
    Fl_RT_Char proto_;

  public:
    enum { BOLD, ITALIC, UNDERLINE, STRIKE, SMALLCAPS, SUPER, SUB, SPARE };

    Fl_RT_Char_Style();

    int size() const { return size_; }
    void setsize(int v) { size_ = v; }
    int color() const { return color_; }
    void setcolor(int v) { color_ = v; }
    int bgcolor() const { return bgcolor_; }
    void setbgcolor(int v) { bgcolor_ = v; }
    int font() const { return font_; }
    void setfont(int v) { font_ = v; }
    int word(int which) const { return words_[which]; }
    void setword(int which, int v) { words_[which] = v; }
    int bold() const { return words_[BOLD]; }
    void setbold(int v) { words_[BOLD] = v; }
    int italic() const { return words_[ITALIC]; }
    void setitalic(int v) { words_[ITALIC] = v; }
    int underline() const { return words_[UNDERLINE]; }
    void setunderline(int v) { words_[UNDERLINE] = v; }
    int strike() const { return words_[STRIKE]; }
    void setstrike(int v) { words_[STRIKE] = v; }
    int smallcaps() const { return words_[SMALLCAPS]; }
    void setsmallcaps(int v) { words_[SMALLCAPS] = v; }
    int superscript() const { return words_[SUPER]; }
    void setsuperscript(int v) { words_[SUPER] = v; }
    int subscript() const { return words_[SUB]; }
    void setsubscript(int v) { words_[SUB] = v; }
    int spare() const { return words_[SPARE]; }
    void setspare(int v) { words_[SPARE] = v; }
    int notext() const { return notext_; }
    void setnotext(int v) { notext_ = v; }
    unsigned char attrbyte() const { return attrbyte_; }

    void reset();
    void setnone();
    void fromproto();
    void setattributes(unsigned char bits);
    unsigned char attributes();
    Fl_RT_Char &proto() { return proto_; }
    const Fl_RT_Char &proto() const { return proto_; }
    void protosize(int size) { proto_.size(size); }
    void setproto(const Fl_RT_Char &c) { proto_ = c; }
};

Fl_RT_Char &styletochar(Fl_RT_Char_Style &s, Fl_RT_Char &c);
Fl_RT_Obj *styletoobj(Fl_RT_Char_Style &s, Fl_RT_Obj *o);
void chartostyle(Fl_RT_Char_Style &s, const Fl_RT_Char &c);
void objtostyle(Fl_RT_Char_Style &s, const Fl_RT_Obj *o);

#endif
