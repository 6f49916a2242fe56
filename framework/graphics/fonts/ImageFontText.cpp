// Measuring and drawing text with a bitmap font. Every character is placed once per active layer; the placements
// wait in 256 order buckets so that a shadow layer can draw under, and an accent glyph over, the glyphs around it,
// and the buckets then draw in ascending order.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/FontMath.h"
#include "framework/graphics/fonts/ImageFont.h"

namespace Kavo {

namespace {

constexpr size_t kGlyphCommandCount = 4096;  // placements one drawing call can hold; later ones are dropped
constexpr int32_t kOrderBucketCount = 256;
constexpr int32_t kOrderBucketBias = 128;  // order 0 lands in the middle bucket

/// One placed glyph waiting for its bucket to draw.
struct GlyphCommand {
    ActiveFontLayer* mLayer = nullptr;
    int32_t mX = 0;
    int32_t mY = 0;
    TRect<int32_t> mSource;
    int32_t mDrawMode = FontLayer::kKeepDrawMode;
    Color mColor;
    GlyphCommand* mNext = nullptr;
};

/// A first-in first-out queue of commands through their mNext links.
struct OrderBucket {
    GlyphCommand* mHead = nullptr;
    GlyphCommand* mTail = nullptr;

    void Append(GlyphCommand* command) {
        if (mTail == nullptr) {
            mHead = command;
        } else {
            mTail->mNext = command;
        }
        mTail = command;
    }
};

/// The command pool and buckets every bitmap font draws through, so that placing glyphs allocates nothing. They are
/// process-wide, hence the lock: two threads drawing text take turns.
struct FontDrawingState {
    CritSect mLock;
    std::array<GlyphCommand, kGlyphCommandCount> mPool;
    std::array<OrderBucket, kOrderBucketCount> mBuckets;
};

FontDrawingState& DrawingState() {
    static FontDrawingState state;
    return state;
}

/// The entries of a glyph's kerning run that lie in the layer's table.
std::span<const KerningEntry> KerningRun(const FontLayer& layer, const CharData& glyph) {
    const size_t first = std::min<size_t>(glyph.mKerningFirst, layer.mKerning.size());
    const size_t count = std::min<size_t>(glyph.mKerningCount, layer.mKerning.size() - first);
    return std::span<const KerningEntry>(layer.mKerning).subspan(first, count);
}

int32_t BucketOf(int32_t order) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{order} + kOrderBucketBias, 0, kOrderBucketCount - 1));
}

/// Where one glyph of one layer goes and how far it moves the pen.
struct GlyphPlacement {
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mAdvance = 0;  // the glyph's width plus spacing and kerning when a character follows
    int32_t mOrder = 0;
};

/// The layer's scale at the font's point size: drawing truncates scaled advances, so a scaled string may draw a
/// pixel away from what StringWidth measured.
GlyphPlacement PlaceGlyph(const ImageFont& font, FontLayer& layer, wchar_t character, wchar_t next, int32_t pen,
                          int32_t baseline) {
    double scale = font.mScale;
    if (layer.mPointSize != FontLayer::kAnySize) {
        scale *= static_cast<double>(font.mPointSize) / static_cast<double>(layer.mPointSize);
    }
    const CharData& glyph = layer.GetCharData(static_cast<uint32_t>(character));
    const int64_t offsetX = int64_t{layer.mOffset.x} + glyph.mOffset.x;
    const int64_t rise = int64_t{layer.mAscent} - layer.mOffset.y - glyph.mOffset.y;

    GlyphPlacement placement;
    placement.mOrder = ClampFontSum(int64_t{layer.mBaseOrder} + glyph.mOrder);
    const bool unscaled = scale == 1.0;
    if (unscaled) {
        placement.mX = ClampFontSum(pen + offsetX);
        placement.mY = ClampFontSum(baseline - rise);
        placement.mAdvance = glyph.mWidth;
    } else {
        placement.mX = ClampFontSum(int64_t{SaturatingToInt(std::floor(offsetX * scale))} + pen);
        placement.mY = ClampFontSum(baseline - int64_t{SaturatingToInt(std::floor(rise * scale))});
        placement.mAdvance = TruncateFontValue(glyph.mWidth * scale);
    }
    if (next == 0) return placement;

    int64_t advance = int64_t{placement.mAdvance} + layer.mSpacing;
    for (const KerningEntry& entry : KerningRun(layer, glyph)) {
        if (entry.mSecond != static_cast<uint32_t>(next)) continue;
        advance += unscaled ? entry.mOffset : TruncateFontValue(entry.mOffset * scale);
    }
    placement.mAdvance = ClampFontSum(advance);
    return placement;
}

