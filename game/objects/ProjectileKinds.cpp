// The flights other than the straight pea's, the plant targets of zombie shots, the splash of the melons and the
// fire pea, the roof and high-ground strikes and the torchwood's conversions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/RenderList.h"
#include "game/engine/Attachment.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"

namespace {

// The blast is centred this far to the right of and below the cob's posX and posY.
constexpr float kCobBlastOffsetX = 80.0f;
constexpr float kCobBlastOffsetY = 40.0f;
constexpr int32_t kCobBlastRadius = 115;
// The kills add up in the board's state from cob to cob, so both need not fall to one blast.
constexpr int32_t kPopcornPartyGargantuars = 2;
constexpr int32_t kPopcornPartyAchievement = 10;

// StepArc calls this before and after a cob's blast and takes the drop as the number killed.
// Leaving out those already dying keeps an earlier kill from being credited to the cob.
int32_t CountLiveGargantuars(const Board& board) {
    int32_t count = 0;
    for (const Zombie& zombie : board.zombies.Live()) {
        if (Board::IsGargantuarType(zombie.zombieType) && zombie.IsOnBoard() && !zombie.IsDeadOrDying()) ++count;
    }
    return count;
}

using enum ProjectileType;

/// The drifting side shots lose this share of their sideways speed every tick.
constexpr double kDriftDecay = 0.97;
// Steering changes only the direction; after each turn the velocity is brought back to this
// length.
constexpr float kHomingSpeed = 2.0f;
constexpr float kHomingWeightPerTick = 0.001f;
/// Lobs look for a target once this far below the top of their arc; 40 lower in a water row.
constexpr float kWaterRowFloorExtra = 40.0f;
// posZ grows downwards. A lob has landed once it is more than 80 below its ground line, while the
// cob goes off when still up to 40 above it.
constexpr float kLobGround = 80.0f;
constexpr float kCobGround = -40.0f;
constexpr float kCobOutOfSight = -700.0f;
constexpr float kCobFallSpeed = 8.0f;
/// A lob tests for targets from launch for this long, rising or not.
constexpr int32_t kLobEarlyTicks = 20;
constexpr int32_t kShotGlowTicks = 25;
constexpr int32_t kParticlePeaSplat = 37;
/// The splash spreads at most this many times the damage over the other zombies (the fire pea: once).
constexpr int32_t kSplashCapFactor = 7;
constexpr int32_t kFirePeaSplashWidth = 100;
constexpr int32_t kTorchwoodPassShift = 40;
constexpr int32_t kTorchwoodPassOverlap = 10;
constexpr float kFirePeaReanimRateLow = 50.0f;
constexpr float kFirePeaReanimRateHigh = 80.0f;

// The posZ a falling lob must pass before it looks for a target; negative values lie above the
// ground line. Butter starts looking at -32 on land and at -32 + 40 = 8 in a water row.
float LobFloor(ProjectileType type) {
    switch (type) {
        case Butter:
            return -32.0f;
        case Basketball:
            return 60.0f;
        case Melon:
        case WinterMelon:
            return -35.0f;
        case Cabbage:
        case Kernel:
            return -30.0f;
        case Cob:
            return -60.0f;
        default:
            return 0.0f;
    }
}

/// The height above its ground line under which a level shot strikes the roof; 0 for kinds that never do.
float RoofClearance(ProjectileType type) {
    switch (type) {
        case SnowPea:
            return 50.0f;
        case Spike:
            return 37.0f;
        case Pea:
        case FirePea:
        case Cob:
            return 34.0f;
        case Spore:
            return 20.0f;
        case Star:
            return 23.0f;
        default:
            return 0.0f;
    }
}

// A cell off the board gives false, and the range is tested before the grid is indexed.
bool IsGridHighGround(const Board& board, int32_t column, int32_t row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows &&
           board.state.gridSquareType[static_cast<size_t>(column)][static_cast<size_t>(row)] ==
               static_cast<int32_t>(GridSquareType::HighGround);
}

// Callers set their own threshold: the zombie tests accept 0 as a touch, the plant test needs more
// than 8.
int32_t Overlap(const Kavo::TRect<int32_t>& a, const Kavo::TRect<int32_t>& b) {
    return GetRectOverlap({a.x, a.y, a.width, a.height}, {b.x, b.y, b.width, b.height});
}

}  // namespace

