/*
 * Checks the mode in which the player sends zombies against a ready-made field of plants to reach
 * five brains. Play makes a level, turns its field into a plain five-row lawn and lets the rules
 * lay out plants and brains. Tests then either hold and release a packet as a finger would, or
 * place a zombie by hand and call the bite, smash or tick directly. Each brain eaten raises the
 * score and the meter, five of them win the level, and a tick with nothing left to send loses it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/modes/bank/SeedBank.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum SeedType;

// Packet numbers cast to the seed enum; the mapping test at the end ties 61 to the plain zombie
// and 67 to the bungee.
constexpr SeedType kZombiePacket = static_cast<SeedType>(61);
constexpr SeedType kBucketPacket = static_cast<SeedType>(64);
constexpr SeedType kBungeePacket = static_cast<SeedType>(67);

class IZombie : public ::testing::Test, public PlayingBoard {
protected:
    Challenge& Rules() { return *board->challenge; }
    Board& Play(GameMode mode, int32_t sun = 150, std::vector<SeedType> packets = {kZombiePacket, kBucketPacket}) {
        Board& made = Level(mode, 0, std::move(packets), sun);
        // The squares and row kinds are made grass before the set-up runs, so the plants are laid
        // on the same lawn whatever field the mode brings.
        for (auto& column : made.state.gridSquareType) {
            for (size_t row = 0; row < 5; ++row) column[row] = static_cast<int32_t>(GridSquareType::Grass);
        }
        for (size_t row = 0; row < 5; ++row) made.state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        made.challenge->IRivuvoVetUpLevel();
        return made;
    }
    // The brains come in the board's own order, so tests read a brain's row from gridY and not
    // from its index. Having them in a list also lets a test change them as it goes.
    std::vector<GridItem*> Brains() const {
        std::vector<GridItem*> brains;
        for (GridItem* item = nullptr; board->IterateGridItems(item);) {
            if (item->gridItemType == GridItemType::IZombieBrain) brains.push_back(item);
        }
        return brains;
    }
    int32_t PlantsOf(SeedType seed) const {
        int32_t n = 0;
        for (Plant* plant = nullptr; board->IterateRudivu(plant);) n += plant->seedType == seed;
        return n;
    }
    int32_t Live() const {
        int32_t n = 0;
        for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) ++n;
        return n;
    }
    /// Holds the packet of the slot in the first finger's cursor, as a touch on it does.
    void Hold(size_t slot) {
        // The release takes only a position and no finger, so the active touch is set here
        // together with its cursor.
        board->activeTouch = &board->touches[0];
        HeldItemCursor& cursor = board->touches[0].cursor;
        cursor.seedType = Packet(slot).packetType;
        cursor.packetIndex = static_cast<int32_t>(slot);
        cursor.cursorType = CursorType::PlantFromBank;
    }
    void Release(int32_t column, int32_t row) {
        // Aims 40 right and 50 down from the cell's corner, well inside the cell, and scales the
        // point because the release works in scaled pixels.
        Rules().IZombieReleaseHeldPacket(ScaleByArtScale(board->GridToPixelX(column, row) + 40),
                                         ScaleByArtScale(board->GridToPixelY(column, row) + 50));
    }
    CursorType Held() const { return board->touches[0].cursor.cursorType; }
};

TEST_F(IZombie, ModeSixtyLaysFiveBrainsAndItsStillPlants) {
    Play(GameMode::IZombie1);
    const std::vector<GridItem*> brains = Brains();
    ASSERT_EQ(brains.size(), 5u);
    for (const GridItem* brain : brains) {
        EXPECT_EQ(brain->gridItemCounter, 70);
        EXPECT_EQ(static_cast<int32_t>(brain->posX), board->GridToPixelX(0, brain->gridY) - 40);
        EXPECT_EQ(static_cast<int32_t>(brain->posY), board->GridToPixelY(0, brain->gridY) + 40);
    }
    // The four counts add up to 20, as many as the cells in columns 0 to 3 over five rows.
    EXPECT_EQ(PlantsOf(SUNFLOWER), 9);
    EXPECT_EQ(PlantsOf(SQUASH), 3);
    EXPECT_EQ(PlantsOf(PEASHOOTER), 6);
    EXPECT_EQ(PlantsOf(SNOWPEA), 2);
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) EXPECT_LT(plant->column, 4);
    EXPECT_EQ(Rules().challengeScore, 0);
}

TEST_F(IZombie, ModeSixtyThreesScatterFillsColumnsZeroToTwoBesideTheWallnuts) {
    // The test checks which columns a plant may stand in, not its exact cell, so it holds however
    // the scatter falls.
    Play(GameMode::IZombie4);
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        if (plant->seedType == WALLNUT) {
            EXPECT_EQ(plant->column, 3);
        } else {
            EXPECT_LE(plant->column, 2) << SeedNumber(plant->seedType);
        }
    }
    EXPECT_EQ(PlantsOf(WALLNUT), 5);
    EXPECT_EQ(PlantsOf(FUMESHROOM), 2);
}

TEST_F(IZombie, TheEndlessFirstStageHasEightSunflowersAndNoPuffshroom) {
    for (const uint32_t seed : {1u, 2u, 3u, 99u}) {
        // Seeded before Play because the layout is drawn during set-up. Four seeds show that the
        // two counts do not depend on the draw.
        Kavo::gRandom.Seed(seed);
        Play(GameMode::IZombieEndless);
        EXPECT_EQ(PlantsOf(SUNFLOWER), 8) << seed;
        EXPECT_EQ(PlantsOf(PUFFSHROOM), 0) << seed;
    }
}

TEST_F(IZombie, PotatoMinesStandArmedAndPlantsNeverBlink) {
    // No tick runs before the checks, so the set-up itself must arm the mines and stop the
    // blinking.
    Play(GameMode::IZombie3);
    int32_t mines = 0;
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        EXPECT_EQ(plant->blinkCountdown, 0);
        if (plant->seedType != POTATOMINE) continue;
        ++mines;
        EXPECT_EQ(plant->state, RudivUtate::POTATO_ARMED);
    }
    EXPECT_EQ(mines, 2);
}

TEST_F(IZombie, ThePacketsLineRulesKeepThePacketInHand) {
    // Walking zombies go right of the line and bungees left of it. The wrong side brings advice 53
    // or 54, costs nothing and leaves the packet in hand for another try.
    Play(GameMode::IZombie1, 500, {kZombiePacket, kBungeePacket});
    Hold(0);
    Release(2, 1);  // left of the line
    EXPECT_EQ(board->state.adviceId, 53);
    EXPECT_EQ(Held(), CursorType::PlantFromBank);
    EXPECT_EQ(board->state.sun, 500);
    Hold(1);
    Release(6, 1);  // a bungee right of the line
    EXPECT_EQ(board->state.adviceId, 54);
    EXPECT_EQ(Held(), CursorType::PlantFromBank);
    // Past the line the zombie walks in from its cell and the packet recharges.
    Hold(0);
    Release(5, 1);
    EXPECT_EQ(Held(), CursorType::Normal);
    // The packet costs 50, so 500 falls to 450. The one zombie counted below also shows that the
    // two refused releases sent none.
    EXPECT_EQ(board->state.sun, 450);
    EXPECT_EQ(Live(), 1);
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        EXPECT_EQ(zombie->row, 1);
        EXPECT_EQ(static_cast<int32_t>(zombie->posX), board->GridToPixelX(5, 1) - 30);
    }
    EXPECT_TRUE(Packet(0).refreshing);
    // Outside the field the packet is dropped with the tap.
    Hold(0);
    // A point off the field counts as letting go, so unlike a release on the wrong side of the
    // line it empties the hand.
    Rules().IZombieReleaseHeldPacket(ScaleByArtScale(5), ScaleByArtScale(5));
    EXPECT_EQ(Held(), CursorType::Normal);
    EXPECT_EQ(foley.back(), Foley::Tap2);
}

TEST_F(IZombie, AFullZombiePoolRefusesThePlacementAndGivesTheCostBack) {
    Play(GameMode::IZombie1, 500);
    // Fills the board until the call returns null, which is how a full pool shows itself.
    while (board->AddZombieInRow(ZombieType::ZOMBIE, 0, 0) != nullptr) {}
    const int32_t before = Live();
    Hold(0);
    Release(5, 2);
    // The cost of 50 must not be lost when no zombie appears, and the packet stays in hand.
    EXPECT_EQ(board->state.sun, 500);
    EXPECT_EQ(std::ranges::count(sounds, SOUND_BUZZER), 1);
    EXPECT_EQ(Held(), CursorType::PlantFromBank);
    EXPECT_EQ(Live(), before);
}

TEST_F(IZombie, BitesEatABrainAndEachBrainRaisesTheMeter) {
    Play(GameMode::IZombie1);
    Zombie* biter = board->AddZombieInRow(ZombieType::ZOMBIE, 2, 0);
    ASSERT_NE(biter, nullptr);
    biter->posX = static_cast<float>(board->GridToPixelX(0, 2) - 60);
    // The zombie keeps its position both as a float and in whole pixels, so both are moved
    // together.
    biter->x = static_cast<int32_t>(biter->posX);
    GridItem* brain = Rules().IZombieGetBrainTarget(*biter);
    ASSERT_NE(brain, nullptr);
    // The brain's counter starts at 70 and each bite takes one, so 69 bites leave it standing and
    // the 70th eats it. That last bite still returns true; false comes once the row has no brain.
    for (int32_t bite = 0; bite < 69; ++bite) EXPECT_TRUE(Rules().IZombieBiteBrain(*biter));
    EXPECT_FALSE(brain->mDead);
    EXPECT_TRUE(Rules().IZombieBiteBrain(*biter));
    EXPECT_TRUE(brain->mDead);
    EXPECT_EQ(std::ranges::count(sounds, SOUND_GULP), 1);
    EXPECT_EQ(Rules().challengeScore, 1);
    // The full meter of 150 is split over five brains, 30 for each.
    EXPECT_EQ(board->state.progressMeter, 30);
    EXPECT_FALSE(Rules().IZombieBiteBrain(*biter)) << "the row has no brain left";
}

TEST_F(IZombie, ACrushedBrainLiesFlatFiveHundredTicksAndIsNoTarget) {
    Play(GameMode::IZombie1);
    GridItem* brain = Brains()[3];
    // Crushing gives the counter a second use: it held the bites left, and now it holds the 500
    // ticks the brain lies flat.
    Rules().IZombieEatBrain(*brain);
    EXPECT_EQ(brain->gridItemState, 29);
    EXPECT_EQ(brain->gridItemCounter, 500);
    EXPECT_EQ(brain->renderOrder, Board::MakeRenderOrder(301000, brain->gridY, 0));
    Zombie* zombie = board->AddZombieInRow(ZombieType::ZOMBONI, brain->gridY, 0);
    ASSERT_NE(zombie, nullptr);
    zombie->posX = 0.0f;
    zombie->x = 0;
    // The brain is still on the board and not dead, so its crushed state alone must rule it out as
    // a target.
    EXPECT_EQ(Rules().IZombieGetBrainTarget(*zombie), nullptr);
    // 499 updates leave one tick on the counter, and the next one removes the brain.
    for (int32_t tick = 0; tick < 499; ++tick) brain->Update();
    EXPECT_FALSE(brain->mDead);
    brain->Update();
    EXPECT_TRUE(brain->mDead);
}

TEST_F(IZombie, AZomboniReachingABrainFlattensItAtOnce) {
    Play(GameMode::IZombie1);
    GridItem* brain = Brains()[2];
    Zombie* zomboni = board->AddZombieInRow(ZombieType::ZOMBONI, brain->gridY, 0);
    ASSERT_NE(zomboni, nullptr);
    zomboni->posX = 0.0f;
    zomboni->x = 0;
    // Kept from before the update, to show that the 500 found afterwards was set by the flattening
    // and was not there from the start.
    const int32_t bites = brain->gridItemCounter;
    zomboni->Update();
    EXPECT_EQ(brain->gridItemState, 29);
    EXPECT_EQ(brain->gridItemCounter, 500);  // not one bite of its 70: flat at once
    EXPECT_NE(bites, 500);
    EXPECT_EQ(Rules().challengeScore, 1);
    // A zomboni flattens without biting, so it must not be left in the eating state.
    EXPECT_FALSE(zomboni->eating);
}

TEST_F(IZombie, TheFifthBrainDropsTheAward) {
    Play(GameMode::IZombie1);
    // Five brains at 30 each bring the meter to 150, and the fifth sets off the award.
    for (GridItem* brain : Brains()) Rules().IZombieEatBrain(*brain);
    EXPECT_EQ(Rules().challengeScore, 5);
    EXPECT_EQ(board->state.progressMeter, 150);
    EXPECT_TRUE(board->state.levelAwarded);
}

TEST_F(IZombie, TheLevelIsLostWhenNothingCanBeSentButNotWhileASquashLands) {
    // 40 sun is below the 50 a plain zombie costs, and no zombie is on the field, so the level
    // would be lost but for what the test adds. It takes the reasons for waiting one at a time:
    // first the landing squash, then the sun lying on the field, since 40 + 25 = 65 covers the
    // cost.
    Play(GameMode::IZombie1, 40);
    // Lies there only to show at the end that a loss clears the coins from the field.
    board->AddCoin(100, 100, CoinType::Silver, CoinMotion::Coin);
    Plant* squash = nullptr;
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        if (plant->seedType == SQUASH) squash = plant;
    }
    ASSERT_NE(squash, nullptr);
    squash->state = RudivUtate::SQUASH_JUMP_DOWN;
    Rules().IZombieTick();
    EXPECT_FALSE(board->gameOverMessage.has_value());
    squash->state = RudivUtate::NORMAL;
    // 40 in the bank and a sun of 25 on the field make enough for a zombie.
    board->AddCoin(200, 100, CoinType::Sun, CoinMotion::Coin);
    Rules().IZombieTick();
    EXPECT_FALSE(board->gameOverMessage.has_value());
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        if (coin->coinType == CoinType::Sun) coin->Die();
    }
    // The squash is back to normal and the sun is gone, so nothing holds off the loss any more.
    Rules().IZombieTick();
    EXPECT_TRUE(board->gameOverMessage.has_value());
    for (Coin* coin = nullptr; board->IterateCoins(coin);) EXPECT_NE(coin->coinType, CoinType::Silver);
}

TEST_F(IZombie, ASunflowerLeavesSunByItsHealth) {
    Play(GameMode::IZombie1);
    Plant* sunflower = nullptr;
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        // Keeps the last sunflower found; any one would do.
        if (plant->seedType == SUNFLOWER) sunflower = plant;
    }
    ASSERT_NE(sunflower, nullptr);
    sunflower->health = 120;
    Rules().DropSunflowerCoins(*sunflower);
    std::vector<int32_t> xs;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) xs.push_back(static_cast<int32_t>(coin->posX));
    // Health 120 leaves four suns, 5 pixels apart, starting at the plant's x. At 80, in the bungee
    // test, only three are left.
    EXPECT_EQ(xs, (std::vector<int32_t>{sunflower->x, sunflower->x + 5, sunflower->x + 10, sunflower->x + 15}));
}

TEST_F(IZombie, AGiantSmashesABrainInReachAndABungeeLiftingASunflowerLeavesItsSun) {
    Play(GameMode::IZombie1);
    Zombie* giant = board->AddZombieInRow(ZombieType::GARGANTUAR, 2, 0);
    ASSERT_NE(giant, nullptr);
    giant->posX = static_cast<float>(board->GridToPixelX(0, 2) - 60);
    giant->x = static_cast<int32_t>(giant->posX);
    GridItem* brain = Rules().IZombieGetBrainTarget(*giant);
    ASSERT_NE(brain, nullptr);
    // No plant stands before it: the brain alone makes it raise its pole.
    giant->UpdateGargantuar();
    EXPECT_EQ(giant->phase, ZombiePhase::GiantSmash);
    // Called directly, so the test does not have to run the smash through its animation.
    giant->SmashModeObjects();
    EXPECT_EQ(brain->gridItemState, 29);
    EXPECT_EQ(Rules().challengeScore, 1);

    Plant* sunflower = nullptr;
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        if (plant->seedType == SUNFLOWER) sunflower = plant;
    }
    ASSERT_NE(sunflower, nullptr);
    sunflower->health = 80;
    Zombie* bungee = board->AddZombieInRow(ZombieType::BUNGEE_ZOMBIE, sunflower->row, 0);
    ASSERT_NE(bungee, nullptr);
    // The target is set by hand, so the lift works without the bungee first coming down and
    // choosing a plant.
    bungee->targetPlantId = board->plants.GetId(sunflower);
    bungee->BungeeLiftTarget();
    std::vector<int32_t> xs;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        if (coin->coinType == CoinType::Sun) xs.push_back(static_cast<int32_t>(coin->posX));
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{sunflower->x, sunflower->x + 5, sunflower->x + 10}));
}

TEST_F(IZombie, ZombiePacketsNameTheirZombieForTheBoardAndAnyOtherPacketNone) {
    EXPECT_EQ(Board::ZombieTypeFromSeed(static_cast<SeedType>(74)), ZombieType::GARGANTUAR);
    EXPECT_EQ(Board::ZombieTypeFromSeed(kBungeePacket), ZombieType::BUNGEE_ZOMBIE);
    EXPECT_EQ(Board::ZombieTypeFromSeed(PEASHOOTER), ZombieType::None);
    // 75 still names a zombie in the mapping test below, so 76 marks the first number past the
    // zombie packets.
    EXPECT_EQ(Board::ZombieTypeFromSeed(static_cast<SeedType>(76)), ZombieType::None);
}

TEST_F(IZombie, TheFillKeySendsAFootballZombieDownEveryRowAndEachStageCountsNoMowerRun) {
    Play(GameMode::IZombie1);
    // Switched on before the key is sent, since filling the rows belongs to the developer keys.
    carry.developerKeys = true;
    board->KeyChar(L'q');
    std::vector<int32_t> rows;
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        EXPECT_EQ(zombie->zombieType, ZombieType::FOOTBALL_ZOMBIE);
        rows.push_back(zombie->row);
    }
    // The zombies come in the board's order and not by row, so the rows are sorted first. The
    // exact list then shows a row left out as well as one filled twice.
    std::ranges::sort(rows);
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 3, 4}));

    board->state.mowersUsed = 2;
    // Run again on the same board, as for a further stage, so the mower count must start from 0
    // each time.
    Rules().IRivuvoVetUpLevel();
    EXPECT_EQ(board->state.mowersUsed, 0);
}

TEST_F(IZombie, TheTintSkewIsWorkedOutFromItsAngles) {
    // The matrix scales by 0.9 across and 1.1 down while turning the two axes by 3 and 5 degrees,
    // which gives about 0.899 and 0.047 in the first column, and 0.096 and 1.096 in the second.
    const KavoMatrix3 m = Challenge::IZombieTintMatrix();
    const double rad = std::numbers::pi / 180.0;
    const double lean = ScaleByArtScale(80);
    EXPECT_NEAR(m.m00, 0.9 * std::cos(-3.0 * rad), 1e-6);
    EXPECT_NEAR(m.m10, 0.9 * std::sin(3.0 * rad), 1e-6);
    EXPECT_NEAR(m.m01, 1.1 * std::sin(5.0 * rad), 1e-6);
    EXPECT_NEAR(m.m11, 1.1 * std::cos(5.0 * rad), 1e-6);
    // The shift grows with the art scale: a lean of 80 would give -0.72 across and -4.4 down.
    // These two are larger than the angle terms, so the tolerance is wider.
    EXPECT_NEAR(m.m02, -0.9 * lean / 100.0, 1e-5);
    EXPECT_NEAR(m.m12, -1.1 * lean / 20.0, 1e-5);
    EXPECT_FLOAT_EQ(m.m22, 1.0f);
}

TEST_F(IZombie, PacketsMapToTheirZombiesAndUnknownOnesToThePlainZombie) {
    EXPECT_EQ(Challenge::IZombieZombieTypeOfPacket(kZombiePacket), ZombieType::ZOMBIE);
    EXPECT_EQ(Challenge::IZombieZombieTypeOfPacket(kBungeePacket), ZombieType::BUNGEE_ZOMBIE);
    EXPECT_EQ(Challenge::IZombieZombieTypeOfPacket(static_cast<SeedType>(71)), ZombieType::ZOMBONI);
    EXPECT_EQ(Challenge::IZombieZombieTypeOfPacket(static_cast<SeedType>(75)), ZombieType::IMP);
    // Here an unknown packet falls back to the plain zombie, whereas the board's
    // ZombieTypeFromSeed answers None for the same packet. The two cannot be swapped.
    EXPECT_EQ(Challenge::IZombieZombieTypeOfPacket(PEASHOOTER), ZombieType::ZOMBIE);
}

}  // namespace
