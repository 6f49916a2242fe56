/*
 * Sets up and tears down the board of one level. The constructor registers the board with the
 * application, sizes the object pools, takes the seed and toggles from the carry, draws the random
 * numbers of each cell and builds the helper objects, with the buttons near the end. The
 * destructor undoes this in a fixed order: garden, message effects, pools, and last the
 * application's pointer to the board. That pointer is shared state, and the destructor clears it
 * only while it still names this board.
 */
#include <algorithm>

#include "framework/foundation/Random.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "generated/resources/ResourceHandles.h"

Board::Board(FenkGameState& application, BoardCarry& boardCarry) : app(&application), carry(&boardCarry) {
    app->mBoard = this;
    sZombieEnteringHouse = 0;
    Coin::ResetSpill();
    zombies.Init(kZombieCapacity, "rivuvov");
    plants.Init(kPlantCapacity, "rudivu");
    projectiles.Init(kProjectileCapacity, "projectiles");
    coins.Init(kCoinCapacity, "coins");
    mowers.Init(kMowerCapacity, "fenkmowers");
    gridItems.Init(kGridItemCapacity, "griditems");
    // A new board starts with no effect of an earlier one.
    if (EffectSystem* effects = EffectSystem::Current()) effects->FreeAll();

    // Every round of survival and of a last-stand level differs; other levels repeat from the stored seed.
    state.seed = carry->boardSeed;
    // The fresh number goes to state.seed alone; carry->boardSeed keeps its value.
    if (app->IsSurvivalMode() || app->IsLastStandLevelMode()) state.seed = static_cast<int32_t>(Kavo::RandomNext());

    seedBank = std::make_unique<SeedBank>(app, this);
    introSequence = std::make_unique<IntroSequence>(app, this);

    // Three draws per cell, column by column, so that two boards made from the same generator look alike.
    for (int32_t column = 0; column < kGridColumns; ++column) {
        for (int32_t row = 0; row < kGridRows; ++row) {
            state.gridSquareType[column][row] = static_cast<int32_t>(GridSquareType::Grass);
            // GetFogColor darkens the cell's fog by this number, and DrawFog takes it modulo the
            // cel count to pick the fog picture.
            state.cellRandom[column][row] = Kavo::RandomInt(20);
            state.cellJitter[column][row][0] = Kavo::RandomInt(10) - 5;
            state.cellJitter[column][row][1] = Kavo::RandomInt(10) - 5;
        }
        // Density 0 means no fog, and DrawFog skips such cells.
        state.fogDensity[column].fill(0);
    }
    state.createdTime = static_cast<int32_t>(Kavo::GetWallClockSeconds());
    state.codeToggles = carry->codeToggles;

    messageWidget = std::make_unique<MessageWidget>(app);
    challenge = std::make_unique<Challenge>(app, this);
    // A frame's usual number of entries; the lists grow past it and keep what they grew to.
    constexpr size_t kRenderListReserve = 2048;
    renderList.reserve(kRenderListReserve);
    renderBuild.reserve(kRenderListReserve);
    renderKeys.reserve(kRenderListReserve);
    MakeButtons();
    // The board draws its mowers, zombies and banner outside its own rectangle.
    SetClip(false);
}

// Gives null for a role whose slot is empty, such as Extra outside the garden and the last-stand
// modes, so callers must test the result. The board keeps ownership.
BoardButton* Board::GetButton(BoardButtonRole role) const {
    return buttons[static_cast<size_t>(role)].get();
}

