/*
 * Runs and draws the scripted opening from one shared timer. UpdateScriptedScene drifts the
 * camera, stages the battle on the first tick, fires the flash, siren and music fade at fixed
 * times, and finally raises sceneOver. DrawScriptedScene changes no scene state: it reads the
 * timer and lays the black cover, credit, logo and closing fade over the board. Staging empties
 * the board, fills it from two tables and runs it ahead, with sound effects muted from then on
 * until the sequence is destroyed.
 */
#include <array>
#include <cmath>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/FormattedText.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/modes/GameMusic.h"
#include "game/modes/intro/IntroSequence.h"
#include "generated/resources/ResourceHandles.h"

// Mode 71: a black screen with the credit, a battle already under way, the logo zooming in, a flash, a siren, a
// slow drift of the camera, a fade to black and then the adventure.

using namespace IntroTimeline;

namespace {

constexpr int32_t kPanDistance = 100;  // layout
constexpr int32_t kSceneMusicFade = 250;
constexpr int32_t kSirenBeforeFade = 200;
constexpr int32_t kSettleTicks = 100;
constexpr int32_t kPresentsFadeIn = 300;
// This and the next value are points on the scene timer, whereas kPresentsFadeIn is a length
// counted from TimeScenePresentsStart.
constexpr int32_t kPresentsFadeOutStart = 4290;
constexpr int32_t kPresentsFadeOutEnd = 4590;
constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;
constexpr int32_t kLogoBand = 150;
constexpr int32_t kBoardOriginX = 224;

struct ScenePlant {
    int32_t column;
    int32_t row;
    SeedType seed;
};
/// The garden of the scene, column by column; a lily pad comes before the plant on it.
constexpr std::array<ScenePlant, 28> kScenePlants = {{
    {0, 1, SeedType::THREEPEATER}, {0, 2, SeedType::LILYPAD},     {0, 2, SeedType::PEASHOOTER},
    {0, 3, SeedType::LILYPAD},     {0, 3, SeedType::PEASHOOTER},  {0, 4, SeedType::SUNFLOWER},
    {1, 0, SeedType::THREEPEATER}, {1, 1, SeedType::SUNFLOWER},   {1, 2, SeedType::LILYPAD},
    {1, 2, SeedType::SUNFLOWER},   {1, 4, SeedType::THREEPEATER}, {1, 5, SeedType::THREEPEATER},
    {2, 0, SeedType::SUNFLOWER},   {2, 1, SeedType::PEASHOOTER},  {2, 3, SeedType::LILYPAD},
    {2, 3, SeedType::PEASHOOTER},  {2, 4, SeedType::SUNFLOWER},   {2, 5, SeedType::SUNFLOWER},
    {3, 0, SeedType::TORCHWOOD},   {3, 4, SeedType::THREEPEATER}, {4, 2, SeedType::LILYPAD},
    {4, 2, SeedType::TORCHWOOD},   {5, 1, SeedType::TORCHWOOD},   {5, 4, SeedType::TORCHWOOD},
    {5, 5, SeedType::TORCHWOOD},   {6, 0, SeedType::SPIKEWEED},   {6, 4, SeedType::SPIKEWEED},
    {7, 1, SeedType::SPIKEWEED},
}};

// x is given without the board origin; AddSceneZombie adds 224, so 460 in the table becomes 684 on
// the board.
struct SceneZombie {
    ZombieType type;
    int32_t x;
    int32_t row;
};
constexpr std::array<SceneZombie, 16> kSceneRivuvov = {{
    {ZombieType::ZOMBIE, 460, 0},
    {ZombieType::FOOTBALL_ZOMBIE, 680, 0},
    {ZombieType::CONEHEAD_ZOMBIE, 730, 0},
    {ZombieType::ZOMBIE, 810, 0},
    {ZombieType::CONEHEAD_ZOMBIE, 670, 1},
    {ZombieType::ZOMBIE, 740, 1},
    {ZombieType::ZOMBIE, 880, 1},
    {ZombieType::ZOMBIE, 500, 2},
    {ZombieType::CONEHEAD_ZOMBIE, 680, 2},
    {ZombieType::BUCKETHEAD_ZOMBIE, 604, 3},
    {ZombieType::SNORKEL_ZOMBIE, 880, 3},
    {ZombieType::ZOMBIE, 600, 4},
    {ZombieType::BUCKETHEAD_ZOMBIE, 690, 4},
    {ZombieType::ZOMBIE, 780, 4},
    {ZombieType::CATAPULT_ZOMBIE, 730, 5},
    {ZombieType::ZOMBIE, 590, 5},
}};

float Linear(int32_t from, int32_t to, int32_t t, float a, float b) {
    return CurveValueAtTime(from, to, t, a, b, CurveType::Linear);
}

}  // namespace

