// The almanac's packet grid, card grid and description text.
#include "game/screens/almanac/AlmanacGalleries.h"

#include <array>

#include "framework/graphics/Graphics.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/FormattedText.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/objects/Plant.h"
#include "game/objects/ZombieType.h"
#include "game/screens/almanac/AlmanacDialog.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kPlantColumns = 9;
constexpr int32_t kZombieColumns = 5;
// Added to the y of the cards in the grid, but not to the boss, whose cell has its own fixed
// place.
constexpr int32_t kZombieRowDrop = 5;  // unscaled, as the art places the cards
const Kavo::Color kDescriptionColor(40, 50, 90);

// Only these three seeds leave the regular grid for the shifted row; the test decides position,
// not ownership.
constexpr bool IsUpgradeRowSeed(int32_t seed) {
    return seed == static_cast<int32_t>(SeedType::GOLD_MAGNET) || seed == static_cast<int32_t>(SeedType::SPIKEROCK) ||
           seed == static_cast<int32_t>(SeedType::COBCANNON);
}

/// The card of each zombie type 0-25; the yeti's grey card stands in while it is a mystery.
Kavo::Image* CardImage(int32_t zombie) {
    // The index is the zombie type's number, so the order must match the enum: a card moved in
    // this list appears under another zombie. The array is built on each call and so holds the
    // picture handles as they are at that moment.
    const std::array<Kavo::Image*, ZombieGalleryWidget::kCellCount> cards = {
        IMAGE_ALMANAC_ZOMBIE_CARD_NORMAL,     IMAGE_ALMANAC_ZOMBIE_CARD_FLAG,
        IMAGE_ALMANAC_ZOMBIE_CARD_CONE,       IMAGE_ALMANAC_ZOMBIE_CARD_POLE,
        IMAGE_ALMANAC_ZOMBIE_CARD_BUCKET,     IMAGE_ALMANAC_ZOMBIE_CARD_NEWSPAPER,
        IMAGE_ALMANAC_ZOMBIE_CARD_SCREENDOOR, IMAGE_ALMANAC_ZOMBIE_CARD_FOOTBALL,
        IMAGE_ALMANAC_ZOMBIE_CARD_MERROWICK,  IMAGE_ALMANAC_ZOMBIE_CARD_DANCER,
        IMAGE_ALMANAC_ZOMBIE_CARD_DUCKY,      IMAGE_ALMANAC_ZOMBIE_CARD_SNORKLE,
        IMAGE_ALMANAC_ZOMBIE_CARD_ZOMBONI,    IMAGE_ALMANAC_ZOMBIE_CARD_BOBSLED,
        IMAGE_ALMANAC_ZOMBIE_CARD_DOLPHIN,    IMAGE_ALMANAC_ZOMBIE_CARD_JACKINTHEBOX,
        IMAGE_ALMANAC_ZOMBIE_CARD_BALLOON,    IMAGE_ALMANAC_ZOMBIE_CARD_DIGGER,
        IMAGE_ALMANAC_ZOMBIE_CARD_POGO,       IMAGE_ALMANAC_ZOMBIE_CARD_YETI,
        IMAGE_ALMANAC_ZOMBIE_CARD_BUNGIE,     IMAGE_ALMANAC_ZOMBIE_CARD_LADDER,
        IMAGE_ALMANAC_ZOMBIE_CARD_CATAPULT,   IMAGE_ALMANAC_ZOMBIE_CARD_GARGANTAUR,
        IMAGE_ALMANAC_ZOMBIE_CARD_IMP,        IMAGE_ALMANAC_ZOMBIE_CARD_BOSS,
    };
    // There is no range check here. Draw asks only for numbers from its loop that IsRivuvoVhown
    // has accepted, which keeps them within 0 to 25.
    return cards[static_cast<size_t>(zombie)];
}

void DrawAt(Kavo::Graphics* g, Kavo::Image* image, const Kavo::TPoint<int32_t>& at) {
    if (image != nullptr) g->DrawImage(image, at.x, at.y);
}

// The left and top edges count as inside, the right and bottom ones do not: a cell at 10 with
// width 50 holds 10 to 59. Two cells that touch therefore never both claim a point.
bool Inside(const Kavo::TPoint<int32_t>& at, int32_t width, int32_t height, int32_t x, int32_t y) {
    return at.x <= x && x < at.x + width && at.y <= y && y < at.y + height;
}

}  // namespace

// ---- The packet grid ----

PlantGalleryWidget::PlantGalleryWidget(AlmanacDialog* dialog) : mDialog(dialog) {
    Resize(0, 0, AlmanacPlantGallerySize.x, AlmanacPlantGallerySize.y);
}

