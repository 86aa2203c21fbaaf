/*
 * Keeps edits and the autosave apart through one mutex, one condition variable, a count of edit
 * holders and an autosaving flag. Takers wait for their test and set their state under the mutex;
 * those letting go change it there, then wake the waiters. Atomics beside this record the changing
 * holders and the finished changes, so editgeneration and editlockfreebut answer without the
 * mutex.
 */
#include "EditLock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::mutex lockmutex;
std::condition_variable changed;
int editcount = 0;
int autosaving = 0;
std::atomic<unsigned long> generation{0};
// Holders that may change the library, and the thread of the first of them (-1 when threads
// share it); kept apart from the mutex so that the crash path reads them without waiting.
std::atomic<int> changers{0};
std::atomic<long> changerthread{0};

long thistid()
{
    return long(::syscall(SYS_gettid));
}

// Called with lockmutex held. Thread 70 taking twice stays recorded as 70; once thread 71 joins,
// the value is -1 until the last changer lets go.
void notechanger()
{
    const long tid = thistid();
    if (changers.fetch_add(1) == 0)
        changerthread.store(tid);
    else if (changerthread.load() != tid)
        changerthread.store(-1);
}

template <class Pred> bool waitfor(std::unique_lock<std::mutex> &lock, int timeoutms, Pred pred)
{
    if (timeoutms < 0) {
        changed.wait(lock, pred);
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutms), pred);
}

int takeedit(int timeoutms, int changes)
{
    std::unique_lock<std::mutex> lock(lockmutex);
    // Only the autosave is waited for, so edit holders do not block each other and a nested take
    // cannot deadlock.
    if (!waitfor(lock, timeoutms, [] { return autosaving == 0; })) return 0;
    ++editcount;
    if (changes) notechanger();
    return 1;
}
} // namespace

int trylockedit(int timeoutms)
{
    return takeedit(timeoutms, 1);
}

int trylockautosave(int timeoutms)
{
    std::unique_lock<std::mutex> lock(lockmutex);
    if (!waitfor(lock, timeoutms, [] { return editcount == 0 && autosaving == 0; })) return 0;
    autosaving = 1;
    return 1;
}

void seteditlock(int value)
{
    if (value) {
        trylockedit(-1);
        return;
    }
    releaseeditlock(1);
}

void CEditLock::takeeditlock(int changes)
{
    takeedit(-1, changes);
}

// The argument must match the take: letting go with 1 after a take with 0 would remove another
// holder from changers.
void releaseeditlock(int changes)
{
    {
        std::lock_guard<std::mutex> lock(lockmutex);
        if (editcount > 0) --editcount;
        if (changes) {
            if (changers.load() > 0 && changers.fetch_sub(1) == 1) changerthread.store(0);
            if (changes != EDIT_NOWORK) generation.fetch_add(1);
        }
    }
    // Waiters with different tests share this condition variable; waking just one could pick one
    // whose test still fails.
    changed.notify_all();
}

unsigned long editgeneration()
{
    return generation.load();
}

int editlockfreebut(long tid)
{
    const int n = changers.load();
    return n == 0 || (n > 0 && tid > 0 && changerthread.load() == tid);
}

int geteditlock()
{
    std::lock_guard<std::mutex> lock(lockmutex);
    return editcount > 0;
}

void setautosaving(int value)
{
    if (value) {
        trylockautosave(-1);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(lockmutex);
        autosaving = 0;
    }
    changed.notify_all();
}

int getautosaving()
{
    std::lock_guard<std::mutex> lock(lockmutex);
    return autosaving;
}

void waitautosave()
{
    std::unique_lock<std::mutex> lock(lockmutex);
    // Nothing is held on return, so another autosave may start at once.
    changed.wait(lock, [] { return autosaving == 0; });
}

void waiteditlock()
{
    std::unique_lock<std::mutex> lock(lockmutex);
    changed.wait(lock, [] { return editcount == 0; });
}
