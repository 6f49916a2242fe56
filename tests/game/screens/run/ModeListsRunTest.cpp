/*
 * Runs the main menu's mode lists and the quick-play grid inside a loaded application. A test sets
 * the player's progress first, because filling a list reads it, then has MenuOnList bring up the
 * menu with one list filled. From there it taps, draws and updates the grid by hand and checks the
 * tiles, the timers and the mode the app has started. Tile positions follow from the width of the
 * frame picture, so a StandInFrame is installed before the menu is made. Starting a level takes
 * the menu away, and a test that goes on afterwards has to fetch a new menu and grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "framework/foundation/Touch.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/quickplay/QuickPlayWidget.h"
#include "game/screens/quickplay/QuickPlayZombieTable.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/graphics/support/TestFont.h"
#include "tests/game/screens/run/ScreensRunFixture.h"

// The main menu's mode lists and the quick-play grid on the real application: the lists' tiles, taps, locks,
// packs and their unpacking, the slide and the way back to a list after a level.

namespace {

using Kavo::QuickPlayWidget;

// The grid takes its tile pitch from this width plus a gap of 15, so a tile is 245 wide here. The
// tap positions in the tests rest on that number.
constexpr int32_t kFrameWidth = 230;
constexpr int32_t kFrameHeight = 240;

/// A plain frame picture in place of the art the test content lacks, put back when the check ends.
class StandInFrame {
public:
    StandInFrame() : mSaved(IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME) {
        mFrame.Reset(kFrameWidth, kFrameHeight);
        IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME = &mFrame;
    }
    // Runs before mFrame is destroyed, so the global does not point to a dead picture in between.
    ~StandInFrame() { IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME = mSaved; }

private:
    Kavo::MemoryImage mFrame;
    Kavo::Image* mSaved;
};

// Lists the modes in tile order. A pack that is still wrapped has no mode of its own and shows up
// as -1.
std::vector<int32_t> Modes(const QuickPlayWidget& grid) {
    std::vector<int32_t> modes;
    for (const QuickPlayEntry& entry : grid.entries) modes.push_back(entry.gameMode);
    return modes;
}

/// The menu, resting on the mode-list page with the list filled for `list`.
GameSelector* MenuOnList(HeldApp& app, MenuButton list) {
    // The first call in a run still finds the title screen and leaves it the normal way. A later
    // call, made after a level was started or for another list, has no title screen and opens the
    // menu directly.
    if (app.mTitleScreen != nullptr) {
        app.OnTitleScreenDone();
    } else {
        app.OpenMainMenu();
    }
    GameSelector* menu = app.mGameSelector;
    menu->mSelectedList = ButtonId(list);
    // Current and target page are set alike, so the menu counts as having arrived and no slide is
    // left to run. Only the state is set: the menu is not moved, and a test that touches real
    // screen positions has to move it itself.
    menu->mCurrentPage = MenuPage::ModeList;
    menu->mTargetPage = MenuPage::ModeList;
    // Comes after the selection, which decides the list to fill. Player data has to be in place by
    // now as well.
    menu->FillModeList();
    return menu;
}

// Updates this one widget directly and not through the widget manager, so a test can run the
// grid's timers while the menu's own stand still, or the other way round.
void Ticks(Kavo::Widget* widget, int count) {
    for (int i = 0; i < count; ++i) widget->Update();
}

// The canvas is thrown away. A call checks that the drawing runs to its end, or lets a test font
// record what was written.
void DrawGrid(HeldApp& app, QuickPlayWidget* grid) {
    Kavo::MemoryImage canvas;
    canvas.Reset(app.mWidth, app.mHeight);
    Kavo::Graphics g(&canvas);
    grid->Draw(&g);
}

// Checks the layout of a plain list and the tap band of its first tile. With a pitch of 245, five
// tiles make a strip 1225 wide.
TEST_F(ScreensRun, TheDayListHoldsItsFiveLevelsAndATapLeftOfTheFirstFrameStartsTheFirst) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  GameSelector* menu = MenuOnList(app, MenuButton::Day);
                  QuickPlayWidget* grid = menu->mQuickPlayWidget;
                  EXPECT_EQ(Modes(*grid), (std::vector<int32_t>{72, 74, 77, 79, 81}));
                  EXPECT_EQ(grid->category, 0);
                  const int32_t pitch = kFrameWidth + 15;
                  EXPECT_EQ(grid->Pitch(), pitch);
                  EXPECT_EQ(grid->mWidth, 5 * pitch);
                  EXPECT_EQ(menu->mModeListScroller->mHeight, grid->mHeight + 15);
                  for (size_t i = 0; i < grid->entries.size(); ++i) EXPECT_EQ(grid->entries[i].position, int(i));
                  DrawGrid(app, grid);
                  // The tap band of a tile starts 15 left of its frame: 10 left of the first frame is tile 0,
                  // the gap before tile 1 is tile 1.
                  grid->MouseUp(15 - 10, 50, 1);
                  EXPECT_EQ(app.mGameSelector, nullptr);
                  EXPECT_EQ(ModeNumber(app.mGameMode), 72);
                  EXPECT_EQ(app.samples.back(), SOUND_TAP);
              }),
              0);
}

// Sends a real touch through the widget manager, because telling a drag from a tap is shared
// between the scroller and the grid under it.
TEST_F(ScreensRun, ADragAlongTheStripScrollsItAndStartsNothing) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  // No tile has the mode -1 in this list, so a level started by mistake would show
                  // as a changed number at the end.
                  app.mGameMode = static_cast<GameMode>(-1);
                  GameSelector* menu = MenuOnList(app, MenuButton::Day);
                  // The mode-list page lies three screen widths to the right within the menu.
                  // Moving the menu left by as much brings the list under the touch.
                  menu->Move(-3 * app.mWidth, 0);
                  menu->mInputBlocked = false;
                  Kavo::ScrollWidget* scroller = menu->mModeListScroller;
                  // The strip must be wider than the screen, or there would be nothing to scroll
                  // and the drag would prove nothing.
                  ASSERT_GT(menu->mQuickPlayWidget->mWidth, app.mWidth);
                  Kavo::Touch touch;
                  touch.mPlatformTouch = 7;
                  touch.mX = touch.mPrevX = 700;
                  touch.mY = touch.mPrevY = 100;
                  int localX = 0;
                  // Makes sure that the touch lands on the grid itself. If another widget lay
                  // there, the checks below could pass or fail for the wrong reason.
                  EXPECT_EQ(app.mWidgetManager->GetWidgetAt(700, 100, &localX), menu->mQuickPlayWidget);
                  app.mWidgetManager->TouchBegan(touch);
                  // Twenty moves of 20 take the finger from 700 to 300, 400 in all. The previous
                  // position is stored before the new one, since the two together give the
                  // distance of a move.
                  for (int x = 680; x >= 300; x -= 20) {
                      touch.mPrevX = touch.mX;
                      touch.mX = x;
                      touch.mPhase = Kavo::TouchPhase::Moved;
                      app.mWidgetManager->TouchMoved(touch);
                      scroller->Update();
                  }
                  touch.mPhase = Kavo::TouchPhase::Ended;
                  app.mWidgetManager->TouchEnded(touch);
                  // Lets the scroller settle after the finger has gone. The bound of 100 is well
                  // below the 400 dragged, because the strip can go no further than its own end.
                  for (int i = 0; i < 10; ++i) scroller->Update();
                  EXPECT_GT(scroller->GetScrollOffset().x, 100.0);
                  EXPECT_EQ(app.mGameSelector, menu);
                  EXPECT_EQ(ModeNumber(app.mGameMode), -1);
              }),
              0);
}

// Follows the way back to a list after a level, with the menu really sliding, unlike the tests
// that use MenuOnList.
TEST_F(ScreensRun, TheModePageFadesInWhileTheMenuSlidesAndFillsTheListOnlyAfterTheSlide) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  // The mode just played has to be set before the menu is opened, as it decides
                  // which list is selected.
                  app.mGameMode = static_cast<GameMode>(89);
                  app.ShowChallengeScreen(true);
                  GameSelector* menu = app.mGameSelector;
                  ASSERT_NE(menu, nullptr);
                  EXPECT_EQ(menu->mFadeRemaining, 180);
                  EXPECT_TRUE(menu->IsSliding());
                  EXPECT_EQ(menu->mTargetPage, MenuPage::ModeList);
                  // The world of level 18 is the night.
                  EXPECT_EQ(menu->mSelectedList, ButtonId(MenuButton::Night));
                  for (const MenuButton shown :
                       {MenuButton::Day, MenuButton::Night, MenuButton::Pool, MenuButton::Fog, MenuButton::Roof}) {
                      ASSERT_NE(menu->mStyleButtons[ButtonId(shown)], nullptr);
                      EXPECT_FALSE(menu->mStyleButtons[ButtonId(shown)]->mHidden) << ButtonId(shown);
                  }
                  // A button may be put out of sight in either of two ways, and the check accepts
                  // both. It must be disabled in any case, so that it cannot take a tap.
                  for (const MenuButton hidden :
                       {MenuButton::MiniGameList, MenuButton::IZombie, MenuButton::VaseBreaker, MenuButton::LastStand,
                        MenuButton::SurvivalList}) {
                      NewFenkButton* button = menu->mStyleButtons[ButtonId(hidden)];
                      ASSERT_NE(button, nullptr);
                      EXPECT_TRUE(button->mHidden || !button->mVisible) << ButtonId(hidden);
                      EXPECT_TRUE(button->mDisabled) << ButtonId(hidden);
                  }
                  EXPECT_TRUE(menu->mQuickPlayWidget->entries.empty());
                  int ticks = 0;
                  // The limit of 1000 ends the loop if the slide does not.
                  while (menu->IsSliding() && ticks < 1000) {
                      menu->Update();
                      ++ticks;
                      // Asked again after the update, because the tick that ends the slide may
                      // leave the list filled. The list has to be empty only while the slide still
                      // runs.
                      if (menu->IsSliding()) {
                          EXPECT_TRUE(menu->mQuickPlayWidget->entries.empty()) << ticks;
                      }
                  }
                  // Gives the menu two ticks after the slide to fill the list, which is not
                  // required to happen on the slide's last tick.
                  Ticks(menu, 2);
                  EXPECT_EQ(Modes(*menu->mQuickPlayWidget), (std::vector<int32_t>{82, 84, 87, 89, 91}));
                  // The played level's tile is at position 3: the strip scrolls there once.
                  Ticks(menu, 20);
                  Ticks(menu->mQuickPlayWidget, 1);
                  EXPECT_TRUE(menu->mQuickPlayWidget->autoScrolled);
              }),
              0);
}

// In the night list 82, 84, 87, 89, 91 the mode 89 stands at position 3 and 84 at position 1, so
// the two rounds lie on either side of the limit.
TEST_F(ScreensRun, TheStripScrollsOnlyToATileAtPositionThreeOrLater) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  for (const auto& [mode, scrolls] : std::vector<std::pair<int, bool>>{{89, true}, {84, false}}) {
                      app.mGameMode = static_cast<GameMode>(mode);
                      GameSelector* menu = MenuOnList(app, MenuButton::Night);
                      QuickPlayWidget* grid = menu->mQuickPlayWidget;
                      // One update of the grid is enough to decide on the scroll; the scroller
                      // then needs updates of its own to carry it out.
                      grid->Update();
                      EXPECT_EQ(grid->autoScrolled, scrolls) << mode;
                      if (scrolls) {
                          for (int i = 0; i < 40; ++i) menu->mModeListScroller->Update();
                          // Position 3 begins at 3 * 245 = 735, but the strip stops where its end
                          // meets the edge of the screen. The smaller of the two is where it comes
                          // to rest.
                          EXPECT_EQ(int(menu->mModeListScroller->GetScrollOffset().x),
                                    std::min(3 * grid->Pitch(), grid->mWidth - app.mWidth))
                              << mode;
                      }
                  }
              }),
              0);
}

// Checks the table of figures directly. It is flat, with five slots to a mode, so slot 2 of mode
// 89 is element 89 * 5 + 2 = 447.
TEST_F(ScreensRun, TheDancersTileDrawsThreeFiguresTheLastAtFortyFifty) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.OnTitleScreenDone();
                  const auto slot = [](int mode, int i) { return QuickPlayZombieTable[mode * 5 + i]; };
                  EXPECT_EQ(slot(89, 0).zombieType, 8);
                  EXPECT_EQ(slot(89, 1).zombieType, 9);
                  EXPECT_EQ(slot(89, 2).zombieType, 9);
                  EXPECT_EQ(slot(89, 2).x, 40);
                  EXPECT_EQ(slot(89, 2).y, 50);
                  // A type of -1 marks the end of a mode's figures: this mode has three, so slot 3
                  // holds the mark.
                  EXPECT_EQ(slot(89, 3).zombieType, -1);
                  int flags = 0;
                  while (flags < 5 && slot(13, flags).zombieType == 1) ++flags;
                  EXPECT_EQ(flags, 4);
                  EXPECT_EQ(slot(25, 0).zombieType, -1);
                  EXPECT_EQ(slot(122, 0).zombieType, 1);
                  EXPECT_EQ(slot(116, 1).x, 115);
                  // The fifth slot holds the end mark for each of the 128 modes. A loop that stops
                  // at -1 therefore stays within its own mode, and four figures are the most that
                  // a tile can have.
                  for (int mode = 0; mode < 128; ++mode) EXPECT_EQ(slot(mode, 4).zombieType, -1) << mode;
              }),
              0);
}

// Follows a bought pack through its three stages: a wait of 100 ticks, the exchange of one tile
// for the pack's modes, and the slide and fade that show them.
TEST_F(ScreensRun, AThreeModePackUnpacksWithASlideAndAFadeAndTheSlotMachineInPlace) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.OnTitleScreenDone();
                  QuickPlayWidget* grid = app.mGameSelector->mQuickPlayWidget;
                  const int32_t pitch = grid->Pitch();
                  const GamePackDefinition* three = GetGamePackByStoreItem(StoreItemType::PackMiniGames1);
                  ASSERT_NE(three, nullptr);
                  int32_t packModes = 0;
                  // Counts the entries above zero and no others, since slots of the pack's list
                  // that hold no mode must not add to the number.
                  for (int32_t mode : three->modes) packModes += mode > 0 ? 1 : 0;
                  ASSERT_EQ(packModes, 3);
                  grid->Clear();
                  // Two tiles before the pack and two after it, so the test can tell those that
                  // stay from those that are pushed along.
                  grid->AddEntry(17, nullptr, -1, 1, false);
                  grid->AddEntry(29, nullptr, -1, 1, false);
                  grid->AddEntry(-1, three, -1, 1, false);
                  grid->AddEntry(24, nullptr, -1, 1, false);
                  grid->AddEntry(45, nullptr, -1, 1, false);
                  grid->SizeToEntries(0);
                  // The purchase is recorded before the grid is told of it, the order in which a
                  // real purchase reaches the grid.
                  app.mPlayerInfo->purchases[static_cast<size_t>(StoreItemType::PackMiniGames1)] = 1;
                  grid->OnPackBought(three);
                  // The target is the pack's position in the strip, counted from 0.
                  EXPECT_EQ(grid->revealTarget, 2);
                  Ticks(grid, 99);
                  EXPECT_EQ(grid->entries.size(), 5u);
                  // The hundredth tick unpacks, and the new timers count on the same tick.
                  Ticks(grid, 1);
                  // One wrapped tile goes and three modes come: 5 - 1 + 3 = 7. The positions are
                  // numbered afresh, so the old tiles 3 and 4 are now 5 and 6.
                  ASSERT_EQ(grid->entries.size(), 7u);
                  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(grid->entries[i].position, int(i));
                  EXPECT_EQ(grid->entries[5].gameMode, 24);
                  EXPECT_EQ(grid->entries[6].gameMode, 45);
                  EXPECT_EQ(grid->mWidth, 7 * pitch);
                  // Tiles 3 and 4 start at position 2, 5 and 6 at position 3; the first new one does not slide.
                  EXPECT_EQ(grid->entries[2].slideOffset, 0);
                  // An offset is the starting position less the final one, times the pitch. Tile 3
                  // starts at 2, so it begins one pitch to the left; tile 6 starts at 3 and begins
                  // three to the left. All of them then move right to 0.
                  EXPECT_EQ(grid->entries[3].slideOffset, -pitch);
                  EXPECT_EQ(grid->entries[4].slideOffset, -2 * pitch);
                  EXPECT_EQ(grid->entries[5].slideOffset, -2 * pitch);
                  EXPECT_EQ(grid->entries[6].slideOffset, -3 * pitch);
                  // The fade starts at 90 and the slide at 45, and both have already lost one on
                  // the tick that unpacked. Fading is for the three new tiles; sliding is for
                  // those that are not in their final place.
                  for (int i = 2; i <= 4; ++i) EXPECT_EQ(grid->entries[i].fadeTimer, 89) << i;
                  for (int i = 3; i <= 6; ++i) EXPECT_EQ(grid->entries[i].slideTimer, 44) << i;
                  EXPECT_EQ(grid->entries[5].fadeTimer, 0);
                  // No taps while the tiles slide.
                  grid->MouseUp(5, 50, 1);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  Ticks(grid, 44);
                  for (const QuickPlayEntry& entry : grid->entries) {
                      EXPECT_EQ(entry.slideOffset, 0);
                      EXPECT_EQ(entry.slideTimer, 0);
                  }
                  // The slide ends first. The fade began at 89 and has lost 44 with it, so 45
                  // ticks remain.
                  EXPECT_EQ(grid->entries[2].fadeTimer, 45);
                  Ticks(grid, 45);
                  EXPECT_EQ(grid->entries[2].fadeTimer, 0);

                  // A pack with a single mode changes its tile for that mode and pushes nothing
                  // along, so there is neither a slide nor a fade after the same 100 ticks.
                  const GamePackDefinition* slot = GetGamePackByStoreItem(StoreItemType::PackSlotMachine);
                  grid->Clear();
                  grid->AddEntry(-1, slot, -1, 1, false);
                  grid->AddEntry(17, nullptr, -1, 1, false);
                  app.mPlayerInfo->purchases[static_cast<size_t>(StoreItemType::PackSlotMachine)] = 1;
                  grid->OnPackBought(slot);
                  Ticks(grid, 100);
                  ASSERT_EQ(grid->entries.size(), 2u);
                  EXPECT_EQ(grid->entries[0].gameMode, slot->modes[0]);
                  for (const QuickPlayEntry& entry : grid->entries) {
                      EXPECT_EQ(entry.slideTimer, 0);
                      EXPECT_EQ(entry.fadeTimer, 0);
                  }
              }),
              0);
}

// Goes through what a tap can meet: a locked level, an open one, a pack not bought, one that costs
// too much, one just bought, and one already owned.
TEST_F(ScreensRun, LockedSurvivalLevelsBuzzAndTheMiniGameListOffersTwoPacks) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  app.mPlayerInfo->survivalLocksLeft = 5;
                  GameSelector* menu = MenuOnList(app, MenuButton::SurvivalList);
                  QuickPlayWidget* grid = menu->mQuickPlayWidget;
                  EXPECT_EQ(Modes(*grid), (std::vector<int32_t>{1, 2, 3, 4, 5, 13}));
                  EXPECT_EQ(grid->category, 4);
                  // Five locks on a list of six leave the first level open and close the other
                  // five, mode 13 at the end included.
                  for (int32_t mode : {2, 3, 4, 5, 13}) EXPECT_TRUE(grid->IsModeLocked(mode)) << mode;
                  EXPECT_FALSE(grid->IsModeLocked(1));
                  const size_t sounds = app.samples.size();
                  // x = 5 * 245 + 20 = 1245 falls in the last tile, past its gap of 15, and that
                  // tile is locked.
                  grid->MouseUp(grid->Pitch() * 5 + 20, 50, 1);
                  EXPECT_EQ(app.samples.size(), sounds + 1);
                  EXPECT_EQ(app.samples.back(), SOUND_BUZZER);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  // Locked counts out of range lock nothing, respectively everything.
                  app.mPlayerInfo->survivalLocksLeft = -4;
                  app.mPlayerInfo->challengeLocksLeft = -4;
                  EXPECT_FALSE(grid->IsModeLocked(13));
                  EXPECT_FALSE(grid->IsModeLocked(35));
                  app.mPlayerInfo->survivalLocksLeft = 99;
                  app.mPlayerInfo->challengeLocksLeft = 99;
                  EXPECT_TRUE(grid->IsModeLocked(1));
                  EXPECT_TRUE(grid->IsModeLocked(17));
                  // Draws while the count is far above the number of tiles, so that the drawing
                  // copes with such a value too.
                  DrawGrid(app, grid);
                  // Put back to five, because with 99 the first level would be locked as well and
                  // the next tap would buzz.
                  app.mPlayerInfo->survivalLocksLeft = 5;

                  grid->MouseUp(10, 50, 1);
                  EXPECT_EQ(app.mGameSelector, nullptr);
                  EXPECT_EQ(ModeNumber(app.mGameMode), 1);

                  // A new finisher owning nothing: two pack tiles, priced without a tag and with tag A.
                  app.mPlayerInfo->purchases.fill(0);
                  // Starting the level took the old menu away, so both pointers are fetched again
                  // before anything else uses them.
                  menu = MenuOnList(app, MenuButton::MiniGameList);
                  grid = menu->mQuickPlayWidget;
                  ASSERT_EQ(grid->entries.size(), 2u);
                  EXPECT_EQ(grid->entries[0].pack, GetGamePackByStoreItem(StoreItemType::PackSlotMachine));
                  EXPECT_EQ(grid->entries[1].pack, GetGamePackByStoreItem(StoreItemType::PackMiniGames1));
                  EXPECT_EQ(grid->entries[0].pack->price, 1000);
                  EXPECT_EQ(grid->entries[1].pack->price, 5000);
                  // Not bought: the tap offers the pack in the purchase dialog and starts nothing.
                  grid->MouseUp(10, 50, 1);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  auto* offer = dynamic_cast<PurchaseItemDialog*>(app.GetDialog(PurchaseItemDialog::kDialogId));
                  ASSERT_NE(offer, nullptr);
                  EXPECT_TRUE(offer->fromQuickPlay);
                  // Compared by address: the dialog holds the same pack definition as the tile and
                  // not a copy of it.
                  EXPECT_EQ(offer->pack, grid->entries[0].pack);
                  EXPECT_EQ(offer->mX, (app.mWidth - offer->mWidth) / 2);
                  EXPECT_EQ(grid->state, QuickPlayWidget::State::Idle);
                  // Too few coins: the refusal, and the pack stays wrapped.
                  app.mPlayerInfo->coins = 999;
                  // The app is told of a dialog's button by 2000 plus the dialog's id. The refusal
                  // is dialog 25, so 2025 closes it below.
                  app.ButtonDepress(2000 + PurchaseItemDialog::kDialogId);
                  ASSERT_NE(app.GetDialog(25), nullptr);
                  app.ButtonDepress(2025);
                  EXPECT_EQ(grid->state, QuickPlayWidget::State::Idle);
                  EXPECT_EQ(app.mPlayerInfo->purchases[static_cast<size_t>(StoreItemType::PackSlotMachine)], 0);
                  // Bought: the grid unwraps the pack where its tile stands.
                  app.mPlayerInfo->coins = 1000;
                  app.ButtonDepress(2000 + PurchaseItemDialog::kDialogId);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mPlayerInfo->coins, 0);
                  EXPECT_EQ(app.mPlayerInfo->purchases[static_cast<size_t>(StoreItemType::PackSlotMachine)], 1);
                  EXPECT_EQ(grid->state, QuickPlayWidget::State::Revealing);
                  EXPECT_EQ(grid->revealTarget, 0);
                  // The same 100 ticks as for any reveal. The tile then holds a mode in place of
                  // the pack, and the second pack keeps its position 1.
                  Ticks(grid, 100);
                  EXPECT_EQ(grid->entries[0].pack, nullptr);
                  EXPECT_GT(grid->entries[0].gameMode, 0);
                  // Bought elsewhere while the list shows: a tap unpacks the tile in place and mode -1 never starts.
                  ASSERT_NE(grid->entries[1].pack, nullptr);
                  app.mPlayerInfo->purchases[static_cast<size_t>(StoreItemType::PackMiniGames1)] = 1;
                  // x = 245 + 10 = 255 lies in the gap before tile 1, which already counts as that
                  // tile.
                  grid->MouseUp(grid->Pitch() + 10, 50, 1);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(grid->state, QuickPlayWidget::State::Revealing);
              }),
              0);
}

// Checks that the list's first level can be drawn and started. The drawing comes first, because
// the tap takes the menu away.
TEST_F(ScreensRun, TheLastStandListDrawsItsFirstLevelWithoutADefinitionRow) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  // Records are stored one below the mode number, so that of mode 122 is at index
                  // 121. It is set so that the tile has a record when it is drawn.
                  app.mPlayerInfo->modeRecords[121] = 3;
                  GameSelector* menu = MenuOnList(app, MenuButton::LastStand);
                  QuickPlayWidget* grid = menu->mQuickPlayWidget;
                  ASSERT_FALSE(grid->entries.empty());
                  EXPECT_EQ(grid->entries[0].gameMode, 122);
                  EXPECT_EQ(grid->category, 5);
                  DrawGrid(app, grid);
                  grid->MouseUp(10, 50, 1);
                  EXPECT_EQ(ModeNumber(app.mGameMode), 122);
              }),
              0);
}

// Uses the same reveal state as a bought pack, but here it uncovers a level that is already in the
// list, so the number of tiles must not change.
TEST_F(ScreensRun, TheSurvivalRevealCoversTheNextLevelAndInsertsNothing) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  StandInFrame frame;
                  app.mPlayerInfo->adventureCompletions = 1;
                  // Records of the modes 1 and 2, again one below the mode number. The next level
                  // is then mode 3, at position 2, which is where the reveal has to happen.
                  app.mPlayerInfo->modeRecords[0] = 100;
                  app.mPlayerInfo->modeRecords[1] = 100;
                  app.mPlayerInfo->progressWords[static_cast<size_t>(ProgressWord::SurvivalFirstWin)] = 1;
                  GameSelector* menu = MenuOnList(app, MenuButton::SurvivalList);
                  QuickPlayWidget* grid = menu->mQuickPlayWidget;
                  // Filling the list has used up the mark, so the reveal is shown once and not
                  // each time the list opens.
                  EXPECT_EQ(app.mPlayerInfo->progressWords[static_cast<size_t>(ProgressWord::SurvivalFirstWin)], 0);
                  EXPECT_EQ(grid->state, QuickPlayWidget::State::Revealing);
                  EXPECT_EQ(grid->revealTarget, 2);
                  // Tile 0 is an open level, but taps are ignored until the reveal is over.
                  grid->MouseUp(10, 50, 1);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  // The reveal waits while the list slides.
                  menu->mListSlideRemaining = 5;
                  // Only the grid is updated, so the menu's slide count stays at 5 and the grid's
                  // timer has to keep its full 100.
                  Ticks(grid, 10);
                  EXPECT_EQ(grid->stateTimer, 100);
                  menu->mListSlideRemaining = 0;
                  DrawGrid(app, grid);
                  Ticks(grid, 100);
                  EXPECT_EQ(grid->state, QuickPlayWidget::State::Idle);
                  EXPECT_EQ(Modes(*grid), (std::vector<int32_t>{1, 2, 3, 4, 5, 13}));
              }),
              0);
}

/// The titles a grid's draw writes in the stand-in title font.
std::vector<std::string> TitlesDrawn(HeldApp& app, QuickPlayWidget* grid, KavoTest::TestFont& font) {
    // The font goes on collecting draws, so it is emptied first and the result covers one draw
    // alone. The caller has to have installed this font already, or the list comes back empty.
    font.mDraws.clear();
    DrawGrid(app, grid);
    return font.mDraws;
}

// The closing quote is part of the search, so a whole title has to match: "Second" does not find
// "Second title". What the record says after the title is left out.
bool AnyDrawOf(const std::vector<std::string>& draws, const std::string& text) {
    return std::any_of(draws.begin(), draws.end(),
                       [&text](const std::string& draw) { return draw.starts_with("\"" + text + "\""); });
}

// Changes the text and then the font under one living grid, to show that nothing a tile keeps from
// an earlier draw outlasts either change.
TEST_F(ScreensRun, ATileTitleFollowsItsLanguageAndFontAcrossDraws) {
    const std::filesystem::path first = root / "first.txt";
    const std::filesystem::path second = root / "second.txt";
    ASSERT_EQ(RunLoaded([&first, &second](HeldApp& app) {
                  StandInFrame frame;
                  // The test fonts are locals of this lambda, so the game's font is kept here and
                  // put back at the end.
                  Kavo::Font* const savedFont = FONT_DWARVENVOSKCRAFT15;
                  KavoTest::TestFont font(12, 16);
                  KavoTest::TestFont otherFont(12, 16);
                  FONT_DWARVENVOSKCRAFT15 = &font;
                  app.mPlayerInfo->adventureCompletions = 1;
                  app.mPlayerInfo->purchases.fill(0);
                  QuickPlayWidget* grid = MenuOnList(app, MenuButton::MiniGameList)->mQuickPlayWidget;
                  ASSERT_FALSE(grid->entries.empty());
                  ASSERT_NE(grid->entries[0].pack, nullptr);
                  const std::wstring key = grid->entries[0].pack->nameKey;
                  // The key is stored in its brackets and the first and last characters are cut
                  // off: "[ABC]" has five, and three from index 1 give "ABC". The files below add
                  // the brackets again, as the string format wants them.
                  const std::string bare = Kavo::WStringToString(key.substr(1, key.size() - 2));
                  // Written inside the run, because the key is known only once the grid has its
                  // pack.
                  std::ofstream(first) << "[" << bare << "]\nFirst title\n";
                  std::ofstream(second) << "[" << bare << "]\nSecond\n";

                  ASSERT_TRUE(StringTable::Load(nullptr, first.string())) << StringTable::GetErrorText();
                  const std::vector<std::string> once = TitlesDrawn(app, grid, font);
                  EXPECT_TRUE(AnyDrawOf(once, "First title"));
                  // Drawn again unchanged, the same calls in the same order.
                  EXPECT_EQ(TitlesDrawn(app, grid, font), once);

                  // Loaded over the first file without clearing the table, so the same key now
                  // gives another text while the grid stays as it was.
                  ASSERT_TRUE(StringTable::Load(nullptr, second.string())) << StringTable::GetErrorText();
                  const std::vector<std::string> relabelled = TitlesDrawn(app, grid, font);
                  EXPECT_TRUE(AnyDrawOf(relabelled, "Second"));
                  EXPECT_FALSE(AnyDrawOf(relabelled, "First title"));

                  // Another font: the title is measured and drawn in it.
                  otherFont.mDefaultWidth = 4;
                  FONT_DWARVENVOSKCRAFT15 = &otherFont;
                  const std::vector<std::string> refonted = TitlesDrawn(app, grid, otherFont);
                  EXPECT_TRUE(AnyDrawOf(refonted, "Second"));
                  EXPECT_NE(refonted, relabelled);
                  // The new font is still installed, so the old one must receive no draws at all.
                  EXPECT_TRUE(TitlesDrawn(app, grid, font).empty());
                  FONT_DWARVENVOSKCRAFT15 = savedFont;
              }),
              0);
}

}  // namespace
