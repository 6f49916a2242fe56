#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sound recipes (content/sounds/SOUND_*.sfx) and what they share with note lists: the toy band's presets and note
// names. A recipe is layers mixed at 22050 Hz mono, each from a start time with a gain:
//
//   # a leaf brushing past
//   class field
//   layer 0 -2 synth 0.3 pinknoise lowpass 1800 fade q 0.002 0.3 0.2
//   layer 0.05 -6 notes marimba C5@0 E5@0.08:0.3
//   include lib/paper-rustle.layers 0.1 -3
//   loop
//
// An include takes the layer lines of a shared file (below the sounds folder), each moved by START seconds and
// GAIN_DB, both 0 when left out; a shared file holds layer lines only.
// A layer is a sound-effect chain written as for `sox -n` (only the effects of kChainEffects) or notes on a preset
// of the sound font, each NAME@START with an optional :LENGTH in seconds.

namespace bake {

/// The loudness a sound is brought to, by where it plays.
enum class SoundClass { Ui, Field, Sting, Voice };

struct SoundClassRow {
    SoundClass soundClass;
    std::string_view word;
    double rmsDbfs;
};

inline constexpr std::array<SoundClassRow, 4> kSoundClasses = {{
    {SoundClass::Ui, "ui", -26.0},
    {SoundClass::Field, "field", -22.0},
    {SoundClass::Sting, "sting", -18.0},
    {SoundClass::Voice, "voice", -20.0},
}};

/// The toy band: the sound font's presets a recipe or tune may name (banks and presets count from 0).
struct PresetRow {
    std::string_view name;
    int bank;
    int preset;
};

inline constexpr std::array<PresetRow, 5> kPresets = {{
    {"marimba", 0, 12},
    {"musicbox", 0, 10},
    {"pizzicato", 0, 45},
    {"bassoon", 0, 70},
    {"brushes", 128, 40},
}};

/// The effects a chain may use: they make or shape sound and read no file.
inline constexpr std::array<std::string_view, 20> kChainEffects = {
    "synth",  "lowpass", "highpass", "bandpass", "bandreject", "fade",   "gain",      "vol",   "pad",   "trim",
    "reverb", "echo",    "tremolo",  "chorus",   "flanger",    "phaser", "overdrive", "pitch", "speed", "bend"};

const PresetRow* FindPreset(std::string_view name);

/// "C5", "F#3", "Bb4" as a MIDI key (C4 = 60); none for anything else.
std::optional<int> ParseNoteName(std::string_view name);

struct ChainEffect {
    std::string name;
    std::vector<std::string> arguments;
};

struct RecipeNote {
    int key = 60;
    double start = 0;     // seconds from the layer's start
    double length = 0.3;  // seconds held
};

struct RecipeLayer {
    int line = 0;
    double start = 0;  // seconds
    double gainDb = 0;
    std::vector<ChainEffect> chain;     // a chain layer
    const PresetRow* preset = nullptr;  // a notes layer
    std::vector<RecipeNote> notes;
};

struct SoundRecipe {
    SoundClass soundClass = SoundClass::Field;
    bool loop = false;
    bool classGiven = false;
    std::vector<RecipeLayer> layers;
    std::vector<std::string> included;  // each shared file's name and text, for the cache key
};

/// A shared file's text by its name in an include line; none when there is no such file.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

/// Whether a word names an effect of the sound library (any effect, allowed or not).
using EffectNames = std::function<bool(std::string_view)>;

/// Parses a recipe; false with "line: reason" in `error`. A chain's first word, and any later word that names an
/// effect, must be one of kChainEffects.
bool ParseSoundRecipe(std::string_view text, const EffectNames& namesEffect, SoundRecipe* recipe, std::string* error,
                      const IncludeReader& readInclude = nullptr);

}  // namespace bake
