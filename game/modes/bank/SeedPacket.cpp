/*
 * Runs one packet through its cycle of recharging, being ready, being held by a finger and being
 * planted. Update counts the recharge and turns the reel; MouseDown checks a touch and TakeSeed
 * copies the packet into the touch's cursor; WasPlanted then starts the next recharge. The link
 * between a finger and its packet is the slot index kept in the cursor, which IsHeld and the cost
 * check look up. The slot machine reuses the same fields, with a spinning reel in place of the
 * recharge. Tutorial steps move on when a packet becomes ready and when it is taken.
 */
#include "game/modes/bank/SeedPacket.h"

#include <algorithm>
#include <array>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/Picks.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// The long and medium times are matched by equality with what Plant::GetRefreshTime returns, so a
// plant with another time gets no first recharge unless it is an upgrade.
constexpr int32_t kLongRecharge = 5000;
constexpr int32_t kMediumRecharge = 3000;
constexpr int32_t kLongFirstRecharge = 3500;
constexpr int32_t kMediumFirstRecharge = 2000;
constexpr int32_t kSurvivalUpgradeFirstRecharge = 8000;
constexpr int32_t kSunFlashTicks = 70;
constexpr int32_t kTutorialPulsePeriod = 75;  // ticks

constexpr int32_t kReelSpinTicks = 400;
constexpr float kReelStartSpeed = 8.0f;  // pictures per second
constexpr float kReelEndSpeed = 1.0f;
constexpr int32_t kReelWeight = 100;
constexpr int32_t kDiamondWeight = 30;
constexpr int32_t kLonelyPeashooterWeight = 200;  // with no peashooter planted
constexpr int32_t kPeashootersForPlainWeight = 5;
constexpr int32_t kWinsBeforeHelp = 10;
constexpr int32_t kHelpPercentStep = 5;
constexpr int32_t kHelpPullsPerStep = 5;
constexpr int32_t kHelpPercentCap = 80;
constexpr int32_t kLuckySpinAchievement = 29;
constexpr int32_t kSlotMachineSpinsLeftOnTouch = 2;

constexpr std::array kReelCandidates = {SeedType::SUNFLOWER,        SeedType::PEASHOOTER,
                                        SeedType::SNOWPEA,          SeedType::WALLNUT,
                                        SeedType::SLOT_MACHINE_SUN, SeedType::SLOT_MACHINE_DIAMOND};

/// The advice shown when an upgrade packet is touched without its base plant.
struct UpgradeAdvice {
    SeedType upgrade;
    const wchar_t* text;
    int32_t adviceId;
};
// The ids here also stand in kClearedOnPickUp; one that is missing there would not be cleared when
// a seed is taken.
constexpr std::array kUpgradeAdvice = {
    UpgradeAdvice{SeedType::GATLINGPEA, L"[ADVICE_PLANT_NEEDS_REPEATER]", 32},
    UpgradeAdvice{SeedType::WINTERMELON, L"[ADVICE_PLANT_NEEDS_MELONPULT]", 33},
    UpgradeAdvice{SeedType::TWINSUNFLOWER, L"[ADVICE_PLANT_NEEDS_SUNFLOWER]", 34},
    UpgradeAdvice{SeedType::SPIKEROCK, L"[ADVICE_PLANT_NEEDS_SPIKEWEED]", 35},
    UpgradeAdvice{SeedType::COBCANNON, L"[ADVICE_PLANT_NEEDS_KERNELPULT]", 36},
    UpgradeAdvice{SeedType::GOLD_MAGNET, L"[ADVICE_PLANT_NEEDS_MAGNETSHROOM]", 37},
    UpgradeAdvice{SeedType::GLOOMSHROOM, L"[ADVICE_PLANT_NEEDS_FUMESHROOM]", 38},
    UpgradeAdvice{SeedType::CATTAIL, L"[ADVICE_PLANT_NEEDS_LILYPAD]", 39},
};
/// The advice a taken seed clears: the affordability and the upgrade advice.
constexpr std::array kClearedOnPickUp = {4, 32, 33, 34, 36, 35, 37, 38, 39};
constexpr int32_t kSeedRefreshAdvice = 3;
constexpr int32_t kCantAffordAdvice = 4;
constexpr int32_t kClickOnSunAdvice = 0;

