/*
 * Plays small animations built in memory, one update at a time, and compares the widget's state
 * with positions worked out by hand. The tests fill a file record, load it into a widget, and then
 * either run updates with playing set or call a single step, such as a frame command or a
 * placement, directly. Where the sprite instance is needed before an update, SelectMainSprite
 * comes first, and it also runs the pre-roll to the work area. An update is a hundredth of a
 * second: 100 frames a second moves one whole frame, and the default rate of 30 moves 0.3.
 */
#include <set>

#include "tests/framework/effects/anim/AnimFixture.h"

namespace Kavo::Testing {
namespace {

/// Counts what the widget tells its owner; handles no command and draws nothing itself.
struct CountingListener : PassingListener {
    void PlaySample(const std::string& name, int32_t pan, double volume, double steps) override {
        // std::to_string prints a double with six decimals, so a volume of 0.5 must be compared as
        // "0.500000".
        samples.push_back(name + " " + std::to_string(pan) + " " + std::to_string(volume) + " " +
                          std::to_string(steps));
    }
    void AnimStopped(int32_t) override { ++stops; }

    int stops = 0;
    std::vector<std::string> samples;
};

using Playback = AnimTest;

TEST_F(Playback, ThirtyFramesASecondAdvanceThreeTenthsAnUpdateAndATimeScaleSlowsEverythingInside) {
    ZubFile f = MinimalFile();
    f.sprites = {SpriteOf(10), SpriteOf(10)};
    f.sprites[0].frames[0].adds = {AddSprite(0, 1)};  // the child holds a grandchild
    ZubAddRecord slowed = AddSprite(0, 0);
    slowed.hasTimeScale = true;
    // Time scales are 16.16 fixed point and divide the speed: 2 x 65536 is 2.0, so the child moves
    // 0.3 / 2 = 0.15 an update. The grandchild has no scale of its own and moves 0.15 too, because
    // it inherits the child's.
    slowed.timeScale = 2 * 65536;
    f.mainSprite = SpriteOf(10);
    f.mainSprite.frames[0].adds = {slowed};
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    anim->playing = true;
    anim->Update();
    VASpriteInst* main = anim->mainSpriteInst;
    VASpriteInst* child = main->objectStates[0].childInst;
    ASSERT_NE(child, nullptr);
    EXPECT_FLOAT_EQ(main->framePos, 0.3f);
    EXPECT_FLOAT_EQ(child->framePos, 0.15f);
    EXPECT_FLOAT_EQ(child->objectStates[0].childInst->framePos, 0.15f);
}

TEST_F(Playback, ADelayHoldsTheFrameForThatManyChangesAndDropsTheFraction) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(10, 100.0f);  // one frame an update
    f.mainSprite.frames[1].commands = {{"delay", "3"}};
    auto anim = Load(f);
    anim->playing = true;
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        anim->Update();
        frames.push_back(anim->mainSpriteInst->FrameIndex());
    }
    // The first update arrives at frame 1 and sets the delay of 3; updates two to four use it up,
    // and the fifth moves on to frame 2.
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 1, 2}));

    f.mainSprite = SpriteOf(10, 25.0f);  // a quarter frame an update
    f.mainSprite.frames[1].commands = {{"delay", "1"}};
    anim = Load(f);
    anim->playing = true;
    for (int i = 0; i < 5; ++i) anim->Update();  // 1.25: the delay is set on arrival at frame 1
    for (int i = 0; i < 3; ++i) anim->Update();  // 2.0 would change the frame: held, fraction dropped
    // Updates six and seven reach 1.5 and 1.75. The eighth meets the delay, and the position falls
    // back to the start of the frame instead of staying at 1.75.
    EXPECT_FLOAT_EQ(anim->mainSpriteInst->framePos, 1.0f);
}

