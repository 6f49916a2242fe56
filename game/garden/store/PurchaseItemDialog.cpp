/*
 * Runs a shop purchase from the offer box to the granted item. PromptPurchase or
 * ShowMalletPurchaseDialog opens the offer, and the answers of that box and of its follow-up boxes
 * come back as numbers to AnswerPurchaseDialogs. A yes goes through the checks for money, for
 * garden kinds already grown and for games still locked, and a check that objects opens its own
 * box while the offer stays open beneath it. CompletePurchase closes the offer, takes the coins,
 * grants the item and starts what follows from it. Since that deletes the dialog, code running
 * afterwards must work from values copied beforehand.
 */
#include "game/garden/store/PurchaseItemDialog.h"

#include "framework/foundation/Format.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreItems.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "game/screens/GameButton.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/quickplay/QuickPlayWidget.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum StoreItemType;

// These are dialog ids. A box's answer is its id added to one of the two answer bases below, so
// the warning with id 65 answers 2065 for yes and 3065 for no.
constexpr int32_t kNotEnoughMoneyDialog = 25;
constexpr int32_t kSeedSlotNotice = 26;
constexpr int32_t kFirstPackNotice = 49;
constexpr int32_t kPackWarningDialog = 65;
constexpr int32_t kAllKindsDialog = 67;
constexpr int32_t kYesAnswers = 2000;
constexpr int32_t kNoAnswers = 3000;

constexpr int32_t kPackPlaces = 9;
constexpr int32_t kLevelsPerArea = 10;
constexpr int32_t kLastArea = 6;
// The slots a player has before buying any, so one upgrade makes seven.
constexpr int32_t kBaseSeedSlots = 6;
constexpr int32_t kSlotsShownAbove = 7;  // the picture shows the count the next slot would give
constexpr int32_t kWarningWidth = 500;
constexpr int32_t kWarningHeight = 400;
constexpr int32_t kHeaderGapGrowth = 25;
constexpr int32_t kFirstPackHeaderGap = 20;
constexpr int32_t kPreferredHeight = 400;
constexpr int32_t kLastUpgradeSeed = 48;
constexpr int32_t kAllPlantsAchievement = 3;
constexpr int32_t kFirstAidLine = 3400;
constexpr int32_t kAllPlantsLine = 4000;
constexpr int32_t kAllPlantsLineTicks = 150;
constexpr int32_t kBaconLine = 2041;
constexpr int32_t kBaconLineTicks = 150;
constexpr int32_t kFirstAidLineTicks = 800;
// Either of these two values of `moreWaysState` makes buying the slot machine pack show the
// first-pack notice.
constexpr int32_t kShopIntroPending = 1;
constexpr int32_t kShopIntroAgain = 2;
constexpr int32_t kMarigoldColourFirst = 2;
constexpr int32_t kMarigoldColourLast = 12;

// Layout values for 1024x768.
constexpr Kavo::TRect<int32_t> kPaperInset{40, 114, 88, 216};  // x, y, then width and height less than the dialog's
constexpr Kavo::TPoint<int32_t> kPicturePos{70, 180};
constexpr int32_t kPackTitleY = 140;
constexpr int32_t kTextX = 160;
constexpr int32_t kTextY = 45;
constexpr int32_t kPackTextY = 65;
constexpr int32_t kTextWidth = 390;
constexpr int32_t kTextHeight = 355;
constexpr Kavo::TRect<int32_t> kScrollRect{150, 130, 400, 195};
constexpr int32_t kScrollerWider = 15;
constexpr int32_t kFadeHeight = 10;

const Kavo::Color kPaperTint(171, 159, 207);
const Kavo::Color kTextColour(40, 50, 90);

int32_t S(int32_t value) {
    return ScaleByResolutionFactor(value);
}
Kavo::TRect<int32_t> S(const Kavo::TRect<int32_t>& rect) {
    return {S(rect.x), S(rect.y), S(rect.width), S(rect.height)};
}

