#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "xml/Xml_Doc.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string roundtrip(Xml_Doc &doc)
{
    std::string text = doc.savetext();
    Xml_Doc back;
    EXPECT_TRUE(back.loadbuffer(text.data(), text.size())) << back.error();
    return back.savetext();
}

std::string tempdir()
{
    std::string d = std::string(TESSARIN_BINARY_DIR) + "/xml_writer_tests";
    mkdir(d.c_str(), 0755);
    return d;
}

} // namespace

TEST(XmlWriter, LayoutOfTheExampleDocument)
{
    Xml_Doc doc;
    Xml_Node *r = doc.top()->addchild("r");
    r->addattribute("v", "1");
    r->addchild("a");
    r->addchild("b")->settext("x&y");
    r->addchild("c")->addcdata("raw");
    EXPECT_EQ(doc.savetext(), "<?xml version=\"1.0\" ?>\n"
                              "<r v=\"1\">\n"
                              "    <a />\n"
                              "    <b>x&amp;y</b>\n"
                              "    <c>\n"
                              "        <![CDATA[raw]]>\n"
                              "    </c>\n"
                              "</r>\n");
}

TEST(XmlWriter, EdgeLayouts)
{
    Xml_Doc empty;
    EXPECT_EQ(empty.savetext(), "<?xml version=\"1.0\" ?>\n");

    Xml_Doc two;
    two.top()->addchild("first");
    two.top()->addchild("second");
    EXPECT_EQ(two.savetext(), "<?xml version=\"1.0\" ?>\n<first />\n");

    Xml_Doc mixed;
    Xml_Node *p = mixed.top()->addchild("p");
    p->addchild("q");
    p->settext("t");
    EXPECT_EQ(mixed.savetext(), "<?xml version=\"1.0\" ?>\n<p>\n    <q />\nt</p>\n");
    // The layout's white space joins the text on reading.
    std::string text = mixed.savetext();
    Xml_Doc back;
    ASSERT_TRUE(back.loadbuffer(text.data(), text.size()));
    EXPECT_EQ(back.root()->text(), "\n    \nt");
}

TEST(XmlWriter, EscapingRoundTripsByteForByte)
{
    Xml_Doc doc;
    Xml_Node *r = doc.top()->addchild("r");
    std::string value = "both \"quotes\" and 'single' <tags> & \xC3\xA4\xC3\xB6\xC2\xAE \xE4\xF6";
    r->addattribute("v", value);
    r->addattribute("v", "second");
    r->addchild("t")->settext("line one\nline two & more");
    r->addchild("c")->addcdata("ends ]]> early ]]]]> twice ]]>");
    std::string text = doc.savetext();
    EXPECT_NE(text.find("v=\"both &quot;quotes&quot; and &apos;single&apos; &lt;tags&gt; &amp; "
                        "\xC3\xA4\xC3\xB6\xC2\xAE \xE4\xF6\" v=\"second\""),
              std::string::npos);
    Xml_Doc back;
    ASSERT_TRUE(back.loadbuffer(text.data(), text.size())) << back.error();
    Xml_Node *b = back.root();
    EXPECT_EQ(b->attribute("v"), value);
    EXPECT_EQ(b->attributeat(1).value, "second");
    EXPECT_EQ(b->child(0)->text(), "line one\nline two & more");
    ASSERT_EQ(b->child(1)->nchildren(), 1);
    EXPECT_EQ(b->child(1)->child(0)->text(), "ends ]]> early ]]]]> twice ]]>");
    // Line feeds no longer gain a carriage return on every save.
    EXPECT_EQ(roundtrip(back), text);
}

// A document with every shape the writer lays out: attributes needing escapes, repeated names,
// empty elements, nesting, CDATA holding "]]>", deep nesting and long values.
static void buildlayoutdocument(Xml_Doc &doc)
{
    Xml_Node *r = doc.top()->addchild("Tessarin");
    r->addattribute("version", "1");
    r->addattribute("title", "A & B <\"quoted\"> 'single' \xC3\xA4\xE4");
    Xml_Node *db = r->addchild("db");
    db->addattribute("name", "first");
    for (int i = 0; i < 3; i++) {
        Xml_Node *card = db->addchild("item");
        card->addattribute("id", std::to_string(i));
        card->addattribute("id", "again");
        card->addchild("q")->settext("question " + std::to_string(i) + "\nsecond line & more");
        card->addchild("a")->settext(std::string(300, char('a' + i)));
        card->addchild("empty");
    }
    r->addchild("nested")->addchild("inner")->addchild("deeper")->addchild("deepest")->addattribute("x", "");
    r->addchild("raw")->addcdata("ends ]]> early ]]]]> twice ]]>");
}

