// The database object: construction, retention, copies that share cards, removing cards, the
// library file's card and statistics elements, and the statistics export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "DbTree.h"
#include "SessionClock.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "xml/Xml_Doc.h"

namespace
{

// A database with three cards in different states and two statistics records.
void filldb(CDbTree &db)
{
    // Days are set relative to the current one, so the states of the cards stay the same whenever
    // the tests run.
    int day = currentday();
    db.name = "Capitals & rivers";
    db.setretention(0.9f);
    // The markup characters in "Madrid <&>" make the XML round trip depend on correct escaping.
    const char *texts[][2] = {{"France", "Paris"}, {"Spain", "Madrid <&>"}, {"Italy", "Rome"}};
    for (int i = 0; i < 3; ++i) {
        sItem *card = db.createitem();
        card->settexts(std::string("{\\rtf1\\ansi ") + texts[i][0] + "}",
                       std::string("{\\rtf1\\ansi ") + texts[i][1] + "}");
    }
    db.items[1]->sideQA.ND = day + 4;
    db.items[1]->sideQA.NR = 3;
    db.items[1]->sideQA.ef = 2.1f;
    // The complement of today, a negative day number, on the answer side only; the question side
    // of this card stays new.
    db.items[2]->sideAQ.ND = ~day;
    db.items[2]->sideAQ.act = 0;
    // The records are one day (86400 seconds) apart and differ in time and nit_rep, so a swapped
    // or repeated record is noticed.
    for (int i = 0; i < 2; ++i) {
        db.stats.addrecord();
        sStatRec &r = db.stats.last();
        r.date = 1700000000 + i * 86400;
        r.time = 300 + i;
        r.time_rep = 200;
        r.nit_rep = 20 + i;
        r.nit_drill = 3;
        r.ret_rate = 0.85f;
        r.avg_time_it = 10.0f;
    }
}

TEST(DbTree, NewDatabase)
{
    CDbTree db;
    EXPECT_EQ(db.count(), 0);
    EXPECT_FLOAT_EQ(db.retention(), 0.85f);
    EXPECT_TRUE(db.name.empty());
    EXPECT_TRUE(db.stats.history.empty());
    EXPECT_EQ(db.ownscards(), 1);
    EXPECT_EQ(db.duecount(), 0);
}

TEST(DbTree, RetentionStaysInRange)
{
    // Values outside 0.6..0.99 are moved to the nearer limit, and both limits themselves are
    // allowed.
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.6f}, {1.0f, 0.99f}, {0.85f, 0.85f}, {0.6f, 0.6f}, {0.99f, 0.99f}, {-3.0f, 0.6f}};
    for (const Case &c : cases) {
        CDbTree db;
        db.setretention(c.in);
        EXPECT_EQ(db.retention(), c.out) << c.in;
    }
    CDbTree db;
    // NaN compares false with both limits, so a plain range check would let it through; the former
    // value has to stay.
    db.setretention(std::nanf(""));
    EXPECT_EQ(db.retention(), 0.85f);
}

TEST(DbTree, ReadsOnlyStatAndItemElements)
{
    CDbTree db;
    // One record exists before reading, which shows that readstats() appends: 1 + 2 = 3 records,
    // with the first one read at index 1 and "note" skipped.
    db.stats.addrecord();
    Xml_Node dbstat("dbstat");
    dbstat.addchild("stat")->addattribute("nit_rep", "4");
    dbstat.addchild("note");
    dbstat.addchild("stat");
    db.readstats(&dbstat);
    EXPECT_EQ(db.stats.history.size(), 3u);
    EXPECT_EQ(db.stats.history[1].nit_rep, 4);

    Xml_Node folder("folder");
    // The return value tells whether a card was added; a foreign element or a null pointer gives 0
    // and leaves the list unchanged.
    EXPECT_EQ(db.readitem(&folder), 0);
    EXPECT_EQ(db.count(), 0);
    Xml_Node item("item");
    EXPECT_EQ(db.readitem(&item), 1);
    EXPECT_EQ(db.count(), 1);
    EXPECT_EQ(db.readitem(nullptr), 0);
}

