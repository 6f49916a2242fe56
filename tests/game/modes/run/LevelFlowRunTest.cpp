/*
 * Runs whole games on a headless host and checks what was heard against the clock of the intro
 * sequence. The listening application notes each unmuted sound and then plays it as usual, and it
 * also keeps the times of the last intro tick and of the game-over dialog. Tests either act on a
 * loaded game at once or queue steps on the host: wait until a player is loaded, act, poll until
 * something has happened, check, and close. A run has to end with status 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/board/MessageWidget.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/StringTable.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"

// The real game on the headless host: what the narrator says and plays, the loss sequence's sounds and dialog, and
// the opening scene's sounds and end, each heard through an application that notes every sound let through.

namespace {

/// A sound that got past the mute, with the intro's clock when it played (-1 without a board).
template <class Kind>
struct Heard {
    Kind kind;
    int32_t at;
    // Compares sound and time together, so whole lists of heard sounds can be checked with one
    // EXPECT_EQ.
    bool operator==(const Heard&) const = default;
};

class ListeningApp : public FenkApp {
public:
    void PlaySample(int soundId) override {
        // The mute is asked before the sound is passed on, and a muted sound still reaches the
        // base class. What is missing from the list may therefore have been requested but was not
        // let through.
        if (!mSoundEffectsMuted) samples.push_back({soundId, Clock()});
        FenkApp::PlaySample(soundId);
    }
    void PlayFoley(Foley kind) override {
        if (!mSoundEffectsMuted) foley.push_back({kind, Clock()});
        FenkApp::PlayFoley(kind);
    }
    void UpdateApp() override {
        // The game's own update comes first, so the times below are those reached after the tick.
        FenkApp::UpdateApp();
        // Overwritten on each update of the intro, so it ends up holding the last one. The update
        // that switches to the adventure no longer matches and leaves it alone.
        if (mGameMode == GameMode::Intro && mBoard != nullptr) lastSceneTime = Clock();
        // Only the first sighting counts; later updates find dialogAt set and keep it.
        if (dialogAt < 0 && GetDialog(GameOverDialog::kDialogId) != nullptr) dialogAt = Clock();
    }
    int32_t Clock() const { return mBoard != nullptr ? mBoard->introSequence->timer : -1; }

    std::vector<Heard<int>> samples;
    std::vector<Heard<Foley>> foley;
    int32_t lastSceneTime = -1;
    int32_t dialogAt = -1;  // the intro's clock on the tick the game-over dialog opened
};

using LevelFlowRun = RunningGame<ListeningApp>;

constexpr uint64_t kPollMs = RunningGameTiming::kPollMs;
constexpr int32_t kGiveUpPolls = 600;  // a minute of play

/// Runs `step` every poll until it answers true, then `next`; a run that never gets there fails and closes.
void Until(host::HeadlessHost& headless, uint64_t atMs, const char* what, std::function<bool()> step,
           std::function<void(uint64_t)> next, int32_t pollsLeft = kGiveUpPolls) {
    PollUntil(headless, atMs, what, std::move(step), std::move(next), pollsLeft);
}

/// Once loading has finished and a player named `name` is current.
void Loaded(host::HeadlessHost& headless, ListeningApp*& app, const std::string& name,
            std::function<void(uint64_t)> next) {
    LoadedWithPlayer(headless, app, name, std::move(next));
}

void StartAdventure(FenkApp& app, int32_t level) {
    // BeginGameOrResume is given a mode but no level, so the level has to be set on the player
    // beforehand.
    app.mPlayerInfo->SetLevel(level);
    app.BeginGameOrResume(GameMode::Adventure, false);
}

std::wstring Letters(size_t count) {
    // Plain letters without braces, so the length of the line is exactly the count.
    return std::wstring(count, L'a');
}

TEST_F(LevelFlowRun, TheLineLengthChoosesTheVoiceAndALineWithoutSoundKeepsTheRunningOne) {
    ASSERT_EQ(RunLoaded([](ListeningApp& app) {
                  StartAdventure(app, 4);
                  ASSERT_NE(app.mBoard, nullptr);
                  // Removes a narrator the level may have brought along, so that the entrance
                  // starts from nothing.
                  app.NarratorDie();
                  app.NarratorEnter();
                  ASSERT_EQ(app.mNarratorState, NarratorState::Entering);
                  struct Line {
                      std::wstring text;
                      Foley voice;
                  };
                  // The lengths sit on both sides of each limit: 22 is short and 23 long, 51 long
                  // and 52 extra long. With its braces the fifth line has 36 characters and would
                  // be long, but it counts as 22. {SHAKE} and {SHORT_SOUND} decide the voice over
                  // the length. The last line must be an extra long one, because the checks after
                  // the loop need that voice running.
                  const std::vector<Line> lines = {
                      {Letters(22), Foley::NarratorShort},
                      {Letters(23), Foley::NarratorLong},
                      {Letters(51), Foley::NarratorLong},
                      {Letters(52), Foley::NarratorExtraLong},
                      {L"{MOUTH_BIG_OH}" + Letters(22), Foley::NarratorShort},  // braced text is not seen
                      {L"{SHAKE}" + Letters(5), Foley::NarratorCrazy},
                      {L"{HANDING}{SHORT_SOUND}" + Letters(60), Foley::NarratorShort},
                      {Letters(60), Foley::NarratorExtraLong},  // drops the item
                  };
                  for (const Line& line : lines) {
                      // Emptied for each line, so the size check proves that a line starts exactly
                      // one sound.
                      app.foley.clear();
                      app.NarratorTalkMessage(line.text);
                      ASSERT_EQ(app.foley.size(), 1u);
                      EXPECT_EQ(app.foley[0].kind, line.voice) << std::string(line.text.begin(), line.text.end());
                      // The braces are skipped only for the choice of voice; the stored text still
                      // has them.
                      EXPECT_EQ(app.mNarratorText, line.text);
                  }
                  EXPECT_EQ(app.mNarratorState, NarratorState::Talking);
                  ASSERT_TRUE(app.mFoleyManager->IsFoleyPlaying(Foley::NarratorExtraLong));
                  app.foley.clear();
                  // Thirty letters alone would call for the long voice. {NO_SOUND} starts none,
                  // and it does not cut off the extra long one from the line before.
                  app.NarratorTalkMessage(L"{HANDING}{NO_SOUND}" + Letters(30));
                  EXPECT_TRUE(app.foley.empty());
                  EXPECT_EQ(app.mNarratorState, NarratorState::Talking);  // the running animation goes on
                  EXPECT_TRUE(app.mFoleyManager->IsFoleyPlaying(Foley::NarratorExtraLong));
              }),
              0);
}

TEST_F(LevelFlowRun, PastARunsLastLineTheNarratorLeavesAndTheSlotOfferNamesItsPriceAndSlots) {
    ASSERT_EQ(RunLoaded([](ListeningApp& app) {
                  StartAdventure(app, 4);
                  ASSERT_NE(app.mBoard, nullptr);
                  IntroSequence& intro = *app.mBoard->introSequence;
                  app.NarratorDie();
                  app.NarratorEnter();
                  ASSERT_TRUE(StringTable::HasKey(L"[CRAZY_DODA_202]"));
                  ASSERT_FALSE(StringTable::HasKey(L"[CRAZY_DODA_203]"));
                  app.NarratorTalkIndex(202);
                  // With no next line the call answers false and leaves the message at 202.
                  // AdvanceNarrator then turns that answer into a leaving narrator and a message
                  // of -1.
                  EXPECT_FALSE(app.NarratorTalkNext());
                  EXPECT_EQ(app.mNarratorMessage, 202);
                  intro.AdvanceNarrator();
                  EXPECT_EQ(app.mNarratorState, NarratorState::Leaving);
                  EXPECT_EQ(app.mNarratorMessage, -1);

                  // No slot bought: the offer after line 1503 asks 75 coins for a seventh slot.
                  PlayerProfile& player = *app.mPlayerInfo;
                  player.purchases[static_cast<size_t>(StoreItemType::SeedSlotUpgrade)] = 0;
                  app.NarratorDie();
                  app.NarratorEnter();
                  app.NarratorTalkIndex(1502);
                  intro.AdvanceNarrator();
                  EXPECT_EQ(app.mNarratorMessage, 1503);
                  EXPECT_EQ(app.mSeedSlotOfferHeader,
                            app.GetMoneyString(75) + L" " + StringTable::Translate(L"[COINS]"));
                  std::wstring body = StringTable::Translate(L"[UPGRADE_DIALOG_BODY]");
                  const size_t at = body.find(L"{SLOTS}");
                  ASSERT_NE(at, std::wstring::npos);
                  // The first 7 is the length of "{SLOTS}", the last one the slot number put in
                  // its place.
                  EXPECT_EQ(app.mSeedSlotOfferBody, body.replace(at, 7, L"7"));
                  EXPECT_NE(app.GetDialog(51), nullptr);
              }),
              0);
}

TEST_F(LevelFlowRun, APlayersNameInTheHouseTextNeitherShakesNorFormats) {
    // The player's name has to be chosen before loading, so the test queues its own steps and its
    // own close. The steps hold a reference to the app pointer and read it when they run, not when
    // they are queued.
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, ListeningApp*& app) {
                  Loaded(headless, app, "{SHAKE}[Bo]", [&headless, &app](uint64_t now) {
                      StartAdventure(*app, 4);
                      ASSERT_NE(app->mBoard, nullptr);
                      std::wstring expected = StringTable::Translate(L"[PLAYERS_HOUSE]");
                      const size_t at = expected.find(L"{PLAYER}");
                      ASSERT_NE(at, std::wstring::npos);
                      // The placeholder is 8 characters long. Of the name only the letters remain:
                      // the braces and brackets go, so {SHAKE} can no longer act as a command nor
                      // [Bo] as a key.
                      expected.replace(at, 8, L"SHAKEBo");
                      EXPECT_EQ(app->mBoard->messageWidget->GetText(), expected);
                      headless.At(now + kPollMs, host::script::Close{});
                  });
              }),
              0);
}

TEST_F(LevelFlowRun, AZombieFoundInsideIsChompedTwiceThenScreamedAtAndTheDialogFollows) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, ListeningApp*& app) {
                  Loaded(headless, app, "Ann", [&headless, &app](uint64_t now) {
                      StartAdventure(*app, 4);
                      // Leaves the opening sequence behind, so the loss starts from running play.
                      app->EnterPlayingScene();
                      Board& board = *app->mBoard;
                      Zombie* zombie = board.AddZombieInRow(ZombieType::ZOMBIE, 1, 0);
                      ASSERT_NE(zombie, nullptr);
                      // Both coordinates are moved, the float and the whole number, so the zombie
                      // is in the same place whichever one is read.
                      zombie->posX = -200.0f;  // already past the door
                      zombie->x = -200;
                      board.GameOver(zombie);
                      ASSERT_EQ(app->mGameScene, GameScene::ZombiesWon);
                      // Sounds from the start of the level are dropped, and only those of the loss
                      // sequence are compared.
                      app->foley.clear();
                      Until(
                          headless, now + kPollMs, "the game-over dialog",
                          [&app] { return app->GetDialog(GameOverDialog::kDialogId) != nullptr; },
                          [&headless, &app](uint64_t now) {
                              const IntroSequence& intro = *app->mBoard->introSequence;
                              // Found inside on the first tick that looks, at the pan's end.
                              constexpr int32_t found = 3500;
                              // Counted from the find at 3500: the second chomp comes at 4000, and
                              // the scream and the loss screen at 4400.
                              EXPECT_EQ(intro.lossScreenStart, found + 900);
                              std::vector<Heard<Foley>> chomps;
                              for (const Heard<Foley>& heard : app->foley) {
                                  // Other sounds may play during the sequence and are passed over,
                                  // but these two kinds must match in number, order and time.
                                  if (heard.kind == Foley::Chomp || heard.kind == Foley::Scream) {
                                      chomps.push_back(heard);
                                  }
                              }
                              const std::vector<Heard<Foley>> expected = {
                                  {Foley::Chomp, found}, {Foley::Chomp, found + 500}, {Foley::Scream, found + 900}};
                              EXPECT_EQ(chomps, expected);
                              // The dialog waits 5000 after the scream, which makes 9400.
                              EXPECT_EQ(app->dialogAt, found + 900 + 5000);
                              // Closes one poll after the checks, counted from the time at which
                              // the wait ended.
                              headless.At(now + kPollMs, host::script::Close{});
                          });
                  });
              }),
              0);
}

TEST_F(LevelFlowRun, TheOpeningSceneIsSilentButForItsFlashAndSirenAndHandsOverToTheAdventure) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, ListeningApp*& app) {
                  Loaded(headless, app, "Ann", [&headless, &app](uint64_t now) {
                      app->BeginGameOrResume(GameMode::Intro, false);
                      ASSERT_EQ(app->mGameMode, GameMode::Intro);
                      // Clears what the start of the scene itself played, so the lists hold only
                      // what follows.
                      app->samples.clear();
                      app->foley.clear();
                      Until(
                          headless, now + kPollMs, "the adventure begins",
                          [&app] { return app->mGameMode == GameMode::Adventure; },
                          [&headless, &app](uint64_t now) {
                              const std::vector<Heard<int>> expected = {{SOUND_HUGE_WAVE, 5900}, {SOUND_SIREN, 10690}};
                              // The whole list is compared, so a third sample that got past the
                              // mute would fail here as much as a missing one or a shifted time.
                              EXPECT_EQ(app->samples, expected);
                              EXPECT_TRUE(app->foley.empty());
                              EXPECT_EQ(app->lastSceneTime, 13880);  // the next tick, at 13890, begins the adventure
                              // The silence belongs to the scene: once the adventure has begun,
                              // the mute must be off again.
                              EXPECT_FALSE(app->mSoundEffectsMuted);
                              EXPECT_NE(app->mBoard, nullptr);
                              headless.At(now + kPollMs, host::script::Close{});
                          });
                  });
              }),
              0);
}

}  // namespace
