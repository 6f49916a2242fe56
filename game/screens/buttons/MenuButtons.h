#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/DialogButton.h"

namespace Kavo {
class ButtonListener;
class Font;
class Graphics;
class Image;
}  // namespace Kavo

/// A dialog button in the three-piece stone look; the usual button of the game's dialogs.
class FenkStoneButton : public Kavo::DialogButton {
public:
    FenkStoneButton(Kavo::Image* componentImage, int32_t id, Kavo::ButtonListener* listener);

    /// The label is the translation of `key`.
    void SetLabel(const std::wstring& key);
    void Draw(Kavo::Graphics* g) override;
};

/// A dialog button drawn from state pictures with a tint (colour 5), a fading highlight, a font of its own for the
/// highlighted label and offsets for the pressed look. The buttons of the main menu and the award screen.
class NewFenkButton : public Kavo::DialogButton {
public:
    static constexpr int32_t kTintColor = 5;

    NewFenkButton(Kavo::Image* componentImage, int32_t id, Kavo::ButtonListener* listener);

    void SetLabel(const std::wstring& key);
    void Draw(Kavo::Graphics* g) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDown(int32_t x, int32_t y, int32_t buttonNum, int32_t clickCount) override;
    bool IsPointVisible(int32_t x, int32_t y) const override;

    /// The down look shows now: pressed over the button, or pressed this frame, and not disabled; inverted swaps.
    bool ShowsDown() const;

    Kavo::Font* mOverFont = nullptr;  // not owned; null draws the highlighted label in the button's font
    int32_t mDownLabelOffsetX = 0;
    int32_t mDownLabelOffsetY = 0;
    int32_t mImageOffsetX = 0;
    int32_t mImageOffsetY = 0;
    /// A press shows the down look on the next draw even before the button counts as over; every draw clears it.
    bool mForceDownOnce = false;
    /// The hit test takes the four corners (clockwise on screen) instead of the rectangle.
    bool mPolygonHitTest = false;
    std::array<KavoVector2, 4> mCorners{};

private:
    /// Draws a state when it is usable; false when it is not.
    bool DrawState(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TRect<int32_t>& rect, int32_t x, int32_t y);
};

/// A stone button with no component image whose label is the translation of `labelKey`, `StoneButtonHeight` high.
FenkStoneButton* MakeFenkStoneButton(int32_t id, Kavo::ButtonListener* listener, const std::wstring& labelKey);

/// A button sized to `image` (0 x 0 without one) with its three pictures, the label's translation and a copy of
/// `font` (`FONT_ONDRELVOSK12` for null).
NewFenkButton* MakeNewFenkButton(int32_t id, Kavo::ButtonListener* listener, const std::wstring& labelKey,
                                 Kavo::Font* font, Kavo::Image* image, Kavo::Image* overImage, Kavo::Image* downImage);
