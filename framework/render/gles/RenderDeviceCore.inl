// Construction, drawing contexts, the scene cycle and the capability queries of the GL devices. Included by the two
// concrete devices' .cpp files before they instantiate the templates.

#include <string>

#include "framework/foundation/Format.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/RenderDeviceContext.h"
#include "framework/render/gles/RenderSurface.h"

namespace Kavo {

namespace DeviceCore {

/// GL's answer for a glGetString name in the device's API, empty when it has none.
template <typename Device>
std::string GlString(GLenum name) {
    const GLubyte* text = nullptr;
    if constexpr (Device::kApi == GlesApi::ES20) {
        text = Gles2().GetString(name);
    } else {
        text = Gles1().GetString(name);
    }
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

inline constexpr const char* kFramebufferObjectExtension = "GL_EXT_framebuffer_object";
inline constexpr const char* kVertexShaderExtension = "GL_ARB_vertex_shader";
inline constexpr const char* kFragmentShaderExtension = "GL_ARB_fragment_shader";

}  // namespace DeviceCore

// ---- Construction -----------------------------------------------------------------------------------------------

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::BaseRenderDevice(iPhoneOSGraphicsDriver* graphicsDriver)
    : mBatch(std::make_unique<Vertex[]>(kBatchCapacity)), mGraphicsDriver(graphicsDriver),
      mScratchVertices(kScratchVertexBytes) {
    mSurfaces.push_back(std::make_unique<RenderSurface>(0));
    mCurrentSurface = mSurfaces.back().get();
}

template <typename Vertex, typename TexHolder, typename ExtraInfo, typename Device>
BaseRenderDevice<Vertex, TexHolder, ExtraInfo, Device>::~BaseRenderDevice() = default;

template <typename Vertex, typename StateManager, typename Device>
BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BaseOpenGLRenderDevice(iPhoneOSGraphicsDriver* graphicsDriver,
                                                                             std::unique_ptr<StateManager> stateManager)
    : Base(graphicsDriver), mStateManager(std::move(stateManager)) {}

template <typename Vertex, typename StateManager, typename Device>
BaseOpenGLRenderDevice<Vertex, StateManager, Device>::~BaseOpenGLRenderDevice() = default;

// ---- Contexts ---------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
RenderDeviceContext* BaseOpenGLRenderDevice<Vertex, StateManager, Device>::GetCurrentDeviceContext() const {
    return RenderDeviceContext::FromHandle(this->mCurrentContext);
}

template <typename Vertex, typename StateManager, typename Device>
RenderContextHandle
BaseOpenGLRenderDevice<Vertex, StateManager, Device>::CreateContext(Image* destImage,
                                                                    const RenderContextHandle& parent) {
    DeviceImage* target = destImage != nullptr ? destImage->AsDeviceImage() : nullptr;
    if (target == nullptr || !target->HasImageFlag(ImageFlag::RenderTarget)) return RenderContextHandle();
    if (parent) {
        SetCurrentContext(parent);
        return RenderDeviceContext::CreateChild(RenderDeviceContext::FromHandle(parent))->GetHandle();
    }
    return RenderDeviceContext::CreateRoot(target)->GetHandle();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::DeleteContext(const RenderContextHandle& context) {
    RenderDeviceContext* doomed = RenderDeviceContext::FromHandle(context);
    if (doomed == nullptr) return;
    if (context == this->mCurrentContext) {
        RenderDeviceContext* parent = doomed->GetParent();
        SetCurrentContext(parent != nullptr ? parent->GetHandle() : RenderContextHandle());
    }
    RenderDeviceContext::Destroy(doomed);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::SetCurrentContext(const RenderContextHandle& context) {
    if (context == this->mCurrentContext) return;
    this->FlushBatch();
    this->mCurrentContext = context;
    RenderDeviceContext* current = RenderDeviceContext::FromHandle(context);
    if (current == nullptr) {
        SetRenderTarget(nullptr);
        mStateManager->SetContext(nullptr);
        return;
    }
    Image* target = current->GetTarget() != nullptr ? current->GetTarget()->AsMemoryImage() : nullptr;
    if (target != nullptr) SetRenderTarget(target);
    mStateManager->SetContext(current->GetStateContext());
    SetTargetProjection(target);
    if (current->IsTargetPrepared()) return;
    this->Self().PrepareTarget(target);
    mStateManager->ApplyStates();
    current->SetTargetPrepared();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::PushState() {
    mStateManager->GetContext()->SaveMark();
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::PopState() {
    mStateManager->GetContext()->RestoreMark();
}

// ---- The scene --------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
bool BaseOpenGLRenderDevice<Vertex, StateManager, Device>::BeginScene() {
    if (this->mSceneBegun) return true;
    this->mSceneBegun = true;
    GLStateCache::LineWidth(1.0f);
    if constexpr (Device::kApi == GlesApi::ES11) {
        GLStateCache::Disable(GL_NORMALIZE);
        GLStateCache::Disable(GL_LIGHTING);
        GLStateCache::Disable(GL_COLOR_MATERIAL);
        Gles1().ShadeModel(GL_SMOOTH);
    }
    // Every scene starts from the root context's marked states, whatever context drew last.
    RenderStateManager::Context* drawing = mStateManager->GetContext();
    mStateManager->SetContext(nullptr);
    RenderStateManager::Context* root = mStateManager->GetContext();
    root->RevertToMark();
    mStateManager->ResetSceneStates();
    this->Self().PrepareTarget(nullptr);
    root->SaveMark();
    if (!this->Self().ApplyStates()) {
        mStateManager->SetContext(drawing);
        return false;
    }
    // A context made current before the scene opened (one kept from an earlier frame, or one whose target was bound
    // already) goes on drawing with its own states into its own target, not with the screen's projection.
    if (RenderDeviceContext* current = RenderDeviceContext::FromHandle(this->mCurrentContext)) {
        mStateManager->SetContext(current->GetStateContext());
        SetTargetProjection(current->GetTarget() != nullptr ? current->GetTarget()->AsMemoryImage() : nullptr);
    }
    return true;
}

template <typename Vertex, typename StateManager, typename Device>
bool BaseOpenGLRenderDevice<Vertex, StateManager, Device>::Flush(uint32_t flags) {
    if ((flags & FlushFlag::kEndScene) != 0) flags |= FlushFlag::kBatch;
    // Someone is about to change GL state behind the device's back: what is batched must be drawn under the states
    // it was batched with.
    if ((flags & FlushFlag::kStates) != 0) flags |= FlushFlag::kBatch;
    if ((flags & FlushFlag::kBatch) != 0) this->FlushBatch();
    if ((flags & FlushFlag::kStates) != 0) this->Self().ApplyStates();
    if ((flags & FlushFlag::kEndScene) != 0 && this->mSceneBegun) {
        RenderStateManager::Context* drawing = mStateManager->GetContext();
        mStateManager->SetContext(nullptr);
        mStateManager->GetContext()->RestoreMark();
        this->mSceneBegun = false;
        mStateManager->SetContext(drawing);
    }
    return true;
}

// ---- Targets ----------------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::PrepareTarget(Image* target) {
    SetVertexFormat(this->mVertexFormat, this->mVertexSize);
    SetTargetProjection(target);
}

// ---- Capabilities -----------------------------------------------------------------------------------------------

template <typename Vertex, typename StateManager, typename Device>
std::string BaseOpenGLRenderDevice<Vertex, StateManager, Device>::GetInfoString(DeviceInfo which) {
    switch (which) {
        case DeviceInfo::VendorAndRenderer:
            return "Vendor: " + DeviceCore::GlString<Device>(GL_VENDOR) + " - " +
                   "Renderer: " + DeviceCore::GlString<Device>(GL_RENDERER);
        case DeviceInfo::Version:
            return DeviceCore::GlString<Device>(GL_VERSION);
        case DeviceInfo::Capabilities:
            break;
        default:
            return std::string();
    }
    const std::string extensions = DeviceCore::GlString<Device>(GL_EXTENSIONS);
    const auto lists = [&extensions](const char* name) { return extensions.find(name) != std::string::npos; };
    std::string text;
    if (lists(DeviceCore::kFramebufferObjectExtension)) text += " FBO";
    if (lists(DeviceCore::kVertexShaderExtension)) text += " VERTEXSHADER";
    if (lists(DeviceCore::kFragmentShaderExtension)) text += " PIXELSHADER";
    if (this->mRenderTargetsMustBePow2) text += " FBO_MUST_BE_POW2";
    if (this->mTexturesMustBePow2) text += " TEX_MUST_BE_POW2";
    return text + FormatString(" MAX_TEX=%d", this->mMaxTextureWidth);
}

template <typename Vertex, typename StateManager, typename Device>
void BaseOpenGLRenderDevice<Vertex, StateManager, Device>::GetScreenSize(int32_t* width, int32_t* height) {
    *width = this->mScreenWidth;
    *height = this->mScreenHeight;
}

template <typename Vertex, typename StateManager, typename Device>
int32_t BaseOpenGLRenderDevice<Vertex, StateManager, Device>::GetTexCoordOffset(uint32_t format, int32_t set) {
    return VertexFormat::TexCoordOffset(format, set);
}

}  // namespace Kavo
