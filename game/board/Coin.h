#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ObjectPool.h"
#include "game/objects/Plant.h"

class Board;
namespace Kavo {
class Graphics;
}
class FenkGameState;
struct HitResult;

/// What every coin's hit test asks of the level, taken once per hit test of the board.
struct CoinHitLevel {
    bool whackAZombie = false;
    bool seedPacketPickups = false;
    bool holdingSomething = false;  // the active touch's cursor holds an item
};

/// What every coin's tick asks of the application, taken once per tick of the board: none of it changes while the
/// coins move.
struct CoinTick {
    bool fastForward = false;
    int32_t step = 1;   // the ticks of play this update stands for
    float ff = 1.0f;    // the same as a factor
    bool moves = true;  // the scene lets the coins move
    bool lastStandLevel = false;
};

/// The kinds of collectible. Their numbers are stored in saved levels, so they never change.
enum class CoinType : int32_t {
    None = 0,
    Silver = 1,
    Gold = 2,
    Diamond = 3,
    Sun = 4,
    SmallSun = 5,
    LargeSun = 6,
    FinalSeedPacket = 7,
    Trophy = 8,
    Shovel = 9,
    Almanac = 10,
    CarKeys = 11,
    WateringCan = 12,
    GardenPresent = 13,
    Taco = 14,
    Note = 15,
    UsableSeedPacket = 16,
    MoneyBag = 17,
    AwardPresent = 18,
    DiamondMoneyBag = 19,
    Chocolate = 20,
    AwardChocolate = 21,
    PresentMiniGames = 22,
    PresentPuzzleMode = 23,
    PresentMoreWays = 24,
    AwardPlainPresent = 25,
    Bacon = 26,
};
inline constexpr int32_t kCoinTypeLast = 26;

/// How a coin comes onto the field.
enum class CoinMotion : int32_t {
    FromSky = 0,
    FromSkySlow = 1,
    FromPlant = 2,
    Coin = 3,  // dropped by a zombie or an object
    Collect = 4,
    FromSpill = 5,
    FromRight = 6,
};
inline constexpr int32_t kCoinMotionLast = 6;

/// A coin, sun or pick-up on the field, a plain record in the board's pool "coins". Its position is `posX`,
/// `posY`, the top left corner in layout pixels.
struct Coin {
    FenkGameState* app;
    Board* board;  // null for a coin of the shop
    int32_t row;
    int32_t width;
    int32_t height;
    bool visible;
    int32_t renderOrder;
    float posX;
    float posY;
    float velX;
    float velY;
    float scale;
    bool mDead;
    int32_t fadeCount;
    float collectX;
    float collectY;
    int32_t groundY;
    int32_t age;
    bool isBeingCollected;
    int32_t disappearCounter;  // ticks on the ground
    CoinType coinType;
    CoinMotion coinMotion;
    PoolId attachmentId;
    float collectionDistance;
    SeedType usableSeedType;
    bool needsArrow;
    bool hasArrow;
    bool landed;
    int32_t timesDropped;     // how often a pick-up seed was given back
    PottedPlant gardenPlant;  // what a garden-plant present gives the garden

    void Init(Board& owner, int32_t x, int32_t y, CoinType type, CoinMotion motion);
    /// A coin with no field below it (the coin shop's gifts): it runs whatever the scene, makes no sound of its
    /// own, and its money goes to the profile alone.
    void InitWithoutBoard(FenkGameState& owner, int32_t x, int32_t y, CoinType type, CoinMotion motion);
    void Update();
    /// The same tick with the application's answers given: for the board, which asks once for all its coins.
    void Update(const CoinTick& tick);
    /// The application's answers for one tick of this coin's field (none: the shop's).
    static CoinTick MakeTick(const FenkGameState& app, const Board* field);
    bool HitTest(int32_t x, int32_t y, HitResult& result) const;
    /// The same test with the level's answers given: x and y already in layout pixels.
    bool Holds(float x, float y, const CoinHitLevel& level) const;
    /// The player touched the coin; a negative touch id does nothing.
    void TouchDown(int32_t x, int32_t y, int32_t touchId);
    void Collect();
    /// A held seed-packet pick-up goes back to the ground.
    void ReturnFromCursor();
    void TryAutoCollect();
    void Score();
    void Die();
    void StartFade() { fadeCount = kFadeTicks; }
    int32_t GetDisappearTime() const;
    /// The alpha the coin is drawn with, 0..255.
    int32_t GetAlpha() const;
    /// The colour the coin and its effects are drawn with: white at the coin's alpha.
    Kavo::Color GetColor() const { return Kavo::Color(255, 255, 255, GetAlpha()); }
    /// From the render list, in board coordinates at the art scale.
    void Draw(Kavo::Graphics* g);
    /// Makes the coin's picture effect (sun, silver, gold, diamond) and attaches it; `varied` starts it at a
    /// random frame and speed, as a new coin's.
    void AttachPicture(bool varied);
    /// The seed an award packet shows: the first run's next plant, else the one it holds.
    SeedType GetAwardSeedType() const;
    /// After a saved level is read: the award's seed again and the picture made anew.
    void FixAfterLoad();
    /// Moves, tints and scales the attached picture with the coin.
    void UpdateAttachment();
    void PlayCollectSound() const;
    void PlayArrivalSound() const;
    void PlayLandSound() const;

    bool IsSun() const {
        return coinType == CoinType::Sun || coinType == CoinType::SmallSun || coinType == CoinType::LargeSun;
    }
    bool IsMoney() const {
        return coinType == CoinType::Silver || coinType == CoinType::Gold || coinType == CoinType::Diamond;
    }
    bool IsUnlockPresent() const {
        return coinType == CoinType::PresentMiniGames || coinType == CoinType::PresentPuzzleMode ||
               coinType == CoinType::PresentMoreWays;
    }
    static bool IsLevelAward(CoinType type);
    bool IsLevelAward() const { return IsLevelAward(coinType); }
    float GetBaseScale() const;
    int32_t GetSunValue() const;
    /// Tells the packets this sun has just made affordable (the planting tutorial waits for them).
    void NotifyPacketsMadeAffordable() const;
    int32_t GetCoinValue() const;

    /// Spills `count` coins of the type out of this award, fanned upward; it then stands still for 80 ticks.
    void SpillCoins(CoinType type, int32_t count);
    /// Forgets the spilling coin; every new board starts without one.
    static void ResetSpill();

    static constexpr int32_t kFadeTicks = 15;

private:
    void Start(FenkGameState& owner, Board* field, int32_t x, int32_t y, CoinType type, CoinMotion motion);
    void UpdateFall(const CoinTick& tick);
    void UpdateFade(const CoinTick& tick);
    void UpdateCollected(const CoinTick& tick);
    bool IsFading(const CoinTick& tick) const;
    /// A collected award glides to the middle of the screen and grows to twice its size.
    void UpdateAwardGlide();
    /// An unlock present that has arrived shows its message once per board, then waits for it to go.
    void WaitForUnlockMessage();
    /// The collected level award's sound, spill and effects, then the level's completion.
    void CollectLevelAward(bool endlessAward);
    void StartCollectParticle(ParticleType type) const;
    /// The arrow over a landed award or wanted coin that shows the player where to tap; made once.
    void AttachPickupArrow();
};
