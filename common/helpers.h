// Small string and number helpers that every module includes.
//
// Header-only free functions without state, callable from any thread. Numbers are formatted with
// the C library's printf family; the program runs in the C locale for numbers, so a float always
// comes out as "2.500000", never with a decimal comma.
//
// Terms: a "string" is std::string (may hold NUL bytes), a "zero-terminated string" is a char
// array, a "wide string" is std::u16string (16-bit characters), a "string list" is
// std::vector<std::string>. Functions that fill a list empty it first.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using strlist = std::vector<std::string>;

// Three bytes in argument order (a colour or any small triple).
struct sTriple {
    unsigned char a, b, c;
};

namespace qzhelpers_detail
{

// Formats one value; an empty format picks the member's default. The text is cut at 1007
// characters, far beyond any default format.
template <typename T> inline std::string formatvalue(const char *format, const char *deffmt, T value)
{
    char buf[1008];
    const char *fmt = (format && format[0]) ? format : deffmt;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
    int n = std::snprintf(buf, sizeof buf, fmt, value);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (n < 0) return std::string();
    return std::string(buf);
}

inline bool iswhite(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// Locale-independent lowering: only A to Z change, bytes above 127 stay as they are.
inline char asciilower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The default formats "%d"/"%ld" and "%f" without printf: the library file writes several numbers
// per card, and printf's format parsing was most of that time. Same text as printf in the C locale.
inline std::string integertext(long v)
{
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
inline std::string fixedtext(double v)
{
    char buf[400]; // the longest finite double with six decimals fits
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr);
}

} // namespace qzhelpers_detail

// Locale-independent character classes: only the ASCII letters and digits count.
inline bool isasciiletter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isasciidigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit in either case, -1 for any other byte.
inline int hexvalue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when the bytes [p, end) begin with the zero-terminated string s.
inline bool startswith(const char *p, const char *end, const char *s)
{
    size_t n = std::strlen(s);
    return size_t(end - p) >= n && std::memcmp(p, s, n) == 0;
}

// ---- Number to text ----------------------------------------------------------------------------

inline std::string floattostr(float v, const char *format = "")
{
    if ((!format || !format[0]) && std::isfinite(v)) return qzhelpers_detail::fixedtext(double(v));
    return qzhelpers_detail::formatvalue(format, "%f", double(v));
}
inline std::string doubletostr(double v, const char *format = "")
{
    return qzhelpers_detail::formatvalue(format, "%lf", v);
}
inline std::string chartostr(char v, const char *format = "")
{
    return qzhelpers_detail::formatvalue(format, "%c", int(v));
}
inline std::string bytetostr(unsigned char v, const char *format = "")
{
    return qzhelpers_detail::formatvalue(format, "%u", int(v));
}
inline std::string inttostr(int v, const char *format = "")
{
    if (!format || !format[0]) return qzhelpers_detail::integertext(v);
    return qzhelpers_detail::formatvalue(format, "%d", v);
}
inline std::string uinttostr(unsigned int v, const char *format = "")
{
    return qzhelpers_detail::formatvalue(format, "%u", v);
}
inline std::string longtostr(long v, const char *format = "")
{
    if (!format || !format[0]) return qzhelpers_detail::integertext(v);
    return qzhelpers_detail::formatvalue(format, "%ld", v);
}
inline std::string ulongtostr(unsigned long v, const char *format = "")
{
    return qzhelpers_detail::formatvalue(format, "%lu", v);
}
inline std::string ptrtostr(const void *v, const char *format = "")
{
    return qzhelpers_detail::formatvalue(format, "%p", v);
}

// ---- Conversions -------------------------------------------------------------------------------

inline std::string cstrtostr(const char *s)
{
    return std::string(s ? s : "");
}
inline std::string copystr(const std::string &s)
{
    return s;
}
inline int cstrlen(const char *s)
{
    return s ? int(std::strlen(s)) : 0;
}

// Each byte is the low 8 bits of the wide character.
inline std::string wstrtostr(const std::u16string &w)
{
    std::string s(w.size(), '\0');
    for (size_t i = 0; i < w.size(); ++i)
        s[i] = char(w[i] & 0xFF);
    return s;
}

// Each byte is taken as a signed 8-bit number, so 128..255 become 65408..65535.
inline std::u16string strtowstr(const std::string &s)
{
    std::u16string w(s.size(), u'\0');
    for (size_t i = 0; i < s.size(); ++i)
        w[i] = char16_t(short(static_cast<signed char>(s[i])));
    return w;
}

// ---- Trimming (white space is exactly CR, LF, blank and tab) -----------------------------------

inline void rtrimc(char *s)
{
    if (!s) return;
    for (long i = long(std::strlen(s)) - 1; i >= 0 && qzhelpers_detail::iswhite(s[i]); --i)
        s[i] = '\0';
}

inline void rtrim(std::string &s)
{
    size_t n = s.size();
    while (n > 0 && qzhelpers_detail::iswhite(s[n - 1]))
        --n;
    s.erase(n);
}

inline void ltrim(std::string &s)
{
    size_t i = 0;
    while (i < s.size() && qzhelpers_detail::iswhite(s[i]))
        ++i;
    s.erase(0, i);
}

inline void ltrimc(char *s)
{
    if (!s) return;
    std::string t(s);
    ltrim(t);
    std::memmove(s, t.c_str(), t.size() + 1);
}

// A one-character string keeps its character: the threshold is two.
inline void droplast(std::string &s)
{
    if (s.size() >= 2) s.erase(s.size() - 1);
}

// ---- Splitting and tokenising ------------------------------------------------------------------

// A name as a message shows it: control characters written out ("<LF>", "<TAB>", "<CR>", others as
// "<0x1B>"), so that a name holding a line feed reads as one name and not as two.
inline std::string printablename(const std::string &name)
{
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c != 0x7f) {
            out += char(c);
            continue;
        }
        static const char hex[] = "0123456789ABCDEF";
        out += c == '\n' ? "<LF>" : c == '\t' ? "<TAB>" : c == '\r' ? "<CR>" : "";
        if (c != '\n' && c != '\t' && c != '\r') out += std::string("<0x") + hex[c >> 4] + hex[c & 15] + ">";
    }
    return out;
}

