/*
 * Flies a shot across the board, finds what it touches and plays out the hit. SetUp resets the
 * shot to straight flight with no velocity. On a tick of play, Update hands it to the arc step or
 * the flight step, then corrects it for the slope of the ground. The flight step moves it and runs
 * the hit tests, which pick a target and pass it to Strike for sound, damage and particles. Strike
 * ends in Expire, which marks the shot dead and lets its attachment go. The floats posX, posY and
 * posZ hold the true place; the integers x and y are copies of them.
 */
#include "game/objects/Projectile.h"

#include <cassert>
#include <numbers>

#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceIds.h"

namespace {

using enum ProjectileType;

// Looked up by the enum's number, so the rows must stay in enum order; the type in the first
// column isn't checked against the index. The last column is the damage dealt by a plain hit, with
// FirePea as the exception in Strike.
constexpr ProjectileDefinition kProjectileDefinitions[kProjectileTypeCount] = {
    {Pea, 0, 20},         {SnowPea, 0, 20}, {Cabbage, 0, 40}, {Melon, 0, 80},     {Spore, 0, 20},
    {WinterMelon, 0, 80}, {FirePea, 0, 40}, {Star, 0, 20},    {Spike, 0, 20},     {Basketball, 0, 75},
    {Kernel, 0, 20},      {Cob, 0, 300},    {Butter, 0, 40},  {ZombiePea, 0, 20}, {HypnotisedZombiePea, 0, 20},
};

constexpr int32_t kFieldLeft = 235;
constexpr float kLayoutScreenBottom = 768.0f;
constexpr float kStarBandTop = 40.0f;
constexpr float kStarBandBottom = 730.0f;
// Replaces the table's 40 when a fire pea hits without splashing.
constexpr int32_t kFirePeaPlainDamage = 20;
constexpr int32_t kParticleMelonImpact = 0;
constexpr int32_t kParticleWinterMelonImpact = 1;
constexpr int32_t kParticleCabbageSplat = 39;
constexpr int32_t kParticleButterSplat = 38;
constexpr int32_t kParticleBlastMark = 68;
constexpr int32_t kParticlePopcornSplash = 3;
constexpr int32_t kRenderLayerGround = 200000;
constexpr float kFireReanimStartTime = 0.25f;
constexpr float kFireReanimRate = 24.0f;
constexpr int32_t kRenderLayerProjectile = 305000;
constexpr int32_t kParticleSnowPeaTrail = 45;
constexpr int32_t kParticlePuffTrail = 50;
constexpr int32_t kParticlePeaSplat = 37;
constexpr int32_t kParticleSnowPeaSplat = 43;
constexpr int32_t kParticleStarSplat = 41;
constexpr int32_t kParticleSporeSplat = 40;

}  // namespace

// The accepted numbers have gaps, so a plain range test from 0 to 9 would let 3, 4, 5 and 8
// through.
bool IsProjectileMotion(int32_t value) {
    return value == 0 || value == 1 || value == 2 || value == 6 || value == 7 || value == 9;
}

// The caller must pass a real type, because the assert is compiled out under NDEBUG and nothing
// else bounds the index.
const ProjectileDefinition& GetProjectileDefinition(ProjectileType type) {
    assert(static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < kProjectileTypeCount);
    return kProjectileDefinitions[static_cast<int32_t>(type)];
}

