// The zombie's record set-up, its body reanimation, walking speed and draw position.

#include <cmath>

#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum ZombieType;
using P = ZombiePhase;

// The layer of ordinary zombies. Initialize starts from it and from the offset below, then
// replaces either one for a few types before it builds the render order.
constexpr int32_t kRenderLayerZombie = 303000;
constexpr int32_t kRenderOffsetZombie = 4;
constexpr float kLayoutFloatScale = 1.0f;  // the layout's own scale at 1024x768

/// The affine matrix of rows (a, b, c) and (d, e, f).
KavoMatrix3 Affine(float a, float b, float c, float d, float e, float f) {
    // c and f are the translation; the fixed bottom row keeps the matrix affine, so products of
    // such matrices stay affine too.
    KavoMatrix3 m;
    m.m00 = a;
    m.m01 = b;
    m.m02 = c;
    m.m10 = d;
    m.m11 = e;
    m.m12 = f;
    m.m20 = 0.0f;
    m.m21 = 0.0f;
    m.m22 = 1.0f;
    return m;
}

// The x from which starting places are measured. Initialize adds a random part to it, and several
// types in SetUpType replace that start with their own distance from this base.
int32_t SpawnBase() {
    return kBoardWidth + kBoardOffsetX;
}

}  // namespace

// One flag for the whole program, not one per zombie: constructing any zombie clears it for all of
// them.
bool gZombieRoofEdgeLatch = false;

Zombie::Zombie() {
    gZombieRoofEdgeLatch = false;
}

// The body is held by id and looked up anew on each call. The result is null when no body was made
// or the id no longer resolves, so callers test it before use.
Reanimation* Zombie::BodyReanim() const {
    return bodyReanimId != 0 ? ReanimationTryGet(bodyReanimId) : nullptr;
}

// Without an application the step is a single tick, so a zombie can still be updated on its own.
int32_t Zombie::Ticks() const {
    return app != nullptr ? app->FastForwardInt(1) : 1;
}

// The kind arrives as a plain number and is cast back to Foley. A zombie without a board makes no
// sound.
void Zombie::PlayFoley(int32_t kind) const {
    if (board != nullptr) board->PlayFoley(static_cast<Foley>(kind));
}

// The dynamic_cast yields null both for a null app and for an application of another class, and
// then nothing happens.
void Zombie::Vibrate() const {
    if (auto* application = dynamic_cast<FenkApp*>(app)) application->Vibrate();
}

// Returns null when there is no board, so the result must be tested; ApplyParticleScale and
// ApplyParticleTint accept that null.
ParticleSystem* Zombie::AddParticleAt(float px, float py, int32_t order, int32_t particleType) const {
    return board != nullptr ? board->AddParticleSystem(px, py, order, static_cast<ParticleType>(particleType))
                            : nullptr;
}

// Decided by waveIndex alone: two special values mark zombies that are merely on show. It says
// nothing about the board pointer, which is why callers test that separately, and waveIndex must
// be set before anything here is asked.
bool Zombie::IsOnBoard() const {
    return waveIndex != static_cast<int32_t>(ZombieWave::StreetPreview) &&
           waveIndex != static_cast<int32_t>(ZombieWave::Almanac);
}

// The row and the render order change together, since the order is built from the row. The height
// on screen is left alone; a caller that moves the zombie must also update posY.
void Zombie::SetRow(int32_t newRow) {
    row = newRow;
    renderOrder = Board::MakeRenderOrder(kRenderLayerZombie, newRow, kRenderOffsetZombie);
}

// Finds the grid square under a point 75 to the right of the zombie's integer x and checks its
// kind. It reads x and y, not posX and posY, so the answer is as current as the last copy between
// them.
bool Zombie::IsOnHighGround() const {
    if (board == nullptr || !IsOnBoard()) return false;
    const int32_t column = board->PixelToGridXKeepOnBoard(x + 75, y);
    // Column and row are both checked before they index the grid; a zombie outside it counts as
    // not on high ground.
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows) return false;
    return board->state.gridSquareType[column][row] == static_cast<int32_t>(GridSquareType::HighGround);
}

// Besides computing a height this changes the zombie: on high ground it marks it as raised and may
// start the climb. Calling it merely to ask for a position therefore has effects. Zombies on show
// get 0.
float Zombie::GetPosYBasedOnRow(int32_t atRow) {
    if (board == nullptr || !IsOnBoard()) return 0.0f;
    if (IsOnHighGround()) {
        onRaisedGround = true;
        // The climb starts only while the zombie is still below the raised height; one already up
        // there keeps its current motion.
        if (altitude < static_cast<float>(kHighGroundHeight)) altitudeMotion = AltitudeMotion::ClimbRaised;
    }
    // Samples the lawn 40 to the right of posX, then lifts by 30. With a ground height of 130 an
    // ordinary zombie gets 100, a balloon zombie 70 and a pogo zombie 84. GetDrawPos moves the
    // pogo's image back down by the same 16.
    float result = board->RowToPixelYAtX(static_cast<int32_t>(posX) + 40, atRow) - 30.0f;
    if (zombieType == BALLOON_ZOMBIE) result -= 30.0f;
    if (zombieType == POGO_ZOMBIE) result -= 16.0f;
    return result;
}

// Fills the record in a fixed order: identity, defaults, speed, body, the type's own values,
// scaling, then the maxima. Each step overrides or reads the ones before, so moving one changes
// results. The parent is used for bobsled crew members alone and may be null otherwise.
void Zombie::Initialize(int32_t atRow, ZombieType type, bool variant, Zombie* parent, int32_t fromWave) {
    // 1. Row and start.
    row = atRow;
    // The wave and the type must be in place before the height is computed below, because
    // GetPosYBasedOnRow reads both.
    waveIndex = fromWave;
    zombieType = type;
    posX = static_cast<float>(SpawnBase() + Kavo::RandomInt(40));
    posY = GetPosYBasedOnRow(atRow);
    // 2. Defaults.
    width = height = 120;
    velX = 0.0f;
    verticalSpeed = 0.0f;
    frame = lastFrame = 0;
    // A request rather than a decision: SetUpType clears it for many types, and the tongue is
    // shown near the end only if the flag survived.
    tongueVariant = variant;
    eating = false;
    hitFlashCountdown = shieldHitFlashCountdown = shieldShakeCountdown = 0;
    chillCountdown = butterCountdown = frozenCountdown = 0;
    hypnotised = blownAway = false;
    hasHead = hasArm = true;
    hasProp = swimming = onRaisedGround = garlicTurned = false;
    garlicCountdown = 0;
    helmType = HelmType::None;
    shieldType = ShieldType::None;
    animCounter = 0;
    groanCountdown = RandomIntRange(400, 500);
    frameLength = 12;
    frameCount = 12;
    ageTicks = 0;
    targetColumn = -1;
    phase = P::Normal;
    altitudeMotion = AltitudeMotion::Level;
    phaseCountdown = 0;
    bouncedOffUmbrella = false;
    lootDropped = false;
    // Default rectangles for being hit and for biting. SetupBasicReanim replaces the bite
    // rectangle with {20, 0, 50, 115} for the types that call it, and other types set their own.
    hitRect = {36, 0, 42, 115};
    biteRect = {50, 0, 20, 115};
    loopSoundOn = false;
    bodyFadeCountdown = -1;
    wrecked = false;
    lastClimbedColumn = -1;
    helmHealth = shieldHealth = flyingHealth = 0;
    attachmentId = 0;
    specialCountdown = 0;
    // Must be 0 before the first RollWalkSpeed below, which goes on to UpdateAnimSpeed: with no
    // body that call returns at once instead of looking up an id left in the record.
    bodyReanimId = 0;
    drawScale = 1.0f;
    altitude = 0.0f;
    baseAnimRate = 0.0f;
    targetPlantId = 0;
    bossState = 0;
    bossBallReanimId = 0;
    extraHeadReanimId = 0;
    targetRow = bossBungeeCountdown = bossStampCountdown = bossHeadCountdown = bossBallRow = portalLastX = -1;
    bossBallIsFire = false;
    bossDefeatHandled = false;
    mowedReanimId = 0;
    hasGroundTrack = false;
    summonedDancers = false;
    leaderZombieId = 0;
    // 0 marks a free slot; SetUpType puts each bobsled follower into the first such slot of its
    // leader.
    followerZombieIds.fill(0);
    // 3. A flag wave starts further off.
    if (board != nullptr && board->IsFlagWave(waveIndex)) posX += 40.0f;
    // 4. Speed, body and layer.
    RollWalkSpeed();
    // The health of an ordinary zombie. It has to be set before SetUpType, which overwrites it for
    // the tougher types.
    bodyHealth = 270;
    int32_t layer = kRenderLayerZombie;
    int32_t offset = kRenderOffsetZombie;
    // 5. The body.
    LoadReanim(GetZombieDefinition(type).reanimationType);
    // 6. The type's own set-up.
    SetUpType(parent);
    if (mDead) return;  // a bungee zombie found no cell
    // Picks where the zombie is drawn among others of its row. This needs SetUpType to have run,
    // since a bobsled follower is recognised by the slot it took there.
    switch (type) {
        case ZOMBONI:
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            offset = 8;
            break;
        case ZOMBIE_BOBSLED_TEAM:
            if (parent == nullptr) {
                offset = 3;
            } else {
                // The slot is found by comparing ids. Slots 0, 1 and 2 give offsets 1, 2 and 0,
                // while the leader has 3, so the four members of a sled never share an order.
                for (int32_t slot = 0; slot < 3; ++slot) {
                    if (parent->followerZombieIds[slot] == board->ZombieGetId(this))
                        offset = slot == 0 ? 1 : slot == 1 ? 2 : 0;
                }
            }
            break;
        case BUNGEE_ZOMBIE:
            // The bungee's layer number lies below the common 303000 and the boss's above it, so
            // for these two the layer outweighs the row's offset.
            layer = 301000;
            offset = 7;
            break;
        case BOSS:
            layer = 400000;
            offset = 0;
            break;
        default:
            break;
    }
    // 7. The aquarium's swimmers.
    if (IsOnBoard() && app != nullptr && app->mGameMode == GameMode::Divadorazivu) {
        PlayBodyAnim("anim_aquarium_swim", static_cast<int32_t>(ReanimLoopType::Loop), 0,
                     RandomFloatRange(8.0f, 10.0f));
        // Replaces whatever motion, phase and health the type's own set-up chose, which is why
        // this block comes after SetUpType.
        altitudeMotion = AltitudeMotion::Tank;
        phase = P::TankDrift;
        phaseCountdown = 200;
        bodyHealth = 200;
        specialCountdown = RandomIntRange(200, 400);
    }
    // 8. The small-zombie level.
    if (app != nullptr && app->IsLittleTroubleLevel() &&
        (IsOnBoard() || waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview))) {
        // Overrides the scale a type picked for itself, such as the dancers' 0.8. It is set before
        // UpdateAnimSpeed, which divides by it, so a half-size zombie steps twice as fast for the
        // same walking speed.
        drawScale = 0.5f;
        // Integer division drops the remainder: 270 becomes 67, a cone's 370 becomes 92 and a
        // balloon's 20 becomes 5. A value of 0 stays 0.
        bodyHealth /= 4;
        helmHealth /= 4;
        shieldHealth /= 4;
        flyingHealth /= 4;
    }
    // 9. Pace and tongue.
    UpdateAnimSpeed();
    // SetUpBodyLayers hid the tongue along with the other optional layers, so it can be shown only
    // after the set-up.
    if (tongueVariant) ShowTracksWithPrefix("anim_tongue", 0);
    // 10. Maxima, position and order.
    bodyMaxHealth = bodyHealth;
    helmMaxHealth = helmHealth;
    shieldMaxHealth = shieldHealth;
    flyingMaxHealth = flyingHealth;
    mDead = false;
    // The integer position drops the fraction of posX and posY; GetDrawPos adds it back for
    // drawing.
    x = static_cast<int32_t>(posX);
    y = static_cast<int32_t>(posY);
    // Built here and not through SetRow, because SetRow knows the common layer and offset alone.
    renderOrder = Board::MakeRenderOrder(layer, row, offset);
    // An exact test on 200: a tank zombie begins at 200 of 300. On the small-zombie level its
    // health has already become 50, so the test fails and its maximum stays 50.
    if (altitudeMotion == AltitudeMotion::Tank && phase == P::TankDrift && bodyHealth == 200) bodyMaxHealth = 300;
    // 11. Arrival.
    if (IsOnBoard()) {
        // Both calls depend on the type and the phase that SetUpType chose; zombies on show arrive
        // silently.
        PlayArrivalSound();
        StartRivuvoVound();
    }
    // 12. The body takes its place.
    PositionReanim(true);
}

