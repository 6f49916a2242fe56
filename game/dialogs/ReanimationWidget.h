#pragma once

#include "framework/widgets/Widget.h"

class FenkApp;
class FenkDialog;
class Reanimation;
enum class ReanimationType : int32_t;

/// Plays one reanimation inside a dialog, updated by the widget rather than by the effect system. It takes no
/// touches, is not clipped and redraws what lies beneath it.
class ReanimationWidget : public Kavo::Widget {
public:
    ReanimationWidget();
    ~ReanimationWidget() override;

    /// Plays a looping reanimation of the type at (x, y) of the owner (its "anim_idle" frames when it has them);
    /// one held before is freed first.
    void AddReanimation(float x, float y, ReanimationType type);
    /// Frees the reanimation held, if any.
    void ClearReanimation();

    void Update() override;
    void Draw(Kavo::Graphics* g) override;

    FenkApp* mApp;
    Reanimation* mReanimation = nullptr;  // freed by the widget
    FenkDialog* mOwner = nullptr;
    float mPosX = 0.0f;
    float mPosY = 0.0f;
};
