#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace Kavo {

/// A framebuffer that drawing aimed at the screen can be sent to. The device keeps one as its current surface (the
/// screen's framebuffer) and trades it with a caller's in SwapRenderSurface, which redirects the screen's drawing into
/// an image and back. The device that made a surface owns it.
class RenderSurface {
public:
    RenderSurface() = default;
    explicit RenderSurface(GLuint framebuffer) : mFramebuffer(framebuffer) {}
    virtual ~RenderSurface();
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    GLuint mFramebuffer = 0;
    int32_t mRefCount = 0;  // counts the callers a surface was handed to; nothing reads it
};

}  // namespace Kavo
