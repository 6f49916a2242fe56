#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/EffectTypes.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

// GoogleTest builds a new fixture for each test, so both sound lists start empty. The scene is set
// to Playing here because coins of an ordinary mode stand still in other scenes, and the tests
// that tick a coin would otherwise see no movement.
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
        // The limit of 5000 ends the loop for a coin that never lands. The caller then gets 5000
        // back and a coin whose landed flag is still false.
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
        // The coin is touched only if the board finds a coin at that point, so the result may be a
        // different coin lying in front, or null. Callers compare it with the coin they meant. The
        // kind is checked before hit.coin is read.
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
    // The 25 is counted as in flight from the tap, while the board's sun stays at 50 until the
    // coin arrives and makes it 75.
    EXPECT_EQ(board.CountSunInFlight(), 25);
    // A sun on its way cannot be tapped again.
    HitResult again;
    EXPECT_FALSE(board.MouseHitTest(static_cast<int32_t>(sun->posX) + 30, static_cast<int32_t>(sun->posY) + 30, again));

    const float startX = sun->posX;
    sun->Update();
    // The first tick of flight closes one twenty-first of the distance to x = 22. From x = 400
    // that would be 378 / 21 = 18, so the coin would move to 382.
    EXPECT_NEAR(sun->posX, startX - (startX - 22.0f) / 21.0f, 0.01f);
    int32_t ticks = 1;
    while (!sun->mDead && ticks < 1000) {
        const float dx = sun->posX - 22.0f;
        const float dy = sun->posY - 23.0f;
        // Nearness is measured before the update, since a coin dies on the tick that begins with
        // it less than 8 units from (22, 23), not on the tick that brings it there. The squared
        // distance is compared with 64, which saves a root.
        const bool near = dx * dx + dy * dy < 64.0f;
        sun->Update();
        ++ticks;
        EXPECT_EQ(sun->mDead, near) << ticks;
    }
    EXPECT_EQ(board.state.sun, 75);
}

TEST_F(BoardCoins, OutsidePlayOnlyTheScriptedIntroSceneMovesTheBoardsCoins) {
    for (const GameMode mode : {GameMode::Adventure, GameMode::Intro}) {
        Board& board = Make(mode, 4);
        state.mGameScene = GameScene::SeedChoice;
        Coin& sun = *board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
        sun.Update();
        // One update moves the sky sun by its speed of 0.67 in the intro mode, and by nothing in
        // the Adventure mode, although both are in the same scene.
        EXPECT_FLOAT_EQ(sun.posY, mode == GameMode::Intro ? 60.67f : 60.0f) << static_cast<int32_t>(mode);
    }
}

TEST_F(BoardCoins, ALandedSunFadesAfter750TicksOverFifteen) {
    Board& board = Make(GameMode::Adventure, 4);
    Coin& sun = *board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
    Land(sun);  // the landing tick is the first on the ground
    // With the landing tick counted as the first, these 748 updates bring the sun to 749 ticks on
    // the ground and still no fade. The next one is the 750th and sets the counter to 15.
    for (int32_t t = 1; t < 749; ++t) sun.Update();
    EXPECT_EQ(sun.fadeCount, 0);
    sun.Update();
    EXPECT_EQ(sun.fadeCount, 15);
    EXPECT_EQ(sun.GetAlpha(), 255);
    for (int32_t t = 0; t < 14; ++t) sun.Update();
    EXPECT_FALSE(sun.mDead);
    // Fourteen ticks leave the counter at 1, and 255 * 1 / 15 = 17. The fifteenth tick takes it to
    // zero and the coin dies.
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
    // The mode is changed under the same board, so the silver coin's 750 becomes 6000 through the
    // mode alone.
    state.mGameMode = GameMode::ZenGarden;
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin)->GetDisappearTime(), 6000);
}

