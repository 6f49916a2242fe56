/*
 * Plays a script of commands into the headless game and prints the game's state as lines of JSON.
 * Poll runs as a call queued on the host; it takes commands from the source until one has to wait,
 * then queues itself again. Execute turns a command into host events or direct changes to the app,
 * and sets an update or time target that holds the next command back. Start and autoplay span many
 * polls and keep their state in the driver. StateLine joins the values of StateContributors, whose
 * functions return finished JSON text, quotes included.
 */
#include "tools/drive/Drive.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "framework/foundation/StringUtils.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/online/KavoTracker.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/platform/ios/gamecenter/SystemLeaderboardView.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/achievements/AchievementsWidget.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/NewOptionsDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/FoleyManager.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/GameMusic.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/online/MoreGamesWidget.h"
#include "game/online/MoreInfoManager.h"
#include "game/screens/GameButton.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/credits/CreditScreen.h"
#include "game/screens/menu/GameSelector.h"
#include "game/screens/quickplay/QuickPlayWidget.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessView.h"
#include "host/movie/MoviePlayer.h"

namespace drive {

namespace {

/// A drag's moves, one update apart, between its down and its up.
constexpr int kDragMoves = 10;
// Clock time that stands for one game update, in milliseconds: the gap between polls and between a
// drag's moves, and what an awaited update is worth while the game is stopped.
constexpr uint64_t kUpdateMs = 10;
/// The notice after the first pack bought in the shop's introduction.
constexpr int32_t kFirstPackNoticeDialog = 49;

std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            // Without the cast, a UTF-8 byte would be negative where char is signed and would be
            // escaped as if it were a control character.
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The escape is six characters and the closing zero, so eight bytes are enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Gives a bare JSON number with three decimals, so a half prints as 0.500.
std::string Progress(FenkApp& app) {
    const double progress = app.ComputeLoadingThreadProgress();
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", progress);
    return text;
}

/// The board's coins in pool order: type and position, the position cut to whole layout pixels.
std::string CoinList(FenkApp& app) {
    // Null means there is no board, while a board without coins gives an empty list; the other
    // board lists below keep the same difference.
    if (app.mBoard == nullptr) return "null";
    std::string list = "[";
    for (const Coin& coin : app.mBoard->coins.Live()) {
        // The list begins with its bracket, so a size above 1 means that an entry is already there
        // and a comma is due.
        if (list.size() > 1) list += ",";
        // The cast cuts towards zero: 12.9 prints as 12 and -0.5 as 0.
        list += "[" + std::to_string(static_cast<int32_t>(coin.coinType)) + "," +
                std::to_string(static_cast<int32_t>(coin.posX)) + "," +
                std::to_string(static_cast<int32_t>(coin.posY)) + "]";
    }
    return list + "]";
}

/// The bank's packets in slot order: type, ready and the cost now.
std::string PacketList(FenkApp& app) {
    if (app.mBoard == nullptr) return "null";
    // The bank is read without a check, so a board must have its seed bank by the time a state
    // line is asked for.
    const SeedBank& bank = *app.mBoard->seedBank;
    std::string list = "[";
    for (int32_t i = 0; i < bank.numPackets; ++i) {
        const SeedPacket& packet = bank.seedPackets[static_cast<size_t>(i)];
        if (list.size() > 1) list += ",";
        // The cost is asked of the board for the packet type together with its imitater type, so
        // it is the price at this moment and not one stored in the packet.
        list += "[" + std::to_string(static_cast<int32_t>(packet.packetType)) + "," +
                (packet.active ? "true" : "false") + "," +
                std::to_string(app.mBoard->GetCurrentPlantCost(packet.packetType, packet.imitaterType)) + "]";
    }
    return list + "]";
}

/// The board's plants in pool order: kind, column, row, hit points and state.
std::string PlantList(FenkApp& app) {
    if (app.mBoard == nullptr) return "null";
    std::string list = "[";
    for (const Plant& plant : app.mBoard->plants.Live()) {
        if (list.size() > 1) list += ",";
        // The kind goes through SeedNumber while the state is the enum's own value, so reordering
        // the state enum changes what scripts read.
        list += "[" + std::to_string(SeedNumber(plant.seedType)) + "," + std::to_string(plant.column) + "," +
                std::to_string(plant.row) + "," + std::to_string(plant.health) + "," +
                std::to_string(static_cast<int32_t>(plant.state)) + "]";
    }
    return list + "]";
}

/// The board's projectiles in pool order: type, row and position cut to whole layout pixels.
std::string ProjectileList(FenkApp& app) {
    if (app.mBoard == nullptr) return "null";
    std::string list = "[";
    for (const Projectile& projectile : app.mBoard->projectiles.Live()) {
        if (list.size() > 1) list += ",";
        // Row is the projectile's stored row, not worked out from posY, so the two can be compared
        // in a script.
        list += "[" + std::to_string(static_cast<int32_t>(projectile.projectileType)) + "," +
                std::to_string(projectile.row) + "," + std::to_string(static_cast<int32_t>(projectile.posX)) + "," +
                std::to_string(static_cast<int32_t>(projectile.posY)) + "]";
    }
    return list + "]";
}

/// The board's zombies in pool order: type, row, x cut to whole layout pixels, phase and body hit points.
std::string ZombieList(FenkApp& app) {
    if (app.mBoard == nullptr) return "null";
    std::string list = "[";
    for (const Zombie& zombie : app.mBoard->zombies.Live()) {
        if (list.size() > 1) list += ",";
        // Body hit points alone are given; whatever else protects a zombie is not part of this
        // number.
        list += "[" + std::to_string(ZombieTypeNumber(zombie.zombieType)) + "," + std::to_string(zombie.row) + "," +
                std::to_string(static_cast<int32_t>(zombie.posX)) + "," +
                std::to_string(static_cast<int32_t>(zombie.phase)) + "," + std::to_string(zombie.bodyHealth) + "]";
    }
    return list + "]";
}

/// The boss, when there is one: its phase, body hit points and the row of its rolling ball (-1 without one).
std::string BossEntry(FenkApp& app) {
    const Zombie* boss = app.mBoard != nullptr ? app.mBoard->GetBossZombie() : nullptr;
    if (boss == nullptr) return "null";
    // The row is trusted only while the ball's animation id is nonzero; without a ball the field
    // may still hold a value, and -1 is printed in its place.
    const int32_t ballRow = boss->bossBallReanimId != 0 ? boss->bossBallRow : -1;
    return "{\"phase\":" + std::to_string(static_cast<int32_t>(boss->phase)) +
           ",\"health\":" + std::to_string(boss->bodyHealth) + ",\"ballRow\":" + std::to_string(ballRow) + "}";
}

}  // namespace

namespace {

// Names the one screen a script should think of as showing. Several of these objects can exist at
// once, so the order of the tests decides: a title screen wins over all others, and the board is
// named only when nothing before it applies. The names carry their own quotes because the state
// line takes values as they are.
std::string ScreenName(FenkApp& app) {
    if (app.mTitleScreen != nullptr) return "\"title\"";
    if (app.mCreditScreen != nullptr) return "\"credits\"";
    if (app.mGameSelector != nullptr) return "\"menu\"";
    if (app.mLeaderboard != nullptr) return "\"leaderboard\"";
    // A chooser whose top edge is at or below the app's height is out of view, so the board is
    // named although the chooser still exists.
    if (app.mSeedChooser != nullptr && app.mSeedChooser->mY < app.mHeight) return "\"chooser\"";
    // The award screen's pointer is not enough: it counts only once the widget manager holds it.
    if (app.mAwardScreen != nullptr && app.mWidgetManager != nullptr &&
        app.mWidgetManager->HasWidget(app.mAwardScreen)) {
        return "\"award\"";
    }
    if (app.mBoard != nullptr) return "\"board\"";
    return "\"none\"";
}

/// The main menu's quick-play grid: its category, its tiles (a mode, or "pack:ITEM"), its state and reveal target.
std::string GridState(FenkApp& app) {
    // The grid belongs to the main menu, so both the menu and its widget have to exist.
    if (app.mGameSelector == nullptr || app.mGameSelector->mQuickPlayWidget == nullptr) return "null";
    const Kavo::QuickPlayWidget& grid = *app.mGameSelector->mQuickPlayWidget;
    std::string tiles = "[";
    for (const QuickPlayEntry& entry : grid.entries) {
        if (tiles.size() > 1) tiles += ",";
        // A pack is written as a string and a mode as a bare number, so a reader can tell the two
        // by their JSON type.
        tiles += entry.pack != nullptr ? "\"pack:" + std::to_string(static_cast<int32_t>(entry.pack->storeItem)) + "\""
                                       : std::to_string(entry.gameMode);
    }
    // The bracket that closes the tiles is at the start of the next piece of text, so the two must
    // be changed together.
    return "{\"category\":" + std::to_string(grid.category) + ",\"tiles\":" + tiles +
           "],\"state\":" + std::to_string(static_cast<int32_t>(grid.state)) +
           ",\"revealTarget\":" + std::to_string(grid.revealTarget) + "}";
}

/// The almanac while it is open: its page and the plant and zombie it shows.
std::string AlmanacState(FenkApp& app) {
    // A dynamic_cast of null is null, so a closed dialog and one of another type both end in the
    // null below.
    const auto* almanac = dynamic_cast<AlmanacDialog*>(app.GetDialog(FenkDialog::kAlmanacDialogId));
    if (almanac == nullptr) return "null";
    return "{\"page\":" + std::to_string(static_cast<int32_t>(almanac->mPage)) +
           ",\"seed\":" + std::to_string(static_cast<int32_t>(almanac->mSelectedSeed)) +
           ",\"zombie\":" + std::to_string(static_cast<int32_t>(almanac->mSelectedZombie)) + "}";
}

/// The cross-promotion page: whether it is open, its view (in the window, its layer scale), the spinner, its
/// flags, the page it shows and whether that still loads; and the addresses opened outside the game.
std::string MoreGamesState(FenkApp& app) {
    // The opened addresses are gathered apart from the page's view, so they are reported even when
    // the menu is gone and the overlay is null.
    std::string opened = "[";
    if (const auto* headless = dynamic_cast<const host::HeadlessHost*>(Kavo::GetHost())) {
        for (const std::string& url : headless->OpenedUrls()) {
            if (opened.size() > 1) opened += ",";
            opened += JsonText(url);
        }
    }
    opened += "]";
    std::string overlay = "null";
    const Fenk::MoreGamesWidget* widget =
        app.mGameSelector != nullptr ? app.mGameSelector->GetMoreGamesWidget() : nullptr;
    // The widget can exist before it has an overlay; the field then stays null while the others
    // are still filled in.
    if (widget != nullptr && widget->GetOverlay() != nullptr) {
        const Kavo::MoreGamesDelegate& o = *widget->GetOverlay();
        char scale[32];
        // Printed with three decimals, so that a scale still growing or shrinking compares as
        // plain text.
        std::snprintf(scale, sizeof scale, "%.3f", o.View().LayerScale());
        // "page" is the request held by the overlay and "shown" the one held by its view. They are
        // printed side by side because they come from two objects and may differ.
        overlay = std::string("{\"view\":") + (o.View().Shown() ? "true" : "false") + ",\"scale\":" + scale +
                  ",\"spinner\":" + (o.SpinnerShown() ? "true" : "false") +
                  ",\"complete\":" + (o.isComplete() ? "true" : "false") +
                  ",\"error\":" + (o.isError() ? "true" : "false") + ",\"page\":" + JsonText(o.Request()) +
                  ",\"shown\":" + JsonText(o.View().RequestUrl()) +
                  ",\"loading\":" + (o.View().IsLoading() ? "true" : "false") + "}";
    }
    // Asked of another manager than the overlay's, so it can be true while "overlay" is null.
    const bool news = app.mMoreInfoManager != nullptr && app.mMoreInfoManager->IsWidgetShown();
    return std::string("{\"open\":") + (app.mMoreGamesOpen ? "true" : "false") + ",\"overlay\":" + overlay +
           ",\"badge\":" +
           (app.mGameSelector != nullptr && app.mGameSelector->ShowsMoreGamesBadge() ? "true" : "false") +
           ",\"news\":" + (news ? "true" : "false") + ",\"opened\":" + opened + "}";
}

/// The credits while they show: the count of entries read and the list's scroll.
std::string CreditsState(FenkApp& app) {
    const CreditScreen* credits = app.mCreditScreen;
    // No credit screen gives null, so a reader can tell that from credits whose entry count is
    // still 0.
    if (credits == nullptr) return "null";
    return "{\"entries\":" + std::to_string(credits->mEntryCount) +
           ",\"scrollY\":" + std::to_string(static_cast<int32_t>(credits->mScrollY)) + "}";
}

/// The award screen while it is up: its type, the continue label's text, whether the menu button shows, the list's
/// rows and the fade left.
std::string AwardState(FenkApp& app) {
    const AwardScreen* award = app.mAwardScreen;
    // As in ScreenName, an award screen that the widget manager does not hold is treated as not
    // there.
    if (award == nullptr || app.mWidgetManager == nullptr || !app.mWidgetManager->HasWidget(award)) return "null";
    std::string label;
    // Labels are cut down to printable ASCII, with a '?' for each other character, so the label
    // keeps its length.
    for (const wchar_t c : award->mContinueButton->mLabel) label += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    return "{\"type\":" + std::to_string(static_cast<int32_t>(award->mAwardType)) + ",\"continue\":" + JsonText(label) +
           ",\"menuButton\":" + (award->mMenuButton->mHidden ? "false" : "true") +
           ",\"rows\":" + std::to_string(award->mEarnedRows.size()) +
           ",\"fade\":" + std::to_string(award->mFadeCounter) + "}";
}

/// Whether a button of the shop answers a touch: shown, hit-testable and enabled.
const char* Answers(const Kavo::Widget* button) {
    // Gives a bare JSON boolean. All three conditions must hold, and the button must exist, since
    // it is read without a check. The result points at a string literal, so it stays valid after
    // the call.
    return button->mVisible && button->HasFlag(Kavo::WidgetFlag::TakesTouches) && !button->mDisabled ? "true" : "false";
}

/// The open shop: its page, mode, the narrator's line, the car's shake and each slot as "ITEM:ok|hidden|soon|sold";
/// then the opening message still to say, the slot machine's pulse, whether the back and page buttons answer, the
/// post-purchase notice, whether the gift's falling-money sound plays and the slot-machine pack's purchase entry.
std::string ShopState(FenkApp& app) {
    const auto* shop = dynamic_cast<StoreScreen*>(app.GetDialog(StoreScreen::kDialogId));
    if (shop == nullptr) return "null";
    const PlayerProfile* player = app.mPlayerInfo;
    std::string slots = "[";
    for (int32_t slot = 0; slot < StoreScreen::kSlotCount; ++slot) {
        const StoreItemType item = shop->GetItemForSlot(slot);
        // Empty slots are left out, so a place in this list is not a slot number: with slot 0
        // empty, the first entry describes slot 1.
        if (item == StoreItemType::None) continue;
        // The first match wins, so an item that is both hidden and sold out is reported as hidden.
        const char* look = shop->IsItemHidden(item)       ? "hidden"
                           : shop->IsItemComingSoon(item) ? "soon"
                           : shop->IsItemSoldOut(item)    ? "sold"
                                                          : "ok";
        slots += (slots.size() > 1 ? "," : "") + JsonText(std::to_string(StoreItemNumber(item)) + ":" + look);
    }
    // The values after the slots come from the app as well as the shop: the narrator's message,
    // the notice dialog and the foley sound. The purchase entry is the stored number from the
    // player's profile, or null when no player is current.
    return "{\"page\":" + std::to_string(shop->page) +
           ",\"mode\":" + std::to_string(static_cast<int32_t>(shop->storeMode)) +
           ",\"message\":" + std::to_string(app.mNarratorMessage) +
           ",\"hatch\":" + std::to_string(shop->hatchTicksLeft) + ",\"slots\":" + slots + "]" +
           ",\"introMessage\":" + std::to_string(shop->introMessage) +
           ",\"pulse\":" + std::to_string(shop->pulseTicks) + ",\"back\":" + Answers(shop->backButton) +
           ",\"prev\":" + Answers(shop->prevButton) + ",\"next\":" + Answers(shop->nextButton) +
           ",\"notice\":" + (app.GetDialog(kFirstPackNoticeDialog) != nullptr ? "true" : "false") + ",\"moneyFalls\":" +
           (app.mFoleyManager != nullptr && app.mFoleyManager->IsFoleyPlaying(Foley::Moneyfalls) ? "true" : "false") +
           ",\"slotMachinePurchases\":" +
           (player ? std::to_string(player->purchases[static_cast<size_t>(StoreItemType::PackSlotMachine)]) : "null") +
           "}";
}

/// The item or pack the purchase dialog offers.
std::string PurchaseState(FenkApp& app) {
    const auto* offer = dynamic_cast<PurchaseItemDialog*>(app.GetDialog(PurchaseItemDialog::kDialogId));
    // An open offer gives a bare number and no offer gives null, without an object around either.
    if (offer == nullptr) return "null";
    return std::to_string(StoreItemNumber(offer->ItemSold()));
}

/// The seed chooser while it exists: the bank's chosen types in slot order (-1 for a free slot), the packets in
/// flight, whether start may be pressed and the playing-field view's time.
std::string ChooserState(FenkApp& app) {
    const SeedChooserScreen* chooser = app.mSeedChooser;
    // While the chooser exists this reports it even if it has slid out of view, unlike ScreenName,
    // which then names the board.
    if (chooser == nullptr) return "null";
    std::string bank = "[";
    for (int32_t slot = 0; slot < chooser->BankSize(); ++slot) {
        // Each seed knows its slot but the bank does not know its seeds, so every slot searches
        // all offered types. If type 3 alone is chosen, with bankIndex 1, the list starts -1,3 and
        // goes on with -1.
        int32_t type = -1;
        for (int32_t i = 0; i < SeedChooserScreen::kOfferedTypes; ++i) {
            const ChosenSeed& seed = chooser->mChosenSeeds[static_cast<size_t>(i)];
            // The slot number counts only for a chosen seed, so both tests are needed; a seed that
            // is not chosen must not fill a slot by an index it still carries.
            if (seed.IsChosen() && seed.bankIndex == slot) type = i;
        }
        bank += (slot > 0 ? "," : "") + std::to_string(type);
    }
    // "start" is the opposite of the button's disabled flag, and "flying" is a count, so a script
    // can wait for it to reach 0 before it relies on the bank.
    return "{\"bank\":" + bank + "],\"flying\":" + std::to_string(chooser->mSeedsInFlight) +
           ",\"start\":" + (chooser->mStartButton->mDisabled ? "false" : "true") +
           ",\"view\":" + std::to_string(chooser->mViewFieldTime) + "}";
}

// Describes the main menu. The current and target page are both given, so a script can wait until
// they agree. The badges are the profile's menu markers in index order; without a player the list
// is empty, not null.
std::string MenuState(FenkApp& app) {
    const GameSelector* menu = app.mGameSelector;
    if (menu == nullptr) return "null";
    const auto page = [](MenuPage p) { return std::to_string(static_cast<int32_t>(p)); };
    std::string badges = "[";
    if (app.mPlayerInfo != nullptr) {
        for (size_t i = 0; i < app.mPlayerInfo->menuMarkers.size(); ++i) {
            badges += (i > 0 ? "," : "") + std::to_string(app.mPlayerInfo->menuMarkers[i]);
        }
    }
    badges += "]";
    return "{\"page\":" + page(menu->mCurrentPage) + ",\"target\":" + page(menu->mTargetPage) +
           ",\"sign\":" + std::to_string(static_cast<int32_t>(menu->mSignState)) +
           ",\"blocked\":" + (menu->mInputBlocked ? "true" : "false") +
           ",\"level\":" + std::to_string(menu->mDisplayedLevel) + ",\"x\":" + std::to_string(menu->mX) +
           ",\"y\":" + std::to_string(menu->mY) + ",\"badges\":" + badges + "}";
}

// Quotes wide text after turning each character outside printable ASCII into a '?', so a name with
// one accented letter keeps its length but not that letter. NarrowText is the one that keeps such
// letters.
std::string AsciiJson(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    return JsonText(narrow);
}

/// The open options, player list and name box: the options' face and sliders, the list's lines and selection,
/// the name box's text.
std::string DialogState(FenkApp& app) {
    // Fields are added only for dialogs that are open. With none of them open the result is an
    // empty object, not null, so a reader tests for the field and not for the object.
    std::string fields;
    // Puts a comma before each field but the first, so any subset of the dialogs gives valid JSON.
    const auto add = [&fields](const std::string& field) { fields += (fields.empty() ? "" : ",") + field; };
    if (const auto* options = dynamic_cast<NewOptionsDialog*>(app.GetDialog(NewOptionsDialog::kDialogId))) {
        add(std::string("\"options\":{\"face\":") + (options->mFromMenu ? "\"menu\"" : "\"level\"") +
            ",\"music\":" + std::to_string(options->mMusicSlider->GetValue()) +
            ",\"sound\":" + std::to_string(options->mSoundSlider->GetValue()) + "}");
    }
    if (const auto* list = dynamic_cast<UserDialog*>(app.GetDialog(UserDialog::kDialogId))) {
        std::string lines = "[";
        // Lines are read by index from the list widget, in the order that "selected" counts in, so
        // a script can match the two.
        for (int32_t i = 0; i < list->mPlayerList->GetLineCount(); ++i) {
            lines += (i > 0 ? "," : "") + AsciiJson(list->mPlayerList->GetStringAt(i));
        }
        add("\"players\":{\"lines\":" + lines + "],\"selected\":" + std::to_string(list->mPlayerList->GetSelect()) +
            "}");
    }
    // The boxes for a new name and for renaming are one class under two dialog ids, and both
    // report their text as "name".
    for (const int32_t id : {NewUserDialog::kNewDialogId, NewUserDialog::kRenameDialogId}) {
        if (const auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(id))) {
            add("\"name\":" + AsciiJson(names->mEditBox->GetText()));
        }
    }
    return "{" + fields + "}";
}

/// The garden shown: its place, update count, introduction, records and the pet.
std::string GardenState(FenkApp& app) {
    const ZenGarden* garden = app.GetZenGarden();
    // A garden object alone is not enough: the mode must be the garden's and a board must be
    // there, otherwise its records would be reported during other play.
    if (garden == nullptr || app.mGameMode != GameMode::ZenGarden || app.mBoard == nullptr) return "null";
    std::string records = "[";
    for (const PottedPlant& record : garden->Records()) {
        if (records.size() > 1) records += ",";
        // "want" is the number stored in the record, while "need" is worked out by the garden at
        // this moment, so it can change between two state lines although the record did not.
        records += "{\"seed\":" + std::to_string(record.seedType) + ",\"location\":" + std::to_string(record.location) +
                   ",\"column\":" + std::to_string(record.column) + ",\"row\":" + std::to_string(record.row) +
                   ",\"stage\":" + std::to_string(record.stage) +
                   ",\"need\":" + std::to_string(static_cast<int32_t>(garden->GetPlantNeed(record))) +
                   ",\"want\":" + std::to_string(record.want) + "}";
    }
    records += "]";
    std::string pet = "null";
    // Without a pet the field stays null, while the rest of the garden is still reported.
    if (const GridItem* item = garden->FindPet()) {
        pet = "{\"state\":" + std::to_string(item->gridItemState) +
              ",\"x\":" + std::to_string(static_cast<int32_t>(item->posX)) +
              ",\"y\":" + std::to_string(static_cast<int32_t>(item->posY)) +
              ",\"awake\":" + (garden->IsPetAwake() ? "true" : "false") + "}";
    }
    // "now" is the garden's own time and "updates" its count of updates; they come from different
    // sources and are not interchangeable.
    return "{\"kind\":" + std::to_string(static_cast<int32_t>(garden->gardenKind)) +
           ",\"now\":" + std::to_string(garden->Now()) + ",\"updates\":" + std::to_string(garden->updateCount) +
           ",\"introActive\":" + (garden->introActive ? "true" : "false") +
           ",\"step\":" + std::to_string(garden->tutorialStep) + ",\"records\":" + records + ",\"pet\":" + pet + "}";
}

/// The movie the view controller presents, if any.
const host::MoviePlayer* PresentedMovie() {
    // Each link of the chain may be absent, and then there is no movie. Poll uses the answer to
    // tell whether the game is stopped beneath one. The player belongs to its controller, so the
    // pointer is for use at once and not to be kept.
    Kavo::KavoApplicationDelegate* delegate = Kavo::KavoApplicationDelegate::sharedAppDelegate();
    if (delegate == nullptr || delegate->viewController() == nullptr) return nullptr;
    const Kavo::MovieViewController* controller = delegate->viewController()->presentedMovieController();
    return controller != nullptr ? controller->moviePlayer() : nullptr;
}

/// The earned achievements of the current player, by number.
std::string AchievementsState(FenkApp& app) {
    if (app.mPlayerInfo == nullptr) return "null";
    std::string list = "[";
    for (size_t i = 0; i < app.mPlayerInfo->achievementsEarned.size(); ++i) {
        // Lists the places of the flags that are set: flags 1, 0, 1 give [0,2].
        if (app.mPlayerInfo->achievementsEarned[i]) list += (list.size() > 1 ? "," : "") + std::to_string(i);
    }
    return list + "]";
}

/// The game service as the game sees it: available, the sign-in status and the three loaded flags.
std::string GameServiceState(FenkApp&) {
    using namespace Kavo::GameCenterBridge;
    // Returns std::string and not a literal, so that the line below can be joined with plus signs.
    // The app parameter is unnamed because the values come from the bridge and the tracker, but
    // the contributor table needs this signature.
    const auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
    return "{\"available\":" + flag(GameCenterIsAvailable()) +
           ",\"status\":" + std::to_string(GameCenterGetAuthStatus()) +
           ",\"achievementsLoaded\":" + flag(Kavo::KavoTracker::isGameCenterAchievementsLoaded()) +
           ",\"leaderboardsLoaded\":" + flag(Kavo::KavoTracker::isGameCenterLeaderboardsLoaded()) +
           ",\"aliasLoaded\":" + flag(Kavo::KavoTracker::isGameCenterAliasLoaded()) + "}";
}

/// The main menu's achievements page: the race's state, the scrolled depth and the stopwatch's fade.
std::string AchievementsPageState(FenkApp& app) {
    const GameSelector* menu = app.mGameSelector;
    // The page is a child of the main menu, so leaving the menu turns this back to null.
    if (menu == nullptr || menu->mAchievementsWidget == nullptr) return "null";
    const Kavo::AchievementsWidget& page = *menu->mAchievementsWidget;
    return "{\"state\":" + std::to_string(static_cast<int32_t>(page.State())) +
           ",\"depth\":" + std::to_string(page.Depth()) + ",\"fade\":" + std::to_string(page.StopwatchFade()) + "}";
}

/// Wide text as UTF-8 for the state line.
std::string NarrowText(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        // Each wchar_t is taken as a whole code point, which holds where it has 32 bits, as on
        // Linux and Apple's systems.
        Kavo::AppendUtf8Char(out, static_cast<uint32_t>(c));
    }
    return out;
}

