/*
 * Connects the host's text field to the game, with the delegate as the field's listener.
 * createTextInput has to run first; until then the show and hide calls find no field or view and
 * do nothing. Showing activates the host's field beside the game's edit box and then sends the
 * keyboard notices, and hiding does the reverse. releaseTextInput undoes the set-up.
 */
#include <string>

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSTextFieldBridge.h"
#include "host/core/View.h"

// The application delegate's native text field and text view: made at launch, shown and hidden for the text-field
// bridge, and the keyboard notices that go with them.

namespace Kavo {

void KavoApplicationDelegate::createTextInput(host::View& hostView) {
    host::TextField& field = hostView.GetTextField();
    mTextField = std::make_unique<NativeTextField>(field);
    mTextView = std::make_unique<NativeTextView>();
    field.SetListener(this);
    TextFieldBridge::Install(&iPhoneOSTextFieldBridge::Instance());
}

// Reaches the host's field through the wrapper, so the host view must still exist at this point. A
// second call finds mTextField null and returns.
void KavoApplicationDelegate::releaseTextInput() {
    if (mTextField == nullptr) return;
    host::TextField& field = mTextField->Field();
    field.SetListener(nullptr);
    // Takes the bridge away only if it is still this one; a bridge installed since then stays.
    if (TextFieldBridge::Instance() == &iPhoneOSTextFieldBridge::Instance()) TextFieldBridge::Install(nullptr);
    mTextField.reset();
    mTextView.reset();
}

// ---- Field and view -----------------------------------------------------------------------------------------------

void KavoApplicationDelegate::showTextField() {
    activateTextField();
}

void KavoApplicationDelegate::activateTextField() {
    if (mTextField == nullptr || mView == nullptr || isTextFieldActive()) return;
    // The input method sits by the box: the box's game rectangle in points of the picture.
    const auto& [x, y, width, height] = iPhoneOSTextFieldBridge::Instance().GetPlacedRect();
    // One factor, taken from the widths, serves both directions. If the picture is half as wide as
    // the game it is 0.5, and a box at x = 101 lands at 50, since the cast drops the fraction. A
    // missing or zero game width gives 1, which avoids a division by zero.
    const float toPicture =
        mAppBase != nullptr && mAppBase->mWidth > 0 ? float(host::kPictureWidth) / float(mAppBase->mWidth) : 1.0f;
    const host::Rect area{int(float(x) * toPicture), int(float(y) * toPicture), int(float(width) * toPicture),
                          int(float(height) * toPicture)};
    mView->GetHostView().ActivateTextField(area);
    // Both notices follow at once with the same frame, as no animation runs between them.
    keyboardWillShow(keyboardFrame());
    keyboardDidShow(keyboardFrame());
}

void KavoApplicationDelegate::hideTextField() {
    deactivateTextField();
}

void KavoApplicationDelegate::deactivateTextField() {
    // The active check keeps the notices paired: hiding a field that is not active sends none.
    if (mTextField == nullptr || mView == nullptr || !isTextFieldActive()) return;
    mView->GetHostView().DeactivateTextField();
    keyboardWillHide(keyboardFrame());
    keyboardDidHide(keyboardFrame());
}

// Asks the field itself instead of keeping a flag here, so the answer holds even if the field was
// ended from elsewhere.
bool KavoApplicationDelegate::isTextFieldActive() const {
    return mTextField != nullptr && mTextField->Field().IsActive();
}

void KavoApplicationDelegate::showTextView() {
    if (mTextView != nullptr) mTextView->mShown = true;
}

void KavoApplicationDelegate::hideTextView() {
    if (mTextView != nullptr) mTextView->mShown = false;
}

// ---- The field's listener -----------------------------------------------------------------------------------------

bool KavoApplicationDelegate::ShouldChangeCharacters(int32_t location, int32_t length,
                                                     std::u16string_view replacement) {
    // A string view need not end in a zero, and the handler takes a bare pointer, so a terminated
    // copy is made for the length of the call.
    const std::u16string terminated(replacement);
    return TextFieldShouldChangeCharacters(location, length, terminated.c_str());
}

void KavoApplicationDelegate::ShouldReturn() {
    hideTextField();
}

void KavoApplicationDelegate::DidEndEditing() {
    TextFieldDidEndEditing();
}

// ---- Keyboard notices ---------------------------------------------------------------------------------------------

KeyboardFrame KavoApplicationDelegate::keyboardFrame() const {
    // Without a view the frame is a default one. Otherwise it follows from the view's size alone:
    // a view of 480 by 320 points gives {0, 320, 480, 0}.
    if (mView == nullptr) return {};
    const host::View& view = mView->GetHostView();
    return {0, float(view.PointHeight()), float(view.PointWidth()), 0};
}

void KavoApplicationDelegate::keyboardWillShow(const KeyboardFrame& frame) {
    KeyboardWillShow(frame);
}

void KavoApplicationDelegate::keyboardDidShow(const KeyboardFrame& frame) {
    KeyboardDidShow(frame);
}

void KavoApplicationDelegate::keyboardWillHide(const KeyboardFrame& frame) {
    KeyboardWillHide(frame);
}

void KavoApplicationDelegate::keyboardDidHide(const KeyboardFrame& frame) {
    KeyboardDidHide(frame);
}

}  // namespace Kavo
