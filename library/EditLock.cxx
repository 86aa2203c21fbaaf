#include "EditLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
std::mutex lockmutex;
std::condition_variable changed;
int editcount = 0;
int autosaving = 0;

template <class Pred> bool waitfor(std::unique_lock<std::mutex> &lock, int timeoutms, Pred pred)
{
    if (timeoutms < 0) {
        changed.wait(lock, pred);
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutms), pred);
}
} // namespace

int trylockedit(int timeoutms)
{
    std::unique_lock<std::mutex> lock(lockmutex);
    if (!waitfor(lock, timeoutms, [] { return autosaving == 0; })) return 0;
    ++editcount;
    return 1;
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
    {
        std::lock_guard<std::mutex> lock(lockmutex);
        if (editcount > 0) --editcount;
    }
    changed.notify_all();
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
    changed.wait(lock, [] { return autosaving == 0; });
}

void waiteditlock()
{
    std::unique_lock<std::mutex> lock(lockmutex);
    changed.wait(lock, [] { return editcount == 0; });
}
