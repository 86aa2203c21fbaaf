/*
 * Hands picture files to one detached worker thread and passes the results back through shared
 * jobs. start() queues a job and wakes the worker, which pops it, reads and shrinks the picture
 * with no lock held, then publishes it in the job for done() and take(). The thread's lock guards
 * the queue, busy and held, while each job's lock_ guards its picture and flags; the worker never
 * holds both at once.
 */
#include "PictureJob.h"

#include "PictureFile.h"

#include "common/FrameBuffer.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace
{
void freepicture(CFrameBuffer *picture)
{
    if (!picture) return;
    picture->release();
    delete picture;
}

// The picture shrunk by nearest neighbour to fit within fit x fit; the same picture when it fits.
CFrameBuffer *shrink(CFrameBuffer *picture, int fit)
{
    // The copy loop below assumes three bytes a pixel, so another depth is returned unshrunk.
    if (!picture || fit <= 0 || (picture->w() <= fit && picture->h() <= fit) || picture->d() != 3)
        return picture;
    const double r = double(fit) / double(picture->w() > picture->h() ? picture->w() : picture->h());
    // 4000 x 3000 with fit 1000 gives r = 0.25 and 1000 x 750; 5000 x 2 would get height 0.4, so a
    // side is kept at 1 or more.
    const int w = picture->w() * r < 1 ? 1 : int(picture->w() * r),
              h = picture->h() * r < 1 ? 1 : int(picture->h() * r);
    auto *small = new CFrameBuffer;
    small->alloc(w, h, 3);
    for (int y = 0; y < h; ++y) {
        // The division comes before rowbytes(), so src lands on a row's start: for 3000 rows
        // shrunk to 750, y = 749 reads row 2996.
        const unsigned char *src =
            picture->data() + size_t(y) * size_t(picture->h()) / size_t(h) * picture->rowbytes();
        unsigned char *dst = small->data() + size_t(y) * small->rowbytes();
        for (int x = 0; x < w; ++x) {
            const size_t col = size_t(x) * size_t(picture->w()) / size_t(w);
            dst[x * 3] = src[col * 3], dst[x * 3 + 1] = src[col * 3 + 1], dst[x * 3 + 2] = src[col * 3 + 2];
        }
    }
    freepicture(picture);
    return small;
}
} // namespace

// The one thread that reads pictures, with its queue. It lives as long as the process: it is made
// on first use and never ended, so it is never torn down under a job at exit.
struct sPictureThread {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<CPictureJob>> queue;
    bool busy = false, held = false;

    static sPictureThread &get()
    {
        static sPictureThread *thread = [] {
            auto *t = new sPictureThread;
            std::thread([t] { t->run(); }).detach();
            return t;
        }();
        return *thread;
    }

    void run()
    {
        for (;;) {
            // Declared before the guards, so lock_ is released before this reference, perhaps the
            // last, destroys the job.
            std::shared_ptr<CPictureJob> job;
            {
                std::unique_lock<std::mutex> g(lock);
                busy = false;
                idle.notify_all();
                wake.wait(g, [this] { return !queue.empty() && !held; });
                job = std::move(queue.front());
                queue.pop_front();
                // Set under the same lock as the pop, so drain() cannot see an empty queue while a
                // job is in hand.
                busy = true;
            }
            bool wanted;
            {
                std::lock_guard<std::mutex> g(job->lock_);
                wanted = !job->abandoned_;
            }
            CFrameBuffer *picture = !wanted              ? nullptr
                                    : job->kind_.empty() ? readpicturefile(job->path_)
                                                         : readpicturefile(job->path_, job->kind_);
            picture = shrink(picture, job->fit_);
            std::lock_guard<std::mutex> g(job->lock_);
            // abandon() may have come during the read, when there was no picture for it to free
            // yet.
            if (job->abandoned_) {
                freepicture(picture);
                picture = nullptr;
            }
            job->picture_ = picture;
            job->done_ = true;
        }
    }
};

std::shared_ptr<CPictureJob> CPictureJob::start(const std::string &path, const std::string &kind, int fit)
{
    std::shared_ptr<CPictureJob> job(new CPictureJob);
    job->path_ = path;
    job->kind_ = kind;
    job->fit_ = fit;
    sPictureThread &t = sPictureThread::get();
    {
        std::lock_guard<std::mutex> g(t.lock);
        t.queue.push_back(job);
    }
    t.wake.notify_one();
    return job;
}

CPictureJob::~CPictureJob()
{
    freepicture(picture_);
}

bool CPictureJob::done()
{
    std::lock_guard<std::mutex> g(lock_);
    return done_;
}

CFrameBuffer *CPictureJob::take()
{
    // Null before done() is true as well as after a refusal, so ask done() first. Clearing
    // picture_ leaves the caller the sole owner.
    std::lock_guard<std::mutex> g(lock_);
    CFrameBuffer *picture = picture_;
    picture_ = nullptr;
    return picture;
}

void CPictureJob::abandon()
{
    std::lock_guard<std::mutex> g(lock_);
    abandoned_ = true;
    freepicture(picture_);
    picture_ = nullptr;
}

void CPictureJob::drain()
{
    sPictureThread &t = sPictureThread::get();
    std::unique_lock<std::mutex> g(t.lock);
    // With jobs queued and hold(true) in force this waits until the hold is lifted.
    t.idle.wait(g, [&t] { return t.queue.empty() && !t.busy; });
}

void CPictureJob::hold(bool on)
{
    sPictureThread &t = sPictureThread::get();
    {
        std::lock_guard<std::mutex> g(t.lock);
        t.held = on;
    }
    t.wake.notify_all();
}
