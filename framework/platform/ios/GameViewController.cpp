/*
 * Carries interface turns from the application delegate to the driver and holds the movie shown
 * over the game. For a turn, the delegate first asks whether the orientation is accepted, then
 * announces the target, then reports completion, which sends both orientations to the driver. The
 * free functions look up the global application and its driver on every call, so they also work
 * before either exists.
 */
#include "framework/platform/ios/GameViewController.h"

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/widgets/TextFieldBridge.h"

namespace Kavo {

namespace {

/// The application's driver when it is this platform's (a test may run the application over another).
iPhoneOSAppDriver* ApplicationDriver() {
    if (gAppBase == nullptr) return nullptr;
    // The cast gives null for a null driver as well as for another type, so callers need just one
    // check.
    return dynamic_cast<iPhoneOSAppDriver*>(gAppBase->mAppDriver);
}

}  // namespace

void GameViewController::loadView(host::View& hostView) {
    mView = std::make_unique<GameView>(hostView);
    mView->setLockBounds(true);
    mView->setMultipleTouchEnabled(true);
}

bool GameViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    if (mLockViewOrientation) return false;
    return ShouldAutorotateTo(orientation);
}

void GameViewController::willRotateToInterfaceOrientation(int orientation) {
    if (!mLockViewOrientation) mToOrientation = orientation;
}

// Relies on the target recorded by the preceding announcement: without one, the driver would
// receive the previous turn's target, or 0 at first.
void GameViewController::didRotateFromInterfaceOrientation(int fromOrientation) {
    RotateInterface(fromOrientation, mToOrientation);
}

bool GameViewController::shouldAutorotate() const {
    return ShouldAutorotate();
}

int GameViewController::supportedInterfaceOrientations() const {
    return SupportedInterfaceOrientations();
}

void GameViewController::presentMoviePlayerViewControllerAnimated(std::shared_ptr<MovieViewController> controller) {
    // Presenting the current controller again must change nothing; otherwise it would hear that it
    // is disappearing while it stays on screen.
    if (mPresentedMovie == controller) return;
    if (mPresentedMovie) dismissMoviePlayerViewControllerAnimated();
    mPresentedMovie = std::move(controller);
}

void GameViewController::dismissMoviePlayerViewControllerAnimated() {
    if (!mPresentedMovie) return;
    // The local pointer keeps the controller alive through both calls. The member is already empty
    // by then, so a nested dismissal returns at the check above.
    std::shared_ptr<MovieViewController> leaving = std::move(mPresentedMovie);
    mPresentedMovie.reset();
    leaving->viewWillDisappear();
    leaving->viewDidDisappear();
}

void RotateInterface(int fromOrientation, int toOrientation) {
    if (iPhoneOSAppDriver* driver = ApplicationDriver()) driver->RequestOrientation(fromOrientation, toOrientation);
}

bool ShouldAutorotate() {
    return true;
}

int SupportedInterfaceOrientations() {
    iPhoneOSAppDriver* driver = ApplicationDriver();
    return driver != nullptr ? driver->GetSupportedOrientationMask() : 0;
}

bool ShouldAutorotateTo(int orientation) {
    if (gAppBase == nullptr) return false;
    // A missing bridge counts as no text field shown, and the application decides.
    if (TextFieldBridge* bridge = TextFieldBridge::Instance(); bridge != nullptr && bridge->IsShown()) return false;
    return gAppBase->IsOrientationAllowed(orientation);
}

void EnableMultiTouch() {
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) delegate->setMultiTouch(true);
}

void DisableMultiTouch() {
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) {
        delegate->setMultiTouch(false);
    }
}

}  // namespace Kavo
