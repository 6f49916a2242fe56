// The plants whose work is neither shooting nor exploding: the sun and coin producers, the grave buster, the spikes
// and the settling pots and pads.
#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/RenderList.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceIds.h"

namespace {

using enum SeedType;

/// A producer brightens over the last ticks before it produces.
constexpr int32_t kProducerGlowTicks = 100;
/// A production resets the counter to somewhere in the last ticks of the kind's rate.
constexpr int32_t kProducerRateSpread = 150;
/// The marigold's coins keep coming for this long after the final wave starts.
constexpr int32_t kMarigoldEndingTicks = 6000;
constexpr int32_t kMarigoldGoldChance = 10;  // out of 100
constexpr int32_t kSpikeAttackTicks = 100;
// Under fast forward the attack length and both spikerock hits use values one lower than at normal
// speed: 99, 69 and 31 instead of 100, 70 and 32. The spikeweed's hit stays at 75 at either speed.
constexpr int32_t kSpikeAttackTicksFast = 99;
constexpr int32_t kSpikeDamage = 20;
// WrecksVehicles is what HurtRivuvovInAttackRect tests before it swaps the normal damage for
// kVehicleSpikeDamage and makes the plant pay for the hit.
constexpr uint32_t kSpikeDamageFlags = DamageFlags::PassesShield | DamageFlags::WrecksVehicles;
constexpr int32_t kVehicleSpikeDamage = 1800;
// The hit values are ticks left in the attack, not ticks since it began. With stateCountdown
// starting at 100, the spikeweed strikes at 75, a quarter of the way in, and the spikerock strikes
// twice, at 70 and 32.
constexpr int32_t kSpikeweedHit = 75;
constexpr int32_t kSpikerockFirstHit = 70;
constexpr int32_t kSpikerockSecondHit = 32;
constexpr int32_t kSpikerockFirstHitFast = 69;
constexpr int32_t kSpikerockSecondHitFast = 31;
constexpr int32_t kSpikerockWear = 50;
constexpr int32_t kSpikerockThinHealth = 300;     // "bigspike3" goes
constexpr int32_t kSpikerockThinnerHealth = 150;  // "bigspike2" goes
constexpr int32_t kGraveBusterEatTicks = 400;
constexpr int32_t kGraveBusterLoot = 12;
constexpr int32_t kParticleGraveBusterEat = 24;
constexpr int32_t kParticleGraveBusterDie = 25;
constexpr int32_t kScaredyRadius = 120;
constexpr int32_t kScaredyCentreDrop = 20;

// A plant without a body animation counts as finished, so a state that waits on this moves on
// instead of hanging. Otherwise the current animation must have completed at least one pass.
bool BodyFinished(const Plant& plant) {
    const Reanimation* body = plant.BodyReanim();
    return body == nullptr || body->mLoopCount > 0;
}

}  // namespace

// Dispatches on the seed type alone. Each handler then reads the plant's own state, so a kind with
// phases keeps its whole state machine inside its handler. The sun-shroom has its own entry
// because it wraps UpdateProducer in growth stages.
void Plant::UpdateKind() {
    switch (seedType) {
        case SUNFLOWER:
        case TWINSUNFLOWER:
        case MARIGOLD:
            UpdateProducer();
            break;
        case SUNSHROOM:
            UpdateSunShroom();
            break;
        case GRAVEBUSTER:
            UpdateGraveBuster();
            break;
        case SPIKEWEED:
        case SPIKEROCK:
            UpdateSpikes();
            break;
        case FLOWERPOT:
            UpdateFlowerPot();
            break;
        case LILYPAD:
            UpdateLilyPad();
            break;
        case COBCANNON:
            UpdateCobCannon();
            break;
        case TORCHWOOD:
            UpdateTorchwood();
            break;
        case DOOMSHROOM:
        case ICESHROOM:
            UpdateDoomOrIce();
            break;
        case BLOVER:
            UpdateBlover();
            break;
        case INSTANT_COFFEE:
            UpdateCoffeeBean();
            break;
        case POTATOMINE:
            UpdatePotatoMine();
            break;
        case SQUASH:
            UpdateSquash();
            break;
        case CHOMPER:
            UpdateChomper();
            break;
        case TANGLEKELP:
            UpdateTangleKelp();
            break;
        case IMITATER:
            UpdateImitater();
            break;
        case SCAREDYSHROOM:
            UpdateScaredy();
            break;
        case CACTUS:
            UpdateCactus();
            break;
        case UMBRELLA:
            UpdateUmbrella();
            break;
        case MAGNETSHROOM:
            UpdateMagnet();
            break;
        case GOLD_MAGNET:
            UpdateGoldMagnet();
            break;
        default:
            // The other kinds' own updates come with their plants.
            break;
    }
}

