#include "CardScan.h"

#include <climits>
#include <cstdint>
#include <cstring>

typedef sCardToken Token;

unsigned cardutf8decode(const char *p, const char *end, int *len)
{
    // Windows-1252 from 0x80 to 0x9F; its five unused places keep their byte.
    static const unsigned short cp1252[32] = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                              0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                              0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                              0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    const ptrdiff_t avail = end - p;
    const unsigned c = u[0];
    *len = 1;
    if (c < 0x80) return c;
    if (c < 0xa0) return cp1252[c - 0x80];
    auto cont = [&](int i) { return i < avail && (u[i] & 0xc0) == 0x80; };
    int n = 0;
    if (c >= 0xc2 && c < 0xe0)
        n = 2;
    else if (c >= 0xe0 && c < 0xf0)
        n = 3;
    else if (c >= 0xf0 && c <= 0xf4)
        n = 4;
    if (n == 0 || !cont(1)) return c;
    // No overlong forms and nothing beyond U+10FFFF.
    if ((c == 0xe0 && u[1] < 0xa0) || (c == 0xf0 && u[1] < 0x90) || (c == 0xf4 && u[1] > 0x8f)) return c;
    for (int i = 2; i < n; i++)
        if (!cont(i)) return c;
    *len = n;
    if (n == 2) return ((c & 0x1f) << 6) | (u[1] & 0x3f);
    if (n == 3) return ((c & 0x0f) << 12) | ((u[1] & 0x3f) << 6) | (u[2] & 0x3f);
    return ((c & 0x07) << 18) | ((u[1] & 0x3f) << 12) | ((u[2] & 0x3f) << 6) | (u[3] & 0x3f);
}

sCardNumber cardnumber(const char *p, const char *end)
{
    sCardNumber n;
    if (p < end && *p == '-') {
        n.negative = true;
        p++;
    }
    for (; p < end && isasciidigit(*p); p++) {
        n.digits = true;
        if (n.value < 10000000000LL) n.value = n.value * 10 + (*p - '0');
    }
    if (n.negative) n.value = -n.value;
    n.next = p;
    return n;
}

namespace
{
// A number as atoi reads it: white space, then an optional '+' or '-', then digits.
sCardNumber atoinumber(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        p++;
    if (p + 1 < end && *p == '+' && isasciidigit(p[1])) p++;
    return cardnumber(p, end);
}
} // namespace

// ---- tokens ------------------------------------------------------------------------------------

