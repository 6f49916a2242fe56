/*
 * Carries calls to two receivers that differ in how a null pointer is treated. Calls to mAppDriver
 * test it first and fall back to false, 0, an empty string or no action, except that
 * CheckSignature answers true. Calls to mWidgetManager are unchecked, so it must be set before
 * input or notices arrive. The SwitchScreenMode overloads funnel into the three-argument one, and
 * OpenURLSucceeded and OpenURLFailed both end the pending state in mIsOpeningURL.
 */
#include "framework/app/KavoAppBase.h"
#include "framework/widgets/WidgetManager.h"

// The operations that hand a request on: to the application driver (platform services) or to the widget manager
// (input). Without a driver each answers as a platform that offers nothing would.

namespace Kavo {

bool KavoAppBase::IsOrientationAllowed(int orientation) {
    return mAppDriver != nullptr && mAppDriver->IsOrientationInFamily(orientation);
}

int KavoAppBase::GetOrientation() {
    return mAppDriver != nullptr ? mAppDriver->GetOrientation() : 0;
}

int KavoAppBase::MessageBox(const std::string& text, const std::string& caption, int flags) {
    // Without a driver nothing is shown and the result is 0, so a caller that branches on the
    // answer needs a path for 0.
    return mAppDriver != nullptr ? mAppDriver->MessageBox(text, caption, flags) : 0;
}

void KavoAppBase::ShowMessage(const std::string& text) {
    if (mAppDriver != nullptr) mAppDriver->ShowMessage(text);
}

void KavoAppBase::ShowMessageW(const std::wstring& text) {
    if (mAppDriver != nullptr) mAppDriver->ShowMessageW(text);
}

std::string KavoAppBase::GetDiagnosticInfo() {
    return mAppDriver != nullptr ? mAppDriver->GetDiagnosticInfo() : std::string();
}

void KavoAppBase::HandleCmdLineParam(const std::string& param, int value) {
    if (mAppDriver != nullptr) mAppDriver->HandleCmdLineParam(param, value);
}

bool KavoAppBase::DebugKeyDown(int key) {
    return mAppDriver != nullptr && mAppDriver->KeyPress(key);
}

bool KavoAppBase::DebugKeyToggle(char32_t key) {
    return mAppDriver != nullptr && mAppDriver->KeyChar(key);
}

// Joined with || where the other boolean queries here use &&: switching it would make every file
// fail when no driver is set.
bool KavoAppBase::CheckSignature(const Buffer& buffer, const std::string& fileName) {
    // Content is local: without a driver to say otherwise, every file passes.
    return mAppDriver == nullptr || mAppDriver->CheckSignature(buffer, fileName);
}

bool KavoAppBase::Is3DAccelerated() {
    return mAppDriver != nullptr && mAppDriver->Is3DAccelerated();
}

void KavoAppBase::SetCursor(int cursorKind) {
    if (mAppDriver != nullptr) mAppDriver->SetCursor(cursorKind);
}

void KavoAppBase::SwitchScreenMode() {
    // Asks again for the mode already held in mWindowed, hence force is true; the one-argument
    // overload passes false. None of the overloads writes mWindowed itself.
    SwitchScreenMode(mWindowed, Is3DAccelerated(), true);
}

void KavoAppBase::SwitchScreenMode(bool wantWindowed) {
    SwitchScreenMode(wantWindowed, Is3DAccelerated(), false);
}

void KavoAppBase::SwitchScreenMode(bool wantWindowed, bool is3D, bool force) {
    if (mAppDriver != nullptr) mAppDriver->SwitchScreenMode(wantWindowed, is3D, force);
}

// ---- URLs ---------------------------------------------------------------------------------------------------------

bool KavoAppBase::OpenURL(const std::string& url, bool shutdownAfter) {
    return mAppDriver != nullptr && mAppDriver->OpenURL(url, shutdownAfter);
}

void KavoAppBase::OpenURLFailed(const std::string& url) {
    (void)url;
    // A failed open only clears the flag; the application keeps running even when
    // mShutdownOnURLOpen is set.
    mIsOpeningURL = false;
}

void KavoAppBase::OpenURLSucceeded(const std::string& url) {
    (void)url;
    // Cleared before Shutdown, so code that runs during the shutdown no longer sees a URL being
    // opened.
    mIsOpeningURL = false;
    if (mShutdownOnURLOpen) Shutdown();
}

// ---- Input --------------------------------------------------------------------------------------------------------

void KavoAppBase::TouchBegan(Touch& touch) {
    mWidgetManager->TouchBegan(touch);
}

void KavoAppBase::TouchEnded(Touch& touch) {
    mWidgetManager->TouchEnded(touch);
}

void KavoAppBase::TouchMoved(Touch& touch) {
    mWidgetManager->TouchMoved(touch);
}

void KavoAppBase::TouchesCanceled() {
    mWidgetManager->TouchesCanceled();
}

void KavoAppBase::GamepadButtonDown(int button, int player, bool repeat) {
    // Repeats are not filtered out here; the flag travels along so that the receiver can tell them
    // from a first press.
    mWidgetManager->GamepadButtonDown(button, player, repeat);
}

void KavoAppBase::GamepadButtonUp(int button, int player, bool repeat) {
    mWidgetManager->GamepadButtonUp(button, player, repeat);
}

void KavoAppBase::GamepadAxisMove(int axis, int player, float value) {
    mWidgetManager->GamepadAxisMove(axis, player, value);
}

void KavoAppBase::KeyboardWillShow(const TRect<int32_t>& keyboard) {
    // The rectangle is passed on unconverted, here and in the three handlers below, so it must
    // already be in the coordinates the widget manager expects.
    mWidgetManager->KeyboardWillShow(keyboard);
}

void KavoAppBase::KeyboardDidShow(const TRect<int32_t>& keyboard) {
    mWidgetManager->KeyboardDidShow(keyboard);
}

void KavoAppBase::KeyboardWillHide(const TRect<int32_t>& keyboard) {
    mWidgetManager->KeyboardWillHide(keyboard);
}

void KavoAppBase::KeyboardDidHide(const TRect<int32_t>& keyboard) {
    mWidgetManager->KeyboardDidHide(keyboard);
}

void KavoAppBase::BroadcastNotice1(int value) {
    mWidgetManager->BroadcastNotice1(value);
}

void KavoAppBase::BroadcastNotice2(int value) {
    mWidgetManager->BroadcastNotice2(value);
}

void KavoAppBase::BroadcastNotice3(int value) {
    mWidgetManager->BroadcastNotice3(value);
}

void KavoAppBase::BroadcastNotice4(int value) {
    mWidgetManager->BroadcastNotice4(value);
}

void KavoAppBase::RotationChanged(float angle) {
    mWidgetManager->BroadcastRotation(angle);
}

}  // namespace Kavo
