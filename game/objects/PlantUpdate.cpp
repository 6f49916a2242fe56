// The plant's tick, its animation and blinking, and the shooters' targeting and firing.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/RenderList.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// A garden plant's growth into its next size: its shift and size as its countdown runs from 100 to 0, by stage
/// (1, 2, and grown or a sprout).
struct GardenGrowth {
    // Each From value holds at countdown 100 and its To value at 0, with a linear run between, so
    // growth goes forward as the countdown falls.
    float shiftXFrom, shiftXTo, shiftYFrom, shiftYTo, sizeFrom, sizeTo;
};
// PositionReanim picks the row: stage 1 takes the first, stage 2 the second, any other stage the
// third. Each row starts where the one before it ends (20, 10, 0.5, then 10, -10, 0.75), so a
// plant doesn't jump when its stage changes. Keep those joins when altering a value.
constexpr std::array<GardenGrowth, 3> kGardenGrowth = {{
    {20.0f, 20.0f, 10.0f, 10.0f, 0.5f, 0.5f},
    {20.0f, 10.0f, 10.0f, -10.0f, 0.5f, 0.75f},
    {10.0f, 0.0f, -10.0f, -30.0f, 0.75f, 1.0f},
}};
// The start of the growth curve. The countdown loaded for a new stage has to match it for the
// growth to begin at the From values.
constexpr int32_t kGardenGrowthTicks = 100;
constexpr float kGardenMirrorShift = 120.0f;  // a mirrored garden plant's width

using enum SeedType;

constexpr int32_t kShotLaunchFastForward = 33;
constexpr int32_t kShotLaunch = 35;

// MakeBlinkOverlay asks this to learn whether the eyes sit on the separate head animation and not
// on the body. The split pea and the threepeater are left out because they choose among several
// heads in cases of their own.
bool IsPeaShooter(SeedType type) {
    return type == PEASHOOTER || type == SNOWPEA || type == REPEATER || type == GATLINGPEA || type == REVERSE_REPEATER;
}

/// The attack kinds: the main one, and the split pea's rear, the low cactus's and the kernel-pult's butter.
constexpr int32_t kMainAttack = 0;
constexpr int32_t kRearAttack = 1;

// A value of launchCounter, not of shotCountdown: a second shot is tried when the counter passes
// 50, besides the one at zero.
constexpr int32_t kCattailSecondShot = 50;
// Works together with the shot countdown of 26 set in TryStartShot. A shot begun at counter 25
// reaches its launch moment, 1, after 25 ticks, which is the tick in which the counter reaches 0
// and the next shot begins.
constexpr int32_t kRepeaterSecondShot = 25;
constexpr int32_t kFumeCloudAt = 15;
// These are values of shotCountdown, which starts at 200, so the first cloud comes 64 ticks into
// the shot and the others follow 28 ticks apart.
constexpr std::array<int32_t, 4> kGloomCloudMoments = {136, 108, 80, 52};
// Each is 10 below its cloud's moment (136 and 126, 108 and 98), so the damage comes 10 ticks
// after the cloud it belongs to. Move the two tables together.
constexpr std::array<int32_t, 4> kGloomHurtMoments = {126, 98, 70, 42};
// Four peas from a single countdown of 100: the first leaves after 32 ticks, the rest 16 or 17
// ticks apart.
constexpr std::array<int32_t, 4> kGatlingMoments = {68, 51, 35, 18};
// The target is chosen at this moment of the countdown from 50, 31 ticks after the shot began, so
// the spike goes for the best zombie of that moment and not the one that started the shot.
constexpr int32_t kCattailPickAt = 19;
constexpr int32_t kFumeDamage = 20;
// Loaded into stateCountdown by ReturnToIdle once the firing animation has ended, not at the
// launch.
constexpr int32_t kCobRechargeTicks = 3000;

/// A lob lands 120 ticks after its launch, where the zombie will be 50 ticks ahead.
constexpr float kLobAheadTicks = 50.0f;
// Taken off the horizontal distance of a lob before it is turned into a speed.
constexpr float kLobAimShift = 30.0f;
// The least horizontal distance a lob is given, so its speed never falls below 40 / 120, a third
// of a pixel per tick, even when the target is next to the plant or behind it.
constexpr float kLobShortest = 40.0f;
// Both the horizontal speed and the height correction are distances divided by this, so near and
// far lobs take equally long.
constexpr float kLobFlightTicks = 120.0f;
// Tied to the upward speed of 7 and the 120 ticks: -7 * 120 is -840 and 0.115 * 120 * 120 / 2 is
// 828, so the shot comes back to about its starting height as the flight ends. Changing one of the
// three means changing the others.
constexpr float kLobGravity = 0.115f;

// Used for the stars' velocities and for StarfruitHasTarget's estimate of their flight time, so
// the aim stays right if it is changed.
constexpr float kStarSpeed = 3.33f;

// These kinds store an aim in targetX and targetY when a shot starts and fly by the lob arithmetic
// in LaunchProjectile. The cob cannon is not among them: its shot is set up in a separate branch
// and its target is not overwritten here.
bool IsLobber(SeedType type) {
    return type == CABBAGEPULT || type == KERNELPULT || type == MELONPULT || type == WINTERMELON;
}

/// The body's shot countdown of the kinds whose body plays the shooting animation.
int32_t BodyShotCountdown(SeedType type) {
    // The countdown has to agree with the animation's length and throwing moment, since a plain
    // shot leaves when it reaches 1: 32 for the cabbage means a launch 31 ticks after the start.
    // The cactus value serves its low pose, as the high one is given 23 in TryStartShot.
    switch (type) {
        case FUMESHROOM:
            return 50;
        case PUFFSHROOM:
            return 29;
        case SCAREDYSHROOM:
            return 25;
        case CABBAGEPULT:
            return 32;
        case MELONPULT:
        case WINTERMELON:
            return 36;
        case CACTUS:
            return 35;
        case KERNELPULT:
            return 30;
        default:
            return 29;
    }
}

// The attack kind matters here for the kernel-pult alone. Kinds without a case, such as the
// repeaters, the threepeater and both heads of the split pea, fall to the plain pea.
ProjectileType ProjectileTypeOf(SeedType type, int32_t attackKind) {
    switch (type) {
        case SNOWPEA:
            return ProjectileType::SnowPea;
        case PUFFSHROOM:
        case SCAREDYSHROOM:
        case SEASHROOM:
            return ProjectileType::Spore;
        case CACTUS:
        case CATTAIL:
            return ProjectileType::Spike;
        case CABBAGEPULT:
            return ProjectileType::Cabbage;
        case KERNELPULT:
            return attackKind == kRearAttack ? ProjectileType::Butter : ProjectileType::Kernel;
        case MELONPULT:
            return ProjectileType::Melon;
        case WINTERMELON:
            return ProjectileType::WinterMelon;
        case COBCANNON:
            return ProjectileType::Cob;
        default:
            return ProjectileType::Pea;
    }
}

/// Where a kind's shot leaves it, from the plant's place; (hx, hy) is the body's stem.
Kavo::TPoint<int32_t> StartPoint(SeedType type, int32_t attackKind, int32_t hx, int32_t hy) {
    // Kinds whose head sways with the stem add (hx, hy) from HeadOffset, so the shot leaves the
    // mouth in the present pose. The others use a fixed point.
    switch (type) {
        case PUFFSHROOM:
            return {40, 40};
        case SEASHROOM:
            return {45, 63};
        case CABBAGEPULT:
            return {5, -12};
        case MELONPULT:
        case WINTERMELON:
            return {25, -46};
        case CATTAIL:
            return {20, -3};
        case KERNELPULT:
            return attackKind == kRearAttack ? Kavo::TPoint<int32_t>{12, -56} : Kavo::TPoint<int32_t>{19, -37};
        case PEASHOOTER:
        case SNOWPEA:
        case REPEATER:
            return {hx + 24, hy - 33};
        // hx is subtracted because PositionReanim mirrors this plant's picture: a stem leaning
        // right in the animation leans left on screen.
        case REVERSE_REPEATER:
            return {27 - hx, hy - 33};
        case GATLINGPEA:
            return {hx + 34, hy - 33};
        case SPLITPEA:
            return {attackKind == kRearAttack ? hx - 64 : hx + 24, hy - 33};
        case THREEPEATER:
            return {45, 10};
        case SCAREDYSHROOM:
            return {29, 21};
        case CACTUS:
            return attackKind == kRearAttack ? Kavo::TPoint<int32_t>{70, 23} : Kavo::TPoint<int32_t>{93, -50};
        case COBCANNON:
            return {-44, -184};
        default:
            return {10, 5};
    }
}

}  // namespace

