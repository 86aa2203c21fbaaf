/*
 * Checks how CTreeXml writes a tree of items to an XML file and reads it back, down to the exact
 * bytes. A test builds a tree under a Root, saves it into a TempDir, then reads the file with
 * slurp or loads it and compares the result as a treeshape string. The callbacks log into trace
 * and traced, which the tests share, so trace is cleared just before each call whose log is
 * compared. The last argument of savexml and loadxml selects how items map to elements; the tests
 * cover 1, 0 and leaving it out.
 */
#include "TreeItem.h"
#include "TreeTestHelpers.h"
#include "TreeXml.h"

#include "testsupport/TempDir.h"
#include "xml/Xml_Doc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The item is made its own parent by address, so a Root has to stay where it was constructed.
struct Root {
    Fl_Tree_Item root{"root", nullptr, 1, 0, nullptr, nullptr};
    Root() { root.parent(&root); }
};

std::vector<std::string> trace;
// Never cleared, unlike trace, and it holds bare pointers: entries from before the latest load or
// save must not be read. Index from the end to reach the newest calls.
std::vector<Xml_Node *> traced;

// Records each call as "item|tag|children-so-far"; on saving, marks leaves with an attribute and a
// child element, as the library does with a database's cards.
void tracer(Fl_Tree_Item *item, Xml_Node *element)
{
    // Saving calls back once without an item, for the top element; that call is logged with
    // "(null)" and -1, for example "(null)|top|-1".
    trace.push_back(std::string(item ? item->name() : "(null)") + "|" + element->name() + "|" +
                    std::to_string(item ? item->children() : -1));
    traced.push_back(element);
}

void marker(Fl_Tree_Item *item, Xml_Node *element)
{
    // The call without an item is the one for the file's top element, so the version lands there
    // and nowhere else.
    if (!item) {
        element->addattribute("version", "1.0");
        return;
    }
    if (item->isitem()) {
        element->addattribute("retrate", "0.850000");
        element->addchild("dbstat")->addattribute("n", "1");
    }
}

// The fixture is read from the source tree, so the test does not depend on the working directory.
std::string fixture(const char *name)
{
    return slurp(std::string(TESSARIN_SOURCE_DIR) + "/treelist/tests/fixtures/" + name);
}

// The tree of the fixture file: open and closed folders, leaves, and names that need escaping.
void buildsample(Fl_Tree_Item *root)
{
    // The third argument of addfolder is the kind: 1 is an open folder, 2 a closed one.
    Fl_Tree_Item *f = root->addfolder("Languages & <more>", 1, 1, nullptr, nullptr);
    f->additem("\"Quotes\" & 'apostrophes'", 4, nullptr, nullptr);
    Fl_Tree_Item *closed = f->addfolder("Español – 日本語", 1, 2, nullptr, nullptr);
    closed->additem("Kanji N5", 4, nullptr, nullptr);
    root->addfolder("empty", 1, 1, nullptr, nullptr);
    root->additem("Capitals", 4, nullptr, nullptr);
}

TEST(TreeXml, SaveIsByteExact)
{
    TempDir dir;
    Root r;
    buildsample(&r.root);
    CTreeXml xml;
    // File names are appended to dir.path() directly, which relies on that path ending in a
    // separator.
    std::string path = dir.path() + "lib.qv";
    ASSERT_EQ(xml.savexml(&r.root, path.c_str(), "TessarinDB", marker, 1), 1);
    EXPECT_EQ(slurp(path), fixture("tree_sample.qv"));
}

