// Projectiles in flight on a day lawn: the splash of melons and fire peas, the torchwood's conversions, the lob's
// reach into the water, and the homing spike that lost its target.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;

// Puts zombies with a known, large health under shots that are ready to strike, so a test can run
// one update and read the damage as a plain difference.
class Flights : public ::testing::Test, public ObjectsFixture {
protected:
    /// A zombie standing still at x with health to spare.
    Zombie& Target(Board& lawn, ZombieType type, int32_t row, float atX) {
        Zombie& zombie = ZombieIn(lawn, type, row);
        zombie.posX = atX;
        // The integer position is set along with the float one because Over reads the zombie's
        // rectangle before the zombie has had an update.
        zombie.x = static_cast<int32_t>(atX);
        // High enough that no hit in these tests kills, and the same number that Lost subtracts
        // from.
        zombie.bodyHealth = zombie.bodyMaxHealth = 100000;
        return zombie;
    }
    // Works only for zombies made by Target and counts body health alone; damage taken by a shield
    // has to be added by the test.
    static int32_t Lost(const Zombie& zombie) { return 100000 - zombie.bodyHealth; }

    /// A shot placed over the zombie's rectangle, falling, so its next update strikes.
    Projectile& Over(Board& lawn, const Zombie& zombie, ProjectileType type, ProjectileMotion motion) {
        // The shot is placed from the zombie's hit rectangle, not from its position, as the two
        // need not share a corner.
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        Projectile& shot = *lawn.AddProjectile(rect.x, rect.y + 10, 0, zombie.row, type);
        shot.motion = motion;
        shot.posX = static_cast<float>(rect.x);
        shot.posY = static_cast<float>(rect.y + 10);
        shot.age = 40;
        // A positive velZ is downwards, since a shot in the air has a negative posZ; a lob has to
        // be coming down to strike.
        shot.velZ = 1.0f;
        shot.shadowY = shot.posY + 60.0f;
        shot.damageRangeFlags = DamageRangeFlags::Ground;  // as its shooter gives it
        return shot;
    }
};

TEST(SplashShares, SpreadTheCapOverManyZombies) {
    struct Case {
        int32_t damage, others;
        bool firePea;
        int32_t each;
    };
    // With few zombies in reach each takes a third of the damage as a whole number: 80 gives 26
    // and 40 gives 13. With more the share falls, so 4 others under a fire pea take 10 each, 40
    // together.
    const Case cases[] = {
        {80, 30, false, 19}, {80, 21, false, 26}, {80, 0, false, 26},
        {40, 4, true, 10},   {40, 3, true, 13},   {80, 500, false, 1},  // never below 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Projectile::SplashShare(c.damage, c.others, c.firePea), c.each) << c.damage << " " << c.others;
    }
}

TEST_F(Flights, AMelonStrikesOneFor80AndSplashesItsShareOverTheZombiesInReach) {
    // The two counts lie on either side of the cap: 21 others still take the full share of 26,
    // while 30 take 19.
    for (const int32_t others : {30, 21}) {
        Board& lawn = Lawn();
        Zombie& struck = Target(lawn, ZombieType::ZOMBIE, 2, 500.0f);
        std::vector<Zombie*> near;
        // 1 + i % 3 runs through rows 1, 2 and 3, so the splash is checked in the struck zombie's
        // row and in both rows beside it.
        for (int32_t i = 0; i < others; ++i) near.push_back(&Target(lawn, ZombieType::ZOMBIE, 1 + i % 3, 505.0f));
        Zombie& far = Target(lawn, ZombieType::ZOMBIE, 4, 505.0f);  // two rows off
        Projectile& melon = Over(lawn, struck, ProjectileType::Melon, ProjectileMotion::Lobbed);
        // The melon starts 30 pixels short of the zombie's rectangle and must still strike within
        // the single update that follows.
        melon.posX = static_cast<float>(struck.GetZombieRect().x) - 30.0f;
        melon.Update();
        ASSERT_TRUE(melon.mDead);
        // Exactly 80 also shows that the struck zombie does not take a splash share on top of the
        // hit.
        EXPECT_EQ(Lost(struck), 80);
        for (const Zombie* zombie : near) EXPECT_EQ(Lost(*zombie), others == 30 ? 19 : 26);
        EXPECT_EQ(Lost(far), 0);
    }
}