// Gives null both when no dialog has this id and when the one found is of another type, so callers
// test the result.
StoreScreen* OpenShop(FenkApp* app) {
    return dynamic_cast<StoreScreen*>(app->GetDialog(StoreScreen::kDialogId));
}

PurchaseItemDialog* OpenOffer(FenkApp* app) {
    return dynamic_cast<PurchaseItemDialog*>(app->GetDialog(PurchaseItemDialog::kDialogId));
}

struct AreaOfLevel {
    int32_t area;
    int32_t subArea;
};
AreaOfLevel AreaOf(int32_t level) {
    // Levels count from 1, ten to an area. Level 25 gives area 24 / 10 + 1 = 3 and sub-area 25 -
    // 20 = 5, while level 60 gives area 6 and sub-area 10. The clamp holds the area to 1..6, so a
    // level past 60 stays in area 6 with a sub-area above 10.
    const int32_t area = std::clamp((level - 1) / kLevelsPerArea + 1, 1, kLastArea);
    return {area, level - (kLevelsPerArea * area - kLevelsPerArea)};
}

std::wstring WithArea(const std::wstring& text, int32_t level) {
    const AreaOfLevel where = AreaOf(level);
    return ReplaceTokenWithInt(ReplaceTokenWithInt(text, L"{AREA}", where.area), L"{SUBAREA}", where.subArea);
}

/// Reveals a bought pack in the quick-play grid that offered it. The grid comes with the mode lists.
/// A pack bought from the quick-play grid unwraps there.
void QuickPlayStep(PurchaseItemDialog& offer) {
    // Must run before CompletePurchase, because it reads the offer and that call deletes it. An
    // offer without a pack does nothing here even with `fromQuickPlay` set, as the mallet's has.
    if (!offer.fromQuickPlay || offer.pack == nullptr) return;
    GameSelector* menu = offer.mApp->mGameSelector;
    if (menu != nullptr && menu->mQuickPlayWidget != nullptr) menu->mQuickPlayWidget->OnPackBought(offer.pack);
}

/// Saves the profile and reports what it earned to the game service.
void SaveProfile(FenkApp* app) {
    app->SaveProfileAndReport();
}

}  // namespace

// For a pack, `item` gets a fixed value that says nothing about what is sold, so test `pack`
// before reading `item`, or ask ItemSold(). The description passed in is kept for single items,
// while a pack's text is built here from its games.
PurchaseItemDialog::PurchaseItemDialog(FenkApp* owner, const GamePackDefinition* offeredPack, StoreItemType offeredItem,
                                       const std::wstring& description, bool quickPlay, bool singleDescription,
                                       const std::wstring& header)
    : FenkDialog(owner, nullptr, kDialogId, true, header, L"", L"", FenkDialogButtons::YesNo), pack(offeredPack),
      item(offeredPack != nullptr ? StoreItemType::UpgradeGatlingPea : offeredItem), text(description),
      fromQuickPlay(quickPlay), font(FONT_ONDRELVOSK16) {
    if (pack == nullptr) return;
    const std::wstring built = BuildPackText(singleDescription);
    const Kavo::TRect<int32_t> area = S(kScrollRect);
    // With no graphics object the call just measures the wrapped text, using the same font and
    // width that Draw uses later. The result decides between plain and scrolling text.
    const int32_t height =
        DrawFormattedTextInRect(nullptr, built, area, font, kTextColour, TextJustify::Center, false, false, true);
    if (height <= area.height) {
        // `longText` stays empty here, and that is how Draw knows to use the plain layout without
        // a scroller.
        text = built;
        return;
    }
    longText = built;
    // The client has no content of its own. It is as tall as the whole text, so the scroller has
    // something to move, and Draw reads its position to place the text.
    scrollClient = new Kavo::Widget();
    scrollClient->Resize(area.x, area.y, area.width, height);
    scroll = new Kavo::ScrollWidget();
    scroll->SetScrollIndicatorImage(IMAGE_SCROLL_INDICATOR);
    scroll->AddWidget(scrollClient);
    // The scroller is a little wider than the text area, which leaves a strip of its own to the
    // right of the text.
    scroll->Resize(area.x, area.y, area.width + S(kScrollerWider), area.height);
    AddWidget(scroll);
}

