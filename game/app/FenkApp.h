#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app/KavoApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ObjectPool.h"
#include "game/engine/Reanimation.h"

namespace Kavo {
class Graphics;
class HyperlinkWidget;
class ScrollWidget;
}  // namespace Kavo

namespace Fenk {
class MoreInfoManager;
class MoreGamesManager;
}  // namespace Fenk

class EffectSystem;
class FoleyManager;
struct BoardCarry;
class ParticleSystem;
class Reanimation;
class TextStyleTable;
class GameResourceGroups;
class AwardScreen;
class Leaderboard;
enum class AwardType : int32_t;
class GameSelector;
class CreditScreen;
class ProfileMgr;
class TitleScreen;
class FenkDialog;
class FenkMessageBoxListener;
class StoreListener;
class StoreScreen;
class ZenGarden;
class SeedChooserScreen;
class AlmanacDialog;
class AlmanacListener;
enum class FenkDialogButtons : int32_t;

/// The game's application. It chooses the art resolution and scales the layout while it is constructed, opens the
/// resources and the player list at start-up, runs the loading procedure on the loading thread, steps the game
/// every 10 ms and keeps the player's data. It owns everything that lives longer than a screen; `gFenkApp`
/// reaches it. Its concerns live in files of their own: FenkApp.cpp (life cycle and focus), FenkAppLoading.cpp
/// (the loading procedure and the resource groups), FenkAppBoard.cpp (the level's board), FenkGameState.cpp
/// (modes, records and the level end).
class FenkApp : public Kavo::KavoApp, public FenkGameState, public ProfileHost {
public:
    /// The restore value of "RestoreLocation" while a board that can be saved is shown.
    static constexpr int32_t kRestoreOnBoard = 1;
    /// Slow mode runs one update in this many.
    static constexpr int32_t kSlowModeDivisor = 4;
    /// Fast mode runs this many updates per step.
    static constexpr int32_t kFastModeSteps = 10;

    FenkApp();
    ~FenkApp() override;

    // ---- Life cycle ----
    void Init() override;
    void UpdateApp() override;
    void DriversCreated() override;
    void ApplicationDidBecomeActive() override;
    void ApplicationWillResignActive() override;
    /// Cancels a movie showing, then keeps the level in progress, the garden's clock and the player (with the
    /// achievements' report): the system may end a program in the background without a word.
    void AppEnteredBackground() override;
    /// The install-attribution client uses the first of its two keys.
    bool UseSecondTrackingKey() override { return false; }
    void WriteToRegistry() override;
    void LoadingThreadProc() override;
    void LoadingThreadCompleted() override;
    /// Loads the definitions of the current player's plants and of the zombies the player has met, so that a level
    /// starts without reading them. Safe on the loading thread.
    void PreloadPlayerResources();
    /// Shows the loading procedure's first kept failure in the "Error" box.
    void CheckContentUpdate();

    // ---- Resource groups ----
    /// Virtual, as is `IsGameResourceGroupLoaded`, so that an application made for a test can fail a group's load
    /// or leave a group unreported.
    virtual bool LoadGameResourceGroup(std::string_view name, bool loadNow = true);
    void UnloadGameResourceGroup(const std::string& name);
    virtual bool IsGameResourceGroupLoaded(std::string_view name);
    bool AreResourceGroupsLoaded(std::initializer_list<const char*> names);
    /// Loads the group and, when its name differs from the group swapped in before, unloads that one: one
    /// swapped group (a field background) stays in memory at a time.
    void SwapResourceGroup(const std::string& name);
    /// The groups a level of the mode draws with.
    bool LoadGameResources(GameMode mode, bool loadNow);
    void UnloadGameResources();
    void UnloadMenuResources();

    // ---- Effects (FenkAppEffects.cpp) ----
    /// A reanimation at (x, y), which `scalePosition` turns from board space into screen units.
    Reanimation* AddReanimation(float x, float y, int32_t renderOrder, ReanimationType type, bool scalePosition);
    /// A particle system at (x, y) in screen units; null when its definition cannot load.
    ParticleSystem* AddParticleSystem(float x, float y, int32_t renderOrder, ParticleType type);
    /// The reanimation of a live id; the caller knows it lives.
    Reanimation* ReanimationGet(uint32_t id);
    /// None for 0 or a stale id.
    Reanimation* ReanimationTryGet(uint32_t id);
    uint32_t ReanimationGetId(const Reanimation* reanimation);
    /// Kills the reanimation of the id when it still exists.
    void RemoveReanimation(uint32_t id);
    ParticleSystem* ParticleTryGet(uint32_t id);
    /// Kills the particle system of the id when it still exists.
    void RemoveParticleSystem(uint32_t id);
    uint32_t ParticleGetId(const ParticleSystem* system);

