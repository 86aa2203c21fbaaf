// The library file through CLibrary: the database nodes of the file in both directions, the save
// of File > Save and quit, the search node, unreadable files and the worker's busy flag.
#include "DayClock.h"
#include "DbTree.h"
#include "EditLock.h"
#include "Item.h"
#include "Library.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "xml/Xml_Doc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// A library file as written, without its check: the line the writer ends the root with.
std::string nocheck(std::string text)
{
    const size_t at = text.rfind("    <!--check:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    // The record of a library loaded from a file without one, and not changed since.
    const size_t plain = text.find(" work=\"plain");
    if (plain != std::string::npos && text.find('"', plain + 7) == text.find(":1\"", plain) + 2)
        text.erase(plain, text.find('"', plain + 7) + 1 - plain);
    return text;
}

const char PROLOGUE[] = "<?xml version=\"1.0\" ?>\n";

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class LibraryFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = tmp.path().substr(0, tmp.path().size() - 1);
        ASSERT_FALSE(dir.empty());
        path = dir + "/qv_database.qv";
    }

    // Loads a file of the given body (everything after the prologue).
    int loadtext(CLibrary &lib, const std::string &body)
    {
        put(path, PROLOGUE + body);
        return lib.load(path.c_str());
    }
    std::string savetext(CLibrary &lib)
    {
        std::string out = dir + "/out.qv";
        EXPECT_EQ(lib.save(out.c_str()), 1) << lib.error();
        return nocheck(readall(out));
    }

    TempDir tmp;
    std::string dir, path;
};

CDbTree *dbat(Fl_Tree_Item *item)
{
    return static_cast<CDbTree *>(item->data());
}

sItem *cardwith(const char *question)
{
    sItem *card = newitem();
    card->itemq = std::string("{\\rtf1\\ansi ") + question + "}";
    card->itema = "{\\rtf1\\ansi answer}";
    return card;
}

} // namespace

TEST_F(LibraryFile, FixtureLoadsAndSavesByteForByte)
{
    std::string fixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";
    CLibrary lib;
    ASSERT_EQ(lib.load(fixture.c_str()), 1) << lib.error();
    std::vector<CDbTree *> dbs;
    lib.databases(dbs);
    EXPECT_GT(dbs.size(), 3u);
    EXPECT_TRUE(savetext(lib) == readall(fixture)) << "the library file changed on a load and save";
}

TEST_F(LibraryFile, EmptyLibrary)
{
    CLibrary lib;
    EXPECT_EQ(savetext(lib), std::string(PROLOGUE) + "<TessarinDB version=\"1.0\">\n</TessarinDB>\n");
    ASSERT_EQ(loadtext(lib, "<TessarinDB version=\"1.0\" />\n"), 1);
    EXPECT_EQ(lib.root()->children(), 0);
}

TEST_F(LibraryFile, DatabaseWithoutStatisticsOrCards)
{
    CLibrary lib;
    CDbTree *db = new CDbTree;
    db->name = "Verbs & <nouns>";
    lib.root()->additem("Verbs & <nouns>", 4, db, nullptr);
    lib.root()->additem("No database", 4, nullptr, nullptr);
    EXPECT_EQ(savetext(lib), std::string(PROLOGUE) +
                                 "<TessarinDB version=\"1.0\">\n"
                                 "    <db name=\"Verbs &amp; &lt;nouns&gt;\" retrate=\"0.850000\">\n"
                                 "        <dbstat />\n"
                                 "        <folder name=\"Verbs &amp; &lt;nouns&gt;\" />\n"
                                 "    </db>\n"
                                 "    <db name=\"No database\" />\n"
                                 "</TessarinDB>\n");
    // The leaf without a database reads back as an empty database.
    ASSERT_EQ(loadtext(lib, "<TessarinDB><db name=\"A\" /><other name=\"B\" /></TessarinDB>"), 1);
    ASSERT_EQ(lib.root()->children(), 2);
    ASSERT_NE(dbat(lib.root()->child(0)), nullptr);
    EXPECT_EQ(dbat(lib.root()->child(0))->name, "A");
    EXPECT_FLOAT_EQ(dbat(lib.root()->child(0))->retention(), 0.85f);
    EXPECT_TRUE(lib.root()->child(1)->isitem());
    EXPECT_EQ(lib.root()->child(1)->data(), nullptr) << "only \"db\" elements carry a database";
}

