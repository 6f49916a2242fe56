/*
 * Checks a zombie's life on the lawn from its starting position through damage, eating, freezing
 * and garlic to its death, loot and award, and then its meeting with a lawn mower. Each test
 * builds a fresh board, places zombies and plants by hand, and calls one step such as TakeDamage,
 * UpdateEating or MowDown directly instead of running the whole game. Because the steps are called
 * alone, a test must itself advance whatever they read, such as the age in ticks. Positions are
 * held twice, as floats and as integers, and the tests that move a zombie set both. Where an
 * outcome varies from run to run, the test repeats it and checks a range.
 */
#include <gtest/gtest.h>

#include "game/app/LayoutConstants.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum ZombieType;

class Zombies : public ::testing::Test, public ObjectsFixture {};

// The flag zombie starts at exactly 1024 and the others spread over 40 pixels: 1024 to 1063 in a
// plain wave, and 40 further right, 1064 to 1103, in a flag wave. Its flag bearer therefore walks
// ahead of everyone else. Forty rounds give the spread a chance to show a value outside its
// bounds.
TEST_F(Zombies, StartPositionsAndFlagWaves) {
    Board& board = Lawn();
    board.state.numWaves = 20;
    const int32_t flagWave = 9;
    ASSERT_TRUE(board.IsFlagWave(flagWave));
    for (int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(ZombieIn(board, FLAG_ZOMBIE, 1, flagWave).posX, 1024.0f);
        const float plain = ZombieIn(board, ZOMBIE, 1, 2).posX;
        EXPECT_GE(plain, 1024.0f);
        EXPECT_LE(plain, 1063.0f);
        const float flagged = ZombieIn(board, ZOMBIE, 1, flagWave).posX;
        EXPECT_GE(flagged, 1064.0f);
        EXPECT_LE(flagged, 1103.0f);
    }
}

TEST_F(Zombies, TheSmallZombieLevelQuartersEveryLayer) {
    Board& board = Lawn(GameMode::LittleTrouble);
    const Zombie& bucket = ZombieIn(board, BUCKETHEAD_ZOMBIE, 1);
    // A full body of 270 quartered is 67.5, cut to 67 by whole-number division. The maximum is
    // scaled along with the current health, so anything worked out as a share of the maximum still
    // fits the smaller zombie.
    EXPECT_EQ(bucket.bodyHealth, 67);
    EXPECT_EQ(bucket.bodyMaxHealth, 67);
    EXPECT_EQ(bucket.helmHealth, 275);
    EXPECT_EQ(bucket.helmMaxHealth, 275);
    EXPECT_FLOAT_EQ(bucket.drawScale, 0.5f);
}

TEST_F(Zombies, GargantuarsAndTheBobsledTeam) {
    Board& board = Lawn(GameMode::Adventure, 48);
    board.state.level = 48;
    const Zombie& red = ZombieIn(board, REDEYED_GARGANTUAR, 1);
    EXPECT_EQ(red.bodyHealth, 6000);
    EXPECT_EQ(red.width, 180);
    EXPECT_EQ(red.renderOrder, Board::MakeRenderOrder(303000, 1, 8));
    board.state.iceCountdown[2] = 100;
    Zombie& leader = ZombieIn(board, ZOMBIE_BOBSLED_TEAM, 2);
    EXPECT_EQ(leader.helmType, HelmType::SledHelmet);
    EXPECT_EQ(leader.helmHealth, 300);
    // Slots 0 to 2 hold the riders, and each link is checked both ways, from the leader's slot to
    // the rider and from the rider back to the leader. Slot 1, for example, sits at the leader's
    // posX + 50 + 50, 100 to its right, and is position 2, since position 0 is the leader's own.
    for (int32_t slot = 0; slot < 3; ++slot) {
        Zombie* rider = board.ZombieTryToGet(leader.followerZombieIds[static_cast<size_t>(slot)]);
        ASSERT_NE(rider, nullptr) << slot;
        EXPECT_EQ(rider->leaderZombieId, board.ZombieGetId(&leader));
        EXPECT_FLOAT_EQ(rider->posX, leader.posX + 50.0f + 50.0f * static_cast<float>(slot));
        EXPECT_EQ(rider->GetBobsledPosition(), slot + 1);
        // A rider is out of reach of ground shots while it sits in the sled, although it is a
        // zombie of its own on the board.
        EXPECT_FALSE(rider->CanBeHitBy(DamageRangeFlags::Ground));
    }
    // The fourth slot stays at 0, the id that stands for no zombie, so code that walks the slots
    // must expect an empty one.
    EXPECT_EQ(leader.followerZombieIds[3], 0u);
    EXPECT_EQ(leader.GetBobsledPosition(), 0);
}