namespace {

/// Where a plant's head sits on its own body at rest. A head that rides its plant's "anim_stem" is rigged about
/// that point, but the offsets of a head on a zombie are taken from the plant's own corner: the head goes back to
/// its stem's first pose before it moves by them. A whole plant worn as a head (no stem) is already in place.
KavoMatrix3 HeadOnItsPlant(const Reanimation& head) {
    KavoMatrix3 onPlant;
    onPlant.LoadIdentity();
    const ReanimDefinition* definition = head.GetDefinition();
    // Identity is the neutral answer: multiplied into the head's matrix it changes nothing. A
    // missing definition, a missing stem and a stem without frames all end that way.
    if (definition == nullptr || !head.HasTrack("anim_stem")) return onPlant;
    const int32_t stem = head.FindTrackIndex("anim_stem");
    if (stem < 0 || static_cast<size_t>(stem) >= definition->tracks.size()) return onPlant;
    // Held by reference, so the frames are not copied; only the first pose is used, whatever the
    // head's animation is doing.
    const std::vector<ReanimTransform>& frames = definition->tracks[static_cast<size_t>(stem)].frames;
    if (!frames.empty()) frames.front().ToMatrix(onPlant);
    return onPlant;
}

}  // namespace

// Turns an ordinary zombie body into a plant-headed one: set up the common layers, hide the
// zombie's own head, then hang a second reanimation on a body track. The sign of scale mirrors the
// plant, and nut chooses both what is hidden and which track carries it.
void Zombie::SetUpPlantHead(int32_t reanimationType, float tx, float ty, float scale, bool nut, const char* label) {
    SetupBasicReanim();
    Reanimation* body = BodyReanim();
    if (nut) {
        // A nut replaces the whole head, so the head tracks and the tie go, and the plant rides on
        // "zombie_body" instead of a head track.
        ShowTracksWithPrefix("anim_hair", -1);
        ShowTracksWithPrefix("anim_head", -1);
        ShowTracksWithPrefix("Zombie_tie", -1);
    } else {
        ShowTracksWithPrefix("anim_hair", -1);
        ShowTracksWithPrefix("anim_head2", -1);
        if (body != nullptr) {
            if (IsOnBoard()) body->SetFramesForAnim("anim_walk2");
            // This track is given a blank image rather than being hidden with the others, because
            // the plant is attached to it at the end.
            body->SetTrackImageOverride("anim_head1", IMAGE_BLANK);
        }
    }
    // Without a body or a board the layers are still arranged, but no plant is made and
    // extraHeadReanimId stays 0.
    if (body == nullptr || board == nullptr) return;
    Reanimation* head = board->AddReanimation(0.0f, 0.0f, 0, static_cast<ReanimationType>(reanimationType), true);
    if (head == nullptr) return;
    head->PlayAnim(label, ReanimLoopType::Loop, 0, 15.0f);
    // The id is kept so the head can be found again later. The flag zombie stores its flag in the
    // same field, so what it holds depends on the type.
    extraHeadReanimId = EffectIdOf(head);
    body->mFrameBasePose = 0;
    // The head rides at the transform's offset: rotated 0.2 radians, then scaled (x negative: mirrored).
    const float scaleX = scale;
    // Only x keeps the sign. For scale -0.8 the factors are -0.8 and 0.8, and with cos 0.2 near
    // 0.980 and sin 0.2 near 0.199 the matrix rows begin (-0.784, -0.159) and (-0.159, 0.784):
    // turned, shrunk and mirrored.
    const float scaleY = std::fabs(scale);
    const float c = std::cos(0.2f);
    const float s = std::sin(0.2f);
    // The order of the product matters: the stem's pose is applied to the head first, then the
    // rotation, scale and offset. Swapped, the stem's own offset would no longer be turned and
    // scaled with the head.
    head->mOverlayMatrix =
        Affine(c * scaleX, -s * scaleY, tx * kLayoutFloatScale, s * scaleX, c * scaleY, ty * kLayoutFloatScale) *
        HeadOnItsPlant(*head);
    head->AttachToTrackOf(body, nut ? "zombie_body" : "anim_head1");
}

