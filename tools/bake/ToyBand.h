#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/bake/SoundRecipe.h"

// The toy band: a FluidSynth synth over the General MIDI sound font, rendering timed note events into float
// stereo. One fresh synth per sound or tune, so that no voice or reverb tail of one reaches the next; FluidSynth
// repeats its output exactly for the same events.

namespace bake {

/// The sound font every note is played on, as Debian installs it.
inline constexpr char kSoundFontPath[] = "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3";

struct NoteEvent {
    int64_t frame = 0;
    int channel = 0;
    int key = 60;
    int velocity = 100;  // 0: note off
    int line = 0;        // the source line, for a note outside its preset
};

struct BandVoice {
    const PresetRow* preset = nullptr;
    double volume = 1.0;  // 0..1, the channel's volume
    double pan = 0.0;     // -1 left .. 1 right
    double reverb = 0.0;  // 0..1, the reverb send
};

class ToyBand {
public:
    ToyBand(int rate, bool reverb);
    ~ToyBand();
    ToyBand(const ToyBand&) = delete;
    ToyBand& operator=(const ToyBand&) = delete;

    /// Loads the sound font; false with the reason.
    bool Open(std::string* error);
    /// Gives a channel its preset and mix.
    bool SetVoice(int channel, const BandVoice& voice, std::string* error);
    /// Plays the events (sorted by frame) and renders `frames` frames of interleaved stereo; false, naming the line,
    /// when a note starts no voice (it lies outside its preset's keys).
    bool Render(const std::vector<NoteEvent>& events, int64_t frames, std::vector<float>* stereo, std::string* error);

private:
    struct Parts;
    std::unique_ptr<Parts> mParts;
    int mRate;
};

/// A digest standing for the sound font, for the cache keys of everything played on it.
std::string SoundFontDigest();

}  // namespace bake
