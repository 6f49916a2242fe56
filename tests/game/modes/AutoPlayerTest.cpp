/*
 * Builds boards for one game mode at a time and checks the next touch AutoPlayer proposes for
 * them, or the outcome it reports. A test arranges plants, zombies, coins or packets, then calls
 * Next with the shared state and a tick. The answer is a tap at x1, y1 or a drag on to x2, y2, and
 * it is compared with positions worked out from the board itself. The squirrel, whack and bowling
 * tests also hand the touch back to the board, which shows that the proposed point really does
 * what it was chosen for.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "framework/foundation/Random.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Coin.h"
#include "game/modes/autoplay/AutoPlayer.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

// Joins gtest's fixture to PlayingBoard, whose state and board the tests use directly. Calling
// Level again inside one test replaces the situation the player sees through the same state.
class Autoplay : public ::testing::Test, public PlayingBoard {
protected:
    // Grass in rows 0 to 4 and dirt in row 5 leave five rows to plant. The sunflower test counts
    // on this: two sunflowers for each of five rows make its ten.
    Board& Field() {
        Board& board = Level(GameMode::Adventure, 4, {SeedType::SUNFLOWER, SeedType::PEASHOOTER, SeedType::SNOWPEA});
        board.state.rowKind.fill(static_cast<int32_t>(RowKind::Grass));
        board.state.rowKind[5] = static_cast<int32_t>(RowKind::Dirt);
        return board;
    }
};

TEST_F(Autoplay, ASunIsTappedBeforeAnythingIsPlanted) {
    Board& board = Field();
    Coin& sun = *board.AddCoin(300, 200, CoinType::Sun, CoinMotion::FromSky);
    AutoPlayer player(false);
    const std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    EXPECT_FALSE(touch->drag);
    // The coin's position is a float and is cut to an integer before half the width is added, so
    // the expected point must be computed in the same order to match exactly.
    EXPECT_EQ(touch->x1, static_cast<int32_t>(sun.posX) + sun.width / 2);
    EXPECT_FALSE(player.Next(state, 105).has_value());  // touches come at least ten ticks apart
}

TEST_F(Autoplay, SunflowersComeFirstThenTheCheapestAttackerGoesToTheThreatenedRow) {
    Board& board = Field();
    AutoPlayer player(false);
    std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    ASSERT_TRUE(touch->drag);
    EXPECT_EQ(touch->x1, board.seedBank->x + Packet(0).x + 32);  // the sunflower's packet
    EXPECT_EQ(touch->x2, board.GridToPixelX(0, 0) + 40);         // the leftmost cell of the first row
    EXPECT_EQ(touch->y2, board.GridToPixelY(0, 0) + 50);

    // With ten sunflowers standing (two per row in play) the attackers come, the cheapest first.
    for (int32_t row = 0; row < 5; ++row) {
        // Columns 0 and 1 are now full in all five rows, so the attacker expected below has column
        // 2 as its leftmost free cell.
        for (int32_t column = 0; column < 2; ++column) board.NewPlant(column, row, SeedType::SUNFLOWER, SeedType::None);
    }
    Zombie* walker = board.AddZombieInRow(ZombieType::ZOMBIE, 3, 0);
    ASSERT_NE(walker, nullptr);
    // Tick 200 is far beyond the ten-tick gap after the touch at 100, so an empty answer could not
    // be blamed on the spacing of touches.
    touch = player.Next(state, 200);
    ASSERT_TRUE(touch.has_value());
    EXPECT_EQ(touch->x1, board.seedBank->x + Packet(1).x + 32);  // the peashooter, 100 against the snow pea's 175
    EXPECT_EQ(touch->x2, board.GridToPixelX(2, 3) + 40);
    EXPECT_EQ(touch->y2, board.GridToPixelY(2, 3) + 50);
}

TEST_F(Autoplay, LosingOnlyTapsTheNarratorOn) {
    Board& board = Field();
    // The same sun is tapped by a player built with false, so the silence below comes from the
    // constructor's flag and not from an empty board.
    board.AddCoin(300, 200, CoinType::Sun, CoinMotion::FromSky);
    AutoPlayer player(true);
    EXPECT_FALSE(player.Next(state, 100).has_value());
}

TEST_F(Autoplay, ModesWhoseMovesComeLaterStopAtOnce) {
    Level(GameMode::UnusedRow70, 0, {});
    AutoPlayer player(false);
    // The player is kept for the modes that follow and must then answer Playing, so NoMoves has to
    // be judged from the present state and not remembered.
    EXPECT_EQ(player.Check(state), AutoPlayer::Outcome::NoMoves);
    EXPECT_EQ(AutoPlayer::NoMovesReason(state), "autoplay: no moves for mode 70 yet");
    // The garden is tended, and plays on until its plants rest; the special modes have their own moves.
    for (const GameMode mode : {GameMode::ZenGarden, GameMode::Grelmish, GameMode::ScaryPotter1, GameMode::IZombie1}) {
        Level(mode, 0, {});
        EXPECT_EQ(player.Check(state), AutoPlayer::Outcome::Playing) << ModeNumber(mode);
    }
    Level(GameMode::Adventure, 4, {});
    EXPECT_EQ(player.Check(state), AutoPlayer::Outcome::Playing);
    EXPECT_EQ(AutoPlayer::NoMovesReason(state), "");
}

TEST_F(Autoplay, TheSquirrelModeDigsUpOnePlantedCellAfterAnotherUntilTheSeventhCatch) {
    // The shovel's button needs a size for its touch to find it.
    Kavo::MemoryImage shovelBank;
    shovelBank.Reset(70, 72);
    // The global is about to point at an image on this test's stack, so it must be put back before
    // the test returns. Only EXPECT checks stand between here and the restore, because a failing
    // ASSERT would return early and leave it dangling.
    Kavo::Image* const saved = IMAGE_SHOVELBANK;
    IMAGE_SHOVELBANK = &shovelBank;
    // Seeding before the level is built makes the draws from gRandom repeat from run to run, so
    // the bound on digs is tested against the same game.
    Kavo::gRandom.Seed(5);
    Board& board = Level(GameMode::Squirrel, 0, {});
    board.state.rowKind.fill(static_cast<int32_t>(RowKind::Grass));
    board.state.rowKind[5] = static_cast<int32_t>(RowKind::Dirt);
    board.state.shovelShown = true;  // as the intro leaves it
    board.challenge->PlantWallnutField();
    board.challenge->SquirrelStart();
    AutoPlayer player(false);
    const Kavo::TRect<int32_t> shovel = board.GetShovelButtonRect();
    uint32_t finger = 1;
    int32_t digs = 0;
    int32_t tick = 100;
    // The order within a tick matters: the board moves on, dead objects are removed, and only then
    // does the player look, so it cannot aim at something already gone. The limit of 20000 ends a
    // run in which the award never comes.
    for (; tick < 20000 && !board.state.levelAwarded; ++tick) {
        board.Update();
        board.RemoveDeadObjects();
        const std::optional<AutoTouch> touch = player.Next(state, tick);
        if (!touch) continue;
        // Next answers with the board's offset included, as the comparison with board.mX +
        // shovel.x shows, so the offset is taken off before the point goes to the board's own
        // touch handlers.
        board.TouchBegan(Finger(finger, touch->x1 - board.mX, touch->y1 - board.mY));
        if (touch->drag) {
            // Nothing is planted: every drag takes the shovel from its button.
            EXPECT_EQ(touch->x1, board.mX + shovel.x + shovel.width / 2);
            ++digs;
            board.TouchMoved(Finger(finger, touch->x2 - board.mX, touch->y2 - board.mY));
            board.TouchEnded(Finger(finger, touch->x2 - board.mX, touch->y2 - board.mY));
        } else {
            board.TouchEnded(Finger(finger, touch->x1 - board.mX, touch->y1 - board.mY));
        }
        // A fresh id keeps this gesture apart from the next one.
        ++finger;
    }
    IMAGE_SHOVELBANK = saved;
    EXPECT_TRUE(board.state.levelAwarded) << "after " << digs << " digs";
    EXPECT_EQ(board.challenge->challengeScore, 7);
    // Five grass rows of nine columns are 45 cells, so a player that digs a cell no more than once
    // stays within this bound.
    EXPECT_LE(digs, 45);
}

TEST_F(Autoplay, AModeLostWithoutAZombieInTheHouseEndsTheRunLost) {
    Board& board = Level(GameMode::IZombie1, 0, {});
    AutoPlayer player(false);
    EXPECT_EQ(player.Check(state), AutoPlayer::Outcome::Playing);
    board.GameOver(nullptr);  // the I-Zombie levels' loss: the death message, no zombies-won scene
    // The scene still says Playing after the loss, so Check has to notice the loss by something
    // other than the scene.
    ASSERT_EQ(state.mGameScene, GameScene::Playing);
    EXPECT_EQ(player.Check(state), AutoPlayer::Outcome::Lost);
}

}  // namespace

namespace {

TEST_F(Autoplay, AWhackStrikesTheZombieNearestTheHouse) {
    Level(GameMode::WhackAZombie, 1, {SeedType::GRAVEBUSTER});
    Zombie* far = board->AddZombieInRow(ZombieType::ZOMBIE, 1, 0);
    Zombie* near = board->AddZombieInRow(ZombieType::ZOMBIE, 3, 0);
    ASSERT_NE(near, nullptr);
    // The far zombie was added first and stands in the lower row, so only a comparison of posX,
    // where smaller is nearer the house, picks the other one.
    far->posX = 700.0f;
    near->posX = 400.0f;
    AutoPlayer player(false);
    const std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    EXPECT_FALSE(touch->drag);
    const Kavo::TRect<int32_t> rect = near->GetZombieRect();
    EXPECT_EQ(touch->x1, rect.x + rect.width / 2);
    // The tap, given to the board, swings the mallet at that zombie.
    Kavo::Touch finger = Finger(1, touch->x1, touch->y1);
    board->TouchBegan(finger);
    EXPECT_TRUE(near->IsDeadOrDying() || near->mDead);
    EXPECT_FALSE(far->IsDeadOrDying());
}

TEST_F(Autoplay, AnArtLevelPlantsThePicturesSeedOnAnEmptyPictureCell) {
    Level(GameMode::ArtChallengeWallnut, 1, {SeedType::PEASHOOTER, SeedType::WALLNUT});
    board->state.rowKind.fill(static_cast<int32_t>(RowKind::Grass));
    Packet(1).active = true;  // ready, as after its first recharge
    AutoPlayer player(false);
    const std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    ASSERT_TRUE(touch->drag);
    // Packet 0 holds a peashooter, so choosing packet 1 shows that the picture decides the seed
    // and not the order in the bank.
    EXPECT_EQ(touch->x1, board->seedBank->x + Packet(1).x + 32);  // the wall-nut
    EXPECT_EQ(touch->x2, board->GridToPixelX(4, 0) + 40);         // the picture's first cell
    EXPECT_EQ(touch->y2, board->GridToPixelY(4, 0) + 50);
}

TEST_F(Autoplay, TheLastStandStartsItsOnslaughtOncePlantingIsDoneAndUsesTheMalletWhenThreatened) {
    // The hook has to be in place before Level builds the board, since the button fetched below is
    // made through it.
    carry.makeButton = [](BoardButtonRole) {
        struct Plain : BoardButton {
            void Draw(Kavo::Graphics*) override {}
            void Update() override {}
        };
        return std::unique_ptr<BoardButton>(std::make_unique<Plain>());
    };
    Level(GameMode::LastStand, 1, {SeedType::PEASHOOTER}, 0);  // nothing can be paid for
    board->state.rowKind.fill(static_cast<int32_t>(RowKind::Grass));
    BoardButton* start = board->GetButton(BoardButtonRole::Extra);
    ASSERT_NE(start, nullptr);
    start->mHidden = true;
    // This update is what brings the hidden button back into view, so it must run before the
    // player looks for something to tap.
    board->challenge->LastStandUpdate();
    AutoPlayer player(false);
    std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    EXPECT_FALSE(touch->drag);
    EXPECT_EQ(touch->x1, board->mX + start->mRect.x + start->mRect.width / 2);
    EXPECT_EQ(touch->y1, board->mY + start->mRect.y + start->mRect.height / 2);
    // Money to plant with: planting comes first.
    board->state.sun = 500;
    touch = player.Next(state, 200);
    ASSERT_TRUE(touch.has_value());
    EXPECT_TRUE(touch->drag);
}

TEST_F(Autoplay, BowlingRollsAWallnutFromTheLeftOfTheRowWithTheNearestZombie) {
    Board& board = Level(GameMode::WallnutBowling, 1, {});
    board.state.rowKind.fill(static_cast<int32_t>(RowKind::Grass));
    board.seedBank->numPackets = static_cast<int32_t>(SeedBank::kPacketSlots);
    board.seedBank->AddConveyorSeed(SeedType::WALLNUT);
    // The new packet travels along the belt first, so that the player finds it in a place from
    // which it can be dragged.
    for (int32_t t = 0; t < 400; ++t) board.seedBank->UpdateConveyorMotion();
    Zombie* far = board.AddZombieInRow(ZombieType::ZOMBIE, 1, 0);
    Zombie* near = board.AddZombieInRow(ZombieType::ZOMBIE, 3, 0);
    ASSERT_TRUE(far != nullptr && near != nullptr);
    far->posX = 800.0f;
    near->posX = 600.0f;
    AutoPlayer player(false);
    const std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    ASSERT_TRUE(touch->drag);
    // Row 3 wins because 600 is less than 800, although the other zombie was added first and
    // stands in a lower row.
    EXPECT_EQ(touch->y2, board.GridToPixelY(0, 3) + 50);
    EXPECT_EQ(touch->x2, board.GridToPixelX(0, 3) + 40);  // the leftmost cell
    // The drag, given to the board, plants the nut there.
    board.TouchBegan(Finger(1, touch->x1, touch->y1));
    board.TouchMoved(Finger(1, touch->x2, touch->y2));
    board.TouchEnded(Finger(1, touch->x2, touch->y2));
    int32_t nuts = 0;
    // The comparison adds 1 for a wall-nut in row 3 and 0 otherwise, so a nut planted in another
    // row would leave the count short.
    for (const ::Plant& plant : board.plants.Live()) nuts += plant.seedType == SeedType::WALLNUT && plant.row == 3;
    EXPECT_EQ(nuts, 1);
}

TEST_F(Autoplay, MatchThreeDragsTheFirstMatchingSwap) {
    Board& board = Level(GameMode::Grelmish, 0, {});
    board.challenge->challengeState = ChallengeState::Normal;
    // Swapping (2, 0) with the cell below lines up three peashooters; nothing earlier matches.
    const std::array<std::pair<int32_t, int32_t>, 3> peas = {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}};
    // The peas lie at (0, 0), (1, 0) and (2, 1) with the wall-nut at (2, 0). Exchanging the two
    // cells of column 2 puts peas in columns 0 to 2 of row 0.
    for (const auto& [column, row] : peas) board.NewPlant(column, row, SeedType::PEASHOOTER, SeedType::None);
    board.NewPlant(2, 0, SeedType::WALLNUT, SeedType::None);
    AutoPlayer player(false);
    const std::optional<AutoTouch> touch = player.Next(state, 100);
    ASSERT_TRUE(touch.has_value());
    EXPECT_TRUE(touch->drag);
    EXPECT_EQ(touch->x1, touch->x2);
    // Only the length of the drag is checked, one row's height at the art's scale, so the test
    // does not depend on where inside the cell the drag begins.
    EXPECT_EQ(touch->y2 - touch->y1, ScaleByArtScale(board.GridToPixelY(2, 1) - board.GridToPixelY(2, 0)));
}

}  // namespace