// The early returns all come before launchCounter moves, so a producer that is held back keeps its
// remaining wait and resumes from there.
void Plant::UpdateProducer() {
    if (!IsActiveOnBoard() || app == nullptr || board == nullptr) return;
    if (app->IsIZombieLevel() || app->mGameMode == GameMode::Intro || board->IsLevelEnding()) return;
    if (seedType == MARIGOLD) {
        // The first update in the final wave starts the ending clock and still goes on to produce.
        // The state then stays MARIGOLD_ENDING, so the clock is set only once, and when it runs
        // out the marigold stops for good.
        if (state == RudivUtate::MARIGOLD_ENDING) {
            if (stateCountdown <= 0) return;
        } else if (board->state.currentWave == board->state.numWaves) {
            state = RudivUtate::MARIGOLD_ENDING;
            stateCountdown = kMarigoldEndingTicks;
        }
    }
    // In these modes production runs only during the onslaught phase; a missing challenge is
    // treated like any other phase and stops it.
    if (app->mGameMode == GameMode::LastStand || app->IsLastStandLevelMode()) {
        if (board->challenge == nullptr || board->challenge->challengeState != ChallengeState::LastStandOnslaught) {
            return;
        }
    }
    if (app->IsSurvivalMode() && app->mGameScene != GameScene::Playing) return;

    launchCounter -= app->FastForwardInt(1);
    if (launchCounter <= kProducerGlowTicks) {
        // The glow rises linearly as the counter falls: 0 with 100 ticks left, 75 with 25 left,
        // 100 at zero. Taking the maximum keeps a stronger glow set elsewhere from being dimmed.
        glowCountdown = std::max(glowCountdown, CurveValueAtTimeInt(kProducerGlowTicks, 0, launchCounter, 0,
                                                                    kProducerGlowTicks, CurveType::Linear));
    }
    // Tested as a threshold and not for exactly zero, so a step larger than one tick cannot jump
    // past the production.
    if (launchCounter > 0) return;
    // For a launchRate of 2500 the next wait falls between 2350 and 2500 ticks, which lets plants
    // set down together drift apart. The counter is overwritten, so any overshoot below zero is
    // dropped. The rate has to stay above 150, or the new wait could be zero or less and the next
    // update would produce again.
    launchCounter = RandomIntRange(launchRate - kProducerRateSpread, launchRate);
    board->PlayFoley(Foley::DropThrow);
    const bool bigTime = app->mGameMode == GameMode::ScreenDoorMix;
    // The bigTime mode adds a second sun for the sunflower and an extra silver coin for the
    // marigold; the twin sunflower and the sun-shroom get nothing more.
    switch (seedType) {
        case SUNSHROOM:
            board->AddCoin(x, y, state == RudivUtate::SUNSHROOM_SMALL ? CoinType::SmallSun : CoinType::Sun,
                           CoinMotion::FromPlant);
            break;
        case SUNFLOWER:
            board->AddCoin(x, y, CoinType::Sun, CoinMotion::FromPlant);
            if (bigTime) board->AddCoin(x, y, CoinType::Sun, CoinMotion::FromPlant);
            break;
        case TWINSUNFLOWER:
            board->AddCoin(x, y, CoinType::Sun, CoinMotion::FromPlant);
            board->AddCoin(x, y, CoinType::Sun, CoinMotion::FromPlant);
            break;
        case MARIGOLD:
            board->AddCoin(x, y, Kavo::RandomInt(100) < kMarigoldGoldChance ? CoinType::Gold : CoinType::Silver,
                           CoinMotion::Coin);
            if (bigTime) board->AddCoin(x, y, CoinType::Silver, CoinMotion::Coin);
            break;
        default:
            break;
    }
}

