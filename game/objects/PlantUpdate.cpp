// The plant's tick, its animation and blinking, and the shooters' targeting and firing.

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"

namespace {

using enum SeedType;

constexpr int32_t kShotLaunchFastForward = 33;
constexpr int32_t kShotLaunch = 35;

bool IsPeaShooter(SeedType type) {
    return type == PEASHOOTER || type == SNOWPEA || type == REPEATER || type == GATLINGPEA || type == REVERSE_REPEATER;
}

}  // namespace

Reanimation* Plant::HeadReanim() const {
    return headReanimId != 0 ? ReanimationTryGet(headReanimId) : nullptr;
}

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
    if (!(app != nullptr && app->IsSurvivalMode() && app->mGameScene != GameScene::Playing)) UpdateBehaviour();
    TickAnimation();
    if (health < 0) Kill();
}

void Plant::UpdateBehaviour() {
    if (!IsActiveOnBoard()) return;
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    const bool fast = app != nullptr && app->IsFastForward();
    if (state == RudivUtate::ACTIVATED || squashed) {
        fadeCountdown -= dt;
        if (fadeCountdown < 0) {
            Kill();
            return;
        }
    }
    if (wakeCountdown > 0) {
        wakeCountdown -= dt;
        if (fast) {
            if (wakeCountdown >= 60 && wakeCountdown < 63 && board != nullptr) board->PlayFoley(Foley::Wakeup);
            if (wakeCountdown >= 0 && wakeCountdown < 3) SetSleeping(false);
        } else {
            if (wakeCountdown == 60 && board != nullptr) board->PlayFoley(Foley::Wakeup);
            if (wakeCountdown <= 0) SetSleeping(false);
        }
    }
    if (asleep || squashed || bungeeState != 0) return;
    TickShotCountdown();
    if (stateCountdown > 0) stateCountdown -= dt;
    // The rolling nuts of the bowling levels come with the one-shot plants.
    if (app != nullptr && app->IsWallnutBowlingLevel()) return;
    UpdateKind();
    if (subclass == 1) {
        for (int32_t i = 0; i < (fast ? 3 : 1); ++i) TickLaunchCounter();
    }
    if (triggerCountdown > 0) {
        triggerCountdown -= dt;
        // The one-shot effects that go off here come with the plants at work.
    }
}

void Plant::TickAnimation() {
    if (seedType == CHERRYBOMB || seedType == JALAPENO) {
        shakeX = Kavo::RandomFloat(2.0f) - 1.0f;
        shakeY = Kavo::RandomFloat(2.0f) - 1.0f;
    }
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    if (bittenCountdown > 0) bittenCountdown -= dt;
    if (glowCountdown > 0) glowCountdown -= dt;
    if (flashCountdown > 0) flashCountdown -= dt;
    if (squashed) {
        animFrame = 0;
        return;
    }
    // The worn looks of nuts, garlic and pumpkins come with the plants' pictures.
    TickBlink();
    int32_t step = 0;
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
    animFrame = frameLength > 0 ? animCounter / frameLength : 0;
}

void Plant::TickBlink() {
    if (blinkReanimId != 0) {
        Reanimation* blink = ReanimationTryGet(blinkReanimId);
        if (blink == nullptr || blink->mLoopCount > 0) StopBlink();
    }
    if (asleep) return;
    if (blinkCountdown > 0) {
        blinkCountdown -= app != nullptr ? app->FastForwardInt(1) : 1;
        if (blinkCountdown <= 0) StartBlink();
    }
}

void Plant::StartBlink() {
    blinkCountdown = 400 + Kavo::RandomInt(400);
    if (NotOnGround() || shotCountdown != 0) return;
    if (seedType == POTATOMINE && state != RudivUtate::POTATO_ARMED) return;
    if (state == RudivUtate::CACTUS_RISE || state == RudivUtate::CACTUS_HIGH || state == RudivUtate::CACTUS_LOWER ||
        state == RudivUtate::MAGNET_PULL || state == RudivUtate::MAGNET_RECHARGE) {
        return;
    }
    StopBlink();
    if (seedType == WALLNUT || seedType == TALLNUT || seedType == EXPLODE_O_NUT || seedType == GIANT_WALLNUT) {
        blinkCountdown = 1000 + Kavo::RandomInt(1000);
    }
    Reanimation* body = BodyReanim();
    if (body == nullptr || board == nullptr) return;
    // The pea plants blink on their heads; the nuts' twitches and the many-headed kinds come with their pictures.
    Reanimation* carrier = IsPeaShooter(seedType) ? HeadReanim() : body;
    if (carrier == nullptr || !body->HasTrack("anim_blink")) return;
    const ReanimationType type = static_cast<ReanimationType>(GetPlantDefinition(seedType).reanimationType);
    Reanimation* blink = board->AddReanimation(0.0f, 0.0f, 0, type, true);
    if (blink == nullptr) return;
    blink->PlayAnim("anim_blink", ReanimLoopType::PlayOnceFullLastFrameAndHold, 0, 15.0f);
    blink->mColorOverride = body->mColorOverride;
    blink->mFilterEffect = body->mFilterEffect;
    const char* face = carrier->HasTrack("anim_face") ? "anim_face" : "anim_idle";
    blink->AttachToTrackOf(carrier, face);
    blinkReanimId = EffectIdOf(blink);
    body->AssignRenderGroupToPrefix("anim_eye", -1);
}

