#pragma once

#include <cstdint>
#include <string>

namespace host {
class TextField;
}  // namespace host

namespace Kavo {

class Graphics;

/// A colour of the platform's views: channels 0 to 1.
struct NativeColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    bool IsTransparent() const { return alpha <= 0; }
};

/// Where a native view sits over the game view and how it looks: sizes and positions in points of the view,
/// turned by `rotation` about its centre.
struct NativeViewLayout {
    float width = 10;
    float height = 10;
    float centerX = 5;
    float centerY = 5;
    float rotation = 0;  // radians; 0 is the identity transform
    float fontPoints = 24;
    float pixelsPerPoint = 1;  // game pixels, as last placed
    NativeColor textColor{0, 0, 0, 1};
    NativeColor backgroundColor;

    void SetFrame(float frameWidth, float frameHeight) {
        width = frameWidth;
        height = frameHeight;
    }
};

/// The tablet's names for the field's settings that the host keeps as they are given.
namespace native {
inline constexpr const char* kFontName = "Arial";
inline constexpr int32_t kClearButtonWhileEditing = 1;
inline constexpr int32_t kKeyboardNamePhonePad = 6;
inline constexpr int32_t kAutocorrectionOff = 1;
}  // namespace native

/// The application delegate's one single-line text field: its layout and settings, over the host view's text field,
/// which keeps the text and the caret and takes the typing while it is active.
class NativeTextField {
public:
    explicit NativeTextField(host::TextField& field) : mField(field) {}

    host::TextField& Field() { return mField; }
    NativeViewLayout mLayout;
    std::string mFontName = native::kFontName;
    int32_t mClearButtonMode = native::kClearButtonWhileEditing;
    int32_t mKeyboardType = native::kKeyboardNamePhonePad;
    int32_t mAutocorrectionType = native::kAutocorrectionOff;
    int32_t mBorderStyle = 0;
    int32_t mReturnKeyType = 0;
    bool mEnablesReturnKeyAutomatically = false;

private:
    host::TextField& mField;
};

/// The delegate's read-only, word-wrapped text view that dialogs show over the game.
class NativeTextView {
public:
    NativeViewLayout mLayout;
    std::string mFontName = native::kFontName;
    std::wstring mText;
    bool mShown = false;
    bool mEditable = false;
};

/// Draws the delegate's field while it takes typing and its text view while it is shown, over everything else:
/// each background and text only in a colour that is not transparent (the game's edit box gives the field clear
/// colours, so the box's own drawing shows), with the system font at the view's point size.
void DrawNativeTextInput(Graphics& g);

}  // namespace Kavo
