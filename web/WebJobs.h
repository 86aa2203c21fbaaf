// Work of the internet dialog on worker threads, watched by the GUI thread.
//
// CWebTask runs one request at a time (a search page, a translation, a spoken text, a picture) on
// a CThread. Starting a new one, or cancel(), cancels the one that runs: its cancel test turns true,
// its transfer ends soon and whatever it produces is dropped. The GUI polls finished() from a timer
// and reads the result the work left in its own shared state.
//
// CThumbJobs downloads the thumbnails of a search page, one worker per thumbnail. Each job belongs
// to the generation that was current when it started; newsearch() starts a new generation, which
// detaches the running jobs of the old ones: their transfers are cancelled, their results dropped
// and their files removed, so a poll never hands over a thumbnail of an old search.
//
// Both objects belong to the GUI thread; the workers only touch the shared job records.
#pragma once

#include "WebService.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CThread;

class CWebTask
{
  public:
    using Work = std::function<void(const WebCancel &cancelled)>;

    CWebTask();
    ~CWebTask(); // cancels a running task and waits for it
    CWebTask(const CWebTask &) = delete;
    CWebTask &operator=(const CWebTask &) = delete;

    // Cancels a running task and starts work on a new thread. 1, or 0 when no thread could start.
    int start(Work work);
    void cancel();
    // True while started work has not been handed over by finished().
    bool busy() const { return state_ != nullptr; }
    // True once, when the last started work has returned; the caller then reads its results.
    bool finished();
    // Waits up to ms milliseconds for the last started work to return.
    bool wait(int ms);

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<CThread> thread_;
};

struct sThumbResult {
    int tile;         // the number the job was added with
    std::string file; // the downloaded thumbnail, in the temporary folder; "" on failure
    std::string error;
};

class CThumbJobs
{
  public:
    CThumbJobs();
    ~CThumbJobs(); // cancels every job and waits for the workers

    // Starts a new generation: every job of the older ones is detached.
    void newsearch();
    int generation() const { return generation_->load(); }
    // Starts a worker for the thumbnail of tile; the k-th job of a page waits k * 50 ms first, so
    // a page's downloads do not all start at once.
    void add(int tile, const std::string &address, int k);
    // Hands every finished job of the current generation to done once, in the order they were
    // added, and removes the files of detached jobs that have ended. Returns the number of jobs of
    // the current generation still running.
    int poll(const std::function<void(const sThumbResult &)> &done);
    // Jobs of any generation whose workers have not ended.
    int running() const;
    // Waits up to ms milliseconds until no worker runs.
    bool waitidle(int ms);

    struct Job;

  private:
    struct Entry;
    std::shared_ptr<std::atomic<int>> generation_;
    std::vector<Entry> jobs_;
};
