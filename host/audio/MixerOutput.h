#pragma once

#include "host/audio/AudioDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace host {

/// What feeds one bus of the mixer: it fills frames of the bus's format (interleaved 16-bit, the bus's channels).
class BusSource {
public:
    virtual ~BusSource() = default;
    /// Fills `frames` frames, zeros for those it lacks, and answers how many were its own (0: silence). Runs on the
    /// render thread; it may not lock, wait or allocate.
    virtual uint32_t RenderBus(int16_t* out, uint32_t frames) = 0;
};

/// The sound-effect mixer and its output: 32 buses, each pulled through its source at its own rate, turned to
/// stereo by its azimuth and scaled by its gain, summed and scaled by the master volume into the device.
///
/// Each bus reads at (its sample rate / 48000) x its playback rate, interpolating linearly, so a bus at the
/// device's rate and rate 1 passes its frames through unchanged. Azimuth is in degrees, 0 ahead, 90 right, -90
/// left; the rear half folds onto the front (az beyond ±90 becomes ±180 - az) and the pan is equal-power: with
/// p = az / 90, left = cos((p + 1) π/4) and right = sin((p + 1) π/4) for mono buses, while a stereo bus keeps
/// its channels, each scaled by min(1, √2 x its side's factor).
///
/// Parameters and sources may be set from any thread. `SetBusSource` from outside the render thread waits until
/// the bus's running render (if any) has ended, so that the old source may be freed at once.
class MixerOutput final : public AudioSource {
public:
    static constexpr int kBusCount = 32;
    static constexpr double kMinRate = 0.25;
    static constexpr double kMaxRate = 4.0;
    static constexpr double kMaxBusSampleRate = 192000.0;
    /// Read positions are fixed point with this many fraction bits, so a rate of 1 steps exactly.
    static constexpr int kFixedBits = 32;
    static constexpr uint64_t kFixedOne = uint64_t(1) << kFixedBits;

    using PostRenderHook = void (*)(void* user);

    explicit MixerOutput(AudioDevice& device);
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    /// Runs after every render pass, on the render thread. Set it before `Start`.
    void SetPostRender(PostRenderHook hook, void* user);
    /// Starts playing into the device; false when the device has no output.
    bool Start();
    void Stop();
    /// True while started and render passes really come.
    bool IsRunning() const;

    /// The format a bus's source delivers: 1 or 2 channels of 16-bit frames at `sampleRate`.
    void SetBusFormat(int bus, uint32_t channels, double sampleRate);
    uint32_t BusChannels(int bus) const { return buses_[bus].channels.load(); }
    double BusSampleRate(int bus) const { return buses_[bus].sampleRate.load(); }
    /// None removes the bus's source; a new source starts from silence.
    void SetBusSource(int bus, BusSource* source);
    void SetBusGainDb(int bus, double decibels) { buses_[bus].gainDb.store(float(decibels)); }
    void SetBusAzimuth(int bus, double degrees) { buses_[bus].azimuth.store(float(degrees)); }
    void SetBusRate(int bus, double rate);
    double BusGainDb(int bus) const { return buses_[bus].gainDb.load(); }
    double BusAzimuth(int bus) const { return buses_[bus].azimuth.load(); }
    double BusRate(int bus) const { return buses_[bus].rate.load(); }

    /// Scales the buses' sum, 0 to 1.
    void SetMasterVolume(double volume) { master_.store(float(volume)); }
    double MasterVolume() const { return master_.load(); }

    void Render(float* stereo, uint32_t frames) override;
    void AfterRender() override;

private:
    struct Bus {
        std::atomic<BusSource*> source{nullptr};
        std::atomic<uint32_t> generation{0};  // raised with every new source
        std::atomic<bool> busy{false};
        std::atomic<uint32_t> channels{1};
        std::atomic<double> sampleRate{double(AudioDevice::kSampleRate)};
        std::atomic<float> gainDb{0.0f};
        std::atomic<float> azimuth{0.0f};
        std::atomic<float> rate{1.0f};
        // The render thread's own: the read position in (0, 1] frames (fixed point), counted from `hold`, the last
        // frame passed, and the frame after it when a pass read it ahead.
        uint32_t seenGeneration = 0;
        uint64_t position = kFixedOne;
        std::array<float, 2> hold{};
        bool readAhead = false;
        std::array<float, 2> ahead{};
        // The left and right gains of the gain and azimuth they were worked out for.
        std::array<float, 2> sideGains{};
        std::array<float, 2> sideGainsFor{std::numeric_limits<float>::quiet_NaN(), 0.0f};
        uint32_t sideGainsChannels = 0;
    };

    void RenderBus(Bus& bus, BusSource& source, uint32_t frames, float* stereo, float master);
    static void UpdateSideGains(Bus& bus, uint32_t channels);
    /// Adds `frames` interpolated frames of `in` (float frames of `Channels`) into `mix`, stereo.
    template <uint32_t Channels>
    static void MixFrames(const float* in, uint64_t position, uint64_t step, uint32_t frames, float leftGain,
                          float rightGain, float* mix);

    AudioDevice& device_;
    std::array<Bus, kBusCount> buses_;
    std::atomic<float> master_{1.0f};
    std::atomic<bool> started_{false};
    PostRenderHook postRender_ = nullptr;
    void* postRenderUser_ = nullptr;
    std::vector<int16_t> input_;  // one bus's frames of a pass
    std::vector<float> samples_;  // the same as floats, after the held frames
};

}  // namespace host
