/*
 * Draws the framebuffer's picture or an overlay with a small ES 2.0 shader program. The first draw
 * of either kind builds the program, and later draws reuse it; if building fails, the failure is
 * remembered and both kinds of draw do nothing from then on. After that check the shared letterbox
 * helpers clear the window, set the viewport and give a quad, which `DrawQuad` renders with the
 * program. The overlay needs further texture calls, which are checked apart, so that lacking them
 * does not stop the ordinary picture.
 */
#include "host/window/Presenter.h"

#include "host/core/Log.h"

#include <GLES2/gl2.h>
#include <string>

namespace host {

namespace {

// The positions arrive in clip space already, so no matrix is applied. The attribute names must
// match those given to `bindAttribLocation` in `MakeProgram`.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
    vTexCoord = aTexCoord;
}
)";

// The precision line is required: fragment shaders in this language have no default precision for
// floats, and would not compile without one. `uPicture` is looked up by name in `MakeProgram`.
constexpr const char* kFragmentShader = R"(
precision mediump float;
varying vec2 vTexCoord;
uniform sampler2D uPicture;
void main() {
    gl_FragColor = texture2D(uPicture, vTexCoord);
}
)";

// Fixed attribute slots, bound to the shader's names before linking, so that `DrawQuad` can use
// them without asking the program for locations.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;

/// The ES 2.0 calls of the presenting context.
struct Es2Calls {
    decltype(&glViewport) viewport = GlFunction<decltype(&glViewport)>("glViewport");
    decltype(&glClearColor) clearColor = GlFunction<decltype(&glClearColor)>("glClearColor");
    decltype(&glClear) clear = GlFunction<decltype(&glClear)>("glClear");
    decltype(&glUseProgram) useProgram = GlFunction<decltype(&glUseProgram)>("glUseProgram");
    decltype(&glBindTexture) bindTexture = GlFunction<decltype(&glBindTexture)>("glBindTexture");
    decltype(&glVertexAttribPointer) vertexAttribPointer =
        GlFunction<decltype(&glVertexAttribPointer)>("glVertexAttribPointer");
    decltype(&glEnableVertexAttribArray) enableVertexAttribArray =
        GlFunction<decltype(&glEnableVertexAttribArray)>("glEnableVertexAttribArray");
    decltype(&glDrawArrays) drawArrays = GlFunction<decltype(&glDrawArrays)>("glDrawArrays");
    decltype(&glCreateShader) createShader = GlFunction<decltype(&glCreateShader)>("glCreateShader");
    decltype(&glShaderSource) shaderSource = GlFunction<decltype(&glShaderSource)>("glShaderSource");
    decltype(&glCompileShader) compileShader = GlFunction<decltype(&glCompileShader)>("glCompileShader");
    decltype(&glGetShaderiv) getShaderiv = GlFunction<decltype(&glGetShaderiv)>("glGetShaderiv");
    decltype(&glGetShaderInfoLog) getShaderInfoLog = GlFunction<decltype(&glGetShaderInfoLog)>("glGetShaderInfoLog");
    decltype(&glDeleteShader) deleteShader = GlFunction<decltype(&glDeleteShader)>("glDeleteShader");
    decltype(&glCreateProgram) createProgram = GlFunction<decltype(&glCreateProgram)>("glCreateProgram");
    decltype(&glAttachShader) attachShader = GlFunction<decltype(&glAttachShader)>("glAttachShader");
    decltype(&glBindAttribLocation) bindAttribLocation =
        GlFunction<decltype(&glBindAttribLocation)>("glBindAttribLocation");
    decltype(&glLinkProgram) linkProgram = GlFunction<decltype(&glLinkProgram)>("glLinkProgram");
    decltype(&glGetProgramiv) getProgramiv = GlFunction<decltype(&glGetProgramiv)>("glGetProgramiv");
    decltype(&glDeleteProgram) deleteProgram = GlFunction<decltype(&glDeleteProgram)>("glDeleteProgram");
    decltype(&glGetUniformLocation) getUniformLocation =
        GlFunction<decltype(&glGetUniformLocation)>("glGetUniformLocation");
    decltype(&glUniform1i) uniform1i = GlFunction<decltype(&glUniform1i)>("glUniform1i");
    decltype(&glGenTextures) genTextures = GlFunction<decltype(&glGenTextures)>("glGenTextures");
    decltype(&glTexParameteri) texParameteri = GlFunction<decltype(&glTexParameteri)>("glTexParameteri");
    decltype(&glPixelStorei) pixelStorei = GlFunction<decltype(&glPixelStorei)>("glPixelStorei");
    decltype(&glTexImage2D) texImage2D = GlFunction<decltype(&glTexImage2D)>("glTexImage2D");
    decltype(&glTexSubImage2D) texSubImage2D = GlFunction<decltype(&glTexSubImage2D)>("glTexSubImage2D");

    // The calls that only the overlay's upload needs, plus `bindTexture`, which both checks cover.
    // `AllFound` leaves the others out, so a new texture call belongs here and a call used by both
    // draws belongs there.
    bool TexturesFound() const {
        return genTextures && bindTexture && texParameteri && pixelStorei && texImage2D && texSubImage2D;
    }
    bool AllFound() const {
        return viewport && clearColor && clear && useProgram && bindTexture && vertexAttribPointer &&
               enableVertexAttribArray && drawArrays && createShader && shaderSource && compileShader && getShaderiv &&
               getShaderInfoLog && deleteShader && createProgram && attachShader && bindAttribLocation && linkProgram &&
               getProgramiv && deleteProgram && getUniformLocation && uniform1i;
    }
};

