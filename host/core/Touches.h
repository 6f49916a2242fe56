#pragma once

#include "host/core/Geometry.h"
#include "host/core/Input.h"

#include <array>
#include <cstdint>

namespace host {

class Clock;

/// Turns a back end's fingers and mouse into the view's touches, by the tablet's rules:
/// - points arrive in picture points and leave as view points;
/// - a touch that starts outside the picture (in a letterbox bar) is dropped whole; one that moves out is held at
///   the picture's edge;
/// - with multiple touch off (the view's start), only the first finger down is reported until it lifts;
/// - the tap count is the system's click count where it has one, else, for a finger, one more than the previous
///   tap's when that lifted at most 300 ms before and at most 10 points away, else 1.
class TouchTracker {
public:
    static constexpr int kMaxFingers = 16;
    static constexpr uint64_t kTapIntervalNs = 300'000'000;
    static constexpr float kTapDistancePoints = 10;

    explicit TouchTracker(const Clock& clock);

    void SetListener(InputListener* listener) { listener_ = listener; }
    void SetMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    bool MultipleTouchEnabled() const { return multipleTouch_; }

    /// `source` names the finger in the back end. `systemTapCount` is the system's own count (a mouse's clicks); 0
    /// counts as for a finger.
    void Down(uint64_t source, PicturePoint at, int systemTapCount = 0);
    void Move(uint64_t source, PicturePoint at);
    void Up(uint64_t source, PicturePoint at);
    /// Cancels every touch that is down; reports it only when one is.
    void CancelAll();
    int CountDown() const;

private:
    struct Finger {
        uint64_t source = 0;
        bool down = false;
        ViewPoint last;
        ViewPoint downAt;
        int tapCount = 1;
    };
    struct LastTap {
        bool valid = false;
        uint64_t liftedAtNs = 0;  // whole nanoseconds, so that a tap exactly 300 ms later always counts
        ViewPoint at;
        int count = 0;
    };

    Finger* Find(uint64_t source);
    int CountTap(ViewPoint at, uint64_t nowNs) const;
    Touch Report(const Finger& finger, ViewPoint at, TouchPhase phase) const;

    const Clock& clock_;
    InputListener* listener_ = nullptr;
    bool multipleTouch_ = false;
    std::array<Finger, kMaxFingers> fingers_{};
    LastTap lastTap_;
};

}  // namespace host
