/*
 * Checks saving and loading of JPEG pictures on real files, and the frame buffer that holds the
 * pixels. Pictures are mostly written by the saver and read back by the loader; the kinds it
 * doesn't write come from a helper that calls libjpeg directly, and damaged ones are made by
 * changing or cutting the bytes of a good file. Loaded buffers belong to the caller, so the tests
 * hold them in a pointer that releases them. Colours are compared with a tolerance, because JPEG
 * is lossy.
 */
#include "JpegFile.h"
#include "testsupport/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// The pixel block is released first, while the object still exists, and then the object itself
// goes.
struct FbDeleter {
    void operator()(CFrameBuffer *fb) const
    {
        fb->release();
        delete fb;
    }
};
using FbPtr = std::unique_ptr<CFrameBuffer, FbDeleter>;

// Writes a picture in a colour space the saver does not produce (grey, CMYK), straight through
// libjpeg, so the loader's conversions can be checked.
void writeraw(const std::string &path, int w, int h, int comps, J_COLOR_SPACE cs,
              const std::vector<unsigned char> &px, bool progressive = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    // The error handler has to be in place before the compressor is created, as creating it can
    // already report an error. libjpeg's standard handler ends the process on a fatal error.
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    FILE *fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    jpeg_stdio_dest(&c, fp);
    // Size, components and colour space come before jpeg_set_defaults, which chooses the file's
    // colour space from them. Quality and progression come after it, or the defaults would
    // overwrite them.
    c.image_width = w;
    c.image_height = h;
    c.input_components = comps;
    c.in_color_space = cs;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // The library advances next_scanline as it takes rows, so the loop has no counter of its own.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = const_cast<unsigned char *>(&px[size_t(c.next_scanline) * w * comps]);
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Finishing writes the last buffered bytes, so the file may be closed only after it.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(fp);
}

std::vector<unsigned char> flat(int w, int h, std::vector<unsigned char> pixel)
{
    std::vector<unsigned char> px;
    for (int i = 0; i < w * h; i++)
        px.insert(px.end(), pixel.begin(), pixel.end());
    return px;
}

bool near(int a, int b)
{
    // Three steps either way cover the rounding and the loss of the codec at high quality.
    return a - b <= 3 && b - a <= 3;
}

} // namespace

