#include "framework/effects/PIEffect.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/effects/anim/AnimFixture.h"
#include "tests/framework/effects/support/EffectDrawing.h"

namespace Kavo::Testing {
namespace {

/// An effect that reports, when the widget deletes it, how many updates it had.
struct CountedEffect : PIEffect {
    explicit CountedEffect(int* updates) : updates(updates) {}
    ~CountedEffect() override { *updates = mUpdateCount; }
    int* updates;
};

/// Makes counted effects for "addparticleeffect" and records the samples asked for.
struct EffectListener : VornAnimListener {
    void PlaySample(const std::string& name, int32_t, double, double) override { samples.push_back(name); }
    PIEffect* CreateParticleEffect(const std::string& name) override {
        asked.push_back(name);
        return new CountedEffect(&updates);
    }
    bool PreDrawObject(int32_t, Graphics*, VASpriteInst*, VAObjectState*, const AnimTransform*, const Color&) override {
        return true;
    }
    bool PostDrawObject(int32_t, Graphics*, VASpriteInst*, VAObjectState*, const AnimTransform*,
                        const Color&) override {
        return true;
    }
    int32_t DrawObjectImage(int32_t, VASpriteInst*, VAObjectState*, const AnimTransform&, Image*, Graphics*,
                            int32_t) override {
        return 1;
    }
    void AnimStopped(int32_t) override {}
    void Reserved() override {}
    bool FrameCommand(int32_t, VASpriteInst*, const std::string&, const std::string&) override { return false; }

    int updates = -1;
    std::vector<std::string> asked;
    std::vector<std::string> samples;
};

using AttachedEffects = AnimTest;

TEST_F(AttachedEffects, APreloadedChildPreSimulatesItsEffectAndAnEndedEffectGoesThatUpdate) {
    EffectListener listener;
    ZubFile f = MinimalFile();
    f.sprites = {SpriteOf(4)};
    f.sprites[0].frames[0].commands = {{"addparticleeffect", " Smoke , x=10,y = -4,behind"}};
    ZubAddRecord child = AddSprite(0, 0);
    child.hasPreload = true;
    child.preload = 3;
    f.mainSprite = SpriteOf(4);
    // On frame 1: a child shown from frame 0 on counts as already there, so only a child that arrives runs its
    // frame-0 commands.
    f.mainSprite.frames[1].adds = {child};
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    anim->listener = &listener;
    anim->playing = true;
    for (int i = 0; i < 4; ++i) anim->Update();  // 1.2 frames: the child comes in
    EXPECT_EQ(listener.asked, (std::vector<std::string>{"Smoke"}));
    // 3 frames at 30 a second are 10 updates of pre-simulation; the update's own step makes 11. An effect that
    // plays nothing is no longer active and is deleted in the same update.
    EXPECT_EQ(listener.updates, 11);
    EXPECT_TRUE(anim->mainSpriteInst->objectStates[0].childInst->effects.empty());
}

TEST_F(AttachedEffects, OnceEndsTheFramesCommandsWhileTheEffectIsAttached) {
    EffectListener listener;
    ZubFile f = MinimalFile();
    f.mainSprite = SpriteOf(2);
    f.mainSprite.frames[0].commands = {
        {"addparticleeffect", "Smoke,once"}, {"addparticleeffect", "Smoke,once"}, {"playsample", "after"}};
    auto anim = Load(f);
    anim->listener = &listener;
    ASSERT_TRUE(anim->SelectMainSprite(""));
    VASpriteInst* main = anim->mainSpriteInst;
    anim->RunFrameCommand(main, main->CurrentFrame(), nullptr);
    ASSERT_EQ(main->effects.size(), 1u);
    EXPECT_EQ(main->effects[0].name, "Smoke");
    EXPECT_TRUE(listener.samples.empty());
    anim->Clear();
    EXPECT_EQ(listener.updates, 0) << "clearing deletes the attached effect";
}

TEST_F(AttachedEffects, TheBatchedPathAddsOneQuadThroughTheCelsUnitSquare) {
    ZubMoveRecord m = MoveTo(0, 10, 20);
    m.hasMatrix = true;
    m.matrix[0] = 2 * 65536;
    m.matrix[3] = 3 * 65536;
    m.hasColor = true;
    m.color = 0xFF204060;
    ZubFile f = MinimalFile();
    f.mainSprite.frames[0].adds = {AddImage(0)};
    f.mainSprite.frames[0].moves = {m};
    auto anim = Load(f);
    ASSERT_TRUE(anim->loaded);
    anim->animData->usesAtlas = true;  // the white pixel stands in for an atlas cel
    Recording3D drawing;
    anim->Draw(&drawing.g);
    ASSERT_EQ(drawing.device.mPrimitives.size(), 1u);
    const std::vector<TriVertex>& v = drawing.device.mPrimitives[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 2.0f);  // top-right
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, 3.0f);  // bottom-left
    EXPECT_FLOAT_EQ(v[5].x - v[0].x, 2.0f);  // bottom-right
    EXPECT_FLOAT_EQ(v[5].y - v[0].y, 3.0f);
    EXPECT_EQ(v[0].color, 0xFF204060u);
}

}  // namespace
}  // namespace Kavo::Testing
