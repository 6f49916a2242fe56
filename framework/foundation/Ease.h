#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace Kavo {

/// Maps a fraction 0..1 to an eased fraction 0..1 from a start speed and an end speed: the speed rises linearly
/// from the start speed to a middle speed over [0, c], holds over [c, d] and moves linearly to the end speed over
/// [d, 1], the middle speed chosen so that the curve reaches 1 at 1. Fractions outside 0..1 extrapolate the outer
/// pieces; nothing clamps them.
class EaseFunction {
public:
    float mStartSpeed = 1.0f;    // slope at fraction 0
    float mEndSpeed = 1.0f;      // slope at fraction 1
    float mEaseInEnd = 0.5f;     // where the acceleration ends
    float mEaseOutStart = 0.5f;  // where the deceleration starts
    float mMiddleSpeed = 1.0f;   // slope between the two
    float mEaseInAccel = 0.0f;   // second-order coefficient before mEaseInEnd
    float mEaseOutAccel = 0.0f;  // second-order coefficient from mEaseOutStart on
    float mValueAtEaseInEnd = 0.5f;
    float mValueAtEaseOutStart = 0.5f;

    /// A straight line.
    constexpr EaseFunction() { Init(1.0f, 1.0f, 0.5f, 0.5f); }
    constexpr EaseFunction(float startSpeed, float endSpeed, float easeInEnd, float easeOutStart) {
        Init(startSpeed, endSpeed, easeInEnd, easeOutStart);
    }

    /// Stores the four parameters and derives the other five. A phase of zero width gets no acceleration.
    constexpr void Init(float startSpeed, float endSpeed, float easeInEnd, float easeOutStart) {
        mStartSpeed = startSpeed;
        mEndSpeed = endSpeed;
        mEaseInEnd = easeInEnd;
        mEaseOutStart = easeOutStart;
        const float outWidth = 1.0f - easeOutStart;
        mMiddleSpeed = (2.0f - easeInEnd * startSpeed - outWidth * endSpeed) / (easeOutStart - easeInEnd + 1.0f);
        mEaseInAccel = easeInEnd != 0.0f ? (mMiddleSpeed - startSpeed) / (2.0f * easeInEnd) : 0.0f;
        mEaseOutAccel = easeOutStart != 1.0f ? (endSpeed - mMiddleSpeed) / (2.0f * outWidth) : 0.0f;
        mValueAtEaseInEnd = easeInEnd * (easeInEnd * mEaseInAccel + startSpeed);
        mValueAtEaseOutStart = (easeOutStart - easeInEnd) * mMiddleSpeed + mValueAtEaseInEnd;
    }

    constexpr float Evaluate(float x) const {
        if (x < mEaseInEnd) return x * (x * mEaseInAccel + mStartSpeed);
        if (x < mEaseOutStart) return (x - mEaseInEnd) * mMiddleSpeed + mValueAtEaseInEnd;
        const float past = x - mEaseOutStart;
        return past * (past * mEaseOutAccel + mMiddleSpeed) + mValueAtEaseOutStart;
    }
};

inline constexpr EaseFunction kEaseLinear{1.0f, 1.0f, 0.5f, 0.5f};
inline constexpr EaseFunction kEaseIn{0.0f, 1.0f, 1.0f, 1.0f};    // x squared
inline constexpr EaseFunction kEaseOut{1.0f, 0.0f, 0.0f, 0.0f};   // 2x - x squared
inline constexpr EaseFunction kEaseNone{1.0f, 1.0f, 0.5f, 0.5f};  // no easing: the straight line again

/// One key of a track: its time (the same as its map key), whether it eases, whether the way into it interpolates,
/// and its value.
template <typename T>
struct TypedKey {
    int32_t mTime = 0;
    bool mEase = false;
    bool mInterpolate = false;
    T mValue{};
};

