#pragma once

#include <cstdint>
#include <vector>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {

/// One glyph of one font layer. The record does not hold its own character code: mBucketIndex names the bucket entry
/// that does, so walks over a table's records read each code back through the buckets.
struct CharData {
    TRect<int32_t> mImageRect;   // where the glyph lies in the layer image
    TPoint<int32_t> mOffset;     // where the glyph image is placed relative to the pen
    uint16_t mKerningFirst = 0;  // this glyph's first entry in the layer's kerning table
    uint16_t mKerningCount = 0;  // consecutive kerning entries from mKerningFirst
    int32_t mWidth = 0;          // advance in pixels
    int32_t mOrder = 0;          // draw order, added to the layer's base order
    int32_t mBucketIndex = 0;    // the bucket entry holding this glyph's code

    bool operator==(const CharData&) const = default;
};

/// The glyphs of one font layer: a hash from a 16-bit character code to a CharData. 1024 chain heads lead the
/// buckets vector and chain links are appended behind them; records sit in creation order in a second vector.
/// Nothing is ever removed or rehashed, so record numbers, bucket indexes and chains stay valid in a copy.
///
/// Only codes 1 to 0xFFFF are stored, and at most kMaxRecords records. A lookup with create of any other code, or of
/// a new code once the table is full, answers the table's scratch record: zeroed on every such call and kept outside
/// the records, so drawing stray characters never grows a table and no walk over the records sees it. Like a record,
/// a returned reference lives only until the next lookup with create.
class GlyphTable {
public:
    static constexpr int32_t kHeadCount = 1024;
    static constexpr uint32_t kHeadMask = kHeadCount - 1;
    static constexpr uint16_t kNoRecord = 0xFFFF;
    static constexpr uint32_t kMaxCode = 0xFFFF;
    static constexpr size_t kMaxRecords = 0xFFFF;  // record numbers are 16 bits and 0xFFFF means none

    struct Bucket {
        uint16_t mCode = 0;            // 0 marks an empty entry
        uint16_t mRecord = kNoRecord;  // position in the records vector
        int32_t mNext = -1;            // next entry of the same chain; -1 ends it

        bool operator==(const Bucket&) const = default;
    };

    GlyphTable();

    /// The head index 0..1023 of a code.
    static uint32_t Hash(uint32_t code) {
        uint32_t h = code ^ kHashSeed;
        h *= kHashMultiplier;
        h ^= h >> 13;
        h *= kHashMultiplier;
        h ^= h >> 15;
        return h & kHeadMask;
    }

    /// The record of the code. Without create: null when the table has none. With create: a missing code gets a new
    /// zeroed record (or the scratch record, see above); never null.
    CharData* Find(uint32_t code, bool create) {
        // A code at the head of its chain, as most are, is found here; the rest take the walk.
        if (code <= kMaxCode) {
            const Bucket& head = mBuckets[Hash(code)];
            if (head.mCode == code && head.mRecord != kNoRecord) return &mRecords[head.mRecord];
        }
        return FindInChain(code, create);
    }

    /// The code of a record, read back through its bucket index.
    uint16_t CodeOf(const CharData& record) const { return mBuckets[record.mBucketIndex].mCode; }

    const std::vector<CharData>& Records() const { return mRecords; }
    std::vector<CharData>& Records() { return mRecords; }
    const std::vector<Bucket>& Buckets() const { return mBuckets; }

private:
    static constexpr uint32_t kHashSeed = 0xBEEFCAFEu;
    static constexpr uint32_t kHashMultiplier = 0x5BD1E995u;

    CharData* FindInChain(uint32_t code, bool create);
    bool Full() const { return mRecords.size() >= kMaxRecords; }
    /// Stores the code and a new record in the bucket entry.
    CharData* Append(int32_t bucketIndex, uint32_t code);
    /// Links a new entry behind the chain's last one and stores the code there.
    CharData* Link(int32_t tail, uint32_t code);
    CharData* Scratch();

    std::vector<CharData> mRecords;
    std::vector<Bucket> mBuckets;
    CharData mScratch;
};

}  // namespace Kavo
