#pragma once

#include "host/core/View.h"

#include <EGL/egl.h>
#include <cstdint>
#include <vector>

namespace host {

/// OpenGL ES without a window or an X server: Mesa's surfaceless EGL platform, a main and a loading context of one
/// version on one display and config, in one share group, each current without a surface.
class SurfacelessContexts {
public:
    SurfacelessContexts() = default;
    ~SurfacelessContexts();
    SurfacelessContexts(const SurfacelessContexts&) = delete;
    SurfacelessContexts& operator=(const SurfacelessContexts&) = delete;

    /// Makes both contexts and makes the main one current on the calling thread; contexts made before go first.
    /// False, with none left, when they cannot be made or made current.
    bool Make(GlesVersion version);
    void Destroy();
    bool IsMade() const { return main_ != EGL_NO_CONTEXT; }
    GlesVersion Version() const { return version_; }

    void MakeMainCurrent();
    void MakeLoadingCurrent();
    bool IsMainCurrent() const;
    void ReleaseCurrent();
    View::ContextBinding CurrentBinding() const;
    void RestoreBinding(const View::ContextBinding& binding);

    /// The framebuffer's bottom-left `width` x `height` pixels as red, green, blue, alpha bytes, GL's row 0 first.
    /// The framebuffer bound before stays bound. The main context must be current.
    std::vector<uint8_t> ReadPixels(uint32_t framebuffer, int width, int height) const;

private:
    bool OpenDisplay();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext main_ = EGL_NO_CONTEXT;
    EGLContext loading_ = EGL_NO_CONTEXT;
    GlesVersion version_ = GlesVersion::ES20;
};

}  // namespace host