// The rectangle is taken from a copy, so x and y of the shot itself stay untouched. Adding posZ
// puts a lob's rectangle at its height in the air.
Kavo::TRect<int32_t> Projectile::CurrentHitRect() const {
    Projectile moved = *this;
    moved.x = static_cast<int32_t>(posX);
    moved.y = static_cast<int32_t>(posY + posZ);
    return moved.GetHitRect();
}

// The target is looked up by id at each call. One that has left the pool, or that these damage
// flags cannot hit now, gives null, and StepHoming flies on with the last velocity.
Zombie* Projectile::HomingTarget() const {
    if (board == nullptr) return nullptr;
    Zombie* target = board->zombies.TryGet(targetZombieId);
    return target != nullptr && target->CanBeHitBy(damageRangeFlags) ? target : nullptr;
}

// Forward speed is fixed at the pea's and velX is not read. The sideways speed fades, so the shift
// has a limit: a velY of 3 with f at 1 ends about 3 / 0.03 = 100 pixels off its starting line.
void Projectile::StepDrift(float f) {
    posX += kPeaSpeed * f;
    posY += velY * f;
    // The power fits the loss to the step: an f of 2 leaves 0.97 * 0.97 = 0.9409, as two single
    // ticks would.
    velY = static_cast<float>(static_cast<double>(velY) * std::pow(kDriftDecay, static_cast<double>(f)));
    shadowY += velY * f;
}

void Projectile::StepFree(float f) {
    posY += velY * f;
    posX += velX * f;
    shadowY += velY * f;
    // A level shot keeps the row it was given; one moving up or down takes the row of the position
    // just reached.
    if (velY != 0.0f && board != nullptr) {
        row = board->PixelToGridYKeepOnBoard(static_cast<int32_t>(posX), static_cast<int32_t>(posY));
    }
}

// Adds a weighted unit vector towards the target to the velocity, then restores the fixed speed.
// With velocity (2, 0), a target straight below and age 500, the sum (2, 0.5) scales back to about
// (1.94, 0.49).
void Projectile::StepHoming(float f) {
    if (Zombie* target = HomingTarget()) {
        const Kavo::TRect<int32_t> rect = target->GetZombieRect();
        const float aimX = target->PredictHitCentreX(0.0f);
        const float aimY = static_cast<float>(rect.y + rect.height / 2);
        const float dx = aimX - (posX + static_cast<float>(width) / 2.0f);
        const float dy = aimY - (posY + static_cast<float>(height) / 2.0f);
        const float length = std::hypot(dx, dy);
        // Aimed at its own centre the spike has no direction to turn to, and a zero sum none to fly: it keeps
        // the velocity it had.
        if (length > 0.0f) {
            const float weight = kHomingWeightPerTick * static_cast<float>(age);
            const float vx = velX + dx / length * weight;
            const float vy = velY + dy / length * weight;
            const float speed = std::hypot(vx, vy);
            if (speed > 0.0f) {
                velX = vx / speed * kHomingSpeed;
                velY = vy / speed * kHomingSpeed;
                // velY is positive down the screen, so a shot heading downwards gets a negative
                // angle.
                rotation = -std::atan2(velY, velX);
            }
        }
    }
    posY += velY * f;
    posX += velX * f;
    shadowY += velY * f;
    if (board != nullptr) {
        row = board->PixelToGridYKeepOnBoard(static_cast<int32_t>(posX), static_cast<int32_t>(posY));
    }
}

