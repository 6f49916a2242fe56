#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/SurfacelessContexts.h"

// The least GL a texture test needs: the headless host's OpenGL ES 2.0 or 1.1 contexts on Mesa's surfaceless
// platform (no window, no X server), with the main one current, and a read-back that draws a texture 1:1 into a
// framebuffer object of its own with nearest filtering and reads the pixels. The ES 1.1 fixed-function and
// framebuffer-object calls are looked up through EGL, so that one header of ES 2.0 serves both.

namespace Kavo::Testing {

class GlesContext {
public:
    enum class Api { ES11 = 1, ES20 = 2 };

    /// The largest texture side the read-back draws.
    static constexpr int kSurfaceSide = 1024;

    explicit GlesContext(Api api) : mApi(api) {
        mCurrent =
            mContexts.Make(api == Api::ES20 ? host::GlesVersion::ES20 : host::GlesVersion::ES11) && MakeDrawTarget();
    }
    ~GlesContext() {
        if (!mContexts.IsMade()) return;
        mContexts.MakeMainCurrent();
        if (mProgram != 0) glDeleteProgram(mProgram);
        if (mFramebuffer != 0) Call<void (*)(GLsizei, const GLuint*)>("DeleteFramebuffers")(1, &mFramebuffer);
        if (mTarget != 0) glDeleteTextures(1, &mTarget);
    }
    GlesContext(const GlesContext&) = delete;
    GlesContext& operator=(const GlesContext&) = delete;

    bool IsCurrent() const { return mCurrent; }
    std::string Version() const { return Text(GL_VERSION); }
    std::string Extensions() const { return Text(GL_EXTENSIONS); }

    /// The texture's texels (0, 0) to (width - 1, height - 1) as red, green, blue, alpha bytes, texel row 0 first.
    /// Drawn at its own size, so a texture of another size shows as scaled.
    std::vector<uint8_t> ReadTexture(uint32_t texture, int width, int height) {
        Call<void (*)(GLenum, GLuint)>("BindFramebuffer")(GL_FRAMEBUFFER, mFramebuffer);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minification filter wants mip levels the textures do not have.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (mApi == Api::ES20) {
            DrawEs20();
        } else {
            DrawEs11();
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    // The quad covers the viewport; texture coordinate (0, 0) sits at its bottom left, which is where the read-back
    // starts, so read rows come in texel-row order.
    static constexpr float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static constexpr float kTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};

    /// A framebuffer-object call of the context's API: the core name on ES 2.0, the extension's on ES 1.1.
    template <typename Function>
    Function Call(const std::string& name) const {
        const std::string full = "gl" + name + (mApi == Api::ES20 ? "" : "OES");
        return reinterpret_cast<Function>(eglGetProcAddress(full.c_str()));
    }

    /// Without a surface, the read-back draws into a texture of its own.
    bool MakeDrawTarget() {
        glGenTextures(1, &mTarget);
        glBindTexture(GL_TEXTURE_2D, mTarget);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSurfaceSide, kSurfaceSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        Call<void (*)(GLsizei, GLuint*)>("GenFramebuffers")(1, &mFramebuffer);
        Call<void (*)(GLenum, GLuint)>("BindFramebuffer")(GL_FRAMEBUFFER, mFramebuffer);
        Call<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("FramebufferTexture2D")(
            GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTarget, 0);
        return Call<GLenum (*)(GLenum)>("CheckFramebufferStatus")(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    static std::string Text(GLenum name) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        return text != nullptr ? text : "";
    }

    void DrawEs20() {
        if (mProgram == 0) mProgram = MakeProgram();
        glUseProgram(mProgram);
        const GLint position = glGetAttribLocation(mProgram, "position");
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, kQuad);
        glUniform1i(glGetUniformLocation(mProgram, "image"), 0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    static GLuint MakeProgram() {
        static const char* vertex =
            "attribute vec2 position; varying vec2 uv;\n"
            "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
        static const char* fragment = "precision highp float; varying vec2 uv; uniform sampler2D image;\n"
                                      "void main() { gl_FragColor = texture2D(image, uv); }\n";
        const GLuint program = glCreateProgram();
        for (const auto& [type, source] :
             {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        return program;
    }

    void DrawEs11() {
        // ES 1.1's fixed-function names, which the ES 2.0 header lacks.
        constexpr GLenum kVertexArray = 0x8074;
        constexpr GLenum kTexCoordArray = 0x8078;
        constexpr GLenum kTextureEnv = 0x2300;
        constexpr GLenum kTextureEnvMode = 0x2200;
        using ArrayPointer = void (*)(GLint, GLenum, GLsizei, const void*);
        using ClientState = void (*)(GLenum);
        using TexEnv = void (*)(GLenum, GLenum, GLint);
        const auto vertexPointer = reinterpret_cast<ArrayPointer>(eglGetProcAddress("glVertexPointer"));
        const auto texCoordPointer = reinterpret_cast<ArrayPointer>(eglGetProcAddress("glTexCoordPointer"));
        const auto enableClientState = reinterpret_cast<ClientState>(eglGetProcAddress("glEnableClientState"));
        const auto texEnv = reinterpret_cast<TexEnv>(eglGetProcAddress("glTexEnvi"));
        glEnable(GL_TEXTURE_2D);
        texEnv(kTextureEnv, kTextureEnvMode, GL_REPLACE);
        enableClientState(kVertexArray);
        enableClientState(kTexCoordArray);
        vertexPointer(2, GL_FLOAT, 0, kQuad);
        texCoordPointer(2, GL_FLOAT, 0, kTexCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    Api mApi;
    host::SurfacelessContexts mContexts;
    bool mCurrent = false;
    GLuint mTarget = 0;
    GLuint mFramebuffer = 0;
    GLuint mProgram = 0;
};

}  // namespace Kavo::Testing
