// The bitmap font's active layers: which layers of the FontData a font uses at its point size, scale and tags, the
// image each one draws from at that size, and the four metrics they add up to.

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/foundation/Saturate.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/FontMath.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr uint32_t kWhiteColorBits = 0x00FFFFFF;  // OR-ed into a whitened pixel: colour white, alpha kept
constexpr int32_t kStripPadding = 1;              // blank columns each side of a glyph in a normalised strip

bool InPointRange(const FontLayer& layer, int32_t pointSize) {
    if (pointSize < layer.mMinPointSize) return false;
    return layer.mMaxPointSize == FontLayer::kNoLimit || layer.mMaxPointSize >= pointSize;
}

bool Contains(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool PassesTags(const FontLayer& layer, const std::vector<std::string>& fontTags) {
    for (const std::string& required : layer.mRequiredTags) {
        if (!Contains(fontTags, required)) return false;
    }
    for (const std::string& tag : fontTags) {
        if (Contains(layer.mExcludedTags, tag)) return false;
    }
    return true;
}

/// The common vertical extent of a layer's glyphs: top and bottom start at 0, and the layer is aligned only when
/// every glyph, in storage order, spans exactly the running extent after its own update.
struct VerticalExtent {
    int32_t mTop = 0;
    int32_t mBottom = 0;
    bool mAligned = true;
};

VerticalExtent MeasureVerticalExtent(const FontLayer& layer) {
    VerticalExtent extent;
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        const int32_t glyphBottom = ClampFontSum(int64_t{glyph.mOffset.y} + glyph.mImageRect.height);
        extent.mTop = std::min(extent.mTop, glyph.mOffset.y);
        extent.mBottom = std::max(extent.mBottom, glyphBottom);
        if (glyph.mOffset.y != extent.mTop || glyphBottom != extent.mBottom) extent.mAligned = false;
    }
    return extent;
}

/// Redraws the layer's glyphs side by side into one strip of the layer's full height, with a blank column each
/// side, so that every glyph can be stretched with the same vertical rounding. Changes the shared layer: every font
/// on this FontData sees the strip from now on, and later rebuilds find the layer aligned (until drawing adds an empty
/// glyph for a character the layer lacks).
void NormaliseLayer(FontLayer& layer, KavoAppBase* app, const VerticalExtent& extent) {
    const int32_t stripHeight = ClampFontSum(int64_t{extent.mBottom} - extent.mTop);
    int64_t stripWidth = 0;
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        stripWidth += int64_t{glyph.mImageRect.width} + 2 * kStripPadding;
    }

    auto strip = std::make_shared<MemoryImage>(app);
    strip->Reset(ClampFontSum(stripWidth), stripHeight);
    strip->SetTransparencyFlags(true, true);
    Image* source = layer.mImage.GetImage();
    {
        Graphics g(strip.get());
        int32_t x = 0;
        for (CharData& glyph : layer.mGlyphs.Records()) {
            if (source != nullptr) {
                g.DrawImage(source, ClampFontSum(int64_t{x} + kStripPadding),
                            ClampFontSum(int64_t{glyph.mOffset.y} - extent.mTop), glyph.mImageRect);
            }
            glyph.mOffset.y = extent.mTop;
            glyph.mOffset.x = ClampFontSum(int64_t{glyph.mOffset.x} - kStripPadding);
            glyph.mImageRect =
                TRect<int32_t>(x, 0, ClampFontSum(int64_t{glyph.mImageRect.width} + 2 * kStripPadding), stripHeight);
            x = ClampFontSum(int64_t{x} + glyph.mImageRect.width);
        }
    }
    // Held by reference count, not by the handle: fonts at their own size draw from the strip, and a later
    // normalisation (drawing may add empty glyphs that break the alignment) must not free it under them.
    layer.mStrip = std::move(strip);
    layer.mImage.SetImage(layer.mStrip.get());
}

/// One side of a glyph rectangle at ratio r: from floor(start r) to ceil(end r), less one pixel, never negative.
int32_t ScaledSpan(int32_t start, int32_t length, double ratio) {
    const int32_t low = SaturatingToInt(std::floor(start * ratio));
    const int32_t high = SaturatingToInt(std::ceil((static_cast<double>(start) + length) * ratio));
    return std::max(0, ClampFontSum(int64_t{high} - low - 1));
}

