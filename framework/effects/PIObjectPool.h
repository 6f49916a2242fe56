#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Kavo {

/// Fixed-size records in blocks of 32768 bytes, with a stack of free record numbers: once the blocks exist, spawning
/// and dying allocate nothing. Records are reused last-returned-first; the pool never shrinks while it lives.
class PIObjectPool {
public:
    static constexpr int32_t kBlockBytes = 32768;

    explicit PIObjectPool(int32_t recordSize);
    PIObjectPool(const PIObjectPool&) = delete;
    PIObjectPool& operator=(const PIObjectPool&) = delete;
    ~PIObjectPool();

    /// Raw room for one record; the caller constructs it in place.
    void* TakeRaw();
    /// Gives the room back; the caller has destroyed the record. Room from no block of this pool is not kept.
    bool GiveBackRaw(void* record);

    template <typename Record>
    Record* Take() {
        return new (TakeRaw()) Record();
    }
    template <typename Record>
    void GiveBack(Record* record) {
        record->~Record();
        GiveBackRaw(record);
    }

    int32_t GetRecordsPerBlock() const { return mPerBlock; }
    int32_t GetBlockCount() const { return static_cast<int32_t>(mBlocks.size()); }
    int32_t GetFreeCount() const { return mFreeCount; }
    /// The number of a record taken from this pool, -1 for one from elsewhere.
    int32_t GetRecordNumber(const void* record) const;

private:
    void Grow();

    /// Blocks start on a cache line, so that records whose size is a multiple of 64 keep to whole lines.
    static constexpr std::align_val_t kBlockAlignment{64};
    struct BlockDelete {
        void operator()(std::byte* block) const { ::operator delete[](block, kBlockAlignment); }
    };

    int32_t mRecordSize;
    int32_t mPerBlock;
    int32_t mFreeCount = 0;
    mutable int32_t mLastBlock = 0;  // the block of the last record found, tried first
    std::vector<std::unique_ptr<std::byte[], BlockDelete>> mBlocks;
    std::vector<std::unique_ptr<int32_t[]>> mFreePages;
};

}  // namespace Kavo
