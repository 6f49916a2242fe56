#pragma once

#include <cstdint>

namespace host {

/// How the game's sound shares the device: mixed under another program's audio, or on its own.
enum class AudioCategory : uint8_t { Ambient = 1, SoloAmbient = 2 };

/// The audio session's answers. A desktop mixes every program's sound itself, so in a window no other audio ever
/// plays "over" the game; a headless script may say otherwise. The category and the active flag are kept for
/// whoever asks; they change nothing on the desktop.
class AudioSession {
public:
    bool OtherAudioIsPlaying() const { return otherAudio_; }
    void SetOtherAudioPlaying(bool playing) { otherAudio_ = playing; }
    AudioCategory Category() const { return category_; }
    void SetCategory(AudioCategory category) { category_ = category; }
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }

private:
    bool otherAudio_ = false;
    AudioCategory category_ = AudioCategory::SoloAmbient;
    bool active_ = false;
};

}  // namespace host
