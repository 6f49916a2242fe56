#pragma once

#include <cstdint>

#include "game/objects/Plant.h"
#include "game/objects/ZombieType.h"

namespace Kavo {
class Graphics;
}

/// Still pictures of plant kinds and zombie kinds, for packets, the finger's held packet, the almanac, the store and
/// dialogs: the baked "cached" images of the catalogue, one per kind. Stateless: the application keeps one.
class PictureDrawer {
public:
    /// Variations of a plant picture: the garden's sprout looks. Any other value draws the kind's own picture.
    static constexpr int32_t kSproutVariation = 15;
    static constexpr int32_t kMarigoldSproutVariation = 19;

    PictureDrawer() = default;
    ~PictureDrawer() = default;

    /// The picture of a plant kind (0..52) at (x, y), at the context's scale. Centred, x names the picture's
    /// horizontal centre and y its bottom edge. The explode-o-nut and the giant wall-nut have no picture; the
    /// reverse repeater is the repeater's, mirrored. Other seed types draw nothing.
    void DrawSeedPicture(Kavo::Graphics* g, float x, float y, SeedType seed, int32_t variation, bool centred) const;

    /// The picture of a zombie kind (0..25) with its top-left corner at (x, y), at the context's scale; any other
    /// kind draws nothing and is logged once.
    void DrawZombiePicture(Kavo::Graphics* g, float x, float y, ZombieType zombie) const;
};

/// A seed's picture outside the board: an imitater that copies a kind draws that kind, a zombie packet its zombie's
/// picture, every other plant kind its own picture with the variation and placement passed through.
void DrawSeedOrZombiePicture(const PictureDrawer& drawer, Kavo::Graphics* g, SeedType seed, SeedType imitated,
                             int32_t variation, float x, float y, bool centred);
