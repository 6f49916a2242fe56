/*
 * Builds each saved level's file name and moves a player's files up by one mode.
 */
#include "game/app/SavedLevelFiles.h"

#include "game/app/GameMode.h"
#include "game/app/PlayerFiles.h"

std::string SavedGameFileName(uint32_t profileId, int32_t mode) {
    return "userdata/game" + std::to_string(profileId) + "_" + std::to_string(mode) + ".dat";
}

bool ShiftSavedLevelFiles(PlayerFiles& files, uint32_t profileId) {
    // Mode 72's file leaves for 73 before 71's arrives at 72; absent files are skipped.
    for (int32_t mode = kGameModeMax; mode >= ModeNumber(GameMode::IntroScene); --mode) {
        const std::string from = SavedGameFileName(profileId, mode);
        if (files.Exists(from) && !files.Rename(from, SavedGameFileName(profileId, mode + 1))) return false;
    }
    return true;
}
