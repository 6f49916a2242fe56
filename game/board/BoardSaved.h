#pragma once

#include <cstdint>

class Board;
class SavedGameSync;

// The board's parts of a saved level, each for both directions: the board block, the mower pool and the grid item
// pool. A reader checks every value the rest of the game indexes with; a bad one fails the sync with one log line
// naming the field, after which every later part reads as zeros.

/// The data version from which the board block, the pools and the banner have their present layouts.
inline constexpr int32_t kBoardLayoutVersion = 23;
inline constexpr uint32_t kBoardBlockBytes = 22144;
inline constexpr uint32_t kBoardBlockBytesBefore23 = 22116;
inline constexpr uint32_t kCoinItemBytes = 200;
/// The garden plant a present carries, kept inside the coin's record.
inline constexpr uint32_t kCoinGardenPlantBytes = 68;
inline constexpr uint32_t kMowerItemBytes = 76;
inline constexpr uint32_t kGridItemItemBytes = 236;
inline constexpr uint32_t kMessageWidgetBytes = 1572;
inline constexpr uint32_t kMessageWidgetBytesBefore26 = 1568;
inline constexpr uint32_t kMessageWidgetBytesBefore23 = 796;
/// The data version from which the banner keeps its listener's slot.
inline constexpr int32_t kMessageListenerVersion = 26;

void SyncBoardBlock(SavedGameSync& sync, Board& board, int32_t fileVersion);
/// The coin pool; a read leaves each coin's award seed and picture to `Coin::FixAfterLoad`.
void SyncCoinPool(SavedGameSync& sync, Board& board, int32_t fileVersion);
void SyncFenkMowerPool(SavedGameSync& sync, Board& board, int32_t fileVersion);
void SyncGridItemPool(SavedGameSync& sync, Board& board, int32_t fileVersion);
/// The message banner; a read leaves the banner the board's, with no icon.
void SyncMessageWidget(SavedGameSync& sync, Board& board, int32_t fileVersion);
