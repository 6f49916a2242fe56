// The boss: a robot across every row that summons, stamps, drops bungees, throws its RV and lowers its head to
// spit a rolling fire or ice ball; only its lowered head can be hurt.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "framework/graphics/Graphics.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/FenkMower.h"
#include "game/engine/Attachment.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// PlayBodyAnim takes its loop mode as an integer in this code, while Reanimation::PlayAnim gets
// the enum itself, hence these two cast constants.
constexpr auto kOnce = static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold);
constexpr auto kLoop = static_cast<int32_t>(ReanimLoopType::Loop);

// The boss's phases beyond the named ones.
constexpr auto kIdle = static_cast<P>(79);
// UpdateBoss switches on the raw phase numbers, so these values must stay in step with its case
// labels, and with the 82 to 84 test in DrawBossPart.
constexpr auto kCall = static_cast<P>(80);
constexpr auto kStomp = static_cast<P>(81);
constexpr auto kBungeeDown = static_cast<P>(82);
constexpr auto kBungeeHold = static_cast<P>(83);
constexpr auto kBungeeUp = static_cast<P>(84);
constexpr auto kVanThrow = static_cast<P>(85);
constexpr auto kHeadDown = static_cast<P>(86);
constexpr auto kHeadIdle = P::BossHeadDown87;
// The numbers do not follow the order of play: the head comes down in 86, waits in 87, spits in
// 89, rests in 88 and goes up in 90.
constexpr auto kHeadRecover = P::BossHeadDown88;
constexpr auto kHeadSpit = P::BossHeadDown89;
constexpr auto kHeadUp = P::BossLast;

constexpr int32_t kDriverOffsetX = 28;
constexpr int32_t kDriverOffsetY = -84;
constexpr float kDriverScale = 1.2f;

// Where the summons walk out and the ball is let go, from the board's left edge.
constexpr int32_t kSummonX = 600;
constexpr int32_t kBallLaunchX = 550;
// The ball's reanimation is placed this far left of the launch point, while its height is taken
// from the ground at the launch point itself.
constexpr float kBallDrawOffsetX = 95.0f;
constexpr float kBallLift = 90.0f;
// The ball is removed once its left side is more than 180 units before the board's left edge, so
// it rolls fully past the first column.
constexpr int32_t kBallEndBeforeBoard = 180;
constexpr int32_t kLayerBossParts = 307000;
constexpr int32_t kLayerTrails = 301000;
constexpr int32_t kLayerEffects = 400000;

// Age limits in ticks for what a summon may be: below 3500 a plain zombie, 3500 to 7999 a
// conehead, 8000 to 12499 a buckethead, and from 12500 on a pick from kSummons.
constexpr int32_t kBossAgePlain = 3500;
constexpr int32_t kBossAgeCone = 7999;
constexpr int32_t kBossAgeBucket = 12499;

// The summon list; a gargantuar (the last) never comes into row 0.
constexpr std::array<ZombieType, 12> kSummons = {
    CONEHEAD_ZOMBIE, BUCKETHEAD_ZOMBIE, FOOTBALL_ZOMBIE, POLE_VAULTING_ZOMBIE, JACK_IN_THE_BOX_ZOMBIE, LADDER_ZOMBIE,
    ZOMBONI,         CATAPULT_ZOMBIE,   POGO_ZOMBIE,     NEWSPAPER_ZOMBIE,     SCREEN_DOOR_ZOMBIE,     GARGANTUAR};

// Offsets on the boss_head track where BossDamageEffects hangs its smoke. The order matters: the
// first two are used at normal damage, the third only when health is very low.
struct SparkSpot {
    float x;
    float y;
};
constexpr std::array<SparkSpot, 3> kSparkSpots = {SparkSpot{120.0f, 30.0f}, SparkSpot{205.0f, 58.0f},
                                                  SparkSpot{193.0f, 27.0f}};

// A missing body counts as not ended, so a phase holds where it is. A looping animation also
// counts as ended after its first pass.
bool AnimEnded(const Reanimation* body) {
    return body != nullptr && body->mLoopCount > 0;
}

// The time is a fraction of the current animation, with 1.0 at its end, so the trigger points
// below depend on which animation the phase has started.
bool At(Reanimation* body, float time) {
    return body != nullptr && body->ShouldTriggerTimedEvent(time);
}

// An id can still lead to a reanimation already marked dead. That case and the id 0 both come back
// as null, so callers need only one test.
Reanimation* Live(PoolId id) {
    Reanimation* reanimation = id != 0 ? ReanimationTryGet(id) : nullptr;
    return reanimation != nullptr && !reanimation->mDead ? reanimation : nullptr;
}

// The phase logic tests these countdowns with == 0, so they must not go below it. With 2 left and
// a step of 3 the result is 0, not -1, and the action still comes due.
void CountDown(int32_t& countdown, int32_t step) {
    if (countdown > 0) countdown = std::max(countdown - step, 0);
}

