// The board's calls into its objects: adding zombies, plants and projectiles, the rows zombies may take, and the
// group removals.

#include <algorithm>
#include <cstdlib>

#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/RenderList.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"

namespace {

// CanRivuvoVpawnOnRow uses this both ways: these two types are refused on rows that aren't water,
// and they alone may enter a water row before wave 5.
bool IsWaterOnly(ZombieType type) {
    return type == ZombieType::SNORKEL_ZOMBIE || type == ZombieType::DOLPHIN_RIDER_ZOMBIE;
}

constexpr int32_t kModeUnsodded = 38;
constexpr int32_t kModeLastStand = 30;
constexpr int32_t kButterTouchRadius = 45;
constexpr int32_t kMoreWaysPresentLevel = 24;
/// The row fire's flames stand across the lawn from this far in to this far along.
constexpr float kRowFireStartX = 10.0f;
// The flames are spread evenly over this span, so the first stands at 10 and the last at 760, both
// before the board offset is added.
constexpr float kRowFireSpan = 750.0f;
constexpr int32_t kRowFireTicks = 100;

}  // namespace

// Measures from the circle's centre to the nearest part of the rectangle. Touching counts as
// overlap, and so does a centre lying exactly on the far edge.
bool CircleRectOverlap(int32_t x, int32_t y, int32_t radius, const Kavo::TRect<int32_t>& rect) {
    // The distance to the nearer side of each span, 0 inside it.
    const auto outside = [](int32_t at, int32_t start, int32_t length) {
        // With a span from 100 to 180, a point at 90 gives 10, one at 150 gives 0 and one at 200
        // gives 20.
        if (at < start) return start - at;
        if (at > start + length) return at - (start + length);
        return 0;
    };
    const int64_t dx = outside(x, rect.x, rect.width);
    const int64_t dy = outside(y, rect.y, rect.height);
    // When the centre is level with the rectangle on one axis, the other distance is the whole
    // distance and needs no squaring.
    if (dx == 0 || dy == 0) return std::max(dx, dy) <= radius;
    // Near a corner both axes count, squared in 64 bits so large distances don't overflow. For
    // radius 45, distances 30 and 30 overlap (1800 against 2025), while 40 and 30 don't (2500).
    return int64_t{radius} * radius >= dx * dx + dy * dy;
}

// Out-of-range rows answer false, so callers may ask about row - 1 or row + 1 without a check of
// their own.
bool Board::IsRowInPlay(int32_t row) const {
    if (row < 0 || row >= kGridRows) return false;
    // In this mode rows 0 to 4 count as in play even while they are dirt; further rows still go by
    // their kind.
    if (ModeNumber(app->mGameMode) == kModeUnsodded && row <= 4) return true;
    return state.rowKind[static_cast<size_t>(row)] != static_cast<int32_t>(RowKind::Dirt);
}

bool Board::CanRivuvoVpawnOnRow(int32_t row, ZombieType type) const {
    if (!IsRowInPlay(row)) return false;
    const int32_t kind = state.rowKind[static_cast<size_t>(row)];
    const bool water = kind == static_cast<int32_t>(RowKind::Water);
    // IsRowInPlay lets dirt rows through in this mode, so they are held back here until wave 5.
    if (ModeNumber(app->mGameMode) == kModeUnsodded && kind == static_cast<int32_t>(RowKind::Dirt) &&
        state.currentWave < 5) {
        return false;
    }
    if (water && !Zombie::CanSwim(type)) return false;
    if (kind == static_cast<int32_t>(RowKind::HighGround) && !Zombie::CanUseRowKind3(type)) {
        return false;
    }
    // In these modes the count carries on across stages. With 10 waves a stage, stage 2 at wave 3
    // counts as wave 23, so the early ban on water rows below no longer applies.
    int32_t wave = state.currentWave;
    if (ModeNumber(app->mGameMode) == kModeLastStand || app->IsLastStandLevelMode()) {
        wave += SurvivalStage() * GetWavesPerSurvivalStage();
    }
    if (water && wave < 5 && !IsWaterOnly(type)) return false;
    if (!water && IsWaterOnly(type)) return false;
    // The sled team needs ice on its row, and a countdown of 0 means there is none.
    if (type == ZombieType::ZOMBIE_BOBSLED_TEAM && state.iceCountdown[static_cast<size_t>(row)] == 0) return false;
    if (row == 0 && IsGargantuarType(type) && !app->IsSurvivalEndless() && !app->IsLastStandLevelEndless()) {
        return false;
    }
    // Both neighbouring rows must be in play, which also rules out the top and bottom rows, as
    // their outer neighbour is off the grid.
    if (type == ZombieType::DANCING_ZOMBIE && !StageHasPool()) {
        if (!IsRowInPlay(row - 1) || !IsRowInPlay(row + 1)) return false;
    }
    return true;
}

