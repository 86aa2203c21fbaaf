// Colour arithmetic, the XPM loader, frame buffers and mask filters: no display needed.
#include "widgets/paint/DrawPrimitives.h"
#include "widgets/paint/FrameFilter.h"
#include "widgets/paint/XpmImage.h"

#include <FL/Fl_Image.H>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace
{
// Checks the drawing helpers against literal byte values, so a change in rounding, channel order
// or clamping shows up as a failed test. Colours go through this helper, whose triple carries red,
// green and blue in a, b and c. Images and frame buffers are read straight from their bytes, at (y
// * width + x) * depth + channel. The tests share no state: each builds its own small input in
// memory.
void expectrgb(sTriple got, int r, int g, int b)
{
    EXPECT_EQ(got.a, r);
    EXPECT_EQ(got.b, g);
    EXPECT_EQ(got.c, b);
}
} // namespace

TEST(Primitives, GradientLineColoursStartAtFirstAndStopShortOfLast)
{
    EXPECT_TRUE(gradlinecolors(rgbc(0, 0, 0), rgbc(255, 255, 255), 0).empty()); // gradhline(10, 9, ...)
    const auto one = gradlinecolors(rgbc(10, 20, 30), rgbc(200, 200, 200), 1);
    ASSERT_EQ(one.size(), 1u);
    expectrgb(one[0], 10, 20, 30);
    // The step is the difference divided by the count, not by count - 1. Red rises by 100 / 4 =
    // 25, green falls by 25 and blue by 50, so index 3 holds 75, 25, 50 and the last colour itself
    // is not reached.
    const auto four = gradlinecolors(rgbc(0, 100, 200), rgbc(100, 0, 0), 4);
    ASSERT_EQ(four.size(), 4u);
    expectrgb(four[0], 0, 100, 200);
    expectrgb(four[1], 25, 75, 150);
    expectrgb(four[3], 75, 25, 50);
}

TEST(Primitives, GradientBoxColoursUseSinglePrecisionSteps)
{
    // Half of 255 is 127.5, which is cut to 127 rather than rounded to 128.
    const auto two = gradboxcolors(rgbc(0, 0, 0), rgbc(255, 0, 0), 2);
    ASSERT_EQ(two.size(), 2u);
    expectrgb(two[0], 0, 0, 0);
    expectrgb(two[1], 127, 0, 0);
    // Descending channels truncate toward zero, not downward.
    expectrgb(colormix(rgbc(200, 200, 200), rgbc(100, 100, 100), 0.333), 166, 166, 166);
    EXPECT_TRUE(gradboxcolors(rgbc(0, 0, 0), rgbc(1, 1, 1), -3).empty());
}

TEST(Primitives, LowRedColourIntegerIsConvertedByShifts)
{
    // 16505428 is 0xFBDA54: the low byte 0x54 = 84 is red, 0xDA = 218 is green and 0xFB = 251 is
    // blue, the reverse of the usual 0xRRGGBB order.
    expectrgb(rgbFromLowRed(16505428u), 84, 218, 251);
    expectrgb(rgbFromLowRed(0x00FF0000u), 0, 0, 255);
}

TEST(Primitives, HexDigitsAndChannels)
{
    EXPECT_EQ(hexval('0'), 0);
    EXPECT_EQ(hexval('F'), 15);
    EXPECT_EQ(hexval('a'), 10);
    EXPECT_EQ(hexbyte('F', 'E'), 254);
    // A 16-bit channel is reduced to its high byte, 0xAB = 10 * 16 + 11 = 171, so the last two
    // digits make no difference.
    EXPECT_EQ(hexchannel16("ABCD"), 171);
    EXPECT_EQ(hexchannel16("AB00"), 171);
}

TEST(Primitives, XpmToRgbaReadsEveryColourForm)
{
    // The header reads width 6, height 2, 6 colours, 1 character per pixel. The twelve-digit
    // colour has four digits per channel and keeps the first two of each: 12, 56, 9A. No colour
    // line defines 'z', so its two pixels must come out fully transparent, just like those of
    // None.
    static const char *const xpm[] = {
        "6 2 6 1",      ".\tc #FFFFFF", "n\tc None", "b\tc black", "g\tc gray128", "w\tc #123456789ABC",
        "x\tc #010203", ".nbgwx",       "x.zzbn",
    };
    std::unique_ptr<Fl_RGB_Image> img(xpm2rgba(xpm));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->w(), 6);
    EXPECT_EQ(img->h(), 2);
    EXPECT_EQ(img->d(), 4);
    const unsigned char *p = rgbdata(img.get());
    const unsigned char want[12][4] = {{255, 255, 255, 255},
                                       {0, 0, 0, 0},
                                       {0, 0, 0, 255},
                                       {128, 128, 128, 255},
                                       {0x12, 0x56, 0x9A, 255},
                                       {1, 2, 3, 255},
                                       {1, 2, 3, 255},
                                       {255, 255, 255, 255},
                                       {0, 0, 0, 0},
                                       {0, 0, 0, 0},
                                       {0, 0, 0, 255},
                                       {0, 0, 0, 0}};
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p[i * 4 + k], want[i][k]) << "pixel " << i << " channel " << k;
}

