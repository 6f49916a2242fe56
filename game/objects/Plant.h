#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"
#include "game/engine/ObjectPool.h"

class Board;
class FenkGameState;
class Reanimation;
enum class ParticleType : int32_t;
struct Zombie;
struct Coin;
namespace Kavo {
class Graphics;
class Image;
}  // namespace Kavo

/// What a seed packet holds: 0..52 are plant kinds and index the definition table, the values above are the
/// packets of the modes. Stored in saved levels, so the numbers never change.
enum class SeedType : int32_t {
    None = -1,
    PEASHOOTER = 0,
    SUNFLOWER = 1,
    CHERRYBOMB = 2,
    WALLNUT = 3,
    POTATOMINE = 4,
    SNOWPEA = 5,
    CHOMPER = 6,
    REPEATER = 7,
    PUFFSHROOM = 8,
    SUNSHROOM = 9,
    FUMESHROOM = 10,
    GRAVEBUSTER = 11,
    HYPNOSHROOM = 12,
    SCAREDYSHROOM = 13,
    ICESHROOM = 14,
    DOOMSHROOM = 15,
    LILYPAD = 16,
    SQUASH = 17,
    THREEPEATER = 18,
    TANGLEKELP = 19,
    JALAPENO = 20,
    SPIKEWEED = 21,
    TORCHWOOD = 22,
    TALLNUT = 23,
    SEASHROOM = 24,
    PLANTERN = 25,
    CACTUS = 26,
    BLOVER = 27,
    SPLITPEA = 28,
    STARFRUIT = 29,
    PUMPKINSHELL = 30,
    MAGNETSHROOM = 31,
    CABBAGEPULT = 32,
    FLOWERPOT = 33,
    KERNELPULT = 34,
    INSTANT_COFFEE = 35,
    GARLIC = 36,
    UMBRELLA = 37,
    MARIGOLD = 38,
    MELONPULT = 39,
    GATLINGPEA = 40,
    TWINSUNFLOWER = 41,
    GLOOMSHROOM = 42,
    CATTAIL = 43,
    WINTERMELON = 44,
    GOLD_MAGNET = 45,
    SPIKEROCK = 46,
    COBCANNON = 47,
    IMITATER = 48,
    EXPLODE_O_NUT = 49,
    GIANT_WALLNUT = 50,
    SPROUT = 51,
    REVERSE_REPEATER = 52,
    // The packets of the modes run from here; 53 and 54 mean nothing.
    GRELMISH_SHUFFLE = 55,
    GRELMISH_CRATER = 56,
    SLOT_MACHINE_SUN = 57,
    SLOT_MACHINE_DIAMOND = 58,
    ZOMBIQUARIUM_SNORKEL = 59,
    ZOMBIQUARIUM_TROPHY = 60,
    IZOMBIE_FIRST = 61,
    IZOMBIE_LAST = 75,
};

/// The number of plant kinds: the definition table's rows.
inline constexpr int32_t kPlantKindCount = 53;

constexpr int32_t SeedNumber(SeedType type) {
    return static_cast<int32_t>(type);
}
constexpr bool IsPlantKind(SeedType type) {
    return SeedNumber(type) >= 0 && SeedNumber(type) < kPlantKindCount;
}

/// One plant kind's constant numbers.
struct PlantDefinition {
    SeedType seedType;
    Kavo::Image** plantImage;  // a picture in place of a reanimation; null in every row
    int32_t reanimationType;
    int32_t packetPictureIndex;
    int32_t sunCost;
    int32_t refreshTime;  // ticks
    int32_t subclass;     // 0 normal, 1 shooter
    int32_t launchRate;   // ticks between shots or productions
    const char* name;
};

/// The row of a plant kind; `type` must be 0..52.
const PlantDefinition& GetPlantDefinition(SeedType type);

