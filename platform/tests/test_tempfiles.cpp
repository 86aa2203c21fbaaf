/*
 * Checks the temp file helpers against a real folder that each test makes for itself, reading the
 * results back from the file system through stat and access. The return codes are pinned along
 * with the effects: 1 for success, 0 for failure, and -1 where a move finds its target taken.
 */
#include "platform/TempFiles.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

static unsigned modeof(const std::string &p)
{
    struct stat st;
    // A failed stat gives 0xFFFF, which no mode masked with 0777 can equal, so a missing path
    // fails the comparison.
    return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0xFFFFu;
}

TEST(PlatformTempFiles, PrivateFolderIsMadeOrTightened)
{
    TempDir tmp;
    EXPECT_EQ(pf_makeprivatefolder(tmp / "p"), 1);
    EXPECT_EQ(modeof(tmp / "p"), 0700u);
    ::chmod((tmp / "p").c_str(), 0755);
    EXPECT_EQ(pf_makeprivatefolder(tmp / "p"), 1);
    EXPECT_EQ(modeof(tmp / "p"), 0700u);
    // The parent "no" is missing too, and the call is expected to fail.
    EXPECT_EQ(pf_makeprivatefolder(tmp / "no/such"), 0);
    EXPECT_EQ(pf_makeprivatefolder(""), 0);
}

TEST(PlatformTempFiles, FilesAreNewPrivateAndDistinct)
{
    TempDir tmp;
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::string p;
        ASSERT_EQ(pf_maketempfile(tmp.path(), "QZ", ".tmp", p), 1);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(p.rfind(tmp / "QZ", 0), 0u) << p;
        EXPECT_EQ(p.substr(p.size() - 4), ".tmp");
        EXPECT_EQ(modeof(p), 0600u);
        EXPECT_TRUE(seen.insert(p).second) << "name handed out twice: " << p;
    }
    std::string p;
    EXPECT_EQ(pf_maketempfile(tmp / "missing", "QZ", "", p), 0);
}

TEST(PlatformTempFiles, FoldersAreNewAndPrivate)
{
    TempDir tmp;
    std::string a, b;
    ASSERT_EQ(pf_maketempfolder(tmp.path(), "dl", a), 1);
    ASSERT_EQ(pf_maketempfolder(tmp.path(), "dl", b), 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.back(), '/');
    EXPECT_EQ(modeof(a), 0700u);
}

TEST(PlatformTempFiles, MoveNeverReplacesAFile)
{
    TempDir tmp;
    std::string a, b;
    ASSERT_EQ(pf_maketempfile(tmp.path(), "a", ".x", a), 1);
    ASSERT_EQ(pf_maketempfile(tmp.path(), "b", ".x", b), 1);
    EXPECT_EQ(pf_movenew(a, b), -1); // b is there: both stay
    EXPECT_EQ(::access(a.c_str(), F_OK), 0);
    EXPECT_EQ(pf_movenew(a, tmp / "c.x"), 1);
    EXPECT_NE(::access(a.c_str(), F_OK), 0);
    EXPECT_EQ(::access((tmp / "c.x").c_str(), F_OK), 0);
    EXPECT_EQ(pf_movenew(tmp / "none", tmp / "d.x"), 0);
    // The source c.x exists by now, so the 0 comes from the missing target folder.
    EXPECT_EQ(pf_movenew(tmp / "c.x", tmp / "no/such/d.x"), 0);
}
