// The archive format: the bytes the writer produces, what the reader accepts, and the hostile
// archives it must refuse without writing anything.
#include "ArchiveBytes.h"
#include "files_fixture.h"
#include "testsupport/MediaBytes.h"

#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/ArchiveMedia.h"
#include "files/ArchiveText.h"

#include <unistd.h>

using namespace std::string_literals;

namespace
{

const char LIBRARYXML[] = "<?xml version=\"1.0\"?>\n<TessarinDB version=\"1.0\"><folder name=\"Library\">"
                          "<db name=\"Words\"><folder name=\"Words\"><item><itemq><![CDATA[{\\pict \\file "
                          "\"Imgs\\a.jpg\"}]]></itemq></item></folder></db></folder></TessarinDB>\n";

// Real pictures and a sound, of sizes that differ (the reader takes a file of the entry's size for
// the entry).
const std::string JPG = mediabytes::jpeg(0), JPG2 = mediabytes::jpeg(90), PNG = mediabytes::png(),
                  WAV = mediabytes::wav();

class Archive : public UserFolder
{
  protected:
    std::string path() { return top + "test.qva"; }
    void writeraw(const std::string &bytes) { writebinfile(path(), bytes.data(), bytes.size()); }
};

} // namespace

TEST_F(Archive, LibraryWithoutMediaIsTheDocumentedBytes)
{
    std::string database(1234, 'x');
    std::string error;
    std::vector<sArchiveEntry> entries{{ARCHIVE_DBNAME, "", &database}};
    ASSERT_EQ(writearchivefile(path(), "qva", entries, error), 1) << error;
    std::string bytes = get(path());
    ASSERT_EQ(bytes.size(), 1278u);
    std::string expected = std::string("qva\0", 4) + std::string("qv_database.qv\t1234\n\0", 21) +
                           std::string("qv_database.qv\0", 15) + "\xD2\x04\x00\x00"s + database;
    EXPECT_EQ(bytes, expected);
}

