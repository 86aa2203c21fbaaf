// The one check of pictures and sounds against the readers it stands for. Over a corpus the test
// makes (real pictures and sounds in the forms files come in, damaged and cut-off ones, pictures
// too large for a card, files of other kinds and private texts that only start like media) the
// check takes a file exactly when the card's picture reader shows it or the sound player plays it,
// and names the kind it was read as.
#include "MediaKind.h"
#include "PictureFile.h"

#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "common/FrameBuffer.h"
#include "platform/sound/CMciSound.h"
#include "platform/sound/SoundCheck.h"
#include "testsupport/FileText.h"
#include "testsupport/MediaBytes.h"
#include "testsupport/SoundThreadsEnd.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace mediabytes;

class MediaKind : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setbasefolder(dir.path());
        makefolder(dir.path());
        // The sound device stays open for all the checks and players of a test: a player holds it.
        write(dir / "held.wav", mediabytes::wav());
        ASSERT_TRUE(held.open(dir / "held.wav")) << held.error();
    }
    void TearDown() override { setbasefolder(""); }

    SoundThreadsEnd ends; // after the players below are gone
    CSoundCheckHold device;
    CMciSound held;

    // What the program's own readers make of the bytes: "picture" when the card shows them under
    // every picture name ("picture under .png only" and the like when only some), and "sound" when
    // the sound button's player opens them.
    std::string readers(const std::string &bytes)
    {
        std::string taken, shownas;
        int shown = 0;
        for (const char *kind : {"jpg", "png", "bmp", "gif"}) {
            const std::string path = dir / (std::string("probe.") + kind);
            write(path, bytes);
            CFrameBuffer *fb = readpicturefile(path);
            if (fb && fb->w() > 0 && fb->h() > 0) shown++, shownas += std::string(" .") + kind;
            if (fb) {
                fb->release();
                delete fb;
            }
            std::remove(path.c_str());
        }
        if (shown == 4) taken = "picture";
        if (shown > 0 && shown < 4) taken = "picture under" + shownas + " only";
        for (const char *name : {"probe.mp3", "probe.wav"}) {
            const std::string path = dir / name;
            write(path, bytes);
            CMciSound player;
            const bool plays = player.open(path) == 1;
            player.close();
            std::remove(path.c_str());
            if (plays) return taken + (taken.empty() ? "" : "+") + "sound";
        }
        return taken;
    }

    static void write(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

    TempDir dir;
};

// What a row is made as: "jpg", ..., "mp3", or "" for a file of no kind a card takes. What the
// readers must make of it: 'A' take it, 'R' refuse it, '?' whatever they do (the check follows);
// a sound of another kind, which the check refuses naming the kinds a card takes: 'K' the player
// plays it all the same, 'k' whatever it does.
struct Row {
    std::string what;
    std::string bytes;
    std::string made;
    char readers;
};

std::string text(const std::string &path)
{
    return readall(std::string(TESSARIN_SOURCE_DIR) + "/richtext/tests/data/" + path);
}

// The two pictures of 40000 x 40000 pixels, made once.
const std::string &bigpng()
{
    static const std::string bytes = hugepng();
    return bytes;
}
const std::string &bigjpeg()
{
    static const std::string bytes = hugejpeg();
    return bytes;
}