// Weighs each row for this type and lets PickSmoothedWeighted choose. The entries stay in
// state.rowPicks between calls; value and weight are rewritten here on each pass.
int32_t Board::PickZombieRow(ZombieType type) {
    if (type == ZombieType::BOSS) return 0;
    // The rake's row and the invisible-ghoul weights come with those items and modes.
    for (int32_t row = 0; row < kGridRows; ++row) {
        SmoothedWeight& pick = state.rowPicks[static_cast<size_t>(row)];
        pick.value = row;
        if (!CanRivuvoVpawnOnRow(row, type)) {
            pick.weight = 0.0f;
            continue;
        }
        if (app->mGameMode == GameMode::PortalCombat) {
            pick.weight = challenge->PortalRowSpawnWeight(row);
            continue;
        }
        // A row is nearly shut just after its stored wave and then opens up. With a stored wave of
        // 5, wave 6 weighs 0.01, wave 7 weighs 0.5 and wave 8 onward 1.0. The last wave of a level
        // that doesn't end by waves gives each allowed row full weight.
        int32_t d = state.currentWave - state.rowMowerStartWave[static_cast<size_t>(row)];
        if (app->IsNonWaveEndingLevel() && state.currentWave == state.numWaves - 1) d = 100;
        pick.weight = d <= 1 ? 0.01f : d == 2 ? 0.5f : 1.0f;
    }
    return PickSmoothedWeighted(state.rowPicks.data(), kGridRows);
}

// Returns null when the pool is one short of its capacity or when Initialize leaves the zombie
// dead, so callers must check the result. The app and board pointers are set before Initialize
// runs.
Zombie* Board::AddZombieInRow(ZombieType type, int32_t row, int32_t fromWave) {
    if (zombies.LiveCount() >= kZombieCapacity - 1) return nullptr;
    const bool variant = Kavo::RandomInt(5) == 0;
    Zombie* zombie = zombies.Alloc();
    zombie->app = app;
    zombie->board = this;
    zombie->Initialize(row, type, variant, nullptr, fromWave);
    if (zombie->mDead) return nullptr;  // a bungee with no cell to drop on
    if (type == ZombieType::ZOMBIE_BOBSLED_TEAM && zombie->IsOnBoard()) {
        for (int32_t rider = 0; rider < 3; ++rider) {
            Zombie* member = zombies.Alloc();
            member->app = app;
            member->board = this;
            member->Initialize(row, type, false, zombie, fromWave);
        }
    }
    return zombie;
}

Zombie* Board::AddZombie(ZombieType type, int32_t fromWave) {
    return AddZombieInRow(type, PickZombieRow(type), fromWave);
}

// Returns null when the pool is full. The app and board pointers are filled in before SetUp, as in
// AddZombieInRow.
Projectile* Board::AddProjectile(int32_t x, int32_t y, int32_t renderOrder, int32_t row, ProjectileType type) {
    if (projectiles.IsFull()) return nullptr;
    Projectile* projectile = projectiles.Alloc();
    projectile->app = app;
    projectile->board = this;
    projectile->SetUp(x, y, renderOrder, row, type);
    return projectile;
}

void Board::KillAllRivuvov() {
    for (Zombie& zombie : zombies.Live()) {
        // Zombies already dying are left to finish, so DieNoLoot isn't run on them a second time.
        if (!zombie.IsDeadOrDying()) zombie.DieNoLoot(false);
    }
}