// Gives each type its health, armour, phase, start and opening animation. It expects the defaults
// set, a speed rolled and the body loaded, since some cases divide by velX or touch tracks. A
// bobsled follower, one with a parent, also needs a board, because ids come from there.
void Zombie::SetUpType(Zombie* parent) {
    // May be null. Cases that touch the body directly test it, while PlayBodyAnim and the track
    // helpers look the body up and test it themselves.
    Reanimation* body = BodyReanim();
    const int32_t base = SpawnBase();
    switch (zombieType) {
        case ZOMBIE:
        case DUCKY_TUBE_ZOMBIE:
            SetupBasicReanim();
            break;
        case FLAG_ZOMBIE:
            hasProp = true;
            SetupBasicReanim();
            if (body != nullptr && board != nullptr) {
                if (Reanimation* flag = board->AddReanimation(0.0f, 0.0f, 0, ReanimationType::ZOMBIE_FLAGPOLE, true)) {
                    flag->PlayAnim("zombie_flag", ReanimLoopType::Loop, 0, 15.0f);
                    // The flag is a separate reanimation hung on the hand track, and its id goes
                    // into the extra-head field.
                    extraHeadReanimId = EffectIdOf(flag);
                    body->mFrameBasePose = 0;
                    flag->AttachToTrackOf(body, "zombie_flaghand");
                }
            }
            // Replaces the random start entirely, including the 40 added on a flag wave, so the
            // flag bearer starts exactly at the base.
            posX = static_cast<float>(base);
            break;
        case CONEHEAD_ZOMBIE:
            SetupBasicReanim();
            // Needs to come after SetupBasicReanim, which first hides the cone, bucket and other
            // optional layers of the shared body.
            ShowTracksWithPrefix("anim_cone", 0);
            ShowTracksWithPrefix("anim_hair", -1);
            helmType = HelmType::Cone;
            helmHealth = 370;
            break;
        case POLE_VAULTING_ZOMBIE:
            bodyHealth = 500;
            frameLength = 6;
            phase = P::VaulterRunUp;
            hasProp = true;
            tongueVariant = false;
            // Assigns rather than adds, so neither the random start nor the flag-wave shift made
            // in Initialize survives for this type.
            posX = static_cast<float>(base + 70 + Kavo::RandomInt(10));
            if (IsOnBoard()) {
                PlayBodyAnim("anim_run", static_cast<int32_t>(ReanimLoopType::Loop), 0, 0.0f);
                // The speed was rolled in LoadReanim while the phase was still Normal. Rolling
                // again in VaulterRunUp gives about 0.66 to 0.68, and that branch leaves the
                // frameLength of 6 alone.
                RollWalkSpeed();
            }
            // On a bowling level the bite rectangle begins 200 further left but ends at the same
            // place: -229 + 270 and -29 + 70 are both 41.
            biteRect = app != nullptr && app->IsWallnutBowlingLevel() ? std::array<int32_t, 4>{-229, 0, 270, 115}
                                                                      : std::array<int32_t, 4>{-29, 0, 70, 115};
            break;
        case BUCKETHEAD_ZOMBIE:
            SetupBasicReanim();
            ShowTracksWithPrefix("anim_bucket", 0);
            ShowTracksWithPrefix("anim_hair", -1);
            helmType = HelmType::Bucket;
            helmHealth = 1100;
            break;
        case NEWSPAPER_ZOMBIE:
            biteRect = {20, 0, 50, 115};
            phase = P::PaperRead;
            // Must be set before ShowShieldTracks, which switches on the shield type and does
            // nothing for None.
            shieldType = ShieldType::Paper;
            shieldHealth = 150;
            tongueVariant = false;
            ShowShieldTracks();
            break;
        case SCREEN_DOOR_ZOMBIE:
            shieldType = ShieldType::Door;
            shieldHealth = 1100;
            // Added to the start, unlike the types that assign posX, so the random part and the
            // flag-wave shift are kept.
            posX += 60.0f;
            // Has to run before ShowShieldTracks: it hides "anim_screendoor" and puts the door
            // arms into group 0, and would undo the groups of the shield if it came second.
            SetupBasicReanim();
            ShowShieldTracks();
            break;
        case FOOTBALL_ZOMBIE:
            hitRect = {50, 0, 57, 115};
            ShowTracksWithPrefix("anim_hair", -1);
            helmType = HelmType::Football;
            helmHealth = 1400;
            frameLength = 6;
            tongueVariant = false;
            break;
        case DANCING_ZOMBIE:
            drawScale = 0.8f;
            if (IsOnBoard()) {
                phase = P::DancerEntrance;
                phaseCountdown = 325 + Kavo::RandomInt(12);
                // Overrides the 0.45 that RollWalkSpeed gives dancers, for the entrance. The next
                // roll brings 0.45 back.
                velX = 0.5f;
                PlayBodyAnim("anim_moonwalk", static_cast<int32_t>(ReanimLoopType::Loop), 0, 24.0f);
            } else {
                PlayBodyAnim("anim_moonwalk", static_cast<int32_t>(ReanimLoopType::Loop), 0, 12.0f);
            }
            ShowTracksWithPrefix("Zombie_disco_outerarm_upper_bone", -1);
            bodyHealth = 500;
            tongueVariant = false;
            break;
        case BACKUP_DANCER:
            drawScale = 0.8f;
            if (!IsOnBoard()) PlayBodyAnim("anim_armraise", static_cast<int32_t>(ReanimLoopType::Loop), 0, 12.0f);
            ShowTracksWithPrefix("Zombie_disco_outerarm_upper_bone", -1);
            phase = P::DancerAdvance;
            tongueVariant = false;
            break;
        case SNORKEL_ZOMBIE:
            hitRect = {12, 0, 62, 115};
            biteRect = {-5, 0, 55, 115};
            // The splash tracks belong to the water line, so they are freed from the clip and the
            // tints that apply to the body.
            SetUpWaterline("zombie_snorkle_whitewater");
            SetUpWaterline("zombie_snorkle_whitewater2");
            tongueVariant = false;
            phase = P::SnorkelOnLand;
            break;
        case ZOMBONI:
            bodyHealth = 1350;
            frameCount = 2;
            frameLength = 8;
            posX = static_cast<float>(base + Kavo::RandomInt(10) + 20);
            PlayBodyAnim("anim_drive", static_cast<int32_t>(ReanimLoopType::Loop), 0, 12.0f);
            hitRect = {0, -13, 153, 140};
            biteRect = {10, -13, 133, 140};
            tongueVariant = false;
            break;
        case ZOMBIE_BOBSLED_TEAM:
            if (parent == nullptr) {
                // The leader alone carries the sled's 300 health as a helmet and the long hit
                // rectangle of the team.
                posX = static_cast<float>(base + 80);
                altitude = -10.0f;
                helmType = HelmType::SledHelmet;
                helmHealth = 300;
                hitRect = {-50, 0, 275, 115};
            } else {
                for (int32_t slot = 0; slot < 3; ++slot) {
                    // A follower takes the first free slot and registers both ways: its id in the
                    // leader, the leader's id in itself. Slot 2 stands 50 + 100 = 150 behind the
                    // leader at altitude 9, slot 1 stands 100 behind at -7. With all three taken,
                    // nothing is assigned.
                    if (parent->followerZombieIds[slot] != 0) continue;
                    parent->followerZombieIds[slot] = board->ZombieGetId(this);
                    leaderZombieId = board->ZombieGetId(parent);
                    posX = parent->posX + 50.0f + 50.0f * static_cast<float>(slot);
                    altitude = slot == 1 ? -7.0f : 9.0f;
                    break;
                }
            }
            // One fixed speed for leader and followers, in place of the randomly rolled one, keeps
            // the four of them together.
            velX = 0.6f;
            phase = P::SledPush;
            phaseCountdown = 500;
            tongueVariant = false;
            if (waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview)) {
                PlayBodyAnim("anim_jump", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 20.0f);
                // Time 1 jumps to the end of a play-once animation, so the preview shows the crew
                // already seated in its final pose.
                if (Reanimation* sled = BodyReanim()) sled->mAnimTime = 1.0f;
                altitude = 18.0f;
            } else if (IsOnBoard()) {
                PlayBodyAnim("anim_push", static_cast<int32_t>(ReanimLoopType::Loop), 0, 30.0f);
            }
            break;
        case DOLPHIN_RIDER_ZOMBIE:
            bodyHealth = 500;
            frameLength = 6;
            // Set before the second roll below, which reads the phase and then gives about 0.89 to
            // 0.91.
            phase = P::DolphinOnLand;
            tongueVariant = false;
            if (IsOnBoard()) {
                PlayBodyAnim("anim_walkdolphin", static_cast<int32_t>(ReanimLoopType::Loop), 0, 0.0f);
                RollWalkSpeed();
            }
            SetUpWaterline("zombie_dolphinrider_whitewater");
            SetUpWaterline("zombie_dolphinrider_dolphininwater");
            break;
        case JACK_IN_THE_BOX_ZOMBIE: {
            bodyHealth = 500;
            frameLength = 6;
            // A distance to walk, which the division by velX below turns into a time. One zombie
            // in about twenty gets a third of it and goes off early.
            float t = static_cast<float>(450 + Kavo::RandomInt(300));
            if (Kavo::RandomInt(20) == 0) t /= 3.0f;
            // With t = 600 and velX = 0.67 the quotient 895.5 is cut to 895 and the countdown is
            // 1790; a third of that t gives 596. The division relies on velX having been rolled
            // before, which for this type gives 0.66 to 0.68.
            phaseCountdown = 2 * static_cast<int32_t>(t / velX);
            biteRect = {20, 0, 50, 115};
            // Overrides the computed time, so it must follow it.
            if (app != nullptr && app->IsScaryPotterLevel()) phaseCountdown = 10;
            if (IsOnBoard()) phase = P::JackboxWinding;
            break;
        }
        case BALLOON_ZOMBIE:
            if (body != nullptr) {
                for (ReanimatorTrackInstance& track : body->mTrackInstances) track.hideWhenNextFrameHidden = false;
            }
            if (IsOnBoard()) {
                phase = P::BalloonFloat;
                // Starts in the air: GetDrawPos turns the altitude of 25 into a body drawn 25
                // higher.
                altitude = 25.0f;
                if (body != nullptr)
                    PlayBodyAnim("anim_idle", static_cast<int32_t>(ReanimLoopType::Loop), 0, body->mAnimRate);
            } else if (body != nullptr) {
                body->mAnimRate = RandomFloatRange(8.0f, 10.0f);
            }
            if (body != nullptr && board != nullptr) {
                // The propeller is a second reanimation with its own clock, hung on the "hat"
                // track so it follows the body.
                if (Reanimation* propeller =
                        board->AddReanimation(0.0f, 0.0f, 0, ReanimationType::ZOMBIE_BALLOON, true)) {
                    propeller->SetFramesForAnim("propeller");
                    propeller->mLoopType = ReanimLoopType::LoopFullLastFrame;
                    propeller->AttachToTrackOf(body, "hat");
                }
            }
            // Flying health is kept apart from the body's 270 and gets its own maximum in
            // Initialize.
            flyingHealth = 20;
            hitRect = {36, 30, 42, 115};
            biteRect = {20, 30, 50, 115};
            tongueVariant = false;
            break;
        case DIGGER_ZOMBIE:
            helmType = HelmType::MinerHat;
            helmHealth = 100;
            tongueVariant = false;
            hasProp = true;
            hitRect = {50, 0, 28, 115};
            if (body != nullptr) {
                for (ReanimatorTrackInstance& track : body->mTrackInstances) track.hideWhenNextFrameHidden = false;
            }
            if (IsOnBoard()) {
                phase = P::DiggerBurrow;
                AddAttachedParticle(60, 100, 32);
                PlayBodyAnim("anim_dig", static_cast<int32_t>(ReanimLoopType::LoopFullLastFrame), 0, 12.0f);
                // Rolled again because the phase is now DiggerBurrow, which walks faster than the
                // Normal phase LoadReanim saw. That phase also makes StartRivuvoVound start the
                // digging loop later in Initialize.
                RollWalkSpeed();
            } else {
                phase = P::DiggerShowcase;
            }
            break;
        case POGO_ZOMBIE:
            tongueVariant = false;
            phase = P::PogoHop;
            phaseCountdown = 1 + Kavo::RandomInt(80);
            hasProp = true;
            bodyHealth = 500;
            biteRect = {10, 0, 30, 115};
            PlayBodyAnim("anim_pogo", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 40.0f);
            // Puts the hop at its last frame, so the first thing seen is the held end pose;
            // phaseCountdown then varies between zombies, so a group does not hop in step.
            if (Reanimation* pogo = BodyReanim()) pogo->mAnimTime = 1.0f;
            break;
        case ZOMBIE_YETI:
            bodyHealth = 1350;
            phaseCountdown = RandomIntRange(1500, 2000);
            hasProp = true;
            biteRect = {20, 0, 50, 115};
            posX += 60.0f;
            break;
        case BUNGEE_ZOMBIE:
            bodyHealth = 450;
            frameCount = 4;
            altitude = static_cast<float>(3000 + RandomIntRange(0, 150));
            velX = 0.0f;
            if (IsOnBoard()) {
                // Can mark the zombie dead. Both this method and Initialize then stop, leaving the
                // rest of the set-up undone, so such a zombie must be treated as gone.
                PickBungeeTarget(-1);
                if (mDead) return;  // no cell left to drop on
            }
            phase = IsOnBoard() ? P::BungeeDrop : P::BungeeShowcase;
            if (!IsOnBoard()) phaseCountdown = RandomIntRange(0, 200);
            PlayBodyAnim("anim_drop", static_cast<int32_t>(ReanimLoopType::Loop), 0, 24.0f);
            for (const char* track : {"Zombie_bungi_rightarm_lower2", "Zombie_bungi_rightarm_hand2",
                                      "Zombie_bungi_leftarm_lower2", "Zombie_bungi_leftarm_hand2"}) {
                // Matched by exact name and hidden, so the similarly named hands without the final
                // 2 stay visible and can be raised to group 2 below.
                ShowTrack(track, -1);
            }
            if (body != nullptr) {
                for (ReanimatorTrackInstance& track : body->mTrackInstances) track.hideWhenNextFrameHidden = false;
            }
            hitRect = {-20, 22, 110, 94};
            // An empty rectangle: the bungee does not bite. The boss gets the same.
            biteRect = {0, 0, 0, 0};
            tongueVariant = false;
            // The hands are drawn in front of the plant the bungee holds (by exact name: the "...hand2" stay hidden).
            ShowTrack("Zombie_bungi_leftarm_hand", 2);
            ShowTrack("Zombie_bungi_rightarm_hand", 2);
            break;
        case LADDER_ZOMBIE:
            bodyHealth = 500;
            shieldType = ShieldType::Ladder;
            shieldHealth = 500;
            biteRect = {10, 0, 50, 115};
            if (IsOnBoard()) {
                phase = P::LadderCarry;
                // Called a second time after LoadReanim, now in LadderCarry, so it picks
                // "anim_ladderwalk" and a speed of 0.79 to 0.81.
                StartWalkAnim(0);
            }
            ShowShieldTracks();
            break;
        case CATAPULT_ZOMBIE:
            bodyHealth = 850;
            posX = static_cast<float>(base + 25 + Kavo::RandomInt(10));
            specialCountdown = 20;
            if (IsOnBoard()) {
                // The given rate becomes baseAnimRate, and UpdateAnimSpeed returns a catapult to
                // that base while it drives, so this 5.5 lasts instead of being derived from the
                // ground track.
                PlayBodyAnim("anim_walk", static_cast<int32_t>(ReanimLoopType::Loop), 0, 5.5f);
            } else {
                PlayBodyAnim("anim_idle", static_cast<int32_t>(ReanimLoopType::Loop), 0, 8.0f);
            }
            hitRect = {0, -13, 153, 140};
            biteRect = {10, -13, 133, 140};
            tongueVariant = false;
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR: {
            bodyHealth = zombieType == REDEYED_GARGANTUAR ? 6000 : 3000;
            frameCount = 24;
            frameLength = 8;
            width = height = 180;
            posX = static_cast<float>(base + 45 + Kavo::RandomInt(10));
            hitRect = {-17, -38, 125, 154};
            biteRect = {-30, -38, 89, 154};
            tongueVariant = false;
            hasProp = true;
            // One roll decides what the giant carries: 0 to 9 gives one image, 10 to 34 another,
            // and 35 upwards keeps the body's own pole. Adventure level 48 and zombies on show
            // keep the pole too, though the number is still drawn.
            const int32_t r = Kavo::RandomInt(100);
            const bool level48 =
                app != nullptr && app->IsAdventureMode() && board != nullptr && board->state.level == 48;
            if (IsOnBoard() && !level48 && body != nullptr) {
                if (r <= 9) {
                    body->SetTrackImageOverride("zombie_gargantuar_telephonepole",
                                                IMAGE_REANIM_ZOMBIE_GARGANTUAR_ZOMBIE);
                } else if (r <= 34) {
                    body->SetTrackImageOverride("zombie_gargantuar_telephonepole",
                                                IMAGE_REANIM_ZOMBIE_GARGANTUAR_DUCKXING);
                }
            }
            if (zombieType == REDEYED_GARGANTUAR && body != nullptr) {
                body->SetTrackImageOverride("anim_head1", IMAGE_REANIM_ZOMBIE_GARGANTUAR_HEAD_REDEYE);
            }
            break;
        }
        case IMP:
            if (!IsOnBoard()) PlayBodyAnim("anim_walk", static_cast<int32_t>(ReanimLoopType::Loop), 0, 12.0f);
            if (app != nullptr && app->IsIZombieLevel()) bodyHealth = 70;
            break;
        case BOSS: {
            // The boss sits at the origin, so its hit rectangle is written with the board's
            // offsets included instead of relative to a walking position. It also throws away the
            // height taken from the row.
            posX = posY = 0.0f;
            hitRect = {kBoardOffsetX + 700, kBoardOffsetY + 80, 90, 430};
            biteRect = {0, 0, 0, 0};
            const bool adventureOrQuick = app != nullptr && (app->IsAdventureMode() || app->IsQuickPlayMode());
            // With no application the larger value applies, since neither mode can be confirmed.
            bodyHealth = adventureOrQuick ? 40000 : 60000;
            if (IsOnBoard()) {
                PlayBodyAnim("anim_enter", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 12.0f);
                specialCountdown = 500;
                bossHeadCountdown = 5000;
                phase = P::BossArrive;
            } else {
                PlayBodyAnim("anim_head_idle", static_cast<int32_t>(ReanimLoopType::Loop), 0, 12.0f);
            }
            SetUpBossReanim();
            break;
        }
        case PEASHOOTER_HEAD_ZOMBIE:
            // The negative scale mirrors the plant so that it faces the way the zombie walks.
            // SetUpPlantHead calls SetupBasicReanim, so fields a case wants to differ are set
            // after it.
            SetUpPlantHead(4, 65.0f, -8.0f, -1.0f, false, "anim_head_idle");
            phaseCountdown = 150;
            tongueVariant = false;
            break;
        case WALLNUT_HEAD_ZOMBIE:
            SetUpPlantHead(5, 50.0f, 0.0f, -0.8f, true, "anim_idle");
            helmType = HelmType::Wallnut;
            helmHealth = 1100;
            tongueVariant = false;
            break;
        case JALAPENO_HEAD_ZOMBIE: {
            SetUpPlantHead(33, 55.0f, -5.0f, -1.0f, true, "anim_idle");
            tongueVariant = false;
            bodyHealth = 500;
            const float t = static_cast<float>(275 + Kavo::RandomInt(175));
            // The same scheme as the jack-in-the-box: distance over speed, doubled. With t = 300
            // and velX = 0.25 the countdown is 2400. Slower zombies wait longer, so the distance
            // covered stays in the chosen range.
            phaseCountdown = 2 * static_cast<int32_t>(t / velX);
            break;
        }
        case GATLING_HEAD_ZOMBIE:
            SetUpPlantHead(80, 65.0f, -18.0f, -1.0f, false, "anim_head_idle");
            phaseCountdown = 150;
            tongueVariant = false;
            break;
        case SQUASH_HEAD_ZOMBIE:
            SetUpPlantHead(11, 55.0f, -15.0f, -0.75f, false, "anim_idle");
            phase = P::SquashHeadCrouch;
            tongueVariant = false;
            break;
        case TALLNUT_HEAD_ZOMBIE:
            SetUpPlantHead(16, 37.0f, 0.0f, -0.8f, true, "anim_idle");
            helmType = HelmType::Tallnut;
            helmHealth = 2200;
            tongueVariant = false;
            // Added after the random start is known, so it shifts the zombie without removing the
            // variation.
            posX += 30.0f;
            break;
        case None:
            break;
    }
}

