/*
 * Cuts a cell text into tokens, one for each call of next(), which moves p_ past what it has
 * consumed. An at sign leads to a code, and the codes with a number go on to readnumber(), which
 * moves p_ over the digits. Other bytes are sized by utf8length() and checked by validchar()
 * before they count as a glyph. At the zero byte p_ stays put, so further calls keep returning
 * End.
 */
#include "ListCodes.h"

#include <cstdint>

namespace
{

bool isblank_c(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isdigit_c(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int ListCodeReader::utf8length(unsigned char c)
{
    if (c < 0x80) return 1;
    if (c < 0xC0) return 0;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    if (c < 0xF8) return 4;
    // Lengths 5 and 6 are told apart here, but validchar() refuses them, so next() returns such a
    // lead byte as Invalid.
    if (c < 0xFC) return 5;
    if (c < 0xFE) return 6;
    return 0;
}

int ListCodeReader::validchar(const char *s, int length)
{
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    if (length < 2 || length > 4) return 0;
    // Checking each byte before the next is read stops at the terminating zero, which is no
    // continuation byte.
    for (int i = 1; i < length; i++)
        if ((u[i] & 0xC0) != 0x80) return 0;
    uint32_t cp;
    if (length == 2) {
        cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
        if (cp < 0x80) return 0;
    } else if (length == 3) {
        // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC.
        cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    } else {
        cp = ((u[0] & 0x07u) << 18) | ((u[1] & 0x3Fu) << 12) | ((u[2] & 0x3Fu) << 6) | (u[3] & 0x3Fu);
        if (cp < 0x10000 || cp > 0x10FFFF) return 0;
    }
    return length;
}

void ListCodeReader::readnumber(ListCodeToken &t)
{
    const char *q = p_;
    while (isblank_c(*q))
        q++;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        q++;
    }
    // Accumulate with a ceiling so that a long run of digits cannot overflow; anything beyond the
    // 32-bit range only marks the number as out of range.
    int64_t value = 0;
    // One above INT32_MAX, so that -2147483648 still gets its full magnitude before the sign is
    // applied.
    const int64_t ceiling = int64_t(INT32_MAX) + 1;
    for (; isdigit_c(*q); q++) {
        if (value <= ceiling) value = value * 10 + (*q - '0');
    }
    if (negative) value = -value;
    t.inrange = (value >= INT32_MIN && value <= INT32_MAX) ? 1 : 0;
    t.number = t.inrange ? int(value) : 0;
    // Starts from p_, not q: "@C12ab" leaves "ab", while "@C 5" yields the number 5 and still
    // leaves " 5" to be read as text. Without digits the number is 0 and in range.
    while (isdigit_c(*p_))
        p_++;
}

ListCodeToken ListCodeReader::next()
{
    ListCodeToken t;
    for (;;) {
        t.text = p_;
        if (*p_ == 0) {
            t.kind = ListCodeToken::End;
            return t;
        }
        if (*p_ != '@') break;
        char letter = p_[1];
        // Tested before p_ moves on by two, which would otherwise step over the terminating zero.
        if (letter == 0) { // a trailing at sign is dropped
            p_++;
            continue;
        }
        p_ += 2;
        switch (letter) {
        case '@':
            t.kind = ListCodeToken::At;
            return t;
        case 'B':
            t.kind = ListCodeToken::Fill;
            readnumber(t);
            return t;
        case 'C':
            t.kind = ListCodeToken::Colour;
            readnumber(t);
            return t;
        case 'F':
            t.kind = ListCodeToken::Face;
            readnumber(t);
            return t;
        case 'S':
            t.kind = ListCodeToken::Size;
            readnumber(t);
            return t;
        case 'b':
            t.kind = ListCodeToken::Bold;
            return t;
        case 'i':
            t.kind = ListCodeToken::Italic;
            return t;
        case 't':
            t.kind = ListCodeToken::Fixed;
            return t;
        case 'r':
            t.kind = ListCodeToken::Reset;
            return t;
        case 's':
            t.kind = ListCodeToken::Strike;
            return t;
        case 'u':
            t.kind = ListCodeToken::Underline;
            return t;
        default:
            // Unknown letter: only the at sign goes; the letter is read again as ordinary text.
            p_ -= 1;
            // The next pass sets t.text anew, so "@x" comes back as the glyph "x" without the at
            // sign.
            continue;
        }
    }
    int length = utf8length(static_cast<unsigned char>(*p_));
    // Length 0 also fails in validchar(). A text ending in E2 82 thus gives two Invalid tokens,
    // then End.
    if (length == 1 || validchar(p_, length)) {
        t.kind = ListCodeToken::Glyph;
        t.length = length;
    } else {
        t.kind = ListCodeToken::Invalid;
        t.length = 1;
    }
    p_ += t.length;
    return t;
}
