#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/Random.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/MessageWidget.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/screens/buttons/MenuButtons.h"
#include "host/headless/HeadlessHost.h"

// The coin shop on the real application over the headless host: its pages, the first visit's conversation, its
// timers and purchases. Each run is a process of its own; the narrator's lines come from a string file of the
// test's own, so the conversations have the runs of ids the shop walks.

namespace fs = std::filesystem;

namespace {

using enum StoreItemType;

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

class ClosingListener : public StoreListener {
public:
    explicit ClosingListener(FenkApp& owner) : app(owner) {}
    void OnStoreClosed() override {
        ++closed;
        app.KillDialog(StoreScreen::kDialogId);
    }
    FenkApp& app;
    int closed = 0;
};

/// The narrator's runs the shop walks: a conversation continues while the next id has a line.
std::string NarratorLines() {
    std::string text;
    const auto line = [&text](const std::string& key, const std::string& value) {
        text += "[" + key + "]\n" + value + "\n\n";
    };
    for (int id = 301; id <= 310; ++id) line("CRAZY_DODA_" + std::to_string(id), "line " + std::to_string(id));
    line("CRAZY_DODA_315", "idle in the introduction");
    for (int id = 2000; id <= 2018; ++id) line("CRAZY_DODA_" + std::to_string(id), "item " + std::to_string(id));
    for (int id = 4000; id <= 4004; ++id) line("CRAZY_DODA_" + std::to_string(id), "plants " + std::to_string(id));
    line("CRAZY_DODA_2041", "bacon");
    line("NOW_YOU_CAN_CHOOSE_X_SEEDS", "Now you can choose %d seeds");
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

class ShopRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("shop-run-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        options.userDir = (root / "user").string();
        strings = (root / "strings.txt").string();
        std::ofstream(strings) << NarratorLines();
    }
    void TearDown() override { fs::remove_all(root); }

    /// Runs `check` on the loop of a child process once loading has finished, with one player made first and the
    /// test's lines loaded; 0 when the run ended normally and no check failed.
    int RunLoaded(const std::function<void(HeldApp&)>& check) {
        const pid_t child = fork();
        if (child == 0) {
            host::HeadlessHost headless(options);
            HeldApp* app = nullptr;
            std::function<void(uint64_t)> whenLoaded = [&](uint64_t atMs) {
                headless.At(atMs, host::script::Call{[&, atMs] {
                                if (!app->mLoaded) {
                                    whenLoaded(atMs + 10);
                                    return;
                                }
                                if (app->mPlayerInfo == nullptr) {
                                    app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                    app->mProfileMgr->Save();
                                }
                                EXPECT_TRUE(StringTable::Load(nullptr, strings)) << StringTable::GetErrorText();
                                check(*app);
                                headless.At(atMs + 10, host::script::Close{});
                            }});
            };
            whenLoaded(50);
            const int code = Kavo::RunApplication(headless, [&app] {
                auto made = std::make_unique<HeldApp>();
                app = made.get();
                gFenkApp = made.get();
                return made;
            });
            const bool failed = ::testing::Test::HasFailure();
            _exit(code != 0 ? 10 + code : failed ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

    fs::path root;
    std::string strings;
    host::Options options;
};

/// A shop whose narrator stands, as once he has entered.
StoreScreen* StandingShop(HeldApp& app, StoreListener* listener = nullptr) {
    StoreScreen* shop = app.OpenStore(listener, true);
    app.mNarratorState = NarratorState::Idle;
    return shop;
}

void Updates(StoreScreen* shop, int count) {
    for (int i = 0; i < count; ++i) shop->Update();
}

TEST_F(ShopRun, PagesFollowTheProgressAndTheArrowsWrapAroundTheAvailableOnes) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 30;
                  StoreScreen* shop = app.OpenStore(nullptr, true);
                  EXPECT_EQ(shop->page, 0);
                  EXPECT_TRUE(shop->prevButton->mDisabled);
                  EXPECT_TRUE(shop->nextButton->mDisabled);
                  app.KillDialog(StoreScreen::kDialogId);

                  player->moreWaysState = 3;
                  shop = app.OpenStore(nullptr, true);
                  EXPECT_FALSE(shop->nextButton->mDisabled);
                  shop->ButtonDepress(StoreScreen::kNextButtonId);
                  EXPECT_EQ(shop->page, 4);
                  EXPECT_EQ(shop->hatchTicksLeft, StoreScreen::kPageShakeTicks);
                  shop->ButtonDepress(StoreScreen::kNextButtonId);
                  EXPECT_EQ(shop->page, 0);
                  app.KillDialog(StoreScreen::kDialogId);

                  player->adventureCompletions = 1;
                  player->gardenOpened = true;
                  shop = app.OpenStore(nullptr, true);
                  std::vector<int32_t> visited{shop->page};
                  for (int i = 0; i < 5; ++i) {
                      shop->ButtonDepress(StoreScreen::kNextButtonId);
                      visited.push_back(shop->page);
                  }
                  EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 3, 4, 0}));
                  shop->ButtonDepress(StoreScreen::kPrevButtonId);
                  EXPECT_EQ(shop->page, 4);
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

TEST_F(ShopRun, TheFirstVisitWalksItsConversationGivesTheGiftAndSellsTheSlotMachineOnce) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 25;
                  player->moreWaysState = 1;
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

