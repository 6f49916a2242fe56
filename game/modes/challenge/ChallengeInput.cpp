/*
 * Turns presses, drags and releases into the actions of the special modes, such as strikes at
 * zombies, purchases in the tank and moves in the matching games. TouchDown tests the modes in a
 * fixed order and the first that claims the press ends the search; a false result leaves the press
 * unclaimed. dragActive and the touchDown point carry a gesture from press to release. The whack
 * and the mallet share StruckZombie for the choice of target and BonkWithPow for the effect, both
 * in coordinates already unscaled from the screen.
 */
#include <cmath>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;

// Both touchDown coordinates take this value on release, so the last press point does not linger.
constexpr int32_t kReleasedPoint = -100;
constexpr int32_t kGrelmishAdvice = 17;
constexpr int32_t kGardenIdleState = 8;
constexpr int32_t kGardenIdleTicks = 3000;

// A strike, the whack's and the mallet's alike, and its pow on a body.
constexpr int32_t kStrikeRadius = 45;
// The strike's circle is centred this far above the tap: a tap at y 200 tests a circle around 180,
// reaching from 135 to 225.
constexpr int32_t kStrikeRaise = 20;
constexpr int32_t kStrikeRectCut = 50;
constexpr int32_t kPowRenderOrder = 800000;
constexpr float kPowOffsetX = -3.0f;
constexpr float kPowOffsetY = 9.0f;

// The whack-a-zombie strike.
constexpr int32_t kWhackHelmDamage = 900;

// The aquarium.
const Kavo::TRect<int32_t> kTank(kTankX, kTankY, kTankWidth, kTankHeight);  // layout
constexpr int32_t kMostBrains = 3;
constexpr int32_t kBrainPrice = 5;
constexpr int32_t kBrainHalf = 15;
constexpr int32_t kBrainRenderOrder = 400000;
constexpr int32_t kFeedAdvice = 50;
constexpr int32_t kBuySnorkelAdvice = 51;
constexpr int32_t kMostAquariumRivuvov = 100;
constexpr float kSplashOffsetX = 60.0f;
constexpr float kSplashOffsetY = 20.0f;
constexpr int32_t kSplashRenderOrder = 400000;
constexpr int32_t kTrophyColumn = 2;
constexpr int32_t kTrophyRow = 0;

// The left and top edges belong to the tank, the right and bottom ones do not, so a tap at exactly
// kTank.x + kTank.width is outside.
bool TankContains(int32_t x, int32_t y) {
    return x >= kTank.x && x < kTank.x + kTank.width && y >= kTank.y && y < kTank.y + kTank.height;
}

}  // namespace

bool Challenge::TouchDown(int32_t x, int32_t y, int32_t clicks, const HitResult& hit) {
    (void)clicks;
    // Stored ahead of the mode checks, so even a press that no mode claims leaves dragActive set
    // for TouchDrag and TouchUp.
    touchDownX = x;
    touchDownY = y;
    dragActive = true;
    const GameMode mode = app->mGameMode;
    // The zen garden takes its touches with the garden's own rules first.
    if (mode == GameMode::ZenGarden) {
        ZenGarden* garden = app->GetZenGarden();
        return garden != nullptr && garden->OnGardenTouch(x, y);
    }
    // This tutorial step accepts a tap outside the Playing scene. The scene has to change first,
    // or the next check would turn the tap away.
    if (board->state.tutorialState == kTutorialMalletMiddle && app->mGameScene != GameScene::Playing) {
        app->mGameScene = GameScene::Playing;
    }
    if (app->mGameScene != GameScene::Playing) return false;
    if (board->IsVaseModeFadingOut() && app->IsNarratorTalking()) {
        ScaryPotterTalkTap();
        return true;
    }
    // The coin press stays unclaimed, and with dragActive cleared its release neither shows the
    // drag hint nor turns a block.
    if (hit.kind == HitKind::Coin) {
        dragActive = false;
        return false;
    }
    // A missing cursor counts as an empty hand, so the slot machine can still be pulled while the
    // mallet check fails.
    const HeldItemCursor* cursor = board->ActiveCursor();
    const CursorType held = cursor != nullptr ? cursor->cursorType : CursorType::Normal;
    if (mode == GameMode::Grelmish) {
        // A grid still settling takes no touch.
        if (challengeState != ChallengeState::Normal) return false;
        if (hit.kind == HitKind::Plant) GrelmishGrab(x, y);
        return true;
    }
    if (app->IsSlotMachine() && hit.kind == HitKind::SlotMachineHandle && held == CursorType::Normal &&
        challengeState == ChallengeState::Normal) {
        SlotMachinePull();
        return true;
    }
    // The tap is claimed even when the strike misses; WhackZombie's result is not used.
    if (app->IsWhackAZombieLevel() && hit.kind == HitKind::Nothing && held == CursorType::Mallet) {
        WhackZombie(x, y);
        return true;
    }
    if (mode == GameMode::Divadorazivu && hit.kind == HitKind::Nothing) {
        AquariumTap(x, y);
        return true;
    }
    if (app->IsScaryPotterLevel() && hit.kind == HitKind::Vase && hit.gridItem != nullptr) {
        ScaryPotterStrikePot(*hit.gridItem);
        return true;
    }
    // MalletTap returns false on every path, so a mallet strike never claims the press.
    if (app->IsLastStandLevelMode() || app->IsSurvivalMode()) return MalletTap(x, y);
    return false;
}

