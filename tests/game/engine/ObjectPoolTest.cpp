// The pools of game objects and effects: ids that go stale safely, the full-pool rule, growth, iteration and the
// saved image.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/engine/ObjectPool.h"

namespace {

/// A board object as the pools hold them: a plain record with a dead flag and fields left to the pool's zeroing.
struct Rivuvo {
    int32_t hitPoints;
    float x;
    bool mDead;
    int32_t constructedAs = 7;  // set by the constructor, after the zeroing
};

constexpr uint32_t kRivuvovKey = 0xD976;  // (('i' x 256 + 'v') & 0xFFF) | 0xD000

// The key fills the upper 16 bits and the slot index the lower 16, so Id(0xD977, 1) is 0xD9770001.
// The index is expected to fit, as nothing masks it.
uint32_t Id(uint32_t key, uint32_t index) {
    return key << 16 | index;
}

// Keys count allocations, not slots: the three calls to Alloc here get 0xD976, 0xD977 and 0xD978,
// and the third goes to slot 0 again. An old id for slot 0 therefore carries a key that no longer
// matches the slot's word, which is how TryGet can tell the new item from the one that was freed.
TEST(ObjectPool, IdsCarryTheNamesKeyAndGoStaleWhenTheirSlotIsReused) {
    ObjectPool<Rivuvo> pool;
    pool.Init(4, "rivuvov");
    Rivuvo* first = pool.Alloc();
    Rivuvo* second = pool.Alloc();
    EXPECT_EQ(pool.GetId(first), Id(kRivuvovKey, 0));
    EXPECT_EQ(pool.GetId(second), Id(kRivuvovKey + 1, 1));
    EXPECT_EQ(first->hitPoints, 0);
    EXPECT_EQ(first->constructedAs, 7);

    first->hitPoints = 270;
    pool.Free(first);
    Rivuvo* reused = pool.Alloc();
    EXPECT_EQ(pool.GetId(reused), Id(kRivuvovKey + 2, 0));
    EXPECT_EQ(reused->hitPoints, 0) << "a reused slot is zeroed again";

    EXPECT_EQ(pool.TryGet(Id(kRivuvovKey, 0)), nullptr);
    EXPECT_EQ(pool.TryGet(0), nullptr);
    EXPECT_EQ(pool.TryGet(Id(kRivuvovKey + 1, 2)), nullptr) << "an index past the used slots";
    EXPECT_EQ(pool.TryGet(Id(kRivuvovKey + 2, 0)), reused);
    EXPECT_EQ(pool.Get(Id(kRivuvovKey + 1, 1)), second);
}

TEST(ObjectPool, AFreeSlotsLinkIsNeverTakenForAnId) {
    ObjectPool<Rivuvo> pool;
    pool.Init(4, "rivuvov");
    pool.Alloc();
    pool.Alloc();
    pool.Free(pool.TryGet(Id(kRivuvovKey, 0)));
    // Slot 0's word is now its link to the end of the list, 2: a word with key 0.
    EXPECT_EQ(pool.SlotIdWord(0), 2u);
    // Read as an id, the word 2 is key 0 with index 2. Key 0 is skipped when the keys wrap, so a
    // link cannot look like the id of an item.
    EXPECT_EQ(pool.TryGet(2), nullptr);
    EXPECT_EQ(pool.TryGet(pool.SlotIdWord(0)), nullptr);
}

TEST(ObjectPool, NamesGiveTheirFirstKey) {
    struct Case {
        const char* name;
        uint32_t key;
    };
    // The key comes from the second and third characters, with the upper four bits replaced by
    // 0xD: for "coins", 'o' and 'i' give 0x6F69, masked to 0xF69, then 0xDF69. In "rudivu", 'u'
    // and 'd' give 0x7564 and so 0xD564.
    for (const Case& c : {Case{"rivuvov", 0xD976}, Case{"rudivu", 0xD564}, Case{"coins", 0xDF69}}) {
        ObjectPool<Rivuvo> pool;
        pool.Init(2, c.name);
        EXPECT_EQ(pool.GetId(pool.Alloc()) >> 16, c.key) << c.name;
    }
}

// The first allocation takes 0xD976 and the loop takes the 9865 keys from 0xD977 to 0xFFFF (65535
// - 55671 + 1). The next one would be 0, which is passed over for 1. Freeing after each allocation
// lets the single slot be used again, so the index stays 0.
TEST(ObjectPool, TheKeyAfter0xFFFFIsOne) {
    ObjectPool<Rivuvo> pool;
    pool.Init(1, "rivuvov");
    pool.Free(pool.Alloc());
    for (int i = 0; i < 9865; ++i) pool.Free(pool.Alloc());  // keys 0xD977 .. 0xFFFF
    Rivuvo* item = pool.Alloc();
    EXPECT_EQ(pool.GetId(item), Id(1, 0)) << "9866 allocations after the first";
}

TEST(ObjectPool, AFixedPoolAnswersFullAndAFurtherAllocationEndsTheProgramByName) {
    ObjectPool<Rivuvo> pool;
    pool.Init(4, "rivuvov");
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(pool.IsFull());
        pool.Alloc();
    }
    EXPECT_TRUE(pool.IsFull());
    EXPECT_EQ(pool.LiveCount(), 4u);
    // A death test runs the statement in a child process, so the full pool here is unchanged; the
    // second argument must match what the dying process writes to stderr, so the pool's name has
    // to be there.
    EXPECT_DEATH(pool.Alloc(), "rivuvov");
}

