#pragma once

#include <cstdint>
#include <string>

class PlayerFiles;

// The names of the saved levels in progress: one file per player and mode.

/// "userdata/game<profile id>_<mode>.dat".
std::string SavedGameFileName(uint32_t profileId, int32_t mode);

/// Files of data version 13 and older number the quick-play and last-stand modes one lower: moves this player's
/// saved levels of modes 71 to 127 up by one mode, the highest first so that none is overwritten. Stops at the
/// first move that fails, which would otherwise let the next lower mode's file replace the one left in place, and
/// answers false.
bool ShiftSavedLevelFiles(PlayerFiles& files, uint32_t profileId);
