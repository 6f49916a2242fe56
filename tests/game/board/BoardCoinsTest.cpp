#include <gtest/gtest.h>

#include <vector>

#include "game/engine/EffectTypes.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

class BoardCoins : public ::testing::Test, public BoardFixture {
public:
    BoardCoins() {
        carry.playSample = [this](int32_t sound) { sounds.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
        state.mGameScene = GameScene::Playing;
    }
    void Tick(Board& board, int32_t ticks) {
        for (int32_t t = 0; t < ticks; ++t) {
            board.UpdateGameObjects();
            board.RemoveDeadObjects();
        }
    }
    /// Ticks until the coin has landed; the count of ticks it fell.
    static int32_t Land(Coin& coin) {
        int32_t ticks = 0;
        while (!coin.landed && ticks < 5000) {
            coin.Update();
            ++ticks;
        }
        return ticks;
    }
    /// Touches at the coin's middle through the board's hit test, as a finger does.
    static Coin* TapCoin(Board& board, const Coin& coin) {
        HitResult hit;
        const auto x = static_cast<int32_t>(coin.posX) + coin.width / 2;
        const auto y = static_cast<int32_t>(coin.posY) + coin.height / 2;
        if (!board.MouseHitTest(x, y, hit) || hit.kind != HitKind::Coin) return nullptr;
        hit.coin->TouchDown(x, y, 1);
        return hit.coin;
    }

    std::vector<int32_t> sounds;
    std::vector<Foley> foley;
};

TEST_F(BoardCoins, SkySunFallsLandsAndPaysOnArrival) {
    Board& board = Make(GameMode::Adventure, 4);
    board.state.sun = 50;
    Coin* sun = board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->velY, 0.67f);
    EXPECT_GE(sun->groundY, 430);
    EXPECT_LE(sun->groundY, 679);
    EXPECT_FALSE(sun->needsArrow);
    sun->Update();
    EXPECT_FLOAT_EQ(sun->posY, 60.67f);
    Land(*sun);
    EXPECT_EQ(static_cast<int32_t>(sun->posY), sun->groundY);

    ASSERT_EQ(TapCoin(board, *sun), sun);
    EXPECT_EQ(foley, std::vector<Foley>{Foley::Points});
    EXPECT_TRUE(sun->isBeingCollected);
    EXPECT_EQ(board.CountSunInFlight(), 25);
    // A sun on its way cannot be tapped again.
    HitResult again;
    EXPECT_FALSE(board.MouseHitTest(static_cast<int32_t>(sun->posX) + 30, static_cast<int32_t>(sun->posY) + 30, again));

    const float startX = sun->posX;
    sun->Update();
    EXPECT_NEAR(sun->posX, startX - (startX - 22.0f) / 21.0f, 0.01f);
    int32_t ticks = 1;
    while (!sun->mDead && ticks < 1000) {
        const float dx = sun->posX - 22.0f;
        const float dy = sun->posY - 23.0f;
        const bool near = dx * dx + dy * dy < 64.0f;
        sun->Update();
        ++ticks;
        EXPECT_EQ(sun->mDead, near) << ticks;
    }
    EXPECT_EQ(board.state.sun, 75);
}

TEST_F(BoardCoins, ALandedSunFadesAfter750TicksOverFifteen) {
    Board& board = Make(GameMode::Adventure, 4);
    Coin& sun = *board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
    Land(sun);  // the landing tick is the first on the ground
    for (int32_t t = 1; t < 749; ++t) sun.Update();
    EXPECT_EQ(sun.fadeCount, 0);
    sun.Update();
    EXPECT_EQ(sun.fadeCount, 15);
    EXPECT_EQ(sun.GetAlpha(), 255);
    for (int32_t t = 0; t < 14; ++t) sun.Update();
    EXPECT_FALSE(sun.mDead);
    EXPECT_EQ(sun.GetAlpha(), 17);
    sun.Update();
    EXPECT_TRUE(sun.mDead);
}

TEST_F(BoardCoins, DisappearTimesByKindAndGarden) {
    Board& board = Make(GameMode::Adventure, 4);
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Diamond, CoinMotion::Coin)->GetDisappearTime(), 1500);
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin)->GetDisappearTime(), 750);
    Coin& chocolate = *board.AddCoin(400, 300, CoinType::Chocolate, CoinMotion::Coin);
    EXPECT_EQ(chocolate.GetDisappearTime(), 1500);
    state.mGameMode = GameMode::ZenGarden;
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin)->GetDisappearTime(), 6000);
}

TEST_F(BoardCoins, CoinsStayOnTheBoardAndBounceOffItsRightEdge) {
    Board& board = Make(GameMode::Adventure, 4);
    Coin& far = *board.AddCoin(1000, 300, CoinType::Sun, CoinMotion::Coin);
    EXPECT_LE(far.posX, 934.0f);
    Coin& drop = *board.AddCoin(900, 300, CoinType::Sun, CoinMotion::Coin);
    drop.posX = 963.0f;
    drop.velX = 2.0f;
    drop.Update();
    EXPECT_EQ(drop.posX, 964.0f);
    EXPECT_LE(drop.velX, -0.4f);
    EXPECT_GE(drop.velX, -0.8f);
    // A dropped coin lands 45..64 below where it fell, within the lawn.
    EXPECT_EQ(board.AddCoin(400, 100, CoinType::Silver, CoinMotion::Coin)->groundY, 210);
    EXPECT_EQ(board.AddCoin(400, 600, CoinType::Silver, CoinMotion::Coin)->groundY, 570);
    Kavo::gRandom.Seed(5);
    const int32_t ground = board.AddCoin(400, 300, CoinType::Chocolate, CoinMotion::Coin)->groundY;
    EXPECT_GE(ground, 345);
    EXPECT_LE(ground, 364);
    // Awards land 30 higher.
    Kavo::gRandom.Seed(5);
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Trophy, CoinMotion::Coin)->groundY, ground - 30);
}

