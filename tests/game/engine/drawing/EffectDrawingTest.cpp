// Reanimations, particles and trails drawn by the GL devices into a render target and read back: a reanimation
// against the same images drawn through Graphics::DrawImageMatrix with matrices worked out here, a particle
// system batched against one draw per particle, a trail against its geometry, and the ES 1.1 device against the
// ES 2.0 one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "generated/resources/ResourceCatalogue.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"
#include "tests/tools/bake/support/BakeFixture.h"

// Draws reanimations, particles, trails and text through GL devices and compares the pixels read
// back. DrawOn sets up a context, a device and a black target for each picture, runs a drawing
// callback, reads the framebuffer and gives back the textures; while the callback runs, two global
// hooks let it reach the device. Test definitions are installed under existing effect types, and
// catalogue handles are pointed at small coloured images before anything is drawn. MaxDifference
// then judges two pictures, with a tolerance of 0 to 8 per channel, and in several tests Lit makes
// sure that the frames are not simply black.
KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr double kPi = 3.14159265358979323846;

// Two catalogue images whose handles the test fills with pictures of its own.
constexpr int32_t kImageA = 197;  // IMAGE_TITLESCREEN
constexpr int32_t kImageB = 198;  // IMAGE_LOADBAR_DIRT

// The handle is written straight through the address in the catalogue and owns nothing, so it has
// to be set to null before the image dies; DrawOn does so at its end.
void SetHandle(int32_t id, Image* image) {
    *static_cast<Image**>(ResourceHandleTable[static_cast<size_t>(id)].address) = image;
}

/// Two parts: A (24x12) turned 30° and scaled 1.5 at (100.25, 60.25); B (16x16) at half alpha stretched to 2 x 1 at
/// (180.25, 120.25). One frame, one label.
ReanimDefinition TwoParts() {
    ReanimDefinition definition;
    definition.fps = 10.0f;
    definition.frameCount = 1;
    definition.imageNames = {"IMAGE_TITLESCREEN", "IMAGE_LOADBAR_DIRT"};
    // The last number of each part picks its image from imageNames, 0 for A and 1 for B. The
    // quarter-pixel positions keep the upright part's edges away from pixel centres (180.25
    // against 180.5), so which pixels it covers is never a tie.
    ReanimTransform a{100.25f, 60.25f, 30.0f, 30.0f, 1.5f, 1.5f, 1.0f, 0, 0};
    ReanimTransform b{180.25f, 120.25f, 0.0f, 0.0f, 2.0f, 1.0f, 0.5f, 0, 1};
    ReanimTransform label{0, 0, 0, 0, 1, 1, 1, 0};
    definition.tracks = {{"a", {}, {a}}, {"b", {}, {b}}, {"anim_idle", {}, {label}}};
    return definition;
}

using Picture = std::vector<Rgba>;

/// Draws what the device has batched; set while DrawOn runs a drawing.
std::function<void()> gFlushBatch;
/// Gives an image's texture back to the device; set while DrawOn runs a drawing.
std::function<void(MemoryImage*)> gForgetTexture;

/// A fresh frame on the device of the API: the drawing, read back.
Picture DrawOn(GlesApi api,
               const std::function<void(Graphics&, DeviceTestApp&, std::vector<std::unique_ptr<MemoryImage>>&)>& draw) {
    // The context must be there before the device is made. ADD_FAILURE is used since a fatal
    // assertion cannot leave a function that returns a value; the empty picture tells the caller
    // that nothing was drawn.
    GlesTestContext gl(api);
    if (!gl.IsReady()) {
        ADD_FAILURE() << "no GL context";
        return {};
    }
    DeviceTestApp app;
    DeviceImage target(&app);
    target.mWidth = kWidth;
    target.mHeight = kHeight;
    target.AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
    target.SetTransparencyFlags(false, false);
    TestDevice device(api);
    std::vector<std::unique_ptr<MemoryImage>> images;
    Picture picture;
    {
        // The driver devices and the Graphics last only for this scope, while the device itself
        // outlives it to give back the textures below.
        KavoTest::TestDriverDevices driver(&*device, &*device);
        Graphics g(&target);
        g.SetColor(Color::Black);
        g.FillRect(0, 0, kWidth, kHeight);
        gFlushBatch = [&] { device->Flush(FlushFlag::kBatch); };
        gForgetTexture = [&](MemoryImage* image) { device->RemoveImageTexture(image); };
        draw(g, app, images);
        gFlushBatch = nullptr;
        gForgetTexture = nullptr;
        // Draws may still be waiting in the batch, so it is flushed before the pixels are read;
        // the scene is ended only after the read.
        device->Flush(FlushFlag::kBatch);
        picture = ReadFramebuffer(api, kWidth, kHeight);
        device->Flush(FlushFlag::kEndScene);
    }
    // Textures go back while the device and the images both still exist; the handles are then
    // cleared because the images die on return.
    for (auto& image : images) device->RemoveImageTexture(image.get());
    device->RemoveImageTexture(&target);
    SetHandle(kImageA, nullptr);
    SetHandle(kImageB, nullptr);
    return picture;
}

