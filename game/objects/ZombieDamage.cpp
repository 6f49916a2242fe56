// The zombie's damage through its layers, its death, falling limbs, loot, the level award and the status effects.

#include <algorithm>
#include <cstdint>

#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/GameMusic.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum ZombieType;
using P = ZombiePhase;

constexpr int32_t kHitFlashTicks = 25;
constexpr int32_t kShieldShakeTicks = 12;
/// An earlier vase stage ends at the column under the zombie's x plus this.
constexpr int32_t kVaseStageEndShift = 75;
/// Hundredths of a second over which the fight's music fades when the boss falls.
constexpr int32_t kBossMusicFade = 200;
/// Granted when a mower takes the last zombie of the last wave.
constexpr int32_t kLastMownAchievement = 17;

bool Has(uint32_t flags, uint32_t bit) {
    return (flags & bit) != 0;
}

// The lists passed here are raw `ZombiePhase` values, so giving an enumerator a new number changes
// the rules below without any compile error. For example 12 is `VaulterAirborne`, 50 is
// `DancerEmerge` and 87 to 89 are the boss's head-down phases.
bool InPhases(P phase, std::initializer_list<int32_t> phases) {
    for (const int32_t value : phases) {
        if (static_cast<int32_t>(phase) == value) return true;
    }
    return false;
}

/// 2 below a third, 1 below two thirds, else 0.
int32_t ThirdsLevel(int32_t health, int32_t maximum) {
    // Integer division sets the borders: with a maximum of 270, health 89 gives 2, 90 to 179 gives
    // 1 and 180 or more gives 0. A maximum of 0 with health 0 gives 0, since 0 is not below 0, so
    // a layer the zombie lacks counts as undamaged.
    if (health < maximum / 3) return 2;
    if (health < 2 * maximum / 3) return 1;
    return 0;
}

}  // namespace

// ---- Damage levels and reach ----

int32_t Zombie::GetShieldDamageLevel() const {
    return ThirdsLevel(shieldHealth, shieldMaxHealth);
}

int32_t Zombie::GetHelmDamageLevel() const {
    return ThirdsLevel(helmHealth, helmMaxHealth);
}

int32_t Zombie::GetBodyDamageLevel() const {
    // The boss has its own borders, a half and four fifths, in place of the thirds. With a maximum
    // of 1000 it reaches level 1 at 799 and level 2 at 499. The multiplication by 4 comes before
    // the division to keep precision.
    if (zombieType != BOSS) return ThirdsLevel(bodyHealth, bodyMaxHealth);
    if (bodyHealth < bodyMaxHealth / 2) return 2;
    if (bodyHealth < bodyMaxHealth * 4 / 5) return 1;
    return 0;
}

// The order of the tests is the rule. The first ones refuse the zombie outright, then the
// protected phases decide alone, and at the end exactly one of submerged, underground, flying or
// ground is compared with the flags. An attack that should reach several of these states must
// carry a bit for each.
bool Zombie::CanBeHitBy(uint32_t rangeFlags) const {
    using namespace DamageRangeFlags;
    if (IsDeadOrDying() && !Has(rangeFlags, DeadOrDying)) return false;
    // This is an equality, not a permission. An attack with the `Hypnotised` bit reaches
    // hypnotised zombies alone, and one without it reaches only the others; no flag value reaches
    // both sides.
    if (Has(rangeFlags, Hypnotised) != hypnotised) return false;
    if (zombieType == BUNGEE_ZOMBIE && phase != P::BungeeLanded && phase != P::BungeeSnatch) return false;
    if (altitudeMotion == AltitudeMotion::BungeeDelivery) return false;
    if (zombieType == BOSS && !InPhases(phase, {87, 88, 89})) return false;
    // Team members at positions 1 to 3 are shielded by the one in position 0, which stays open to
    // hits, as does a zombie whose position is -1 because it has no sled.
    const int32_t sledPosition = GetBobsledPosition();
    if (sledPosition >= 1 && sledPosition <= 3) return false;
    // In these transitional phases (vaulting, emerging, surfacing, diving, leaping, in flight, a
    // bursting balloon) `Protected` decides by itself. The return also means a balloon in phase 74
    // doesn't reach the `Flying` test below, although `IsFlying` is true for it.
    if (InPhases(phase, {12, 14, 19, 33, 34, 35, 50, 52, 54, 58, 71, 74})) return Has(rangeFlags, Protected);
    // A zombie whose hit rectangle begins beyond the board's right edge can't be hit yet. The
    // bobsled team is exempt from this limit.
    if (zombieType != ZOMBIE_BOBSLED_TEAM && GetZombieRect().x > kBoardWidth + kBoardOffsetX) return false;
    // A snorkel zombie counts as submerged while it swims without eating. Once it starts to eat it
    // falls through to the `Ground` test, and ordinary ground attacks reach it.
    const bool submerged = zombieType == SNORKEL_ZOMBIE && swimming && !eating;
    const bool underground = phase == P::DiggerBurrow;
    if (submerged) return Has(rangeFlags, Submerged);
    if (underground) return Has(rangeFlags, Underground);
    if (IsFlying()) return Has(rangeFlags, Flying);
    return Has(rangeFlags, Ground);
}

bool Zombie::BlocksFireSplash() const {
    return zombieType == ZOMBONI || zombieType == CATAPULT_ZOMBIE || shieldType == ShieldType::Door ||
           shieldType == ShieldType::Ladder;
}

// ---- The layers ----

void Zombie::TakeDamage(int32_t damage, uint32_t damageFlags, bool explosive) {
    // A jack-in-the-box that is already bursting can't be stopped by damage, and a dead or dying
    // zombie takes no more. Because of the second test, the calls below may end the zombie without
    // a later hit ending it again.
    if ((zombieType == JACK_IN_THE_BOX_ZOMBIE && phase == P::JackboxBursting) || IsDeadOrDying()) return;
    // `r` is what is left over after a layer, and a layer behind is reached only while it is above
    // 0. The shield and helm calls are handed the full `damage`, while the body loses `r`. For
    // example 20 damage on a helm with 5 health left returns 15, and the body loses 15.
    int32_t r = damage;
    if (IsFlying()) r = TakeFlyingDamage(damage, damageFlags);
    if (r > 0 && shieldType != ShieldType::None && !Has(damageFlags, DamageFlags::PassesShield)) {
        r = TakeShieldDamage(damage, damageFlags);
        // A piercing hit wears the shield down and still goes on at full strength: 20 damage on an
        // intact door leaves `r` at 20. `PassesShield` differs in that it skips the shield and
        // leaves its health alone.
        if (Has(damageFlags, DamageFlags::Pierces)) r = damage;
    }
    if (r > 0 && helmType != HelmType::None) r = TakeHelmDamage(damage, damageFlags);
    if (r > 0) TakeBodyDamage(r, damageFlags, explosive);
}

int32_t Zombie::TakeFlyingDamage(int32_t damage, uint32_t damageFlags) {
    if (!Has(damageFlags, DamageFlags::Quiet)) hitFlashCountdown = kHitFlashTicks;
    // The health is clamped at 0 and the rest is returned. With 20 flying health, a hit of 30
    // absorbs 20, bursts the balloon and passes 10 on.
    const int32_t absorbed = std::min(flyingHealth, damage);
    flyingHealth -= absorbed;
    // The `absorbed > 0` test makes the balloon burst on the hit that empties it. Later hits in
    // the burst phase find 0 health, absorb nothing and pass through whole.
    if (absorbed > 0 && flyingHealth == 0) BurstBalloon(damageFlags);
    return damage - absorbed;
}

// Returns the part of the damage the shield didn't absorb. Unlike the helm and body, this layer
// never looks at the `Chills` bit, so a chilling hit that stops at the shield leaves the zombie at
// its normal speed.
int32_t Zombie::TakeShieldDamage(int32_t damage, uint32_t damageFlags) {
    const bool quiet = Has(damageFlags, DamageFlags::Quiet);
    if (!quiet) {
        shieldHitFlashCountdown = kHitFlashTicks;
        if (hitFlashCountdown < 0) hitFlashCountdown = 0;
    }
    // The shake and the metallic sound belong to hits that stop at the shield. A piercing hit
    // still flashes it, and a quiet one does neither.
    if (!quiet && !Has(damageFlags, DamageFlags::Pierces)) {
        shieldShakeCountdown = kShieldShakeTicks;
        if (shieldType == ShieldType::Door || shieldType == ShieldType::Ladder) {
            PlayFoley(static_cast<int32_t>(Foley::Shieldhit));
        }
    }
    const int32_t before = GetShieldDamageLevel();
    const int32_t absorbed = std::min(shieldHealth, damage);
    shieldHealth -= absorbed;
    if (shieldHealth > 0) {
        const int32_t after = GetShieldDamageLevel();
        Reanimation* body = BodyReanim();
        // The picture is swapped only when the hit crosses a damage border, not on each hit. A
        // strong hit may go from level 0 straight to 2, so the picture is chosen from `after` and
        // not stepped on by one.
        if (after != before && after > 0 && body != nullptr) {
            switch (shieldType) {
                case ShieldType::Door:
                    body->SetTrackImageOverride("anim_screendoor", after == 1 ? IMAGE_REANIM_ZOMBIE_SCREENDOOR2
                                                                              : IMAGE_REANIM_ZOMBIE_SCREENDOOR3);
                    break;
                case ShieldType::Paper:
                    body->SetTrackImageOverride("zombie_paper_paper", after == 1 ? IMAGE_REANIM_ZOMBIE_PAPER_PAPER2
                                                                                 : IMAGE_REANIM_ZOMBIE_PAPER_PAPER3);
                    break;
                case ShieldType::Ladder:
                    body->SetTrackImageOverride("zombie_ladder_1", after == 1 ? IMAGE_REANIM_ZOMBIE_LADDER_1_DAMAGE1
                                                                              : IMAGE_REANIM_ZOMBIE_LADDER_1_DAMAGE2);
                    break;
                case ShieldType::None:
                    break;
            }
        }
    } else {
        DropShield(damageFlags);
    }
    return damage - absorbed;
}

