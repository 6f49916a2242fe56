// The zombie tower's life: what it is built from when it opens, its tick, and the touches and tabs that leave it.
#include "game/achievements/leaderboard/Leaderboard.h"

#include <algorithm>

#include "framework/graphics/Image.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/achievements/AchievementTable.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/MessageWidget.h"
#include "game/dialogs/FenkDialog.h"
#include "game/engine/StringTable.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

using namespace Kavo::GameCenterBridge;

namespace {

// Turns the player's kills into a tower that can be scrolled, moves it on each tick and answers
// its touches and tabs. The constructor fixes a segment count and one picture per segment, and the
// heights of those pictures give the scene its height. Tabs and decorations are placed by that
// size, so they come after it. While the screen is open, the scroll position in mY decides when
// the space achievement is earned and what a release near an edge does. Tabs report back by id
// through the button listener.
constexpr auto kSpaceAchievement = size_t(AchievementId::UndeadSpace);
/// The message box of a tab that cannot reach the service.
constexpr int32_t kUnableToLoginDialog = 58;

constexpr std::array kSegmentPictures = {
    ResourceId::IMAGE_LEADERBOARD_ZOMBIE_PILE_1A,
    ResourceId::IMAGE_LEADERBOARD_ZOMBIE_PILE_1B,
    ResourceId::IMAGE_LEADERBOARD_ZOMBIE_PILE_2A,
    ResourceId::IMAGE_LEADERBOARD_ZOMBIE_PILE_2B,
};

}  // namespace

Leaderboard::Leaderboard(FenkApp* app) : mApp(app) {
    ScaleLeaderboardTabs();
    // The pictures must be loaded before GetPileHeight measures them: a picture that is null adds
    // nothing to the height.
    mApp->LoadLeaderboardResources();
    const PlayerProfile* player = mApp->mPlayerInfo;
    mSegmentCount = player != nullptr ? SegmentCountFor(player->rivuvovKilled) : 0;
    ChooseSegmentImages();
    const int32_t screenHeight = mApp->mHeight;
    // Leaves the pile's lower end LeaderboardFootY below the top of the last screenful; a short
    // pile still gets one full screen.
    const int32_t sceneHeight =
        std::max(GetPileHeight(mSegmentCount, false) + screenHeight - LeaderboardFootY, screenHeight);
    Resize(0, 0, mApp->mWidth, sceneHeight);
    BuildRows();
    CreateTabButtons();
    CreateDecorations();
}

// Each button is taken off the child list before it is deleted, so the list never holds a dead
// pointer.
Leaderboard::~Leaderboard() {
    for (Kavo::ButtonWidget*& button : mTabButtons) {
        if (button == nullptr) continue;
        RemoveWidget(button);
        delete button;
        button = nullptr;
    }
}

// 149 kills give 0 segments, 9,900 give 66, and anything from 30,000 up gives 200. The cap also
// keeps indices inside mSegmentImages, and is applied in 64 bits before the narrowing cast.
int32_t Leaderboard::SegmentCountFor(int64_t kills) {
    if (kills < 0) return 0;
    return int32_t(std::min<int64_t>(kills / kZombiesPerSegment, kMaxSegments));
}

// Up to 63 segments the count stays 78; 64 give 118 and a full 200 give 78 + 40 * 137 = 5558.
int32_t Leaderboard::DecorationCountFor(int32_t segments) {
    return kDecorationsBase + kDecorationsPerSegment * std::max(segments - kDecorationsFromSegment, 0);
}

int32_t Leaderboard::FootDepth() const {
    return std::max(mHeight - mApp->mHeight, 0);
}

// Null while the parent is missing or is some other kind of widget, so callers must check.
Kavo::ScrollWidget* Leaderboard::Scroller() const {
    return dynamic_cast<Kavo::ScrollWidget*>(mParent);
}

// mTabButtons runs parallel to LeaderboardTabs(), so the row found in the table is also the
// button's index.
Kavo::ButtonWidget* Leaderboard::TabButton(LeaderboardTabId id) const {
    const auto& tabs = LeaderboardTabs();
    for (size_t row = 0; row < tabs.size(); ++row) {
        if (tabs[row].id == id) return mTabButtons[row];
    }
    return nullptr;
}

