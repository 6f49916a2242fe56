#include <algorithm>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

// The garden pet: its waking hours and the coins it fetches while the player is away.

namespace {

constexpr int64_t kPetAwakeSeconds = 180;
constexpr int64_t kChocolateAwakeSeconds = 3600;
constexpr int32_t kAdvicePetSleeping = 58;
constexpr int32_t kFullGrown = 3;
constexpr int64_t kTicksPerSecond = 100;
constexpr int32_t kGoldDrawRange = 1000;
constexpr int32_t kGoldBelow = 100;
constexpr int32_t kGoldValue = 5;
constexpr int32_t kSilverValue = 1;

}  // namespace

bool ZenGarden::IsPetOwned() const {
    const PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    return player != nullptr && player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] != 0;
}

bool ZenGarden::IsPetAwake() const {
    if (!IsPetOwned()) return false;
    const PlayerProfile* player = app->mPlayerInfo;
    const int64_t now = Now();
    const int64_t stamp = player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))];
    return now - stamp <= kPetAwakeSeconds || IsPetChocolateActive();
}

bool ZenGarden::IsPetChocolateActive() const {
    const PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    return player != nullptr && Now() - player->progressWords[kPetChocolateTimeWord] < kChocolateAwakeSeconds;
}

void ZenGarden::WakePet() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr || !IsPetOwned()) return;
    player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] = static_cast<int32_t>(Now());
    if (hooks.playSample) hooks.playSample(SOUND_TAP);
    if (Board* board = app->mBoard) board->ClearAdvice(kAdvicePetSleeping);
    player->progressWords[static_cast<size_t>(ProgressWord::PetWoken)] = 1;
}

bool ZenGarden::PlantEarnsWhileAway(Plant& plant, int64_t t) {
    PottedPlant* record = RecordOf(plant);
    if (record == nullptr) return false;
    if (record->lastWateredTime > t || record->lastHappyTime > t || record->lastFertilizedTime > t ||
        record->lastChocolateTime > t) {
        RestartPlantTimes(*record);
    }
    return record->location == static_cast<int32_t>(gardenKind) && !plant.asleep && record->stage == kFullGrown &&
           IsPlantHappyAt(*record, t) && record->timesRestarted == 0;
}

Plant* ZenGarden::NextCoinPlant(int64_t budgetSeconds, int64_t t) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return nullptr;
    Plant* choice = nullptr;
    int64_t choiceDue = 0;
    for (Plant& plant : board->plants.Live()) {
        if (!PlantEarnsWhileAway(plant, t)) continue;
        if (choice != nullptr && choice->gardenIndex == plant.gardenIndex) continue;
        const PottedPlant& record = *RecordOf(plant);
        const int64_t due = IsPlantOnChocolate(record, t) ? plant.launchCounter / 2 : plant.launchCounter;
        if (due > budgetSeconds * kTicksPerSecond) continue;
        if (choice == nullptr || due < choiceDue) {
            choice = &plant;
            choiceDue = due;
        }
    }
    return choice;
}

void ZenGarden::AdvanceCoinTimers(int32_t ticks, int64_t t) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    for (Plant& plant : board->plants.Live()) {
        if (PlantEarnsWhileAway(plant, t)) plant.launchCounter = std::max(0, plant.launchCounter - ticks);
    }
}

int32_t ZenGarden::CollectPetCoinsWhileAway() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr || !IsPetOwned() || gardenKind != GardenKind::Main) return 0;
    const int64_t left = player->gardenLeftTime;
    const int64_t stamp = player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))];
    const int64_t chocolate = player->progressWords[kPetChocolateTimeWord];
    const int64_t window = left - chocolate < kChocolateAwakeSeconds ? kChocolateAwakeSeconds : kPetAwakeSeconds;
    const int64_t remaining = window - (stamp > left ? stamp - left : left - stamp);
    int32_t total = 0;
    if (remaining >= 0) {
        // A clock set back leaves no time away: nothing is fetched then.
        int64_t budget = std::max<int64_t>(0, std::min(remaining, Now() - left));
        int64_t t = left;
        while (Plant* plant = NextCoinPlant(budget, t)) {
            const PottedPlant& record = *RecordOf(*plant);
            const int32_t due = IsPlantOnChocolate(record, t) ? plant->launchCounter / 2 : plant->launchCounter;
            const int64_t seconds = (due + kTicksPerSecond - 1) / kTicksPerSecond;
            budget -= seconds;
            t += seconds;
            AdvanceCoinTimers(due, t);
            ResetCoinTimer(plant, t);
            const int32_t draw = Kavo::RandomInt(kGoldDrawRange) + GoldDrawBoost(MinutesSinceHappy(record, t));
            total += draw < kGoldBelow ? kGoldValue : kSilverValue;
        }
    }
    Board* board = app->mBoard;
    if (board == nullptr) return total;
    total += player->snailCoins;
    player->AddCoins(total);
    board->state.coinsCollected += total;
    player->snailCoins = 0;
    if (total > 0) {
        const wchar_t* key = IsPetAwake() ? L"[DORIZO_COINS_COLLECTED]" : L"[DORIZO_COINS_COLLECTED_SLEEP]";
        board->DisplayAdvice(
            ReplaceTokenWithString(StringTable::Translate(key), L"{COINS}", app->GetMoneyString(total)),
            MessageStyle::HintLowFast, -1);
    }
    return total;
}
