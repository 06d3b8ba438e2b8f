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
    dropPrepared();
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
        if (m_preparedTaken < m_prepared.size()) {
            m_blocks.push_back(m_prepared[m_preparedTaken++]);
        } else {
            size_t mapped = 0;
            void* memory = mapLargeBlock(kBlockBytes, &mapped);
            if (!memory) throw std::bad_alloc();
            // Nothing of a new block is handed out yet.
            POISON_SLOTS(memory, mapped);
            m_blocks.push_back(Block{memory, mapped});
        }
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

void SlotPool::prepare(size_t slots, const std::atomic<bool>* stop) {
    size_t wanted = 0; // blocks in use or ready that cover the slots
    {
        Lock lock(*this);
        const size_t room = m_slotsPerBlock - m_usedInLast;
        const size_t more =
            slots > room ? (slots - room + m_slotsPerBlock - 1) / m_slotsPerBlock : 0;
        wanted = m_blocks.size() + (m_prepared.size() - m_preparedTaken) + more;
    }
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        {
            Lock lock(*this);
            if (m_blocks.size() + (m_prepared.size() - m_preparedTaken) >= wanted) return;
        }
        size_t mapped = 0;
        void* memory = mapLargeBlock(kBlockBytes, &mapped);
        if (!memory) return;
        // One write per page brings it in (a huge page at its first write).
        auto* bytes = static_cast<volatile unsigned char*>(memory);
        for (size_t at = 0; at < mapped; at += 4096)
            bytes[at] = 0;
        POISON_SLOTS(memory, mapped);
        Lock lock(*this);
        if (m_preparedTaken == m_prepared.size()) {
            m_prepared.clear();
            m_preparedTaken = 0;
        }
        m_prepared.push_back(Block{memory, mapped});
    }
}

void SlotPool::dropPrepared() {
    std::vector<Block> unused;
    {
        Lock lock(*this);
        unused.assign(m_prepared.begin() + static_cast<std::ptrdiff_t>(m_preparedTaken),
                      m_prepared.end());
        m_prepared.clear();
        m_preparedTaken = 0;
    }
    for (const Block& b : unused) {
        UNPOISON_SLOTS(b.memory, b.mapped);
        unmapLargeBlock(b.memory, b.mapped);
    }
}

size_t SlotPool::blockBytes() const {
    Lock lock(*this);
    size_t bytes = 0;
    for (const Block& b : m_blocks)
        bytes += b.mapped;
    for (size_t i = m_preparedTaken; i < m_prepared.size(); ++i)
        bytes += m_prepared[i].mapped;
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
