#pragma once

#include "host/core/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// How typed letters are capitalised, as the tablet's keyboard does it.
enum class Autocapitalization : int32_t {
    None = 0,
    Words = 1,
    Sentences = 2,
    AllCharacters = 3,
};

/// What the text field asks and tells its owner. Locations and lengths count UTF-16 units, as the tablet's
/// strings do.
class TextFieldListener {
public:
    virtual ~TextFieldListener() = default;
    /// The field would replace `length` units at `location` with `replacement`; it changes only when this agrees.
    virtual bool ShouldChangeCharacters(int32_t location, int32_t length, std::u16string_view replacement) = 0;
    /// Return or keypad Enter was pressed.
    virtual void ShouldReturn() = 0;
    /// The field stopped taking typing.
    virtual void DidEndEditing() = 0;
};

/// The view's one native single-line text field: its own text and caret, fed by the view while it is active.
///
/// Every edit is one replacement at the caret, offered to the listener first: typed text (after capitalisation)
/// and pasted text replace nothing and insert; Backspace and Delete replace one character with nothing. Left,
/// Right, Home and End move the caret; Return ends with `ShouldReturn`. While the field is active those keys and
/// every key that types a character belong to it alone; Escape, Tab, Shift, Up and Down go on to the view's input
/// listener as before.
class TextField {
public:
    void SetListener(TextFieldListener* listener) { listener_ = listener; }
    bool IsActive() const { return active_; }

    const std::u32string& Text() const { return text_; }
    /// Replaces the text and puts the caret at its end; asks nothing.
    void SetText(std::u32string text);
    size_t Caret() const { return caret_; }
    void SetAutocapitalization(Autocapitalization type) { autocapitalization_ = type; }
    /// The text's length in UTF-16 units.
    int32_t Utf16Length() const;

    /// Whether a key belongs to the field while it is active.
    static bool TakesKey(Key key);

    // The view calls these.
    void SetActive(bool active) { active_ = active; }
    void Type(std::u32string_view text);
    void Paste(std::u32string_view text);
    void KeyDown(Key key);
    void EndEditing() {
        if (listener_ != nullptr) listener_->DidEndEditing();
    }

private:
    /// Offers the replacement of `count` characters at `start` to the listener and makes it when agreed.
    void Replace(size_t start, size_t count, std::u32string_view replacement);
    char32_t Capitalised(char32_t c, const std::u32string& before) const;
    bool StartsWord(const std::u32string& before) const;
    bool StartsSentence(const std::u32string& before) const;

    TextFieldListener* listener_ = nullptr;
    std::u32string text_;
    size_t caret_ = 0;  // characters
    Autocapitalization autocapitalization_ = Autocapitalization::None;
    bool active_ = false;
};

/// UTF-16 units of UTF-32 text.
std::u16string ToUtf16(std::u32string_view text);

}  // namespace host