// ---- The body reanimation ----

void Zombie::LoadReanim(int32_t reanimationType) {
    // Creates the body and starts an animation: a walk on the board, an idle pose elsewhere. The
    // owner flags set below mean that the body moves on only when PositionReanim updates it.
    const auto type = static_cast<ReanimationType>(reanimationType);
    // A zombie outside a level (the almanac's) takes its body straight from the effect system.
    EffectSystem* effects = EffectSystem::Current();
    Reanimation* body = board != nullptr     ? board->AddReanimation(0.0f, 0.0f, 0, type, true)
                        : effects != nullptr ? effects->mReanimationHolder.AllocReanimation(0.0f, 0.0f, 0, type)
                                             : nullptr;
    // With neither a board nor an effect system there is no body. bodyReanimId stays 0 and the
    // later set-up calls quietly do nothing.
    if (body == nullptr) return;
    bodyReanimId = EffectIdOf(body);
    body->mEventCounter = 1;
    body->mLoopType = ReanimLoopType::Loop;
    body->mOwnerUpdates = true;
    body->mOwnerDraws = true;  // drawn by Zombie::Draw with its tints and clips
    // Remembered before StartWalkAnim, because UpdateAnimSpeed reads it to decide whether the pace
    // can be matched to the ground.
    hasGroundTrack = body->HasTrack("_ground");
    if (IsOnBoard()) {
        StartWalkAnim(0);
        return;
    }
    // Three times in four a body that has the second idle uses it; otherwise, or when it lacks
    // one, "anim_idle" is tried.
    if (Kavo::RandomInt(4) > 0 && body->HasTrack("anim_idle2")) {
        body->PlayAnim("anim_idle2", ReanimLoopType::Loop, 0, RandomFloatRange(12.0f, 24.0f));
    } else if (body->HasTrack("anim_idle")) {
        body->PlayAnim("anim_idle", ReanimLoopType::Loop, 0, RandomFloatRange(12.0f, 18.0f));
    }
    // A random starting point keeps zombies standing side by side from moving in unison. A draw
    // that reaches 0.99 goes back to the beginning.
    body->mAnimTime = Kavo::RandomFloat(0.99f);
    if (body->mAnimTime >= 0.99f) body->mAnimTime = 0.0f;
}