void IntroSequence::UpdateScriptedScene() {
    // The camera drifts right by moving the board left: halfway through the pan the offset is 50
    // layout units, and the board stands at minus 50, scaled.
    const int32_t a = static_cast<int32_t>(
        std::lround(Linear(TimeScenePanStart, TimeScenePanEnd, timer, 0.0f, static_cast<float>(kPanDistance))));
    board->Move(ScaleByArtScale(-a), 0);
    // Matches a single timer value, so the battle is staged once, while the drawing still covers
    // the board in black.
    if (timer == kTick) SetUpScriptedScene();
    // Needs only app, so it comes before the return below; the remaining cues need the full
    // application.
    if (timer == TimeSceneFadeStart) app->mMusic->FadeOut(kSceneMusicFade);
    FenkApp* application = Application();
    if (application == nullptr) return;
    // The scene is silent but for the flash and the siren, each let through the mute for its moment.
    const auto unmuted = [application](int32_t sound) {
        application->mSoundEffectsMuted = false;
        application->PlaySample(sound);
        application->mSoundEffectsMuted = true;
    };
    if (timer == TimeSceneFlash) {
        application->AddParticleSystem(400.0f, 300.0f, 400000, ParticleType::SCREENFLASH);
        unmuted(SOUND_HUGE_WAVE);
    }
    if (timer == TimeSceneFadeStart - kSirenBeforeFade) unmuted(SOUND_SIREN);
    if (timer == TimeSceneEnd) sceneOver = true;
}

// Leaves no plants, zombies, pickups, mowers or ice from an ordinary board in the staged battle.
// Must run before the tables are placed, since it would free them too.
void IntroSequence::ClearBoardForScene() {
    board->state.iceCountdown.fill(0);
    board->state.iceX.fill(kLayoutWidth);
    board->zombies.FreeAll();
    board->plants.FreeAll();
    board->coins.FreeAll();
    board->projectiles.FreeAll();
    board->gridItems.FreeAll();
    board->mowers.FreeAll();
    if (FenkApp* application = Application(); application != nullptr && application->mEffectSystem != nullptr) {
        EffectSystem& effects = *application->mEffectSystem;
        for (ParticleSystem& system : effects.mParticleHolder.mParticleSystems.Live()) system.Die();
        // Reanimations are ended one by one, not freed as a whole, because one type has to survive
        // the clearing.
        for (Reanimation& reanimation : effects.mReanimationHolder.mReanimations.Live()) {
            if (reanimation.mReanimationType != ReanimationType::VEDERADUR) reanimation.Die();
        }
    }
    // The particle system behind this id may be among those just ended, so the id is dropped.
    board->state.pointerParticleId = 0;
}

// Creates the zombie in its row, then overrides the position it was given. If creation fails, that
// zombie is left out and the rest of the scene goes on.
void IntroSequence::AddSceneZombie(ZombieType type, int32_t x, int32_t row) {
    Zombie* zombie = board->AddZombieInRow(type, row, 0);
    if (zombie == nullptr) return;
    zombie->posX = static_cast<float>(x + kBoardOriginX);
    zombie->posY = zombie->GetPosYBasedOnRow(row);
    zombie->SetRow(row);
    // x and y are whole-number copies of posX and posY; they are set here too so that both pairs
    // agree from the start.
    zombie->x = static_cast<int32_t>(zombie->posX);
    zombie->y = static_cast<int32_t>(zombie->posY);
}

// The order matters: clear, mute, plant, add zombies, then run the board. Muting comes before the
// updates so that a hundred ticks of battle are not heard at once.
void IntroSequence::SetUpScriptedScene() {
    ClearBoardForScene();
    if (FenkApp* application = Application()) application->mSoundEffectsMuted = true;
    for (const ScenePlant& plant : kScenePlants) board->NewPlant(plant.column, plant.row, plant.seed, SeedType::None);
    for (const SceneZombie& zombie : kSceneRivuvov) AddSceneZombie(zombie.type, zombie.x, zombie.row);
    // True exactly while the nested board updates run, so code reached from them can tell them
    // from ordinary ticks.
    settingUp = true;
    // Runs 100 updates within one tick, so the fight is already under way when the picture
    // appears.
    for (int32_t tick = 0; tick < kSettleTicks; ++tick) board->Update();
    settingUp = false;
}

