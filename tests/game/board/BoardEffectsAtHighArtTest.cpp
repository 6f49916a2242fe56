/*
 * Records where the board asks for its particles and reanimations, and checks the places against
 * layout positions doubled by hand. The carry's two hooks write each request into one list in the
 * art's pixels and create nothing. A test triggers one effect, then takes its record with Only,
 * which also empties the list for the next step. The art resolution is global, so it is set before
 * each board is made and put back after the board is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/LayoutConstants.h"
#include "game/board/GridItem.h"
#include "tests/game/board/BoardFixture.h"

// The board's own effects at the 2048 art, where a layout unit is two of the art's pixels: each effect stands at
// the art's pixels, whatever unit its place was reckoned in.

namespace {

using fenk_test::BoardFixture;

class BoardEffectsAtHighArt : public ::testing::Test, public BoardFixture {
protected:
    struct Made {
        std::string kind;
        float x, y;  // where the effect stands, in the art's pixels
    };

    void SetUp() override {
        ChooseAndApplyArtResolution(2048, 1536);
        // The expected places below double by a literal 2, so a different scale must stop the test
        // here.
        ASSERT_FLOAT_EQ(ScaleByArtScaleF(1.0f), 2.0f);
        // Particle places are recorded exactly as they arrive, so any scaling must already have
        // been done by the caller. The null result means that no effect exists to be positioned
        // afterwards.
        carry.addParticleSystem = [this](float x, float y, int32_t, ParticleType type) -> ParticleSystem* {
            made.push_back({"particle " + std::to_string(static_cast<int32_t>(type)), x, y});
            return nullptr;
        };
        // A reanimation may arrive in layout units with the scaled flag set. Applying the factor
        // here makes both forms comparable in the art's pixels.
        carry.addReanimation = [this](float x, float y, int32_t, ReanimationType type, bool scaled) -> Reanimation* {
            const float factor = scaled ? ScaleByArtScaleF(1.0f) : 1.0f;
            made.push_back({"reanimation " + std::to_string(static_cast<int32_t>(type)), x * factor, y * factor});
            return nullptr;
        };
    }
    void TearDown() override {
        // The board goes first, while the layout it was made under still holds. Then the default
        // constants return for the tests that follow.
        board.reset();
        InitLayoutConstants();
    }

    /// The one effect of the kind made since the last call.
    Made Only(ParticleType type) { return Only("particle " + std::to_string(static_cast<int32_t>(type))); }
    Made Only(ReanimationType type) { return Only("reanimation " + std::to_string(static_cast<int32_t>(type))); }
    Made Only(const std::string& kind) {
        std::vector<Made> found;
        for (const Made& m : made) {
            if (m.kind == kind) found.push_back(m);
        }
        // Drops records of other kinds too, so one trigger's by-products cannot be counted at the
        // next. An empty result falls back to (-1, -1), because front() on an empty vector is
        // undefined.
        made.clear();
        EXPECT_EQ(found.size(), 1u) << kind;
        return found.empty() ? Made{kind, -1.0f, -1.0f} : found.front();
    }

    std::vector<Made> made;
};

TEST_F(BoardEffectsAtHighArt, PointsReckonedInLayoutUnitsAreScaledAndArtPointsStandAsGiven) {
    Board& board = Make(GameMode::Adventure, 25);

    // The pointer's point comes in the art's pixels (a button's or a packet's place).
    board.ShowSeedPacketPickEffect(300, 140);
    Made pointer = Only(ParticleType::SEEDPACKETPICK);
    EXPECT_FLOAT_EQ(pointer.x, 300.0f);
    EXPECT_FLOAT_EQ(pointer.y, 140.0f);

    board.state.background = static_cast<int32_t>(BackgroundType::Pool);
    board.state.drawCount = 1;
    board.StartPoolSparkle();
    Made sparkle = Only(ParticleType::POOLSPARKLY);
    EXPECT_FLOAT_EQ(sparkle.x, 2.0f * static_cast<float>(kBoardOffsetX + 450));
    EXPECT_FLOAT_EQ(sparkle.y, 2.0f * static_cast<float>(kBoardOffsetY + 295));

    GridItem* grave = board.NewGridItem(GridItemType::GraveStone, 6, 2);
    ASSERT_NE(grave, nullptr);
    grave->gridItemCounter = -1;
    grave->PlayGraveRiseEffect();
    // The cell's jitter is read back from the board, so the expectation holds whatever offsets the
    // cell was given. It is a layout distance and is doubled along with the rest.
    const auto& jitter = board.state.cellJitter[6][2];
    Made dust = Only(ParticleType::GRAVESTONERISE);
    EXPECT_FLOAT_EQ(dust.x, 2.0f * static_cast<float>(board.GridToPixelX(6, 2) + jitter[0] + 14));
    EXPECT_FLOAT_EQ(dust.y, 2.0f * static_cast<float>(board.GridToPixelY(6, 2) + jitter[1] + 78));

    board.state.numWaves = 10;
    // Wave 9 of 10 makes the next wave the last, which is what brings up the final-wave card.
    board.state.currentWave = 9;
    board.StartNextWaveEffects();
    Made card = Only(ReanimationType::FINALWAVE);
    EXPECT_FLOAT_EQ(card.x, 2.0f * static_cast<float>(kFinalWavePos.x + kBoardOffsetX));
    EXPECT_FLOAT_EQ(card.y, 2.0f * static_cast<float>(kFinalWavePos.y));
}

TEST_F(BoardEffectsAtHighArt, TheZombiesPictureOfAMessageModesLossStandsAtTheArtsPixels) {
    Board& board = Start(GameMode::Divadorazivu);
    state.mGameScene = GameScene::Playing;
    board.GameOver(nullptr);
    Made won = Only(ReanimationType::ZOMBIESWON);
    // The camera's extra offset is taken off in layout units, before the doubling.
    EXPECT_FLOAT_EQ(won.x, 2.0f * static_cast<float>(kGameOverZombiePos.x - kCameraExtraX));
    EXPECT_FLOAT_EQ(won.y, 2.0f * static_cast<float>(kGameOverZombiePos.y));
}

}  // namespace
