/*
 * Follows up to 16 fingers in fixed slots and reports each change to the listener as a single
 * touch. `Down` claims a free slot; `Move` and `Up` look it up by source and ignore a source that
 * holds none, so a refused start silences that finger until it goes down again. `Up` leaves a
 * record of the lift, from which the next `Down` counts taps.
 */
#include "host/core/Touches.h"

#include "host/core/Clock.h"

#include <cmath>

namespace host {

TouchTracker::TouchTracker(const Clock& clock) : clock_(clock) {}

void TouchTracker::Down(uint64_t source, PicturePoint at, int systemTapCount) {
    if (!IsInsidePicture(at) || Find(source) != nullptr) return;
    if (!multipleTouch_ && CountDown() > 0) return;
    Finger* finger = nullptr;
    for (Finger& f : fingers_) {
        if (!f.down) {
            finger = &f;
            break;
        }
    }
    if (finger == nullptr) return;
    ViewPoint point = PictureToView(at);
    int tapCount = systemTapCount > 0 ? systemTapCount : CountTap(point, clock_.NowNs());
    *finger = {source, true, point, point, tapCount};
    Touch touch = Report(*finger, point, TouchPhase::Began);
    if (listener_ != nullptr) listener_->TouchesBegan({&touch, 1});
}

void TouchTracker::Move(uint64_t source, PicturePoint at) {
    Finger* finger = Find(source);
    if (finger == nullptr) return;
    ViewPoint point = PictureToView(ClampToPicture(at));
    if (point == finger->last) return;
    // Built before `last` is updated, since the report takes the previous point from there.
    Touch touch = Report(*finger, point, TouchPhase::Moved);
    finger->last = point;
    if (listener_ != nullptr) listener_->TouchesMoved({&touch, 1});
}

void TouchTracker::Up(uint64_t source, PicturePoint at) {
    Finger* finger = Find(source);
    if (finger == nullptr) return;
    ViewPoint point = PictureToView(ClampToPicture(at));
    Touch touch = Report(*finger, point, TouchPhase::Ended);
    finger->down = false;
    // The place kept is where the finger went down, so a drag does not shift the spot the next tap
    // is measured from.
    lastTap_ = {true, clock_.NowNs(), finger->downAt, finger->tapCount};
    if (listener_ != nullptr) listener_->TouchesEnded({&touch, 1});
}

void TouchTracker::CancelAll() {
    if (CountDown() == 0) return;
    for (Finger& f : fingers_) f.down = false;
    lastTap_.valid = false;
    if (listener_ != nullptr) listener_->TouchesCancelled();
}

int TouchTracker::CountDown() const {
    int count = 0;
    for (const Finger& f : fingers_) count += f.down ? 1 : 0;
    return count;
}

TouchTracker::Finger* TouchTracker::Find(uint64_t source) {
    for (Finger& f : fingers_) {
        if (f.down && f.source == source) return &f;
    }
    return nullptr;
}

// Both limits are inclusive: after a single tap, a touch 300 ms after the lift and 6 by 8 points
// away (distance 10) returns 2, while one 301 ms after it returns 1.
int TouchTracker::CountTap(ViewPoint at, uint64_t nowNs) const {
    if (!lastTap_.valid || nowNs - lastTap_.liftedAtNs > kTapIntervalNs) return 1;
    if (std::hypot(at.x - lastTap_.at.x, at.y - lastTap_.at.y) > kTapDistancePoints) return 1;
    return lastTap_.count + 1;
}

// The touch is identified by its slot's address, which stays the same until the finger lifts and
// may then serve another.
Touch TouchTracker::Report(const Finger& finger, ViewPoint at, TouchPhase phase) const {
    return {&finger, at, finger.last, finger.tapCount, clock_.NowSeconds(), phase};
}

}  // namespace host
