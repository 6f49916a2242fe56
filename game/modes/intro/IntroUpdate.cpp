/*
 * Runs the opening tick by tick. Update decides whether the clock may move, then lets the stages
 * compare the timer with the time points and drive camera, chooser, seed bank, sod, graves,
 * mowers, fog and the ready-set-plant words; at the end time the board is handed over to play. A
 * tap moves the narrator on, while a skip jumps the timer forward and sets by hand what the jump
 * passes over. Stages are either movements over a range of time or one-off actions at an exact
 * timer value, and a jump can miss the latter.
 */
#include <string>

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/Curves.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/modes/intro/IntroTimeline.h"
#include "game/screens/GameButton.h"
#include "generated/resources/ResourceHandles.h"

using namespace IntroTimeline;

namespace {

constexpr int32_t kBoardOriginX = 224;  // layout
constexpr int32_t kBoardOriginY = 130;
constexpr int32_t kMowerSlideFrom = -80;
constexpr int32_t kMowerSlideTo = -21;
constexpr int32_t kFogRollCap = 200;
constexpr int32_t kPacketDimmed = 128;
constexpr int32_t kStormFlashState = 6;
constexpr int32_t kStormFlashTicks = 310;
constexpr int32_t kStormEarlyFlash = 1000;
constexpr int32_t kReadySetPlantRenderOrder = 900000;
constexpr int32_t kSkipLateTicks = 20;
constexpr int32_t kMusicFade = 50;  // hundredths of a second
constexpr int32_t kShovelTutorialStart = 15;
constexpr int32_t kLastStandShovelTutorial = 36;
constexpr int32_t kNoMenuButtonTutorial = 22;
constexpr int32_t kLastStandStreetViewUp = 4;
constexpr int32_t kLastStandStreetViewReady = 3;
constexpr int32_t kLastStandStreetViewButton = 1;
constexpr int32_t kBowlingLevel = 5;
constexpr int32_t kShovelFromLevel = 5;
constexpr int32_t kStreetLimitLayout = 1400;
constexpr int32_t kScreenWidthLayout = 1024;
constexpr int32_t kChooserMenuHiddenY = -120;  // layout

// The lines after which the intro acts.
constexpr int32_t kLineShovelTutorial = 2406;
constexpr int32_t kLineWallnutField = 107;
constexpr int32_t kLineWallnutField2 = 2407;
constexpr int32_t kLineBowlingLine = 405;
constexpr int32_t kLineBowlingLine2 = 2411;
constexpr int32_t kLineSeedSlotOffer = 1503;
constexpr int32_t kLineSecondSeedSlotOffer = 1553;
constexpr int32_t kLineRaiseGraves = 406;

// The sod rolls of the first adventure levels, by level: rolls (x, y) and their dirt (x, y), board-origin relative.
struct SodRoll {
    int32_t rollX;
    int32_t rollY;
    int32_t dirtX;
    int32_t dirtY;
};

}  // namespace

// False without an application, so a board run without one is not held up by the narrator.
bool IntroSequence::NarratorHasMessage() const {
    const FenkApp* application = Application();
    return application != nullptr && application->mNarratorMessage != -1;
}

// How far the seed bank's slide is put off. With a chooser the two slide in together, hence 0.
// Without one the bank waits for the camera, sod, graves, fog and boss: with none of the extra
// stages the delay is 6000 - 4000 = 2000, and the slide runs from 6000 to 6250, plus narratorTime.
int32_t IntroSequence::SeedBankDelay() const {
    if (board->HasSeedChooser()) return 0;
    return TimePanLeftEnd + sodRollTime + gravesTime + fogTime + bossTime - TimeSeedChooserSlideInStart;
}

