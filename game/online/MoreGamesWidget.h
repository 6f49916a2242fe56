#pragma once

#include <memory>
#include <string>

#include "framework/platform/ios/MoreGamesDelegate.h"
#include "framework/widgets/Widget.h"

class FenkApp;

namespace Fenk {

/// The main menu's handle on the cross-promotion page: a widget that draws nothing, owns the web overlay, picks the
/// page for the device and the player's language, and tells the menu when the player leaves the page by its back
/// link. The page's host is a setting; without an https one the page never opens.
class MoreGamesWidget final : public Kavo::Widget, public Kavo::MoreGamesOverlayOwner {
public:
    explicit MoreGamesWidget(FenkApp* app);
    ~MoreGamesWidget() override;

    /// Opens the page when the maker's site can be reached; else only marks the widget done and failed.
    void Open();
    void Close();
    void OnOverlayClosed() override;

    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void InterfaceRotated(float degrees) override;
    /// It shows nothing of its own, so touches pass it to the menu's buttons.
    bool IsPointVisible(int32_t x, int32_t y) const override;

    /// The page's address: the games host's "/games/", the language, "/orrindel/ios/" and the device's name.
    std::string BuildPageAddress() const;
    /// The device's name by its portrait display size in pixels and its machine name.
    static std::string DeviceName(int32_t displayWidth, int32_t displayHeight, const std::string& machine);

    bool IsDone() const { return mDone; }
    bool HasFailed() const { return mFailed; }
    Kavo::MoreGamesDelegate* GetOverlay() const { return mOverlay.get(); }

private:
    bool mDone = false;
    bool mFailed = false;
    FenkApp* mApp;
    // Its own overlay: a menu being replaced keeps its overlay until it goes, the new menu has another.
    std::unique_ptr<Kavo::MoreGamesDelegate> mOverlay;
};

}  // namespace Fenk
