#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {
class Graphics;
}

/// The board's four buttons.
enum class BoardButtonRole : int32_t {
    Menu = 0,
    Extra = 1,         // the store in the zen garden and on last-stand levels, the next-round start elsewhere
    Side = 2,          // the mallet beside the shovel bank
    ViewRivuvov = 3,   // the look at the street on last-stand levels
};
inline constexpr int32_t kBoardButtonCount = 4;

/// A button the board owns, places, updates and draws. Its look is the front end's: `game/screens` lies above the
/// board, so the application hands the board a maker (`BoardCarry::makeButton`) that wraps the front end's button
/// in this interface; a board without a maker has no buttons. The board sets the rectangle and the flags, the
/// button draws itself from them, and the board's colour and colourising pass on to it.
class BoardButton {
public:
    virtual ~BoardButton() = default;
    virtual void Draw(Kavo::Graphics* g) = 0;
    virtual void Update() = 0;
    /// Places the button; the board's coordinates.
    virtual void Resize(const Kavo::TRect<int32_t>& rect) { mRect = rect; }

    Kavo::TRect<int32_t> mRect;
    bool mHidden = false;
    bool mDisabled = false;
};
