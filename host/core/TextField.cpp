/*
 * Edits one line of UTF-32 text around a caret counted in characters, while the listener is spoken
 * to in UTF-16 units. Typing, pasting, Backspace and Delete all end in `Replace`, which asks the
 * listener before it touches the text or the caret; typing passes through capitalisation first.
 * Caret keys and `SetText` change the field without asking.
 */
#include "host/core/TextField.h"

#include <algorithm>
#include <cwctype>

namespace host {

namespace {

constexpr char32_t kFirstAstral = 0x10000;
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr int kSurrogateBits = 10;
constexpr char32_t kLowSurrogateMask = 0x3FF;

int32_t Utf16Units(std::u32string_view text) {
    int32_t units = 0;
    for (char32_t c : text) units += c >= kFirstAstral ? 2 : 1;
    return units;
}

bool IsSpace(char32_t c) {
    return std::iswspace(wint_t(c)) != 0;
}

bool EndsSentence(char32_t c) {
    return c == U'.' || c == U'!' || c == U'?';
}

}  // namespace

std::u16string ToUtf16(std::u32string_view text) {
    std::u16string units;
    for (char32_t c : text) {
        if (c < kFirstAstral) {
            units.push_back(char16_t(c));
            continue;
        }
        // U+1F600, for example, leaves the offset 0xF600: its upper bits, 0x3D, give 0xD83D and
        // its lower ten, 0x200, give 0xDE00.
        const char32_t offset = c - kFirstAstral;
        units.push_back(char16_t(kHighSurrogateFirst + (offset >> kSurrogateBits)));
        units.push_back(char16_t(kLowSurrogateFirst + (offset & kLowSurrogateMask)));
    }
    return units;
}

void TextField::SetText(std::u32string text) {
    text_ = std::move(text);
    caret_ = text_.size();
}

int32_t TextField::Utf16Length() const {
    return Utf16Units(text_);
}

bool TextField::TakesKey(Key key) {
    switch (key) {
        case Key::Tab:
        case Key::Escape:
        case Key::Shift:
        case Key::Up:
        case Key::Down:
            return false;
        // Keys that type characters land here too, so the view withholds them from its input
        // listener; the characters themselves arrive through `Type`.
        default:
            return true;
    }
}

// Without a listener no edit happens. Offsets go out in UTF-16 units: with U+1F600 followed by "a"
// and the caret at 2, Backspace offers location 2 and length 1, though the character's index is 1.
void TextField::Replace(size_t start, size_t count, std::u32string_view replacement) {
    const std::u32string_view text = text_;
    const int32_t location = Utf16Units(text.substr(0, start));
    const int32_t length = Utf16Units(text.substr(start, count));
    if (listener_ == nullptr || !listener_->ShouldChangeCharacters(location, length, ToUtf16(replacement))) return;
    text_.replace(start, count, replacement);
    caret_ = start + replacement.size();
}

bool TextField::StartsWord(const std::u32string& before) const {
    return before.empty() || IsSpace(before.back());
}

// Empty or blank text counts as a sentence start. After "Ok. " the last non-space is a full stop
// with a space behind it, so the next letter is raised; directly after "3." it is not.
bool TextField::StartsSentence(const std::u32string& before) const {
    auto last = std::find_if_not(before.rbegin(), before.rend(), IsSpace);
    if (last == before.rend()) return true;
    // "end." wants a space before the next sentence starts.
    return last != before.rbegin() && EndsSentence(*last);
}

char32_t TextField::Capitalised(char32_t c, const std::u32string& before) const {
    bool upper = false;
    switch (autocapitalization_) {
        case Autocapitalization::Words:
            upper = StartsWord(before);
            break;
        case Autocapitalization::Sentences:
            upper = StartsSentence(before);
            break;
        case Autocapitalization::AllCharacters:
            upper = true;
            break;
        case Autocapitalization::None:
            break;
    }
    return upper ? char32_t(std::towupper(wint_t(c))) : c;
}

void TextField::Type(std::u32string_view text) {
    if (text.empty()) return;
    std::u32string before = text_.substr(0, caret_);
    std::u32string typed;
    // `before` grows with each character as it was capitalised, so later letters of one commit see
    // the earlier ones: "hi you" under Words becomes "Hi You" in a single edit.
    for (char32_t c : text) {
        typed.push_back(Capitalised(c, before));
        before.push_back(typed.back());
    }
    Replace(caret_, 0, typed);
}

void TextField::Paste(std::u32string_view text) {
    if (!text.empty()) Replace(caret_, 0, text);
}

void TextField::KeyDown(Key key) {
    switch (key) {
        case Key::Backspace:
            if (caret_ > 0) Replace(caret_ - 1, 1, {});
            break;
        case Key::Delete:
            if (caret_ < text_.size()) Replace(caret_, 1, {});
            break;
        case Key::Left:
            // The index is unsigned, so at 0 it is kept rather than decremented, which would wrap
            // round.
            caret_ = caret_ > 0 ? caret_ - 1 : 0;
            break;
        case Key::Right:
            caret_ = std::min(caret_ + 1, text_.size());
            break;
        case Key::Home:
            caret_ = 0;
            break;
        case Key::End:
            caret_ = text_.size();
            break;
        case Key::Enter:
            if (listener_ != nullptr) listener_->ShouldReturn();
            break;
        default:
            break;
    }
}

}  // namespace host