// Returns true in Grelmish for a drag in progress; without one, true only means that a plant lies
// under the pointer.
bool Challenge::TouchDrag(int32_t x, int32_t y) {
    touchDownX = x;
    touchDownY = y;
    const GameMode mode = app->mGameMode;
    if (mode == GameMode::Grelmish && !board->IsLevelEnding()) {
        if (dragActive) {
            GrelmishDragMove(x, y);
            return true;
        }
        HitResult hit;
        board->MouseHitTest(x, y, hit);
        return hit.kind == HitKind::Plant;
    }
    if (mode == GameMode::ZenGarden) {
        // A drag in the garden ends the idle state and restarts its 3000-tick counter, whatever
        // the state was.
        if (static_cast<int32_t>(challengeState) == kGardenIdleState) challengeState = ChallengeState::Normal;
        challengeStateCounter = kGardenIdleTicks;
    }
    return false;
}

bool Challenge::TouchUp(int32_t x, int32_t y) {
    touchDownX = kReleasedPoint;
    touchDownY = kReleasedPoint;
    const GameMode mode = app->mGameMode;
    if (mode == GameMode::Grelmish) {
        if (dragActive && !board->messageWidget->IsBeingDisplayed() && challengeScore == 0) {
            board->DisplayAdvice(L"[ADVICE_GRELMISH_DRAG_TO_MATCH_3]", MessageStyle::HintFast, kGrelmishAdvice);
        }
        dragActive = false;
    }
    if (mode == GameMode::GrelmishTwist) {
        HitResult hit;
        board->MouseHitTest(x, y, hit);
        // The turn has to come before the reset below, which wipes the selection tested here; -1
        // means that no cell is selected.
        if (hit.kind != HitKind::Coin && selectedCellX != -1 && dragActive &&
            challengeState == ChallengeState::Normal) {
            GrelmishTurnBlock(x, y);
        }
        selectedCellX = -1;
        selectedCellY = -1;
        dragActive = false;
    }
    return false;
}

// Puts the mallet back in the hand. Whack levels do so whatever was held before, while the last
// stand needs an empty hand before and a mallet phase in use. Neither does it once the level is
// ending.
void Challenge::OnCursorCleared(CursorType previous) {
    if (app->mGameMode == GameMode::Grelmish) dragActive = false;
    HeldItemCursor* cursor = board->ActiveCursor();
    if (cursor == nullptr) return;
    if (app->IsWhackAZombieLevel() && !board->IsLevelEnding()) cursor->cursorType = CursorType::Mallet;
    if (app->IsLastStandLevelMode() && !board->IsLevelEnding() && previous == CursorType::Normal &&
        malletPhase == kMalletInUse) {
        cursor->cursorType = CursorType::Mallet;
    }
}

// Returns whether a zombie was struck. A helm takes the blow in place of its wearer; a zombie
// without one dies from a single hit and drops its loot.
bool Challenge::WhackZombie(int32_t screenX, int32_t screenY) {
    const int32_t x = UnscaleByArtScale(screenX);
    const int32_t y = UnscaleByArtScale(screenY);
    if (const HeldItemCursor* cursor = board->ActiveCursor()) {
        // Rewinding the animation restarts the swing on each tap, hit or miss.
        if (Reanimation* mallet = TryGetReanimation(app, cursor->hammerReanimId)) mallet->mAnimTime = 0.0f;
    }
    board->PlayFoley(Foley::Swing);
    Zombie* target = StruckZombie(x, y);
    if (target == nullptr) return false;
    if (target->helmType != HelmType::None) {
        if (target->helmType == HelmType::Bucket) board->PlayFoley(Foley::Shieldhit);
        if (target->helmType == HelmType::Cone) board->PlayFoley(Foley::Plastichit);
        target->TakeHelmDamage(kWhackHelmDamage, 0);
    } else {
        BonkWithPow(x, y);
        target->DieWithLoot();
        board->ClearCursor(false);
    }
    return true;
}

