#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

/// The id of a pooled object: slot index in the low 16 bits, the slot's generation key in the high 16 bits. 0 is
/// never an object, and an id whose slot has been reused since answers none, so objects may hold each other's ids
/// without owning anything.
using PoolId = uint32_t;

/// The three words that lead a pool's saved image.
struct ObjectPoolWords {
    uint32_t freeListHead = 0;  // the next free slot; equal to usedCount when none is free
    uint32_t usedCount = 0;     // slots ever handed out (the high-water mark)
    uint32_t liveCount = 0;     // slots holding an item
};

namespace pool_detail {

inline constexpr uint32_t kIndexMask = 0xFFFF;
inline constexpr uint32_t kKeyShift = 16;
/// A growing pool stops here: past this a slot index no longer fits the id's low half.
inline constexpr uint32_t kMaxSlots = 65536;

/// The first generation key of a pool, made from its name so that ids of different pools rarely look alike:
/// ((name[1] x 256 + name[2]) & 0xFFF) | 0xD000.
uint16_t FirstKeyForName(const std::string& name);
/// Ends the program: an allocation into a pool that cannot take one more item is a program error.
[[noreturn]] void PoolFull(const std::string& name, uint32_t capacity);
/// Checks a saved image before a pool takes it: see ObjectPool::Restore.
bool ImageIsSound(const ObjectPoolWords& words, std::span<const uint32_t> slotIds, uint32_t maxSlots);

}  // namespace pool_detail

