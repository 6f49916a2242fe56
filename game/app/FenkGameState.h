#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/app/GameMode.h"
#include "game/app/TypedCodeWord.h"

namespace Kavo {
class Graphics;
}

/// What the narrator is doing.
enum class NarratorState : int32_t {
    None = 0,
    Entering = 1,
    Leaving = 2,
    Idle = 3,
    Talking = 4,
    Handing = 5,  // talking while holding an item out
    Holding = 6,
};

class Board;
class ZenGarden;
class FenkMessageBoxListener;
struct ChallengeDefinition;
class GameMusic;
class PlayerProfile;
class LastStandLevels;
class PictureDrawer;
struct LastStandLevel;

/// A counter moving by `step` each tick meets the value v once: on the tick it lands in [v, v + step). A counter
/// that did not move (step 0) meets nothing.
constexpr bool CounterMet(int32_t counter, int32_t value, int32_t step) {
    return step > 0 && counter >= value && counter < value + step;
}

/// The ten code words, in the order the matcher tries them.
enum class CodeWord : int32_t {
    None = -1,
    KeySequence = 0,  // A B A B X X Y Y L R, the arrow keys' stand-ins on a keyboard
    Bristlog = 1,
    Whiskorra = 2,
    Glimmerbox = 3,
    GlimmerSpaceBox = 4,
    Zorbit = 5,
    Plumbo = 6,
    Hopsy = 7,
    Tulipex = 8,
    Quorvel = 9,
};
inline constexpr int32_t kCodeWordCount = 10;

/// What the level-end screen is to show after a won level.
enum class AwardScreenKind : int32_t {
    None = -1,
    LevelAward = 0,
    AdventureComplete = 1,
    NewAchievements = 3,
};

enum class LevelEndNext : int32_t {
    AwardScreen,
    NextLevel,  // the adventure goes straight on
    ModePage,   // back to the page the mode was chosen from
};

struct LevelEndDecision {
    LevelEndNext next = LevelEndNext::ModePage;
    AwardScreenKind award = AwardScreenKind::None;
    /// Whether the award screen also shows the new achievements.
    bool showAchievements = false;
    bool operator==(const LevelEndDecision&) const = default;
};

/// What the decision reads, taken when the level was won (before the profile records the win).
struct LevelEndFacts {
    GameMode mode = GameMode::Adventure;
    int32_t wonLevel = 1;
    bool adventureFinishedBefore = false;
    bool newAchievement = false;  // an achievement earned and not yet shown
    bool trophyJustEarned = false;
};

/// Where the game goes after a won level.
LevelEndDecision DecideLevelEnd(const LevelEndFacts& facts);

/// The application's game state that the board, objects, modes and screens ask about: the mode and scene, the
/// board and player in use, the fast-forward switch, and every predicate over them. None of the predicates has an
/// effect. `FenkApp` derives from it; tests make one alone.
class FenkGameState {
public:
    static constexpr int32_t kFastForwardFactor = 3;
    static constexpr int32_t kUpdateRate = 100;
    static constexpr int32_t kFastForwardUpdateRate = 30;
    static constexpr int32_t kLastLevel = 50;
    static constexpr int32_t kAchievementCount = 48;
    static constexpr int32_t kTrophyCount = 24;  // 18 challenge and 6 survival slots

    FenkGameState();
    virtual ~FenkGameState();
    /// The lost level's dialog with the board's death message (a text key or text); nothing without an
    /// application.
    virtual void OpenGameOverDialog(const std::wstring& message) { (void)message; }
    /// The level intro's seed chooser; nothing without an application.
    virtual void OpenSeedChooser() {}
    /// A touch on the board while the seed chooser is open shortens its playing-field view.
    virtual void SkipSeedChooserTransition() {}
    /// The options dialog over the level (`fromMenu` false) or the main menu.
    virtual void OpenOptionsDialog(bool fromMenu) { (void)fromMenu; }
    /// The pause dialog may open: a board in play, no chooser, fade, narrator or dialog; never without an
    /// application.
    virtual bool CanPause() const { return false; }
    /// Plays the pause sound and opens the pause dialog.
    virtual void DoPauseDialog() {}
    /// The development keys' level-jump dialog.
    virtual void OpenLevelJumpDialog() {}
    /// Leaves the level for the menus (the main menu, or the page the mode was chosen from).
    virtual void ReturnToMenu(bool toMainMenu) { (void)toMainMenu; }
    /// Ends the garden's introduction.
    virtual void FinishZenIntroduction() {}
    /// The offer to buy mallets for coins (the purchase dialog).
    virtual void ShowMalletPurchaseDialog() {}
    /// A yes/no message box of the id whose answer (1000 or 1001) goes to the listener; nothing without an
    /// application.
    virtual void OpenYesNoBox(int32_t id, const std::wstring& header, const std::wstring& text,
                              FenkMessageBoxListener* listener) {
        (void)id;
        (void)header;
        (void)text;
        (void)listener;
    }
    /// Closes the dialog of the id when it is open.
    virtual void CloseDialogById(int32_t id) { (void)id; }
    /// How many dialogs are open.
    virtual int32_t CountOpenDialogs() const { return 0; }
    /// Takes the narrator away at once.
    virtual void NarratorDie() {}

