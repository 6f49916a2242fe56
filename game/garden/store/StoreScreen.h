#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Dialog.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Coin.h"
#include "game/engine/ObjectPool.h"
#include "game/garden/store/StoreItems.h"

class FenkApp;
class NewFenkButton;
class StoreListener;
class StoreScreen;

/// Draws the shop's coins above its buttons; touches pass through it.
class StoreScreenOverlay : public Kavo::Widget {
public:
    explicit StoreScreenOverlay(StoreScreen* shop);
    void Draw(Kavo::Graphics* g) override;

    StoreScreen* shop;  // not owned
};

/// The coin shop: the narrator beside his car's open boot sells the store items on five pages of eight slots. Two
/// arrows turn the pages (each turn shakes the car shut for a moment), a tap on an item opens the purchase dialog,
/// and the back button leaves. He greets the player with a conversation its opener chooses, gives the gifts some
/// conversations carry, and chatters now and then. It lives in the application's dialog map as dialog 4 while it is
/// open; drawing is in StoreScreenDraw.cpp.
class StoreScreen : public Kavo::Dialog {
public:
    static constexpr int32_t kDialogId = 4;
    static constexpr int32_t kBackButtonId = 100;
    static constexpr int32_t kPrevButtonId = 101;
    static constexpr int32_t kNextButtonId = 102;
    static constexpr int32_t kSlotCount = 9;  // slot 8 is placed but no page fills it
    static constexpr int32_t kCoinCapacity = 1024;
    static constexpr int32_t kEntranceShakeTicks = 150;
    static constexpr int32_t kPageShakeTicks = 50;
    static constexpr int32_t kInteractAfterTicks = 120;
    static constexpr int32_t kPulsePeriod = 508;
    static constexpr int32_t kPulseStep = 3;

    StoreScreen(FenkApp* app, StoreListener* listener, bool fromMenu);
    ~StoreScreen() override;

    void SetIntroMessage(int32_t messageId, bool withEntrance);
    void SetStoreMode(StoreMode mode);
    /// The back button's label, a string key.
    void SetBackLabel(const std::wstring& key);
    int32_t GetFirstAvailablePage() const;
    bool IsPageAvailable(int32_t page) const;
    bool ShouldOpenOnPackPage() const;
    Kavo::TPoint<int32_t> GetSlotPosition(int32_t slot) const;
    Kavo::TRect<int32_t> GetSlotRect(int32_t slot) const;
    StoreItemType GetItemForSlot(int32_t slot) const;
    bool IsItemHidden(StoreItemType item) const;
    bool IsItemComingSoon(StoreItemType item) const;
    bool IsItemSoldOut(StoreItemType item) const;
    void EnableNavigation(bool enable);
    void NarratorSay(int32_t messageId, int32_t lineTicks, bool waitForTap);
    void AdvanceNarrator();
    bool CanInteract() const;
    bool IsBlockingDialogOpen() const;
    void PrepareNarratorEntrance();
    /// Opens the purchase dialog for an item.
    void PromptPurchase(StoreItemType item);

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void DrawOverlay(Kavo::Graphics* g) override;
    void KeyChar(wchar_t character) override;
    void KeyDown(Kavo::KeyCode key) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    using Kavo::Widget::MouseDown;
    void ButtonPress(int32_t id) override;
    void ButtonDepress(int32_t id) override;

    void DrawItemSlot(Kavo::Graphics* g, int32_t slot, StoreItemType item);

    FenkApp* app;
    NewFenkButton* backButton = nullptr;    // owned
    NewFenkButton* prevButton = nullptr;    // owned
    NewFenkButton* nextButton = nullptr;    // owned
    StoreScreenOverlay* overlay = nullptr;  // owned
    int32_t elapsedTicks = 0;               // while the narrator is present
    int32_t lineTicksLeft = 0;              // before the current line ends by itself; 0 none
    bool waitingForTap = false;
    bool inConversation = false;  // the current line moves on by itself when it ends
    int32_t idleTicksLeft = 200;
    int32_t lastIdleMessage = -1;
    int32_t page = 0;
    int32_t hatchTicksLeft = 0;  // of the car's shake
    bool hatchOpen = true;
    int32_t shakeX = 0;
    int32_t shakeY = 0;
    int32_t introMessage = -1;
    bool revealAll = false;  // development switch: nothing hidden
    PottedPlant marigoldRecord;
    ObjectPool<Coin> coins;
    bool drawnOnce = false;  // drawn with the resources loaded: the narrator may enter
    StoreMode storeMode = StoreMode::Normal;
    int32_t pulseTicks = -1;  // -1 off
    StoreListener* listener;  // not owned

private:
    StoreContext Context() const;
    void MoveButtons(int32_t dx, int32_t dy);
    void UpdateShake(int32_t step);
    void UpdateLine(int32_t step);
    void UpdateIdle(int32_t step);
    void AdvancePulse();
    void StartCarEntrance();
    void ApplyMessageEffect(int32_t message);
    void AddDiamond(float x, float y);
    void UpdateCoins();
    void TurnPage(int32_t direction);
};

/// The open shop's mode and pulse, when dialog 4 is open; otherwise the outputs stay.
void GetOpenStoreModeAndPulse(StoreMode& mode, int32_t& pulse);

/// The pulsing highlight's grey level for the pulse counter: up and down over its period, 125..252, and held in
/// range when fast-forward steps the counter past the period's end.
int32_t StorePulseLevel(int32_t pulseTicks);

/// The picture, price tag, price and label of an item at (x, y); the shop's slots and the purchase dialog.
void DrawStoreItem(Kavo::Graphics* g, int32_t x, int32_t y, StoreItemType item, bool comingSoon, bool soldOut,
                   int32_t nextSlotCount, int32_t price, bool highlight);
void DrawStoreItemPicture(Kavo::Graphics* g, int32_t x, int32_t y, StoreItemType item, int32_t nextSlotCount,
                          bool highlight);