// The common set-up for types sharing the ordinary body. It resets the bite rectangle and the
// layers, so it must come before anything type-specific that touches either.
void Zombie::SetupBasicReanim() {
    biteRect = {20, 0, 50, 115};
    SetUpBodyLayers();
    if (board != nullptr) {
        SetupMustache(board->state.codeToggles[static_cast<size_t>(CodeToggle::WhiskerLook)]);
        SetupFuture(board->state.codeToggles[static_cast<size_t>(CodeToggle::FuturisticLook)]);
    }
    // The row is checked before it indexes rowKind. Any zombie placed in a water row gets the
    // tube, and DUCKY_TUBE_ZOMBIE gets it in any row.
    const bool waterRow = board != nullptr && row >= 0 && row < kGridRows &&
                          board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water);
    if (waterRow || zombieType == DUCKY_TUBE_ZOMBIE) {
        ShowTracksWithPrefix("Zombie_duckytube", 0);
        // The tube and the hands stay exempt from the clip that cuts the body at the water line,
        // so they are still drawn below it.
        SetTrackClipExempt("zombie_duckytube", true);
        SetTrackClipExempt("zombie_outerarm_hand", true);
        SetTrackClipExempt("zombie_innerarm3", true);
        SetUpWaterline("zombie_whitewater");
        SetUpWaterline("zombie_whitewater2");
    }
}

// Hides every optional layer first and then shows what the type wears. Render group -1 hides a
// track and 0 draws it normally, so the hiding must come first or it would remove the type's own
// gear.
void Zombie::SetUpBodyLayers() {
    for (const char* prefix : {"anim_cone", "anim_bucket", "anim_screendoor", "Zombie_flaghand", "Zombie_duckytube",
                               "anim_tongue", "Zombie_mustache", "zombie_whitewater", "zombie_santahat"}) {
        ShowTracksWithPrefix(prefix, -1);
    }
    SetupDoorArms(false);
    switch (zombieType) {
        case FLAG_ZOMBIE:
            ShowTracksWithPrefix("anim_innerarm", -1);
            // Exact names, after the inner arm has been hidden: the flag bearer gets the flag hand
            // and a raised arm from the screen-door set.
            ShowTrack("zombie_flaghand", 0);
            ShowTrack("zombie_innerarm_screendoor", 0);
            break;
        case CONEHEAD_ZOMBIE:
            ShowTracksWithPrefix("anim_cone", 0);
            ShowTracksWithPrefix("anim_hair", -1);
            break;
        case BUCKETHEAD_ZOMBIE:
            ShowTracksWithPrefix("anim_bucket", 0);
            ShowTracksWithPrefix("anim_hair", -1);
            break;
        case NEWSPAPER_ZOMBIE:
            ShowTracksWithPrefix("Zombie_paper_paper", -1);
            break;
        case SCREEN_DOOR_ZOMBIE:
            SetupDoorArms(true);
            break;
        case DUCKY_TUBE_ZOMBIE:
            ShowTracksWithPrefix("Zombie_duckytube", 0);
            break;
        default:
            break;
    }
}

// The shared body holds two sets of arms, plain and door-carrying. One set is shown exactly when
// the other is hidden, so they never overlap.
void Zombie::SetupDoorArms(bool doorArms) {
    const int32_t plain = doorArms ? -1 : 0;
    const int32_t door = doorArms ? 0 : -1;
    for (const char* prefix :
         {"Zombie_outerarm_hand", "Zombie_outerarm_lower", "Zombie_outerarm_upper", "anim_innerarm"}) {
        ShowTracksWithPrefix(prefix, plain);
    }
    for (const char* prefix :
         {"Zombie_outerarm_screendoor", "Zombie_innerarm_screendoor", "Zombie_innerarm_screendoor_hand"}) {
        ShowTracksWithPrefix(prefix, door);
    }
}

void Zombie::ShowDoorArms(bool doorArms) {
    SetupDoorArms(doorArms);
    // SetupDoorArms may have just shown the outer arm again. A zombie that has lost it must have
    // the lower arm and hand hidden once more, whichever set was chosen.
    if (!hasArm) {
        ShowTracksWithPrefix("Zombie_outerarm_lower", -1);
        ShowTracksWithPrefix("Zombie_outerarm_hand", -1);
    }
}

// Moves the shield into group 1 and the arm or hands that hold it into group 3, away from the
// body's group 0, so the parts can be drawn apart from the rest. shieldType must be set first.
void Zombie::ShowShieldTracks() {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    switch (shieldType) {
        case ShieldType::Door:
            ShowDoorArms(true);
            // After ShowDoorArms, which puts these same tracks into group 0.
            ShowTracksWithPrefix("Zombie_outerarm_screendoor", 3);
            body->AssignRenderGroupToTrack("anim_screendoor", 1);
            break;
        case ShieldType::Paper:
            ShowTracksWithPrefix("Zombie_paper_hands", 3);
            body->AssignRenderGroupToTrack("zombie_paper_paper", 1);
            break;
        case ShieldType::Ladder:
            ShowTracksWithPrefix("Zombie_outerarm", 3);
            body->AssignRenderGroupToTrack("zombie_ladder_1", 1);
            break;
        case ShieldType::None:
            break;
    }
}

void Zombie::SetupMustache(bool on) {
    Reanimation* body = BodyReanim();
    // Skipped for almanac zombies, headless ones, plant heads and bodies without the track. The
    // tests come before the random draw, so such zombies use up no random number.
    if (body == nullptr || waveIndex == static_cast<int32_t>(ZombieWave::Almanac) || !hasHead ||
        IsPlantHeadType(zombieType) || !body->HasTrack("zombie_mustache")) {
        return;
    }
    if (!on) {
        ShowTracksWithPrefix("Zombie_mustache", -1);
        return;
    }
    ShowTracksWithPrefix("Zombie_mustache", 0);
    // Three looks with equal chances. A draw of 1 overrides nothing and leaves the image the track
    // already has.
    switch (RandomIntRange(1, 3)) {
        case 2:
            body->SetTrackImageOverride("zombie_mustache", IMAGE_REANIM_ZOMBIE_MUSTACHE2);
            break;
        case 3:
            body->SetTrackImageOverride("zombie_mustache", IMAGE_REANIM_ZOMBIE_MUSTACHE3);
            break;
        default:
            break;
    }
}

