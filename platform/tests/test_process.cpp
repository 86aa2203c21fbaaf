/*
 * Starts real programs and checks how the process calls report on them: the output captured, the
 * exit code, and whether the start succeeded at all. A capturing call gives output and code
 * together, a spawned program is waited for by its process id, and a watched one is followed
 * through a shared sProcessWatch that the test polls. The remaining tests check which addresses
 * and documents are turned away.
 */
#include "platform/Process.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(PlatformProcess, RunCaptureTakesArgumentsLiterally)
{
    std::string out;
    // A value printf does not return here, so the 0 expected below must have been stored by the
    // call.
    int code = -5;
    // A shell would expand these; an argv array hands them over as they stand.
    ASSERT_EQ(pf_runcapture({"printf", "%s|", "$HOME", "a b", "`id`;x"}, out, &code), 1);
    EXPECT_EQ(code, 0);
    // printf uses its format again for each further argument, so three arguments give three
    // pieces, each closed by a bar.
    EXPECT_EQ(out, "$HOME|a b|`id`;x|");
}

TEST(PlatformProcess, ExitCodesAndMissingPrograms)
{
    std::string out;
    int code = 0;
    // The result tells that the program ran; that it failed shows only in the code.
    ASSERT_EQ(pf_runcapture({"false"}, out, &code), 1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(pf_runcapture({"tessarin-no-such-program"}, out, &code), 0);
    EXPECT_EQ(pf_runcapture({}, out, &code), 0);
    EXPECT_EQ(pf_spawn({"tessarin-no-such-program"}), 0);

    int pid = 0;
    ASSERT_EQ(pf_spawn({"sh", "-c", "exit 7"}, &pid), 1);
    ASSERT_EQ(pf_waitprocess(pid, &code), 1);
    EXPECT_EQ(code, 7);
}

TEST(PlatformProcess, CaptureIsCapped)
{
    std::string out;
    // Reaching the cap is no failure: 1000 of the 100000 bytes are kept and the call still returns
    // 1.
    ASSERT_EQ(pf_runcapture({"head", "-c", "100000", "/dev/zero"}, out, nullptr, 1000), 1);
    EXPECT_EQ(out.size(), 1000u);
}

TEST(PlatformProcess, OnlyWebLinksAreOpened)
{
    struct Case {
        const char *url;
        bool ok;
    } cases[] = {
        {"http://example.org/a?b=c", true},
        {"HTTPS://example.org", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"-http://x", false},
        {"http://exa mple.org", false},
        {"http://example.org/\n--help", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pf_isweburl(c.url), c.ok) << c.url;
    EXPECT_EQ(pf_openurl("file:///etc/passwd"), 0);
}

TEST(PlatformProcess, OpenDocumentNeedsAnExistingFile)
{
    TempDir tmp;
    EXPECT_EQ(pf_opendocument(tmp / "missing.pdf"), 0);
    EXPECT_EQ(pf_opendocument(""), 0);
}

TEST(PlatformProcess, AWatchedProgramReportsHowItEnded)
{
    struct Case {
        std::vector<std::string> argv;
        // An exitcode of -1 stands for a program ended by a signal, as with the shell that kills
        // itself below.
        int started, exitcode;
    } cases[] = {
        {{"sh", "-c", "exit 3"}, 1, 3},
        {{"true"}, 1, 0},
        {{"sh", "-c", "kill -9 $$"}, 1, -1},
        {{"tessarin-no-such-program"}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argv[0] + " " + (c.argv.size() > 2 ? c.argv[2] : ""));
        auto watch = std::make_shared<sProcessWatch>();
        ASSERT_EQ(pf_spawnwatched(c.argv, watch), c.started);
        if (!c.started) {
            EXPECT_EQ(watch->ended.load(), 0);
            continue;
        }
        // At most 500 waits of 10 milliseconds, about five seconds; the check after the loop tells
        // a program that ended from a wait given up.
        for (int i = 0; i < 500 && !watch->ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(watch->ended.load(), 1);
        EXPECT_EQ(watch->exitcode.load(), c.exitcode);
    }
    auto watch = std::make_shared<sProcessWatch>();
    EXPECT_EQ(pf_openurlwatched("file:///etc/passwd", watch), 0);
}
