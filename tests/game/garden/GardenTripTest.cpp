/*
 * Runs the garden together with a live board: trips to the shop, idle buttons, prizes that fall as
 * coins, and plants moved by glove and wheelbarrow. Tests that need plants or purchases put them
 * in the profile first and then call Open, which brings the garden onto the board. Hooks on the
 * garden stand in for the shop, so a test catches the listener it is handed and can play the
 * shop's part itself. Touches are written straight into the board's slots. Results are read from
 * the profile's records and from the plants on the board, since a plant in the wheelbarrow keeps
 * its record but has no plant there.
 */
#include <memory>
#include <set>

#include "framework/foundation/Touch.h"
#include "game/app/LayoutConstants.h"
#include "game/board/BoardButton.h"
#include "game/board/BoardTypes.h"
#include "game/board/MessageWidget.h"
#include "game/modes/challenge/Challenge.h"
#include "tests/game/garden/GardenBoardFixture.h"

// The introduction's shop trip and the touches the garden takes before the board: the wheelbarrow from the glove.

namespace {

using namespace garden_test;

// These are positions in the profile's purchases array, which the tests write directly instead of
// buying the items.
constexpr size_t kFertilizerEntry = 21;
constexpr size_t kGloveEntry = 24;
constexpr size_t kWheelbarrowEntry = 26;
constexpr size_t kPetEntry = 27;

TEST_F(GardenBoard, TheLessonsShopTripRefillsTheFertiliserAndComesBackToItsNextStep) {
    profile.purchases[kPetEntry] = static_cast<int32_t>(kNoon);
    const int32_t index = Add(kMarigold, 0, 0);
    Open();
    StoreListener* listener = nullptr;
    int32_t opening = -1;
    int32_t closed = 0;
    int32_t loads = 0;
    // The hook opens nothing. It keeps the listener and the message, so that the test can end the
    // visit itself by calling OnStoreClosed.
    garden.hooks.openStore = [&](StoreListener* to, int32_t message) {
        listener = to;
        opening = message;
    };
    garden.hooks.closeStore = [&closed] { ++closed; };
    garden.hooks.loadGardenResources = [&loads] { ++loads; };
    garden.introActive = true;
    garden.tutorialStep = 25;
    // The pet has to be there before the trip, or finding none afterwards would prove nothing.
    ASSERT_NE(garden.FindPet(), nullptr);

    garden.OpenStoreFromGarden();
    EXPECT_EQ(listener, &garden);
    EXPECT_EQ(opening, 2600);
    // The refill leaves 1005 in the entry, the same value that a first purchase of the pack gives.
    EXPECT_EQ(profile.purchases[kFertilizerEntry], 1005);
    EXPECT_EQ(garden.FindPet(), nullptr) << "the trip leaves the garden";
    EXPECT_EQ(saves, 0) << "nothing is saved while the introduction runs";

    // Plays the shop's part. The garden must then run the close hook and load its resources once
    // each, and move the lesson from step 25 to 26.
    listener->OnStoreClosed();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(garden.tutorialStep, 26);
    EXPECT_TRUE(garden.fertilizerPointerShown);
    EXPECT_NE(garden.FindPet(), nullptr) << "the pet is placed again";
    EXPECT_NE(PlantOf(index), nullptr) << "the plants stay on the board";

    // An ordinary visit opens on the keeper's own line and leaves the stock alone.
    garden.tutorialStep = 0;
    // 1002 differs from the refill's 1005, so a refill would show. The introduction's flag is
    // still set here; only the step has changed, so it is the step that decides on the refill.
    profile.purchases[kFertilizerEntry] = 1002;
    garden.OpenStoreFromGarden();
    EXPECT_EQ(opening, 0);
    EXPECT_EQ(profile.purchases[kFertilizerEntry], 1002);
}

TEST_F(GardenBoard, TheBoardsShopButtonTakesTheGardenToTheShop) {
    Open();
    StoreListener* listener = nullptr;
    garden.hooks.openStore = [&listener](StoreListener* to, int32_t) { listener = to; };
    board->PressExtraButton();
    EXPECT_EQ(listener, &garden);
}

// A button that paints nothing, which lets the board's drawing code run with a null Graphics. The
// factory has to be set before Open for the board to get buttons of this class.
class PlainButton : public BoardButton {
public:
    void Draw(Kavo::Graphics* /*g*/) override {}
    void Update() override {}
};

// Kept as a number and compared with the state through a cast.
constexpr int32_t kIdleHintState = 8;

TEST_F(GardenBoard, LeftIdleTheGardenSlidesItsButtonsAwayUntilAToolIsTaken) {
    carry.makeButton = [](BoardButtonRole) { return std::make_unique<PlainButton>(); };
    Open();
    Challenge& rules = *board->challenge;
    BoardButton& menu = *board->GetButton(BoardButtonRole::Menu);
    BoardButton& shop = *board->GetButton(BoardButtonRole::Extra);
    ASSERT_EQ(rules.challengeStateCounter, 3000);
    // The countdown from 3000 still has one tick left after these 2999. The next update ends it,
    // changes the state and starts the slide's own count of 50.
    for (int32_t tick = 0; tick < 2999; ++tick) garden.Update();
    EXPECT_EQ(rules.challengeState, ChallengeState::Normal);
    garden.Update();
    ASSERT_EQ(static_cast<int32_t>(rules.challengeState), kIdleHintState);
    EXPECT_EQ(rules.challengeStateCounter, 50);
    // The rectangles are read after a draw each time, because the check is on where the buttons
    // are drawn.
    board->DrawToolButtons(nullptr);
    EXPECT_EQ(menu.mRect.y, kBottomButtonY) << "the slide starts where the buttons stand";
    // Half of the 50 ticks, so the button must be strictly between its usual place and the bottom
    // edge of the screen.
    for (int32_t tick = 0; tick < 25; ++tick) garden.Update();
    board->DrawToolButtons(nullptr);
    EXPECT_GT(menu.mRect.y, kBottomButtonY);
    EXPECT_LT(menu.mRect.y, kScreenHeight);
    // 25 + 40 = 65 ticks, more than the slide's 50: the counter has to stop at 0 and the state has
    // to hold.
    for (int32_t tick = 0; tick < 40; ++tick) garden.Update();
    EXPECT_EQ(rules.challengeStateCounter, 0);
    EXPECT_EQ(static_cast<int32_t>(rules.challengeState), kIdleHintState) << "the view stays clear";
    board->DrawToolButtons(nullptr);
    EXPECT_EQ(menu.mRect.y, kScreenHeight);
    EXPECT_EQ(shop.mRect.y, kScreenHeight);

    // A tool in a touch's cursor is enough to end the idle state. The next update starts the full
    // 3000 again, and the buttons are back without a slide.
    board->touches[0].cursor.cursorType = CursorType::WateringCan;
    garden.Update();
    EXPECT_EQ(rules.challengeState, ChallengeState::Normal);
    EXPECT_EQ(rules.challengeStateCounter, 3000);
    board->DrawToolButtons(nullptr);
    EXPECT_EQ(menu.mRect.y, kBottomButtonY);
}

TEST_F(GardenBoard, AToolLetGoOverTheShopButtonOpensTheShop) {
    carry.makeButton = [](BoardButtonRole) { return std::make_unique<PlainButton>(); };
    Open();
    StoreListener* listener = nullptr;
    garden.hooks.openStore = [&listener](StoreListener* to, int32_t) { listener = to; };
    BoardButton& shop = *board->GetButton(BoardButtonRole::Extra);
    ASSERT_FALSE(shop.mHidden);
    shop.mRect.width = 120;  // sized by its label, which a test has no font to measure
    shop.mRect.height = 40;
    // The miss has to come first: the listener is not cleared between the passes, so after a hit a
    // miss would still find it set.
    for (const bool overShop : {false, true}) {
        BoardTouch& slot = board->touches[0];
        slot.touchId = 7;
        slot.cursor.cursorType = CursorType::Fertilizer;
        // Only x differs between the passes: the button's middle, 60 in from its left edge, or 40
        // to the left of that edge.
        slot.x = overShop ? shop.mRect.x + shop.mRect.width / 2 : shop.mRect.x - 40;
        slot.y = shop.mRect.y + shop.mRect.height / 2;
        // The slot is filled in by hand, so the count is raised by hand to match. The touch that
        // ends carries the same number, 7, as the slot it belongs to.
        ++board->touchCount;
        Kavo::Touch touch;
        touch.mPlatformTouch = 7;
        touch.mTapCount = 1;
        board->OnTouchUp(touch);
        EXPECT_EQ(slot.cursor.cursorType, CursorType::Normal) << "the tool is put back either way";
        EXPECT_EQ(listener != nullptr, overShop);
    }
}

TEST_F(GardenBoard, AnEndlessAwardStageDropsTheGardensPrizesWhenTheGardenAllowsThem) {
    state.mGameMode = GameMode::ScaryPotterEndless;
    profile.purchases[kPetEntry] = static_cast<int32_t>(kNoon);
    profile.adventureCompletions = 1;
    Open();
    board->challenge->stageCount = 9;
    std::set<CoinType> kinds;
    // One call need not drop every kind, so the stage is ended 60 times and the set gathers what
    // fell. Comparing whole sets also rules out any other coin.
    for (int32_t i = 0; i < 60; ++i) board->challenge->EndPuzzleStage(4, 2);
    for (Coin* coin = nullptr; board->IterateCoins(coin);) kinds.insert(coin->coinType);
    EXPECT_EQ(kinds, (std::set<CoinType>{CoinType::AwardPresent, CoinType::AwardChocolate, CoinType::DiamondMoneyBag}));
}

// Each stage offers its own eight kinds, for example 24 to 31 for the fog. The roof has six,
// because 33, the pot, and 38, the marigold, are left out of 32 to 39.
TEST_F(GardenBoard, APresentCarriesOneOfItsStagesPlants) {
    Open();
    struct Case {
        BackgroundType stage;
        std::set<int32_t> kinds;
    };
    for (const Case& c : {Case{BackgroundType::Day, {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{BackgroundType::Fog, {24, 25, 26, 27, 28, 29, 30, 31}},
                          Case{BackgroundType::Roof, {32, 34, 35, 36, 37, 39}}}) {
        board->state.background = static_cast<int32_t>(c.stage);
        std::set<int32_t> carried;
        for (int32_t i = 0; i < 200; ++i) {
            Coin* present = board->AddCoin(400, 300, i % 2 == 0 ? CoinType::GardenPresent : CoinType::AwardPresent,
                                           CoinMotion::Coin);
            ASSERT_NE(present, nullptr);
            carried.insert(present->gardenPlant.seedType);
            // Each coin is given back once its plant is read, so 200 presents for each stage do
            // not pile up on the board.
            board->coins.Free(present);
        }
        EXPECT_EQ(carried, c.kinds) << static_cast<int32_t>(c.stage);
    }
}

TEST_F(GardenBoard, TheGloveTakesThePlantOutOfTheWheelbarrowAndPutsACarriedOneIn) {
    profile.purchases[kGloveEntry] = 1;
    profile.purchases[kWheelbarrowEntry] = 1;
    const int32_t index = Add(kPeashooter, 2, 1, GardenKind::Main, 3);
    Open();
    for (int32_t i = 0; i < 31; ++i) garden.Update();
    const Kavo::TRect<int32_t> barrow = board->GetToolBankRect(13);
    BoardTouch& touch = board->touches[0];
    touch.touchId = 1;
    board->activeTouch = &touch;

    // A plant carried with the glove goes into the empty wheelbarrow.
    touch.cursor.cursorType = CursorType::PlantFromGlove;
    // The cursor names the carried plant by its id on the board. Once it is put in the
    // wheelbarrow, the board's plant is gone and only the record remains.
    touch.cursor.gardenPlantId = board->plants.GetId(PlantOf(index));
    // True means that the garden has used the touch; false, as at the end of this test, leaves it
    // to the board.
    EXPECT_TRUE(garden.OnGardenTouch(barrow.x + 5, barrow.y + 5));
    EXPECT_EQ(touch.cursor.cursorType, CursorType::Normal);
    ASSERT_NE(garden.GetWheelbarrowPlant(), nullptr);
    EXPECT_EQ(PlantOf(index), nullptr);

    // The glove on the loaded wheelbarrow takes its plant in hand.
    touch.cursor.cursorType = CursorType::Glove;
    EXPECT_TRUE(garden.OnGardenTouch(barrow.x + 5, barrow.y + 5));
    EXPECT_EQ(touch.cursor.cursorType, CursorType::PlantFromWheelbarrow);
    EXPECT_EQ(touch.cursor.seedType, SeedType::PEASHOOTER);
    // Elsewhere the glove's touch is the board's.
    touch.cursor.cursorType = CursorType::Glove;
    EXPECT_FALSE(garden.OnGardenTouch(barrow.x + 5, barrow.y + barrow.height + 200));
}

TEST_F(GardenBoard, TheAquariumTakesOnlyAWaterPlantFromTheWheelbarrow) {
    constexpr int32_t kLilyPad = 16;
    profile.purchases[StoreItemIndex(StoreItemType::AquariumGarden)] = 1;
    profile.purchases[kWheelbarrowEntry] = 1;
    const int32_t carried = Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    // Set before Open, so the plant begins in the wheelbarrow and not on the board.
    Record(carried).location = static_cast<int32_t>(GardenKind::Wheelbarrow);
    Open();
    garden.SwitchGarden();
    ASSERT_EQ(garden.gardenKind, GardenKind::Aquarium);
    ASSERT_EQ(garden.GetWheelbarrowPlant(), &Record(carried));
    const GardenSpot spot = garden.SpotsOf(GardenKind::Aquarium)[0];
    // 40 points in from the spot's corner. The spot's position goes through the art scale before
    // it is used as a touch position.
    const int32_t x = ScaleByArtScale(spot.x + 40);
    const int32_t y = ScaleByArtScale(spot.y + 40);
    garden.PlaceWheelbarrowPlant(x, y);
    // A refusal changes nothing: the record stays in the wheelbarrow and no plant appears.
    EXPECT_EQ(Record(carried).location, static_cast<int32_t>(GardenKind::Wheelbarrow));
    EXPECT_EQ(PlantOf(carried), nullptr);
    EXPECT_NE(board->messageWidget->GetText().find(L"ZEN_ONLY_AQUATIC_RUDIVU"), std::wstring::npos);

    // Only the kind changes while the point stays the same, so the refusal above came from the
    // kind and not from the place.
    Record(carried).seedType = kLilyPad;
    garden.PlaceWheelbarrowPlant(x, y);
    EXPECT_EQ(Record(carried).location, static_cast<int32_t>(GardenKind::Aquarium));
    EXPECT_EQ(Record(carried).column, spot.column);
    EXPECT_EQ(Record(carried).row, spot.row);
    EXPECT_NE(PlantOf(carried), nullptr);
}

}  // namespace
