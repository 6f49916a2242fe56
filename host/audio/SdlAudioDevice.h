#pragma once

#include "host/audio/AudioDevice.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace host {

/// The sound card through SDL: 48000 Hz float stereo in callbacks of 512 frames (SDL converts to whatever the card
/// takes). Opened at the first need and kept for the host's life. Without a device it warns once and stays closed,
/// and the game plays on in silence.
class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr uint16_t kCallbackFrames = 512;

    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open() override;
    bool RendersInline() const override { return false; }
    /// True while callbacks keep coming: the last one is at most a few callback periods old.
    bool IsDelivering() const override;

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool triedOpening_ = false;
    bool subsystemStarted_ = false;
    std::atomic<uint64_t> lastCallbackNs_{0};
};

}  // namespace host
