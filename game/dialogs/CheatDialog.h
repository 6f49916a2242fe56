#pragma once

#include <string>

#include "framework/widgets/EditListener.h"
#include "game/dialogs/FenkDialog.h"

class FenkEditWidget;

/// The development aid's level jump (35): a box for a level code; ok applies it and the application starts the
/// chosen mode or adventure level afresh.
class CheatDialog : public FenkDialog, public Kavo::EditListener {
public:
    static constexpr int32_t kDialogId = 35;
    static constexpr int32_t kInvalidCodeDialogId = 36;
    static constexpr int32_t kEditId = 0;
    static constexpr int32_t kMaxChars = 12;
    static constexpr int32_t kExtraPreferredHeight = 40;  // not scaled

    explicit CheatDialog(FenkApp* app);
    ~CheatDialog() override;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Draw(Kavo::Graphics* g) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using FenkDialog::Resize;
    int32_t GetPreferredHeight(int32_t width) override;

    /// The box's return key answers as the ok button does.
    void EditEntered(int32_t id, const std::wstring& text) override;
    /// Digits, '-', 'C', 'c', 'F' and 'f'.
    bool AllowChar(int32_t id, wchar_t character) override;

    /// Applies the box's code to the game mode or the player's level; false after opening box 36 for a code
    /// that names nothing.
    bool ApplyLevelCode();
    /// The box's text when the dialog opens: the mode's code, or the adventure level's stage text.
    std::wstring InitialText() const;

    FenkEditWidget* mEditWidget = nullptr;  // owned
};
