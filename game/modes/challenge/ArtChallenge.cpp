/*
 * Compares the field with a fixed seed picture for three game modes and ends the level once the
 * picture is planted. Placing a plant leads through PlantAdded: a seed that fits its cell sets off
 * a sound and an effect, then the whole picture is checked and the award drops if it is complete.
 * Placement, checking and drawing all ask ArtChallengeSeedAt what a cell wants, so the ghosts
 * shown match what is required. No progress is stored; each check reads the board afresh.
 */
#include <array>

#include "framework/graphics/Graphics.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectTypes.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"

namespace {

using Picture = std::array<std::array<int8_t, 9>, 6>;  // [row][column], a SeedType or -1

constexpr int8_t X = -1;
constexpr int8_t W = 3;   // wall-nut
constexpr int8_t S = 29;  // starfruit
constexpr int8_t U = 37;  // umbrella leaf

struct ArtPicture {
    GameMode mode;
    Picture cells;
};

// Rows run top to bottom, so cells[0][4] of the first picture is a wall-nut at column 4, row 0.
// The last row of each picture is blank, and blank cells are never required.
constexpr std::array<ArtPicture, 3> kArtPictures = {{
    {GameMode::ArtChallengeWallnut,
     {{{X, X, X, X, W, W, W, X, X},
       {X, X, X, W, X, X, X, W, X},
       {X, X, X, W, X, X, X, W, X},
       {X, X, X, W, X, X, X, W, X},
       {X, X, X, X, W, W, W, X, X},
       {X, X, X, X, X, X, X, X, X}}}},
    {GameMode::ArtChallengeSunflower,
     {{{X, X, S, S, S, X, X, X, X},
       {X, S, W, W, W, S, X, X, X},
       {X, X, S, S, S, X, X, X, X},
       {X, X, X, U, X, X, X, X, X},
       {X, X, U, U, U, X, X, X, X},
       {X, X, X, X, X, X, X, X, X}}}},
    {GameMode::SeeingStars,
     {{{X, X, X, S, X, X, X, X, X},
       {X, X, X, S, S, X, X, X, X},
       {X, S, S, S, S, S, S, X, X},
       {X, X, X, S, S, S, X, X, X},
       {X, X, X, S, X, X, S, X, X},
       {X, X, X, X, X, X, X, X, X}}}},
}};

constexpr int32_t kArtRows = 6;
constexpr int32_t kPickupRenderOrder = 400000;
constexpr float kPickupOffset = 40.0f;
constexpr int32_t kShootingStarAchievement = 35;
/// Where a picture seed's ghost sits in its cell (layout pixels).
constexpr Kavo::TPoint<int32_t> kArtPictureOffset{0, 0};
// Added after scaling, so it counts in art pixels, unlike the offsets above.
constexpr int32_t kStarfruitDrop = 7;
const Kavo::Color kArtGhost(255, 255, 255, 128);

}  // namespace

// The range test comes before the indexing, so callers may pass a cell off the field. A blank
// cell's -1 is cast straight to SeedType and has to equal SeedType::None, which the callers test
// for.
SeedType Challenge::ArtChallengeSeedAt(int32_t column, int32_t row) const {
    if (row < 0 || row >= kArtRows || column < 0 || column >= kCraterColumns) return SeedType::None;
    for (const ArtPicture& picture : kArtPictures) {
        if (picture.mode != app->mGameMode) continue;
        return static_cast<SeedType>(picture.cells[static_cast<size_t>(row)][static_cast<size_t>(column)]);
    }
    return SeedType::None;
}

void Challenge::PlantAdded(const Plant& plant) {
    if (!app->IsArtChallenge() || plant.seedType != ArtChallengeSeedAt(plant.column, plant.row)) return;
    board->PlayFoley(Foley::Diamond);
    // The plant's place and the offset are layout values; the board's effects stand at the art's pixels.
    board->AddParticleSystem(ScaleByArtScaleF(static_cast<float>(plant.x) + kPickupOffset),
                             ScaleByArtScaleF(static_cast<float>(plant.y) + kPickupOffset), kPickupRenderOrder,
                             ParticleType::PRESENTPICKUP);
    ArtChallengeCheckComplete(plant.column, plant.row);
}

void Challenge::ArtChallengeCheckComplete(int32_t column, int32_t row) {
    // Keeps a plant added while the level is already ending from dropping a second award.
    if (board->IsLevelEnding()) return;
    for (int32_t r = 0; r < kArtRows; ++r) {
        for (int32_t c = 0; c < kCraterColumns; ++c) {
            const SeedType wanted = ArtChallengeSeedAt(c, r);
            if (wanted == SeedType::None) continue;
            const Plant* top = board->GetTopPlantAt(c, r, TopPlant::OnlyNormalPosition);
            // One empty or wrong cell ends the check. Plants on blank cells don't count against
            // the picture.
            if (top == nullptr || top->seedType != wanted) return;
        }
    }
    if (app->mGameMode == GameMode::SeeingStars) {
        const BoardState& s = board->state;
        // On a flag wave the flag counts as reached only when both countdowns have run out; on
        // other waves the wave number decides. With 10 waves per flag, finishing during wave 4
        // still earns the achievement.
        const bool flagReached = board->IsFlagWave(s.currentWave) ? s.hugeWaveCountdown <= 0 && s.zombieCountdown <= 0
                                                                  : s.currentWave >= board->GetWavesPerFlag();
        if (!flagReached) board->GrantAchievement(kShootingStarAchievement, true);
    }
    // The cell passed in is the one just planted, so the award appears where the picture was
    // completed.
    DropLevelAward(column, row);
}

void Challenge::DrawArtChallenge(Kavo::Graphics* g) const {
    const PictureDrawer* drawer = app->mPictureDrawer.get();
    if (drawer == nullptr) return;
    g->SetColorizeImages(true);
    g->SetColor(kArtGhost);
    for (int32_t row = 0; row < kArtRows; ++row) {
        for (int32_t column = 0; column < kCraterColumns; ++column) {
            const SeedType seed = ArtChallengeSeedAt(column, row);
            // A plant in the normal position hides the ghost even if it is the wrong seed.
            if (seed == SeedType::None || board->GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition) != nullptr) {
                continue;
            }
            const int32_t x = ScaleByArtScale(board->GridToPixelX(column, row)) + ScaleByArtScale(kArtPictureOffset.x);
            int32_t y = ScaleByArtScale(board->GridToPixelY(column, row)) + ScaleByArtScale(kArtPictureOffset.y);
            if (seed == SeedType::STARFRUIT && app->mGameMode == GameMode::SeeingStars) y += kStarfruitDrop;
            drawer->DrawSeedPicture(g, static_cast<float>(x), static_cast<float>(y), seed, 0, false);
        }
    }
    // Colorizing must be switched off again, or later drawing would keep the half-transparent
    // tint.
    g->SetColorizeImages(false);
}
