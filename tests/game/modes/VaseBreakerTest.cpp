/*
 * Fills boards with vases, opens them by hammer, blast, zombie or key, and checks what comes out
 * and when the level ends. The set-up helper prepares the lawn before it lets the rules place a
 * stage; tests that need an exact layout then clear the board and put down their own vases. A
 * strike only starts a hammer, so the vase opens later, when both the animation and the rules have
 * been stepped. Opening a vase directly skips that wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/engine/effects/EffectFixtures.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

struct Counts {
    int32_t vases = 0;
    int32_t leaves = 0;
    int32_t sun = 0;
    // Both columns start outside the board's 0 to 8, so the first vase replaces them. A board
    // without vases keeps 9 and -1.
    int32_t firstColumn = 9;
    int32_t lastColumn = -1;
    std::map<ZombieType, int32_t> zombies;
};

class VaseBreaker : public ::testing::Test, public PlayingBoard {
protected:
    VaseBreaker() {
        // A hammer whose swing is ten frames long.
        ReanimDefinition hammer;
        hammer.fps = 12.0f;
        hammer.frameCount = 10;
        hammer.tracks.push_back(effects_test::Label("anim_open_pot", 10, 0, 10));
        effects_test::Install(ReanimationType::HAMMER, hammer);
        // Sends the board's new animations to this fixture's own holder, where StepHammers can
        // reach them. Without it a struck vase would have no hammer here to wait for.
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
    }
    Challenge& Rules() { return *board->challenge; }
    // The ground and the stage number have to be in place before ScaryPotterSetUpStage runs, since
    // that call does the placing. Only the first five rows of each column become grass.
    Board& Vases(GameMode mode, int32_t level = 0, int32_t stage = 0) {
        Board& made = Level(mode, level, {});
        for (auto& column : made.state.gridSquareType) {
            for (size_t row = 0; row < 5; ++row) column[row] = static_cast<int32_t>(GridSquareType::Grass);
        }
        for (size_t row = 0; row < 5; ++row) made.state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        made.challenge->stageCount = stage;
        made.challenge->ScaryPotterSetUpStage();
        return made;
    }
    Counts Count() const {
        Counts c;
        for (GridItem* item = nullptr; board->IterateGridItems(item);) {
            if (item->gridItemType != GridItemType::Vase) continue;
            ++c.vases;
            // State 4 is the leaf mark. For the content, 3 stands for sun and 2 for a zombie; a
            // vase of another content counts only towards the total.
            if (item->gridItemState == 4) ++c.leaves;
            if (item->scaryPotType == 3) ++c.sun;
            if (item->scaryPotType == 2) ++c.zombies[item->zombieType];
            c.firstColumn = std::min(c.firstColumn, item->gridX);
            c.lastColumn = std::max(c.lastColumn, item->gridX);
        }
        return c;
    }
    // Content 1 gives a seed packet, 2 a zombie and 3 sun. Seed and zombie are filled in whatever
    // the content, but a sun vase still needs its sunCount from the caller. State 3 keeps the vase
    // out of the leaf count.
    GridItem& PutVase(int32_t column, int32_t row, int32_t content) {
        GridItem* vase = board->NewGridItem(GridItemType::Vase, column, row);
        vase->gridItemState = 3;
        vase->scaryPotType = content;
        vase->seedType = SeedType::PEASHOOTER;
        vase->zombieType = ZombieType::ZOMBIE;
        return *vase;
    }
    void ClearVases() {
        // The loop steps on from the item it has just killed, so Die() must leave that item usable
        // as a place in the iteration.
        for (GridItem* item = nullptr; board->IterateGridItems(item);) item->Die();
    }
    std::vector<int32_t> SunCoinXs() const {
        std::vector<int32_t> xs;
        for (Coin* coin = nullptr; board->IterateCoins(coin);) {
            if (coin->coinType == CoinType::Sun) xs.push_back(static_cast<int32_t>(coin->posX));
        }
        return xs;
    }
    void StepHammers(int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i) {
            // Animations advance before the rules in each tick, so the rules judge the hammer by
            // where it stands in that same tick.
            for (Reanimation& r : effects.mReanimationHolder.mReanimations.Live()) r.Update();
            Rules().ScaryPotterUpdate();
        }
    }

    EffectSystem effects;
};

TEST_F(VaseBreaker, TheAdventureStagesFillTheirColumnsWithTheirLeafMarks) {
    struct Stage {
        int32_t stage;
        int32_t vases;
        int32_t firstColumn;
        int32_t leaves;
    };
    // Whole columns of five up to column 8: from column 6 that is 3 x 5 = 15 vases, from 5 it is
    // 20 and from 4 it is 25.
    for (const Stage& s : {Stage{0, 15, 6, 0}, Stage{1, 20, 5, 2}, Stage{2, 25, 4, 3}}) {
        Vases(GameMode::Adventure, 35, s.stage);
        const Counts c = Count();
        EXPECT_EQ(c.vases, s.vases) << "stage " << s.stage;
        EXPECT_EQ(c.firstColumn, s.firstColumn) << "stage " << s.stage;
        EXPECT_EQ(c.lastColumn, 8) << "stage " << s.stage;
        EXPECT_EQ(c.leaves, s.leaves) << "stage " << s.stage;
        EXPECT_EQ(Rules().initialVaseCount, s.vases);
    }
    // Past its third stage the adventure level places nothing.
    Vases(GameMode::Adventure, 35, 3);
    EXPECT_EQ(Count().vases, 0);
}

TEST_F(VaseBreaker, ModeFiftyOneLeavesColumnEightFree) {
    Vases(GameMode::ScaryPotter2);
    const Counts c = Count();
    // Columns 3 to 7 with five rows each make the 25.
    EXPECT_EQ(c.vases, 25);
    EXPECT_EQ(c.firstColumn, 3);
    EXPECT_EQ(c.lastColumn, 7);
}

TEST_F(VaseBreaker, TheEndlessStagesTradePlainZombiesForGargantuars) {
    struct Case {
        int32_t stage;
        int32_t plain;
        int32_t giants;
    };
    // Plain zombies and giants add up to nine in each case. Three have changed over by stage 35
    // and eight by stage 80, and stage 200 shows that the trade stops there.
    for (const Case& k : {Case{0, 8, 1}, Case{35, 5, 4}, Case{80, 0, 9}, Case{200, 0, 9}}) {
        Vases(GameMode::ScaryPotterEndless, 0, k.stage);
        // Not const, because operator[] on the map adds a zero for a kind that is absent, as the
        // plain zombies are at stage 80.
        Counts c = Count();
        EXPECT_EQ(c.vases, 35) << k.stage;
        EXPECT_EQ(c.sun, 1) << k.stage;
        EXPECT_EQ(c.zombies[ZombieType::ZOMBIE], k.plain) << k.stage;
        EXPECT_EQ(c.zombies[ZombieType::GARGANTUAR], k.giants) << k.stage;
    }
    // Looks at the board the last case left, stage 200.
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->scaryPotType == 3) {
            EXPECT_GE(item->sunCount, 1);
            EXPECT_LE(item->sunCount, 3);
        }
    }
}

TEST_F(VaseBreaker, AStruckVaseOpensOnceTheHammerHasStruckAndASecondTapDoesNothing) {
    Vases(GameMode::ScaryPotter1);
    ClearVases();
    GridItem& vase = PutVase(5, 2, 2);
    Rules().ScaryPotterStrikePot(vase);
    // The second strike finds the vase already under a hammer, so there is still one taken slot
    // and one swing. A reanimId of 0 marks a free slot.
    Rules().ScaryPotterStrikePot(vase);
    EXPECT_EQ(std::ranges::count_if(Rules().breakingVases, [](const BreakingVase& s) { return s.reanimId != 0; }), 1);
    EXPECT_EQ(std::ranges::count(foley, Foley::Swing), 1);
    StepHammers(1);
    EXPECT_FALSE(vase.mDead) << "the hammer has not struck yet";
    // Enough ticks for the ten-frame swing to land, open the vase and give its slot back.
    StepHammers(100);
    EXPECT_TRUE(vase.mDead);
    EXPECT_EQ(board->CountRivuvovOnBoard(), 1);
    EXPECT_TRUE(std::ranges::all_of(Rules().breakingVases, [](const BreakingVase& s) { return s.reanimId == 0; }));
}

TEST_F(VaseBreaker, OnlyFortyFourStrikesSwingAtOnceAndAHammerWhoseVaseWentOpensNothing) {
    Vases(GameMode::ScaryPotter1);
    ClearVases();
    std::vector<GridItem*> vases;
    // Forty-five vases fill the nine columns and five rows: number 10 goes to column 1, row 1. The
    // last one, number 44, finds no free slot and stays shut.
    for (int32_t i = 0; i < 45; ++i) vases.push_back(&PutVase(i % 9, i / 9, 1));
    for (GridItem* vase : vases) Rules().ScaryPotterStrikePot(*vase);
    EXPECT_EQ(std::ranges::count(foley, Foley::Swing), 44);
    // One struck vase is opened meanwhile by a blast: its hammer frees its slot and opens nothing more.
    Rules().ScaryPotterOpenPot(*vases[0]);
    const auto packetsBefore = [&] {
        int32_t n = 0;
        // The comparison adds 1 for a packet and 0 for another coin.
        for (Coin* coin = nullptr; board->IterateCoins(coin);) n += coin->coinType == CoinType::UsableSeedPacket;
        return n;
    };
    EXPECT_EQ(packetsBefore(), 1);
    StepHammers(100);
    // One packet from the direct opening and 43 from the other hammers. A second opening of vase 0
    // would make it 45.
    EXPECT_EQ(packetsBefore(), 44);
    EXPECT_FALSE(vases[44]->mDead);
}

TEST_F(VaseBreaker, ASunVaseDropsItsSunFifteenApartAndTheShovelAdviceGives) {
    Vases(GameMode::Adventure, 35, 0);
    ClearVases();
    board->DisplayAdvice(L"[ADVICE_USE_SHOVEL_ON_POTS]", MessageStyle::HintStay, 46);
    GridItem& vase = PutVase(6, 1, 3);
    vase.sunCount = 3;
    // A second vase keeps the stage unfinished when the first one opens.
    PutVase(7, 1, 1);
    Rules().ScaryPotterOpenPot(vase);
    const int32_t x = board->GridToPixelX(6, 1);
    EXPECT_EQ(SunCoinXs(), (std::vector<int32_t>{x, x + 15, x + 30}));
    // The shovel advice went up with id 46, so 45 shows that opening the vase replaced it.
    EXPECT_EQ(board->state.adviceId, 45);
    EXPECT_EQ(std::ranges::count(sounds, SOUND_BONK), 1);
    EXPECT_TRUE(std::ranges::count(foley, Foley::VaseBreaking) == 1);
}

TEST_F(VaseBreaker, AJackInTheBoxBlastOpensTheNineCellsAroundIt) {
    Vases(GameMode::ScaryPotter1);
    ClearVases();
    for (int32_t column = 3; column <= 7; ++column) {
        for (int32_t row = 0; row < 5; ++row) PutVase(column, row, 1);
    }
    // A point inside cell (5, 2), so the block around it is columns 4 to 6 and rows 1 to 3. That
    // opens 9 of the 25 vases and leaves 16.
    const int32_t x = board->GridToPixelX(5, 2) + 40;
    const int32_t y = board->GridToPixelY(5, 2) + 50;
    Rules().ScaryPotterBlastPots(x, y);
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        const bool near = item->gridX >= 4 && item->gridX <= 6 && item->gridY >= 1 && item->gridY <= 3;
        EXPECT_FALSE(near) << item->gridX << "," << item->gridY << " should have opened";
    }
    EXPECT_EQ(Rules().ScaryPotterPotsLeft(), 25 - 9);
}

TEST_F(VaseBreaker, ZombiesOpenVasesTooABurstingJackAroundItAndAGiantsSmashBeforeIt) {
    Vases(GameMode::ScaryPotter1);
    ClearVases();
    for (int32_t column = 3; column <= 7; ++column) {
        for (int32_t row = 0; row < 5; ++row) PutVase(column, row, 1);
    }
    Zombie* jack = board->AddZombieInRow(ZombieType::JACK_IN_THE_BOX_ZOMBIE, 2, 0);
    ASSERT_NE(jack, nullptr);
    // Half the size is taken off so that the middle of the zombie, not its corner, lies on the
    // blast point of cell (5, 2).
    jack->x = board->GridToPixelX(5, 2) + 40 - jack->width / 2;
    jack->y = board->GridToPixelY(5, 2) + 50 - jack->height / 2;
    jack->phase = ZombiePhase::JackboxBursting;
    // With the countdown already at 0 a single update bursts the box.
    jack->phaseCountdown = 0;
    jack->UpdateJackInTheBox();
    EXPECT_TRUE(jack->mDead);
    EXPECT_EQ(Rules().ScaryPotterPotsLeft(), 25 - 9);
    EXPECT_EQ(board->GetVaseAt(5, 2), nullptr);
    EXPECT_NE(board->GetVaseAt(3, 2), nullptr);

    // Column 7 of row 0 lies outside the burst block, so this vase must still be there for the
    // giant.
    GridItem* before = board->GetVaseAt(7, 0);
    ASSERT_NE(before, nullptr);
    Zombie* giant = board->AddZombieInRow(ZombieType::GARGANTUAR, 0, 0);
    ASSERT_NE(giant, nullptr);
    giant->x = board->GridToPixelX(7, 0) - 75 + 10;
    // A zombie holds its place twice, as a whole number and as a float, and the two are set to
    // agree.
    giant->posX = static_cast<float>(giant->x);
    giant->SmashModeObjects();
    EXPECT_TRUE(before->mDead);
    // Nine from the burst and one from the smash leave 15.
    EXPECT_EQ(Rules().ScaryPotterPotsLeft(), 25 - 10);
}

TEST_F(VaseBreaker, TheFillKeyOpensEveryVaseWithTheDevelopmentKeysOn) {
    Vases(GameMode::ScaryPotter1);
    ASSERT_GT(Rules().ScaryPotterPotsLeft(), 0);
    board->KeyChar(L'q');
    EXPECT_GT(Rules().ScaryPotterPotsLeft(), 0) << "a development key without the development keys";
    carry.developerKeys = true;
    board->KeyChar(L'q');
    EXPECT_EQ(Rules().ScaryPotterPotsLeft(), 0);
    EXPECT_EQ(board->state.currentWave, 0) << "the vases' own zombies are the level's only ones";
}

TEST_F(VaseBreaker, TheLastVaseOfTheLastStageDropsTheAwardAtItsCell) {
    Vases(GameMode::ScaryPotter1);
    ClearVases();
    GridItem& last = PutVase(4, 3, 1);
    GridItem& other = PutVase(8, 0, 1);
    // Opening the other vase first shows that the award waits for the last one, and the cell
    // checked below is then that of the last.
    Rules().ScaryPotterOpenPot(other);
    EXPECT_FALSE(board->state.levelAwarded);
    Rules().ScaryPotterOpenPot(last);
    EXPECT_TRUE(Rules().ScaryPotterIsCompleted());
    EXPECT_TRUE(board->state.levelAwarded);
    // Without this flag the loop would pass on a board that dropped no trophy at all.
    bool award = false;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        if (coin->coinType != CoinType::Trophy) continue;
        award = true;
        EXPECT_EQ(static_cast<int32_t>(coin->posX), board->GridToPixelX(4, 3) + 40);
    }
    EXPECT_TRUE(award);
}

TEST_F(VaseBreaker, AZombieStillWalkingHoldsTheEnd) {
    Vases(GameMode::ScaryPotter1);
    ClearVases();
    GridItem& vase = PutVase(4, 3, 2);
    Rules().ScaryPotterOpenPot(vase);
    // No vase is left, but the zombie that came out of this one is alive, so the level is neither
    // completed nor awarded.
    EXPECT_FALSE(Rules().ScaryPotterIsCompleted());
    EXPECT_FALSE(board->state.levelAwarded);
}

}  // namespace