namespace
{

// "\pict" or "\sound", optional "\file" and a quoted name, then everything up to the next closing brace.
const char *mediagroup(const char *s, const char *end, Token &it)
{
    it.kind = Token::MEDIA;
    while (s < end && cardblank(*s))
        s++;
    if (startswith(s, end, "\\file")) {
        s += 5;
        while (s < end && cardblank(*s))
            s++;
        if (s < end && *s == '"') {
            it.name = ++s;
            while (s < end && *s != '"')
                s++;
            it.namelen = size_t(s - it.name);
            if (s < end) s++;
        }
    }
    while (s < end && *s != '}')
        s++;
    return s;
}

// Six bytes as three hexadecimal pairs; a pair without a leading digit is 0, with one digit it is that.
const char *colorword(const char *s, const char *end, Token &it)
{
    it.kind = Token::COLOR;
    int *rgb[3] = {&it.r, &it.g, &it.b};
    for (int i = 0; i < 3; i++) {
        int hi = s < end ? hexvalue(*s) : -1;
        int lo = s + 1 < end ? hexvalue(s[1]) : -1;
        *rgb[i] = hi < 0 ? 0 : (lo < 0 ? hi : hi * 16 + lo);
        s += (end - s) >= 2 ? 2 : (end - s);
    }
    if (s < end && cardblank(*s)) s++;
    return s;
}

// A word's number; saturates instead of overflowing. 2147483647 means no number.
const char *wordnumber(const char *s, const char *end, Token &it)
{
    sCardNumber n = cardnumber(s, end);
    it.hasnum = n.negative || n.digits;
    if (n.value == INT_MAX) it.hasnum = false;
    long long v = n.value;
    if (v > INT_MAX - 1LL) v = INT_MAX - 1LL;
    if (v < -(INT_MAX - 1LL)) v = -(INT_MAX - 1LL);
    it.num = int(v);
    return n.next;
}

Token::Word wordof(const char *name, size_t n)
{
    static const struct {
        const char *name;
        Token::Word word;
    } words[] = {{"fs", Token::FS},         {"b", Token::B},           {"i", Token::I},
                 {"ul", Token::UL},         {"strike", Token::STRIKE}, {"scaps", Token::SCAPS},
                 {"super", Token::SUPER},   {"sub", Token::SUB},       {"par", Token::PAR},
                 {"ql", Token::QL},         {"qr", Token::QR},         {"qc", Token::QC},
                 {"qj", Token::QJ},         {"bullet", Token::BULLET}, {"enum", Token::ENUM},
                 {"plain", Token::IGNORED}, {"pard", Token::IGNORED},  {"list", Token::IGNORED}};
    for (const auto &w : words)
        if (std::strlen(w.name) == n && std::memcmp(w.name, name, n) == 0) return w.word;
    return Token::OTHER;
}

bool issurrogate(long code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

const char *controlword(const char *p, const char *end, Token &it)
{
    const char *q = p + 1;
    if (q == end) {
        it.kind = Token::SYMBOL;
        return q;
    }
    switch (*q) {
    case '{':
    case '}':
        it.kind = Token::CHAR, it.code = *q;
        return q + 1;
    case '\\':
        it.kind = Token::BACKSLASH, it.code = '\\';
        return q;
    case '~':
        it.kind = Token::WORD, it.word = Token::TILDE;
        return q + 1;
    case '*':
        it.kind = Token::STAR;
        return q + 1;
    }
    if (startswith(q, end, "pict")) return it.picture = true, mediagroup(q + 4, end, it);
    if (startswith(q, end, "sound")) return mediagroup(q + 5, end, it);
    if (startswith(q, end, "col#")) return colorword(q + 4, end, it);
    const char *name = q;
    while (q < end && isasciiletter(*q))
        q++;
    if (q == name && !(cardblank(*q) || isasciidigit(*q) || *q == '-')) {
        it.kind = Token::SYMBOL; // an unknown control symbol such as \' : its byte is read as text
        return name;
    }
    it.kind = Token::WORD;
    bool u = q - name == 1 && *name == 'u';
    it.word = wordof(name, size_t(q - name));
    q = wordnumber(q, end, it);
    if (q < end && cardblank(*q)) q++;
    if (u) {
        if (!it.hasnum) {
            it.word = Token::IGNORED;
            return q;
        }
        it.kind = Token::UCHAR;
        it.code = int(cardunicode(it.num) & 0xffffff);
        if (q < end) q++; // the replacement byte written after the number
    }
    return q;
}

} // namespace

sCardToken cardtoken(const char *p, const char *end)
{
    Token it;
    switch (*p) {
    case '\r':
    case '\n':
        it.kind = Token::NEWLINE;
        it.next = p + 1;
        return it;
    case '{':
        it.kind = Token::OPEN;
        it.next = p + 1;
        return it;
    case '}':
        it.kind = Token::CLOSE;
        it.next = p + 1;
        return it;
    case '\\':
        it.next = controlword(p, end, it);
        if (it.kind == Token::UCHAR && issurrogate(it.code)) {
            // A character beyond U+FFFF is written as its two UTF-16 halves; a half alone
            // stands for no character.
            const int high = it.code;
            it.code = '?';
            if (high < 0xDC00 && it.next < end && *it.next == '\\') {
                Token low;
                const char *after = controlword(it.next, end, low);
                if (low.kind == Token::UCHAR && low.code >= 0xDC00 && low.code <= 0xDFFF) {
                    it.code = 0x10000 + ((high - 0xD800) << 10) + (low.code - 0xDC00);
                    it.next = after;
                }
            }
        }
        return it;
    }
    it.kind = Token::CHAR;
    if ((unsigned char)*p < 0x80) {
        it.code = (unsigned char)*p;
        it.next = p + 1;
    } else { // UTF-8 where it is valid, otherwise the byte alone
        int len = 1;
        it.code = int(cardutf8decode(p, end, &len));
        it.next = p + len;
    }
    return it;
}

// ---- plain text --------------------------------------------------------------------------------

namespace
{

const char PICTREF[] = "\\pict \\file \"";
const char SOUNDREF[] = "\\sound \\file \"";
const size_t PICTREFLEN = sizeof PICTREF - 1;
const size_t SOUNDREFLEN = sizeof SOUNDREF - 1;

bool iswhitespace(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// A "\u" word at p (not "\ul").
bool isuword(const char *p, const char *end)
{
    return end - p >= 2 && p[0] == '\\' && p[1] == 'u' && !(end - p >= 3 && p[2] == 'l');
}

// Reads the "\u" word at p: code is its character, or -1 without a number. Returns the position
// after it, or null when the text ends there. The number is read as atoi reads it (blanks and a
// sign before it), held at the 32-bit range. The digits and '-' right after the "u" are passed
// with it, and so is everything the number was read from (a character written for digits that
// were then copied again would make the text longer than the card text), then one more byte: the
// replacement character the writer puts there.
const char *uword(const char *p, const char *end, long &code)
{
    sCardNumber n = atoinumber(p + 2, end);
    const char *d = p + 2;
    bool hasnumber = n.digits;
    for (; d < end && (isasciidigit(*d) || *d == '-'); ++d)
        hasnumber = hasnumber || isasciidigit(*d);
    if (n.digits && n.next > d) d = n.next;
    code = -1;
    if (hasnumber) {
        long long v = n.value;
        if (v < -0x7FFFFFFFLL) v = -0x7FFFFFFFLL;
        if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
        code = long(cardunicode(v));
    }
    return d >= end ? nullptr : d + 1;
}

// Writes the UTF-8 of one code point at o and returns the position after it. Values that are no
// Unicode scalar value (negative, surrogates, beyond U+10FFFF) become U+FFFD, the replacement
// character.
char *writeutf8(long code, char *o)
{
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    unsigned long c = (unsigned long)code;
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

// The bytes at which a conversion rule other than plain text can start.
struct SpecialBytes {
    bool at[256] = {};
    SpecialBytes() { at[uint8_t('{')] = at[uint8_t('}')] = at[uint8_t('\\')] = true; }
};
const SpecialBytes SPECIAL;

bool isspecial(char c)
{
    return SPECIAL.at[static_cast<unsigned char>(c)];
}

// The first brace or backslash in [p, end), or end. Words run between the codes of a card text,
// so the scan tests eight bytes at once: a byte equal to c leaves a high bit in (w ^ c) - 1 that
// ~(w ^ c) keeps; bytes above a match can be flagged wrongly, the lowest flag never is.
inline const char *nextspecial(const char *p, const char *end)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t ones = 0x0101010101010101ULL;
    const uint64_t highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        const uint64_t open = w ^ (ones * uint8_t('{'));
        const uint64_t close = w ^ (ones * uint8_t('}'));
        const uint64_t backslash = w ^ (ones * uint8_t('\\'));
        const uint64_t hit =
            (((open - ones) & ~open) | ((close - ones) & ~close) | ((backslash - ones) & ~backslash)) & highs;
        if (hit) return p + (__builtin_ctzll(hit) >> 3);
        p += 8;
    }
#endif
    while (p < end && !isspecial(*p))
        ++p;
    return p;
}

inline const char *skipword(const char *p, const char *end)
{
    ++p;
    while (p < end && isasciiletter(*p))
        ++p;
    if (p < end && (*p == '-' || isasciidigit(*p))) ++p;
    while (p < end && isasciidigit(*p))
        ++p;
    // One blank ends the word, as the editor reads it; a blank after that is the user's own (the
    // writer puts a typed space after the word's blank). Line ends are never text in card text.
    if (p < end && iswhitespace(*p)) ++p;
    while (p < end && (*p == '\r' || *p == '\n'))
        ++p;
    return p;
}

} // namespace

size_t cardmediaref(const char *p, const char *end)
{
    if (startswith(p, end, PICTREF)) return PICTREFLEN;
    if (startswith(p, end, SOUNDREF)) return SOUNDREFLEN;
    return 0;
}

bool cardpictref(size_t reflen)
{
    return reflen == PICTREFLEN;
}

char cardescapedchar(const char *p, const char *end)
{
    if (end - p < 2 || p[0] != '\\') return 0;
    char c = p[1];
    return (c == '\\' || c == '{' || c == '}') ? c : 0;
}

const char *cardskipword(const char *p, const char *end)
{
    return skipword(p, end);
}

// No rule writes more bytes than it passes (a character code's UTF-8 is never longer than its code
// with the backslash, a separator or marker is shorter than the control word or reference it stands
// for). It works on raw bytes because a search converts every side of the library: the dispatch on
// the byte after a backslash keeps each escape to one or two tests.
char *cardplaintext(const char *p, const char *end, int listmode, char *out)
{
    char *o = out;
    const char *separator = listmode ? " / " : "\n";
    const size_t separatorlen = listmode ? 3 : 1;
    const char *pictmark = listmode ? "@iimg@r \"" : " img: \"";
    const char *soundmark = listmode ? "@isnd@r \"" : " snd: \"";
    while (p < end) {
        if (!isspecial(*p)) {
            // Text as it stands up to the next brace or backslash, copied in one piece.
            const char *q = nextspecial(p + 1, end);
            memcpy(o, p, size_t(q - p));
            o += q - p;
            p = q;
            continue;
        }
        if (*p != '\\') {
            // A group brace is dropped, wherever it stands.
            ++p;
            continue;
        }
        const char next = end - p >= 2 ? p[1] : 0;
        // Every code is read as such wherever it stands, right after a colour too: the list
        // never shows a colour's digits, a group brace or a file reference's control words.
        if (next == 'p' || next == 's') {
            // "\par" (also "\pard") adds the separator and is then skipped as a control word.
            if (o > out && startswith(p, end, "\\par")) {
                memcpy(o, separator, separatorlen);
                o += separatorlen;
            }
            size_t ref = cardmediaref(p, end);
            if (ref) {
                const char *mark = cardpictref(ref) ? pictmark : soundmark;
                size_t marklen = strlen(mark);
                memcpy(o, mark, marklen);
                o += marklen;
                p += ref;
                const char *q = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
                const char *nameend = q ? q : end;
                memcpy(o, p, size_t(nameend - p));
                o += nameend - p;
                *o++ = '"';
                *o++ = ' ';
                if (!q) return o;
                p = q + 1;
                continue;
            }
        } else if (next == 'c' && startswith(p, end, "\\col#")) {
            if (end - p < 12) return o;
            p += 12;
            continue;
        }
        if (isuword(p, end)) {
            long code = 0;
            const char *after = uword(p, end, code);
            if (issurrogate(code)) {
                // A character beyond U+FFFF comes as its two UTF-16 halves; a half alone is none.
                const long high = code;
                code = '?';
                long low = 0;
                if (high < 0xDC00 && after && isuword(after, end)) {
                    const char *afterlow = uword(after, end, low);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
                        after = afterlow;
                    }
                }
            }
            if (code >= 0) o = writeutf8(code, o);
            if (!after) return o;
            p = after;
            continue;
        }
        if (next == '\\' || next == '{' || next == '}') {
            // Only the backslash is passed: an escaped brace is then dropped as a brace, and the
            // second backslash of "\\" starts a control word that takes the blank after it.
            *o++ = next;
            ++p;
            continue;
        }
        p = skipword(p, end);
    }
    return o;
}

void appendcardunicode(std::string &out, long code)
{
    if (code > 0xFFFF && code <= 0x10FFFF) {
        appendcardunicode(out, 0xD800 + ((code - 0x10000) >> 10));
        appendcardunicode(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        return;
    }
    out += "\\u";
    out += std::to_string(code < 32768 ? code : 32768 - code);
    out += '?';
}
