/*
 * Sends memory requests of exactly a TreeNode's size to one shared SlotPool and any other size to
 * global new and delete; the other functions forward to that pool.
 */
#include "NodePool.h"

#include "SlotPool.h"
#include "TreeNode.h"

#include <new>

namespace {

SlotPool& pool() {
    static SlotPool* p = new SlotPool(
        sizeof(TreeNode), alignof(TreeNode)); // never destroyed: nodes may die during exit
    return *p;
}

} // namespace

namespace NodePool {

void* allocate(size_t size) {
    // The size picks the allocator, so deallocate must be given the same size or the memory goes
    // back to the wrong one.
    if (size != sizeof(TreeNode)) return ::operator new(size);
    return pool().take();
}

void deallocate(void* p, size_t size) {
    if (!p) return;
    if (size != sizeof(TreeNode)) {
        ::operator delete(p);
        return;
    }
    pool().give(p);
}

void prepare(size_t nodes, const std::atomic<bool>* stop) {
    pool().prepare(nodes, stop);
}

void dropPrepared() {
    pool().dropPrepared();
}

size_t liveCount() {
    return pool().live();
}

size_t blockBytes() {
    return pool().blockBytes();
}

} // namespace NodePool