// Picks the frontmost living zombie whose trimmed body rectangle touches the strike circle, or
// null when there is none.
Zombie* Challenge::StruckZombie(int32_t x, int32_t y) const {
    Zombie* target = nullptr;
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        if (zombie->IsDeadOrDying()) continue;
        Kavo::TRect<int32_t> rect = zombie->GetZombieRect();
        // Shortens the rectangle from below, so a body 115 high can be hit only on its upper 65.
        rect.height -= kStrikeRectCut;
        if (!CircleRectOverlap(x, y - kStrikeRaise, kStrikeRadius, rect)) continue;
        // On equal render order the later zombie wins: with orders 300, 500 and 500 the third is
        // struck.
        if (target == nullptr || zombie->renderOrder >= target->renderOrder) target = zombie;
    }
    return target;
}

void Challenge::BonkWithPow(int32_t x, int32_t y) {
    board->PlayFoley(Foley::Bonk);
    // Adding 0.5 before the floor rounds to the nearest whole pixel: 100.4 - 3 + 0.5 is 97.9,
    // which gives 97.
    board->AddParticleSystem(std::floor(static_cast<float>(x) + kPowOffsetX + 0.5f),
                             std::floor(static_cast<float>(y) + kPowOffsetY + 0.5f), kPowRenderOrder,
                             ParticleType::POW);
}

void Challenge::AquariumTap(int32_t screenX, int32_t screenY) {
    const int32_t x = UnscaleByArtScale(screenX);
    const int32_t y = UnscaleByArtScale(screenY);
    if (!TankContains(x, y)) return;
    int32_t brains = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType == GridItemType::AquariumBrain) ++brains;
    }
    // The count is tested before the payment, so a tap with three brains in the tank costs
    // nothing.
    if (brains >= kMostBrains || !board->TakeSunMoney(kBrainPrice)) return;
    AquariumAddBrain(x, y);
}

void Challenge::AquariumAddBrain(int32_t x, int32_t y) {
    board->ClearAdvice(kFeedAdvice);
    GridItem* brain = board->NewGridItem(GridItemType::AquariumBrain, 0, 0);
    if (brain == nullptr) return;
    brain->gridItemState = 0;
    brain->gridItemCounter = 0;
    brain->renderOrder = kBrainRenderOrder;
    // Centres the brain on the tap: (300, 200) puts its corner at (285, 185).
    brain->posX = static_cast<float>(x - kBrainHalf);
    brain->posY = static_cast<float>(y - kBrainHalf);
    board->PlaySample(SOUND_TAP);
}

void Challenge::AquariumBuyPacket(const SeedPacket& packet) {
    const int32_t price = board->GetCurrentPlantCost(packet.packetType, SeedType::None);
    // Sun still flying to the counter is included, so 75 banked and 25 in flight meet a price of
    // 100.
    if (board->state.sun + board->CountSunInFlight() < price) return;
    if (packet.packetType == SeedType::ZOMBIQUARIUM_SNORKEL) {
        if (board->CountRivuvovOnBoard() > kMostAquariumRivuvov) return;
        if (board->state.tutorialState == kTutorialAquariumBuySnorkel) {
            board->ClearSeedPacketPickEffect();
            board->ClearAdvice(kBuySnorkelAdvice);
            board->state.tutorialState = kTutorialAquariumFeed;
        }
        Zombie* zombie = DivadorazivuAddSnorkelZombie();
        if (zombie == nullptr) return;  // the pool is full: nothing placed, nothing charged
        board->PlayFoley(Foley::WaterSplash);
        board->AddParticleSystem(zombie->posX + kSplashOffsetX, zombie->posY + kSplashOffsetY, kSplashRenderOrder,
                                 ParticleType::PLANTINGPOOL);
    } else if (packet.packetType == SeedType::ZOMBIQUARIUM_TROPHY) {
        DropLevelAward(kTrophyColumn, kTrophyRow);
        board->ClearAdvice(-1);
    }
    // The charge comes last, so the early returns above cost nothing.
    board->TakeSunMoney(price);
}

bool Challenge::MalletTap(int32_t x, int32_t y) {
    if (board->IsLevelEnding() || malletPhase != kMalletInUse) return false;
    HeldItemCursor* cursor = board->ActiveCursor();
    if (cursor == nullptr) return false;
    // An empty hand picks up the mallet here; a cursor holding anything else blocks the strike.
    if (cursor->cursorType == CursorType::Normal) cursor->cursorType = CursorType::Mallet;
    if (cursor->cursorType != CursorType::Mallet) return false;
    const int32_t tutorial = board->state.tutorialState;
    // The first two tutorial steps hold the strike back even though the mallet may just have been
    // taken up; the middle step clears its advice and lets the blow through.
    if (tutorial == kTutorialMalletFirst || tutorial == kTutorialMalletUse) return false;
    if (tutorial == kTutorialMalletMiddle) board->ClearAdvice(-1);
    // malletHits counts blows that landed, not swings.
    if (MalletWhack(x, y)) ++malletHits;
    return false;
}
