#pragma once

#include <cstdint>
#include <memory>

#include "host/core/View.h"

namespace Kavo {

/// The game view's OpenGL ES 1.1 renderer, the fallback: as the ES 2.0 renderer, but through the framebuffer-object
/// extension's entry points, bound directly rather than through the GL state cache, and with a colour texture of
/// power-of-two sides where the GL takes no others (the picture then fills its bottom-left corner). A present
/// discards nothing.
class ES1Renderer final : public host::ESRenderer {
public:
    /// Null when the contexts cannot be made or made current.
    static std::unique_ptr<ES1Renderer> Create(host::View& view);
    ~ES1Renderer() override;
    ES1Renderer(const ES1Renderer&) = delete;
    ES1Renderer& operator=(const ES1Renderer&) = delete;

    void SetCurrentContext() override;
    void SetLoadingContext() override;
    void SwapBuffers() override;
    bool ResizeFromLayer(const host::View& layer) override;
    uint32_t GetSysFBO() const override { return mDefaultFramebuffer; }

    int32_t GetBackingWidth() const { return mBackingWidth; }
    int32_t GetBackingHeight() const { return mBackingHeight; }

private:
    explicit ES1Renderer(host::View& view) : mView(view) {}
    bool Init();

    /// Not sized until both are positive.
    static constexpr int32_t kNotSized = 0;

    host::View& mView;  // holds the main and the loading context
    int32_t mBackingWidth = kNotSized;
    int32_t mBackingHeight = kNotSized;
    uint32_t mDefaultFramebuffer = 0;
    uint32_t mColorTexture = 0;  // the framebuffer's only attachment; no depth or stencil
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    bool mAnyTextureSize = false;
};

}  // namespace Kavo
