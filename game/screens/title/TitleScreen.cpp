/*
 * Takes the player from launch to the game: a fading logo, then a title picture with a bar that
 * follows the loading thread, then a wait for a tap or key. Update drives it all, moving the phase
 * from NotStarted through MakerLogo to Title and setting the timers and bar length that Draw turns
 * into pictures. The start link doubles as the anchor of the bar, so the dirt, grass, roll and
 * sprouts take their place from its position. Input counts once mLoadingFinished is set, and each
 * way out ends in the app's OnTitleScreenDone.
 */
#include "game/screens/title/TitleScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/PreFlightManager.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EngineMath.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/screens/buttons/FenkHyperLinkWidget.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kStartLinkId = 0;
constexpr float kSproutRate = 18.0f;
/// The bar's fill never reaches its end before loading has finished.
constexpr float kUnfinishedBarShare = 0.99f;
/// Estimated updates of the whole load when no progress has been made yet, and the bounds of what remains.
constexpr float kDefaultTotalUpdates = 3000.0f;
constexpr float kMinRemainingUpdates = 100.0f;
// Together with the lower bound this keeps the bar's first speed between 1/3000 and 1/100 of its
// length per update.
constexpr float kMaxRemainingUpdates = 3000.0f;
constexpr float kMaxBarSpeed = 2.0f;
/// The sod roll turns once per 180 pixels travelled; it covers 94 % of the bar's length.
constexpr float kSodRollTravelShare = 0.94f;
constexpr float kSodRollTurnLength = 180.0f;

const Kavo::Color kLinkColor(218, 184, 33);
const Kavo::Color kLinkOverColor(250, 90, 15);

constexpr const char* kTitleGroups[] = {"LoadingBar", "LoadingBarFonts", "Qlx_Logo"};

}  // namespace

TitleScreen::TitleScreen(FenkApp* app) : mApp(app) {
    mTotalBarWidth = static_cast<float>(TitleBarWidth);
    mStartLink = new Kavo::FenkHyperLinkWidget(kStartLinkId, this);
    mStartLink->mColor = kLinkColor;
    mStartLink->mOverColor = kLinkOverColor;
    mStartLink->mUnderlineSize = 0;
    // The link stays hidden and disabled at first because its label, font and place are set by the
    // first title update; it is enabled when loading finishes.
    mStartLink->SetDisabled(true);
    mStartLink->SetVisible(false);
    mStartLink->mLabelRaise = TitleLinkRaise;
    if (mApp->mPreFlightManager != nullptr) mApp->mPreFlightManager->Enable();
    Kavo::HideStatusBar();
}

TitleScreen::~TitleScreen() {
    if (mApp->mPreFlightManager != nullptr) mApp->mPreFlightManager->Disable();
    mApp->UnloadGameResourceGroup("Init");
    mApp->UnloadGameResourceGroup("LoadingBar");
    mApp->UnloadGameResourceGroup("Qlx_Logo");
    mApp->CleanSharedImages();
    // The screen owns the link. RemovedFromManager only detaches it, so the deletion has to happen
    // here.
    delete mStartLink;
}

void TitleScreen::AddedToManager(Kavo::WidgetManager* manager) {
    Widget::AddedToManager(manager);
    AddWidget(mStartLink);
}

void TitleScreen::RemovedFromManager(Kavo::WidgetManager* manager) {
    Widget::RemovedFromManager(manager);
    RemoveWidget(mStartLink);
}