TEST_F(BoardCoins, CoinsStayOnTheBoardAndBounceOffItsRightEdge) {
    Board& board = Make(GameMode::Adventure, 4);
    Coin& far = *board.AddCoin(1000, 300, CoinType::Sun, CoinMotion::Coin);
    EXPECT_LE(far.posX, 934.0f);
    Coin& drop = *board.AddCoin(900, 300, CoinType::Sun, CoinMotion::Coin);
    // At speed 2 the coin would reach 965, so it is held at 964 and sent back to the left. It
    // keeps between 0.4 and 0.8 of speed, a fifth to two fifths of what it came with.
    drop.posX = 963.0f;
    drop.velX = 2.0f;
    drop.Update();
    EXPECT_EQ(drop.posX, 964.0f);
    EXPECT_LE(drop.velX, -0.4f);
    EXPECT_GE(drop.velX, -0.8f);
    // A dropped coin lands 45..64 below where it fell, within the lawn.
    EXPECT_EQ(board.AddCoin(400, 100, CoinType::Silver, CoinMotion::Coin)->groundY, 210);
    // A fall from 600 would end at 645..664, below the lawn's limit, so 570 is used. In the same
    // way the fall from 100 would end at 145..164 and is brought down to 210.
    EXPECT_EQ(board.AddCoin(400, 600, CoinType::Silver, CoinMotion::Coin)->groundY, 570);
    // Seeding with the same number before each of the two coins gives both the same random drop,
    // so their landing heights can differ only by the award's 30. The first must lie in 300 + 45
    // to 300 + 64.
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
    // A run of seven pickups is set up so that its loss shows: a coin that fades away uncollected
    // puts the count back to 0.
    board.state.coinPickups = 7;
    coin.StartFade();
    // The coin outlives four updates and dies on the fifth, where at normal speed the fade takes
    // fifteen. The counter must end at exactly 0 and not run below it.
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
    // The count starts one short of thirty, so this single coin completes the run. The count is
    // read again only after the flight, when the coin has been paid.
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
    // The thirtieth in a row earns its achievement, announced.
    EXPECT_TRUE(profile.achievementsEarned[8]);
    EXPECT_TRUE(profile.achievementsShown[8]);
    EXPECT_EQ(board.messageWidget->style, MessageStyle::Achievement);
    EXPECT_EQ(sounds.back(), SOUND_ACHIEVEMENT);
}

TEST_F(BoardCoins, HoldingEightThousandSunEarnsItsAchievementOutsideTheBeghouledModes) {
    Board& board = Make(GameMode::Adventure, 4);
    board.state.sun = 7975;
    // 7975 + 24 = 7999 is one short and must earn nothing; the next single sun reaches 8000
    // exactly, so the limit itself counts.
    board.AddSun(24);
    EXPECT_FALSE(profile.achievementsEarned[9]);
    board.AddSun(1);
    EXPECT_TRUE(profile.achievementsEarned[9]);
    Board& matching = Make(GameMode::Divadorazivu, 4);
    // The profile is shared by both boards, so the flag earned above has to be cleared before the
    // second board can show that 9000 sun earns nothing there.
    profile.achievementsEarned[9] = false;
    matching.AddSun(9000);
    EXPECT_FALSE(profile.achievementsEarned[9]);
}

class BoardAwards : public BoardCoins {
protected:
    BoardAwards() {
        bag.Reset(100, 80);
        trophy.Reset(60, 90);
        savedBag = IMAGE_MONEYBAG_HI_RES;
        savedTrophy = IMAGE_TROPHY_HI_RES;
        IMAGE_MONEYBAG_HI_RES = &bag;
        IMAGE_TROPHY_HI_RES = &trophy;
    }
    // The globals are put back before the two member images are destroyed, and this also happens
    // when an ASSERT ends a test early. Without it later tests would hold pointers to images that
    // are gone.
    ~BoardAwards() override {
        IMAGE_MONEYBAG_HI_RES = savedBag;
        IMAGE_TROPHY_HI_RES = savedTrophy;
    }
    /// A landed award at (x, y), collected.
    static Coin& Collected(Board& board, CoinType type, int32_t x, int32_t y) {
        // The pool must have a free slot, as the new coin is used without a null check. The
        // position is written again afterwards because AddCoin may shift a coin by its kind, and
        // the tests need the exact corner.
        Coin& award = *board.AddCoin(x, y, type, CoinMotion::Coin);
        award.posX = static_cast<float>(x);
        award.posY = static_cast<float>(y);
        award.landed = true;
        award.Collect();
        return award;
    }
    // Every live coin other than the source counts as spilled, so this is right only on a board
    // that held no other coins before. The order is the pool's own, which the fan of the gold
    // coins relies on.
    std::vector<Coin*> Spilled(Board& board, const Coin& source) const {
        std::vector<Coin*> spilled;
        for (Coin& coin : board.coins.Live()) {
            if (&coin != &source) spilled.push_back(&coin);
        }
        return spilled;
    }
    Kavo::MemoryImage bag;
    Kavo::MemoryImage trophy;
    Kavo::Image* savedBag = nullptr;
    Kavo::Image* savedTrophy = nullptr;
};