// The list owns the image and keeps it alive until DrawOn returns. The returned pointer stays good
// when the list grows, since only the unique_ptrs move.
MemoryImage* NewImage(DeviceTestApp& app, std::vector<std::unique_ptr<MemoryImage>>& images, int32_t w, int32_t h,
                      uint32_t argb) {
    auto image = std::make_unique<MemoryImage>(&app);
    const std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), argb);
    image->AssignBits(pixels.data(), w, h, true);
    images.push_back(std::move(image));
    return images.back().get();
}

int32_t Difference(const Rgba& a, const Rgba& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int32_t Lit(const Picture& picture) {
    int32_t lit = 0;
    for (const Rgba& p : picture) lit += (p.r | p.g | p.b) != 0 ? 1 : 0;
    return lit;
}

/// The largest channel difference, leaving out pixels on an edge of the reference (a neighbour unlike them), where
/// two rasterisers may put a slanted edge on either side of a pixel centre. `edgePixels` counts those.
int32_t MaxDifference(const Picture& reference, const Picture& other, bool skipEdges, int32_t* edgePixels) {
    int32_t worst = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const Rgba& p = reference[static_cast<size_t>(y * kWidth + x)];
            const int32_t difference = Difference(p, other[static_cast<size_t>(y * kWidth + x)]);
            // Edges are looked for only where the pictures differ, and only in the reference. At
            // the border a neighbour is clamped back onto the pixel itself, which gives a
            // difference of 0 and so no edge. A skipped pixel does not reach the worst value. The
            // count is only added to, so a caller reusing a counter has to zero it first.
            if (skipEdges && difference > 0) {
                bool edge = false;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int32_t nx = std::clamp(x + dx, 0, kWidth - 1);
                    const int32_t ny = std::clamp(y + dy, 0, kHeight - 1);
                    edge = edge || Difference(p, reference[static_cast<size_t>(ny * kWidth + nx)]) > 0;
                }
                if (edge) {
                    ++*edgePixels;
                    continue;
                }
            }
            worst = std::max(worst, difference);
        }
    }
    return worst;
}

void DrawReanimationPosedOrNot(Graphics& g, DeviceTestApp& app, std::vector<std::unique_ptr<MemoryImage>>& images,
                               bool basePose) {
    SetHandle(kImageA, NewImage(app, images, 24, 12, 0xFFFF0000));
    SetHandle(kImageB, NewImage(app, images, 16, 16, 0xFF00FF00));
    EffectSystem effects;
    std::string error;
    ASSERT_TRUE(InstallReanimDefinition(ReanimationType::CHOMPER, TwoParts(), error)) << error;
    Reanimation* reanimation = effects.mReanimationHolder.AllocReanimation(0, 0, 0, ReanimationType::CHOMPER);
    reanimation->SetFramesForAnim("anim_idle");
    // The base pose is the space things riding on the tracks are placed in; the parts themselves stay where they are.
    if (basePose) reanimation->SetBasePoseFromAnim("anim_idle");
    reanimation->Draw(&g);
    effects.FreeAll();
}

