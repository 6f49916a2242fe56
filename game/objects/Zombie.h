#pragma once

#include <array>
#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "game/engine/ObjectPool.h"
#include "game/objects/ZombieType.h"

namespace Kavo {
class Graphics;
}  // namespace Kavo

class Board;
class FenkGameState;
class ParticleSystem;
class Reanimation;
class ReanimTrackId;
struct ReanimTransform;
struct Plant;

/// Where a zombie is in its life. Stored in saved levels; numbers missing here are never used.
enum class ZombiePhase : int32_t {
    Normal = 0,  // walking
    DyingFromInstantKill = 1,
    DyingFromFire = 2,
    DyingFromMower = 3,
    BungeeDrop = 4,
    BungeeDropYell = 5,
    BungeeLanded = 6,
    BungeeSnatch = 7,
    BungeeLift = 8,
    BungeeShowcase = 10,
    VaulterRunUp = 11,
    VaulterAirborne = 12,
    VaulterOnFoot = 13,
    Emerging = 14,
    JackboxWinding = 15,
    JackboxBursting = 16,
    SledPush = 17,
    SledGlide = 18,
    SledCrash = 19,
    PogoHop = 20,
    PogoTallHop = 21,
    PogoLeapOver = 27,
    PaperRead = 29,
    PaperEnraging = 30,
    PaperEnraged = 31,
    DiggerBurrow = 32,
    DiggerSurface = 33,
    DiggerBurrowPauseNoPick = 34,
    DiggerSurfaceNoPick = 35,
    DiggerDazed = 36,
    DiggerWalk = 37,
    DiggerWalkNoPick = 38,
    DiggerShowcase = 39,
    DancerEntrance = 40,
    DancerSnap = 41,
    DancerSnapRepeat = 42,
    DancerSnapPause = 43,
    DancerAdvance = 44,
    DancerStepToPose = 45,
    DancerPoseL1 = 46,
    DancerPoseR1 = 47,
    DancerPoseL2 = 48,
    DancerPoseR2 = 49,
    DancerEmerge = 50,
    DolphinOnLand = 51,
    DolphinDiveIn = 52,
    DolphinRide = 53,
    DolphinLeap = 54,
    DolphinWade = 55,
    DolphinRiderAlone = 56,
    SnorkelOnLand = 57,
    SnorkelDiveIn = 58,
    SnorkelSubmerged = 59,
    SnorkelSurface = 60,
    SnorkelBite = 61,
    SnorkelSink = 62,
    TankSpeedUp = 63,
    TankDrift = 64,
    TankPace = 65,
    TankBite = 66,
    CatapultFire = 67,
    CatapultReload = 68,
    GiantToss = 69,
    GiantSmash = 70,
    ImpInFlight = 71,
    ImpTouchdown = 72,
    BalloonFloat = 73,
    BalloonBurst = 74,
    BalloonOnFoot = 75,
    LadderCarry = 76,
    LadderSetDown = 77,
    BossArrive = 78,
    BossFirst = 78,
    BossHeadDown87 = 87,
    BossHeadDown88 = 88,
    BossHeadDown89 = 89,
    BossLast = 90,
    YetiFlee = 91,
    SquashHeadCrouch = 92,
    SquashHeadJump = 93,
    SquashHeadDrop = 94,
    SquashHeadLanded = 95,
};

/// Whether a stored phase number is one of `ZombiePhase`'s values.
bool IsZombiePhase(int32_t value);

/// The zombie's vertical motion.
enum class AltitudeMotion : int32_t {
    Level = 0,
    EnterWater = 1,
    LeaveWater = 2,
    PulledUnder = 3,
    ClimbRaised = 4,
    DescendRaised = 5,
    ClimbLadder = 6,
    Dropping = 7,
    Held = 8,
    BungeeDelivery = 9,
    Tank = 10,
};
inline constexpr int32_t kAltitudeMotionLast = 10;

enum class HelmType : int32_t {
    None = 0,
    Cone = 1,
    Bucket = 2,
    Football = 3,
    MinerHat = 4,
    SledHelmet = 7,
    Wallnut = 8,
    Tallnut = 9,
};
bool IsHelmType(int32_t value);

