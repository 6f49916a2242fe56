/*
 * Feeds the conveyor belt with seed packets. UpdateConveyorBelt moves the belt and counts down; at
 * zero it sets the next delay from the number of packets, draws a seed and remembers it. The draw
 * starts from a fixed weight list chosen by level or mode, which ConveyorWeights then bends to the
 * state of the board and belt. The remembered seed feeds back into the next draw, making repeats
 * less likely on longer lists.
 */
#include <array>
#include <span>

#include "framework/app/KavoAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Picks.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Zombie.h"

namespace {

using enum SeedType;

/// The boss's phase in which its van crushes plants; flower pots then come first.
constexpr ZombiePhase kBossVanThrow = static_cast<ZombiePhase>(85);

// Weights are relative shares within one list and need not add up to 100; one list below adds up
// to 200.
struct BeltEntry {
    SeedType seed;
    int32_t weight;
};

constexpr std::array<BeltEntry, 7> kLevel10 = {
    {{PEASHOOTER, 20}, {CHERRYBOMB, 20}, {WALLNUT, 15}, {REPEATER, 20}, {SNOWPEA, 10}, {CHOMPER, 5}, {POTATOMINE, 10}}};
constexpr std::array<BeltEntry, 7> kLevel20 = {{{GRAVEBUSTER, 20},
                                                {ICESHROOM, 15},
                                                {DOOMSHROOM, 15},
                                                {HYPNOSHROOM, 10},
                                                {SCAREDYSHROOM, 15},
                                                {FUMESHROOM, 15},
                                                {PUFFSHROOM, 10}}};
constexpr std::array<BeltEntry, 8> kLevel30 = {{{LILYPAD, 25},
                                                {SQUASH, 5},
                                                {THREEPEATER, 25},
                                                {TANGLEKELP, 5},
                                                {JALAPENO, 10},
                                                {SPIKEWEED, 10},
                                                {TORCHWOOD, 10},
                                                {TALLNUT, 10}}};
constexpr std::array<BeltEntry, 8> kLevel40 = {{{LILYPAD, 25},
                                                {SEASHROOM, 10},
                                                {MAGNETSHROOM, 5},
                                                {BLOVER, 5},
                                                {CACTUS, 15},
                                                {STARFRUIT, 25},
                                                {SPLITPEA, 5},
                                                {PUMPKINSHELL, 10}}};
constexpr std::array<BeltEntry, 6> kFinalBoss = {
    {{FLOWERPOT, 55}, {MELONPULT, 10}, {JALAPENO, 12}, {CABBAGEPULT, 10}, {KERNELPULT, 5}, {ICESHROOM, 8}}};
constexpr std::array<BeltEntry, 1> kCanYouDigIt = {{{PEASHOOTER, 100}}};
constexpr std::array<BeltEntry, 3> kBowling2 = {{{WALLNUT, 85}, {EXPLODE_O_NUT, 15}, {GIANT_WALLNUT, 15}}};
constexpr std::array<BeltEntry, 2> kBowling = {{{WALLNUT, 85}, {EXPLODE_O_NUT, 15}}};
constexpr std::array<BeltEntry, 4> kLittleTrouble = {
    {{LILYPAD, 25}, {WALLNUT, 15}, {PEASHOOTER, 25}, {CHERRYBOMB, 35}}};
constexpr std::array<BeltEntry, 5> kStormyNight = {
    {{LILYPAD, 30}, {CACTUS, 10}, {PEASHOOTER, 20}, {PUFFSHROOM, 15}, {CHERRYBOMB, 25}}};
constexpr std::array<BeltEntry, 4> kBungeeBlitz = {
    {{FLOWERPOT, 50}, {CHOMPER, 25}, {PUMPKINSHELL, 15}, {CHERRYBOMB, 10}}};
constexpr std::array<BeltEntry, 6> kPortalCombat = {
    {{PEASHOOTER, 25}, {REPEATER, 20}, {TORCHWOOD, 10}, {CACTUS, 15}, {WALLNUT, 15}, {CHERRYBOMB, 15}}};
// The pots' 155 of 200 is a starting share, which falls as pots fill the board.
constexpr std::array<BeltEntry, 6> kColumn = {
    {{FLOWERPOT, 155}, {MELONPULT, 5}, {CHOMPER, 5}, {PUMPKINSHELL, 15}, {JALAPENO, 10}, {SQUASH, 10}}};
constexpr std::array<BeltEntry, 6> kInvisighoul = {
    {{PEASHOOTER, 25}, {WALLNUT, 15}, {KERNELPULT, 5}, {SQUASH, 15}, {LILYPAD, 30}, {ICESHROOM, 10}}};

/// The delivery list of the level: the board's level number first, then the mode.
std::span<const BeltEntry> BeltList(const FenkGameState& app, int32_t level) {
    if (level == 10) return kLevel10;
    if (level == 20) return kLevel20;
    if (level == 30) return kLevel30;
    if (level == 40) return kLevel40;
    const GameMode mode = app.mGameMode;
    if (app.IsFinalBossLevel()) return kFinalBoss;
    if (app.IsCanYouDigIt()) return kCanYouDigIt;
    // Tested before the general bowling check, so this mode gets its own list whatever that check
    // answers.
    if (mode == GameMode::WallnutBowling2) return kBowling2;
    if (app.IsWallnutBowlingLevel()) return kBowling;
    if (app.IsLittleTroubleLevel()) return kLittleTrouble;
    if (app.IsStormyNightLevel()) return kStormyNight;
    if (app.IsBungeeBlitzLevel()) return kBungeeBlitz;
    if (mode == GameMode::PortalCombat) return kPortalCombat;
    if (mode == GameMode::ColumnAsYouSeeEm) return kColumn;
    if (mode == GameMode::Invisighoul) return kInvisighoul;
    // Levels without a list give an empty one, and ConveyorWeights then returns 0 choices.
    return {};
}

constexpr int32_t kSeedTypeSlots = SeedNumber(SeedType::IZOMBIE_LAST) + 1;
constexpr int32_t kPadsForLeast = 18;
constexpr int32_t kPotsForLeast = 35;
constexpr int32_t kColumnPotsForLeast = 45;
constexpr int32_t kBossVanPotWeight = 500;

}  // namespace