TEST_F(Zombies, ArmourLayersTakeTheirShareOfEachHit) {
    Board& board = Lawn();
    Zombie& door = Standing(board, SCREEN_DOOR_ZOMBIE, 1, 600.0f);
    // The shield starts at 1100 and swallows an ordinary hit whole: 1100 - 20 = 1080, with the
    // body still at 270.
    door.TakeDamage(20, 0);
    EXPECT_EQ(door.shieldHealth, 1080);
    EXPECT_EQ(door.bodyHealth, 270);
    // A piercing hit is not shared out but counts in full on both layers: the shield goes from
    // 1080 to 1000 and the body from 270 to 190.
    door.TakeDamage(80, DamageFlags::Pierces);
    EXPECT_EQ(door.shieldHealth, 1000);
    EXPECT_EQ(door.bodyHealth, 190);
    // This flag skips the shield entirely, so it stays at 1000 and the body alone pays: 190 - 40 =
    // 150.
    door.TakeDamage(40, DamageFlags::PassesShield);
    EXPECT_EQ(door.shieldHealth, 1000);
    EXPECT_EQ(door.bodyHealth, 150);
    EXPECT_EQ(door.hitFlashCountdown, 25);

    Zombie& cone = Standing(board, CONEHEAD_ZOMBIE, 2, 600.0f);
    // With 10 points left the helm absorbs half of the 20, breaks, and lets the other 10 through
    // to the body: 270 - 10 = 260. The surplus of a breaking helm is not lost.
    cone.helmHealth = 10;
    cone.TakeDamage(20, 0);
    EXPECT_EQ(cone.helmType, HelmType::None);
    EXPECT_EQ(cone.bodyHealth, 260);

    Zombie& quiet = Standing(board, ZOMBIE, 3, 600.0f);
    // An ordinary hit sets the countdown to 25, as the door showed, so an odd value such as -7
    // proves that a quiet hit doesn't write to it at all.
    quiet.hitFlashCountdown = -7;
    quiet.TakeDamage(10, DamageFlags::Quiet);
    EXPECT_EQ(quiet.hitFlashCountdown, -7);
}

TEST_F(Zombies, ReachFollowsTheRangeFlags) {
    Board& board = Lawn();
    Zombie& plain = Standing(board, ZOMBIE, 1, 600.0f);
    Zombie& turned = Standing(board, ZOMBIE, 1, 620.0f);
    turned.hypnotised = true;
    // 127 has the seven lowest bits set and 255 adds the bit worth 128. That bit swaps sides: with
    // it only the hypnotised zombie can be hit, and without it only the plain one, even when every
    // lower bit is set.
    EXPECT_TRUE(plain.CanBeHitBy(127));
    EXPECT_FALSE(plain.CanBeHitBy(255));
    EXPECT_TRUE(turned.CanBeHitBy(255));
    EXPECT_FALSE(turned.CanBeHitBy(127));
    Zombie& vaulter = Standing(board, POLE_VAULTING_ZOMBIE, 2, 600.0f);
    // In mid-vault neither the ground nor the flying flag reaches the zombie; it takes the
    // protected flag to do so.
    vaulter.phase = ZombiePhase::VaulterAirborne;
    EXPECT_FALSE(vaulter.CanBeHitBy(DamageRangeFlags::Ground | DamageRangeFlags::Flying));
    EXPECT_TRUE(vaulter.CanBeHitBy(DamageRangeFlags::Protected));
    // At 1030 the zombie is still too far right for a ground shot, although nothing else about it
    // differs from the plain one.
    Zombie& far = Standing(board, ZOMBIE, 3, 1030.0f);
    EXPECT_FALSE(far.CanBeHitBy(DamageRangeFlags::Ground));
    plain.mDead = true;
    EXPECT_FALSE(plain.CanBeHitBy(DamageRangeFlags::Ground));
    // The dead flag widens the reach instead of replacing it: the ground flag is still passed
    // alongside, and the same zombie that was refused a moment ago is now accepted.
    EXPECT_TRUE(plain.CanBeHitBy(DamageRangeFlags::Ground | DamageRangeFlags::DeadOrDying));
}

