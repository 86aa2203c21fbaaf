// GIF files whose compressed codes the toolkit's decoder cannot follow safely or cheaply are refused
// before it runs; every file the check lets through is decoded by it, to the colours it names.
#include <gtest/gtest.h>

#include "Fl_RT_Image.h"

#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "common/PictureHeader.h"
#include "testsupport/TempDir.h"

#include <string>
#include <vector>

namespace
{

std::string le16(int v)
{
    return {char(v & 0xff), char((v >> 8) & 0xff)};
}

// A colour table of 2 << bits entries; entry i is (i, 255 - i, 7).
std::string table(int bits)
{
    std::string t;
    for (int i = 0; i < 2 << bits; i++)
        t += {char(i), char(255 - i), char(7)};
    return t;
}

// The codes of an image, packed with the widths an encoder writes them in: after a clear code the
// width is the code size plus one; every later code adds a table entry, and the width grows when
// the next entry no longer fits, up to 12 bits, where the table stays full.
std::string packcodes(int codesize, const std::vector<int> &codes)
{
    const int clear = 1 << codesize;
    int width = codesize + 1, next = clear + 2, bits = 0;
    bool fresh = true;
    unsigned long long acc = 0;
    std::string out;
    for (int code : codes) {
        acc |= (unsigned long long)code << bits;
        bits += width;
        for (; bits >= 8; bits -= 8, acc >>= 8)
            out += char(acc & 0xff);
        if (code == clear) {
            width = codesize + 1, next = clear + 2, fresh = true;
        } else if (fresh) {
            fresh = false;
        } else if (next < 4096 && ++next == 1 << width && width < 12) {
            width++;
        }
    }
    if (bits) out += char(acc & 0xff);
    std::string blocks;
    for (size_t at = 0; at < out.size(); at += 255) {
        std::string part = out.substr(at, 255);
        blocks += char(part.size()) + part;
    }
    return blocks;
}

struct Gif {
    int w = 1, h = 1;
    int global = 7, local = -1; // colour table bits, -1 for none
    int codesize = 8;
    std::vector<int> codes;
    std::string after; // bytes between the image's data and the trailer
    std::string bytes() const
    {
        std::string b = "GIF89a" + le16(w) + le16(h) + char(global >= 0 ? 0x80 | global : 0) + '\0' + '\0';
        if (global >= 0) b += table(global);
        b += ',' + le16(0) + le16(0) + le16(w) + le16(h) + char(local >= 0 ? 0x80 | local : 0);
        if (local >= 0) b += table(local);
        return b + char(codesize) + packcodes(codesize, codes) + '\0' + after + ';';
    }
};

// clear, the given codes, end.
std::vector<int> framed(int codesize, std::vector<int> codes)
{
    codes.insert(codes.begin(), 1 << codesize);
    codes.push_back((1 << codesize) + 1);
    return codes;
}

// A colour, then entry after entry that each repeat the last one and one pixel more, until the
// table holds its last entry (4095) once, then `more` further codes.
std::vector<int> filltable(std::vector<int> more)
{
    std::vector<int> codes = {256, 0};
    for (int next = 258; next <= 4095; next++)
        codes.push_back(next);
    codes.insert(codes.end(), more.begin(), more.end());
    codes.push_back(257);
    return codes;
}

} // namespace