    // ---- Modes ----
    bool IsAdventureMode() const { return mGameMode == GameMode::Adventure; }
    bool IsFirstTimeAdventure() const;
    bool HasFinishedAdventure() const;
    bool IsQuickPlayMode() const { return InModeRange(mGameMode, GameMode::QuickPlayFirst, GameMode::QuickPlayLast); }
    bool IsSurvivalMode() const { return InModeRange(mGameMode, GameMode::SurvivalFirst, GameMode::SurvivalLast); }
    bool IsSurvivalNormal() const;
    bool IsSurvivalHard() const;
    bool IsSurvivalEndless() const;
    bool IsLastStandLevelMode() const { return GetLastStandLevel(mGameMode) != nullptr; }
    bool IsLastStandLevelFinite() const;
    bool IsLastStandLevelEndless() const;
    /// Whether a yeti may come: the adventure finished, outside last-stand levels, and finished twice or the
    /// adventure level at the yeti's first.
    bool CanSpawnYeti() const;
    bool IsMiniGameMode() const;
    bool IsScaryPotterLevel() const;
    bool IsScaryPotterPuzzle() const;
    bool IsScaryPotterEndless() const { return mGameMode == GameMode::VaseBreakerEndless; }
    bool IsIZombieLevel() const;
    bool IsIZombiePuzzle() const { return InModeRange(mGameMode, GameMode::IZombieFirst, GameMode::IZombieEndless); }
    bool IsIZombieEndless() const { return mGameMode == GameMode::IZombieEndless; }
    bool IsSlotMachine() const { return HasBoard() && mGameMode == GameMode::SlotMachine; }
    bool IsSquirrelMode() const { return HasBoard() && mGameMode == GameMode::Squirrel; }
    bool IsArtChallenge() const;
    bool IsWhackAZombieLevel() const;
    bool IsWallnutBowlingLevel() const;
    bool IsStormyNightLevel() const;
    bool IsLittleTroubleLevel() const;
    bool IsBungeeBlitzLevel() const;
    bool IsCanYouDigIt() const { return HasBoard() && mGameMode == GameMode::CanYouDigIt; }
    bool IsEndOfAreaLevel() const;
    bool IsFinalBossLevel() const;
    /// A level whose end is not its last wave: the slot machine, the final boss, the two grelmish modes and the
    /// intro scene.
    bool IsNonWaveEndingLevel() const;
    bool HasFixedSeedSelection() const;
    bool HasSeedPacketPickups() const;

    // ---- Speed ----
    bool IsFastForward() const;
    int32_t FastForwardInt(int32_t n) const { return IsFastForward() ? n * kFastForwardFactor : n; }
    float FastForwardFloat(float x) const { return IsFastForward() ? x * static_cast<float>(kFastForwardFactor) : x; }
    /// What one update stands for: 1/100 s, or 1/30 s while fast-forward triples every step.
    float GetTickSeconds() const { return IsFastForward() ? 1.0f / kFastForwardUpdateRate : 1.0f / kUpdateRate; }
    int32_t GetUpdateRate() const { return IsFastForward() ? kFastForwardUpdateRate : kUpdateRate; }

    // ---- Records, trophies, seeds ----
    static int32_t GetChallengeIndex(GameMode mode) { return ModeNumber(mode) - 1; }
    int32_t GetCurrentChallengeIndex() const { return GetChallengeIndex(mGameMode); }
    /// The trophy slot of a mode, or -1; survival and mini-games share slots 0-5, so the caller picks the array.
    static int32_t GetTrophyIndexForMode(GameMode mode);
    bool HasBeatenChallenge(GameMode mode) const;
    bool IsTrophyJustEarned(GameMode mode) const;
    bool HasAllTrophies() const;
    /// The number of survival levels beaten.
    int32_t CountBeatenSurvivals() const;
    static int32_t GetSeedsAvailableAtLevel(int32_t level);
    int32_t GetSeedsAvailable() const;
    bool HasSeedType(int32_t seedType) const;
    bool CanShowStore() const;
    bool CanShowAlmanac() const;
    bool CanShowZenGarden() const;
    bool HasNewAchievement() const;
    /// The current mode's row of the challenge table, none outside modes 1..71.
    const ChallengeDefinition* GetCurrentChallengeDefinition() const;
    /// Beaten levels and all levels of a challenge page (1 mini-games, 2 I-Zombie, 3 vase breaker, 4 survival, 5 the
    /// last-stand levels present).
    int32_t CountBeatenChallenges(int32_t page) const;
    int32_t GetChallengePageLevelCount(int32_t page) const;
    /// The levels of the page that can be beaten: its endless modes, which never count as beaten, left out.
    int32_t CountBeatableChallenges(int32_t page) const;
    /// (22 less the beaten mini-games) plus (18 less the beaten vase-breaker puzzles).
    int32_t CountUnbeatenChallenges() const;

