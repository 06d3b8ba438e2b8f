// The fixed-size slot allocator under the tree nodes and selections.

#include "SlotPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

TEST(SlotPool, SlotsAreDistinctAlignedAndBlocksGoBackWithTheLastOne) {
    // Odd sizes and alignments, and enough slots to need several blocks.
    struct Case {
        size_t size, alignment;
    };
    for (const Case k : {Case{1, 1}, Case{20, 4}, Case{120, 8}, Case{80, 16}}) {
        SCOPED_TRACE(std::to_string(k.size) + " bytes aligned to " + std::to_string(k.alignment));
        SlotPool pool(k.size, k.alignment);
        const int n = 50000;
        std::vector<unsigned char*> slots;
        for (int i = 0; i < n; ++i) {
            auto* p = static_cast<unsigned char*>(pool.take());
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % k.alignment, 0u);
            std::memset(p, i & 0xff, k.size);
            slots.push_back(p);
        }
        EXPECT_EQ(pool.live(), size_t(n));
        // No slot overlaps another: each still holds its own pattern.
        for (int i = 0; i < n; ++i)
            for (size_t b = 0; b < k.size; ++b)
                ASSERT_EQ(slots[size_t(i)][b], i & 0xff) << "slot " << i;
        if (SlotPool::pooling()) {
            EXPECT_GE(pool.blockBytes(), size_t(n) * k.size);
        }

        // A freed slot is handed out again before fresh memory (the general
        // allocator of sanitizer builds decides for itself).
        pool.give(slots[7]);
        auto* reused = static_cast<unsigned char*>(pool.take());
        if (SlotPool::pooling()) {
            EXPECT_EQ(reused, slots[7]);
        }
        slots[7] = reused;

        for (unsigned char* p : slots)
            pool.give(p);
        EXPECT_EQ(pool.live(), 0u);
        EXPECT_EQ(pool.blockBytes(), 0u);
        pool.give(nullptr);
        EXPECT_EQ(pool.live(), 0u);

        // Usable again after everything went back.
        void* again = pool.take();
        ASSERT_NE(again, nullptr);
        std::memset(again, 0, k.size);
        pool.give(again);
    }
}