// A fuller belt and some modes lengthen the wait: 0 to 4 packets give 400, 5 or 6 give 425, 7 or 8
// give 500 and more give 1000, times the mode's factor.
int32_t Challenge::NextConveyorDelay(int32_t packets) const {
    float factor = 1.0f;
    const GameMode mode = app->mGameMode;
    if (app->IsFinalBossLevel()) {
        factor = 0.875f;
    } else if (app->IsCanYouDigIt() || mode == GameMode::PortalCombat) {
        factor = 1.5f;
    } else if (mode == GameMode::Invisighoul) {
        factor = 2.0f;
    } else if (mode == GameMode::ColumnAsYouSeeEm) {
        factor = 3.0f;
    }
    int32_t base = 400;
    if (packets > 8) {
        base = 1000;
    } else if (packets >= 7) {
        base = 500;
    } else if (packets >= 5) {
        base = 425;
    }
    // The fraction is cut off: the final boss with 5 packets gets 0.875 times 425, or 371.
    return static_cast<int32_t>(factor * static_cast<float>(base));
}

// Draws without recording the result; UpdateConveyorBelt stores it as lastConveyorSeed.
SeedType Challenge::PickConveyorSeed() const {
    std::array<WeightedChoice, kConveyorChoices> picks{};
    const int32_t n = ConveyorWeights(picks);
    return static_cast<SeedType>(PickWeightedValue(picks.data(), n));
}

