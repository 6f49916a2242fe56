/*
 * Plays a small ten-frame animation through the effect system and checks what playback leaves
 * behind. The fixture tests install the definition, start a reanimation through Play, move it with
 * Update or by writing mAnimTime directly, then read its time, loop count, transforms or render
 * groups. Time runs from 0 to 1 over the playing label, whatever its length, so the expected
 * values follow from rate, frame count and the 0.01-second step. The reanimations belong to the
 * holder inside the effect system: Die only marks one, and the next update of the system reaps it.
 * The tests at the end rely on that order for track arrays and definitions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/engine/ContentLog.h"
#include "game/engine/EffectSystem.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using namespace effects_test;

constexpr auto kTen = ReanimationType::SODROLL;  // any row: the fixture replaces its definition

/// Ten frames at 10 fps: a label over all of them, a body moving 10 px a frame, a part shown for frames 0-4, and a
/// label of two runs.
ReanimDefinition TenFrames() {
    // Track order matters: a lookup of a missing name answers index 0, which here is "anim_ten".
    // The body stands at x = 10 times the frame number, so x 22.5 means frame 2.25.
    ReanimDefinition definition;
    definition.fps = 10.0f;
    definition.frameCount = 10;
    definition.tracks.push_back(Label("anim_ten", 10, 0, 10));
    definition.tracks.push_back(Moving("body", 10, 10.0f));
    ReanimTrackDefinition part = Label("part", 10, 0, 5);
    definition.tracks.push_back(part);
    ReanimTrackDefinition twoRuns = Label("anim_split", 10, 2, 3);
    // Frames 2-4 are the first run and 7-8 the second, with 5 and 6 hidden between them, so a
    // label lookup has to stop at the first gap.
    twoRuns.frames[7] = twoRuns.frames[8] = Shown();
    definition.tracks.push_back(twoRuns);
    return definition;
}

class ReanimationTest : public ::testing::Test {
protected:
    // Installed anew for each test, because one test frees the definition.
    void SetUp() override { Install(kTen, TenFrames()); }
    void TearDown() override { effects.FreeAll(); }

    // The rate is in frames a second, so one update moves the time by rate / frames * 0.01: 0.01
    // at rate 10 and 0.2 at rate 200. Do not pass 0 to get a standing animation, as PlayAnim then
    // keeps the rate it had. The holder owns the result.
    Reanimation* Play(ReanimLoopType loop, float rate = 10.0f) {
        Reanimation* reanimation = effects.mReanimationHolder.AllocReanimation(0, 0, 0, kTen);
        reanimation->PlayAnim("anim_ten", loop, 0, rate);
        return reanimation;
    }

    EffectSystem effects;
};

TEST_F(ReanimationTest, LoopTypesAfterOneHundredAndOneUpdatesOfATenFrameLabelAtRateTen) {
    struct Case {
        ReanimLoopType loop;
        int32_t loopCount;
        float time;
        bool dead;
    };
    // 100 steps of 0.01 fall just short of 1: the wrap comes at the 101st.
    const Case cases[] = {
        {ReanimLoopType::Loop, 1, 0.01f, false},
        {ReanimLoopType::PlayOnceAndHold, 1, 1.0f, false},
        {ReanimLoopType::PlayOnce, 1, 1.0f, true},
        {ReanimLoopType::PlayOnceFullLastFrame, 1, 1.0f, true},
        {ReanimLoopType::PlayOnceFullLastFrameAndHold, 1, 1.0f, false},
    };
    for (const Case& c : cases) {
        Reanimation* reanimation = Play(c.loop);
        reanimation->Update(100);
        EXPECT_EQ(reanimation->mLoopCount, 0) << static_cast<int>(c.loop);
        EXPECT_FALSE(reanimation->mDead);
        // The step past the end: a loop carries the remainder over, 1.01 becoming 0.01, while the
        // play-once kinds are held at exactly 1. All of them count one loop.
        reanimation->Update();
        EXPECT_EQ(reanimation->mLoopCount, c.loopCount) << static_cast<int>(c.loop);
        EXPECT_NEAR(reanimation->mAnimTime, c.time, 1e-5f) << static_cast<int>(c.loop);
        // Death is only a mark at this point. The system's own update is not called here, so the
        // object can still be read.
        EXPECT_EQ(reanimation->mDead, c.dead) << static_cast<int>(c.loop);
    }
}

TEST_F(ReanimationTest, FramePositionSpansFramesOrGivesTheLastFrameItsWholeTime) {
    Reanimation* plain = Play(ReanimLoopType::Loop);
    plain->mAnimTime = 0.95f;
    // A plain loop spreads its time over the 9 spans between ten frames: 0.95 * 9 = 8.55.
    EXPECT_NEAR(plain->GetFramePosition(), 8.55f, 1e-5f);
    Reanimation* full = Play(ReanimLoopType::LoopFullLastFrame);
    full->mAnimTime = 0.95f;
    // With a full last frame the time is spread over all 10 frames, and the position stops at the
    // last one: 0.95 * 10 = 9.5 is held to 9, while 0.85 * 10 = 8.5 lies below that limit.
    EXPECT_FLOAT_EQ(full->GetFramePosition(), 9.0f);
    full->mAnimTime = 0.85f;
    EXPECT_NEAR(full->GetFramePosition(), 8.5f, 1e-5f);
}

TEST_F(ReanimationTest, ANegativeRateStartsAtTheEndAndCountsLoopsGoingBack) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop, -10.0f);
    // Playing backwards starts just under 1 rather than at 1.
    EXPECT_FLOAT_EQ(reanimation->mAnimTime, 0.9999999f);
    reanimation->Update(101);
    EXPECT_EQ(reanimation->mLoopCount, 1);
    Reanimation* once = Play(ReanimLoopType::PlayOnceAndHold, -10.0f);
    // More steps than the label needs: once held at 0, the surplus updates neither move the time
    // nor count further loops.
    once->Update(120);
    EXPECT_EQ(once->mAnimTime, 0.0f);
    EXPECT_EQ(once->mLoopCount, 1);
}

TEST_F(ReanimationTest, RateZeroStandsStillAndARateOfZeroInPlayAnimKeepsTheRate) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop, 25.0f);
    reanimation->PlayAnim("anim_ten", ReanimLoopType::Loop, 0, 0.0f);
    EXPECT_EQ(reanimation->mAnimRate, 25.0f);
    // Since PlayAnim ignores a zero rate, standing still takes a direct write to the field.
    reanimation->mAnimRate = 0.0f;
    reanimation->Update(50);
    EXPECT_EQ(reanimation->mAnimTime, 0.0f);
}

TEST_F(ReanimationTest, TimedEventFiresOncePerPassAndTheArmedCounterAllowsOne) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    int32_t fired = 0;
    // 303 steps of 0.01 cover 3.03 passes, so 0.8 is crossed three times. The question concerns
    // the latest step only and must be asked after every single update; Update(303) would miss
    // crossings.
    for (int32_t step = 0; step < 303; ++step) {
        reanimation->Update();
        if (reanimation->ShouldTriggerTimedEvent(0.8f)) ++fired;
    }
    EXPECT_EQ(fired, 3);

    // One step of 0.2 passes both fractions.
    Reanimation* fast = Play(ReanimLoopType::Loop, 200.0f);
    fast->Update();
    EXPECT_TRUE(fast->ShouldTriggerTimedEvent(0.1f));
    EXPECT_TRUE(fast->ShouldTriggerTimedEvent(0.15f));
    // The second step runs from 0.2 to 0.4 and crosses both 0.3 and 0.35. The first event uses up
    // the counter, 1 to 0, and the second is refused although its fraction was passed.
    fast->mEventCounter = 1;
    fast->Update();
    EXPECT_TRUE(fast->ShouldTriggerTimedEvent(0.3f));
    EXPECT_FALSE(fast->ShouldTriggerTimedEvent(0.35f));
    EXPECT_EQ(fast->mEventCounter, 0);
}

TEST_F(ReanimationTest, ALabelIsTheFirstRunOfShownFramesAndAMissingOneDoesNothing) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    reanimation->SetFramesForAnim("anim_split");
    EXPECT_EQ(reanimation->mFrameStart, 2);
    EXPECT_EQ(reanimation->mFrameCount, 3);
    EXPECT_TRUE(reanimation->IsAnimPlaying("ANIM_Split"));  // names fold case
    EXPECT_FALSE(reanimation->IsAnimPlaying("anim_ten"));
    // An unknown label is refused as a whole: the frames of "anim_split" stay, and the rate of 99
    // is not taken over.
    reanimation->PlayAnim("anim_nothere", ReanimLoopType::PlayOnce, 0, 99.0f);
    EXPECT_EQ(reanimation->mFrameStart, 2);
    EXPECT_EQ(reanimation->mAnimRate, 10.0f);
    EXPECT_FALSE(reanimation->HasTrack("anim_nothere"));
    // Index 0 is also a valid answer, so only HasTrack tells a missing track from the first one.
    EXPECT_EQ(reanimation->FindTrackIndex("nothere"), 0);
    reanimation->GetTrackInstance("nothere")->renderGroup = 5;  // a scratch instance, harmless
    // Had the lookup handed out the first track's instance, the 5 would show up here.
    for (const ReanimatorTrackInstance& instance : reanimation->mTrackInstances) EXPECT_EQ(instance.renderGroup, 0);
}

TEST_F(ReanimationTest, AShownFrameBeforeAHiddenOneHidesTheSpanUnlessTurnedOff) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    reanimation->mAnimTime = 4.5f / 9.0f;  // between frames 4 (shown) and 5 (hidden)
    EXPECT_FALSE(reanimation->IsTrackShowing("part"));
    // With the rule off, the track shows through the span on the strength of frame 4 alone.
    reanimation->SetHideWhenNextFrameHidden("part", false);
    EXPECT_TRUE(reanimation->IsTrackShowing("part"));
    // Here both neighbours, frames 3 and 4, are shown, so the span stays visible with the rule on.
    reanimation->mAnimTime = 3.5f / 9.0f;
    reanimation->SetHideWhenNextFrameHidden(ReanimTrackId(), true);
    EXPECT_TRUE(reanimation->IsTrackShowing("part"));
}

TEST_F(ReanimationTest, TracksInterpolateAndGiveTheirGroundSpeed) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    reanimation->mAnimTime = 2.25f / 9.0f;
    ReanimTransform transform;
    // Position 2.25 lies a quarter of the way from x 20 to x 30.
    reanimation->GetCurrentTrackTransform(reanimation->FindTrackIndex("body"), transform);
    EXPECT_NEAR(transform.x, 22.5f, 1e-4f);
    // 10 px a frame at 10 frames a second: 1 px per 0.01-s step.
    EXPECT_NEAR(reanimation->GetTrackVelocity("body"), 1.0f, 1e-6f);
}

TEST_F(ReanimationTest, ABlendMixesTheHeldPoseIntoTheNewOneOverItsFrames) {
    Reanimation* reanimation = Play(ReanimLoopType::PlayOnceAndHold);
    reanimation->mAnimTime = 1.0f;  // body at x 90
    // Starting an animation with a blend time captures the present pose first. Right after the
    // call that pose has the full weight, so the body is still at 90 though the label is back at
    // frame 0.
    reanimation->PlayAnim("anim_ten", ReanimLoopType::PlayOnceAndHold, 10, 10.0f);
    const int32_t body = reanimation->FindTrackIndex("body");
    ReanimTransform transform;
    reanimation->GetCurrentTrackTransform(body, transform);
    EXPECT_NEAR(transform.x, 90.0f, 1e-4f);
    reanimation->Update(50);  // half the 10-frame blend at 10 fps; the label itself is at frame 4.5
    reanimation->GetCurrentTrackTransform(body, transform);
    // Half of the held 90 plus half of the new 45 gives 67.5.
    EXPECT_NEAR(transform.x, 0.5f * 90.0f + 0.5f * 45.0f, 0.05f);
    reanimation->Update(50);
    reanimation->GetCurrentTrackTransform(body, transform);
    EXPECT_NEAR(transform.x, 90.0f, 0.05f);
}

TEST(ReanimTransformTest, SkewsTurnClockwiseOnScreenAndScalesStretchTheAxes) {
    ReanimTransform t = Shown(5.0f, 7.0f);
    // Equal skews make a pure rotation; unequal ones would shear the axes.
    t.kx = t.ky = 90.0f;
    t.sx = 2.0f;
    t.sy = 3.0f;
    KavoMatrix3 m;
    t.ToMatrix(m);
    const KavoVector2 right = m * KavoVector2(1.0f, 0.0f);
    const KavoVector2 down = m * KavoVector2(0.0f, 1.0f);
    EXPECT_NEAR(right.x, 5.0f, 1e-5f);
    EXPECT_NEAR(right.y, 9.0f, 1e-5f);  // +x turned a quarter clockwise points down the screen
    // +y is stretched to 3 and turned to point left: 5 - 3 = 2, with y left at the offset 7.
    EXPECT_NEAR(down.x, 2.0f, 1e-5f);
    EXPECT_NEAR(down.y, 7.0f, 1e-5f);
}

TEST_F(ReanimationTest, TrackMatrixTakesTheBasePoseOutAndTheOverlayIn) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    reanimation->SetPosition(100.0f, 200.0f);
    reanimation->OverrideScale(2.0f, 2.0f);
    // Only the base pose comes from this label; the one being played stays "anim_ten", so a time
    // of 5/9 still means frame 5.
    reanimation->SetBasePoseFromAnim("anim_split");  // frame 2: body at x 20
    reanimation->mAnimTime = 5.0f / 9.0f;            // body at x 50
    const KavoMatrix3 m = reanimation->GetTrackMatrix(reanimation->FindTrackIndex("body"));
    // Taking out the base pose maps x 20 to 0, the track moves it to 50, and the overlay scales
    // and shifts it: 50 * 2 + 100 = 200.
    const KavoVector2 p = m * KavoVector2(20.0f, 0.0f);  // a point of the base pose...
    EXPECT_NEAR(p.x, 100.0f + 2.0f * 50.0f, 1e-4f);      // ...moves with the track, then the overlay
    EXPECT_NEAR(p.y, 200.0f, 1e-4f);
}

TEST_F(ReanimationTest, RenderGroupsByTrackAndByCaseFoldedPrefix) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    reanimation->AssignRenderGroupToPrefix("ANIM_", -1);
    EXPECT_EQ(reanimation->GetTrackInstance("anim_ten")->renderGroup, -1);
    EXPECT_EQ(reanimation->GetTrackInstance("anim_split")->renderGroup, -1);
    EXPECT_EQ(reanimation->GetTrackInstance("body")->renderGroup, 0);
    // Works through render groups: the named track ends at 0 and the others are sent to -1.
    reanimation->ShowOnlyTrack("part");
    EXPECT_EQ(reanimation->GetTrackInstance("part")->renderGroup, 0);
    EXPECT_EQ(reanimation->GetTrackInstance("body")->renderGroup, -1);
}

TEST(ReanimTrackIdTest, NamesInternOnceFoldedInAsciiCase) {
    EXPECT_EQ(ReanimTrackId("Zombie_mustache"), ReanimTrackId("zombie_mustache"));
    // Name() gives a C string, so this compares addresses: both spellings must share one stored
    // name.
    EXPECT_EQ(ReanimTrackId("Zombie_mustache").Name(), ReanimTrackId("ZOMBIE_MUSTACHE").Name());
    EXPECT_FALSE(ReanimTrackId("zombie_mustache") == ReanimTrackId("zombie_mustache2"));
    EXPECT_TRUE(ReanimTrackId("").IsNone());
}

TEST_F(ReanimationTest, AFreedReanimationsTracksGoToTheNextAndACopyHasItsOwn) {
    Reanimation* first = Play(ReanimLoopType::Loop);
    first->GetTrackInstance("part")->renderGroup = 3;
    // Kept for comparing addresses only; the array changes hands below.
    const ReanimatorTrackInstance* tracks = first->mTrackInstances.data();
    Reanimation copy = *first;
    EXPECT_NE(copy.mTrackInstances.data(), tracks);
    EXPECT_EQ(copy.GetTrackInstance("part")->renderGroup, 3);
    first->Die();
    effects.Update();  // reaped: its array goes back to the shelf
    // Has to come after the system's update, since a reanimation merely marked dead still holds
    // its array. The reused array must come back with its groups reset, without the 3 set above.
    Reanimation* next = Play(ReanimLoopType::Loop);
    EXPECT_EQ(next->mTrackInstances.data(), tracks);
    ASSERT_EQ(next->GetTrackCount(), 4);
    for (const ReanimatorTrackInstance& instance : next->mTrackInstances) EXPECT_EQ(instance.renderGroup, 0);
    EXPECT_EQ(copy.GetTrackInstance("part")->renderGroup, 3);
}

TEST_F(ReanimationTest, AFreedDefinitionWaitsForItsLastReanimation) {
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    // Freeing a definition in use only records the wish: it stays loaded while a reanimation
    // refers to it, and goes when the last one is reaped, not when it is marked dead.
    ReanimDefinition::Free(kTen);
    EXPECT_TRUE(IsReanimDefinitionLoaded(kTen));
    EXPECT_NE(reanimation->GetDefinition(), nullptr);
    reanimation->Update();  // still draws from its definition
    reanimation->Die();
    EXPECT_TRUE(IsReanimDefinitionLoaded(kTen));
    effects.Update();  // reaped
    EXPECT_FALSE(IsReanimDefinitionLoaded(kTen));
}

TEST_F(ReanimationTest, AMissingTrackIsLoggedOnceAndNamesMatchWhateverTheirCase) {
    EXPECT_EQ(ReanimTrackId("Anim_Ten"), ReanimTrackId("anim_ten"));
    EXPECT_STREQ(ReanimTrackId("BODY").Name(), "body");
    // The record of errors already logged outlives a test, so an earlier report of the same name
    // would suppress the line expected here.
    ResetContentErrorLog();
    std::vector<std::string> log;
    const Kavo::LogSink previous = Kavo::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    Reanimation* reanimation = Play(ReanimLoopType::Loop);
    // A missing track answers the first track, and says so once.
    EXPECT_EQ(reanimation->FindTrackIndex("zombie_hand"), 0);
    EXPECT_EQ(reanimation->FindTrackIndex("zombie_hand"), 0);
    EXPECT_EQ(reanimation->FindTrackIndex("zombie_foot"), 0);
    // The sink writes into a local vector, so it must be replaced before the function returns.
    Kavo::SetLogSink(previous);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("zombie_hand"), std::string::npos);
    EXPECT_NE(log[1].find("zombie_foot"), std::string::npos);
    // The key joins the definition's number and the track name, so the same missing name in
    // another definition is an error of its own.
    EXPECT_TRUE(IsContentErrorLogged("reanimation track", std::to_string(static_cast<int>(kTen)) + "/zombie_hand"));
}

}  // namespace