TEST(TreeXml, RoundTripKeepsNamesOrderKindsAndState)
{
    TempDir dir;
    Root a;
    buildsample(&a.root);
    Fl_Tree_Item *leaf = treefind(&a.root, "Capitals");
    // Selection and icon 9 are set here to show that neither survives the file: the loaded leaf
    // must come back unselected and with icon 4.
    leaf->selected(1);
    leaf->icon(9);
    CTreeXml xml;
    std::string path = dir.path() + "lib.qv";
    ASSERT_EQ(xml.savexml(&a.root, path.c_str(), "TessarinDB", nullptr, 1), 1);

    Root b;
    // An item that exists before the load must stay first, as loading appends to the given root.
    b.root.additem("already here", 4, nullptr, nullptr);
    ASSERT_EQ(xml.loadxml(&b.root, path.c_str(), nullptr, 1), 1);
    // The first 6 characters of the saved tree's shape are "root+(". Cutting them off leaves the
    // children and the closing bracket, which must follow "already here " unchanged.
    EXPECT_EQ(treeshape(&b.root), "root+(already here " + treeshape(&a.root).substr(6));
    Fl_Tree_Item *back = treefind(&b.root, "Capitals");
    EXPECT_EQ(back->icon(), 4); // icons come back as the kind's defaults
    EXPECT_EQ(back->selected(), 0);
    Fl_Tree_Item *closed = treefind(&b.root, "Español – 日本語");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->kind(), 2);
    EXPECT_EQ(closed->icon(), 1);
    EXPECT_EQ(closed->icon2(), 2);
    EXPECT_NE(treefind(&b.root, "\"Quotes\" & 'apostrophes'"), nullptr);
    // Despite its name, loadline counts bytes: after a complete load it equals the file's size.
    EXPECT_EQ(xml.loadline(), (int)slurp(path).size());
}

// Callbacks run parent first and then in document order, for saving and loading alike. They differ
// in the child count: saving sees the finished tree, so A reports 2, while loading reports 0 for
// the same folder.
TEST(TreeXml, CallbackOrder)
{
    TempDir dir;
    Root r;
    treebuild(&r.root, "A+(x B-(y)) z");
    CTreeXml xml;
    std::string path = dir.path() + "t.xml";
    trace.clear();
    ASSERT_EQ(xml.savexml(&r.root, path.c_str(), "top", tracer, 1), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"(null)|top|-1", "A|folder|2", "x|item|0", "B|folder|1",
                                               "y|item|0", "z|item|0"}));
    Root back;
    trace.clear();
    ASSERT_EQ(xml.loadxml(&back.root, path.c_str(), tracer, 1), 1);
    // A folder is still empty when its callback runs.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"A|folder|0", "x|item|0", "B|folder|0", "y|item|0", "z|item|0"}));
    // The elements the callback was given stay readable until the next load or save.
    std::vector<std::string> names;
    // The load made five calls, so its elements are the last five entries; the six before them
    // come from the save. By now the elements are complete, so A shows its 2 children although its
    // item had none during the callback.
    for (size_t i = traced.size() - 5; i < traced.size(); i++)
        names.push_back(traced[i]->attribute("name") + "/" + std::to_string(traced[i]->nchildren()));
    EXPECT_EQ(names, (std::vector<std::string>{"A/2", "x/0", "B/1", "y/0", "z/0"}));
}

