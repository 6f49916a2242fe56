/*
 * Keeps a text and a caret, fed by key events or by the platform's text field through
 * TextFieldBridge. Typed keys and field edits both end in TryChange, which consults Allows before
 * it touches mString, while SetText, EditingEnded and ShouldClear write the text directly. Gaining
 * focus shows the field and losing it lets the field go; mFieldActive says the field is up,
 * mFieldDelegate that this box still answers for it. The box counts in characters but the field
 * counts in UTF-16 units, so field positions are converted on the way in.
 */
#include "framework/widgets/EditWidget.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/EditListener.h"
#include "framework/widgets/WidgetDrawing.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

constexpr char32_t kFirstAstral = 0x10000;
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
// One past the last low surrogate, so the range tests can use a plain less-than.
constexpr char16_t kSurrogateEnd = 0xE000;
constexpr int32_t kSurrogateBits = 10;

bool IsHighSurrogate(char16_t unit) {
    return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= kLowSurrogateFirst && unit < kSurrogateEnd;
}

int32_t Utf16Length(wchar_t character) {
    return static_cast<char32_t>(character) >= kFirstAstral ? 2 : 1;
}

/// The character index at a count of 16-bit units into the text; false when the count lies past the end or
/// splits a character in two.
bool UnitsToIndex(const std::wstring& text, int64_t units, int32_t& index) {
    // For a text of a, one character above 0xFFFF, then b, the unit counts 0, 1, 3 and 4 give the
    // indices 0, 1, 2 and 3. A count of 2 falls inside the pair: the loop steps from 1 to 3 and
    // the final comparison fails. The index is written even when the answer is false, so use it
    // only after true.
    if (units < 0) return false;
    int64_t counted = 0;
    index = 0;
    while (counted < units && index < static_cast<int32_t>(text.size())) {
        counted += Utf16Length(text[static_cast<size_t>(index)]);
        ++index;
    }
    return counted == units;
}

/// The zero-terminated UTF-16 text as characters; false for a lone surrogate.
bool DecodeUtf16(const char16_t* units, std::wstring& text) {
    text.clear();
    // A null pointer counts as empty text, which makes the change a plain deletion.
    if (units == nullptr) return true;
    for (const char16_t* unit = units; *unit != 0; ++unit) {
        if (IsLowSurrogate(*unit)) return false;
        if (!IsHighSurrogate(*unit)) {
            text.push_back(static_cast<wchar_t>(*unit));
            continue;
        }
        // Reading one unit ahead stays inside the text: after a high surrogate at the very end
        // this is the terminating zero, which is no low surrogate and is refused.
        const char16_t low = unit[1];
        if (!IsLowSurrogate(low)) return false;
        const char32_t high = *unit - kHighSurrogateFirst;
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x3D and 0x200, which join to 0xF600,
        // and adding 0x10000 makes 0x1F600.
        const char32_t character = kFirstAstral + ((high << kSurrogateBits) | (low - kLowSurrogateFirst));
        text.push_back(static_cast<wchar_t>(character));
        ++unit;
    }
    return true;
}

// Keeps control codes out of the text; Backspace, Enter and the like are handled in KeyDown.
bool IsTypedCharacter(wchar_t character) {
    const auto code = static_cast<char32_t>(character);
    return code >= EditWidget::kFirstTypedCharacter && code != EditWidget::kDeleteCharacter;
}

}  // namespace

// The flag also lets NextFocusSibling of another box find this one.
EditWidget::EditWidget(int32_t id, EditListener* listener) : mId(id), mEditListener(listener) {
    SetFlag(WidgetFlag::TakesFocus, true);
}

EditWidget::~EditWidget() {
    delete mFont;
    // The platform field must not report to a box that is gone.
    LeaveField();
}

// ---- Text and caret -----------------------------------------------------------------------------------------------

void EditWidget::SetText(const std::wstring& text) {
    mString = text;
    mCursorPos = static_cast<int32_t>(mString.size());
    MarkDirty();
    if (!mFieldActive) return;
    if (TextFieldBridge* bridge = TextFieldBridge::Instance()) bridge->SetText(mString);
}