TEST_F(Zombies, TheBossNeverDropsBelowOne) {
    Board& board = Lawn();
    Zombie& boss = ZombieIn(board, BOSS, 0);
    // Unchecked, 2 - 500 would give -498. The boss's health is held at 1 instead, so ordinary
    // damage can't finish it and its death has to come about another way.
    boss.bodyHealth = 2;
    boss.TakeDamage(500, 0);
    EXPECT_EQ(boss.bodyHealth, 1);
    EXPECT_FALSE(boss.mDead);
}

TEST_F(Zombies, LimbsFallAtTheirThirdsAndLootDropsOnce) {
    Board& board = Lawn(GameMode::Adventure, 20);
    board.state.level = 20;
    board.state.numWaves = 10;
    Zombie& zombie = Standing(board, ZOMBIE, 1, 600.0f);
    // The limbs hang on thirds of 270, which are 180 and 90. This hit leaves 181, just above the
    // first, so the arm stays; the next two points bring it to 179 and the arm falls.
    zombie.TakeDamage(89, 0);
    EXPECT_TRUE(zombie.hasArm);
    zombie.TakeDamage(2, 0);  // 179 left
    EXPECT_FALSE(zombie.hasArm);
    EXPECT_TRUE(zombie.hasHead);
    zombie.TakeDamage(89, 0);  // 90 left
    EXPECT_TRUE(zombie.hasHead);
    const int32_t coinsBefore = static_cast<int32_t>(board.coins.LiveCount());
    // At exactly 90 the head was still on, so the limit is strict: only 89 takes it off.
    zombie.TakeDamage(1, 0);
    EXPECT_FALSE(zombie.hasHead);
    EXPECT_TRUE(zombie.lootDropped);
    const int32_t afterHead = static_cast<int32_t>(board.coins.LiveCount());
    // What the loot turns out to be is not fixed here, so the count may stay the same or rise. The
    // firm check comes next: two more calls of DieWithLoot must add nothing, because lootDropped
    // is already set.
    EXPECT_GE(afterHead, coinsBefore);
    zombie.DieWithLoot();
    zombie.DieWithLoot();
    EXPECT_EQ(static_cast<int32_t>(board.coins.LiveCount()), afterHead);
    EXPECT_TRUE(zombie.mDead);

    Zombie& oneBlow = Standing(board, ZOMBIE, 2, 600.0f);
    // A single blow that carries the health past both thirds takes the head but leaves the arm on.
    oneBlow.TakeDamage(1800, 0);
    EXPECT_TRUE(oneBlow.hasArm);
    EXPECT_FALSE(oneBlow.hasHead);

    Zombie& door = Standing(board, SCREEN_DOOR_ZOMBIE, 3, 600.0f);
    // This leaves 270 - 150 = 120, well under the 180 at which a plain zombie loses its arm, yet
    // the arm behind the door stays.
    door.TakeDamage(150, DamageFlags::PassesShield);
    EXPECT_TRUE(door.hasArm);
}