constexpr int32_t Tutorial(TutorialState state) {
    return static_cast<int32_t>(state);
}
constexpr int32_t kTutorialPointAtAnyPacket = 29;
constexpr int32_t kTutorialPickedAnyPacket = 30;
constexpr int32_t kTutorialPointAtAnyPacketFirst = 28;

bool IsGrelmishMode(GameMode mode) {
    return mode == GameMode::Grelmish || mode == GameMode::GrelmishTwist;
}

}  // namespace

SeedType SeedPacket::PlantKind() const {
    if (packetType == SeedType::IMITATER && imitaterType != SeedType::None) return imitaterType;
    return packetType;
}

// Ticks a fresh packet must wait, where 0 means ready at once. Outside the modes that skip the
// wait, a refresh time of 5000 gives 3500 and 3000 gives 2000. The survival test for upgrades has
// to come before the general one, or they would get 3500 instead of 8000.
int32_t SeedPacket::FirstRecharge() const {
    const GameMode mode = app->mGameMode;
    const bool readyAtOnce = IsGrelmishMode(mode) || mode == GameMode::LastStand || mode == GameMode::Divadorazivu ||
                             app->IsLastStandLevelMode() || app->IsIZombieLevel() || app->IsScaryPotterLevel() ||
                             app->IsWhackAZombieLevel() || (app->IsSurvivalMode() && board->challenge->stageCount > 0);
    if (readyAtOnce) return 0;
    const bool upgrade = Plant::IsUpgrade(PlantKind());
    const int32_t refresh = Plant::GetRefreshTime(packetType, imitaterType);
    if (upgrade && app->IsSurvivalMode()) return kSurvivalUpgradeFirstRecharge;
    if (upgrade || refresh == kLongRecharge) return kLongFirstRecharge;
    if (refresh == kMediumRecharge) return kMediumFirstRecharge;
    return 0;
}

// The old recharge is wiped before the new one is set, so a packet can be refilled at any point of
// its cycle. The slot index, the belt offset and the use count stay as they were.
void SeedPacket::SetPacketType(SeedType type, SeedType imitated) {
    if (type == SeedType::None) return;
    packetType = type;
    imitaterType = imitated;
    refreshCounter = 0;
    refreshTime = 0;
    refreshing = false;
    active = true;
    const int32_t first = FirstRecharge();
    if (first == 0) return;
    refreshTime = first;
    refreshing = true;
    active = false;
}

// Leaves the packet neither ready nor recharging. Update doesn't count in this state, so the
// packet waits until WasPlanted starts the recharge or something calls Activate.
void SeedPacket::Deactivate() {
    active = false;
    refreshCounter = 0;
    refreshTime = 0;
    refreshing = false;
}

void SeedPacket::Update() {
    if (app->mGameScene != GameScene::Playing || IsEmpty()) return;
    // A packet that is ready from the start never finishes a first recharge, so this call gives it
    // its chance to move the tutorial on.
    if (board->state.levelTime == 0) NotifyTutorial();
    if (!active && refreshing) {
        ++refreshCounter;
        // The test is "greater than", so a refresh time of 2000 ends on the 2001st tick.
        if (refreshCounter > refreshTime) {
            refreshCounter = 0;
            refreshing = false;
            // Has to come before NotifyTutorial, which asks CanPickUp and would be turned away by
            // an inactive packet.
            Activate();
            NotifyTutorial();
        }
    }
    if (reelSpinCountdown >= 1) SpinReel();
}