void TitleScreen::Update() {
    Widget::Update();
    MarkDirty();
    // Loading starts with the first update, not in the constructor, so mUpdateCount measures the
    // time since the thread was started.
    if (mPhase == Phase::NotStarted) {
        if (mApp->mMusic != nullptr) mApp->mMusic->PlayNarratorTune();
        mApp->StartLoadingThread();
        mPhase = Phase::MakerLogo;
        mPhaseLength = mPhaseTimer = kLogoUpdates;
    }
    ++mUpdateCount;
    if (mPhaseTimer > 0) --mPhaseTimer;
    if (mPhase == Phase::MakerLogo) {
        if (mPhaseTimer == 0) {
            mPhase = Phase::Title;
            mPhaseLength = mPhaseTimer = kTitleUpdates;
        }
        return;
    }
    // The phase timer has already been counted down above, so a title that becomes ready late
    // enters part way through its slide, or after it.
    if (!mApp->mTitleReady) return;

    const float progress = static_cast<float>(mApp->GetLoadingThreadProgress());
    if (mFirstTitleUpdatePending) {
        mFirstTitleUpdatePending = false;
        ReanimEnsureDefinitionLoaded(ReanimationType::LOADBAR_SPROUT, true);
        ReanimEnsureDefinitionLoaded(ReanimationType::LOADBAR_ZOMBIEHEAD, true);
        mStartLink->mLabel = StringTable::Translate(L"[LOADING]");
        mStartLink->SetFont(FONT_ONDRELVOSK16);
        const int32_t dirtWidth = IMAGE_LOADBAR_DIRT != nullptr ? IMAGE_LOADBAR_DIRT->GetWidth() : 0;
        const int32_t fontHeight = FONT_ONDRELVOSK16 != nullptr ? FONT_ONDRELVOSK16->GetHeight() : 0;
        mStartLink->Resize(mWidth / 2 - dirtWidth / 2, TitleLinkY, static_cast<int32_t>(mTotalBarWidth), fontHeight);
        mStartLink->SetVisible(true);
        // Extrapolates from the pace so far: 300 updates at progress 0.25 give a total of 1200 and
        // 900 remaining, so the bar starts at 1/900 of its length per update. Progress near zero
        // would make the division useless and takes the default instead.
        const float total = progress > 0.000001f ? static_cast<float>(mUpdateCount) / progress : kDefaultTotalUpdates;
        const float remaining = std::clamp(total * (1.0f - progress), kMinRemainingUpdates, kMaxRemainingUpdates);
        mBarVel = mTotalBarWidth / remaining;
        // The cap at 0.9 keeps the divisor below at 0.1 or more, even when loading is already done
        // by now.
        mBarStartProgress = std::min(progress, 0.9f);
    }
    // Rescales progress to what was left when the title appeared: with a start of 0.4, a progress
    // of 0.7 gives 0.5.
    const float normalised = (progress - mBarStartProgress) / (1.0f - mBarStartProgress);

    // The timer counts down, so each curve begins at its larger time: the slide covers 60 to 10,
    // the small bump the last ten updates.
    const int32_t slide = mPhaseTimer > 10 ? CurveValueAtTimeInt(60, 10, mPhaseTimer, TitleLinkSlideStart,
                                                                 TitleLinkSlideEnd, CurveType::EaseIn)
                                           : CurveValueAtTimeInt(10, 0, mPhaseTimer, TitleLinkSlideEnd,
                                                                 TitleLinkSlideEnd - TitleLinkBump, CurveType::UpDown);
    mStartLink->Resize(mStartLink->mX, slide + TitleLinkLabelOffset, static_cast<int32_t>(mTotalBarWidth),
                       mStartLink->mHeight);
    // The bar stays empty and the effects stand still until the title's entrance is over.
    if (mPhaseTimer > 0) return;

    mApp->mEffectSystem->Update();
    // Kept so that StartSprouts can tell which stretch the bar covered in this update.
    const float oldLength = mCurBarWidth;
    mCurBarWidth += mBarVel;
    if (!mLoadingFinished) {
        // Once loading has finished this cap is gone, and the bar can run past its end into the
        // branch below.
        mCurBarWidth = std::min(mCurBarWidth, kUnfinishedBarShare * mTotalBarWidth);
    } else if (mCurBarWidth > mTotalBarWidth) {
        // A game to be restored on the board goes on without waiting for a tap. Nothing of the
        // screen is touched after the hand-over.
        if (mApp->mRestoreLocation == FenkApp::kRestoreOnBoard) {
            mApp->OnTitleScreenDone();
            return;
        }
        mStartLink->mLabel = StringTable::Translate(L"[CLICK_TO_START]");
        // The next update adds speed again and comes back through this branch, so the length
        // settles at exactly the full width, which DrawBar takes as complete.
        mCurBarWidth = mTotalBarWidth;
    }

    // The speed is corrected only after a gain of more than 1 %, or on every update once loading
    // has finished.
    if (normalised > mSmoothedProgress + 0.01f || mLoadingFinished) {
        const float target = CurveValueAtTimeF(0.0f, 1.0f, normalised, 0.0f, mTotalBarWidth, CurveType::EaseIn);
        const float gap = target - mCurBarWidth;
        const float factor = mLoadingFinished
                                 ? 0.0001f
                                 : CurveValueAtTimeF(0.0f, 1.0f, normalised, 0.0001f, 0.00001f, CurveType::Linear);
        // Squares the gap but keeps its sign, so a bar ahead of its target slows down. After
        // loading, a gap of 50 adds 2500 * 0.0001 = 0.25 to the speed.
        mBarVel += gap * std::abs(gap) * factor;
        // The floor falls from 0.2 to 0.01 as loading advances; being above zero, it keeps the bar
        // from stopping or running backwards.
        const float slowest = CurveValueAtTimeF(0.0f, 1.0f, normalised, 0.2f, 0.01f, CurveType::Linear);
        mBarVel = std::clamp(mBarVel, slowest, kMaxBarSpeed);
        mSmoothedProgress = normalised;
    }

    // Set after the length was worked out, so the bar is first let past its cap in the next
    // update.
    if (!mLoadingFinished && mApp->mLoadingThreadCompleted) {
        mLoadingFinished = true;
        mStartLink->SetDisabled(false);
        mStartLink->SetVisible(true);
    }
    StartSprouts(oldLength, mCurBarWidth);
}

