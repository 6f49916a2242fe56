#pragma once

#include <cstdint>

/// What one entry of the board's render list draws. The numbers are the list's own and never stored.
enum class RenderObjectType : int32_t {
    Coin = 0,
    Projectile = 1,
    Zombie = 2,
    ZombieShadow = 3,
    BungeeTarget = 4,
    Plant = 5,
    GardenPlantOverlay = 6,
    MagnetLoad = 7,
    PlacementPreview = 8,
    ParticleSystem = 9,
    Reanimation = 10,
    IceTrail = 11,
    Interface = 12,
    Fog = 13,
    ModeWeather = 14,
    TopBar = 15,
    Backdrop = 16,
    HouseFront = 17,
    CoinBank = 18,
    ProjectileShadow = 19,
    Mower = 20,
    Fade = 21,
    BossPart = 22,
    GridItem = 23,
    ZenItemOverlay = 24,
};

/// One entry of the board's render list: what to draw, where it sorts and what it draws. `object` is the game
/// object, or null for a layer; `number` is the row of an ice trail, the part of a boss, 0 otherwise.
struct RenderItem {
    RenderObjectType type = RenderObjectType::Backdrop;
    int32_t order = 0;
    const void* object = nullptr;
    int32_t number = 0;
};

/// Fixed render orders of the board's whole-board layers.
namespace render_order {
inline constexpr int32_t kBackdrop = 100000;
inline constexpr int32_t kTopBarInPlay = 100001;
inline constexpr int32_t kGround = 200002;
inline constexpr int32_t kShadow = 200003;
inline constexpr int32_t kZombiesWonMask = 301000;
inline constexpr int32_t kRoofChimney = 303000;
inline constexpr int32_t kBungeeTarget = 305000;
inline constexpr int32_t kOverlay = 307000;
inline constexpr int32_t kObjects = 400000;
inline constexpr int32_t kFog = 500000;
inline constexpr int32_t kWeather = 500003;
inline constexpr int32_t kCoinBank = 600000;
inline constexpr int32_t kInterface = 700000;
inline constexpr int32_t kTopBarOutsidePlay = 800000;
inline constexpr int32_t kFade = 900000;
}  // namespace render_order

/// Sorts the entries by order. Ties never depend on addresses: entries without an object come first, by their
/// number, then objects in the order they were added (the sort is stable).
void SortRenderList(RenderItem* first, RenderItem* last);