TEST_F(Archive, MissingMediaFileIsSizeMinusOne)
{
    std::string database = "<x/>";
    std::string error;
    std::vector<sArchiveEntry> entries{{ARCHIVE_DBNAME, "", &database}, {"Imgs\\gone.jpg", top + "gone.jpg"}};
    ASSERT_EQ(writearchivefile(path(), "qva", entries, error), 1) << error;
    std::string bytes = get(path());
    EXPECT_NE(bytes.find("Imgs\\gone.jpg\t-1\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 18), std::string("Imgs\\gone.jpg\0\xFF\xFF\xFF\xFF", 18));
}

TEST_F(Archive, OlderFormIsRead)
{
    std::string old =
        "<?xml version=\"1.0\"?>\n<BrevalonDB version=\"1.0\"><folder name=\"Library\"/></BrevalonDB>\n";
    std::string packed = gzip(old);
    writeraw(archive("brevalon_database.sqz\t" + std::to_string(packed.size()) + "\n",
                     entry("brevalon_database.sqz", packed), "sqza"));
    EXPECT_EQ(isarchive(path()), 1);
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    ASSERT_NE(doc.root(), nullptr);
    EXPECT_EQ(doc.root()->name(), "TessarinDB");
}

TEST_F(Archive, DatabaseIsFoundPlainAndAfterMedia)
{
    writeraw(archive("Imgs\\a.jpg\t653\nqv_database.qv\t1\n",
                     entry("Imgs\\a.jpg", JPG) + entry(ARCHIVE_DBNAME, LIBRARYXML)));
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    EXPECT_EQ(doc.root()->child(0)->attribute("name"), "Library");
    EXPECT_EQ(getuser("Imgs/a.jpg"), JPG);
}

TEST_F(Archive, EmptyTableOfContentsReadsNothing)
{
    writeraw(archive("", entry(ARCHIVE_DBNAME, LIBRARYXML)));
    Xml_Doc doc;
    std::string error;
    EXPECT_EQ(readarchive(path(), &doc, error), 1);
    EXPECT_EQ(doc.root(), nullptr);
}

TEST_F(Archive, ClashingFilesKeepTheUsersAndRenameTheEntry)
{
    put("Imgs\\a.jpg", "the user's own picture");
    const std::string same(JPG2.size(), 'x');
    put("Imgs\\same.jpg", same);
    std::string xml = LIBRARYXML;
    xml.replace(xml.find("]]>"), 0, "{\\pict \\file \"Imgs\\same.jpg\"}{\\pict \\file \"Imgs\\a.jpg\"}");
    writeraw(archive("qv_database.qv\t1\nImgs\\a.jpg\t653\nImgs\\same.jpg\t656\n",
                     entry(ARCHIVE_DBNAME, gzip(xml)) + entry("Imgs\\a.jpg", JPG) +
                         entry("Imgs\\same.jpg", JPG2)));
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    EXPECT_EQ(getuser("Imgs/a.jpg"), "the user's own picture");
    EXPECT_EQ(getuser("Imgs/same.jpg"), same); // same size: taken as the same file
    std::string text = doc.savetext();
    size_t at = text.find("Imgs\\a_");
    ASSERT_NE(at, std::string::npos) << text;
    std::string renamed = text.substr(at, text.find('"', at) - at);
    EXPECT_EQ(renamed.size(), std::string("Imgs\\a_ABCDE.jpg").size());
    EXPECT_EQ(getuser(renamed), JPG);
    EXPECT_EQ(text.find("\"Imgs\\a.jpg\""), std::string::npos) << "every place is rewritten";
    EXPECT_NE(text.find("\"Imgs\\same.jpg\""), std::string::npos);
}

// Archives that must be refused: the read fails with a reason, the document stays empty and
// nothing changes anywhere below the test's folder.
TEST_F(Archive, HostileArchivesWriteNothing)
{
    std::string db = entry(ARCHIVE_DBNAME, gzip(LIBRARYXML));
    std::string good = archive("qv_database.qv\t1\nImgs\\a.jpg\t5\n", db + entry("Imgs\\a.jpg", "hello"));
    std::string bomb = gzip(std::string(3 << 20, '<'));
    // The library's gzip stream damaged inside, cut short, followed by junk, and with a trailer
    // that claims a size far beyond the data.
    std::string packed = gzip(LIBRARYXML), flipped = packed, lying = packed;
    flipped[packed.size() / 2] = char(flipped[packed.size() / 2] ^ 0x55);
    lying[packed.size() - 1] = char(0x7f);
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"traversal", archive("x\n", db + entry("Imgs\\..\\..\\evil.txt", "evil"))},
        {"parent folder", archive("x\n", db + entry("..\\evil.txt", "evil"))},
        {"dot dot name", archive("x\n", db + entry("Imgs\\..", "evil"))},
        {"absolute", archive("x\n", db + entry("/tmp/evil.txt", "evil"))},
        {"drive", archive("x\n", db + entry("C:\\evil.txt", "evil"))},
        {"gzip bomb", archive("x\n", entry(ARCHIVE_DBNAME, bomb) + entry("Imgs\\a.jpg", "hello"))},
        {"no library", archive("x\n", entry("Imgs\\a.jpg", "hello"))},
        {"damaged gzip", archive("x\n", entry("Imgs\\a.jpg", "hello") + entry(ARCHIVE_DBNAME, flipped))},
        {"gzip cut short", archive("x\n", entry("Imgs\\a.jpg", "hello") +
                                              entry(ARCHIVE_DBNAME, packed.substr(0, packed.size() - 9)))},
        {"junk after gzip",
         archive("x\n", entry("Imgs\\a.jpg", "hello") + entry(ARCHIVE_DBNAME, packed + "junk"))},
        {"gzip trailer lies", archive("x\n", entry("Imgs\\a.jpg", "hello") + entry(ARCHIVE_DBNAME, lying))},
        {"damaged library",
         archive("x\n", entry("Imgs\\a.jpg", "hello") + entry(ARCHIVE_DBNAME, "<a><b></a>"))},
        {"damaged library after pictures in subfolders",
         archive("x\n", entry("Imgs\\deep\\er\\g.jpg", "hello") + entry("Sounds\\s\\a.wav", "x") +
                            entry(ARCHIVE_DBNAME, flipped))},
        {"bad entry after good ones",
         archive("x\n", db + entry("Imgs\\a.jpg", "hello") + entry("/etc/x", "e"))},
        {"climbing out below a subfolder",
         archive("x\n", db + entry("Imgs\\deep\\..\\..\\evil.txt", "evil"))},
        {"long name", archive("x\n", db + entry("Imgs\\" + std::string(5000, 'n'), "e"))},
        {"not an archive", "qvb" + good.substr(3)},
        {"no table end", std::string("qva\0qv_database.qv\t1\n", 21)},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Cut short in the magic, the table of contents, the library's name and the library: an archive
    // that ends in a media entry is read up to it (the archive table of the restore and import).
    for (size_t cut : {2ul, 10ul, good.find("qv_database.qv\0"s) + 5, good.find("qv_database.qv\0"s) + 25})
        all.push_back({"truncated", good.substr(0, cut)});
    archivelimits().maxdatabase = 1 << 20;
    archivelimits().maxtotal = 1 << 20;
    all.push_back(
        {"over the total cap", archive("x\n", db + entry("Imgs\\a.jpg", std::string(1 << 20, 'z')))});

    put("Imgs\\existing.jpg", "old");
    writebinfile(top + "outside.txt", "outside", 7);
    auto before = tree(top);
    for (const Case &c : all) {
        writeraw(c.bytes);
        auto expected = tree(top);
        Xml_Doc doc;
        std::string error;
        EXPECT_EQ(readarchive(path(), &doc, error), 0) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(doc.root(), nullptr) << c.what;
        EXPECT_EQ(tree(top), expected) << c.what;
    }
    archivelimits() = sArchiveLimits();
    ::unlink(path().c_str());
    EXPECT_EQ(tree(top), before);
    // The folders a failed read made went with its files.
    struct stat st;
    EXPECT_NE(::lstat((imgsfolder() + "deep").c_str(), &st), 0);
    EXPECT_NE(::lstat((soundsfolder() + "s").c_str(), &st), 0);
    // The untouched good archive does read.
    writeraw(good);
    Xml_Doc doc;
    std::string error;
    EXPECT_EQ(readarchive(path(), &doc, error), 1) << error;
}

TEST_F(Archive, LinksLeavingTheMediaFoldersAreNeverFollowed)
{
    writebinfile(top + "target.txt", "precious", 8);
    ASSERT_EQ(::symlink((top + "target.txt").c_str(), (imgsfolder() + "a.jpg").c_str()), 0);
    std::string db = entry(ARCHIVE_DBNAME, LIBRARYXML);
    writeraw(archive("x\n", db + entry("Imgs\\a.jpg", JPG)));
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    EXPECT_EQ(get(top + "target.txt"), "precious");
    EXPECT_EQ(doc.savetext().find("\"Imgs\\a.jpg\""), std::string::npos);

    // A folder below a media folder that links out of them is not written through: its entry is
    // passed over and named, the rest is read.
    ::mkdir((top + "outside").c_str(), 0755);
    ASSERT_EQ(::symlink((top + "outside").c_str(), (imgsfolder() + "out").c_str()), 0);
    writeraw(archive("x\n", db + entry("Imgs\\out\\x.png", PNG) + entry("Imgs\\b.jpg", JPG)));
    Xml_Doc doc2;
    ASSERT_EQ(readarchive(path(), &doc2, error), 1) << error;
    EXPECT_EQ(tree(top + "outside").size(), 0u);
    EXPECT_EQ(get(imgsfolder() + "b.jpg"), JPG);
    EXPECT_NE(archiveleftout().find("could not be made:\nImgs\\out\\x.png (its folder cannot be made: "),
              std::string::npos)
        << archiveleftout();

    // A media folder the user keeps elsewhere behind a link is the user's own: its entries go
    // where it leads, as its files went into the archive from there.
    TempDir::removeall(soundsfolder());
    ::mkdir((top + "elsewhere").c_str(), 0755);
    ASSERT_EQ(::symlink((top + "elsewhere").c_str(), (userfolder() + "Sounds").c_str()), 0);
    writeraw(archive("x\n", db + entry("Sounds\\s.wav", WAV)));
    Xml_Doc doc3;
    ASSERT_EQ(readarchive(path(), &doc3, error), 1) << error;
    EXPECT_EQ(get(top + "elsewhere/s.wav"), WAV);
}

TEST_F(Archive, TwoEntriesOfOneNameGetTwoFiles)
{
    std::string db = entry(ARCHIVE_DBNAME, LIBRARYXML);
    writeraw(archive("x\n", db + entry("Imgs\\a.jpg", JPG) + entry("Imgs\\a.jpg", JPG2)));
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    auto files = tree(imgsfolder());
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files["a.jpg"], JPG);
}

