#pragma once

#include <cstdint>

#include "framework/widgets/Widget.h"

namespace Kavo {

class Image;
class SliderListener;

/// A horizontal slider: a thumb that travels the width of the track, its left edge standing for a value from 0
/// (left end) to 1 (right end). A touch on the thumb drags it, keeping where it was grabbed; a touch elsewhere on
/// the track first centres the thumb under the finger. Every change is reported, and letting go reports the value
/// again, then the release.
class Slider : public Widget {
public:
    static constexpr int32_t kNoSound = -1;

    Slider(Image* trackImage, Image* thumbImage, int32_t id, SliderListener* listener);

    /// Clamps to 0..1 and reports the value when it changed.
    void SetValue(double value);
    double GetValue() const { return mValue; }
    /// The thumb's left edge in the slider's coordinates.
    int32_t GetThumbX() const;
    int32_t GetThumbWidth() const;

    using Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    /// The track, then the thumb's first cel at GetThumbX, both centred on the slider's height.
    void Draw(Graphics* g) override;

    int32_t mId;
    SliderListener* mListener;  // not owned; may be null
    Image* mTrackImage;         // not owned
    Image* mThumbImage;
    int32_t mReleaseSound = kNoSound;  // played through the application when the finger lets go

private:
    /// How far the thumb's left edge travels.
    int32_t GetTravel() const;
    void MoveThumbTo(int32_t thumbX);

    double mValue = 0.0;
    int32_t mGrabX = 0;  // where the finger holds the thumb, from its left edge
};

}  // namespace Kavo