// Addresses and ids taken before the growth are compared afterwards, so growth may not move an
// item. The fifth allocation finds all four slots taken, doubles the room to 8 and takes index 4.
TEST(ObjectPool, AGrowingPoolDoublesAndKeepsEveryIdAndItem) {
    ObjectPool<Rivuvo> pool;
    pool.Init(4, "rivuvov", true);
    std::vector<Rivuvo*> items;
    std::vector<PoolId> ids;
    for (int i = 0; i < 4; ++i) {
        items.push_back(pool.Alloc());
        items.back()->hitPoints = 100 + i;
        ids.push_back(pool.GetId(items.back()));
    }
    EXPECT_FALSE(pool.IsFull());
    Rivuvo* fifth = pool.Alloc();
    EXPECT_EQ(pool.GetId(fifth) & 0xFFFF, 4u);
    EXPECT_EQ(pool.Capacity(), 8u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pool.TryGet(ids[size_t(i)]), items[size_t(i)]);
        EXPECT_EQ(items[size_t(i)]->hitPoints, 100 + i);
    }
}

// An id has 16 bits for the index, so 65536 slots, 0 to 65535, are the most a pool can address.
// Starting at 65535 makes the last allocation grow the pool; plain doubling would give 131070, but
// the capacity has to stop at 65536.
TEST(ObjectPool, AGrowingPoolStopsAtTheIdsIndexRange) {
    ObjectPool<int> pool;
    pool.Init(65535, "effects", true);
    for (int i = 0; i < 65536; ++i) pool.Alloc();
    EXPECT_TRUE(pool.IsFull());
    EXPECT_EQ(pool.Capacity(), 65536u);
    EXPECT_DEATH(pool.Alloc(), "effects");
}

TEST(ObjectPool, LiveIterationSkipsTheDeadAndAllocatedIterationDoesNot) {
    ObjectPool<Rivuvo> pool;
    pool.Init(8, "rivuvov");
    // Each item's hitPoints equals its slot index, so the lists below read as slot numbers: 1 is
    // freed and 2 is only marked dead.
    for (int i = 0; i < 4; ++i) pool.Alloc()->hitPoints = i;
    pool.Free(pool.TryGet(Id(kRivuvovKey + 1, 1)));
    pool.TryGet(Id(kRivuvovKey + 2, 2))->mDead = true;

    std::vector<int32_t> live;
    for (Rivuvo& r : pool.Live()) live.push_back(r.hitPoints);
    EXPECT_EQ(live, (std::vector<int32_t>{0, 3}));

    std::vector<int32_t> allocated;
    for (Rivuvo* cursor = nullptr; pool.IterateAllocated(cursor);) allocated.push_back(cursor->hitPoints);
    EXPECT_EQ(allocated, (std::vector<int32_t>{0, 2, 3}));

    std::vector<int32_t> cursorLive;
    for (Rivuvo* cursor = nullptr; pool.IterateLive(cursor);) cursorLive.push_back(cursor->hitPoints);
    EXPECT_EQ(cursorLive, live);
}