/// The zombie tower: its segments, its signs as drawn ("rank. name" and the score) and which sign is the player's.
std::string LeaderboardState(FenkApp& app) {
    const Leaderboard* tower = app.mLeaderboard;
    if (tower == nullptr) return "null";
    std::string rows = "[";
    for (const LeaderboardRow& row : tower->Rows()) {
        // Rows without valid data are skipped, so a place in the printed list need not be the same
        // place in Rows().
        if (!row.valid) continue;
        if (rows.size() > 1) rows += ",";
        // The sign's text comes from the tower's own SignLine, so the state shows the composed
        // line and not the bare name.
        rows += "[" + JsonText(NarrowText(Leaderboard::SignLine(row.rank, row.name, nullptr))) + "," +
                JsonText(NarrowText(row.scoreText)) + "]";
    }
    return "{\"segments\":" + std::to_string(tower->SegmentCount()) + ",\"rows\":" + rows +
           "],\"localRow\":" + std::to_string(tower->LocalRow()) + ",\"depth\":" + std::to_string(tower->Depth()) + "}";
}

/// The service's own leaderboard view while it is shown over the stopped game: its title and lines.
std::string SystemViewState(FenkApp&) {
    // The view hangs on the application delegate and not on the app, hence the unused parameter.
    // Poll looks at the same controller to learn that updates have stopped.
    const Kavo::KavoApplicationDelegate* delegate = Kavo::KavoApplicationDelegate::sharedAppDelegate();
    const Kavo::SystemLeaderboardView* view = delegate != nullptr ? delegate->leaderboardViewController() : nullptr;
    if (view == nullptr) return "null";
    std::string lines = "[";
    for (const std::wstring& line : view->Lines()) {
        if (lines.size() > 1) lines += ",";
        lines += JsonText(NarrowText(line));
    }
    // The title is already a narrow string and needs only quoting, unlike the lines above, which
    // are wide.
    return "{\"title\":" + JsonText(view->Title()) + ",\"lines\":" + lines + "]}";
}

}  // namespace