    /// A level can be paused: a board is shown, the narrator is off the screen, the garden is not, and no dialog
    /// is open. The seed chooser's and the level end's own tests join with them.
    bool CanPause() const override;

    // ---- Levels (FenkAppBoard.cpp) ----
    /// The road into the current mode: the saved level when one is offered and loads, else (the saved file
    /// deleted) a board with its level started, and play when no seed chooser opens.
    void BeginGameOrResume(bool offerContinue = true);
    /// Loads the mode's saved level into a new board; false, and no board, without a file or when it fails.
    bool TryShowContinueDialog();
    /// The saved level of the mode the program was closed in.
    bool ResumeSavedGame();
    void DeleteSavedGame();
    /// Saves the board's level, when it may be, before the program leaves it.
    void SaveLevelInProgress();
    /// Stamps the garden's leaving time on the player while the garden shows; true when it did.
    bool StoreGardenLeftTime();
    /// Takes a finished level once its board says it is done: the next survival stage, or the win recorded once
    /// (settled or not), the saved file deleted and the next level or the level-end screen.
    void CheckForGameEnd();
    /// A new board for the current mode, added to the widgets, its level started.
    void StartGame();
    /// A new board for the current mode, added to the widgets, nothing of its level set up.
    void MakeBoard();
    /// Play begins: the board's start and scene 3.
    void EnterPlayingScene();
    /// Takes the board down and deletes it.
    void DestroyBoard();
    /// The same level again, on a fresh board.
    void RestartLevel();
    /// What the boards keep from one level to the next.
    std::unique_ptr<BoardCarry> mBoardCarry;
    /// Where the last won level sent the game; empty while a level runs.
    std::optional<LevelEndDecision> mLevelEnd;

    // ---- What the board asks of the application ----
    void LoadModeResources() override;
    void LoadBoardResourceGroup(const std::string& name, bool swap) override;
    void BringDialogsToFront() override;
    void SetMultiTouchEnabled(bool enabled) override;

    // ---- Screens (FenkAppScreens.cpp) ----
    /// The first screen: the title, sized to the whole screen, added and focused.
    void Startup();
    /// The title hands over: it goes, and the main menu opens.
    void OnTitleScreenDone();
    /// Takes every screen down and deletes it, with the widgets queued for deletion.
    void CloseScreens();
    /// Takes the board down and opens the main menu.
    void OpenMainMenu();
    /// Removes the main menu and queues it for deletion.
    void KillGameSelector();
    /// Leaves a level for the main menu; `toMainMenu` opens it whatever the mode.
    void ReturnToMenu(bool toMainMenu) override;
    /// The main menu on the page of the current mode.
    void ShowChallengeScreen(bool fade);
    /// The menu leaves and the mode starts; `offerContinue` is for the offer to continue a saved level.
    void BeginGameOrResume(GameMode mode, bool offerContinue);
    /// The award screen, made on first use and kept for the run: scene 5, rebuilt, behind its priority, focused.
    void OpenAwardScreen(AwardType type, bool showAchievements, bool fromMenu);
    /// Takes the award screen down without deleting it or its children.
    void KillAwardScreen();
    /// The almanac as dialog 3 over the whole screen, focused, its groups and the boss's rigs loaded first; on the
    /// plant asked for, else the zombie, else its index (-1 for none).
    AlmanacDialog* OpenAlmanac(int32_t seedType, int32_t zombieType, AlmanacListener* listener, bool fromMainMenu);
    /// The credits, sized to the whole screen, added and focused.
    void OpenCredits();
    /// Removes the credits and queues them for deletion.
    void KillCreditScreen();
    /// The movie player's preload ended; the credits hear of it while they show.
    void MoviePreloadFinished(bool ok);
    /// The movie player's start notice: the preload's end.
    void MovieStarted(bool loaded) override { MoviePreloadFinished(loaded); }
    /// The movie ended or was cancelled; the credits hear of it while they show.
    void MovieFinished(bool cancelled) override;
    CreditScreen* mCreditScreen = nullptr;  // the credits while they show; the widget manager holds them
    TitleScreen* mTitleScreen = nullptr;    // the title while it shows; the widget manager holds it
    AwardScreen* mAwardScreen = nullptr;    // owned; kept between openings
    GameSelector* mGameSelector = nullptr;  // the main menu while it shows; the widget manager holds it
    /// The web store's address ("game.web_store_url"), empty for none.
    std::string GetWebStoreUrl();
    /// The application's language code, "en" unless the platform names another.
    std::string mLanguageCode = "en";
    /// The sequel's address from the news feed; empty until the feed gives one.
    std::string mSequelLink;
    /// The news feed client; made at start-up.
    std::unique_ptr<Fenk::MoreInfoManager> mMoreInfoManager;
    std::unique_ptr<Fenk::MoreGamesManager> mMoreGamesManager;
    bool mMoreGamesOpen = false;  // the cross-promotion page is open
    /// The main menu's development keys work only in a development run.
    bool mDevKeys = false;
    /// Toggled by the main menu's development key "a"; cleared when a player is created.
    bool mDevelopmentFlag = false;
    bool mDevelopmentByte = false;

