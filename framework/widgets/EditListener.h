#pragma once

#include <cstdint>
#include <string>

namespace Kavo {

/// What an edit box asks and tells its owner. Every change of the text passes the filters before it applies:
/// the key filter, AllowChar for each new character, the box's length limit, then the text filter on the text
/// the change would make; one refusal undoes the whole change. The filters answer true by default.
class EditListener {
public:
    EditListener() = default;
    virtual ~EditListener() = default;

    /// Enter was pressed, or the platform's text field was confirmed, with the box's text.
    virtual void EditEntered(int32_t editId, const std::wstring& text) {
        (void)editId;
        (void)text;
    }
    /// Asked for every key that would change the text: a typed character, or Backspace and Delete.
    virtual bool AllowKey(int32_t editId, int32_t key) {
        (void)editId;
        (void)key;
        return true;
    }
    /// Asked for every character a change would add.
    virtual bool AllowChar(int32_t editId, wchar_t character) {
        (void)editId;
        (void)character;
        return true;
    }
    /// Asked with the whole text a change would make.
    virtual bool AllowText(int32_t editId, const std::wstring& text) {
        (void)editId;
        (void)text;
        return true;
    }
    /// Asked before the platform's text field empties the box with its clear button.
    virtual bool AllowClear() { return true; }

protected:
    EditListener(const EditListener&) = default;
    EditListener& operator=(const EditListener&) = default;
};

}  // namespace Kavo
