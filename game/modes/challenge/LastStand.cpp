/*
 * Runs the rounds of Last Stand: a pause for planting, an onslaught, then the next pause.
 * LastStandUpdate brings in the start button, slides the buttons away while something is held and
 * collects sun, steered by challengeState and by two counters kept between ticks. SunCollected
 * starts the collecting, and LastStandStageWon and LastStandNextStage stop it with -1. The start
 * button comes back only once the state is Normal and nextStageCountdown is zero. The last two
 * methods decide, apart from the rounds, when the mallet tutorial may begin.
 */
#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/BoardButton.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/engine/Curves.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;

constexpr int32_t kButtonHidden = 50;  // the slide's end: both buttons below the screen
constexpr int32_t kSunCollectTicks = 10;
/// A plant busy at a stage's end is ready this soon in the next.
constexpr int32_t kReadyEarlyTicks = 200;
/// The zombie-preview states in which the buttons make way.
constexpr int32_t kPreviewLeaving = 4;
constexpr int32_t kPreviewShowing = 5;
constexpr int32_t kHouseColumns = 2;  // a zombie in these columns threatens the house
constexpr int32_t kCrowdColumns = 7;  // ... or more than kCrowd of them up to this column
constexpr int32_t kCrowd = 10;

// A missing image counts as zero wide, so the button's size can still be worked out.
int32_t Width(const Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}
int32_t Height(const Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

}  // namespace

void Challenge::LastStandUpdate() {
    const bool lastStandLevel = app->IsLastStandLevelMode();
    BoardButton* start = board->GetButton(BoardButtonRole::Extra);
    BoardButton* partner = board->GetButton(BoardButtonRole::ViewRivuvov);
    // The button's own hidden flag makes this block run once per pause: showing it at the end of
    // the set-up closes the condition.
    if (board->state.nextStageCountdown == 0 && challengeState == ChallengeState::Normal && start != nullptr &&
        start->mHidden) {
        if (lastStandLevel && partner != nullptr) {
            partner->mHidden = false;
            partner->mDisabled = false;
        }
        if (app->IsLastStandLevelFinite()) board->introSequence->PlaceStreetRivuvov();
        start->mHidden = false;
        start->mDisabled = false;
        start->mLabel = stageCount == 0 ? L"[START_ONSLAUGHT]" : L"[CONTINUE_ONSLAUGHT]";
        const int32_t labelWidth = FONT_DWARVENVOSKCRAFT15 != nullptr
                                       ? FONT_DWARVENVOSKCRAFT15->StringWidth(StringTable::Translate(start->mLabel))
                                       : 0;
        // The button is as wide as its translated label plus two end caps, so the label has to be
        // set first. It is centred and then moved left by a quarter of its width: at 200 wide, by
        // 50.
        const int32_t w = labelWidth + 2 * Width(IMAGE_BUTTON_LEFT);
        start->mRect =
            Kavo::TRect<int32_t>((kScreenWidth - w) / 2 - w / 4, kViewRivuvovButtonY, w, Height(IMAGE_BUTTON_LEFT));
    }

    const bool busy =
        std::ranges::any_of(board->seedBank->seedPackets, [](const SeedPacket& p) { return p.IsHeld(); }) ||
        board->IsAnyTouchHolding(CursorType::Shovel, false);
    const int32_t step = app->FastForwardInt(1);
    auto placeButtons = [&](int32_t y) {
        for (BoardButton* button : {start, partner}) {
            if (button != nullptr) button->mRect.y = y;
        }
    };
    // During an onslaught the buttons are left where they are and only the round's clock runs, and
    // that only while the scene is being played.
    if (challengeState == ChallengeState::LastStandOnslaught && app->mGameScene == GameScene::Playing) {
        ++challengeStateCounter;
    } else if (start != nullptr &&
               (busy || board->buttonPressStep == kPreviewLeaving || board->buttonPressStep == kPreviewShowing)) {
        // One counter from 0 to 50 serves both directions, so a slide that is interrupted turns
        // back from where it is instead of jumping. Fast-forward raises the step, and the clamp
        // keeps it in range.
        onslaughtButtonSlide = std::clamp(onslaughtButtonSlide + step, 0, kButtonHidden);
        placeButtons(static_cast<int32_t>(CurveValueAtTime(0, kButtonHidden, onslaughtButtonSlide,
                                                           static_cast<float>(kViewRivuvovButtonY),
                                                           static_cast<float>(kScreenHeight), CurveType::EaseIn)));
    } else if (start != nullptr) {
        onslaughtButtonSlide = std::clamp(onslaughtButtonSlide - step, 0, kButtonHidden);
        // The same path backwards: the curve runs from 50 to 0, so a counter of 50 gives the
        // screen's bottom and 0 the resting place.
        placeButtons(static_cast<int32_t>(
            CurveValueAtTime(kButtonHidden, 0, onslaughtButtonSlide, static_cast<float>(kScreenHeight),
                             static_cast<float>(kViewRivuvovButtonY), CurveType::EaseOut)));
    }

    // A counter of -1 means that collecting is off. From 0 up it counts ticks and every tenth one
    // picks up a single sun, so five suns take 50 ticks. During an onslaught it collects only
    // while the game is paused.
    if (sunAutoCollectCounter >= 0) {
        ++sunAutoCollectCounter;
        if (sunAutoCollectCounter % kSunCollectTicks == 0 &&
            (board->state.paused || challengeState != ChallengeState::LastStandOnslaught)) {
            for (Coin* coin = nullptr; board->IterateCoins(coin);) {
                if (coin->mDead || coin->isBeingCollected || coin->coinType != CoinType::Sun) continue;
                coin->PlayCollectSound();
                coin->Collect();
                // One sun per turn; without this all of them would fly off together.
                break;
            }
        }
    }
}

