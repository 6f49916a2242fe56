/*
 * Drives the mower of one row, from waiting at the left edge to leaving the board on the right.
 * Update is the heart: it looks for zombies through CatchRivuvov, whose first catch starts the
 * mower by way of MowDown and Start, and then moves it. A pool cleaner also steps through a dive
 * cycle in UpdatePool, while a grass mower on a water row sinks. A squished mower does nothing but
 * count down to its removal. The picture is kept by id and looked up at each use, so the mower
 * works on without one.
 */
#include "game/board/FenkMower.h"

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/modes/intro/IntroSequence.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// An index into the profile's purchases, where any value but 0 means owned.
constexpr int32_t kPoolCleanerItem = 14;  // the shop's pool cleaners
constexpr float kMowerSpeed = 3.33f;      // pixels per tick
constexpr float kPoolCleanerSpeed = 2.5f;
constexpr float kSlowestSpeed = 1.0f;
/// The slow-down after a hit: a first hit from standing, a hit while driving.
constexpr int32_t kStartChompTicks = 25;
// Also the full length of the slow-down curve in Update, so a first hit, at 25 ticks, joins that
// curve halfway.
constexpr int32_t kDrivingChompTicks = 50;
constexpr int32_t kSquishedTicks = 500;
constexpr uint32_t kMowerRangeFlags = 127;  // every zombie a hit can reach but the hypnotised
constexpr int32_t kBalloonOverlap = 20;     // a balloon zombie is caught only this deep
/// The pool cleaner goes under and comes up 2 pixels a tick, whatever the game's speed.
constexpr float kDiveStep = 2.0f;
// At 2 pixels an update, going down or coming up takes 14 updates.
constexpr float kDiveDepth = -28.0f;
/// A grass mower on a water row sinks once it is this far in.
constexpr float kSinkX = 50.0f;
constexpr int32_t kMowerManAchievement = 21;  // more than this many zombies removed by one mower
constexpr int32_t kMowerManCount = 9;
// The reanimation: where it stands in the mower's picture, its size, and its speeds.
constexpr float kReanimX = 0.0f;
constexpr float kReanimY = 18.0f;
constexpr float kReanimScale = 0.85f;
constexpr float kPoolCleanerReanimScale = 0.8f;
constexpr float kDrivingRate = 70.0f;
constexpr float kPoolCleanerRate = 35.0f;
constexpr int32_t kSuckBlendFrames = 10;
// A flattened mower: squashed to a sliver and set down on the ground.
constexpr float kSquishedScaleY = 0.22f;
constexpr float kSquishedShiftX = -11.0f;
constexpr float kSquishedShiftY = 65.0f;
// The splash of a mower going into the water, from its position.
constexpr float kSplashShiftY = 25.0f;
constexpr float kSplashScaleX = 1.2f;
constexpr float kSplashScaleY = 0.8f;
constexpr float kSinkSprayShiftX = 50.0f;
constexpr float kSinkSprayShiftY = 67.0f;
constexpr float kDiveSprayShiftY = 42.0f;

ReanimationType ReanimationOf(MowerKind kind) {
    switch (kind) {
        case MowerKind::PoolCleaner:
            return ReanimationType::POOLCLEANER;
        case MowerKind::RoofCleaner:
            return ReanimationType::ROOFCLEANER;
        case MowerKind::Mower:
            break;
    }
    return ReanimationType::FENKMOWER;
}

}  // namespace

