#include "WordListFormat.h"

const char *const wordlistessentials[] = {"UTF-8", "\"\"", "img: \"", "snd: \""};
const int wordlistessentialcount = int(sizeof wordlistessentials / sizeof wordlistessentials[0]);

const char *const wordlistlayoutnames[3] = {"Q<tab>A<return>", "Q<return>A<return>",
                                            "Q:...<return>A:...<return>"};

char csvimportseparator(const std::string &text)
{
    if (text == "<TAB>") return '\t';
    if (text.empty()) return ',';
    return text[0];
}

char csvexportdelimiter(const std::string &text)
{
    if (text.size() == 1) return text[0];
    if (text == "<tab>") return '\t';
    return ',';
}
