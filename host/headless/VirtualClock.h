#pragma once

#include "host/core/Clock.h"

#include <atomic>

namespace host {

/// A clock that stands still until it is moved: by the run loop when it would wait, and by sleeps. It starts at a
/// fixed time that is not 0, since several of the program's fields take 0 for "never set".
class VirtualClock final : public Clock {
public:
    static constexpr uint64_t kStartNs = 1'000'000'000'000;  // 1000 s

    uint64_t NowNs() const override { return now_.load(); }
    void SleepNs(uint64_t ns) override { now_.fetch_add(ns); }
    /// Moves forward to `ns`; never backward.
    void AdvanceTo(uint64_t ns);
    /// Nanoseconds since the start.
    uint64_t ElapsedNs() const { return NowNs() - kStartNs; }

private:
    std::atomic<uint64_t> now_{kStartNs};
};

}  // namespace host
