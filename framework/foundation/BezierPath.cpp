/*
 * Stores a chain of cubic curves and answers where a time lies on it, how fast the curve moves
 * there and how long it is. Init copies the arrays and measures each segment once through the
 * recursive GetCurveLength, so length queries just read stored results. Position and velocity
 * queries settle the path's ends themselves and leave times strictly inside to CubicAt, which
 * picks the segment and gives its polynomial. mCount guards it all: while it is 0 Init may fill
 * the path, and below 2 the queries return zeros.
 */
#include "framework/foundation/BezierPath.h"

#include <cmath>

namespace Kavo {

namespace {

// Being on the square, it accepts a gap of up to about 0.03 units, for each piece rather than for
// the whole curve.
constexpr float kLengthTolerance = 0.001f;  // on the squared difference of chord and control polygon

TPoint<float> Midpoint(const TPoint<float>& p, const TPoint<float>& q) {
    return TPoint<float>((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
}

}  // namespace

float PointDistance(const TPoint<float>& a, const TPoint<float>& b, bool takeRoot) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float squared = dx * dx + dy * dy;
    return takeRoot ? std::sqrt(squared) : squared;
}

bool BezierPath::Init(const TPoint<float>* points, const TPoint<float>* controlPoints, const float* times,
                      int32_t count) {
    if (mCount > 0 || count < 2 || points == nullptr || controlPoints == nullptr || times == nullptr) return false;
    const auto n = static_cast<size_t>(count);
    mPoints.assign(points, points + n);
    mTimes.assign(times, times + n);
    // Two control points for each segment: 3 points make 2 segments and take 4 control points.
    mControlPoints.assign(controlPoints, controlPoints + 2 * (n - 1));
    mCount = count;
    mSegmentLengths.resize(n - 1);
    mTotalLength = 0.0f;
    for (int32_t segment = 0; segment < count - 1; ++segment) {
        const auto i = static_cast<size_t>(segment);
        mSegmentLengths[i] =
            GetCurveLength(mPoints[i], mControlPoints[2 * i], mControlPoints[2 * i + 1], mPoints[i + 1]);
        mTotalLength += mSegmentLengths[i];
    }
    return true;
}

void BezierPath::Clear() {
    mTimes.clear();
    mSegmentLengths.clear();
    mControlPoints.clear();
    mPoints.clear();
    mCount = 0;
    mTotalLength = 0.0f;
}

float BezierPath::GetSegmentLength(int32_t segment) const {
    if (segment < 0 || segment >= mCount - 1) return 0.0f;
    return mSegmentLengths[static_cast<size_t>(segment)];
}

BezierPath::Cubic BezierPath::CubicAt(float time) const {
    size_t i = 0;
    // Needs at least two points, which both callers check first: with fewer, mCount - 2 is
    // negative and the cast makes it huge. Stopping at the last segment keeps i + 1 inside the
    // arrays. A time equal to an inner point's time belongs to the segment starting there, so with
    // rising times the division below is never by zero. With times 0, 1, 3, time 1 gives segment 1
    // at u = 0 and time 2 gives u = 0.5.
    const auto lastSegment = static_cast<size_t>(mCount - 2);
    while (i < lastSegment && !(time < mTimes[i + 1])) ++i;
    const TPoint<float>& p0 = mPoints[i];
    const TPoint<float>& c1 = mControlPoints[2 * i];
    const TPoint<float>& c2 = mControlPoints[2 * i + 1];
    const TPoint<float>& p1 = mPoints[i + 1];
    Cubic cubic;
    cubic.start = p0;
    // The Bernstein form multiplied out. As a check, start + a + b + c is p1, the position at u =
    // 1.
    cubic.a = p1 - c2 * 3.0f + c1 * 3.0f - p0;
    cubic.b = c2 * 3.0f - c1 * 6.0f + p0 * 3.0f;
    cubic.c = c1 * 3.0f - p0 * 3.0f;
    cubic.u = (time - mTimes[i]) / (mTimes[i + 1] - mTimes[i]);
    return cubic;
}

TPoint<float> BezierPath::GetPointAtTime(float time) const {
    if (mCount < 2) return TPoint<float>();
    if (time <= mTimes.front()) return mPoints.front();
    if (time >= mTimes.back()) return mPoints.back();
    const Cubic k = CubicAt(time);
    return k.start + (k.c + (k.b + k.a * k.u) * k.u) * k.u;
}

TPoint<float> BezierPath::GetVelocityAtTime(float time) const {
    if (mCount < 2 || time <= mTimes.front() || time >= mTimes.back()) return TPoint<float>();
    const Cubic k = CubicAt(time);
    // c + 2bu + 3au², nested to save multiplications.
    return k.c + (k.b * 2.0f + k.a * (3.0f * k.u)) * k.u;
}

float BezierPath::GetCurveLength(const TPoint<float>& p0, const TPoint<float>& c1, const TPoint<float>& c2,
                                 const TPoint<float>& p1, int depth) {
    // The chord is never longer than the curve and the control polygon never shorter, so the true
    // length lies between them. For (0,0), (0,1), (1,1), (1,0) they are 1 and 3; the squared gap
    // of 4 forces a split.
    const float chord = PointDistance(p0, p1, true);
    const float polygon = PointDistance(p0, c1, true) + PointDistance(c1, c2, true) + PointDistance(c2, p1, true);
    const float gap = chord - polygon;
    // Coordinates that are not finite never meet the tolerance, and halving them would only spend 2^16 calls on a
    // length that stays not finite.
    if (gap * gap < kLengthTolerance || depth >= kMaxCurveDepth || !std::isfinite(gap)) return (chord + polygon) / 2.0f;

    // Repeated midpoints give both halves' control points. In that example middle is (0.5, 0.75);
    // both halves share it, so no length is lost between them.
    const TPoint<float> p01 = Midpoint(p0, c1);
    const TPoint<float> p12 = Midpoint(c1, c2);
    const TPoint<float> p23 = Midpoint(c2, p1);
    const TPoint<float> p012 = Midpoint(p01, p12);
    const TPoint<float> p123 = Midpoint(p12, p23);
    const TPoint<float> middle = Midpoint(p012, p123);
    return GetCurveLength(p0, p01, p012, middle, depth + 1) + GetCurveLength(middle, p123, p23, p1, depth + 1);
}

}  // namespace Kavo
