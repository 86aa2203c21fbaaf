/*
 * Checks card export at three levels: the exact bytes the line writers produce for one card, files
 * exported from a list of cards, and files exported from a node of a tree. The writer tests run
 * against a memory stream, the file tests inside a temporary folder that is read back afterwards.
 * The last test sends a set of awkward cards out and back through the importers, and compares
 * plain texts, allowing for what a format changes on the way.
 */
#include "WordListTestHelpers.h"

#include "files/WordListExport.h"
#include "files/WordListFormat.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "treelist/TreeItem.h"

#include <functional>

namespace
{

// Card texts as the editor keeps them (the import prefix ends with a colour, after which the
// plain-text conversion reads one brace as text).
const std::string PREFIX = "{\\rtf1\\ansi \\f0 ";

// Returns a new card with question and answer wrapped as complete RTF. The caller takes the
// pointer, so each use puts it in a unique_ptr or pushes it into a database.
sItem *card(const std::string &qbody, const std::string &abody)
{
    sItem *c = newitem();
    c->settexts(PREFIX + qbody + "}", PREFIX + abody + "}");
    return c;
}

// What a writer prints for the given cards.
std::string written(const std::vector<sItem *> &cards,
                    const std::function<void(FILE *, const sItem *)> &write)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buffer, &size);
    for (const sItem *c : cards)
        write(f, c);
    // The stream sets buffer and size reliably only on a flush or close, so it is closed before
    // they are read. The buffer then belongs to the caller and must be freed.
    fclose(f);
    std::string out(buffer, size);
    free(buffer);
    return out;
}

TEST(WordListExport, CardWriters)
{
    std::unique_ptr<sItem> two(card("Haus", "house\\par big"));
    std::unique_ptr<sItem> quote(card("say \"hi\"", "a,b"));
    std::unique_ptr<sItem> tab(card("a\tb", "c"));
    std::unique_ptr<sItem> empty(card("Haus", ""));
    std::unique_ptr<sItem> pict(card("{\\pict \\file \"cat.jpg\"}", "x"));
    // Quoting depends on the delimiter: "a,b" is quoted in a comma file but stays bare in a TAB
    // file. A line break also forces quotes, and inner quotes are doubled. The text layouts never
    // quote, so the card with "a\tb" gives three TAB-separated pieces in layout 0.
    struct {
        sItem *card;
        int format; // 0..2 layouts, 3 CSV ',', 4 CSV TAB
        std::string bytes;
    } cases[] = {
        {two.get(), 0, "Haus\thouse // big\n"},
        {two.get(), 1, "Haus\nhouse // big\n"},
        {two.get(), 2, "Q:Haus\nA:house\nbig\n"},
        {two.get(), 3, "Haus,\"house\nbig\"\n"},
        {quote.get(), 3, "\"say \"\"hi\"\"\",\"a,b\"\n"},
        {quote.get(), 4, "\"say \"\"hi\"\"\"\ta,b\n"},
        {tab.get(), 4, "\"a\tb\"\tc\n"},
        {tab.get(), 0, "a\tb\tc\n"},
        {empty.get(), 0, "Haus\t\n"},
        {empty.get(), 3, "Haus,\n"},
        {pict.get(), 0, " img: \"cat.jpg\" \tx\n"},
        {pict.get(), 3, "\" img: \"\"cat.jpg\"\" \",x\n"},
    };
    for (const auto &c : cases) {
        std::string out = written({c.card}, [&](FILE *f, const sItem *s) {
            if (c.format < 3)
                writetextline(f, s, c.format);
            else
                writecsvline(f, s, c.format == 3 ? ',' : '\t');
        });
        EXPECT_EQ(out, c.bytes) << c.format;
    }
    // A layout number outside 0..2 must write nothing at all, not even a line end.
    EXPECT_EQ(written({two.get()}, [](FILE *f, const sItem *s) { writetextline(f, s, 3); }), "");
}

