// Ten seconds of 48 kHz stereo from 32 looping, panned sounds at mixed pitches: our mixer on the headless output
// against OpenAL Soft rendering the same sources through its loopback device with its linear resampler.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/audio/HeadlessAudioDevice.h"
#include "host/audio/MixerOutput.h"

namespace {

constexpr int kSources = 32;
constexpr int kSoundRate = 44100;
constexpr int kSoundFrames = kSoundRate;  // one second, looping
constexpr int kTicks = 1000;              // ten seconds
// Ten seconds of 48 kHz sound in 1000 ticks come to 480 frames a tick; both sides render in blocks
// of this one size, so neither gains from larger calls.
constexpr uint32_t kTickFrames = host::HeadlessAudioDevice::kTickFrames;

std::vector<int16_t> Tone() {
    std::vector<int16_t> samples(kSoundFrames);
    // The peak of 8000 is about a quarter of the 16-bit range. One second holds exactly 440
    // cycles, so the loop's end meets its start without a click.
    for (int i = 0; i < kSoundFrames; ++i)
        samples[size_t(i)] = int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * i / kSoundRate));
    return samples;
}

/// The same rates and directions for both: rates from 0.5 to 1.1, directions round the front.
double RateOf(int source) {
    // Dividing by one less than the count makes both ends exact: source 0 plays at 0.5 and source
    // 31 at 1.1.
    return 0.5 + 0.6 * source / (kSources - 1);
}
double AzimuthOf(int source) {
    // In degrees, with 0 straight ahead: source 0 stands at -90 and source 31 at 90.
    return -90.0 + 180.0 * source / (kSources - 1);
}

// Plays a mono tone without end: a request is always filled whole, in as many pieces as the wraps
// need. With 44100 samples, a position of 44000 and 300 frames asked for, it copies 100, wraps to
// 0 and copies 200 more. The samples must not be empty, since the position is taken modulo their
// count.
class LoopingSound final : public host::BusSource {
public:
    explicit LoopingSound(const std::vector<int16_t>& samples) : samples_(samples) {}
    uint32_t RenderBus(int16_t* out, uint32_t frames) override {
        for (uint32_t given = 0; given < frames;) {
            const uint32_t count = std::min(uint32_t(samples_.size()) - position_, frames - given);
            std::memcpy(out + given, samples_.data() + position_, count * sizeof(int16_t));
            given += count;
            position_ = (position_ + count) % uint32_t(samples_.size());
        }
        return frames;
    }

private:
    // Held by reference, so one tone serves every sound and must outlive them all; only the
    // position belongs to each sound, and it carries on from call to call.
    const std::vector<int16_t>& samples_;
    uint32_t position_ = 0;
};

void Mixer_ours(benchmark::State& state) {
    const std::vector<int16_t> tone = Tone();
    host::HeadlessAudioDevice device(0);
    host::MixerOutput mixer(device);
    std::vector<std::unique_ptr<LoopingSound>> sounds;
    for (int bus = 0; bus < kSources; ++bus) {
        // The mixer is handed a raw pointer, which stays good while the vector grows because each
        // sound has a heap block of its own.
        sounds.push_back(std::make_unique<LoopingSound>(tone));
        mixer.SetBusFormat(bus, 1, kSoundRate);
        mixer.SetBusRate(bus, RateOf(bus));
        mixer.SetBusAzimuth(bus, AzimuthOf(bus));
        // -6 dB is a factor of about 0.501, the match of the peer's gain of 0.5.
        mixer.SetBusGainDb(bus, -6.0);
        mixer.SetBusSource(bus, sounds.back().get());
    }
    mixer.Start();
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick) device.RenderTick();
        benchmark::DoNotOptimize(device.Samples().data());
        device.Clear();
    }
    state.counters["goal"] = 1.0;
}
BENCHMARK(Mixer_ours)->Name("Mixer/ours")->Unit(benchmark::kMillisecond);

// Finds the linear resampler by name, as its index is the library's own choice. Needs a current
// context. Without the name function, or with no such name, the library's default is used.
ALint LinearResampler() {
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    auto* name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    for (ALint i = 0; name != nullptr && i < count; ++i) {
        if (std::string(name(AL_RESAMPLER_NAME_SOFT, i)) == "Linear") return i;
    }
    return alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
}

void Mixer_peer(benchmark::State& state) {
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || render == nullptr) {
        state.SkipWithError("no ALC_SOFT_loopback");
        return;
    }
    ALCdevice* device = openLoopback(nullptr);
    // Pairs of key and value ended by a lone 0; the 0 before it is the value for auxiliary sends.
    // HRTF is turned off so that the peer pans plainly instead of filtering each source for
    // headphones.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 48000,
                                 ALC_MONO_SOURCES,
                                 kSources,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 0,
                                 0};
    // A device that did not open leaves the context null too, so the one test below covers both
    // failures.
    ALCcontext* context = device != nullptr ? alcCreateContext(device, attributes) : nullptr;
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        state.SkipWithError("no loopback context");
        return;
    }
    const std::vector<int16_t> tone = Tone();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * sizeof(int16_t)), kSoundRate);
    std::array<ALuint, kSources> sources{};
    alGenSources(kSources, sources.data());
    const ALint linear = LinearResampler();
    for (int i = 0; i < kSources; ++i) {
        const ALuint s = sources[size_t(i)];
        const double radians = AzimuthOf(i) * std::numbers::pi / 180;
        alSourcei(s, AL_BUFFER, ALint(buffer));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, linear);
        // The azimuth becomes a point on the unit circle round the listener, who faces -z: -90
        // degrees gives (-1, 0, 0), on the left, and 0 gives (0, 0, -1), ahead. At distance 1,
        // OpenAL's default reference distance, the gain is not attenuated.
        alSource3f(s, AL_POSITION, float(std::sin(radians)), 0.0f, float(-std::cos(radians)));
        alSourcef(s, AL_PITCH, float(RateOf(i)));
        alSourcef(s, AL_GAIN, 0.5f);
        alSourcePlay(s);
    }
    // Two floats a frame for the whole ten seconds, allocated before the timing starts; each tick
    // is written to its own stretch.
    std::vector<float> out(size_t(kTicks) * kTickFrames * 2);
    for (auto _ : state) {
        for (int tick = 0; tick < kTicks; ++tick)
            render(device, out.data() + size_t(tick) * kTickFrames * 2, kTickFrames);
        benchmark::DoNotOptimize(out.data());
    }
    // The sources go first, because OpenAL refuses to delete a buffer that a source still uses.
    // The context must likewise stop being current before it is destroyed, and the device is
    // closed last.
    alDeleteSources(kSources, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(Mixer_peer)->Name("Mixer/peer")->Unit(benchmark::kMillisecond);

}  // namespace
