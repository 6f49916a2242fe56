// Curves, random picks and the small numeric helpers, against figures worked out by hand and against std::mt19937
// for the draws.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "framework/foundation/Random.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EngineMath.h"
#include "game/engine/Picks.h"

namespace {

TEST(Curves, EaseValuesAtAQuarter) {
    struct Case {
        CurveType curve;
        float want;
    };
    // s(x) = 3x² - 2x³, o(x) = (1 - (1 - 2x)²) / 2 below a half, u = 1 - |1 - 2f| = 0.5 at f = 0.25.
    const Case cases[] = {
        {CurveType::Constant, 0.0f},
        {CurveType::Linear, 0.25f},
        {CurveType::EaseIn, 0.0625f},
        {CurveType::EaseOut, 0.4375f},
        {CurveType::DoubleSmoothstep, 0.0656128f},
        {CurveType::Smoothstep, 0.15625f},
        {CurveType::DoubleFastInOut, 0.46875f},  // o(o(0.25)) = o(0.375) = (1 - 0.0625) / 2
        {CurveType::FastInOut, 0.375f},
        {CurveType::HalfFastInOut, 0.3125f},
        {CurveType::UpDown, 0.5f},
        {CurveType::UpDownEaseIn, 0.25f},
        {CurveType::UpDownEaseOut, 0.75f},
        {CurveType::SineWave, 1.0f},
        {CurveType::SmoothSineWave, 0.8314696f},  // sin(2π × 0.15625)
    };
    // The doubled curves apply their ease twice: s(0.25) = 0.15625 and s(0.15625) = 0.0656128.
    // HalfFastInOut lies midway between Linear and FastInOut, (0.25 + 0.375) / 2 = 0.3125. The
    // UpDown eases work on u = 0.5, giving 0.5² = 0.25 and 1 - 0.5² = 0.75.
    for (const Case& c : cases) {
        EXPECT_NEAR(CurveEase(c.curve, 0.25f), c.want, 1e-6) << static_cast<int>(c.curve);
    }
}

TEST(Curves, ValuesAlongTimeClampAndTheUpDownCurvesComeBack) {
    // A quarter of the way u is 0.5 and the ease 0.75, hence 75; at the end u is back to 0, and so
    // is the value.
    EXPECT_FLOAT_EQ(CurveValueAtTime(0, 100, 25, 0.0f, 100.0f, CurveType::UpDownEaseOut), 75.0f);
    EXPECT_FLOAT_EQ(CurveValueAtTime(0, 100, 100, 0.0f, 100.0f, CurveType::UpDownEaseOut), 0.0f);
    EXPECT_FLOAT_EQ(CurveValueAtTime(0, 100, 150, 0.0f, 100.0f, CurveType::Linear), 100.0f);
    EXPECT_FLOAT_EQ(CurveValueAtTime(0, 100, -5, 10.0f, 100.0f, CurveType::Linear), 10.0f);
    // The fraction is (25 - 50) / (0 - 50) = 0.5, which the curve leaves at 0.5, so -72 gives -36.
    EXPECT_EQ(CurveValueAtTimeInt(50, 0, 25, 0, -72, CurveType::DoubleSmoothstep), -36) << "times running down";
    EXPECT_EQ(CurveValueAtTimeInt(0, 4, 1, 0, 10, CurveType::Linear), 3) << "2.5 rounds away from zero";
    EXPECT_EQ(CurveValueAtTimeInt(0, 4, 1, 0, -10, CurveType::Linear), -3);
    EXPECT_FLOAT_EQ(CurveValueAtTimeF(1.0f, 2.0f, 1.5f, 0.0f, 8.0f, CurveType::EaseIn), 2.0f);
}

// With start and end equal the fraction would be 0 / 0, so the result has to be chosen without
// dividing. Curves numbered 9 and up finish where they began and give the start value 3 at every
// time; the others give 3 before time 10 and 7 from time 10 on.
TEST(Curves, EqualTimesGiveAnEndValueAndNeverNaN) {
    for (int curve = 0; curve <= 13; ++curve) {
        const CurveType type = static_cast<CurveType>(curve);
        const bool endsAtStart = curve >= 9;
        for (int time : {9, 10, 11}) {
            const float value = CurveValueAtTime(10, 10, time, 3.0f, 7.0f, type);
            EXPECT_FALSE(std::isnan(value)) << curve;
            const float want = time < 10 || endsAtStart ? 3.0f : 7.0f;
            EXPECT_EQ(value, want) << "curve " << curve << " at " << time;
        }
        EXPECT_FALSE(std::isnan(CurveValueAtTimeF(2.0f, 2.0f, 2.0f, 0.0f, 1.0f, type)));
    }
}

TEST(EngineMath, SmallHelpers) {
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.4f), -2);
    // Converting a float beyond the int range is undefined in C++, so the result has to be held at
    // the largest int.
    EXPECT_EQ(RoundToInt(3e10f), 2147483647);
    EXPECT_EQ(ClampInt(5, 1, 3), 3);
    EXPECT_EQ(ClampInt(5, 9, 3), 9) << "low is tested first";
    EXPECT_EQ(ClampFloat(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MinInt(-1, 2), -1);
    EXPECT_EQ(MaxInt(-1, 2), 2);

    uint32_t word = 0;
    SetBit(word, 31, true);
    SetBit(word, 3, true);
    // Bits 32 and -1 are outside the word and must change nothing; shifting by such an amount
    // would be undefined. Just bits 31 and 3 remain, 0x80000008.
    SetBit(word, 32, true);
    SetBit(word, -1, true);
    EXPECT_EQ(word, 0x80000008u);
    EXPECT_TRUE(TestBit(word, 31));
    EXPECT_FALSE(TestBit(word, 32));
    EXPECT_FALSE(TestBit(0xFFFFFFFFu, 40));
    SetBit(word, 3, false);
    EXPECT_EQ(word, 0x80000000u);

    // Each channel is clamped after adding: 300 becomes 255, -5 becomes 0 and the alpha of 265
    // becomes 255.
    const Kavo::Color sum = ColorAdd(Kavo::Color(200, 10, -5, 255), Kavo::Color(100, 20, 0, 10));
    EXPECT_EQ(sum, Kavo::Color(255, 30, 0, 255));

    // A period of 1 or 0 has a half of zero in whole numbers, which the formula would divide by,
    // so the answer is plain white.
    EXPECT_EQ(GetPulseGrey(7, 1), Kavo::Color(255, 255, 255));
    EXPECT_EQ(GetPulseGrey(7, 0), Kavo::Color(255, 255, 255));
    EXPECT_EQ(GetPulseGrey(0, 100), Kavo::Color(255, 255, 255)) << "|50 - 0| × 200 / 50 + 55 = 255";
    EXPECT_EQ(GetPulseGrey(50, 100), Kavo::Color(55, 55, 55));
    // C++ gives -25 % 100 = -25, so the time has to be wrapped to 75, where |50 - 75| × 200 / 50 +
    // 55 = 155.
    EXPECT_EQ(GetPulseGrey(-25, 100), GetPulseGrey(75, 100)) << "the modulo is never negative";
    EXPECT_EQ(GetPulseGrey(75, 100), Kavo::Color(155, 155, 155));
}