TEST(TreeXml, LoadCases)
{
    // Each row gives a document, the form flag, the expected tree and the expected callbacks as
    // "name|tag;". With flag 1 the top element is only a wrapper; with 0 it becomes an item
    // itself. Only the exact mode "closed" closes a folder, so "Closed", an empty mode and a
    // missing one all give an open one. Elements inside a tag other than folder are not turned
    // into items, as "hidden" under db shows. A nameless leaf prints as nothing, so "f+()" alone
    // cannot tell an empty folder from one holding such a leaf.
    struct Case {
        const char *doc;
        int siblings;
        const char *shape;
        const char *calls;
    } cases[] = {
        {"<?xml version=\"1.0\"?><T />", 1, "root+()", ""},
        {"<?xml version=\"1.0\"?><T><folder /></T>", 1, "root+(+())", "|folder;"},
        {"<?xml version=\"1.0\"?><T><folder name=\"a\" mode=\"Closed\" /><folder name=\"b\" mode=\"closed\" "
         "/>"
         "<folder name=\"c\" mode=\"\" /></T>",
         1, "root+(a+() b-() c+())", "a|folder;b|folder;c|folder;"},
        {"<?xml version=\"1.0\"?><T><db name=\"d\"><folder name=\"hidden\" /></db><item /></T>", 1,
         "root+(d )", "d|db;|item;"},
        {"<?xml version=\"1.0\"?><T><folder name=\"f\">text<![CDATA[x]]></folder></T>", 1, "root+(f+())",
         "f|folder;|CDATA;"},
        {"<?xml version=\"1.0\"?><T><item name=\"first\" name=\"second\" /></T>", 1, "root+(first)",
         "first|item;"},
        {"<?xml version=\"1.0\"?><folder name=\"top\"><item name=\"i\" /></folder>", 0, "root+(top+(i))",
         "top|folder;i|item;"},
        {"<?xml version=\"1.0\"?><T name=\"t\"><item name=\"i\" /></T>", 0, "root+(t)", "t|T;"},
    };
    TempDir dir;
    std::string path = dir.path() + "in.xml";
    for (const Case &c : cases) {
        put(path, c.doc);
        Root r;
        CTreeXml xml;
        trace.clear();
        EXPECT_EQ(xml.loadxml(&r.root, path.c_str(), tracer, c.siblings), 1) << c.doc;
        EXPECT_EQ(treeshape(&r.root), c.shape) << c.doc;
        std::string calls;
        // The child count after the last bar is cut off: "a|folder|0" becomes "a|folder;".
        for (const std::string &t : trace)
            calls += t.substr(0, t.rfind('|')) + ";";
        EXPECT_EQ(calls, c.calls) << c.doc;
    }
}

