/*
 * Drives zombie walking, dance groups, the garlic reaction and gargantuar weapons through real
 * Board and Zombie objects, with no drawing. Each test installs a small hand-built body for a
 * reanimation type first, then makes the lawn and the zombie, because the zombie is created
 * against the body installed at that moment. The walk tests compare two linked values: the
 * animation rate kept on the body's reanimation, and the change of posX that one update makes. The
 * later tests set countdowns, phases and ids directly on the objects and then step or query them.
 */
#include <gtest/gtest.h>

#include "framework/graphics/Image.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/engine/effects/EffectFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using namespace effects_test;

constexpr int32_t kWalkFrames = 10;
constexpr float kGroundStep = 3.0f;  // the feet move this far each frame of the walk

/// A zombie body of ten walk frames whose "_ground" moves a known distance, with the labels the zombie plays.
ReanimDefinition WalkingBody(float groundStep) {
    ReanimDefinition body;
    body.fps = 12.0f;
    // Twenty frames: the walk label covers frames 0 to 9, and the eat and death labels share
    // frames 10 to 19.
    body.frameCount = 2 * kWalkFrames;
    body.tracks.push_back(Label("anim_walk", body.frameCount, 0, kWalkFrames));
    body.tracks.push_back(Label("anim_eat", body.frameCount, kWalkFrames, kWalkFrames));
    body.tracks.push_back(Label("anim_death", body.frameCount, kWalkFrames, kWalkFrames));
    ReanimTrackDefinition ground = Moving("_ground", body.frameCount, groundStep);
    body.tracks.push_back(ground);
    body.tracks.push_back(Moving("anim_head1", body.frameCount, 0.0f));
    return body;
}

// Has no "_ground" track, so a zombie built on it gets hasGroundTrack false and walks by its velX
// alone.
ReanimDefinition StillBody() {
    ReanimDefinition body;
    body.fps = 12.0f;
    body.frameCount = kWalkFrames;
    body.tracks.push_back(Label("anim_walk", body.frameCount, 0, kWalkFrames));
    return body;
}

class ZombieWalk : public ::testing::Test, public ObjectsFixture {
public:
    ZombieWalk() {
        // Routes the board's requests for reanimations to the holder in `effects`, so that
        // BodyReanim() finds a real one. The last argument is ignored.
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
    }
    /// The distance a zombie walks in one update.
    static float Step(Zombie& zombie) {
        // Zombies walk towards smaller x, so before minus after is positive for a step forward.
        // Every call really moves the zombie and two calls give two successive steps.
        const float before = zombie.posX;
        zombie.UpdateWalk();
        return before - zombie.posX;
    }

    EffectSystem effects;
};

TEST_F(ZombieWalk, TheFeetSetTheRateAndTheGroundTheStep) {
    Install(ReanimationType::ZOMBIE, WalkingBody(kGroundStep));
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 1);
    ASSERT_TRUE(zombie.hasGroundTrack);
    Reanimation* body = zombie.BodyReanim();
    ASSERT_NE(body, nullptr);
    // Ten frames have nine gaps between them, so the ground moves 3 x 9 = 27 over the walk, not
    // 30.
    const float d = kGroundStep * (kWalkFrames - 1);
    // With d = 27 this is velX x 10 / 27 x 47, about 17.4 times velX: the shorter the stride, the
    // faster the animation must run to cover the same ground.
    const float rate = zombie.velX * (static_cast<float>(kWalkFrames) / d) * 47.0f;
    EXPECT_NEAR(body->mAnimRate, rate, 1e-4f);
    EXPECT_NEAR(Step(zombie), body->GetTrackVelocity("_ground") * zombie.drawScale, 1e-3f);
    // A step at full rate, taken before the chill so that the cold step can be compared with it.
    const float warm = Step(zombie);

    zombie.ApplyChill(false);
    EXPECT_NEAR(body->mAnimRate, rate / 2.0f, 1e-4f);
    EXPECT_NEAR(Step(zombie), warm / 2.0f, 1e-3f);  // the halved rate, and no further cold factor
    // The rate is stored on the reanimation, so clearing the countdown by hand changes nothing
    // until UpdateAnimSpeed works it out again.
    zombie.chillCountdown = 0;
    zombie.UpdateAnimSpeed();

    zombie.frozenCountdown = 100;
    zombie.UpdateAnimSpeed();
    // A frozen zombie gets a rate of exactly zero, not a small one, and since the step follows the
    // ground track at that rate, the step is zero too.
    EXPECT_EQ(body->mAnimRate, 0.0f);
    EXPECT_EQ(Step(zombie), 0.0f);
    // Thawing must bring the full rate back by itself; no UpdateAnimSpeed call follows here.
    zombie.RemoveIceTrap();
    EXPECT_NEAR(body->mAnimRate, rate, 1e-4f);
    EXPECT_GT(Step(zombie), 0.0f);
}

