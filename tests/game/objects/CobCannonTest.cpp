// The cob cannon's aim: which touches take it, what the finger then holds, and the launch at the chosen point.
#include <gtest/gtest.h>

#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;

class CobCannon : public ::testing::Test, public ObjectsFixture {
protected:
    // Puts the cannon straight into the armed state, without the wait and the charge, and makes
    // the first touch the active one under id 5. The cursor of that touch is left empty, which the
    // aiming tests depend on.
    Plant& Armed(Board& lawn) {
        Plant& cannon = PlantAt(lawn, SeedType::COBCANNON, 3, 2);
        cannon.state = RudivUtate::COBCANNON_ARMED;
        lawn.activeTouch = &lawn.touches[0];
        lawn.touches[0].touchId = 5;
        return cannon;
    }
};

TEST_F(CobCannon, ATouchOnAnArmedCannonAimsItAndALaunchTakesThePoint) {
    Board& lawn = Lawn();
    Plant& cannon = Armed(lawn);
    ASSERT_TRUE(cannon.TakeCobCannonTouch(610, 320, 1));
    const HeldItemCursor& cursor = lawn.touches[0].cursor;
    EXPECT_EQ(cursor.cursorType, CursorType::CobCannonTarget);
    // The finger holds the cannon by its pool id, not as a seed, so the seed type must stay None.
    EXPECT_EQ(cursor.seedType, SeedType::None);
    EXPECT_EQ(cursor.cobCannonId, lawn.plants.GetId(&cannon));
    EXPECT_EQ(lawn.state.cobAimDelay, 30);
    EXPECT_EQ(lawn.state.cobAimX, 610);
    EXPECT_EQ(lawn.state.cobAimY, 320);

    // Cleared by hand, as nothing ticks the board between the aim and the shot.
    lawn.state.cobAimDelay = 0;
    lawn.FireCobCannonAt(600, 300, 1);
    EXPECT_EQ(cannon.state, RudivUtate::COBCANNON_LAUNCH);
    EXPECT_EQ(cannon.shotCountdown, 206);
    // The cannon stores a point 47 left of the one chosen, 600 - 47 = 553, and keeps the height as
    // given.
    EXPECT_EQ(cannon.targetX, 553);
    EXPECT_EQ(cannon.targetY, 300);
    EXPECT_EQ(lawn.touches[0].cursor.cursorType, CursorType::Normal);
}

TEST_F(CobCannon, ACobLaunchedAtAPointComesDownLeftOfItAndBurnsWithinItsReachOverThreeRows) {
    Board& lawn = Lawn();
    Plant& cannon = Armed(lawn);
    cannon.LaunchCob(600, 300);
    const Projectile* cob = nullptr;
    // Only the cannon is updated, so a cob that appears has not moved yet when it is checked. The
    // limit of 300 leaves room for the 206 ticks a launch counts down.
    for (int32_t tick = 0; tick < 300 && cob == nullptr; ++tick) {
        cannon.Update();
        for (const Projectile& shot : lawn.projectiles.Live()) cob = &shot;
        if (cob == nullptr) {
            EXPECT_GT(cannon.shotCountdown, 0);
        }
    }
    ASSERT_NE(cob, nullptr);
    EXPECT_EQ(cannon.shotCountdown, 1);  // launched at its crossing of 1
    EXPECT_EQ(cob->projectileType, ProjectileType::Cob);
    // Another 40 to the left of the cannon's stored target: 553 - 40 = 513.
    EXPECT_FLOAT_EQ(cob->cobTargetX, 513.0f);
    // The row is looked up from the stored target at 553, not from the chosen 600.
    const int32_t row = lawn.PixelToGridYKeepOnBoard(553, 300);
    EXPECT_EQ(cob->cobTargetRow, row);

    // The blast's centre is (593, the row's y + 40), its reach 115: a zombie's rectangle just inside or just past it.
    const int32_t centreX = 593;
    // Places a zombie by the left edge of its rectangle rather than by its position. With the edge
    // at 700 and 707 wanted, the shift is 7, and posX and x both move by it so that they stay in
    // step.
    const auto standingWithLeftEdgeAt = [&](int32_t inRow, int32_t left) {
        Zombie& zombie = *lawn.AddZombieInRow(ZombieType::ZOMBIE, inRow, 0);
        const int32_t shift = left - zombie.GetZombieRect().x;
        zombie.posX += static_cast<float>(shift);
        zombie.x += shift;
        return &zombie;
    };
    // The reach ends at 593 + 115 = 708, so an edge at 707 burns and one at 709 does not. The rows
    // above and below burn too, while the zombie two rows down is spared although its edge is just
    // 10 right of the centre.
    const std::vector<std::pair<Zombie*, bool>> zombies = {
        {standingWithLeftEdgeAt(row, centreX + 114), true},     {standingWithLeftEdgeAt(row, centreX + 116), false},
        {standingWithLeftEdgeAt(row - 1, centreX + 40), true},  {standingWithLeftEdgeAt(row + 1, centreX + 40), true},
        {standingWithLeftEdgeAt(row + 2, centreX + 10), false}, {standingWithLeftEdgeAt(row, centreX - 50), true},
    };
    // The loop above found the cob through a pointer to const; its id gets the same object from
    // the pool in a form that can be updated.
    Projectile& flying = *lawn.projectiles.TryGet(lawn.projectiles.GetId(cob));
    float cameDownAt = -1.0f;
    for (int32_t tick = 0; tick < 600 && !flying.mDead; ++tick) {
        flying.Update();
        // Keeps the first posX at which velZ has turned positive, the start of the descent; -1
        // means not seen yet.
        if (cameDownAt < 0.0f && flying.velZ > 0.0f) cameDownAt = flying.posX;
    }
    ASSERT_TRUE(flying.mDead);
    EXPECT_NEAR(cameDownAt, 513.0f, 0.01f);  // its sideways drift is a thousandth a tick
    for (size_t i = 0; i < zombies.size(); ++i) {
        EXPECT_EQ(zombies[i].first->IsDeadOrDying(), zombies[i].second) << i;
    }
}

