/*
 * Defines the layout globals and fits them to the chosen art size. The same row files are included
 * several times under different macros: to define the globals, to build a table that can reset and
 * scale them, to apply high-art values and to count rows. `InitLayoutConstants` restores the
 * starting state, and `ChooseAndApplyArtResolution` then overrides values before it multiplies.
 * Scaling compounds, so choosing again without a reset would scale already scaled values.
 */
#include "game/app/LayoutConstants.h"

#include <vector>

#include "framework/foundation/Saturate.h"

// In this first pass each row becomes a global with its starting value; the scaling column and the
// 2048 values are ignored.
#define FENK_LAYOUT_INT(name, value, scaling) int32_t name = value;
#define FENK_LAYOUT_FLOAT(name, value, scaling) float name = value;
#define FENK_LAYOUT_POINT(name, x, y, scaling) Kavo::TPoint<int32_t> name{x, y};
#define FENK_LAYOUT_RECT(name, x, y, width, height, scaling) Kavo::TRect<int32_t> name{x, y, width, height};
#define FENK_LAYOUT_OVERRIDE_INT(name, value, value2048) int32_t name = value;
#define FENK_LAYOUT_OVERRIDE_POINT(name, x, y, x2048, y2048) Kavo::TPoint<int32_t> name{x, y};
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

int32_t kResolutionFactor = 1;
float kArtScale = 1.0f;
float kInverseArtScale = 1.0f;
// Must match `kZenPetSpeedAtLoad`, which `InitLayoutConstants` writes back; otherwise the value
// before the first reset would differ from the value after it.
float kZenPetSpeed = 2.1333301f;

namespace {

constexpr float kZenPetSpeedAtLoad = 2.1333301f;

enum class LayoutKind { Int, Float, Point, Rect };

/// One constant: where it lives, its kind, its 1024x768 value (up to four ints, or one float) and whether scaling
/// multiplies it. Board-space rows and the overrides are not scaled.
struct LayoutRow {
    // `kind` decides the type this pointer is cast to, so the two must agree; the macros in `Rows`
    // set them together.
    void* target;
    LayoutKind kind;
    std::array<int32_t, 4> value;
    float floatValue;
    bool scaled;
};

constexpr bool Scaled = true;
// Passed by the override macros in `Rows`, so `ScaleLayoutConstants` passes over those constants:
// their high-art values are given outright.
constexpr bool Fixed = false;

// Holds each global's address beside its starting value, so a reset works even after the global
// has been overridden or scaled. The 2048 columns are dropped here and are read in
// `SetArtResolution`.
const std::vector<LayoutRow>& Rows() {
    static const std::vector<LayoutRow> rows = {
#define FENK_LAYOUT_INT(name, v, scaling) {&name, LayoutKind::Int, {v, 0, 0, 0}, 0.0f, scaling},
#define FENK_LAYOUT_FLOAT(name, v, scaling) {&name, LayoutKind::Float, {}, v, scaling},
#define FENK_LAYOUT_POINT(name, x, y, scaling) {&name, LayoutKind::Point, {x, y, 0, 0}, 0.0f, scaling},
#define FENK_LAYOUT_RECT(name, x, y, w, h, scaling) {&name, LayoutKind::Rect, {x, y, w, h}, 0.0f, scaling},
#define FENK_LAYOUT_OVERRIDE_INT(name, v, v2048) {&name, LayoutKind::Int, {v, 0, 0, 0}, 0.0f, Fixed},
#define FENK_LAYOUT_OVERRIDE_POINT(name, x, y, x2048, y2048) {&name, LayoutKind::Point, {x, y, 0, 0}, 0.0f, Fixed},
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
    };
    return rows;
}

// Writes the stored starting value, whatever the global holds now.
void WriteRow(const LayoutRow& row) {
    switch (row.kind) {
        case LayoutKind::Int:
            *static_cast<int32_t*>(row.target) = row.value[0];
            break;
        case LayoutKind::Float:
            *static_cast<float*>(row.target) = row.floatValue;
            break;
        case LayoutKind::Point:
            *static_cast<Kavo::TPoint<int32_t>*>(row.target) = {row.value[0], row.value[1]};
            break;
        case LayoutKind::Rect:
            *static_cast<Kavo::TRect<int32_t>*>(row.target) = {row.value[0], row.value[1], row.value[2], row.value[3]};
            break;
    }
}

// Multiplies what the global holds now, not the row's stored value, so earlier overrides are kept
// and repeated calls compound: 10 doubled twice becomes 40. A rectangle's position and size both
// scale, so {5, 6, 10, 20} doubled is {10, 12, 20, 40}.
void MultiplyRow(const LayoutRow& row, int32_t factor) {
    switch (row.kind) {
        case LayoutKind::Int:
            *static_cast<int32_t*>(row.target) *= factor;
            break;
        case LayoutKind::Float:
            *static_cast<float*>(row.target) *= static_cast<float>(factor);
            break;
        case LayoutKind::Point: {
            auto& point = *static_cast<Kavo::TPoint<int32_t>*>(row.target);
            point = {point.x * factor, point.y * factor};
            break;
        }
        case LayoutKind::Rect: {
            auto& rect = *static_cast<Kavo::TRect<int32_t>*>(row.target);
            rect = {rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor};
            break;
        }
    }
}

int32_t TruncateProduct(int32_t value, float factor) {
    // The value passes through `float`, which holds whole numbers exactly up to 16777216; larger
    // ones may lose their lowest digits.
    return Kavo::SaturatingToInt(static_cast<float>(value) * factor);
}

}  // namespace

