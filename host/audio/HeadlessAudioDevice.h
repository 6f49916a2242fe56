#pragma once

#include "host/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace host {

/// The headless host's sound output: every 10 ms of the virtual clock it renders 480 frames on the main thread
/// and keeps them, so that a script always yields the same sound and a test can measure it. Sources' own threads
/// are not used; their work runs inside the render. Only the last two minutes are kept.
class HeadlessAudioDevice final : public AudioDevice {
public:
    static constexpr uint64_t kTickNs = 10'000'000;
    static constexpr uint32_t kTickFrames = kSampleRate / 100;
    static constexpr size_t kMaxKeptFrames = size_t(kSampleRate) * 120;

    /// Ticks start `startNs` on the host's clock.
    explicit HeadlessAudioDevice(uint64_t startNs) : nextTickNs_(startNs + kTickNs) {}

    bool Open() override { return true; }
    bool RendersInline() const override { return true; }
    bool IsDelivering() const override { return InPass(); }

    /// Renders every tick due by `nowNs`. The headless host calls it as its clock moves.
    void CatchUp(uint64_t nowNs);
    /// Renders one tick now, whatever the clock says.
    void RenderTick();

    /// The frames rendered so far, interleaved left and right.
    const std::vector<float>& Samples() const { return samples_; }
    size_t FrameCount() const { return samples_.size() / kChannels; }
    void Clear() { samples_.clear(); }

private:
    uint64_t nextTickNs_;
    std::vector<float> samples_;
};

}  // namespace host