TEST_F(CobCannon, TouchesThatDoNothing) {
    struct Case {
        const char* name;
        void (*spoil)(Board&, Plant&);
        int32_t flag;
    };
    // Each case spoils one condition of an otherwise valid touch. In the last one nothing is
    // changed but the flag, -1 instead of 1, so the flag alone must refuse it.
    const Case cases[] = {
        {"another finger aims it",
         [](Board& b, Plant& p) {
             b.touches[4].cursor.cursorType = CursorType::CobCannonTarget;
             b.touches[4].cursor.cobCannonId = b.plants.GetId(&p);
         },
         1},
        {"not armed", [](Board&, Plant& p) { p.state = RudivUtate::COBCANNON_CHARGE; }, 1},
        {"the finger holds a seed",
         [](Board& b, Plant&) {
             b.touches[0].cursor.cursorType = CursorType::PlantFromBank;
             b.touches[0].cursor.seedType = SeedType::PEASHOOTER;
         },
         1},
        {"a released touch", [](Board&, Plant&) {}, -1},
    };
    for (const Case& c : cases) {
        // A fresh lawn per case, so that one case's cursor or state cannot make the next one pass.
        Board& lawn = Lawn();
        Plant& cannon = Armed(lawn);
        c.spoil(lawn, cannon);
        // Read after the spoiling, so a refused touch must leave even a spoiled cursor as it was,
        // such as the seed from the bank.
        const CursorType held = lawn.touches[0].cursor.cursorType;
        EXPECT_FALSE(cannon.TakeCobCannonTouch(600, 300, c.flag)) << c.name;
        EXPECT_EQ(lawn.touches[0].cursor.cursorType, held) << c.name;
        EXPECT_EQ(lawn.state.cobAimDelay, 0) << c.name;
    }
}

TEST_F(CobCannon, AnUnarmedCannonChargesWhenItsCountdownRunsOutAndArmsWhenTheChargeEnds) {
    Board& lawn = Lawn();
    Plant& cannon = PlantAt(lawn, SeedType::COBCANNON, 3, 2);
    cannon.state = RudivUtate::COBCANNON_UNARMED;
    // The countdown is set by hand before each step, so one call shows one transition: 2 keeps the
    // cannon unarmed, 0 starts the charge.
    cannon.stateCountdown = 2;
    cannon.UpdateCobCannon();
    EXPECT_EQ(cannon.state, RudivUtate::COBCANNON_UNARMED);
    cannon.stateCountdown = 0;
    cannon.UpdateCobCannon();
    EXPECT_EQ(cannon.state, RudivUtate::COBCANNON_CHARGE);
    cannon.UpdateCobCannon();  // no body here: the charge has finished at once
    EXPECT_EQ(cannon.state, RudivUtate::COBCANNON_ARMED);
}

}  // namespace