                  Updates(shop, 1);
                  EXPECT_EQ(app.mNarratorMessage, 301);
                  EXPECT_TRUE(shop->waitingForTap);
                  for (int id = 302; id <= 309; ++id) {
                      shop->MouseDown(600, 300, 1);  // on an item: the tap only moves the conversation on
                      EXPECT_EQ(app.mNarratorMessage, id);
                  }
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  app.foley.clear();
                  shop->KeyChar(L' ');
                  EXPECT_EQ(app.mNarratorMessage, 310);
                  EXPECT_EQ(player->coins, 1000);
                  EXPECT_NE(std::find(app.foley.begin(), app.foley.end(), Foley::Moneyfalls), app.foley.end());
                  EXPECT_EQ(shop->pulseTicks, 0);
                  EXPECT_EQ(shop->hatchTicksLeft, StoreScreen::kEntranceShakeTicks);
                  shop->MouseDown(10, 10, 1);  // the run ends after 310
                  EXPECT_FALSE(shop->waitingForTap);
                  EXPECT_EQ(app.mNarratorMessage, -1);
                  Updates(shop, 200);
                  EXPECT_FALSE(shop->backButton->mVisible);
                  EXPECT_TRUE(shop->prevButton->mDisabled);
                  EXPECT_GT(shop->pulseTicks, 0);

                  // The slot machine pack: 1000 coins, bought at once, and the notice.
                  shop->PromptPurchase(PackSlotMachine);
                  ASSERT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  app.ButtonDepress(2063);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 0);
                  EXPECT_EQ(player->purchases[31], 1);
                  EXPECT_EQ(shop->storeMode, StoreMode::IntroBought);
                  EXPECT_NE(app.GetDialog(49), nullptr);
                  EXPECT_TRUE(shop->backButton->mVisible);
                  EXPECT_FALSE(shop->backButton->mDisabled);
                  PlayerProfile saved;
                  saved.app = &app;
                  saved.id = player->id;
                  saved.Load();
                  EXPECT_EQ(saved.purchases[31], 1) << "a purchase of the introduction is saved at once";
                  app.ButtonDepress(2049);
                  shop->ButtonDepress(StoreScreen::kBackButtonId);
                  EXPECT_EQ(listener.closed, 1);
                  EXPECT_EQ(app.GetDialog(StoreScreen::kDialogId), nullptr);
              }),
              0);
}

TEST_F(ShopRun, TimersHoldTheBackButtonAndSpaceTheIdleRemarks) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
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
                  Updates(shop, 1);
                  EXPECT_TRUE(shop->CanInteract());
                  Updates(shop, 1);
                  EXPECT_FALSE(shop->backButton->mDisabled);
                  // 200 ticks after the narrator stood: the first remark; then 800 ticks of line, 500-1000 of rest.
                  Updates(shop, 78);
                  EXPECT_EQ(shop->lastIdleMessage, -1);
                  Updates(shop, 1);
                  ASSERT_NE(shop->lastIdleMessage, -1);
                  EXPECT_EQ(shop->lineTicksLeft, 800);
                  for (int remark = 0; remark < 12; ++remark) {
                      int line = 0;
                      while (shop->lineTicksLeft > 0 && line < 5000) {
                          shop->Update();
                          ++line;
                      }
                      EXPECT_GE(line, 800);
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
                  player->coins = 400;
                  app.ButtonDepress(2063);
                  EXPECT_NE(app.GetDialog(25), nullptr);
                  EXPECT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 400);
                  const int32_t elapsed = shop->elapsedTicks;
                  Updates(shop, 30);
                  EXPECT_EQ(shop->elapsedTicks, elapsed);
                  app.ButtonDepress(2025);
                  EXPECT_EQ(app.GetDialog(25), nullptr);
                  EXPECT_NE(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr) << "the offer stays";
                  app.ButtonDepress(3063);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

