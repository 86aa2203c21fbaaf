// Which media files go into an archive, under which names, and how the archived texts follow.
#include "files_fixture.h"

#include "files/ArchiveMedia.h"
#include "library/MediaFiles.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{

class Media : public UserFolder
{
  protected:
    // A document with one card per pair of sides.
    Xml_Node *document(const std::vector<std::pair<std::string, std::string>> &cards)
    {
        Xml_Node *root = doc.top()->addchild("TessarinDB");
        Xml_Node *folder = root->addchild("folder");
        for (const auto &card : cards) {
            Xml_Node *item = folder->addchild("item");
            item->addchild("itemq")->addcdata(card.first);
            item->addchild("itema")->addcdata(card.second);
        }
        return root;
    }
    std::string side(int card, int answer)
    {
        return doc.root()->child(0)->child(card)->child(answer)->child(0)->text();
    }
    std::string nameof(const std::string &ref) { return mediastate().medianames[ref]; }
    Xml_Doc doc;
};

} // namespace

TEST_F(Media, ReferencesAreCollectedAndNamed)
{
    put("Imgs\\cat.jpg", "user's cat");
    Xml_Node *root = document({
        {picture("Imgs\\deep\\dog.png") + picture("Imgs\\deep\\dog.png"), picture("Imgs\\deep\\dog.png")},
        {picture("Imgs\\a\\x.jpg"), picture("Imgs\\b\\x.jpg")},
        {sound("Sounds\\s\\HELLO.MP3"), picture("Imgs\\n\\noext")},
        {picture("Imgs\\o\\cat.jpg"), picture("Imgs\\cat.jpg")},
        {picture("a.j") + sound("Sounds\\s.wav"), "{\\pict \\file \"Imgs\\open.jpg"},
        {picture("Imgs\\deep\\d.jpg"), ""},
    });
    makefolder(imgsfolder() + "deep/");
    put("Imgs\\deep\\d.jpg", "deep");
    EXPECT_EQ(collectmedia(root), 10);
    EXPECT_TRUE(mediastate().skipped.empty());
    mapmedianames();
    renamemediarefs();

    EXPECT_EQ(nameof("Imgs\\deep\\dog.png"), "Imgs\\dog.png");
    EXPECT_EQ(side(0, 0), picture("Imgs\\dog.png") + picture("Imgs\\dog.png")) << "every place is rewritten";
    EXPECT_EQ(side(0, 1), picture("Imgs\\dog.png"));
    // One base name from two folders: two entry names, each card text following its own.
    EXPECT_NE(nameof("Imgs\\a\\x.jpg"), nameof("Imgs\\b\\x.jpg"));
    EXPECT_EQ(side(1, 0), picture(nameof("Imgs\\a\\x.jpg")));
    EXPECT_EQ(side(1, 1), picture(nameof("Imgs\\b\\x.jpg")));
    EXPECT_EQ(nameof("Sounds\\s\\HELLO.MP3"), "Sounds\\HELLO.MP3");
    EXPECT_EQ(nameof("Imgs\\n\\noext"), "Imgs\\noext");
    // The user's own cat keeps its name; the other gets "_" and five capitals.
    EXPECT_EQ(nameof("Imgs\\cat.jpg"), "Imgs\\cat.jpg");
    std::string other = nameof("Imgs\\o\\cat.jpg");
    EXPECT_EQ(other.size(), std::string("Imgs\\cat_ABCDE.jpg").size());
    EXPECT_EQ(other.substr(0, 9), "Imgs\\cat_");
    EXPECT_EQ(mediastate().medianames.count("a.j"), 0u);
    EXPECT_EQ(nameof("Imgs\\open.jpg"), "Imgs\\open.jpg");
    EXPECT_EQ(nameof("Imgs\\deep\\d.jpg"), "Imgs\\d.jpg");

    std::set<std::string> names;
    std::map<std::string, std::string> sources;
    for (const sMediaEntry &entry : mediaentries()) {
        EXPECT_TRUE(ismediaentryname(entry.name)) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        if (!entry.source.empty()) sources[entry.name] = entry.source;
    }
    // The files that are there are read from the user folder; a missing one has no source (its
    // entry gets the size -1).
    EXPECT_EQ(sources,
              (std::map<std::string, std::string>{{"Imgs\\cat.jpg", userfolder() + "Imgs/cat.jpg"},
                                                  {"Imgs\\d.jpg", userfolder() + "Imgs/deep/d.jpg"}}));
}

