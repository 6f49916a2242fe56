/*
 * Runs and draws the weather of a level: a storm that leaves the screen black between lightning
 * flashes, and rain. UpdateStormyNight counts challengeStateCounter down through a phase and picks
 * the next one at zero. DrawWeather and IsStormDark only read that phase and counter, and they use
 * the same thresholds as the thunder, so the three must change together. Rain has two independent
 * parts: UpdateRain adds short splash animations on its own counter, while DrawWeather tiles a
 * moving rain image over the screen.
 */
#include <algorithm>
#include <cmath>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Random.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/KavoDevice.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Lightning counters.
constexpr int32_t kThunderLong = 300;   // phases 5 and 6 flash below this
constexpr int32_t kThunderShort = 150;  // phases 5 and 7
constexpr int32_t kNextFlashBase = 150;
constexpr int32_t kDimFlash = 92;
constexpr int32_t kBrightFlash = 255;
constexpr int32_t kJitterTicks = 6;
constexpr int32_t kJitterRange = 64;
constexpr int32_t kScreenOverhang = 1000;

// Rain.
constexpr int32_t kRainRenderOrder = 200000;
constexpr float kRainLeft = 40.0f;
constexpr float kRainRight = 740.0f;
// Describes one horizontal band of splashes. The heights are taken before the board offset is
// added, and the alpha and scale limits are drawn from anew for each drop.
struct RainDrop {
    ReanimationType type;
    float top;
    float bottom;
    int32_t alphaLow;
    int32_t alphaHigh;
    float scaleLow;
    float scaleHigh;
};
constexpr std::array<RainDrop, 3> kRainDrops = {{
    {ReanimationType::RAIN_SPLASH, 90.0f, 240.0f, 100, 200, 0.7f, 1.2f},
    {ReanimationType::RAIN_CIRCLE, 290.0f, 410.0f, 50, 150, 0.7f, 1.1f},
    {ReanimationType::RAIN_SPLASH, 450.0f, 580.0f, 100, 200, 0.7f, 1.2f},
}};
constexpr int32_t kRainNextLow = 10;
constexpr int32_t kRainNextHigh = 20;
constexpr int32_t kRainDriftTicks = 100;
constexpr int32_t kRainFallTicks = 20;
/// Older devices draw the two rain layers larger.
constexpr int32_t kSmallRainDeviceModel = 4;
constexpr std::array<float, 2> kRainScales = {1.0f, 1.6f};
constexpr std::array<float, 2> kSmallDeviceRainScales = {1.6f, 1.75f};

// Covers the screen and kScreenOverhang beyond each edge. The rectangle starts at -1000, so its
// size needs twice the overhang to reach 1000 past the far edge.
void FillScreen(Kavo::Graphics* g, const Kavo::Color& color) {
    g->SetColor(color);
    g->FillRect(-kScreenOverhang, -kScreenOverhang, kScreenWidth + 2 * kScreenOverhang,
                kScreenHeight + 2 * kScreenOverhang);
}

// Draws one flash at time t, which falls from 150 to 0. The black goes down first and the white
// over it. The white fades from full brightness at 150 to nothing at 75, while the black needs the
// whole time to close again.
void DrawFlash(Kavo::Graphics* g, int32_t gameCounter, int32_t t, int32_t brightness) {
    FillScreen(g, Kavo::Color(0, 0, 0, Challenge::StormFlashDarkness(gameCounter, t, brightness)));
    const int32_t white = CurveValueAtTimeInt(kThunderShort, kThunderShort / 2, t, brightness, 0, CurveType::Linear);
    FillScreen(g, Kavo::Color(255, 255, 255, white));
}

}  // namespace

// Gives the alpha of the black cover. At t = 150 with brightness 92 the curve gives 255 - 92 =
// 163, and at t = 0 it gives 255. A jitter of -32 to 31 is added, hence the clamp.
int32_t Challenge::StormFlashDarkness(int32_t gameCounter, int32_t t, int32_t brightness) {
    // Seeding from the counter divided by 6 holds the same flicker for six ticks, and drawing the
    // same tick twice gives the same picture.
    Kavo::MersenneTwister jitter(static_cast<uint32_t>(gameCounter / kJitterTicks));
    const int32_t dark = CurveValueAtTimeInt(kThunderShort, 0, t, 255 - brightness, 255, CurveType::Linear) +
                         static_cast<int32_t>(jitter.NextBelow(kJitterRange)) - kJitterRange / 2;
    return std::clamp(dark, 0, 255);
}