void EditWidget::SetFont(Font* font) {
    ReplaceFontCopy(mFont, font);
    MarkDirty();
}

void EditWidget::Draw(Graphics* g) {
    const auto colour = [this](EditColor which) { return GetColor(static_cast<int32_t>(which)); };
    if (colour(EditColor::Background).mAlpha > 0) {
        g->SetColor(colour(EditColor::Background));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    if (colour(EditColor::Outline).mAlpha > 0) {
        g->SetColor(colour(EditColor::Outline));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
    // The caret's x is the width of the text before it. The substr call relies on mCursorPos
    // staying between 0 and the text's size, which MoveCursor ensures by clamping.
    const int32_t caretX =
        mFont != nullptr ? mFont->StringWidth(mString.substr(0, static_cast<size_t>(mCursorPos))) : 0;
    const int32_t left = kTextInset - GetTextScroll(caretX);
    const int32_t textHeight = mFont != nullptr ? mFont->GetHeight() : mHeight - 2 * kTextInset;
    const int32_t top = (mHeight - textHeight) / 2;
    g->SetColor(colour(EditColor::Text));
    if (mFont != nullptr) {
        // The text is cut at the insets; typed text is drawn as it stands, so a caret the player typed is no
        // colour code.
        const TRect<int32_t> savedClip = g->mClipRect;
        g->ClipRect(kTextInset, 0, mWidth - 2 * kTextInset, mHeight);
        g->SetFont(mFont);
        g->DrawString(mString, left, top + mFont->GetAscent());
        // The old clip comes back before the caret is drawn, since a caret at the far right stands
        // just outside the text's clip and would be cut off.
        g->mClipRect = savedClip;
    }
    // A caret scrolled into view stands just after the last visible column.
    if (IsCaretShown()) g->FillRect(left + caretX, top, 1, textHeight);
}

// Even periods since mBlinkStart show the caret and odd ones hide it, so resetting mBlinkStart to
// the current count makes it visible at once.
bool EditWidget::IsCaretShown() const {
    return mHasFocus && ((mUpdateCnt - mBlinkStart) / kCaretBlinkUpdates) % 2 == 0;
}

// With 180 visible pixels, a caret at 150 needs no scroll, and one at 200 scrolls the text by 20
// so that the caret lands at the right edge.
int32_t EditWidget::GetTextScroll(int32_t caretX) const {
    const int32_t visible = mWidth - 2 * kTextInset;
    return std::max(0, caretX - visible);
}

// Marks the box dirty even when the position stays the same; TryChange and ShouldClear rely on
// that for the redraw after they change the text.
void EditWidget::MoveCursor(int32_t position) {
    mCursorPos = std::clamp(position, 0, static_cast<int32_t>(mString.size()));
    // A caret that moves shows at once, as the player looks for it.
    mBlinkStart = mUpdateCnt;
    MarkDirty();
}

// The new text is built in a copy, so a refusal leaves text and caret as they were. The range must
// lie inside mString, which the callers check. Replacing 2 characters at 1 in "abcd" with "X"
// gives "aXd" and puts the caret at 2.
bool EditWidget::TryChange(int32_t position, int32_t length, const std::wstring& inserted, int32_t key) {
    std::wstring result = mString;
    result.replace(static_cast<size_t>(position), static_cast<size_t>(length), inserted);
    if (!Allows(position, length, inserted, key, result)) return false;
    mString = std::move(result);
    MoveCursor(position + static_cast<int32_t>(inserted.size()));
    return true;
}

bool EditWidget::Allows(int32_t, int32_t length, const std::wstring& inserted, int32_t key,
                        const std::wstring& result) const {
    EditListener* listener = mEditListener;
    // Field edits come with kNoKey and skip this question, as no single key stands behind them.
    if (key != kNoKey && listener != nullptr && !listener->AllowKey(mId, key)) return false;
    if (listener != nullptr) {
        for (const wchar_t character : inserted) {
            if (!listener->AllowChar(mId, character)) return false;
        }
    }
    // The limit only stops changes that add characters. With a limit of 5 and a text of 7 set from
    // code, the player can still delete down to 6 or swap one character for another, but cannot
    // insert. A limit of 0 or less means none.
    const bool grows = static_cast<int32_t>(inserted.size()) > length;
    if (mMaxChars > 0 && grows && static_cast<int32_t>(result.size()) > mMaxChars) return false;
    return listener == nullptr || listener->AllowText(mId, result);
}

// ---- Keys ---------------------------------------------------------------------------------------------------------

void EditWidget::KeyChar(wchar_t character) {
    if (!IsTypedCharacter(character)) return;
    TryChange(mCursorPos, 0, std::wstring(1, character), static_cast<int32_t>(character));
}

void EditWidget::KeyDown(KeyCode key) {
    const int32_t end = static_cast<int32_t>(mString.size());
    switch (key) {
        case KeyCode::Backspace:
            // The position passed on is also where the caret ends up, one to the left. At the
            // start of the text nothing happens and the listener is not asked.
            if (mCursorPos > 0) TryChange(mCursorPos - 1, 1, L"", static_cast<int32_t>(key));
            break;
        case KeyCode::Delete:
            if (mCursorPos < end) TryChange(mCursorPos, 1, L"", static_cast<int32_t>(key));
            break;
        case KeyCode::Left:
            // No bounds check is needed at either end, as MoveCursor clamps.
            MoveCursor(mCursorPos - 1);
            break;
        case KeyCode::Right:
            MoveCursor(mCursorPos + 1);
            break;
        case KeyCode::Home:
            MoveCursor(0);
            break;
        case KeyCode::End:
            MoveCursor(end);
            break;
        case KeyCode::Enter:
            if (mEditListener != nullptr) mEditListener->EditEntered(mId, mString);
            break;
        case KeyCode::Tab:
            if (Widget* next = NextFocusSibling(); next != nullptr && mWidgetManager != nullptr) {
                mWidgetManager->SetFocus(next);
            }
            break;
        default:
            break;
    }
}

// Searches the siblings after this box first, then wraps round to those before it. Among A, this
// box, a hidden B and C, the answer is C; with C disabled too it is A, provided these take focus.
// Null means there is no other candidate, and Tab then does nothing.
Widget* EditWidget::NextFocusSibling() const {
    if (mParent == nullptr) return nullptr;
    const std::vector<Widget*>& siblings = mParent->GetChildren();
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end()) return nullptr;
    const auto takesFocus = [this](const Widget* widget) {
        return widget != this && widget->HasFlag(WidgetFlag::TakesFocus) && widget->mVisible && !widget->mDisabled;
    };
    if (const auto after = std::find_if(self + 1, siblings.end(), takesFocus); after != siblings.end()) return *after;
    const auto before = std::find_if(siblings.begin(), self, takesFocus);
    // The search range ends at this box, so getting self back means nothing was found.
    return before != self ? *before : nullptr;
}

// ---- Focus and the platform field ---------------------------------------------------------------------------------

void EditWidget::Update() {
    Widget::Update();
    // Redraws only on the updates where IsCaretShown changes its answer, once per blink period.
    if (mHasFocus && (mUpdateCnt - mBlinkStart) % kCaretBlinkUpdates == 0) MarkDirty();
    if (!mFieldActive) return;
    TextFieldBridge* bridge = TextFieldBridge::Instance();
    // Moves the field again when the bridge reports that its place does not fit the current
    // orientation.
    if (bridge != nullptr && !bridge->IsPlacedForOrientation()) PlaceField(false);
}

void EditWidget::GotFocus() {
    mBlinkStart = mUpdateCnt;
    MarkDirty();
    ShowField();
}

void EditWidget::LostFocus() {
    MarkDirty();
    LeaveField();
}

// A box that holds neither flag must not hide the field, because the bridge is shared and another
// box may be using it. Clearing both flags makes a second call harmless, as when a box loses focus
// and is then destroyed.
void EditWidget::LeaveField() {
    // Editing ended by Return hides the field but leaves this box its delegate, so the box still lets go of it.
    if (!mFieldActive && !mFieldDelegate) return;
    mFieldActive = false;
    mFieldDelegate = false;
    if (TextFieldBridge* bridge = TextFieldBridge::Instance()) bridge->HideTextField();
}

void EditWidget::MouseDown(int32_t, int32_t, int32_t) {
    // The player confirmed the field, which went away, and taps the box again to go on typing.
    if (mHasFocus && !mFieldActive) ShowField();
}

// Without a bridge nothing is shown and mFieldActive stays false, and the box still takes text
// through KeyChar and KeyDown. The field is placed, filled and configured before it is shown.
void EditWidget::ShowField() {
    TextFieldBridge* bridge = TextFieldBridge::Instance();
    if (bridge == nullptr) return;
    PlaceField(true);
    bridge->SetText(mString);
    const Color& text = GetColor(static_cast<int32_t>(EditColor::Outline));
    const Color& background = GetColor(static_cast<int32_t>(EditColor::Background));
    bridge->SetTextColor(text.mRed, text.mGreen, text.mBlue, text.mAlpha);
    bridge->SetBackgroundColor(background.mRed, background.mGreen, background.mBlue, background.mAlpha);
    bridge->SetDelegate(this);
    mFieldDelegate = true;
    // With automatic enabling the platform keeps Return disabled while the field is empty, so the
    // value is the opposite of mReturnKeyAlwaysOn.
    bridge->SetEnablesReturnKeyAutomatically(!mReturnKeyAlwaysOn);
    bridge->SetKeyboardType(mKeyboardType);
    bridge->SetAutocapitalizationType(mAutocapitalization);
    bridge->SetBorderStyle(mBorderStyle);
    bridge->SetReturnKeyType(mReturnKeyType);
    bridge->ShowTextField();
    mFieldActive = true;
}

void EditWidget::PlaceField(bool setFrames) {
    TextFieldBridge* bridge = TextFieldBridge::Instance();
    if (bridge == nullptr) return;
    // The field lies outside the widget tree, so it needs the absolute position and not the one
    // relative to the parent.
    const TPoint<int32_t> origin = GetAbsPos();
    bridge->PlaceTextField(origin.x, origin.y, mWidth, mHeight, mLayoutCoordinates, setFrames);
}

// Takes over the field's text, up to kFieldTextLimit characters or the first zero; a null text
// empties the box. mFieldDelegate stays set so that LeaveField still lets go later. The listener
// is called last, when text, caret and flags already agree.
void EditWidget::EditingEnded() {
    TextFieldBridge* bridge = TextFieldBridge::Instance();
    if (bridge == nullptr) return;
    std::wstring text;
    if (const char32_t* units = bridge->GetText(); units != nullptr) {
        for (int32_t i = 0; i < kFieldTextLimit && units[i] != 0; ++i) text.push_back(static_cast<wchar_t>(units[i]));
    }
    mString = std::move(text);
    mCursorPos = static_cast<int32_t>(mString.size());
    mFieldActive = false;
    MarkDirty();
    if (mEditListener != nullptr) mEditListener->EditEntered(mId, mString);
}

// Location and length count UTF-16 units. Deleting a character that takes two units at location 1
// arrives as length 2 and becomes start 1, stop 2: one character. The sum is made in 64 bits so
// that large values cannot overflow. A range that splits a character or runs past the end is
// refused.
bool EditWidget::ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) {
    int32_t start = 0;
    int32_t stop = 0;
    if (length < 0 || !UnitsToIndex(mString, location, start) ||
        !UnitsToIndex(mString, static_cast<int64_t>(location) + length, stop)) {
        return false;
    }
    std::wstring inserted;
    if (!DecodeUtf16(replacement, inserted)) return false;
    return TryChange(start, stop - start, inserted, kNoKey);
}

// Only AllowClear is asked here; the key, character and text filters are not.
bool EditWidget::ShouldClear() {
    if (mEditListener != nullptr && !mEditListener->AllowClear()) return false;
    mString.clear();
    MoveCursor(0);
    return true;
}

}  // namespace Kavo
