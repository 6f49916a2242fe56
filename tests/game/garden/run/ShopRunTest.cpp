/*
 * Opens the shop in a child process, plays the player's part by calling its input and update
 * methods directly, and compares profile, dialogs and timers with exact expected values. A test
 * hands a lambda to RunLoaded; it runs in the child on a loaded application, and the parent sees
 * the child's exit status. Assertions inside a lambda therefore end that lambda alone, and the
 * surrounding status check turns their failure into a failure of the test. Time in the shop moves
 * by counted Update calls, so the order and number of calls before an expectation are part of what
 * is tested. Purchases go through the same button messages a dialog would send, and the saved file
 * is read back where persistence matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/Random.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/quickplay/QuickPlayWidget.h"
#include "tests/game/support/RunningGame.h"

// The coin shop on the real application over the headless host: its pages, the first visit's conversation, its
// timers and purchases. Each run is a process of its own; the narrator's lines come from a string file of the
// test's own, so the conversations have the runs of ids the shop walks.

namespace fs = std::filesystem;

namespace {

using enum StoreItemType;

// Notes the sounds asked for and then passes the call on, so the application behaves as it would
// without the recording. The lists grow for the whole run; a test that wants the sounds of one
// step clears them just before it.
class HeldApp : public FenkApp {
public:
    void PlaySample(int soundId) override {
        samples.push_back(soundId);
        FenkApp::PlaySample(soundId);
    }
    void PlayFoley(Foley kind) override {
        foley.push_back(kind);
        FenkApp::PlayFoley(kind);
    }
    std::vector<int> samples;
    std::vector<Foley> foley;
};

// Stands in for the screen that opened the shop. Removing the shop's dialog is this listener's
// work, so a test that passes one can leave through the back button, while tests with no listener
// end with their own KillDialog.
class ClosingListener : public StoreListener {
public:
    explicit ClosingListener(FenkApp& owner) : app(owner) {}
    void OnStoreClosed() override {
        ++closed;
        // The dialog is removed from inside the shop's own notification, so the shop must cope
        // with losing its dialog during that call.
        app.KillDialog(StoreScreen::kDialogId);
    }
    FenkApp& app;
    int closed = 0;
};

/// The narrator's runs the shop walks: a conversation continues while the next id has a line.
std::string NarratorLines() {
    // The gaps between the ids matter as much as the ids: a conversation begun at 301 ends after
    // 310 because 311 has no line. Adding a line right behind a run would lengthen that
    // conversation and upset the tap and tick counts in the tests.
    std::string text;
    const auto line = [&text](const std::string& key, const std::string& value) {
        // Builds one entry of the string file: the key in brackets, its text on the next line,
        // then a blank line before the next entry.
        text += "[" + key + "]\n" + value + "\n\n";
    };
    for (int id = 301; id <= 310; ++id) line("CRAZY_DODA_" + std::to_string(id), "line " + std::to_string(id));
    line("CRAZY_DODA_315", "idle in the introduction");
    for (int id = 2000; id <= 2018; ++id) line("CRAZY_DODA_" + std::to_string(id), "item " + std::to_string(id));
    // These five lines follow the purchase of the last plant upgrade; the test of that purchase
    // expects five line lengths, one for each id.
    for (int id = 4000; id <= 4004; ++id) line("CRAZY_DODA_" + std::to_string(id), "plants " + std::to_string(id));
    line("CRAZY_DODA_2041", "bacon");
    for (int id = 2100; id <= 2103; ++id) line("CRAZY_DODA_" + std::to_string(id), "gift " + std::to_string(id));
    line("NOW_YOU_CAN_CHOOSE_X_SEEDS", "Now you can choose %d seeds");
    // The placeholders stay in the file as they are and are filled in by the game, which lets a
    // test check the substitution: {AREA}-{SUBAREA} turns up in the pack's offer as 4-3 and 4-8,
    // and {COINS} as the formatted price.
    line("MINIGAME_WARNING_DESC", "Unlocks at {AREA}-{SUBAREA}");
    line("MINIGAME_PURCHASE_WARNING", "(at {AREA}-{SUBAREA})");
    line("DIVADORAZIVU", "First");
    line("PORTAL_COMBAT", "Second");
    line("GRELMISH_TWIST", "Third");
    line("DIVADORAZIVU_DESC", "one for {COINS}");
    line("PORTAL_COMBAT_DESC", "two");
    line("GRELMISH_TWIST_DESC", "three");
    return text;
}

class ShopRun : public RunningGame<HeldApp> {
protected:
    void SetUp() override {
        // The base goes first because the path below is built on its root directory.
        RunningGame::SetUp();
        strings = (root / "strings.txt").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a child process loads it.
        std::ofstream(strings) << NarratorLines();
    }

    /// Runs `check` on the loop of a child process once loading has finished, with one player made first and the
    /// test's lines loaded; 0 when the run ended normally and no check failed.
    int RunLoaded(const std::function<void(HeldApp&)>& check) {
        // The base's name is spelled out because this method hides it; an unqualified call would
        // not reach it. The lines are loaded inside the child, before the check, so that a shop
        // opened by the check already finds its conversations.
        return RunningGame::RunLoaded([&check, this](HeldApp& app) {
            EXPECT_TRUE(StringTable::Load(nullptr, strings)) << StringTable::GetErrorText();
            check(app);
        });
    }

    std::string strings;
};

/// A shop whose narrator stands, as once he has entered.
StoreScreen* StandingShop(HeldApp& app, StoreListener* listener = nullptr) {
    // Setting the state by hand skips the narrator's entrance, so the tick counts in the tests
    // start from a standing narrator. It has to follow OpenStore, which would otherwise be free to
    // set its own state over it.
    StoreScreen* shop = app.OpenStore(listener, true);
    app.mNarratorState = NarratorState::Idle;
    return shop;
}

void Updates(StoreScreen* shop, int count) {
    // Calling Update directly gives an exact number of ticks with no dependence on the clock,
    // which the tests on either side of a threshold rely on.
    for (int i = 0; i < count; ++i) shop->Update();
}

/// A dialog's first button reaches the application as the dialog's id + 2000, its second as its id + 3000.
constexpr int32_t kFirstButton = 2000;
// Dialog 25 is thus accepted with 2025, and dialog 67 is declined with 3067.
constexpr int32_t kSecondButton = 3000;

/// The shop's offer of `item`, taken.
void Buy(HeldApp& app, StoreScreen* shop, StoreItemType item) {
    // Presses the first button of the offer and nothing after it. When the purchase raises a
    // further question, such as dialog 67, that dialog is still open on return and the caller has
    // to answer it; a notice that follows a purchase is likewise left to the caller.
    shop->PromptPurchase(item);
    app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
}

/// The player's purchases as the file holds them.
decltype(PlayerProfile::purchases) SavedPurchases(HeldApp& app, const PlayerProfile& player) {
    // Loads into a fresh profile that shares just the application and the id with the live one. A
    // purchase that exists in memory alone does not show here, which is how the tests tell a saved
    // purchase from one still waiting.
    PlayerProfile saved;
    saved.app = &app;
    saved.id = player.id;
    saved.Load();
    return saved.purchases;
}

// Walks the pages by the arrows at three stages of progress. Expected walks end on the page they
// began with, so the last turn proves the wrap forward, and one press of the other arrow proves
// the wrap backward.
TEST_F(ShopRun, PagesFollowTheProgressAndTheArrowsWrapAroundTheAvailableOnes) {
    struct Progress {
        int32_t moreWaysState;
        int32_t adventureCompletions;
        bool gardenOpened;
        std::vector<int32_t> nextWalk;  // the pages from the first, turning on until it comes round again
    };
    const std::vector<Progress> rows{
        {0, 0, false, {0}},
        {3, 0, false, {0, 4, 0}},
        {3, 1, true, {0, 1, 2, 3, 4, 0}},
    };
    ASSERT_EQ(RunLoaded([&rows](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 30;
                  for (const Progress& row : rows) {
                      SCOPED_TRACE(row.nextWalk.size());
                      player->moreWaysState = row.moreWaysState;
                      player->adventureCompletions = row.adventureCompletions;
                      player->gardenOpened = row.gardenOpened;
                      StoreScreen* shop = app.OpenStore(nullptr, true);
                      std::vector<int32_t> visited{shop->page};
                      // A walk of one entry means there is no other page to turn to, and then both
                      // arrows must be off.
                      if (row.nextWalk.size() == 1) {
                          EXPECT_TRUE(shop->prevButton->mDisabled);
                          EXPECT_TRUE(shop->nextButton->mDisabled);
                      } else {
                          EXPECT_FALSE(shop->nextButton->mDisabled);
                          for (size_t turn = 1; turn < row.nextWalk.size(); ++turn) {
                              shop->ButtonDepress(StoreScreen::kNextButtonId);
                              visited.push_back(shop->page);
                              if (turn == 1) {
                                  EXPECT_EQ(shop->hatchTicksLeft, StoreScreen::kPageShakeTicks);
                              }
                          }
                          shop->ButtonDepress(StoreScreen::kPrevButtonId);
                          // After the full circle the shop is back on the first page, so going
                          // back must reach the last one before the wrap. For {0, 4, 0} that is
                          // entry 3 - 2 = 1, page 4.
                          EXPECT_EQ(shop->page, row.nextWalk[row.nextWalk.size() - 2]);
                      }
                      EXPECT_EQ(visited, row.nextWalk);
                      // The next row needs a newly opened shop, since this one was opened under
                      // the old progress.
                      app.KillDialog(StoreScreen::kDialogId);
                  }
              }),
              0);
}

// Follows one long sequence in which the later steps depend on the earlier ones: the conversation
// gives 1000 coins, those coins pay for the pack, and buying it brings back the way out.
TEST_F(ShopRun, TheFirstVisitWalksItsConversationGivesTheGiftAndSellsTheSlotMachineOnce) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 25;
                  player->moreWaysState = 1;
                  // The pack is marked as owned beforehand so that the zero expected after
                  // SetStoreMode proves that entering the introduction clears it.
                  player->purchases[31] = 1;
                  player->coins = 0;
                  ClosingListener listener(app);
                  StoreScreen* shop = StandingShop(app, &listener);
                  shop->SetIntroMessage(301, false);
                  shop->SetStoreMode(StoreMode::Intro);
                  EXPECT_EQ(player->purchases[31], 0);
                  EXPECT_EQ(shop->page, 4);
                  shop->EnableNavigation(true);
                  EXPECT_FALSE(shop->backButton->mVisible) << "enabling does nothing in the introduction";

                  // SetIntroMessage only names the first line; the narrator speaks it on the next
                  // Update, and from then on the shop waits for taps.
                  Updates(shop, 1);
                  EXPECT_EQ(app.mNarratorMessage, 301);
                  EXPECT_TRUE(shop->waitingForTap);
                  // Eight taps lead from 301 to 309. The point tapped lies on an item, and the
                  // check after the loop shows that no offer opened while the conversation took
                  // the taps.
                  for (int id = 302; id <= 309; ++id) {
                      shop->MouseDown(600, 300, 1);  // on an item: the tap only moves the conversation on
                      EXPECT_EQ(app.mNarratorMessage, id);
                  }
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  app.foley.clear();
                  // The space bar moves the conversation on as a tap does, and reaching 310 is
                  // what pays out the gift.
                  shop->KeyChar(L' ');
                  EXPECT_EQ(app.mNarratorMessage, 310);
                  EXPECT_EQ(player->coins, 1000);
                  EXPECT_NE(std::find(app.foley.begin(), app.foley.end(), Foley::Moneyfalls), app.foley.end());
                  EXPECT_EQ(shop->pulseTicks, 0);
                  EXPECT_EQ(shop->hatchTicksLeft, StoreScreen::kEntranceShakeTicks);
                  shop->MouseDown(10, 10, 1);  // the run ends after 310
                  EXPECT_FALSE(shop->waitingForTap);
                  EXPECT_EQ(app.mNarratorMessage, -1);
                  // Long enough for the shop's ordinary timer to have run out, since outside the
                  // introduction the back button is enabled after 121 ticks. Here it must stay
                  // hidden until the pack is bought.
                  Updates(shop, 200);
                  EXPECT_FALSE(shop->backButton->mVisible);
                  EXPECT_TRUE(shop->prevButton->mDisabled);
                  EXPECT_GT(shop->pulseTicks, 0);

                  // Under dialog 25 the shop's timers stop while the pulse goes on.
                  ShowNotEnoughMoneyDialog(&app);
                  ASSERT_NE(app.GetDialog(25), nullptr);
                  const int32_t pulse = shop->pulseTicks;
                  const int32_t elapsed = shop->elapsedTicks;
                  Updates(shop, 10);
                  EXPECT_NE(shop->pulseTicks, pulse);
                  EXPECT_EQ(shop->elapsedTicks, elapsed);
                  app.ButtonDepress(kFirstButton + 25);

                  // The slot machine pack: 1000 coins, bought at once, and the notice.
                  shop->PromptPurchase(PackSlotMachine);
                  ASSERT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  // The price is exactly the gift: 1000 - 1000 = 0. No warning comes between, so
                  // this single press closes the offer and completes the purchase.
                  app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 0);
                  EXPECT_EQ(player->purchases[31], 1);
                  EXPECT_EQ(shop->storeMode, StoreMode::IntroBought);
                  EXPECT_NE(app.GetDialog(49), nullptr);
                  EXPECT_TRUE(shop->backButton->mVisible);
                  EXPECT_FALSE(shop->backButton->mDisabled);
                  EXPECT_EQ(SavedPurchases(app, *player)[31], 1) << "a purchase of the introduction is saved at once";
                  // The notice is dismissed before the back button is used, so the shop is the
                  // last dialog left when it closes.
                  app.ButtonDepress(kFirstButton + 49);
                  shop->ButtonDepress(StoreScreen::kBackButtonId);
                  EXPECT_EQ(listener.closed, 1);
                  EXPECT_EQ(app.GetDialog(StoreScreen::kDialogId), nullptr);
              }),
              0);
}

// Checks both sides of each threshold by stopping one tick short, looking, and then going one tick
// further. The counts add up from the opening of the shop, so an extra Update anywhere shifts the
// expectations after it.
TEST_F(ShopRun, TimersHoldTheBackButtonAndSpaceTheIdleRemarks) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  // A fixed seed makes the choice of remarks and the lengths of the rests the same
                  // in each run.
                  Kavo::gRandom.Seed(35);
                  // A voice that still plays holds its line; with effects muted none plays.
                  app.mSoundEffectsMuted = true;
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 30;
                  player->coins = 5000;
                  StoreScreen* shop = StandingShop(app);
                  Updates(shop, 119);
                  EXPECT_TRUE(shop->backButton->mDisabled);
                  EXPECT_FALSE(shop->CanInteract());
                  const auto slot = shop->GetSlotRect(0);
                  shop->MouseDown(slot.x + 5, slot.y + 5, 1);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr) << "no item opens before 120";
                  // This is tick 120, which lets items be used; the back button follows one tick
                  // later, at 121.
                  Updates(shop, 1);
                  EXPECT_TRUE(shop->CanInteract());
                  Updates(shop, 1);
                  EXPECT_FALSE(shop->backButton->mDisabled);
                  // 200 ticks after the narrator stood: the first remark; then 800 ticks of line, 500-1000 of rest.
                  Updates(shop, 78);
                  // 119 + 1 + 1 + 78 = 199 ticks have passed, so the remark is still one tick
                  // away.
                  EXPECT_EQ(shop->lastIdleMessage, -1);
                  Updates(shop, 1);
                  ASSERT_NE(shop->lastIdleMessage, -1);
                  EXPECT_EQ(shop->lineTicksLeft, 800);
                  for (int remark = 0; remark < 12; ++remark) {
                      int line = 0;
                      // The limits keep a stuck timer from hanging the run. A line that never
                      // ended would leave this loop at 5000, the loop for the rest would then not
                      // run at all, and its count of 0 would fail the minimum of 500.
                      while (shop->lineTicksLeft > 0 && line < 5000) {
                          shop->Update();
                          ++line;
                      }
                      EXPECT_GE(line, 800);
                      // Taken after the line has ended and before the rest begins, so the
                      // comparison below is between two neighbouring remarks.
                      const int32_t before = shop->lastIdleMessage;
                      int rest = 0;
                      while (shop->lineTicksLeft == 0 && rest < 2000) {
                          shop->Update();
                          ++rest;
                      }
                      EXPECT_GE(rest, 500);
                      EXPECT_LE(rest, 1000);
                      EXPECT_NE(shop->lastIdleMessage, before) << "never the same remark twice";
                      EXPECT_NE(shop->lastIdleMessage, 2018) << "the last remark waits for the finished adventure";
                  }

                  // Under the purchase dialog the remarks pause; under dialog 25 everything but the pulse stops.
                  shop->PromptPurchase(UpgradeTwinSunflower);
                  const int32_t idle = shop->idleTicksLeft;
                  Updates(shop, 50);
                  EXPECT_EQ(shop->idleTicksLeft, idle);
                  // The purse is cut after the offer has opened, so the shortage is met at the
                  // moment of paying. The refusal opens dialog 25 on top of the offer and takes no
                  // coins.
                  player->coins = 400;
                  app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
                  EXPECT_NE(app.GetDialog(25), nullptr);
                  EXPECT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 400);
                  const int32_t elapsed = shop->elapsedTicks;
                  Updates(shop, 30);
                  EXPECT_EQ(shop->elapsedTicks, elapsed);
                  app.ButtonDepress(kFirstButton + 25);
                  EXPECT_EQ(app.GetDialog(25), nullptr);
                  EXPECT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr) << "the offer stays";
                  app.ButtonDepress(kSecondButton + PurchaseItemDialog::kDialogId);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

// Covers the two-step purchase: accepting the offer first brings warning 65, and the coins are
// taken when that is accepted too.
TEST_F(ShopRun, APackAheadOfTheAdventureWarnsThenBuysAndANormalPurchaseWaitsToBeSaved) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 30;
                  player->moreWaysState = 3;
                  player->coins = 6000;
                  // Writes a file in which the pack is not owned, so the zero read back after the
                  // purchase comes from a real saved state.
                  player->Save();
                  StoreScreen* shop = StandingShop(app);
                  shop->PromptPurchase(PackMiniGames1);
                  auto* offer = dynamic_cast<PurchaseItemDialog*>(app.GetDialog(PurchaseItemDialog::kDialogId));
                  ASSERT_NE(offer, nullptr);
                  // The dialog keeps its message in one of two fields, and the scroll bar exists
                  // exactly when the long one is used. Reading whichever is filled keeps the
                  // expected text independent of that choice.
                  const std::wstring& shown = offer->longText.empty() ? offer->text : offer->longText;
                  // The first game carries no warning line and the other two do, so one text
                  // covers both cases. The price in it, 5000, is also what the purse loses below:
                  // 6000 - 5000 = 1000.
                  EXPECT_EQ(shown, L"{TITLE}First\none for " + app.GetMoneyString(5000) +
                                       L"\n\n{TITLE}Second\n(at 4-3)\ntwo\n\n{TITLE}Third\n(at 4-8)\nthree\n");
                  EXPECT_EQ(offer->scroll != nullptr, !offer->longText.empty());
                  app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
                  EXPECT_NE(app.GetDialog(65), nullptr);
                  EXPECT_EQ(player->coins, 6000);
                  app.ButtonDepress(kFirstButton + 65);
                  EXPECT_EQ(app.GetDialog(65), nullptr);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 1000);
                  EXPECT_EQ(player->purchases[32], 1);
                  EXPECT_EQ(SavedPurchases(app, *player)[32], 0) << "the normal shop leaves saving to its listener";
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

// Buys with a board open behind the shop, because the seed slot has to reach the board's bank as
// well as the profile.
TEST_F(ShopRun, TheThirdSeedSlotAndTheLastPlantBringTheirNotices) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->moreWaysState = 3;
                  player->coins = 90000;
                  // Two slots are already bought, so the bank starts with 8 packets, the next
                  // purchase is the third slot, and the notice must say 9.
                  player->purchases[13] = 2;
                  app.mSoundEffectsMuted = true;  // no voice holds a line
                  // Items 0 to 7 are marked as owned, which leaves the imitater as the purchase
                  // that completes the plants.
                  for (int item = 0; item < 8; ++item) player->purchases[static_cast<size_t>(item)] = 1;
                  app.mGameMode = GameMode::Adventure;
                  app.MakeBoard();
                  ASSERT_NE(app.mBoard, nullptr);
                  SeedBank& bank = *app.mBoard->seedBank;
                  bank.UpdateWidth();
                  ASSERT_EQ(bank.numPackets, 8);
                  // The counts are copied because the bank is a reference to the live object and
                  // changes with the purchase.
                  const int32_t packets = bank.numPackets;
                  const int32_t width = bank.width;
                  StoreScreen* shop = StandingShop(app);
                  Buy(app, shop, SeedSlotUpgrade);
                  EXPECT_EQ(player->coins, 88000);
                  EXPECT_EQ(bank.numPackets, packets + 1) << "the board's bank takes the new slot";
                  EXPECT_GT(bank.width, width);
                  auto* notice = dynamic_cast<Kavo::Dialog*>(app.GetDialog(26));
                  ASSERT_NE(notice, nullptr);
                  EXPECT_EQ(notice->mDialogLines, L"Now you can choose 9 seeds");
                  EXPECT_TRUE(shop->IsItemSoldOut(SeedSlotUpgrade));
                  EXPECT_EQ(shop->GetItemForSlot(0), Bacon);
                  app.ButtonDepress(kFirstButton + 26);

                  Buy(app, shop, UpgradeImitater);
                  EXPECT_TRUE(player->achievementsEarned[3]);
                  EXPECT_TRUE(player->achievementsShown[3]);
                  EXPECT_EQ(app.mNarratorMessage, 4000);
                  EXPECT_TRUE(shop->inConversation);
                  // Collects the starting length of each line: the first is read at once, the
                  // others on the tick the message id changes. The lengths come to 1400 ticks in
                  // all, well within the limit of 2000, and a message of -1 marks the end.
                  std::vector<int32_t> lines{shop->lineTicksLeft};
                  int32_t message = 4000;
                  for (int tick = 0; tick < 2000 && app.mNarratorMessage != -1; ++tick) {
                      shop->Update();
                      if (app.mNarratorMessage != message && app.mNarratorMessage != -1) {
                          message = app.mNarratorMessage;
                          lines.push_back(shop->lineTicksLeft);
                      }
                  }
                  EXPECT_EQ(lines, (std::vector<int32_t>{150, 200, 400, 150, 500}));
                  EXPECT_FALSE(shop->inConversation);
                  // The flag is cleared while the plants stay owned, so a purchase that granted
                  // the achievement again would set it and be noticed.
                  player->achievementsEarned[3] = false;
                  Buy(app, shop, Rake);
                  EXPECT_FALSE(player->achievementsEarned[3]) << "granted once";
                  // The shop goes before the board, which its purchases have been working on.
                  app.KillDialog(StoreScreen::kDialogId);
                  app.DestroyBoard();
              }),
              0);
}

// With 200 plants on record the present finds no room. Coins, purchase count and plant count must
// then all be what they were before the offer was taken.
TEST_F(ShopRun, APresentTheGardenCannotHoldGivesItsPriceBack) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->gardenOpened = true;
                  player->coins = 1000;
                  player->pottedPlantCount = 200;
                  for (PottedPlant& plant : player->pottedRudivu) plant.location = 3;
                  StoreScreen* shop = StandingShop(app);
                  Buy(app, shop, Present);
                  EXPECT_EQ(player->coins, 1000);
                  EXPECT_EQ(player->purchases[30], 0);
                  EXPECT_EQ(player->pottedPlantCount, 200);
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

TEST_F(ShopRun, ALevelsGardenPresentAddsItsPlantUnlessTheMainGardenIsFull) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->gardenOpened = true;
                  app.mGameMode = GameMode::Adventure;
                  app.MakeBoard();
                  ASSERT_NE(app.mBoard, nullptr);
                  Coin* present = app.mBoard->AddCoin(300, 300, CoinType::GardenPresent, CoinMotion::Coin);
                  ASSERT_NE(present, nullptr);
                  // The plant is settled when the present is created, not when it is collected, so
                  // its kind can be read here and compared with the plant that lands in the
                  // garden.
                  const int32_t kind = present->gardenPlant.seedType;
                  EXPECT_TRUE(kind >= 0 && kind < 40 && kind != 33 && kind != 38);
                  present->Collect();
                  ASSERT_EQ(player->pottedPlantCount, 1);
                  EXPECT_EQ(player->pottedRudivu[0].seedType, kind);
                  // The key is not among the test's own lines. Both sides pass through the same
                  // lookup, so the check depends on which message was shown and not on its
                  // wording.
                  EXPECT_EQ(app.mBoard->messageWidget->GetText(), StringTable::Translate(L"[ADVICE_FOUND_PLANT]"));

                  // One plant came from the first present and 31 are added here, which fills the
                  // main garden at 32. The second present must then change nothing but the advice
                  // shown.
                  for (int32_t i = 1; i < 32; ++i) ASSERT_TRUE(app.mZenGarden->AddPottedPlant(PottedPlant{}));
                  Coin* another = app.mBoard->AddCoin(300, 300, CoinType::AwardPresent, CoinMotion::Coin);
                  ASSERT_NE(another, nullptr);
                  another->Collect();
                  EXPECT_EQ(player->pottedPlantCount, 32);
                  EXPECT_EQ(app.mBoard->messageWidget->GetText(), StringTable::Translate(L"[DIALOG_ZEN_GARDEN_FULL]"));
                  app.DestroyBoard();
              }),
              0);
}

// Walks both answers to question 67. Declining returns to the open offer with no coins spent, and
// accepting closes both dialogs and charges the price once.
TEST_F(ShopRun, APresentForAGardenWithEveryKindGrownAsksFirst) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->gardenOpened = true;
                  player->coins = 10000;
                  // Every kind of 0-39 but the pot, grown, in the mushroom garden: the main garden has room.
                  for (int32_t kind = 0; kind < 40; ++kind) {
                      // Skipping the pot leaves 39 plants, so the bought one brings the count to
                      // 40.
                      if (kind == 33) continue;
                      PottedPlant& plant = player->pottedRudivu[static_cast<size_t>(player->pottedPlantCount++)];
                      // The reset comes first so that the location and stage written after it are
                      // the ones that stand.
                      player->ResetZenPlant(plant, kind);
                      plant.location = 1;
                      plant.stage = 1;
                  }
                  ASSERT_EQ(app.mZenGarden->CountMissingGrownTypes(), 0);
                  // Read before the purchase, so the amount expected below is the price that
                  // applied when the offer was made.
                  const int32_t price = GetStoreItemCost(Present, *player);
                  StoreScreen* shop = StandingShop(app);
                  Buy(app, shop, Present);
                  EXPECT_NE(app.GetDialog(67), nullptr);
                  EXPECT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 10000);
                  app.ButtonDepress(kSecondButton + 67);
                  EXPECT_EQ(app.GetDialog(67), nullptr);
                  EXPECT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr) << "no returns to the offer";
                  // The question is asked again on a second attempt; the earlier refusal is not
                  // remembered as an answer.
                  app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
                  app.ButtonDepress(kFirstButton + 67);
                  EXPECT_EQ(app.GetDialog(67), nullptr);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 10000 - price);
                  EXPECT_EQ(player->pottedPlantCount, 40);
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

// Uses two runs over the same files: the first buys and is killed, the second reads what had
// reached the disk.
TEST_F(ShopRun, PurchasesFromTheGridAndTheBoardAreInTheFileWhenTheGameIsKilled) {
    // As a compile-time constant whose value alone is used, it can be read in the lambdas without
    // being captured.
    constexpr int32_t kCoins = 20000;
    const int status = RunLoaded([](HeldApp& app) {
        PlayerProfile* player = app.mPlayerInfo;
        player->adventureCompletions = 1;
        player->coins = kCoins;
        player->Save();
        app.OnTitleScreenDone();
        ASSERT_NE(app.mGameSelector, nullptr);
        Kavo::QuickPlayWidget* grid = app.mGameSelector->mQuickPlayWidget;
        ASSERT_NE(grid, nullptr);
        const GamePackDefinition* pack = GetGamePackByStoreItem(PackVaseBreaker);
        grid->Clear();
        // An ordinary entry goes in first so that the pack sits at index 1, the value expected as
        // the reveal target.
        grid->AddEntry(17, nullptr, -1, 1, false);
        grid->AddEntry(-1, pack, -1, 1, false);
        grid->SizeToEntries(0);
        grid->ShowBuyPrompt(pack);
        ASSERT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
        app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
        EXPECT_EQ(grid->revealTarget, 1) << "the grid that offered the pack unwraps it";
        EXPECT_EQ(player->purchases[StoreItemIndex(PackVaseBreaker)], 1);
        int32_t spent = GetStoreItemCost(PackVaseBreaker, *player);

        app.mGameMode = GameMode::SurvivalDay;
        app.MakeBoard();
        ASSERT_NE(app.mBoard, nullptr);
        // The mallet's price is added before it is bought, and the total is checked once after
        // both purchases.
        spent += GetStoreItemCost(Mallet1, *player);
        app.ShowMalletPurchaseDialog();
        app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
        EXPECT_EQ(player->coins, kCoins - spent);
        // A failed check returns here and the child ends without the signal. Its status then
        // differs from the one expected, so the failure is not hidden by the kill. SIGKILL cannot
        // be handled, so no saving at shutdown can help the file along.
        if (::testing::Test::HasFailure()) return;
        ::kill(::getpid(), SIGKILL);
    });
    // A child ended by a signal is reported as 100 plus the signal's number, here 100 + 9 = 109.
    ASSERT_EQ(status, 100 + SIGKILL);
    ASSERT_EQ(RunningGame::RunLoaded(
                  [](HeldApp& app) {
                      PlayerProfile* player = app.mProfileMgr->GetProfile("Ann");
                      ASSERT_NE(player, nullptr);
                      EXPECT_EQ(player->purchases[StoreItemIndex(PackVaseBreaker)], 1);
                      // The coins are what prove that the mallet was saved: it is used as soon as
                      // it is bought, so the purchases would show no trace of it.
                      EXPECT_EQ(player->coins, kCoins - GetStoreItemCost(PackVaseBreaker, *player) -
                                                   GetStoreItemCost(Mallet1, *player));
                  },
                  false),
              0);
}

// The phase goes from 0 straight to 2 with 500 ticks on the timer, and the stored count is back at
// 0 because the one bought has been spent.
TEST_F(ShopRun, AMalletBoughtDuringALevelIsUsedAtOnce) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->coins = 1000;
                  app.mGameMode = GameMode::SurvivalDay;
                  app.MakeBoard();
                  ASSERT_NE(app.mBoard, nullptr);
                  Challenge& rules = *app.mBoard->challenge;
                  ASSERT_EQ(rules.malletPhase, 0);
                  app.ShowMalletPurchaseDialog();
                  ASSERT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  app.ButtonDepress(kFirstButton + PurchaseItemDialog::kDialogId);
                  EXPECT_EQ(rules.malletPhase, 2);
                  EXPECT_EQ(rules.malletTimer, 500);
                  EXPECT_EQ(player->purchases[39], 0) << "the mallet bought is the mallet used";
                  EXPECT_LT(player->coins, 1000);
                  app.DestroyBoard();
              }),
              0);
}

// Follows the coin through its whole path, since the purse must change on arrival and not when the
// gift is announced.
TEST_F(ShopRun, TheGiftDiamondRisesThenFliesToTheCoinBankAndOnlyThenCounts) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 25;
                  player->moreWaysState = 3;
                  player->levelShopNotice = 1;
                  player->coins = 0;
                  StoreScreen* shop = StandingShop(app);
                  shop->SetIntroMessage(2100, false);
                  Updates(shop, 1);
                  // Three taps lead from 2100 to 2103, the line that releases the diamond and
                  // clears the shop notice.
                  for (int id = 2101; id <= 2103; ++id) shop->MouseDown(10, 10, 1);
                  ASSERT_EQ(app.mNarratorMessage, 2103);
                  EXPECT_EQ(player->levelShopNotice, 0);
                  ASSERT_EQ(shop->coins.LiveCount(), 1u);
                  Coin* diamond = nullptr;
                  // Exactly one coin is alive, so the loop leaves its address in the pointer. The
                  // pointer is good as long as that coin lives, which is why the count is asserted
                  // again before later reads.
                  for (Coin& coin : shop->coins.Live()) diamond = &coin;
                  EXPECT_EQ(diamond->coinType, CoinType::Diamond);
                  // The coin belongs to the shop and has no board, so its flight and its value
                  // must work without one.
                  EXPECT_EQ(diamond->board, nullptr);
                  EXPECT_EQ(player->coins, 0) << "nothing is counted while the diamond is in the air";
                  const float startY = diamond->posY;
                  Updates(shop, 10);
                  EXPECT_LT(diamond->posY, startY) << "it spills upward first";

                  // From its 80th tick it flies to the shop's coin bank at (815, 700) and counts on arrival.
                  Updates(shop, 75);
                  ASSERT_EQ(shop->coins.LiveCount(), 1u);
                  EXPECT_TRUE(diamond->isBeingCollected);
                  const float startX = diamond->posX;
                  Updates(shop, 5);
                  EXPECT_GT(diamond->posX, startX);
                  // The limit of 400 ticks turns a coin that never arrives into a failed count
                  // instead of an endless run. Once the loop has ended the diamond is no longer
                  // read, as its coin is gone.
                  for (int tick = 0; tick < 400 && shop->coins.LiveCount() > 0; ++tick) Updates(shop, 1);
                  EXPECT_EQ(shop->coins.LiveCount(), 0u);
                  EXPECT_EQ(player->coins, 100);
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

}  // namespace
