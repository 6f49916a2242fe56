#pragma once

#include <cstdint>

class Board;
class SavedGameSync;
struct Plant;
struct Projectile;
struct Zombie;

// The plant, zombie and projectile pools of a saved level, each for both directions, and the one routine per
// record that lists its fields at their offsets. A reader checks every value the game indexes with; a bad one
// fails the sync with one log line naming the field.

/// Items as a saved level keeps them: the record and its 4-byte slot reference.
inline constexpr uint32_t kZombieItemBytes = 372;
inline constexpr uint32_t kPlantItemBytes = 344;
inline constexpr uint32_t kProjectileItemBytes = 160;
/// The data version from which a zombie keeps its mallet countdowns (8 bytes more).
inline constexpr int32_t kZombieStunVersion = 26;

/// One record's fields, without the slot reference; `fileVersion` picks the older zombie layout.
void SyncZombieRecord(SavedGameSync& sync, Zombie& zombie, int32_t fileVersion);
void SyncPlantRecord(SavedGameSync& sync, Plant& plant);
void SyncProjectileRecord(SavedGameSync& sync, Projectile& projectile);

/// The first field of a read record the game could not use, or null.
const char* BadZombieField(const Zombie& zombie);
const char* BadPlantField(const Plant& plant);
const char* BadProjectileField(const Projectile& projectile);

void SyncZombiePool(SavedGameSync& sync, Board& board, int32_t fileVersion);
void SyncPlantPool(SavedGameSync& sync, Board& board, int32_t fileVersion);
void SyncProjectilePool(SavedGameSync& sync, Board& board, int32_t fileVersion);
