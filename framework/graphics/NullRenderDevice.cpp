/*
 * Gives a render device whose contexts all share one constant handle and whose drawing calls
 * return at once. No call reads its arguments or keeps state, so call order, pairing and null
 * pointers make no difference here. The inherited DrawRect and FillScanLines end in the empty
 * FillRect and so draw nothing either.
 */
#include "framework/graphics/NullRenderDevice.h"

namespace Kavo {

namespace {

constexpr RenderContextHandle kTheContext{1};

}  // namespace

// The language builds a function-local static once, even when several threads make the first call
// together.
NullRenderDevice& NullRenderDevice::Instance() {
    static NullRenderDevice device;
    return device;
}

// Two destinations get equal handles, so a handle cannot tell contexts apart here.
RenderContextHandle NullRenderDevice::CreateContext(Image*, const RenderContextHandle&) {
    return kTheContext;
}

// Gives the same handle after any SetCurrentContext or DeleteContext.
RenderContextHandle NullRenderDevice::GetCurrentContext() {
    return kTheContext;
}

void NullRenderDevice::DeleteContext(const RenderContextHandle&) {}

void NullRenderDevice::SetCurrentContext(const RenderContextHandle&) {}

// No stack is kept, so an unmatched PopState has no effect.
void NullRenderDevice::PushState() {}

void NullRenderDevice::PopState() {}

void NullRenderDevice::ClearColorBuffer(const Color&) {}

void NullRenderDevice::ClearRect(const TRect<int32_t>&) {}

void NullRenderDevice::FillRect(const TRect<int32_t>&, const Color&, DrawMode) {}

void NullRenderDevice::FillScanLinesWithCoverage(const Span*, int32_t, const Color&, DrawMode, const uint8_t*, int32_t,
                                                 int32_t, int32_t, int32_t) {}

// CanFillPoly answers false, yet a direct call is still accepted.
void NullRenderDevice::FillPoly(const TPoint<int32_t>*, int32_t, const TRect<int32_t>&, const Color&, DrawMode, int32_t,
                                int32_t) {}

void NullRenderDevice::DrawLine(double, double, double, double, const Color&, DrawMode, bool) {}

// The image's mDrawn flag stays as it was, unlike after a software blit.
void NullRenderDevice::Blt(Image*, int32_t, int32_t, const TRect<int32_t>&, const Color&, DrawMode) {}

void NullRenderDevice::BltF(Image*, float, float, const TRect<int32_t>&, const TRect<int32_t>&, const Color&,
                            DrawMode) {}

void NullRenderDevice::BltRotated(Image*, float, float, const TRect<int32_t>&, const TRect<int32_t>&, const Color&,
                                  DrawMode, double, float, float) {}

void NullRenderDevice::BltMatrix(Image*, float, float, const KavoMatrix3&, const TRect<int32_t>&, const Color&,
                                 DrawMode, const TRect<int32_t>&, bool) {}

void NullRenderDevice::BltTrianglesTex(Image*, const TriVertexTriangle*, int32_t, const Color&, DrawMode, float, float,
                                       bool, const TRect<int32_t>*) {}

void NullRenderDevice::BltMirror(Image*, int32_t, int32_t, const TRect<int32_t>&, const Color&, DrawMode) {}

void NullRenderDevice::StretchBlt(Image*, const TRect<int32_t>&, const TRect<int32_t>&, const TRect<int32_t>&,
                                  const Color&, DrawMode, bool, bool) {}

}  // namespace Kavo