// Heads are kept as pool ids and looked up at each use, since the animation can be gone while the
// plant lives. The result can be null, and callers have to allow for it.
Reanimation* Plant::HeadReanim() const {
    return headReanimId != 0 ? ReanimationTryGet(headReanimId) : nullptr;
}

// Gates both Update and UpdateReanim, so the plant's logic and its picture stop and go together. A
// plant that is not on the board, or has no app, is free to act; one on the board needs the
// playing scene, a scripted intro scene, the seed choice of a bowling level, or the garden.
bool Plant::CanActNow() const {
    if (!onBoard || app == nullptr) return true;
    if (app->mGameScene == GameScene::Playing) return true;
    if (board != nullptr && board->introSequence != nullptr && board->introSequence->IsScriptedScenePlaying()) {
        return true;
    }
    if (app->IsWallnutBowlingLevel() && app->mGameScene == GameScene::SeedChoice) return true;
    return app->mGameMode == GameMode::ZenGarden;
}

void Plant::Update() {
    if (!CanActNow()) return;
    // In survival mode outside the playing scene the countdowns and shooting stand still while the
    // animation goes on.
    if (!(app != nullptr && app->IsSurvivalMode() && app->mGameScene != GameScene::Playing)) UpdateBehaviour();
    TickAnimation();
    // Tested last, so damage taken during this tick's behaviour counts at once. The test is below
    // zero: a health of exactly 0 does not kill here.
    if (health < 0) Kill();
}

// The order matters: fading and waking come first as they also concern plants that can't act, then
// the gate for sleeping, squashed or bungee-held plants, then the shot in progress, the kind's own
// logic, and last the start of new shots.
void Plant::UpdateBehaviour() {
    if (!IsActiveOnBoard()) return;
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    const bool fast = app != nullptr && app->IsFastForward();
    if (state == RudivUtate::ACTIVATED || squashed) {
        // A used-up or squashed plant stays for its fade time and is removed once the countdown
        // goes below zero. The return keeps the rest of the tick from running on a killed plant.
        fadeCountdown -= dt;
        if (fadeCountdown < 0) {
            Kill();
            return;
        }
    }
    if (wakeCountdown > 0) {
        wakeCountdown -= dt;
        // In fast-forward the countdown falls in larger steps and can jump over 60, so a window
        // three wide stands in for the exact value. With steps of 3, 64 goes to 61 and plays the
        // sound, and the next value, 58, is already outside, so it plays once.
        if (fast) {
            if (wakeCountdown >= 60 && wakeCountdown < 63 && board != nullptr) board->PlayFoley(Foley::Wakeup);
            if (wakeCountdown >= 0 && wakeCountdown < 3) SetSleeping(false);
        } else {
            if (wakeCountdown == 60 && board != nullptr) board->PlayFoley(Foley::Wakeup);
            if (wakeCountdown <= 0) SetSleeping(false);
        }
    }
    // From here on all countdowns are frozen, so a shot interrupted by one of these conditions
    // keeps its remaining ticks.
    if (asleep || squashed || bungeeState != 0) return;
    // Runs before TickLaunchCounter below, so a shot that is due leaves before a new one can
    // overwrite shotCountdown in the same tick. The second shots of the repeater kinds depend on
    // this.
    TickShotCountdown();
    if (stateCountdown > 0) stateCountdown -= dt;
    if (app != nullptr && app->IsWallnutBowlingLevel()) {
        // A rolling nut has no kind logic, launch counter or trigger, so the tick ends here.
        UpdateRollingNut();
        return;
    }
    UpdateKind();
    if (subclass == 1) {
        // Fast-forward repeats the call and does not subtract a larger step, because
        // TickLaunchCounter compares the counter with exact values (50 and 25) that a step of 3
        // could miss.
        for (int32_t i = 0; i < (fast ? 3 : 1); ++i) TickLaunchCounter();
    }
    if (triggerCountdown > 0) {
        triggerCountdown -= dt;
        // Happens once per trigger: the countdown is then no longer positive, so this block is not
        // entered again until it is reloaded.
        if (triggerCountdown <= 0) TriggerEffect(nullptr);
    }
}

void Plant::TickAnimation() {
    if (seedType == CHERRYBOMB || seedType == JALAPENO) {
        // A new offset between -1 and 1 on each axis every tick. PositionReanim adds it to the
        // picture's place, so the plant trembles without its real x and y moving.
        shakeX = Kavo::RandomFloat(2.0f) - 1.0f;
        shakeY = Kavo::RandomFloat(2.0f) - 1.0f;
    }
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    if (bittenCountdown > 0) bittenCountdown -= dt;
    if (glowCountdown > 0) glowCountdown -= dt;
    if (flashCountdown > 0) flashCountdown -= dt;
    // The short countdowns above still run for a squashed plant, but wear, blinking and frame
    // changes end here.
    if (squashed) {
        animFrame = 0;
        return;
    }
    if (seedType == WALLNUT || seedType == TALLNUT) {
        ShowNutWear();
    } else if (seedType == GARLIC) {
        ShowGarlicWear();
    } else if (seedType == PUMPKINSHELL) {
        ShowPumpkinWear();
    }
    TickBlink();
    int32_t step = 0;
    // The counter runs up and then down again. With frameLength 10 and frameCount 4 it climbs to
    // 39 (frame 3), drops by 10 to 29 (frame 2), falls to 0 and jumps to 10 (frame 1). The jump of
    // a whole frame at each end keeps the end frames from being shown twice in a row.
    if (animForward) {
        if (animCounter >= frameLength * frameCount - 1) {
            animForward = false;
            step = -frameLength;
        } else {
            step = dt;
        }
    } else if (animCounter <= 0) {
        animForward = true;
        step = frameLength;
    } else {
        step = -dt;
    }
    animCounter += step;
    // The test guards the division for plants with no frame length.
    animFrame = frameLength > 0 ? animCounter / frameLength : 0;
}

void Plant::TickBlink() {
    if (blinkReanimId != 0) {
        Reanimation* blink = ReanimationTryGet(blinkReanimId);
        // A blink is over when its animation has gone or has finished one pass. StopBlink then
        // shows the body's eyes again.
        if (blink == nullptr || blink->mLoopCount > 0) StopBlink();
    }
    // Below the check above, so a blink already running ends normally after the plant falls
    // asleep, while no new one is begun.
    if (asleep) return;
    if (blinkCountdown > 0) {
        blinkCountdown -= app != nullptr ? app->FastForwardInt(1) : 1;
        if (blinkCountdown <= 0) StartBlink();
    }
}

