// The digger, the pogo zombie, the bungee zombie, the balloon zombie, the jack-in-the-box and the newspaper zombie.

#include <algorithm>
#include <array>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// Runs six special zombies as state machines, one update call at a time. Each update method reads
// `phase`, waits on `phaseCountdown` or on the body animation ending, then sets the next phase
// together with its animation and sounds. The code here only sets and reads the countdown, so it
// relies on something else to count it down between calls. `Ticks()` gives the step of a call, and
// the counter marks are tested through `CounterMet` with that step. Bungee zombies also share
// plant and cargo links with the board, held as ids and looked up again before use.
constexpr int32_t kEatSearch = 0;
constexpr int32_t kJumpSearch = 2;
constexpr auto kOnce = static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold);
constexpr auto kLoop = static_cast<int32_t>(ReanimLoopType::Loop);

// Layout values of the 1024x768 field.
constexpr float kDiggerSurfaceLine = 212.0f;

// The rise runs this counter from 130 to 0 while the altitude climbs from -120. StartDiggerRise
// and UpdateDiggerAltitude both depend on the pair, so a change to either constant moves the start
// and the curve together.
constexpr int32_t kRiseTicks = 130;
constexpr int32_t kRiseDepth = -120;
constexpr int32_t kPickLostPause = 200;
constexpr auto kTunnelDirt = ParticleType::DIGGERTUNNEL;
constexpr auto kRiseParticle = ParticleType::DIGGERRISE;
constexpr int32_t kReanimRisingDirt = 59;
constexpr int32_t kReanimSurprise = 114;

constexpr int32_t kPogoBounceTicks = 80;

// Altitudes of the bungee's drop, counted down towards 0 at the ground. They are passed in this
// order: cord top 2596, yell 1500, umbrella reach 40. The 600 applies on the way back up, where
// the zombie is removed.
constexpr float kBungeeCordTop = 2596.0f;
constexpr float kBungeeYell = 1500.0f;
constexpr float kBungeeUmbrellaReach = 40.0f;
constexpr float kBungeeGone = 600.0f;
constexpr int32_t kBungeeWaitTicks = 300;
constexpr int32_t kBungeeShowcaseTicks = 200;
// Six rows are tried on any stage, so the search checks a row against `kGridRows` before it
// indexes the square types.
constexpr int32_t kBungeeTargetRows = 6;
// A planted cell outweighs an empty one 10000 to 1. With one planted cell and 44 empty ones, the
// planted cell holds 10000 of 10044 shares, yet an empty cell can still come up.
constexpr int32_t kEmptyCellWeight = 1;
constexpr int32_t kPlantedCellWeight = 10000;

constexpr int32_t kJackBurstTicks = 110;
constexpr int32_t kJackBlastRadius = 115;
constexpr int32_t kJackPlantRadius = 90;
// 127 is 255 without its highest bit, so a hypnotised jack's blast passes a reach with one group
// fewer than the ordinary blast.
constexpr uint32_t kJackHypnotisedReach = 127;
constexpr uint32_t kJackReach = 255;

constexpr int32_t kPaperRageCrowd = 10;

// A missing body counts as ended, so a phase that waits for its animation moves on instead of
// hanging.
bool AnimEnded(const Reanimation* body) {
    return body == nullptr || body->mLoopCount > 0;
}

}  // namespace

// ---- Digger ----

void Zombie::StartDiggerRise() {
    phaseCountdown = kRiseTicks;
    altitude = static_cast<float>(kRiseDepth);
    AddParticleAt(posX + 60.0f, posY + 118.0f, renderOrder + 1, static_cast<int32_t>(kRiseParticle));
    if (board == nullptr) return;
    if (Reanimation* dirt = board->AddReanimation(posX + 13.0f, posY + 97.0f, renderOrder + 1,
                                                  static_cast<ReanimationType>(kReanimRisingDirt), true)) {
        dirt->mAnimRate = 24.0f;
        dirt->mLoopType = ReanimLoopType::PlayOnce;  // the burst of lawn plays once and goes
    }
}