// No bounds check is made, so callers must pass a valid index. They do so by a clamp or by drawing
// it from a range that fits their label table.
const char* Numbered(const char* const* labels, int32_t index) {
    return labels[static_cast<size_t>(index)];
}

/// A ball's place in board units (its overlay is in screen units).
Kavo::TPoint<float> BallPlace(const Reanimation& ball) {
    // The inverse of the SetPosition call in UpdateBossBall, which multiplies by the same scale.
    // Board lookups and particles need the unscaled place.
    const float scale = GetArtScale();
    return {ball.mOverlayMatrix.m02 / scale, ball.mOverlayMatrix.m12 / scale};
}

}  // namespace

// ---- Set-up ----

void Zombie::SetUpBossReanim() {
    Reanimation* body = BodyReanim();
    if (body == nullptr || board == nullptr) return;
    // The groups let DrawBossPart draw the robot in separate slices. Tracks given no group here
    // stay in group 0, which is its part 2.
    body->AssignRenderGroupToPrefix("Boss_innerleg", 4);
    body->AssignRenderGroupToPrefix("Boss_outerleg", 5);
    body->AssignRenderGroupToPrefix("Boss_body2", 5);
    body->AssignRenderGroupToPrefix("Boss_innerarm", 6);
    body->AssignRenderGroupToPrefix("Boss_RV", 6);
    Reanimation* driver = board->AddReanimation(0.0f, 0.0f, 0, ReanimationType::ZOMBIE_BOSS_DRIVER, true);
    if (driver == nullptr) return;
    driver->PlayAnim("anim_idle", ReanimLoopType::Loop, 0, 18.0f);
    // Only the id is kept. Later uses go through Live, so a driver that has gone is simply
    // skipped.
    extraHeadReanimId = EffectIdOf(driver);
    body->mFrameBasePose = 0;
    driver->OverrideScale(kDriverScale, kDriverScale);
    // The offset is in the layout's own units, as the plant heads' are.
    driver->SetPosition(static_cast<float>(kDriverOffsetX), static_cast<float>(kDriverOffsetY));
    if (body->HasTrack("boss_head2")) driver->AttachToTrackOf(body, "boss_head2");
}

// ---- Update ----

