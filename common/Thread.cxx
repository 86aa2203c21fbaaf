/*
 * Runs a routine on a std::thread and stops it cooperatively through two flags in a Shared block.
 * kill sets stop and joins; the routine sees the flag through the thread-local pointer that
 * shouldstop reads.
 */
#include "common/Thread.h"

#include <system_error>

namespace
{
thread_local const std::atomic<bool> *t_stopflag = nullptr;
}

CThread::CThread()
{
    clear();
}

CThread::CThread(CThreadRoutine routine, void *param)
{
    clear();
    running_ = start(routine, param, 1);
}

CThread::~CThread()
{
    if (keep_ == 0)
        stop();
    else if (thread_.joinable())
        thread_.detach(); // kept on purpose: it outlives its wrapper
}

bool CThread::start(CThreadRoutine routine, void *param, int restart)
{
    if (restart && isrunning()) kill();
    // Also lets go of a thread still running when restart is 0: assigning to a joinable
    // std::thread would terminate the program.
    clear();
    param_ = param;
    routine_ = routine;
    if (!routine) return false;
    auto shared = std::make_shared<Shared>();
    try {
        // The lambda holds its own reference to the flags, so a detached thread can still use them
        // after the wrapper is gone.
        thread_ = std::thread([shared, routine, param] {
            t_stopflag = &shared->stop;
            routine(param);
            t_stopflag = nullptr;
            shared->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error &) {
        return false;
    }
    shared_ = std::move(shared);
    return true;
}

bool CThread::isrunning()
{
    running_ = thread_.joinable() && shared_ && !shared_->done.load(std::memory_order_acquire);
    return running_;
}

void CThread::kill()
{
    if (thread_.joinable()) {
        shared_->stop.store(true, std::memory_order_release);
        thread_.join();
    }
    clear();
}

void CThread::stop()
{
    kill();
}

void CThread::clear()
{
    if (thread_.joinable()) {
        // Once done is set the routine has returned, so this join hardly waits.
        if (shared_ && shared_->done.load(std::memory_order_acquire))
            thread_.join();
        else
            thread_.detach();
    }
    shared_.reset();
    running_ = false;
}

bool CThread::shouldstop()
{
    return t_stopflag && t_stopflag->load(std::memory_order_acquire);
}
