// The shooters' pacing at both update speeds: the moments of the gatling's four peas, the gloom-shroom's four
// area hits, the repeater's second pea, the split pea's two heads, and the launches of the lobbers, the cattail and
// the starfruit with their motions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/KindsFixture.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::BothSpeedsFixture;

// Each test here runs twice: GetParam() is false at normal speed and true in the run named
// FastForward, where one update stands for three ticks. Expected moments therefore come in pairs,
// one list per speed.
class PlantFiring : public BothSpeedsFixture {
protected:
    /// A survival lawn at both speeds, in place of the fixture's day lawn.
    Board& Field() { return AtSpeed(Lawn(GameMode::SurvivalDay, 1, 1)); }

    // Counts live projectiles, so an attack that hurts zombies directly leaves it unchanged; the
    // gloom-shroom test relies on that.
    static int32_t Shots(const Board& on) { return static_cast<int32_t>(on.projectiles.LiveCount()); }

    /// Runs the shot countdown down from `from`, noting the countdown at each new projectile.
    static std::vector<int32_t> LaunchMoments(Board& on, Plant& plant, int32_t from) {
        // A moment is the countdown's value after the tick that changed the projectile count. Two
        // launches in one tick would give a single entry, which is why the gatling test also
        // checks the total of four. The guard ends the loop if the countdown ever stops falling.
        std::vector<int32_t> moments;
        plant.shotCountdown = from;
        int32_t seen = Shots(on);
        for (int32_t guard = 0; guard < 400 && plant.shotCountdown > 0; ++guard) {
            plant.TickShotCountdown();
            if (Shots(on) != seen) moments.push_back(plant.shotCountdown);
            seen = Shots(on);
        }
        return moments;
    }
};

TEST_P(PlantFiring, AGatlingLaunchesFourPeasAtItsMomentsAtEitherSpeed) {
    Board& lawn = Field();
    ZombieIn(lawn, ZombieType::ZOMBIE, 2);
    Plant& gatling = PlantAt(lawn, SeedType::GATLINGPEA, 1, 2);
    // Fast forward steps the countdown 100, 97, 94 and so on, so it can skip a normal moment. The
    // launch then shows at the last value not below it: 68 lies between 70 and 67 and is noted as
    // 70, and 51 lies between 52 and 49 and is noted as 52.
    const std::vector<int32_t> expected =
        GetParam() ? std::vector<int32_t>{70, 52, 37, 19} : std::vector<int32_t>{68, 51, 35, 18};
    EXPECT_EQ(LaunchMoments(lawn, gatling, 100), expected);
    EXPECT_EQ(Shots(lawn), 4);
}

TEST_P(PlantFiring, AGloomShroomHurtsFourTimesForTwentyEachPerShot) {
    Board& lawn = Field();
    Zombie& near = ZombieIn(lawn, ZombieType::ZOMBIE, 1);
    Plant& gloom = PlantAt(lawn, SeedType::GLOOMSHROOM, 3, 2);
    // The mushroom is woken by hand because this is a day lawn.
    gloom.SetSleeping(false);
    // The zombie's row is 1 and the plant's is 2, so the hits must reach a neighbouring row. The
    // float and whole-number positions are set together so that they agree.
    near.posX = static_cast<float>(gloom.x);
    near.x = gloom.x;
    const int32_t before = near.bodyHealth;
    std::vector<int32_t> hits;
    gloom.shotCountdown = 200;
    int32_t health = before;
    for (int32_t guard = 0; guard < 400 && gloom.shotCountdown > 0; ++guard) {
        gloom.TickShotCountdown();
        // No projectile marks a hit, so a change in the zombie's health does.
        if (near.bodyHealth != health) hits.push_back(gloom.shotCountdown);
        health = near.bodyHealth;
    }
    const std::vector<int32_t> expected =
        GetParam() ? std::vector<int32_t>{128, 98, 71, 44} : std::vector<int32_t>{126, 98, 70, 42};
    EXPECT_EQ(hits, expected);
    // Four hits of 20 make 80; the list of moments alone would not show how much each hit takes.
    EXPECT_EQ(before - near.bodyHealth, 80);
    EXPECT_EQ(Shots(lawn), 0);
}

TEST_P(PlantFiring, ARepeaterThrowsTwicePerCycleAndASplitPeaThrice) {
    Board& lawn = Field();
    // The huge health keeps the zombies standing as targets through up to 2000 updates of fire.
    const auto standing = [&](int32_t row, int32_t at) {
        Zombie& zombie = ZombieIn(lawn, ZombieType::ZOMBIE, row);
        zombie.posX = static_cast<float>(at);
        zombie.x = at;
        zombie.bodyHealth = 1000000;
        return &zombie;
    };
    // The repeater needs a target only ahead of it. The split pea in column 4 gets one on each
    // side, at 700 and 300, so that both heads have something to shoot at.
    standing(1, 700);
    standing(3, 700);
    standing(3, 300);
    Plant& repeater = PlantAt(lawn, SeedType::REPEATER, 1, 1);
    Plant& split = PlantAt(lawn, SeedType::SPLITPEA, 4, 3);
    // Throws between the first two resets of each plant's launch counter.
    for (Plant* plant : {&repeater, &split}) {
        // Starting at 1 brings the first reset almost at once. The counter otherwise falls, so a
        // rise marks a reset, and throws count only while exactly one reset has been seen, which
        // is one full cycle. The sounds are cleared before each update so that none is counted
        // twice.
        plant->launchCounter = 1;
        int32_t resets = 0;
        int32_t throws = 0;
        int32_t last = plant->launchCounter;
        for (int32_t guard = 0; guard < 2000 && resets < 2; ++guard) {
            foley.clear();
            plant->Update();
            if (plant->launchCounter > last) ++resets;
            last = plant->launchCounter;
            for (const Foley kind : foley) throws += resets == 1 && kind == Foley::Throw ? 1 : 0;
        }
        EXPECT_EQ(throws, plant == &repeater ? 2 : 3) << SeedNumber(plant->seedType);
    }
}

