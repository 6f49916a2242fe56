#pragma once

#include <cstdint>
#include <memory>

#include "host/core/View.h"

namespace Kavo {

/// The game view's OpenGL ES 2.0 renderer. The view's main and loading contexts (one share group, so textures made
/// while the loading context is current serve the main one) are made for it; it owns the system framebuffer: a
/// framebuffer object whose only colour attachment is an RGB 565 texture of the view's portrait pixel size, sized
/// at the first layout and never again. Its framebuffer bindings go through the GL state cache, so that the cache
/// knows what is bound; every present discards the depth attachment where the extension exists.
class ES2Renderer final : public host::ESRenderer {
public:
    /// Null when the contexts cannot be made or made current.
    static std::unique_ptr<ES2Renderer> Create(host::View& view);
    ~ES2Renderer() override;
    ES2Renderer(const ES2Renderer&) = delete;
    ES2Renderer& operator=(const ES2Renderer&) = delete;

    void SetCurrentContext() override;
    void SetLoadingContext() override;
    void SwapBuffers() override;
    bool ResizeFromLayer(const host::View& layer) override;
    uint32_t GetSysFBO() const override { return mDefaultFramebuffer; }

    bool HasDiscardEXT() const { return mHasDiscardEXT; }
    int32_t GetBackingWidth() const { return mBackingWidth; }
    int32_t GetBackingHeight() const { return mBackingHeight; }

private:
    explicit ES2Renderer(host::View& view) : mView(view) {}
    bool Init();

    /// Not sized until both are positive.
    static constexpr int32_t kNotSized = -1;

    host::View& mView;  // holds the main and the loading context
    int32_t mBackingWidth = kNotSized;
    int32_t mBackingHeight = kNotSized;
    uint32_t mDefaultFramebuffer = 0;
    uint32_t mColorTexture = 0;  // the framebuffer's only attachment; no depth or stencil
    bool mHasDiscardEXT = false;
};

}  // namespace Kavo
