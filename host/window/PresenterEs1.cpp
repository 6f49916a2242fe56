#include "host/window/Presenter.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace host {

namespace {

/// The framebuffer-object entry points of ES 1.1, an extension there.
struct FramebufferApi {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;

    bool Load() {
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
        framebufferTexture2D =
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
        checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
        return genFramebuffers && bindFramebuffer && framebufferTexture2D && checkFramebufferStatus;
    }
};

bool HasExtension(const char* name) {
    return ListsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

class KeepTextureBinding {
public:
    KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_); }
    ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(bound_)); }

private:
    GLint bound_ = 0;
};

class Es1Presenter final : public Presenter {
public:
    bool CreateFramebuffer(int width, int height) override {
        if (!api_.Load() || !HasExtension("GL_OES_framebuffer_object")) return false;
        anySize_ = HasExtension("GL_OES_texture_npot");
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
        {
            KeepTextureBinding keep;
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            Allocate(width, height);
        }
        api_.genFramebuffers(1, &framebuffer_);
        api_.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer_);
        api_.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture_, 0);
        bool complete = api_.checkFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
        api_.bindFramebuffer(GL_FRAMEBUFFER_OES, GLuint(framebuffer));
        return complete;
    }

    void ResizeFramebuffer(int width, int height) override {
        KeepTextureBinding keep;
        glBindTexture(GL_TEXTURE_2D, texture_);
        Allocate(width, height);
    }

    uint32_t Framebuffer() const override { return framebuffer_; }

    void Draw(const Rect& picture, int drawableWidth, int drawableHeight) override {
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(picture.x, drawableHeight - picture.y - picture.height, picture.width, picture.height);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        PresentQuad quad = MakePresentQuad(sMax_, tMax_);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, quad.positions);
        glTexCoordPointer(2, GL_FLOAT, 0, quad.texcoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    /// The texture holds the framebuffer's pixels in its bottom-left corner where it must be larger.
    void Allocate(int width, int height) {
        int textureWidth = TextureSide(width, anySize_);
        int textureHeight = TextureSide(height, anySize_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        sMax_ = float(width) / float(textureWidth);
        tMax_ = float(height) / float(textureHeight);
    }

    FramebufferApi api_;
    bool anySize_ = true;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    float sMax_ = 1;
    float tMax_ = 1;
};

}  // namespace

std::unique_ptr<Presenter> MakeEs1Presenter() {
    return std::make_unique<Es1Presenter>();
}

}  // namespace host