TEST_F(LibraryFile, RetentionIsReadAndClamped)
{
    struct Case {
        const char *attribute;
        float retention;
    } cases[] = {{" retrate=\"0.850000\"", 0.85f},
                 {" retrate=\"0.5\"", 0.6f},
                 {" retrate=\"1\"", 0.99f},
                 {" retrate=\"abc\"", 0.6f},
                 {"", 0.85f},
                 {" retrate=\"0.9x\"", 0.9f},
                 {" retrate=\"\"", 0.6f},
                 {" retrate=\"0.700000\"", 0.7f}};
    for (const Case &c : cases) {
        CLibrary lib;
        ASSERT_EQ(loadtext(lib, std::string("<TessarinDB><db name=\"D\"") + c.attribute + " /></TessarinDB>"),
                  1);
        ASSERT_EQ(lib.root()->children(), 1);
        EXPECT_FLOAT_EQ(dbat(lib.root()->child(0))->retention(), c.retention) << c.attribute;
    }
}

TEST_F(LibraryFile, AnyRootNameAndNoVersionLoadAlike)
{
    const char *body = "<db name=\"D\" retrate=\"0.900000\"><dbstat /><folder name=\"D\" /></db>";
    std::string reference;
    for (const char *root : {"TessarinDB version=\"1.0\"", "BrevalonDB", "anything version=\"7\""}) {
        CLibrary lib;
        std::string tag = std::string(root).substr(0, std::string(root).find(' '));
        ASSERT_EQ(loadtext(lib, std::string("<") + root + ">" + body + "</" + tag + ">"), 1) << root;
        std::string saved = savetext(lib);
        if (reference.empty()) reference = saved;
        EXPECT_EQ(saved, reference) << root;
    }
}

TEST_F(LibraryFile, CardsAtAnyDepthInsideADatabaseAndEveryStatistics)
{
    CLibrary lib;
    const char *card = "<item type=\"two sided\"><itemq><![CDATA[{\\rtf1\\ansi %s}]]></itemq></item>";
    auto item = [&](const char *q) {
        char buf[200];
        std::snprintf(buf, sizeof buf, card, q);
        return std::string(buf);
    };
    std::string body = "<TessarinDB><folder name=\"F\" mode=\"open\"><db name=\"D\">" + item("one") +
                       "<dbstat><stat date=\"100\" /></dbstat><folder name=\"x\">" + item("two") +
                       "<folder>" + item("three") + "</folder></folder>" + item("four") +
                       "<dbstat><stat date=\"200\" /></dbstat><other>" + item("never") +
                       "</other></db></folder></TessarinDB>";
    ASSERT_EQ(loadtext(lib, body), 1) << lib.error();
    ASSERT_EQ(lib.root()->children(), 1);
    Fl_Tree_Item *folder = lib.root()->child(0);
    ASSERT_EQ(folder->children(), 1) << "folders inside a database are no tree folders";
    CDbTree *db = dbat(folder->child(0));
    ASSERT_EQ(db->items.size(), 4u);
    const char *order[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(db->items[size_t(i)]->itemq, std::string("{\\rtf1\\ansi ") + order[i] + "}");
    ASSERT_EQ(db->stats.history.size(), 2u) << "both statistics elements add to the history";
    EXPECT_EQ(db->stats.history[0].date, 100);
    EXPECT_EQ(db->stats.history[1].date, 200);
}

TEST_F(LibraryFile, ClosedAndOpenFolders)
{
    CLibrary lib;
    ASSERT_EQ(loadtext(lib,
                       "<TessarinDB><folder name=\"C\" mode=\"closed\"><folder name=\"O\" mode=\"open\" />"
                       "</folder><folder name=\"N\" /><folder mode=\"Closed\" /></TessarinDB>"),
              1);
    ASSERT_EQ(lib.root()->children(), 3);
    EXPECT_EQ(lib.root()->child(0)->kind(), 2);
    EXPECT_EQ(lib.root()->child(0)->child(0)->kind(), 1);
    EXPECT_EQ(lib.root()->child(1)->kind(), 1) << "no mode reads as open";
    EXPECT_EQ(lib.root()->child(2)->kind(), 1) << "only \"closed\" closes";
    EXPECT_STREQ(lib.root()->child(2)->name(), "");
    std::string saved = savetext(lib);
    EXPECT_NE(saved.find("<folder name=\"C\" mode=\"closed\">\n        <folder name=\"O\" mode=\"open\" />"),
              std::string::npos)
        << saved;
}

TEST_F(LibraryFile, SearchResultsAreNeverWrittenAndNeverCostADatabase)
{
    CLibrary lib;
    CDbTree *db = new CDbTree;
    db->name = "Words";
    sItem *card = cardwith("found");
    db->pushitem(card);
    lib.root()->additem("Words", 4, db, nullptr);
    CDbTree *search = lib.getsearch();
    ASSERT_TRUE(search->issearch());
    EXPECT_EQ(lib.getsearch(), search) << "one search node";
    search->pushitem(card);
    Fl_Tree_Item *node = lib.searchnode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, lib.root()->child(1));

    // The bare save (the autosave's) keeps the results in memory and writes none of them.
    std::string saved = savetext(lib);
    EXPECT_EQ(search->items.size(), 1u);
    EXPECT_NE(saved.find("    <db name=\"Search\" retrate=\"0.850000\">\n        <dbstat />\n"
                         "        <folder name=\"Search\" />\n    </db>\n"),
              std::string::npos)
        << saved;

    // File > Save empties them first; the card lives on in its own database.
    std::string target = dir + "/saved.qv";
    node->icon(4);
    ASSERT_EQ(lib.savefile(target.c_str()), 1) << lib.error();
    EXPECT_TRUE(search->items.empty());
    EXPECT_EQ(node->icon(), 5);
    EXPECT_EQ(db->items.size(), 1u);
    EXPECT_EQ(nocheck(readall(target)), saved);

    // Read back, the empty "Search" is the search node again.
    CLibrary back;
    ASSERT_EQ(back.load(target.c_str()), 1);
    ASSERT_NE(back.searchnode(), nullptr);
    EXPECT_STREQ(back.searchnode()->name(), "Search");
    EXPECT_EQ(back.searchnode()->icon(), 5);

    // The save on the library worker (the one at Exit) empties them on the thread that asks for
    // it, which draws the tree: they are gone when it returns, and the worker only reads.
    search->pushitem(card);
    node->icon(4);
    const std::string worker = dir + "/worker.qv";
    ASSERT_EQ(lib.startsave(worker), 1);
    EXPECT_TRUE(search->items.empty());
    EXPECT_EQ(node->icon(), 5);
    lib.join();
    ASSERT_EQ(lib.result(), 1) << lib.error();
    EXPECT_EQ(nocheck(readall(worker)), saved);
    EXPECT_EQ(db->items.size(), 1u);

    // A database named "Search" that holds cards (an older file) is an ordinary database: saving
    // keeps its cards, and a renamed search node is still the search node.
    CLibrary old;
    ASSERT_EQ(loadtext(old,
                       "<TessarinDB><db name=\"Search\"><folder><item type=\"two sided\" /></folder></db>"
                       "<db name=\"Search\" /><db name=\"Search\" /></TessarinDB>"),
              1);
    ASSERT_EQ(old.root()->children(), 3);
    EXPECT_FALSE(issearchnode(old.root()->child(0)));
    EXPECT_EQ(old.searchnode(), old.root()->child(1));
    EXPECT_FALSE(issearchnode(old.root()->child(2))) << "one search node; a second empty one is ordinary";
    old.root()->child(1)->name("renamed");
    ASSERT_EQ(old.savefile(path.c_str()), 1);
    EXPECT_EQ(dbat(old.root()->child(0))->items.size(), 1u);
    EXPECT_NE(readall(path).find("<item type=\"two sided\""), std::string::npos);
    EXPECT_TRUE(issearchnode(old.root()->child(1)));
}