// Motion, velocity, range flags and targets are all reset here, so a caller that wants a lob or a
// homing shot has to set those after this call. A null board is accepted: the column falls back to
// 0 and no trail is made.
void Projectile::SetUp(int32_t atX, int32_t atY, int32_t order, int32_t atRow, ProjectileType type) {
    const int32_t column = board != nullptr ? board->PixelToGridXKeepOnBoard(atX, atY) : 0;
    projectileType = type;
    posX = static_cast<float>(atX);
    posY = static_cast<float>(atY);
    posZ = velX = velY = velZ = accZ = 0.0f;
    // A Pea's shadow is measured from its own start, 57 below atY. For other types it comes from
    // the grid cell, so it doesn't depend on how high the shot began.
    shadowY = type == Pea || board == nullptr ? static_cast<float>(atY + 57)
                                              : static_cast<float>(board->GridToPixelY(column, atRow) + 67);
    motion = ProjectileMotion::Straight;
    frame = 0;
    frameCount = 1;
    row = atRow;
    damageRangeFlags = 0;
    lastTorchwoodColumn = -1;
    mDead = false;
    attachmentId = 0;
    cobTargetX = 0.0f;
    cobTargetRow = 0;
    targetZombieId = 0;
    lastPortalColumn = -1;
    // The range checks on column and row must stay ahead of the array lookup, as atRow comes
    // straight from the caller. IsLowShot reads the result to let such a shot hit zombies on
    // raised ground.
    launchedOnHighGround = board != nullptr && column >= 0 && column < kGridColumns && atRow >= 0 &&
                           atRow < kGridRows &&
                           board->state.gridSquareType[static_cast<size_t>(column)][static_cast<size_t>(atRow)] ==
                               static_cast<int32_t>(GridSquareType::HighGround);
    if (board != nullptr && board->StageHasRoof() && atX < 480) shadowY -= 12.0f;
    renderOrder = order;
    age = countdown = 0;
    rotation = rotationSpeed = 0.0f;
    width = height = 40;
    ticksPerFrame = 0;
    constexpr float kPi = std::numbers::pi_v<float>;
    // The offset is used twice: to place the particles now and to hold them at that distance from
    // the shot later. This has to run after attachmentId is reset above.
    const auto trail = [&](int32_t dx, int32_t dy, int32_t kind) {
        if (board == nullptr) return;
        if (ParticleSystem* system =
                board->AddParticleSystem(posX + static_cast<float>(dx), posY + static_cast<float>(dy), 400000,
                                         static_cast<ParticleType>(kind))) {
            AttachParticle(attachmentId, system, static_cast<float>(dx), static_cast<float>(dy));
        }
    };
    switch (type) {
        case Cabbage:
        case Butter:
            rotation = -0.28f * kPi;
            rotationSpeed = RandomFloatRange(-0.08f, -0.02f);
            break;
        case Melon:
        case WinterMelon:
            rotation = -0.4f * kPi;
            rotationSpeed = RandomFloatRange(-0.08f, -0.02f);
            break;
        case Kernel:
            rotationSpeed = RandomFloatRange(-0.2f, -0.08f);
            break;
        case SnowPea:
            trail(8, 13, kParticleSnowPeaTrail);
            break;
        case Spore:
            trail(13, 13, kParticlePuffTrail);
            break;
        case Cob:
            // The cob's size comes from its picture, which is the cob cannon's to load.
            rotation = kPi / 2.0f;
            break;
        case Basketball:
            rotation = RandomFloatRange(0.0f, 2.0f * kPi);
            rotationSpeed = RandomFloatRange(0.05f, 0.1f);
            break;
        case Star:
            // Lowering the shadow also affects hits, since TestHits compares shadowY with posY to
            // decide whether a star is too high.
            shadowY += 15.0f;
            rotationSpeed = RandomFloatRange(0.05f, 0.1f);
            if (Kavo::RandomInt(2) == 0) rotationSpeed = -rotationSpeed;
            break;
        case HypnotisedZombiePea:
            damageRangeFlags = DamageRangeFlags::Ground;
            break;
        default:
            break;
    }
    animCounter = 0;
    // Gives GetHitRect a valid place before the first Update. posZ is still 0 here, so it can be
    // left out of y.
    x = static_cast<int32_t>(posX);
    y = static_cast<int32_t>(posY);
}

