/*
 * Draws one frame of the board and keeps count of the frame rate. BuildRenderList collects entries
 * in renderBuild with a matching sort key for each in renderKeys, sorts the keys and copies the
 * entries into renderList in that order. DrawGameObjects then walks the list twice: first for ice,
 * backdrop and gravestones, then through DrawRenderItem, which hands each entry to its object or
 * to one of the layer methods. Entries hold bare pointers to live objects, so nothing on the list
 * may be freed until the frame is drawn.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/foundation/FileDriver.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/engine/Trace.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/intro/IntroSequence.h"
#include "generated/resources/ResourceHandles.h"

// The board's frame: the render list of every drawable thing, sorted by render order and drawn in two passes, and
// the whole-board layers it draws (backdrop, house masks, fog, fade, the interface layer).

namespace {

/// The dialogs over which the board draws nothing: they cover the whole screen.
constexpr int32_t kAlmanacDialog = 3;
constexpr int32_t kStoreDialog = 4;
/// The frame-rate monitor measures over spans longer than this.
constexpr int32_t kFrameRateSpanMs = 10000;
/// The zombies-won wash over the field.
constexpr Kavo::Color kGameOverWash(200, 200, 200, 210);
/// The rectangle that covers the screen whatever the camera.
constexpr int32_t kWideLeft = -1000;
constexpr int32_t kWideExtra = 2000;
constexpr int32_t kHighlightAlpha = 64;
/// The advice during which the top bar lies under the field although play has not begun.
constexpr int32_t kAdviceTopBarShown = 62;

// DrawFadeOut fades to black on these levels and to white on the others.
bool IsBlackFadeLevel(int32_t level) {
    return level == 9 || level == 19 || level == 29 || level == 39 || level == 49;
}

// A missing picture counts as width 0, which makes the sod strip in DrawBackdrop 0 wide and so not
// drawn.
int32_t ImageWidth(const Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

void DrawImageAt(Kavo::Graphics* g, Kavo::Image* image, int32_t x, int32_t y) {
    if (image != nullptr) g->DrawImage(image, x, y);
}

/// The left part of a picture, `width` wide and full height.
void DrawImageLeftPart(Kavo::Graphics* g, Kavo::Image* image, int32_t x, int32_t y, int32_t width) {
    // The sod strips start at width 0 before they roll out, and then nothing is drawn.
    if (image == nullptr || width <= 0) return;
    g->DrawImage(image, x, y, Kavo::TRect<int32_t>(0, 0, width, image->GetHeight()));
}

// The argument is cast from a plain integer in the board's state, so a value outside the list is
// possible; it gives null, and DrawBackdrop then draws no picture.
Kavo::Image* BackgroundImage(BackgroundType background) {
    switch (background) {
        case BackgroundType::Day:
            return IMAGE_BACKGROUND1;
        case BackgroundType::Night:
            return IMAGE_BACKGROUND2;
        case BackgroundType::Pool:
            return IMAGE_BACKGROUND3;
        case BackgroundType::Fog:
            return IMAGE_BACKGROUND4;
        case BackgroundType::Roof:
            return IMAGE_BACKGROUND5;
        case BackgroundType::RoofNight:
            return IMAGE_BACKGROUND6BOSS;
        case BackgroundType::MushroomGarden:
            return IMAGE_BACKGROUND_MUSHROOMGARDEN;
        case BackgroundType::Greenhouse:
            return IMAGE_BACKGROUND_GREENHOUSE;
        case BackgroundType::Aquarium:
            return IMAGE_AQUARIUM1;
    }
    return nullptr;
}

}  // namespace

void Board::Draw(Kavo::Graphics* g) {
    if (app->IsDialogOpen(kAlmanacDialog) || app->IsDialogOpen(kStoreDialog)) return;
    g->SetLinearBlend(true);
    UpdateFrameRateMonitor();
    // Counted after the monitor has run. On the first frame the monitor finds 0 and resets the
    // count to 1, and this step makes it 2; the next frame then sees 2 - 1 = 1 frame since the
    // mark.
    ++state.drawCount;
    DrawGameObjects(g);
}

// Keeps a mark, made of a time and a frame count, and measures the rate from it. The mark stays
// put until the span is long enough, so the span grows from frame to frame; a reset moves the mark
// to the present.
void Board::UpdateFrameRateMonitor() {
    const auto now = static_cast<int32_t>(Kavo::GetElapsedMs());
    auto reset = [&] {
        state.resumeTimeMs = now;
        state.lastDrawTimeMs = now;
        state.drawCount = 1;
        state.lastDrawCount = 1;
    };
    // The rate is measured in play and while the intro holds for the seed chooser.
    const bool choosing = introSequence != nullptr && introSequence->seedChooserShown;
    // Outside the measured scenes each frame resets the mark, so time spent there does not enter a
    // later span.
    if (state.drawCount == 0 || (!choosing && app->mGameScene != GameScene::Playing)) {
        reset();
        return;
    }
    const int32_t span = std::abs(now - state.lastDrawTimeMs);
    // The span is the divisor below, so a second draw within the same millisecond must not get
    // past this point.
    if (span <= 0) {
        reset();
        return;
    }
    // Whole frames per second, since the division is done on integers: 600 frames in 10001 ms give
    // 600500 / 10001 = 60.
    const auto rate = static_cast<float>(((state.drawCount - state.lastDrawCount) * 1000 + 500) / span);
    if (span > kFrameRateSpanMs) {
        // Despite its name the field holds a rate, the lowest frames per second measured over a
        // full span.
        state.fastestFrameMs = std::min(state.fastestFrameMs, rate);
        state.lastDrawCount = state.drawCount;
        state.lastDrawTimeMs = now;
    }
}

// Asked before the list is built, to leave things out, and again while the interface is drawn, to
// place the highlights there.
bool Board::IsStormDark() const {
    return challenge->IsStormDark();
}

// The key must be made before the entry is stored, because the size at that moment is the entry's
// index. The index sits in the key's low bits, so no two keys of a frame are equal, and entries
// that match in the rest of the key keep the order in which they were added. The index must fit
// kRenderSortIndexMask.
void Board::AppendRenderItem(const RenderItem& item) {
    renderKeys.push_back(MakeRenderSortKey(item, static_cast<uint32_t>(renderBuild.size())));
    renderBuild.push_back(item);
}

// DrawRenderItem casts the pointer back by type alone, so the type must match the object handed
// in.
void Board::AddGameObjectToRenderList(RenderObjectType type, const void* object, int32_t order) {
    AppendRenderItem({type, order, object, 0});
}

// For entries with no object: the number tells DrawRenderItem the row of an ice trail or the part
// of the boss.
void Board::AddToRenderList(RenderObjectType type, int32_t order, int32_t number) {
    AppendRenderItem({type, order, nullptr, number});
}

bool Board::CompareRenderItems(uint64_t a, uint64_t b) {
    return a < b;
}

// A lily pad on the lawn takes the order of its row's ice instead of its own, which puts it on the
// level of the ground. One that belongs to the garden, with an index other than -1, keeps its own
// order.
void Board::AddPlantToRenderList(const Plant& plant) {
    int32_t order = plant.renderOrder;
    if (plant.seedType == SeedType::LILYPAD && plant.gardenIndex == -1) order = GetIceRenderOrder(plant.row);
    AddGameObjectToRenderList(RenderObjectType::Plant, &plant, order);
}

// Adds the boss as separate parts, each with a row of its own, so that other things can be drawn
// between them. Parts 0 to 3 are normally in rows 1, 3, 4 and 4; the row is only a drawing order
// and does not move the boss.
void Board::AddBossToRenderList(const Zombie& boss) {
    int32_t rowOfPart0 = 1;
    int32_t rowOfPart1 = 3;
    int32_t rowOfPart3 = 4;
    if (boss.IsDeadOrDying()) {
        rowOfPart3 = 1;
    } else if (boss.phase == static_cast<ZombiePhase>(81)) {
        // While its foot comes down on the lower rows the leg is drawn a row further down.
        const Reanimation* body = boss.BodyReanim();
        // Holds for the middle half of the animation. With targetRow 1 at time 0.5, part 0 goes
        // from row 1 to row 2; at time 0.8 it is back in row 1.
        if (body != nullptr && body->mAnimTime > 0.25f && body->mAnimTime < 0.75f) {
            if (boss.targetRow == 1) {
                rowOfPart0 = 2;
            } else if (boss.targetRow == 3) {
                rowOfPart1 = 4;
            }
        }
    }
    using render_order::kOverlay;
    AddToRenderList(RenderObjectType::BossPart, MakeRenderOrder(kOverlay, rowOfPart0, 2), 0);
    AddToRenderList(RenderObjectType::BossPart, MakeRenderOrder(kOverlay, rowOfPart1, 2), 1);
    AddToRenderList(RenderObjectType::BossPart, MakeRenderOrder(kOverlay, 4, 2), 2);
    AddToRenderList(RenderObjectType::BossPart, MakeRenderOrder(kOverlay, rowOfPart3, 3), 3);
    // The ball is optional: id 0 means none, and the lookup can still come back empty for an id
    // that has ended. Its order comes from its own animation, not from a row.
    if (const Reanimation* ball = boss.bossBallReanimId != 0 ? ReanimationTryGet(boss.bossBallReanimId) : nullptr) {
        AddToRenderList(RenderObjectType::BossPart, ball->mRenderOrder, 4);
    }
}

// The game-over countdown is tested first and so wins over the scene: while it runs, the bar has
// its place outside play even if the scene is still Playing.
int32_t Board::GetTopBarRenderOrder() const {
    if (state.gameOverCountdown >= 1) return render_order::kTopBarOutsidePlay;
    const bool inPlay = app->mGameScene == GameScene::Playing || app->mGameScene == GameScene::ZombiesWon;
    const bool introPastBar =
        introSequence != nullptr && (introSequence->IsPastTopBarMark() || introSequence->IsShovelTutorial());
    if (inPlay || introPastBar || state.adviceId == kAdviceTopBarShown) return render_order::kTopBarInPlay;
    return render_order::kTopBarOutsidePlay;
}

// Builds the list afresh each frame. In a dark storm, plants, zombies, projectiles, mowers,
// effects and grid items are left out, while coins, ice trails and the board's own layers stay. A
// new kind of object must therefore be added inside or outside the dark tests on purpose.
void Board::BuildRenderList(bool dark) {
    renderBuild.clear();
    renderKeys.clear();
    // Opens every cell for one highlight in this frame; HighlightCell sets the bits again.
    highlightedCells = {};

    if (!dark) {
        for (const Plant& plant : plants.Live()) {
            // Skipping here also drops the plant's metal and its garden overlay. A cob cannon
            // stays on the list even while grabbed.
            if (plant.IsBeingGrabbed() && plant.seedType != SeedType::COBCANNON) continue;
            AddPlantToRenderList(plant);
            if (plant.HasMetalToShow()) {
                AddGameObjectToRenderList(RenderObjectType::MagnetLoad, &plant,
                                          MakeRenderOrder(render_order::kObjects, 0, -1));
            }
            // The order follows y, so the overlays of plants lower on the screen come later and
            // lie over those further up.
            if (app->mGameMode == GameMode::ZenGarden && plant.gardenIndex != -1)
                AddGameObjectToRenderList(RenderObjectType::GardenPlantOverlay, &plant,
                                          render_order::kOverlay + plant.y);
        }
    }
    // Stands outside the dark tests, so coins can still be seen in a dark storm.
    for (const Coin& coin : coins.Live()) AddGameObjectToRenderList(RenderObjectType::Coin, &coin, coin.renderOrder);
    if (!dark) {
        const int32_t screenRight = kBoardWidth + kBoardOffsetX + kScreenMarginX;
        for (const Zombie& zombie : zombies.Live()) {
            // A zombie right of the screen is dropped only while the board is not scrolled, since
            // with another mX that ground can be in view. The bobsled team and a vaulter in the
            // air are kept wherever they are.
            const bool offScreen = mX == 0 && zombie.x >= screenRight &&
                                   zombie.zombieType != ZombieType::ZOMBIE_BOBSLED_TEAM &&
                                   zombie.phase != ZombiePhase::VaulterAirborne;
            if (offScreen) continue;
            if (zombie.zombieType == ZombieType::BOSS) {
                AddBossToRenderList(zombie);
                // Leaves the boss without the shadow and target entries that follow for other
                // zombies.
                continue;
            }
            AddGameObjectToRenderList(RenderObjectType::Zombie, &zombie, zombie.renderOrder);
            if (zombie.HasShadow())
                AddGameObjectToRenderList(RenderObjectType::ZombieShadow, &zombie,
                                          render_order::kShadow + 10000 * zombie.row);
            if (zombie.zombieType == ZombieType::BUNGEE_ZOMBIE)
                AddGameObjectToRenderList(RenderObjectType::BungeeTarget, &zombie,
                                          MakeRenderOrder(render_order::kBungeeTarget, zombie.row, 1));
        }
        for (const Projectile& projectile : projectiles.Live()) {
            AddGameObjectToRenderList(RenderObjectType::Projectile, &projectile, projectile.renderOrder);
            // The same formula as for zombie shadows, so all shadows of a row share one order: row
            // 2 gives kShadow + 20000. Within it the zombies' shadows come first, as they were
            // added first.
            AddGameObjectToRenderList(RenderObjectType::ProjectileShadow, &projectile,
                                      render_order::kShadow + 10000 * projectile.row);
        }
        for (const FenkMower& mower : mowers.Live())
            AddGameObjectToRenderList(RenderObjectType::Mower, &mower, mower.renderOrder);
        if (EffectSystem* effects = EffectSystem::Current()) {
            for (const ParticleSystem& system : effects->mParticleHolder.mParticleSystems.Live()) {
                // An effect flagged this way is left to its owner; an entry here would draw it a
                // second time.
                if (!system.mOwnerDraws)
                    AddGameObjectToRenderList(RenderObjectType::ParticleSystem, &system, system.mRenderOrder);
            }
            for (const Reanimation& reanimation : effects->mReanimationHolder.mReanimations.Live()) {
                if (!reanimation.mOwnerDraws)
                    AddGameObjectToRenderList(RenderObjectType::Reanimation, &reanimation, reanimation.mRenderOrder);
            }
        }
        for (const GridItem& item : gridItems.Live()) {
            AddGameObjectToRenderList(RenderObjectType::GridItem, &item, item.renderOrder);
            if (app->mGameMode == GameMode::ZenGarden && item.gridItemType == GridItemType::ZenPet)
                AddGameObjectToRenderList(RenderObjectType::ZenItemOverlay, &item,
                                          render_order::kOverlay + static_cast<int32_t>(item.posY) - 20);
        }
    }
    for (int32_t row = 0; row < kGridRows; ++row) {
        // A countdown of 0 means the row has no ice. The entry carries the row as its number.
        if (state.iceCountdown[static_cast<size_t>(row)] != 0)
            AddToRenderList(RenderObjectType::IceTrail, GetIceRenderOrder(row), row);
    }

    // These five layers are added in the dark as well; DrawGameObjects then passes over the
    // backdrop's entry.
    AddToRenderList(RenderObjectType::Backdrop, render_order::kBackdrop);
    AddToRenderList(RenderObjectType::TopBar, GetTopBarRenderOrder());
    AddToRenderList(RenderObjectType::CoinBank, render_order::kCoinBank);
    AddToRenderList(RenderObjectType::Interface, render_order::kInterface);
    AddToRenderList(RenderObjectType::Fade, render_order::kFade);

    // The house front: over the zombie that walks in once the zombies have won, over the chimney on a roof. On a
    // roof a zombie still coming down over the edge to the door is drawn under the chimney.
    const bool roof = StageHasRoof();
    // This can be null. The test below is the exact opposite of enteringZombieInside in
    // DrawHouseDoorMask whenever there is such a zombie, so the order chosen here and the picture
    // chosen there agree; change both together.
    const Zombie* entering = GetZombieEnteringHouse();
    const bool comingDownRoof =
        entering != nullptr && entering->posY != entering->GetHouseEntryPosY() && entering->HasPassedRoofEdge();
    if (app->mGameScene == GameScene::ZombiesWon) {
        AddToRenderList(RenderObjectType::HouseFront, roof && comingDownRoof
                                                          ? MakeRenderOrder(render_order::kRoofChimney, 2, 101)
                                                          : MakeRenderOrder(render_order::kZombiesWonMask, 4, 2));
    } else if (roof && (entering == nullptr || comingDownRoof)) {
        // Before the zombies have won, only a roof has a house front. It is left out while a
        // zombie is at the door's height or has not yet passed the edge, and it returns when the
        // zombie is on its way down.
        AddToRenderList(RenderObjectType::HouseFront, MakeRenderOrder(render_order::kRoofChimney, 1, 101));
    }
    if (StageHasFog()) AddToRenderList(RenderObjectType::Fog, render_order::kFog);
    if (app->IsStormyNightLevel() || app->mGameMode == GameMode::SeedRain)
        AddToRenderList(RenderObjectType::ModeWeather, render_order::kWeather);

    // The keys are plain integers, so the sort moves eight bytes an entry; the list then follows its keys.
    std::sort(renderKeys.begin(), renderKeys.end(), CompareRenderItems);
    renderList.clear();
    for (const uint64_t key : renderKeys) renderList.push_back(renderBuild[key & kRenderSortIndexMask]);
}

// Builds the list once and draws it in two passes, so that the backdrop and the gravestones are
// down before anything of the second pass, whatever their place in the order. Ice is drawn in both
// passes.
void Board::DrawGameObjects(Kavo::Graphics* g) {
    const bool dark = IsStormDark();
    TraceLog::Printf("creating render list");
    BuildRenderList(dark);
    TraceLog::Printf("start sort");
    TraceLog::Printf("end sort, start draw");
    for (const RenderItem& entry : renderList) {
        switch (entry.type) {
            case RenderObjectType::IceTrail:
                DrawIce(g, entry.number);
                break;
            case RenderObjectType::Backdrop:
                // In the dark the highlights are skipped along with the backdrop; the Interface
                // entry draws them instead.
                if (dark) break;
                DrawBackdrop(g);
                DrawPlacementHighlights(g);
                break;
            case RenderObjectType::GridItem: {
                // Gravestones lie under everything of the second pass.
                auto* item = const_cast<GridItem*>(static_cast<const GridItem*>(entry.object));
                if (item->gridItemType == GridItemType::GraveStone) item->Draw(g);
                break;
            }
            default:
                break;
        }
    }
    // Counts the entries of the second pass, including those that draw nothing there, such as the
    // backdrop, so at the end it equals the length of the list.
    renderItemsDrawn = 0;
    for (const RenderItem& item : renderList) {
        DrawRenderItem(g, item);
        ++renderItemsDrawn;
    }
    TraceLog::Printf("end draw");
}

// Draws one entry of the second pass. Where an object needs its own origin, the shift is made on a
// copy of g, so it ends with that entry and cannot move the next one. The backdrop has no case
// here because the first pass has drawn it.
void Board::DrawRenderItem(Kavo::Graphics* g, const RenderItem& item) {
    switch (item.type) {
        case RenderObjectType::IceTrail:
            DrawIce(g, item.number);
            break;
        case RenderObjectType::Interface:
            DrawUITop(g);
            // DrawBackdrop's place in the first pass is skipped in the dark, so the highlights
            // come here, over the interface and under the held items.
            if (IsStormDark()) DrawPlacementHighlights(g);
            DrawHeldItems(g);
            break;
        case RenderObjectType::Fog:
            DrawFog(g);
            break;
        case RenderObjectType::TopBar:
            DrawTopBar(g);
            break;
        case RenderObjectType::HouseFront:
            DrawHouseDoorMask(g);
            break;
        case RenderObjectType::CoinBank:
            DrawCoinBank(g);
            break;
        case RenderObjectType::Fade:
            DrawFadeOut(g);
            break;
        case RenderObjectType::ParticleSystem:
            const_cast<ParticleSystem*>(static_cast<const ParticleSystem*>(item.object))->Draw(g, true);
            break;
        case RenderObjectType::Reanimation:
            const_cast<Reanimation*>(static_cast<const Reanimation*>(item.object))->Draw(g);
            break;
        case RenderObjectType::Projectile:
        case RenderObjectType::ProjectileShadow: {
            // Drawn from the object's own place: its position at the art scale.
            auto* projectile = const_cast<Projectile*>(static_cast<const Projectile*>(item.object));
            Kavo::Graphics at(*g);
            // The scaled position is added as a float, which keeps fractions of a pixel for things
            // in flight.
            at.mTransX += ScaleByArtScaleF(static_cast<float>(projectile->x));
            at.mTransY += ScaleByArtScaleF(static_cast<float>(projectile->y));
            if (item.type == RenderObjectType::Projectile) {
                projectile->Draw(&at);
            } else {
                projectile->DrawShadow(&at);
            }
            break;
        }
        case RenderObjectType::Zombie:
        case RenderObjectType::ZombieShadow: {
            auto* zombie = const_cast<Zombie*>(static_cast<const Zombie*>(item.object));
            Kavo::Graphics at(*g);
            at.Translate(ScaleByArtScale(zombie->x), ScaleByArtScale(zombie->y));
            if (item.type == RenderObjectType::Zombie) {
                zombie->Draw(&at);
            } else {
                zombie->DrawShadow(&at);
            }
            break;
        }
        case RenderObjectType::Plant: {
            auto* plant = const_cast<Plant*>(static_cast<const Plant*>(item.object));
            Kavo::Graphics at(*g);
            at.Translate(ScaleByArtScale(plant->x), ScaleByArtScale(plant->y));
            plant->Draw(&at);
            break;
        }
        case RenderObjectType::MagnetLoad: {
            const auto* plant = static_cast<const Plant*>(item.object);
            Kavo::Graphics at(*g);
            at.Translate(ScaleByArtScale(plant->x), ScaleByArtScale(plant->y));
            plant->DrawHeldMetal(&at);
            break;
        }
        case RenderObjectType::BungeeTarget:
            const_cast<Zombie*>(static_cast<const Zombie*>(item.object))->DrawBungeeTarget(g);
            break;
        case RenderObjectType::ModeWeather:
            challenge->DrawWeather(g);
            // The bank and the top buttons stay in sight over the storm.
            if (app->IsStormyNightLevel()) DrawTopBar(g);
            break;
        case RenderObjectType::Coin:
            const_cast<Coin*>(static_cast<const Coin*>(item.object))->Draw(g);
            break;
        case RenderObjectType::Mower:
            const_cast<FenkMower*>(static_cast<const FenkMower*>(item.object))->Draw(g);
            break;
        case RenderObjectType::GridItem: {
            auto* gridItem = const_cast<GridItem*>(static_cast<const GridItem*>(item.object));
            // The first pass has already drawn the gravestones.
            if (gridItem->gridItemType != GridItemType::GraveStone) gridItem->Draw(g);
            break;
        }
        case RenderObjectType::GardenPlantOverlay:
            if (ZenGarden* garden = app->GetZenGarden())
                garden->DrawPlantNeed(g, *static_cast<const Plant*>(item.object));
            break;
        case RenderObjectType::ZenItemOverlay:
            if (ZenGarden* garden = app->GetZenGarden())
                garden->DrawPetChocolateHint(g, *static_cast<const GridItem*>(item.object));
            break;
        case RenderObjectType::BossPart:
            // The entry has no object, only the number of the part, so the boss is looked up
            // again; if there is none, nothing is drawn.
            if (Zombie* boss = GetBossZombie()) {
                Kavo::Graphics at(*g);
                at.Translate(ScaleByArtScale(boss->x), ScaleByArtScale(boss->y));
                boss->DrawBossPart(&at, item.number);
            }
            break;
        // A placement preview draws nothing.
        default:
            break;
    }
}

// Draws one row's ice as a strip of repeated tiles from the trail's left end to the right edge of
// the screen, with the cap over the left end.
void Board::DrawIce(Kavo::Graphics* g, int32_t row) {
    if (IMAGE_ICE == nullptr || IMAGE_ICE->GetWidth() <= 0) return;
    const auto at = static_cast<size_t>(row);
    // The ice is opaque down to a countdown of 10 and fades over the last steps: 4 gives 4 * 255 /
    // 10 = 102.
    const int32_t alpha = std::clamp(state.iceCountdown[at] * 255 / 10, 0, 255);
    if (alpha < 255) {
        g->SetColorizeImages(true);
        g->SetColor(Kavo::Color(255, 255, 255, alpha));
    }
    auto scaled = [](int32_t value) { return static_cast<int32_t>(ScaleByArtScaleF(static_cast<float>(value))); };
    // One height serves the whole strip, taken at the last column.
    const int32_t y = scaled(GridToPixelY(kGridColumns - 1, row) + 20);
    const int32_t startX = scaled(state.iceX[at]) + scaled(8);
    const int32_t tileWidth = IMAGE_ICE->GetWidth();
    const int32_t screenWidth = kScreenWidth;
    // The first piece is cut so that the last tile ends exactly at the screen's edge. With a
    // screen 480 wide, a start at 100 and tiles of 150, 380 % 150 leaves 80: the right 80 pixels
    // of the picture go to 100, and whole tiles follow at 180 and 330, ending at 480. A remainder
    // of 0 means a whole first tile, not an empty one.
    int32_t first = (screenWidth - startX) % tileWidth;
    if (first == 0) first = tileWidth;
    g->DrawImage(IMAGE_ICE, startX, y, Kavo::TRect<int32_t>(tileWidth - first, 0, first, IMAGE_ICE->GetHeight()));
    for (int32_t x = startX + first; x < screenWidth; x += tileWidth) g->DrawImage(IMAGE_ICE, x, y);
    DrawImageAt(g, IMAGE_ICE_CAP, scaled(state.iceX[at]), y);
    // Runs in either case, so the fade does not tint what is drawn next.
    g->SetColorizeImages(false);
}

// Lays the ground picture, then what belongs on it: the house interior, the tutorial's pulsing
// strip and the mode's own backdrop. introOffset, from 0 to 1000, tells how far the new sod has
// rolled out; the early levels of a first adventure use it over the bare lawn.
void Board::DrawBackdrop(Kavo::Graphics* g) {
    const int32_t x0 = -ScaleByArtScale(kCameraExtraX);
    const int32_t sod = state.introOffset;
    const bool firstRun = app->IsFirstTimeAdventure();
    const int32_t level = state.level;
    auto sodWidth = [sod](const Kavo::Image* image) {
        // Grows evenly with introOffset: at 250 a strip 400 wide shows its left 100 pixels.
        return CurveValueAtTimeInt(0, 1000, sod, 0, ImageWidth(image), CurveType::Linear);
    };
    auto unsodded = [&] {
        DrawImageAt(g, IMAGE_BACKGROUND1UNSODDED, x0, 0);
        DrawImageAt(g, IMAGE_BACKGROUND1_OVERLAY, x0 + kBackgroundOverlayPos.x, kBackgroundOverlayPos.y);
    };
    const auto background = static_cast<BackgroundType>(state.background);
    // The sod builds up over the levels. On level 1 the single row rolls out; on 2 and 3 that row
    // lies complete and the three rows roll out over it; on 4 the three rows lie complete and the
    // full field follows.
    if (firstRun && level == 1) {
        unsodded();
        DrawImageLeftPart(g, IMAGE_SOD1ROW, kSod1RowPos.x, kSod1RowPos.y, sodWidth(IMAGE_SOD1ROW));
    } else if ((firstRun && (level == 2 || level == 3)) || app->mGameMode == GameMode::Unsodded) {
        unsodded();
        DrawImageAt(g, IMAGE_SOD1ROW, kSod1RowPos.x, kSod1RowPos.y);
        DrawImageLeftPart(g, IMAGE_SOD3ROW, kSod3RowPos.x, kSod3RowPos.y, sodWidth(IMAGE_SOD3ROW));
    } else if (firstRun && level == 4) {
        unsodded();
        DrawImageAt(g, IMAGE_SOD3ROW, kSod3RowPos.x, kSod3RowPos.y);
        if (sod > 0 && IMAGE_BACKGROUND1 != nullptr) {
            // The sodded field rolls out from one pixel right of its source column.
            const int32_t width = ScaleByArtScale(CurveValueAtTimeInt(0, 1000, sod, 0, 773, CurveType::Linear));
            const Kavo::TRect<int32_t> source(ScaleByArtScale(232), 0, width, IMAGE_BACKGROUND1->GetHeight());
            g->DrawImage(IMAGE_BACKGROUND1, ScaleByArtScale(233 - kCameraExtraX), 0, source);
        }
    } else if (Kavo::Image* picture = BackgroundImage(background)) {
        if (background == BackgroundType::MushroomGarden || background == BackgroundType::Greenhouse ||
            background == BackgroundType::Aquarium) {
            // Centred on the board: a picture 1000 wide on a board 800 wide starts at -100. The
            // other backgrounds start at x0, so part of them lies left of the screen.
            g->DrawImage(picture, -(picture->GetWidth() - mWidth) / 2, 0);
        } else {
            g->DrawImage(picture, x0, 0);
            if (background == BackgroundType::Day)
                DrawImageAt(g, IMAGE_BACKGROUND1_OVERLAY, x0 + kBackgroundOverlayPos.x, kBackgroundOverlayPos.y);
            if (background == BackgroundType::Night)
                DrawImageAt(g, IMAGE_BACKGROUND2_OVERLAY, x0 + kBackgroundOverlayPos.x, kBackgroundOverlayPos.y);
        }
    }
    // Drawn with the backdrop, so the zombie walking in stands over the interior, while the mask
    // of the HouseFront entry can still cover it.
    if (app->mGameScene == GameScene::ZombiesWon) DrawHouseInterior(g);
    if (state.tutorialState == static_cast<int32_t>(TutorialState::Level1PlantPeashooter) && IMAGE_SOD1ROW != nullptr) {
        // The copy keeps the colour and the colorize flag away from later drawing through g.
        Kavo::Graphics pulse(*g);
        pulse.SetColorizeImages(true);
        pulse.SetColor(GetPulseGrey(state.mainCounter, 75));
        pulse.DrawImage(IMAGE_SOD1ROW, kSod1RowPos.x, kSod1RowPos.y);
    }
    challenge->DrawBackdrop(g);
}

// Only the four lawn backgrounds have an interior; on roofs and in the gardens nothing is drawn.
void Board::DrawHouseInterior(Kavo::Graphics* g) {
    switch (static_cast<BackgroundType>(state.background)) {
        case BackgroundType::Day:
            DrawImageAt(g, IMAGE_BACKGROUND1_GAMEOVER_INTERIOR_OVERLAY, kGameOverInteriorPos1.x,
                        kGameOverInteriorPos1.y);
            break;
        case BackgroundType::Night:
            DrawImageAt(g, IMAGE_BACKGROUND2_GAMEOVER_INTERIOR_OVERLAY, kGameOverInteriorPos2.x,
                        kGameOverInteriorPos2.y);
            break;
        case BackgroundType::Pool:
            DrawImageAt(g, IMAGE_BACKGROUND3_GAMEOVER_INTERIOR_OVERLAY, kGameOverInteriorPos3.x,
                        kGameOverInteriorPos3.y);
            break;
        case BackgroundType::Fog:
            DrawImageAt(g, IMAGE_BACKGROUND4_GAMEOVER_INTERIOR_OVERLAY, kGameOverInteriorPos4.x,
                        kGameOverInteriorPos4.y);
            break;
        default:
            break;
    }
}

// Draws the front that BuildRenderList has placed in the order. The lawn backgrounds have one mask
// each; the two roofs choose between mask and chimney.
void Board::DrawHouseDoorMask(Kavo::Graphics* g) {
    // On a roof the house's mask covers a zombie at the door, or one not yet over the roof's edge; otherwise the
    // chimney stands in front.
    const Zombie* entering = GetZombieEnteringHouse();
    // With nobody entering this is false, so a roof shows its chimney.
    const bool enteringZombieInside =
        entering != nullptr && (entering->posY == entering->GetHouseEntryPosY() || !entering->HasPassedRoofEdge());
    switch (static_cast<BackgroundType>(state.background)) {
        case BackgroundType::Day:
            DrawImageAt(g, IMAGE_BACKGROUND1_GAMEOVER_MASK, kGameOverMaskX1, kGameOverMaskY1);
            break;
        case BackgroundType::Night:
            DrawImageAt(g, IMAGE_BACKGROUND2_GAMEOVER_MASK, kGameOverMaskX2, kGameOverMaskY2);
            break;
        case BackgroundType::Pool:
            // The mask moves one pixel to the right when the resolution factor is not 1.
            DrawImageAt(g, IMAGE_BACKGROUND3_GAMEOVER_MASK, kGameOverMaskX3 + (kResolutionFactor != 1 ? 1 : 0),
                        kGameOverMaskY3);
            break;
        case BackgroundType::Fog:
            DrawImageAt(g, IMAGE_BACKGROUND4_GAMEOVER_MASK, kGameOverMaskX4, kGameOverMaskY4);
            break;
        case BackgroundType::Roof:
            if (enteringZombieInside) {
                DrawImageAt(g, IMAGE_BACKGROUND5_GAMEOVER_MASK, kGameOverMaskX5, kGameOverMaskY5);
            } else {
                DrawImageAt(g, IMAGE_BACKGROUND5CHIMNEY_OVERLAY, kChimneyOverlayPos5.x, kChimneyOverlayPos5.y);
            }
            break;
        case BackgroundType::RoofNight:
            if (enteringZombieInside) {
                DrawImageAt(g, IMAGE_BACKGROUND6_GAMEOVER_MASK, kGameOverMaskX6, kGameOverMaskY6);
            } else {
                DrawImageAt(g, IMAGE_BACKGROUND6CHIMNEY_OVERLAY, kChimneyOverlayPos6.x, kChimneyOverlayPos6.y);
            }
            break;
        default:
            break;
    }
}

// Gives a fog cell its tint, with the density as alpha. Two slow sine waves, one along the rows
// and one along the columns, make the wobble swing between 1 and 25 and drift with mainCounter,
// repeating after 900 and 500 counts.
Kavo::Color Board::GetFogColor(int32_t column, int32_t fogRow) const {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // The row wraps round, so a fog row past the grid's last row borrows the numbers of the first
    // ones.
    const int32_t k = state.cellRandom[static_cast<size_t>(column)][static_cast<size_t>(fogRow % kGridRows)];
    const double c = state.mainCounter;
    const double a = std::sin(3.0 * fogRow * kTwoPi / 7.0 + c * kTwoPi / 900.0);
    const double wobble = 13.0 + 4.0 * a + 8.0 * std::sin(3.0 * column * kTwoPi / 9.0 + c * kTwoPi / 500.0);
    // Red and green lose half as much again as blue, which keeps the fog bluish. With k 10 and a
    // wobble of 13, they are 255 - 15 - 19.5, cut to 220, and blue is 232.
    const auto redGreen = static_cast<int32_t>(255.0 - 1.5 * k - 1.5 * wobble);
    const auto blue = static_cast<int32_t>(255.0 - k - wobble);
    return Kavo::Color(redGreen, redGreen, blue,
                       state.fogDensity[static_cast<size_t>(column)][static_cast<size_t>(fogRow)]);
}

void Board::DrawFog(Kavo::Graphics* g) {
    if (IMAGE_FOG == nullptr || IMAGE_FOG->GetCelCount() <= 0) return;
    const int32_t cels = IMAGE_FOG->GetCelCount();
    g->SetColorizeImages(true);
    for (int32_t column = 0; column < kGridColumns; ++column) {
        for (int32_t fogRow = 0; fogRow < kFogRows; ++fogRow) {
            if (state.fogDensity[static_cast<size_t>(column)][static_cast<size_t>(fogRow)] == 0) continue;
            const int32_t k = state.cellRandom[static_cast<size_t>(column)][static_cast<size_t>(fogRow % kGridRows)];
            // fogOffsetX moves the whole bank sideways, while the density and random number still
            // belong to the column's index. Columns are 80 apart: column 2 with offset 0 lies at
            // 160 - 15 = 145 plus the board's offset.
            const float x =
                static_cast<float>(column * 80) + state.fogOffsetX - 15.0f + static_cast<float>(kBoardOffsetX);
            const auto y = static_cast<float>(fogRow * 85 + 20 + kBoardOffsetY);
            g->SetColor(GetFogColor(column, fogRow));
            DrawImageCelF(g, IMAGE_FOG, ScaleByArtScaleF(x), ScaleByArtScaleF(y), k % cels, 0);
            // The last column gets a second piece, so the fog goes on past the grid's right edge.
            if (column == kGridColumns - 1)
                DrawImageCelF(g, IMAGE_FOG, ScaleByArtScaleF(x + static_cast<float>(kFogExtraPieceX)),
                              ScaleByArtScaleF(y), k % cels, 0);
        }
    }
    g->SetColorizeImages(false);
}

// Thins the fog round a plant and returns the number of fog cells in reach, including those that
// are already clear. The reach is measured from the plant's cell, but the density changed is that
// of the fog column now lying there.
int32_t Board::ClearFogAroundPlant(const Plant& plant, int32_t radius, int32_t steps) {
    // While the fog is being blown away the rate changes: 40 a step with 2000 or more left, 2 a
    // step from 1999 down to 1, and 6 when it is not blown at all.
    int32_t strength = 6;
    if (state.fogBlownCountdown >= 2000) {
        strength = 40;
    } else if (state.fogBlownCountdown >= 1) {
        strength = 2;
    }
    // The offset in columns, rounded to the nearest hundred: 40 gives 0, 50 gives 1 and 150 gives
    // 2. A plant's column 7 then stands for fog column 5.
    const int32_t shift = static_cast<int32_t>((state.fogOffsetX + 50.0f) / 100.0f);
    int32_t cleared = 0;
    for (int32_t i = plant.column - radius; i <= plant.column + radius; ++i) {
        const int32_t fogColumn = i - shift;
        for (int32_t j = plant.row - radius; j <= plant.row + radius; ++j) {
            // Must come before the array is touched, since the reach can go past any side of the
            // fog.
            if (fogColumn < GetFogStartColumn() || fogColumn > kGridColumns - 1 || j < 0 || j >= kFogRows) continue;
            const int32_t dx = std::abs(i - plant.column);
            const int32_t dy = std::abs(j - plant.row);
            if (radius == 4) {
                // Radius 4 is a special shape: 7 columns by 5 rows without the four corners, 31
                // cells in all. Any other radius gives a diamond, so radius 1 is the cell and its
                // four neighbours.
                if (dx > 3 || dy > 2 || dx + dy == 5) continue;
            } else if (dx + dy > radius) {
                continue;
            }
            int32_t& alpha = state.fogDensity[static_cast<size_t>(fogColumn)][static_cast<size_t>(j)];
            // Stops at 0, because GetFogColor uses the density as alpha: 200 with strength 6 and
            // 10 steps becomes 140, and 30 becomes 0.
            alpha = std::max(alpha - strength * steps, 0);
            ++cleared;
        }
    }
    return cleared;
}

// A negative countdown means no fade is running, and a level with another survival stage to come
// does not fade.
void Board::DrawFadeOut(Kavo::Graphics* g) {
    if (state.levelFadeCountdown < 0 || HasNextSurvivalStage()) return;
    // The screen fills as the countdown falls from 200 to 0: at 40 left, 160 of 200 steps are done
    // and alpha is 204.
    const int32_t alpha = CurveValueAtTimeInt(200, 0, state.levelFadeCountdown, 0, 255, CurveType::Linear);
    g->SetColor(IsBlackFadeLevel(state.level) ? Kavo::Color(0, 0, 0, alpha) : Kavo::Color(255, 255, 255, alpha));
    g->FillRect(kWideLeft, 0, kScreenWidth + kWideExtra, kScreenHeight);
}

namespace {

/// The rope over the narrator while a zombie carries it off on the last level.
void DrawNarratorRope(FenkGameState* app, Kavo::Graphics* g) {
    // On the last level the narrator is caught by a zombie let down on a rope.
    if (!app->IsFinalBossLevel() || !app->IsAdventureMode() || IMAGE_REANIM_VEDERADUR_ZOMBIE_ROPE == nullptr) return;
    // The narrator's animation is reached through FenkApp only; with any other kind of application
    // no rope is drawn.
    auto* application = dynamic_cast<FenkApp*>(app);
    Reanimation* narrator = application != nullptr ? application->NarratorReanimation() : nullptr;
    if (narrator == nullptr || narrator->mDead || !narrator->IsAnimPlaying("anim_grab")) return;
    const int32_t head = narrator->FindTrackIndex("zombie_head1");
    if (head < 0) return;
    ReanimTransform transform;
    // The head's track gives the rope's lower end and must be read each frame, since it moves with
    // the animation.
    narrator->GetCurrentTrackTransform(head, transform);
    const int32_t step = IMAGE_REANIM_VEDERADUR_ZOMBIE_ROPE->GetHeight();
    // The step drives the loop below, which would not end with a step of 0.
    if (step <= 0) return;
    const float bottom = narrator->mOverlayMatrix.m12 + transform.y + static_cast<float>(kZombieRopeOffset.y);
    // Tiles hang from the top of the screen until the end is covered: with a bottom of 250 and a
    // height of 100 they go to 0, 100 and 200, and the last runs 50 past it.
    for (int32_t y = 0; static_cast<float>(y) < bottom; y += step) {
        g->DrawImage(IMAGE_REANIM_VEDERADUR_ZOMBIE_ROPE, kZombieRopeOffset.x, y);
    }
}

}  // namespace

// Draws the interface from the bottom up, so the order of the steps is the order of the layers:
// tool buttons, game-over wash, level name and progress, mode buttons, scripted scene, narrator
// and, over all of these, the message.
void Board::DrawUITop(Kavo::Graphics* g) {
    if (StageHasFog() || app->mGameMode == GameMode::ZenGarden) DrawToolButtons(g);
    if (state.gameOverCountdown >= 1) {
        g->SetColor(kGameOverWash);
        g->FillRect(kWideLeft, 0, kScreenWidth + kWideExtra, kScreenHeight);
    }
    if (app->mGameScene == GameScene::Playing) {
        DrawLevelName(g);
        DrawProgressMeter(g);
    }
    if (app->mGameMode == GameMode::LastStand || app->IsLastStandLevelMode()) DrawModeButtons(g);
    if (introSequence->IsScriptedScenePlaying()) introSequence->DrawScriptedScene(*g);
    const bool narratorShown =
        app->mGameScene == GameScene::SeedChoice || app->mGameMode == GameMode::ZenGarden || IsVaseModeFadingOut();
    if (narratorShown) {
        // The narrator stands in screen coordinates whatever the camera.
        Kavo::Graphics screen(*g);
        screen.Translate(-mX, -mY);
        // Drawn before the narrator, whose picture therefore lies over the rope where they meet.
        DrawNarratorRope(app, &screen);
        app->DrawNarrator(&screen, false);
    }
    messageWidget->Draw(g);
}

// Brightens one cell, at most once a frame unless forced; cells outside the grid are ignored. The
// shape follows the stage: slanted on a roof, a plain rectangle elsewhere.
void Board::HighlightCell(Kavo::Graphics* g, int32_t column, int32_t row, bool force) {
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows) return;
    // One bit for each cell, counted along the rows; bit 40, for example, is bit 8 of word 1.
    const int32_t bit = column + kGridColumns * row;
    uint32_t& mask = highlightedCells[static_cast<size_t>(bit / 32)];
    const uint32_t flag = 1u << (bit % 32);
    // The fill is additive, so a second one would make the cell brighter still; only force allows
    // that.
    if (!force && (mask & flag) != 0) return;
    mask |= flag;

    std::array<Kavo::TPoint<int32_t>, 4> corners{};
    const int32_t x = GridToPixelX(column, row);
    const int32_t right = column == kGridColumns - 1 ? kLastColumnClipRight : x + kColumnWidth;
    if (StageHasRoof()) {
        // The right corners take the next column's height, which gives the slope. The last column
        // has no neighbour, so it uses its own height and lies level.
        const int32_t nextColumn = std::min(column + 1, kGridColumns - 1);
        const int32_t top = GridToPixelY(column, row) + 20;
        const int32_t topRight = GridToPixelY(nextColumn, row) + 20;
        const bool lastRow = row == GetNumRows() - 1;
        // A cell ends where the row below begins, so neighbours meet without a gap; the last row
        // takes a height of 80 instead.
        const int32_t bottom = lastRow ? top + 80 : GridToPixelY(column, row + 1) + 20;
        const int32_t bottomRight = lastRow ? topRight + 80 : GridToPixelY(nextColumn, row + 1) + 20;
        corners = {{{x, top}, {x + kColumnWidth, topRight}, {x + kColumnWidth, bottomRight}, {x, bottom}}};
    } else {
        // Seven edges for six pool rows, the last serving only as a bottom: row 1 runs from 173 to
        // 264.
        static constexpr std::array<int32_t, 7> kPoolRowTops = {80, 173, 264, 358, 440, 524, 598};
        // Here the last row has no following edge and gets a height of 100, so row 5 runs from 570
        // to 670.
        static constexpr std::array<int32_t, 6> kRowTops = {60, 184, 280, 384, 468, 570};
        const bool pool = StageHasPool();
        const auto at = static_cast<size_t>(row);
        const int32_t top = kBoardOffsetY + (pool ? kPoolRowTops[at] : kRowTops[at]);
        const int32_t bottom =
            kBoardOffsetY +
            (pool ? kPoolRowTops[at + 1] : (at + 1 < kRowTops.size() ? kRowTops[at + 1] : kRowTops[at] + 100));
        corners = {{{x, top}, {right, top}, {right, bottom}, {x, bottom}}};
    }
    for (auto& corner : corners) {
        corner.x = static_cast<int32_t>(ScaleByArtScaleF(static_cast<float>(corner.x)));
        corner.y = static_cast<int32_t>(ScaleByArtScaleF(static_cast<float>(corner.y)));
    }
    Kavo::Graphics cell(*g);
    // The shift, the draw mode and the colour are set on a copy, so g keeps its own for the next
    // cell.
    cell.mTransX += static_cast<float>(2 * kScreenMarginX);
    cell.SetDrawMode(Kavo::DrawMode::Additive);
    cell.SetColor(Kavo::Color(255, 255, 255, kHighlightAlpha));
    cell.PolyFill(corners.data(), static_cast<int32_t>(corners.size()), true);
}