TEST_F(BoardAwards, AQuickPlayMoneyBagSpillsFiveGoldThatFlyHomeAtAgeEighty) {
    Board& board = Make(GameMode::QuickPlay1, 4);
    Coin& moneyBag = Collected(board, CoinType::MoneyBag, 300, 200);
    EXPECT_EQ(foley.front(), Foley::Coin);
    const std::vector<Coin*> gold = Spilled(board, moneyBag);
    ASSERT_EQ(gold.size(), 5u);
    for (size_t i = 0; i < gold.size(); ++i) {
        const Coin& coin = *gold[i];
        EXPECT_EQ(coin.coinType, CoinType::Gold);
        EXPECT_EQ(coin.coinMotion, CoinMotion::FromSpill);
        // Added at (x + half the bag - 8, y), which a new gold coin moves by its own (-20, -8).
        EXPECT_FLOAT_EQ(coin.posX, 300.0f + 50.0f - 8.0f - 20.0f);
        EXPECT_FLOAT_EQ(coin.posY, 200.0f - 8.0f);
        // Fanned upward from the left to the right: pi/2 + pi i / 6.
        const double angle = 1.5707963267948966 + 3.141592653589793 * static_cast<double>(i + 1) / 6.0;
        // The first coin's angle is 120 degrees, giving a speed of about (4.33, -2.5); the third's
        // is 180 degrees, giving (0, -5); the fifth's is 240 degrees, giving (-4.33, -2.5).
        EXPECT_NEAR(coin.velX, 5.0 * std::sin(angle), 1e-5);
        EXPECT_NEAR(coin.velY, 5.0 * std::cos(angle), 1e-5);
    }
    EXPECT_EQ(moneyBag.fadeCount, Coin::kFadeTicks);
    // Stopping at 79 ticks checks the last moment before the gold collects itself; the single
    // update that follows is the eightieth.
    for (int32_t t = 0; t < 79; ++t) {
        moneyBag.Update();
        for (Coin* coin : gold) coin->Update();
    }
    EXPECT_EQ(moneyBag.fadeCount, Coin::kFadeTicks);  // the bag stands still while it spills
    EXPECT_FALSE(gold[0]->isBeingCollected);
    for (Coin* coin : gold) coin->Update();
    for (Coin* coin : gold) EXPECT_TRUE(coin->isBeingCollected);
    // A level award keeps its fade counter: the level's end takes it off with the board.
    for (int32_t t = 0; t < 100; ++t) moneyBag.Update();
    EXPECT_FALSE(moneyBag.mDead);
    EXPECT_FLOAT_EQ(moneyBag.posX, 300.0f);
}

