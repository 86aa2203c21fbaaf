// A picture or sound of the user's is copied into the library's media folder without ever
// replacing a file there.
#include "files_fixture.h"

#include "MediaBytes.h"
#include "files/MediaImport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class MediaImport : public UserFolder
{
  protected:
    std::string outside(const std::string &name, const std::string &content)
    {
        std::string path = top + name;
        writebinfile(path, content.data(), content.size());
        return path;
    }
    // Imports and returns the name of the file in the picture folder ("" on failure).
    std::string import(const std::string &source)
    {
        std::string result, error;
        int ok = importmediafile(source, imgsfolder(), result, error);
        EXPECT_EQ(ok != 0, error.empty()) << error;
        if (!ok) return std::string();
        EXPECT_EQ(dirpart(result), dirpart(joinpath(imgsfolder(), "x")));
        return afterlast(result, '/');
    }
};

TEST_F(MediaImport, CopiesUnderItsOwnNameAndNeverReplacesAnotherFile)
{
    std::string cat = outside("cat.jpg", "first cat");
    EXPECT_EQ(import(cat), "cat.jpg");
    EXPECT_EQ(getuser("Imgs/cat.jpg"), "first cat");
    // The same file again: the copy there is used, nothing new is made.
    EXPECT_EQ(import(cat), "cat.jpg");
    // Another file of the same name keeps the first one and gets a free name.
    ::mkdir((top + "other").c_str(), 0755);
    std::string other = outside("other/cat.jpg", "second cat");
    EXPECT_EQ(import(other), "cat_01.jpg");
    EXPECT_EQ(getuser("Imgs/cat.jpg"), "first cat");
    EXPECT_EQ(getuser("Imgs/cat_01.jpg"), "second cat");
    // A third one skips both taken names.
    std::string third = outside("other/third.jpg", "third cat");
    put("Imgs/third.jpg", "someone else's");
    EXPECT_EQ(import(third), "third_01.jpg");
    EXPECT_EQ(getuser("Imgs/third.jpg"), "someone else's");
    // Nothing is left behind in the private temporary folder.
    EXPECT_TRUE(tree(base + "temp").empty() || tree(tempfolder()).empty());
}

TEST_F(MediaImport, FileInsideTheFolderIsUsedAsItIs)
{
    put("Imgs/dog.png", "dog");
    std::string result, error;
    ASSERT_EQ(importmediafile(joinpath(imgsfolder(), "dog.png"), imgsfolder(), result, error), 1);
    EXPECT_EQ(afterlast(result, '/'), "dog.png");
    EXPECT_EQ(tree(imgsfolder()).size(), 1u);
}

