// The busiest effect frame the game draws: 200 reanimations of 60 tracks each and 1,000 particles, every one a
// 32x32 cel of one sheet, updated and drawn by the ES 2.0 device (ours) into a render target of the screen's size,
// against SDL's GLES2 renderer drawing the same 13,000 quads with SDL_RenderGeometry (the peer). Both on Mesa's
// llvmpipe without a window; each frame ends with glFinish and the whole process's CPU time counts. Ours may take
// at most 1.5 times the peer's. The update alone (reanimations, particles, reaping) has a limit of 2,000 µs.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/GlFrameBench.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "generated/resources/ResourceCatalogue.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

namespace Kavo {
namespace {

// Two benchmarks draw the same picture through different renderers, and a third times the effects'
// update without drawing. Each of them builds its own Scene, which installs the walker and drizzle
// definitions, points the shared image handles at cels of one sheet, and steps the effects until
// the screen is full. Ours updates and draws the live effects in every frame. The peer takes one
// snapshot of them as vertices and draws that unchanged, so its frames hold no effect update. A
// Scene writes to the global resource table and clears its entries on destruction, so two must not
// be alive at once.
constexpr int32_t kFrameWidth = 1024;
constexpr int32_t kFrameHeight = 768;
constexpr int32_t kCel = 32;
constexpr int32_t kSheetCels = 4;  // along each side
constexpr int32_t kSheetSide = kCel * kSheetCels;
constexpr int32_t kReanimations = 200;
constexpr int32_t kTracks = 60;
constexpr int32_t kFrames = 24;
constexpr int32_t kParticles = 1000;
// Used as its inverse for the goal, which compares the peer's time with ours: 30 ms against 45 ms
// gives 0.667, just enough.
constexpr double kSlowestRatio = 1.5;
constexpr double kUpdateLimitMicroseconds = 2000.0;
// The four catalogue images the reanimations show and the one the particles do; their handles are the sheet's cels.
constexpr int32_t kFirstImageId = 197;

// Gives each cel its own colour and a half-transparent border two pixels wide along its left and
// top, so that drawing has to blend. Pixel (33, 40) is in cel 1 * 4 + 1 = 5 and in that cel's
// column 1, an edge, so it becomes 0x8067737F.
uint32_t SheetPixel(int32_t x, int32_t y) {
    const auto cel = static_cast<uint32_t>((y / kCel) * kSheetCels + x / kCel);
    const bool edge = x % kCel < 2 || y % kCel < 2;
    return (edge ? 0x80u : 0xFFu) << 24 | ((0x305070u + cel * 0x0B0703u) & 0xFFFFFFu);
}

/// Sixty parts on a 24-frame walk, each turning and bobbing at its own pace, of four images.
ReanimDefinition Walker() {
    ReanimDefinition definition;
    definition.fps = 12.0f;
    definition.frameCount = kFrames;
    for (int32_t i = 0; i < 4; ++i) definition.imageNames.push_back(GetNameById(kFirstImageId + i));
    ReanimTrackDefinition label;
    label.name = "anim_walk";
    // The label track carries no part of the picture: it spans all 24 frames under the name that
    // PlayAnim is given. It goes in first, as track 0, and so Quads counts the parts from 1.
    for (int32_t frame = 0; frame < kFrames; ++frame) label.frames.push_back({0, 0, 0, 0, 1, 1, 1, 0});
    definition.tracks.push_back(label);
    for (int32_t track = 0; track < kTracks; ++track) {
        ReanimTrackDefinition part;
        part.name = "part" + std::to_string(track);
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            // One full turn over the 24 frames, so the last frame leads back into the first
            // without a jump. Part 13 in frame 5 is at 18/24 of a turn: its angle is -20 and its
            // place is (30, 8), with image 13 % 4 = 1.
            const float phase = static_cast<float>(frame + track) / static_cast<float>(kFrames) * 6.2831853f;
            const float angle = 20.0f * std::sin(phase);
            part.frames.push_back({static_cast<float>(track % 8) * 6.0f,
                                   static_cast<float>(track / 8) * 8.0f + 3.0f * std::cos(phase), angle, angle, 1.0f,
                                   1.0f, 1.0f, 0, static_cast<uint16_t>(track % 4)});
        }
        definition.tracks.push_back(part);
    }
    return definition;
}

// A steady emitter spread over the whole frame, whose active particles are capped at kParticles.
// The frame's item count relies on that cap being reached and held.
ParticleDefinition Drizzle() {
    EmitterDefinition drizzle;
    drizzle.name = "Drizzle";
    drizzle.imageName = GetNameById(kFirstImageId + 4);
    drizzle.shape = EmitterShape::Box;
    // Replaces a track with a single key at time 0, holding the low and high ends of its value.
    // Equal ends leave the value no spread.
    const auto set = [&](ParticleTrackKind kind, float low, float high) {
        drizzle.tracks[static_cast<size_t>(kind)] = {{{0.0f, low, high, 1}}};
    };
    set(ParticleTrackKind::SystemDuration, 100000, 100000);
    set(ParticleTrackKind::SpawnRate, 2000, 2000);
    set(ParticleTrackKind::SpawnMaxActive, kParticles, kParticles);
    set(ParticleTrackKind::ParticleDuration, 300, 300);
    set(ParticleTrackKind::EmitterBoxX, kFrameWidth, kFrameWidth);
    set(ParticleTrackKind::EmitterBoxY, kFrameHeight, kFrameHeight);
    set(ParticleTrackKind::LaunchSpeed, 20, 60);
    set(ParticleTrackKind::LaunchAngle, 0, 360);
    set(ParticleTrackKind::SpinSpeed, -90, 90);
    // Needs two keys, which set cannot write: alpha goes from 1 at the start to 0 at the end.
    // Quads stands in for this fade with a constant 128, about half.
    drizzle.tracks[static_cast<size_t>(ParticleTrackKind::ParticleAlpha)] = {{{0, 1, 1, 1}, {1, 0, 0, 1}}};
    ParticleField fall{ParticleFieldType::Acceleration, {}, {{{0, 30, 30, 1}}}};
    drizzle.fields.push_back(fall);
    ParticleDefinition definition;
    definition.emitters = {drizzle};
    return definition;
}

/// The sheet, its cels as the catalogue's images, and a full scene of effects.
struct Scene {
    // Order matters here: the sheet gets its pixels, the handles get their cels, the definitions
    // are installed, and only then are effects made from them. When a definition fails to install,
    // ready stays false and no effect is made, so callers must check it before using the scene.
    Scene() {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < kSheetSide; ++y) {
            for (int32_t x = 0; x < kSheetSide; ++x) pixels.push_back(SheetPixel(x, y));
        }
        sheet.AssignBits(pixels.data(), kSheetSide, kSheetSide, true);
        sheet.mFlags = ImageFlag::Atlas | ImageFlag::MinSubdivide;
        // Four cels for the walkers and the fifth for the drizzle. Cel 4 wraps to the second row
        // of the sheet, at (0, 32).
        for (int32_t cel = 0; cel < 5; ++cel) {
            auto entry =
                BenchGl::MakeAtlasEntry(sheet, (cel % kSheetCels) * kCel, (cel / kSheetCels) * kCel, kCel, kCel);
            *static_cast<Image**>(ResourceHandleTable[static_cast<size_t>(kFirstImageId + cel)].address) = entry.get();
            // The table keeps a raw pointer while cels owns the image. Moving the unique_ptr
            // leaves the image where it is, so the pointer stored above remains valid.
            cels.push_back(std::move(entry));
        }
        std::string error;
        ready = InstallReanimDefinition(ReanimationType::ZOMBIE, Walker(), error) &&
                InstallParticleDefinition(ParticleType::POOLSPARKLY, Drizzle(), error);
        if (!ready) return;
        // Twenty columns by ten rows: walker 57 stands at (850, 140). The rates run from 12 to 18,
        // so the walkers drift out of step instead of all showing the same frame.
        for (int32_t i = 0; i < kReanimations; ++i) {
            Reanimation* walker = effects.mReanimationHolder.AllocReanimation(
                static_cast<float>(i % 20) * 50.0f, static_cast<float>(i / 20) * 70.0f, 0, ReanimationType::ZOMBIE);
            walker->PlayAnim("anim_walk", ReanimLoopType::Loop, 0, 12.0f + static_cast<float>(i % 7));
        }
        effects.mParticleHolder.AllocParticleSystem(kFrameWidth / 2.0f, kFrameHeight / 2.0f, 0,
                                                    ParticleType::POOLSPARKLY);
        // Until the drizzle is full.
        for (int32_t step = 0; step < 100; ++step) effects.Update();
    }
    // The effects go first, while their images still exist. The handles are then cleared because
    // the table outlives this scene and would otherwise point at destroyed cels.
    ~Scene() {
        effects.FreeAll();
        for (int32_t cel = 0; cel < 5; ++cel) {
            *static_cast<Image**>(ResourceHandleTable[static_cast<size_t>(kFirstImageId + cel)].address) = nullptr;
        }
    }

