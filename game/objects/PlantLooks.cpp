// How a plant looks from tick to tick: the tint of its body (an upgrade that may go on it, a plant in the glove,
// the explode-o-nut's red, a highlight, a flash or a glow) and the worn faces of nuts, garlic and pumpkins.
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum SeedType;

const Kavo::Color kGloveGrey(128, 128, 128);
const Kavo::Color kExplodeONutRed(255, 64, 64);
constexpr int32_t kUpgradePulsePeriod = 90;
/// A flash brightens and darkens the body between these greys, and lays a white veil up to this alpha over it.
constexpr float kFlashGreyHigh = 160.0f;
constexpr float kFlashGreyLow = 16.0f;
constexpr int32_t kFlashGreyPeriod = 100;
constexpr float kFlashVeilAlpha = 128.0f;
constexpr int32_t kFlashVeilPeriod = 50;
/// A nut bitten just now almost stops breathing; one at rest breathes again at a fresh rate.
constexpr float kBittenNutRate = 0.1f;

bool InIZombiePlay(const Plant& plant) {
    return plant.onBoard && plant.app != nullptr && plant.app->IsIZombieLevel();
}

/// The worn image a track should show for the plant's health: none from two thirds up, `worn` from one third,
/// `worse` below it (integer thirds of the full health).
Kavo::Image* WornImage(const Plant& plant, Kavo::Image* worn, Kavo::Image* worse) {
    if (plant.health < plant.maxHealth / 3) return worse;
    if (plant.health < 2 * plant.maxHealth / 3) return worn;
    return nullptr;
}

}  // namespace

void Plant::ShowNutWear() {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    const bool tall = seedType == TALLNUT;
    const char* track = tall ? "anim_idle" : "anim_face";
    Kavo::Image* worn = tall ? IMAGE_REANIM_TALLNUT_CRACKED1 : IMAGE_REANIM_WALLNUT_CRACKED1;
    Kavo::Image* worse = tall ? IMAGE_REANIM_TALLNUT_CRACKED2 : IMAGE_REANIM_WALLNUT_CRACKED2;
    Kavo::Image* wanted = WornImage(*this, worn, worse);
    if (body->HasTrack(track) && body->GetTrackImageOverride(track) != wanted) {
        body->SetTrackImageOverride(track, wanted);
        if (wanted != nullptr && board != nullptr) {
            board->AddParticleSystem(static_cast<float>(x + 40), static_cast<float>(y + (tall ? -22 : 10)),
                                     renderOrder + 4, ParticleType::WALLNUTCRACK);
        }
    }
    if (!onBoard || InIZombiePlay(*this)) return;
    if (bittenCountdown >= 1) {
        body->mAnimRate = kBittenNutRate;
    } else if (body->mAnimRate < 1.0f && !IsBeingGrabbed()) {
        body->mAnimRate = RandomFloatRange(10.0f, 15.0f);
    }
}

void Plant::ShowGarlicWear() {
    Reanimation* body = BodyReanim();
    if (body == nullptr || !body->HasTrack("anim_face")) return;
    Kavo::Image* wanted = WornImage(*this, IMAGE_REANIM_GARLIC_BODY2, IMAGE_REANIM_GARLIC_BODY3);
    if (body->GetTrackImageOverride("anim_face") == wanted) return;
    body->SetTrackImageOverride("anim_face", wanted);
    if (wanted == IMAGE_REANIM_GARLIC_BODY3) body->AssignRenderGroupToPrefix("Garlic_stem", -1);
}

void Plant::ShowPumpkinWear() {
    Reanimation* body = BodyReanim();
    if (body == nullptr || !body->HasTrack("pumpkin_front")) return;
    Kavo::Image* wanted = WornImage(*this, IMAGE_REANIM_PUMPKIN_DAMAGE1, IMAGE_REANIM_PUMPKIN_DAMAGE3);
    if (body->GetTrackImageOverride("pumpkin_front") != wanted) body->SetTrackImageOverride("pumpkin_front", wanted);
}