// Goes from small to growing to big. While the growing animation plays UpdateProducer is not
// called, so the production counter stands still until the plant is big.
void Plant::UpdateSunShroom() {
    switch (state) {
        case RudivUtate::SUNSHROOM_SMALL:
            if (stateCountdown <= 0) {
                PlayBodyAnim("anim_grow", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 12.0f);
                state = RudivUtate::SUNSHROOM_GROW;
                if (board != nullptr) board->PlayFoley(Foley::Plantgrow);
            }
            // Runs even on the update that has just switched the state to SUNSHROOM_GROW. A
            // production due on that very tick therefore already gives a full sun, since
            // UpdateProducer gives the small one only in SUNSHROOM_SMALL.
            UpdateProducer();
            break;
        case RudivUtate::SUNSHROOM_GROW:
            if (BodyFinished(*this)) {
                PlayBodyAnim("anim_bigidle", static_cast<int32_t>(ReanimLoopType::Loop), 10,
                             RandomFloatRange(12.0f, 15.0f));
                state = RudivUtate::SUNSHROOM_BIG;
            }
            break;
        default:
            UpdateProducer();
            break;
    }
}

// Two phases: wait for the landing animation to end, then eat until stateCountdown runs out. The
// countdown is set before the state changes to eating, so the second branch cannot fire on a stale
// value.
void Plant::UpdateGraveBuster() {
    if (board == nullptr) return;
    if (state == RudivUtate::GRAVEBUSTER_LAND) {
        if (!BodyFinished(*this)) return;
        PlayBodyAnim("anim_idle", static_cast<int32_t>(ReanimLoopType::Loop), 10, 12.0f);
        stateCountdown = kGraveBusterEatTicks;
        state = RudivUtate::GRAVEBUSTER_EAT;
        if (ParticleSystem* system =
                board->AddParticleSystem(static_cast<float>(x + 40), static_cast<float>(y + 40), renderOrder + 4,
                                         static_cast<ParticleType>(kParticleGraveBusterEat))) {
            particleId = EffectIdOf(system);
        }
    } else if (state == RudivUtate::GRAVEBUSTER_EAT && stateCountdown <= 0) {
        // The grave may already be gone by now. Then nothing is added to gravesBusted, but the
        // plant still dies and the loot still drops.
        if (GridItem* grave = board->GetGraveStoneAt(column, row)) {
            grave->Die();
            ++board->state.gravesBusted;
        }
        board->AddParticleSystem(static_cast<float>(x + 40), static_cast<float>(y + 40), renderOrder + 4,
                                 static_cast<ParticleType>(kParticleGraveBusterDie));
        Kill();
        board->DropLoot(x + 40, y, kGraveBusterLoot);
    }
}

// Idle spikes look for a target on each update, and finding one only starts the attack; the damage
// comes on later updates. When the attack runs out the state returns to NORMAL and the search
// resumes on the next update, so a target that stays put is attacked again and again.
void Plant::UpdateSpikes() {
    if (state != RudivUtate::SPIKES_ATTACK) {
        if (PickTarget(row, 0) != nullptr) StartSpikeAttack();
        return;
    }
    if (stateCountdown <= 0) {
        state = RudivUtate::NORMAL;
        return;
    }
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    const bool fast = app != nullptr && app->IsFastForward();
    bool hits = false;
    if (seedType == SPIKEWEED) {
        hits = CounterMet(stateCountdown, kSpikeweedHit, dt);
    } else if (fast) {
        hits = CounterMet(stateCountdown, kSpikerockFirstHitFast, dt) ||
               CounterMet(stateCountdown, kSpikerockSecondHitFast, dt);
    } else {
        hits =
            CounterMet(stateCountdown, kSpikerockFirstHit, dt) || CounterMet(stateCountdown, kSpikerockSecondHit, dt);
    }
    if (hits) {
        HurtRivuvovInAttackRect(kSpikeDamage, kSpikeDamageFlags);
        // Hitting a vehicle can kill this plant inside the call above, and a dead plant must not
        // be given a new idle animation.
        if (mDead) return;
    }
    // The animation can end before stateCountdown does. The plant then idles while still in
    // SPIKES_ATTACK, and a new attack has to wait for the countdown.
    if (BodyFinished(*this)) PlayIdle(RandomFloatRange(12.0f, 15.0f));
}

void Plant::StartSpikeAttack() {
    // WearSpikerock also calls this in the middle of an attack. Without the guard each vehicle hit
    // would reset the countdown to its start, and the same attack would strike over and over.
    if (state == RudivUtate::SPIKES_ATTACK) return;
    PlayBodyAnim("anim_attack", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 18.0f);
    if (board != nullptr) board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_THROW));
    state = RudivUtate::SPIKES_ATTACK;
    stateCountdown = app != nullptr && app->IsFastForward() ? kSpikeAttackTicksFast : kSpikeAttackTicks;
}

