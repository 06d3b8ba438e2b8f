#pragma once
// Anonymous memory for the cache's big arrays (a column of a million values,
// the rowid index). First touches of fresh pages dominate a cold column load
// on virtual machines, where each 4 KB page fault is expensive: blocks of at
// least 2 MB are aligned to 2 MB and offered to the kernel as transparent
// huge pages, so a 16 MB column costs eight faults instead of four thousand.
// Where huge pages are off the block simply gets ordinary pages.

#include <cstddef>

/// Maps at least bytes of zero-filled, readable and writable memory. Blocks
/// under 2 MB are mapped with their pages populated; larger ones are rounded
/// up to a multiple of 2 MB, 2 MB-aligned and advised as huge pages (their
/// pages come on first touch). *mappedBytes receives the size actually mapped,
/// which unmapLargeBlock needs. Returns null when the system refuses (or bytes
/// is 0); the caller owns the block.
void* mapLargeBlock(size_t bytes, size_t* mappedBytes);

/// Returns a block of mapLargeBlock (mappedBytes as it reported). Null is
/// ignored.
void unmapLargeBlock(void* block, size_t mappedBytes);

/// Offers the whole 2 MB pages inside memory allocated elsewhere (a big
/// vector's buffer, reserved but not yet written) to the kernel as huge
/// pages, so that filling it faults a few times instead of once per 4 KB.
/// Advice only; ignored for small buffers.
void adviseHugePages(const void* buffer, size_t bytes);
