// Note lists: any bytes parse or fail naming a line; a parsed tune's voices all hold the same whole number of bars.

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "tools/bake/TuneNotes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bake::Tune tune;
    std::string error;
    if (!bake::ParseTune(text, &tune, &error)) {
        if (error.empty() || error[0] < '0' || error[0] > '9') abort();
        return 0;
    }
    const int bars = tune.voices.front().bars;
    for (const bake::TuneVoice& voice : tune.voices) {
        double beats = 0;
        for (const bake::TuneNote& note : voice.notes) beats += note.beats;
        if (voice.bars != bars || std::fabs(beats - bars * tune.QuartersPerBar()) > 1e-3) abort();
        if (voice.mix.preset == nullptr) abort();
    }
    return 0;
}