PurchaseItemDialog::~PurchaseItemDialog() {
    // The scroller owns its client.
    delete scroll;
}

// Joins title, warning and description for each game of the pack, or for the first alone with
// `singleDescription`. Mode 0 marks an empty place and is skipped. Null title and description keys
// are allowed and add no words.
std::wstring PurchaseItemDialog::BuildPackText(bool singleDescription) const {
    const PlayerProfile* player = mApp->mPlayerInfo;
    const int32_t level = player != nullptr ? player->level : 0;
    const bool finished = mApp->HasFinishedAdventure();
    const int32_t count = singleDescription ? 1 : kPackPlaces;
    std::wstring built;
    for (int32_t i = 0; i < count; ++i) {
        const size_t place = static_cast<size_t>(i);
        const int32_t mode = pack->modes[place];
        if (mode == 0) continue;
        built += L"{TITLE}";
        if (pack->titleKeys[place] != nullptr) built += StringTable::Translate(pack->titleKeys[place]);
        built += L'\n';
        const int32_t unlock = GetMiniGameUnlockLevel(mode);
        // An unlock level of -1 means the game has no such limit. Otherwise the level must be
        // passed and not just reached: with a limit of 15, a player at level 15 still sees the
        // warning for area 2, sub-area 5, and one at level 16 doesn't. Finishing the adventure
        // lifts it.
        if (unlock != -1 && level <= unlock && !finished) {
            built += WithArea(StringTable::Translate(L"[MINIGAME_PURCHASE_WARNING]"), unlock);
            built += L'\n';
        }
        if (pack->descriptionKeys[place] != nullptr) built += StringTable::Translate(pack->descriptionKeys[place]);
        built += L'\n';
        // The index test comes first so that the last place doesn't read past the array. The blank
        // line separates two games and is left out when the next place is empty.
        if (i != kPackPlaces - 1 && pack->modes[place + 1] != 0) built += L'\n';
    }
    // With a profile the price is the one this player would pay; without one the pack's listed
    // price is shown.
    const int32_t price = player != nullptr ? GetStoreItemCost(pack->storeItem, *player) : pack->price;
    return ReplaceTokenWithString(built, L"{COINS}", mApp->GetMoneyString(price));
}

int32_t PurchaseItemDialog::GetPreferredHeight(int32_t width) {
    (void)width;
    return S(kPreferredHeight);
}

void PurchaseItemDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    // Removal takes the scroller out of the dialog's children but doesn't free it. The destructor
    // still deletes it.
    if (scroll != nullptr) RemoveWidget(scroll);
}

