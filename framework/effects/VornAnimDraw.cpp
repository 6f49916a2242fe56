/*
 * Puts a sprite tree on screen in two passes over the same instances. The update pass, run when
 * the dirty flag is set, stores a transform and colour in each nested instance, in animation space
 * and without the draw scale. The draw pass goes depth first through one shared walker, which
 * takes those stored values for nested sprites, works out image objects afresh and hands each
 * image to the leaf draw of its path. Effects attached to a sprite are drawn before or after that
 * sprite's objects. The Graphics and mirrored leaves set state on the Graphics object, which the
 * walker puts back.
 */
#include <algorithm>
#include <cmath>
#include <deque>

#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/images/AlphaMesh.h"

// Drawing: instance transforms are kept in animation space by the transform update; the widget transform and the
// draw scale are applied here, through Graphics image draws, the shared triangle batch, or mirrored.

namespace Kavo {

namespace {

// Serves both the matrix entries and the fraction of a pixel in a translation, so an entry of
// 1.0005 counts as 1 and an x of 12.0005 as 12.
constexpr float kIdentityTolerance = 0.001f;
// Compared with a squared length: a scale of 0.996 gives about 0.992 and still passes as a
// rotation, while 0.99 gives 0.9801 and does not.
constexpr float kRotationTolerance = 0.01f;
constexpr int32_t kTrianglesPerReserve = 340;  // 1020 vertices: a reserve must stay below the batch's 1024

KavoMatrix3 ToMatrix(const AnimTransform& t) {
    KavoMatrix3 m;
    // The six affine entries are all that is written below, so the bottom row has to come from the
    // identity.
    m.LoadIdentity();
    m.m00 = t.a;
    m.m01 = t.b;
    m.m02 = t.tx;
    m.m10 = t.c;
    m.m11 = t.d;
    m.m12 = t.ty;
    return m;
}

// The form that attached effects take for their emitter and draw transforms; entries carry over
// one to one.
KavoTransform2D ToTransform2D(const AnimTransform& t) {
    KavoTransform2D m;
    m.m00 = t.a;
    m.m01 = t.b;
    m.m02 = t.tx;
    m.m10 = t.c;
    m.m11 = t.d;
    m.m12 = t.ty;
    return m;
}

/// (K x colour x colorMult) / 65025 per channel.
Color Modulate3(const Color& k, const Color& colour, const Color& mult) {
    // 65025 is 255 x 255, so two factors of 255 leave the third unchanged. Division rounds down:
    // 200 x 128 x 128 gives 50. The product is widened to 64 bits first, so channels above 255 do
    // not overflow it.
    auto ch = [](int32_t x, int32_t y, int32_t z) {
        return static_cast<int32_t>(static_cast<int64_t>(x) * y * z / 65025);
    };
    return Color(ch(k.mRed, colour.mRed, mult.mRed), ch(k.mGreen, colour.mGreen, mult.mGreen),
                 ch(k.mBlue, colour.mBlue, mult.mBlue), ch(k.mAlpha, colour.mAlpha, mult.mAlpha));
}

// The two-factor form for the mirrored path, which leaves the object's own colour multiplier out.
// Rounds down as well: 200 x 128 / 255 gives 100.
Color Modulate2(const Color& k, const Color& colour) {
    return Color(k.mRed * colour.mRed / 255, k.mGreen * colour.mGreen / 255, k.mBlue * colour.mBlue / 255,
                 k.mAlpha * colour.mAlpha / 255);
}

bool IsWhite(const Color& c) {
    return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255;
}

// Gives 0xAARRGGBB. The clamp matters because a channel of 300 would otherwise spill its high bit
// into the neighbouring channel.
uint32_t Pack(const Color& c) {
    return static_cast<uint32_t>(std::clamp(c.mAlpha, 0, 255)) << 24 |
           static_cast<uint32_t>(std::clamp(c.mRed, 0, 255)) << 16 |
           static_cast<uint32_t>(std::clamp(c.mGreen, 0, 255)) << 8 |
           static_cast<uint32_t>(std::clamp(c.mBlue, 0, 255));
}

// The pairs a, d and b, -c are compared exactly; the tolerance covers the length alone. A uniform
// scale of 0.5 fails with a squared length of 0.25, and a flip with a = 1, d = -1 fails the first
// test.
bool IsPureRotation(const AnimTransform& m) {
    return m.a == m.d && m.b == -m.c && std::fabs(m.a * m.a + m.b * m.b - 1.0f) < kRotationTolerance;
}

/// The image and source rectangle a placement draws, or false when the record has nothing for its cel.
bool PickImage(const VAImageData& record, const VAPlacement& placement, Image*& image, TRect<int32_t>& src) {
    const size_t handles = record.imageHandles.size();
    if (handles == 0 || placement.celNum < 0) return false;
    // With several files each cel is a file of its own, and its number picks the handle. With one
    // file the number picks a cel inside that image. Cel 0 takes the second branch in both
    // layouts, where it means cel 0 of the first image.
    if (placement.celNum != 0 && handles > 1) {
        if (static_cast<size_t>(placement.celNum) >= handles) return false;
        image = record.imageHandles[static_cast<size_t>(placement.celNum)].GetImage();
        if (image == nullptr) return false;
        src = image->GetCelRect(0);
    } else {
        image = record.imageHandles[0].GetImage();
        if (image == nullptr) return false;
        src = image->GetCelRect(placement.celNum);
    }
    // Replaces the rectangle but not the image, which the cel number has already settled.
    if (placement.objectRef->hasSrcRect) src = placement.objectRef->srcRect;
    return true;
}

/// The image record a placement shows, or null when its number is outside the table.
const VAImageData* RecordOf(const std::deque<VAImageData>& images, const VAPlacement& placement) {
    // The number indexes the image table for image objects and the sprite table for sprites, so
    // this may be asked for image objects only, as the leaf draws do.
    const int32_t resource = placement.objectRef->resourceNum;
    if (resource < 0 || static_cast<size_t>(resource) >= images.size()) return nullptr;
    return &images[static_cast<size_t>(resource)];
}

/// Additive when the branch or the object asks for it, else as the record says.
DrawMode DrawModeOf(bool additiveDraw, const VAImageData& record) {
    // Additive is inherited: the walker passes the flag down, so nothing inside an additive sprite
    // can go back to normal drawing.
    return additiveDraw || record.drawMode != 0 ? DrawMode::Additive : DrawMode::Normal;
}

/// F . the record's transform, its linear part divided by the image scale (the translation stays).
AnimTransform ImageMatrix(const AnimTransform& f, const VAImageData& record, float imageScale) {
    // The record's transform acts on the cel first, then the placement F. Source rectangles are in
    // image pixels, so with an image scale of 2 a cel 100 pixels wide gets a = 0.5 and covers 50
    // units. The translation is already in animation units and is left alone.
    AnimTransform m = f * record.transform;
    if (imageScale != 1.0f) {
        m.a /= imageScale;
        m.b /= imageScale;
        m.c /= imageScale;
        m.d /= imageScale;
    }
    return m;
}

/// The rotation path: the angle atan2(b, a) and the top-left corner that turning a w x h cel about its centre
/// by it leaves on M's origin.
struct RotatedPlace {
    double angle;
    double x;
    double y;
};
RotatedPlace RotatedAbout(const AnimTransform& m, float w, float h) {
    // For a rotation b is minus the sine, so atan2(b, a) is the turn with its sign reversed, and
    // theta turns it back to find the centre. Example: a quarter turn (theta 90 degrees) of a 40 x
    // 20 cel at the origin puts the centre at (-10, 20) and the unturned corner at (-30, 10). Only
    // a, b and the translation are read, so a scale in M has no effect.
    const double angle = std::atan2(m.b, m.a);
    const double theta = -angle;
    const double cx = m.tx + std::cos(theta) * w / 2 - std::sin(theta) * h / 2;
    const double cy = m.ty + std::sin(theta) * w / 2 + std::cos(theta) * h / 2;
    return {angle, cx - w / 2, cy - h / 2};
}

}  // namespace

// Read afresh at each call. The update pass gives it to the main instance, and the draw pass
// multiplies it in where an object has no parent transform that already contains it.
AnimTransform VornAnim::WidgetTransform() const {
    AnimTransform t;
    t.a = transform.m00;
    t.b = transform.m01;
    t.tx = transform.m02;
    t.c = transform.m10;
    t.d = transform.m11;
    t.ty = transform.m12;
    return t;
}

void VornAnim::Draw(Graphics* g) {
    if (!loaded || !SelectMainSprite("")) return;
    // All three paths read the child transforms stored by the update, so it must come before them.
    // Clearing the flag lets later draws reuse the stored values until something marks them dirty
    // again.
    if (transformsDirty) {
        UpdateTransforms(mainSpriteInst, nullptr, color, false);
        transformsDirty = false;
    }
    // Mirroring is tested first because the reflection exists only in the mirrored leaf draw.
    // Batching needs an unclipped widget, cels on atlas sheets and a 3D device; in all other cases
    // the images go one by one through Graphics.
    if (mirror) {
        DrawSpriteMirrored(g, mainSpriteInst, nullptr, color, additive, false);
    } else if (!GetClip() && animData->usesAtlas && g->Is3D()) {
        // The batch is opened and flushed within this one call, around the whole tree, so objects
        // of nested sprites gather in it too.
        PIEffectBatch.Begin(*g);
        g->SetColor(color);
        // The objects take the colour as it draws now, under the caller's multipliers; pushed, it also tints what
        // attached effects draw through Graphics. Taken after the push it would count the widget colour twice,
        // and a tinted animation would draw darker batched than through Graphics.
        const Color effective = g->GetFinalColor();
        g->PushColorMult();
        DrawSpriteBatched(g, mainSpriteInst, nullptr, effective, additive, false);
        g->PopColorMult();
        PIEffectBatch.Flush();
    } else {
        DrawSprite(g, mainSpriteInst, nullptr, color, additive, false);
    }
}

// Walks down the nested sprites of the current frame and stores where each stands, then places the
// emitters that follow this instance. Image objects are skipped, as the draw pass computes them
// itself.
void VornAnim::UpdateTransforms(VASpriteInst* inst, const AnimTransform* parentTransform, const Color& colour,
                                bool frozen) {
    // Without a parent this is the main instance, which takes the widget transform for its
    // emitters. The children do not inherit it: their products start at the main sprite, and the
    // draw pass multiplies the widget transform in once.
    inst->transform = parentTransform != nullptr ? *parentTransform : WidgetTransform();
    inst->color = colour;
    const VAFrameData& frame = inst->CurrentFrame();
    // Computed the same way in the draw pass, so that nested sprites and image objects of one
    // frame agree. It is handed down, so a held sprite holds everything nested in it.
    const bool held = frozen || inst->delayFrames > 0 || frame.hasStop;
    for (size_t i = 0; i < frame.placements.size(); ++i) {
        const VAPlacement* p = frame.placements[i];
        if (!p->objectRef->isSprite) continue;
        VASpriteInst* child = inst->objectStates[static_cast<size_t>(p->objectRef->objectId)].childInst;
        if (child == nullptr) continue;
        AnimTransform t;
        Color k;
        ComputeObjectPlacement(inst, static_cast<int32_t>(i), held, t, k);
        if (parentTransform != nullptr) t = *parentTransform * t;
        UpdateTransforms(child, &t, k, held);
    }
    for (VAAttachedEffect& record : inst->effects) {
        if (!record.attachEmitter) continue;
        KavoTransform2D emitter;
        if (record.useTransform) {
            // The emitter sits at the centre of the effect's area, carried through the full sprite
            // transform, so it turns and scales with the sprite.
            emitter = ToTransform2D(inst->transform *
                                    AnimTransform::Translation(static_cast<float>(record.effect->mWidth) / 2.0f,
                                                               static_cast<float>(record.effect->mHeight) / 2.0f));
        } else {
            // Here just the attachment point is transformed and the emitter stays upright. With a
            // scale of 2 and a tx of 10, a record x of 5 gives 20.
            const TPoint<float> at = inst->transform.Apply(static_cast<float>(record.x), static_cast<float>(record.y));
            emitter.Translate(at.x, at.y);
        }
        // For effects with useTransform, the draw takes this offset off again through the draw
        // transform: an emitter at 20 with an offset of 500 is stored at 520 and drawn back at 20.
        emitter.Translate(particleOffset.x, particleOffset.y);
        record.effect->mEmitterTransform = emitter;
    }
}

// Called twice per sprite, before its objects with front false and after them with front true.
// Draw transforms and colours are set in both calls, whichever of the two then draws the effect.
void VornAnim::DrawParticleEffects(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                                   const Color& colour, bool front) {
    for (VAAttachedEffect& record : inst->effects) {
        if (record.useTransform) {
            if (record.attachEmitter) {
                // The emitter already carries the sprite's placement, so the draw transform has
                // nothing to do but undo the particle offset.
                KavoTransform2D draw;
                draw.Translate(-particleOffset.x, -particleOffset.y);
                record.effect->mDrawTransform = draw;
            } else {
                // On the main instance the widget transform stands in for the missing parent, as in the update.
                const AnimTransform parent = parentTransform != nullptr ? *parentTransform : WidgetTransform();
                // With an unattached emitter the placement goes into the draw transform instead,
                // so it moves the effect as a whole. The parent passed in by the walker already
                // includes the widget transform.
                record.effect->mDrawTransform = ToTransform2D(
                    parent * AnimTransform::Translation(static_cast<float>(record.effect->mWidth) / 2.0f,
                                                        static_cast<float>(record.effect->mHeight) / 2.0f));
            }
            record.effect->mColor = colour;
        }
        // With front false this selects the records marked behind, with front true the others, so
        // each effect is drawn once per sprite draw.
        if (record.behind == !front) record.effect->Draw(*g);
    }
}

void VornAnim::DrawSprite(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform, const Color& colour,
                          bool additiveDraw, bool frozen) {
    DrawSpriteTree(SpritePath::Graphics, g, inst, parentTransform, colour, additiveDraw, frozen);
}

void VornAnim::DrawSpriteBatched(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                                 const Color& colour, bool additiveDraw, bool frozen) {
    DrawSpriteTree(SpritePath::Batched, g, inst, parentTransform, colour, additiveDraw, frozen);
}

void VornAnim::DrawSpriteMirrored(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                                  const Color& colour, bool additiveDraw, bool frozen) {
    DrawSpriteTree(SpritePath::Mirrored, g, inst, parentTransform, colour, additiveDraw, frozen);
}

// Goes back through the entry method of the same path, so a tree never changes path on the way
// down. The child receives f as its parent transform, which is why a null parent marks the main
// instance.
void VornAnim::DrawChildSprite(SpritePath path, Graphics* g, VASpriteInst* child, const AnimTransform& f,
                               const Color& d, bool additiveDraw, bool frozen) {
    switch (path) {
        case SpritePath::Graphics:
            return DrawSprite(g, child, &f, d, additiveDraw, frozen);
        case SpritePath::Batched:
            return DrawSpriteBatched(g, child, &f, d, additiveDraw, frozen);
        case SpritePath::Mirrored:
            return DrawSpriteMirrored(g, child, &f, d, additiveDraw, frozen);
    }
}

// The walk shared by the three paths: effects behind, then the placements in ascending object id,
// each nested sprite drawn in full at its turn, then effects in front. Colour, additive flag and
// hold are combined here and passed down.
void VornAnim::DrawSpriteTree(SpritePath path, Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                              const Color& colour, bool additiveDraw, bool frozen) {
    const bool mirrored = path == SpritePath::Mirrored;
    // The mirrored draw makes no listener calls.
    VornAnimListener* const callbacks = mirrored ? nullptr : listener;
    DrawParticleEffects(g, inst, parentTransform, colour, false);
    const VAFrameData& frame = inst->CurrentFrame();
    const bool held = frozen || inst->delayFrames > 0 || frame.hasStop;
    const AnimTransform scale = AnimTransform::Scaling(drawScale, drawScale);
    for (size_t i = 0; i < frame.placements.size(); ++i) {
        VAPlacement& p = *frame.placements[i];
        VAObjectState& state = inst->objectStates[static_cast<size_t>(p.objectRef->objectId)];
        // The answer is stored as the new flag, so a listener that returns false is not asked
        // again for this object while the flag stays false.
        if (callbacks != nullptr && state.preDrawCallback) {
            state.preDrawCallback = callbacks->PreDrawObject(id, g, inst, &state, parentTransform, colour);
        }
        AnimTransform t;
        Color k;
        // Nested sprites use what the update pass stored; that transform is already the product of
        // all sprites above it, main instance excluded.
        if (p.objectRef->isSprite && state.childInst != nullptr) {
            t = state.childInst->transform;
            k = state.childInst->color;
        } else {
            ComputeObjectPlacement(inst, static_cast<int32_t>(i), held, t, k);
        }
        // Multiplying a nested sprite by its parent would count the parent twice, so only images
        // take the parent here. With a widget x of 100 and a draw scale of 2, a sprite at 10 gets
        // x = 120, and an image at 5 inside it 120 + 2 x 5 = 130, the same as 100 + 2 x 15.
        const bool insideParent = parentTransform != nullptr && !p.objectRef->isSprite;
        const AnimTransform scaled = drawScale != 1.0f ? scale * t : t;
        AnimTransform f;
        if (insideParent) {
            f = *parentTransform * t;
        } else if (mirrored) {
            // Mirrored, sprites take S at every depth, so nested sprites shrink like the objects of the main
            // instance; the widget transform is not used.
            f = scaled;
        } else {
            f = WidgetTransform() * scaled;
        }
        const Color d = mirrored ? Modulate2(k, colour) : Modulate3(k, colour, state.colorMult);
        // Ends a fully transparent object, along with a nested sprite's whole subtree and the
        // post-draw call, though its pre-draw call has already been made.
        if (d.mAlpha == 0) continue;
        const bool add = additiveDraw || p.objectRef->isAdditive;
        if (p.objectRef->isSprite) {
            if (state.childInst != nullptr) DrawChildSprite(path, g, state.childInst, f, d, add, held);
        } else if (path == SpritePath::Graphics) {
            DrawImageObject(g, inst, state, p, f, d, add);
        } else if (path == SpritePath::Batched) {
            // Batched images are never offered to DrawObjectImage, so the request is dropped as if
            // the listener had declined it.
            if (callbacks != nullptr) state.imageCallback = false;
            DrawImageObjectBatched(p, f, d, add);
        } else {
            DrawImageObjectMirrored(g, p, f, d, add);
        }
        if (callbacks != nullptr && state.postDrawCallback) {
            state.postDrawCallback = callbacks->PostDrawObject(id, g, inst, &state, parentTransform, colour);
        }
    }
    DrawParticleEffects(g, inst, parentTransform, colour, true);
    // The batch sets no graphics state per image, so it has none to put back.
    if (path != SpritePath::Batched) {
        // The leaf draws leave colourizing and the draw mode set, so both are put back before the
        // caller or the parent sprite goes on.
        g->SetColorizeImages(false);
        g->SetDrawMode(DrawMode::Normal);
    }
}

// Draws one image by the cheapest call its matrix allows: whole pixels, fractional position,
// rotation, then full matrix. A listener may step in before each round.
void VornAnim::DrawImageObject(Graphics* g, VASpriteInst* inst, VAObjectState& state, VAPlacement& placement,
                               const AnimTransform& f, const Color& d, bool additiveDraw) {
    const VAImageData* found = RecordOf(images, placement);
    if (found == nullptr) return;
    const VAImageData& record = *found;
    for (int32_t drawCount = 0;; ++drawCount) {
        // Set anew in each round, because the listener receives g and may have changed its state.
        g->SetColorizeImages(true);
        g->SetColor(d);
        g->SetDrawMode(DrawModeOf(additiveDraw, record));
        Image* image = nullptr;
        TRect<int32_t> src;
        if (!PickImage(record, placement, image, src)) return;
        const AnimTransform m = ImageMatrix(f, record, imageScale);
        int32_t answer = 1;
        if (listener != nullptr && state.imageCallback) {
            // Answer 0 draws and stops asking, 1 draws, 2 leaves the drawing out, and 3 draws and
            // then asks again with drawCount one higher. A listener that answers 3 must give
            // another answer in the end, or the loop goes on.
            answer = listener->DrawObjectImage(id, inst, &state, m, image, g, drawCount);
            if (answer == 0) state.imageCallback = false;
            if (answer == 2) return;
        }
        const bool white = IsWhite(d);
        const auto w = static_cast<float>(src.width);
        const auto h = static_cast<float>(src.height);
        if (std::fabs(m.a - 1.0f) <= kIdentityTolerance && std::fabs(m.b) <= kIdentityTolerance &&
            std::fabs(m.c) <= kIdentityTolerance && std::fabs(m.d - 1.0f) <= kIdentityTolerance) {
            // A tx of 12.0004 truncates to 12 and is drawn at whole pixels; 12.5 keeps its
            // fraction. So does 11.9996, which truncates to 11.
            const float ix = std::trunc(m.tx);
            const float iy = std::trunc(m.ty);
            if (std::fabs(m.tx - ix) < kIdentityTolerance && std::fabs(m.ty - iy) < kIdentityTolerance) {
                if (diagnosticTint) g->SetColor(white ? Color(0, 255, 0) : Color(128, 255, 0));
                g->DrawImage(image, static_cast<int32_t>(ix), static_cast<int32_t>(iy), src);
            } else {
                if (diagnosticTint) g->SetColor(white ? Color(0, 0, 255) : Color(128, 0, 255));
                g->DrawImageF(image, m.tx, m.ty, src);
            }
        } else if (version == 1 || IsPureRotation(m)) {
            const RotatedPlace at = RotatedAbout(m, w, h);
            if (diagnosticTint) g->SetColor(white ? Color(0, 0, 255) : Color(64, 64, 255));
            g->DrawImageRotatedF(image, static_cast<float>(at.x), static_cast<float>(at.y), at.angle, &src);
        } else {
            if (diagnosticTint) g->SetColor(Color(255, 0, 0));
            // The matrix is moved to the cel's centre: for a 40 x 20 cel its translation becomes
            // the place where (20, 10) lands.
            g->DrawImageMatrix(image, ToMatrix(m * AnimTransform::Translation(w / 2, h / 2)), src, 0.0f, 0.0f);
        }
        if (answer != 3) return;
    }
}

void VornAnim::DrawImageObjectBatched(VAPlacement& placement, const AnimTransform& f, const Color& d,
                                      bool additiveDraw) {
    const VAImageData* found = RecordOf(images, placement);
    if (found == nullptr) return;
    const VAImageData& record = *found;
    // The batch reads the cel table and not the handles, so the cel number is checked against that
    // table.
    if (placement.celNum < 0 || static_cast<size_t>(placement.celNum) >= record.cels.size()) return;
    const VAImageCel& cel = record.cels[static_cast<size_t>(placement.celNum)];
    AnimTransform m = f * record.transform;
    // Scaling the first column by the width and the second by the height makes the matrix map the
    // unit square onto the cel. A 100 x 50 cel at image scale 2 gets a = 50 and d = 25, so corner
    // (1, 1) lands 50 right and 25 down. The image scale is divided out here, hence no
    // ImageMatrix.
    const float sx = cel.width / imageScale;
    const float sy = cel.height / imageScale;
    m.a *= sx;
    m.c *= sx;
    m.b *= sy;
    m.d *= sy;
    const auto mode = static_cast<int32_t>(DrawModeOf(additiveDraw, record));
    const uint32_t packed = Pack(d);
    auto vertex = [&](float x, float y, float u, float v) {
        TriVertex out;
        out.x = m.tx + m.a * x + m.b * y;
        out.y = m.ty + m.c * x + m.d * y;
        out.color = packed;
        out.u = u;
        out.v = v;
        return out;
    };
    if (cel.triangles != nullptr) {
        // Large meshes go in slices: 700 triangles are reserved as 340, 340 and 20. Each slice
        // must fill the whole space it reserved.
        for (int32_t first = 0; first < cel.triangleCount; first += kTrianglesPerReserve) {
            const int32_t n = std::min(kTrianglesPerReserve, cel.triangleCount - first);
            TriVertex* out = PIEffectBatch.Reserve(cel.image, mode, 3 * n);
            for (int32_t t = 0; t < n; ++t) {
                for (const AlphaMeshVertex& mv : cel.triangles[first + t].vertices) {
                    // Turns a fraction of the image into a fraction of the cel: with meshLeft 0.25
                    // and meshWidth 0.5, an x of 0.5 becomes 0.5, the middle of the cel.
                    const float x = (mv.x - cel.meshLeft) / cel.meshWidth;
                    const float y = (mv.y - cel.meshTop) / cel.meshHeight;
                    *out++ = vertex(x, y, mv.u, mv.v);
                }
            }
        }
        return;
    }
    // A cel without a mesh is drawn as its full rectangle, corners in the order top left, top
    // right, bottom left, bottom right.
    PIEffectBatch.AddQuad(cel.image, mode, vertex(0, 0, cel.texLeft, cel.texTop),
                          vertex(1, 0, cel.texRight, cel.texTop), vertex(0, 1, cel.texLeft, cel.texBottom),
                          vertex(1, 1, cel.texRight, cel.texBottom));
}

// Reflects the placement about the width of the animation rectangle. The pixels are not flipped
// here; the loader does that for the images it creates while mirror is set.
void VornAnim::DrawImageObjectMirrored(Graphics* g, VAPlacement& placement, const AnimTransform& f, const Color& d,
                                       bool additiveDraw) {
    const VAImageData* found = RecordOf(images, placement);
    if (found == nullptr) return;
    const VAImageData& record = *found;
    Image* image = nullptr;
    TRect<int32_t> src;
    if (!PickImage(record, placement, image, src)) return;
    AnimTransform m = ImageMatrix(f, record, imageScale);
    const auto width = static_cast<float>(animRect.width);
    // Makes the reflected picture shrink towards the left edge: a point x ends at drawScale x
    // (width - x). With width 400 and scale 0.5, x = 100 is scaled to 50, shifted to 250 and
    // reflected to 150.
    if (drawScale != 1.0f) m.tx += width * (1.0f - drawScale);
    g->SetColorizeImages(true);
    g->SetColor(d);
    g->SetDrawMode(DrawModeOf(additiveDraw, record));
    const auto w = static_cast<float>(src.width);
    const auto h = static_cast<float>(src.height);
    if (m.a == 1.0f && m.b == 0.0f && m.c == 0.0f && m.d == 1.0f) {
        // The right edge of the cel becomes its left edge: in a width of 400, a 40 wide cel at 100
        // to 140 moves to 260 to 300.
        g->DrawImageF(image, width - w - m.tx, m.ty, src);
    } else if (version == 1 || IsPureRotation(m)) {
        const RotatedPlace at = RotatedAbout(m, w, h);
        // A reflection reverses the sense of a turn, so the angle changes sign along with the
        // position.
        g->DrawImageRotatedF(image, static_cast<float>(width - w - at.x), static_cast<float>(at.y), -at.angle, &src);
    } else {
        AnimTransform mm = m * AnimTransform::Translation(w / 2, h / 2);
        // The translation now stands for the cel's centre, so it reflects without the cel width.
        // Reflecting both sides of the linear part flips b and c and leaves a and d as they are.
        mm.tx = width - mm.tx;
        mm.b = -mm.b;
        mm.c = -mm.c;
        g->DrawImageMatrix(image, ToMatrix(mm), src, 0.0f, 0.0f);
    }
}

}  // namespace Kavo