bool Plant::IsUpgradeHighlighted(Kavo::Color& colour) const {
    if (board == nullptr) return false;
    for (const BoardTouch& touch : board->touches) {
        const HeldItemCursor& cursor = touch.cursor;
        const SeedType held = cursor.seedType == IMITATER ? cursor.imitaterType : cursor.seedType;
        if (cursor.cursorType == CursorType::PlantFromGlove) {
            const Plant* carried = board->GetPlantInCursor(&cursor);
            if (carried != nullptr && carried->column == column && carried->row == row) {
                colour = kGloveGrey;
                return true;
            }
            continue;
        }
        if (held == SeedType::None) continue;
        const bool upgrade =
            AcceptsUpgradePacket(held) && board->CanPlantAt(column, row, held) == PlacementCode::Allowed;
        const bool cobHalf = held == COBCANNON && seedType == KERNELPULT && column > 0 &&
                             board->CanPlantAt(column - 1, row, held) == PlacementCode::Allowed;
        if (upgrade || cobHalf) {
            colour = GetPulseGrey(board->state.mainCounter, kUpgradePulsePeriod);
            return true;
        }
    }
    return false;
}

namespace {

/// The cursors that count as a garden tool for the tint: every kind but the empty hand, the carried plants, the
/// chocolate, the glove, the money sign and the wheelbarrow.
bool IsGardenToolCursor(CursorType kind) {
    switch (kind) {
        case CursorType::Normal:
        case CursorType::PlantFromGlove:
        case CursorType::PlantFromWheelbarrow:
        case CursorType::Chocolate:
        case CursorType::Glove:
        case CursorType::MoneySign:
        case CursorType::Wheelbarrow:
            return false;
        default:
            return true;
    }
}

}  // namespace

void Plant::TintForGardenTools(Reanimation& body) const {
    if (board == nullptr) return;
    for (const BoardTouch& touch : board->touches) {
        const CursorType kind = touch.cursor.cursorType;
        if (!IsGardenToolCursor(kind)) continue;
        const auto number = static_cast<int32_t>(kind);
        if (CanUseToolOn(number)) continue;
        if (seedType == FLOWERPOT) {
            const Plant* carried = board->GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition);
            if (carried != nullptr && carried != this && carried->CanUseToolOn(number)) {
                if (const Reanimation* carriedBody = carried->BodyReanim()) {
                    body.mColorOverride = carriedBody->mColorOverride;
                }
                continue;
            }
        }
        body.mColorOverride = kGloveGrey;
    }
}

void Plant::TintBodyReanim() {
    Reanimation* body = BodyReanim();
    if (!onBoard || body == nullptr) return;
    Kavo::Color colour = Kavo::Color::White;
    if (IsUpgradeHighlighted(colour)) {
        body->mColorOverride = colour;
        if (colour == kGloveGrey) {
            body->mEnableExtraAdditiveDraw = false;
            return;
        }
    } else {
        body->mColorOverride = seedType == EXPLODE_O_NUT ? kExplodeONutRed : Kavo::Color::White;
    }
    body->mEnableExtraAdditiveDraw = false;
    if (highlighted) {
        body->mColorOverride = Kavo::Color::White;
        body->mEnableExtraAdditiveDraw = true;
        body->mExtraAdditiveColor = Kavo::Color::White;
    }
    if (app != nullptr && app->mGameMode == GameMode::ZenGarden) {
        TintForGardenTools(*body);
    } else if (flashCountdown > 0) {
        const int32_t grey = static_cast<int32_t>(CurveValueAtTime(
            0, kFlashGreyPeriod, flashCountdown % kFlashGreyPeriod, kFlashGreyHigh, kFlashGreyLow, CurveType::UpDown));
        body->mColorOverride = Kavo::Color(grey, grey, grey);
        const int32_t alpha = static_cast<int32_t>(CurveValueAtTime(
            0, kFlashVeilPeriod, flashCountdown % kFlashVeilPeriod, 0.0f, kFlashVeilAlpha, CurveType::UpDown));
        body->mEnableExtraOverlayDraw = true;
        body->mExtraOverlayColor = Kavo::Color(255, 255, 255, alpha);
    } else if (glowCountdown > 0) {
        body->mEnableExtraAdditiveDraw = true;
        body->mExtraAdditiveColor = Kavo::Color::White;
    } else {
        body->mEnableExtraAdditiveDraw = false;
        body->mEnableExtraOverlayDraw = false;
    }
    body->UpdateTrackAttachments();
}