void DrawReanimation(Graphics& g, DeviceTestApp& app, std::vector<std::unique_ptr<MemoryImage>>& images) {
    DrawReanimationPosedOrNot(g, app, images, false);
}

void DrawPosedReanimation(Graphics& g, DeviceTestApp& app, std::vector<std::unique_ptr<MemoryImage>>& images) {
    DrawReanimationPosedOrNot(g, app, images, true);
}

/// The same two images through the context's own matrix blit: track × T(w/2, h/2), worked out in double.
void DrawByHand(Graphics& g, DeviceTestApp& app, std::vector<std::unique_ptr<MemoryImage>>& images) {
    // The matrix blit centres the image on the origin, hence the half size added in image space.
    // For A the half size (12, 6), turned by 30° and scaled by 1.5, is (15.59 - 4.5, 9 + 7.79),
    // which puts the centre at about (111.34, 77.04). For B it is (2 × 8, 8), giving (196.25,
    // 128.25).
    MemoryImage* a = NewImage(app, images, 24, 12, 0xFFFF0000);
    MemoryImage* b = NewImage(app, images, 16, 16, 0xFF00FF00);
    const double c = std::cos(30.0 * kPi / 180.0);
    const double s = std::sin(30.0 * kPi / 180.0);
    KavoMatrix3 ma;
    ma.m00 = float(1.5 * c), ma.m01 = float(-1.5 * s), ma.m10 = float(1.5 * s), ma.m11 = float(1.5 * c);
    ma.m02 = float(100.25 + 1.5 * c * 12 - 1.5 * s * 6);
    ma.m12 = float(60.25 + 1.5 * s * 12 + 1.5 * c * 6);
    ma.m20 = ma.m21 = 0, ma.m22 = 1;
    KavoMatrix3 mb;
    mb.m00 = 2, mb.m01 = 0, mb.m10 = 0, mb.m11 = 1, mb.m02 = 180.25f + 16, mb.m12 = 120.25f + 8;
    mb.m20 = mb.m21 = 0, mb.m22 = 1;
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawImageMatrix(a, ma, TRect<int32_t>(0, 0, 24, 12), 0, 0);
    g.SetColor(Color(255, 255, 255, 127));
    g.DrawImageMatrix(b, mb, TRect<int32_t>(0, 0, 16, 16), 0, 0);
}

TEST(EffectDrawingTest, AReanimationDrawsAsItsTracksThroughTheMatrixBlit) {
    const Picture drawn = DrawOn(GlesApi::ES20, DrawReanimation);
    const Picture reference = DrawOn(GlesApi::ES20, DrawByHand);
    ASSERT_EQ(drawn.size(), reference.size());
    // The two parts cover about 24 × 12 × 2.25 = 648 and 32 × 16 = 512 pixels and do not overlap,
    // so a bound of 576 rules out an empty frame.
    EXPECT_GT(Lit(reference), 24 * 12 * 2);
    EXPECT_EQ(Lit(drawn), Lit(reference));
    int32_t edges = 0;
    EXPECT_LE(MaxDifference(reference, drawn, false, &edges), 2);
    const Picture posed = DrawOn(GlesApi::ES20, DrawPosedReanimation);
    ASSERT_EQ(posed.size(), reference.size());
    EXPECT_LE(MaxDifference(reference, posed, false, &edges), 2);

    const Picture es11 = DrawOn(GlesApi::ES11, DrawReanimation);
    ASSERT_EQ(es11.size(), drawn.size());
    edges = 0;
    // Two devices may place a slanted edge differently, so edge pixels are skipped and counted
    // instead; the bound on the count keeps a larger displacement from passing as edges.
    EXPECT_LE(MaxDifference(drawn, es11, true, &edges), 8);
    EXPECT_LT(edges, 40);  // a few pixels along the turned part's edges at most
}