// Moves the reel by one tick. The countdown runs from 400 to 0 while the speed falls evenly from 8
// to 1 pictures a second, so at 200 it is 4.5. Only the call that finds the countdown at 0 and the
// position at 1 or more stops the reel and makes the packet ready.
void SeedPacket::SpinReel() {
    --reelSpinCountdown;
    const float speed =
        CurveValueAtTime(kReelSpinTicks, 0, reelSpinCountdown, kReelStartSpeed, kReelEndSpeed, CurveType::Linear);
    reelPosition += speed * app->GetTickSeconds();
    if (reelPosition >= 1.0f) {
        // The picture that has just rolled in becomes the shown one before a new next one is
        // picked.
        packetType = reelNextSeed;
        if (reelSpinCountdown == 0) {
            reelPosition = 0.0f;
            Activate();
        } else {
            // The part beyond 1 is kept, so the motion doesn't jerk: 1.03 goes on as 0.03.
            reelPosition -= 1.0f;
            PickSlotMachineSeed();
        }
    } else if (reelSpinCountdown == 0) {
        // The reel crawls on until the shown picture has rolled fully in.
        reelSpinCountdown = 1;
    }
}

void SeedPacket::StartSlotMachine() {
    reelSpinCountdown = kReelSpinTicks;
    reelPosition = 0.0f;
    // The first next picture must be chosen now, because SpinReel makes it the packet's kind at
    // the end of the first turn.
    PickSlotMachineSeed();
}

// Draws the reel's next picture by weight. Reels 0 and 1 are judged by their own next pictures,
// not by the shown ones, so the result for reel 2 depends on what those two hold at this moment.
void SeedPacket::PickSlotMachineSeed() {
    std::array<WeightedChoice, kReelCandidates.size()> choices{};
    const std::array<SeedPacket, 9>& reels = board->seedBank->seedPackets;
    const bool reel0Diamond = reels[0].reelNextSeed == SeedType::SLOT_MACHINE_DIAMOND;
    const bool reel1Diamond = reels[1].reelNextSeed == SeedType::SLOT_MACHINE_DIAMOND;
    const PlayerProfile* player = app->mPlayerInfo;
    // Help needs a record of at least 11 in this mode and the achievement still unearned; without
    // a player there is none.
    const bool helps = player != nullptr &&
                       player->modeRecords[static_cast<size_t>(app->GetCurrentChallengeIndex())] > kWinsBeforeHelp &&
                       !player->achievementsEarned[kLuckySpinAchievement];
    // Whole groups of five pulls count: 23 pulls make 4 steps and 20 percent, and from 80 pulls on
    // it stays at 80.
    const int32_t help = std::min(kHelpPercentStep * (board->slotMachinePulls / kHelpPullsPerStep), kHelpPercentCap);

    for (size_t i = 0; i < kReelCandidates.size(); ++i) {
        const SeedType candidate = kReelCandidates[i];
        int32_t weight = kReelWeight;
        if (candidate == SeedType::PEASHOOTER) {
            // The weight falls from 200 with no peashooter on the board to 100 with five; with two
            // it is 160.
            weight = CurveValueAtTimeInt(0, kPeashootersForPlainWeight, board->CountRudivuOfType(SeedType::PEASHOOTER),
                                         kLonelyPeashooterWeight, kReelWeight, CurveType::Linear);
        }
        const bool diamond = candidate == SeedType::SLOT_MACHINE_DIAMOND;
        if (diamond) weight = kDiamondWeight;
        if (!diamond && index == 2 && (candidate == reels[0].reelNextSeed || candidate == reels[1].reelNextSeed)) {
            // Makes a match on the last reel likelier: a plain 100 becomes 150.
            weight += weight / 2;
        }
        if (!diamond && helps) {
            const bool reduce = index == 0 || (index == 1 && reel0Diamond);
            // Lowering the others raises the diamond's share. With five peashooters planted, reel
            // 0 has 30 in 530 for a diamond; at 80 percent help each 100 shrinks to 20 and it is
            // 30 in 130.
            if (reduce) weight -= weight * help / 100;
            // After two diamonds only the diamond keeps a weight, so the third is certain.
            if (index == 2 && reel0Diamond && reel1Diamond) weight = 0;
        }
        if (!diamond && board->forceSlotMachineDiamonds) weight = 0;
        choices[i] = WeightedChoice{static_cast<int32_t>(candidate), weight};
    }
    reelNextSeed = static_cast<SeedType>(PickWeightedValue(choices.data(), static_cast<int32_t>(choices.size())));
}

