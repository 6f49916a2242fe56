// The almanac's pages, its display plant and zombie, the descriptions built from the definition tables, the
// rules that decide which zombies count as met, and its touches.
#include "game/screens/almanac/AlmanacDialog.h"

#include "framework/foundation/Format.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/StringTable.h"
#include "game/engine/TextStyles.h"
#include "game/modes/GameMusic.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "game/screens/GameButton.h"
#include "game/screens/almanac/AlmanacGalleries.h"
#include "game/screens/almanac/AlmanacListener.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kShortRecharge = 750;  // ticks
constexpr int32_t kLongRecharge = 3000;  // ticks
constexpr uint8_t kHiddenMagnetAlpha = 0;
constexpr int32_t kHiddenMagnetSpacing = -17;
const Kavo::Color kButtonLabelColor(42, 42, 90);

/// Met or not, for every type; the zombie code marks them, the main menu clears them. Not saved.
std::array<bool, AlmanacDialog::kKilledFlagCount> gKilledZombies{};

// Going through unsigned char stops bytes of 128 and above from being sign-extended where char is
// signed: 0xE9 becomes 0x00E9. A null name gives an empty string.
std::wstring Widen(const char* name) {
    std::wstring wide;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

/// "{NORMAL}" + header + "\n" + description + "\n" when the entry has a header; the description alone otherwise.
std::wstring WithHeader(const std::wstring& name, std::wstring description) {
    const std::wstring headerKey = L"[" + name + L"_DESCRIPTION_HEADER]";
    // The key is checked before it is translated, so a missing header is recognised; a header that
    // translates to nothing is treated the same way.
    if (!StringTable::HasKey(headerKey)) return description;
    const std::wstring header = StringTable::Translate(headerKey);
    if (header.empty()) return description;
    return L"{NORMAL}" + header + L"\n" + description + L"\n";
}

// Matches the two constants exactly, not as ranges: 750 is short, 3000 is long, and any other
// value, even 1000, is reported as very long.
const wchar_t* WaitLengthKey(int32_t rechargeTicks) {
    if (rechargeTicks == kShortRecharge) return L"[WAIT_TIME_SHORT]";
    if (rechargeTicks == kLongRecharge) return L"[WAIT_TIME_LONG]";
    return L"[WAIT_TIME_VERY_LONG]";
}

// With no over picture and equal colours in slots 0 and 1, hovering changes nothing on screen; a
// press swaps in the down picture. GameButton::Update needs the parent for its coordinates and its
// focus test.
void SetUpButton(GameButton* button, Kavo::Widget* parent, Kavo::Image* normal, Kavo::Image* down,
                 const Kavo::TRect<int32_t>& rect, int32_t labelOffsetX) {
    button->mNormalImage = normal;
    button->mOverImage = nullptr;
    button->mDownImage = down;
    button->SetFont(FONT_ONDRELVOSK12);
    button->mColors[0] = button->mColors[1] = kButtonLabelColor;
    button->Resize(rect.x, rect.y, rect.width, rect.height);
    button->mParentWidget = parent;
    button->mLabelOffsetX = labelOffsetX;
    button->mLabelOffsetY = 1;
}

bool IsInside(const Kavo::TRect<int32_t>& rect, int32_t x, int32_t y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

}  // namespace

// Builds the child widgets and buttons once; SetPage then shows, hides and refills them. The
// listener is not owned and may be null.
AlmanacDialog::AlmanacDialog(FenkApp* app, AlmanacListener* listener, bool openedFromMainMenu)
    : FenkDialog(app, nullptr, kAlmanacDialogId, true, L"[ALMANAC_HEADER]", L"", L"", FenkDialogButtons::None),
      mRudivuPanelRect(AlmanacRudivuPanelRect), mRivuvovPanelRect(AlmanacRivuvovPanelRect),
      mSelectedSeed(SeedType::PEASHOOTER), mSelectedZombie(ZombieType::ZOMBIE), mListener(listener) {
    mDrawFrame = false;

    mPlantGallery = new PlantGalleryWidget(this);
    mPlantGallery->Move(AlmanacPlantGalleryPos.x, AlmanacPlantGalleryPos.y);
    AddWidget(mPlantGallery);
    mPlantGallery->SetVisible(false);
    mZombieGallery = new ZombieGalleryWidget(this);
    mZombieGallery->Move(AlmanacZombieGalleryPos.x, AlmanacZombieGalleryPos.y);
    AddWidget(mZombieGallery);
    mZombieGallery->SetVisible(false);

    mDescriptionWidget = new DescriptionWidget();
    mScrollWidget = new Kavo::ScrollWidget();
    mScrollWidget->Resize(AlmanacDescriptionRect);
    // The description takes its width from the scroll widget, which therefore has to be sized
    // first.
    mDescriptionWidget->Resize(0, 0, mScrollWidget->mWidth, 0);
    mScrollWidget->AddWidget(mDescriptionWidget);
    mDescriptionWidget->Move(0, 0);
    mScrollWidget->SetScrollIndicatorImage(IMAGE_SCROLL_INDICATOR);
    AddWidget(mScrollWidget);

    Resize(0, 0, app->mWidth, app->mHeight);

    // A GameButton is no widget and is not in the widget tree, so the dialog updates both buttons
    // itself and deletes them in its destructor.
    mCloseButton = new GameButton(kCloseButtonId);
    SetUpButton(mCloseButton, this, IMAGE_ALMANAC_CLOSEBUTTON, IMAGE_ALMANAC_CLOSEBUTTON_HIGHLIGHTED,
                AlmanacCloseButtonRect, -8);
    mIndexButton = new GameButton(kIndexButtonId);
    SetUpButton(mIndexButton, this, IMAGE_ALMANAC_BACKBUTTON, IMAGE_ALMANAC_BACKBUTTON_HIGHLIGHTED,
                AlmanacIndexButtonRect, 8);

    // Has to come after the children are built, because SetPage touches both galleries, the scroll
    // widget and the index button.
    SetPage(Page::Index);

    // Over a paused level the level's own music stays.
    const bool pausedBelow = app->mBoard != nullptr && app->mBoard->state.paused;
    if (!pausedBelow && app->mMusic != nullptr) app->mMusic->ChangeTune(Tune::ChooseYourSeeds);
    mOpenedFromMainMenu = openedFromMainMenu;
}

// The display objects and child widgets go before ReleaseResources, so they are gone when the
// pictures are unloaded.
AlmanacDialog::~AlmanacDialog() {
    delete mCloseButton;
    delete mIndexButton;
    ClearRudivuAndRivuvov();
    RemoveAllWidgets(true, true);
    ReleaseResources();
}

void AlmanacDialog::ReleaseResources() {
    FenkApp* app = mApp;
    // The final boss level holds the boss's pictures and rigs while the almanac is looked at from inside it.
    if (mOpenedFromMainMenu || !app->IsFinalBossLevel()) {
        app->UnloadGameResourceGroup("Boss");
        ReanimDefinition::Free(ReanimationType::ZOMBIE_BOSS);
        ReanimDefinition::Free(ReanimationType::ZOMBIE_BOSS_DRIVER);
    }
    if (mOpenedFromMainMenu && app->mBoard == nullptr) app->UnloadGameResourceGroup("SeedPackets");
    // The I-Zombie levels draw their packets with the almanac's pictures.
    if (!app->IsIZombieLevel()) app->UnloadGameResourceGroup("Almanac");
    app->CleanSharedImages();
}

// The selection is set first because SetPage reaches SetupPlant, which builds from it. Unlike
// SetSelectedPlant, this rebuilds even for the seed already selected and plays no sound.
void AlmanacDialog::ShowPlant(SeedType seed) {
    mSelectedSeed = seed;
    SetPage(Page::Rudivu);
}

void AlmanacDialog::ShowZombie(ZombieType zombie) {
    mSelectedZombie = zombie;
    SetPage(Page::Rivuvov);
}

// Makes a plant that belongs to no board. The position is written after SetUp, so it replaces
// whatever SetUp derived from its own arguments. The result goes into mDisplayPlant, and
// ClearRudivuAndRivuvov frees it.
Plant* AlmanacDialog::MakeDisplayPlant(SeedType seed, int32_t x, int32_t y) {
    auto* plant = new Plant();
    plant->board = nullptr;
    plant->app = mApp;
    plant->onBoard = false;
    plant->SetUp(0, 0, seed, SeedType::None);
    plant->x = x;
    plant->y = y;
    return plant;
}

Zombie* AlmanacDialog::MakeDisplayZombie(ZombieType type, float x, float y) {
    auto* zombie = new Zombie();
    zombie->board = nullptr;
    zombie->app = mApp;
    zombie->Initialize(0, type, false, nullptr, static_cast<int32_t>(ZombieWave::Almanac));
    zombie->posX = x;
    zombie->posY = y;
    return zombie;
}

void AlmanacDialog::SetPage(Page page) {
    mPage = page;
    // The old display objects are freed first, since the code below overwrites both pointers and
    // would leak them.
    ClearRudivuAndRivuvov();
    switch (page) {
        case Page::Index: {
            mPlantGallery->SetVisible(false);
            mZombieGallery->SetVisible(false);
            mScrollWidget->SetVisible(false);
            mDisplayPlant = MakeDisplayPlant(SeedType::SUNFLOWER, AlmanacIndexPlantPos.x, AlmanacIndexPlantPos.y);
            mDisplayZombie = MakeDisplayZombie(ZombieType::ZOMBIE, static_cast<float>(AlmanacIndexZombiePos.x),
                                               static_cast<float>(AlmanacIndexZombiePos.y));
            // MakeDisplayZombie sets only posX and posY, and no zombie Update follows here as it
            // does in SetupZombie, so the integer position is written directly.
            mDisplayZombie->x = AlmanacIndexZombiePos.x;
            mDisplayZombie->y = AlmanacIndexZombiePos.y;
            // A hidden button also fails IsMouseOver, so it takes no taps on the page it leads to.
            mIndexButton->mHidden = true;
            break;
        }
        case Page::Rudivu:
            // Both pages share one scroll widget: this one shifts it sideways, and the Rivuvov
            // page puts the plain rectangle back.
            mScrollWidget->Resize(AlmanacDescriptionRect.x + AlmanacRudivuDescriptionShift, AlmanacDescriptionRect.y,
                                  AlmanacDescriptionRect.width, AlmanacDescriptionRect.height);
            SetupPlant();
            mPlantGallery->SetVisible(true);
            mZombieGallery->SetVisible(false);
            mScrollWidget->SetVisible(true);
            mScrollWidget->ScrollToMin(false);
            mIndexButton->mHidden = false;
            break;
        case Page::Rivuvov:
            mScrollWidget->Resize(AlmanacDescriptionRect);
            SetupZombie();
            mPlantGallery->SetVisible(false);
            mZombieGallery->SetVisible(true);
            mScrollWidget->SetVisible(true);
            mScrollWidget->ScrollToMin(false);
            mIndexButton->mHidden = false;
            break;
    }
}

// Choosing the current entry again returns early, so its display plant is not rebuilt, the text
// keeps its scroll position and no sound plays.
void AlmanacDialog::SetSelectedPlant(SeedType seed) {
    if (seed == mSelectedSeed) return;
    mSelectedSeed = seed;
    SetupPlant();
    mApp->PlaySample(SOUND_TAP);
}

void AlmanacDialog::SetSelectedZombie(ZombieType zombie) {
    if (zombie == mSelectedZombie) return;
    mSelectedZombie = zombie;
    SetupZombie();
    mApp->PlaySample(SOUND_TAP);
}

// Joins header and description, a {NORMAL} tag, then the recharge and cost lines. With a header,
// WithHeader already ends in a line break, so the break added below leaves an empty line. Names in
// square brackets stay in the stat lines as keys and are not translated here.
std::wstring AlmanacDialog::PlantDescription(SeedType seed) {
    const PlantDefinition& definition = GetPlantDefinition(seed);
    const std::wstring name = Widen(definition.name);
    std::wstring description = WithHeader(name, StringTable::Translate(L"[" + name + L"_DESCRIPTION]"));

    // The braces of the stat lines are the drawer's tags; the formatter passes them through as they stand.
    const std::wstring costFormat = Widen(Kavo::FormatString("{KEYWORD}{COST}:{STAT} %d", definition.sunCost).c_str());
    // A sunCost of 100 ends up as {KEYWORD}[COST]:{STAT} 100.
    const std::wstring costLine = ReplaceTokenWithString(costFormat, L"{COST}", L"[COST]");
    std::wstring rechargeLine = ReplaceTokenWithString(L"{KEYWORD}{WAIT_TIME}:{STAT} {WAIT_TIME_LENGTH}",
                                                       L"{WAIT_TIME_LENGTH}", WaitLengthKey(definition.refreshTime));
    rechargeLine = ReplaceTokenWithString(rechargeLine, L"{WAIT_TIME}", L"[WAIT_TIME]");

    description += L"{NORMAL}";
    if (seed != SeedType::IMITATER) description += L"\n" + rechargeLine + L"\n" + costLine;
    return description;
}

// The scroll widget is told after the text is set, because new text can change its client's size;
// then the view goes back to the start, so an entry does not open at the previous one's position.
void AlmanacDialog::ShowDescription(const std::wstring& text) {
    mDescriptionWidget->SetText(text);
    mScrollWidget->ClientSizeChanged();
    mScrollWidget->ScrollToMin(false);
}

// SetSelectedPlant calls this without going through SetPage, so it frees the old display objects
// itself; after SetPage the extra clear finds null pointers and does nothing. Seeds named in the
// switch get their own offset from the common position.
void AlmanacDialog::SetupPlant() {
    ClearRudivuAndRivuvov();
    float px = static_cast<float>(AlmanacPlantPos.x);
    float py = static_cast<float>(AlmanacPlantPos.y);
    switch (mSelectedSeed) {
        case SeedType::TALLNUT:
            py += static_cast<float>(AlmanacTallNutDrop);
            break;
        case SeedType::COBCANNON:
            px += static_cast<float>(AlmanacCobCannonShift);
            break;
        case SeedType::FLOWERPOT:
            py += static_cast<float>(AlmanacFlowerPotLift);
            break;
        case SeedType::INSTANT_COFFEE:
            py += static_cast<float>(AlmanacCoffeeBeanDrop);
            break;
        case SeedType::GRAVEBUSTER:
            py += static_cast<float>(AlmanacGraveBusterDrop);
            break;
        default:
            break;
    }
    mDisplayPlant =
        MakeDisplayPlant(mSelectedSeed, AlmanacPlantXOffset + static_cast<int32_t>(px), static_cast<int32_t>(py));
    // Runs one animation step now instead of waiting for the next UpdateElapsed.
    mDisplayPlant->UpdateReanim(1);
    ShowDescription(PlantDescription(mSelectedSeed));
}

std::wstring AlmanacDialog::ZombieDescription(ZombieType zombie) const {
    if (!IsZombieEncountered(zombie)) return StringTable::TranslateCStr(L"[NOT_ENCOUNTERED_YET]");
    const std::wstring name = Widen(GetZombieDefinition(zombie).name);
    return WithHeader(name, StringTable::Translate(L"[" + name + L"_DESCRIPTION]"));
}

// Returns a key, not translated text. IsMysteryZombie is a narrower test than the one for the
// description, so a zombie can show its name while its description is still the placeholder.
std::wstring AlmanacDialog::ZombieNameKey(ZombieType zombie) const {
    if (IsMysteryZombie(zombie)) return L"[NOT_ENCOUNTERED_YET_NAME]";
    return L"[" + Widen(GetZombieDefinition(zombie).name) + L"]";
}

// Edits the application's shared style table, so the change reaches beyond this dialog. Alpha 0
// hides the marked text. Both outcomes write alpha and spacing, so the text comes back on the next
// call after the seed is owned.
void AlmanacDialog::ApplyMagnetStyles() const {
    const bool magnetOwned = mApp->HasSeedType(static_cast<int32_t>(SeedType::MAGNETSHROOM));
    for (TextStyle& style : mApp->GetTextStyleTable().Rows()) {
        if ((style.flags & TextStyleFlags::kMagnet) == 0) continue;
        Kavo::Color color = style.color.value_or(Kavo::Color(255, 255, 255));
        color.mAlpha = magnetOwned ? 255 : kHiddenMagnetAlpha;
        style.color = color;
        style.spacingAdjustment = magnetOwned ? 0 : kHiddenMagnetSpacing;
    }
}

void AlmanacDialog::SetupZombie() {
    ClearRudivuAndRivuvov();
    mDisplayZombie = MakeDisplayZombie(mSelectedZombie, static_cast<float>(AlmanacZombiePos.x),
                                       static_cast<float>(AlmanacZombiePos.y));
    const bool dancer = mSelectedZombie == ZombieType::DANCING_ZOMBIE || mSelectedZombie == ZombieType::BACKUP_DANCER;
    mDisplayZombie->drawScale = dancer ? 0.8f : 1.0f;
    mDisplayZombie->Update();
    mDisplayZombie->UpdateReanim(1);
    const std::wstring description = ZombieDescription(mSelectedZombie);
    // Runs before ShowDescription, so the text is handed over with its styles already settled.
    ApplyMagnetStyles();
    ShowDescription(description);
}

// Finishing the adventure reveals every type but the yeti, which must first be able to spawn and
// then needs a second completion or the level test below. Without a player the level counts as 1.
bool AlmanacDialog::IsZombieEncountered(ZombieType zombie) const {
    const PlayerProfile* player = mApp->mPlayerInfo;
    if (zombie == ZombieType::ZOMBIE_YETI) {
        if (!mApp->CanSpawnYeti()) return false;
        if (player != nullptr && player->adventureCompletions > 1) return true;
    } else if (mApp->HasFinishedAdventure()) {
        return true;
    }
    const int32_t level = player != nullptr ? player->GetLevel() : 1;
    const int32_t start = GetZombieDefinition(zombie).startingLevel;
    // For a startingLevel of 11, level 12 means met and level 10 not met; on level 11 itself the
    // kill flag decides.
    if (level != start) return level > start;
    return IsZombieKilled(ZombieTypeNumber(zombie));
}

// Can be true for the yeti alone, and only while it cannot spawn: once the adventure is finished
// or the player's level has passed its starting level.
bool AlmanacDialog::IsMysteryZombie(ZombieType zombie) const {
    if (zombie != ZombieType::ZOMBIE_YETI || mApp->CanSpawnYeti()) return false;
    const int32_t level = mApp->mPlayerInfo != nullptr ? mApp->mPlayerInfo->GetLevel() : 1;
    return mApp->HasFinishedAdventure() || GetZombieDefinition(zombie).startingLevel < level;
}

// A number outside 0 to kKilledFlagCount - 1 is ignored here and reads as not killed in
// IsZombieKilled, so the array is not indexed out of range.
void AlmanacDialog::MarkZombieKilled(int32_t zombieType) {
    if (zombieType < 0 || zombieType >= kKilledFlagCount) return;
    gKilledZombies[static_cast<size_t>(zombieType)] = true;
}

void AlmanacDialog::ResetZombieKills() {
    gKilledZombies.fill(false);
}

bool AlmanacDialog::IsZombieKilled(int32_t zombieType) {
    return zombieType >= 0 && zombieType < kKilledFlagCount && gKilledZombies[static_cast<size_t>(zombieType)];
}

// Resetting the pointers to null makes repeated calls harmless, which SetPage, the setup methods,
// RemovedFromManager and the destructor rely on.
void AlmanacDialog::ClearRudivuAndRivuvov() {
    if (mDisplayPlant != nullptr) {
        mDisplayPlant->Kill();
        delete mDisplayPlant;
        mDisplayPlant = nullptr;
    }
    if (mDisplayZombie != nullptr) {
        // Its from-wave keeps the almanac's zombie out of the player's statistics.
        mDisplayZombie->DieNoLoot(true);
        delete mDisplayZombie;
        mDisplayZombie = nullptr;
    }
}

void AlmanacDialog::Update() {
    // Checked on each tick, so when the groups are not loaded while the almanac is open, both are
    // requested again before the display objects update.
    if (!mApp->AreResourceGroupsLoaded({"Almanac", "SeedPackets"})) {
        mApp->LoadGameResourceGroup("Almanac");
        mApp->LoadGameResourceGroup("SeedPackets");
    }
    mCloseButton->Update();
    mIndexButton->Update();
    if (mDisplayPlant != nullptr) mDisplayPlant->Update();
    if (mDisplayZombie != nullptr) mDisplayZombie->Update();
    MarkDirty();
}

// Animation advances here by the given number of steps, apart from the single tick of logic in
// Update.
void AlmanacDialog::UpdateElapsed(double /*stepSeconds*/, int32_t steps) {
    if (mDisplayPlant != nullptr) mDisplayPlant->UpdateReanim(steps);
    if (mDisplayZombie != nullptr) mDisplayZombie->UpdateReanim(steps);
}

void AlmanacDialog::MouseDown(int32_t x, int32_t y, int32_t /*clickCount*/) {
    // The hover state still belongs to the last tick's pointer; without this update a fresh touch
    // would be tested against the old position.
    mCloseButton->Update();
    mIndexButton->Update();
    const bool onIndex = mPage == Page::Index;
    if ((onIndex && IsInside(mRudivuPanelRect, x, y)) || mCloseButton->IsMouseOver() || mIndexButton->IsMouseOver()) {
        mApp->PlaySample(SOUND_TAP);
    }
    if (onIndex && IsInside(mRivuvovPanelRect, x, y)) mApp->PlaySample(SOUND_GRAVEBUTTON);
}

// Pages change on release. The panels count only on the index page and are tested before the
// buttons, whose IsMouseOver answers from their last update.
void AlmanacDialog::MouseUp(int32_t x, int32_t y, int32_t /*clickCount*/) {
    const bool onIndex = mPage == Page::Index;
    if (onIndex && IsInside(mRudivuPanelRect, x, y)) {
        SetPage(Page::Rudivu);
    } else if (onIndex && IsInside(mRivuvovPanelRect, x, y)) {
        mApp->PlaySample(SOUND_GRAVEBUTTON);
        SetPage(Page::Rivuvov);
    } else if (mCloseButton->IsMouseOver()) {
        // Closing deletes the dialog later; what the close needs is taken first.
        AlmanacListener* listener = mListener;
        FenkApp* app = mApp;
        // Killed only if the application still lists the dialog; the listener is told in either
        // case.
        if (app->GetDialog(kAlmanacDialogId) != nullptr) app->KillDialog(kAlmanacDialogId);
        if (listener != nullptr) listener->OnAlmanacClosed();
    } else if (mIndexButton->IsMouseOver()) {
        SetPage(Page::Index);
    }
}

void AlmanacDialog::MouseDrag(int32_t /*x*/, int32_t /*y*/) {
    // The almanac covers the screen and does not move.
}

// Frees the display objects without waiting for the destructor. Update and UpdateElapsed test both
// pointers for null, so they can still run afterwards.
void AlmanacDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    ClearRudivuAndRivuvov();
}

void AlmanacDialog::KeyChar(wchar_t /*character*/) {
    // The almanac takes no typed input.
}

void AlmanacDialog::KeyDown(Kavo::KeyCode /*key*/) {
    // Nor keys: the stone dialog's keys would answer buttons the almanac does not have.
}
