/*
 * Shows one of two pictures; a release and a call from code both go through SetChecked, which
 * marks the widget for redraw only when the state really changes.
 */
#include "framework/widgets/Checkbox.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/CheckboxListener.h"

namespace Kavo {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int32_t id, CheckboxListener* listener)
    : mId(id), mListener(listener), mUncheckedImage(uncheckedImage), mCheckedImage(checkedImage) {}

void Checkbox::SetChecked(bool checked) {
    if (mChecked == checked) return;
    mChecked = checked;
    MarkDirty();
}

// The state changes before the listener hears of it, so IsChecked already gives the new value.
void Checkbox::MouseUp(int32_t, int32_t, int32_t) {
    if (!mIsOver || mDisabled) return;
    SetChecked(!mChecked);
    if (mListener != nullptr) mListener->CheckboxChecked(mId, mChecked);
}

void Checkbox::Draw(Graphics* g) {
    if (Image* image = GetImage()) g->DrawImage(image, 0, 0);
}

}  // namespace Kavo
