/*
 * Runs posted work, platform events, timers and display links one at a time on the loop's thread.
 * `RunOnce` pumps what is ready, waits in the event source until the earliest due time and pumps
 * again. Timers and links draw their ids from one counter and share the `Schedule` grid, and a
 * source is marked as running during its callback so that a nested `Pump` passes over it. Other
 * threads reach the loop through the locked queue and the atomic stop flag, each followed by a
 * wake.
 */
#include "host/core/RunLoop.h"

#include "host/core/Clock.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kMinTimerIntervalNs = 100'000;  // 0.1 ms

}  // namespace

uint64_t RunLoop::Schedule::DueNs() const {
    // Multiplying from the start keeps rounding errors from adding up: at 60 Hz step 1 is due
    // after 16666667 ns and step 3 after exactly 50000000 ns.
    return startNs + uint64_t(std::llround(double(step) * periodNs));
}

void RunLoop::Schedule::Restart(uint64_t nowNs) {
    startNs = nowNs;
    step = 1;
}

void RunLoop::Schedule::AdvancePast(uint64_t nowNs) {
    ++step;
    // A period of zero would divide by zero below, and the last loop would never end.
    if (periodNs <= 0) return;
    // Jumps over missed points at once: with start 0, period 10 and now 35, the step becomes 4 and
    // the next due time 40.
    if (nowNs > startNs) step = std::max(step, uint64_t(double(nowNs - startNs) / periodNs) + 1);
    while (DueNs() <= nowNs) ++step;
}

RunLoop::RunLoop(Clock& clock, EventSource& events) : clock_(clock), events_(events) {}

TimerId RunLoop::AddTimer(double intervalSeconds, std::function<void()> fire) {
    auto id = TimerId(++lastId_);
    Timer& timer = timers_[id];
    timer.schedule.periodNs = std::max(intervalSeconds * 1e9, kMinTimerIntervalNs);
    timer.schedule.Restart(clock_.NowNs());
    timer.fire = std::make_shared<std::function<void()>>(std::move(fire));
    return id;
}

void RunLoop::RemoveTimer(TimerId id) {
    timers_.erase(id);
}

bool RunLoop::HasTimer(TimerId id) const {
    return timers_.contains(id);
}

DisplayLinkId RunLoop::AddDisplayLink(int frameInterval, std::function<void(double)> fire) {
    auto id = DisplayLinkId(++lastId_);
    DisplayLink& link = links_[id];
    link.frameInterval = std::max(frameInterval, 1);
    link.schedule.periodNs = DisplayPeriodNs(link.frameInterval);
    link.schedule.Restart(clock_.NowNs());
    link.fire = std::make_shared<std::function<void(double)>>(std::move(fire));
    return id;
}

void RunLoop::RemoveDisplayLink(DisplayLinkId id) {
    links_.erase(id);
}

bool RunLoop::HasDisplayLink(DisplayLinkId id) const {
    return links_.contains(id);
}

void RunLoop::SetDisplayLinkPaused(DisplayLinkId id, bool paused) {
    auto found = links_.find(id);
    if (found == links_.end() || found->second.paused == paused) return;
    found->second.paused = paused;
    // Starts a new grid, so the time spent paused does not count as missed frames.
    if (!paused) found->second.schedule.Restart(clock_.NowNs());
}

bool RunLoop::IsDisplayLinkPaused(DisplayLinkId id) const {
    auto found = links_.find(id);
    return found != links_.end() && found->second.paused;
}

void RunLoop::SetDisplayLinkFrameInterval(DisplayLinkId id, int frameInterval) {
    auto found = links_.find(id);
    frameInterval = std::max(frameInterval, 1);
    // Setting the same interval again must not restart the grid, or the next frame would be
    // delayed.
    if (found == links_.end() || found->second.frameInterval == frameInterval) return;
    DisplayLink& link = found->second;
    link.frameInterval = frameInterval;
    link.schedule.periodNs = DisplayPeriodNs(frameInterval);
    link.schedule.Restart(clock_.NowNs());
}

void RunLoop::ScriptDisplayStamps(std::vector<double> stampsSeconds) {
    scriptedStamps_.assign(stampsSeconds.begin(), stampsSeconds.end());
}

void RunLoop::Post(std::function<void()> work) {
    {
        std::lock_guard lock(postedLock_);
        posted_.push_back(std::move(work));
    }
    events_.Wake();
}

bool RunLoop::Pump() {
    bool handled = false;
    while (!stopped_.load() && PumpOne()) handled = true;
    return handled;
}