void Zombie::SetupFuture(bool on) {
    Reanimation* body = BodyReanim();
    if (body == nullptr || waveIndex == static_cast<int32_t>(ZombieWave::Almanac) || IsPlantHeadType(zombieType))
        return;
    // 21 is the common body, kReanimZombie in the definition table, so other bodies never have
    // their head image touched here.
    if (body->mReanimationType != static_cast<ReanimationType>(21)) return;
    if (!on) body->SetTrackImageOverride("anim_head1", nullptr);
}

// Acts on all tracks whose names begin with the prefix, while ShowTrack needs the exact name. The
// difference matters for names such as "..._hand" and "..._hand2".
void Zombie::ShowTracksWithPrefix(const char* prefix, int32_t renderGroup) {
    if (Reanimation* body = BodyReanim()) body->AssignRenderGroupToPrefix(prefix, renderGroup);
}

void Zombie::ShowTrack(const ReanimTrackId& track, int32_t renderGroup) {
    if (Reanimation* body = BodyReanim()) body->AssignRenderGroupToTrack(track, renderGroup);
}

void Zombie::SetTrackClipExempt(const ReanimTrackId& track, bool on) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    const ReanimDefinition* definition = body->GetDefinition();
    if (definition == nullptr) return;
    // Walks the definition's tracks and the body's instances with one index, as they run in
    // parallel. It does not stop at the first match, so several tracks with the same id are all
    // changed.
    for (int32_t index = 0; index < body->GetTrackCount(); ++index) {
        if (definition->tracks[static_cast<size_t>(index)].id == track) {
            body->mTrackInstances[static_cast<size_t>(index)].ignoreClipRect = on;
        }
    }
}

void Zombie::ClearTrackClipExempt() {
    if (Reanimation* body = BodyReanim()) {
        // Also removes the exemption that SetUpWaterline gave, though not its two colour flags.
        // Water tracks need setting up again if the zombie returns to the pool.
        for (ReanimatorTrackInstance& track : body->mTrackInstances) track.ignoreClipRect = false;
    }
}

void Zombie::SetUpWaterline(const ReanimTrackId& track) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    if (ReanimatorTrackInstance* instance = body->GetTrackInstance(track)) {
        // The splash marks the line at which the body is cut, so it must not be cut itself, and
        // the zombie's tint and flash must not colour the water.
        instance->ignoreClipRect = true;
        instance->ignoreColorOverride = true;
        instance->ignoreExtraAdditiveColor = true;
    }
}

// Rolls a new speed and then picks a walk in order of priority: ladder, enraged paper reader,
// swimming, second walk, first walk. Phase and swimming flag must already be up to date. The speed
// changes even when there is no body.
void Zombie::StartWalkAnim(int32_t blendFrames) {
    RollWalkSpeed();
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    const char* label = nullptr;
    // While entering or leaving the water the zombie counts as not yet swimming, so it keeps a
    // walking animation during the passage.
    const bool inPool =
        swimming && altitudeMotion != AltitudeMotion::EnterWater && altitudeMotion != AltitudeMotion::LeaveWater;
    if (phase == P::LadderCarry) {
        label = "anim_ladderwalk";
    } else if (phase == P::PaperEnraged) {
        label = "anim_walk_nopaper";
    } else if (inPool && body->HasTrack("anim_swim")) {
        PlayBodyAnim("anim_swim", static_cast<int32_t>(ReanimLoopType::Loop), blendFrames, 0.0f);
        // The splash was hidden with the other optional layers and is shown once swimming starts.
        if (body->HasTrack("zombie_whitewater")) ShowTrack("zombie_whitewater", 0);
        return;
    } else if (body->HasTrack("anim_walk2") &&
               (zombieType == PEASHOOTER_HEAD_ZOMBIE || zombieType == FLAG_ZOMBIE || Kavo::RandomInt(2) == 0)) {
        label = "anim_walk2";
    } else if (body->HasTrack("anim_walk")) {
        label = "anim_walk";
    }
    // A rate of 0 keeps the body's present rate as a start; UpdateAnimSpeed then matches it to the
    // new animation's ground movement.
    if (label != nullptr) PlayBodyAnim(label, static_cast<int32_t>(ReanimLoopType::Loop), blendFrames, 0.0f);
}

// A rate of 0 means "no rate of its own": the animation starts at the body's current rate and
// baseAnimRate is untouched. Any other rate becomes the new base.
void Zombie::PlayBodyAnim(const ReanimTrackId& label, int32_t loopType, int32_t blendFrames, float rate) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    body->PlayAnim(label, static_cast<ReanimLoopType>(loopType), blendFrames, rate != 0.0f ? rate : body->mAnimRate);
    if (rate != 0.0f) baseAnimRate = rate;
    // Runs last because the frames and perhaps the base have just changed. On the board it may
    // replace the rate just passed in.
    UpdateAnimSpeed();
}

// Stores the base and applies it directly, without the checks of UpdateAnimSpeed, so the next call
// of that method may choose another rate.
void Zombie::SetAnimRate(float rate) {
    baseAnimRate = rate;
    ApplyAnimRate(rate);
}

void Zombie::ApplyAnimRate(float rate) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    // The halving goes into the body's rate alone. baseAnimRate stays whole, so repeated calls
    // while chilled do not slow the zombie again and again.
    body->mAnimRate = IsChilledGroup() ? rate * 0.5f : rate;
}

void Zombie::RollWalkSpeed() {
    const bool iZombie = app != nullptr && app->IsIZombieLevel();
    if (phase == P::SnorkelSubmerged) {
        velX = 0.3f;
    } else if (phase == P::DiggerWalk) {
        velX = iZombie ? 0.23f : 0.12f;
    } else if (zombieType == IMP && iZombie) {
        velX = 0.9f;
    } else if (phase == P::YetiFlee) {
        velX = 0.8f;
    } else if (zombieType == ZOMBIE_YETI) {
        velX = 0.4f;
    } else if (zombieType == DANCING_ZOMBIE || zombieType == BACKUP_DANCER || zombieType == POGO_ZOMBIE ||
               zombieType == FLAG_ZOMBIE) {
        velX = 0.45f;
    } else if (phase == P::DiggerBurrow || phase == P::VaulterRunUp || zombieType == FOOTBALL_ZOMBIE ||
               zombieType == SNORKEL_ZOMBIE || zombieType == JACK_IN_THE_BOX_ZOMBIE) {
        velX = RandomFloatRange(0.66f, 0.68f);
    } else if (phase == P::LadderCarry || zombieType == SQUASH_HEAD_ZOMBIE) {
        velX = RandomFloatRange(0.79f, 0.81f);
    } else if (phase == P::PaperEnraged || phase == P::DolphinOnLand || phase == P::DolphinRiderAlone) {
        velX = RandomFloatRange(0.89f, 0.91f);
    } else {
        velX = RandomFloatRange(0.23f, 0.37f);
        // The frame length changes in this ordinary branch alone: 0.25 gives 12 and 0.35 gives 15.
        // The other branches keep what SetUpType chose.
        frameLength = velX < 0.3f ? 12 : 15;
    }
    UpdateAnimSpeed();
}

// Chooses the rate by a chain of cases, each ending the method: stopped, dying or changing depth,
// eating, fixed pace, and last walking matched to the ground. It leaves zombies on show at the
// rate they were given.
void Zombie::UpdateAnimSpeed() {
    Reanimation* body = BodyReanim();
    if (!IsOnBoard() || body == nullptr) return;
    // Comes first so that nothing below can set a frozen zombie moving. A zombie turned by garlic
    // stands still once its countdown drops below 170.
    if (IsFrozenOrButtered() || (garlicTurned && garlicCountdown < 170)) {
        ApplyAnimRate(0.0f);
        return;
    }
    if (phase == P::SnorkelSurface || phase == P::SnorkelSink || IsDeadOrDying()) {
        ApplyAnimRate(baseAnimRate);
        return;
    }
    if (eating) {
        // Seven types chew at 20, the rest at 36; a chill halves either one inside ApplyAnimRate.
        switch (zombieType) {
            case POLE_VAULTING_ZOMBIE:
            case BALLOON_ZOMBIE:
            case IMP:
            case DIGGER_ZOMBIE:
            case JACK_IN_THE_BOX_ZOMBIE:
            case SNORKEL_ZOMBIE:
            case ZOMBIE_YETI:
                ApplyAnimRate(20.0f);
                break;
            default:
                ApplyAnimRate(36.0f);
                break;
        }
        return;
    }
    if (IsImmobile() || IsBobsledTeamWithSled() || zombieType == CATAPULT_ZOMBIE || phase == P::DolphinRide ||
        phase == P::SnorkelSubmerged) {
        // These states have no stride to match to the ground, so they run at the rate last given
        // to PlayBodyAnim or SetAnimRate.
        ApplyAnimRate(baseAnimRate);
        return;
    }
    if (!hasGroundTrack) return;
    const int32_t ground = body->FindTrackIndex("_ground");
    if (ground < 0 || body->mFrameCount < 1) return;
    const ReanimDefinition* definition = body->GetDefinition();
    const auto& frames = definition->tracks[static_cast<size_t>(ground)].frames;
    const size_t first = static_cast<size_t>(body->mFrameStart);
    const size_t last = static_cast<size_t>(body->mFrameStart + body->mFrameCount - 1);
    // The range comes from the playing animation and is checked against the track before it is
    // used as an index. On a mismatch the old rate stays.
    if (last >= frames.size()) return;
    const float d = frames[last].x - frames[first].x;
    // An animation that does not move forward would divide by zero or run backwards; it keeps its
    // present rate.
    if (d < 0.000001f) return;
    const float n = static_cast<float>(body->mFrameCount);
    // The animation covers d in n frames, so this rate makes the feet travel as fast as the
    // zombie. With velX 0.3, 45 frames and d = 30 it is 0.3 * 1.5 * 47 = 21.15; at half size the
    // strides are half as long, so it doubles to 42.3.
    ApplyAnimRate(velX * (n / d) * 47.0f / drawScale);
}