void Zombie::UpdateBoss() {
    Reanimation* body = BodyReanim();
    // While seeds are being chosen the boss only walks on the spot with two thumps per cycle.
    // Returning here keeps its phases, countdowns and ball untouched.
    if (app != nullptr && app->mGameScene == GameScene::SeedChoice) {
        if (At(body, 0.24f) || At(body, 0.79f)) {
            PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
            if (board != nullptr) board->ShakeBoard(1, 4);
            Vibrate();
        }
        return;
    }
    // Runs before the freeze test, so a ball already rolling keeps going while the boss is frozen.
    // A ball launched further down in this update gets its first move in the next one.
    UpdateBossBall();
    Reanimation* driver = Live(extraHeadReanimId);
    // Freezing stops the driver and the four attack countdowns, but the phase switch below still
    // runs.
    if (frozenCountdown > 0) {
        if (driver != nullptr) driver->mAnimRate = 0.0f;
    } else {
        const int32_t step = app != nullptr ? app->FastForwardInt(1) : 1;
        // These decide which attack comes next. phaseCountdown, the wait within a phase, is not
        // among them.
        for (int32_t* countdown : {&specialCountdown, &bossBungeeCountdown, &bossStampCountdown, &bossHeadCountdown}) {
            CountDown(*countdown, step);
        }
        if (driver != nullptr) {
            if (chillCountdown > 0) {
                // A rate of exactly 0 is what freezing leaves behind, so only that is set back to
                // 12. Other rates, such as the 36 of anim_drive, are left alone when there is no
                // chill.
                driver->mAnimRate = 6.0f;
            } else if (driver->mAnimRate == 0.0f) {
                driver->mAnimRate = 12.0f;
            }
        }
    }

    switch (static_cast<int32_t>(phase)) {
        case 78:
            BossStartWaiting();
            break;
        case 79:
            // Health 1 marks a beaten boss. It is tested before the wait, so a boss beaten with
            // its head down starts dying on its first idle update, once the head has gone up and
            // BossStartWaiting has run.
            if (bodyHealth == 1) {
                DieWithAnimation(0);
                break;
            }
            if (phaseCountdown > 0) break;
            // A new damage level outranks every countdown. It is stored before the attack starts,
            // so each change sets off one attack: bungees at level 1, the van otherwise.
            if (const int32_t level = GetBodyDamageLevel(); level != bossState) {
                bossState = level;
                if (level == 1) {
                    BossStartBungees();
                } else {
                    BossStartVan();
                }
            } else if (bossStampCountdown == 0) {
                BossStartStamp();
            } else if (bossBungeeCountdown == 0) {
                const bool long_ = app != nullptr && (app->IsAdventureMode() || app->IsQuickPlayMode());
                // Any result but 0 means bungees, so the van comes up once in four in adventure
                // and quick play, and once in two elsewhere.
                if (Kavo::RandomInt(long_ ? 4 : 2) != 0) {
                    BossStartBungees();
                } else {
                    // BossStartVan does not touch this countdown, so it is restarted here. Left at
                    // 0, it would come due again and hold back the head and the summons.
                    bossBungeeCountdown = RandomIntRange(4000, 5000);
                    BossStartVan();
                }
            } else if (bossHeadCountdown == 0) {
                BossStartHead();
            } else if (specialCountdown == 0) {
                BossStartSummon();
            } else {
                phaseCountdown = RandomIntRange(100, 200);
            }
            break;
        case 80:
            // The timed event is tested before the end of the animation, because BossStartWaiting
            // replaces the animation that the event time refers to.
            if (At(body, 0.6f)) BossSummonZombie();
            if (AnimEnded(body)) BossStartWaiting();
            break;
        case 81:
            // The stamps on the two lower row pairs land slightly later in their animations, at
            // 0.55 instead of 0.5.
            if (At(body, targetRow > 1 ? 0.55f : 0.5f)) BossStamp();
            if (AnimEnded(body)) BossStartWaiting();
            break;
        case 82:
            // No end test is needed here: BossDropBungees moves the phase on itself, and the enter
            // animation then holds its last frame while the bungees work.
            if (At(body, 0.4f)) BossDropBungees();
            break;
        case 83:
            if (BossBungeesDone()) BossReleaseBungees();
            break;
        case 84:
            if (AnimEnded(body)) BossStartWaiting();
            break;
        case 85:
            if (At(body, 0.65f)) BossVanLands();
            if (AnimEnded(body)) BossStartWaiting();
            break;
        case 86:
            // Smoke is hung on the head only at damage level 2, as it comes down. Phase 90 takes
            // it off again once the head is back up.
            if (At(body, 0.37f) && GetBodyDamageLevel() == 2) BossDamageEffects(true);
            if (At(body, 0.55f)) PlayFoley(static_cast<int32_t>(Foley::Hydraulic));
            if (AnimEnded(body)) {
                phase = kHeadIdle;
                PlayBodyAnim("anim_head_idle", kLoop, 20, 12.0f);
                phaseCountdown = 500;
            }
            break;
        case 87:
            // Defeat goes first, so a boss beaten during the wait does not spit. While it is
            // entering or spitting, health 1 is acted on only when phase 87 or 88 is reached.
            if (bodyHealth == 1) {
                BossHeadDefeated();
            } else if (phaseCountdown <= 0) {
                BossStartSpit();
            }
            break;
        case 89:
            // The burst at the jaw comes just ahead of the ball, so the ball appears out of it.
            if (At(body, 0.37f)) BossBallBurst();
            if (At(body, 0.42f)) BossLaunchBall();
            if (AnimEnded(body)) {
                if (driver != nullptr) driver->PlayAnim("anim_idle", ReanimLoopType::Loop, 20, 18.0f);
                phase = kHeadRecover;
                PlayBodyAnim("anim_head_idle", kLoop, 20, 12.0f);
                phaseCountdown = 300;
            }
            break;
        case 88:
            if (bodyHealth == 1) {
                BossHeadDefeated();
            } else if (phaseCountdown <= 0) {
                phase = kHeadUp;
                PlayBodyAnim("anim_head_leave", kOnce, 20, 12.0f);
            }
            break;
        case 90:
            // Chill ends partway through the rise, and UpdateAnimSpeed must follow so that the
            // body's speed reflects the cleared countdown.
            if (At(body, 0.23f)) {
                chillCountdown = 0;
                UpdateAnimSpeed();
            }
            if (At(body, 0.48f) || At(body, 0.8f)) PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
            if (AnimEnded(body)) {
                BossDamageEffects(false);
                BossStartWaiting();
            }
            break;
        default:
            break;
    }
}

// ---- Phase starts ----

void Zombie::BossStartWaiting() {
    // Every attack ends here. The pause of 100 to 200 ticks must run out before idle picks the
    // next one.
    phase = kIdle;
    phaseCountdown = RandomIntRange(100, 200);
    PlayBodyAnim("anim_idle", kLoop, 0, 6.0f);
}

void Zombie::BossStartSummon() {
    RemoveColdEffects();
    phase = kCall;
    // Summons come faster as damage grows: 450 to 550 ticks apart at state 0, 350 to 450 at state
    // 1 and 150 to 250 after that.
    specialCountdown = bossState == 0   ? RandomIntRange(450, 550)
                       : bossState == 1 ? RandomIntRange(350, 450)
                                        : RandomIntRange(150, 250);
    // The row is fixed now, since the animation depends on it, and it is picked as for a plain
    // zombie. The actual type is chosen only at 0.6 of the animation, in BossSummonZombie.
    targetRow = board != nullptr ? board->PickZombieRow(ZOMBIE) : 0;
    static constexpr const char* kLabels[] = {"anim_spawn_1", "anim_spawn_2", "anim_spawn_3", "anim_spawn_4",
                                              "anim_spawn_5"};
    PlayBodyAnim(Numbered(kLabels, std::clamp(targetRow, 0, 4)), kOnce, 20, 12.0f);
    PlayFoley(static_cast<int32_t>(Foley::HydraulicShort));
}

