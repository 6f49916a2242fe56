#pragma once

#include <map>
#include <memory>

#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class FontLayer;
class Image;

/// One layer of a font's FontData prepared for the font's point size, scale and tags: the image its glyphs are drawn
/// from and where each glyph lies in it.
///
/// The image is a share of the base layer's own image, the font's source image, or a rescaled copy made for this
/// font. A rescaled copy, like a base layer's normalised strip, is held by reference count (mHeldImage): every copy
/// of the active layer, and so every Duplicate of the font made while its layers are valid, keeps it alive, and the
/// last holder frees it. mImage then points at that image without owning it.
class ActiveFontLayer {
public:
    FontLayer* mBaseLayer = nullptr;                // the FontData layer this entry prepares; not owned
    std::shared_ptr<Image> mHeldImage;              // the rescaled copy or strip drawn from; null otherwise
    SharedImageHandle mImage;                       // what the glyphs are drawn from
    std::map<wchar_t, TRect<int32_t>> mGlyphRects;  // each glyph's place in that image

    ActiveFontLayer() = default;
    /// Shares the base layer, the glyph rectangles, the image and any rescaled copy.
    ActiveFontLayer(const ActiveFontLayer& other) = default;
    ActiveFontLayer& operator=(const ActiveFontLayer&) = default;
    ~ActiveFontLayer() = default;

    /// Draws from `image` from now on, holding a share of it.
    void HoldImage(std::shared_ptr<Image> image);
    Image* GetImage() const { return mImage.GetImage(); }
};

}  // namespace Kavo
