// A full disk for as long as the object lives: no file of the process grows past the given size
// (a limit on the size of its files stands for the disk; a write past it fails with "File too
// large", and the signal such a write would raise is ignored meanwhile).
#pragma once

#include <csignal>
#include <sys/resource.h>

class FullDisk
{
  public:
    explicit FullDisk(rlim_t room = 16)
    {
        was_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit full = old_;
        full.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, was_);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

  private:
    struct rlimit old_ {
    };
    void (*was_)(int) = SIG_DFL;
};
