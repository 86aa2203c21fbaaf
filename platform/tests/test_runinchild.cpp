// Work in a child process while another thread of the process holds a lock that the C library makes
// whole for a child (as the allocator's is): the child takes the lock and ends; while the calling
// thread itself holds it, the call still returns within its time. A child that works (computes, or
// writes slowly) is waited for past the time a stuck one gets; one that never ends is ended.
#include "platform/RunInChild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{
// A lock kept as the allocator keeps its own: fork takes it before it copies the process and lets
// it go in both copies.
std::mutex heaplock;
// Forks that have let it go again in the parent.
std::atomic<int> forksdone{0};
void prepare()
{
    heaplock.lock();
}
void release()
{
    heaplock.unlock();
}
void releaseinparent()
{
    heaplock.unlock();
    forksdone++;
}
int takesthelock()
{
    std::lock_guard<std::mutex> hold(heaplock);
    return 1;
}

struct sHolder {
    std::thread thread;
    std::atomic<bool> holding{false};
    // Holds the lock for ms milliseconds from now, on a thread of its own.
    explicit sHolder(int ms)
    {
        thread = std::thread([this, ms] {
            std::lock_guard<std::mutex> hold(heaplock);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        });
        while (!holding)
            std::this_thread::yield();
    }
    ~sHolder() { thread.join(); }
};
} // namespace

TEST(PlatformRunInChild, AChildTakesALockAnotherThreadHeldWhenItWasAskedFor)
{
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(prepare, releaseinparent, release); });
    pf_prepareforker();
    // The forks asked of the thread kept for them. A call that did not wait for its fork (a machine
    // so busy that the holder kept the lock past the time fork is given) takes a fork of its own from
    // then on.
    int asked = 0;
    bool forkerused = true;
    const auto ask = [&](int stallms, int maxms) {
        const int before = forksdone;
        if (forkerused) asked++;
        const int result = pf_runinchild(takesthelock, stallms, maxms);
        if (forksdone == before) forkerused = false;
        return result;
    };
    for (int round = 0; round < 3; round++) {
        sHolder other(300);
        EXPECT_EQ(ask(30000, 60000), 1) << "round " << round;
    }
    // The calling thread holds it (a crash inside the allocator): the child cannot take it, and the
    // call ends all the same, when the child has done nothing for the stall time (the cap of half an
    // hour is past the test's time limit, which a wait for the cap would run into).
    heaplock.lock();
    EXPECT_EQ(ask(2000, 1800000), 0);
    heaplock.unlock();
    // The fork given up waits for the lock and goes on once it is free. The process does not end
    // while one is still under way: the C library lets go of a program's fork handlers at its end,
    // and a fork running them then aborts.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         forksdone < asked && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(forksdone, asked);
}

namespace
{
double cpuseconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
// Three seconds of processor time (a large save on a machine that gives it little).
int computes()
{
    volatile unsigned long sum = 0;
    for (const double end = cpuseconds() + 3; cpuseconds() < end;)
        for (int i = 0; i < 100000; i++)
            sum = sum + unsigned(i);
    return 1;
}
// Three seconds of small writes with pauses between them (a save to a slow disk).
int writesslowly()
{
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int i = 0; i < 150; i++) {
        if (write(fd, "0123456789abcdef", 16) != 16) return 0;
        usleep(20 * 1000);
    }
    close(fd);
    return 1;
}
int spins()
{
    for (volatile unsigned long n = 0;; n = n + 1) {
    }
}
int sleeps()
{
    for (;;)
        pause();
}
// Two seconds of processor time, then a wait for something that never comes (a lock another
// thread held when the child was copied, taken after part of the save was written).
int computesthensleeps()
{
    volatile unsigned long sum = 0;
    for (const double end = cpuseconds() + 2; cpuseconds() < end;)
        for (int i = 0; i < 100000; i++)
            sum = sum + unsigned(i);
    return sleeps();
}
} // namespace

TEST(PlatformRunInChild, AWorkingChildIsWaitedForAndAStuckOrEndlessOneIsEnded)
{
    pf_prepareforker();
    struct sCase {
        const char *what;
        int (*work)();
        int stallms, maxms, result;
    } cases[] = {
        // A cap of half an hour is past the test's time limit: the result is the stall's, however
        // little of the processors a loaded machine leaves the child. A child that works is waited
        // for; one that does nothing (from the start, or once it stopped working) is ended as it
        // stalls.
        {"computes past the stall time", computes, 1000, 1800000, 1},
        {"writes past the stall time", writesslowly, 1000, 1800000, 1},
        {"sleeps for ever", sleeps, 300, 1800000, 0},
        {"computes for ever", spins, 300, 2000, 0},
        {"computes, then sleeps for ever", computesthensleeps, 1000, 1800000, 0},
    };
    for (const sCase &c : cases)
        EXPECT_EQ(pf_runinchild(c.work, c.stallms, c.maxms), c.result) << c.what;
}
