// Card text from any bytes: the reader answers 0 or 9, the writer's text is ASCII (media names
// aside, which are written as read) that reads back without error, and reading and writing settle
// once no empty paragraph is left at the end.
#include "richtext/Fl_RT_Engine.h"

#include <cstdint>
#include <cstdlib>
#include <string>

static std::string readwrite(const char *data, size_t size, int &result)
{
    Fl_RT_Engine e;
    e.layoutwidth(300);
    result = e.readrtf(data, size, nullptr, 1);
    return e.writertf();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int r;
    std::string w1 = readwrite(reinterpret_cast<const char *>(data), size, r);
    if (r != 0 && r != 9) std::abort();
    bool inname = false;
    for (size_t i = 0; i < w1.size(); i++) {
        unsigned char c = static_cast<unsigned char>(w1[i]);
        if (inname)
            inname = c != '"';
        else if (c == '"')
            inname = i >= 6 && w1.compare(i - 6, 6, "\\file ") == 0;
        else if (c >= 128)
            std::abort();
    }
    std::string w2 = readwrite(w1.data(), w1.size(), r);
    if (r != 0) std::abort();
    // A cycle may only drop an empty last paragraph, the header at the text's end.
    for (;;) {
        std::string w3 = readwrite(w2.data(), w2.size(), r);
        if (r != 0) std::abort();
        if (w3 == w2) break;
        const size_t kept = w3.size() - 1;
        if (w3.size() >= w2.size() || w2.compare(0, kept, w3, 0, kept) != 0 ||
            w2.compare(kept, 5, "\\par ") != 0)
            std::abort();
        w2 = w3;
    }
    return 0;
}
