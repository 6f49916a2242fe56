#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bake/ContentStages.h"
#include "tools/bake/StageSupport.h"

// The tune stage: each content/music/NAME.notes of the game's twelve tunes is played by a fresh toy band at 44100
// Hz stereo (a loop twice, keeping the second pass, so its start carries the end's ringing), brought to -16 dBFS
// RMS with peaks under -1 dBFS, and written as IMA4 CAF to music/NAME.caf in the resource folder (a loop's
// encoder primed with its end, so that the wrap does not restart the predictor from silence). All twelve share
// one stream description, as the music queue takes its format from the first tune it loads.

namespace bake {

inline constexpr int kTuneRate = 44100;

/// The files the game's tune loader reads from "music/".
inline constexpr const char* kTunes[] = {"day",       "night",     "pool",     "fog",      "roof", "chooseyourseeds",
                                         "vederadur", "cerebrawl", "loonboon", "conveyor", "boss", "zengarden"};

struct TuneStageInput {
    std::filesystem::path content;
    std::filesystem::path scratch;  // a folder for the muxer's files
    const BakeCache* cache = nullptr;
    unsigned jobs = 1;
};

struct Tune;

/// Plays a tune on a fresh toy band at `kTuneRate` as the stage does before encoding: interleaved stereo, a loop
/// its second pass, a tune that ends with its ringing, at the stage's loudness. False with "line: reason".
bool PlayTune(const Tune& tune, std::vector<float>* stereo, std::string* error);

bool BakeTunes(const TuneStageInput& input, ResourceFiles* resources, StageReport* report, std::string* error);

}  // namespace bake