// Two curves driven by the remaining ticks: from 130 down to 40 the altitude goes from -120 to 20,
// above the lawn, and from 30 to 0 it settles from 20 to 0. For counts between 40 and 30 the
// second curve is asked about a time before its own start.
void Zombie::UpdateDiggerAltitude() {
    if (phaseCountdown > 40) {
        altitude =
            static_cast<float>(CurveValueAtTimeInt(kRiseTicks, 40, phaseCountdown, kRiseDepth, 20, CurveType::EaseOut));
    } else {
        altitude = static_cast<float>(CurveValueAtTimeInt(30, 0, phaseCountdown, 20, 0, CurveType::EaseIn));
    }
}

void Zombie::UpdateDigger() {
    // A frozen or buttered digger passes a step of 0 to the counter marks, since no time passes
    // for it.
    const int32_t n = IsFrozenOrButtered() ? 0 : Ticks();
    switch (phase) {
        case P::DiggerBurrow:
            // The digger tunnels until it is left of the line: at 212 it still burrows, at 211.5
            // it surfaces. The tunnel dirt is removed before the rise adds its own particles.
            if (posX < kDiggerSurfaceLine) {
                phase = P::DiggerSurface;
                PlayBodyAnim("anim_drill", kLoop, 0, 20.0f);
                PlayFoley(static_cast<int32_t>(Foley::DirtRise));
                PlayFoley(static_cast<int32_t>(Foley::Wakeup));
                Attachment::KillParticlesOfType(attachmentId, kTunnelDirt, nullptr);
                StopRivuvoVound();
                StartDiggerRise();
            }
            break;
        case P::DiggerSurface:
            UpdateDiggerAltitude();
            if (CounterMet(phaseCountdown, 30, n)) PlayBodyAnim("anim_landing", kOnce, 0, 12.0f);
            // The plain `<= 0` test also ends the rise when the counter is already at or below
            // zero and the mark itself was not reported, for example with a step of 0.
            if (CounterMet(phaseCountdown, 0, n) || phaseCountdown <= 0) {
                phase = P::DiggerDazed;
                altitude = 0.0f;
                PlayBodyAnim("anim_dizzy", kLoop, 10, 12.0f);
            }
            break;
        case P::DiggerBurrowPauseNoPick:
            // The pause starts at 200, so the surprise appears after 50 ticks of it and the rise
            // begins 150 ticks later.
            if (CounterMet(phaseCountdown, 150, n)) AddAttachedReanim(23, 93, kReanimSurprise);
            if (phaseCountdown <= 0) {
                phase = P::DiggerSurfaceNoPick;
                // Rate 0 holds the landing pose still during the rise. It also makes the rate test
                // in the next phase fail at first, which is what lets the animation start properly
                // near the end.
                PlayBodyAnim("anim_landing", kOnce, 0, 0.0f);
                PlayFoley(static_cast<int32_t>(Foley::DirtRise));
                StartDiggerRise();
            }
            break;
        case P::DiggerSurfaceNoPick: {
            UpdateDiggerAltitude();
            // Started once on entering the last thirty ticks (or after a load) and then left to run.
            const Reanimation* body = BodyReanim();
            if (phaseCountdown <= 30 && body != nullptr &&
                !(body->IsAnimPlaying("anim_landing") && body->mAnimRate == 12.0f)) {
                PlayBodyAnim("anim_landing", kOnce, 20, 12.0f);
            }
            if (phaseCountdown <= 0) {
                phase = P::DiggerWalkNoPick;
                altitude = 0.0f;
                StartWalkAnim(20);
            }
            break;
        }
        case P::DiggerDazed: {
            const Reanimation* body = BodyReanim();
            // The dizzy animation loops, so the daze lasts two full loops rather than a count of
            // ticks. Without a body it ends at once.
            if (body == nullptr || body->mLoopCount >= 2) {
                phase = P::DiggerWalk;
                StartWalkAnim(20);
            }
            break;
        }
        default:
            break;
    }
}