ZombieType Zombie::BossSummonType() const {
    if (ageTicks < kBossAgePlain) return ZOMBIE;
    if (ageTicks <= kBossAgeCone) return CONEHEAD_ZOMBIE;
    if (ageTicks <= kBossAgeBucket) return BUCKETHEAD_ZOMBIE;
    // For row 0 the count is 11 instead of 12, which cuts off the last entry. The gargantuar must
    // therefore stay at the end of kSummons.
    const int32_t count =
        targetRow == 0 ? static_cast<int32_t>(kSummons.size()) - 1 : static_cast<int32_t>(kSummons.size());
    return PickRandomElement(kSummons.data(), count);
}

void Zombie::BossSummonZombie() {
    if (board == nullptr) return;
    Zombie* summoned = board->AddZombieInRow(BossSummonType(), targetRow, 0);
    if (summoned == nullptr) return;
    // The float position and its integer copy are set together, so code reading either one sees
    // the same place straight away.
    summoned->posX = static_cast<float>(kSummonX + kBoardOffsetX);
    summoned->x = static_cast<int32_t>(summoned->posX);
}

void Zombie::BossStartStamp() {
    RemoveColdEffects();
    phase = kStomp;
    // Restarted before the search for targets, so a stamp that finds none still waits its full
    // time before the next try.
    bossStampCountdown = RandomIntRange(5500, 6500);
    if (board == nullptr) return;
    std::array<int32_t, 4> candidates{};
    int32_t count = 0;
    // Each candidate r stands for the row pair r and r + 1, so four cover five rows. The break
    // adds a pair once however many plants it holds, which keeps the array within 4 and the odds
    // even. A lone plant in row 2, column 6 makes pairs 1 and 2 candidates.
    for (int32_t r = 0; r <= 3; ++r) {
        for (const Plant& plant : board->plants.Live()) {
            if ((plant.row == r || plant.row == r + 1) && plant.column > 4 && !plant.NotOnGround()) {
                candidates[static_cast<size_t>(count++)] = r;
                break;
            }
        }
    }
    // With nothing to stamp on the idle animation runs on, and its 0.5 point lands on empty ground.
    if (count == 0) return;
    targetRow = PickRandomElement(candidates.data(), count);
    static constexpr const char* kLabels[] = {"anim_stomp_1", "anim_stomp_2", "anim_stomp_3", "anim_stomp_4"};
    PlayBodyAnim(Numbered(kLabels, targetRow), kOnce, 20, 12.0f);
    PlayFoley(static_cast<int32_t>(Foley::HydraulicShort));
}

// Covers two rows, firstRow and the one below, and the columns from firstColumn to lastColumn
// inclusive. Both the stamp and the van use it.
void Zombie::BossCrushBlock(int32_t firstRow, int32_t firstColumn, int32_t lastColumn) {
    if (board == nullptr) return;
    for (Plant& plant : board->plants.Live()) {
        if (plant.row != firstRow && plant.row != firstRow + 1) continue;
        if (plant.column < firstColumn || plant.column > lastColumn) continue;
        plant.CrushFlat();
    }
}

void Zombie::BossStamp() {
    if (board == nullptr) return;
    // Column 5 and everything to its right, the same columns that BossStartStamp searches with
    // column > 4.
    BossCrushBlock(targetRow, 5, std::numeric_limits<int32_t>::max());
    board->ShakeBoard(1, 4);
    PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
    Vibrate();
}

void Zombie::BossStartBungees() {
    RemoveColdEffects();
    phase = kBungeeDown;
    bossBungeeCountdown = RandomIntRange(4000, 5000);
    // The leftmost of three neighbouring columns. With 2, the bungees aim at columns 2, 3 and 4.
    // DrawBossPart shifts the arm by the same value.
    targetColumn = RandomIntRange(0, 2);
    PlayBodyAnim("anim_bungee_1_enter", kOnce, 20, 12.0f);
    PlayFoley(static_cast<int32_t>(Foley::HydraulicShort));
    PlayFoley(static_cast<int32_t>(Foley::BungeeScream));
}

void Zombie::BossDropBungees() {
    phase = kBungeeHold;
    if (board == nullptr) return;
    for (size_t i = 0; i < 3; ++i) {
        // Cleared first, so a bungee that fails to appear does not leave an id from an earlier
        // drop for BossBungeesDone to find.
        followerZombieIds[i] = 0;
        Zombie* bungee = board->AddZombieInRow(BUNGEE_ZOMBIE, 0, 0);
        if (bungee == nullptr) continue;
        // The id is taken before the target is picked, because the bungee may be gone afterwards
        // and the pointer could no longer be relied on.
        const PoolId id = board->zombies.GetId(bungee);
        bungee->PickBungeeTarget(targetColumn + static_cast<int32_t>(i));
        // A bungee that found no cell has gone again.
        Zombie* kept = board->ZombieTryToGet(id);
        if (kept == nullptr || kept->mDead) continue;
        kept->altitude = kept->posY - 50.0f;
        followerZombieIds[i] = id;
    }
}

