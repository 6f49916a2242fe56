#pragma once

#include <memory>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "tests/game/app/ProfileFixture.h"

namespace fenk_test {

/// A board over the application's game state alone, with a player of its own and the global generator seeded.
class BoardFixture {
public:
    BoardFixture() : host("board"), profile(&host) {
        profile.id = 7;
        state.mPlayerInfo = &profile;
        Kavo::gRandom.Seed(1234);
    }

    /// A fresh board for the mode and adventure level; `finished` counts the completed adventures.
    Board& Make(GameMode mode, int32_t level = 1, int32_t finished = 1) {
        board.reset();
        state.mGameMode = mode;
        profile.level = level;
        profile.adventureCompletions = finished;
        board = std::make_unique<Board>(state, carry);
        return *board;
    }
    /// The same, started as a new level is.
    Board& Start(GameMode mode, int32_t level = 1, int32_t finished = 1) {
        Board& made = Make(mode, level, finished);
        made.InitLevel();
        return made;
    }

    TestProfileHost host;
    PlayerProfile profile;
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

}  // namespace fenk_test
