// Scans over a document's text that both the parser and a reader of elements in its own writer's
// exact layout (CXmlCursor) use, so that both accept the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace xmlscan
{

// White space as XML and the parser take it: blank, tab, line feed, vertical tab, form feed, return.
inline bool isblank(char c)
{
    return c == ' ' || (unsigned(c) - 0x09u) <= 4u;
}

// The closing quote of an attribute value in [p, end), or end; tells whether an '&' came before
// it. Values are mostly a few bytes long: one look at sixteen bytes finds the quote.
[[gnu::always_inline]] inline const char *scanvalue(const char *p, const char *end, char quote,
                                                    bool &hasentity)
{
#ifdef __SSE2__
    const __m128i q = _mm_set1_epi8(quote), amp = _mm_set1_epi8('&');
    for (; end - p >= 16; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned quotes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, q)));
        unsigned amps = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, amp)));
        if (quotes) {
            unsigned before = (quotes & (0u - quotes)) - 1;
            hasentity = hasentity || (amps & before) != 0;
            return p + __builtin_ctz(quotes);
        }
        hasentity = hasentity || amps != 0;
    }
#endif
    for (; p < end && *p != quote; ++p)
        hasentity = hasentity || *p == '&';
    return p;
}

// The first byte in [p, end) that is not white space, or end; sixteen bytes at a time, for the
// layout's indentation.
[[gnu::always_inline]] inline const char *skipblanks(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i sp = _mm_set1_epi8(' '), tab = _mm_set1_epi8(0x09), four = _mm_set1_epi8(4);
    for (; end - p >= 16; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // 0x09 to 0x0D: the byte less 9 is at most 4.
        __m128i d = _mm_sub_epi8(v, tab);
        __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(_mm_min_epu8(d, four), d));
        unsigned other = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (other) return p + __builtin_ctz(other);
    }
#endif
    while (p < end && isblank(*p))
        ++p;
    return p;
}

// The first occurrence of a three-byte marker ("]]>", "-->") in [p, end), or null.
inline const char *findmarker(const char *p, const char *end, const char *marker)
{
    while (end - p >= 3) {
        const void *hit = std::memchr(p, marker[0], size_t(end - p - 2));
        if (!hit) return nullptr;
        p = static_cast<const char *>(hit);
        if (p[1] == marker[1] && p[2] == marker[2]) return p;
        ++p;
    }
    return nullptr;
}

} // namespace xmlscan

// A reader's place in the text inside a start hook (CXmlParser::cursor), for an element whose exact
// bytes the reader's own writer gives: each step reads what it names and gives true, or gives false
// having moved nowhere. The steps accept only what the parser reads without an error and into the
// same nodes: the reader gives up on any other byte and leaves the element to the parser.
class CXmlCursor
{
  public:
    CXmlCursor() = default;
    CXmlCursor(const char *p, const char *end, size_t maxvalue) : p_(p), end_(end), maxvalue_(maxvalue) {}

    const char *at() const { return p_; }
    // Where the last section read ends, null before the first.
    const char *aftersection() const { return aftersection_; }

    // The bytes of literal, as they stand. Compared eight at a time (the last eight overlapping
    // those before), each eight a constant: no call, no loop.
    template <size_t N> [[gnu::always_inline]] bool literal(const char (&text)[N])
    {
        constexpr size_t n = N - 1;
        if (size_t(end_ - p_) < n) return false;
        bool same = true;
        if constexpr (n < 4) {
            for (size_t i = 0; i < n; ++i)
                same = same && p_[i] == text[i];
        } else if constexpr (n < 8) {
            same = word<uint32_t>(p_) == word<uint32_t>(text) &&
                   word<uint32_t>(p_ + n - 4) == word<uint32_t>(text + n - 4);
        } else {
            uint64_t differ = 0;
            for (size_t i = 0; i + 8 < n; i += 8)
                differ |= word<uint64_t>(p_ + i) ^ word<uint64_t>(text + i);
            differ |= word<uint64_t>(p_ + n - 8) ^ word<uint64_t>(text + n - 8);
            same = differ == 0;
        }
        if (!same) return false;
        p_ += n;
        return true;
    }
    // A run of white space, perhaps empty, that is not the end of the text.
    [[gnu::always_inline]] bool blanks()
    {
        const char *q = xmlscan::skipblanks(p_, end_);
        if (q == end_ || size_t(q - p_) > maxvalue_) return false;
        p_ = q;
        return true;
    }
    // An attribute value up to its closing '"' (read over): no entity in it, and at most kValue
    // bytes, so that a start tag of a few dozen such values stays far below the limit on one
    // (CXmlParser::cursor).
    static constexpr size_t kValue = 256;
    [[gnu::always_inline]] bool value(std::string_view &text)
    {
        bool entity = false;
        const char *close = xmlscan::scanvalue(p_, end_, '"', entity);
        if (close == end_ || entity || size_t(close - p_) > kValue) return false;
        text = std::string_view(p_, size_t(close - p_));
        p_ = close + 1;
        return true;
    }
    // An attribute value of one to fifteen digits and nothing else, up to its closing '"' (read
    // over), as the number they write.
    [[gnu::always_inline]] bool digits(uint64_t &number)
    {
#ifdef __SSE2__
        // Sixteen bytes are looked at together: near the end of the text the caller reads the value
        // the long way.
        if (end_ - p_ < 16) return false;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p_));
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const unsigned digit =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
        const unsigned quote = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
        const unsigned other = ~digit & 0xFFFFu;
        if (other == 0) return false;
        const unsigned k = unsigned(__builtin_ctz(other));
        if (k == 0 || !((quote >> k) & 1u)) return false;
        // The digits as bytes 0 to 9, the first the most significant: the bytes after them are
        // shifted out (a borrow of the subtraction only runs that way), zeros shifted in before.
        if (k <= 8) {
            number = eightdigits((word<uint64_t>(p_) - 0x3030303030303030ull) << (8 * (8 - k)));
        } else {
            const uint64_t high = (word<uint64_t>(p_) - 0x3030303030303030ull) << (8 * (16 - k));
            number = eightdigits(high) * 100000000u +
                     eightdigits(word<uint64_t>(p_ + k - 8) - 0x3030303030303030ull);
        }
        p_ += k + 1;
        return true;
#else
        (void)number;
        return false;
#endif
    }
    // One CDATA section, its text within the limit on one value.
    bool section(std::string_view &text)
    {
        if (!literal("<![CDATA[")) return false;
        const char *close = xmlscan::findmarker(p_, end_, "]]>");
        if (!close || size_t(close - p_) > maxvalue_) {
            p_ -= 9;
            return false;
        }
        text = std::string_view(p_, size_t(close - p_));
        p_ = close + 3;
        aftersection_ = p_;
        return true;
    }

  private:
    // Eight digits as bytes 0 to 9, the first in the lowest byte, as one number.
    [[gnu::always_inline]] static uint64_t eightdigits(uint64_t d)
    {
        d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
        d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
        return (d * 10000 + (d >> 32)) & 0xFFFFFFFFull;
    }
    template <class Word> static Word word(const char *p)
    {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    const char *p_ = nullptr;
    const char *end_ = nullptr;
    size_t maxvalue_ = 0;
    const char *aftersection_ = nullptr;
};