TEST(WordListExport, SwitchedCardWritesItsCurrentQuestionFirst)
{
    std::unique_ptr<sItem> c(card("Haus", "house"));
    c->setswitched(1);
    EXPECT_EQ(written({c.get()}, [](FILE *f, const sItem *s) { writetextline(f, s, 0); }), "house\tHaus\n");
}

TEST(WordListExport, Delimiters)
{
    // A single character stands for itself and "<tab>" is matched by exact case. Other texts,
    // including the empty one and ";;", fall back to a comma.
    struct {
        const char *text;
        char delimiter;
    } cases[] = {{"<tab>", '\t'}, {";", ';'}, {"<TAB>", ','}, {"", ','}, {";;", ','}, {"\t", '\t'}};
    for (const auto &c : cases)
        EXPECT_EQ(csvexportdelimiter(c.text), c.delimiter) << c.text;
}

TEST(WordListExport, NoCardsGiveAnEmptyFile)
{
    TempDir tmp;
    std::string error;
    // An empty list counts as success, and the file is still created.
    EXPECT_EQ(exporttextcards(tmp / "e.txt", {}, 0, error), 1);
    EXPECT_TRUE(std::filesystem::exists(tmp / "e.txt"));
    EXPECT_EQ(slurp(tmp / "e.txt"), "");
}