TEST_F(Zombies, TheLootDropsOnceAtTheRectsCentreAQuarterDown) {
    Board& board = Lawn();
    // This makes the drop certain, so the test can demand exactly one coin and compare its type as
    // well as its place.
    board.forceGardenPlantLoot = true;
    ASSERT_TRUE(board.CanDropCoins());
    Zombie& zombie = Standing(board, ZOMBIE, 1, 600.0f);
    const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
    zombie.TakeDamage(1800, 0);
    // The blow has already dropped the loot, so this call must not add a second coin.
    zombie.DieWithLoot();
    ASSERT_EQ(board.coins.LiveCount(), 1u);
    // The coin is copied by value, because FreeAll empties the pool that a reference would point
    // into.
    const Coin dropped = *board.coins.Live().begin();
    // The same drop made by the board at the expected point lands where the zombie's did.
    board.coins.FreeAll();
    board.DropLoot(rect.x + rect.width / 2, rect.y + rect.height / 4, 1);
    ASSERT_EQ(board.coins.LiveCount(), 1u);
    const Coin& expected = *board.coins.Live().begin();
    EXPECT_EQ(dropped.coinType, expected.coinType);
    EXPECT_EQ(dropped.posX, expected.posX);
    EXPECT_EQ(dropped.posY, expected.posY);

    // A mowed zombie's loot drops as it is flattened; its head and arm fall when the flattening ends.
    board.coins.FreeAll();
    Zombie& mowed = Standing(board, ZOMBIE, 2, 600.0f);
    // The coin appears at this call while the arm is still on, so the loot doesn't wait for the
    // limbs. The count is checked again after UpdateMowered to show that losing the head there
    // doesn't pay out a second time.
    mowed.MowDown();
    EXPECT_EQ(board.coins.LiveCount(), 1u);
    EXPECT_TRUE(mowed.hasArm);
    mowed.UpdateMowered();
    EXPECT_FALSE(mowed.hasArm);
    EXPECT_FALSE(mowed.hasHead);
    EXPECT_EQ(board.coins.LiveCount(), 1u);
}

TEST_F(Zombies, TheKillCountsOnceWhileAlive) {
    Board& board = Lawn();
    Zombie& zombie = Standing(board, ZOMBIE, 1, 600.0f);
    const int32_t before = profile.rivuvovKilled;
    // The first call kills the zombie and counts it; the second meets one that is already dead and
    // must leave the counter alone.
    zombie.DieWithLoot();
    zombie.DieWithLoot();
    EXPECT_EQ(profile.rivuvovKilled, before + 1);
}

TEST_F(Zombies, AHeadlessZombieDecaysAboutOneUpdateInFive) {
    Board& board = Lawn();
    Zombie& zombie = Standing(board, ZOMBIE, 1, 800.0f);
    // 270 - 200 leaves 70, below the 90 at which the head falls, so the zombie is headless but not
    // yet dead.
    zombie.TakeDamage(200, 0);
    ASSERT_FALSE(zombie.hasHead);
    const int32_t start = zombie.bodyHealth;
    int32_t bites = 0;
    for (int32_t tick = 0; tick < 1000 && !zombie.IsDeadOrDying(); ++tick) {
        const int32_t health = zombie.bodyHealth;
        zombie.UpdateActionStep();
        if (zombie.bodyHealth != health) {
            EXPECT_EQ(health - zombie.bodyHealth, 1);
            ++bites;
        }
        // Stopping after 60 lost points keeps about 10 of the 70 in hand, so the decay is measured
        // before the zombie runs out of health.
        if (start - zombie.bodyHealth >= 60) break;
    }
    EXPECT_GT(bites, 0);
    // A body with a larger maximum loses 3 points at a time instead of 1. One update in five over
    // 200 updates would give about 40 losses, and the bounds of 21 to 59 leave room for chance.
    Zombie& big = Standing(board, POLE_VAULTING_ZOMBIE, 2, 800.0f);  // 500 at most
    big.phase = ZombiePhase::Normal;
    big.hasHead = false;
    int32_t losses = 0;
    for (int32_t tick = 0; tick < 200; ++tick) {
        const int32_t health = big.bodyHealth;
        big.UpdateActionStep();
        if (big.bodyHealth != health) {
            EXPECT_EQ(health - big.bodyHealth, 3);
            ++losses;
        }
    }
    EXPECT_GT(losses, 20);
    EXPECT_LT(losses, 60);
}

