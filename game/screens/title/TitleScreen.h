#pragma once

#include <cstdint>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

class FenkApp;
namespace Kavo {
class FenkHyperLinkWidget;
}

/// The first screen: the maker's logo for two seconds, then the title picture with the game's logo dropping in and
/// a loading bar of dirt turning to grass while sprouts spring up along it. The bar runs at a speed estimated from
/// the time loading has taken and adapted as it goes, so that it moves steadily and never stalls at its end. Once
/// the loading thread has finished, a tap anywhere (or on the start link) hands over to the application.
class TitleScreen : public Kavo::Widget, public Kavo::ButtonListener {
public:
    /// The maker's logo shows this many updates, fading out over the last `kLogoFadeUpdates`.
    static constexpr int32_t kLogoUpdates = 200;
    static constexpr int32_t kLogoFadeUpdates = 50;
    /// The title's timer, which drives the logo's drop and the link's slide; the bar grows once it is 0.
    static constexpr int32_t kTitleUpdates = 100;
    /// The sprouts' places along the bar, as fractions of its width.
    static constexpr float kSproutAt[5] = {0.11f, 0.32f, 0.52f, 0.72f, 0.906f};

    enum class Phase : int32_t { NotStarted = 0, MakerLogo = 1, Title = 3 };

    explicit TitleScreen(FenkApp* app);
    ~TitleScreen() override;
    TitleScreen(const TitleScreen&) = delete;
    TitleScreen& operator=(const TitleScreen&) = delete;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    using Kavo::Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void KeyDown(Kavo::KeyCode key) override;
    void ButtonPress(int32_t id) override;
    void ButtonDepress(int32_t id) override;

    /// The maker's logo's alpha now: opaque, then fading to nothing over the phase's last updates.
    int32_t LogoAlpha() const;

    Kavo::FenkHyperLinkWidget* mStartLink = nullptr;  // owned
    float mCurBarWidth = 0.0f;
    float mTotalBarWidth = 0.0f;
    float mBarVel = 0.2f;
    float mBarStartProgress = 0.0f;
    bool mLoadingFinished = false;
    int32_t mUpdateCount = 0;
    float mSmoothedProgress = 0.0f;
    Phase mPhase = Phase::NotStarted;
    int32_t mPhaseTimer = 0;
    int32_t mPhaseLength = 0;
    bool mFirstTitleUpdatePending = true;
    FenkApp* mApp = nullptr;

private:
    /// A tap after loading has finished hands over; before, nothing happens.
    void TryStart();
    void StartSprouts(float oldLength, float newLength);
    void DrawBar(Kavo::Graphics* g);
    /// The title's resource groups, loaded on first need; false when one cannot load (logged once, by the loader).
    bool EnsureGroupsLoaded();

    bool mGroupsFailed = false;
};
