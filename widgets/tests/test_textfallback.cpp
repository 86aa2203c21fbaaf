// Text through the fallback driver: the scripts of a learner's cards drawn in faces that lack them,
// as wide as they are measured, and the preferred family taken first.
#include <gtest/gtest.h>

#include "testsupport/RenderProbe.h"
#include "widgets/paint/TextFallback.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

namespace
{

struct sSample {
    const char *script;
    const char *text;
    unsigned first; // the text's first code point
};

const sSample kSamples[] = {
    {"Greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", 0x39A},
    {"Cyrillic", "\xD0\xB6\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9", 0x436},
    {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 0x5E9},
    {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", 0x645},
    {"Hiragana", "\xE3\x81\xBF\xE3\x81\x9A", 0x307F},
    {"Han", "\xE6\xB0\xB4\xE4\xB8\x96\xE7\x95\x8C", 0x6C34},
    {"Hangul", "\xEC\x95\x88\xEB\x85\x95", 0xC548},
};

// As many characters as text has, each U+0378, which no font has: the text as empty boxes.
std::string boxes(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        if ((*p & 0xC0) != 0x80) out += "\xCD\xB8";
    return out;
}

RenderProbe drawn(Fl_Font face, const std::string &text)
{
    return renderoffscreen(200, 40, [&] {
        fl_font(face, 20);
        fl_color(FL_BLACK);
        fl_draw(text.c_str(), 4, 28);
    });
}

// The rightmost column with ink (anything but the probe's background), -1 when none.
int rightmostink(const RenderProbe &p)
{
    int right = -1;
    for (int y = 0; y < p.h; y++)
        for (int x = right + 1; x < p.w; x++)
            if (rgbtext(p.at(x, y)) != rgbtext(rgbc(255, 0, 255))) right = x;
    return right;
}

TEST(TextFallback, EveryScriptIsDrawnInFacesThatLackIt)
{
    installtextfallback();
    for (Fl_Font face : {FL_HELVETICA, FL_HELVETICA_BOLD, FL_TIMES_ITALIC, FL_COURIER}) {
        for (const sSample &s : kSamples) {
            SCOPED_TRACE(std::string(s.script) + " in face " + std::to_string(int(face)));
            EXPECT_FALSE(textfallbackfamily(face, s.first).empty())
                << "no installed font has the script; scripts/setup.sh installs the font packages";
            const RenderProbe text = drawn(face, s.text);
            EXPECT_TRUE(text.px != drawn(face, boxes(s.text)).px) << "drawn as empty boxes";
            // Widgets lay text out by its measured width: the ink ends where the width says.
            fl_font(face, 20);
            const int width = int(fl_width(s.text));
            const int right = rightmostink(text);
            EXPECT_GT(right, 4 + width - 10);
            EXPECT_LE(right, 4 + width + 2);
        }
    }
}

TEST(TextFallback, ThePreferredFamilyIsTriedFirst)
{
    installtextfallback();
    Fl::set_font(Fl_Font(40), " Noto Sans CJK KR");
    Fl::set_font(Fl_Font(41), " DejaVu Sans");
    textfallbackprefer(Fl_Font(40));
    EXPECT_EQ(textfallbackfamily(FL_HELVETICA, 0x6C34), "Noto Sans CJK KR");
    // A preferred family without the character is passed over.
    textfallbackprefer(Fl_Font(41));
    EXPECT_NE(textfallbackfamily(FL_HELVETICA, 0x6C34), "DejaVu Sans");
    EXPECT_FALSE(textfallbackfamily(FL_HELVETICA, 0x6C34).empty());
    textfallbackprefer(Fl_Font(-1));
}

} // namespace