// The order of the tests matters. The narrator is updated ahead of the pause test and so goes on
// while the board is paused. The loss sequence and the opening scene share the timer but return
// before the intro's stages.
void IntroSequence::Update(bool animate) {
    if (settingUp) return;
    FenkApp* application = Application();
    if (IsNarratorWindow() && application != nullptr) application->UpdateNarrator(animate);
    if (board->state.paused) return;
    if (app->mGameScene == GameScene::ZombiesWon) {
        timer += kTick;
        UpdateRivuvovWon();
        return;
    }
    if (app->mGameScene != GameScene::SeedChoice) return;
    if (app->mGameMode == GameMode::ColumnAsYouSeeEm) PrepareGrid();
    // Until the board has been drawn once, nothing is loaded and the clock stands still, so the
    // loading happens with a first picture already up.
    if (board->state.drawCount == 0) return;
    if (!preloaded) PreloadLevelResources();
    if (!streetRivuvovPlaced) PlaceStreetRivuvov();
    // The short intro's jump passes the exact time at which UpdateStages would prepare the grid,
    // so it is done here.
    if (HasShortIntro() || !board->HasSeedChooser()) PrepareGrid();
    if (app->mGameMode == GameMode::Intro) {
        timer += kTick;
        UpdateScriptedScene();
        return;
    }

    const bool lastStandStreetView =
        app->IsLastStandLevelMode() && board->streetView && board->streetViewState == kLastStandStreetViewUp;
    // These hold the clock while the player is busy. The stages still run on a held tick, with the
    // same timer value, so an action at an exact time has to bear being repeated or clear its own
    // trigger, as the narrator's first message does.
    const bool held = seedChooserShown || lastStandStreetView || NarratorHasMessage() || IsShovelTutorial();
    if (!held) {
        timer += kTick;
        // 4250 + narratorTime. Showing the chooser holds the clock from the next tick on; this
        // tick still runs the stages, which bring the chooser to its final place.
        if (timer == TimeSeedChooserSlideInEnd + narratorTime) {
            if (board->HasSeedChooser()) ShowSeedChooser();
            if (app->IsLastStandLevelMode() && board->streetViewState == kLastStandStreetViewReady) {
                board->streetViewState = kLastStandStreetViewUp;
            }
        }
    }
    if (timer < EndTime()) {
        UpdateStages();
        return;
    }
    FinishIntro();
}

// Hands the board over once; a further tick past the end does nothing. The last stand keeps its
// preview zombies on the street and changes the street view's state instead.
void IntroSequence::FinishIntro() {
    if (introEnded) return;
    introEnded = true;
    if (!app->IsLastStandLevelMode()) board->RemovePreviewRivuvov();
    ShowMenuButton();
    ShowShovel();
    board->ShowSideButton();
    if (app->IsLastStandLevelMode()) {
        board->streetViewState = kLastStandStreetViewButton;
        const PlayerProfile* player = app->mPlayerInfo;
        if (board->challenge->stageCount == 1 && player != nullptr &&
            player->introMessageState == kLastStandShovelTutorial) {
            board->SetTutorialState(kLastStandShovelTutorial);
        }
    }
    // The application's scene change takes care of the start. A board without one starts itself
    // and sets the scene, since Update would otherwise go on treating it as the seed choice.
    if (FenkApp* application = Application()) {
        application->EnterPlayingScene();
    } else {
        board->StartPlaying();
        app->mGameScene = GameScene::Playing;
    }
}

