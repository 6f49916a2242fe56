/*
 * Checks the money a board drops and the shake it can be given. Loot tests call DropLoot and
 * compare the resulting coin with a roll predicted from the same seed, or raise the drop factor so
 * high that a missing coin can only come from a rule that forbids it. The shake test steps the
 * board through Update until it is at rest again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/EffectTypes.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

class BoardLoot : public ::testing::Test, public BoardFixture {
public:
    BoardLoot() {
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
    }
    /// The one coin on the board, or null.
    static Coin* OnlyCoin(Board& board) {
        // IterateCoins moves the pointer on to the next coin, starting from null. A second step
        // that succeeds means there are at least two coins, so null stands for none as well as for
        // too many.
        Coin* coin = nullptr;
        if (!board.IterateCoins(coin)) return nullptr;
        Coin* next = coin;
        return board.IterateCoins(next) ? nullptr : coin;
    }
    std::vector<Foley> foley;
};

TEST_F(BoardLoot, TheRollPicksDiamondGoldSilverOrNothing) {
    // Indexed by the number of the coin type, with 0 for no coin. The check at the end makes sure
    // that all four outcomes occurred.
    int32_t seen[4] = {};
    for (uint32_t seed = 1; seed < 2000; ++seed) {
        Board& board = Make(GameMode::Adventure, 4);
        profile.purchases[13] = seed % 2;  // the extra seed slot bought
        // Seeded after Make, which may itself use the generator, and again after the roll is read,
        // so that DropLoot draws the same number as its first.
        Kavo::gRandom.Seed(seed);
        const int32_t r = Kavo::RandomInt(30000);
        Kavo::gRandom.Seed(seed);
        foley.clear();
        board.DropLoot(500, 300, 10);
        Coin* coin = OnlyCoin(board);
        CoinType expected = CoinType::None;
        // With a factor of 10, rolls below 140 give a diamond, below 2500 gold and below 25000
        // silver. The remaining 5000 of 30000 give nothing. Without the extra slot a diamond
        // becomes gold.
        if (r < 10 * 14) {
            expected = seed % 2 != 0 ? CoinType::Diamond : CoinType::Gold;
        } else if (r < 10 * 250) {
            expected = CoinType::Gold;
        } else if (r < 10 * 2500) {
            expected = CoinType::Silver;
        }
        if (expected == CoinType::None) {
            EXPECT_EQ(coin, nullptr) << r;
            EXPECT_TRUE(foley.empty());
            EXPECT_FALSE(board.state.lootFlag);
            ++seen[0];
            continue;
        }
        ASSERT_NE(coin, nullptr) << r;
        EXPECT_EQ(coin->coinType, expected) << r;
        EXPECT_EQ(coin->coinMotion, CoinMotion::Coin);
        EXPECT_EQ(foley.front(), Foley::Throw);  // a diamond then chimes as it arrives
        EXPECT_TRUE(board.state.lootFlag);
        ++seen[static_cast<int32_t>(expected)];
    }
    for (int32_t kind = 0; kind < 4; ++kind) EXPECT_GT(seen[kind], 0) << kind;
}

TEST_F(BoardLoot, NothingAfterSeventyWavesAndASureSilverOnTheFirstRunOfLevelEleven) {
    Board& late = Make(GameMode::Adventure, 4);
    late.state.wavesSpawned = 71;
    // At a factor of 1000 the silver limit is 2500000, far above the highest roll, so each call
    // would pay if the wave limit did not stop it.
    for (int32_t i = 0; i < 50; ++i) late.DropLoot(500, 300, 1000);
    EXPECT_EQ(late.coins.LiveCount(), 0u);

    Board& board = Make(GameMode::Adventure, 11, 0);
    board.state.level = 11;
    board.state.currentWave = 6;
    profile.coins = 0;
    // A factor of 1 would normally pay for only 2500 of 30000 rolls, and no seed is set, so the
    // silver coin here is not left to chance.
    board.DropLoot(500, 300, 1);
    Coin* coin = OnlyCoin(board);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->coinType, CoinType::Silver);
    EXPECT_TRUE(coin->needsArrow);
    EXPECT_FLOAT_EQ(coin->posX, 500.0f - 40 - 20);  // silver shifts 20 further left
}

TEST_F(BoardLoot, BowlingDropsNoMoney) {
    Board& board = Make(GameMode::WallnutBowling);
    // The factor of 100 also puts every roll below the silver limit, so only the mode can explain
    // the empty board.
    for (int32_t i = 0; i < 50; ++i) board.DropLoot(500, 300, 100);
    EXPECT_EQ(board.coins.LiveCount(), 0u);
}

TEST_F(BoardLoot, AShakeMovesTheBoardForTwelveTicksAndLeavesItAtRest) {
    Board& board = Start(GameMode::Adventure, 4);
    state.mGameScene = GameScene::Playing;
    const int32_t restX = -board.GetRestCameraX();
    board.ShakeBoard(4, 3);
    EXPECT_EQ(board.state.shakeCountdown, 12);
    EXPECT_EQ(board.state.shakeX, 4);
    EXPECT_EQ(board.state.shakeY, 3);
    bool moved = false;
    for (int32_t t = 0; t < 11; ++t) {
        board.Update();
        // Collected over all ticks, because a single tick may happen to pass through the resting
        // position.
        moved = moved || board.mX != restX || board.mY != 0;
    }
    EXPECT_TRUE(moved);
    // Eleven updates leave one tick, and the twelfth must put the board back exactly, with no
    // offset left over.
    EXPECT_EQ(board.state.shakeCountdown, 1);
    board.Update();
    EXPECT_EQ(board.state.shakeCountdown, 0);
    EXPECT_EQ(board.mX, restX);
    EXPECT_EQ(board.mY, 0);
}

}  // namespace
