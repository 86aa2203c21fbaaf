/*
 * Tests small text helpers, the logic that prepares a file chooser, and the console log, without
 * opening a window. Most tests run a table of inputs and wanted results through one function. The
 * chooser tests point HOME and XDG_CONFIG_HOME into a temporary folder first, because the start
 * folder is derived from the user's environment.
 */
#include "common/ConsoleLog.h"
#include "common/FileChooser.h"
#include "common/TextFormat.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

// Hours wrap at a full day: 90000 seconds are 25 hours and read 01:00:00. Negative and null times
// both give zeros.
TEST(TextFormat, Durations)
{
    struct Case {
        int64_t secs;
        const char *want;
    } cases[] = {{0, "00:00:00"}, {3661, "01:01:01"}, {90000, "01:00:00"}, {-1, "00:00:00"}};
    for (const Case &c : cases)
        EXPECT_STREQ(durationtext(&c.secs), c.want) << c.secs;
    EXPECT_STREQ(durationtext(nullptr), "00:00:00");

    // Each thread reads its own text.
    int64_t a = 3661;
    // The pointer is kept while another thread formats 7200 seconds. With one buffer for all
    // threads it would then read 02:00:00.
    const char *mine = durationtext(&a);
    std::thread([] {
        int64_t b = 7200;
        durationtext(&b);
    }).join();
    EXPECT_STREQ(mine, "01:01:01");
}

// The limit counts the characters kept, not the dots, and a text as long as the limit is already
// cut. With limit 9 and head 2, nine letters become 2 + "..." + the last 7, which is longer than
// the original.
TEST(TextFormat, ShortenMiddleAndLastChars)
{
    struct Case {
        const char *text;
        int limit, head;
        const char *want;
    } cases[] = {
        {"abcdefghi", 10, 2, "abcdefghi"},
        {"abcdefghi", 9, 2, "ab...cdefghi"},
        {"abcdefghijkl", 6, 2, "ab...ijkl"},
        {"abcdefghijkl", 4, 9, "abcd..."}, // head kept within the limit
        {"", 0, 0, "..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shortenmiddle(c.text, c.limit, c.head), c.want) << c.text << " " << c.limit;

    std::string s = "abcdef";
    EXPECT_STREQ(lastchars(s, 0), "");
    EXPECT_STREQ(lastchars(s, 2), "ef");
    // Asking for more characters than there are gives the whole text.
    EXPECT_STREQ(lastchars(s, 99), "abcdef");
}

TEST(FileChooserLogic, StartFolderAndFilter)
{
    TempDir tmp;
    ScopedEnv home("HOME", tmp.path().c_str());
    ScopedEnv cfg("XDG_CONFIG_HOME", (tmp / "cfg").c_str());
    EXPECT_EQ(chooserstartfolder("/given/"), "/given/");
    EXPECT_EQ(chooserstartfolder(nullptr), tmp.path()); // no documents folder set up: home

    // Only a pattern that is exactly *.* becomes *, which also matches names without a dot; *.*x
    // stays as it is.
    struct Case {
        const char *in;
        const char *want;
    } cases[] = {
        {"All files\t*.*", "All files\t*"},
        {"Pictures\t*.{jpg,png}\nAll files\t*.*\n", "Pictures\t*.{jpg,png}\nAll files\t*\n"},
        {"Backup\t*.qva", "Backup\t*.qva"},
        {"Odd\t*.*x", "Odd\t*.*x"},
        {nullptr, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chooserfilter(c.in), c.want);
}

// A preset that names a folder opens the chooser there; any other opens it in the start folder, the
// name going with the folder opened.
TEST(FileChooserLogic, APresetThatNamesAFolderOpensThere)
{
    TempDir tmp;
    std::filesystem::create_directories(tmp / "home");
    std::filesystem::create_directories(tmp / "out");
    put(tmp / "afile", "x");
    ScopedEnv home("HOME", (tmp / "home").c_str());
    ScopedEnv cfg("XDG_CONFIG_HOME", (tmp / "cfg").c_str());
    const std::string docs = chooserstartfolder(nullptr);
    // HOME is set without a final slash, but the start folder has one, so a bare name can be
    // appended directly.
    ASSERT_EQ(docs, tmp / "home/");
    const std::string out = tmp / "out";
    // The same folder named from the working folder: up to the root, then down.
    std::string relative;
    // One "../" for each folder of the working path: from /a/b it takes two to reach the root. The
    // leading slash of out is then dropped to join on.
    for (const auto &part : std::filesystem::current_path().relative_path())
        if (!part.empty()) relative += "../";
    relative += out.substr(1);
    // A relative preset comes back as an absolute path with the "../" steps resolved, so the
    // wanted value has to be the canonical one.
    const std::string real = std::filesystem::canonical(out).string();
    struct Case {
        const char *what;
        const char *folder;
        std::string preset, wantfolder, wantpreset;
        // A string cannot hold null, so this flag tells a missing preset from an empty one.
        bool nopreset;
    } cases[] = {
        {"no preset", nullptr, "", docs, "", true},
        {"an empty preset", nullptr, "", docs, "", false},
        {"a bare name", nullptr, "zz.csv", docs, docs + "zz.csv", false},
        {"a bare name, a start folder given", "/given/", "zz.csv", "/given/", "/given/zz.csv", false},
        {"a path in another folder", nullptr, out + "/zz.csv", out, out + "/zz.csv", false},
        {"a path in another folder, a start folder given", "/given/", out + "/zz.csv", out, out + "/zz.csv",
         false},
        {"a path from the working folder", nullptr, relative + "/zz.csv", real, real + "/zz.csv", false},
        {"a folder that is not there", nullptr, tmp / "missing/zz.csv", docs, docs + "zz.csv", false},
        {"a file where the folder should be", nullptr, tmp / "afile/zz.csv", docs, docs + "zz.csv", false},
        {"a folder with no name after it", nullptr, out + "/", out, "", false},
        {"the root folder", nullptr, "/zz.csv", "/", "/zz.csv", false},
    };
    for (const Case &c : cases) {
        // An existing folder in the preset wins over the given start folder. If that folder is
        // missing or is a file, only the bare name is kept and joined to the start folder.
        const sChooserStart start = chooserstart(c.folder, c.nopreset ? nullptr : c.preset.c_str());
        EXPECT_EQ(start.folder, c.wantfolder) << c.what;
        EXPECT_EQ(start.preset, c.wantpreset) << c.what;
    }
}

TEST(ConsoleLog, WritesToStandardErrorAndFatalEnds)
{
    testing::internal::CaptureStderr();
    // logout adds no line end and logline does, so both texts land on one line.
    logout("a%d", 1);
    logline("b%s", "2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a1b2\n");
    // fatal ends the process, so it runs in a child, whose exit status and error output are
    // checked.
    EXPECT_EXIT(fatal("boom %d", 3), testing::ExitedWithCode(255), "boom 3");
}
