#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {
class Graphics;
class Image;
}  // namespace Kavo

/// The board's four buttons; the numbers are their button ids.
enum class BoardButtonRole : int32_t {
    Menu = 0,
    Extra = 1,        // the zen garden's shop, or the next onslaught's start on last-stand levels
    ViewRivuvov = 2,  // the look at the street on last-stand levels
    Side = 3,         // the mallet, right of the shovel bank
};
inline constexpr int32_t kBoardButtonCount = 4;

/// A button the board owns, places and draws. Its look is the front end's: `game/screens` lies above the board, so
/// the application hands the board a maker (`BoardCarry::makeButton`) that wraps the front end's button in this
/// interface; a board without a maker has none. The board sets the fields, the button draws itself from them and
/// takes the context's colour and colourising as they stand.
class BoardButton {
public:
    virtual ~BoardButton() = default;
    virtual void Draw(Kavo::Graphics* g) = 0;
    virtual void Update() = 0;

    Kavo::TRect<int32_t> mRect;  // board coordinates
    std::wstring mLabel;         // a string key, translated when drawn
    Kavo::Image* mNormalImage = nullptr;
    bool mStoneLook = false;
    bool mHidden = false;
    bool mDisabled = false;
    bool mLocked = false;  // stays as it is set: the board does not enable it with play
    /// The pointer at the last update: over the button, and a pointer button down anywhere. Over lights it, over
    /// and pressed draw it down; a press the board acts on clears both.
    bool mOver = false;
    bool mPressed = false;

    /// The button takes a touch at the point (board coordinates): shown, enabled and holding it.
    bool IsUnder(int32_t x, int32_t y) const {
        return !mHidden && !mDisabled && x >= mRect.x && x < mRect.x + mRect.width && y >= mRect.y &&
               y < mRect.y + mRect.height;
    }
    /// Shows or hides the button and enables or disables it together.
    void Show(bool shown) {
        mHidden = !shown;
        mDisabled = !shown;
    }
};