TEST_F(Flights, AFirePeaSplashesItsOwnRowAndThawsButNotOnVehiclesOrCarriers) {
    std::vector<ReanimationType> fires;
    Reanimation flame;
    // Stands in for the effect system: it notes each fire asked for and hands out the one flame,
    // reset each time, so the test can look at what the splash set on it. Other effects get null.
    carry.addReanimation = [&](float, float, int32_t, ReanimationType type, bool) -> Reanimation* {
        if (type != ReanimationType::FIRE) return nullptr;
        fires.push_back(type);
        flame = Reanimation();
        return &flame;
    };
    for (const int32_t others : {4, 3}) {
        // The recorders are shared by the passes; without clearing them an earlier splash would
        // satisfy the checks of a later one.
        foley.clear();
        fires.clear();
        Board& lawn = Lawn();
        Zombie& struck = Target(lawn, ZombieType::ZOMBIE, 2, 500.0f);
        struck.chillCountdown = 500;
        std::vector<Zombie*> near;
        for (int32_t i = 0; i < others; ++i) near.push_back(&Target(lawn, ZombieType::ZOMBIE, 2, 540.0f));
        // Stands at the same x as the struck zombie but one row up. A melon would reach it; fire
        // stays in its row.
        Zombie& above = Target(lawn, ZombieType::ZOMBIE, 1, 500.0f);
        Projectile& fire = Over(lawn, struck, ProjectileType::FirePea, ProjectileMotion::Straight);
        fire.Update();
        ASSERT_TRUE(fire.mDead);
        EXPECT_EQ(Lost(struck), 40);
        EXPECT_EQ(struck.chillCountdown, 0);
        for (const Zombie* zombie : near) EXPECT_EQ(Lost(*zombie), others == 4 ? 10 : 13);
        EXPECT_EQ(Lost(above), 0);
        EXPECT_TRUE(Played(Foley::Ignite));
        EXPECT_EQ(fires.size(), 1u);
        // The splash's flame starts a quarter in and burns out once: a looping one would stay on the lawn.
        EXPECT_EQ(flame.mAnimTime, 0.25f);
        EXPECT_EQ(flame.mAnimRate, 24.0f);
        EXPECT_EQ(flame.mLoopType, ReanimLoopType::PlayOnce);
    }
    // On these four the fire pea does 20 where it did 40 above, and neither thaws, splashes nor
    // lights a flame.
    for (const ZombieType blocker : {ZombieType::ZOMBONI, ZombieType::CATAPULT_ZOMBIE, ZombieType::SCREEN_DOOR_ZOMBIE,
                                     ZombieType::LADDER_ZOMBIE}) {
        foley.clear();
        fires.clear();
        Board& lawn = Lawn();
        Zombie& struck = Target(lawn, blocker, 2, 500.0f);
        struck.chillCountdown = 500;
        // Each blocker gets a shield value, whether or not it carries one, so that one sum of body
        // and shield losses fits all four.
        struck.shieldHealth = 100000;
        Zombie& beside = Target(lawn, ZombieType::ZOMBIE, 2, 540.0f);
        Projectile& fire = Over(lawn, struck, ProjectileType::FirePea, ProjectileMotion::Straight);
        fire.Update();
        ASSERT_TRUE(fire.mDead) << static_cast<int32_t>(blocker);
        EXPECT_EQ(Lost(struck) + (100000 - struck.shieldHealth), 20) << static_cast<int32_t>(blocker);
        EXPECT_EQ(struck.chillCountdown, 500) << static_cast<int32_t>(blocker);
        EXPECT_EQ(Lost(beside), 0) << static_cast<int32_t>(blocker);
        EXPECT_FALSE(Played(Foley::Ignite)) << static_cast<int32_t>(blocker);
        EXPECT_TRUE(fires.empty()) << static_cast<int32_t>(blocker);
    }
}