enum class ShieldType : int32_t {
    None = 0,
    Door = 1,
    Paper = 2,
    Ladder = 3,
};
inline constexpr int32_t kShieldTypeLast = 3;

/// The waves a zombie may come from besides the level's own (0 and above).
enum class ZombieWave : int32_t {
    OutsideWaves = -1,
    StreetPreview = -2,
    Almanac = -3,
    ScriptedScene = -4,
};

/// How a hit is dealt: bits of the damage flags every hit carries.
namespace DamageFlags {
inline constexpr uint32_t PassesShield = 1;
inline constexpr uint32_t Pierces = 2;
inline constexpr uint32_t Chills = 4;
inline constexpr uint32_t Quiet = 8;
inline constexpr uint32_t NoLeftovers = 16;
inline constexpr uint32_t WrecksVehicles = 32;
inline constexpr uint32_t Smash = 64;
}  // namespace DamageFlags

/// Which zombies an attack can reach.
namespace DamageRangeFlags {
inline constexpr uint32_t Ground = 1;
inline constexpr uint32_t Flying = 2;
inline constexpr uint32_t Submerged = 4;
inline constexpr uint32_t Unused = 8;
inline constexpr uint32_t Protected = 16;
inline constexpr uint32_t DeadOrDying = 32;
inline constexpr uint32_t Underground = 64;
inline constexpr uint32_t Hypnotised = 128;
}  // namespace DamageRangeFlags

/// Where a zombie's picture sits relative to its position, shared by the hit rectangle, the limb drops and drawing.
struct ZombieDrawPosition {
    int32_t headX = 0;
    int32_t headY = 0;
    int32_t armY = 0;
    float bodyY = 0.0f;
    float imageX = 0.0f;
    float imageY = 0.0f;
    float clipHeight = -200.0f;
};

/// One zombie on the board, an item of the board's pool "rivuvov". A saved level keeps it field by field (372
/// bytes; see ObjectsSaved.h).
struct Zombie {
    Zombie();
    /// A zombie freed with its pool leaves no effect riding on it and no looping sound.
    ~Zombie();
    Zombie(const Zombie&) = default;
    Zombie& operator=(const Zombie&) = default;

    // ---- The board object's common part ----
    FenkGameState* app = nullptr;
    Board* board = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = true;
    int32_t row = -1;
    int32_t renderOrder = 400000;
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    bool scalePosition = true;

    // ---- The zombie ----
    ZombieType zombieType = ZombieType::ZOMBIE;
    ZombiePhase phase = ZombiePhase::Normal;
    float posX = 0.0f;
    float posY = 0.0f;
    float velX = 0.0f;
    int32_t animCounter = 0;
    int32_t groanCountdown = 0;
    int32_t frameLength = 0;
    int32_t frameCount = 0;
    int32_t frame = 0;
    int32_t lastFrame = 0;
    bool tongueVariant = false;
    bool eating = false;
    int32_t hitFlashCountdown = 0;
    int32_t shieldHitFlashCountdown = 0;
    int32_t shieldShakeCountdown = 0;
    int32_t ageTicks = 0;
    AltitudeMotion altitudeMotion = AltitudeMotion::Level;
    int32_t phaseCountdown = 0;
    int32_t waveIndex = 0;  // the wave that sent it, or a ZombieWave
    bool lootDropped = false;
    int32_t bodyFadeCountdown = -1;
    bool wrecked = false;
    int32_t lastClimbedColumn = -1;
    int32_t targetColumn = -1;
    float altitude = 0.0f;
    bool bouncedOffUmbrella = false;
    std::array<int32_t, 4> hitRect{};   // x, y, width, height from (x, y)
    std::array<int32_t, 4> biteRect{};  // the same form
    int32_t chillCountdown = 0;
    int32_t butterCountdown = 0;
    int32_t frozenCountdown = 0;
    bool hypnotised = false;
    bool blownAway = false;
    bool hasHead = false;
    bool hasArm = false;
    bool hasProp = false;
    bool swimming = false;
    bool onRaisedGround = false;
    bool garlicTurned = false;
    int32_t garlicCountdown = 0;
    HelmType helmType = HelmType::None;
    int32_t bodyHealth = 0;
    int32_t bodyMaxHealth = 0;
    int32_t helmHealth = 0;
    int32_t helmMaxHealth = 0;
    ShieldType shieldType = ShieldType::None;
    int32_t shieldHealth = 0;
    int32_t shieldMaxHealth = 0;
    int32_t flyingHealth = 0;
    int32_t flyingMaxHealth = 0;
    bool mDead = false;
    PoolId leaderZombieId = 0;  // the zombie this one belongs to; 0 none
    std::array<PoolId, 4> followerZombieIds{};
    bool loopSoundOn = false;
    /// The boss's lasting defeat has been settled (the count, the other zombies, the music); the first of the
    /// record's reserved bytes.
    bool bossDefeatHandled = false;
    PoolId attachmentId = 0;
    int32_t specialCountdown = 0;
    PoolId bodyReanimId = 0;
    float drawScale = 1.0f;
    float verticalSpeed = 0.0f;
    float baseAnimRate = 0.0f;
    PoolId targetPlantId = 0;
    int32_t bossState = 0;
    int32_t targetRow = -1;
    int32_t bossBungeeCountdown = -1;
    int32_t bossStampCountdown = -1;
    int32_t bossHeadCountdown = -1;
    PoolId bossBallReanimId = 0;
    PoolId extraHeadReanimId = 0;
    int32_t bossBallRow = -1;
    bool bossBallIsFire = false;
    PoolId mowedReanimId = 0;
    int32_t portalLastX = -1;
    bool hasGroundTrack = false;
    bool summonedDancers = false;
    int32_t stunCountdown = 0;
    int32_t dazedCountdown = 0;