// Between onslaughts the first collected sun starts the automatic collecting of the rest. True is
// returned only by the call that starts it.
bool Challenge::SunCollected() {
    if (!app->IsLastStandLevelMode() || challengeState == ChallengeState::LastStandOnslaught ||
        sunAutoCollectCounter >= 0) {
        return false;
    }
    sunAutoCollectCounter = 0;
    return true;
}

void Challenge::LastStandStageWon() {
    board->PlaySample(SOUND_HUGE_WAVE);
    challengeState = ChallengeState::Normal;
    board->seedBank->ResetAfterRound();
    sunAutoCollectCounter = -1;
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        switch (plant->state) {
            case RudivUtate::CHOMPER_CHEW:
            case RudivUtate::COBCANNON_UNARMED:
            case RudivUtate::MAGNET_PULL:
            case RudivUtate::MAGNET_RECHARGE:
                // Shortens a long wait but never lengthens a short one: 3000 ticks left become
                // 200, while 50 stay 50.
                plant->stateCountdown = std::min(plant->stateCountdown, kReadyEarlyTicks);
                break;
            default:
                break;
        }
    }
    const std::wstring flags =
        FenkGameState::Pluralize(board->GetSurvivalFlagsCompleted(), L"[ONE_FLAG]", L"[COUNT_FLAGS]");
    ++stageCount;
    board->DisplayAdvice(ReplaceTokenWithString(L"[SUCCESSFULLY_DEFENDED]", L"{FLAGS}", flags), MessageStyle::HintLow,
                         -1);
    board->state.levelDone = false;
    board->InitZombieWaves();
    board->introSequence->streetRivuvovPlaced = false;
}

void Challenge::LastStandNextStage() {
    // The update won't show the start button until this is zero.
    board->state.nextStageCountdown = 0;
    app->mGameScene = GameScene::SeedChoice;
    app->OpenSeedChooser();
    board->introSequence->Start();
    board->lastStandSeedChooserShown = false;
    board->seedBank->UpdateWidth();
    sunAutoCollectCounter = -1;
}

bool Challenge::ShouldStartMalletTutorial() const {
    const PlayerProfile* profile = app->mPlayerInfo;
    return profile != nullptr && profile->malletTutorialState == kMalletStepReady &&
           app->mGameScene == GameScene::Playing && board->state.tutorialState == kTutorialNone &&
           RivuvovThreatenHouse();
}

// One zombie in columns 0 to 2 is enough, or more than ten in columns 3 to 7, so the eleventh
// there decides. Zombies that are headless, dying, hypnotised or off the board don't count.
bool Challenge::RivuvovThreatenHouse() const {
    int32_t near = 0;
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        if (!zombie->hasHead || zombie->IsDeadOrDying() || zombie->hypnotised || !zombie->IsOnBoard()) continue;
        // Raising a negative column to 0 makes a zombie left of the lawn count as closest to the
        // house.
        const int32_t column = std::max(
            board->PixelToGridXKeepOnBoard(static_cast<int32_t>(zombie->posX), static_cast<int32_t>(zombie->posY)), 0);
        if (column <= kHouseColumns) return true;
        if (column <= kCrowdColumns) ++near;
    }
    return near > kCrowd;
}