bool RunLoop::RunOnce(uint64_t limitNs) {
    if (stopped_.load()) return false;
    if (Pump()) return true;
    uint64_t deadline = std::min(NextDueNs(), limitNs);
    // The limit may already have passed, or work may have been posted since the pump; neither
    // needs a wait.
    if (deadline != kForever && deadline <= clock_.NowNs()) return !stopped_.load();
    bool alive = events_.WaitUntil(deadline);
    bool handled = Pump();
    return !stopped_.load() && (alive || handled);
}

void RunLoop::Stop() {
    stopped_.store(true);
    events_.Wake();
}

bool RunLoop::PumpOne() {
    // Short-circuiting handles at most one item per call, so `Pump` checks for a stop between
    // items.
    return RunOnePosted() || events_.DispatchOne() || FireDueSource();
}

bool RunLoop::RunOnePosted() {
    std::function<void()> work;
    {
        std::lock_guard lock(postedLock_);
        if (posted_.empty()) return false;
        // Taken out under the lock but run after its release, because the work may itself call
        // `Post`.
        work = std::move(posted_.front());
        posted_.pop_front();
    }
    work();
    return true;
}

bool RunLoop::FireDueSource() {
    uint64_t now = clock_.NowNs();
    // The earliest due source, the lower id first among equals; timers and links share one run of ids.
    uint64_t bestDue = kForever;
    uint32_t bestId = 0;
    bool bestIsTimer = false;
    auto consider = [&](uint64_t due, uint32_t id, bool isTimer) {
        // An id of 0 means nothing is chosen yet. If timer 3 and link 2 are both due at 500, link
        // 2 goes first.
        if (due > now || due > bestDue || (due == bestDue && bestId != 0 && id > bestId)) return;
        bestDue = due;
        bestId = id;
        bestIsTimer = isTimer;
    };
    for (const auto& [id, entry] : timers_) {
        if (!entry.running) consider(entry.schedule.DueNs(), uint32_t(id), true);
    }
    for (const auto& [id, entry] : links_) {
        if (!entry.running && !entry.paused) consider(entry.schedule.DueNs(), uint32_t(id), false);
    }
    if (bestId == 0) return false;
    if (bestIsTimer) {
        FireTimer(TimerId(bestId));
    } else {
        FireDisplayLink(DisplayLinkId(bestId));
    }
    return true;
}

void RunLoop::FireTimer(TimerId id) {
    Timer& timer = timers_.at(id);
    Callback fire = timer.fire;  // the callback may remove its own timer
    timer.running = true;
    (*fire)();
    // Looked up again because the callback may have removed the timer, which leaves the earlier
    // reference dangling.
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    found->second.running = false;
    found->second.schedule.AdvancePast(clock_.NowNs());
}

void RunLoop::FireDisplayLink(DisplayLinkId id) {
    DisplayLink& link = links_.at(id);
    StampCallback fire = link.fire;
    // The stamp is the planned time of the frame, not the possibly later time of the call.
    double stamp = double(link.schedule.DueNs()) / 1e9;
    bool scripted = !scriptedStamps_.empty();
    if (scripted) {
        stamp = scriptedStamps_.front();
        scriptedStamps_.pop_front();
    }
    link.running = true;
    (*fire)(stamp);
    auto found = links_.find(id);
    if (found == links_.end()) return;
    DisplayLink& after = found->second;
    after.running = false;
    uint64_t now = clock_.NowNs();
    if (!scriptedStamps_.empty()) {
        // The gap to the next stamp becomes the wait: from 1.00 to 1.05 it is 50 ms, and an
        // earlier stamp gives zero.
        after.schedule.periodNs = std::max(0.0, (scriptedStamps_.front() - stamp) * 1e9);
        after.schedule.Restart(now);
    } else if (scripted) {
        after.schedule.periodNs = DisplayPeriodNs(after.frameInterval);
        after.schedule.Restart(now);
    } else {
        after.schedule.AdvancePast(now);
    }
}

uint64_t RunLoop::NextDueNs() const {
    {
        std::lock_guard lock(postedLock_);
        // Zero counts as already due, so `RunOnce` returns without waiting.
        if (!posted_.empty()) return 0;
    }
    uint64_t next = kForever;
    for (const auto& [id, entry] : timers_) {
        if (!entry.running) next = std::min(next, entry.schedule.DueNs());
    }
    for (const auto& [id, entry] : links_) {
        if (!entry.running && !entry.paused) next = std::min(next, entry.schedule.DueNs());
    }
    return next;
}

double RunLoop::DisplayPeriodNs(int frameInterval) const {
    return events_.RefreshPeriodNs() * frameInterval;
}

}  // namespace host
