// The reader of list cell formatting codes on arbitrary bytes: it stays inside the text up to its
// first zero byte, always makes progress, hands out only whole valid characters (anything else one
// byte at a time), and reads the number of a code as a 32-bit decimal, or marks it out of range.
#include "treelist/ListCodes.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void check(bool ok)
{
    if (!ok) std::abort();
}

// The number after a code letter as strtoll reads it: blanks, one sign, decimal digits.
void checknumber(const char *afterletter, const ListCodeToken &t)
{
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(afterletter, &end, 10);
    const bool fits = errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX;
    check(t.inrange == (fits ? 1 : 0));
    if (fits) check(t.number == int(v));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The text ends at its first zero byte, as a cell text does.
    std::string text(reinterpret_cast<const char *>(data), size);
    const char *s = text.c_str();
    const char *end = s + std::strlen(s);

    ListCodeReader reader(s);
    const char *last = s - 1;
    for (size_t n = 0;; n++) {
        check(n <= size_t(end - s) + 1); // every token but the end consumes at least one byte
        ListCodeToken t = reader.next();
        check(t.text >= s && t.text <= end && t.text > last);
        last = t.text;
        switch (t.kind) {
        case ListCodeToken::End:
            check(t.text == end);
            return 0;
        case ListCodeToken::Glyph: {
            check(t.length >= 1 && t.length <= 4 && t.text + t.length <= end);
            const unsigned char lead = static_cast<unsigned char>(*t.text);
            if (t.length == 1)
                check(lead < 0x80 && lead != '@');
            else
                check(ListCodeReader::validchar(t.text, t.length) == t.length);
            break;
        }
        case ListCodeToken::Invalid:
            check(t.length == 1 && t.text < end);
            break;
        case ListCodeToken::Fill:
        case ListCodeToken::Colour:
        case ListCodeToken::Face:
        case ListCodeToken::Size:
            // The token starts at its at sign; the number follows the letter.
            check(t.text[0] == '@' && t.text + 2 <= end);
            checknumber(t.text + 2, t);
            break;
        case ListCodeToken::At:
        case ListCodeToken::Bold:
        case ListCodeToken::Italic:
        case ListCodeToken::Fixed:
        case ListCodeToken::Reset:
        case ListCodeToken::Strike:
        case ListCodeToken::Underline:
            check(t.text[0] == '@' && t.text + 2 <= end);
            break;
        default:
            check(false);
        }
    }
}
