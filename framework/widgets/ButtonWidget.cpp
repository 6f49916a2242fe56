/*
 * Paints a button and reports pointer events to its listener. Draw has GetLook choose a face from
 * the pressed, disabled and highlight state, and DrawFace and DrawState turn that into a picture
 * or a part of a sheet; label and overlay follow on top. Update moves the highlight level that
 * drives the fade, while the mouse handlers request a repaint where the look may change.
 */
#include "framework/widgets/ButtonWidget.h"

#include <algorithm>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/WidgetDrawing.h"

namespace Kavo {

namespace {

// A pressed button with no down picture shows its over or normal picture sunk by this much.
constexpr int32_t kPressedShift = 1;
// The label's baseline sits at (height + ascent - ascent / kAscentShare - 1) / 2: the ascent less its accent room.
constexpr int32_t kAscentShare = 6;
constexpr double kOpaque = 255.0;

}  // namespace

ButtonWidget::ButtonWidget(int32_t id, ButtonListener* listener) : mId(id), mButtonListener(listener) {}

// The font in mFont belongs to the button; the listener does not and is left alone.
ButtonWidget::~ButtonWidget() {
    delete mFont;
}

void ButtonWidget::SetFont(Font* font) {
    ReplaceFontCopy(mFont, font);
    MarkDirty();
}

// Null, which makes Draw skip the label, comes back only when there is neither a font nor a text.
Font* ButtonWidget::GetLabelFont() {
    if (mFont == nullptr && mLabel.empty()) return nullptr;
    return FallbackLabelFont(mFont);
}

// In a button 100 wide, a label of 40 starts at 30 when centred and at 60 when right-justified.
// One wider than the button gets a negative x and sticks out.
TPoint<int32_t> ButtonWidget::GetLabelPosition(Font* font) const {
    const int32_t width = font->StringWidth(mLabel);
    int32_t x = 0;
    if (mLabelJustify == kLabelCentred) x = (mWidth - width) / 2;
    if (mLabelJustify == kLabelRight) x = mWidth - width;
    const int32_t ascent = font->GetAscent();
    // For a height of 40 and an ascent of 18 this is (40 + 18 - 3 - 1) / 2 = 27.
    return TPoint<int32_t>(x, (mHeight + ascent - ascent / kAscentShare - 1) / 2);
}

void ButtonWidget::Draw(Graphics* g) {
    if (mHidden) return;
    DrawFace(g, GetLook());
    if (Font* font = GetLabelFont()) {
        // A pressed label sinks with the picture, down picture or not.
        const int32_t shift = LooksDown() ? kPressedShift : 0;
        const TPoint<int32_t> at = GetLabelPosition(font);
        g->SetFont(font);
        g->SetColor(GetColor(static_cast<int32_t>(GetLabelColor())));
        g->DrawString(mLabel, at.x + shift, at.y + shift);
    }
    if (ShowsOverlay()) {
        g->SetDrawMode(DrawMode::Additive);
        // A width of 0 means no rectangle is set. Otherwise the overlay is cut with the normal
        // state's rectangle, so it has to share that layout.
        if (mNormalRect.width != 0) {
            g->DrawImage(mOverlayImage, 0, 0, mNormalRect);
        } else {
            g->DrawImage(mOverlayImage, 0, 0);
        }
        g->SetDrawMode(DrawMode::Normal);
    }
}

void ButtonWidget::DrawFace(Graphics* g, const ButtonLook& look) {
    switch (look.mFace) {
        case ButtonFace::None:
            return;
        case ButtonFace::Normal:
            DrawState(g, mButtonImage, mNormalRect, look.mShift);
            return;
        case ButtonFace::Over:
            DrawState(g, mOverImage, mOverRect, look.mShift);
            return;
        case ButtonFace::Down:
            DrawState(g, mDownImage, mDownRect, look.mShift);
            return;
        case ButtonFace::Disabled:
            DrawState(g, mDisabledImage, mDisabledRect, look.mShift);
            return;
        case ButtonFace::FadingOver:
            // The over picture fades in over the normal one, which it hides once whole.
            if (HasNormalState() && mHighlightLevel < 1.0) DrawState(g, mButtonImage, mNormalRect, 0);
            // Colorizing makes the colour's alpha act on the picture: a level of 0.2 gives 51. It
            // is switched off afterwards so that the overlay is not tinted too.
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, SaturatingToInt(mHighlightLevel * kOpaque)));
            DrawState(g, mOverImage, mOverRect, 0);
            g->SetColorizeImages(false);
            return;
    }
}

