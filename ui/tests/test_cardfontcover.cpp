// Japanese text in the card editors is drawn with the Asian card font (slots 20 to 23): whatever
// family the setting names, the slots must draw real glyphs, never the same empty box for each.
#include <gtest/gtest.h>

#include "ui/CardFontCover.h"
#include "ui/SettingsDialog.h"

#include "settings/SettingStore.h"
#include "settings/SettingTable.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <string>
#include <vector>

namespace
{

// The dark pixels of text drawn in font at 40 pixels into a 64 x 64 offscreen, as a bitmap.
std::vector<bool> ink(Fl_Font font, const char *text)
{
    Fl_Offscreen off = fl_create_offscreen(64, 64);
    fl_begin_offscreen(off);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, 64, 64);
    fl_color(FL_BLACK);
    fl_font(font, 40);
    fl_draw(text, 4, 48);
    uchar *pixels = fl_read_image(nullptr, 0, 0, 64, 64);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    std::vector<bool> dark;
    for (int i = 0; i < 64 * 64; ++i)
        dark.push_back(pixels[3 * i] < 128);
    delete[] pixels;
    return dark;
}

TEST(CardFonts, AsianFontDrawsJapaneseWhateverFamilyIsNamed)
{
    registersettings(1280, 1024);
    Fl_Window win(100, 100);
    win.show();
    Fl::flush();
    // "Helvetica" is what start-up takes for an empty setting; the other name is not installed.
    for (const char *family : {"Helvetica", "Arial Unicode MS", "Noto Sans CJK JP"}) {
        setasianfont(family);
        EXPECT_EQ(getsetstr(SET_DEFFONTASIAN), family);
        // Two different characters drawn in the same box shape give the same pixels.
        std::vector<bool> sun = ink(Fl_Font(20), "\xE6\x97\xA5"), book = ink(Fl_Font(20), "\xE6\x9C\xAC");
        EXPECT_NE(sun, book) << family;
    }
    // A family that draws them is kept as it is.
    EXPECT_EQ(cjkcapablefamily("Noto Sans CJK JP"), "Noto Sans CJK JP");
}

} // namespace