ParticleDefinition Sparks() {
    EmitterDefinition sparks;
    sparks.name = "Sparks";
    sparks.imageName = "IMAGE_TITLESCREEN";
    sparks.cols = 2;
    sparks.tracks[static_cast<size_t>(ParticleTrackKind::SpawnRate)] = {{{0, 600, 600, 1}}};
    sparks.tracks[static_cast<size_t>(ParticleTrackKind::EmitterRadius)] = {{{0, 80, 80, 1}}};
    sparks.tracks[static_cast<size_t>(ParticleTrackKind::SpinSpeed)] = {{{0, -90, 90, 1}}};
    sparks.tracks[static_cast<size_t>(ParticleTrackKind::Scale)] = {{{0, 0.5f, 2.0f, 1}}};
    // Alpha has two keys, 1 at time 0 and 0.2 at time 1, so particles of different ages need
    // different alpha within one batch.
    sparks.tracks[static_cast<size_t>(ParticleTrackKind::ParticleAlpha)] = {{{0, 1, 1, 1}, {1, 0.2f, 0.2f, 1}}};
    sparks.flags = 1u << static_cast<uint32_t>(ParticleFlag::RandomLaunchSpin);
    ParticleDefinition definition;
    definition.emitters = {sparks};
    return definition;
}

// The two ways of drawing run on separate effect systems, so the comparison holds only if both
// launch the same particles, step for step.
Picture DrawSparks(bool batched) {
    return DrawOn(GlesApi::ES20, [batched](Graphics& g, DeviceTestApp& app, auto& images) {
        // Two cels, red and blue, side by side.
        MemoryImage* sheet = NewImage(app, images, 16, 8, 0xFFFF0000);
        std::vector<uint32_t> pixels(16 * 8, 0xFFFF0000);
        for (int32_t y = 0; y < 8; ++y) {
            // Columns 8 to 15 turn blue and the left half stays red, so a cel chosen differently
            // in one of the two pictures would show as a large channel difference.
            for (int32_t x = 8; x < 16; ++x) pixels[static_cast<size_t>(y * 16 + x)] = 0xFF0000FF;
        }
        sheet->AssignBits(pixels.data(), 16, 8, true);
        SetHandle(kImageA, sheet);
        EffectSystem effects;
        std::string error;
        ASSERT_TRUE(InstallParticleDefinition(ParticleType::STARSPLAT, Sparks(), error)) << error;
        ParticleSystem* system = effects.mParticleHolder.AllocParticleSystem(160, 120, 0, ParticleType::STARSPLAT);
        for (int32_t step = 0; step < 10; ++step) effects.Update();
        system->Draw(&g, batched);
        effects.FreeAll();
    });
}

TEST(EffectDrawingTest, ParticlesBatchedAndOneByOneGiveOnePicture) {
    const Picture batched = DrawSparks(true);
    const Picture single = DrawSparks(false);
    EXPECT_GT(Lit(batched), 200);
    int32_t edges = 0;
    EXPECT_LE(MaxDifference(single, batched, false, &edges), 2);
}

Picture DrawStraightTrail(GlesApi api) {
    return DrawOn(api, [](Graphics& g, DeviceTestApp& app, auto& images) {
        SetHandle(kImageA, NewImage(app, images, 8, 8, 0xFFFFFFFF));
        TrailDefinition definition;
        definition.imageName = "IMAGE_TITLESCREEN";
        definition.maxPoints = 12;
        definition.minPointDistance = 6.0f;
        definition.widthOverLength = {{{0, 10, 10, 1}}};
        definition.alphaOverLength = {{{0, 1, 1, 1}}};
        std::string error;
        ASSERT_TRUE(InstallTrailDefinition(TrailType::PROJECTILE, definition, error)) << error;
        EffectSystem effects;
        Trail* trail = effects.mTrailHolder.AllocTrail(0, TrailType::PROJECTILE);
        // The points stand 20 apart, more than the minimum distance of 6, and five are fewer than
        // the 12 allowed, so all of them are kept.
        for (int32_t i = 0; i < 5; ++i) trail->AddPoint(100.0f + 20.0f * float(i), 100.0f);
        EXPECT_EQ(trail->mNumPoints, 5);
        trail->Draw(&g);
        effects.FreeAll();
    });
}

