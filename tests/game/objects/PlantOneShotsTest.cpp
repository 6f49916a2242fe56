// The one-shot plants: the bomb's reach in rows and radius, the ice-shroom that waits for waking, the potato mine
// that goes off when crushed once risen, the coffee bean that wakes the plant under it, the squash's leap and
// landing, and the chomper's bite, which giants and hopping pogos escape.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/Coin.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;

// Each test runs twice, with the bool parameter deciding whether the game is in fast-forward. A
// fast-forward update takes three ticks off the countdowns instead of one, so expected update
// counts come in pairs, such as 34 and 100 for a fuse of 100 ticks.
class OneShots : public ::testing::TestWithParam<bool>, public ObjectsFixture {
protected:
    // The speed is set here along with the lawn, so a test that calls Lawn itself for another mode
    // has to set mFastForward from the parameter as well.
    Board& Field() {
        Board& lawn = Lawn(GameMode::SurvivalDay, 1, 1);
        state.mFastForward = GetParam();
        return lawn;
    }
    // Takes the row before the x, while PlantAt takes the column before the row. Both the float
    // and the integer position are written because the zombies in these tests are not updated
    // themselves, so nothing else would bring the two into line. For the same reason they stay
    // exactly where they are put.
    Zombie& At(Board& on, int32_t row, int32_t x) {
        Zombie& zombie = ZombieIn(on, ZombieType::ZOMBIE, row);
        zombie.posX = static_cast<float>(x);
        zombie.x = x;
        return zombie;
    }
    /// Updates the plant until it is gone or the ticks run out; the ticks it lived.
    static int32_t UpdateUntilGone(Plant& plant, int32_t limit) {
        // What is counted is calls to Update, not game ticks, so the same fuse gives a smaller
        // number in fast-forward. A plant that never dies returns the limit, which is why callers
        // also check mDead.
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
    // The four zombies separate the two limits of the blast. This one is a row up and 40 to the
    // side, inside both; twoAway shares the bomb's x but is two rows off, and far shares its row
    // but is 400 away, so each of those fails on one limit alone.
    Zombie& above = At(lawn, 1, bomb.x + 40);
    Zombie& twoAway = At(lawn, 4, bomb.x);
    Zombie& far = At(lawn, 2, bomb.x + 400);
    const int32_t updates = UpdateUntilGone(bomb, 200);
    EXPECT_TRUE(bomb.mDead);
    // In fast-forward 33 updates cover 99 ticks, one short of the fuse, so the 34th sets the bomb
    // off.
    EXPECT_EQ(updates, GetParam() ? 34 : 100);  // a fuse of 100 ticks at either speed
    EXPECT_TRUE(same.IsDeadOrDying());
    EXPECT_TRUE(above.IsDeadOrDying());
    EXPECT_FALSE(twoAway.IsDeadOrDying());
    EXPECT_FALSE(far.IsDeadOrDying());
    EXPECT_TRUE(Played(Foley::Cherrybomb));
}

TEST_P(OneShots, AnIceShroomAsleepByDayWaitsAndFreezesEveryZombieAHundredTicksAfterWaking) {
    Board& lawn = Field();
    // The zombies stand in the top and bottom rows with the mushroom in the middle one, so a
    // freeze limited to nearby rows would miss both.
    Zombie& first = At(lawn, 0, 700);
    Zombie& second = At(lawn, 4, 600);
    Plant& ice = PlantAt(lawn, SeedType::ICESHROOM, 2, 2);
    ASSERT_TRUE(ice.asleep);
    // Three times the length of the fuse at normal speed, which shows that sleep holds the fuse
    // back rather than just slowing it.
    for (int32_t i = 0; i < 300; ++i) ice.Update();
    EXPECT_FALSE(ice.mDead);
    EXPECT_EQ(first.frozenCountdown, 0);
    // The fuse does not begin here but at the next update. That update is one of the 100 counted
    // below, so arming costs no extra tick.
    ice.SetSleeping(false);
    const int32_t updates = UpdateUntilGone(ice, 300);
    EXPECT_EQ(updates, GetParam() ? 34 : 100);  // armed on its first awake update, which starts the fuse
    EXPECT_GT(first.frozenCountdown, 0);
    EXPECT_GT(second.frozenCountdown, 0);
}

TEST_P(OneShots, APotatoMineIsCrushedWhileBuriedAndExplodesOnceRisen) {
    Board& lawn = Field();
    Plant& buried = PlantAt(lawn, SeedType::POTATOMINE, 1, 1);
    // The mine has only just been planted and is not armed, so it is flattened like an ordinary
    // plant.
    buried.CrushFlat();
    EXPECT_TRUE(buried.squashed);

    Plant& risen = PlantAt(lawn, SeedType::POTATOMINE, 4, 3);
    Zombie& crusher = At(lawn, 3, risen.x + 200);
    // The state is set by hand to skip the wait underground. From here on a crushing blow sets the
    // mine off: it ends up dead, but not squashed.
    risen.state = RudivUtate::POTATO_ARMED;
    risen.CrushFlat();
    EXPECT_FALSE(risen.squashed);
    EXPECT_TRUE(risen.mDead);
    EXPECT_FALSE(crusher.IsDeadOrDying());  // out of its small reach
    Plant& mine = PlantAt(lawn, SeedType::POTATOMINE, 5, 3);
    Zombie& onTop = At(lawn, 3, mine.x);
    mine.state = RudivUtate::POTATO_ARMED;
    // One update is enough, since an armed mine goes off as soon as it finds a zombie on top of
    // it.
    mine.Update();
    EXPECT_TRUE(mine.mDead);
    EXPECT_TRUE(onTop.IsDeadOrDying());
}

TEST_P(OneShots, ACoffeeBeanWakesTheSleepingPlantUnderIt) {
    Board& lawn = Field();
    Plant& puff = PlantAt(lawn, SeedType::PUFFSHROOM, 2, 2);
    ASSERT_TRUE(puff.asleep);
    // Planted in the mushroom's own cell, column 2 of row 2, because the bean acts on the plant it
    // shares a cell with.
    Plant& bean = PlantAt(lawn, SeedType::INSTANT_COFFEE, 2, 2);
    // Both plants are stepped, as neither Update call runs the other plant's. The bean is skipped
    // once dead, and the limit of 400 stops the loop should the mushroom never wake.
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
    // Puts a cob above its target already on the way down, then steps it until it bursts. posZ
    // starts at -800 and a velZ of 8 brings it up towards the ground at 0. The target column and
    // row are filled in by hand because no cannon has aimed it.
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
    // Changing the type after the zombie is made leaves its health that of a plain zombie, so a
    // single cob can kill it while it still counts as a giant.
    first.zombieType = ZombieType::GARGANTUAR;
    Zombie& beside = At(lawn, 2, 500);
    Zombie& twoRowsOff = At(lawn, 3, 500);
    cobOn(first);
    EXPECT_TRUE(first.IsDeadOrDying());
    EXPECT_TRUE(beside.IsDeadOrDying());
    EXPECT_FALSE(twoRowsOff.IsDeadOrDying());
    // Two zombies died in this blast, but only the one whose type is GARGANTUAR is counted.
    EXPECT_EQ(lawn.state.gargantuarsKilledByCob, 1);
    EXPECT_FALSE(profile.achievementsEarned[10]);
    Zombie& second = At(lawn, 0, 300);
    second.zombieType = ZombieType::GARGANTUAR;
    cobOn(second);
    // The count is kept on the lawn's state and so carries over from one cob to the next. The
    // award needs both: it was still unearned after the first.
    EXPECT_EQ(lawn.state.gargantuarsKilledByCob, 2);
    EXPECT_TRUE(profile.achievementsEarned[10]);
}

TEST_P(OneShots, ASquashLeapsOntoItsTargetAndLandsOnceOnEveryZombieItOverlaps) {
    Board& lawn = Field();
    Plant& squash = PlantAt(lawn, SeedType::SQUASH, 3, 2);
    const int32_t landX = squash.x + 60;
    // A giant shows the landing's damage and that it lands once; five others earn the award.
    Zombie& giant = At(lawn, 2, landX);
    // The giant and the zombie behind the door are given 3000 health so that they outlive the blow
    // and show its exact size. One landing leaves 1200, while a second would take them below zero.
    giant.zombieType = ZombieType::GARGANTUAR;
    giant.bodyHealth = 3000;
    std::vector<Zombie*> crowd;
    for (int32_t i = 0; i < 4; ++i) crowd.push_back(&At(lawn, 2, landX));
    // The landing pierces: a door takes the blow and the zombie behind it takes it whole as well.
    Zombie& behindDoor = At(lawn, 2, landX);
    behindDoor.shieldType = ShieldType::Door;
    behindDoor.shieldHealth = behindDoor.shieldMaxHealth = 3000;
    behindDoor.bodyHealth = 3000;
    // Same row but 300 beyond the landing place. otherRow has the right x but stands one row down,
    // so between them they check both the width and the row of the blow.
    Zombie& farAway = At(lawn, 2, landX + 300);
    Zombie& otherRow = At(lawn, 3, landX);
    // The first update only notices the target and begins the look, and is not part of the count
    // that follows.
    squash.Update();
    EXPECT_EQ(squash.state, RudivUtate::SQUASH_LOOK);
    EXPECT_TRUE(Played(Foley::SquashHmm));
    const int32_t updates = UpdateUntilGone(squash, 400);
    EXPECT_TRUE(squash.mDead);
    // The final state also tells how the landing ended, and the 100 ticks spent in it are part of
    // the count below.
    EXPECT_EQ(squash.state, RudivUtate::SQUASH_DONE);  // landed on grass, not in water
    // 80 looking, 45 jumping, 50 aiming, 10 falling and 100 done, each counted at the update's step.
    EXPECT_NEAR(updates, GetParam() ? 97 : 286, 3);
    EXPECT_EQ(giant.bodyHealth, 3000 - 1800);
    EXPECT_EQ(behindDoor.shieldHealth, 3000 - 1800);
    // The door and the body each lose the full 1800. Were the shield to soak up the blow, the body
    // would still be at 3000.
    EXPECT_EQ(behindDoor.bodyHealth, 3000 - 1800);
    for (Zombie* zombie : crowd) EXPECT_TRUE(zombie->IsDeadOrDying());
    EXPECT_FALSE(farAway.IsDeadOrDying());
    EXPECT_FALSE(otherRow.IsDeadOrDying());
    // Only the four in the crowd are killed, yet the award comes, although four dead zombies earn
    // nothing in the next test. Those that survive the blow therefore count towards it too.
    EXPECT_TRUE(profile.achievementsEarned[24]);
    EXPECT_TRUE(Played(Foley::GargantuarThump));
}

// Each case fails one condition only: four zombies in a survival level are one too few, and five
// in an I, Zombie level are enough but in the wrong mode.
TEST_P(OneShots, ASquashEarnsNothingWithFourUnderItOrInAnIZombieLevel) {
    struct Case {
        GameMode mode;
        int32_t under;
    };
    for (const Case c : {Case{GameMode::SurvivalDay, 4}, Case{GameMode::IZombie1, 5}}) {
        Board& lawn = Lawn(c.mode, 1, 1);
        state.mFastForward = GetParam();
        Plant& squash = PlantAt(lawn, SeedType::SQUASH, 3, 2);
        std::vector<Zombie*> under;
        for (int32_t i = 0; i < c.under; ++i) under.push_back(&At(lawn, 2, squash.x + 60));
        UpdateUntilGone(squash, 400);
        // Together with the dead zombies below, this shows that the squash did land, so the
        // missing award is not merely the result of a jump that never came.
        EXPECT_TRUE(squash.mDead) << ModeNumber(c.mode);
        for (const Zombie* zombie : under) EXPECT_TRUE(zombie->IsDeadOrDying()) << ModeNumber(c.mode);
        EXPECT_FALSE(profile.achievementsEarned[24]) << ModeNumber(c.mode);
    }
}

TEST_P(OneShots, AChomperBitesAGiantForFortyAndGoesBackToWaiting) {
    Board& lawn = Field();
    Plant& chomper = PlantAt(lawn, SeedType::CHOMPER, 2, 1);
    Zombie& giant = At(lawn, 1, chomper.x + 70);
    giant.zombieType = ZombieType::GARGANTUAR;
    // High enough that a bite of 40 leaves 2960. The giant must live, since the test is about a
    // bite that does not end in a meal.
    giant.bodyHealth = 3000;
    ASSERT_EQ(chomper.state, RudivUtate::READY);
    // This update starts the bite and is left out of the count, which covers the 66 ticks until
    // the jaws close. In fast-forward these are exactly 22 steps of three.
    chomper.Update();
    ASSERT_EQ(chomper.state, RudivUtate::CHOMPER_BITE);
    int32_t updates = 0;
    while (chomper.state == RudivUtate::CHOMPER_BITE && updates < 100) {
        chomper.Update();
        ++updates;
    }
    EXPECT_EQ(updates, GetParam() ? 22 : 66);
    // The state is a miss although the bite took 40 health: nothing was swallowed, so the chomper
    // has nothing to chew and is ready again one update later.
    EXPECT_EQ(chomper.state, RudivUtate::CHOMPER_BITE_MISS);
    EXPECT_EQ(giant.bodyHealth, 3000 - 40);
    EXPECT_FALSE(giant.IsDeadOrDying());
    EXPECT_TRUE(Played(Foley::Bigchomp));
    chomper.Update();
    EXPECT_EQ(chomper.state, RudivUtate::READY);
    // The flag survives because the giant was bitten and not eaten. The next test shows the other
    // side, where one swallowed pogo clears it.
    EXPECT_TRUE(lawn.state.achievementFlagG);
}

TEST_P(OneShots, AChomperEatsAFrozenTallHoppingPogoMissesAMovingOneAndIgnoresALowHop) {
    Board& lawn = Field();
    struct Case {
        ZombiePhase phase;
        bool frozen;
        RudivUtate after;  // the chomper's state once its bite has come down, or READY when it never bit
        bool eaten;
    };
    // Only the tall hop can be bitten at all. Freezing decides how that bite ends, with the frozen
    // pogo still there when the jaws close and the moving one gone, while the low hop is passed
    // over whether frozen or not.
    const Case cases[] = {
        {ZombiePhase::PogoTallHop, true, RudivUtate::CHOMPER_BITE_HIT, true},
        {ZombiePhase::PogoTallHop, false, RudivUtate::CHOMPER_BITE_MISS, false},
        {ZombiePhase::PogoHop, false, RudivUtate::READY, false},
        {ZombiePhase::PogoHop, true, RudivUtate::READY, false},
    };
    // The cases share one lawn, so each gets its own row to keep its chomper away from the pogos
    // of the others.
    int32_t row = 0;
    for (const Case& each : cases) {
        // Packs the case into one number for the failure message: the phase times ten, plus one
        // when frozen.
        SCOPED_TRACE(static_cast<int32_t>(each.phase) * 10 + (each.frozen ? 1 : 0));
        Plant& chomper = PlantAt(lawn, SeedType::CHOMPER, 2, row);
        Zombie& pogo = At(lawn, row, chomper.x + 70);
        pogo.zombieType = ZombieType::POGO_ZOMBIE;
        pogo.phase = each.phase;
        pogo.frozenCountdown = each.frozen ? 1000 : 0;
        // A chomper that bites leaves the loop as soon as the bite is decided, after about 67
        // updates at normal speed. One that ignores its pogo stays READY and uses up all 100,
        // which proves that it never bit.
        for (int32_t i = 0;
             i < 100 && (chomper.state == RudivUtate::READY || chomper.state == RudivUtate::CHOMPER_BITE); ++i) {
            chomper.Update();
        }
        EXPECT_EQ(chomper.state, each.after);
        EXPECT_EQ(pogo.IsDeadOrDying(), each.eaten);
        ++row;
    }
    EXPECT_FALSE(lawn.state.achievementFlagG);  // a zombie was eaten
}

TEST_P(OneShots, ARollingWallNutDropsMoreSilverAtEachOfItsFirstHitsThenGoldButNotOnAnEarlyFirstAdventure) {
    struct Case {
        int32_t finished;  // adventures completed
        int32_t level;
        std::vector<int32_t> silver;  // coins dropped at each of six hits
        std::vector<int32_t> gold;
    };
    // With one adventure finished, the first four hits drop 0, 1, 2 and 3 silver coins and the
    // next two a gold coin each. On the same level of a first adventure nothing drops.
    const Case cases[] = {
        {1, 5, {0, 1, 2, 3, 0, 0}, {0, 0, 0, 0, 1, 1}},
        {0, 5, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.finished);
        Board& lawn = Lawn(GameMode::Adventure, each.level, each.finished);
        lawn.state.level = each.level;
        state.mFastForward = GetParam();
        ASSERT_TRUE(state.IsWallnutBowlingLevel());
        Plant& nut = PlantAt(lawn, SeedType::WALLNUT, 1, 2);
        // Starts the nut exactly on the line of its row, because it can hit nothing while between
        // rows.
        nut.y = lawn.GridToPixelY(0, 2);
        const auto count = [&](CoinType type) {
            int32_t n = 0;
            for (Coin& coin : lawn.coins.Live()) n += coin.coinType == type ? 1 : 0;
            return n;
        };
        std::vector<int32_t> silver;
        std::vector<int32_t> gold;
        for (int32_t hit = 0; hit < 6; ++hit) {
            // Coins from earlier hits are still lying on the lawn, so each hit is measured by the
            // difference before and after it.
            const int32_t silverBefore = count(CoinType::Silver);
            const int32_t goldBefore = count(CoinType::Gold);
            // A fresh zombie is put wherever the nut is now. After a hit the nut is on its way to
            // another row, so it gets up to 200 updates to strike.
            Zombie& target = At(lawn, nut.row, nut.x);
            for (int32_t i = 0; i < 200 && !target.IsDeadOrDying(); ++i) nut.Update();
            ASSERT_TRUE(target.IsDeadOrDying());
            silver.push_back(count(CoinType::Silver) - silverBefore);
            gold.push_back(count(CoinType::Gold) - goldBefore);
            // Between rows it hits nothing; it goes on down and up between the top and bottom rows.
            EXPECT_NE(nut.state, RudivUtate::NORMAL);
            // The lawn has five rows, and the nut must turn back at rows 0 and 4 instead of
            // running off.
            EXPECT_GE(nut.row, 0);
            EXPECT_LE(nut.row, 4);
        }
        EXPECT_EQ(silver, each.silver);
        EXPECT_EQ(gold, each.gold);
        EXPECT_EQ(profile.achievementsEarned[5], each.finished == 1);
        // The profile belongs to the fixture and not to the lawn, so an award left standing would
        // spoil the next case, which expects it unearned.
        profile.achievementsEarned[5] = false;
    }
}

TEST_P(OneShots, AnExplodeONutBlowsUpOnItsFirstZombieAndTheRowsBesideIt) {
    Board& lawn = Lawn(GameMode::Adventure, 5, 1);
    lawn.state.level = 5;
    state.mFastForward = GetParam();
    Plant& nut = PlantAt(lawn, SeedType::EXPLODE_O_NUT, 1, 2);
    nut.y = lawn.GridToPixelY(0, 2);
    Zombie& struck = At(lawn, 2, nut.x);
    Zombie& beside = At(lawn, 1, nut.x + 20);
    Zombie& twoOff = At(lawn, 4, nut.x);
    // The zombie is already at the nut's x in its row, so the first update brings both the contact
    // and the blast, with no fuse in between.
    nut.Update();
    EXPECT_TRUE(nut.mDead);
    EXPECT_TRUE(struck.IsDeadOrDying());
    EXPECT_TRUE(beside.IsDeadOrDying());
    EXPECT_FALSE(twoOff.IsDeadOrDying());
    EXPECT_TRUE(Played(Foley::Cherrybomb));
}

TEST_P(OneShots, ATangleKelpPullsItsSwimmerUnderAndSplashesExactlyOnce) {
    Board& lawn = Field();
    Plant& kelp = PlantAt(lawn, SeedType::TANGLEKELP, 4, 2);
    Zombie& swimmer = At(lawn, 2, kelp.x + 20);
    // Stands in the same place as the swimmer and differs only in not swimming, so its survival
    // cannot be put down to distance.
    Zombie& walker = At(lawn, 2, kelp.x + 20);
    swimmer.swimming = true;
    kelp.Update();
    ASSERT_EQ(kelp.state, RudivUtate::TANGLEKELP_GRAB);
    EXPECT_EQ(kelp.targetZombieId, lawn.zombies.GetId(&swimmer));
    EXPECT_TRUE(Played(Foley::Floop));
    int32_t pulledAt = -1;
    int32_t splashes = 0;
    int32_t updates = 0;
    while (!kelp.mDead && updates < 200) {
        // foley is a growing log of the sounds played. Its length before the update marks where
        // the new ones start, so each splash is counted once.
        const size_t before = foley.size();
        kelp.Update();
        ++updates;
        for (size_t i = before; i < foley.size(); ++i) splashes += foley[i] == Foley::ZombieEnteringWater ? 1 : 0;
        // Keeps only the first moment at which the swimmer is held, given as the kelp's remaining
        // countdown and not as an update number.
        if (pulledAt < 0 && swimmer.IsGrabbedByTangleKelp()) pulledAt = kelp.stateCountdown;
    }
    EXPECT_EQ(splashes, 1);
    // In fast-forward the countdown goes from 51 to 48 and never shows 50, so a pull that waited
    // for exactly 50 would be missed. The single splash expected above guards the same step
    // against being skipped or repeated.
    EXPECT_EQ(pulledAt, GetParam() ? 51 : 50);
    EXPECT_EQ(updates, GetParam() ? 33 : 100);
    EXPECT_TRUE(swimmer.IsDeadOrDying());
    EXPECT_FALSE(walker.IsDeadOrDying());  // only swimmers are grabbed
}

INSTANTIATE_TEST_SUITE_P(BothSpeeds, OneShots, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FastForward" : "Normal"; });

}  // namespace
