#include "SlotPool.h"

#include "LargeBlock.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BRANDOLIN_SLOT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRANDOLIN_SLOT_POOL 0
#endif
#endif
#ifndef BRANDOLIN_SLOT_POOL
#define BRANDOLIN_SLOT_POOL 1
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

SlotPool::SlotPool(size_t slotSize, size_t alignment)
    : m_slotSize(roundedSlot(slotSize, alignment)), m_slotsPerBlock(kBlockBytes / m_slotSize) {
    m_usedInLast = m_slotsPerBlock;
}

SlotPool::~SlotPool() {
    releaseBlocks();
}

bool SlotPool::pooling() {
    return BRANDOLIN_SLOT_POOL != 0;
}

void* SlotPool::take() {
    if (!pooling()) {
        void* p = ::operator new(m_slotSize);
        ++m_live;
        return p;
    }
    if (m_free) {
        FreeSlot* s = m_free;
        m_free = s->next;
        ++m_live;
        return s;
    }
    if (m_usedInLast == m_slotsPerBlock) {
        size_t mapped = 0;
        void* memory = mapLargeBlock(kBlockBytes, &mapped);
        if (!memory) throw std::bad_alloc();
        m_blocks.push_back(Block{memory, mapped});
        m_usedInLast = 0;
    }
    ++m_live;
    return static_cast<unsigned char*>(m_blocks.back().memory) + m_slotSize * m_usedInLast++;
}

void SlotPool::give(void* slot) {
    if (!slot) return;
    --m_live;
    if (!pooling()) {
        ::operator delete(slot);
        return;
    }
    auto* s = static_cast<FreeSlot*>(slot);
    s->next = m_free;
    m_free = s;
    // No object left: hand everything back.
    if (m_live == 0) releaseBlocks();
}

size_t SlotPool::blockBytes() const {
    size_t bytes = 0;
    for (const Block& b : m_blocks)
        bytes += b.mapped;
    return bytes;
}

void SlotPool::releaseBlocks() {
    for (const Block& b : m_blocks)
        unmapLargeBlock(b.memory, b.mapped);
    m_blocks.clear();
    m_free = nullptr;
    m_usedInLast = m_slotsPerBlock;
}
