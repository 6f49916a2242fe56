// The zomboni and the bobsled team: the ice the zomboni lays and the sled that glides on it.

#include <algorithm>
#include <limits>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Zombie.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// Layout values of the 1024x768 field.
constexpr float kIceLeftEdge = 25.0f;
// On a roof stage ice never reaches further left than 724.
constexpr float kRoofIceLeftEdge = 224.0f + 500.0f;
constexpr float kIceLayingEnd = 800.0f + 224.0f;
constexpr int32_t kIceLasts = 3000;
constexpr int32_t kSledIceLasts = 500;
constexpr int32_t kSledWearDamage = 6;
constexpr int32_t kSledCrashTicks = 150;

}  // namespace

// Sets the speed, then lays ice in the zomboni's row. The speed part runs even without a board;
// the row check protects the per-row ice arrays.
void Zombie::UpdateZomboni() {
    if (!wrecked) {
        if (posX > 400.0f) {
            // Slows the zomboni as it moves left: 0.25 from 700 on, 0.15 at 500, about 0.1 at 400.
            // Beyond that point the last speed is kept.
            velX = CurveValueAtTimeF(300.0f, 700.0f, std::clamp(posX, 300.0f, 700.0f), 0.05f, 0.25f, CurveType::Linear);
        }
    } else if (velX > 0.0005f) {
        // A wreck rolls to a near stop; from 0.25 this takes about 500 updates.
        velX -= 0.0005f;
    }
    if (board == nullptr || row < 0 || row >= kGridRows) return;
    const auto at = static_cast<size_t>(row);
    const float edge = board->StageHasRoof() ? kRoofIceLeftEdge : kIceLeftEdge;
    const float start = std::max(posX + 118.0f, edge);
    // The minimum lets the ice grow only to the left, so a second zomboni further right cannot
    // shorten it.
    board->state.iceX[at] = std::min(board->state.iceX[at], static_cast<int32_t>(start));
    // The countdown is renewed on each update once posX is below 906, so the ice starts to age
    // only after the laying stops.
    if (start < kIceLayingEnd) {
        const bool lasting = app != nullptr && app->mGameMode == GameMode::BobsledBonanza;
        board->state.iceCountdown[at] = lasting ? std::numeric_limits<int32_t>::max() : kIceLasts;
    }
}

// Runs for each member of the team, but only the one at place 0 cuts the team's links and takes
// the wear damage.
void Zombie::UpdateBobsled() {
    const int32_t place = GetBobsledPosition();
    if (phase == P::SledCrash) {
        if (phaseCountdown > 0) return;
        phase = P::Normal;
        // Clearing both sides of each link turns the riders into separate zombies, each with a
        // walking speed of its own.
        if (place == 0 && board != nullptr) {
            for (PoolId& id : followerZombieIds) {
                if (Zombie* rider = board->ZombieTryToGet(id)) {
                    rider->leaderZombieId = 0;
                    rider->RollWalkSpeed();
                }
                id = 0;
            }
            RollWalkSpeed();
        }
        return;
    }
    if (phase != P::SledPush && phase != P::SledGlide) return;
    if (phase == P::SledPush && CounterMet(phaseCountdown, 0, Ticks())) {
        phase = P::SledGlide;
        PlayBodyAnim("anim_jump", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 20.0f);
    } else if (phase == P::SledGlide) {
        const Reanimation* body = BodyReanim();
        const float k = body != nullptr ? body->mAnimTime * 50.0f : 0.0f;
        // Places 1 and 3 climb from 8 and the others from -9, all to 18. Halfway through the clip
        // that is 13 and 4.5.
        const bool outer = place == 1 || place == 3;
        altitude =
            CurveValueAtTimeF(0.0f, 50.0f, std::clamp(k, 0.0f, 50.0f), outer ? 8.0f : -9.0f, 18.0f, CurveType::Linear);
    }
    if (board == nullptr || row < 0 || row >= kGridRows) return;
    const auto at = static_cast<size_t>(row);
    // Ice under a sled is topped up to at least 500, while a longer countdown stays as it is.
    board->state.iceCountdown[at] = std::max(board->state.iceCountdown[at], kSledIceLasts);
    // iceX is the ice's left edge, so the sled wears down once it has run past it.
    if (place == 0 && posX + 10.0f < static_cast<float>(board->state.iceX[at])) {
        TakeDamage(kSledWearDamage, DamageFlags::Quiet);
    }
}

void Zombie::BobsledCrash() {
    if (board == nullptr) return;
    auto crash = [](Zombie& member) {
        member.phase = P::SledCrash;
        member.phaseCountdown = kSledCrashTicks;
        member.altitude = 0.0f;
        member.StartWalkAnim(0);
    };
    // The leader changes clip first, so the rate the riders copy below is that of its walk.
    crash(*this);
    hitRect = {36, 0, 42, 115};
    const Reanimation* body = BodyReanim();
    for (const PoolId id : followerZombieIds) {
        Zombie* rider = board->ZombieTryToGet(id);
        if (rider == nullptr) continue;
        crash(*rider);
        rider->posY = posY;
        rider->velX = velX;
        if (Reanimation* riderBody = rider->BodyReanim()) {
            // Random starting points keep the riders from walking in step; the cap holds the time
            // below 1.
            riderBody->mAnimTime = std::min(RandomFloatRange(0.0f, 1.0f), 0.999f);
            if (body != nullptr) riderBody->mAnimRate = body->mAnimRate;
        }
    }
}