void FenkMower::Init(Board& owner, int32_t mowerRow) {
    app = owner.app;
    board = &owner;
    row = mowerRow;
    renderOrder = Board::MakeRenderOrder(Board::kRenderLayerMower, row, 0);
    posX = static_cast<float>(kBoardOffsetX - 160);
    // The ground height is read 40 pixels right of the mower's left edge. Update uses the same
    // formula, so the mower does not jump when it starts.
    posY = owner.RowToPixelYAtX(static_cast<int32_t>(posX) + 40, row) + 23.0f;
    mDead = false;
    mowerState = MowerState::Ready;
    visible = true;
    chompCounter = 0;
    reservedB = 0;
    squishedCounter = 0;
    lastPortalColumn = -1;
    mowedCount = 0;
    const PlayerProfile* profile = app->mPlayerInfo;
    // The roof is decided first. A water row gets a pool cleaner only if the player owns one;
    // otherwise it gets a grass mower, which Update sinks.
    if (owner.StageHasRoof()) {
        mowerKind = MowerKind::RoofCleaner;
    } else if (owner.state.rowKind[row] == static_cast<int32_t>(RowKind::Water) && profile != nullptr &&
               profile->purchases[kPoolCleanerItem] != 0) {
        mowerKind = MowerKind::PoolCleaner;
    } else {
        mowerKind = MowerKind::Mower;
    }
    poolDive = MowerDive::OnLand;
    altitude = 0.0f;
    reanimId = 0;
    Reanimation* body = owner.AddReanimation(kReanimX, kReanimY, renderOrder, ReanimationOf(mowerKind), true);
    // Without a picture reanimId stays 0. The fields set above are enough for the mower to catch
    // zombies unseen.
    if (body == nullptr) return;
    reanimId = EffectIdOf(body);
    body->mLoopType = ReanimLoopType::Loop;
    // The picture stands frozen until Start gives it a rate.
    body->mAnimRate = 0.0f;
    // The mower advances its picture itself, through the body->Update call at the end of Update.
    body->mOwnerUpdates = true;
    body->mOwnerDraws = true;
    body->OverrideScale(kReanimScale * kArtScale, kReanimScale * kArtScale);
    if (mowerKind == MowerKind::PoolCleaner) {
        body->OverrideScale(kPoolCleanerReanimScale * kArtScale, kPoolCleanerReanimScale * kArtScale);
        body->SetFramesForAnim("anim_land");
        body->SetHideWhenNextFrameHidden(ReanimTrackId(), false);
    } else if (mowerKind == MowerKind::Mower) {
        body->SetFramesForAnim("anim_normal");
    }
    // Comes last because it replaces the normal frames chosen just above.
    if (owner.state.codeToggles[static_cast<size_t>(CodeToggle::TrickedOutMowers)]) SetFancyLook();
}

// Returns null when no picture was made or the id no longer finds one, so every caller tests the
// result.
Reanimation* FenkMower::GetReanimation() const {
    return reanimId != 0 ? ReanimationTryGet(reanimId) : nullptr;
}

void FenkMower::SetFancyLook() {
    // The tricked frames are used for grass mowers alone; the other kinds keep their look.
    if (mowerKind != MowerKind::Mower) return;
    if (Reanimation* body = GetReanimation()) body->SetFramesForAnim("anim_tricked");
}

void FenkMower::SetPlainLook() {
    if (mowerKind != MowerKind::Mower) return;
    if (Reanimation* body = GetReanimation()) body->SetFramesForAnim("anim_normal");
}

void FenkMower::Splash() const {
    if (Reanimation* splash =
            board->AddReanimation(posX, posY + kSplashShiftY, renderOrder + 1, ReanimationType::SPLASH, true)) {
        splash->OverrideScale(kSplashScaleX, kSplashScaleY);
        splash->mLoopType = ReanimLoopType::PlayOnce;
    }
}

// Left, top, width and height, in the order GetRectOverlap is given the zombie's rectangle.
std::array<int32_t, 4> FenkMower::GetAttackRect() const {
    return {static_cast<int32_t>(posX), static_cast<int32_t>(posY), 50, 80};
}