// The trail runs from x 100 to 180 at y 100 with width 10, so it spans y 95 to 105. Rows 96 to 103
// must be lit and rows 92 and 107 dark; the rows next to the edges and the two columns at each end
// are left unchecked, as rounding may decide them.
TEST(EffectDrawingTest, AStraightTrailCoversItsWidthAndNoMore) {
    const Picture picture = DrawStraightTrail(GlesApi::ES20);
    ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight);
    const auto lit = [&](int32_t x, int32_t y) {
        const Rgba& p = picture[static_cast<size_t>(y * kWidth + x)];
        return p.r > 200 && p.g > 200 && p.b > 200;
    };
    for (int32_t x = 102; x <= 178; ++x) {
        for (int32_t y = 96; y <= 103; ++y) EXPECT_TRUE(lit(x, y)) << x << "," << y;
        EXPECT_FALSE(lit(x, 92)) << x;
        EXPECT_FALSE(lit(x, 107)) << x;
    }
    const Picture es11 = DrawStraightTrail(GlesApi::ES11);
    ASSERT_EQ(es11.size(), picture.size());
    int32_t edges = 0;
    EXPECT_LE(MaxDifference(picture, es11, true, &edges), 8);
}

/// A pool rebuilt in another from its words, its slots' id words and each item copied member by member, as the
/// saved level keeps them.
template <typename T>
void CopyPool(const ObjectPool<T>& from, ObjectPool<T>& to) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < from.UsedCount(); ++i) ids.push_back(from.SlotIdWord(i));
    // Restore comes first: it sets up ids and free list and leaves the items zeroed, so contents
    // copied earlier would be lost. Afterwards the target has an item in exactly the slots where
    // the source has one, which makes the unchecked SlotItem below valid.
    ASSERT_TRUE(to.Restore(from.GetWords(), ids, from.NextKey()));
    for (uint32_t i = 0; i < from.UsedCount(); ++i) {
        if (T* item = from.SlotItem(i)) *to.SlotItem(i) = *item;
    }
}

// Records refer to each other by id, across pools: emitters name their system, systems their
// emitters, tracks their attachment. An id resolves only if the pool it points into was copied as
// well, so a new pool in EffectSystem has to be added here.
void CopyEffects(const EffectSystem& from, EffectSystem& to) {
    CopyPool(from.mReanimationHolder.mReanimations, to.mReanimationHolder.mReanimations);
    CopyPool(from.mParticleHolder.mParticleSystems, to.mParticleHolder.mParticleSystems);
    CopyPool(from.mParticleHolder.mEmitters, to.mParticleHolder.mEmitters);
    CopyPool(from.mParticleHolder.mParticles, to.mParticleHolder.mParticles);
    CopyPool(from.mTrailHolder.mTrails, to.mTrailHolder.mTrails);
    CopyPool(from.mAttachments, to.mAttachments);
}

void DrawAll(Graphics& g, EffectSystem& effects) {
    // Lookups such as ReanimationTryGet and Attachment::Resolve take an id but no system, so they
    // depend on which one is current. Items with mOwnerDraws are left to their owner; drawing them
    // here too would blend them twice.
    effects.MakeCurrent();
    for (Reanimation& reanimation : effects.mReanimationHolder.mReanimations.Live()) {
        if (!reanimation.mOwnerDraws) reanimation.Draw(&g);
    }
    for (ParticleSystem& system : effects.mParticleHolder.mParticleSystems.Live()) {
        if (!system.mOwnerDraws) system.Draw(&g);
    }
    for (Trail& trail : effects.mTrailHolder.mTrails.Live()) trail.Draw(&g);
}