// Besides the rows it resets the four factors, which have no row in the table. Call it before
// choosing the art again, as that is what undoes earlier overrides and scaling.
void InitLayoutConstants() {
    for (const LayoutRow& row : Rows()) WriteRow(row);
    kResolutionFactor = 1;
    kArtScale = 1.0f;
    kInverseArtScale = 1.0f / kArtScale;
    kZenPetSpeed = kZenPetSpeedAtLoad;
}

void SetArtResolution(int32_t index) {
    // Any other index leaves the globals as they are; it does not bring the low-art values back.
    if (index != static_cast<int32_t>(ArtResolution::High)) return;
// Here an override row becomes a plain assignment to its global. The table keeps the starting
// value, so a later reset still works.
#define FENK_LAYOUT_OVERRIDE_INT(name, v, v2048) name = v2048;
#define FENK_LAYOUT_OVERRIDE_POINT(name, x, y, x2048, y2048) name = {x2048, y2048};
#include "game/app/LayoutOverrideRows.inc"
#undef FENK_LAYOUT_OVERRIDE_INT
#undef FENK_LAYOUT_OVERRIDE_POINT
    // Board rows that the high art gives values of their own.
    kZenPetHitRect = {-22, -20, 100, 100};
    kPickupArrowExtraX = 30;
    kPickupArrowExtraY = 20;
}

// Expects a factor other than zero, since the inverse is divided by it. From the starting state a
// factor of 2 gives a resolution factor of 2, an art scale of 2.0 and an inverse of 0.5, and
// doubles each row marked as scaled.
void ScaleLayoutConstants(int32_t factor) {
    const auto floatFactor = static_cast<float>(factor);
    kResolutionFactor *= factor;
    kArtScale *= floatFactor;
    kZenPetSpeed *= floatFactor;
    kInverseArtScale /= floatFactor;
    for (const LayoutRow& row : Rows()) {
        if (row.scaled) MultiplyRow(row, factor);
    }
}

ArtChoice ChooseAndApplyArtResolution(int32_t screenWidth, int32_t screenHeight) {
    ArtChoice choice{ArtResolution::Low, screenWidth, screenHeight};
    // Width alone decides. The low choice reports the screen's own size, the high one a fixed
    // size.
    if (screenWidth >= kHighArtMinWidth) choice = {ArtResolution::High, kHighArtWidth, kHighArtHeight};
    const auto index = static_cast<int32_t>(choice.index);
    SetArtResolution(index);
    const float factor = kArtScaleByResolution[static_cast<size_t>(index)];
    // Overrides are already in place at this point, so a row marked as scaled is multiplied on top
    // of its new value. The cast drops a fraction, so the factors in the table need to be whole
    // numbers.
    if (factor != 1.0f) ScaleLayoutConstants(static_cast<int32_t>(factor));
    // Set after scaling, so the margin is zero for either choice.
    kScreenMarginX = 0;
    return choice;
}

int32_t ScaleByResolutionFactor(int32_t value) {
    return TruncateProduct(value, static_cast<float>(kResolutionFactor));
}
float ScaleByResolutionFactorF(float value) {
    return value * static_cast<float>(kResolutionFactor);
}
int32_t ScaleByArtScale(int32_t value) {
    return TruncateProduct(value, kArtScale);
}
float ScaleByArtScaleF(float value) {
    return value * kArtScale;
}
// Not an exact inverse for every integer: at an art scale of 2, 7 becomes 3.5 before conversion,
// and no whole number scales back to 7.
int32_t UnscaleByArtScale(int32_t value) {
    return TruncateProduct(value, kInverseArtScale);
}
float UnscaleByArtScaleF(float value) {
    return value * kInverseArtScale;
}
// `kZenPetSpeed` grows with the art scale, so the result already includes it; at a factor of 2 the
// multiplier is about 4.27.
float ScaleByZenPetSpeed(float value) {
    return value * kZenPetSpeed;
}

// Each row of the board file expands to one increment, so the count follows the file without a
// number to maintain. No override macros are defined here, so that file can use just these four
// row kinds.
int32_t CountBoardLayoutRows() {
    int32_t count = 0;
#define FENK_LAYOUT_INT(name, v, scaling) ++count;
#define FENK_LAYOUT_FLOAT(name, v, scaling) ++count;
#define FENK_LAYOUT_POINT(name, x, y, scaling) ++count;
#define FENK_LAYOUT_RECT(name, x, y, w, h, scaling) ++count;
#include "game/app/LayoutBoardRows.inc"
#undef FENK_LAYOUT_INT
#undef FENK_LAYOUT_FLOAT
#undef FENK_LAYOUT_POINT
#undef FENK_LAYOUT_RECT
    return count;
}