void PurchaseItemDialog::Draw(Kavo::Graphics* g) {
    FenkDialog::Draw(g);
    // The tint is switched on for the paper alone and off again after it, so the item's picture
    // keeps its own colours.
    g->SetColorizeImages(true);
    g->SetColor(kPaperTint);
    DrawImageBox(g,
                 {S(kPaperInset.x), S(kPaperInset.y), mWidth - S(kPaperInset.width), mHeight - S(kPaperInset.height)},
                 IMAGE_ALMANAC_PAPER, true);
    g->SetColorizeImages(false);

    int32_t textY = S(kTextY);
    if (pack != nullptr) {
        // The pack's name gets its own line just when the text fits without scrolling and the pack
        // describes its games one by one. The text box starts lower for packs in either case.
        if (longText.empty() && !pack->singleDescription && pack->titleKeys[0] != nullptr) {
            DrawStringJustified(g, StringTable::Translate(pack->titleKeys[0]), mWidth / 2, S(kPackTitleY),
                                FONT_ONDRELVOSK12, kTextColour, TextJustify::Center);
        }
        textY = S(kPackTextY);
    }
    const PlayerProfile* player = mApp->mPlayerInfo;
    const StoreItemType sold = ItemSold();
    // With no upgrade bought the picture shows 7, with one bought 8.
    const int32_t slots = player != nullptr ? player->purchases[StoreItemIndex(SeedSlotUpgrade)] + kSlotsShownAbove : 0;
    const int32_t price = player != nullptr ? GetStoreItemCost(sold, *player) : 0;
    DrawStoreItem(g, S(kPicturePos.x), S(kPicturePos.y), sold, false, false, slots, price, false);

    if (longText.empty()) {
        // The price goes in at drawing time, so the text follows the current cost. A pack's text
        // had its price filled in when it was built and passes through unchanged.
        const std::wstring shown = ReplaceTokenWithString(text, L"{COINS}", mApp->GetMoneyString(price));
        DrawFormattedTextInRect(g, shown, {S(kTextX), textY, S(kTextWidth), S(kTextHeight)}, font, kTextColour,
                                TextJustify::CenterMiddle, false, true, true);
        return;
    }
    const Kavo::TRect<int32_t> area = S(kScrollRect);
    g->PushState();
    // The clip cuts the long text at the edges of its window. Restoring the state afterwards lifts
    // it again before the fades are drawn.
    g->ClipRect(area);
    Kavo::TRect<int32_t> moved = area;
    // The client starts at the top of the area, so its distance from there is how far the text has
    // scrolled. Moved up by 40 pixels, the text is drawn 40 pixels higher.
    moved.y += scrollClient->mY - area.y;
    moved.height = scrollClient->mHeight;
    DrawFormattedTextInRect(g, longText, moved, font, kTextColour, TextJustify::Center, false, true, true);
    g->PopState();
    g->SetColorizeImages(true);
    g->SetColor(kPaperTint);
    // The fades show that more text lies beyond an edge. For a text of 500 in a window of 195, the
    // top offset is 0 at the start and 500 > 195 shows the lower fade. At the end the offset is
    // -305, 195 > 195 fails, and just the upper one is left.
    const int32_t clientTop = scrollClient->mY - area.y;
    if (clientTop < 0 && IMAGE_ALMANAC_RUDIVU_TOPGRADIENT != nullptr) {
        g->DrawImage(IMAGE_ALMANAC_RUDIVU_TOPGRADIENT, area.x, area.y, area.width, S(kFadeHeight));
    }
    if (clientTop + scrollClient->mHeight > scroll->mHeight && IMAGE_ALMANAC_RUDIVU_BOTTOMGRADIENT != nullptr) {
        g->DrawImage(IMAGE_ALMANAC_RUDIVU_BOTTOMGRADIENT, area.x, area.y + area.height - S(kFadeHeight), area.width,
                     S(kFadeHeight));
    }
    g->SetColorizeImages(false);
}

