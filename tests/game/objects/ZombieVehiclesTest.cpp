/*
 * Checks the zombies with a ride or a timer of their own: the ice-laying zomboni, the bobsled team
 * and the fleeing yeti. The tests call UpdateTypeBehaviour directly and set the board's ice edge
 * and ice countdown for the row, which the zomboni writes and the sled reads. Countdowns are set
 * by hand where waiting for them would only cost updates.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/app/PlayerProfile.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum ZombieType;

class ZombieKinds : public ::testing::Test, public ObjectsFixture {
public:
    // Sets the float position and its integer copy together, since the code under test may read
    // either one.
    Zombie& At(Board& board, ZombieType type, int32_t row, float at) {
        Zombie& zombie = ZombieIn(board, type, row);
        zombie.posX = at;
        zombie.x = static_cast<int32_t>(at);
        return zombie;
    }
};

TEST_F(ZombieKinds, TheZomboniSpeedsWithItsDistanceAndLaysIce) {
    Board& board = Lawn();
    Zombie& zomboni = At(board, ZOMBONI, 1, 500.0f);
    board.state.iceX[1] = 900;  // no ice yet
    zomboni.UpdateTypeBehaviour();
    EXPECT_FLOAT_EQ(zomboni.velX, 0.15f);
    // The ice edge lies 118 right of the zomboni's position: 500 + 118 = 618. The same sum gives
    // 350 + 118 = 468 further down, so ice is laid even where the speed no longer changes.
    EXPECT_EQ(board.state.iceX[1], 618);
    EXPECT_EQ(board.state.iceCountdown[1], 3000);

    const float before = zomboni.posX;
    zomboni.Update();
    EXPECT_NEAR(before - zomboni.posX, 0.15f, 1e-4f);

    zomboni.posX = 800.0f;
    zomboni.UpdateTypeBehaviour();
    EXPECT_FLOAT_EQ(zomboni.velX, 0.25f);
    zomboni.posX = 350.0f;  // at or left of 400 the speed is kept
    zomboni.UpdateTypeBehaviour();
    EXPECT_FLOAT_EQ(zomboni.velX, 0.25f);
    EXPECT_EQ(board.state.iceX[1], 468);

    zomboni.wrecked = true;
    // Ten updates take only 0.001 off in all and leave 0.0002, so the wreck's speed never turns
    // negative, which would roll it the other way.
    zomboni.velX = 0.0012f;
    for (int32_t i = 0; i < 10; ++i) zomboni.UpdateTypeBehaviour();
    EXPECT_NEAR(zomboni.velX, 0.0002f, 1e-6f);  // rolls to a stop, never backwards
}

TEST_F(ZombieKinds, IceLaidFarRightLeavesTheCountdownAndNeverMeltsInTheBobsledMode) {
    Board& board = Lawn(GameMode::BobsledBonanza);
    board.state.iceCountdown[2] = 0;
    Zombie& far = At(board, ZOMBONI, 2, 950.0f);  // 950 + 118 is past the laying end
    far.UpdateTypeBehaviour();
    EXPECT_EQ(board.state.iceCountdown[2], 0);
    far.posX = 600.0f;
    far.UpdateTypeBehaviour();
    // 600 + 118 = 718 is within the laying range, so this time the countdown is set, and to the
    // largest int, which in this mode stands for ice that doesn't melt.
    EXPECT_EQ(board.state.iceCountdown[2], std::numeric_limits<int32_t>::max());
}

TEST_F(ZombieKinds, ASledOffTheIceWearsDownUntilTheTeamCrashes) {
    Board& board = Lawn(GameMode::Adventure, 48);
    board.state.iceCountdown[2] = 100;
    Zombie& leader = ZombieIn(board, ZOMBIE_BOBSLED_TEAM, 2);
    Zombie* rider = board.ZombieTryToGet(leader.followerZombieIds[0]);
    ASSERT_NE(rider, nullptr);
    leader.phase = ZombiePhase::SledGlide;
    // The ice edge is 100 left of the leader, so the sled is on ice. It loses nothing, and gliding
    // raises the row's countdown from 100 to 500, so the ice doesn't melt under it.
    board.state.iceX[2] = static_cast<int32_t>(leader.posX) - 100;  // still on the ice
    leader.UpdateTypeBehaviour();
    EXPECT_EQ(leader.helmHealth, 300);
    EXPECT_EQ(board.state.iceCountdown[2], 500);

    // Now the edge is 20 right of the leader and the sled is off the ice, which costs 6 points an
    // update.
    board.state.iceX[2] = static_cast<int32_t>(leader.posX) + 20;  // run off its start
    leader.UpdateTypeBehaviour();
    EXPECT_EQ(leader.helmHealth, 294);
    rider->UpdateTypeBehaviour();  // riders wear nothing
    EXPECT_EQ(leader.helmHealth, 294);
    // 49 more updates at 6 points take the remaining 294 to exactly 0, and reaching 0 sends the
    // leader and its rider into the crash together.
    for (int32_t i = 0; i < 49; ++i) leader.UpdateTypeBehaviour();
    EXPECT_EQ(leader.helmHealth, 0);
    EXPECT_EQ(leader.phase, ZombiePhase::SledCrash);
    EXPECT_EQ(leader.phaseCountdown, 150);
    EXPECT_EQ(rider->phase, ZombiePhase::SledCrash);
    EXPECT_FLOAT_EQ(rider->posY, leader.posY);

    // Setting the countdown to 0 skips the 150 ticks of the crash. The team then breaks up, and
    // the links are cleared on both sides, so neither keeps an id of the other.
    leader.phaseCountdown = 0;
    leader.UpdateTypeBehaviour();
    EXPECT_EQ(leader.phase, ZombiePhase::Normal);
    EXPECT_EQ(rider->leaderZombieId, 0u);
    EXPECT_EQ(leader.followerZombieIds[0], 0u);
}

TEST_F(ZombieKinds, TheYetiFleesWhenItsTimeRunsOutAndIsSeenLeftOf900) {
    Board& board = Lawn();
    Zombie& yeti = At(board, ZOMBIE_YETI, 3, 950.0f);
    // Neither condition holds yet: one tick is left on the timer and x is 950, so the yeti is
    // neither seen nor fleeing.
    yeti.phaseCountdown = 1;
    yeti.UpdateTypeBehaviour();
    EXPECT_FALSE(profile.achievementsEarned[7]);
    EXPECT_EQ(yeti.phase, ZombiePhase::Normal);
    // Only x is changed and posX stays at 950, so the sighting goes by the integer position.
    yeti.x = 899;
    yeti.phaseCountdown = 0;
    yeti.UpdateTypeBehaviour();
    EXPECT_TRUE(profile.achievementsEarned[7]);
    EXPECT_EQ(yeti.phase, ZombiePhase::YetiFlee);
    EXPECT_FLOAT_EQ(yeti.velX, 0.8f);
    EXPECT_TRUE(yeti.IsWalkingBackwards());
}

}  // namespace
