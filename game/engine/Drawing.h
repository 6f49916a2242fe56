#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

namespace Kavo {
class Graphics;
class Image;
class ImageFont;
}  // namespace Kavo

// Drawing helpers of the game: images and cels at float positions and scales, and images and text through a 3x3
// matrix. Everything goes through DrawImageMatrix, so one routine decides how the context's state is used.
// Graphics::DrawImageMatrix centres its source on the matrix's origin; these helpers build their matrices for that.

/// Draws the source rectangle of the image through the matrix (source centred on the matrix origin, then the
/// context's translation), with the clip rectangle (destination pixels, as Graphics::mClipRect holds it), colour
/// (the image is modulated by it) and draw mode given here; the context's own clip, colour, colourising and mode
/// are put back afterwards.
void DrawImageMatrix(Kavo::Graphics* g, Kavo::Image* image, const KavoMatrix3& matrix,
                     const Kavo::TRect<int32_t>& clipRect, const Kavo::Color& color, Kavo::DrawMode drawMode,
                     const Kavo::TRect<int32_t>& srcRect);

// The float-position forms below draw with the context's clip and draw mode, and its colour when it colourises
// images (else white). The top-left corner stays at (x, y) whatever the scale.

/// One cel (column, row) of the image's grid.
void DrawImageCelF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, int32_t column, int32_t row);
void DrawImageF(Kavo::Graphics* g, Kavo::Image* image, float x, float y);
void DrawImageScaledF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY);
/// Cel `column` of the first row, scaled.
void DrawImageCelScaledF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY,
                         int32_t column);
void DrawImageCelRowScaledF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, int32_t column, int32_t row,
                            float scaleX, float scaleY);
/// Scaled about the image's centre, which stays at (x, y) plus half the unscaled size.
void DrawImageScaledCenteredF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY);

/// The text in the bitmap font, each glyph of each layer drawn through the matrix: the text is laid out with its
/// baseline starting at (0, 0) and the matrix then places it. The colour goes through each layer's colour rule.
void DrawStringMatrix(Kavo::Graphics* g, Kavo::ImageFont* font, const std::wstring& text, const KavoMatrix3& matrix,
                      const Kavo::Color& color);

/// An opaque grey that pulses with a counter: level clamp(|p/2 - counter mod p| × 200 / (p/2) + 55, 0, 255), the
/// modulo never negative. A period below 2 gives opaque white.
Kavo::Color GetPulseGrey(int32_t counter, int32_t period);
