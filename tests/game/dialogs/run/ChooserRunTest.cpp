/*
 * Drives the seed chooser through its own entry points, taps, button ids and updates, and reads
 * the outcome from its packets, the board and the open dialogs. A test hands a lambda to
 * RunLoaded, which runs it on a loaded application and must return 0. Inside, OpenChooser starts a
 * level and puts the chooser in its resting place, Tick moves its clock by an exact number of
 * updates, and FillBank completes the choice. Packet records are indexed by seed type, while the
 * bank is asked by slot, and the tests keep checking that the two views agree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/chooser/ImitaterDialog.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/Curves.h"
#include "game/engine/StringTable.h"
#include "game/garden/store/StoreItems.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/GameMusic.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Zombie.h"
#include "game/screens/GameButton.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"

// The seed chooser on the real application over the headless host, each run a process of its own: packets fly
// between grid and bank, start checks the choice, the narrator picks, the playing field shows and the imitater
// copies.

namespace fs = std::filesystem;

namespace {

// An ASSERT inside a lambda leaves that lambda alone, so the test around it still has to check the
// result of RunLoaded.
class ChooserRun : public RunningGame<FenkApp> {};

/// A level of the mode with its chooser handed the touches, as the intro does once it has slid in.
SeedChooserScreen* OpenChooser(FenkApp& app, GameMode mode, int32_t level) {
    // The profile has to be set before the game starts, because the board is made for the level
    // found there: level 22 gets a pool.
    app.mPlayerInfo->SetLevel(level);
    app.mPlayerInfo->seedHintPending = false;
    app.BeginGameOrResume(mode, false);
    // Null stands for a start that brought up no board or no chooser; callers check it before
    // using the result.
    if (app.mBoard == nullptr || app.mSeedChooser == nullptr) return nullptr;
    app.mBoard->introSequence->ShowSeedChooser();
    // At 0, 0 the packets' own coordinates can be used directly as tap positions.
    app.mSeedChooser->Move(0, 0);
    return app.mSeedChooser;
}

// Moves the chooser's clock alone, without a pass of the application, so a flight or a slide can
// be stopped at an exact tick.
void Tick(SeedChooserScreen& chooser, int32_t updates) {
    for (int32_t i = 0; i < updates; ++i) chooser.Update();
}

/// Fills the bank with the first owned seeds that are not in `skip`.
void FillBank(SeedChooserScreen& chooser, FenkApp& app, const std::vector<SeedType>& skip) {
    // Ends at a full bank or when the types run out, so the bank may stay short; tests that need
    // it full check that themselves.
    for (int32_t type = 0; type < SeedChooserScreen::kOfferedTypes && chooser.mSeedsInBank < chooser.BankSize();
         ++type) {
        if (!app.HasSeedType(type) || std::ranges::find(skip, static_cast<SeedType>(type)) != skip.end()) continue;
        chooser.OnSeedPacketPicked(type);
    }
    // Ends the flights, so that callers read final places and states instead of ones halfway.
    chooser.LandAllSeeds();
}

// Gives an empty string when no warning is open, so a comparison for inequality also passes
// without a dialog.
std::wstring WarningText(FenkApp& app) {
    auto* box = dynamic_cast<FenkDialog*>(app.GetDialog(SeedChooserScreen::kWarningDialogId));
    return box != nullptr ? box->mDialogLines : L"";
}

// Follows packets through a whole round: into the bank, along it when an earlier one leaves, and
// home again, with the start button changing as the bank fills and empties.
TEST_F(ChooserRun, PacketsFlyIntoTheBankAndHomeAndStartWaitsForAFullBank) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                  ASSERT_NE(chooser, nullptr);
                  EXPECT_FALSE(chooser->HasSixRows());
                  // Eight columns 67 apart less the last gap of 2 make 534; five rows 91 apart
                  // less the last gap of 1 make 454, and a sixth row brings 545.
                  EXPECT_EQ(chooser->mSeedPacketsWidget->mWidth, 534);
                  EXPECT_EQ(chooser->mSeedPacketsWidget->mHeight, 454);
                  SeedPacketsWidget six(&app, SeedChooserRowsExtended, false, nullptr);
                  EXPECT_EQ(six.mHeight, 545);
                  EXPECT_TRUE(chooser->mStartButton->mDisabled);
                  EXPECT_EQ(chooser->mStartButton->mColors[0], Kavo::Color(64, 64, 64));

                  // A pick lands in slot seedsInBank after 25 ticks on curve 4.
                  ChosenSeed& peashooter = chooser->Record(SeedType::PEASHOOTER);
                  // Both ends of the flight are read before the pick, since the packet's own x
                  // changes with the first tick.
                  const Kavo::TPoint<int32_t> from = chooser->GetSeedPositionInChooser(0);
                  const Kavo::TPoint<int32_t> slot0 = chooser->GetBankSlotPosition(0);
                  chooser->OnSeedPacketPicked(0);
                  EXPECT_EQ(peashooter.state, ChosenSeedState::FlyingToBank);
                  Tick(*chooser, 10);
                  // 10 of the 25 ticks have passed, so the packet must lie on the curve between
                  // its cell and the slot, not on a straight line in time.
                  EXPECT_EQ(peashooter.x, CurveValueAtTimeInt(0, 25, 10, from.x, slot0.x, CurveType::DoubleSmoothstep));
                  // 10 + 14 = 24 ticks: one short of the landing, which pins the flight to exactly
                  // 25.
                  Tick(*chooser, 14);
                  EXPECT_EQ(peashooter.state, ChosenSeedState::FlyingToBank);
                  Tick(*chooser, 1);
                  EXPECT_EQ(peashooter.state, ChosenSeedState::InBank);
                  EXPECT_EQ(peashooter.x, slot0.x);
                  EXPECT_EQ(peashooter.y, slot0.y);

                  FillBank(*chooser, app, {});
                  ASSERT_EQ(chooser->mSeedsInBank, chooser->BankSize());
                  // Slots 2, 3 and 4 are read next, so fewer than five would give no packets to
                  // follow.
                  ASSERT_GE(chooser->BankSize(), 5);
                  EXPECT_FALSE(chooser->mStartButton->mDisabled);
                  EXPECT_EQ(chooser->mStartButton->mColors[0], Kavo::Color(255, 231, 26));

                  // Taking slot 2 out moves the later packets one slot left over 15 ticks, the packet home over 25.
                  const int32_t inSlot2 = chooser->GetSeedInBankSlot(2);
                  const int32_t inSlot3 = chooser->GetSeedInBankSlot(3);
                  const int32_t inSlot4 = chooser->GetSeedInBankSlot(4);
                  // The bank hands out seed types, and a type is also the index of its record.
                  ChosenSeed& removed = chooser->mChosenSeeds[static_cast<size_t>(inSlot2)];
                  // End times are values of the chooser's age, so it is read before the tap that
                  // starts the flights.
                  const int32_t age = chooser->mSeedChooserAge;
                  chooser->MouseDown(removed.x + 1, removed.y + 1, 1);
                  EXPECT_EQ(removed.state, ChosenSeedState::FlyingToGrid);
                  EXPECT_EQ(removed.endTime, age + 25);
                  // The bank counts as short from the moment the packet leaves, not from its
                  // landing.
                  EXPECT_TRUE(chooser->mStartButton->mDisabled);
                  // The packets from slots 3 and 4 must already carry their new slots 2 and 3
                  // while they are still moving.
                  for (const auto& [type, slot] : {std::pair{inSlot3, 2}, std::pair{inSlot4, 3}}) {
                      const ChosenSeed& moved = chooser->mChosenSeeds[static_cast<size_t>(type)];
                      EXPECT_EQ(moved.bankIndex, slot);
                      EXPECT_EQ(moved.endTime, age + 15);
                      EXPECT_EQ(moved.endX, chooser->GetBankSlotPosition(slot).x);
                  }
                  // A tap during the flights lands them all.
                  chooser->MouseDown(1, app.mHeight - 1, 1);
                  EXPECT_EQ(chooser->mSeedsInFlight, 0);
                  EXPECT_EQ(removed.state, ChosenSeedState::InGrid);
                  EXPECT_EQ(chooser->GetSeedInBankSlot(2), inSlot3);
                  // -1 marks an empty slot. The gap has moved to the end of the bank, since the
                  // later packets closed up.
                  EXPECT_EQ(chooser->GetSeedInBankSlot(chooser->BankSize() - 1), -1);

                  // Bad taps and a release left of the grid change nothing.
                  const int32_t inBank = chooser->mSeedsInBank;
                  chooser->MouseDown(-100, 900, 1);
                  chooser->MouseUp(-100, 900, 1);
                  chooser->MouseDown(1200, -50, 1);
                  chooser->MouseUp(1200, -50, 1);
                  chooser->mSeedPacketsWidget->MouseUp(-1, 10, 1);
                  EXPECT_EQ(chooser->mSeedsInBank, inBank);
                  EXPECT_EQ(chooser->mSeedsInFlight, 0);

                  // With fewer seeds than slots start does nothing.
                  FillBank(*chooser, app, {});
                  // One slot more than the player has seeds can never be filled, whatever is
                  // picked.
                  app.mBoard->seedBank->numPackets = app.GetSeedsAvailable() + 1;
                  chooser->OnButton(SeedChooserScreen::kStartButtonId);
                  EXPECT_TRUE(app.mBoard->introSequence->seedChooserShown);
                  // No warning either: the check for a full bank comes before the questions about
                  // the choice.
                  EXPECT_EQ(app.GetDialog(SeedChooserScreen::kWarningDialogId), nullptr);
              }),
              0);
}

// Taps a grid of its own with a recording listener, so the cell sums are seen without a chooser
// behind them.
TEST_F(ChooserRun, GridReleasesClampToTheLastColumnAndRowAndSixRowsComeWithTheUpgrades) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  struct Picks : SeedPacketsWidgetListener {
                      void OnSeedPacketPicked(int32_t seedType) override { picked.push_back(seedType); }
                      std::vector<int32_t> picked;
                  } picks;
                  SeedPacketsWidget grid(&app, 5, false, &picks);
                  grid.MouseUp(0, 0, 1);
                  grid.MouseUp(66, 90, 1);    // the last pixel of cell 0 is 64, 65 the gap: cell 0
                  grid.MouseUp(67, 91, 1);    // cell 9
                  grid.MouseUp(5000, 10, 1);  // right of the grid: column 7
                  grid.MouseUp(10, 5000, 1);  // below it: the last row
                  grid.MouseUp(-1, 10, 1);    // left of it: nothing
                  // With 8 cells to a row, the point 67, 91 is row 1, column 1, which is 9. The
                  // point far below is held to row 4, column 0, which is 32. The release left of
                  // the grid adds nothing.
                  EXPECT_EQ(picks.picked, (std::vector<int32_t>{0, 0, 9, 7, 32}));

                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                  ASSERT_NE(chooser, nullptr);
                  EXPECT_FALSE(chooser->HasSixRows());
                  // Purchases are indexed from seed type 40 on, so 40 comes off the type to find
                  // its entry.
                  app.mPlayerInfo->purchases[static_cast<size_t>(SeedType::COBCANNON) - 40] = 1;
                  EXPECT_TRUE(chooser->HasSixRows());
                  // HasSixRows answers from the purchases at once, while the grid's height is read
                  // after this call.
                  chooser->UpdateChosenSeedPositions();
                  EXPECT_EQ(chooser->mSeedPacketsWidget->mHeight, 545);
              }),
              0);
}

// The application gets dialog answers as one number: 2000 plus the dialog's id is Yes and 3000
// plus the id is the other button, here Repick.
TEST_F(ChooserRun, StartWarnsOfAMissingSunProducerUntilTheWarningIsAccepted) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                  ASSERT_NE(chooser, nullptr);
                  // A full bank is needed first, or start would do nothing and the missing
                  // sunflower would never come up.
                  FillBank(*chooser, app, {SeedType::SUNFLOWER});
                  ASSERT_EQ(chooser->mSeedsInBank, chooser->BankSize());
                  const std::wstring sunWarning = StringTable::Translate(L"[SEED_CHOOSER_SUN_WARNING]");

                  chooser->OnButton(SeedChooserScreen::kStartButtonId);
                  EXPECT_EQ(WarningText(app), sunWarning);
                  // Repick accepts nothing: the next press warns again.
                  app.ButtonDepress(3000 + SeedChooserScreen::kWarningDialogId);
                  EXPECT_EQ(app.GetDialog(SeedChooserScreen::kWarningDialogId), nullptr);
                  EXPECT_TRUE(app.mBoard->introSequence->seedChooserShown);
                  chooser->OnButton(SeedChooserScreen::kStartButtonId);
                  EXPECT_EQ(WarningText(app), sunWarning);

                  // Yes starts at the next update, and this chooser never shows that warning again.
                  app.ButtonDepress(2000 + SeedChooserScreen::kWarningDialogId);
                  // Accepting does not start the level inside the button call; the chooser is
                  // still shown until its own next update.
                  EXPECT_TRUE(app.mBoard->introSequence->seedChooserShown);
                  chooser->Update();
                  EXPECT_FALSE(app.mBoard->introSequence->seedChooserShown);
                  EXPECT_FALSE(chooser->TakesTouches());
                  // Starting carries the choice over to the board, and the packets must keep the
                  // slots they had in the chooser.
                  const SeedBank& bank = *app.mBoard->seedBank;
                  for (int32_t slot = 0; slot < chooser->BankSize(); ++slot) {
                      EXPECT_EQ(static_cast<int32_t>(bank.seedPackets[static_cast<size_t>(slot)].packetType),
                                chooser->GetSeedInBankSlot(slot));
                  }
                  // Called directly, since the chooser no longer takes touches; the sunflower is
                  // still missing, so the silence comes from the earlier answer.
                  chooser->CheckWarningsAndStart();
                  EXPECT_EQ(app.GetDialog(SeedChooserScreen::kWarningDialogId), nullptr);
              }),
              0);
}

// Sets packet states by hand, which needs neither owned seeds nor flights. The check returns false
// when it has put up a warning and true when the start may go on.
TEST_F(ChooserRun, UpgradeAndPoolChecksNameWhatIsMissingAndOnlyThat) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                  ASSERT_NE(chooser, nullptr);
                  chooser->Record(SeedType::GATLINGPEA).state = ChosenSeedState::InBank;
                  EXPECT_FALSE(chooser->CheckUpgradeWarning(10, SeedType::GATLINGPEA, SeedType::REPEATER));
                  const std::wstring text = WarningText(app);
                  EXPECT_NE(text.find(Plant::GetNameString(SeedType::GATLINGPEA, SeedType::None)), std::wstring::npos);
                  EXPECT_NE(text.find(Plant::GetNameString(SeedType::REPEATER, SeedType::None)), std::wstring::npos);
                  // A brace left in the text would mean that a placeholder was not replaced by a
                  // plant's name.
                  EXPECT_EQ(text.find(L"{UPGRADE_"), std::wstring::npos);
                  // Closed here, or the later check that no warning is open would find this one.
                  app.KillDialog(SeedChooserScreen::kWarningDialogId);
                  chooser->Record(SeedType::REPEATER).state = ChosenSeedState::InBank;
                  EXPECT_TRUE(chooser->CheckUpgradeWarning(10, SeedType::GATLINGPEA, SeedType::REPEATER));
                  // With the base plant back in the grid, the first situation is restored and the
                  // mode alone makes the difference.
                  chooser->Record(SeedType::REPEATER).state = ChosenSeedState::InGrid;
                  app.mGameMode = GameMode::SurvivalDay;
                  EXPECT_TRUE(chooser->CheckUpgradeWarning(10, SeedType::GATLINGPEA, SeedType::REPEATER));
                  EXPECT_EQ(app.GetDialog(SeedChooserScreen::kWarningDialogId), nullptr);

                  // A pool level with only tangle kelp for the water: no pool warning.
                  chooser = OpenChooser(app, GameMode::Adventure, 22);
                  ASSERT_NE(chooser, nullptr);
                  ASSERT_TRUE(app.mBoard->StageHasPool());
                  // A sunflower goes in first, so that the missing sun producer does not bring up
                  // its own warning instead.
                  chooser->Record(SeedType::SUNFLOWER).state = ChosenSeedState::InBank;
                  chooser->CheckWarningsAndStart();
                  EXPECT_EQ(WarningText(app), StringTable::Translate(L"[SEED_CHOOSER_POOL_WARNING]"));
                  app.KillDialog(SeedChooserScreen::kWarningDialogId);
                  chooser->Record(SeedType::TANGLEKELP).state = ChosenSeedState::InBank;
                  chooser->CheckWarningsAndStart();
                  // Says no more than that the pool text is gone: another warning may be open, or
                  // none.
                  EXPECT_NE(WarningText(app), StringTable::Translate(L"[SEED_CHOOSER_POOL_WARNING]"));
              }),
              0);
}

// A mode can act on the choice in two ways: refuse certain seeds, or place one in the bank that
// cannot be taken out.
TEST_F(ChooserRun, ModesLockTheirSeeds) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  app.mPlayerInfo->adventureCompletions = 1;
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::LastStand, 8);
                  ASSERT_NE(chooser, nullptr);
                  for (const SeedType refused : {SeedType::SUNFLOWER, SeedType::PUFFSHROOM, SeedType::SUNSHROOM,
                                                 SeedType::SEASHROOM, SeedType::TWINSUNFLOWER}) {
                      EXPECT_TRUE(chooser->IsSeedLockedForMode(refused));
                      // The query and the pick are tested separately, since the pick itself must
                      // also leave the packet where it is.
                      chooser->OnSeedPacketPicked(static_cast<int32_t>(refused));
                      EXPECT_EQ(chooser->Record(refused).state, ChosenSeedState::InGrid);
                  }
                  // A seed outside the list stays free, so the lock is not a general one.
                  EXPECT_FALSE(chooser->IsSeedLockedForMode(SeedType::PEASHOOTER));

                  chooser = OpenChooser(app, GameMode::SeeingStars, 8);
                  ASSERT_NE(chooser, nullptr);
                  // Nothing has been picked yet; the star fruit is in slot 0 as soon as the
                  // chooser opens.
                  const ChosenSeed& star = chooser->Record(SeedType::STARFRUIT);
                  EXPECT_EQ(star.state, ChosenSeedState::InBank);
                  EXPECT_TRUE(star.locked);
                  EXPECT_EQ(chooser->GetSeedInBankSlot(0), static_cast<int32_t>(SeedType::STARFRUIT));
                  // The same tap sends an ordinary packet home, as the first test shows.
                  chooser->MouseDown(star.x + 1, star.y + 1, 1);
                  EXPECT_EQ(star.state, ChosenSeedState::InBank) << "a locked packet stays";
              }),
              0);
}

TEST_F(ChooserRun, TheNarratorsPicksRepeatForTheSamePlayerAndLevelAndAreUsableSeeds) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  app.mPlayerInfo->adventureCompletions = 1;
                  // Opens a new chooser at every call and lists the locked packets in slot order.
                  // Without a chooser the list is empty, and the count of three then fails.
                  const auto picks = [&app]() {
                      std::vector<int32_t> locked;
                      SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                      if (chooser == nullptr) return locked;
                      for (int32_t slot = 0; slot < chooser->BankSize(); ++slot) {
                          const int32_t type = chooser->GetSeedInBankSlot(slot);
                          // An empty slot gives -1, which must be ruled out before it is used as
                          // an index.
                          if (type >= 0 && chooser->mChosenSeeds[static_cast<size_t>(type)].locked) {
                              locked.push_back(type);
                              // The narrator's packets lie in their slots at once, with no flight
                              // to wait for.
                              EXPECT_EQ(chooser->mChosenSeeds[static_cast<size_t>(type)].x,
                                        chooser->GetBankSlotPosition(slot).x);
                          }
                      }
                      return locked;
                  };
                  const std::vector<int32_t> first = picks();
                  ASSERT_EQ(first.size(), 3u);
                  for (const int32_t type : first) {
                      const auto seed = static_cast<SeedType>(type);
                      EXPECT_FALSE(Plant::IsUpgrade(seed));
                      EXPECT_NE(seed, SeedType::IMITATER);
                      EXPECT_TRUE(app.HasSeedType(type));
                  }
                  // Comparing the lists also compares the order, so the same seeds in other slots
                  // would fail.
                  EXPECT_EQ(picks(), first);

                  // A player with only two usable seeds gets two picks; the third slot stays free.
                  SeedChooserScreen* chooser = app.mSeedChooser;
                  ASSERT_NE(chooser, nullptr);
                  app.mPlayerInfo->adventureCompletions = 0;
                  app.mPlayerInfo->SetLevel(2);
                  ASSERT_EQ(app.GetSeedsAvailable(), 2);
                  // Clears what the earlier opening put in the bank, since PickNarratorSeeds is
                  // now called directly on a used chooser.
                  for (ChosenSeed& seed : chooser->mChosenSeeds) {
                      seed.state = ChosenSeedState::InGrid;
                      seed.locked = false;
                  }
                  // The count is kept apart from the packets' states and has to be reset together
                  // with them.
                  chooser->mSeedsInBank = 0;
                  chooser->PickNarratorSeeds();
                  // The pick has to end when the usable seeds run out instead of looking on for a
                  // third.
                  EXPECT_EQ(chooser->mSeedsInBank, 2);
                  EXPECT_EQ(chooser->GetSeedInBankSlot(2), -1);
              }),
              0);
}

// One counter, mViewFieldTime, runs the whole trip: the chooser slides away, the advice shows by
// 100, the count stops at 250, and a touch or key sends it on to the way back.
TEST_F(ChooserRun, TheFieldViewPansHoldsAndReturnsTheTouches) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                  ASSERT_NE(chooser, nullptr);
                  // Enabled and shown by hand, so the test does not depend on whether this level
                  // offers the button.
                  chooser->mViewFieldButton->SetDisabled(false);
                  chooser->mViewFieldButton->mHidden = false;
                  chooser->OnButton(SeedChooserScreen::kViewFieldButtonId);
                  ASSERT_EQ(chooser->mViewFieldState, 1);
                  EXPECT_TRUE(chooser->mMenuButton->mDisabled);
                  Tick(*chooser, 50);
                  chooser->MouseDown(10, 10, 1);  // before 100 a touch changes nothing
                  EXPECT_EQ(chooser->mViewFieldTime, 50);
                  EXPECT_EQ(chooser->mY, SeedChooserSlideDistance);
                  Tick(*chooser, 50);
                  EXPECT_EQ(app.mBoard->state.adviceId, SeedChooserScreen::kViewAdviceId);
                  // 100 + 300 would be 400, so a value of 250 proves that the count stands still
                  // there.
                  Tick(*chooser, 300);
                  EXPECT_EQ(chooser->mViewFieldTime, 250) << "the view holds until a touch";
                  // A key counts as a touch. It pushes the count one past the stop, and from there
                  // the updates carry it on.
                  chooser->KeyChar(L' ');
                  EXPECT_EQ(chooser->mViewFieldTime, 251);
                  // 251 + 59 = 310: the chooser is still fully away, and the slide back takes the
                  // next 40 updates.
                  Tick(*chooser, 59);
                  EXPECT_EQ(chooser->mY, SeedChooserSlideDistance);
                  Tick(*chooser, 40);
                  EXPECT_EQ(chooser->mY, 0);
                  // At 350 the chooser is back in place but the view is not over; the update to
                  // 351 ends it and frees the menu.
                  EXPECT_EQ(chooser->mViewFieldState, 1);
                  Tick(*chooser, 1);
                  EXPECT_EQ(chooser->mViewFieldState, 0);
                  EXPECT_FALSE(chooser->mMenuButton->mDisabled);
                  EXPECT_TRUE(chooser->TakesTouches());
                  // The focus must come back too, or key presses would no longer reach the
                  // chooser.
                  EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), chooser);
              }),
              0);
}

TEST_F(ChooserRun, TheImitaterCopiesAnOwnedSeedIntoTheBank) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  // Bought before the chooser opens, as the imitater button is expected to be
                  // enabled right after that.
                  app.mPlayerInfo->purchases[static_cast<size_t>(SeedType::IMITATER) - 40] = 1;
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 8);
                  ASSERT_NE(chooser, nullptr);
                  ASSERT_FALSE(chooser->mImitaterButton->mDisabled);
                  // Taps the imitater button and returns the dialog now open, so null means that
                  // the tap was refused.
                  const auto tapImitater = [&] {
                      chooser->MouseDown(ImitaterButtonPos.x + 1, ImitaterButtonPos.y + 1, 1);
                      return dynamic_cast<ImitaterDialog*>(app.GetDialog(ImitaterDialog::kDialogId));
                  };
                  ImitaterDialog* dialog = tapImitater();
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(dialog->mHeight, ImitaterDialogSize.y);
                  EXPECT_EQ(dialog->mWidth, ImitaterDialogSize.x + ImitaterDialogExtraWidth);
                  EXPECT_EQ(dialog->mSeedPacketsWidget->mX, ImitaterGridPos.x);

                  // An unowned seed is ignored; an owned one is copied and flies in.
                  const int32_t unowned = app.GetSeedsAvailable();
                  ASSERT_FALSE(app.HasSeedType(unowned));
                  dialog->OnSeedPacketPicked(unowned);
                  ASSERT_NE(app.GetDialog(ImitaterDialog::kDialogId), nullptr);
                  dialog->OnSeedPacketPicked(static_cast<int32_t>(SeedType::PEASHOOTER));
                  // A valid pick closes the dialog, so the pointer from the first tap is not used
                  // again.
                  EXPECT_EQ(app.GetDialog(ImitaterDialog::kDialogId), nullptr);
                  const ChosenSeed& imitater = chooser->Record(SeedType::IMITATER);
                  EXPECT_EQ(imitater.state, ChosenSeedState::FlyingToBank);
                  EXPECT_EQ(imitater.imitaterType, SeedType::PEASHOOTER);
                  // No peashooter packet was picked: the copy counts as the seed it imitates, even
                  // while it is flying.
                  EXPECT_TRUE(chooser->SeedInBank(SeedType::PEASHOOTER));

                  // Refused while flying or chosen, and with a full bank.
                  EXPECT_EQ(tapImitater(), nullptr);
                  chooser->LandAllSeeds();
                  EXPECT_EQ(tapImitater(), nullptr);
                  chooser->MouseDown(imitater.x + 1, imitater.y + 1, 1);
                  chooser->LandAllSeeds();
                  // Other packets come to rest in the grid, but the imitater ends hidden, as its
                  // place is the button.
                  EXPECT_EQ(imitater.state, ChosenSeedState::Hidden);
                  FillBank(*chooser, app, {});
                  EXPECT_EQ(tapImitater(), nullptr);

                  // Cancel closes dialog 50.
                  chooser->RemoveFromBank(chooser->mChosenSeeds[static_cast<size_t>(chooser->GetSeedInBankSlot(0))]);
                  // The packet just removed is still flying and the others are closing up; landing
                  // them leaves one clear free slot for the next tap.
                  chooser->LandAllSeeds();
                  ASSERT_NE(tapImitater(), nullptr);
                  app.ButtonDepress(2000 + ImitaterDialog::kDialogId);
                  EXPECT_EQ(app.GetDialog(ImitaterDialog::kDialogId), nullptr);
              }),
              0);
}

TEST_F(ChooserRun, TheAlmanacButtonAndAStreetZombieOpenTheAlmanacOverTheChooser) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 18);
                  ASSERT_NE(chooser, nullptr);
                  ASSERT_FALSE(chooser->mAlmanacButton->mHidden);
                  chooser->OnButton(SeedChooserScreen::kAlmanacButtonId);
                  auto* almanac = dynamic_cast<AlmanacDialog*>(app.GetDialog(FenkDialog::kAlmanacDialogId));
                  ASSERT_NE(almanac, nullptr);
                  // The cast gives the chooser's listener part, whose address may differ from that
                  // of the whole object.
                  EXPECT_EQ(almanac->mListener, static_cast<AlmanacListener*>(chooser));
                  EXPECT_EQ(almanac->mPage, AlmanacDialog::Page::Index);
                  // Another tune is put on by hand, so the check after closing proves that the
                  // chooser brings its own back.
                  app.mMusic->ChangeTune(Tune::Day);
                  almanac->mCloseButton->mOver = true;
                  almanac->MouseUp(almanac->mCloseButton->mX + 1, almanac->mCloseButton->mY + 1, 1);
                  EXPECT_EQ(app.GetDialog(FenkDialog::kAlmanacDialogId), nullptr);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::ChooseYourSeeds);

                  // A zombie waiting on the street opens its own page.
                  app.mBoard->introSequence->PlaceStreetRivuvov();
                  // Any zombie of the street preview will do; the loop simply keeps the last one
                  // it meets.
                  const Zombie* waiting = nullptr;
                  for (Zombie& zombie : app.mBoard->zombies.Live()) {
                      if (zombie.waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview)) waiting = &zombie;
                  }
                  ASSERT_NE(waiting, nullptr);
                  const Kavo::TRect<int32_t> rect = waiting->GetZombieRect();
                  // Goes from the board's units to the screen: scale first, then add the board's
                  // offset. The lookup below undoes this in reverse order.
                  const int32_t x = ScaleByArtScale(rect.x + rect.width / 2) + app.mBoard->mX;
                  const int32_t y = ScaleByArtScale(rect.y + rect.height / 2) + app.mBoard->mY;
                  const Zombie* hit = app.mBoard->FindZombieAtPoint(UnscaleByArtScale(x - app.mBoard->mX),
                                                                    UnscaleByArtScale(y - app.mBoard->mY));
                  ASSERT_NE(hit, nullptr);
                  ASSERT_EQ(hit->waveIndex, static_cast<int32_t>(ZombieWave::StreetPreview));
                  // Zombies may overlap, so the one found at the point can differ from the one
                  // chosen above; the page is compared with the one found.
                  const ZombieType type = hit->zombieType;
                  chooser->MouseDown(x, y, 1);
                  almanac = dynamic_cast<AlmanacDialog*>(app.GetDialog(FenkDialog::kAlmanacDialogId));
                  ASSERT_NE(almanac, nullptr);
                  EXPECT_EQ(almanac->mPage, AlmanacDialog::Page::Rivuvov);
                  EXPECT_EQ(almanac->mSelectedZombie, type);
              }),
              0);
}

// Follows moreWaysState through its steps: 0 before the first visit, 1 once the shop has opened
// with its introduction, and kShopIntroDone after it closes.
TEST_F(ChooserRun, TheShopButtonOpensTheShopWithItsIntroductionOnceAndItsCloseCountsItDone) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  app.mPlayerInfo->moreWaysState = 0;
                  SeedChooserScreen* chooser = OpenChooser(app, GameMode::Adventure, 28);
                  ASSERT_NE(chooser, nullptr);
                  chooser->OnButton(SeedChooserScreen::kShopButtonId);
                  auto* shop = dynamic_cast<StoreScreen*>(app.GetDialog(StoreScreen::kDialogId));
                  ASSERT_NE(shop, nullptr);
                  // The chooser has to be the shop's listener, for it is through this that it
                  // hears of the closing.
                  EXPECT_EQ(shop->listener, static_cast<StoreListener*>(chooser));
                  EXPECT_EQ(shop->backButton->mButtonImage, IMAGE_STORE_CONTINUEBUTTON);
                  EXPECT_EQ(shop->backButton->mDownImage, IMAGE_STORE_CONTINUEBUTTONDOWN);
                  // Past level 25 the introduction opens with its later line.
                  EXPECT_EQ(shop->introMessage, 305);
                  EXPECT_EQ(shop->storeMode, StoreMode::Intro);
                  EXPECT_EQ(app.mPlayerInfo->moreWaysState, 1);
                  // Calls the listener directly in place of leaving through the shop's button;
                  // this also closes the dialog, so the pointer is fetched again below.
                  chooser->OnStoreClosed();
                  EXPECT_EQ(app.GetDialog(StoreScreen::kDialogId), nullptr);
                  EXPECT_EQ(app.mPlayerInfo->moreWaysState, kShopIntroDone);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::ChooseYourSeeds);
                  // Once done, the shop opens plainly.
                  chooser->OnButton(SeedChooserScreen::kShopButtonId);
                  shop = dynamic_cast<StoreScreen*>(app.GetDialog(StoreScreen::kDialogId));
                  ASSERT_NE(shop, nullptr);
                  // -1 stands for no introduction line, and the shop goes straight to its normal
                  // mode.
                  EXPECT_EQ(shop->introMessage, -1);
                  EXPECT_EQ(shop->storeMode, StoreMode::Normal);
                  chooser->OnStoreClosed();
              }),
              0);
}

}  // namespace