void Whiten(MemoryImage& image) {
    uint32_t* bits = image.AccessBits();
    if (bits == nullptr) return;
    const size_t count = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < count; ++i) bits[i] |= kWhiteColorBits;
    image.MarkBitsChanged();
}

bool NeedsRescale(const ImageFont& font, const FontLayer& layer) {
    if (font.mScale != 1.0) return true;
    return layer.mPointSize != FontLayer::kAnySize && layer.mPointSize != font.mPointSize;
}

/// The factor a layer's glyphs and metrics are drawn at: the font scale, or the point size times the scale over
/// the layer's own point size when the layer has one.
double LayerRatio(const ImageFont& font, const FontLayer& layer) {
    if (!NeedsRescale(font, layer) || layer.mPointSize == FontLayer::kAnySize) return font.mScale;
    const double numerator = font.mPointSize * font.mScale;
    return numerator / static_cast<double>(static_cast<float>(layer.mPointSize));
}

/// A layer at its own size draws from its own image (holding a share of it when it is a normalised strip), or from
/// the font's source image when it has one.
void ShareLayerImage(const ImageFont& font, ActiveFontLayer& active) {
    FontLayer& layer = *active.mBaseLayer;
    if (font.mSourceImage != nullptr) {
        active.mImage.SetImage(font.mSourceImage);
    } else if (layer.mStrip != nullptr) {
        active.HoldImage(layer.mStrip);
    } else {
        active.mImage = layer.mImage;
    }
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        active.mGlyphRects[static_cast<wchar_t>(layer.mGlyphs.CodeOf(glyph))] = glyph.mImageRect;
    }
}

/// Whether the layer, rescaled as BuildRescaledLayer would rescale it for the font's point size and scale, fits: its
/// image within the memory image's pixel cap and each glyph's filtered stretch within its grid bound. Works on the
/// glyphs as they are after a normalisation, without making the strip.
bool RescaledLayerFits(const ImageFont& font, const FontLayer& layer) {
    if (!NeedsRescale(font, layer)) return true;
    const double ratio = LayerRatio(font, layer);
    const VerticalExtent extent = MeasureVerticalExtent(layer);
    const int32_t stripHeight = ClampFontSum(int64_t{extent.mBottom} - extent.mTop);
    int64_t width = 0;
    int64_t tallest = 0;
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        int32_t left = glyph.mOffset.x;
        int32_t top = glyph.mOffset.y;
        int32_t sourceWidth = glyph.mImageRect.width;
        int32_t sourceHeight = glyph.mImageRect.height;
        if (!extent.mAligned) {
            left = ClampFontSum(int64_t{left} - kStripPadding);
            top = extent.mTop;
            sourceWidth = ClampFontSum(int64_t{sourceWidth} + 2 * kStripPadding);
            sourceHeight = stripHeight;
        }
        const int32_t destWidth = ScaledSpan(left, sourceWidth, ratio);
        const int32_t destHeight = ScaledSpan(top, sourceHeight, ratio);
        if (!MemoryImage::FilteredStretchFits(destWidth, destHeight, sourceHeight)) return false;
        width += destWidth;
        tallest = std::max<int64_t>(tallest, destHeight);
    }
    return width * tallest <= static_cast<int64_t>(kMaxPixelCount);
}

