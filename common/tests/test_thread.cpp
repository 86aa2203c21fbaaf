/*
 * Exercises CThread through its whole life: starting, stopping, restarting, keeping and
 * destroying. The tests that run a worker hand it a Job and read the atomic counters afterwards to
 * learn how it ended. A Job lives on the test's stack, so its worker must be finished with it
 * before the test returns.
 */
#include "common/Thread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

using namespace std::chrono_literals;

// A worker that runs until it is asked to stop or released, counting how it ended.
struct Job {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<int> stoppedbyrequest{0};
    std::atomic<int> finished{0};
};

unsigned loopuntilstopped(void *p)
{
    Job *job = static_cast<Job *>(p);
    job->started = true;
    while (!CThread::shouldstop() && !job->release)
        std::this_thread::sleep_for(1ms);
    // Asked again because release ends the loop too, and only a stop request may count here.
    if (CThread::shouldstop()) ++job->stoppedbyrequest;
    // Raised last, so whoever sees it finds stoppedbyrequest already settled.
    ++job->finished;
    return 0;
}

unsigned quick(void *p)
{
    ++static_cast<Job *>(p)->finished;
    return 0;
}

// Gives up silently after 5000 sleeps of 1 ms, at least five seconds; the caller's own check must
// catch a count that never came.
void waitfor(const std::atomic<int> &v, int want)
{
    for (int i = 0; i < 5000 && v < want; ++i)
        std::this_thread::sleep_for(1ms);
}

} // namespace

TEST(Thread, FreshAndClearedWrappersAreNotRunning)
{
    CThread t;
    EXPECT_FALSE(t.isrunning());
    t.clear();
    EXPECT_FALSE(t.isrunning());
    EXPECT_FALSE(CThread::shouldstop()); // not inside a worker
    EXPECT_EQ(t.keep(), 0);
}

TEST(Thread, RunsToTheEndAndKillOnlyClears)
{
    Job job;
    CThread t(quick, &job);
    waitfor(job.finished, 1);
    // The routine raises finished before its thread has ended, so isrunning() may still hold for a
    // moment.
    for (int i = 0; i < 1000 && t.isrunning(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(t.isrunning());
    t.kill();
    EXPECT_EQ(job.finished, 1);
}

TEST(Thread, StopAsksTheRoutineAndWaits)
{
    Job job;
    CThread t;
    ASSERT_TRUE(t.start(loopuntilstopped, &job, 0));
    EXPECT_TRUE(t.isrunning());
    t.stop();
    // The routine has returned by the time stop() does: nothing of it runs on.
    EXPECT_EQ(job.finished, 1);
    EXPECT_EQ(job.stoppedbyrequest, 1);
    EXPECT_FALSE(t.isrunning());
}

TEST(Thread, RestartStopsThePreviousThread)
{
    Job first, second;
    CThread t(loopuntilstopped, &first);
    // With 1 as the last argument the first worker has ended before start() returns, so its
    // counters need no waiting.
    ASSERT_TRUE(t.start(loopuntilstopped, &second, 1));
    EXPECT_EQ(first.finished, 1);
    EXPECT_EQ(first.stoppedbyrequest, 1);
    EXPECT_TRUE(t.isrunning());
    t.stop();
    EXPECT_EQ(second.stoppedbyrequest, 1);
}

TEST(Thread, StartWithoutRestartLeavesThePreviousRunning)
{
    Job first, second;
    {
        CThread t(loopuntilstopped, &first);
        // With 0 the wrapper turns to the second worker, and only release can end the first.
        ASSERT_TRUE(t.start(loopuntilstopped, &second, 0));
        EXPECT_TRUE(t.isrunning());
        EXPECT_EQ(first.finished, 0);
    } // destroying the wrapper stops the thread it answers for
    EXPECT_EQ(second.stoppedbyrequest, 1);
    EXPECT_EQ(first.finished, 0);
    first.release = true;
    waitfor(first.finished, 1);
    EXPECT_EQ(first.finished, 1);
    EXPECT_EQ(first.stoppedbyrequest, 0);
}

TEST(Thread, DestructionStopsUnlessKept)
{
    Job stopped, kept;
    {
        CThread t(loopuntilstopped, &stopped);
    }
    EXPECT_EQ(stopped.stoppedbyrequest, 1);
    {
        CThread t(loopuntilstopped, &kept);
        t.setkeep(1);
    }
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(kept.finished, 0);
    // No wrapper answers for this worker any more; unreleased, it would go on reading kept after
    // the test returned.
    kept.release = true;
    waitfor(kept.finished, 1);
    EXPECT_EQ(kept.stoppedbyrequest, 0);
}

TEST(Thread, NoRoutineStartsNothing)
{
    CThread t(nullptr, nullptr);
    EXPECT_FALSE(t.isrunning());
    EXPECT_FALSE(t.start(nullptr, nullptr, 1));
}
