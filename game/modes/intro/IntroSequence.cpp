/*
 * Prepares and times the introduction to a level. Start resets the sequence and works out which
 * optional segments the level has: sod, graves, mowers, narrator, fog, boss and the
 * ready-set-plant call. Each segment is kept as a length, zero when absent, so EndTime can simply
 * add them up and the timer queries can shift by narratorTime. The narrator's message is chosen
 * before the skip decision, the house text and the music, because all three depend on whether the
 * narrator speaks.
 */
#include "game/modes/intro/IntroSequence.h"

#include <cmath>
#include <string>

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/ChallengeDefinitions.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/Curves.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/modes/intro/IntroTimeline.h"
#include "game/screens/GameButton.h"
#include "generated/resources/ResourceHandles.h"

using namespace IntroTimeline;

namespace {

constexpr int32_t kSodRollTime = TimeSodRollEnd - TimeSodRollStart;
constexpr int32_t kGravesTime = TimeGravesRiseEnd - TimeGravesRiseStart;
constexpr int32_t kReadySetPlantTime = TimeReadySetPlantEnd - TimeReadySetPlantStart;
constexpr int32_t kMowerTime = 550;
constexpr int32_t kNarratorTime = TimeShortIntroSkip - TimePanRightStart;
constexpr int32_t kBossNarratorExtra = 4000;
constexpr int32_t kBossTime = 4000;
constexpr int32_t kFogRollLength = 2000;
// The introOffset of a lawn whose sod already lies in place; 0 means that it has yet to be rolled
// out.
constexpr int32_t kSodRolled = 1000;
constexpr int32_t kUpgradeCoins = 75;
constexpr int32_t kRestartedEntry = 2;  // level-entry markers 2 and 3: the level is being restarted
constexpr int32_t kRestartedEntryByPlayer = 3;

/// The narrator's opening lines.
enum NarratorMessage : int32_t {
    kMessageLevel11 = 201,
    kMessageWhack = 401,
    kMessageLevel21 = 501,
    kMessageLittleTrouble = 701,
    kMessageLevel31 = 801,
    kMessageStormyNight = 1101,
    kMessageLevel41 = 1201,
    kMessageBungeeBlitz = 1301,
    kMessageLevel12 = 1401,
    kMessageSeedSlot = 1501,
    kMessageSecondSeedSlot = 1551,
    kMessageReplay = 1601,
    kMessageIZombie = 2200,
    kMessageBoss = 2300,
    kMessageBowlingFirst = 2400,
    kMessageBowling = 2411,
    kMessageVaseBreaker = 2500,
    kMessageFirstVase = 3000,
    kMessagePopcorn = 3010,
    kMessageLastStand = 4010,
};

bool LevelIn(int32_t level, int32_t from, int32_t to) {
    return level >= from && level <= to;
}

// Height in layout units, which Start negates to park the bank just above the top edge. Without
// the image it is 0, and the bank starts at the edge itself.
int32_t SunBankHeight() {
    return IMAGE_SUNBANK != nullptr ? UnscaleByArtScale(IMAGE_SUNBANK->GetHeight()) : 0;
}

/// A player's name as plain text inside a line: braces and brackets would read as tags or keys.
std::wstring PlainName(const std::string& name) {
    std::wstring plain;
    for (const char c : name) {
        if (c == '{' || c == '}' || c == '[' || c == ']') continue;
        // Goes through unsigned char because plain char may be signed: byte 233 has to stay 233,
        // not be widened as a negative number.
        plain.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return plain;
}

}  // namespace

IntroSequence::IntroSequence(FenkGameState* application, Board* owner) : app(application), board(owner) {}

// The mute is lifted unconditionally, so leaving the scene halfway does not leave the game without
// sound effects.
IntroSequence::~IntroSequence() {
    // The opening scene mutes the sound effects while it runs.
    if (FenkApp* application = Application()) application->mSoundEffectsMuted = false;
}

// Gives null when the game state is not a FenkApp, so callers have to test the result before using
// it.
FenkApp* IntroSequence::Application() const {
    return dynamic_cast<FenkApp*>(app);
}

// True when a survival run returns to seed choice between stages. Start then drops the mower and
// grave segments.
bool IntroSequence::IsSurvivalRepick() const {
    return app->IsSurvivalMode() && board->challenge->stageCount > 0 && app->mGameScene == GameScene::SeedChoice;
}

// These modes skip the introduction, but only if no narrator time is set; Start tests both.
bool IntroSequence::HasShortIntro() const {
    const GameMode mode = app->mGameMode;
    return mode == GameMode::IceLevel || mode == GameMode::ZenGarden || mode == GameMode::Divadorazivu ||
           app->IsScaryPotterLevel() || app->IsIZombieLevel() || app->IsWhackAZombieLevel() || app->IsCanYouDigIt() ||
           app->IsSquirrelMode() || app->IsWallnutBowlingLevel();
}

// Later stages of survival and last-stand games do not start from the house, and neither do the
// modes with a short introduction.
bool IntroSequence::PansFromHouse() const {
    const bool laterStage = board->challenge->stageCount > 0 && (app->IsSurvivalMode() || app->IsLastStandLevelMode() ||
                                                                 app->mGameMode == GameMode::LastStand);
    return !laterStage && !app->IsCanYouDigIt() && !app->IsSquirrelMode() && !app->IsWallnutBowlingLevel() &&
           !HasShortIntro();
}

// Offers the first extra seed slot: none bought yet, enough coins for the current price, and at
// most one refusal so far.
bool IntroSequence::CanOfferUpgrade() const {
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return false;
    return player->purchases[static_cast<size_t>(StoreItemType::SeedSlotUpgrade)] == 0 &&
           player->coins >= GetStoreItemCost(StoreItemType::SeedSlotUpgrade, *player) &&
           player->progressWords[kDeclinedSeedSlotOffers] <= 1;
}

// Needs exactly one upgrade bought, so it cannot hold together with CanOfferUpgrade. Both read the
// same refusal count, so two refusals of the first offer also rule out the second.
bool IntroSequence::CanOfferSecondUpgrade() const {
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return false;
    return player->purchases[static_cast<size_t>(StoreItemType::SeedSlotUpgrade)] == 1 &&
           player->coins >= GetStoreItemCost(StoreItemType::SeedSlotUpgrade, *player) &&
           player->progressWords[kDeclinedSeedSlotOffers] <= 1;
}

bool IntroSequence::IsScriptedScenePlaying() const {
    return app->mGameMode == GameMode::Intro;
}

bool IntroSequence::IsAwaitingPreload() const {
    return app->mGameScene == GameScene::SeedChoice && !preloaded;
}

// Narrator time delays the whole chooser part, so it is added to the fixed slide-out time.
bool IntroSequence::IsPastSeedChooser() const {
    return timer > TimeSeedChooserSlideOutStart + narratorTime;
}

bool IntroSequence::IsNarratorWindow() const {
    return app->mGameScene == GameScene::SeedChoice && narratorTime > 0 && timer < TimePanRightEnd + narratorTime;
}

bool IntroSequence::IsShovelTutorial() const {
    const int32_t tutorial = board->state.tutorialState;
    return tutorial == 15 || tutorial == 16 || tutorial == 17 || tutorial == 36;
}

// Eases from one value to another between t0 and t1, read at the current timer. Rounding to
// nearest keeps a position such as 99.6 from being cut to 99.
int32_t IntroSequence::EaseAtTimer(int32_t t0, int32_t t1, int32_t from, int32_t to) const {
    const float value =
        CurveValueAtTime(t0, t1, timer, static_cast<float>(from), static_cast<float>(to), CurveType::DoubleSmoothstep);
    return static_cast<int32_t>(std::lround(value));
}

// Meaningful only after Start has set the segment lengths.
int32_t IntroSequence::EndTime() const {
    return TimeIntroEnd + mowerTime + sodRollTime + gravesTime + narratorTime + fogTime + bossTime + readySetPlantTime;
}

// Returns the first message whose condition holds, or -1 for none, so the order of the tests is
// the priority. It is not a pure query: the bowling branch also changes the board.
int32_t IntroSequence::ChooseNarratorMessage() {
    const bool first = app->IsFirstTimeAdventure();
    const bool adventure = app->IsAdventureMode();
    const int32_t level = board->state.level;
    const GameMode mode = app->mGameMode;
    const PlayerProfile* player = app->mPlayerInfo;
    if (first && level == 11) return kMessageLevel11;
    if (first && level == 12 && player != nullptr && player->coins < kUpgradeCoins) return kMessageLevel12;
    // The levels left out get no offer here and fall through to the tests below, so level 21 still
    // reaches its own message. At level 16 a player without an upgrade can get this offer and one
    // with a single upgrade the next; at 13 and 14 only this one is possible.
    if (first && LevelIn(level, 13, 24) && level != 15 && level != 20 && level != 21 && CanOfferUpgrade()) {
        return kMessageSeedSlot;
    }
    if (first && LevelIn(level, 16, 24) && level != 20 && level != 21 && CanOfferSecondUpgrade()) {
        return kMessageSecondSeedSlot;
    }
    if (app->IsWallnutBowlingLevel() && adventure) {
        // Start hides the shovel before calling this method; the other way round, this would be
        // undone.
        board->state.shovelShown = true;
        if (first) return kMessageBowlingFirst;
        // Reached only on a replay; the first time through, the method has returned without
        // showing the line.
        board->challenge->bowlingLineVisible = true;
        return kMessageBowling;
    }
    if (first && level == 21) return kMessageLevel21;
    if (app->IsWhackAZombieLevel() && adventure) return kMessageWhack;
    if (app->IsLittleTroubleLevel() && adventure) return kMessageLittleTrouble;
    if (first && level == 31) return kMessageLevel31;
    if (app->IsScaryPotterLevel() && adventure) return kMessageVaseBreaker;
    if (app->IsStormyNightLevel() && adventure) return kMessageStormyNight;
    if (first && level == 41) return kMessageLevel41;
    if (app->IsBungeeBlitzLevel() && adventure) return kMessageBungeeBlitz;
    if (adventure && !first && level == 1) return kMessageReplay;
    if (mode == GameMode::IZombie1) return kMessageIZombie;
    if (mode == GameMode::ScaryPotter1 && !app->HasBeatenChallenge(mode)) return kMessageFirstVase;
    if (mode == GameMode::ButteredPopcorn && !app->HasBeatenChallenge(mode)) return kMessagePopcorn;
    const int32_t entry = board->state.appStateAtStart;
    // After a restart the boss does not repeat its speech.
    const bool restarted = entry == kRestartedEntry || entry == kRestartedEntryByPlayer;
    if (app->IsFinalBossLevel() && adventure && !restarted) return kMessageBoss;
    if (mode == GameMode::LastStandLevel1 && board->challenge->stageCount == 0) return kMessageLastStand;
    return -1;
}

// Later steps read what earlier ones stored: the fog length needs the mower and sod lengths, and
// the skip test, house text and music need narratorTime.
void IntroSequence::Start() {
    using namespace IntroTimeline;
    timer = 0;
    introEnded = false;
    board->seedBank->Move(board->GetSeedBankX(), -SunBankHeight());
    board->state.shovelShown = false;
    if (BoardButton* menu = board->GetButton(BoardButtonRole::Menu)) menu->mHidden = true;
    if (BoardButton* mallet = board->GetButton(BoardButtonRole::Side)) mallet->mHidden = true;
    board->seedBank->packetGrey = 255;
    preloaded = false;
    streetRivuvovPlaced = false;
    gridPrepared = false;
    if (FenkApp* application = Application(); application != nullptr && application->mSeedChooser != nullptr) {
        SeedChooserScreen* chooser = application->mSeedChooser;
        // The chooser waits off its resting place, so it takes no touches and hides its menu
        // button until it is brought in.
        chooser->SetFlag(Kavo::WidgetFlag::TakesTouches, false);
        chooser->Move(-kScreenMarginX, SeedChooserSlideDistance);
        chooser->mMenuButton->mHidden = true;
    }
    if (FenkApp* application = Application(); application != nullptr && application->mWidgetManager != nullptr) {
        application->mWidgetManager->SetFocus(board);
    }

    const bool first = app->IsFirstTimeAdventure();
    const int32_t level = board->state.level;
    // The sod rolls out only on these three levels of a first adventure; elsewhere it counts as
    // already laid.
    if (first && (level == 1 || level == 2 || level == 4)) {
        sodRollTime = kSodRollTime;
        board->state.introOffset = 0;
    } else {
        sodRollTime = 0;
        board->state.introOffset = kSodRolled;
    }

    gravesTime = 0;
    board->state.gravesRising = false;
    if (board->StageHasGraveStones()) {
        // Whack-a-zombie in adventure or quick play, like a survival repick, goes without the
        // segment of rising graves even though the stage has them.
        const bool whackInAdventure = app->IsWhackAZombieLevel() && (app->IsAdventureMode() || app->IsQuickPlayMode());
        if (!whackInAdventure && !IsSurvivalRepick()) gravesTime = kGravesTime;
    }

    const GameMode mode = app->mGameMode;
    const bool noReadySetPlant =
        (first && (level == 1 || level == 2)) || app->IsCanYouDigIt() || app->IsSquirrelMode() ||
        app->IsWallnutBowlingLevel() || mode == GameMode::Divadorazivu || mode == GameMode::LastStand ||
        app->IsLastStandLevelMode() || app->IsIZombieLevel() || app->IsWhackAZombieLevel() || app->IsScaryPotterLevel();
    readySetPlantTime = noReadySetPlant ? 0 : kReadySetPlantTime;
    mowerTime = IsSurvivalRepick() ? 0 : kMowerTime;

    const int32_t message = ChooseNarratorMessage();
    if (message != -1) pendingMessage = message;
    if (mode == GameMode::LastStandLevel1 && board->challenge->stageCount > 0) {
        narratorTime = 0;
    } else if (message != -1) {
        // The adventure boss gets 4000 more than the usual narrator time.
        narratorTime = kNarratorTime + (app->IsFinalBossLevel() && app->IsAdventureMode() ? kBossNarratorExtra : 0);
    }

    // EndTime adds the mower and sod lengths as well, so they are taken off here and cancel out:
    // the usual 550 for mowers is subtracted once and added back once. What remains stretches the
    // introduction to the end of the fog roll, 2000 after it starts. Both lengths must therefore
    // be set before this line.
    fogTime =
        board->StageHasFog() ? TimeFogRollStart + kFogRollLength - TimeReadySetPlantStart - mowerTime - sodRollTime : 0;
    bossTime = app->IsFinalBossLevel() ? kBossTime : 0;
    // The board moves opposite to the camera, hence the minus sign.
    board->Move(-board->GetIntroStartCameraX(), 0);

    // A short-intro level with a narrator message still plays its introduction. When skipped,
    // Start returns here, so neither the house text nor the introduction music is started.
    if (HasShortIntro() && narratorTime == 0) {
        Skip();
        return;
    }
    if (app->IsFinalBossLevel() || app->IsScaryPotterLevel() || app->IsWallnutBowlingLevel()) {
        PreloadLevelResources();
        PrepareGrid();
    }
    ShowHouseText();
    StartIntroMusic();
}

// Stays silent while the narrator speaks and in the opening scene, so the two texts do not
// compete.
void IntroSequence::ShowHouseText() {
    if (narratorTime > 0 || app->mGameMode == GameMode::Intro) return;
    const wchar_t* key = L"[PLAYERS_HOUSE]";
    if (!app->IsAdventureMode() && !app->IsQuickPlayMode()) {
        // Other modes name their row of the mode table; a mode without a row (the last-stand levels) shows none.
        const ChallengeDefinition* row = app->GetCurrentChallengeDefinition();
        if (row == nullptr) return;
        key = row->nameKey;
    } else {
        // Backgrounds other than 2 to 5 keep the default house line.
        const int32_t background = board->state.background;
        if (background == 2 || background == 3) key = L"[PLAYERS_BACKYARD]";
        if (background == 4 || background == 5) key = L"[PLAYERS_ROOF]";
    }
    std::wstring text = StringTable::Translate(key);
    const std::wstring placeholder = L"{PLAYER}";
    // The name goes in after translation and stripped of braces and brackets, so a player called
    // [A] appears as A and is not read as a key. Without a profile the marker is replaced by
    // nothing.
    if (const size_t at = text.find(placeholder); at != std::wstring::npos) {
        text.replace(at, placeholder.size(), app->mPlayerInfo != nullptr ? PlainName(app->mPlayerInfo->name) : L"");
    }
    if (!text.empty()) board->DisplayAdvice(text, MessageStyle::FlagsLine, -1);
}

// The order sets the priority: a boss level falls silent only when there is no narrator time, and
// otherwise gets the narrator's tune. Needs a music object, since the pointer is dereferenced at
// once.
void IntroSequence::StartIntroMusic() {
    GameMusic& music = *app->mMusic;
    if (app->mGameMode == GameMode::Intro) {
        music.ChangeTune(Tune::Pool);
    } else if (narratorTime > 0) {
        music.ChangeTune(Tune::Narrator);
    } else if (app->IsFinalBossLevel()) {
        music.StopMusic();
    } else {
        music.ChangeTune(Tune::ChooseYourSeeds);
    }
}