void Challenge::UpdateStormyNight() {
    ChallengeState& phase = challengeState;
    int32_t& counter = challengeStateCounter;
    if (board->state.paused) {
        // While paused, a phase under way runs down to 1 and waits there, so a started flash can
        // end but the next phase is not picked.
        if (counter == 1) return;
        // Skips the second, dimmer flash of this phase when the game is paused as the first one
        // ends.
        if (counter == kThunderShort && phase == ChallengeState::StormFlash1) {
            counter = 1;
            return;
        }
    }
    --counter;
    const bool longFlash = phase == ChallengeState::StormFlash1 || phase == ChallengeState::StormFlash2;
    const bool shortFlash = phase == ChallengeState::StormFlash1 || phase == ChallengeState::StormZombiesWon;
    // The tests are for equality after the decrement, so thunder sounds once per crossing.
    // StormFlash1 matches both and thunders twice, at 300 and at 150.
    if ((counter == kThunderLong && longFlash) || (counter == kThunderShort && shortFlash)) {
        board->PlayFoley(Foley::Thunder);
    }
    if (counter > 0) return;
    if (app->mGameScene == GameScene::ZombiesWon) {
        counter = kNextFlashBase + RandomIntRange(-50, 50);
        phase = ChallengeState::StormZombiesWon;
    } else if (app->mGameScene != GameScene::Playing) {
        // Holds the counter at 0 outside play, so every later tick comes back here until the scene
        // changes.
        counter = 0;
        phase = ChallengeState::Normal;
    } else {
        bool yeti = false;
        for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
            if (zombie->zombieType == ZombieType::ZOMBIE_YETI) yeti = true;
        }
        if (yeti) {
            // The shortest phase here is 150 + 200 = 350, still above kThunderLong, so the
            // crossing at 300 is not missed.
            counter = kNextFlashBase + RandomIntRange(200, 300);
        } else {
            // Without a yeti the dark lasts longer: up to 150 + 750 = 900 ticks in one half of the
            // draws, up to 550 in the other.
            const int32_t longest = Kavo::RandomInt(2) == 0 ? 750 : 400;
            counter = kNextFlashBase + RandomIntRange(300, longest);
        }
        // StormZombiesWon is in the range too, so in normal play it serves as a single short
        // flash.
        phase = static_cast<ChallengeState>(RandomIntRange(static_cast<int32_t>(ChallengeState::StormFlash1),
                                                           static_cast<int32_t>(ChallengeState::StormZombiesWon)));
    }
}

void Challenge::UpdateRain() {
    --rainCounter;
    if (rainCounter >= 0) return;
    // The counter stays below zero while waiting, so the rain begins on the first tick after the
    // preload.
    if (board->introSequence->IsAwaitingPreload()) return;
    for (const RainDrop& drop : kRainDrops) {
        const float x = RandomFloatRange(kRainLeft, kRainRight) + static_cast<float>(kBoardOffsetX);
        const float y = RandomFloatRange(drop.top, drop.bottom) + static_cast<float>(kBoardOffsetY);
        const int32_t alpha = RandomIntRange(drop.alphaLow, drop.alphaHigh);
        const float scale = RandomFloatRange(drop.scaleLow, drop.scaleHigh);
        Reanimation* rain = board->AddReanimation(x, y, kRainRenderOrder, drop.type, true);
        if (rain == nullptr) continue;
        // Each drop plays its splash once and goes; three are added every few ticks.
        rain->mLoopType = ReanimLoopType::PlayOnce;
        rain->mColorOverride = Kavo::Color(255, 255, 255, alpha);
        rain->OverrideScale(scale, scale);
    }
    // A draw of 10 brings the next drops on the eleventh call, because the counter must fall below
    // zero.
    rainCounter = RandomIntRange(kRainNextLow, kRainNextHigh);
}

