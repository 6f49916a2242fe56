// The slot machine: 25 sun a pull, the first three packets as its reels, the pay-out table and the win at 2000 sun.
#include <algorithm>
#include <array>

#include "framework/graphics/Graphics.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;

constexpr int32_t kPullPrice = 25;
constexpr int32_t kWinningSun = 2000;
// From here on the advice says that the win is near, 100 sun before the goal.
constexpr int32_t kAlmostThereSun = 1900;
constexpr int32_t kMeterTop = 150;
constexpr int32_t kReminderTicks = 500;
// The machine pulses to draw the player's eye until it has been pulled three times.
constexpr int32_t kPulsingPulls = 3;
constexpr int32_t kPulsePeriod = 75;
constexpr float kPullRate = 36.0f;
constexpr float kReturnRate = 24.0f;
constexpr int32_t kPulledTutorial = 14;
constexpr int32_t kAwardColumn = 4;
constexpr int32_t kAwardRow = 2;
constexpr int32_t kLuckySpinAchievement = 29;

constexpr int32_t kCollectAdvice = 44;
constexpr int32_t kAlmostThereAdvice = 47;
constexpr int32_t kSpinAgainAdvice = 55;

// The pay-out row, layout pixels: n coins from x 320 over 60 pixels, a single coin at 360.
constexpr int32_t kPayOutY = 200;
constexpr int32_t kPayOutX = 320;
constexpr int32_t kPayOutSpread = 60;
constexpr int32_t kSingleCoinX = 360;

/// One row of the pay-out table: what the three reels show and what it pays.
struct SlotPayOut {
    const wchar_t* advice;
    CoinType coin;
    int32_t count;
};

// The six pay-outs are single named objects, so SlotMachinePayOut can hold a pointer to one and
// later tell by its address which was won.
constexpr SlotPayOut kDiamondJackpot{L"[ADVICE_SLOT_MACHINE_DIAMOND_JACKPOT]", CoinType::Diamond, 5};
constexpr SlotPayOut kSunJackpot{L"[ADVICE_SLOT_MACHINE_SUN_JACKPOT]", CoinType::Sun, 20};
// For the seed packet rows the kind is not in the table; it comes from the matching reels.
constexpr SlotPayOut kThreeOfAKind{L"[ADVICE_SLOT_MACHINE_3_OF_A_KIND]", CoinType::UsableSeedPacket, 3};
constexpr SlotPayOut kTwoDiamonds{L"[ADVICE_SLOT_MACHINE_2_DIAMONDS]", CoinType::Diamond, 1};
constexpr SlotPayOut kTwoSuns{L"[ADVICE_SLOT_MACHINE_2_SUNS]", CoinType::Sun, 4};
constexpr SlotPayOut kTwoOfAKind{L"[ADVICE_SLOT_MACHINE_2_OF_A_KIND]", CoinType::UsableSeedPacket, 1};

int32_t CountOf(const std::array<SeedType, 3>& reels, SeedType kind) {
    return static_cast<int32_t>(std::ranges::count(reels, kind));
}

}  // namespace

// Starts a spin. The price is taken first, and if that fails nothing else changes. The result is
// not decided here: SlotMachineUpdate waits for the reels and then pays.
void Challenge::SlotMachinePull() {
    if (!board->TakeSunMoney(kPullPrice)) return;
    for (size_t reel = 0; reel < 3; ++reel) board->seedBank->seedPackets[reel].StartSlotMachine();
    if (Reanimation* machine = TryGetReanimation(app, machineReanimId)) {
        machine->PlayAnim("anim_pull", ReanimLoopType::PlayOnceAndHold, 0, kPullRate);
    }
    // This state makes SlotMachineUpdate watch the reels, and it stops the pulsing during the
    // spin.
    challengeState = ChallengeState::SlotMachineSpinning;
    board->SetTutorialState(kPulledTutorial);
    board->ClearAdvice(-1);
    // This count ends the pulsing after the third pull; the board keeps one of its own.
    ++slotSpinCount;
    ++board->slotMachinePulls;
    board->PlaySample(SOUND_SLOT_MACHINE);
}

// Each tick brings the meter and advice up to date and tests for the win. After that it either
// counts down to the spin-again reminder or, during a spin, waits for the reels to stop and hands
// them to SlotMachinePayOut.
void Challenge::SlotMachineUpdate() {
    // The clamp keeps the meter in range and lets the win be tested by equality: 2300 sun is read
    // as 2000.
    const int32_t sun = std::clamp(board->state.sun, 0, kWinningSun);
    if (sun >= kAlmostThereSun) {
        board->DisplayAdvice(L"[ADVICE_ALMOST_THERE]", MessageStyle::SlotMachine, kAlmostThereAdvice);
    }
    if (sun == kWinningSun) {
        DropLevelAward(kAwardColumn, kAwardRow);
        board->ClearAdvice(-1);
    }
    // 2000 sun map onto 150 meter steps, so 1000 sun stand at 75.
    board->state.progressMeter = CurveValueAtTimeInt(0, kWinningSun, sun, 0, kMeterTop, CurveType::Linear);
    if (!board->messageWidget->IsBeingDisplayed()) {
        board->DisplayAdvice(ReplaceTokenWithInt(L"[ADVICE_SLOT_MACHINE_COLLECT_SUN]", L"{SCORE}", kWinningSun),
                             MessageStyle::SlotMachine, kCollectAdvice);
    }
    if (challengeState != ChallengeState::SlotMachineSpinning) {
        if (!board->messageWidget->IsBeingDisplayed() && !board->IsLevelEnding()) {
            // Sun still flying to the counter is included, so the reminder also comes when the
            // price is only just being collected. It is left out when the player can't pay for a
            // pull.
            if (challengeStateCounter < 1 && board->state.sun + board->CountSunInFlight() >= kPullPrice) {
                board->DisplayAdviceAgain(L"[ADVICE_SLOT_MACHINE_SPIN_AGAIN]", MessageStyle::SlotMachine,
                                          kSpinAgainAdvice);
                challengeStateCounter = kReminderTicks;
            } else if (challengeStateCounter >= 1) {
                // The 500 ticks run only while no message is on screen and the level is not
                // ending, so the pause is counted from the end of the last message.
                --challengeStateCounter;
            }
        }
        return;
    }
    const SeedBank& bank = *board->seedBank;
    // The first packet's countdown stands for all three reels, so the other two must have stopped
    // by the time it reaches zero: their kinds are read right below.
    if (bank.seedPackets[0].reelSpinCountdown > 0) return;
    if (Reanimation* machine = TryGetReanimation(app, machineReanimId)) {
        machine->PlayAnim("anim_return", ReanimLoopType::PlayOnceAndHold, 0, kReturnRate);
    }
    // Leaving the spinning state here makes sure that each pull is paid once.
    challengeState = ChallengeState::Normal;
    const std::array<SeedType, 3> reels = {bank.seedPackets[0].packetType, bank.seedPackets[1].packetType,
                                           bank.seedPackets[2].packetType};
    SlotMachinePayOut(reels);
}