    // Walkers first and particles over them. Quads adds its vertices in the same order, which
    // blending makes significant wherever sprites overlap.
    void Draw(Graphics& g) {
        for (Reanimation& reanimation : effects.mReanimationHolder.mReanimations.Live()) reanimation.Draw(&g);
        for (ParticleSystem& system : effects.mParticleHolder.mParticleSystems.Live()) system.Draw(&g, true);
    }

    /// The quads the frame draws, as SDL's vertices: two triangles of each sprite's corners.
    std::vector<SDL_Vertex> Quads() const {
        std::vector<SDL_Vertex> vertices;
        const auto add = [&](const KavoMatrix3& m, int32_t cel, uint8_t alpha) {
            // Texture coordinates are fractions of the sheet: cel 1 starts at u = 32 / 128 = 0.25
            // and is 0.25 wide. Cels and sheet are both square, so du serves for v as well.
            const float u0 = static_cast<float>((cel % kSheetCels) * kCel) / kSheetSide;
            const float v0 = static_cast<float>((cel / kSheetCels) * kCel) / kSheetSide;
            const float du = static_cast<float>(kCel) / kSheetSide;
            const auto corner = [&](float x, float y, float u, float v) {
                SDL_Vertex vertex;
                vertex.position = {m.m00 * x + m.m01 * y + m.m02, m.m10 * x + m.m11 * y + m.m12};
                vertex.color = {255, 255, 255, alpha};
                vertex.tex_coord = {u, v};
                return vertex;
            };
            // The matrices place the centre of a cel, so its corners lie 16 pixels to either side
            // of the origin.
            const float h = kCel / 2.0f;
            const SDL_Vertex a = corner(-h, -h, u0, v0);
            const SDL_Vertex b = corner(h, -h, u0 + du, v0);
            const SDL_Vertex c = corner(h, h, u0 + du, v0 + du);
            const SDL_Vertex d = corner(-h, h, u0, v0 + du);
            // Two triangles sharing the diagonal a-c, written out as six vertices because the peer
            // draws without an index list.
            vertices.insert(vertices.end(), {a, b, c, a, c, d});
        };
        for (const Reanimation& reanimation : effects.mReanimationHolder.mReanimations.Live()) {
            // Track 0 is the label. Part n is track n + 1, and subtracting 1 recovers the image
            // that Walker gave it.
            for (int32_t track = 1; track <= kTracks; ++track) {
                add(reanimation.GetTrackImageCentreMatrix(track), (track - 1) % 4, 255);
            }
        }
        for (const Particle& particle : effects.mParticleHolder.mParticles.Live()) {
            KavoMatrix3 m;
            m.LoadIdentity();
            // Particle positions are taken as offsets from the system, which was placed at the
            // middle of the frame. Spin is left out: these quads stay upright.
            m.m02 = kFrameWidth / 2.0f + particle.x;
            m.m12 = kFrameHeight / 2.0f + particle.y;
            add(m, 4, 128);
        }
        return vertices;
    }