// Says whether the screen is fully black at present. At exactly 300 or 150 it is still dark, and
// the flash shows from the next count down.
bool Challenge::IsStormDark() const {
    if (!app->IsStormyNightLevel()) return false;
    const int32_t counter = challengeStateCounter;
    switch (challengeState) {
        case ChallengeState::StormFlash1:
        case ChallengeState::StormFlash2:
            return counter >= kThunderLong;
        case ChallengeState::StormZombiesWon:
            return counter >= kThunderShort;
        default:
            return true;
    }
}

void Challenge::DrawWeather(Kavo::Graphics* g) const {
    const bool stormy = app->IsStormyNightLevel();
    if (!stormy && app->mGameMode != GameMode::ItsRainingSeeds) return;
    const auto* framework = dynamic_cast<const Kavo::KavoAppBase*>(app);
    const bool accelerated = framework != nullptr && const_cast<Kavo::KavoAppBase*>(framework)->Is3DAccelerated();
    if (!board->introSequence->IsAwaitingPreload() && accelerated && IMAGE_RAIN != nullptr) {
        const auto& scales =
            Kavo::KavoDevice::getDeviceModel() < kSmallRainDeviceModel ? kSmallDeviceRainScales : kRainScales;
        const int32_t c = board->state.mainCounter;
        for (const float a : scales) {
            const auto w = static_cast<int32_t>(static_cast<float>(IMAGE_RAIN->GetWidth()) * a);
            const auto h = static_cast<int32_t>(static_cast<float>(IMAGE_RAIN->GetHeight()) * a);
            // Protects the divisions below from a zero tile size.
            if (w <= 0 || h <= 0) continue;
            // Rounds up and adds one spare tile for the drift. For a width of 800 and tiles of 300
            // this gives (800 + 300 + 299) / 300 = 4 columns.
            const int32_t columns = (kScreenWidth + w + w - 1) / w;
            const int32_t rows = (kScreenHeight + h + h - 1) / h;
            // One cycle moves the layer left by exactly one tile width, so the jump back to the
            // start does not show. The fall works the same way over 20 ticks and one tile height.
            const int32_t x0 =
                CurveValueAtTimeInt(0, kRainDriftTicks, c % kRainDriftTicks, 0, -w, CurveType::Linear) - board->mX;
            const int32_t y0 = CurveValueAtTimeInt(0, kRainFallTicks, c % kRainFallTicks, -h, 0, CurveType::Linear);
            for (int32_t column = 0; column < columns; ++column) {
                for (int32_t row = 0; row < rows; ++row) {
                    DrawImageScaledF(g, IMAGE_RAIN, static_cast<float>(x0 + column * w),
                                     static_cast<float>(y0 + row * h), a, a);
                }
            }
        }
    }
    // ItsRainingSeeds gets the rain but neither flashes nor darkness.
    if (!stormy) return;
    const int32_t counter = challengeStateCounter;
    const int32_t gameCounter = board->state.levelTime;
    if (challengeState == ChallengeState::StormFlash1 && counter < kThunderLong) {
        if (counter <= kThunderShort) {
            DrawFlash(g, gameCounter, counter, kDimFlash);
        } else {
            // The first flash covers counts 299 to 151, shifted down to 149 to 1; a count of 200
            // draws as t = 50.
            DrawFlash(g, gameCounter, counter - kThunderShort, kBrightFlash);
        }
    } else if (challengeState == ChallengeState::StormFlash2 && counter < kThunderLong) {
        // Halving stretches a single flash over all 300 counts.
        DrawFlash(g, gameCounter, counter / 2, kBrightFlash);
    } else if (challengeState == ChallengeState::StormZombiesWon && counter < kThunderShort) {
        DrawFlash(g, gameCounter, counter, kBrightFlash);
    } else {
        // Opaque black also hides the rain drawn above until the next flash.
        FillScreen(g, Kavo::Color(0, 0, 0, 255));
    }
}
