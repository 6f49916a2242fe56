#pragma once

// What the modes' autoplay benchmarks share: a level played to its end by the automatic player, and the speed it
// was played at against the goal of 200 times real time.

#include <benchmark/benchmark.h>

#include <cstdint>

class Board;
class FenkGameState;

/// Plays the started level until the automatic player sees it end (or its tick limit), giving the board the
/// player's touches at once; answers the ticks it took.
int64_t PlayToTheEnd(Board& board, FenkGameState& state);

/// The ticks a run took on average and the rate of play they stand for, beside the goal.
void ReportAutoplaySpeed(benchmark::State& run, int64_t ticks);
