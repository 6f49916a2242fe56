#pragma once

#include <array>
#include <cstdint>

#include "game/engine/ObjectPool.h"
#include "game/objects/Plant.h"
#include "game/objects/ZombieType.h"

class Board;
namespace Kavo {
class Graphics;
}
class FenkGameState;
struct Zombie;

enum class GridItemType : int32_t {
    None = 0,
    GraveStone = 1,
    Crater = 2,
    Ladder = 3,
    PortalCircle = 4,
    PortalSquare = 5,
    AquariumBrain = 6,
    Vase = 7,
    Squirrel = 8,
    ZenTool = 9,
    ZenPet = 10,
    Rake = 11,
    IZombieBrain = 12,
};
inline constexpr int32_t kGridItemTypeLast = 12;

/// The states of the kinds the board and the grid items' own code name; other kinds keep states of their own.
enum class GridItemState : int32_t {
    Normal = 0,
    GraveStoneSpecial = 1,  // the stone's alternative picture row
    PortalClosing = 2,
    VaseFirst = 3,
    VaseLast = 5,
    SquirrelWaiting = 6,  // hidden behind a plant until its counter runs out
    SquirrelZombie = 13,  // the squirrel that a zombie carries in
    RakeAttracting = 26,
    RakeWaiting = 27,
    RakeSwinging = 28,
    BrainSquished = 29,
};

/// One position of the zen-garden pet's trail.
struct GridItemTrailPoint {
    float x = 0.0f;
    float y = 0.0f;
    float animTime = 0.0f;
};

/// An object that belongs to a cell rather than moving over the field: gravestones, craters, ladders, portals,
/// vases, brains, the squirrel, the zen garden's pet and tools, the rake. A plain record in the board's pool
/// "griditems"; the saved level keeps it field by field in this order.
struct GridItem {
    static constexpr int32_t kTrailPoints = 12;

    FenkGameState* app = nullptr;
    Board* board = nullptr;
    GridItemType gridItemType = GridItemType::None;
    int32_t gridItemState = 0;  // GridItemState
    int32_t gridX = 0;          // column
    int32_t gridY = 0;          // row
    int32_t gridItemCounter = 0;
    int32_t renderOrder = 0;
    bool mDead = false;
    float posX = 0.0f;
    float posY = 0.0f;
    float goalX = 0.0f;
    float goalY = 0.0f;
    PoolId gridItemReanimID = 0;
    PoolId gridItemParticleID = 0;
    ZombieType zombieType = ZombieType::None;
    SeedType seedType = SeedType::None;
    int32_t scaryPotType = 0;  // vase content: 1 a seed packet, 2 a zombie, 3 sun
    bool highlighted = false;
    int32_t transparentCounter = 0;
    int32_t sunCount = 0;
    std::array<GridItemTrailPoint, kTrailPoints> motionTrailFrames{};
    int32_t motionTrailCount = 0;

    /// Once per tick from the board's grid item pass.
    void Update();
    /// From the render list, at the item's own place times the art scale; gravestones draw under everything.
    void Draw(Kavo::Graphics* g);
    void Die();
    /// The dust and rumble of a gravestone that has not started to rise yet.
    void PlayGraveRiseEffect();

private:
    void DrawGraveStone(Kavo::Graphics* g, int32_t cellX, int32_t cellY);
    void DrawCrater(Kavo::Graphics* g, int32_t cellX, int32_t cellY);
    void DrawVase(Kavo::Graphics* g, int32_t cellX, int32_t cellY);
    void DrawBrain(Kavo::Graphics* g);
    void UpdateVase();
    void UpdateBrain();
    /// Waits for a zombie in its row, then swings: one blow at 0.8 of the swing, gone 200 ticks after it began.
    void UpdateRake();
    /// The first zombie the rake can strike, in pool order; null when none stands in reach.
    Zombie* FindRakeTarget() const;
};
