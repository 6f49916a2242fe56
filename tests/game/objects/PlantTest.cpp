/*
 * Checks the state a plant is given when it is planted (health, sleep, drawing order, first
 * countdown) and how crushing changes or spares it. Achievements for planting enough of a kind are
 * tested through the profile, which outlasts each lawn. The second part replaces the fixture's
 * reanimation hook with a recorder, so its tests can tell which effects were started and where
 * without any animation being made. Those tests cover sleeping mushrooms, burnt zombies and mowed
 * ones.
 */
#include <gtest/gtest.h>

#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum SeedType;

class Plants : public ::testing::Test, public ObjectsFixture {};

TEST_F(Plants, TenTwinSunflowersFiveCobCannonsAndAWinterMelonInEveryRowEarnTheirAchievements) {
    struct Case {
        SeedType kind;
        int32_t enough;  // how many earn it
        bool everyRow;   // one in each row, else across row 0
        size_t achievement;
    };
    for (const Case& c :
         {Case{TWINSUNFLOWER, 10, false, 19}, Case{COBCANNON, 5, false, 23}, Case{WINTERMELON, 5, true, 27}}) {
        Board& board = Lawn();
        // The profile is shared by all the cases, so awards have to be cleared before each.
        profile.achievementsEarned.fill(false);
        for (int32_t i = 0; i < c.enough; ++i) {
            // Checked before each planting, so an award given one plant too soon fails here. The
            // tenth twin sunflower, with i at 9, wraps round to column 0 of row 1.
            EXPECT_FALSE(profile.achievementsEarned[c.achievement]) << "achievement " << c.achievement;
            const int32_t column = c.everyRow ? 0 : i % 9;
            const int32_t row = c.everyRow ? i : i / 9;
            ASSERT_NE(board.NewPlant(column, row, c.kind, None), nullptr);
        }
        EXPECT_TRUE(profile.achievementsEarned[c.achievement]) << "achievement " << c.achievement;
    }
    // Melons in four rows of five are not every row.
    Board& board = Lawn();
    profile.achievementsEarned.fill(false);
    // Eight melons are more than the five that earn it, but i % 4 leaves row 4 empty, so only the
    // spread over the rows is lacking.
    for (int32_t i = 0; i < 8; ++i) ASSERT_NE(board.NewPlant(i, i % 4, WINTERMELON, None), nullptr);
    EXPECT_FALSE(profile.achievementsEarned[27]);
}

TEST_F(Plants, BigTimeDoublesItsThreeKindsBeforeTheMaximumIsTaken) {
    Board& board = Lawn(GameMode::ScreenDoorMix);
    // The peashooter and the tall-nut are here as kinds that the mode leaves alone.
    for (const auto& [type, health] :
         {std::pair{WALLNUT, 8000}, {SUNFLOWER, 600}, {MARIGOLD, 600}, {TALLNUT, 8000}, {PEASHOOTER, 300}}) {
        const Plant& plant = PlantAt(board, type, 1, 1);
        EXPECT_EQ(plant.health, health) << SeedNumber(type);
        // The maximum must match too. Taken before the doubling, a wall-nut's would be 4000
        // against a health of 8000.
        EXPECT_EQ(plant.maxHealth, health) << SeedNumber(type);
    }
    const Plant& plain = PlantAt(Lawn(), WALLNUT, 1, 1);
    EXPECT_EQ(plain.maxHealth, 4000);
}

TEST_F(Plants, MushroomsSleepByDayOnly) {
    Board& day = Lawn();
    EXPECT_TRUE(PlantAt(day, SUNSHROOM, 2, 1).asleep);
    EXPECT_FALSE(PlantAt(day, PEASHOOTER, 3, 1).asleep);
    Board& night = Lawn();
    // The background is changed before planting, because whether a mushroom sleeps is settled as
    // it is planted: no update runs here.
    night.state.background = static_cast<int32_t>(BackgroundType::Night);
    EXPECT_FALSE(PlantAt(night, SUNSHROOM, 2, 1).asleep);
}

