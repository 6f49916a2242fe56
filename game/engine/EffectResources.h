#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {
class Graphics;
class ImageFont;
}  // namespace Kavo

/// The image font of a catalogue font id, or null for any other id and for a font that is not loaded.
Kavo::ImageFont* GetFontById(int32_t id);

/// The clip an effect draws with: the context's, or the whole destination for a part exempt from clipping.
Kavo::TRect<int32_t> EffectClipRect(Kavo::Graphics* g, bool clipExempt);

/// a × b channel by channel, each over 255.
Kavo::Color MultiplyColors(const Kavo::Color& a, const Kavo::Color& b);
