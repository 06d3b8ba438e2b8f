// The fixed-size slot allocator under the tree nodes and selections.

#include "SlotPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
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
        EXPECT_GE(pool.blockBytes(), size_t(n) * k.size);

        // A freed slot is handed out again before fresh memory, whole again
        // (writable to its last byte) in sanitizer builds.
        pool.give(slots[7]);
        auto* reused = static_cast<unsigned char*>(pool.take());
        EXPECT_EQ(reused, slots[7]);
        std::memset(reused, 0x5a, k.size);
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

TEST(SlotPool, BlocksPreparedOnAnotherThreadServeTheTakesAndTheRestGoBack) {
    const size_t size = 96, n = 100000;
    SlotPool pool(size, 8);
    // Made while slots are taken on this thread: every slot distinct, and
    // hardly more memory than the slots need (a block either side may race).
    std::atomic<bool> stop{false};
    std::thread ahead([&] { pool.prepare(n, &stop); });
    std::vector<unsigned char*> slots;
    for (size_t i = 0; i < n; ++i) {
        auto* p = static_cast<unsigned char*>(pool.take());
        std::memset(p, static_cast<int>(i & 0xff), size);
        slots.push_back(p);
    }
    ahead.join();
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(slots[i][size - 1], i & 0xff) << "slot " << i;
    const size_t block = size_t{2} << 20;
    EXPECT_LE(pool.blockBytes(), n * size + 3 * block);
    pool.dropPrepared();
    for (unsigned char* p : slots)
        pool.give(p);
    EXPECT_EQ(pool.blockBytes(), 0u);

    // Prepared and never taken: held until dropped. Asked to stop at once:
    // nothing made.
    pool.prepare(n, nullptr);
    EXPECT_GE(pool.blockBytes(), n * size);
    pool.dropPrepared();
    EXPECT_EQ(pool.blockBytes(), 0u);
    stop = true;
    pool.prepare(n, &stop);
    EXPECT_EQ(pool.blockBytes(), 0u);
}

// The sanitizer build runs the pooled path too: a slot touched after it went
// back to its pool, or given back twice, stops the program with a report.
TEST(SlotPoolDeathTest, UseOfAFreedSlotIsReportedUnderTheSanitizer) {
    if (!SlotPool::poisonsFreeSlots()) GTEST_SKIP() << "not an AddressSanitizer build";
    struct Case {
        const char* what;
        void (*misuse)(SlotPool&, unsigned char* freed);
    };
    const Case cases[] = {
        {"read", [](SlotPool&, unsigned char* freed) { std::printf("%d", freed[5]); }},
        {"write", [](SlotPool&, unsigned char* freed) { freed[20] = 1; }},
        {"given back twice", [](SlotPool& pool, unsigned char* freed) { pool.give(freed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(
            {
                SlotPool pool(24, 8);
                void* keep = pool.take(); // the block stays mapped
                auto* freed = static_cast<unsigned char*>(pool.take());
                pool.give(freed);
                c.misuse(pool, freed);
                pool.give(keep);
            },
            "AddressSanitizer: use-after-poison");
    }
    // Slots never handed out are poisoned as well: the one after the last
    // taken is not there to be used.
    EXPECT_DEATH(
        {
            SlotPool pool(24, 8);
            auto* p = static_cast<unsigned char*>(pool.take());
            std::printf("%d", p[24 + 3]);
            pool.give(p);
        },
        "AddressSanitizer: use-after-poison");
}
