/*
 * Builds the main menu's table of buttons and the measures of the canvas they stand on. The rows
 * are made once, placed at the index of their button id, and kept in a static array for the rest
 * of the run. A row either carries pictures and takes its touch size from one of them, or is an
 * area with a rectangle and no picture. Each MainMenuStyle made points at that shared array and
 * works out the canvas size and the page corners from the screen size and the layout values. The
 * image handles must therefore be loaded before the first style is made, as later changes to them
 * do not reach the rows.
 */
#include "game/screens/menu/MainMenuStyle.h"

#include "framework/graphics/Image.h"
#include "game/app/LayoutConstants.h"
#include "generated/resources/ResourceHandles.h"

namespace Kavo {

namespace {

// The length of a page slide, in ticks.
constexpr int32_t kSlideTicks = 75;

// A picture that is not loaded gives size 0, so its button ends up with no touch area instead of a
// crash.
int32_t WidthOf(const Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}
int32_t HeightOf(const Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

/// A row drawn from a picture, its touch area the size of `sized`.
MainMenuButtonStyle Pictured(MenuButton id, Image* image, Image* lit, const TPoint<int32_t>& at, const Image* sized) {
    // The lit picture serves both for the pointer over the button and for the button held down.
    return {ButtonId(id), L"", nullptr, image, lit, lit, at.x, at.y, WidthOf(sized), HeightOf(sized)};
}
MainMenuButtonStyle Pictured(MenuButton id, Image* image, Image* lit, const TPoint<int32_t>& at) {
    return Pictured(id, image, lit, at, image);
}
/// An invisible touch area.
MainMenuButtonStyle Area(MenuButton id, const TRect<int32_t>& rect) {
    return {ButtonId(id), L"", nullptr, nullptr, nullptr, nullptr, rect.x, rect.y, rect.width, rect.height};
}

std::array<MainMenuButtonStyle, kStyleButtonCount> BuildRows() {
    std::array<MainMenuButtonStyle, kStyleButtonCount> rows{};
    // The id is the index and std::array's [] does not check it, so a button put here must have an
    // id below kStyleButtonCount. Row 22 is not put and keeps its default id of -1.
    const auto put = [&rows](const MainMenuButtonStyle& row) { rows[static_cast<size_t>(row.id)] = row; };
    put(Pictured(MenuButton::Adventure, IMAGE_REANIM_BUTTON_ADVENTURE, IMAGE_REANIM_BUTTON_ADVENTURE_LIT,
                 StyleAdventurePos));
    put(Pictured(MenuButton::Options, IMAGE_SELECTORSCREEN_OPTIONS1, IMAGE_SELECTORSCREEN_OPTIONS2, StyleOptionsPos));
    put(Pictured(MenuButton::MoreWays, IMAGE_REANIM_BUTTON_MOREWAYSTOPLAY, IMAGE_REANIM_BUTTON_MOREWAYSTOPLAY_LIT,
                 StyleMoreWaysPos));
    put(Area(MenuButton::AchievementsHole, StyleAchievementsHole));
    put(Pictured(MenuButton::MiniGames, IMAGE_REANIM_BUTTON_MINIGAMES, IMAGE_REANIM_BUTTON_MINIGAMES_LIT,
                 StyleMiniGamesPos));
    // The touch area takes the size of the lit picture, not of the plain one.
    put(Pictured(MenuButton::Puzzle, IMAGE_REANIM_BUTTON_PUZZLE, IMAGE_REANIM_BUTTON_PUZZLE_LIT, StylePuzzlePos,
                 IMAGE_REANIM_BUTTON_PUZZLE_LIT));
    put(Pictured(MenuButton::Survival, IMAGE_REANIM_BUTTON_SURVIVAL, IMAGE_REANIM_BUTTON_SURVIVAL_LIT,
                 StyleSurvivalPos));
    put(Pictured(MenuButton::QuickPlay, IMAGE_REANIM_BUTTON_QUICKPLAY, IMAGE_REANIM_BUTTON_QUICKPLAY_LIT,
                 StyleQuickPlayPos));
    // Drawn with the BG4 pictures, but the touch area is as large as the plain back button's
    // picture.
    put(Pictured(MenuButton::ListBack, IMAGE_REANIM_BUTTON_BACK_BG4, IMAGE_REANIM_BUTTON_BACK_BG4_LIT, StyleListBackPos,
                 IMAGE_REANIM_BUTTON_BACK));
    put(Area(MenuButton::WelcomeSign, StyleWelcomeSign));
    put(Pictured(MenuButton::MoreWaysBack, IMAGE_REANIM_BUTTON_BACK, IMAGE_REANIM_BUTTON_BACK_LIT,
                 StyleMoreWaysBackPos));
    put(Pictured(MenuButton::Day, IMAGE_REANIM_BUTTON_DAY, IMAGE_REANIM_BUTTON_DAY_LIT, StyleDayPos));
    put(Pictured(MenuButton::Night, IMAGE_REANIM_BUTTON_NIGHT, IMAGE_REANIM_BUTTON_NIGHT_LIT, StyleNightPos));
    put(Pictured(MenuButton::Pool, IMAGE_REANIM_BUTTON_POOL, IMAGE_REANIM_BUTTON_POOL_LIT, StylePoolPos));
    put(Pictured(MenuButton::Fog, IMAGE_REANIM_BUTTON_FOG, IMAGE_REANIM_BUTTON_FOG_LIT, StyleFogPos));
    put(Pictured(MenuButton::Roof, IMAGE_REANIM_BUTTON_ROOF, IMAGE_REANIM_BUTTON_ROOF_LIT, StyleRoofPos));
    // A corner with zero size: the row keeps a place for the id but has nothing to draw or touch.
    put(Area(MenuButton::MiniGameList, {StyleMiniGameListPos.x, StyleMiniGameListPos.y, 0, 0}));
    put(Pictured(MenuButton::IZombie, IMAGE_BUTTON_IZOMBIE, IMAGE_BUTTON_IZOMBIE_LIT, StyleIZombiePos,
                 IMAGE_BUTTON_IZOMBIE_LIT));
    put(Pictured(MenuButton::VaseBreaker, IMAGE_BUTTON_VASEBREAKER, IMAGE_BUTTON_VASEBREAKER_LIT, StyleVaseBreakerPos));
    put(Pictured(MenuButton::LastStand, IMAGE_BUTTON_LASTSTAND, IMAGE_BUTTON_LASTSTAND_LIT, StyleLastStandPos));
    put(Area(MenuButton::SurvivalList, {StyleSurvivalListPos.x, StyleSurvivalListPos.y, 0, 0}));
    put(Pictured(MenuButton::ZenGarden, IMAGE_REANIM_BUTTON_ZEN, IMAGE_REANIM_BUTTON_ZEN_LIT, StyleZenGardenPos));
    put(Area(MenuButton::LeaderboardsSign, StyleLeaderboardsSign));
    put(Area(MenuButton::WebStoreSign, StyleWebStoreSign));
    return rows;
}

}  // namespace

const std::array<MainMenuButtonStyle, kStyleButtonCount>& MainMenuButtonStyles() {
    // Built once, on the first menu of the run; the rows' strings go with the program.
    static const std::array<MainMenuButtonStyle, kStyleButtonCount> rows = BuildRows();
    return rows;
}

MainMenuStyle::MainMenuStyle() {
    // The pointer stays valid because the array is static; styles share it and do not own it.
    buttonTable = MainMenuButtonStyles().data();
    screenWidth = kScreenWidth;
    screenHeight = kScreenHeight;
    // Four screens wide and two high, which holds the pages placed below.
    canvasRect = {0, 0, 4 * screenWidth, 2 * screenHeight};
    // In MenuPage order: Main, MoreGames, MoreWays, ModeList, Achievements. With a screen width of
    // 480, MenuMainPageX of 480 and no margin, the corners come to 480, 0, 960, 1440 and 480. The
    // pageY and pageColor tables follow the same order, and Achievements lies one screen below
    // Main.
    pageX = {MenuMainPageX, 0, screenWidth + MenuMainPageX, 2 * screenWidth + MenuMainPageX - kScreenMarginX,
             MenuMainPageX};
    pageY = {0, 0, 0, 0, screenHeight};
    pageColor = {0xF73636, 0xF79A36, 0xF7F136, 0x57F736, 0x36F7EE};
    slideTime = kSlideTicks;
}

}  // namespace Kavo
