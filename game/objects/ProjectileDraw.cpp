/*
 * Draws a shot and, in a separate call, its shadow. Both choose by projectile type first: a
 * picture with its scale for the shot, an offset with a scale for the shadow. The graphics arrive
 * translated to the object's whole-pixel x and y, so whatever is placed by the float position has
 * to take that translation off again. Flight state such as age, rotation, posZ and shadowY is read
 * here, and the shot is not moved.
 */
#include <algorithm>

#include "framework/foundation/Matrices.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/objects/Projectile.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum ProjectileType;

/// A spore swells from this scale at launch to full size at kSporeFullAge ticks.
constexpr float kSporeStartScale = 0.3f;
constexpr int32_t kSporeFullAge = 30;
const Kavo::Color kHypnotisedPeaColor(178, 114, 242);
/// How far a high-ground cell lifts what stands on it.
constexpr float kHighGroundRise = 30.0f;
/// The height above its ground line at which a lob's shadow has shrunk to half.
constexpr float kShadowShrinkHeight = 200.0f;

// A null image means the type has no picture of its own, and Draw then shows only what is
// attached.
struct ProjectileLook {
    Kavo::Image* image;
    float scale;
};

ProjectileLook LookOf(const Projectile& p) {
    switch (p.projectileType) {
        case Pea:
        case ZombiePea:
        case HypnotisedZombiePea:
            return {IMAGE_PROJECTILEPEA, 1.0f};
        case SnowPea:
            return {IMAGE_PROJECTILESNOWPEA, 1.0f};
        case Spike:
            return {IMAGE_PROJECTILECACTUS, 1.0f};
        case Star:
            return {IMAGE_PROJECTILE_STAR, 1.0f};
        case Spore:
            // The size follows from age alone: at 15 ticks, halfway, the linear curve gives 0.3 +
            // 0.7 / 2 = 0.65.
            return {IMAGE_PUFFSHROOM_PUFF1,
                    CurveValueAtTime(0, kSporeFullAge, p.age, kSporeStartScale, 1.0f, CurveType::Linear)};
        case Basketball:
            return {IMAGE_REANIM_ZOMBIE_CATAPULT_BASKETBALL, 1.0f};
        case Cabbage:
            return {IMAGE_REANIM_CABBAGEPULT_CABBAGE, 1.0f};
        case Kernel:
            return {IMAGE_REANIM_CORNPULT_KERNAL, 0.95f};
        case Butter:
            return {IMAGE_REANIM_CORNPULT_BUTTER, 0.8f};
        case Melon:
            return {IMAGE_REANIM_MELONPULT_MELON, 1.0f};
        case WinterMelon:
            return {IMAGE_REANIM_WINTERMELON_PROJECTILE, 1.0f};
        case Cob:
            return {IMAGE_REANIM_COBCANNON_COB, 0.9f};
        case FirePea:
            break;  // its attached fire is its picture
    }
    return {nullptr, 1.0f};
}

// dx and dy are pixels before the art scale, added to posX and shadowY. The two scales differ for
// the cob alone, whose shadow is 3 wide and 1 high.
struct ShadowPlace {
    float dx;
    float dy;
    float scaleX;
    float scaleY;
};

/// Where a kind's shadow sits and how big it is; false for the spore, which casts none.
bool ShadowOf(ProjectileType type, ShadowPlace& place) {
    switch (type) {
        case Pea:
        case ZombiePea:
        case HypnotisedZombiePea:
            place = {3.0f, 0.0f, 1.0f, 1.0f};
            return true;
        case SnowPea:
            place = {-1.0f, 0.0f, 1.3f, 1.3f};
            return true;
        case Star:
            place = {7.0f, 0.0f, 1.0f, 1.0f};
            return true;
        case Cabbage:
        case Kernel:
        case Butter:
        case Melon:
        case WinterMelon:
            place = {3.0f, 10.0f, 1.6f, 1.6f};
            return true;
        case Cob:
            place = {65.0f, 0.0f, 3.0f, 1.0f};
            return true;
        case FirePea:
            place = {0.0f, 0.0f, 1.4f, 1.4f};
            return true;
        case Spike:
        case Basketball:
            place = {0.0f, 0.0f, 1.0f, 1.0f};
            return true;
        case Spore:
            break;
    }
    return false;
}

/// The graphics with the object's own translation taken off again: board pixels of the art.
Kavo::Graphics WithoutObjectTranslation(const Kavo::Graphics* g, const Projectile& p) {
    Kavo::Graphics board(*g);
    board.mTransX -= ScaleByArtScaleF(static_cast<float>(p.x));
    board.mTransY -= ScaleByArtScaleF(static_cast<float>(p.y));
    return board;
}

}  // namespace