std::vector<Row> corpus()
{
    const std::string jpeg = mediabytes::jpeg(), png = mediabytes::png(), bmp = mediabytes::bmp(),
                      gif = mediabytes::gif(), wav = mediabytes::wav(), mp3 = mediabytes::mp3(),
                      animated = animatedgif();
    const std::string tag = mp3.substr(0, 25), frames = mp3.substr(25);
    // The headers of a real JPEG up to the start of its coded pixels, then a private text.
    const size_t sos = jpeg.find("\xFF\xDA");
    const std::string jpegheaders =
        jpeg.substr(0, sos + 2 + (uint8_t(jpeg[sos + 2]) << 8 | uint8_t(jpeg[sos + 3])));
    std::string notes;
    while (notes.size() < 3900)
        notes += "Bank: account 0123 4567 8901, PIN 4242; mail password hunter2; keep these private.\n";
    const std::string utf16("\xFF\xFE"
                            "H\0e\0l\0l\0o\0,\0 \0s\0e\0c\0r\0e\0t\0\n\0",
                            30);
    std::vector<Row> rows = {
        // Real pictures and sounds.
        {"a JPEG picture", jpeg, "jpg", 'A'},
        {"a JPEG picture of other pixels", mediabytes::jpeg(90), "jpg", 'A'},
        {"a PNG picture", png, "png", 'A'},
        {"a PNG picture with bytes after its end", png + "holiday", "png", 'A'},
        {"a BMP picture", bmp, "bmp", 'A'},
        {"a GIF picture", gif, "gif", 'A'},
        {"a GIF picture without its trailer", mediabytes::gif(false), "gif", 'A'},
        {"an animated GIF", animated, "gif", 'A'},
        {"a Wave sound", wav, "wav", 'A'},
        {"an mp3 sound after an ID3 tag", mp3, "mp3", 'A'},
        {"an mp3 sound without a tag", mediabytes::mp3(8, false), "mp3", 'A'},
        {"an mp3 sound with a tag at its end", mp3 + "TAG" + std::string(125, ' '), "mp3", 'A'},
        {"an mp3 sound whose last frame is cut", mp3.substr(0, mp3.size() - 100), "mp3", 'A'},
        // What the program plays or shows and the check of the last round refused.
        {"a Wave sound of RIFF size 0 (a recording written as a stream)", with(wav, 4, le32(0)), "wav", 'A'},
        {"a Wave sound of RIFF size 0xFFFFFFFF", with(wav, 4, le32(0xFFFFFFFF)), "wav", 'A'},
        {"a Wave sound whose RIFF size is the file's length", with(wav, 4, le32(uint32_t(wav.size()))), "wav",
         'A'},
        {"a Wave sound whose data chunk is cut short", wav.substr(0, wav.size() - 300), "wav", 'A'},
        {"an mp3 sound with zero bytes after its last frame", mp3 + std::string(1000, '\0'), "mp3", 'A'},
        {"an mp3 sound with two ID3 tags", tag + tag + frames, "mp3", 'A'},
        {"an mp3 sound with zero bytes between its tag and its first frame",
         tag + std::string(300, '\0') + frames, "mp3", 'A'},
        {"a BMP picture stating a file size of 0", with(bmp, 2, le32(0)), "bmp", 'A'},
        {"a BMP picture with 2 bytes after its pixels", bmp + std::string(2, '\0'), "bmp", 'A'},
        {"a GIF picture without a trailer but with zero bytes",
         mediabytes::gif(false) + std::string(16, '\0'), "gif", 'A'},
        {"an animated GIF cut at two thirds", animated.substr(0, animated.size() * 2 / 3), "gif", 'A'},
        // The two below made the same way at a size a card shows: their bytes are real pictures.
        {"a PNG picture of 2500 x 2500 pixels made as the large one", hugepng(2500), "png", 'A'},
        {"a JPEG picture of 2048 x 2048 pixels made as the large one", hugejpeg(2048), "jpg", 'A'},
        // What the program can never show.
        {"a PNG picture of 40000 x 40000 pixels", bigpng(), "png", 'R'},
        {"a JPEG picture of 40000 x 40000 pixels", bigjpeg(), "jpg", 'R'},
        // The JPEG reader the cards use decodes on past damaged data as far as it can (it shows
        // these as grey or noise), so the check takes what it takes.
        {"the headers of a JPEG picture, then a private text", jpegheaders + notes, "", '?'},
        {"the headers of a JPEG picture alone", jpegheaders, "", '?'},
        // The files checked in for the picture reader's own tests.
        {"a BMP picture checked in", text("blue.bmp"), "bmp", 'A'},
        {"a GIF picture checked in", text("red.gif"), "gif", 'A'},
        {"a PNG picture checked in (RGB)", text("rgb.png"), "png", 'A'},
        {"a PNG picture checked in (grey)", text("grey.png"), "png", 'A'},
        {"a PNG picture checked in (grey and alpha)", text("greyalpha.png"), "png", 'A'},
        {"a GIF whose codes the reader cannot follow", text("badcode.gif"), "", 'R'},
        {"a GIF cut inside its picture", text("cutimage.gif"), "", 'R'},
        {"a GIF too large to read", text("huge.gif"), "", 'R'},
        {"a GIF without a picture", text("noimage.gif"), "", 'R'},
        // Damaged files and files of other kinds.
        {"a BMP of two planes", with(bmp, 26, std::string("\x02\x00", 2)), "bmp", '?'},
        {"a BMP of 7 bits a pixel", with(bmp, 28, std::string("\x07\x00", 2)), "", 'R'},
        {"a BMP with an unknown header size", with(bmp, 14, le32(41)), "", 'R'},
        {"a BMP whose pixels lie past its end", with(bmp, 10, le32(60)), "bmp", '?'},
        {"an ID3 tag stating another size", with(mp3, 9, std::string(1, char(mp3[9] + 1))), "mp3", '?'},
        {"a frame of another stream kind in between",
         mp3.substr(0, 25 + 417) + with(mp3.substr(25 + 417), 2, "\x94"), "mp3", '?'},
        {"a PNG whose picture is damaged", with(png, 45, "\x01\x02"), "", 'R'},
        {"a GIF without a picture", gif.substr(0, 27) + ";", "", 'R'},
        {"a Wave file without a format chunk", "RIFF" + le32(12) + "WAVEdata" + le32(0), "", 'R'},
        {"a Wave file stating more than it holds", with(wav, 40, le32(uint32_t(wav.size()))), "wav", '?'},
        {"a Wave file of an unknown format", with(wav, 20, std::string("\x99\x00", 2)), "", 'R'},
        {"a RIFF file of another form", with(wav, 8, "AVI "), "", 'R'},
        // Sounds of other kinds: the player's loader may read them, a card takes none (they
        // are refused by name, as the README says).
        {"an AIFF sound", aiff(), "", 'K'},
        {"a VOC sound", voc(), "", 'K'},
        {"an Ogg start", "OggS" + std::string(60, '\0'), "", 'k'},
        {"a FLAC start", "fLaC" + std::string(60, '\0'), "", 'k'},
        {"an HTML page a speech service sent", "<html>busy</html>\n", "", 'R'},
        {"nothing", "", "", 'R'},
        // Private texts that only start like a picture or a sound.
        {"a text starting \"BM\"", "BM secret: password=hunter2 and the rest of the notes\n", "", 'R'},
        {"a short text starting \"BM\"", "BM secret: password=hunter2\n", "", 'R'},
        {"a text starting \"ID3\"", "ID3 secret token=0123456789abcdef\n", "", 'R'},
        {"a UTF-16 text (FF FE)", utf16, "", 'R'},
        {"an ID3 tag followed by text", tag + "secret token=0123456789abcdef and more text\n", "", 'R'},
        {"one frame header, then text", std::string("\xFF\xFB\x90\xC0", 4) + std::string(413, 'x') + "secret",
         "", 'R'},
        {"a PNG signature and text", std::string("\x89PNG\r\n\x1A\n", 8) + "secret", "", 'R'},
        {"a JPEG start and text", std::string("\xFF\xD8\xFF\xE0", 4) + "secret token=0123456789", "", 'R'},
        {"a GIF header and text", "GIF89a secret: password=hunter2\n", "", 'R'},
        {"a key", "-----BEGIN OPENSSH PRIVATE KEY-----\n", "", 'R'},
        {"a text", notes, "", 'R'},
    };
    // Every kind cut at several points, as a download that broke off leaves it.
    const std::vector<std::pair<std::string, std::string>> whole = {
        {"jpg", jpeg},     {"png", png}, {"bmp", bmp}, {"gif", gif},
        {"gif", animated}, {"wav", wav}, {"mp3", mp3}};
    for (const auto &file : whole)
        for (size_t cut : {size_t(3), size_t(12), file.second.size() / 4, file.second.size() / 2,
                           file.second.size() * 3 / 4, file.second.size() - 1})
            rows.push_back({"a " + file.first + " file of " + std::to_string(file.second.size()) +
                                " bytes cut at " + std::to_string(cut),
                            file.second.substr(0, cut), file.first, '?'});
    return rows;
}

} // namespace

