/*
 * Resolves a code from its chain head and adds missing ones on request, growing both vectors only
 * at their ends so stored indexes keep their meaning.
 */
#include "framework/graphics/fonts/GlyphTable.h"

namespace Kavo {

GlyphTable::GlyphTable() : mBuckets(kHeadCount) {}

CharData* GlyphTable::FindInChain(uint32_t code, bool create) {
    if (code > kMaxCode) return create ? Scratch() : nullptr;
    int32_t index = static_cast<int32_t>(Hash(code));
    const Bucket& head = mBuckets[index];
    if (head.mCode == code && head.mRecord != kNoRecord) return &mRecords[head.mRecord];
    // An empty head, or one whose only record is that of code 0: the code takes it over.
    if (head.mCode == 0) return create ? Append(index, code) : nullptr;
    // The head is occupied here; on a miss, index rests on the chain's last entry, the tail Link
    // needs.
    while (mBuckets[index].mCode != code) {
        const int32_t next = mBuckets[index].mNext;
        if (next == -1) return create ? Link(index, code) : nullptr;
        index = next;
    }
    return &mRecords[mBuckets[index].mRecord];
}

CharData* GlyphTable::Link(int32_t tail, uint32_t code) {
    // Tested before the chain changes, so a full table never gains an entry without a record.
    if (Full()) return Scratch();
    // The first link gets index 1024, just behind the heads.
    const int32_t link = static_cast<int32_t>(mBuckets.size());
    mBuckets[tail].mNext = link;
    mBuckets.emplace_back();
    return Append(link, code);
}

CharData* GlyphTable::Append(int32_t bucketIndex, uint32_t code) {
    if (Full()) return Scratch();
    Bucket& bucket = mBuckets[bucketIndex];
    bucket.mCode = static_cast<uint16_t>(code);
    // Read before the vector grows, the size is the new record's position; Full keeps it below
    // kNoRecord.
    bucket.mRecord = static_cast<uint16_t>(mRecords.size());
    CharData& record = mRecords.emplace_back();
    record.mBucketIndex = bucketIndex;
    return &record;
}

CharData* GlyphTable::Scratch() {
    // Clears whatever an earlier caller wrote into the shared record.
    mScratch = CharData();
    return &mScratch;
}

}  // namespace Kavo
