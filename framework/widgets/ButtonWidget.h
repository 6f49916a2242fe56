#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"

namespace Kavo {

class ButtonListener;
class Font;
class Graphics;
class Image;

/// Which picture a button shows, in the order a button looks for one: the down state while pressed, the
/// disabled state, the over state fading in over the normal one, the over state, the normal one.
enum class ButtonFace : int32_t {
    None,  // no usable picture for the state: only the label shows
    Normal,
    Over,
    Down,
    Disabled,
    FadingOver,  // the over state drawn at the highlight level, over the normal state while below full
};

/// A face and the shift it is drawn at: a pressed button without a down picture sinks by a pixel.
struct ButtonLook {
    ButtonFace mFace = ButtonFace::None;
    int32_t mShift = 0;  // added to x and y
    bool operator==(const ButtonLook&) const = default;
};

/// Which of the button's colours draws the label.
enum class ButtonColor : int32_t {
    Label = 0,
    LabelHighlighted = 1,  // over or down
};

/// A push button. A touch-down on it enters and presses it (ButtonMouseEnter, then ButtonPress(id, 1)); while the
/// finger stays down over it the button ticks every update and reports each move; sliding off and back leaves and
/// enters again; a release over it depresses it and leaves. A disabled or hidden button reports nothing.
///
/// Its pictures may be separate images per state, or rectangles of the normal image used as a sheet: a state is
/// usable when it has an image or a rectangle of non-zero width. Pictures and fonts are not owned, except the
/// font copy the button keeps.
class ButtonWidget : public Widget {
public:
    static constexpr int32_t kLabelCentred = 0;
    static constexpr int32_t kLabelRight = 1;

    ButtonWidget(int32_t id, ButtonListener* listener);
    ~ButtonWidget() override;

    /// The finger that went down on the button is down over it, and the button is enabled.
    bool IsPressed() const { return mIsDown && mIsOver && !mDisabled; }
    /// Over it and enabled: the label takes its highlighted colour and the overlay shows.
    bool IsHighlighted() const { return mIsOver && !mDisabled; }
    bool HasNormalState() const { return mButtonImage != nullptr || mNormalRect.width != 0; }
    bool HasOverState() const { return mOverImage != nullptr || mOverRect.width != 0; }
    bool HasDownState() const { return mDownImage != nullptr || mDownRect.width != 0; }
    bool HasDisabledState() const { return mDisabledImage != nullptr || mDisabledRect.width != 0; }

    /// The picture the button shows now.
    ButtonLook GetLook() const;
    ButtonColor GetLabelColor() const;
    /// The overlay image is drawn additively over a highlighted button.
    bool ShowsOverlay() const { return mOverlayImage != nullptr && IsHighlighted(); }
    /// Where the label's baseline starts for a font: by the alignment across the width, and a little below the
    /// middle by the font's ascent.
    TPoint<int32_t> GetLabelPosition(Font* font) const;

    /// Keeps a copy of the font (none for null) in place of the one held.
    void SetFont(Font* font);

    /// The face of GetLook, the label over it, then the overlay while highlighted.
    void Draw(Graphics* g) override;

    void Update() override;
    void MouseEnter() override;
    void MouseLeave() override;
    using Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;

    int32_t mId;
    ButtonListener* mButtonListener;  // not owned; may be null
    std::wstring mLabel;
    int32_t mLabelJustify = kLabelCentred;
    Font* mFont = nullptr;          // the button's own copy; a label without one gets the system font
    Image* mButtonImage = nullptr;  // the normal picture, and the sheet the state rectangles cut from
    Image* mOverlayImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    TRect<int32_t> mNormalRect;
    TRect<int32_t> mOverRect;
    TRect<int32_t> mDownRect;
    TRect<int32_t> mDisabledRect;
    bool mInverted = false;        // swaps the up and down looks: a latched button
    bool mHidden = false;          // neither drawn nor reporting
    double mHighlightLevel = 0.0;  // 0 to 1: how far the over picture has faded in
    double mFadeOutRate = 0.0;     // per update; 0 or less drops the level at once
    double mFadeInRate = 0.0;      // per update while over; 0 or less shows the over picture without fading

protected:
    /// Whether the button may tell its listener anything.
    bool Reports() const { return mButtonListener != nullptr && !mDisabled && !mHidden && mVisible; }
    /// The font the label is drawn in; a button with a label and no font of its own gets the system font. Null
    /// for a button without a label and without a font.
    Font* GetLabelFont();
    /// Down, unless inverted: a latched button looks down while nobody presses it.
    bool LooksDown() const { return IsPressed() != mInverted; }
    /// The picture of a look, or nothing for `ButtonFace::None`.
    void DrawFace(Graphics* g, const ButtonLook& look);

private:
    void UpdateHighlight();
    /// One state's picture: its rectangle of the normal image (of its own image when there is no normal one),
    /// else its own image whole.
    void DrawState(Graphics* g, Image* image, const TRect<int32_t>& rect, int32_t shift);
};

}  // namespace Kavo