TEST(DbTree, EraseLeavesCardsAlive)
{
    CDbTree db;
    sItem *a = db.createitem();
    sItem *b = db.createitem();
    // Card a is now listed twice, and a single eraseitem() has to take out both entries.
    db.pushitem(a);
    sItem *c = db.createitem();
    db.eraseitem(a);
    EXPECT_EQ(db.items, (std::vector<sItem *>{b, c}));
    db.eraseitems({c, b});
    EXPECT_EQ(db.count(), 0);
    // Erasing only unlists the cards, so the database no longer frees them and the test has to.
    delete a;
    delete b;
    delete c;
}

TEST(DbTree, CardListedTwiceIsDeletedOnce)
{
    // Made on the heap so that the destructor runs at a visible point, after the card has been
    // listed twice.
    CDbTree *db = new CDbTree();
    sItem *card = db->createitem();
    db->pushitem(card);
    EXPECT_EQ(db->count(), 2);
    delete db; // a second delete of the card would abort here
}

TEST(DbTree, CopySharesCardsButNeverDeletesThem)
{
    CDbTree db;
    filldb(db);
    // A constant in place of the random source makes the queue built at the end repeatable.
    db.queue->setrandom([] { return 0; });
    {
        // The export copy: emptied, refilled with a subset, written, destroyed.
        CDbTree copy(db);
        // The lists hold the same card pointers, while the queue is a separate object; ownscards()
        // is 0 so that the copy's destructor leaves the cards to the source.
        EXPECT_EQ(copy.items, db.items);
        EXPECT_EQ(copy.name, db.name);
        EXPECT_EQ(copy.retention(), db.retention());
        EXPECT_EQ(copy.stats.history.size(), 2u);
        EXPECT_NE(copy.queue, db.queue);
        EXPECT_EQ(copy.ownscards(), 0);
        // Empties the lists of the copy only. The source still has to count three cards after both
        // copies are gone.
        copy.clearlists();
        copy.pushitem(db.items[1]);
        Xml_Node parent("items");
        EXPECT_EQ(copy.writeitems(&parent), 1);
        copy.stats.history.clear();
    }
    {
        // A copy destroyed with its lists still full does not take the cards with it either; its
        // statistics are its own.
        CDbTree copy(db);
        // Clearing the source must not reach the copy, whose two records then restore the source
        // for the check below.
        db.stats.history.clear();
        EXPECT_EQ(copy.stats.history.size(), 2u);
        db.stats = copy.stats;
    }
    EXPECT_EQ(db.count(), 3);
    EXPECT_EQ(db.stats.history.size(), 2u);
    // Reads a card that was shared with both copies; had one of them deleted it, this would touch
    // freed memory.
    EXPECT_EQ(db.items[1]->sideQA.NR, 3);
    // The source's queue still works.
    db.buildlearn(10, 2, 0, 0);
    EXPECT_NE(db.currentlearn(), nullptr);
    EXPECT_EQ(db.learnsleft(), 4);
}

