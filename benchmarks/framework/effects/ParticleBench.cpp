// Ten thousand live particles of one second, falling and fading, stepped 100 times a second and drawn into a
// device that only counts: our effect through its batch against the peer's particle scene node (box emitter, gravity
// and fade-out affectors) on its null driver. Both report the time per live particle.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "benchmarks/framework/effects/peer/PeerParticles.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectFile.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "tests/framework/effects/support/RecordingRenderDevice3D.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace {

constexpr int32_t kLiveParticles = 10000;
constexpr int32_t kStepMs = 10;
constexpr int32_t kWarmUpSteps = 150;  // a second and a half: births and deaths balance

/// The effect: one point emitter of 10,000 particles a second, each living 1 s, with weight and an alpha fade.
std::unique_ptr<Kavo::PIEffect> MakeEffect(Kavo::Image* picture) {
    Kavo::PIEffect source;
    Kavo::PIEffectDef& def = *source.mDef;
    auto texture = std::make_unique<Kavo::PIMultiTexture>();
    texture->mFileName = "spark.png";
    def.mTextures.push_back(std::move(texture));
    auto type = std::make_unique<Kavo::PIEmitterType>();
    Kavo::PIParticleType& p = type->mParticleTypes.emplace_back();
    auto key = [](Kavo::PIValueCurve& curve, float value) { curve.mKeys = {{0.0f, value}}; };
    key(p.Curve(Kavo::ParticleCurve::Life), 1.0f);
    // 100 steps a second, half a record per unit of rate and step: 20,000 gives 100 births a step.
    key(p.Curve(Kavo::ParticleCurve::Number), 2.0f * kLiveParticles);
    key(p.Curve(Kavo::ParticleCurve::Size), 4.0f);
    key(p.Curve(Kavo::ParticleCurve::SizeY), 4.0f);
    key(p.Curve(Kavo::ParticleCurve::SizeOverLife), 1.0f);
    key(p.Curve(Kavo::ParticleCurve::SizeYOverLife), 1.0f);
    key(p.Curve(Kavo::ParticleCurve::Velocity), 60.0f);
    key(p.Curve(Kavo::ParticleCurve::VelocityOverLife), 1.0f);
    key(p.Curve(Kavo::ParticleCurve::Weight), 1.0f);
    key(p.Curve(Kavo::ParticleCurve::WeightOverLife), 2.0f);
    key(p.Curve(Kavo::ParticleCurve::Visibility), 1.0f);
    key(p.Curve(Kavo::ParticleCurve::EmissionRange), 360.0f);
    p.mColorPoints = {{0xFFFFC040u, 0.0f}};
    p.mAlphaPoints = {{255, 0.0f}, {0, 1.0f}};
    def.mEmitterTypes.push_back(std::move(type));
    Kavo::PIEmitterDef& emitter = def.mLayers.emplace_back().mEmitters.emplace_back();
    emitter.mShape = static_cast<int32_t>(Kavo::EmitterShape::Area);
    emitter.mEmissionCount = 1;
    emitter.mRows = 1;
    for (auto role : {Kavo::EmitterCurve::Active, Kavo::EmitterCurve::Life, Kavo::EmitterCurve::Number,
                      Kavo::EmitterCurve::Size, Kavo::EmitterCurve::SizeY, Kavo::EmitterCurve::Velocity,
                      Kavo::EmitterCurve::Weight, Kavo::EmitterCurve::Visibility, Kavo::EmitterCurve::Zoom}) {
        key(emitter.Curve(role), 1.0f);
    }
    emitter.mPosition.mKeys = {{0.0f, 320.0f, 240.0f}};
    source.mFrameRate = 30;
    source.mLastFrame = 1000000;
    const std::vector<uint8_t> file = Kavo::WritePIEffectFile(source, true);
    auto effect = std::make_unique<Kavo::PIEffect>();
    effect->LoadEffectFromBytes("bench.ppf", file.data(), file.size());
    // No application here to load the picture: the cel is a plain image of the size, the batch's texture.
    Kavo::PITextureCel cel;
    cel.mImage = picture;
    effect->mDef->mEmitterTypes[0]->mParticleTypes[0].mCels = {cel};
    effect->mDef->mUsesAtlas = true;
    effect->mError.clear();
    return effect;
}

void ParticlesOurs(benchmark::State& state) {
    Kavo::Image picture;
    picture.mWidth = 8;
    picture.mHeight = 8;
    Kavo::Testing::RecordingRenderDevice3D device;
    device.mKeepCalls = false;
    KavoTest::TestDriverDevices devices(&device, nullptr);
    Kavo::Image screen;
    screen.mWidth = 640;
    screen.mHeight = 480;
    Kavo::Graphics g(&screen);
    Kavo::PIBatchDrawEnabled = true;
    auto effect = MakeEffect(&picture);
    for (int i = 0; i < kWarmUpSteps; ++i) {
        effect->Update();
        effect->Draw(g);
    }
    int64_t live = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        effect->Update();
        effect->Draw(g);
        live += effect->mLayers[0].mEmitters[0].mGroup.mCount;
        ++steps;
    }
    Kavo::PIBatchDrawEnabled = false;
    state.counters["live"] = static_cast<double>(live) / static_cast<double>(steps);
    state.counters["per_particle_ns"] =
        benchmark::Counter(static_cast<double>(live) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal"] = 3.0;
    if (device.mVertexCount == 0) state.SkipWithError("nothing was drawn");
}
BENCHMARK(ParticlesOurs)->Name("particles/ours");

void ParticlesPeer(benchmark::State& state) {
    bench::PeerParticles peer(kLiveParticles, 1000);
    if (!peer.Ok()) {
        state.SkipWithError("the peer's device cannot be made");
        return;
    }
    for (int i = 0; i < kWarmUpSteps; ++i) peer.Step(kStepMs);
    // The live count is the peer's own, as ours is the group's: the particles its node drew in each step.
    int64_t live = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        live += peer.Step(kStepMs);
        ++steps;
    }
    state.counters["live"] = static_cast<double>(live) / static_cast<double>(steps);
    state.counters["per_particle_ns"] =
        benchmark::Counter(static_cast<double>(live) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What the figure was when the peer was taken to hold the nominal count.
    state.counters["per_nominal_ns"] =
        benchmark::Counter(static_cast<double>(kLiveParticles) * static_cast<double>(steps) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (live == 0) state.SkipWithError("the peer drew nothing");
}
BENCHMARK(ParticlesPeer)->Name("particles/peer");

}  // namespace
