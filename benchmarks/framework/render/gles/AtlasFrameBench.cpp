// A frame of the busiest kind the game draws: an opaque 1024x768 background and 2,000 translucent 64x64 sprites of
// one atlas sheet, each at its own place. Drawn through a drawing context by the ES 2.0 device (ours), the ES 1.1
// device and the software device, and by SDL's own GLES2 renderer with SDL_RenderCopy of the same sprites (the
// peer), all on Mesa's llvmpipe without a window: the GL devices into a render target of the screen's size, stored
// as RGB 565 as the view's framebuffer is, SDL into the framebuffer of its offscreen window. Every GL frame ends
// with glFinish, and the CPU time measured is the whole process's, llvmpipe's rasterising threads included, so the
// time the GL takes counts. The ES 2.0 device may take at most 1.1 times SDL's time.
//
// After the timed frames each renderer is checked: the last sprite shows at its centre, and a frame of the
// background alone then covers it, so that a renderer that stopped drawing cannot pass for a fast one.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "benchmarks/support/GlFrameBench.h"
#include "benchmarks/support/SpriteSheet.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

namespace Kavo {
namespace {

using BenchSheet::kOpaque;
using BenchSheet::kSheetCells;
using BenchSheet::kSheetSide;
using BenchSheet::kSpriteSide;
using BenchSheet::SheetPixel;

constexpr int32_t kFrameWidth = 1024;
constexpr int32_t kFrameHeight = 768;
constexpr int32_t kSprites = 2000;
constexpr uint32_t kLayoutSeed = 1234567;
// The most the ES 2.0 device may take, as a multiple of SDL's time.
constexpr double kSlowestRatio = 1.1;

uint32_t BackgroundPixel(int32_t x, int32_t y) {
    return kOpaque << 24 | static_cast<uint32_t>(x / 4) << 16 | static_cast<uint32_t>(y / 3) << 8 | 0x40u;
}

std::vector<uint32_t> Pixels(int32_t width, int32_t height, uint32_t (*rule)(int32_t, int32_t)) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) pixels.push_back(rule(x, y));
    }
    return pixels;
}

struct Placement {
    int32_t x;
    int32_t y;
    int32_t cell;
};

/// Where the sprites go and which cell each shows, the same for every renderer.
const std::vector<Placement>& Layout() {
    static const std::vector<Placement> layout = [] {
        std::minstd_rand random(kLayoutSeed);
        std::vector<Placement> placements;
        for (int32_t i = 0; i < kSprites; ++i) {
            const auto x = static_cast<int32_t>(random() % (kFrameWidth - kSpriteSide + 1));
            const auto y = static_cast<int32_t>(random() % (kFrameHeight - kSpriteSide + 1));
            placements.push_back({x, y, i % (kSheetCells * kSheetCells)});
        }
        return placements;
    }();
    return layout;
}

TRect<int32_t> CellRect(int32_t cell) {
    return TRect<int32_t>((cell % kSheetCells) * kSpriteSide, (cell / kSheetCells) * kSpriteSide, kSpriteSide,
                          kSpriteSide);
}

/// What a frame holds: the background alone, or the background and every sprite.
enum class Frame { Background, Full };

/// Where a renderer is checked: the centre of the last sprite, which is opaque and drawn above every other.
TPoint<int32_t> Probe() {
    return TPoint<int32_t>(Layout().back().x + kSpriteSide / 2, Layout().back().y + kSpriteSide / 2);
}

/// The colour the frame shows at the probe, 0xAARRGGBB.
uint32_t ExpectedAtProbe(Frame frame) {
    if (frame == Frame::Background) return BackgroundPixel(Probe().x, Probe().y);
    const TRect<int32_t> cell = CellRect(Layout().back().cell);
    return SheetPixel(cell.x + kSpriteSide / 2, cell.y + kSpriteSide / 2);
}