TEST(DbTree, XmlRoundTripOfCardsAndStatistics)
{
    CDbTree db;
    filldb(db);
    // Set only to show that the direction is lost: the card read back has to be unswitched.
    db.items[0]->setswitched(1);
    Xml_Doc out;
    Xml_Node *root = out.top()->addchild("db");
    // The order matters, since child(0) is used for the statistics and child(1) for the cards
    // throughout the test.
    root->addchild("dbstat");
    root->addchild("items");
    db.writestats(root->child(0));
    EXPECT_EQ(db.writeitems(root->child(1)), 3);
    std::string text = out.savetext();

    Xml_Doc in;
    ASSERT_TRUE(in.loadbuffer(text.data(), text.size())) << in.error();
    CDbTree back;
    Xml_Node *r = in.root();
    ASSERT_NE(r, nullptr);
    back.readstats(r->child(0));
    for (int i = 0; i < r->child(1)->nchildren(); ++i)
        back.readitem(r->child(1)->child(i));
    ASSERT_EQ(back.count(), 3);
    ASSERT_EQ(back.stats.history.size(), 2u);
    EXPECT_EQ(back.items[1]->itema, db.items[1]->itema);
    EXPECT_EQ(back.items[1]->sideQA.ND, db.items[1]->sideQA.ND);
    EXPECT_EQ(back.items[2]->sideAQ.act, 0);
    EXPECT_EQ(back.stats.history[1].nit_rep, 21);
    // The asking direction is not kept in the file.
    EXPECT_EQ(back.items[0]->switched(), 0);

    // Written again, the database gives the same document.
    Xml_Doc again;
    Xml_Node *r2 = again.top()->addchild("db");
    r2->addchild("dbstat");
    r2->addchild("items");
    back.writestats(r2->child(0));
    back.writeitems(r2->child(1));
    // Equal text also covers the fields not compared one by one above. The name and retention
    // belong to neither element, so it does not matter that back lacks them.
    EXPECT_EQ(again.savetext(), text);
}

TEST(DbTree, StatisticsExport)
{
    TempDir dir;
    // File names are appended directly to the path, so a bare "/" would put them in the root
    // directory.
    ASSERT_NE(dir.path(), "/");
    CDbTree db;
    std::string empty = dir.path() + "empty.csv";
    // With no records the export succeeds and writes an empty file, without even the header.
    EXPECT_EQ(db.exportstats(empty), 1);
    EXPECT_EQ(readall(empty), "");

    filldb(db);
    std::string path = dir.path() + "stat_db.csv";
    EXPECT_EQ(db.exportstats(path), 1);
    std::string want = sStatRec::csvheadertext();
    for (const sStatRec &r : db.stats.history)
        want += r.csvline();
    EXPECT_EQ(readall(path), want);
    // Guards the comparison above against passing with a header and lines that hold no line break.
    EXPECT_NE(want.find('\n'), std::string::npos);

    std::string why;
    // The output goes first to a temporary file beside the target, so a missing folder fails there
    // and the reason names that step.
    EXPECT_EQ(db.exportstats(dir.path() + "missing/stat.csv", &why), 0);
    EXPECT_EQ(why, "Cannot create a temporary file beside \"" + dir.path() +
                       "missing/stat.csv\": No such file or directory");
    // A failed export leaves an older file as it was.
    asunprivileged([&db](const std::string &folder) {
        std::string locked = folder + "/locked";
        ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
        // The unnamed stream is closed at the end of this statement, so "old" is on disk before
        // the folder is locked.
        std::ofstream(locked + "/old.csv") << "old";
        // Without write permission on the folder no temporary file can be created in it, so the
        // export stops before it touches old.csv.
        chmod(locked.c_str(), 0500);
        EXPECT_EQ(db.exportstats(locked + "/old.csv"), 0);
        EXPECT_EQ(readall(locked + "/old.csv"), "old");
        // Write permission has to come back, or the file inside could not be deleted with the
        // folder.
        chmod(locked.c_str(), 0700);
    });
}

TEST(DbTree, DumpWritesEveryCard)
{
    CDbTree db;
    filldb(db);
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    ASSERT_NE(f, nullptr);
    db.dump(f);
    // buf and len are settled only once the stream is flushed or closed, so this comes before they
    // are read; the buffer then belongs to the caller, who frees it after copying.
    fclose(f);
    std::string text(buf, len);
    free(buf);
    EXPECT_NE(text.find("France"), std::string::npos);
    EXPECT_NE(text.find("Rome"), std::string::npos);
}

} // namespace