void Plant::StopBlink() {
    if (blinkReanimId == 0) return;
    if (Reanimation* blink = ReanimationTryGet(blinkReanimId)) blink->Die();
    blinkReanimId = 0;
    if (Reanimation* body = BodyReanim()) body->AssignRenderGroupToPrefix("anim_eye", 0);
}

void Plant::UpdateReanim(int32_t steps) {
    if (!CanActNow()) return;
    PositionReanim(steps);
    if (Reanimation* body = BodyReanim()) body->mEventCounter = 1;
}

void Plant::PositionReanim(int32_t steps) {
    Reanimation* body = BodyReanim();
    if (steps == 0 || body == nullptr) return;
    // The body's tint (held seeds, glow, flashes) comes with the plants' pictures.
    float ox = shakeX;
    float oy = shakeY + PlantYOffset(board, this, seedType, column, row);
    float sx = 1.0f;
    float sy = 1.0f;
    if (app != nullptr && app->mGameMode == GameMode::ScreenDoorMix &&
        (seedType == WALLNUT || seedType == SUNFLOWER || seedType == MARIGOLD)) {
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
        oy += CurveValueAtTime(400, 0, stateCountdown, 0.0f, 30.0f, CurveType::Linear);
    }
    if (wakeCountdown > 0) {
        const float u = CurveValueAtTime(70, 0, wakeCountdown, 1.0f, 0.8f, static_cast<CurveType>(13));
        sy = sx * u;
        oy += 80.0f - 80.0f * u;
    }
    body->Update(steps);
    if (seedType == REVERSE_REPEATER) {
        ox += 80.0f * sx;
        sx = -sx;
    }
    // The garden's facing and growth come with the zen garden.
    const float layout = static_cast<float>(kLayoutUnit);
    KavoMatrix3 overlay;
    overlay.LoadIdentity();
    overlay.m00 = sx;
    overlay.m11 = sy;
    overlay.m02 = ox * layout;
    overlay.m12 = oy * layout;
    body->mOverlayMatrix = overlay;
    body->UpdateTrackAttachments();
}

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
        if (Reanimation* body = BodyReanim()) body->mAnimRate = 0.0f;
    }
}

// ---- Targeting and firing ----