    // ---- Set-up (ZombieLife.cpp) ----
    void Initialize(int32_t atRow, ZombieType type, bool variant, Zombie* parent, int32_t fromWave);
    bool IsOnBoard() const;
    void SetRow(int32_t newRow);
    float GetPosYBasedOnRow(int32_t atRow);
    bool IsOnHighGround() const;
    void LoadReanim(int32_t reanimationType);
    void SetupBasicReanim();
    void SetUpBodyLayers();
    void SetupDoorArms(bool doorArms);
    void ShowDoorArms(bool doorArms);
    void ShowShieldTracks();
    void SetupMustache(bool on);
    void SetupFuture(bool on);
    void ShowTracksWithPrefix(const char* prefix, int32_t renderGroup);
    void ShowTrack(const ReanimTrackId& track, int32_t renderGroup);
    void SetTrackClipExempt(const ReanimTrackId& track, bool on);
    void ClearTrackClipExempt();
    void SetUpWaterline(const ReanimTrackId& track);
    void StartWalkAnim(int32_t blendFrames);
    void PlayBodyAnim(const ReanimTrackId& label, int32_t loopType, int32_t blendFrames, float rate);
    void SetAnimRate(float rate);
    void ApplyAnimRate(float rate);
    void RollWalkSpeed();
    void UpdateAnimSpeed();
    void PlayArrivalSound();
    void StartRivuvoVound();
    void StopRivuvoVound();
    /// Stops this zombie's own looping kind (the jack's tune, the digger's drill).
    void StopLoopSound();
    ParticleSystem* AddAttachedParticle(int32_t dx, int32_t dy, int32_t particleType);
    Reanimation* AddAttachedReanim(int32_t dx, int32_t dy, int32_t reanimationType);
    Kavo::TRect<float> GetTrackPosition(const ReanimTrackId& track) const;
    void ApplyParticleScale(ParticleSystem* system) const;
    void ApplyParticleTint(ParticleSystem* system) const;
    ZombieDrawPosition GetDrawPos() const;
    void PositionReanim(bool doUpdate);
    Reanimation* BodyReanim() const;