void TitleScreen::StartSprouts(float oldLength, float newLength) {
    constexpr float kShiftX[5] = {-20.0f, -20.0f, -20.0f, -10.0f, 0.0f};
    for (int32_t index = 0; index < 5; ++index) {
        const float at = kSproutAt[index] * mTotalBarWidth;
        // The interval leaves out its start and includes its end, so each sprout starts once: for
        // a sprout at 100, going from 98 to 100 starts it and going from 100 to 102 does not.
        if (!(oldLength < at && at <= newLength)) continue;
        float x = static_cast<float>(mStartLink->mX) + at + kShiftX[index];
        float y = static_cast<float>(mStartLink->mY - TitleSproutOffset.y);
        const bool zombieHead = index == 4;
        if (index == 2) y -= 5.0f;
        if (zombieHead) x -= static_cast<float>(TitleSproutOffset.x);
        Reanimation* sprout = mApp->AddReanimation(
            x, y, 0, zombieHead ? ReanimationType::LOADBAR_ZOMBIEHEAD : ReanimationType::LOADBAR_SPROUT, false);
        if (sprout != nullptr) {
            sprout->mAnimRate = kSproutRate;
            sprout->mLoopType = ReanimLoopType::PlayOnceAndHold;
            // Mirroring the second and fourth sprout and enlarging the third makes one animation
            // look like several plants.
            if (index == 1 || index == 3) sprout->OverrideScale(-1.0f, 1.0f);
            if (index == 2) sprout->OverrideScale(1.1f, 1.2f);
        }
        mApp->PlaySample(SOUND_LOADINGBAR_FLOWER);
        if (zombieHead) mApp->PlaySample(SOUND_LOADINGBAR_ZOMBIE);
    }
}

// Draw calls this on every frame, and groups already loaded are skipped. After a failure Draw
// shows nothing more, while Update keeps running.
bool TitleScreen::EnsureGroupsLoaded() {
    if (mGroupsFailed) return false;
    for (const char* group : kTitleGroups) {
        if (mApp->IsGameResourceGroupLoaded(group)) continue;
        if (!mApp->LoadGameResourceGroup(group)) {
            // One failure is enough: trying again every frame would only repeat what the loader logged.
            mGroupsFailed = true;
            return false;
        }
    }
    return true;
}

void TitleScreen::Draw(Kavo::Graphics* g) {
    if (!EnsureGroupsLoaded()) return;
    g->SetLinearBlend(true);
    g->ClipRect(0, 0, mWidth, mHeight);
    Widget::Draw(g);

    if (mPhase == Phase::MakerLogo) {
        g->SetColor(Kavo::Color::Black);
        g->FillRect(0, 0, mWidth, mHeight);
        const int32_t alpha = LogoAlpha();
        if (IMAGE_TARVIX_LOGO != nullptr) {
            g->SetColorizeImages(true);
            g->SetColor(Kavo::Color(255, 255, 255, alpha));
            g->DrawImage(IMAGE_TARVIX_LOGO, (mWidth - IMAGE_TARVIX_LOGO->GetWidth()) / 2,
                         (mHeight - IMAGE_TARVIX_LOGO->GetHeight()) / 2);
            // Switched off again so that later images are not tinted with the logo's alpha.
            g->SetColorizeImages(false);
        }
        return;
    }
    if (!mApp->mTitleReady) {
        g->SetColor(Kavo::Color::Black);
        g->FillRect(0, 0, mWidth, mHeight);
        return;
    }
    if (IMAGE_TITLESCREEN != nullptr) g->DrawImage(IMAGE_TITLESCREEN, (mWidth - IMAGE_TITLESCREEN->GetWidth()) / 2, 0);
    // Until the first title update has placed the link, the bar has no position to be drawn at.
    if (mFirstTitleUpdatePending) return;

    if (IMAGE_QLX_LOGO != nullptr) {
        const int32_t logoY =
            mPhaseTimer > 60
                ? CurveValueAtTimeInt(100, 60, mPhaseTimer, TitleLogoStartY, TitleLogoEndY, CurveType::EaseIn)
                : CurveValueAtTimeInt(60, 50, mPhaseTimer, TitleLogoEndY, TitleLogoBounceY, CurveType::UpDown);
        g->DrawImage(IMAGE_QLX_LOGO, mWidth / 2 - IMAGE_QLX_LOGO->GetWidth() / 2, logoY);
    }
    DrawBar(g);

    for (Reanimation& reanimation : mApp->mEffectSystem->mReanimationHolder.mReanimations.Live()) {
        reanimation.Draw(g);
    }
}