TEST(XmlWriter, OutputIsByteIdenticalToTheCheckedInFixture)
{
    // The fixture was written by the writer as it stood before the reader learnt to accept
    // "<T/>" and trailing comments; the writer's output must never change.
    const std::string fixture = readall(std::string(TESSARIN_SOURCE_DIR) + "/xml/tests/data/layout.xml");
    ASSERT_FALSE(fixture.empty());
    Xml_Doc doc;
    buildlayoutdocument(doc);
    EXPECT_EQ(doc.savetext(), fixture);

    // Read back and written again: the same bytes, also from a hand-edited form of it.
    Xml_Doc back;
    ASSERT_TRUE(back.loadbuffer(fixture.data(), fixture.size())) << back.error();
    EXPECT_EQ(back.savetext(), fixture);
    std::string edited = fixture;
    for (size_t at; (at = edited.find(" />")) != std::string::npos;)
        edited.replace(at, 3, "/>");
    edited.insert(edited.rfind("</Tessarin>"), "    <!-- edited by hand -->\n");
    Xml_Doc hand;
    ASSERT_TRUE(hand.loadbuffer(edited.data(), edited.size())) << hand.error();
    EXPECT_EQ(hand.savetext(), fixture);
}

TEST(XmlWriter, EncodeAndDecode)
{
    EXPECT_EQ(Xml_Doc::encode("<&>\"'\xE4"), "&lt;&amp;&gt;&quot;&apos;\xE4");
    EXPECT_EQ(Xml_Doc::decode("&Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;&reg;&amp;lt;&bogus;&"),
              "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC2\xAE&lt;&bogus;&");
    for (std::string s : {"", "plain", "&amp;", "&&&;;", "a<b>c\"d'e"})
        EXPECT_EQ(Xml_Doc::decode(Xml_Doc::encode(s)), s);
}

TEST(XmlWriter, SaveReplacesAndReportsOpenFailure)
{
    std::string dir = tempdir();
    std::string path = dir + "/saved.xml";
    Xml_Doc doc;
    doc.top()->addchild("r")->settext("one");
    ASSERT_TRUE(doc.save(path)) << doc.error();
    EXPECT_EQ(readall(path), doc.savetext());

    std::string missing = dir + "/no/such/folder/x.xml";
    EXPECT_FALSE(doc.save(missing));
    EXPECT_EQ(doc.errorcode(), XML_ERR_WRITEOPEN);
    EXPECT_FALSE(std::ifstream(missing).good());
    std::remove(path.c_str());
}

// Every save that cannot begin says why, in the system's words. The read-only folder is tried by
// a user other than the folder's owner (as root, the program drops to uid 65534 in a child, since
// root may write anywhere).
TEST(XmlWriter, FailedSavesNameTheSystemsReason)
{
    TempDir tmp;
    ::chmod(tmp.path().c_str(), 0755);
    std::ofstream(tmp / "plain") << "a file";
    ::mkdir((tmp / "readonly").c_str(), 0555);
    const struct {
        std::string path, reason;
    } cases[] = {
        {tmp / "missing/x.xml", "No such file or directory"},
        {tmp / "plain/x.xml", "Not a directory"},
        {tmp / "readonly/x.xml", "Permission denied"},
    };
    for (const auto &c : cases) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipefd[0]);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            Xml_Doc doc;
            doc.top()->addchild("r");
            std::string text =
                doc.save(c.path) ? "saved" : std::to_string(doc.errorcode()) + " " + doc.error();
            _exit(write(pipefd[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1);
        }
        close(pipefd[1]);
        std::string got;
        char buf[512];
        for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;)
            got.append(buf, size_t(n));
        close(pipefd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.path;
        EXPECT_EQ(got, std::to_string(XML_ERR_WRITEOPEN) + " Could not open file \"" + c.path +
                           "\" for writing: " + c.reason);
    }
}

TEST(XmlWriter, FullDiskLeavesTheOldFileUntouched)
{
    std::string dir = tempdir();
    std::string path = dir + "/full.xml";
    Xml_Doc small;
    small.top()->addchild("old")->settext("kept");
    ASSERT_TRUE(small.save(path));
    std::string before = readall(path);

    Xml_Doc big;
    Xml_Node *r = big.top()->addchild("r");
    for (int i = 0; i < 20000; i++)
        r->addchild("item")->addcdata(std::string(100, 'x'));

    // A file size limit makes writes fail the way a full disk does.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &lim);
        bool saved = big.save(path);
        _exit(!saved && big.errorcode() == XML_ERR_WRITE && big.error().find("Could not save:") == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readall(path), before);
    // No temporary file is left beside the target.
    std::string listing;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        listing += e.path().filename().string() + " ";
    EXPECT_EQ(listing.find(".full.xml"), std::string::npos) << listing;
    std::remove(path.c_str());
}

TEST(XmlWriter, ReadOnlyFolderLeavesTheOldFileUntouched)
{
    asunprivileged([](const std::string &folder) {
        std::string dir = folder + "/readonly";
        mkdir(dir.c_str(), 0755);
        std::string path = dir + "/kept.xml";
        Xml_Doc doc;
        doc.top()->addchild("old");
        ASSERT_TRUE(doc.save(path));
        std::string before = readall(path);
        chmod(dir.c_str(), 0555);
        doc.root()->settext("new");
        EXPECT_FALSE(doc.save(path));
        EXPECT_EQ(doc.errorcode(), XML_ERR_WRITEOPEN);
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(readall(path), before);
    });
}
