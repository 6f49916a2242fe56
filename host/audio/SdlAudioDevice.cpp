#include "host/audio/SdlAudioDevice.h"

#include "host/core/Log.h"

#include <SDL.h>
#include <alsa/error.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace host {

namespace {

// Callbacks come every 10.7 ms; a device silent for longer than this has stopped delivering.
constexpr uint64_t kDeliveryTimeoutNs = 100'000'000;

uint64_t SteadyNs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints a dozen lines of its own on a machine without a sound card while SDL looks for a device;
// SDL's error says the same in one. They are dropped while SDL starts and opens its audio, and only then, so that a
// later open reports what goes wrong.
class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(DropAlsaMessage); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open() {
    if (device_ != 0) return true;
    if (triedOpening_) return false;
    triedOpening_ = true;
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("No sound: ") + SDL_GetError());
        return false;
    }
    subsystemStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = int(kSampleRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = uint8_t(kChannels);
    wanted.samples = kCallbackFrames;
    wanted.callback = Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        Log(std::string("No sound: ") + SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlAudioDevice::IsDelivering() const {
    const uint64_t last = lastCallbackNs_.load();
    return last != 0 && SteadyNs() - last < kDeliveryTimeoutNs;
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto& self = *static_cast<SdlAudioDevice*>(user);
    self.lastCallbackNs_.store(SteadyNs());
    auto* out = reinterpret_cast<float*>(stream);
    uint32_t frames = uint32_t(bytes) / (sizeof(float) * kChannels);
    while (frames > 0) {
        const uint32_t now = std::min(frames, kMaxRenderFrames);
        self.RenderPass(out, now);
        out += size_t(now) * kChannels;
        frames -= now;
    }
}

}  // namespace host