TEST_F(Plants, RenderOrdersByLayerAndCrushing) {
    Board& board = Lawn();
    const Plant& pea = PlantAt(board, PEASHOOTER, 2, 1);
    EXPECT_EQ(pea.x, 415);
    // Within one cell the layers lie five apart: pot 312385, plant 312390, pumpkin 312395, coffee
    // bean 312400. A higher number is drawn later and so on top.
    EXPECT_EQ(pea.renderOrder, 312390);
    EXPECT_EQ(PlantAt(board, PUMPKINSHELL, 2, 1).renderOrder, 312395);
    Plant& pot = PlantAt(board, FLOWERPOT, 2, 1);
    EXPECT_EQ(pot.renderOrder, 312385);
    EXPECT_EQ(PlantAt(board, INSTANT_COFFEE, 2, 1).renderOrder, 312400);
    pot.CrushFlat();
    // A crushed plant drops below the standing layers of its row, and a crushed pot lies one under
    // a crushed plant.
    EXPECT_EQ(pot.renderOrder, 311008);
    EXPECT_TRUE(pot.squashed);
    EXPECT_EQ(pot.fadeCountdown, 500);
    Plant& nut = PlantAt(board, WALLNUT, 4, 3);
    nut.CrushFlat();
    // The wall-nut is in row 3 and the pot was in row 1. At 10000 a row that makes the 20000.
    EXPECT_EQ(nut.renderOrder, 311009 + 20000);
    EXPECT_TRUE(Played(Foley::Squish));
}

TEST_F(Plants, AnImitaterSortsAsTheKindItBecame) {
    Board& board = Lawn();
    // It is still an imitater, yet it already sorts in the pumpkin's layer, five above an ordinary
    // plant.
    Plant& imitater = *board.NewPlant(2, 1, IMITATER, PUMPKINSHELL);
    EXPECT_EQ(imitater.renderOrder, 312395);
}

TEST_F(Plants, ArmedOneShotsAndJumpingSquashesAreNotCrushed) {
    Board& board = Lawn();
    Plant& cherry = PlantAt(board, CHERRYBOMB, 1, 1);
    // The cherry bomb counts as armed from the moment it is planted, so no state has to be set
    // first.
    cherry.CrushFlat();
    EXPECT_FALSE(cherry.squashed);
    Plant& squash = PlantAt(board, SQUASH, 2, 1);
    // Set by hand to put the squash in mid-air, where a blow at the ground cannot flatten it.
    squash.state = RudivUtate::SQUASH_JUMP_DOWN;
    EXPECT_TRUE(squash.NotOnGround());
    squash.CrushFlat();
    EXPECT_FALSE(squash.squashed);
}

TEST_F(Plants, HeightOffsetsByKindPotAndRoof) {
    Board& board = Lawn();
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, PEASHOOTER, 2, 1), 0.0f);
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, SPIKEWEED, 2, 1), 15.0f);
    // The spikeweed sits at 6 in the last row instead of 15.
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, SPIKEWEED, 2, 4), 6.0f);
    // Stays in the cell for the checks below. It raises a plant by 5, and a chomper by 5 more.
    PlantAt(board, FLOWERPOT, 2, 1);
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, PEASHOOTER, 2, 1), -5.0f);
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, CHOMPER, 2, 1), -10.0f);
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, SPIKEROCK, 2, 1), 6.0f);  // -5 + 6 + 5
    // A crushed pot no longer lifts what stands in its cell, so the offset returns to zero.
    board.GetFlowerPotAt(2, 1)->squashed = true;
    EXPECT_FLOAT_EQ(Plant::PlantYOffset(&board, nullptr, PEASHOOTER, 2, 1), 0.0f);
}

