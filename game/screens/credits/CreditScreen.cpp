// The credits screen: reading and measuring the list, its scroll, the movie's hand-over and the two buttons.
#include "game/screens/credits/CreditScreen.h"

#include <algorithm>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// The credits video, localised, and the black behind it.
constexpr char kCreditsMoviePath[] = "/video/credits.mp4";
constexpr uint32_t kCreditsMovieBackground = 0xFF000000u;

// Marks a role as a heading when it comes first. DrawEntry strips it, centres the rest and ignores
// the name of that entry.
constexpr wchar_t kHeadingMark = L'^';
/// A role or name of exactly this text stands for an empty line.
constexpr wchar_t kEmptyLineText[] = L"-";
const Kavo::Color kWhite(255, 255, 255);
const Kavo::Color kReplayLabelColor(213, 159, 43);

// EntryKey(L"ROLES", 3) gives "[CREDITS_ROLES3]".
std::wstring EntryKey(const wchar_t* column, int32_t number) {
    return std::wstring(L"[CREDITS_") + column + std::to_wstring(number) + L"]";
}

std::wstring BlankDash(std::wstring text) {
    if (text == kEmptyLineText) return L" ";
    return text;
}

// Keeps both flags in step, so a button that can't be seen is disabled too. Update also reads
// mHidden to tell whether a button has been revealed.
void ShowButton(Kavo::DialogButton* button, bool show) {
    button->mHidden = !show;
    button->SetDisabled(!show);
}

}  // namespace

CreditScreen::CreditScreen(FenkApp* app) : mApp(app) {
    mMenuButton = MakeFenkStoneButton(kMenuButtonId, this, L"[CREDITS_MAIN_MENU_BUTTON]");
    mMenuButton->Resize(CreditsMenuButtonRect);
    ShowButton(mMenuButton, false);

    mReplayButton = MakeNewFenkButton(kReplayButtonId, this, L"[CREDITS_REPLAY_BUTTON]", FONT_HOUSEOFTERROR16,
                                      IMAGE_CREDITS_PLAYBUTTON, nullptr, nullptr);
    mReplayButton->mDownLabelOffsetX = mReplayButton->mDownLabelOffsetY = 1;
    mReplayButton->SetColor(0, kWhite);
    mReplayButton->SetColor(1, kReplayLabelColor);
    // Takes the place of the size that MakeNewFenkButton took from the picture.
    mReplayButton->Resize(CreditsReplayButtonRect);
    mReplayButton->mTextOffsetX = CreditsReplayTextOffset.x;
    mReplayButton->mTextOffsetY = CreditsReplayTextOffset.y;
    ShowButton(mReplayButton, false);

    // Reading comes first, because measuring walks the entries that were read.
    ReadEntries();
    MeasureEntries();
    mScrollY = static_cast<float>(LayoutHeight);

    if (mApp->HasFinishedAdventure()) {
        if (mApp->mMusic != nullptr) mApp->mMusic->StopMusic();
        // The text stays hidden until OnMoviePreloaded. The movie is only marked as pending here;
        // Update starts it once the screen has been drawn.
        mTextHidden = true;
        mMoviePending = true;
    } else {
        mTextHidden = false;
        mMoviePending = false;
        ShowButton(mMenuButton, true);
        mMenuButton->Resize(mApp->mWidth / 2 - mMenuButton->mWidth / 2, mMenuButton->mY, mMenuButton->mWidth,
                            mMenuButton->mHeight);
    }
    mRevealCounter = 0;
}

CreditScreen::~CreditScreen() {
    delete mMenuButton;
    delete mReplayButton;
}

// Numbers start at 1 and the first missing role key ends the list: with roles 1, 2 and 4 only two
// entries are read. Role and name are pushed together, so one index fits both lists.
void CreditScreen::ReadEntries() {
    for (int32_t number = 1; mEntryCount < kMaxEntries; ++number) {
        const std::wstring roleKey = EntryKey(L"ROLES", number);
        if (!StringTable::HasKey(roleKey)) break;
        mRoles.push_back(BlankDash(StringTable::Translate(roleKey)));
        mNames.push_back(BlankDash(StringTable::Translate(EntryKey(L"NAMES", number))));
        ++mEntryCount;
    }
}

