#include "Fl_RT_Pool.h"

#include "platform/MemoryHint.h"

#include <cstdlib>
#include <mutex>

namespace
{
// The first block is small, so that a card of some words costs little; each next one is twice as
// large up to the size of a huge page, which a side of megabytes then fills with few page faults.
const size_t FIRST_BLOCK = 64 << 10, LARGE_BLOCK = 2 << 20;

std::atomic<int> holding{0};
std::mutex registry;
std::vector<Fl_RT_Pool *> &pools()
{
    static std::vector<Fl_RT_Pool *> *all = new std::vector<Fl_RT_Pool *>();
    return *all;
}
} // namespace

bool Fl_RT_Pool::holds()
{
    return holding.load(std::memory_order_acquire) > 0;
}

void Fl_RT_Pool::registerpool(Fl_RT_Pool *p)
{
    std::lock_guard<std::mutex> g(registry);
    pools().push_back(p);
}

Fl_RT_Pool::Hold::Hold()
{
    holding++;
}

Fl_RT_Pool::Hold::~Hold()
{
    if (--holding > 0) return;
    std::lock_guard<std::mutex> g(registry);
    for (Fl_RT_Pool *p : pools()) {
        p->lock();
        if (p->live_ == 0 && !holds()) p->releaseall();
        p->unlock();
    }
}

void Fl_RT_Pool::grow()
{
    size_t bytes = blocks_.size() >= 5 ? LARGE_BLOCK : FIRST_BLOCK << blocks_.size();
    char *b = static_cast<char *>(bytes == LARGE_BLOCK ? std::aligned_alloc(LARGE_BLOCK, bytes)
                                                       : std::malloc(bytes));
    if (!b) {
        unlock();
        throw std::bad_alloc();
    }
    try {
        blocks_.push_back(b);
    } catch (...) {
        std::free(b);
        unlock();
        throw;
    }
    if (bytes == LARGE_BLOCK) pf_largeblock(b, bytes);
    held_ += bytes;
    next_ = b;
    end_ = b + bytes / size_ * size_;
}

void Fl_RT_Pool::releaseall()
{
    for (char *b : blocks_)
        std::free(b);
    blocks_.clear();
    blocks_.shrink_to_fit();
    held_ = 0;
    free_ = nullptr;
    next_ = end_ = nullptr;
}
