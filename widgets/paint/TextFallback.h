// Text in every script on screen.
//
// FLTK draws a text with the one font file that the current face resolves to; a character that
// font lacks (Japanese in a Latin face, Hebrew in a CJK face) comes out as the font's empty box.
// The fallback driver takes over FLTK's text drawing and measuring on the display: it cuts a text
// into runs of characters that one font can draw and draws each run with its own font. Characters
// the current font has keep it; for the others the preferred font is tried first (the program names
// the Asian card font, so Japanese shows in the face the user chose), then fontconfig's pick among
// the installed fonts. Every widget, stock or own, draws through it.
//
// Right-to-left text is drawn in its characters, in the order they are stored.
//
//     installtextfallback();          // once, before the first window is drawn
//     textfallbackprefer(Fl_Font(20)); // the regular face of a family tried first
#pragma once

#include <FL/Enumerations.H>

#include <string>

// Puts the fallback driver in place of the display's graphics driver; later calls do nothing.
void installtextfallback();
bool textfallbackinstalled();

// The family whose regular face is in slot face (its bold and italic faces in the three slots after
// it) is tried first for characters that the current font lacks; a negative face tries none.
void textfallbackprefer(Fl_Font face);

// What the fallback's choice of fonts rests on: the driver in place, the preferred face and the
// name its slot holds. Widths measured while it stays the same stay true.
struct TextFallbackState {
    const void *driver = nullptr, *name = nullptr;
    int face = -1;
    bool operator==(const TextFallbackState &o) const
    {
        return driver == o.driver && name == o.name && face == o.face;
    }
    bool operator!=(const TextFallbackState &o) const { return !(*this == o); }
};
TextFallbackState textfallbackstate();

// The family that draws code point cp in text set in face, as the fallback driver picks it: the
// face's own family when its font has the character, else the family of the fallback font, else
// "" when no installed font has it.
std::string textfallbackfamily(Fl_Font face, unsigned cp);