TEST(Jpeg, MissingFileSaysSoOnStderr)
{
    TempDir dir;
    std::string p = (dir / "nothing.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadjpegfile(p.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + p + "\n");
}

TEST(Jpeg, BadInputGivesNull)
{
    TempDir dir;
    // A valid start of a picture whose header claims 65000 x 65000 pixels: refused, not allocated.
    std::vector<unsigned char> big(16 * 16 * 3, 90);
    ASSERT_EQ(savejpegfile((dir / "big.jpg").c_str(), 80, 16, 16, big.data()), 1);
    std::string bytes = slurp((dir / "big.jpg"));
    // FF C0 is the marker of a baseline frame. Two bytes of length and one of precision follow it,
    // so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first. 0xFDE8 is
    // 65000, which would make 65000 * 65000 * 3, over 12 billion bytes of pixels. The explicit
    // length of 2 limits the search to those bytes.
    size_t sof = bytes.find("\xFF\xC0", 0, 2);
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(0xFD), bytes[sof + 6] = char(0xE8); // height
    bytes[sof + 7] = char(0xFD), bytes[sof + 8] = char(0xE8); // width

    const struct {
        const char *name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a picture\n"},
        {"header only", std::string("\xFF\xD8\xFF", 3)},
        {"huge claim", bytes},
    };
    // Each refusal must also say something on stderr, since null alone doesn't tell the user why.
    for (const auto &c : cases) {
        std::string p = (dir / "bad.jpg");
        put(p, c.content);
        testing::internal::CaptureStderr();
        CFrameBuffer *fb = loadjpegfile(p.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fb, nullptr) << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSARIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The inner test stands on a line of its own because a compiler without __has_feature couldn't
// parse it as part of the outer condition.
#define TESSARIN_SANITIZED 1
#endif
#endif

#ifndef TESSARIN_SANITIZED
// Loads the picture with 256 MB of address space left, then ends the process: 0 when it was refused.
void loadinsmallspace(const std::string &path)
{
    // The first number in statm is the size of the process's address space in pages. The limit has
    // to be built on it, because what is already mapped counts too.
    long pages = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    rlimit lim{room, room};
    // The limit holds for the whole process from here on, so this function may only run in a child
    // process.
    setrlimit(RLIMIT_AS, &lim);
    CFrameBuffer *fb = loadjpegfile(path.c_str());
    // Leaves at once, without exit handlers or destructors, so that nothing else runs in the
    // little space left or changes the exit code.
    std::_Exit(fb ? 1 : 0);
}
#endif

// A small progressive file whose header claims 20000 x 20000 pixels: the library would read the
// whole of it into coefficient memory for that size (over a gigabyte) before the decoder saw the
// size. It is refused at its header, so it loads within a small address space.
TEST(Jpeg, HugeClaimIsRefusedBeforeDecoding)
{
#ifdef TESSARIN_SANITIZED
    GTEST_SKIP() << "a limited address space does not fit the sanitizer's shadow memory";
#else
    TempDir dir;
    std::string p = dir / "progressive.jpg";
    writeraw(p, 16, 16, 3, JCS_RGB, flat(16, 16, {200, 30, 30}), true);
    std::string bytes = slurp(p);
    // FF C2 marks a progressive frame, with the same layout as a baseline one. 0x4E20 is 20000.
    size_t sof = bytes.find("\xFF\xC2", 0, 2);
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(0x4E), bytes[sof + 6] = char(0x20); // height 20000
    bytes[sof + 7] = char(0x4E), bytes[sof + 8] = char(0x20); // width 20000
    put(p, bytes);
    // Runs the load in a child process, so the limit doesn't touch the other tests. Both the exit
    // code 0 and the message on stderr are required; running out of memory would not give that
    // text.
    EXPECT_EXIT(loadinsmallspace(p), ::testing::ExitedWithCode(0), "too large: 20000x20000");
#endif
}

TEST(Jpeg, SaveAndLoadKeepsSizeAndColours)
{
    TempDir dir;
    // Neither side is a multiple of 8, so the blocks at the right and lower edges are only partly
    // filled.
    const int w = 37, h = 21;
    std::vector<unsigned char> px(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char *p = &px[(size_t(y) * w + x) * 3];
            p[0] = 200, p[1] = 40, p[2] = 90; // flat colour, so the codec keeps it closely
        }
    std::string p = (dir / "rgb.jpg");
    ASSERT_EQ(savejpegfile(p.c_str(), 95, w, h, px.data()), 1);
    FbPtr fb(loadjpegfile(p.c_str()));
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->w(), w);
    EXPECT_EQ(fb->h(), h);
    EXPECT_EQ(fb->d(), 3);
    EXPECT_TRUE(near(fb->data()[0], 200) && near(fb->data()[1], 40) && near(fb->data()[2], 90));
    // The last pixel starts 3 bytes before the end, at 37 * 21 * 3 - 3 = 2328. It is right only if
    // rows follow each other without padding.
    const unsigned char *last = fb->data() + fb->bytes() - 3;
    EXPECT_TRUE(near(last[0], 200) && near(last[1], 40) && near(last[2], 90));
}

TEST(Jpeg, GreyAndCmykBecomeThreeBytes)
{
    TempDir dir;
    std::string grey = (dir / "grey.jpg"), cmyk = (dir / "cmyk.jpg");
    writeraw(grey, 8, 8, 1, JCS_GRAYSCALE, flat(8, 8, {77}));
    // The loader has to bring four components down to three; the checks below expect the first
    // three values and no trace of the fourth.
    writeraw(cmyk, 8, 8, 4, JCS_CMYK, flat(8, 8, {10, 120, 230, 60}));

    FbPtr g(loadjpegfile(grey.c_str()));
    ASSERT_TRUE(g);
    for (size_t i = 0; i < g->bytes(); i += 3) {
        EXPECT_TRUE(near(g->data()[i], 77));
        EXPECT_EQ(g->data()[i], g->data()[i + 1]);
        EXPECT_EQ(g->data()[i], g->data()[i + 2]);
    }
    FbPtr c(loadjpegfile(cmyk.c_str()));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->d(), 3);
    const unsigned char *last = c->data() + c->bytes() - 3;
    // The cast gives both entries the same type, without which the list's type couldn't be
    // deduced.
    for (const unsigned char *p : {(const unsigned char *)c->data(), last})
        EXPECT_TRUE(near(p[0], 10) && near(p[1], 120) && near(p[2], 230));
}

TEST(Jpeg, SaveFailuresReturnZeroAndLeaveNoFile)
{
    TempDir dir;
    std::vector<unsigned char> px(3 * 4, 1);
    std::string nofolder = (dir / "missing/x.jpg");
    EXPECT_EQ(savejpegfile(nofolder.c_str(), 86, 2, 2, px.data()), 0);
    EXPECT_FALSE(std::filesystem::exists(nofolder));

    // The library refuses this size after the file was created: the process goes on, the
    // half-made file is gone.
    std::string toowide = (dir / "wide.jpg");
    testing::internal::CaptureStderr();
    // The width is beyond the library's limit of 65500. px holds only 12 bytes, so the refusal has
    // to come before any row is read.
    EXPECT_EQ(savejpegfile(toowide.c_str(), 86, 70000, 1, px.data()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(toowide));

    EXPECT_EQ(savejpegfile((dir / "z.jpg").c_str(), 86, 0, 5, px.data()), 0);
}

TEST(Jpeg, AnyQualityGivesBaseline)
{
    TempDir dir;
    std::vector<unsigned char> px(16 * 16 * 3, 128);
    // Quality 1 is the hard case: its quantization steps would pass 255, the most a baseline file
    // can hold, unless they are clamped. The markers show the result: FF C0 must be there and FF
    // C2, progressive, must not.
    for (int q : {1, 86, 100}) {
        std::string p = (dir / "q.jpg");
        ASSERT_EQ(savejpegfile(p.c_str(), q, 16, 16, px.data()), 1);
        std::string bytes = slurp(p);
        EXPECT_NE(bytes.find("\xFF\xC0", 0, 2), std::string::npos) << q;
        EXPECT_EQ(bytes.find("\xFF\xC2", 0, 2), std::string::npos) << q;
    }
}

TEST(FrameBuffer, FreshAndReleasedBuffersAreEmpty)
{
    CFrameBuffer fb;
    fb.release(); // safe before any alloc
    EXPECT_EQ(fb.data(), nullptr);
    EXPECT_EQ(fb.pixels(), 0u);
    fb.alloc(4, 3, 3);
    EXPECT_EQ(fb.pixels(), 12u); // width x height, whatever the depth
    EXPECT_EQ(fb.bytes(), 36u);
    fb.alloc(2, 2, 4); // a second alloc replaces the block
    EXPECT_EQ(fb.pixels(), 4u);
    EXPECT_EQ(fb.bytes(), 16u);
    fb.release();
    EXPECT_EQ(fb.pixels(), 0u);
    EXPECT_EQ(fb.w(), 0);
    EXPECT_EQ(fb.data(), nullptr);
}

TEST(FrameBuffer, SizesThatCannotExistThrow)
{
    CFrameBuffer fb;
    EXPECT_THROW(fb.alloc(-1, 10, 3), std::bad_alloc);
    // The product is near 2 to the power of 93 and doesn't fit in 64 bits, so the size has to be
    // checked before it is multiplied out; a wrapped product could look like a small block.
    EXPECT_THROW(fb.alloc(0x7fffffff, 0x7fffffff, 0x7fffffff), std::bad_alloc);
    EXPECT_EQ(fb.data(), nullptr);
}

TEST(Jpeg, StoredNamesWithBackslashesReachTheirFiles)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "Imgs");
    std::vector<unsigned char> px(4 * 4 * 3, 50);
    // On Linux a backslash is an ordinary character in a name, so without conversion the picture
    // would land beside the folder as one file with an odd name. Saver and loader must convert
    // alike.
    ASSERT_EQ(savejpegfile((dir / "Imgs\\cat.jpg").c_str(), 86, 4, 4, px.data()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "Imgs/cat.jpg"));
    FbPtr fb(loadjpegfile((dir / "Imgs\\cat.jpg").c_str()));
    EXPECT_TRUE(fb);
}

TEST(Jpeg, CutOffPictureIsReturnedAsFarAsItDecodes)
{
    TempDir dir;
    const int w = 64, h = 64;
    std::vector<unsigned char> px(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = (unsigned char)(i * 7);
    std::string p = dir / "cut.jpg";
    ASSERT_EQ(savejpegfile(p.c_str(), 90, w, h, px.data()), 1);
    std::string bytes = slurp(p);
    // The cut keeps two thirds of the file. It has to fall behind the header, since the loader
    // still needs the full width and height from there.
    put(p, bytes.substr(0, bytes.size() * 2 / 3));
    testing::internal::CaptureStderr();
    FbPtr fb(loadjpegfile(p.c_str()));
    // A partial picture comes back at full size, so the warning is the one sign a user gets that
    // something is missing.
    std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->w(), w);
    EXPECT_EQ(fb->h(), h);
    EXPECT_FALSE(warning.empty());
}
