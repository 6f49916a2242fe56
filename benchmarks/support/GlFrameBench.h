#pragma once

// What the GL frame benchmarks share: Mesa's software rasteriser for every GL of the program, the way a GL figure is
// measured, the render target a device draws its frames into, atlas entries over a sheet, and the peer: SDL's own
// GLES2 renderer on SDL's offscreen video driver.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"

namespace BenchGl {

// A GL frame costs well over a tenth of a second of CPU on llvmpipe: each figure is the mean of several frames.
inline constexpr double kMinSeconds = 2.0;

// Every GL of the program is Mesa's software rasteriser, whatever the machine has; an outside choice holds.
[[maybe_unused]] inline const bool kOnLlvmpipe = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    return true;
}();

/// A GL renderer's frames are timed as the whole process's CPU time, llvmpipe's rasterising threads included, so
/// that the time the GL takes counts; every frame ends with glFinish. For a registration's Apply.
inline void MeasureGlFrames(benchmark::internal::Benchmark* registered) {
    registered->MeasureProcessCPUTime()->MinTime(kMinSeconds)->Unit(benchmark::kMillisecond);
}

/// Makes the image an opaque render target of the frame's size, which a device's drawing context draws into.
inline void MakeRenderTarget(Kavo::DeviceImage& target, int32_t width, int32_t height) {
    target.mWidth = width;
    target.mHeight = height;
    target.AddImageFlags(static_cast<uint32_t>(Kavo::ImageFlag::RenderTarget));
    target.SetTransparencyFlags(false, false);
}

/// An atlas entry showing a rectangle of the sheet, as the resource manager makes them.
inline std::unique_ptr<Kavo::Image> MakeAtlasEntry(Kavo::MemoryImage& sheet, int32_t left, int32_t top, int32_t width,
                                                   int32_t height) {
    auto entry = std::make_unique<Kavo::Image>();
    entry->mWidth = width;
    entry->mHeight = height;
    entry->mAtlasImage = &sheet;
    entry->mAtlasLeft = left;
    entry->mAtlasTop = top;
    entry->mAtlasRight = left + width;
    entry->mAtlasBottom = top + height;
    return entry;
}

/// SDL's own GLES2 renderer on SDL's offscreen video driver, which makes its contexts through EGL on Mesa, with
/// the GL's glFinish so that its frames end as the devices' do. Not ready when any of it fails, or when SDL chose
/// another renderer.
class SdlGles2Renderer {
public:
    SdlGles2Renderer(int32_t width, int32_t height) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        // SDL batches only when asked once a driver is named; asked, it draws a frame's copies in few GL calls.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        // Sampled as the devices sample their textures: filtered.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        mVideo = true;
        mWindow = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (mWindow == nullptr) return;
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (mRenderer == nullptr || SDL_GetRendererInfo(mRenderer, &info) != 0 ||
            SDL_strcmp(info.name, "opengles2") != 0) {
            return;
        }
        mFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    }
    ~SdlGles2Renderer() {
        for (SDL_Texture* texture : mTextures) SDL_DestroyTexture(texture);
        if (mRenderer != nullptr) SDL_DestroyRenderer(mRenderer);
        if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
        if (mVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlGles2Renderer(const SdlGles2Renderer&) = delete;
    SdlGles2Renderer& operator=(const SdlGles2Renderer&) = delete;

    bool IsReady() const { return mFinish != nullptr; }
    SDL_Renderer* Renderer() const { return mRenderer; }

    /// A static texture of the 0xAARRGGBB pixels with that blending, destroyed with the renderer; null on failure.
    SDL_Texture* MakeTexture(const uint32_t* pixels, int32_t width, int32_t height, SDL_BlendMode blending) {
        if (mRenderer == nullptr) return nullptr;
        SDL_Texture* texture =
            SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (texture == nullptr) return nullptr;
        mTextures.push_back(texture);
        SDL_UpdateTexture(texture, nullptr, pixels, width * int32_t{sizeof(uint32_t)});
        SDL_SetTextureBlendMode(texture, blending);
        return texture;
    }

    /// Ends a frame: the renderer's batch drawn, and the GL done with it.
    void Finish() {
        SDL_RenderFlush(mRenderer);
        mFinish();
    }

private:
    bool mVideo = false;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    void (*mFinish)() = nullptr;
    std::vector<SDL_Texture*> mTextures;
};

}  // namespace BenchGl