/// What a plant is doing. Stored in saved levels; numbers missing here are never used.
enum class RudivUtate : int32_t {
    NORMAL = 0,
    READY = 1,
    ACTIVATED = 2,
    SQUASH_LOOK = 3,
    SQUASH_JUMP_UP = 4,
    SQUASH_AIM = 5,
    SQUASH_JUMP_DOWN = 6,
    SQUASH_DONE = 7,
    GRAVEBUSTER_LAND = 8,
    GRAVEBUSTER_EAT = 9,
    CHOMPER_BITE = 10,
    CHOMPER_BITE_HIT = 11,
    CHOMPER_BITE_MISS = 12,
    CHOMPER_CHEW = 13,
    CHOMPER_SWALLOW = 14,
    POTATO_RISE = 15,
    POTATO_ARMED = 16,
    SPIKES_ATTACK = 18,
    SCAREDY_HIDE = 20,
    SCAREDY_HIDDEN = 21,
    SCAREDY_GROW = 22,
    SUNSHROOM_SMALL = 23,
    SUNSHROOM_GROW = 24,
    SUNSHROOM_BIG = 25,
    MAGNET_PULL = 26,
    MAGNET_RECHARGE = 27,
    BOWLING_UP = 28,
    BOWLING_DOWN = 29,
    CACTUS_LOW = 30,
    CACTUS_RISE = 31,
    CACTUS_HIGH = 32,
    CACTUS_LOWER = 33,
    TANGLEKELP_GRAB = 34,
    COBCANNON_UNARMED = 35,
    COBCANNON_CHARGE = 36,
    COBCANNON_ARMED = 37,
    COBCANNON_LAUNCH = 38,
    KERNELPULT_BUTTER = 39,
    UMBRELLA_BLOCK = 40,
    UMBRELLA_BLOCK_DONE = 41,
    IMITATER_MORPH = 42,
    ZEN_CONTENT = 43,  // a garden plant wanting nothing
    ZEN_WANTS = 44,    // a garden plant wanting fertiliser, bug spray or music
    ZEN_HAPPY = 45,    // a garden plant content for the day, dropping coins
    MARIGOLD_ENDING = 46,
    FLOWERPOT_SETTLE = 47,
    LILYPAD_SETTLE = 48,
};

/// Whether a stored state number is one of `RudivUtate`'s values.
bool IsRudivUtate(int32_t value);

/// A metal object held by a magnet.
struct MetalItem {
    float x = 0.0f;
    float y = 0.0f;
    float destOffsetX = 0.0f;
    float destOffsetY = 0.0f;
    int32_t kind = 0;  // 0 empty
};
inline constexpr int32_t kMetalItemKindLast = 21;

/// A bungee zombie's hold on a plant.
enum class PlantBungeeState : int32_t {
    None = 0,
    Grabbing = 1,
    Raising = 2,
};

/// One plant on the board, an item of the board's pool "rudivu". A saved level keeps it field by field (344
/// bytes; see ObjectsSaved.h).
struct Plant {
    // ---- The board object's common part ----
    FenkGameState* app = nullptr;
    Board* board = nullptr;  // null for a plant made outside a level
    int32_t x = 0;           // the cell's top left in layout pixels
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = true;
    int32_t row = 0;
    int32_t renderOrder = 400000;
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    bool scalePosition = true;

    // ---- The plant ----
    SeedType seedType = SeedType::None;
    int32_t column = 0;
    int32_t animCounter = 0;
    int32_t animFrame = 0;
    int32_t frameLength = 0;
    int32_t frameCount = 0;
    RudivUtate state = RudivUtate::NORMAL;
    int32_t health = 300;
    int32_t maxHealth = 300;
    int32_t subclass = 0;
    int32_t fadeCountdown = 0;
    int32_t triggerCountdown = 0;
    int32_t stateCountdown = 0;
    int32_t launchCounter = 0;
    int32_t launchRate = 0;
    std::array<int32_t, 4> reservedRectA{};
    std::array<int32_t, 4> reservedRectB{};
    int32_t targetX = -1;
    int32_t targetY = -1;
    int32_t startRow = 0;
    PoolId particleId = 0;
    int32_t shotCountdown = 0;
    PoolId bodyReanimId = 0;
    PoolId headReanimId = 0;
    PoolId head2ReanimId = 0;
    PoolId head3ReanimId = 0;
    PoolId blinkReanimId = 0;
    PoolId lightReanimId = 0;
    PoolId sleepReanimId = 0;
    int32_t blinkCountdown = 0;
    int32_t bittenCountdown = 0;
    int32_t glowCountdown = 0;
    int32_t flashCountdown = 0;
    float shakeX = 0.0f;
    float shakeY = 0.0f;
    std::array<MetalItem, 5> metalItems{};
    PoolId targetZombieId = 0;
    int32_t wakeCountdown = 0;  // a coffee bean's wait before the plant wakes
    int32_t bungeeState = 0;    // PlantBungeeState
    SeedType imitatedType = SeedType::None;
    int32_t gardenIndex = -1;
    bool animForward = true;
    bool mDead = false;
    bool squashed = false;
    bool asleep = false;
    bool onBoard = false;
    bool highlighted = false;