void TitleScreen::DrawBar(Kavo::Graphics* g) {
    const int32_t grassX = mStartLink->mX;
    const int32_t grassY = mStartLink->mY - TitleGrassAbove;
    if (IMAGE_LOADBAR_DIRT != nullptr) g->DrawImage(IMAGE_LOADBAR_DIRT, grassX, grassY + TitleDirtBelow);
    if (mCurBarWidth >= mTotalBarWidth) {
        if (IMAGE_LOADBAR_GRASS != nullptr) g->DrawImage(IMAGE_LOADBAR_GRASS, grassX, grassY);
        if (mLoadingFinished && mApp->mPreFlightManager != nullptr) mApp->mPreFlightManager->DrawImages(g);
        return;
    }
    const int32_t grassHeight = IMAGE_LOADBAR_GRASS != nullptr ? IMAGE_LOADBAR_GRASS->GetHeight() : 0;
    {
        // The clip goes on a copy, so the roll drawn later through g is not cut off at the grass
        // edge.
        Kavo::Graphics grass(*g);
        grass.ClipRect(grassX, grassY, static_cast<int32_t>(mCurBarWidth), grassHeight);
        if (IMAGE_LOADBAR_GRASS != nullptr) grass.DrawImage(IMAGE_LOADBAR_GRASS, grassX, grassY);
    }
    Kavo::Image* roll = IMAGE_REANIM_LOAD_SODROLLCAP;
    if (roll == nullptr) return;
    const float travelled = mCurBarWidth * kSodRollTravelShare;
    // A bar length of 200 gives 188 travelled, a little over one turn; the minus sign sets the
    // direction.
    const float angle = -(travelled / kSodRollTurnLength) * 2.0f * std::numbers::pi_v<float>;
    // The roll shrinks to half its size as the sod is laid, being at 0.75 half way. The lift below
    // is scaled with it, so the roll sinks as it gets smaller.
    const float scale = CurveValueAtTimeF(0.0f, mTotalBarWidth, mCurBarWidth, 1.0f, 0.5f, CurveType::Linear);
    const KavoTransform2D transform =
        MakeTransformMatrix(static_cast<float>(grassX + TitleSodRollOffset.x) + travelled,
                            static_cast<float>(grassY) - static_cast<float>(TitleSodRollLift) * scale +
                                static_cast<float>(TitleSodRollOffset.y),
                            angle, scale, scale);
    g->SetColor(Kavo::Color::White);
    g->DrawImageMatrix(roll, transform, Kavo::TRect<int32_t>(0, 0, roll->GetWidth(), roll->GetHeight()), 0.0f, 0.0f);
}

int32_t TitleScreen::LogoAlpha() const {
    if (mPhaseTimer >= mPhaseLength - kLogoFadeUpdates) return 255;
    return CurveValueAtTimeInt(kLogoFadeUpdates, 0, mPhaseTimer, 255, 0, CurveType::Linear);
}

// Taps and keys are ignored while loading. Afterwards they work at once, even if the bar is still
// filling.
void TitleScreen::TryStart() {
    if (!mLoadingFinished) return;
    mApp->PlaySample(SOUND_BUTTONCLICK);
    mApp->OnTitleScreenDone();
}

void TitleScreen::MouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*clickCount*/) {
    TryStart();
}

void TitleScreen::KeyDown(Kavo::KeyCode /*key*/) {
    TryStart();
}

void TitleScreen::ButtonPress(int32_t /*id*/) {
    mApp->PlaySample(SOUND_BUTTONCLICK);
}

// Does not test mLoadingFinished itself but relies on the link staying disabled until Update sets
// that flag.
void TitleScreen::ButtonDepress(int32_t id) {
    if (id == kStartLinkId) mApp->OnTitleScreenDone();
}
