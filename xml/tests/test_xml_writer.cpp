#include "testsupport/FileText.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "xml/XmlWriter.h"
#include "xml/Xml_Doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// A document saved with its check reads back as unchanged, through the reader that loads it (in its
// pieces) and on its own. The check covers every byte of the file but itself: any change before it,
// after it (where a hand edit appends) or of the order of the bytes reads as a change; a cut file and
// a file without a check each read as such. A file with the check of a version before reads as
// unchanged as long as it is as that version wrote it.
TEST(XmlCheck, ReaderTellsTheCheckOfTheBytesItLoaded)
{
    TempDir dir;
    Xml_Doc doc;
    Xml_Node *root = doc.top()->addchild("Root");
    // Large enough to be read in several pieces, the check's line across none or one of them.
    for (int i = 0; i < 13000; i++)
        root->addchild("item")->addattribute("text", "line " + std::to_string(i) + std::string(i % 37, 'x'));
    const std::string path = dir.path() + "/checked.xml";
    ASSERT_TRUE(doc.save(path, true));
    const std::string saved = readall(path);
    ASSERT_GT(saved.size(), size_t(600) << 10);
    const size_t at = saved.rfind("<!--check:");
    ASSERT_NE(at, std::string::npos);
    const size_t end = saved.find("-->", at) + 3;
    ASSERT_EQ(saved.substr(end), "\n</Root>\n");

    struct Case {
        const char *what;
        std::string text;
        int check;
    };
    std::string oneflipped = saved, digitchanged = saved, uppercase = saved, swapped = saved;
    oneflipped[saved.size() / 2] ^= 4;
    digitchanged[at + 17] = digitchanged[at + 17] == '0' ? '1' : '0';
    for (size_t i = at + 15; i < at + 31; i++)
        uppercase[i] = char(std::toupper(uppercase[i]));
    const bool hasletter = uppercase != saved;
    // Two blocks of 64 bytes at 64-byte boundaries in the same 1,024 bytes, swapped.
    const size_t block = (saved.size() / 2) / 1024 * 1024;
    std::swap_ranges(swapped.begin() + long(block), swapped.begin() + long(block) + 64,
                     swapped.begin() + long(block) + 128);
    ASSERT_NE(swapped, saved);
    const std::string card = "    <item text=\"added by hand\" />\n";
    const std::string aftercheck = saved.substr(0, end + 1) + card + saved.substr(end + 1);
    std::string longcard;
    while (longcard.size() < 600)
        longcard += card;
    const std::string longaftercheck = saved.substr(0, end + 1) + longcard + saved.substr(end + 1);
    // The check as the version before the one before wrote it: a digest of one multiply per byte,
    // of the bytes before the check.
    auto olderform = [&](const std::string &text) {
        const size_t check = text.rfind("<!--check:");
        uint64_t digest = 14695981039346656037ULL;
        for (size_t i = 0; i < check; i++)
            digest = (digest ^ (unsigned char)text[i]) * 1099511628211ULL;
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", (unsigned long long)digest);
        return text.substr(0, check + 10) + digits + text.substr(text.find("-->", check));
    };
    std::string olderchanged = olderform(saved);
    olderchanged[100] ^= 1;
    // A library as the version before wrote it, with its digest of eight lanes.
    const std::string older = readall(std::string(TESSARIN_SOURCE_DIR) + "/xml/tests/data/older-check.qv");
    ASSERT_NE(older.find("<!--check:a1dd3c3fc29b1b40-->"), std::string::npos);
    std::string olderflipped = older, olderswapped = older;
    olderflipped[older.size() / 3] ^= 2;
    size_t other = 1000;
    while (older[other] == older[200])
        other++;
    std::swap(olderswapped[200], olderswapped[other]);
    const size_t olderend = older.rfind("</TessarinDB>");
    const Case cases[] = {
        {"as saved", saved, 1},
        {"a byte in the middle changed", oneflipped, 0},
        {"the last byte before the check changed", saved.substr(0, at - 1) + "x" + saved.substr(at), 0},
        {"a byte after the check changed", saved.substr(0, end + 3) + "X" + saved.substr(end + 4), 0},
        {"a card put after the check", aftercheck, 0},
        {"cards of more than 256 bytes put after the check", longaftercheck, 0},
        {"two blocks swapped", swapped, 0},
        {"a line added after the end", saved + "<!-- -->\n", 0},
        {"a digit of the check changed", digitchanged, 0},
        {"cut inside the check", saved.substr(0, at + 15), 0},
        {"cut after the check", saved.substr(0, end + 1), 0},
        {"the check taken out", saved.substr(0, at) + saved.substr(saved.find('\n', at) + 1), -1},
        {"no check at all", doc.savetext(), -1},
        {"the check of the version before the one before", olderform(saved), 1},
        {"the check of the version before the one before, a byte changed", olderchanged, 0},
        {"the check of the version before", older, 1},
        {"the check of the version before, a byte changed", olderflipped, 0},
        {"the check of the version before, two bytes swapped", olderswapped, 0},
        {"the check of the version before, a card put after it",
         older.substr(0, olderend) + card + older.substr(olderend), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(path, c.text);
        const size_t check = c.text.rfind("<!--check:");
        const std::string body =
            check == std::string::npos
                ? c.text
                : c.text.substr(0, check) + (c.text.find("-->", check) == std::string::npos
                                                 ? ""
                                                 : c.text.substr(c.text.find("-->", check) + 3));
        Xml_Doc back;
        back.load(path); // a file cut inside the check is no document, but its check is read
        EXPECT_EQ(back.filecheck().check, c.check);
        EXPECT_EQ(back.filecheck().whole, xmlcheckdigest(c.text.data(), c.text.size()));
        EXPECT_EQ(back.filecheck().body, xmlcheckdigest(body.data(), body.size()));
        EXPECT_EQ(xmlfilecheck(path), c.check);
        // Fed in pieces of any size, the check's line cut anywhere.
        for (size_t piece : {size_t(1), size_t(7), size_t(100), size_t(255), size_t(256), size_t(4097)}) {
            CXmlCheckReader reader(c.text.size());
            for (size_t from = 0; from < c.text.size(); from += piece)
                reader.feed(c.text.data() + from, std::min(piece, c.text.size() - from));
            CXmlFileCheck fed = reader.finish(c.text.data());
            EXPECT_EQ(fed.check, c.check) << piece;
            EXPECT_EQ(fed.body, back.filecheck().body) << piece;
            EXPECT_EQ(fed.whole, back.filecheck().whole) << piece;
        }
    }
    // Upper-case digits are not what the writer writes: the check does not hold.
    if (hasletter) {
        put(path, uppercase);
        EXPECT_EQ(xmlfilecheck(path), 0);
    }
    // A file that cannot be read has no check that holds; a text from memory has none.
    EXPECT_EQ(xmlfilecheck(dir.path() + "/none.xml"), 0);
    EXPECT_EQ(xmlfilecheck(dir.path()), 0);
    Xml_Doc frommemory;
    ASSERT_TRUE(frommemory.loadbuffer(saved.data(), saved.size()));
    EXPECT_EQ(frommemory.filecheck().check, 0);
}