TEST_F(Zombies, EatingTakesOneHitPointATick) {
    Board& board = Lawn();
    Plant& plant = PlantAt(board, SeedType::PEASHOOTER, 4, 1);
    // Standing 40 left of the plant's x puts the zombie close enough to bite. The same offset is
    // used in the other eating tests.
    Zombie& zombie = Standing(board, ZOMBIE, 1, static_cast<float>(plant.x - 40));
    zombie.posY = zombie.GetPosYBasedOnRow(1);
    zombie.y = static_cast<int32_t>(zombie.posY);
    int32_t ticks = 0;
    while (!plant.mDead && ticks < 1000) {
        // The age is advanced by hand because UpdateEating is called without the zombie's full
        // update, and bites are timed by the age. If it stood still the zombie would not keep its
        // biting rhythm.
        ++zombie.ageTicks;
        zombie.UpdateEating();
        ++ticks;
    }
    EXPECT_TRUE(plant.mDead);
    // The peashooter has 300 points, so one point a tick takes about 300 ticks. The margin of 4
    // allows for bites that come in lumps rather than on each tick.
    EXPECT_NEAR(ticks, 300, 4);
    EXPECT_EQ(board.state.plantCounterB, 1);

    Plant& second = PlantAt(board, SeedType::PEASHOOTER, 4, 1);
    // 5000 outlasts the cap of 2000 ticks, so the zombie stays chilled for the whole meal. Chill
    // halves its pace, and 300 points take about 600 ticks.
    zombie.chillCountdown = 5000;
    ticks = 0;
    while (!second.mDead && ticks < 2000) {
        ++zombie.ageTicks;
        zombie.UpdateEating();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 600, 8);
}

TEST_F(Zombies, FastForwardBitesTwelveOnEveryPassedPeriod) {
    Board& board = Lawn(GameMode::SurvivalFirst);
    state.mFastForward = true;
    ASSERT_TRUE(state.IsFastForward());
    Plant& plant = PlantAt(board, SeedType::PEASHOOTER, 4, 1);
    Zombie& zombie = Standing(board, ZOMBIE, 1, static_cast<float>(plant.x - 40));
    zombie.posY = zombie.GetPosYBasedOnRow(1);
    zombie.y = static_cast<int32_t>(zombie.posY);
    zombie.ageTicks = 0;
    int32_t updates = 0;
    while (!plant.mDead && updates < 1000) {
        // Each update stands for three ticks, so a test for bite times has to cope with an age
        // that skips values.
        zombie.ageTicks += 3;
        zombie.UpdateEating();
        ++updates;
    }
    // At 12 points a bite the 300 points need 25 bites, and the hundredth update brings the age to
    // 300. That is still one point a tick, so fast-forward doesn't change how long a plant lasts
    // in game time.
    EXPECT_EQ(updates, 100);
}

TEST_F(Zombies, AnAwakeCherryBombTakesNoBites) {
    Board& board = Lawn();
    Plant& cherry = PlantAt(board, SeedType::CHERRYBOMB, 4, 1);
    Zombie& zombie = Standing(board, ZOMBIE, 1, static_cast<float>(cherry.x - 40));
    zombie.posY = zombie.GetPosYBasedOnRow(1);
    zombie.y = static_cast<int32_t>(zombie.posY);
    for (int32_t tick = 0; tick < 100; ++tick) {
        ++zombie.ageTicks;
        zombie.UpdateEating();
    }
    EXPECT_EQ(cherry.health, 300);
    // The zombie stops to eat even though no health is lost, so the eating flag alone doesn't
    // prove that a plant is being harmed.
    EXPECT_TRUE(zombie.eating);
}