/// Stretches every glyph of the layer by the ratio into one row of a new palette image that the active layer holds.
void BuildRescaledLayer(const ImageFont& font, ActiveFontLayer& active, double ratio) {
    FontLayer& layer = *active.mBaseLayer;
    KavoAppBase* app = font.mFontData->mApp;
    auto image = std::make_unique<MemoryImage>(app);
    const VerticalExtent extent = MeasureVerticalExtent(layer);
    if (!extent.mAligned) NormaliseLayer(layer, app, extent);

    int32_t x = 0;
    int32_t tallest = 0;
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        const int32_t width = ScaledSpan(glyph.mOffset.x, glyph.mImageRect.width, ratio);
        const int32_t height = ScaledSpan(glyph.mOffset.y, glyph.mImageRect.height, ratio);
        active.mGlyphRects[static_cast<wchar_t>(layer.mGlyphs.CodeOf(glyph))] = TRect<int32_t>(x, 0, width, height);
        tallest = std::max(tallest, height);
        x = ClampFontSum(int64_t{x} + width);
    }
    image->Reset(x, tallest);

    if (Image* source = layer.mImage.GetImage(); source != nullptr) {
        Graphics g(image.get());
        for (const CharData& glyph : layer.mGlyphs.Records()) {
            const TRect<int32_t>& dest = active.mGlyphRects[static_cast<wchar_t>(layer.mGlyphs.CodeOf(glyph))];
            g.DrawImage(source, dest, glyph.mImageRect);
        }
    }
    if (font.mWhiten) Whiten(*image);
    image->AddImageFlags(static_cast<uint32_t>(ImageFlag::NoTriangleRepeat));
    image->ConvertToPalette();
    active.HoldImage(std::move(image));
}

/// Ascent and height take the largest over the used layers; padding the smallest and the spacing offset the largest,
/// both starting from the first layer in the point range.
void AddLayerMetrics(Font& font, const FontLayer& layer, double ratio, bool firstLayer) {
    const int32_t layerHeight = layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight;
    font.mAscent = std::max(font.mAscent, RoundFontMetric(layer.mAscent * ratio));
    font.mHeight = std::max(font.mHeight, RoundFontMetric(layerHeight * ratio));
    const int32_t padding = RoundFontMetric(layer.mAscentPadding * ratio);
    const int32_t spacingOffset = RoundFontMetric(layer.mLineSpacingOffset * ratio);
    font.mAscentPadding = firstLayer ? padding : std::min(font.mAscentPadding, padding);
    font.mLineSpacingOffset = firstLayer ? spacingOffset : std::max(font.mLineSpacingOffset, spacingOffset);
}

}  // namespace

wchar_t ImageFont::MapChar(wchar_t character) const {
    const auto found = mFontData->mCharMap.find(static_cast<uint32_t>(character));
    return found == mFontData->mCharMap.end() ? character : static_cast<wchar_t>(found->second);
}

bool ImageFont::AddTag(const std::string& tag) {
    std::string upper = StringToUpper(tag);
    if (Contains(mTags, upper)) return false;
    mTags.push_back(std::move(upper));
    mLayersValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    const auto found = std::find(mTags.begin(), mTags.end(), StringToUpper(tag));
    if (found == mTags.end()) return false;
    mTags.erase(found);
    mLayersValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) const {
    return Contains(mTags, tag);
}

std::wstring ImageFont::GetDefine(const std::wstring& name) {
    const DataElement* value = mFontData->FindDefine(name);
    if (value == nullptr) return {};
    return DescParser::DataElementToString(*value, true);
}

bool ImageFont::RescaledLayersFit() const {
    return std::ranges::all_of(mFontData->mLayers, [&](const FontLayer& layer) {
        return !InPointRange(layer, mPointSize) || RescaledLayerFits(*this, layer);
    });
}

void ImageFont::RebuildActiveLayers() {
    if (!mFontData->mLoaded) return;
    mActiveLayers.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    // Cleared by every layer in the point range, used or not: a layer that fails only the tag test still makes the
    // padding and spacing offset of the first used layer start from 0.
    bool firstLayer = true;
    for (FontLayer& layer : mFontData->mLayers) {
        if (!InPointRange(layer, mPointSize)) continue;
        if (mIgnoreTags || PassesTags(layer, mTags)) {
            ActiveFontLayer& active = mActiveLayers.emplace_back();
            active.mBaseLayer = &layer;
            const double ratio = LayerRatio(*this, layer);
            if (NeedsRescale(*this, layer)) {
                BuildRescaledLayer(*this, active, ratio);
            } else {
                ShareLayerImage(*this, active);
            }
            AddLayerMetrics(*this, layer, ratio, firstLayer);
        }
        firstLayer = false;
    }
}

}  // namespace Kavo
