/*
 * Pins the small value types: colours, points, rectangles, vectors, insets, ratios and touches,
 * along with the angle and saturating number conversions. Most checks ask for exact equality, so a
 * change in rounding or in the order of operations can fail them. The tables concentrate on the
 * edges: empty and touching rectangles, values outside the integer ranges, zero vectors and the
 * smallest 32-bit integer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/foundation/Ratio.h"
#include "framework/foundation/Saturate.h"
#include "framework/foundation/Touch.h"
#include "framework/foundation/ValueTypes.h"

using Kavo::Color;
using Kavo::TPoint;
using Kavo::TRect;

TEST(Color, PackedValueReadsAZeroAlphaByteAsOpaqueButColorFromARGBKeepsIt) {
    struct Case {
        Color made;
        Color expected;
    };
    // A plain packed 0x00FF0000 is opaque red. To get alpha 0 from a packed value, use
    // ColorFromARGB or pass the alpha beside it.
    const Case cases[] = {
        {Color(0x00FF0000u), Color(255, 0, 0, 255)},
        {Color(0x80FF0000u), Color(255, 0, 0, 128)},
        {Color(0x00000000u), Color(0, 0, 0, 255)},
        {Kavo::ColorFromARGB(0x00FF0000u), Color(255, 0, 0, 0)},
        {Kavo::ColorFromARGB(0x80102030u), Color(16, 32, 48, 128)},
        {Color(0x12345678u, 7), Color(0x34, 0x56, 0x78, 7)},  // the top byte is ignored
        {Color(0xFFFFFFu, 0), Color(255, 255, 255, 0)},
        {Color(), Color(0, 0, 0, 255)},
        {Color(1, 2, 3), Color(1, 2, 3, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made, c.expected);
}

TEST(Color, ToIntShiftsTheChannelsUnmaskedSoAnOverflowingChannelSpills) {
    EXPECT_EQ(Color(255, 255, 255, 255).ToInt(), 0xFFFFFFFFu);
    // Alpha takes the top byte, followed by red, green and blue.
    EXPECT_EQ(Color(1, 2, 3, 4).ToInt(), 0x04010203u);
    EXPECT_EQ(Color(0, 0, 256, 0).ToInt(), 0x00000100u);  // blue 256 lands in green's lowest bit
    EXPECT_EQ(Color(0, 0, -1, 0).ToInt(), 0xFFFFFFFFu);   // a negative channel fills every byte above it
    // This round trip works because the alpha is not 0; an alpha of 0 would come back as 255.
    EXPECT_EQ(Color(Color(0x11223344u).ToInt()), Color(0x22, 0x33, 0x44, 0x11));
}

TEST(Color, ComparesAllFourChannelsAndNamesTheSixConstants) {
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
    EXPECT_EQ(Color::White, Color(255, 255, 255, 255));
    EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
    EXPECT_EQ(Color::Yellow, Color(255, 255, 0, 255));
    // Read as red, green and blue; the alpha is filled in as 255.
    const int32_t triple[3] = {9, 8, 7};
    EXPECT_EQ(Color::CopyRGB(triple), Color(9, 8, 7, 255));
}

TEST(Rect, ContainsItsHalfOpenRangesAndNothingWhenEmpty) {
    const TRect<int> r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(TPoint<int>(9, 9)));
    // The right edge is 0 + 10, and it is already outside, so neighbouring rectangles never share
    // a point.
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_FALSE(r.Contains(5, 10));
    EXPECT_FALSE(r.Contains(-1, 5));
    // With no width, not even its own corner is inside.
    EXPECT_FALSE(TRect<int>(0, 0, 0, 10).Contains(0, 0));
    EXPECT_TRUE(TRect<float>(0.5f, 0.5f, 1.0f, 1.0f).Contains(1.4f, 0.5f));
    EXPECT_FALSE(TRect<float>(0.5f, 0.5f, 1.0f, 1.0f).Contains(1.5f, 1.0f));
}

TEST(Rect, IntersectsOnlyWhenSharingInteriorAndTouchingGivesAnEdgeRectangle) {
    struct Case {
        TRect<int> a, b;
        bool intersects;
        TRect<int> intersection;
    };
    // Touching rectangles keep the position of the contact with a zero width or height, while
    // separate ones give the all-zero rectangle. An empty intersection therefore has to be
    // recognised by its size, not by comparing it with TRect().
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {10, 0, 0, 5}},    // shared edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, false, {10, 10, 0, 0}},  // shared corner
        {{0, 0, 10, 10}, {20, 20, 5, 5}, false, {0, 0, 0, 0}},    // apart
        {{0, 0, 10, 10}, {5, -5, 10, 10}, true, {5, 0, 5, 5}},
        {{2, 2, 3, 3}, {0, 0, 10, 10}, true, {2, 2, 3, 3}},  // inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects) << c.a << " " << c.b;
        // Both orders are checked, since neither result may depend on which rectangle is asked.
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects) << c.a << " " << c.b;
        EXPECT_EQ(c.a.Intersection(c.b), c.intersection) << c.a << " " << c.b;
        EXPECT_EQ(c.b.Intersection(c.a), c.intersection) << c.a << " " << c.b;
    }
    // Edges past the end of the int range do not overflow: the clip keeps nothing of a rectangle beyond it.
    const TRect<int> farRight(std::numeric_limits<int>::max() - 1, 0, 16, 16);
    const TRect<int> farLeft(std::numeric_limits<int>::min() + 2, 0, 16, 16);
    EXPECT_EQ(farRight.Intersection(TRect<int>(0, 0, 640, 480)), TRect<int>());
    EXPECT_EQ(farLeft.Intersection(farRight), TRect<int>());
}

TEST(Rect, FloatRectangleIntersectsAndOffsetsLikeTheIntOne) {
    EXPECT_EQ(TRect<float>(0, 0, 10, 10).Intersection(TRect<float>(2.5f, 5, 20, 20)), TRect<float>(2.5f, 5, 7.5f, 5));
    EXPECT_EQ(TRect<float>(0, 0, 1, 1).Intersection(TRect<float>(3, 3, 1, 1)), TRect<float>());
    TRect<int> r(1, 2, 3, 4);
    // Offset changes r and returns it for chaining: 1 + 10 + 1 = 12 and 2 - 20 + 1 = -17.
    r.Offset(10, -20).Offset(TPoint<int>(1, 1));
    EXPECT_EQ(r, TRect<int>(12, -17, 3, 4));
}

TEST(Point, FloatPointArithmeticAndTheDoubleProductNarrowedOnce) {
    TPoint<float> p(1.5f, -2.0f);
    p += TPoint<float>(0.5f, 1.0f);
    EXPECT_EQ(p, TPoint<float>(2.0f, -1.0f));
    // This and the next three checks each start from (2, -1), so the operators must leave p
    // unchanged.
    EXPECT_EQ(p - TPoint<float>(1, 1), TPoint<float>(1.0f, -2.0f));
    EXPECT_EQ(p * 2, TPoint<float>(4.0f, -2.0f));
    EXPECT_EQ(p / 4.0f, TPoint<float>(0.5f, -0.25f));
    // Multiplies component by component: 2 times 3 and -1 times 5.
    EXPECT_EQ(p.Scale(TPoint<float>(3, 5)), TPoint<float>(6.0f, -5.0f));
    EXPECT_EQ(TPoint<float>(3, 4).MagnitudeSquared(), 25.0f);
    EXPECT_EQ(TPoint<float>(3, 4).Magnitude(), 5.0f);

    // 3 × 0.3 formed in double narrows to the float just below 0.9; 3 × 0.3f lands on the one just above.
    const TPoint<float> three(3.0f, 3.0f);
    EXPECT_EQ((three * 0.3).x, 0.899999976f);
    EXPECT_EQ((three * 0.3f).x, 0.900000036f);

    EXPECT_EQ(TPoint<int>(1, 2) + TPoint<int>(3, 4), TPoint<int>(4, 6));
    EXPECT_EQ(TPoint<int>(1, 2) - TPoint<int>(3, 4), TPoint<int>(-2, -2));
    EXPECT_EQ(TPoint<float>(), TPoint<float>(0, 0));
}

TEST(Vector2, NormalisesKeepsZeroAndTurnsAQuarter) {
    // A zero vector has no direction, and dividing by its length would give NaN, so it comes back
    // as zero.
    EXPECT_EQ(KavoVector2(0, 0).Normalize(), KavoVector2(0, 0));
    const KavoVector2 unit = KavoVector2(3, 4).Normalize();
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    // Maps (x, y) to (-y, x), which is why (0, 1) becomes (-1, 0).
    EXPECT_EQ(KavoVector2(1, 0).Perpendicular(), KavoVector2(0, 1));
    EXPECT_EQ(KavoVector2(0, 1).Perpendicular(), KavoVector2(-1, 0));
    EXPECT_EQ(KavoVector2(1, -2).Negate(), KavoVector2(-1, 2));
    KavoVector2 v(1, 2);
    v += KavoVector2(1, 1);
    v *= 3;
    EXPECT_EQ(v, KavoVector2(6, 9));
    EXPECT_EQ(v / 3 - KavoVector2(1, 1), KavoVector2(1, 2));
}

TEST(Insets, ShrinkARectangleByEachSide) {
    // The sides come in the order left, top, right, bottom. The corner moves by 1 and 2, the width
    // loses 1 + 3 and the height 2 + 4.
    EXPECT_EQ(Kavo::Insets(1, 2, 3, 4).Shrink(TRect<int>(10, 10, 100, 50)), TRect<int>(11, 12, 96, 44));
    EXPECT_EQ(Kavo::Insets(), Kavo::Insets(0, 0, 0, 0));
}

TEST(Angles, RadiansToDegreesUsesTheSinglePrecisionFactor) {
    // The exact check fixes the factor as a float; the nearest double would be about 57.2957795.
    EXPECT_EQ(Kavo::RadiansToDegrees(1.0f), 57.2957764f);
    EXPECT_NEAR(Kavo::RadiansToDegrees(3.14159265f), 180.0f, 1e-4f);
}

TEST(Saturate, TruncatesTowardZeroAndClampsWhatTheRangeCannotHold) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t asInt;
        uint32_t asUInt;
    };
    // Converting an out-of-range double to an integer is undefined in C++, so the limits must be
    // tested before the cast. NaN fails every ordered comparison and needs its own result, 0.
    // Truncation brings -2147483648.9 to the smallest int, and -0.7 gives 0 even as unsigned.
    const Case cases[] = {
        {3e9, 2147483647, 3000000000u},
        {-3e9, -2147483647 - 1, 0},
        {nan, 0, 0},
        {-0.7, 0, 0},
        {-1.0, -1, 0},
        {2.9, 2, 2},
        {-2.9, -2, 0},
        {2147483647.9, 2147483647, 2147483647u},
        {-2147483648.9, -2147483647 - 1, 0},
        {4294967295.5, 2147483647, 4294967295u},
        {5e9, 2147483647, 4294967295u},
        {inf, 2147483647, 4294967295u},
        {-inf, -2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Kavo::SaturatingToInt(c.value), c.asInt) << c.value;
        EXPECT_EQ(Kavo::SaturatingToUInt(c.value), c.asUInt) << c.value;
    }
}

TEST(Ratio, KeepsLowestTermsAndLeavesZeroOverZero) {
    struct Case {
        int32_t numerator, denominator;
        int32_t reducedNumerator, reducedDenominator;
    };
    // Written as a difference because 2147483648 by itself does not fit in an int.
    constexpr int32_t kMin = -2147483647 - 1;
    // Both terms are divided by their greatest common divisor, 256 for 1024 and 768, and each
    // keeps its sign, so 4/-6 becomes 2/-3. For two smallest ints the divisor is 2147483648, which
    // an int32_t cannot hold. With 0 over 0 there is nothing to divide by.
    const Case cases[] = {
        {16, 10, 8, 5}, {1024, 768, 4, 3}, {0, 0, 0, 0},         {0, 5, 0, 1},
        {7, 7, 1, 1},   {4, -6, 2, -3},    {kMin, kMin, -1, -1}, {kMin, -1, kMin, -1},
    };
    for (const Case& c : cases) {
        Kavo::Ratio r;
        r.Set(c.numerator, c.denominator);
        EXPECT_EQ(r.mNumerator, c.reducedNumerator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(r.mDenominator, c.reducedDenominator) << c.numerator << "/" << c.denominator;
    }
    // A default ratio is 1 to 1, not 0 over 0.
    EXPECT_EQ(Kavo::Ratio(), Kavo::Ratio(1, 1));
}

TEST(Touch, RecordsAreTheSameTouchWhenTheirFingerIsTheSame) {
    Kavo::Touch a;
    a.mPlatformTouch = 7;
    a.mX = 10;
    Kavo::Touch b = a;
    b.mX = 300;
    b.mPhase = Kavo::TouchPhase::Ended;
    // Position and phase differ here, yet the records are equal because mPlatformTouch still
    // matches. Comparing two records does not tell whether a touch has moved.
    EXPECT_EQ(a, b);
    b.mPlatformTouch = 8;
    EXPECT_FALSE(a == b);
}