void ButtonWidget::DrawState(Graphics* g, Image* image, const TRect<int32_t>& rect, int32_t shift) {
    if (rect.width != 0) {
        // Rectangles refer to the button image as a shared sheet; a state's own image is cut only
        // when there is no button image.
        Image* sheet = mButtonImage != nullptr ? mButtonImage : image;
        if (sheet != nullptr) g->DrawImage(sheet, shift, shift, rect);
        return;
    }
    if (image != nullptr) g->DrawImage(image, shift, shift);
}

ButtonLook ButtonWidget::GetLook() const {
    if (LooksDown()) {
        if (HasDownState()) return {ButtonFace::Down, 0};
        if (HasOverState()) return {ButtonFace::Over, kPressedShift};
        if (HasNormalState()) return {ButtonFace::Normal, kPressedShift};
        return {};
    }
    if (mDisabled && HasDisabledState()) return {ButtonFace::Disabled, 0};
    // The level is tested before the highlight so that a button the pointer has left keeps fading
    // out. With no fade-in rate the level stays 0 and the next test shows the over picture at
    // once.
    if (mHighlightLevel > 0.0 && HasOverState()) return {ButtonFace::FadingOver, 0};
    if (IsHighlighted() && HasOverState()) return {ButtonFace::Over, 0};
    if (HasNormalState()) return {ButtonFace::Normal, 0};
    return {};
}

ButtonColor ButtonWidget::GetLabelColor() const {
    return LooksDown() || IsHighlighted() ? ButtonColor::LabelHighlighted : ButtonColor::Label;
}

void ButtonWidget::Update() {
    Widget::Update();
    UpdateHighlight();
    if (IsPressed() && Reports()) mButtonListener->ButtonDownTick(mId);
}

void ButtonWidget::UpdateHighlight() {
    const double before = mHighlightLevel;
    // A button held with the pointer outside it keeps its level. An out rate of 0 drops the level
    // straight to 0.
    if (!mIsDown && !mIsOver && mHighlightLevel > 0.0) {
        mHighlightLevel = mFadeOutRate > 0.0 ? std::max(0.0, mHighlightLevel - mFadeOutRate) : 0.0;
    } else if (mIsOver && mFadeInRate > 0.0 && mHighlightLevel < 1.0) {
        // The cap stops overshoot: a rate of 0.3 runs 0.3, 0.6, 0.9, 1.0.
        mHighlightLevel = std::min(1.0, mHighlightLevel + mFadeInRate);
    }
    if (mHighlightLevel != before) MarkDirty();
}

void ButtonWidget::MouseEnter() {
    MarkDirty();
    if (Reports()) mButtonListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    MarkDirty();
    if (Reports()) mButtonListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseDown(int32_t, int32_t, int32_t clickCount) {
    MarkDirty();
    // By default the listener's form with a click count passes on to the plain one, so overriding
    // either is enough.
    if (Reports()) mButtonListener->ButtonPress(mId, clickCount);
}

void ButtonWidget::MouseUp(int32_t, int32_t, int32_t) {
    MarkDirty();
    // Letting go outside the button reports nothing, which lets the user back out of a press.
    if (mIsOver && Reports()) mButtonListener->ButtonDepress(mId);
}

void ButtonWidget::MouseDrag(int32_t x, int32_t y) {
    if (mIsOver && Reports()) mButtonListener->ButtonMouseMove(mId, x, y);
}

}  // namespace Kavo
