/*
 * Passes the game's text-entry requests to one shared native text field and one shared text view,
 * and passes the field's reports back to the current edit delegate. Both native objects are
 * fetched from the application delegate on each use and may be null, in which case a setter does
 * nothing and a query gives an empty or zero answer. PlaceTextField turns a game rectangle into a
 * layout in points and remembers the orientation it was made for. IsPlacedForOrientation compares
 * that with the present one, so a caller can tell when to place the field again.
 */
#include "framework/platform/ios/iPhoneOSTextFieldBridge.h"

#include <algorithm>
#include <numbers>

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/NativeTextField.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "host/core/TextField.h"

namespace Kavo {

namespace {

constexpr float kChannelMax = 255.0f;

// Maps channels from 0 to 255 onto 0 to 1, so 51 becomes 0.2. Nothing is clamped: a channel
// outside that range gives a result outside 0 to 1.
NativeColor ColorOf(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return {float(red) / kChannelMax, float(green) / kChannelMax, float(blue) / kChannelMax,
            float(alpha) / kChannelMax};
}

/// The field's turn for an interface orientation: the picture is turned inside the game's projection, so the field
/// turns with it.
float RotationFor(int orientation) {
    // Angles are in radians. The two landscape orientations take opposite quarter turns, and any
    // value not listed, including the 0 that CurrentOrientation gives without a driver, means no
    // turn.
    switch (InterfaceOrientation(orientation)) {
        case InterfaceOrientation::PortraitUpsideDown:
            return std::numbers::pi_v<float>;
        case InterfaceOrientation::LandscapeRight:
            return std::numbers::pi_v<float> / 2;
        case InterfaceOrientation::LandscapeLeft:
            return -std::numbers::pi_v<float> / 2;
        default:
            return 0;
    }
}

int CurrentOrientation() {
    iPhoneOSAppDriver* driver = GetAppDriver();
    // 0 is none of the orientations 1 to 4, so without a driver it matches no orientation the
    // field was placed for.
    return driver != nullptr ? driver->GetOrientation() : 0;
}

}  // namespace

NativeTextField* SharedTextField() {
    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
    return delegate != nullptr ? delegate->sharedUITextField() : nullptr;
}

NativeTextView* SharedTextView() {
    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
    return delegate != nullptr ? delegate->sharedUITextView() : nullptr;
}

iPhoneOSTextFieldBridge& iPhoneOSTextFieldBridge::Instance() {
    static iPhoneOSTextFieldBridge bridge;
    return bridge;
}

// ---- Placing ------------------------------------------------------------------------------------------------------

void iPhoneOSTextFieldBridge::PlaceTextField(int32_t x, int32_t y, int32_t width, int32_t height, bool large,
                                             bool setFrames) {
    // The rectangle is recorded before the checks, so GetPlacedRect reports the latest request
    // even when nothing could be laid out.
    mPlacedRect = {x, y, width, height};
    NativeTextField* field = SharedTextField();
    NativeTextView* view = SharedTextView();
    iPhoneOSAppDriver* driver = GetAppDriver();
    // Leaving here keeps the earlier layout and the earlier mOrientation together.
    if (field == nullptr || view == nullptr || driver == nullptr || gAppBase == nullptr) return;

    const auto longest = float(std::max(gAppBase->mWidth, gAppBase->mHeight));
    // Pixels per point. A long side of 1536 in the large layout gives 1536 / 768 = 2, and a box of
    // 200 x 40 pixels then becomes a frame of 95 x 20 points, the width having been cut to 95
    // percent.
    const float scale = longest / (large ? kLargeLayoutPoints : kSmallLayoutPoints);
    // Without setFrames the field and the view keep their size and are only moved and turned.
    if (setFrames) {
        const float frameWidth = float(width) * kFieldWidthShare / scale;
        const float frameHeight = float(height) / scale;
        field->mLayout.SetFrame(frameWidth, frameHeight);
        view->mLayout.SetFrame(frameWidth, frameHeight);
    }

    float centerX = 0;
    float centerY = 0;
    // The centre is converted rather than a corner, because the layout is positioned and turned
    // about its centre. The halves are integer divisions: x = 100 with width 51 gives 125. The
    // result is in view pixels and is divided by the scale to get points.
    driver->GameToView(float(x + width / 2), float(y + height / 2), &centerX, &centerY);
    field->mLayout.centerX = centerX / scale;
    field->mLayout.centerY = centerY / scale;

    mOrientation = driver->GetOrientation();
    // The two landscape turns lie half a circle apart, which reverses both axes. The offset
    // therefore changes sign on both, and the text view stays on the same side of the turned text.
    if (mOrientation == int(InterfaceOrientation::LandscapeRight)) {
        view->mLayout.centerX = field->mLayout.centerX + kTextViewOffset;
        view->mLayout.centerY = field->mLayout.centerY - kTextViewOffset;
    } else if (mOrientation == int(InterfaceOrientation::LandscapeLeft)) {
        view->mLayout.centerX = field->mLayout.centerX - kTextViewOffset;
        view->mLayout.centerY = field->mLayout.centerY + kTextViewOffset;
    }
    field->mLayout.rotation = RotationFor(mOrientation);
    view->mLayout.rotation = field->mLayout.rotation;

    const float fontPoints = large ? kLargeFontPoints : kSmallFontPoints;
    field->mLayout.fontPoints = fontPoints;
    view->mLayout.fontPoints = fontPoints;
    // The scale is stored beside the sizes in points so that they can be turned back into pixels.
    field->mLayout.pixelsPerPoint = scale;
    view->mLayout.pixelsPerPoint = scale;
}

bool iPhoneOSTextFieldBridge::IsPlacedForOrientation() {
    // Before the first placing this compares with the starting orientation, landscape right.
    return mOrientation == CurrentOrientation();
}

// ---- Text ---------------------------------------------------------------------------------------------------------

void iPhoneOSTextFieldBridge::SetText(const std::wstring& text) {
    // Each wide character becomes one 32-bit character. On this platform wchar_t is 32 bits wide,
    // so no surrogate pairs need joining.
    if (NativeTextField* field = SharedTextField()) field->Field().SetText(std::u32string(text.begin(), text.end()));
}

// The result points into a member buffer that the next call overwrites; the caller must copy what
// it wants to keep and must not free it.
const char32_t* iPhoneOSTextFieldBridge::GetText() {
    // A longer text keeps its first characters: the buffer always ends in a terminator.
    mTextBuffer.fill(0);
    if (NativeTextField* field = SharedTextField()) {
        const std::u32string& text = field->Field().Text();
        // At most 255 of the 256 places are filled. A text of 300 characters gives its first 255,
        // and the zero from the fill above stays in the last place.
        std::copy_n(text.begin(), std::min<size_t>(text.size(), kMaxTextLength), mTextBuffer.begin());
    }
    return mTextBuffer.data();
}

// Counts UTF-16 units of the whole text, so it can differ from what GetText holds: a character
// outside the basic plane counts as two here, and the limit of 255 does not apply.
int32_t iPhoneOSTextFieldBridge::GetTextLength() {
    NativeTextField* field = SharedTextField();
    return field != nullptr ? field->Field().Utf16Length() : 0;
}

// ---- Looks and settings -------------------------------------------------------------------------------------------

void iPhoneOSTextFieldBridge::SetTextColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    const NativeColor color = ColorOf(red, green, blue, alpha);
    if (NativeTextField* field = SharedTextField()) field->mLayout.textColor = color;
    if (NativeTextView* view = SharedTextView()) view->mLayout.textColor = color;
}

