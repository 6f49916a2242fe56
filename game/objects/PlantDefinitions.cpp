/*
 * Keeps the fixed table of plant kinds and answers questions about a kind: its cost, recharge
 * time, texts, image and the animations to load. Lookups go through GetPlantDefinition, which uses
 * the seed number as the row index, so the rows must stay in SeedType order. For costs, recharge
 * times and EffectiveType, an imitater is first resolved to the kind it copies. Seed types outside
 * the table, such as zombie packets, are priced by separate branches. The upgrade checks at the
 * end work on a placed plant and may ask the board about its cell.
 */
#include <cassert>
#include <cstddef>

#include "framework/foundation/Format.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/StringTable.h"
#include "game/objects/Plant.h"

namespace {

using enum SeedType;

// Marks the rows of shooting kinds. The cob cannon's row holds 0 instead, as its shot is started
// by LaunchCob.
constexpr int32_t kShooter = 1;

// Reanimations the kinds preload besides their bodies.
constexpr ReanimationType kReanimCharred = static_cast<ReanimationType>(36);
// Loaded for both the jalapeno and the torchwood.
constexpr ReanimationType kReanimFire = static_cast<ReanimationType>(34);
constexpr ReanimationType kReanimFirePea = static_cast<ReanimationType>(92);
constexpr ReanimationType kReanimSleepMarks = static_cast<ReanimationType>(70);

// clang-format off
constexpr PlantDefinition kPlantDefinitions[kPlantKindCount] = {
    {PEASHOOTER,       nullptr,   4,  0, 100,  750, kShooter,  150, "PEASHOOTER"},
    {SUNFLOWER,        nullptr,   7,  1,  50,  750, 0,        2500, "SUNFLOWER"},
    {CHERRYBOMB,       nullptr,  10,  3, 150, 5000, 0,           0, "CHERRY_BOMB"},
    {WALLNUT,          nullptr,   5,  2,  50, 3000, 0,           0, "WALL_NUT"},
    {POTATOMINE,       nullptr,  23, 37,  25, 3000, 0,           0, "POTATO_MINE"},
    {SNOWPEA,          nullptr,  13,  4, 175,  750, kShooter,  150, "SNOW_PEA"},
    {CHOMPER,          nullptr,  20, 31, 150,  750, 0,           0, "CHOMPER"},
    {REPEATER,         nullptr,  14,  5, 200,  750, kShooter,  150, "REPEATER"},
    {PUFFSHROOM,       nullptr,  18,  6,   0,  750, kShooter,  150, "PUFF_SHROOM"},
    {SUNSHROOM,        nullptr,  15,  7,  25,  750, 0,        2500, "SUN_SHROOM"},
    {FUMESHROOM,       nullptr,  17,  9,  75,  750, kShooter,  150, "FUME_SHROOM"},
    {GRAVEBUSTER,      nullptr,  71, 40,  75,  750, 0,           0, "GRAVE_BUSTER"},
    {HYPNOSHROOM,      nullptr,  19, 10,  75, 3000, 0,           0, "HYPNO_SHROOM"},
    {SCAREDYSHROOM,    nullptr,  42, 33,  25,  750, kShooter,  150, "SCAREDY_SHROOM"},
    {ICESHROOM,        nullptr,  28, 36,  75, 5000, 0,           0, "ICE_SHROOM"},
    {DOOMSHROOM,       nullptr,  12, 20, 125, 5000, 0,           0, "DOOM_SHROOM"},
    {LILYPAD,          nullptr,   6, 19,  25,  750, 0,           0, "LILY_PAD"},
    {SQUASH,           nullptr,  11, 21,  50, 3000, 0,           0, "SQUASH"},
    {THREEPEATER,      nullptr,  26, 12, 325,  750, kShooter,  150, "THREEPEATER"},
    {TANGLEKELP,       nullptr,  52, 17,  25, 3000, 0,           0, "TANGLE_KELP"},
    {JALAPENO,         nullptr,  33, 11, 125, 5000, 0,           0, "JALAPENO"},
    {SPIKEWEED,        nullptr,  24, 22, 100,  750, 0,           0, "SPIKEWEED"},
    {TORCHWOOD,        nullptr,  45, 29, 175,  750, 0,           0, "TORCHWOOD"},
    {TALLNUT,          nullptr,  16, 28, 125, 3000, 0,           0, "TALL_NUT"},
    {SEASHROOM,        nullptr,  47, 39,   0, 3000, kShooter,  150, "SEA_SHROOM"},
    {PLANTERN,         nullptr,  44, 38,  25, 3000, 0,        2500, "PLANTERN"},
    {CACTUS,           nullptr,  50, 15, 125,  750, kShooter,  150, "CACTUS"},
    {BLOVER,           nullptr,  48, 18, 100,  750, 0,           0, "BLOVER"},
    {SPLITPEA,         nullptr,  46, 32, 125,  750, kShooter,  150, "SPLIT_PEA"},
    {STARFRUIT,        nullptr,  53, 30, 125,  750, kShooter,  150, "STARFRUIT"},
    {PUMPKINSHELL,     nullptr,  43, 25, 125, 3000, 0,           0, "PUMPKIN"},
    {MAGNETSHROOM,     nullptr,  73, 35, 100,  750, 0,           0, "MAGNET_SHROOM"},
    {CABBAGEPULT,      nullptr,  75, 13, 100,  750, kShooter,  300, "CABBAGE_PULT"},
    {FLOWERPOT,        nullptr,  49, 33,  25,  750, 0,           0, "FLOWER_POT"},
    {KERNELPULT,       nullptr,  76, 13, 100,  750, kShooter,  300, "KERNEL_PULT"},
    {INSTANT_COFFEE,   nullptr,  78, 33,  75,  750, 0,           0, "COFFEE_BEAN"},
    {GARLIC,           nullptr,  86,  8,  50,  750, 0,           0, "GARLIC"},
    {UMBRELLA,         nullptr,  79, 23, 100,  750, 0,           0, "UMBRELLA_LEAF"},
    {MARIGOLD,         nullptr,  27, 24,  50, 3000, 0,        2500, "MARIGOLD"},
    {MELONPULT,        nullptr,  77, 14, 300,  750, kShooter,  300, "MELON_PULT"},
    {GATLINGPEA,       nullptr,  80,  5, 250, 5000, kShooter,  150, "GATLING_PEA"},
    {TWINSUNFLOWER,    nullptr,  89,  1, 150, 5000, 0,        2500, "TWIN_SUNFLOWER"},
    {GLOOMSHROOM,      nullptr,  82, 27, 150, 5000, kShooter,  200, "GLOOM_SHROOM"},
    {CATTAIL,          nullptr,  81, 27, 225, 5000, kShooter,  150, "CATTAIL"},
    {WINTERMELON,      nullptr,  88, 27, 200, 5000, kShooter,  300, "WINTER_MELON"},
    {GOLD_MAGNET,      nullptr,  87, 27,  50, 5000, 0,           0, "GOLD_MAGNET"},
    {SPIKEROCK,        nullptr,  25, 27, 125, 5000, 0,           0, "SPIKEROCK"},
    {COBCANNON,        nullptr,  85, 16, 500, 5000, 0,         600, "COB_CANNON"},
    {IMITATER,         nullptr,  93, 33,   0,  750, 0,           0, "IMITATER"},
    {EXPLODE_O_NUT,    nullptr,   5,  2,   0, 3000, 0,           0, "EXPLODE_O_NUT"},
    {GIANT_WALLNUT,    nullptr,   5,  2,   0, 3000, 0,           0, "GIANT_WALLNUT"},
    {SPROUT,           nullptr, 103, 33,   0, 3000, 0,           0, "SPROUT"},
    // The mirrored repeater keeps the repeater's name, so its texts are the repeater's.
    {REVERSE_REPEATER, nullptr,  14,  5, 200,  750, kShooter,  150, "REPEATER"},
};
// clang-format on

/// The sun costs of the I-Zombie packets, from 61.
constexpr int32_t kZombiePacketCosts[] = {50, 75, 75, 125, 150, 125, 125, 175, 150, 100, 175, 200, 350, 300, 50};

/// The row an imitater with a chosen kind reads.
SeedType RowType(SeedType type, SeedType imitated) {
    // An imitater with no chosen kind keeps its own row, which costs 0 and recharges in 750; one
    // that copies a peashooter reads that row's 100 and 750.
    return type == IMITATER && imitated != None ? imitated : type;
}

}  // namespace

