/*
 * Holds the fixed texts that describe word lists and turns what was typed as a CSV separator into
 * the bytes to use.
 */
#include "WordListFormat.h"

const char *const wordlistessentials[] = {"UTF-8", "\"\"", "img: \"", "snd: \""};
const int wordlistessentialcount = int(sizeof wordlistessentials / sizeof wordlistessentials[0]);

const char *const wordlistlayoutnames[3] = {"Q<tab>A<return>", "Q<return>A<return>",
                                            "Q:...<return>A:...<return>"};

std::string csvimportseparator(const std::string &text)
{
    if (text == "<TAB>") return "\t";
    if (text.empty()) return ",";
    // Unsigned, because a plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                                                        : 1;
    if (length > text.size()) return text.substr(0, 1);
    // "é" (C3 A9) passes and comes back as two bytes; C3 followed by "a" gives C3 alone.
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return text.substr(0, 1);
    return text.substr(0, length);
}

// ";" stays ";", while ";;" and "<TAB>" both give ','.
char csvexportdelimiter(const std::string &text)
{
    if (text.size() == 1) return text[0];
    if (text == "<tab>") return '\t';
    return ',';
}
