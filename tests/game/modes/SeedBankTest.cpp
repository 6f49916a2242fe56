/*
 * Tests the seed bank in its two roles, as a conveyor belt and as a plain row of packets. The belt
 * tests start from an empty bank opened to all its slots, then add, move and remove packets and
 * follow offsetX, which is a packet's distance from its own slot. The plain tests cover hit
 * testing at both art sizes, finishing recharges after a round, and counting packets held by
 * fingers.
 */
#include <gtest/gtest.h>

#include "game/app/LayoutConstants.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

class SeedBankBelt : public ::testing::Test, public PlayingBoard {
public:
    // Opens all slots on a level without chosen seeds, so the belt starts empty. The returned
    // reference belongs to the current board and is good until another level is made.
    SeedBank& Belt() {
        Level(GameMode::Adventure, 10, {});
        SeedBank& bank = *board->seedBank;
        bank.numPackets = SeedBank::kPacketSlots;
        return bank;
    }
};

TEST_F(SeedBankBelt, APacketBehindOneFarOutEntersAPacketAndAGapBehindIt) {
    SeedBank& bank = Belt();
    bank.AddConveyorSeed(SeedType::PEASHOOTER);
    EXPECT_EQ(bank.seedPackets[0].offsetX, 613);
    bank.seedPackets[0].offsetX = 600;
    bank.AddConveyorSeed(SeedType::WALLNUT);
    // The gap is 40 pixels: 600 + 40. Slot 1 already lies 65 further right than slot 0, so the
    // packet stands 105 pixels behind the one ahead, its width plus the gap.
    EXPECT_EQ(bank.seedPackets[1].offsetX, 640);
    EXPECT_EQ(bank.seedPackets[1].packetType, SeedType::WALLNUT);
    EXPECT_TRUE(bank.seedPackets[1].active);

    bank.seedPackets[1].offsetX = 0;
    bank.seedPackets[0].offsetX = 0;
    bank.AddConveyorSeed(SeedType::WALLNUT);
    // With the packets ahead at rest, the new one enters at the belt's usual end. Slot 2 is 130
    // pixels along, so an offset of 483 is the same place as 613 from slot 0.
    EXPECT_EQ(bank.seedPackets[2].offsetX, 613 - 2 * 65);
}

TEST_F(SeedBankBelt, ATenthPacketFindsNoRoom) {
    SeedBank& bank = Belt();
    for (int32_t i = 0; i < 9; ++i) bank.AddConveyorSeed(SeedType::PEASHOOTER);
    EXPECT_EQ(bank.CountConveyorPackets(), 9);
    // A copy of all nine packets, to show that the refused tenth neither replaces nor moves one of
    // them.
    const std::array<SeedPacket, 9> before = bank.seedPackets;
    bank.AddConveyorSeed(SeedType::WALLNUT);
    EXPECT_EQ(bank.CountPacketsOfType(SeedType::WALLNUT), 0);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(bank.seedPackets[i].offsetX, before[i].offsetX);
}

TEST_F(SeedBankBelt, PlantingFromTheMiddleSlidesThePacketsBehindOnWithoutAJump) {
    SeedBank& bank = Belt();
    const std::array kinds = {SeedType::PEASHOOTER, SeedType::SUNFLOWER, SeedType::WALLNUT, SeedType::SNOWPEA,
                              SeedType::CHERRYBOMB};
    for (const SeedType kind : kinds) bank.AddConveyorSeed(kind);
    // Offsets of 0, 3, 6, 9 and 12 differ, so a packet that took over the wrong offset would show.
    for (size_t i = 0; i < 5; ++i) bank.seedPackets[i].offsetX = static_cast<int32_t>(i) * 3;
    board->touches[1].cursor.cursorType = CursorType::PlantFromBank;
    board->touches[1].cursor.packetIndex = 4;
    board->touches[2].cursor.cursorType = CursorType::PlantFromBank;
    board->touches[2].cursor.packetIndex = 1;

    bank.RemoveConveyorSeed(2);
    EXPECT_EQ(bank.seedPackets[2].packetType, SeedType::SNOWPEA);
    // The packet goes from slot 3 to slot 2, whose place is 65 pixels further left; adding 65 to
    // its offset of 9 keeps it where it was drawn.
    EXPECT_EQ(bank.seedPackets[2].offsetX, 9 + 65);
    EXPECT_EQ(bank.seedPackets[3].packetType, SeedType::CHERRYBOMB);
    EXPECT_EQ(bank.seedPackets[3].offsetX, 12 + 65);
    EXPECT_TRUE(bank.seedPackets[4].IsEmpty());
    // Cursors refer to packets by index, so a finger on a packet behind the gap must follow it
    // from 4 to 3, while index 1, ahead of the gap, stays.
    EXPECT_EQ(board->touches[1].cursor.packetIndex, 3);
    EXPECT_EQ(board->touches[2].cursor.packetIndex, 1);
    EXPECT_EQ(bank.CountConveyorPackets(), 4);
}

