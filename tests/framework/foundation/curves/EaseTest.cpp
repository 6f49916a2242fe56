#include <gtest/gtest.h>

#include <utility>

#include "framework/foundation/Ease.h"

using Kavo::EaseFunction;
using Kavo::KeyInterpolator;

TEST(Ease, CurvesReachTheirWorkedValues) {
    struct Case {
        EaseFunction curve;
        float x;
        float expected;
    };
    const Case cases[] = {
        {EaseFunction(0, 1, 1, 1), 0.5f, 0.25f},  // ease-in, x squared
        {EaseFunction(0, 1, 1, 1), 1.0f, 1.0f},
        {EaseFunction(1, 0, 0, 0), 0.5f, 0.75f},  // ease-out, 2x - x squared
        {EaseFunction(1, 0, 0, 0), 1.0f, 1.0f},
        {EaseFunction(0, 0, 0.5f, 0.5f), 0.25f, 0.125f},
        {EaseFunction(0, 0, 0.5f, 0.5f), 0.5f, 0.5f},
        {EaseFunction(0, 0, 0.5f, 0.5f), 0.75f, 0.875f},
        {EaseFunction(0, 0, 0.5f, 0.5f), 1.0f, 1.0f},
        {EaseFunction(0, 1, 1, 1), 2.0f, 3.0f},  // no clamping: past 1 the last piece goes on at the middle speed
        {EaseFunction(1, 1, 0.25f, 0.75f), 0.6f, 0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.x), c.expected)
            << "(" << c.curve.mStartSpeed << ", " << c.curve.mEndSpeed << ", " << c.curve.mEaseInEnd << ", "
            << c.curve.mEaseOutStart << ") at " << c.x;
    }
    for (float x = 0.0f; x <= 1.0f; x += 0.125f) {
        EXPECT_EQ(EaseFunction().Evaluate(x), x);
        EXPECT_EQ(Kavo::kEaseLinear.Evaluate(x), x);
    }
    EXPECT_EQ(Kavo::kEaseIn.Evaluate(0.5f), 0.25f);
    EXPECT_EQ(Kavo::kEaseOut.Evaluate(0.5f), 0.75f);
}

TEST(KeyInterpolator, InterpolatesOnlyIntoAKeyThatAsksForItAndHoldsOutsideTheKeys) {
    KeyInterpolator<float> track;
    track.AddKey(0, 10.0f, false, false);
    track.AddKey(100, 20.0f, false, true);
    EXPECT_FLOAT_EQ(track.GetValue(50), 15.0f);
    EXPECT_FLOAT_EQ(track.GetValue(25), 12.5f);
    EXPECT_EQ(track.GetValue(-5), 10.0f);
    EXPECT_EQ(track.GetValue(100), 20.0f);
    EXPECT_EQ(track.GetValue(1e6f), 20.0f);
    EXPECT_FLOAT_EQ(track.GetValue(75), 17.5f);  // and back again after the end

    KeyInterpolator<float> steps;
    steps.AddKey(0, 10.0f, false, false);
    steps.AddKey(100, 20.0f, false, false);
    EXPECT_EQ(steps.GetValue(50), 10.0f);
    EXPECT_EQ(steps.GetValue(99.9f), 10.0f);
    EXPECT_EQ(steps.GetValue(100), 20.0f);
}

TEST(KeyInterpolator, EasedKeysStartAndEndWithZeroSlope) {
    KeyInterpolator<float> track;
    track.AddKey(0, 0.0f, true, false);
    track.AddKey(100, 100.0f, true, true);
    track.AddKey(200, 0.0f, false, true);
    EXPECT_FLOAT_EQ(track.GetValue(25), 12.5f);  // 2x squared up to the middle
    EXPECT_FLOAT_EQ(track.GetValue(75), 87.5f);
    // Eased out of 100 and straight into 200: the curve (0, 1, 0.5, 0.5) is 0.375 at the middle.
    EXPECT_FLOAT_EQ(track.GetValue(150), 62.5f);
    EXPECT_FLOAT_EQ(track.GetValue(25), 12.5f);  // reading backwards sets the first ease up again

    // Parked before the first key, the track holds no ease for the first pair yet; reading inside that pair then
    // must not reuse the ease of the pair (100, 200) read before, which would give 9.375.
    EXPECT_FLOAT_EQ(track.GetValue(150), 62.5f);
    EXPECT_EQ(track.GetValue(-5), 0.0f);
    EXPECT_FLOAT_EQ(track.GetValue(25), 12.5f);
}

TEST(KeyInterpolator, ReplacingAKeyTakesItsNewValueAndFlags) {
    KeyInterpolator<float> track;
    track.AddKey(0, 0.0f, false, false);
    track.AddKey(100, 100.0f, false, true);
    EXPECT_FLOAT_EQ(track.GetValue(25), 25.0f);
    track.AddKey(0, 0.0f, true, false);           // the same interval, now eased at its start
    EXPECT_FLOAT_EQ(track.GetValue(25), 9.375f);  // (0, 1, 0.5, 0.5) at 0.25: 0.25 × 0.25 × 1.5
    track.AddKey(100, 40.0f, false, false);
    EXPECT_EQ(track.GetValue(50), 0.0f);
    EXPECT_EQ(track.GetValue(100), 40.0f);
    EXPECT_EQ(track.GetKeyCount(), 2u);
}

TEST(KeyInterpolator, DurationIsTheLastKeyAndAnEmptyTrackAnswersZero) {
    KeyInterpolator<float> track;
    EXPECT_EQ(track.GetDuration(), 0);
    EXPECT_EQ(track.GetValue(10), 0.0f);
    track.AddKey(40, 1.0f, false, false);
    track.AddKey(250, 2.0f, false, false);
    track.AddKey(0, 3.0f, false, false);
    EXPECT_EQ(track.GetDuration(), 250);
}

TEST(KeyInterpolator, CopiesKeepTheirOwnCurrentKey) {
    KeyInterpolator<float> original;
    original.AddKey(0, 0.0f, false, false);
    original.AddKey(100, 100.0f, false, true);
    original.AddKey(200, 300.0f, false, true);
    EXPECT_FLOAT_EQ(original.GetValue(150), 200.0f);
    KeyInterpolator<float> copy = original;
    KeyInterpolator<float> moved = std::move(original);
    original = KeyInterpolator<float>();
    EXPECT_FLOAT_EQ(copy.GetValue(160), 220.0f);
    EXPECT_FLOAT_EQ(copy.GetValue(50), 50.0f);
    EXPECT_FLOAT_EQ(moved.GetValue(160), 220.0f);
    EXPECT_EQ(original.GetValue(160), 0.0f);
    const KeyInterpolator<float>& alias = copy;
    copy = alias;
    EXPECT_FLOAT_EQ(copy.GetValue(60), 60.0f);
}
