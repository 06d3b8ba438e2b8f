#include "SlotPool.h"

#include "LargeBlock.h"

#include <new>
#include <thread>

// Under AddressSanitizer the slots stay pooled, as in the shipped build, but
// every slot that is not handed out (free, or not yet used in its block) is
// poisoned, so a use after give() is reported like one after delete.
#if defined(__SANITIZE_ADDRESS__)
#define BRANDOLIN_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRANDOLIN_POOL_ASAN 1
#endif
#endif

#ifdef BRANDOLIN_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POISON_SLOTS(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define UNPOISON_SLOTS(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define POISON_SLOTS(address, bytes) ((void)(address), (void)(bytes))
#define UNPOISON_SLOTS(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace {

// One transparent huge page per block.
constexpr size_t kBlockBytes = size_t{2} << 20;

size_t roundedSlot(size_t size, size_t alignment) {
    // Free slots hold a pointer to the next one.
    const size_t align = alignment > alignof(void*) ? alignment : alignof(void*);
    if (size < sizeof(void*)) size = sizeof(void*);
    return (size + align - 1) / align * align;
}

} // namespace

SlotPool::Lock::Lock(const SlotPool& pool) : m_flag(pool.m_locked) {
    while (m_flag.exchange(true, std::memory_order_acquire)) {
        while (m_flag.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }
}

SlotPool::Lock::~Lock() {
    m_flag.store(false, std::memory_order_release);
}

SlotPool::SlotPool(size_t slotSize, size_t alignment)
    : m_slotSize(roundedSlot(slotSize, alignment)), m_slotsPerBlock(kBlockBytes / m_slotSize) {
    m_usedInLast = m_slotsPerBlock;
}

SlotPool::~SlotPool() {
    releaseBlocks();
}

bool SlotPool::poisonsFreeSlots() {
#ifdef BRANDOLIN_POOL_ASAN
    return true;
#else
    return false;
#endif
}

size_t SlotPool::live() const {
    Lock lock(*this);
    return m_live;
}

void* SlotPool::take() {
    Lock lock(*this);
    if (m_free) {
        FreeSlot* s = m_free;
        UNPOISON_SLOTS(s, m_slotSize);
        m_free = s->next;
        ++m_live;
        return s;
    }
    if (m_usedInLast == m_slotsPerBlock) {
        size_t mapped = 0;
        void* memory = mapLargeBlock(kBlockBytes, &mapped);
        if (!memory) throw std::bad_alloc();
        // Nothing of a new block is handed out yet.
        POISON_SLOTS(memory, mapped);
        m_blocks.push_back(Block{memory, mapped});
        m_usedInLast = 0;
    }
    ++m_live;
    void* slot = static_cast<unsigned char*>(m_blocks.back().memory) + m_slotSize * m_usedInLast++;
    UNPOISON_SLOTS(slot, m_slotSize);
    return slot;
}

void SlotPool::give(void* slot) {
    if (!slot) return;
    Lock lock(*this);
    --m_live;
    auto* s = static_cast<FreeSlot*>(slot);
    s->next = m_free;
    m_free = s;
    POISON_SLOTS(s, m_slotSize);
    // No object left: hand everything back.
    if (m_live == 0) releaseBlocks();
}

size_t SlotPool::blockBytes() const {
    Lock lock(*this);
    size_t bytes = 0;
    for (const Block& b : m_blocks)
        bytes += b.mapped;
    return bytes;
}

void SlotPool::releaseBlocks() {
    for (const Block& b : m_blocks) {
        // The address range may be mapped again by anyone: leave it clean.
        UNPOISON_SLOTS(b.memory, b.mapped);
        unmapLargeBlock(b.memory, b.mapped);
    }
    m_blocks.clear();
    m_free = nullptr;
    m_usedInLast = m_slotsPerBlock;
}
