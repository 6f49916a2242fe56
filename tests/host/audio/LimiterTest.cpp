/*
 * Feeds a square wave of known level through a HeadlessAudioDevice and checks how its output is
 * limited. The test calls RenderTick itself, the device pulls the attached source, and the samples
 * gathered so far are read back and measured tick by tick. The source counts its own ticks and
 * frames, so each run needs a new source and a new device. A source is detached before it goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "host/audio/HeadlessAudioDevice.h"

namespace host::testing {
namespace {

/// A square wave of `level` on both channels, with `burst` in its place for the ticks from `burstFrom` to `burstTo`.
class LevelSource : public AudioSource {
public:
    void Render(float* stereo, uint32_t frames) override {
        // The level is chosen once per call, so a burst covers whole ticks. With both limits at -1
        // the range is empty and there is no burst.
        const float now = tick >= burstFrom && tick < burstTo ? burst : level;
        for (uint32_t i = 0; i < frames; ++i) {
            // 24 frames up, then 24 down. The count runs on from call to call, so the wave has no
            // jump between ticks.
            const float sign = (frame++ / 24) % 2 == 0 ? 1.0f : -1.0f;
            stereo[2 * i] += sign * now;
            stereo[2 * i + 1] += sign * now * 0.5f;
        }
        ++tick;
    }
    float level = 0.5f;
    float burst = 0.5f;
    int32_t burstFrom = -1;
    int32_t burstTo = -1;
    int32_t tick = 0;
    uint64_t frame = 0;
};

float PeakOf(const float* from, const float* to) {
    float peak = 0.0f;
    // std::max keeps the old peak when the sample is NaN, so a NaN would go unnoticed here; the
    // first test looks for NaN separately.
    for (const float* s = from; s < to; ++s) peak = std::max(peak, std::fabs(*s));
    return peak;
}

// Samples in a tick, not frames: both channels are counted.
constexpr size_t kTick = HeadlessAudioDevice::kTickFrames * AudioDevice::kChannels;

TEST(Limiter, QuietSoundPassesUntouchedALoudBurstStaysUnderTheCeilingAndTheGainComesBack) {
    struct Case {
        const char* what;
        float burst;
    };
    for (const Case& c : {Case{"twice full scale", 2.0f}, Case{"a thousand times", 1000.0f},
                          Case{"infinite", std::numeric_limits<float>::infinity()},
                          Case{"not a number", std::numeric_limits<float>::quiet_NaN()}}) {
        SCOPED_TRACE(c.what);
        HeadlessAudioDevice device(0);
        LevelSource source;
        source.burst = c.burst;
        source.burstFrom = 10;
        // The end is exclusive, so only ticks 10 and 11 are loud.
        source.burstTo = 12;
        ASSERT_TRUE(device.Attach(&source));
        for (int i = 0; i < 100; ++i) device.RenderTick();
        const std::vector<float>& out = device.Samples();
        // Before the burst: exactly what the source gave.
        for (size_t i = 0; i < 10 * kTick; i += 2) ASSERT_EQ(std::fabs(out[i]), 0.5f) << i;
        for (float s : out) ASSERT_FALSE(std::isnan(s));
        EXPECT_LE(PeakOf(out.data(), out.data() + out.size()), AudioDevice::kCeiling);
        // Half a second after the burst the tone is back within a percent, with its channels in proportion.
        const float* late = out.data() + 62 * kTick;
        EXPECT_NEAR(PeakOf(late, late + kTick), 0.5f, 0.005f);
        // The source gives the right channel half the left, so this ratio holds only if both
        // channels get the same gain.
        EXPECT_NEAR(std::fabs(late[1]) / std::fabs(late[0]), 0.5f, 1e-4f);
        device.Detach(&source);
    }
}

TEST(Limiter, ALoudSteadySoundIsHeldJustUnderTheCeiling) {
    HeadlessAudioDevice device(0);
    LevelSource source;
    source.level = 1.5f;
    ASSERT_TRUE(device.Attach(&source));
    for (int i = 0; i < 20; ++i) device.RenderTick();
    const std::vector<float>& out = device.Samples();
    EXPECT_LE(PeakOf(out.data(), out.data() + out.size()), AudioDevice::kCeiling);
    const float* last = out.data() + 19 * kTick;
    // The bound from below matters too: a limiter that turned 1.5 down much further than needed
    // would pass the ceiling check and fail here.
    EXPECT_NEAR(PeakOf(last, last + kTick), AudioDevice::kCeiling, 1e-3f);
    device.Detach(&source);
}

}  // namespace
}  // namespace host::testing