bool SeedPacket::SunCovers(int32_t cost) const {
    return board->CanTakeSunMoney(cost);
}

// Answers whether the packet could be taken now, without sound or advice. It counts this packet's
// cost alone, while MouseDown adds the seeds already held by other fingers, so a touch can still
// be refused after a true here.
bool SeedPacket::CanPickUp() const {
    if (board->state.paused || app->mGameScene != GameScene::Playing || IsEmpty() || app->IsSlotMachine()) {
        return false;
    }
    // Comes before the readiness test, so free planting also opens packets that are still
    // recharging.
    if (board->carry->freePlanting) return true;
    if (!active) return false;
    const bool paid = board->IsConveyorBeltLevel() || SunCovers(board->GetCurrentPlantCost(packetType, imitaterType));
    return paid && board->HasUpgradeBasePlant(PlantKind());
}

void SeedPacket::NotifyTutorial() {
    if (!CanPickUp() || board->carry->freePlanting) return;
    const int32_t tutorial = board->state.tutorialState;
    const bool sunflower = packetType == SeedType::SUNFLOWER;
    // This step doesn't look at the packet's kind; the two sunflower steps do.
    if (tutorial == Tutorial(TutorialState::Level1RefreshPeashooter)) {
        board->SetTutorialState(Tutorial(TutorialState::Level1PickUpPeashooter));
    } else if (tutorial == Tutorial(TutorialState::Level2RefreshSunflower) && sunflower) {
        board->SetTutorialState(Tutorial(TutorialState::Level2PickUpSunflower));
    } else if (tutorial == Tutorial(TutorialState::MoreSunflowersRefresh) && sunflower) {
        board->SetTutorialState(Tutorial(TutorialState::MoreSunflowersPickUp));
    }
}

bool SeedPacket::IsLevel1Advice() const {
    return app->IsFirstTimeAdventure() && board->state.level == 1 &&
           board->state.adviceShown[static_cast<size_t>(kClickOnSunAdvice)];
}

// The order of the tests decides which refusal the player gets: recharge first, then cost, then
// the missing base plant. Free planting goes ahead of all three.
void SeedPacket::MouseDown() {
    if (board->state.paused || app->mGameScene != GameScene::Playing || IsEmpty()) return;
    if (app->IsSlotMachine()) {
        if (!board->messageWidget->IsBeingDisplayed() && !board->IsLevelEnding()) {
            board->DisplayAdvice(L"[ADVICE_SLOT_MACHINE_PULL]", MessageStyle::BigMiddle, -1);
        }
        // Only ever lowers the count: 5 becomes 2, while 1 stays 1.
        board->challenge->slotSpinCount = std::min(board->challenge->slotSpinCount, kSlotMachineSpinsLeftOnTouch);
        return;
    }
    if (board->carry->freePlanting) {
        TakeSeed();
        return;
    }
    if (!active) {
        board->PlaySample(SOUND_BUZZER);
        if (IsLevel1Advice()) {
            board->DisplayAdvice(L"[ADVICE_SEED_REFRESH]", MessageStyle::TutorialLevel1, kSeedRefreshAdvice);
        }
        return;
    }
    if (!board->IsConveyorBeltLevel()) {
        // Seeds on other fingers are added to the bill, so the sun must cover all of them
        // together. With a 100 seed held and a 150 packet touched, the test is for 250.
        int32_t total = board->GetCurrentPlantCost(packetType, imitaterType);
        for (const BoardTouch& slot : board->touches) {
            const HeldItemCursor& cursor = slot.cursor;
            // The range test guards the array access below, and this packet's own index is skipped
            // because its cost is already in the total.
            if (cursor.cursorType != CursorType::PlantFromBank || cursor.packetIndex < 0 ||
                cursor.packetIndex >= SeedBank::kPacketSlots || cursor.packetIndex == index) {
                continue;
            }
            const SeedPacket& held = board->seedBank->seedPackets[static_cast<size_t>(cursor.packetIndex)];
            total += board->GetCurrentPlantCost(held.packetType, held.imitaterType);
        }
        if (!SunCovers(total)) {
            RefuseUnaffordable();
            return;
        }
    }
    const SeedType kind = PlantKind();
    if (Plant::IsUpgrade(kind) && !board->HasUpgradeBasePlant(kind)) {
        board->PlaySample(SOUND_BUZZER);
        for (const UpgradeAdvice& advice : kUpgradeAdvice) {
            if (advice.upgrade == kind) board->DisplayAdvice(advice.text, MessageStyle::HintLong, advice.adviceId);
        }
        return;
    }
    TakeSeed();
}

