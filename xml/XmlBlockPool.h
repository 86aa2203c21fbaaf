// Storage for the many small strings and attribute blocks of a document being read.
//
// A library file yields over a million such blocks; taking each from malloc and giving each back
// costs more than reading the file. The pool cuts them from 64 KiB slabs instead. A slab counts
// its live blocks and goes back to the system when the last one is released, so a block stays
// valid however long its owner lives (a node moved out of its document included), and blocks may
// be released from any thread. A slab is only freed once every block cut from it is released.
#pragma once

#include <cstddef>

class CXmlBlockPool
{
  public:
    CXmlBlockPool() = default;
    CXmlBlockPool(const CXmlBlockPool &) = delete;
    CXmlBlockPool &operator=(const CXmlBlockPool &) = delete;
    ~CXmlBlockPool() { seal(); }

    // A block of n bytes aligned to 8, or null when n is too large for a slab (then the caller
    // takes it from malloc). Throws std::bad_alloc when no slab can be had.
    void *allocate(size_t n);
    // Gives back a block that allocate returned.
    static void release(void *block) noexcept;

    static constexpr size_t kLargest = 4096;

  private:
    // Stops cutting from the current slab; it goes once its blocks are released.
    void seal() noexcept;

    char *slab_ = nullptr;
    size_t used_ = 0;
    size_t cut_ = 0;
};
