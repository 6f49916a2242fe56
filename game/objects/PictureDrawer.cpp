/*
 * Draws ready-made pictures of plants and zombies from the resource catalogue at the scale of the
 * graphics object. DrawSeedOrZombiePicture sends a packet to one of the two PictureDrawer methods,
 * after turning a zombie packet into its zombie type or an imitater into the plant it imitates.
 * Plants find their picture through a table built at compile time, zombies by adding their number
 * to the first zombie picture's id. A kind without a picture draws nothing.
 */
#include "game/objects/PictureDrawer.h"

#include <array>
#include <atomic>
#include <string>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/engine/Drawing.h"
#include "game/modes/challenge/Challenge.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

constexpr int32_t kNoPicture = -1;
/// The kinds from the first up to this one have a zombie picture of their own.
constexpr ZombieType kLastPicturedZombie = static_cast<ZombieType>(25);

struct SeedPicture {
    SeedType seedType;
    int32_t resourceId;
};

/// One row per plant kind: the kinds up to the imitater and the sprout have a baked picture; the explode-o-nut and
/// the giant wall-nut have none, and the reverse repeater borrows the repeater's.
constexpr std::array<SeedPicture, kPlantKindCount> kSeedPictures = [] {
    std::array<SeedPicture, kPlantKindCount> table{};
    for (int32_t seed = 0; seed < kPlantKindCount; ++seed) {
        int32_t id = kNoPicture;
        if (seed <= SeedNumber(SeedType::IMITATER)) {
            // This relies on the catalogue numbering the plant pictures in a row in seed order:
            // seed 3 gets the first id plus 3.
            id = static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00 + seed);
        } else if (seed == SeedNumber(SeedType::SPROUT)) {
            id = static_cast<int32_t>(ResourceId::IMAGE_CACHED_SPROUT);
        }
        table[static_cast<size_t>(seed)] = {static_cast<SeedType>(seed), id};
    }
    return table;
}();

// The kind is tested before it indexes the table. The swap to the repeater stays inside this
// function, so the caller still sees the reverse repeater and knows to mirror it.
int32_t SeedPictureId(SeedType seed) {
    if (!IsPlantKind(seed)) return kNoPicture;
    const SeedType row = seed == SeedType::REVERSE_REPEATER ? SeedType::REPEATER : seed;
    return kSeedPictures[static_cast<size_t>(SeedNumber(row))].resourceId;
}

}  // namespace

void PictureDrawer::DrawSeedPicture(Kavo::Graphics* g, float x, float y, SeedType seed, int32_t variation,
                                    bool centred) const {
    const int32_t id = SeedPictureId(seed);
    // This comes before the variation is looked at, so a sprout variation too needs a seed that
    // has a picture of its own.
    if (id == kNoPicture) return;
    Kavo::Image* image = GetResourceById(id);
    if (variation == kSproutVariation) {
        image = GetResourceById(ResourceId::IMAGE_CACHED_SPROUT);
    } else if (variation == kMarigoldSproutVariation) {
        image = GetResourceById(ResourceId::IMAGE_CACHED_MARIGOLD_SPROUT);
    }
    if (g == nullptr || image == nullptr) return;

    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    float left = x;
    float top = y;
    if (centred) {
        // Centring is horizontal only: y becomes the bottom edge. A picture 101 wide and 120 high
        // at scale 1, drawn at (200, 300), starts at 200 - 50 = 150 and 300 - 120 = 180.
        left = x - static_cast<float>(image->GetWidth() / 2) * g->mScaleX;
        top = y - height * g->mScaleY;
    }
    // The cast drops the fraction towards zero, so 12.7 becomes 12.
    left = static_cast<float>(static_cast<int32_t>(left));
    top = static_cast<float>(static_cast<int32_t>(top));

    if (seed != SeedType::REVERSE_REPEATER) {
        DrawImageScaledF(g, image, left, top, g->mScaleX, g->mScaleY);
        return;
    }
    // Half a picture to the right of and below where the unmirrored one would lie.
    const Kavo::TRect<int32_t> dest(
        static_cast<int32_t>(left + width * 0.5f * g->mScaleX), static_cast<int32_t>(top + height * 0.5f * g->mScaleY),
        static_cast<int32_t>(width * g->mScaleX), static_cast<int32_t>(height * g->mScaleY));
    g->DrawImageMirror(image, dest, Kavo::TRect<int32_t>(0, 0, image->GetWidth(), image->GetHeight()), true);
}

void PictureDrawer::DrawZombiePicture(Kavo::Graphics* g, float x, float y, ZombieType zombie) const {
    const int32_t kind = ZombieTypeNumber(zombie);
    if (kind < 0 || kind > ZombieTypeNumber(kLastPicturedZombie)) {
        static std::atomic<bool> logged{false};
        // The exchange returns the old value, so one line is logged per run, even with several
        // threads; later kinds without a picture pass silently.
        if (!logged.exchange(true)) Kavo::LogLine("zombie picture: no picture for kind " + std::to_string(kind));
        return;
    }
    Kavo::Image* image = GetResourceById(ResourceId::IMAGE_CACHED_ZOMBIE_00 + kind);
    if (g == nullptr || image == nullptr) return;
    DrawImageScaledF(g, image, x, y, g->mScaleX, g->mScaleY);
}

void DrawSeedOrZombiePicture(const PictureDrawer& drawer, Kavo::Graphics* g, SeedType seed, SeedType imitated,
                             int32_t variation, float x, float y, bool centred) {
    if (IsZombieSeedType(seed)) {
        // Zombie pictures take neither the variation nor the centring, so x and y are used as
        // given.
        drawer.DrawZombiePicture(g, x, y, Challenge::IZombieZombieTypeOfPacket(seed));
        return;
    }
    // An imitater whose imitated kind is not a plant keeps its own picture; for other seeds
    // `imitated` is ignored.
    const SeedType drawn = seed == SeedType::IMITATER && IsPlantKind(imitated) ? imitated : seed;
    drawer.DrawSeedPicture(g, x, y, drawn, variation, centred);
}
