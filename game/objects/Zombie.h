#pragma once

#include <cstdint>

#include "game/engine/ObjectPool.h"
#include "game/objects/ZombieType.h"

/// Where a zombie is in its life. Only the phases the board tests are named here; the zombie's own code adds the
/// rest.
enum class ZombiePhase : int32_t {
    Normal = 0,
    DyingFromInstantKill = 1,
    DyingFromFire = 2,
    DyingFromMower = 3,
    PolevaulterInAir = 12,
};

/// The waves a zombie may come from besides the level's own (0 and above).
enum class ZombieWave : int32_t {
    OutsideWaves = -1,
    StreetPreview = -2,
    Almanac = -3,
    ScriptedScene = -4,
};

/// One zombie on the board, a plain record in the board's pool "rivuvov". The board reads these fields before the
/// zombie's own code exists; that code completes the record in place, keeping the fields' order.
struct Zombie {
    int32_t x = 0;
    int32_t y = 0;
    int32_t row = 0;
    ZombieType zombieType = ZombieType::ZOMBIE;
    ZombiePhase phase = ZombiePhase::Normal;
    float posX = 0.0f;
    float posY = 0.0f;
    int32_t waveIndex = 0;  // the wave that sent it, or a ZombieWave
    bool hypnotised = false;
    bool hasHead = false;
    int32_t bodyHealth = 0;
    int32_t bodyMaxHealth = 0;
    int32_t helmHealth = 0;
    int32_t shieldHealth = 0;
    int32_t flyingHealth = 0;
    bool mDead = false;
    PoolId leaderZombieId = 0;  // the zombie this one belongs to; 0 none
    int32_t renderOrder = 0;    // the render list's sort key

    /// Dead, or in one of the three dying phases.
    bool IsDeadOrDying() const {
        return mDead || phase == ZombiePhase::DyingFromInstantKill || phase == ZombiePhase::DyingFromFire ||
               phase == ZombiePhase::DyingFromMower;
    }
    /// Takes part in play: not a street-preview or almanac figure.
    bool IsOnBoard() const {
        return waveIndex != static_cast<int32_t>(ZombieWave::StreetPreview) &&
               waveIndex != static_cast<int32_t>(ZombieWave::Almanac);
    }
};
