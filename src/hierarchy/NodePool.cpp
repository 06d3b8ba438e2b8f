#include "NodePool.h"

#include "TreeNode.h"

#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BRANDOLIN_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRANDOLIN_NODE_POOL 0
#endif
#endif
#ifndef BRANDOLIN_NODE_POOL
#define BRANDOLIN_NODE_POOL 1
#endif

namespace {

constexpr size_t SlotSize =
    (sizeof(TreeNode) + alignof(TreeNode) - 1) / alignof(TreeNode) * alignof(TreeNode);
constexpr size_t SlotsPerBlock = 4096;

struct FreeSlot {
    FreeSlot* next;
};

struct Pool {
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    FreeSlot* free_list = nullptr;
    size_t used_in_last = SlotsPerBlock;
    size_t live = 0;

    void* take() {
        ++live;
        if (free_list) {
            FreeSlot* s = free_list;
            free_list = s->next;
            return s;
        }
        if (used_in_last == SlotsPerBlock) {
            blocks.emplace_back(new unsigned char[SlotSize * SlotsPerBlock]);
            used_in_last = 0;
        }
        return blocks.back().get() + SlotSize * used_in_last++;
    }

    void give(void* p) {
        auto* s = static_cast<FreeSlot*>(p);
        s->next = free_list;
        free_list = s;
        if (--live == 0) {
            // No node left: hand everything back.
            blocks.clear();
            free_list = nullptr;
            used_in_last = SlotsPerBlock;
        }
    }
};

Pool& pool() {
    static Pool* p = new Pool; // never destroyed: nodes may die during exit
    return *p;
}

} // namespace

namespace NodePool {

void* allocate(size_t size) {
    if (!BRANDOLIN_NODE_POOL || size != sizeof(TreeNode)) return ::operator new(size);
    return pool().take();
}

void deallocate(void* p, size_t size) {
    if (!p) return;
    if (!BRANDOLIN_NODE_POOL || size != sizeof(TreeNode)) {
        ::operator delete(p);
        return;
    }
    pool().give(p);
}

size_t liveCount() {
    return pool().live;
}

} // namespace NodePool