void Projectile::Draw(Kavo::Graphics* g) {
    if (g == nullptr) return;
    const ProjectileLook look = LookOf(*this);
    if (Kavo::Image* image = look.image; image != nullptr) {
        const int32_t celWidth = image->GetCelWidth();
        const int32_t celHeight = image->GetCelHeight();
        // The frame picks the column of the sheet and the type's imageRow the row, so types that
        // share an image can still show different pictures.
        const Kavo::TRect<int32_t> cel(frame * celWidth, GetProjectileDefinition(projectileType).imageRow * celHeight,
                                       celWidth, celHeight);
        const bool hypnotised = projectileType == HypnotisedZombiePea;
        if (hypnotised) {
            g->SetColorizeImages(true);
            g->SetColor(kHypnotisedPeaColor);
        }
        // Only an unturned picture at full size can go straight to the graphics' origin. Kernel,
        // butter and cob have other scales and take the matrix path, as does a spore that is still
        // growing.
        if (rotation == 0.0f && look.scale == 1.0f) {
            DrawImageCelRowScaledF(g, image, 0.0f, 0.0f, frame, GetProjectileDefinition(projectileType).imageRow, 1.0f,
                                   1.0f);
        } else {
            // Built in board pixels about the cel's centre, so the object's translation is taken off first: it
            // would otherwise count twice.
            Kavo::Graphics board = WithoutObjectTranslation(g, *this);
            KavoTransform2D transform;
            transform.Scale(look.scale, look.scale);
            transform.RotateRad(rotation);
            // The move comes last, so scaling and turning act about the cel's centre. posZ is
            // negative in the air, and adding it lifts the picture above posY.
            transform.Translate(ScaleByArtScaleF(posX) + static_cast<float>(celWidth) / 2.0f,
                                ScaleByArtScaleF(posY + posZ) + static_cast<float>(celHeight) / 2.0f);
            // The copy was taken after the tint was set, so it carries the hypnotised pea's colour
            // with it.
            const Kavo::Color color = board.GetColorizeImages() ? board.GetColor() : Kavo::Color::White;
            DrawImageMatrix(&board, image, transform, board.mClipRect, color, board.GetDrawMode(), cel);
        }
        if (hypnotised) g->SetColorizeImages(false);
    }
    // The hypnotised tint is off again by now and does not reach the attachment. Ignite places the
    // attached fire by its board position, so it is drawn without the object's translation.
    Kavo::Graphics board = WithoutObjectTranslation(g, *this);
    Attachment::DrawById(attachmentId, &board, false, false);
}

void Projectile::DrawShadow(Kavo::Graphics* g) const {
    ShadowPlace place{};
    if (g == nullptr || !ShadowOf(projectileType, place)) return;
    float dy = place.dy;
    if (board != nullptr) {
        const int32_t column = board->PixelToGridXKeepOnBoard(x, y);
        const bool onHighGround = column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows &&
                                  board->state.gridSquareType[static_cast<size_t>(column)][static_cast<size_t>(row)] ==
                                      static_cast<int32_t>(GridSquareType::HighGround);
        // The shift applies only where the ground differs from that at launch: a shot that has
        // left high ground drops its shadow by 30 pixels, one that has come over it raises the
        // shadow by 30.
        if (launchedOnHighGround && !onHighGround) dy += kHighGroundRise;
        if (!launchedOnHighGround && onHighGround) dy -= kHighGroundRise;
    }
    float scaleX = place.scaleX;
    float scaleY = place.scaleY;
    if (motion == ProjectileMotion::Lobbed) {
        // A lob 100 pixels up gives 200 / 300, about two thirds. From 200 up the clamp holds the
        // shadow at half size, and below the ground line at full size.
        const float shrink = kShadowShrinkHeight / (kShadowShrinkHeight + std::clamp(-posZ, 0.0f, kShadowShrinkHeight));
        scaleX *= shrink;
        scaleY *= shrink;
    }
    const int32_t cel = board != nullptr && board->StageIsNight() ? 1 : 0;
    // Taking x and y away cancels the graphics' translation, so the shadow follows the float
    // position and stays on shadowY however high the lob climbs.
    DrawImageCelRowScaledF(g, IMAGE_PEA_SHADOWS, ScaleByArtScaleF(posX - static_cast<float>(x) + place.dx),
                           ScaleByArtScaleF(shadowY - static_cast<float>(y) + dy), cel, 0, scaleX, scaleY);
}