TEST_F(Zombies, SidesBiteEachOtherForFour) {
    Board& board = Lawn();
    Zombie& plain = Standing(board, ZOMBIE, 1, 600.0f);
    Zombie& turned = Standing(board, ZOMBIE, 1, 560.0f);
    turned.hypnotised = true;
    // Both ages go from 3 to 4, which is a tick on which a bite falls, so one call each is enough:
    // 270 - 4 = 266 on either side.
    plain.ageTicks = turned.ageTicks = 3;
    ++plain.ageTicks;
    ++turned.ageTicks;
    plain.UpdateEating();
    turned.UpdateEating();
    EXPECT_EQ(plain.bodyHealth, 266);
    EXPECT_EQ(turned.bodyHealth, 266);
    EXPECT_EQ(plain.hitFlashCountdown, 0);  // a bite is quiet
}

TEST_F(Zombies, SpikeweedIsBittenOnlyInAPotOrByGiants) {
    Board& board = Lawn();
    Plant& spikes = PlantAt(board, SeedType::SPIKEWEED, 4, 1);
    Zombie& plain = Standing(board, ZOMBIE, 1, static_cast<float>(spikes.x - 40));
    EXPECT_FALSE(plain.CanTargetPlant(spikes, 0));
    Zombie& giant = Standing(board, GARGANTUAR, 2, 600.0f);
    // The giant was made in row 2 and is moved into the spikeweed's row, so the check compares
    // kinds of zombie and not rows.
    giant.row = 1;
    EXPECT_TRUE(giant.CanTargetPlant(spikes, 0));
    Plant& potted = PlantAt(board, SeedType::SPIKEWEED, 6, 1);
    // The pot joins the spikeweed in the same cell, and that alone turns the plain zombie's
    // refusal in column 4 into a yes in column 6.
    PlantAt(board, SeedType::FLOWERPOT, 6, 1);
    EXPECT_TRUE(plain.CanTargetPlant(potted, 0));
    Zombie& zomboni = Standing(board, ZOMBONI, 2, 600.0f);
    zomboni.row = 1;
    EXPECT_TRUE(zomboni.CanTargetPlant(spikes, 0));
    // On a pool cell (a lily pad's) the swimmer bites it.
    board.state.gridSquareType[4][1] = static_cast<int32_t>(GridSquareType::Water);
    plain.swimming = true;
    EXPECT_TRUE(plain.CanTargetPlant(spikes, 0));
}

TEST_F(Zombies, BurningAshesTheFootballZombieAndHurtsTheGargantuar) {
    Board& board = Lawn();
    Zombie& football = Standing(board, FOOTBALL_ZOMBIE, 1, 600.0f);
    football.ApplyBurn();
    EXPECT_TRUE(football.mDead);
    Zombie& giant = Standing(board, GARGANTUAR, 2, 600.0f);
    // Burning kills the football zombie outright, but for a gargantuar it is only a heavy hit: it
    // is left with 1200 points and isn't even dying.
    giant.ApplyBurn();
    EXPECT_EQ(giant.bodyHealth, 1200);
    EXPECT_FALSE(giant.IsDeadOrDying());
}

TEST_F(Zombies, MowersFlattenOrPuff) {
    Board& board = Lawn();
    Zombie& plain = Standing(board, ZOMBIE, 1, 600.0f);
    plain.MowDown();
    // Mowing only starts the death: the zombie stays on the board in this phase, with mDead unset,
    // until UpdateMowered ends the flattening. Code that looks for living zombies must therefore
    // check the phase too.
    EXPECT_EQ(plain.phase, ZombiePhase::DyingFromMower);
    EXPECT_FALSE(plain.mDead);
    plain.UpdateMowered();  // without its flattening reanimation it ends at once
    EXPECT_FALSE(plain.hasHead);
    EXPECT_TRUE(plain.mDead);
    // These kinds skip the flattening phase and are dead as soon as MowDown returns.
    for (const ZombieType type : {IMP, ZOMBIE_YETI, DOLPHIN_RIDER_ZOMBIE}) {
        Zombie& puffed = Standing(board, type, 2, 600.0f);
        puffed.MowDown();
        EXPECT_TRUE(puffed.mDead) << ZombieTypeNumber(type);
    }
}