    // ---- The coin shop and the garden (FenkAppGarden.cpp) ----
    /// Opens the shop as dialog 4, focused; the opener then sets its opening message and mode.
    StoreScreen* OpenStore(StoreListener* listener, bool fromMenu);
    /// Hands the garden the application's clocks, narrator, sounds and saving.
    void ConnectZenGarden();
    /// Back in the foreground in the garden: the clock guard, else the pet's fetching while away.
    void GardenGotFocus();
    /// The garden introduction's end: the garden is open from now on; the game goes on where it started from.
    void FinishZenIntroduction() override;
    /// The shop's night look: a profile in an unfinished adventure whose level lies in the night or fog area.
    bool IsNightProgress() const;
    /// The garden's rules, made by the loading procedure and kept for the run.
    std::unique_ptr<ZenGarden> mZenGarden;
    ZenGarden* GetZenGarden() const override { return mZenGarden.get(); }

    // ---- Dialogs (FenkAppDialogs.cpp) ----
    /// Every dialog the framework makes is a game dialog.
    Kavo::Dialog* NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                            const std::wstring& footer, int buttonMode) override;
    using Kavo::KavoAppBase::DoDialog;
    /// Closes dialog `id`, then opens a game dialog under it with the translated texts.
    FenkDialog* DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                         const std::wstring& footer, FenkDialogButtons buttons);
    /// A modal message box; a listener hears 1000 or 1001 on a release, before the answer closes the box. A
    /// non-zero `headerGap` replaces the space after the header.
    FenkDialog* FenkMessageBox(int id, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& yesKey, const std::wstring& noKey, FenkDialogButtons buttons,
                               FenkMessageBoxListener* listener = nullptr, int headerGap = 0);
    /// A message dialog centred at its own size; nothing for none.
    void Centred(FenkDialog* dialog);
    /// The dialog at that size, centred on the layout screen.
    void CenterDialog(Kavo::Dialog* dialog, int width, int height);
    using Kavo::KavoAppBase::KillDialog;
    /// The base's removal; with no dialog left the focus goes to the board, or without one to the main menu.
    bool KillDialog(int id) override;
    /// The answers of the dialogs' buttons: 2000 + N for dialog N's first, 3000 + N for its second, handed to
    /// `DialogButtonHandler`; the narrator's answer links; the rest to the base.
    void ButtonDepress(int32_t id) override;
    /// One dialog answer in those ranges (others are ignored): its case, or dialog N closed. A dialog's own
    /// confirmations (an entry box's return key) come here as the answer of its first button.
    void DialogButtonHandler(int32_t id);
    /// Dialog 19: the game paused, with a zombie idling in it.
    void DoPauseDialog() override;
    /// Dialog 17 over the lost level; the mode's saved level then goes.
    void OpenGameOverDialog(const std::wstring& message) override;
    /// The saved level of the mode is erased once its level has ended.
    void DeleteSavedGameAfterLevel();
    /// The seed chooser of the level intro, made, kept and added to the widgets.
    void OpenSeedChooser() override;
    /// Takes the seed chooser down and queues it for deletion.
    void KillSeedChooser();
    void SkipSeedChooserTransition() override;
    SeedChooserScreen* mSeedChooser = nullptr;  // while it is shown; the widget manager holds it
    /// Dialog 51: the narrator's offer of one more seed slot, over the texts the intro put in place.
    void OpenSeedSlotOffer();
    void AnswerSeedSlotOffer(bool yes);
    /// The development aid's level jump, dialog 35.
    void OpenLevelJumpDialog() override;
    void ShowMalletPurchaseDialog() override;
    void OpenYesNoBox(int32_t id, const std::wstring& header, const std::wstring& text,
                      FenkMessageBoxListener* listener) override;
    void CloseDialogById(int32_t id) override { KillDialog(id); }
    int32_t CountOpenDialogs() const override { return static_cast<int32_t>(mDialogMap.size()); }
    void LevelJumpDialogDone(bool ok);
    /// The rain of a rainy level again; the zombies' looping sounds come with their code.
    void RestartLevelSounds();

    // ---- Options and players (FenkAppDialogs.cpp, FenkAppPlayers.cpp) ----
    /// Dialog 2 over the level (`fromMenu` false) or the main menu, sized to its picture and centred.
    void OpenOptionsDialog(bool fromMenu) override;
    /// Closes dialog 2, the main menu first refreshing its buttons; false when it was not open.
    bool CloseOptionsDialog();
    /// Dialog 68 above the options.
    void OpenLegalDialog();
    /// Dialog 22: leave the level for the main menu, keeping it saved?
    void ConfirmLeaveGame();
    /// The restart question's answer: yes starts the mode again.
    void AnswerRestartLevel(bool yes);
    /// Dialog 29, the player list.
    void OpenUserDialog();
    void UserDialogDone(bool ok);
    /// Dialog 31: delete the named player?
    void ConfirmDeleteUser(const std::string& name);
    void DeleteUserDialogDone(bool confirmed);
    /// Dialog 30; false, and nothing opens, while `mNewUserDialogBlocked` is set.
    bool OpenNewUserDialog();
    /// Dialog 32 over the player list, filled with the name.
    void OpenRenameUserDialog(const std::wstring& name);
    void NewUserDialogDone(bool ok);
    void RenameUserDialogDone(bool ok);
    /// The OK of name message 33 or 34: the name box beneath gets the keyboard back.
    void NameMessageDone(int32_t messageId);
    /// Holds the new-player dialog back and the main menu's overlay with it; nothing sets it in this game.
    bool mNewUserDialogBlocked = false;

    // ---- Achievements and the game service (game/achievements/FenkAppAchievements.cpp) ----
    /// The table's words and picture of achievement 0-47 (unchecked).
    std::string GetAchievementGameCenterId(int32_t index) const;
    int32_t GetAchievementIconId(int32_t index) const;
    std::wstring GetAchievementTitle(int32_t index) const;
    std::wstring GetAchievementDescription(int32_t index) const;
    /// Saves the current player and reports every earned achievement and the six scores; answers whether the save
    /// held (true without a player). Every save the player should keep goes through here.
    bool SaveProfileAndReport();
    /// The earned achievements again, without a save or scores; the service then counts them synchronised.
    void ReportAllAchievements();
    /// Earns achievement 28 (not yet shown) for a player who has finished the adventure twice; true when this did.
    bool CheckFirstLevelAchievement();
    /// Asks the service to sign the player in, once unless forced; false while no service is available.
    bool AuthenticateGameCenter(bool force);
    /// The service's identifier of a player of this machine.
    static std::string GameServicePlayerId(const PlayerProfile& player);
    /// Tells the service which player this machine currently speaks for, under that player's current name.
    void SyncGameServicePlayer();
    /// A deleted player's record leaves the service.
    void ForgetGameServicePlayer(const PlayerProfile& player);
    /// Names the six score categories for the service, in the player's language.
    void DescribeLeaderboards();
    bool mGameCenterLoginRequested = false;

    // ---- The zombie tower (game/achievements/FenkAppLeaderboard.cpp) ----
    /// Opens the tower at its foot, asking for a sign-in first while the service reports none.
    void ShowLeaderboard();
    /// Takes the tower down, queued for deletion, and releases the pictures opening it loaded.
    void CloseLeaderboard();
    /// The menu's pictures go and the tower's group loads.
    void LoadLeaderboardResources();
    Leaderboard* mLeaderboard = nullptr;                 // while the tower shows; the client of its scroller
    Kavo::ScrollWidget* mLeaderboardScroller = nullptr;  // while the tower shows; the widget manager holds it

    // ---- Sound (FenkAppSound.cpp); every call is silent while sound effects are muted ----
    void PlaySample(int soundId) override;
    virtual void PlayFoley(Foley kind);
    void PlayFoleyPitch(Foley kind, float semitones);
    /// Shakes the device when the current player has vibration on; no player, no shake.
    void Vibrate();
    /// In the seed-rain mode and on a stormy night, starts the rain unless it is already falling.
    void EnsureRainSound();
    /// The looping effects that follow the music hear of its volume and of every mute.
    void SetMusicVolume(double volume) override;
    /// The game's own music has the audio session: false while other audio plays, and until the audio is set up.
    bool GameMusicActive();
    /// Takes the audio session for the game's music (true) or gives it up to other audio (false).
    void SuspendMusic(bool ownMusic);
    void Mute(bool automatic) override;
    void Unmute(bool automatic) override;

    // ---- Texts (FenkAppText.cpp) ----
    /// The named styles formatted text switches between; screens change them in place.
    TextStyleTable& GetTextStyleTable();
    bool IsDialogOpen(int32_t dialogId) const override;

    // ---- What profiles ask of the application ----
    PlayerFiles& GetPlayerFiles() override { return *mPlayerFiles; }
    int32_t GetCurrentDataVersion() override { return mDataVersion; }
    void SetPreviousDataVersion(int32_t version) override { mPreviousDataVersion = version; }
    bool IsZenGardenBoardShown() override { return mBoard != nullptr && mGameMode == GameMode::ZenGarden; }
    int32_t RandomInt(int32_t range) override;
    int32_t GetMonotonicSeconds() override;

    // ---- State ----
    ArtResolution mArtResolution = ArtResolution::Low;
    std::string mResolutionName;  // "1024x768/" or "2048x1536/"
    int32_t mDataVersion = 0;
    int32_t mPreviousDataVersion = 0;
    int64_t mLaunchTime = 0;  // seconds since 1970
    std::unique_ptr<ProfileMgr> mProfileMgr;
    std::unique_ptr<PlayerFiles> mPlayerFiles;
    std::unique_ptr<GameResourceGroups> mResourceGroups;
    std::unique_ptr<FoleyManager> mFoleyManager;
    std::unique_ptr<EffectSystem>
        mEffectSystem;  // the current one  // made once the sound manager exists; goes before it
    int32_t mRestoreGameMode = 0;
    int32_t mRestoreLocation = 0;
    bool mInitFailed = false;                // the "Init" group could not be loaded
    bool mProfileSaveFailureLogged = false;  // until a save holds again
    bool mSoundEffectsMuted = false;
    std::atomic<bool> mTitleReady{false};  // the title screen may draw
    bool mDeveloperMode = false;
    int32_t mNarratorCoinBankState = 0;

    // ---- The narrator (FenkAppNarrator.cpp) ----
    void NarratorEnter();
    void NarratorLeave();
    void NarratorDie() override;
    void NarratorStopTalking();
    /// Says the line of the id.
    void NarratorTalkIndex(int32_t id);
    /// Says the line after the current one; false at the end of its run.
    bool NarratorTalkNext();
    /// The line of the id with its placeholders filled; a player's name never brings tags of its own.
    std::wstring GetNarratorText(int32_t id);
    void NarratorTalkMessage(const std::wstring& text);
    void UpdateNarrator(bool animate);
    void DrawNarrator(Kavo::Graphics* g, bool smallFont) override;
    bool IsNarratorTalking() const override { return mNarratorMessage != -1; }
    void NarratorShowAnswerButtons();
    void NarratorStopVoices();
    void NarratorDropHeldItem();
    /// Plays a label of the narrator's reanimation, blending over 20 frames.
    void NarratorPlay(const char* label, ReanimLoopType loopType, float rate);
    Reanimation* NarratorReanimation();

    PoolId mNarratorReanimId = 0;
    int32_t mNarratorBlinkCountdown = 0;  // ticks
    PoolId mNarratorBlinkReanimId = 0;
    int32_t mNarratorMessage = -1;  // the line being said, -1 none
    std::wstring mNarratorText;     // tags included
    std::unique_ptr<Kavo::HyperlinkWidget> mNarratorYesButton;
    std::unique_ptr<Kavo::HyperlinkWidget> mNarratorNoButton;
    /// The seed-slot offer's texts, for the dialog that shows them.
    std::wstring mSeedSlotOfferHeader;
    std::wstring mSeedSlotOfferBody;
    /// The game-over dialog's text of a lost survival level.
    std::wstring mLossDialogText;

    /// The first failure of the loading procedure, shown once loading is done.
    std::string GetLoadingFailure();

private:
    void ReportEarnedIds();
    void KeepLoadingFailure(const std::string& text);
    /// A group of the loading procedure, its units counted as it completes; failures are kept.
    bool LoadCountedGroup(const std::string& name);
    int32_t CountGroupUnits(const std::string& name);
    void LoadLastStandLevels();

    std::string mSwappedGroup;  // the group the last swap loaded
    std::mutex mFailureLock;
    std::string mLoadingFailure;
    uint32_t mUpdateCounter = 0;
};

/// The one application; set by `main` once constructed, never reset.
extern FenkApp* gFenkApp;