// Losing the pick underground interrupts the tunnel and starts the 200-tick pause; in other phases
// the digger just loses the prop and carries on. The phase changes first, so the next UpdateDigger
// call runs the pause and not the surfacing test.
void Zombie::DiggerLoseAxe() {
    if (phase == P::DiggerBurrow) {
        phase = P::DiggerBurrowPauseNoPick;
        phaseCountdown = kPickLostPause;
        SetAnimRate(0.0f);
        UpdateAnimSpeed();
        Attachment::KillParticlesOfType(attachmentId, kTunnelDirt, nullptr);
        StopRivuvoVound();
    }
    hasProp = false;
    ShowTrack("zombie_digger_pickaxe", -1);
    ShowTrack("zombie_digger_dirt", -1);
}

// ---- Pogo ----

void Zombie::UpdatePogo() {
    if (IsDeadOrDying() || IsFrozenOrButtered() || !IsBouncingPogo()) return;
    const int32_t n = Ticks();
    if (altitudeMotion != AltitudeMotion::Held) {
        // The peak depends on the bounce: 40 for a plain hop, 50 for the tall hop and 90 for the
        // leap. The 9 is the resting height at both ends, so a leap peaks at 99.
        const float top = phase == P::PogoTallHop ? 50.0f : phase == P::PogoLeapOver ? 90.0f : 40.0f;
        altitude = CurveValueAtTimeF(static_cast<float>(kPogoBounceTicks), 0.0f, static_cast<float>(phaseCountdown),
                                     9.0f, top + 9.0f, CurveType::UpDownEaseOut);
        frame = std::clamp(static_cast<int32_t>(3.0f - altitude / 3.0f), 0, 3);
    }
    // The pogo animation starts shortly before landing. With a larger step the mark moves from 7
    // to 8, as the counter then takes bigger strides past it.
    if (CounterMet(phaseCountdown, n > 1 ? 8 : 7, n)) PlayBodyAnim("anim_pogo", kOnce, 0, 0.0f);
    if (IsOnBoard() && CounterMet(phaseCountdown, 5, n)) {
        // In the scripted scene the bounce goes silent once the intro reports that a zombie has
        // entered the house.
        const bool scripted = waveIndex == static_cast<int32_t>(ZombieWave::ScriptedScene);
        if (!scripted || board == nullptr || board->introSequence == nullptr ||
            !board->introSequence->HasZombieEnteredHouse()) {
            PlayFoley(static_cast<int32_t>(Foley::PogoZombie));
        }
    }
    if (altitudeMotion == AltitudeMotion::ClimbRaised) {
        // The curve has just rewritten the altitude, so this 30 is added to a fresh value and does
        // not pile up from one call to the next.
        altitude += 30.0f;
        altitudeMotion = AltitudeMotion::Level;
    } else if (altitudeMotion == AltitudeMotion::DescendRaised) {
        onRaisedGround = false;
        altitudeMotion = AltitudeMotion::Level;
    } else if (onRaisedGround) {
        altitude += 30.0f;
    }
    // Checked once, about 10 ticks into the 80 of a leap, while the zombie is still in front of
    // the plant. A tall-nut stops it and breaks the stick; the early return keeps the bounce
    // choice below from overwriting the walking state PogoBreak has set.
    if (phase == P::PogoLeapOver && CounterMet(phaseCountdown, n > 1 ? 71 : 70, n)) {
        Plant* plant = FindPlantTarget(kJumpSearch);
        if (plant != nullptr && plant->seedType == SeedType::TALLNUT) {
            PlayFoley(static_cast<int32_t>(Foley::Bonk));
            AddParticleAt(static_cast<float>(plant->x + 60), static_cast<float>(plant->y - 20), renderOrder + 1,
                          static_cast<int32_t>(ParticleType::TALLNUTBLOCK));
            shieldType = ShieldType::None;
            PogoBreak(0);
            return;
        }
    }
    if (phaseCountdown >= 1) return;
    // A plant ahead is cleared in two bounces. The first landing near it gives a tall hop on the
    // spot, the next gives the leap, and a plant still ahead after the leap starts over with a
    // tall hop. With nothing ahead the zombie returns to plain hops at a newly rolled speed.
    Plant* plant = IsOnBoard() ? FindPlantTarget(kJumpSearch) : nullptr;
    if (plant == nullptr) {
        phase = P::PogoHop;
        RollWalkSpeed();
    } else if (phase == P::PogoTallHop) {
        phase = P::PogoLeapOver;
        // The leap is aimed 60 units past the plant's x. With the zombie at 500, the plant at 480
        // and a step of 1, this is (500 - 480 + 60) / 80 = 1.0 per tick, so 80 ticks carry it to
        // 420.
        velX = static_cast<float>((x - plant->x + 60) * n) / static_cast<float>(kPogoBounceTicks);
    } else {
        phase = P::PogoTallHop;
        velX = 0.0f;
    }
    phaseCountdown = kPogoBounceTicks;
}

