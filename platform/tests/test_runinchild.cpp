// Work in a child process while another thread of the process holds a lock that the C library makes
// whole for a child (as the allocator's is): the child takes the lock and ends; while the calling
// thread itself holds it, the call still returns within its time.
#include "platform/RunInChild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace
{
// A lock kept as the allocator keeps its own: fork takes it before it copies the process and lets
// it go in both copies.
std::mutex heaplock;
void prepare()
{
    heaplock.lock();
}
void release()
{
    heaplock.unlock();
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
    std::call_once(once, [] { pthread_atfork(prepare, release, release); });
    pf_prepareforker();
    for (int round = 0; round < 3; round++) {
        sHolder other(300);
        EXPECT_EQ(pf_runinchild(takesthelock, 3000), 1) << "round " << round;
    }
    // The calling thread holds it (a crash inside the allocator): the child cannot take it, and the
    // call ends all the same within its time.
    const auto begun = std::chrono::steady_clock::now();
    heaplock.lock();
    EXPECT_EQ(pf_runinchild(takesthelock, 2000), 0);
    heaplock.unlock();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(6));
}
