/*
 * Chooses what drops on the field and answers questions about money, sun and upgrade plants.
 * DropLoot makes one roll and compares it with shares stacked on top of each other, each
 * multiplied by the caller's weight, so a higher weight widens all bands alike. Special cases for
 * the first adventure run, for some modes and for the player's savings come before or after that
 * comparison and can replace or cancel the result. The counting methods walk the live coins and
 * change nothing.
 */
#include <algorithm>
#include <array>

#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/board/FenkMower.h"
#include "game/garden/ZenGarden.h"

namespace {

constexpr int32_t kLootRange = 30000;
constexpr int32_t kLootLeft = 40;
constexpr int32_t kMoreWaysFirstLevel = 12;
constexpr std::array<int32_t, 8> kNoMoreWaysLevels = {14, 19, 24, 29, 34, 39, 44, 49};
constexpr int32_t kMoreWaysAfterWave = 3;
constexpr int32_t kSureDropLevel = 11;
constexpr int32_t kSureDropAfterWave = 5;
constexpr int32_t kSureDropRoll = 1000;
constexpr GameMode kColumnPlantingMode = static_cast<GameMode>(26);
constexpr int32_t kLastLootWave = 70;
// These are upper bounds, not widths. At weight 1 with no garden share, rolls 0 to 13 give a
// diamond, 14 to 249 gold, 250 to 2499 silver, and the rest of the 30000 nothing.
constexpr int32_t kDiamondShare = 14;
constexpr int32_t kGoldShare = 250;
constexpr int32_t kSilverShare = 2500;
constexpr size_t kPurchaseExtraSlot = 13;
constexpr int32_t kWhackSunLow = 2500;
constexpr int32_t kShakeTicks = 12;
// The garden's shares of a drop: everyday play, endless survival, and the rest.
constexpr int32_t kPlantShareEveryday = 24;
constexpr int32_t kPlantShareEndless = 3;
constexpr int32_t kPlantShare = 12;
constexpr int32_t kChocolateShareEveryday = 72;
constexpr int32_t kChocolateShareEndless = 9;
constexpr int32_t kChocolateShare = 36;
constexpr int32_t kSavingsLevel = 11;
constexpr int32_t kMowerCashIn = 5;  // a gold coin for each mower left

}  // namespace

void Board::ShakeBoard(int32_t x, int32_t y) {
    state.shakeCountdown = kShakeTicks;
    state.shakeX = x;
    state.shakeY = y;
}