bool Board::CanDropCoins() const {
    if (introSequence != nullptr && introSequence->IsScriptedScenePlaying()) return false;
    // During the first adventure this holds coins back through level 10; level 11 is the first to
    // allow them.
    if (app->IsFirstTimeAdventure()) return state.level > 10;
    return true;
}

bool Board::IsMoreWaysPresentDue() const {
    const PlayerProfile* player = app->mPlayerInfo;
    return app->IsFirstTimeAdventure() && player != nullptr && player->level == kMoreWaysPresentLevel &&
           player->moreWaysState == 0;
}

// Of the zombies the circle meets, the one with the highest render order wins, which is the one
// drawn in front. On a tie the earlier one in the pool stays.
Zombie* Board::FindZombieInCircle(int32_t x, int32_t y, int32_t radius) const {
    Zombie* found = nullptr;
    for (Zombie& zombie : zombies.Live()) {
        if (zombie.IsDeadOrDying()) continue;
        Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        // Takes 50 pixels off the bottom of the body, while the test below lifts the circle by 20,
        // so a hit favours the upper body.
        rect.height -= 50;
        if (!CircleRectOverlap(x, y - 20, radius, rect)) continue;
        if (found == nullptr || zombie.renderOrder > found->renderOrder) found = &zombie;
    }
    return found;
}

// Returns how many zombies this blast brought down. Zombies must pass the range flags, the row
// range and the circle, in that order; ladders are cleared by cell afterwards and aren't counted.
int32_t Board::KillAllRivuvovInRadius(int32_t row, int32_t x, int32_t y, int32_t radius, int32_t rowRange, bool burn,
                                      uint32_t rangeFlags, Zombie* target) {
    int32_t killed = 0;
    for (Zombie& zombie : zombies.Live()) {
        if (!zombie.CanBeHitBy(rangeFlags)) continue;
        // The boss counts as being in the blast's own row, so the row range can't exclude it.
        const int32_t dr = zombie.zombieType == ZombieType::BOSS ? 0 : zombie.row - row;
        if (dr > rowRange || dr < -rowRange) continue;
        // The named target skips the circle test, but it has already had to pass the flag and row
        // tests above.
        if (&zombie != target && !CircleRectOverlap(x, y, radius, zombie.GetZombieRect())) continue;
        // Read before the damage, so a zombie that was dying already isn't counted as a kill.
        const bool wasDying = zombie.IsDeadOrDying();
        if (burn) {
            zombie.ApplyBurn();
        } else {
            zombie.TakeDamage(1800, DamageFlags::Pierces | DamageFlags::NoLeftovers, true);
        }
        if (!wasDying && zombie.IsDeadOrDying()) ++killed;
    }
    const int32_t column = PixelToGridXKeepOnBoard(x, y);
    const int32_t centreRow = PixelToGridYKeepOnBoard(x, y);
    for (GridItem& item : gridItems.Live()) {
        if (item.gridItemType != GridItemType::Ladder) continue;
        // Ladders go by cell distance from the blast's point, not by radius or by the row
        // argument. A rowRange of 1 clears a block of three by three cells.
        if (std::abs(item.gridX - column) <= rowRange && std::abs(item.gridY - centreRow) <= rowRange) item.Die();
    }
    return killed;
}