bool Zombie::BossBungeesDone() const {
    if (board == nullptr) return true;
    bool anyLeft = false;
    for (size_t i = 0; i < 3; ++i) {
        const Zombie* bungee = board->ZombieTryToGet(followerZombieIds[i]);
        if (bungee == nullptr || bungee->mDead) continue;
        // One bungee on its way up is enough to end the hold, even if the others are still busy.
        // Otherwise it ends when none of the three is left.
        if (bungee->phase == P::BungeeLift) return true;
        anyLeft = true;
    }
    return !anyLeft;
}

void Zombie::BossReleaseBungees() {
    phase = kBungeeUp;
    if (board != nullptr) {
        for (size_t i = 0; i < 3; ++i) {
            Zombie* bungee = board->ZombieTryToGet(followerZombieIds[i]);
            // A bungee still held by butter when the robot withdraws is killed with its loot. The
            // others are left to finish on their own.
            if (bungee != nullptr && !bungee->mDead && bungee->butterCountdown > 0) bungee->DieWithLoot();
        }
    }
    PlayBodyAnim("anim_bungee_1_leave", kOnce, 20, 18.0f);
}

void Zombie::BossStartVan() {
    RemoveColdEffects();
    phase = kVanThrow;
    // The upper left cell of the block the van hits. Row 3 and column 2 are the furthest values,
    // since the block is two rows high and three columns wide.
    targetRow = RandomIntRange(0, 3);
    targetColumn = RandomIntRange(0, 2);
    PlayBodyAnim("anim_rv_1", kOnce, 20, 16.0f);
    PlayFoley(static_cast<int32_t>(Foley::HydraulicShort));
}

void Zombie::BossVanLands() {
    if (board == nullptr) return;
    // With targetRow 2 and targetColumn 1, the plants in rows 2 and 3, columns 1 to 3, are
    // crushed.
    BossCrushBlock(targetRow, targetColumn, targetColumn + 2);
    board->ShakeBoard(1, 2);
    board->PlaySample(SOUND_RVTHROW);
    Vibrate();
    // These fixed values replace whatever was left on the countdowns, so a summon is normally the
    // next attack due. At state 2 the 6500 also overwrites the shorter bungee wait that UpdateBoss
    // may have set.
    specialCountdown = 500;
    bossHeadCountdown = 5000;
    if (bossState > 0) bossStampCountdown = 4000;
    if (bossState == 2) bossBungeeCountdown = 6500;
}

void Zombie::BossStartHead() {
    phase = kHeadDown;
    // Unlike the other attacks, this one starts without RemoveColdEffects, so a chill can last
    // while the head is down. Phase 90 ends it.
    bossHeadCountdown = RandomIntRange(4000, 5000);
    PlayBodyAnim("anim_head_enter", kOnce, 20, 12.0f);
    PlayFoley(static_cast<int32_t>(Foley::HydraulicShort));
}

void Zombie::BossStartSpit() {
    // There is one id for the ball, so an old one must go before its row and kind are overwritten
    // below. Otherwise it would change row in mid-roll.
    if (Reanimation* ball = Live(bossBallReanimId)) ball->Die();
    bossBallReanimId = 0;
    phase = kHeadSpit;
    // Row and kind are drawn here, before the ball exists, because the animation and the glow
    // already show them. They must then stay unchanged while the ball rolls.
    bossBallRow = RandomIntRange(0, 4);
    bossBallIsFire = Kavo::RandomInt(2) == 0;
    static constexpr const char* kLabels[] = {"anim_head_attack_1", "anim_head_attack_2", "anim_head_attack_3",
                                              "anim_head_attack_4", "anim_head_attack_5"};
    PlayBodyAnim(Numbered(kLabels, bossBallRow), kOnce, 20, 12.0f);
    if (Reanimation* body = BodyReanim()) {
        // A null override brings back the track's own red art. It has to be set for fire too, or
        // the blue of an earlier ice ball would remain.
        body->SetTrackImageOverride("boss_eyeglow_red",
                                    bossBallIsFire ? nullptr : IMAGE_REANIM_ZOMBIE_BOSS_EYEGLOW_BLUE);
        body->SetTrackImageOverride("boss_mouthglow_red",
                                    bossBallIsFire ? nullptr : IMAGE_REANIM_ZOMBIE_BOSS_MOUTHGLOW_BLUE);
    }
    if (Reanimation* driver = Live(extraHeadReanimId)) driver->PlayAnim("anim_drive", ReanimLoopType::Loop, 20, 36.0f);
}

