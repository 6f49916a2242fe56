#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace host {

/// Something that plays into the device: it adds its frames, float stereo at the device's rate, into the output.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    /// Adds `frames` frames into `stereo` (interleaved left, right). Runs on the device's render thread; it may not
    /// lock, wait or allocate.
    virtual void Render(float* stereo, uint32_t frames) = 0;
    /// Runs after every source of a render pass has rendered, on the same thread.
    virtual void AfterRender() {}
};

/// The sound output of a host: 48000 frames a second of float stereo, the sum of its sources through a peak
/// limiter that keeps every sample within `kCeiling`, so that sounds piling up duck together for a moment instead of
/// clipping. A window's device plays on the sound card from its own thread; the headless device renders on the main
/// thread as the virtual clock moves, into a buffer that tests read.
class AudioDevice {
public:
    static constexpr uint32_t kSampleRate = 48000;
    static constexpr uint32_t kChannels = 2;
    static constexpr uint32_t kMaxSources = 8;
    /// The most frames a render pass renders at once; longer requests are split.
    static constexpr uint32_t kMaxRenderFrames = 1024;
    /// The largest sample the device puts out: the largest a 16-bit output holds, so that a single sound at full
    /// scale passes untouched and only a sum beyond it is turned down.
    static constexpr float kCeiling = 32767.0f / 32768.0f;
    /// How long the limiter takes to give back about two thirds of the gain it took.
    static constexpr float kReleaseSeconds = 0.08f;

    virtual ~AudioDevice() = default;

    /// Makes sure the output is there: false, after one warning for the whole run, when the system has none.
    virtual bool Open() = 0;
    /// Whether sources render on the calling (main) thread, so that work a real device would do on threads of its
    /// own runs inline.
    virtual bool RendersInline() const = 0;
    /// True while render passes really come: on the headless device only inside one.
    virtual bool IsDelivering() const = 0;

    /// False when every slot is taken. Safe from any thread; never waits.
    bool Attach(AudioSource* source);
    /// Once this returns, the source is not rendering and never will again. It waits for a running pass, so it may
    /// not be called from a render.
    void Detach(AudioSource* source);

protected:
    /// One render pass: zeroes `stereo`, adds every source, limits.
    void RenderPass(float* stereo, uint32_t frames);
    bool InPass() const { return passes_.load() != 0; }
    /// Brings every sample of the pass within the ceiling.
    void Limit(float* stereo, uint32_t frames);

private:
    std::array<std::atomic<AudioSource*>, kMaxSources> sources_{};
    std::atomic<int> passes_{0};
    float limiterGain_ = 1.0f;  // render passes never overlap: only the thread that renders touches it
};

}  // namespace host