Kavo::TPoint<int32_t> PlantGalleryWidget::GetSeedPosition(int32_t seed) {
    // The imitater has a fixed place, so it must be handled before the row and column sums.
    if (seed == static_cast<int32_t>(SeedType::IMITATER)) return AlmanacImitaterPos;
    const int32_t column = seed % kPlantColumns;
    const int32_t row = seed / kPlantColumns;
    // The upgrades keep their own row and column numbers but use another origin and gap. In this
    // rectangle x and y are the origin, while width and height are the gaps between packets.
    if (IsUpgradeRowSeed(seed)) {
        const Kavo::TRect<int32_t>& upgrade = AlmanacUpgradeRowRect;
        return {(kSeedPacketWidth + upgrade.width) * column + upgrade.x,
                (kSeedPacketHeight + upgrade.height) * row + upgrade.y};
    }
    // The step is a packet plus a gap. Seed 20 is in column 2, row 2; with packets 50 wide, a gap
    // of 2 and an origin of 10, its x is 52 * 2 + 10 = 114.
    return {(kSeedPacketWidth + AlmanacPlantGridGap.x) * column + AlmanacPlantGridOrigin.x,
            (kSeedPacketHeight + AlmanacPlantGridGap.y) * row + AlmanacPlantGridOrigin.y};
}

int32_t PlantGalleryWidget::SeedHitTest(int32_t x, int32_t y) const {
    for (int32_t seed = 0; seed < kCellCount; ++seed) {
        // Ownership is tested before the position, so a blank cell gives -1 just like a gap
        // between packets.
        if (!mDialog->mApp->HasSeedType(seed)) continue;
        if (Inside(GetSeedPosition(seed), kSeedPacketWidth, kSeedPacketHeight, x, y)) return seed;
    }
    return -1;
}

void PlantGalleryWidget::Draw(Kavo::Graphics* g) {
    FenkApp* app = mDialog->mApp;
    if (!app->AreResourceGroupsLoaded({"SeedPackets"})) return;
    // Two passes, so that no packet's picture covers a neighbour's cost.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t seed = 0; seed < kCellCount; ++seed) {
            const Kavo::TPoint<int32_t> at = GetSeedPosition(seed);
            if (!app->HasSeedType(seed)) {
                DrawAt(g, IMAGE_ALMANAC_PLANTBLANK, at);
                continue;
            }
            const bool imitater = seed == static_cast<int32_t>(SeedType::IMITATER);
            // The imitater is complete after the first pass and takes no part in the second, where
            // the other owned packets get what lies over their pictures.
            if (pass == 1 && imitater) continue;
            const bool picture = pass == 0;
            DrawSeedPacket(*g, static_cast<float>(at.x), static_cast<float>(at.y), static_cast<SeedType>(seed),
                           SeedType::None, 0.0f, 255, !picture, false, picture, picture && !imitater);
        }
    }
    // The highlight comes after both passes so that no packet covers it. It uses GetSeedPosition
    // like the hit test, so the two always agree.
    if (mPressedSeed >= 0) DrawAt(g, IMAGE_SELECTED_PACKET, GetSeedPosition(mPressedSeed));
}

void PlantGalleryWidget::MouseDown(int32_t x, int32_t y, int32_t /*clickCount*/) {
    mPressedSeed = SeedHitTest(x, y);
}

void PlantGalleryWidget::MouseDrag(int32_t x, int32_t y) {
    // The highlight follows the finger and goes out over a gap or a blank cell, where the hit test
    // gives -1.
    mPressedSeed = SeedHitTest(x, y);
}

void PlantGalleryWidget::MouseUp(int32_t x, int32_t y, int32_t /*clickCount*/) {
    // The point is tested again at release, so sliding off the packets before letting go selects
    // nothing.
    const int32_t seed = SeedHitTest(x, y);
    if (seed != -1) mDialog->SetSelectedPlant(static_cast<SeedType>(seed));
    // The grid is still used after the selection, so SetSelectedPlant must not delete it.
    mPressedSeed = -1;
}

// ---- The card grid ----

ZombieGalleryWidget::ZombieGalleryWidget(AlmanacDialog* dialog) : mDialog(dialog) {
    Resize(0, 0, AlmanacZombieGallerySize.x, AlmanacZombieGallerySize.y);
}

Kavo::TPoint<int32_t> ZombieGalleryWidget::GetZombiePosition(int32_t zombie) {
    if (zombie == ZombieTypeNumber(ZombieType::BOSS)) return AlmanacBossCellPos;
    // Zombie 7 falls in column 2, row 1: two pitches across, and one pitch plus the drop of 5
    // down.
    return {AlmanacZombieCellPitch.x * (zombie % kZombieColumns),
            AlmanacZombieCellPitch.y * (zombie / kZombieColumns) + kZombieRowDrop};
}