// The narrator's entry and first words are tested without p; the camera, chooser and lawn stages
// after them have it added, which gives the narrator time at the house.
void IntroSequence::UpdateStages() {
    const int32_t p = narratorTime;
    FenkApp* application = Application();
    if (p > 0 && application != nullptr) {
        if (timer == TimeNarratorEnter) application->NarratorEnter();
        if (timer == TimeNarratorTalk && pendingMessage != -1) {
            application->NarratorTalkIndex(pendingMessage);
            // The message now holds the clock at this value, so the next tick comes here again;
            // without the reset it would start talking afresh.
            pendingMessage = -1;
        }
    }
    // A short intro goes from 4000 straight to the end of the pan back. The jump stands before the
    // updates below so that actions due at exactly 6000 + p still happen in this tick.
    if (p > 0 && timer == TimeShortIntroSkip && HasShortIntro()) timer = TimePanLeftEnd + p;

    UpdateCamera();
    UpdateSeedChooser();
    UpdateSeedBank();
    // The packets darken from 255 to 128 while the camera travels, between 4750 + p and 6000 + p.
    if (timer > TimeSeedPacketDimStart + p) {
        const float grey = CurveValueAtTime(TimeSeedPacketDimStart + p, TimeSeedPacketDimEnd + p, timer, 255.0f,
                                            static_cast<float>(kPacketDimmed), CurveType::EaseOut);
        board->seedBank->packetGrey = static_cast<int32_t>(std::lround(grey));
    }
    UpdateSodRoll();
    // Graves wait until the sod's time is over; the equality starts their effect once.
    if (gravesTime > 0 && timer == TimeGravesRiseStart + sodRollTime + p) {
        board->state.gravesRising = true;
        RaiseGraves();
    }
    // At 4500 + p the camera is still at the street, so mowers and pots appear out of view, well
    // before the first mower moves at 6050 + p or later.
    if (timer == TimePanLeftStart + p) PrepareGrid();
    UpdateMowers();
    UpdateFog();
    // Two moments: 2500 + p, halfway through the pan to the street, and 6000 + p, when the camera
    // is back. A short intro's jump lands on the second.
    if (app->IsStormyNightLevel() && (timer == TimePanRightEnd + p - kStormEarlyFlash || timer == TimePanLeftEnd + p)) {
        board->challenge->challengeState = static_cast<ChallengeState>(kStormFlashState);
        board->challenge->challengeStateCounter = kStormFlashTicks;
    }
    if (bossTime > 0 && timer == TimeReadySetPlantStart + mowerTime + p) board->challenge->SpawnBoss();
    if (app->IsFinalBossLevel() && timer == TimeSeedBankSlideStart + p + SeedBankDelay()) {
        app->mMusic->StartLevelMusic();
    }
    // The words come after the other stages, so their start adds up the lengths of them all.
    const int32_t readySetPlantAt =
        TimeReadySetPlantStart + mowerTime + sodRollTime + gravesTime + p + fogTime + bossTime;
    if (readySetPlantTime > 0 && timer == readySetPlantAt) {
        if (application != nullptr) {
            // The words play through once and go.
            if (Reanimation* words =
                    application->AddReanimation(static_cast<float>(UnscaleByArtScale(512 - kScreenMarginX)),
                                                static_cast<float>(UnscaleByArtScale(384)), kReadySetPlantRenderOrder,
                                                ReanimationType::READYSETPLANT, true)) {
                words->mLoopType = ReanimLoopType::PlayOnceFullLastFrame;
            }
            application->PlaySample(SOUND_READYSETPLANT);
        } else {
            board->PlaySample(SOUND_READYSETPLANT);
        }
    }
}

// The board moves against the camera, hence the minus signs. Between 3500 + p and 4500 + p no
// branch runs and the board stays where it was, so a jump into that gap has to place it itself, as
// Skip does.
void IntroSequence::UpdateCamera() {
    const int32_t p = narratorTime;
    const int32_t start = board->GetIntroStartCameraX();
    const int32_t street = board->GetStreetCameraX();
    if (timer <= TimePanRightStart + p) {
        board->Move(-start, 0);
    } else if (timer <= TimePanRightEnd + p) {
        board->Move(-EaseAtTimer(TimePanRightStart + p, TimePanRightEnd + p, start, street), 0);
    }
    if (timer > TimePanLeftStart + p) {
        board->Move(-EaseAtTimer(TimePanLeftStart + p, TimePanLeftEnd + p, street, board->GetRestCameraX()), 0);
    }
}

// Strictly later than the start: on the starting tick the bank has not moved yet, just as in
// UpdateSeedBank.
bool IntroSequence::IsPastTopBarMark() const {
    return timer > TimeSeedBankSlideStart + narratorTime + SeedBankDelay();
}

void IntroSequence::UpdateSeedBank() {
    if (app->HasFixedSeedSelection()) return;
    const int32_t from = TimeSeedBankSlideStart + narratorTime + SeedBankDelay();
    const int32_t to = TimeSeedBankSlideEnd + narratorTime + SeedBankDelay();
    // The start is left out and the end is included, so the last step runs at `to` itself and
    // brings the bank to y 0.
    if (timer <= from || timer > to) return;
    // Hidden means one image height above its resting place. Without the image the value is 0 and
    // the bank does not slide.
    const int32_t hidden = IMAGE_SUNBANK != nullptr ? -UnscaleByArtScale(IMAGE_SUNBANK->GetHeight()) : 0;
    board->seedBank->Move(board->GetSeedBankX(), EaseAtTimer(from, to, hidden, 0));
}

