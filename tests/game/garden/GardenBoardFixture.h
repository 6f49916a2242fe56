/*
 * Wires a ZenGarden to a profile and a game state, with the clocks the garden reads replaced by
 * fixed values or by fields that a test moves. A test fills the records with Add and then calls
 * Open, which builds the board and lets it place the recorded plants. The record's index links a
 * PottedPlant to its Plant: Add returns it, and Record and PlantOf take it. Saves through the
 * garden's hook are counted, not written, and the random seed is fixed.
 */
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"
#include "tests/game/app/ProfileFixture.h"

// The garden on a board of its own, on a clock the test moves.

namespace garden_test {

inline constexpr int64_t kNoon = 1780315200;  // 2026-06-01 12:00:00 UTC
inline constexpr int32_t kPeashooter = 0;
inline constexpr int32_t kPuffShroom = 8;  // nocturnal
inline constexpr int32_t kMarigold = 38;

// Answers from plain fields that a test sets; message -1 means that nobody is talking.
class GardenState : public FenkGameState {
public:
    ZenGarden* GetZenGarden() const override { return garden; }
    bool IsNarratorTalking() const override { return message != -1; }
    ZenGarden* garden = nullptr;
    int32_t message = -1;
};

class GardenBoard : public ::testing::Test {
protected:
    GardenBoard() : host("garden-care"), profile(&host), garden(&state) {
        profile.id = 3;
        profile.gardenOpened = true;
        state.mPlayerInfo = &profile;
        state.garden = &garden;
        state.mGameMode = GameMode::ZenGarden;
        Kavo::gRandom.Seed(36);
        garden.clocks.wallSeconds = [this] { return now; };
        garden.clocks.monotonicSeconds = [this] { return mono; };
        garden.clocks.today = [] { return 9648; };
        // The offset is added first and the sum is split as UTC, so the time zone of the machine
        // has no part in the result.
        garden.clocks.localDate = [this](int64_t seconds, int* year, int* day) {
            const time_t local = static_cast<time_t>(seconds + offsetMinutes * 60);
            std::tm parts{};
            gmtime_r(&local, &parts);
            *year = parts.tm_year + 1900;
            *day = parts.tm_yday;
        };
        garden.hooks.saveProfile = [this] { ++saves; };
    }
    // The board goes first, while the state and the carry it was built from still stand.
    ~GardenBoard() override {
        board.reset();
        state.mBoard = nullptr;
    }

    int32_t Add(int32_t seed, int32_t column, int32_t row, GardenKind place = GardenKind::Main, int32_t stage = 0) {
        PottedPlant plant;
        plant.seedType = seed;
        plant.waterNeeded = 3;
        plant.savedCoinCountdown = -1;
        plant.stage = stage;
        EXPECT_TRUE(garden.AddPottedPlantAt(plant, column, row, place));
        return profile.pottedPlantCount - 1;
    }
    void Open() {
        board = std::make_unique<Board>(state, carry);
        state.mBoard = board.get();
        board->InitLevel();
    }
    PottedPlant& Record(int32_t index) { return profile.pottedRudivu[static_cast<size_t>(index)]; }
    // Searches afresh on each call, so a plant placed anew under the same record is still found;
    // null when the record has none. Needs an open board.
    Plant* PlantOf(int32_t index) {
        for (Plant& plant : board->plants.Live()) {
            if (plant.gardenIndex == index) return &plant;
        }
        return nullptr;
    }
    int32_t CountCoins(CoinType type) {
        int32_t count = 0;
        for (const Coin& coin : board->coins.Live()) count += coin.coinType == type ? 1 : 0;
        return count;
    }
    void ClearCoins() {
        for (Coin& coin : board->coins.Live()) board->coins.Free(&coin);
    }

    fenk_test::TestProfileHost host;
    PlayerProfile profile;
    GardenState state;
    BoardCarry carry;
    ZenGarden garden;
    std::unique_ptr<Board> board;
    int64_t now = kNoon;
    int32_t mono = 1000;
    int32_t offsetMinutes = 0;
    int32_t saves = 0;
};

}  // namespace garden_test