    // Members are destroyed in reverse order, so the effects go before the cels, and the cels
    // before the sheet they were cut from.
    MemoryImage sheet{nullptr};
    std::vector<std::unique_ptr<Image>> cels;
    EffectSystem effects;
    bool ready = false;
};

void EffectFrameOurs(benchmark::State& state) {
    // Declared first so that the context is destroyed last, after the device, the target and the
    // scene.
    Testing::GlesTestContext gl(GlesApi::ES20);
    if (!gl.IsReady()) return state.SkipWithError("no GL context");
    Scene scene;
    if (!scene.ready) return state.SkipWithError("the scene's definitions did not install");
    DeviceImage target(nullptr);
    BenchGl::MakeRenderTarget(target, kFrameWidth, kFrameHeight);
    iPhoneOSRenderDeviceES20 device(nullptr);
    {
        KavoTest::TestDriverDevices driver(&device, &device);
        const auto frame = [&] {
            scene.effects.Update();
            Graphics g(&target);
            g.SetColor(Color::Black);
            g.FillRect(0, 0, kFrameWidth, kFrameHeight);
            scene.Draw(g);
            // glFinish waits only for commands already issued, so the device has to hand over its
            // pending drawing first. Without the wait, rendering could run on past the end of the
            // measured frame.
            device.Flush(FlushFlag::kEndScene);
            Gles2().Finish();
        };
        // One frame outside the timing takes the first-use costs, such as creating the sheet's
        // texture.
        frame();
        for (auto _ : state) frame();
    }
    // Both textures are released while the device and the context are still alive. The images
    // themselves outlive the device, since they were declared before it.
    device.RemoveImageTexture(&scene.sheet);
    device.RemoveImageTexture(&target);
    state.SetItemsProcessed(state.iterations() * (kReanimations * kTracks + kParticles));
    state.counters["goal"] = 1.0 / kSlowestRatio;
}

