// The portals' own life: the opening animation, the pulse with its sparkles, and the closing that removes them.
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"

namespace {

constexpr float kPortalRate = 12.0f;
// These offsets are in board pixels before the art scale; they are added first and the sum is
// scaled.
constexpr int32_t kPortalOffsetX = -45;
constexpr int32_t kSquareShiftX = -4;
constexpr int32_t kSquareShiftY = 25;
constexpr int32_t kCircleSparkleX = -23;
constexpr int32_t kCircleSparkleY = -39;
constexpr int32_t kSquareSparkleX = -31;
constexpr int32_t kSquareSparkleY = -24;

bool IsSquare(const GridItem& item) {
    return item.gridItemType == GridItemType::PortalSquare;
}

// The id may be 0 or outlive its particles, hence the checked lookup. Clearing it afterwards keeps
// a later call from acting on a stale id.
void KillSparkles(GridItem& item) {
    if (ParticleSystem* sparkles = ParticleSystemTryGet(item.gridItemParticleID)) sparkles->Die();
    item.gridItemParticleID = 0;
}

}  // namespace

// Serves a new portal and one that already has its picture: if the stored id still resolves, that
// reanimation is moved and replayed instead of adding a second one. Old sparkles go in both cases,
// and UpdatePortal makes new ones once the opening has played.
void GridItem::OpenPortal() {
    const float x = static_cast<float>(board->GridToPixelX(gridX, gridY) + kPortalOffsetX);
    const float y = static_cast<float>(board->GridToPixelY(0, gridY)) - kPortalRaiseY;
    const float scale = GetArtScale();
    Reanimation* portal = ReanimationTryGet(gridItemReanimID);
    if (portal != nullptr) {
        portal->SetPosition(x * scale, y * scale);
    } else {
        const bool square = IsSquare(*this);
        const float px = square ? x + static_cast<float>(kSquareShiftX) : x;
        const float py = square ? y + static_cast<float>(kSquareShiftY) : y;
        portal = board->AddReanimation(px * scale, py * scale, 0,
                                       square ? ReanimationType::PORTAL_SQUARE : ReanimationType::PORTAL_CIRCLE, false);
        gridItemReanimID = EffectIdOf(portal);
    }
    KillSparkles(*this);
    if (portal != nullptr) portal->PlayAnim("anim_appear", ReanimLoopType::PlayOnceAndHold, 0, kPortalRate);
    board->PlayFoley(Foley::Portal);
}

// Only starts the closing. The item stays in the pool until UpdatePortal sees the animation played
// through once and removes it.
void GridItem::ClosePortal() {
    if (Reanimation* portal = ReanimationTryGet(gridItemReanimID)) {
        portal->PlayAnim("anim_dissapear", ReanimLoopType::PlayOnceAndHold, 0, kPortalRate);
    }
    KillSparkles(*this);
    gridItemState = static_cast<int32_t>(GridItemState::PortalClosing);
}

void GridItem::UpdatePortal() {
    Reanimation* portal = ReanimationTryGet(gridItemReanimID);
    if (gridItemState == static_cast<int32_t>(GridItemState::PortalClosing)) {
        // Without its picture, or a closing to play, a closing portal has nothing left to show.
        if (portal == nullptr || portal->mFrameCount <= 0 || portal->mLoopCount > 0) {
            // The picture must be killed before the item's own Die, which zeroes the id it is
            // found by.
            if (portal != nullptr) portal->Die();
            Die();
        }
        return;
    }
    // A play-once animation with a completed loop means the opening is over. The switch to a
    // looping pulse below makes this test fail from the next tick on, so the sparkles are added
    // once per opening.
    if (portal == nullptr || portal->mLoopType != ReanimLoopType::PlayOnceAndHold || portal->mLoopCount <= 0) return;
    portal->PlayAnim("anim_pulse", ReanimLoopType::Loop, 0, kPortalRate);
    const bool square = IsSquare(*this);
    // Measured from the cell, not from the picture: with the cell at x 200, the circle's sparkles
    // go to 177 and the square's to 169.
    const int32_t x = board->GridToPixelX(gridX, gridY) + (square ? kSquareSparkleX : kCircleSparkleX);
    const int32_t y = board->GridToPixelY(gridX, gridY) + (square ? kSquareSparkleY : kCircleSparkleY);
    ParticleSystem* sparkles =
        board->AddParticleSystem(ScaleByArtScaleF(static_cast<float>(x)), ScaleByArtScaleF(static_cast<float>(y)), 0,
                                 square ? ParticleType::PORTALSQUARE : ParticleType::PORTALCIRCLE);
    // Kept so that KillSparkles can find them when the portal closes or opens again.
    gridItemParticleID = EffectIdOf(sparkles);
}
