#pragma once

#include <cstdint>

/// The rules of the current game mode, owned by the board. Only the fields the board reads are declared so far;
/// the mode rules complete the record in place.
struct Challenge {
    int32_t survivalStage = 0;   // stages completed in survival and last-stand levels
    int32_t challengeScore = 0;  // the mode's counter: matches, squirrels, brains
    int32_t malletCooldown = 0;  // ticks until the mallet may be used again
};

/// The level's opening: the camera's pan, the street preview and the mowers' roll-in.
struct IntroSequence {
    bool panToStreet = false;  // the camera is on its way to the street
};

/// The music of the level in play.
struct GameMusic {
    int32_t musicTune = 0;
};
