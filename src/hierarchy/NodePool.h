#pragma once
// Storage for tree nodes in large blocks (a SlotPool). A tree of a million
// tuples has a million nodes; taking them from blocks of huge pages saves the
// general allocator's per-allocation overhead and most first-touch page
// faults. The blocks are returned to the system once the last node is gone.
// GUI thread only (no locking).
//
// Sanitizer builds use the general allocator instead, so that use after free
// and leaks of nodes are still found.

#include <cstddef>

namespace NodePool {

/// Memory for one object of exactly size bytes (the size of a TreeNode;
/// other sizes go to the general allocator).
void* allocate(size_t size);
/// Gives back memory from allocate() with the same size.
void deallocate(void* p, size_t size);
/// Number of objects currently handed out from blocks (for tests).
size_t liveCount();
/// Bytes of the blocks currently held (0 in sanitizer builds), for
/// measuring a tree's memory.
size_t blockBytes();

} // namespace NodePool