/// Whether the red, green and blue bytes read at the probe show the frame.
bool ShowsAtProbe(Frame frame, uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t expected = ExpectedAtProbe(frame);
    return BenchSheet::ShowsColour(expected, red, green, blue);
}

/// Times frames of a renderer: `draw` draws one of the given kind, `showsAtProbe` reads the probe. One full frame
/// first makes the textures and compiles the programs.
template <typename Draw, typename Shows>
void TimeFrames(benchmark::State& state, Draw&& draw, Shows&& showsAtProbe) {
    draw(Frame::Full);
    for (auto _ : state) draw(Frame::Full);
    if (!showsAtProbe(Frame::Full)) return state.SkipWithError("the last frame does not show the last sprite");
    draw(Frame::Background);
    if (!showsAtProbe(Frame::Background)) return state.SkipWithError("a frame after the timed ones drew nothing");
    state.SetItemsProcessed(state.iterations() * kSprites);
}

/// The pictures as the framework draws them: the background, the sheet, and an atlas entry of each cell.
struct FrameArt {
    FrameArt() {
        background.AssignBits(Pixels(kFrameWidth, kFrameHeight, BackgroundPixel).data(), kFrameWidth, kFrameHeight,
                              true);
        sheet.AssignBits(Pixels(kSheetSide, kSheetSide, SheetPixel).data(), kSheetSide, kSheetSide, true);
        sheet.mFlags = ImageFlag::Atlas | ImageFlag::MinSubdivide;
        for (int32_t cell = 0; cell < kSheetCells * kSheetCells; ++cell) {
            const TRect<int32_t> rect = CellRect(cell);
            entries.push_back(BenchGl::MakeAtlasEntry(sheet, rect.x, rect.y, rect.width, rect.height));
        }
    }

    MemoryImage background{nullptr};
    MemoryImage sheet{nullptr};
    std::vector<std::unique_ptr<Image>> entries;
};

template <typename Device>
const auto& GlOf() {
    if constexpr (Device::kApi == GlesApi::ES20) {
        return Gles2();
    } else {
        return Gles1();
    }
}

