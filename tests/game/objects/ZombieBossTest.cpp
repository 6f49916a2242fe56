/*
 * Drives the boss through its fight and checks what each move leaves behind: phases, countdowns,
 * helpers, the rolling ball, the money bag and the render list. Each test starts with Fight, which
 * brings the boss to its waiting phase, then forces the next move by setting a countdown, health
 * or phase and steps until that phase is over. Tests about the ball go through Spit, which lowers
 * the head first. The save tests write the fight out, read it back and let the loaded boss go on
 * from there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "game/app/DataVersion.h"
#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Coin.h"
#include "game/board/FenkMower.h"
#include "game/objects/ObjectsSaved.h"
#include "game/objects/Plant.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;
using P = ZombiePhase;

// The waiting phase, written by its number. Fight leaves the boss in it, and the moves come back
// to it when they end.
constexpr auto kIdle = static_cast<P>(79);

class Boss : public ::testing::Test, public KindsFixture {
public:
    // The definitions have to be installed before a boss is added, because it starts its body and
    // driver animations from them.
    Boss() {
        Install(ReanimationType::ZOMBIE_BOSS,
                Body({"anim_enter",          "anim_idle",          "anim_spawn_1",       "anim_spawn_2",
                      "anim_spawn_3",        "anim_spawn_4",       "anim_spawn_5",       "anim_stomp_1",
                      "anim_stomp_2",        "anim_stomp_3",       "anim_stomp_4",       "anim_bungee_1_enter",
                      "anim_bungee_1_leave", "anim_rv_1",          "anim_head_enter",    "anim_head_idle",
                      "anim_head_attack_1",  "anim_head_attack_2", "anim_head_attack_3", "anim_head_attack_4",
                      "anim_head_attack_5",  "anim_head_leave",    "anim_death"},
                     {"boss_jaw", "boss_head", "boss_head2", "boss_eyeglow_red", "boss_mouthglow_red"}));
        // The driver is an animation of its own, apart from the body; the tests reach it through
        // extraHeadReanimId.
        Install(ReanimationType::ZOMBIE_BOSS_DRIVER, Body({"anim_idle", "anim_drive", "anim_laugh", "anim_death"}));
        for (const ReanimationType ball :
             {ReanimationType::ZOMBIE_BOSS_FIREBALL, ReanimationType::ZOMBIE_BOSS_ICEBALL}) {
            ReanimDefinition definition = Body({"anim_form", "anim_role"}, {"additive", "superglow", "ice_highlight"});
            // The ground runs 50 pixels a frame under the ball, which rolls left by as much.
            definition.tracks.push_back(Moving("_ground", definition.frameCount, 50.0f));
            // Moved in last, after frameCount was read for the ground track, since the definition
            // is spent afterwards.
            Install(ball, std::move(definition));
        }
        // The boss calls bungee zombies itself, so their animation has to exist although no test
        // adds one directly.
        Install(ReanimationType::ZOMBIE_BUNGI, Body({"anim_idle", "anim_grab", "anim_raise"}));
    }
    /// The boss of the last adventure level, waiting for its next move.
    Zombie& Fight(Board*& out) {
        Board& board = Lawn(GameMode::Adventure, 50);
        // The board goes out through the parameter because the boss takes the return value;
        // callers need both.
        out = &board;
        Zombie& boss = *board.AddZombie(BOSS, 0);
        // This single step ends the entrance, so callers find the boss already waiting.
        Step(boss);
        return boss;
    }
    // Zombies marked dead stay in the pool for a while and are left out. The comparison adds 0 or
    // 1.
    int32_t Count(Board& board, ZombieType type) const {
        int32_t count = 0;
        for (const Zombie& zombie : board.zombies.Live()) count += zombie.zombieType == type && !zombie.mDead;
        return count;
    }
    /// Lowers the head and lets the boss spit one ball of the kind into the row.
    Reanimation* Spit(Zombie& boss, bool fire, int32_t row) {
        // Leads the boss through its own head phases instead of making a ball directly: 86 lowers
        // the head, then the wait with the head down is cut short, which takes it to phase 89.
        boss.BossStartHead();
        StepWhile(boss, static_cast<P>(86));
        // Ends the wait at once; otherwise the head would stay down for its full countdown before
        // the attack.
        boss.phaseCountdown = 0;
        Step(boss);
        EXPECT_EQ(boss.phase, P::BossHeadDown89);
        // Kind and row are set after the boss has entered the phase and before the ball appears,
        // so these values decide the ball and not the boss's own choice.
        boss.bossBallIsFire = fire;
        boss.bossBallRow = row;
        StepWhile(boss, P::BossHeadDown89);
        // An id of 0 means no ball. The caller then gets null and can assert on it.
        return boss.bossBallReanimId != 0 ? ReanimationTryGet(boss.bossBallReanimId) : nullptr;
    }
};

TEST_F(Boss, ItArrivesWaitsAndAnswersEachDamageLevelOnce) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    EXPECT_EQ(boss.bodyMaxHealth, 40000);
    EXPECT_EQ(boss.phase, kIdle);
    EXPECT_EQ(boss.bossStampCountdown, -1);  // not running until an attack sets it
    EXPECT_EQ(boss.bossBungeeCountdown, -1);

    // One point under the limit: four fifths of 40000 is 32000.
    boss.bodyHealth = 31999;
    // The boss answers a damage level only when its wait is over, so the tests end the wait by
    // hand.
    boss.phaseCountdown = 0;
    Step(boss);
    EXPECT_EQ(boss.phase, static_cast<P>(82));  // below four fifths: the bungees
    // Counts the damage levels already answered, which keeps the bungees from being sent again for
    // the same loss.
    EXPECT_EQ(boss.bossState, 1);
    StepWhile(boss, static_cast<P>(82));
    EXPECT_EQ(boss.phase, static_cast<P>(83));
    EXPECT_EQ(Count(*board, BUNGEE_ZOMBIE), 3);
    for (size_t i = 0; i < 3; ++i) {
        const Zombie* bungee = board->ZombieTryToGet(boss.followerZombieIds[i]);
        ASSERT_NE(bungee, nullptr);
        // The three land side by side, starting at the boss's target column.
        EXPECT_EQ(bungee->targetColumn, boss.targetColumn + static_cast<int32_t>(i));
    }
    EXPECT_FALSE(boss.BossBungeesDone());
    // One of the three turning to lift is enough to end the wait; the other two are left as they
    // were.
    board->ZombieTryToGet(boss.followerZombieIds[1])->phase = P::BungeeLift;
    Step(boss);
    EXPECT_EQ(boss.phase, static_cast<P>(84));
    StepWhile(boss, static_cast<P>(84));
    EXPECT_EQ(boss.phase, kIdle);

    // One point under half of 40000, with the first level already answered, so the second answer
    // comes next.
    boss.bodyHealth = 19999;
    boss.phaseCountdown = 0;
    Step(boss);
    EXPECT_EQ(boss.phase, static_cast<P>(85));  // below half: the RV
    EXPECT_EQ(boss.bossState, 2);
    // The countdowns are set when the RV lands, part way through the phase. The loop stops in that
    // very step, before they start to run down, so the exact values can be checked.
    for (int32_t i = 0; i < 200 && boss.specialCountdown != 500; ++i) Step(boss);  // the RV lands
    EXPECT_EQ(boss.specialCountdown, 500);
    EXPECT_EQ(boss.bossHeadCountdown, 5000);
    EXPECT_EQ(boss.bossStampCountdown, 4000);
    EXPECT_EQ(boss.bossBungeeCountdown, 6500);
}

TEST_F(Boss, OnlyItsLoweredHeadCanBeHit) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    // The list runs one past each end and more, so that phases just outside 87 to 89 are shown to
    // refuse the hit.
    for (const int32_t phase : {78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90}) {
        boss.phase = static_cast<P>(phase);
        EXPECT_EQ(boss.CanBeHitBy(DamageRangeFlags::Ground), phase >= 87 && phase <= 89) << phase;
    }
    // A blow of 500 on 2 points leaves 1: damage alone does not kill the boss. Other tests set the
    // health to 1 to stand for a beaten boss.
    boss.bodyHealth = 2;
    boss.TakeDamage(500, 0);
    EXPECT_EQ(boss.bodyHealth, 1);
    EXPECT_FALSE(boss.mDead);
}

TEST_F(Boss, SummonsGrowWithItsAgeAndNoGargantuarComesIntoRowZero) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    struct Case {
        int32_t age;
        ZombieType type;
    };
    // Both sides of each change of age are tried: 3499 and 3500, 7999 and 8000, and 12499 just
    // before the mixed summons begin.
    for (const Case c : {Case{0, ZOMBIE}, Case{3499, ZOMBIE}, Case{3500, CONEHEAD_ZOMBIE}, Case{7999, CONEHEAD_ZOMBIE},
                         Case{8000, BUCKETHEAD_ZOMBIE}, Case{12499, BUCKETHEAD_ZOMBIE}}) {
        boss.ageTicks = c.age;
        EXPECT_EQ(boss.BossSummonType(), c.type) << c.age;
    }
    boss.ageTicks = 12500;
    bool gargantuarElsewhere = false;
    // From this age the choice is random, so it is drawn 600 times: row 0 must give no gargantuar
    // in any draw, and row 2 at least one.
    for (int32_t i = 0; i < 600; ++i) {
        boss.targetRow = 0;
        EXPECT_NE(boss.BossSummonType(), GARGANTUAR);
        boss.targetRow = 2;
        gargantuarElsewhere = gargantuarElsewhere || boss.BossSummonType() == GARGANTUAR;
    }
    EXPECT_TRUE(gargantuarElsewhere);

    // Age 0 makes the summons a plain zombie for certain, so the loop below can find it by type.
    boss.ageTicks = 0;
    boss.targetRow = 3;
    boss.BossSummonZombie();
    const Zombie* summoned = nullptr;
    for (const Zombie& zombie : board->zombies.Live()) {
        if (zombie.zombieType == ZOMBIE) summoned = &zombie;
    }
    ASSERT_NE(summoned, nullptr);
    EXPECT_EQ(summoned->row, 3);
    EXPECT_EQ(summoned->posX, 824.0f);
}

TEST_F(Boss, FrozenItsCountdownsStopAndChilledItsDriverSlows) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    boss.specialCountdown = 100;
    boss.bossHeadCountdown = 100;
    boss.frozenCountdown = 50;
    boss.Update();
    EXPECT_EQ(boss.specialCountdown, 100);
    EXPECT_EQ(boss.bossHeadCountdown, 100);
    // Kept as a pointer through the test: the same driver is stopped, slowed and chilled no more,
    // and its rate is read after each update.
    Reanimation* driver = ReanimationTryGet(boss.extraHeadReanimId);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->mAnimRate, 0.0f);
    boss.frozenCountdown = 0;
    boss.chillCountdown = 500;
    // Chill does not stop the countdowns as frost does: 100 goes to 99. The driver runs at 6, half
    // its usual 12.
    boss.Update();
    EXPECT_EQ(boss.specialCountdown, 99);
    EXPECT_EQ(driver->mAnimRate, 6.0f);
    boss.chillCountdown = 0;
    boss.Update();
    EXPECT_EQ(driver->mAnimRate, 6.0f);  // only a stopped driver starts again at 12
    // From 1 the first update gives 0 and the second must not give -1, the value that stands for a
    // countdown not running.
    boss.specialCountdown = 1;
    boss.Update();
    EXPECT_EQ(boss.specialCountdown, 0);
    boss.Update();
    EXPECT_GE(boss.specialCountdown, 0);  // a countdown stops at 0
}

TEST_F(Boss, FireMeltsOnlyTheIceBallOfItsRowAndIceOnlyPutsOutTheFireBall) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    // An ice ball in row 2 must survive both a hit by ice and fire in row 1; only fire in row 2
    // may end it.
    ASSERT_NE(Spit(boss, false, 2), nullptr);
    boss.BossFireBallHitByIce();
    boss.BossIceBallHitByFire(1);
    EXPECT_NE(boss.bossBallReanimId, 0u);
    boss.BossIceBallHitByFire(2);
    EXPECT_EQ(boss.bossBallReanimId, 0u);
    EXPECT_TRUE(Emitted(ParticleType::ICEBALLDEATH));

    // The same boss spits again, which also shows that losing a ball does not block the next. Fire
    // in the ball's own row leaves a fire ball alone.
    ASSERT_NE(Spit(boss, true, 3), nullptr);
    boss.BossIceBallHitByFire(3);
    EXPECT_NE(boss.bossBallReanimId, 0u);
    boss.BossFireBallHitByIce();
    EXPECT_EQ(boss.bossBallReanimId, 0u);
}

TEST_F(Boss, AJalapenoInTheIceBallsRowAndAnIceShroomEndTheBallsOfTheirOwnKind) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    ASSERT_NE(Spit(boss, false, 2), nullptr);
    // Goes through the plants' own effects, where the test above called the boss directly, so the
    // link between plant and ball is covered too.
    PlantAt(*board, SeedType::ICESHROOM, 1, 0).TriggerEffect(nullptr);
    EXPECT_NE(boss.bossBallReanimId, 0u);  // ice does nothing to ice
    PlantAt(*board, SeedType::JALAPENO, 1, 1).TriggerEffect(nullptr);
    EXPECT_NE(boss.bossBallReanimId, 0u);  // another row
    PlantAt(*board, SeedType::JALAPENO, 2, 2).TriggerEffect(nullptr);
    EXPECT_EQ(boss.bossBallReanimId, 0u);

    ASSERT_NE(Spit(boss, true, 3), nullptr);
    PlantAt(*board, SeedType::JALAPENO, 3, 3).TriggerEffect(nullptr);
    EXPECT_NE(boss.bossBallReanimId, 0u);  // fire does nothing to fire
    // The ice-shroom stands in row 0 and the ball rolls in row 3: ice needs no matching row,
    // unlike the jalapeno.
    PlantAt(*board, SeedType::ICESHROOM, 4, 0).TriggerEffect(nullptr);
    EXPECT_EQ(boss.bossBallReanimId, 0u);
}

TEST_F(Boss, TheBallFlattensTheMowerItPassesAndSparesSpikeweed) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    // The mowers must stand before the ball starts, as it flattens them in passing.
    board->PlaceFenkMowers();
    // Both plants are in row 1, the ball's row, in neighbouring columns; only the kind of plant
    // can make the difference.
    Plant& pea = PlantAt(*board, SeedType::PEASHOOTER, 3, 1);
    Plant& spikes = PlantAt(*board, SeedType::SPIKEWEED, 4, 1);
    Reanimation* ball = Spit(boss, true, 1);
    ASSERT_NE(ball, nullptr);
    // Only the ball is updated, so the boss's phases cannot interfere. The limit ends the loop if
    // the ball never leaves the board.
    for (int32_t i = 0; i < 2000 && boss.bossBallReanimId != 0; ++i) boss.UpdateBossBall();
    EXPECT_EQ(boss.bossBallReanimId, 0u);  // gone left of the board
    // A crushed plant may be gone at once or lie squashed for a while; either counts.
    EXPECT_TRUE(pea.mDead || pea.squashed);
    EXPECT_FALSE(spikes.mDead);
    for (const FenkMower& mower : board->mowers.Live()) {
        // Compares two truths for each mower, so it also fails if a mower in another row is
        // flattened.
        EXPECT_EQ(mower.mowerState == MowerState::Squished, mower.row == 1) << mower.row;
    }
}

TEST_F(Boss, OneVictoryCountsOnceDropsOneMoneyBagAndClearsTheField) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    Zombie& walker = At(*board, ZOMBIE, 2, 600.0f);
    Zombie& other = At(*board, ZOMBIE, 3, 500.0f);
    // The blow is far more than a plain zombie can take, so a kill during the fight is shown to
    // drop nothing.
    walker.TakeDamage(1800, 0);
    EXPECT_EQ(board->coins.LiveCount(), 0u);  // no award while the boss stands
    const int32_t before = profile.bossesDefeated;

    boss.BossStartHead();
    StepWhile(boss, static_cast<P>(86));
    ASSERT_EQ(boss.phase, P::BossHeadDown87);
    // With the head down and one point left, the next step counts as the head's defeat.
    boss.bodyHealth = 1;

    // A save and reload between the head's defeat and the death keeps the count at one.
    Step(boss);
    EXPECT_EQ(boss.phase, P::BossLast);
    // The win is counted at the head's defeat, before the boss is dead, which is why a save can
    // fall between the two.
    EXPECT_EQ(profile.bossesDefeated, before + 1);
    EXPECT_TRUE(other.mDead || other.IsDeadOrDying());
    SavedGameSync writer;
    SyncZombiePool(writer, *board, CurrentDataVersion());
    SavedGameSync reader(writer.GetBytes());
    // The pool is read back onto the same board, so the boss is fetched again below instead of
    // being used through the old reference.
    SyncZombiePool(reader, *board, CurrentDataVersion());
    ASSERT_FALSE(reader.HasFailed());
    Zombie* loaded = board->GetBossZombie();
    ASSERT_NE(loaded, nullptr);
    // This saved flag is what stops the loaded boss from counting the victory again.
    EXPECT_TRUE(loaded->bossDefeatHandled);

    loaded->BossHeadDefeated();  // a second path of the same boss
    // Puts the loaded boss back to waiting with its wait over and one point left, which makes it
    // start dying on the next update.
    loaded->phase = kIdle;
    loaded->phaseCountdown = 0;
    loaded->Update();
    EXPECT_TRUE(loaded->IsDeadOrDying());
    // Yet another way to end the boss; after it the victory still counts once and a single bag
    // lies on the lawn.
    loaded->DieNoLoot(true);
    EXPECT_EQ(profile.bossesDefeated, before + 1);
    int32_t bags = 0;
    for (const Coin& coin : board->coins.Live()) {
        if (coin.coinType != CoinType::MoneyBag) continue;
        ++bags;
        EXPECT_EQ(coin.coinMotion, CoinMotion::FromRight);
    }
    EXPECT_EQ(bags, 1);
}

TEST_F(Boss, ItsDeathThroesBlowItUpAndDropTheBagOnceItLiesStill) {
    // A frame of one step, and the board's frame of three ticks whose moments fall anywhere in its advance.
    for (const int32_t steps : {1, 3}) {
        // The boss is built anew for each step count, since its death can be played only once.
        Board* board = nullptr;
        Zombie& boss = Fight(board);
        boss.BossStartHead();
        StepWhile(boss, static_cast<P>(86));
        boss.bodyHealth = 1;
        Step(boss);  // the head is beaten and rises
        StepWhile(boss, P::BossLast);
        auto bags = [&] {
            int32_t count = 0;
            for (const Coin& coin : board->coins.Live()) count += coin.coinType == CoinType::MoneyBag;
            return count;
        };
        // Waiting with one hit point left, it falls, explodes over its death animation and thumps down at its end.
        Step(boss);
        ASSERT_TRUE(boss.IsDeadOrDying()) << steps;
        // Cleared once the boss is dying, so the explosion and the thump found later belong to the
        // death and not to the head's defeat.
        particles.clear();
        foley.clear();
        for (int32_t frame = 0; frame < 2000 && !boss.lootDropped; ++frame) {
            // With 3 steps the rules run three times before the animation moves once by three. A
            // timed moment must still be met when the animation jumps over it.
            for (int32_t tick = 0; tick < steps && !boss.lootDropped; ++tick) boss.Update();
            boss.UpdateReanim(steps);
            if (!boss.lootDropped) {
                // Up to the moment lootDropped is set, no bag may lie on the board.
                EXPECT_EQ(bags(), 0);
            }
        }
        ASSERT_TRUE(boss.lootDropped) << steps;
        EXPECT_TRUE(Emitted(ParticleType::BOSSEXPLOSION)) << steps;
        EXPECT_TRUE(Played(Foley::GargantuarThump)) << steps;
        EXPECT_EQ(bags(), 1);
        // The body lies on after the drop, so 200 more steps check that the end of the animation
        // does not pay out again.
        for (int32_t i = 0; i < 200; ++i) Step(boss);
        EXPECT_EQ(bags(), 1) << steps;
    }
}

TEST_F(Boss, ItsBagIsDroppedAtItsHitRectsMiddleAndEntersFromTheRight) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    boss.BossStartHead();
    StepWhile(boss, static_cast<P>(86));
    boss.bodyHealth = 1;
    Step(boss);
    StepWhile(boss, P::BossLast);
    Step(boss);
    // Stops in the step that drops the bag, so the coin is seen before it has had an update of its
    // own.
    for (int32_t i = 0; i < 2000 && !boss.lootDropped; ++i) Step(boss);
    ASSERT_TRUE(boss.lootDropped);
    // Standing at (0, 0), the robot's hit rectangle is (924, 210, 90, 430): the award falls at its middle.
    const Kavo::TRect<int32_t> rect = boss.GetZombieRect();
    EXPECT_EQ((std::array{rect.x, rect.y, rect.width, rect.height}), (std::array{924, 210, 90, 430}));
    // Half the width and height added to the corner: 924 + 45 is 969 and 210 + 215 is 425.
    EXPECT_EQ(boss.GetAwardPoint().x, 969);
    EXPECT_EQ(boss.GetAwardPoint().y, 425);
    ASSERT_EQ(board->coins.LiveCount(), 1u);
    Coin& bag = *board->coins.Live().begin();
    ASSERT_EQ(bag.coinType, CoinType::MoneyBag);
    // Entering from the right, it starts at (750, 375) whatever the point, thrown up and left, and comes down on
    // its ground line.
    EXPECT_EQ(bag.coinMotion, CoinMotion::FromRight);
    EXPECT_FLOAT_EQ(bag.posX, 750.0f);
    EXPECT_FLOAT_EQ(bag.posY, 375.0f);
    EXPECT_FLOAT_EQ(bag.velX, -3.0f);
    EXPECT_FLOAT_EQ(bag.velY, -5.0f);
    EXPECT_EQ(bag.groundY, 415);
    // Up is smaller y, so the highest point is the minimum seen over the flight.
    float highest = bag.posY;
    int32_t updates = 0;
    for (; updates < 200 && !bag.landed; ++updates) {
        bag.Update();
        highest = std::min(highest, bag.posY);
    }
    // 41 updates bring it from 750 to 630 at 3 a step, which is 40 moves to the left.
    EXPECT_EQ(updates, 41);
    // The bag climbs more than 40 pixels above its start at 375 before it falls to the ground at
    // 415.
    EXPECT_LT(highest, 335.0f);
    EXPECT_FLOAT_EQ(bag.posX, 630.0f);
    EXPECT_FLOAT_EQ(bag.posY, 415.0f);
}

TEST_F(Boss, AMomentEarlyInAFrameOfSeveralStepsIsStillMet) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    Reanimation* body = boss.BodyReanim();
    ASSERT_NE(body, nullptr);
    const float start = body->mAnimTime;
    // One call for three steps: the animation shows only its start and end, and nothing sees the
    // times between.
    boss.UpdateReanim(3);
    const float end = body->mAnimTime;
    // The advance must be real for the next check to mean anything. The moment asked about lies at
    // a sixth of it, the middle of the first step; looking back one step from the end would miss
    // it.
    ASSERT_GT(end, start);
    // A moment inside the first of the frame's three steps.
    EXPECT_TRUE(body->ShouldTriggerTimedEvent(start + (end - start) / 6.0f));
}

TEST_F(Boss, AFightSavedWhileTheBungeesHoldGoesOnAfterTheReload) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    // Called directly, so the test does not depend on health or countdowns to bring the bungees.
    boss.BossStartBungees();
    StepWhile(boss, static_cast<P>(82));
    ASSERT_EQ(boss.phase, static_cast<P>(83));
    // A value that is easy to recognise and not a starting value, so finding it later shows it
    // came from the save.
    boss.bossHeadCountdown = 1234;
    // Copied, as the comparison is made with a boss on another board.
    const std::array<PoolId, 4> held = boss.followerZombieIds;
    SavedGameSync writer;
    SyncZombiePool(writer, *board, CurrentDataVersion());
    const std::vector<uint8_t> bytes = writer.GetBytes();

    // The first board stays alive in kept while the fixture's board is replaced by the second.
    std::unique_ptr<Board> kept = std::move(this->board);
    Board& second = Lawn(GameMode::Adventure, 50);
    SavedGameSync reader(bytes);
    SyncZombiePool(reader, second, CurrentDataVersion());
    ASSERT_FALSE(reader.HasFailed());
    Zombie* loaded = second.GetBossZombie();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->phase, static_cast<P>(83));
    EXPECT_EQ(loaded->bossHeadCountdown, 1234);
    // The ids must come back unchanged and still find their zombies on the new board, or the boss
    // would stop waiting for its bungees.
    EXPECT_EQ(loaded->followerZombieIds, held);
    EXPECT_FALSE(loaded->BossBungeesDone());
    // The bodies are the effect system's and come back with it; the rules go on without them.
    second.ZombieTryToGet(held[0])->phase = P::BungeeLift;
    // The loaded boss has to see the lifting bungee through its saved id and move on, just as it
    // does without a reload.
    loaded->Update();
    EXPECT_EQ(loaded->phase, static_cast<P>(84));
}

TEST_F(Boss, AFightSavedWhileTheBallRollsGoesOnAfterTheReload) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    board->PlaceFenkMowers();
    // Gives the rows of the flattened mowers, so the saved and the loaded board can be compared by
    // the same rule.
    auto flattened = [](Board& on) {
        std::vector<int32_t> rows;
        for (const FenkMower& mower : on.mowers.Live()) {
            if (mower.mowerState == MowerState::Squished) rows.push_back(mower.row);
        }
        return rows;
    };
    ASSERT_NE(Spit(boss, false, 3), nullptr);
    ASSERT_EQ(boss.phase, P::BossHeadDown88);
    // Twenty steps take the ball through forming and into rolling, but not yet as far as the
    // mower.
    for (int32_t i = 0; i < 20; ++i) Step(boss);
    const Reanimation* ball = ReanimationTryGet(boss.bossBallReanimId);
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->IsAnimPlaying("anim_role"));  // formed, and rolling
    ASSERT_EQ(flattened(*board), std::vector<int32_t>{});
    // Four different values, so that two countdowns swapped in the save would show.
    boss.specialCountdown = 1500;
    boss.bossStampCountdown = 2500;
    boss.bossBungeeCountdown = 3500;
    boss.bossHeadCountdown = 4500;
    const int32_t phaseCountdown = boss.phaseCountdown;
    // Enough of the phase must be left for the ball to roll on after the load.
    ASSERT_GT(phaseCountdown, 100);
    const PoolId ballId = boss.bossBallReanimId;
    // m02 is the x shift of the ball's matrix, that is, how far it has rolled.
    const float ballX = ball->mOverlayMatrix.m02;
    board->SaveGame(true);

    // The board's whole saved level, read by a board of its own over effects of its own.
    std::vector<float> rolled;
    // Steps a boss and notes the ball's x after each step, with -1 once the ball is gone, so two
    // fights can be compared number by number.
    auto roll = [&](Zombie& which, int32_t updates) {
        std::vector<float> xs;
        // Both fights are rolled from the same seed; otherwise their random choices would differ
        // and the comparison would mean nothing.
        Kavo::gRandom.Seed(77);
        for (int32_t i = 0; i < updates; ++i) {
            Step(which);
            const Reanimation* at = ReanimationTryGet(which.bossBallReanimId);
            xs.push_back(at != nullptr ? at->mOverlayMatrix.m02 : -1.0f);
        }
        return xs;
    };
    {
        // The loaded board gets an effect system of its own, which is the current one inside this
        // block, so no ball of the first fight can be found by mistake.
        EffectSystem loadedEffects;
        BoardCarry loadedCarry;
        // Asks for the current effect system at each call, so new effects land beside the loaded
        // ones.
        loadedCarry.addReanimation = [](float x, float y, int32_t order, ReanimationType type, bool) {
            return EffectSystem::Current()->mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        FenkGameState loadedState;
        // The profile is shared by both fights, so the load looks for the same player's saved
        // level.
        loadedState.mPlayerInfo = &profile;
        loadedState.mGameMode = GameMode::Adventure;
        Board loaded(loadedState, loadedCarry);
        ASSERT_TRUE(loaded.LoadGame());
        Zombie* again = loaded.GetBossZombie();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->phase, P::BossHeadDown88);
        EXPECT_EQ(again->phaseCountdown, phaseCountdown);
        EXPECT_EQ(again->specialCountdown, 1500);
        EXPECT_EQ(again->bossStampCountdown, 2500);
        EXPECT_EQ(again->bossBungeeCountdown, 3500);
        EXPECT_EQ(again->bossHeadCountdown, 4500);
        EXPECT_EQ(again->bossBallRow, 3);
        EXPECT_FALSE(again->bossBallIsFire);
        // The boss finds its ball by id, so the loaded animation must sit under the id it had when
        // saved.
        EXPECT_EQ(again->bossBallReanimId, ballId);
        const Reanimation* kept = ReanimationTryGet(again->bossBallReanimId);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->mReanimationType, ReanimationType::ZOMBIE_BOSS_ICEBALL);
        EXPECT_TRUE(kept->IsAnimPlaying("anim_role"));
        EXPECT_FLOAT_EQ(kept->mOverlayMatrix.m02, ballX);

        // The reloaded ball rolls on as the saved one does, flattens its row's mower on the loaded field and leaves
        // the board; the head rises and the boss waits for its next move.
        rolled = roll(*again, phaseCountdown + 200);
        EXPECT_LT(rolled[0], ballX);
        // The ball must move left in each step until the first -1, after which there is no
        // position to compare.
        for (size_t i = 1; i < rolled.size() && rolled[i] != -1.0f; ++i) EXPECT_LT(rolled[i], rolled[i - 1]) << i;
        // The roll lasts 200 steps longer than the saved phase, so by its end the ball has left
        // and the boss is waiting again.
        EXPECT_EQ(rolled.back(), -1.0f);
        EXPECT_EQ(flattened(loaded), std::vector<int32_t>{3});
        EXPECT_EQ(again->bossBallReanimId, 0u);
        EXPECT_EQ(again->phase, kIdle);
    }
    // Makes the fixture's effects current again before the first boss moves; its ball's id belongs
    // to them.
    effects.MakeCurrent();
    // The lists must match exactly, number for number: the reload changed nothing in the roll, not
    // even by rounding.
    EXPECT_EQ(roll(boss, phaseCountdown + 200), rolled);
    EXPECT_EQ(flattened(*board), std::vector<int32_t>{3});
    EXPECT_EQ(boss.phase, kIdle);
}

TEST_F(Boss, AStaleBallOrBungeeIdIsForgottenWithoutACrash) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    boss.phase = static_cast<P>(83);
    // None of these ids names a zombie and the last is empty. A missing bungee counts as done, or
    // the boss would wait for ever.
    boss.followerZombieIds = {12345, 54321, 999, 0};
    // A ball id that finds nothing is reset to 0, so the boss is free to spit again.
    boss.bossBallReanimId = 0xDEAD;
    boss.bossBallRow = 2;
    Step(boss);
    EXPECT_EQ(boss.bossBallReanimId, 0u);
    EXPECT_EQ(boss.phase, static_cast<P>(84));  // no bungee is left to wait for
}

TEST_F(Boss, TheRenderListMovesTheStampingLegDownAndAddsTheBall) {
    Board* board = nullptr;
    Zombie& boss = Fight(board);
    // Builds the list anew on each call, so a change to the boss between two checks takes effect.
    auto parts = [&] {
        std::vector<std::pair<int32_t, int32_t>> found;  // part, render order
        board->BuildRenderList(false);
        for (const RenderItem& item : board->GetRenderListAsBuilt()) {
            if (item.type == RenderObjectType::BossPart) found.emplace_back(item.number, item.order);
        }
        return found;
    };
    // Gives -1 for a part that is not in the list, which no part present in these checks has as
    // its order.
    auto orderOf = [&](int32_t part) {
        for (const auto& [number, order] : parts()) {
            if (number == part) return order;
        }
        return -1;
    };
    EXPECT_EQ(orderOf(0), Board::MakeRenderOrder(307000, 1, 2));
    // Part 4 is the ball, which joins the list only once it has been spat.
    EXPECT_EQ(orderOf(4), -1);
    boss.phase = static_cast<P>(81);
    boss.targetRow = 1;
    // The leg is moved only during the stomp, so the animation is placed in its middle.
    boss.BodyReanim()->mAnimTime = 0.5f;
    // With target row 1 the leg, part 0, is ordered with row 2, one below the target, in place of
    // the row 1 it has at rest.
    EXPECT_EQ(orderOf(0), Board::MakeRenderOrder(307000, 2, 2));
    boss.targetRow = 3;
    // Target row 3 uses the other leg, part 1, which goes to row 4 by the same step of one.
    EXPECT_EQ(orderOf(1), Board::MakeRenderOrder(307000, 4, 2));
    ASSERT_NE(Spit(boss, false, 0), nullptr);
    EXPECT_NE(orderOf(4), -1);
}

}  // namespace
