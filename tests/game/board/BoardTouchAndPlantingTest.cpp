/*
 * Tries out the board's finger slots, its hit tests, the planting rules and what happens when a
 * held seed is let go. Tests put plants straight into the pool, past the rules, and then ask the
 * board about pixels or cells. On the lawn a cell's corner is at 255 + 80 * column and 209 + 100 *
 * row. For a held seed the order counts: add a touch, point activeTouch at its slot, fill that
 * slot's cursor, then call TryPlantHeldSeed. Sounds are recorded through hooks, so tests can also
 * check what was played.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/engine/EffectTypes.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;
using enum SeedType;
using enum PlacementCode;

class BoardTouches : public ::testing::Test, public BoardFixture {
public:
    // Both hooks store into this object's lists. The lists grow through the whole test, so one
    // that compares them case by case has to clear them in between.
    BoardTouches() {
        carry.playSample = [this](int32_t sound) { sounds.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
    }

    /// A day lawn with grass in every cell of its five rows (level 5 would roll its nuts).
    Board& Lawn() {
        Board& board = Make(GameMode::Adventure, 4);
        // The squares are indexed by column first, then by row. Row 5 keeps what Make gave it.
        for (auto& column : board.state.gridSquareType) {
            for (size_t row = 0; row < 5; ++row) column[row] = static_cast<int32_t>(GridSquareType::Grass);
        }
        return board;
    }
    // Takes a plant from the pool and fills in only these fields: nothing is paid, replaced or
    // checked, so several plants can share a cell. maxHealth stays 300 whatever health is passed,
    // which is how a test gets a damaged plant. The reference is to the pool's own plant, so later
    // changes to it are seen by the board.
    Plant& Put(Board& board, SeedType type, int32_t column, int32_t row, int32_t health = 300) {
        Plant& plant = *board.plants.Alloc();
        plant.seedType = type;
        plant.column = column;
        plant.row = row;
        plant.x = board.GridToPixelX(column, row);
        plant.y = board.GridToPixelY(column, row);
        plant.health = health;
        plant.maxHealth = 300;
        return plant;
    }
    // Sets only the id, by which these tests tell fingers apart.
    static Kavo::Touch Finger(uint32_t id) {
        Kavo::Touch touch;
        touch.mPlatformTouch = id;
        return touch;
    }

    std::vector<int32_t> sounds;
    std::vector<Foley> foley;
};

TEST_F(BoardTouches, ElevenFingersGetSlotsAndATwelfthOrIdZeroNone) {
    Board& board = Lawn();
    // Repeated so that a slot lost in one round would leave the next without room for all eleven.
    for (int32_t round = 0; round < 100; ++round) {
        for (uint32_t id = 1; id <= 11; ++id) EXPECT_NE(board.AddTouch(Finger(id)), nullptr);
        EXPECT_EQ(board.AddTouch(Finger(12)), nullptr);
        EXPECT_EQ(board.AddTouch(Finger(0)), nullptr);
        EXPECT_EQ(board.touchCount, 11);
        EXPECT_EQ(board.FindTouch(Finger(12)), nullptr);
        board.RemoveTouch(Finger(12));
        EXPECT_EQ(board.touchCount, 11);
        // Slots fill from the front, so finger 5 sits at index 4.
        EXPECT_EQ(board.TouchIndex(board.FindTouch(Finger(5))), 4);
        // Finger 12 has no slot; removing it along with the others must not push the count below
        // zero.
        for (uint32_t id = 1; id <= 12; ++id) board.RemoveTouch(Finger(id));
        ASSERT_EQ(board.touchCount, 0) << round;
    }
    // A freed slot is the first one given again.
    board.AddTouch(Finger(1));
    board.AddTouch(Finger(2));
    board.RemoveTouch(Finger(1));
    // Finger 2 still holds slot 1, so the new finger can only get index 0 if the freed slot is
    // reused first.
    EXPECT_EQ(board.TouchIndex(board.AddTouch(Finger(9))), 0);
    board.ClearTouches();
    EXPECT_EQ(board.touchCount, 0);
    EXPECT_EQ(board.FindTouch(Finger(2)), nullptr);
}

TEST_F(BoardTouches, HeldItemsAreCountedAcrossSlots) {
    Board& board = Lawn();
    // Written into the slots without any finger. Slots 3 and 7 have unused ones before them, so a
    // search that stopped at the first unused slot would miss both.
    board.touches[3].cursor.cursorType = CursorType::Shovel;
    board.touches[7].cursor.cursorType = CursorType::PlantFromPickup;
    EXPECT_EQ(board.CountHeldItems(), 2);
    EXPECT_TRUE(board.IsHoldingShovel());
    // With true as the second argument a slot counts only if a finger owns it. The touch id set
    // next is enough to change the answer.
    EXPECT_FALSE(board.IsAnyTouchHolding(CursorType::Shovel, true));
    board.touches[3].touchId = 4;
    EXPECT_TRUE(board.IsAnyTouchHolding(CursorType::Shovel, true));
    board.touches[7].cursor.imitaterType = SUNFLOWER;
    // The test made no touch active, and still both cursors are emptied. The imitaterType is not
    // part of what gets reset.
    board.ClearCursor(true);
    EXPECT_EQ(board.CountHeldItems(), 0);
    EXPECT_EQ(board.touches[7].cursor.imitaterType, SUNFLOWER);
}

TEST_F(BoardTouches, TheHitTestFindsTheCellsTopPlantAndNothingDuringTheFadeOut) {
    Board& board = Lawn();
    Plant& peashooter = Put(board, PEASHOOTER, 2, 1);
    // The middle of the cell in column 2, row 1: 455, 359.
    const int32_t x = 255 + 2 * 80 + 40;
    const int32_t y = 209 + 100 + 50;
    HitResult hit;
    ASSERT_TRUE(board.MouseHitTest(x, y, hit));
    EXPECT_EQ(hit.kind, HitKind::Plant);
    EXPECT_EQ(hit.plant, &peashooter);

    board.AddTouch(Finger(1));
    board.activeTouch = &board.touches[0];
    // With the mallet in the active finger's hand, the same point no longer finds the plant.
    board.touches[0].cursor.cursorType = CursorType::Mallet;
    HitResult withMallet;
    EXPECT_FALSE(board.MouseHitTest(x, y, withMallet));
    board.touches[0].cursor.cursorType = CursorType::Normal;

    // Zero already counts as fading, so it cannot stand for a countdown that is not running.
    board.state.levelFadeCountdown = 0;
    HitResult fading;
    // Filled in beforehand to show that a miss also resets the result and does not only return
    // false.
    fading.kind = HitKind::Shovel;
    EXPECT_FALSE(board.MouseHitTest(x, y, fading));
    EXPECT_EQ(fading.kind, HitKind::Nothing);
    EXPECT_EQ(fading.plant, nullptr);
}

TEST_F(BoardTouches, APumpkinAnswersByItsRimAndACoffeeBeanOnTop) {
    Board& board = Lawn();
    Plant& pumpkin = Put(board, PUMPKINSHELL, 4, 2);
    // Distances are measured from the plant's middle, 40 right and 40 down from its corner.
    const int32_t cx = pumpkin.x + 40;
    const int32_t cy = pumpkin.y + 40;
    // Alone the pumpkin answers from its middle out to 50, below its top 25.
    EXPECT_EQ(board.SpecialPlantHitTest(cx, cy + 1), &pumpkin);
    EXPECT_EQ(board.SpecialPlantHitTest(cx, cy + 51), nullptr);
    // This point is only 15 above the middle and so well within 50, but it still belongs to the
    // top 25, which is left out.
    EXPECT_EQ(board.SpecialPlantHitTest(cx, pumpkin.y + 25), nullptr);
    // With a plant inside, the inner 25 belong to the plant.
    Plant& wallnut = Put(board, WALLNUT, 4, 2);
    // 10 from the middle is within the inner 25 and goes to the wall-nut; 30 lies on the rim
    // between 25 and 50 and goes to the pumpkin.
    EXPECT_EQ(board.SpecialPlantHitTest(cx, cy + 10), nullptr);
    EXPECT_EQ(board.SpecialPlantHitTest(cx, cy + 30), &pumpkin);
    HitResult hit;
    // Where the pumpkin does not answer, the full test has to give the plant inside it.
    ASSERT_TRUE(board.PlantHitTest(cx, cy + 10, hit));
    EXPECT_EQ(hit.plant, &wallnut);

    Plant& bean = Put(board, INSTANT_COFFEE, 6, 0);
    // The bean's reach ends between 14 and 15 to the right of its middle.
    EXPECT_EQ(board.SpecialPlantHitTest(bean.x + 40 + 14, bean.y), &bean);
    EXPECT_EQ(board.SpecialPlantHitTest(bean.x + 40 + 15, bean.y), nullptr);
}

TEST_F(BoardTouches, ALilyPadUnderAPumpkinIsNotHitByItsCell) {
    Board& board = Make(GameMode::Adventure, 5);
    board.state.background = static_cast<int32_t>(BackgroundType::Pool);
    board.state.gridSquareType[1][2] = static_cast<int32_t>(GridSquareType::Water);
    Put(board, LILYPAD, 1, 2);
    Put(board, PUMPKINSHELL, 1, 2);
    // The point tested is 2 right and 2 down from the cell's corner, so 38 off the pumpkin's
    // middle both ways. That is a distance of about 53.7, just past its 50.
    HitResult hit;
    // Far from the pumpkin's middle (beyond its rim) only the cell answers, and the lily pad under it does not.
    EXPECT_FALSE(board.PlantHitTest(255 + 80 + 2, board.GridToPixelY(1, 2) + 2, hit));
}

TEST_F(BoardTouches, TheCellRulesAnswerTheirCodes) {
    Board& board = Lawn();
    // The plants and squares set up here each serve entries of the table below. This awake
    // peashooter is why coffee is refused at 0,0 and why a gatling pea finds no fitting base
    // there.
    Plant& awake = Put(board, PEASHOOTER, 0, 0);
    static_cast<void>(awake);
    Put(board, PUFFSHROOM, 0, 1).asleep = true;
    // The two wall-nuts stand on either side of two thirds of 300: once first aid is bought, 199
    // is low enough to be replanted and 200 is not.
    Put(board, WALLNUT, 1, 0, 199);
    Put(board, WALLNUT, 1, 1, 200);
    // The cannon covers columns 3 and 4, so a pumpkin is refused at 4,0 too, although no plant has
    // that column as its own.
    Put(board, COBCANNON, 3, 0);
    // With bungeeState 1 the repeater no longer serves as the base of an upgrade.
    Put(board, REPEATER, 5, 0).bungeeState = 1;
    board.AddGraveStone(6, 0);
    board.AddCrater(7, 0);
    board.state.gridSquareType[8][0] = static_cast<int32_t>(GridSquareType::Dirt);
    // Ice needs both time left and a start. The start, 255 + 4 * 80 = 575, is column 4's left
    // edge, so column 4 is closed and column 3 stays open.
    board.state.iceCountdown[2] = 100;
    board.state.iceX[2] = 255 + 4 * 80;

    using Case = std::tuple<int32_t, int32_t, SeedType, PlacementCode>;
    // The cell and the seed go into the message because all entries fail on this same line and
    // could not be told apart otherwise.
    const auto expectAll = [&board](std::initializer_list<Case> cases) {
        for (auto [column, row, seed, code] : cases) {
            EXPECT_EQ(board.CanPlantAt(column, row, seed), code)
                << column << "," << row << " seed " << static_cast<int32_t>(seed);
        }
    };
    // Columns 9 and -1 and row 6 lie outside the field and have to answer NotHere instead of
    // reaching past the arrays.
    expectAll({
        {2, 0, PEASHOOTER, Allowed},
        {2, 0, LILYPAD, OnlyInPool},
        {6, 0, GRAVEBUSTER, Allowed},
        {2, 0, GRAVEBUSTER, OnlyOnGraves},
        {6, 0, PEASHOOTER, NotOnGrave},
        {7, 0, PEASHOOTER, NotOnCrater},
        {8, 0, PEASHOOTER, NotHere},
        {0, 0, INSTANT_COFFEE, NeedsSleeping},
        {0, 1, INSTANT_COFFEE, Allowed},
        {1, 0, WALLNUT, NotHere},
        {1, 1, WALLNUT, NotHere},
        {3, 0, PUMPKINSHELL, NotHere},
        {4, 0, PUMPKINSHELL, NotHere},
        {5, 0, GATLINGPEA, NeedsUpgradeBase},
        {4, 2, PEASHOOTER, NotHere},
        {3, 2, PEASHOOTER, Allowed},
        {9, 0, PEASHOOTER, NotHere},
        {-1, 0, PEASHOOTER, NotHere},
        {0, 6, PEASHOOTER, NotHere},
        {2, 1, GATLINGPEA, NeedsUpgradeBase},
        {0, 0, GATLINGPEA, NeedsUpgradeBase},
        {2, 3, static_cast<SeedType>(61), Allowed},
    });
    // First aid lets a hurt plant be replaced by its own kind: the wall-nut at 199 gives way to a
    // wall-nut but not to a tall-nut.
    profile.purchases[17] = 1;  // first aid
    expectAll({{1, 0, WALLNUT, Allowed}, {1, 1, WALLNUT, NotHere}, {1, 0, TALLNUT, NotHere}});
    // A repeater with bungeeState 0 does accept the upgrade that the one at 5,0 refused.
    Put(board, REPEATER, 2, 4);
    expectAll({{2, 4, GATLINGPEA, Allowed}});
}

TEST_F(BoardTouches, WaterAndRoofCellsWantTheirUnderPlants) {
    Board& board = Make(GameMode::Adventure, 25);
    board.state.background = static_cast<int32_t>(BackgroundType::Pool);
    for (auto& column : board.state.gridSquareType) {
        for (size_t row = 0; row < 6; ++row) {
            column[row] = static_cast<int32_t>(row == 2 || row == 3 ? GridSquareType::Water : GridSquareType::Grass);
        }
    }
    Put(board, LILYPAD, 1, 2);
    // Stands in the water with no lily pad below it and still carries a pumpkin.
    Put(board, CATTAIL, 3, 2);
    // A lily pad with bungeeState 1 carries nothing: for a peashooter 4,2 answers like open water,
    // and a cattail lacks its base.
    Put(board, LILYPAD, 4, 2).bungeeState = 1;
    using Case = std::tuple<int32_t, int32_t, SeedType, PlacementCode>;
    for (auto [column, row, seed, code] : {
             Case{0, 2, PEASHOOTER, NotOnWater},
             Case{0, 2, LILYPAD, Allowed},
             Case{0, 0, LILYPAD, OnlyInPool},
             Case{1, 2, LILYPAD, NotHere},
             Case{1, 2, PEASHOOTER, Allowed},
             Case{1, 2, POTATOMINE, NotOnLilyPad},
             Case{0, 2, SPIKEWEED, NeedsGround},
             Case{1, 2, SPIKEWEED, NeedsGround},
             Case{3, 2, PUMPKINSHELL, Allowed},
             Case{0, 2, CATTAIL, NeedsUpgradeBase},
             Case{1, 2, CATTAIL, Allowed},
             Case{4, 2, CATTAIL, NeedsUpgradeBase},
             Case{4, 2, PEASHOOTER, NotOnWater},
             Case{0, 2, TANGLEKELP, Allowed},
         }) {
        EXPECT_EQ(board.CanPlantAt(column, row, seed), code) << column << "," << row << " " << static_cast<int>(seed);
    }
    EXPECT_TRUE(board.IsPoolCell(0, 2));
    // Outside the field the answer is false. For -1,2 the row is a water row, so only the column
    // can rule it out.
    EXPECT_FALSE(board.IsPoolCell(9, 0));
    EXPECT_FALSE(board.IsPoolCell(0, 6));
    EXPECT_FALSE(board.IsPoolCell(-1, 2));

    // Only the background changes, the squares stay as they were. Row 0 is still grass, so the
    // need for a pot comes from the roof alone.
    board.state.background = static_cast<int32_t>(BackgroundType::Roof);
    Put(board, FLOWERPOT, 6, 0);
    EXPECT_EQ(board.CanPlantAt(5, 0, PEASHOOTER), NeedsPot);
    EXPECT_EQ(board.CanPlantAt(6, 0, PEASHOOTER), Allowed);
    EXPECT_EQ(board.CanPlantAt(6, 0, FLOWERPOT), NotHere);
    EXPECT_EQ(board.CanPlantAt(5, 0, FLOWERPOT), Allowed);
    EXPECT_EQ(board.CanPlantAt(5, 0, SPIKEWEED), NeedsGround);
}

TEST_F(BoardTouches, ACobCannonNeedsTwoKernelPultsBothOrNeitherPotted) {
    Board& board = Lawn();
    Put(board, KERNELPULT, 2, 1);
    Put(board, KERNELPULT, 3, 1);
    // A spot is named by its left cell. 3,1 fails below although it holds a kernel-pult, because
    // 4,1 to its right is empty.
    EXPECT_TRUE(board.IsValidCobCannonSpot(2, 1));
    EXPECT_EQ(board.CanPlantAt(2, 1, COBCANNON), Allowed);
    EXPECT_FALSE(board.IsValidCobCannonSpot(3, 1));
    EXPECT_TRUE(board.HasCobCannonSpot());
    // A pot under just one of the two spoils the spot, and the second pot further down makes it
    // valid again. The pots may join the pool after the plants they stand under.
    Put(board, FLOWERPOT, 3, 1);
    EXPECT_FALSE(board.IsValidCobCannonSpot(2, 1));
    EXPECT_EQ(board.CanPlantAt(2, 1, COBCANNON), NeedsUpgradeBase);
    Put(board, FLOWERPOT, 2, 1);
    EXPECT_TRUE(board.IsValidCobCannonSpot(2, 1));
    // A cob cannon holds its own cell and the one to its right.
    Put(board, COBCANNON, 5, 3);
    EXPECT_NE(board.GetTopPlantAt(6, 3, TopPlant::OnlyNormalPosition), nullptr);
    EXPECT_EQ(board.GetTopPlantAt(7, 3, TopPlant::OnlyNormalPosition), nullptr);
}

TEST_F(BoardTouches, IceHoldsTheCellsFromItsStartOnward) {
    Board& board = Lawn();
    board.state.iceCountdown[1] = 10;
    // The ice starts at 643, 12 left of column 5's edge at 655. It overlaps column 4 by those 12,
    // which is not enough to close it.
    board.state.iceX[1] = 255 + 5 * 80 - 12;
    EXPECT_FALSE(board.IsIceAt(4, 1));
    EXPECT_TRUE(board.IsIceAt(5, 1));
    EXPECT_TRUE(board.IsIceAt(8, 1));
    // 975 is also column 8's right edge, 255 + 9 * 80, so the ice begins only where that column
    // ends.
    board.state.iceX[1] = 224 + 751;
    EXPECT_FALSE(board.IsIceAt(8, 1));
    board.state.iceX[1] = 255;
    // From 255 the ice would cover the row, but with no time left on the countdown there is none.
    board.state.iceCountdown[1] = 0;
    EXPECT_FALSE(board.IsIceAt(8, 1));
    EXPECT_FALSE(board.IsIceAt(0, 6));
}

TEST_F(BoardTouches, PlantsOffTheGroundHoldNoCell) {
    Board& board = Lawn();
    Plant& plant = Put(board, PEASHOOTER, 2, 2);
    // Pointers to members let one loop set each flag by itself. Setting it back afterwards keeps
    // one flag from hiding a failure of the next.
    for (auto off : {&Plant::mDead, &Plant::squashed}) {
        plant.*off = true;
        EXPECT_EQ(board.CanPlantAt(2, 2, PEASHOOTER), Allowed);
        plant.*off = false;
    }
    plant.bungeeState = 2;
    EXPECT_EQ(board.CanPlantAt(2, 2, PEASHOOTER), Allowed);
    plant.bungeeState = 0;
    // With all three undone the plant holds its cell again, so the earlier answers came from the
    // flags and not from the cell.
    EXPECT_EQ(board.CanPlantAt(2, 2, PEASHOOTER), NotHere);
}

TEST_F(BoardTouches, ACoffeeBeanLooksBelowThenAboveForASleeper) {
    Board& board = Lawn();
    Put(board, PEASHOOTER, 3, 2);
    const int32_t x = 255 + 3 * 80 + 40;
    // This gives 434; with the bean's 15 added it is 449, which is 40 into row 2.
    const int32_t y = 209 + 2 * 100 + 40 - 15;  // the bean's point lies 15 lower
    // No plant is asleep yet, so the point's own row is the answer even though its peashooter is
    // awake.
    EXPECT_EQ(board.PlantingPixelToGridY(x, y, INSTANT_COFFEE), 2);
    Put(board, PUFFSHROOM, 3, 1).asleep = true;
    EXPECT_EQ(board.PlantingPixelToGridY(x, y, INSTANT_COFFEE), 1);
    Put(board, PUFFSHROOM, 3, 3).asleep = true;
    // 80 into the cell: 30 lower is the row below, tried before the row above.
    EXPECT_EQ(board.PlantingPixelToGridY(x, y + 40, INSTANT_COFFEE), 3);
    // At 40 into the cell, 30 lower is 479 and still in row 2. The new sleeper in row 3 is not
    // reached, and row 1 answers as before.
    EXPECT_EQ(board.PlantingPixelToGridY(x, y, INSTANT_COFFEE), 1);
    // This pixel is 90 into row 2. A spikeweed keeps that row while a grave buster gets row 3, so
    // the row depends on the seed as well as on the point.
    EXPECT_EQ(board.PlantingPixelToGridY(x, 209 + 2 * 100 + 90, SPIKEWEED), 2);
    EXPECT_EQ(board.PlantingPixelToGridY(x, 209 + 2 * 100 + 90, GRAVEBUSTER), 3);
}

TEST_F(BoardTouches, SunIsTakenOnlyWhenThereIsEnough) {
    Board& board = Lawn();
    board.state.sun = 40;
    // With 10 too little nothing is taken; the counter starts to flash and the buzzer sounds.
    EXPECT_FALSE(board.TakeSunMoney(50));
    EXPECT_EQ(board.state.sun, 40);
    EXPECT_EQ(board.state.sunFlashCountdown, 70);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_BUZZER});
    // A sun on its way to the counter already counts, and the counter may dip below zero until it lands.
    ASSERT_NE(board.AddCoin(400, 300, CoinType::Sun, CoinMotion::Collect), nullptr);
    // Cleared so that a flash started by the next call would show.
    board.state.sunFlashCountdown = 0;
    EXPECT_TRUE(board.TakeSunMoney(50));
    // The 40 in the counter and the sun in flight together reach 50, but the whole price comes off
    // the counter: 40 - 50 = -10.
    EXPECT_EQ(board.state.sun, -10);
    EXPECT_EQ(board.state.sunFlashCountdown, 0);
    EXPECT_EQ(sounds.size(), 1u);
    board.state.sun = 40;
    EXPECT_TRUE(board.TakeSunMoney(40));
    EXPECT_EQ(board.state.sun, 0);
    // 9980 + 25 would be 10005, but the counter stops at 9990.
    board.state.sun = 9980;
    board.AddSun(25);
    EXPECT_EQ(board.state.sun, 9990);
}

TEST_F(BoardTouches, APlantingRaisesDirtOrASplashByWhatStandsLowestAndTheGreenhouseOnlyClinks) {
    struct Made {
        float x, y;
        int32_t order;
        ParticleType type;
    };
    std::vector<Made> made;
    // Records each request and returns null, so the test needs no real particle system.
    carry.addParticleSystem = [&made](float x, float y, int32_t order, ParticleType type) -> ParticleSystem* {
        made.push_back({x, y, order, type});
        return nullptr;
    };
    struct Case {
        BackgroundType background;
        GridSquareType square;
        SeedType seed;
        Foley sound;
        int32_t dy;  // below the cell's corner; 0 for no particle
        ParticleType particle;
    };
    // A plain plant sets the measure at 74. A lily pad puts the particle 15 lower, at 89, and a
    // flower pot 30 lower, at 104. Tangle kelp stays at 74 and differs only in sound and particle.
    // Coffee has the usual sound but no particle.
    const Case cases[] = {
        {BackgroundType::Day, GridSquareType::Grass, PEASHOOTER, Foley::Plant, 74, ParticleType::PLANTING},
        {BackgroundType::Pool, GridSquareType::Water, LILYPAD, Foley::PlantWater, 89, ParticleType::PLANTINGPOOL},
        {BackgroundType::Pool, GridSquareType::Water, TANGLEKELP, Foley::PlantWater, 74, ParticleType::PLANTINGPOOL},
        {BackgroundType::Roof, GridSquareType::Grass, FLOWERPOT, Foley::Plant, 104, ParticleType::PLANTING},
        {BackgroundType::Day, GridSquareType::Grass, INSTANT_COFFEE, Foley::Plant, 0, ParticleType::PLANTING},
        {BackgroundType::Greenhouse, GridSquareType::Grass, PEASHOOTER, Foley::PotPlant, 0, ParticleType::PLANTING},
    };
    for (const Case& c : cases) {
        Board& board = Lawn();
        board.state.background = static_cast<int32_t>(c.background);
        board.state.gridSquareType[3][2] = static_cast<int32_t>(c.square);
        // Both lists outlive the loop's board, and the previous case's entries would upset the
        // exact comparisons below.
        made.clear();
        foley.clear();
        // The argument is evaluated first, so the plant already stands in its cell when the
        // effects look at it.
        board.DoPlantingEffects(3, 2, &Put(board, c.seed, 3, 2));
        const int32_t seed = static_cast<int32_t>(c.seed);
        EXPECT_EQ(foley, std::vector<Foley>{c.sound}) << seed;
        if (c.dy == 0) {
            EXPECT_TRUE(made.empty()) << seed;
            continue;
        }
        ASSERT_EQ(made.size(), 1u) << seed;
        EXPECT_EQ(made[0].type, c.particle) << seed;
        EXPECT_FLOAT_EQ(made[0].x, static_cast<float>(board.GridToPixelX(3, 2) + 41)) << seed;
        EXPECT_FLOAT_EQ(made[0].y, static_cast<float>(board.GridToPixelY(3, 2) + c.dy)) << seed;
        EXPECT_EQ(made[0].order, 400000) << seed;
    }
}

TEST_F(BoardTouches, APickedUpSeedIsJudgedWhereItIsReleased) {
    Board& board = Lawn();
    board.state.gridSquareType[0][0] = static_cast<int32_t>(GridSquareType::Dirt);
    board.AddGraveStone(4, 3);
    // Planting the peashooter has to move the tutorial on from this state, which the checks at the
    // end look for.
    board.state.tutorialState = static_cast<int32_t>(TutorialState::Level1PlantPeashooter);
    Coin& coin = *board.coins.Alloc();
    // The cursor refers to the coin by its pool id, not by pointer. Through that id the planting
    // finds the coin and ends it.
    const PoolId coinId = board.coins.GetId(&coin);
    board.AddTouch(Finger(3));
    board.activeTouch = &board.touches[0];
    HeldItemCursor& cursor = board.touches[0].cursor;
    cursor.cursorType = CursorType::PlantFromPickup;
    cursor.seedType = PEASHOOTER;
    cursor.coinId = coinId;

    // Dirt refuses without a word: the seed stays in the hand and no advice appears, unlike on the
    // grave further down.
    board.TryPlantHeldSeed(255 + 40, 209 + 50, 1);  // bare dirt
    EXPECT_EQ(cursor.cursorType, CursorType::PlantFromPickup);
    EXPECT_FALSE(board.messageWidget->IsBeingDisplayed());
    const int32_t graveX = 255 + 4 * 80 + 40;
    const int32_t graveY = 209 + 3 * 100 + 50;
    board.TryPlantHeldSeed(graveX, graveY, 1);
    EXPECT_NE(board.messageWidget->GetText().find(L"ADVICE_PLANT_NOT_ON_GRAVE"), std::wstring::npos);
    EXPECT_EQ(board.state.adviceId, 12);
    EXPECT_EQ(board.messageWidget->style, MessageStyle::HintFast);
    // Takes the advice off the screen but not the mark that it was shown, so the second release on
    // the grave shows nothing.
    board.ClearAdviceImmediately();
    board.TryPlantHeldSeed(graveX, graveY, 1);
    EXPECT_FALSE(board.messageWidget->IsBeingDisplayed());  // once per level
    EXPECT_EQ(cursor.seedType, PEASHOOTER);

    board.TryPlantHeldSeed(255 + 2 * 80 + 40, 209 + 2 * 100 + 50, 1);  // grass
    // The refusals left the seed held; the planting that succeeds uses up the coin, empties the
    // hand and clears the id.
    EXPECT_TRUE(coin.mDead);
    EXPECT_EQ(cursor.cursorType, CursorType::Normal);
    EXPECT_EQ(cursor.coinId, 0u);
    EXPECT_EQ(board.state.tutorialState, static_cast<int32_t>(TutorialState::Level1RefreshPeashooter));
    EXPECT_EQ(foley, std::vector<Foley>{Foley::Plant});  // the planting, and no buzz before it
}

TEST_F(BoardTouches, ASeedReleasedOffTheFieldIsDroppedWithATap) {
    Board& board = Lawn();
    board.AddTouch(Finger(3));
    board.activeTouch = &board.touches[0];
    HeldItemCursor& cursor = board.touches[0].cursor;
    // Both points lie left of the field, which starts at 255. The hand is filled anew in each
    // round because the drop empties it.
    for (auto [x, y] : {std::tuple{-1, 300}, std::tuple{100, 300}}) {
        cursor.cursorType = CursorType::PlantFromPickup;
        cursor.seedType = PEASHOOTER;
        board.TryPlantHeldSeed(x, y, 1);
        EXPECT_EQ(cursor.cursorType, CursorType::Normal) << x;
    }
    EXPECT_EQ(foley, (std::vector<Foley>{Foley::Tap2, Foley::Tap2}));

    // Whack-a-zombie levels drop a refused seed too.
    state.mGameMode = GameMode::WhackAZombie;
    cursor.cursorType = CursorType::PlantFromPickup;
    cursor.seedType = LILYPAD;
    // The point is 250 into the field, so in row 2, which is grass, and a lily pad is refused
    // there. On an ordinary level a refused seed stays in the hand, as on the grave above.
    board.TryPlantHeldSeed(255 + 2 * 80, 209 + 250, 1);
    // The seed goes and the mallet comes back to the hand.
    EXPECT_EQ(cursor.cursorType, CursorType::Mallet);
    EXPECT_EQ(cursor.seedType, SeedType::None);
    // The refusal was shown, then taken off again with the dropped seed.
    EXPECT_TRUE(board.state.adviceShown[6]);
    // -1 means that no advice is up, while the mark that it was shown remains.
    EXPECT_EQ(board.state.adviceId, -1);
}

TEST_F(BoardTouches, ABankSeedIsPaidForUnlessTheSunFallsShort) {
    Board& board = Lawn();
    board.AddTouch(Finger(3));
    board.activeTouch = &board.touches[0];
    HeldItemCursor& cursor = board.touches[0].cursor;
    cursor.cursorType = CursorType::PlantFromBank;
    cursor.seedType = GATLINGPEA;
    Put(board, REPEATER, 2, 2);
    // These two serve only to raise the price, and they stand away from the cell that is planted.
    Put(board, GATLINGPEA, 6, 4);
    Put(board, GATLINGPEA, 7, 4);
    state.mGameMode = GameMode::SurvivalEndlessFirst;
    // One less than the price of 250 + 2 * 50 = 350.
    board.state.sun = 349;
    board.TryPlantHeldSeed(255 + 2 * 80 + 40, 209 + 2 * 100 + 50, 1);
    // Two gatling peas standing: the next costs 100 more than its 250 in endless survival.
    EXPECT_EQ(board.state.sun, 349);
    EXPECT_EQ(board.state.sunFlashCountdown, 70);
    EXPECT_EQ(cursor.cursorType, CursorType::Normal);
    // The refusal emptied the hand, so the packet has to be put back before the second try.
    cursor.cursorType = CursorType::PlantFromBank;
    cursor.seedType = GATLINGPEA;
    board.state.sun = 350;
    board.TryPlantHeldSeed(255 + 2 * 80 + 40, 209 + 2 * 100 + 50, 1);
    // Exactly the price is enough. It was still 350, so the first try planted nothing: a third
    // gatling pea would have raised it.
    EXPECT_EQ(board.state.sun, 0);
}

TEST_F(BoardTouches, APlantedUpgradeReplacesItsBaseAndTheColumnModeFillsTheColumn) {
    Board& board = Lawn();
    board.AddTouch(Finger(3));
    board.activeTouch = &board.touches[0];
    HeldItemCursor& cursor = board.touches[0].cursor;
    Plant& repeater = Put(board, REPEATER, 2, 2);
    cursor.cursorType = CursorType::PlantFromBank;
    cursor.seedType = GATLINGPEA;
    board.state.sun = 1000;
    board.TryPlantHeldSeed(255 + 2 * 80 + 40, 209 + 2 * 100 + 50, 1);
    // The base is marked dead, but its slot can still be read through the reference.
    EXPECT_TRUE(repeater.mDead);
    // The dead repeater has the same column and row as the new plant, so the lookup has to pass
    // over it.
    const CellRudivu upgraded = board.GetRudivuAtCell(2, 2);
    ASSERT_NE(upgraded.mainPlant, nullptr);
    EXPECT_EQ(upgraded.mainPlant->seedType, GATLINGPEA);

    // One packet plants every open row of its column (a belt level's packet, so free).
    state.mGameMode = GameMode::ColumnAsYouSeeEm;
    board.state.sun = 1000;
    cursor.cursorType = CursorType::PlantFromBank;
    cursor.seedType = PEASHOOTER;
    board.TryPlantHeldSeed(255 + 5 * 80 + 40, 209 + 1 * 100 + 50, 1);
    // Counts over the five grass rows. The seed was released on row 1 only, so the plants in the
    // other four come from the mode.
    int32_t inColumn = 0;
    for (int32_t row = 0; row < 5; ++row) {
        const Plant* plant = board.GetRudivuAtCell(5, row).mainPlant;
        if (plant != nullptr && plant->seedType == PEASHOOTER) ++inColumn;
    }
    EXPECT_EQ(inColumn, 5);
    EXPECT_EQ(board.state.sun, 1000);
}

}  // namespace