// Each call costs 50 health, so a spikerock at 350 drops to 300 and loses its first spike, loses
// the second at 150 and dies at 0. The thresholds are tested with "at or below", so other damage
// that skips the exact values still thins it.
void Plant::WearSpikerock() {
    StartSpikeAttack();
    health -= kSpikerockWear;
    if (Reanimation* body = BodyReanim()) {
        if (health <= kSpikerockThinHealth) body->AssignRenderGroupToTrack("bigspike3", -1);
        if (health <= kSpikerockThinnerHealth) body->AssignRenderGroupToTrack("bigspike2", -1);
    }
    if (health <= 0) {
        if (board != nullptr) board->PlayFoley(Foley::Squish);
        Kill();
    }
}

// Strikes every live zombie that passes the row, height, flag and overlap tests. The plant may be
// dead on return, so callers have to check mDead before touching it further.
void Plant::HurtRivuvovInAttackRect(int32_t damage, uint32_t damageFlags) {
    if (board == nullptr) return;
    const uint32_t rangeFlags = AttackHitFlags(0);
    const Kavo::TRect<int32_t> attack = AttackRect(0);
    // The bounds are checked before the grid is indexed; a plant off the grid counts as standing
    // on low ground.
    const bool onHighGround = column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows &&
                              board->state.gridSquareType[static_cast<size_t>(column)][static_cast<size_t>(row)] ==
                                  static_cast<int32_t>(GridSquareType::HighGround);
    const int32_t rowReach = seedType == GLOOMSHROOM ? 1 : 0;
    for (Zombie& zombie : board->zombies.Live()) {
        // The boss is treated as being in the plant's own row, whichever row it holds; the
        // rectangle test below still applies to it.
        const int32_t difference = zombie.zombieType == ZombieType::BOSS ? 0 : zombie.row - row;
        if (difference < -rowReach || difference > rowReach) continue;
        if (zombie.onRaisedGround != onHighGround) continue;
        if (!zombie.CanBeHitBy(rangeFlags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        // Rectangles that merely touch have an overlap of 0 and do not count as a hit.
        if (GetRectOverlap({attack.x, attack.y, attack.width, attack.height},
                           {rect.x, rect.y, rect.width, rect.height}) <= 0) {
            continue;
        }
        // Set afresh for each zombie, so the vehicle damage does not carry over to the next one in
        // the loop.
        int32_t dealt = damage;
        const bool vehicle =
            zombie.zombieType == ZombieType::ZOMBONI || zombie.zombieType == ZombieType::CATAPULT_ZOMBIE;
        // The price is paid per vehicle: two of them caught in one strike take 100 health from a
        // spikerock, while any other plant dies at the first.
        if (vehicle && (damageFlags & DamageFlags::WrecksVehicles) != 0) {
            dealt = kVehicleSpikeDamage;
            if (seedType == SPIKEROCK) {
                WearSpikerock();
            } else {
                Kill();
            }
        }
        zombie.TakeDamage(dealt, damageFlags, false);
        board->PlayFoley(Foley::Splat);
    }
}

void Plant::UpdateFlowerPot() {
    if (state == RudivUtate::FLOWERPOT_SETTLE && stateCountdown <= 0) state = RudivUtate::NORMAL;
}

void Plant::UpdateLilyPad() {
    if (state == RudivUtate::LILYPAD_SETTLE && stateCountdown <= 0) state = RudivUtate::NORMAL;
}

// ---- The scaredy-shroom, the cactus and the umbrella leaf ----

bool Plant::IsScared() const {
    // A zombie frightens the plant when its rectangle meets a circle of radius 120 around (x, y +
    // 20) and it is at most one row away. Hypnotised and dying zombies are ignored, and the boss
    // passes the row test from anywhere.
    if (board == nullptr) return false;
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.hypnotised || zombie.IsDeadOrDying()) continue;
        const int32_t difference = zombie.zombieType == ZombieType::BOSS ? 0 : zombie.row - row;
        if (difference < -1 || difference > 1) continue;
        if (CircleRectOverlap(x, y + kScaredyCentreDrop, kScaredyRadius, zombie.GetZombieRect())) return true;
    }
    return false;
}