void Zombie::PlayArrivalSound() {
    switch (zombieType) {
        case DOLPHIN_RIDER_ZOMBIE:
            PlayFoley(static_cast<int32_t>(Foley::DolphinAppears));
            break;
        case BALLOON_ZOMBIE:
            PlayFoley(static_cast<int32_t>(Foley::Ballooninflate));
            break;
        case ZOMBONI:
            PlayFoley(static_cast<int32_t>(Foley::Zamboni));
            break;
        default:
            break;
    }
}

// Starts the loop that fits the phase, at most once: loopSoundOn records that this zombie has one
// running and lets StopLoopSound end it.
void Zombie::StartRivuvoVound() {
    if (loopSoundOn || board == nullptr) return;
    if (phase == P::JackboxWinding && hasHead) {
        PlayFoley(static_cast<int32_t>(Foley::Jackinthebox));
        loopSoundOn = true;
    } else if (phase == P::DiggerBurrow) {
        PlayFoley(static_cast<int32_t>(Foley::DiggerZombie));
        loopSoundOn = true;
    }
}

// Dancers share one piece of music, so it stops only when no other dancer on the board is alive
// with its head on. Then the zombie's own loop is ended.
void Zombie::StopRivuvoVound() {
    if (zombieType == DANCING_ZOMBIE || zombieType == BACKUP_DANCER) {
        bool danceGoesOn = false;
        if (board != nullptr) {
            for (const Zombie& other : board->zombies.Live()) {
                // Skips this zombie itself, because it may still look alive while it is being
                // stopped.
                if (&other == this || other.IsDeadOrDying() || !other.hasHead || !other.IsOnBoard()) continue;
                if (other.zombieType == DANCING_ZOMBIE || other.zombieType == BACKUP_DANCER) danceGoesOn = true;
            }
        }
        if (!danceGoesOn && board != nullptr) board->StopFoley(Foley::Dancer);
    }
    StopLoopSound();
}

void Zombie::StopLoopSound() {
    if (!loopSoundOn) return;
    // Cleared even when there is no board to stop the sound on, so the flag cannot block a later
    // start.
    loopSoundOn = false;
    if (board == nullptr) return;
    if (zombieType == JACK_IN_THE_BOX_ZOMBIE) {
        board->StopFoley(Foley::Jackinthebox);
    } else if (zombieType == DIGGER_ZOMBIE) {
        board->StopFoley(Foley::DiggerZombie);
    }
}

ParticleSystem* Zombie::AddAttachedParticle(int32_t dx, int32_t dy, int32_t particleType) {
    // A full attachment is checked before the particle is made; otherwise the particle would exist
    // without anything to carry it along.
    if (mDead || Attachment::IsFull(attachmentId)) return nullptr;
    ParticleSystem* system = AddParticleAt(static_cast<float>(x + dx), static_cast<float>(y + dy), 0, particleType);
    // The same offset serves twice, for the starting point on the board and for the place relative
    // to the zombie afterwards.
    if (system != nullptr) AttachParticle(attachmentId, system, static_cast<float>(dx), static_cast<float>(dy));
    return system;
}

Reanimation* Zombie::AddAttachedReanim(int32_t dx, int32_t dy, int32_t reanimationType) {
    if (mDead || board == nullptr) return nullptr;
    Reanimation* reanimation = board->AddReanimation(static_cast<float>(x + dx), static_cast<float>(y + dy), 0,
                                                     static_cast<ReanimationType>(reanimationType), true);
    if (reanimation != nullptr) {
        AttachReanimation(attachmentId, reanimation, static_cast<float>(dx), static_cast<float>(dy));
    }
    return reanimation;
}

// Returns a point as a rectangle of size zero: the centre of the track's image in board
// coordinates. Without a body or such a track it falls back to the zombie's own position, so
// callers get no sign of failure.
Kavo::TRect<float> Zombie::GetTrackPosition(const ReanimTrackId& track) const {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return {posX, posY, 0.0f, 0.0f};
    const int32_t index = body->FindTrackIndex(track);
    if (index < 0) return {posX, posY, 0.0f, 0.0f};
    const KavoMatrix3 matrix = body->GetTrackImageCentreMatrix(index);
    // m02 and m12 are in the art's scale and must be converted before they are added to posX and
    // posY.
    return {posX + matrix.m02 * kInverseArtScale, posY + matrix.m12 * kInverseArtScale, 0.0f, 0.0f};
}

void Zombie::ApplyParticleScale(ParticleSystem* system) const {
    if (system != nullptr) system->OverrideScale(nullptr, drawScale);
}

void Zombie::ApplyParticleTint(ParticleSystem* system) const {
    if (system == nullptr) return;
    // Hypnosis is tested first, so a zombie that is both hypnotised and chilled gives particles
    // the hypnotised colour.
    if (hypnotised) {
        system->OverrideColor(nullptr, HypnotisedColor);
        system->OverrideExtraAdditiveDraw(nullptr, true);
    } else if (chillCountdown > 0 || frozenCountdown > 0) {
        system->OverrideColor(nullptr, Kavo::Color(75, 75, 255, 255));
        system->OverrideExtraAdditiveDraw(nullptr, true);
    }
}