/// A pool of game objects or effects addressed by PoolId. Slots are handed out from a free list, else past the
/// used ones; each item is zeroed and then constructed, so a record's fields without initialisers start at zero, as
/// the saved level's reader relies on. Every item keeps its slot index right behind its record (the back
/// reference), so GetId needs no search. An item's storage stays with its slot until Dispose, so a freed slot is
/// refilled without allocating.
///
/// A fixed pool (the board's) never grows: its adders test IsFull first, and an Alloc into a full fixed pool ends the
/// program with the pool's name. Its items sit side by side in one block taken at Init, so a walk over it reads
/// memory in order and finds a slot from an item's address. A growing pool (the effect system's) doubles its slot
/// array, up to 65536 slots, and takes each item's storage on its own; items never move, so pointers held during an
/// update stay good.
///
/// Which slots hold an item is kept apart, one bit per slot. In a block each live item is led by a count of the free
/// slots after it before the next live one, so a walk steps from item to item without reading the free slots between
/// them; a growing pool's walk scans the bits. A block's items start on cache lines and lie an odd number of lines
/// apart, so that the count shares a line with the item's first fields and the items spread over the cache's sets.
///
/// A type with a `bool mDead` field is skipped by the live iteration while the flag is set; its slot is reclaimed
/// only when the owner frees it. Not for two threads at once.
template <typename T>
class ObjectPool {
public:
    /// Where an item's slot index sits: right behind the record.
    static constexpr size_t kBackReferenceOffset =
        (sizeof(T) + alignof(uint32_t) - 1) / alignof(uint32_t) * alignof(uint32_t);

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Dispose(); }

    /// Makes the pool empty with room for `capacity` items (the starting room, when it grows). The name appears in
    /// errors and sets the first generation key.
    void Init(uint32_t capacity, const std::string& name, bool grows = false) {
        Dispose();
        mName = name;
        mGrows = grows;
        mCapacity = capacity < pool_detail::kMaxSlots ? capacity : pool_detail::kMaxSlots;
        mSlots.reserve(mCapacity);
        mLiveBits.assign(WordsFor(mCapacity), 0);
        mFirstLive = mCapacity;
        if (!grows && mCapacity > 0) {
            const size_t bytes = (size_t{mCapacity} + kStepSpareNodes) * kNodeStride;
            mBlock = static_cast<std::byte*>(::operator new(bytes, kBlockAlign));
            std::memset(mBlock, 0, bytes);
        }
        NoteUsedCount();
        mNextKey = pool_detail::FirstKeyForName(name);
    }

    /// A new item, zeroed and constructed, with its id stamped.
    T* Alloc() {
        uint32_t index;
        if (mFreeListHead < mUsedCount) {
            index = mFreeListHead;
            mFreeListHead = mSlots[index].id;
        } else {
            if (mUsedCount == mCapacity) Grow();
            index = mUsedCount++;
            NoteUsedCount();
            mFreeListHead = mUsedCount;
            if (mSlots.size() < mUsedCount) mSlots.push_back(Slot{});
        }
        Slot& slot = mSlots[index];
        T* item = MakeItem(slot, index);
        slot.id = index | (uint32_t{mNextKey} << pool_detail::kKeyShift);
        mNextKey = mNextKey == 0xFFFF ? 1 : static_cast<uint16_t>(mNextKey + 1);
        Link(index);
        ++mLiveCount;
        return item;
    }

    /// Destroys the item and puts its slot at the head of the free list; its id goes stale.
    void Free(T* item) {
        const uint32_t index = SlotOf(item);
        Slot& slot = mSlots[index];
        assert(IsLive(index) && ItemAt(index) == item);
        item->~T();
        Unlink(index);
        slot.id = mFreeListHead;
        mFreeListHead = index;
        --mLiveCount;
    }

    /// Frees every item for which the predicate is true, in slot order.
    template <typename Predicate>
    void FreeIf(Predicate&& predicate) {
        for (uint32_t index = 0; index < mUsedCount; ++index) {
            if (IsLive(index) && predicate(*ItemAt(index))) Free(ItemAt(index));
        }
    }

    /// Frees every item; the slot storage stays for reuse and the generation keys go on.
    void FreeAll() {
        for (uint32_t index = 0; index < mUsedCount; ++index) {
            if (IsLive(index)) {
                ItemAt(index)->~T();
                SetFreeAfter(index, kNoCount);
            }
        }
        std::fill(mLiveBits.begin(), mLiveBits.end(), uint64_t{0});
        mFirstLive = mCapacity;
        mUsedCount = 0;
        NoteUsedCount();
        mFreeListHead = 0;
        mLiveCount = 0;
    }

    /// Frees every item and gives back all the memory; the pool is empty with no room until the next Init.
    void Dispose() {
        FreeAll();
        if (mBlock == nullptr) {
            for (Slot& slot : mSlots) ::operator delete(slot.storage, kNodeAlign);
        }
        ::operator delete(mBlock, kBlockAlign);
        mBlock = nullptr;
        mUsedEnd = nullptr;
        mSlots.clear();
        mSlots.shrink_to_fit();
        mLiveBits.clear();
        mLiveBits.shrink_to_fit();
        mFirstLive = 0;
        mCapacity = 0;
    }

    /// The item of a live id; a stale id is a program error.
    T* Get(PoolId id) const {
        T* item = TryGet(id);
        assert(item != nullptr && "ObjectPool::Get of a stale id");
        return item;
    }

    /// The item of the id, or null for 0, an index past the used slots or a stale id. The whole id word is
    /// compared: a free slot's word is its free-list link, whose key is 0.
    T* TryGet(PoolId id) const {
        if ((id >> pool_detail::kKeyShift) == 0) return nullptr;
        const uint32_t index = id & pool_detail::kIndexMask;
        if (index >= mUsedCount || mSlots[index].id != id || !IsLive(index)) return nullptr;
        return ItemAt(index);
    }

    /// The id of an item of this pool.
    PoolId GetId(const T* item) const { return mSlots[SlotOf(item)].id; }

    /// Advances the cursor (null to begin) to the next allocated item whose dead flag is clear; false at the end.
    bool IterateLive(T*& cursor) const { return Advance(cursor, true); }
    /// The same without the dead-flag test.
    bool IterateAllocated(T*& cursor) const { return Advance(cursor, false); }

    /// Range-for over the items, in slot order: `for (Zombie& zombie : pool.Live())`. Freeing the current item
    /// while iterating is allowed; items allocated meanwhile may or may not be visited.
    class Range;
    Range Live() const { return Range(this, true); }
    Range Allocated() const { return Range(this, false); }

    /// Calls `visit` with every allocated item, dead or not, in slot order. Faster than a walk by the cursor, since it
    /// reads only the live bits and the items; the pool must not change while it runs.
    template <typename Visit>
    void ForEachAllocated(Visit&& visit) const {
        const size_t words = WordsFor(mUsedCount);
        for (size_t word = 0; word < words; ++word) {
            for (uint64_t bits = mLiveBits[word]; bits != 0; bits &= bits - 1) {
                visit(*ItemAt(static_cast<uint32_t>(word * kBitsPerWord) +
                              static_cast<uint32_t>(std::countr_zero(bits))));
            }
        }
    }

    uint32_t Capacity() const { return mCapacity; }
    uint32_t LiveCount() const { return mLiveCount; }
    uint32_t UsedCount() const { return mUsedCount; }
    /// True when the next Alloc has no slot: a fixed pool would end the program, a growing one at 65536 too.
    bool IsFull() const {
        return mFreeListHead >= mUsedCount && mUsedCount == mCapacity &&
               (!mGrows || mCapacity == pool_detail::kMaxSlots);
    }
    bool Grows() const { return mGrows; }
    const std::string& Name() const { return mName; }
    uint16_t NextKey() const { return mNextKey; }

    // The saved level keeps a pool as its three words and, for each used slot in slot order, the slot's id word and,
    // when that word's key is not 0, the item. Restore takes the words and id words back, makes a fresh item for
    // each used id (zeroed and constructed, as Alloc makes it) for the caller to fill through SlotItem, and takes
    // the caller's next key, which the image does not hold.

    ObjectPoolWords GetWords() const { return ObjectPoolWords{mFreeListHead, mUsedCount, mLiveCount}; }
    /// The id word of a used slot: an id, or the free-list link of a free slot.
    uint32_t SlotIdWord(uint32_t index) const { return mSlots[index].id; }
    /// The item of a used slot, or null for a free one.
    T* SlotItem(uint32_t index) const { return index < mUsedCount && IsLive(index) ? ItemAt(index) : nullptr; }

    /// Rebuilds the pool from a saved image. Refused, with the pool unchanged, when the used count passes the
    /// capacity (65536 when the pool grows), a free link leads outside the used slots, onto a used slot or round a
    /// cycle, the live count differs from the number of id words with a key, or an id's index is not its slot.
    bool Restore(const ObjectPoolWords& words, std::span<const uint32_t> slotIds, uint16_t nextKey) {
        const uint32_t maxSlots = mGrows ? pool_detail::kMaxSlots : mCapacity;
        if (!pool_detail::ImageIsSound(words, slotIds, maxSlots)) return false;
        FreeAll();
        if (words.usedCount > mCapacity) {
            mCapacity = RoomFor(words.usedCount);
            mLiveBits.resize(WordsFor(mCapacity), 0);
        }
        if (mSlots.size() < words.usedCount) mSlots.resize(words.usedCount);
        for (uint32_t index = 0; index < words.usedCount; ++index) {
            Slot& slot = mSlots[index];
            slot.id = slotIds[index];
            if ((slot.id >> pool_detail::kKeyShift) == 0) continue;
            MakeItem(slot, index);
            SetLive(index);
        }
        mUsedCount = words.usedCount;
        NoteUsedCount();
        if (mBlock != nullptr) RelinkAll();
        mFreeListHead = words.freeListHead;
        mLiveCount = words.liveCount;
        mNextKey = nextKey == 0 ? 1 : nextKey;
        return true;
    }

