/*
 * Checks a pool with a fixed number of equal slots: Alloc gives null once all are in use, while
 * AllocOrHeap turns to the heap instead. GetInUse and Owns show after each step which of the two
 * supplied a block.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/foundation/ChunkPool.h"

namespace {

using Kavo::ChunkPool;

// The size asked for goes up to the next multiple of 16, so 17 takes 32 and 100 takes 7 * 16 =
// 112.
TEST(ChunkPool, SlotsAreRoundedUpToSixteenBytes) {
    const struct {
        size_t asked;
        size_t slot;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {100, 112}};
    for (const auto& c : cases) EXPECT_EQ(ChunkPool(c.asked, 4).GetElementSize(), c.slot) << c.asked;
}

TEST(ChunkPool, HandsOutTwelveSlotsThenNothingAndTakesBackExactlyTheOneFreed) {
    constexpr size_t kSlots = 12;
    ChunkPool pool(24, kSlots);
    int outside = 0;
    // Owns is asked before the first Alloc as well, and must answer without any slot handed out.
    EXPECT_FALSE(pool.Owns(&outside));

    std::vector<void*> slots;
    for (size_t i = 0; i < kSlots; ++i) slots.push_back(pool.Alloc());
    for (size_t i = 0; i < kSlots; ++i) {
        ASSERT_NE(slots[i], nullptr) << i;
        EXPECT_TRUE(pool.Owns(slots[i])) << i;
        if (i > 0) {
            // A fresh pool hands out neighbouring slots in rising order; 24 bytes asked make steps
            // of 32.
            EXPECT_EQ(static_cast<char*>(slots[i]) - static_cast<char*>(slots[i - 1]), 32) << i;
        }
    }
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetInUse(), kSlots);
    EXPECT_FALSE(pool.Owns(&outside));

    pool.Free(slots[7]);
    EXPECT_EQ(pool.GetInUse(), kSlots - 1);
    EXPECT_EQ(pool.Alloc(), slots[7]);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(ChunkPool, IgnoresPointersThatAreNotItsSlotsInUse) {
    ChunkPool pool(16, 2);
    void* a = pool.Alloc();
    int outside = 0;
    pool.Free(&outside);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetInUse(), 1u);

    pool.Free(a);
    // The second Free must change nothing. Were the slot listed as free twice, two later Allocs
    // would return the same address.
    pool.Free(a);
    EXPECT_EQ(pool.GetInUse(), 0u);
    EXPECT_EQ(pool.Alloc(), a);
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(ChunkPool, FallsBackToTheHeapForWhatIsTooBigOrFindsItFull) {
    ChunkPool pool(32, 1);
    void* big = pool.AllocOrHeap(33);
    void* slot = pool.AllocOrHeap(32);
    // The 8 bytes would fit a slot, but the only one is taken, so this block comes from the heap
    // like the 33 bytes.
    void* overflow = pool.AllocOrHeap(8);
    EXPECT_FALSE(pool.Owns(big));
    EXPECT_TRUE(pool.Owns(slot));
    EXPECT_FALSE(pool.Owns(overflow));
    EXPECT_EQ(pool.GetInUse(), 1u);

    // FreeOrHeap takes blocks of either origin, so the caller need not remember where one came
    // from.
    pool.FreeOrHeap(big);
    pool.FreeOrHeap(overflow);
    EXPECT_EQ(pool.GetInUse(), 1u) << "heap blocks go back to the heap";
    pool.FreeOrHeap(slot);
    EXPECT_EQ(pool.GetInUse(), 0u);
    EXPECT_EQ(pool.AllocOrHeap(1), slot);
    pool.FreeOrHeap(slot);
}

}  // namespace
