#ifndef TESSARIN_TREELIST_LISTCODES_H
#define TESSARIN_TREELIST_LISTCODES_H

// Reads the inline formatting codes of a list cell text ("@b", "@S18", "@@" ...) and the characters
// between them, one token at a time, without drawing anything. The painter of the list applies the
// tokens; keeping the reading apart lets it be checked byte for byte without a display.
//
// The reader never looks past the terminating zero byte: a multi-byte character cut off by the end of
// the text, a stray continuation byte or a sequence longer than four bytes comes back as one invalid
// byte at a time. A character beyond U+FFFF is one glyph, as the editors draw it.
struct ListCodeToken {
    enum Kind {
        End,      // the zero byte
        Glyph,    // one character: text/length hold its bytes (1 to 4 of them)
        Invalid,  // one byte that is not part of a valid character; shown as '?'
        At,       // "@@": one at sign
        Fill,     // "@B" n: fill the whole box with colour n
        Colour,   // "@C" n
        Face,     // "@F" n
        Size,     // "@S" n
        Bold,     // "@b"
        Italic,   // "@i"
        Fixed,    // "@t"
        Reset,    // "@r"
        Strike,   // "@s"
        Underline // "@u"
    };
    Kind kind = End;
    const char *text = nullptr;
    int length = 0;
    // Number of a code that takes one; inrange is 0 when the written number does not fit a signed
    // 32-bit integer (the painter then ignores the code).
    int number = 0;
    int inrange = 1;
};

class ListCodeReader
{
  public:
    explicit ListCodeReader(const char *text) : p_(text ? text : "") {}

    ListCodeToken next();

    // Length of the UTF-8 sequence that a lead byte announces: 1 to 6, or 0 for a continuation byte.
    static int utf8length(unsigned char lead);
    // Length of the valid 2-, 3- or 4-byte character at s, 0 when there is none (cut off, bad
    // continuation, overlong form, a surrogate half or beyond U+10FFFF); never reads past a zero byte.
    static int validchar(const char *s, int length);

  private:
    // The number after a code letter as the codes read it: blanks and one sign allowed before the
    // digits, while only the digits right after the letter are taken out of the text.
    void readnumber(ListCodeToken &t);

    const char *p_;
};

#endif