void Board::DropLoot(int32_t x, int32_t y, int32_t weight) {
    const bool firstRun = app->IsFirstTimeAdventure();
    const auto drop = [this](int32_t at, int32_t atY, CoinType type) {
        // With the coin pool full there is no coin and no sound, and lootFlag stays clear, so the
        // sure drop of level 11 remains due.
        if (coins.IsFull()) return;
        PlayFoley(Foley::Throw);
        AddCoin(at, atY, type, CoinMotion::Coin);
        state.lootFlag = true;
    };
    const PlayerProfile* player = app->mPlayerInfo;
    const int32_t level = state.level;
    if (firstRun && level >= kMoreWaysFirstLevel &&
        std::ranges::find(kNoMoreWaysLevels, level) == kNoMoreWaysLevels.end() &&
        state.currentWave > kMoreWaysAfterWave && player != nullptr && player->moreWaysState == 0) {
        // One such present at a time: if it already lies on the field, the ordinary roll below
        // goes ahead.
        if (CountCoinsOfType(CoinType::PresentMoreWays) == 0) {
            drop(x - kLootLeft, y, CoinType::PresentMoreWays);
            return;
        }
    }

    int32_t r = Kavo::RandomInt(kLootRange);
    if (firstRun && level == kSureDropLevel && !state.lootFlag && state.currentWave > kSureDropAfterWave) {
        // A roll of 1000 falls in the silver band at weight 1; from weight 5 on it gives gold.
        r = kSureDropRoll;
    }
    // Stretching the roll cuts the chances to a fifth: silver then needs a raw roll below 500
    // instead of 2500.
    if (app->mGameMode == kColumnPlantingMode) r *= 5;

    if (app->IsWhackAZombieLevel()) {
        const int32_t sun = state.sun;
        // The sun band begins at 2500, where silver ends when the garden adds nothing, and narrows
        // as the player grows richer. At weight 1 it is 2500 wide with up to 200 sun, but 300 wide
        // with more than 500.
        const int32_t high = kWhackSunLow + (sun > 500 ? 300 : sun > 350 ? 600 : sun > 200 ? 1200 : 2500);
        if (weight * kWhackSunLow <= r && r < weight * high) {
            for (const int32_t dx : {20, 40, 60}) drop(x - dx, y, CoinType::Sun);
            return;
        }
    }
    if (state.wavesSpawned > kLastLootWave) return;

    const ZenGarden* garden = app->GetZenGarden();
    const bool everyday = (app->IsAdventureMode() || app->IsQuickPlayMode()) && !firstRun;
    const int32_t g = garden != nullptr && garden->CanAwardGardenPlant()
                          ? (everyday                   ? kPlantShareEveryday
                             : app->IsSurvivalEndless() ? kPlantShareEndless
                                                        : kPlantShare)
                          : 0;
    // Chocolate is stacked on the plant share. In everyday play with both allowed, g is 24 and c
    // is 96, which moves the diamond bound to 110, gold to 346 and silver to 2596.
    const int32_t c =
        g + (garden != nullptr && garden->CanDropChocolate() ? (everyday                   ? kChocolateShareEveryday
                                                                : app->IsSurvivalEndless() ? kChocolateShareEndless
                                                                                           : kChocolateShare)
                                                             : 0);
    CoinType type = CoinType::None;
    if (forceGardenPlantLoot || r < weight * g) {
        type = CoinType::GardenPresent;
    } else if (r < weight * c) {
        type = CoinType::Chocolate;
    } else if (r < weight * (c + kDiamondShare)) {
        type = CoinType::Diamond;
    } else if (app->IsLastStandLevelEndless()) {
        // The percent chance that money turns to sun: 15 at no flags, 10 at ten flags, and 5 from
        // twenty flags on.
        const int32_t luckyBelow =
            static_cast<int32_t>(std::max(15.0f - 0.5f * static_cast<float>(GetSurvivalFlagsCompleted()), 5.0f));
        const bool lucky = Kavo::RandomInt(100) < luckyBelow;
        if (r < weight * (c + kGoldShare)) {
            type = CoinType::Gold;
        } else if (r < weight * (c + kSilverShare)) {
            type = CoinType::Silver;
        }
        // Only a roll that won money is turned to sun. One sun falls at the end of this method; q
        // below 30 adds a second and q below 10 a third, each at its own offset.
        if (lucky && type != CoinType::None) {
            type = CoinType::Sun;
            const int32_t q = Kavo::RandomInt(100);
            if (q < 10) drop(x - 20, y, CoinType::Sun);
            if (q < 30) drop(x - 60, y, CoinType::Sun);
        }
    } else if (r < weight * (c + kGoldShare)) {
        type = CoinType::Gold;
    } else if (r < weight * (c + kSilverShare)) {
        type = CoinType::Silver;
    }
    if (type == CoinType::None) return;
    if (type == CoinType::Diamond && (player == nullptr || player->purchases[kPurchaseExtraSlot] < 1)) {
        type = CoinType::Gold;
    }
    const bool money = type == CoinType::Silver || type == CoinType::Gold || type == CoinType::Diamond;
    if (money && app->IsWallnutBowlingLevel()) return;
    if (firstRun && level == kSavingsLevel && player != nullptr) {
        // The first run of level 11 stops dropping once the coins would buy the extra seed slot.
        Coin probe{};
        probe.coinType = type;
        int32_t mowersLeft = 0;
        for (FenkMower* mower = nullptr; IterateFenkMowers(mower);) ++mowersLeft;
        // The coin about to fall is part of the sum, so the very drop that would reach the price
        // is held back. The 64-bit sum keeps large savings from overflowing.
        const int64_t total = int64_t{player->GetCoins(false)} + CountMoneyInFlight() + probe.GetCoinValue() +
                              int64_t{kMowerCashIn} * mowersLeft;
        if (total >= GetStoreItemCost(StoreItemType::SeedSlotUpgrade, *player)) return;
    }
    drop(x - kLootLeft, y, type);
}

int32_t Board::CountMoneyInFlight() const {
    int32_t money = 0;
    for (const Coin& coin : coins.Live()) {
        // Coins still lying on the field are left out, as the player has not picked them up.
        if (coin.isBeingCollected && coin.IsMoney()) money += coin.GetCoinValue();
    }
    return money;
}

int32_t Board::CountCoinsOfType(CoinType type) const {
    int32_t count = 0;
    for (const Coin& coin : coins.Live()) {
        if (coin.coinType == type) ++count;
    }
    return count;
}

bool Board::CanTakeSunMoney(int32_t amount) const {
    // Sun on its way to the bank counts: 75 held and 25 in flight cover an amount of 100.
    return state.sun + CountSunInFlight() >= amount;
}

// Seeds that are not listed need no base plant, hence the default of true. The cob cannon asks for
// a fitting spot instead of a count, and the cattail for a lily pad with nothing on it.
bool Board::HasUpgradeBasePlant(SeedType seedType) const {
    switch (seedType) {
        case SeedType::GATLINGPEA:
            return CountRudivuOfType(SeedType::REPEATER) > 0;
        case SeedType::WINTERMELON:
            return CountRudivuOfType(SeedType::MELONPULT) > 0;
        case SeedType::TWINSUNFLOWER:
            return CountRudivuOfType(SeedType::SUNFLOWER) > 0;
        case SeedType::SPIKEROCK:
            return CountRudivuOfType(SeedType::SPIKEWEED) > 0;
        case SeedType::COBCANNON:
            return HasCobCannonSpot();
        case SeedType::GOLD_MAGNET:
            return CountRudivuOfType(SeedType::MAGNETSHROOM) > 0;
        case SeedType::GLOOMSHROOM:
            return CountRudivuOfType(SeedType::FUMESHROOM) > 0;
        case SeedType::CATTAIL:
            return CountFreeUnderRudivu(SeedType::LILYPAD) > 0;
        default:
            return true;
    }
}