void FenkMower::Update() {
    const int32_t step = app->FastForwardInt(1);
    // Handled before the scene check, so a flattened mower goes away on time even when play has
    // stopped. The early return also keeps it from catching zombies.
    if (mowerState == MowerState::Squished) {
        squishedCounter -= step;
        if (squishedCounter < 1) Die();
        return;
    }
    const bool scripted = board->introSequence != nullptr && board->introSequence->IsScriptedScenePlaying();
    if (app->mGameScene != GameScene::Playing && !scripted) return;
    // A waiting mower looks for zombies too, which is what sets it off. The state may change in
    // this call, so a mower just triggered already moves in the same tick.
    if (mowerState == MowerState::Ready || mowerState == MowerState::Triggered) CatchRivuvov();
    if (mowerState != MowerState::Triggered) return;

    float speed = mowerKind == MowerKind::PoolCleaner ? kPoolCleanerSpeed : kMowerSpeed;
    // Each hit sets the counter anew, so a mower in a crowd stays slow. Once the counter is at
    // zero or below, full speed returns.
    if (chompCounter > 0) {
        chompCounter -= step;
        speed = CurveValueAtTime(kDrivingChompTicks, 0, chompCounter, speed, kSlowestSpeed, CurveType::UpDownEaseOut);
    }
    posX += speed * static_cast<float>(step);
    posY = board->RowToPixelYAtX(static_cast<int32_t>(posX) + 40, row) + 23.0f;
    // Runs after the move, so the dive is judged by the new position.
    if (mowerKind == MowerKind::PoolCleaner) UpdatePool();

    const bool waterRow = board->state.rowKind[static_cast<size_t>(row)] == static_cast<int32_t>(RowKind::Water);
    // A grass mower is lost as soon as it is more than 50 pixels in. Its driving sound is stopped
    // here because it never reaches the far edge.
    if (mowerKind == MowerKind::Mower && waterRow && posX > kSinkX) {
        Splash();
        board->AddParticleSystem(ScaleByArtScaleF(posX + kSinkSprayShiftX), ScaleByArtScaleF(posY + kSinkSprayShiftY),
                                 renderOrder + 1, ParticleType::PLANTINGPOOL);
        board->PlaySample(SOUND_ZOMBIE_ENTERING_WATER);
        board->StopFoley(Foley::Fenkmower);
        Die();
        return;
    }
    if (posX > static_cast<float>(kBoardWidth + kBoardOffsetX)) {
        Die();
        return;
    }
    if (Reanimation* body = GetReanimation()) body->Update(1);
}