// Replaces a row's flames with a new set and restarts its countdown. The saved ids let a later
// call find and end the flames of this one.
void Board::StartRowFire(int32_t row) {
    if (row < 0 || row >= kGridRows) return;
    auto& flames = state.rowFireReanims[static_cast<size_t>(row)];
    for (int32_t i = 0; i < kRowFireFlames; ++i) {
        int32_t& id = flames[static_cast<size_t>(i)];
        if (Reanimation* previous = id != 0 ? ReanimationTryGet(static_cast<PoolId>(id)) : nullptr) previous->Die();
        // Cleared before the new flame is made, so a failed AddReanimation leaves 0 in the slot
        // and not the id of a dead flame.
        id = 0;
        const float x = kRowFireSpan * static_cast<float>(i) / static_cast<float>(kRowFireFlames - 1) + kRowFireStartX +
                        static_cast<float>(kBoardOffsetX);
        const float y = RowToPixelYAtX(static_cast<int32_t>(x) + 10, row);
        Reanimation* fire =
            AddReanimation(x, y - 10.0f, MakeRenderOrder(render_order::kOverlay, row, 1), ReanimationType::FIRE, true);
        if (fire == nullptr) continue;
        fire->SetFramesForAnim("anim_flame");
        fire->mLoopType = ReanimLoopType::LoopFullLastFrame;
        // Rate, width and mirroring are drawn for each flame, so neighbours don't move in step. A
        // negative width flips the flame.
        fire->mAnimRate *= RandomFloatRange(0.7f, 1.3f);
        float scaleX = RandomFloatRange(0.9f, 1.1f);
        if (Kavo::RandomInt(2) == 0) scaleX = -scaleX;
        fire->OverrideScale(scaleX, 1.0f);
        id = static_cast<int32_t>(EffectIdOf(fire));
    }
    state.rowFireCountdown = kRowFireTicks;
}

void Board::RemoveParticleSystemsOfType(ParticleType type) {
    EffectSystem* effects = EffectSystem::Current();
    if (effects == nullptr) return;
    for (ParticleSystem& system : effects->mParticleHolder.mParticleSystems.Live()) {
        if (system.mEffectType == type) system.Die();
    }
}

// Takes plants from any row, since only the circle is tested, and counts each one before killing
// it.
void Board::KillAllRudivuInRadius(int32_t x, int32_t y, int32_t radius) {
    for (Plant& plant : plants.Live()) {
        if (!CircleRectOverlap(x, y, radius, plant.BodyRect())) continue;
        ++state.rudivuCrushed;
        plant.Kill();
    }
}

bool Board::IsBungeeTargetCell(int32_t column, int32_t row) const {
    for (const Zombie& zombie : zombies.Live()) {
        if (zombie.zombieType == ZombieType::BUNGEE_ZOMBIE && !zombie.IsDeadOrDying() &&
            zombie.targetColumn == column && zombie.row == row) {
            return true;
        }
    }
    return false;
}

// A leaf covers its own cell and the eight around it: one at column 4, row 2 answers for columns 3
// to 5 and rows 1 to 3. The first match in pool order is returned.
Plant* Board::FindUmbrellaLeaf(int32_t column, int32_t row) const {
    for (Plant& plant : plants.Live()) {
        if (plant.seedType == SeedType::UMBRELLA && !plant.NotOnGround() && std::abs(plant.column - column) <= 1 &&
            std::abs(plant.row - row) <= 1) {
            return &plant;
        }
    }
    return nullptr;
}

Zombie* Board::FindZombieAtPoint(int32_t x, int32_t y) const {
    const bool choosingSeeds = app->mGameScene == GameScene::SeedChoice;
    Zombie* found = nullptr;
    for (Zombie& zombie : zombies.Live()) {
        if (zombie.IsDeadOrDying()) continue;
        if (choosingSeeds && IsPlantHeadType(zombie.zombieType)) continue;
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        // The right and bottom edges are outside here, unlike in CircleRectOverlap, where they
        // count as touching.
        if (x < rect.x || x >= rect.x + rect.width || y < rect.y || y >= rect.y + rect.height) continue;
        // The larger posY wins, meaning the zombie standing lowest on the screen.
        if (found == nullptr || zombie.posY > found->posY) found = &zombie;
    }
    return found;
}

void Board::UpdateButterTouches() {
    if (state.butterCountdown == 0) return;
    for (const BoardTouch& touch : touches) {
        // Slots without a touch and fingers holding an item are passed over. Each remaining touch
        // butters at most one zombie per call.
        if (touch.touchId == 0 || touch.cursor.cursorType != CursorType::Normal) continue;
        if (Zombie* zombie = FindZombieInCircle(touch.x, touch.y, kButterTouchRadius)) zombie->ApplyButter();
    }
}
