#include "game/board/GridItem.h"

#include <algorithm>
#include <cstdlib>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"

namespace {

/// A vase is fully see-through after this many ticks beside a plantern.
constexpr int32_t kVaseSeeThroughMax = 50;

}  // namespace

void GridItem::Update() {
    // The items' reanimations and particles, the portals' and the rake's steps come with the effects and the
    // zombies' hit rectangles.
    switch (gridItemType) {
        case GridItemType::Vase:
            UpdateVase();
            break;
        case GridItemType::IZombieBrain:
            UpdateBrain();
            break;
        default:
            break;
    }
}

void GridItem::UpdateVase() {
    bool lit = false;
    for (const Plant& plant : board->plants.Live()) {
        if (plant.seedType != SeedType::PLANTERN) continue;
        if (std::abs(plant.column - gridX) < 2 && std::abs(plant.row - gridY) < 2) lit = true;
    }
    transparentCounter =
        lit ? std::min(transparentCounter + 1, kVaseSeeThroughMax) : std::max(transparentCounter - 1, 0);
}

void GridItem::UpdateBrain() {
    const int32_t step = app->FastForwardInt(1);
    if (gridItemState == static_cast<int32_t>(GridItemState::BrainSquished)) {
        gridItemCounter -= step;
        if (gridItemCounter <= 0) Die();
    }
    if (transparentCounter > 0) transparentCounter = std::max(transparentCounter - step, 0);
}

void GridItem::Die() {
    mDead = true;
    gridItemReanimID = 0;
    gridItemParticleID = 0;
}
