/*
 * Sets the allocator's thresholds, then allocates one large block, advises the kernel about its
 * pages and frees it, leaving the heap grown for later allocations.
 */
#include "core/common/WorkingMemory.h"

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

void ReserveWorkingMemory(std::size_t bytes, bool populate)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    mallopt(M_ARENA_MAX, 1);
    // Must precede the malloc: a block in a mapping of its own would be unmapped by the free
    // below.
    mallopt(M_MMAP_THRESHOLD, int(bytes * 2));
    mallopt(M_TRIM_THRESHOLD, int(bytes * 8));
    void* block = std::malloc(bytes);
    if (!block)
        return;
    void* huge = block;
    std::size_t hugeLength = bytes;
    // Skips to the first 2 MiB boundary and fails when no whole huge page remains; 5 MiB starting
    // 16 bytes past a boundary leaves one.
    if (std::align(HugePage, HugePage, huge, hugeLength))
        madvise(huge, hugeLength / HugePage * HugePage, MADV_HUGEPAGE);
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    void* pages = block;
    std::size_t length = bytes;
    // Where the kernel cannot populate, the pages come one fault at a time as before.
    if (populate && std::align(page, page, pages, length))
        madvise(pages, length / page * page, MADV_POPULATE_WRITE);
    std::free(block);
}