TEST_F(SeedBankBelt, TheBeltMovesAPixelEveryFourTicksWithTheSmallArt) {
    SeedBank& bank = Belt();
    bank.AddConveyorSeed(SeedType::PEASHOOTER);
    for (int32_t tick = 0; tick < 3; ++tick) bank.UpdateConveyorMotion();
    EXPECT_EQ(bank.seedPackets[0].offsetX, 613);
    bank.UpdateConveyorMotion();
    EXPECT_EQ(bank.seedPackets[0].offsetX, 612);
    // 2800 ticks are 700 pixels of travel, more than the 612 left, so this also shows that the
    // packet stops at 0 and does not run past its slot.
    for (int32_t tick = 0; tick < 4 * 700; ++tick) bank.UpdateConveyorMotion();
    EXPECT_EQ(bank.seedPackets[0].offsetX, 0);
}

TEST_F(SeedBankBelt, ABeltPacketIsPlantedForFreeAndLeavesTheBelt) {
    SeedBank& bank = Belt();
    // No sun at all, so picking the packet up can succeed only if the belt asks no price.
    board->state.sun = 0;
    bank.AddConveyorSeed(SeedType::CHERRYBOMB);
    bank.AddConveyorSeed(SeedType::WALLNUT);
    bank.seedPackets[0].offsetX = 0;
    EXPECT_TRUE(bank.seedPackets[0].CanPickUp());
    TouchPacket(1, 0);
    ASSERT_TRUE(bank.seedPackets[0].IsHeld());
    bank.seedPackets[0].WasPlanted();
    // Planting removes the packet and closes the gap, so index 0 now means the wall-nut that was
    // behind it.
    EXPECT_EQ(bank.seedPackets[0].packetType, SeedType::WALLNUT);
    EXPECT_EQ(bank.CountConveyorPackets(), 1);
}

class SeedBankPlain : public ::testing::Test, public PlayingBoard {};

TEST_F(SeedBankPlain, TheHitTestStopsFivePixelsShortOfTheBanksRightEdge) {
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER});
    SeedBank& bank = *board->seedBank;
    // Puts the bank's right edge inside the first packet, so that the bank's limit decides the
    // result and not the packet's own edge.
    bank.width = Packet(0).x + 20;
    HitResult hit;
    EXPECT_TRUE(bank.MouseHitTest(bank.x + bank.width - 5, kPacketY, hit));
    EXPECT_EQ(hit.kind, HitKind::SeedPacket);
    EXPECT_EQ(hit.packet, &Packet(0));
    EXPECT_FALSE(bank.MouseHitTest(bank.x + bank.width - 4, kPacketY, hit));
    // A miss also clears the result left from the hit before it.
    EXPECT_EQ(hit.kind, HitKind::Nothing);
    // Widened so that the packet's own edges decide: it is 65 by 90 pixels, and the first pixel
    // past the right or the bottom edge no longer counts.
    bank.width = 1000;
    EXPECT_FALSE(bank.MouseHitTest(bank.x + Packet(0).x + 65, kPacketY, hit));
    EXPECT_FALSE(bank.MouseHitTest(bank.x + Packet(0).x + 10, SeedPacket::kY + 90, hit));
}

TEST_F(SeedBankPlain, AtTheHighArtAPacketAnswersATouchWhereItIsDrawn) {
    // The art size comes first because the level's packet positions are laid out in art pixels.
    ChooseAndApplyArtResolution(2048, 1536);
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER, SeedType::SUNFLOWER});
    SeedBank& bank = *board->seedBank;
    bank.width = 1000;
    // The second packet is drawn from the art's pixel x of its slot: half that in layout pixels.
    const int32_t drawnLeft = UnscaleByArtScale(Packet(1).x);
    HitResult hit;
    EXPECT_TRUE(bank.MouseHitTest(bank.x + drawnLeft + 2, kPacketY, hit));
    EXPECT_EQ(hit.packet, &Packet(1));
    EXPECT_TRUE(bank.MouseHitTest(bank.x + drawnLeft + 62, kPacketY, hit));
    EXPECT_EQ(hit.packet, &Packet(1));
    EXPECT_FALSE(bank.MouseHitTest(bank.x + UnscaleByArtScale(Packet(0).x) - 2, kPacketY, hit));
    // Puts the shared layout values back for later tests. The checks above are non-fatal, so this
    // line is reached even if one fails.
    InitLayoutConstants();
}

TEST_F(SeedBankPlain, AWonStageFinishesEveryRechargeAtOnce) {
    // The cherry bomb and the wall-nut begin with a recharge and the peashooter does not, so both
    // starting states are covered.
    Level(GameMode::Adventure, 4, {SeedType::CHERRYBOMB, SeedType::WALLNUT, SeedType::PEASHOOTER});
    board->seedBank->ResetAfterRound();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Packet(i).active);
        EXPECT_FALSE(Packet(i).refreshing);
    }
}

TEST_F(SeedBankPlain, TheCountOfHeldPacketsCountsFingersOnBankPackets) {
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER, SeedType::SUNFLOWER, SeedType::WALLNUT});
    EXPECT_EQ(board->seedBank->CountHeldPackets(), 0);
    TouchPacket(1, 0);
    TouchPacket(2, 1);
    EXPECT_EQ(board->seedBank->CountHeldPackets(), 2);
}

}  // namespace
