#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class Font;
class Graphics;
class Image;

/// The face and size a control draws its label in when it has no font of its own.
inline constexpr char kLabelFallbackFace[] = "Arial Unicode MS";
inline constexpr int32_t kLabelFallbackPointSize = 10;

/// Replaces the font copy a widget holds with a copy of the font (none for null). The copy is made before the old
/// one goes, so a widget may be handed its own font.
void ReplaceFontCopy(Font*& held, Font* font);

/// The system font a control with a label but no font of its own draws in; made once, then held like a set font.
Font* FallbackLabelFont(Font*& held);

/// A bar cut from the source in thirds along its length: both end pieces at their own length, the middle
/// stretched between them, all stretched across the bar's thickness. Vertical bars run top to bottom.
void DrawThreeSlice(Graphics* g, Image* image, const TRect<int32_t>& srcRect, const TRect<int32_t>& destRect,
                    bool vertical);

}  // namespace Kavo