// Changes the body's tracks and clears the shield's state but makes no particle; `DropShield` adds
// that. `shieldType` has to keep its value until the end, since the branches below use it to
// choose the arms and the ladder's return to walking.
void Zombie::DetachShield() {
    // The shield's tracks leave the body: the door or paper arms go back to plain arms.
    ShowTracksWithPrefix("anim_screendoor", -1);
    ShowTracksWithPrefix("zombie_paper_paper", -1);
    // The ladder alone: the carrier's own sleeve, "zombie_ladder_outerarm_upper", stays on him.
    if (Reanimation* body = BodyReanim(); body != nullptr && body->HasTrack("zombie_ladder_1")) {
        body->AssignRenderGroupToTrack("zombie_ladder_1", -1);
    }
    ShowTracksWithPrefix("Zombie_paper_hands", -1);
    if (shieldType == ShieldType::Door) {
        SetupDoorArms(false);
        // A zombie may have lost its arm before its shield. The plain arms were just brought back,
        // so the missing one has to be hidden again.
        if (!hasArm) ShowDoorArms(false);
    } else {
        ShowTracksWithPrefix("Zombie_outerarm", 0);
        // The prefix shown above covers the lower arm and the hand as well, so both are hidden
        // again for a zombie that has already lost its arm.
        if (!hasArm) {
            ShowTracksWithPrefix("Zombie_outerarm_lower", -1);
            ShowTracksWithPrefix("Zombie_outerarm_hand", -1);
        }
    }
    if (shieldType == ShieldType::Ladder) {
        // Without its ladder the carrier walks (or eats) as any zombie does.
        phase = P::Normal;
        if (eating) {
            PlayBodyAnim("anim_eat", static_cast<int32_t>(ReanimLoopType::Loop), 20, 0.0f);
        } else {
            StartWalkAnim(0);
        }
    }
    shieldType = ShieldType::None;
    shieldHealth = 0;
}

// Each case reads the place of the leftovers and detaches the shield before it makes the particle.
// `NoLeftovers` suppresses the particle but not the detaching, so the zombie's state is the same
// with or without it.
void Zombie::DropShield(uint32_t damageFlags) {
    const bool leftovers = !Has(damageFlags, DamageFlags::NoLeftovers);
    const auto particle = [&](float px, float py, int32_t type) {
        if (ParticleSystem* system = AddParticleAt(px, py, renderOrder + 1, type)) ApplyParticleScale(system);
    };
    switch (shieldType) {
        case ShieldType::Door: {
            // The position is read first because `DetachShield` takes this track out of the
            // picture.
            const Kavo::TRect<float> at = GetTrackPosition("anim_screendoor");
            DetachShield();
            if (leftovers) particle(at.x, at.y, 12);
            break;
        }
        case ShieldType::Paper: {
            // Losing the paper interrupts whatever the zombie was doing: it stops eating, and a
            // garlic turn in progress is cancelled together with its face and countdown. Then the
            // gasp plays once in the `PaperEnraging` phase.
            StopEating();
            if (garlicTurned) {
                ShowGrossOutFace(false);
                garlicTurned = false;
                garlicCountdown = 0;
            }
            // `DetachShield` resets the phase for a ladder but not for a paper, so the phase set
            // here survives the call below.
            phase = P::PaperEnraging;
            PlayBodyAnim("anim_gasp", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 8.0f);
            const Kavo::TRect<float> at = GetTrackPosition("zombie_paper_paper");
            DetachShield();
            if (leftovers) particle(at.x, at.y, 13);
            // The rip sound and the attached reanimation 114 are left out when the hit went past
            // the shield. `DieWithAnimation` later removes that same reanimation by its number if
            // the zombie dies while it is still attached.
            if (leftovers && !Has(damageFlags, DamageFlags::PassesShield)) {
                PlayFoley(static_cast<int32_t>(Foley::NewspaperRip));
                AddAttachedReanim(-11, 0, 114);
            }
            break;
        }
        case ShieldType::Ladder:
            DetachShield();
            if (leftovers) particle(posX + 31.0f, posY + 80.0f, 54);
            break;
        case ShieldType::None:
            break;
    }
    shieldType = ShieldType::None;
}

// Works as the shield does: flash, absorb, swap the picture on a crossed border, or drop the helm
// at 0. A helm doesn't keep the cold out, since the `Chills` bit is applied here even when the
// helm absorbs the whole hit.
int32_t Zombie::TakeHelmDamage(int32_t damage, uint32_t damageFlags) {
    if (!Has(damageFlags, DamageFlags::Quiet)) hitFlashCountdown = kHitFlashTicks;
    const int32_t before = GetHelmDamageLevel();
    const int32_t absorbed = std::min(helmHealth, damage);
    helmHealth -= absorbed;
    if (Has(damageFlags, DamageFlags::Chills)) ApplyChill(false);
    if (helmHealth > 0) {
        const int32_t after = GetHelmDamageLevel();
        Reanimation* body = BodyReanim();
        if (after != before && after > 0 && body != nullptr) {
            const bool one = after == 1;
            switch (helmType) {
                case HelmType::Cone:
                    body->SetTrackImageOverride("anim_cone",
                                                one ? IMAGE_REANIM_ZOMBIE_CONE2 : IMAGE_REANIM_ZOMBIE_CONE3);
                    break;
                case HelmType::Bucket:
                    body->SetTrackImageOverride("anim_bucket",
                                                one ? IMAGE_REANIM_ZOMBIE_BUCKET2 : IMAGE_REANIM_ZOMBIE_BUCKET3);
                    break;
                case HelmType::MinerHat:
                    body->SetTrackImageOverride("zombie_digger_hardhat", one ? IMAGE_REANIM_ZOMBIE_DIGGER_HARDHAT2
                                                                             : IMAGE_REANIM_ZOMBIE_DIGGER_HARDHAT3);
                    break;
                case HelmType::Football:
                    body->SetTrackImageOverride("zombie_football_helmet", one ? IMAGE_REANIM_ZOMBIE_FOOTBALL_HELMET2
                                                                              : IMAGE_REANIM_ZOMBIE_FOOTBALL_HELMET3);
                    break;
                case HelmType::Wallnut:
                case HelmType::Tallnut:
                    // A nut head is not a track of the body but a reanimation of its own, found
                    // through `extraHeadReanimId`. The lookup may fail, and then the damage is
                    // still counted and just the cracked picture is missing.
                    if (Reanimation* head = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) {
                        if (helmType == HelmType::Wallnut) {
                            head->SetTrackImageOverride("anim_face", one ? IMAGE_REANIM_WALLNUT_CRACKED1
                                                                         : IMAGE_REANIM_WALLNUT_CRACKED2);
                        } else {
                            head->SetTrackImageOverride("anim_idle", one ? IMAGE_REANIM_TALLNUT_CRACKED1
                                                                         : IMAGE_REANIM_TALLNUT_CRACKED2);
                        }
                    }
                    break;
                default:
                    break;
            }
        }
    } else {
        DropHelm(damageFlags);
    }
    return damage - absorbed;
}

void Zombie::DropHelm(uint32_t damageFlags) {
    const ZombieDrawPosition pos = GetDrawPos();
    // This is a fallback drop point worked out from the draw position. `fromTrack` replaces it
    // with the helm track's real position whenever the body reanimation still exists.
    float px = posX + pos.imageX + static_cast<float>(pos.headX) + 14.0f;
    float py = posY + pos.imageY + static_cast<float>(pos.headY) + pos.bodyY + 18.0f;
    int32_t particle = -1;
    const auto fromTrack = [&](const char* track) {
        if (BodyReanim() == nullptr) return;
        const Kavo::TRect<float> at = GetTrackPosition(track);
        px = at.x;
        py = at.y;
    };
    switch (helmType) {
        case HelmType::Cone:
            fromTrack("anim_cone");
            // The track is hidden only after `fromTrack` has read its position, and the hair the
            // helm covered is shown in its place. The miner hat's case below shows no hair.
            ShowTracksWithPrefix("anim_cone", -1);
            ShowTracksWithPrefix("anim_hair", 0);
            particle = 8;
            break;
        case HelmType::Bucket:
            fromTrack("anim_bucket");
            ShowTracksWithPrefix("anim_bucket", -1);
            ShowTracksWithPrefix("anim_hair", 0);
            particle = 9;
            break;
        case HelmType::Football:
            fromTrack("zombie_football_helmet");
            ShowTracksWithPrefix("zombie_football_helmet", -1);
            ShowTracksWithPrefix("anim_hair", 0);
            particle = 10;
            break;
        case HelmType::MinerHat:
            fromTrack("zombie_digger_hardhat");
            ShowTracksWithPrefix("zombie_digger_hardhat", -1);
            particle = 14;
            break;
        case HelmType::SledHelmet:
            // A sled helmet makes no particle. When the rider in position 0 loses his, the whole
            // team's sled crashes; the other riders lose theirs without that effect.
            if (GetBobsledPosition() == 0) BobsledCrash();
            break;
        default:
            // The nut heads change nothing.
            break;
    }
    if (particle != -1 && !Has(damageFlags, DamageFlags::NoLeftovers)) {
        if (ParticleSystem* system = AddParticleAt(px, py, renderOrder + 1, particle)) ApplyParticleScale(system);
    }
    // Clearing the type is what makes `TakeDamage` go straight to the body from the next hit on,
    // and what keeps `MowDown` from dropping the helm twice.
    helmType = HelmType::None;
}

