/*
 * Checks which names in card text resolve to media files, how names for new media files are drawn,
 * and how duplicating a card copies the files it refers to. The tests share a fixture that points
 * the process-wide base folder and user name at a temporary directory, so the path functions
 * called without a folder argument work inside it. The duplication test joins the parts:
 * references in the source texts become new names in the copy, and the files behind those names
 * are read back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CardList.h"
#include "MediaFiles.h"
#include "common/AppFolders.h"
#include "common/FileUtils.h"
#include "testsupport/TempDir.h"

// A throw-away user folder with its media folders.
class MediaFolder : public ::testing::Test
{
  protected:
    // The base folder and user name come first because the folder getters take no arguments and
    // rely on them. The user folder is made before the two folders inside it.
    void SetUp() override
    {
        base = tmp.path();
        setbasefolder(base);
        setusername("user000");
        makefolder(userfolder());
        makefolder(imgsfolder());
        makefolder(soundsfolder());
    }
    // The base folder setting outlives the fixture, while the temporary directory does not, so it
    // must not stay set for the next test.
    void TearDown() override { setbasefolder(""); }
    // Builds the path without mediapath(), so a fault in the name check cannot hide in the test's
    // own setup.
    void put(const std::string &relative, const std::string &content)
    {
        writetextfile(joinpath(userfolder(), nativepath(relative)), content);
    }
    // The result of the read is not reported; callers notice a failure by comparing with the
    // non-empty text they stored.
    std::string get(const std::string &relative)
    {
        std::string text;
        readtextfile(joinpath(userfolder(), nativepath(relative)), text);
        return text;
    }
    TempDir tmp;
    std::string base;
};

// A name resolves inside the media folders or not at all; a bare file name stands for the file in
// the folder of its kind.
TEST_F(MediaFolder, NamesAreConfinedToTheMediaFolders)
{
    // A null path means that the result must be empty. Only a whole ".." part is refused, so
    // "..cat.png" is an ordinary name, and "song.MP3" shows that the sound extension is matched in
    // either case.
    const struct {
        const char *name, *path;
    } rows[] = {
        {"Imgs\\cat.jpg", "Imgs/cat.jpg"},
        {"Sounds/a/b.wav", "Sounds/a/b.wav"},
        {"Imgs\\deep\\g.jpg", "Imgs/deep/g.jpg"},
        {"cat.jpg", "Imgs/cat.jpg"},
        {"noext", "Imgs/noext"},
        {"talk.wav", "Sounds/talk.wav"},
        {"song.MP3", "Sounds/song.MP3"},
        {"..cat.png", "Imgs/..cat.png"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"C:\\x\\cat.jpg", nullptr},
        {"C:cat.jpg", nullptr},
        {"\\etc\\passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"/cat.jpg", nullptr},
        {"Imgs\\..\\..\\x", nullptr},
        {"Imgs\\", nullptr},
        {"Imgs", "Imgs/Imgs"}, // a bare name, like any other
        {"Other\\cat.jpg", nullptr},
        {"Imgs\\.\\x", nullptr},
        {"Imgs\\\\x", nullptr},
    };
    for (const auto &row : rows)
        EXPECT_EQ(mediapath(row.name), row.path ? userfolder() + row.path : std::string()) << row.name;
}

TEST_F(MediaFolder, NewNamesFollowTheExtension)
{
    std::srand(1);
    // The dot in "Imgs.v2" belongs to the folder, so that name has no extension to carry over.
    struct Case {
        const char *name;
        const char *folder;
        const char *ext;
    } cases[] = {
        {"Sounds\\talk.wav", "Sounds\\snd_", ".wav"},
        {"Sounds\\x.mp3", "Sounds\\snd_", ".mp3"},
        {"Sounds\\talk.WAV", "Imgs\\img_", ".WAV"},
        {"Imgs\\p.jpg", "Imgs\\img_", ".jpg"},
        {"Imgs\\noext", "Imgs\\img_", ""},
        {"Imgs.v2\\noext", "Imgs\\img_", ""},
    };
    for (const Case &c : cases) {
        std::string n = newmedianame(c.name);
        std::string prefix = c.folder;
        // Must stop the test on a mismatch, since substr() below throws when its start lies past
        // the end of a short name.
        ASSERT_EQ(n.compare(0, prefix.size(), prefix), 0) << n;
        // For "Sounds\talk.wav" the prefix takes 11 characters, the drawn letters the next 8, and
        // the rest must be ".wav".
        std::string letters = n.substr(prefix.size(), 8);
        for (char l : letters)
            EXPECT_TRUE(l >= 'A' && l <= 'Z') << n;
        EXPECT_EQ(n.substr(prefix.size() + 8), c.ext) << n;
    }
}

TEST_F(MediaFolder, DrawnNameThatExistsIsDrawnAgain)
{
    std::srand(42);
    std::string first = randommedianame(imgsfolder(), "img_", "jpg");
    writetextfile(first, "taken");
    // The same seed repeats the same draws, so the second call meets the taken name first and has
    // to go on to another.
    std::srand(42);
    std::string second = randommedianame(imgsfolder(), "img_", "jpg");
    EXPECT_NE(first, second);
    EXPECT_EQ(fileexists(second), 0);
}

TEST_F(MediaFolder, DuplicateCopiesEveryReference)
{
    put("Imgs\\a.jpg", "picture");
    put("Sounds\\s.wav", "sound");
    CCardList l;
    sItem *src = l.createitem();
    // The question names one file twice; the answer names a present sound, a missing picture and a
    // path that climbs out of the media folders.
    src->settexts("{\\pict \\file \"Imgs\\a.jpg\"}{\\pict \\file \"Imgs\\a.jpg\"}",
                  "{\\sound \\file \"Sounds\\s.wav\"}{\\pict \\file \"Imgs\\missing.png\"}"
                  "{\\pict \\file \"Imgs\\..\\..\\secret.jpg\"}");
    std::string q = src->itemq, a = src->itema;
    sItem *copy = l.duplicateat(0, 1);
    EXPECT_EQ(src->itemq, q);
    EXPECT_EQ(src->itema, a);
    std::vector<std::string> qn, an;
    copy->medialist(qn, an);
    // The lists have one entry for each reference, not for each file, and the sizes must hold
    // before the entries are indexed.
    ASSERT_EQ(qn.size(), 2u);
    ASSERT_EQ(an.size(), 3u);
    EXPECT_NE(qn[0], qn[1]);
    EXPECT_EQ(get(qn[0]), "picture");
    EXPECT_EQ(get(qn[1]), "picture");
    EXPECT_EQ(get(an[0]), "sound");
    EXPECT_EQ(an[0].compare(0, 11, "Sounds\\snd_"), 0);
    EXPECT_EQ(fileexists(mediapath(an[1])), 0); // a missing source still gets a new name
    EXPECT_EQ(fileexists(mediapath(an[2])), 0); // nothing is read from outside the media folders

    sItem *plain = l.createitem();
    plain->settexts("q", "a");
    sItem *copy2 = l.duplicate(plain, 0);
    EXPECT_EQ(copy2->itemq, "q");
    // Two cards were created and two duplicated, so both ways of duplicating add the copy to the
    // list.
    EXPECT_EQ(l.count(), 4);
    for (sItem *c : l.items)
        delete c;
}
