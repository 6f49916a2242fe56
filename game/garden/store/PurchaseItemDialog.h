#pragma once

#include <cstdint>
#include <string>

#include "game/dialogs/FenkDialog.h"
#include "game/garden/GamePacks.h"

namespace Kavo {
class Font;
class ScrollWidget;
class Widget;
}  // namespace Kavo

/// The yes/no offer of one store item or one game pack: the item's picture and price tag beside its description
/// (the narrator's line for an item; the titles and descriptions of a pack's modes, scrolling when too tall). The
/// shop opens it for a tapped item, the quick-play grid for a pack not yet owned, the board for one mallet during a
/// level. The application's answer handler calls `AnswerPurchase` and friends.
class PurchaseItemDialog : public FenkDialog {
public:
    static constexpr int32_t kDialogId = 63;
    static constexpr int32_t kWidth = 620;
    static constexpr int32_t kHeight = 460;

    PurchaseItemDialog(FenkApp* app, const GamePackDefinition* pack, StoreItemType item, const std::wstring& text,
                       bool fromQuickPlay, bool singleDescription, const std::wstring& header);
    ~PurchaseItemDialog() override;

    /// Takes the price and gives the item, with the notices that follow.
    void CompletePurchase();
    StoreItemType ItemSold() const { return pack != nullptr ? pack->storeItem : item; }

    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Draw(Kavo::Graphics* g) override;
    int32_t GetPreferredHeight(int32_t width) override;

    const GamePackDefinition* pack;        // the pack on offer, or null
    StoreItemType item;                    // when there is no pack
    std::wstring text;                     // "{COINS}" replaced when drawn
    bool fromQuickPlay;                    // opened by the quick-play grid or the board
    Kavo::ScrollWidget* scroll = nullptr;  // owned; it owns `scrollClient`
    Kavo::Widget* scrollClient = nullptr;
    std::wstring longText;  // the description when it scrolls
    Kavo::Font* font;       // not owned

private:
    std::wstring BuildPackText(bool singleDescription) const;
};

/// The answers of the purchase dialog and the dialogs it opens (2063/3063, 2065/3065, 2067/3067, 2025/3025,
/// 2026/3026, 2049/3049); false for any other answer.
bool AnswerPurchaseDialogs(FenkApp* app, int32_t answer);
/// True when a pack purchase may go on now; false after opening the mini-game warning (dialog 65) instead.
bool CheckPackPurchaseWarning(FenkApp* app, StoreItemType item);
void ShowNotEnoughMoneyDialog(FenkApp* app);
void ShowAllGardenRudivuOwnedDialog(FenkApp* app);
/// The board's offer of one mallet during a level.
void ShowMalletPurchaseDialog(FenkApp* app);