// Takes the damage off first and then lets each kind show it its own way. Vehicles, giants and the
// boss swap pictures and keep their limbs, while the rest go through `UpdateDamageStates`.
// Whatever ends with less than 1 health is finished off in the common part at the bottom.
void Zombie::TakeBodyDamage(int32_t damage, uint32_t damageFlags, bool explosive) {
    if (!Has(damageFlags, DamageFlags::Quiet)) hitFlashCountdown = kHitFlashTicks;
    if (Has(damageFlags, DamageFlags::Chills)) ApplyChill(false);
    // The level and the health are both kept from before the hit, so that an effect can fire on
    // the hit that crosses a border and stay silent on the following ones.
    const int32_t before = GetBodyDamageLevel();
    const int32_t healthBefore = bodyHealth;
    bodyHealth -= damage;
    const int32_t after = GetBodyDamageLevel();
    Reanimation* body = BodyReanim();
    switch (zombieType) {
        case ZOMBONI:
            if (!Has(damageFlags, DamageFlags::Quiet)) PlayFoley(static_cast<int32_t>(Foley::Shieldhit));
            // `WrecksVehicles` ends the vehicle whatever health it has left, so the worst damage
            // pictures are set directly. The flag also makes `StartVehicleWreck` choose the slow
            // wreck over the immediate explosion.
            if (Has(damageFlags, DamageFlags::WrecksVehicles)) {
                if (body != nullptr) {
                    body->SetTrackImageOverride("zombie_zamboni_1", IMAGE_REANIM_ZOMBIE_ZAMBONI_1_DAMAGE2);
                    body->SetTrackImageOverride("zombie_zamboni_2", IMAGE_REANIM_ZOMBIE_ZAMBONI_2_DAMAGE2);
                }
                WreckZomboni(damageFlags);
            } else if (bodyHealth <= 0) {
                WreckZomboni(damageFlags);
            } else if (after != before && body != nullptr) {
                if (after == 1) {
                    body->SetTrackImageOverride("zombie_zamboni_1", IMAGE_REANIM_ZOMBIE_ZAMBONI_1_DAMAGE1);
                    body->SetTrackImageOverride("zombie_zamboni_2", IMAGE_REANIM_ZOMBIE_ZAMBONI_2_DAMAGE1);
                } else if (after == 2) {
                    body->SetTrackImageOverride("zombie_zamboni_1", IMAGE_REANIM_ZOMBIE_ZAMBONI_1_DAMAGE2);
                    body->SetTrackImageOverride("zombie_zamboni_2", IMAGE_REANIM_ZOMBIE_ZAMBONI_2_DAMAGE2);
                    AddAttachedParticle(27, 72, 59);
                }
            }
            break;
        case CATAPULT_ZOMBIE:
            // Both ends of the catapult share one branch; `WreckCatapult` tells them apart again
            // by the flag. The siding has a single damaged picture, so level 2 below adds just the
            // particle.
            if (Has(damageFlags, DamageFlags::WrecksVehicles) || bodyHealth <= 0) {
                if (body != nullptr) {
                    body->SetTrackImageOverride("zombie_catapult_siding", IMAGE_REANIM_ZOMBIE_CATAPULT_SIDING_DAMAGE);
                }
                WreckCatapult(damageFlags);
            } else if (after != before && after == 1 && body != nullptr) {
                body->SetTrackImageOverride("zombie_catapult_siding", IMAGE_REANIM_ZOMBIE_CATAPULT_SIDING_DAMAGE);
            } else if (after != before && after == 2) {
                AddAttachedParticle(47, 77, 59);
            }
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            if (after != before && body != nullptr) {
                // Level 1 and level 2 share the lower arm picture, and the body picture differs.
                // Setting both here also covers a hit that jumps from level 0 to 2.
                if (after >= 1) {
                    body->SetTrackImageOverride("zombie_gargantua_body1", after == 1
                                                                              ? IMAGE_REANIM_ZOMBIE_GARGANTUAR_BODY1_2
                                                                              : IMAGE_REANIM_ZOMBIE_GARGANTUAR_BODY1_3);
                    body->SetTrackImageOverride("zombie_gargantuar_outerarm_lower",
                                                IMAGE_REANIM_ZOMBIE_GARGANTUAR_OUTERARM_LOWER2);
                }
                if (after == 2) {
                    body->SetTrackImageOverride("zombie_gargantuar_outerleg_foot",
                                                IMAGE_REANIM_ZOMBIE_GARGANTUAR_FOOT2);
                    body->SetTrackImageOverride("anim_head1", zombieType == REDEYED_GARGANTUAR
                                                                  ? IMAGE_REANIM_ZOMBIE_GARGANTUAR_HEAD2_REDEYE
                                                                  : IMAGE_REANIM_ZOMBIE_GARGANTUAR_HEAD2);
                }
            }
            break;
        case BOSS:
            if (!Has(damageFlags, DamageFlags::Quiet)) PlayFoley(static_cast<int32_t>(Foley::Shieldhit));
            if (after != before && body != nullptr) {
                if (after == 1) {
                    body->SetTrackImageOverride("boss_head", IMAGE_REANIM_ZOMBIE_BOSS_HEAD_DAMAGE1);
                    body->SetTrackImageOverride("boss_jaw", IMAGE_REANIM_ZOMBIE_BOSS_JAW_DAMAGE1);
                    body->SetTrackImageOverride("boss_outerarm_hand", IMAGE_REANIM_ZOMBIE_BOSS_OUTERARM_HAND_DAMAGE1);
                    body->SetTrackImageOverride("boss_outerarm_thumb2",
                                                IMAGE_REANIM_ZOMBIE_BOSS_OUTERARM_THUMB_DAMAGE1);
                    body->SetTrackImageOverride("boss_innerleg_foot", IMAGE_REANIM_ZOMBIE_BOSS_FOOT_DAMAGE1);
                } else if (after == 2) {
                    body->SetTrackImageOverride("boss_head", IMAGE_REANIM_ZOMBIE_BOSS_HEAD_DAMAGE2);
                    body->SetTrackImageOverride("boss_jaw", IMAGE_REANIM_ZOMBIE_BOSS_JAW_DAMAGE2);
                    body->SetTrackImageOverride("boss_outerarm_hand", IMAGE_REANIM_ZOMBIE_BOSS_OUTERARM_HAND_DAMAGE2);
                    body->SetTrackImageOverride("boss_outerarm_thumb2",
                                                IMAGE_REANIM_ZOMBIE_BOSS_OUTERARM_THUMB_DAMAGE2);
                    body->SetTrackImageOverride("boss_outerleg_foot", IMAGE_REANIM_ZOMBIE_BOSS_FOOT_DAMAGE2);
                    BossDamageEffects(true);
                }
            }
            // Fires once, on the hit that takes the boss below a tenth of its maximum. With a
            // maximum of 1000, going from 120 to 90 triggers it, and going from 90 to 60 doesn't.
            // The explosion sits at a fixed point and not at the boss's own position.
            if (bodyHealth < bodyMaxHealth / 10 && healthBefore >= bodyMaxHealth / 10) {
                AddParticleAt(770.0f, 260.0f, 400000, static_cast<int32_t>(ParticleType::BOSSEXPLOSION));
                PlayFoley(static_cast<int32_t>(Foley::BossExplosion));
                BossDamageEffects(true);
            }
            // Its death is its own: it never goes below 1.
            if (bodyHealth < 1) bodyHealth = 1;
            break;
        default:
            UpdateDamageStates(damageFlags);
            break;
    }
    // This also runs after a vehicle was wrecked above. `DieWithAnimation` then returns at once
    // because the zombie is already dead or dying, and `lootDropped` keeps the loot from falling
    // twice. The boss doesn't get here, as its health was just held at 1.
    if (bodyHealth < 1) {
        bodyHealth = 0;
        DieWithAnimation(damageFlags);
        DropLoot();
        if (!explosive && board != nullptr) board->state.achievementFlagG = false;
    }
}

// Without `WrecksVehicles` the vehicle explodes, dies with its loot and the result is false, so
// the caller must not touch it further. With the flag it enters a dying phase and stands for 280
// ticks; `UpdateDying` counts them down and then makes the explosion.
bool Zombie::StartVehicleWreck(uint32_t damageFlags, int32_t explosionParticle) {
    if (!Has(damageFlags, DamageFlags::WrecksVehicles)) {
        AddParticleAt(posX + 80.0f, posY + 60.0f, renderOrder + 1, explosionParticle);
        DieWithLoot();
        PlayFoley(static_cast<int32_t>(Foley::Explosion));
        return false;
    }
    PlayFoley(static_cast<int32_t>(Foley::TireBurst));
    phase = P::DyingFromInstantKill;
    AddParticleAt(posX + 29.0f, posY + 114.0f, renderOrder + 1, 62);
    // The vehicle stops where it was hit, and the countdown set next is the one `UpdateDying` uses
    // for vehicles in place of the end of an animation.
    velX = 0.0f;
    phaseCountdown = 280;
    return true;
}

void Zombie::WreckZomboni(uint32_t damageFlags) {
    if (!StartVehicleWreck(damageFlags, 63)) return;
    wrecked = true;
    // The rarer "anim_wheelie2" needs a roll of 0 from four and a position left of 600 past the
    // board's offset. `UpdateDying` later asks which of the two is showing to pick the matching
    // explosion.
    if (Kavo::RandomInt(4) == 0 && posX < static_cast<float>(kBoardOffsetX + 600)) {
        PlayBodyAnim("anim_wheelie2", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 10.0f);
    } else {
        if (Reanimation* body = BodyReanim()) {
            // The smoke is attached to the body's track so that it follows the zomboni as it tips.
            // If either the body or the particle is missing, the animation below still plays.
            if (ParticleSystem* smoke = AddParticleAt(posX, posY, renderOrder + 1, 59)) {
                body->AttachParticleToTrack("zombie_zamboni_1", smoke, 35.0f, 85.0f);
            }
        }
        PlayBodyAnim("anim_wheelie1", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 12.0f);
    }
}

void Zombie::WreckCatapult(uint32_t damageFlags) {
    if (!StartVehicleWreck(damageFlags, 65)) return;
    AddAttachedParticle(47, 77, 59);
    PlayBodyAnim("anim_bounce", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 10, 12.0f);
}

// ---- Death ----

void Zombie::DieNoLoot(bool countKill) {
    // A kill is credited once, and only for a zombie from a wave (0 or above) or from outside the
    // waves (-1) while the game is being played. Almanac, street preview and scripted zombies have
    // lower numbers and don't count.
    if (countKill && !mDead && app != nullptr && app->mPlayerInfo != nullptr &&
        (waveIndex >= 0 || waveIndex == static_cast<int32_t>(ZombieWave::OutsideWaves)) &&
        app->mGameScene == GameScene::Playing && app->mGameMode != GameMode::Divadorazivu && !app->IsIZombieLevel()) {
        ++app->mPlayerInfo->rivuvovKilled;
        // A giant that still has its prop, the imp it carries, counts as two kills.
        if (Board::IsGargantuarType(zombieType) && hasProp) ++app->mPlayerInfo->rivuvovKilled;
    }
    StopRivuvoVound();
    Attachment::DieById(attachmentId);
    // Each reanimation is ended and its id set to 0, so no later code can reach an effect through
    // a stale id.
    for (PoolId* id : {&bodyReanimId, &mowedReanimId, &extraHeadReanimId}) {
        if (Reanimation* reanimation = *id != 0 ? ReanimationTryGet(*id) : nullptr) reanimation->Die();
        *id = 0;
    }
    // This must come before the calls below. `DropLevelAward` asks the board whether live zombies
    // remain, and `RemoveBobsledTeam` leaves dead members alone, which is what stops the members
    // from removing each other without end.
    mDead = true;
    DropLevelAward();
    if (IsBobsledTeamWithSled()) RemoveBobsledTeam();
    if (zombieType == BUNGEE_ZOMBIE) OnBungeeRemoved();
    if (zombieType == BOSS) OnBossDefeated();
}

void Zombie::DieWithLoot() {
    // `DieNoLoot` tries the level award first. If this zombie gives it, `lootDropped` is set and
    // the `DropLoot` call that follows adds no ordinary coins.
    DieNoLoot(true);
    DropLoot();
}

bool Zombie::CanLoseBodyParts() const {
    // These kinds show their damage by other means, so neither their arm nor their head comes off.
    // Flying zombies, riders on a sled and those in the `Tank` motion are also excluded, but only
    // for as long as that state lasts.
    if (zombieType == ZOMBONI || zombieType == BUNGEE_ZOMBIE || zombieType == CATAPULT_ZOMBIE ||
        Board::IsGargantuarType(zombieType) || zombieType == BOSS) {
        return false;
    }
    if (altitudeMotion == AltitudeMotion::Tank || IsFlying() || IsBobsledTeamWithSled()) return false;
    return true;
}