void Leaderboard::ChooseSegmentImages() {
    // Never the same picture twice in a row, so the stack does not look stamped.
    int32_t last = -1;
    for (int32_t i = 0; i < mSegmentCount; ++i) {
        int32_t pick = mApp->RandomInt(int32_t(kSegmentPictures.size()));
        while (pick == last) pick = mApp->RandomInt(int32_t(kSegmentPictures.size()));
        // The picks must stay as they are while the screen lives: the scene height and the drawn
        // stack both add up these pictures' heights.
        mSegmentImages[size_t(i)] = kSegmentPictures[size_t(pick)];
        last = pick;
    }
}

Kavo::Image* Leaderboard::SegmentImage(int32_t index) const {
    return GetResourceById(mSegmentImages[size_t(index)]);
}

// The sum runs from entry 0 whichever way fromTop is set; the flag only decides when the topper is
// counted.
int32_t Leaderboard::GetPileHeight(int32_t count, bool fromTop) const {
    int32_t height = 0;
    const bool topper = mSegmentCount >= kMaxSegments &&
                        ((!fromTop && count >= kMaxSegments) || (fromTop && count < 1));
    if (topper) {
        const int32_t topperHeight =
            IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER != nullptr ? IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER->GetHeight() : 0;
        height = int32_t(float(topperHeight - LeaderboardPileOverlap) + float(LeaderboardTopMargin) * 2.4f);
    }
    // Asking for more segments than the tower has gives the whole tower: 66 asked of a tower of 40
    // counts 40. Negative counts give none.
    const int32_t segments = std::clamp(count, 0, mSegmentCount);
    for (int32_t i = 0; i < segments; ++i) {
        // The same step as in DrawPile, so both agree on where a segment lies. Three pictures 100
        // high with an overlap of 20 would make 240.
        if (Kavo::Image* image = SegmentImage(i)) height += image->GetHeight() - LeaderboardPileOverlap;
    }
    return height;
}

void Leaderboard::CreateTabButtons() {
    const bool available = GameCenterIsAvailable();
    const auto& tabs = LeaderboardTabs();
    for (size_t row = 0; row < tabs.size(); ++row) {
        const LeaderboardTab& tab = tabs[row];
        // Without a service there is no service view and no survival list to open.
        if (!available && (tab.id == LeaderboardTabId::ServiceView || tab.id == LeaderboardTabId::SurvivalEndless)) {
            // The slot stays null, which TabButton, the destructor and DrawOverlay all allow for.
            continue;
        }
        // The offset moves the tab's screen position into the last screenful of the scene, so the
        // scene must have its final height by now.
        Kavo::ButtonWidget* button = mTabButtons[row] = CreateTabButton(tab, mHeight - mApp->mHeight);
        AddWidget(button);
        if (!available && tab.id != LeaderboardTabId::Back) button->SetDisabled(true);
    }
}

Kavo::ButtonWidget* Leaderboard::CreateTabButton(const LeaderboardTab& tab, int32_t yOffset) {
    // The tab's id doubles as the button's id; ButtonDepress casts it back.
    auto* button = new Kavo::ButtonWidget(int32_t(tab.id), this);
    button->mButtonImage = GetResourceById(tab.normalImage);
    button->mOverImage = GetResourceById(tab.overImage);
    button->mDownImage = button->mOverImage;
    // Without a picture the button gets no area.
    const int32_t width = button->mButtonImage != nullptr ? button->mButtonImage->GetWidth() : 0;
    const int32_t height = button->mButtonImage != nullptr ? button->mButtonImage->GetHeight() : 0;
    button->Resize(tab.x, tab.y + yOffset, width, height);
    return button;
}

// ---- The tick ---------------------------------------------------------------------------------------------------

void Leaderboard::Update() {
    mPulse += kPulseStep;
    // The pulse runs 0, 3, ... 507 and then back to 0, a cycle of 170 ticks.
    if (mPulse >= kPulseWrap) mPulse = 0;
    for (LeaderboardDecoration& decoration : mDecorations) {
        if (decoration.active) UpdateDecoration(decoration);
    }
    CheckSpaceAchievement();
}

