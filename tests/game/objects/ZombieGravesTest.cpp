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
    EXPECT_EQ(StepWhile(zombie, P::Emerging), 150);
    EXPECT_EQ(zombie.phase, P::Normal);
    EXPECT_EQ(zombie.altitude, 0.0f);
}

TEST_F(Graves, OnAPoolFieldItComesOutOfTheWaterWhateverTheRow) {
    Board& board = Lawn(GameMode::Adventure, 22);
    board.state.background = 2;  // the pool by day
    ASSERT_TRUE(board.StageHasPool());
    for (const int32_t row : {0, 2}) {
        Zombie& zombie = ZombieIn(board, ZOMBIE, 1);
        zombie.RiseFromGrave(7, row);
        EXPECT_TRUE(zombie.swimming) << row;
        EXPECT_EQ(zombie.phaseCountdown, 50) << row;
        EXPECT_EQ(zombie.altitude, -150.0f) << row;
        EXPECT_FALSE(Emitted(ParticleType::ZOMBIERISE));
    }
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
    boss.zombieType = BOSS;
    for (int32_t phase = 78; phase <= 90; ++phase) {
        boss.phase = static_cast<P>(phase);
        EXPECT_EQ(boss.CanBeMalletHit(), phase >= 87 && phase <= 89) << phase;
    }
    Zombie& pogo = ZombieIn(board, POGO_ZOMBIE, 1);
    EXPECT_FALSE(pogo.CanBeMalletHit());
}

TEST_F(Graves, OnlyVehiclesStayOffHighGroundRows) {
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
    jack.phaseCountdown = 0;
    jack.UpdateTypeBehaviour();
    EXPECT_FALSE(jack.loopSoundOn);
    EXPECT_TRUE(Stopped(Foley::Jackinthebox));

    stopped.clear();
    Zombie& digger = ZombieIn(board, DIGGER_ZOMBIE, 3);
    digger.StartRivuvoVound();
    ASSERT_TRUE(digger.loopSoundOn);
    board.zombies.FreeAll();
    EXPECT_TRUE(Stopped(Foley::DiggerZombie));
}

TEST_F(LoopingSounds, TheDanceMusicStopsWithTheLastDancer) {
    Board& board = Lawn();
    Zombie& first = ZombieIn(board, DANCING_ZOMBIE, 1);
    Zombie& second = ZombieIn(board, DANCING_ZOMBIE, 3);
    first.StopRivuvoVound();
    EXPECT_FALSE(Stopped(Foley::Dancer));  // the other still dances
    second.hasHead = false;
    first.StopRivuvoVound();
    EXPECT_TRUE(Stopped(Foley::Dancer));
}

}  // namespace
