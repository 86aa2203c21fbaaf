// The library commands' model work: search order and matches, removal of cards and subtrees with
// the search results kept sound, the removal questions, adding nodes, switching directions.
#include <gtest/gtest.h>

#include "library/Commands.h"
#include "library/DbTree.h"
#include "library/Item.h"
#include "library/Library.h"
#include "library/Search.h"

#include "plaincards.h"

#include <string>
#include <vector>

namespace
{

// Library: A (db, 3 cards), F (folder) > B (db, 2 cards), C (db in F > G), then the search node.
class Commands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        lib.clear();
        Fl_Tree_Item *root = lib.root();
        a = addnode(lib, root, "A", 0);
        f = addnode(lib, root, "F", 1);
        b = addnode(lib, f, "B", 0);
        g = addnode(lib, f, "G", 1);
        c = addnode(lib, g, "C", 0);
        dba = db(a), dbb = db(b), dbc = db(c);
        plaincard(dba, "abc house", "Haus");
        plaincard(dba, "ABC", "tree");
        plaincard(dba, "mon{\\b tagne}", "\\u1076?\\u1086?\\u1084?");
        plaincard(dbb, "river", "xabcx");
        plaincard(dbb, "water", "Wasser");
        plaincard(dbc, "дом", "abc");
    }
    static CDbTree *db(Fl_Tree_Item *n) { return static_cast<CDbTree *>(n->data()); }
    std::vector<std::string> found(const std::string &word)
    {
        CDbTree *results = runsearch(lib, word);
        std::vector<std::string> out;
        for (sItem *x : results->items)
            out.push_back(sItem::plaintext(x->question(), 1));
        return out;
    }

    CLibrary lib;
    Fl_Tree_Item *a, *f, *b, *g, *c;
    CDbTree *dba, *dbb, *dbc;
};

TEST_F(Commands, SearchHitsAsATable)
{
    struct Case {
        const char *word;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"abc", {"abc house", "river", "дом"}}, // case-sensitive, question or answer, tree order
        {"ABC", {"ABC"}},
        {"montagne", {"montagne"}},   // a word split by a style still matches
        {"дом", {"montagne", "дом"}}, // stored as \u codes or as UTF-8
        {"nothing", {}},
        {" \t", {}},
        {"", {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.word);
        EXPECT_EQ(found(k.word), k.hits);
    }
    // The search node is the root's last child, made once and reused.
    Fl_Tree_Item *search = lib.searchnode();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(lib.root()->child(lib.root()->children() - 1), search);
    found("abc");
    found("abc");
    EXPECT_EQ(db(search)->count(), 3);
}

TEST_F(Commands, LargeSearchKeepsTreeOrder)
{
    // Enough cards to spread the test over threads; every third holds the word.
    for (int i = 0; i < 30000; ++i)
        plaincard(i % 2 ? dbb : dbc, i % 3 ? "x" : "needle " + std::to_string(i), "y");
    std::vector<sItem *> expect;
    for (CDbTree *d : {dba, dbb, dbc})
        for (sItem *x : d->items)
            if (x->contains("needle")) expect.push_back(x);
    EXPECT_EQ(runsearch(lib, "needle")->items, expect);
}

TEST_F(Commands, RemovedCardsLeaveTheSearchResults)
{
    runsearch(lib, "abc");
    sItem *gone = dba->item(0);
    const size_t kept = removedcardcount();
    removecards(lib, dba, {gone, gone});
    EXPECT_EQ(dba->count(), 2);
    CDbTree *results = db(lib.searchnode());
    EXPECT_EQ(results->count(), 2);
    EXPECT_EQ(results->indexof(gone), -1);
    EXPECT_EQ(removedcardcount(), kept + 1);
    // The results themselves delete nothing.
    removecards(lib, results, {results->item(0)});
    EXPECT_EQ(results->count(), 2);
}

TEST_F(Commands, RemovingASubtreeDropsItsCardsFromTheResults)
{
    runsearch(lib, "abc");
    rmfolderdb(lib, f);
    EXPECT_EQ(lib.root()->children(), 2); // A and the search node
    CDbTree *results = db(lib.searchnode());
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0), dba->item(0));
    // The search node inside a removed folder goes with it; the cards it listed stay.
    Fl_Tree_Item *folder = addnode(lib, lib.root(), "X", 1);
    Fl_Tree_Item *search = lib.searchnode();
    search->unlink();
    folder->attach(search);
    rmfolderdb(lib, folder);
    EXPECT_EQ(dba->count(), 3);
    // The root is emptied, never removed.
    rmfolderdb(lib, lib.root());
    EXPECT_EQ(lib.root()->children(), 0);
}

TEST(CommandTexts, RemovalQuestions)
{
    EXPECT_EQ(removecardstext(1), "You are about to delete 1 card.\nAre you sure you want to delete it?");
    EXPECT_EQ(removecardstext(3), "You are about to delete 3 cards.\nAre you sure you want to delete them?");
    struct Ask {
        int n, many, one, want;
    };
    const Ask asks[] = {{1, 1, 0, 0}, {3, 1, 0, 1}, {1, 1, 1, 1}, {3, 0, 1, 0}, {0, 1, 1, 0}};
    for (const Ask &k : asks)
        EXPECT_EQ(askremovecards(k.n, k.many, k.one), k.want) << k.n << k.many << k.one;
}