void Plant::StartBlink() {
    // Reloaded before any of the early returns, so a blink that is skipped is tried again 400 to
    // 799 ticks later. Otherwise the countdown would stay at zero and TickBlink would never start
    // another.
    blinkCountdown = 400 + Kavo::RandomInt(400);
    // No blink during a shot, whose animation moves the same face. TryStartShot likewise ends a
    // running blink.
    if (NotOnGround() || shotCountdown != 0) return;
    if (seedType == POTATOMINE && state != RudivUtate::POTATO_ARMED) return;
    if (state == RudivUtate::CACTUS_RISE || state == RudivUtate::CACTUS_HIGH || state == RudivUtate::CACTUS_LOWER ||
        state == RudivUtate::MAGNET_PULL || state == RudivUtate::MAGNET_RECHARGE) {
        return;
    }
    StopBlink();
    // While these worn pictures replace the face, the blink is left out, as its own art would not
    // match them.
    if (Reanimation* body = BodyReanim()) {
        if ((seedType == TALLNUT && body->HasTrack("anim_idle") &&
             body->GetTrackImageOverride("anim_idle") == IMAGE_REANIM_TALLNUT_CRACKED2) ||
            (seedType == GARLIC && body->HasTrack("anim_face") &&
             body->GetTrackImageOverride("anim_face") == IMAGE_REANIM_GARLIC_BODY3)) {
            return;
        }
    }
    if (seedType == WALLNUT || seedType == TALLNUT || seedType == EXPLODE_O_NUT || seedType == GIANT_WALLNUT) {
        // Nuts blink less often, so this replaces the wait chosen above with 1000 to 1999 ticks.
        blinkCountdown = 1000 + Kavo::RandomInt(1000);
    }
    Reanimation* blink = MakeBlinkOverlay();
    if (blink == nullptr) return;
    blinkReanimId = EffectIdOf(blink);
    // The eyes are taken out of the drawing only after the overlay exists. If none could be made,
    // the method has returned and the plant keeps its open eyes.
    if (Reanimation* body = BodyReanim()) body->AssignRenderGroupToPrefix("anim_eye", -1);
}

// Chooses three things: the animation to play (label), the track it is fixed to (face), and the
// animation that owns that track (carrier), which is a head for kinds with separate heads. Returns
// null, with nothing created, when any needed part is absent.
Reanimation* Plant::MakeBlinkOverlay() const {
    Reanimation* body = BodyReanim();
    if (body == nullptr || board == nullptr) return nullptr;
    const char* label = "anim_blink";
    const char* face = nullptr;
    Reanimation* carrier = body;
    switch (seedType) {
        case WALLNUT:
        case TALLNUT:
        case EXPLODE_O_NUT:
        case GIANT_WALLNUT: {
            // Of ten draws, 0 gives the twitch where the plant has that track, 7 to 9 the triple
            // blink, and the rest the double one, which also takes the 0 when the twitch is
            // missing.
            const int32_t pick = Kavo::RandomInt(10);
            if (pick == 0 && body->HasTrack("anim_blink_twitch")) {
                label = "anim_blink_twitch";
            } else if (pick >= 7) {
                label = "anim_blink_thrice";
            } else {
                label = "anim_blink_twice";
            }
            break;
        }
        case THREEPEATER: {
            static constexpr const char* kBlinks[] = {"anim_blink1", "anim_blink2", "anim_blink3"};
            static constexpr const char* kFaces[] = {"anim_face1", "anim_face2", "anim_face3"};
            // One index serves labels, faces and head ids, so the three arrays must keep the same
            // order.
            const int32_t k = Kavo::RandomInt(3);
            const PoolId heads[] = {headReanimId, head2ReanimId, head3ReanimId};
            label = kBlinks[k];
            face = kFaces[k];
            carrier = heads[k] != 0 ? ReanimationTryGet(heads[k]) : nullptr;
            break;
        }
        case SPLITPEA:
            if (Kavo::RandomInt(2) == 0) {
                label = "anim_splitpea_blink";
                face = "splitpea_head";
                carrier = head2ReanimId != 0 ? ReanimationTryGet(head2ReanimId) : nullptr;
            } else {
                face = "anim_face";
                carrier = HeadReanim();
            }
            break;
        case TWINSUNFLOWER:
            if (Kavo::RandomInt(2) == 0) {
                label = "anim_blink2";
                face = "anim_face2";
            } else {
                face = "anim_face";
            }
            break;
        default:
            if (IsPeaShooter(seedType)) carrier = HeadReanim();
            break;
    }
    // The label is looked up on the body and not on the carrier, because the overlay is a new
    // animation of the plant's own type. The carrier can be null if its head has gone.
    if (carrier == nullptr || !body->HasTrack(label)) return nullptr;
    const ReanimationType type = static_cast<ReanimationType>(GetPlantDefinition(seedType).reanimationType);
    Reanimation* blink = board->AddReanimation(0.0f, 0.0f, 0, type, true);
    if (blink == nullptr) return nullptr;
    blink->PlayAnim(label, ReanimLoopType::PlayOnceFullLastFrameAndHold, 0, 15.0f);
    // Copied once, when the blink starts, so that a tinted plant doesn't get a lid of another
    // colour.
    blink->mColorOverride = body->mColorOverride;
    blink->mFilterEffect = body->mFilterEffect;
    // A kind without a named face, or a carrier lacking that track, falls back to anim_face and
    // then to anim_idle.
    if (face == nullptr || !carrier->HasTrack(face)) face = carrier->HasTrack("anim_face") ? "anim_face" : "anim_idle";
    blink->AttachToTrackOf(carrier, face);
    return blink;
}

// May be called at any time: without a blink it does nothing. The id is cleared and the eyes are
// restored even when the overlay has already died by itself.
void Plant::StopBlink() {
    if (blinkReanimId == 0) return;
    if (Reanimation* blink = ReanimationTryGet(blinkReanimId)) blink->Die();
    blinkReanimId = 0;
    if (Reanimation* body = BodyReanim()) body->AssignRenderGroupToPrefix("anim_eye", 0);
}

// Saves the time and loop count before PositionReanim advances the body, then widens the span
// between last and present time to the whole advance. This is done only if the body is still the
// same object and has wrapped at most once, as otherwise the saved time tells nothing about the
// present pass.
void Plant::UpdateReanim(int32_t steps) {
    if (!CanActNow()) return;
    Reanimation* before = BodyReanim();
    const float frameStart = before != nullptr ? before->mAnimTime : 0.0f;
    const int32_t loopsBefore = before != nullptr ? before->mLoopCount : 0;
    PositionReanim(steps);
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    // A moment of the animation is met anywhere in the frame's advance, not only in its last step.
    if (body == before && steps > 1 && body->mLoopCount - loopsBefore <= 1) body->mLastAnimTime = frameStart;
    body->mEventCounter = 1;
}