void Projectile::Update() {
    const int32_t s = app != nullptr ? app->FastForwardInt(1) : 1;
    age += s;
    const bool scripted =
        board != nullptr && board->introSequence != nullptr && board->introSequence->IsScriptedScenePlaying();
    // Outside play the shot hangs still, though its age has already grown above. A scripted intro
    // scene is let through and moves its shots as usual.
    if (app != nullptr && app->mGameScene != GameScene::Playing && !scripted) return;
    const bool lingers = projectileType == Spore || projectileType == FirePea || projectileType == Star ||
                         projectileType == Spike || projectileType == Basketball;
    // With a step of 1, a pea moves to the projectile layer on its first tick, as 1 > 0, while a
    // spore keeps the order given to SetUp until its age reaches 21.
    if (age > (lingers ? 20 : 0)) renderOrder = Board::MakeRenderOrder(kRenderLayerProjectile, row, 0);
    if (countdown > 0) --countdown;
    rotation += rotationSpeed * static_cast<float>(s);
    // Must be read before the shot moves; the difference from the same lookup afterwards tells how
    // far the ground rose or fell under it.
    const float before = board != nullptr ? board->RowToPixelYAtX(static_cast<int32_t>(posX), row) : 0.0f;
    if (motion == ProjectileMotion::Lobbed) {
        StepArc();
    } else {
        StepFlight();
    }
    if (!mDead && board != nullptr) {
        const float delta =
            projectileType == Cob ? 0.0f : board->RowToPixelYAtX(static_cast<int32_t>(posX), row) - before;
        // A lob moves its base with the ground but not its visible height. With delta 5, posY 300
        // and posZ -80 become 305 and -85, and their sum stays 220.
        if (motion == ProjectileMotion::Lobbed) {
            posY += delta;
            posZ -= delta;
        }
        shadowY += delta;
    }
    // Straight flight changes just posX, so inside StepFlight GetHitRect still gives the box from
    // before the move; it catches up here.
    x = static_cast<int32_t>(posX);
    y = static_cast<int32_t>(posY + posZ);
    Attachment::UpdateAndMove(attachmentId, posX, posY + posZ);
}

void Projectile::StepFlight() {
    const float f = app != nullptr ? app->FastForwardFloat(1.0f) : 1.0f;
    switch (motion) {
        case ProjectileMotion::Straight:
            posX += kPeaSpeed * f;
            break;
        case ProjectileMotion::Backwards:
            posX -= kPeaSpeed * f;
            break;
        case ProjectileMotion::Threepeater:
            StepDrift(f);
            break;
        case ProjectileMotion::Star:
            StepFree(f);
            break;
        case ProjectileMotion::Homing:
            StepHoming(f);
            break;
        // Update sends lobs to StepArc, so this case just completes the switch.
        case ProjectileMotion::Lobbed:
            break;
    }
    // Hits are tested after the move, at the new place. The roof test follows even when TestHits
    // has just expired the shot.
    TestHits();
    TestRoofAndHighGround();
}

// The order of the tests matters: leaving the field comes first, then homing shots, which skip the
// rules below, then the star and height limits, and at last the choice of target by type.
void Projectile::TestHits() {
    // The whole shot must be outside. At the default width of 40 it expires on the left once posX
    // drops below 195, since 195 + 40 is 235.
    if (posX > static_cast<float>(kBoardWidth + kBoardOffsetX) || posX + static_cast<float>(width) < kFieldLeft) {
        Expire();
        return;
    }
    if (motion == ProjectileMotion::Homing) {
        // A spike whose target is gone keeps its heading; one flying straight up or down would never meet the
        // field's sides, so the top and bottom of the screen end it too.
        if (posY + static_cast<float>(height) < 0.0f || posY > kLayoutScreenBottom) {
            Expire();
            return;
        }
        // A homing shot can strike just its own target and passes over other zombies on the way.
        Zombie* target = HomingTarget();
        if (target == nullptr) return;
        const Kavo::TRect<int32_t> rect = target->GetZombieRect();
        const Kavo::TRect<int32_t> hit = CurrentHitRect();
        const bool across =
            GetRectOverlap({hit.x, hit.y, hit.width, hit.height}, {rect.x, rect.y, rect.width, rect.height}) >= 0;
        // The vertical test uses posY, the shot's top, not its whole box. For a target spanning
        // 100 to 215, a shot at 90 misses even though its lower part reaches into it.
        if (across && posY > static_cast<float>(rect.y) && posY < static_cast<float>(rect.y + rect.height)) {
            Strike(target);
        }
        return;
    }
    // Stars can fly steeply, so the side limits alone might not end them.
    if (projectileType == Star && (posY > kStarBandBottom || posY < kStarBandTop)) {
        Expire();
        return;
    }
    // Too far above its shadow, the shot passes over zombies. With shadowY 400, a pea at 310 can
    // still hit (a gap of 90), but one at 305 can't.
    if ((projectileType == Pea || projectileType == Star) && shadowY - posY > 90.0f) return;
    if (projectileType == ZombiePea) {
        StrikePlantTarget();
        // The same pea may also reach a hypnotised zombie in this tick.
        if (Zombie* turned = PickHypnotisedTarget()) Strike(turned);
        return;
    }
    Zombie* zombie = PickZombieTarget();
    if (zombie == nullptr) return;
    // The shot isn't spent here: it flies on and is tested again next tick.
    if (zombie->onRaisedGround && IsLowShot()) return;
    Strike(zombie);
}

