/*
 * Runs the updater against a local test server and a program folder of its own, checking both the
 * returned codes and the files on disk. In the fixture a test offers a version, calls check() and
 * then install(); the install is given no description path or running version, so it works from
 * what the check left in the same AutoUpdate object. The tests outside the fixture need no server
 * and cover address rules, version order, error texts, file replacement and the bullet text.
 */
#include "UpdateServer.h"

#include "common/AppFolders.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

class AutoUpdateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setbasefolder(dir / "base/");
        std::filesystem::create_directories(dir / "base");
        std::filesystem::create_directories(dir / "prog/help");
        put(dir / "prog/tessarin", "old program");
        put(dir / "prog/qvdat.dat", "old pack");
        au.setpublickey(server.publickey());
        au.setprogramfolder(dir / "prog/");
        // The help page is listed with a forward slash while the catalogue writes a backslash; the
        // two must be matched for it to install.
        au.setknownfiles({"tessarin", "qvdat.dat", "help/index.html"});
        au.settimeouts(2000, 3000);
    }
    void TearDown() override { setbasefolder(std::string()); }
    int check(const std::string &running = "1.2.0")
    {
        return au.run(server.host(), "/latest/update.xml" + std::string("?v=") + running, running, version,
                      news, 0);
    }
    int install() { return au.run(server.host(), "", "", version, news, 1); }
    void expectold()
    {
        EXPECT_EQ(slurp(dir / "prog/tessarin"), "old program");
        EXPECT_EQ(slurp(dir / "prog/qvdat.dat"), "old pack");
    }

    TempDir dir;
    UpdateServer server;
    AutoUpdate au;
    std::string version, news;
    const std::vector<sPackFile> files = {
        {"tessarin", "new program"}, {"qvdat.dat", "new pack"}, {"help\\index.html", "<html/>"}};
};

TEST_F(AutoUpdateTest, FindsAndInstallsANewerVersionKeepingBackups)
{
    server.offer("1.3.0", files, makepackage(files));
    ASSERT_EQ(check(), 0) << au.detail();
    EXPECT_EQ(version, "1.3.0");
    EXPECT_EQ(news, "-one\ntwo");
    ASSERT_EQ(install(), 0) << au.detail();
    EXPECT_EQ(slurp(dir / "prog/tessarin"), "new program");
    EXPECT_EQ(slurp(dir / "prog/qvdat.dat"), "new pack");
    EXPECT_EQ(slurp(dir / "prog/help/index.html"), "<html/>");
    EXPECT_EQ(slurp(dir / "prog/tessarin.bak"), "old program");
    EXPECT_EQ(slurp(dir / "prog/qvdat.dat.bak"), "old pack");
    // No help page existed before the install, so there was nothing to back up.
    EXPECT_FALSE(std::filesystem::exists(dir / "prog/help/index.html.bak"));
}

TEST_F(AutoUpdateTest, RefusesWhatItMustNotInstall)
{
    struct Case {
        const char *what;
        std::string version;
        // listed gives the digests in the description, packed the package's content. Where the two
        // agree, as in the rows with bad names, the digests cannot be the reason for the refusal.
        std::vector<sPackFile> listed, packed;
        bool signit;
        int check, install;
    } cases[] = {
        {"same version", "1.2", files, files, true, 7, 4},
        {"older version", "1.1.9", files, files, true, 7, 4},
        {"bad signature", "1.3", files, files, false, 4, 4},
        {"file differs from its digest", "1.3", files, {{"tessarin", "evil program"}}, true, 0, 6},
        {"file without digest", "1.3", {}, files, true, 0, 6},
        {"dot-dot name", "1.3", {{"../evil", "x"}}, {{"../evil", "x"}}, true, 0, 8},
        {"absolute name", "1.3", {{"/tmp/evil", "x"}}, {{"/tmp/evil", "x"}}, true, 0, 8},
        {"unknown name", "1.3", {{"libevil.so", "x"}}, {{"libevil.so", "x"}}, true, 0, 8},
        {"known name behind an unknown one",
         "1.3",
         {files[0], {"libevil.so", "x"}},
         {files[0], {"libevil.so", "x"}},
         true,
         0,
         8},
    };
    // The first three rows are refused at the check and come before any accepted one, so install()
    // has no offer to work from and gives 4. The others pass the check, which does not judge the
    // package's content, and fail at the install.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.offer(c.version, c.listed, makepackage(c.packed), c.signit);
        EXPECT_EQ(check(), c.check) << au.detail();
        EXPECT_EQ(install(), c.install) << au.detail();
        // In the last row the known file stands first in the package, so this also shows that it
        // does not stay installed when a later name is refused.
        expectold();
        EXPECT_FALSE(std::filesystem::exists(dir / "evil"));
        EXPECT_FALSE(std::filesystem::exists(dir / "prog/libevil.so"));
    }
}