void Plant::PositionReanim(int32_t steps) {
    Reanimation* body = BodyReanim();
    // With no steps the former matrix stays in place, so the picture keeps its last position.
    if (steps == 0 || body == nullptr) return;
    // Offsets and scales are gathered in ox, oy, sx and sy and written to the overlay matrix at
    // the end. Later blocks read what earlier ones left, so their order can't be changed freely.
    TintBodyReanim();
    float ox = shakeX;
    float oy = shakeY + PlantYOffset(board, this, seedType, column, row);
    float sx = 1.0f;
    float sy = 1.0f;
    if (app != nullptr && app->mGameMode == GameMode::ScreenDoorMix &&
        (seedType == WALLNUT || seedType == SUNFLOWER || seedType == MARIGOLD)) {
        // For a picture 80 wide and high, 1.5 times is 120: moving left by 20 keeps it centred,
        // and moving up by 40 keeps its foot at the same height.
        sx = sy = 1.5f;
        ox -= 20.0f;
        oy -= 40.0f;
    }
    if (seedType == GIANT_WALLNUT) {
        ox -= 76.0f;
        oy -= 64.0f;
        sx = sy = 2.0f;
    } else if (seedType == INSTANT_COFFEE || seedType == POTATOMINE) {
        ox += 12.0f;
        oy += seedType == INSTANT_COFFEE ? 10.0f : 12.0f;
        sx = sy = 0.8f;
    }
    if (state == RudivUtate::GRAVEBUSTER_EAT) {
        // The picture sinks by 30 as the countdown runs from 400 to 0; halfway, at 200, it is 15
        // lower.
        oy += CurveValueAtTime(400, 0, stateCountdown, 0.0f, 30.0f, CurveType::Linear);
    }
    if (wakeCountdown > 0) {
        // Squeezes the plant in height while its foot stays put. At u = 0.8 an 80-high picture is
        // 64 high and is moved down 80 - 64 = 16, so its bottom is still at 80.
        const float u = CurveValueAtTime(70, 0, wakeCountdown, 1.0f, 0.8f, static_cast<CurveType>(13));
        sy = sx * u;
        oy += 80.0f - 80.0f * u;
    }
    body->Update(steps);
    if (seedType == REVERSE_REPEATER) {
        // Mirrors the picture within its 80-wide box: with the sign turned, x = 0 lands at 80 and
        // x = 80 at 0. The shift uses the scale before its sign changes, so the two lines must
        // keep this order.
        ox += 80.0f * sx;
        sx = -sx;
    }
    // A garden plant faces its record's way and grows into its full size over its growth countdown.
    if (const ZenGarden* garden = gardenIndex != -1 && app != nullptr ? app->GetZenGarden() : nullptr) {
        const auto records = garden->Records();
        // The record is looked up anew by index, and an index beyond the list leaves the plant
        // drawn without garden changes.
        if (gardenIndex < static_cast<int32_t>(records.size())) {
            const PottedPlant& record = records[static_cast<size_t>(gardenIndex)];
            if (record.facing == 1) {
                // As with the reversed repeater, the shift has to be added before the sign of sx
                // is turned.
                ox += kGardenMirrorShift * sx;
                sx = -sx;
            }
            const GardenGrowth& growth = record.stage == 1   ? kGardenGrowth[0]
                                         : record.stage == 2 ? kGardenGrowth[1]
                                                             : kGardenGrowth[2];
            // Reads the growth at the present countdown. At stage 2 with 50 ticks left the shift
            // is (15, 0) and the size 0.625, halfway along its row.
            const auto at = [this](float from, float to) {
                return CurveValueAtTime(kGardenGrowthTicks, 0, stateCountdown, from, to, CurveType::Linear);
            };
            const float a = at(growth.shiftXFrom, growth.shiftXTo);
            const float b = at(growth.shiftYFrom, growth.shiftYTo);
            const float f = at(growth.sizeFrom, growth.sizeTo);
            // The shifts use the scales before f is applied, so they are not shrunk along with the
            // plant; sx may be negative here, which turns the sideways shift round for a mirrored
            // plant. The size is multiplied in last for that reason.
            oy += b * sy + garden->PlantYOffset(static_cast<int32_t>(seedType), sy * f);
            ox += a * sx + garden->PlantXOffset(record);
            sx *= f;
            sy *= f;
        }
    }
    const float layout = static_cast<float>(kLayoutUnit);
    KavoMatrix3 overlay;
    overlay.LoadIdentity();
    // Scale lies on the diagonal and the offset in the last column. The offset is multiplied into
    // layout units, while the scales have no unit.
    overlay.m00 = sx;
    overlay.m11 = sy;
    overlay.m02 = ox * layout;
    overlay.m12 = oy * layout;
    body->mOverlayMatrix = overlay;
    // Comes after the new matrix is set, so attached heads and the blink follow the body in the
    // same frame and do not lag one behind.
    body->UpdateTrackAttachments();
}

// A blendFrames of 0 or less cuts straight to the new animation, and a rate of 0 or less keeps the
// present speed. The loop count is reset because ReturnToIdle reads it to learn whether the shot's
// animation has played through.
void Plant::PlayBodyAnim(const char* label, int32_t loopType, int32_t blendFrames, float rate) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    if (blendFrames > 0) body->StartBlend(blendFrames);
    if (rate > 0.0f) body->mAnimRate = rate;
    body->mLoopType = static_cast<ReanimLoopType>(loopType);
    body->mLoopCount = 0;
    body->SetFramesForAnim(label);
}

void Plant::PlayIdle(float rate) {
    PlayBodyAnim("anim_idle", static_cast<int32_t>(ReanimLoopType::Loop), 20, rate);
    if (app != nullptr && app->IsIZombieLevel()) {
        // Set directly, since PlayBodyAnim takes a rate of 0 to mean no change and could not stop
        // the animation.
        if (Reanimation* body = BodyReanim()) body->mAnimRate = 0.0f;
    }
}

// ---- Targeting and firing ----

uint32_t Plant::AttackHitFlags(int32_t attackKind) const {
    // The numbers are bit sets handed to CanBeHitBy when a target is chosen. LaunchProjectile
    // gives the same set to the shot, so a plant doesn't fire at something its projectile would
    // pass.
    switch (seedType) {
        case CACTUS:
            // The two poses have no bit in common: the low attack uses 1 and the high one 2. The
            // cattail's 11 (8 + 2 + 1) includes both.
            return attackKind == 1 ? 1 : 2;
        case CHERRYBOMB:
        case JALAPENO:
        case COBCANNON:
        case DOOMSHROOM:
            return 127;
        case MELONPULT:
        case CABBAGEPULT:
        case KERNELPULT:
        case WINTERMELON:
        case SQUASH:
            return 13;
        case POTATOMINE:
            return 77;
        case PUFFSHROOM:
        case SEASHROOM:
        case FUMESHROOM:
        case GLOOMSHROOM:
        case CHOMPER:
            return 9;
        case CATTAIL:
            return 11;
        case TANGLEKELP:
            return 5;
        case GIANT_WALLNUT:
            return 17;
        default:
            return DamageRangeFlags::Ground;
    }
}

// Returns left, top, width and height in board pixels. PickTarget narrows the result by row as
// well, so the height alone doesn't decide which rows are reached.
Kavo::TRect<int32_t> Plant::AttackRect(int32_t attackKind) const {
    const int32_t screenWidth = kScreenWidth;
    const int32_t screenHeight = kScreenHeight;
    // Bowling comes before the kinds, so in those levels a nut reaches just its own box less 20 on
    // the right.
    if (app != nullptr && app->IsWallnutBowlingLevel()) return {x, y, width - 20, height};
    switch (seedType) {
        case SPLITPEA:
            // The rear head reaches from the board's left edge to 16 pixels into the plant. The
            // front attack leaves the switch and takes the common rectangle at the end.
            if (attackKind == kRearAttack) return {0, y, x + 16, height};
            break;
        case REVERSE_REPEATER:
            return {0, y, x, height};
        case SQUASH:
            return {x + 20, y, width - 35, height};
        case CHOMPER:
            return {x + 80, y, 40, height};
        case SPIKEWEED:
        case SPIKEROCK:
            return {x + 20, y, width - 50, height};
        case POTATOMINE:
            return {x, y, width - 25, height};
        case TORCHWOOD:
            return {x + 50, y, 30, height};
        case PUFFSHROOM:
        case SEASHROOM:
            return {x + 60, y, 230, height};
        case FUMESHROOM:
            return {x + 60, y, 340, height};
        case GLOOMSHROOM:
            // A square of 240 around an 80-wide plant: from x - 80 to x + 160, one plant's width
            // on each side.
            return {x - 80, y - 80, 240, 240};
        case TANGLEKELP:
            return {x, y, width, height};
        case CATTAIL:
            // Starts a whole screen left of and above the origin and ends at the screen's far
            // edges, so position does not limit this plant's choice.
            return {-screenWidth, -screenHeight, 2 * screenWidth, 2 * screenHeight};
        default:
            break;
    }
    // Begins 60 pixels into the plant and is a full screen wide, so it runs past the right edge
    // from any column.
    return {x + 60, y, screenWidth, height};
}