TEST_F(BoardAwards, ATrophySpillsADiamondStandsThenGlidesToTheMiddleAndGrows) {
    std::vector<ParticleType> started;
    // The callback notes the kind of effect and returns null, so collecting the award has to work
    // without a particle system to hold on to.
    carry.addParticleSystem = [&started](float, float, int32_t, ParticleType type) -> ParticleSystem* {
        started.push_back(type);
        return nullptr;
    };
    Board& board = Make(GameMode::Adventure, 12);
    const int32_t coinsBefore = profile.GetCoins(false);
    Coin& award = Collected(board, CoinType::Trophy, 600, 400);
    EXPECT_EQ(sounds.front(), SOUND_DIAMOND);
    EXPECT_NE(std::find(started.begin(), started.end(), ParticleType::STARBURST), started.end());
    const std::vector<Coin*> spilled = Spilled(board, award);
    ASSERT_EQ(spilled.size(), 1u);
    EXPECT_EQ(spilled[0]->coinType, CoinType::Diamond);
    EXPECT_FLOAT_EQ(spilled[0]->posX, 600.0f + 30.0f - 15.0f - 15.0f);  // a new diamond's own shift
    EXPECT_GE(board.state.levelFadeCountdown, 0);                       // the level is complete
    Coin& diamond = *spilled[0];
    // The trophy must not move during its first 80 ticks, the same age at which the diamond starts
    // for the bank.
    for (int32_t t = 0; t < 80; ++t) {
        award.Update();
        diamond.Update();
    }
    EXPECT_FLOAT_EQ(award.posX, 600.0f);
    EXPECT_FLOAT_EQ(award.posY, 400.0f);
    // The diamond collects itself at age 80 and pays 100 on reaching the bank.
    EXPECT_EQ(diamond.age, 80);
    EXPECT_TRUE(diamond.isBeingCollected);
    for (int32_t t = 0; t < 1000 && !diamond.mDead; ++t) diamond.Update();
    EXPECT_TRUE(diamond.mDead);
    EXPECT_EQ(profile.GetCoins(false), coinsBefore + 100);
    EXPECT_EQ(board.state.diamondsCollected, 1);
    // The award has now had 350 ticks since it stood still. Its centre, taken from its unscaled
    // size, is already at (500, 275), but it is still growing; the full scale of 2 is reached
    // within 50 more.
    for (int32_t t = 0; t < 350; ++t) award.Update();
    EXPECT_NEAR(award.posX + static_cast<float>(award.width) / 2.0f, 500.0f, 0.01f);
    EXPECT_NEAR(award.posY + static_cast<float>(award.height) / 2.0f, 275.0f, 0.01f);
    EXPECT_LT(award.scale, 2.0f);
    for (int32_t t = 0; t < 50; ++t) award.Update();
    EXPECT_FLOAT_EQ(award.scale, 2.0f);
}

TEST_F(BoardAwards, ANearlyFullPoolTakesWhatFitsOfASpillALootOrARefundAndNoSunIsLost) {
    Board& board = Make(GameMode::QuickPlay1, 4);
    // Four slots are left free. The bag takes one, so the spill of five finds room for three.
    for (uint32_t i = 0; i < Board::kCoinCapacity - 4; ++i) {
        ASSERT_NE(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin), nullptr);
    }
    Coin& moneyBag = Collected(board, CoinType::MoneyBag, 300, 200);
    // Five gold coins were due; three fit beside the bag.
    EXPECT_EQ(board.coins.LiveCount(), Board::kCoinCapacity);
    EXPECT_EQ(board.CountCoinsOfType(CoinType::Gold), 3);
    EXPECT_FALSE(moneyBag.mDead);

    // The bag's own collecting sound is cleared first, so an empty list afterwards speaks only of
    // the loot. A drop that finds no room must leave neither a sound nor the loot flag behind.
    foley.clear();
    for (int32_t i = 0; i < 20; ++i) board.DropLoot(500, 300, 1000);
    EXPECT_TRUE(foley.empty());
    EXPECT_FALSE(board.state.lootFlag);

    Plant& wallnut = *board.plants.Alloc();
    wallnut.seedType = SeedType::WALLNUT;
    board.state.sun = 100;
    board.RefundPlant(wallnut);
    // With no slot for a sun coin the refund of 50 goes straight to the board's sun, 100 to 150,
    // rather than being lost.
    EXPECT_EQ(board.state.sun, 150);
    EXPECT_EQ(board.coins.LiveCount(), Board::kCoinCapacity);
}

