#include <gtest/gtest.h>

#include "framework/foundation/Touch.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum ZombieType;

class BoardZombieQueries : public ::testing::Test, public ObjectsFixture {};

TEST(CircleRectOverlap, MeasuresFromTheNearerSides) {
    const Kavo::TRect<int32_t> rect{100, 200, 50, 40};  // x 100..150, y 200..240
    struct Case {
        int32_t x, y, radius;
        bool meets;
    };
    const Case cases[] = {
        {120, 220, 0, true},    // inside both spans
        {150, 240, 0, true},    // on the far corner
        {60, 220, 40, true},    // left of it by exactly the radius
        {60, 220, 39, false},   // left of it by one more than the radius
        {120, 260, 20, true},   // below it by the radius
        {120, 261, 20, false},  //
        {153, 244, 5, true},    // off the corner by 3 and 4: 25 = 5 x 5
        {153, 244, 4, false},   //
        {97, 196, 5, true},     // the same off the near corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CircleRectOverlap(c.x, c.y, c.radius, rect), c.meets) << c.x << "," << c.y << " r " << c.radius;
    }
}

TEST_F(BoardZombieQueries, TheCircleTakesTheFrontmostLiveZombieAndThePointTheLowest) {
    Board& board = Lawn();
    Zombie& upper = Standing(board, ZOMBIE, 1, 500.0f);
    Zombie& lower = Standing(board, ZOMBIE, 2, 500.0f);
    const Kavo::TRect<int32_t> upperRect = upper.GetZombieRect();
    const Kavo::TRect<int32_t> lowerRect = lower.GetZombieRect();
    const int32_t centreX = upperRect.x + upperRect.width / 2;

    // The circle looks 20 above the point and ignores the rectangle's last 50 rows.
    const int32_t belowShortened = upperRect.y + upperRect.height - 50 + 20 + 11;
    EXPECT_EQ(board.FindZombieInCircle(centreX, belowShortened, 10), nullptr);
    EXPECT_EQ(board.FindZombieInCircle(centreX, belowShortened, 11), &upper);

    // Where both rectangles meet the circle, the later-drawn one wins.
    const int32_t between = (upperRect.y + upperRect.height + lowerRect.y) / 2;
    ASSERT_GT(lower.renderOrder, upper.renderOrder);
    EXPECT_EQ(board.FindZombieInCircle(centreX, between + 20, 200), &lower);
    lower.renderOrder = upper.renderOrder - 1;
    EXPECT_EQ(board.FindZombieInCircle(centreX, between + 20, 200), &upper);

    // A point both rectangles hold goes to the one lower on screen.
    const int32_t sharedY = lowerRect.y + 1;
    ASSERT_LT(sharedY, upperRect.y + upperRect.height);
    EXPECT_EQ(board.FindZombieAtPoint(centreX, sharedY), &lower);
    lower.DieNoLoot(false);
    EXPECT_EQ(board.FindZombieAtPoint(centreX, sharedY), &upper);
    EXPECT_EQ(board.FindZombieInCircle(centreX, between + 20, 200), &upper);
}

TEST_F(BoardZombieQueries, PlantHeadsAreOutOfReachOfThePointWhileSeedsAreChosen) {
    Board& board = Lawn();
    Zombie& headed = Standing(board, WALLNUT_HEAD_ZOMBIE, 1, 500.0f);
    const Kavo::TRect<int32_t> rect = headed.GetZombieRect();
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    EXPECT_EQ(board.FindZombieAtPoint(x, y), &headed);
    state.mGameScene = GameScene::SeedChoice;
    EXPECT_EQ(board.FindZombieAtPoint(x, y), nullptr);
}

TEST_F(BoardZombieQueries, AnEmptyHandedFingerButtersTheZombieUnderItWhileTheCountdownRuns) {
    Board& board = Lawn();
    Zombie& zombie = Standing(board, ZOMBIE, 1, 500.0f);
    const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
    Kavo::Touch finger;
    finger.mPlatformTouch = 5;
    BoardTouch* touch = board.AddTouch(finger);
    ASSERT_NE(touch, nullptr);
    touch->x = rect.x + rect.width / 2;
    touch->y = rect.y + rect.height / 2;

    board.UpdateButterTouches();
    EXPECT_EQ(zombie.butterCountdown, 0) << "no butter without the countdown";

    board.state.butterCountdown = 3000;
    touch->cursor.cursorType = CursorType::PlantFromBank;
    board.UpdateButterTouches();
    EXPECT_EQ(zombie.butterCountdown, 0) << "a finger holding a seed butters nothing";

    touch->cursor.cursorType = CursorType::Normal;
    board.UpdateButterTouches();
    EXPECT_EQ(zombie.butterCountdown, 400);
}

TEST_F(BoardZombieQueries, TheYetiFollowsThePlayersProgress) {
    struct Case {
        GameMode mode;
        int32_t level;
        int32_t finished;
        bool yeti;
    };
    const int32_t yetiLevel = GetZombieDefinition(ZOMBIE_YETI).startingLevel;
    const Case cases[] = {
        {GameMode::Adventure, 50, 0, false},             // the adventure not yet finished
        {GameMode::Adventure, yetiLevel - 1, 1, false},  // finished once, below the yeti's level
        {GameMode::Adventure, yetiLevel, 1, true},       //
        {GameMode::Adventure, 1, 2, true},               // finished twice
    };
    for (const Case& c : cases) {
        Board& board = Make(c.mode, c.level, c.finished);
        EXPECT_EQ(state.CanSpawnYeti(), c.yeti) << c.level << " " << c.finished;
        EXPECT_EQ(board.IsZombieAllowedInLevel(ZOMBIE_YETI, c.level), c.yeti);
    }
    // The level that brings the yeti names it as its new zombie only once it may come.
    for (const int32_t finished : {0, 1}) {
        Board& board = Make(GameMode::Adventure, yetiLevel, finished);
        board.state.level = yetiLevel;
        EXPECT_EQ(board.GetNewZombieType() == ZOMBIE_YETI, finished == 1);
    }
}

TEST_F(BoardZombieQueries, TheRakeSwingsWhenAZombieOfItsRowComesInReachAndIsGoneAfterTheSwing) {
    Board& board = Lawn();
    GridItem* rake = board.NewGridItem(GridItemType::Rake, 7, 2);
    ASSERT_NE(rake, nullptr);
    rake->posX = static_cast<float>(board.GridToPixelX(7, 2));
    rake->posY = static_cast<float>(board.GridToPixelY(7, 2));
    rake->gridItemState = static_cast<int32_t>(GridItemState::RakeAttracting);

    Standing(board, ZOMBIE, 1, rake->posX);               // another row
    Zombie& walker = Standing(board, ZOMBIE, 2, 900.0f);  // its row, not yet in reach
    rake->Update();
    EXPECT_EQ(rake->gridItemState, static_cast<int32_t>(GridItemState::RakeAttracting));
    EXPECT_FALSE(Played(Foley::Swing));

    walker.posX = rake->posX;
    walker.x = static_cast<int32_t>(walker.posX);
    rake->Update();
    EXPECT_EQ(rake->gridItemState, static_cast<int32_t>(GridItemState::RakeSwinging));
    EXPECT_TRUE(Played(Foley::Swing));
    for (int32_t tick = 0; tick < 199; ++tick) rake->Update();
    EXPECT_FALSE(rake->mDead);
    rake->Update();
    EXPECT_TRUE(rake->mDead);
}

}  // namespace