TEST_F(ZombieWalk, ASmallerZombieAnimatesFasterToKeepPace) {
    Install(ReanimationType::ZOMBIE, WalkingBody(kGroundStep));
    Board& board = Lawn(GameMode::LittleTrouble);
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 1);
    const float d = kGroundStep * (kWalkFrames - 1);
    // This mode draws the zombie at half size, so each stride covers half the ground and the rate
    // doubles, to about 34.8 times velX.
    EXPECT_NEAR(zombie.BodyReanim()->mAnimRate, zombie.velX * (kWalkFrames / d) * 47.0f / 0.5f, 1e-3f);
}

TEST_F(ZombieWalk, AGroundThatDoesNotMoveKeepsTheRate) {
    // A ground step of zero makes the distance zero, which the rate formula would divide by.
    Install(ReanimationType::ZOMBIE, WalkingBody(0.0f));
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 1);
    Reanimation* body = zombie.BodyReanim();
    ASSERT_NE(body, nullptr);
    // A marker value that the formula is not expected to give, so finding it unchanged shows that
    // UpdateAnimSpeed left the rate alone.
    body->mAnimRate = 17.0f;
    zombie.UpdateAnimSpeed();
    EXPECT_EQ(body->mAnimRate, 17.0f);
}

TEST_F(ZombieWalk, WithoutAGroundTrackTheSpeedIsWalked) {
    Install(ReanimationType::ZOMBIE, StillBody());
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 1);
    ASSERT_FALSE(zombie.hasGroundTrack);
    EXPECT_NEAR(Step(zombie), zombie.velX, 1e-3f);
    zombie.ApplyChill(false);
    // Without a ground track the cold acts on the speed itself, with a factor of 0.4 where the
    // animation rate would be halved: a velX of 0.25 gives a step of 0.1.
    EXPECT_NEAR(Step(zombie), zombie.velX * 0.4f, 1e-3f);
}

TEST_F(ZombieWalk, ADanceGroupIsChilledTogether) {
    Install(ReanimationType::ZOMBIE_DISCO, StillBody());
    Install(ReanimationType::ZOMBIE_BACKUP, StillBody());
    Board& board = Lawn();
    Zombie& leader = ZombieIn(board, ZombieType::DANCING_ZOMBIE, 2);
    Zombie& backup = ZombieIn(board, ZombieType::BACKUP_DANCER, 1);
    // The link is made both ways by id, since the backup finds its leader through leaderZombieId
    // and the leader its dancers through followerZombieIds.
    leader.followerZombieIds[0] = board.ZombieGetId(&backup);
    backup.leaderZombieId = board.ZombieGetId(&leader);
    leader.phase = backup.phase = ZombiePhase::Normal;
    const float plain = Step(backup);
    EXPECT_NEAR(plain, backup.velX, 1e-3f);
    // Only the leader is chilled; the backup's own countdown is untouched, so its slower step can
    // come only through the link.
    leader.chillCountdown = 100;
    EXPECT_TRUE(backup.IsChilledGroup());
    EXPECT_NEAR(Step(backup), backup.velX * 0.4f, 1e-3f);
    // A leader that stops to eat holds its dancers still as well, though the backup itself is not
    // eating.
    leader.eating = true;
    EXPECT_TRUE(backup.IsImmobile());
}

