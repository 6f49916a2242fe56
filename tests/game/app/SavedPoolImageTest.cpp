/*
 * Saves an object pool to bytes and loads it into another pool, then checks that contents, ids and
 * free slots come back. SyncPoolImage does both directions and calls SyncThing for the fields of a
 * record; its two sizes are the record's size now and its size in the file. The fixture leaves a
 * pool with slots 0 and 2 live and slot 1 free, so the tests meet both kinds of slot. A pool is
 * given Init before it is loaded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/app/SavedPoolImage.h"

namespace {

struct Thing {
    int32_t a = 0;
    float b = 0.0f;
    uint32_t link = 0;  // an id of another thing
    int32_t added = 0;  // a field older files lack
};

// Fields added later must stay at the end: the first 12 bytes are then exactly the record of an
// older file.
void SyncThing(SavedGameSync& sync, Thing& thing) {
    sync.SyncInt(thing.a);
    sync.SyncFloat(thing.b);
    sync.SyncUInt(thing.link);
    sync.SyncInt(thing.added);
}

// Four fields of 4 bytes; it has to grow with SyncThing.
constexpr uint32_t kThingBytes = 16;

std::vector<uint8_t> Image(ObjectPool<Thing>& pool, int32_t version = 28) {
    SavedGameSync writer;
    SyncPoolImage<Thing>(writer, pool, kThingBytes, kThingBytes, version, SyncThing);
    return writer.GetBytes();
}

class PoolImage : public ::testing::Test {
protected:
    PoolImage() {
        pool.Init(8, "things");
        Thing* first = pool.Alloc();
        Thing* second = pool.Alloc();
        Thing* third = pool.Alloc();
        first->a = 1;
        second->a = 2;
        second->b = 0.5f;
        third->a = 3;
        // The link is an id and not a pointer, so it can still be resolved in a loaded pool,
        // provided that ids survive the trip.
        third->link = pool.GetId(first);
        pool.Free(second);  // a free slot in the middle
    }
    ObjectPool<Thing> pool;
};

TEST_F(PoolImage, SavedLoadedAndSavedAgainGivesTheSameBytesAndLiveIds) {
    const std::vector<uint8_t> bytes = Image(pool);
    // Three words, then per slot its id word and, for a live slot, a block of record and back reference.
    EXPECT_EQ(bytes.size(), 12u + 3 * 4 + 2 * (4 + kThingBytes + 4));
    // For this fixture the size is 12 + 12 + 48 = 72 bytes: the free slot adds its id word and
    // nothing else.
    ObjectPool<Thing> loaded;
    loaded.Init(8, "things");
    SavedGameSync reader(bytes);
    ASSERT_TRUE(SyncPoolImage<Thing>(reader, loaded, kThingBytes, kThingBytes, 28, SyncThing));
    EXPECT_EQ(Image(loaded), bytes);
    // The id comes from the original pool and is looked up in the loaded one, which works only if
    // slot and key were both restored.
    const Thing* third = loaded.TryGet(pool.GetId(pool.SlotItem(2)));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->a, 3);
    EXPECT_EQ(loaded.TryGet(third->link)->a, 1);
    EXPECT_EQ(loaded.LiveCount(), 2u);
    // A new object never takes the id of a stale one: the next key passes every key read.
    const PoolId stale = third->link;
    const Thing* newcomer = loaded.Alloc();
    EXPECT_NE(loaded.GetId(newcomer), stale);
    // The key is the upper 16 bits of an id. The third object was the last one allocated here, so
    // the newcomer's key has to lie beyond it.
    EXPECT_GT(loaded.GetId(newcomer) >> 16, pool.GetId(pool.SlotItem(2)) >> 16);
}

TEST_F(PoolImage, TruncationsAndCountsPastTheLimitFail) {
    const std::vector<uint8_t> bytes = Image(pool);
    for (size_t length = 0; length < bytes.size(); ++length) {
        ObjectPool<Thing> loaded;
        loaded.Init(8, "things");
        SavedGameSync reader(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        EXPECT_FALSE(SyncPoolImage<Thing>(reader, loaded, kThingBytes, kThingBytes, 28, SyncThing)) << length;
        EXPECT_TRUE(reader.HasFailed());
    }
    for (const uint32_t used : {9u, 65537u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> damaged = bytes;
        // Offset 4 is the used count, which follows the free list's head. The pool has 8 slots, so
        // 9 is the smallest count that must be refused.
        for (int i = 0; i < 4; ++i) damaged[4 + i] = static_cast<uint8_t>(used >> (8 * i));
        ObjectPool<Thing> fixed;
        fixed.Init(8, "things");
        SavedGameSync reader(damaged);
        EXPECT_FALSE(SyncPoolImage<Thing>(reader, fixed, kThingBytes, kThingBytes, 28, SyncThing)) << used;
    }
    // A growing pool's limit is 65536 slots.
    SavedGameSync writer;
    uint32_t words[3] = {65537, 65537, 0};
    for (uint32_t& word : words) writer.SyncWord(word);
    ObjectPool<Thing> growing;
    growing.Init(8, "things", true);
    SavedGameSync reader(writer.GetBytes());
    EXPECT_FALSE(SyncPoolImage<Thing>(reader, growing, kThingBytes, kThingBytes, 28, SyncThing));
}

TEST_F(PoolImage, AnOlderFileKeepsItsSlotsInOneBlockOfShorterRecords) {
    // Version 22: records of 12 bytes (no `added`), each followed by its id word, all in one block.
    SavedGameSync writer;
    ObjectPoolWords words = pool.GetWords();
    writer.SyncWord(words.freeListHead);
    writer.SyncWord(words.usedCount);
    writer.SyncWord(words.liveCount);
    std::vector<uint8_t> block;
    for (uint32_t index = 0; index < words.usedCount; ++index) {
        // A free slot still takes up a whole record in this layout, so a default one fills its
        // place and later slots keep their positions.
        Thing copy = pool.SlotItem(index) != nullptr ? *pool.SlotItem(index) : Thing{};
        // The record is cut at 12 bytes, so this value must not reach the file; if it did, the
        // loaded field would be 99 and not 0.
        copy.added = 99;
        std::vector<uint8_t> record = saved_pool_detail::WriteRecord<Thing>(copy, SyncThing, 12);
        block.insert(block.end(), record.begin(), record.end());
        const uint32_t id = pool.SlotIdWord(index);
        for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<uint8_t>(id >> shift));
    }
    // Three slots of 12 + 4 bytes make a block of 48, written behind its own length.
    writer.SyncBlock(block.data(), static_cast<uint32_t>(block.size()));
    ObjectPool<Thing> loaded;
    loaded.Init(8, "things");
    SavedGameSync reader(writer.GetBytes());
    ASSERT_TRUE(SyncPoolImage<Thing>(reader, loaded, kThingBytes, 12, 22, SyncThing));
    const Thing* third = loaded.SlotItem(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->a, 3);
    EXPECT_EQ(third->added, 0);  // as a fresh item has it
    EXPECT_EQ(loaded.SlotItem(1), nullptr);
}

}  // namespace