void CreditScreen::MeasureEntries() {
    // A context without a destination draws nothing; the clip is emptied all the same.
    Kavo::Graphics measure;
    measure.SetClipRect(0, 0, 0, 0);
    int32_t y = 0;
    mEntryHeights.clear();
    for (int32_t entry = 0; entry < mEntryCount; ++entry) {
        // Measuring runs the same code as drawing, so the heights match what appears. An entry
        // from 0 to 40 with an overlap of 5 would be stored as 35, and the next would start at 35.
        const int32_t next = DrawEntry(&measure, entry, y) - CreditsEntryOverlap;
        mEntryHeights.push_back(next - y);
        y = next;
    }
    mTotalHeight = y;
}

int32_t CreditScreen::DrawEntry(Kavo::Graphics* g, int32_t entry, int32_t y) const {
    const std::wstring& role = mRoles[entry];
    if (!role.empty() && role.front() == kHeadingMark) {
        // The measuring context has no destination image. A heading's height is fixed, so nothing
        // needs laying out for it.
        if (g->mDestImage != nullptr) {
            DrawStringJustified(g, role.substr(1), LayoutWidth / 2, y + CreditsHeadingOffset, FONT_HOUSEOFTERROR16,
                                kWhite, TextJustify::Center);
        }
        return y + CreditsHeadingHeight;
    }
    const int32_t roleHeight =
        DrawFormattedTextInRect(g, L"{CREDITS1}" + role, Kavo::TRect<int32_t>(0, y, CreditsColumnWidth, LayoutHeight),
                                FONT_HOUSEOFTERROR16, kWhite, TextJustify::Right);
    const int32_t nameHeight = DrawFormattedTextInRect(
        g, L"{CREDITS2}" + mNames[entry], Kavo::TRect<int32_t>(CreditsNameColumnX, y, CreditsColumnWidth, LayoutHeight),
        FONT_HOUSEOFTERROR16, kWhite, TextJustify::Left);
    // The taller column decides: a role 20 high beside a name 60 high moves the list on by 60.
    return y + std::max(roleHeight, nameHeight);
}

void CreditScreen::AddedToManager(Kavo::WidgetManager* manager) {
    Kavo::Widget::AddedToManager(manager);
    AddWidget(mMenuButton);
    AddWidget(mReplayButton);
}

// Only detaches the buttons; they stay alive until the destructor deletes them.
void CreditScreen::RemovedFromManager(Kavo::WidgetManager* manager) {
    Kavo::Widget::RemovedFromManager(manager);
    RemoveWidget(mMenuButton);
    RemoveWidget(mReplayButton);
}

