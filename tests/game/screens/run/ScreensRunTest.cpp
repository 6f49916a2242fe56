/*
 * Drives the title screen, the main menu and the award screen step by step and checks their
 * fields, timings, dialogs and recorded sounds. Each test passes RunLoaded a lambda that receives
 * the running HeldApp, and expects 0 back. Inside, a test opens a screen, often through FreshTitle
 * or OpenMenu, steps it with Updates or its own Update, presses buttons or keys on it, and reads
 * the outcome from the screen, the application or the player's profile. The title has to be handed
 * over before a menu or award screen is opened. An ASSERT leaves just the lambda or helper it
 * stands in, so steps after it in that lambda are skipped.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/modes/intro/IntroTimeline.h"
#include "game/screens/GameButton.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/buttons/FenkHyperLinkWidget.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/title/TitleScreen.h"
#include "generated/resources/ResourceHandles.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/screens/run/ScreensRunFixture.h"

// The title screen and the main menu on the real application over the headless host. Every run is a process of its
// own; the checks run on the host's loop once loading has finished, on screens the test drives update by update.

namespace fs = std::filesystem;

namespace {

/// A fresh title screen in the application's title slot, the one the loop made handed over first.
TitleScreen* FreshTitle(HeldApp& app) {
    // The slot is emptied of the loop's title before the new one goes in. Removing the menu as
    // well means that a selector found after a tap on the fresh title was made by that tap.
    app.OnTitleScreenDone();
    app.KillGameSelector();
    auto* title = new TitleScreen(&app);
    title->Resize(0, 0, app.mWidth, app.mHeight);
    // The test fills the slot and adds the widget by hand. The slot matters as much as the widget:
    // the tests tell whether the title is still up by comparing this pointer.
    app.mTitleScreen = title;
    app.mWidgetManager->AddWidget(title);
    return title;
}

// Calls Update on this one widget directly, without the application's loop. What the application
// updates elsewhere, such as the effect system, stays where it is unless the widget's own Update
// moves it.
void Updates(Kavo::Widget* widget, int count) {
    for (int i = 0; i < count; ++i) widget->Update();
}

/// The loading-bar reanimations alive, in the order they were made, but those in `earlier`.
std::vector<Reanimation*> Sprouts(HeldApp& app, const std::vector<Reanimation*>& earlier = {}) {
    // Sprouts are told apart by address, so `earlier` is a fair filter only while those
    // reanimations stay alive. The returned pointers lead into the holder's own storage and belong
    // to it, so they should be read before the effect system removes anything.
    std::vector<Reanimation*> sprouts;
    for (Reanimation& reanimation : app.mEffectSystem->mReanimationHolder.mReanimations.Live()) {
        if (std::find(earlier.begin(), earlier.end(), &reanimation) != earlier.end()) continue;
        if (reanimation.mReanimationType == ReanimationType::LOADBAR_SPROUT ||
            reanimation.mReanimationType == ReanimationType::LOADBAR_ZOMBIEHEAD) {
            sprouts.push_back(&reanimation);
        }
    }
    return sprouts;
}

// The logo phase counts down from 200: after 1 + 148 updates the timer is 51, after 26 more it is
// 25, and after 24 more it is 1, still in the logo phase. The next update switches to the title
// phase, whose first own update sets up the bar and the link.
TEST_F(ScreensRun, TheTitleShowsTheLogoThenFillsTheBarAtItsEstimatedSpeedAndStartsOnlyOnceLoaded) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  TitleScreen* title = FreshTitle(app);
                  // The checks begin after the real loading has finished, so the flag is put back
                  // to make the title believe it is still waiting. The progress it asks for stays
                  // at heldProgress, which is 0 here.
                  app.mLoadingThreadCompleted = false;
                  Updates(title, 1);
                  EXPECT_EQ(title->mPhase, TitleScreen::Phase::MakerLogo);
                  Updates(title, 148);  // timer 51: still opaque
                  EXPECT_EQ(title->LogoAlpha(), 255);
                  Updates(title, 26);  // timer 25: half way through the fade
                  // With 25 of the last 50 ticks left the alpha is 255 * 25 / 50 = 127.5, so a
                  // tolerance of 1 accepts rounding either way.
                  EXPECT_NEAR(title->LogoAlpha(), 128, 1);
                  Updates(title, 24);
                  EXPECT_EQ(title->mPhase, TitleScreen::Phase::MakerLogo);
                  Updates(title, 1);  // the 200th update
                  EXPECT_EQ(title->mPhase, TitleScreen::Phase::Title);
                  EXPECT_TRUE(title->mFirstTitleUpdatePending);
                  Updates(title, 1);
                  EXPECT_FALSE(title->mFirstTitleUpdatePending);
                  // The first estimate spreads the bar's 314 pixels over 3000 updates, a little
                  // over a tenth of a pixel for each.
                  EXPECT_FLOAT_EQ(title->mBarVel, 314.0f / 3000.0f);
                  EXPECT_EQ(title->mStartLink->mLabel, StringTable::Translate(L"[LOADING]"));
                  EXPECT_TRUE(title->mStartLink->mDisabled);

                  // Held at 0 the speed is never adapted and the bar stops short of its end.
                  Updates(title, 4000);
                  // At that speed 4000 updates would give about 419 pixels, well past the end, so
                  // the value seen here is the stop at 99 percent, 310.86 pixels.
                  EXPECT_FLOAT_EQ(title->mCurBarWidth, 0.99f * 314.0f);
                  title->MouseDown(10, 10, 1);
                  EXPECT_EQ(app.mTitleScreen, title) << "a tap while loading runs does nothing";

                  // Completion is signalled by this flag alone. The reported progress is still 0,
                  // so the bar has to finish because of the flag and not because of the progress.
                  app.mLoadingThreadCompleted = true;
                  Updates(title, 1);
                  EXPECT_TRUE(title->mLoadingFinished);
                  // The link takes input from the first update after loading, while its new label
                  // is checked further down, once the bar is full.
                  EXPECT_FALSE(title->mStartLink->mDisabled);
                  float last = title->mCurBarWidth;
                  int updates = 0;
                  // The limit of 1000 turns a bar that stops moving into a failed check below
                  // instead of an endless loop.
                  while (title->mCurBarWidth < 314.0f && updates < 1000) {
                      last = title->mCurBarWidth;
                      Updates(title, 1);
                      ++updates;
                  }
                  // The bar starts this loop from at least 310.86, so the width before the last
                  // step can be under 310 only if the bar fell back when loading ended.
                  EXPECT_GT(last, 310.0f);
                  EXPECT_FLOAT_EQ(title->mCurBarWidth, 314.0f);
                  EXPECT_EQ(title->mStartLink->mLabel, StringTable::Translate(L"[CLICK_TO_START]"));
              }),
              0);
}

TEST_F(ScreensRun, ATapRightAfterLoadingHandsOverWithTheBarHalfFull) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  TitleScreen* title = FreshTitle(app);
                  app.mLoadingThreadCompleted = false;
                  Updates(title, 400);
                  // The logo takes 200 of the 400 updates. The other 200 at 314 / 3000 pixels each
                  // add at most about 21 pixels, far below the half mark of 157, so the tap that
                  // follows meets a bar that is clearly unfinished.
                  ASSERT_LT(title->mCurBarWidth, 157.0f);
                  app.mLoadingThreadCompleted = true;
                  Updates(title, 1);
                  // Sounds made up to here are dropped, so that the exact comparison below sees
                  // just what the tap plays.
                  app.samples.clear();
                  title->MouseDown(10, 10, 1);
                  // The tap hands over at once, inside MouseDown. From here on `title` must not be
                  // used, since the application has let go of it.
                  EXPECT_EQ(app.mTitleScreen, nullptr);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  EXPECT_EQ(app.samples, std::vector<int>{SOUND_BUTTONCLICK});
              }),
              0);
}

// The thresholds are fractions of the 314 pixel bar: 0.11, 0.32, 0.52, 0.72 and 0.906 give 34.5,
// 100.5, 163.3, 226.1 and 284.5. A single update may cross several, and each one crossed must
// still give its own sprout, in order.
TEST_F(ScreensRun, FiveSproutsComeInBarOrderAlsoWhenOneUpdateCrossesThreeThresholds) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  // The sprouts of the title the loop showed first stay; only the fresh title's count.
                  const std::vector<Reanimation*> earlier = Sprouts(app);
                  TitleScreen* title = FreshTitle(app);
                  app.mLoadingThreadCompleted = false;
                  Updates(title, 300);  // the bar is about to grow
                  // Just short of the first threshold at 34.5, so none has been crossed before the
                  // large step.
                  title->mCurBarWidth = 30.0f;
                  title->mBarVel = 140.0f;  // 30 -> 170 passes 34.5, 100.5 and 163.3 at once
                  app.samples.clear();
                  Updates(title, 1);
                  EXPECT_EQ(Sprouts(app, earlier).size(), 3u);
                  EXPECT_EQ(app.samples, std::vector<int>(3, SOUND_LOADINGBAR_FLOWER));
                  // From 170 the next two updates reach 270 and then the bar's stop, which crosses
                  // 226.1 with the first and 284.5 with the second. Both lie below the 310.86
                  // where the bar waits while loading runs.
                  title->mBarVel = 100.0f;
                  Updates(title, 2);
                  const std::vector<Reanimation*> sprouts = Sprouts(app, earlier);
                  ASSERT_EQ(sprouts.size(), 5u);
                  const float linkX = static_cast<float>(title->mStartLink->mX);
                  // Each sprout stands at its threshold measured from the link's left edge,
                  // shifted 20 pixels left, or 10 for the fourth. The first, for example, is at
                  // linkX + 34.54 - 20 = linkX + 14.54.
                  const float expectedX[5] = {linkX + 0.11f * 314 - 20, linkX + 0.32f * 314 - 20,
                                              linkX + 0.52f * 314 - 20, linkX + 0.72f * 314 - 10,
                                              linkX + 0.906f * 314 - 20};
                  // The index doubles as the place on the bar, so this loop also proves the order
                  // in which the sprouts were made.
                  for (size_t i = 0; i < 5; ++i) {
                      EXPECT_NEAR(sprouts[i]->mOverlayMatrix.m02, expectedX[i], 0.01f) << i;
                      EXPECT_EQ(sprouts[i]->mReanimationType,
                                i == 4 ? ReanimationType::LOADBAR_ZOMBIEHEAD : ReanimationType::LOADBAR_SPROUT);
                      EXPECT_FLOAT_EQ(sprouts[i]->mAnimRate, 18.0f);
                  }
                  // The second sprout is mirrored left to right, and the third is stretched to 1.2
                  // of its height.
                  EXPECT_FLOAT_EQ(sprouts[1]->mOverlayMatrix.m00, -1.0f);
                  EXPECT_FLOAT_EQ(sprouts[2]->mOverlayMatrix.m11, 1.2f);
                  EXPECT_EQ(app.samples.back(), SOUND_LOADINGBAR_ZOMBIE);
                  // Six sounds for five sprouts: three from the large step and three from the two
                  // updates after it, because the last sprout adds the zombie's sound to the
                  // flower's.
                  EXPECT_EQ(app.samples.size(), 6u);
              }),
              0);
}

/// The main menu with its sign's drop over and input let through.
GameSelector* OpenMenu(HeldApp& app) {
    // Two updates do not outlast the sign's drop, which still blocks input after ten. A test that
    // presses buttons on this menu therefore clears mInputBlocked itself or keeps updating until
    // the menu does so.
    app.OnTitleScreenDone();
    app.OpenMainMenu();
    GameSelector* menu = app.mGameSelector;
    Updates(menu, 2);
    return menu;
}

TEST_F(ScreensRun, APageSlideLastsItsTicksAndASecondRequestRestartsFromTheOldTarget) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  // With the headstones gone the slide cannot take its length from their label and
                  // uses 75 ticks. The removal takes effect in the effect system's next update,
                  // which Updates does not run, so it is called here by hand.
                  app.RemoveReanimation(menu->mTombstonesA);
                  app.mEffectSystem->Update();
                  ASSERT_EQ(app.ReanimationTryGet(menu->mTombstonesA), nullptr);
                  menu->SetPage(MenuPage::MoreWays);
                  Updates(menu, 1);
                  // The first update still shows the starting position. The slide thus lands on
                  // the 76th update, 1 + 74 + 1, and the 75th is still short of -2048.
                  EXPECT_EQ(menu->mX, -1024);
                  Updates(menu, 74);
                  EXPECT_GT(menu->mX, -2048);
                  EXPECT_TRUE(menu->IsSliding());
                  Updates(menu, 1);
                  EXPECT_EQ(menu->mX, -2048);
                  EXPECT_EQ(menu->mCurrentPage, MenuPage::MoreWays);
                  EXPECT_EQ(menu->mTargetPage, MenuPage::None);

                  menu->SetPage(MenuPage::Main);
                  Updates(menu, 37);
                  // The second request comes 37 updates into the slide back. The page being slid
                  // to at that moment, Main, counts as the current page although it was not
                  // reached, and the new slide gets its full 75 ticks instead of what was left.
                  menu->SetPage(MenuPage::ModeList);
                  EXPECT_EQ(menu->mCurrentPage, MenuPage::Main);
                  EXPECT_EQ(menu->mSlideRemaining, 75);
                  EXPECT_EQ(menu->mSlideLength, 75);
              }),
              0);
}

TEST_F(ScreensRun, TheTombstonesLabelSetsTheSlideLength) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  Reanimation* tombstones = app.ReanimationTryGet(menu->mTombstonesA);
                  ASSERT_NE(tombstones, nullptr);
                  // The headstones' slide label runs 0.72 s at 30 frames a second: 23 frames, 2300 / 30 ticks.
                  menu->SetPage(MenuPage::MoreWays);
                  EXPECT_EQ(tombstones->mFrameCount, 23);
                  // 2300 / 30 is 76.67, cut down to 76. That is one tick more than the length used
                  // without headstones, which is how the test tells the two sources apart.
                  EXPECT_EQ(menu->mSlideLength, 76);
                  EXPECT_EQ(menu->mSlideRemaining, 76);
              }),
              0);
}

TEST_F(ScreensRun, SyncProfileDecidesTheBadgesAndClearsTheBoardsReminder) {
    // One row of the table: `set` edits a freshly reset profile, then SyncProfile runs, and the
    // badge at index `marker` must equal `expected`.
    struct Case {
        const char* name;
        std::function<void(PlayerProfile&)> set;
        int32_t marker;  // MenuBadge
        int32_t expected;
        int32_t moreWays;  // -1: not checked
    };
    // Array indexes are one below the mode numbers, so modeRecords[19] is mode 20 and
    // survivalTrophies[4] is mode 5. In the expected column 0 goes with locked, 1 with new, and 2
    // or 3 with seen. The rows for levels 24 and 25 pin the edge at which the first badge opens.
    const std::vector<Case> cases = {
        {"level 25 opens more ways", [](PlayerProfile& p) { p.level = 25; }, 0, 1, 2},
        {"puzzle 3 becomes new", [](PlayerProfile& p) { p.level = 25, p.menuMarkers[0] = 3; }, 0, 1, 2},
        {"quick play seen after mode 20", [](PlayerProfile& p) { p.adventureCompletions = 1, p.modeRecords[19] = 1; },
         1, 2, 2},
        {"survival seen with a trophy of mode 1",
         [](PlayerProfile& p) { p.adventureCompletions = 1, p.survivalTrophies[0] = true; }, 3, 3, -1},
        {"a trophy of mode 5 alone is new",
         [](PlayerProfile& p) { p.adventureCompletions = 1, p.survivalTrophies[4] = true; }, 3, 1, -1},
        {"locked at level 24", [](PlayerProfile& p) { p.level = 24; }, 0, 0, 0},
    };
    ASSERT_EQ(RunLoaded([&cases](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  for (const Case& c : cases) {
                      PlayerProfile& player = *app.mPlayerInfo;
                      const std::string name = player.name;
                      const uint32_t id = player.id;
                      // Each case starts from a blank profile, so nothing set by the row before
                      // can decide its result. The name and id are copied out first and put back,
                      // which keeps it the same player to the rest of the application.
                      player.Reset();
                      player.name = name;
                      player.id = id;
                      c.set(player);
                      // Set again for each row, since the row before has just cleared it.
                      // Otherwise the check below would pass without SyncProfile doing anything.
                      Board::sSunflowerReminderShown = true;
                      menu->SyncProfile(false);
                      EXPECT_EQ(player.menuMarkers[static_cast<size_t>(c.marker)], c.expected) << c.name;
                      if (c.moreWays >= 0) {
                          EXPECT_EQ(player.moreWaysState, c.moreWays) << c.name;
                      }
                      EXPECT_FALSE(Board::sSunflowerReminderShown) << c.name;
                  }
              }),
              0);
}

TEST_F(ScreensRun, TheWebStoreSignOpensOnlyAnHttpsAddressWithTheLanguageCode) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  // The sign is still dropping after OpenMenu, and a press during the drop is
                  // ignored, so the block is lifted by hand.
                  menu->mInputBlocked = false;
                  app.mLanguageCode = "en_GB";
                  for (const wchar_t* refused : {L"http://x", L"file:///etc", L""}) {
                      app.SetString("game.web_store_url", refused);
                      menu->ButtonDepress(ButtonId(MenuButton::WebStoreSign));
                  }
                  EXPECT_TRUE(app.opened.empty());
                  // A press counts as having followed the sign even when the address is refused.
                  // The field is then set back to 0, so that the second check shows the accepted
                  // address sets it too.
                  EXPECT_EQ(app.mPlayerInfo->webLinkOpened, 1);
                  app.mPlayerInfo->webLinkOpened = 0;
                  app.SetString("game.web_store_url",
                                L"https://store.example/p?utm_source=game&utm_medium=sign&utm_campaign=qlx_game_");
                  menu->ButtonDepress(ButtonId(MenuButton::WebStoreSign));
                  // The configured address ends in an underscore and the language code is joined
                  // straight onto it, giving qlx_game_en_GB. HeldApp records the address instead
                  // of opening it.
                  EXPECT_EQ(app.opened, std::vector<std::string>{"https://store.example/p?utm_source=game&utm_medium="
                                                                 "sign&utm_campaign=qlx_game_en_GB"});
                  EXPECT_EQ(app.mPlayerInfo->webLinkOpened, 1);
              }),
              0);
}

TEST_F(ScreensRun, InputWaitsForTheSignsDropAndTheAdventureButtonStartsTheOpeningScene) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.OpenMainMenu();
                  GameSelector* menu = app.mGameSelector;
                  EXPECT_TRUE(menu->mInputBlocked);
                  EXPECT_EQ(menu->mSignState, SignState::Dropping);
                  menu->ButtonDepress(ButtonId(MenuButton::Adventure));
                  EXPECT_EQ(app.mGameSelector, menu) << "a tap during the drop does nothing";
                  // The sign's drop runs its whole label (about a second) before the menu takes touches.
                  Updates(menu, 10);
                  EXPECT_TRUE(menu->mInputBlocked) << "still dropping";
                  int updates = 10;
                  // The loop waits for the menu to release input by itself, and its limit makes a
                  // sign that stays in the air fail the check below.
                  while (menu->mInputBlocked && updates < 1000) {
                      Updates(menu, 1);
                      ++updates;
                  }
                  EXPECT_FALSE(menu->mInputBlocked);
                  EXPECT_EQ(menu->mSignState, SignState::Hanging);
                  menu->ButtonDepress(ButtonId(MenuButton::Adventure));
                  // The accepted press closes the menu from inside ButtonDepress, so `menu` is not
                  // read after this point.
                  EXPECT_EQ(app.mGameSelector, nullptr);
                  EXPECT_EQ(app.mGameMode, GameMode::IntroScene);
                  EXPECT_NE(app.mBoard, nullptr);
              }),
              0);
}

TEST_F(ScreensRun, TheOpeningScenesEndStartsTheFirstLevelOnABoardOfItsOwn) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  menu->mInputBlocked = false;
                  menu->ButtonDepress(ButtonId(MenuButton::Adventure));
                  Board* scene = app.mBoard;
                  ASSERT_NE(scene, nullptr);
                  ASSERT_EQ(app.mGameMode, GameMode::IntroScene);
                  // The scene's last tick, run by the application's update: the level starts from inside the
                  // scene board's own tick, which must still find its board when the call returns.
                  // The scene's board is marked by its frame count (the scene waits for a drawn frame): the new
                  // board may be made where the scene's was, so its address tells the two apart no better.
                  constexpr int32_t kSceneFrames = 424242;
                  scene->state.drawCount = kSceneFrames;
                  // One tick before the end, so the single UpdateApp that follows carries the
                  // scene over its last moment.
                  scene->introSequence->timer = IntroTimeline::TimeSceneEnd - IntroSequence::kTick;
                  app.UpdateApp();
                  EXPECT_EQ(app.mGameMode, GameMode::Adventure);
                  ASSERT_NE(app.mBoard, nullptr);
                  EXPECT_NE(app.mBoard->state.drawCount, kSceneFrames) << "the first level has a board of its own";
                  EXPECT_TRUE(app.mWidgetManager->HasWidget(app.mBoard));
                  // A second update runs the new board after the switch and shows that the mode
                  // stays on the adventure.
                  app.UpdateApp();
                  EXPECT_EQ(app.mGameMode, GameMode::Adventure);
              }),
              0);
}

TEST_F(ScreensRun, LockedPlacesAnswerWithTheirMessageBoxes) {
    // The button pressed, the id of the dialog it must bring up, and the string table key of that
    // dialog's text.
    struct Refusal {
        MenuButton button;
        int32_t dialog;
        const wchar_t* text;
    };
    const std::vector<Refusal> rows{
        {MenuButton::MoreWays, 49, L"[MORE_WAYS_LOCKED]"},
        {MenuButton::QuickPlay, 49, L"[QUICKPLAY_LOCKED_MESSAGE]"},
        {MenuButton::ZenGarden, 61, L"[ZEN_LOCKED_MESSAGE]"},
        {MenuButton::Shop, 49, L"[SHOP_LOCKED]"},
        {MenuButton::LeaderboardsSign, 53, L"[GAMECENTER_UNABLE_LOGIN]"},
        {MenuButton::MoreGames, 58, L"[IN_APP_UNABLE_TO_CONNCET]"},
    };
    ASSERT_EQ(RunLoaded([&rows](HeldApp& app) {
                  // A player on level 2: nothing beyond the adventure is open yet.
                  app.mPlayerInfo->level = 2;
                  app.mPlayerInfo->moreWaysState = 0;
                  GameSelector* menu = OpenMenu(app);
                  // The menu was opened with the values above, and SyncProfile brings its badges
                  // in line with them before the first press.
                  menu->SyncProfile(false);
                  menu->mInputBlocked = false;
                  for (const Refusal& row : rows) {
                      SCOPED_TRACE(row.dialog);
                      menu->ButtonDepress(ButtonId(row.button));
                      auto* box = dynamic_cast<Kavo::Dialog*>(app.GetDialog(row.dialog));
                      // The cast gives null both when no dialog has this id and when the dialog is
                      // of another kind, so this one check covers both.
                      ASSERT_NE(box, nullptr);
                      EXPECT_EQ(box->mDialogLines, StringTable::Translate(row.text));
                      EXPECT_EQ(app.mGameSelector, menu) << "a refusal leaves the menu as it is";
                      // Three rows share dialog 49. Without closing the box, a later row could
                      // find the one left by an earlier row.
                      app.KillDialog(row.dialog);
                  }
              }),
              0);
}

TEST_F(ScreensRun, TheGardenNoticeTakesThePlaceOfTheAdventureNoticeWhenBothAreDue) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  GameSelector* menu = OpenMenu(app);
                  for (int i = 0; i < 1000 && menu->mInputBlocked; ++i) Updates(menu, 1);
                  // Nothing may hold dialog 49 yet, or the box found after the next update could
                  // not be credited to the notices.
                  ASSERT_EQ(app.GetDialog(49), nullptr);
                  // Both fall due while the sign hangs: one tick spends both flags.
                  player->progressWords[static_cast<size_t>(ProgressWord::AdventureFinishedNotice)] = 1;
                  player->gardenUpdateNotice = true;
                  Updates(menu, 1);
                  EXPECT_EQ(player->progressWords[static_cast<size_t>(ProgressWord::AdventureFinishedNotice)], 0);
                  EXPECT_FALSE(player->gardenUpdateNotice);
                  auto* box = dynamic_cast<Kavo::Dialog*>(app.GetDialog(49));
                  ASSERT_NE(box, nullptr);
                  // Both flags are spent, but one box is shown and it carries the garden's text.
                  // The adventure's notice is dropped, not queued, as the five further updates
                  // confirm.
                  EXPECT_EQ(box->mDialogLines, StringTable::Translate(L"[ZEN_GARDEN_UPDATE_BODY]"));
                  app.KillDialog(49);
                  Updates(menu, 5);
                  EXPECT_EQ(app.GetDialog(49), nullptr) << "each notice shows once";
              }),
              0);
}

TEST_F(ScreensRun, TheAdventureStopsInTheGardenBeforeLevelFortyFive) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  // Level 45 with a garden not yet opened and no potted plants is the state in
                  // which the adventure button leads to the garden first.
                  player->level = 45;
                  player->moreWaysState = 3;
                  player->gardenOpened = false;
                  player->pottedPlantCount = 0;
                  GameSelector* menu = OpenMenu(app);
                  menu->SyncProfile(false);
                  menu->mInputBlocked = false;
                  menu->ButtonDepress(ButtonId(MenuButton::Adventure));
                  EXPECT_EQ(app.mGameSelector, nullptr);
                  EXPECT_EQ(app.mGameMode, GameMode::ZenGarden);
                  ASSERT_NE(app.GetZenGarden(), nullptr);
                  EXPECT_TRUE(app.GetZenGarden()->introActive);
                  EXPECT_FALSE(app.GetZenGarden()->introFromMainMenu) << "the garden leads on to the level";
              }),
              0);
}

TEST_F(ScreensRun, TheKeySequencePlaysItsSoundOnceAndATypedWordChangesNothing) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  app.foley.clear();
                  // The characters' own codes serve as key codes. The exact comparison below
                  // requires one sound for the whole sequence, so no single key may add one.
                  for (const char key : std::string("ABABXXYYLR")) menu->KeyDown(static_cast<Kavo::KeyCode>(key));
                  EXPECT_EQ(app.foley, std::vector<Foley>{Foley::Tap2});
                  // A copy of the whole profile, not a reference, so that changes made while
                  // typing would show in the comparisons.
                  const PlayerProfile before = *app.mPlayerInfo;
                  app.foley.clear();
                  for (const char key : std::string("BRISTLOG")) {
                      // Typing reaches a widget as a key press and as a character, so both are
                      // sent, the character in lower case.
                      menu->KeyDown(static_cast<Kavo::KeyCode>(key));
                      menu->KeyChar(static_cast<wchar_t>(std::tolower(key)));
                  }
                  EXPECT_TRUE(app.foley.empty());
                  EXPECT_EQ(app.mPlayerInfo->level, before.level);
                  EXPECT_EQ(app.mPlayerInfo->coins, before.coins);
                  EXPECT_EQ(app.mPlayerInfo->menuMarkers, before.menuMarkers);
                  EXPECT_EQ(menu->mCurrentPage, MenuPage::Main);
              }),
              0);
}

TEST_F(ScreensRun, ABadProfileShowsTheMenuWithoutAGlowOrAFault) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  // The values go in before the menu opens, so that building it and the 200
                  // updates both have to cope with them. The level is carried to the display
                  // unchanged, and DigitsForLevel answers -1 for its second part.
                  app.mPlayerInfo->menuMarkers = {9, 9, 9, 9};
                  app.mPlayerInfo->moreWaysState = -3;
                  app.mPlayerInfo->level = -7;
                  GameSelector* menu = OpenMenu(app);
                  Updates(menu, 200);
                  EXPECT_EQ(menu->mDisplayedLevel, -7);
                  EXPECT_EQ(GameSelector::DigitsForLevel(menu->mDisplayedLevel).subLevel, -1);
              }),
              0);
}

/// The player with `count` achievements earned and not yet announced.
void EarnAchievements(PlayerProfile& player, int count) {
    // Both lists are cleared first, so exactly `count` entries are new. The indexes are spread out
    // as 3 * i + 1: a count of 3 marks 1, 4 and 7. The count has to keep the last index within the
    // array.
    player.achievementsEarned = {};
    player.achievementsShown = {};
    for (int i = 0; i < count; ++i) player.achievementsEarned[static_cast<size_t>(3 * i + 1)] = true;
}

/// The player's files on a full disk: every read and test goes through, every write fails.
class FullDisk : public PlayerFiles {
public:
    explicit FullDisk(PlayerFiles& files) : mFiles(files) {}
    bool Read(const std::string& name, std::vector<uint8_t>* bytes) override { return mFiles.Read(name, bytes); }
    bool Write(const std::string&, const void*, size_t) override { return false; }
    bool Exists(const std::string& name) override { return mFiles.Exists(name); }
    bool Delete(const std::string& name) override { return mFiles.Delete(name); }
    // Renaming fails as well, so a save that writes under one name and then moves the file cannot
    // succeed either.
    bool Rename(const std::string&, const std::string&) override { return false; }

private:
    // Borrowed, not owned: the wrapped files must outlive this object.
    PlayerFiles& mFiles;
};

TEST_F(ScreensRun, TheMenusAndTheAwardScreensSavesReportAFailureAsEveryOtherSaveDoes) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  GameSelector* menu = OpenMenu(app);
                  // The real files are kept alive in `disk`, because FullDisk holds a reference to
                  // them.
                  std::unique_ptr<PlayerFiles> disk = std::move(app.mPlayerFiles);
                  app.mPlayerFiles = std::make_unique<FullDisk>(*disk);
                  std::vector<std::string> logged;
                  const Kavo::LogSink previous =
                      Kavo::SetLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
                  auto failures = [&logged] {
                      return std::ranges::count(logged, std::string("The player's profile could not be saved"));
                  };

                  // With no badge set, opening the mode list has one to mark as seen, and that
                  // change is what causes the save.
                  app.mPlayerInfo->menuMarkers = {};
                  menu->OpenSubMenu(static_cast<int32_t>(MenuButton::MiniGames), 0);
                  EXPECT_EQ(failures(), 1) << "the mode list's seen badge";

                  // Putting the real files back also destroys the FullDisk that refers to them.
                  // The successful save then separates the two failures, so the second one is
                  // reported in its own right and the count goes to 2.
                  app.mPlayerFiles = std::move(disk);
                  EXPECT_TRUE(app.SaveProfileAndReport()) << "a save that holds ends the failure";
                  disk = std::move(app.mPlayerFiles);
                  app.mPlayerFiles = std::make_unique<FullDisk>(*disk);
                  EarnAchievements(*app.mPlayerInfo, 1);
                  app.OpenAwardScreen(AwardType::LevelAward, true, false);
                  EXPECT_EQ(failures(), 2) << "the award screen's shown achievements";

                  Kavo::SetLogSink(previous);
                  app.mPlayerFiles = std::move(disk);
              }),
              0);
}

TEST_F(ScreensRun, TheAchievementsListSlidesItsRowsInAndItsContinueComesWithTheLastOne) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.mPlayerInfo->level = 7;
                  EarnAchievements(*app.mPlayerInfo, 3);
                  app.OpenAwardScreen(AwardType::LevelAward, true, false);
                  AwardScreen* award = app.mAwardScreen;
                  ASSERT_EQ(award->mEarnedRows.size(), 3u);
                  for (size_t n = 0; n < 3; ++n) {
                      // Rows are 76 pixels apart and start 100 ticks after one another: targets
                      // 18, 94 and 170, start ticks 150, 250 and 350. They all wait at 450 until
                      // their turn.
                      EXPECT_EQ(award->mEarnedRows[n].targetY, 18 + 76 * static_cast<int32_t>(n));
                      EXPECT_EQ(award->mEarnedRows[n].startTick, 150 + 100 * static_cast<int32_t>(n));
                      EXPECT_EQ(award->mEarnedRows[n].currentY, 450);
                  }
                  EXPECT_EQ(award->mScrollWidget, nullptr);
                  // The achievements are marked as shown when the screen opens, not when their
                  // rows arrive. Indexes 1 and 7 are the first and last of the three.
                  EXPECT_TRUE(app.mPlayerInfo->achievementsShown[1]);
                  EXPECT_TRUE(app.mPlayerInfo->achievementsShown[7]);
                  EXPECT_TRUE(award->mContinueButton->mHidden);
                  app.samples.clear();
                  // A reference into the screen's list of rows, good until that list is built
                  // again further down.
                  const EarnedAchievementRow& last = award->mEarnedRows.back();
                  int ticks = 0;
                  while (last.currentY != last.targetY && ticks < 1000) {
                      // Checked before each update, so the button must stay hidden for as long as
                      // the last row is away from its place.
                      EXPECT_TRUE(award->mListContinueButton->mHidden) << ticks;
                      award->Update();
                      ++ticks;
                  }
                  EXPECT_GT(ticks, 350);
                  // The last row sets off at tick 350, which leaves it at most 100 ticks to land.
                  EXPECT_LE(ticks, 450);
                  EXPECT_FALSE(award->mListContinueButton->mHidden) << "shown on the tick the last row lands";
                  EXPECT_EQ(app.samples, std::vector<int>(3, SOUND_ACHIEVEMENT));

                  // Built again with four rows, the list scrolls.
                  EarnAchievements(*app.mPlayerInfo, 4);
                  // The test goes on using `award` after the kill, which relies on the application
                  // rebuilding the same screen object when it opens one again.
                  app.KillAwardScreen();
                  app.OpenAwardScreen(AwardType::LevelAward, true, false);
                  ASSERT_NE(award->mScrollWidget, nullptr);
                  EXPECT_EQ(award->mScrollWidget->GetRect(), (Kavo::TRect<int32_t>{320, 200, 425, 290}));
                  const int32_t gradient =
                      IMAGE_ALMANAC_RUDIVU_TOPGRADIENT != nullptr ? IMAGE_ALMANAC_RUDIVU_TOPGRADIENT->GetHeight() : 0;
                  EXPECT_EQ(award->mScrollContent->mWidth, 405);
                  // Four rows of 76 make 304, with one gradient's height added above and one
                  // below. A gradient image that is not loaded counts as 0.
                  EXPECT_EQ(award->mScrollContent->mHeight, 304 + 2 * gradient);
              }),
              0);
}

// The profile's level is the one to be played next, so level 2 stands for the screen after level
// 1. The menu button is still hidden there and is shown from the row for level 4 on.
TEST_F(ScreensRun, TheAwardsContinueLabelFollowsTheLevelToCome) {
    struct Case {
        int32_t level;
        const wchar_t* label;
        bool menuShown;
    };
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  for (const Case c : {Case{2, L"[NEXT_LEVEL_BUTTON]", false}, Case{4, L"[NEXT_LEVEL_BUTTON]", true},
                                       Case{15, L"[VIEW_ALMANAC_BUTTON]", true}, Case{25, L"[CONTINUE_BUTTON]", true},
                                       Case{35, L"[CONTINUE_BUTTON]", true}, Case{45, L"[CONTINUE_BUTTON]", true}}) {
                      app.mPlayerInfo->level = c.level;
                      app.OpenAwardScreen(AwardType::LevelAward, false, false);
                      EXPECT_EQ(app.mAwardScreen->mContinueButton->mLabel, StringTable::Translate(c.label)) << c.level;
                      EXPECT_EQ(!app.mAwardScreen->mMenuButton->mHidden, c.menuShown) << c.level;
                      EXPECT_EQ(app.mGameScene, GameScene::Award);
                      app.KillAwardScreen();
                  }
                  app.mPlayerInfo->level = 2;
                  app.OpenAwardScreen(AwardType::LevelAward, false, false);
                  EXPECT_EQ(app.mAwardScreen->NewPlantSeedType(), 1) << "after level 1 the sunflower";
                  // The return key acts as the continue button: the screen leaves the widget
                  // manager and the adventure gets its board.
                  app.mAwardScreen->KeyChar(L'\r');
                  EXPECT_FALSE(app.mWidgetManager->HasWidget(app.mAwardScreen));
                  EXPECT_EQ(app.mGameMode, GameMode::Adventure);
                  EXPECT_NE(app.mBoard, nullptr) << "continue starts the next level";
              }),
              0);
}

TEST_F(ScreensRun, ATrophyWinOutsideTheAdventureLeadsBackToTheMenuAndTheKeysAct) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.KillGameSelector();
                  app.mGameMode = GameMode::WallnutBowling;
                  app.OpenAwardScreen(AwardType::LevelAward, false, false);
                  AwardScreen* award = app.mAwardScreen;
                  EXPECT_EQ(award->mContinueButton->mLabel, StringTable::Translate(L"[CONTINUE_BUTTON]"));
                  EXPECT_TRUE(award->mMenuButton->mHidden);
                  // This leaves room for nine coins below 999999, where the total is held. The
                  // other key adds 50000, so 10 becomes 50010.
                  app.mPlayerInfo->coins = 999990;
                  award->KeyChar(L'$');
                  EXPECT_EQ(app.mPlayerInfo->GetCoins(false), 999999);
                  app.mPlayerInfo->coins = 10;
                  award->KeyChar(L'0');
                  EXPECT_EQ(app.mPlayerInfo->GetCoins(false), 50010);
                  for (const wchar_t key : {L' ', L'\x1b'}) {
                      app.OpenAwardScreen(AwardType::LevelAward, false, false);
                      // Any menu left from the pass before is removed, so the one found after the
                      // key press was opened by that key. The screen is opened again in each pass
                      // because the key closes it.
                      app.KillGameSelector();
                      award->KeyChar(key);
                      EXPECT_FALSE(app.mWidgetManager->HasWidget(award)) << int(key);
                      EXPECT_NE(app.mGameSelector, nullptr) << int(key);
                  }
              }),
              0);
}

TEST_F(ScreensRun, AListAfterTheLastLevelRebuildsAsTheAdventuresEndWithTheCreditsButton) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  // A finished adventure starts over at level 1 with its completion counted, which
                  // is the profile this screen meets after the last level.
                  app.mPlayerInfo->level = 1;
                  app.mPlayerInfo->adventureCompletions = 1;
                  EarnAchievements(*app.mPlayerInfo, 1);
                  app.OpenAwardScreen(AwardType::AdventureComplete, true, false);
                  AwardScreen* award = app.mAwardScreen;
                  ASSERT_NE(award->mCreditsButton, nullptr);
                  EXPECT_TRUE(award->mCreditsButton->mHidden);
                  // The credits button exists from the start but stays hidden behind the list.
                  // Continuing turns the list off and shows the button on the same screen, which
                  // keeps its award type and its place in the widget manager.
                  award->ListContinuePressed();
                  EXPECT_EQ(award->mAwardType, AwardType::AdventureComplete);
                  EXPECT_FALSE(award->mShowAchievements);
                  EXPECT_FALSE(award->mCreditsButton->mHidden);
                  EXPECT_TRUE(app.mWidgetManager->HasWidget(award));
              }),
              0);
}

TEST_F(ScreensRun, TheNotesStandOnTheirNightAndRoofGrounds) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.KillGameSelector();
                  app.mGameMode = GameMode::Adventure;
                  struct Case {
                      AwardType type;
                      int32_t level;
                      // The address of the image handle, not its value, so that the handle is read
                      // after the screen has opened and not when the table is built.
                      Kavo::Image** ground;
                  };
                  for (const Case c : {Case{AwardType::LevelAward, 20, &IMAGE_BACKGROUND2},
                                       Case{AwardType::LevelAward, 40, &IMAGE_BACKGROUND2},
                                       Case{AwardType::AdventureComplete, 1, &IMAGE_BACKGROUND6BOSS}}) {
                      app.mPlayerInfo->level = c.level;
                      app.OpenAwardScreen(c.type, false, false);
                      ASSERT_NE(*c.ground, nullptr) << c.level;
                      Kavo::MemoryImage canvas;
                      canvas.Reset(app.mWidth, app.mHeight);
                      Kavo::Graphics g(&canvas);
                      // Drawn with the fade counter at zero, so the picture does not depend on how
                      // many updates have run.
                      app.mAwardScreen->mFadeCounter = 0;
                      app.mAwardScreen->Draw(&g);
                      // Pictures are written just when the variable names a folder, as
                      // award-20.png, award-40.png and award-1.png. The test itself checks that
                      // each ground is loaded and that the drawing runs through.
                      if (const char* folder = std::getenv("FENK_TEST_SHOTS")) {
                          ImageLib::Image picture(canvas.mWidth, canvas.mHeight);
                          std::copy_n(canvas.AccessBits(), canvas.mWidth * canvas.mHeight, picture.GetBits());
                          ImageLib::WritePNGImage(std::string(folder) + "/award-" + std::to_string(c.level) + ".png",
                                                  picture);
                      }
                      app.KillAwardScreen();
                  }
              }),
              0);
}

TEST_F(ScreensRun, TheLayoutScalesWithTheHighArt) {
    // Has to be set before RunLoaded, which starts the application with these options.
    options.art = 2048;
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  EXPECT_EQ(app.mWidth, 2048);
                  // Twice the 314 pixels the title tests count with, just as the main page's 2048
                  // is twice the 1024 of the slide test.
                  EXPECT_EQ(TitleBarWidth, 628);
                  EXPECT_EQ(MenuMainPageX, 2048);
                  EXPECT_EQ(StyleSurvivalListPos, (Kavo::TPoint<int32_t>{3250, 460}));
                  EXPECT_EQ(MenuLevelDigitPos, (Kavo::TPoint<int32_t>{2 * 1704, 2 * 137}));
                  EXPECT_EQ(StoneButtonHeight, 66);
              }),
              0);
}

}  // namespace
