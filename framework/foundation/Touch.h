#pragma once

#include <cstdint>

namespace Kavo {

/// The platform's phase of a touch, value for value.
enum class TouchPhase : int32_t {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

/// One touch as the platform hands it to the application driver, built fresh for every callback. The platform
/// touch is the host's finger id: never 0 for a real touch, and 32 bits wide so that the board can keep it in its
/// touch slots, where 0 marks a free slot. Positions start in device pixels of the view and are converted into
/// game, then widget coordinates on the way down.
struct Touch {
    uint32_t mPlatformTouch = 0;  // identifies the finger across callbacks
    void* mEvent = nullptr;       // the platform's event of the callback, not owned; the host may leave it null
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mPrevX = 0;
    int32_t mPrevY = 0;
    int32_t mTapCount = 0;
    double mTimestamp = 0.0;  // seconds
    TouchPhase mPhase = TouchPhase::Began;

    /// Two records are the same touch when they come from the same finger; nothing else is compared.
    bool operator==(const Touch& other) const { return mPlatformTouch == other.mPlatformTouch; }
};

}  // namespace Kavo