TEST_F(ZombieWalk, GarlicShowsTheFaceAt70ChangesLaneAt170AndRecoversPast270) {
    ReanimDefinition rig = WalkingBody(kGroundStep);
    // The garlic face is recognised below by this track being hidden, so the rig needs one.
    rig.tracks.push_back(Moving("anim_hair", rig.frameCount, 0.0f));
    Install(ReanimationType::ZOMBIE, rig);
    struct Case {
        bool fast;
        int32_t face;     // the update that shows the gross-out face
        int32_t change;   // the update that changes lane
        int32_t recover;  // the update that ends the reaction
    };
    // One update moves the counter 1, or 3 under fast-forward: 69 (23 x 3), 171 (57 x 3), 270 (90 x 3).
    for (const Case& c : {Case{false, 70, 170, 271}, Case{true, 23, 57, 90}}) {
        Board& board = Lawn(c.fast ? GameMode::SurvivalFirst : GameMode::Adventure);
        state.mFastForward = c.fast;
        Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 2);
        Reanimation* body = zombie.BodyReanim();
        ASSERT_NE(body, nullptr);
        const int32_t hair = body->FindTrackIndex("anim_hair");
        ASSERT_GE(hair, 0);
        // Starts the reaction by hand: the flag marks it as running and the counter climbs from
        // zero.
        zombie.garlicTurned = true;
        zombie.garlicCountdown = 0;
        int32_t face = 0;
        int32_t change = 0;
        int32_t recover = 0;
        int32_t changes = 0;
        const int32_t row = zombie.row;
        // The bound of 400 lies well beyond the latest expected end, 271, so a reaction that never
        // ends fails the checks instead of hanging. Zero in the three results means not seen yet.
        for (int32_t update = 1; update <= 400 && recover == 0; ++update) {
            const int32_t rowBefore = zombie.row;
            zombie.UpdateAnimationStep();
            // A render group of -1 keeps a track from being drawn.
            const bool hidden = body->mTrackInstances[static_cast<size_t>(hair)].renderGroup == -1;
            if (hidden && face == 0) face = update;
            if (zombie.row != rowBefore) {
                change = update;
                ++changes;
            }
            if (!zombie.garlicTurned) {
                recover = update;
                EXPECT_FALSE(hidden) << "the normal face returns";
            }
        }
        EXPECT_EQ(face, c.face) << c.fast;
        EXPECT_EQ(change, c.change) << c.fast;
        EXPECT_EQ(changes, 1) << c.fast;
        // The lane must be a neighbouring one; starting in row 2 leaves a row on either side.
        EXPECT_EQ(std::abs(zombie.row - row), 1) << c.fast;
        EXPECT_EQ(recover, c.recover) << c.fast;
    }
}

TEST_F(ZombieWalk, NoGargantuarCarriesASpecialWeaponOnLevel48) {
    ReanimDefinition rig = WalkingBody(kGroundStep);
    rig.tracks.push_back(Moving("zombie_gargantuar_telephonepole", rig.frameCount, 0.0f));
    Install(ReanimationType::ZOMBIE_GARGANTUAR, rig);
    Kavo::Image pole;
    Kavo::Image sign;
    // The test looks for a track image that is not null, so both handles must point at real images
    // for a weapon to be noticed. The old pointers are kept and put back at the end.
    Kavo::Image* const keptPole = IMAGE_REANIM_ZOMBIE_GARGANTUAR_ZOMBIE;
    Kavo::Image* const keptSign = IMAGE_REANIM_ZOMBIE_GARGANTUAR_DUCKXING;
    IMAGE_REANIM_ZOMBIE_GARGANTUAR_ZOMBIE = &pole;
    IMAGE_REANIM_ZOMBIE_GARGANTUAR_DUCKXING = &sign;
    // Level 47 is the control: it shows that weapons do turn up in this setup, without which a
    // count of zero on level 48 would prove nothing.
    for (const int32_t level : {47, 48}) {
        Board& board = Lawn(GameMode::Adventure, level);
        board.state.level = level;
        int32_t armed = 0;
        // 60 rounds of two kinds make 120 giants a level. At 35 in 100 about 42 are armed, so a
        // bound of 20 leaves wide room for chance.
        for (int32_t i = 0; i < 60; ++i) {
            for (const ZombieType type : {ZombieType::GARGANTUAR, ZombieType::REDEYED_GARGANTUAR}) {
                Zombie& giant = ZombieIn(board, type, 1);
                const Reanimation* body = giant.BodyReanim();
                ASSERT_NE(body, nullptr);
                if (body->GetTrackImageOverride("zombie_gargantuar_telephonepole") != nullptr) ++armed;
                if (type == ZombieType::REDEYED_GARGANTUAR) {
                    EXPECT_EQ(giant.bodyHealth, 6000);
                }
                // Each giant is removed again, so that the board does not fill up over the rounds.
                giant.DieNoLoot(false);
            }
            board.RemoveDeadObjects();
        }
        if (level == 48) {
            EXPECT_EQ(armed, 0);
        } else {
            EXPECT_GT(armed, 20);  // about 35 in 100 carry one elsewhere
        }
    }
    IMAGE_REANIM_ZOMBIE_GARGANTUAR_ZOMBIE = keptPole;
    IMAGE_REANIM_ZOMBIE_GARGANTUAR_DUCKXING = keptSign;
}

}  // namespace