// The order matters. What is needed later is read into locals, the dialog is closed, the coins are
// taken, the item is granted, and notices and saving come last. After KillDialog no member of this
// object may be touched, so new steps must use the locals.
void PurchaseItemDialog::CompletePurchase() {
    FenkApp* app = mApp;
    PlayerProfile* player = app->mPlayerInfo;
    StoreScreen* shop = OpenShop(app);
    const StoreItemType sold = ItemSold();
    if (player == nullptr) {
        app->KillDialog(kDialogId);  // deletes this dialog
        return;
    }
    // What outlives this dialog: it is deleted by the first step.
    const int32_t price = GetStoreItemCost(sold, *player);
    app->KillDialog(kDialogId);

    player->AddCoins(-price);
    ZenGarden* garden = app->mZenGarden.get();
    // Without a garden object nothing can be granted, so even an item unrelated to the garden ends
    // in the refund below.
    bool given = garden != nullptr;
    if (given) {
        given = ApplyStoreItemPurchase(*player, *garden, sold, shop != nullptr ? &shop->marigoldRecord : nullptr,
                                       GetDaysSince2000());
    }
    if (!given) {
        // The garden found no cell: the price goes back and the day stays open for another try.
        player->AddCoins(price);
        return;
    }
    // A new colour is drawn once the sale has gone through, so a refused purchase leaves the
    // offered marigold as it was. The range test relies on the three daily marigolds having
    // consecutive numbers.
    if (shop != nullptr && sold >= DailyMarigold1 && sold <= DailyMarigold3) {
        shop->marigoldRecord.drawVariation = RandomIntRange(kMarigoldColourFirst, kMarigoldColourLast);
    }

    if (sold == SeedSlotUpgrade) {
        const std::wstring notice = Kavo::FormatWString(StringTable::Translate(L"[NOW_YOU_CAN_CHOOSE_X_SEEDS]").c_str(),
                                                        kBaseSeedSlots + player->purchases[StoreItemIndex(sold)]);
        app->DoDialog(kSeedSlotNotice, true, L"[MORE_SLOTS]", notice, L"[DIALOG_BUTTON_OK]", FenkDialogButtons::Footer);
        if (app->mBoard != nullptr && app->mBoard->seedBank != nullptr) app->mBoard->seedBank->UpdateWidth();
    }
    if (sold == FirstAidWallnut && shop != nullptr) shop->NarratorSay(kFirstAidLine, kFirstAidLineTicks, false);
    // A slot or a plant bought over the seed chooser changes its bank and grid.
    if (app->mSeedChooser != nullptr) app->mSeedChooser->UpdateChosenSeedPositions();
    if (sold == PackSlotMachine &&
        (player->moreWaysState == kShopIntroPending || player->moreWaysState == kShopIntroAgain)) {
        if (shop != nullptr) shop->SetStoreMode(StoreMode::IntroBought);
        app->FenkMessageBox(kFirstPackNotice, L"", L"[MINI_GAME_POST_PURCHASE]", L"[DIALOG_BUTTON_OK]", L"",
                            FenkDialogButtons::Footer, nullptr, S(kFirstPackHeaderGap));
    }
    // Checks seeds 0 to 48 and stops at the first one not owned. It runs after any granted
    // purchase, and the `achievementsShown` flag keeps the narrator's line from coming again.
    bool everyPlant = true;
    for (int32_t seed = 0; seed <= kLastUpgradeSeed && everyPlant; ++seed) everyPlant = app->HasSeedType(seed);
    if (everyPlant && !player->achievementsShown[kAllPlantsAchievement]) {
        player->achievementsEarned[kAllPlantsAchievement] = true;
        player->achievementsShown[kAllPlantsAchievement] = true;
        if (shop != nullptr) {
            shop->NarratorSay(kAllPlantsLine, kAllPlantsLineTicks, false);
            shop->inConversation = true;
            shop->EnableNavigation(false);
        }
    }
    // Comes after the check for all plants, so if both apply, this line is said last and
    // `inConversation` ends up false. Navigation is off in both cases.
    if ((sold == Bacon || sold == BaconAgain) && shop != nullptr) {
        shop->NarratorSay(kBaconLine, kBaconLineTicks, true);
        shop->inConversation = false;
        shop->EnableNavigation(false);
    }
    const bool introActive = garden != nullptr && garden->introActive;
    const bool normalShop = shop != nullptr && shop->storeMode == StoreMode::Normal;
    // During the garden introduction, or with the shop open in its normal mode, the purchase isn't
    // saved here. The change is then in the profile in memory and waits for a later save.
    if (!introActive && !normalShop) SaveProfile(app);
}

// True means the purchase may go on at once. False means a warning was raised and the purchase
// waits: its answer reaches AnswerPurchaseDialogs, which completes or drops the offer. The warning
// names the first locked game found, and the return inside the loop keeps it to one box per pack.
bool CheckPackPurchaseWarning(FenkApp* app, StoreItemType item) {
    const GamePackDefinition* pack = GetGamePackByStoreItem(item);
    if (pack == nullptr || app->HasFinishedAdventure()) return true;
    const int32_t level = app->mPlayerInfo != nullptr ? app->mPlayerInfo->level : 0;
    for (const int32_t mode : pack->modes) {
        const int32_t unlock = GetMiniGameUnlockLevel(mode);
        if (unlock == -1 || level > unlock) continue;
        FenkDialog* warning = app->DoDialog(kPackWarningDialog, true, L"[MINIGAME_WARNING]",
                                            WithArea(StringTable::Translate(L"[MINIGAME_WARNING_DESC]"), unlock),
                                            L"[DIALOG_BUTTON_OK]", FenkDialogButtons::YesNo);
        if (warning != nullptr) {
            warning->Resize(0, 0, S(kWarningWidth), S(kWarningHeight));
            app->CenterDialog(warning, warning->mWidth, warning->mHeight);
        }
        return false;
    }
    return true;
}

