// The 3D operations each GL device has of its own: how vertex arrays reach GL (attribute arrays on ES 2.0, the
// fixed-function client arrays on ES 1.1), the ES 2.0 clears, which ignore the viewport, and the viewport, which
// on the screen is given in game pixels and set in the view's.

#include <algorithm>
#include <cstdint>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/gles/BuiltInPrograms.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"

namespace Kavo {

namespace {

/// ES 2.0 attribute arrays 0 to 4 are the only ones the programs read.
constexpr GLuint kVertexAttributeCount = 5;
/// The scales that turn the ES 1.1 vertex's fixed-point numbers back into pixels and texture coordinates.
constexpr float kFixedPositionScale = 1.0f / 16.0f;
constexpr float kFixedTexCoordScale = 1.0f / 8192.0f;

/// Walks the components of a vertex: each Take answers where the next one starts, without touching memory.
class ComponentCursor {
public:
    explicit ComponentCursor(const void* vertices) : mAddress(reinterpret_cast<uintptr_t>(vertices)) {}
    const void* Take(uintptr_t bytes) {
        const uintptr_t at = mAddress;
        mAddress += bytes;
        return reinterpret_cast<const void*>(at);
    }
    void Skip(uintptr_t bytes) { mAddress += bytes; }

private:
    uintptr_t mAddress;
};

/// The viewport of both devices. On the screen it comes in game pixels: both corners go through the view's
/// orientation first and then y is turned to count from the bottom of the view, as GL counts it.
template <typename Device>
void SetDeviceViewport(Device& device, int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) {
    iPhoneOSGraphicsDriver* driver = device.GetGraphicsDriver();
    const Image* screen = driver != nullptr ? driver->GetScreenImage() : device.GetScreenImage();
    const iPhoneOSAppDriver* appDriver = GetAppDriver();
    if (screen != nullptr && device.GetCurrentTargetImage() == screen && appDriver != nullptr) {
        int32_t viewWidth = 0;
        int32_t viewHeight = 0;
        device.GetScreenSize(&viewWidth, &viewHeight);
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        appDriver->GameToView(float(x), float(y), &x0, &y0);
        appDriver->GameToView(float(x + width), float(y + height), &x1, &y1);
        y0 = float(viewHeight) - y0;
        y1 = float(viewHeight) - y1;
        x = SaturatingToInt(std::min(x0, x1));
        y = SaturatingToInt(std::min(y0, y1));
        width = SaturatingToInt(std::max(x0, x1) - std::min(x0, x1));
        height = SaturatingToInt(std::max(y0, y1) - std::min(y0, y1));
    }
    device.GetStateManager().SetViewport(x, y, width, height, minZ, maxZ);
}

}  // namespace

// ---- OpenGL ES 2.0 ------------------------------------------------------------------------------------------------

void iPhoneOSRenderDeviceES20::ClearTargetColor(const Color& color) {
    ClearTarget(&color, /*onlyViewport=*/false);
}

void iPhoneOSRenderDeviceES20::ClearDepthBuffer() {
    ClearTarget(nullptr, /*onlyViewport=*/false);
}

void iPhoneOSRenderDeviceES20::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ,
                                           float maxZ) {
    SetDeviceViewport(*this, x, y, width, height, minZ, maxZ);
}

void iPhoneOSRenderDeviceES20::PrepareTarget(Image* target) {
    SetVertexFormat(mVertexFormat, mVertexSize);
    mStateManager->UseDefaultProgram();
    SetTargetProjection(target);
}

void iPhoneOSRenderDeviceES20::SetVertexPointers(const void* vertices) {
    const int32_t format = mStateManager->GetInt(MiscState::VERTEXFORMAT);
    const GLsizei stride = mStateManager->GetInt(MiscState::VERTEXSIZE);
    // The batch always draws from the same buffer in the same format, so 2D drawing sets its arrays up once; a
    // caller's array elsewhere needs pointers of its own even in a known format.
    if (format == mAppliedVertexFormat && vertices == mAppliedVertices) return;
    for (GLuint index = 0; index < kVertexAttributeCount; ++index) GLStateCache::DisableVertexAttribArray(index);
    mAppliedVertexFormat = format;
    mAppliedVertices = vertices;

    const auto bits = static_cast<uint32_t>(format);
    ComponentCursor cursor(vertices);
    const auto attribute = [&](VertexAttribute location, GLint values, GLenum type, GLboolean normalised,
                               uintptr_t bytes) {
        const auto index = static_cast<GLuint>(location);
        Gles2().VertexAttribPointer(index, values, type, normalised, stride, cursor.Take(bytes));
        GLStateCache::EnableVertexAttribArray(index);
    };
    if ((bits & VertexFormat::kPositionFixed16) != 0) {
        attribute(VertexAttribute::Position, 2, GL_SHORT, GL_FALSE, 4);
    } else if ((bits & VertexFormat::kPositionXY) != 0) {
        attribute(VertexAttribute::Position, 2, GL_FLOAT, GL_FALSE, 8);
    } else if ((bits & VertexFormat::kPositionXYZ) != 0) {
        attribute(VertexAttribute::Position, 3, GL_FLOAT, GL_FALSE, 12);
    } else if ((bits & VertexFormat::kPositionXYZW) != 0) {
        attribute(VertexAttribute::Position, 4, GL_FLOAT, GL_FALSE, 16);
    }
    if ((bits & VertexFormat::kNormal) != 0) attribute(VertexAttribute::Normal, 3, GL_FLOAT, GL_FALSE, 12);
    if ((bits & VertexFormat::kDiffuse) != 0) attribute(VertexAttribute::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if ((bits & VertexFormat::kSpecular) != 0) cursor.Skip(4);
    if ((bits & VertexFormat::kTwoTexSets) != 0) {
        attribute(VertexAttribute::TexCoord0, 2, GL_FLOAT, GL_FALSE, 8);
        attribute(VertexAttribute::TexCoord1, 2, GL_FLOAT, GL_FALSE, 8);
    } else if ((bits & VertexFormat::kOneTexSet) != 0) {
        const bool fixed = (bits & VertexFormat::kFixedTexCoords) != 0;
        attribute(VertexAttribute::TexCoord0, 2, fixed ? GL_SHORT : GL_FLOAT, GL_FALSE, fixed ? 4 : 8);
    }
}

void iPhoneOSRenderDeviceES20::EndVertexPointers() {}

// ---- OpenGL ES 1.1 ------------------------------------------------------------------------------------------------

void iPhoneOSRenderDeviceES11::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minZ,
                                           float maxZ) {
    SetDeviceViewport(*this, x, y, width, height, minZ, maxZ);
}

