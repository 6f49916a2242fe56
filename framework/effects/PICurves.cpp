/*
 * Evaluates the keyed tracks and colour lists of particle effects. A track is read linearly
 * between its keys unless BuildPath has made a Bezier path from them; a smooth value track then
 * uses a sampled table or a search along the path, depending on where its keys end. Keys must be
 * complete, in ascending time order, and BuildPath called before the first query, because
 * remembered answers are matched by time alone. Queries write these caches, so one track must not
 * be queried from two threads at once.
 */
#include "framework/effects/PICurves.h"

#include <algorithm>
#include <cmath>

#include "framework/effects/PIEffect.h"
#include "framework/foundation/Saturate.h"

namespace Kavo {

namespace {

constexpr int32_t kMaxSearchSteps = 1000;

/// Builds a path over (time, x, y) points whose times are the key times.
template <typename Key, typename ToPoint>
void BuildPathFrom(BezierPath& path, const std::vector<Key>& keys, const std::vector<TPoint<float>>& controls,
                   ToPoint toPoint) {
    // Clearing first means that a track with too few keys or controls ends up without a path and
    // is read linearly. Three keys make two segments and so need four control points.
    path.Clear();
    const size_t n = keys.size();
    if (n < 2 || controls.size() < 2 * (n - 1)) return;
    std::vector<TPoint<float>> points(n);
    std::vector<float> times(n);
    for (size_t i = 0; i < n; ++i) {
        points[i] = toPoint(keys[i]);
        times[i] = keys[i].mTime;
    }
    path.Init(points.data(), controls.data(), times.data(), static_cast<int32_t>(n));
}

}  // namespace

// ---- Value curves ---------------------------------------------------------------------------------------------------

float PIValueCurve::Refresh(float t, float defaultValue) {
    mLastTime = t;
    mLastValue = Evaluate(t, defaultValue);
    return mLastValue;
}

float PIValueCurve::Evaluate(float t, float defaultValue) {
    const size_t n = mKeys.size();
    if (n == 0) return defaultValue;
    if (n == 1) return mKeys[0].mValue;
    if (!HasPath()) {
        // Before the first key the fraction is left unbounded below, so the last segment's line runs on backwards.
        size_t i = 1;
        for (; i < n - 1; ++i) {
            if (mKeys[i - 1].mTime <= t && t <= mKeys[i].mTime) break;
        }
        const PIValueKey& a = mKeys[i - 1];
        const PIValueKey& b = mKeys[i];
        // Past the last key the loop leaves the last segment chosen and the cap holds its end
        // value: with keys (0, 10) and (10, 20), t = 15 gives 1.5, capped to 1, and so 20, while t
        // = -5 gives -0.5 and so 5.
        return a.mValue + (b.mValue - a.mValue) * std::min(1.0f, (t - a.mTime) / (b.mTime - a.mTime));
    }
    const float first = mKeys.front().mTime;
    const float last = mKeys.back().mTime;
    if (last <= kLifeTrackEnd) {
        if (mTable.empty()) BuildLookupTable();
        // The half matches the rounding in BuildLookupTable's slot. On a 0..1 track t = 0.25 gives
        // 63.75 + 0.5 = 64.25, which blends three quarters of entry 64 with one quarter of entry
        // 65. The two tests below keep i within 0..254, so i + 1 stays inside the table.
        const double p = static_cast<double>((t - first) / (last - first) * 255.0f) + 0.5;
        if (p <= 0.0) return mKeys.front().mValue;
        if (p >= 255.0) return mKeys.back().mValue;
        const int32_t i = SaturatingToInt(p);
        const float f = static_cast<float>(p - i);
        return mTable[i] * (1.0f - f) + mTable[i + 1] * f;
    }
    return SearchPath(t);
}

// Finds the path parameter q whose x is close enough to t by narrowing lo..hi, and returns the y
// there. The narrowing relies on x growing with q. mLastParam and mLastStep carry over from the
// previous search, so evenly spaced queries can hit on the first guess.
float PIValueCurve::SearchPath(float t) {
    const float first = mKeys.front().mTime;
    const float last = mKeys.back().mTime;
    if (t <= first) return mKeys.front().mValue;
    if (t >= last) return mKeys.back().mValue;
    float lo = first;
    float hi = last;
    // A span of 50 frames gives 0.05, and spans above 100 stay at 0.1. The first three tries must
    // come ten times closer, the fourth twice as close.
    const float e = std::min(0.1f, (hi - lo) / 1000.0f);
    constexpr float kWarmFactors[3] = {1.0f, 0.75f, 1.25f};
    float q = lo;
    float y = 0.0f;
    for (int32_t r = 0; r < kMaxSearchSteps; ++r) {
        float tolerance = e;
        if (r <= 2) tolerance *= 0.1f;
        if (r == 3) tolerance *= 0.5f;
        if (r <= 2 && mLastStep != 0.0f) {
            q = mLastParam + mLastStep * kWarmFactors[r];
        } else {
            q = lo + (hi - lo) / 2.0f;
        }
        if (q < lo || q > hi) continue;
        const TPoint<float> p = mPath.GetPointAtTime(q);
        y = p.y;
        if (std::fabs(p.x - t) <= tolerance) break;
        if (p.x < t) {
            lo = q;
        } else {
            hi = q;
        }
    }
    // Averages the old step with the latest move: a step of 2 followed by a move of 4 becomes 3.
    mLastStep = mLastStep * 0.5f + (q - mLastParam) * 0.5f;
    mLastParam = q;
    return y;
}

void PIValueCurve::BuildLookupTable() {
    mTable.assign(kTableSize, 0.0f);
    const size_t n = mKeys.size();
    if (n < 2) return;
    const float t0 = mKeys.front().mTime;
    const float t1 = mKeys.back().mTime;
    auto slot = [&](float time) {
        return std::clamp(SaturatingToInt((time - t0) / (t1 - t0) * 255.0f + 0.5f), 0, kTableSize - 1);
    };
    size_t k = 0;
    bool first = true;
    int32_t lastIndex = 0;
    float lastY = 0.0f;
    float q = t0;
    // Each step is half a table entry, so about 512 steps cross the span; the guard allows 1040.
    const float step = (t1 - t0) / 256.0f / 2.0f;
    // A path that never reaches its last key (a damaged file) still ends: the walk is bounded by its steps.
    for (int32_t guard = 0; guard < 4 * kTableSize + 16 && step > 0.0f; ++guard) {
        const TPoint<float> p = mPath.GetPointAtTime(q);
        bool ended = false;
        while (mKeys[k + 1].mTime <= p.x) {
            ++k;
            // Reaching the last key must leave the loop before its condition runs again, which
            // would read mKeys[n].
            if (k >= n - 1) {
                ended = true;
                break;
            }
        }
        if (ended) break;
        if (mKeys[k].mTime <= p.x) {
            const int32_t j = slot(p.x);
            if (first || lastIndex + 1 >= j) {
                mTable[j] = p.y;
            } else {
                // A jump over several entries is filled with a straight line: going from entry 10
                // to 14, entry 12 gets equal parts of both values.
                for (int32_t i = lastIndex; i <= j; ++i) {
                    const float w = static_cast<float>(i - lastIndex) / static_cast<float>(j - lastIndex);
                    mTable[i] = w * p.y + (1.0f - w) * lastY;
                }
            }
            lastIndex = j;
            lastY = p.y;
        }
        first = false;
        q += step;
    }
    // The keys go in last, so that the entries nearest to them hold exact key values, including
    // the final entry, which the walk may not reach.
    for (const PIValueKey& key : mKeys) mTable[slot(key.mTime)] = key.mValue;
}

float PIValueCurve::GetLastKeyValueAtOrBefore(float t) const {
    for (size_t i = mKeys.size(); i-- > 0;) {
        if (mKeys[i].mTime <= t) return mKeys[i].mValue;
    }
    return 0.0f;
}

float PIValueCurve::GetLastKeyTimeAtOrBefore(float t) const {
    for (size_t i = mKeys.size(); i-- > 0;) {
        if (mKeys[i].mTime <= t) return mKeys[i].mTime;
    }
    return 0.0f;
}

float PIValueCurve::GetFirstKeyTimeAtOrAfter(float t) const {
    const int32_t i = GetFirstKeyIndexAtOrAfter(t);
    return i < 0 ? 0.0f : mKeys[i].mTime;
}

int32_t PIValueCurve::GetFirstKeyIndexAtOrAfter(float t) const {
    for (size_t i = 0; i < mKeys.size(); ++i) {
        if (mKeys[i].mTime >= t) return static_cast<int32_t>(i);
    }
    return -1;
}

void PIValueCurve::BuildPath() {
    mTable.clear();
    BuildPathFrom(mPath, mKeys, mControlPoints, [](const PIValueKey& k) { return TPoint<float>{k.mTime, k.mValue}; });
}

// The fresh object's NaN time equals no t, so the next query is computed anew.
void PIValueCurve::Clear() {
    *this = PIValueCurve();
}

// ---- Point curves ---------------------------------------------------------------------------------------------------

TPoint<float> PIPointCurve::GetPoint(float t) {
    if (t == mLastTime) return mLastPoint;
    mLastTime = t;
    const size_t n = mKeys.size();
    if (n == 0) {
        mLastPoint = {};
    } else if (n == 1) {
        mLastPoint = {mKeys[0].mX, mKeys[0].mY};
    } else if (HasPath()) {
        // Time is the path's own parameter here, so the path is asked directly; a value track has
        // time as its x coordinate and has to search.
        mLastPoint = mPath.GetPointAtTime(t);
    } else {
        size_t i = 1;
        for (; i < n - 1; ++i) {
            if (mKeys[i - 1].mTime <= t && t <= mKeys[i].mTime) break;
        }
        const PIPointKey& a = mKeys[i - 1];
        const PIPointKey& b = mKeys[i];
        const float f = std::min(1.0f, (t - a.mTime) / (b.mTime - a.mTime));
        mLastPoint = {a.mX + (b.mX - a.mX) * f, a.mY + (b.mY - a.mY) * f};
    }
    return mLastPoint;
}

TPoint<float> PIPointCurve::GetDelta(float t) {
    if (t == mLastDeltaTime) return mLastDelta;
    mLastDeltaTime = t;
    const size_t n = mKeys.size();
    if (n < 2) {
        mLastDelta = {};
    } else if (HasPath()) {
        mLastDelta = mPath.GetVelocityAtTime(t);
    } else {
        size_t i = 1;
        for (; i < n - 1; ++i) {
            if (mKeys[i - 1].mTime <= t && t <= mKeys[i].mTime) break;
        }
        mLastDelta = {mKeys[i].mX - mKeys[i - 1].mX, mKeys[i].mY - mKeys[i - 1].mY};
    }
    return mLastDelta;
}

void PIPointCurve::BuildPath() {
    BuildPathFrom(mPath, mKeys, mControlPoints, [](const PIPointKey& k) { return TPoint<float>{k.mX, k.mY}; });
}

void PIPointCurve::Clear() {
    *this = PIPointCurve();
}

// ---- Colour points --------------------------------------------------------------------------------------------------

namespace {

template <typename Point, typename ValueOf>
uint32_t ColorAt(const std::vector<Point>& points, float t, ValueOf valueOf) {
    if (points.empty()) return 0;
    if (points.size() == 1) return valueOf(points[0]);
    // t runs over the span of the list itself: points from 0.2 to 0.8 turn t = 0.25 into position
    // 0.35.
    const float e = points.front().mPosition + t * (points.back().mPosition - points.front().mPosition);
    for (size_t i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        if (a.mPosition <= e && e <= b.mPosition) {
            // h is a weight from 0 to 256. Red and blue share one multiplication and green has its
            // own; as the two weights add up to 256, the sums fit in 32 bits. Low bytes of 0 and
            // 255 at h = 128 give 127.
            const uint32_t h = static_cast<uint32_t>(
                SaturatingToInt(std::min(1.0f, (e - a.mPosition) / (b.mPosition - a.mPosition)) * 256.0f));
            const uint32_t av = valueOf(a);
            const uint32_t bv = valueOf(b);
            return (av & 0xFF000000u) | ((((256u - h) * (av & 0xFF00FFu) + h * (bv & 0xFF00FFu)) >> 8) & 0xFF00FFu) |
                   ((((256u - h) * (av & 0xFF00u) + h * (bv & 0xFF00u)) >> 8) & 0xFF00u);
        }
    }
    return valueOf(points.back());
}

}  // namespace

uint32_t PIEffect::GetColorAt(const std::vector<PIColorPoint>& points, float t) {
    return ColorAt(points, t, [](const PIColorPoint& p) { return p.mColor; });
}

uint32_t PIEffect::GetColorAt(const std::vector<PIAlphaPoint>& points, float t) {
    return ColorAt(points, t, [](const PIAlphaPoint& p) { return static_cast<uint32_t>(p.mAlpha); });
}

uint32_t PIEffect::GetColorByIndex(const std::vector<PIColorPoint>& points, uint32_t n) {
    // This test must come first, since the modulo below would divide by zero.
    if (points.empty()) return 0;
    return points[n % points.size()].mColor;
}

}  // namespace Kavo