// Works from the integers x and y, not the floats. The pea group reaches 15 further left with its
// right edge unchanged: x 300 and width 40 give 285 to 340.
Kavo::TRect<int32_t> Projectile::GetHitRect() const {
    switch (projectileType) {
        case Pea:
        case SnowPea:
        case ZombiePea:
        case HypnotisedZombiePea:
            return {x - 15, y, width + 15, height};
        case Cob:
            // A square of 230 centred on the shot's middle, whatever its width and height; 115 is
            // half the side.
            return {x + width / 2 - 115, y + height / 2 - 115, 230, 230};
        case Melon:
        case WinterMelon:
            return {x + 20, y, 60, height};
        case FirePea:
            return {x, y, width - 10, height};
        case Spike:
            return {x - 25, y, width + 25, height};
        default:
            return {x, y, width, height};
    }
}

// Low shots can't hit zombies on raised ground unless they were fired from high ground themselves.
// Backward and homing shots are exempt whatever their type.
bool Projectile::IsLowShot() const {
    if (motion == ProjectileMotion::Backwards || motion == ProjectileMotion::Homing) return false;
    const bool low = projectileType == Pea || projectileType == SnowPea || projectileType == Star ||
                     projectileType == Spore || projectileType == FirePea;
    return low && !launchedOnHighGround;
}

// Returns the zombie furthest left among those that pass the tests, or null. A boss counts in
// whichever row the shot flies, and a shot passing a torchwood finds nobody.
Zombie* Projectile::PickZombieTarget() const {
    if (board == nullptr || IsPassingTorchwood()) return nullptr;
    const Kavo::TRect<int32_t> hit = CurrentHitRect();
    Zombie* best = nullptr;
    for (Zombie& zombie : board->zombies.Live()) {
        if (zombie.row != row && zombie.zombieType != ZombieType::BOSS) continue;
        // Every test here only reads: the place comes first, as it turns away nearly every zombie of the row.
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        if (GetRectOverlap({hit.x, hit.y, hit.width, hit.height}, {rect.x, rect.y, rect.width, rect.height}) < 0) {
            continue;
        }
        // Strict comparisons, so boxes that merely share an edge don't hit: a shot ending at 340
        // misses a zombie starting at 340.
        const bool intersects = hit.x < rect.x + rect.width && rect.x < hit.x + hit.width &&
                                hit.y < rect.y + rect.height && rect.y < hit.y + hit.height;
        if (!intersects) continue;
        if (!zombie.CanBeHitBy(damageRangeFlags)) continue;
        // A zombie swimming under water is reached only by a lob on its way down.
        if (zombie.phase == ZombiePhase::SnorkelSubmerged && posZ <= 45.0f) {
            continue;
        }
        // A young star not heading left ignores diggers until its age reaches 25.
        if (projectileType == Star && age < 25 && velX >= 0.0f && zombie.zombieType == ZombieType::DIGGER_ZOMBIE) {
            continue;
        }
        // On equal x the zombie found first is kept.
        if (best == nullptr || zombie.x < best->x) best = &zombie;
    }
    return best;
}

