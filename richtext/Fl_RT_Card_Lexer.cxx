/*
 * Cuts card text into items, one per call, with nothing kept between calls. rtcarditem chooses by
 * the first byte; after a backslash controlword takes over and hands picture, sound, colour and
 * number forms to helpers that fill the same item and return where reading goes on. That position
 * becomes next, which the caller passes in as the following p until it reaches end. An item uses
 * up at least one byte, so such a loop finishes.
 */
#include "Fl_RT_Card_Lexer.h"

#include <FL/fl_utf8.h>

#include <climits>
#include <cstring>

typedef Fl_RT_Card_Item Item;

bool rtcardblank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
static bool isletter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
static bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

static bool startswith(const char *p, const char *end, const char *s)
{
    size_t n = std::strlen(s);
    return size_t(end - p) >= n && std::memcmp(p, s, n) == 0;
}

static int hexvalue(char c)
{
    if (isdigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\pict" or "\sound", optional "\file" and a quoted name, then everything up to the next closing brace.
static const char *mediagroup(const char *s, const char *end, Item &it)
{
    it.kind = Item::MEDIA;
    while (s < end && rtcardblank(*s))
        s++;
    if (startswith(s, end, "\\file")) {
        s += 5;
        while (s < end && rtcardblank(*s))
            s++;
        if (s < end && *s == '"') {
            // Points into the caller's text with no zero after it, so it is usable only with
            // namelen and while that text lives.
            it.name = ++s;
            // A closing brace between the quotes belongs to the name: "a}b.png" does not end the
            // group.
            while (s < end && *s != '"')
                s++;
            it.namelen = size_t(s - it.name);
            if (s < end) s++;
        }
    }
    // The brace is left for the next call, whose CLOSE balances the OPEN before the group.
    while (s < end && *s != '}')
        s++;
    return s;
}

// Six bytes as three hexadecimal pairs; a pair without a leading digit is 0, with one digit it is that.
static const char *colorword(const char *s, const char *end, Item &it)
{
    it.kind = Item::COLOR;
    int *rgb[3] = {&it.r, &it.g, &it.b};
    for (int i = 0; i < 3; i++) {
        // FF8000 gives 255, 128, 0; the pair 4G gives 4 and G4 gives 0.
        int hi = s < end ? hexvalue(*s) : -1;
        int lo = s + 1 < end ? hexvalue(s[1]) : -1;
        *rgb[i] = hi < 0 ? 0 : (lo < 0 ? hi : hi * 16 + lo);
        s += (end - s) >= 2 ? 2 : (end - s);
    }
    if (s < end && rtcardblank(*s)) s++;
    return s;
}

// A signed decimal number; saturates instead of overflowing. 2147483647 means no number.
static const char *number(const char *s, const char *end, Item &it)
{
    bool neg = false;
    if (s < end && *s == '-') {
        neg = true;
        it.hasnum = true;
        s++;
    }
    long long v = 0;
    for (; s < end && isdigit(*s); s++) {
        it.hasnum = true;
        // Further digits are consumed but no longer added, so v stays below 100000000000 and
        // cannot overflow.
        if (v < 10000000000LL) v = v * 10 + (*s - '0');
    }
    if (!neg && v == INT_MAX) it.hasnum = false;
    // One below INT_MAX, so num never holds the value that means no number: 2147483648 becomes
    // 2147483646.
    if (v > INT_MAX - 1LL) v = INT_MAX - 1LL;
    it.num = int(neg ? -v : v);
    return s;
}

static Item::Word wordof(const char *name, size_t n)
{
    static const struct {
        const char *name;
        Item::Word word;
    } words[] = {{"fs", Item::FS},         {"b", Item::B},           {"i", Item::I},
                 {"ul", Item::UL},         {"strike", Item::STRIKE}, {"scaps", Item::SCAPS},
                 {"super", Item::SUPER},   {"sub", Item::SUB},       {"par", Item::PAR},
                 {"ql", Item::QL},         {"qr", Item::QR},         {"qc", Item::QC},
                 {"qj", Item::QJ},         {"bullet", Item::BULLET}, {"enum", Item::ENUM},
                 {"plain", Item::IGNORED}, {"pard", Item::IGNORED},  {"list", Item::IGNORED}};
    // The whole name has to match, so "bullet" is not taken for "b".
    for (const auto &w : words)
        if (std::strlen(w.name) == n && std::memcmp(w.name, name, n) == 0) return w.word;
    return Item::OTHER;
}

static const char *controlword(const char *p, const char *end, Item &it)
{
    const char *q = p + 1;
    if (q == end) {
        it.kind = Item::SYMBOL;
        return q;
    }
    switch (*q) {
    case '{':
    case '}':
        it.kind = Item::CHAR, it.code = *q;
        return q + 1;
    case '\\':
        it.kind = Item::BACKSLASH, it.code = '\\';
        return q;
    case '~':
        it.kind = Item::WORD, it.word = Item::TILDE;
        return q + 1;
    case '*':
        it.kind = Item::STAR;
        return q + 1;
    }
    if (startswith(q, end, "pict")) return it.picture = true, mediagroup(q + 4, end, it);
    if (startswith(q, end, "sound")) return mediagroup(q + 5, end, it);
    if (startswith(q, end, "col#")) return colorword(q + 4, end, it);
    const char *name = q;
    while (q < end && isletter(*q))
        q++;
    // An empty name before a blank, digit or minus still makes a word. Reading *q stays inside the
    // text, since q has not moved from a position below end.
    if (q == name && !(rtcardblank(*q) || isdigit(*q) || *q == '-')) {
        it.kind = Item::SYMBOL; // an unknown control symbol such as \' : its byte is read as text
        return name;
    }
    it.kind = Item::WORD;
    bool u = q - name == 1 && *name == 'u';
    it.word = wordof(name, size_t(q - name));
    q = number(q, end, it);
    if (q < end && rtcardblank(*q)) q++;
    if (u) {
        if (!it.hasnum) {
            it.word = Item::IGNORED;
            return q;
        }
        it.kind = Item::UCHAR;
        // Computed as long long because 32768 minus a large negative number does not fit an int.
        long long c = it.num > 0 ? it.num : 32768LL - it.num;
        it.code = int(c & 0xffffff);
        if (q < end) q++; // the replacement byte written after the number
    }
    return q;
}

Fl_RT_Card_Item rtcarditem(const char *p, const char *end)
{
    Item it;
    switch (*p) {
    case '\r':
    case '\n':
        it.kind = Item::NEWLINE;
        it.next = p + 1;
        return it;
    case '{':
        it.kind = Item::OPEN;
        it.next = p + 1;
        return it;
    case '}':
        it.kind = Item::CLOSE;
        it.next = p + 1;
        return it;
    case '\\':
        it.next = controlword(p, end, it);
        return it;
    }
    it.kind = Item::CHAR;
    unsigned char c = (unsigned char)*p;
    if (c < 0x80) {
        it.code = c;
        it.next = p + 1;
    } else { // UTF-8 where it is valid, otherwise the byte alone
        int len = 1;
        it.code = int(fl_utf8decode(p, end, &len));
        // The bytes C3 BC give code 252 and a step of 2. A step of 0 would hold the caller at the
        // same item for ever.
        it.next = p + (len > 0 ? len : 1);
    }
    return it;
}
