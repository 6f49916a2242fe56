/*
 * Checks the layout constants, which are global values that ChooseAndApplyArtResolution changes to
 * suit the screen. Because they outlive a test, the fixture resets them before and after each one,
 * or doubled values would reach the next. Widths of 2048 and 2047 pin both sides of the switch to
 * high art.
 */
#include <gtest/gtest.h>

#include "game/app/LayoutConstants.h"

namespace {

class Layout : public ::testing::Test {
protected:
    void SetUp() override { InitLayoutConstants(); }
    void TearDown() override { InitLayoutConstants(); }
};

TEST_F(Layout, TheBoardListHoldsEveryRowOnce) {
    EXPECT_EQ(CountBoardLayoutRows(), 148);
}

TEST_F(Layout, A2048WideScreenTakesTheHighArtScalesTheInterfaceAndLeavesBoardSpaceAndOverridesAlone) {
    const ArtChoice choice = ChooseAndApplyArtResolution(2048, 1536);
    EXPECT_EQ(choice.index, ArtResolution::High);
    EXPECT_EQ(choice.width, 2048);
    EXPECT_EQ(choice.height, 1536);
    EXPECT_STREQ(kArtResolutionNames[static_cast<size_t>(choice.index)], "2048x1536/");
    EXPECT_EQ(kResolutionFactor, 2);
    EXPECT_EQ(kArtScale, 2.0f);
    EXPECT_EQ(kInverseArtScale, 0.5f);
    EXPECT_EQ(kZenPetSpeed, 4.2666602f);
    EXPECT_EQ(kScreenWidth, 2048);
    EXPECT_EQ(kScreenHeight, 1536);
    // Twice the 65 that the narrower screen keeps.
    EXPECT_EQ(kSeedPacketWidth, 130);
    EXPECT_EQ(kMainMenuButtonRect, (Kavo::TRect<int32_t>{56, 0, 326, 54}));
    EXPECT_EQ(kShovelBankOffset, (Kavo::TPoint<int32_t>{28, 0}));
    // Board space and the values written for it stay.
    EXPECT_EQ(kBoardFieldLeft, 255);
    EXPECT_EQ(kBoardWidth, 800);
    EXPECT_EQ(kGameOverZombiePos, (Kavo::TPoint<int32_t>{120, 90}));
    EXPECT_EQ(kPortalRaiseY, 80.0f);
    EXPECT_EQ(kScreenMarginX, 0);
    // The overrides take their own values and are never doubled.
    EXPECT_EQ(kZenPetHitRect, (Kavo::TRect<int32_t>{-22, -20, 100, 100}));
    // Not simply the doubled low position: 656 and 611 would give 1312 and 1222, while the
    // override says 1223.
    EXPECT_EQ(kImitaterAddonPos, (Kavo::TPoint<int32_t>{1312, 1223}));
    EXPECT_EQ(kAwardScreenItemPos, (Kavo::TPoint<int32_t>{1060, 120}));
    EXPECT_EQ(kSeedBankStepDivisor, 2);
    EXPECT_EQ(kPickupArrowExtraX, 30);
    EXPECT_EQ(kPickupArrowExtraY, 20);
    // The helpers go through float and truncate toward zero.
    EXPECT_EQ(UnscaleByArtScale(-3), -1);
    EXPECT_EQ(UnscaleByArtScale(7), 3);
    EXPECT_EQ(ScaleByArtScale(7), 14);
    EXPECT_EQ(ScaleByResolutionFactor(1), 2);
    EXPECT_EQ(ScaleByArtScaleF(1.25f), 2.5f);
}

TEST_F(Layout, A2047WideScreenChangesNothing) {
    const ArtChoice choice = ChooseAndApplyArtResolution(2047, 1535);
    EXPECT_EQ(choice.index, ArtResolution::Low);
    // The choice reports the real width of 2047, while kScreenWidth below stays at 1024.
    EXPECT_EQ(choice.width, 2047);
    EXPECT_EQ(kResolutionFactor, 1);
    EXPECT_EQ(kInverseArtScale, 1.0f);
    EXPECT_EQ(kZenPetSpeed, 2.1333301f);
    EXPECT_EQ(kScreenWidth, 1024);
    EXPECT_EQ(kSeedPacketWidth, 65);
    EXPECT_EQ(kZenPetHitRect, (Kavo::TRect<int32_t>{-11, -10, 50, 50}));
    EXPECT_EQ(kImitaterAddonPos, (Kavo::TPoint<int32_t>{656, 611}));
    EXPECT_EQ(kPickupArrowExtraX, 0);
    EXPECT_EQ(UnscaleByArtScale(-3), -3);
}

}  // namespace