// The table behind the state line, in printing order. It is built on the first call and handed out
// by reference, so a caller can change the list for all later lines. A value function has to
// return complete JSON, as nothing quotes or checks its result, and a name used twice would print
// a key twice.
std::vector<StateKey>& StateContributors() {
    static std::vector<StateKey> keys = {
        {"tick", [](FenkApp& app) { return std::to_string(app.mUpdateCount); }},
        {"screen", ScreenName},
        {"dialogs",
         [](FenkApp& app) {
             std::string list = "[";
             // Prints the dialogs' ids in the map's order; the dialogs themselves are described by
             // entries of their own further down.
             for (const auto& [id, dialog] : app.mDialogMap) list += (list.size() > 1 ? "," : "") + std::to_string(id);
             return list + "]";
         }},
        {"mode", [](FenkApp& app) { return std::to_string(ModeNumber(app.mGameMode)); }},
        {"scene", [](FenkApp& app) { return std::to_string(static_cast<int32_t>(app.mGameScene)); }},
        {"level", [](FenkApp& app) { return app.mPlayerInfo ? std::to_string(app.mPlayerInfo->level) : "null"; }},
        {"player", [](FenkApp& app) { return app.mPlayerInfo ? JsonText(app.mPlayerInfo->name) : "null"; }},
        {"money",
         [](FenkApp& app) { return app.mPlayerInfo ? std::to_string(app.mPlayerInfo->GetCoins(false)) : "null"; }},
        // The shop's introduction: 0 not yet, 1 due, 3 done.
        {"moreWaysState",
         [](FenkApp& app) { return app.mPlayerInfo ? std::to_string(app.mPlayerInfo->moreWaysState) : "null"; }},
        {"loading", Progress},
        {"sun", [](FenkApp& app) { return app.mBoard ? std::to_string(app.mBoard->state.sun) : "null"; }},
        {"wave", [](FenkApp& app) { return app.mBoard ? std::to_string(app.mBoard->state.currentWave) : "null"; }},
        {"coins", CoinList},
        {"plants", PlantList},
        {"zombies", ZombieList},
        {"boss", BossEntry},
        {"projectiles", ProjectileList},
        {"tutorial",
         [](FenkApp& app) { return app.mBoard ? std::to_string(app.mBoard->state.tutorialState) : "null"; }},
        {"packets", PacketList},
        {"tune", [](FenkApp& app) { return std::to_string(static_cast<int32_t>(app.mMusic->currentTune)); }},
        {"intro",
         [](FenkApp& app) {
             // The explicit std::string is needed because both returns of the lambda must have one
             // type. Outside the seed choice the timer has no meaning, and -1 is printed.
             if (app.mBoard == nullptr || app.mGameScene != GameScene::SeedChoice) return std::string("-1");
             return std::to_string(app.mBoard->introSequence->timer);
         }},
        {"menu", MenuState},
        {"award", AwardState},
        {"credits", CreditsState},
        {"moreGames", MoreGamesState},
        {"almanac", AlmanacState},
        {"grid", GridState},
        {"chooser", ChooserState},
        {"dialog", DialogState},
        {"shop", ShopState},
        {"purchase", PurchaseState},
        {"garden", GardenState},
        {"achievements", AchievementsState},
        {"gameService", GameServiceState},
        {"achievementsPage", AchievementsPageState},
        {"leaderboard", LeaderboardState},
        {"systemView", SystemViewState},
    };
    return keys;
}

