/*
 * Drives the slot machine mode through a test board: the handle by touches, the pay-out by direct
 * calls with chosen reels, and the clock by repeated calls of the update. The fixture starts a
 * level with a given amount of sun, gathers the coins that fell and reads the banner, and the
 * tests compare these with fixed tables and positions. Starting a level again within a test gives
 * it a fresh board, which keeps the coins of one case out of the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>
#include <vector>

#include "game/app/LayoutConstants.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/modes/bank/SeedBank.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum SeedType;

class SlotMachine : public ::testing::Test, public PlayingBoard {
protected:
    Challenge& Rules() { return *board->challenge; }
    Board& Play(int32_t sun) { return Level(GameMode::SlotMachine, 0, {PEASHOOTER, SUNFLOWER, WALLNUT}, sun); }
    struct Dropped {
        CoinType type;
        int32_t x;
        int32_t y;
        SeedType seed;
    };
    std::vector<Dropped> Coins() const {
        std::vector<Dropped> found;
        // Starting from null asks for the first coin; the call moves the pointer on and answers
        // false after the last.
        for (Coin* coin = nullptr; board->IterateCoins(coin);) {
            found.push_back({coin->coinType, static_cast<int32_t>(coin->posX), static_cast<int32_t>(coin->posY),
                             coin->usableSeedType});
        }
        return found;
    }
    /// Whether the banner shows the text of the key (a test has no string table, so the key stands in).
    bool Shows(const std::wstring& key) const {
        // Cuts the brackets off, so "[ADVICE_X]" is sought as "ADVICE_X". The key must not be
        // empty, because substr(1) would throw on it.
        const std::wstring bare = key.substr(1, key.size() - 2);
        return board->messageWidget->IsBeingDisplayed() &&
               board->messageWidget->GetText().find(bare) != std::wstring::npos;
    }
    void PullHandle() {
        const std::array<int32_t, 4> rect = Rules().SlotMachineHitRect();
        // The hit rectangle is scaled like the touch, and both halves land on the same point
        // inside it, 200 right and 70 down from its corner.
        board->TouchBegan(Finger(1, ScaleByArtScale(rect[0] + 200), ScaleByArtScale(rect[1] + 70)));
        board->TouchEnded(Finger(1, ScaleByArtScale(rect[0] + 200), ScaleByArtScale(rect[1] + 70)));
    }
};

TEST_F(SlotMachine, APullTakes25SunAndSpinsTheReelsUntilThePayOut) {
    Play(60);
    PullHandle();
    // One pull costs 25, so 60 becomes 35.
    EXPECT_EQ(board->state.sun, 35);
    EXPECT_EQ(Rules().challengeState, ChallengeState::SlotMachineSpinning);
    EXPECT_EQ(Rules().slotSpinCount, 1);
    EXPECT_EQ(board->slotMachinePulls, 1);
    EXPECT_EQ(std::ranges::count(sounds, SOUND_SLOT_MACHINE), 1);
    // A spinning machine is no handle: a second touch pulls nothing.
    PullHandle();
    EXPECT_EQ(board->state.sun, 35);
    // The reels spin 400 ticks and crawl on until their pictures have rolled in.
    for (int32_t tick = 0; tick < 2000 && Rules().challengeState != ChallengeState::Normal; ++tick) {
        // The packets move before the machine looks at them, tick by tick. The limit of 2000 turns
        // a machine that does not stop into a failed check below instead of an endless loop.
        for (size_t reel = 0; reel < 3; ++reel) Packet(reel).Update();
        Rules().SlotMachineUpdate();
    }
    EXPECT_EQ(Rules().challengeState, ChallengeState::Normal);
    for (size_t reel = 0; reel < 3; ++reel) {
        const SeedType shown = Packet(reel).packetType;
        // A reel may rest on one of the two special pictures or on a seed type that comes before
        // GRELMISH_SHUFFLE in the enum.
        EXPECT_TRUE(shown == SLOT_MACHINE_SUN || shown == SLOT_MACHINE_DIAMOND || shown < SeedType::GRELMISH_SHUFFLE)
            << "reel " << reel;
    }
    // Without the sun for a pull the handle refuses.
    board->state.sun = 20;
    PullHandle();
    EXPECT_EQ(board->state.sun, 20);
    EXPECT_EQ(Rules().challengeState, ChallengeState::Normal);
}

TEST_F(SlotMachine, TheReelsPayByTheTable) {
    struct Case {
        std::array<SeedType, 3> reels;
        const wchar_t* advice;
        std::vector<Dropped> coins;
    };
    // A pair counts in whichever two reels it stands. Two suns pay four coins 15 apart from 320
    // on, three equal packets pay three coins 20 apart, and a pair of packets pays one at 360. A
    // lone sun and a lone diamond pay nothing.
    const std::vector<Case> cases = {
        {{SLOT_MACHINE_SUN, SLOT_MACHINE_SUN, SLOT_MACHINE_DIAMOND},
         L"[ADVICE_SLOT_MACHINE_2_SUNS]",
         {{CoinType::Sun, 320, 200, None},
          {CoinType::Sun, 335, 200, None},
          {CoinType::Sun, 350, 200, None},
          {CoinType::Sun, 365, 200, None}}},
        {{SLOT_MACHINE_DIAMOND, PEASHOOTER, SLOT_MACHINE_DIAMOND},
         L"[ADVICE_SLOT_MACHINE_2_DIAMONDS]",
         {{CoinType::Diamond, 345, 185, None}}},  // a diamond stands 15 up and left of its point
        {{SNOWPEA, CHOMPER, SNOWPEA},
         L"[ADVICE_SLOT_MACHINE_2_OF_A_KIND]",
         {{CoinType::UsableSeedPacket, 360, 200, SNOWPEA}}},
        {{SLOT_MACHINE_SUN, CHOMPER, CHOMPER},
         L"[ADVICE_SLOT_MACHINE_2_OF_A_KIND]",
         {{CoinType::UsableSeedPacket, 360, 200, CHOMPER}}},
        {{REPEATER, REPEATER, REPEATER},
         L"[ADVICE_SLOT_MACHINE_3_OF_A_KIND]",
         {{CoinType::UsableSeedPacket, 320, 200, REPEATER},
          {CoinType::UsableSeedPacket, 340, 200, REPEATER},
          {CoinType::UsableSeedPacket, 360, 200, REPEATER}}},
        {{SLOT_MACHINE_SUN, PEASHOOTER, SLOT_MACHINE_DIAMOND}, L"", {}},
    };
    for (const Case& c : cases) {
        Play(0);
        // The sound record belongs to the fixture and would otherwise carry the previous case's
        // sound into the count below.
        foley.clear();
        Rules().SlotMachinePayOut(c.reels);
        const std::vector<Dropped> coins = Coins();
        // Stops the test on a different number of coins, since the loop below indexes both lists
        // with one counter.
        ASSERT_EQ(coins.size(), c.coins.size()) << static_cast<int32_t>(c.reels[0]);
        for (size_t i = 0; i < coins.size(); ++i) {
            EXPECT_EQ(coins[i].type, c.coins[i].type);
            EXPECT_EQ(coins[i].x, c.coins[i].x);
            EXPECT_EQ(coins[i].y, c.coins[i].y);
            if (c.coins[i].type == CoinType::UsableSeedPacket) {
                EXPECT_EQ(coins[i].seed, c.coins[i].seed);
            }
        }
        // The losing case has an empty key, which Shows cannot take, so it checks for no banner
        // instead.
        if (c.coins.empty()) {
            EXPECT_FALSE(board->messageWidget->IsBeingDisplayed());
        } else {
            EXPECT_TRUE(Shows(c.advice)) << std::string(c.advice, c.advice + wcslen(c.advice));
        }
        EXPECT_EQ(std::ranges::count(foley, Foley::Diamond), c.coins.empty() ? 0 : 1);
    }
}

TEST_F(SlotMachine, ThreeDiamondsPayFiveAndGrantTheLuckySpin) {
    Play(0);
    Rules().SlotMachinePayOut({SLOT_MACHINE_DIAMOND, SLOT_MACHINE_DIAMOND, SLOT_MACHINE_DIAMOND});
    const std::vector<Dropped> coins = Coins();
    ASSERT_EQ(coins.size(), 5u);
    EXPECT_TRUE(std::ranges::all_of(coins, [](const Dropped& d) { return d.type == CoinType::Diamond; }));
    // The second diamond's point is 332, and it stands 15 to the left of it, at 317.
    EXPECT_EQ(coins[1].x, 332 - 15);
    EXPECT_TRUE(profile.achievementsEarned[29]);

    // A new level drops the five diamonds, so the 20 coins counted next come from the three suns
    // alone.
    Play(0);
    Rules().SlotMachinePayOut({SLOT_MACHINE_SUN, SLOT_MACHINE_SUN, SLOT_MACHINE_SUN});
    EXPECT_EQ(Coins().size(), 20u);
}

TEST_F(SlotMachine, TheSunCountNearsAndReachesTheWin) {
    Play(1900);
    Rules().SlotMachineUpdate();
    EXPECT_TRUE(Shows(L"[ADVICE_ALMOST_THERE]"));
    EXPECT_EQ(board->state.progressMeter, 143);
    // The banner is emptied so that the next check can tell a repeated advice from one left
    // standing.
    board->messageWidget->ClearLabel();
    board->state.sun = 1950;
    Rules().SlotMachineUpdate();
    EXPECT_FALSE(Shows(L"[ADVICE_ALMOST_THERE]"));  // once only
    board->state.sun = 2000;
    Rules().SlotMachineUpdate();
    EXPECT_TRUE(board->IsLevelEnding());
    const std::vector<Dropped> coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0].x, board->GridToPixelX(4, 2) + 40);
    EXPECT_EQ(coins[0].y, board->GridToPixelY(4, 2) + 40);
}

TEST_F(SlotMachine, TheReminderComesAgainEveryFiveHundredTicksWhileThereIsSunForAPull) {
    Play(25);
    board->state.adviceShown[44] = true;
    // This update shows the reminder and sets the counter to 500. The next 500 updates count it
    // down to 0, and only the one after them shows the text again.
    Rules().SlotMachineUpdate();
    EXPECT_TRUE(Shows(L"[ADVICE_SLOT_MACHINE_SPIN_AGAIN]"));
    EXPECT_EQ(Rules().challengeStateCounter, 500);
    board->messageWidget->ClearLabel();
    for (int32_t tick = 0; tick < 500; ++tick) Rules().SlotMachineUpdate();
    EXPECT_EQ(Rules().challengeStateCounter, 0);
    EXPECT_FALSE(board->messageWidget->IsBeingDisplayed());
    Rules().SlotMachineUpdate();
    EXPECT_TRUE(Shows(L"[ADVICE_SLOT_MACHINE_SPIN_AGAIN]"));

    board->messageWidget->ClearLabel();
    // One sun short of a pull. With the counter already at 0, the missing sun is the only thing
    // that holds the reminder back.
    board->state.sun = 24;
    Rules().challengeStateCounter = 0;
    Rules().SlotMachineUpdate();
    EXPECT_FALSE(board->messageWidget->IsBeingDisplayed());
}

TEST_F(SlotMachine, TheMachineStopsPulsingAfterTheThirdPull) {
    Play(1000);
    for (int32_t pull = 0; pull < 3; ++pull) {
        EXPECT_TRUE(Rules().SlotMachineIsPulsing()) << pull;
        Rules().SlotMachinePull();
        EXPECT_FALSE(Rules().SlotMachineIsPulsing());
        // Puts the machine back to rest by hand, so the next pull is accepted without running the
        // reels.
        Rules().challengeState = ChallengeState::Normal;
    }
    // The machine is at rest here as it was before each pull, so it is the number of pulls that
    // ends the pulsing.
    EXPECT_FALSE(Rules().SlotMachineIsPulsing());
    EXPECT_EQ(board->state.sun, 1000 - 75);
}

}  // namespace