void SeedPacket::RefuseUnaffordable() {
    board->DropHeldSeeds();
    board->PlaySample(SOUND_BUZZER);
    // DrawSunCount reads this countdown and blinks the number red.
    board->state.sunFlashCountdown = kSunFlashTicks;
    if (IsLevel1Advice()) {
        board->DisplayAdvice(L"[ADVICE_CANT_AFFORD_PLANT]", MessageStyle::TutorialLevel1, kCantAffordAdvice);
    }
}

// Hands the packet to the touch's cursor. The two modes that buy through the challenge return
// early, so for them neither the cursor, the tutorial nor the readiness is changed here.
void SeedPacket::TakeSeed() {
    for (const int32_t advice : kClearedOnPickUp) board->ClearAdvice(advice);
    // The match-three and aquarium modes sell their packets through the mode's rules instead.
    if (app->mGameMode == GameMode::Divadorazivu) {
        board->challenge->AquariumBuyPacket(*this);
        return;
    }
    if (IsGrelmishMode(app->mGameMode)) {
        board->challenge->GrelmishBuyPacket(*this);
        return;
    }
    board->DropHeldTools();
    HeldItemCursor* cursor = board->ActiveCursor();
    // Without an active cursor the packet stays ready, as Deactivate has not run yet.
    if (cursor == nullptr) return;
    cursor->cursorType = CursorType::PlantFromBank;
    cursor->seedType = packetType;
    cursor->imitaterType = imitaterType;
    // IsHeld, and the bill in MouseDown, find the packet again through this index.
    cursor->packetIndex = index;
    board->PlaySample(SOUND_SEEDLIFT);
    AdvanceTutorialOnPickUp();
    // No recharge runs while the seed is in hand; it starts in WasPlanted.
    Deactivate();
}

// Taking a wrong packet in a sunflower step sends the tutorial back to its refresh step.
// NotifyTutorial brings it forward again once a sunflower can be taken.
void SeedPacket::AdvanceTutorialOnPickUp() {
    const int32_t tutorial = board->state.tutorialState;
    const bool sunflower = packetType == SeedType::SUNFLOWER;
    if (tutorial == Tutorial(TutorialState::Level1PickUpPeashooter)) {
        board->SetTutorialState(Tutorial(TutorialState::Level1PlantPeashooter));
    } else if (tutorial == Tutorial(TutorialState::Level2PickUpSunflower)) {
        board->SetTutorialState(
            Tutorial(sunflower ? TutorialState::Level2PlantSunflower : TutorialState::Level2RefreshSunflower));
    } else if (tutorial == Tutorial(TutorialState::MoreSunflowersPickUp)) {
        board->SetTutorialState(
            Tutorial(sunflower ? TutorialState::MoreSunflowersPlant : TutorialState::MoreSunflowersRefresh));
    } else if (tutorial == kTutorialPointAtAnyPacketFirst || tutorial == kTutorialPointAtAnyPacket) {
        board->SetTutorialState(kTutorialPickedAnyPacket);
    }
}

