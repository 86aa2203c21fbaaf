/*
 * Builds a small library tree in memory, exports parts of it to an XML document and checks the
 * text, the counts and the media references found in it. Further tests write such documents to
 * disk, plain, gzip compressed or as an archive, and import them again into a library that already
 * has nodes of the same names. Plain and compressed files are imported within the importdb call.
 * An archive is handed to a thread, so those tests wait for it and then call restoredata, which
 * fills the global library. The collected media and that global library are state outside the
 * local objects.
 */
#include "WordListTestHelpers.h"

#include "files/Archive.h"
#include "files/ArchiveGzip.h"
#include "files/ArchiveMedia.h"
#include "files/Backup.h"
#include "files/ExportDatabase.h"
#include "files/ImportDatabase.h"
#include "files_fixture.h"
#include "library/Search.h"
#include "testsupport/TempDir.h"
#include "treelist/TreeItem.h"
#include "xml/Xml_Doc.h"

#include <cstring>

namespace
{

// Both texts are pasted into the RTF group unescaped, so a caller can embed picture and sound
// markup with its own braces and backslashes.
sItem *card(const std::string &q, const std::string &a)
{
    sItem *c = newitem();
    c->settexts("{\\rtf1 " + q + "}", "{\\rtf1 " + a + "}");
    return c;
}

// Callback for clearing the tree. Deleting a null pointer does nothing, so a node without a
// database needs no check, and resetting the data leaves no dangling pointer on the node.
void deletedbs(Fl_Tree_Item *item)
{
    delete static_cast<CDbTree *>(item->data());
    item->data(nullptr);
}

// Library / Folder(open) / A (2 cards, learned, with statistics), Library / Empty(closed),
// Library / B, Library / Search (lists A's second card).
struct Library {
    Fl_Tree_Item root{"Library", nullptr, 1, 1, nullptr, nullptr};
    CDbTree *a = new CDbTree, *b = new CDbTree, *search = new CDbTree;
    Fl_Tree_Item *folder, *empty, *dba, *dbb, *searchnode;