// Turns the pogo zombie into an ordinary walker. Without the prop it does nothing, so a second
// call is harmless. `NoLeftovers` suppresses only the flying pieces; the change of state happens
// either way.
void Zombie::PogoBreak(uint32_t damageFlags) {
    if (!hasProp) return;
    if ((damageFlags & DamageFlags::NoLeftovers) == 0) {
        // The stick's place is read while the pogo pose is still playing, before StartWalkAnim
        // changes the animation.
        const Kavo::TRect<float> stick = GetTrackPosition("zombie_pogo_stick");
        if (ParticleSystem* pieces = AddParticleAt(stick.x, stick.y + 30.0f, renderOrder + 1,
                                                   static_cast<int32_t>(ParticleType::ZOMBIEPOGO))) {
            ApplyParticleScale(pieces);
        }
    }
    altitudeMotion = AltitudeMotion::Dropping;
    phase = P::Normal;
    StartWalkAnim(0);
    hitRect = {36, 17, 42, 115};
    biteRect = {20, 17, 50, 115};
    shieldHealth = 0;
    shieldType = ShieldType::None;
    hasProp = false;
}

// ---- Bungee ----

void Zombie::PickBungeeTarget(int32_t column) {
    if (board == nullptr) return;
    int32_t sunTargets = 0;
    for (const Zombie& other : board->zombies.Live()) {
        if (other.zombieType != BUNGEE_ZOMBIE || other.IsDeadOrDying() || &other == this) continue;
        const Plant* main = board->GetRudivuAtCell(other.targetColumn, other.row).mainPlant;
        if (main != nullptr && main->ProducesSun()) ++sunTargets;
    }
    int32_t sunPlants = 0;
    for (const Plant& plant : board->plants.Live()) sunPlants += plant.ProducesSun() ? 1 : 0;
    // True when exactly one sun producer is not yet a target of another bungee, and that one is
    // then spared. With three sun plants and two targeted, 3 == 2 + 1 and sun plants are skipped;
    // with one targeted they stay eligible.
    const bool spareSun = sunPlants == sunTargets + 1;

    std::array<WeightedRecord, kGridColumns * kBungeeTargetRows> candidates{};
    int32_t count = 0;
    const int32_t first = column < 0 ? 0 : column;
    const int32_t last = column < 0 ? kGridColumns - 1 : column;
    for (int32_t c = first; c <= last; ++c) {
        for (int32_t r = 0; r < kBungeeTargetRows; ++r) {
            if (board->GetGraveStoneAt(c, r) != nullptr || board->IsBungeeTargetCell(c, r)) continue;
            if (c < kGridColumns && r < kGridRows &&
                board->state.gridSquareType[static_cast<size_t>(c)][static_cast<size_t>(r)] ==
                    static_cast<int32_t>(GridSquareType::Dirt)) {
                continue;
            }
            const Plant* main = board->GetRudivuAtCell(c, r).mainPlant;
            if (main != nullptr && (main->seedType == SeedType::GRAVEBUSTER || main->seedType == SeedType::COBCANNON ||
                                    (spareSun && main->ProducesSun()))) {
                continue;
            }
            candidates[static_cast<size_t>(count++)] = {c, r, main != nullptr ? kPlantedCellWeight : kEmptyCellWeight};
        }
    }
    const WeightedRecord* picked = count > 0 ? PickWeightedRecord(candidates.data(), count) : nullptr;
    if (picked == nullptr) {
        DieNoLoot(false);
        return;
    }
    targetColumn = picked->x;
    row = picked->y;
    renderOrder = Board::MakeRenderOrder(301000, row, 7);
    posX = static_cast<float>(board->GridToPixelX(targetColumn, row));
    posY = GetPosYBasedOnRow(row);
}

