/*
 * Runs the mallet, a limited item that strikes the zombies on the board, together with its
 * tutorials and a camera pan to the street. UseMallet spends one from the profile's stock, starts
 * the use and its cooldown, and hits the zombies; MalletTick then counts both timers down and ends
 * the use. CanUseMallet holds the conditions, which UseMallet does not test again, so it has to be
 * asked first. tutorialState on the board and malletTutorialState in the profile advance together,
 * and the saved one decides whether the out-of-stock lesson may still appear.
 */
#include <algorithm>

#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/BoardButton.h"
#include "game/board/MessageWidget.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectTypes.h"
#include "game/modes/GameMusic.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;

// The use ends when the timer falls below zero, so it lasts until the 501st tick unless hits or
// the level's end stop it sooner.
constexpr int32_t kMalletUseTicks = 500;
constexpr int32_t kMalletCooldownTicks = 5000;
constexpr int32_t kMalletMiddleAt = 400;  // the timer value at which the first tutorial's middle text shows
// The use goes on at exactly 50 hits and stops at 51.
constexpr int32_t kMalletMostHits = 50;
constexpr int32_t kFirstTutorialMallets = 5;
constexpr int32_t kZeroMalletsTimer = 500;

// The zombie view's pan.
constexpr int32_t kPanOutEnd = 100;
constexpr int32_t kPanHold = 250;
constexpr int32_t kPanBackEnd = 350;
constexpr int32_t kClickToContinueAdvice = 62;
/// The mallet button's place right of the shovel bank (layout pixels).
constexpr Kavo::TPoint<int32_t> kMalletButtonOffset{0, 0};
/// The pointer on the mallet button sits this far left of its centre.
constexpr int32_t kPointerLeftOfCentre = 20;

bool InMalletModes(const FenkGameState& app) {
    return app.IsSurvivalMode() || app.IsLastStandLevelMode();
}

// The save hook may be unset, and then nothing is saved.
void SaveProfile(const Board& board) {
    if (board.carry->saveProfile) board.carry->saveProfile();
}

}  // namespace

int32_t Challenge::MalletStock() const {
    const PlayerProfile* profile = app->mPlayerInfo;
    return profile != nullptr ? profile->purchases[static_cast<size_t>(kMalletStockPurchase)] : 0;
}

// The two tutorial states allow a use even with an empty stock. Last Stand levels allow it only
// during the onslaught, and free planting ignores the cooldown but none of the other conditions.
bool Challenge::CanUseMallet() const {
    const int32_t tutorial = board->state.tutorialState;
    const bool inTutorial = tutorial == kTutorialMalletUse || tutorial == kTutorialMalletMiddle;
    const GameScene scene = app->mGameScene;
    return board->IsSideButtonShown() && (inTutorial || MalletStock() > 0) && malletPhase != kMalletInUse &&
           (scene == GameScene::Playing || scene == GameScene::MalletTutorialPause) &&
           !(app->IsLastStandLevelMode() && challengeState != ChallengeState::LastStandOnslaught) &&
           !board->state.levelAwarded && (malletCooldown <= 0 || board->carry->freePlanting);
}

void Challenge::UseMallet() {
    board->OnTouchCancel();
    PlayerProfile* profile = app->mPlayerInfo;
    // Free planting uses the mallet without spending one. The clamp keeps the stock from going
    // below 0 when a tutorial use starts with none.
    if (!board->carry->freePlanting && profile != nullptr) {
        int32_t& stock = profile->purchases[static_cast<size_t>(kMalletStockPurchase)];
        stock = std::max(stock - 1, 0);
    }
    board->AddParticleSystem(static_cast<float>(kScreenFlashX), static_cast<float>(kScreenFlashY), kFlashRenderOrder,
                             ParticleType::SCREENFLASH);
    board->PlayFoley(Foley::Frozen);
    if (app->mMusic != nullptr) app->mMusic->ChangeTune(Tune::Loonboon);
    malletPhase = kMalletInUse;
    malletHits = 0;
    malletTimer = kMalletUseTicks;
    // The cooldown starts together with the use, not after it, so part of it has already run by
    // the time the use ends.
    malletCooldown = kMalletCooldownTicks;
    // Using the mallet is what releases the pause that StartMalletTutorial set.
    app->mGameScene = GameScene::Playing;
    ++malletUses;
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        // Zombies that are headless, dying, hypnotised or off the board are passed over.
        if (zombie->hasHead && !zombie->IsDeadOrDying() && !zombie->hypnotised && zombie->IsOnBoard()) {
            zombie->MalletHit();
        }
    }
}

