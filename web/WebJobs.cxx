#include "WebJobs.h"

#include "common/Thread.h"
#include "platform/FileAccess.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

void sleepms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs until test() holds or ms milliseconds have passed; the result of the last test.
template <class Test> bool waitfor(int ms, Test test)
{
    for (int waited = 0; !test(); waited += 5) {
        if (waited >= ms) return test();
        sleepms(5);
    }
    return true;
}

} // namespace

// ---- CWebTask ------------------------------------------------------------------------------------

struct CWebTask::State {
    Work work;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
};

CWebTask::CWebTask() = default;

CWebTask::~CWebTask()
{
    cancel();
    if (thread_) thread_->stop();
}

int CWebTask::start(Work work)
{
    cancel();
    auto state = std::make_shared<State>();
    state->work = std::move(work);
    if (!thread_) thread_.reset(new CThread);
    struct Param {
        std::shared_ptr<State> state;
    };
    auto *param = new Param{state};
    auto routine = [](void *p) -> unsigned {
        std::unique_ptr<Param> hold(static_cast<Param *>(p));
        State &s = *hold->state;
        s.work([&s] { return s.cancelled.load() || CThread::shouldstop(); });
        s.done.store(true, std::memory_order_release);
        return 0;
    };
    // A cancelled task that still runs goes on unwatched; it ends soon and holds its own state.
    thread_->clear();
    if (!thread_->start(routine, param, 0)) {
        delete param;
        return 0;
    }
    state_ = state;
    return 1;
}

void CWebTask::cancel()
{
    if (state_) state_->cancelled.store(true);
    state_.reset();
}

bool CWebTask::finished()
{
    if (!state_ || !state_->done.load(std::memory_order_acquire)) return false;
    state_.reset();
    return true;
}

bool CWebTask::wait(int ms)
{
    std::shared_ptr<State> s = state_;
    return !s || waitfor(ms, [&] { return s->done.load(std::memory_order_acquire); });
}

// ---- CThumbJobs ----------------------------------------------------------------------------------

struct CThumbJobs::Job {
    int tile = 0;
    int generation = 0;
    std::string address;
    std::shared_ptr<std::atomic<int>> current; // the owner's generation counter
    // Written by the worker before done turns true; read by the GUI only after.
    std::string file;
    std::string error;
    std::atomic<bool> done{false};
    int delay = 0;       // the job's place on its page
    bool handed = false; // GUI only
};

// The worker holds the job on its own; the thread wrapper stays with the GUI, which ends it only
// once the job is done, so no thread ever joins itself.
struct CThumbJobs::Entry {
    std::shared_ptr<Job> job;
    std::unique_ptr<CThread> thread;
};

CThumbJobs::CThumbJobs() : generation_(std::make_shared<std::atomic<int>>(1)) {}

CThumbJobs::~CThumbJobs()
{
    newsearch();
    waitidle(30000);
    for (Entry &e : jobs_)
        if (e.job->done.load() && !e.job->handed && !e.job->file.empty()) pf_removefile(e.job->file.c_str());
}

void CThumbJobs::newsearch()
{
    generation_->fetch_add(1);
}

void CThumbJobs::add(int tile, const std::string &address, int k)
{
    auto job = std::make_shared<Job>();
    job->tile = tile;
    job->generation = generation_->load();
    job->address = address;
    job->current = generation_;
    job->delay = k;
    jobs_.push_back(Entry{job, std::unique_ptr<CThread>(new CThread)});
    auto *param = new std::shared_ptr<Job>(job);
    auto routine = [](void *p) -> unsigned {
        std::unique_ptr<std::shared_ptr<Job>> hold(static_cast<std::shared_ptr<Job> *>(p));
        Job &j = **hold;
        WebCancel cancelled = [&j] { return j.current->load() != j.generation || CThread::shouldstop(); };
        for (int waited = 0; waited < 50 * j.delay && !cancelled(); waited += 10)
            sleepms(10);
        if (cancelled())
            j.error = "cancelled";
        else
            fetchfile(j.address, FETCH_THUMB, j.file, j.error, cancelled);
        j.done.store(true, std::memory_order_release);
        return 0;
    };
    if (!jobs_.back().thread->start(routine, param, 0)) {
        delete param;
        job->error = "No thread could be started.";
        job->done.store(true, std::memory_order_release);
    }
}

int CThumbJobs::poll(const std::function<void(const sThumbResult &)> &done)
{
    const int current = generation_->load();
    int pending = 0;
    for (size_t i = 0; i < jobs_.size();) {
        Job &j = *jobs_[i].job;
        if (!j.done.load(std::memory_order_acquire)) {
            pending += j.generation == current;
            i++;
            continue;
        }
        if (j.generation == current && !j.handed) {
            j.handed = true;
            done(sThumbResult{j.tile, j.file, j.error});
        } else if (j.generation != current && !j.file.empty()) {
            pf_removefile(j.file.c_str()); // a thumbnail of an old search: dropped
        }
        jobs_.erase(jobs_.begin() + long(i));
    }
    return pending;
}

int CThumbJobs::running() const
{
    int n = 0;
    for (const Entry &e : jobs_)
        n += !e.job->done.load(std::memory_order_acquire);
    return n;
}

bool CThumbJobs::waitidle(int ms)
{
    return waitfor(ms, [this] { return running() == 0; });
}