// The caller must pass a plant kind. The assert checks this in debug builds only; with NDEBUG set,
// another value indexes outside the table. The reference points into constant data and stays valid
// for the whole run.
const PlantDefinition& GetPlantDefinition(SeedType type) {
    assert(IsPlantKind(type));
    return kPlantDefinitions[SeedNumber(type)];
}

// Accepts 0 to 48 except 17 and 19, which lie in the gaps of the numbering. A new state number has
// to be admitted here too.
bool IsRudivUtate(int32_t value) {
    return (value >= 0 && value <= 16) || value == 18 || (value >= 20 && value <= 48);
}

// The order of the checks matters: the prices of the two special modes come first and override the
// table, then plant rows, then zombie packets, then the remaining seed types.
int32_t Plant::GetCost(const FenkGameState& app, SeedType type, SeedType imitated) {
    if (app.mGameMode == GameMode::Grelmish || app.mGameMode == GameMode::GrelmishTwist) {
        // Tests the type as passed, before the imitater is resolved: a repeater costs 1000 here,
        // while an imitater copying one falls through to the table's 200.
        switch (type) {
            case REPEATER:
                return 1000;
            case FUMESHROOM:
                return 500;
            case TALLNUT:
                return 250;
            case GRELMISH_SHUFFLE:
                return 100;
            case GRELMISH_CRATER:
                return 200;
            default:
                break;
        }
    }
    const SeedType row = RowType(type, imitated);
    if (IsPlantKind(row)) return GetPlantDefinition(row).sunCost;
    // Turns the seed number into an index counted from the first zombie packet: the first reads
    // 50, the fourth 125. The array has 15 entries, so the range that IsZombieSeedType accepts
    // must not be longer.
    if (IsZombieSeedType(type)) return kZombiePacketCosts[SeedNumber(type) - SeedNumber(IZOMBIE_FIRST)];
    switch (type) {
        case ZOMBIQUARIUM_SNORKEL:
            return 100;
        case ZOMBIQUARIUM_TROPHY:
            return 1000;
        default:
            // The slot machine's prizes cost nothing, and so does every value without a number.
            return 0;
    }
}