TEST(LibraryNames, SearchIsReserved)
{
    struct Case {
        const char *name;
        int reserved;
    } cases[] = {{"Search", 1}, {"search", 0}, {"SEARCH", 0},  {"Search ", 0},
                 {"", 0},       {nullptr, 0},  {"Searches", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(isreservedname(c.name), c.reserved) << (c.name ? c.name : "(null)");
}

TEST_F(LibraryFile, SaveGoesToTheGivenPathOrTheSaveTarget)
{
    CLibrary lib;
    std::string dbarg = dir + "/other.qv";
    lib.setsavetarget(dbarg);
    EXPECT_EQ(lib.savefile(nullptr), 1) << lib.error();
    EXPECT_TRUE(exists(dbarg));
    EXPECT_FALSE(exists(path)) << "the default library file must not be written";
    EXPECT_EQ(geteditlock(), 0) << "the save lets go of the edit lock";

    CLibrary none;
    EXPECT_EQ(none.savefile(nullptr), 0);
    EXPECT_FALSE(none.error().empty());
}

TEST_F(LibraryFile, SaveIntoAMissingFolderFailsAndWritesNothing)
{
    CLibrary lib;
    lib.root()->addfolder("F", 1, 1, nullptr, nullptr);
    std::string target = dir + "/missing/qv_database.qv";
    EXPECT_EQ(lib.savefile(target.c_str()), 0);
    EXPECT_EQ(lib.error(), "Could not open file \"" + target + "\" for writing: No such file or directory");
    EXPECT_FALSE(exists(dir + "/missing"));
    EXPECT_EQ(geteditlock(), 0);
}

TEST_F(LibraryFile, UnreadableFilesFailAndAreKeptUntilMovedAside)
{
    struct Case {
        const char *what;
        std::string text;
    } cases[] = {
        {"prologue only", PROLOGUE},
        {"prologue and blanks", std::string(PROLOGUE) + "\n  \n"},
        {"malformed", std::string(PROLOGUE) + "<TessarinDB><db name=\"D\"></folder></TessarinDB>"},
        {"truncated", std::string(PROLOGUE) + "<TessarinDB><folder name=\"F\" mode=\"open\"><db name=\"D\">"},
        {"empty", ""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
    };
    for (const Case &c : cases) {
        put(path, c.text);
        CLibrary lib;
        EXPECT_EQ(lib.load(path.c_str()), 0) << c.what;
        EXPECT_FALSE(lib.error().empty()) << c.what;
        EXPECT_EQ(lib.root()->children(), 0) << c.what;
        EXPECT_EQ(readall(path), c.text) << c.what << ": a failed load must leave the file as it was";
        EXPECT_EQ(lib.unreadable(), path) << c.what;

        // The first save to that file moves it aside, and the message can name where.
        lib.root()->addfolder("new", 1, 1, nullptr, nullptr);
        ASSERT_EQ(lib.savefile(path.c_str()), 1) << c.what << ": " << lib.error();
        ASSERT_FALSE(lib.asidepath().empty()) << c.what;
        EXPECT_EQ(readall(lib.asidepath()), c.text) << c.what;
        EXPECT_NE(lib.asidepath(), path);
        EXPECT_TRUE(lib.unreadable().empty());
        std::remove(lib.asidepath().c_str());
    }
    // A missing file is no unreadable one.
    CLibrary lib;
    EXPECT_EQ(lib.load((dir + "/none.qv").c_str()), 0);
    EXPECT_TRUE(lib.unreadable().empty());
}

TEST_F(LibraryFile, SetAsideNeverReplacesAnotherFile)
{
    put(path, "first");
    std::string a = setasidelibrary(path);
    ASSERT_FALSE(a.empty());
    put(path, "second");
    std::string b = setasidelibrary(path);
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(readall(a), "first");
    EXPECT_EQ(readall(b), "second");
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(setasidelibrary(path), "") << "nothing to move";
    EXPECT_EQ(setasidelibrary(dir), "") << "a folder is no library file";
}

TEST_F(LibraryFile, SetAsideFailureStopsTheSave)
{
    asunprivileged([](const std::string &folder) {
        std::string ro = folder + "/ro";
        mkdir(ro.c_str(), 0755);
        std::string file = ro + "/qv_database.qv";
        put(file, PROLOGUE);
        CLibrary lib;
        EXPECT_EQ(lib.load(file.c_str()), 0);
        chmod(ro.c_str(), 0555);
        EXPECT_EQ(lib.savefile(file.c_str()), 0);
        chmod(ro.c_str(), 0755);
        EXPECT_EQ(readall(file), PROLOGUE);
        EXPECT_NE(lib.error().find("aside"), std::string::npos) << lib.error();
    });
}

// A poll never sees a job as over before it began, nor before its result is there, and one job
// runs at a time. The worker is held at its first step (a save waits for an autosave being
// written), so no check depends on how soon it runs. A pipe where the file should be holds no
// worker: it is refused at once.
TEST_F(LibraryFile, WorkerIsBusyFromTheStartUntilItIsDone)
{
    std::string fixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";
    auto waitdone = [](CLibrary &lib) {
        while (lib.busy.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    CLibrary lib;
    std::string pipe = dir + "/pipe.qv";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(lib.startload(pipe), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lib.busy.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(lib.busy.load(), 0) << "the load waits on the pipe";
    EXPECT_EQ(lib.result(), 0);
    EXPECT_NE(lib.error().find("it is a pipe (FIFO), not a regular file"), std::string::npos) << lib.error();

    // Once busy falls, the job's result and its library are there.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(lib.startload(fixture), 1);
        waitdone(lib);
        ASSERT_EQ(lib.result(), 1) << lib.error();
        ASSERT_GT(lib.root()->children(), 0);
    }

    setautosaving(1);
    ASSERT_EQ(lib.startsave(path), 1);
    EXPECT_EQ(lib.busy.load(), 1);
    EXPECT_EQ(lib.startload(fixture), 0) << "one job at a time";
    EXPECT_EQ(lib.startsave(path), 0) << "one job at a time";
    setautosaving(0);
    lib.join();
    EXPECT_EQ(lib.busy.load(), 0);
    EXPECT_EQ(lib.result(), 1) << lib.error();
    EXPECT_EQ(nocheck(readall(path)), readall(fixture));

    ASSERT_EQ(lib.startload(dir + "/none.qv"), 1);
    lib.join();
    EXPECT_EQ(lib.result(), 0);
}

// The library streams its cards in both directions; the tree's own writer and reader with the node
// callbacks (the path of the tree widget) must give the very same file and library.
TEST_F(LibraryFile, StreamedLoadAndSaveMatchTheTreeWriterAndReader)
{
    // A card without a date is given the current one as it loads: both readers load at one moment.
    setclocksource([] { return time_t(1797290000); });
    struct Restore {
        ~Restore() { setclocksource(nullptr); }
    } restore;
    std::string fixture = std::string(TESSARIN_SOURCE_DIR) + "/library/tests/data/library.qv";
    std::vector<std::string> bodies = {
        readall(fixture).substr(sizeof PROLOGUE - 1),
        // Cards in every place a database may hold them, and cards that are not a database's.
        "<TessarinDB><db name=\"A\"><item type=\"two sided\" /><folder><folder><item type=\"two sided\">"
        "<itemq><![CDATA[{\\rtf1 deep}]]></itemq></item></folder></folder><other><item /></other>"
        "<db name=\"inner\"><item type=\"two sided\" /></db><dbstat><stat date=\"5\" /></dbstat></db>"
        "<folder name=\"F\"><item type=\"two sided\" /><db name=\"B\"><folder><item type=\"two sided\" />"
        "</folder></db><thing><db name=\"C\"><item type=\"two sided\" /></db></thing></folder>"
        "<db name=\"Search\" /></TessarinDB>",
    };
    // Cards read straight from the text where they have the writer's shape, and by the parser where
    // they do not: each must become the card the tree reader makes of it.
    const char *const cards[] = {
        // The writer's layout.
        "<item type=\"two sided\">\n  <side type=\"QA\" ef=\"1.420000\" NR=\"6\" In=\"185\" n=\"2\" "
        "nrs=\"2\" "
        "act=\"1\" ED=\"1537768413\" ND=\"21058\" />\n  <side type=\"AQ\" ef=\"2.060000\" NR=\"10\" "
        "In=\"43\" "
        "n=\"8\" nrs=\"0\" act=\"0\" pr=\"1\" ED=\"1536074149\" ND=\"-21109\" />\n  <itemq>\n    "
        "<![CDATA[{\\rtf1 q \\u26481?}]]>\n  </itemq>\n  <itema>\n    <![CDATA[{\\rtf1 a}]]>\n  "
        "</itema>\n</item>",
        // Quotes, blanks and names as the parser allows them.
        "<item type='two sided'\t><side type='QA'ef=\"2.5\"NR='3' In=\"7\"/><itemq\r\n><![CDATA[x]]></itemq "
        "></item >",
        "<item type=\"two sided\"><side/><side type=\"XX\" ND=\"9\"/><side type=\"AQ\" flag ND=\"\" ND=\"4\" "
        "ND=\"8\" act=\"\" n=\"12abc\" nrs=\"  -7\" NR=\"+5\" In=\"99999999999999999999\" "
        "ED=\"-99999999999999\"/>"
        "<side type=\"QA\" ef=\"1e2\" NR=\"0x10\"/><side type=\"QA\" ef=\"-0.000000\" n=\"3\"/></item>",
        "<item type=\"two sided\"><side type=\"QA\" ef=\"1.0000000000000000001\"/><side type=\"AQ\" "
        "ef=\"123456789.123456789\"/></item>",
        "<item type=\"two sided\"><side type=\"QA\" ef=\"nan\"/><side type=\"AQ\" ef=\"1e300\"/></item>",
        // Records in the writer's order of names, with values it never writes, and near that order.
        "<item type=\"two sided\"><side type=\"QA\" ef=\"\" NR=\"\" In=\"\" n=\"\" nrs=\"\" act=\"\" pr=\"\" "
        "ED=\"\" ND=\"\"/><side type=\"AQ\" ef=\"x\" NR=\" 7z\" In=\"-5\" n=\"99999999999\" nrs=\"+3\" "
        "act=\"0x1\" ED=\"99999999999999999999\" ND=\"-99999999999\"/></item>",
        "<item type=\"two sided\"><side ef=\"1.5\" NR=\"1\" In=\"2\" n=\"3\" nrs=\"4\" act=\"0\" ED=\"7\" "
        "ND=\"8\" type=\"QA\"/><side type=\"AQ\" ef=\"1.5\" NR=\"1\" In=\"2\" n=\"3\" nrs=\"4\" act=\"0\" "
        "ED=\"7\" ED=\"9\"/></item>",
        "<item type=\"two sided\"><side type=\"QA\" ef=\"1.5\" NR=\"1\" In=\"2\" n=\"3\" nrs=\"4\" act=\"0\" "
        "ND=\"5\" ED=\"7\" ND=\"8\"/><side type=\"AQ\" type=\"QA\" ef=\"1.5\" NR=\"1\" In=\"2\" n=\"3\" "
        "nrs=\"4\" act=\"0\" ED=\"7\" ND=\"8\"/></item>",
        "<item type=\"two sided\"><side type=\"QA\" ef=\"1.5\" NR=\"1\" In=\"2\" n=\"3\" nrs=\"4\" act=\"0\" "
        "pr=\"2\" ED=\"7\" ND=\"8\" extra=\"1\"/><side type=\"AQ\" ef=\"1.5\" NR=\"1\" In=\"2\" n=\"3\" "
        "nrs=\"4\" act=\"0\" ND=\"8\"/></item>",
        // Texts: sections back to back and apart, none, an empty element, a second element.
        "<item type=\"two sided\"><itemq><![CDATA[a]]]]><![CDATA[>b]]>\n "
        "<![CDATA[c]]></itemq><itema/></item>",
        "<item type=\"two sided\"><itemq><![CDATA[first]]></itemq><itemq> </itemq><itema>\v\f</itema>"
        "<itema><![CDATA[]]></itema></item>",
        // Older files, other children, an empty card.
        "<item ef=\"2.0\" ND=\"5\"><itemq/><itema><![CDATA[old]]></itema></item>",
        "<item type=\"two sided\"><note x=\"1\"/><item type=\"two sided\"/><folder/></item>",
        "<item/>",
        "<item type=\"two sided\"></item>",
        // What the parser reads in place of the card reader: entities, comments, instructions, text,
        // sections outside a side, deeper elements.
        "<item type=\"two sided\"><side type=\"QA\" ND=\"1&amp;2\"/><itemq><![CDATA[e]]></itemq></item>",
        "<item type=\"two&#32;sided\"><itemq><![CDATA[e]]></itemq></item>",
        "<item type=\"two sided\"><!-- c --><itemq><![CDATA[c]]></itemq></item>",
        "<item type=\"two sided\"><itemq><?pi x?><![CDATA[p]]></itemq></item>",
        "<item type=\"two sided\">text<itemq><![CDATA[t]]></itemq></item>",
        "<item type=\"two sided\"><itemq>text<![CDATA[t]]></itemq><itema>&lt;</itema></item>",
        "<item type=\"two sided\"><![CDATA[loose]]><itemq><![CDATA[t]]></itemq></item>",
        "<item type=\"two sided\"><itemq><b/><![CDATA[t]]></itemq></item>",
        "<item type=\"two sided\"><itemq><CDATA>named</CDATA></itemq></item>",
    };
    for (const char *card : cards)
        bodies.push_back(std::string("<TessarinDB>\n<db name=\"D\">\n<folder>\n") + cards[0] + "\n" + card +
                         "\n</folder>\n" + card + "\n</db>\n</TessarinDB>");
    for (const std::string &body : bodies) {
        put(path, PROLOGUE + body);
        CLibrary streamed;
        ASSERT_EQ(streamed.load(path.c_str()), 1) << streamed.error();
        Fl_Tree_Item plain("Library", nullptr, 1, 1, nullptr, nullptr);
        plain.parent(&plain);
        CTreeXml xml;
        ASSERT_EQ(xml.loadxml(&plain, path.c_str(), loadtreenode, 1), 1);
        std::string tree = dir + "/tree.qv", lib = dir + "/lib.qv";
        ASSERT_EQ(xml.savexml(&plain, tree.c_str(), "TessarinDB", savetreenode, 1), 1);
        ASSERT_EQ(streamed.save(lib.c_str()), 1) << streamed.error();
        EXPECT_TRUE(readall(tree) == nocheck(readall(lib))) << readall(lib);
        plain.clear([](Fl_Tree_Item *item) {
            if (item->isitem()) delete static_cast<CDbTree *>(item->data());
        });
    }
}

// Cards the writer laid out, each changed by a byte or a stretch: wherever a card keeps the writer's
// exact layout it is read straight from its bytes, elsewhere by the flat reader or the parser, and
// every way must give what the tree reader gives of the same file (the same library, or the same
// error). The changes are drawn from a fixed seed near the bytes each way decides on.
TEST_F(LibraryFile, CardsNearTheWritersLayoutLoadAsTheTreeReaderReadsThem)
{
    setclocksource([] { return time_t(1797290000); });
    struct Restore {
        ~Restore() { setclocksource(nullptr); }
    } restore;
    // The writer's file: records with and without a priority, extreme numbers, texts with
    // brackets, an empty text and one that holds "]]>".
    std::string written;
    {
        CLibrary lib;
        ASSERT_EQ(loadtext(lib, "<TessarinDB><folder name=\"F\"><db name=\"D\" /></folder></TessarinDB>"), 1);
        std::vector<CDbTree *> dbs;
        lib.databases(dbs);
        ASSERT_EQ(dbs.size(), 1u);
        const char *const texts[][2] = {
            {"{\\rtf1\\ansi q \\u26481?}", "{\\rtf1 a]b]]c}"}, {"", "{\\rtf1 x]]>y}"}, {"q", ""}};
        for (int i = 0; i < 3; ++i) {
            sItem *card = newitem();
            card->itemq = texts[i][0];
            card->itema = texts[i][1];
            card->sideQA = sRepRecord{};
            card->sideQA.ef = 1.3f + float(i);
            card->sideQA.NR = i == 1 ? -7 : 12;
            card->sideQA.In = 365 * i;
            card->sideQA.ED = i == 2 ? -1 : 1537768413;
            card->sideQA.ND = i == 1 ? -21109 : 21058;
            card->sideAQ.pr = i;
            card->sideAQ.act = 1 - i % 2;
            dbs[0]->pushnew(card);
        }
        std::string out = dir + "/written.qv";
        ASSERT_EQ(lib.save(out.c_str()), 1) << lib.error();
        written = nocheck(readall(out));
    }
    const size_t first = written.find("<item"), last = written.rfind("</item>") + 7;
    ASSERT_NE(first, std::string::npos);
    const char palette[] = {'"', '\'', ' ', '\t', '\n', '\r', '&', '<', '>', '/', '=',
                            '-', '+',  '.', '0',  '9',  'x',  ']', '[', '!', 'Q', '\0'};
    // Pieces the parser reads otherwise than their bytes, or that end or begin what a reader expects.
    const char *const pieces[] = {"&#49;",      "&amp;",  "&quot;",    "<![CDATA[", "]]>",
                                  "<!-- c -->", "<?pi?>", " pr=\"1\"", "</item>",   "<side type=\"QA\" />",
                                  "\"",         "\n    "};
    std::mt19937 random(20261215);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    for (int round = 0; round < 1500; ++round) {
        std::string body = written;
        const size_t at = first + pick(last - first);
        const char byte = palette[pick(sizeof palette)];
        switch (round == 0 ? 6 : pick(6)) {
        case 0:
            body[at] = byte;
            break;
        case 1:
            body.insert(at, 1, byte);
            break;
        case 2:
            body.erase(at, 1 + pick(3) * pick(40));
            break;
        case 3:
            body.insert(at, body.substr(first + pick(last - first), 1 + pick(60)));
            break;
        case 4:
            body.insert(at, pieces[pick(sizeof pieces / sizeof *pieces)]);
            break;
        case 5: {
            // A number of up to seventeen digits, perhaps signed, or nothing, in place of the value
            // after `at`.
            const size_t value = body.find("=\"", at);
            if (value == std::string::npos || value > last) break;
            const size_t close = body.find('"', value + 2);
            std::string digits = pick(4) == 0 ? "-" : "";
            for (size_t n = pick(18); n > 0; --n)
                digits += char('0' + pick(10));
            body.replace(value + 2, close - value - 2, digits);
            break;
        }
        default: // the file as written
            break;
        }
        SCOPED_TRACE(body.substr(first, last - first + 40));
        put(path, body);
        CLibrary streamed;
        const int loaded = streamed.load(path.c_str());
        Fl_Tree_Item plain("Library", nullptr, 1, 1, nullptr, nullptr);
        plain.parent(&plain);
        CTreeXml xml;
        ASSERT_EQ(xml.loadxml(&plain, path.c_str(), loadtreenode, 1), loaded);
        if (loaded) {
            std::string tree = dir + "/tree.qv", lib = dir + "/lib.qv";
            ASSERT_EQ(xml.savexml(&plain, tree.c_str(), "TessarinDB", savetreenode, 1), 1);
            ASSERT_EQ(streamed.save(lib.c_str()), 1) << streamed.error();
            ASSERT_TRUE(readall(tree) == nocheck(readall(lib))) << readall(lib);
            if (round == 0) {
                EXPECT_EQ(readall(tree), written);
            }
        } else {
            ASSERT_EQ(streamed.error(), xml.error());
        }
        plain.clear([](Fl_Tree_Item *item) {
            if (item->isitem()) delete static_cast<CDbTree *>(item->data());
        });
    }
}

// Card texts read from the file stay what they were after the load is over, after the library
// that read them is gone and after every edit of other cards: copies, a card copied whole, texts
// replaced or cleared. (Under the address sanitizer a text kept past its memory is reported.)
TEST_F(LibraryFile, CardTextsOutliveTheLoadTheLibraryAndEdits)
{
    const char *const texts[][2] = {
        {"{\\rtf1 q0}", "{\\rtf1 a0 \\u26481?}"},
        {"q1]]", ""},
        {"", "a2\nline"},
        {"{\\rtf1 q3}", "{\\rtf1 a3}"},
    };
    std::string body = "<TessarinDB>\n<db name=\"D\">\n";
    for (const auto &t : texts)
        body += std::string("<item type=\"two sided\">\n  <itemq>\n    <![CDATA[") + t[0] +
                "]]>\n  </itemq>\n  <itema>\n    <![CDATA[" + t[1] + "]]>\n  </itema>\n</item>\n";
    body += "</db>\n</TessarinDB>\n";
    sItem whole;
    CSharedText question, answer;
    {
        auto lib = std::make_unique<CLibrary>();
        ASSERT_EQ(loadtext(*lib, body), 1) << lib->error();
        std::vector<CDbTree *> dbs;
        lib->databases(dbs);
        ASSERT_EQ(dbs.size(), 1u);
        std::vector<sItem *> &cards = dbs[0]->items;
        ASSERT_EQ(cards.size(), 4u);
        for (size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(cards[i]->itemq, texts[i][0]) << i;
            EXPECT_EQ(cards[i]->itema, texts[i][1]) << i;
        }
        whole.copyfrom(*cards[0]);
        question = cards[3]->itemq;
        answer = cards[3]->itema;
        // Edits of the library's cards touch no copy.
        cards[0]->setquestion("{\\rtf1 edited}");
        cards[3]->itema.clear();
        cards[3]->itemq += "more";
        EXPECT_EQ(cards[3]->itemq, std::string(texts[3][0]) + "more");
        EXPECT_EQ(whole.itemq, texts[0][0]);
        delete cards[1];
        cards.erase(cards.begin() + 1);
        // A load into the same library drops every card it held.
        ASSERT_EQ(loadtext(*lib, "<TessarinDB><db name=\"E\" /></TessarinDB>"), 1);
    }
    EXPECT_EQ(whole.itemq, texts[0][0]);
    EXPECT_EQ(whole.itema, texts[0][1]);
    EXPECT_EQ(question, texts[3][0]);
    EXPECT_EQ(answer, texts[3][1]);
    // A load that fails after some cards were read keeps nothing of them.
    CLibrary failed;
    EXPECT_EQ(loadtext(failed, body.substr(0, body.size() - 20)), 0);
    EXPECT_EQ(whole.itema, texts[0][1]);
}

TEST_F(LibraryFile, DamagedCardsGiveTheTreeReadersErrorAndLine)
{
    // Line feeds everywhere a card read straight from the text may hold them: between attributes, in
    // values, in sections, between sections and inside end tags.
    const std::string good =
        "<item type=\"two sided\">\n<side type=\"QA\" ND=\"3\"\n act=\"1\" x=\"a\nb\"/>\n"
        "<itemq>\n<![CDATA[line\nbreaks\n]]>\n\n<![CDATA[" +
        std::string(40, 'x') + "\n" + std::string(40, 'y') + "]]></itemq\n>\n</item\n>\n";
    const char *const damaged[] = {
        "<item type=\"two sided\"><side type=\"QA\" ef=1.5/></item>",
        "<item type=\"two sided\"><side type=\"QA\" ?></item>",
        "<item type=\"two sided\"><side type=\"QA\" ND=\"4/></item>",
        "<item type=\"two sided\"><side ty\"pe=\"QA\"/></item>",
        "<item type=\"two sided\"><itemq><![CDATA[open</itemq></item>",
        "<item type=\"two sided\"><itemq></itema></item>",
        "<item type=\"two sided\"><itemq></itemqx></item>",
        "<item type=\"two sided\"><itemq><![CDATA[a]]></itemq></itemx>",
        "<item type=\"two sided\">< side/></item>",
        "<item type=\"two sided\"><itemq>",
        "<item type=\"two sided\"><side type=\"QA\"",
    };
    for (const char *card : damaged) {
        std::string body = "<TessarinDB>\n<db name=\"D\">\n<folder>\n" + good + "<!-- c\n -->\n\n" + good +
                           card + "\n</folder>\n</db>\n";
        if (std::string(card).find("</item>") != std::string::npos) body += "</TessarinDB>\n";
        put(path, PROLOGUE + body);
        CLibrary lib;
        EXPECT_EQ(lib.load(path.c_str()), 0) << card;
        Fl_Tree_Item plain("Library", nullptr, 1, 1, nullptr, nullptr);
        plain.parent(&plain);
        CTreeXml xml;
        EXPECT_EQ(xml.loadxml(&plain, path.c_str(), loadtreenode, 1), 0) << card;
        EXPECT_EQ(lib.error(), xml.error()) << card;
        EXPECT_EQ(lib.root()->children(), 0) << card;
    }
}

TEST_F(LibraryFile, TooDeepALibraryIsNotWritten)
{
    CLibrary lib;
    Fl_Tree_Item *parent = lib.root();
    for (int i = 0; i < XML_MAX_DEPTH - 3; ++i)
        parent = parent->addfolder("f", 1, 1, nullptr, nullptr);
    CDbTree *db = new CDbTree;
    Fl_Tree_Item *leaf = parent->additem("D", 4, db, nullptr);
    ASSERT_EQ(lib.save(path.c_str()), 1) << "a database without cards still fits";
    CLibrary back;
    EXPECT_EQ(back.load(path.c_str()), 1) << back.error();
    db->pushitem(newitem());
    put(path, "old");
    EXPECT_EQ(lib.save(path.c_str()), 0) << "its card would nest too deeply to be read again";
    EXPECT_EQ(readall(path), "old");
    (void)leaf;
}
