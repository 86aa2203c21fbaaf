#include "TextMetrics.h"

namespace
{

// Characters in n bytes of UTF-8, each counted by its lead byte as the toolkit counts them: a byte
// that starts no sequence counts as one character, a sequence cut off by the end as one.
int glyphcount(const unsigned char *text, int n)
{
    int count = 0;
    for (int i = 0; i < n; count++) {
        unsigned char c = text[i];
        int len = 1;
        if (c >= 0xfc)
            len = 6;
        else if (c >= 0xf8 && c <= 0xfb)
            len = 5;
        else if (c >= 0xf0 && c <= 0xf7)
            len = 4;
        else if (c >= 0xe0 && c <= 0xef)
            len = 3;
        else if (c >= 0xc0 && c <= 0xdf)
            len = 2;
        i += len;
    }
    return count;
}

} // namespace

int CFixedTextMetrics::height(int, int size)
{
    if (lineh_ > 0) return lineh_;
    return size > 0 ? size + size / 5 : 0;
}

double CFixedTextMetrics::width(int, int size, const char *text, int n)
{
    int glyphs = glyphcount(reinterpret_cast<const unsigned char *>(text), n);
    int each = charw_ > 0 ? charw_ : (size > 0 ? size / 2 : 0);
    return double(glyphs) * each;
}

static CTextMetrics *current_metrics = nullptr;

// Styles and characters may be measured while static objects are constructed.
CTextMetrics &rtmetrics()
{
    static CFixedTextMetrics builtin;
    return current_metrics ? *current_metrics : builtin;
}

void setrtmetrics(CTextMetrics *m)
{
    current_metrics = m;
}