TEST(EngineMath, PointInConvexPolygonHoldsOnTheEdgeAndNotJustOutside) {
    // Corners clockwise on the screen (y down), so that every edge's (-dy, dx) points inwards.
    const KavoVector2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInConvexPolygon(square, 4, {5, 5}));
    EXPECT_TRUE(PointInConvexPolygon(square, 4, {0, 5})) << "on an edge";
    EXPECT_TRUE(PointInConvexPolygon(square, 4, {10, 10})) << "on a corner";
    // The left edge runs from (0, 10) to (0, 0), so its inward normal is (10, 0) and the point's
    // product with it is -0.1. Zero still counts as inside, which is why edges and corners pass.
    EXPECT_FALSE(PointInConvexPolygon(square, 4, {-0.01f, 5}));
    EXPECT_FALSE(PointInConvexPolygon(square, 4, {5, 10.01f}));
    EXPECT_FALSE(PointInConvexPolygon(square, 2, {0, 0})) << "fewer than three corners";
    const KavoVector2 reversed[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_FALSE(PointInConvexPolygon(reversed, 4, {5, 5})) << "the other winding has outward normals";
}

// The unequal scales reveal the order of the steps: turning before scaling would stretch (0, -1)
// by 3 and put the first point at y = 47 instead of 48.
TEST(EngineMath, TransformMatrixScalesThenTurnsThenMoves) {
    const KavoTransform2D m = MakeTransformMatrix(100.0f, 50.0f, std::numbers::pi_v<float> / 2.0f, 2.0f, 3.0f);
    // (1, 0) scaled to (2, 0), turned a quarter the foundation's way to (0, -2), moved to (100, 48).
    const KavoVector2 p = m * KavoVector2(1.0f, 0.0f);
    EXPECT_NEAR(p.x, 100.0f, 1e-5);
    EXPECT_NEAR(p.y, 48.0f, 1e-5);
    const KavoVector2 q = m * KavoVector2(0.0f, 1.0f);  // (0, 3) -> (3, 0)
    EXPECT_NEAR(q.x, 103.0f, 1e-5);
    EXPECT_NEAR(q.y, 50.0f, 1e-5);
}

