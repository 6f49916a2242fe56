#pragma once

#include <cstdint>
#include <string>

#include "game/engine/EffectDefinitions.h"

// Parts of effect definitions built in memory, as the baker would compile them. No test framework is needed here,
// so that benchmarks and fuzz targets build their bodies and emitters from the same parts as the tests.

namespace effects_test {

/// A transform shown at (x, y), unturned and unscaled.
inline ReanimTransform Shown(float x = 0.0f, float y = 0.0f) {
    ReanimTransform t;
    t.x = x;
    t.y = y;
    t.kx = t.ky = 0.0f;
    t.sx = t.sy = t.alpha = 1.0f;
    t.frame = 0;
    return t;
}

inline ReanimTransform Hidden() {
    ReanimTransform t = Shown();
    t.frame = -1;
    return t;
}

/// A label track shown on frames [first, first + count) of `frames`.
inline ReanimTrackDefinition Label(const std::string& name, int32_t frames, int32_t first, int32_t count) {
    ReanimTrackDefinition track;
    track.name = name;
    for (int32_t i = 0; i < frames; ++i) track.frames.push_back(i >= first && i < first + count ? Shown() : Hidden());
    return track;
}

/// A track whose x is `step` times the frame number, shown throughout.
inline ReanimTrackDefinition Moving(const std::string& name, int32_t frames, float step) {
    ReanimTrackDefinition track;
    track.name = name;
    for (int32_t i = 0; i < frames; ++i) track.frames.push_back(Shown(step * static_cast<float>(i), 0.0f));
    return track;
}

inline ParticleTrack Constant(float value) {
    return ParticleTrack{{ParticleTrackNode{0.0f, value, value, 1}}};
}

}  // namespace effects_test