TEST_F(Archive, ThreadedJobsReportProgressAndErrors)
{
    EXPECT_EQ(archiveprogress(), 100);
    put("Imgs\\a.jpg", "picture");
    Xml_Doc doc;
    ASSERT_TRUE(doc.loadbuffer(LIBRARYXML, sizeof LIBRARYXML - 1));
    collectmedia(doc.root());
    ASSERT_EQ(writearchive(path(), &doc, 1), 1);
    waitarchive();
    EXPECT_GE(archiveprogress(), 100);

    Xml_Doc back;
    ASSERT_EQ(loadarchive(path(), &back, 1), 1);
    waitarchive();
    EXPECT_GE(archiveprogress(), 100) << archiveerror();
    EXPECT_EQ(back.savetext(), doc.savetext());

    // A job that fails ends with a negative progress and its reason.
    writeraw("qva");
    Xml_Doc none;
    loadarchive(path(), &none, 1);
    waitarchive();
    EXPECT_LT(archiveprogress(), 0);
    EXPECT_FALSE(archiveerror().empty());
    // So does a writer that cannot create its archive.
    writearchive(top + "missing/folder/x.qva", &doc, 1);
    waitarchive();
    EXPECT_LT(archiveprogress(), 0);
    EXPECT_FALSE(archiveerror().empty());
}