void Zombie::UpdateDamageStates(uint32_t damageFlags) {
    if (!CanLoseBodyParts()) return;
    // With a maximum of 270 the arm goes below 180 and the head below 90. One hit from 200 to 50
    // takes both. A hit that leaves nothing skips the arm and takes just the head.
    if (hasArm && bodyHealth > 0 && bodyHealth < 2 * bodyMaxHealth / 3) DropArm(damageFlags);
    if (hasHead && bodyHealth < bodyMaxHealth / 3) {
        // Losing the head already counts as the kill for loot, although the body may go on for a
        // while. `lootDropped` keeps the real death from paying again.
        DropHead(damageFlags);
        DropLoot();
        StopRivuvoVound();
        // A headless body would otherwise carry on with the health it has left. While the level is
        // ending it falls at once, and a swimming snorkel zombie is removed with no death
        // animation.
        if (board != nullptr && board->IsLevelEnding()) DieWithAnimation(damageFlags);
        if (zombieType == SNORKEL_ZOMBIE && swimming) DieNoLoot(true);
    }
}

void Zombie::DropArm(uint32_t damageFlags) {
    if (!CanLoseBodyParts() || !hasArm) return;
    // An arm that holds a door or paper stays on, as it does in the diving, riding and
    // paper-reading phases below. `hasArm` remains true in these cases, so `UpdateDamageStates`
    // tries again on a later hit.
    if (shieldType == ShieldType::Door || shieldType == ShieldType::Paper) return;
    if (phase == P::SnorkelDiveIn || phase == P::PaperRead || InPhases(phase, {51, 52, 53, 54})) return;
    hasArm = false;
    // These defaults suit the plain body. Each kind replaces what differs: the track that shows
    // the stump and its picture, the track where the falling arm starts, and the picture for the
    // particle. A null `hand` leaves the particle its own picture.
    const char* stumpTrack = "zombie_outerarm_upper";
    Kavo::Image* stump = IMAGE_REANIM_ZOMBIE_OUTERARM_UPPER2;
    const char* handTrack = "zombie_outerarm_lower";
    Kavo::Image* hand = nullptr;
    switch (zombieType) {
        case FOOTBALL_ZOMBIE:
            ShowTracksWithPrefix("Zombie_football_leftarm_lower", -1);
            ShowTracksWithPrefix("Zombie_football_leftarm_hand", -1);
            stumpTrack = "zombie_football_leftarm_upper";
            stump = IMAGE_REANIM_ZOMBIE_FOOTBALL_LEFTARM_UPPER2;
            handTrack = "zombie_football_leftarm_hand";
            hand = IMAGE_REANIM_ZOMBIE_FOOTBALL_LEFTARM_HAND;
            break;
        case NEWSPAPER_ZOMBIE:
            ShowTrack("zombie_paper_hands", -1);
            ShowTrack("zombie_paper_leftarm_lower", -1);
            stumpTrack = "zombie_paper_leftarm_upper";
            stump = IMAGE_REANIM_ZOMBIE_PAPER_LEFTARM_UPPER2;
            handTrack = "zombie_paper_leftarm_lower";
            hand = IMAGE_REANIM_ZOMBIE_PAPER_LEFTARM_LOWER;
            break;
        case POLE_VAULTING_ZOMBIE:
            ShowTrack("zombie_polevaulter_outerarm_lower", -1);
            ShowTrack("zombie_outerarm_hand", -1);
            stumpTrack = "zombie_polevaulter_outerarm_upper";
            stump = IMAGE_REANIM_ZOMBIE_POLEVAULTER_OUTERARM_UPPER2;
            handTrack = "zombie_polevaulter_outerarm_lower";
            hand = IMAGE_REANIM_ZOMBIE_OUTERARM_HAND;
            break;
        case DANCING_ZOMBIE:
            for (const char* prefix : {"Zombie_disco_outerarm_lower", "Zombie_disco_outerhand_point",
                                       "Zombie_disco_outerhand", "Zombie_disco_outerarm_upper"}) {
                ShowTracksWithPrefix(prefix, -1);
            }
            // The two dancers have no stump picture to swap. Their upper arm's bone track is shown
            // further down instead.
            stumpTrack = nullptr;
            handTrack = "zombie_disco_outerhand";
            hand = IMAGE_REANIM_ZOMBIE_DISCO_OUTERHAND;
            break;
        case BACKUP_DANCER:
            ShowTracksWithPrefix("Zombie_disco_outerarm_lower", -1);
            ShowTracksWithPrefix("Zombie_disco_outerhand", -1);
            stumpTrack = nullptr;
            handTrack = "zombie_disco_outerhand";
            hand = IMAGE_REANIM_ZOMBIE_BACKUP_OUTERHAND;
            break;
        default:
            ShowTracksWithPrefix("Zombie_outerarm_lower", -1);
            ShowTracksWithPrefix("Zombie_outerarm_hand", -1);
            switch (zombieType) {
                case BALLOON_ZOMBIE:
                    stump = IMAGE_REANIM_ZOMBIE_BALLOON_OUTERARM_UPPER2;
                    hand = IMAGE_REANIM_ZOMBIE_OUTERARM_HAND;
                    break;
                case IMP:
                    stumpTrack = "zombie_imp_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_IMP_ARM1_BONE;
                    hand = IMAGE_REANIM_ZOMBIE_IMP_ARM2;
                    break;
                case DIGGER_ZOMBIE:
                    stumpTrack = "zombie_digger_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_DIGGER_OUTERARM_UPPER2;
                    hand = IMAGE_ZOMBIEDIGGERARM;
                    break;
                case ZOMBIE_BOBSLED_TEAM:
                    stumpTrack = "zombie_dolphinrider_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_BOBSLED_OUTERARM_UPPER2;
                    hand = IMAGE_REANIM_ZOMBIE_BOBSLED_OUTERARM_HAND;
                    break;
                case JACK_IN_THE_BOX_ZOMBIE:
                    stumpTrack = "zombie_jackbox_outerarm_lower";
                    stump = IMAGE_REANIM_ZOMBIE_JACKBOX_OUTERARM_LOWER2;
                    handTrack = "zombie_jackbox_outerarm_lower";
                    hand = IMAGE_ZOMBIEJACKBOXARM;
                    break;
                case SNORKEL_ZOMBIE:
                    stumpTrack = "zombie_snorkle_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_SNORKLE_OUTERARM_UPPER2;
                    break;
                case DOLPHIN_RIDER_ZOMBIE:
                    stumpTrack = "zombie_dolphinrider_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_DOLPHINRIDER_OUTERARM_UPPER2;
                    hand = IMAGE_REANIM_ZOMBIE_OUTERARM_HAND;
                    break;
                case LADDER_ZOMBIE:
                    stumpTrack = "zombie_ladder_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_LADDER_OUTERARM_UPPER2;
                    handTrack = "zombie_outerarm_hand";
                    hand = IMAGE_REANIM_ZOMBIE_OUTERARM_HAND;
                    break;
                case ZOMBIE_YETI:
                    stumpTrack = "zombie_yeti_outerarm_upper";
                    stump = IMAGE_REANIM_ZOMBIE_YETI_OUTERARM_UPPER2;
                    handTrack = "zombie_outerarm_hand";
                    hand = IMAGE_REANIM_ZOMBIE_YETI_OUTERARM_HAND;
                    break;
                case POGO_ZOMBIE:
                    stump = IMAGE_REANIM_ZOMBIE_POGO_OUTERARM_UPPER2;
                    hand = IMAGE_REANIM_ZOMBIE_OUTERARM_HAND;
                    break;
                default:
                    break;
            }
            break;
    }
    const ZombieDrawPosition pos = GetDrawPos();
    // A fallback point for a zombie without a body reanimation; one walking backwards has its arm
    // 36 further to the right. With a body, the hand track's position replaces it.
    float px = posX + pos.imageX + 45.0f + (IsWalkingBackwards() ? 36.0f : 0.0f);
    float py = posY + pos.imageY + pos.bodyY + 78.0f;
    if (Reanimation* body = BodyReanim()) {
        const Kavo::TRect<float> at = GetTrackPosition(handTrack);
        px = at.x;
        py = at.y;
        if (stumpTrack != nullptr) body->SetTrackImageOverride(stumpTrack, stump);
        if (zombieType == DANCING_ZOMBIE || zombieType == BACKUP_DANCER) {
            ShowTracksWithPrefix("Zombie_disco_outerarm_upper_bone", 0);
        }
        // The pogo's stick and hands are separate tracks, so they need damaged pictures as well to
        // agree with the missing arm.
        if (zombieType == POGO_ZOMBIE) {
            body->SetTrackImageOverride("zombie_pogo_stickhands", IMAGE_REANIM_ZOMBIE_POGO_STICKHANDS2);
            body->SetTrackImageOverride("zombie_pogo_stick", IMAGE_REANIM_ZOMBIE_POGO_STICKDAMAGE2);
            body->SetTrackImageOverride("zombie_pogo_stick2", IMAGE_REANIM_ZOMBIE_POGO_STICK2DAMAGE2);
        }
        if (zombieType == FLAG_ZOMBIE) {
            if (Reanimation* flag = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) {
                flag->SetTrackImageOverride("zombie_flag", IMAGE_REANIM_ZOMBIE_FLAG3);
            }
        }
    }
    // In water the arm vanishes without a particle, but the popping sound below plays all the
    // same.
    if (!swimming && !Has(damageFlags, DamageFlags::NoLeftovers)) {
        const int32_t type = phase == P::DyingFromMower ? 73 : 7;
        if (ParticleSystem* arm = AddParticleAt(px, py, renderOrder + 1, type)) {
            ApplyParticleTint(arm);
            ApplyParticleScale(arm);
            if (hand != nullptr) arm->OverrideImage(nullptr, hand);
        }
    }
    PlayFoley(static_cast<int32_t>(Foley::LimbsPop));
}