// What follows planting depends on the level: a belt packet leaves the bank, a reel stays inactive
// until a spin ends, and a normal packet recharges. In the last-stand modes, outside the
// onslaught, it is ready again at once.
void SeedPacket::WasPlanted() {
    if (board->IsConveyorBeltLevel()) {
        board->seedBank->RemoveConveyorSeed(index);
        return;
    }
    if (app->IsSlotMachine()) {
        Deactivate();
        return;
    }
    ++timesUsed;
    const bool lastStandWaiting = (app->mGameMode == GameMode::LastStand || app->IsLastStandLevelMode()) &&
                                  board->challenge->challengeState != ChallengeState::LastStandOnslaught;
    if (!lastStandWaiting) {
        // The counter is already 0 here for a seed that went through TakeSeed, since Deactivate
        // cleared it.
        refreshing = true;
        refreshTime = Plant::GetRefreshTime(packetType, imitaterType);
        return;
    }
    Activate();
    NotifyTutorial();
}

bool SeedPacket::IsHeld() const {
    for (const BoardTouch& slot : board->touches) {
        if (slot.cursor.cursorType == CursorType::PlantFromBank && slot.cursor.packetIndex == index) return true;
    }
    return false;
}

// A spinning reel or an empty slot can't be hit, and on a miss the result is left untouched.
bool SeedPacket::MouseHitTest(int32_t px, int32_t py, HitResult& result) {
    if (reelSpinCountdown > 0 || IsEmpty()) return false;
    // The point is in layout pixels; the slot's place and the belt's offset are the art's pixels the packet is drawn
    // at, so that at the 2048 art the packet answers where it shows.
    const int32_t left = UnscaleByArtScale(x + offsetX);
    // The left and top edges belong to the packet, the right and bottom ones don't: with left at
    // 100 and a width of 65 it answers from 100 to 164.
    if (px < left || px >= left + width || py < y || py >= y + height) return false;
    result.packet = this;
    result.kind = HitKind::SeedPacket;
    return true;
}

// The cases are tried in order and the first that fits sets the grey, so a packet the tutorial
// points at pulses even if it would otherwise be dimmed.
void SeedPacket::GetDrawState(int32_t& grey, float& fraction) const {
    fraction = 0.0f;
    // Inactive with no refresh time, as while held, counts as fully unready. Otherwise it is the
    // share still to go: 1250 of 5000 ticks done gives 0.75.
    if (!active)
        fraction = refreshTime == 0
                       ? 1.0f
                       : static_cast<float>(refreshTime - refreshCounter) / static_cast<float>(refreshTime);
    if (IsGrelmishMode(app->mGameMode) && !active) {
        grey = 64;
        return;
    }
    if (app->mGameScene != GameScene::Playing) {
        // Outside play the bank's fade rules and any recharge shade is hidden.
        grey = board->seedBank->packetGrey;
        fraction = 0.0f;
        return;
    }
    const int32_t tutorial = board->state.tutorialState;
    const bool pointedAt = (tutorial == Tutorial(TutorialState::Level1PickUpPeashooter) &&
                            board->state.tutorialTimer == -1 && packetType == SeedType::PEASHOOTER) ||
                           ((tutorial == Tutorial(TutorialState::Level2PickUpSunflower) ||
                             tutorial == Tutorial(TutorialState::MoreSunflowersPickUp)) &&
                            packetType == SeedType::SUNFLOWER) ||
                           tutorial == kTutorialPointAtAnyPacket;
    if (pointedAt) {
        grey = GetPulseGrey(board->state.levelTime, kTutorialPulsePeriod).GetRed();
        return;
    }
    if (board->carry->freePlanting) {
        grey = 255;
        fraction = 0.0f;
        return;
    }
    const bool unpaid = !board->IsConveyorBeltLevel() && !app->IsSlotMachine() &&
                        !SunCovers(board->GetCurrentPlantCost(packetType, imitaterType));
    grey = (fraction > 0.0f || !board->HasUpgradeBasePlant(PlantKind()) || unpaid) ? 128 : 255;
}
