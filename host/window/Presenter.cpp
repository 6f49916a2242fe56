#include "host/window/Presenter.h"

#include <EGL/egl.h>
#include <cstring>

namespace host {

PresentQuad MakePresentQuad(float sMax, float tMax) {
    return {{-1, -1, 1, -1, -1, 1, 1, 1}, {0, tMax, 0, 0, sMax, tMax, sMax, 0}};
}

PresentQuad BeginPresent(const LetterboxCalls& gl, const FramebufferPicture& picture, const Rect& area,
                         int drawableWidth, int drawableHeight) {
    constexpr unsigned int kColorBufferBit = 0x00004000;  // GL_COLOR_BUFFER_BIT in both APIs
    gl.viewport(0, 0, drawableWidth, drawableHeight);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(kColorBufferBit);
    gl.viewport(area.x, drawableHeight - area.y - area.height, area.width, area.height);
    // The texture holds the framebuffer's pixels in its bottom-left corner where it had to be larger.
    return MakePresentQuad(float(picture.width) / float(picture.textureWidth),
                           float(picture.height) / float(picture.textureHeight));
}

void* LookUpGlFunction(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool ListsExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) return false;
    size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name)) {
        bool starts = at == extensions || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace host
