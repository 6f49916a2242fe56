#pragma once

#include <cstdint>

#include "framework/widgets/EditWidget.h"

namespace Kavo {
class Checkbox;
class CheckboxListener;
class EditListener;
class Graphics;
}  // namespace Kavo

/// The game's text box: the first letter typed is upper-cased, and Escape also reaches the dialog holding it.
class FenkEditWidget : public Kavo::EditWidget {
public:
    FenkEditWidget(int32_t id, Kavo::EditListener* listener, Kavo::Widget* dialog);
    ~FenkEditWidget() override;

    void KeyChar(wchar_t character) override;
    void KeyDown(Kavo::KeyCode key) override;

    Kavo::Widget* mDialog;  // not owned
    bool mCapitalizeNext = true;
};

/// A game text box in `FONT_ONDRELVOSK16` with the dialogs' transparent background and black text.
FenkEditWidget* CreateEditWidget(int32_t id, Kavo::EditListener* listener, Kavo::Widget* dialog);
/// The stone frame around a box, reaching `EditBoxFrameOutset` beyond it; nothing for none.
void DrawEditBox(Kavo::Graphics* g, const Kavo::EditWidget* widget);
/// An option check box in the options' pictures, already checked or not.
Kavo::Checkbox* MakeCheckbox(int32_t id, Kavo::CheckboxListener* listener, bool checked);

/// The local day number: days since 1 January 2000 for every date from 2001 on.
int32_t GetDaysSince2000();
/// The same for a calendar year and a day of that year (0 for 1 January).
int32_t DaysSince2000(int32_t year, int32_t dayOfYear);
