#pragma once

#include <cstdint>
#include <string>

#include "framework/widgets/EditListener.h"
#include "framework/widgets/ListListener.h"
#include "game/dialogs/FenkDialog.h"

class FenkStoneButton;

namespace Kavo {
class ListWidget;
}  // namespace Kavo

/// The player list, dialog 29, headed "who are you": the current player first, then the others in the player
/// list's order, and a line to create one more while there is room. It only shows the list and hands the choices
/// on; the application switches, renames or deletes the player and brings the list up to date.
class UserDialog : public FenkDialog, public Kavo::ListListener, public Kavo::EditListener {
public:
    static constexpr int32_t kDialogId = 29;
    static constexpr int32_t kRenameId = 0;
    static constexpr int32_t kDeleteId = 1;
    /// The create line is offered only while fewer players are listed.
    static constexpr int32_t kMaxPlayers = 8;

    explicit UserDialog(FenkApp* app);
    ~UserDialog() override;

    /// The selected player's name, narrowed; empty with nothing or the create line selected.
    std::string GetSelectedName() const;
    /// Renames the selected player's line.
    void SetSelectedName(const std::wstring& name);
    /// Takes the selected player's line out after a deletion: the line above becomes selected, and the create
    /// line comes back when there is room again.
    void RemoveSelectedLine();

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Draw(Kavo::Graphics* g) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using FenkDialog::Resize;
    int32_t GetPreferredHeight(int32_t width) override;
    void ButtonDepress(int32_t id) override;
    void ListClicked(int32_t listId, int32_t line, int32_t clickCount) override;
    /// The dialog holds no edit box, so neither of these is ever called.
    void EditEntered(int32_t editId, const std::wstring& text) override;
    bool AllowChar(int32_t editId, wchar_t character) override;

    Kavo::ListWidget* mPlayerList;   // owned
    FenkStoneButton* mRenameButton;  // owned
    FenkStoneButton* mDeleteButton;  // owned
    int32_t mPlayerCount = 0;        // the create line, when present, is the line at this index

private:
    void AddCreateLine();
};
