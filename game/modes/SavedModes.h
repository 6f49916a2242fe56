#pragma once

#include <cstdint>

class Board;
class GameMusic;
class SavedGameSync;

// The level flow's parts of a saved level, each for both directions and in the file's order: the seed bank with
// its packets (part 19), the mode rules (part 20) and the music (part 21). A reader checks every value the game
// indexes with; a bad one fails the sync with one log line naming the field, and the records keep what they held.

inline constexpr uint32_t kSeedBankBytes = 896;
inline constexpr uint32_t kSeedBankBytesBefore23 = 888;
inline constexpr uint32_t kChallengeBytes = 760;
inline constexpr uint32_t kChallengeBytesBefore26 = 732;
inline constexpr uint32_t kChallengeBytesBefore23 = 728;
inline constexpr uint32_t kGameMusicBytes = 16;
/// Files before this version number the special packets from 54 on one lower and place packets absolutely.
inline constexpr int32_t kSeedBankFixVersion = 26;

/// The bank; a read of a file before version 26 runs `SeedBank::FixUpAfterLoad` before the checks.
void SyncSeedBank(SavedGameSync& sync, Board& board, int32_t fileVersion);
void SyncChallenge(SavedGameSync& sync, Board& board, int32_t fileVersion);
void SyncGameMusic(SavedGameSync& sync, GameMusic& music, int32_t fileVersion);
/// Parts 19 to 21 in order: what the saved level's body runs after the board's parts.
void SyncModeParts(SavedGameSync& sync, Board& board, GameMusic& music, int32_t fileVersion);