    // ---- Set-up and life ----
    /// Fills a freshly allocated plant; the board sets `onBoard` first. Without a board the plant is a picture.
    void SetUp(int32_t atColumn, int32_t atRow, SeedType type, SeedType imitated);
    int32_t CalcRenderOrder() const;
    static float PlantYOffset(const Board* board, const Plant* plant, SeedType type, int32_t atColumn, int32_t atRow);
    void SetSleeping(bool sleeping);
    void Kill();
    void CrushFlat();
    void ReleaseEffects();
    Kavo::TRect<int32_t> BodyRect() const;

    // ---- Predicates ----
    bool IsOnBoard() const { return onBoard; }
    bool IsActiveOnBoard() const;
    /// A garden plant on the board that the tool of that cursor kind answers: water for the can, fertiliser,
    /// bug spray and music for theirs.
    bool CanUseToolOn(int32_t cursorKind) const;
    /// Off the ground for every cell rule: dead, squashed, carried off by a bungee zombie or a squash in mid-jump.
    bool NotOnGround() const;
    bool IsBeingGrabbed() const { return bungeeState != 0; }
    bool ProducesSun() const;
    bool IsSpikePlant() const { return seedType == SeedType::SPIKEWEED || seedType == SeedType::SPIKEROCK; }
    /// The kind a plant counts as: the imitated kind for an imitater that has one.
    SeedType EffectiveType() const;

    // ---- The kinds' table lookups ----
    static int32_t GetCost(const FenkGameState& app, SeedType type, SeedType imitated);
    static int32_t GetRefreshTime(SeedType type, SeedType imitated);
    static std::wstring GetNameString(SeedType type, SeedType imitated);
    static std::wstring GetTooltipString(SeedType type);
    static Kavo::Image* DefinitionImage(SeedType type);
    static void PreloadResources(SeedType type);
    static bool IsNocturnal(SeedType type);
    static bool IsAquatic(SeedType type);
    static bool IsUpgrade(SeedType type);
    static bool IsCoffeeBean(SeedType type) { return type == SeedType::INSTANT_COFFEE; }
    /// Whether the plant may be replaced by the upgrade packet.
    bool IsUpgradableTo(SeedType upgrade) const;
    /// As `IsUpgradableTo`, but a kernel-pult also takes a cob cannon as its right half.
    bool AcceptsUpgradePacket(SeedType upgrade) const;

    // ---- The tick and the animation (PlantUpdate.cpp) ----
    bool CanActNow() const;
    void Update();
    void UpdateBehaviour();
    void TickAnimation();
    void UpdateReanim(int32_t steps);
    void PositionReanim(int32_t steps);
    void PlayBodyAnim(const char* label, int32_t loopType, int32_t blendFrames, float rate);
    void PlayIdle(float rate);
    void TickBlink();
    /// The looks of PlantLooks.cpp: the body's tint, and the worn faces by thirds of the full health.
    void TintBodyReanim();
    void ShowNutWear();
    void ShowGarlicWear();
    void ShowPumpkinWear();
    void StartBlink();
    void StopBlink();
    /// The blink reanimation for the kind (a nut's twitch, one of three heads, the split pea's rear), riding its
    /// face; null when the carrier or the label is missing.
    Reanimation* MakeBlinkOverlay() const;

    // ---- Drawing (PlantDraw.cpp), with the graphics translated to the plant's place ----
    void Draw(Kavo::Graphics* g);
    void DrawGroundShadow(Kavo::Graphics* g, float offsetX, float offsetY) const;

    // ---- Targeting and firing (PlantUpdate.cpp) ----
    uint32_t AttackHitFlags(int32_t attackKind) const;
    Kavo::TRect<int32_t> AttackRect(int32_t attackKind) const;
    Zombie* PickTarget(int32_t atRow, int32_t attackKind) const;
    void TickLaunchCounter();
    bool TryStartShot(int32_t atRow, int32_t attackKind);
    void TickShotCountdown();
    void LaunchProjectile(Zombie* target, int32_t atRow, int32_t attackKind);
    void HeadOffset(int32_t& outX, int32_t& outY) const;
    bool ThreepeaterTryShot();
    bool StarfruitTryShot();
    bool StarfruitHasTarget() const;
    void StarfruitLaunch();

