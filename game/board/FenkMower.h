#pragma once

#include <array>
#include <cstdint>

#include "game/engine/ObjectPool.h"

class Board;
class Reanimation;
enum class ReanimLoopType : int32_t;
namespace Kavo {
class Graphics;
}
struct Zombie;
class FenkGameState;

enum class MowerState : int32_t {
    None = 0,
    Ready = 1,
    Triggered = 2,  // driving
    Squished = 3,
};

enum class MowerKind : int32_t {
    Mower = 0,
    PoolCleaner = 1,
    RoofCleaner = 2,
};

/// The pool cleaner's way through the water.
enum class MowerDive : int32_t {
    OnLand = 0,
    Diving = 1,
    InWater = 2,
    Surfacing = 3,
};

/// The last defence of a row: it waits at the row's left end, the first zombie to reach it sets it off, and it
/// drives to the right removing every zombie it meets. A plain record in the board's pool "fenkmowers", zeroed by
/// the pool and filled by Init; the saved level keeps it field by field in this order.
struct FenkMower {
    FenkGameState* app;
    Board* board;
    float posX;
    float posY;
    int32_t renderOrder;
    int32_t row;
    int32_t reservedA;
    PoolId reanimId;
    int32_t chompCounter;  // the slow-down after a hit: 25 or 50 ticks
    int32_t reservedB;
    int32_t squishedCounter;
    MowerState mowerState;
    bool mDead;
    bool visible;
    MowerKind mowerKind;
    float altitude;  // the pool cleaner's dive, 0 down to -28
    MowerDive poolDive;
    int32_t lastPortalColumn;  // the column of the portal it last came out of, -1 none
    int32_t mowedCount;

    /// Readies the mower at the left end of its row.
    void Init(Board& owner, int32_t mowerRow);
    void Update();
    /// From the render list: its shadow, then its waiting picture or, while it drives or lies flattened, its
    /// reanimation.
    void Draw(Kavo::Graphics* g);
    /// Sets off a ready mower; a driving one goes on.
    void Start();
    /// Removes a zombie the mower met; the first sets it off.
    void MowDown(Zombie* zombie);
    /// Mows down the zombies of its row that its attack rectangle overlaps.
    void CatchRivuvov();
    void Die();
    /// A zombie flattened the mower; it stays 500 ticks.
    void Squish();
    void Flatten() { Squish(); }
    /// A grass mower's tricked-out look (its "anim_tricked" frames); the other kinds keep theirs.
    void SetFancyLook();
    /// A grass mower back to its plain frames.
    void SetPlainLook();
    /// The mower's reanimation, none once it has gone.
    Reanimation* GetReanimation() const;
    /// The rectangle (x, y, width, height) in which the mower catches zombies.
    std::array<int32_t, 4> GetAttackRect() const;

private:
    void UpdatePool();
    /// The splash and spray where a mower goes into or comes out of the water.
    void Splash() const;
    void PlayPoolAnim(const char* label, ReanimLoopType loop, int32_t blendFrames) const;
};
