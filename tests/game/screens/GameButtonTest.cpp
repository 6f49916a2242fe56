/*
 * Feeds one button, 30 by 40 at (10, 20), made-up pointer states through Track and reads back its
 * flags and fade level. Each Track call is one update step: pointer x and y, a mask of held mouse
 * buttons, and a flag that is false when the owner is covered. The fixture builds a new button for
 * each test, but within a test the flags and the fade level carry over from call to call, so the
 * number and order of calls matter.
 */
#include <gtest/gtest.h>

#include "game/screens/GameButton.h"

// The button's update step over a pointer in its parent's coordinates, its tap test and its derived looks.

namespace {

constexpr int32_t kLeft = 1 << 0;
constexpr int32_t kRight = 1 << 1;
constexpr int32_t kMiddle = 1 << 2;

struct ButtonFixture : ::testing::Test {
    ButtonFixture() : button(3) { button.Resize(10, 20, 30, 40); }
    GameButton button;
};

TEST_F(ButtonFixture, DefaultsHoldTheIdAndTheLabelColours) {
    EXPECT_EQ(button.mId, 3);
    EXPECT_EQ(button.mLabelJustify, GameButton::kJustifyCentre);
    EXPECT_EQ(button.mColors[0], Kavo::Color(0, 0, 0, 255));
    EXPECT_EQ(button.mColors[3], Kavo::Color(255, 255, 255, 255));
    EXPECT_EQ(button.mColors[4], Kavo::Color(132, 132, 132, 255));
}

TEST_F(ButtonFixture, OverIsTheHalfOpenRectangle) {
    struct Case {
        int px, py;
        bool over;
    };
    // The button covers x 10 to 39 and y 20 to 59; 40 = 10 + 30 and 60 = 20 + 40 are the first
    // values outside.
    for (const Case c : {Case{10, 20, true}, Case{39, 59, true}, Case{40, 30, false}, Case{20, 60, false},
                         Case{9, 30, false}, Case{20, 19, false}}) {
        button.Track(c.px, c.py, 0, true);
        EXPECT_EQ(button.mOver, c.over) << c.px << "," << c.py;
        EXPECT_EQ(button.IsMouseOver(), c.over);
    }
}

TEST_F(ButtonFixture, PressCountsLeftAndMiddleButtonsAnywhere) {
    button.Track(0, 0, kRight, true);
    EXPECT_FALSE(button.mPressed);
    button.Track(0, 0, kMiddle, true);
    EXPECT_TRUE(button.mPressed);
    EXPECT_FALSE(button.IsDown());
    // A press begun outside shows down once the pointer moves onto the button.
    button.Track(15, 25, kLeft, true);
    EXPECT_TRUE(button.IsDown());
    EXPECT_TRUE(button.IsHighlighted());
}

TEST_F(ButtonFixture, ACoveredOwnerSilencesItsButtons) {
    button.mOverAlphaFadeInSpeed = 0.25;
    button.Track(15, 25, kLeft, false);
    EXPECT_FALSE(button.mOver);
    EXPECT_FALSE(button.mPressed);
    EXPECT_FALSE(button.IsDown());
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);
}

TEST_F(ButtonFixture, HiddenOrDisabledButtonsAreNeverTapped) {
    button.mHidden = true;
    button.Track(15, 25, 0, true);
    // Hiding does not stop the tracking: mOver still follows the pointer, and IsMouseOver is what
    // masks it.
    EXPECT_TRUE(button.mOver);
    EXPECT_FALSE(button.IsMouseOver());
    button.mHidden = false;
    button.SetDisabled(true);
    button.Track(15, 25, kLeft, true);
    EXPECT_FALSE(button.IsMouseOver());
    EXPECT_FALSE(button.IsDown());
    EXPECT_FALSE(button.IsHighlighted());
}

TEST_F(ButtonFixture, InvertedSwapsTheUpAndDownLooks) {
    button.mInverted = true;
    button.Track(0, 0, 0, true);
    EXPECT_TRUE(button.IsDown());
    button.Track(15, 25, kLeft, true);
    EXPECT_FALSE(button.IsDown());
}

TEST_F(ButtonFixture, HighlightFadesInToOneAndOutToZero) {
    button.mOverAlphaFadeInSpeed = 0.4;
    button.mOverAlphaFadeOutSpeed = 0.3;
    button.Track(15, 25, 0, true);
    button.Track(15, 25, 0, true);
    // Two steps of 0.4 give 0.8; a third would reach 1.2 and is cut to 1.0.
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.8);
    button.Track(15, 25, 0, true);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 1.0);
    // Pressed outside the button holds the level.
    button.Track(0, 0, kLeft, true);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 1.0);
    button.Track(0, 0, 0, true);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.7);
    // From 0.7 the steps give 0.4, then 0.1, then -0.2, which is held at 0.
    for (int i = 0; i < 3; ++i) {
        button.Track(0, 0, 0, true);
    }
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);
}

TEST_F(ButtonFixture, ZeroRatesJumpAndNeverFadeIn) {
    button.Track(15, 25, 0, true);
    // With no fade-in rate set, hovering leaves the level at 0, yet the button still counts as
    // highlighted.
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);
    EXPECT_TRUE(button.IsHighlighted());
    button.mOverAlpha = 0.6;
    button.Track(0, 0, 0, true);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);
}

}  // namespace