// Moves a lob one step, decides whether it is low enough to hit anything, then looks for a target
// or the ground. A return before the target search leaves it flying.
void Projectile::StepArc() {
    const float f = app != nullptr ? app->FastForwardFloat(1.0f) : 1.0f;
    if (board != nullptr) {
        // Once out of sight the cob is put over its target and sent down. The row is set first
        // because the cell's height is looked up with it. While posZ stays under -700 this
        // repeats, and the fall speed starts again from 8 each tick.
        if (projectileType == Cob && posZ < kCobOutOfSight) {
            velZ = kCobFallSpeed;
            posX = cobTargetX;
            row = cobTargetRow;
            posY = static_cast<float>(
                board->GridToPixelY(board->PixelToGridXKeepOnBoard(static_cast<int32_t>(cobTargetX), 0), row));
            shadowY = posY + 67.0f;
            rotation = -std::numbers::pi_v<float> / 2.0f;
        } else {
            // The ground line is read again each tick from the cell under the shot, because a
            // cell's pixel height may depend on its column.
            shadowY = static_cast<float>(
                board->GridToPixelY(board->PixelToGridXKeepOnBoard(static_cast<int32_t>(posX), 0), row) + 67);
        }
    }
    velZ += accZ * f;
    posX += velX * f;
    posY += velY * f;
    posZ += velZ * f;

    const bool rising = velZ < 0.0f;
    // These two are kept out of the early test below, so while climbing they pass over whatever
    // stands near the launcher.
    if (rising && (projectileType == Basketball || projectileType == Cob)) return;
    if (age > kLobEarlyTicks) {
        if (rising) return;
        float floor = LobFloor(projectileType);
        if (board != nullptr && row >= 0 && row < kGridRows &&
            board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water)) {
            floor += kWaterRowFloorExtra;
        }
        if (posZ <= floor) return;
    }

    Plant* plant = nullptr;
    Zombie* zombie = nullptr;
    if (projectileType == Basketball || projectileType == ZombiePea) {
        plant = PickPlantTarget();
    } else {
        zombie = PickZombieTarget();
    }
    // Reaching the ground ends the flight even with no target; Strike then receives null.
    const bool grounded = posZ > (projectileType == Cob ? kCobGround : kLobGround);
    if (plant == nullptr && zombie == nullptr && !grounded) return;

    if (plant != nullptr) {
        Plant* umbrella = projectileType == Basketball && board != nullptr
                              ? board->FindUmbrellaLeaf(plant->column, plant->row)
                              : nullptr;
        // An umbrella leaf answers over several ticks. Contact triggers it and the ball falls on,
        // UMBRELLA_BLOCK lets the ball go on waiting, and UMBRELLA_BLOCK_DONE ends it. The plant
        // below takes no damage in any of these cases.
        if (umbrella != nullptr) {
            if (umbrella->state == RudivUtate::UMBRELLA_BLOCK_DONE) {
                board->PlayFoley(Foley::Splat);
                board->AddParticleSystem(posX + 20.0f, posY + 20.0f, render_order::kObjects + 1,
                                         ParticleType::UMBRELLAREFLECT);
                Expire();
            } else if (umbrella->state != RudivUtate::UMBRELLA_BLOCK) {
                board->PlayFoley(Foley::Throw2);
                umbrella->TriggerEffect(nullptr);
            }
            return;
        }
        plant->health -= GetProjectileDefinition(projectileType).damage;
        // The larger value wins, so a longer glow is not cut short: 40 ticks left stay 40, 10
        // become 25.
        plant->glowCountdown = std::max(plant->glowCountdown, kShotGlowTicks);
        if (board != nullptr) board->PlayFoley(Foley::Splat);
        Expire();
        return;
    }
    if (projectileType == Cob) {
        if (board != nullptr) {
            const int32_t before = CountLiveGargantuars(*board);
            board->KillAllRivuvovInRadius(row, static_cast<int32_t>(posX + kCobBlastOffsetX),
                                          static_cast<int32_t>(posY + kCobBlastOffsetY), kCobBlastRadius, 1, true,
                                          damageRangeFlags, nullptr);
            board->state.gargantuarsKilledByCob += before - CountLiveGargantuars(*board);
            if (board->state.gargantuarsKilledByCob >= kPopcornPartyGargantuars) {
                board->GrantAchievement(kPopcornPartyAchievement, true);
            }
        }
        Strike(nullptr);
        return;
    }
    Strike(zombie);
}

// The first plant in pool order that shares the row and overlaps by more than 8 decides the cell.
// What is returned is that cell's top plant in the order for this shot, which may be a different
// plant from the one touched.
Plant* Projectile::PickPlantTarget() const {
    if (board == nullptr) return nullptr;
    const Kavo::TRect<int32_t> hit = CurrentHitRect();
    for (Plant& plant : board->plants.Live()) {
        if (plant.row != row) continue;
        // A zombie pea passes over the kinds listed here; a basketball does not skip them.
        if (projectileType == ZombiePea) {
            const SeedType kind = plant.seedType;
            if (kind == SeedType::PUFFSHROOM || kind == SeedType::SUNSHROOM || kind == SeedType::POTATOMINE ||
                kind == SeedType::SPIKEWEED || kind == SeedType::SPIKEROCK || kind == SeedType::LILYPAD) {
                continue;
            }
        }
        if (Overlap(plant.BodyRect(), hit) <= 8) continue;
        return board->GetTopPlantAt(plant.column, plant.row,
                                    projectileType == ZombiePea ? TopPlant::EatingOrder : TopPlant::CatapultOrder);
    }
    return nullptr;
}

