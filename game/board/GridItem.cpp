/*
 * Advances the objects that belong to a board cell by one tick and ends them when their time is
 * up. Update picks a handler by item type, and the handlers keep their progress in the record
 * itself, in gridItemState, gridItemCounter and transparentCounter, so nothing is held between
 * ticks outside it. The vase and the rake look through the board's plants and zombies on each pass
 * instead of remembering whom they found. An item ends through Die, which marks the record dead
 * and leaves the memory alone.
 */
#include "game/board/GridItem.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"

namespace {

/// A vase is fully see-through after this many ticks beside a plantern.
constexpr int32_t kVaseSeeThroughMax = 50;
/// Achievement 44: a giant seen through its vase.
constexpr int32_t kGotchaAchievement = 44;

// The rake's reach, its swing and its blow.
constexpr int32_t kRakeReachWidth = 63;
constexpr int32_t kRakeReachHeight = 80;
constexpr uint32_t kRakeRangeFlags = 1;
constexpr float kRakeSwingRate = 20.0f;
constexpr int32_t kRakeSwingTicks = 200;
constexpr float kRakeBlowMoment = 0.8f;
constexpr int32_t kRakeDamage = 1800;

}  // namespace

// Both portal shapes share one handler. Kinds that fall to the default have no work of their own
// here and change only through other calls.
void GridItem::Update() {
    switch (gridItemType) {
        case GridItemType::PortalCircle:
        case GridItemType::PortalSquare:
            UpdatePortal();
            break;
        case GridItemType::Vase:
            UpdateVase();
            break;
        case GridItemType::IZombieBrain:
            UpdateBrain();
            break;
        case GridItemType::Rake:
            UpdateRake();
            break;
        default:
            break;
    }
}

// The counter is the vase's see-through level, kept from 0 to 50. It climbs by one per tick in the
// light and falls by one per tick without it, so 30 ticks of light take 30 ticks to fade again.
void GridItem::UpdateVase() {
    // The developer's look inside: the shift key held clears the vase and nothing else happens.
    if (board->carry->developerKeys && board->carry->isKeyDown && board->carry->isKeyDown(Kavo::KeyCode::Shift)) {
        transparentCounter = std::min(transparentCounter + 1, kVaseSeeThroughMax);
        return;
    }
    // A giant caught in the plantern's light before the vase breaks.
    if (transparentCounter > 0 && Board::IsGargantuarType(zombieType))
        board->GrantAchievement(kGotchaAchievement, true);
    bool lit = false;
    for (const Plant& plant : board->plants.Live()) {
        if (plant.seedType != SeedType::PLANTERN || plant.NotOnGround()) continue;
        // Lights the three by three block around the plantern: a vase in column 4 is reached from
        // columns 3 to 5, while column 6 gives a distance of 2 and fails. One plantern is enough,
        // and more do not speed it up.
        if (std::abs(plant.column - gridX) < 2 && std::abs(plant.row - gridY) < 2) lit = true;
    }
    transparentCounter =
        lit ? std::min(transparentCounter + 1, kVaseSeeThroughMax) : std::max(transparentCounter - 1, 0);
}

// A squished brain stays until gridItemCounter runs out, so whoever sets that state must set the
// counter too. The transparency countdown runs in either state and is held at 0 when the step is
// larger than what is left.
void GridItem::UpdateBrain() {
    const int32_t step = app->FastForwardInt(1);
    if (gridItemState == static_cast<int32_t>(GridItemState::BrainSquished)) {
        gridItemCounter -= step;
        if (gridItemCounter <= 0) Die();
    }
    if (transparentCounter > 0) transparentCounter = std::max(transparentCounter - step, 0);
}

// Used twice per swing: first to set the rake off, then again to choose who takes the blow.
Zombie* GridItem::FindRakeTarget() const {
    const std::array<int32_t, 4> reach{static_cast<int32_t>(posX), static_cast<int32_t>(posY), kRakeReachWidth,
                                       kRakeReachHeight};
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.IsDeadOrDying() || zombie.IsBobsledTeamWithSled() || zombie.row != gridY) continue;
        if (!zombie.CanBeHitBy(kRakeRangeFlags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        // An overlap result of exactly 0 is accepted as well as a positive one.
        if (GetRectOverlap(reach, {rect.x, rect.y, rect.width, rect.height}) >= 0) return &zombie;
    }
    return nullptr;
}

// Attracting and waiting behave alike here: both last until a zombie is in reach. The swing then
// runs on two clocks, the animation for the blow and gridItemCounter for the removal, so a rake
// without a reanimation strikes nobody but still goes away.
void GridItem::UpdateRake() {
    Reanimation* swing = gridItemReanimID != 0 ? ReanimationTryGet(gridItemReanimID) : nullptr;
    const auto state = static_cast<GridItemState>(gridItemState);
    if (state == GridItemState::RakeAttracting || state == GridItemState::RakeWaiting) {
        if (FindRakeTarget() == nullptr) return;
        if (swing != nullptr) swing->mAnimRate = kRakeSwingRate;
        gridItemCounter = kRakeSwingTicks;
        gridItemState = static_cast<int32_t>(GridItemState::RakeSwinging);
        board->PlayFoley(Foley::Swing);
    } else if (state == GridItemState::RakeSwinging) {
        if (swing != nullptr && swing->ShouldTriggerTimedEvent(kRakeBlowMoment)) {
            // The target is looked up afresh because no pointer is kept from the tick that started
            // the swing. The blow can therefore land on another zombie, or on none, and then there
            // is no sound either.
            if (Zombie* zombie = FindRakeTarget()) {
                zombie->TakeDamage(kRakeDamage, 0);
                board->PlayFoley(Foley::Bonk);
            }
        }
        gridItemCounter -= app->FastForwardInt(1);
        if (gridItemCounter <= 0) Die();
    }
}

void GridItem::PlayGraveRiseEffect() {
    // A negative counter marks a stone that has not begun to rise; from 0 on there is no effect.
    if (gridItemCounter >= 0 || board == nullptr) return;
    // Column first, then row. Both must be real cell indices, since a negative one would turn into
    // a huge index in the cast.
    const auto& jitter = board->state.cellJitter[static_cast<size_t>(gridX)][static_cast<size_t>(gridY)];
    const float px = static_cast<float>(board->GridToPixelX(gridX, gridY) + jitter[0] + 14);
    const float py = static_cast<float>(board->GridToPixelY(gridX, gridY) + jitter[1] + 78);
    board->AddParticleSystem(ScaleByArtScaleF(px), ScaleByArtScaleF(py), renderOrder + 1, ParticleType::GRAVESTONERISE);
    board->PlayFoley(Foley::DirtRise);
}

// The ids are forgotten, not followed, so the effects behind them are not ended here. A caller
// that wants its picture gone must kill it first, as UpdatePortal does.
void GridItem::Die() {
    mDead = true;
    gridItemReanimID = 0;
    gridItemParticleID = 0;
}
