// A picture or sound of the user's is copied into the library's media folder without ever
// replacing a file there.
#include "files_fixture.h"

#include "files/MediaImport.h"
#include "testsupport/MediaBytes.h"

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
    // Inserts a picture and returns the name of the file in the picture folder ("" on failure).
    std::string import(const std::string &source)
    {
        std::string stored, why;
        int copied = 0;
        int ok = importoutsidemedia(source, 0, stored, copied, why);
        EXPECT_EQ(ok != 0, why.empty()) << why;
        if (!ok) return std::string();
        EXPECT_EQ(stored.substr(0, 5), "Imgs\\");
        return stored.substr(5);
    }
};

TEST_F(MediaImport, CopiesUnderItsOwnNameAndNeverReplacesAnotherFile)
{
    const std::string first = mediabytes::jpeg(0), second = mediabytes::jpeg(30),
                      third = mediabytes::jpeg(60);
    std::string cat = outside("cat.jpg", first);
    EXPECT_EQ(import(cat), "cat.jpg");
    EXPECT_EQ(getuser("Imgs/cat.jpg"), first);
    // The same file again: the copy there is used, nothing new is made.
    EXPECT_EQ(import(cat), "cat.jpg");
    // Another file of the same name keeps the first one and gets a free name.
    ::mkdir((top + "other").c_str(), 0755);
    std::string other = outside("other/cat.jpg", second);
    EXPECT_EQ(import(other), "cat_01.jpg");
    EXPECT_EQ(getuser("Imgs/cat.jpg"), first);
    EXPECT_EQ(getuser("Imgs/cat_01.jpg"), second);
    // A third one skips both taken names.
    std::string owl = outside("other/third.jpg", third);
    put("Imgs/third.jpg", "someone else's");
    EXPECT_EQ(import(owl), "third_01.jpg");
    EXPECT_EQ(getuser("Imgs/third.jpg"), "someone else's");
    // Nothing is left behind in the private temporary folder.
    EXPECT_TRUE(tree(base + "temp").empty() || tree(tempfolder()).empty());
}

TEST_F(MediaImport, FileInsideTheFolderIsUsedAsItIs)
{
    put("Imgs/dog.png", mediabytes::png());
    EXPECT_EQ(import(joinpath(imgsfolder(), "dog.png")), "dog.png");
    EXPECT_EQ(tree(imgsfolder()).size(), 1u);
    // Under the name of another picture kind it is used as it is too: the card reads the bytes.
    put("Imgs/fox.jpg", mediabytes::png(40));
    EXPECT_EQ(import(joinpath(imgsfolder(), "fox.jpg")), "fox.jpg");
    EXPECT_EQ(tree(imgsfolder()).size(), 2u);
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
    EXPECT_EQ(import(outside("Eule ü.jpg", mediabytes::jpeg())), "Eule___.jpg");
}

TEST_F(MediaImport, MissingOrUnreadableSourceIsAnErrorAndWritesNothing)
{
    std::string stored, why;
    int copied = 0;
    EXPECT_EQ(importoutsidemedia(top + "none.jpg", 0, stored, copied, why), 0);
    EXPECT_EQ(why, "does not exist");
    EXPECT_EQ(importoutsidemedia(top, 0, stored, copied, why), 0);
    EXPECT_EQ(why, "is a folder");
    std::string locked = outside("locked.jpg", mediabytes::jpeg());
    ::chmod(locked.c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) { // not when the tests run as root
        EXPECT_EQ(importoutsidemedia(locked, 0, stored, copied, why), 0);
        EXPECT_EQ(why, "cannot be read: Permission denied");
    }
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(copied, 0);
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
// picture or sound of the kind its markup says is copied into the folder of that kind under a name
// of the kind its bytes are (the same file named again is the copy made before); every name whose
// file the card cannot show or play says why.
TEST_F(MediaImport, WordListNamesAreBroughtInOrSayWhyNot)
{
    put("Imgs/here.png", PNGBYTES);
    put("Sounds/hi.wav", WAVBYTES);
    put("Imgs/fake.png", "Bank: PIN 4242\n");
    put("Sounds/textsound.wav", "secret notes\n");
    put("Sounds/picsound.wav", PNGBYTES);
    makefolder(imgsfolder() + "deep");
    put("Imgs/deep/tone.gif", WAVBYTES);
    const std::string cat = outside("cat.png", PNGBYTES), song = outside("song.MP3", MP3BYTES);
    const std::string fake = outside("fake.mp3", PNGBYTES), text = outside("text.gif", "GIF");
    const std::string kitten = outside("kitten.jpg", PNGBYTES);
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
        // A name in the media folders is checked by its bytes, as a full path is.
        {0, "fake.png", "fake.png", "is no picture the program can show", 0},
        {1, "textsound.wav", "textsound.wav", "is no sound the program can play", 0},
        {1, "Sounds\\picsound.wav", "Sounds\\picsound.wav", "is a PNG picture, not a sound", 0},
        {0, "Imgs\\deep\\tone.gif", "Imgs\\deep\\tone.gif", "is a Wave sound, not a picture", 0},
        // The bytes say what a file is, whatever its name says; the copy keeps a picture's name.
        {0, kitten, "Imgs\\kitten.jpg", "", 1},
        {1, cat, cat, "not copied: is a PNG picture, not a sound", 0},
        {0, song, song, "not copied: is an mp3 sound, not a picture", 0},
        {1, fake, fake, "not copied: is a PNG picture, not a sound", 0},
        {0, text, text, "not copied: starts as a GIF picture but the picture reader cannot read it", 0},
        {0, top + "none.png", top + "none.png", "not copied: does not exist", 0},
        {0, top + "pipe.png", top + "pipe.png", "not copied: is a pipe (FIFO), no regular file", 0},
        {0, top, top, "not copied: is a folder", 0},
        {0, "/etc/passwd", "/etc/passwd", "not copied: is no picture the program can show", 0},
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
    EXPECT_EQ(tree(imgsfolder()), (std::map<std::string, std::string>{{"here.png", PNGBYTES},
                                                                      {"cat.png", PNGBYTES},
                                                                      {"kitten.jpg", PNGBYTES},
                                                                      {"fake.png", "Bank: PIN 4242\n"},
                                                                      {"deep/tone.gif", WAVBYTES}}));
    EXPECT_EQ(tree(soundsfolder()), (std::map<std::string, std::string>{{"hi.wav", WAVBYTES},
                                                                        {"song.MP3", MP3BYTES},
                                                                        {"textsound.wav", "secret notes\n"},
                                                                        {"picsound.wav", PNGBYTES}}));
}