/// Draws the buckets from `first` to `last` in order and leaves them empty, as every bucket is between calls.
void DrawQueuedGlyphs(Graphics* g, FontDrawingState& state, int32_t first, int32_t last) {
    for (int32_t b = first; b <= last; ++b) {
        OrderBucket& bucket = state.mBuckets[static_cast<size_t>(b)];
        const GlyphCommand* command = bucket.mHead;
        bucket = OrderBucket{};
        for (; command != nullptr; command = command->mNext) {
            const DrawMode savedMode = g->GetDrawMode();
            if (command->mDrawMode != FontLayer::kKeepDrawMode) {
                g->SetDrawMode(static_cast<DrawMode>(command->mDrawMode));
            }
            g->SetColor(command->mColor);
            if (Image* image = command->mLayer->GetImage(); image != nullptr) {
                g->DrawImage(image, command->mX, command->mY, command->mSource);
            }
            g->SetDrawMode(savedMode);
        }
    }
}

}  // namespace

int32_t ImageFont::CharWidthKern(wchar_t character, wchar_t previous) {
    Prepare();
    const double pointScale = mPointSize * mScale;
    character = MapChar(character);
    if (previous != 0) previous = MapChar(previous);

    int32_t widest = 0;
    for (const ActiveFontLayer& active : mActiveLayers) {
        FontLayer& layer = *active.mBaseLayer;
        const bool ownSize = layer.mPointSize == FontLayer::kAnySize;
        const double factor = ownSize ? mScale : pointScale / static_cast<double>(static_cast<float>(layer.mPointSize));
        int32_t width = RoundFontMetric(layer.GetCharData(static_cast<uint32_t>(character)).mWidth * factor);
        if (previous != 0) {
            int32_t kern = layer.mSpacing;
            const CharData& before = layer.GetCharData(static_cast<uint32_t>(previous));
            for (const KerningEntry& entry : KerningRun(layer, before)) {
                if (entry.mSecond == static_cast<uint32_t>(character))
                    kern = TruncateFontValue(kern + entry.mOffset * factor);
            }
            width = ClampFontSum(int64_t{width} + kern);
        }
        widest = std::max(widest, width);
    }
    return widest;
}

int32_t ImageFont::CharWidth(wchar_t character) {
    return CharWidthKern(character, 0);
}

int32_t ImageFont::StringWidth(const std::wstring& text) {
    // CharWidthKern character by character, with what it works out per call made once: the layers, their
    // factors, and whether any character is mapped at all.
    constexpr size_t kHeldLayers = 8;
    Prepare();
    std::array<FontLayer*, kHeldLayers> layers{};
    std::array<double, kHeldLayers> factors{};
    size_t layerCount = 0;
    const double pointScale = mPointSize * mScale;
    for (const ActiveFontLayer& active : mActiveLayers) {
        if (layerCount == kHeldLayers) {
            layerCount = kHeldLayers + 1;
            break;
        }
        FontLayer& layer = *active.mBaseLayer;
        const bool ownSize = layer.mPointSize == FontLayer::kAnySize;
        layers[layerCount] = &layer;
        factors[layerCount] = ownSize ? mScale : pointScale / static_cast<double>(static_cast<float>(layer.mPointSize));
        ++layerCount;
    }
    int64_t width = 0;
    wchar_t previous = 0;
    if (layerCount > kHeldLayers) {
        for (const wchar_t character : text) {
            width += CharWidthKern(character, previous);
            previous = character;
        }
        return ClampFontSum(width);
    }
    const bool mapped = !mFontData->mCharMap.empty();
    for (const wchar_t raw : text) {
        const wchar_t character = mapped ? MapChar(raw) : raw;
        int32_t widest = 0;
        for (size_t k = 0; k < layerCount; ++k) {
            FontLayer& layer = *layers[k];
            const double factor = factors[k];
            int32_t charWidth = RoundFontMetric(layer.GetCharData(static_cast<uint32_t>(character)).mWidth * factor);
            if (previous != 0) {
                int32_t kern = layer.mSpacing;
                const CharData& before = layer.GetCharData(static_cast<uint32_t>(previous));
                for (const KerningEntry& entry : KerningRun(layer, before)) {
                    if (entry.mSecond == static_cast<uint32_t>(character))
                        kern = TruncateFontValue(kern + entry.mOffset * factor);
                }
                charWidth = ClampFontSum(int64_t{charWidth} + kern);
            }
            widest = std::max(widest, charWidth);
        }
        width += widest;
        // The next character kerns against this one as mapped; a zero, mapped or not, kerns nothing.
        previous = raw == 0 ? 0 : character;
    }
    return ClampFontSum(width);
}

void ImageFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                           const TRect<int32_t>& clipRect) {
    DrawStringLayered(g, x, y, text, color, clipRect, nullptr, nullptr);
}

// The clip rectangle is not used: the context clips every glyph itself.
void ImageFont::DrawStringLayered(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                                  const TRect<int32_t>& /*clipRect*/, std::list<TRect<int32_t>>* areas,
                                  int32_t* widthOut) {
    FontDrawingState& state = DrawingState();
    ScopedCritSect lock(state.mLock);
    // Every bucket is empty here: the last call's draw emptied those it had filled.
    int32_t firstBucket = kOrderBucketCount;
    int32_t lastBucket = -1;
    if (areas != nullptr) areas->clear();
    if (!mFontData->mLoaded) {
        if (widthOut != nullptr) *widthOut = 0;
        return;
    }
    Prepare();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    // Each layer's colour is the same for every glyph: made once for the first layers.
    constexpr size_t kHeldLayers = 8;
    std::array<Color, kHeldLayers> layerColors;
    size_t heldColors = 0;
    for (const ActiveFontLayer& active : mActiveLayers) {
        if (heldColors == kHeldLayers) break;
        layerColors[heldColors++] = active.mBaseLayer->ApplyColorRule(color);
    }
    const bool mapped = !mFontData->mCharMap.empty();
    const auto mapChar = [&](wchar_t c) { return mapped ? MapChar(c) : c; };

    int32_t pen = x;
    size_t queued = 0;
    wchar_t next = text.empty() ? 0 : mapChar(text[0]);
    for (size_t i = 0; i < text.size() && queued < kGlyphCommandCount; ++i) {
        const wchar_t character = next;
        next = i + 1 < text.size() ? mapChar(text[i + 1]) : 0;
        int32_t widest = pen;
        size_t layerIndex = 0;
        for (ActiveFontLayer& active : mActiveLayers) {
            if (queued == kGlyphCommandCount) break;
            FontLayer& layer = *active.mBaseLayer;
            const size_t thisLayer = layerIndex++;
            const GlyphPlacement placement = PlaceGlyph(*this, layer, character, next, pen, y);

            GlyphCommand& command = state.mPool[queued++];
            command.mLayer = &active;
            command.mX = placement.mX;
            command.mY = placement.mY;
            command.mSource = active.mGlyphRects[character];
            command.mDrawMode = layer.mDrawMode;
            command.mColor = thisLayer < heldColors ? layerColors[thisLayer] : layer.ApplyColorRule(color);
            command.mNext = nullptr;
            const int32_t bucket = BucketOf(placement.mOrder);
            state.mBuckets[static_cast<size_t>(bucket)].Append(&command);
            firstBucket = std::min(firstBucket, bucket);
            lastBucket = std::max(lastBucket, bucket);
            if (areas != nullptr) {
                areas->emplace_back(placement.mX, placement.mY, command.mSource.width, command.mSource.height);
            }
            widest = std::max(widest, ClampFontSum(int64_t{pen} + placement.mAdvance));
        }
        pen = widest;
    }
    if (widthOut != nullptr) *widthOut = ClampFontSum(int64_t{pen} - x);

    const Color savedColor = g->GetColor();
    DrawQueuedGlyphs(g, state, firstBucket, lastBucket);
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

}  // namespace Kavo
