/*
 * Runs the platform's folder and file calls against real folders and environment variables and
 * checks what they return. The queries for the user's folders are steered through HOME and the XDG
 * variables, so their tests set those first and ask afterwards. The calls that make, examine and
 * list things work on paths below a TempDir that each such test creates for itself, so no test
 * depends on what another left behind.
 */
#include "platform/FileInfo.h"
#include "platform/Folders.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(PlatformFolders, UserDataFolderFollowsEnvironment)
{
    TempDir tmp;
    struct Case {
        // Null means the variable is not set at all; an empty value is a case of its own, and both
        // fall back to HOME.
        const char *xdg;
        const char *home;
        std::string want;
    } cases[] = {
        {"/data/x", "/home/u", "/data/x/"},
        {"/data/x/", "/home/u", "/data/x/"},
        {nullptr, "/home/u", "/home/u/.local/share/"},
        {"", "/home/u", "/home/u/.local/share/"},
        {"relative/path", "/home/u/", "/home/u/.local/share/"}, // relative XDG values are ignored
    };
    for (const Case &c : cases) {
        ScopedEnv x("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(pf_userdatafolder(), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(PlatformFolders, DocumentsFolderIsAFolderWithSlash)
{
    TempDir tmp;
    ScopedEnv h("HOME", tmp.path().c_str());
    // Both variables point into the temporary folder, so the settings of whoever runs the test do
    // not steer the result.
    ScopedEnv cfg("XDG_CONFIG_HOME", (tmp / "config").c_str());
    std::string docs = pf_documentsfolder();
    ASSERT_FALSE(docs.empty());
    EXPECT_EQ(docs.back(), '/');
    PfFileInfo info;
    EXPECT_EQ(pf_fileinfo(docs, info), 1);
    EXPECT_TRUE(info.isfolder);
}

TEST(PlatformFolders, ProgramFileIsThisTest)
{
    std::string exe = pf_programfile();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '/');
    EXPECT_NE(exe.find("test_platform"), std::string::npos);
}

TEST(PlatformFolders, MakeFoldersCreatesEveryLevelAndAcceptsExisting)
{
    TempDir tmp;
    std::string deep = tmp / "a/b/c/";
    EXPECT_EQ(pf_makefolders(deep), 1);
    EXPECT_EQ(pf_makefolders(deep), 1);
    EXPECT_EQ(pf_makefolder(tmp / "a"), 1);
    // This call makes the last level only: missing does not exist, so x has no parent and the
    // result is 0.
    EXPECT_EQ(pf_makefolder(tmp / "missing/x"), 0);
    // A file in the way is not a folder.
    FILE *f = std::fopen((tmp / "file").c_str(), "w");
    std::fclose(f);
    EXPECT_EQ(pf_makefolder(tmp / "file"), 0);
    EXPECT_EQ(pf_makefolders(tmp / "file/sub"), 0);
}

TEST(PlatformFileInfo, SizesKindsAndListing)
{
    TempDir tmp;
    FILE *f = std::fopen((tmp / "five").c_str(), "wb");
    std::fputs("12345", f);
    std::fclose(f);
    ::mkdir((tmp / "sub").c_str(), 0755);

    PfFileInfo info;
    ASSERT_EQ(pf_fileinfo(tmp / "five", info), 1);
    EXPECT_EQ(info.size, 5);
    EXPECT_FALSE(info.isfolder);
    EXPECT_GT(info.modified, 0);
    ASSERT_EQ(pf_fileinfo(tmp / "sub", info), 1);
    EXPECT_TRUE(info.isfolder);
    EXPECT_EQ(pf_fileinfo(tmp / "none", info), 0);

    std::vector<PfFolderEntry> entries;
    ASSERT_EQ(pf_listfolder(tmp.path(), entries), 1);
    // Counted rather than flagged, so an entry listed twice fails too; names other than these two
    // are passed over.
    int files = 0, folders = 0;
    for (const auto &e : entries) {
        if (e.name == "five") {
            ++files;
            EXPECT_FALSE(e.isfolder);
        }
        if (e.name == "sub") {
            ++folders;
            EXPECT_TRUE(e.isfolder);
        }
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(pf_listfolder(tmp / "none", entries), -1);
}