void Challenge::MalletTick() {
    if (!InMalletModes(*app)) return;
    // The cooldown stands still in any scene but Playing, including the tutorial pause.
    if (malletCooldown >= 1 && app->mGameScene == GameScene::Playing) --malletCooldown;
    if (malletPhase != kMalletInUse) {
        // Outside a use no mallet may stay in the player's hand, so a cursor left over from the
        // last one is dropped here.
        const HeldItemCursor* cursor = board->ActiveCursor();
        if (cursor != nullptr && cursor->cursorType == CursorType::Mallet) board->ClearCursor(false);
        return;
    }
    --malletTimer;
    PlayerProfile* profile = app->mPlayerInfo;
    // The middle text comes once the timer has gone from 500 to 400, about 100 ticks into the
    // first use. Changing the state here keeps the block from running again on the next tick.
    if (board->state.tutorialState == kTutorialMalletUse && malletTimer <= kMalletMiddleAt) {
        board->state.tutorialState = kTutorialMalletMiddle;
        if (profile != nullptr) profile->malletTutorialState = kMalletStepMiddle;
        board->DisplayAdvice(L"[TUTORIAL_MALLET_MIDDLE]", MessageStyle::TutorialLaterStay, -1);
        board->ClearSeedPacketPickEffect();
        app->mGameScene = GameScene::MalletTutorialPause;
        SaveProfile(*board);
    }
    // The use goes on only while all three conditions hold; the first to fail ends it below.
    if (malletHits <= kMalletMostHits && malletTimer >= 0 && !board->IsLevelEnding()) return;
    malletPhase = kMalletEnded;
    if (app->mMusic != nullptr) app->mMusic->StartLevelMusic();
    // The scene went to the tutorial pause with the middle text, so the end of the use has to
    // bring back Playing.
    if (board->state.tutorialState == kTutorialMalletMiddle) {
        board->state.tutorialState = kTutorialNone;
        app->mGameScene = GameScene::Playing;
        if (profile != nullptr) profile->malletTutorialState = kMalletStepDone;
        board->ClearAdviceImmediately();
        SaveProfile(*board);
    }
}

namespace {

/// Shows the mallet button beside the shovel bank, with the pointer on it.
void PlaceMalletButton(Board& board) {
    BoardButton* button = board.GetButton(BoardButtonRole::Side);
    if (button == nullptr) return;
    button->mDisabled = false;
    button->mHidden = false;
    const Kavo::TRect<int32_t> shovel = board.GetShovelButtonRect();
    // The button takes the shovel bank's size, or an empty rectangle when that image is not
    // loaded.
    button->mRect = Kavo::TRect<int32_t>(shovel.x + shovel.width + ScaleByArtScale(kMalletButtonOffset.x),
                                         shovel.y + ScaleByArtScale(kMalletButtonOffset.y),
                                         IMAGE_SHOVELBANK != nullptr ? IMAGE_SHOVELBANK->GetWidth() : 0,
                                         IMAGE_SHOVELBANK != nullptr ? IMAGE_SHOVELBANK->GetHeight() : 0);
    const Kavo::TRect<int32_t>& rect = button->mRect;
    // The pointer follows the rectangle just set, so it has to come after it: x 100 and width 80
    // give a centre of 140, less the scaled 20.
    board.ShowSeedPacketPickEffect(rect.x + rect.width / 2 - ScaleByResolutionFactor(kPointerLeftOfCentre),
                                   rect.y + rect.height / 2);
}

}  // namespace