// The differential table: for every row the check agrees with the readers, both ways, and names
// the kind; the rows the readers must take or refuse are taken or refused.
TEST_F(MediaKind, TakesExactlyWhatTheCardsReadersShowOrPlay)
{
    int taken = 0, refused = 0;
    for (const Row &row : corpus()) {
        SCOPED_TRACE(row.what);
        const std::string readerssay = readers(row.bytes);
        const sMediaKind got = mediakind(row.bytes);
        if (row.readers == 'K' || row.readers == 'k') {
            // Refused with the kinds a card takes named, whatever the player's loader makes of it.
            if (row.readers == 'K') EXPECT_EQ(readerssay, "sound") << "the player does not read it";
            EXPECT_EQ(got.kind, "");
            EXPECT_NE(got.why.find("; cards take Wave and mp3 sounds only"), std::string::npos) << got.why;
            refused++;
            continue;
        }
        if (row.readers == 'A') EXPECT_FALSE(readerssay.empty()) << "the readers refuse it";
        if (row.readers == 'R') EXPECT_EQ(readerssay, "") << "the readers take it";
        if (readerssay.empty()) {
            EXPECT_EQ(got.kind, "");
            EXPECT_NE(got.why, "");
        } else if (readerssay == "sound") {
            EXPECT_EQ(got.kind, row.made) << got.why;
        } else {
            EXPECT_EQ(readerssay, "picture") << "the card shows it by its name, not by its bytes";
            EXPECT_TRUE(got) << got.why;
            EXPECT_FALSE(got.sound()) << got.kind;
            if (!row.made.empty()) EXPECT_EQ(got.kind, row.made);
        }
        (got ? taken : refused)++;
        std::printf("%-8s %-70s %s\n", got ? got.kind.c_str() : "refused", row.what.c_str(), got.why.c_str());
    }
    std::printf("%d taken, %d refused\n", taken, refused);
    // The check leaves nothing of the bytes behind.
    EXPECT_TRUE(std::filesystem::is_empty(tempfolder()));
}

