#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/widgets/TextFieldBridge.h"

namespace Kavo {

class NativeTextField;
class NativeTextView;

/// The platform's text-field bridge: it lays the application delegate's native text field and text view over the
/// game, passes the field's reports to the focused edit box, and reads the field's text back. Made on first use
/// and never destroyed; the delegate installs it at launch. Main thread only.
class iPhoneOSTextFieldBridge final : public TextFieldBridge {
public:
    /// `GetText`'s buffer: 1024 bytes, so at most this many characters and a terminator.
    static constexpr int32_t kMaxTextLength = 255;
    /// Layout units per point: the long side of the application over these, for large and for small layouts.
    static constexpr float kLargeLayoutPoints = 768.0f;
    static constexpr float kSmallLayoutPoints = 320.0f;
    /// The field is a little narrower than its box, so the box's outline shows.
    static constexpr float kFieldWidthShare = 0.95f;
    static constexpr float kLargeFontPoints = 22.0f;
    static constexpr float kSmallFontPoints = 24.0f;
    /// How far the text view sits from the field's centre in the landscape orientations, in points.
    static constexpr float kTextViewOffset = 8.0f;

    /// Landscape right, the orientation the game starts in.
    static constexpr int kStartOrientation = 3;

    static iPhoneOSTextFieldBridge& Instance();

    void PlaceTextField(int32_t x, int32_t y, int32_t width, int32_t height, bool large, bool setFrames) override;
    void SetText(const std::wstring& text) override;
    const char32_t* GetText() override;
    int32_t GetTextLength() override;
    void SetTextColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) override;
    void SetBackgroundColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) override;
    void SetDelegate(EditManagerDelegate* editDelegate) override { mDelegate = editDelegate; }
    void SetEnablesReturnKeyAutomatically(bool enables) override;
    void SetKeyboardType(int32_t type) override;
    void SetAutocapitalizationType(int32_t type) override;
    void SetBorderStyle(int32_t style) override;
    void SetReturnKeyType(int32_t type) override;
    void ShowTextField() override;
    void HideTextField() override;
    bool IsPlacedForOrientation() override;
    bool IsShown() override { return mShown; }
    void Show(const std::wstring& text) override;
    void Hide() override;
    void EditingEnded() override;
    bool ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) override;
    bool ShouldClear() override;
    bool ClearFocusedText() override;

    /// The game rectangle the field was last placed over, in game pixels.
    const std::array<int32_t, 4>& GetPlacedRect() const { return mPlacedRect; }

private:
    iPhoneOSTextFieldBridge() = default;

    int mOrientation = kStartOrientation;
    EditManagerDelegate* mDelegate = nullptr;  // not owned
    bool mShown = false;
    std::array<int32_t, 4> mPlacedRect{};
    std::array<char32_t, kMaxTextLength + 1> mTextBuffer{};
};

/// The delegate's field and view, or null before launch.
NativeTextField* SharedTextField();
NativeTextView* SharedTextView();

}  // namespace Kavo