// A message's list of names: the heading, then the names a line each (as printablename shows them);
// with `shown` given, only the first `shown` and then how many more there are. Names is any
// container of strings, walked in its own order.
template <typename Names>
inline std::string namelist(const std::string &heading, const Names &names, size_t shown = size_t(-1))
{
    std::string text = heading;
    size_t n = 0;
    for (const std::string &name : names) {
        if (n++ == shown) break;
        text += "\n" + printablename(name);
    }
    if (names.size() > shown) text += "\n... and " + std::to_string(names.size() - shown) + " more";
    return text;
}

inline bool isoneof(char c, const std::string &set)
{
    return set.find(c) != std::string::npos;
}

namespace qzhelpers_detail
{

template <typename IsSep> inline void splitrange(const char *p, size_t n, strlist &pieces, IsSep issep)
{
    pieces.clear();
    std::string cur;
    for (size_t i = 0; i < n; ++i) {
        if (issep(p[i])) {
            if (!cur.empty()) pieces.push_back(cur);
            cur.clear();
        } else {
            cur += p[i];
        }
    }
    if (!cur.empty()) pieces.push_back(cur);
}

} // namespace qzhelpers_detail

inline void split(const std::string &text, strlist &pieces, char sep)
{
    qzhelpers_detail::splitrange(text.data(), text.size(), pieces, [sep](char c) { return c == sep; });
}

inline void splitc(const char *text, strlist &pieces, char sep)
{
    qzhelpers_detail::splitrange(text, text ? std::strlen(text) : 0, pieces,
                                 [sep](char c) { return c == sep; });
}

inline void splitany(const char *text, strlist &pieces, const std::string &delims)
{
    qzhelpers_detail::splitrange(text, text ? std::strlen(text) : 0, pieces,
                                 [&delims](char c) { return isoneof(c, delims); });
}

// Works on the zero-terminated view: everything from the first NUL byte on is ignored.
inline void splitanystr(const std::string &text, strlist &pieces, const std::string &delims)
{
    splitany(text.c_str(), pieces, delims);
}

// Collects the texts between an opener and the next closer. An opener inside a token starts the
// token again; an unterminated token runs to the end of the text. With keep, tokens include their
// delimiters (and a stray closer becomes a token of its own).
inline void tokenize(const char *text, strlist &tokens, const std::string &openers,
                     const std::string &closers, int keep)
{
    tokens.clear();
    if (!text) return;
    std::string tok;
    bool inside = false;
    for (const char *p = text; *p; ++p) {
        char c = *p;
        bool isopen = isoneof(c, openers), isclose = isoneof(c, closers);
        if (inside && !isclose) tok += c;
        if (isopen) {
            tok.clear();
            inside = true;
            if (keep) tok += c;
        }
        if (isclose) {
            if (keep) tok += c;
            if (!tok.empty()) tokens.push_back(tok);
            tok.clear();
            inside = false;
        }
    }
    if (!tok.empty()) tokens.push_back(tok);
}

// ---- Search and the rest -----------------------------------------------------------------------

// Case-insensitive strstr over ASCII letters; bytes above 127 match only themselves.
inline const char *stristr(const char *haystack, const char *needle)
{
    if (!haystack || !needle) return nullptr;
    std::string h(haystack), n(needle);
    for (char &c : h)
        c = qzhelpers_detail::asciilower(c);
    for (char &c : n)
        c = qzhelpers_detail::asciilower(c);
    size_t k = h.find(n);
    return k == std::string::npos ? nullptr : haystack + k;
}

inline char *stristr(char *haystack, const char *needle)
{
    return const_cast<char *>(stristr(static_cast<const char *>(haystack), needle));
}

// Compares text read from its end with bytes read from their start; the text's remaining middle
// must repeat the last compared byte, and its first character may not exceed it (signed bytes).
inline bool revcompare(const unsigned char *bytes, int count, const std::string &text)
{
    if (!bytes || count < 1 || text.empty()) return false;
    const long L = long(text.size());
    const long m = std::min(L - 1, long(count) - 1);
    for (long i = 0; i < m; ++i)
        if (static_cast<unsigned char>(text[size_t(L - 1 - i)]) != bytes[i]) return false;
    for (long p = L - 1 - m; p >= 1; --p)
        if (static_cast<unsigned char>(text[size_t(p)]) != bytes[m]) return false;
    return static_cast<signed char>(text[0]) <= static_cast<signed char>(bytes[m]);
}

inline sTriple mktriple(unsigned char a, unsigned char b, unsigned char c)
{
    return sTriple{a, b, c};
}

// The light grey widget background as an FLTK RGB colour value (0xRRGGBB00), not a palette index.
// Spelled out so this header needs no toolkit header.
inline unsigned int panelcolor()
{
    return (243u << 24) | (243u << 16) | (243u << 8);
}
