#include "host/audio/MixerOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

namespace host {

namespace {

constexpr double kQuarterPi = std::numbers::pi / 4;
constexpr double kFrontDegrees = 90.0;
constexpr double kHalfTurnDegrees = 180.0;
constexpr float kSampleScale = 1.0f / 32768.0f;
// The most frames one pass reads from a bus: its fastest rate over a whole pass, and one to interpolate towards.
constexpr double kMaxStep = MixerOutput::kMaxBusSampleRate / AudioDevice::kSampleRate * MixerOutput::kMaxRate;
constexpr size_t kMaxInputFrames = size_t(AudioDevice::kMaxRenderFrames * kMaxStep) + 2;
constexpr float kFixedScale = 1.0f / float(MixerOutput::kFixedOne);

constexpr uint32_t kLanes = 4;
using Float4 = float __attribute__((vector_size(kLanes * sizeof(float))));
using Int4 = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));
using Uint4 = uint32_t __attribute__((vector_size(kLanes * sizeof(uint32_t))));

/// The fractions of read positions as floats, rounded as one conversion would round them: both 16-bit halves
/// convert exactly, and their sum is rounded once.
Float4 FractionOf(Uint4 fraction) {
    constexpr uint32_t kHalfBits = 16;
    constexpr float kHighHalf = float(1u << kHalfBits);
    const Float4 high = __builtin_convertvector(Int4(fraction >> kHalfBits), Float4);
    const Float4 low = __builtin_convertvector(Int4(fraction & ((1u << kHalfBits) - 1)), Float4);
    return high * kHighHalf + low;
}

/// Adds four left and four right samples into four stereo frames.
void AddInterleaved(Float4 left, Float4 right, float* stereo) {
    Float4 first;
    Float4 second;
    std::memcpy(&first, stereo, sizeof first);
    std::memcpy(&second, stereo + kLanes, sizeof second);
    first += __builtin_shufflevector(left, right, 0, 4, 1, 5);
    second += __builtin_shufflevector(left, right, 2, 6, 3, 7);
    std::memcpy(stereo, &first, sizeof first);
    std::memcpy(stereo + kLanes, &second, sizeof second);
}

/// Whole frames up to a fixed-point position, rounded up.
uint32_t CeilFrames(uint64_t position) {
    return uint32_t((position + MixerOutput::kFixedOne - 1) >> MixerOutput::kFixedBits);
}

struct PanFactors {
    float left;
    float right;
};

PanFactors EqualPower(double azimuth) {
    double az = std::remainder(azimuth, 2 * kHalfTurnDegrees);  // -180 to 180
    if (az > kFrontDegrees) az = kHalfTurnDegrees - az;
    if (az < -kFrontDegrees) az = -kHalfTurnDegrees - az;
    const double angle = (az / kFrontDegrees + 1) * kQuarterPi;
    return {float(std::cos(angle)), float(std::sin(angle))};
}

}  // namespace

MixerOutput::MixerOutput(AudioDevice& device)
    : device_(device), input_(kMaxInputFrames * AudioDevice::kChannels),
      samples_((kMaxInputFrames + 2) * AudioDevice::kChannels) {}

MixerOutput::~MixerOutput() {
    Stop();
}

void MixerOutput::SetPostRender(PostRenderHook hook, void* user) {
    postRender_ = hook;
    postRenderUser_ = user;
}

bool MixerOutput::Start() {
    if (started_.load()) return true;
    if (!device_.Open() || !device_.Attach(this)) return false;
    started_.store(true);
    return true;
}

void MixerOutput::Stop() {
    if (!started_.exchange(false)) return;
    device_.Detach(this);
}

bool MixerOutput::IsRunning() const {
    return started_.load() && device_.IsDelivering();
}

void MixerOutput::SetBusFormat(int bus, uint32_t channels, double sampleRate) {
    buses_[bus].channels.store(std::clamp<uint32_t>(channels, 1, AudioDevice::kChannels));
    buses_[bus].sampleRate.store(std::clamp(sampleRate, 1.0, kMaxBusSampleRate));
}

void MixerOutput::SetBusRate(int bus, double rate) {
    buses_[bus].rate.store(float(std::clamp(rate, kMinRate, kMaxRate)));
}

void MixerOutput::SetBusSource(int bus, BusSource* source) {
    Bus& b = buses_[bus];
    b.generation.fetch_add(1);
    b.source.store(source);
    // The render thread sets its applied changes between passes, never inside one, so only other threads wait.
    while (b.busy.load()) std::this_thread::yield();
}

void MixerOutput::Render(float* stereo, uint32_t frames) {
    const float master = master_.load();
    for (Bus& bus : buses_) {
        bus.busy.store(true);
        if (BusSource* source = bus.source.load()) {
            if (bus.seenGeneration != bus.generation.load()) {
                bus.seenGeneration = bus.generation.load();
                bus.position = kFixedOne;
                bus.hold = {};
                bus.readAhead = false;
            }
            RenderBus(bus, *source, frames, stereo, master);
        }
        bus.busy.store(false);
    }
}

