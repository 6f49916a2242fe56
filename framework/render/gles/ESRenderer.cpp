/*
 * Chooses the renderer for an API version and holds the set-up steps that both renderers call.
 * MakeMainContext has to succeed before the other steps, since it loads the entry points they are
 * called through or report on.
 */
#include "framework/render/gles/ESRenderer.h"

#include <string>

#include "framework/foundation/Format.h"
#include "framework/render/gles/ES1Renderer.h"
#include "framework/render/gles/ES2Renderer.h"
#include "framework/render/gles/GLStateCache.h"
#include "host/core/Log.h"

namespace Kavo {

std::unique_ptr<host::ESRenderer> MakeESRenderer(host::View& view, host::GlesVersion version) {
    if (version == host::GlesVersion::ES20) return ES2Renderer::Create(view);
    return ES1Renderer::Create(view);
}

namespace RendererSetup {

bool ListsExtension(const GLubyte* text, std::string_view name) {
    if (text == nullptr) return false;
    const std::string_view list(reinterpret_cast<const char*>(text));
    // Whole words are compared, so "GL_OES_texture_npot" is not found inside a longer name that
    // begins with it. At the last word, end becomes the list's size and start passes it, which
    // ends the loop.
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == name) return true;
        start = end + 1;
    }
    return false;
}

bool MakeMainContext(host::View& view, host::GlesVersion version) {
    if (!view.MakeContexts(version)) return false;
    const GlesApi api = version == host::GlesVersion::ES20 ? GlesApi::ES20 : GlesApi::ES11;
    const std::vector<std::string> missing = GlesEntryPoints::Load(api);
    if (!missing.empty()) {
        host::Log("OpenGL ES " + std::to_string(static_cast<int>(api)) + " lacks " + missing.front());
        view.DestroyContexts();
        return false;
    }
    // New contexts start with GL's own state, so values remembered from earlier ones would make
    // the cache skip calls that are needed.
    GLStateCache::ReturnToStartValues(api);
    return true;
}

int TextureSide(int pixels, bool anySize) {
    if (anySize) return pixels;
    // Doubling stops at the first power not below the size: 480 gives 512, 512 stays 512, and 0
    // gives 1.
    int side = 1;
    while (side < pixels) side *= 2;
    return side;
}

bool ReportCompleteness(GLenum status) {
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    host::Log(FormatString("Failed to make complete framebuffer object %x", static_cast<unsigned>(status)));
    return false;
}

}  // namespace RendererSetup

}  // namespace Kavo
