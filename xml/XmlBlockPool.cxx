#include "xml/XmlBlockPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{

constexpr size_t kSlab = size_t(1) << 16;
// A slab's header is its live count, biased while the pool still cuts from the slab so that
// releases before sealing cannot bring it to zero.
constexpr size_t kHeader = 16;
constexpr size_t kBias = size_t(1) << 40;

std::atomic<size_t> &countof(char *slab)
{
    return *reinterpret_cast<std::atomic<size_t> *>(slab);
}

} // namespace

void *CXmlBlockPool::allocate(size_t n)
{
    if (n > kLargest) return nullptr;
    n = (n + 7) & ~size_t(7);
    if (!slab_ || kSlab - used_ < n) {
        seal();
        void *slab = std::aligned_alloc(kSlab, kSlab);
        if (!slab) throw std::bad_alloc();
        slab_ = static_cast<char *>(slab);
        new (slab_) std::atomic<size_t>(kBias);
        used_ = kHeader;
        cut_ = 0;
    }
    void *block = slab_ + used_;
    used_ += n;
    cut_++;
    return block;
}

void CXmlBlockPool::seal() noexcept
{
    if (!slab_) return;
    // Live blocks = cut - released; the count held bias - released.
    if (countof(slab_).fetch_sub(kBias - cut_, std::memory_order_acq_rel) == kBias - cut_) std::free(slab_);
    slab_ = nullptr;
}

void CXmlBlockPool::release(void *block) noexcept
{
    char *slab = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kSlab - 1));
    if (countof(slab).fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(slab);
}