TEST_F(Commands, FolderRemovalQuestionPerSetting)
{
    Fl_Tree_Item *one = addnode(lib, lib.root(), "One", 1);
    Fl_Tree_Item *verbs = addnode(lib, one, "Verbs", 0);
    plaincard(db(verbs), "to go", "gehen");
    Fl_Tree_Item *empty = addnode(lib, lib.root(), "Empty", 0);
    struct Case {
        Fl_Tree_Item *node;
        int many, one;
        std::string text;
    };
    const Case cases[] = {
        {verbs, 1, 0,
         "You are about to delete the database 'Verbs' with 1 card.\nAre you sure you want to delete it?"},
        {a, 0, 1,
         "You are about to delete the database 'A' with 3 cards.\nAre you sure you want to delete it?"},
        {one, 1, 0,
         "You are about to delete 1 database with a total of 1 card.\nAre you sure you want to delete it?"},
        {f, 1, 1,
         "You are about to delete 2 databases with a total of 3 cards.\nAre you sure you want to delete "
         "them?"},
        {f, 0, 0, ""},
        {empty, 1, 1, ""},
    };
    for (const Case &k : cases)
        EXPECT_EQ(rmfoldertext(k.node, k.many, k.one), k.text) << k.node->name();
}

TEST_F(Commands, AddingNodes)
{
    runsearch(lib, "abc");
    EXPECT_EQ(addnode(lib, lib.root(), "Search", 0), nullptr);
    EXPECT_EQ(addnode(lib, lib.root(), "Search", 1), nullptr);
    Fl_Tree_Item *lower = addnode(lib, lib.root(), "search", 0);
    ASSERT_NE(lower, nullptr);
    const int n = lib.root()->children();
    EXPECT_EQ(lib.root()->child(n - 2), lower); // before the search node
    EXPECT_EQ(db(lower)->name, "search");
    EXPECT_EQ(db(lower)->retention(), 0.85f);
    Fl_Tree_Item *folder = addnode(lib, f, "", 1);
    EXPECT_EQ(folder->data(), nullptr);
    EXPECT_TRUE(folder->isopen());
    EXPECT_EQ(f->child(f->children() - 1), folder);
}

TEST_F(Commands, SwitchFlipsEveryCardOnceAndNewCardsFollow)
{
    runsearch(lib, "abc"); // three cards listed twice in the tree
    switchqa(lib.root());
    for (CDbTree *d : {dba, dbb, dbc})
        for (sItem *x : d->items)
            EXPECT_EQ(x->switched(), 1);
    sItem *fresh = addcard(dba, 1);
    EXPECT_EQ(fresh->switched(), 1);
    switchqa(lib.root());
    for (CDbTree *d : {dba, dbb, dbc})
        for (sItem *x : d->items)
            EXPECT_EQ(x->switched(), 0);
}

TEST(CardCommands, ActOnTheCurrentDirectionOnly)
{
    CDbTree db;
    sItem *x = addcard(&db, 0);
    EXPECT_EQ(toggleprio(x), 1);
    EXPECT_EQ(x->currecord().pr, 1);
    EXPECT_EQ(togglestall(x), 1);
    EXPECT_EQ(togglestall(x), 1);
    EXPECT_EQ(x->currecord().act, 1);
    EXPECT_EQ(markexcellent(x), 1);
    EXPECT_EQ(x->currecord().In, 180);
    EXPECT_EQ(x->currecord().ND, today() + 180);
    EXPECT_EQ(x->currecord().NR, 0);
    EXPECT_EQ(toggleprio(x), 0); // scheduled: left alone
    EXPECT_EQ(x->record(1).ND, 0);
    x->toggleside();
    EXPECT_EQ(x->currecord().In, 0);
    x->toggleside();
    resetcard(x);
    EXPECT_EQ(x->currecord().ND, 0);
    db.stats.addrecord();
    cleardatabase(&db);
    EXPECT_TRUE(db.stats.history.empty());
}

} // namespace

namespace
{
TEST(SearchProbe, CharactersOutsideAsciiInEveryStoredForm)
{
    CLibrary lib;
    CDbTree *d = static_cast<CDbTree *>(addnode(lib, lib.root(), "D", 0)->data());
    plaincard(d, "\\u-11264?", "x");     // U+AC00 in the stored negative form
    plaincard(d, "\\u44032?", "x");      // the same as a plain number
    plaincard(d, "\xEA\xB0\x80", "x");   // as UTF-8
    plaincard(d, "\xD0{\\b \xB4}", "x"); // UTF-8 split by a style
    plaincard(d, "\\u01076?", "x");      // leading zero
    plaincard(d, "\\u55296?", "x");      // half a character beyond U+FFFF: shown as "?"
    plaincard(d, "plain", "x");
    struct Case {
        const char *word;
        int hits;
    };
    const Case cases[] = {
        {"\xEA\xB0\x80", 3}, {"\xD0\xB4", 2}, {"\xEF\xBF\xBD", 0}, {"?", 1}, {"\xC3\xA9", 0}};
    for (const Case &k : cases)
        EXPECT_EQ(runsearch(lib, k.word)->count(), k.hits) << k.word;
}
} // namespace
