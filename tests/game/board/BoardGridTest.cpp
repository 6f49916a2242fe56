/*
 * Checks the board's geometry and its grid items with numbers worked out by hand. The first group
 * converts between cells and pixels on each kind of field and asks simple queries about the bank,
 * cursors and mowers. The second puts vases, brains and craters on the grid and steps them with
 * UpdateGridItems, one call to a tick. The last joins portals to a real effect system, where the
 * effects must be advanced before the grid items in each tick, because a portal follows the state
 * of its reanimation.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "game/app/LayoutConstants.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using fenk_test::BoardFixture;

class BoardGrid : public ::testing::Test, public BoardFixture {};

TEST_F(BoardGrid, TheRoofSlopesDownToTheLeftUntilColumnFive) {
    Board& board = Make(GameMode::Adventure);
    board.state.background = static_cast<int32_t>(BackgroundType::Roof);
    // Five columns at 20 each make the 100. From column 5 on the roof is level, and row 2 lies at
    // 209 + 170 - 10 = 369.
    EXPECT_EQ(board.GridToPixelY(0, 2) - board.GridToPixelY(5, 2), 100);
    for (int32_t column = 5; column <= 8; ++column) EXPECT_EQ(board.GridToPixelY(column, 2), 209 + 2 * 85 - 10);
    // The way back subtracts a slope 20 smaller, (5 - column) x 20 - 20, and no 10.
    EXPECT_EQ(board.PixelToGridY(255, 209 + 80 + 84), 0);
    // An x of 255 is column 0, where the slope on the way back is 5 x 20 - 20 = 80. Row 0
    // therefore ends at y 373 and row 1 begins at 374.
    EXPECT_EQ(board.PixelToGridY(255, 209 + 80 + 85), 1);
    // An x of 735 is column (735 - 255) / 80 = 6, beyond the slope, so the rows change at 209 + 85
    // = 294.
    EXPECT_EQ(board.PixelToGridY(735, 209 + 84), 0);
    EXPECT_EQ(board.PixelToGridY(735, 209 + 85), 1);
    EXPECT_EQ(board.PixelToGridY(735, 2000), 4);
}

TEST_F(BoardGrid, PixelsToCellsClampToTheField) {
    Board& board = Make(GameMode::Adventure);
    // Columns are 80 wide from x 255. The clamp works on the right alone: 975 would be column 9
    // and gives 8, while 254 gives -1, which tells a caller that the point is left of the field.
    for (auto [x, column] : {std::tuple{254, -1}, std::tuple{255, 0}, std::tuple{334, 0}, std::tuple{335, 1},
                             std::tuple{975, 8}, std::tuple{5000, 8}}) {
        EXPECT_EQ(board.PixelToGridX(x, 300), column) << x;
    }
    EXPECT_EQ(board.PixelToGridY(300, 208), -1);
    EXPECT_EQ(board.PixelToGridY(300, 2000), 4);
    // This variant also clamps at the top and left, so a point off the field still yields row 0.
    EXPECT_EQ(board.PixelToGridYKeepOnBoard(10, 100), 0);
    board.state.background = static_cast<int32_t>(BackgroundType::Pool);
    // A pool field has a sixth row, so the clamp rises to 5, and its rows are 85 high instead of
    // 100.
    EXPECT_EQ(board.PixelToGridY(300, 2000), 5);
    EXPECT_EQ(board.GridToPixelY(0, 3), 209 + 3 * 85);
}

TEST_F(BoardGrid, HighGroundRaisesOnlyCellsOfTheGrid) {
    Board& board = Make(GameMode::Adventure);
    // The array is indexed by column, then row. High ground lifts the cell by 30 pixels and leaves
    // its neighbour in column 4 alone.
    board.state.gridSquareType[3][2] = static_cast<int32_t>(GridSquareType::HighGround);
    EXPECT_EQ(board.GridToPixelY(3, 2), 209 + 200 - 30);
    EXPECT_EQ(board.GridToPixelY(4, 2), 209 + 200);
    // Cells off the grid are never looked up (the sanitizer build checks that nothing outside is read).
    EXPECT_EQ(board.GridToPixelY(-2, 0), 209);
    // The result is not clamped: row 6 simply continues the 100-pixel steps to 809.
    EXPECT_EQ(board.GridToPixelY(3, 6), 209 + 600);
    EXPECT_EQ(board.GridToPixelY(9, 1), 309);
}

TEST_F(BoardGrid, TheBankWidensAndThePacketsCloseUpBeyondSix) {
    Board& board = Make(GameMode::Adventure);
    for (auto [packets, extra, pitch] :
         {std::tuple{6, 0, 98}, std::tuple{7, 64, 98}, std::tuple{8, 129, 95}, std::tuple{9, 194, 90}}) {
        // Setting the count is enough, as both results are computed from it. With nine packets the
        // third one stands at 2 x 90 = 180 instead of 196.
        board.seedBank->numPackets = packets;
        EXPECT_EQ(board.GetSeedBankExtraWidth(), extra) << packets;
        EXPECT_EQ(board.GetSeedPacketPositionX(2), 2 * pitch) << packets;
    }
    EXPECT_EQ(Board::GetSeedBankSlotX(3), 106 + 3 * 65);
}

TEST_F(BoardGrid, FieldKindsAndCursorTools) {
    Board& board = Make(GameMode::Adventure);
    struct Case {
        BackgroundType background;
        bool night, pool, roof;
    };
    for (const Case& c :
         {Case{BackgroundType::Day, false, false, false}, Case{BackgroundType::Night, true, false, false},
          Case{BackgroundType::Pool, false, true, false}, Case{BackgroundType::Fog, true, true, false},
          Case{BackgroundType::Roof, false, false, true}, Case{BackgroundType::RoofNight, true, false, true}}) {
        // One board serves all the cases because the three answers follow from the background
        // field alone.
        board.state.background = static_cast<int32_t>(c.background);
        EXPECT_EQ(board.StageIsNight(), c.night);
        EXPECT_EQ(board.StageHasPool(), c.pool);
        EXPECT_EQ(board.StageHasRoof(), c.roof);
    }
    EXPECT_EQ(Board::GetToolForCursor(2), 1);
    EXPECT_EQ(Board::GetToolForCursor(6), 5);
    // The tool is not a fixed distance from the cursor: 2 gives 1, but 16 gives 13. A cursor that
    // holds no tool, such as 7, gives 0.
    EXPECT_EQ(Board::GetToolForCursor(16), 13);
    EXPECT_EQ(Board::GetToolForCursor(7), 0);
}

TEST_F(BoardGrid, MowerQueriesFindTheRowAndTheLowestIdleOne) {
    Board& board = Start(GameMode::Adventure, 1, 1);
    board.PlaceFenkMowers();
    ASSERT_NE(board.GetFenkMowerInRow(3), nullptr);
    EXPECT_EQ(board.GetFenkMowerInRow(5), nullptr);
    // Lowest means lowest on the screen, so the greatest row number wins. Once the mower in row 4
    // is triggered it no longer counts as idle, and row 3 takes its place.
    EXPECT_EQ(board.GetLowestIdleFenkMower()->row, 4);
    board.GetFenkMowerInRow(4)->mowerState = MowerState::Triggered;
    EXPECT_EQ(board.CountIdleFenkMowers(), 4);
    EXPECT_EQ(board.GetLowestIdleFenkMower()->row, 3);
}

}  // namespace

namespace {

class GridItems : public ::testing::Test, public fenk_test::BoardFixture {};

TEST_F(GridItems, AVaseBesideAPlanternClearsInFiftyTicksAndClosesInFifty) {
    Board& board = Make(GameMode::Adventure);
    state.mGameScene = GameScene::Playing;
    GridItem* vase = board.NewGridItem(GridItemType::Vase, 4, 2);
    Plant* lantern = board.plants.Alloc();
    lantern->seedType = SeedType::PLANTERN;
    // The plantern stands diagonally next to the vase, so reach is tested in column and row
    // together.
    lantern->column = 5;
    lantern->row = 3;
    for (int32_t t = 0; t < 49; ++t) board.UpdateGridItems();
    EXPECT_EQ(vase->transparentCounter, 49);
    // Ten more ticks add just one, because the counter stops at 50. Closing takes one off per tick
    // and stops at 0.
    for (int32_t t = 0; t < 10; ++t) board.UpdateGridItems();
    EXPECT_EQ(vase->transparentCounter, 50);
    lantern->column = 6;  // two columns off: out of reach
    for (int32_t t = 0; t < 50; ++t) board.UpdateGridItems();
    EXPECT_EQ(vase->transparentCounter, 0);
}

TEST_F(GridItems, AGiantSeenThroughItsVaseEarnsGotcha) {
    struct Case {
        const char* name;
        ZombieType held;
        int32_t seeThrough;
        bool earned;
    };
    const Case cases[] = {
        {"giant, seen through", ZombieType::GARGANTUAR, 1, true},
        {"red-eyed giant, seen through", ZombieType::REDEYED_GARGANTUAR, 50, true},
        {"giant, not yet seen", ZombieType::GARGANTUAR, 0, false},
        {"other zombie, seen through", ZombieType::ZOMBIE, 50, false},
        {"no zombie, seen through", ZombieType::None, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile outlives the boards of the loop, so an achievement earned in one case would
        // still be set in the next.
        profile.achievementsEarned[44] = profile.achievementsShown[44] = false;
        Board& board = Make(GameMode::VaseBreakerFirst);
        state.mGameScene = GameScene::Playing;
        GridItem* vase = board.NewGridItem(GridItemType::Vase, 4, 2);
        vase->zombieType = c.held;
        // One tick of transparency is enough for the giant to be noticed, even with no plantern
        // near and the counter falling.
        vase->transparentCounter = c.seeThrough;
        board.UpdateGridItems();
        EXPECT_EQ(profile.achievementsEarned[44], c.earned);
        EXPECT_EQ(profile.achievementsShown[44], c.earned);
    }
}

TEST_F(GridItems, APlanternOffTheGroundLightsNoVase) {
    Board& board = Make(GameMode::Adventure);
    state.mGameScene = GameScene::Playing;
    GridItem* vase = board.NewGridItem(GridItemType::Vase, 4, 2);
    Plant* lantern = board.plants.Alloc();
    lantern->seedType = SeedType::PLANTERN;
    lantern->column = 4;
    lantern->row = 2;
    // The plantern shares the vase's own cell, so being squashed is the only reason that no light
    // falls.
    lantern->squashed = true;
    for (int32_t t = 0; t < 5; ++t) board.UpdateGridItems();
    EXPECT_EQ(vase->transparentCounter, 0);
}

TEST_F(GridItems, TheDevelopersShiftKeyClearsAVaseAndNothingElseHappens) {
    bool held = true;
    // The hook holds a reference to the local flag, so the loop can press and release the key
    // without replacing the hook.
    carry.isKeyDown = [&held](Kavo::KeyCode key) { return held && key == Kavo::KeyCode::Shift; };
    struct Case {
        bool developer, held;
        int32_t after;
        bool earned;
    };
    // A giant in a seen-through vase, no plantern near: with the key the vase clears further and the giant goes
    // unnoticed; without it (or without the development keys) the vase closes and the giant is seen.
    for (const Case& c : {Case{true, true, 11, false}, Case{true, false, 9, true}, Case{false, true, 9, true}}) {
        SCOPED_TRACE(std::to_string(c.developer) + std::to_string(c.held));
        profile.achievementsEarned[44] = profile.achievementsShown[44] = false;
        // The key and the developer setting are both needed. Together they take the counter from
        // 10 to 11, and with either missing it falls to 9.
        carry.developerKeys = c.developer;
        held = c.held;
        Board& board = Make(GameMode::VaseBreakerFirst);
        state.mGameScene = GameScene::Playing;
        GridItem* vase = board.NewGridItem(GridItemType::Vase, 4, 2);
        vase->zombieType = ZombieType::GARGANTUAR;
        vase->transparentCounter = 10;
        board.UpdateGridItems();
        EXPECT_EQ(vase->transparentCounter, c.after);
        EXPECT_EQ(profile.achievementsEarned[44], c.earned);
    }
    carry.developerKeys = false;
    // The hook refers to a local of this test while the carry belongs to the fixture, so it is
    // cleared before the local goes away.
    carry.isKeyDown = nullptr;
}

TEST_F(GridItems, AnEatenBrainGoesWhenItsCounterRunsOutAndACraterOnItsLastTick) {
    Board& board = Make(GameMode::Adventure);
    state.mGameScene = GameScene::Playing;
    GridItem* brain = board.NewGridItem(GridItemType::IZombieBrain, 0, 1);
    brain->gridItemState = static_cast<int32_t>(GridItemState::BrainSquished);
    brain->gridItemCounter = 3;
    GridItem* crater = board.AddCrater(2, 2);
    crater->gridItemCounter = 2;
    board.UpdateGridItems();
    board.UpdateGridItems();
    // Two ticks end the crater's counter of 2 and leave the brain one tick of its 3.
    EXPECT_FALSE(brain->mDead);
    EXPECT_TRUE(crater->mDead);
    board.UpdateGridItems();
    EXPECT_TRUE(brain->mDead);
    // Dying only marks an item, which is why the pointers above can still be read. The pool lets
    // go of both here.
    board.RemoveDeadObjects();
    EXPECT_EQ(board.gridItems.LiveCount(), 0u);
}

}  // namespace

namespace {

/// Portals with their reanimation: a rig of the three labels, made through the board's effect hook.
class AnimatedPortal : public ::testing::Test, public fenk_test::BoardFixture {
protected:
    AnimatedPortal() {
        using namespace effects_test;
        // The 24 frames are shared out as 0 to 5 for appearing, 6 to 11 for the pulse and 12 to 23
        // for disappearing. Keep the label names as spelled, since a portal starts its animations
        // by label.
        ReanimDefinition rig;
        rig.fps = 12.0f;
        rig.frameCount = 24;
        rig.tracks.push_back(Label("anim_appear", rig.frameCount, 0, 6));
        rig.tracks.push_back(Label("anim_pulse", rig.frameCount, 6, 6));
        rig.tracks.push_back(Label("anim_dissapear", rig.frameCount, 12, 12));
        Install(ReanimationType::PORTAL_CIRCLE, rig);
        // Makes real reanimations, unlike a hook that only records, so that a portal has something
        // whose progress it can follow.
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
    }
    EffectSystem effects;
};

TEST_F(AnimatedPortal, AtTheHighArtAnOpenedPortalsSparklesStandAtTheArtsPixels) {
    ChooseAndApplyArtResolution(2048, 1536);
    std::vector<std::pair<float, float>> sparkles;
    carry.addParticleSystem = [&sparkles](float x, float y, int32_t, ParticleType type) -> ParticleSystem* {
        if (type == ParticleType::PORTALCIRCLE) sparkles.emplace_back(x, y);
        return nullptr;
    };
    Board& field = Make(GameMode::Adventure);
    state.mGameScene = GameScene::Playing;
    GridItem* portal = field.NewGridItem(GridItemType::PortalCircle, 3, 2);
    portal->OpenPortal();
    // Stops at the first sparkle, so exactly one is expected below. The limit of 200 ticks keeps a
    // portal that never opens from looping forever.
    for (int32_t t = 0; t < 200 && sparkles.empty(); ++t) {
        effects.Update();
        field.UpdateGridItems();
    }
    // Both places are computed while the board and the high-art layout still exist, because the
    // next two steps take them away.
    const float x = 2.0f * static_cast<float>(field.GridToPixelX(3, 2) - 23);
    const float y = 2.0f * static_cast<float>(field.GridToPixelY(3, 2) - 39);
    board.reset();
    // The layout is restored ahead of the checks, since a failing ASSERT returns at once and would
    // skip anything after it.
    InitLayoutConstants();
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_FLOAT_EQ(sparkles[0].first, x);
    EXPECT_FLOAT_EQ(sparkles[0].second, y);
}

TEST_F(AnimatedPortal, AClosingPortalDiesWhenItsDisappearingHasPlayedOnce) {
    Board& board = Make(GameMode::Adventure);
    state.mGameScene = GameScene::Playing;
    GridItem* portal = board.NewGridItem(GridItemType::PortalCircle, 3, 2);
    portal->OpenPortal();
    // Appearing takes six frames at twelve a second, about 50 ticks, so 200 ticks leave the portal
    // well into its pulse.
    for (int32_t t = 0; t < 200; ++t) {
        effects.Update();
        board.UpdateGridItems();
    }
    Reanimation* body = ReanimationTryGet(portal->gridItemReanimID);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mLoopType, ReanimLoopType::Loop) << "opened, it pulses";

    portal->ClosePortal();
    EXPECT_EQ(body->mFrameStart, 12);
    int32_t ticks = 0;
    while (!portal->mDead && ticks < 1000) {
        // The loop count is read before the update as well as after it. The portal must die in the
        // very tick its animation first wraps, neither earlier nor later.
        const int32_t loops = body->mLoopCount;
        effects.Update();
        board.UpdateGridItems();
        ++ticks;
        EXPECT_EQ(portal->mDead, loops > 0 || body->mLoopCount > 0) << ticks;
    }
    // Twelve frames at twelve a second: a second of play, give or take the tick that wraps.
    EXPECT_GE(ticks, 90);
    // At a hundred ticks a second, one pass of the twelve frames is about 100 ticks.
    EXPECT_LE(ticks, 101);
    // The portal takes its reanimation with it, so no finished animation stays on the field.
    EXPECT_TRUE(body->mDead);
}

}  // namespace