void EffectFramePeer(benchmark::State& state) {
    Scene scene;
    if (!scene.ready) return state.SkipWithError("the scene's definitions did not install");
    // Taken once, after the scene's warm-up: 13,000 quads, or 78,000 vertices when the drizzle is
    // full.
    const std::vector<SDL_Vertex> quads = scene.Quads();
    BenchGl::SdlGles2Renderer sdl(kFrameWidth, kFrameHeight);
    SDL_Texture* sheet = sdl.MakeTexture(scene.sheet.AccessBits(), kSheetSide, kSheetSide, SDL_BLENDMODE_BLEND);
    if (!sdl.IsReady() || sheet == nullptr) return state.SkipWithError(SDL_GetError());
    const auto frame = [&] {
        SDL_SetRenderDrawColor(sdl.Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(sdl.Renderer());
        SDL_RenderGeometry(sdl.Renderer(), sheet, quads.data(), static_cast<int>(quads.size()), nullptr, 0);
        sdl.Finish();
    };
    frame();
    for (auto _ : state) frame();
    // Counted from the actual vertices, six to a quad, whereas ours is worked out from the
    // constants. The two agree only when the snapshot holds all 1,000 particles.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quads.size() / 6));
}

/// The update alone: every reanimation's step and the particles' step, with reaping, in µs.
void EffectUpdate(benchmark::State& state) {
    Scene scene;
    if (!scene.ready) return state.SkipWithError("the scene's definitions did not install");
    // Summed by hand because the limit applies to the mean of one update, which has to be known
    // here to form the ratio.
    double total = 0.0;  // µs
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.effects.Update();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * (kReanimations + kParticles));
    // As a ratio against the limit, which the benchmark runner checks like a peer's.
    const double mean = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
    state.counters["update_us"] = mean;
    // Above 1 means within the limit: a mean of 500 µs gives 4, and 2,500 µs gives 0.8, which
    // misses the goal. With no time measured the ratio is 0 rather than a division by zero.
    state.counters["ratio"] = mean > 0.0 ? kUpdateLimitMicroseconds / mean : 0.0;
    state.counters["goal"] = 1.0;
}

// Both frame benchmarks take the same measuring setup, without which their times could not be
// compared.
BENCHMARK(EffectFrameOurs)->Name("EffectFrame/ours")->Apply(BenchGl::MeasureGlFrames);
BENCHMARK(EffectFramePeer)->Name("EffectFrame/peer")->Apply(BenchGl::MeasureGlFrames);
BENCHMARK(EffectUpdate)->Name("EffectUpdate")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kavo
