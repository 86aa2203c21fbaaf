// Which media files go into an archive, under which names, and how the archived texts follow.
#include "files_fixture.h"

#include "common/helpers.h"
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

// A reference keeps its name in the archive, subfolders included; a bare name and one with forward
// slashes are named as the folder of their kind and backslashes, and the archived texts follow.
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
        {picture("cat.jpg") + sound("talk.WAV"), picture("Imgs/fwd.jpg") + picture("cat.jpg")},
    });
    makefolder(imgsfolder() + "deep/");
    put("Imgs\\deep\\d.jpg", "deep");
    EXPECT_EQ(collectmedia(root), 13);
    EXPECT_TRUE(mediastate().skipped.empty());
    renamemediarefs();

    for (const char *same :
         {"Imgs\\deep\\dog.png", "Imgs\\a\\x.jpg", "Imgs\\b\\x.jpg", "Sounds\\s\\HELLO.MP3", "Imgs\\n\\noext",
          "Imgs\\o\\cat.jpg", "Imgs\\cat.jpg", "Imgs\\open.jpg", "Imgs\\deep\\d.jpg", "Sounds\\s.wav"})
        EXPECT_EQ(nameof(same), same);
    EXPECT_EQ(side(0, 0), picture("Imgs\\deep\\dog.png") + picture("Imgs\\deep\\dog.png"));
    EXPECT_EQ(mediastate().medianames.count("a.j"), 0u);
    EXPECT_EQ(nameof("cat.jpg"), "Imgs\\cat.jpg");
    EXPECT_EQ(nameof("talk.WAV"), "Sounds\\talk.WAV");
    EXPECT_EQ(nameof("Imgs/fwd.jpg"), "Imgs\\fwd.jpg");
    EXPECT_EQ(side(6, 0), picture("Imgs\\cat.jpg") + sound("Sounds\\talk.WAV"));
    EXPECT_EQ(side(6, 1), picture("Imgs\\fwd.jpg") + picture("Imgs\\cat.jpg")) << "every place is rewritten";

    std::set<std::string> names;
    std::map<std::string, std::string> sources;
    for (const sMediaEntry &entry : mediaentries()) {
        EXPECT_TRUE(ismediaentryname(entry.name)) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        if (!entry.source.empty()) sources[entry.name] = entry.source;
    }
    EXPECT_EQ(names.size(), 12u) << "the bare cat.jpg is the user's cat";
    // The files that are there are read from the user folder; a missing one has no source (its
    // entry gets the size -1).
    EXPECT_EQ(sources,
              (std::map<std::string, std::string>{{"Imgs\\cat.jpg", userfolder() + "Imgs/cat.jpg"},
                                                  {"Imgs\\deep\\d.jpg", userfolder() + "Imgs/deep/d.jpg"}}));
}

// A card may name any file (a library from someone else): only files inside the user's media
// folders are archived. Every other name is skipped, listed, and left as it is in the card.
TEST_F(Media, NamesOutsideTheMediaFoldersAreSkippedAndListed)
{
    const std::vector<std::string> outside = {
        "/etc/passwd",        "C:\\x\\y.jpg", "Imgs\\..\\..\\secret", "..\\Imgs\\z.jpg",
        "Sounds/../../q.wav", "Other\\a.jpg", "Imgs\\ta\tb.jpg",
    };
    std::vector<std::pair<std::string, std::string>> cards;
    for (const std::string &name : outside)
        cards.push_back({picture(name), sound(name) + picture("Imgs\\in.jpg")});
    Xml_Node *root = document(cards);
    EXPECT_EQ(collectmedia(root), 1);
    EXPECT_EQ(mediastate().skipped, std::set<std::string>(outside.begin(), outside.end()));
    EXPECT_TRUE(mediastate().mediarefs.empty());
    renamemediarefs();
    for (size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(side(int(i), 0), picture(outside[i]));
        EXPECT_EQ(side(int(i), 1), sound(outside[i]) + picture("Imgs\\in.jpg"));
    }
    ASSERT_EQ(mediaentries().size(), 1u);
    EXPECT_EQ(mediaentries()[0].name, "Imgs\\in.jpg");

    // A name with a control character is listed as such, the character written out.
    EXPECT_EQ(mediastate().badnames, std::set<std::string>{"Imgs\\ta\tb.jpg"});
    std::string text = skippedmediatext(mediastate());
    for (const std::string &name : outside)
        EXPECT_NE(text.find("\n" + printablename(name)), std::string::npos) << name;
    EXPECT_NE(text.find("a part longer than 255 bytes (the cards still name them):\nImgs\\ta<TAB>b.jpg"),
              std::string::npos)
        << text;
    // A long list names every one.
    std::set<std::string> many;
    for (int i = 0; i < 25; ++i)
        many.insert("/x/" + std::to_string(100 + i) + ".jpg");
    text = skippedmediatext(many);
    for (const std::string &name : many)
        EXPECT_NE(text.find("\n" + name), std::string::npos) << name;
    EXPECT_EQ(text.find("more"), std::string::npos);
    EXPECT_EQ(skippedmediatext(std::set<std::string>()), "");
    clearmedia();
    EXPECT_TRUE(mediastate().skipped.empty());
}

// An archive's entry names: extracted below the media folders, passed over, or the archive refused.
TEST_F(Media, EntryNamesAreExtractedPassedOverOrRefused)
{
    const std::string longname = "Imgs\\" + std::string(252, 'n') + ".png";
    const struct {
        int kind;
        std::vector<const char *> names;
    } rows[] = {
        {ENTRY_MEDIA,
         {"Imgs\\a.jpg", "Sounds\\b c.wav", "Imgs\\..a", "Imgs\\x", "Imgs\\deep\\g.jpg",
          "Sounds\\a\\b\\c.mp3"}},
        {ENTRY_OTHER, {"", "h.jpg", "Imgs/a.jpg", "Other\\a", "imgs\\a.jpg", "Docs\\deep\\x.jpg"}},
        {ENTRY_BADNAME,
         {"Imgs\\", "Imgs\\.", "Imgs\\a/b", "Imgs\\a\tb", "Imgs\\y\n.png", "Imgs\\\\x", "Imgs\\.\\x",
          "Imgs\\deep\\", longname.c_str()}},
        {ENTRY_UNSAFE,
         {"..", "Imgs\\..", "..\\x.jpg", "Imgs\\..\\..\\x", "Imgs/../x", "Imgs\\deep\\..\\x", "/Imgs\\a",
          "\\Imgs\\a", "C:\\x.jpg", "/tmp/x"}},
    };
    for (const auto &row : rows)
        for (const char *name : row.names) {
            EXPECT_EQ(mediaentryclass(name), row.kind) << name;
            EXPECT_EQ(ismediaentryname(name), row.kind == ENTRY_MEDIA) << name;
        }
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
