/*
 * Checks that the edit lock and the autosave lock shut each other out across two threads, that
 * edit locks nest on one thread, and that the try calls return 0 while the other side holds.
 */
#include "EditLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(EditLock, CommandAndAutosaveNeverOverlap)
{
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto work = [&](bool autosave) {
        for (int i = 0; i < 2000; ++i) {
            if (autosave)
                setautosaving(1);
            else
                seteditlock(1);
            // fetch_add returns the old count, so a non-zero result means the other thread is
            // inside too.
            if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
            inside.fetch_sub(1);
            if (autosave)
                setautosaving(0);
            else
                seteditlock(0);
        }
    };
    std::thread a(work, true);
    std::thread b(work, false);
    a.join();
    b.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(geteditlock(), 0);
    EXPECT_EQ(getautosaving(), 0);
}

TEST(EditLock, NestedCommandsHoldUntilTheOuterLetsGo)
{
    seteditlock(1);
    seteditlock(1);
    // One release undoes only one of the two acquires.
    seteditlock(0);
    EXPECT_EQ(geteditlock(), 1);
    EXPECT_EQ(trylockautosave(20), 0);
    seteditlock(0);
    EXPECT_EQ(geteditlock(), 0);
    EXPECT_EQ(trylockautosave(20), 1);
    EXPECT_EQ(trylockedit(20), 0) << "a command must not start while an autosave reads the library";
    setautosaving(0);
}
