// A picture or sound of the user's is copied into the library's media folder without ever
// replacing a file there.
#include "files_fixture.h"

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

// The names of a word list's pictures and sounds as the imported cards keep them: a full path to a
// picture or sound is copied into the folder of its kind (the same file named again is the copy
// made before); every name whose file the card cannot show says why.
TEST_F(MediaImport, WordListNamesAreBroughtInOrSayWhyNot)
{
    put("Imgs/here.png", "here");
    put("Sounds/hi.wav", "RIFF");
    const std::string cat = outside("cat.png", "cat"), song = outside("song.MP3", "ID3");
    ::mkfifo((top + "pipe.png").c_str(), 0600);
    const struct {
        std::string name, kept, why;
    } rows[] = {
        {"here.png", "here.png", ""},
        {"Imgs\\here.png", "Imgs\\here.png", ""},
        {"hi.wav", "hi.wav", ""},
        {cat, "Imgs\\cat.png", ""},
        {cat, "Imgs\\cat.png", ""},
        {song, "Sounds\\song.MP3", ""},
        {"gone.png", "gone.png", "is not in the library's Imgs folder"},
        {"Sounds\\deep\\gone.mp3", "Sounds\\deep\\gone.mp3", "is not in the library's Sounds folder"},
        {"pics/cat.png", "pics/cat.png", "lies outside the library's Imgs and Sounds folders"},
        {top + "none.png", top + "none.png", "cannot be read"},
        {top + "pipe.png", top + "pipe.png", "cannot be read"},
        {top, top, "is no JPEG, PNG, BMP or GIF picture and no mp3 or Wave sound"},
        {"/etc/passwd", "/etc/passwd", "is no JPEG, PNG, BMP or GIF picture and no mp3 or Wave sound"},
        {"C:\\pics\\cat.png", "C:\\pics\\cat.png", "lies outside the library's Imgs and Sounds folders"},
    };
    for (const auto &row : rows) {
        std::string why;
        EXPECT_EQ(importlistmedia(row.name, why), row.kept) << row.name;
        EXPECT_EQ(why, row.why) << row.name;
    }
    EXPECT_EQ(tree(imgsfolder()),
              (std::map<std::string, std::string>{{"here.png", "here"}, {"cat.png", "cat"}}));
    EXPECT_EQ(tree(soundsfolder()),
              (std::map<std::string, std::string>{{"hi.wav", "RIFF"}, {"song.MP3", "ID3"}}));
}