// Seed types without a table row give 0. An imitater copying a cherry bomb takes that kind's 5000.
int32_t Plant::GetRefreshTime(SeedType type, SeedType imitated) {
    const SeedType row = RowType(type, imitated);
    return IsPlantKind(row) ? GetPlantDefinition(row).refreshTime : 0;
}

// Outside the imitater branch, the type must be a plant kind, because the key is built from its
// table row.
std::wstring Plant::GetNameString(SeedType type, SeedType imitated) {
    const auto translated = [](SeedType kind) {
        const std::string key = Kavo::FormatString("[%s]", GetPlantDefinition(kind).name);
        // Widens the key one char at a time, which is correct because the table's names are plain
        // ASCII.
        return StringTable::Translate(std::wstring(key.begin(), key.end()));
    };
    // An imitater with a chosen kind gets a translated pattern whose {PLANT} token is replaced by
    // the copied kind's translated name. Without a choice it is named by its own key,
    // "[IMITATER]".
    if (type == IMITATER && IsPlantKind(imitated)) {
        return ReplaceTokenWithString(StringTable::Translate(L"[IMITATED_PLANT]"), L"{PLANT}", translated(imitated));
    }
    return translated(type);
}

std::wstring Plant::GetTooltipString(SeedType type) {
    // The key is the name's with "_TOOLTIP" added: "[PEASHOOTER_TOOLTIP]".
    const std::string key = std::string("[") + GetPlantDefinition(type).name + "_TOOLTIP]";
    return StringTable::Translate(std::wstring(key.begin(), key.end()));
}

// The row holds the address of an image handle, so the handle is read anew at each call. The
// result is null when the row has no handle or the handle is empty, and callers must allow for
// that.
Kavo::Image* Plant::DefinitionImage(SeedType type) {
    Kavo::Image** handle = GetPlantDefinition(type).plantImage;
    return handle != nullptr ? *handle : nullptr;
}

