#include "framework/effects/PIObjectPool.h"

namespace Kavo {

PIObjectPool::PIObjectPool(int32_t recordSize)
    : mRecordSize(recordSize), mPerBlock(recordSize > 0 && recordSize <= kBlockBytes ? kBlockBytes / recordSize : 1) {}

PIObjectPool::~PIObjectPool() = default;

void PIObjectPool::Grow() {
    const int32_t i = GetBlockCount();
    mBlocks.emplace_back(static_cast<std::byte*>(::operator new[](kBlockBytes, kBlockAlignment)));
    mFreePages.push_back(std::make_unique<int32_t[]>(mPerBlock));
    // Growing happens only with the stack empty, so the new block's numbers fill its bottom page; the new page only
    // makes room for the stack to reach the new total.
    for (int32_t k = 0; k < mPerBlock; ++k) mFreePages[0][k] = i * mPerBlock + k;
    mFreeCount += mPerBlock;
}

void* PIObjectPool::TakeRaw() {
    if (mFreeCount == 0) Grow();
    --mFreeCount;
    const int32_t number = mFreePages[mFreeCount / mPerBlock][mFreeCount % mPerBlock];
    return mBlocks[number / mPerBlock].get() + static_cast<size_t>(number % mPerBlock) * mRecordSize;
}

int32_t PIObjectPool::GetRecordNumber(const void* record) const {
    const auto* address = static_cast<const std::byte*>(record);
    auto numberIn = [&](int32_t block) {
        const std::byte* start = mBlocks[block].get();
        if (address < start || address >= start + kBlockBytes) return -1;
        return block * mPerBlock + static_cast<int32_t>((address - start) / mRecordSize);
    };
    // Records that die together were mostly born together, in one block: the block of the last answer is tried
    // first. Blocks never overlap, so the answer is the one the search from the newest block gives.
    if (mLastBlock < GetBlockCount()) {
        const int32_t number = numberIn(mLastBlock);
        if (number >= 0) return number;
    }
    for (int32_t block = GetBlockCount(); block-- > 0;) {
        const int32_t number = numberIn(block);
        if (number >= 0) {
            mLastBlock = block;
            return number;
        }
    }
    return -1;
}

bool PIObjectPool::GiveBackRaw(void* record) {
    const int32_t number = GetRecordNumber(record);
    if (number < 0) return false;
    mFreePages[mFreeCount / mPerBlock][mFreeCount % mPerBlock] = number;
    ++mFreeCount;
    return true;
}

}  // namespace Kavo
