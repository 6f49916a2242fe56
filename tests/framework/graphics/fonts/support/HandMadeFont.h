#pragma once

#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"

namespace KavoTest {

/// One glyph as a test sets it: code, place in the layer image, placement offset, advance and draw order.
struct GlyphSpec {
    wchar_t code;
    Kavo::TRect<int32_t> rect;
    Kavo::TPoint<int32_t> offset{};
    int32_t width = 0;
    int32_t order = 0;
};

/// Adds a named layer over `image` (not owned) to the font's FontData, which then counts as loaded.
inline Kavo::FontLayer& AddLayer(Kavo::ImageFont& font, const std::string& name, Kavo::Image* image) {
    Kavo::FontLayer* layer = nullptr;
    font.mFontData->AddLayer(name, nullptr, &layer);
    layer->mImage.SetImage(image);
    font.mFontData->mLoaded = true;
    font.mLayersValid = false;
    return *layer;
}

inline void AddGlyphs(Kavo::FontLayer& layer, std::initializer_list<GlyphSpec> glyphs) {
    for (const GlyphSpec& spec : glyphs) {
        Kavo::CharData& glyph = layer.GetCharData(static_cast<uint32_t>(spec.code));
        glyph.mImageRect = spec.rect;
        glyph.mOffset = spec.offset;
        glyph.mWidth = spec.width;
        glyph.mOrder = spec.order;
    }
}

/// Sets the layer's kerning table from (first, second, offset) triples sorted by first character, with each first
/// character's run.
inline void SetKerning(Kavo::FontLayer& layer, std::initializer_list<std::tuple<wchar_t, wchar_t, int16_t>> pairs) {
    layer.mKerning.clear();
    for (const auto& [first, second, offset] : pairs) {
        Kavo::CharData& glyph = layer.GetCharData(static_cast<uint32_t>(first));
        if (glyph.mKerningCount == 0) glyph.mKerningFirst = static_cast<uint16_t>(layer.mKerning.size());
        ++glyph.mKerningCount;
        layer.mKerning.push_back({static_cast<uint16_t>(second), offset});
    }
}

}  // namespace KavoTest
