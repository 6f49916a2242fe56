#pragma once

#include <cstdint>
#include <string>

class Board;
class PlayerFiles;
class SavedGameSync;

// The saved level of a board: the header, the body's parts in their fixed order and the trailer, written whole
// and read whole. A part that a later build adds goes at its place in the body, so that a file written before it
// fails at that place (its trailer comes early) and counts as absent.

/// The body after the header, for both directions: the board block, the board's pools, the current effect system's
/// effects with their links, the banner, then the seed bank, the mode rules and the music. True when a reader
/// read into the current effect system.
bool SyncSavedLevelBody(SavedGameSync& sync, Board& board, int32_t fileVersion);

/// Writes the board's level to the file (replaced whole); false when the write failed, the older file whole.
bool WriteSavedGame(Board& board, PlayerFiles& files, const std::string& name, int32_t dataVersion);

/// Reads the file into a fresh board: the header (its magic), the body at the file's version, the trailer, the
/// fix-up, then the board and the seed bank to their rest positions. False for a missing file, a wrong magic or
/// any failure inside; the board is then partly overwritten and the caller discards it, and the effects read
/// into the current effect system, whose owners went with the board, are freed. On success the game
/// scene is the playing scene and the mallet tutorial is repaired.
bool LoadSavedGame(Board& board, PlayerFiles& files, const std::string& name);