TEST_F(Plants, SunProducersFirstCountInTheirWindow) {
    Board& board = Lawn();
    // The first count is random, so fifty samples are taken. Columns repeat after nine, as PlantAt
    // does not mind an occupied cell.
    for (int32_t i = 0; i < 50; ++i) {
        const Plant& sunflower = PlantAt(board, SUNFLOWER, i % 9, 1);
        EXPECT_GE(sunflower.launchCounter, 300);
        EXPECT_LE(sunflower.launchCounter, 1250);
    }
    // One is counted per planting, including those put into a cell already taken.
    EXPECT_EQ(board.state.rudivuCreated, 50);
}

}  // namespace

namespace {

struct Added {
    float x;
    float y;
    ReanimationType type;
};

class RecordedEffects : public ::testing::Test, public ObjectsFixture {
public:
    // The hook notes the position and type and returns null, so the objects under test go on
    // without an animation body. It holds a pointer to this fixture and must not be called after
    // the fixture is gone.
    RecordedEffects() {
        carry.addReanimation = [this](float x, float y, int32_t, ReanimationType type, bool) {
            added.push_back({x, y, type});
            return nullptr;
        };
    }
    bool Made(ReanimationType type, float x, float y) const {
        for (const Added& a : added) {
            // Positions are compared exactly, with no tolerance, so a test has to work out its
            // expected values in the same way as the code that places the effect.
            if (a.type == type && a.x == x && a.y == y) return true;
        }
        return false;
    }
    std::vector<Added> added;
};

TEST_F(RecordedEffects, ASleepingMushroomShowsItsMarksAboveItsCell) {
    Board& board = Lawn();
    const Plant& shroom = PlantAt(board, SUNSHROOM, 2, 1);
    ASSERT_TRUE(shroom.asleep);
    // The marks take the cell's corner: the sun-shroom's own jitter comes after it falls asleep.
    EXPECT_TRUE(Made(ReanimationType::Z, static_cast<float>(board.GridToPixelX(2, 1) + 50),
                     static_cast<float>(board.GridToPixelY(2, 1) + 40)));
}

TEST_F(RecordedEffects, BurningTurnsAZombieToAshWhereItStood) {
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZombieType::FOOTBALL_ZOMBIE, 1);
    zombie.ApplyBurn();
    // The position is read after the burn, which relies on the zombie not having moved and still
    // being readable though marked dead.
    EXPECT_TRUE(Made(static_cast<ReanimationType>(36), zombie.posX + 22.0f, zombie.posY - 10.0f));
    EXPECT_TRUE(zombie.mDead);
}

TEST_F(RecordedEffects, AMowerFlattensAPlainZombie) {
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZombieType::ZOMBIE, 1);
    zombie.MowDown();
    bool flattened = false;
    // Only the type is looked for here, not the place.
    for (const Added& a : added) flattened = flattened || a.type == ReanimationType::FENKMOWEREDZOMBIE;
    EXPECT_TRUE(flattened);
    // A flattened zombie lingers in this phase, whereas the kinds in the next test are dead at
    // once.
    EXPECT_EQ(zombie.phase, ZombiePhase::DyingFromMower);
}

TEST_F(RecordedEffects, AMowerPuffsTheKindsItCannotFlatten) {
    Board& board = Lawn();
    for (const ZombieType type : {ZombieType::IMP, ZombieType::ZOMBIE_YETI, ZombieType::DOLPHIN_RIDER_ZOMBIE}) {
        // The record runs on through the test, so it is emptied to keep one kind's effects from
        // answering for the next.
        added.clear();
        Zombie& zombie = ZombieIn(board, type, 2);
        // Saved before the mower strikes, so that the puff is checked against where the zombie
        // stood whatever the blow does to it.
        const float x = zombie.posX;
        const float y = zombie.posY;
        zombie.MowDown();
        EXPECT_TRUE(Made(ReanimationType::PUFF, x - 73.0f, y - 56.0f)) << ZombieTypeNumber(type);
        EXPECT_TRUE(zombie.mDead) << ZombieTypeNumber(type);
        for (const Added& a : added) EXPECT_NE(a.type, ReanimationType::FENKMOWEREDZOMBIE) << ZombieTypeNumber(type);
    }
}

}  // namespace
