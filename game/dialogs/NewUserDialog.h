#pragma once

#include <cstdint>
#include <string>

#include "framework/widgets/EditListener.h"
#include "game/dialogs/FenkDialog.h"

class FenkEditWidget;

/// The name box for a new player (dialog 30) or for renaming the player picked in the list (dialog 32). It has no
/// buttons: the return key is the only way out, and it always answers as OK. Names hold letters and digits of the
/// C locale and spaces, twelve at most, so every stored name is plain ASCII.
class NewUserDialog : public FenkDialog, public Kavo::EditListener {
public:
    static constexpr int32_t kNewDialogId = 30;
    static constexpr int32_t kRenameDialogId = 32;
    static constexpr int32_t kNewMessageId = 33;     // over the new-player dialog
    static constexpr int32_t kRenameMessageId = 34;  // over the rename dialog
    static constexpr int32_t kMaxNameChars = 12;
    /// Both dialogs stand this far from the top of the layout screen, at every resolution.
    static constexpr int32_t kDialogY = 100;

    NewUserDialog(FenkApp* app, bool rename);
    ~NewUserDialog() override;

    /// The box's text with leading spaces dropped, each run of spaces kept as one and one trailing space dropped.
    std::wstring GetName() const;
    void SetName(const std::wstring& name);
    /// Whether a typed character may go into a name.
    static bool IsNameChar(wchar_t character);
    /// The cleaning of GetName, for any text.
    static std::wstring CleanName(const std::wstring& text);

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using FenkDialog::Resize;
    void Draw(Kavo::Graphics* g) override;
    int32_t GetPreferredHeight(int32_t width) override;
    void EditEntered(int32_t editId, const std::wstring& text) override;
    bool AllowChar(int32_t editId, wchar_t character) override;

    FenkEditWidget* mEditBox = nullptr;  // owned
};
