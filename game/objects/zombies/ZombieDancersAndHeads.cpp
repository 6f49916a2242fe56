// The dancers, the yeti, the plant-headed zombies and the divadorazivu.

#include "game/board/Board.h"
#include "game/objects/Zombie.h"

using P = ZombiePhase;

namespace {

// Layout x left of which a yeti on the board has been seen.
constexpr int32_t kYetiSeenX = 900;
constexpr int32_t kYetiAchievement = 7;
constexpr float kYetiFleeSpeed = 0.8f;

}  // namespace

void Zombie::UpdateYeti() {
    if (hypnotised || !hasHead || IsDeadOrDying()) return;
    if (IsOnBoard() && board != nullptr && x < kYetiSeenX) board->GrantAchievement(kYetiAchievement, true);
    if (phase == P::Normal && phaseCountdown <= 0) {
        phase = P::YetiFlee;
        hasProp = false;  // it walks backwards from now on
        velX = kYetiFleeSpeed;
    }
}