void Zombie::BossHeadDefeated() {
    phase = kHeadUp;
    // Twice the speed of the normal leave, 24 against 12. Phase 90 then leads to idle, where
    // health 1 starts the death animation.
    PlayBodyAnim("anim_head_leave", kOnce, 0, 24.0f);
    AddParticleAt(700.0f, 150.0f, kLayerEffects, static_cast<int32_t>(ParticleType::BOSSEXPLOSION));
    if (board != nullptr) board->PlaySample(SOUND_BOSSEXPLOSION);
    PlayFoley(static_cast<int32_t>(Foley::Gargantudeath));
    OnBossDefeated();
}

// ---- Its death ----

namespace {

// The moments of the death animation at which another explosion goes off on the robot.
constexpr std::array<float, 13> kDeathBlasts = {0.1f, 0.12f, 0.15f, 0.19f, 0.2f,  0.26f, 0.3f,
                                                0.4f, 0.42f, 0.5f,  0.58f, 0.61f, 0.71f};
constexpr float kDeathThump = 0.93f;
constexpr float kDeathFlag = 0.99f;

}  // namespace

// The body must not be null: At puts up with that, but the end test below reads it directly.
void Zombie::UpdateBossDying(Reanimation* body) {
    // Every moment is tested on each update, so blasts as close together as 0.19 and 0.2 are each
    // checked for themselves.
    for (const float moment : kDeathBlasts) {
        if (!At(body, moment)) continue;
        AddParticleAt(RandomFloatRange(600.0f, 750.0f), RandomFloatRange(50.0f, 300.0f), kLayerEffects,
                      static_cast<int32_t>(ParticleType::BOSSEXPLOSION));
        PlayFoley(static_cast<int32_t>(Foley::BossExplosion));
    }
    if (At(body, kDeathThump)) {
        if (board != nullptr) board->ShakeBoard(1, 2);
        PlayFoley(static_cast<int32_t>(Foley::BossExplosion));
        PlayFoley(static_cast<int32_t>(Foley::GargantuarThump));
        Vibrate();
    }
    Reanimation* driver = Live(extraHeadReanimId);
    if (driver != nullptr) {
        if (At(body, kDeathFlag)) {
            // The flag is raised near the end of the fall. A later update finds that animation
            // finished and switches to the waving loop.
            driver->PlayAnim("anim_flag", ReanimLoopType::PlayOnceAndHold, 20, 30.0f);
        } else if (driver->IsAnimPlaying("anim_flag") && driver->mLoopCount > 0) {
            driver->PlayAnim("anim_flag_loop", ReanimLoopType::Loop, 20, 17.0f);
        }
    }
    // The award falls once, when the robot lies still.
    const bool ended = body->mLoopCount > 0 || body->mAnimTime >= 1.0f;
    // The end condition stays true on later updates, so lootDropped is what stops a second award.
    if (ended && !lootDropped) {
        DropLoot();
        lootDropped = true;
    }
}

// ---- The ball ----

void Zombie::BossBallBurst() {
    Reanimation* body = BodyReanim();
    if (body == nullptr || board == nullptr) return;
    const int32_t jaw = body->FindTrackIndex("boss_jaw");
    if (jaw < 0) return;
    ReanimTransform transform;
    body->GetCurrentTrackTransform(jaw, transform);
    const float scale = GetArtScale();
    // The overlay and track offsets are in screen units. Their sum is divided by the art scale to
    // get board units before the fixed offset towards the mouth is added.
    const float jawX = (body->mOverlayMatrix.m02 + transform.x) / scale;
    const float jawY = (body->mOverlayMatrix.m12 + transform.y) / scale;
    ParticleSystem* burst = AddParticleAt(jawX + 100.0f, jawY + 50.0f, renderOrder + 2,
                                          static_cast<int32_t>(ParticleType::ZOMBIE_BOSS_FIREBALL));
    if (burst != nullptr && !bossBallIsFire) burst->OverrideImage(nullptr, IMAGE_ZOMBIE_BOSS_ICEBALL_PARTICLES);
    PlayFoley(static_cast<int32_t>(Foley::Bossboulderattack));
}

void Zombie::BossLaunchBall() {
    if (board == nullptr) return;
    const int32_t ballX = kBallLaunchX + kBoardOffsetX;
    // The ground height is read at the launch point because it can vary along a row. The ball's
    // origin sits 90 above it.
    const float ballY = board->RowToPixelYAtX(ballX, bossBallRow) - kBallLift;
    const ReanimationType type =
        bossBallIsFire ? ReanimationType::ZOMBIE_BOSS_FIREBALL : ReanimationType::ZOMBIE_BOSS_ICEBALL;
    Reanimation* ball =
        board->AddReanimation(static_cast<float>(ballX) - kBallDrawOffsetX, ballY, renderOrder + 1, type, true);
    if (ball != nullptr) {
        ball->PlayAnim("anim_form", ReanimLoopType::PlayOnceAndHold, 0, 16.0f);
        // The general update leaves the ball to its owner, and UpdateBossBall steps it by hand.
        ball->mOwnerUpdates = true;
        ball->mOwnerDraws = true;  // drawn as the boss's part 4
        if (bossBallIsFire) {
            // Group 7 is the part that DrawBossPart draws additively, so these tracks glow over
            // the ball.
            ball->AssignRenderGroupToTrack("additive", 7);
            ball->AssignRenderGroupToTrack("superglow", 7);
        } else {
            ball->AssignRenderGroupToTrack("ice_highlight", 7);
        }
        bossBallReanimId = EffectIdOf(ball);
    }
    if (Reanimation* driver = Live(extraHeadReanimId)) driver->PlayAnim("anim_laugh", ReanimLoopType::Loop, 20, 18.0f);
    PlayFoley(static_cast<int32_t>(Foley::HydraulicShort));
}