    // ---- Drawing (zombies/ZombieDraw.cpp); the graphics are translated to (x, y) ----
    void Draw(Kavo::Graphics* g);
    void DrawBody(Kavo::Graphics* g, const ZombieDrawPosition& pos, int32_t renderGroup);
    void DrawIceBlock(Kavo::Graphics* g, const ZombieDrawPosition& pos, bool front);
    void DrawButter(Kavo::Graphics* g, const ZombieDrawPosition& pos);
    void DrawBobsled(Kavo::Graphics* g, const ZombieDrawPosition& pos, bool inside);
    void DrawBungee(Kavo::Graphics* g, const ZombieDrawPosition& pos);
    void DrawBungeeCord(Kavo::Graphics* g, int32_t cordX, int32_t cordY);
    /// Drawn by the render list on the target cell, with the graphics at the board's origin.
    void DrawBungeeTarget(Kavo::Graphics* g);
    void DrawDancer(Kavo::Graphics* g, const ZombieDrawPosition& pos);
    /// The boss's draw part 0..4 for the render list (zombies/ZombieBoss.cpp): body groups 4, 5 and 0, the arm
    /// group 6 moved with the RV or the bungees, and the rolling ball.
    void DrawBossPart(Kavo::Graphics* g, int32_t part);
    /// False hides the zombie; the one walking into the house is clipped at the house's door.
    bool ClipInHouse(Kavo::Graphics* g) const;
    bool HasShadow() const;
    void DrawShadow(Kavo::Graphics* g);

    // ---- Graves, the mallet and preloading (zombies/ZombieGraves.cpp) ----
    /// Places a new zombie rising from the cell's grave, or from the water on a pool field.
    void RiseFromGrave(int32_t column, int32_t atRow);
    bool CanBeMalletHit() const;
    void MalletHit();
    /// Loads the reanimation definitions the type and what it brings need.
    static void PreloadResources(ZombieType type);

    // ---- Update and movement (ZombieUpdate.cpp) ----
    void Update();
    bool CanActNow() const;
    void UpdateWalk();
    bool IsWalkingBackwards() const;
    bool IsImmobile() const;
    bool IsFrozenOrButtered() const { return frozenCountdown > 0 || butterCountdown > 0; }
    /// Dead, or in one of the three dying phases.
    bool IsDeadOrDying() const {
        return mDead || phase == ZombiePhase::DyingFromInstantKill || phase == ZombiePhase::DyingFromFire ||
               phase == ZombiePhase::DyingFromMower;
    }
    bool IsChilledGroup() const;
    bool IsFlying() const { return phase == ZombiePhase::BalloonFloat || phase == ZombiePhase::BalloonBurst; }
    bool IsBouncingPogo() const { return static_cast<int32_t>(phase) >= 20 && static_cast<int32_t>(phase) <= 28; }
    int32_t GetBobsledPosition() const;
    bool IsBobsledTeamWithSled() const { return GetBobsledPosition() != -1; }
    void StopEating();
    Kavo::TRect<int32_t> GetZombieRect() const;
    float PredictHitCentreX(float ticks) const;
    float GetHouseEntryPosY() const;
    bool HasPassedRoofEdge() const;
    void WalkIntoHouse();
    void UpdateRisingFromGrave();
    void UpdateActionStep();
    void UpdateTypeBehaviour();
    void UpdateWalkingStep();
    void UpdatePoolEntry();
    void UpdateHighGround();
    void UpdateClimbingLadder();
    void UpdateAltitudeMotion();
    void CheckReachedHouse();
    void UpdateAnimationStep();
    void UpdateGarlicTurn();
    bool HasGrossOutFace() const;
    void ShowGrossOutFace(bool on);
    void OnChomp();
    void OnChompEffects();
    void Hypnotise();
    void UpdateReanim(int32_t steps);
    void RemoveIceTrap();
    void OnButterGone();
    void OnStunGone();
    static bool CanSwim(ZombieType type);
    /// Every type but the zomboni and the bobsled team may walk a high-ground row.
    static bool CanUseRowKind3(ZombieType type);
    void PoolSplash(bool entering);
    bool IsGrabbedByTangleKelp() const;
    bool IsTangleKelpTarget() const;
    bool IsOutOfMowerReach() const;