TEST_F(Archive, GzipFilesAreReplacedWhole)
{
    std::string source = top + "doc.qv";
    writebinfile(source, LIBRARYXML, sizeof LIBRARYXML - 1);
    ASSERT_EQ(gzipfile(source, ""), 1);
    EXPECT_EQ(isgzip(source), 1);
    ASSERT_EQ(gunzipfile(source, top + "plain.qv"), GZ_OK);
    EXPECT_EQ(get(top + "plain.qv"), LIBRARYXML);
    EXPECT_EQ(gunzipfile(source, top + "capped.qv", 10), GZ_TOOLARGE);
    EXPECT_EQ(filesize(top + "capped.qv"), -1);
    Xml_Doc doc;
    EXPECT_EQ(loaddbfile(source, &doc), 1);
    EXPECT_EQ(gzipfile(top + "none", ""), 0);
    // A large text goes in several members, read back as one.
    std::string large;
    for (int i = 0; large.size() < (9u << 20); ++i)
        large += "<item n=\"" + std::to_string(i) + "\"/>\n";
    std::string members, back;
    ASSERT_EQ(gzipbuffer(large.data(), large.size(), members), 1);
    EXPECT_EQ(gunzipbuffer(members.data(), members.size(), back, 1 << 30), GZ_OK);
    EXPECT_TRUE(back == large);
    EXPECT_EQ(gunzipbuffer(members.data(), members.size(), back, 5 << 20), GZ_TOOLARGE);
    // Cut short, the stream is damaged.
    std::string packed = get(source);
    std::string out;
    EXPECT_EQ(gunzipbuffer(packed.data(), packed.size() - 6, out, 1 << 20), GZ_CORRUPT);
    // Nothing but the files the test made.
    std::vector<std::string> names;
    for (const auto &file : tree(top))
        names.push_back(file.first);
    EXPECT_EQ(names, (std::vector<std::string>{"doc.qv", "plain.qv"}));
}

// The library text written on several threads is the one-thread text, byte for byte.
TEST_F(Archive, DocumentTextOnThreadsIsTheSame)
{
    Xml_Doc doc;
    Xml_Node *root = doc.top()->addchild("TessarinDB");
    root->addattribute("version", "1.0");
    Xml_Node *library = root->addchild("folder");
    library->addattribute("name", "Lib & <more>");
    library->addchild("empty");
    for (int f = 0; f < 3; ++f) {
        Xml_Node *folder = library->addchild("folder");
        folder->addattribute("name", "f\"" + std::to_string(f));
        Xml_Node *db = folder->addchild("db");
        db->addchild("dbstat")->addchild("day")->addattribute("n", "1");
        Xml_Node *cards = db->addchild("folder");
        for (int i = 0; i < 100 * f; ++i) {
            Xml_Node *item = cards->addchild("item");
            item->addchild("itemq")->addcdata("q ]]> " + std::to_string(i));
            item->addchild("itema")->settext("a < & " + std::to_string(i));
        }
    }
    EXPECT_EQ(archivedoctext(doc), doc.savetext());
    Xml_Doc empty;
    EXPECT_EQ(archivedoctext(empty), empty.savetext());
}

