// Drawing the tower's scene: the sky, its decorations, the foot screen, the signs, the stack of zombies and the
// cloud ring where it pierces space; then the lit tabs and the achievement notice over everything.
#include <algorithm>

#include "framework/graphics/Image.h"
#include "framework/foundation/Matrices.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/MessageWidget.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Paints the visible part of the scene from back to front and, in a separate overlay pass, the lit
// tabs and the achievement notice. Positions are scene coordinates, with Depth() marking the top
// of the screen, so the sky and the stack can skip what is scrolled away. The stack is laid from
// the top down with the same steps GetPileHeight sums. Draw mode, colorizing and colour are shared
// state on the graphics object, so code that changes the mode or colorizing puts it back.
const Kavo::Color kSky(145, 183, 198);
const Kavo::Color kSpace(0, 0, 0);
const Kavo::Color kSignNameColor(66, 255, 15);
const Kavo::Color kSignScoreColor(39, 20, 5);
const Kavo::Color kSignGlow(225, 225, 225);
const Kavo::Color kTabGlow(125, 125, 125);
/// The glow's alpha rises with the pulse to this and falls back.
constexpr int32_t kGlowPeak = 254;

// A missing picture measures 0, so layout sums can go on without it.
int32_t Height(const Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

int32_t Width(const Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

void DrawCentred(Kavo::Graphics* g, Kavo::Image* image, int32_t centreX, int32_t y) {
    if (image != nullptr) g->DrawImage(image, centreX - image->GetWidth() / 2, y);
}

// centreX is the middle of the line, not its left end.
void WriteCentred(Kavo::Graphics* g, Kavo::Font* font, const std::wstring& text, int32_t centreX, int32_t y) {
    if (font == nullptr) return;
    g->SetFont(font);
    g->DrawString(text, centreX - font->StringWidth(text) / 2, y);
}

}  // namespace

// The top of the scene down to where the lowest 66 segments begin: for a tower of 100, the height
// of its upper 34. With exactly 66 segments it is 0.
int32_t Leaderboard::SpaceBoundary() const {
    return GetPileHeight(mSegmentCount - kSpaceSegments, true);
}

void Leaderboard::Draw(Kavo::Graphics* g) {
    // From here on ButtonDepress accepts releases.
    mDrawn = true;
    g->SetClipRect(-kScreenMarginX, 0, mWidth + 2 * kScreenMarginX, mHeight);
    DrawSky(g);
    // Colorizing lets each decoration's alpha, set through the colour, take effect; it goes off
    // again before the opaque pictures.
    g->SetColorizeImages(true);
    for (const LeaderboardDecoration& decoration : mDecorations) {
        if (decoration.active) DrawDecoration(g, decoration);
    }
    g->SetColorizeImages(false);
    g->SetColor(Kavo::Color::White);
    // The top of the last screenful, where the ground picture and the can stand.
    const int32_t footTop = mHeight - mApp->mHeight;
    DrawCentred(g, IMAGE_LEADERBOARD_BG, mWidth / 2, footTop);
    if (IMAGE_LEADERBOARD_LB_CAN != nullptr) {
        g->DrawImage(IMAGE_LEADERBOARD_LB_CAN, LeaderboardCanPos.x, footTop + LeaderboardCanPos.y);
    }
    DrawRows(g, -1);
    DrawRows(g, mLocalRow);  // the player's own sign on top of the others
    // Painted after the signs, so the stack covers them where they meet.
    DrawPile(g);
    Kavo::Image* ring = IMAGE_LEADERBOARD_CLOUD_RING;
    if (mSegmentCount > kSpaceSegments - 1 && ring != nullptr) {
        const int32_t x = LeaderboardTowerX + LeaderboardCloudRingOffset.x - ring->GetWidth() / 2;
        // Centres the ring on the gradient's height: a gradient of 300 and a ring of 200 put it 50
        // below the boundary, before the offset.
        const int32_t y = SpaceBoundary() + (Height(IMAGE_LEADERBOARD_EDGEOFSPACE_GRADIENT) - ring->GetHeight()) / 2 +
                          LeaderboardCloudRingOffset.y;
        KavoTransform transform;
        transform.Scale(LeaderboardCloudRingScale, LeaderboardCloudRingScale);
        // x and y are the corner of the unscaled ring; half its size is added back to pass its
        // middle.
        g->DrawImageTransform(ring, transform, Kavo::TRect<int32_t>(0, 0, ring->GetWidth(), ring->GetHeight()),
                              float(x) + float(ring->GetWidth()) / 2.0f, float(y) + float(ring->GetHeight()) / 2.0f,
                              true);
    }
    // The lit tabs and the notice are left to DrawOverlay.
    DeferOverlay();
}

void Leaderboard::DrawSky(Kavo::Graphics* g) const {
    // Only the part on the screen is filled: a full tower is some forty screens tall.
    const int32_t top = Depth();
    const int32_t bottom = std::min(Depth() + mApp->mHeight, mHeight);
    const int32_t left = -kScreenMarginX;
    const int32_t width = mWidth + 2 * kScreenMarginX;
    int32_t boundary = 0;
    // A tower under 66 segments has no space, and its boundary of 0 makes all of the view sky.
    if (mSegmentCount > kSpaceSegments - 1) {
        boundary = SpaceBoundary();
        if (top < boundary) {
            g->SetColor(kSpace);
            // With the boundary at 2000, a depth of 1700 and a screen of 640, space fills 1700 to
            // 2000 and sky 2000 to 2340.
            g->FillRect(left, top, width, std::min(boundary, bottom) - top);
        }
    }
    const int32_t skyTop = std::max(boundary, top);
    // False when the whole view lies in space, which would otherwise give a negative height.
    if (skyTop < bottom) {
        g->SetColor(kSky);
        g->FillRect(left, skyTop, width, bottom - skyTop);
    }
    Kavo::Image* gradient = IMAGE_LEADERBOARD_EDGEOFSPACE_GRADIENT;
    if (mSegmentCount > kSpaceSegments - 1 && gradient != nullptr) {
        g->SetColor(Kavo::Color::White);
        // Painted after both fills and stretched to the full width, starting at the boundary, so
        // it covers the hard edge between the colours.
        g->DrawImage(gradient, Kavo::TRect<int32_t>(left, boundary, width, gradient->GetHeight()),
                     Kavo::TRect<int32_t>(0, 0, gradient->GetWidth(), gradient->GetHeight()));
    }
}

void Leaderboard::DrawRows(Kavo::Graphics* g, int32_t only) {
    // An index outside the list, such as -1, means all rows.
    const bool all = only < 0 || only >= int32_t(mRows.size());
    // Runs backwards, so where signs overlap the one with the lower index ends up on top.
    for (int32_t i = int32_t(mRows.size()) - 1; i >= 0; --i) {
        if (!all && i != only) continue;
        if (mRows[size_t(i)].valid) DrawRow(g, mRows[size_t(i)]);
    }
}

void Leaderboard::DrawRow(Kavo::Graphics* g, const LeaderboardRow& row) {
    Kavo::Image* sign = IMAGE_LEADERBOARD_LEADERBOARD_SIGN;
    const int32_t signX = LeaderboardTowerX - LeaderboardSignGap - Width(sign);
    if (sign != nullptr) {
        g->SetColor(Kavo::Color::White);
        g->DrawImage(sign, signX, row.signY);
        if (row.localPlayer) {
            // Rises to 252 at a pulse of 252, then falls: 255 gives 508 - 255 = 253 and 507 gives
            // 1.
            const int32_t glow = mPulse < kGlowPeak ? mPulse : kPulseWrap - mPulse;
            g->SetDrawMode(Kavo::DrawMode::Additive);
            g->SetColorizeImages(true);
            g->SetColor(Kavo::Color(kSignGlow.mRed, kSignGlow.mGreen, kSignGlow.mBlue, std::clamp(glow, 0, kGlowPeak)));
            // A second, additive copy over the plain sign brightens it by the glow's alpha.
            g->DrawImage(sign, signX, row.signY);
            g->SetColorizeImages(false);
            // Without this reset the text and the signs that follow would be drawn additively too.
            g->SetDrawMode(Kavo::DrawMode::Normal);
        }
    }
    Kavo::Font* nameFont = FONT_HOUSEOFTERROR16;
    const int32_t textX = signX + LeaderboardSignText.x;
    const int32_t textY = row.signY + LeaderboardSignText.y;
    g->SetColor(kSignNameColor);
    WriteCentred(g, nameFont, SignLine(row.rank, row.name, nameFont), textX, textY);
    if (nameFont != nullptr) {
        g->SetColor(kSignScoreColor);
        // The score sits one name line lower, pulled up by 2 pixels; without the name font there
        // is no line height to go by and it is left out.
        WriteCentred(g, FONT_ONDRELVOSK16, row.scoreText, textX, textY + nameFont->GetHeight() - 2);
    }
    g->SetColor(Kavo::Color::White);
}

void Leaderboard::DrawPile(Kavo::Graphics* g) const {
    g->SetColor(Kavo::Color::White);
    g->SetColorizeImages(false);
    // With no segments the scene is one screen tall, so the foot's place on the screen is also its
    // place in the scene.
    int32_t y = LeaderboardFootY;
    if (mSegmentCount > 0) {
        y = 0;
        if (mSegmentCount >= kMaxSegments && IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER != nullptr) {
            // The stack starts below the topper, as its height counts it: the foot stays on the ground.
            y = int32_t(float(LeaderboardTopMargin) * 2.4f);
            DrawCentred(g, IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER, LeaderboardTowerX, y);
            y += IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER->GetHeight() - LeaderboardPileOverlap;
        }
        // Four overlaps of slack above the screen keep segments near the edge from being dropped
        // too early.
        const int32_t visibleTop = Depth() - LeaderboardPileOverlap * 4;
        const int32_t visibleBottom = Depth() + mApp->mHeight;
        for (int32_t i = 0; i < mSegmentCount; ++i) {
            Kavo::Image* image = SegmentImage(i);
            // Skipped without moving y, just as GetPileHeight counts nothing for it.
            if (image == nullptr) continue;
            if (y + image->GetHeight() >= visibleTop && y <= visibleBottom) DrawCentred(g, image, LeaderboardTowerX, y);
            // Moves on for segments out of view as well, or the visible ones would be drawn too
            // high.
            y += image->GetHeight() - LeaderboardPileOverlap;
        }
    }
    // y is now the lower end of the stack, and the base picture goes over its last segment.
    DrawCentred(g, IMAGE_LEADERBOARD_ZOMBIE_PILE1, LeaderboardTowerX, y);
}

void Leaderboard::DrawOverlay(Kavo::Graphics* g) {
    g->SetDrawMode(Kavo::DrawMode::Additive);
    g->SetColorizeImages(true);
    g->SetColor(kTabGlow);
    for (Kavo::ButtonWidget* button : mTabButtons) {
        // Null slots are tabs that were not made.
        if (button == nullptr || !button->IsPressed() || button->mOverImage == nullptr) continue;
        // The button's position is already relative to this widget, so it needs no scroll
        // correction.
        g->DrawImage(button->mOverImage, button->mX, button->mY);
    }
    g->SetColorizeImages(false);
    g->SetDrawMode(Kavo::DrawMode::Normal);
    g->SetColor(Kavo::Color::White);
    if (mNotice == nullptr) return;
    // The notice shows at the top of the visible part of the scene.
    g->Translate(mX, -mY);
    // Updated here, right before it is drawn, so the notice advances per draw.
    mNotice->Update();
    mNotice->Draw(g);
    // Undoes the shift before the notice can be dropped, so later drawing is not displaced.
    g->Translate(-mX, mY);
    // Starting from 200, the counter falls below zero on the 201st draw, which is the last to show
    // the notice.
    if (--mNoticeDrawsLeft < 0) mNotice.reset();
}