// Kernels and splashing fire peas play one sound and stop. Other sounds add up: a pea on a cone
// gives Splat and Plastichit, a melon on a bucket gives Melonimpact and Shieldhit, but a pea on a
// bucket gives Shieldhit alone. A null zombie counts as wearing no helmet.
void Projectile::PlayStrikeSound(const Zombie* zombie) const {
    if (board == nullptr) return;
    if (projectileType == Kernel) {
        board->PlayFoley(Foley::Kernelpult);
        return;
    }
    if (projectileType == FirePea && Splashes(zombie)) {
        board->PlayFoley(Foley::Ignite);
        return;
    }
    if (projectileType == Butter) board->PlayFoley(Foley::Butter);
    const bool melon = projectileType == Melon || projectileType == WinterMelon;
    const HelmType helm = zombie != nullptr ? zombie->helmType : HelmType::None;
    if (melon) board->PlayFoley(Foley::Melonimpact);
    if (helm == HelmType::Bucket) {
        board->PlayFoley(Foley::Shieldhit);
    } else if (!melon && projectileType != Butter) {
        board->PlayFoley(Foley::Splat);
    }
    if (helm == HelmType::Cone || helm == HelmType::Football || helm == HelmType::MinerHat) {
        board->PlayFoley(Foley::Plastichit);
    }
}

// Pierces and PassesShield exclude each other, with splash checked first; Chills is added on top
// of either. A cabbage lobbed without splash gets PassesShield alone.
uint32_t Projectile::StrikeFlags(const Zombie* zombie) const {
    uint32_t flags = 0;
    if (Splashes(zombie)) {
        flags |= DamageFlags::Pierces;
    } else if (motion == ProjectileMotion::Lobbed || motion == ProjectileMotion::Backwards ||
               (motion == ProjectileMotion::Star && velX < 0.0f)) {
        flags |= DamageFlags::PassesShield;
    }
    if (projectileType == SnowPea || projectileType == WinterMelon) flags |= DamageFlags::Chills;
    return flags;
}