TEST(ObjectPool, FreeingWhileIteratingAndByPredicate) {
    ObjectPool<Rivuvo> pool;
    pool.Init(8, "rivuvov");
    for (int i = 0; i < 6; ++i) pool.Alloc()->hitPoints = i;
    // The walk frees the item it stands on, so moving on must not depend on that item still being
    // allocated. Slots 0, 2 and 4 go here, FreeIf takes 3, and 1 and 5 remain.
    for (Rivuvo& r : pool.Live()) {
        if (r.hitPoints % 2 == 0) pool.Free(&r);
    }
    EXPECT_EQ(pool.LiveCount(), 3u);
    pool.FreeIf([](const Rivuvo& r) { return r.hitPoints == 3; });
    std::vector<int32_t> left;
    for (Rivuvo& r : pool.Live()) left.push_back(r.hitPoints);
    EXPECT_EQ(left, (std::vector<int32_t>{1, 5}));
    pool.FreeAll();
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.Live().begin(), pool.Live().end());
}

TEST(ObjectPool, AWalkGoesOnPastItemsFreedAtAndAheadOfItsCursor) {
    for (const bool grows : {false, true}) {
        ObjectPool<Rivuvo> pool;
        // The growing pool starts with two slots and has to grow several times for ten items (2,
        // 4, 8, 16); the fixed one has room for all from the start.
        pool.Init(grows ? 2 : 12, "rivuvov", grows);
        std::vector<Rivuvo*> items;
        for (int i = 0; i < 10; ++i) {
            items.push_back(pool.Alloc());
            items.back()->hitPoints = i;
        }
        std::vector<int32_t> walked;
        for (Rivuvo* cursor = nullptr; pool.IterateLive(cursor);) {
            walked.push_back(cursor->hitPoints);
            // Slots 2, 3 and 4 are freed and 7 is marked dead, so the walk goes from 2 to 5; there
            // 9 is freed as well, and after 6 it meets only 8.
            if (cursor->hitPoints == 2) {
                // The cursor's own slot and the next two live ones, so the freed slot's view of what follows is out
                // of date by the time the walk leaves it.
                pool.Free(items[2]);
                pool.Free(items[3]);
                pool.Free(items[4]);
                items[7]->mDead = true;
            }
            if (cursor->hitPoints == 5) pool.Free(items[9]);
        }
        EXPECT_EQ(walked, (std::vector<int32_t>{0, 1, 2, 5, 6, 8})) << (grows ? "growing" : "fixed");
    }
}

// Random allocations and frees are checked after every step against a plain scan of the slots up
// to UsedCount. The fixed seed makes a failing step repeat exactly. At most 190 items are held,
// below the fixed pool's 200 slots, so Alloc never meets a full pool.
TEST(ObjectPool, AWalkMeetsEveryLiveSlotInOrderThroughAnyRunOfAllocationsAndFrees) {
    for (const bool grows : {false, true}) {
        ObjectPool<Rivuvo> pool;
        pool.Init(grows ? 4 : 200, "rivuvov", grows);
        std::vector<Rivuvo*> held;
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            // The upper half of the seed is returned because the low bits of such a generator
            // repeat after short periods.
            return seed >> 16;
        };
        for (int step = 0; step < 2000; ++step) {
            const uint32_t roll = next() % 10;
            if (held.size() < 190 && (held.empty() || roll < 5)) {
                Rivuvo* r = pool.Alloc();
                r->hitPoints = step;
                r->mDead = next() % 7 == 0;
                held.push_back(r);
            } else {
                const size_t at = next() % held.size();
                pool.Free(held[at]);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            }
            std::vector<Rivuvo*> expectedLive;
            std::vector<Rivuvo*> expectedAllocated;
            for (uint32_t i = 0; i < pool.UsedCount(); ++i) {
                if (Rivuvo* r = pool.SlotItem(i)) {
                    expectedAllocated.push_back(r);
                    if (!r->mDead) expectedLive.push_back(r);
                }
            }
            std::vector<Rivuvo*> live;
            for (Rivuvo* cursor = nullptr; pool.IterateLive(cursor);) live.push_back(cursor);
            std::vector<Rivuvo*> allocated;
            for (Rivuvo& r : pool.Allocated()) allocated.push_back(&r);
            ASSERT_EQ(live, expectedLive) << (grows ? "growing" : "fixed") << ", step " << step;
            ASSERT_EQ(allocated, expectedAllocated) << (grows ? "growing" : "fixed") << ", step " << step;
            ASSERT_EQ(allocated.size(), held.size());
        }
    }
}