TEST(EffectDrawingTest, EffectRecordsCopiedIntoAFreshSystemResolveEveryIdAndDrawTheSame) {
    std::vector<Picture> pictures;
    const Picture both = DrawOn(GlesApi::ES20, [&](Graphics& g, DeviceTestApp& app, auto& images) {
        SetHandle(kImageA, NewImage(app, images, 24, 12, 0xFFFF0000));
        SetHandle(kImageB, NewImage(app, images, 16, 16, 0xFF00FF00));
        std::string error;
        ASSERT_TRUE(InstallReanimDefinition(ReanimationType::CHOMPER, TwoParts(), error)) << error;
        ASSERT_TRUE(InstallParticleDefinition(ParticleType::STARSPLAT, Sparks(), error)) << error;
        auto live = std::make_unique<EffectSystem>();
        Reanimation* body = live->mReanimationHolder.AllocReanimation(0, 0, 0, ReanimationType::CHOMPER);
        body->SetFramesForAnim("anim_idle");
        Reanimation* rider = live->mReanimationHolder.AllocReanimation(0, 0, 0, ReanimationType::CHOMPER);
        rider->SetFramesForAnim("anim_idle");
        rider->OverrideScale(0.5f, 0.5f);
        rider->SetPosition(10.0f, 5.0f);
        // The rider hangs on track a of the body and the sparks on track b, so the picture comes
        // out right only if attachments, reanimations and particle systems all resolve.
        rider->AttachToTrackOf(body, "a");
        ParticleSystem* sparks = live->mParticleHolder.AllocParticleSystem(160, 120, 0, ParticleType::STARSPLAT);
        body->AttachParticleToTrack("b", sparks, 4.0f, 4.0f);
        for (int32_t step = 0; step < 8; ++step) live->Update();

        auto copy = std::make_unique<EffectSystem>();
        CopyEffects(*live, *copy);
        copy->MakeCurrent();
        for (Reanimation& reanimation : copy->mReanimationHolder.mReanimations.Live()) {
            for (ReanimatorTrackInstance& instance : reanimation.mTrackInstances) {
                if (instance.attachmentId != 0) {
                    EXPECT_NE(Attachment::Resolve(instance.attachmentId), nullptr);
                }
            }
        }
        for (Attachment& attachment : copy->mAttachments.Live()) {
            for (int32_t i = 0; i < attachment.mNumEffects; ++i) {
                const AttachEffect& entry = attachment.mEffects[static_cast<size_t>(i)];
                // Only reanimations and particle systems are attached in this test, so any kind
                // that is not a reanimation is looked up as a particle system.
                const bool resolves = entry.effectKind == EffectKind::Reanimation
                                          ? ReanimationTryGet(entry.effectId) != nullptr
                                          : ParticleSystemTryGet(entry.effectId) != nullptr;
                EXPECT_TRUE(resolves) << i;
            }
        }
        for (ParticleSystem& system : copy->mParticleHolder.mParticleSystems.Live()) {
            for (PoolId id : system.mEmitterIds) {
                ParticleEmitter* emitter = copy->mParticleHolder.mEmitters.TryGet(id);
                ASSERT_NE(emitter, nullptr);
                // The way back is compared by address: the emitter must lead to the system in the
                // copy, not to its twin in the original.
                EXPECT_EQ(copy->mParticleHolder.mParticleSystems.TryGet(emitter->systemId), &system);
                for (PoolId particle : emitter->particleIds) {
                    EXPECT_NE(copy->mParticleHolder.mParticles.TryGet(particle), nullptr);
                }
            }
        }
        // Each draws alone into the target in turn; a frame's picture is read before the next.
        for (EffectSystem* effects : {live.get(), copy.get()}) {
            g.SetColor(Color::Black);
            g.FillRect(0, 0, kWidth, kHeight);
            DrawAll(g, *effects);
            gFlushBatch();
            pictures.push_back(ReadFramebuffer(GlesApi::ES20, kWidth, kHeight));
        }
        // The copy was made current by the last DrawAll. Once it is gone, live is made current so
        // that its own teardown does not find a destroyed system there.
        copy.reset();
        live->MakeCurrent();
        live.reset();
    });
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_GT(Lit(pictures[0]), 24 * 12 * 2);
    EXPECT_EQ(pictures[0].size(), pictures[1].size());
    int32_t edges = 0;
    // Equal records drawn by the same device take the same path, so no rounding is allowed for,
    // unlike the 2 granted elsewhere.
    EXPECT_EQ(MaxDifference(pictures[0], pictures[1], false, &edges), 0);
}