// A picture the card would never show is refused from the size its header states, before a
// decoder sees a pixel, with the size in the reason.
TEST_F(MediaKind, PicturesBeyondTheCapAreRefusedBySize)
{
    for (const std::string &bytes : {bigpng(), bigjpeg()}) {
        const sMediaKind got = mediakind(bytes);
        EXPECT_EQ(got.kind, "");
        EXPECT_NE(got.why.find("of 40000 x 40000 pixels, more than the 67108864 pixels a card shows"),
                  std::string::npos)
            << got.why;
    }
}

// A road that wants a picture or a sound gets that or the reason; more than the limit is refused
// before anything is read.
TEST_F(MediaKind, RoadsAskForAPictureOrASound)
{
    const std::string png = mediabytes::png(), wav = mediabytes::wav();
    const struct {
        std::string bytes;
        int want;
        std::string kind, why;
    } rows[] = {
        {png, MEDIA_PICTURE, "png", ""},
        {png, MEDIA_SOUND, "", "is a PNG picture, not a sound"},
        {wav, MEDIA_SOUND, "wav", ""},
        {wav, MEDIA_PICTURE, "", "is a Wave sound, not a picture"},
        {"<html>busy</html>\n", MEDIA_SOUND, "", "is no sound the program can play"},
        {"<html>busy</html>\n", MEDIA_ANY, "", "is no picture or sound the program can show or play"},
        {"", MEDIA_ANY, "", "is empty"},
        {png + std::string(size_t(MEDIA_MAXBYTES), '\0'), MEDIA_PICTURE, "",
         "is larger than 32 MB (33554432 bytes), more than a card's picture or sound may be"},
    };
    for (const auto &row : rows) {
        const sMediaKind got = mediakind(row.bytes, row.want);
        EXPECT_EQ(got.kind, row.kind) << row.why;
        EXPECT_EQ(got.why, row.why);
    }
    std::string bytes, why;
    const std::string big = dir / "big.wav";
    writebinfile(big, wav.data(), wav.size());
    ASSERT_EQ(::truncate(big.c_str(), off_t(MEDIA_MAXBYTES) + 1), 0);
    EXPECT_EQ(readmediafile(big, bytes, why), 0);
    EXPECT_EQ(why, mediatoolarge());
    EXPECT_TRUE(bytes.empty());
}