// Picks the best row of the table for the three reels and drops its coins. The tests run from the
// rarest result down, because three of a kind also contains a pair.
void Challenge::SlotMachinePayOut(const std::array<SeedType, 3>& reels) {
    const int32_t diamonds = CountOf(reels, SeedType::SLOT_MACHINE_DIAMOND);
    const int32_t suns = CountOf(reels, SeedType::SLOT_MACHINE_SUN);
    // If the first reel matches either of the others it is the kind of the pair, otherwise only
    // the second and third can match. Three different reels also give a value here, but it is not
    // used.
    const SeedType pair = reels[0] == reels[1] || reels[0] == reels[2] ? reels[0] : reels[1];
    const SlotPayOut* payOut = nullptr;
    SeedType kind = SeedType::None;
    if (diamonds == 3) {
        payOut = &kDiamondJackpot;
    } else if (suns == 3) {
        // Three suns must be caught before the general three of a kind, which would pay them as
        // seed packets.
        payOut = &kSunJackpot;
    } else if (reels[0] == reels[1] && reels[1] == reels[2]) {
        payOut = &kThreeOfAKind;
        // Diamonds and suns are already dealt with, so this is the kind the packets will carry.
        kind = reels[0];
    } else if (diamonds == 2) {
        // Two diamonds and a plant pay one diamond; the general pair test further down would hand
        // out a seed packet instead.
        payOut = &kTwoDiamonds;
    } else if (suns == 2) {
        payOut = &kTwoSuns;
    } else if (reels[0] == reels[1] || reels[0] == reels[2] || reels[1] == reels[2]) {
        payOut = &kTwoOfAKind;
        kind = pair;
    }
    // Three different reels pay nothing, even with a diamond or a sun among them.
    if (payOut == nullptr) return;
    board->PlayFoley(Foley::Diamond);
    board->DisplayAdvice(payOut->advice, MessageStyle::SlotMachine, -1);
    for (int32_t i = 0; i < payOut->count; ++i) {
        // The spread is divided by the number of coins: three land at x 320, 340 and 360, twenty
        // stand 3 pixels apart. A lone coin gets its own place at 360.
        const int32_t x = payOut->count == 1 ? kSingleCoinX : kPayOutX + kPayOutSpread * i / payOut->count;
        Coin* coin = board->AddCoin(x, kPayOutY, payOut->coin, CoinMotion::Coin);
        // Only seed packets carry a kind; the coin may be null, as elsewhere when AddCoin makes
        // none.
        if (coin != nullptr && payOut->coin == CoinType::UsableSeedPacket) coin->usableSeedType = kind;
    }
    if (payOut == &kDiamondJackpot) board->GrantAchievement(kLuckySpinAchievement, true);
}

void Challenge::SlotMachineDraw(Kavo::Graphics* g) const {
    if (app->mGameScene == GameScene::ZombiesWon) return;
    // The colour changes below are made on a local graphics object, not on the caller's.
    Kavo::Graphics machineGraphics(*g);
    const std::array<int32_t, 4> rect = SlotMachineHitRect();
    if (IMAGE_SLOTMACHINE_OVERLAY != nullptr) {
        // The overlay is drawn before the pulse colour is set, so only the machine itself pulses.
        // The hit box is in layout pixels and has to be scaled.
        machineGraphics.DrawImage(IMAGE_SLOTMACHINE_OVERLAY, ScaleByArtScale(rect[0]), ScaleByArtScale(rect[1]));
    }
    if (SlotMachineIsPulsing()) {
        machineGraphics.SetColorizeImages(true);
        // The grey follows the board's main counter with a period of 75 ticks.
        machineGraphics.SetColor(GetPulseGrey(board->state.mainCounter, kPulsePeriod));
    }
    if (Reanimation* machine = TryGetReanimation(app, machineReanimId)) machine->Draw(&machineGraphics);
}

// The pulse invites a pull, so it stops while a pull makes no sense: during a spin, at the end of
// the level or with something on the cursor. With no active cursor the player counts as holding
// nothing.
bool Challenge::SlotMachineIsPulsing() const {
    const HeldItemCursor* cursor = board->ActiveCursor();
    const bool holding = cursor != nullptr && cursor->cursorType != CursorType::Normal;
    return slotSpinCount < kPulsingPulls && !holding && challengeState != ChallengeState::SlotMachineSpinning &&
           !board->IsLevelEnding();
}
