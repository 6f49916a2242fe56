/*
 * Helps effects draw by finding fonts, choosing clips and blending colours.
 */
#include "game/engine/EffectResources.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "generated/resources/ResourceCatalogue.h"

Kavo::ImageFont* GetFontById(int32_t id) {
    // As unsigned, -1 becomes a huge number, so one comparison rejects negative and too large ids.
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(kResourceIdCount)) return nullptr;
    const ResourceHandleEntry& handle = ResourceHandleTable[static_cast<size_t>(id)];
    if (handle.kind != ResourceKind::Font) return nullptr;
    // The table holds the address of a font pointer, read anew on each call.
    return dynamic_cast<Kavo::ImageFont*>(*static_cast<Kavo::Font* const*>(handle.address));
}

Kavo::TRect<int32_t> EffectClipRect(Kavo::Graphics* g, bool clipExempt) {
    if (!clipExempt || g->mDestImage == nullptr) return g->mClipRect;
    return Kavo::TRect<int32_t>(0, 0, g->mDestImage->GetWidth(), g->mDestImage->GetHeight());
}

Kavo::Color MultiplyColors(const Kavo::Color& a, const Kavo::Color& b) {
    // Integer division rounds down: 128 with 128 gives 16384 / 255 = 64.
    return Kavo::Color(a.mRed * b.mRed / 255, a.mGreen * b.mGreen / 255, a.mBlue * b.mBlue / 255,
                       a.mAlpha * b.mAlpha / 255);
}
