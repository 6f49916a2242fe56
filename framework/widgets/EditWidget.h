#pragma once

#include <cstdint>
#include <string>

#include "framework/widgets/TextFieldBridge.h"
#include "framework/widgets/Widget.h"

namespace Kavo {

class EditListener;
class Font;

/// The colours of an edit box, by index; the background and outline are drawn only when not transparent.
enum class EditColor : int32_t {
    Background = 0,
    Outline = 1,
    Text = 2,  // also the caret
};

/// A one-line text box. With the focus it types: through the platform's text field laid over it when the
/// platform has one (the field reports each change here first), else through KeyChar and KeyDown, by the same
/// rules. Every change asks the listener's filters and the length limit first, and one refusal undoes the
/// whole change. The box draws its own text and caret, so what the player sees is the same either way.
class EditWidget : public Widget, public EditManagerDelegate {
public:
    static constexpr int32_t kNoLimit = -1;
    static constexpr int32_t kTextInset = 4;           // from the left edge to the text
    static constexpr int32_t kCaretBlinkUpdates = 50;  // the caret shows, then hides, this long
    static constexpr int32_t kFieldTextLimit = 256;    // units read back from the platform field
    static constexpr char32_t kFirstTypedCharacter = 32;
    static constexpr char32_t kDeleteCharacter = 127;

    EditWidget(int32_t id, EditListener* listener);
    ~EditWidget() override;

    /// Sets the text from code, past the filters; the caret goes to its end. While the platform field shows,
    /// the field takes the text too.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mString; }
    int32_t GetCursorPos() const { return mCursorPos; }
    /// The caret shows while the box has the focus, blinking.
    bool IsCaretShown() const;
    /// Pixels the text is scrolled left by to keep the caret in view, for a caret at the given text width.
    int32_t GetTextScroll(int32_t caretX) const;
    /// The platform field shows for this box.
    bool IsFieldActive() const { return mFieldActive; }

    /// Keeps a copy of the font (none for null) in place of the one held.
    void SetFont(Font* font);
    /// The background and the outline where they are not transparent, then the text 4 px in, scrolled to keep
    /// the caret in view, and the caret while it shows.
    void Draw(Graphics* g) override;

    void Update() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t character) override;
    void KeyDown(KeyCode key) override;
    using Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;

    // What the platform field reports.
    void EditingEnded() override;
    bool ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) override;
    bool ShouldClear() override;

    int32_t mId;
    EditListener* mEditListener;      // not owned; may be null
    Font* mFont = nullptr;            // the box's own copy; without one only the caret shows
    int32_t mMaxChars = kNoLimit;     // above 0: the text holds no more characters than this
    bool mReturnKeyAlwaysOn = false;  // the platform keyboard's return key works while the box is empty
    int32_t mAutocapitalization = 0;  // the platform keyboard's capitalisation; 1 capitalises words
    bool mLayoutCoordinates = false;  // the rectangle is in 1024x768 layout units, for placing the field
    int32_t mKeyboardType = 0;        // the platform keyboard's kind, border and return key
    int32_t mBorderStyle = 0;
    int32_t mReturnKeyType = 0;

private:
    /// Replaces `length` characters at `position` with the text, if every filter agrees. `key` is the key that
    /// asks for the change, or kNoKey.
    bool TryChange(int32_t position, int32_t length, const std::wstring& inserted, int32_t key);
    bool Allows(int32_t position, int32_t length, const std::wstring& inserted, int32_t key,
                const std::wstring& result) const;
    void MoveCursor(int32_t position);
    /// Shows the platform field over the box and hands it the text, the colours and the settings.
    void ShowField();
    void LeaveField();
    void PlaceField(bool setFrames);
    /// The next sibling after this box that takes the focus, going round; null when there is none.
    Widget* NextFocusSibling() const;

    static constexpr int32_t kNoKey = -1;

    std::wstring mString;
    int32_t mCursorPos = 0;
    int32_t mBlinkStart = 0;  // the update count when the caret last showed afresh
    bool mFieldActive = false;
    bool mFieldDelegate = false;  // the platform field reports to this box, shown or not
};

}  // namespace Kavo