// A card may name any file (a library from someone else): only files inside the user's media
// folders are archived. Every other name is skipped, listed, and left as it is in the card.
TEST_F(Media, NamesOutsideTheMediaFoldersAreSkippedAndListed)
{
    const std::vector<std::string> outside = {
        "/etc/passwd",        "C:\\x\\y.jpg", "Imgs\\..\\..\\secret", "..\\Imgs\\z.jpg",
        "Sounds/../../q.wav", "cat.jpg",      "Other\\a.jpg",
    };
    std::vector<std::pair<std::string, std::string>> cards;
    for (const std::string &name : outside)
        cards.push_back({picture(name), sound(name) + picture("Imgs\\in.jpg")});
    Xml_Node *root = document(cards);
    EXPECT_EQ(collectmedia(root), 1);
    EXPECT_EQ(mediastate().skipped, std::set<std::string>(outside.begin(), outside.end()));
    EXPECT_TRUE(mediastate().mediarefs.empty());
    mapmedianames();
    renamemediarefs();
    for (size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(side(int(i), 0), picture(outside[i]));
        EXPECT_EQ(side(int(i), 1), sound(outside[i]) + picture("Imgs\\in.jpg"));
    }
    ASSERT_EQ(mediaentries().size(), 1u);
    EXPECT_EQ(mediaentries()[0].name, "Imgs\\in.jpg");

    std::string text = skippedmediatext(mediastate().skipped);
    for (const std::string &name : outside)
        EXPECT_NE(text.find("\n" + name), std::string::npos) << name;
    // A long list names ten and counts the rest.
    std::set<std::string> many;
    for (int i = 0; i < 25; ++i)
        many.insert("/x/" + std::to_string(100 + i) + ".jpg");
    text = skippedmediatext(many);
    EXPECT_NE(text.find("/x/109.jpg"), std::string::npos);
    EXPECT_EQ(text.find("/x/110.jpg"), std::string::npos);
    EXPECT_NE(text.find("... and 15 more"), std::string::npos);
    EXPECT_EQ(skippedmediatext({}), "");
    clearmedia();
    EXPECT_TRUE(mediastate().skipped.empty());
}

TEST_F(Media, EntryNamesAreFolderAndPlainName)
{
    for (const char *good : {"Imgs\\a.jpg", "Sounds\\b c.wav", "Imgs\\..a", "Imgs\\x"})
        EXPECT_TRUE(ismediaentryname(good)) << good;
    for (const char *bad : {"Imgs\\", "Imgs\\..", "Imgs\\.", "Imgs/a.jpg", "Imgs\\a\\b.jpg", "Imgs\\a/b",
                            "/Imgs\\a", "Other\\a", "a.jpg", "imgs\\a.jpg", "Imgs\\a\tb"})
        EXPECT_FALSE(ismediaentryname(bad)) << bad;
}

// When every name the generator draws is taken, none is handed out.
TEST_F(Media, RandomMediaNameNeverReplacesAFile)
{
    std::srand(7);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string name = "img_";
        for (int i = 0; i < 8; ++i)
            name += char('A' + std::rand() % 26);
        ::close(::open((imgsfolder() + name + ".jpg").c_str(), O_CREAT | O_WRONLY, 0644));
    }
    std::srand(7);
    EXPECT_EQ(randommedianame(imgsfolder(), "img_", "jpg"), "");
    std::srand(8);
    std::string fresh = randommedianame(imgsfolder(), "img_", "jpg");
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(filesize(fresh), -1);
}
