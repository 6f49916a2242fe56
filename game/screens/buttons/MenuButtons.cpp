/*
 * Draws the game's two kinds of dialog button and builds them ready for a screen to place. Both
 * translate their label key at the moment it is set, so the key itself is not kept. The picture
 * button asks ShowsDown for its look, draws a picture through DrawState and puts the label on top.
 * A press latched by either MouseDown lasts until the next visible draw uses it up. The two Make
 * functions allocate with new, and the button they return is the caller's to delete.
 */
#include "game/screens/buttons/MenuButtons.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/StringTable.h"
#include "game/screens/GameButton.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kStoneButtonBuiltHeight = 30;

}  // namespace

FenkStoneButton::FenkStoneButton(Kavo::Image* componentImage, int32_t id, Kavo::ButtonListener* listener)
    : DialogButton(componentImage, id, listener) {
    mHeight = kStoneButtonBuiltHeight;
}

void FenkStoneButton::SetLabel(const std::wstring& key) {
    mLabel = StringTable::Translate(key);
}

void FenkStoneButton::Draw(Kavo::Graphics* g) {
    if (mHidden) return;
    // The comparison swaps the two looks for an inverted button. Disabled counts as not pressed,
    // so a button that is both disabled and inverted draws down.
    const bool down = mInverted != (mIsDown && mIsOver && !mDisabled);
    DrawStoneButton(g, 0, 0, mWidth, mHeight, down, mIsOver, mLabel);
}

NewFenkButton::NewFenkButton(Kavo::Image* componentImage, int32_t id, Kavo::ButtonListener* listener)
    : DialogButton(componentImage, id, listener) {
    SetColor(kTintColor, Kavo::Color::White);
}

void NewFenkButton::SetLabel(const std::wstring& key) {
    mLabel = StringTable::Translate(key);
}

void NewFenkButton::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    // A press and release that both fall between two draws would otherwise never be seen; the
    // latch gives them one drawn frame.
    mForceDownOnce = true;
    DialogButton::MouseDown(x, y, clickCount);
}

void NewFenkButton::MouseDown(int32_t x, int32_t y, int32_t buttonNum, int32_t clickCount) {
    mForceDownOnce = true;
    DialogButton::MouseDown(x, y, buttonNum, clickCount);
}

bool NewFenkButton::IsPointVisible(int32_t x, int32_t y) const {
    if (!mPolygonHitTest) return DialogButton::IsPointVisible(x, y);
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    for (size_t i = 0; i < mCorners.size(); ++i) {
        const KavoVector2& from = mCorners[i];
        const KavoVector2& to = mCorners[(i + 1) % mCorners.size()];
        // The cross product of the edge and the point is negative outside the edge. For a top edge
        // from (0,0) to (10,0), the point (5,5) gives 50 and passes, while (5,-1) gives -10 and
        // fails. A point on the edge gives 0 and counts as inside. The corners must form a convex
        // shape; left at zero, they accept every point.
        if (-(to.y - from.y) * (px - from.x) + (to.x - from.x) * (py - from.y) < 0.0f) return false;
    }
    return true;
}

bool NewFenkButton::ShowsDown() const {
    return (((mIsDown && mIsOver) || mForceDownOnce) && !mDisabled) != mInverted;
}

bool NewFenkButton::DrawState(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TRect<int32_t>& rect, int32_t x,
                              int32_t y) {
    // A rect with a width is a cell, cut from the normal picture when there is one and otherwise
    // from the state's own image. It counts as usable even when there is no sheet to draw.
    if (rect.width != 0) {
        Kavo::Image* sheet = mButtonImage != nullptr ? mButtonImage : image;
        if (sheet != nullptr) g->DrawImage(sheet, x, y, rect);
        return true;
    }
    if (image == nullptr) return false;
    g->DrawImage(image, x, y);
    return true;
}

