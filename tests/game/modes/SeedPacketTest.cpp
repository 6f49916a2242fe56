/*
 * Follows a seed packet from its first recharge through being touched, held, refused, planted and
 * recharged, and as a slot machine reel. Most tests build a level with chosen seeds, send touches
 * through the board, and then look at the packet, the finger's cursor, the recorded sounds and the
 * message widget. Recharges and reels are advanced by calling the packet's update for a set number
 * of ticks, and one rule recurs: a packet becomes ready on the tick after refreshTime has passed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "generated/resources/ResourceHandles.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

class SeedPackets : public ::testing::Test, public PlayingBoard {
public:
    /// The banner's text for a key: this test has no string file, so the key shows as missing.
    static std::wstring Shown(const std::wstring& key) { return L"<Missing " + key + L">"; }
};

TEST_F(SeedPackets, APlantedPeashooterIsReadyOnThe751stTickOfItsRecharge) {
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER});
    SeedPacket& packet = Packet(0);
    ASSERT_TRUE(packet.CanPickUp());
    TouchPacket(1, 0);
    ASSERT_EQ(board->touches[0].cursor.cursorType, CursorType::PlantFromBank);
    // The packet goes inactive as soon as it is taken, before anything is planted; the recharge
    // starts in WasPlanted.
    EXPECT_FALSE(packet.active);
    packet.WasPlanted();
    EXPECT_EQ(packet.refreshTime, 750);
    EXPECT_EQ(packet.timesUsed, 1);
    // The counter has to pass refreshTime, not just reach it: after 750 ticks the packet is still
    // waiting, and one more makes it ready.
    Tick(packet, 750);
    EXPECT_FALSE(packet.CanPickUp());
    Tick(packet, 1);
    EXPECT_TRUE(packet.CanPickUp());
}

// One row of the first-recharge table: the conditions on entry and the expected refreshTime.
struct FirstRecharge {
    GameMode mode;
    int32_t stagesDone;
    SeedType seed;
    int32_t ticks;  // 0: ready at once
};

TEST_F(SeedPackets, TheFirstRechargeFollowsThePlantsRechargeAndTheMode) {
    const std::vector<FirstRecharge> cases = {
        {GameMode::Adventure, 0, SeedType::CHERRYBOMB, 3500},    // a 5000-tick plant
        {GameMode::Adventure, 0, SeedType::WALLNUT, 2000},       // a 3000-tick plant
        {GameMode::Adventure, 0, SeedType::GATLINGPEA, 3500},    // an upgrade
        {GameMode::Adventure, 0, SeedType::PEASHOOTER, 0},       // a 750-tick plant
        {GameMode::SurvivalDay, 0, SeedType::GATLINGPEA, 8000},  // an upgrade in survival
        {GameMode::SurvivalDay, 0, SeedType::CHERRYBOMB, 3500},
        {GameMode::SurvivalDay, 1, SeedType::CHERRYBOMB, 0},  // survival's second stage
        {GameMode::SurvivalDay, 1, SeedType::GATLINGPEA, 0},
        {GameMode::Grelmish, 0, SeedType::CHERRYBOMB, 0},
        {GameMode::LastStand, 0, SeedType::CHERRYBOMB, 0},
    };
    for (const FirstRecharge& row : cases) {
        Board& board = Make(row.mode, 4);
        // Set before the packet gets its type, because SetPacketType settles the first recharge
        // then and there. In survival the same cherry bomb gets 3500 ticks at stage count 0 and
        // none at 1.
        board.challenge->stageCount = row.stagesDone;
        SeedPacket& packet = board.seedBank->seedPackets[0];
        packet.SetPacketType(row.seed, SeedType::None);
        SCOPED_TRACE(testing::Message() << "mode " << ModeNumber(row.mode) << " seed " << static_cast<int>(row.seed));
        EXPECT_EQ(packet.refreshTime, row.ticks);
        // Zero ticks must mean ready, not a recharge of no length: the packet is active and not
        // refreshing.
        EXPECT_EQ(packet.active, row.ticks == 0);
        EXPECT_EQ(packet.refreshing, row.ticks != 0);
    }
}

TEST_F(SeedPackets, AStartingRechargeEndsAfterItsTicks) {
    Level(GameMode::Adventure, 4, {SeedType::CHERRYBOMB, SeedType::WALLNUT});
    // The starting recharge follows the same rule as a normal one, so 3500 and 2000 ticks are each
    // one short.
    Tick(Packet(0), 3500);
    Tick(Packet(1), 2000);
    EXPECT_FALSE(Packet(0).CanPickUp());
    EXPECT_FALSE(Packet(1).CanPickUp());
    Tick(Packet(0), 1);
    Tick(Packet(1), 1);
    EXPECT_TRUE(Packet(0).CanPickUp());
    EXPECT_TRUE(Packet(1).CanPickUp());
}

TEST_F(SeedPackets, AnUpgradeWithoutItsBasePlantIsGreyAndBuzzesWithItsAdvice) {
    Level(GameMode::Adventure, 4, {SeedType::GATLINGPEA}, 300);
    SeedPacket& packet = Packet(0);
    packet.SetPacketType(SeedType::GATLINGPEA, SeedType::None);
    // Ends the starting recharge an upgrade gets, so the missing base plant is the one thing left
    // that can refuse it.
    packet.Deactivate();
    packet.Activate();
    int32_t grey = 0;
    // Starts at a value other than the expected 0, so the check shows that GetDrawState really
    // wrote it.
    float fraction = 1.0f;
    packet.GetDrawState(grey, fraction);
    EXPECT_EQ(grey, 128);
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_FALSE(packet.CanPickUp());

    TouchPacket(1, 0);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_BUZZER});
    EXPECT_EQ(board->messageWidget->GetText(), Shown(L"ADVICE_PLANT_NEEDS_REPEATER"));
    EXPECT_EQ(board->messageWidget->style, MessageStyle::HintLong);
    EXPECT_EQ(board->state.adviceId, 32);
    // A refused touch leaves no trace on the finger or the packet: the cursor stays normal and the
    // packet stays active.
    EXPECT_EQ(board->touches[0].cursor.cursorType, CursorType::Normal);
    EXPECT_TRUE(packet.active);
}

TEST_F(SeedPackets, ARechargingPacketOnlyBuzzes) {
    Level(GameMode::Adventure, 4, {SeedType::GATLINGPEA}, 300);
    // The same upgrade without its base plant, but still in its starting recharge. The recharge is
    // what the touch answers to, so the buzzer sounds and no advice about the base plant appears.
    ASSERT_TRUE(Packet(0).refreshing);
    TouchPacket(1, 0);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_BUZZER});
    EXPECT_FALSE(board->messageWidget->IsBeingDisplayed());
    EXPECT_EQ(board->touches[0].cursor.cursorType, CursorType::Normal);
}

TEST_F(SeedPackets, ASecondFingerIsRefusedWhenTheSunCoversEachSeedButNotBoth) {
    // 200 sun pays for either seed alone but not for the two together, so the seed already in hand
    // has to be counted against the second.
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER, SeedType::SNOWPEA}, 200);
    TouchPacket(1, 0);
    ASSERT_EQ(board->touches[0].cursor.packetIndex, 0);
    // Drops the sound of the first pick-up, leaving the buzzer alone to compare.
    sounds.clear();
    TouchPacket(2, 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_BUZZER});
    EXPECT_EQ(board->state.sunFlashCountdown, 70);
    // The refusal also takes the first seed out of the other finger's hand, so no touch holds a
    // seed and both packets are active again.
    for (const BoardTouch& slot : board->touches) EXPECT_EQ(slot.cursor.cursorType, CursorType::Normal);
    EXPECT_TRUE(Packet(0).active);
    EXPECT_TRUE(Packet(1).active);
}

TEST_F(SeedPackets, TappingTheHeldPacketAgainPutsItsSeedBack) {
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER});
    TouchPacket(1, 0);
    ASSERT_TRUE(Packet(0).IsHeld());
    // Lifting the finger on the packet itself makes this a tap: the seed stays in hand, and a new
    // finger on the same packet returns it.
    board->TouchEnded(Finger(1, PacketX(0), kPacketY));
    TouchPacket(2, 0);
    EXPECT_FALSE(Packet(0).IsHeld());
    EXPECT_TRUE(Packet(0).active);
}

TEST_F(SeedPackets, TheLevelOneRefreshAdviceComesOnceAndOnlyAfterTheSunAdvice) {
    Level(GameMode::Adventure, 1, {SeedType::PEASHOOTER});
    profile.adventureCompletions = 0;
    // Makes the packet unavailable without starting a recharge, so a touch reaches the refusal
    // that may give the advice.
    Packet(0).Deactivate();
    TouchPacket(1, 0);
    EXPECT_FALSE(board->messageWidget->IsBeingDisplayed());
    board->TouchEnded(Finger(1, PacketX(0), kPacketY));

    // Entry 0 stands for the sun advice having been shown; until it is set the same touch stays
    // silent.
    board->state.adviceShown[0] = true;
    TouchPacket(2, 0);
    EXPECT_EQ(board->messageWidget->GetText(), Shown(L"ADVICE_SEED_REFRESH"));
    board->TouchEnded(Finger(2, PacketX(0), kPacketY));
    // Takes the first message down, so that a repeat at the third touch could not be mistaken for
    // the old text.
    board->messageWidget->ClearLabel();
    ASSERT_FALSE(board->messageWidget->IsBeingDisplayed());
    TouchPacket(3, 0);
    EXPECT_FALSE(board->messageWidget->IsBeingDisplayed());
}

TEST_F(SeedPackets, TakingTheSeedMovesThePlantingTutorialsOn) {
    // One pick-up: the tutorial state before it, the seed taken, and the state expected after it.
    // Taking a peashooter where a sunflower is wanted leads to the refresh state, not the plant
    // state.
    struct Step {
        TutorialState before;
        SeedType seed;
        TutorialState after;
    };
    const std::vector<Step> steps = {
        {TutorialState::Level1PickUpPeashooter, SeedType::PEASHOOTER, TutorialState::Level1PlantPeashooter},
        {TutorialState::Level2PickUpSunflower, SeedType::SUNFLOWER, TutorialState::Level2PlantSunflower},
        {TutorialState::Level2PickUpSunflower, SeedType::PEASHOOTER, TutorialState::Level2RefreshSunflower},
        {TutorialState::MoreSunflowersPickUp, SeedType::SUNFLOWER, TutorialState::MoreSunflowersPlant},
        {TutorialState::MoreSunflowersPickUp, SeedType::PEASHOOTER, TutorialState::MoreSunflowersRefresh},
    };
    for (const Step& step : steps) {
        Level(GameMode::Adventure, 4, {step.seed});
        board->state.tutorialState = static_cast<int32_t>(step.before);
        TouchPacket(1, 0);
        EXPECT_EQ(board->state.tutorialState, static_cast<int32_t>(step.after));
        // Sounds may pile up from row to row, so the last one is checked and not the whole list.
        EXPECT_EQ(sounds.back(), SOUND_SEEDLIFT);
    }
    // The whack-a-zombie hint, waiting or flashing the packets, is done with at the first packet taken.
    constexpr int32_t kWhackHintWaiting = 28;
    constexpr int32_t kWhackHintFlashing = 29;
    constexpr int32_t kWhackHintDone = 30;
    for (const int32_t before : {kWhackHintWaiting, kWhackHintFlashing}) {
        Level(GameMode::WhackAZombie, 0, {SeedType::PEASHOOTER, SeedType::WALLNUT, SeedType::CHERRYBOMB});
        board->state.tutorialState = before;
        TouchPacket(1, 0);
        EXPECT_EQ(board->state.tutorialState, kWhackHintDone) << before;
    }
}

TEST_F(SeedPackets, ARechargedPeashooterSendsTheLevelOneTutorialBackToItsPacket) {
    Level(GameMode::Adventure, 1, {SeedType::PEASHOOTER});
    board->state.tutorialState = static_cast<int32_t>(TutorialState::Level1RefreshPeashooter);
    SeedPacket& packet = Packet(0);
    packet.Deactivate();
    // A peashooter starts ready, so a short recharge is set by hand. With refreshTime 2 the
    // tutorial must not move after two ticks, but on the third, when the packet becomes ready.
    packet.refreshing = true;
    packet.refreshTime = 2;
    Tick(packet, 2);
    EXPECT_EQ(board->state.tutorialState, static_cast<int32_t>(TutorialState::Level1RefreshPeashooter));
    Tick(packet, 1);
    EXPECT_EQ(board->state.tutorialState, static_cast<int32_t>(TutorialState::Level1PickUpPeashooter));
}

TEST_F(SeedPackets, OnTheLastStandAPlantedPacketIsReadyAgainUntilTheOnslaught) {
    Level(GameMode::LastStand, 0, {SeedType::PEASHOOTER});
    SeedPacket& packet = Packet(0);
    packet.Deactivate();
    packet.WasPlanted();
    // Before the onslaught WasPlanted skips the recharge, so the packet is active again without a
    // single tick.
    EXPECT_TRUE(packet.active);
    board->challenge->challengeState = ChallengeState::LastStandOnslaught;
    // Same steps as above with just the challenge state changed, and now the usual 750-tick
    // recharge applies.
    packet.Deactivate();
    packet.WasPlanted();
    EXPECT_FALSE(packet.active);
    EXPECT_TRUE(packet.refreshing);
    EXPECT_EQ(packet.refreshTime, 750);
}

TEST_F(SeedPackets, ACostOfAThousandIsPrintedShort) {
    // The short form begins at exactly 1000; 999 is still written out in full.
    EXPECT_EQ(FormatPacketCost(1000), L"1k");
    EXPECT_EQ(FormatPacketCost(999), L"999");
    EXPECT_EQ(FormatPacketCost(0), L"0");
}

TEST_F(SeedPackets, AStoppingReelCrawlsUntilItsPictureHasRolledIn) {
    Level(GameMode::SlotMachine, 0, {SeedType::SUNFLOWER, SeedType::SUNFLOWER, SeedType::SUNFLOWER});
    SeedPacket& reel = Packet(0);
    reel.StartSlotMachine();
    ASSERT_EQ(reel.reelSpinCountdown, 400);
    // Kept because this is the picture due to roll in; the reel must end up showing it as its
    // packetType.
    const SeedType first = reel.reelNextSeed;
    // Hold the reel just short of a picture when the countdown runs out.
    reel.reelSpinCountdown = 1;
    // Half a picture is still to come. With the countdown at 1, a reel that simply counted down
    // would stop here between two pictures, so the countdown must hold at 1.
    reel.reelPosition = 0.5f;
    reel.Update();
    EXPECT_EQ(reel.reelSpinCountdown, 1);
    EXPECT_FALSE(reel.active && reel.reelSpinCountdown == 0);
    // Counts the update already made above. The limit of 1000 in the loop turns a reel that never
    // stops into a failed check instead of a hang.
    int32_t ticks = 1;
    while (reel.reelSpinCountdown > 0 && ticks < 1000) {
        reel.Update();
        ++ticks;
    }
    // At speed 1 (a picture a second) half a picture takes 50 ticks, one more as the hundredths add up in floats.
    EXPECT_GE(ticks, 50);
    EXPECT_LE(ticks, 51);
    EXPECT_EQ(reel.packetType, first);
    // An exact comparison is right here: the stop sets the position to zero and does not leave the
    // small remainder of the added hundredths.
    EXPECT_EQ(reel.reelPosition, 0.0f);
    EXPECT_TRUE(reel.active);
}

TEST_F(SeedPackets, TheDiamondSwitchLeavesOnlyDiamondsOnTheReels) {
    Level(GameMode::SlotMachine, 0, {SeedType::SUNFLOWER, SeedType::SUNFLOWER, SeedType::SUNFLOWER});
    board->forceSlotMachineDiamonds = true;
    // The pick is random, so twenty rounds on all three reels make it very unlikely that another
    // seed stays unseen by chance.
    for (int32_t pull = 0; pull < 20; ++pull) {
        for (size_t slot = 0; slot < 3; ++slot) {
            Packet(slot).PickSlotMachineSeed();
            EXPECT_EQ(static_cast<int32_t>(Packet(slot).reelNextSeed), 58);
        }
    }
}

TEST_F(SeedPackets, ALonelyPeashooterIsPickedTwiceAsOftenAsTheOtherPlants) {
    Level(GameMode::SlotMachine, 0, {SeedType::SUNFLOWER, SeedType::SUNFLOWER, SeedType::SUNFLOWER});
    // Indexed by seed type number, so it needs 59 entries to hold 58, the diamond.
    std::array<int32_t, 59> counts{};
    // A fixed seed gives the same picks on each run, so the tolerance below cannot pass one time
    // and fail the next.
    Kavo::gRandom.Seed(99);
    for (int32_t pick = 0; pick < 63000; ++pick) {
        Packet(0).PickSlotMachineSeed();
        ++counts[static_cast<size_t>(Packet(0).reelNextSeed)];
    }
    // Weights 100, 200, 100, 100, 100 and 30 of 630: a thousand picks per ten weight.
    const auto near = [](int32_t count, int32_t expected) { return std::abs(count - expected) < expected / 10; };
    EXPECT_TRUE(near(counts[0], 20000)) << counts[0];
    EXPECT_TRUE(near(counts[1], 10000)) << counts[1];
    EXPECT_TRUE(near(counts[58], 3000)) << counts[58];
}

TEST_F(SeedPackets, TouchingAReelOnlyShowsTheHandleAdvice) {
    Level(GameMode::SlotMachine, 0, {SeedType::SUNFLOWER, SeedType::SUNFLOWER, SeedType::SUNFLOWER});
    board->challenge->slotSpinCount = 5;
    Packet(0).MouseDown();
    EXPECT_EQ(board->messageWidget->GetText(), Shown(L"ADVICE_SLOT_MACHINE_PULL"));
    // Showing the advice also sets the spin count back from 5 to 2. The reel is not taken in hand,
    // as a normal packet would be.
    EXPECT_EQ(board->challenge->slotSpinCount, 2);
    EXPECT_FALSE(Packet(0).IsHeld());
}

}  // namespace