/// A pool's image as the saved level keeps it: the three words and every used slot's id word.
struct Image {
    ObjectPoolWords words;
    std::vector<uint32_t> ids;
};

// The item contents are not part of the image. A slot in use contributes its id, a freed slot its
// link to the next free one, and whoever restores the image has to fill in the items afterwards.
Image TakeImage(const ObjectPool<Rivuvo>& pool) {
    Image image{pool.GetWords(), {}};
    for (uint32_t i = 0; i < image.words.usedCount; ++i) image.ids.push_back(pool.SlotIdWord(i));
    return image;
}

// Freeing slot 1 and then slot 3 makes the free list 3 -> 1 -> 5, where 5 is the used count and
// marks the end. The restored pool must rebuild this from the words alone, so its next allocations
// take slots 3, 1 and 5 in that order.
TEST(ObjectPool, ARestoredImageResolvesEveryIdAndKeepsTheFreeList) {
    ObjectPool<Rivuvo> original;
    original.Init(8, "rivuvov");
    std::vector<PoolId> ids;
    for (int i = 0; i < 5; ++i) {
        Rivuvo* r = original.Alloc();
        r->hitPoints = 10 * i;
        ids.push_back(original.GetId(r));
    }
    original.Free(original.TryGet(ids[1]));
    original.Free(original.TryGet(ids[3]));
    const Image image = TakeImage(original);

    ObjectPool<Rivuvo> restored;
    restored.Init(8, "rivuvov");
    ASSERT_TRUE(restored.Restore(image.words, image.ids, original.NextKey()));
    for (uint32_t i = 0; i < image.words.usedCount; ++i) {
        if (Rivuvo* item = original.SlotItem(i)) restored.SlotItem(i)->hitPoints = item->hitPoints;
    }
    for (size_t i : {size_t(0), size_t(2), size_t(4)}) {
        ASSERT_NE(restored.TryGet(ids[i]), nullptr);
        EXPECT_EQ(restored.TryGet(ids[i])->hitPoints, original.TryGet(ids[i])->hitPoints);
        EXPECT_EQ(restored.GetId(restored.TryGet(ids[i])), ids[i]);
    }
    EXPECT_EQ(restored.TryGet(ids[1]), nullptr);
    EXPECT_EQ(restored.LiveCount(), 3u);
    // The next two allocations take the freed slots, last freed first, then the pool goes on past the used ones.
    EXPECT_EQ(restored.GetId(restored.Alloc()) & 0xFFFF, 3u);
    EXPECT_EQ(restored.GetId(restored.Alloc()) & 0xFFFF, 1u);
    EXPECT_EQ(restored.GetId(restored.Alloc()) & 0xFFFF, 5u);
}

TEST(ObjectPool, AWalkAfterARestoreOverAFullerPoolMeetsOnlyTheRestoredItems) {
    ObjectPool<Rivuvo> original;
    original.Init(8, "rivuvov");
    std::vector<PoolId> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(original.GetId(original.Alloc()));
    original.Free(original.TryGet(ids[1]));
    original.Free(original.TryGet(ids[3]));
    const Image image = TakeImage(original);

    // Every slot of the pool taking the image has held an item; a fresh pool has held none.
    ObjectPool<Rivuvo> used;
    used.Init(8, "rivuvov");
    for (int i = 0; i < 8; ++i) used.Alloc()->hitPoints = 99;
    ObjectPool<Rivuvo> fresh;
    fresh.Init(8, "rivuvov");
    // Both pools must walk slots 0, 2 and 4, and their items must read zero, so the 99 left in the
    // fuller pool may not survive the restore.
    for (ObjectPool<Rivuvo>* pool : {&used, &fresh}) {
        ASSERT_TRUE(pool->Restore(image.words, image.ids, original.NextKey()));
        std::vector<PoolId> walked;
        for (Rivuvo* cursor = nullptr; pool->IterateAllocated(cursor);) walked.push_back(pool->GetId(cursor));
        EXPECT_EQ(walked, (std::vector<PoolId>{ids[0], ids[2], ids[4]}));
        for (Rivuvo& r : pool->Live()) EXPECT_EQ(r.hitPoints, 0);
    }
}

