/*
 * Holds the drawing steps that OpenGL ES 1 and 2 have in common, calling GL through function
 * pointers passed in. BeginPresent and BeginOverlay both start by blacking the drawable and
 * narrowing the viewport to the letterbox, then return a quad whose corners fill that viewport,
 * leaving the draw itself to the caller. A context must be current throughout.
 */
#include "host/window/Presenter.h"

#include <EGL/egl.h>
#include <algorithm>
#include <cstring>

namespace host {

// Corners run bottom left, bottom right, top left, top right. The texture's s axis points up the
// window and its t axis to the left, a quarter turn counter-clockwise: the texture's bottom-left
// corner shows at the bottom right.
PresentQuad MakePresentQuad(float sMax, float tMax) {
    return {{-1, -1, 1, -1, -1, 1, 1, 1}, {0, tMax, 0, 0, sMax, tMax, sMax, 0}};
}

void BeginLetterbox(const LetterboxCalls& gl, const Rect& area, int drawableWidth, int drawableHeight) {
    constexpr unsigned int kColorBufferBit = 0x00004000;  // GL_COLOR_BUFFER_BIT in both APIs
    gl.viewport(0, 0, drawableWidth, drawableHeight);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(kColorBufferBit);
    // The area counts y from the top, GL from the bottom: in a drawable 1000 high, an area at y =
    // 100 of height 700 starts at 1000 - 100 - 700 = 200.
    gl.viewport(area.x, drawableHeight - area.y - area.height, area.width, area.height);
}

PresentQuad BeginPresent(const LetterboxCalls& gl, const FramebufferPicture& picture, const Rect& area,
                         int drawableWidth, int drawableHeight) {
    BeginLetterbox(gl, area, drawableWidth, drawableHeight);
    // The texture holds the framebuffer's pixels in its bottom-left corner where it had to be larger.
    return MakePresentQuad(float(picture.width) / float(picture.textureWidth),
                           float(picture.height) / float(picture.textureHeight));
}

// No turn here: t = 0 is the first pixel row uploaded and belongs to the top corners.
PresentQuad MakeOverlayQuad(float sMax, float tMax) {
    return {{-1, -1, 1, -1, -1, 1, 1, 1}, {0, tMax, sMax, tMax, 0, 0, sMax, 0}};
}

// 640 gives 1024, 1024 stays, and 0 or less gives 1. The stop at 2^30 keeps the shift from
// overflowing an int.
int PowerOfTwoAtLeast(int side) {
    int power = 1;
    while (power < side && power < (1 << 30)) power <<= 1;
    return power;
}

PresentQuad OverlayTexture::Upload(const TextureCalls& gl, const uint32_t* pixels, int width, int height) {
    // The enumerants have the same values in both APIs.
    constexpr unsigned int kTexture2D = 0x0DE1;
    constexpr unsigned int kRgba = 0x1908;
    constexpr unsigned int kUnsignedByte = 0x1401;
    constexpr unsigned int kUnpackAlignment = 0x0CF5;
    constexpr unsigned int kMinFilter = 0x2801;
    constexpr unsigned int kMagFilter = 0x2800;
    constexpr unsigned int kWrapS = 0x2802;
    constexpr unsigned int kWrapT = 0x2803;
    constexpr int kLinear = 0x2601;
    constexpr int kClampToEdge = 0x812F;
    if (gl.enable != nullptr) gl.enable(kTexture2D);
    if (texture_ == 0) gl.genTextures(1, &texture_);
    gl.bindTexture(kTexture2D, texture_);
    // Storage only grows: 600x400 allocates 1024x512, and 300x900 after it 1024x1024. The filter
    // must be set because GL's default minifying filter needs mipmaps, which this texture has none
    // of.
    if (width > textureWidth_ || height > textureHeight_) {
        textureWidth_ = PowerOfTwoAtLeast(std::max(width, textureWidth_));
        textureHeight_ = PowerOfTwoAtLeast(std::max(height, textureHeight_));
        gl.texParameteri(kTexture2D, kMinFilter, kLinear);
        gl.texParameteri(kTexture2D, kMagFilter, kLinear);
        gl.texParameteri(kTexture2D, kWrapS, kClampToEdge);
        gl.texParameteri(kTexture2D, kWrapT, kClampToEdge);
        gl.texImage2D(kTexture2D, 0, int(kRgba), textureWidth_, textureHeight_, 0, kRgba, kUnsignedByte, nullptr);
    }
    const size_t count = size_t(width) * size_t(height);
    rgba_.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t argb = pixels[i];
        // 0x80112233 becomes the bytes 11 22 33 80; shifting makes this hold whatever the
        // machine's byte order.
        rgba_[i * 4] = uint8_t(argb >> 16);
        rgba_[i * 4 + 1] = uint8_t(argb >> 8);
        rgba_[i * 4 + 2] = uint8_t(argb);
        rgba_[i * 4 + 3] = uint8_t(argb >> 24);
    }
    gl.pixelStorei(kUnpackAlignment, 4);
    gl.texSubImage2D(kTexture2D, 0, 0, 0, width, height, kRgba, kUnsignedByte, rgba_.data());
    return MakeOverlayQuad(float(width) / float(textureWidth_), float(height) / float(textureHeight_));
}

PresentQuad BeginOverlay(const LetterboxCalls& letterbox, const TextureCalls& textures, OverlayTexture& overlay,
                         const uint32_t* pixels, int width, int height, const Rect& area, int drawableWidth,
                         int drawableHeight) {
    BeginLetterbox(letterbox, area, drawableWidth, drawableHeight);
    return overlay.Upload(textures, pixels, width, height);
}

void* LookUpGlFunction(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool ListsExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) return false;
    size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name)) {
        // Only whole names count: a longer name that merely contains this one is passed over and
        // the search goes on behind it.
        bool starts = at == extensions || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace host