void Zombie::UpdateBossBall() {
    if (bossBallReanimId == 0 || board == nullptr) return;
    Reanimation* ball = Live(bossBallReanimId);
    // The ball can die elsewhere. Dropping the id here means later updates return at the first
    // line.
    if (ball == nullptr) {
        bossBallReanimId = 0;
        return;
    }
    const float scale = GetArtScale();
    // The step is read from the ball's own _ground track, so its speed across the lawn matches its
    // rolling animation.
    const float bx = BallPlace(*ball).x - ball->GetTrackVelocity("_ground");
    // The point 75 to the right of the ball's origin stands for where it touches the ground. The
    // same offset picks the column it crushes below.
    const float by = board->RowToPixelYAtX(static_cast<int32_t>(bx) + 75, bossBallRow) - kBallLift;
    ball->SetPosition(bx * scale, by * scale);
    if (bx < static_cast<float>(kBoardOffsetX - kBallEndBeforeBoard)) {
        ball->Die();
        bossBallReanimId = 0;
    }
    const int32_t crushX = static_cast<int32_t>(bx) + 75;
    const int32_t column = board->PixelToGridX(crushX, static_cast<int32_t>(by));
    // A negative column means the ball is off the grid and there is no square to squash.
    if (column >= 0) SquishAllInSquare(column, bossBallRow, 1);
    for (FenkMower& mower : board->mowers.Live()) {
        if (mower.mDead || mower.row != bossBallRow || mower.mowerState == MowerState::Squished) continue;
        // Only a mower strictly within the 50 units right of the ball's origin is hit. With the
        // ball at 100, one at 120 is flattened and one at 150 is not.
        if (mower.posX > bx && mower.posX < bx + 50.0f) mower.Flatten();
    }
    // The ball forms once, then rolls in a loop. From then on it is ordered by its row instead of
    // relative to the boss.
    if (ball->IsAnimPlaying("anim_form") && ball->mLoopCount > 0) {
        ball->PlayAnim("anim_role", ReanimLoopType::Loop, 0, 2.0f);
        ball->mRenderOrder = Board::MakeRenderOrder(kLayerBossParts, bossBallRow, 0);
    }
    if (ball->IsAnimPlaying("anim_role") && Kavo::RandomInt(10) == 0) {
        // The ball moves left, so 100 to 120 to the right of its origin is behind it. About one
        // update in ten leaves a trail there.
        const float tx = bx + 100.0f + Kavo::RandomFloat(20.0f);
        const float ty =
            board->RowToPixelYAtX(static_cast<int32_t>(bx) + 60, bossBallRow) + 90.0f + RandomFloatRange(-50.0f, 0.0f);
        AddParticleAt(
            tx, ty, Board::MakeRenderOrder(kLayerTrails, bossBallRow, 6),
            static_cast<int32_t>(bossBallIsFire ? ParticleType::FIREBALL_TRAIL : ParticleType::ICEBALL_TRAIL));
    }
    // Stepped last, so the position and velocity above belong to the same frame of the animation.
    ball->Update(1);
}

void Zombie::BossIceBallHitByFire(int32_t atRow) {
    // Fire affects only an ice ball in the row it passed through. A fire ball ignores it.
    if (atRow != bossBallRow || bossBallIsFire) return;
    Reanimation* ball = Live(bossBallReanimId);
    if (ball == nullptr) return;
    // The place is read before Die, since the shatter effect still needs it.
    const Kavo::TPoint<float> at = BallPlace(*ball);
    AddParticleAt(at.x + 80.0f, at.y + 80.0f, kLayerEffects, static_cast<int32_t>(ParticleType::ICEBALLDEATH));
    ball->Die();
    bossBallReanimId = 0;
    Board::RemoveParticleSystemsOfType(ParticleType::ICEBALL_TRAIL);
}

