/*
 * Draws a dialog's button from the pressed and highlighted state that ButtonWidget keeps. Draw
 * picks one of three faces, by what the button has: the component image, its state pictures or a
 * bevel made of plain rectangles. The label follows in each case, and GetContentOffset supplies
 * the shift that it shares with the two picture faces.
 */
#include "framework/widgets/DialogButton.h"

#include <array>
#include <cstddef>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetDrawing.h"

namespace Kavo {

namespace {

// Indexed by DialogButtonColor, so the order must match that enum. Dialog replaces the first two
// with its own button text colours.
constexpr std::array kDefaultColors = {
    Color::White, Color::White, Color::Black, Color::White, Color(132, 132, 132), Color(212, 212, 212),
};

}  // namespace

DialogButton::DialogButton(Image* componentImage, int32_t id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    for (size_t i = 0; i < kDefaultColors.size(); ++i) SetColor(static_cast<int32_t>(i), kDefaultColors[i]);
}

DialogButton::Cel DialogButton::GetCel() const {
    // Pressed is tested first because a pressed button is also highlighted. A disabled button is
    // neither and shows the normal cel.
    if (IsPressed()) return Cel::Down;
    if (IsHighlighted()) return Cel::Over;
    return Cel::Normal;
}

TPoint<int32_t> DialogButton::GetContentOffset() const {
    if (!IsPressed()) return TPoint<int32_t>(0, 0);
    return TPoint<int32_t>(mTranslateX, mTranslateY);
}

void DialogButton::Draw(Graphics* g) {
    if (mHidden) return;
    const TPoint<int32_t> offset = GetContentOffset();
    if (mComponentImage != nullptr) {
        DrawThreeSlice(g, mComponentImage, mComponentImage->GetCelRect(static_cast<int32_t>(GetCel())),
                       TRect<int32_t>(offset.x, offset.y, mWidth, mHeight), false);
    } else if (HasNormalState()) {
        // A button of state pictures: the picture of its state, moved by the translate offset while pressed.
        ButtonLook look = GetLook();
        // The translate offset already moves the picture, so the look's own shift is dropped to
        // keep a pressed button from moving twice.
        look.mShift = 0;
        g->Translate(offset.x, offset.y);
        DrawFace(g, look);
        g->Translate(-offset.x, -offset.y);
    } else {
        DrawBevel(g);
    }
    Font* font = GetLabelFont();
    if (font == nullptr) return;
    const TPoint<int32_t> at = GetLabelPosition(font);
    g->SetFont(font);
    g->SetColor(GetColor(static_cast<int32_t>(GetLabelColor())));
    g->DrawString(mLabel, at.x + mTextOffsetX + offset.x, at.y + mTextOffsetY + offset.y);
}

// The face stays in place when pressed; the edges swap colours and the inner shadow is left out.
// The lit edges stop a pixel short, so the unlit ones own the top right and bottom left corners:
// at 100 by 24 the lit top covers x 0 to 98 and the unlit right edge is column 99.
void DialogButton::DrawBevel(Graphics* g) {
    const auto colour = [this](DialogButtonColor which) { return GetColor(static_cast<int32_t>(which)); };
    const bool pressed = IsPressed();
    const Color lit = colour(pressed ? DialogButtonColor::FaceShadow : DialogButtonColor::FaceHighlight);
    const Color unlit = colour(pressed ? DialogButtonColor::FaceHighlight : DialogButtonColor::FaceShadow);
    g->SetColor(colour(DialogButtonColor::FaceFill));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(lit);
    g->FillRect(0, 0, mWidth - 1, 1);
    g->FillRect(0, 0, 1, mHeight - 1);
    g->SetColor(unlit);
    g->FillRect(0, mHeight - 1, mWidth, 1);
    g->FillRect(mWidth - 1, 0, 1, mHeight);
    if (pressed) return;
    g->SetColor(colour(DialogButtonColor::FaceInnerShadow));
    g->FillRect(1, mHeight - 2, mWidth - 2, 1);
    g->FillRect(mWidth - 2, 1, 1, mHeight - 2);
}

}  // namespace Kavo