TEST_F(BoardAwards, PictureKindsTakeTheirPicturesSizeAndBothPacketsTheSeedPackets) {
    struct Case {
        CoinType type;
        int32_t width, height, renderOrder;
    };
    // The stand-in trophy is 60 x 90 and the bag 100 x 80. The plain present keeps the coin's size and layer; the
    // pick-up packet lies under every other coin.
    const Case cases[] = {
        {CoinType::FinalSeedPacket, 65, 90, 800001},  {CoinType::UsableSeedPacket, 65, 90, 500002},
        {CoinType::Trophy, 60, 90, 800001},           {CoinType::MoneyBag, 100, 80, 800001},
        {CoinType::DiamondMoneyBag, 100, 80, 800001}, {CoinType::AwardPlainPresent, 60, 60, 600001},
        {CoinType::Silver, 60, 60, 600001},
    };
    Board& board = Make(GameMode::Adventure, 12);
    for (const Case& c : cases) {
        const Coin& coin = *board.AddCoin(300, 200, c.type, CoinMotion::Coin);
        EXPECT_EQ(coin.width, c.width) << static_cast<int32_t>(c.type);
        EXPECT_EQ(coin.height, c.height) << static_cast<int32_t>(c.type);
        EXPECT_EQ(coin.renderOrder, c.renderOrder) << static_cast<int32_t>(c.type);
    }
    // The whole drawn packet answers a touch, its lower third too, the award's and the pick-up's alike.
    for (const CoinType type : {CoinType::FinalSeedPacket, CoinType::UsableSeedPacket}) {
        // A new board for each packet keeps the other coins out of the way, so a hit can only be
        // this one.
        Board& field = Make(GameMode::Adventure, 12);
        Coin& packet = *field.AddCoin(300, 200, type, CoinMotion::Coin);
        const auto x = static_cast<int32_t>(packet.posX);
        const auto y = static_cast<int32_t>(packet.posY);
        HitResult hit;
        // The point (62, 85) lies inside 65 x 90 but outside the usual 60 x 60, so it answers only
        // if the touch area follows the packet's picture. At 66 across, just past the right edge,
        // nothing answers.
        ASSERT_TRUE(field.MouseHitTest(x + 62, y + 85, hit)) << static_cast<int32_t>(type);
        EXPECT_EQ(hit.coin, &packet);
        EXPECT_FALSE(field.MouseHitTest(x + 66, y + 85, hit)) << static_cast<int32_t>(type);
    }
}

TEST_F(BoardAwards, AdventureLevelFiftysAwardShowersThreeDiamonds) {
    Board& board = Make(GameMode::Adventure, 50);
    board.state.level = 50;
    Coin& award = Collected(board, CoinType::FinalSeedPacket, 600, 400);
    const std::vector<Coin*> spilled = Spilled(board, award);
    // The trophy of level 12 spills a single diamond; this award spills three.
    ASSERT_EQ(spilled.size(), 3u);
    for (const Coin* coin : spilled) EXPECT_EQ(coin->coinType, CoinType::Diamond);
}

TEST_F(BoardAwards, OnlyTheFirstUnlockPresentSpeaksAndTheOthersDieOnArrival) {
    Board& board = Make(GameMode::Adventure, 12);
    Coin& first = Collected(board, CoinType::PresentMiniGames, 300, 300);
    Coin& second = Collected(board, CoinType::PresentPuzzleMode, 320, 300);
    Coin& third = Collected(board, CoinType::PresentMoreWays, 340, 300);
    // Collect writes the unlocks to the profile at once, before any coin has been updated, so they
    // do not depend on the present finishing its flight.
    EXPECT_EQ(profile.progressWords[static_cast<size_t>(ProgressWord::MiniGamesPresent)], 1);
    EXPECT_EQ(profile.progressWords[static_cast<size_t>(ProgressWord::PuzzlesPresent)], 1);
    EXPECT_EQ(profile.moreWaysState, 1);
    for (int32_t t = 0; t < 200; ++t) {
        for (Coin* coin : {&first, &second, &third}) {
            if (!coin->mDead) coin->Update();
        }
    }
    EXPECT_EQ(board.messageWidget->style, MessageStyle::BigMiddleFast);
    EXPECT_EQ(board.state.adviceId, 64);
    EXPECT_FALSE(first.mDead);  // it waits while its message shows
    EXPECT_FALSE(second.mDead);
    // The first two presents are still alive after 200 ticks with the message up. Once it is
    // cleared, a single update is enough for all three to be dead.
    board.ClearAdviceImmediately();
    for (Coin* coin : {&first, &second, &third}) coin->Update();
    EXPECT_TRUE(first.mDead);
    EXPECT_TRUE(second.mDead);
    EXPECT_TRUE(third.mDead);
}

