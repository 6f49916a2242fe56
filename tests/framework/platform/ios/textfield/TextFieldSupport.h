/*
 * Records what the platform's text field reports to an edit box, so that tests can compare whole
 * sequences of calls. One object is both the box and its own listener: changes, keys and the end
 * of editing are noted and then passed on to the base box, which goes on working as usual, while
 * keyboard notices are only noted. As listener it also rules on characters and clearing. The notes
 * pile up for the life of the box.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/widgets/EditListener.h"
#include "framework/widgets/EditWidget.h"

namespace Kavo::testing {

/// One `ShouldChangeCharacters` as the edit box received it, replacement in UTF-8.
struct Change {
    // A deletion has a length and an empty replacement: Backspace after "ab" is {1, 1, ""}.
    int32_t location = 0;
    int32_t length = 0;
    std::string replacement;
    bool operator==(const Change&) const = default;
};

/// An edit box that notes what the platform's field tells it and every key that still reaches it through the
/// widget tree; its listener refuses '!' and notes each text entered.
class RecordingEditBox final : public EditWidget, public EditListener {
public:
    static constexpr int32_t kId = 7;

    // The base receives this object as listener before it is fully built, so it may keep the
    // pointer but must not call through it yet.
    RecordingEditBox() : EditWidget(kId, this) {}

    bool ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) override {
        std::string text;
        for (const char16_t* unit = replacement; unit != nullptr && *unit != 0; ++unit) text.push_back(char(*unit));
        // Noted before the base box decides, so a replacement it refuses is on record too.
        mChanges.push_back({location, length, text});
        return EditWidget::ShouldChangeCharacters(location, length, replacement);
    }
    void EditingEnded() override {
        ++mEditingEnded;
        EditWidget::EditingEnded();
    }
    void KeyDown(KeyCode key) override {
        mTreeKeys.push_back(int(key));
        EditWidget::KeyDown(key);
    }

    void KeyboardWillShow(const TRect<int32_t>& keyboard) override { NoteKeyboard("will show", keyboard); }
    void KeyboardDidShow(const TRect<int32_t>& keyboard) override { NoteKeyboard("did show", keyboard); }
    void KeyboardWillHide(const TRect<int32_t>& keyboard) override { NoteKeyboard("will hide", keyboard); }
    void KeyboardDidHide(const TRect<int32_t>& keyboard) override { NoteKeyboard("did hide", keyboard); }
    void NoteKeyboard(const char* notice, const TRect<int32_t>& keyboard) {
        mKeyboard.push_back(std::string(notice) + " " + std::to_string(keyboard.x) + "," + std::to_string(keyboard.y) +
                            "," + std::to_string(keyboard.width) + "," + std::to_string(keyboard.height));
    }

    void EditEntered(int32_t, const std::wstring& text) override { mEntered.push_back(text); }
    bool AllowChar(int32_t, wchar_t character) override { return character != L'!'; }
    bool AllowClear() override { return mAllowClear; }

    std::vector<Change> mChanges;
    std::vector<std::wstring> mEntered;
    std::vector<int> mTreeKeys;
    std::vector<std::string> mKeyboard;
    int mEditingEnded = 0;
    bool mAllowClear = true;
};

}  // namespace Kavo::testing
