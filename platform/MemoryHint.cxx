/*
 * Advises huge pages for the whole pages inside a block.
 */
#include "MemoryHint.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void pf_largeblock(void *block, size_t length)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, address 5000 and length 10000 give 8192 to 12288.
    uintptr_t start = (uintptr_t(block) + page - 1) & ~(page - 1);
    uintptr_t end = (uintptr_t(block) + length) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)length;
#endif
}
