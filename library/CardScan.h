// The card-text scanner: the one place that knows how card text (the small RTF-like text in which
// every card side is stored) is cut into pieces. Two readings are built on it: the token reader
// that the rich-text editor reads documents with, and the plain-text writer that the card list,
// the search and the text exports use. Both share the character classes, the reading of numbers
// and of the "\u" word, and the picture and sound references.
#pragma once

#include <string>

#include <cstddef>

#include "common/helpers.h"

// ---- characters (letters, digits, hexadecimal digits and prefixes: common/helpers.h)
inline bool cardblank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// The code point of a character from 128 on; an invalid or cut-off UTF-8 sequence is its first byte
// alone, read as Windows-1252 from 0x80 to 0x9F and as Latin-1 above. len gets the bytes used.
unsigned cardutf8decode(const char *p, const char *end, int *len);

// ---- the "\u" word
// A signed decimal number as the "\u" word carries it: an optional '-', then digits. Far too long
// numbers stop growing beyond ten digits instead of overflowing.
struct sCardNumber {
    long long value = 0;
    bool negative = false;
    bool digits = false; // at least one digit
    const char *next = nullptr;
};
sCardNumber cardnumber(const char *p, const char *end);
// The character code a "\u" number stands for: the number itself when positive, 32768 minus it when
// zero or negative (so 0 is U+8000).
inline long long cardunicode(long long n)
{
    return n > 0 ? n : 32768 - n;
}
// Appends the "\u" form of a character from 128 on: "\u", the number and "?". A character beyond
// U+FFFF is written as its two UTF-16 halves, one word each, which the readers join again.
void appendcardunicode(std::string &out, long code);

// ---- tokens, as the editor reads them
struct sCardToken {
    enum Kind {
        NEWLINE,   // CR or LF, ignored
        OPEN,      // {
        CLOSE,     // }
        CHAR,      // a character: code
        BACKSLASH, // two backslashes: a backslash character; the second one is read again
        SYMBOL,    // a backslash that starts nothing: skipped alone
        WORD,      // a control word: word, hasnum, num
        UCHAR,     // a \u word with its number: code
        MEDIA,     // a picture or sound group up to (not including) its closing brace: picture, name
        COLOR,     // \col#rrggbb: r, g, b
        STAR       // \*
    };
    enum Word {
        FS,
        B,
        I,
        UL,
        STRIKE,
        SCAPS,
        SUPER,
        SUB,
        PAR,
        QL,
        QR,
        QC,
        QJ,
        BULLET,
        ENUM,
        TILDE,
        IGNORED,
        OTHER
    };

    Kind kind = NEWLINE;
    const char *next = nullptr; // where the next token starts
    int code = 0;
    Word word = OTHER;
    bool hasnum = false;
    int num = 0;
    bool picture = false;
    const char *name = nullptr;
    size_t namelen = 0;
    int r = 0, g = 0, b = 0;
};

// Reads the token at p; p < end. Never reads at or past end. The reader and the group scan both step
// through a text with it, so they always agree on which braces open and close groups, whatever a
// file name or a cut-off word holds.
sCardToken cardtoken(const char *p, const char *end);

// ---- plain text, as lists and searches show it
// Length of the reference prefix ("\pict \file " or "\sound \file " and the quote) at p, 0 when
// none begins there; cardpictref tells the two apart.
size_t cardmediaref(const char *p, const char *end);
bool cardpictref(size_t reflen);
// The byte an escape "\\", "\{" or "\}" at p stands for, 0 when none is there.
char cardescapedchar(const char *p, const char *end);
// The position after the control word whose backslash is at p: its letters, an optional sign or
// digit, more digits, then one white-space character and any line ends after it.
const char *cardskipword(const char *p, const char *end);
// Writes the plain text of the card text [p, end) at out and returns the end of what it wrote; out
// needs room for end - p bytes. List mode (nonzero) joins paragraphs with " / " and marks pictures
// and sounds for the list's formatting; line mode joins them with line feeds.
char *cardplaintext(const char *p, const char *end, int listmode, char *out);