uint32_t Plant::AttackHitFlags(int32_t attackKind) const {
    switch (seedType) {
        case CACTUS:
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

Kavo::TRect<int32_t> Plant::AttackRect(int32_t /*attackKind*/) const {
    // The other kinds' rectangles come with the plants at work.
    if (IsSpikePlant()) return {x + 20, y, width - 50, height};
    if (seedType == TORCHWOOD) return {x + 50, y, 30, height};
    const int32_t screenWidth = kScreenWidth;
    return {x + 60, y, screenWidth, height};
}

Zombie* Plant::PickTarget(int32_t atRow, int32_t attackKind) const {
    if (board == nullptr) return nullptr;
    const uint32_t flags = AttackHitFlags(attackKind);
    const Kavo::TRect<int32_t> attack = AttackRect(attackKind);
    Zombie* best = nullptr;
    int32_t bestScore = 0;
    for (Zombie& zombie : board->zombies.Live()) {
        const int32_t difference = zombie.zombieType == ZombieType::BOSS ? 0 : zombie.row - atRow;
        if (difference != 0) continue;
        if (!zombie.CanBeHitBy(flags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        if (GetRectOverlap({attack.x, attack.y, attack.width, attack.height},
                           {rect.x, rect.y, rect.width, rect.height}) < 0) {
            continue;
        }
        const int32_t score = -rect.x;
        if (best == nullptr || score > bestScore) {
            best = &zombie;
            bestScore = score;
        }
    }
    return best;
}

void Plant::TickLaunchCounter() {
    --launchCounter;
    if (launchCounter > 0) return;
    launchCounter = launchRate - Kavo::RandomInt(15);
    // The threepeater, starfruit, split pea and cactus shoot their own ways, with the plants at work.
    TryStartShot(row, 0);
}

bool Plant::TryStartShot(int32_t atRow, int32_t attackKind) {
    Zombie* target = PickTarget(atRow, attackKind);
    if (target == nullptr) return false;
    StopBlink();
    Reanimation* head = HeadReanim();
    if (head != nullptr && head->HasTrack("anim_shooting")) {
        head->StartBlend(20);
        head->PlayAnim("anim_shooting", ReanimLoopType::PlayOnceAndHold, 0, 35.0f);
        head->mLoopCount = 0;
        const bool fast = app != nullptr && app->IsFastForward();
        shotCountdown = fast ? kShotLaunchFastForward : kShotLaunch;
        if (seedType == REPEATER || seedType == REVERSE_REPEATER) {
            head->mAnimRate = 45.0f;
            shotCountdown = 26;
        } else if (seedType == GATLINGPEA) {
            head->mAnimRate = 38.0f;
            shotCountdown = 100;
        }
        return true;
    }
    Reanimation* body = BodyReanim();
    if (body != nullptr && body->HasTrack("anim_shooting")) {
        PlayBodyAnim("anim_shooting", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 35.0f);
        shotCountdown = 29;
        return true;
    }
    LaunchProjectile(target, atRow, attackKind);
    return true;
}

void Plant::TickShotCountdown() {
    if (NotOnGround() || shotCountdown <= 0) return;
    const int32_t dt = app != nullptr ? app->FastForwardInt(1) : 1;
    shotCountdown -= dt;
    if (seedType == GATLINGPEA) {
        for (const int32_t moment : {68, 51, 35, 18}) {
            if (CounterMet(shotCountdown, moment, dt)) LaunchProjectile(nullptr, row, 0);
        }
    } else if (CounterMet(shotCountdown, 1, dt)) {
        LaunchProjectile(nullptr, row, 0);
    }
    if (shotCountdown > 0) return;
    Reanimation* head = HeadReanim();
    Reanimation* body = BodyReanim();
    if (head == nullptr) {
        if (body != nullptr && body->mLoopCount == 0) {
            shotCountdown = dt;
            return;
        }
        PlayIdle(body != nullptr && body->GetDefinition() != nullptr ? body->GetDefinition()->fps : 0.0f);
        return;
    }
    if (head->mLoopCount == 0) {
        shotCountdown = dt;
        return;
    }
    head->StartBlend(20);
    head->PlayAnim("anim_head_idle", ReanimLoopType::Loop, 0, body != nullptr ? body->mAnimRate : head->mAnimRate);
    if (body != nullptr) head->mAnimTime = body->mAnimTime;
}

void Plant::HeadOffset(int32_t& outX, int32_t& outY) const {
    outX = outY = 0;
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    int32_t track = body->FindTrackIndex("anim_stem");
    if (track < 0) track = body->FindTrackIndex("anim_idle");
    if (track < 0) track = 0;
    if (track >= body->GetTrackCount()) return;
    ReanimTransform transform;
    body->GetCurrentTrackTransform(track, transform);
    const float inverse = 1.0f / static_cast<float>(kLayoutUnit);
    outX = static_cast<int32_t>(transform.x * inverse);
    outY = static_cast<int32_t>(transform.y * inverse);
}

void Plant::LaunchProjectile(Zombie* /*target*/, int32_t atRow, int32_t attackKind) {
    if (board == nullptr) return;
    board->PlayFoley(Foley::Throw);
    if (seedType == SNOWPEA) board->PlayFoley(Foley::SnowPeaSparkles);
    ProjectileType type = ProjectileType::Pea;
    if (seedType == SNOWPEA) type = ProjectileType::SnowPea;
    int32_t hx = 0;
    int32_t hy = 0;
    HeadOffset(hx, hy);
    int32_t startX = x + 10;
    int32_t startY = y + 5;
    switch (seedType) {
        case PEASHOOTER:
        case SNOWPEA:
        case REPEATER:
            startX = x + hx + 24;
            startY = y + hy - 33;
            break;
        case REVERSE_REPEATER:
            startX = x + 27 - hx;
            startY = y + hy - 33;
            break;
        case GATLINGPEA:
            startX = x + hx + 34;
            startY = y + hy - 33;
            break;
        default:
            // The other shooters' start points and projectiles come with the plants at work.
            break;
    }
    if (board->GetFlowerPotAt(column, row) != nullptr && seedType != FLOWERPOT) {
        startY += static_cast<int32_t>(PlantYOffset(board, this, seedType, column, row));
    }
    Projectile* projectile = board->AddProjectile(startX, startY, renderOrder - 1, atRow, type);
    if (projectile == nullptr) return;
    projectile->damageRangeFlags = AttackHitFlags(attackKind);
    if (seedType == REVERSE_REPEATER) projectile->motion = ProjectileMotion::Backwards;
}
