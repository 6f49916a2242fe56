/*
 * Builds boards by hand and checks what they decide to draw, mostly by comparing the sorted render
 * list with exact types and orders. A test starts a level through the fixture, sets the scene,
 * writes objects straight into the board's pools, and then calls BuildRenderList, or Draw, which
 * builds the list and walks it. Later tests skip the list and ask the board for single results:
 * fog colours and clearing, progress flags, the level name, the mallet's look and the coin bank's
 * pixels. The game state, player profile and carry are shared with the board by the fixture, so a
 * change made after the board exists shows up in the next call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/StringTable.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

/// The orders and types of the list, in its sorted order.
std::vector<std::pair<RenderObjectType, int32_t>> Entries(const Board& board) {
    std::vector<std::pair<RenderObjectType, int32_t>> entries;
    for (const RenderItem& item : board.renderList) entries.emplace_back(item.type, item.order);
    return entries;
}

// Objects are allocated without going through planting or spawning, so a test picks each render
// order itself and can tell from the list whether the board kept it or replaced it.
class BoardDrawing : public ::testing::Test, public BoardFixture {
protected:
    // The scene is set after InitLevel because the list depends on it, the top bar's order for
    // one. Each call destroys the board of the call before, so a reference from an earlier Play
    // must not be used again.
    Board& Play(GameMode mode, int32_t level) {
        Board& board = Start(mode, level, 1);
        state.mGameScene = GameScene::Playing;
        return board;
    }
    // A gardenIndex of -1 marks a plant on the lawn. It matters for lily pads, which keep their
    // own order only when they have a garden index.
    Plant* AddPlant(Board& board, SeedType type, int32_t row, int32_t order, int32_t gardenIndex = -1) {
        Plant* plant = board.plants.Alloc();
        plant->seedType = type;
        plant->row = row;
        plant->renderOrder = order;
        plant->gardenIndex = gardenIndex;
        return plant;
    }
    // The default x of 500 keeps the zombie well inside the right edge, so it gets its entry in
    // tests that are not about that edge.
    Zombie* AddZombie(Board& board, ZombieType type, int32_t row, int32_t order, int32_t x = 500) {
        Zombie* zombie = board.zombies.Alloc();
        zombie->zombieType = type;
        zombie->row = row;
        zombie->renderOrder = order;
        zombie->x = x;
        return zombie;
    }
};

TEST_F(BoardDrawing, OneRowOfADayFieldSortsIntoTheGroundBandTheObjectsAndTheLayers) {
    Board& board = Play(GameMode::Adventure, 5);
    ASSERT_EQ(board.state.background, static_cast<int32_t>(BackgroundType::Day));
    AddPlant(board, SeedType::PEASHOOTER, 2, 322390);
    // The pad's own order, 322391, does not reach the list. The board puts it at 220002, the
    // ground band of row 2, under the objects of the row, while the peashooter keeps 322390.
    AddPlant(board, SeedType::LILYPAD, 2, 322391);
    // A countdown above zero is what brings the row's ice trail into the list.
    board.state.iceCountdown[2] = 800;
    AddZombie(board, ZombieType::ZOMBIE, 2, 323004);
    board.AddGraveStone(4, 2);

    board.BuildRenderList(false);
    using T = RenderObjectType;
    // Ten thousand orders separate two rows: a shadow in row 2 is at 220003, and one in row 1 at
    // 210003. The single zombie gives two entries, its shadow in the ground band and itself at the
    // order it was given.
    EXPECT_EQ(Entries(board), (std::vector<std::pair<T, int32_t>>{{T::Backdrop, 100000},
                                                                  {T::TopBar, 100001},
                                                                  {T::IceTrail, 220002},
                                                                  {T::Plant, 220002},
                                                                  {T::ZombieShadow, 220003},
                                                                  {T::GridItem, 321003},
                                                                  {T::Plant, 322390},
                                                                  {T::Zombie, 323004},
                                                                  {T::CoinBank, 600000},
                                                                  {T::Interface, 700000},
                                                                  {T::Fade, 900000}}));
    // Index 3 is the plant entry that shares order 220002 with the ice. Type and order do not say
    // which plant it is, so the object pointer is followed to its seed type.
    EXPECT_EQ(board.renderList[3].object != nullptr, true);
    EXPECT_EQ(static_cast<const Plant*>(board.renderList[3].object)->seedType, SeedType::LILYPAD);
}

TEST_F(BoardDrawing, AGardenLilyPadKeepsItsOrderAndOutsidePlayTheTopBarLiesAboveTheField) {
    Board& board = Start(GameMode::Adventure, 5, 1);
    state.mGameScene = GameScene::SeedChoice;
    // With garden index 4 the pad stays at 322391 instead of dropping to the ground band.
    AddPlant(board, SeedType::LILYPAD, 2, 322391, 4);
    board.BuildRenderList(false);
    const auto entries = Entries(board);
    EXPECT_NE(std::ranges::find(entries, std::pair{RenderObjectType::Plant, 322391}), entries.end());
    EXPECT_NE(std::ranges::find(entries, std::pair{RenderObjectType::TopBar, 800000}), entries.end());

    // A running game-over countdown lifts the top bar to 800000 even in the Playing scene, where
    // it would otherwise be at 100001.
    board.state.gameOverCountdown = 1;
    state.mGameScene = GameScene::Playing;
    board.BuildRenderList(false);
    EXPECT_EQ(board.GetTopBarRenderOrder(), 800000);
}

TEST_F(BoardDrawing, InTheShovelLessonTheTopBarLiesUnderTheFieldBeforePlayBegins) {
    Board& board = Start(GameMode::Adventure, 5, 1);
    state.mGameScene = GameScene::SeedChoice;
    EXPECT_EQ(board.GetTopBarRenderOrder(), 800000);
    // The scene is still SeedChoice here, so the tutorial state alone moves the bar from 800000 to
    // 100001.
    board.state.tutorialState = 15;
    EXPECT_EQ(board.GetTopBarRenderOrder(), 100001);
}

TEST_F(BoardDrawing, OnARoofTheZombieWalkingInIsDrawnUnderTheChimneyUntilItReachesTheDoor) {
    Board& board = Start(GameMode::Adventure, 41, 1);
    ASSERT_TRUE(board.StageHasRoof());
    // Rebuilds the list on each call, so a change made just before it counts. It returns all
    // matching orders rather than the first, so a second house front would fail the comparison.
    auto houseFronts = [&board] {
        board.BuildRenderList(false);
        std::vector<int32_t> orders;
        for (const RenderItem& item : board.renderList) {
            if (item.type == RenderObjectType::HouseFront) orders.push_back(item.order);
        }
        return orders;
    };
    state.mGameScene = GameScene::Playing;
    EXPECT_EQ(houseFronts(), std::vector<int32_t>{313101}) << "no zombie walks in: the chimney";

    Zombie* winner = AddZombie(board, ZombieType::ZOMBIE, 2, 400000);
    winner->board = &board;
    // The board finds the entering zombie by its pool id, kept in a static member and so not tied
    // to one board object.
    Board::sZombieEnteringHouse = board.zombies.GetId(winner);
    // Screen y grows downward, so 40 less than the entry height is a zombie still above the door.
    // In the Playing scene this changes nothing, and the order moves to 323101 once the scene is
    // ZombiesWon.
    winner->posY = winner->GetHouseEntryPosY() - 40.0f;
    EXPECT_EQ(houseFronts(), std::vector<int32_t>{313101});
    state.mGameScene = GameScene::ZombiesWon;
    EXPECT_EQ(houseFronts(), std::vector<int32_t>{323101}) << "still coming down the roof";

    winner->posY = winner->GetHouseEntryPosY();
    EXPECT_EQ(houseFronts(), std::vector<int32_t>{341002}) << "at the door: the house's mask";
    state.mGameScene = GameScene::Playing;
    // With the zombie at the door, the Playing scene lists no house front at all: the chimney is
    // left out and the mask needs ZombiesWon.
    EXPECT_TRUE(houseFronts().empty());
}

TEST_F(BoardDrawing, AZombieRightOfTheScreenIsLeftOutOnlyWhileTheBoardRests) {
    Board& board = Play(GameMode::Adventure, 5);
    // The first x that is left out: a zombie at edge is skipped and one at edge - 1 is listed.
    const int32_t edge = kBoardWidth + kBoardOffsetX + kScreenMarginX;
    AddZombie(board, ZombieType::ZOMBIE, 1, 400001, edge);
    AddZombie(board, ZombieType::ZOMBIE, 1, 400002, edge - 1);
    // The bobsled team and the airborne vaulter stand 50 beyond the edge and are listed all the
    // same, one for its type and the other for its phase.
    AddZombie(board, ZombieType::ZOMBIE_BOBSLED_TEAM, 1, 400003, edge + 50);
    Zombie* vaulter = AddZombie(board, ZombieType::ZOMBIE, 1, 400004, edge + 50);
    vaulter->phase = ZombiePhase::VaulterAirborne;
    auto zombieOrders = [&] {
        std::vector<int32_t> orders;
        for (const RenderItem& item : board.renderList) {
            if (item.type == RenderObjectType::Zombie) orders.push_back(item.order);
        }
        return orders;
    };
    board.Move(0, 0);
    board.BuildRenderList(false);
    EXPECT_EQ(zombieOrders(), (std::vector<int32_t>{400002, 400003, 400004}));
    // Once the board is shifted the edge test no longer applies, so 400001 joins the other three
    // although its x has not changed.
    board.Move(-100, 0);
    board.BuildRenderList(false);
    EXPECT_EQ(zombieOrders(), (std::vector<int32_t>{400001, 400002, 400003, 400004}));
}

TEST_F(BoardDrawing, TheDarkPhaseKeepsCoinsIceFogAndTheInterfaceOnly) {
    Board& board = Play(GameMode::Adventure, 5);
    AddPlant(board, SeedType::PEASHOOTER, 1, 312390);
    AddZombie(board, ZombieType::ZOMBIE, 1, 313004);
    // Only the row is set, which is enough for the shadow's order: row 1 gives 210003.
    board.projectiles.Alloc()->row = 1;
    board.PlaceFenkMowers();
    board.AddGraveStone(4, 2);
    board.AddCoin(300, 300, CoinType::Silver, CoinMotion::Coin);
    board.state.iceCountdown[3] = 10;
    // True asks for the dark phase. Plant, zombie, projectile, mowers and grave drop out along
    // with their shadows, while the coin and the ice of row 3 stay.
    board.BuildRenderList(true);
    std::vector<RenderObjectType> types;
    for (const RenderItem& item : board.renderList) types.push_back(item.type);
    using T = RenderObjectType;
    EXPECT_EQ(types,
              (std::vector<T>{T::Backdrop, T::TopBar, T::IceTrail, T::CoinBank, T::Coin, T::Interface, T::Fade}));

    // The same objects are listed again without the dark phase. This shows that they were in the
    // pools all along and that the flag, not their absence, kept them out. The five mowers are one
    // for each row of the day field.
    board.BuildRenderList(false);
    const auto entries = Entries(board);
    EXPECT_NE(std::ranges::find(entries, std::pair{T::ProjectileShadow, 210003}), entries.end());
    EXPECT_EQ(std::ranges::count_if(entries, [](const auto& e) { return e.first == T::Mower; }), 5);
}

TEST_F(BoardDrawing, EqualOrdersPutLayersFirstThenObjectsInTheOrderTheyWereAdded) {
    Board& board = Play(GameMode::Adventure, 5);
    // The plants' ground band meets row 1's ice; zombies of one order keep their pool order.
    board.state.iceCountdown[1] = 50;
    // The order 0 is never used, because a lily pad without a garden index takes its row's ground
    // order, the same as the ice of row 1.
    AddPlant(board, SeedType::LILYPAD, 1, 0);
    std::vector<const Zombie*> added;
    // Six equal orders show whether the sort is stable. If it were not, zombies that overlap could
    // swap places from frame to frame.
    for (int32_t i = 0; i < 6; ++i) added.push_back(AddZombie(board, ZombieType::ZOMBIE, 1, 400000));
    board.BuildRenderList(false);
    std::vector<const void*> sameOrder;
    std::vector<RenderObjectType> ground;
    for (const RenderItem& item : board.renderList) {
        // The zombies' shadows have orders in the ground band, so an order of 400000 picks out the
        // zombies alone. They are compared by address, as nothing else tells them apart.
        if (item.order == 400000) sameOrder.push_back(item.object);
        if (item.order == Board::GetIceRenderOrder(1)) ground.push_back(item.type);
    }
    EXPECT_EQ(sameOrder, std::vector<const void*>(added.begin(), added.end()));
    EXPECT_EQ(ground, (std::vector<RenderObjectType>{RenderObjectType::IceTrail, RenderObjectType::Plant}));
}

TEST_F(BoardDrawing, AFullFieldGetsEveryEntryInOrderAndTheSecondPassVisitsEach) {
    Board& board = Play(GameMode::Adventure, 5);
    // The multiplication scatters the orders so that pool order is not sorted order: zombie 0 gets
    // 400000, zombie 1 gets 402919 and zombie 2 gets 400838. Taking i % 5 keeps the rows on the
    // five-row field.
    for (uint32_t i = 0; i < Board::kZombieCapacity; ++i)
        AddZombie(board, ZombieType::ZOMBIE, static_cast<int32_t>(i % 5),
                  static_cast<int32_t>(400000 + (i * 7919) % 5000));
    for (uint32_t i = 0; i < Board::kPlantCapacity; ++i)
        AddPlant(board, SeedType::PEASHOOTER, static_cast<int32_t>(i % 5),
                 static_cast<int32_t>(300000 + (i * 104729) % 90000));
    // The canvas can be tiny because the test looks at counts and order, never at pixels.
    Kavo::MemoryImage canvas;
    canvas.Reset(64, 48);
    Kavo::Graphics g(&canvas);
    board.Draw(&g);
    // The first frame starts the frame-rate monitor's count at 1, then counts itself.
    EXPECT_EQ(board.state.drawCount, 2);
    // Each walking zombie casts a shadow of its own.
    EXPECT_EQ(board.renderList.size(), 2048u + Board::kZombieCapacity + 5u);
    // The expected size is made up of 2048 plants and zombies, one shadow for each zombie, and the
    // five layers present without ice or fog: backdrop, top bar, coin bank, interface and fade.
    EXPECT_TRUE(std::ranges::is_sorted(board.renderList, {}, &RenderItem::order));
    EXPECT_EQ(board.renderItemsDrawn, static_cast<int32_t>(board.renderList.size()));
    // The second frame has the same number of entries and must fit in the storage of the first, so
    // drawing a steady scene does not reallocate the list.
    const size_t capacity = board.renderList.capacity();
    board.Draw(&g);
    EXPECT_EQ(board.renderList.capacity(), capacity);
}

// Lets a test choose which dialog counts as open through one field. The start value of -1 matches
// none of the ids used here.
class DialogState : public FenkGameState {
public:
    bool IsDialogOpen(int32_t dialogId) const override { return dialogId == openDialog; }
    int32_t openDialog = -1;
};

TEST(BoardDrawingDialogs, OverTheAlmanacOrTheStoreTheBoardDrawsNothing) {
    // The application state and the carry are declared before the board because the board goes on
    // reading them after its construction. They must outlive it.
    DialogState app;
    BoardCarry carry;
    Board board(app, carry);
    Kavo::MemoryImage canvas;
    canvas.Reset(8, 8);
    Kavo::Graphics g(&canvas);
    // For these two ids Draw returns before it counts a frame or builds the list, so both stay at
    // their starting values.
    for (const int32_t dialog : {3, 4}) {
        app.openDialog = dialog;
        board.Draw(&g);
        EXPECT_EQ(board.state.drawCount, 0) << dialog;
        EXPECT_TRUE(board.renderList.empty()) << dialog;
    }
    // An open dialog does not stop the drawing by itself: with id 5 the same board draws its first
    // frame and the count goes to 2.
    app.openDialog = 5;
    board.Draw(&g);
    EXPECT_EQ(board.state.drawCount, 2);
}

TEST_F(BoardDrawing, AFogCellsTintWobblesWithTheCounterAndItsAlphaIsItsDensity) {
    Board& board = Play(GameMode::Adventure, 40);
    board.state.cellRandom[0][0] = 0;
    board.state.fogDensity[0][0] = 200;
    // At counter 0 both sines are zero in cell (0, 0), so the wobble is its base of 13 and blue is
    // 255 - 0 - 13 = 242. Red and green come out 7 lower.
    board.state.mainCounter = 0;
    const Kavo::Color colour = board.GetFogColor(0, 0);
    EXPECT_EQ(colour.mRed, 235);
    EXPECT_EQ(colour.mGreen, 235);
    EXPECT_EQ(colour.mBlue, 242);
    EXPECT_EQ(colour.mAlpha, 200);
    // Row 6 takes the cell value of row 0; at counter 225 the column wave is at its top: w = 13 + 4 sin(36π/7) + 8.
    board.state.cellRandom[3][0] = 10;
    board.state.mainCounter = 125;
    const Kavo::Color later = board.GetFogColor(3, 6);
    // Worked through for column 3, row 6 at counter 125: the column sine is 1 and adds 8, the row
    // sine is about -0.97 and takes off 3.9, so the wobble is about 17.1. Blue is 255 - 10 - 17.1,
    // cut down to 227.
    EXPECT_EQ(later.mBlue, static_cast<int32_t>(255.0 - 10 -
                                                (13 + 4 * std::sin(36 * M_PI / 7 + 125 * 2 * M_PI / 900) +
                                                 8 * std::sin(18 * M_PI / 9 + 125 * 2 * M_PI / 500))));
}

TEST_F(BoardDrawing, ClearingFogThinsARoundedAreaForAPlanternAndADiamondOtherwise) {
    // The expected cells serve both as the return value and as the number of cells changed. The
    // loss is the alpha taken from each: the amount 3 passed in, times 6 with no fog blown away,
    // times 2 at a countdown of 1500, and times 40 at 2500.
    struct Case {
        int32_t column, row, radius, blown, cells, loss;
    };
    // The fog of level 40 starts in column 4, so the plantern's 7 x 5 area (31 cells) is cut at the fog's edge:
    // at column 6, columns 4..8 of it (25 cells); at column 8, columns 5..8 without the two corner cells (18).
    for (const Case c : {Case{6, 2, 4, 0, 25, 6 * 3}, Case{8, 2, 4, 0, 18, 6 * 3}, Case{6, 3, 1, 0, 5, 6 * 3},
                         Case{6, 3, 1, 1500, 5, 2 * 3}, Case{6, 3, 1, 2500, 5, 40 * 3}}) {
        Board& board = Play(GameMode::Adventure, 40);
        ASSERT_EQ(board.GetFogStartColumn(), 4);
        // All cells start at 255, so any other value afterwards marks a cell that was thinned.
        for (auto& column : board.state.fogDensity) column.fill(255);
        board.state.fogBlownCountdown = c.blown;
        // The plant is a local outside the board's pool, and its column and row are all the test
        // gives it.
        Plant plant;
        plant.column = c.column;
        plant.row = c.row;
        EXPECT_EQ(board.ClearFogAroundPlant(plant, c.radius, 3), c.cells) << c.column << " " << c.radius;
        // Counted separately from the return value, so a cell that is reported but not thinned, or
        // thinned but not reported, shows up. The lowest alpha in these cases is 255 - 120 = 135,
        // so the clamp at zero is not reached.
        int32_t thinned = 0;
        for (const auto& column : board.state.fogDensity) {
            for (const int32_t alpha : column) {
                if (alpha == 255) continue;
                ++thinned;
                EXPECT_EQ(alpha, std::max(255 - c.loss, 0));
            }
        }
        EXPECT_EQ(thinned, c.cells);
    }
}

TEST_F(BoardDrawing, TwentyWavesAtTenPerFlagDrawTwoFlagsEachRaisedOnceItsWaveHasCome) {
    Kavo::MemoryImage meter;
    meter.Reset(150, 30);
    // The fill's width is the length the flags are spread over, 107 + 120 = 227. Wave 10 of 20
    // lies at 227 - 60 = 167 and wave 20 at 107, so the meter runs from right to left.
    Kavo::MemoryImage fill;
    fill.Reset(120, 10);
    Kavo::Image* const savedMeter = IMAGE_FLAGMETER;
    Kavo::Image* const savedFill = IMAGE_FLAGMETER_FILL;
    IMAGE_FLAGMETER = &meter;
    IMAGE_FLAGMETER_FILL = &fill;
    Board& board = Play(GameMode::Adventure, 5);
    board.state.numWaves = 20;
    const int32_t y = 700;
    // lo = 107, hi = 227: the first flag at wave 10 lies half way, the second at the left end; both nudged 10.
    board.state.currentWave = 5;
    auto flags = board.GetProgressMeterFlags(100, y);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].x, 167 + 10);
    EXPECT_EQ(flags[1].x, 107 + 10);
    EXPECT_EQ(flags[0].poleRise, -10);
    EXPECT_EQ(flags[0].flagY, y - 10);
    EXPECT_EQ(flags[1].flagY, y);
    board.state.currentWave = 10;
    flags = board.GetProgressMeterFlags(100, y);
    EXPECT_EQ(flags[0].flagY, y - 20);
    EXPECT_EQ(flags[1].flagY, y);
    board.state.currentWave = 20;
    flags = board.GetProgressMeterFlags(100, y);
    EXPECT_EQ(flags[1].flagY, y - 20);
    IMAGE_FLAGMETER = savedMeter;
    IMAGE_FLAGMETER_FILL = savedFill;
}

TEST_F(BoardDrawing, TheLevelNameByMode) {
    const std::wstring level = StringTable::Translate(L"[LEVEL]") + L" ";
    Board& adventure = Play(GameMode::Adventure, 12);
    EXPECT_EQ(adventure.GetLevelName(), level + state.GetStageString(12));
    Board& quick = Play(QuickPlayOfLevel(12), 1);
    // The profile's level is 1 here, so a name for level 12 shows that quick play reads the
    // board's own level.
    quick.state.level = 12;
    EXPECT_EQ(quick.GetLevelName(), level + state.GetStageString(12));
    Board& zen = Play(GameMode::ZenGarden, 1);
    EXPECT_EQ(zen.GetLevelName(), StringTable::Translate(L"[ZEN_GARDEN]"));

    carry.modeNameKey = [] { return std::wstring(L"[SURVIVAL_DAY_NORMAL]"); };
    Board& survival = Play(GameMode::SurvivalFirst, 1);
    EXPECT_EQ(survival.GetLevelName(), L"[SURVIVAL_DAY_NORMAL]");
    survival.challenge->stageCount = 3;  // three stages of one flag... of 10 waves a flag each
    const int32_t flags = survival.GetSurvivalFlagsCompleted();
    // Without a completed flag the name has no suffix, so at least one is needed for the next
    // comparison to test the longer form.
    ASSERT_GE(flags, 1);
    EXPECT_EQ(survival.GetLevelName(),
              StringTable::Translate(L"[SURVIVAL_DAY_NORMAL]") + L" - " + state.GetFlagsCompletedString(flags));
}

}  // namespace

namespace {

/// A button that only keeps what the board sets and counts its draws.
class RecordedButton : public BoardButton {
public:
    void Draw(Kavo::Graphics*) override { ++draws; }
    void Update() override {}
    int32_t draws = 0;
};

// Puts images of known size and recording buttons under the board. The factory must be set before
// a board is made, so it is done in the constructor and not in the tests.
class BoardButtons : public BoardDrawing {
protected:
    BoardButtons() {
        carry.makeButton = [](BoardButtonRole) { return std::make_unique<RecordedButton>(); };
        mallet.Reset(30, 40);
        shovelBank.Reset(70, 72);
        savedMallet = IMAGE_MALLET;
        savedShovelBank = IMAGE_SHOVELBANK;
        IMAGE_MALLET = &mallet;
        IMAGE_SHOVELBANK = &shovelBank;
    }
    // This body runs before the image members are destroyed, so the global handles stop pointing
    // at them in time.
    ~BoardButtons() override {
        IMAGE_MALLET = savedMallet;
        IMAGE_SHOVELBANK = savedShovelBank;
    }
    Kavo::MemoryImage mallet;
    Kavo::MemoryImage shovelBank;
    Kavo::Image* savedMallet = nullptr;
    Kavo::Image* savedShovelBank = nullptr;
};

TEST_F(BoardButtons, TheBoardMakesItsFourButtonsAndTheMalletShowsOnlyInSurvivalOnceItsTutorialBegan) {
    Board& adventure = Play(GameMode::Adventure, 5);
    EXPECT_NE(adventure.GetButton(BoardButtonRole::Menu), nullptr);
    EXPECT_NE(adventure.GetButton(BoardButtonRole::ViewRivuvov), nullptr);
    EXPECT_NE(adventure.GetButton(BoardButtonRole::Side), nullptr);
    // The factory returns a button for whatever role it is asked for, so a null here is the
    // board's own decision.
    EXPECT_EQ(adventure.GetButton(BoardButtonRole::Extra), nullptr);
    EXPECT_TRUE(adventure.GetButton(BoardButtonRole::ViewRivuvov)->mHidden);
    EXPECT_FALSE(adventure.IsSideButtonShown());

    Board& survival = Play(GameMode::SurvivalFirst, 1);
    EXPECT_FALSE(survival.IsSideButtonShown());  // the mallet tutorial has not begun
    // The profile is changed under a living board, and the answer follows at once because it is
    // worked out on each call.
    profile.malletTutorialState = 32;
    EXPECT_TRUE(survival.IsSideButtonShown());
    state.mGameScene = GameScene::ZombiesWon;
    EXPECT_FALSE(survival.IsSideButtonShown());
}

TEST_F(BoardButtons, TheMalletRefillsFromTheBottomWhileItCoolsDown) {
    profile.malletTutorialState = 32;
    Board& board = Play(GameMode::SurvivalFirst, 1);
    // The bank's place is fixed by hand to make the centring plain: x is 100 + (70 - 30) / 2 = 120
    // and y is 10 + (72 - 40) / 2 = 26.
    board.GetButton(BoardButtonRole::Side)->mRect = {100, 10, 70, 72};
    board.challenge->malletCooldown = 2500;
    Board::MalletLook look = board.GetMalletLook();
    EXPECT_EQ(look.x, 100 + (70 - 30) / 2);
    EXPECT_EQ(look.y, 10 + (72 - 40) / 2);
    EXPECT_EQ(look.colour.mRed, 55);
    // At a cooldown of 2500 half of the mallet's 40 rows are revealed. The revealed part starts at
    // 26 + 20 = 46 and reaches the bottom edge, while the whole mallet is dimmed beneath it.
    EXPECT_EQ(look.revealed.height, 20);
    EXPECT_EQ(look.revealed.y, look.y + 20);

    carry.freePlanting = true;  // mallets are free: no cooldown shows
    look = board.GetMalletLook();
    EXPECT_EQ(look.colour.mRed, 255);
    EXPECT_EQ(look.revealed.height, 0);
}

}  // namespace

namespace {

class CoinBankFade : public ::testing::Test, public fenk_test::BoardFixture {};

TEST_F(CoinBankFade, TheCoinBankFadesOverItsLastFifteenTicks) {
    Kavo::MemoryImage bank;
    bank.Reset(4, 4);
    // Opaque white makes the drawn alpha equal to the fade itself. The pixels are written
    // directly, so the image must then be told that they changed.
    std::fill_n(bank.AccessBits(), 16, 0xFFFFFFFFu);
    bank.MarkBitsChanged();
    Kavo::Image* const saved = IMAGE_COINBANK;
    IMAGE_COINBANK = &bank;
    Board& board = Start(GameMode::Adventure, 5, 1);
    state.mGameScene = GameScene::Playing;
    // Each call draws on a new canvas, so nothing from an earlier countdown lies under the sampled
    // pixel.
    auto alphaAt = [&board](int32_t countdown) {
        board.state.coinBankCountdown = countdown;
        Kavo::MemoryImage canvas;
        canvas.Reset(1024, 768);
        Kavo::Graphics g(&canvas);
        board.DrawCoinBank(&g);
        const int32_t x = kCoinBankPos.x + 1;
        // The sampled pixel is one in from the left and top edges of the 4 x 4 bank, away from its
        // border.
        const int32_t y = kCoinBankPos.y - 4 - 1 + 1;
        return static_cast<int32_t>(canvas.AccessBits()[y * 1024 + x] >> 24);  // the pixel's alpha
    };
    EXPECT_EQ(alphaAt(1000), 255);
    EXPECT_EQ(alphaAt(15), 255);
    // The alpha is countdown x 255 / 15, so 7 gives 119 and 1 gives 17. The tolerance of 1 allows
    // for rounding in the blend, and from 15 upward the bank is fully opaque.
    EXPECT_NEAR(alphaAt(7), 7 * 255 / 15, 1);
    EXPECT_NEAR(alphaAt(1), 255 / 15, 1);
    EXPECT_EQ(alphaAt(0), 0) << "gone";
    IMAGE_COINBANK = saved;
}

}  // namespace
