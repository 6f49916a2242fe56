#pragma once

#include <cstdint>
#include <string>

namespace Kavo {

/// The edit box's side of the platform text field: what the field reports while a box owns it. The box reads
/// the field's text with TextFieldBridge::GetText when editing ends.
class EditManagerDelegate {
public:
    virtual ~EditManagerDelegate() = default;

    virtual void EditingEnded() = 0;
    /// The field would replace `length` 16-bit units at `location` with the zero-terminated UTF-16 text; answers
    /// whether it may.
    virtual bool ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) = 0;
    /// The field would empty itself; answers whether it may.
    virtual bool ShouldClear() = 0;

protected:
    EditManagerDelegate() = default;
    EditManagerDelegate(const EditManagerDelegate&) = default;
    EditManagerDelegate& operator=(const EditManagerDelegate&) = default;
};

/// The one platform text field (and read-only text view) laid over the game while an edit box has the focus, so
/// that the player types on the platform's own keyboard. The platform installs its bridge; until it does,
/// Instance answers none and edit boxes take typing through KeyChar and KeyDown.
class TextFieldBridge {
public:
    virtual ~TextFieldBridge() = default;

    /// The bridge the platform installed, or null.
    static TextFieldBridge* Instance() { return sInstance; }
    /// Installs the platform's bridge (null removes it); not owned.
    static void Install(TextFieldBridge* bridge) { sInstance = bridge; }

    /// Lays the field over a widget's rectangle in game coordinates: `large` when the rectangle is in 1024x768
    /// layout units; `setFrames` also sizes the field and the view.
    virtual void PlaceTextField(int32_t x, int32_t y, int32_t width, int32_t height, bool large, bool setFrames) = 0;
    virtual void SetText(const std::wstring& text) = 0;
    /// The field's text, zero-terminated, in a buffer the next call overwrites.
    virtual const char32_t* GetText() = 0;
    /// The field's text length in 16-bit units.
    virtual int32_t GetTextLength() = 0;
    virtual void SetTextColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) = 0;
    virtual void SetBackgroundColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) = 0;
    /// The box the field reports to; not owned.
    virtual void SetDelegate(EditManagerDelegate* editDelegate) = 0;
    virtual void SetEnablesReturnKeyAutomatically(bool enables) = 0;
    virtual void SetKeyboardType(int32_t type) = 0;
    virtual void SetAutocapitalizationType(int32_t type) = 0;
    virtual void SetBorderStyle(int32_t style) = 0;
    virtual void SetReturnKeyType(int32_t type) = 0;
    virtual void ShowTextField() = 0;
    /// Hides the field and forgets its delegate.
    virtual void HideTextField() = 0;
    /// Whether the field was placed for the interface orientation now in force.
    virtual bool IsPlacedForOrientation() = 0;
    virtual bool IsShown() = 0;
    /// Shows the read-only text view with a text.
    virtual void Show(const std::wstring& text) = 0;
    virtual void Hide() = 0;
    /// The field's reports, passed to its delegate; without one nothing happens and both questions answer false.
    virtual void EditingEnded() = 0;
    virtual bool ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) = 0;
    virtual bool ShouldClear() = 0;
    /// Empties the field and the focused box's text when the box's should-clear agrees; false without a box or
    /// when it refuses.
    virtual bool ClearFocusedText() = 0;

protected:
    TextFieldBridge() = default;
    TextFieldBridge(const TextFieldBridge&) = default;
    TextFieldBridge& operator=(const TextFieldBridge&) = default;

private:
    static inline TextFieldBridge* sInstance = nullptr;
};

}  // namespace Kavo
