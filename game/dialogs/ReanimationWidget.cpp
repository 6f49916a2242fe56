/*
 * Holds at most one looping animation, borrowed from the effect system's holder, and steps and
 * draws it as part of a dialog. AddReanimation replaces what is held, and ClearReanimation, which
 * the destructor also calls, gives it back.
 */
#include "game/dialogs/ReanimationWidget.h"

#include "framework/widgets/WidgetFlags.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"

ReanimationWidget::ReanimationWidget() : mApp(gFenkApp) {
    SetFlag(Kavo::WidgetFlag::TakesTouches, false);
    SetClip(false);
    mHasTransparencies = true;
}

ReanimationWidget::~ReanimationWidget() {
    ClearReanimation();
}

void ReanimationWidget::AddReanimation(float x, float y, ReanimationType type) {
    ClearReanimation();
    mPosX = x;
    mPosY = y;
    if (mApp == nullptr || mApp->mEffectSystem == nullptr) return;
    mReanimation = mApp->mEffectSystem->mReanimationHolder.AllocReanimation(x, y, 0, type);
    if (mReanimation != nullptr) {
        mReanimation->mLoopType = ReanimLoopType::Loop;
        // Marks the animation as stepped by its owner, which is what Update does here.
        mReanimation->mOwnerUpdates = true;
        if (mReanimation->HasTrack("anim_idle")) mReanimation->SetFramesForAnim("anim_idle");
    }
    Resize(static_cast<int32_t>(x), static_cast<int32_t>(y), ReanimationWidgetSize.x, ReanimationWidgetSize.y);
}

void ReanimationWidget::ClearReanimation() {
    if (mReanimation == nullptr) return;
    if (mApp != nullptr && mApp->mEffectSystem != nullptr) {
        mApp->mEffectSystem->mReanimationHolder.FreeReanimation(mReanimation);
    }
    // Cleared even when the effect system is gone, so that a second call finds nothing to free.
    mReanimation = nullptr;
}

void ReanimationWidget::Update() {
    Widget::Update();
    if (mReanimation == nullptr) return;
    mReanimation->Update();
    // The widget has transparent parts, so the parent must be redrawn with each new frame.
    if (auto* parent = dynamic_cast<Kavo::Widget*>(mParent)) parent->MarkDirty();
}

void ReanimationWidget::Draw(Kavo::Graphics* g) {
    if (mReanimation != nullptr) mReanimation->Draw(g);
}
