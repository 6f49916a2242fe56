#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"

// The interface's layout, written for a 1024x768 screen, and the art resolution. Interface values (buttons, banks,
// bars, dialogs, text) are screen space and are multiplied once at start by the art's factor; the playing field and
// what moves on it stay in 1024x768 board space and are multiplied by the float art scale only when drawn
// (`ScaleByArtScaleF`). The application's constructor settles the resolution before any screen exists; from then
// on everything here is read-only and read without locks.
//
// Each screen's own constants join as a row list of its own (name, kind, value, scaled) beside the board's.

#define FENK_LAYOUT_INT(name, value, scaling) extern int32_t name;
#define FENK_LAYOUT_FLOAT(name, value, scaling) extern float name;
#define FENK_LAYOUT_POINT(name, x, y, scaling) extern Kavo::TPoint<int32_t> name;
#define FENK_LAYOUT_RECT(name, x, y, width, height, scaling) extern Kavo::TRect<int32_t> name;
#define FENK_LAYOUT_OVERRIDE_INT(name, value, value2048) extern int32_t name;
#define FENK_LAYOUT_OVERRIDE_POINT(name, x, y, x2048, y2048) extern Kavo::TPoint<int32_t> name;
#include "game/app/LayoutBoardRows.inc"
#include "game/app/LayoutDialogRows.inc"
#include "game/app/LayoutOverrideRows.inc"
#include "game/app/LayoutScreenRows.inc"
#undef FENK_LAYOUT_INT
#undef FENK_LAYOUT_FLOAT
#undef FENK_LAYOUT_POINT
#undef FENK_LAYOUT_RECT
#undef FENK_LAYOUT_OVERRIDE_INT
#undef FENK_LAYOUT_OVERRIDE_POINT

/// 1 at 1024x768 art, 2 at 2048x1536.
extern int32_t kResolutionFactor;
extern float kArtScale;
extern float kInverseArtScale;
/// The zen garden pet's crawl speed multiplier; scaled like `kArtScale`.
extern float kZenPetSpeed;

/// The art resolutions by index: 0 is the 1024x768 art, 1 the 2048x1536 art.
enum class ArtResolution : int32_t {
    Low = 0,
    High = 1,
};
inline constexpr std::array<float, 2> kArtScaleByResolution = {1.0f, 2.0f};
inline constexpr std::array<const char*, 2> kArtResolutionNames = {"1024x768/", "2048x1536/"};
/// The screen width from which the 2048x1536 art is chosen, and the size it then fixes.
inline constexpr int32_t kHighArtMinWidth = 2048;
inline constexpr int32_t kHighArtWidth = 2048;
inline constexpr int32_t kHighArtHeight = 1536;

/// Puts every constant and factor back to its 1024x768 value. Runs once before `main`; tests call it again to start
/// a second resolution in the same process.
void InitLayoutConstants();

/// `ArtResolution::High` writes the 2048x1536 overrides; any other index changes nothing.
void SetArtResolution(int32_t index);

/// Multiplies the factors and every scaled constant by `factor`. Called at most once per initialisation.
void ScaleLayoutConstants(int32_t factor);

/// What the application's constructor settles from the screen's pixel width and height: the art index and the
/// size it keeps (2048x1536 for the high art).
struct ArtChoice {
    ArtResolution index = ArtResolution::Low;
    int32_t width = 0;
    int32_t height = 0;
};
/// Chooses the art, sets it and scales the layout, then zeroes `kScreenMarginX`: the whole start-up sequence.
ArtChoice ChooseAndApplyArtResolution(int32_t screenWidth, int32_t screenHeight);

// Scale helpers. The int forms go through float and truncate toward zero, so `UnscaleByArtScale(-3)` is -1 at
// factor 2; the float forms do not round.
int32_t ScaleByResolutionFactor(int32_t value);
float ScaleByResolutionFactorF(float value);
int32_t ScaleByArtScale(int32_t value);
float ScaleByArtScaleF(float value);
int32_t UnscaleByArtScale(int32_t value);
float UnscaleByArtScaleF(float value);
float ScaleByZenPetSpeed(float value);

/// The number of board rows, for tests that walk them.
int32_t CountBoardLayoutRows();
