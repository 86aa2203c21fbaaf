// The "Repeat all" chain: its order, the skip of databases with nothing due, and removal.
#include "SessionChain.h"
#include "SessionState.h"

#include "library/DbTree.h"
#include "library/Item.h"
#include "treelist/TreeItem.h"

#include <gtest/gtest.h>

namespace
{
// Makes a database with the given number of due cards, dated today and backwards, followed by one
// due in three days. With due 0 it is therefore not empty, yet has nothing to repeat.
CDbTree *database(Fl_Tree_Item *parent, const char *name, int due)
{
    auto *db = new CDbTree;
    db->name = name;
    for (int i = 0; i < due; i++) {
        sItem *c = newitem();
        c->settexts("q", "a");
        c->currecord().ND = today() - i;
        db->pushitem(c);
    }
    sItem *later = newitem();
    later->settexts("q", "a");
    later->currecord().ND = today() + 3;
    db->pushitem(later);
    parent->addchild(name, 3, 4, db, nullptr);
    return db;
}

// The tree holds A and B in folder F, then C and D directly under the root. The queue and the
// current database are globals, so SetUp clears both, and TearDown empties the queue of pointers
// to the databases it has just deleted.
struct Chain : ::testing::Test {
    Fl_Tree_Item root{"Library", nullptr, 1, 1, nullptr, nullptr};
    CDbTree *a, *b, *c, *d;
    void SetUp() override
    {
        Fl_Tree_Item *folder = root.addfolder("F", 1, 1, nullptr, nullptr);
        a = database(folder, "A", 2);
        b = database(folder, "B", 0);
        c = database(&root, "C", 1);
        d = database(&root, "D", 3);
        repallqueue.clear();
        setcurdb(nullptr);
    }
    void TearDown() override
    {
        for (CDbTree *db : {a, b, c, d})
            delete db;
        repallqueue.clear();
    }
};

TEST_F(Chain, TreeOrderWithTheFirstAtTheBack)
{
    EXPECT_EQ(buildrepallchain(&root), 3);
    // B has no due card and is left out.
    EXPECT_EQ(repallqueue, (std::vector<CDbTree *>{d, c, a}));
    // A second build starts from scratch.
    EXPECT_EQ(buildrepallchain(&root), 3);
    EXPECT_EQ(repallqueue.size(), 3u);
}

TEST_F(Chain, ADatabaseWithNothingDueWhenItsTurnComesIsSkipped)
{
    buildrepallchain(&root);
    // C's only due card was repeated elsewhere while A ran.
    c->item(0)->currecord().ND = today() + 5;
    // The back entry is the database whose turn is ending. advancechain drops A, passes over C and
    // returns D, which stays queued while it runs; the next call drops D and finds nothing.
    EXPECT_EQ(advancechain(), d);
    EXPECT_EQ(repallqueue, (std::vector<CDbTree *>{d}));
    EXPECT_EQ(advancechain(), nullptr);
    EXPECT_TRUE(repallqueue.empty());
    EXPECT_EQ(advancechain(), nullptr);
}

TEST_F(Chain, ARemovedDatabaseLeavesTheChain)
{
    buildrepallchain(&root);
    setcurdb(c);
    EXPECT_EQ(chainremove(c), 1);
    EXPECT_EQ(repallqueue, (std::vector<CDbTree *>{d, a}));
    // Removing the database that is current also clears curdb, so no pointer to it remains there.
    EXPECT_EQ(curdb(), nullptr);
    EXPECT_EQ(chainremove(b), 0);
    EXPECT_EQ(chainremove(nullptr), 0);
    EXPECT_EQ(repallqueue.size(), 2u);
}
} // namespace