void iPhoneOSTextFieldBridge::SetBackgroundColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    const NativeColor color = ColorOf(red, green, blue, alpha);
    if (NativeTextField* field = SharedTextField()) field->mLayout.backgroundColor = color;
    if (NativeTextView* view = SharedTextView()) view->mLayout.backgroundColor = color;
}

void iPhoneOSTextFieldBridge::SetEnablesReturnKeyAutomatically(bool enables) {
    if (NativeTextField* field = SharedTextField()) field->mEnablesReturnKeyAutomatically = enables;
}

void iPhoneOSTextFieldBridge::SetKeyboardType(int32_t type) {
    if (NativeTextField* field = SharedTextField()) field->mKeyboardType = type;
}

void iPhoneOSTextFieldBridge::SetAutocapitalizationType(int32_t type) {
    // The number is cast without a check, so the caller must pass a value that the enumeration
    // has.
    if (NativeTextField* field = SharedTextField())
        field->Field().SetAutocapitalization(host::Autocapitalization(type));
}

void iPhoneOSTextFieldBridge::SetBorderStyle(int32_t style) {
    if (NativeTextField* field = SharedTextField()) field->mBorderStyle = style;
}

void iPhoneOSTextFieldBridge::SetReturnKeyType(int32_t type) {
    if (NativeTextField* field = SharedTextField()) field->mReturnKeyType = type;
}

// ---- Showing and hiding -------------------------------------------------------------------------------------------

void iPhoneOSTextFieldBridge::ShowTextField() {
    // Set even when there is no application delegate: it records the request, not what is on the
    // screen.
    mShown = true;
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) delegate->showTextField();
}

void iPhoneOSTextFieldBridge::HideTextField() {
    // The box is leaving the field: nothing the field reports from here on may reach it.
    mDelegate = nullptr;
    // PlaceTextField sets the turn again at the next placing.
    if (NativeTextField* field = SharedTextField()) field->mLayout.rotation = 0;
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) delegate->hideTextField();
    // Cleared last, so IsShown still answers true while the delegate is hiding the field.
    mShown = false;
}

// The text view is separate from the field: neither Show nor Hide touches mShown or mDelegate, so
// IsShown speaks for the field alone.
void iPhoneOSTextFieldBridge::Show(const std::wstring& text) {
    if (NativeTextView* view = SharedTextView()) view->mText = text;
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) delegate->showTextView();
}

void iPhoneOSTextFieldBridge::Hide() {
    if (NativeTextView* view = SharedTextView()) view->mLayout.rotation = 0;
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) delegate->hideTextView();
}

// ---- The field's reports ------------------------------------------------------------------------------------------

void iPhoneOSTextFieldBridge::EditingEnded() {
    if (mDelegate != nullptr) mDelegate->EditingEnded();
}

bool iPhoneOSTextFieldBridge::ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) {
    // With no edit delegate the answer is false, which refuses the change; ShouldClear follows the
    // same rule.
    return mDelegate != nullptr && mDelegate->ShouldChangeCharacters(location, length, replacement);
}

bool iPhoneOSTextFieldBridge::ShouldClear() {
    return mDelegate != nullptr && mDelegate->ShouldClear();
}

// Asks the edit delegate first and leaves the text alone if it refuses. True means that clearing
// was allowed, even if there was no field to empty.
bool iPhoneOSTextFieldBridge::ClearFocusedText() {
    if (!ShouldClear()) return false;
    if (NativeTextField* field = SharedTextField()) field->Field().SetText({});
    return true;
}

}  // namespace Kavo
