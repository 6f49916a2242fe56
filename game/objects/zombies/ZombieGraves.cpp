// Rising from graves and the pool, the mallet's knock-out, and the definitions a zombie type needs loaded.

#include <array>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Zombie.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// Places zombies that rise from a grave or the pool, stuns those hit by the mallet, and loads the
// animation definitions a type will need. RiseFromGrave sets the position, phase, counter and
// starting depth, and leaves the climb itself to later updates. MalletHit relies on
// CanBeMalletHit, which refuses zombies by state, phase and type.
constexpr int32_t kGraveRiseTicks = 150;
constexpr float kGraveRiseDepth = -200.0f;
constexpr int32_t kPoolRiseTicks = 50;
constexpr float kPoolRiseDepth = -150.0f;
constexpr int32_t kMalletStunTicks = 100;
constexpr int32_t kReanimSurprise = 114;

// The boss's summons, whose bodies it needs loaded.
constexpr std::array<ZombieType, 12> kBossSummons = {
    CONEHEAD_ZOMBIE, BUCKETHEAD_ZOMBIE, FOOTBALL_ZOMBIE, POLE_VAULTING_ZOMBIE, JACK_IN_THE_BOX_ZOMBIE, LADDER_ZOMBIE,
    ZOMBONI,         CATAPULT_ZOMBIE,   POGO_ZOMBIE,     NEWSPAPER_ZOMBIE,     SCREEN_DOOR_ZOMBIE,     GARGANTUAR};

void Ensure(int32_t type) {
    ReanimEnsureDefinitionLoaded(static_cast<ReanimationType>(type), true);
}

// Compares raw phase numbers, so the lists passed in depend on the order of `ZombiePhase`: a value
// inserted into that enum would shift their meaning.
bool InPhase(P phase, std::initializer_list<int32_t> phases) {
    for (const int32_t value : phases) {
        if (static_cast<int32_t>(phase) == value) return true;
    }
    return false;
}

}  // namespace

// The land values are set first and the pool branch replaces them: 150 ticks from -200 on land, 50
// ticks from -150 in the pool. The row is set before `posY` is worked out from it.
void Zombie::RiseFromGrave(int32_t column, int32_t atRow) {
    if (board == nullptr) return;
    posX = static_cast<float>(board->GridToPixelX(column, atRow) - 25);
    SetRow(atRow);
    posY = GetPosYBasedOnRow(atRow);
    x = static_cast<int32_t>(posX);
    y = static_cast<int32_t>(posY);
    phase = P::Emerging;
    phaseCountdown = kGraveRiseTicks;
    altitude = kGraveRiseDepth;
    if (!board->StageHasPool()) {
        const bool whack = app != nullptr && app->IsWhackAZombieLevel();
        PlayFoley(static_cast<int32_t>(whack ? Foley::DirtRise : Foley::GravestoneRumble));
        // The dirt appears 110 below the zombie's `posY`, or 80 on high ground: with `posY` at 200
        // that is 310 or 280.
        const float riseY = static_cast<float>(static_cast<int32_t>(posY) + 110) - (IsOnHighGround() ? 30.0f : 0.0f);
        AddParticleAt(static_cast<float>(static_cast<int32_t>(posX) + 60), riseY,
                      Board::MakeRenderOrder(307000, atRow, 0),
                      static_cast<int32_t>(whack ? ParticleType::WHACKAZOMBIERISE : ParticleType::ZOMBIERISE));
        return;
    }
    swimming = true;
    phaseCountdown = kPoolRiseTicks;
    altitude = kPoolRiseDepth;
    altitudeMotion = AltitudeMotion::Level;
    StartWalkAnim(0);
    for (const char* track : {"zombie_duckytube", "zombie_whitewater", "zombie_outerarm_hand", "zombie_innerarm3"}) {
        SetTrackClipExempt(track, false);
    }
    if (Reanimation* body = BodyReanim()) {
        // The seaweed hangs from a track of the body, so without a body none is made. It is
        // attached to the cone or bucket where there is one, with a wider offset of 37 against 30,
        // and otherwise to the head.
        if (ParticleSystem* weed =
                AddParticleAt(posX, posY, renderOrder + 1, static_cast<int32_t>(ParticleType::ZOMBIE_SEAWEED))) {
            ApplyParticleScale(weed);
            const bool cone = zombieType == CONEHEAD_ZOMBIE;
            const bool bucket = zombieType == BUCKETHEAD_ZOMBIE;
            const char* track = cone ? "anim_cone" : bucket ? "anim_bucket" : "anim_head1";
            const float dx = (cone || bucket ? 37.0f : 30.0f) * kArtScale;
            body->AttachParticleToTrack(track, weed, dx, 20.0f * kArtScale);
        }
    }
    PoolSplash(false);
}

// Refuses the dying, flying, hypnotised and bouncing, along with a fixed set of phases. The boss
// can be hit in three phases only, and a bungee zombie only while it waits on the ground.
bool Zombie::CanBeMalletHit() const {
    if (IsDeadOrDying() || IsFlying() || hypnotised) return false;
    if (InPhase(phase, {12, 14, 16, 19, 32, 33, 34, 35, 50, 52, 54, 58, 71, 72, 93, 94, 95})) return false;
    if (IsBouncingPogo()) return false;
    if (zombieType == BOSS && !InPhase(phase, {87, 88, 89})) return false;
    if (zombieType == BUNGEE_ZOMBIE && phase != P::BungeeLanded) return false;
    return true;
}

void Zombie::MalletHit() {
    if (!CanBeMalletHit()) return;
    // The submerged snorkel is tested first, so its offset of 75 wins over the 5 used for other
    // swimmers.
    const int32_t dy = phase == P::SnorkelSubmerged ? 75 : swimming ? 5 : 0;
    AddAttachedReanim(-11, dy, kReanimSurprise);
    stunCountdown = kMalletStunTicks;
    ApplyAnimRate(0.0f);
}

// Loads the type's own body, then the additional definitions its case lists, then three that are
// loaded for every type.
void Zombie::PreloadResources(ZombieType type) {
    Ensure(GetZombieDefinition(type).reanimationType);
    switch (type) {
        case DIGGER_ZOMBIE:
            // 59 is the rising dirt that StartDiggerRise plays, so the number must match the
            // constant used there.
            Ensure(59);
            Ensure(38);
            break;
        case BOSS:
            Ensure(95);
            Ensure(84);
            Ensure(83);
            // This loads the bodies of the summons, so a zombie added to `kBossSummons` is covered
            // without another line here.
            for (const ZombieType summon : kBossSummons) Ensure(GetZombieDefinition(summon).reanimationType);
            break;
        case DANCING_ZOMBIE:
            Ensure(62);
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            Ensure(57);
            Ensure(37);
            Ensure(41);
            break;
        case ZOMBONI:
            Ensure(57);
            Ensure(39);
            break;
        case CATAPULT_ZOMBIE:
            Ensure(40);
            break;
        default:
            break;
    }
    Ensure(69);
    Ensure(36);
    Ensure(96);
}

// Only the two named types are refused, so a new zombie type is allowed unless it is added here.
bool Zombie::CanUseRowKind3(ZombieType type) {
    return type != ZOMBONI && type != ZOMBIE_BOBSLED_TEAM;
}