void Challenge::StartMalletTutorial() {
    // The reset comes first so that it cannot undo the state, scene and stock set below.
    ResetMalletTutorial();
    board->state.tutorialState = kTutorialMalletUse;
    app->mGameScene = GameScene::MalletTutorialPause;
    if (PlayerProfile* profile = app->mPlayerInfo) {
        profile->malletTutorialState = kMalletStepFirst;
        // The stock is set to 5, not raised by 5, so mallets held before do not add up.
        profile->purchases[static_cast<size_t>(kMalletStockPurchase)] = kFirstTutorialMallets;
    }
    PlaceMalletButton(*board);
    board->DisplayAdvice(L"[TUTORIAL_MALLET_START]", MessageStyle::TutorialLaterStay, -1);
}

void Challenge::ZeroMalletsTutorialTick() {
    PlayerProfile* profile = app->mPlayerInfo;
    // Only a player who finished the first tutorial and has no mallets left gets this lesson. The
    // step written at the end is no longer kMalletStepDone, so the lesson shows once per profile.
    if (profile == nullptr || profile->malletTutorialState != kMalletStepDone || MalletStock() != 0) return;
    if (board->state.tutorialState != kTutorialNone || malletPhase == kMalletInUse) return;
    if (app->mGameScene != GameScene::Playing || board->state.nextStageCountdown > 0 || !board->IsSideButtonShown() ||
        malletCooldown > 0) {
        return;
    }
    // The zombie test runs last, after the cheaper conditions have passed.
    if (!RivuvovThreatenHouse()) return;
    board->state.tutorialState = kTutorialZeroMallets;
    board->state.tutorialTimer = kZeroMalletsTimer;
    board->DisplayAdvice(L"[TUTORIAL_MALLET_ZERO_MALLETS_1]", MessageStyle::Achievement, -1);
    PlaceMalletButton(*board);
    profile->malletTutorialState = kMalletStepZeroShown;
    SaveProfile(*board);
}

void Challenge::ViewRivuvovPanTick() {
    if (board->buttonPressStep != kCameraZombieView) return;
    const int32_t margin = kScreenMarginX;
    const int32_t street = board->GetStreetCameraX();
    ++tutorialCounter;
    // An exact match, so the advice is shown once, on the tick the pan out ends.
    if (tutorialCounter == kPanOutEnd) {
        board->DisplayAdviceAgain(L"[CLICK_TO_CONTINUE]", MessageStyle::HintStay, kClickToContinueAdvice);
    }
    // The count swings between 250 and 251 and is set back each time, which holds the view on the
    // street. It pans back only once the counter has been set to 251 or more from outside this
    // method, as the increment then carries it past this test.
    if (tutorialCounter == kPanHold + 1) tutorialCounter = kPanHold;
    int32_t v = 0;
    if (tutorialCounter <= kPanOutEnd) {
        v = CurveValueAtTimeInt(0, kPanOutEnd, tutorialCounter, -margin, street - 2 * margin,
                                CurveType::DoubleSmoothstep);
    } else if (tutorialCounter <= kPanHold) {
        v = street;
    } else if (tutorialCounter <= kPanBackEnd) {
        board->ClearAdvice(kClickToContinueAdvice);
        v = CurveValueAtTimeInt(kPanHold, kPanBackEnd, tutorialCounter, street, -margin, CurveType::DoubleSmoothstep);
    } else {
        // The tick at 350 has already moved the view to its resting place, so tick 351 only resets
        // the state and moves nothing.
        board->buttonPressStep = kCameraAtRest;
        tutorialCounter = 0;
        return;
    }
    // v is the camera's position, and the board moves the opposite way.
    board->Move(-v, 0);
}
