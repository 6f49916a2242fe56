// Portal combat: the portals carry zombies, straight shots and running mowers to their partners, one portal moves
// every 6000 ticks, shooters aim through them and new zombies prefer rows with a long way to the house.
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/FenkMower.h"
#include "game/board/GridItem.h"
#include "game/engine/Picks.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"

namespace {

constexpr int32_t kRelocateAdvice = 43;
// The advice appears 500 ticks before a portal moves.
constexpr int32_t kRelocateWarning = 500;
constexpr int32_t kRelocateEvery = 6000;
constexpr int32_t kPortalLayer = 307000;
constexpr int32_t kProjectileLayer = 305000;
constexpr int32_t kMowerLayer = 306000;
constexpr int32_t kZombieWindow = 15;
constexpr int32_t kZombieExitShift = 60;
constexpr int32_t kShotWindow = 15;     // layout
constexpr int32_t kShotPortalX = 20;    // layout
constexpr int32_t kShotExitShift = 10;  // layout
constexpr int32_t kRowHeight = 100;
constexpr int32_t kMowerFront = 45;    // layout
constexpr int32_t kMowerPortalX = 25;  // layout
constexpr int32_t kMowerWindow = 20;   // layout
constexpr int32_t kPathStartColumn = 10;
// Bounds the path walk, because portals can lead a zombie round in a ring.
constexpr int32_t kLongestPath = 40;
constexpr int32_t kShortPath = 5;
constexpr int32_t kLateWave = 5;
constexpr float kShortPathLateWeight = 0.01f;
constexpr float kPortalRowWeight = 1.0f;
constexpr float kPlainRowWeight = 0.2f;
constexpr int32_t kShotHops = 3;
constexpr int32_t kShotRightLimit = 964;  // layout
constexpr int32_t kLastPortalColumn = 9;
constexpr int32_t kPortalRows = 5;

bool IsPortal(const GridItem& item) {
    return item.gridItemType == GridItemType::PortalCircle || item.gridItemType == GridItemType::PortalSquare;
}

// A closing portal carries nothing and is no longer found by the searches below, although its grid
// item still exists.
bool IsLivePortal(const GridItem& item) {
    return IsPortal(item) && item.gridItemState != static_cast<int32_t>(GridItemState::PortalClosing);
}

}  // namespace

// Portals are paired by type alone: a circle leads to the other circle, a square to the other
// square. Null means there is no way out, and the callers then leave the object where it is or end
// the search.
GridItem* Challenge::PortalGetPartner(const GridItem& portal) const {
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item != &portal && item->gridItemType == portal.gridItemType) return item;
    }
    return nullptr;
}

GridItem* Challenge::FindPortalInCell(int32_t column, int32_t row) const {
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (IsLivePortal(*item) && item->gridX == column && item->gridY == row) return item;
    }
    return nullptr;
}

GridItem* Challenge::FindPortalLeftOf(int32_t column, int32_t row) const {
    GridItem* best = nullptr;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        // The column itself is excluded, so a search that goes on from an exit portal does not
        // find that same portal again.
        if (!IsLivePortal(*item) || item->gridY != row || item->gridX >= column) continue;
        if (best == nullptr || item->gridX >= best->gridX) best = item;
    }
    return best;
}

// The mirror of FindPortalLeftOf, used for shots, which fly right while zombies walk left.
GridItem* Challenge::FindPortalRightOf(int32_t column, int32_t row) const {
    GridItem* best = nullptr;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (!IsLivePortal(*item) || item->gridY != row || item->gridX <= column) continue;
        if (best == nullptr || item->gridX <= best->gridX) best = item;
    }
    return best;
}

void Challenge::PortalCombatTick() {
    // Carrying comes before the level-ending test, so objects still pass through the portals while
    // the level ends; only the relocation stops.
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (IsLivePortal(*item)) PortalCarryObjects(*item);
    }
    if (board->IsLevelEnding()) {
        board->ClearAdvice(kRelocateAdvice);
        return;
    }
    --challengeStateCounter;
    // The test for equality shows the advice on a single tick of each countdown.
    if (challengeStateCounter == kRelocateWarning) {
        board->DisplayAdviceAgain(L"[ADVICE_PORTAL_RELOCATING]", MessageStyle::HintFast, kRelocateAdvice);
    }
    if (challengeStateCounter <= 0) {
        board->ClearAdvice(kRelocateAdvice);
        // The period starts anew even if PortalRelocate finds no place, so the next try comes a
        // full 6000 ticks later.
        challengeStateCounter = kRelocateEvery;
        PortalRelocate();
    }
}