TEST(Primitives, XpmWithShortRowsOrBadHeaderIsRefused)
{
    static const char *const shortrow[] = {"3 1 1 1", ".\tc #FFFFFF", ".."};
    static const char *const badheader[] = {"three by one", ".\tc #FFFFFF", "..."};
    // The null pointer stands where the second of two rows should be, so the loader has to test
    // each row pointer before reading through it.
    static const char *const missingrow[] = {"1 2 1 1", ".\tc #FFFFFF", ".", nullptr};
    EXPECT_EQ(xpm2rgba(shortrow), nullptr);
    EXPECT_EQ(xpm2rgba(badheader), nullptr);
    EXPECT_EQ(xpm2rgba(missingrow), nullptr);
    EXPECT_EQ(newrgbimage(-1, 4, 3), nullptr);
    // 2^20 * 2^20 * 4 is 2^42 bytes, which a 32-bit product would wrap to 0. The size must be
    // checked before it is used.
    EXPECT_EQ(newrgbimage(1 << 20, 1 << 20, 4), nullptr);
}

TEST(Primitives, FrameBufferStartsEmptyAndReleasesTwice)
{
    CFrameBuffer fb;
    fb.release(); // before any alloc
    fb.alloc(4, 3, 3);
    EXPECT_EQ(fb.bytes(), 36u);
    // Arguments are x, y, value, channel. The byte is (2 * 4 + 3) * 3 + 2 = 35, the last of the
    // 36, so this also checks the far end of the buffer.
    fb.setpixel(3, 2, 77, 2);
    EXPECT_EQ(fb.data()[35], 77);
    fb.release();
    EXPECT_EQ(fb.w(), 0);
    EXPECT_EQ(fb.h(), 0);
    EXPECT_EQ(fb.d(), 0);
    EXPECT_EQ(fb.data(), nullptr);
    fb.release();
    EXPECT_THROW(fb.alloc(INT_MAX, INT_MAX, INT_MAX), std::bad_alloc); // size overflow
    EXPECT_THROW(fb.alloc(-1, 5, 3), std::bad_alloc);
    EXPECT_EQ(fb.data(), nullptr);
}

TEST(Primitives, MaskFilterKeepsBorderAndReadsThePreviousPass)
{
    CFrameBuffer fb;
    fb.alloc(5, 5, 1);
    for (size_t i = 0; i < fb.bytes(); ++i)
        fb.data()[i] = 0;
    fb.data()[2 * 5 + 2] = 90; // one dot in the middle
    const float blur[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The weights are applied without dividing by nine, so the dot arrives as 90 and not 10. Each
    // sum must come from the frame as it was before the pass. If results were read back in place,
    // (2,1) would add the new 90 at (1,1) to the dot and give 180.
    fbfilter(&fb, blur, 1);
    // Every interior pixel now sees the dot once; the border stays 0.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool interior = x > 0 && x < 4 && y > 0 && y < 4;
            EXPECT_EQ(fb.data()[y * 5 + x], interior ? 90 : 0) << x << "," << y;
        }
    fbfilter(&fb, blur, 1); // centre sums nine 90s: clamped to 255
    EXPECT_EQ(fb.data()[2 * 5 + 2], 255);
    EXPECT_EQ(fb.data()[1 * 5 + 1], 255); // four 90s: 360, clamped
    // All nine interior pixels are 255 by now. (1,1) touches the zero border and counts as an
    // edge, while (2,2) has only 255 around it.
    EXPECT_EQ(fbisedge(fb.data(), 1, 1, 5), 1);
    EXPECT_EQ(fbisedge(fb.data(), 2, 2, 5), 0);
    fb.release();
}

TEST(Primitives, AlphaMaskAndColourKey)
{
    EXPECT_EQ(alphamask(nullptr), nullptr);
    CFrameBuffer rgb;
    rgb.alloc(2, 1, 3);
    const unsigned char px[6] = {255, 0, 255, 10, 20, 30};
    std::copy(px, px + 6, rgb.data());
    // The result has a fourth byte per pixel. The first pixel equals the key and gets alpha 0 at
    // k[3]; the second starts at k[4], keeps its colour and gets alpha 255 at k[7].
    std::unique_ptr<Fl_RGB_Image> keyed(colorkeyimage(&rgb, 255, 0, 255));
    ASSERT_TRUE(keyed);
    const unsigned char *k = rgbdata(keyed.get());
    EXPECT_EQ(k[3], 0);
    EXPECT_EQ(k[4], 10);
    EXPECT_EQ(k[7], 255);
    // The mask holds one byte per pixel, taken from the alpha channel, so its two bytes repeat
    // k[3] and k[7].
    std::unique_ptr<CFrameBuffer> mask(alphamask(keyed.get()));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->d(), 1);
    EXPECT_EQ(mask->data()[0], 0);
    EXPECT_EQ(mask->data()[1], 255);
    mask->release();
    rgb.release();
}