TEST_F(BoardCoins, InFastForwardAFadingCoinDiesWithinTheLastThree) {
    Board& board = Make(GameMode::SurvivalEndlessFirst);
    state.mFastForward = true;
    ASSERT_TRUE(state.IsFastForward());
    Coin& coin = *board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin);
    board.state.coinPickups = 7;
    coin.StartFade();
    for (int32_t t = 0; t < 4 && !coin.mDead; ++t) coin.Update();
    EXPECT_FALSE(coin.mDead);
    coin.Update();
    EXPECT_TRUE(coin.mDead);
    EXPECT_EQ(coin.fadeCount, 0);
    EXPECT_EQ(board.state.coinPickups, 0);
}

TEST_F(BoardCoins, SilverFliesToTheBankAndPaysTheProfile) {
    Board& board = Make(GameMode::Adventure, 4);
    const int32_t before = profile.GetCoins(false);
    Coin& silver = *board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin);
    Land(silver);
    board.state.coinPickups = 29;
    ASSERT_EQ(TapCoin(board, silver), &silver);
    EXPECT_EQ(board.state.coinBankCountdown, 1000);
    EXPECT_EQ(foley.back(), Foley::Coin);
    for (int32_t t = 0; t < 1000 && !silver.mDead; ++t) silver.Update();
    EXPECT_TRUE(silver.mDead);
    EXPECT_NEAR(silver.posX, 30.0f, 12.0f);
    EXPECT_NEAR(silver.posY, 720.0f, 12.0f);
    EXPECT_EQ(profile.GetCoins(false), before + 1);
    EXPECT_EQ(board.state.coinsCollected, 1);
    EXPECT_EQ(board.state.coinPickups, 30);
}

TEST_F(BoardCoins, TheCoinDrawnInFrontIsHitAndALaterOneWinsATie) {
    Board& board = Make(GameMode::Adventure, 4);
    Coin& first = *board.AddCoin(400, 300, CoinType::Sun, CoinMotion::Coin);
    Coin& second = *board.AddCoin(400, 300, CoinType::Sun, CoinMotion::Coin);
    second.posX = first.posX;
    second.posY = first.posY;
    HitResult hit;
    const auto x = static_cast<int32_t>(first.posX) + 30;
    const auto y = static_cast<int32_t>(first.posY) + 30;
    ASSERT_TRUE(board.MouseHitTest(x, y, hit));
    EXPECT_EQ(hit.coin, &second);
    first.renderOrder += 1;
    ASSERT_TRUE(board.MouseHitTest(x, y, hit));
    EXPECT_EQ(hit.coin, &first);
    // Sun answers 50 beyond its picture; nothing during the fade-out.
    EXPECT_TRUE(board.MouseHitTest(x - 30 - 50, y, hit));
    EXPECT_FALSE(board.MouseHitTest(x - 30 - 51, y - 200, hit));
    board.state.levelFadeCountdown = 10;
    EXPECT_FALSE(board.MouseHitTest(x, y, hit));
}

TEST_F(BoardCoins, TheFirstLevelExplainsSunOnceThenItsTap) {
    Board& board = Make(GameMode::Adventure, 1, 0);
    board.state.level = 1;
    Coin& sun = *board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
    EXPECT_NE(board.messageWidget->GetText().find(L"ADVICE_CLICK_ON_SUN"), std::wstring::npos);
    EXPECT_EQ(board.state.adviceId, 0);
    Land(sun);
    TapCoin(board, sun);
    EXPECT_NE(board.messageWidget->GetText().find(L"ADVICE_CLICKED_ON_SUN"), std::wstring::npos);
    EXPECT_EQ(board.state.adviceId, 1);
}

TEST_F(BoardCoins, AFullPoolTakesNoMoreCoins) {
    Board& board = Make(GameMode::Adventure, 4);
    for (uint32_t i = 0; i < Board::kCoinCapacity; ++i)
        ASSERT_NE(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin), nullptr);
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin), nullptr);
    EXPECT_EQ(board.coins.LiveCount(), Board::kCoinCapacity);
}

TEST_F(BoardCoins, TheSkyDropsSunAsCoins) {
    Board& board = Start(GameMode::Adventure, 4);
    board.state.sunCountdown = 1;
    board.UpdateSunFall();
    ASSERT_EQ(board.coins.LiveCount(), 1u);
    Coin* sun = nullptr;
    ASSERT_TRUE(board.IterateCoins(sun));
    EXPECT_EQ(sun->coinType, CoinType::Sun);
    EXPECT_GE(sun->posX, 255.0f);
    EXPECT_LE(sun->posX, 804.0f);
    EXPECT_FLOAT_EQ(sun->posY, 60.0f);
}

}  // namespace