TEST(GifCodes, OnlyCodesTheDecoderCanFollowReachIt)
{
    // 200 codes from 2 to 255 under a table of 2 colours: the decoder follows them through table
    // entries nothing filled, off the end of its stack buffer.
    Gif stack;
    stack.w = stack.h = 16, stack.global = 0;
    stack.codes = {256};
    for (int i = 0; i < 200; i++)
        stack.codes.push_back(2 + i * 7 % 254);
    stack.codes.push_back(257);
    ASSERT_EQ(stack.bytes().size(), 261u);
    // A 50-byte file for a picture of 8192 x 8192 pixels: seconds and most of a gigabyte.
    Gif huge;
    huge.w = huge.h = 8192, huge.global = 0, huge.codesize = 2, huge.codes = framed(2, {0});
    huge.after = std::string("\x21\xfe\x0b"
                             "a huge gif!\0",
                             15);
    ASSERT_EQ(huge.bytes().size(), 50u);
    auto with = [](Gif g, auto change) {
        change(g);
        return g;
    };
    // The codes make more pixels than the picture holds: the decoder drops the rest.
    const Gif full = with(Gif(), [](Gif &g) { g.w = g.h = 2048, g.codes = filltable({}); });
    const Gif tiny = with(Gif(), [](Gif &g) { g.codes = filltable({}); });
    // Codes 4000 stand for about 3750 pixels each.
    std::vector<int> longruns(8000, 4000);
    const struct {
        const char *name;
        Gif gif;
        int colour; // the first pixel's table entry, -1 when refused
    } cases[] = {
        {"codes 2 to 255 under 2 colours", stack, -1},
        {"8192 x 8192 pixels", huge, -1},
        {"4 colours: 3", with(Gif(), [](Gif &g) { g.global = 1, g.codes = framed(8, {3}); }), 3},
        {"4 colours: 4", with(Gif(), [](Gif &g) { g.global = 1, g.codes = framed(8, {4}); }), -1},
        {"2 own colours on 256: 1", with(Gif(), [](Gif &g) { g.local = 0, g.codes = framed(8, {1}); }), 1},
        {"2 own colours on 256: 2", with(Gif(), [](Gif &g) { g.local = 0, g.codes = framed(8, {2}); }), -1},
        {"256 own colours on 2: 255",
         with(Gif(), [](Gif &g) { g.global = 0, g.local = 7, g.codes = framed(8, {255}); }), 255},
        {"no colour table: 255", with(Gif(), [](Gif &g) { g.global = -1, g.codes = framed(8, {255}); }), -2},
        {"256 colours, code size 2: 3", with(Gif(), [](Gif &g) { g.codesize = 2, g.codes = framed(2, {3}); }),
         3},
        {"256 colours, code size 2: 6 first",
         with(Gif(), [](Gif &g) { g.codesize = 2, g.codes = framed(2, {6}); }), -1},
        {"a new entry first", with(Gif(), [](Gif &g) { g.codes = framed(8, {258}); }), -1},
        {"a code past the next entry",
         with(Gif(),
              [](Gif &g) {
                  g.codes = framed(8, {1, 260});
              }),
         -1},
        {"full table", full, 0},
        {"full table, last entry again", with(full, [](Gif &g) { g.codes = filltable({4095}); }), 0},
        // The last entry now names itself: the decoder walks it for ever.
        {"full table, last entry twice more",
         with(full,
              [](Gif &g) {
                  g.codes = filltable({4095, 4095});
              }),
         -1},
        {"full table, last entry cleared",
         with(full,
              [](Gif &g) {
                  g.codes = filltable({4095, 256, 1});
              }),
         0},
        {"1 pixel, 4000 long runs",
         with(tiny,
              [](Gif &g) {
                  g.codes = filltable({4000, 4000});
              }),
         0},
        {"1 pixel, 8000 long runs", with(tiny, [&](Gif &g) { g.codes = filltable(longruns); }), -1},
        // With no data block the decoder reads on into what follows the image.
        {"no data block",
         with(Gif(), [](Gif &g) { g.codes = {}, g.after = std::string("\x01\x04\x02\x00", 4); }), -1},
    };
    TempDir tmp;
    for (const auto &c : cases) {
        std::string path = tmp.path() + "case.gif", bytes = c.gif.bytes();
        ASSERT_TRUE(writebinfile(path, bytes.data(), bytes.size()));
        Fl_RT_Image img(0, 0, 10, 10);
        // A large picture is read on the picture thread: what it shows is known once it is read.
        const int loaded = img.load(path.c_str(), 1);
        img.waitloaded();
        EXPECT_EQ(loaded && img.image(), c.colour != -1) << c.name;
        if (c.colour == -1 || !img.image()) continue;
        EXPECT_EQ(img.picturew(), c.gif.w) << c.name;
        EXPECT_EQ(img.pictureh(), c.gif.h) << c.name;
        if (c.colour < 0) continue; // no table: the decoder's own colours
        const unsigned char *p = img.image()->data();
        EXPECT_EQ(p[0], c.colour) << c.name;
        EXPECT_EQ(p[1], 255 - c.colour) << c.name;
    }
}

TEST(GifCodes, PictureSizeBound)
{
    TempDir tmp;
    for (int h : {4096, 4097}) {
        Gif g;
        g.w = 4096, g.h = h, g.codes = framed(8, {0});
        std::string path = tmp.path() + "big.gif", bytes = g.bytes();
        ASSERT_TRUE(writebinfile(path, bytes.data(), bytes.size()));
        EXPECT_EQ(pictureheaderok(path, "gif"), h == 4096) << "4096 x " << h;
    }
}