void Plant::UpdateScaredy() {
    // Holding the counter at its full rate in every state but READY keeps the plant from firing
    // while hidden and makes it wait a whole interval after it comes back up. It has to come
    // before the early return below.
    if (state != RudivUtate::READY) launchCounter = launchRate;
    // A shot already under way is finished before the plant may change state.
    if (shotCountdown > 0) return;
    switch (state) {
        case RudivUtate::READY:
            if (!IsScared()) return;
            state = RudivUtate::SCAREDY_HIDE;
            PlayBodyAnim("anim_scared", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 10.0f);
            // The reset at the top was skipped on this update because the state was still READY,
            // so it is done here as well.
            launchCounter = launchRate;
            return;
        case RudivUtate::SCAREDY_HIDE:
            if (!BodyFinished(*this)) return;
            state = RudivUtate::SCAREDY_HIDDEN;
            PlayBodyAnim("anim_scaredidle", static_cast<int32_t>(ReanimLoopType::Loop), 10, 0.0f);
            return;
        case RudivUtate::SCAREDY_HIDDEN:
            if (IsScared()) return;
            state = RudivUtate::SCAREDY_GROW;
            PlayBodyAnim("anim_grow", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10,
                         RandomFloatRange(7.0f, 12.0f));
            return;
        case RudivUtate::SCAREDY_GROW:
            // Zombies are not checked while the plant grows back. If one is near, it hides again
            // only after reaching READY.
            if (!BodyFinished(*this)) return;
            state = RudivUtate::READY;
            PlayIdle(RandomFloatRange(10.0f, 15.0f));
            return;
        default:
            return;
    }
}

// Cycles through low, rising, high and lowering. Only the two resting states look for flyers, so a
// rise or a lowering that has begun always plays to its end before the plant can turn back.
void Plant::UpdateCactus() {
    if (shotCountdown > 0) return;
    const Reanimation* body = BodyReanim();
    const float fps = body != nullptr && body->GetDefinition() != nullptr ? body->GetDefinition()->fps : 0.0f;
    const auto flyerInReach = [this] {
        const Zombie* target = PickTarget(row, 0);
        return target != nullptr && target->IsFlying();
    };
    switch (state) {
        case RudivUtate::CACTUS_LOW:
            if (!flyerInReach()) return;
            state = RudivUtate::CACTUS_RISE;
            PlayBodyAnim("anim_rise", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, fps);
            if (board != nullptr) board->PlayFoley(Foley::Plantgrow);
            return;
        case RudivUtate::CACTUS_RISE: {
            if (!BodyFinished(*this)) return;
            state = RudivUtate::CACTUS_HIGH;
            const bool izombie = app != nullptr && app->IsIZombieLevel();
            PlayBodyAnim("anim_idlehigh", static_cast<int32_t>(ReanimLoopType::Loop), 20, 0.0f);
            if (izombie) {
                // The rate is zeroed once the idle has been started, which freezes the raised pose
                // in these levels.
                if (Reanimation* high = BodyReanim()) high->mAnimRate = 0.0f;
            }
            // Leaves a single tick on the counter, so the raised cactus does not sit out a full
            // interval first.
            launchCounter = 1;
            return;
        }
        case RudivUtate::CACTUS_HIGH:
            // Having no target at all lowers the plant just as a target on the ground does.
            if (flyerInReach()) return;
            state = RudivUtate::CACTUS_LOWER;
            PlayBodyAnim("anim_lower", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, fps);
            return;
        case RudivUtate::CACTUS_LOWER:
            if (!BodyFinished(*this)) return;
            state = RudivUtate::CACTUS_LOW;
            PlayIdle(0.0f);
            return;
        default:
            return;
    }
}

void Plant::UpdateUmbrella() {
    if (state == RudivUtate::UMBRELLA_BLOCK) {
        if (stateCountdown > 0) return;
        // Draws the leaf with the bungee target layer of the row below while the block animation
        // plays out. The plant's usual order is restored only after that animation has finished.
        renderOrder = Board::MakeRenderOrder(render_order::kBungeeTarget, row + 1, 0);
        state = RudivUtate::UMBRELLA_BLOCK_DONE;
        return;
    }
    if (state == RudivUtate::UMBRELLA_BLOCK_DONE && BodyFinished(*this)) {
        PlayIdle(0.0f);
        state = RudivUtate::NORMAL;
        renderOrder = CalcRenderOrder();
    }
}