    Library()
    {
        root.parent(&root);
        folder = root.addfolder("Folder", 1, 1, nullptr, nullptr);
        dba = folder->additem("A", 4, a, nullptr);
        // The second number decides how the folder is exported: the root with 1, 1 is expected as
        // mode "open", this one with 1, 2 as "closed".
        empty = root.addfolder("Empty", 1, 2, nullptr, nullptr);
        dbb = root.additem("B", 4, b, nullptr);
        searchnode = root.additem("Search", 5, search, nullptr);
        a->setretention(0.9f);
        a->pushitem(card("a1", "x \\pict \\file \"Imgs\\cat.jpg\"}"));
        a->pushitem(card("a2", "y"));
        // Only the question side of A's first card gets learning data. The value 500 is what the
        // tests look for to tell whether that data was kept or stripped.
        a->item(0)->sideQA.ND = 500;
        a->item(0)->sideQA.NR = 3;
        a->item(0)->sideQA.pr = 1;
        // With this one record, an export that keeps statistics has something to write, so an
        // empty dbstat element can only mean that they were left out.
        a->stats.newsession();
        a->stats.addrecord();
        // The picture is the one A's first card names too, so the whole library refers to two
        // different media files, not three.
        b->pushitem(card("b1", "{\\sound \\file \"Sounds\\s.wav\"} {\\pict \\file \"Imgs\\cat.jpg\"}"));
        search->setsearch(1);
        // This passes the pointer of A's second card and makes no new one, so the same card is
        // reachable through two databases.
        search->pushitem(a->item(1));
    }
    ~Library() { root.clear(deletedbs); }
};

// Each call fills a document of its own, so two exports within one test can't mix.
std::string exported(Fl_Tree_Item *node, int scope, const std::vector<sItem *> &selected, int keepstats,
                     int keepitems)
{
    Xml_Doc doc;
    builddbexport(doc, node, scope, selected, keepstats, keepitems);
    return doc.savetext();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(DatabaseExport, FolderWithoutDatabases)
{
    Library lib;
    std::string xml = exported(lib.empty, EXPORT_DATABASE, {}, 1, 1);
    EXPECT_NE(xml.find("<TessarinDB version=\"1.0\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<folder name=\"Empty\" mode=\"closed\" />"), std::string::npos) << xml;
}

TEST(DatabaseExport, DatabaseWithAndWithoutStatistics)
{
    Library lib;
    std::string with = exported(lib.dba, EXPORT_DATABASE, {}, 1, 1);
    std::string without = exported(lib.dba, EXPORT_DATABASE, {}, 0, 1);
    EXPECT_NE(with.find("<db name=\"A\" retrate=\"0.900000\">"), std::string::npos) << with;
    // The blank after "item" matters: without it the itemq and itema elements would be counted as
    // well.
    EXPECT_EQ(count(with, "<item "), 2);
    EXPECT_NE(with, without);
    EXPECT_NE(without.find("<dbstat />"), std::string::npos) << without;
    EXPECT_EQ(with.find("<dbstat />"), std::string::npos) << with;
}

TEST(DatabaseExport, SelectionHasOnlyTheSelectedCardsAndNoStatistics)
{
    Library lib;
    const int before = lib.a->count();
    // Statistics are asked for here (keepstats is 1), so the empty dbstat expected below comes
    // from the selection scope. The retention rate is still written.
    std::string xml = exported(lib.dba, EXPORT_SELECTION, {lib.a->item(1)}, 1, 1);
    EXPECT_EQ(count(xml, "<item "), 1);
    EXPECT_NE(xml.find("a2"), std::string::npos);
    EXPECT_EQ(xml.find("a1"), std::string::npos);
    EXPECT_NE(xml.find("<dbstat />"), std::string::npos);
    EXPECT_NE(xml.find("retrate=\"0.900000\""), std::string::npos);
    // The database and its cards are as they were.
    EXPECT_EQ(lib.a->count(), before);
    EXPECT_EQ(lib.a->item(0)->sideQA.ND, 500);
}

TEST(DatabaseExport, StrippedCardsComeBackNew)
{
    Library lib;
    std::string xml = exported(lib.dba, EXPORT_DATABASE, {}, 1, 0);
    EXPECT_EQ(xml.find("ND=\"500\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("pr="), std::string::npos) << xml;
    // Two cards with two sides each give four sides, and each must show the starting values.
    EXPECT_EQ(count(xml, "ef=\"2.500000\" NR=\"0\" In=\"0\" n=\"0\" nrs=\"0\" act=\"1\""), 4) << xml;
    // The library's cards keep their learning data.
    EXPECT_EQ(lib.a->item(0)->sideQA.NR, 3);
}

TEST(DatabaseExport, WholeLibraryHoldsEveryCardOnce)
{
    Library lib;
    std::string xml = exported(&lib.root, EXPORT_DATABASE, {}, 1, 1);
    EXPECT_NE(xml.find("<folder name=\"Library\" mode=\"open\">"), std::string::npos);
    // A gives two cards and B one. The search node's hit is A's second card again and must not
    // make it four.
    EXPECT_EQ(count(xml, "<item "), 3) << xml;
    EXPECT_EQ(xml.find("name=\"Search\""), std::string::npos);
    // The search node itself exports its hits.
    EXPECT_EQ(count(exported(lib.searchnode, EXPORT_DATABASE, {}, 1, 1), "<item "), 1);
}

TEST(DatabaseExport, MediaOfTheExportedCardsOnly)
{
    Library lib;
    struct {
        Fl_Tree_Item *node;
        int scope;
        std::vector<sItem *> selected;
        int media;
    } cases[] = {{&lib.root, EXPORT_DATABASE, {}, 2},
                 {lib.dba, EXPORT_DATABASE, {}, 1},
                 {lib.dba, EXPORT_SELECTION, {lib.a->item(1)}, 0}};
    // The expected counts fall from 2 to 1 to 0 with no clearmedia in between, so collectmedia has
    // to start afresh on each call.
    for (const auto &c : cases) {
        Xml_Doc doc;
        builddbexport(doc, c.node, c.scope, c.selected, 1, 1);
        EXPECT_EQ(collectmedia(doc.root()), c.media) << c.node->name();
    }
    clearmedia();
}

TEST(DatabaseFile, CompressedExportImportsBackBesideTheSameNames)
{
    Library lib;
    TempDir tmp;
    Xml_Doc doc;
    builddbexport(doc, &lib.root, EXPORT_DATABASE, {}, 1, 1);
    std::string error;
    ASSERT_EQ(savedbfile(tmp / "lib.qv", &doc, 1), 1);
    std::string bytes = slurp(tmp / "lib.qv");
    ASSERT_GE(bytes.size(), 2u);
    // 0x1F 0x8B is the gzip signature. The cast is needed because plain char may be signed, and
    // 0x8B would then compare as -117.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8B);

    Xml_Doc back;
    ASSERT_EQ(importdb(tmp / "lib.qv", back, &lib.root, error), 1) << error;
    // Folder, Empty, B, the imported Folder, Empty and B, and the search node last.
    ASSERT_EQ(lib.root.children(), 7);
    EXPECT_STREQ(lib.root.child(3)->name(), "Folder");
    EXPECT_STREQ(lib.root.child(5)->name(), "B");
    EXPECT_STREQ(lib.root.child(6)->name(), "Search");
    // Despite its name, this is the imported database node A, the first child of the imported
    // Folder, and not the card with the text "a2".
    Fl_Tree_Item *a2 = lib.root.child(3)->child(0);
    CDbTree *copy = static_cast<CDbTree *>(a2->data());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count(), 2);
    EXPECT_EQ(copy->item(0)->sideQA.ND, 500);
    EXPECT_EQ(copy->item(0)->itemq, lib.a->item(0)->itemq);
}

TEST(DatabaseFile, PlainFileAndOldNamesImport)
{
    Library lib;
    TempDir tmp;
    // The file is uncompressed and has another extension and root element than the exports above,
    // yet it must import the same way.
    put(tmp / "old.SQZ", "<?xml version=\"1.0\"?>\n<BrevalonDB><db name=\"Old\"><folder name=\"Old\">"
                         "<item type=\"two sided\"><itemq>q</itemq><itema>a</itema></item></folder></db>"
                         "<db name=\"Search\"/></BrevalonDB>");
    Xml_Doc doc;
    std::string error;
    // An empty "Search" is a saved search node, which nobody named: left out without a word; the
    // rest is added.
    EXPECT_EQ(importdb(tmp / "old.SQZ", doc, &lib.root, error), 1);
    EXPECT_EQ(error, "");
    ASSERT_EQ(lib.root.children(), 5);
    EXPECT_STREQ(lib.root.child(3)->name(), "Old");
    EXPECT_EQ(static_cast<CDbTree *>(lib.root.child(3)->data())->count(), 1);
    EXPECT_STREQ(lib.root.child(4)->name(), "Search");
    // A "Search" that holds cards is left out too, and that is said.
    put(tmp / "cards.qv", "<?xml version=\"1.0\"?>\n<TessarinDB><db name=\"Search\"><folder name=\"Search\">"
                          "<item type=\"two sided\"><itemq>q</itemq><itema>a</itema></item></folder></db>"
                          "</TessarinDB>");
    // The result 2 stands between success and failure: the file was read, but something was left
    // out and error says what. The document still held the previous import, and the unchanged
    // count of 5 shows that "Old" isn't added again.
    EXPECT_EQ(importdb(tmp / "cards.qv", doc, &lib.root, error), 2);
    EXPECT_EQ(error, SEARCHNAMEREFUSED);
    EXPECT_EQ(lib.root.children(), 5);
}

TEST(DatabaseFile, BadFilesLeaveTheLibraryAlone)
{
    Library lib;
    TempDir tmp;
    put(tmp / "bad.qv", "<?xml version=\"1.0\"?>\n<TessarinDB><db name=\"x\">");
    // The length is passed because the fourth byte is zero; built from the bare literal, the
    // string would end after three bytes. Twelve is 4 header bytes, 7 letters and the literal's
    // closing zero.
    put(tmp / "badgz.qv", std::string("\x1F\x8B\x08\x00garbage", 12));
    put(tmp / "arch.qva", "zip archive");
    Xml_Doc doc;
    for (const char *name : {"bad.qv", "badgz.qv", "missing.qv", "arch.qva"}) {
        // Declared inside the loop so that a message from the previous file can't satisfy the
        // check for this one.
        std::string error;
        EXPECT_EQ(importdb(tmp / name, doc, &lib.root, error), 0) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_EQ(lib.root.children(), 4);
}

using ArchiveImport = UserFolder;

TEST_F(ArchiveImport, ExportedArchiveIsReadOnTheArchiveThread)
{
    Library lib;
    UserFolder::put("Imgs\\cat.jpg", "jpeg bytes");
    Xml_Doc doc;
    builddbexport(doc, lib.dba, EXPORT_DATABASE, {}, 1, 1);
    ASSERT_EQ(collectmedia(doc.root()), 1);
    std::string error;
    const std::string path = top + "a.qva";
    ASSERT_EQ(savearchive(path, &doc, 1, error), 1) << error;
    Xml_Doc unused;
    // For an archive, importdb only starts the work. The order that follows is fixed: wait for the
    // thread, check that the progress reached 100, then let restoredata put the result into the
    // library. It arrives in thelibrary(), not in the tree passed here.
    ASSERT_EQ(importdb(path, unused, &lib.root, error), IMPORT_STARTED) << error;
    waitarchive();
    EXPECT_GE(archiveprogress(), 100);
    ASSERT_EQ(restoredata(0, error), 1) << error;
    ASSERT_EQ(thelibrary().root()->children(), 1);
    EXPECT_STREQ(thelibrary().root()->child(0)->name(), "A");
    // Not an archive: refused before any thread starts.
    UserFolder::put("x.qva", "zip");
    EXPECT_EQ(importdb(joinpath(userfolder(), "x.qva"), unused, &lib.root, error), 0);
    EXPECT_FALSE(error.empty());
}

// A backup made after a search holds the search node as an empty "Search" database. Imported into a
// library with a search node of its own it brings its databases and no second search node, without
// a message (the user named nothing); saved and loaded again the library has one "Search", the
// root's last child.
TEST_F(ArchiveImport, ABackupsSearchDatabaseStaysOut)
{
    CDbTree *words = adddatabase(thelibrary().root(), "Words");
    addcard(words, "cat", "Katze");
    runsearch(thelibrary(), "cat");
    ASSERT_TRUE(issearchnode(thelibrary().root()->child(1)));
    Xml_Doc doc;
    makebackupdoc(doc);
    std::string error;
    const std::string path = top + "after-search.qva";
    ASSERT_EQ(savearchive(path, &doc, 1, error), 1) << error;

    Xml_Doc unused;
    ASSERT_EQ(importdb(path, unused, thelibrary().root(), error), IMPORT_STARTED) << error;
    waitarchive();
    ASSERT_GE(archiveprogress(), 100);
    // Emptied first, so the check after restoredata sees only what that call reports.
    error.clear();
    EXPECT_EQ(restoredata(0, error), 1);
    EXPECT_EQ(error, "");
    // Joins the names of the root's children with blanks and marks a search node with a star. An
    // ordinary database called "Search" would show up without the star and fail the comparison.
    auto names = [](Fl_Tree_Item *root) {
        std::string out;
        for (int i = 0; i < root->children(); ++i)
            out += std::string(out.empty() ? "" : " ") + root->child(i)->name() +
                   (issearchnode(root->child(i)) ? "*" : "");
        return out;
    };
    EXPECT_EQ(names(thelibrary().root()), "Words Words Search*");

    const std::string saved = top + "saved.qv";
    ASSERT_EQ(thelibrary().savefile(saved.c_str()), 1) << thelibrary().error();
    // A separate library object reads the file, so the names compared next come from what was
    // saved and not from the tree in memory.
    CLibrary loaded;
    ASSERT_EQ(loaded.load(saved.c_str()), 1) << loaded.error();
    EXPECT_EQ(names(loaded.root()), "Words Words Search*");
    std::vector<CDbTree *> dbs;
    loaded.databases(dbs);
    for (CDbTree *db : dbs)
        if (db->name == "Words") EXPECT_EQ(db->count(), 1);
}

} // namespace
