#include "common/ConsoleLog.h"
#include "common/FileChooser.h"
#include "common/TextFormat.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <thread>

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
    const char *mine = durationtext(&a);
    std::thread([] {
        int64_t b = 7200;
        durationtext(&b);
    }).join();
    EXPECT_STREQ(mine, "01:01:01");
}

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
    EXPECT_STREQ(lastchars(s, 99), "abcdef");
}

TEST(FileChooserLogic, StartFolderAndFilter)
{
    TempDir tmp;
    ScopedEnv home("HOME", tmp.path().c_str());
    ScopedEnv cfg("XDG_CONFIG_HOME", (tmp / "cfg").c_str());
    EXPECT_EQ(chooserstartfolder("/given/"), "/given/");
    EXPECT_EQ(chooserstartfolder(nullptr), tmp.path()); // no documents folder set up: home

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

TEST(ConsoleLog, WritesToStandardErrorAndFatalEnds)
{
    testing::internal::CaptureStderr();
    logout("a%d", 1);
    logline("b%s", "2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a1b2\n");
    EXPECT_EXIT(fatal("boom %d", 3), testing::ExitedWithCode(255), "boom 3");
}