// Without a factory in the carry no slot is filled. With one, it must return a button for each
// role asked for, because make dereferences the result at once.
void Board::MakeButtons() {
    if (!carry->makeButton) return;
    auto make = [this](BoardButtonRole role) -> BoardButton& {
        auto& slot = buttons[static_cast<size_t>(role)];
        slot = carry->makeButton(role);
        return *slot;
    };
    // A missing picture or font counts as size 0, so the buttons are still made, only smaller.
    const int32_t capWidth = IMAGE_BUTTON_LEFT != nullptr ? IMAGE_BUTTON_LEFT->GetWidth() : 0;
    const int32_t capHeight = IMAGE_BUTTON_LEFT != nullptr ? IMAGE_BUTTON_LEFT->GetHeight() : 0;
    auto labelWidth = [](const wchar_t* key) {
        return FONT_DWARVENVOSKCRAFT15 != nullptr ? FONT_DWARVENVOSKCRAFT15->StringWidth(StringTable::Translate(key))
                                                  : 0;
    };
    const bool zenGarden = app->mGameMode == GameMode::ZenGarden;
    // The application's width is the layout's screen width.

    BoardButton& menu = make(BoardButtonRole::Menu);
    menu.mStoneLook = zenGarden;
    if (!zenGarden) menu.mNormalImage = IMAGE_BOARD_MENU_BUTTON;

    BoardButton& view = make(BoardButtonRole::ViewRivuvov);
    view.mStoneLook = true;
    view.mLabel = L"[VIEW_RIVUVOV]";
    // The label plus one cap at each end: a label of 100 with caps of 10 gives 120.
    const int32_t viewWidth = labelWidth(L"[VIEW_RIVUVOV]") + 2 * capWidth;
    view.mRect = {kViewRivuvovButtonOffset.x + (kScreenWidth - viewWidth) / 2,
                  kViewRivuvovButtonY + kViewRivuvovButtonOffset.y, viewWidth, capHeight};
    view.mDisabled = true;
    view.mHidden = true;

    BoardButton& side = make(BoardButtonRole::Side);
    side.mNormalImage = IMAGE_SHOVELBANK;
    const Kavo::TRect<int32_t> shovel = GetShovelButtonRect();
    // Starts where the shovel's rectangle ends: a shovel at x 300 and 70 wide puts this button at
    // 370, at the same size.
    side.mRect = {shovel.x + shovel.width, shovel.y, shovel.width, shovel.height};

    if (zenGarden) {
        menu.mLabel = L"[MAIN_MENU_BUTTON]";
        // Fits the longer of the two labels, so either text can stand on the button without a new
        // rectangle.
        const int32_t menuWidth =
            std::max(labelWidth(L"[MAIN_MENU_BUTTON]"), labelWidth(L"[CONTINUE_BUTTON]")) + 2 * capWidth;
        menu.mRect = {kScreenWidth + kScreenMarginX - menuWidth - kBottomButtonMarginX, kBottomButtonY, menuWidth,
                      kBottomButtonHeight};
        BoardButton& shop = make(BoardButtonRole::Extra);
        shop.mStoneLook = true;
        shop.mLabel = L"[ZEN_SHOP_BUTTON]";
        const int32_t shopWidth = labelWidth(L"[ZEN_SHOP_BUTTON]") + 2 * capWidth;
        // Placed from the menu button's left edge, so menu.mRect must be set first.
        shop.mRect = {menu.mRect.x - shopWidth - kBottomButtonMarginX, kBottomButtonY, shopWidth, kBottomButtonHeight};
    } else {
        menu.mLabel = L"[MENU_BUTTON]";
        const int32_t width = IMAGE_BOARD_MENU_BUTTON != nullptr ? IMAGE_BOARD_MENU_BUTTON->GetWidth() : 0;
        const int32_t height = IMAGE_BOARD_MENU_BUTTON != nullptr ? IMAGE_BOARD_MENU_BUTTON->GetHeight() : 0;
        menu.mRect = {kScreenWidth - width - 2, 2, width, height};
    }
    // The Extra role serves the garden's shop above and the start button here; making a role again
    // overwrites its slot.
    if (app->mGameMode == GameMode::LastStand || app->IsLastStandLevelMode()) {
        BoardButton& start = make(BoardButtonRole::Extra);
        start.mStoneLook = true;
        start.mDisabled = true;
        start.mHidden = true;
    }
}

Board::~Board() {
    // If another board has registered itself since, the garden is no longer this board's to leave.
    if (app->mGameMode == GameMode::ZenGarden && app->mBoard == this) {
        if (ZenGarden* garden = app->GetZenGarden()) {
            garden->LeaveGarden(false);
            garden->introActive = false;
        }
    }
    messageWidget->ClearLetterEffects();
    // The pools are emptied while the application's pointer is still set, so objects can reach the
    // board as they go.
    mowers.Dispose();
    gridItems.Dispose();
    coins.Dispose();
    projectiles.Dispose();
    plants.Dispose();
    zombies.Dispose();
    // Members such as seedBank and challenge are destroyed after this body, when the pointer is
    // already null.
    if (app->mBoard == this) app->mBoard = nullptr;
}
