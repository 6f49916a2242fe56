#include "game/screens/buttons/FenkHyperLinkWidget.h"

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

FenkHyperLinkWidget::FenkHyperLinkWidget(int32_t id, ButtonListener* listener) : HyperlinkWidget(id, listener) {}

void FenkHyperLinkWidget::Draw(Graphics* g) {
    if (mFont == nullptr) {
        auto* app = mWidgetManager != nullptr ? dynamic_cast<KavoAppBase*>(mWidgetManager->GetApp()) : nullptr;
        // The button keeps a copy of what it is given, so the made font goes once it has been copied.
        SysFont font(app, "Arial Unicode MS", 10, 0, false, false, false);
        SetFont(&font);
    }
    if (mFont == nullptr) return;
    const int32_t width = mFont->StringWidth(mLabel);
    const int32_t x = (mWidth - width) / 2;
    const int32_t y = (mHeight + mFont->GetAscent()) / 2 - mLabelRaise;
    g->SetColor(GetTextColor());
    g->SetFont(mFont);
    g->DrawString(mLabel, x, y);
    for (int32_t line = 0; line < mUnderlineSize; ++line) g->FillRect(x, y + mUnderlineOffset + line, width, 1);
}

}  // namespace Kavo