// Sends zombies, straight shots and triggered mowers at this portal to its partner. Each remembers
// the column of the portal it came out of, so that the partner does not send it straight back.
// Position, row and draw order have to change together, as later steps read all of them.
void Challenge::PortalCarryObjects(const GridItem& portal) {
    const int32_t px = board->GridToPixelX(portal.gridX, portal.gridY);
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        if (zombie->row != portal.gridY || zombie->portalLastX == portal.gridX) continue;
        const Kavo::TRect<int32_t> rect = zombie->GetZombieRect();
        // The left edge of the zombie's hit box must be within 15 pixels of the portal's cell.
        if (std::abs(rect.x - px) > kZombieWindow) continue;
        const GridItem* partner = PortalGetPartner(portal);
        if (partner == nullptr) continue;
        // The zombie comes out with its hit box 60 pixels past the partner in its walking
        // direction. With the partner at 400 and a box 10 pixels right of x, the offset is 70, x
        // becomes 330 and the box starts at 340.
        const int32_t offset =
            rect.x - zombie->x + (zombie->IsWalkingBackwards() ? -kZombieExitShift : kZombieExitShift);
        zombie->x = board->GridToPixelX(partner->gridX, partner->gridY) - offset;
        // The position is held both as a whole number and as a float, and both must agree after
        // the jump.
        zombie->posX = static_cast<float>(zombie->x);
        zombie->SetRow(partner->gridY);
        zombie->y = static_cast<int32_t>(zombie->GetPosYBasedOnRow(partner->gridY));
        zombie->posY = static_cast<float>(zombie->y);
        zombie->portalLastX = partner->gridX;
    }
    for (Projectile* shot = nullptr; board->IterateProjectiles(shot);) {
        // Shots with any other motion fly over the portals.
        if (shot->motion != ProjectileMotion::Straight || shot->row != portal.gridY ||
            shot->lastPortalColumn == portal.gridX) {
            continue;
        }
        const Kavo::TRect<int32_t> rect = shot->GetHitRect();
        const int32_t centre = rect.x + rect.width / 2;
        // Shots are judged by the centre of their hit box, against a point 20 layout pixels into
        // the portal's cell.
        if (std::abs(centre - (px + ScaleByArtScale(kShotPortalX))) > ScaleByArtScale(kShotWindow)) continue;
        const GridItem* partner = PortalGetPartner(portal);
        if (partner == nullptr) continue;
        const int32_t offset = centre - shot->x;
        // The shot keeps its height within the lane: from row 1 to row 3 it moves down 200 pixels,
        // and its shadow by the same amount.
        const int32_t dy = kRowHeight * (partner->gridY - portal.gridY);
        // Taking off the offset puts the centre of the shot, not its left edge, 10 layout pixels
        // right of the partner's cell edge.
        shot->x = board->GridToPixelX(partner->gridX, partner->gridY) - offset + ScaleByArtScale(kShotExitShift);
        shot->posX = static_cast<float>(shot->x);
        shot->row = partner->gridY;
        shot->y += dy;
        shot->posY = static_cast<float>(shot->y);
        shot->shadowY += static_cast<float>(dy);
        shot->lastPortalColumn = partner->gridX;
        shot->renderOrder = Board::MakeRenderOrder(kProjectileLayer, shot->row, 0);
    }
    for (FenkMower* mower = nullptr; board->IterateFenkMowers(mower);) {
        // Only a running mower goes through; a parked one stays in its row.
        if (mower->mowerState != MowerState::Triggered || mower->row != portal.gridY ||
            mower->lastPortalColumn == portal.gridX) {
            continue;
        }
        // The entry is tested at a point 45 layout pixels along the mower, but on the way out posX
        // itself is set, so the mower comes out a little ahead.
        const int32_t front = static_cast<int32_t>(mower->posX + static_cast<float>(ScaleByArtScale(kMowerFront)));
        if (std::abs(front - (px + ScaleByArtScale(kMowerPortalX))) > ScaleByArtScale(kMowerWindow)) continue;
        const GridItem* partner = PortalGetPartner(portal);
        if (partner == nullptr) continue;
        mower->posX =
            static_cast<float>(board->GridToPixelX(partner->gridX, partner->gridY) + ScaleByArtScale(kMowerPortalX));
        mower->row = partner->gridY;
        mower->lastPortalColumn = partner->gridX;
        mower->renderOrder = Board::MakeRenderOrder(kMowerLayer, mower->row, 0);
        // Runs after the row and position are set, so this extra update already works from the new
        // place.
        mower->Update();
    }
}