/// Frames of a GL device, drawn as the game draws: each frame one scene, through a drawing context of its own that
/// takes the device as the graphics driver's.
template <typename Device>
void GlFrames(benchmark::State& state) {
    Testing::GlesTestContext gl(Device::kApi);
    if (!gl.IsReady()) return state.SkipWithError("no GL context of the device's API");
    FrameArt art;
    DeviceImage target(nullptr);
    BenchGl::MakeRenderTarget(target, kFrameWidth, kFrameHeight);
    Device device(nullptr);
    {
        KavoTest::TestDriverDevices driver(&device, &device);
        const auto draw = [&](Frame frame) {
            Graphics g(&target);
            g.DrawImage(&art.background, 0, 0);
            if (frame == Frame::Full) {
                for (const Placement& placement : Layout()) {
                    g.DrawImage(art.entries[size_t(placement.cell)].get(), placement.x, placement.y);
                }
            }
            device.Flush(FlushFlag::kEndScene);
            GlOf<Device>().Finish();
        };
        // The target stays bound after a frame; off-screen targets keep row 0 at the top.
        const auto showsAtProbe = [](Frame frame) {
            std::array<uint8_t, 4> rgba{};
            GlOf<Device>().ReadPixels(Probe().x, Probe().y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            return ShowsAtProbe(frame, rgba[0], rgba[1], rgba[2]);
        };
        TimeFrames(state, draw, showsAtProbe);
    }
    for (MemoryImage* image : {&art.background, &art.sheet, static_cast<MemoryImage*>(&target)}) {
        device.RemoveImageTexture(image);
    }
}

void Es20Frames(benchmark::State& state) {
    GlFrames<iPhoneOSRenderDeviceES20>(state);
    state.counters["goal"] = 1.0 / kSlowestRatio;
}

void Es11Frames(benchmark::State& state) {
    GlFrames<iPhoneOSRenderDeviceES11>(state);
}

/// The same frames in memory: the software device blits the sprites from the sheet by rectangle.
void SoftwareFrames(benchmark::State& state) {
    FrameArt art;
    MemoryImage picture(nullptr);
    picture.AssignBits(Pixels(kFrameWidth, kFrameHeight, BackgroundPixel).data(), kFrameWidth, kFrameHeight, true);
    const auto draw = [&](Frame frame) {
        Graphics g(&picture);
        g.DrawImage(&art.background, 0, 0);
        if (frame == Frame::Full) {
            for (const Placement& placement : Layout()) {
                g.DrawImage(&art.sheet, placement.x, placement.y, CellRect(placement.cell));
            }
        }
        benchmark::DoNotOptimize(picture.mBits.get());
    };
    const auto showsAtProbe = [&](Frame frame) {
        const uint32_t shown = picture.AccessBits()[size_t(Probe().y) * kFrameWidth + size_t(Probe().x)];
        return ShowsAtProbe(frame, uint8_t(shown >> 16), uint8_t(shown >> 8), uint8_t(shown));
    };
    TimeFrames(state, draw, showsAtProbe);
}

/// SDL's renderer and its two textures.
class SdlRenderer {
public:
    SdlRenderer() {
        mBackground = mSdl.MakeTexture(Pixels(kFrameWidth, kFrameHeight, BackgroundPixel).data(), kFrameWidth,
                                       kFrameHeight, SDL_BLENDMODE_NONE);
        mSheet = mSdl.MakeTexture(Pixels(kSheetSide, kSheetSide, SheetPixel).data(), kSheetSide, kSheetSide,
                                  SDL_BLENDMODE_BLEND);
    }

    bool IsReady() const { return mSdl.IsReady() && mBackground != nullptr && mSheet != nullptr; }

    void Draw(Frame frame) {
        SDL_RenderCopy(mSdl.Renderer(), mBackground, nullptr, nullptr);
        if (frame == Frame::Full) {
            for (const Placement& placement : Layout()) {
                const TRect<int32_t> cell = CellRect(placement.cell);
                const SDL_Rect source{cell.x, cell.y, cell.width, cell.height};
                const SDL_Rect dest{placement.x, placement.y, kSpriteSide, kSpriteSide};
                SDL_RenderCopy(mSdl.Renderer(), mSheet, &source, &dest);
            }
        }
        mSdl.Finish();
    }

    bool ShowsAtProbe(Frame frame) {
        const SDL_Rect pixel{Probe().x, Probe().y, 1, 1};
        uint32_t argb = 0;
        if (SDL_RenderReadPixels(mSdl.Renderer(), &pixel, SDL_PIXELFORMAT_ARGB8888, &argb, sizeof argb) != 0) {
            return false;
        }
        return Kavo::ShowsAtProbe(frame, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
    }

private:
    BenchGl::SdlGles2Renderer mSdl{kFrameWidth, kFrameHeight};
    SDL_Texture* mBackground = nullptr;
    SDL_Texture* mSheet = nullptr;
};

void SdlFrames(benchmark::State& state) {
    SdlRenderer sdl;
    if (!sdl.IsReady()) return state.SkipWithError(SDL_GetError());
    TimeFrames(
        state, [&](Frame frame) { sdl.Draw(frame); }, [&](Frame frame) { return sdl.ShowsAtProbe(frame); });
}

BENCHMARK(Es20Frames)->Name("AtlasFrame/ours")->Apply(BenchGl::MeasureGlFrames);
BENCHMARK(SdlFrames)->Name("AtlasFrame/peer")->Apply(BenchGl::MeasureGlFrames);
BENCHMARK(Es11Frames)->Name("AtlasFrameEs11/ours")->Apply(BenchGl::MeasureGlFrames);
BENCHMARK(SoftwareFrames)->Name("AtlasFrameSoftware/ours")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kavo
