/*
 * Checks menu logic by calling it directly, with no application running. The digit and glow tests
 * call static functions of GameSelector on plain numbers, and the button tests set a button's
 * fields by hand and ask for its look or hit result. The last test runs the profile shortcut on a
 * player held by a test host and then reads the fields it changed.
 */
#include <gtest/gtest.h>

#include "framework/widgets/ButtonListener.h"
#include "game/app/PlayerProfile.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "tests/game/app/ProfileFixture.h"

// The main menu's pieces that stand without an application: the adventure button's level digits, the glows'
// alpha and the menu button's looks and hit test.

namespace {

TEST(LevelDigits, WorldAndSubLevelCelsForEveryKindOfLevel) {
    struct Case {
        int32_t level;
        int32_t world;
        int32_t subLevel;  // 10 draws "1" "0", -1 draws none
    };
    // Levels count ten to a world from 1: 33 gives world (33 - 1) / 10 + 1 = 4 and sub-level 3,
    // while 10 still belongs to world 1. Past 60 the world stays 6, below 1 it stays 1, and both
    // lose their sub-level.
    for (const Case c : {Case{1, 1, 1}, Case{9, 1, 9}, Case{10, 1, 10}, Case{11, 2, 1}, Case{33, 4, 3}, Case{60, 6, 10},
                         Case{61, 6, -1}, Case{200, 6, -1}, Case{0, 1, -1}, Case{-7, 1, -1}}) {
        const GameSelector::LevelDigits digits = GameSelector::DigitsForLevel(c.level);
        EXPECT_EQ(digits.world, c.world) << c.level;
        EXPECT_EQ(digits.subLevel, c.subLevel) << c.level;
    }
}

TEST(MenuGlow, AlphaRisesToTwoFiftyFourAndFallsBack) {
    EXPECT_EQ(GameSelector::GlowAlpha(0), 0);
    EXPECT_EQ(GameSelector::GlowAlpha(253), 253);
    EXPECT_EQ(GameSelector::GlowAlpha(254), 254);
    // Past 254 the value falls by one a step: 254 - (507 - 254) = 1.
    EXPECT_EQ(GameSelector::GlowAlpha(507), 1);
}

class Clicks : public Kavo::ButtonListener {};

TEST(NewFenkButton, APressShowsTheDownLookForOneDrawAndAMissingImageLeavesItUnsized) {
    Clicks listener;
    NewFenkButton* button = MakeNewFenkButton(4, &listener, L"", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(button->mWidth, 0);
    EXPECT_EQ(button->mHeight, 0);
    EXPECT_EQ(button->mTranslateX, 1);
    button->Resize(0, 0, 20, 10);
    EXPECT_FALSE(button->ShowsDown());
    button->mForceDownOnce = true;
    EXPECT_TRUE(button->ShowsDown());
    // The forced flag is still set here, so asking ShowsDown does not use it up; inversion turns
    // the forced look back to up.
    button->mInverted = true;
    EXPECT_FALSE(button->ShowsDown());
    button->mInverted = false;
    button->SetDisabled(true);
    EXPECT_FALSE(button->ShowsDown());
    delete button;
}

TEST(NewFenkButton, PolygonHitTestCountsTheEdgesAsInside) {
    Clicks listener;
    NewFenkButton button(nullptr, 1, &listener);
    button.Resize(0, 0, 100, 100);
    button.mPolygonHitTest = true;
    // A diamond, clockwise on screen.
    button.mCorners = {KavoVector2{50, 0}, KavoVector2{100, 50}, KavoVector2{50, 100}, KavoVector2{0, 50}};
    EXPECT_TRUE(button.IsPointVisible(50, 50));
    // (75, 25) is the midpoint of the edge from (50, 0) to (100, 50).
    EXPECT_TRUE(button.IsPointVisible(75, 25));  // on an edge
    EXPECT_FALSE(button.IsPointVisible(5, 5));
    EXPECT_FALSE(button.IsPointVisible(95, 95));
}

}  // namespace

namespace {

TEST(TesterShortcut, TheUKeyLeavesAProfileAsAFinishedGamesWithItsAwardFlagsAndTheGardenIntroductionDue) {
    fenk_test::TestProfileHost host("tester-shortcut");
    PlayerProfile player(&host);
    player.gardenOpened = true;
    player.survivalTrophies[2] = true;  // one won already: the locks fall by one per flag newly set
    player.pottedPlantCount = 3;
    // The balance is read first, so that the grant is checked as a difference.
    const int32_t coins = player.GetCoins(false);
    GameSelector::CompleteProfileForTesting(player);

    EXPECT_EQ(player.adventureCompletions, 2);
    EXPECT_EQ(player.GetCoins(false), coins + 50000);
    for (size_t word = 0; word < player.progressWords.size(); ++word) {
        // Word 10 lies between the award words but must end at 0 like the rest.
        const bool award = word == 8 || word == 9 || word == 11 || word == 12;
        EXPECT_EQ(player.progressWords[word], award ? 1 : 0) << word;
    }
    EXPECT_FALSE(player.gardenOpened);
    EXPECT_TRUE(player.gardenRudivuNotice);
    EXPECT_TRUE(player.gardenUpdateNotice);
    EXPECT_EQ(player.moreWaysState, 3);
    EXPECT_EQ(player.survivalLocksLeft, 5 - 5);
    // The counter has no floor at zero: 14 less 18 leaves -4.
    EXPECT_EQ(player.challengeLocksLeft, 14 - 18);
    for (size_t item = 0; item < 40; ++item) {
        // Items 0 to 16 except 7, and item 31, are bought once; the others stay at 0.
        const int32_t bought = item == 31 || (item <= 16 && item != 7) ? 1 : 0;
        EXPECT_EQ(player.purchases[item], bought) << item;
    }
    EXPECT_EQ(player.pottedPlantCount, 0);
    EXPECT_EQ(player.malletTutorialState, 31);
    EXPECT_EQ(player.introMessageState, 36);
}

}  // namespace
