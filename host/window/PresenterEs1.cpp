/*
 * Draws the framebuffer's picture or an overlay through ES 1.1's fixed-function pipeline. Both
 * draw methods return early unless every entry point was found; otherwise the shared letterbox
 * helpers clear the window, set the viewport and give a quad, and `DrawQuad` textures that quad as
 * a strip of four vertices. The entry points are looked up when the presenter is constructed, and
 * the overlay's texture object is kept from one call to the next.
 */
#include "host/window/Presenter.h"

#include "host/core/Log.h"

#include <GLES/gl.h>

namespace host {

namespace {

/// The ES 1.1 calls of the presenting context.
struct Es1Calls {
    // `decltype` uses only the type of the GL function and never evaluates its address, so the GL
    // header serves here without its symbols being needed at link time.
    decltype(&glViewport) viewport = GlFunction<decltype(&glViewport)>("glViewport");
    decltype(&glClearColor) clearColor = GlFunction<decltype(&glClearColor)>("glClearColor");
    decltype(&glClear) clear = GlFunction<decltype(&glClear)>("glClear");
    decltype(&glEnable) enable = GlFunction<decltype(&glEnable)>("glEnable");
    decltype(&glBindTexture) bindTexture = GlFunction<decltype(&glBindTexture)>("glBindTexture");
    decltype(&glTexEnvi) texEnvi = GlFunction<decltype(&glTexEnvi)>("glTexEnvi");
    decltype(&glEnableClientState) enableClientState =
        GlFunction<decltype(&glEnableClientState)>("glEnableClientState");
    decltype(&glVertexPointer) vertexPointer = GlFunction<decltype(&glVertexPointer)>("glVertexPointer");
    decltype(&glTexCoordPointer) texCoordPointer = GlFunction<decltype(&glTexCoordPointer)>("glTexCoordPointer");
    decltype(&glDrawArrays) drawArrays = GlFunction<decltype(&glDrawArrays)>("glDrawArrays");
    decltype(&glGenTextures) genTextures = GlFunction<decltype(&glGenTextures)>("glGenTextures");
    decltype(&glTexParameteri) texParameteri = GlFunction<decltype(&glTexParameteri)>("glTexParameteri");
    decltype(&glPixelStorei) pixelStorei = GlFunction<decltype(&glPixelStorei)>("glPixelStorei");
    decltype(&glTexImage2D) texImage2D = GlFunction<decltype(&glTexImage2D)>("glTexImage2D");
    decltype(&glTexSubImage2D) texSubImage2D = GlFunction<decltype(&glTexSubImage2D)>("glTexSubImage2D");

    bool AllFound() const {
        return viewport && clearColor && clear && enable && bindTexture && texEnvi && enableClientState &&
               vertexPointer && texCoordPointer && drawArrays && genTextures && texParameteri && pixelStorei &&
               texImage2D && texSubImage2D;
    }
};

class Es1Presenter final : public Presenter {
public:
    void Draw(const FramebufferPicture& picture, const Rect& area, int drawableWidth, int drawableHeight) override {
        // Tested on each call, so a missing entry point stops each draw before it makes a GL call.
        // `broken_` only holds the log to one line, counted together with `DrawOverlay`.
        if (!gl_.AllFound()) {
            if (!broken_) Log("presenting needs OpenGL ES 1.1 calls that EGL does not give");
            broken_ = true;  // the window stays black
            return;
        }
        PresentQuad quad =
            BeginPresent({gl_.viewport, gl_.clearColor, gl_.clear}, picture, area, drawableWidth, drawableHeight);
        DrawQuad(picture.texture, quad);
    }

    void DrawOverlay(const uint32_t* pixels, int width, int height, const Rect& area, int drawableWidth,
                     int drawableHeight) override {
        if (!gl_.AllFound()) {
            if (!broken_) Log("presenting needs OpenGL ES 1.1 calls that EGL does not give");
            broken_ = true;
            return;
        }
        // Both lists are filled by position, so they must keep the member order of
        // `LetterboxCalls` and `TextureCalls`. `Id()` is read after this call because the upload
        // may be what creates the texture.
        PresentQuad quad = BeginOverlay({gl_.viewport, gl_.clearColor, gl_.clear},
                                        {gl_.enable, gl_.genTextures, gl_.bindTexture, gl_.texParameteri,
                                         gl_.pixelStorei, gl_.texImage2D, gl_.texSubImage2D},
                                        overlay_, pixels, width, height, area, drawableWidth, drawableHeight);
        DrawQuad(overlay_.Id(), quad);
    }

private:
    void DrawQuad(GLuint texture, const PresentQuad& quad) {
        gl_.enable(GL_TEXTURE_2D);
        gl_.bindTexture(GL_TEXTURE_2D, texture);
        // Replace mode shows the texture's colour alone; the default mode, modulate, would
        // multiply it by the current vertex colour.
        gl_.texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl_.enableClientState(GL_VERTEX_ARRAY);
        gl_.enableClientState(GL_TEXTURE_COORD_ARRAY);
        // GL keeps only the pointers and reads the arrays at `drawArrays`, so `quad` must live
        // until then. Stride 0 means tightly packed pairs: vertex 2 is `positions[4]` and
        // `positions[5]`.
        gl_.vertexPointer(2, GL_FLOAT, 0, quad.positions);
        gl_.texCoordPointer(2, GL_FLOAT, 0, quad.texcoords);
        gl_.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    Es1Calls gl_;
    bool broken_ = false;
    OverlayTexture overlay_;
};

}  // namespace

std::unique_ptr<Presenter> MakeEs1Presenter() {
    return std::make_unique<Es1Presenter>();
}

}  // namespace host