void Zombie::DropHead(uint32_t damageFlags) {
    if (!CanLoseBodyParts() || !hasHead) return;
    // Butter sits on the head and goes with it. The animation speed has to be worked out again at
    // once, or the zombie would stay halted after the countdown was cleared.
    if (butterCountdown > 0) {
        butterCountdown = 0;
        UpdateAnimSpeed();
    }
    hasHead = false;
    ShowTracksWithPrefix("anim_head", -1);
    ShowTracksWithPrefix("anim_hair", -1);
    ShowTracksWithPrefix("anim_tongue", -1);
    // With `NoLeftovers` the method ends here: the head's tracks are hidden and `hasHead` is
    // false, but no particle, accessory or sound follows.
    if (Has(damageFlags, DamageFlags::NoLeftovers)) return;
    // A plant head is a reanimation of its own, so it is ended and its id cleared. No head
    // particle is made for these kinds.
    if (IsPlantHeadType(zombieType)) {
        if (Reanimation* head = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) head->Die();
        extraHeadReanimId = 0;
        return;
    }
    const ZombieDrawPosition pos = GetDrawPos();
    float px = posX + pos.imageX + static_cast<float>(pos.headX) + 11.0f;
    float py = posY + pos.imageY + static_cast<float>(pos.headY) + pos.bodyY + 21.0f;
    if (BodyReanim() != nullptr) {
        // The position is still taken from "anim_head1" although the head was hidden above. The
        // sum before it serves as the fallback when there is no body.
        const Kavo::TRect<float> at = GetTrackPosition("anim_head1");
        px = at.x;
        py = at.y;
    }
    const int32_t order = zombieType == DANCING_ZOMBIE ? renderOrder - 1 : renderOrder + 1;
    // The mower's particle takes precedence over the water one: 72 when mowed, 74 when swimming,
    // else 6. Newspaper, pogo and balloon zombies then replace the number in the switch, whichever
    // was chosen here.
    int32_t type = phase == P::DyingFromMower ? 72 : swimming ? 74 : 6;
    Kavo::Image* image = nullptr;
    switch (zombieType) {
        case NEWSPAPER_ZOMBIE:
            type = 17;
            break;
        case POGO_ZOMBIE:
            // Losing the head also costs the zombie what it carries: the pogo its stick here, and
            // the vaulter its pole and the flag bearer its flag in the cases below.
            PogoBreak(damageFlags);
            type = 61;
            break;
        case BALLOON_ZOMBIE:
            ShowTracksWithPrefix("anim_hat", -1);
            ShowTracksWithPrefix("hat", -1);
            type = 18;
            break;
        case POLE_VAULTING_ZOMBIE:
            DropPole();
            image = IMAGE_ZOMBIEPOLEVAULTERHEAD;
            break;
        case FLAG_ZOMBIE:
            DropFlag();
            break;
        case DANCING_ZOMBIE:
            image = IMAGE_REANIM_ZOMBIE_HEAD_DISCO;
            break;
        case BACKUP_DANCER:
            image = IMAGE_REANIM_ZOMBIE_DANCER_BACKUP_HEAD;
            break;
        case ZOMBIE_BOBSLED_TEAM:
            image = IMAGE_ZOMBIEBOBSLEDHEAD;
            break;
        case LADDER_ZOMBIE:
            image = IMAGE_ZOMBIELADDERHEAD;
            break;
        case IMP:
            image = IMAGE_ZOMBIEIMPHEAD;
            break;
        case FOOTBALL_ZOMBIE:
            image = IMAGE_ZOMBIEFOOTBALLHEAD;
            break;
        case SNORKEL_ZOMBIE:
            image = IMAGE_REANIM_ZOMBIE_SNORKLE_HEAD;
            break;
        case DIGGER_ZOMBIE:
            image = IMAGE_ZOMBIEDIGGERHEAD;
            break;
        case DOLPHIN_RIDER_ZOMBIE:
            image = IMAGE_ZOMBIEDOLPHINRIDERHEAD;
            break;
        case ZOMBIE_YETI:
            image = IMAGE_ZOMBIEYETIHEAD;
            break;
        default:
            break;
    }
    ParticleSystem* head = AddParticleAt(px, py, order, type);
    if (head != nullptr) {
        ApplyParticleTint(head);
        ApplyParticleScale(head);
        if (image != nullptr) head->OverrideImage(nullptr, image);
        if (zombieType == DANCING_ZOMBIE || zombieType == BACKUP_DANCER) head->OverrideScale(nullptr, 1.2f * drawScale);
    }
    // Hides an accessory's tracks and throws the same picture as a particle from the head's point,
    // so it seems to fly off along with the head.
    const auto accessory = [&](const char* prefix, Kavo::Image* picture) {
        ShowTracksWithPrefix(prefix, -1);
        if (ParticleSystem* piece = AddParticleAt(px, py, order, 94)) {
            ApplyParticleScale(piece);
            piece->OverrideImage(nullptr, picture);
        }
    };
    if (zombieType == DANCING_ZOMBIE) accessory("Zombie_disco_glasses", IMAGE_REANIM_ZOMBIE_DISCO_GLASSES);
    if (zombieType == BACKUP_DANCER) {
        accessory("Zombie_backup_stash", IMAGE_REANIM_ZOMBIE_BACKUP_STASH);
        accessory("anim_head2", IMAGE_REANIM_ZOMBIE_JAW);
    }
    Reanimation* body = BodyReanim();
    if (board != nullptr && board->state.codeToggles[static_cast<size_t>(CodeToggle::WhiskerLook)] && body != nullptr &&
        body->HasTrack("zombie_mustache")) {
        // The whiskers' current picture is read before the track is hidden, so that the flying
        // piece shows the same style the zombie wore.
        Kavo::Image* whiskers = body->GetTrackImageOverride("zombie_mustache");
        ShowTracksWithPrefix("Zombie_mustache", -1);
        if (head != nullptr && whiskers != nullptr) {
            if (ParticleSystem* piece = AddParticleAt(px, py, order, 94)) piece->OverrideImage(nullptr, whiskers);
        }
    }
    PlayFoley(static_cast<int32_t>(Foley::LimbsPop));
}

void Zombie::DropFlag() {
    // `hasProp` becomes false below, so a second call does nothing. That matters because both
    // `MowDown` and `DropHead` may drop the flag of the same zombie.
    if (zombieType != FLAG_ZOMBIE || !hasProp) return;
    // The hand's position is taken before the hand track is hidden. The flag reanimation shares
    // `extraHeadReanimId` with the plant heads and is ended and cleared in the same way.
    const Kavo::TRect<float> at = GetTrackPosition("zombie_flaghand");
    if (Reanimation* flag = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) flag->Die();
    extraHeadReanimId = 0;
    ShowTracksWithPrefix("anim_innerarm", 0);
    ShowTrack("zombie_flaghand", -1);
    ShowTrack("zombie_innerarm_screendoor", -1);
    hasProp = false;
    if (ParticleSystem* flag = AddParticleAt(at.x + 6.0f, at.y - 45.0f, renderOrder + 1, 11)) {
        ApplyParticleTint(flag);
        ApplyParticleScale(flag);
    }
}

void Zombie::DropPole() {
    ShowTracksWithPrefix("Zombie_polevaulter_innerarm", -1);
    ShowTracksWithPrefix("Zombie_polevaulter_innerhand", -1);
    ShowTracksWithPrefix("Zombie_polevaulter_pole", -1);
}

// Starts the fall and leaves the rest to `UpdateDying`. A zombie that can't play a death, or
// should leave nothing behind, is removed at once. A repeated call returns at the first test, so
// the animation isn't restarted.
void Zombie::DieWithAnimation(uint32_t damageFlags) {
    if (IsDeadOrDying()) return;
    Reanimation* body = BodyReanim();
    // A dolphin rider can play its death only while wading, and a snorkel zombie neither on land
    // nor while diving in. In those phases the zombie is simply removed.
    const bool canAnimate = body != nullptr && body->HasTrack("anim_death") &&
                            !(zombieType == DOLPHIN_RIDER_ZOMBIE && phase != P::DolphinWade) &&
                            phase != P::SnorkelOnLand && phase != P::SnorkelDiveIn;
    // `NoLeftovers` makes ordinary zombies vanish, but a giant still plays its fall.
    const bool vanishes =
        Has(damageFlags, DamageFlags::NoLeftovers) && zombieType != BOSS && !Board::IsGargantuarType(zombieType);
    if (!canAnimate || vanishes) {
        DieNoLoot(true);
        return;
    }
    // From here on the effects that would hold or disturb the death animation are taken off: ice,
    // butter, the garlic face, the pogo's height, eating and the shield.
    if (frozenCountdown > 0) {
        AddAttachedParticle(75, 106, 58);
        frozenCountdown = 0;
    }
    butterCountdown = 0;
    if (garlicTurned) {
        ShowGrossOutFace(false);
        garlicTurned = false;
        garlicCountdown = 0;
    }
    if (zombieType == POGO_ZOMBIE) altitude = 0.0f;
    Attachment::KillReanimsOfType(attachmentId, static_cast<ReanimationType>(114));
    StopEating();
    // This has to stand before the phase is set. `DropShield` itself writes a phase,
    // `PaperEnraging` for a paper or `Normal` for a ladder, and starts an animation, and either
    // would undo the dying phase if it came later.
    if (shieldType != ShieldType::None) DropShield(damageFlags);
    phase = P::DyingFromInstantKill;
    velX = 0.0f;
    if (altitudeMotion == AltitudeMotion::Tank) {
        PlayBodyAnim("anim_aquarium_death", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 14.0f);
        return;
    }
    // A zombie killed on a ladder is let go. `UpdateDying` keeps calling `UpdateAltitudeMotion`
    // while the motion is `Dropping`, so it falls while the death animation plays.
    if (altitudeMotion == AltitudeMotion::ClimbLadder) altitudeMotion = AltitudeMotion::Dropping;
    float rate = RandomFloatRange(24.0f, 30.0f);
    switch (zombieType) {
        case FOOTBALL_ZOMBIE:
            rate = 24.0f;
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            rate = 14.0f;
            PlayFoley(static_cast<int32_t>(Foley::Gargantudeath));
            break;
        case SNORKEL_ZOMBIE:
        case ZOMBIE_YETI:
            rate = 14.0f;
            break;
        case DIGGER_ZOMBIE:
            rate = 18.0f;
            if (Has(damageFlags, DamageFlags::Smash)) {
                Attachment::KillParticlesOfType(attachmentId, static_cast<ParticleType>(32), nullptr);
            }
            break;
        case BOSS:
            rate = 18.0f;
            OnBossDefeated();
            if (Reanimation* driver = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) {
                driver->PlayAnim("anim_death", ReanimLoopType::PlayOnceAndHold, 20, 18.0f);
            }
            break;
        default:
            break;
    }
    const char* label = "anim_death";
    // The water death takes precedence over the rarer variants. The ducky tube loses its exemption
    // from clipping so that it goes under with the body.
    if (swimming && body->HasTrack("anim_waterdeath")) {
        label = "anim_waterdeath";
        SetTrackClipExempt("zombie_duckytube", false);
    } else {
        const bool veteran =
            app != nullptr && (app->HasFinishedAdventure() || (board != nullptr && board->state.level > 5));
        // The very long death needs a roll of 99 from a hundred, a body that has it, a player past
        // level 5 or with the adventure finished, no chill and at most five zombies on the board.
        // If any of these fails, a fresh roll above 50 may choose the second death.
        if (Kavo::RandomInt(100) == 99 && body->HasTrack("anim_superlongdeath") && veteran && chillCountdown == 0 &&
            board != nullptr && board->CountRivuvovOnBoard() <= 5) {
            label = "anim_superlongdeath";
            rate = 14.0f;
        } else if (Kavo::RandomInt(100) > 50 && body->HasTrack("anim_death2")) {
            label = "anim_death2";
        }
    }
    PlayBodyAnim(label, static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, rate);
    ShowTracksWithPrefix("anim_tongue", -1);
}