/// A keyframe track: values at integer times (milliseconds where the application driver animates with it), read
/// at any time. Between two keys the value steps, unless the later key has its interpolate flag, and then it moves
/// along an ease whose start and end speeds are 0 where the key at that end eases, else 1. The current key follows
/// the last time asked for, so reading forward through time costs nearly nothing.
template <typename T>
class KeyInterpolator {
public:
    KeyInterpolator() = default;
    KeyInterpolator(const KeyInterpolator& other) { *this = other; }
    KeyInterpolator(KeyInterpolator&& other) noexcept { *this = std::move(other); }

    // The current key is a position in the map, so copies find it again in their own map.
    KeyInterpolator& operator=(const KeyInterpolator& other) {
        if (this == &other) return *this;
        mEase = other.mEase;
        mEaseValid = other.mEaseValid;
        mKeys = other.mKeys;
        mCurrent = other.mCurrent == other.mKeys.end() ? mKeys.end() : mKeys.find(other.mCurrent->first);
        return *this;
    }
    KeyInterpolator& operator=(KeyInterpolator&& other) noexcept {
        if (this == &other) return *this;
        const bool hasCurrent = other.mCurrent != other.mKeys.end();
        const int32_t currentTime = hasCurrent ? other.mCurrent->first : 0;
        mEase = other.mEase;
        mEaseValid = other.mEaseValid;
        mKeys = std::move(other.mKeys);
        mCurrent = hasCurrent ? mKeys.find(currentTime) : mKeys.end();
        other.mKeys.clear();
        other.mCurrent = other.mKeys.end();
        other.mEaseValid = false;
        return *this;
    }

    /// Inserts a key, or replaces the one at that time with its value and flags, and makes it the current key.
    void AddKey(int32_t time, T value, bool ease, bool interpolate) {
        mCurrent = mKeys.insert_or_assign(time, TypedKey<T>{time, ease, interpolate, value}).first;
        mEaseValid = false;
    }

    /// The time of the last key; 0 without keys.
    int32_t GetDuration() const { return mKeys.empty() ? 0 : mKeys.rbegin()->first; }

    size_t GetKeyCount() const { return mKeys.size(); }

    /// The value at a time: before the first key the first key's value, from the last key on the last key's value.
    /// A track without keys has no value and answers 0.
    T GetValue(float time) {
        if (mKeys.empty()) return T{};
        if (mCurrent == mKeys.end()) mCurrent = mKeys.begin();
        for (auto next = std::next(mCurrent); next != mKeys.end() && time >= static_cast<float>(next->first);
             next = std::next(mCurrent)) {
            mCurrent = next;
            mEaseValid = false;
        }
        while (mCurrent != mKeys.begin() && time < static_cast<float>(mCurrent->first)) {
            --mCurrent;
            mEaseValid = false;
        }

        const TypedKey<T>& current = mCurrent->second;
        const auto nextIt = std::next(mCurrent);
        if (nextIt == mKeys.end() || time < static_cast<float>(current.mTime)) return current.mValue;

        const TypedKey<T>& next = nextIt->second;
        if (!mEaseValid) {
            mEase.Init(current.mEase ? 0.0f : 1.0f, next.mEase ? 0.0f : 1.0f, 0.5f, 0.5f);
            mEaseValid = true;
        }
        if (!next.mInterpolate) return current.mValue;
        const float fraction = (time - static_cast<float>(current.mTime)) /
                               static_cast<float>(static_cast<int64_t>(next.mTime) - current.mTime);
        return current.mValue + mEase.Evaluate(fraction) * (next.mValue - current.mValue);
    }

private:
    EaseFunction mEase;
    // Whether mEase is set up for the current key and the one after it: every change of the current key clears it,
    // so an ease is never carried over to a pair of keys it was not made for.
    bool mEaseValid = false;
    std::map<int32_t, TypedKey<T>> mKeys;
    typename std::map<int32_t, TypedKey<T>>::iterator mCurrent = mKeys.end();
};

}  // namespace Kavo
