#pragma once

#include <cstdint>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"

// Small numeric helpers of the game's rules and drawing.

/// low when value <= low (tested first), else high when value >= high, else value.
float ClampFloat(float value, float low, float high);
int32_t ClampInt(int32_t value, int32_t low, int32_t high);
inline int32_t MinInt(int32_t a, int32_t b) {
    return a < b ? a : b;
}
inline int32_t MaxInt(int32_t a, int32_t b) {
    return a > b ? a : b;
}
/// The nearest int, halves away from zero (-2.5 gives -3); past the int range, its nearest limit; NaN gives 0.
int32_t RoundToInt(float value);

/// Sets or clears bit n of a 32-bit flag word; n outside 0..31 touches nothing.
void SetBit(uint32_t& word, int32_t n, bool on);
/// Whether bit n is set; n outside 0..31 finds none.
bool TestBit(uint32_t word, int32_t n);

/// The channel-wise sum of two colours, each channel clamped to 0..255.
Kavo::Color ColorAdd(const Kavo::Color& a, const Kavo::Color& b);

/// True when the point lies inside or on the edge of the convex polygon, whose corners run so that every edge's
/// (-dy, dx) points inwards: (-dy, dx) · (point - corner) >= 0 for every edge, the last closing onto the first.
/// Fewer than 3 corners: false.
bool PointInConvexPolygon(const KavoVector2* corners, int32_t count, const KavoVector2& point);

/// Scale by (scaleX, scaleY), then rotate by the angle (radians, KavoTransform2D::RotateRad's sense), then move to
/// (x, y).
KavoTransform2D MakeTransformMatrix(float x, float y, float angle, float scaleX, float scaleY);
void MakeTransformMatrix(KavoMatrix3& out, float x, float y, float angle, float scaleX, float scaleY);
