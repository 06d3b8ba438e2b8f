#include "LargeBlock.h"

#include <cstdint>

#include <sys/mman.h>

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

void* mapLargeBlock(size_t bytes, size_t* mappedBytes) {
    if (mappedBytes) *mappedBytes = 0;
    if (bytes == 0) return nullptr;
    if (bytes < kHugePage) {
        // Populating up front costs far less than a fault per page.
        void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mem == MAP_FAILED) return nullptr;
        if (mappedBytes) *mappedBytes = bytes;
        return mem;
    }
    // A huge page needs a whole aligned 2 MB range: map one page extra and
    // give back the unaligned ends.
    const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const size_t tail = (start + size + kHugePage) - (aligned + size);
    if (tail) munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* mem = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Advice only: without huge pages the block works the same, just slower
    // to touch the first time.
    madvise(mem, size, MADV_HUGEPAGE);
#endif
    if (mappedBytes) *mappedBytes = size;
    return mem;
}

void unmapLargeBlock(void* block, size_t mappedBytes) {
    if (block && mappedBytes) munmap(block, mappedBytes);
}

void adviseHugePages(const void* buffer, size_t bytes) {
#ifdef MADV_HUGEPAGE
    const uintptr_t start =
        (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}
