/*
 * Builds the text boxes and check boxes that dialogs share, draws the frame around a text box, and
 * turns dates into a running day number. The caller owns the widgets it gets back. The frame is
 * not part of the text box, so the dialog holding one calls DrawEditBox from its own Draw.
 */
#include "game/dialogs/DialogHelpers.h"

#include <array>
#include <cwctype>

#include "framework/platform/ios/PlatformGlue.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/WidgetFlags.h"
#include "game/app/LayoutConstants.h"
#include "game/screens/GameButton.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Red, green, blue and alpha; a row's position is the colour number passed to SetColor.
constexpr std::array<std::array<int32_t, 4>, 5> kEditColors = {{
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 255},
    {255, 255, 255, 255},
    {0, 0, 0, 255},
}};
constexpr int32_t kBaseYear = 2000;
constexpr int32_t kDaysPerYear = 365;

}  // namespace

FenkEditWidget::FenkEditWidget(int32_t id, Kavo::EditListener* listener, Kavo::Widget* dialog)
    : EditWidget(id, listener), mDialog(dialog) {}

FenkEditWidget::~FenkEditWidget() = default;

void FenkEditWidget::KeyChar(wchar_t character) {
    // A digit or a space leaves the flag set, so typing 1ab gives 1Ab.
    if (mCapitalizeNext && std::iswalpha(static_cast<wint_t>(character)) != 0) {
        character = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(character)));
        mCapitalizeNext = false;
    }
    EditWidget::KeyChar(character);
}

void FenkEditWidget::KeyDown(Kavo::KeyCode key) {
    EditWidget::KeyDown(key);
    if (key == Kavo::KeyCode::Escape && mDialog != nullptr) mDialog->KeyDown(key);
}

FenkEditWidget* CreateEditWidget(int32_t id, Kavo::EditListener* listener, Kavo::Widget* dialog) {
    auto* widget = new FenkEditWidget(id, listener, dialog);
    widget->SetFont(FONT_ONDRELVOSK16);
    for (size_t i = 0; i < kEditColors.size(); ++i) {
        const auto& c = kEditColors[i];
        widget->SetColor(static_cast<int32_t>(i), Kavo::Color(c[0], c[1], c[2], c[3]));
    }
    return widget;
}

void DrawEditBox(Kavo::Graphics* g, const Kavo::EditWidget* widget) {
    if (widget == nullptr) return;
    // The outset's x and y move the corner out, while its width and height are added once and so
    // must cover both sides: 10 and 20 give a rim of 10 left and right.
    const Kavo::TRect<int32_t> frame(widget->mX - EditBoxFrameOutset.x, widget->mY - EditBoxFrameOutset.y,
                                     widget->mWidth + EditBoxFrameOutset.width,
                                     widget->mHeight + EditBoxFrameOutset.height);
    DrawImageBox(g, frame, IMAGE_EDITBOX, true);
}

Kavo::Checkbox* MakeCheckbox(int32_t id, Kavo::CheckboxListener* listener, bool checked) {
    auto* checkbox = new Kavo::Checkbox(IMAGE_OPTIONS_CHECKBOX0, IMAGE_OPTIONS_CHECKBOX1, id, listener);
    checkbox->SetChecked(checked);
    checkbox->mHasAlpha = true;
    checkbox->mHasTransparencies = true;
    return checkbox;
}

int32_t DaysSince2000(int32_t year, int32_t dayOfYear) {
    const int32_t y = year - kBaseYear;
    // The added 1 stands for the leap day of 2000, and the quotients count the later leap years
    // that have ended. 1 January 2005 gives 1825 + 1 - 0 + 0 + 1 + 0 = 1827.
    return kDaysPerYear * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + 1 + dayOfYear;
}

int32_t GetDaysSince2000() {
    int year = kBaseYear;
    int dayOfYear = 0;
    Kavo::GetLocalDate(Kavo::GetWallClockSeconds(), &year, &dayOfYear);
    return DaysSince2000(year, dayOfYear);
}