TEST_F(Playback, ARangedDelayDrawsBelowItsTop) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2);
    auto anim = Load(f);
    ASSERT_TRUE(anim->SelectMainSprite(""));
    // The loaded frame is edited in place and its command run by hand, so no update moves the
    // sprite between draws.
    VAFrameData& frame = anim->animData->mainSprite->frames[0];
    std::set<int> seen;
    // The top of a range is not drawn: "2,8" gives 2 to 7. Equal bounds are no empty range: "5,5"
    // gives 5.
    for (const auto& [param, lo, hi] : {std::tuple{"5,5", 5, 5}, std::tuple{"2,8", 2, 7}}) {
        seen.clear();
        frame.commands = {{"delay", param}};
        // With even draws over six values, 200 tries miss a given one with a chance of (5/6)^200,
        // about 1.5e-16, so both ends can be expected to turn up.
        for (int i = 0; i < 200; ++i) {
            anim->RunFrameCommand(anim->mainSpriteInst, frame, nullptr);
            seen.insert(anim->mainSpriteInst->delayFrames);
        }
        EXPECT_EQ(*seen.begin(), lo) << param;
        EXPECT_EQ(*seen.rbegin(), hi) << param;
    }
    // The set is cleared for each parameter, so this counts the last one only: 2, 3, 4, 5, 6 and
    // 7.
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(Playback, AStopOnTheLastFrameEndsTheWorkAreaOrLoopsAOneFrameArea) {
    CountingListener listener;
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(15);
    f.mainSprite.frames[14].hasStop = true;
    f.mainSprite.workAreaStart = 10;
    // The duration counts steps from the start frame, so this area is frames 10 to 14, both
    // included, and the stop sits on its last frame.
    f.mainSprite.workAreaDuration = 4;
    auto anim = Load(f);
    anim->listener = &listener;
    ASSERT_TRUE(anim->SelectMainSprite(""));  // the pre-roll brings it to the work area
    EXPECT_GE(anim->mainSpriteInst->framePos, 10.0f);
    anim->playing = true;
    // Four frames at 0.3 an update take about 14 updates; the bound of 100 only keeps a widget
    // that never stops from hanging the test.
    for (int i = 0; i < 100 && anim->playing; ++i) anim->Update();
    EXPECT_FALSE(anim->playing);
    EXPECT_FLOAT_EQ(anim->mainSpriteInst->framePos, 14.0f);
    EXPECT_GE(listener.stops, 1);

    // The area is now frame 10 alone, and the stop on frame 14 lies outside it, so each update
    // loops back and play goes on.
    f.mainSprite.workAreaDuration = 0;
    anim = Load(f);
    anim->playing = true;
    anim->Update();
    // Taken after the first update, so that loops counted while the sprite starts do not disturb
    // the sum.
    const int loops = anim->mainSpriteInst->loopCount;
    for (int i = 0; i < 5; ++i) anim->Update();
    EXPECT_TRUE(anim->playing);
    EXPECT_EQ(anim->mainSpriteInst->FrameIndex(), 10);
    EXPECT_EQ(anim->mainSpriteInst->loopCount, loops + 5);
}

TEST_F(Playback, AChildAbsentForAFrameStartsAgainAndOneThatStaysRunsOn) {
    for (const bool absent : {false, true}) {
        SCOPED_TRACE(absent ? "absent" : "stays");
        ZubFile f = MinimalFile();
        f.sprites = {SpriteOf(10)};
        f.mainSprite = SpriteOf(4, 100.0f);
        f.mainSprite.frames[0].adds = {AddSprite(1, 0)};
        if (absent) {
            f.mainSprite.frames[1].removes = {1};
            f.mainSprite.frames[2].adds = {AddSprite(1, 0)};
        }
        auto anim = Load(f);
        ASSERT_TRUE(anim->loaded) << anim->errorText;
        anim->playing = true;
        for (int i = 0; i < 3; ++i) anim->Update();
        // The index is the object id, 1, not a place in the list. Left alone, the child has made
        // two steps of 0.3; taken off in frame 1 and added again in frame 2, it has made one,
        // although the id is the same.
        EXPECT_FLOAT_EQ(anim->mainSpriteInst->objectStates[1].childInst->framePos, absent ? 0.3f : 0.6f);
    }
}

TEST_F(Playback, WithoutAMainSpriteTheLastSpriteNamedMainPlays) {
    ZubFile f = MinimalFile();
    f.hasMainSprite = false;
    f.sprites = {SpriteOf(3), SpriteOf(3), SpriteOf(3)};
    f.sprites[0].name = "intro";
    f.sprites[1].name = "Main";
    f.sprites[2].name = "MAIN";
    auto anim = Load(f);
    ASSERT_TRUE(anim->SelectMainSprite(""));
    // The name is matched without regard to case, and the later of "Main" and "MAIN" wins.
    EXPECT_EQ(anim->mainSpriteInst->spriteData, &anim->animData->sprites[2]);
    // An unknown name is no failure: the first sprite is selected and the call still returns true.
    ASSERT_TRUE(anim->SelectMainSprite("nothing"));
    EXPECT_EQ(anim->mainSpriteInst->spriteData, &anim->animData->sprites[0]);
}

TEST_F(Playback, AMainSpriteOfNoFramesHoldsItsOneEmptyFrame) {
    ZubFile f = MinimalFile();
    f.version = 4;
    f.mainSprite = SpriteOf(0);
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    EXPECT_EQ(anim->animData->mainSprite->workAreaDuration, 0);
    anim->playing = true;
    for (int i = 0; i < 100; ++i) anim->Update();
    EXPECT_EQ(anim->mainSpriteInst->FrameIndex(), 0);
}