void Zombie::UpdateDying() {
    Reanimation* body = BodyReanim();
    // Without a body no animation could ever finish, so the zombie is removed here and isn't left
    // dying for good.
    if (body == nullptr) {
        DieNoLoot(true);
        return;
    }
    if (altitudeMotion == AltitudeMotion::Dropping) UpdateAltitudeMotion();
    if (Board::IsGargantuarType(zombieType) && board != nullptr) {
        if (body->ShouldTriggerTimedEvent(0.89f)) board->ShakeBoard(0, 3);
        if (body->ShouldTriggerTimedEvent(0.98f)) board->ShakeBoard(0, 1);
    }
    // `fall` is the fraction of the death animation at which the body hits the ground. Kinds
    // without an entry keep -1 and make no thud, and a swimming zombie makes none either.
    float fall = -1.0f;
    switch (zombieType) {
        case ZOMBIE:
        case FLAG_ZOMBIE:
        case CONEHEAD_ZOMBIE:
        case BUCKETHEAD_ZOMBIE:
        case SCREEN_DOOR_ZOMBIE:
        case DUCKY_TUBE_ZOMBIE:
        case PEASHOOTER_HEAD_ZOMBIE:
        case WALLNUT_HEAD_ZOMBIE:
        case JALAPENO_HEAD_ZOMBIE:
        case GATLING_HEAD_ZOMBIE:
        case SQUASH_HEAD_ZOMBIE:
        case TALLNUT_HEAD_ZOMBIE:
            // The three possible deaths reach the ground at different moments, so the animation
            // that is really playing has to be asked for. The choice made in `DieWithAnimation`
            // isn't stored anywhere else.
            fall = body->IsAnimPlaying("anim_superlongdeath") ? 0.788f
                   : body->IsAnimPlaying("anim_death2")       ? 0.71f
                                                              : 0.77f;
            break;
        case POLE_VAULTING_ZOMBIE:
        case BALLOON_ZOMBIE:
        case ZOMBIE_YETI:
            fall = 0.68f;
            break;
        case FOOTBALL_ZOMBIE:
            fall = 0.52f;
            break;
        case NEWSPAPER_ZOMBIE:
            fall = 0.63f;
            break;
        case DANCING_ZOMBIE:
        case BACKUP_DANCER:
            fall = 0.76f;
            break;
        case ZOMBIE_BOBSLED_TEAM:
            fall = 0.81f;
            break;
        case JACK_IN_THE_BOX_ZOMBIE:
            fall = 0.64f;
            break;
        case DIGGER_ZOMBIE:
            fall = 0.85f;
            break;
        case POGO_ZOMBIE:
            fall = 0.84f;
            break;
        case LADDER_ZOMBIE:
            fall = 0.62f;
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            fall = 0.86f;
            break;
        default:
            break;
    }
    if (fall > 0.0f && !swimming && body->ShouldTriggerTimedEvent(fall)) {
        PlayFoley(static_cast<int32_t>(Foley::ZombieFalling1));
        if (Board::IsGargantuarType(zombieType)) {
            PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
            Vibrate();
        }
    }
    if (zombieType == BOSS) {
        UpdateBossDying(body);
        return;
    }
    if (zombieType == ZOMBONI || zombieType == CATAPULT_ZOMBIE) {
        // A wrecked vehicle ends by the 280 ticks that `StartVehicleWreck` set and not by its
        // animation. At 0 it explodes and dies with its loot.
        phaseCountdown -= Ticks();
        if (phaseCountdown > 0) return;
        int32_t type = 65;
        if (zombieType == ZOMBONI) type = body->IsTrackShowing("anim_wheelie2") ? 64 : 63;
        AddParticleAt(posX + 80.0f, posY + 60.0f, renderOrder + 1, type);
        DieWithLoot();
        PlayFoley(static_cast<int32_t>(Foley::Explosion));
        return;
    }
    const bool ended = body->mLoopCount > 0 || body->mAnimTime >= 1.0f;
    // -1 means no fade is running, so the countdown is set once, when the animation has ended: 10
    // in water and 100 on land. Without the test it would be set anew on every update and never
    // run out.
    if (ended && bodyFadeCountdown == -1) bodyFadeCountdown = swimming ? 10 : 100;
}

void Zombie::UpdateBurned() {
    // Runs out the 300 ticks that `ApplyBurn` set. The loot was already offered when the fire
    // struck, so `lootDropped` normally keeps `DieWithLoot` from paying again.
    phaseCountdown -= Ticks();
    if (phaseCountdown <= 0) DieWithLoot();
}

void Zombie::UpdateMowered() {
    Reanimation* mowed = mowedReanimId != 0 ? ReanimationTryGet(mowedReanimId) : nullptr;
    // A missing mower animation counts as a finished one, so the zombie can't get stuck in this
    // phase. The head and arm come off while the phase is still `DyingFromMower`, which gives them
    // the mower's particles 72 and 73.
    if (mowed == nullptr || mowed->mLoopCount > 0 || mowed->mAnimTime >= 1.0f) {
        DropHead(0);
        DropArm(0);
        DieWithLoot();
    }
}

// May be called several times for one zombie: at the loss of the head, at the start of dying and
// at its end. The almanac mark and the award check run on each call, and `lootDropped` limits the
// coins to a single drop.
void Zombie::DropLoot() {
    if (!IsOnBoard() || board == nullptr) return;
    AlmanacDialog::MarkZombieKilled(ZombieTypeNumber(zombieType));
    if (zombieType == ZOMBIE_YETI) board->state.yetiKilled = true;
    DropLevelAward();
    if (lootDropped || board->IsLevelEnding() || !board->CanDropCoins()) return;
    // Set before the random and mode tests, so a zombie that loses the roll below gets no second
    // chance at a later call. In the little trouble levels one roll in four pays.
    lootDropped = true;
    if (app != nullptr && app->IsLittleTroubleLevel() && Kavo::RandomInt(4) != 0) return;
    if (app != nullptr && (app->mGameMode == GameMode::Divadorazivu || app->IsIZombieLevel())) return;
    const Kavo::TRect<int32_t> rect = GetZombieRect();
    const int32_t px = rect.x + rect.width / 2;
    const int32_t py = rect.y + rect.height / 4;
    if (zombieType == ZOMBIE_YETI) {
        // The yeti pays four diamonds in a row to the left of its middle, at 20, 30, 40 and 50,
        // and skips the ordinary loot.
        for (const int32_t dx : {20, 30, 40, 50}) board->AddCoin(px - dx, py, CoinType::Diamond, CoinMotion::Coin);
        PlayFoley(static_cast<int32_t>(Foley::DropThrow));
        return;
    }
    board->DropLoot(px, py, GetZombieDefinition(zombieType).zombieValue);
}

Kavo::TPoint<int32_t> Zombie::GetAwardPoint() const {
    const Kavo::TRect<int32_t> rect = GetZombieRect();
    // The middle in 64 bits and kept within a million of the field: a saved level's zombie may carry any
    // rectangle, and the award's coin adds its own offsets to the point.
    static constexpr int64_t kFarOff = 1 << 20;
    const auto middle = [](int32_t at, int32_t size) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{at} + size / 2, -kFarOff, kFarOff));
    };
    return {middle(rect.x, rect.width), middle(rect.y, rect.height)};
}

// Decides whether this zombie's end also ends the level and, if so, hands out the award or moves
// on to the next stage. Returns true for the one zombie that ends it. It is called from both
// `DieNoLoot` and `DropLoot`, whichever comes first.
bool Zombie::DropLevelAward() {
    if (!IsOnBoard() || board == nullptr || app == nullptr) return false;
    // A zombie that already dropped its loot can't bring the award, and nor can any zombie once
    // the level is awarded.
    if (board->IsLevelEnding() || board->state.levelAwarded || lootDropped) return false;
    bool ends = false;
    // The condition depends on the mode: the boss itself on the final level, the solved vases in
    // the vase levels, and otherwise the last wave with no live zombie left. Levels that don't end
    // by waves, and art challenges, leave `ends` false.
    if (app->IsFinalBossLevel()) {
        ends = zombieType == BOSS;
    } else if (app->IsScaryPotterLevel()) {
        ends = board->challenge != nullptr && board->challenge->ScaryPotterIsCompleted();
    } else if (!app->IsNonWaveEndingLevel() && !app->IsArtChallenge()) {
        ends = board->state.currentWave >= board->state.numWaves && !board->HasLiveRivuvov();
    }
    // The whack level's last risers are still to come while its countdown runs.
    if (app->IsWhackAZombieLevel() && board->state.zombieCountdown > 0) ends = false;
    if (!ends) return false;
    // Set before the other zombies are killed below. Each of them that comes back into this method
    // while dying is turned away by the `levelAwarded` test above.
    board->state.levelAwarded = true;
    board->carry->levelState = 1;
    const Kavo::TPoint<int32_t> awardPoint = GetAwardPoint();
    const int32_t ax = awardPoint.x;
    const int32_t ay = awardPoint.y;
    // When another survival stage follows, the zombies still on the board are left alone.
    if (!board->HasNextSurvivalStage()) board->KillAllRivuvov();
    CoinType award = CoinType::None;
    const int32_t level = board->state.level;
    if (app->IsScaryPotterLevel() && !board->IsLastVaseStage()) {
        // An earlier vase stage ends without an award.
        board->challenge->EndPuzzleStage(board->PixelToGridXKeepOnBoard(x + kVaseStageEndShift, y), row);
    } else if (app->IsAdventureMode() && level <= kLastAdventureLevel) {
        // The order of these tests matters on a second run. Level 9 gives a note each time, while
        // level 4 gives the shovel at first and a money bag once the adventure is finished,
        // because that test stands before it.
        if (level == 9 || level == 19 || level == 29 || level == 39 || level == 49) {
            award = CoinType::Note;
        } else if (level == 50 || app->HasFinishedAdventure()) {
            award = CoinType::MoneyBag;
        } else if (level == 4) {
            award = CoinType::Shovel;
        } else if (level == 14) {
            award = CoinType::Almanac;
        } else if (level == 24) {
            award = board->IsMoreWaysPresentDue() ? CoinType::AwardPlainPresent : CoinType::Bacon;
        } else if (level == 34) {
            award = CoinType::Taco;
        } else if (level == 44) {
            award = CoinType::WateringCan;
        } else {
            award = CoinType::FinalSeedPacket;
        }
    } else if (board->HasNextSurvivalStage()) {
        board->CompleteLevel();
    } else if (app->IsQuickPlayMode()) {
        award = CoinType::MoneyBag;
        // Level 35 is the one quick-play level that can give a trophy. An index outside the trophy
        // slots counts as not held, which also keeps the array access within bounds.
        if (app->mGameMode == QuickPlayOfLevel(35) && app->mPlayerInfo != nullptr) {
            const int32_t trophy = FenkGameState::GetTrophyIndexForMode(app->mGameMode);
            const bool held = trophy >= 0 && trophy < PlayerProfile::kChallengeTrophySlots &&
                              app->mPlayerInfo->challengeTrophies[static_cast<size_t>(trophy)];
            award = held ? CoinType::MoneyBag : CoinType::Trophy;
        }
    } else if (board->HasNextOnslaught()) {
        board->CompleteLevel();
        PlayFoley(static_cast<int32_t>(Foley::DropThrow));
        const LastStandLevel* lastStand = app->GetLastStandLevel();
        // One sun for each 25 of the level's starting sun, laid out 5 apart: a start of 500 gives
        // 20 suns. Without a level record there are 10.
        const int32_t n = lastStand != nullptr ? lastStand->startingSun / 25 : 10;
        for (int32_t i = 0; i < n; ++i) board->AddCoin(ax + 5 * i, ay, CoinType::Sun, CoinMotion::Coin);
    } else if (app->IsAdventureMode()) {
        award = CoinType::MoneyBag;
    } else {
        award = app->HasBeatenChallenge(app->mGameMode) ? CoinType::MoneyBag : CoinType::Trophy;
    }
    // The branches that complete a stage leave `award` at `None`, so no coin appears and the last
    // award kept in the profile stays as it was.
    if (award != CoinType::None) {
        PlayFoley(static_cast<int32_t>(Foley::DropThrow));
        board->AddCoin(ax, ay, award, zombieType == BOSS ? CoinMotion::FromRight : CoinMotion::Coin);
        if (app->mPlayerInfo != nullptr) app->mPlayerInfo->lastAwardCoinType = static_cast<int32_t>(award);
    }
    // Blocks the ordinary coins from a `DropLoot` that follows, or is already running, for the
    // same zombie.
    lootDropped = true;
    return true;
}

