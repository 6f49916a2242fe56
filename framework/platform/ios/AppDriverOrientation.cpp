// The interface orientation with its animated turn, the projection from game pixels to the view, and the touches,
// which arrive in view pixels of the portrait frame and reach the application in game coordinates.

#include <algorithm>
#include <array>
#include <numbers>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Saturate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

struct Turn {
    float start;  // degrees
    float end;
};

constexpr int kOrientationCodes = 5;  // 0 (unknown) to 4
constexpr Turn kNoTurn{-1.0f, -1.0f};

// Start and end angle of a turn from the row's orientation to the column's. The table is not symmetric (4 to 2 runs
// from -90 to -180, 2 to 4 from 180 to 270) because each turn takes the short way from where the picture stands.
constexpr std::array<std::array<Turn, kOrientationCodes>, kOrientationCodes> kTurns = {{
    //  to 0     to 1            to 2              to 3            to 4
    {{kNoTurn, kNoTurn, kNoTurn, kNoTurn, {0.0f, 0.0f}}},                               // from 0
    {{kNoTurn, {0.0f, 0.0f}, {0.0f, 180.0f}, {0.0f, 90.0f}, {0.0f, -90.0f}}},           // from 1
    {{kNoTurn, {180.0f, 0.0f}, {180.0f, 180.0f}, {180.0f, 90.0f}, {180.0f, 270.0f}}},   // from 2
    {{kNoTurn, {90.0f, 0.0f}, {90.0f, 180.0f}, {90.0f, 90.0f}, {90.0f, -90.0f}}},       // from 3
    {{kNoTurn, {-90.0f, 0.0f}, {-90.0f, -180.0f}, {-90.0f, 90.0f}, {-90.0f, -90.0f}}},  // from 4
}};

constexpr bool IsKnownCode(int code) {
    return code >= 0 && code < kOrientationCodes;
}

// The picture's angle in the view for an orientation, with no turn running.
float RestingAngle(int orientation) {
    switch (static_cast<InterfaceOrientation>(orientation)) {
        case InterfaceOrientation::LandscapeRight:
            return 90.0f;
        case InterfaceOrientation::LandscapeLeft:
            return -90.0f;
        default:
            return 0.0f;
    }
}

// A taller phone's screen has this many pixels more at the end of its long side, which the picture leaves out.
constexpr int kTallScreenHeight = 1136;
constexpr float kTallScreenInset = 88.0f;

}  // namespace

void iPhoneOSAppDriver::RequestOrientation(int from, int to) {
    if (!IsKnownCode(from) || !IsKnownCode(to)) return;
    if (from == to || to == mOrientation || (mRotating && to == mTargetOrientation)) return;
    mTargetOrientation = to;
    const Turn turn = kTurns[size_t(from)][size_t(to)];
    mRotationCurve->AddKey(0, turn.start, true, true);
    mRotationCurve->AddKey(kRotationMs, turn.end, true, true);
    mRotationStart = GetTickMs();
    mRotating = true;
    mRotationHalfDone = false;
}

void iPhoneOSAppDriver::AdvanceRotation() {
    const uint64_t elapsed = GetTickMs() - mRotationStart;
    const float angle = mRotationCurve->GetValue(float(elapsed));
    const auto duration = uint64_t(std::max(mRotationCurve->GetDuration(), 0));
    // The screen image and the display rectangle switch halfway through the turn.
    if (!mRotationHalfDone && elapsed >= duration / 2) {
        mOrientation = mTargetOrientation;
        OrientationSwitched();
        mApp->InterfaceOrientationChanged(mOrientation);
        mRotationHalfDone = true;
    }
    BuildViewTransform(angle);
    mApp->RotationChanged(angle);
    if (elapsed > duration) mRotating = false;
}

void iPhoneOSAppDriver::OrientationSwitched() {
    if (mGraphicsDriver != nullptr) mGraphicsDriver->CreateScreenImage(mOrientation);
    ApplyOrientation();
}

void iPhoneOSAppDriver::ApplyOrientation() {
    KavoAppBase& app = *mApp;
    int w = mGraphicsDriver != nullptr ? mGraphicsDriver->GetDisplayWidth() : mScreenWidth;
    int h = mGraphicsDriver != nullptr ? mGraphicsDriver->GetDisplayHeight() : mScreenHeight;
    if (IsLandscape(mOrientation)) std::swap(w, h);
    app.mDisplayX = app.mCenterDisplay ? (app.mWidth - w) / 2 : 0;
    app.mDisplayY = app.mCenterDisplay ? (app.mHeight - h) / 2 : 0;
    app.mDisplayWidth = w;
    app.mDisplayHeight = h;
    BuildViewTransform(RestingAngle(mOrientation));
    app.mWidgetManager->Resize(TRect<int32_t>(app.mDisplayX, app.mDisplayY, w, h), TRect<int32_t>(0, 0, w, h));
    app.mWidgetManager->SetImage(mGraphicsDriver != nullptr ? mGraphicsDriver->GetScreenImage() : nullptr);
    app.mWidgetManager->MarkAllDirty();
}

