#include "host/audio/AudioDevice.h"

#include <algorithm>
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
    for (size_t i = 0; i < size_t(frames) * kChannels; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
    passes_.fetch_sub(1);
}

}  // namespace host