TEST_F(BoardCoins, WantedCoinsShowTheirPickupArrowOnceOnLanding) {
    struct Made {
        float x, y;
        ParticleType type;
    };
    // Where each arrow is made, from the corner of the coin at that moment.
    std::vector<Made> made;
    // The callback reads this coin's position, so the pointer must be set after AddCoin and before
    // the coin's first update. Measuring from the coin's corner keeps any sideways drift of the
    // fall out of the expected offsets.
    const Coin* landing = nullptr;
    carry.addParticleSystem = [&made, &landing](float x, float y, int32_t, ParticleType type) -> ParticleSystem* {
        made.push_back({x - landing->posX, y - landing->posY, type});
        return nullptr;
    };
    struct Case {
        CoinType type;
        int32_t level;
        ParticleType arrow;
        float dx, dy;  // from the coin's corner
    };
    // Silver and gold want an arrow only on a first run of level 11.
    const Case cases[] = {
        {CoinType::Trophy, 4, ParticleType::AWARDPICKUPARROW, 32.0f, -40.0f},
        {CoinType::MoneyBag, 4, ParticleType::AWARDPICKUPARROW, -30.0f, -110.0f},
        {CoinType::AwardPlainPresent, 4, ParticleType::AWARDPICKUPARROW, 50.0f, -45.0f},
        {CoinType::Silver, 11, ParticleType::COINPICKUPARROW, 66.0f, 2.0f},
        {CoinType::Gold, 11, ParticleType::COINPICKUPARROW, 70.0f, -40.0f},
    };
    for (const Case& c : cases) {
        Board& board = Make(GameMode::Adventure, c.level, 0);
        board.state.level = c.level;
        made.clear();
        Coin* coin = board.AddCoin(400, 100, c.type, CoinMotion::Coin);
        ASSERT_NE(coin, nullptr);
        landing = coin;
        ASSERT_TRUE(coin->needsArrow) << static_cast<int32_t>(c.type);
        Land(*coin);
        // Five more updates after landing would make further arrows if the coin did not remember
        // that it has one, and the size check below allows exactly one.
        for (int32_t i = 0; i < 5; ++i) coin->Update();
        ASSERT_EQ(made.size(), 1u) << static_cast<int32_t>(c.type);
        EXPECT_EQ(made[0].type, c.arrow);
        EXPECT_FLOAT_EQ(made[0].x, c.dx) << static_cast<int32_t>(c.type);
        EXPECT_FLOAT_EQ(made[0].y, c.dy) << static_cast<int32_t>(c.type);
        EXPECT_TRUE(coin->hasArrow);
    }
    // A sky sun wants none.
    Board& board = Make(GameMode::Adventure, 4);
    made.clear();
    Coin* sun = board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
    landing = sun;
    Land(*sun);
    sun->Update();
    EXPECT_TRUE(made.empty());
}

TEST_F(BoardCoins, TheCoinDrawnInFrontIsHitAndALaterOneWinsATie) {
    Board& board = Make(GameMode::Adventure, 4);
    Coin& first = *board.AddCoin(400, 300, CoinType::Sun, CoinMotion::Coin);
    Coin& second = *board.AddCoin(400, 300, CoinType::Sun, CoinMotion::Coin);
    // Both coins are put on the same corner so that only their order decides. Equal orders give
    // the later coin, and raising the first by 1 is enough to turn the answer round.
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
    // The point that found a coin just above now finds none, so the countdown alone silences the
    // coins.
    board.state.levelFadeCountdown = 10;
    EXPECT_FALSE(board.MouseHitTest(x, y, hit));
}

