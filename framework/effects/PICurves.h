#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/foundation/BezierPath.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

struct PIValueKey {
    float mTime = 0.0f;  // effect frames, or a life fraction 0..1 for over-life tracks
    float mValue = 0.0f;
};

/// A keyed number of a particle effect: straight lines between its keys, or, for a track the file marks smooth, a
/// cubic Bezier path through them. The player asks the same track at the same time over and over, so every track
/// remembers its last answer; smooth life tracks are sampled once into a table, and smooth frame tracks are inverted
/// along the path by a search that starts where the previous one ended.
class PIValueCurve {
public:
    /// The track's value at t; `defaultValue` when it has no keys. The remembered answer is checked here, inline.
    float GetValue(float t, float defaultValue = 0.0f) {
        if (t == mLastTime) return mLastValue;
        return Refresh(t, defaultValue);
    }
    float GetLastKeyValueAtOrBefore(float t) const;
    float GetLastKeyTimeAtOrBefore(float t) const;
    float GetFirstKeyTimeAtOrAfter(float t) const;
    int32_t GetFirstKeyIndexAtOrAfter(float t) const;
    void BuildLookupTable();

    /// Builds the path from the keys and mControlPoints (two per segment); does nothing for fewer than two keys.
    void BuildPath();
    /// Forgets keys, path, table and caches.
    void Clear();
    bool HasPath() const { return mPath.GetPointCount() > 0; }

    static constexpr int32_t kTableSize = 256;
    static constexpr float kLifeTrackEnd = 1.001f;  // a smooth track whose keys end by here is keyed over a life

    std::vector<float> mTable;
    std::vector<PIValueKey> mKeys;
    /// Segment i's two control points at 2i and 2i + 1, as the file gives them; empty for a linear track.
    std::vector<TPoint<float>> mControlPoints;
    BezierPath mPath;

private:
    float Refresh(float t, float defaultValue);
    float Evaluate(float t, float defaultValue);
    float SearchPath(float t);

    float mLastTime = std::numeric_limits<float>::quiet_NaN();  // no answer cached yet
    float mLastValue = 0.0f;
    float mLastParam = 0.0f;
    float mLastStep = 0.0f;
};

struct PIPointKey {
    float mTime = 0.0f;  // effect frames
    float mX = 0.0f;
    float mY = 0.0f;
};

/// A keyed position of a particle effect, linear or, when smooth, on a Bezier path with the key times as its times.
class PIPointCurve {
public:
    TPoint<float> GetPoint(float t);
    /// The direction of the track at t (the path's derivative by its segment parameter, or a linear segment's
    /// difference), cached apart from GetPoint.
    TPoint<float> GetDelta(float t);

    void BuildPath();
    void Clear();
    bool HasPath() const { return mPath.GetPointCount() > 0; }

    std::vector<PIPointKey> mKeys;
    std::vector<TPoint<float>> mControlPoints;
    BezierPath mPath;

private:
    float mLastTime = std::numeric_limits<float>::quiet_NaN();
    TPoint<float> mLastPoint;
    float mLastDeltaTime = std::numeric_limits<float>::quiet_NaN();
    TPoint<float> mLastDelta;
};

struct PIColorPoint {
    uint32_t mColor = 0xFF000000;  // 0xFFRRGGBB
    float mPosition = 0.0f;        // 0..1 over the particle's life
};

struct PIAlphaPoint {
    int32_t mAlpha = 255;  // 0..255
    float mPosition = 0.0f;
};

}  // namespace Kavo