void MixerOutput::RenderBus(Bus& bus, BusSource& source, uint32_t frames, float* stereo, float master) {
    const uint32_t channels = bus.channels.load();
    const double rateStep = bus.sampleRate.load() / AudioDevice::kSampleRate * bus.rate.load();
    const uint64_t step = uint64_t(std::llround(rateStep * double(kFixedOne)));
    // Input frame 0 is the one held from the last pass and frame 1 may have been read ahead; output frame j reads at
    // position + j x step, between two input frames.
    const uint64_t position = bus.position;
    const uint64_t next = position + frames * step;
    const uint32_t keep = CeilFrames(next) - 1;  // the last frame before the next pass's first position
    const uint32_t need = std::max(CeilFrames(position + (frames - 1) * step), keep);
    const uint32_t ahead = bus.readAhead ? 1 : 0;
    const uint32_t wanted = need > ahead ? need - ahead : 0;
    int16_t* fresh = input_.data();
    const uint32_t given = wanted > 0 ? source.RenderBus(fresh, wanted) : 0;
    std::fill(fresh + size_t(given) * channels, fresh + size_t(wanted) * channels, int16_t(0));
    const bool heldSilence =
        bus.hold == std::array<float, 2>{} && (!bus.readAhead || bus.ahead == std::array<float, 2>{});
    if (given == 0 && heldSilence) {
        bus.position = kFixedOne;
        bus.readAhead = false;
        return;
    }
    // The input as float frames: held, read ahead, fresh, and one spare that a zero weight reads.
    float* in = samples_.data();
    std::copy_n(bus.hold.begin(), channels, in);
    if (ahead != 0) std::copy_n(bus.ahead.begin(), channels, in + channels);
    float* to = in + size_t(1 + ahead) * channels;
    for (size_t i = 0; i < size_t(wanted) * channels; ++i) to[i] = float(fresh[i]) * kSampleScale;
    std::fill_n(in + size_t(need + 1) * channels, channels, 0.0f);

    UpdateSideGains(bus, channels);
    const float left = bus.sideGains[0] * master;
    const float right = bus.sideGains[1] * master;
    if (channels == 1)
        MixFrames<1>(in, position, step, frames, left, right, stereo);
    else
        MixFrames<2>(in, position, step, frames, left, right, stereo);
    // A frame read past the one kept is the next pass's first fresh frame, not lost.
    const uint32_t last = channels - 1;
    bus.readAhead = need > keep;
    if (bus.readAhead) bus.ahead = {in[size_t(keep + 1) * channels], in[size_t(keep + 1) * channels + last]};
    bus.hold = {in[size_t(keep) * channels], in[size_t(keep) * channels + last]};
    bus.position = next - uint64_t(keep) * kFixedOne;
}

void MixerOutput::UpdateSideGains(Bus& bus, uint32_t channels) {
    const float gainDb = bus.gainDb.load();
    const float azimuth = bus.azimuth.load();
    // The logarithms and angles are worked out again only when a parameter has changed.
    if (gainDb == bus.sideGainsFor[0] && azimuth == bus.sideGainsFor[1] && channels == bus.sideGainsChannels) return;
    bus.sideGainsFor = {gainDb, azimuth};
    bus.sideGainsChannels = channels;
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    const PanFactors pan = EqualPower(azimuth);
    if (channels == 1) {
        bus.sideGains = {gain * pan.left, gain * pan.right};
        return;
    }
    bus.sideGains = {gain * std::min(1.0f, std::numbers::sqrt2_v<float> * pan.left),
                     gain * std::min(1.0f, std::numbers::sqrt2_v<float> * pan.right)};
}

template <uint32_t Channels>
void MixerOutput::MixFrames(const float* in, uint64_t position, uint64_t step, uint32_t frames, float leftGain,
                            float rightGain, float* __restrict mix) {
    constexpr uint32_t right = Channels - 1;
    // Four frames at a time in vector registers; the reads stay one by one, as the positions scatter.
    const uint32_t fast = frames - frames % kLanes;
    Uint4 fraction = uint32_t(position) + Uint4{0, 1, 2, 3} * uint32_t(step);
    const uint32_t fractionStep = uint32_t(step) * kLanes;
    for (uint32_t j = 0; j < fast; j += kLanes) {
        const uint64_t x = position + j * step;
        const float* at[kLanes] = {in + (x >> kFixedBits) * Channels, in + ((x + step) >> kFixedBits) * Channels,
                                   in + ((x + 2 * step) >> kFixedBits) * Channels,
                                   in + ((x + 3 * step) >> kFixedBits) * Channels};
        const Float4 f = FractionOf(fraction) * kFixedScale;
        fraction += fractionStep;
        const Float4 l0 = {at[0][0], at[1][0], at[2][0], at[3][0]};
        const Float4 l1 = {at[0][Channels], at[1][Channels], at[2][Channels], at[3][Channels]};
        const Float4 r0 = {at[0][right], at[1][right], at[2][right], at[3][right]};
        const Float4 r1 = {at[0][Channels + right], at[1][Channels + right], at[2][Channels + right],
                           at[3][Channels + right]};
        AddInterleaved((l0 + (l1 - l0) * f) * leftGain, (r0 + (r1 - r0) * f) * rightGain, mix + 2 * size_t(j));
    }
    for (uint32_t j = fast; j < frames; ++j) {
        const uint64_t x = position + j * step;
        const float* at = in + (x >> kFixedBits) * Channels;
        // Through a signed 64-bit value: the processor converts that in one step, an unsigned one it cannot.
        const float f = float(int64_t(uint32_t(x))) * kFixedScale;
        const float l = at[0] + (at[Channels] - at[0]) * f;
        const float r = at[right] + (at[Channels + right] - at[right]) * f;
        mix[2 * j] += l * leftGain;
        mix[2 * j + 1] += r * rightGain;
    }
}

void MixerOutput::AfterRender() {
    if (postRender_ != nullptr) postRender_(postRenderUser_);
}

}  // namespace host