// The picks draw from one global generator, so it is seeded before each test for repeatable
// figures and again afterwards, so that the next user does not depend on how many draws were made
// here.
class Picks : public ::testing::Test {
protected:
    void SetUp() override { Kavo::gRandom.Seed(Kavo::MersenneTwister::kDefaultSeed); }
    void TearDown() override { Kavo::gRandom.Seed(Kavo::MersenneTwister::kDefaultSeed); }
};

TEST_F(Picks, WeightedValueFollowsTheGeneratorsDraws) {
    std::mt19937 reference(4357);
    const uint32_t draws[] = {2146374468u, 699692587u, 1213834231u};
    // The reference yields 32 bits; the mask drops the top one to match the 31-bit draws that the
    // picks use.
    for (uint32_t draw : draws) EXPECT_EQ(reference() & 0x7FFFFFFFu, draw);

    // The weights add up to 4, so a draw's remainder by 4 decides: 0 falls to the first choice, 3
    // to the second.
    const WeightedChoice choices[] = {{10, 1}, {20, 3}};
    EXPECT_EQ(PickWeightedValue(choices, 2), 10);  // 2146374468 mod 4 = 0
    EXPECT_EQ(PickWeightedValue(choices, 2), 20);  // 3
    EXPECT_EQ(PickWeightedValue(choices, 2), 20);  // 3
}

TEST_F(Picks, WeightedPicksComeUpInProportionToTheirWeight) {
    const WeightedChoice choices[] = {{0, 1}, {1, 3}, {2, 6}, {3, 0}};
    std::map<int, int> counts;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) ++counts[PickWeightedValue(choices, 4)];
    // The weights add up to 10, so the shares are 0.1, 0.3 and 0.6. With 100000 draws the spread
    // is under 0.002, well inside the tolerance.
    EXPECT_NEAR(counts[0] / double(kDraws), 0.1, 0.01);
    EXPECT_NEAR(counts[1] / double(kDraws), 0.3, 0.01);
    EXPECT_NEAR(counts[2] / double(kDraws), 0.6, 0.01);
    EXPECT_EQ(counts[3], 0);

    WeightedRecord records[] = {{1, 1, 0}, {2, 2, 5}};
    EXPECT_EQ(PickWeightedRecord(records, 2), &records[1]);
}

TEST_F(Picks, NoPositiveWeightGivesTheFirstValueOrNone) {
    const WeightedChoice zero[] = {{7, 0}, {8, 0}};
    // The value form falls back to the first entry, while the forms returning a pointer give null.
    // With a count of 0 not even the first entry may be read, so the value is 0.
    EXPECT_EQ(PickWeightedValue(zero, 2), 7);
    EXPECT_EQ(PickWeightedChoice(zero, 2), nullptr);
    WeightedRecord records[] = {{1, 1, 0}};
    EXPECT_EQ(PickWeightedRecord(records, 1), nullptr);
    EXPECT_EQ(PickWeightedValue(zero, 0), 0);
}

TEST_F(Picks, RangesAndElementsDrawOnceEach) {
    std::mt19937 reference(4357);
    // Steps the reference in time with the global generator. Calls whose result needs no chance,
    // such as a reversed or single-value range or an empty array, still use up a draw, and a bare
    // next() skips it here.
    const auto next = [&] { return reference() & 0x7FFFFFFFu; };
    EXPECT_EQ(RandomIntRange(5, 9), int32_t(5 + next() % 5));
    EXPECT_EQ(RandomIntRange(9, 5), 9) << "b below a";
    next();
    EXPECT_EQ(RandomIntRange(-3, -3), -3);
    next();
    const int items[] = {4, 5, 6};
    EXPECT_EQ(PickRandomElement(items, 3), items[next() % 3]);
    EXPECT_EQ(PickRandomElement(items, 0), 0);
    next();
    const float f = RandomFloatRange(2.0f, 4.0f);
    // Dividing by the largest 31-bit draw lets both ends of the range come up. The comparison is
    // exact, so the sum must be done in double and narrowed in the same place.
    EXPECT_EQ(f, 2.0f + float(double(next()) / 2147483647.0 * 2.0));
    EXPECT_EQ(Kavo::RandomNext(), next()) << "every call drew exactly once";
}

