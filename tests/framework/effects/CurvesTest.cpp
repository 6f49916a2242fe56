#include <gtest/gtest.h>

#include <vector>

#include "framework/effects/PICurves.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/PIObjectPool.h"

namespace Kavo::Testing {
namespace {

PIValueCurve Linear(std::vector<PIValueKey> keys) {
    PIValueCurve curve;
    curve.mKeys = std::move(keys);
    return curve;
}

TEST(PIValueCurve, LinearTracksRunOnBeyondTheirKeysAsTheirSegmentsSay) {
    struct Case {
        std::vector<PIValueKey> keys;
        float t;
        float value;
    };
    const Case cases[] = {
        {{{0, 5}, {10, 15}}, 5.0f, 10.0f},
        {{{0, 5}, {10, 15}}, 12.0f, 15.0f},           // past the end: the last value
        {{{0, 5}, {10, 15}}, -2.5f, 2.5f},            // before the start the line continues
        {{{0, 0}, {10, 10}, {20, 0}}, -5.0f, 25.0f},  // the last segment's line, backwards
        {{{0, 0}, {10, 10}, {20, 0}}, 25.0f, 0.0f},
        {{{0, 0}, {10, 10}, {20, 0}}, 15.0f, 5.0f},
        {{{3, 7}}, 100.0f, 7.0f},
    };
    for (const Case& c : cases) {
        PIValueCurve curve = Linear(c.keys);
        EXPECT_FLOAT_EQ(curve.GetValue(c.t, -1.0f), c.value) << "at " << c.t;
    }
}

TEST(PIValueCurve, NoKeysGiveTheDefaultAndARepeatedTimeTheCachedValue) {
    PIValueCurve curve;
    EXPECT_EQ(curve.GetValue(3.0f, 42.0f), 42.0f);
    EXPECT_EQ(curve.GetValue(3.0f, 7.0f), 42.0f) << "the same time answers from the cache";
    EXPECT_EQ(curve.GetValue(4.0f, 7.0f), 7.0f);
}

TEST(PIValueCurve, ASmoothLifeTrackReadsItsTableAndAFrameTrackItsPath) {
    // A straight smooth line: control points on the line make the path linear in time.
    PIValueCurve life;
    life.mKeys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    life.mControlPoints = {{1.0f / 3, 1.0f / 3}, {2.0f / 3, 2.0f / 3}};
    life.BuildPath();
    EXPECT_NEAR(life.GetValue(0.5f), 0.5f, 0.01f);
    EXPECT_EQ(life.mTable.size(), 256u) << "built on first use";
    PIValueCurve frames;
    frames.mKeys = {{0.0f, 0.0f}, {30.0f, 60.0f}};
    frames.mControlPoints = {{10.0f, 20.0f}, {20.0f, 40.0f}};
    frames.BuildPath();
    for (float t : {3.0f, 12.5f, 29.0f}) EXPECT_NEAR(frames.GetValue(t), 2.0f * t, 0.05f) << t;
    EXPECT_EQ(frames.GetValue(-1.0f), 0.0f);
    EXPECT_EQ(frames.GetValue(31.0f), 60.0f);
}

TEST(PIColorPoints, BlendWithEightBitWeightsAndKeepTheEarlierAlpha) {
    const std::vector<PIColorPoint> greys{{0xFF000000u, 0.0f}, {0xFFFFFFFFu, 1.0f}};
    // Positions 0.25 to 0.75: t runs over that span, not over 0..1.
    const std::vector<PIColorPoint> span{{0x80FF0000u, 0.25f}, {0x400000FFu, 0.5f}, {0xFF00FF00u, 0.75f}};
    struct Case {
        const std::vector<PIColorPoint>* points;
        float t;
        uint32_t expected;
    };
    for (const Case& c : {
             Case{&greys, 0.5f, 0xFF7F7F7Fu},   // h = 128: (128 x 255) >> 8 = 127 a channel
             Case{&greys, 0.0f, 0xFF000000u},   // h = 0: the earlier point
             Case{&greys, 1.0f, 0xFFFFFFFFu},   // h = 256 on the last segment's end
             Case{&greys, 1.5f, 0xFFFFFFFFu},   // past the last point: no segment holds it
             Case{&greys, -0.5f, 0xFFFFFFFFu},  // before the first: no segment either, so the last point
             Case{&span, 0.25f, 0x807F007Fu},   // e = 0.375, h = 128 on the first segment; its alpha 0x80
             Case{&span, 0.75f, 0x40007F7Fu},   // e = 0.625 on the second: alpha 0x40, the earlier point's
         }) {
        EXPECT_EQ(PIEffect::GetColorAt(*c.points, c.t), c.expected) << std::hex << c.t;
    }
    EXPECT_EQ(PIEffect::GetColorAt(std::vector<PIColorPoint>{}, 0.5f), 0u);
    EXPECT_EQ(PIEffect::GetColorAt(std::vector<PIColorPoint>{{0x12345678u, 0.7f}}, 0.1f), 0x12345678u);
    // An alpha list keeps its value in the low byte, blended as blue is.
    const std::vector<PIAlphaPoint> fade{{255, 0.0f}, {0, 1.0f}};
    EXPECT_EQ(PIEffect::GetColorAt(fade, 0.25f), 191u);  // ((256 - 64) x 255) >> 8
    EXPECT_EQ(PIEffect::GetColorAt(std::vector<PIAlphaPoint>{}, 0.25f), 0u);

    const std::vector<PIColorPoint> three{{1, 0.0f}, {2, 0.5f}, {3, 1.0f}};
    EXPECT_EQ(PIEffect::GetColorByIndex(three, 5), 3u) << "point 5 mod 3 = 2";
    EXPECT_EQ(PIEffect::GetColorByIndex(three, 0xFFFFFFFFu), 1u) << "unsigned: 4294967295 mod 3 = 0";
    EXPECT_EQ(PIEffect::GetColorByIndex({}, 5), 0u);
    EXPECT_EQ(PIEffect::BlendColors(0x80000000u, 0x00FF00FFu, 0.5f), 0x807F007Fu) << "alpha is never blended";
}

TEST(PIOverLifeTable, ARepeatedColourTrackRunsTwiceOverTheLife) {
    PIParticleType type;
    type.mColorPoints = {{0xFF000000u, 0.0f}, {0xFFFFFFFFu, 1.0f}};
    type.mAlphaPoints = {{255, 0.0f}};
    type.mColorRepeat = 1;
    const PIOverLifeTable table = PIEffect::BuildOverLifeTable(type);
    // Row 16 is t' = 1.0 exactly (no wrap); row 17 is 1.0625, wrapped to 0.0625.
    EXPECT_EQ(table.mRows[16].mColor, 0xFFFFFFFFu);
    const uint32_t sixteenth = PIEffect::GetColorAt(type.mColorPoints, 0.0625f) & 0xFFFFFFu;
    EXPECT_EQ(table.mRows[17].mColor, 0xFF000000u | sixteenth);
    EXPECT_EQ(sixteenth, 0x0F0F0Fu);
    EXPECT_EQ(table.mRows[0].mWeight, -1.0f) << "weight and spin are stored less 1";
    EXPECT_EQ(ShareOverLifeTable(table), ShareOverLifeTable(PIEffect::BuildOverLifeTable(type)));
}

TEST(PIObjectPool, HandsOutTheLastRecordOfABlockFirstAndGrowsByWholeBlocks) {
    PIObjectPool pool(sizeof(PIParticle));
    const int32_t n = PIObjectPool::kBlockBytes / static_cast<int32_t>(sizeof(PIParticle));
    EXPECT_EQ(pool.GetRecordsPerBlock(), n);
    PIParticle* first = pool.Take<PIParticle>();
    EXPECT_EQ(pool.GetRecordNumber(first), n - 1);
    EXPECT_EQ(first->mSizeX, 1.0f);
    EXPECT_EQ(first->mSampleColor, 0xFFFFFFFFu);
    pool.GiveBack(first);
    PIParticle* again = pool.Take<PIParticle>();
    EXPECT_EQ(again, first) << "last returned, first reused";
    std::vector<PIParticle*> taken{again};
    for (int32_t i = 1; i < n; ++i) taken.push_back(pool.Take<PIParticle>());
    EXPECT_EQ(pool.GetBlockCount(), 1);
    PIParticle* next = pool.Take<PIParticle>();
    EXPECT_EQ(pool.GetBlockCount(), 2);
    EXPECT_EQ(pool.GetRecordNumber(next), 2 * n - 1);
    int stray = 0;
    EXPECT_FALSE(pool.GiveBackRaw(&stray)) << "a record of no block is not kept";
    for (PIParticle* record : taken) pool.GiveBack(record);
    pool.GiveBack(next);
    EXPECT_EQ(pool.GetFreeCount(), 2 * n);
}

}  // namespace
}  // namespace Kavo::Testing