TEST_F(ShopRun, APackAheadOfTheAdventureWarnsThenBuysAndANormalPurchaseWaitsToBeSaved) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 30;
                  player->moreWaysState = 3;
                  player->coins = 6000;
                  player->Save();
                  StoreScreen* shop = StandingShop(app);
                  shop->PromptPurchase(PackMiniGames1);
                  auto* offer = dynamic_cast<PurchaseItemDialog*>(app.GetDialog(PurchaseItemDialog::kDialogId));
                  ASSERT_NE(offer, nullptr);
                  const std::wstring& shown = offer->longText.empty() ? offer->text : offer->longText;
                  EXPECT_EQ(shown, L"{TITLE}First\none for " + app.GetMoneyString(5000) +
                                       L"\n\n{TITLE}Second\n(at 4-3)\ntwo\n\n{TITLE}Third\n(at 4-8)\nthree\n");
                  EXPECT_EQ(offer->scroll != nullptr, !offer->longText.empty());
                  app.ButtonDepress(2063);
                  EXPECT_NE(app.GetDialog(65), nullptr);
                  EXPECT_EQ(player->coins, 6000);
                  app.ButtonDepress(2065);
                  EXPECT_EQ(app.GetDialog(65), nullptr);
                  EXPECT_EQ(app.GetDialog(PurchaseItemDialog::kDialogId), nullptr);
                  EXPECT_EQ(player->coins, 1000);
                  EXPECT_EQ(player->purchases[32], 1);
                  PlayerProfile saved;
                  saved.app = &app;
                  saved.id = player->id;
                  saved.Load();
                  EXPECT_EQ(saved.purchases[32], 0) << "the normal shop leaves saving to its listener";
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

TEST_F(ShopRun, TheThirdSeedSlotAndTheLastPlantBringTheirNotices) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->moreWaysState = 3;
                  player->coins = 90000;
                  player->purchases[13] = 2;
                  app.mSoundEffectsMuted = true;  // no voice holds a line
                  for (int item = 0; item < 8; ++item) player->purchases[static_cast<size_t>(item)] = 1;
                  StoreScreen* shop = StandingShop(app);
                  shop->PromptPurchase(SeedSlotUpgrade);
                  app.ButtonDepress(2063);
                  EXPECT_EQ(player->coins, 88000);
                  auto* notice = dynamic_cast<Kavo::Dialog*>(app.GetDialog(26));
                  ASSERT_NE(notice, nullptr);
                  EXPECT_EQ(notice->mDialogLines, L"Now you can choose 9 seeds");
                  EXPECT_TRUE(shop->IsItemSoldOut(SeedSlotUpgrade));
                  EXPECT_EQ(shop->GetItemForSlot(0), Bacon);
                  app.ButtonDepress(2026);

                  shop->PromptPurchase(UpgradeImitater);
                  app.ButtonDepress(2063);
                  EXPECT_TRUE(player->achievementsEarned[3]);
                  EXPECT_TRUE(player->achievementsShown[3]);
                  EXPECT_EQ(app.mNarratorMessage, 4000);
                  EXPECT_TRUE(shop->inConversation);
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
                  player->achievementsEarned[3] = false;
                  shop->PromptPurchase(Rake);
                  app.ButtonDepress(2063);
                  EXPECT_FALSE(player->achievementsEarned[3]) << "granted once";
                  app.KillDialog(StoreScreen::kDialogId);
              }),
              0);
}

TEST_F(ShopRun, APresentTheGardenCannotHoldGivesItsPriceBack) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->gardenOpened = true;
                  player->coins = 1000;
                  player->pottedPlantCount = 200;
                  for (PottedPlant& plant : player->pottedRudivu) plant.location = 3;
                  StoreScreen* shop = StandingShop(app);
                  shop->PromptPurchase(Present);
                  app.ButtonDepress(2063);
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
                  const int32_t kind = present->gardenPlant.seedType;
                  EXPECT_TRUE(kind >= 0 && kind < 40 && kind != 33 && kind != 38);
                  present->Collect();
                  ASSERT_EQ(player->pottedPlantCount, 1);
                  EXPECT_EQ(player->pottedRudivu[0].seedType, kind);
                  EXPECT_EQ(app.mBoard->messageWidget->GetText(), StringTable::Translate(L"[ADVICE_FOUND_PLANT]"));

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

}  // namespace