void ShowNotEnoughMoneyDialog(FenkApp* app) {
    FenkDialog* box = app->FenkMessageBox(kNotEnoughMoneyDialog, L"[NOT_ENOUGH_MONEY]", L"[CANNOT_AFFORD_ITEM]",
                                          L"[STORE_BACK_TO_ZEN]", L"", FenkDialogButtons::Footer);
    if (box == nullptr) return;
    // The wider gap changes the height the box needs, so its size is computed again and the box is
    // centred after that, not before.
    box->mSpaceAfterHeader += S(kHeaderGapGrowth);
    box->CalcSize(0, 0, 0);
    app->CenterDialog(box, box->mWidth, box->mHeight);
}

// Asks whether to buy a garden plant although no kind is missing any more. Yes completes the offer
// that is still open beneath, and no closes just this question.
void ShowAllGardenRudivuOwnedDialog(FenkApp* app) {
    FenkDialog* box = app->DoDialog(kAllKindsDialog, true, L"[ARE_YOU_SURE]", L"[ALL_ZENGARDEN_RUDIVU_GOT]",
                                    L"[DIALOG_BUTTON_OK]", FenkDialogButtons::YesNo);
    if (box == nullptr) return;
    box->mSpaceAfterHeader += S(kHeaderGapGrowth);
    box->CalcSize(0, 0, 0);
}

// This offer can open without the shop. CompletePurchase then finds no shop and skips the
// narrator's lines. The quick-play flag has no effect here because there is no pack.
void ShowMalletPurchaseDialog(FenkApp* app) {
    auto* offer =
        new PurchaseItemDialog(app, nullptr, Mallet1, StringTable::Translate(L"[MALLET_IN_GAME_PURCHASE_DESCRIPTION]"),
                               true, false, L"[MALLET_IN_GAME_PURCHASE_TITLE]");
    offer->Resize(0, 0, S(PurchaseItemDialog::kWidth), S(PurchaseItemDialog::kHeight));
    app->CenterDialog(offer, offer->mWidth, offer->mHeight);
    app->AddDialog(PurchaseItemDialog::kDialogId, offer);
    if (app->mWidgetManager != nullptr) app->mWidgetManager->SetFocus(offer);
}

void StoreScreen::PromptPurchase(StoreItemType offered) {
    // The narrator's running line is cut off first, so that he doesn't talk on behind the offer.
    lineTicksLeft = 0;
    app->NarratorStopTalking();
    PurchaseItemDialog* offer = nullptr;
    if (const GamePackDefinition* pack = GetGamePackByStoreItem(offered)) {
        // None and the description given here are just fillers: for a pack the constructor sets
        // its own item value and replaces the text with the one it builds.
        offer = new PurchaseItemDialog(app, pack, None, StringTable::Translate(pack->descriptionKeys[0]), false,
                                       pack->singleDescription, L"[BUY_ITEM_HEADER]");
    } else {
        // A single item is described in the narrator's words, by a line number that may depend on
        // the player's profile.
        const int32_t line = StoreItemDescriptionLine(app->mPlayerInfo, offered);
        offer = new PurchaseItemDialog(app, nullptr, offered, app->GetNarratorText(line), false, false,
                                       L"[BUY_ITEM_HEADER]");
    }
    offer->Resize(0, 0, S(PurchaseItemDialog::kWidth), S(PurchaseItemDialog::kHeight));
    offer->Move((app->mWidth - offer->mWidth) / 2, (app->mHeight - offer->mHeight) / 2);
    app->AddDialog(PurchaseItemDialog::kDialogId, offer);
    if (app->mWidgetManager != nullptr) app->mWidgetManager->SetFocus(offer);
}