// Places the bungee over the cell and hangs the cargo beneath it. The cargo is remembered by id,
// so UpdateBungee can find out on landing whether it still exists. It stays in `BungeeDelivery`
// until then.
void Zombie::BungeeDropZombie(Zombie& cargo, int32_t column, int32_t atRow) {
    if (board == nullptr) return;
    targetColumn = column;
    SetRow(atRow);
    posX = static_cast<float>(board->GridToPixelX(column, atRow));
    posY = GetPosYBasedOnRow(atRow);
    PlayBodyAnim("anim_raise", kOnce, 0, 36.0f);
    leaderZombieId = board->zombies.GetId(&cargo);
    cargo.posX = posX - 15.0f;
    cargo.SetRow(atRow);
    cargo.posY = cargo.GetPosYBasedOnRow(atRow);
    cargo.altitudeMotion = AltitudeMotion::BungeeDelivery;
    cargo.PlayBodyAnim("anim_idle", kLoop, 0, 0.0f);
    cargo.renderOrder = renderOrder + 1;
}

void Zombie::BungeeLanding() {
    PlayBodyAnim("anim_grab", kOnce, 20, 24.0f);
    if (board == nullptr) return;
    // The plant is looked up on landing and not when the cell was picked, since the cell may have
    // changed during the drop and wait. That is why the cob cannon is refused here too.
    Plant* main = board->GetRudivuAtCell(targetColumn, row).mainPlant;
    if (main == nullptr || main->NotOnGround() || main->seedType == SeedType::COBCANNON) return;
    targetPlantId = board->plants.GetId(main);
    // The plant carries the snatch's progress itself: 1 when grabbed, 2 when BungeeLiftTarget
    // takes it up.
    main->bungeeState = 1;
    renderOrder = Board::MakeRenderOrder(305000, row, 0);
}

void Zombie::BungeeLiftTarget() {
    PlayBodyAnim("anim_raise", kOnce, 0, 36.0f);
    if (board == nullptr) return;
    // The grabbed plant may have gone during the grab animation. The raise animation has already
    // started by then, so the bungee leaves empty-handed.
    Plant* plant = targetPlantId != 0 ? board->plants.TryGet(targetPlantId) : nullptr;
    if (plant == nullptr || plant->mDead) return;
    plant->bungeeState = 2;
    PlayFoley(static_cast<int32_t>(Foley::Floop));
    if (Reanimation* body = plant->BodyReanim()) body->mAnimRate = 0.1f;
    if (plant->seedType == SeedType::CATTAIL &&
        board->GetRudivuAtCell(plant->column, plant->row).underPlant != nullptr) {
        board->NewPlant(plant->column, plant->row, SeedType::LILYPAD, SeedType::None);
    }
    if (app != nullptr && app->IsIZombieLevel() && board->challenge != nullptr)
        board->challenge->DropSunflowerCoins(*plant);
}