void Zombie::BossFireBallHitByIce() {
    // No row is checked here, unlike in BossIceBallHitByFire: ice puts out a fire ball wherever it
    // is.
    if (!bossBallIsFire || board == nullptr) return;
    Reanimation* ball = Live(bossBallReanimId);
    if (ball == nullptr) return;
    const Kavo::TPoint<float> at = BallPlace(*ball);
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    for (int32_t i = 0; i < 6; ++i) {
        // Six flames stand 60 degrees apart on a circle of radius 60. The first, at 90 degrees,
        // has sine 1 and cosine 0 and so lands 60 to the right of the centre; the fourth, at 270,
        // lands 60 to the left.
        const float angle = (90.0f + static_cast<float>(i) * 60.0f) * kDegrees;
        Reanimation* fire =
            board->AddReanimation(at.x + 80.0f + 60.0f * std::sin(angle), at.y + 40.0f + 60.0f * std::cos(angle),
                                  kLayerEffects, ReanimationType::FIRE, true);
        if (fire == nullptr) continue;
        fire->mLoopType = ReanimLoopType::PlayOnceFullLastFrame;
        // The flames skip the first fifth of their animation, and the random rates keep them from
        // burning in step.
        fire->mAnimTime = 0.2f;
        fire->mAnimRate = RandomFloatRange(20.0f, 25.0f);
    }
    ball->Die();
    bossBallReanimId = 0;
    Board::RemoveParticleSystemsOfType(ParticleType::FIREBALL_TRAIL);
}

// ---- Sparks ----

void Zombie::BossDamageEffects(bool add) {
    Reanimation* body = BodyReanim();
    if (body == nullptr || !body->HasTrack("boss_head")) return;
    ReanimatorTrackInstance* head = body->GetTrackInstance("boss_head");
    // Old smoke goes first in both cases, so repeated calls with add set do not pile it up, and a
    // call without it is a plain removal.
    Attachment::KillParticlesOfType(head->attachmentId, ParticleType::ZAMBONISMOKE, nullptr);
    if (!add || board == nullptr) return;
    // With a maximum of 1000, health 99 gives three plumes and 100 gives two.
    const size_t count = bodyHealth < bodyMaxHealth / 10 ? 3 : 2;
    for (size_t i = 0; i < count; ++i) {
        ParticleSystem* smoke = board->AddParticleSystem(0.0f, 0.0f, renderOrder + 1, ParticleType::ZAMBONISMOKE);
        const int32_t at = body->AttachParticleToTrack("boss_head", smoke, kSparkSpots[i].x, kSparkSpots[i].y);
        if (at < 0) continue;
        if (Attachment* attachment = Attachment::Resolve(head->attachmentId)) {
            // The value returned by AttachParticleToTrack is the slot in the head's attachment, so
            // the flags apply to the smoke just added.
            AttachEffect& entry = attachment->mEffects[static_cast<size_t>(at)];
            // The smoke vanishes with the head when that is hidden and does not take on its
            // colour, such as a damage flash or chill tint.
            entry.dontDrawIfParentHidden = true;
            entry.dontPropagateColor = true;
        }
    }
}

// ---- Drawing ----

void Zombie::DrawBossPart(Kavo::Graphics* g, int32_t part) {
    Reanimation* body = BodyReanim();
    const ZombieDrawPosition pos = GetDrawPos();
    switch (part) {
        case 0:
            DrawBody(g, pos, 4);
            break;
        case 1:
            DrawBody(g, pos, 5);
            break;
        case 2:
            DrawBody(g, pos, 0);
            break;
        case 3: {
            if (body == nullptr) break;
            // The shift below is for this one draw. Without putting the matrix back, it would add
            // up from frame to frame and move the other parts too.
            const KavoMatrix3 kept = body->mOverlayMatrix;
            const int32_t phaseNumber = static_cast<int32_t>(phase);
            if (phase == kVanThrow) {
                // One animation serves all targets and is moved to fit, 80 per column and 85 per
                // row. Row 1, column 0 needs no shift; row 3, column 2 gives 160 right and 170 -
                // 40 = 130 down, before scaling.
                body->mOverlayMatrix.m02 += static_cast<float>(targetColumn * 80) * kArtScale;
                body->mOverlayMatrix.m12 += static_cast<float>((targetRow - 1) * 85 - targetColumn * 20) * kArtScale;
            } else if (phaseNumber >= 82 && phaseNumber <= 84) {
                // The bungee arm moves sideways only: -23 for column 0, 57 for column 1 and 137
                // for column 2.
                body->mOverlayMatrix.m02 += static_cast<float>(targetColumn * 80 - 23) * kArtScale;
            }
            DrawBody(g, pos, 6);
            body->mOverlayMatrix = kept;
            break;
        }
        case 4: {
            Reanimation* ball = Live(bossBallReanimId);
            if (ball == nullptr) break;
            // The ball's position is on the board, not relative to the boss, so the boss's own
            // offset is taken out again. Working on a copy leaves the caller's translation and
            // draw mode unchanged.
            Kavo::Graphics onBoard(*g);
            onBoard.mTransX -= static_cast<float>(x) * kArtScale;
            onBoard.mTransY -= static_cast<float>(y) * kArtScale;
            ball->DrawRenderGroup(&onBoard, 0);
            onBoard.SetDrawMode(Kavo::DrawMode::Additive);
            // The order sets the look: the solid ball, then the additive glow, then group 8 on top
            // in normal mode.
            ball->DrawRenderGroup(&onBoard, 7);
            onBoard.SetDrawMode(Kavo::DrawMode::Normal);
            ball->DrawRenderGroup(&onBoard, 8);
            break;
        }
        default:
            break;
    }
}
