// A frame of one vector animation with 500 objects, each an atlas entry of one sheet, turning as the animation
// plays: every frame advances the animation by one update (so each object lies between two of its frames and is
// interpolated) and draws it through the shared triangle batch on the ES 2.0 device (ours). The peer is SDL's own
// GLES2 renderer drawing the same sub-images at the same places and angles with SDL_RenderCopyEx, the angles
// interpolated the same way. Both run on Mesa's llvmpipe without a window: the device into a render target of the
// screen's size stored as RGB 565, SDL into the framebuffer of its offscreen window. Every frame ends with
// glFinish, and the CPU time is the whole process's, llvmpipe's threads included. Ours may take at most 1.5 times
// SDL's time.
//
// After the timed frames each side is checked: the last object shows at its centre, and a cleared frame then
// covers it, so that a side that stopped drawing cannot pass for a fast one.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/support/GlFrameBench.h"
#include "benchmarks/support/SpriteSheet.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/effects/ZubFile.h"
#include "framework/foundation/FileDriver.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

namespace Kavo {
namespace {

namespace fs = std::filesystem;

using BenchSheet::kOpaque;
using BenchSheet::kSheetCells;
using BenchSheet::kSheetSide;
using BenchSheet::kSpriteSide;
using BenchSheet::SheetPixel;

constexpr int32_t kFrameWidth = 1024;
constexpr int32_t kFrameHeight = 768;
constexpr int32_t kCellCount = kSheetCells * kSheetCells;
constexpr int32_t kSprites = 500;
constexpr uint32_t kLayoutSeed = 7654321;
constexpr int32_t kFrameRate = 30;
constexpr float kTurn = 0.6f;  // radians an object turns from the animation's first frame to its second
// The most ours may take, as a multiple of SDL's time.
constexpr double kSlowestRatio = 1.5;

std::vector<uint32_t> SheetPixels() {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(kSheetSide) * kSheetSide);
    for (int32_t y = 0; y < kSheetSide; ++y) {
        for (int32_t x = 0; x < kSheetSide; ++x) pixels.push_back(SheetPixel(x, y));
    }
    return pixels;
}

/// One object: its centre, its cell, and its angle on the animation's first frame.
struct Sprite {
    float x;
    float y;
    int32_t cell;
    float angle;
};

const std::vector<Sprite>& Layout() {
    static const std::vector<Sprite> layout = [] {
        std::minstd_rand random(kLayoutSeed);
        std::vector<Sprite> sprites;
        for (int32_t i = 0; i < kSprites; ++i) {
            const auto x = static_cast<float>(kSpriteSide / 2 + random() % (kFrameWidth - kSpriteSide));
            const auto y = static_cast<float>(kSpriteSide / 2 + random() % (kFrameHeight - kSpriteSide));
            sprites.push_back({x, y, i % kCellCount, static_cast<float>(i) * 0.37f});
        }
        return sprites;
    }();
    return layout;
}

/// A move of object `id` that turns its picture by `angle` about the picture's centre, put at (x, y).
ZubMoveRecord TurnedAbout(int32_t id, float x, float y, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float half = kSpriteSide / 2.0f;
    ZubMoveRecord move;
    move.id = id;
    move.hasMatrix = true;
    move.matrix[0] = static_cast<int32_t>(std::lround(c * 65536.0f));
    move.matrix[1] = static_cast<int32_t>(std::lround(-s * 65536.0f));
    move.matrix[2] = static_cast<int32_t>(std::lround(s * 65536.0f));
    move.matrix[3] = move.matrix[0];
    move.x = static_cast<int32_t>(std::lround((x - (c * half - s * half)) * 20.0f));
    move.y = static_cast<int32_t>(std::lround((y - (s * half + c * half)) * 20.0f));
    return move;
}

/// The animation: one image record per sheet cell, and a main sprite of two frames that places every object on
/// the first and turns it on the second; playing, it loops between the two.
std::vector<uint8_t> AnimationBytes() {
    ZubFile file;
    file.width = kFrameWidth * 20;
    file.height = kFrameHeight * 20;
    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        ZubImageRecord image;
        image.name = "cell" + std::to_string(cell) + ".png";
        file.images.push_back(image);
    }
    ZubSpriteRecord& main = file.mainSprite;
    main.frameRate = kFrameRate * 65536;
    main.workAreaDuration = 1;
    main.frames.resize(2);
    for (int32_t i = 0; i < kSprites; ++i) {
        const Sprite& sprite = Layout()[size_t(i)];
        ZubAddRecord add;
        add.id = i;
        add.resource = static_cast<uint8_t>(sprite.cell);
        main.frames[0].adds.push_back(add);
        main.frames[0].moves.push_back(TurnedAbout(i, sprite.x, sprite.y, sprite.angle));
        main.frames[1].moves.push_back(TurnedAbout(i, sprite.x, sprite.y, sprite.angle + kTurn));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    WriteZubFile(file, bytes, error);
    return bytes;
}

/// Where the animation is at after `updates` updates of 10 ms: the frame and the fraction toward the other one.
void AnimationPhase(int64_t updates, int32_t* frame, float* fraction) {
    const double position = std::fmod(static_cast<double>(updates) * kFrameRate / 100.0, 2.0);
    *frame = static_cast<int32_t>(position);
    *fraction = static_cast<float>(position - *frame);
}

/// What a frame holds: nothing, or every object.
enum class Frame { Cleared, Full };

TPoint<int32_t> Probe() {
    return TPoint<int32_t>(static_cast<int32_t>(Layout().back().x), static_cast<int32_t>(Layout().back().y));
}

bool ShowsAtProbe(Frame frame, uint8_t red, uint8_t green, uint8_t blue) {
    uint32_t expected = 0;
    if (frame == Frame::Full) {
        const int32_t cell = Layout().back().cell;
        expected = SheetPixel((cell % kSheetCells) * kSpriteSide + kSpriteSide / 2,
                              (cell / kSheetCells) * kSpriteSide + kSpriteSide / 2);
    }
    return BenchSheet::ShowsColour(expected, red, green, blue);
}

template <typename Draw, typename Shows>
void TimeFrames(benchmark::State& state, Draw&& draw, Shows&& showsAtProbe) {
    draw(Frame::Full);
    for (auto _ : state) draw(Frame::Full);
    if (!showsAtProbe(Frame::Full)) return state.SkipWithError("the last frame does not show the last object");
    draw(Frame::Cleared);
    if (!showsAtProbe(Frame::Cleared)) return state.SkipWithError("a frame after the timed ones drew nothing");
    state.SetItemsProcessed(state.iterations() * kSprites);
}

/// The application the animation loads in: its pictures "cellN.png" are the sheet's atlas entries, as the
/// resource manager makes them, each with the alpha mesh the framework builds for it.
class AtlasApp : public Testing::TestApp {
public:
    AtlasApp() {
        mSheet = std::make_unique<MemoryImage>(this);
        mSheet->AssignBits(SheetPixels().data(), kSheetSide, kSheetSide, true);
        mSheet->mFlags |= ImageFlag::Atlas | ImageFlag::MinSubdivide;
    }

