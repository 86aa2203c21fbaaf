// CThread: one worker thread that runs a routine with a parameter.
//
// A thread is never killed from outside: stopping asks the routine to end (CThread::shouldstop()
// turns true inside it) and waits until it has. Every routine that runs long must therefore poll
// CThread::shouldstop() in its loop or between its steps and return soon after it turns true.
//
// The wrapper is used by the one thread that owns it (normally the GUI thread); the started thread
// never touches its wrapper. Hand-over of results goes through the caller's own atomic flags.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

using CThreadRoutine = unsigned (*)(void *param);

class CThread
{
  public:
    CThread();
    // Starts routine(param) at once, as start(routine, param, 1).
    CThread(CThreadRoutine routine, void *param);
    ~CThread();
    CThread(const CThread &) = delete;
    CThread &operator=(const CThread &) = delete;

    // Starts a new thread. With restart, a thread of this wrapper that still runs is stopped first;
    // without it, that thread goes on unwatched and the wrapper answers for the new one. True when
    // the new thread was created.
    bool start(CThreadRoutine routine, void *param, int restart);
    // True while the thread's routine has not returned.
    bool isrunning();
    // Asks a running thread to stop and waits until its routine has returned, then clears.
    void kill();
    void stop();
    // Forgets the thread: one that has ended is reaped, one that still runs goes on unwatched.
    void clear();
    void setkeep(int value) { keep_ = value; }
    int keep() const { return keep_; }

    // Inside a routine started by a CThread: true once its wrapper asked it to stop. False on any
    // other thread.
    static bool shouldstop();

  private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
    };
    std::thread thread_;
    std::shared_ptr<Shared> shared_;
    void *param_ = nullptr;
    CThreadRoutine routine_ = nullptr;
    bool running_ = false;
    int keep_ = 0;
};