    // ---- Producers and utility plants (PlantProducers.cpp) ----
    /// The kind's own step of the update, after the shot and state countdowns.
    void UpdateKind();
    void UpdateProducer();
    void UpdateSunShroom();
    void UpdateGraveBuster();
    void UpdateSpikes();
    void StartSpikeAttack();
    /// A vehicle or a gargantuar wears a spikerock down by 50; it dies at 0.
    void WearSpikerock();
    /// A zombie near enough, within a row, to make a scaredy-shroom hide.
    bool IsScared() const;
    void UpdateScaredy();
    void UpdateCactus();
    void UpdateUmbrella();
    void UpdateFlowerPot();
    void UpdateLilyPad();
    /// The cob cannon (PlantCobCannon.cpp): charging and arming, the touch that aims an armed one (false when it
    /// does nothing: not armed, the finger holds something, or another finger already aims it) and the launch at
    /// the chosen point.
    void UpdateCobCannon();
    bool TakeCobCannonTouch(int32_t atX, int32_t atY, int32_t touchFlag);
    void LaunchCob(int32_t atX, int32_t atY);
    /// The magnets (PlantMagnets.cpp): the magnet-shroom takes one zombie's metal (or a ladder off the ground) and
    /// holds it while it recharges; the gold magnet draws up to five coins in and banks them as they arrive.
    void UpdateMagnet();
    void UpdateGoldMagnet();
    /// The zombie a magnet-shroom takes metal from: the nearest in reach, by corner distance and rows apart.
    Zombie* MagnetPickZombie() const;
    void PullMetalFromZombie(Zombie& zombie);
    /// Slot 0 for the magnet-shroom, the first empty of five for the gold magnet; null when none is free.
    MetalItem* FreeMetalSlot();
    Coin* NearestCollectibleCoin() const;
    void PullCoins();
    /// Another gold magnet on the ground in the first half of its pull.
    bool AnyGoldMagnetPulling() const;
    bool HasMetalToShow() const;
    /// The held items, with the graphics translated to the plant's place.
    void DrawHeldMetal(Kavo::Graphics* g) const;
    /// Turns the peas and snow peas that pass it (ProjectileKinds.cpp).
    void UpdateTorchwood();
    /// Area damage of the fume-shroom, gloom-shroom and spikes over the attack rectangle.
    void HurtRivuvovInAttackRect(int32_t damage, uint32_t damageFlags);

    // ---- One-shot plants (PlantOneShots.cpp) ----
    /// Fires the kind's one-shot effect; `zombie` is the one a potato mine always hits, or null.
    void TriggerEffect(Zombie* zombie);
    void FreezeAllRivuvov();
    void ScorchRow(int32_t atRow);
    void GustAwayFlyers();
    void ClearCellAfterDoom();
    void UpdateDoomOrIce();
    void UpdateBlover();
    void UpdateCoffeeBean();
    void UpdatePotatoMine();
    void UpdateSquash();
    Zombie* SquashPickTarget() const;
    void SquashLanding();
    void UpdateChomper();
    void UpdateTangleKelp();
    void UpdateImitater();
    /// The imitater gives way to the kind it copies, marked as an imitation.
    void BecomeImitatedPlant();
    /// A bowling level's nut: rolls right, bounces between rows off the zombies it hits.
    void UpdateRollingNut();
    void DropBounceCoins(int32_t cx, int32_t cy);
    /// The smallest gap between the attack rectangle and a reachable zombie of the row, from 1000 down.
    int32_t NearestZombieGap() const;

    // ---- Effects ----
    Reanimation* BodyReanim() const;
    Reanimation* HeadReanim() const;

private:
    void SetUpKind(float yOffset);
    void NotePlanted();
    void AddPotatoLight(float rate);
    void LaunchAtMoment();
    void ReturnToIdle(int32_t dt);
    void BlendHeadTo(Reanimation* head, const char* label) const;
    void AddShotCloud(ParticleType type, int32_t atX, int32_t atY);
    void DrawCrushed(Kavo::Graphics* g, float offsetX, float offsetY) const;
    void DrawPumpkinBack(Kavo::Graphics* g) const;
    /// The pulse of an upgrade packet that may go on this plant, or the grey of the plant in a glove.
    bool IsUpgradeHighlighted(Kavo::Color& colour) const;
    /// In the garden, greys the body for every finger holding a tool the plant does not want; a pot takes the
    /// colour of the plant it carries when that plant wants it.
    void TintForGardenTools(Reanimation& body) const;
    void AddHead(PoolId& id, const char* label, const char* attachTo, float yOffset, float rate);
};

/// Whether a packet of this kind places a zombie (the I-Zombie packets).
constexpr bool IsZombieSeedType(SeedType type) {
    return SeedNumber(type) >= SeedNumber(SeedType::IZOMBIE_FIRST) &&
           SeedNumber(type) <= SeedNumber(SeedType::IZOMBIE_LAST);
}
