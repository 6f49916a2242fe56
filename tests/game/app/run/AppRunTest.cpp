/*
 * Drives the whole application through scripted moments in a child process and checks its state
 * from inside. A test hands RunChild a function that places calls on the headless host's timeline;
 * tests that need the content wait for it with WhenLoaded or OnceLoaded, and the latter passes on
 * the current time so that later calls can be placed relative to it. The app pointer is captured
 * by reference and read when a call runs, not when it is scheduled. Two runs in one test share
 * nothing but the files the first one left. A failed ASSERT leaves just the lambda it stands in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/ProfileMgr.h"
#include "game/app/SavedLevelFiles.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/screens/award/AwardScreen.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"

// The real application on the headless host. Every run is a process of its own, as a restart is: the child runs
// the game and answers through its exit code, 0 when every check inside held.

namespace {

/// The application with its loading's completion counted.
class CountingApp : public FenkApp {
public:
    // Counts before passing on, so the number covers each arrival here, whatever the base class
    // then does with it.
    void LoadingThreadCompleted() override {
        ++completions;
        FenkApp::LoadingThreadCompleted();
    }
    int completions = 0;
};

using AppRun = RunningGame<CountingApp>;

// The first run creates two players and makes the second one current; the next run must pick Bob
// without being told. Ann is there so that taking the first or only player would not pass.
TEST_F(AppRun, AtStartTheCurrentPlayerOfThePreferencesComesBack) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  EXPECT_EQ(app->mPlayerInfo, nullptr);
                                  app->mProfileMgr->AddProfile("Ann");
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Bob");
                                  app->mPlayerInfo->coins = 321;
                                  app->mProfileMgr->Save();
                                  // The preferences carry who is current and the profile manager's
                                  // Save carries the players, so the first run writes both before
                                  // it closes.
                                  app->WriteToRegistry();
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  // An ASSERT, since the lines below go through the pointer. The
                                  // Close at 200 is scheduled separately and still ends the run if
                                  // this one fails.
                                  ASSERT_NE(app->mPlayerInfo, nullptr);
                                  EXPECT_EQ(app->mPlayerInfo->name, "Bob");
                                  EXPECT_EQ(app->mPlayerInfo->coins, 321);
                                  EXPECT_EQ(app->mProfileMgr->GetProfileCount(), 2u);
                                  EXPECT_EQ(app->mWidth, 1024);
                                  EXPECT_EQ(app->mResolutionName, "1024x768/");
                                  // Named like a constant, but set to suit the art: 1024 here and
                                  // 2048 in the high art test. Each child has its own copy, so the
                                  // runs do not disturb one another.
                                  EXPECT_EQ(kScreenWidth, 1024);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(AppRun, TheDeviceShakesOnlyForAPlayerWithVibrationOn) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  headless.At(100, host::script::Call{[&app, &headless] {
                                  app->Vibrate();  // no player yet
                                  EXPECT_EQ(headless.VibrationCount(), 0);
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                  app->Vibrate();
                                  EXPECT_EQ(headless.VibrationCount(), 1);
                                  // Of the three calls to Vibrate only the middle one may count,
                                  // so the total stays at 1 from here on.
                                  app->mPlayerInfo->vibrationOn = false;
                                  app->Vibrate();
                                  EXPECT_EQ(headless.VibrationCount(), 1);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(AppRun, HighArtMakesTheScreen2048x1536AndScalesTheLayout) {
    // Must be set before RunChild, because the child starts with the options as they are at that
    // moment.
    options.art = 2048;
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  EXPECT_EQ(app->mWidth, 2048);
                                  EXPECT_EQ(app->mHeight, 1536);
                                  EXPECT_EQ(app->mResolutionName, "2048x1536/");
                                  EXPECT_EQ(kScreenWidth, 2048);
                                  EXPECT_EQ(kSeedPacketWidth, 130);
                                  EXPECT_EQ(kBoardFieldLeft, 255);
                                  // The inverse scale follows from the widths: 1024 / 2048 = 0.5,
                                  // exact in a float, so a plain comparison will do.
                                  EXPECT_EQ(kInverseArtScale, 0.5f);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(AppRun, LoadingRunsToItsTotalOnceAndReadsTheLastStandLevels) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  // The title screen starts the loading on its first update; asking again starts nothing more.
                  headless.At(100, host::script::Call{[&app] {
                                  EXPECT_TRUE(app->mLoadingThreadStarted);
                                  // A second start would show up below as two completions, or as
                                  // completed tasks that no longer match the total.
                                  app->StartLoadingThread();
                              }});
                  WhenLoaded(headless, app, 200, [&app] {
                      EXPECT_EQ(app->completions, 1);
                      EXPECT_GT(app->mNumLoadingThreadTasks, 0);
                      // Equality matters in both directions: a task that was announced but never
                      // counted leaves the bar short, and one counted twice pushes it past the
                      // end.
                      EXPECT_EQ(app->mCompletedLoadingThreadTasks, app->mNumLoadingThreadTasks);
                      EXPECT_EQ(app->ComputeLoadingThreadProgress(), 1.0);
                      EXPECT_TRUE(app->mTitleReady);
                      EXPECT_NE(app->mPictureDrawer, nullptr);  // the plants' and zombies' pictures draw from now on
                      for (const char* group :
                           {"LoadingBar", "LoadingBarFonts", "Qlx_Logo", "LoadingImages", "QuickPlay_Backgrounds",
                            "Selector_Backgrounds", "LoadingFonts", "LoadingSounds"}) {
                          EXPECT_TRUE(app->IsGameResourceGroupLoaded(group)) << group;
                      }
                      // The game's own content holds all six.
                      for (int mode = 122; mode <= 127; ++mode) {
                          // Setting the mode is enough for these questions; no level is started.
                          // After the loop the mode is still 127, so the check for an endless
                          // level below is about that one.
                          app->mGameMode = static_cast<GameMode>(mode);
                          EXPECT_TRUE(app->IsLastStandLevelMode()) << mode;
                      }
                      EXPECT_TRUE(app->IsLastStandLevelEndless());
                      // One swapped group at a time; the same name again keeps it.
                      app->SwapResourceGroup("DelayLoad_Background1");
                      app->SwapResourceGroup("DelayLoad_Background2");
                      app->SwapResourceGroup("DelayLoad_Background2");
                      EXPECT_FALSE(app->IsGameResourceGroupLoaded("DelayLoad_Background1"));
                      EXPECT_TRUE(app->IsGameResourceGroupLoaded("DelayLoad_Background2"));
                  });
              }),
              0);
}

}  // namespace

namespace {

/// A player at an adventure level (of an adventure already finished once, by default), its level started and in play.
void PlayAdventureLevel(CountingApp& app, const std::string& name, int32_t level, int32_t completions = 1) {
    // Each caller passes a name of its own. Level and completions are set before the game begins,
    // because the board is made for the player as he is then.
    app.mPlayerInfo = app.mProfileMgr->AddProfile(name);
    app.mPlayerInfo->level = level;
    app.mPlayerInfo->adventureCompletions = completions;
    app.mGameMode = GameMode::Adventure;
    app.BeginGameOrResume(false);
    // A level that opens with an intro is not in play yet; this goes straight to the playing
    // scene, so callers can act on the board at once.
    if (app.mGameScene != GameScene::Playing) app.EnterPlayingScene();
}

}  // namespace

TEST_F(AppRun, AWonLevelSavedWhileItFadesIsRecordedAndPaidOnce) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  OnceLoaded(headless, app, 100, [&headless, &app](uint64_t now) {
                      PlayAdventureLevel(*app, "Cy", 12);
                      ASSERT_NE(app->mBoard, nullptr);
                      const std::string name = app->mBoard->GetSavedGameName();
                      // The first save proves that the level does leave a file while it is
                      // running; otherwise the file's absence after the win would prove nothing.
                      app->SaveLevelInProgress();
                      ASSERT_TRUE(app->mPlayerFiles->Exists(name));
                      // Both numbers are taken before the win, which changes the coins. The reward
                      // is checked as a difference, so the player's starting sum does not matter.
                      const int32_t coins = app->mPlayerInfo->GetCoins(false);
                      const int32_t mowers = app->mBoard->CountIdleFenkMowers();
                      app->mBoard->CompleteLevel();
                      // The level is won but the board is still fading, so there is nothing to
                      // resume: this call must remove the file, move the player from level 12 to
                      // 13 and pay 5 for each idle mower, 25 if there are five.
                      app->SaveLevelInProgress();
                      EXPECT_FALSE(app->mPlayerFiles->Exists(name));
                      EXPECT_EQ(app->mPlayerInfo->level, 13);
                      EXPECT_EQ(app->mPlayerInfo->GetCoins(false) - coins, 5 * mowers);
                      // The fade runs its 600 updates; the application then takes the level, recording nothing more.
                      headless.At(now + 8000, host::script::Call{[&app, coins, mowers, name] {
                                      EXPECT_TRUE(app->mLevelEnd.has_value());
                                      EXPECT_EQ(app->mPlayerInfo->level, 13);
                                      EXPECT_EQ(app->mPlayerInfo->GetCoins(false) - coins, 5 * mowers);
                                      EXPECT_FALSE(app->mPlayerFiles->Exists(name));
                                  }});
                      headless.At(now + 8100, host::script::Close{});
                  });
              }),
              0);
}

TEST_F(AppRun, AWonLevelOfTheFirstAdventureEndsOnTheAwardScreen) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  OnceLoaded(headless, app, 100, [&headless, &app](uint64_t now) {
                      // Zero completions make this the first adventure, unlike the default of one
                      // that the test above relies on; that is what leads to the award screen.
                      PlayAdventureLevel(*app, "Ed", 12, 0);
                      ASSERT_NE(app->mBoard, nullptr);
                      app->mBoard->CompleteLevel();
                      headless.At(now + 8000, host::script::Call{[&app] {
                                      // The board must be gone by now: the award screen takes its
                                      // place, and the selector must not have been opened as well.
                                      EXPECT_EQ(app->mBoard, nullptr);
                                      EXPECT_EQ(app->mGameScene, GameScene::Award);
                                      ASSERT_NE(app->mAwardScreen, nullptr);
                                      EXPECT_TRUE(app->mWidgetManager->HasWidget(app->mAwardScreen));
                                      EXPECT_EQ(app->mAwardScreen->mAwardType, AwardType::LevelAward);
                                      EXPECT_EQ(app->mGameSelector, nullptr);
                                  }});
                      headless.At(now + 8100, host::script::Close{});
                  });
              }),
              0);
}

TEST_F(AppRun, TheStartWordsOfALevelPlayOnceAndGo) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  OnceLoaded(headless, app, 100, [&headless, &app](uint64_t now) {
                      app->mPlayerInfo = app->mProfileMgr->AddProfile("Flo");
                      app->mPlayerInfo->level = 4;
                      app->mPlayerInfo->adventureCompletions = 0;
                      app->mGameMode = GameMode::Adventure;
                      // PlayAdventureLevel is not used here because it enters the playing scene by
                      // force and would cut off the intro in which the words appear.
                      app->BeginGameOrResume(false);
                      auto words = [&app] {
                          int32_t live = 0;
                          for (const Reanimation& r : app->mEffectSystem->mReanimationHolder.mReanimations.Live())
                              live += r.mReanimationType == ReanimationType::READYSETPLANT && !r.mDead;
                          return live;
                      };
                      // Looked at every half second through the intro: the words come once, then are gone for good.
                      auto seen = std::make_shared<int32_t>(0);
                      for (uint64_t t = 500; t <= 30000; t += 500) {
                          // Keeps the highest count of any look, so a final 1 means that the words
                          // were seen and that no look found two of them at once.
                          headless.At(now + t, host::script::Call{[words, seen] { *seen = std::max(*seen, words()); }});
                      }
                      // Placed 100 ms after the last look, so the highest count is settled before
                      // it is checked.
                      headless.At(now + 30100, host::script::Call{[&app, words, seen] {
                                      EXPECT_EQ(app->mGameScene, GameScene::Playing);
                                      EXPECT_EQ(*seen, 1);
                                      EXPECT_EQ(words(), 0);
                                  }});
                      headless.At(now + 30200, host::script::Close{});
                  });
              }),
              0);
}

TEST_F(AppRun, ALevelLeftByClosingTheProgramResumesInTheNextRun) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  OnceLoaded(headless, app, 100, [&headless, &app](uint64_t now) {
                      PlayAdventureLevel(*app, "Di", 5);
                      // An unusual amount of sun, so that a level started afresh cannot be taken
                      // for the resumed one.
                      app->mBoard->state.sun = 777;
                      app->mProfileMgr->Save();
                      app->WriteToRegistry();
                      // The test never asks for the level to be saved: closing the program has to
                      // do it.
                      headless.At(now + 10, host::script::Close{});
                  });
              }),
              0);
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  OnceLoaded(headless, app, 100, [&headless, &app](uint64_t now) {
                      // Closed whatever the checks find, so that a level that does not come back fails the run.
                      headless.At(now + 10, host::script::Close{});
                      ASSERT_NE(app->mPlayerInfo, nullptr);
                      // Tells a restored level apart from one begun anew: the application must
                      // have noted that the player left from the board.
                      EXPECT_EQ(app->mRestoreLocation, FenkApp::kRestoreOnBoard);
                      // The title hands over by itself once its bar is full; whichever comes first, the level is back.
                      if (app->mTitleScreen != nullptr) app->OnTitleScreenDone();
                      EXPECT_EQ(app->mTitleScreen, nullptr);
                      EXPECT_EQ(app->mGameSelector, nullptr);
                      ASSERT_NE(app->mBoard, nullptr);
                      EXPECT_EQ(app->mBoard->state.sun, 777);
                      EXPECT_EQ(app->mBoard->state.level, 5);
                      EXPECT_EQ(app->mGameScene, GameScene::Playing);
                  });
              }),
              0);
}

TEST_F(AppRun, GoingToTheBackgroundKeepsTheLevelInProgressAndTheGameUsesTheFirstTrackingKey) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, CountingApp*& app) {
                  OnceLoaded(headless, app, 100, [&headless, &app](uint64_t now) {
                      // Scheduled first, so the run ends even if an ASSERT below leaves this
                      // function early.
                      headless.At(now + 10, host::script::Close{});
                      EXPECT_FALSE(app->UseSecondTrackingKey());
                      PlayAdventureLevel(*app, "Bo", 5);
                      // The second number is 0 for the adventure: for player 1 the name would be
                      // userdata/game1_0.dat.
                      const std::string saved = SavedGameFileName(app->mPlayerInfo->id, 0);
                      // Starting the level may already have saved it. With the file deleted, only
                      // the move to the background can account for its being there afterwards.
                      app->GetPlayerFiles().Delete(saved);
                      ASSERT_FALSE(app->GetPlayerFiles().Exists(saved));
                      app->AppEnteredBackground();
                      EXPECT_TRUE(app->GetPlayerFiles().Exists(saved));
                  });
              }),
              0);
}
