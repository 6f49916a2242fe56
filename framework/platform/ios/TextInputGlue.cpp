/*
 * Passes keyboard and text-field events from the iOS side into the framework, and requests to open
 * or close the keyboard back out. Inbound events go to the shared text-field bridge or to
 * gAppBase, outbound requests to the application delegate. Each function looks its target up at
 * call time and keeps no state of its own, so an event that arrives while the target is absent is
 * dropped or answered false.
 */
#include <cstdint>

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/widgets/TextFieldBridge.h"

// The plain functions between the native text field, the keyboard and the framework.

namespace Kavo {

namespace {

TRect<int32_t> Truncated(const KeyboardFrame& frame) {
    return {int32_t(frame.x), int32_t(frame.y), int32_t(frame.width), int32_t(frame.height)};
}

}  // namespace

void TextFieldDidEndEditing() {
    if (TextFieldBridge* bridge = TextFieldBridge::Instance()) bridge->EditingEnded();
}

// Without a bridge the answer is false, which refuses the edit, since nothing is there to receive
// the text.
bool TextFieldShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) {
    TextFieldBridge* bridge = TextFieldBridge::Instance();
    return bridge != nullptr && bridge->ShouldChangeCharacters(location, length, replacement);
}

bool TextFieldShouldClear() {
    TextFieldBridge* bridge = TextFieldBridge::Instance();
    return bridge != nullptr && bridge->ShouldClear();
}

void KeyboardWillShow(const KeyboardFrame& frame) {
    if (gAppBase != nullptr) gAppBase->KeyboardWillShow(Truncated(frame));
}

void KeyboardDidShow(const KeyboardFrame& frame) {
    if (gAppBase != nullptr) gAppBase->KeyboardDidShow(Truncated(frame));
}

void KeyboardWillHide(const KeyboardFrame& frame) {
    if (gAppBase != nullptr) gAppBase->KeyboardWillHide(Truncated(frame));
}

void KeyboardDidHide(const KeyboardFrame& frame) {
    if (gAppBase != nullptr) gAppBase->KeyboardDidHide(Truncated(frame));
}

void ActivateTextField() {
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) {
        delegate->activateTextField();
    }
}

void DeactivateTextField() {
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) {
        delegate->deactivateTextField();
    }
}

void iPhoneOSAppDriver::ShowKeyboard() {
    ActivateTextField();
}

void iPhoneOSAppDriver::HideKeyboard() {
    DeactivateTextField();
}

}  // namespace Kavo
