/*
 * Checks what effects hand to the device when drawn: each effect test plays an effect for some
 * updates, draws it into a recording context and compares vertices, colours, draw modes or
 * particle matrices. Drawing has two paths, and mUsesAtlas on the effect's definition chooses
 * between them: quads gathered in the shared PIEffectBatch, or textured triangle calls on the
 * context. The batch, PIWalkUsesAvx and the random pairs are global, so a test that depends on
 * them sets or resets them itself. The effects come from files under fx/ or, for the comparison of
 * the two paths, from MakeFallingEffect.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectFile.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/effects/support/EffectDrawing.h"
#include "tests/framework/effects/support/EffectsFixture.h"

namespace Kavo::Testing {
namespace {

using Primitive = RecordingRenderDevice3D::Primitive;

// Gives each test its own recorder, since gtest builds a new fixture object per test, and a short
// way to an effect at a chosen update.
class Drawing : public EffectsTest {
protected:
    // Advances the effect without drawing it, so a step left to the draw is still owed on return.
    // With 0 updates it comes back as loaded, which lets a caller change the seeds before the
    // first step. A failed load marks the test as failed but still returns the effect.
    std::unique_ptr<PIEffect> Play(const std::string& name, int updates) {
        auto effect = Load("fx/" + name);
        EXPECT_TRUE(effect->mLoaded) << name << ": " << effect->mError;
        for (int i = 0; i < updates; ++i) effect->Update();
        return effect;
    }
    // Tests that compare several draws make a new Recording3D for each instead, so that their
    // counts start from zero.
    Recording3D drawing;
};

// A quad goes in as two triangles, six vertices, and the batch holds up to 1024. 170 quads take
// 1020; the 171st would need 1026, so the 170 are flushed as 340 triangles and the last one starts
// the next batch.
TEST_F(Drawing, TheBatchFlushesAtOneHundredAndSeventyQuadsAndOnEveryChange) {
    Image a;
    Image b;
    PIEffectBatch.Begin(drawing.g);
    const TriVertex v;
    for (int i = 0; i < 171; ++i) PIEffectBatch.AddQuad(&a, 0, v, v, v, v);
    ASSERT_EQ(drawing.device.mPrimitives.size(), 1u);
    EXPECT_EQ(drawing.device.mPrimitives[0].vertices.size(), 1020u);
    EXPECT_EQ(drawing.device.mPrimitives[0].primitiveCount, 340);
    EXPECT_EQ(drawing.device.mPrimitives[0].texture, &a);
    EXPECT_EQ(drawing.device.mPrimitives[0].format, VertexFormat::kTransformedVertex);
    // The 171st quad was still pending under texture a; it goes out alone, hence the six vertices
    // of the second primitive.
    PIEffectBatch.AddQuad(&b, 0, v, v, v, v);
    ASSERT_EQ(drawing.device.mPrimitives.size(), 2u) << "another texture flushes at once";
    EXPECT_EQ(drawing.device.mPrimitives[1].vertices.size(), 6u);
    PIEffectBatch.AddQuad(&b, 1, v, v, v, v);
    EXPECT_EQ(drawing.device.mPrimitives.size(), 3u) << "so does another mode";
    // The six vertices of the last quad are pending, and 6 + 1017 = 1023 still fits, so nothing is
    // flushed. The room counts as used as soon as it is reserved.
    TriVertex* room = PIEffectBatch.Reserve(&b, 1, 1017);
    EXPECT_NE(room, nullptr);
    EXPECT_EQ(PIEffectBatch.mCount, 1023);
    PIEffectBatch.Reserve(&b, 1, 3);
    EXPECT_EQ(drawing.device.mPrimitives.size(), 4u) << "1023 + 3 would pass 1024";
    // The three vertices reserved last are still pending under b, a local that dies with this
    // test; the flush empties the shared batch before that.
    PIEffectBatch.Flush();
    EXPECT_EQ(PIEffectBatch.mCount, 0);
}

TEST_F(Drawing, ATranslatedContextGivesTheDeviceItsTranslationLessHalfAPixel) {
    auto effect = Play("half.ppf", 2);
    BatchDrawing batch;
    // Set by hand before Draw, which picks its path by this flag.
    effect->mDef->mUsesAtlas = true;
    drawing.g.Translate(10, 20);
    effect->Draw(drawing.g);
    ASSERT_FALSE(drawing.device.mPrimitives.empty());
    // 10 - 0.5 and 20 - 0.5. The translation travels with the primitive in tx and ty.
    EXPECT_FLOAT_EQ(drawing.device.mPrimitives[0].tx, 9.5f);
    EXPECT_FLOAT_EQ(drawing.device.mPrimitives[0].ty, 19.5f);
    EXPECT_TRUE(drawing.device.mPrimitives[0].linearFilter);
    // Visibility 0.5 leaves half of every alpha: (128 * 255) >> 8.
    EXPECT_EQ(drawing.device.mPrimitives[0].vertices[0].color >> 24, 127u);
    EXPECT_EQ(drawing.device.mPrimitives[0].vertices[0].color & 0xFFFFFFu, 0xFFFFFFu) << "white stays white";
}

// A layer value v turns a channel c into ((v + 1) * c) >> 8. On white, 128 gives 32895 >> 8 = 128
// (0x80) and 64 gives 16575 >> 8 = 64 (0x40). The added one makes 255 neutral: (256 * 255) >> 8 =
// 255.
TEST_F(Drawing, TheLayerColourScalesEachChannelByItsValuePlusOne) {
    auto effect = Play("half.ppf", 2);
    BatchDrawing batch;
    effect->mDef->mUsesAtlas = true;
    effect->mLayers[0].mColor[0] = 128;
    effect->mLayers[0].mColor[1] = 64;
    effect->Draw(drawing.g);
    ASSERT_FALSE(drawing.device.mPrimitives.empty());
    // White particles: red (129 * 255) >> 8, green (65 * 255) >> 8, blue untouched, alpha still halved.
    EXPECT_EQ(drawing.device.mPrimitives[0].vertices[0].color, 0x7F8040FFu);
}

// The order matters: opaque black under normal blending first blots out what lies behind, so that
// the colours added afterwards are not mixed with the background. Drawn the other way round, the
// black would cover the glow.
TEST_F(Drawing, AnAdditiveColourPreservingTypeDrawsASilhouetteFirst) {
    auto effect = Play("passes.ppf", 2);
    BatchDrawing batch;
    effect->mDef->mUsesAtlas = true;
    effect->Draw(drawing.g);
    // Pass 1: the preserving type alone, black with its alpha, normal blending; pass 2: both types, additively.
    ASSERT_EQ(drawing.device.mPrimitives.size(), 2u);
    const Primitive& silhouette = drawing.device.mPrimitives[0];
    const Primitive& glow = drawing.device.mPrimitives[1];
    EXPECT_EQ(silhouette.drawMode, DrawMode::Normal);
    EXPECT_EQ(silhouette.vertices.size(), 6u);
    EXPECT_EQ(silhouette.vertices[0].color, 0xFF000000u);
    EXPECT_EQ(glow.drawMode, DrawMode::Additive);
    // Two quads, one from each type, in a single primitive; the silhouette has the six vertices of
    // one quad.
    EXPECT_EQ(glow.vertices.size(), 12u);
    EXPECT_EQ(glow.vertices[0].color, 0xFFFFFFFFu);
}

// The scale has to come after the particle's own turn. Applied before it, the doubled width would
// show up as b = 2w, and c would stay at -h.
TEST_F(Drawing, AScaledDrawTransformStretchesOnlyItsAxis) {
    auto effect = Play("turned.ppf", 1);
    effect->mDrawTransform.Scale(2.0f, 1.0f);
    effect->Draw(drawing.g);
    const PIParticle* r = effect->mLayers[0].mEmitters[0].mGroup.mHead;
    ASSERT_NE(r, nullptr);
    // Turned by 90 degrees: the width vector (0, w) stays, the height vector (-h, 0) doubles.
    const float w = 6.0f * r->mCel->mWidthRatio;
    const float h = 2.0f * r->mCel->mHeightRatio;
    EXPECT_NEAR(r->mMatrix.a, 0.0f, 1e-4f);
    EXPECT_NEAR(r->mMatrix.b, w, 1e-4f);
    EXPECT_NEAR(r->mMatrix.c, -2.0f * h, 1e-4f);
    EXPECT_NEAR(r->mMatrix.d, 0.0f, 1e-4f);
    EXPECT_EQ(drawing.device.mTrianglesTexCalls, 1) << "not an atlas effect: through the context";
}

// A quad reaches from its centre (tx, ty) by the width vector (a, b) and the height vector (c, d)
// to either side. Unturned, its left edge lies at tx - a and its bottom at ty + d, with y growing
// downwards; that corner must fall on the spawn point plus the position.
TEST_F(Drawing, ThePivotPointOfTheCelSitsOnTheParticle) {
    auto effect = Play("pivot.ppf", 1);  // pivot [0, 1]: the left bottom corner
    effect->Draw(drawing.g);
    const PIParticle* r = effect->mLayers[0].mEmitters[0].mGroup.mHead;
    ASSERT_NE(r, nullptr);
    const PIMatrix& m = r->mMatrix;
    // Rules out a collapsed quad, for which the left edge and the centre would be the same and the
    // next check would prove nothing.
    EXPECT_GT(m.a, 1.0f);
    EXPECT_NEAR(m.tx - m.a, r->mSpawnPoint.x + r->mPosition.x, 1e-4f);
    EXPECT_NEAR(m.ty + m.d, r->mSpawnPoint.y + r->mPosition.y, 1e-4f);
}

// An update of a plain group leaves its step owed and marks mDeferredUpdate. The next draw takes
// that step, or, if none comes, the next update takes it and then owes its own. Here y goes 0
// after the first update, 1 after the second and 2 after the draw, so no step is lost or taken
// twice.
TEST_F(Drawing, APlainGroupTakesOneStepPerUpdateWhoeverTakesIt) {
    auto effect = Play("plain.ppf", 1);
    PIParticleGroup& group = effect->mLayers[0].mEmitters[0].mGroup;
    ASSERT_EQ(group.mCount, 1);
    PIParticle* r = group.mHead;
    EXPECT_EQ(r->mPosition.y, 0.0f) << "the first update leaves its step to the draw";
    EXPECT_TRUE(group.mDeferredUpdate);
    effect->Update();
    EXPECT_FLOAT_EQ(r->mPosition.y, 1.0f) << "no draw came: the update took the step";
    EXPECT_TRUE(group.mDeferredUpdate);
    effect->mLayers[0].mEmitters[0].mOn = true;  // switched off since; a drawn group must be on
    effect->Draw(drawing.g);
    EXPECT_FLOAT_EQ(r->mPosition.y, 2.0f) << "the draw took the step still owed";
    // Cleared by the draw, so that the next update does not take the same step again.
    EXPECT_FALSE(group.mDeferredUpdate);
}

TEST_F(Drawing, ASuperEmittersChildTypeDrawsItsOwnTexture) {
    for (const char* name : {"sparks.ppf", "sparks.ip3"}) {
        auto effect = Play(name, 60);
        BatchDrawing batch;
        effect->mDef->mUsesAtlas = true;
        // New for each file, so the textures drawn for the first cannot satisfy the checks on the
        // second.
        Recording3D device;
        effect->Draw(device.g);
        std::set<Image*> drawn;
        // A texture may come in several primitives; the set reduces them to which textures were
        // drawn at all.
        for (const Primitive& primitive : device.device.mPrimitives) drawn.insert(primitive.texture);
        const PIMultiTexture& dot = *effect->mDef->mTextures.at(1);
        ASSERT_FALSE(dot.mCels.empty()) << name;
        EXPECT_EQ(drawn.count(dot.mCels[0].mImage), 1u) << name << ": the child type's texture is drawn";
        // The tagged form draws the pictures it carried, one per cel.
        if (!effect->mCompact) {
            const PIMultiTexture& sheet = *effect->mDef->mTextures.at(0);
            ASSERT_EQ(sheet.mImages.size(), 2u);
            EXPECT_EQ(sheet.mCels[1].mImage, sheet.mImages[1].GetImage());
            // count gives 0 or 1 for each picture, so one of the two is enough.
            EXPECT_TRUE(drawn.count(sheet.mImages[0].GetImage()) + drawn.count(sheet.mImages[1].GetImage()) > 0);
        }
    }
}

TEST_F(Drawing, BothFormsSeededAlikeGiveTheSameQuadsButForTheirTextureCoordinates) {
    auto quads = [&](const char* name) {
        // Both sources of chance are pinned before a particle is born: the shared pairs here, the
        // seed list after a Play of 0 updates. Thirty updates then run the same way for either
        // form.
        ResetPIRandomPairsForTesting();
        auto effect = Play(name, 0);
        effect->mRandSeeds = {7};  // the file's list picks by the global generator, which moves between loads
        for (int i = 0; i < 30; ++i) effect->Update();
        BatchDrawing batch;
        effect->mDef->mUsesAtlas = true;
        Recording3D device;
        effect->Draw(device.g);
        std::vector<TriVertex> vertices;
        // Joins the vertices and drops the borders between primitives, so the two forms may be cut
        // into batches differently and still match.
        for (const Primitive& primitive : device.device.mPrimitives) {
            vertices.insert(vertices.end(), primitive.vertices.begin(), primitive.vertices.end());
        }
        return vertices;
    };
    const std::vector<TriVertex> compact = quads("sparks.ppf");
    const std::vector<TriVertex> tagged = quads("sparks.ip3");
    // Must stop the test here, because the loop below indexes both lists by the length of the
    // first.
    ASSERT_EQ(compact.size(), tagged.size());
    // Two empty lists would match as well, and the loop would check nothing.
    ASSERT_FALSE(compact.empty());
    for (size_t i = 0; i < compact.size(); ++i) {
        EXPECT_FLOAT_EQ(compact[i].x, tagged[i].x) << i;
        EXPECT_FLOAT_EQ(compact[i].y, tagged[i].y) << i;
        EXPECT_EQ(compact[i].color, tagged[i].color) << i;
        // One vertex that differs is enough to report; the ones after it would mostly repeat the
        // message.
        if (HasFailure()) break;
    }
}

/// A point emitter of a few hundred falling, fading particles, turning at the given spin, on a plain group.
std::unique_ptr<PIEffect> MakeFallingEffect(Image* picture, float spin) {
    // The effect is described here, written out as file bytes and loaded again, so the one
    // returned has been through the real loading code.
    PIEffect source;
    PIEffectDef& def = *source.mDef;
    auto texture = std::make_unique<PIMultiTexture>();
    texture->mFileName = "spark.png";
    def.mTextures.push_back(std::move(texture));
    auto type = std::make_unique<PIEmitterType>();
    PIParticleType& p = type->mParticleTypes.emplace_back();
    // A single key makes the curve constant: it gives the same value at every time.
    auto key = [](PIValueCurve& curve, float value) { curve.mKeys = {{0.0f, value}}; };
    key(p.Curve(ParticleCurve::Life), 1.0f);
    key(p.Curve(ParticleCurve::Number), 600.0f);
    key(p.Curve(ParticleCurve::Size), 4.0f);
    key(p.Curve(ParticleCurve::SizeY), 3.0f);
    // Grows from half to double over the life, so the matrices to be compared keep changing from
    // step to step.
    p.Curve(ParticleCurve::SizeOverLife).mKeys = {{0.0f, 0.5f}, {1.0f, 2.0f}};
    key(p.Curve(ParticleCurve::SizeYOverLife), 1.0f);
    key(p.Curve(ParticleCurve::Velocity), 60.0f);
    key(p.Curve(ParticleCurve::VelocityOverLife), 1.0f);
    key(p.Curve(ParticleCurve::Weight), 1.0f);
    key(p.Curve(ParticleCurve::WeightOverLife), 2.0f);
    key(p.Curve(ParticleCurve::Spin), spin);
    key(p.Curve(ParticleCurve::SpinOverLife), 2.0f);
    key(p.Curve(ParticleCurve::Visibility), 1.0f);
    key(p.Curve(ParticleCurve::EmissionRange), 360.0f);
    p.mColorPoints = {{0xFFFFC040u, 0.0f}, {0xFF2080FFu, 1.0f}};
    p.mAlphaPoints = {{255, 0.0f}, {0, 1.0f}};
    def.mEmitterTypes.push_back(std::move(type));
    PIEmitterDef& emitter = def.mLayers.emplace_back().mEmitters.emplace_back();
    emitter.mShape = static_cast<int32_t>(EmitterShape::Area);
    emitter.mEmissionCount = 1;
    emitter.mRows = 1;
    // Emitter curves not named here keep no keys, and a curve without keys answers with the
    // default its reader passes.
    for (auto role : {EmitterCurve::Active, EmitterCurve::Life, EmitterCurve::Number, EmitterCurve::Size,
                      EmitterCurve::SizeY, EmitterCurve::Velocity, EmitterCurve::Weight, EmitterCurve::Spin,
                      EmitterCurve::Visibility, EmitterCurve::Zoom}) {
        key(emitter.Curve(role), 1.0f);
    }
    emitter.mPosition.mKeys = {{0.0f, 320.0f, 240.0f}};
    source.mFrameRate = 30;
    // Far beyond the 120 updates the comparison plays, so the effect does not reach its end.
    source.mLastFrame = 1000000;
    const std::vector<uint8_t> file = WritePIEffectFile(source, true);
    auto effect = std::make_unique<PIEffect>();
    effect->LoadEffectFromBytes("falling.ppf", file.data(), file.size());
    PITextureCel cel;
    // The picture stays the caller's and must outlive the effect.
    cel.mImage = picture;
    // A ratio other than 1 and two different pivot offsets make each of them count in the
    // placement; with neutral values, a path that left one out would still pass.
    cel.mWidthRatio = 0.75f;
    cel.mPivotOffsetX = 0.25f;
    cel.mPivotOffsetY = -0.5f;
    // The file names a picture that no application loads here: the cel is given, and the load's complaint dropped.
    effect->mDef->mEmitterTypes[0]->mParticleTypes[0].mCels = {cel};
    effect->mError.clear();
    // With one seed in the list, whichever entry is picked gives 11.
    effect->mRandSeeds = {11};
    return effect;
}

// The context's particles serve as the reference, and each form of the batch's walk is played anew
// and compared with them, record by record.
TEST_F(Drawing, TheBatchAndTheContextMoveAndPlaceEveryRecordAlikeToTheBit) {
    Image picture;
    picture.mWidth = 8;
    picture.mHeight = 8;
    BatchDrawing batch;
    struct Case {
        float spin;
        float scaleX, scaleY;
    };
    // Covers still and turning particles, each once unscaled and once with different factors for x
    // and y.
    for (const Case& c :
         {Case{0.0f, 1.0f, 1.0f}, Case{0.0f, 2.0f, 0.5f}, Case{40.0f, 1.0f, 1.0f}, Case{40.0f, 1.5f, 3.0f}}) {
        const std::string label = "spin " + std::to_string(c.spin) + ", scale " + std::to_string(c.scaleX);
        auto play = [&](bool atlas) {
            ResetPIRandomPairsForTesting();
            auto effect = MakeFallingEffect(&picture, c.spin);
            effect->mDef->mUsesAtlas = atlas;
            effect->mDrawTransform.Scale(c.scaleX, c.scaleY);
            Recording3D device;
            // A draw follows each update, so the steps owed by the plain group are taken by the
            // drawing path under test. Updates alone would move the particles themselves, the same
            // way for both.
            for (int i = 0; i < 120; ++i) {
                effect->Update();
                effect->Draw(device.g);
            }
            // The atlas effect goes into the batch, the other through the context.
            EXPECT_TRUE(atlas ? device.device.mVertexCount > 0 : device.device.mTrianglesTexCalls > 0) << label;
            return effect;
        };
        auto context = play(false);
        // The batch's walk in each of its forms: with AVX where the processor has it, and without.
        const bool avx = PIWalkUsesAvx;
        // With AVX the forms are true and false. Without it both entries are false, and the break
        // at the end of the loop leaves after the first.
        for (const bool form : {avx, false}) {
            PIWalkUsesAvx = form;
            auto batched = play(true);
            // Restored right after the play, because a failing ASSERT below returns from the test
            // and would leave the global changed for later ones.
            PIWalkUsesAvx = avx;
            const std::string where = label + (form ? ", AVX" : "");
            const PIParticle* a = batched->mLayers[0].mEmitters[0].mGroup.mHead;
            const PIParticle* b = context->mLayers[0].mEmitters[0].mGroup.mHead;
            int records = 0;
            int turned = 0;
            // Walks the two lists in step and stops at the end of the shorter one; the null checks
            // after the loop catch lists of different length.
            for (; a != nullptr && b != nullptr; a = a->mNext, b = b->mNext, ++records) {
                turned += a->mRotation != 0.0f ? 1 : 0;
                const float fa[] = {a->mPosition.x, a->mPosition.y, a->mRotation,  a->mMatrix.a, a->mMatrix.b,
                                    a->mMatrix.c,   a->mMatrix.d,   a->mMatrix.tx, a->mMatrix.ty};
                const float fb[] = {b->mPosition.x, b->mPosition.y, b->mRotation,  b->mMatrix.a, b->mMatrix.b,
                                    b->mMatrix.c,   b->mMatrix.d,   b->mMatrix.tx, b->mMatrix.ty};
                for (size_t i = 0; i < std::size(fa); ++i) {
                    // Compares bit patterns, since float equality would take 0.0 and -0.0 as the
                    // same and a NaN as unequal to itself.
                    ASSERT_EQ(std::bit_cast<uint32_t>(fa[i]), std::bit_cast<uint32_t>(fb[i]))
                        << where << ": record " << records << ", value " << i;
                }
                ASSERT_NE(a->mCel, nullptr) << where;
            }
            EXPECT_EQ(a, nullptr) << where;
            EXPECT_EQ(b, nullptr) << where;
            // Keeps the match from resting on a handful of particles.
            EXPECT_GE(records, 200) << where;
            // Shows that the spin cases did turn some particle and that the others turned none, so
            // both kinds of placement were compared.
            EXPECT_EQ(turned > 0, c.spin != 0.0f) << where;
            if (!avx) break;
        }
    }
}

// A context can report Is3D and still have no 3D interface to give. The batch needs that
// interface, so the draw has to fall back to triangle calls although mUsesAtlas is set.
TEST_F(Drawing, AContextWithoutA3DInterfaceDrawsTrianglesInsteadOfBatching) {
    auto effect = Play("half.ppf", 2);
    BatchDrawing batch;
    effect->mDef->mUsesAtlas = true;
    KavoTest::RecordingRenderDevice device;
    KavoTest::TestDriverDevices devices(nullptr, &device);
    Image destination;
    destination.mWidth = 64;
    destination.mHeight = 64;
    Graphics g(&destination);
    ASSERT_TRUE(g.Is3D());
    ASSERT_EQ(g.Get3D(), nullptr);
    effect->Draw(g);
    // Counts logged calls, one per line, not single triangles.
    int triangles = 0;
    for (const std::string& line : device.mLog) triangles += line.starts_with("BltTrianglesTex(2)") ? 1 : 0;
    EXPECT_EQ(triangles, 2);
    // The batch was neither filled nor left holding a device.
    EXPECT_EQ(PIEffectBatch.mCount, 0);
    EXPECT_EQ(PIEffectBatch.mDevice, nullptr);
}

TEST_F(Drawing, AnEffectWhoseEmittersAreOffDrawsNothing) {
    auto effect = Play("plain.ppf", 2);
    // First shows that a particle exists and that its emitter is off, so the empty recording comes
    // from the switch and not from an empty group.
    ASSERT_EQ(effect->mLayers[0].mEmitters[0].mGroup.mCount, 1);
    ASSERT_FALSE(effect->mLayers[0].mEmitters[0].mOn);
    effect->Draw(drawing.g);
    // Looks at both paths: no triangle call on the context and no primitive from the batch.
    EXPECT_EQ(drawing.device.mTrianglesTexCalls, 0);
    EXPECT_TRUE(drawing.device.mPrimitives.empty());
}

}  // namespace
}  // namespace Kavo::Testing
