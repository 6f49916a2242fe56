/*
 * Runs the overlay that shows the games page and reports its progress through two flags. Open()
 * checks the network through the app's MoreGamesManager, then configures and starts the overlay at
 * an address built from the language and the device. Update() drives the overlay and copies its
 * completion and error states into the flags. Closing by the player travels back through
 * OnOverlayClosed to the game selector.
 */
#include "game/online/MoreGamesWidget.h"

#include <algorithm>
#include <sys/utsname.h>

#include "framework/foundation/Log.h"
#include "framework/online/OnlineSettings.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/app/FenkApp.h"
#include "game/online/MoreGamesManager.h"
#include "game/screens/menu/GameSelector.h"

namespace Fenk {

namespace {

constexpr const char* kPageProduct = "orrindel";

std::string MachineName() {
    utsname name{};
    // On failure the name is empty, and DeviceName then takes a tablet for a full-sized one.
    if (uname(&name) != 0) return {};
    return name.machine;
}

}  // namespace

std::string MoreGamesWidget::DeviceName(int32_t displayWidth, int32_t displayHeight, const std::string& machine) {
    // The machine name matters only at the two tablet widths, where the display size alone cannot
    // tell the small model apart.
    const bool smallTablet = machine == "iPad2,5" || machine == "iPad2,6" || machine == "iPad2,7";
    if (displayWidth == 1536) return smallTablet ? "ipadmini" : "ipad3";
    if (displayWidth == 768) return smallTablet ? "ipadmini" : "ipad";
    // Expects portrait sizes: 640 by 1136 gives "iphone5" and 640 by 960 gives "iphone4", but 1136
    // by 640 would fall through to "iphone3g", as does any unlisted width.
    if (displayWidth == 640) return displayHeight == 1136 ? "iphone5" : "iphone4";
    return "iphone3g";
}

MoreGamesWidget::MoreGamesWidget(FenkApp* app) : mApp(app) {
    Resize(0, 0, mApp->mWidth, mApp->mHeight);
    // The window stands in portrait: the short side across.
    const float windowWidth = float(std::min(mApp->mWidth, mApp->mHeight));
    const float windowHeight = float(std::max(mApp->mWidth, mApp->mHeight));
    // The overlay is given this widget as its owner, so it must not outlive it.
    mOverlay = std::make_unique<Kavo::MoreGamesDelegate>(windowWidth, windowHeight, this, 0, 0);
}

MoreGamesWidget::~MoreGamesWidget() {
    // The page is shut down and the app's open flag cleared before the overlay goes, while the
    // widget is still whole.
    Close();
    mOverlay.reset();
}

std::string MoreGamesWidget::BuildPageAddress() const {
    int width = 0;
    int height = 0;
    Kavo::GetScreenPixelSize(&width, &height);
    const int32_t portraitWidth = std::min(width, height);
    const int32_t portraitHeight = std::max(width, height);
    // The setting must not end in a slash, since "/games/" brings its own.
    return Kavo::GetOnlineSetting(Kavo::OnlineSetting::MoreGamesPageUrl) + "/games/" + mApp->mLanguageCode + "/" +
           kPageProduct + "/ios/" + DeviceName(portraitWidth, portraitHeight, MachineName());
}

void MoreGamesWidget::Open() {
    const bool reachable = mApp->mMoreGamesManager != nullptr && mApp->mMoreGamesManager->IsNetworkAvailable();
    if (!reachable) {
        // Both flags are set without starting the overlay, and mMoreGamesOpen stays as it was. No
        // method here sets the flags back to false.
        mFailed = true;
        mDone = true;
        return;
    }
    Kavo::MoreGamesDelegate* overlay = GetOverlay();
    if (overlay == nullptr) return;
    mApp->mMoreGamesOpen = true;
    overlay->setOrientation(mApp->GetOrientation());
    // The allowed pages and the orientation are set before startup() is given the address.
    overlay->setAllowedPages(Kavo::GetOnlineSetting(Kavo::OnlineSetting::MoreGamesPageUrl));
    overlay->startup(BuildPageAddress());
}

void MoreGamesWidget::Close() {
    if (Kavo::MoreGamesDelegate* overlay = GetOverlay()) overlay->shutdown();
    mApp->mMoreGamesOpen = false;
}

void MoreGamesWidget::OnOverlayClosed() {
    if (mApp->mGameSelector != nullptr) mApp->mGameSelector->CloseMoreGames();
}

void MoreGamesWidget::Update() {
    Widget::Update();
    Kavo::MoreGamesDelegate* overlay = GetOverlay();
    if (overlay == nullptr) return;
    overlay->update();
    // The flags are only ever raised here, so a state the overlay reports once is kept.
    if (overlay->isComplete()) mDone = true;
    if (overlay->isError()) mFailed = true;
}

void MoreGamesWidget::Draw(Kavo::Graphics* /*g*/) {}

bool MoreGamesWidget::IsPointVisible(int32_t /*x*/, int32_t /*y*/) const {
    return false;
}

void MoreGamesWidget::InterfaceRotated(float degrees) {
    if (Kavo::MoreGamesDelegate* overlay = GetOverlay()) overlay->InterfaceIsRotating(degrees);
}

}  // namespace Fenk
