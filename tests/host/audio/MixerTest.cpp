// The mixer on its own: a stereo bus keeps its channels, scaled by side, read at its rate across render passes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/audio/HeadlessAudioDevice.h"
#include "host/audio/MixerOutput.h"

namespace host::testing {
namespace {

// Left and right ramps of different slopes: linear interpolation reproduces a ramp exactly, so every output frame
// has one right value, and a channel read from the wrong side or the wrong frame shows at once.
constexpr int kLeftSlope = 64;
constexpr int kRightSlope = -32;
constexpr float kSampleScale = 1.0f / 32768.0f;

class StereoRamp final : public BusSource {
public:
    uint32_t RenderBus(int16_t* out, uint32_t frames) override {
        for (uint32_t i = 0; i < frames; ++i, ++next_) {
            out[2 * i] = int16_t(kLeftSlope * next_);
            out[2 * i + 1] = int16_t(kRightSlope * next_);
        }
        return frames;
    }

private:
    int next_ = 1;  // the frame before the first is the silence a new source starts from
};

TEST(Mixer, AStereoBusKeepsItsChannelsEachScaledByItsSideAndInterpolatesAcrossPasses) {
    constexpr double kRate = 0.5;
    constexpr int kTicks = 2;
    struct Case {
        double azimuth;
        double left;
        double right;
    };
    // Each side's factor is min(1, √2 x the equal-power factor): 1 and 1 ahead; cos and 1 at 45° right.
    for (const Case& c : {Case{0, 1.0, 1.0}, Case{45, std::numbers::sqrt2 * std::cos(3 * std::numbers::pi / 8), 1.0},
                          Case{-45, 1.0, std::numbers::sqrt2 * std::cos(3 * std::numbers::pi / 8)}}) {
        SCOPED_TRACE(c.azimuth);
        HeadlessAudioDevice device(0);
        MixerOutput mixer(device);
        StereoRamp ramp;
        mixer.SetBusFormat(0, 2, AudioDevice::kSampleRate);
        mixer.SetBusRate(0, kRate);
        mixer.SetBusAzimuth(0, c.azimuth);
        mixer.SetBusGainDb(0, 20 * std::log10(0.5));
        mixer.SetBusSource(0, &ramp);
        ASSERT_TRUE(mixer.Start());
        for (int tick = 0; tick < kTicks; ++tick) device.RenderTick();
        const std::vector<float>& out = device.Samples();
        ASSERT_EQ(out.size(), size_t(kTicks) * HeadlessAudioDevice::kTickFrames * 2);
        int wrong = 0;
        for (size_t j = 0; j < out.size() / 2; ++j) {
            const double at = 1 + kRate * double(j);  // output frame j reads here
            const double left = 0.5 * c.left * kLeftSlope * at * kSampleScale;
            const double right = 0.5 * c.right * kRightSlope * at * kSampleScale;
            if (std::fabs(out[2 * j] - left) > 1e-6 || std::fabs(out[2 * j + 1] - right) > 1e-6) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace host::testing