void CreditScreen::Update() {
    Kavo::Widget::Update();
    // The scroll also moves while the text is hidden, which does no harm because StartTextCredits
    // puts it back at the bottom edge.
    mScrollY -= CreditsScrollSpeed;
    // The list starts over once its end has gone past the top by the tail. With a total of 3000
    // and a tail of 50, that is below -3050.
    if (mScrollY < -(static_cast<float>(mTotalHeight) + CreditsScrollTail)) {
        mScrollY = static_cast<float>(LayoutHeight);
    }

    // Waiting for mDrawn puts the black screen up before the movie. The flag is cleared first, so
    // the movie starts only once for this screen.
    if (mDrawn && mMoviePending) {
        mMoviePending = false;
        mApp->ApplicationWillResignActive();
        // The credits video plays over everything, on black; its start and end come back through the
        // application (MoviePreloadFinished, MovieFinished). A missing video fails to load and the text starts.
        Kavo::PlayMovie(Kavo::GetLocalizedResourcePath(kCreditsMoviePath), 0, 0, kCreditsMovieBackground);
    }

    if (mDrawn && mApp->HasFinishedAdventure()) {
        ++mRevealCounter;
        // Equality makes the reveal happen once, although the counter keeps running.
        if (mRevealCounter == kButtonRevealTime) {
            for (Kavo::DialogButton* button :
                 {static_cast<Kavo::DialogButton*>(mReplayButton), static_cast<Kavo::DialogButton*>(mMenuButton)}) {
                ShowButton(button, true);
                button->Move(button->mX, button->mY + kButtonRevealDrop);
            }
        }
        const auto rise = [](Kavo::DialogButton* button, const Kavo::TRect<int32_t>& rest) {
            if (button->mHidden) return;
            // The rise already runs in the update that reveals the buttons, so they go from 50
            // below to 45 at once and are in place after ten updates. The maximum stops them from
            // passing their resting place.
            button->Move(button->mX, std::max(rest.y, button->mY - kButtonRiseStep));
        };
        rise(mReplayButton, CreditsReplayButtonRect);
        rise(mMenuButton, CreditsMenuButtonRect);
    }
    MarkDirty();
}

void CreditScreen::Draw(Kavo::Graphics* g) {
    g->SetLinearBlend(true);
    g->SetColor(Kavo::Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);
    if (!mTextHidden) {
        g->PushState();
        // The saved state keeps this clip from reaching anything drawn after the list.
        g->ClipRect(0, 0, mWidth, CreditsClipHeight);
        const Kavo::TRect<int32_t> screen(0, 0, mWidth, mHeight);
        int32_t y = static_cast<int32_t>(mScrollY);
        for (int32_t entry = 0; entry < mEntryCount; ++entry) {
            const Kavo::TRect<int32_t> band(0, y, mWidth, mEntryHeights[entry]);
            // Entries off the screen are skipped, but y still moves on by their measured height so
            // that later ones land correctly.
            if (band.Intersects(screen)) DrawEntry(g, entry, y);
            y += mEntryHeights[entry];
        }
        g->PopState();
    }
    mDrawn = true;
}

void CreditScreen::MouseUp(int32_t /*x*/, int32_t /*y*/, int32_t /*clickCount*/) {}

void CreditScreen::ButtonPress(int32_t id) {
    if (id == kMenuButtonId) {
        mApp->PlaySample(SOUND_GRAVEBUTTON);
    } else if (id == kReplayButtonId) {
        mApp->PlaySample(SOUND_TAP);
    }
}

void CreditScreen::ButtonDepress(int32_t id) {
    // Copied first because KillCreditScreen may destroy this screen, after which mApp could not be
    // read.
    FenkApp* app = mApp;
    if (id == kMenuButtonId) {
        app->KillCreditScreen();
        app->ReturnToMenu(true);
    } else if (id == kReplayButtonId) {
        app->KillCreditScreen();
        app->OpenCredits();
    }
}

void CreditScreen::OnMoviePreloaded(bool ok) {
    mTextHidden = false;
    // Passing false makes the application active again, to match the resign call made in Update
    // before the movie.
    if (!ok) StartTextCredits(false);
}

void CreditScreen::StartTextCredits(bool cancelled) {
    if (!cancelled) mApp->ApplicationDidBecomeActive();
    mTextHidden = false;
    // The reveal counter may have run during the movie, so the buttons are hidden again and the
    // count restarts, giving the text its full wait.
    ShowButton(mMenuButton, false);
    ShowButton(mReplayButton, false);
    if (mApp->mMusic != nullptr) mApp->mMusic->ChangeTune(Tune::Day);
    mScrollY = static_cast<float>(LayoutHeight);
    mRevealCounter = 0;
    Kavo::SetIdleTimerDisabled(false);
    // The last call decides: the idle timer ends up disabled, so the device does not lock itself
    // while the credits scroll.
    Kavo::SetIdleTimerDisabled(true);
}
