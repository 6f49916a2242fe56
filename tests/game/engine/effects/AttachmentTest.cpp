/*
 * Checks how reanimations ride on attachments, either fixed to a track of another reanimation or
 * held through a plain id that an owner keeps. The fixture installs two small in-memory
 * definitions, so positions and times can be worked out by hand. While attached, a reanimation is
 * advanced and placed by its owner, and the effect system's own update has to pass over it; once
 * detached it runs by itself again. The tests also follow the end of an attachment: who dies with
 * it, which ids are cleared and when the pool is emptied.
 */
#include <gtest/gtest.h>

#include "game/engine/EffectSystem.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using namespace effects_test;

constexpr auto kBody = ReanimationType::ZOMBIE;
constexpr auto kHead = ReanimationType::PUFF;

/// A body whose "neck" track walks 6 px a frame and turns 3° a frame over 20 frames, and a head of one track.
void InstallBodyAndHead() {
    ReanimDefinition body;
    body.fps = 20.0f;
    body.frameCount = 20;
    body.tracks.push_back(Label("anim_walk", 20, 0, 20));
    ReanimTrackDefinition neck = Moving("neck", 20, 6.0f);
    // Equal kx and ky turn the track without shearing it, so m10 of its matrix changes from frame
    // to frame and the test can see whether a rider picks up rotation.
    for (size_t i = 0; i < neck.frames.size(); ++i) neck.frames[i].kx = neck.frames[i].ky = 3.0f * float(i);
    body.tracks.push_back(neck);
    Install(kBody, body);

    ReanimDefinition head;
    head.fps = 10.0f;
    head.frameCount = 10;
    head.tracks.push_back(Label("anim_idle", 10, 0, 10));
    head.tracks.push_back(Moving("face", 10, 1.0f));
    Install(kHead, head);
}

class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallBodyAndHead();
        // The art scale is static and outlives a fixture. It is set here and again in TearDown so
        // that the 2.0 used by one test can't shift the positions expected by another.
        EffectSystem::SetArtScale(1.0f);
    }
    void TearDown() override {
        effects.FreeAll();
        EffectSystem::SetArtScale(1.0f);
    }

    Reanimation* Head() { return effects.mReanimationHolder.AllocReanimation(0, 0, 0, kHead); }

    EffectSystem effects;
};

TEST_F(AttachmentTest, AHeadOnATrackFollowsItAdvancesOncePerTickAndTakesTheColourUnlessRefused) {
    Reanimation* body = effects.mReanimationHolder.AllocReanimation(300, 200, 0, kBody);
    body->PlayAnim("anim_walk", ReanimLoopType::Loop, 0, 20.0f);
    Reanimation* head = Head();
    head->SetPosition(4.0f, -30.0f);  // the offset: where the head sits on the neck
    head->AttachToTrackOf(body, "neck");
    body->mColorOverride = Kavo::Color(200, 100, 50, 255);

    const int32_t neck = body->FindTrackIndex("neck");
    for (int32_t tick = 1; tick <= 7; ++tick) {
        effects.Update();
        // The expected place is the neck's current matrix applied to the head's offset, so the
        // offset turns with the neck and isn't just added to it. Reading the matrix after Update
        // also catches a head that lags one tick behind.
        const KavoMatrix3 expected = body->GetTrackMatrix(neck);
        const KavoVector2 want = expected * KavoVector2(4.0f, -30.0f);
        EXPECT_NEAR(head->mOverlayMatrix.m02, want.x, 1e-3f) << tick;
        EXPECT_NEAR(head->mOverlayMatrix.m12, want.y, 1e-3f) << tick;
        EXPECT_NEAR(head->mOverlayMatrix.m10, expected.m10, 1e-5f) << tick;
        EXPECT_NEAR(head->mAnimTime, 0.01f * 10.0f / 10.0f * float(tick), 1e-5f) << tick;  // once, not twice
    }
    EXPECT_EQ(head->mColorOverride, body->mColorOverride);

    Attachment* attachment = Attachment::Resolve(body->GetTrackInstance("neck")->attachmentId);
    ASSERT_NE(attachment, nullptr);
    // The head is the sole effect on this track, hence index 0. With the flag set it keeps the
    // colour it was last given, rather than going back to a default.
    attachment->mEffects[0].dontPropagateColor = true;
    body->mColorOverride = Kavo::Color(10, 20, 30, 255);
    effects.Update();
    EXPECT_EQ(head->mColorOverride, Kavo::Color(200, 100, 50, 255));
}