void NewFenkButton::Draw(Kavo::Graphics* g) {
    if (mHidden) return;
    const bool down = ShowsDown();
    // Cleared only after ShowsDown has read it. A hidden button has returned by now, so its latch
    // waits until it is shown.
    mForceDownOnce = false;

    int32_t labelX = mTextOffsetX + mTranslateX;
    int32_t labelY = mTextOffsetY + mTranslateY;
    if (mFont != nullptr) {
        // Measured in the normal font even when the label is then drawn in mOverFont, so the label
        // keeps its starting point when the font changes.
        const int32_t width = mFont->StringWidth(mLabel);
        if (mLabelJustify == kLabelCentred) labelX += (mWidth - width) / 2;
        if (mLabelJustify == kLabelRight) labelX += mWidth - width;
        const int32_t ascent = mFont->GetAscent();
        // With a height of 40 and an ascent of 18 this adds (40 + 18 - 3 - 1) / 2 = 27.
        labelY += (mHeight + ascent - ascent / 6 - 1) / 2;
    }

    const Kavo::Color tint = mColors.size() > kTintColor ? mColors[kTintColor] : Kavo::Color::White;
    g->SetColorizeImages(true);
    g->SetColor(tint);
    Kavo::Font* font = mFont;
    Kavo::Color labelColor = mColors.empty() ? Kavo::Color::White : mColors[0];
    const Kavo::Color overColor = mColors.size() > 1 ? mColors[1] : Kavo::Color::White;
    if (down) {
        const int32_t x = mImageOffsetX + mTranslateX;
        const int32_t y = mImageOffsetY + mTranslateY;
        // The first usable state wins: down, then over, then normal. A button with only a normal
        // picture still reacts, because the picture moves by mTranslateX and mTranslateY, which
        // the up look leaves out.
        if (!DrawState(g, mDownImage, mDownRect, x, y) && !DrawState(g, mOverImage, mOverRect, x, y)) {
            DrawState(g, mButtonImage, mNormalRect, x, y);
        }
        g->SetColorizeImages(false);
        font = mOverFont != nullptr ? mOverFont : mFont;
        labelColor = overColor;
        labelX += mDownLabelOffsetX;
        labelY += mDownLabelOffsetY;
    } else {
        const int32_t x = mImageOffsetX;
        const int32_t y = mImageOffsetY;
        if (mDisabled && HasDisabledState()) {
            DrawState(g, mDisabledImage, mDisabledRect, x, y);
        } else if (mHighlightLevel > 0.0 && HasOverState()) {
            // The normal picture lies under the over picture while that is still partly
            // transparent. A level of 0.5 gives an alpha of 127; at 1.0 the lower picture is left
            // out.
            if (HasNormalState() && mHighlightLevel < 1.0) DrawState(g, mButtonImage, mNormalRect, x, y);
            Kavo::Color faded = tint;
            faded.mAlpha = static_cast<int32_t>(mHighlightLevel * 255.0);
            g->SetColor(faded);
            DrawState(g, mOverImage, mOverRect, x, y);
        } else if (mIsOver && HasOverState()) {
            DrawState(g, mOverImage, mOverRect, x, y);
        } else if (HasNormalState()) {
            DrawState(g, mButtonImage, mNormalRect, x, y);
        }
        g->SetColorizeImages(false);
        // The label follows mIsOver and not the highlight level, so it switches at once while the
        // picture fades.
        if (mIsOver) {
            font = mOverFont != nullptr ? mOverFont : mFont;
            labelColor = overColor;
        }
    }
    if (font == nullptr || mLabel.empty()) return;
    g->SetFont(font);
    g->SetColor(labelColor);
    g->DrawString(mLabel, labelX, labelY);
}

FenkStoneButton* MakeFenkStoneButton(int32_t id, Kavo::ButtonListener* listener, const std::wstring& labelKey) {
    auto* button = new FenkStoneButton(nullptr, id, listener);
    button->SetLabel(labelKey);
    // Replaces the height that the constructor set.
    button->mHeight = StoneButtonHeight;
    button->mTranslateX = 1;
    button->mTranslateY = 1;
    button->mHasAlpha = true;
    button->mHasTransparencies = true;
    return button;
}

NewFenkButton* MakeNewFenkButton(int32_t id, Kavo::ButtonListener* listener, const std::wstring& labelKey,
                                 Kavo::Font* font, Kavo::Image* image, Kavo::Image* overImage, Kavo::Image* downImage) {
    auto* button = new NewFenkButton(nullptr, id, listener);
    button->SetFont(font != nullptr ? font : FONT_ONDRELVOSK12);
    button->SetLabel(labelKey);
    button->mWidth = image != nullptr ? image->GetWidth() : 0;
    button->mHeight = image != nullptr ? image->GetHeight() : 0;
    button->mButtonImage = image;
    button->mOverImage = overImage;
    button->mDownImage = downImage;
    button->mHasAlpha = true;
    button->mHasTransparencies = true;
    button->mTranslateX = 1;
    button->mTranslateY = 1;
    return button;
}