TEST_F(AutoUpdateTest, EntriesOutsideThePackageAndAWrongMd5AreRefused)
{
    // The three contents make 26 bytes, so 99999 bytes from offset 5 run far past the package's
    // end. The name is a known one and cannot be the reason for the refusal.
    std::string pack = makepackage(files, {"tessarin 5 99999 1"});
    server.offer("1.3", files, pack);
    ASSERT_EQ(check(), 0);
    EXPECT_EQ(install(), 8);
    expectold();

    server.offer("1.3", files, makepackage(files));
    ASSERT_EQ(check(), 0);
    // Only the package changes, and only after the check: the 6 expected below depends on the
    // install fetching it afresh.
    server.put("/pkg/update.aup", makepackage(files) + "x"); // the MD5 of the description no longer fits
    EXPECT_EQ(install(), 6);
    expectold();
}

TEST_F(AutoUpdateTest, AFailureInTheMiddleOfTheSwapPutsEveryFileBack)
{
    // The second file's backup name is taken by a folder that cannot be removed: its swap fails
    // after the first file was already replaced.
    std::filesystem::create_directories(dir / "prog/qvdat.dat.bak/keep");
    server.offer("1.3", files, makepackage(files));
    ASSERT_EQ(check(), 0);
    EXPECT_EQ(install(), 8);
    expectold();
    // A file that was put back leaves no backup behind, and one that is new with the update must
    // not remain.
    EXPECT_FALSE(std::filesystem::exists(dir / "prog/tessarin.bak"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prog/help/index.html"));
}

TEST_F(AutoUpdateTest, ServerDownOrSlowGivesAClearErrorInTime)
{
    AutoUpdate down;
    down.setpublickey(server.publickey());
    down.settimeouts(1000, 1500);
    auto start = std::chrono::steady_clock::now();
    // Nothing listens there: no connection, not a failed download.
    EXPECT_EQ(down.run("http://127.0.0.1:1", "/latest/update.xml", "1.0", version, news, 0), 1);
    EXPECT_FALSE(down.detail().empty());
    EXPECT_EQ(AutoUpdate::errortext(1), "connection");
    EXPECT_EQ(down.run(server.host(), "/slow", "1.0", version, news, 0), 3);
    EXPECT_FALSE(down.detail().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(AutoUpdate::errortext(3), "download");
}

// A host without a scheme gets https, plain http passes only for loopback, and a refusal is an
// empty string. Host and path must each keep to their own part of the address, so a slash inside
// the host or a doubled one opening the path is refused.
TEST(AutoUpdate, AddressesAreSecureUnlessLoopback)
{
    EXPECT_EQ(AutoUpdate::makeurl("update.example.org", "/u.xml"), "https://update.example.org/u.xml");
    EXPECT_EQ(AutoUpdate::makeurl("http://127.0.0.1:8080", "/u.xml"), "http://127.0.0.1:8080/u.xml");
    EXPECT_EQ(AutoUpdate::makeurl("http://localhost", "/u.xml"), "http://localhost/u.xml");
    EXPECT_EQ(AutoUpdate::makeurl("http://update.example.org", "/u.xml"), "");
    EXPECT_EQ(AutoUpdate::makeurl("ftp://update.example.org", "/u.xml"), "");
    EXPECT_EQ(AutoUpdate::makeurl("update.example.org", "//evil.org/u.xml"), "");
    EXPECT_EQ(AutoUpdate::makeurl("evil.org/x", "/u.xml"), "");
}

TEST(AutoUpdate, VersionsAndTexts)
{
    // Parts compare as numbers, so 10 is above 9, and missing ones count as zero, which makes 1.3
    // equal to 1.3.0. In 1..2 the empty part is passed over: it reads as 1.2, newer than 1.1,
    // where a zero would make it 1.0.2 and older.
    struct {
        const char *a, *b;
        int newer;
    } cases[] = {{"1.2.10", "1.2.9", 1}, {"1.3", "1.3.0", 0}, {"1.3.0.1", "1.3", 1},
                 {"1.3", "1.3.0.1", 0},  {"2", "1.9.9", 1},   {"1..2", "1.1", 1}};
    for (auto &c : cases)
        EXPECT_EQ(AutoUpdate::isnewer(c.a, c.b), c.newer) << c.a << " " << c.b;
    EXPECT_EQ(AutoUpdate::errortext(-1), "Unkown error");
    EXPECT_EQ(AutoUpdate::errortext(9), "Unkown error");
    EXPECT_EQ(AutoUpdate::errortext(7), "update not req");
}

TEST(AutoUpdate, ReplaceFileKeepsTheFullNameAsBackup)
{
    TempDir dir;
    put(dir / "a.chm", "old");
    // Same stem, other extension: a backup named by swapping the extension would be a.bak for both
    // files.
    put(dir / "a.html", "other");
    put(dir / "new", "new");
    EXPECT_EQ(AutoUpdate::replacefile(dir / "a.chm", dir / "new"), 1);
    EXPECT_EQ(slurp(dir / "a.chm"), "new");
    EXPECT_EQ(slurp(dir / "a.chm.bak"), "old");
    EXPECT_EQ(slurp(dir / "a.html"), "other");
    EXPECT_EQ(AutoUpdate::replacefile(dir / "a.chm", dir / "missing"), 0);
    EXPECT_EQ(slurp(dir / "a.chm"), "new");
}

} // namespace

namespace
{

TEST(AutoUpdate, WhatsNewLinesBecomeBullets)
{
    EXPECT_EQ(text2rtfbullets("- one\n\ntwo"),
              "{\\rtf1\\ansi \\par \\ql \\par\\bullet1 one\\par \\bullet1 two\\par }");
    EXPECT_EQ(text2rtfbullets(""), "{\\rtf1\\ansi \\par \\ql \\par}");
    // Braces and backslashes of the text stay text.
    EXPECT_EQ(text2rtfbullets("A {braced} line"),
              "{\\rtf1\\ansi \\par \\ql \\par\\bullet1 A \\{braced\\} line\\par }");
    // Each backslash is doubled and followed by a space, even at the end of the line.
    EXPECT_EQ(text2rtfbullets("back\\slash\\\\"),
              "{\\rtf1\\ansi \\par \\ql \\par\\bullet1 back\\\\ slash\\\\ \\\\ \\par }");
    // One dash and the spaces after it are dropped, so --x keeps its second dash. A line of spaces
    // still gives an empty bullet, unlike a line without any characters.
    EXPECT_EQ(text2rtfbullets("-   word\n--x\n   "),
              "{\\rtf1\\ansi \\par \\ql \\par\\bullet1 word\\par \\bullet1 -x\\par \\bullet1 \\par }");
}

} // namespace
