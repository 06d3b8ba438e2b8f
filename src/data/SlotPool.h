#pragma once
// Storage for many small objects of one size in large blocks of memory.
//
// A big tree has one node and one selection per tuple: a million of each.
// Taken one by one from the general allocator, every fresh 4 KB page of them
// costs a page fault on first touch, which on virtual machines costs more
// than building the objects. The pool takes its memory in 2 MB blocks offered
// to the kernel as transparent huge pages (see LargeBlock.h), so a million
// objects cost a few dozen faults, and it saves the allocator's per-object
// header. The blocks are returned to the system once the last object is
// gone. Safe to use from several threads: a short spin lock guards take()
// and give() (the GUI thread frees nodes of one tree while a worker builds
// another).
//
// AddressSanitizer builds pool the same way, and poison every slot that is not
// handed out, so that a use of a slot after give() is still found. (Leaks of
// pooled objects show as live() staying above zero, not in the leak report.)

#include <atomic>
#include <cstddef>
#include <vector>

class SlotPool {
public:
    /// A pool of slots of slotSize bytes for objects of the given alignment
    /// (a power of two, at most 4096): the size is rounded up to a multiple
    /// of the alignment and of the size of a pointer.
    SlotPool(size_t slotSize, size_t alignment);
    /// Returns every block to the system, even with slots still handed out
    /// (pools are meant to live for the whole run).
    ~SlotPool();
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    /// Memory for one object of up to the slot size, aligned for any object
    /// of that size. Throws std::bad_alloc when the system has no memory left.
    void* take();
    /// Gives back a slot of take() (null is ignored). When it was the last
    /// one handed out, every block goes back to the system (not those made
    /// by prepare() and not taken yet).
    void give(void* slot);

    /// Makes the blocks for `slots` more objects ahead of their take(), and
    /// touches their pages, so that the first touch (the system clearing
    /// each page, most of the cost of a big tree's nodes) is paid on the
    /// calling thread: meant for a second thread while another takes the
    /// slots. take() uses these blocks before mapping any of its own; blocks
    /// it mapped meanwhile count against `slots`. Stops early when *stop
    /// becomes true (may be null), or when the system has no memory left.
    void prepare(size_t slots, const std::atomic<bool>* stop);
    /// Returns to the system the blocks prepare() made that no take() used.
    void dropPrepared();

    /// Number of slots currently handed out.
    size_t live() const;
    /// Bytes of the blocks currently held.
    size_t blockBytes() const;
    /// Whether free slots are poisoned, so that touching one stops the
    /// program with a report (true in AddressSanitizer builds).
    static bool poisonsFreeSlots();

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct Block {
        void* memory;
        size_t mapped;
    };
    void releaseBlocks();
    // Held for a few instructions only: spinning costs less than a mutex on
    // the uncontended path, which is every call but the rare overlap.
    class Lock {
    public:
        explicit Lock(const SlotPool& pool);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic<bool>& m_flag;
    };

    mutable std::atomic<bool> m_locked{false};
    size_t m_slotSize;
    size_t m_slotsPerBlock;
    std::vector<Block> m_blocks;
    std::vector<Block> m_prepared; // made by prepare(), taken from the front
    size_t m_preparedTaken = 0;    // how many of m_prepared take() used
    FreeSlot* m_free = nullptr;
    size_t m_usedInLast = 0;
    size_t m_live = 0;
};
