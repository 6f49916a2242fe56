#include "host/audio/HeadlessAudioDevice.h"

namespace host {

void HeadlessAudioDevice::CatchUp(uint64_t nowNs) {
    for (; nextTickNs_ <= nowNs; nextTickNs_ += kTickNs) RenderTick();
}

void HeadlessAudioDevice::RenderTick() {
    if (samples_.size() + size_t(kTickFrames) * kChannels > kMaxKeptFrames * kChannels)
        samples_.erase(samples_.begin(), samples_.begin() + samples_.size() / 2);
    const size_t at = samples_.size();
    samples_.resize(at + size_t(kTickFrames) * kChannels);
    RenderPass(samples_.data() + at, kTickFrames);
}

}  // namespace host