// Gives one object on one line, such as {"tick":120,"screen":"board"} followed by the other keys.
// The names are quoted here and the values go in as they are. The tune entry reads the app's music
// without a check, so the music must exist before this is called.
std::string StateLine(FenkApp& app) {
    std::string line = "{";
    for (const StateKey& key : StateContributors()) {
        if (line.size() > 1) line += ",";
        line += JsonText(key.name) + ":" + key.value(app);
    }
    return line + "}";
}

// Queues nothing: the driver stays idle until Begin. The output stream is held and not copied, so
// it must outlive the driver.
Driver::Driver(host::HeadlessHost& host, std::string scriptName, CommandSource& source, std::ostream& out)
    : mHost(host), mScriptName(std::move(scriptName)), mSource(source), mOut(out) {}

// The host's clock cut to whole milliseconds, the unit in which events are queued and time targets
// are kept.
uint64_t Driver::NowMs() const {
    return mHost.Clock().ElapsedNs() / 1'000'000;
}

// Null until the game has made its app. Poll waits for that, so Execute can use the result without
// a check.
FenkApp* Driver::App() const {
    return gFenkApp;
}

// Queues the first poll for the present moment, so the script starts once the host handles its
// events.
void Driver::Begin() {
    Reschedule(0);
}

// Each poll queues at most one successor, so there is a single chain of polls. The queued call
// holds a bare pointer to the driver, which must therefore live until the host has run it.
void Driver::Reschedule(uint64_t delayMs) {
    mHost.At(NowMs() + delayMs, host::script::Call{[this] { Poll(); }});
}

