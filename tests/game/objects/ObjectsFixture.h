#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/board/Board.h"
#include "game/engine/EffectTypes.h"
#include "tests/game/board/BoardFixture.h"

namespace fenk_test {

/// A day lawn in play with the sounds the board plays recorded, and helpers that make its objects as the board's
/// own adders do.
class ObjectsFixture : public BoardFixture {
public:
    ObjectsFixture() {
        carry.playSample = [this](int32_t sound) { samples.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
        carry.playFoleyPitch = [this](Foley kind, float) { foley.push_back(kind); };
    }

    /// A day lawn of five grass rows, played (scene 3).
    Board& Lawn(GameMode mode = GameMode::Adventure, int32_t level = 4, int32_t finished = 1) {
        Board& made = Make(mode, level, finished);
        for (auto& column : made.state.gridSquareType) {
            for (size_t row = 0; row < 5; ++row) column[row] = static_cast<int32_t>(GridSquareType::Grass);
        }
        for (size_t row = 0; row < 5; ++row) made.state.rowKind[row] = static_cast<int32_t>(RowKind::Grass);
        made.state.numWaves = 10;  // the level goes on: no zombie here is its last
        state.mGameScene = GameScene::Playing;
        return made;
    }
    Plant& PlantAt(Board& on, SeedType type, int32_t column, int32_t row) {
        return *on.NewPlant(column, row, type, SeedType::None);
    }
    Zombie& ZombieIn(Board& on, ZombieType type, int32_t row, int32_t wave = 0) {
        return *on.AddZombieInRow(type, row, wave);
    }
    /// A zombie standing at x in the row, out of its walk.
    Zombie& Standing(Board& board, ZombieType type, int32_t row, float at) {
        Zombie& zombie = ZombieIn(board, type, row);
        zombie.posX = at;
        zombie.x = static_cast<int32_t>(at);
        return zombie;
    }
    bool Played(Foley kind) const {
        for (const Foley played : foley) {
            if (played == kind) return true;
        }
        return false;
    }

    std::vector<int32_t> samples;
    std::vector<Foley> foley;
};

/// An objects test run at both speeds: with the parameter set, fast-forward is on and each tick counts 3.
class BothSpeedsFixture : public ::testing::TestWithParam<bool>, public ObjectsFixture {
protected:
    /// A day lawn, in survival with fast-forward on when the test runs at dt 3, else in adventure.
    Board& Field() { return AtSpeed(Lawn(GetParam() ? GameMode::SurvivalFirst : GameMode::Adventure)); }
    /// The lawn with fast-forward switched as the parameter says.
    Board& AtSpeed(Board& lawn) {
        state.mFastForward = GetParam();
        return lawn;
    }
    int32_t Dt() const { return GetParam() ? 3 : 1; }
};

}  // namespace fenk_test
