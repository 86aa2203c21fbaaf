/*
 * Has held-back text stored on the thread that installed the writer: callers there run it
 * directly, others raise a flag and sleep in short steps until the text is stored or time runs
 * out.
 */
#include "PendingText.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
std::atomic<void (*)(int)> writerfn{nullptr};
std::atomic<int> pending{0};
std::atomic<int> wanted{0};
std::thread::id writerthread;
} // namespace

void setpendingtextwriter(void (*writer)(int crash))
{
    // Set before the atomic store, so a thread that loads the writer also sees its id.
    writerthread = std::this_thread::get_id();
    writerfn.store(writer);
}

void setpendingtext(int value)
{
    pending.store(value);
    if (!value) wanted.store(0);
}

int pendingtext()
{
    return pending.load();
}

int pendingtextwanted()
{
    return wanted.load() && pending.load();
}

int writependingtext(int timeoutms)
{
    void (*writer)(int) = writerfn.load();
    if (!pending.load() || !writer) return 1;
    if (std::this_thread::get_id() == writerthread) {
        writer(0);
        return !pending.load();
    }
    wanted.store(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    while (pending.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After a timeout the request stays raised until setpendingtext(0) clears it.
    return !pending.load();
}

void writependingtextoncrash()
{
    void (*writer)(int) = writerfn.load();
    if (pending.load() && writer) writer(1);
}