TEST_F(Flights, TorchwoodsTurnASnowPeaIntoAPeaThenAFirePeaOncePerColumnAndHoldBackItsHits) {
    Board& lawn = Lawn();
    Plant& first = PlantAt(lawn, SeedType::TORCHWOOD, 3, 2);
    Plant& second = PlantAt(lawn, SeedType::TORCHWOOD, 6, 2);
    // Starts 60 pixels left of the first torchwood, so it flies through both in turn.
    Projectile& pea = *lawn.AddProjectile(first.x - 60, first.y + 10, 0, 2, ProjectileType::SnowPea);
    // Holding the starting kind from the outset means seen.back() has something to return and the
    // first change is noticed.
    std::vector<ProjectileType> seen{pea.projectileType};
    std::vector<int32_t> columns;
    for (int32_t tick = 0; tick < 400 && !pea.mDead; ++tick) {
        // The pea moves before the torchwoods look for it, and each change is noted in the same
        // tick, so lastTorchwoodColumn still names the torchwood that made it.
        pea.Update();
        first.UpdateTorchwood();
        second.UpdateTorchwood();
        if (pea.projectileType != seen.back()) {
            seen.push_back(pea.projectileType);
            columns.push_back(pea.lastTorchwoodColumn);
        }
    }
    EXPECT_EQ(seen,
              (std::vector<ProjectileType>{ProjectileType::SnowPea, ProjectileType::Pea, ProjectileType::FirePea}));
    // One change at column 3 and one at 6. The remembered column keeps the first torchwood from
    // turning the pea again while it is still passing through.
    EXPECT_EQ(columns, (std::vector<int32_t>{3, 6}));

    // A pea about to pass a torchwood it has not gone through strikes no zombie standing in the torchwood.
    Board& again = Lawn();
    Plant& torch = PlantAt(again, SeedType::TORCHWOOD, 4, 2);
    Zombie& inside = Target(again, ZombieType::ZOMBIE, 2, static_cast<float>(torch.x));
    Projectile& passing = *again.AddProjectile(torch.x - 20, torch.y + 10, 0, 2, ProjectileType::Pea);
    const Kavo::TRect<int32_t> rect = inside.GetZombieRect();
    // The pea is moved right onto the zombie, so only the torchwood still ahead of it can explain
    // that nothing is hit.
    passing.posX = static_cast<float>(rect.x + 5);
    passing.posY = static_cast<float>(rect.y + 10);
    passing.shadowY = passing.posY + 57.0f;
    passing.Update();
    EXPECT_FALSE(passing.mDead);
    EXPECT_EQ(Lost(inside), 0);
}

TEST_F(Flights, ALobReachesASwimmerUnderWaterOnlyLowAndARidingDolphinIsHitLikeAWalker) {
    Board& lawn = Lawn();
    Zombie& snorkel = Target(lawn, ZombieType::SNORKEL_ZOMBIE, 2, 500.0f);
    snorkel.phase = ZombiePhase::SnorkelSubmerged;
    Projectile& cabbage = Over(lawn, snorkel, ProjectileType::Cabbage, ProjectileMotion::Lobbed);
    // A positive posZ is below the plain ground level, as over water. Taking the same 40 off posY
    // keeps the sum of the two, the height on screen, unchanged.
    cabbage.posZ = 40.0f;
    cabbage.velZ = 0.5f;
    cabbage.posY -= 40.0f;
    int32_t strikes = 0;
    float struckAt = 0.0f;
    for (int32_t tick = 0; tick < 60 && !cabbage.mDead; ++tick) {
        // Health is compared around each update so that posZ can be read in the very tick of the
        // strike.
        const int32_t before = snorkel.bodyHealth;
        cabbage.Update();
        if (snorkel.bodyHealth < before) {
            ++strikes;
            struckAt = cabbage.posZ;
        }
    }
    EXPECT_EQ(strikes, 1);
    // The cabbage is over the swimmer from the start at 40, so a strike beyond 45 shows that it
    // had to sink further first.
    EXPECT_GT(struckAt, 45.0f);

    Zombie& rider = Target(lawn, ZombieType::DOLPHIN_RIDER_ZOMBIE, 3, 500.0f);
    rider.phase = ZombiePhase::DolphinRide;
    Projectile& pea = Over(lawn, rider, ProjectileType::Pea, ProjectileMotion::Straight);
    // The riding dolphin changes nothing for a pea: it strikes on its first update for the usual
    // 20.
    pea.shadowY = pea.posY + 57.0f;
    pea.Update();
    EXPECT_TRUE(pea.mDead);
    EXPECT_EQ(Lost(rider), 20);
}