// Goes through the live zombies, drops those the kind can't take, and keeps the one with the
// highest score. Null means no target or no board. It changes nothing in the plant, so
// ThreepeaterTryShot can call it as a plain question.
Zombie* Plant::PickTarget(int32_t atRow, int32_t attackKind) const {
    if (board == nullptr) return nullptr;
    const uint32_t flags = AttackHitFlags(attackKind);
    const Kavo::TRect<int32_t> attack = AttackRect(attackKind);
    // For these kinds in this mode PortalShotReaches replaces both the row test and the rectangle
    // test, because a shot through a portal can come out in another row.
    const bool throughPortals = app != nullptr && app->mGameMode == GameMode::PortalCombat &&
                                board->challenge != nullptr &&
                                (seedType == PEASHOOTER || seedType == CACTUS || seedType == REPEATER);
    Zombie* best = nullptr;
    int32_t bestScore = 0;
    for (Zombie& zombie : board->zombies.Live()) {
        // The boss counts as standing in whichever row is asked about.
        const int32_t difference = zombie.zombieType == ZombieType::BOSS ? 0 : zombie.row - atRow;
        const bool grabber = seedType == POTATOMINE || seedType == CHOMPER || seedType == TANGLEKELP;
        // Kinds that take hold of a zombie skip one that has lost its head or is already a tangle
        // kelp's target, so the attack isn't spent on it.
        if (grabber && (!zombie.hasHead || zombie.IsTangleKelpTarget())) continue;
        if (throughPortals) {
            if (!board->challenge->PortalShotReaches(*this, zombie)) continue;
        } else if (seedType == GLOOMSHROOM) {
            if (difference < -1 || difference > 1) continue;
        } else if (seedType != CATTAIL && difference != 0) {
            continue;
        }
        if (!zombie.CanBeHitBy(flags)) continue;
        // A copy for each zombie: the changes below depend on the zombie and must not carry over
        // to the next one.
        Kavo::TRect<int32_t> reach = attack;
        int32_t margin = 0;
        if (seedType == CHOMPER) {
            if (zombie.phase == ZombiePhase::DiggerWalk) {
                // Moves the left edge in and keeps the right one: the chomper's reach of x + 80 to
                // x + 120 becomes x + 100 to x + 120.
                reach.x += 20;
                reach.width -= 20;
            }
            if (zombie.phase == ZombiePhase::PogoHop) continue;
            if (zombie.zombieType == ZombieType::BUNGEE_ZOMBIE && zombie.targetColumn == column) continue;
            // A margin lets a zombie count although it doesn't touch the rectangle: with 60, a gap
            // of up to 60 pixels is accepted. This keeps an eating zombie, or one being bitten, in
            // reach.
            if (zombie.eating || state == RudivUtate::CHOMPER_BITE) margin = 60;
        } else if (seedType == POTATOMINE) {
            if (zombie.zombieType == ZombieType::POGO_ZOMBIE && zombie.hasProp) continue;
            if (zombie.phase == ZombiePhase::VaulterRunUp || zombie.phase == ZombiePhase::VaulterAirborne) continue;
            if (zombie.zombieType == ZombieType::POLE_VAULTING_ZOMBIE) {
                // A pole vaulter has to come 40 pixels further in from the left edge than others
                // before it counts.
                reach.x += 40;
                reach.width -= 40;
            }
            if (zombie.zombieType == ZombieType::BUNGEE_ZOMBIE && zombie.targetColumn != column) continue;
            if (zombie.eating) margin = 30;
        } else if (seedType == EXPLODE_O_NUT) {
            if (zombie.phase == ZombiePhase::VaulterAirborne) continue;
        } else if (seedType == TANGLEKELP) {
            if (!zombie.swimming) continue;
        }
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        if (!throughPortals && GetRectOverlap({reach.x, reach.y, reach.width, reach.height},
                                              {rect.x, rect.y, rect.width, rect.height}) < -margin) {
            continue;
        }
        // The zombie furthest left wins, being nearest to the house: at 300 and 450 the scores are
        // -300 and -450, and the first is taken. On a tie the earlier one in the list stays.
        int32_t score = -rect.x;
        if (seedType == CATTAIL) {
            const float dx = static_cast<float>(x + 40) - (static_cast<float>(rect.x) + rect.width / 2.0f);
            const float dy = static_cast<float>(y + 40) - (static_cast<float>(rect.y) + rect.height / 2.0f);
            // The cattail takes the nearest zombie in any direction, measured from centre to
            // centre. The 10000 added for flyers outweighs distances on the board, so a flyer 500
            // away (9500) comes before a walker 50 away (-50).
            score = -static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
            if (zombie.IsFlying()) score += 10000;
        }
        // The null test is needed, as scores are mostly negative and would lose against the
        // starting 0.
        if (best == nullptr || score > bestScore) {
            best = &zombie;
            bestScore = score;
        }
    }
    return best;
}

void Plant::TickLaunchCounter() {
    --launchCounter;
    if (launchCounter <= 0) {
        // Reloaded whether or not a target is found, so a plant without one waits a whole cycle
        // before looking again. Taking off 0 to 14 ticks keeps neighbouring plants from firing in
        // step.
        launchCounter = launchRate - Kavo::RandomInt(15);
        switch (seedType) {
            case THREEPEATER:
                ThreepeaterTryShot();
                break;
            case STARFRUIT:
                StarfruitTryShot();
                break;
            case SPLITPEA:
                // At zero only the rear shoots, and at 25 both heads do, which makes one pea
                // forward and two back per cycle. The front head is put back to idle because
                // LaunchAtMoment fires any head still in its play-once animation, and it would
                // otherwise fire again with the rear.
                TryStartShot(row, kRearAttack);
                if (Reanimation* front = HeadReanim()) BlendHeadTo(front, "anim_head_idle");
                break;
            // While the cactus is rising or sinking neither branch applies, and the shot is left
            // out for this cycle.
            case CACTUS:
                if (state == RudivUtate::CACTUS_HIGH) {
                    TryStartShot(row, kMainAttack);
                } else if (state == RudivUtate::CACTUS_LOW) {
                    TryStartShot(row, kRearAttack);
                }
                break;
            default:
                TryStartShot(row, kMainAttack);
                break;
        }
    }
    if (seedType == CATTAIL && launchCounter == kCattailSecondShot) TryStartShot(row, kMainAttack);
    if (launchCounter == kRepeaterSecondShot) {
        if (seedType == REPEATER || seedType == REVERSE_REPEATER) {
            TryStartShot(row, kMainAttack);
        } else if (seedType == SPLITPEA) {
            TryStartShot(row, kMainAttack);
            TryStartShot(row, kRearAttack);
        }
    }
}

// Takes the body's speed and time along with the new animation, so that the idle head sways in
// step with the body it sits on.
void Plant::BlendHeadTo(Reanimation* head, const char* label) const {
    const Reanimation* body = BodyReanim();
    head->StartBlend(20);
    head->PlayAnim(label, ReanimLoopType::Loop, 0, body != nullptr ? body->mAnimRate : head->mAnimRate);
    if (body != nullptr) head->mAnimTime = body->mAnimTime;
}

