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
        {picture("/pics/dog.png") + picture("/pics/dog.png"), picture("/pics/dog.png")},
        {picture("/a/x.jpg"), picture("/b/x.jpg")},
        {sound("/snd/HELLO.MP3"), picture("/pics/noext")},
        {picture("/pics/cat.jpg"), picture("Imgs\\cat.jpg")},
        {picture("a.j") + sound("Sounds\\s.wav"), "{\\pict \\file \"Imgs\\open.jpg"},
        {picture("Imgs\\..\\..\\secret"), picture("Imgs\\deep\\d.jpg")},
    });
    put("Imgs\\deep\\d.jpg", "deep");
    EXPECT_EQ(collectmedia(root), 10);
    mapmedianames();
    renamemediarefs();

    EXPECT_EQ(nameof("/pics/dog.png"), "Imgs\\dog.png");
    EXPECT_EQ(side(0, 0), picture("Imgs\\dog.png") + picture("Imgs\\dog.png")) << "every place is rewritten";
    EXPECT_EQ(side(0, 1), picture("Imgs\\dog.png"));
    // One base name from two folders: two entry names, each card text following its own.
    EXPECT_NE(nameof("/a/x.jpg"), nameof("/b/x.jpg"));
    EXPECT_EQ(side(1, 0), picture(nameof("/a/x.jpg")));
    EXPECT_EQ(side(1, 1), picture(nameof("/b/x.jpg")));
    EXPECT_EQ(nameof("/snd/HELLO.MP3"), "Sounds\\HELLO.MP3");
    EXPECT_EQ(nameof("/pics/noext"), "Imgs\\noext");
    // The user's own cat keeps its name; the other gets "_" and five capitals.
    EXPECT_EQ(nameof("Imgs\\cat.jpg"), "Imgs\\cat.jpg");
    std::string other = nameof("/pics/cat.jpg");
    EXPECT_EQ(other.size(), std::string("Imgs\\cat_ABCDE.jpg").size());
    EXPECT_EQ(other.substr(0, 9), "Imgs\\cat_");
    EXPECT_EQ(mediastate().medianames.count("a.j"), 0u);
    EXPECT_EQ(nameof("Imgs\\open.jpg"), "Imgs\\open.jpg");
    // A name below a subfolder gets a plain entry name; one that leaves the folders is not packed.
    EXPECT_EQ(nameof("Imgs\\deep\\d.jpg"), "Imgs\\d.jpg");
    EXPECT_EQ(mediastate().medianames.count("Imgs\\..\\..\\secret"), 0u);

    std::set<std::string> names;
    for (const sMediaEntry &entry : mediaentries()) {
        EXPECT_TRUE(ismediaentryname(entry.name)) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        if (entry.name == "Imgs\\d.jpg") EXPECT_EQ(entry.source, userfolder() + "Imgs/deep/d.jpg");
        if (entry.name == "Imgs\\dog.png") EXPECT_EQ(entry.source, "/pics/dog.png");
    }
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