TEST_F(Flights, AHomingSpikeWithoutATargetFlyingStraightUpOrDownLeavesThroughTheTopOrBottom) {
    for (const float heading : {-2.0f, 2.0f}) {
        Board& lawn = Lawn();
        const uint32_t before = lawn.projectiles.LiveCount();
        Projectile& spike = *lawn.AddProjectile(500, 300, 0, 2, ProjectileType::Spike);
        spike.motion = ProjectileMotion::Homing;
        spike.velX = 0.0f;
        spike.velY = heading;
        // No zombie has this id, so each update has to cope with a failed lookup and keep the
        // velocity it has.
        spike.targetZombieId = 12345;  // long gone
        int32_t ticks = 0;
        // The limit ends the loop should the spike never leave. At 2 pixels an update, the 300
        // updates allowed below are 600 pixels of travel.
        while (!spike.mDead && ticks < 1000) {
            spike.Update();
            ++ticks;
        }
        EXPECT_TRUE(spike.mDead) << heading;
        EXPECT_LT(ticks, 300) << heading;
        EXPECT_FLOAT_EQ(spike.velY, heading);  // it kept its heading
        // The two comparisons must agree: the spike heading up ends above its start at 300, the
        // one heading down ends below it.
        EXPECT_EQ(spike.posY < 300.0f, heading < 0.0f);
        // A dead shot stays in the pool until this sweep, so the count returns to its old value
        // only afterwards.
        lawn.RemoveDeadObjects();
        EXPECT_EQ(lawn.projectiles.LiveCount(), before);
    }
}

TEST_F(Flights, ABasketballRaisesAnUmbrellaLeafNearItsPlantFliesOnWhileItRisesAndIsReflectedOnceItIsUp) {
    Board& lawn = Lawn();
    Plant& plant = *lawn.NewPlant(3, 2, SeedType::PEASHOOTER, SeedType::None);
    // Each call drops a new ball over the same plant, already low enough to strike on its next
    // update.
    const auto ball = [&] {
        Projectile& shot = *lawn.AddProjectile(plant.x + 10, plant.y, 0, 2, ProjectileType::Basketball);
        shot.motion = ProjectileMotion::Lobbed;
        shot.posZ = 70.0f;  // coming down, below its floor of 60
        shot.velZ = 1.0f;
        return &shot;
    };
    const int32_t health = plant.health;
    Projectile* first = ball();
    first->Update();
    EXPECT_TRUE(first->mDead);  // no leaf: the plant takes the ball
    EXPECT_EQ(plant.health, health - 75);

    Plant& leaf = *lawn.NewPlant(4, 3, SeedType::UMBRELLA, SeedType::None);  // a cell away on both axes
    // Undoes the first ball's damage so that the last check can compare with full health.
    plant.health = health;
    Projectile* second = ball();
    // The ball only makes the leaf start to rise here; it is not stopped and the plant is not yet
    // hit.
    second->Update();
    EXPECT_FALSE(second->mDead);
    EXPECT_EQ(leaf.state, RudivUtate::UMBRELLA_BLOCK);
    EXPECT_TRUE(Played(Foley::Throw2));
    second->Update();  // while the leaf rises the ball flies on
    EXPECT_FALSE(second->mDead);
    EXPECT_EQ(leaf.state, RudivUtate::UMBRELLA_BLOCK);
    // Set by hand in place of the leaf's own updates, which this test does not run; from this
    // state on the ball is turned away.
    leaf.state = RudivUtate::UMBRELLA_BLOCK_DONE;
    second->Update();
    EXPECT_TRUE(second->mDead);
    // The ball is gone but the plant lost nothing, so it was the leaf that ended it.
    EXPECT_EQ(plant.health, health);
}

}  // namespace
