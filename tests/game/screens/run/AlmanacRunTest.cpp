/*
 * Runs the almanac inside a loaded application. Each test hands RunLoaded a lambda that sets the
 * player's level and finished adventures, opens the dialog, and calls its pages, galleries and
 * buttons directly; the run must then return 0. Whether a zombie is met is worked out from the
 * live profile at each question, so a test can change the level under an open dialog and get a new
 * answer. The kill marks are static and outlive a dialog, so the tests that set them also see them
 * cleared before they end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/dialogs/NewOptionsDialog.h"
#include "game/engine/StringTable.h"
#include "game/engine/TextStyles.h"
#include "game/modes/GameMusic.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "game/screens/GameButton.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "game/screens/almanac/AlmanacGalleries.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/menu/MenuTypes.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/screens/run/ScreensRunFixture.h"

// The almanac on the real application: its texts from the real tables and strings, the met and killed rules, the
// grids' places and touches, its drawing at both art sizes and the roads that open and close it.

namespace {

using Page = AlmanacDialog::Page;

// The tests below pass only the app, so their almanac has no listener to tell when it closes. The
// roads with a listener are taken through the menu and the award screen instead.
AlmanacDialog* Open(HeldApp& app, AlmanacListener* listener = nullptr, bool fromMenu = false) {
    return app.OpenAlmanac(-1, -1, listener, fromMenu);
}

// Looks the text up at run time, so the expected strings follow the string table and not a copy of
// its wording. The key includes its square brackets.
std::wstring Tr(const wchar_t* key) {
    return StringTable::Translate(key);
}

// The length test must come first: for a text of 3 and a tail of 5 the unsigned 3 - 5 would wrap
// to a huge offset, and compare would throw.
bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// A release of the close button where the pointer stands over it.
void PressClose(AlmanacDialog* almanac) {
    GameButton* close = almanac->mCloseButton;
    // Set by hand, since no update step has tracked a pointer over the button.
    close->mOver = true;
    // This takes the dialog down, so callers look it up again by its id and do not use the old
    // pointer afterwards.
    almanac->MouseUp(close->mX + 1, close->mY + 1, 1);
}

// Aims at the middle of a cell, so the touches do not depend on how its borders are treated. Odd
// sizes round down.
Kavo::TPoint<int32_t> Centre(const Kavo::TPoint<int32_t>& at, int32_t width, int32_t height) {
    return {at.x + width / 2, at.y + height / 2};
}

/// Counts the pixels in which two canvases differ, and those of them outside `inside`.
struct Difference {
    int32_t total = 0;
    int32_t outside = 0;
};
// Both canvases must have the same size: b is read with a's width and height, so a smaller b would
// be read past its end. With an empty `inside` every differing pixel counts as outside, and the
// two counts are equal.
Difference Compare(Kavo::MemoryImage& a, Kavo::MemoryImage& b, const Kavo::TRect<int32_t>& inside) {
    Difference d;
    const uint32_t* pa = a.AccessBits();
    const uint32_t* pb = b.AccessBits();
    for (int32_t y = 0; y < a.mHeight; ++y) {
        for (int32_t x = 0; x < a.mWidth; ++x) {
            if (pa[y * a.mWidth + x] == pb[y * a.mWidth + x]) continue;
            ++d.total;
            // The right and bottom edges are excluded: x 10 with width 5 covers 10 to 14.
            const bool in =
                x >= inside.x && x < inside.x + inside.width && y >= inside.y && y < inside.y + inside.height;
            if (!in) ++d.outside;
        }
    }
    return d;
}

void DrawInto(HeldApp& app, AlmanacDialog* almanac, Kavo::MemoryImage& canvas) {
    // The canvas is reset before each draw. A test that reuses one canvas and then expects it
    // blank depends on nothing being left from the draw before.
    canvas.Reset(app.mWidth, app.mHeight);
    Kavo::Graphics g(&canvas);
    almanac->Draw(&g);
}

TEST_F(ScreensRun, PlantTextsAreBuiltFromTheTablesWithTheirWaitAndCostLines) {
    // A failing ASSERT inside the lambda leaves only the lambda. RunLoaded still gets control
    // back, and its result is checked by the outer ASSERT_EQ.
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.mPlayerInfo->adventureCompletions = 1;
                  // The shared parts of the two stat lines. The wait text follows the first and
                  // the number follows the second, so the wall-nut's text must end in the long
                  // wait, a line break, the cost word and 50.
                  const std::wstring recharge = L"{NORMAL}\n{KEYWORD}" + Tr(L"[WAIT_TIME]") + L":{STAT} ";
                  const std::wstring cost = L"\n{KEYWORD}" + Tr(L"[COST]") + L":{STAT} ";
                  // The cherry bomb recharges in 5000 ticks and costs 150; its header comes first.
                  const std::wstring cherry = AlmanacDialog::PlantDescription(SeedType::CHERRYBOMB);
                  // The cherry bomb's text is compared whole, which fixes the order of header,
                  // description, wait and cost. The rows below compare only the tail, where the
                  // table values go in.
                  EXPECT_EQ(cherry, L"{NORMAL}" + Tr(L"[CHERRY_BOMB_DESCRIPTION_HEADER]") + L"\n" +
                                        Tr(L"[CHERRY_BOMB_DESCRIPTION]") + L"\n" + recharge +
                                        Tr(L"[WAIT_TIME_VERY_LONG]") + cost + L"150");
                  struct Row {
                      SeedType seed;
                      const wchar_t* wait;
                      int32_t cost;
                  };
                  for (const Row& row : {Row{SeedType::WALLNUT, L"[WAIT_TIME_LONG]", 50},
                                         Row{SeedType::PEASHOOTER, L"[WAIT_TIME_SHORT]", 100},
                                         Row{SeedType::GATLINGPEA, L"[WAIT_TIME_VERY_LONG]", 250}}) {
                      const std::wstring text = AlmanacDialog::PlantDescription(row.seed);
                      EXPECT_TRUE(EndsWith(text, recharge + Tr(row.wait) + cost + std::to_wstring(row.cost)))
                          << static_cast<int>(row.seed);
                  }
                  // The imitater has no stat lines, and the braces reach the drawer as tags, none left over.
                  EXPECT_TRUE(EndsWith(AlmanacDialog::PlantDescription(SeedType::IMITATER),
                                       Tr(L"[IMITATER_DESCRIPTION]") + L"\n{NORMAL}"));
                  EXPECT_EQ(cherry.find(L"{COST}"), std::wstring::npos);
                  EXPECT_EQ(cherry.find(L"{WAIT_TIME"), std::wstring::npos);
                  EXPECT_EQ(cherry.find(L"<Missing"), std::wstring::npos);
              }),
              0);
}

TEST_F(ScreensRun, AZombieIsMetAfterItsLevelOrOnItsLevelOnceOneHasFallenSinceTheMenu) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  // The marks are static and could still be set from an earlier test in the same
                  // process.
                  AlmanacDialog::ResetZombieKills();
                  PlayerProfile* player = app.mPlayerInfo;
                  AlmanacDialog* almanac = Open(app);
                  // The pole vaulter first comes at level 6.
                  const ZombieType pole = ZombieType::POLE_VAULTING_ZOMBIE;
                  player->level = 5;
                  EXPECT_FALSE(almanac->IsZombieEncountered(pole));
                  player->level = 7;
                  EXPECT_TRUE(almanac->IsZombieEncountered(pole));
                  // At 7 the level alone says yes. At 6, the zombie's own first level, the answer
                  // waits for a kill mark.
                  player->level = 6;
                  EXPECT_FALSE(almanac->IsZombieEncountered(pole));
                  EXPECT_EQ(almanac->ZombieDescription(pole), Tr(L"[NOT_ENCOUNTERED_YET]"));
                  // Out-of-range marks change nothing.
                  for (const int32_t bad : {-1, 33, 40}) AlmanacDialog::MarkZombieKilled(bad);
                  // Every flag is checked, so a bad number that was wrapped or clamped onto a
                  // valid one would show up too.
                  for (int32_t type = 0; type < AlmanacDialog::kKilledFlagCount; ++type) {
                      EXPECT_FALSE(AlmanacDialog::IsZombieKilled(type)) << type;
                  }
                  AlmanacDialog::MarkZombieKilled(ZombieTypeNumber(pole));
                  EXPECT_TRUE(almanac->IsZombieEncountered(pole));
                  // The menu clears the marks whenever it refreshes itself from the player.
                  app.OnTitleScreenDone();
                  ASSERT_NE(app.mGameSelector, nullptr);
                  // The almanac opened earlier sees the cleared marks at once, because it holds no
                  // copy of them.
                  app.mGameSelector->SyncProfile(false);
                  EXPECT_FALSE(almanac->IsZombieEncountered(pole));
                  // A finished adventure has met everyone but the yeti.
                  player->adventureCompletions = 1;
                  // The level is still 6 and the marks are clear, so the finished adventure alone
                  // gives this answer.
                  EXPECT_TRUE(almanac->IsZombieEncountered(ZombieType::BOSS));
              }),
              0);
}

TEST_F(ScreensRun, TheYetiIsDescribedOnlyWhenItCanComeAndIsAMysteryBefore) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->adventureCompletions = 1;
                  player->level = 20;
                  // States the precondition: one finished adventure at level 20 is not enough for
                  // the yeti. If that rule changed, the test would stop here and not fail further
                  // down for an unclear reason.
                  ASSERT_FALSE(app.CanSpawnYeti());
                  AlmanacDialog* almanac = Open(app);
                  const ZombieType yeti = ZombieType::ZOMBIE_YETI;
                  EXPECT_FALSE(almanac->IsZombieEncountered(yeti));
                  EXPECT_TRUE(almanac->IsMysteryZombie(yeti));
                  almanac->ShowZombie(yeti);
                  EXPECT_EQ(almanac->ZombieNameKey(yeti), L"[NOT_ENCOUNTERED_YET_NAME]");
                  EXPECT_EQ(almanac->mDescriptionWidget->mText, Tr(L"[NOT_ENCOUNTERED_YET]"));
                  // Being shown in the grid and being met are separate answers: cell 19 keeps its
                  // place while the yeti is still a mystery.
                  EXPECT_TRUE(almanac->mZombieGallery->IsRivuvoVhown(19));
                  // No zombie on its ground.
                  EXPECT_NE(almanac->mDisplayZombie, nullptr);
                  // The zombie object exists even for a mystery, so whoever draws it must ask
                  // ShowsDisplayZombie; a null test on the pointer would not be enough.
                  EXPECT_FALSE(almanac->ShowsDisplayZombie());
                  // Twice finished, it can come and is always described.
                  player->adventureCompletions = 2;
                  ASSERT_TRUE(app.CanSpawnYeti());
                  // ShowZombie is not called again: the three answers change with the profile
                  // alone, under the same open dialog.
                  EXPECT_FALSE(almanac->IsMysteryZombie(yeti));
                  EXPECT_TRUE(almanac->IsZombieEncountered(yeti));
                  EXPECT_EQ(almanac->ZombieNameKey(yeti), L"[ZOMBIE_YETI]");
              }),
              0);
}

TEST_F(ScreensRun, MetalTextHidesAndTakesNoRoomUntilTheMagnetIsOwned) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 20;  // the magnet-shroom is seed 31, not yet had
                  ASSERT_FALSE(app.HasSeedType(static_cast<int32_t>(SeedType::MAGNETSHROOM)));
                  AlmanacDialog* almanac = Open(app);
                  almanac->ShowZombie(ZombieType::BUCKETHEAD_ZOMBIE);
                  // The pointers lead to the live entries of the app's table. SetupZombie changes
                  // those entries in place, so the same pointers show the new values further down.
                  const TextStyle* metal = app.GetTextStyleTable().Find(L"METAL");
                  const TextStyle* keyMetal = app.GetTextStyleTable().Find(L"KEYMETAL");
                  ASSERT_NE(metal, nullptr);
                  ASSERT_NE(keyMetal, nullptr);
                  for (const TextStyle* style : {metal, keyMetal}) {
                      ASSERT_TRUE(style->color.has_value());
                      // Two settings work together here: alpha 0 hides the letters, and the
                      // spacing of -17 takes back the room their lines would still fill.
                      EXPECT_EQ(style->color->mAlpha, 0);
                      EXPECT_EQ(style->spacingAdjustment, -17);
                  }
                  const int32_t hiddenHeight = almanac->mDescriptionWidget->mHeight;
                  player->level = 40;
                  // The styles and the widget's height are stored state, so after the level change
                  // they have to be worked out again for the zombie already chosen.
                  almanac->SetupZombie();
                  EXPECT_EQ(metal->color->mAlpha, 255);
                  EXPECT_EQ(metal->spacingAdjustment, 0);
                  // The greater height shows that the metal lines take up room again, besides
                  // being visible.
                  EXPECT_GT(almanac->mDescriptionWidget->mHeight, hiddenHeight);
              }),
              0);
}

TEST_F(ScreensRun, GalleryCellsSitWhereTheGridSaysAndOnlyOwnedOrShownCellsSelect) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  using P = Kavo::TPoint<int32_t>;
                  // Seeds 44 and 45 lie on the two sides of a row break: x drops from 552 back to
                  // 175 and y goes from 373 to 465. Zombies 24 and 25 do the same, with y going
                  // from 365 to 455.
                  EXPECT_EQ(PlantGalleryWidget::GetSeedPosition(45), (P{175, 465}));
                  EXPECT_EQ(PlantGalleryWidget::GetSeedPosition(44), (P{552, 373}));
                  EXPECT_EQ(PlantGalleryWidget::GetSeedPosition(48), (P{380, 465}));
                  EXPECT_EQ(ZombieGalleryWidget::GetZombiePosition(24), (P{380, 365}));
                  EXPECT_EQ(ZombieGalleryWidget::GetZombiePosition(25), (P{190, 455}));

                  PlayerProfile* player = app.mPlayerInfo;
                  player->level = 12;  // seeds 0-9 owned; the imp's level is 48
                  AlmanacDialog* almanac = Open(app);
                  almanac->SetPage(Page::Rudivu);
                  PlantGalleryWidget* plants = almanac->mPlantGallery;
                  const auto packet = [](int32_t seed) {
                      return Centre(PlantGalleryWidget::GetSeedPosition(seed), kSeedPacketWidth, kSeedPacketHeight);
                  };
                  // Unowned: neither pressed nor selected.
                  plants->MouseDown(packet(20).x, packet(20).y, 1);
                  EXPECT_EQ(plants->mPressedSeed, -1);
                  plants->MouseUp(packet(20).x, packet(20).y, 1);
                  // The selection is still the one the dialog opened with.
                  EXPECT_EQ(almanac->mSelectedSeed, SeedType::PEASHOOTER);
                  // A drag follows the finger and lets go between packets: nothing is chosen.
                  plants->MouseDown(packet(2).x, packet(2).y, 1);
                  EXPECT_EQ(plants->mPressedSeed, 2);
                  plants->MouseDrag(packet(3).x, packet(3).y);
                  EXPECT_EQ(plants->mPressedSeed, 3);
                  // Two pixels left of packet 4, which is in the gap after packet 3.
                  const int32_t gapX = PlantGalleryWidget::GetSeedPosition(4).x - 2;
                  plants->MouseDrag(gapX, packet(3).y);
                  EXPECT_EQ(plants->mPressedSeed, -1);
                  // Emptied here so that sounds from the steps before cannot hide or fake one from
                  // the release.
                  app.samples.clear();
                  plants->MouseUp(gapX, packet(3).y, 1);
                  EXPECT_EQ(almanac->mSelectedSeed, SeedType::PEASHOOTER);
                  EXPECT_TRUE(app.samples.empty());
                  // An owned packet selects with a tap; the one already shown stays silent.
                  plants->MouseUp(packet(3).x, packet(3).y, 1);
                  EXPECT_EQ(almanac->mSelectedSeed, SeedType::WALLNUT);
                  EXPECT_EQ(app.samples, (std::vector<int>{SOUND_TAP}));
                  Plant* shown = almanac->mDisplayPlant;
                  plants->MouseUp(packet(3).x, packet(3).y, 1);
                  EXPECT_EQ(app.samples.size(), 1u);
                  // The second release keeps the plant already on display and does not build
                  // another.
                  EXPECT_EQ(almanac->mDisplayPlant, shown);

                  almanac->SetPage(Page::Rivuvov);
                  ZombieGalleryWidget* zombies = almanac->mZombieGallery;
                  const Kavo::TPoint<int32_t> imp = Centre(ZombieGalleryWidget::GetZombiePosition(24),
                                                           AlmanacZombieCardSize.x, AlmanacZombieCardSize.y);
                  // At level 12 the imp's cell is not shown, so a release on it leaves the
                  // ordinary zombie selected.
                  zombies->MouseUp(imp.x, imp.y, 1);
                  EXPECT_EQ(almanac->mSelectedZombie, ZombieType::ZOMBIE);
                  // The imp at its own first level stays hidden until one has fallen.
                  player->level = 48;
                  // Cell 23 serves as the control: it is shown at level 48 without a mark being
                  // set here, so only cell 24 is waiting for one.
                  EXPECT_TRUE(zombies->IsRivuvoVhown(23));
                  EXPECT_FALSE(zombies->IsRivuvoVhown(24));
                  AlmanacDialog::MarkZombieKilled(24);
                  EXPECT_TRUE(zombies->IsRivuvoVhown(24));
                  zombies->MouseUp(imp.x, imp.y, 1);
                  EXPECT_EQ(almanac->mSelectedZombie, ZombieType::IMP);
                  // Without this the imp's mark would stay set for later tests in the same
                  // process.
                  AlmanacDialog::ResetZombieKills();
              }),
              0);
}

TEST_F(ScreensRun, WithoutItsPicturesTheAlmanacDrawsNothingButStillSelects) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.mPlayerInfo->level = 12;
                  AlmanacDialog* almanac = Open(app);
                  almanac->SetPage(Page::Rudivu);
                  Kavo::MemoryImage blank;
                  blank.Reset(app.mWidth, app.mHeight);
                  Kavo::MemoryImage canvas;
                  DrawInto(app, almanac, canvas);
                  // Proves first that the loaded almanac does draw something; otherwise the zero
                  // further down could pass for the wrong reason. The rectangle is empty because
                  // only the total is read.
                  ASSERT_GT(Compare(canvas, blank, {0, 0, 0, 0}).total, 0);
                  app.UnloadGameResourceGroup("Almanac");
                  app.UnloadGameResourceGroup("SeedPackets");
                  DrawInto(app, almanac, canvas);
                  Kavo::Graphics g(&canvas);
                  // The galleries draw onto the same canvas as the dialog, so one comparison
                  // catches a pixel from any of the three draws.
                  almanac->mPlantGallery->Draw(&g);
                  almanac->mZombieGallery->Draw(&g);
                  EXPECT_EQ(Compare(canvas, blank, {0, 0, 0, 0}).total, 0);
                  const Kavo::TPoint<int32_t> sunflower =
                      Centre(PlantGalleryWidget::GetSeedPosition(1), kSeedPacketWidth, kSeedPacketHeight);
                  // Selecting needs only the grid position and the owned seeds, not the pictures.
                  almanac->mPlantGallery->MouseUp(sunflower.x, sunflower.y, 1);
                  EXPECT_EQ(almanac->mSelectedSeed, SeedType::SUNFLOWER);
                  // The next update loads them again.
                  almanac->Update();
                  EXPECT_TRUE(app.AreResourceGroupsLoaded({"Almanac", "SeedPackets"}));
              }),
              0);
}

TEST_F(ScreensRun, TheMenuOpensTheAlmanacOverItsTuneAndGetsItsOwnBackOnClose) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.mPlayerInfo->level = 20;
                  app.OnTitleScreenDone();
                  GameSelector* menu = app.mGameSelector;
                  ASSERT_NE(menu, nullptr);
                  menu->mInputBlocked = false;
                  menu->ButtonDepress(ButtonId(MenuButton::Almanac));
                  // dynamic_cast of a null pointer gives null, so the next check covers both a
                  // missing dialog and one of another type.
                  auto* almanac = dynamic_cast<AlmanacDialog*>(app.GetDialog(3));
                  ASSERT_NE(almanac, nullptr);
                  // The cast turns the menu's pointer into one to its listener base, which need
                  // not have the same address as the menu itself.
                  EXPECT_EQ(almanac->mListener, static_cast<AlmanacListener*>(menu));
                  EXPECT_TRUE(almanac->mOpenedFromMainMenu);
                  EXPECT_EQ(almanac->mPage, Page::Index);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::ChooseYourSeeds);
                  // Loaded by hand so that closing has a group to release; the check after the
                  // close would mean nothing without it.
                  app.LoadGameResourceGroup("DelayLoad_Pool_Night");
                  PressClose(almanac);
                  EXPECT_EQ(app.GetDialog(3), nullptr);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::Narrator);
                  EXPECT_FALSE(app.IsGameResourceGroupLoaded("DelayLoad_Pool_Night"));
                  // The options' almanac opens over them with no listener: closing only takes it down.
                  app.OpenOptionsDialog(false);
                  auto* options = dynamic_cast<NewOptionsDialog*>(app.GetDialog(NewOptionsDialog::kDialogId));
                  ASSERT_NE(options, nullptr);
                  options->ButtonDepress(NewOptionsDialog::kAlmanacId);
                  almanac = dynamic_cast<AlmanacDialog*>(app.GetDialog(3));
                  ASSERT_NE(almanac, nullptr);
                  EXPECT_EQ(almanac->mListener, nullptr);
                  PressClose(almanac);
                  EXPECT_EQ(app.GetDialog(3), nullptr);
                  // Only the almanac leaves; the options it was opened from are still up.
                  EXPECT_NE(app.GetDialog(NewOptionsDialog::kDialogId), nullptr);
              }),
              0);
}

TEST_F(ScreensRun, TheAwardBeforeLevelFifteenShowsTheAlmanacAndItsCloseStartsTheLevel) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.mPlayerInfo->level = 15;  // level 14 just won
                  app.mGameMode = GameMode::Adventure;
                  app.OnTitleScreenDone();
                  app.KillGameSelector();
                  app.OpenAwardScreen(AwardType::LevelAward, false, false);
                  AwardScreen* award = app.mAwardScreen;
                  ASSERT_NE(award, nullptr);
                  // The label matches what the press will do: at this level the button leads to
                  // the almanac first, and the next level waits for its close.
                  EXPECT_EQ(award->mContinueButton->mLabel, Tr(L"[VIEW_ALMANAC_BUTTON]"));
                  award->ContinuePressed();
                  auto* almanac = dynamic_cast<AlmanacDialog*>(app.GetDialog(3));
                  ASSERT_NE(almanac, nullptr);
                  EXPECT_EQ(almanac->mListener, static_cast<AlmanacListener*>(award));
                  EXPECT_FALSE(almanac->mOpenedFromMainMenu);
                  PressClose(almanac);
                  EXPECT_EQ(app.GetDialog(3), nullptr);
                  // The award screen is the listener here, so the same close that returns to the
                  // menu in the test above now creates a board.
                  EXPECT_NE(app.mBoard, nullptr);
                  EXPECT_EQ(app.mGameMode, GameMode::Adventure);
                  // The visit does not count as progress: the level stays 15.
                  EXPECT_EQ(app.mPlayerInfo->level, 15);
              }),
              0);
}

TEST_F(ScreensRun, TheIndexPanelsLeadToTheirPagesWithTheirSounds) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.mPlayerInfo->level = 20;
                  AlmanacDialog* almanac = Open(app);
                  EXPECT_TRUE(almanac->mIndexButton->mHidden);
                  // These refer to fields of the dialog and are valid only while it lives.
                  const Kavo::TRect<int32_t>& plants = almanac->mRudivuPanelRect;
                  const Kavo::TRect<int32_t>& zombies = almanac->mRivuvovPanelRect;
                  app.samples.clear();
                  almanac->MouseDown(plants.x + 5, plants.y + 5, 1);
                  almanac->MouseUp(plants.x + 5, plants.y + 5, 1);
                  EXPECT_EQ(almanac->mPage, Page::Rudivu);
                  EXPECT_EQ(app.samples, (std::vector<int>{SOUND_TAP}));
                  EXPECT_FALSE(almanac->mIndexButton->mHidden);
                  EXPECT_TRUE(almanac->mPlantGallery->mVisible);
                  EXPECT_FALSE(almanac->mZombieGallery->mVisible);
                  // The panels belong to the index page, so the test returns there before touching
                  // the second one.
                  almanac->SetPage(Page::Index);
                  app.samples.clear();
                  almanac->MouseDown(zombies.x + 5, zombies.y + 5, 1);
                  almanac->MouseUp(zombies.x + 5, zombies.y + 5, 1);
                  EXPECT_EQ(almanac->mPage, Page::Rivuvov);
                  // The zombie panel's press and release give two sounds, where the plant panel's
                  // gave a single tap.
                  EXPECT_EQ(app.samples, (std::vector<int>{SOUND_GRAVEBUTTON, SOUND_GRAVEBUTTON}));
                  // Keys are ignored: the stone dialog's would answer buttons the almanac lacks.
                  almanac->KeyChar(L'\r');
                  EXPECT_NE(app.GetDialog(3), nullptr);
              }),
              0);
}

class AlmanacAtHighArt : public ScreensRun {
protected:
    void SetUp() override {
        ScreensRun::SetUp();
        // Set after the base SetUp, so that nothing done there can replace it, and before
        // RunLoaded starts the application.
        options.art = 2048;
    }
};

TEST_F(AlmanacAtHighArt, TheZombiePageZombieStandsOnItsGround) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  // Confirms that the larger art size took effect; the positions below hold only
                  // at this width.
                  ASSERT_EQ(app.mWidth, 2048);
                  app.mPlayerInfo->level = 20;
                  AlmanacDialog* almanac = Open(app);
                  almanac->ShowZombie(ZombieType::ZOMBIE);
                  ASSERT_NE(almanac->mDisplayZombie, nullptr);
                  // Exact comparison is fine here, because a float holds whole numbers of this
                  // size without rounding.
                  EXPECT_EQ(almanac->mDisplayZombie->posX, 1540.0f);
                  EXPECT_EQ(almanac->mDisplayZombie->posY, 410.0f);
                  EXPECT_TRUE(almanac->ShowsDisplayZombie());
                  // Drawn from its place less the draw shift, inside its ground window, not scaled a second time.
                  const Kavo::TPoint<float> origin = almanac->ZombieDrawOrigin();
                  EXPECT_EQ(origin.x, 1540.0f - static_cast<float>(AlmanacZombieDrawShift.x));
                  EXPECT_EQ(origin.y, 410.0f - static_cast<float>(AlmanacZombieDrawShift.y));
                  const Kavo::TPoint<int32_t>& ground = AlmanacZombieGroundPos;
                  // The bounds would catch a second scaling: 1540 doubled is 3080, already beyond
                  // the 2048 wide screen.
                  EXPECT_GT(origin.x, ground.x);
                  EXPECT_LT(origin.x, ground.x + AlmanacZombieGroundSize.x);
                  EXPECT_GT(origin.y, ground.y);
                  EXPECT_LT(origin.y, ground.y + AlmanacZombieGroundSize.y);
              }),
              0);
}

}  // namespace