/// The longest run of picks between two choices of the same value.
int LongestWait(const std::vector<int>& picks, int values) {
    // Starting at -1 makes the first pick of a value at index i count as a wait of i + 1. For
    // picks 0, 1, 1, 0 the longest wait is 3. A value that never comes up adds nothing, nor does
    // the stretch after a value's last pick.
    std::vector<int> last(size_t(values), -1);
    int longest = 0;
    for (int i = 0; i < int(picks.size()); ++i) {
        longest = std::max(longest, i - last[size_t(picks[size_t(i)])]);
        last[size_t(picks[size_t(i)])] = i;
    }
    return longest;
}

TEST_F(Picks, SmoothedPicksEvenOutStreaks) {
    constexpr int kRows = 6;
    constexpr int kPicks = 60000;
    SmoothedWeight rows[kRows + 1];
    for (int i = 0; i < kRows; ++i) rows[i] = SmoothedWeight{i, 1.0f, 0, 0};
    rows[kRows] = SmoothedWeight{kRows, 0.0f, 3, 4};  // weight 0: never chosen, counts kept
    std::vector<int> smoothed;
    // The counts in the rows carry over from pick to pick, so the same array must be passed every
    // time.
    for (int i = 0; i < kPicks; ++i) smoothed.push_back(PickSmoothedWeighted(rows, kRows + 1));

    // Seeding again gives the plain picks the same starting point as the smoothed ones.
    Kavo::gRandom.Seed(Kavo::MersenneTwister::kDefaultSeed);
    WeightedChoice plainRows[kRows];
    for (int i = 0; i < kRows; ++i) plainRows[i] = WeightedChoice{i, 1};
    std::vector<int> plain;
    for (int i = 0; i < kPicks; ++i) plain.push_back(PickWeightedValue(plainRows, kRows));

    std::vector<int> counts(kRows + 1, 0);
    for (int value : smoothed) ++counts[size_t(value)];
    // Six equal rows share 60000 picks, 10000 each; smoothing must not favour a row.
    for (int i = 0; i < kRows; ++i) EXPECT_NEAR(counts[size_t(i)], 10000, 300) << "row " << i;
    EXPECT_EQ(counts[kRows], 0);
    EXPECT_EQ(rows[kRows].picksSince, 3);
    EXPECT_EQ(rows[kRows].picksSinceBefore, 4);
    EXPECT_LT(LongestWait(smoothed, kRows + 1), LongestWait(plain, kRows));
}

TEST_F(Picks, SmoothedCountsAndTheNoWeightCase) {
    SmoothedWeight rows[] = {{0, 1.0f, 2, 5}, {1, 0.0f, 1, 1}, {2, 2.0f, 0, 0}};
    // Row 2 is the one picked, so its picksSince is 0 afterwards; row 0 ages by one in both
    // counts, and row 1, having no weight, stays as it was.
    MarkSmoothedPick(rows, 3, 2);
    EXPECT_EQ(rows[0].picksSince, 3);
    EXPECT_EQ(rows[0].picksSinceBefore, 6);
    EXPECT_EQ(rows[1].picksSince, 1);
    EXPECT_EQ(rows[2].picksSince, 0);
    EXPECT_EQ(rows[2].picksSinceBefore, 1);

    SmoothedWeight none[] = {{4, 0.0f, 1, 2}, {5, 0.0f, 0, 0}};
    // With no weight to choose by, the first row's value comes back without a draw and without
    // marking a pick, so both the generator's state and the counts must be unchanged.
    const std::string before = Kavo::gRandom.GetState();
    EXPECT_EQ(PickSmoothedWeighted(none, 2), 4);
    EXPECT_EQ(none[0].picksSince, 1);
    EXPECT_EQ(Kavo::gRandom.GetState(), before);
}

}  // namespace