TEST_F(Playback, APreRollBlockedByAStopFrameEndsAfterOneStep) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(10);
    // The stop holds the sprite on frame 0, so the pre-roll can never reach frame 5; it has to
    // give up after one step rather than loop forever.
    f.mainSprite.frames[0].hasStop = true;
    f.mainSprite.workAreaStart = 5;
    f.mainSprite.workAreaDuration = 4;
    auto anim = Load(f);
    ASSERT_TRUE(anim->SelectMainSprite(""));
    EXPECT_EQ(anim->mUpdateCnt, 1);
    EXPECT_EQ(anim->mainSpriteInst->framePos, 0.0f);
    EXPECT_FALSE(anim->playing);
}

TEST_F(Playback, InterpolationJumpsWithoutItsFlagWhileTheColourBlends) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2);
    ZubMoveRecord from = MoveTo(0, 0, 0);
    from.hasColor = true;
    from.color = 0xFF000000;
    ZubMoveRecord to = MoveTo(0, 10, 0);
    to.hasColor = true;
    to.color = 0xFFFFFFFF;
    f.mainSprite.frames[0].adds = {AddImage(0)};
    f.mainSprite.frames[0].moves = {from};
    f.mainSprite.frames[1].moves = {to};
    auto anim = Load(f);
    ASSERT_TRUE(anim->SelectMainSprite(""));
    VASpriteInst* inst = anim->mainSpriteInst;
    // Without the flag the position takes the nearer frame's value: 0 at a quarter, already 10 at
    // a half. The colour ignores the flag and blends at both. With the flag, a quarter of the way
    // from 0 to 10 is 2.5.
    inst->CurrentFrame().placements[0]->interpolate = false;
    AnimTransform t;
    Color c;
    inst->framePos = 0.25f;  // u = 64
    anim->ComputeObjectPlacement(inst, 0, false, t, c);
    EXPECT_EQ(t.tx, 0.0f);
    EXPECT_EQ(c.mRed, 63);  // (0xFF0000 x 64) >> 24
    inst->framePos = 0.5f;
    anim->ComputeObjectPlacement(inst, 0, false, t, c);
    EXPECT_EQ(t.tx, 10.0f);
    EXPECT_EQ(c.mRed, 127);
    inst->CurrentFrame().placements[0]->interpolate = true;
    inst->framePos = 0.25f;
    anim->ComputeObjectPlacement(inst, 0, false, t, c);
    EXPECT_FLOAT_EQ(t.tx, 2.5f);
}

TEST_F(Playback, AnAlphaOfZeroIsOpaqueWhenHeldOrNotInterpolated) {
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2);
    ZubMoveRecord clear = MoveTo(0, 0, 0);
    clear.hasColor = true;
    clear.color = 0x00FF0000;
    f.mainSprite.frames[0].adds = {AddImage(0)};
    f.mainSprite.frames[0].moves = {clear};
    auto anim = Load(f);
    ASSERT_TRUE(anim->SelectMainSprite(""));
    AnimTransform t;
    Color c;
    // Nothing moves the object in frame 1, so both ends of the blend have alpha 0 and it stays 0.
    // The two unblended paths below turn that 0 into 255 and leave the red as it was.
    anim->ComputeObjectPlacement(anim->mainSpriteInst, 0, false, t, c);
    EXPECT_EQ(c.mAlpha, 0);
    anim->ComputeObjectPlacement(anim->mainSpriteInst, 0, true, t, c);
    EXPECT_EQ(c.mAlpha, 255);
    anim->interpolate = false;
    anim->ComputeObjectPlacement(anim->mainSpriteInst, 0, false, t, c);
    EXPECT_EQ(c.mAlpha, 255);
    EXPECT_EQ(c.mRed, 255);
}

TEST_F(Playback, PlaySampleHandsItsOptionsToTheListener) {
    CountingListener listener;
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2, 100.0f);
    // Command and option names ignore case, spaces around an option and its equals sign are
    // dropped, and numbers may be hexadecimal: 0x10 is 16. Options left out become pan 0, volume 1
    // and steps 0.
    f.mainSprite.frames[1].commands = {{"PlaySample", "Hit, volume = 0.5 ,pan=-20"}, {"playsample", "Bell,PAN=0x10"}};
    auto anim = Load(f);
    anim->listener = &listener;
    anim->playing = true;
    anim->Update();
    EXPECT_EQ(listener.samples, (std::vector<std::string>{"Hit -20 0.500000 0.000000", "Bell 16 1.000000 0.000000"}));
}

TEST_F(Playback, DestroyingAWidgetTakesItOutOfTheApplicationsSet) {
    // Compared with the earlier size rather than zero, so other live widgets do not matter; the
    // inner block ends this one's life before the second count.
    const size_t before = app.mVornAnims.size();
    {
        VornAnim anim(0, nullptr);
        EXPECT_EQ(app.mVornAnims.count(&anim), 1u);
    }
    EXPECT_EQ(app.mVornAnims.size(), before);
}

}  // namespace
}  // namespace Kavo::Testing