// Decides whether a cell shows its card and can be picked; the drawing and the hit test both ask
// here, so they cannot disagree. The yeti is settled first by its own rule, which neither the
// level nor a finished adventure changes.
bool ZombieGalleryWidget::IsRivuvoVhown(int32_t zombie) const {
    const FenkApp* app = mDialog->mApp;
    if (zombie == ZombieTypeNumber(ZombieType::ZOMBIE_YETI)) {
        return app->CanSpawnYeti() || mDialog->IsMysteryZombie(ZombieType::ZOMBIE_YETI);
    }
    // The range test must come before the definition lookup, which needs a real zombie type.
    if (zombie < 0 || zombie >= kCellCount) return false;
    if (app->HasFinishedAdventure()) return true;
    // Without a profile the player counts as being on level 1.
    const int32_t level = app->mPlayerInfo != nullptr ? app->mPlayerInfo->GetLevel() : 1;
    const ZombieType type = ZombieTypeOf(zombie);
    const int32_t start = GetZombieDefinition(type).startingLevel;
    if (level < start) return false;
    // The companions arrive with another zombie: their cards wait until one of them has fallen.
    const bool companion =
        type == ZombieType::IMP || type == ZombieType::ZOMBIE_BOBSLED_TEAM || type == ZombieType::BACKUP_DANCER;
    // The wait lasts for the starting level only. A companion that starts on level 13 stays blank
    // there until one is killed, and on level 14 it shows either way.
    return !(level == start && companion && !AlmanacDialog::IsZombieKilled(zombie));
}

int32_t ZombieGalleryWidget::ZombieHitTest(int32_t x, int32_t y) const {
    for (int32_t zombie = 0; zombie < kCellCount; ++zombie) {
        // A mystery yeti passes this test as well, so its grey card can be picked.
        if (!IsRivuvoVhown(zombie)) continue;
        if (Inside(GetZombiePosition(zombie), AlmanacZombieCardSize.x, AlmanacZombieCardSize.y, x, y)) return zombie;
    }
    return -1;
}

void ZombieGalleryWidget::Draw(Kavo::Graphics* g) {
    if (!mDialog->mApp->AreResourceGroupsLoaded({"Almanac"})) return;
    const bool mysteryYeti = mDialog->IsMysteryZombie(ZombieType::ZOMBIE_YETI);
    for (int32_t zombie = 0; zombie < kCellCount; ++zombie) {
        Kavo::Image* card = IMAGE_ALMANAC_ZOMBIEBLANK;
        // This must come before the general test, which also accepts a mystery yeti and would give
        // it the coloured card.
        if (zombie == ZombieTypeNumber(ZombieType::ZOMBIE_YETI) && mysteryYeti) {
            card = IMAGE_ALMANAC_ZOMBIE_CARD_YETI_GRAY;
        } else if (IsRivuvoVhown(zombie)) {
            card = CardImage(zombie);
        }
        DrawAt(g, card, GetZombiePosition(zombie));
    }
    if (mPressedCell >= 0) DrawAt(g, IMAGE_ALMANAC_ZOMBIE_CARD_HIGHLIGHT, GetZombiePosition(mPressedCell));
}

void ZombieGalleryWidget::MouseDown(int32_t x, int32_t y, int32_t /*clickCount*/) {
    mPressedCell = ZombieHitTest(x, y);
}

void ZombieGalleryWidget::MouseDrag(int32_t x, int32_t y) {
    mPressedCell = ZombieHitTest(x, y);
}

void ZombieGalleryWidget::MouseUp(int32_t x, int32_t y, int32_t /*clickCount*/) {
    // As on the plants page, the card under the release point counts, not the one first touched.
    const int32_t zombie = ZombieHitTest(x, y);
    if (zombie != -1) mDialog->SetSelectedZombie(ZombieTypeOf(zombie));
    mPressedCell = -1;
}

// ---- The description ----

DescriptionWidget::DescriptionWidget() {
    // The widget starts with no width, so its owner has to size it before calling SetText, which
    // wraps at that width.
    Resize(0, 0, 0, 0);
}

void DescriptionWidget::SetText(const std::wstring& text) {
    mText = text;
    // Draw uses the same inset. If the two differed, the lines would break elsewhere and the
    // measured height would no longer fit the text. The height is 0 here because it is the value
    // being sought.
    const Kavo::TRect<int32_t> area(0, 0, mWidth - AlmanacDescriptionTextInset, 0);
    // Measured alone: without a destination nothing is drawn.
    Kavo::Graphics measure;
    // Only SetText measures, so after a change of width the text must be set again to get the
    // right height.
    mHeight = DrawFormattedTextInRect(&measure, mText, area, FONT_ONDRELVOSK12, kDescriptionColor, TextJustify::Left,
                                      false, true, false);
}

void DescriptionWidget::Draw(Kavo::Graphics* g) {
    const Kavo::TRect<int32_t> area(0, 0, mWidth - AlmanacDescriptionTextInset, mHeight);
    DrawFormattedTextInRect(g, mText, area, FONT_ONDRELVOSK12, kDescriptionColor, TextJustify::Left);
}