TEST(ObjectPool, AWalkThatChangesThePoolMeetsTheNextLiveSlotAtEveryStep) {
    // Each step of the walk must land on the lowest slot past the cursor's that then holds a live item, however the
    // items at, ahead of and behind the cursor were freed, killed or allocated meanwhile, and after restores.
    for (const bool grows : {false, true}) {
        // A pointer lets a walk swap in the restored pool: the helpers below capture the pointer
        // by reference and so work on whichever pool it holds.
        auto pool = std::make_unique<ObjectPool<Rivuvo>>();
        pool->Init(grows ? 4 : 150, "rivuvov", grows);
        uint32_t seed = 777;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 16;
        };
        const auto held = [&pool] {
            std::vector<Rivuvo*> items;
            for (uint32_t i = 0; i < pool->UsedCount(); ++i) {
                if (Rivuvo* r = pool->SlotItem(i)) items.push_back(r);
            }
            return items;
        };
        // Of 20 rolls, 8 allocate, 8 free, 3 flip a dead flag and 1 has a one-in-eight chance of
        // freeing everything. A roll that cannot be carried out falls through to a later branch:
        // with 140 items an allocation becomes a free, which keeps the fixed pool of 150 from
        // filling.
        const auto change = [&] {
            const uint32_t roll = next() % 20;
            std::vector<Rivuvo*> items = held();
            if (roll < 8 && items.size() < 140) {
                pool->Alloc()->mDead = next() % 5 == 0;
            } else if (roll < 16 && !items.empty()) {
                pool->Free(items[next() % items.size()]);
            } else if (roll < 19 && !items.empty()) {
                Rivuvo* r = items[next() % items.size()];
                r->mDead = !r->mDead;
            } else if (next() % 8 == 0) {
                pool->FreeAll();
            }
        };
        for (int walk = 0; walk < 300; ++walk) {
            for (int i = next() % 40; i > 0; --i) change();
            if (walk % 7 == 3) {
                const Image image = TakeImage(*pool);
                // Dead flags belong to the items, which the image leaves out, so they are kept
                // here and put back after the restore.
                std::vector<bool> dead;
                for (uint32_t i = 0; i < image.words.usedCount; ++i) {
                    dead.push_back(pool->SlotItem(i) != nullptr && pool->SlotItem(i)->mDead);
                }
                auto restored = std::make_unique<ObjectPool<Rivuvo>>();
                restored->Init(grows ? 4 : 150, "rivuvov", grows);
                // The target first takes up to 149 items, so images can land on pools both emptier
                // and fuller than the source.
                for (int i = next() % 150; i > 0; --i) restored->Alloc();
                ASSERT_TRUE(restored->Restore(image.words, image.ids, pool->NextKey()));
                for (uint32_t i = 0; i < image.words.usedCount; ++i) {
                    if (Rivuvo* r = restored->SlotItem(i)) r->mDead = dead[i];
                }
                pool = std::move(restored);
            }
            const bool liveOnly = walk % 2 == 0;
            // The position is kept as a slot number because the cursor's item may be freed before
            // the next step; -1 makes the first scan begin at slot 0.
            int64_t at = -1;
            for (Rivuvo* cursor = nullptr;;) {
                int64_t expected = -1;
                for (uint32_t i = static_cast<uint32_t>(at + 1); i < pool->UsedCount(); ++i) {
                    const Rivuvo* r = pool->SlotItem(i);
                    if (r != nullptr && !(liveOnly && r->mDead)) {
                        expected = i;
                        break;
                    }
                }
                const bool more = liveOnly ? pool->IterateLive(cursor) : pool->IterateAllocated(cursor);
                ASSERT_EQ(more, expected >= 0) << (grows ? "growing" : "fixed") << ", walk " << walk;
                if (!more) break;
                ASSERT_EQ(cursor, pool->SlotItem(static_cast<uint32_t>(expected)))
                    << (grows ? "growing" : "fixed") << ", walk " << walk;
                at = expected;
                for (int i = next() % 3; i > 0; --i) change();
            }
        }
    }
}