// What a read passes over is named with the real reason, each name on one line with its control
// characters written out.
TEST_F(Archive, PassedOverEntriesAreNamedWithTheirReason)
{
    std::string db = entry(ARCHIVE_DBNAME, LIBRARYXML);
    const std::string longname = "Imgs\\" + std::string(256, 'n') + ".png";
    writeraw(archive("x\n", db + entry("Imgs\\y\n.png", "a") + entry(longname, "b") +
                                entry("Other\\o.png", "c") + entry("Imgs\\ok.png", PNG) +
                                entry("Imgs\\notes.png", "secret notes")));
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    EXPECT_EQ(tree(imgsfolder()), (std::map<std::string, std::string>{{"ok.png", PNG}}));
    EXPECT_EQ(archiveleftout(),
              "Passed over, since they would lie outside the library's Imgs and Sounds folders:\n"
              "Other\\o.png\n\n"
              "Passed over, since their names hold a control character, a slash, an empty part "
              "or a part longer than 255 bytes:\nImgs\\y<LF>.png\n" +
                  longname +
                  "\n\nLeft out, since they are no picture or sound the cards can show or play:\n"
                  "Imgs\\notes.png (is no picture or sound the program can show or play)");
}

// An entry is stored only as the kind the cards naming it ask for: a sound under a picture's mark
// and a picture under a sound's are refused and listed, and the cards keep the names as written
// (they show the file as missing) instead of naming a sound as their picture.
TEST_F(Archive, EntriesOfTheWrongKindForTheirMarkAreRefused)
{
    std::string xml = LIBRARYXML;
    xml.replace(xml.find("]]>"), 0,
                "{\\pict \\file \"Imgs\\tone.png\"}{\\sound \\file \"Sounds\\x.wav\"}"
                "{\\sound \\file \"Sounds\\s.wav\"}{\\pict \\file \"Imgs\\fake.png\"}{\\pict \\file "
                "\"Imgs\\pic.php\"}");
    writeraw(archive("x\n", entry(ARCHIVE_DBNAME, xml) + entry("Imgs\\a.jpg", JPG) +
                                entry("Imgs\\tone.png", WAV) + entry("Sounds\\x.wav", PNG) +
                                entry("Sounds\\s.wav", WAV) + entry("Imgs\\fake.png", JPG2) +
                                entry("Imgs\\pic.php", PNG)));
    Xml_Doc doc;
    std::string error;
    ASSERT_EQ(readarchive(path(), &doc, error), 1) << error;
    // A JPEG picture named ".png" keeps its name (the card reads the bytes); a name of no picture
    // kind is changed, and the message says so.
    EXPECT_EQ(tree(imgsfolder()),
              (std::map<std::string, std::string>{{"a.jpg", JPG}, {"fake.png", JPG2}, {"pic.png", PNG}}));
    EXPECT_EQ(tree(soundsfolder()), (std::map<std::string, std::string>{{"s.wav", WAV}}));
    const std::string text = doc.savetext();
    EXPECT_NE(text.find("{\\pict \\file \"Imgs\\tone.png\"}{\\sound \\file \"Sounds\\x.wav\"}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("{\\pict \\file \"Imgs\\fake.png\"}{\\pict \\file \"Imgs\\pic.png\"}"),
              std::string::npos)
        << text;
    EXPECT_EQ(archiveleftout(), "Left out, since they are no picture or sound the cards can show or play:\n"
                                "Imgs\\tone.png (is a Wave sound, not a picture)\n"
                                "Sounds\\x.wav (is a PNG picture, not a sound)\n\n"
                                "Stored under another name (the name was taken, or is not one of a picture "
                                "or a sound of its kind), the cards changed to it:\n"
                                "Imgs\\pic.php (stored as Imgs\\pic.png)");
}