// Starts a shot and does not normally release it: it picks an animation and loads shotCountdown,
// and TickShotCountdown launches later. Without a shooting animation the projectile leaves at
// once. Returns whether a target was found; the target itself isn't stored, as it may be gone by
// the launch.
bool Plant::TryStartShot(int32_t atRow, int32_t attackKind) {
    Zombie* target = PickTarget(atRow, attackKind);
    if (target == nullptr) return false;
    if (IsLobber(seedType)) {
        // Kept as a fallback: if no target is found at the moment of launch, LaunchProjectile
        // throws the lob at this spot.
        targetX = static_cast<int32_t>(target->PredictHitCentreX(kLobAheadTicks));
        targetY = target->GetZombieRect().y;
    }
    StopBlink();
    Reanimation* head = HeadReanim();
    if (seedType == SPLITPEA && attackKind == kRearAttack) {
        // Without its rear head (a picture made without its art) the rear shoots at once.
        Reanimation* rear = head2ReanimId != 0 ? ReanimationTryGet(head2ReanimId) : nullptr;
        if (rear == nullptr) {
            LaunchProjectile(target, atRow, attackKind);
            return true;
        }
        rear->StartBlend(20);
        rear->PlayAnim("anim_splitpea_shooting", ReanimLoopType::PlayOnceAndHold, 0, 35.0f);
        rear->mLoopCount = 0;
        shotCountdown = 26;
        return true;
    }
    if (head != nullptr && head->HasTrack("anim_shooting")) {
        head->StartBlend(20);
        head->PlayAnim("anim_shooting", ReanimLoopType::PlayOnceAndHold, 0, 35.0f);
        // ReturnToIdle waits for this count to leave 0, so a shot begun right after another has to
        // clear it.
        head->mLoopCount = 0;
        const bool fast = app != nullptr && app->IsFastForward();
        shotCountdown = fast ? kShotLaunchFastForward : kShotLaunch;
        if (seedType == REPEATER || seedType == SPLITPEA || seedType == REVERSE_REPEATER) {
            head->mAnimRate = 45.0f;
            // A faster head and a shorter countdown than the common 35, so that the first pea is
            // out before the second shot starts 25 ticks later.
            shotCountdown = 26;
        } else if (seedType == GATLINGPEA) {
            head->mAnimRate = 38.0f;
            // Long enough to hold all four moments in kGatlingMoments.
            shotCountdown = 100;
        }
        return true;
    }
    constexpr auto once = static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold);
    Reanimation* body = BodyReanim();
    // Comes ahead of the general anim_shooting branch, which is meant for the low pose.
    if (seedType == CACTUS && state == RudivUtate::CACTUS_HIGH) {
        PlayBodyAnim("anim_shootinghigh", once, 20, 35.0f);
        shotCountdown = 23;
    } else if (seedType == GLOOMSHROOM) {
        PlayBodyAnim("anim_shooting", once, 20, 14.0f);
        shotCountdown = 200;
    } else if (seedType == CATTAIL) {
        PlayBodyAnim("anim_shooting", once, 10, 30.0f);
        shotCountdown = 50;
    } else if (body != nullptr && body->HasTrack("anim_shooting")) {
        PlayBodyAnim("anim_shooting", once, 20, 35.0f);
        shotCountdown = BodyShotCountdown(seedType);
        // One throw in four is butter, decided at the start so that the right load shows in the
        // basket during the swing. The state carries the choice to LaunchAtMoment, which launches
        // accordingly and resets both.
        if (seedType == KERNELPULT && Kavo::RandomInt(4) == 0) {
            body->AssignRenderGroupToPrefix("Cornpult_butter", 0);
            body->AssignRenderGroupToPrefix("Cornpult_kernal", -1);
            state = RudivUtate::KERNELPULT_BUTTER;
        }
    } else {
        LaunchProjectile(target, atRow, attackKind);
    }
    return true;
}

// Drives a shot from start to end: it counts down, launches at the kind's moments, and at zero
// hands over to ReturnToIdle. A plant with no shot in progress returns at once.
void Plant::TickShotCountdown() {
    if (NotOnGround() || shotCountdown <= 0) return;
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    shotCountdown -= dt;
    // Given the step as well as the counter, since in fast-forward the counter need not land
    // exactly on a moment.
    const auto met = [&](int32_t moment) { return CounterMet(shotCountdown, moment, dt); };
    if (seedType == FUMESHROOM) {
        if (met(kFumeCloudAt)) AddShotCloud(ParticleType::FUMECLOUD, x + 85, y + 31);
    } else if (seedType == GLOOMSHROOM) {
        for (const int32_t moment : kGloomCloudMoments) {
            if (met(moment)) AddShotCloud(ParticleType::GLOOMCLOUD, x + 40, y + 40);
        }
        for (const int32_t moment : kGloomHurtMoments) {
            if (met(moment)) LaunchProjectile(nullptr, row, kMainAttack);
        }
    } else if (seedType == GATLINGPEA) {
        // No target is passed: a pea flies along its row and needs none, so the burst goes on even
        // if the zombie has died.
        for (const int32_t moment : kGatlingMoments) {
            if (met(moment)) LaunchProjectile(nullptr, row, kMainAttack);
        }
    } else if (seedType == CATTAIL) {
        if (met(kCattailPickAt)) {
            // With no zombie left to hit at this moment the spike is not thrown, though the
            // animation still plays to its end.
            if (Zombie* target = PickTarget(row, kMainAttack)) LaunchProjectile(target, row, kMainAttack);
        }
    } else if (met(1)) {
        LaunchAtMoment();
    }
    if (shotCountdown > 0) return;
    ReturnToIdle(dt);
}

void Plant::LaunchAtMoment() {
    // A head in its play-once animation is one that TryStartShot or ThreepeaterTryShot set going;
    // idle heads loop. This is how heads sharing one countdown are told apart.
    const auto shooting = [](const Reanimation* head) {
        return head != nullptr && head->mLoopType == ReanimLoopType::PlayOnceAndHold;
    };
    switch (seedType) {
        case THREEPEATER: {
            const std::array<PoolId, 3> heads = {headReanimId, head2ReanimId, head3ReanimId};
            for (size_t i = 0; i < heads.size(); ++i) {
                const Reanimation* head = heads[i] != 0 ? ReanimationTryGet(heads[i]) : nullptr;
                // The heads are ordered from the lower row to the upper: for a plant in row 2,
                // indexes 0, 1 and 2 fire into rows 3, 2 and 1.
                if (shooting(head)) LaunchProjectile(nullptr, row + 1 - static_cast<int32_t>(i), kMainAttack);
            }
            return;
        }
        case SPLITPEA: {
            if (shooting(HeadReanim())) LaunchProjectile(nullptr, row, kMainAttack);
            const Reanimation* rear = head2ReanimId != 0 ? ReanimationTryGet(head2ReanimId) : nullptr;
            if (shooting(rear)) LaunchProjectile(nullptr, row, kRearAttack);
            return;
        }
        case CACTUS:
            LaunchProjectile(nullptr, row, state == RudivUtate::CACTUS_LOW ? kRearAttack : kMainAttack);
            return;
        case CABBAGEPULT:
        case KERNELPULT:
        case MELONPULT:
        case WINTERMELON: {
            int32_t attackKind = kMainAttack;
            if (seedType == KERNELPULT && state == RudivUtate::KERNELPULT_BUTTER) {
                if (Reanimation* body = BodyReanim()) {
                    // Puts the kernel back into the basket and hides the butter, undoing the swap
                    // made when the shot began.
                    body->AssignRenderGroupToPrefix("Cornpult_kernal", 0);
                    body->AssignRenderGroupToPrefix("Cornpult_butter", -1);
                }
                state = RudivUtate::NORMAL;
                attackKind = kRearAttack;
            }
            // The target is looked up again at the release, so the lob is aimed by where the
            // zombie is now. If there is none, null goes through and the stored aim is used.
            LaunchProjectile(PickTarget(row, kMainAttack), row, attackKind);
            return;
        }
        default:
            LaunchProjectile(nullptr, row, kMainAttack);
            return;
    }
}