    // ---- Special kinds (zombies/) ----
    void UpdatePolevaulter();
    void UpdateDolphinRider();
    void UpdateSnorkel();
    void UpdateLadder();
    void UpdateCatapult();
    /// The leftmost grounded, non-spike plant of the row at least 100 left of the catapult, as the cell's top plant.
    Plant* FindCatapultTarget() const;
    /// A basketball lobbed to land on the target (or 300 short without one) 120 ticks later.
    void CatapultFire(const Plant* target);
    void UpdateGargantuar();
    /// A smash's part in the special modes: it opens the vase under the giant and eats a brain in reach.
    void SmashModeObjects();
    void UpdateImp();
    void UpdateDigger();
    /// The pickaxe is taken (by a magnet): a tunnelling digger pauses and surfaces without it.
    void DiggerLoseAxe();
    void StartDiggerRise();
    void UpdateDiggerAltitude();
    void UpdatePogo();
    /// The stick is lost: the pogo falls to its feet and walks.
    void PogoBreak(uint32_t damageFlags);
    /// Picks the bungee's cell by weight in the column (-1 any); a bungee left with none is removed.
    void PickBungeeTarget(int32_t column);
    /// The bungee lowers `cargo` onto the cell.
    void BungeeDropZombie(Zombie& cargo, int32_t column, int32_t atRow);
    void BungeeLanding();
    void BungeeLiftTarget();
    void UpdateBungee();
    void UpdateBalloon();
    void BurstBalloon(uint32_t damageFlags);
    void UpdateJackInTheBox();
    void UpdateNewspaper();
    /// A dive's splash (scaled 1.2 by 0.8) and ripple at offsets from (x, y), with the entering sound.
    void SplashInto(float dx, float dy, float rippleDx, float rippleDy);
    void UpdateZomboni();
    void UpdateBobsled();
    /// The leader's sled has broken: the whole team stops gliding.
    void BobsledCrash();
    void UpdateYeti();
    /// The dance beat of the shared update counter: 0..10 entering, else 0..22.
    static int32_t DancerBeat(uint32_t counter, bool entrance, int32_t n);
    int32_t GetDancerFrame() const;
    static ZombiePhase GetDancerPhase(int32_t beat);
    void TakeUpDanceMove();
    void UpdateDancer();
    void UpdateBackupDancer();
    void SummonBackupDancers();
    /// The new backup dancer's id, 0 when the row takes none or the pool is full.
    PoolId SummonBackupDancer(int32_t atRow, float atX);
    bool NeedsMoreBackupDancers() const;
    void FireHeadPea(float fromX, float fromY);
    ReanimTransform HeadTransform() const;
    void UpdatePeaHead();
    void UpdateGatlingHead();
    void UpdateJalapenoHead();
    void UpdateSquashHead();
    /// Chases (true) or eats the nearest ripe brain while hungry.
    bool DivadorazivuFindBrain();
    void UpdateDivadorazivu();

    // ---- The boss (zombies/ZombieBoss.cpp) ----
    void SetUpBossReanim();
    /// Once per update, frozen or not: the ball, the four countdowns and the phase.
    void UpdateBoss();
    void BossStartWaiting();
    void BossStartSummon();
    /// Plain, cone and bucket zombies by the boss's age, then a random kind of its list.
    ZombieType BossSummonType() const;
    void BossSummonZombie();
    void BossStartStamp();
    void BossStamp();
    void BossStartBungees();
    void BossDropBungees();
    /// One of the three bungees is rising again, or none is left.
    bool BossBungeesDone() const;
    void BossReleaseBungees();
    void BossStartVan();
    void BossVanLands();
    void BossStartHead();
    void BossStartSpit();
    void BossHeadDefeated();
    void BossBallBurst();
    void BossLaunchBall();
    void UpdateBossBall();
    /// Fire in `atRow` melts an ice ball rolling there.
    void BossIceBallHitByFire(int32_t atRow);
    /// Ice puts out a rolling fire ball.
    void BossFireBallHitByIce();
    /// Clears the sparks on the robot's head and, with `add`, lights them again.
    void BossDamageEffects(bool add);

