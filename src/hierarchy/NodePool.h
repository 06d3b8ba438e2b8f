#pragma once
// Storage for tree nodes in large blocks (a SlotPool). A tree of a million
// tuples has a million nodes; taking them from blocks of huge pages saves the
// general allocator's per-allocation overhead and most first-touch page
// faults. The blocks are returned to the system once the last node is gone.
// Any thread (the pool has a lock of its own).
//
// AddressSanitizer builds use the same blocks and poison the free slots, so a
// use of a node after it was deleted is still found.

#include <atomic>
#include <cstddef>

namespace NodePool {

/// Memory for one object of exactly size bytes (the size of a TreeNode;
/// other sizes go to the general allocator).
void* allocate(size_t size);
/// Gives back memory from allocate() with the same size.
void deallocate(void* p, size_t size);
/// Makes the memory of `nodes` more nodes ready ahead of their allocation
/// (see SlotPool::prepare): for a second thread while another builds a big
/// tree. Returns early once *stop is true.
void prepare(size_t nodes, const std::atomic<bool>* stop);
/// Returns the memory prepare() made that no node took.
void dropPrepared();
/// Number of objects currently handed out from blocks (for tests).
size_t liveCount();
/// Bytes of the blocks currently held, for
/// measuring a tree's memory.
size_t blockBytes();

} // namespace NodePool