namespace {

// The checks run from money to garden kinds to locked games, and the first that objects ends the
// attempt with its own box. The offer is left open then, so a yes in a follow-up box can still
// complete it.
void BuyWhatIsOffered(FenkApp* app, PurchaseItemDialog& offer) {
    // Copied out because the mallet step at the end runs after the dialog may have been deleted.
    // From there on `offer` must not be used.
    const StoreItemType sold = offer.ItemSold();
    if (!CanAffordStoreItem(app->mPlayerInfo, sold)) {
        ShowNotEnoughMoneyDialog(app);
        return;
    }
    if (IsGardenPlantItem(sold) && app->mZenGarden != nullptr && app->mZenGarden->CountMissingGrownTypes() <= 0) {
        ShowAllGardenRudivuOwnedDialog(app);
        return;
    }
    if (CheckPackPurchaseWarning(app, sold)) {
        QuickPlayStep(offer);
        offer.CompletePurchase();  // deletes the dialog
    }
    // A mallet bought during a level is put to use straight away, after the purchase has gone
    // through its steps.
    if (sold == Mallet1 && app->mBoard != nullptr) {
        app->mBoard->ShowZeroMalletsTutorial();
        if (app->mBoard->challenge != nullptr) app->mBoard->challenge->UseMallet();
    }
}

}  // namespace

// True tells the caller that the answer belonged to one of these dialogs, even when nothing was
// bought. Any other number gives false and is left for the caller to handle.
bool AnswerPurchaseDialogs(FenkApp* app, int32_t answer) {
    PurchaseItemDialog* offer = OpenOffer(app);
    switch (answer) {
        case kYesAnswers + PurchaseItemDialog::kDialogId:
            if (offer != nullptr) BuyWhatIsOffered(app, *offer);
            return true;
        case kNoAnswers + PurchaseItemDialog::kDialogId:
            // `pack` is tested first because `item` means nothing for a pack. Turning down the
            // mallet during a level still brings up its tutorial, as buying it does.
            if (offer != nullptr && offer->pack == nullptr && offer->item == Mallet1 && app->mBoard != nullptr) {
                app->mBoard->ShowZeroMalletsTutorial();
            }
            app->KillDialog(PurchaseItemDialog::kDialogId);
            return true;
        case kYesAnswers + kPackWarningDialog:
            app->KillDialog(kPackWarningDialog);
            // Money was checked before the warning came up, so the purchase goes straight through.
            // If the offer has gone in the meantime, nothing is bought.
            if (offer != nullptr) {
                QuickPlayStep(*offer);
                offer->CompletePurchase();
            }
            return true;
        case kNoAnswers + kPackWarningDialog:
            app->KillDialog(kPackWarningDialog);
            // Declining the warning drops the offer too, whereas a no to the question about garden
            // kinds leaves it open.
            app->KillDialog(PurchaseItemDialog::kDialogId);
            return true;
        case kYesAnswers + kAllKindsDialog:
            app->KillDialog(kAllKindsDialog);
            if (offer != nullptr) offer->CompletePurchase();
            return true;
        case kNoAnswers + kAllKindsDialog:
        case kYesAnswers + kNotEnoughMoneyDialog:
        case kNoAnswers + kNotEnoughMoneyDialog:
        case kYesAnswers + kSeedSlotNotice:
        case kNoAnswers + kSeedSlotNotice:
        case kYesAnswers + kFirstPackNotice:
        case kNoAnswers + kFirstPackNotice:
            // Turns either answer back into the dialog's id: 2025 gives 25, and 3025 gives 1025 %
            // 1000 = 25. This works for ids below 1000.
            app->KillDialog((answer - kYesAnswers) % 1000);
            return true;
        default:
            return false;
    }
}