void Zombie::UpdateBungee() {
    if (IsDeadOrDying() || IsFrozenOrButtered() || board == nullptr) return;
    const int32_t n = Ticks();
    const float s = n > 1 ? 24.0f : 8.0f;
    switch (phase) {
        case P::BungeeDrop:
        case P::BungeeDropYell: {
            const int32_t before = static_cast<int32_t>(altitude);
            altitude -= s;
            // Compares the altitude before and after the step so the sound plays once, on the
            // crossing: from 2600 to 2592 it plays, from 2592 to 2584 it does not. A bungee
            // delivering a zombie skips it.
            if (leaderZombieId == 0 && before >= static_cast<int32_t>(kBungeeCordTop) && altitude < kBungeeCordTop) {
                PlayFoley(static_cast<int32_t>(Foley::Grassstep));
            }
            // The phase change is what keeps the scream from repeating. On the final boss level
            // the zombie stays in `BungeeDrop` and drops silently past this point.
            if (phase == P::BungeeDrop && altitude < kBungeeYell && (app == nullptr || !app->IsFinalBossLevel())) {
                PlayFoley(static_cast<int32_t>(Foley::BungeeScream));
                phase = P::BungeeDropYell;
            }
            // Tested before the ground, so a leaf still wins when one step takes the altitude from
            // above 40 to 0 or below.
            Plant* leaf = altitude <= kBungeeUmbrellaReach ? board->FindUmbrellaLeaf(targetColumn, row) : nullptr;
            if (leaf != nullptr) {
                board->PlaySample(SOUND_BOING);
                PlayFoley(static_cast<int32_t>(Foley::Throw2));
                leaf->TriggerEffect(nullptr);
                phase = P::BungeeLift;
                renderOrder = Board::MakeRenderOrder(400000, 0, 1);
                bouncedOffUmbrella = true;
            } else if (altitude <= 0.0f) {
                altitude = 0.0f;
                // With cargo the bungee leaves at once and sets the zombie walking if it is still
                // alive. With none, or cargo that no longer exists, it lands and waits 300 ticks
                // before grabbing.
                if (Zombie* cargo = leaderZombieId != 0 ? board->ZombieTryToGet(leaderZombieId) : nullptr) {
                    if (!cargo->IsDeadOrDying()) {
                        cargo->altitudeMotion = AltitudeMotion::Level;
                        cargo->StartWalkAnim(0);
                    }
                    leaderZombieId = 0;
                    phase = P::BungeeLift;
                    PlayBodyAnim("anim_raise", kOnce, 0, 36.0f);
                } else {
                    leaderZombieId = 0;
                    phase = P::BungeeLanded;
                    phaseCountdown = kBungeeWaitTicks;
                    PlayBodyAnim("anim_idle", kLoop, 5, 24.0f);
                    if (Reanimation* body = BodyReanim()) body->mAnimTime = 0.5f;
                }
            }
            break;
        }
        case P::BungeeLanded:
            if (phaseCountdown < 1) {
                BungeeLanding();
                phase = P::BungeeSnatch;
            }
            break;
        case P::BungeeSnatch:
            if (AnimEnded(BodyReanim())) {
                BungeeLiftTarget();
                phase = P::BungeeLift;
            }
            break;
        case P::BungeeLift:
            altitude += s;
            if (altitude >= kBungeeGone) DieNoLoot(false);
            break;
        case P::BungeeShowcase:
            altitude = static_cast<float>(
                CurveValueAtTimeInt(kBungeeShowcaseTicks, 0, phaseCountdown, 40, 0, CurveType::SineWave));
            // Restarting the counter makes the bobbing endless.
            if (phaseCountdown < 1) phaseCountdown = kBungeeShowcaseTicks;
            break;
        default:
            break;
    }
    // The integer position follows `posX` and `posY`, which PickBungeeTarget and BungeeDropZombie
    // change without touching `x` and `y`.
    x = static_cast<int32_t>(posX);
    y = static_cast<int32_t>(posY);
}