// ---- Status effects ----

bool Zombie::CanBeChilled() const {
    // The zomboni, sled riders, the dying and the hypnotised are immune to cold. The phases below
    // are those in which the zombie is underground or just coming up, and the boss can be chilled
    // only with its head down.
    if (zombieType == ZOMBONI || IsBobsledTeamWithSled() || IsDeadOrDying() || hypnotised) return false;
    if (InPhases(phase, {14, 32, 33, 34, 35, 50})) return false;
    if (zombieType == BOSS && !InPhases(phase, {87, 88, 89})) return false;
    return true;
}

bool Zombie::CanBeFrozen() const {
    // Freezing is stricter than chilling: whatever can't be chilled can't be frozen. Zombies in
    // the air, in a dive or on a pogo are added here, since stopping them halfway would leave them
    // hanging.
    if (!CanBeChilled()) return false;
    if (InPhases(phase, {12, 52, 54, 58, 71, 72, 19, 16, 93, 94, 95})) return false;
    if (IsFlying() || IsBouncingPogo()) return false;
    if (zombieType == BUNGEE_ZOMBIE && phase != P::BungeeLanded) return false;
    return true;
}

void Zombie::ApplyChill(bool longDuration) {
    if (!CanBeChilled()) return;
    if (chillCountdown == 0) PlayFoley(static_cast<int32_t>(Foley::Frozen));
    // The longer time wins, so a new chill can't shorten an old one: with 1500 left, a short chill
    // of 1000 changes nothing and a long one raises it to 2000. The sound plays only when the
    // zombie wasn't chilled before.
    chillCountdown = std::max(longDuration ? 2000 : 1000, chillCountdown);
    UpdateAnimSpeed();
}

bool Zombie::HitIceTrap() {
    // Has to be read before `ApplyChill`, which would make the zombie look cold in any case. A
    // zombie that was already cold freezes for 300 to 400 ticks and a fresh one for 400 to 600.
    const bool wasCold = chillCountdown > 0 || frozenCountdown != 0;
    ApplyChill(true);
    // A zombie that can be chilled but not frozen keeps the chill just given, takes no damage from
    // the trap and returns false.
    if (!CanBeFrozen()) return false;
    frozenCountdown = swimming ? 300 : wasCold ? RandomIntRange(300, 400) : RandomIntRange(400, 600);
    StopRivuvoVound();
    if (zombieType == BALLOON_ZOMBIE) SetPropellerTurning(false);
    // Freezing the boss in this phase also removes the fireball particles from the board.
    if (zombieType == BOSS && phase == P::BossHeadDown89)
        Board::RemoveParticleSystemsOfType(ParticleType::ZOMBIE_BOSS_FIREBALL);
    // The 20 damage passes the shield but can still be absorbed by a helm. It comes after the
    // countdown is set, so the zombie is already frozen if this hit finishes it.
    TakeDamage(20, DamageFlags::PassesShield, false);
    UpdateAnimSpeed();
    return true;
}

void Zombie::ApplyButter() {
    // Butter needs a head to land on and follows the freezing rules, with some further exceptions.
    // The zomboni and the boss are named here, and so is a zombie that tangle kelp has picked.
    if (!hasHead || !CanBeFrozen() || zombieType == ZOMBONI || zombieType == BOSS || IsTangleKelpTarget() ||
        IsBobsledTeamWithSled() || IsFlying()) {
        return;
    }
    butterCountdown = 400;
    if (leaderZombieId != 0 && board != nullptr) {
        // The link is cut on both sides, so that the other zombie doesn't go on referring to this
        // one while it stands still.
        if (Zombie* other = board->ZombieTryToGet(leaderZombieId)) other->leaderZombieId = 0;
        leaderZombieId = 0;
    }
    if (zombieType == POGO_ZOMBIE) altitude = IsOnHighGround() ? static_cast<float>(kHighGroundHeight) : 0.0f;
    if (zombieType == BALLOON_ZOMBIE) SetPropellerTurning(false);
    if (IsPlantHeadType(zombieType)) {
        // The plant head has an animation of its own that the body's speed doesn't govern, so it
        // is stopped separately.
        if (Reanimation* head = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) {
            head->mAnimRate = 0.0f;
        }
    }
    UpdateAnimSpeed();
    StopRivuvoVound();
}

void Zombie::RemoveColdEffects() {
    if (frozenCountdown > 0) RemoveIceTrap();
    if (chillCountdown > 0) {
        chillCountdown = 0;
        UpdateAnimSpeed();
    }
}

void Zombie::SetPropellerTurning(bool on) {
    if (zombieType != BALLOON_ZOMBIE) return;
    Reanimation* body = BodyReanim();
    if (body == nullptr || !body->HasTrack("hat")) return;
    // The propeller rides on the body's "hat" track and turns at its own file's pace.
    Reanimation* propeller = Attachment::FindReanimation(body->GetTrackInstance("hat")->attachmentId);
    if (propeller == nullptr) return;
    const ReanimDefinition* definition = propeller->GetDefinition();
    propeller->mAnimRate = on && definition != nullptr ? definition->fps : 0.0f;
}

// There are four outcomes: a tough zombie just takes damage, one in a hidden or watery phase dies
// plainly, some kinds stand burned for a while, and the rest are replaced by a crumbling ash
// figure. The order of the tests decides which applies.
void Zombie::ApplyBurn() {
    if (mDead || phase == P::DyingFromFire) return;
    // With 1800 or more body health the fire is only a heavy hit: 3000 falls to 1200 if no helm
    // takes a share. `Pierces` lets it through a shield at full strength, and the last argument
    // marks it as explosive.
    if (bodyHealth >= 1800 || zombieType == BOSS) {
        TakeDamage(1800, DamageFlags::Pierces | DamageFlags::NoLeftovers, true);
        return;
    }
    if (zombieType == DANCING_ZOMBIE || zombieType == BACKUP_DANCER) drawScale = 1.1f;
    if (zombieType == SQUASH_HEAD_ZOMBIE && !hasHead) {
        if (Reanimation* head = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) head->Die();
        extraHeadReanimId = 0;
    }
    if (frozenCountdown > 0) RemoveIceTrap();
    butterCountdown = 0;
    Attachment::KillParticlesOfType(attachmentId, static_cast<ParticleType>(59), nullptr);
    // The plant has to be let go while the phase still shows that the bungee holds it.
    if (phase == P::BungeeSnatch) ReleaseGrabbedPlant();
    // Zombies here are underground, in the air, in water or already falling, where a standing ash
    // figure would look out of place. They die without one.
    if (InPhases(phase, {1, 3, 12, 14, 32, 33, 34, 35, 50, 52, 53, 54, 58, 71}) || swimming) {
        DieWithLoot();
        return;
    }
    // These have no ash figure to change into. Their own animation is frozen in the
    // `DyingFromFire` phase, and `UpdateBurned` removes them after 300 ticks.
    if (zombieType == BUNGEE_ZOMBIE || zombieType == ZOMBIE_YETI || IsPlantHeadType(zombieType) ||
        IsBobsledTeamWithSled() || IsFlying() || !hasHead) {
        ApplyAnimRate(0.0f);
        if (Reanimation* head = extraHeadReanimId != 0 ? ReanimationTryGet(extraHeadReanimId) : nullptr) {
            head->mAnimRate = 0.0f;
        }
        phase = P::DyingFromFire;
        phaseCountdown = 300;
        hitFlashCountdown = 0;
        DropLoot();
        if (zombieType == BALLOON_ZOMBIE) SetPropellerTurning(false);
        return;
    }
    // The base point of the ash, shifted for each kind to line the figure up with the body. A
    // zomboni, for example, ends at 83 right of `posX` and 26 above `posY`.
    float ax = posX + 22.0f;
    float ay = posY - 10.0f;
    int32_t ash = 36;
    switch (zombieType) {
        case BALLOON_ZOMBIE:
            ay += 31.0f;
            break;
        case IMP:
            ax -= 6.0f;
            ash = 37;
            break;
        case DIGGER_ZOMBIE:
            ash = 38;
            if (IsWalkingBackwards()) ax += 14.0f;
            break;
        case ZOMBONI:
            ax += 61.0f;
            ay -= 16.0f;
            ash = 39;
            break;
        case CATAPULT_ZOMBIE:
            ax -= 36.0f;
            ay -= 20.0f;
            ash = 40;
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            ax -= 15.0f;
            ay -= 10.0f;
            ash = 41;
            break;
        default:
            break;
    }
    if (board != nullptr) {
        // The offsets above are in board units, so the position is multiplied by the resolution
        // factor on its way to the reanimation.
        const float factor = static_cast<float>(kResolutionFactor);
        if (Reanimation* charred = board->AddReanimation(ax * factor, ay * factor, renderOrder,
                                                         static_cast<ReanimationType>(ash), false)) {
            charred->mAnimRate *= RandomFloatRange(0.9f, 1.1f);
            // The ash crumbles once and is gone; looping, it would stand up again and crumble for ever.
            charred->mLoopType = ReanimLoopType::PlayOnce;
            if (zombieType == DIGGER_ZOMBIE) {
                charred->PlayAnim(phase == P::DiggerWalkNoPick ? "anim_crumble_noaxe" : "anim_crumble",
                                  ReanimLoopType::PlayOnceAndHold, 0, charred->mAnimRate);
            }
            // A giant that has already thrown its imp must not show one in its ash, so the imp's
            // tracks get a blank picture.
            if (Board::IsGargantuarType(zombieType) && !hasProp) {
                charred->SetTrackImageOverride("impblink", IMAGE_BLANK);
                charred->SetTrackImageOverride("imphead", IMAGE_BLANK);
            }
            const float s = drawScale;
            if (s != 1.0f) {
                charred->OverrideScale(s, s);
                // Scaling works from the figure's corner, so the position is moved to keep the
                // point 20 right and 120 down in place. At a scale of 0.5 the shift is 10 and 60,
                // and the feet stay on the ground.
                charred->SetPosition(ax * factor + (20.0f - 20.0f * s) * kArtScale,
                                     ay * factor + (120.0f - 120.0f * s) * kArtScale);
            }
            if (IsWalkingBackwards()) {
                // A negative horizontal scale mirrors the figure about its left edge, so it is
                // moved right by 60 times the scale to land where it stood. This replaces the
                // position set above.
                charred->OverrideScale(-s, s);
                charred->SetPosition(ax * factor + 60.0f * s * kArtScale, ay * factor);
            }
        }
    }
    DieWithLoot();
    // Runs after `DieWithLoot` has set `mDead`. The members set each other on fire in turn, and
    // the dead ones are skipped, which ends the chain.
    if (zombieType == ZOMBIE_BOBSLED_TEAM) BurnBobsledTeam();
}

