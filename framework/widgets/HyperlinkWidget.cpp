/*
 * Draws a button's label as centred text with one-pixel underline rows as wide as the text, and
 * nothing without a label font.
 */
#include "framework/widgets/HyperlinkWidget.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace Kavo {

HyperlinkWidget::HyperlinkWidget(int32_t id, ButtonListener* listener) : ButtonWidget(id, listener) {}

void HyperlinkWidget::Draw(Graphics* g) {
    if (mHidden) return;
    Font* font = GetLabelFont();
    if (font == nullptr) return;
    const int32_t width = font->StringWidth(mLabel);
    const int32_t x = (mWidth - width) / 2;
    // With height 40 and ascent 12 the baseline is 26, so the ascent spans 14 to 26, centred.
    const int32_t y = (mHeight + font->GetAscent()) / 2;
    g->SetColor(GetTextColor());
    g->SetFont(font);
    g->DrawString(mLabel, x, y);
    for (int32_t line = 0; line < mUnderlineSize; ++line) g->FillRect(x, y + mUnderlineOffset + line, width, 1);
}

}  // namespace Kavo