// The zombie may be null for a hit on nobody: damage without splash is then skipped and the splat
// goes on the board. A zombie passed in must stay valid after TakeDamage, as the splat code below
// still reads it.
void Projectile::Strike(Zombie* zombie) {
    PlayStrikeSound(zombie);
    const bool splashes = Splashes(zombie);
    if (splashes) {
        if (projectileType == FirePea && zombie != nullptr) zombie->RemoveColdEffects();
        SplashRivuvov(zombie);
    } else if (zombie != nullptr) {
        const int32_t damage =
            projectileType == FirePea ? kFirePeaPlainDamage : GetProjectileDefinition(projectileType).damage;
        zombie->TakeDamage(damage, StrikeFlags(zombie), false);
    }
    // The position one tick earlier, where the lobbed shots' effects start.
    const float backX = posX - velX;
    const float backY = posY + posZ - velY - velZ;
    if (board != nullptr) {
        switch (projectileType) {
            case Melon:
            case WinterMelon:
                board->AddParticleSystem(backX + 30.0f, backY + 30.0f, renderOrder + 1,
                                         static_cast<ParticleType>(projectileType == Melon
                                                                       ? kParticleMelonImpact
                                                                       : kParticleWinterMelonImpact));
                break;
            case Cob: {
                const float blastX = posX + 80.0f;
                const float blastY = posY + 40.0f;
                // Sorted by the row the cob was aimed at, not by the shot's own row.
                const int32_t order = Board::MakeRenderOrder(kRenderLayerGround, cobTargetRow, 2);
                board->AddParticleSystem(blastX, blastY, order, static_cast<ParticleType>(kParticleBlastMark));
                board->AddParticleSystem(blastX, blastY, order + 1, static_cast<ParticleType>(kParticlePopcornSplash));
                board->PlaySample(static_cast<int32_t>(ResourceId::SOUND_DOOMSHROOM));
                board->ShakeBoard(3, -4);
                // The cast gives null when the app is of another class or absent, and the
                // vibration is then skipped.
                if (auto* fenk = dynamic_cast<FenkApp*>(board->app)) fenk->Vibrate();
                break;
            }
            case FirePea:
                if (splashes) {
                    if (Reanimation* fire = board->AddReanimation(posX + 38.0f, posY - 20.0f, renderOrder + 1,
                                                                  ReanimationType::FIRE, true)) {
                        fire->mAnimTime = kFireReanimStartTime;
                        fire->mAnimRate = kFireReanimRate;
                        fire->mLoopType = ReanimLoopType::PlayOnce;  // the flame burns out with its loop
                        fire->OverrideScale(0.7f, 0.4f);
                    }
                }
                break;
            default:
                break;
        }
    }
    // Stays -1 for types without a splat here, such as melons, kernels and the cob.
    int32_t splat = -1;
    float splatX = posX + 12.0f;
    float splatY = posY + 12.0f;
    if (motion == ProjectileMotion::Backwards && zombie != nullptr) {
        // A backward shot's splat goes 12 pixels inside the zombie's right edge instead of at the
        // shot.
        splatX = zombie->posX + static_cast<float>(zombie->width) - 12.0f;
    }
    switch (projectileType) {
        case Pea:
        case HypnotisedZombiePea:
            splat = kParticlePeaSplat;
            splatX -= 15.0f;
            break;
        case SnowPea:
            splat = kParticleSnowPeaSplat;
            splatX -= 15.0f;
            break;
        case Star:
            splat = kParticleStarSplat;
            break;
        case Spore:
            splat = kParticleSporeSplat;
            splatX -= 20.0f;
            break;
        case Cabbage:
            splat = kParticleCabbageSplat;
            splatX = backX - 38.0f;
            splatY = backY + 23.0f;
            break;
        case Butter:
            splat = kParticleButterSplat;
            splatX = backX - 20.0f;
            splatY = backY + 63.0f;
            // The butter's hold on the zombie is applied here, apart from the damage, so this case
            // does more than choose a picture.
            if (zombie != nullptr) zombie->ApplyButter();
            break;
        default:
            break;
    }
    if (splat != -1) {
        if (zombie != nullptr) {
            // Turns the board position into an offset from the zombie. A pea at 500 has splatX
            // 497; against a zombie at x 510 that gives 497 + 52 - 510 = 39. At 560 it would give
            // 99, and the correction of 60 below brings it back to 39.
            int32_t ox = static_cast<int32_t>(splatX) + 52 - zombie->x;
            int32_t oy = static_cast<int32_t>(splatY) - zombie->y;
            if (zombie->zombieType == ZombieType::DOLPHIN_RIDER_ZOMBIE &&
                (zombie->phase == ZombiePhase::SnorkelSubmerged || zombie->phase == ZombiePhase::DolphinWade)) {
                oy += 60;
            }
            if (motion == ProjectileMotion::Backwards) {
                ox -= 80;
            } else if (posX > static_cast<float>(zombie->x + 40) && motion != ProjectileMotion::Lobbed) {
                ox -= 60;
            }
            // Comes after the shift for dolphin riders, so that too stays within 20 to 100.
            oy = std::clamp(oy, 20, 100);
            zombie->AddAttachedParticle(ox, oy, splat);
        } else if (board != nullptr) {
            board->AddParticleSystem(splatX, splatY, renderOrder + 1, static_cast<ParticleType>(splat));
        }
    }
    Expire();
}

// Sets a flag and frees nothing itself, so callers may still read the shot's fields afterwards.
void Projectile::Expire() {
    mDead = true;
    // These are the two types that SetUp gives a trail. A new type with a trail has to be added
    // here too, or its particles are ended with the shot instead of fading.
    if (projectileType == SnowPea || projectileType == Spore) {
        // The trail fades out by itself.
        Attachment::CrossFadeParticles(attachmentId, "FadeOut");
        Attachment::DetachById(attachmentId);
        return;
    }
    Attachment::DieById(attachmentId);
}