    // ---- Eating (ZombieUpdate.cpp) ----
    void UpdateEating();
    Zombie* FindZombieTarget() const;
    Plant* FindPlantTarget(int32_t mode) const;
    bool CanTargetPlant(const Plant& plant, int32_t mode) const;
    /// The target rules without the cell's top-plant tests (rules 1 to 5 and 7).
    bool CanTargetPlantBelowTop(const Plant& plant, int32_t mode) const;
    Kavo::TRect<int32_t> GetAttackRectOnBoard() const;
    void StartEating();
    void EatZombie(Zombie& target);
    void EatPlant(Plant& plant);
    void UpdateVehicleCrushing();
    void CrushRudivuInReach(int32_t mode);
    /// Crushes the cell's plants; mode 1 (vehicles' balls) spares spike plants.
    void SquishAllInSquare(int32_t column, int32_t atRow, int32_t mode = 0);

    // ---- Damage, death and status (ZombieDamage.cpp) ----
    void TakeDamage(int32_t damage, uint32_t damageFlags, bool explosive = false);
    int32_t TakeFlyingDamage(int32_t damage, uint32_t damageFlags);
    int32_t TakeShieldDamage(int32_t damage, uint32_t damageFlags);
    int32_t TakeHelmDamage(int32_t damage, uint32_t damageFlags);
    void TakeBodyDamage(int32_t damage, uint32_t damageFlags, bool explosive);
    void DropShield(uint32_t damageFlags);
    void DetachShield();
    void DropHelm(uint32_t damageFlags);
    int32_t GetBodyDamageLevel() const;
    int32_t GetHelmDamageLevel() const;
    int32_t GetShieldDamageLevel() const;
    bool CanBeHitBy(uint32_t rangeFlags) const;
    bool BlocksFireSplash() const;
    void WreckZomboni(uint32_t damageFlags);
    void WreckCatapult(uint32_t damageFlags);
    void DieNoLoot(bool countKill);
    void DieWithLoot();
    void DieWithAnimation(uint32_t damageFlags);
    void UpdateDamageStates(uint32_t damageFlags);
    void DropArm(uint32_t damageFlags);
    void DropHead(uint32_t damageFlags);
    void DropFlag();
    void DropPole();
    void DropLoot();
    bool CanLoseBodyParts() const;
    void UpdateDying();
    void UpdateBurned();
    void UpdateMowered();
    bool DropLevelAward();
    /// Where the level's award is dropped: the middle of the hit rectangle, kept within a million of the field.
    Kavo::TPoint<int32_t> GetAwardPoint() const;
    void ApplyChill(bool longDuration);
    bool CanBeChilled() const;
    bool CanBeFrozen() const;
    bool HitIceTrap();
    void ApplyButter();
    void RemoveColdEffects();
    void SetPropellerTurning(bool on);
    void ApplyBurn();
    void BurnBobsledTeam();
    void RemoveBobsledTeam();
    void ReleaseGrabbedPlant();
    void OnBungeeRemoved();
    void OnBossDefeated();
    void MowDown();
    /// After a mower's kill: the achievement for mowing the last zombie of the last wave.
    void GrantLastMown(bool flattened) const;
    void DragUnder();
    void StartEnteringHouse();

private:
    int32_t Ticks() const;
    ParticleSystem* AddParticleAt(float px, float py, int32_t order, int32_t particleType) const;
    void PlayFoley(int32_t kind) const;
    /// Shakes the device when the player lets it.
    void Vibrate() const;
    /// The boss's death throes: its explosions, its last thump, the driver's flag and at the end its loot.
    void UpdateBossDying(Reanimation* body);
    /// The common start of a zomboni's or catapult's end: false when it simply blew up (particle `explosionParticle`).
    bool StartVehicleWreck(uint32_t damageFlags, int32_t explosionParticle);
    void SetUpType(Zombie* parent);
    void SetUpPlantHead(int32_t reanimationType, float tx, float ty, float scale, bool nut, const char* label);
    Kavo::TRect<int32_t> MirroredRect(const std::array<int32_t, 4>& rect) const;
    bool ReachedGarlicFraction(int32_t value) const;
    /// Crushes the plants of rows `firstRow` and the next in columns `firstColumn` to `lastColumn`.
    void BossCrushBlock(int32_t firstRow, int32_t firstColumn, int32_t lastColumn);
};

/// The roof-edge latch that gargantuars walking into the house share.
extern bool gZombieRoofEdgeLatch;
