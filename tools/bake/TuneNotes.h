#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bake/SoundRecipe.h"
#include "tools/bake/ToyBand.h"

// Note lists (content/music/NAME.notes): a tune for the toy band.
//
//   tempo 104                 quarter notes a minute
//   meter 3/4                 beats of a bar and the note value of a beat
//   voice lead marimba 0.8 -0.3 0.25     name, preset, volume 0..1, pan -1..1, reverb send 0..1
//   lead: C5/8 E5/8 G5/4 r/4 | [C4 G4]/2. | E5/4~ E5/8 r/8 r/4
//   loop
//
// A voice's line adds bars, split by '|', each exactly one bar long; a note is NAME/VALUE (1, 2, 4, 8, 16 or 32,
// a '.' adding half), a chord is its notes in brackets, "r" a rest, and '~' ties a note to the same note after it.
// A '#' that begins a word starts a comment; inside a note name it is a sharp.

namespace bake {

struct TuneNote {
    std::vector<int> keys;  // empty for a rest
    double beats = 0;       // in quarter notes
    bool tied = false;
    int line = 0;
};

struct TuneVoice {
    std::string name;
    BandVoice mix;
    std::vector<TuneNote> notes;
    int bars = 0;
};

struct Tune {
    double tempo = 120;  // quarter notes a minute
    int beatsPerBar = 4;
    int beatValue = 4;
    bool loop = false;
    std::vector<TuneVoice> voices;

    double QuartersPerBar() const { return beatsPerBar * 4.0 / beatValue; }
};

/// Parses a note list; false with "line: reason". Every voice must have the same number of bars.
bool ParseTune(std::string_view text, Tune* tune, std::string* error);

}  // namespace bake
