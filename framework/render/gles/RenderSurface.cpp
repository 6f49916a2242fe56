/*
 * Defines the virtual destructor, which makes no GL call for mFramebuffer.
 */
#include "framework/render/gles/RenderSurface.h"

namespace Kavo {

RenderSurface::~RenderSurface() = default;

}  // namespace Kavo
