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

/// The sort key of the entry added at `index`: its order, then, among equal orders, entries without an object by
/// their number (0..127) and then objects, each in the order added. Never the address, so two runs of one level
/// draw alike. The index (below 2^24) is the key's low part, so the sorted keys name their entries.
constexpr uint64_t MakeRenderSortKey(const RenderItem& item, uint32_t index) {
    const uint32_t biasedOrder = static_cast<uint32_t>(item.order) ^ 0x80000000u;
    const uint32_t tie =
        item.object != nullptr ? (1u << 31) | index : (static_cast<uint32_t>(item.number & 0x7F) << 24) | index;
    return (uint64_t{biasedOrder} << 32) | tie;
}
inline constexpr uint32_t kRenderSortIndexMask = (1u << 24) - 1;