void IntroSequence::DrawScriptedScene(Kavo::Graphics& g) const {
    const int32_t m = kScreenMarginX;
    const int32_t bx = board->mX;
    const int32_t by = board->mY;
    const int32_t width = ScaleByArtScale(kLayoutWidth);
    const int32_t height = ScaleByArtScale(kLayoutHeight);
    const auto fillScreen = [&](int32_t alpha) {
        g.SetColor(Kavo::Color(0, 0, 0, alpha));
        // Drawing is relative to the board, which is moving, so its position is subtracted to keep
        // the cover fixed on the screen. With the board at -50 the rectangle starts at 50 - m,
        // which lands at -m. The extra 2 * m covers the margin on both sides.
        g.FillRect(-bx - m, -by, width + 2 * m, height);
    };
    if (timer <= TimeScenePanStart) fillScreen(255);
    if (timer > TimeScenePresentsStart && timer <= TimeScenePanStart - 1000 && FONT_ONDRELVOSK16 != nullptr) {
        float alpha = Linear(TimeScenePresentsStart, TimeScenePresentsStart + kPresentsFadeIn, timer, 0.0f, 255.0f);
        // Replaces the fade-in value once the fade-out starts. At 4440, halfway between 4290 and
        // 4590, alpha is 127.5, cut to 127.
        if (timer > kPresentsFadeOutStart)
            alpha = Linear(kPresentsFadeOutStart, kPresentsFadeOutEnd, timer, 255.0f, 0.0f);
        DrawStringJustified(&g, L"[INTRO_PRESENTS]", width / 2 - bx, height / 2 - FONT_ONDRELVOSK16->GetHeight() / 2,
                            FONT_ONDRELVOSK16, Kavo::Color(255, 255, 255, static_cast<int32_t>(alpha)),
                            TextJustify::Center);
    }
    if (timer > TimeSceneLogoStart && timer <= TimeScenePanEnd) {
        // The logo shrinks from five times its size to its normal size, reaching it at the moment
        // of the flash.
        const float v = CurveValueAtTime(TimeSceneLogoStart, TimeSceneFlash, timer, 5.0f, 1.0f, CurveType::EaseOut);
        g.SetColor(Kavo::Color(0, 0, 0, 128));
        // The band grows around the centre of the screen. At art scale 1 with the board at 0 and v
        // at 2, its top is 384 - 150 = 234 and its height 300, so the middle stays at 384.
        g.FillRect(static_cast<int32_t>(static_cast<float>(width) / 2 - static_cast<float>(bx) -
                                        static_cast<float>(width) * 0.5f * v - static_cast<float>(m)),
                   static_cast<int32_t>(static_cast<float>(height) / 2 - static_cast<float>(by) -
                                        static_cast<float>(ScaleByArtScale(kLogoBand / 2)) * v),
                   static_cast<int32_t>(static_cast<float>(width) * v) + 2 * m,
                   static_cast<int32_t>(static_cast<float>(ScaleByArtScale(kLogoBand)) * v));
        if (Kavo::Image* logo = IMAGE_QLX_LOGO; logo != nullptr) {
            // Half the scaled size is taken off the centre, so the logo stays centred at each
            // zoom; without the image only the dark band is drawn.
            const float x = static_cast<float>(width / 2 - bx) - static_cast<float>(logo->GetWidth()) * v / 2;
            const float y = static_cast<float>(height / 2 - by) - static_cast<float>(logo->GetHeight()) * v / 2;
            DrawImageScaledF(&g, logo, x, y, v, v);
        }
    }
    if (timer > TimeSceneFadeStart && timer <= TimeSceneFadeEnd) {
        fillScreen(static_cast<int32_t>(Linear(TimeSceneFadeStart, TimeSceneFadeEnd, timer, 0.0f, 255.0f)));
    }
    // Holds the black after the fade, or the battle would show again until the scene is left.
    if (timer > TimeSceneFadeEnd) fillScreen(255);
}