// Each case alters the good image in one respect, so a refusal can be put down to that one. Both
// kinds of pool hold one item beforehand, and after the refusal its address, id and value must be
// as they were: a refused Restore may leave no trace.
TEST(ObjectPool, ADamagedImageIsRefusedAndThePoolStaysAsItWas) {
    ObjectPool<Rivuvo> source;
    source.Init(8, "rivuvov");
    for (int i = 0; i < 4; ++i) source.Alloc();
    source.Free(source.SlotItem(2));
    source.Free(source.SlotItem(0));  // free list 0 -> 2 -> 4 (the end)
    const Image good = TakeImage(source);

    struct Case {
        const char* what;
        Image image;
    };
    std::vector<Case> cases;
    Image cycle = good;
    cycle.ids[2] = 0;  // 0 -> 2 -> 0
    cases.push_back({"a free-list cycle", cycle});
    Image offByOne = good;
    offByOne.words.liveCount += 1;
    cases.push_back({"a live count off by one", offByOne});
    Image tooMany = good;
    tooMany.words.usedCount = 70000;
    tooMany.ids.resize(70000, 0);
    cases.push_back({"a used count of 70000", tooMany});
    Image outside = good;
    outside.ids[2] = 9;
    cases.push_back({"a link outside the used slots", outside});
    Image ontoUsed = good;
    ontoUsed.ids[2] = 1;
    cases.push_back({"a link onto a slot in use", ontoUsed});
    Image moved = good;
    moved.ids[1] = Id(kRivuvovKey + 1, 3);
    cases.push_back({"an id whose index is not its slot", moved});
    Image headPast = good;
    headPast.words.freeListHead = 5;
    cases.push_back({"a head past the used slots", headPast});

    for (bool grows : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ObjectPool<Rivuvo> pool;
            pool.Init(8, "rivuvov", grows);
            Rivuvo* kept = pool.Alloc();
            kept->hitPoints = 55;
            const PoolId keptId = pool.GetId(kept);
            EXPECT_FALSE(pool.Restore(c.image.words, c.image.ids, 0xD990));
            EXPECT_EQ(pool.TryGet(keptId), kept);
            EXPECT_EQ(kept->hitPoints, 55);
            EXPECT_EQ(pool.LiveCount(), 1u);
            EXPECT_EQ(pool.UsedCount(), 1u);
        }
    }
    ObjectPool<Rivuvo> pool;
    pool.Init(8, "rivuvov");
    EXPECT_TRUE(pool.Restore(good.words, good.ids, 0xD990)) << "the undamaged image";
}

// Twelve used slots do not fit the four the pool starts with, so Restore has to grow it; index 11
// is the last slot and shows that the whole image arrived.
TEST(ObjectPool, AGrowingPoolTakesAnImageLargerThanItsRoom) {
    ObjectPool<Rivuvo> source;
    source.Init(16, "particles");
    for (int i = 0; i < 12; ++i) source.Alloc();
    const Image image = TakeImage(source);
    ObjectPool<Rivuvo> pool;
    pool.Init(4, "particles", true);
    ASSERT_TRUE(pool.Restore(image.words, image.ids, source.NextKey()));
    EXPECT_GE(pool.Capacity(), 12u);
    EXPECT_NE(pool.TryGet(image.ids[11]), nullptr);
    ObjectPool<Rivuvo> fixed;
    fixed.Init(4, "particles");
    EXPECT_FALSE(fixed.Restore(image.words, image.ids, source.NextKey())) << "a fixed pool's room is its limit";
}

}  // namespace
