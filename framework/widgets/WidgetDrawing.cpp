/*
 * Keeps a widget's font slot filled, with a copy or a lazily made fallback, and draws bars whose
 * end caps keep their length while the middle stretches.
 */
#include "framework/widgets/WidgetDrawing.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"

namespace Kavo {

namespace {

constexpr int32_t kSlices = 3;
constexpr int32_t kFallbackScript = 0;

// Cuts along x; a vertical bar is the same cut with the axes exchanged.
TRect<int32_t> Swapped(const TRect<int32_t>& r, bool swap) {
    // Swapping is its own inverse, so the same call maps rectangles in and back out.
    return swap ? TRect<int32_t>(r.y, r.x, r.height, r.width) : r;
}

}  // namespace

void ReplaceFontCopy(Font*& held, Font* font) {
    // Copied before the delete, so passing the held font itself works; null empties the slot.
    Font* copy = font != nullptr ? font->Duplicate() : nullptr;
    delete held;
    held = copy;
}

Font* FallbackLabelFont(Font*& held) {
    // Made only for an empty slot, which then owns it until ReplaceFontCopy deletes it.
    if (held == nullptr) {
        held = new SysFont(nullptr, kLabelFallbackFace, kLabelFallbackPointSize, kFallbackScript, false, false, false);
    }
    return held;
}

void DrawThreeSlice(Graphics* g, Image* image, const TRect<int32_t>& srcRect, const TRect<int32_t>& destRect,
                    bool vertical) {
    if (image == nullptr) return;
    const TRect<int32_t> s = Swapped(srcRect, vertical);
    const TRect<int32_t> d = Swapped(destRect, vertical);
    // The division's remainder goes to the middle: source width 32 gives caps of 10 and a middle
    // of 12.
    const int32_t cap = s.width / kSlices;
    const int32_t middle = d.width - 2 * cap;
    const auto piece = [&](int32_t destX, int32_t destWidth, int32_t srcX, int32_t srcWidth) {
        g->DrawImage(image, Swapped(TRect<int32_t>(destX, d.y, destWidth, d.height), vertical),
                     Swapped(TRect<int32_t>(srcX, s.y, srcWidth, s.height), vertical));
    };
    piece(d.x, cap, s.x, cap);
    // With caps of 10, a destination 15 wide has middle -5: no middle, and the caps overlap by 5.
    if (middle > 0) piece(d.x + cap, middle, s.x + cap, s.width - 2 * cap);
    piece(d.x + d.width - cap, cap, s.x + s.width - cap, cap);
}

}  // namespace Kavo
