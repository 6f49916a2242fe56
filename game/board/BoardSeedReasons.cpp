// Which seeds suit the field: the reasons a seed packet is shown grey before a level.
#include "game/board/Board.h"
#include "game/objects/Plant.h"

namespace {

// Collects the reasons a seed does not suit the level's field into one mask, so several can stand
// together and 0 means nothing speaks against it.
bool IsAquatic(SeedType type) {
    return type == SeedType::LILYPAD || type == SeedType::TANGLEKELP || type == SeedType::SEASHROOM ||
           type == SeedType::CATTAIL;
}

}  // namespace

// No test returns early: a nocturnal aquatic seed on a daytime stage without a pool gets
// kSeedSleepsByDay and kSeedNeedsPool together.
uint32_t Board::GetSeedDisabledReasons(SeedType type) const {
    uint32_t reasons = 0;
    if (Plant::IsNocturnal(type) && !StageIsNight()) reasons |= kSeedSleepsByDay;
    if (IsAquatic(type) && !StageHasPool()) reasons |= kSeedNeedsPool;
    if (type == SeedType::GRAVEBUSTER && !StageHasGraveStones()) reasons |= kSeedNeedsGraves;
    if (type == SeedType::PLANTERN && !StageHasFog()) reasons |= kSeedNeedsFog;
    if (type == SeedType::FLOWERPOT && !StageHasRoof()) reasons |= kSeedNeedsRoof;
    if ((type == SeedType::SPIKEWEED || type == SeedType::SPIKEROCK) && StageHasRoof()) reasons |= kSeedNotOnRoof;
    if (type == SeedType::INSTANT_COFFEE && StageIsNight()) reasons |= kSeedNoSleepersToWake;
    return reasons;
}