TEST_F(MediaImport, NamesThatCardTextCannotHoldAreMadePlain)
{
    struct Case {
        const char *given, *stored;
    } cases[] = {
        {"Katze grün.jpg", "Katze_gr__n.jpg"}, {"a\"quote{brace}.png", "a_quote_brace_.png"},
        {".hidden.gif", "hidden.gif"},         {"/x/.jpg", "media.jpg"},
        {"C:\\pics\\owl.bmp", "owl.bmp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(medianame(c.given), c.stored) << c.given;
    EXPECT_EQ(import(outside("Eule ü.jpg", "owl")), "Eule___.jpg");
}

TEST_F(MediaImport, MissingOrUnreadableSourceIsAnErrorAndWritesNothing)
{
    std::string result, error;
    EXPECT_EQ(importmediafile(top + "none.jpg", imgsfolder(), result, error), 0);
    EXPECT_NE(error.find("none.jpg"), std::string::npos);
    EXPECT_EQ(importmediafile(top, imgsfolder(), result, error), 0); // a folder
    std::string locked = outside("locked.jpg", "x");
    ::chmod(locked.c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) { // not when the tests run as root
        EXPECT_EQ(importmediafile(locked, imgsfolder(), result, error), 0);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(tree(imgsfolder()).empty());
}

TEST(MediaKinds, ByExtension)
{
    EXPECT_TRUE(ispicturefile("a/B.JPG"));
    EXPECT_TRUE(ispicturefile("b.jpeg"));
    EXPECT_TRUE(ispicturefile("c.Png"));
    EXPECT_TRUE(ispicturefile("d.bmp"));
    EXPECT_TRUE(ispicturefile("e.gif"));
    EXPECT_FALSE(ispicturefile("f.wav"));
    EXPECT_FALSE(ispicturefile("jpg"));
    EXPECT_TRUE(issoundfile("g.MP3"));
    EXPECT_TRUE(issoundfile("h.wav"));
    EXPECT_FALSE(issoundfile("i.ogg"));
}

} // namespace

namespace
{
const std::string PNGBYTES = mediabytes::png();
const std::string WAVBYTES = mediabytes::wav();
const std::string MP3BYTES = mediabytes::mp3();
} // namespace

// The names of a word list's pictures and sounds as the imported cards keep them: a full path to a
// picture or sound of the kind its markup says, whose bytes are what its name says, is copied into
// the folder of that kind (the same file named again is the copy made before); every name whose
// file the card cannot show or play says why.
TEST_F(MediaImport, WordListNamesAreBroughtInOrSayWhyNot)
{
    put("Imgs/here.png", PNGBYTES);
    put("Sounds/hi.wav", WAVBYTES);
    const std::string cat = outside("cat.png", PNGBYTES), song = outside("song.MP3", MP3BYTES);
    const std::string fake = outside("fake.mp3", PNGBYTES), text = outside("text.gif", "GIF");
    ::mkfifo((top + "pipe.png").c_str(), 0600);
    const struct {
        int sound;
        std::string name, kept, why;
        int copied;
    } rows[] = {
        {0, "here.png", "here.png", "", 0},
        {0, "Imgs\\here.png", "Imgs\\here.png", "", 0},
        {0, imgsfolder() + "here.png", "Imgs\\here.png", "", 0},
        {1, "hi.wav", "hi.wav", "", 0},
        {0, cat, "Imgs\\cat.png", "", 1},
        {0, cat, "Imgs\\cat.png", "", 1},
        {1, song, "Sounds\\song.MP3", "", 1},
        {0, "gone.png", "gone.png", "is not in the library's Imgs folder", 0},
        {1, "Sounds\\deep\\gone.mp3", "Sounds\\deep\\gone.mp3", "is not in the library's Sounds folder", 0},
        {0, "pics/cat.png", "pics/cat.png", "lies outside the library's Imgs and Sounds folders", 0},
        {1, "here.png", "here.png", "is no mp3 or Wave sound", 0},
        {0, "hi.wav", "hi.wav", "is no JPEG, PNG, BMP or GIF picture", 0},
        // A sound named like a picture stays a sound, and is no sound.
        {1, cat, cat, "not copied: is no mp3 or Wave sound", 0},
        {0, song, song, "not copied: is no JPEG, PNG, BMP or GIF picture", 0},
        {1, fake, fake, "not copied: its bytes are no mp3 sound", 0},
        {0, text, text, "not copied: its bytes are no GIF picture", 0},
        {0, top + "none.png", top + "none.png", "not copied: does not exist", 0},
        {0, top + "pipe.png", top + "pipe.png", "not copied: is no regular file", 0},
        {0, top, top, "not copied: is no JPEG, PNG, BMP or GIF picture", 0},
        {0, "/etc/passwd", "/etc/passwd", "not copied: is no JPEG, PNG, BMP or GIF picture", 0},
        {0, "C:\\pics\\cat.png", "C:\\pics\\cat.png", "lies outside the library's Imgs and Sounds folders",
         0},
    };
    for (const auto &row : rows) {
        std::string why;
        int copied = -1;
        EXPECT_EQ(importlistmedia(row.name, row.sound, why, copied), row.kept) << row.name;
        EXPECT_EQ(why, row.why) << row.name;
        EXPECT_EQ(copied, row.copied) << row.name;
    }
    EXPECT_EQ(tree(imgsfolder()),
              (std::map<std::string, std::string>{{"here.png", PNGBYTES}, {"cat.png", PNGBYTES}}));
    EXPECT_EQ(tree(soundsfolder()),
              (std::map<std::string, std::string>{{"hi.wav", WAVBYTES}, {"song.MP3", MP3BYTES}}));
}

// The whole content decides what a file is, whatever its name: real pictures and sounds of every
// kind are taken, and a file whose first bytes only look like one is none.
TEST(MediaKinds, ByTheirBytes)
{
    using namespace mediabytes;
    const std::string source = std::string(TESSARIN_SOURCE_DIR) + "/richtext/tests/data/";
    const std::string png = mediabytes::png(), jpeg = mediabytes::jpeg(), bmp = mediabytes::bmp(),
                      gif = mediabytes::gif(), wav = mediabytes::wav(), mp3 = mediabytes::mp3();
    auto with = [](std::string bytes, size_t at, const std::string &put) {
        return bytes.replace(at, put.size(), put);
    };
    auto le32 = [](uint32_t v) {
        std::string s;
        put32(s, v);
        return s;
    };
    // A private text whose first bytes are what the old check of two or three bytes took.
    const std::string utf16("\xFF\xFE"
                            "H\0e\0l\0l\0o\0,\0 \0s\0e\0c\0r\0e\0t\0\n\0",
                            30);
    const struct {
        const char *what;
        std::string bytes, format;
    } rows[] = {
        {"a JPEG picture", jpeg, "jpg"},
        {"a JPEG picture of other pixels", mediabytes::jpeg(90), "jpg"},
        {"a PNG picture", png, "png"},
        {"a PNG picture with bytes after its end", png + "holiday", "png"},
        {"a BMP picture", bmp, "bmp"},
        {"a BMP picture checked in", readall(source + "blue.bmp"), "bmp"},
        {"a GIF picture", gif, "gif"},
        {"a GIF picture without its trailer", mediabytes::gif(false), "gif"},
        {"a GIF picture checked in", readall(source + "red.gif"), "gif"},
        {"a Wave sound", wav, "wav"},
        {"an mp3 sound after an ID3 tag", mp3, "mp3"},
        {"an mp3 sound without a tag", mediabytes::mp3(8, false), "mp3"},
        {"an mp3 sound with a tag at its end", mp3 + "TAG" + std::string(125, ' '), "mp3"},
        {"an mp3 sound whose last frame is cut", mp3.substr(0, mp3.size() - 100), "mp3"},

        {"a text starting \"BM\"", "BM secret: password=hunter2 and the rest of the notes\n", ""},
        {"a text starting \"ID3\"", "ID3 secret token=0123456789abcdef\n", ""},
        {"a UTF-16 text (FF FE)", utf16, ""},
        {"a BMP stating another size", with(bmp, 2, le32(uint32_t(bmp.size() + 1))), ""},
        {"a BMP of two planes", with(bmp, 26, std::string("\x02\x00", 2)), ""},
        {"a BMP of 7 bits a pixel", with(bmp, 28, std::string("\x07\x00", 2)), ""},
        {"a BMP with an unknown header size", with(bmp, 14, le32(41)), ""},
        {"a BMP whose pixels lie past its end", with(bmp, 10, le32(60)), ""},
        {"an ID3 tag stating another size", with(mp3, 9, std::string(1, char(mp3[9] + 1))), ""},
        {"an ID3 tag followed by text", mp3.substr(0, 25) + "secret token=0123456789abcdef and more text\n",
         ""},
        {"one frame header, then text", std::string("\xFF\xFB\x90\xC0", 4) + std::string(413, 'x') + "secret",
         ""},
        {"a frame of another stream kind in between",
         mp3.substr(0, 25 + 417) + with(mp3.substr(25 + 417), 2, "\x94"), ""},
        {"a PNG whose picture is damaged", with(png, 45, "\x01\x02"), ""},
        {"a PNG signature and text", std::string("\x89PNG\r\n\x1A\n", 8) + "secret", ""},
        {"a JPEG start and text", std::string("\xFF\xD8\xFF\xE0", 4) + "secret token=0123456789", ""},
        {"a GIF header and text", "GIF89a secret: password=hunter2\n", ""},
        {"a GIF without a picture", gif.substr(0, 27) + ";", ""},
        {"a Wave file without a format chunk", "RIFF" + le32(12) + "WAVEdata" + le32(0), ""},
        {"a Wave file stating more than it holds", with(wav, 4, le32(uint32_t(wav.size()))), ""},
        {"a Wave file of an unknown format", with(wav, 20, std::string("\x99\x00", 2)), ""},
        {"a RIFF file of another form", with(wav, 8, "AVI "), ""},
        {"a key", "-----BEGIN OPENSSH PRIVATE KEY-----\n", ""},
        {"nothing", "", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(mediaformatof(reinterpret_cast<const unsigned char *>(row.bytes.data()), row.bytes.size()),
                  row.format)
            << row.what;
}
