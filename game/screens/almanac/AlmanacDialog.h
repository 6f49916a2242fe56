#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"
#include "game/dialogs/FenkDialog.h"

class AlmanacListener;
class DescriptionWidget;
class GameButton;
class Plant;
class PlantGalleryWidget;
class Zombie;
class ZombieGalleryWidget;
enum class SeedType : int32_t;
enum class ZombieType : int32_t;

namespace Kavo {
class ScrollWidget;
}

/// The almanac: a full-screen dialog (id 3) with an index page and the plants and zombies pages. The selected
/// entry stands as a live plant or zombie on a patch of ground beside its name and a scrolling description built
/// from the definition tables and the string table. It closes itself through its close button and then tells its
/// listener. Every part of the stone dialog that could show (frame, buttons, keys, drag, update, draw and touches)
/// is replaced here. Drawing lives in AlmanacDraw.cpp, the grids and the description in AlmanacGalleries.cpp.
class AlmanacDialog : public FenkDialog {
public:
    enum class Page : int32_t {
        Index = 0,
        Rudivu = 1,
        Rivuvov = 2,
    };
    static constexpr int32_t kCloseButtonId = 0;
    static constexpr int32_t kIndexButtonId = 3;
    /// One killed flag per zombie type.
    static constexpr int32_t kKilledFlagCount = 33;

    AlmanacDialog(FenkApp* app, AlmanacListener* listener, bool openedFromMainMenu);
    ~AlmanacDialog() override;
    AlmanacDialog(const AlmanacDialog&) = delete;
    AlmanacDialog& operator=(const AlmanacDialog&) = delete;

    void ShowPlant(SeedType seed);
    void ShowZombie(ZombieType zombie);
    void SetPage(Page page);
    /// The grids' selection: a new entry is set up with a tap; the one already shown keeps its animation.
    void SetSelectedPlant(SeedType seed);
    void SetSelectedZombie(ZombieType zombie);
    void SetupPlant();
    void SetupZombie();
    void ClearRudivuAndRivuvov();

    /// Whether the zombie counts as met, so that its description shows.
    bool IsZombieEncountered(ZombieType zombie) const;
    /// Only the yeti, while it is announced but cannot yet appear: a grey card, no name, no zombie.
    bool IsMysteryZombie(ZombieType zombie) const;

    /// A zombie of that type died in play. Types outside the table are ignored.
    static void MarkZombieKilled(int32_t zombieType);
    static void ResetZombieKills();
    static bool IsZombieKilled(int32_t zombieType);

    /// The description of the plant or zombie as the almanac builds it, tags included.
    static std::wstring PlantDescription(SeedType seed);
    std::wstring ZombieDescription(ZombieType zombie) const;
    /// The string key of the zombie's name on its page; a mystery has none.
    std::wstring ZombieNameKey(ZombieType zombie) const;
    /// Whether the zombies page stands its zombie on the ground: not for a mystery.
    bool ShowsDisplayZombie() const;
    /// Where the zombies page draws its zombie from, in the dialog's coordinates.
    Kavo::TPoint<float> ZombieDrawOrigin() const;
    /// Hides the magnet styles, or shows them again once the magnet-shroom is owned.
    void ApplyMagnetStyles() const;

    void Update() override;
    void UpdateElapsed(double stepSeconds, int32_t steps) override;
    void Draw(Kavo::Graphics* g) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    using Kavo::Widget::MouseDown;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void KeyChar(wchar_t character) override;
    void KeyDown(Kavo::KeyCode key) override;

    Kavo::TRect<int32_t> mRudivuPanelRect;
    Kavo::TRect<int32_t> mRivuvovPanelRect;
    Kavo::ScrollWidget* mScrollWidget = nullptr;      // a child
    DescriptionWidget* mDescriptionWidget = nullptr;  // the scroll widget's client
    PlantGalleryWidget* mPlantGallery = nullptr;      // a child
    ZombieGalleryWidget* mZombieGallery = nullptr;    // a child
    GameButton* mCloseButton = nullptr;               // owned
    GameButton* mIndexButton = nullptr;               // owned
    Page mPage = Page::Index;
    SeedType mSelectedSeed;
    ZombieType mSelectedZombie;
    Plant* mDisplayPlant = nullptr;        // owned
    Zombie* mDisplayZombie = nullptr;      // owned
    AlmanacListener* mListener = nullptr;  // not owned
    bool mOpenedFromMainMenu = false;

private:
    Plant* MakeDisplayPlant(SeedType seed, int32_t x, int32_t y);
    Zombie* MakeDisplayZombie(ZombieType type, float x, float y);
    void ShowDescription(const std::wstring& text);
    void ReleaseResources();
    void DrawIndexPage(Kavo::Graphics* g);
    void DrawRudivuPage(Kavo::Graphics* g);
    void DrawRivuvovPage(Kavo::Graphics* g);
    void DrawDisplayZombie(Kavo::Graphics* g);
    void DrawButtons(Kavo::Graphics* g);
};