TEST(MediaKindNames, EndWithTheKind)
{
    const struct {
        const char *name, *kind, *stored;
    } rows[] = {
        {"cat.jpg", "png", "cat.jpg"},       {"cat.png", "png", "cat.png"}, {"cat.JPEG", "jpg", "cat.JPEG"},
        {"cat.jpeg", "jpg", "cat.jpeg"},     {"pic.php", "jpg", "pic.jpg"}, {"shot", "jpg", "shot.jpg"},
        {"snd_AB.mp3", "wav", "snd_AB.mp3"}, {"a.b.gif", "bmp", "a.b.gif"}, {"x.jpg", "jpg", "x.jpg"},
        {"tone.png", "wav", "tone.wav"},     {"pic.wav", "gif", "pic.gif"}, {"x.WAV", "mp3", "x.WAV"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(kindedname(row.name, row.kind), row.stored) << row.name;
}

namespace
{
// A BMP header of 24 bits a pixel claiming w x h (bottom-up), rows behind it as given.
std::string bmpheader(uint32_t w, uint32_t h, uint32_t compression = 0)
{
    std::string out = "BM";
    for (uint32_t v : {0u, 0u, 54u, 40u, w, h})
        out += le32(v);
    out += std::string("\x01\x00\x18\x00", 4) + le32(compression);
    for (int i = 0; i < 5; ++i)
        out += le32(0);
    return out;
}
} // namespace

// A BMP is taken only when the rows its header claims are in the file: a few bytes claiming a huge
// picture are refused before the reader builds it (the reader would fill the whole picture from
// nothing); a BMP whose last row is cut is refused, and a whole one taken, by the check as by the
// card's reader.
TEST_F(MediaKind, ABmpIsTakenOnlyWithTheRowsItsHeaderClaims)
{
    const std::string whole = mediabytes::bmp();
    const uint32_t w = uint32_t(mediabytes::W), h = uint32_t(mediabytes::H);
    const struct {
        const char *what;
        std::string bytes;
        bool taken;
    } rows[] = {
        {"a whole BMP", whole, true},
        {"70 bytes claiming 8192 x 8192", bmpheader(8192, 8192) + std::string(16, '\x7f'), false},
        {"a BMP without its last row's last byte", whole.substr(0, whole.size() - 1), false},
        {"a BMP header alone", bmpheader(w, h), false},
        {"run-length rows claiming 8192 x 8192 whose data is not there", bmpheader(8192, 8192, 1), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const sMediaKind got = mediakind(row.bytes);
        EXPECT_EQ(got.kind, row.taken ? "bmp" : "") << got.why;
        const std::string path = dir / "probe.bmp";
        write(path, row.bytes);
        CFrameBuffer *fb = readpicturefile(path);
        EXPECT_EQ(fb != nullptr, row.taken);
        if (fb) {
            fb->release();
            delete fb;
        }
    }
}
