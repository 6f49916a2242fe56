// The one-shot plants: the bomb's reach in rows and radius, the ice-shroom that waits for waking, the potato mine
// that goes off when crushed once risen, and the coffee bean that wakes the plant under it.
#include <gtest/gtest.h>

#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;

class OneShots : public ::testing::TestWithParam<bool>, public ObjectsFixture {
protected:
    Board& Field() {
        Board& lawn = Lawn(GameMode::SurvivalDay, 1, 1);
        state.mFastForward = GetParam();
        return lawn;
    }
    Zombie& At(Board& on, int32_t row, int32_t x) {
        Zombie& zombie = ZombieIn(on, ZombieType::ZOMBIE, row);
        zombie.posX = static_cast<float>(x);
        zombie.x = x;
        return zombie;
    }
    /// Updates the plant until it is gone or the ticks run out; the ticks it lived.
    static int32_t UpdateUntilGone(Plant& plant, int32_t limit) {
        int32_t updates = 0;
        while (!plant.mDead && updates < limit) {
            plant.Update();
            ++updates;
        }
        return updates;
    }
};

TEST_P(OneShots, ACherryBombBurnsTheZombiesOfItsThreeRowsWithinItsRadiusAfterItsFuse) {
    Board& lawn = Field();
    Plant& bomb = PlantAt(lawn, SeedType::CHERRYBOMB, 3, 2);
    Zombie& same = At(lawn, 2, bomb.x);
    Zombie& above = At(lawn, 1, bomb.x + 40);
    Zombie& twoAway = At(lawn, 4, bomb.x);
    Zombie& far = At(lawn, 2, bomb.x + 400);
    const int32_t updates = UpdateUntilGone(bomb, 200);
    EXPECT_TRUE(bomb.mDead);
    EXPECT_EQ(updates, GetParam() ? 34 : 100);  // a fuse of 100 ticks at either speed
    EXPECT_TRUE(same.IsDeadOrDying());
    EXPECT_TRUE(above.IsDeadOrDying());
    EXPECT_FALSE(twoAway.IsDeadOrDying());
    EXPECT_FALSE(far.IsDeadOrDying());
    EXPECT_TRUE(Played(Foley::Cherrybomb));
}

TEST_P(OneShots, AnIceShroomAsleepByDayWaitsAndFreezesEveryZombieAHundredTicksAfterWaking) {
    Board& lawn = Field();
    Zombie& first = At(lawn, 0, 700);
    Zombie& second = At(lawn, 4, 600);
    Plant& ice = PlantAt(lawn, SeedType::ICESHROOM, 2, 2);
    ASSERT_TRUE(ice.asleep);
    for (int32_t i = 0; i < 300; ++i) ice.Update();
    EXPECT_FALSE(ice.mDead);
    EXPECT_EQ(first.frozenCountdown, 0);
    ice.SetSleeping(false);
    const int32_t updates = UpdateUntilGone(ice, 300);
    EXPECT_EQ(updates, GetParam() ? 34 : 100);  // armed on its first awake update, which starts the fuse
    EXPECT_GT(first.frozenCountdown, 0);
    EXPECT_GT(second.frozenCountdown, 0);
}

TEST_P(OneShots, APotatoMineIsCrushedWhileBuriedAndExplodesOnceRisen) {
    Board& lawn = Field();
    Plant& buried = PlantAt(lawn, SeedType::POTATOMINE, 1, 1);
    buried.CrushFlat();
    EXPECT_TRUE(buried.squashed);

    Plant& risen = PlantAt(lawn, SeedType::POTATOMINE, 4, 3);
    Zombie& crusher = At(lawn, 3, risen.x + 200);
    risen.state = RudivUtate::POTATO_ARMED;
    risen.CrushFlat();
    EXPECT_FALSE(risen.squashed);
    EXPECT_TRUE(risen.mDead);
    EXPECT_FALSE(crusher.IsDeadOrDying());  // out of its small reach
    Plant& mine = PlantAt(lawn, SeedType::POTATOMINE, 5, 3);
    Zombie& onTop = At(lawn, 3, mine.x);
    mine.state = RudivUtate::POTATO_ARMED;
    mine.Update();
    EXPECT_TRUE(mine.mDead);
    EXPECT_TRUE(onTop.IsDeadOrDying());
}

TEST_P(OneShots, ACoffeeBeanWakesTheSleepingPlantUnderIt) {
    Board& lawn = Field();
    Plant& puff = PlantAt(lawn, SeedType::PUFFSHROOM, 2, 2);
    ASSERT_TRUE(puff.asleep);
    Plant& bean = PlantAt(lawn, SeedType::INSTANT_COFFEE, 2, 2);
    for (int32_t i = 0; i < 400 && puff.asleep; ++i) {
        if (!bean.mDead) bean.Update();
        puff.Update();
    }
    EXPECT_FALSE(puff.asleep);
    EXPECT_TRUE(Played(Foley::Coffee));
}

TEST_P(OneShots, TwoCobsThatEachKillAGargantuarEarnTheAwardAndTheBlastReachesOneRowEachWay) {
    Board& lawn = Field();
    ZombieIn(lawn, ZombieType::ZOMBIE, 4);  // keeps the level going
    const auto cobOn = [&](Zombie& target) {
        Projectile& cob = *lawn.AddProjectile(target.x, 0, 0, target.row, ProjectileType::Cob);
        cob.motion = ProjectileMotion::Lobbed;
        cob.damageRangeFlags = 127;  // as a cannon launches it
        cob.posZ = -800.0f;
        cob.velZ = 8.0f;
        cob.cobTargetX = static_cast<float>(target.x);
        cob.cobTargetRow = target.row;
        for (int32_t i = 0; i < 400 && !cob.mDead; ++i) cob.Update();
        EXPECT_TRUE(cob.mDead);
    };
    Zombie& first = At(lawn, 1, 500);
    first.zombieType = ZombieType::GARGANTUAR;
    Zombie& beside = At(lawn, 2, 500);
    Zombie& twoRowsOff = At(lawn, 3, 500);
    cobOn(first);
    EXPECT_TRUE(first.IsDeadOrDying());
    EXPECT_TRUE(beside.IsDeadOrDying());
    EXPECT_FALSE(twoRowsOff.IsDeadOrDying());
    EXPECT_EQ(lawn.gargantuarsKilledByCob, 1);
    EXPECT_FALSE(profile.achievementsEarned[10]);
    Zombie& second = At(lawn, 0, 300);
    second.zombieType = ZombieType::GARGANTUAR;
    cobOn(second);
    EXPECT_EQ(lawn.gargantuarsKilledByCob, 2);
    EXPECT_TRUE(profile.achievementsEarned[10]);
}

INSTANTIATE_TEST_SUITE_P(BothSpeeds, OneShots, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FastForward" : "Normal"; });

}  // namespace