// Called when the countdown has run out. If the shooting animation hasn't finished its pass, the
// countdown is set to one step, so the next tick brings it to zero and asks again. A nonzero
// countdown also keeps blinking off meanwhile.
void Plant::ReturnToIdle(int32_t dt) {
    Reanimation* head = HeadReanim();
    Reanimation* body = BodyReanim();
    // With no definition this is 0, which PlayBodyAnim treats as keeping the present speed.
    const float fps = body != nullptr && body->GetDefinition() != nullptr ? body->GetDefinition()->fps : 0.0f;
    if (seedType == THREEPEATER) {
        Reanimation* second = head2ReanimId != 0 ? ReanimationTryGet(head2ReanimId) : nullptr;
        // The middle head speaks for all three, because it takes part in every shot while the
        // outer ones depend on their rows being in play.
        if (second != nullptr && second->mLoopCount == 0) {
            shotCountdown = dt;
            return;
        }
        const std::array<PoolId, 3> heads = {headReanimId, head2ReanimId, head3ReanimId};
        constexpr std::array<const char*, 3> idles = {"anim_head_idle1", "anim_head_idle2", "anim_head_idle3"};
        for (size_t i = 0; i < heads.size(); ++i) {
            Reanimation* each = heads[i] != 0 ? ReanimationTryGet(heads[i]) : nullptr;
            // Outer heads that did not fire are already idle, and restarting them would make them
            // jerk.
            if (each != nullptr && each->mLoopType == ReanimLoopType::PlayOnceAndHold) BlendHeadTo(each, idles[i]);
        }
        return;
    }
    if (seedType == SPLITPEA) {
        Reanimation* rear = head2ReanimId != 0 ? ReanimationTryGet(head2ReanimId) : nullptr;
        bool waiting = false;
        for (auto [each, idle] : {std::pair{head, "anim_head_idle"}, std::pair{rear, "anim_splitpea_idle"}}) {
            // Each head goes back by itself: one that has finished is blended at once, while the
            // other can still hold the countdown open.
            if (each == nullptr || each->mLoopType != ReanimLoopType::PlayOnceAndHold) continue;
            if (each->mLoopCount == 0) {
                waiting = true;
            } else {
                BlendHeadTo(each, idle);
            }
        }
        if (waiting) shotCountdown = dt;
        return;
    }
    if (seedType == CACTUS && state == RudivUtate::CACTUS_HIGH) {
        if (body != nullptr && body->mLoopCount == 0) {
            shotCountdown = dt;
            return;
        }
        const bool izombie = app != nullptr && app->IsIZombieLevel();
        PlayBodyAnim("anim_idlehigh", static_cast<int32_t>(ReanimLoopType::Loop), 20, izombie ? 0.0f : fps);
        // The rate of 0 passed above leaves the speed unchanged, so it is stopped here, as in
        // PlayIdle.
        if (izombie && body != nullptr) body->mAnimRate = 0.0f;
        return;
    }
    if (head == nullptr) {
        if (body != nullptr && body->mLoopCount == 0) {
            shotCountdown = dt;
            return;
        }
        if (seedType == COBCANNON) {
            // The cob cannon goes to its unarmed pose and starts reloading in place of the common
            // idle.
            state = RudivUtate::COBCANNON_UNARMED;
            stateCountdown = kCobRechargeTicks;
            PlayBodyAnim("anim_unarmed_idle", static_cast<int32_t>(ReanimLoopType::Loop), 20, fps);
            return;
        }
        PlayIdle(fps);
        return;
    }
    if (head->mLoopCount == 0) {
        shotCountdown = dt;
        return;
    }
    // Only the head shot, so only the head changes; the body has kept its idle motion throughout
    // and sets the time for it.
    BlendHeadTo(head, "anim_head_idle");
}

void Plant::AddShotCloud(ParticleType type, int32_t atX, int32_t atY) {
    if (board == nullptr) return;
    // One cloud per plant: the former is ended before the next is made, so the gloom-shroom's four
    // bursts don't pile up and no cloud is left without an owner's id.
    if (ParticleSystem* old = particleId != 0 ? ParticleSystemTryGet(particleId) : nullptr) old->Die();
    ParticleSystem* cloud = board->AddParticleSystem(static_cast<float>(atX), static_cast<float>(atY),
                                                     Board::MakeRenderOrder(render_order::kOverlay, row, 0), type);
    particleId = cloud != nullptr ? EffectIdOf(cloud) : 0;
}

bool Plant::ThreepeaterTryShot() {
    if (board == nullptr) return false;
    const bool above = board->IsRowInPlay(row - 1);
    const bool below = board->IsRowInPlay(row + 1);
    // A target in any of the three rows sets off every head whose row is in play, even if its own
    // row is empty. Rows outside play are not asked about.
    const bool found = PickTarget(row, kMainAttack) != nullptr || (above && PickTarget(row - 1, kMainAttack)) ||
                       (below && PickTarget(row + 1, kMainAttack));
    if (!found) return false;
    const auto shoot = [](PoolId id, const char* label) {
        Reanimation* head = id != 0 ? ReanimationTryGet(id) : nullptr;
        if (head == nullptr) return;
        head->StartBlend(10);
        head->PlayAnim(label, ReanimLoopType::PlayOnceAndHold, 0, 20.0f);
        head->mLoopCount = 0;
    };
    // The first head serves the row below and the third the row above. LaunchAtMoment counts on
    // the same order.
    if (below) shoot(headReanimId, "anim_shooting1");
    shoot(head2ReanimId, "anim_shooting2");
    if (above) shoot(head3ReanimId, "anim_shooting3");
    // Set here for all heads together, so the peas leave in the same tick.
    shotCountdown = 35;
    return true;
}

bool Plant::StarfruitTryShot() {
    if (!StarfruitHasTarget()) return false;
    PlayBodyAnim("anim_shoot", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 30.0f);
    shotCountdown = 40;
    return true;
}

// Tells whether at least one star would probably hit. It allows for the five directions in turn:
// straight back, straight up or down, and the two forward slants.
bool Plant::StarfruitHasTarget() const {
    // A plant that was just bitten fires without looking for a target.
    if (bittenCountdown > 0) return true;
    if (board == nullptr) return false;
    const float originX = static_cast<float>(x + 40);
    const float originY = static_cast<float>(y + 40);
    const uint32_t flags = AttackHitFlags(kMainAttack);
    for (Zombie& zombie : board->zombies.Live()) {
        if (!zombie.CanBeHitBy(flags)) continue;
        if (zombie.zombieType == ZombieType::BOSS) {
            if (column > 4) return true;
            continue;
        }
        Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        // In its own row only a zombie wholly behind the plant's centre counts, since no star
        // flies straight ahead.
        if (zombie.row == row) {
            if (rect.x + rect.width < static_cast<int32_t>(originX)) return true;
            continue;
        }
        if (zombie.zombieType == ZombieType::DIGGER_ZOMBIE) rect.width += 10;
        const float centreX = static_cast<float>(rect.x) + rect.width / 2.0f;
        const float centreY = static_cast<float>(rect.y) + rect.height / 2.0f;
        const float distance = std::hypot(centreX - originX, centreY - originY);
        // The flight time is estimated from the distance to the present centre; at 333 pixels it
        // is 100 ticks. The zombie's place is then predicted for that time.
        const float ticks = distance / kStarSpeed;
        const float ahead = zombie.PredictHitCentreX(ticks);
        const float half = rect.width / 2.0f;
        // If the plant's centre will lie within the zombie's width by then, a star going straight
        // up or down can meet it.
        if (ahead - half <= originX && originX <= ahead + half) return true;
        // Angles are in degrees from straight right, positive downwards as y grows down the
        // screen. The slanted stars fly at 30 and -30. A zombie 170 ahead and 100 lower is at
        // about 30.5 and counts; one 100 ahead and 100 lower is at 45 and doesn't.
        const float angle = std::atan2(centreY - originY, ahead - originX) * 180.0f / std::numbers::pi_v<float>;
        const int32_t rowsAway = std::abs(zombie.row - row);
        // The neighbouring row gets a band 20 degrees wide and farther rows one of 10, because a
        // zombie covers a smaller angle the farther away it is.
        if (rowsAway == 1) {
            if ((angle > 20.0f && angle < 40.0f) || (angle > -45.0f && angle < -25.0f)) return true;
        } else if ((angle > 25.0f && angle < 35.0f) || (angle > -38.0f && angle < -28.0f)) {
            return true;
        }
    }
    return false;
}