// Of the hypnotised zombies touched in this row, takes the one farthest to the right; on equal x
// the first found stays. The damage flags are not consulted.
Zombie* Projectile::PickHypnotisedTarget() const {
    if (board == nullptr) return nullptr;
    const Kavo::TRect<int32_t> hit = CurrentHitRect();
    Zombie* best = nullptr;
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.row != row || !zombie.hypnotised) continue;
        if (Overlap(hit, zombie.GetZombieRect()) < 0) continue;
        if (best == nullptr || zombie.x > best->x) best = &zombie;
    }
    return best;
}

// Deals the same damage and glow as a plant hit in StepArc, but without looking for an umbrella
// leaf.
bool Projectile::StrikePlantTarget() {
    Plant* plant = PickPlantTarget();
    if (plant == nullptr) return false;
    plant->health -= GetProjectileDefinition(projectileType).damage;
    plant->glowCountdown = std::max(plant->glowCountdown, kShotGlowTicks);
    if (board != nullptr) {
        board->PlayFoley(Foley::Splat);
        board->AddParticleSystem(posX - 3.0f, posY + 17.0f, renderOrder + 1,
                                 static_cast<ParticleType>(kParticlePeaSplat));
    }
    Expire();
    return true;
}

void Projectile::TestRoofAndHighGround() {
    // A shot that has already ended must not strike again, hence the test of mDead here and the
    // return after the first strike below.
    if (mDead || board == nullptr || !board->StageHasRoof()) return;
    const float clearance = RoofClearance(projectileType);
    // The gap between shadow and shot is the height: a pea 33 above its shadow strikes the roof,
    // one 34 above flies on.
    if (clearance > 0.0f && shadowY - posY < clearance) {
        Strike(nullptr);
        return;
    }
    // The cell is probed 30 pixels ahead of posX, so a low shot stops at the face of high ground.
    if (IsLowShot() &&
        IsGridHighGround(
            *board, board->PixelToGridXKeepOnBoard(static_cast<int32_t>(posX) + 30, static_cast<int32_t>(posY)), row)) {
        Strike(nullptr);
    }
}

// A fire pea that struck no zombie still splashes; one that struck a zombie blocking fire does
// not.
bool Projectile::Splashes(const Zombie* zombie) const {
    if (projectileType == Melon || projectileType == WinterMelon) return true;
    return projectileType == FirePea && (zombie == nullptr || !zombie->BlocksFireSplash());
}

// Melons reach one row to either side, rows 1 to 3 from row 2, and a fire pea only its own. The
// boss counts as standing in whatever row the shot is in.
bool Projectile::InSplashReach(const Zombie& zombie) const {
    const bool firePea = projectileType == FirePea;
    if (firePea && zombie.BlocksFireSplash()) return false;
    const int32_t difference = zombie.zombieType == ZombieType::BOSS ? 0 : zombie.row - row;
    const int32_t reach = firePea ? 0 : 1;
    if (difference < -reach || difference > reach) return false;
    if (!zombie.CanBeHitBy(damageRangeFlags)) return false;
    Kavo::TRect<int32_t> hit = CurrentHitRect();
    // The left edge stays in place, so the 100 pixels run to the right from it.
    if (firePea) hit.width = kFirePeaSplashWidth;
    return Overlap(zombie.GetZombieRect(), hit) >= 0;
}

// A third of the damage each, scaled down when the sum passes the cap. For a fire pea of damage 30
// and 6 others, 10 each makes 60 against a cap of 30, so each takes 30 * 30 / (60 * 3) = 5.
int32_t Projectile::SplashShare(int32_t damage, int32_t others, bool firePea) {
    int32_t each = damage / 3;
    const int32_t cap = damage * (firePea ? 1 : kSplashCapFactor);
    const int32_t total = each * others;
    // With no others, or a third that rounds to 0, the total is 0 and this division is not
    // reached.
    if (total > cap) each = std::max(1, damage * cap / (total * 3));
    return each;
}