/// The sample font, baked by the real baker into the resource folder of every application of the program.
void BakeSampleFont() {
    // A static initialiser runs once per process, so the bake is done on the first call; later
    // calls only check its stored result.
    static const bool baked = [] {
        const std::filesystem::path content = AppTestEnvironment::Root() / "font-content";
        std::filesystem::create_directories(content / "fonts");
        for (const auto& entry : std::filesystem::directory_iterator(FENK_SAMPLE_FONTS)) {
            std::filesystem::copy_file(entry.path(), content / "fonts" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        WriteText(content / "resources.xml",
                  "<?xml version=\"1.0\"?><ResourceManifest version=\"2\"><Resources id=\"Fonts\">"
                  "<SetDefaults path=\"fonts\" idprefix=\"FONT_\"/>"
                  "<Font id=\"ANDIKA16\" path=\"Andika16.txt\"/></Resources></ResourceManifest>");
        return RunBake(content, AppTestEnvironment::ResourceFolder()).exitCode == 0;
    }();
    ASSERT_TRUE(baked);
}

constexpr int32_t kFontId = 0;  // FONT_ONDRELVOSK16, its handle filled with the sample font

void SetFontHandle(Font* font) {
    *static_cast<Font**>(ResourceHandleTable[static_cast<size_t>(kFontId)].address) = font;
}

/// A text track drawn through the overlay and its transform, beside the same text through DrawStringMatrix.
Picture DrawText(bool byReanimation) {
    return DrawOn(GlesApi::ES20, [byReanimation](Graphics& g, DeviceTestApp&, auto&) {
        // The font's own application reads its real glyph sheets, which the device test application would not.
        TestApp fontApp;
        ImageFont font(&fontApp, "fonts/Andika16.txt", "");
        ASSERT_TRUE(font.mFontData->mLoaded);
        ReanimTransform words{60.0f, 90.0f, 20.0f, 20.0f, 2.0f, 2.0f, 1.0f, 0};
        if (byReanimation) {
            SetFontHandle(&font);
            ReanimDefinition definition;
            definition.fps = 10.0f;
            definition.frameCount = 1;
            definition.fontNames = {"FONT_ONDRELVOSK16"};
            definition.texts = {"Fenk"};
            words.font = 0;
            words.text = 0;
            definition.tracks = {{"words", {}, {words}}};
            std::string error;
            ASSERT_TRUE(InstallReanimDefinition(ReanimationType::SQUASH, definition, error)) << error;
            EffectSystem effects;
            Reanimation* reanimation = effects.mReanimationHolder.AllocReanimation(10, 20, 0, ReanimationType::SQUASH);
            reanimation->mColorOverride = Color(255, 200, 100, 255);
            reanimation->Draw(&g);
            effects.FreeAll();
            // The font is local to this lambda, so the handle is cleared before it goes.
            SetFontHandle(nullptr);
        } else {
            KavoMatrix3 matrix;
            words.ToMatrix(matrix);
            // The reanimation is placed at (10, 20), which is added here to the track's own (60,
            // 90); both texts therefore start at (70, 110).
            matrix.m02 += 10.0f;
            matrix.m12 += 20.0f;
            ::DrawStringMatrix(&g, &font, L"Fenk", matrix, Color(255, 200, 100, 255));
        }
        // Glyph sheets belong to the font, which dies at the end of the lambda, so DrawOn cannot
        // give their textures back. The batch is flushed first because it may still refer to them.
        gFlushBatch();
        for (ActiveFontLayer& layer : font.mActiveLayers) {
            if (MemoryImage* image = layer.GetImage() != nullptr ? layer.GetImage()->AsMemoryImage() : nullptr) {
                gForgetTexture(image);
            }
        }
    });
}

TEST(EffectDrawingTest, ATextTrackDrawsItsTextThroughItsTransform) {
    // The font is read from the resource folder, so the bake has to come before the first
    // DrawText.
    BakeSampleFont();
    const Picture drawn = DrawText(true);
    const Picture reference = DrawText(false);
    EXPECT_GT(Lit(reference), 100);
    int32_t edges = 0;
    EXPECT_LE(MaxDifference(reference, drawn, false, &edges), 2);
}

}  // namespace
}  // namespace Kavo::Testing
