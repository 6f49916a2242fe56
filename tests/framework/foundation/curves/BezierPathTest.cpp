/*
 * Checks a path of cubic Bézier segments: Init takes the points, two controls per segment and one
 * time per point, and the path then answers lengths, points and velocities. Expected values come
 * from curves that can be solved by hand, namely an arch with known polynomials and chords whose
 * controls make them straight. Further tests cover refused Init calls, copies, and coordinates
 * that are not finite. Each test fills its own path, and the tests share only the constant arch
 * arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/foundation/BezierPath.h"

using Kavo::BezierPath;
using Pt = Kavo::TPoint<float>;

namespace {

// The arch (0, 0) → (100, 0) pulled up by (0, 100) and (100, 100) is x = 100 (3u² − 2u³), y = 300 u (1 − u),
// whose arc length integrates to exactly 200.
const Pt kArchPoints[] = {{0, 0}, {100, 0}};
const Pt kArchControls[] = {{0, 100}, {100, 100}};
// The one segment lasts 10 units, so u = t / 10: time 5 is u = 0.5 and gives (50, 75).
const float kArchTimes[] = {0, 10};

}  // namespace

TEST(BezierPath, MeasuresAnArchAndAStraightSegment) {
    BezierPath arch;
    ASSERT_TRUE(arch.Init(kArchPoints, kArchControls, kArchTimes, 2));
    EXPECT_NEAR(arch.GetSegmentLength(0), 200.0f, 0.01f);
    EXPECT_NEAR(arch.GetTotalLength(), 200.0f, 0.01f);
    // The arch has segment 0 alone; an index on either side of the range answers 0.
    EXPECT_EQ(arch.GetSegmentLength(1), 0.0f);
    EXPECT_EQ(arch.GetSegmentLength(-1), 0.0f);

    const Pt line[] = {{0, 0}, {30, 60}, {90, 0}};
    // Controls at one and two thirds of a chord make the cubic run along it at constant speed, so
    // its length is the chord and u = 0.5 is the midpoint.
    const Pt thirds[] = {{10, 20}, {20, 40}, {50, 40}, {70, 20}};
    const float times[] = {0, 1, 3};
    BezierPath straight;
    ASSERT_TRUE(straight.Init(line, thirds, times, 3));
    EXPECT_NEAR(straight.GetSegmentLength(0), Kavo::PointDistance(line[0], line[1], true), 1e-3f);
    EXPECT_NEAR(straight.GetTotalLength(),
                Kavo::PointDistance(line[0], line[1], true) + Kavo::PointDistance(line[1], line[2], true), 1e-3f);
    const Pt middle = straight.GetPointAtTime(0.5f);
    EXPECT_FLOAT_EQ(middle.x, 15.0f);
    EXPECT_FLOAT_EQ(middle.y, 30.0f);
    const Pt inSecond = straight.GetPointAtTime(2.0f);  // u = 0.5 of the second segment
    EXPECT_FLOAT_EQ(inSecond.x, 60.0f);
    EXPECT_FLOAT_EQ(inSecond.y, 30.0f);
    // With the last argument false the distance stays squared: 9 + 16 = 25.
    EXPECT_EQ(Kavo::PointDistance(Pt(0, 0), Pt(3, 4), false), 25.0f);
}

TEST(BezierPath, PointsAndVelocitiesAtAndBeyondTheEnds) {
    BezierPath arch;
    ASSERT_TRUE(arch.Init(kArchPoints, kArchControls, kArchTimes, 2));
    EXPECT_EQ(arch.GetPointAtTime(0), Pt(0, 0));
    EXPECT_EQ(arch.GetPointAtTime(-3), Pt(0, 0));
    EXPECT_EQ(arch.GetPointAtTime(10), Pt(100, 0));
    EXPECT_EQ(arch.GetPointAtTime(15), Pt(100, 0));
    EXPECT_EQ(arch.GetPointAtTime(5), Pt(50, 75));
    EXPECT_EQ(arch.GetVelocityAtTime(10), Pt(0, 0));
    // The derivative at u = 0 would be (0, 300); zero at the ends is a rule of the path, not a
    // property of the curve.
    EXPECT_EQ(arch.GetVelocityAtTime(0), Pt(0, 0));
    // d/du at u = 0.5: (600 (u − u²), 300 (1 − 2u)) = (150, 0); at u = 0.25: (112.5, 150).
    EXPECT_EQ(arch.GetVelocityAtTime(5), Pt(150, 0));
    // Velocity is per u, not per time unit: divided by the duration of 10 it would be (11.25, 15).
    EXPECT_EQ(arch.GetVelocityAtTime(2.5f), Pt(112.5f, 150));

    const BezierPath empty;
    EXPECT_EQ(empty.GetPointAtTime(1), Pt(0, 0));
    EXPECT_EQ(empty.GetVelocityAtTime(1), Pt(0, 0));
}

TEST(BezierPath, InitRefusesAFilledPathOnePointOrAMissingArrayAndChangesNothing) {
    BezierPath path;
    EXPECT_FALSE(path.Init(kArchPoints, kArchControls, kArchTimes, 1));
    EXPECT_FALSE(path.Init(nullptr, kArchControls, kArchTimes, 2));
    EXPECT_FALSE(path.Init(kArchPoints, nullptr, kArchTimes, 2));
    EXPECT_FALSE(path.Init(kArchPoints, kArchControls, nullptr, 2));
    EXPECT_EQ(path.GetPointCount(), 0);

    ASSERT_TRUE(path.Init(kArchPoints, kArchControls, kArchTimes, 2));
    const Pt other[] = {{5, 5}, {6, 6}};
    EXPECT_FALSE(path.Init(other, kArchControls, kArchTimes, 2));
    // Time 10 still gives the arch's end, not (6, 6), so the refused call replaced nothing.
    EXPECT_EQ(path.GetPointAtTime(10), Pt(100, 0));

    path.Clear();
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_EQ(path.GetTotalLength(), 0.0f);
    EXPECT_TRUE(path.Init(other, kArchControls, kArchTimes, 2));
}

TEST(BezierPath, CopiesAreDeepAndSelfAssignmentChangesNothing) {
    BezierPath path;
    ASSERT_TRUE(path.Init(kArchPoints, kArchControls, kArchTimes, 2));
    BezierPath copy(path);
    path.Clear();
    EXPECT_EQ(copy.GetPointAtTime(5), Pt(50, 75));
    // Assigning through a reference to the same object: an assignment that dropped its arrays
    // before copying would lose the points here.
    const BezierPath& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.GetPointCount(), 2);
    EXPECT_NEAR(copy.GetTotalLength(), 200.0f, 0.01f);
    path = copy;
    EXPECT_EQ(path.GetPointAtTime(5), Pt(50, 75));
}

TEST(BezierPath, CoordinatesThatAreNotFiniteEndTheMeasureAtTheDepthBound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    const Pt points[] = {{0, 0}, {nan, 1}, {huge, -huge}};
    const Pt controls[] = {{1, 1}, {2, 2}, {huge, huge}, {-huge, 0}};
    const float times[] = {0, 1, 2};
    BezierPath path;
    ASSERT_TRUE(path.Init(points, controls, times, 3));
    // NaN compares false with every number, so a tolerance test cannot be relied on to end the
    // subdivision. Reaching this line at all is half of the check.
    EXPECT_FALSE(std::isfinite(path.GetTotalLength()));

    // A finite curve too wild for the tolerance stops at the bound with a finite estimate.
    const float far = 1e15f;
    EXPECT_TRUE(std::isfinite(BezierPath::GetCurveLength(Pt(0, 0), Pt(far, far), Pt(-far, far), Pt(1, 0))));
}