    // ---- Last-stand levels ----
    const LastStandLevel* GetLastStandLevel(GameMode mode) const;
    const LastStandLevel* GetLastStandLevel() const { return GetLastStandLevel(mGameMode); }

    // ---- Level end ----
    /// Records a won level in the current player's profile, once, and saves it.
    void UpdatePlayerProfileForFinishedLevel();
    /// Records the win and answers where to go next.
    LevelEndDecision FinishWonLevel();
    /// Where to go after a won level whose win the board has recorded already (settled while it faded out).
    LevelEndDecision DecideRecordedWin() const;

    // ---- Code words ----
    /// Feeds one key to the matchers in order, stopping at the first the key completes: that word, else None.
    CodeWord MatchTypedCode(int32_t key);
    /// Three of the words are answered but may not be used.
    bool CanUsePlumbo() const { return false; }
    bool CanUseHopsy() const { return false; }
    bool CanUseTulipex() const { return false; }
    /// The drawing switches that board, mower, plant and zombie drawing ask for; none is ever on.
    bool DrawOptionFlag(int32_t switchNumber) const {
        (void)switchNumber;
        return false;
    }

    // ---- Texts and what the board asks of the application ----
    /// "[STAGE_STRING]" of an adventure level: its area and the level within it.
    std::wstring GetStageString(int32_t level) const;
    std::wstring GetFlagsCompletedString(int32_t flags) const;
    /// "[CURRENCY_STRING]" with the symbol and the amount, which is the coins times ten, grouped.
    std::wstring GetMoneyString(int32_t coins) const;
    /// The same into `out`, whose room is kept: a price drawn every frame takes nothing from the heap.
    void FormatMoneyString(int32_t coins, std::wstring& out) const;
    /// The singular key's text for 1, else the plural key's with "{COUNT}" filled in.
    static std::wstring Pluralize(int32_t count, const std::wstring& oneKey, const std::wstring& countKey);
    /// Whether the dialog of the id is open; a game state without an application has none.
    virtual bool IsDialogOpen(int32_t dialogId) const {
        (void)dialogId;
        return false;
    }

    /// What a loaded board asks of the application: the mode's groups, a background's group (`swap`: in place of
    /// the field swapped in before, else kept), the open dialogs above the board, multi-touch.
    virtual void LoadModeResources() {}
    virtual void LoadBoardResourceGroup(const std::string& name, bool swap) {
        (void)name;
        (void)swap;
    }
    virtual void BringDialogsToFront() {}
    virtual void SetMultiTouchEnabled(bool enabled) { (void)enabled; }
    /// The garden's rules; a game state without an application has none.
    virtual ZenGarden* GetZenGarden() const { return nullptr; }
    /// The narrator is saying a line; a game state without an application has none.
    virtual bool IsNarratorTalking() const { return false; }
    /// The narrator and his speech bubble, in screen coordinates; a game state without an application has none.
    virtual void DrawNarrator(Kavo::Graphics* g, bool smallFont) {
        (void)g;
        (void)smallFont;
    }

    // ---- State ----
    NarratorState mNarratorState = NarratorState::None;
    GameMode mGameMode = GameMode::Adventure;
    GameScene mGameScene = GameScene::Start;
    LevelExitReason mLevelExitReason = LevelExitReason::None;
    Board* mBoard = nullptr;               // the level shown, owned by the application while it is
    PlayerProfile* mPlayerInfo = nullptr;  // in the profile manager's map
    bool mFastForward = false;             // the survival levels' fast-forward switch
    bool mSlowMode = false;                // one update in four
    bool mFastMode = false;                // ten updates per step
    /// The best streak the board reports for endless levels; the win records keep the larger.
    int32_t mLevelStreak = 0;
    std::unique_ptr<LastStandLevels> mLastStandLevels;
    /// The music player; the application gives it the music interface once the drivers exist.
    std::unique_ptr<GameMusic> mMusic;
    /// Draws the plants' and zombies' still pictures; made by the loading procedure, none before it.
    std::unique_ptr<PictureDrawer> mPictureDrawer;

protected:
    bool HasBoard() const { return mBoard != nullptr; }
    /// The adventure level in play: the current player's, 0 without one.
    int32_t AdventureLevel() const;
    bool IsAdventureLevel(int32_t level) const { return IsAdventureMode() && AdventureLevel() == level; }
    int32_t ModeRecord(GameMode mode) const;

private:
    std::array<TypedCodeWord, kCodeWordCount> mCodeWords;
};
