#include "framework/foundation/Random.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"

Board::Board(FenkGameState& application, BoardCarry& boardCarry) : app(&application), carry(&boardCarry) {
    app->mBoard = this;
    sZombieEnteringHouse = 0;
    zombies.Init(kZombieCapacity, "rivuvov");
    plants.Init(kPlantCapacity, "rudivu");
    projectiles.Init(kProjectileCapacity, "projectiles");
    coins.Init(kCoinCapacity, "coins");
    mowers.Init(kMowerCapacity, "fenkmowers");
    gridItems.Init(kGridItemCapacity, "griditems");

    // Every round of survival and of a last-stand level differs; other levels repeat from the stored seed.
    state.seed = carry->boardSeed;
    if (app->IsSurvivalMode() || app->IsLastStandLevelMode()) state.seed = static_cast<int32_t>(Kavo::RandomNext());

    seedBank = std::make_unique<SeedBank>(app, this);
    introSequence = std::make_unique<IntroSequence>(app, this);

    // Three draws per cell, column by column, so that two boards made from the same generator look alike.
    for (int32_t column = 0; column < kGridColumns; ++column) {
        for (int32_t row = 0; row < kGridRows; ++row) {
            state.gridSquareType[column][row] = static_cast<int32_t>(GridSquareType::Grass);
            state.cellRandom[column][row] = Kavo::RandomInt(20);
            state.cellJitter[column][row][0] = Kavo::RandomInt(10) - 5;
            state.cellJitter[column][row][1] = Kavo::RandomInt(10) - 5;
        }
        state.fogDensity[column].fill(0);
    }
    state.createdTime = static_cast<int32_t>(Kavo::GetWallClockSeconds());
    state.codeToggles = carry->codeToggles;

    messageWidget = std::make_unique<MessageWidget>(app);
    challenge = std::make_unique<Challenge>(app, this);
    // The board draws its mowers, zombies and banner outside its own rectangle.
    SetClip(false);
}

Board::~Board() {
    mowers.Dispose();
    gridItems.Dispose();
    coins.Dispose();
    projectiles.Dispose();
    plants.Dispose();
    zombies.Dispose();
    if (app->mBoard == this) app->mBoard = nullptr;
}
