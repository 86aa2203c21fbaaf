// Whether a text, as a file holds it, is one XML can be: no character XML 1.0 cannot hold.
#pragma once

#include <string>

// The offset of the first character of a UTF-8 text that XML 1.0 cannot hold (a control character
// other than tab, line feed and carriage return, U+FFFE or U+FFFF, or a byte that starts no
// character), or npos.
inline size_t notxml(const std::string &text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int n = b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
        if (!n || i + n > text.size()) return i;
        unsigned code = n == 1 ? b : b & (0xff >> (n + 1));
        for (int k = 1; k < n; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        if ((code < 0x20 && code != 9 && code != 10 && code != 13) || code == 0xfffe || code == 0xffff)
            return i;
        i += n;
    }
    return std::string::npos;
}
