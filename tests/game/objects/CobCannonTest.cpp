// The cob cannon's aim: which touches take it, what the finger then holds, and the launch at the chosen point.
#include <gtest/gtest.h>

#include "game/objects/Plant.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;

class CobCannon : public ::testing::Test, public ObjectsFixture {
protected:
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
    EXPECT_EQ(cursor.seedType, SeedType::None);
    EXPECT_EQ(cursor.cobCannonId, lawn.plants.GetId(&cannon));
    EXPECT_EQ(lawn.state.cobAimDelay, 30);
    EXPECT_EQ(lawn.state.cobAimX, 610);
    EXPECT_EQ(lawn.state.cobAimY, 320);

    lawn.state.cobAimDelay = 0;
    lawn.FireCobCannonAt(600, 300, 1);
    EXPECT_EQ(cannon.state, RudivUtate::COBCANNON_LAUNCH);
    EXPECT_EQ(cannon.shotCountdown, 206);
    EXPECT_EQ(cannon.targetX, 553);
    EXPECT_EQ(cannon.targetY, 300);
    EXPECT_EQ(lawn.touches[0].cursor.cursorType, CursorType::Normal);
}

TEST_F(CobCannon, TouchesThatDoNothing) {
    struct Case {
        const char* name;
        void (*spoil)(Board&, Plant&);
        int32_t flag;
    };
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
        Board& lawn = Lawn();
        Plant& cannon = Armed(lawn);
        c.spoil(lawn, cannon);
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
