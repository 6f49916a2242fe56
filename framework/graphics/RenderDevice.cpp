/*
 * Builds outlines and span fills out of FillRect, which the concrete device supplies.
 */
#include "framework/graphics/RenderDevice.h"

namespace Kavo {

void RenderDevice::DrawRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) {
    FillRect(TRect<int32_t>(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
    FillRect(TRect<int32_t>(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
    // The sides skip both end rows, so a translucent corner is not blended twice: y 20 with height
    // 3 leaves rows 21 and 22.
    FillRect(TRect<int32_t>(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
    FillRect(TRect<int32_t>(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void RenderDevice::FillScanLines(const Span* spans, int32_t count, const Color& color, DrawMode drawMode) {
    for (int32_t i = 0; i < count; ++i) {
        const Span& span = spans[i];
        FillRect(TRect<int32_t>(span.x, span.y, span.width, 1), color, drawMode);
    }
}

}  // namespace Kavo