TEST_F(Zombies, MowingTheLastZombieOfTheLastWaveEarnsItsAchievement) {
    constexpr size_t kLastMown = 17;
    Board& board = Lawn();
    // The achievement counts only once the last wave is out, so the current wave is set equal to
    // the number of waves.
    board.state.currentWave = board.state.numWaves;
    Zombie& first = Standing(board, ZOMBIE, 1, 600.0f);
    Zombie& second = Standing(board, ZOMBIE, 2, 600.0f);
    first.MowDown();
    EXPECT_FALSE(profile.achievementsEarned[kLastMown]);  // another still walks
    // The first zombie is still being flattened here and isn't marked dead, so the search for
    // others left standing must not count it, or this achievement would never be earned.
    second.MowDown();
    EXPECT_TRUE(profile.achievementsEarned[kLastMown]);
    // Before the last wave a mowed last zombie earns nothing.
    Board& early = Lawn();
    // The profile is shared by both boards, so the mark earned above would still be set and the
    // last check would fail without this reset.
    profile.achievementsEarned.fill(false);
    Standing(early, ZOMBIE, 1, 600.0f).MowDown();
    EXPECT_FALSE(profile.achievementsEarned[kLastMown]);
}

TEST_F(Zombies, AnIceTrapFreezesLongerWhenNotYetCold) {
    Board& board = Lawn();
    // The freeze time varies, so 30 rounds test its bounds: 400 to 600 for a fresh zombie, 300 to
    // 400 for one already chilled, and a fixed 300 for a swimmer. The trap also costs 20 points,
    // 270 - 20 = 250.
    for (int32_t i = 0; i < 30; ++i) {
        Zombie& fresh = Standing(board, ZOMBIE, 1, 600.0f);
        ASSERT_TRUE(fresh.HitIceTrap());
        EXPECT_GE(fresh.frozenCountdown, 400);
        EXPECT_LE(fresh.frozenCountdown, 600);
        EXPECT_EQ(fresh.chillCountdown, 2000);
        EXPECT_EQ(fresh.bodyHealth, 250);
        Zombie& cold = Standing(board, ZOMBIE, 2, 600.0f);
        // Any chill left over is enough to shorten the freeze, even as little as 10 ticks.
        cold.chillCountdown = 10;
        cold.HitIceTrap();
        EXPECT_GE(cold.frozenCountdown, 300);
        EXPECT_LE(cold.frozenCountdown, 400);
        Zombie& swimmer = Standing(board, ZOMBIE, 3, 600.0f);
        swimmer.swimming = true;
        swimmer.HitIceTrap();
        EXPECT_EQ(swimmer.frozenCountdown, 300);
    }
}

TEST_F(Zombies, GarlicTurnsTheZombieOnceIntoANeighbouringRow) {
    // Both speeds are run because a turn tied to one exact count could be skipped or done twice
    // when an update covers several ticks.
    for (const bool fast : {false, true}) {
        Board& board = Lawn(fast ? GameMode::SurvivalFirst : GameMode::Adventure);
        state.mFastForward = fast;
        Zombie& zombie = Standing(board, ZOMBIE, 2, 600.0f);
        // The turn is started by hand with its countdown at 0, so no garlic has to be planted and
        // bitten first.
        zombie.garlicTurned = true;
        zombie.garlicCountdown = 0;
        int32_t changes = 0;
        int32_t row = zombie.row;
        bool faced = false;
        for (int32_t update = 0; update < 400 && zombie.garlicTurned; ++update) {
            zombie.UpdateAnimationStep();
            if (zombie.row != row) {
                ++changes;
                // Row 2 has neighbours on both sides, so either direction is right as long as the
                // step is a single row.
                EXPECT_EQ(std::abs(zombie.row - row), 1);
                row = zombie.row;
            }
            if (zombie.garlicCountdown >= 70 && zombie.garlicCountdown < 170) faced = true;
        }
        EXPECT_EQ(changes, 1) << fast;
        EXPECT_FALSE(zombie.garlicTurned);
        (void)faced;
    }
}

