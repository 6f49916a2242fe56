#include "host/window/Presenter.h"

#include "host/core/Log.h"

#include <GLES2/gl2.h>
#include <string>

namespace host {

namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
    vTexCoord = aTexCoord;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
varying vec2 vTexCoord;
uniform sampler2D uPicture;
void main() {
    gl_FragColor = texture2D(uPicture, vTexCoord);
}
)";

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log("presenting shader does not compile: " + std::string(log));
    glDeleteShader(shader);
    return 0;
}

/// The texture binding of the active unit, put back when the scope ends.
class KeepTextureBinding {
public:
    KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_); }
    ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(bound_)); }

private:
    GLint bound_ = 0;
};

class Es2Presenter final : public Presenter {
public:
    bool CreateFramebuffer(int width, int height) override {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        {
            KeepTextureBinding keep;
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        return complete;
    }

    void ResizeFramebuffer(int width, int height) override {
        KeepTextureBinding keep;
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }

    uint32_t Framebuffer() const override { return framebuffer_; }

    void Draw(const Rect& picture, int drawableWidth, int drawableHeight) override {
        if (program_ == 0 && (broken_ || !MakeProgram())) {
            broken_ = true;  // said once in the log; the window stays black
            return;
        }
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(picture.x, drawableHeight - picture.y - picture.height, picture.width, picture.height);
        glUseProgram(program_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        PresentQuad quad = MakePresentQuad(1, 1);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, quad.positions);
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, quad.texcoords);
        glEnableVertexAttribArray(kPositionAttribute);
        glEnableVertexAttribArray(kTexCoordAttribute);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    bool MakeProgram() {
        GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
        GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (vertex == 0 || fragment == 0) return false;
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, kPositionAttribute, "aPosition");
        glBindAttribLocation(program, kTexCoordAttribute, "aTexCoord");
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            Log("presenting program does not link");
            glDeleteProgram(program);
            return false;
        }
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uPicture"), 0);
        program_ = program;
        return true;
    }

    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    GLuint program_ = 0;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeEs2Presenter() {
    return std::make_unique<Es2Presenter>();
}

}  // namespace host