void iPhoneOSRenderDeviceES11::SetVertexPointers(const void* vertices) {
    const int32_t format = mStateManager->GetInt(MiscState::VERTEXFORMAT);
    const GLsizei stride = mStateManager->GetInt(MiscState::VERTEXSIZE);
    if (format == mAppliedVertexFormat && vertices == mAppliedVertices) return;
    const Gles1Functions& gl = Gles1();
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_NORMAL_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.ClientActiveTexture(GL_TEXTURE1);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.ClientActiveTexture(GL_TEXTURE0);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    PopFixedPointScales();
    LoadModelview();
    mAppliedVertexFormat = format;
    mAppliedVertices = vertices;

    const auto bits = static_cast<uint32_t>(format);
    ComponentCursor cursor(vertices);
    if ((bits & VertexFormat::kPositionFixed16) != 0) {
        gl.MatrixMode(GL_MODELVIEW);
        gl.PushMatrix();
        gl.Scalef(kFixedPositionScale, kFixedPositionScale, 1.0f);
        mModelviewScalePushed = true;
        gl.VertexPointer(2, GL_SHORT, stride, cursor.Take(4));
        gl.EnableClientState(GL_VERTEX_ARRAY);
    } else if ((bits & VertexFormat::kPositionXY) != 0) {
        gl.VertexPointer(2, GL_FLOAT, stride, cursor.Take(8));
        gl.EnableClientState(GL_VERTEX_ARRAY);
    } else if ((bits & VertexFormat::kPositionXYZ) != 0) {
        gl.VertexPointer(3, GL_FLOAT, stride, cursor.Take(12));
        gl.EnableClientState(GL_VERTEX_ARRAY);
    } else if ((bits & VertexFormat::kPositionXYZW) != 0) {
        gl.VertexPointer(4, GL_FLOAT, stride, cursor.Take(16));
        gl.EnableClientState(GL_VERTEX_ARRAY);
    }
    if ((bits & VertexFormat::kNormal) != 0) {
        gl.NormalPointer(GL_FLOAT, stride, cursor.Take(12));
        gl.EnableClientState(GL_NORMAL_ARRAY);
    }
    if ((bits & VertexFormat::kDiffuse) != 0) {
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, cursor.Take(4));
        gl.EnableClientState(GL_COLOR_ARRAY);
    }
    if ((bits & VertexFormat::kSpecular) != 0) cursor.Skip(4);
    if ((bits & VertexFormat::kTwoTexSets) != 0) {
        gl.TexCoordPointer(2, GL_FLOAT, stride, cursor.Take(8));
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.ClientActiveTexture(GL_TEXTURE1);
        gl.TexCoordPointer(2, GL_FLOAT, stride, cursor.Take(8));
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.ClientActiveTexture(GL_TEXTURE0);
    } else if ((bits & VertexFormat::kOneTexSet) != 0) {
        if ((bits & VertexFormat::kFixedTexCoords) != 0) {
            gl.TexCoordPointer(2, GL_SHORT, stride, cursor.Take(4));
            GLStateCache::ActiveTexture(GL_TEXTURE0);
            gl.MatrixMode(GL_TEXTURE);
            gl.PushMatrix();
            gl.Scalef(kFixedTexCoordScale, kFixedTexCoordScale, 1.0f);
            mTextureScalePushed = true;
        } else {
            gl.TexCoordPointer(2, GL_FLOAT, stride, cursor.Take(8));
        }
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void iPhoneOSRenderDeviceES11::EndVertexPointers() {}

void iPhoneOSRenderDeviceES11::PopFixedPointScales() {
    const Gles1Functions& gl = Gles1();
    if (mModelviewScalePushed) {
        gl.MatrixMode(GL_MODELVIEW);
        gl.PopMatrix();
        mModelviewScalePushed = false;
    }
    if (mTextureScalePushed) {
        GLStateCache::ActiveTexture(GL_TEXTURE0);
        gl.MatrixMode(GL_TEXTURE);
        gl.PopMatrix();
        mTextureScalePushed = false;
    }
}

void iPhoneOSRenderDeviceES11::LoadModelview() {
    // The state manager loads world x view into whatever level of the stack is on top; the level below a pushed
    // scale holds an older matrix, so taking the scale back off must not take the 3D matrices with it.
    const Gles1Functions& gl = Gles1();
    gl.MatrixMode(GL_MODELVIEW);
    if (mStateManager->GetInt(MiscState::MODE3D) == 0) {
        gl.LoadIdentity();
        return;
    }
    const KavoTransform3D modelview =
        mStateManager->GetTransform(TransformType::WORLD) * mStateManager->GetTransform(TransformType::VIEW);
    gl.LoadMatrixf(&modelview.m[0][0]);
}

}  // namespace Kavo
