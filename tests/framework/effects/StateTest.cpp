#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/PIEffect.h"
#include "tests/framework/effects/support/EffectDrawing.h"
#include "tests/framework/effects/support/EffectsFixture.h"

namespace Kavo::Testing {
namespace {

class StateRestore : public EffectsTest {
protected:
    std::unique_ptr<PIEffect> State() {
        auto effect = Load("fx/state.ppf");
        EXPECT_TRUE(effect->mLoaded) << effect->mError;
        return effect;
    }
    /// A state of `body` after its length, version and frame.
    static Buffer Saved(int16_t version, float frame, const std::vector<uint8_t>& body) {
        Buffer inner;
        inner.WriteShort(version);
        int32_t bits = 0;
        std::memcpy(&bits, &frame, 4);
        inner.WriteLong(bits);
        inner.WriteBytes(body.data(), body.size());
        Buffer state;
        state.WriteLong(inner.GetDataLen());
        state.WriteBytes(inner.GetDataPtr(), static_cast<size_t>(inner.GetDataLen()));
        return state;
    }
};

TEST_F(StateRestore, TheFirstUpdateShowsTheSavedStateAndTheSecondDrawsIt) {
    auto effect = State();
    ASSERT_GT(effect->mStartupState.GetDataLen(), 0);
    effect->Update();
    EXPECT_FLOAT_EQ(effect->mCurrentFrame, 12.5f);
    PIEmitter& plain = effect->mLayers[0].mEmitters[0];
    PIEmitter& super = effect->mLayers[0].mEmitters[1];
    EXPECT_TRUE(plain.mOn);
    EXPECT_EQ(plain.mSpawnStates[0].mSerial, 3);
    EXPECT_EQ(plain.mSpawnStates[0].mCallCounter, 40);
    ASSERT_EQ(plain.mGroup.mCount, 2);
    const PIParticle* first = plain.mGroup.mHead;
    const PIParticle* second = first->mNext;
    // Colours come from the saved random units: 0.75 of the way from red to blue, and red itself.
    EXPECT_EQ(first->mColorAdd, 0x3F00BFu);
    EXPECT_EQ(first->mColorMask, 0xFF000000u);
    EXPECT_EQ(second->mColorAdd, 0xFF0000u);
    EXPECT_EQ(second->mSpinVar, 2.0f);
    EXPECT_EQ(second->mZoomVar, 3.0f);
    EXPECT_EQ(second->mSerial, 1);
    EXPECT_EQ(first->mAge, static_cast<int32_t>(static_cast<double>(0.2f) * 2147483648.0));
    EXPECT_FLOAT_EQ(first->mBasePoint.x, 5.0f);
    EXPECT_FLOAT_EQ(super.mTransform.m02, 7.0f);
    EXPECT_EQ(super.mChildSpawnStates[0].mSerial, 1);
    ASSERT_EQ(super.mChildGroup.mCount, 1);
    auto* child = static_cast<PIChildEmitter*>(super.mChildGroup.mHead);
    EXPECT_EQ(child->mEmitterType, effect->mDef->mEmitterTypes[1].get());
    ASSERT_EQ(child->mGroup.mCount, 1);
    EXPECT_EQ(child->mGroup.mHead->mParent, child);
    EXPECT_EQ(child->mSpawnStates[0].mSerial, 2);
    EXPECT_EQ(child->mGroup.mHead->mColorAdd, 0x7F007Fu);

    // The spawn states' visibility is not saved: nothing shows until the next spawn call samples it.
    Recording3D first3D;
    effect->Draw(first3D.g);
    EXPECT_EQ(first3D.device.mTrianglesTexCalls, 0);
    effect->Update();
    Recording3D second3D;
    effect->Draw(second3D.g);
    EXPECT_GE(second3D.device.mTrianglesTexCalls, 3);
}

TEST_F(StateRestore, AFrameOfZeroRestoresNothingAndSkipsToTheEnd) {
    auto effect = State();
    Buffer state = Saved(1, 0.0f, std::vector<uint8_t>(20, 0xAB));
    state.WriteLong(12345);  // whatever follows the state stays unread
    EXPECT_TRUE(effect->LoadState(state));
    EXPECT_EQ(effect->mCurrentFrame, 0.0f);
    EXPECT_EQ(effect->mLayers[0].mEmitters[0].mGroup.mCount, 0);
    EXPECT_EQ(state.GetReadBitPos(), (4 + 2 + 4 + 20) * 8);
}

TEST_F(StateRestore, VersionZeroCarriesABoolAndSeventyTwoMoreBytes) {
    auto effect = State();
    // Two emitter blocks of nothing but their flags, spawn states and empty lists.
    std::vector<uint8_t> blocks;
    auto add = [&](std::initializer_list<uint8_t> bytes) { blocks.insert(blocks.end(), bytes); };
    auto zeros = [&](size_t n) { blocks.insert(blocks.end(), n, 0); };
    std::vector<uint8_t> body(73, 0);  // version 0's bool and its 72 bytes
    add({0, 1, 1});
    zeros(16 + 4 + 4);  // one spawn state, no child states, no children, no particles
    add({0, 1, 1});
    zeros(16 + 16 + 4 + 4);
    body.insert(body.end(), blocks.begin(), blocks.end());
    Buffer state = Saved(0, 3.0f, body);
    ASSERT_TRUE(effect->LoadState(state));
    EXPECT_TRUE(effect->mLayers[0].mEmitters[1].mOn);
    EXPECT_EQ(state.GetReadBitPos(), state.GetDataLen() * 8) << "exactly the state was read";
}

TEST_F(StateRestore, ADamagedStateIsRefusedWholeAndTheEffectPlaysFromTheStart) {
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
    };
    std::vector<uint8_t> pastChild{0, 1, 1};
    pastChild.resize(pastChild.size() + 16 + 4, 0);   // plain emitter: a spawn state, no children
    pastChild.insert(pastChild.end(), {0, 0, 0, 0});  // and no particles
    pastChild.insert(pastChild.end(), {0, 1, 1});
    pastChild.resize(pastChild.size() + 32, 0);             // super: its spawn state and child spawn state
    pastChild.insert(pastChild.end(), {1, 0, 0, 0, 5, 0});  // one child, of child type 5
    pastChild.resize(pastChild.size() + 200, 0);
    std::vector<uint8_t> countPastData{0, 1, 1};
    countPastData.resize(countPastData.size() + 16, 0);
    countPastData.insert(countPastData.end(), {0, 0, 0, 0, 0x10, 0x27, 0, 0});  // 10000 particles in few bytes
    countPastData.resize(countPastData.size() + 100, 0);
    const Case cases[] = {{"a child type past its list", pastChild}, {"a count past the data", countPastData}};
    for (const Case& c : cases) {
        auto effect = State();
        Buffer state = Saved(1, 4.0f, c.body);
        EXPECT_FALSE(effect->LoadState(state)) << c.what;
        EXPECT_EQ(effect->mLayers[0].mEmitters[0].mGroup.mCount, 0) << c.what;
        EXPECT_EQ(effect->mLayers[0].mEmitters[1].mChildGroup.mCount, 0) << c.what;
        EXPECT_EQ(effect->mCurrentFrame, 0.0f) << c.what;
        // Handed over as the file's own, the state is dropped and the effect plays as one without.
        effect->mStartupState = Saved(1, 4.0f, c.body);
        testing::internal::CaptureStderr();
        effect->Update();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("fx/state.ppf"), std::string::npos) << c.what;
        EXPECT_FLOAT_EQ(effect->mCurrentFrame, 0.0001f) << c.what;
        EXPECT_EQ(effect->mStartupState.GetDataLen(), 0) << c.what;
    }
    // A state whose length reaches past its buffer is refused before anything is read.
    auto effect = State();
    Buffer state;
    state.WriteLong(1000);
    state.WriteShort(1);
    EXPECT_FALSE(effect->LoadState(state));
}

}  // namespace
}  // namespace Kavo::Testing