// Fills the first n picks and returns n. The adjustments run in a fixed order, and later ones
// overwrite earlier ones, so moving a block changes the odds.
int32_t Challenge::ConveyorWeights(std::array<WeightedChoice, kConveyorChoices>& picks) const {
    const std::span<const BeltEntry> list = BeltList(*app, board->state.level);
    // Entries beyond the size of picks would be dropped, so a longer list needs a larger
    // kConveyorChoices.
    const auto n = static_cast<int32_t>(std::min(list.size(), picks.size()));
    // The packets of each seed on the belt, counted in one pass.
    std::array<int8_t, kSeedTypeSlots> onBelt{};
    for (const SeedPacket& packet : board->seedBank->seedPackets) {
        const int32_t seed = SeedNumber(packet.packetType);
        // Packet types outside the table are skipped, which keeps the index valid.
        if (seed >= 0 && seed < kSeedTypeSlots) ++onBelt[static_cast<size_t>(seed)];
    }
    const bool finalBoss = app->IsFinalBossLevel();
    const Zombie* boss = finalBoss ? board->GetBossZombie() : nullptr;
    const int32_t emptyPots = finalBoss ? board->CountEmptyFlowerPots() : 0;
    for (int32_t i = 0; i < n; ++i) {
        const BeltEntry& entry = list[static_cast<size_t>(i)];
        WeightedChoice& pick = picks[static_cast<size_t>(i)];
        pick.value = SeedNumber(entry.seed);
        pick.weight = entry.weight;
        const int32_t c = onBelt[static_cast<size_t>(SeedNumber(entry.seed))];
        // Busters planted and on the belt must stay fewer than the graves: with 3 graves, 1
        // planted and 2 on the belt, the weight is 0. The continue matters, as the belt rule below
        // could set it back to 5 or 1.
        if (entry.seed == GRAVEBUSTER && board->CountGraveStones() <= board->CountRudivuOfType(GRAVEBUSTER) + c) {
            pick.weight = 0;
            continue;
        }
        if (entry.seed == LILYPAD) {
            // Pads on the board and belt count together. From a weight of 25 with none, the share
            // falls to 13 at 9 pads and to 1 at 18.
            pick.weight = CurveValueAtTimeInt(0, kPadsForLeast, board->CountRudivuOfType(LILYPAD) + c, pick.weight, 1,
                                              CurveType::Linear);
        }
        if (entry.seed == FLOWERPOT) {
            const int32_t most = app->mGameMode == GameMode::ColumnAsYouSeeEm ? kColumnPotsForLeast : kPotsForLeast;
            pick.weight = CurveValueAtTimeInt(0, most, board->CountRudivuOfType(FLOWERPOT) + c, pick.weight, 1,
                                              CurveType::Linear);
        }
        if (finalBoss) {
            if (entry.seed == MELONPULT || entry.seed == KERNELPULT || entry.seed == CABBAGEPULT) {
                // Few empty pots make these plants rare. Whole-number division takes a weight of
                // 10 to 2 with up to 2 pots, and to 3 with 3 to 5.
                if (emptyPots <= 2) {
                    pick.weight /= 5;
                } else if (emptyPots <= 5) {
                    pick.weight /= 3;
                }
            }
            if (entry.seed == FLOWERPOT && boss != nullptr && boss->phase == kBossVanThrow) {
                // Replaces the curve's result, but the belt rule below still applies: four pots on
                // the belt bring even this down to 1.
                pick.weight = kBossVanPotWeight;
            }
        }
        // Lists of one or two seeds are exempt, since there repeats cannot be avoided.
        if (n > 2) {
            if (c >= 4) {
                pick.weight = 1;
            } else if (c == 3) {
                pick.weight = 5;
            } else if (entry.seed == lastConveyorSeed) {
                // Reached with fewer than 3 on the belt. Halving a weight of 1 gives 0, which
                // rules out an immediate repeat.
                pick.weight /= 2;
            }
        }
    }
    return n;
}

void Challenge::UpdateConveyorBelt() {
    if (board->IsLevelEnding()) return;
    if (Kavo::gAppBase != nullptr && Kavo::gAppBase->mWidgetManager != nullptr) {
        // Done on each belt tick because packets move even while the touch point stays still.
        Kavo::gAppBase->mWidgetManager->RecheckTouchWidget();
    }
    SeedBank& bank = *board->seedBank;
    bank.UpdateConveyorMotion();
    --conveyorCounter;
    if (conveyorCounter > 0) return;
    // Counted before the new packet is added, so a delivery onto a belt of 4 still sets the
    // shorter delay for 4.
    conveyorCounter = NextConveyorDelay(bank.CountConveyorPackets());
    const SeedType seed = PickConveyorSeed();
    bank.AddConveyorSeed(seed);
    lastConveyorSeed = seed;
}
