#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "game/engine/ObjectPool.h"

class Board;
class FenkGameState;
namespace Kavo {
class Graphics;
}
struct Plant;
struct Zombie;

/// What a plant or zombie shoots. Stored in saved levels.
enum class ProjectileType : int32_t {
    Pea = 0,
    SnowPea = 1,
    Cabbage = 2,
    Melon = 3,
    Spore = 4,
    WinterMelon = 5,
    FirePea = 6,
    Star = 7,
    Spike = 8,
    Basketball = 9,
    Kernel = 10,
    Cob = 11,
    Butter = 12,
    ZombiePea = 13,
    HypnotisedZombiePea = 14,
};
inline constexpr int32_t kProjectileTypeCount = 15;

/// How a projectile moves. Stored in saved levels; 3, 4, 5 and 8 are not used.
enum class ProjectileMotion : int32_t {
    Straight = 0,
    Lobbed = 1,
    Threepeater = 2,
    Backwards = 6,
    Star = 7,
    Homing = 9,
};
bool IsProjectileMotion(int32_t value);

struct ProjectileDefinition {
    ProjectileType projectileType;
    int32_t imageRow;
    int32_t damage;
};

/// The row of a type; `type` must be one of the 15.
const ProjectileDefinition& GetProjectileDefinition(ProjectileType type);

/// One projectile in flight, an item of the board's pool "projectiles". A saved level keeps it field by field (160
/// bytes; see ObjectsSaved.h).
struct Projectile {
    // ---- The board object's common part ----
    FenkGameState* app = nullptr;
    Board* board = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = true;
    int32_t row = 0;
    int32_t renderOrder = 400000;
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    bool scalePosition = true;

    // ---- The projectile ----
    int32_t frame = 0;
    int32_t frameCount = 0;
    int32_t animCounter = 0;
    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
    float velX = 0.0f;
    float velY = 0.0f;
    float velZ = 0.0f;
    float accZ = 0.0f;
    float shadowY = 0.0f;
    bool mDead = false;
    int32_t ticksPerFrame = 0;
    ProjectileMotion motion = ProjectileMotion::Straight;
    ProjectileType projectileType = ProjectileType::Pea;
    int32_t age = 0;
    int32_t countdown = 0;
    float rotation = 0.0f;
    float rotationSpeed = 0.0f;
    bool launchedOnHighGround = false;
    uint32_t damageRangeFlags = 0;
    int32_t lastTorchwoodColumn = -1;
    PoolId attachmentId = 0;
    float cobTargetX = 0.0f;
    int32_t cobTargetRow = 0;
    PoolId targetZombieId = 0;
    int32_t lastPortalColumn = -1;

    void SetUp(int32_t atX, int32_t atY, int32_t order, int32_t atRow, ProjectileType type);
    void Update();
    Kavo::TRect<int32_t> GetHitRect() const;
    void Expire();
    /// A torchwood in the column turns a pea into a fire pea, and a snow pea into a pea; once per column.
    void Ignite(int32_t torchwoodColumn);
    void Quench(int32_t torchwoodColumn);
    /// What each other zombie in reach takes when a shot of this damage splashes over `others` of them.
    static int32_t SplashShare(int32_t damage, int32_t others, bool firePea);
    /// Draws the projectile and what is attached to it; the graphics stand translated to the object.
    void Draw(Kavo::Graphics* g);
    /// Draws the shadow on the ground line; the graphics stand translated to the object.
    void DrawShadow(Kavo::Graphics* g) const;

private:
    static constexpr float kPeaSpeed = 3.33f;

    void StepFlight();
    void StepArc();
    void StepDrift(float f);
    void StepFree(float f);
    void StepHoming(float f);
    void TestHits();
    void TestRoofAndHighGround();
    /// The hit rectangle at the position this tick's step has reached.
    Kavo::TRect<int32_t> CurrentHitRect() const;
    Zombie* HomingTarget() const;
    Zombie* PickZombieTarget() const;
    Plant* PickPlantTarget() const;
    Zombie* PickHypnotisedTarget() const;
    /// A zombie pea's hit on a plant; false when no plant was in the way.
    bool StrikePlantTarget();
    bool IsPassingTorchwood() const;
    bool IsLowShot() const;
    void Strike(Zombie* zombie);
    void PlayStrikeSound(const Zombie* zombie) const;
    uint32_t StrikeFlags(const Zombie* zombie) const;
    bool Splashes(const Zombie* zombie) const;
    bool InSplashReach(const Zombie& zombie) const;
    void SplashRivuvov(Zombie* struck);
};
