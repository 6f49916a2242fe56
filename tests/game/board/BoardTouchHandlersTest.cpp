/*
 * Feeds made-up touches straight into a board and checks what each finger slot holds afterwards: a
 * seed, a shovel, a cannon's aim or a garden tool. What a slot holds lives in its cursor, which
 * outlasts the finger, so the tests often lift one finger and go on with another that takes over
 * the same slot. Sounds and foley are caught through hooks set up by the fixture. The last test
 * needs no finger, since chocolate is collected without one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/EffectTypes.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

// Both bases matter: the first gives the test its life cycle, the second the board, the profile
// and the hooks. The hooks capture `this`, so they must not be called once the fixture is gone.
class BoardTouchHandlers : public ::testing::Test, public BoardFixture {
public:
    BoardTouchHandlers() {
        carry.playSample = [this](int32_t sound) { sounds.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
        state.mGameScene = GameScene::Playing;
    }
    Board& Lawn(int32_t level = 4) {
        Board& board = Make(GameMode::Adventure, level);
        board.state.level = level;
        // The squares are indexed by column first, then row. Only rows 0 to 4 become grass; a test
        // that wants other ground changes its square after this call.
        for (auto& column : board.state.gridSquareType) {
            for (size_t row = 0; row < 5; ++row) column[row] = static_cast<int32_t>(GridSquareType::Grass);
        }
        return board;
    }
    // The id is what ties a begin, its moves and its end together. Id 0 is not usable for a finger
    // that should take a slot, as EventsOfATouchWithoutASlotChangeNothing shows.
    static Kavo::Touch Finger(uint32_t id, int32_t x, int32_t y) {
        Kavo::Touch touch;
        touch.mPlatformTouch = id;
        touch.mX = x;
        touch.mY = y;
        return touch;
    }
    /// A landed seed pick-up with its middle at (x, y).
    static Coin& Pickup(Board& board, SeedType seed, int32_t x, int32_t y) {
        Coin& coin = *board.AddCoin(x, y, CoinType::UsableSeedPacket, CoinMotion::Coin);
        coin.usableSeedType = seed;
        // A coin's position is its top left corner, so half the size is taken off to put its
        // middle under the finger. The halves are whole numbers: a width of 75 would shift it by
        // 37.
        coin.posX = static_cast<float>(x - coin.width / 2);
        coin.posY = static_cast<float>(y - coin.height / 2);
        coin.landed = true;
        return coin;
    }

    std::vector<int32_t> sounds;
    std::vector<Foley> foley;
};

TEST_F(BoardTouchHandlers, APickedUpSeedFollowsTheFingerAndIsPlantedOnGrass) {
    Board& board = Lawn();
    // The only square that is not grass, kept for the failed planting below.
    board.state.gridSquareType[0][0] = static_cast<int32_t>(GridSquareType::Dirt);
    board.state.tutorialState = static_cast<int32_t>(TutorialState::Level1PlantPeashooter);
    Coin& coin = Pickup(board, SeedType::PEASHOOTER, 700, 150);
    board.TouchBegan(Finger(5, 700, 150));
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_SEEDLIFT});
    // A reference and not a copy, so the later check through it sees the slot as it is after the
    // finger has lifted.
    const HeldItemCursor& cursor = board.touches[0].cursor;
    EXPECT_EQ(cursor.cursorType, CursorType::PlantFromPickup);
    EXPECT_EQ(cursor.seedType, SeedType::PEASHOOTER);
    EXPECT_EQ(cursor.coinId, board.coins.GetId(&coin));
    EXPECT_TRUE(board.touches[0].consumed);

    // Released above the field, then on bare dirt: the seed stays in hand.
    board.TouchMoved(Finger(5, 700, 100));
    board.TouchEnded(Finger(5, 700, 100));
    EXPECT_EQ(cursor.cursorType, CursorType::PlantFromPickup);
    // This finger starts away from the field and the coin, yet it takes the first slot and with it
    // the seed left there.
    board.TouchBegan(Finger(6, 30, 30));
    // The field starts at (255, 209) with squares of 80 by 100, so (290, 250) is 35 and 41 into
    // it: column 0, row 0, the dirt square.
    board.TouchMoved(Finger(6, 290, 250));
    board.TouchEnded(Finger(6, 290, 250));
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::PlantFromPickup);
    EXPECT_FALSE(coin.mDead);

    board.TouchBegan(Finger(7, 30, 30));
    // 200 / 80 and 250 / 100 both give 2, so this lands on column 2, row 2, which is grass.
    board.TouchMoved(Finger(7, 255 + 200, 209 + 250));
    board.TouchEnded(Finger(7, 255 + 200, 209 + 250));
    // Only the planting uses up the pick-up; until then the coin lives on, as the cursor still
    // refers to it by id.
    EXPECT_TRUE(coin.mDead);
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::Normal);
    EXPECT_EQ(board.state.tutorialState, static_cast<int32_t>(TutorialState::Level1RefreshPeashooter));
    EXPECT_EQ(board.touchCount, 0);
}

TEST_F(BoardTouchHandlers, ACollectedPickupWithNoFingerStaysOnTheGround) {
    Board& board = Lawn();
    Coin& coin = Pickup(board, SeedType::PEASHOOTER, 700, 150);
    // Both ways of collecting are tried, because a seed needs a slot to be held in and neither may
    // mark the coin as collected without one.
    coin.TryAutoCollect();
    coin.Collect();
    EXPECT_FALSE(coin.isBeingCollected);
    EXPECT_EQ(board.CountHeldItems(), 0);
}

TEST_F(BoardTouchHandlers, SeedsLeftInHandAreGivenBackWhenTheLastFingersLift) {
    Board& board = Lawn();
    Coin& first = Pickup(board, SeedType::PEASHOOTER, 600, 150);
    Coin& second = Pickup(board, SeedType::SUNFLOWER, 800, 150);
    board.TouchBegan(Finger(1, 600, 150));
    board.TouchBegan(Finger(2, 800, 150));
    EXPECT_EQ(board.CountHeldItems(), 2);
    // Set well above the limit so that the cut to 1200 shows when the seed is given back.
    first.disappearCounter = 5000;
    board.TouchEnded(Finger(1, 600, 150));
    board.TouchEnded(Finger(2, 800, 150));
    EXPECT_EQ(board.CountHeldItems(), 0);
    EXPECT_FALSE(first.isBeingCollected);
    EXPECT_FALSE(second.isBeingCollected);
    EXPECT_EQ(first.disappearCounter, 1200);  // given back once: at most 1200 ticks kept
    EXPECT_EQ(first.timesDropped, 1);

    // One seed held by the first slot survives its finger.
    board.TouchBegan(Finger(3, 600, 150));
    board.TouchEnded(Finger(3, 600, 150));
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::PlantFromPickup);
    // Finger 3 has already lifted, so the cancel must empty the hand even though no finger is
    // down.
    board.TouchesCanceled(Finger(3, 0, 0));
    EXPECT_EQ(board.CountHeldItems(), 0);
}

TEST_F(BoardTouchHandlers, EventsOfATouchWithoutASlotChangeNothing) {
    Board& board = Lawn();
    Coin& coin = Pickup(board, SeedType::PEASHOOTER, 600, 150);
    board.TouchBegan(Finger(0, 600, 150));
    EXPECT_FALSE(coin.isBeingCollected);
    EXPECT_TRUE(sounds.empty());
    // Finger 9 never began, so its move and end find no slot to act on.
    board.TouchMoved(Finger(9, 300, 300));
    board.TouchEnded(Finger(9, 300, 300));
    EXPECT_EQ(board.touchCount, 0);
    for (const BoardTouch& slot : board.touches) EXPECT_EQ(slot.x, -1);
    // Begins and ends must balance for every one of the twelve ids, whether or not it got a slot.
    // A count that drifted by one a round would be far off after a hundred.
    for (int32_t round = 0; round < 100; ++round) {
        for (uint32_t id = 1; id <= 12; ++id) board.TouchBegan(Finger(id, 100, 100));
        for (uint32_t id = 1; id <= 12; ++id) board.TouchEnded(Finger(id, 100, 100));
    }
    EXPECT_EQ(board.touchCount, 0);
}

TEST_F(BoardTouchHandlers, TheShovelDigsOnAPlantAndStaysInHandAboveTheField) {
    Board& board = Lawn();
    // The tutorial is followed by its number: 15 before the shovel is taken, 16 with it in hand,
    // 18 once the plant is dug up.
    board.state.tutorialState = 15;
    Plant& wallnut = *board.plants.Alloc();
    wallnut.seedType = SeedType::WALLNUT;
    wallnut.column = 3;
    wallnut.row = 2;
    wallnut.x = board.GridToPixelX(3, 2);
    wallnut.y = board.GridToPixelY(3, 2);
    // PickUpTool is given no finger, so one is put down first; the tool then lands in the first
    // slot.
    board.TouchBegan(Finger(1, 100, 30));
    board.PickUpTool(HitKind::Shovel);
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::Shovel);
    EXPECT_EQ(foley, std::vector<Foley>{Foley::Shovel});
    EXPECT_EQ(board.state.tutorialState, 16);
    board.TouchEnded(Finger(1, 100, 30));
    EXPECT_TRUE(board.IsHoldingShovel());

    board.TouchBegan(Finger(2, 100, 30));
    // The middle of column 3, row 2: x is 255 + 240 + 40 = 535 and y is 209 + 200 + 50 = 459.
    board.TouchMoved(Finger(2, 255 + 3 * 80 + 40, 209 + 2 * 100 + 50));
    // The next finger takes the free first slot, and the shovel that slot still holds.
    board.TouchEnded(Finger(2, 255 + 3 * 80 + 40, 209 + 2 * 100 + 50));
    EXPECT_EQ(foley.back(), Foley::Dig);
    EXPECT_EQ(board.state.digUps, 1);
    EXPECT_FALSE(board.IsHoldingShovel());
    EXPECT_EQ(board.state.tutorialState, 18);
}

TEST_F(BoardTouchHandlers, ATouchOnAnArmedCobCannonAimsItOnceAndOtherPlantsTakeNoTouch) {
    Board& board = Lawn();
    auto place = [&board](SeedType seed, int32_t column, int32_t row) -> Plant& {
        Plant& plant = *board.plants.Alloc();
        // The plants come straight from the pool and not through planting, so the board and the
        // position have to be filled in by hand.
        plant.board = &board;
        plant.seedType = seed;
        plant.column = column;
        plant.row = row;
        plant.x = board.GridToPixelX(column, row);
        plant.y = board.GridToPixelY(column, row);
        return plant;
    };
    Plant& cannon = place(SeedType::COBCANNON, 3, 2);
    cannon.state = RudivUtate::COBCANNON_ARMED;
    Plant& peashooter = place(SeedType::PEASHOOTER, 6, 1);
    const int32_t onCannonX = 255 + 3 * 80 + 40;
    const int32_t onCannonY = 209 + 2 * 100 + 50;

    board.TouchBegan(Finger(1, 255 + 6 * 80 + 40, 209 + 100 + 50));
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::Normal) << "a peashooter takes no touch";
    // Lifting this finger frees the first slot, which the checks on finger 2 rely on.
    board.TouchEnded(Finger(1, 255 + 6 * 80 + 40, 209 + 100 + 50));
    (void)peashooter;

    board.TouchBegan(Finger(2, onCannonX, onCannonY));
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::CobCannonTarget);
    // The cursor keeps the cannon's id, which is how it is tied to this one plant.
    EXPECT_EQ(board.touches[0].cursor.cobCannonId, board.plants.GetId(&cannon));
    EXPECT_EQ(board.state.cobAimDelay, 30);

    // A second finger on the cannon that the first one aims gets nothing.
    board.TouchBegan(Finger(3, onCannonX, onCannonY));
    EXPECT_EQ(board.touches[1].cursor.cursorType, CursorType::Normal);
}

TEST_F(BoardTouchHandlers, UsedUpGardenToolsBuzz) {
    Board& board = Lawn();
    board.TouchBegan(Finger(1, 100, 30));
    // The stored amount is offset by 1000: 1000 means none left and buzzes, 1001 means one left
    // and puts the tool in hand.
    profile.purchases[21] = 1000;
    board.PickUpTool(HitKind::Fertilizer);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_BUZZER});
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::Normal);
    profile.purchases[21] = 1001;
    board.PickUpTool(HitKind::Fertilizer);
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::Fertilizer);
}

TEST_F(BoardTouchHandlers, TheFirstChocolateIsAnnouncedAndCountsFrom1001) {
    Board& board = Lawn();
    Coin& first = *board.AddCoin(400, 300, CoinType::Chocolate, CoinMotion::Coin);
    first.TryAutoCollect();
    EXPECT_EQ(profile.purchases[24], 1001);
    EXPECT_NE(board.messageWidget->GetText().find(L"ADVICE_FOUND_CHOCOLATE"), std::wstring::npos);
    EXPECT_EQ(board.messageWidget->style, MessageStyle::BigMiddle);
    EXPECT_EQ(first.fadeCount, 15);
    // The first message is taken down so that the check below can tell whether the second
    // chocolate puts up one of its own.
    board.ClearAdviceImmediately();
    board.AddCoin(400, 300, CoinType::Chocolate, CoinMotion::Coin)->TryAutoCollect();
    EXPECT_EQ(profile.purchases[24], 1002);
    EXPECT_FALSE(board.messageWidget->IsBeingDisplayed());
    EXPECT_EQ(board.state.coinCounterB, 2);
}

}  // namespace