private:
    static constexpr std::align_val_t kNodeAlign{alignof(T) > alignof(uint32_t) ? alignof(T) : alignof(uint32_t)};
    // A node is the count of free slots after a live slot of a block, up to the next live slot or the capacity,
    // then the item and its back reference; the count is kNoCount once its slot is freed and in every slot of a
    // growing pool.
    static constexpr uint32_t kNoCount = 0xFFFFFFFF;
    static constexpr size_t kItemOffset = (sizeof(uint32_t) + static_cast<size_t>(kNodeAlign) - 1) /
                                          static_cast<size_t>(kNodeAlign) * static_cast<size_t>(kNodeAlign);
    static constexpr size_t kNodeSize = kItemOffset + kBackReferenceOffset + sizeof(uint32_t);
    static constexpr size_t kCacheLine = 64;
    static_assert(static_cast<size_t>(kNodeAlign) <= kCacheLine);
    static constexpr std::align_val_t kBlockAlign{kCacheLine};
    static constexpr size_t kNodeLines = (kNodeSize + kCacheLine - 1) / kCacheLine;
    /// The distance between two items of a fixed pool's block: whole lines, an odd number of them.
    static constexpr size_t kNodeStride = (kNodeLines % 2 == 0 ? kNodeLines + 1 : kNodeLines) * kCacheLine;
    /// Nodes past the last slot that no item uses: a step takes the node one or two strides past its cursor before
    /// it knows whether to go there, and that address must stay inside the block.
    static constexpr size_t kStepSpareNodes = 2;

    struct Slot {
        std::byte* storage = nullptr;  // the count, the item and its back reference; kept until Dispose
        uint32_t id = 0;               // the item's id, or the free-list link
    };

    static constexpr uint32_t kBitsPerWord = 64;
    static size_t WordsFor(uint32_t slots) { return (size_t{slots} + kBitsPerWord - 1) / kBitsPerWord; }
    bool IsLive(uint32_t index) const { return ((mLiveBits[index / kBitsPerWord] >> (index % kBitsPerWord)) & 1) != 0; }
    void SetLive(uint32_t index) { mLiveBits[index / kBitsPerWord] |= uint64_t{1} << (index % kBitsPerWord); }
    void ClearLive(uint32_t index) { mLiveBits[index / kBitsPerWord] &= ~(uint64_t{1} << (index % kBitsPerWord)); }

    static T* ItemOfNode(std::byte* node) { return std::launder(reinterpret_cast<T*>(node + kItemOffset)); }
    static std::byte* NodeOfItem(const T* item) {
        return const_cast<std::byte*>(reinterpret_cast<const std::byte*>(item)) - kItemOffset;
    }
    std::byte* NodeOf(uint32_t index) const {
        return mBlock != nullptr ? mBlock + size_t{index} * kNodeStride : mSlots[index].storage;
    }
    T* ItemAt(uint32_t index) const { return ItemOfNode(NodeOf(index)); }

    /// Zeroes the slot's node, constructs its item and stamps the back reference.
    T* MakeItem(Slot& slot, uint32_t index) {
        if (slot.storage == nullptr) slot.storage = StorageFor(index);
        std::memset(slot.storage, 0, kNodeSize);
        std::memcpy(slot.storage, &kNoCount, sizeof(kNoCount));
        T* item = ::new (static_cast<void*>(slot.storage + kItemOffset)) T;
        std::memcpy(slot.storage + kItemOffset + kBackReferenceOffset, &index, sizeof(index));
        return item;
    }

    static uint32_t FreeAfter(const std::byte* node) {
        uint32_t count;
        std::memcpy(&count, node, sizeof(count));
        return count;
    }
    void SetFreeAfter(uint32_t index, uint32_t count) { std::memcpy(NodeOf(index), &count, sizeof(count)); }

    /// The nearest live slot below `index`, or -1.
    int64_t LiveBefore(uint32_t index) const {
        size_t word = index / kBitsPerWord;
        uint64_t bits = mLiveBits[word] & ((uint64_t{1} << (index % kBitsPerWord)) - 1);
        while (bits == 0) {
            if (word == 0) return -1;
            bits = mLiveBits[--word];
        }
        return static_cast<int64_t>(word * kBitsPerWord + (kBitsPerWord - 1) - std::countl_zero(bits));
    }

    /// Marks a slot live and, in a block, threads it between its live neighbours.
    void Link(uint32_t index) {
        if (mBlock != nullptr) {
            const int64_t before = LiveBefore(index);
            uint32_t next;
            if (before < 0) {
                next = mFirstLive;
                mFirstLive = index;
            } else {
                const auto prior = static_cast<uint32_t>(before);
                next = prior + 1 + FreeAfter(NodeOf(prior));
                SetFreeAfter(prior, index - prior - 1);
            }
            SetFreeAfter(index, next - index - 1);
        }
        SetLive(index);
    }

    /// Marks a slot free and, in a block, joins its free run to the one before it. The freed node's count goes, so
    /// that a walk whose cursor is that item goes on by the bits.
    void Unlink(uint32_t index) {
        ClearLive(index);
        if (mBlock == nullptr) return;
        const uint32_t next = index + 1 + FreeAfter(NodeOf(index));
        SetFreeAfter(index, kNoCount);
        const int64_t before = LiveBefore(index);
        if (before < 0) {
            mFirstLive = next;
        } else {
            SetFreeAfter(static_cast<uint32_t>(before), next - static_cast<uint32_t>(before) - 1);
        }
    }

    /// Sets every live node's count and the first live slot from the bits.
    void RelinkAll() {
        uint32_t next = mCapacity;
        for (uint32_t index = mUsedCount; index-- > 0;) {
            if (!IsLive(index)) continue;
            SetFreeAfter(index, next - index - 1);
            next = index;
        }
        mFirstLive = next;
    }

    void NoteUsedCount() {
        if (mBlock != nullptr) mUsedEnd = mBlock + size_t{mUsedCount} * kNodeStride;
    }

    std::byte* StorageFor(uint32_t index) const {
        if (mBlock != nullptr) return mBlock + size_t{index} * kNodeStride;
        return static_cast<std::byte*>(::operator new(kNodeSize, kNodeAlign));
    }

    uint32_t SlotOf(const T* item) const {
        if (mBlock != nullptr) {
            return static_cast<uint32_t>(static_cast<size_t>(NodeOfItem(item) - mBlock) / kNodeStride);
        }
        uint32_t index;
        std::memcpy(&index, reinterpret_cast<const std::byte*>(item) + kBackReferenceOffset, sizeof(index));
        return index;
    }

    static bool IsDead(const T& item) {
        if constexpr (requires { item.mDead; }) {
            return static_cast<bool>(item.mDead);
        } else {
            return false;
        }
    }

    uint32_t RoomFor(uint32_t count) const {
        uint32_t room = mCapacity == 0 ? 1 : mCapacity;
        while (room < count) room *= 2;
        return room < pool_detail::kMaxSlots ? room : pool_detail::kMaxSlots;
    }

    void Grow() {
        if (!mGrows || mCapacity == pool_detail::kMaxSlots) pool_detail::PoolFull(mName, mCapacity);
        mCapacity = RoomFor(mCapacity + 1);
        mSlots.reserve(mCapacity);
        mLiveBits.resize(WordsFor(mCapacity), 0);
    }

    /// In a block, steps from live node to live node by their counts. The next node is taken as one or two strides
    /// on when the count says so, so that a step waits on an addition rather than on the count's load. A cursor
    /// without a count (a growing pool's, or one freed since) goes on by the bits.
    bool Advance(T*& cursor, bool liveOnly) const {
        std::byte* node;
        if (cursor == nullptr) {
            if (mBlock == nullptr) return AdvanceByBits(cursor, liveOnly);
            node = mBlock + size_t{mFirstLive} * kNodeStride;
        } else {
            std::byte* const at = NodeOfItem(cursor);
            const uint32_t freeAfter = FreeAfter(at);
            node = at + kNodeStride;
            if (freeAfter != 0) {
                node += kNodeStride;
                if (freeAfter != 1) [[unlikely]] {
                    if (freeAfter == kNoCount) return AdvanceByBits(cursor, liveOnly);
                    node = at + (size_t{freeAfter} + 1) * kNodeStride;
                }
            }
        }
        const std::byte* const end = mUsedEnd;
        while (node < end) {
            T* item = ItemOfNode(node);
            if (!liveOnly || !IsDead(*item)) [[likely]] {
                cursor = item;
                return true;
            }
            node += (size_t{FreeAfter(node)} + 1) * kNodeStride;
        }
        return false;
    }

    /// The slot after the cursor's (0 for none) onward: each step takes the lowest set bit of the rest of a word of
    /// live bits, so a run of free slots costs one test per 64. Only slots below the used count have a bit set.
    bool AdvanceByBits(T*& cursor, bool liveOnly) const {
        uint32_t index = cursor == nullptr ? 0 : SlotOf(cursor) + 1;
        const size_t words = WordsFor(mUsedCount);
        size_t word = index / kBitsPerWord;
        if (word >= words) return false;
        uint64_t bits = mLiveBits[word] & (~uint64_t{0} << (index % kBitsPerWord));
        for (;;) {
            while (bits == 0) {
                if (++word == words) return false;
                bits = mLiveBits[word];
            }
            index = static_cast<uint32_t>(word * kBitsPerWord) + static_cast<uint32_t>(std::countr_zero(bits));
            bits &= bits - 1;
            T* item = ItemAt(index);
            if (liveOnly && IsDead(*item)) continue;
            cursor = item;
            return true;
        }
    }

    std::vector<Slot> mSlots;
    std::vector<uint64_t> mLiveBits;  // bit i of word i / 64 is set while slot i holds an item
    std::byte* mBlock = nullptr;      // a fixed pool's items, kNodeStride apart; null for a growing pool
    std::byte* mUsedEnd = nullptr;    // in a block, the end of the used slots
    uint32_t mCapacity = 0;
    uint32_t mUsedCount = 0;
    uint32_t mFreeListHead = 0;
    uint32_t mLiveCount = 0;
    uint32_t mFirstLive = 0;  // in a block, the first live slot, or the capacity when none is
    uint16_t mNextKey = 1;
    bool mGrows = false;
    std::string mName;
};

template <typename T>
class ObjectPool<T>::Range {
public:
    class Iterator {
    public:
        Iterator(const ObjectPool* pool, T* item, bool liveOnly) : mPool(pool), mItem(item), mLiveOnly(liveOnly) {}
        T& operator*() const { return *mItem; }
        T* operator->() const { return mItem; }
        Iterator& operator++() {
            if (!mPool->Advance(mItem, mLiveOnly)) mItem = nullptr;
            return *this;
        }
        bool operator==(const Iterator& other) const { return mItem == other.mItem; }

    private:
        const ObjectPool* mPool;
        T* mItem;
        bool mLiveOnly;
    };

    Range(const ObjectPool* pool, bool liveOnly) : mPool(pool), mLiveOnly(liveOnly) {}
    Iterator begin() const {
        T* first = nullptr;
        if (!mPool->Advance(first, mLiveOnly)) first = nullptr;
        return Iterator(mPool, first, mLiveOnly);
    }
    Iterator end() const { return Iterator(mPool, nullptr, mLiveOnly); }

private:
    const ObjectPool* mPool;
    bool mLiveOnly;
};