// introOffset grows evenly from 0 to 1000 over two seconds; at 7000 + p it is 500. It is set
// before the start block, which returns early when there is no application.
void IntroSequence::UpdateSodRoll() {
    if (sodRollTime <= 0) return;
    const int32_t p = narratorTime;
    const float position =
        CurveValueAtTime(TimeSodRollStart + p, TimeSodRollEnd + p, timer, 0.0f, 1000.0f, CurveType::Linear);
    board->state.introOffset = static_cast<int32_t>(std::lround(position));
    FenkApp* application = Application();
    if (timer == TimeSodRollStart + p) {
        if (application == nullptr) return;
        application->PlayFoley(Foley::DiggerZombie);
        // In these tables the dirt lies 35 to the right of its roll and 348 below it, for example
        // -102 + 348 = 246. A change to a roll's position has to be made to its dirt too.
        constexpr SodRoll kLevel1[] = {{0, 0, 35, 348}};
        constexpr SodRoll kLevel2[] = {{0, -102, 35, 246}, {0, 111, 35, 459}};
        constexpr SodRoll kLevel4[] = {{-3, -198, 32, 150}, {-3, 203, 32, 551}};
        const auto roll = [application](const SodRoll& sod) {
            // The roll crosses once with its strip and is gone.
            if (Reanimation* rolling = application->AddReanimation(static_cast<float>(kBoardOriginX + sod.rollX),
                                                                   static_cast<float>(kBoardOriginY + sod.rollY),
                                                                   400000, ReanimationType::SODROLL, true))
                rolling->mLoopType = ReanimLoopType::PlayOnce;
            // The particle position is scaled by the art scale here, while the animation above
            // gets layout values. Order 400001 puts the dirt just above the roll.
            application->AddParticleSystem(ScaleByArtScaleF(static_cast<float>(kBoardOriginX + sod.dirtX)),
                                           ScaleByArtScaleF(static_cast<float>(kBoardOriginY + sod.dirtY)), 400001,
                                           ParticleType::SODROLL);
        };
        const int32_t level = board->state.level;
        if (level == 1) {
            for (const SodRoll& sod : kLevel1) roll(sod);
        } else if (level == 2) {
            for (const SodRoll& sod : kLevel2) roll(sod);
        } else if (level == 4) {
            for (const SodRoll& sod : kLevel4) roll(sod);
        }
    }
    // Ends the sound begun with the roll. Skip stops it as well, because its jump can pass this
    // moment.
    if (timer == TimeSodRollEnd + p && application != nullptr && application->mFoleyManager != nullptr) {
        application->mFoleyManager->StopFoley(Foley::DiggerZombie);
    }
}

// The rows follow one another 50 ms apart, row 5 from 6050 and row 0 from 6300, plus the sod's,
// graves' and narrator's time. On a survival repick PrepareGrid places no mowers, so none slide
// in.
void IntroSequence::UpdateMowers() {
    if (IsSurvivalRepick()) return;
    for (int32_t row = 0; row < static_cast<int32_t>(TimeMowerSlideStart.size()); ++row) {
        const int32_t start = TimeMowerSlideStart[static_cast<size_t>(row)] + sodRollTime + gravesTime + narratorTime;
        if (timer <= start) continue;
        FenkMower* mower = board->GetFenkMowerInRow(row);
        if (mower == nullptr) continue;
        mower->visible = true;
        // The mower goes from x 144 (-80 + 224) to 203 (-21 + 224) in 250 ms.
        mower->posX = static_cast<float>(
            EaseAtTimer(start, start + MowerSlideDuration, kMowerSlideFrom, kMowerSlideTo) + kBoardOriginX);
    }
}

void IntroSequence::UpdateFog() {
    int32_t& fog = board->state.fogBlownCountdown;
    if (fog <= 0 || timer <= TimeFogRollStart + sodRollTime + gravesTime + narratorTime) return;
    // The first tick cuts a long countdown to the cap and the next ones take off 1: from 1000 it
    // goes to 199, then 198, and reaches 0 after 200 ticks, two seconds of intro clock. Without
    // the cap the fog could take far longer than that.
    fog = std::min(fog, kFogRollCap) - 1;
}

// Slides the chooser in from 4000 + p to 4250 + p and out from 4500 + p to 4750 + p. In between,
// the clock is held while the player chooses.
void IntroSequence::UpdateSeedChooser() {
    FenkApp* application = Application();
    SeedChooserScreen* chooser = application != nullptr ? application->mSeedChooser : nullptr;
    if (chooser == nullptr || !board->HasSeedChooser()) return;
    const int32_t p = narratorTime;
    if (timer > TimeSeedChooserSlideInStart + p && timer <= TimeSeedChooserSlideInEnd + p) {
        const int32_t in = TimeSeedChooserSlideInStart + p;
        const int32_t end = TimeSeedChooserSlideInEnd + p;
        chooser->Move(-kScreenMarginX, EaseAtTimer(in, end, SeedChooserSlideDistance, 0));
        chooser->mMenuButton->mY = EaseAtTimer(in, end, ScaleByArtScale(kChooserMenuHiddenY), ScaleByArtScale(2));
        chooser->mMenuButton->mHidden = false;
    }
    if (timer > TimeSeedChooserSlideOutStart + p && timer <= TimeSeedChooserSlideOutEnd + p) {
        chooser->Move(-kScreenMarginX, EaseAtTimer(TimeSeedChooserSlideOutStart + p, TimeSeedChooserSlideOutEnd + p, 0,
                                                   SeedChooserSlideDistance));
        chooser->mMenuButton->SetDisabled(true);
    }
    // Repeated from tick to tick, so the chooser comes back on top of widgets raised above it
    // meanwhile.
    if (chooser->mParent != nullptr) chooser->mParent->BringToFront(chooser);
}

