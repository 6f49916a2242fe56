/*
 * Turns presses and drags into a value from 0 to 1 and draws the thumb at the place that value
 * gives. The value is the only stored position: the thumb's left edge is derived from it, and a
 * finger position is converted back through MoveThumbTo and SetValue. MouseDown records where the
 * thumb is held, and the drags that follow rely on it.
 */
#include "framework/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/SliderListener.h"
#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

Slider::Slider(Image* trackImage, Image* thumbImage, int32_t id, SliderListener* listener)
    : mId(id), mListener(listener), mTrackImage(trackImage), mThumbImage(thumbImage) {}

void Slider::SetValue(double value) {
    const double clamped = std::clamp(value, 0.0, 1.0);
    // Compares after clamping, so pulling further past an end neither redraws nor reports again.
    if (clamped == mValue) return;
    mValue = clamped;
    MarkDirty();
    if (mListener != nullptr) mListener->SliderValueChanged(mId, mValue);
}

int32_t Slider::GetThumbWidth() const {
    return mThumbImage != nullptr ? mThumbImage->GetCelWidth() : 0;
}

int32_t Slider::GetTravel() const {
    // A slider 300 wide with a thumb 40 wide has a travel of 260, so a value of 0.5 puts the thumb
    // at 130. Never negative, even when the thumb is wider than the slider.
    return std::max(0, mWidth - GetThumbWidth());
}

int32_t Slider::GetThumbX() const {
    return SaturatingToInt(std::round(mValue * GetTravel()));
}

void Slider::MoveThumbTo(int32_t thumbX) {
    const int32_t travel = GetTravel();
    // A track no wider than its thumb leaves the thumb nowhere to go.
    if (travel == 0) return;
    // Positions beyond either end give values outside 0 to 1, which SetValue clamps.
    SetValue(static_cast<double>(thumbX) / travel);
}

void Slider::MouseDown(int32_t x, int32_t, int32_t) {
    const int32_t thumbX = GetThumbX();
    const int32_t thumbWidth = GetThumbWidth();
    // Grabbing the thumb itself changes no value; the offset kept here stops it from jumping under
    // the finger at the first drag.
    if (x >= thumbX && x < thumbX + thumbWidth) {
        mGrabX = x - thumbX;
        return;
    }
    // With the thumb at 130 and 40 wide, a press at 200 misses it. The grab point becomes 20, the
    // thumb moves to 180 and the value to 180 / 260, about 0.69.
    mGrabX = thumbWidth / 2;
    MoveThumbTo(x - mGrabX);
}

void Slider::MouseDrag(int32_t x, int32_t) {
    if (mIsDown) MoveThumbTo(x - mGrabX);
}

void Slider::MouseUp(int32_t, int32_t, int32_t) {
    // The listener may close whatever holds the slider: what the sound needs is read first.
    WidgetAppLink* app = mWidgetManager != nullptr ? mWidgetManager->GetApp() : nullptr;
    const int32_t sound = mReleaseSound;
    if (mListener != nullptr) {
        // Copies, so that the second call needs nothing from the slider if the first one led to
        // its removal.
        const int32_t id = mId;
        const double value = mValue;
        SliderListener* listener = mListener;
        listener->SliderValueChanged(id, value);
        listener->SliderReleased(id, value);
    }
    if (sound != kNoSound && app != nullptr) app->PlaySample(sound);
}

void Slider::Draw(Graphics* g) {
    if (mTrackImage != nullptr) g->DrawImage(mTrackImage, 0, (mHeight - mTrackImage->GetHeight()) / 2);
    if (mThumbImage != nullptr) {
        g->DrawImageCel(mThumbImage, GetThumbX(), (mHeight - mThumbImage->GetCelHeight()) / 2, 0);
    }
}

}  // namespace Kavo