TEST(WordListExport, FailedExportKeepsTheOldFileAndSaysWhy)
{
    TempDir tmp;
    std::string error;
    EXPECT_EQ(exportcsvcards(tmp / "missing/dir/e.csv", {}, ',', error), 0);
    EXPECT_FALSE(error.empty());
    asunprivileged([](const std::string &folder) {
        const std::filesystem::path locked = folder;
        put(locked / "old.txt", "old");
        // Without write permission on the folder no entry can be created or renamed in it, while
        // old.txt keeps its own mode. An export that simply overwrote old.txt in place could
        // therefore succeed and break this test.
        std::filesystem::permissions(locked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        std::unique_ptr<sItem> c(card("a", "b"));
        std::string why;
        EXPECT_EQ(exporttextcards(locked / "old.txt", {c.get()}, 0, why), 0);
        // Write permission is given back before the results are checked, so that the folder can be
        // cleaned up afterwards.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(slurp(locked / "old.txt"), "old");
    });
}

// A library of two databases in a folder, with the search results node listing a card of each.
struct Library {
    Fl_Tree_Item root{"Library", nullptr, 1, 1, nullptr, nullptr};
    CDbTree *a = new CDbTree;
    CDbTree *b = new CDbTree;
    CDbTree *search = new CDbTree;
    Fl_Tree_Item *folder, *dba, *dbb, *searchnode;

    Library()
    {
        root.parent(&root);
        folder = root.addfolder("Folder", 1, 1, nullptr, nullptr);
        dba = folder->additem("A", 4, a, nullptr);
        dbb = root.additem("B", 4, b, nullptr);
        searchnode = root.additem("Search", 5, search, nullptr);
        a->pushitem(card("a1", "x"));
        a->pushitem(card("a2", "y"));
        b->pushitem(card("b1", "z"));
        search->setsearch(1);
        // The hits are a2 and b1, so these two cards can be reached both through their database
        // and through the search node.
        search->pushitem(a->item(1));
        search->pushitem(b->item(0));
    }
    ~Library()
    {
        // The tree items carry the databases as untyped data, so they are deleted here through the
        // callback. The folder's data is null, for which delete does nothing.
        root.clear([](Fl_Tree_Item *item) { delete static_cast<CDbTree *>(item->data()); });
    }
};

TEST(WordListExport, TreeWritesEachCardOnceInTreeOrder)
{
    Library lib;
    TempDir tmp;
    std::string error;
    ASSERT_EQ(exporttextnode(tmp / "all.txt", &lib.root, 0, error), 1) << error;
    // a2 and b1 appear once although the search node lists them too.
    EXPECT_EQ(slurp(tmp / "all.txt"), "a1\tx\na2\ty\nb1\tz\n");
    ASSERT_EQ(exportcsvnode(tmp / "folder.csv", lib.folder, ';', error), 1);
    EXPECT_EQ(slurp(tmp / "folder.csv"), "a1;x\na2;y\n");
    // With the search node itself current, its hits are what is exported.
    ASSERT_EQ(exporttextnode(tmp / "hits.txt", lib.searchnode, 1, error), 1);
    EXPECT_EQ(slurp(tmp / "hits.txt"), "a2\ny\nb1\nz\n");
}

// Export, then import, of a database for every layout and CSV: what comes back is the plain text
// that was written, as far as each format can carry it.
struct RoundTrip {
    const char *name;
    // Format 4 means a semicolon here, but a TAB in the CardWriters table.
    int format; // 0..2 layouts, 3 CSV ',', 4 CSV ';'
};

class RoundTripCase : public ::testing::TestWithParam<RoundTrip>
{
};

// Gives the text an importer should return for one side of a card.
std::string expected(const std::string &plain, int format)
{
    if (plain.empty()) return " "; // an empty side comes back as one blank
    if (format > 1) return plain;
    // Layouts 0 and 1 join lines with " // "; both blanks stay in the text that is read back.
    std::string out;
    // For example "one\ntwo" is written as "one // two" and read back as "one \n two".
    for (char c : plain)
        out += c == '\n' ? std::string(" \n ") : std::string(1, c);
    return out;
}

TEST_P(RoundTripCase, KeepsTheTexts)
{
    const RoundTrip &rt = GetParam();
    CDbTree db;
    db.pushitem(card("\\b Haus\\b0 ", "house"));
    // RTF writes character codes above 32767 as negative 16-bit numbers: -26228 stands for 65536 -
    // 26228 = 39308. The question side thus tests large codes, the answer side Cyrillic and Latin
    // letters.
    db.pushitem(card("\\u-6872?\\u-26228?", "\\u1076?\\u1086?\\u1084?, \\u228?"));
    db.pushitem(card("a, b", "say \"hi\", \"\" ok"));
    db.pushitem(card("Zeile 1\\par Zeile 2", "one\\par two\\par three"));
    db.pushitem(card("leer", ""));
    db.pushitem(card("\\{braces\\} and C:\\\\ path", "x"));
    // Layout 0 separates question and answer with a TAB and does not escape one inside the text,
    // so this card could not be split correctly there.
    if (rt.format != 0) db.pushitem(card("tab\there", "more\ttabs"));

    TempDir tmp;
    std::string error;
    std::vector<sItem *> cards = db.items;
    const std::string path = tmp / "out";
    int ok = rt.format < 3 ? exporttextcards(path, cards, rt.format, error)
                           : exportcsvcards(path, cards, rt.format == 3 ? ',' : ';', error);
    ASSERT_EQ(ok, 1) << error;

    CDbTree back;
    ok = rt.format < 3 ? importtext(path, &back, rt.format, 0, "", 0, error)
                       : importcsv(path, &back, 0, rt.format == 3 ? "," : ";", error);
    ASSERT_EQ(ok, 1) << error;
    Pairs want;
    // The wanted pairs come from the original cards, not from the written file, so an error in the
    // writer cannot hide behind a matching one in the importer.
    for (const sItem *c : cards)
        want.emplace_back(expected(sItem::plaintext(c->itemq, 0), rt.format),
                          expected(sItem::plaintext(c->itema, 0), rt.format));
    EXPECT_EQ(plainpairs(back), want);
}

const RoundTrip ROUNDTRIPS[] = {
    {"TabLine", 0}, {"TwoLines", 1}, {"Prefixed", 2}, {"CsvComma", 3}, {"CsvSemicolon", 4}};
INSTANTIATE_TEST_SUITE_P(WordList, RoundTripCase, ::testing::ValuesIn(ROUNDTRIPS),
                         [](const ::testing::TestParamInfo<RoundTrip> &info) {
                             // The name becomes part of the test name, so it must be unique and
                             // use only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace
