/*
 * Tests the reading of effect files from the bottom up: the checksum, single curve records, whole
 * effects in both file forms, then files cut short. The low-level tests build their bytes by hand
 * and pass them to PIFileSync, whose last constructor argument picks the compact form (true) or
 * the tagged one (false). The loading tests use files from the resource folder and look at the
 * PIEffect and the definition behind mDef, which copies share by a reference count. A failed load
 * is judged by mError as well as by the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectFile.h"
#include "framework/effects/PIFileSync.h"
#include "framework/graphics/Image.h"
#include "tests/framework/effects/support/EffectsFixture.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// Returns the raw file, so a test can load it under another name or cut it short before it reaches
// the effect.
std::vector<uint8_t> FileBytes(const std::string& relative) {
    return ReadBytes(AppTestEnvironment::ResourceFolder() / relative);
}

// ---- The checksum -------------------------------------------------------------------------------------------------

TEST(PIFileChecksum, SumsWholeWordsXoredWithTheirPlace) {
    // Each 32-bit word is XORed with its index before it is added. In the second case word 0 gives
    // 1 ^ 0 = 1 and word 1 gives 1 ^ 1 = 0, so the sum stays 1. In the last case a zero word still
    // counts through its index.
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t sum;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, 1},
        {{1, 0, 0, 0, 1, 0, 0, 0}, 1},  // 1 + (1 ^ 1)
        {{1, 0, 0, 0, 9, 9}, 1},        // the last two bytes are no word
        {{0, 0, 0, 0, 0, 0, 0, 0}, 1},  // 0 + (0 ^ 1)
    };
    for (const Case& c : cases) {
        // The sum is checked in both ways it can be made: in one call over the whole buffer, and
        // as the running sum of a reader. The two have to agree, bytes after the last whole word
        // included.
        EXPECT_EQ(PIFileSync::ChecksumOf(c.bytes.data(), c.bytes.size()), c.sum);
        // Reading every byte enters every block, so the running sum is the same.
        PIFileSync sync(c.bytes.data(), c.bytes.size(), true);
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            uint8_t byte = 0;
            sync.Byte(byte);
        }
        EXPECT_EQ(static_cast<uint32_t>(sync.GetChecksum()), c.sum);
    }
}

// ---- Curves as the compact form stores them ----------------------------------------------------------------------

std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> bytes;
    for (float value : values) {
        uint8_t word[4];
        // Copies the float in the machine's own byte order; on a little-endian machine 1.0f
        // becomes 00 00 80 3F.
        std::memcpy(word, &value, 4);
        bytes.insert(bytes.end(), word, word + 4);
    }
    return bytes;
}

TEST(PIValueCurveFile, FlagsReadAsStored) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<PIValueKey> keys;
        bool smooth;
    };
    // A part such as {0x1A} is a vector holding that one byte, so the flag byte and the floats can
    // be put together in one call.
    const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // In these cases the low three bits are the key count, and 7 means that an int16 count
    // follows. 0x1A is 0x10 + 0x08 + 2: the first time is left out, each key has four path floats,
    // and there are two keys. Its first key takes five floats and its second six, so the curve is
    // 1 + 44 = 45 bytes long.
    const Case cases[] = {
        {"0x1A: smooth pair, first time implied",
         join({{0x1A}, Floats({3, 0, 0, 1, 1}), Floats({10, 7, -1, -1, 1, 1})}),
         {{0, 3}, {10, 7}},
         true},
        {"0x42: first value 1.0 implied, equal pair drops its second key",
         join({{0x42}, Floats({0, 10, 1})}),
         {{0, 1}},
         false},
        {"0x07 then an int16 0: no keys", {0x07, 0x00, 0x00}, {}, false},
        {"0x33: three keys, first time 0 and value 0 implied",
         join({{0x33}, Floats({2, 5, 4, 9})}),
         {{0, 0}, {2, 5}, {4, 9}},
         false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        bytes.resize(bytes.size() + 8, 0xEE);  // what follows the curve must stay unread
        PIFileSync sync(bytes.data(), bytes.size(), true);
        PIValueCurve curve;
        SyncPIValueCurve(sync, curve, false);
        // An ASSERT, because the loop below indexes mKeys by the expected count.
        ASSERT_EQ(curve.mKeys.size(), c.keys.size()) << c.what;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(curve.mKeys[i].mTime, c.keys[i].mTime) << c.what;
            EXPECT_EQ(curve.mKeys[i].mValue, c.keys[i].mValue) << c.what;
        }
        EXPECT_EQ(curve.HasPath(), c.smooth) << c.what;
        // For the first case the buffer is 53 bytes long, but the position must stop at 45. One
        // byte too many or too few would shift whatever record follows a curve.
        EXPECT_EQ(sync.GetPosition(), c.bytes.size()) << c.what << ": read exactly its bytes";
    }
}

// ---- Loading --------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, BothFormsOfOneSourceGiveTheSameRecords) {
    auto compact = Load("fx/sparks.ppf");
    auto tagged = Load("fx/sparks.ip3");
    ASSERT_TRUE(compact->mLoaded) << compact->mError;
    ASSERT_TRUE(tagged->mLoaded) << tagged->mError;
    EXPECT_TRUE(compact->mCompact);
    EXPECT_FALSE(tagged->mCompact);
    // Whatever does not depend on the form is checked on both effects by the same lines; the
    // differences between them come after the loop.
    for (PIEffect* effect : {compact.get(), tagged.get()}) {
        EXPECT_EQ(effect->mFrameRate, 30);
        EXPECT_EQ(effect->mWidth, 64);
        EXPECT_EQ(effect->mHeight, 48);
        EXPECT_EQ(effect->mLastFrame, 100);
        EXPECT_EQ(effect->mBackgroundColor.ToInt(), 0xFF102030u);
        // The unused type and texture are gone, and every index still names its record.
        ASSERT_EQ(effect->mDef->mEmitterTypes.size(), 3u);
        EXPECT_EQ(effect->mDef->mEmitterTypes[0]->mName, "spark");
        EXPECT_EQ(effect->mDef->mEmitterTypes[1]->mName, "child");
        EXPECT_EQ(effect->mDef->mEmitterTypes[2]->mName, "boom");
        ASSERT_EQ(effect->mDef->mTextures.size(), 2u);
        EXPECT_EQ(effect->mDef->mTextures[0]->mName, "sheet");
        EXPECT_EQ(effect->mDef->mTextures[1]->mName, "dot") << "a texture only a child type uses is kept";
        const PILayerDef& layer = effect->mDef->mLayers.at(0);
        EXPECT_EQ(layer.mEmitters[0].mTypeIndex, 0);
        EXPECT_EQ(layer.mEmitters[0].mShape, static_cast<int32_t>(EmitterShape::Area));
        EXPECT_EQ(layer.mEmitters[1].mTypeIndex, 2);
        EXPECT_EQ(layer.mEmitters[1].mShape, static_cast<int32_t>(EmitterShape::Circle));
        // The child index is a type index too, so it must follow when an unused type is dropped: 1
        // is "child" in the list checked above.
        EXPECT_EQ(layer.mEmitters[1].mChildTypes, std::vector<int32_t>{1});
        EXPECT_EQ(effect->mDef->mEmitterTypes[1]->mParticleTypes[0].mTextureIndex, 1);
        const PIParticleType& red = effect->mDef->mEmitterTypes[0]->mParticleTypes[0];
        EXPECT_FLOAT_EQ(red.mPivot.x, 0.5f);
        ASSERT_EQ(red.mCels.size(), 2u);
        EXPECT_FLOAT_EQ(red.mCels[1].mPivotOffsetX, 0.0f) << "a centred pivot leaves the quad centred";
        EXPECT_EQ(red.mColorPoints.size(), 2u);
        // Notes: a blank before the colon stays in the key; seeds are trimmed.
        EXPECT_FALSE(effect->mEmitAfter);
        // The value is found under the key with its blank, which shows that the note was read
        // although mEmitAfter stayed false.
        EXPECT_EQ(effect->GetNotesParam("EmitAfter "), "yes");
        EXPECT_EQ(effect->mRandSeeds, (std::vector<int32_t>{3, 7, 11}));
    }
    // The compact form cuts the sheet; the tagged form has one picture per cel.
    const PIParticleType& compactRed = compact->mDef->mEmitterTypes[0]->mParticleTypes[0];
    const PIParticleType& taggedRed = tagged->mDef->mEmitterTypes[0]->mParticleTypes[0];
    // One shared image, with the second cel starting halfway across it. The tagged cels below have
    // different images and span each from 0 to 1.
    EXPECT_EQ(compactRed.mCels[0].mImage, compactRed.mCels[1].mImage);
    EXPECT_FLOAT_EQ(compactRed.mCels[1].mLeft, 0.5f);
    EXPECT_NE(taggedRed.mCels[0].mImage, taggedRed.mCels[1].mImage);
    EXPECT_FLOAT_EQ(taggedRed.mCels[1].mLeft, 0.0f);
    EXPECT_FLOAT_EQ(taggedRed.mCels[1].mRight, 1.0f);
    EXPECT_EQ(taggedRed.mCels[1].mImage->GetWidth(), 16);
    EXPECT_EQ(compactRed.mOverLife, taggedRed.mOverLife) << "equal sampled tables share one table";
}

TEST_F(EffectsTest, TheFormComesFromTheLowerCasedName) {
    const std::vector<uint8_t> bytes = FileBytes("fx/sparks.ppf");
    PIEffect upper;
    EXPECT_TRUE(upper.LoadEffectFromBytes("fx/sparks.PPF", bytes.data(), bytes.size())) << upper.mError;
    EXPECT_TRUE(upper.mCompact);
    PIEffect tagged;
    // The same bytes under a name that does not end in .ppf are read as the tagged form and fail,
    // so the content has no say in the choice.
    EXPECT_FALSE(tagged.LoadEffectFromBytes("fx/sparks.bin", bytes.data(), bytes.size()));
    EXPECT_FALSE(tagged.mCompact);
}

TEST_F(EffectsTest, TheFirstTaggedRecordIsObjectTwoAndLaterTagsNameItsClass) {
    std::vector<uint8_t> bytes;
    auto tag = [&](int16_t value) {
        // Low byte first: -1 is stored as FF FF and 0x8001 as 01 80.
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    // The first tag is -1 and spells out the class name with its length, 4. The two later tags
    // have the top bit set and carry no name, yet both must give CKey again.
    tag(-1);
    tag(1);
    tag(4);
    for (char c : std::string("CKey")) bytes.push_back(static_cast<uint8_t>(c));
    tag(static_cast<int16_t>(0x8000));
    tag(static_cast<int16_t>(0x8001));
    PIFileSync sync(bytes.data(), bytes.size(), false);
    EXPECT_EQ(sync.TagOf("x"), "CKey");
    EXPECT_EQ(sync.ObjectNumber(), 2);
    EXPECT_EQ(sync.TagOf("x"), "CKey");
    EXPECT_EQ(sync.ObjectNumber(), 3);
    EXPECT_EQ(sync.TagOf("x"), "CKey");
    EXPECT_EQ(sync.GetError(), "");
}

TEST_F(EffectsTest, AMissingTextureFailsAfterTheWholeFileWasRead) {
    auto effect = Load("fx/missing.ppf");
    EXPECT_FALSE(effect->mLoaded);
    EXPECT_EQ(effect->mError, "Unable to load image: gone.png");
    EXPECT_EQ(effect->mLastFrame, 7) << "the trailer was still read";
}

TEST_F(EffectsTest, ACopyOfACopySharesTheDefinitionUntilItsLastHolderGoes) {
    auto source = Load("fx/sparks.ppf");
    ASSERT_TRUE(source->mLoaded);
    PIEffectDef* def = source->mDef;
    std::unique_ptr<PIEffect> copy(source->Duplicate());
    std::unique_ptr<PIEffect> copyOfCopy(copy->Duplicate());
    EXPECT_EQ(copyOfCopy->mDef, def);
    // One holder each for the source, the copy and the copy of the copy. Dropping the first two
    // must leave the definition alive, as its layers are read afterwards.
    EXPECT_EQ(def->mRefCount.load(), 3);
    source.reset();
    copy.reset();
    EXPECT_EQ(def->mRefCount.load(), 1);
    EXPECT_EQ(copyOfCopy->mDef->mLayers.size(), 1u);
    // Loading into a shared effect gives it a definition of its own.
    std::unique_ptr<PIEffect> other(copyOfCopy->Duplicate());
    other->LoadEffect("fx/sparks.ip3");
    EXPECT_NE(other->mDef, copyOfCopy->mDef);
    // The duplicate had raised the count to 2; loading gave up its share, so the count is back at
    // 1.
    EXPECT_EQ(copyOfCopy->mDef->mRefCount.load(), 1);
}

// ---- Bad input
// --------------------------------------------------------------------------------------------------------

TEST_F(EffectsTest, AFileCutAtAnyLengthFailsWithAReason) {
    for (const char* name : {"fx/sparks.ppf", "fx/sparks.ip3"}) {
        const std::vector<uint8_t> whole = FileBytes(name);
        // An empty file would let the loop below pass without a single check.
        ASSERT_GT(whole.size(), 100u);
        // Stops one byte short of the whole file, which is the length that loads.
        for (size_t length = 0; length < whole.size(); ++length) {
            // A block of its own, so that the sanitizer sees any read past it.
            std::unique_ptr<uint8_t[]> cut(new uint8_t[length == 0 ? 1 : length]);
            std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length), cut.get());
            PIEffect effect;
            EXPECT_FALSE(effect.LoadEffectFromBytes(name, cut.get(), length)) << name << " cut at " << length;
            EXPECT_EQ(effect.mError, "Unexpected end of file") << name << " cut at " << length;
            // A failed load still leaves a definition to look at, but none of the layers read
            // before the cut.
            EXPECT_TRUE(effect.mDef->mLayers.empty());
        }
    }
}

}  // namespace
}  // namespace Kavo::Testing
