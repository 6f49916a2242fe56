/*
 * Checks the rules of several small game modes: portals, squirrels, raining seeds and the
 * zombie-whacking hint. A test sets up a grass lawn, starts the mode, places objects or sets
 * counters by hand, and calls the mode's own tick instead of updating the whole board. Results are
 * read from the objects on the lawn and from the challenge and board state. Because objects and
 * timers do not advance by themselves here, some tests update or zero them directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum SeedType;

class LawnModes : public ::testing::Test, public PlayingBoard {
protected:
    Challenge& Rules() { return *board->challenge; }
    Board& Play(GameMode mode, std::vector<SeedType> packets = {PEASHOOTER}) {
        Board& made = Level(mode, 0, std::move(packets));
        // The lawn is made plain grass in all five rows, whatever ground the mode would have, so
        // plants and zombies can be placed in any of them.
        for (auto& column : made.state.gridSquareType) {
            for (size_t row = 0; row < 5; ++row) column[row] = static_cast<int32_t>(GridSquareType::Grass);
        }
        for (size_t row = 0; row < 5; ++row) made.state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        return made;
    }
    std::vector<GridItem*> Items(GridItemType type) const {
        std::vector<GridItem*> found;
        for (GridItem* item = nullptr; board->IterateGridItems(item);) {
            if (item->gridItemType == type) found.push_back(item);
        }
        return found;
    }
    // Both shapes count. A portal leads to the other one of its own shape.
    std::vector<GridItem*> Portals() const {
        std::vector<GridItem*> found;
        for (GridItem* item = nullptr; board->IterateGridItems(item);) {
            if (item->gridItemType == GridItemType::PortalCircle || item->gridItemType == GridItemType::PortalSquare) {
                found.push_back(item);
            }
        }
        return found;
    }
    int32_t Live() const {
        int32_t n = 0;
        for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) ++n;
        return n;
    }
};

TEST_F(LawnModes, TheStartingPortalsGiveTheirPathsAndRowWeights) {
    Play(GameMode::PortalCombat);
    Rules().PortalCombatStart();
    // The rows mirror each other around the middle. Rows with the shortest path, 3, get no weight
    // and those with the longest, 17, get full weight.
    const std::vector<int32_t> lengths = {17, 3, 10, 3, 17};
    const std::vector<float> weights = {1.0f, 0.0f, 0.2f, 0.0f, 1.0f};
    for (int32_t row = 0; row < 5; ++row) {
        EXPECT_EQ(Rules().PortalPathLength(row), lengths[static_cast<size_t>(row)]) << row;
        EXPECT_FLOAT_EQ(Rules().PortalRowSpawnWeight(row), weights[static_cast<size_t>(row)]) << row;
    }
    // By wave 6 the shortest rows have risen from 0 to 0.01, while the middle row keeps its 0.2.
    board->state.currentWave = 6;
    EXPECT_FLOAT_EQ(Rules().PortalRowSpawnWeight(1), 0.01f);
    EXPECT_FLOAT_EQ(Rules().PortalRowSpawnWeight(2), 0.2f);
}

TEST_F(LawnModes, APeaThroughAPortalFliesOnFromItsPartnerAtTheSameHeight) {
    Play(GameMode::PortalCombat);
    Rules().PortalCombatStart();
    // The square portal at column 2 of row 0 leads to column 9 of row 1.
    Projectile* pea = board->AddProjectile(0, 0, 0, 0, ProjectileType::Pea);
    ASSERT_NE(pea, nullptr);
    pea->row = 0;
    const Kavo::TRect<int32_t> rect = pea->GetHitRect();
    // Distance from the pea's x to the middle of its hit rectangle. Taking it off again places
    // that middle, not the left edge, at the wanted spot.
    const int32_t offset = rect.x + rect.width / 2 - pea->x;
    pea->x = board->GridToPixelX(2, 0) + 20 - offset;
    pea->y = 100;
    pea->shadowY = 180.0f;
    Rules().PortalCombatTick();
    EXPECT_EQ(pea->row, 1);
    // It comes out with its middle 10 right of the left edge of column 9.
    EXPECT_EQ(pea->x, board->GridToPixelX(9, 1) - offset + 10);
    // One row down adds 100 to both the pea and its shadow, so the 80 between them, which is its
    // height, stays the same.
    EXPECT_EQ(pea->y, 200);
    EXPECT_FLOAT_EQ(pea->shadowY, 280.0f);
    // The remembered column is what keeps the next tick from sending the pea back.
    EXPECT_EQ(pea->lastPortalColumn, 9);
    // Out of the portal of column 9 it is not carried back by it.
    Rules().PortalCombatTick();
    EXPECT_EQ(pea->row, 1);
}

TEST_F(LawnModes, AZombieOutOfAPortalIsNotCarriedBackByIt) {
    Play(GameMode::PortalCombat);
    Rules().PortalCombatStart();
    Zombie* zombie = board->AddZombieInRow(ZombieType::ZOMBIE, 1, 0);
    ASSERT_NE(zombie, nullptr);
    const int32_t px = board->GridToPixelX(9, 1);
    zombie->x = px;
    zombie->posX = static_cast<float>(px);
    // The hit rectangle does not start at x. Subtracting the shift puts its left edge exactly on
    // column 9, over the portal.
    const int32_t rectShift = zombie->GetZombieRect().x - zombie->x;
    zombie->x = px - rectShift;
    zombie->posX = static_cast<float>(zombie->x);
    Rules().PortalCombatTick();
    // The zombie went from column 9 of row 1 to column 2 of row 0, and column 2 is now the
    // remembered one.
    EXPECT_EQ(zombie->row, 0);
    EXPECT_EQ(zombie->portalLastX, 2);
    // Put back at the portal of column 9 with that column remembered, it stays.
    zombie->portalLastX = 9;
    zombie->SetRow(1);
    zombie->x = px - rectShift;
    zombie->posX = static_cast<float>(zombie->x);
    Rules().PortalCombatTick();
    EXPECT_EQ(zombie->row, 1);
}

TEST_F(LawnModes, PortalsMoveEverySixThousandTicksAnnouncedAndNeverToTheTopRowOrFirstColumn) {
    Play(GameMode::PortalCombat);
    Rules().PortalCombatStart();
    int32_t moves = 0;
    int32_t announced = 0;
    std::vector<int32_t> moveTicks;
    // The first move comes at 9000 and six more follow 6000 apart, the last at 45000, the final
    // tick of the loop.
    for (int32_t tick = 1; tick <= 9000 + 6000 * 6; ++tick) {
        const int32_t before = Rules().challengeStateCounter;
        // Taken before the tick, so that a portal missing from this list must be the one just
        // opened.
        const std::vector<GridItem*> standing = Portals();
        Rules().PortalCombatTick();
        // The message is counted when 500 ticks are left before the move.
        if (board->state.adviceId == 43 && Rules().challengeStateCounter == 500) ++announced;
        // A relocation opens one portal and closes another, which goes at once without its picture.
        for (GridItem* item : Portals()) item->Update();
        // The counter runs down, so a rise means it was set anew for the next move.
        if (Rules().challengeStateCounter > before) {
            ++moves;
            moveTicks.push_back(tick);
            int32_t opened = 0;
            for (GridItem* portal : Portals()) {
                if (std::ranges::find(standing, portal) != standing.end()) continue;
                ++opened;
                EXPECT_GE(portal->gridX, 1);
                EXPECT_GE(portal->gridY, 1);
            }
            // A move replaces one portal, not a pair. The total stays at four, two of them
            // circles.
            EXPECT_EQ(opened, 1);
        }
    }
    EXPECT_EQ(moves, 7);
    EXPECT_EQ(announced, 7);
    ASSERT_FALSE(moveTicks.empty());
    EXPECT_EQ(moveTicks[0], 9000);
    EXPECT_EQ(moveTicks[1], 15000);
    EXPECT_EQ(Portals().size(), 4u);
    EXPECT_EQ(Items(GridItemType::PortalCircle).size(), 2u);
}

TEST_F(LawnModes, SquirrelsRunToAPlantedNeighbourOrAreCaught) {
    Play(GameMode::Squirrel);
    // The wall-nuts come first, for the squirrels hide under plants.
    Rules().PlantWallnutField();
    Rules().SquirrelStart();
    const std::vector<GridItem*> squirrels = Items(GridItemType::Squirrel);
    // Seven to catch and one decoy, told apart by its state 13.
    ASSERT_EQ(squirrels.size(), 8u);
    GridItem* decoy = nullptr;
    for (GridItem* squirrel : squirrels) {
        if (squirrel->gridItemState == 13) decoy = squirrel;
    }
    ASSERT_NE(decoy, nullptr);
    EXPECT_GE(decoy->gridX, 4);
    // Uncovering the decoy brings a plain zombie and says so.
    const int32_t zombiesBefore = Live();
    board->GetTopPlantAt(decoy->gridX, decoy->gridY, TopPlant::EatingOrder)->Kill();
    Rules().SquirrelTick();
    EXPECT_EQ(Live(), zombiesBefore + 1);
    EXPECT_TRUE(decoy->mDead);
    EXPECT_NE(board->messageWidget->GetText().find(L"ADVICE_SQUIRREL_ZOMBIE"), std::wstring::npos);

    // Every plant gone: each squirrel is caught where it stands, and the seventh catch ends the level.
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) plant->Kill();
    Rules().SquirrelTick();
    // Eight less the decoy, which brought a zombie and gave no score.
    EXPECT_EQ(Rules().challengeScore, 7);
    EXPECT_EQ(board->state.progressMeter, 150);
    EXPECT_TRUE(board->state.levelAwarded);
}

TEST_F(LawnModes, ASquirrelFleesOnlyOntoAPlantedCellWithoutASquirrel) {
    Play(GameMode::Squirrel);
    // Clears what the mode placed itself, so that these two squirrels are the only ones that
    // matter.
    for (GridItem* item = nullptr; board->IterateGridItems(item);) item->Die();
    GridItem* squirrel = board->NewGridItem(GridItemType::Squirrel, 4, 2);
    squirrel->gridItemState = 6;
    GridItem* other = board->NewGridItem(GridItemType::Squirrel, 3, 2);
    other->gridItemState = 6;
    board->NewPlant(3, 2, WALLNUT, None);  // taken by the other squirrel
    // Column 3 is planted but taken, and the cells above and to the right are bare. That leaves
    // one place to flee to, so the result does not hang on chance.
    board->NewPlant(4, 3, WALLNUT, None);  // free: below
    Rules().SquirrelFlee(*squirrel);
    EXPECT_EQ(squirrel->gridX, 4);
    EXPECT_EQ(squirrel->gridY, 3);
    EXPECT_EQ(squirrel->gridItemState, 9);
    EXPECT_EQ(squirrel->gridItemCounter, 50);
}

TEST_F(LawnModes, RainingSeedsFallEveryFiveHundredToANineHundredAndNinetyNineTicks) {
    Play(GameMode::ItsRainingSeeds);
    // With 1 left, the next tick drops a packet and draws a new wait of 500 to 999.
    Rules().challengeStateCounter = 1;
    Rules().RainingSeedsTick();
    std::vector<Coin*> coins;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) coins.push_back(coin);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->coinType, CoinType::UsableSeedPacket);
    EXPECT_EQ(coins[0]->coinMotion, CoinMotion::FromSkySlow);
    EXPECT_GE(Rules().challengeStateCounter, 500);
    EXPECT_LT(Rules().challengeStateCounter, 1000);
}

TEST_F(LawnModes, TheLilyPadChanceFallsWithThePadsAndNoSunflowerEverFalls) {
    Play(GameMode::ItsRainingSeeds);
    auto padShare = [&](int32_t draws) {
        int32_t pads = 0;
        for (int32_t i = 0; i < draws; ++i) {
            const SeedType seed = Rules().PickRainingSeed();
            EXPECT_NE(seed, SUNFLOWER);
            EXPECT_NE(seed, UMBRELLA);
            // A match adds 1. The cast in the return keeps the division from cutting the share
            // down to 0.
            pads += seed == LILYPAD;
        }
        return static_cast<double>(pads) / draws;
    };
    // The margin allows 1080 to 1320 pads in 4000 draws, about four standard deviations either
    // way, so chance rarely fails it.
    EXPECT_NEAR(padShare(4000), 0.30, 0.03);
    // Fills rows 0 and 1, nine pads each.
    for (int32_t i = 0; i < 18; ++i) board->NewPlant(i % 9, i / 9, LILYPAD, None);
    EXPECT_NEAR(padShare(4000), 0.01, 0.01);
}

TEST_F(LawnModes, APlayerWithNoSeedThatMayFallGetsPeashooters) {
    Play(GameMode::ItsRainingSeeds);
    profile.level = 1;
    profile.adventureCompletions = 0;  // only the peashooter and the sunflower are known
    for (int32_t i = 0; i < 50; ++i) {
        const SeedType seed = Rules().PickRainingSeed();
        // The sunflower is known but may not fall, which leaves the peashooter. Lily pads fall
        // without being among the seeds the player has.
        EXPECT_TRUE(seed == PEASHOOTER || seed == LILYPAD) << SeedNumber(seed);
    }
    // With no seed at all that may fall, the draw does not wait for one: the packet carries a peashooter.
    PlayerProfile* player = state.mPlayerInfo;
    // Without a profile no seed is available, which the assertion confirms before drawing. The
    // pointer is put back after the loop.
    state.mPlayerInfo = nullptr;
    ASSERT_EQ(state.GetSeedsAvailable(), 0);
    for (int32_t i = 0; i < 50; ++i) {
        const SeedType seed = Rules().PickRainingSeed();
        EXPECT_TRUE(seed == PEASHOOTER || seed == LILYPAD) << SeedNumber(seed);
    }
    state.mPlayerInfo = player;
}

TEST_F(LawnModes, TheWhackHintWaitsThenFlashesThePackets) {
    Play(GameMode::WhackAZombie);
    board->state.sun = 0;
    Rules().WhackTutorialTick();
    // With no sun the hint holds back; at 50 it starts.
    EXPECT_EQ(board->state.tutorialState, 0);
    board->state.sun = 50;
    Rules().WhackTutorialTick();
    EXPECT_EQ(board->state.tutorialState, 28);
    EXPECT_EQ(board->state.tutorialTimer, 1500);
    // Zeroed by hand to skip the wait of 1500, since a hint step moves on once its timer has run
    // out.
    board->state.tutorialTimer = 0;
    Rules().WhackTutorialTick();
    EXPECT_EQ(board->state.tutorialState, 29);
    EXPECT_EQ(board->state.tutorialTimer, 400);
    board->state.tutorialTimer = 0;
    Rules().WhackTutorialTick();
    EXPECT_EQ(board->state.tutorialState, 30);
}

}  // namespace