// The flag comes first, so the clock is held even where there is no chooser widget to set up.
// EndSeedChoosing reverses the touch flag, the focus and the multi-touch setting made here.
void IntroSequence::ShowSeedChooser() {
    seedChooserShown = true;
    FenkApp* application = Application();
    if (application == nullptr || application->mSeedChooser == nullptr) return;
    application->mSeedChooser->SetFlag(Kavo::WidgetFlag::TakesTouches, true);
    if (application->mWidgetManager != nullptr) application->mWidgetManager->SetFocus(application->mSeedChooser);
    application->SetMultiTouchEnabled(false);
}

void IntroSequence::EndSeedChoosing() {
    FenkApp* application = Application();
    if (application != nullptr && application->mSeedChooser != nullptr) {
        application->mSeedChooser->SetFlag(Kavo::WidgetFlag::TakesTouches, false);
    }
    seedChooserShown = false;
    // One tick past the value at which Update opens the chooser, so it does not open again. The
    // slide out follows at 4500 + p.
    timer = TimeSeedChooserSlideInEnd + narratorTime + kTick;
    if (application != nullptr && application->mWidgetManager != nullptr) {
        application->mWidgetManager->SetFocus(board);
    }
    if (application != nullptr) application->SetMultiTouchEnabled(true);
}

void IntroSequence::OnTap() {
    if (IsNarratorWindow()) AdvanceNarrator();
}

// Moves the narrator one line on. After the last line the narrator leaves and the music changes to
// suit what comes next. Field actions belong to the line that has just come up, so
// mNarratorMessage is read again after NarratorTalkNext.
void IntroSequence::AdvanceNarrator() {
    FenkApp* application = Application();
    if (application == nullptr || application->mNarratorMessage == -1) return;
    // A tap does not lead to a next line from here: the lesson takes over, and IsShovelTutorial is
    // among the conditions that hold the clock in Update.
    if (application->mNarratorMessage == kLineShovelTutorial) {
        board->SetTutorialState(kShovelTutorialStart);
        application->NarratorLeave();
        return;
    }
    if (!application->NarratorTalkNext()) {
        application->NarratorLeave();
        if (app->IsFinalBossLevel() && app->IsAdventureMode()) {
            application->NarratorPlay("anim_grab", ReanimLoopType::PlayOnceAndHold, 18.0f);
            app->mMusic->FadeOut(kMusicFade);
            application->PlaySample(SOUND_BUNGEE_SCREAM);
        } else if (board->HasSeedChooser()) {
            app->mMusic->ChangeTune(Tune::ChooseYourSeeds);
        } else if (HasShortIntro()) {
            app->mMusic->FadeOut(kMusicFade);
        }
        return;
    }
    const int32_t line = application->mNarratorMessage;
    if (line == kLineWallnutField || line == kLineWallnutField2) board->challenge->PlantWallnutField();
    if (line == kLineBowlingLine || line == kLineBowlingLine2) board->challenge->bowlingLineVisible = true;
    if (line == kLineSeedSlotOffer || line == kLineSecondSeedSlotOffer) OfferSeedSlot();
    if (line == kLineRaiseGraves) {
        board->state.gravesRising = true;
        RaiseGraves();
    }
}

void IntroSequence::OfferSeedSlot() {
    FenkApp* application = Application();
    const PlayerProfile* player = app->mPlayerInfo;
    if (application == nullptr || player == nullptr) return;
    const int32_t price = GetStoreItemCost(StoreItemType::SeedSlotUpgrade, *player);
    // Six slots, plus those bought, plus the one on offer: 7 when none has been bought, 8 after
    // one.
    const int32_t slots = player->purchases[static_cast<size_t>(StoreItemType::SeedSlotUpgrade)] + 6 + 1;
    application->mSeedSlotOfferHeader = application->GetMoneyString(price) + L" " + StringTable::Translate(L"[COINS]");
    std::wstring body = StringTable::Translate(L"[UPGRADE_DIALOG_BODY]");
    const std::wstring placeholder = L"{SLOTS}";
    // A translation without the placeholder is shown unchanged.
    if (const size_t at = body.find(placeholder); at != std::wstring::npos) {
        body.replace(at, placeholder.size(), std::to_wstring(slots));
    }
    application->mSeedSlotOfferBody = body;
    application->OpenSeedSlotOffer();
    board->state.coinBankCountdown = 100;
}