TEST_P(PlantFiring, LobbersAimAheadAndThrowAtTheRememberedPointWithoutATarget) {
    Board& lawn = Field();
    Zombie& walker = ZombieIn(lawn, ZombieType::ZOMBIE, 2);
    walker.posX = 700.0f;
    walker.x = 700;
    Plant& melon = PlantAt(lawn, SeedType::MELONPULT, 0, 2);
    ASSERT_TRUE(melon.TryStartShot(2, 0));
    // The aim is fixed when the shot starts, at the walker's predicted centre for 50 ahead, cut to
    // a whole number.
    EXPECT_EQ(melon.targetX, static_cast<int32_t>(walker.PredictHitCentreX(50.0f)));
    const int32_t aimX = melon.targetX;
    // With the walker gone and a null target passed in, the launch has only the remembered targetX
    // to aim by.
    walker.DieNoLoot(false);
    melon.LaunchProjectile(nullptr, 2, 0);
    const Projectile* lob = nullptr;
    for (const Projectile& shot : lawn.projectiles.Live()) lob = &shot;
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(lob->projectileType, ProjectileType::Melon);
    EXPECT_EQ(lob->motion, ProjectileMotion::Lobbed);
    // The lob covers the distance in 120 steps, measured from 25 right of the plant's x and
    // shortened by 30, with 40 as the least distance. A dx of 480 gives a speed of 4, while a dx
    // of 10 is raised to 40 and gives a third.
    const float dx = static_cast<float>(aimX) - static_cast<float>(melon.x + 25) - 30.0f;
    EXPECT_FLOAT_EQ(lob->velX, std::max(dx, 40.0f) / 120.0f);
    EXPECT_FLOAT_EQ(lob->accZ, 0.115f);
}

TEST_P(PlantFiring, AStarfruitBeingEatenFiresFiveStars) {
    Board& lawn = Field();
    Plant& star = PlantAt(lawn, SeedType::STARFRUIT, 4, 2);
    EXPECT_FALSE(star.StarfruitHasTarget());
    // The lawn has no zombie, so the bite countdown alone makes the starfruit find a target.
    star.bittenCountdown = 10;
    EXPECT_TRUE(star.StarfruitHasTarget());
    star.StarfruitLaunch();
    int32_t stars = 0;
    for (const Projectile& shot : lawn.projectiles.Live()) {
        EXPECT_EQ(shot.projectileType, ProjectileType::Star);
        EXPECT_EQ(shot.motion, ProjectileMotion::Star);
        ++stars;
    }
    EXPECT_EQ(stars, 5);
}

/// A peashooter with a real head, whose shooting animation only ends when the test says so.
class ShotRetry : public ::testing::TestWithParam<bool>, public fenk_test::KindsFixture {};

TEST_P(ShotRetry, AShotWhoseAnimationIsUnfinishedWaitsForItWithoutASecondLaunch) {
    effects_test::Install(static_cast<ReanimationType>(GetPlantDefinition(SeedType::PEASHOOTER).reanimationType),
                          Body({"anim_idle", "anim_head_idle", "anim_shooting"}));
    Board& lawn = Lawn(GameMode::SurvivalDay, 1, 1);
    state.mFastForward = GetParam();
    const int32_t dt = GetParam() ? 3 : 1;
    At(lawn, ZombieType::ZOMBIE, 2, 600.0f);
    Plant& pea = PlantAt(lawn, SeedType::PEASHOOTER, 1, 2);
    Reanimation* head = pea.HeadReanim();
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(pea.TryStartShot(2, 0));
    // Fast forward starts at 33 instead of 35, a multiple of three, so that steps of three land
    // exactly on 3 and then on 0.
    EXPECT_EQ(pea.shotCountdown, GetParam() ? 33 : 35);
    ASSERT_EQ(head->mLoopType, ReanimLoopType::PlayOnceAndHold);
    // Stops one step short of zero: 34 ticks from 35 down to 1, or 10 ticks from 33 down to 3. The
    // pea leaves during this run.
    for (int32_t guard = 0; guard < 40 && pea.shotCountdown > dt; ++guard) pea.TickShotCountdown();
    // The head is still shooting when the countdown runs out: it tries again each update and launches nothing.
    for (int32_t tick = 0; tick < 20; ++tick) {
        pea.TickShotCountdown();
        EXPECT_EQ(pea.shotCountdown, dt) << tick;
    }
    // The one projectile is from the way down; the twenty retries added none.
    EXPECT_EQ(lawn.projectiles.LiveCount(), 1u);
    EXPECT_EQ(head->mLoopType, ReanimLoopType::PlayOnceAndHold);
    head->mLoopCount = 1;  // the shooting animation has played through
    // With the animation played through, the same tick that was held back now reaches zero and
    // returns the head to its looping animation.
    pea.TickShotCountdown();
    EXPECT_EQ(pea.shotCountdown, 0);
    EXPECT_EQ(head->mLoopType, ReanimLoopType::Loop);
    EXPECT_EQ(lawn.projectiles.LiveCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSpeeds, ShotRetry, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FastForward" : "Normal"; });

INSTANTIATE_TEST_SUITE_P(BothSpeeds, PlantFiring, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FastForward" : "Normal"; });

}  // namespace