TEST_F(BoardCoins, TheHitTestAnswersAsEveryCoinsOwnRuleDoes) {
    // The board's hit test passes over coins far from the point before asking each coin's own rule; over a crowd of
    // every kind, collected or not, lifted presents and equal orders, it must still pick what the rule picks for
    // every point: the front-most coin that holds it, the later one of a tie.
    std::mt19937 random(23);
    // Both ends of the range can come up. The generator's seed is fixed, so a failure repeats with
    // the same library, but the standard leaves the distribution's method open and another library
    // may lay out other crowds.
    const auto uniform = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (const GameMode mode : {GameMode::Adventure, GameMode::WhackAZombie, GameMode::SeedRain}) {
        Board& board = Make(mode, 4);
        for (int32_t i = 0; i < 300; ++i) {
            Coin* coin = board.AddCoin(100, 100, CoinType::Silver, CoinMotion::Coin);
            ASSERT_NE(coin, nullptr);
            // Each coin is made as silver and then overwritten, which gives any mix of kind, size
            // and state without the effects AddCoin has for particular kinds.
            coin->coinType = static_cast<CoinType>(uniform(1, kCoinTypeLast));
            coin->posX = static_cast<float>(uniform(-50, 800)) + 0.5f * static_cast<float>(uniform(0, 1));
            coin->posY = static_cast<float>(uniform(-50, 600));
            coin->width = uniform(0, 120);
            coin->height = uniform(0, 120);
            // Only 21 orders are shared among 300 coins, so ties are certain and the tie rule is
            // really tried.
            coin->renderOrder = uniform(0, 20);
            coin->isBeingCollected = uniform(0, 3) == 0;
            coin->mDead = uniform(0, 15) == 0;
        }
        const CoinHitLevel level{state.IsWhackAZombieLevel(), state.HasSeedPacketPickups(),
                                 board.ActiveCursorType() != CursorType::Normal};
        for (int32_t probe = 0; probe < 3000; ++probe) {
            const int32_t x = uniform(-150, 1100);
            const int32_t y = uniform(-150, 900);
            // Holds takes the point in unscaled units as floats, while CoinHitTest is given the
            // raw integers, so the reference loop has to scale the point itself.
            const float ux = static_cast<float>(x) * kInverseArtScale;
            const float uy = static_cast<float>(y) * kInverseArtScale;
            const Coin* expected = nullptr;
            for (const Coin& coin : board.coins.Live()) {
                // Using >= lets a later coin in pool order replace an equal one. If no coin holds
                // the point, expected stays null and the board must return null too.
                if (coin.Holds(ux, uy, level) && (expected == nullptr || coin.renderOrder >= expected->renderOrder)) {
                    expected = &coin;
                }
            }
            HitResult hit;
            ASSERT_EQ(board.CoinHitTest(x, y, hit), expected)
                << "mode " << static_cast<int>(mode) << " at " << x << ", " << y;
        }
    }
}

TEST_F(BoardCoins, TheFirstLevelExplainsSunOnceThenItsTap) {
    Board& board = Make(GameMode::Adventure, 1, 0);
    board.state.level = 1;
    Coin& sun = *board.AddCoin(400, 60, CoinType::Sun, CoinMotion::FromSky);
    // The first advice appears as soon as the sun is added, before it lands. Neither of the two
    // keys is contained in the other, so each check can pass only for its own message.
    EXPECT_NE(board.messageWidget->GetText().find(L"ADVICE_CLICK_ON_SUN"), std::wstring::npos);
    EXPECT_EQ(board.messageWidget->style, MessageStyle::TutorialLevel1Stay);
    EXPECT_EQ(board.state.adviceId, 0);
    Land(sun);
    TapCoin(board, sun);
    EXPECT_NE(board.messageWidget->GetText().find(L"ADVICE_CLICKED_ON_SUN"), std::wstring::npos);
    EXPECT_EQ(board.messageWidget->style, MessageStyle::TutorialLevel1Stay);
    EXPECT_EQ(board.state.adviceId, 1);
}

TEST_F(BoardCoins, AFullPoolTakesNoMoreCoins) {
    Board& board = Make(GameMode::Adventure, 4);
    for (uint32_t i = 0; i < Board::kCoinCapacity; ++i)
        ASSERT_NE(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin), nullptr);
    // A full pool answers with null and keeps the coins it has; the count does not change.
    EXPECT_EQ(board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin), nullptr);
    EXPECT_EQ(board.coins.LiveCount(), Board::kCoinCapacity);
}

TEST_F(BoardCoins, TheSkyDropsSunAsCoins) {
    Board& board = Start(GameMode::Adventure, 4);
    // One tick is left on the countdown, so the single update below is the one that drops the sun.
    board.state.sunCountdown = 1;
    board.UpdateSunFall();
    ASSERT_EQ(board.coins.LiveCount(), 1u);
    Coin* sun = nullptr;
    // Starting from null, the iteration moves the pointer to the first coin and reports whether
    // there was one.
    ASSERT_TRUE(board.IterateCoins(sun));
    EXPECT_EQ(sun->coinType, CoinType::Sun);
    EXPECT_GE(sun->posX, 255.0f);
    EXPECT_LE(sun->posX, 804.0f);
    EXPECT_FLOAT_EQ(sun->posY, 60.0f);
}

}  // namespace