// Ends the run with a message in the form script:line: reason. The state lines are flushed first,
// so that they come before the message where both go to one terminal. Callers give 1 for an action
// that could not be done, 2 for a script error or an autoplay without moves, and 3 for an autoplay
// that ran too long.
void Driver::Fail(int line, const std::string& reason, int exitCode) {
    mOut.flush();
    std::fprintf(stderr, "%s:%d: %s\n", mScriptName.c_str(), line, reason.c_str());
    mExitCode = exitCode;
    // Set before the window closes, so that a poll still queued returns without reading another
    // command.
    mFinished = true;
    mHost.At(NowMs(), host::script::Close{});
}

// Runs commands one after another within a single poll as long as none has to wait. Leaving the
// loop queues the next poll, while returning from inside ends the chain, except for the early
// return that waits for the app.
void Driver::Poll() {
    if (mFinished) return;
    FenkApp* app = App();
    if (app == nullptr) {
        Reschedule(kUpdateMs);
        return;
    }
    for (;;) {
        if (mUpdateTarget && app->mUpdateCount < *mUpdateTarget) {
            // While the service's leaderboard view or a movie covers the stopped game no update comes: the rest of
            // the wait passes on the clock, a step's time for each update.
            const Kavo::KavoApplicationDelegate* delegate = Kavo::KavoApplicationDelegate::sharedAppDelegate();
            if (delegate == nullptr ||
                (delegate->leaderboardViewController() == nullptr && PresentedMovie() == nullptr)) {
                break;
            }
            // Turns the updates still missing into time: with a target of 500 and a count of 480,
            // the wait lasts 200 ms more.
            mTimeTarget = NowMs() + (*mUpdateTarget - app->mUpdateCount) * kUpdateMs;
            // Must be dropped here: otherwise each later poll would work out the time anew and
            // move it ahead, and the wait would not end while the cover stays.
            mUpdateTarget.reset();
            break;
        }
        if (mTimeTarget && NowMs() < *mTimeTarget) break;
        // Both targets are cleared once the wait is over, so that an old one cannot hold back a
        // later command.
        mUpdateTarget.reset();
        mTimeTarget.reset();
        if (mAutoPlayer) {
            // False means no further command yet, either because the player goes on at the next
            // update or because the run failed; true means the level has ended and the script
            // continues.
            if (!StepAutoplay(*app)) break;
            continue;
        }
        if (mStarting) {
            if (!app->mLoaded) break;
            // Copied because the reset destroys the stored command, and reset before the mode
            // begins so that it is started once.
            const Command start = *mStarting;
            mStarting.reset();
            // The level is written to the profile before the mode begins, and for the adventure
            // alone; another mode leaves the player's progress as it is.
            if (app->mPlayerInfo != nullptr && start.mode == ModeNumber(GameMode::Adventure)) {
                app->mPlayerInfo->level = start.level;
            }
            // As the menu starts a mode, the title handed over first: the screens go, and the mode begins afresh.
            if (app->mTitleScreen != nullptr) app->OnTitleScreenDone();
            app->BeginGameOrResume(static_cast<GameMode>(start.mode), false);
            continue;
        }
        std::optional<Command> command;
        try {
            // Commands are read one at a time, so a mistake on a late line shows up only after the
            // earlier ones have run.
            command = mSource.Next();
        } catch (const ScriptError& error) {
            Fail(error.line, error.reason, 2);
            return;
        }
        // The end of the script closes the window and leaves the exit code as it was.
        if (!command) {
            mFinished = true;
            mHost.At(NowMs(), host::script::Close{});
            return;
        }
        // Either result leads back to the top of the loop, where a target the command has just set
        // stops it. A finished driver returns instead, so no further poll is queued.
        if (!Execute(*command) || mFinished) {
            if (mFinished) return;
        }
    }
    Reschedule(kUpdateMs);
}