TEST_F(AttachmentTest, SixteenEffectsFitTheSeventeenthDiesAndTheyMoveByArtScale) {
    uint32_t field = 0;
    std::vector<Reanimation*> attached;
    // A field of 0 means no attachment yet: the first call creates one and stores its id in the
    // field, and later calls add to it. Just the first effect gets an offset, (10, 5), for the
    // position check below.
    for (int32_t i = 0; i < Attachment::kMaxEffects; ++i) {
        Reanimation* reanimation = Head();
        ASSERT_NE(AttachReanimation(field, reanimation, i == 0 ? 10.0f : 0.0f, i == 0 ? 5.0f : 0.0f), nullptr);
        EXPECT_TRUE(reanimation->mOwnerUpdates && reanimation->mOwnerDraws);
        attached.push_back(reanimation);
    }
    EXPECT_TRUE(Attachment::IsFull(field));
    Reanimation* extra = Head();
    // A refused reanimation is killed, not left running without an owner, so a caller must not go
    // on using it after a null result.
    EXPECT_EQ(AttachReanimation(field, extra, 0, 0), nullptr);
    EXPECT_TRUE(extra->mDead);

    EffectSystem::SetArtScale(2.0f);
    attached[0]->OverrideScale(0.5f, 0.5f);
    Attachment::UpdateAndMove(field, 100.0f, 50.0f);
    // Offset and position are added before scaling: (100 + 10) × 2 = 220 and (50 + 5) × 2 = 110.
    EXPECT_FLOAT_EQ(attached[0]->mOverlayMatrix.m02, 220.0f);
    EXPECT_FLOAT_EQ(attached[0]->mOverlayMatrix.m12, 110.0f);
    EXPECT_FLOAT_EQ(attached[0]->mOverlayMatrix.m00, 0.5f);  // its own 2x2 part stays
    EXPECT_NEAR(attached[0]->mAnimTime, 0.01f, 1e-6f);       // the owner's update
    effects.Update();
    EXPECT_NEAR(attached[0]->mAnimTime, 0.01f, 1e-6f);  // the effect system leaves it alone
    EXPECT_EQ(Attachment::FindReanimation(field), attached[0]);

    // DieById zeroes the variable it is handed. The copy still holds the old id, as a second owner
    // would, and is cleared when it is next used.
    uint32_t copy = field;
    Attachment::DieById(field);
    EXPECT_EQ(field, 0u);
    for (Reanimation* reanimation : attached) EXPECT_TRUE(reanimation->mDead);
    effects.Update();
    Attachment::UpdateAndMove(copy, 1.0f, 1.0f);  // a stale id is cleared
    EXPECT_EQ(copy, 0u);
}

TEST_F(AttachmentTest, DetachedEffectsLiveOnByThemselves) {
    uint32_t field = 0;
    Reanimation* reanimation = Head();
    AttachReanimation(field, reanimation, 0, 0);
    Attachment::DetachById(field);
    EXPECT_EQ(field, 0u);
    EXPECT_FALSE(reanimation->mOwnerUpdates || reanimation->mOwnerDraws);
    // With both owner flags cleared, the effect system takes over the ticking: one update gives
    // 0.01 s × 10 fps / 10 frames = 0.01.
    effects.Update();
    EXPECT_NEAR(reanimation->mAnimTime, 0.01f, 1e-6f);
    EXPECT_FALSE(reanimation->mDead);
}

TEST_F(AttachmentTest, KillingByTypeAndDyingTracksTakeTheirAttachments) {
    uint32_t field = 0;
    Reanimation* head = Head();
    Reanimation* body = effects.mReanimationHolder.AllocReanimation(0, 0, 0, kBody);
    AttachReanimation(field, head, 0, 0);
    AttachReanimation(field, body, 0, 0);
    Attachment::KillReanimsOfType(field, kHead);
    EXPECT_TRUE(head->mDead);
    EXPECT_FALSE(body->mDead);

    // The rider hangs on a track of the body, not on the field, so its death shows that Die passes
    // down to track attachments at once, before any update.
    Reanimation* rider = Head();
    rider->AttachToTrackOf(body, "neck");
    body->Die();
    EXPECT_TRUE(rider->mDead);
    effects.Update();
    EXPECT_EQ(Attachment::FindReanimation(field), nullptr);
    EXPECT_EQ(effects.mAttachments.LiveCount(), 0u);  // dead and empty attachments are reaped
}

}  // namespace