    Image* GetImage(const std::string& path, bool, bool, bool, uint32_t) override {
        const size_t at = path.rfind("cell");
        if (at == std::string::npos) return nullptr;
        const int32_t cell = std::atoi(path.c_str() + at + 4);
        auto* entry = new MemoryImage(this);
        entry->mWidth = kSpriteSide;
        entry->mHeight = kSpriteSide;
        entry->mAtlasImage = mSheet.get();
        entry->mAtlasLeft = (cell % kSheetCells) * kSpriteSide;
        entry->mAtlasTop = (cell / kSheetCells) * kSpriteSide;
        entry->mAtlasRight = entry->mAtlasLeft + kSpriteSide;
        entry->mAtlasBottom = entry->mAtlasTop + kSpriteSide;
        entry->SetTransparencyFlags(true, true);
        entry->BuildMeshes(true);
        return entry;
    }

    std::unique_ptr<MemoryImage> mSheet;
};

/// The files and the driver an application needs, in a folder of its own.
class Setting {
public:
    Setting() {
        std::string pattern = (fs::temp_directory_path() / "kavo-anim-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        mRoot = pattern;
        fs::create_directories(mRoot / "resources");
        SetBundleResourceFolder((mRoot / "resources").string());
        SetDocumentsFolder((mRoot / "documents").string());
        SetAppDriverFactory(&Testing::MakeRecordingAppDriver);
    }
    ~Setting() {
        SetAppDriverFactory(nullptr);
        if (!mRoot.empty()) fs::remove_all(mRoot);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    fs::path mRoot;
};

void OursFrames(benchmark::State& state) {
    Testing::GlesTestContext gl(GlesApi::ES20);
    if (!gl.IsReady()) return state.SkipWithError("no ES 2.0 context");
    Setting setting;
    AtlasApp app;
    auto anim = std::make_unique<VornAnim>(0, nullptr);
    const std::vector<uint8_t> bytes = AnimationBytes();
    if (!anim->LoadFileFromBytes("anims/turning.zub", bytes.data(), bytes.size()) || !anim->animData->usesAtlas) {
        return state.SkipWithError("the animation did not load as an atlas animation");
    }
    anim->playing = true;
    anim->Update();  // half an update's advance ahead of the peer's first frame is of no account to the check
    DeviceImage target(nullptr);
    BenchGl::MakeRenderTarget(target, kFrameWidth, kFrameHeight);
    iPhoneOSRenderDeviceES20 device(nullptr);
    {
        KavoTest::TestDriverDevices driver(&device, &device);
        if (!Graphics(&target).Is3D()) return state.SkipWithError("the drawing context does not reach the device");
        const auto draw = [&](Frame frame) {
            device.BeginScene();
            device.SetRenderTarget(&target);
            device.SetTargetProjection(&target);
            device.ClearTargetColor(Color(0, 0, 0));
            Graphics g(&target);
            if (frame == Frame::Full) {
                anim->Update();
                anim->Draw(&g);
            }
            device.Flush(FlushFlag::kEndScene);
            Gles2().Finish();
        };
        const auto showsAtProbe = [](Frame frame) {
            std::array<uint8_t, 4> rgba{};
            Gles2().ReadPixels(Probe().x, Probe().y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            return ShowsAtProbe(frame, rgba[0], rgba[1], rgba[2]);
        };
        TimeFrames(state, draw, showsAtProbe);
    }
    device.RemoveImageTexture(app.mSheet.get());
    device.RemoveImageTexture(&target);
    anim.reset();
    state.counters["goal"] = 1.0 / kSlowestRatio;
}

/// SDL's renderer on its offscreen video driver, the sheet as one texture.
class SdlRenderer {
public:
    SdlRenderer()
        : mSdl(kFrameWidth, kFrameHeight),
          mSheet(mSdl.IsReady() ? mSdl.MakeTexture(SheetPixels().data(), kSheetSide, kSheetSide, SDL_BLENDMODE_BLEND)
                                : nullptr) {}

    bool IsReady() const { return mSdl.IsReady() && mSheet != nullptr; }

    /// One frame, an update of 10 ms on from the last: each object at the angle between its two frames.
    void Draw(Frame frame) {
        SDL_Renderer* renderer = mSdl.Renderer();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (frame == Frame::Full) {
            int32_t from = 0;
            float fraction = 0.0f;
            AnimationPhase(++mUpdates, &from, &fraction);
            const float toward = from == 0 ? fraction : 1.0f - fraction;
            for (const Sprite& sprite : Layout()) {
                const SDL_Rect source{(sprite.cell % kSheetCells) * kSpriteSide,
                                      (sprite.cell / kSheetCells) * kSpriteSide, kSpriteSide, kSpriteSide};
                const SDL_FRect dest{sprite.x - kSpriteSide / 2.0f, sprite.y - kSpriteSide / 2.0f,
                                     static_cast<float>(kSpriteSide), static_cast<float>(kSpriteSide)};
                const double degrees = (sprite.angle + kTurn * toward) * 180.0 / M_PI;
                SDL_RenderCopyExF(renderer, mSheet, &source, &dest, degrees, nullptr, SDL_FLIP_NONE);
            }
        }
        mSdl.Finish();
    }

    bool ShowsAtProbe(Frame frame) {
        const SDL_Rect pixel{Probe().x, Probe().y, 1, 1};
        uint32_t argb = 0;
        if (SDL_RenderReadPixels(mSdl.Renderer(), &pixel, SDL_PIXELFORMAT_ARGB8888, &argb, sizeof argb) != 0)
            return false;
        return Kavo::ShowsAtProbe(frame, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
    }

private:
    BenchGl::SdlGles2Renderer mSdl;
    SDL_Texture* mSheet;  // the renderer's, destroyed with it
    int64_t mUpdates = 0;
};

void PeerFrames(benchmark::State& state) {
    SdlRenderer sdl;
    if (!sdl.IsReady()) return state.SkipWithError(SDL_GetError());
    TimeFrames(
        state, [&](Frame frame) { sdl.Draw(frame); }, [&](Frame frame) { return sdl.ShowsAtProbe(frame); });
}

BENCHMARK(OursFrames)->Name("AnimFrame/ours")->Apply(BenchGl::MeasureGlFrames);
BENCHMARK(PeerFrames)->Name("AnimFrame/peer")->Apply(BenchGl::MeasureGlFrames);

}  // namespace
}  // namespace Kavo
