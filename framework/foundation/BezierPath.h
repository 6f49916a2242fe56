#pragma once

#include <cstdint>
#include <vector>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {

/// A piecewise cubic Bezier curve through timed points, along which the particle-effect engine moves emitters and
/// values read from effect files. Segment i runs from point i through control points 2i and 2i + 1 to point i + 1;
/// a time between two points' times maps linearly to the segment's own parameter. The times are meant to rise;
/// falling times from a damaged file may give positions that are not finite, never a fault.
class BezierPath {
public:
    /// The subdivision depth at which GetCurveLength stops and takes its estimate: coordinates that are not finite
    /// never meet the tolerance, and 16 halvings resolve any finite curve the game draws far below a pixel.
    static constexpr int kMaxCurveDepth = 16;

    BezierPath() = default;

    /// Copies `count` points and times and 2 × (count − 1) control points and measures every segment. Refuses,
    /// changing nothing, when the path already holds points, when count is below 2 or when an array is missing.
    bool Init(const TPoint<float>* points, const TPoint<float>* controlPoints, const float* times, int32_t count);
    /// Frees the arrays; the path can be initialised again.
    void Clear();

    int32_t GetPointCount() const { return mCount; }
    float GetTotalLength() const { return mTotalLength; }
    /// The arc length of one segment, measured at Init; 0 for a segment the path does not have.
    float GetSegmentLength(int32_t segment) const;

    /// The position at a time: (0, 0) for a path of fewer than 2 points, the first point at or before the first
    /// time and the last point at or after the last time.
    TPoint<float> GetPointAtTime(float time) const;
    /// The derivative of the segment's cubic with respect to its own parameter (not to time); (0, 0) for a path
    /// of fewer than 2 points and at or outside the first and last times.
    TPoint<float> GetVelocityAtTime(float time) const;

    /// The arc length of one cubic: the average of its chord and control polygon once the two agree, else the sum
    /// of the halves split at the middle (de Casteljau), at most kMaxCurveDepth levels deep.
    static float GetCurveLength(const TPoint<float>& p0, const TPoint<float>& c1, const TPoint<float>& c2,
                                const TPoint<float>& p1, int depth = 0);

private:
    struct Cubic {
        TPoint<float> start;
        TPoint<float> a;  // coefficient of u cubed
        TPoint<float> b;  // of u squared
        TPoint<float> c;  // of u
        float u;          // the time's parameter on the segment
    };
    /// The segment holding a time strictly inside the path's times, as polynomial coefficients.
    Cubic CubicAt(float time) const;

    std::vector<float> mTimes;
    std::vector<float> mSegmentLengths;
    float mTotalLength = 0.0f;
    int32_t mCount = 0;
    std::vector<TPoint<float>> mControlPoints;
    std::vector<TPoint<float>> mPoints;
};

/// The distance between two points, or its square when the root is not asked for.
float PointDistance(const TPoint<float>& a, const TPoint<float>& b, bool takeRoot);

}  // namespace Kavo