TEST_F(Zombies, TheLastZombieDropsTheAwardOnce) {
    Board& board = Lawn(GameMode::Adventure, 1, 0);
    board.state.level = 1;
    board.state.numWaves = 4;
    // With the current wave equal to the number of waves, 4 of 4, the only zombie on the board is
    // the last of the level, and its death decides the award.
    board.state.currentWave = 4;
    Zombie& last = Standing(board, ZOMBIE, 2, 600.0f);
    const Kavo::TRect<int32_t> rect = last.GetZombieRect();
    // The award comes with the blow itself, before any call of DieWithLoot.
    last.TakeDamage(1800, 0);
    ASSERT_TRUE(board.state.levelAwarded);
    EXPECT_EQ(profile.lastAwardCoinType, static_cast<int32_t>(CoinType::FinalSeedPacket));
    int32_t awards = 0;
    for (const Coin& coin : board.coins.Live()) {
        if (coin.coinType != CoinType::FinalSeedPacket) continue;
        ++awards;
        EXPECT_EQ(coin.coinMotion, CoinMotion::Coin);
    }
    EXPECT_EQ(awards, 1);
    EXPECT_TRUE(Played(Foley::DropThrow));
    (void)rect;
    last.DieWithLoot();
    // The total is 1, so the award is the only coin: neither the blow nor the later DieWithLoot
    // adds ordinary loot or a second award.
    EXPECT_EQ(board.coins.LiveCount(), 1u);
}

}  // namespace

namespace {

class Mowers : public ::testing::Test, public fenk_test::ObjectsFixture {};

TEST_F(Mowers, AReadyMowerSetsOffAndFlattensTheZombieItMeets) {
    Board& board = Lawn();
    board.PlaceFenkMowers();
    FenkMower* mower = board.GetFenkMowerInRow(2);
    ASSERT_NE(mower, nullptr);
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 2);
    // The zombie stands 20 left of the mower, close enough to set it off, and another is put at
    // the same x in row 1 so that only the row can tell them apart.
    zombie.posX = mower->posX - 20.0f;
    zombie.x = static_cast<int32_t>(zombie.posX);
    Zombie& other = ZombieIn(board, ZombieType::ZOMBIE, 1);
    other.posX = zombie.posX;
    other.x = zombie.x;
    // One update does both things: the ready mower is triggered and flattens the zombie it met,
    // without waiting for the next tick.
    mower->Update();
    EXPECT_EQ(mower->mowerState, MowerState::Triggered);
    EXPECT_EQ(zombie.phase, ZombiePhase::DyingFromMower);
    EXPECT_EQ(other.phase, ZombiePhase::Normal);  // another row
    EXPECT_EQ(mower->mowedCount, 1);
    EXPECT_FALSE(board.state.achievementFlagG);
}

TEST_F(Mowers, AReadyMowerLeavesAHeadlessZombie) {
    Board& board = Lawn();
    board.PlaceFenkMowers();
    FenkMower* mower = board.GetFenkMowerInRow(2);
    ASSERT_NE(mower, nullptr);
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 2);
    zombie.posX = mower->posX - 20.0f;
    zombie.x = static_cast<int32_t>(zombie.posX);
    // This is the same place that sets the mower off in the test above. Only the missing head
    // differs, so a zombie that is already falling doesn't use up the row's mower.
    zombie.hasHead = false;
    mower->Update();
    EXPECT_EQ(mower->mowerState, MowerState::Ready);
    EXPECT_EQ(zombie.phase, ZombiePhase::Normal);
}

}  // namespace