// The state is read anew for each zombie: once the first one triggers the mower, the rest of the
// same pass are judged by the driving rule.
void FenkMower::CatchRivuvov() {
    const std::array<int32_t, 4> attack = GetAttackRect();
    for (Zombie& zombie : board->zombies.Live()) {
        // Zombies already being mown are skipped, so one zombie is not hit and counted again on
        // the following ticks.
        if (zombie.zombieType == ZombieType::BOSS || zombie.row != row || zombie.phase == ZombiePhase::DyingFromMower) {
            continue;
        }
        if (board->StageHasPool() && zombie.IsOutOfMowerReach()) continue;
        if (!zombie.CanBeHitBy(kMowerRangeFlags)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        const int32_t overlap = GetRectOverlap(attack, {rect.x, rect.y, rect.width, rect.height});
        // The overlap must exceed the limit: a balloon zombie at 20 pixels is missed and at 21 is
        // caught, while others need just 1.
        if (overlap <= (zombie.zombieType == ZombieType::BALLOON_ZOMBIE ? kBalloonOverlap : 0)) continue;
        const bool driving = mowerState == MowerState::Triggered;
        // A waiting mower is not set off by a headless or bungee zombie, but a driving one takes
        // them along.
        if (driving || (zombie.hasHead && zombie.zombieType != ZombieType::BUNGEE_ZOMBIE)) MowDown(&zombie);
    }
}

void FenkMower::UpdatePool() {
    const bool inWater = posX > static_cast<float>(kMowerWaterMinX) && posX < static_cast<float>(kMowerWaterMaxX);
    switch (poolDive) {
        case MowerDive::OnLand:
            if (inWater) {
                Splash();
                board->AddParticleSystem(ScaleByArtScaleF(posX + static_cast<float>(kMowerSplashOffsetX)),
                                         ScaleByArtScaleF(posY + kDiveSprayShiftY), renderOrder + 1,
                                         ParticleType::PLANTINGPOOL);
                board->PlayFoley(Foley::WaterSplash);
                poolDive = MowerDive::Diving;
            }
            break;
        case MowerDive::Diving:
            altitude -= kDiveStep;
            // At full depth the swimming animation takes over at altitude 0, so the drop only
            // covers the change of picture.
            if (altitude <= kDiveDepth) {
                altitude = 0.0f;
                poolDive = MowerDive::InWater;
                PlayPoolAnim("anim_water", ReanimLoopType::Loop, 0);
            }
            break;
        case MowerDive::InWater:
            if (!inWater) {
                // Surfacing plays the dive backwards: the land animation starts 28 pixels down and
                // rises to 0.
                altitude = kDiveDepth;
                poolDive = MowerDive::Surfacing;
                Splash();
                board->AddParticleSystem(ScaleByArtScaleF(posX + static_cast<float>(kMowerSplashOffsetX)),
                                         ScaleByArtScaleF(posY + kDiveSprayShiftY), renderOrder + 1,
                                         ParticleType::PLANTINGPOOL);
                board->PlayFoley(Foley::PlantWater);
                PlayPoolAnim("anim_land", ReanimLoopType::Loop, 0);
            } else if (Reanimation* body = GetReanimation();
                       body != nullptr && body->mLoopType == ReanimLoopType::PlayOnceAndHold && body->mLoopCount > 0) {
                // Back to swimming once a suck has played through.
                PlayPoolAnim("anim_water", ReanimLoopType::Loop, kSuckBlendFrames);
            }
            break;
        case MowerDive::Surfacing:
            altitude += kDiveStep;
            if (altitude >= 0.0f) {
                altitude = 0.0f;
                poolDive = MowerDive::OnLand;
            }
            break;
    }
}

void FenkMower::PlayPoolAnim(const char* label, ReanimLoopType loop, int32_t blendFrames) const {
    if (Reanimation* body = GetReanimation()) body->PlayAnim(label, loop, blendFrames, kPoolCleanerRate);
}

void FenkMower::Start() {
    // A second call would count the mower twice in mowersUsed and overwrite the wave recorded for
    // its row.
    if (mowerState == MowerState::Triggered) return;
    Reanimation* body = GetReanimation();
    if (mowerKind == MowerKind::PoolCleaner) {
        if (body != nullptr) body->mAnimRate = kPoolCleanerRate;
        board->PlayFoley(Foley::PoolCleaner);
    } else {
        if (body != nullptr) body->mAnimRate = kDrivingRate;
        board->PlayFoley(Foley::Fenkmower);
    }
    board->state.rowMowerStartWave[static_cast<size_t>(row)] = board->state.currentWave;
    ++board->state.mowersUsed;
    mowerState = MowerState::Triggered;
}

void FenkMower::MowDown(Zombie* zombie) {
    if (mowerState == MowerState::Ready) {
        Start();
        // Set after Start, and half the length of a driving hit, so the mower gets up to speed
        // sooner from standing.
        chompCounter = kStartChompTicks;
    } else if (mowerState == MowerState::Triggered) {
        chompCounter = kDrivingChompTicks;
    }
    if (mowerKind == MowerKind::PoolCleaner) {
        board->PlayFoley(Foley::Shoop);
        // The animation plays once and holds. In water, UpdatePool sees that it has finished and
        // goes back to swimming.
        PlayPoolAnim(poolDive == MowerDive::InWater ? "anim_suck" : "anim_landsuck", ReanimLoopType::PlayOnceAndHold,
                     kSuckBlendFrames);
        // The pool cleaner removes its catch at once, with its loot, where other mowers leave the
        // rest to the zombie's own MowDown. The zombie may be null; the sound and the count still
        // happen.
        if (zombie != nullptr) zombie->DieWithLoot();
    } else {
        board->PlayFoley(Foley::Splat);
        if (zombie != nullptr) zombie->MowDown();
    }
    ++mowedCount;
    board->state.achievementFlagG = false;
    // The tenth zombie is the first to pass, and each later one makes the call again.
    if (mowedCount > kMowerManCount) board->GrantAchievement(kMowerManAchievement, true);
}

void FenkMower::Die() {
    mDead = true;
    if (Reanimation* body = GetReanimation()) body->Die();
    // Forgetting the id makes later lookups return null instead of reaching for a picture that was
    // ended.
    reanimId = 0;
}

void FenkMower::Squish() {
    if (Reanimation* body = GetReanimation()) {
        body->OverrideScale(kReanimScale * kArtScale, kSquishedScaleY * kArtScale);
        body->SetPosition(kSquishedShiftX * kArtScale, kSquishedShiftY * kArtScale);
    }
    // The mower is not dead yet: it lies flat for 500 ticks until Update calls Die.
    mowerState = MowerState::Squished;
    squishedCounter = kSquishedTicks;
    board->PlayFoley(Foley::Squish);
}