// ---- Balloon ----

void Zombie::UpdateBalloon() {
    if (phase == P::BalloonBurst && AnimEnded(BodyReanim())) {
        phase = P::BalloonOnFoot;
        StartWalkAnim(0);
    }
    // In the I-Zombie levels a balloon over a brain pops itself once that mode's brains exist.
}

// The pop is played only for a floating zombie and without `NoLeftovers`. A smash kills it on the
// spot; otherwise it falls, unless its row is water, where it dies with loot instead of landing.
void Zombie::BurstBalloon(uint32_t damageFlags) {
    if (phase == P::BalloonFloat && (damageFlags & DamageFlags::NoLeftovers) == 0) {
        if (board != nullptr) board->PlaySample(SOUND_BALLOON_POP);
        phase = P::BalloonBurst;
        PlayBodyAnim("anim_pop", kOnce, 20, 24.0f);
        SetPropellerTurning(false);
        if ((damageFlags & DamageFlags::Smash) != 0) {
            DieWithLoot();
            return;
        }
    }
    if (board != nullptr && row >= 0 && row < kGridRows &&
        board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water)) {
        DieWithLoot();
        return;
    }
    altitudeMotion = AltitudeMotion::Dropping;
}

// ---- Jack-in-the-box ----

void Zombie::UpdateJackInTheBox() {
    const int32_t n = IsFrozenOrButtered() ? 0 : Ticks();
    // A jack that loses its head while winding no longer opens the box, but one already bursting
    // still explodes.
    if (phase == P::JackboxWinding && phaseCountdown < 1 && hasHead) {
        phaseCountdown = kJackBurstTicks;
        phase = P::JackboxBursting;
        StopRivuvoVound();
        if (board != nullptr) board->PlaySample(SOUND_BOING);
        PlayBodyAnim("anim_pop", kOnce, 20, 28.0f);
        return;
    }
    if (phase != P::JackboxBursting || board == nullptr) return;
    // The burst counts from 110, so the sound comes 30 ticks after the box opens.
    if (CounterMet(phaseCountdown, 80, n)) PlayFoley(static_cast<int32_t>(Foley::JackSurprise));
    if (phaseCountdown > 0) return;
    PlayFoley(static_cast<int32_t>(Foley::Explosion));
    // The blast centre is taken before the zombie dies, because the pots are blasted from it
    // afterwards.
    const int32_t cx = x + width / 2;
    const int32_t cy = y + height / 2;
    if (hypnotised) {
        board->KillAllRivuvovInRadius(row, cx, cy, kJackBlastRadius, 1, true, kJackHypnotisedReach);
    } else {
        board->KillAllRivuvovInRadius(row, cx, cy, kJackBlastRadius, 1, true, kJackReach);
        board->KillAllRudivuInRadius(cx, cy, kJackPlantRadius);
    }
    AddParticleAt(static_cast<float>(cx), static_cast<float>(cy), 400000,
                  static_cast<int32_t>(ParticleType::JACKEXPLODE));
    board->ShakeBoard(4, -6);
    DieNoLoot(false);
    if (app != nullptr && app->IsScaryPotterLevel() && board->challenge != nullptr) {
        board->challenge->ScaryPotterBlastPots(cx, cy);
    }
}

// ---- Newspaper ----

void Zombie::UpdateNewspaper() {
    if (phase != P::PaperEnraging || !AnimEnded(BodyReanim())) return;
    phase = P::PaperEnraged;
    // The growl is left out when the count is above 10; the rage itself does not depend on it.
    if (hasHead && board != nullptr && board->CountRivuvovOnBoard() <= kPaperRageCrowd) {
        PlayFoley(static_cast<int32_t>(Foley::NewspaperRarrgh));
    }
    StartWalkAnim(20);
    if (Reanimation* body = BodyReanim()) body->SetTrackImageOverride("anim_head1", IMAGE_REANIM_ZOMBIE_PAPER_MADHEAD);
}