// Sends one touch of the auto player to the host. A drag is queued whole, with a move every 10 ms,
// so the call returns before the finger has moved.
void Driver::Touch(const AutoTouch& touch) {
    const uint64_t now = NowMs();
    // The player touches in the game's pixels; the host takes points of the picture, which the art scale multiplies.
    const auto point = [](int32_t x, int32_t y) {
        return host::PicturePoint{UnscaleByArtScaleF(float(x)), UnscaleByArtScaleF(float(y))};
    };
    if (!touch.drag) {
        mHost.Tap(now, point(touch.x1, touch.y1));
        return;
    }
    mHost.At(now, host::script::TouchDown{0, point(touch.x1, touch.y1)});
    for (int move = 1; move <= kDragMoves; ++move) {
        // Multiplied before dividing, so that whole numbers lose little: from 0 to 25 the third
        // move is at 75 / 10 = 7, where 25 / 10 * 3 would give 6. The tenth move lands exactly on
        // the end point.
        const int32_t x = touch.x1 + (touch.x2 - touch.x1) * move / kDragMoves;
        const int32_t y = touch.y1 + (touch.y2 - touch.y1) * move / kDragMoves;
        mHost.At(now + kUpdateMs * move, host::script::TouchMove{0, point(x, y)});
    }
    // One step after the last move, 110 ms after the down, so that the finger has reached its end
    // before it lifts.
    mHost.At(now + kUpdateMs * (kDragMoves + 1), host::script::TouchUp{0, point(touch.x2, touch.y2)});
}