// Loads the body's animation, with -1 meaning none, and then the extras of the kind. A torchwood
// loads 45, 92 and 34; a doom-shroom loads 12 and 70. An imitater loads its own body, not that of
// the kind it copies.
void Plant::PreloadResources(SeedType type) {
    const PlantDefinition& definition = GetPlantDefinition(type);
    if (definition.reanimationType != -1) {
        ReanimEnsureDefinitionLoaded(static_cast<ReanimationType>(definition.reanimationType), true);
    }
    if (type == CHERRYBOMB) ReanimEnsureDefinitionLoaded(kReanimCharred, true);
    if (type == JALAPENO) ReanimEnsureDefinitionLoaded(kReanimFire, true);
    if (type == TORCHWOOD) {
        ReanimEnsureDefinitionLoaded(kReanimFirePea, true);
        ReanimEnsureDefinitionLoaded(kReanimFire, true);
    }
    if (IsNocturnal(type)) ReanimEnsureDefinitionLoaded(kReanimSleepMarks, true);
}

// Listed kind by kind because the numbers are not contiguous. PreloadResources relies on it for
// the sleep marks, so a kind added here also loads those.
bool Plant::IsNocturnal(SeedType type) {
    switch (type) {
        case PUFFSHROOM:
        case SUNSHROOM:
        case FUMESHROOM:
        case HYPNOSHROOM:
        case SCAREDYSHROOM:
        case ICESHROOM:
        case DOOMSHROOM:
        case SEASHROOM:
        case MAGNETSHROOM:
        case GLOOMSHROOM:
            return true;
        default:
            return false;
    }
}

bool Plant::IsAquatic(SeedType type) {
    return type == LILYPAD || type == TANGLEKELP || type == SEASHROOM || type == CATTAIL;
}

// Relies on the eight upgrade kinds standing next to each other in the enum. They are the same
// eight that IsUpgradableTo has cases for, so a new upgrade needs both places changed.
bool Plant::IsUpgrade(SeedType type) {
    return type >= GATLINGPEA && type <= COBCANNON;
}

// Looks at the plant's own kind, not at EffectiveType. The marigold is left out although its row
// has the same 2500 as the sunflower's.
bool Plant::ProducesSun() const {
    return seedType == SUNFLOWER || seedType == TWINSUNFLOWER || seedType == SUNSHROOM;
}

SeedType Plant::EffectiveType() const {
    return RowType(seedType, imitatedType);
}

// This plant is the base to be replaced, and each upgrade accepts exactly one base kind.
bool Plant::IsUpgradableTo(SeedType upgrade) const {
    switch (upgrade) {
        case GATLINGPEA:
            return seedType == REPEATER;
        case TWINSUNFLOWER:
            return seedType == SUNFLOWER;
        case GLOOMSHROOM:
            return seedType == FUMESHROOM;
        case CATTAIL: {
            // The lily pad may share its cell with a cattail that already stands on it, in which
            // case a second one is refused. Without a board there is no cell to check and the lily
            // pad alone is enough.
            if (seedType != LILYPAD) return false;
            if (board == nullptr) return true;
            const Plant* main = board->GetRudivuAtCell(column, row).mainPlant;
            return main == nullptr || main->seedType != CATTAIL;
        }
        case WINTERMELON:
            return seedType == MELONPULT;
        case GOLD_MAGNET:
            return seedType == MAGNETSHROOM;
        case SPIKEROCK:
            return seedType == SPIKEWEED;
        case COBCANNON:
            // Unlike the cattail, the cob cannon needs a board, since the spot depends on more
            // than this plant.
            return seedType == KERNELPULT && board != nullptr && board->IsValidCobCannonSpot(column, row);
        default:
            return false;
    }
}

bool Plant::AcceptsUpgradePacket(SeedType upgrade) const {
    // The cannon takes two neighbouring cells, and the packet may be dropped on either
    // kernel-pult. For a pair in columns 3 and 4, a packet on column 4 fails for spot 4 but passes
    // for spot 3. IsUpgradableTo tests the plant's own column alone.
    if (upgrade == COBCANNON && seedType == KERNELPULT && board != nullptr) {
        return board->IsValidCobCannonSpot(column, row) || board->IsValidCobCannonSpot(column - 1, row);
    }
    return IsUpgradableTo(upgrade);
}
