/*
 * Plays small effects update by update and checks the clock, spawning, scenery and finally the
 * complete vertex output. Play loads a compact fixture, and the tests then read the live state
 * through the effect's layers, emitters and linked particle lists. Most counts rest on an update
 * period of 10 ms, which is 100 updates a second. Drawing is part of the sequence in some tests:
 * the deflector test needs a Draw between its updates, and Stream draws after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/effects/PIEffect.h"
#include "tests/framework/effects/support/EffectDrawing.h"
#include "tests/framework/effects/support/EffectsFixture.h"

namespace Kavo::Testing {
namespace {

// Being cut after five decimals moves a point at radius 10 by less than 1e-4, well inside the 1e-3
// tolerance used below.
constexpr float kPi = 3.14159f;

class Playback : public EffectsTest {
protected:
    std::unique_ptr<PIEffect> Play(const std::string& name) {
        auto effect = Load("fx/" + name + ".ppf");
        // An EXPECT, since gtest's ASSERT macros work only in functions returning void. The effect
        // is returned even if it failed to load.
        EXPECT_TRUE(effect->mLoaded) << name << ": " << effect->mError;
        return effect;
    }
    static PIEmitter& Emitter(PIEffect& effect, size_t index = 0) { return effect.mLayers.at(0).mEmitters.at(index); }
    static std::vector<PIParticle*> Records(PIParticleGroup& group) {
        std::vector<PIParticle*> records;
        // Keeps the order of the list. The pointers are the group's own records, so collect them
        // after the updates, not before.
        for (PIParticle* r = group.mHead; r != nullptr; r = r->mNext) records.push_back(r);
        return records;
    }
};

// ---- The clock ----------------------------------------------------------------------------------------------------

TEST_F(Playback, AStartFramePreRollsTheFirstUpdate) {
    auto effect = Play("clock");
    effect->Update();
    // The pre-roll stops at the first step that reaches frame 30, so the overshoot stays below 0.3
    // of a frame, the length of one step at 30 frames a second.
    EXPECT_GE(effect->mCurrentFrame, 30.0f);
    EXPECT_LT(effect->mCurrentFrame, 30.3f);
}

TEST_F(Playback, AClockThatCannotMoveEndsThePreRoll) {
    // At a frame rate of 0 no step brings the frame closer to 5, so a pre-roll that waited only
    // for the start frame would never return.
    auto effect = Play("stall");
    effect->Update();  // frame rate 0, start frame 5: returns
    EXPECT_FLOAT_EQ(effect->mCurrentFrame, 0.0001f);
    effect->Update();
    EXPECT_FLOAT_EQ(effect->mCurrentFrame, 0.0001f);
}

TEST_F(Playback, AHalvedUpdatePeriodStepsOnOddCallsOnly) {
    app.mFrameTime = 5.0f;
    auto effect = Play("idle");
    app.mFrameTime = 10.0f;
    // The effect has a period of 10 although the application ran at 5 while it was loaded.
    EXPECT_FLOAT_EQ(effect->mFrameTime, 10.0f);
    std::vector<float> frames;
    // The effect compares its frame time with twice the application's period.
    app.mFrameTime = 5.0f;
    for (int i = 0; i < 4; ++i) {
        effect->Update();
        frames.push_back(effect->mCurrentFrame);
    }
    app.mFrameTime = 10.0f;
    EXPECT_FLOAT_EQ(frames[0], 0.0001f);
    EXPECT_EQ(frames[1], frames[0]);
    // The third call is the second real step: 30 frames a second over 10 ms add 0.3 to the 0.0001
    // of the first.
    EXPECT_FLOAT_EQ(frames[2], 0.3001f);
    EXPECT_EQ(frames[3], frames[2]);
}

TEST_F(Playback, SwitchingOnRunsTheWarmUpPassesInThatUpdate) {
    auto effect = Play("warmup");
    PISpawnState& state = Emitter(*effect).mSpawnStates.at(0);
    int32_t before = 0;
    while (!Emitter(*effect).mOn) {
        // Taken before each update, so the difference at the end covers only the update that
        // switched the emitter on. The 20 warm-up frames last 0.667 s, or 66.7 updates, of which
        // 66 are run.
        before = state.mCallCounter;
        effect->Update();
    }
    EXPECT_GE(effect->mCurrentFrame, 10.0f);
    // 20 frames at 30 a second and 100 updates a second: 66 added passes, and the pass that switched it on.
    EXPECT_EQ(state.mCallCounter - before, 67);
}

TEST_F(Playback, AOneSecondParticleDiesInItsHundredAndFirstUpdate) {
    auto effect = Play("life");
    PIParticleGroup& group = Emitter(*effect).mGroup;
    effect->Update();
    ASSERT_EQ(group.mCount, 1);
    // A full life is 2^31, and 2^31 / 100 = 21474836.48 is cut to a whole number. A hundred steps
    // make 2147483600, 48 short of the end, which is why the particle needs one more update to
    // die.
    EXPECT_EQ(group.mHead->mAgeStep, 21474836);
    for (int update = 2; update <= 100; ++update) effect->Update();
    EXPECT_EQ(group.mCount, 1) << "alive through its 100th update";
    effect->Update();
    EXPECT_EQ(group.mCount, 0);
    EXPECT_FALSE(effect->IsActive() && Emitter(*effect).mVisible == false);
}

// ---- Shapes ---------------------------------------------------------------------------------------------------------

TEST_F(Playback, AnAttachedCircleKeepsOneUnageingParticlePerPoint) {
    auto effect = Play("circle");
    for (int i = 0; i < 5; ++i) effect->Update();
    PIParticleGroup& group = Emitter(*effect).mGroup;
    // Still eight after five updates: the points are filled once and not spawned again, and a step
    // of 0 keeps the particles from ageing.
    ASSERT_EQ(group.mCount, 8);
    std::set<int32_t> serials;
    for (PIParticle* r : Records(group)) {
        EXPECT_EQ(r->mAge, 1);
        EXPECT_EQ(r->mAgeStep, 0);
        // The serial modulo 8 picks the point. Serial 2 gives a quarter turn, so its offset is (0,
        // 10).
        const float a = static_cast<float>(r->mSerial % 8) * kPi * 2.0f / 8.0f;
        EXPECT_NEAR(r->mSpawnOffset.x, std::cos(a) * 10.0f, 1e-3f) << r->mSerial;
        EXPECT_NEAR(r->mSpawnOffset.y, std::sin(a) * 10.0f, 1e-3f) << r->mSerial;
        serials.insert(r->mSerial % 8);
    }
    // Eight different remainders show that no two particles sit on the same point.
    EXPECT_EQ(serials.size(), 8u);
}

TEST_F(Playback, AnAreaGridPlacesColumnsFirst) {
    auto effect = Play("grid");
    effect->Update();
    const std::vector<PIParticle*> records = Records(Emitter(*effect).mGroup);
    ASSERT_EQ(records.size(), 6u);
    // x runs through -15, 0 and 15 before y moves from -10 to 10, and the list keeps that spawn
    // order.
    const float expected[6][2] = {{-15, -10}, {0, -10}, {15, -10}, {-15, 10}, {0, 10}, {15, 10}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(records[i]->mSpawnOffset.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(records[i]->mSpawnOffset.y, expected[i][1]) << i;
    }
}

TEST_F(Playback, ATransparentMaskEmitsNothingAndItsInverseEverything) {
    auto effect = Play("masked");
    for (int i = 0; i < 3; ++i) effect->Update();
    EXPECT_EQ(Emitter(*effect, 0).mGroup.mCount, 0);
    EXPECT_GE(Emitter(*effect, 1).mGroup.mCount, 15);
    std::unique_ptr<PIEffect> copy(effect->Duplicate());
    // A copy plays from the start, so it needs its own updates before an empty group proves
    // anything.
    for (int i = 0; i < 3; ++i) copy->Update();
    EXPECT_EQ(Emitter(*copy, 0).mGroup.mCount, 0) << "a copy keeps the masks";
}

TEST_F(Playback, ALineOfOnePointPutsEveryParticleOnItsFirstPoint) {
    auto effect = Play("line");
    for (int i = 0; i < 4; ++i) effect->Update();
    const std::vector<PIParticle*> records = Records(Emitter(*effect).mGroup);
    ASSERT_EQ(records.size(), 4u);
    for (PIParticle* r : records) {
        EXPECT_FLOAT_EQ(r->mSpawnOffset.x, 3.0f);
        EXPECT_FLOAT_EQ(r->mSpawnOffset.y, 4.0f);
    }
}

TEST_F(Playback, ARateOfZeroSpawnsNothingAndKeepsTheFraction) {
    auto effect = Play("idle");
    effect->Update();
    PISpawnState& state = Emitter(*effect).mSpawnStates.at(0);
    state.mAccumulator = 0.5f;
    effect->Update();
    // Compared exactly, because a rate of zero must neither add to the fraction nor clear it.
    EXPECT_EQ(state.mAccumulator, 0.5f);
    EXPECT_EQ(Emitter(*effect).mGroup.mCount, 0);
}

// ---- Scenery --------------------------------------------------------------------------------------------------------

TEST_F(Playback, ADeflectorMirrorsTheStepAndPutsTheParticleBack) {
    struct Case {
        const char* fixture;
        float velocityY;
        float positionY;
    };
    // At 100 a second the particle moves 1 per update, so y is 1 after the first. On the second, a
    // bounce of 1 turns the velocity to -100 and leaves y at 1. With 0.0005 the velocity is
    // mirrored too, scaled by sqrt(0.0005) = 0.0224 to about -2.24, but y goes on to 2.
    const Case cases[] = {
        {"bounce", -100.0f, 1.0f},                     // bounce 1: r.y kept, back before the move
        {"soft", -100.0f * std::sqrt(0.0005f), 2.0f},  // bounce 0.0005: passes through
    };
    for (const Case& c : cases) {
        auto effect = Play(c.fixture);
        Recording3D drawing;
        effect->Update();
        PIParticle* r = Emitter(*effect).mGroup.mHead;
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->mVelocity.y, 100.0f);
        EXPECT_FLOAT_EQ(r->mPosition.y, 1.0f);
        effect->Draw(drawing.g);  // the matrix now holds the point before the next move
        effect->Update();
        EXPECT_NEAR(r->mVelocity.x, 0.0f, 1e-3f) << c.fixture;  // 3.14159 is not quite pi
        EXPECT_NEAR(r->mVelocity.y, c.velocityY, 1e-3f) << c.fixture;
        EXPECT_FLOAT_EQ(r->mPosition.y, c.positionY) << c.fixture;
    }
}

TEST_F(Playback, AForceOfDirectionNinetyPushesUpOnBothPaths) {
    auto effect = Play("force");
    for (int i = 0; i < 40; ++i) effect->Update();
    PIParticle* particle = Emitter(*effect, 0).mGroup.mHead;
    // The child group's list holds child emitters, which are themselves particles with a velocity.
    PIParticle* child = Emitter(*effect, 1).mChildGroup.mHead;
    ASSERT_NE(particle, nullptr);
    ASSERT_NE(child, nullptr);
    // y grows downwards, so a push up is a negative velocity.
    EXPECT_LT(particle->mVelocity.y, 0.0f) << "the fast path";
    EXPECT_LT(child->mVelocity.y, 0.0f) << "the full path of child emitters";
    EXPECT_NEAR(particle->mVelocity.x, 0.0f, 1e-3f);
}

TEST_F(Playback, ASquareBlockerFillsTwoTrianglesAndOneOfManyPointsNone) {
    auto effect = Play("blockers");
    effect->Update();
    KavoTest::RecordingRenderDevice device;
    device.mCanFillPoly = true;
    KavoTest::TestDriverDevices devices(nullptr, &device);
    Image destination;
    destination.mWidth = 200;
    destination.mHeight = 200;
    Graphics g(&destination);
    // Leaves only the calls made by Draw in the log that is counted.
    device.mLog.clear();
    effect->Draw(g);
    int fills = 0;
    for (const std::string& line : device.mLog) fills += line.starts_with("FillPoly(3)") ? 1 : 0;
    EXPECT_EQ(fills, 2);
}

// ---- Determinism --------------------------------------------------------------------------------------------------

std::vector<uint8_t> Stream(PIEffect& effect, int updates) {
    Recording3D drawing;
    BatchDrawing batch;
    // The flag is on the definition, so it also holds for effects that share it.
    effect.mDef->mUsesAtlas = true;  // every group through the batch, so the device sees every quad
    for (int i = 0; i < updates; ++i) {
        effect.Update();
        effect.Draw(drawing.g);
    }
    return drawing.device.VertexBytes();
}

TEST_F(Playback, TheSameSourceAndSeedGiveTheCheckedInVertexStream) {
    auto effect = Play("shapes");
    const std::vector<uint8_t> stream = Stream(*effect, 40);
    // More than 38400 bytes, so that two nearly empty streams cannot pass as equal.
    ASSERT_GT(stream.size(), 32u * 6 * 200);
    const fs::path golden = fs::path(FENK_EFFECTS_DATA) / "golden" / "shapes.stream";
    // Setting the variable to any value rewrites the golden file from this run. It is read back
    // right after, so the first comparison then matches by construction; the copy and the walk
    // without AVX are still compared with it.
    if (std::getenv("FENK_WRITE_GOLDEN") != nullptr) {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    }
    const std::vector<uint8_t> expected = ReadBytes(golden);
    ASSERT_FALSE(expected.empty()) << "no golden stream at " << golden;
    EXPECT_TRUE(stream == expected) << "the stream differs from the golden one (" << stream.size() << " against "
                                    << expected.size() << " bytes)";
    // A copy of the played effect shows the source's effect again from frame 0.
    std::unique_ptr<PIEffect> copy(effect->Duplicate());
    // The random pairs live outside the effect. Without the reset the copy would go on from where
    // the first run left them and give another stream.
    ResetPIRandomPairsForTesting();
    EXPECT_TRUE(Stream(*copy, 40) == expected);
    // Where the walk took its AVX form, the other form gives the same stream.
    if (PIWalkUsesAvx) {
        PIWalkUsesAvx = false;
        ResetPIRandomPairsForTesting();
        auto plain = Play("shapes");
        const std::vector<uint8_t> other = Stream(*plain, 40);
        // Put back before the check, as the flag is global and later tests would otherwise run
        // without AVX.
        PIWalkUsesAvx = true;
        EXPECT_TRUE(other == expected) << "the walk without AVX differs";
    }
}

}  // namespace
}  // namespace Kavo::Testing