// Works in two stages. Before the pan to the street is over, it jumps to just before the chooser
// opens and, if the level has one, stops there, since the player still has to pick. Without a
// chooser, or once the choice is made and the slide out has begun, it goes on to the end. Loading
// comes first because a skip can arrive before Update has done it.
void IntroSequence::Skip() {
    PreloadLevelResources();
    PlaceStreetRivuvov();
    const int32_t p = narratorTime;
    if (timer < TimePanRightEnd + p) {
        // 4230 + p, two ticks short of the exact value at which Update opens the chooser. Landing
        // on or past that value would miss it.
        timer = TimeSeedChooserSlideInEnd + p - kSkipLateTicks;
        // The street's layout values without the art scale and the margin's 2-pixel correction.
        if (!HasShortIntro()) board->Move(-(kStreetLimitLayout - kScreenWidthLayout - kCameraExtraX), 0);
        if (board->messageWidget->style == MessageStyle::FlagsLine) board->messageWidget->ClearLabel();
        if (board->state.level == kBowlingLevel) {
            for (Plant& plant : board->plants.Live()) plant.mDead = true;
            board->challenge->bowlingLineVisible = true;
        }
    }
    if (FenkApp* application = Application()) application->NarratorDie();
    if (timer <= TimeSeedChooserSlideOutStart + p && board->HasSeedChooser()) return;

    // Leaves one pass of UpdateStages, at EndTime() - 10, which brings the camera and the mowers
    // to their final places; the tick after it finishes the intro. The calls below stand in for
    // actions at exact times that the jump passes.
    timer = EndTime() - kSkipLateTicks;
    PrepareGrid();
    if (app->IsStormyNightLevel()) board->challenge->challengeStateCounter = 0;
    if (app->IsFinalBossLevel()) board->challenge->SpawnBoss();
    if (!app->HasFixedSeedSelection()) board->seedBank->Move(board->GetSeedBankX(), 0);
    // The flag is set without calling RaiseGraves, so the rise effect is not played.
    board->state.gravesRising = true;
    ShowShovel();
    board->ShowSideButton();
    if (app->IsFinalBossLevel()) app->mMusic->StartLevelMusic();
    if (board->state.fogBlownCountdown > 0) {
        board->state.fogBlownCountdown = 0;
        board->state.fogOffsetX = 0.0f;
    }
    ShowMenuButton();
    if (FenkApp* application = Application(); application != nullptr && application->mFoleyManager != nullptr) {
        application->mFoleyManager->StopFoley(Foley::DiggerZombie);
    }
}

void IntroSequence::ShowMenuButton() {
    // The garden's watering lesson keeps the menu away.
    constexpr int32_t kZenWateringLesson = 22;
    if (board->state.tutorialState == kZenWateringLesson) return;
    if (BoardButton* menu = board->GetButton(BoardButtonRole::Menu)) menu->mHidden = false;
}

// Sets the flag and does not clear it, so a level excluded here keeps the value it had. In a first
// adventure the shovel comes with level 5.
void IntroSequence::ShowShovel() {
    const GameMode mode = app->mGameMode;
    const bool noShovel = app->IsWhackAZombieLevel() || app->IsWallnutBowlingLevel() || mode == GameMode::Grelmish ||
                          mode == GameMode::GrelmishTwist || mode == GameMode::ZenGarden ||
                          mode == GameMode::Divadorazivu || mode == GameMode::ButteredPopcorn ||
                          app->IsIZombieLevel() ||
                          (app->IsFirstTimeAdventure() && board->state.level < kShovelFromLevel);
    if (!noShovel) board->state.shovelShown = true;
}

void IntroSequence::RaiseGraves() {
    // The board grows the stones from the flag.
    board->state.gravesRising = true;
    for (GridItem& item : board->gridItems.Live()) {
        if (item.gridItemType == GridItemType::GraveStone) item.PlayGraveRiseEffect();
    }
}
