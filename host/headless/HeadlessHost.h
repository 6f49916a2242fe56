#pragma once

#include "host/audio/HeadlessAudioDevice.h"
#include "host/core/Host.h"
#include "host/core/QuitSignals.h"
#include "host/headless/HeadlessView.h"
#include "host/headless/Script.h"
#include "host/headless/VirtualClock.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

/// A host without a window, for tests, benchmarks and scripted runs: the clock is virtual, so the loop never
/// really waits and a run repeats exactly; touches, keys, text and the window's life come from a script; addresses
/// to open are recorded. Its view has no GL unless asked for OpenGL ES on Mesa's surfaceless platform, and then
/// keeps every frame it shows.
///
/// The display refreshes 60 times a second, so a display link of interval 2 fires every 1/30 s, unless the script
/// gives the stamps. Script times are milliseconds since the clock's start; events of one time keep their order.
/// When neither the script nor any timer or display link has anything left, the run ends as if closed. Network
/// transfers in flight count as something left: the loop then waits real time and the clock moves by it.
class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(const Options& options = {}, const Environment& environment = ProcessEnvironment,
                          HeadlessGraphics graphics = HeadlessGraphics::None);
    ~HeadlessHost() override;

    VirtualClock& Clock() { return static_cast<VirtualClock&>(GetClock()); }

    void At(uint64_t atMs, script::Event event);
    /// A finger's touch-down and lift at one time and place.
    void Tap(uint64_t atMs, PicturePoint at, int finger = 0);
    void ScriptDisplayStamps(std::vector<double> stampsSeconds) {
        GetRunLoop().ScriptDisplayStamps(std::move(stampsSeconds));
    }
    /// Runs `ms` milliseconds of virtual time; false once the application has terminated.
    bool RunFor(uint64_t ms);
    /// From now on SIGINT and SIGTERM close the run, as they close a window.
    void CatchQuitSignals();

    UrlOpener& GetUrlOpener() override { return opener_; }
    const std::vector<std::string>& OpenedUrls() const { return opener_.Opened(); }
    HeadlessView* GetHeadlessView() { return static_cast<HeadlessView*>(GetView()); }
    /// The sound rendered so far: one tick of 480 frames every 10 ms of the virtual clock.
    HeadlessAudioDevice& Audio() { return sound_; }
    AudioDevice* GetAudioDevice() override { return &sound_; }

protected:
    /// With GL, throws std::runtime_error when no renderer of either version can be made.
    std::unique_ptr<View> MakeView(const ViewOptions& options) override;
    void ApplyIdleTimer(bool) override {}

private:
    bool DispatchOne() override;
    bool WaitUntil(uint64_t deadlineNs) override;
    void Wake() override;
    void WaitForOtherThreads(uint64_t targetNs);
    double RefreshPeriodNs() const override { return 1e9 / 60; }

    void Apply(script::Event& event);
    uint64_t ScriptTimeNs(uint64_t atMs) const { return VirtualClock::kStartNs + atMs * 1'000'000; }

    HeadlessGraphics graphics_;
    RecordingUrlOpener opener_;
    HeadlessAudioDevice sound_;
    std::multimap<uint64_t, script::Event> script_;
    std::atomic<bool> woken_{false};
    std::mutex wakeLock_;
    std::condition_variable wakeSignal_;
    std::unique_ptr<QuitSignals> quitSignals_;
};

}  // namespace host
