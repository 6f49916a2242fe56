#pragma once

#include "game/dialogs/FenkDialog.h"

/// Offered when a mode starts with a saved level loaded (37): continue it, start over (through the confirmation
/// 39) or leave for the menu, keeping the saved level.
class ContinueDialog : public FenkDialog {
public:
    static constexpr int32_t kDialogId = 37;
    static constexpr int32_t kConfirmDialogId = 39;
    static constexpr int32_t kContinueId = 0;
    static constexpr int32_t kStartOverId = 1;

    explicit ContinueDialog(FenkApp* app);
    ~ContinueDialog() override;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using FenkDialog::Resize;
    int32_t GetPreferredHeight(int32_t width) override;
    /// Acts at once, past the base's delay.
    void ButtonDepress(int32_t id) override;

    FenkStoneButton* mContinueButton = nullptr;   // owned
    FenkStoneButton* mStartOverButton = nullptr;  // owned
};
