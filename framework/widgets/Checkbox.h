#pragma once

#include <cstdint>

#include "framework/widgets/Widget.h"

namespace Kavo {

class CheckboxListener;
class Image;

/// A box the player ticks and unticks: a release over it toggles it and tells the listener. Setting it from code
/// reports nothing.
class Checkbox : public Widget {
public:
    Checkbox(Image* uncheckedImage, Image* checkedImage, int32_t id, CheckboxListener* listener);

    void SetChecked(bool checked);
    bool IsChecked() const { return mChecked; }
    /// The picture for the state it shows.
    Image* GetImage() const { return mChecked ? mCheckedImage : mUncheckedImage; }

    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    /// The picture of its state at its origin.
    void Draw(Graphics* g) override;

    int32_t mId;
    CheckboxListener* mListener;  // not owned; may be null
    Image* mUncheckedImage;       // not owned
    Image* mCheckedImage;
    bool mChecked = false;
};

}  // namespace Kavo