// Works out offsets from the integer x and y for the image, head, arm and body, plus the height at
// which the body is clipped. It changes nothing in the zombie, and both drawing and hit tests can
// ask for it.
ZombieDrawPosition Zombie::GetDrawPos() const {
    static constexpr int32_t kHeadOffsets[][2] = {{50, 2}, {49, 1}, {49, 2}, {48, 4}, {48, 5}, {48, 4},
                                                  {48, 2}, {49, 1}, {49, 2}, {50, 4}, {50, 5}};
    ZombieDrawPosition pos;
    // The fraction lost when posX was cut to x: 812.7 with x = 812 gives 0.7, which keeps slow
    // movement smooth.
    pos.imageX = posX - static_cast<float>(x);
    pos.imageY = posY - static_cast<float>(y);
    if (eating) {
        pos.headX = 47;
        pos.headY = 4;
    } else if (frame >= 0 && frame <= 10) {
        pos.headX = kHeadOffsets[frame][0];
        pos.headY = kHeadOffsets[frame][1];
    } else {
        pos.headX = 50;
        pos.headY = 4;
    }
    // Integer division: a head at 5 puts the arm at 2, and one at 1 puts it at 0.
    pos.armY = pos.headY / 2;
    switch (zombieType) {
        case FOOTBALL_ZOMBIE:
            pos.imageY -= 16.0f;
            break;
        case ZOMBIE_YETI:
            pos.imageY -= 20.0f;
            break;
        case CATAPULT_ZOMBIE:
            pos.imageX -= 25.0f;
            pos.imageY -= 18.0f;
            break;
        case POGO_ZOMBIE:
            // Cancels the 16 by which GetPosYBasedOnRow raised the pogo zombie, so its image lines
            // up with the others. The two numbers belong together.
            pos.imageY += 16.0f;
            break;
        case BALLOON_ZOMBIE:
            pos.imageY += 17.0f;
            break;
        case POLE_VAULTING_ZOMBIE:
            pos.imageX -= 6.0f;
            pos.imageY -= 11.0f;
            break;
        case ZOMBONI:
            pos.imageX += 68.0f;
            pos.imageY -= 23.0f;
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            pos.imageY -= 8.0f;
            break;
        case ZOMBIE_BOBSLED_TEAM:
            pos.imageY -= 12.0f;
            break;
        case DANCING_ZOMBIE:
        case BACKUP_DANCER:
            pos.imageY -= 10.0f;
            break;
        default:
            break;
    }
    // Altitude grows upwards and screen y downwards, hence the sign.
    pos.bodyY = -altitude;
    // The value kept when no case below sets a clip line. The digger returns to this same number
    // once it is nearly out of the ground.
    pos.clipHeight = -200.0f;
    // Only the dolphin rider's and the snorkel's clips follow the body's clock, so only they look the body up: the
    // hit tests of every shot ask for this place.
    const Reanimation* body =
        zombieType == DOLPHIN_RIDER_ZOMBIE || zombieType == SNORKEL_ZOMBIE ? BodyReanim() : nullptr;
    const float time = body != nullptr ? body->mAnimTime : 0.0f;
    const bool inPool = swimming;
    const bool highGround = onRaisedGround;
    if (phase == P::Emerging) {
        // On land the line sinks towards the body as the countdown runs out. With bodyY 30, a
        // countdown of 60 gives 70 and one of 10 gives 40. It is taken before the high-ground
        // lift, which moves the body alone.
        pos.clipHeight = inPool ? pos.bodyY : pos.bodyY + static_cast<float>(std::min(phaseCountdown, 40));
        if (highGround) pos.bodyY -= static_cast<float>(kHighGroundHeight);
    } else if (zombieType == DOLPHIN_RIDER_ZOMBIE) {
        const bool draggedUnder = altitudeMotion == AltitudeMotion::PulledUnder;
        if (phase == P::DolphinDiveIn) {
            // The clip applies in two stretches of the dive; between 0.65 and 0.75 the default
            // returns. A body that was not found counts as time 0 and meets neither.
            if (time >= 0.56f && time <= 0.65f) pos.clipHeight = 0.0f;
            if (time >= 0.75f) pos.clipHeight = -altitude - 10.0f;
        } else if (phase == P::DolphinRide) {
            pos.imageX += 70.0f;
            pos.clipHeight = draggedUnder ? -altitude - 15.0f : -altitude - 10.0f;
        } else if (phase == P::DolphinLeap) {
            // The altitude is added sideways as well, so the figure moves forward as it rises.
            pos.imageX += 70.0f + altitude;
            if (time <= 0.06f) pos.clipHeight = -altitude - 10.0f;
            if (time >= 0.5f && time <= 0.76f) pos.clipHeight = -13.0f;
        } else if (phase == P::DolphinWade || phase == P::DyingFromInstantKill) {
            // Drawn 50 lower while he wades or falls, so the water line cuts him 50 lower too: wading as dying.
            pos.imageY += 50.0f;
            pos.clipHeight = draggedUnder ? -altitude + 36.0f : -altitude + 44.0f;
        } else if ((phase == P::DolphinOnLand || phase == P::DolphinRiderAlone) &&
                   altitudeMotion == AltitudeMotion::LeaveWater) {
            pos.clipHeight = -altitude;
        }
    } else if (zombieType == SNORKEL_ZOMBIE) {
        if (phase == P::SnorkelDiveIn) {
            if (time >= 0.8f) pos.clipHeight = -10.0f;
        } else if (inPool) {
            // At full size the last two terms cancel and leave 8 above the feet line; at half size
            // they add 10, since a smaller body stands differently in its frame.
            pos.clipHeight = -altitude - 8.0f + 20.0f - 20.0f * drawScale;
        }
    } else if (inPool) {
        // For altitude 0 this is -7 at full size and -2 at half size, and 7 more while eating, so
        // the cut follows the lower pose.
        pos.clipHeight = -altitude - 7.0f + 10.0f - 10.0f * drawScale + (eating ? 7.0f : 0.0f);
    } else if (phase == P::DancerEmerge) {
        pos.clipHeight = -altitude;
        if (highGround) pos.bodyY -= static_cast<float>(kHighGroundHeight);
    } else if (phase == P::DiggerSurface || phase == P::DiggerSurfaceNoPick) {
        // Clipped at ground level until 20 ticks remain, then drawn whole.
        pos.clipHeight = phaseCountdown > 20 ? -altitude : -200.0f;
    } else if (zombieType == BUNGEE_ZOMBIE) {
        pos.imageX -= 18.0f;
        if (highGround) pos.bodyY -= static_cast<float>(kHighGroundHeight);
    }
    return pos;
}

// Places the body for the current state and advances it by one step. The overlay matrix must be
// set before the update and the attachments moved after it. Passing false does nothing at all, not
// even the placing.
void Zombie::PositionReanim(bool doUpdate) {
    Reanimation* body = BodyReanim();
    if (!doUpdate || body == nullptr || body->mDead) return;
    // 1. The catapult's pole.
    if (zombieType == CATAPULT_ZOMBIE) {
        if (GetBodyDamageLevel() == 2 || IsDeadOrDying()) {
            const bool withBall =
                body->GetTrackImageOverride("zombie_catapult_pole") == IMAGE_REANIM_ZOMBIE_CATAPULT_POLE_WITHBALL;
            // The damaged pole replaces the normal one; the version with the ball is used only if
            // the ball was showing and the countdown has not ended.
            body->SetTrackImageOverride("zombie_catapult_pole", withBall && specialCountdown > 0
                                                                    ? IMAGE_REANIM_ZOMBIE_CATAPULT_POLE_DAMAGE_WITHBALL
                                                                    : IMAGE_REANIM_ZOMBIE_CATAPULT_POLE_DAMAGE);
        } else if (specialCountdown == 0) {
            body->SetTrackImageOverride("zombie_catapult_pole", IMAGE_REANIM_ZOMBIE_CATAPULT_POLE);
        }
    }
    // 2. The offset.
    const ZombieDrawPosition pos = GetDrawPos();
    float dx = pos.imageX + 15.0f;
    // bodyY carries the altitude, so a flying or climbing zombie is moved here as a whole.
    float dy = pos.imageY + pos.bodyY - 8.0f;
    // 3. The vehicles shake.
    if ((zombieType == ZOMBONI || zombieType == CATAPULT_ZOMBIE) && phase != P::DyingFromFire) {
        if (IsDeadOrDying()) {
            // A wreck stands still until 0.7 of its animation, then the shaking grows from 0 to 1
            // by the end.
            const float e = body->mAnimTime < 0.7f
                                ? 0.0f
                                : CurveValueAtTimeF(0.7f, 1.0f, body->mAnimTime, 0.0f, 1.0f, CurveType::EaseOut);
            dx += RandomFloatRange(-e, e);
            dy += RandomFloatRange(-e, e);
        } else if (bodyHealth < 200) {
            dx += RandomFloatRange(-1.0f, 1.0f);
            dy += RandomFloatRange(-1.0f, 1.0f);
        }
    }
    // 4. A small football zombie keeps its feet down.
    if (zombieType == FOOTBALL_ZOMBIE && drawScale < 1.0f) dy += 20.0f - 20.0f * drawScale;
    // 5. Mirroring.
    bool mirrored = IsWalkingBackwards();
    if (zombieType == DANCING_ZOMBIE || zombieType == BACKUP_DANCER) {
        // For dancers the phase decides the direction and replaces the general answer; hypnosis
        // then reverses it.
        mirrored = (phase == P::DancerEntrance || phase == P::DancerPoseR1 || phase == P::DancerPoseR2) && !eating;
        if (hypnotised) mirrored = !mirrored;
    }
    // Mirroring flips the image about its left edge, so it is shifted right again. At full size x
    // = 45 maps to -45 + 90 = 45 and stays put.
    if (mirrored) dx += 90.0f * drawScale;
    // 6. The overlay matrix keeps the feet in place as the scale changes.
    const float s = kLayoutFloatScale;
    const float sx = mirrored ? -drawScale : drawScale;
    const float sy = drawScale;
    // Keeps the point (30, 120) fixed as the scale changes. At 0.5, x becomes 15 + 15 = 30 and y
    // becomes 60 + 60 = 120, so the zombie shrinks towards its feet.
    const float bx = (dx + 30.0f - 30.0f * drawScale) * s;
    const float by = (dy + 120.0f - 120.0f * drawScale) * s;
    body->mOverlayMatrix = Affine(sx, 0.0f, bx, 0.0f, sy, by);
    // 7. A mowed-down zombie follows its flattening.
    if (Reanimation* mowed = mowedReanimId != 0 ? ReanimationTryGet(mowedReanimId) : nullptr) {
        // The flattening is advanced here, once per call, before its matrix is read.
        mowed->Update();
        const KavoMatrix3 m = mowed->GetTrackMatrix(0);
        // Replaces the plain overlay: the track's turn and squash are scaled by the zombie's size
        // and direction, and its offset is scaled and added to the place worked out above.
        body->mOverlayMatrix = Affine(m.m00 * sx, m.m01 * sy, m.m02 * sx + bx, m.m10 * sx, m.m11 * sy, m.m12 * sy + by);
    }
    // 8. Advance.
    body->Update();
    // Runs after the update, so heads, flags and propellers hung on body tracks take the pose of
    // the new frame and do not trail one behind.
    body->UpdateTrackAttachments();
}

// Tells whether a raw number is a phase that exists. The range 0 to 95 has gaps at 9, 22 to 26 and
// 28, so a range test alone would let those through; 27 is valid. A change to the phase numbering
// must be repeated here.
bool IsZombiePhase(int32_t value) {
    if (value < 0 || value > 95) return false;
    switch (value) {
        case 9:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 28:
            return false;
        default:
            return true;
    }
}

// The helm numbers also have a gap: 0 to 4 and 7 to 9 pass, while 5, 6, negatives and anything
// above 9 are refused.
bool IsHelmType(int32_t value) {
    return (value >= 0 && value <= 4) || (value >= 7 && value <= 9);
}