class Es2Presenter final : public Presenter {
public:
    void Draw(const FramebufferPicture& picture, const Rect& area, int drawableWidth, int drawableHeight) override {
        // Short-circuiting gives three cases. With a program, nothing else is evaluated; with none
        // and `broken_` unset, `MakeProgram` is tried; with none and `broken_` set, the draw
        // returns without another attempt or log line. `DrawOverlay` uses the same test and flag,
        // so a failure in either stops both.
        if (program_ == 0 && (broken_ || !MakeProgram())) {
            broken_ = true;  // said once in the log; the window stays black
            return;
        }
        PresentQuad quad =
            BeginPresent({gl_.viewport, gl_.clearColor, gl_.clear}, picture, area, drawableWidth, drawableHeight);
        DrawQuad(picture.texture, quad);
    }

    void DrawOverlay(const uint32_t* pixels, int width, int height, const Rect& area, int drawableWidth,
                     int drawableHeight) override {
        if (program_ == 0 && (broken_ || !MakeProgram())) {
            broken_ = true;
            return;
        }
        // Unlike `broken_`, `overlayBroken_` decides only whether to log; the calls themselves are
        // tested each time, and `Draw` goes on working.
        if (!gl_.TexturesFound()) {
            if (!overlayBroken_) Log("showing a picture needs OpenGL ES 2.0 texture calls that EGL does not give");
            overlayBroken_ = true;
            return;
        }
        PresentQuad quad = BeginOverlay({gl_.viewport, gl_.clearColor, gl_.clear},
                                        {nullptr, gl_.genTextures, gl_.bindTexture, gl_.texParameteri, gl_.pixelStorei,
                                         gl_.texImage2D, gl_.texSubImage2D},
                                        overlay_, pixels, width, height, area, drawableWidth, drawableHeight);
        DrawQuad(overlay_.Id(), quad);
    }

private:
    void DrawQuad(GLuint texture, const PresentQuad& quad) {
        gl_.useProgram(program_);
        gl_.bindTexture(GL_TEXTURE_2D, texture);
        // With no buffer bound, the last argument is an address in client memory, which GL reads
        // at `drawArrays`; `quad` must stay alive until then. Stride 0 means the float pairs are
        // tightly packed.
        gl_.vertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, quad.positions);
        gl_.vertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, quad.texcoords);
        gl_.enableVertexAttribArray(kPositionAttribute);
        gl_.enableVertexAttribArray(kTexCoordAttribute);
        gl_.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // Gives a compiled shader that the caller must delete, or 0 after logging the compiler's
    // message and deleting the failed one.
    GLuint Compile(GLenum kind, const char* source) {
        GLuint shader = gl_.createShader(kind);
        // One source string; the null lengths tell GL that it ends at its terminating zero.
        gl_.shaderSource(shader, 1, &source, nullptr);
        gl_.compileShader(shader);
        GLint compiled = 0;
        gl_.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled) return shader;
        char log[512] = {};
        // The size counts the terminating zero, so a longer message is cut to 511 characters.
        gl_.getShaderInfoLog(shader, sizeof log, nullptr, log);
        Log("presenting shader does not compile: " + std::string(log));
        gl_.deleteShader(shader);
        return 0;
    }

    // Sets `program_` only on full success, so a nonzero `program_` means linked, with its sampler
    // set. Each failure past the entry-point check is logged where it is found.
    bool MakeProgram() {
        if (!gl_.AllFound()) {
            Log("presenting needs OpenGL ES 2.0 calls that EGL does not give");
            return false;
        }
        GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
        GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (vertex == 0 || fragment == 0) return false;
        GLuint program = gl_.createProgram();
        gl_.attachShader(program, vertex);
        gl_.attachShader(program, fragment);
        // Attribute bindings take effect at the next link, so both must come before `linkProgram`.
        gl_.bindAttribLocation(program, kPositionAttribute, "aPosition");
        gl_.bindAttribLocation(program, kTexCoordAttribute, "aTexCoord");
        gl_.linkProgram(program);
        // The program still holds its attached shaders, so deleting them here only marks them; GL
        // frees them when the program goes. Doing it before the link check covers both outcomes.
        gl_.deleteShader(vertex);
        gl_.deleteShader(fragment);
        GLint linked = 0;
        gl_.getProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            Log("presenting program does not link");
            gl_.deleteProgram(program);
            return false;
        }
        // `uniform1i` writes to the program in use, so this one must be made current first. The
        // value 0 is a texture unit, not a texture name: it is the unit active by default, where
        // `DrawQuad` binds its texture.
        gl_.useProgram(program);
        gl_.uniform1i(gl_.getUniformLocation(program, "uPicture"), 0);
        program_ = program;
        return true;
    }

    Es2Calls gl_;
    GLuint program_ = 0;
    bool broken_ = false;
    bool overlayBroken_ = false;
    OverlayTexture overlay_;
};

}  // namespace

std::unique_ptr<Presenter> MakeEs2Presenter() {
    return std::make_unique<Es2Presenter>();
}

}  // namespace host
