#pragma once

#include <cstdint>

namespace host {

/// The monotonic clock that every time of a run comes from. The window host reads the system's steady clock; the
/// headless host keeps a virtual one that moves only when its run loop waits or someone sleeps, so that a scripted
/// run repeats exactly. The three readings are of one instant: milliseconds and seconds are the nanoseconds scaled.
/// Safe to read from any thread.
class Clock {
public:
    virtual ~Clock() = default;

    virtual uint64_t NowNs() const = 0;
    /// Blocks the calling thread for that long; the virtual clock instead moves forward by it at once.
    virtual void SleepNs(uint64_t ns) = 0;

    uint64_t NowMs() const { return NowNs() / 1'000'000; }
    double NowSeconds() const { return double(NowNs()) / 1e9; }
    void SleepMs(uint32_t ms) { SleepNs(uint64_t(ms) * 1'000'000); }
};

/// The system's steady clock, counted from an arbitrary start that never changes while the process runs.
class SystemClock final : public Clock {
public:
    uint64_t NowNs() const override;
    void SleepNs(uint64_t ns) override;
};

}  // namespace host