void Plant::StarfruitLaunch() {
    if (board == nullptr) return;
    board->PlayFoley(Foley::Throw);
    // A slope of 30 degrees gives about 2.88 across and 1.67 along y, so the slanted stars are as
    // fast as the straight ones.
    const float across = kStarSpeed * std::cos(std::numbers::pi_v<float> / 6.0f);
    const float up = kStarSpeed * std::sin(std::numbers::pi_v<float> / 6.0f);
    const std::array<std::pair<float, float>, 5> velocities = {
        std::pair{-kStarSpeed, 0.0f}, {0.0f, kStarSpeed}, {0.0f, -kStarSpeed}, {across, up}, {across, -up}};
    for (const auto& [vx, vy] : velocities) {
        Projectile* star = board->AddProjectile(x + 25, y + 25, renderOrder - 1, row, ProjectileType::Star);
        // If a star can't be made the rest are dropped; those already launched fly on.
        if (star == nullptr) return;
        star->damageRangeFlags = AttackHitFlags(kMainAttack);
        star->motion = ProjectileMotion::Star;
        star->velX = vx;
        star->velY = vy;
    }
}

// Gives the place of the stem in the body's present pose, in whole pixels. Both results are zeroed
// first, so without a body StartPoint works from (0, 0).
void Plant::HeadOffset(int32_t& outX, int32_t& outY) const {
    outX = outY = 0;
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    // Prefers the stem, then the idle track, then track 0. The count is still tested afterwards,
    // as a body with no tracks has no track 0 either.
    int32_t track = body->FindTrackIndex("anim_stem");
    if (track < 0) track = body->FindTrackIndex("anim_idle");
    if (track < 0) track = 0;
    if (track >= body->GetTrackCount()) return;
    ReanimTransform transform;
    body->GetCurrentTrackTransform(track, transform);
    // The transform is in layout units, so it is divided back into the pixels that the plant's x
    // and y use.
    const float inverse = 1.0f / static_cast<float>(kLayoutUnit);
    outX = static_cast<int32_t>(transform.x * inverse);
    outY = static_cast<int32_t>(transform.y * inverse);
}

// Accepts a null target: straight shots ignore it, lobs use the stored aim, and a homing spike
// gets the id 0. atRow may differ from the plant's row, for the threepeater's outer heads.
void Plant::LaunchProjectile(Zombie* target, int32_t atRow, int32_t attackKind) {
    if (board == nullptr) return;
    if (seedType == FUMESHROOM || seedType == GLOOMSHROOM) {
        // These kinds make no projectile: what stands in the attack rectangle is hurt directly, so
        // target and atRow play no part.
        HurtRivuvovInAttackRect(kFumeDamage, DamageFlags::Pierces);
        if (seedType == FUMESHROOM) board->PlayFoley(Foley::Fume);
        return;
    }
    if (seedType == STARFRUIT) {
        StarfruitLaunch();
        return;
    }
    const ProjectileType type = ProjectileTypeOf(seedType, attackKind);
    board->PlayFoley(Foley::Throw);
    if (seedType == SNOWPEA || seedType == WINTERMELON) board->PlayFoley(Foley::SnowPeaSparkles);
    if (seedType == PUFFSHROOM || seedType == SCAREDYSHROOM || seedType == SEASHROOM) board->PlayFoley(Foley::Puff);
    int32_t hx = 0;
    int32_t hy = 0;
    HeadOffset(hx, hy);
    const Kavo::TPoint<int32_t> from = StartPoint(seedType, attackKind, hx, hy);
    int32_t startX = x + from.x;
    int32_t startY = y + from.y;
    // A plant standing in a pot is drawn raised, and the shot has to start at the same height. The
    // pot itself is not raised by its own presence.
    if (board->GetFlowerPotAt(column, row) != nullptr && seedType != FLOWERPOT) {
        startY += static_cast<int32_t>(PlantYOffset(board, this, seedType, column, row));
    }
    // The row given is the one the shot belongs to, while its starting height is still the
    // plant's. Threepeater side shots are moved across by velY below.
    Projectile* projectile = board->AddProjectile(startX, startY, renderOrder - 1, atRow, type);
    if (projectile == nullptr) return;
    projectile->damageRangeFlags = AttackHitFlags(attackKind);
    if (IsLobber(seedType)) {
        float aimX = static_cast<float>(targetX);
        float aimY = static_cast<float>(targetY);
        if (target != nullptr) {
            aimX = target->PredictHitCentreX(kLobAheadTicks);
            aimY = static_cast<float>(target->GetZombieRect().y);
        }
        // Example: from startX 100 to an aim of 430, dx is 430 - 100 - 30 = 300, and the speed is
        // 300 / 120 = 2.5 pixels per tick.
        float dx = aimX - static_cast<float>(startX) - kLobAimShift;
        float dy = aimY - static_cast<float>(startY);
        if (target != nullptr) {
            if (target->phase == ZombiePhase::DolphinRide ||
                (target->zombieType == ZombieType::POGO_ZOMBIE && target->hasProp)) {
                // Zombies that ride or hop forward quickly get a shorter throw, so that the shot
                // comes down nearer to the plant.
                dx -= 60.0f;
            } else if (target->phase == ZombiePhase::SnorkelSubmerged) {
                dx -= 40.0f;
            }
            if (target->zombieType == ZombieType::BOSS) {
                // The boss's own rectangle doesn't tell the height of this row, so the ground
                // height of the last column is taken.
                dy = static_cast<float>(board->GridToPixelY(kGridColumns - 1, row) - startY);
            }
        }
        // Applied after all the corrections, since they can bring dx below the shortest throw or
        // even below zero.
        dx = std::max(dx, kLobShortest);
        projectile->motion = ProjectileMotion::Lobbed;
        projectile->velX = dx / kLobFlightTicks;
        projectile->velY = 0.0f;
        // The base speed of 7 upwards makes the arc, and dy / 120 tilts it to end higher or lower:
        // a target 120 pixels lower turns -7 into -6.
        projectile->velZ = dy / kLobFlightTicks - 7.0f;
        projectile->accZ = kLobGravity;
    } else if (seedType == THREEPEATER) {
        // The side shots differ only in their drift of 3 per tick up or down. The middle one
        // matches neither test and keeps the motion it was created with.
        if (atRow < row) {
            projectile->motion = ProjectileMotion::Threepeater;
            projectile->velY = -3.0f;
        } else if (atRow > row) {
            projectile->motion = ProjectileMotion::Threepeater;
            projectile->velY = 3.0f;
        }
    } else if ((seedType == SPLITPEA && attackKind == kRearAttack) || seedType == REVERSE_REPEATER) {
        projectile->motion = ProjectileMotion::Backwards;
    } else if (seedType == CATTAIL) {
        projectile->motion = ProjectileMotion::Homing;
        projectile->velX = 2.0f;
        // An id and not a pointer is stored, because the zombie can be removed while the spike is
        // in flight.
        projectile->targetZombieId = target != nullptr ? board->zombies.GetId(target) : 0;
    } else if (seedType == COBCANNON) {
        projectile->damageRangeFlags = AttackHitFlags(kMainAttack);
        // The cob rises at a steady 8 per tick with no pull downwards and almost no sideways
        // speed, so this is just the way up. Where it comes down is stored in the two cob fields
        // below.
        projectile->motion = ProjectileMotion::Lobbed;
        projectile->velX = 0.001f;
        projectile->velY = 0.0f;
        projectile->accZ = 0.0f;
        projectile->velZ = -8.0f;
        projectile->cobTargetX = static_cast<float>(targetX - 40);
        // The row is worked out from the target point itself, so it doesn't depend on the cannon's
        // row or on atRow.
        projectile->cobTargetRow = board->PixelToGridYKeepOnBoard(targetX, targetY);
    }
}