// Moves one live portal, picked with equal chances, to a random free cell in another row. The rest
// of its pair and the other pair stay where they are.
void Challenge::PortalRelocate() {
    std::array<GridItem*, 4> live{};
    std::array<WeightedChoice, 4> choices{};
    int32_t count = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        // The arrays hold two pairs; closing portals are left out and any beyond four are ignored.
        if (!IsLivePortal(*item) || count >= static_cast<int32_t>(live.size())) continue;
        live[static_cast<size_t>(count)] = item;
        choices[static_cast<size_t>(count)] = {count, 1};
        ++count;
    }
    if (count == 0) return;
    GridItem* moving = live[static_cast<size_t>(PickWeightedValue(choices.data(), count))];
    const GridItem* movingPartner = PortalGetPartner(*moving);
    const GridItem* other = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (live[static_cast<size_t>(i)]->gridItemType != moving->gridItemType) other = live[static_cast<size_t>(i)];
    }
    const GridItem* otherPartner = other != nullptr ? PortalGetPartner(*other) : nullptr;
    // A missing portal gets row -1, which bars none of the candidate rows below.
    auto rowOf = [](const GridItem* item) { return item != nullptr ? item->gridY : -1; };
    const int32_t mRow = moving->gridY;
    const int32_t mpRow = rowOf(movingPartner);
    const int32_t oRow = rowOf(other);
    const int32_t opRow = rowOf(otherPartner);
    // True when the two pairs already share a row. With the moving pair in rows 1 and 3 and the
    // other in 3 and 4, rows 1, 3 and 4 are all barred and only row 2 is left.
    const bool avoid = oRow == mpRow || mRow == opRow || oRow == mRow || mpRow == opRow;

    // Nine columns by four rows make 36 cells, exactly what the loops below can fill.
    std::array<WeightedRecord, kLastPortalColumn*(kPortalRows - 1)> cells{};
    int32_t found = 0;
    for (int32_t column = 1; column <= kLastPortalColumn; ++column) {
        // The loop starts at 1, so a moved portal never lands in row 0.
        for (int32_t row = 1; row < kPortalRows; ++row) {
            // Barring both rows of the moving pair forces a change of row and keeps the new portal
            // out of its partner's row.
            if (FindPortalInCell(column, row) != nullptr || row == mRow || row == mpRow) continue;
            if (avoid && (row == oRow || row == opRow)) continue;
            cells[static_cast<size_t>(found++)] = {column, row, 1};
        }
    }
    WeightedRecord* cell = PickWeightedRecord(cells.data(), found);
    if (cell == nullptr) return;
    // The new portal is made before the old one closes, so if it can't be created the old pair
    // goes on working.
    GridItem* opened = board->NewGridItem(moving->gridItemType, cell->x, cell->y);
    if (opened == nullptr) return;
    opened->renderOrder = Board::MakeRenderOrder(kPortalLayer, cell->y, 0);
    opened->OpenPortal();
    moving->ClosePortal();
}

// Counts the columns a zombie walks from column 10 to the house. With a portal at column 6 whose
// partner stands at column 3 of a row with nothing further left, that is 4 + 3 = 7; a row without
// portals gives 10. Every found portal lies left of the current column, so each turn adds at least
// 1 and the limit is reached.
int32_t Challenge::PortalPathLength(int32_t row) const {
    int32_t length = 0;
    int32_t column = kPathStartColumn;
    int32_t r = row;
    while (length < kLongestPath) {
        const GridItem* portal = FindPortalLeftOf(column, r);
        if (portal == nullptr) {
            length += column;
            break;
        }
        length += column - portal->gridX;
        const GridItem* partner = PortalGetPartner(*portal);
        if (partner == nullptr) break;
        column = partner->gridX;
        r = partner->gridY;
    }
    return length;
}

float Challenge::PortalRowSpawnWeight(int32_t row) const {
    // The path is tested before anything else, so even a portal row gets no zombies while it is
    // too short. A portal at column 8 that leads to column 1 gives 2 + 1 = 3: weight 0 up to wave
    // 5, then 0.01.
    if (PortalPathLength(row) < kShortPath) return board->state.currentWave > kLateWave ? kShortPathLateWeight : 0.0f;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (IsLivePortal(*item) && item->gridY == row) return kPortalRowWeight;
    }
    return kPlainRowWeight;
}

// Follows the shot through its own row and at most two portal passes. On each stretch the zombie
// must stand between the start and the next portal, since the shot leaves the row there; one
// behind the portal is out of reach.
bool Challenge::PortalShotReaches(const Plant& plant, const Zombie& zombie) const {
    int32_t column = plant.column;
    int32_t row = plant.row;
    for (int32_t hop = 0; hop < kShotHops; ++hop) {
        const GridItem* portal = FindPortalRightOf(column, row);
        if (row == zombie.row) {
            // With no portal ahead the stretch ends at the right limit of the field.
            const int32_t right = portal != nullptr ? board->GridToPixelX(portal->gridX, portal->gridY)
                                                    : ScaleByArtScale(kShotRightLimit);
            if (board->GridToPixelX(column, row) < zombie.x && zombie.x < right) return true;
        }
        if (portal == nullptr) return false;
        const GridItem* partner = PortalGetPartner(*portal);
        if (partner == nullptr) return false;
        column = partner->gridX;
        row = partner->gridY;
    }
    return false;
}