// The form without the siblings flag reads tags as names: every element becomes an item, a folder
// when it has child elements (a CDATA section counts as one), and the callback gets the parent item.
TEST(TreeXml, TagsAsNames)
{
    TempDir dir;
    std::string path = dir.path() + "tags.xml";
    put(path, "<?xml version=\"1.0\"?><lib name=\"ignored\"><deck><card /><card>text</card></deck>"
              "<note><![CDATA[z]]></note><empty /></lib>");
    Root r;
    r.root.additem("before", 4, nullptr, nullptr);
    CTreeXml xml;
    trace.clear();
    ASSERT_EQ(xml.loadxml(&r.root, path.c_str(), tracer), 1);
    // Plain text does not make a folder: the second card stays a leaf, while the CDATA section
    // turns note into one. The name attribute of lib has no effect here.
    EXPECT_EQ(treeshape(&r.root), "root+(before lib+(deck+(card card) note+(CDATA) empty))");
    // The parent already contains the new item when the callback runs: root reports 2 for lib
    // because "before" is the first child.
    EXPECT_EQ(trace, (std::vector<std::string>{"root|lib|2", "lib|deck|1", "deck|card|1", "deck|card|2",
                                               "lib|note|2", "note|CDATA|1", "lib|empty|3"}));
    Fl_Tree_Item *deck = treefind(&r.root, "deck");
    EXPECT_EQ(deck->kind(), 1);
    EXPECT_EQ(deck->icon(), 1);
    EXPECT_EQ(deck->icon2(), 2);
    EXPECT_EQ(treefind(&r.root, "empty")->icon(), 4);

    // The document breaks off with two elements open. The load must fail without a callback, and
    // root keeps the two children it had.
    put(path, "<?xml version=\"1.0\"?><lib><deck>");
    trace.clear();
    EXPECT_EQ(xml.loadxml(&r.root, path.c_str(), tracer), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(r.root.children(), 2);
}

TEST(TreeXml, FailedLoadAddsNothing)
{
    TempDir dir;
    std::string good = dir.path() + "good.xml";
    put(good, "<?xml version=\"1.0\"?><T><item name=\"a\" /></T>");
    // The first two texts contain a complete item before the error, so a loader that added items
    // while still parsing would leave a second "a" in the tree.
    const char *bad[] = {
        "<?xml version=\"1.0\"?><T><item name=\"a\" /><folder name=\"cut off\">", // truncated
        "<?xml version=\"1.0\"?><T><item name=\"a\"></T>",                        // wrong end tag
        "not xml at all",
    };
    Root r;
    CTreeXml xml;
    ASSERT_EQ(xml.loadxml(&r.root, good.c_str(), nullptr, 1), 1);
    int line = xml.loadline();
    EXPECT_GT(line, 0);
    // A file that cannot be read leaves the progress counter where it was.
    EXPECT_EQ(xml.loadxml(&r.root, (dir.path() + "absent.xml").c_str(), tracer, 1), 0);
    EXPECT_EQ(xml.loadline(), line);
    for (const char *text : bad) {
        std::string path = dir.path() + "bad.xml";
        put(path, text);
        trace.clear();
        EXPECT_EQ(xml.loadxml(&r.root, path.c_str(), tracer, 1), 0) << text;
        EXPECT_NE(xml.errorcode(), 0);
        EXPECT_TRUE(trace.empty());
    }
    // The loop left a parse error behind; the code must now be that of the failed open, so it
    // describes the latest call.
    EXPECT_EQ(xml.loadxml(&r.root, (dir.path() + "missing.xml").c_str(), tracer, 1), 0);
    EXPECT_EQ(xml.errorcode(), XML_ERR_OPEN);
    EXPECT_EQ(treeshape(&r.root), "root+(a)");
}

TEST(TreeXml, SaveFormsAndFailures)
{
    TempDir dir;
    CTreeXml xml;
    // The same childless root shows both forms: with 1 only its children are written, which leaves
    // a bare top element, while with 0 the root itself appears as a folder.
    Root empty;
    std::string path = dir.path() + "e.xml";
    ASSERT_EQ(xml.savexml(&empty.root, path.c_str(), "TessarinDB", nullptr, 1), 1);
    EXPECT_EQ(slurp(path), "<?xml version=\"1.0\" ?>\n<TessarinDB />\n");
    ASSERT_EQ(xml.savexml(&empty.root, path.c_str(), "T", nullptr, 0), 1);
    EXPECT_EQ(slurp(path),
              "<?xml version=\"1.0\" ?>\n<T>\n    <folder name=\"root\" mode=\"open\" />\n</T>\n");

    // A folder that does not exist: nothing is created.
    std::string nowhere = dir.path() + "no/such/folder/lib.qv";
    EXPECT_EQ(xml.savexml(&empty.root, nowhere.c_str(), "T", nullptr, 1), 0);
    EXPECT_EQ(xml.errorcode(), XML_ERR_WRITEOPEN);
    // A target that cannot be replaced stays as it was.
    std::string blocked = dir.path() + "blocked";
    // A directory with a file in it stands at the target path, so the save cannot put its own file
    // there.
    std::filesystem::create_directory(blocked);
    put(blocked + "/keep", "old");
    EXPECT_EQ(xml.savexml(&empty.root, blocked.c_str(), "T", nullptr, 1), 0);
    EXPECT_EQ(slurp(blocked + "/keep"), "old");
}

TEST(TreeXml, TheItemsOwnTagForm)
{
    TempDir dir;
    CTreeXml xml;
    std::string path = dir.path() + "t.xml";
    const std::string head = "<?xml version=\"1.0\" ?>\n";
    Root r;
    treebuild(&r.root, "A-(x) z");
    // In this form the saved item's name becomes its element's tag, so the root needs a name that
    // is a valid tag. The items below it are still written as folder and item elements.
    r.root.name("Library");
    trace.clear();
    ASSERT_EQ(xml.savexml(&r.root, path.c_str(), "T", tracer), 1);
    EXPECT_EQ(slurp(path), head + "<T>\n    <Library>\n        <folder name=\"A\" mode=\"closed\">\n"
                                  "            <item name=\"x\" />\n        </folder>\n"
                                  "        <item name=\"z\" />\n    </Library>\n</T>\n");
    EXPECT_EQ(trace, (std::vector<std::string>{"(null)|T|-1", "Library|Library|2", "A|folder|1", "x|item|0",
                                               "z|item|0"}));
    // A leaf holds only what the callback adds.
    Fl_Tree_Item *leaf = treefind(&r.root, "z");
    ASSERT_EQ(xml.savexml(leaf, path.c_str(), "T", marker), 1);
    EXPECT_EQ(slurp(path), head + "<T version=\"1.0\">\n    <z retrate=\"0.850000\">\n"
                                  "        <dbstat n=\"1\" />\n    </z>\n</T>\n");

    // Names that are no tags are refused: the file stays as it was.
    for (const char *name : {"My cards", "a<b", "1st", "x\"y", "CDATA", "", "-a"}) {
        SCOPED_TRACE(name);
        put(path, "old");
        leaf->name(name);
        EXPECT_EQ(xml.savexml(leaf, path.c_str(), "T", nullptr), 0);
        EXPECT_EQ(xml.errorcode(), CTreeXml::ERR_BADTAG);
        EXPECT_FALSE(xml.error().empty());
        EXPECT_EQ(slurp(path), "old");
    }
    for (const char *name : {"_a.b-1", "Español", "ns:x"}) {
        leaf->name(name);
        EXPECT_EQ(xml.savexml(leaf, path.c_str(), "T", nullptr), 1) << name;
    }
}

TEST(TreeXml, TooDeepToReloadIsNotSaved)
{
    TempDir dir;
    std::string path = dir.path() + "lib.qv";
    put(path, "old library");
    CTreeXml xml;
    // The root element plus the folders make the file's nesting; the reader takes XML_MAX_DEPTH.
    Root r;
    Fl_Tree_Item *p = &r.root;
    // The top element T is one level and the loop adds XML_MAX_DEPTH - 1 more, so the file nests
    // exactly as deep as the reader allows. With a limit of 4 that would be T and three folders.
    // Afterwards p is the deepest folder, where one more breaks the limit.
    for (int i = 0; i < XML_MAX_DEPTH - 1; i++)
        p = p->addfolder("f", 1, 1, nullptr, nullptr);
    ASSERT_EQ(xml.savexml(&r.root, path.c_str(), "T", nullptr, 1), 1);
    Root back;
    ASSERT_EQ(xml.loadxml(&back.root, path.c_str(), nullptr, 1), 1);

    // The successful save replaced the old text, so it is written again before the save that has
    // to leave it alone.
    put(path, "old library");
    p->addfolder("one too many", 1, 1, nullptr, nullptr);
    EXPECT_EQ(xml.savexml(&r.root, path.c_str(), "T", nullptr, 1), 0);
    EXPECT_EQ(xml.errorcode(), CTreeXml::ERR_TOODEEP);
    EXPECT_EQ(slurp(path), "old library");
}

TEST(TreeXml, LoadLineFromAnotherThread)
{
    TempDir dir;
    Root r;
    for (int i = 0; i < 2000; i++)
        r.root.additem(("database number " + std::to_string(i)).c_str(), 4, nullptr, nullptr);
    CTreeXml xml;
    std::string path = dir.path() + "big.qv";
    ASSERT_EQ(xml.savexml(&r.root, path.c_str(), "T", nullptr, 1), 1);
    long size = (long)slurp(path).size();

    Root back;
    std::atomic<bool> done{false};
    int seen = 0;
    // Reads the progress counter while the main thread is loading, so loadline must be callable
    // during loadxml. No reading may exceed the file size.
    std::thread poll([&] {
        while (!done.load()) {
            int line = xml.loadline();
            EXPECT_LE(line, size);
            seen = line > seen ? line : seen;
        }
    });
    // A failure must not leave the function here, as ASSERT_EQ would: destroying a thread that has
    // not been joined terminates the program.
    EXPECT_EQ(xml.loadxml(&back.root, path.c_str(), nullptr, 1), 1);
    done = true;
    poll.join();
    EXPECT_EQ(xml.loadline(), size);
    EXPECT_EQ(back.root.children(), 2000);
}

} // namespace