// Lets the auto player look at the game once and perhaps touch it. Returns true only when the
// level has ended and the script may go on; false covers both waiting and failing, and after a
// failure mFinished stops the next poll.
bool Driver::StepAutoplay(FenkApp& app) {
    // One decision per update: wait for the next.
    if (app.mUpdateCount == mAutoplayLastTick && app.mUpdateCount != mAutoplayStart) return false;
    // The test above lets the starting tick through because Execute sets both marks to it; without
    // that exception the first decision would wait for another update.
    mAutoplayLastTick = app.mUpdateCount;
    const AutoPlayer::Outcome outcome = mAutoPlayer->Check(app);
    if (outcome == AutoPlayer::Outcome::NoMoves) {
        // The reason is read from the app as it stands, before the failure closes the window.
        const std::string reason = AutoPlayer::NoMovesReason(app);
        mAutoPlayer.reset();
        Fail(mAutoplayLine, reason, 2);
        return false;
    }
    // Every outcome but Playing and NoMoves ends the level; its last state is printed without a
    // state command in the script.
    if (outcome != AutoPlayer::Outcome::Playing) {
        mAutoPlayer.reset();
        mOut << StateLine(app) << std::endl;
        return true;
    }
    // The state is printed before the failure, so the output shows where the level was stuck. The
    // message spells out the number of ticks and has to be kept in step with kTickLimit; at 10 ms
    // each, 360000 ticks are an hour of play.
    if (app.mUpdateCount - mAutoplayStart >= AutoPlayer::kTickLimit) {
        mAutoPlayer.reset();
        mOut << StateLine(app) << std::endl;
        Fail(mAutoplayLine, "autoplay: the level did not end in 360000 ticks", 3);
        return false;
    }
    // At most one touch comes from each decision, and none when the player chooses to wait.
    if (const std::optional<AutoTouch> touch = mAutoPlayer->Next(app, static_cast<int32_t>(app.mUpdateCount))) {
        Touch(*touch);
    }
    return false;
}

void Driver::UsePlayer(FenkApp& app, const Command& command) {
    // What a new player made in the game does: the list saved, the player current, the adventure chosen and the
    // menu told. A name already in the list picks that player, as the player list would.
    PlayerProfile* player = app.mProfileMgr->GetProfile(command.text);
    if (player == nullptr) player = app.mProfileMgr->AddProfile(command.text);
    // Reached with null only if the name was not in the list and could not be added either; the
    // app's current player is then left unchanged.
    if (player == nullptr) {
        Fail(command.line, "player: cannot make " + command.text, 1);
        return;
    }
    app.mProfileMgr->Save();
    app.mPlayerInfo = player;
    app.mGameMode = GameMode::Adventure;
    // A menu already on screen has to be told of the new player; without one the change of the
    // app's fields is all there is to do.
    if (app.mGameSelector != nullptr) {
        app.mGameSelector->SyncProfile(true);
        // Only a sign still up is dropped, so a second player command does not drop it again.
        if (app.mGameSelector->mSignState == SignState::Up) app.mGameSelector->DropSign();
    }
}