// The zombies in reach are counted before any is hurt, because the share depends on their number.
// The struck one is left out of the count and takes full damage; when struck is null, everyone in
// reach takes the share.
void Projectile::SplashRivuvov(Zombie* struck) {
    if (board == nullptr) return;
    const int32_t damage = GetProjectileDefinition(projectileType).damage;
    int32_t others = 0;
    for (Zombie& zombie : board->zombies.Live()) {
        if (&zombie != struck && InSplashReach(zombie)) ++others;
    }
    const int32_t each = SplashShare(damage, others, projectileType == FirePea);
    for (Zombie& zombie : board->zombies.Live()) {
        if (&zombie == struck) {
            zombie.TakeDamage(damage, StrikeFlags(&zombie), false);
        } else if (InSplashReach(zombie)) {
            zombie.TakeDamage(each, StrikeFlags(&zombie), false);
        }
    }
}

// The rectangle is moved 40 pixels to the right, so a torchwood is noticed before the shot is
// fully over it. The column that converted the shot last is skipped.
bool Projectile::IsPassingTorchwood() const {
    if (board == nullptr || motion != ProjectileMotion::Straight) return false;
    if (projectileType != Pea && projectileType != SnowPea && projectileType != HypnotisedZombiePea) return false;
    Kavo::TRect<int32_t> hit = CurrentHitRect();
    hit.x += kTorchwoodPassShift;
    for (const Plant& plant : board->plants.Live()) {
        if (plant.seedType != SeedType::TORCHWOOD || plant.row != row || plant.NotOnGround()) continue;
        if (plant.column == lastTorchwoodColumn) continue;
        if (Overlap(plant.AttackRect(0), hit) > kTorchwoodPassOverlap) return true;
    }
    return false;
}

// The column guard matters after Quench: a snow pea turned into a pea at column 3 still overlaps
// that torchwood next tick, and without the guard it would catch fire there at once. A torchwood
// in another column can still light it.
void Projectile::Ignite(int32_t torchwoodColumn) {
    if (torchwoodColumn == lastTorchwoodColumn) return;
    projectileType = FirePea;
    lastTorchwoodColumn = torchwoodColumn;
    if (board == nullptr) return;
    board->PlayFoley(Foley::Firepea);
    // A shot flying backwards has its flame mirrored and moved to the other side.
    const bool backwards = motion == ProjectileMotion::Backwards;
    const float offsetX = backwards ? 55.0f : -25.0f;
    const float offsetY = -25.0f;
    if (Reanimation* fire = board->AddReanimation(ScaleByArtScaleF(posX + offsetX), ScaleByArtScaleF(posY + offsetY), 0,
                                                  ReanimationType::FIREPEA, false)) {
        if (backwards) fire->OverrideScale(-1.0f, 1.0f);
        fire->mLoopType = ReanimLoopType::Loop;
        fire->mAnimRate = RandomFloatRange(kFirePeaReanimRateLow, kFirePeaReanimRateHigh);
        AttachReanimation(attachmentId, fire, offsetX, offsetY);
    }
}

// What is attached is ended along with the change of type, and the column is remembered so that
// the same torchwood does not go on to ignite the new pea.
void Projectile::Quench(int32_t torchwoodColumn) {
    if (torchwoodColumn == lastTorchwoodColumn) return;
    Attachment::DieById(attachmentId);
    projectileType = Pea;
    lastTorchwoodColumn = torchwoodColumn;
    if (board != nullptr) board->PlayFoley(Foley::Throw);
}

// Runs from the torchwood's side, over the shots in its row. Fire peas and other kinds are passed
// over, so a snow pea needs two torchwoods to burn: the first makes it a pea, the next a fire pea.
void Plant::UpdateTorchwood() {
    if (board == nullptr) return;
    const Kavo::TRect<int32_t> attack = AttackRect(0);
    for (Projectile& projectile : board->projectiles.Live()) {
        if (projectile.row != row) continue;
        if (projectile.projectileType != Pea && projectile.projectileType != SnowPea) continue;
        if (Overlap(projectile.GetHitRect(), attack) < kTorchwoodPassOverlap) continue;
        if (projectile.projectileType == Pea) {
            projectile.Ignite(column);
        } else {
            projectile.Quench(column);
        }
    }
}
