/*
 * Draws the interface around the field and works out where its pieces stand, from the board's
 * state, the mode rules in challenge and the current game mode. DrawTopBar paints the seed bank,
 * then the shovel bank, mallet and buttons; coin bank, progress meter and level name have their
 * own entry points. GetShovelButtonRect anchors both the shovel art and the mallet button, so a
 * change to it moves both. Images may be null, and the code tests them or counts them as size
 * zero. Code that switches image colouring on switches it off again before it returns.
 */
#include <algorithm>
#include <cmath>

#include "framework/foundation/Format.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "generated/resources/ResourceHandles.h"

// The frame of interface pieces around the field: shovel bank, buttons, coin bank, progress meter and level name.

namespace {

// Shared by the progress meter's counters and the level name, which swaps in its own alpha.
const Kavo::Color kCounterColor(224, 187, 98);
const Kavo::Color kCoinTextColor(180, 255, 90);
/// The tutorial steps that pulse the shovel.
constexpr int32_t kTutorialShovelPickUp = 15;
// Together with the step above this makes the shovel pulse even though nobody holds it yet.
constexpr int32_t kTutorialShovelAgain = 36;
constexpr int32_t kTutorialMalletPickUp = 32;
constexpr int32_t kTutorialMalletAgain = 35;
// While the profile's malletTutorialState has this value the mallet button stays hidden and can't
// be pressed.
constexpr int32_t kMalletTutorialNotStarted = 31;
// The full length of a cooldown, used as the divisor for the refill picture. If the rules start
// malletCooldown from another number, the picture no longer begins empty.
constexpr double kMalletCooldownTicks = 5000.0;
/// The player's mallet count is the entry of the shop's three-mallet item, which every mallet item adds to.
constexpr size_t kMalletStoreItem = 39;
const Kavo::Color kMalletDimColor(55, 55, 55);
const Kavo::Color kMalletRefillColor(150, 150, 150);
/// Ticks over which the coin bank and the level name fade out.
constexpr int32_t kDisplayFadeTicks = 15;
constexpr int32_t kIdleHintState = 8;  // the mode rules' state while the idle hint shows
constexpr int32_t kNameSlideTicks = 50;
constexpr int32_t kGardenButtonSlideTicks = 50;
constexpr int32_t kNameSlideDistance = 50;

// Turns a countdown into an alpha, so a piece stays opaque until its last 15 ticks and then fades
// evenly. A countdown of 30 gives 510, clamped to 255; 5 gives 85; 0 gives 0. Multiplying before
// dividing matters: 5 / 15 in integers would already be 0.
int32_t DisplayAlpha(int32_t countdown) {
    return std::clamp(countdown * 255 / kDisplayFadeTicks, 0, 255);
}

// A missing image counts as zero wide, so layout sums still work and yield an empty rectangle
// instead of reading through null.
int32_t Width(const Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

int32_t Height(const Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

}  // namespace

// The shovel bank's place, used for drawing, for placing the mallet button and for deciding
// whether a shovel was let go over its own button. It normally follows the right edge of the seed
// bank, so extra bank width pushes it along.
Kavo::TRect<int32_t> Board::GetShovelButtonRect() const {
    Kavo::TRect<int32_t> rect(Width(IMAGE_SUNBANK) + GetSeedBankExtraWidth() + kShovelBankOffset.x, kShovelBankOffset.y,
                              Width(IMAGE_SHOVELBANK), Height(IMAGE_SHOVELBANK));
    if (HasNoShovel()) rect.x += 1;
    // These modes replace x outright, so the bank width and the one-unit nudge above no longer
    // count. The tests run in order and a later match wins.
    if (app->IsSlotMachine() || app->IsSquirrelMode()) rect.x = ScaleByArtScale(600);
    if (app->mGameMode == GameMode::SeedRain) rect.x = ScaleByArtScale(750);
    return rect;
}

// Painting order is stacking order: the seed bank goes down first and the buttons last. The mallet
// comes after the shovel bank, beside which it is placed.
void Board::DrawTopBar(Kavo::Graphics* g) {
    if (app->mGameScene != GameScene::ZombiesWon && seedBank->visible) {
        // The seed bank draws in its own coordinates, so the origin is moved to its corner and
        // restored afterwards; without the restore everything below would be shifted too.
        g->PushState();
        g->Translate(seedBank->x, seedBank->y);
        seedBank->Draw(*g);
        g->PopState();
    }
    if (app->IsSlotMachine()) challenge->SlotMachineDraw(g);
    DrawShovelBank(g);
    DrawMalletButton(g);
    if (!StageHasFog() && app->mGameMode != GameMode::ZenGarden) DrawToolButtons(g);
}

void Board::DrawShovelBank(Kavo::Graphics* g) {
    // In the zen garden the tool bank takes the shovel bank's place.
    if (app->mGameMode == GameMode::ZenGarden) {
        DrawZenToolBank(g);
        return;
    }
    if (!state.shovelShown) return;
    const Kavo::TRect<int32_t> rect = GetShovelButtonRect();
    if (IMAGE_SHOVELBANK != nullptr) g->DrawImage(IMAGE_SHOVELBANK, rect.x + ScaleByArtScale(-8), rect.y);
    if (state.tutorialState == kTutorialShovelPickUp || state.tutorialState == kTutorialShovelAgain ||
        IsHoldingShovel()) {
        // The pulse tints the icon alone, since the bank behind it is already painted. The phase
        // comes from the main counter, so it needs no timer of its own.
        g->SetColorizeImages(true);
        g->SetColor(GetPulseGrey(state.mainCounter, 75));
    }
    // The last stand's money sign shows while no onslaught runs.
    if (app->IsLastStandLevelMode() && challenge->challengeState != ChallengeState::LastStandOnslaught) {
        if (IMAGE_ZEN_MONEYSIGN != nullptr)
            g->DrawImage(IMAGE_ZEN_MONEYSIGN, rect.x + kShovelIconOffset.x, rect.y + kShovelIconOffset.y);
    } else if (IMAGE_TINY_SHOVEL != nullptr) {
        g->DrawImage(IMAGE_TINY_SHOVEL, rect.x + ScaleByArtScale(8), rect.y + ScaleByArtScale(6));
    }
    // Runs on the paths without a pulse too, so the icon's tint can't leak into whatever is drawn
    // next.
    g->SetColorizeImages(false);
}

// The common condition for drawing the mallet button and for reacting to a press on it. A true
// result also guarantees that the side button and the player profile exist, which DrawMalletButton
// relies on when it reads the stock.
bool Board::IsSideButtonShown() const {
    if (!app->IsSurvivalMode() && !app->IsLastStandLevelMode()) return false;
    const BoardButton* side = GetButton(BoardButtonRole::Side);
    const PlayerProfile* player = app->mPlayerInfo;
    if (side == nullptr || side->mHidden || side->mDisabled || player == nullptr) return false;
    if (player->malletTutorialState == kMalletTutorialNotStarted || app->mGameScene == GameScene::ZombiesWon)
        return false;
    // On last-stand levels the mallet shows during the onslaught only.
    return !app->IsLastStandLevelMode() || challenge->challengeState == ChallengeState::LastStandOnslaught;
}

void Board::DrawMalletButton(Kavo::Graphics* g) {
    BoardButton* side = GetButton(BoardButtonRole::Side);
    if (!IsSideButtonShown() || side == nullptr || IMAGE_SHOVELBANK == nullptr) return;
    const Kavo::TRect<int32_t> shovel = GetShovelButtonRect();
    // The button is placed anew at each draw, just right of the shovel bank. This has to come
    // before GetMalletLook, which centres the mallet on this rectangle.
    side->mRect = {shovel.x + shovel.width + kToolButtonImageOffset.x, shovel.y + kToolButtonImageOffset.y,
                   IMAGE_SHOVELBANK->GetWidth(), IMAGE_SHOVELBANK->GetHeight()};
    side->Draw(g);

    const MalletLook look = GetMalletLook();
    g->SetColorizeImages(true);
    g->SetColor(look.colour);
    // The mallet is painted twice while it cools down: first whole in the dim colour, then once
    // more in a lighter grey, clipped to the part that has already refilled. The clip is cleared
    // at once so that the stock text isn't cut off.
    if (IMAGE_MALLET != nullptr) {
        g->DrawImage(IMAGE_MALLET, look.x, look.y);
        if (look.revealed.height > 0) {
            g->SetClipRect(look.revealed);
            g->SetColor(kMalletRefillColor);
            g->DrawImage(IMAGE_MALLET, look.x, look.y);
            g->ClearClipRect();
        }
    }
    const int32_t stock = app->mPlayerInfo->purchases[kMalletStoreItem];
    // The count is right-aligned to the button's lower right corner and turns red when nothing is
    // left.
    DrawStringJustified(g, Kavo::FormatWString(L"x%d", stock),
                        side->mRect.x + side->mRect.width + kToolButtonTextOffset.x,
                        side->mRect.y + side->mRect.height + kToolButtonTextOffset.y, FONT_HOUSEOFTERROR28,
                        stock < 1 ? Kavo::Color(255, 0, 0) : Kavo::Color(255, 255, 255), TextJustify::Right);
    g->SetColorizeImages(false);
}

// Works out position, tint and refilled strip without drawing anything. The first matching case
// wins: a tutorial pulse hides a running cooldown, and a disabled button is dim with no refill.
// Free planting skips the cooldown look.
Board::MalletLook Board::GetMalletLook() const {
    MalletLook look;
    const BoardButton* side = GetButton(BoardButtonRole::Side);
    const int32_t width = IMAGE_MALLET != nullptr ? IMAGE_MALLET->GetWidth() : 0;
    const int32_t height = IMAGE_MALLET != nullptr ? IMAGE_MALLET->GetHeight() : 0;
    if (side != nullptr) {
        look.x = side->mRect.x + (side->mRect.width - width) / 2;
        look.y = side->mRect.y + (side->mRect.height - height) / 2;
    }
    bool coolingDown = false;
    if (state.tutorialState == kTutorialMalletPickUp || state.tutorialState == kTutorialMalletAgain) {
        look.colour = GetPulseGrey(state.mainCounter, 75);
    } else if (side != nullptr && side->mDisabled) {
        look.colour = kMalletDimColor;
    } else if (challenge->malletCooldown >= 1 && !carry->freePlanting) {
        look.colour = kMalletDimColor;
        coolingDown = true;
    }
    if (!coolingDown) return look;
    // The share of the cooldown already served, as rows of the picture counted from the bottom.
    // With 2500 of 5000 ticks left and a height of 40, 20 rows are revealed and top lies 20 below
    // look.y.
    int32_t revealed = static_cast<int32_t>(
        std::floor((1.0 - static_cast<double>(challenge->malletCooldown) / kMalletCooldownTicks) * height));
    int32_t top = look.y + height - revealed;
    // At the 2048 art an even reveal is drawn one pixel higher and taller, as the art's rows fall.
    if (kResolutionFactor != 1 && revealed % 2 == 0) {
        // Moving the top up by one and adding one row keeps the bottom edge fixed: 20 rows from
        // offset 20 become 21 rows from offset 19, both ending at 40. Zero is even as well, so a
        // fresh cooldown already shows one row at this scale.
        --top;
        ++revealed;
    }
    look.revealed = {look.x, top, width, revealed};
    return look;
}

// Draws the menu button and the extra button. In last-stand play the extra button is skipped here,
// because there it starts the onslaught and can be drawn through DrawModeButtons instead.
void Board::DrawToolButtons(Kavo::Graphics* g) {
    for (const BoardButtonRole role : {BoardButtonRole::Menu, BoardButtonRole::Extra}) {
        BoardButton* button = buttons[static_cast<size_t>(role)].get();
        if (button == nullptr) continue;
        if (role == BoardButtonRole::Extra && (app->mGameMode == GameMode::LastStand || app->IsLastStandLevelMode()))
            continue;
        // In the zen garden both stand at the bottom and slide down off the screen while the garden idles;
        // elsewhere they keep their places.
        if (app->mGameMode == GameMode::ZenGarden) {
            // The counter runs down from 50 to 0: at 50 the button is at its normal height and at
            // 0 it has reached the bottom of the screen. The button's own rectangle moves, and
            // outside the idle state it is set back each time.
            button->mRect.y = static_cast<int32_t>(challenge->challengeState) == kIdleHintState
                                  ? CurveValueAtTimeInt(kGardenButtonSlideTicks, 0, challenge->challengeStateCounter,
                                                        kBottomButtonY, kScreenHeight, CurveType::DoubleSmoothstep)
                                  : kBottomButtonY;
        }
        button->Draw(g);
    }
}

// Has no mode test of its own, so calling it where DrawToolButtons already draws the extra button
// would paint that button twice.
void Board::DrawModeButtons(Kavo::Graphics* g) {
    for (const BoardButtonRole role : {BoardButtonRole::Extra, BoardButtonRole::ViewRivuvov}) {
        if (BoardButton* button = buttons[static_cast<size_t>(role)].get()) button->Draw(g);
    }
}

void Board::DrawCoinBank(Kavo::Graphics* g) {
    // Outside normal play the bank also appears while a narrator is present, at a position of its
    // own.
    const bool shown = app->mGameScene == GameScene::Playing || app->mNarratorState != NarratorState::None;
    if (!shown || state.coinBankCountdown < 1 || IMAGE_COINBANK == nullptr) return;
    int32_t x = kCoinBankPos.x;
    // kCoinBankPos.y marks the lower edge, so the image height is taken off to get the top.
    const int32_t y = kCoinBankPos.y - IMAGE_COINBANK->GetHeight() - 1;
    if (app->IsSlotMachine()) {
        x = kCoinBankXSlotMachine;
    } else if (app->mGameMode == GameMode::ZenGarden) {
        // Subtracting mX cancels the board's horizontal shift: with the board moved by 40, x comes
        // out 40 smaller.
        x = kCoinBankXZenGarden - mX;
    } else if (app->mNarratorState != NarratorState::None) {
        x = kCoinBankXNarrator - mX;
    }
    const int32_t alpha = DisplayAlpha(state.coinBankCountdown);
    g->SetColorizeImages(true);
    g->SetColor(Kavo::Color(255, 255, 255, alpha));
    g->DrawImage(IMAGE_COINBANK, x, y);
    // Before a profile is loaded the bank shows zero coins.
    const int32_t coins = app->mPlayerInfo != nullptr ? app->mPlayerInfo->GetCoins(true) : 0;
    DrawStringJustified(
        g, app->GetMoneyString(coins), x + kCoinBankTextOffset.x, y + kCoinBankTextOffset.y, FONT_CONTINUUMBOLD14,
        Kavo::Color(kCoinTextColor.mRed, kCoinTextColor.mGreen, kCoinTextColor.mBlue, alpha), TextJustify::Right);
    g->SetColorizeImages(false);
}

// Modes in the first test show the meter even at zero progress. Other levels need some progress
// first, and those that don't end with a wave never show it.
bool Board::ShowsProgressMeter() const {
    const GameMode mode = app->mGameMode;
    if (mode == GameMode::Grelmish || mode == GameMode::GrelmishTwist || app->IsFinalBossLevel() ||
        app->IsSlotMachine() || app->IsSquirrelMode() || app->IsIZombieLevel())
        return true;
    return state.progressMeter != 0 && !app->IsNonWaveEndingLevel() && mode != GameMode::ZenGarden &&
           !app->IsScaryPotterLevel();
}

void Board::DrawProgressMeter(Kavo::Graphics* g) {
    if (!ShowsProgressMeter() || IMAGE_FLAGMETER == nullptr) return;
    const int32_t meterX = kFlagMeterPos.x + ScaleByArtScale(18);
    const int32_t meterY = kFlagMeterPos.y;
    g->DrawImage(IMAGE_FLAGMETER, meterX, meterY);

    const int32_t fillWidth = Width(IMAGE_FLAGMETER_FILL);
    const int32_t fillHeight = Height(IMAGE_FLAGMETER_FILL);
    // Progress of 0 to 150 becomes a whole step of 0 to 60, then a width in pixels. Progress 75
    // gives step 30, so a fill picture 120 wide shows 60 of its pixels.
    const int32_t value = CurveValueAtTimeInt(0, 150, state.progressMeter, 0, 60, CurveType::Linear);
    const auto filled = static_cast<int32_t>(static_cast<float>(value) / 60.0f * static_cast<float>(fillWidth));
    // The meter fills from right to left: the right-hand part of the fill picture, stretched into place.
    const int32_t fillX = meterX + fillWidth - filled + ScaleByArtScale(7);
    if (IMAGE_FLAGMETER_FILL != nullptr && filled > 0)
        g->DrawImage(IMAGE_FLAGMETER_FILL, Kavo::TRect<int32_t>(fillX, meterY + ScaleByArtScale(8), filled, fillHeight),
                     Kavo::TRect<int32_t>(fillWidth - filled, 0, filled, fillHeight));

    const int32_t textX = meterX + IMAGE_FLAGMETER->GetWidth() / 2;
    const int32_t textY = meterY + IMAGE_FLAGMETER->GetHeight() / 2 + ScaleByArtScale(8) - kChallengeCounterGap;
    auto counter = [&](Kavo::Font* font, const wchar_t* key, int32_t count, int32_t goal) {
        const std::wstring text = Kavo::FormatWString(L"%d/%d ", count, goal) + StringTable::Translate(key);
        DrawStringJustified(g, text, textX, textY, font, kCounterColor, TextJustify::Center);
    };
    // One text at most is drawn, chosen by the first matching mode; flags appear when none of them
    // matches. The sun counts are clamped to their goal, so 2350 sun reads 2000/2000.
    const GameMode mode = app->mGameMode;
    const int32_t modeCounter = challenge->challengeScore;
    if (mode == GameMode::Grelmish || mode == GameMode::GrelmishTwist) {
        counter(FONT_DWARVENVOSKCRAFT18, L"[MATCHES]", modeCounter, 75);
    } else if (app->IsSquirrelMode()) {
        counter(FONT_DWARVENVOSKCRAFT12, L"[SQUIRRELS]", modeCounter, 7);
    } else if (mode == GameMode::SlotMachine) {
        counter(FONT_DWARVENVOSKCRAFT12, L"[SUN]", std::clamp(state.sun, 0, 2000), 2000);
    } else if (mode == GameMode::Divadorazivu) {
        counter(FONT_DWARVENVOSKCRAFT12, L"[SUN]", std::clamp(state.sun, 0, 1000), 1000);
    } else if (app->IsIZombieLevel()) {
        counter(FONT_DWARVENVOSKCRAFT12, L"[BRAINS]", modeCounter, 5);
    } else if (ProgressMeterHasFlags()) {
        DrawProgressMeterFlags(g, meterX, meterY);
    }

    const bool hasHead = mode != GameMode::Grelmish && mode != GameMode::GrelmishTwist &&
                         mode != GameMode::Divadorazivu && !app->IsSquirrelMode() && !app->IsSlotMachine() &&
                         !app->IsIZombieLevel() && !app->IsFinalBossLevel();
    if (!hasHead || IMAGE_FLAGMETER_HEAD == nullptr) return;
    const int32_t headWidth = IMAGE_FLAGMETER_HEAD->GetWidth();
    // The head rides on the left, advancing edge of the fill, and snaps to the meter's end when it
    // comes near either side.
    int32_t headX = fillX - headWidth / 3;
    if (headX < meterX + headWidth / 2) headX = meterX;
    if (headX >= meterX + fillWidth - headWidth / 2) headX = meterX + fillWidth - headWidth / 2;
    g->DrawImage(IMAGE_FLAGMETER_HEAD, headX, meterY + 2);
}

// Computes flag places without drawing. Waves run from right to left, hence high before low: with
// 20 waves and 10 per flag, the first flag's base position is the middle of the meter and the
// second's the left end, before the shift below.
std::vector<FlagPlacement> Board::GetProgressMeterFlags(int32_t meterX, int32_t meterY) const {
    std::vector<FlagPlacement> flags;
    const int32_t perFlag = GetWavesPerFlag();
    if (perFlag <= 0 || IMAGE_FLAGMETER == nullptr) return flags;
    const int32_t low = meterX + 7;
    const int32_t high = low + Width(IMAGE_FLAGMETER_FILL);
    const int32_t flagCount = state.numWaves / perFlag;
    for (int32_t i = 1; i <= flagCount; ++i) {
        FlagPlacement flag;
        flag.x = CurveValueAtTimeInt(0, state.numWaves, i * perFlag, high, low, CurveType::Linear);
        // Kept as the level data expects it: the test mixes a wave number with the flag count.
        if ((i + 1) * perFlag > flagCount) flag.x += 10;
        // Waves counted from the start of this flag's stretch. With 10 waves per flag, wave 5 is
        // halfway to the first flag, so its pole has risen by 10 of 20.
        const int32_t wavesIntoFlag = state.currentWave - (i - 1) * perFlag;
        flag.poleRise = CurveValueAtTimeInt(0, perFlag, wavesIntoFlag, 0, -20, CurveType::Linear);
        flag.flagY = state.currentWave >= i * perFlag
                         ? meterY - ScaleByArtScale(20)
                         : CurveValueAtTimeInt(0, perFlag, wavesIntoFlag, meterY, meterY - 20, CurveType::Linear);
        flags.push_back(flag);
    }
    return flags;
}

void Board::DrawProgressMeterFlags(Kavo::Graphics* g, int32_t meterX, int32_t meterY) {
    const int32_t meterHeight = Height(IMAGE_FLAGMETER);
    for (const FlagPlacement& flag : GetProgressMeterFlags(meterX, meterY)) {
        if (IMAGE_FLAGMETER_FLAG_POLE != nullptr) {
            const Kavo::TRect<int32_t> source(0, 0, IMAGE_FLAGMETER_FLAG_POLE->GetWidth(),
                                              IMAGE_FLAGMETER_FLAG_POLE->GetHeight());
            // The rise is negative, so it lifts the top and lengthens the pole by the same amount.
            // The foot stays at meterHeight - 7 below the meter's top, as if the pole were
            // growing.
            g->DrawImage(
                IMAGE_FLAGMETER_FLAG_POLE,
                Kavo::TRect<int32_t>(flag.x, meterY + flag.poleRise, source.width, meterHeight - flag.poleRise - 7),
                source);
        }
        if (IMAGE_FLAGMETER_FLAG != nullptr) g->DrawImage(IMAGE_FLAGMETER_FLAG, flag.x - 2, flag.flagY);
    }
}

void Board::DrawLevelName(Kavo::Graphics* g) {
    if (state.coinBankFade < 1 || app->IsQuickPlayMode() || app->mGameMode == GameMode::ZenGarden) return;
    const std::wstring name = GetLevelName();
    if (name.empty()) return;
    // While the mode rules show their idle hint the name slides down and out with the bottom bar.
    int32_t y = kLevelNamePos.y;
    if (static_cast<int32_t>(challenge->challengeState) == kIdleHintState) {
        y += CurveValueAtTimeInt(kNameSlideTicks, 0, challenge->challengeStateCounter, 0, kNameSlideDistance,
                                 CurveType::DoubleSmoothstep);
    }
    // Uses coinBankFade, a different counter from the coin bank's coinBankCountdown, with the same
    // fade curve.
    const int32_t alpha = DisplayAlpha(state.coinBankFade);
    DrawStringJustified(g, name, kLevelNamePos.x, y, FONT_HOUSEOFTERROR16,
                        Kavo::Color(kCounterColor.mRed, kCounterColor.mGreen, kCounterColor.mBlue, alpha),
                        TextJustify::Right);
}

// Builds the name by mode, first match first. An empty result means there is no name, and
// DrawLevelName then draws nothing.
std::wstring Board::GetLevelName() const {
    const GameMode mode = app->mGameMode;
    auto levelText = [&] { return StringTable::Translate(L"[LEVEL]") + L" " + app->GetStageString(state.level); };
    const std::wstring nameKey = carry->modeNameKey ? carry->modeNameKey() : std::wstring();
    auto withName = [&](const std::wstring& detail) { return StringTable::Translate(nameKey) + L" - " + detail; };
    if (mode == GameMode::Adventure) return levelText();
    if (app->IsSurvivalMode() || mode == GameMode::LastStand || app->IsLastStandLevelMode()) {
        const int32_t flags = GetSurvivalFlagsCompleted();
        if (flags < 1) return nameKey;
        return withName(app->GetFlagsCompletedString(flags));
    }
    if (mode == GameMode::VaseBreakerEndless || mode == GameMode::IZombieEndless) {
        // Between rounds the round just finished isn't in stageCount yet, so one is added: a
        // stageCount of 3 reads as a streak of 4. Below one the plain mode name is used.
        const int32_t streak = challenge->stageCount + (IsBetweenRounds() ? 1 : 0);
        if (streak < 1) return nameKey;
        return withName(ReplaceTokenWithInt(StringTable::Translate(L"[ENDLESS_STREAK]"), L"{STREAK}", streak));
    }
    if (app->IsQuickPlayMode()) return levelText();
    if (mode == GameMode::ZenGarden) return StringTable::Translate(L"[ZEN_GARDEN]");
    if (app->IsMiniGameMode()) return nameKey;
    return {};
}