void iPhoneOSAppDriver::BuildViewTransform(float angle) {
    // Row vectors: a game pixel p lands at p x T x R x S in clip space, the display's centre at the origin, turned
    // with the interface, y flipped so that game y grows towards the bottom of the screen. The halvings are int
    // divisions, and the angle goes to radians in double before it is narrowed.
    const KavoAppBase& app = *mApp;
    mViewTransform.LoadIdentity();
    mViewTransform.Translate(float(-(app.mDisplayWidth / 2)), float(-(app.mDisplayHeight / 2)), 0.0f);
    mViewTransform.RotateZ(float(std::numbers::pi * double(angle) / 180.0));
    mViewTransform.Scale(1.0f / float(mScreenWidth / 2), -1.0f / float(mScreenHeight / 2), 1.0f);
    mRotationAngle = angle;
}

bool iPhoneOSAppDriver::IsOrientationInFamily(int orientation) {
    const int current = GetInitialInterfaceOrientation();
    if (IsPortrait(current)) return IsPortrait(orientation);
    if (IsLandscape(current)) return IsLandscape(orientation);
    return false;
}

void iPhoneOSAppDriver::ViewToGame(float x, float y, float* gameX, float* gameY) const {
    const auto w = float(mScreenWidth);
    const auto h = float(mScreenHeight);
    switch (static_cast<InterfaceOrientation>(mOrientation)) {
        case InterfaceOrientation::Portrait:
            *gameX = x;
            *gameY = y;
            return;
        case InterfaceOrientation::PortraitUpsideDown:
            *gameX = w - x;
            *gameY = h - y;
            return;
        case InterfaceOrientation::LandscapeRight:
            *gameX = y;
            *gameY = w - x;
            return;
        case InterfaceOrientation::LandscapeLeft:
            *gameX = h - y;
            *gameY = x;
            return;
        default:
            *gameX = -1.0f;
            *gameY = -1.0f;
            return;
    }
}

int iPhoneOSAppDriver::GameToView(float x, float y, float* viewX, float* viewY) const {
    const auto w = float(mScreenWidth);
    const auto h = float(mScreenHeight);
    const float c = mScreenHeight == kTallScreenHeight ? kTallScreenInset : 0.0f;
    switch (static_cast<InterfaceOrientation>(mOrientation)) {
        case InterfaceOrientation::Portrait:
            *viewX = x;
            *viewY = y;
            return 0;
        case InterfaceOrientation::PortraitUpsideDown:
            *viewX = w - x;
            *viewY = h - y;
            return 0;
        case InterfaceOrientation::LandscapeRight:
            *viewX = w - y;
            *viewY = x + c;
            return 0;
        case InterfaceOrientation::LandscapeLeft:
            *viewX = y;
            *viewY = h - x - c;
            return 0;
        default:
            *viewX = -1.0f;
            *viewY = -1.0f;
            return -1;
    }
}

void iPhoneOSAppDriver::ConvertTouch(Touch& touch) const {
    float x = 0.0f;
    float y = 0.0f;
    ViewToGame(float(touch.mX), float(touch.mY), &x, &y);
    touch.mX = SaturatingToInt(x);
    touch.mY = SaturatingToInt(y);
    ViewToGame(float(touch.mPrevX), float(touch.mPrevY), &x, &y);
    touch.mPrevX = SaturatingToInt(x);
    touch.mPrevY = SaturatingToInt(y);
    mApp->mWidgetManager->ScaleTouchPoint(touch.mX, touch.mY);
    mApp->mWidgetManager->ScaleTouchPoint(touch.mPrevX, touch.mPrevY);
}

void iPhoneOSAppDriver::WheelTurned(int32_t viewX, int32_t viewY, int32_t steps) {
    // The wheel turns under the pointer, which the same conversion as a touch's places in the game.
    Touch pointer;
    pointer.mX = pointer.mPrevX = viewX;
    pointer.mY = pointer.mPrevY = viewY;
    ConvertTouch(pointer);
    mApp->mWidgetManager->MouseWheel(pointer.mX, pointer.mY, steps);
}

void iPhoneOSAppDriver::TouchBegan(Touch& touch) {
    ConvertTouch(touch);
    mApp->TouchBegan(touch);
    mTouches.push_back(touch);
}

void iPhoneOSAppDriver::TouchMoved(Touch& touch) {
    ConvertTouch(touch);
    mApp->TouchMoved(touch);
    const auto known = std::find(mTouches.begin(), mTouches.end(), touch);
    if (known != mTouches.end()) *known = touch;
}

void iPhoneOSAppDriver::TouchEnded(Touch& touch) {
    ConvertTouch(touch);
    mApp->TouchEnded(touch);
    const auto known = std::find(mTouches.begin(), mTouches.end(), touch);
    if (known != mTouches.end()) mTouches.erase(known);
}

void iPhoneOSAppDriver::TouchesCanceled() {
    mApp->TouchesCanceled();
    mTouches.clear();
}

}  // namespace Kavo
