/*
 * Covers zombies that turn up in the middle of a level, out of graves, the pool or the sky, and
 * also mallet hits, row limits and looping sounds. Background and level are written by hand,
 * because they decide how a zombie comes up and how many do; the test then calls the rise or spawn
 * method and reads the zombies it left. The second fixture replaces the hook that stops a sound,
 * so that silencing can be checked as well as playing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;
using P = ZombiePhase;

class Graves : public ::testing::Test, public KindsFixture {};

TEST_F(Graves, OnANightFieldAZombieRisesUnderItsCellOver150Ticks) {
    Board& board = Lawn(GameMode::Adventure, 12);
    board.state.background = 1;  // night
    // Spawned in row 0, so finding it in row 3 afterwards shows that the rise itself moved it.
    Zombie& zombie = ZombieIn(board, ZOMBIE, 0);
    zombie.RiseFromGrave(6, 3);
    EXPECT_EQ(zombie.row, 3);
    EXPECT_EQ(zombie.posX, static_cast<float>(board.GridToPixelX(6, 3) - 25));
    EXPECT_EQ(zombie.phase, P::Emerging);
    EXPECT_EQ(zombie.altitude, -200.0f);
    EXPECT_FALSE(zombie.swimming);
    EXPECT_TRUE(Played(Foley::GravestoneRumble));
    EXPECT_TRUE(Emitted(ParticleType::ZOMBIERISE));
    EXPECT_FALSE(zombie.CanBeMalletHit());
    // In these 150 ticks it climbs from -200 to ground level.
    EXPECT_EQ(StepWhile(zombie, P::Emerging), 150);
    EXPECT_EQ(zombie.phase, P::Normal);
    EXPECT_EQ(zombie.altitude, 0.0f);
}

TEST_F(Graves, OnAPoolFieldItComesOutOfTheWaterWhateverTheRow) {
    Board& board = Lawn(GameMode::Adventure, 22);
    board.state.background = 2;  // the pool by day
    ASSERT_TRUE(board.StageHasPool());
    // Row 2 is one of the pool's rows and row 0 is not, yet both give a swimmer. The rise is also
    // shorter than on land: 50 ticks from -150.
    for (const int32_t row : {0, 2}) {
        Zombie& zombie = ZombieIn(board, ZOMBIE, 1);
        zombie.RiseFromGrave(7, row);
        EXPECT_TRUE(zombie.swimming) << row;
        EXPECT_EQ(zombie.phaseCountdown, 50) << row;
        EXPECT_EQ(zombie.altitude, -150.0f) << row;
        EXPECT_FALSE(Emitted(ParticleType::ZOMBIERISE));
    }
}

TEST_F(Graves, RisersAreOnlyTheKindsTheLevelAdmits) {
    Board& board = Lawn(GameMode::Adventure, 30);
    board.state.level = 30;
    board.state.zombieAllowed.fill(false);
    // With no kind admitted the pick falls back to the plain zombie. It is random, so it is asked
    // 200 times.
    for (int32_t i = 0; i < 200; ++i) EXPECT_EQ(board.PickRiserZombieType(), ZOMBIE);
    board.state.zombieAllowed[static_cast<size_t>(ZombieTypeNumber(CONEHEAD_ZOMBIE))] = true;
    board.state.zombieAllowed[static_cast<size_t>(ZombieTypeNumber(BUCKETHEAD_ZOMBIE))] = true;
    board.state.background = 1;  // a field of graves: no buckets
    // One cone in 200 picks is enough: it shows that an admitted kind does come up, so the absence
    // of buckets is due to the field.
    bool cone = false;
    for (int32_t i = 0; i < 200; ++i) {
        const ZombieType type = board.PickRiserZombieType();
        EXPECT_NE(type, BUCKETHEAD_ZOMBIE);
        cone = cone || type == CONEHEAD_ZOMBIE;
    }
    EXPECT_TRUE(cone);
    EXPECT_TRUE(Board::IsWaterOnlyZombie(SNORKEL_ZOMBIE));
    EXPECT_TRUE(Board::IsWaterOnlyZombie(DOLPHIN_RIDER_ZOMBIE));
    EXPECT_FALSE(Board::IsWaterOnlyZombie(DUCKY_TUBE_ZOMBIE));
}

TEST_F(Graves, ThePoolSendsTwoOrThreeRisersIntoDistinctWaterCells) {
    struct Case {
        int32_t level;
        size_t risers;
    };
    for (const Case c : {Case{21, 2}, Case{24, 3}}) {
        Board& board = Lawn(GameMode::Adventure, c.level);
        board.state.background = 2;
        board.state.level = c.level;
        board.SpawnRivuvovFromPool();
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const Zombie& zombie : board.zombies.Live()) {
            EXPECT_EQ(zombie.phase, P::Emerging);
            EXPECT_TRUE(zombie.swimming);
            EXPECT_TRUE(zombie.row == 2 || zombie.row == 3) << zombie.row;
            // Here x stands in for the column. Sorting puts equal pairs side by side, where
            // adjacent_find would see two risers in one cell.
            cells.emplace_back(zombie.row, zombie.x);
        }
        EXPECT_EQ(cells.size(), c.risers) << c.level;
        std::ranges::sort(cells);
        EXPECT_EQ(std::ranges::adjacent_find(cells), cells.end());
    }
    Board& frozen = Lawn(GameMode::Adventure, 24);
    frozen.state.background = 2;
    // A running ice trap holds back the pool's risers altogether, at a level that sent three a
    // moment ago.
    frozen.state.iceTrapCountdown = 10;
    frozen.SpawnRivuvovFromPool();
    EXPECT_EQ(frozen.zombies.LiveCount(), 0u);
}

TEST_F(Graves, TheSkyDropsEachRiserOnABungee) {
    Install(ReanimationType::ZOMBIE_BUNGI, Body({"anim_idle", "anim_grab", "anim_raise"}));
    for (const int32_t level : {41, 43}) {
        Board& board = Lawn(GameMode::Adventure, level);
        board.state.background = 4;  // the roof
        board.state.level = level;
        board.SpawnRivuvovFromSky();
        int32_t bungees = 0;
        int32_t carried = 0;
        for (const Zombie& zombie : board.zombies.Live()) {
            if (zombie.zombieType != BUNGEE_ZOMBIE) continue;
            ++bungees;
            // The bungee's leaderZombieId leads to the zombie it carries. A missing one, or
            // another bungee, adds 0, so carried falls short of bungees if one comes down without
            // a rider.
            const Zombie* cargo = board.ZombieTryToGet(zombie.leaderZombieId);
            carried += cargo != nullptr && cargo->zombieType != BUNGEE_ZOMBIE;
            EXPECT_GE(zombie.targetColumn, 4);
        }
        EXPECT_EQ(bungees, level == 41 ? 2 : 3);
        EXPECT_EQ(carried, bungees);
    }
}

TEST_F(Graves, AWonLevelLetsTheHypnotisedThatWalkedOffGo) {
    Board& board = Lawn();
    Zombie& gone = At(board, ZOMBIE, 1, 761.0f);
    Zombie& edge = At(board, ZOMBIE, 2, 760.0f);
    Zombie& foe = At(board, ZOMBIE, 3, 900.0f);
    // The limit is strict: 761 goes and 760 stays. The foe at 900 is further out but not
    // hypnotised, so it is left alone.
    gone.hypnotised = edge.hypnotised = true;
    board.RemoveHypnotisedRivuvovOffScreen();
    EXPECT_TRUE(gone.mDead);
    EXPECT_FALSE(edge.mDead);
    EXPECT_FALSE(foe.mDead);
}

TEST_F(Graves, AStoneThatHasNotRisenRaisesDust) {
    Board& board = Lawn(GameMode::Adventure, 12);
    GridItem* stone = board.AddGraveStone(6, 2);
    ASSERT_NE(stone, nullptr);
    // A counter below zero marks a stone that has yet to rise; at 0, tried below, the same call
    // raises no dust.
    stone->gridItemCounter = -1;
    stone->PlayGraveRiseEffect();
    EXPECT_TRUE(Emitted(ParticleType::GRAVESTONERISE));
    EXPECT_TRUE(Played(Foley::DirtRise));
    // Emptied, or the check below would still find the dust of the first call.
    particles.clear();
    stone->gridItemCounter = 0;
    stone->PlayGraveRiseEffect();
    EXPECT_FALSE(Emitted(ParticleType::GRAVESTONERISE));
}

TEST_F(Graves, TheMalletKnocksOutABungeeOnlyAtTheBottomAndTheBossOnlyHeadDown) {
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZOMBIE, 2);
    EXPECT_TRUE(zombie.CanBeMalletHit());
    zombie.MalletHit();
    EXPECT_EQ(zombie.stunCountdown, 100);
    zombie.hypnotised = true;
    EXPECT_FALSE(zombie.CanBeMalletHit());

    Zombie& bungee = ZombieIn(board, BUNGEE_ZOMBIE, 2);
    for (const P phase : {P::BungeeDrop, P::BungeeDropYell, P::BungeeSnatch, P::BungeeLift}) {
        bungee.phase = phase;
        EXPECT_FALSE(bungee.CanBeMalletHit()) << static_cast<int32_t>(phase);
    }
    bungee.phase = P::BungeeLanded;
    EXPECT_TRUE(bungee.CanBeMalletHit());

    Zombie& boss = ZombieIn(board, ZOMBIE, 2);
    // Changing the kind of a plain zombie is enough here, as the check depends on its kind and
    // phase.
    boss.zombieType = BOSS;
    // Walks the phases by number, so both edges of the window are tested: 86 is refused and 87
    // allowed, 89 allowed and 90 refused.
    for (int32_t phase = 78; phase <= 90; ++phase) {
        boss.phase = static_cast<P>(phase);
        EXPECT_EQ(boss.CanBeMalletHit(), phase >= 87 && phase <= 89) << phase;
    }
    Zombie& pogo = ZombieIn(board, POGO_ZOMBIE, 1);
    EXPECT_FALSE(pogo.CanBeMalletHit());
}

TEST_F(Graves, OnlyVehiclesStayOffHighGroundRows) {
    // The catapult is among the kinds let through; the ones turned away below are the zomboni and
    // the bobsled team.
    for (const ZombieType type : {ZOMBIE, GARGANTUAR, CATAPULT_ZOMBIE, BUNGEE_ZOMBIE}) {
        EXPECT_TRUE(Zombie::CanUseRowKind3(type));
    }
    EXPECT_FALSE(Zombie::CanUseRowKind3(ZOMBONI));
    EXPECT_FALSE(Zombie::CanUseRowKind3(ZOMBIE_BOBSLED_TEAM));
}

}  // namespace

namespace {

using fenk_test::KindsFixture;
using enum ZombieType;

class LoopingSounds : public ::testing::Test, public KindsFixture {
public:
    LoopingSounds() {
        // Writes down each sound that is asked to stop, so a test can tell a silenced tune from
        // one left running.
        carry.stopFoley = [this](Foley kind) { stopped.push_back(kind); };
    }
    bool Stopped(Foley kind) const { return std::find(stopped.begin(), stopped.end(), kind) != stopped.end(); }
    std::vector<Foley> stopped;
};

TEST_F(LoopingSounds, AJackStopsItsTuneWhenItPopsAndAFreedPoolLeavesNoneRunning) {
    Board& board = Lawn();
    Zombie& jack = ZombieIn(board, JACK_IN_THE_BOX_ZOMBIE, 2);
    jack.StartRivuvoVound();
    ASSERT_TRUE(jack.loopSoundOn);
    // An expired countdown makes the jack pop in the next update. The pop has to end the tune by
    // itself, as the test makes no stop call.
    jack.phaseCountdown = 0;
    jack.UpdateTypeBehaviour();
    EXPECT_FALSE(jack.loopSoundOn);
    EXPECT_TRUE(Stopped(Foley::Jackinthebox));

    stopped.clear();
    Zombie& digger = ZombieIn(board, DIGGER_ZOMBIE, 3);
    digger.StartRivuvoVound();
    ASSERT_TRUE(digger.loopSoundOn);
    // The digger is still alive and its sound running, so freeing the pool has to stop it;
    // afterwards no zombie would be left to do so.
    board.zombies.FreeAll();
    EXPECT_TRUE(Stopped(Foley::DiggerZombie));
}

TEST_F(LoopingSounds, TheDanceMusicStopsWithTheLastDancer) {
    Board& board = Lawn();
    Zombie& first = ZombieIn(board, DANCING_ZOMBIE, 1);
    Zombie& second = ZombieIn(board, DANCING_ZOMBIE, 3);
    first.StopRivuvoVound();
    EXPECT_FALSE(Stopped(Foley::Dancer));  // the other still dances
    // The music is shared, so a stop call gives way while another dancer is still at it. A dancer
    // without a head no longer counts, and the same call now goes through.
    second.hasHead = false;
    first.StopRivuvoVound();
    EXPECT_TRUE(Stopped(Foley::Dancer));
}

}  // namespace
