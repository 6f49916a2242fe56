// A crowded board's render list, built and sorted, against libstdc++'s std::sort of the same (order, tie) pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"

namespace {

/// 50 plants, 100 zombies, 200 projectiles (each with its shadow entry), 50 coins and 100 effects, with render
/// orders scattered over the rows' bands as a level in play has them.
struct CrowdedBoard {
    CrowdedBoard() {
        state.mGameScene = GameScene::Playing;
        board = std::make_unique<Board>(state, carry);
        board->InitLevel();
        Kavo::MersenneTwister random(5);
        auto order = [&random](int32_t row) {
            return Board::MakeRenderOrder(300000, row, static_cast<int32_t>(random.Next() % 9000));
        };
        for (int32_t i = 0; i < 50; ++i) {
            Plant* plant = board->plants.Alloc();
            plant->row = i % 5;
            plant->renderOrder = order(plant->row);
        }
        for (int32_t i = 0; i < 100; ++i) {
            Zombie* zombie = board->zombies.Alloc();
            zombie->row = i % 5;
            zombie->x = 300 + i;
            zombie->renderOrder = order(zombie->row);
        }
        for (int32_t i = 0; i < 200; ++i) {
            Projectile* projectile = board->projectiles.Alloc();
            projectile->row = i % 5;
            projectile->renderOrder = order(projectile->row);
        }
        for (int32_t i = 0; i < 50; ++i) board->AddCoin(100 + i * 10, 200, CoinType::Silver, CoinMotion::Coin);
        for (int32_t i = 0; i < 100; ++i) {
            ParticleSystem* system = effects.mParticleHolder.mParticleSystems.Alloc();
            system->mRenderOrder = order(i % 5);
        }
        board->BuildRenderList(false);
        // The same pairs in the order the board adds them, which is what its sort is given.
        int32_t index = 0;
        for (const RenderItem& item : board->GetRenderListAsBuilt()) pairs.emplace_back(item.order, index++);
    }
    EffectSystem effects;
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

void RenderList_ours(benchmark::State& run) {
    CrowdedBoard crowd;
    for (auto _ : run) {
        crowd.board->BuildRenderList(false);
        benchmark::DoNotOptimize(crowd.board->renderList.data());
    }
    run.counters["entries"] = static_cast<double>(crowd.board->renderList.size());
    run.counters["goal"] = 0.5;
}
BENCHMARK(RenderList_ours)->Name("RenderList/ours");

void RenderList_peer(benchmark::State& run) {
    CrowdedBoard crowd;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (auto _ : run) {
        pairs = crowd.pairs;
        std::sort(pairs.begin(), pairs.end());
        benchmark::DoNotOptimize(pairs.data());
    }
}
BENCHMARK(RenderList_peer)->Name("RenderList/peer");

}  // namespace