void Leaderboard::CheckSpaceAchievement() {
    PlayerProfile* player = mApp->mPlayerInfo;
    if (player == nullptr || player->achievementsEarned[kSpaceAchievement] || mSegmentCount < kSpaceSegments) return;
    // The bottom of the screen has risen past the tower's first 66 segments: the player has scrolled up into space.
    const int32_t risen = mHeight - std::abs(mY - mApp->mHeight);
    // risen is the distance from the bottom of the scene up to the bottom edge of the screen, 0 at
    // the foot. With a scene of 5000, a screen of 640 and mY at -1000 it is 5000 - 1640 = 3360.
    if (GetPileHeight(kSpaceSegments, false) >= risen) return;
    // Set at once, so the next tick returns early and the notice and its sound come only once.
    player->achievementsEarned[kSpaceAchievement] = true;
    player->achievementsShown[kSpaceAchievement] = true;
    mNotice = std::make_unique<MessageWidget>(mApp);
    mNotice->SetLabel(ReplaceTokenWithString(StringTable::Translate(L"[ACHIEVEMENT_GRANTED]"), L"{ACHIEVEMENT}",
                                             mApp->GetAchievementTitle(int32_t(AchievementId::UndeadSpace))),
                      MessageStyle::Achievement);
    mApp->PlaySample(SOUND_ACHIEVEMENT);
    // Counted down by DrawOverlay, so it measures draws and not ticks.
    mNoticeDrawsLeft = kNoticeDraws;
}

// ---- Touches and tabs -------------------------------------------------------------------------------------------

void Leaderboard::MouseUp(int32_t /*x*/, int32_t y, int32_t /*clickCount*/) {
    Kavo::ScrollWidget* scroller = Scroller();
    if (scroller == nullptr) return;
    // A release near the bottom edge slides to the foot, one near the top back to the top.
    const int32_t fromTop = y - Depth();
    if (fromTop > mApp->mHeight - LeaderboardEdgeDistance) {
        scroller->ScrollTo(Kavo::TPoint<int32_t>(0, FootDepth()), true);
    } else if (fromTop < LeaderboardEdgeDistance) {
        scroller->ScrollToMin(true);
    }
}

// Only the sound belongs to the press; the tab acts on release, in ButtonDepress.
void Leaderboard::ButtonPress(int32_t /*id*/, int32_t /*clickCount*/) {
    mApp->PlaySample(SOUND_TAP);
}

void Leaderboard::ButtonDepress(int32_t id) {
    if (!mDrawn) return;
    const auto tab = static_cast<LeaderboardTabId>(id);
    if (tab == LeaderboardTabId::Back) {
        FenkApp* app = mApp;  // closing queues this screen for deletion
        // Back is handled before the service is asked anything, so it works offline. The local
        // pointer spares a read of mApp once closing has begun.
        app->CloseLeaderboard();
        app->ReturnToMenu(true);
        return;
    }
    const bool network = DeviceConnectedToNetwork();
    const bool authenticated = GameCenterIsAuthenticated();
    bool failed = true;
    // Needs a category, a network and a signed-in player together; lacking one of them leaves
    // failed set.
    if (const char* category = LeaderboardTabCategory(tab); category != nullptr && network && authenticated) {
        // The range constructor widens the category char by char without decoding, which suits
        // plain ASCII names.
        GameCenterShowLeaderboard(std::wstring(category, category + std::char_traits<char>::length(category)));
        failed = false;
    }
    // Online but signed out leads to the sign-in instead of the message box, and the tab has to be
    // tapped again afterwards.
    if (network && !authenticated && failed && GameCenterIsAvailable()) {
        mApp->AuthenticateGameCenter(true);
        return;
    }
    if (failed || !authenticated) {
        mApp->FenkMessageBox(kUnableToLoginDialog, L"", L"[GAMECENTER_UNABLE_LOGIN]", L"[DIALOG_BUTTON_OK]", L"",
                             FenkDialogButtons::Footer);
    }
}
