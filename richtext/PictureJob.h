// A picture file read on the program's picture thread, so that the window keeps answering while a
// large picture is decoded. The window's thread starts a job, looks now and then whether it is done
// and takes the picture; a job nobody waits for any more is abandoned and its picture freed when it
// comes. The thread reads one picture at a time, in the order asked, which bounds the memory a page
// of large pictures takes.
//
//     job_ = CPictureJob::start(path, "");
//     ... later, on a timer: if (job_->done()) { picture_ = job_->take(); job_.reset(); }
#pragma once

#include <memory>
#include <mutex>
#include <string>

class CFrameBuffer;

// Pictures of more pixels than this (as their headers state) are read on the picture thread; a
// smaller one is read at once, in a few milliseconds.
constexpr long long PICTURE_SYNC_PIXELS = 1ll << 20;

class CPictureJob
{
  public:
    // kind as readpicturefile takes it; "" takes it from the path. A fit above 0 shrinks a larger
    // picture on the thread to fit within fit x fit pixels (its sides in proportion).
    static std::shared_ptr<CPictureJob> start(const std::string &path, const std::string &kind, int fit = 0);
    ~CPictureJob();

    bool done();
    // The picture (the caller releases and deletes it), or null when the reader refused the file;
    // once only.
    CFrameBuffer *take();
    // Nobody waits for the picture any more: it is not read, or freed once read.
    void abandon();

    // Waits until every job asked for so far is done (tests and benches).
    static void drain();
    // While held, the thread starts no new picture (tests: to see the window before a picture is
    // ready).
    static void hold(bool on);

  private:
    CPictureJob() = default;
    friend struct sPictureThread;
    std::string path_, kind_;
    int fit_ = 0;
    std::mutex lock_;
    bool done_ = false, abandoned_ = false;
    CFrameBuffer *picture_ = nullptr;
};