void Zombie::BurnBobsledTeam() {
    if (board == nullptr) return;
    // A zombie whose `leaderZombieId` is 0 is taken as the leader itself. Starting from any
    // member, the whole team is therefore reached through the leader's list of followers.
    Zombie* leader = leaderZombieId != 0 ? board->ZombieTryToGet(leaderZombieId) : this;
    if (leader == nullptr) return;
    if (leader != this && !leader->mDead) leader->ApplyBurn();
    for (const PoolId id : leader->followerZombieIds) {
        Zombie* follower = board->ZombieTryToGet(id);
        if (follower != nullptr && follower != this && !follower->mDead) follower->ApplyBurn();
    }
}

void Zombie::RemoveBobsledTeam() {
    if (!IsOnBoard() || board == nullptr) return;
    Zombie* leader = leaderZombieId != 0 ? board->ZombieTryToGet(leaderZombieId) : this;
    if (leader == nullptr) return;
    // The list is copied before the leader dies, because its death runs through `DieNoLoot` and
    // may come back to this method. The loop then works on ids that those nested calls can't
    // change.
    const std::array<PoolId, 4> followers = leader->followerZombieIds;
    if (!leader->mDead) leader->DieNoLoot(true);
    for (const PoolId id : followers) {
        if (Zombie* follower = board->ZombieTryToGet(id); follower != nullptr && !follower->mDead) {
            follower->DieNoLoot(true);
        }
    }
}

void Zombie::ReleaseGrabbedPlant() {
    if (board == nullptr) return;
    if (Plant* plant = board->plants.TryGet(targetPlantId)) {
        // A plant the bungee has merely taken hold of is released and stays on the lawn. One that
        // is already being lifted can't be put back and is killed.
        if (plant->bungeeState == static_cast<int32_t>(PlantBungeeState::Grabbing)) {
            plant->bungeeState = 0;
        } else if (plant->bungeeState == static_cast<int32_t>(PlantBungeeState::Raising)) {
            plant->Kill();
        }
    }
    targetPlantId = 0;
}

void Zombie::OnBungeeRemoved() {
    if (board == nullptr) return;
    ReleaseGrabbedPlant();
    // For a bungee, `leaderZombieId` names the zombie it is lowering. That cargo goes with it and
    // isn't left without its carrier.
    if (Zombie* cargo = board->ZombieTryToGet(leaderZombieId); cargo != nullptr && !cargo->mDead) {
        cargo->DieNoLoot(true);
    }
}

// Reached both when the boss starts its death animation and when it is finally removed, so it has
// to tolerate being called twice.
void Zombie::OnBossDefeated() {
    if (!IsOnBoard() || board == nullptr) return;
    // The ball's own end, then whatever is left of it.
    BossIceBallHitByFire(bossBallRow);
    BossFireBallHitByIce();
    if (Reanimation* ball = bossBallReanimId != 0 ? ReanimationTryGet(bossBallReanimId) : nullptr) ball->Die();
    bossBallReanimId = 0;
    // The lasting consequences happen once per boss; later calls only clear the ball.
    if (bossDefeatHandled) return;
    bossDefeatHandled = true;
    // The dying are skipped because they are already on their way out with their own loot. The
    // rest die with loot, but on the final boss level `DropLevelAward` accepts only the boss as
    // its end.
    for (Zombie& other : board->zombies.Live()) {
        if (&other != this && !other.IsDeadOrDying()) other.DieWithLoot();
    }
    if (app != nullptr && app->mMusic != nullptr) app->mMusic->FadeOut(kBossMusicFade);
    RemoveColdEffects();
    if (app != nullptr && app->mPlayerInfo != nullptr) ++app->mPlayerInfo->bossesDefeated;
}

// A zombie is either pressed flat in an animation of its own, with `UpdateMowered` finishing it,
// or thrown away in a puff and dead at once. Vehicles explode before that choice is made. The boss
// and a zombie already being mowed are left alone.
void Zombie::MowDown() {
    if (mDead || phase == P::DyingFromMower || zombieType == BOSS) return;
    if (zombieType == CATAPULT_ZOMBIE || zombieType == ZOMBONI) {
        AddParticleAt(posX + 80.0f, posY + 60.0f, renderOrder + 1, zombieType == CATAPULT_ZOMBIE ? 65 : 63);
        PlayFoley(static_cast<int32_t>(Foley::Explosion));
        DieWithLoot();
        GrantLastMown(false);
        return;
    }
    // The flat animation suits a zombie standing on the ground with an ordinary build. Giants,
    // imps, diggers, flyers, swimmers and those in the listed phases, including the already dying,
    // take the puff further down.
    const bool flattened = !InPhases(phase, {1, 2, 12, 14, 50, 58}) && !Board::IsGargantuarType(zombieType) &&
                           zombieType != BUNGEE_ZOMBIE && zombieType != DIGGER_ZOMBIE && zombieType != IMP &&
                           zombieType != ZOMBIE_YETI && zombieType != DOLPHIN_RIDER_ZOMBIE &&
                           !IsBobsledTeamWithSled() && !IsFlying() && !swimming;
    if (flattened) {
        if (frozenCountdown > 0) RemoveIceTrap();
        butterCountdown = 0;
        // Armour and loose parts come off before the phase changes. `DropShield` writes a phase of
        // its own for papers and ladders, which would replace `DyingFromMower` if it ran later.
        if (shieldType != ShieldType::None) DropShield(0);
        if (helmType != HelmType::None) DropHelm(0);
        if (zombieType == FLAG_ZOMBIE) DropFlag();
        if (zombieType == POLE_VAULTING_ZOMBIE) DropPole();
        if (zombieType == NEWSPAPER_ZOMBIE || zombieType == BALLOON_ZOMBIE) DropHead(0);
        if (zombieType == POGO_ZOMBIE) {
            DropHead(0);
            altitude = 0.0f;
        }
        if (board != nullptr) {
            if (Reanimation* mowed =
                    board->AddReanimation(0.0f, 0.0f, renderOrder, ReanimationType::FENKMOWEREDZOMBIE, true)) {
                mowed->PlayAnim("anim_mowed", ReanimLoopType::PlayOnceAndHold, 0, 8.0f);
                mowed->mLoopType = ReanimLoopType::PlayOnceAndHold;
                mowed->mAnimRate = 8.0f;
                // If the animation couldn't be made, `mowedReanimId` stays as it was, and with 0
                // `UpdateMowered` ends the zombie on its next call.
                mowedReanimId = EffectIdOf(mowed);
            }
        }
        phase = P::DyingFromMower;
        DropLoot();
        GrantLastMown(true);
        return;
    }
    if (board != nullptr) {
        if (Reanimation* puff =
                board->AddReanimation(posX - 73.0f, posY - 56.0f, renderOrder + 2, ReanimationType::PUFF, true)) {
            puff->PlayAnim("anim_puff", ReanimLoopType::PlayOnce, 0, puff->mAnimRate);
        }
    }
    AddParticleAt(posX + 110.0f, posY + 75.0f, renderOrder + 1, 66);
    // The row is checked against the grid before it is used as an index. In a water row no head,
    // arm or armour is thrown about.
    const bool waterRow = board != nullptr && row >= 0 && row < kGridRows &&
                          board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water);
    if (!waterRow) {
        DropHead(0);
        DropArm(0);
        if (helmType != HelmType::None) DropHelm(0);
        if (shieldType != ShieldType::None) DropShield(0);
    }
    DieWithLoot();
    GrantLastMown(false);
}

void Zombie::GrantLastMown(bool flattened) const {
    // Called after the mower has dealt with the zombie, so that it no longer stands in the way
    // when the board is asked for live ones. The current wave must also be the last one.
    if (board == nullptr || app == nullptr || board->HasLiveRivuvov()) return;
    if (board->state.currentWave != board->state.numWaves) return;
    if (app->mGameMode == GameMode::WhackAZombie && board->challenge != nullptr) {
        // The whack level's mower counts only once its risers are done.
        const Challenge& rules = *board->challenge;
        if (flattened ? rules.challengeStateCounter != 0 || waveIndex != board->state.numWaves
                      : static_cast<int32_t>(rules.challengeState) != 0) {
            return;
        }
    }
    board->GrantAchievement(kLastMownAchievement, true);
}

void Zombie::DragUnder() {
    altitudeMotion = AltitudeMotion::PulledUnder;
    // Eating is stopped and the clip exemptions are removed, so that no part of the zombie stays
    // visible above the water as it is pulled down.
    StopEating();
    ClearTrackClipExempt();
}

void Zombie::StartEnteringHouse() {
    Attachment::KillParticlesOfType(attachmentId, static_cast<ParticleType>(59), nullptr);
    // With this wave number the zombie no longer meets the conditions in `DieNoLoot` for being
    // counted as a kill.
    waveIndex = static_cast<int32_t>(ZombieWave::ScriptedScene);
    ClearTrackClipExempt();
    // A vaulter still running with its pole is put on foot, so that it walks in and doesn't try to
    // vault on the way.
    if (phase == P::VaulterRunUp) {
        phase = P::VaulterOnFoot;
        StartWalkAnim(0);
    }
    // The zombie gets a drawing layer of its own for the scene, with rows 0 to 2 sorted as row 2
    // and the lower rows as row 3.
    renderOrder = Board::MakeRenderOrder(303000, row <= 2 ? 2 : 3, 100);
    // The mowers are removed from the board, so none of them can take this zombie during the
    // scene.
    if (board != nullptr) board->mowers.FreeAll();
}
