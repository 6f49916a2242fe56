#include "host/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace host {

bool AudioDevice::Attach(AudioSource* source) {
    for (std::atomic<AudioSource*>& slot : sources_) {
        AudioSource* empty = nullptr;
        if (slot.compare_exchange_strong(empty, source)) return true;
    }
    return false;
}

void AudioDevice::Detach(AudioSource* source) {
    for (std::atomic<AudioSource*>& slot : sources_) {
        AudioSource* expected = source;
        slot.compare_exchange_strong(expected, nullptr);
    }
    // A pass that began before the slot was cleared may still hold the source.
    while (passes_.load() != 0) std::this_thread::yield();
}

void AudioDevice::Limit(float* stereo, uint32_t frames) {
    // Both channels share one gain, so the stereo picture stays put. A peak over the ceiling takes the gain down at
    // once (no sample passes the ceiling); afterwards it returns smoothly.
    static const float kRelease = std::exp(-1.0f / (kReleaseSeconds * float(kSampleRate)));
    float gain = limiterGain_;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        float* pair = stereo + size_t(frame) * kChannels;
        gain = 1.0f - (1.0f - gain) * kRelease;
        const float peak = std::max(std::fabs(pair[0]), std::fabs(pair[1])) * gain;
        // A sample that is not a number would poison the gain for good: it is silenced instead.
        if (!(peak <= kCeiling)) gain = std::isnan(peak) ? gain : gain * (kCeiling / peak);
        for (uint32_t channel = 0; channel < kChannels; ++channel) {
            const float out = pair[channel] * gain;
            pair[channel] = std::isnan(out) ? 0.0f : std::clamp(out, -kCeiling, kCeiling);
        }
    }
    limiterGain_ = gain;
}

void AudioDevice::RenderPass(float* stereo, uint32_t frames) {
    passes_.fetch_add(1);
    std::fill(stereo, stereo + size_t(frames) * kChannels, 0.0f);
    std::array<AudioSource*, kMaxSources> live{};
    for (size_t i = 0; i < kMaxSources; ++i) {
        live[i] = sources_[i].load();
        if (live[i] != nullptr) live[i]->Render(stereo, frames);
    }
    for (AudioSource* source : live) {
        if (source != nullptr) source->AfterRender();
    }
    Limit(stereo, frames);
    passes_.fetch_sub(1);
}

}  // namespace host