// Carries out one command. True means that it was done on the spot, false that something must pass
// first or that the run has ended. Host events are only queued here and take effect after the
// poll, which is why the commands that use them ask for an update or a time to pass.
bool Driver::Execute(const Command& command) {
    FenkApp& app = *App();
    const uint64_t now = NowMs();
    // Script coordinates are already points of the picture, so they are not divided by the art
    // scale as the auto player's are in Touch.
    const auto point = [](int32_t x, int32_t y) { return host::PicturePoint{float(x), float(y)}; };
    switch (command.kind) {
        case CommandKind::Wait:
            // Counted from the present update, so a wait of 0 is over at once.
            mUpdateTarget = app.mUpdateCount + command.ticks;
            return false;
        case CommandKind::Tap:
            mHost.Tap(now, point(command.x1, command.y1));
            // One update has to pass, so that the next command meets a game that has had the
            // chance to answer the tap.
            mUpdateTarget = app.mUpdateCount + 1;
            return false;
        case CommandKind::Drag: {
            mHost.At(now, host::script::TouchDown{0, point(command.x1, command.y1)});
            for (int move = 1; move <= kDragMoves; ++move) {
                const int32_t x = command.x1 + (command.x2 - command.x1) * move / kDragMoves;
                const int32_t y = command.y1 + (command.y2 - command.y1) * move / kDragMoves;
                mHost.At(now + kUpdateMs * move, host::script::TouchMove{0, point(x, y)});
            }
            mHost.At(now + kUpdateMs * (kDragMoves + 1), host::script::TouchUp{0, point(command.x2, command.y2)});
            // Waits by the clock and not by updates, because the drag's events are set by the
            // clock: the finger lifts at 110 ms and the next command may run at 120 ms.
            mTimeTarget = now + kUpdateMs * (kDragMoves + 2);
            return false;
        }
        case CommandKind::Type:
            for (const char c : command.text) {
                // The space is matched by hand and other characters are looked up by name. A
                // character without a key sends its text alone; one with a key has the text
                // between key down and key up.
                const std::optional<uint8_t> key =
                    c == ' ' ? std::optional<uint8_t>(uint8_t(host::Key::Space)) : KeyByName(std::string(1, c));
                if (key) mHost.At(now, host::script::Key{host::Key(*key), true});
                mHost.At(now, host::script::Text{std::string(1, c)});
                if (key) mHost.At(now, host::script::Key{host::Key(*key), false});
            }
            mUpdateTarget = app.mUpdateCount + 1;
            return false;
        case CommandKind::Key:
            // Down and up are queued for the same moment, so a key cannot be held with this
            // command.
            mHost.At(now, host::script::Key{host::Key(command.key), true});
            mHost.At(now, host::script::Key{host::Key(command.key), false});
            mUpdateTarget = app.mUpdateCount + 1;
            return false;
        case CommandKind::Shot: {
            const host::HeadlessView* view = mHost.GetHeadlessView();
            // Before the first frame there is no size to give the picture, so the script has to
            // wait until something has been drawn.
            if (view == nullptr || view->LastFrame().IsEmpty()) {
                Fail(command.line, "shot: no frame has been shown yet", 1);
                return false;
            }
            // What the window shows: a movie being shown covers the game (and a web view over it).
            const host::Frame& frame = view->LastFrame();
            const std::vector<uint32_t> shown = view->ShownPicture();
            // The picture takes the frame's size, and the copy below checks no bounds, so
            // ShownPicture must give the frame's width times height pixels at most.
            ImageLib::Image picture(frame.width, frame.height);
            std::copy(shown.begin(), shown.end(), picture.GetBits());
            if (!ImageLib::WritePNGImage(command.text, picture)) {
                Fail(command.line, "shot: cannot write " + command.text, 1);
            }
            // Also reached after a failed write; Poll then stops on mFinished and not on this
            // result.
            return true;
        }
        case CommandKind::State:
            // The line is flushed as it is written, so a program reading the output can answer
            // before the run ends.
            mOut << StateLine(app) << std::endl;
            return true;
        case CommandKind::Start:
            // What the title screen does on a tap: the loading starts if it has not, and the level waits for it.
            if (!app.mLoadingThreadStarted) app.StartLoadingThread();
            // Keeps a copy for Poll, which begins the mode once the app reports that loading is
            // done.
            mStarting = command;
            return false;
        case CommandKind::Autoplay: {
            // A fresh player is made for each autoplay command. From here on Poll calls
            // StepAutoplay and reads no command until the level ends.
            mAutoPlayer.emplace(command.lose);
            // The line is kept because the command is gone by the time a failure has to name it.
            mAutoplayLine = command.line;
            mAutoplayStart = app.mUpdateCount;
            mAutoplayLastTick = app.mUpdateCount;
            return false;
        }
        case CommandKind::Boss:
            // The final level's boss as the mode rules place it, with the intro's hand-over to play first.
            if (app.mBoard != nullptr && app.IsFinalBossLevel() && app.mBoard->GetBossZombie() == nullptr) {
                // During the seed choice, the mowers are placed and the playing scene is entered
                // before the boss is added. Off the final level, or with a boss already there, the
                // command does nothing and does not fail.
                if (app.mGameScene == GameScene::SeedChoice) {
                    app.mBoard->PlaceFenkMowers();
                    app.EnterPlayingScene();
                }
                app.mBoard->AddZombie(ZombieType::BOSS, 0);
            }
            return true;
        case CommandKind::Player:
            UsePlayer(app, command);
            return true;
        case CommandKind::Kills:
            // As a life of play would leave it: the count saved and reported.
            if (app.mPlayerInfo != nullptr) {
                // Replaces the stored count and does not add to it, so a script can also set it
                // lower. Without a player the command has no effect.
                app.mPlayerInfo->rivuvovKilled = command.kills;
                app.SaveProfileAndReport();
            }
            return true;
        case CommandKind::Completions:
            // As the adventure's end leaves it: the count saved with the profile.
            if (app.mPlayerInfo != nullptr) {
                // Also sets the count outright; the menu is not told here, unlike in UsePlayer.
                app.mPlayerInfo->adventureCompletions = command.completions;
                app.SaveProfileAndReport();
            }
            return true;
        case CommandKind::Network:
            mHost.At(now, host::script::Reachability{command.online ? host::NetworkReach::Direct
                                                                    : host::NetworkReach::None});
            // The change of network reaches the game through the host's queue, so an update is
            // awaited as for a tap.
            mUpdateTarget = app.mUpdateCount + 1;
            return false;
        case CommandKind::Token:
            // Passes the text on as it stands in the script; nothing is checked here.
            mHost.At(now, host::script::DeviceToken{command.text});
            mUpdateTarget = app.mUpdateCount + 1;
            return false;
        case CommandKind::Away: {
            // Copied into locals because the queued call runs after this command is gone.
            const int64_t seconds = command.awaySeconds;
            const int64_t wall = command.awayWall;
            mHost.At(now, host::script::FocusLost{});
            // Queued between losing and regaining focus, all for the same moment, so the sequence
            // depends on the host keeping the order in which they were added.
            mHost.At(now, host::script::Call{[this, seconds, wall] {
                         // The span must not be negative, as the cast would turn it into a huge
                         // wait.
                         mHost.Clock().SleepNs(static_cast<uint64_t>(seconds) * 1'000'000'000ull);
                         // The sleep covers the first part and the shift adds the difference: 60
                         // seconds away with 3600 on the wall clock shifts it by 3540. Equal
                         // values shift it by nothing.
                         Kavo::ShiftHeadlessWallClock(wall - seconds);
                     }});
            mHost.At(now, host::script::FocusGained{});
            mUpdateTarget = app.mUpdateCount + 1;
            return false;
        }
        case CommandKind::Quit:
            // Marks the run as finished, so Poll returns without queuing another poll and later
            // commands in the script are not read.
            mFinished = true;
            mHost.At(now, host::script::Close{});
            return false;
    }
    // Every case above returns by itself, so this serves only a kind that the switch does not
    // list.
    return true;
}

}  // namespace drive
