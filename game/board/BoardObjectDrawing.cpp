/*
 * Draws the banner, coins, mowers, grid items and held items from their current state, mostly
 * without changing that state. Positions are kept in board units and scaled on the way out, while
 * touches and cursors are already in art pixels and are unscaled for grid questions. Where a
 * colour, clip, scale or shift must not reach the caller, a copy of the graphics context takes it.
 * Animations and particles are looked up by id on each draw, so one that has ended simply draws
 * nothing. For held items the board first copies the finger's place into its cursor, then draws in
 * a context moved there.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/FormattedText.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/objects/PictureDrawer.h"
#include "generated/resources/ResourceHandles.h"

// How the board's own objects look: the banner, the coins, the mowers, the grid items and what a finger holds.
// Each draws into the context it is given, at its own place on the board times the art scale.

namespace {

float Scaled(float value) {
    return ScaleByArtScaleF(value);
}

/// A translated copy of the context, put back when it goes.
Kavo::Graphics MovedBy(const Kavo::Graphics& g, float x, float y) {
    // The shift goes into a copy, so the caller's context keeps its own translation.
    Kavo::Graphics moved(g);
    moved.mTransX += x;
    moved.mTransY += y;
    return moved;
}

// Particles are drawn after the animation and so lie over it. Either id may be stale: TryGet then
// gives null and that part is skipped.
void DrawPoolEffects(Kavo::Graphics* g, PoolId reanimationId, PoolId particleId) {
    EffectSystem* effects = EffectSystem::Current();
    if (effects == nullptr) return;
    if (Reanimation* reanimation = effects->mReanimationHolder.mReanimations.TryGet(reanimationId))
        reanimation->Draw(g);
    if (ParticleSystem* particles = effects->mParticleHolder.mParticleSystems.TryGet(particleId))
        particles->Draw(g, true);
}

// ---- The banner's styles ----------------------------------------------------------------------------------------

struct BannerLook {
    // The defaults serve most styles: pale yellow text that pulses between alpha 192 and 255. A
    // low alpha of 255 turns the pulse off, and a box height of 0 means the text stands without a
    // dark strip.
    Kavo::Color color{253, 245, 173, 255};
    int32_t pulseLowAlpha = 192;
    int32_t textY = 0;
    int32_t boxHeight = 0;
    int32_t centerX = 0;
};

// Maps a style to its row, box and colour. Styles that differ in how long they stay can share one
// look, so a new style needs its own case here, or it is drawn at row 0 without a box.
BannerLook LookOf(MessageStyle style) {
    BannerLook look;
    look.centerX = kScreenWidth / 2;
    auto boxed = [&look](int32_t y, int32_t box) {
        look.textY = y;
        look.boxHeight = box;
    };
    switch (style) {
        case MessageStyle::TutorialLevel1:
        case MessageStyle::TutorialLevel1Stay:
            boxed(kMessageY1, kMessageBoxH1);
            break;
        case MessageStyle::TutorialLevel2:
        case MessageStyle::TutorialLater:
        case MessageStyle::TutorialLaterStay:
            boxed(kMessageY2, kMessageBoxH2);
            break;
        case MessageStyle::HintLong:
        case MessageStyle::HintFast:
        case MessageStyle::HintStay:
            boxed(kMessageY5, kMessageBoxH5);
            break;
        case MessageStyle::BigMiddle:
        case MessageStyle::BigMiddleFast:
        case MessageStyle::HintTall:
            boxed(kMessageY3, kMessageBoxH3);
            break;
        case MessageStyle::HintLowLong:
        case MessageStyle::HintLow:
        case MessageStyle::HintLowFast:
            boxed(kMessageY6, kMessageBoxH6);
            break;
        case MessageStyle::FlagsLine:
            look.color = Kavo::Color(255, 255, 255, 255);
            // No pulse here, because the flags line takes its alpha from FadeAlpha, which would
            // overwrite it.
            look.pulseLowAlpha = 255;
            look.textY = kMessageY8;
            break;
        case MessageStyle::HugeWave:
            look.color = Kavo::Color(255, 0, 0, 255);
            look.pulseLowAlpha = 255;
            look.textY = kMessageY9;
            break;
        case MessageStyle::SlotMachine:
            look.color = Kavo::Color(250, 250, 0, 255);
            // This style pulses far deeper than the rest and is centred on its own point instead
            // of the middle of the screen.
            look.pulseLowAlpha = 64;
            look.textY = kMessageWideY;
            look.centerX = kMessageWideX;
            break;
        case MessageStyle::ZenGarden:
            boxed(kMessageY10, kMessageBoxH8);
            break;
        case MessageStyle::Achievement:
            boxed(kMessageY4, kMessageBoxH4);
            break;
        case MessageStyle::HouseOfTerror:
            boxed(kMessageY7, kMessageBoxH7);
            break;
        case MessageStyle::None:
            break;
    }
    return look;
}

}  // namespace

// ---- The banner ----------------------------------------------------------------------------------------------------

Kavo::Font* MessageWidget::GetFont() const {
    return style == MessageStyle::SlotMachine ? FONT_HOUSEOFTERROR16 : FONT_HOUSEOFTERROR28;
}

void MessageWidget::Draw(Kavo::Graphics* g) {
    // Nothing is drawn once the message's time has run out, whatever text it still holds.
    if (remaining <= 0) return;
    BannerLook look = LookOf(style);
    Kavo::Font* font = GetFont();
    int32_t textY = static_cast<int32_t>(Scaled(static_cast<float>(kMessageYBase + look.textY)));
    // The banner can be drawn with no board; it then neither pulses nor shifts, and the flags line
    // is left out.
    Board* board = app != nullptr ? app->mBoard : nullptr;
    // The letter-by-letter style draws only through its letters' animations.
    if (style == MessageStyle::HugeWave) {
        DrawLetterEffects(g, font, look.color, textY);
        return;
    }
    Kavo::Color color = look.color;
    if (board != nullptr && look.pulseLowAlpha != 255) {
        // The level time modulo 75 drives one full swing, from the low alpha up to 255 and back,
        // each 75 ticks.
        color.mAlpha =
            CurveValueAtTimeInt(75, 0, board->state.levelTime % 75, look.pulseLowAlpha, 255, CurveType::UpDownEaseOut);
    }
    if (style == MessageStyle::FlagsLine) color.mAlpha = FadeAlpha();
    // Taken off the x positions below, so that the banner keeps its place on the screen when the
    // board itself is shifted.
    const int32_t boardX = board != nullptr ? board->mX : 0;
    const std::wstring shown = GetText();
    if (look.boxHeight > 0) {
        textY -= kMessageBoxTopPad;
        const int32_t left = board != nullptr ? -(kScreenMarginX + boardX) : 0;
        // The strip starts one margin to the left and is two margins wider than the screen, so it
        // reaches both edges.
        const Kavo::TRect<int32_t> box(left, textY, kScreenWidth + 2 * kScreenMarginX, look.boxHeight);
        g->SetColor(Kavo::Color(0, 0, 0, 128));
        g->FillRect(box);
        if (font != nullptr)
            DrawFormattedTextInRect(g, shown, box, font, color, TextJustify::CenterMiddle, false, true, true);
    } else if (font != nullptr) {
        // The area is a full screen wide around centerX, so centring the text in it puts the text
        // on centerX. Taking off the ascent makes textY the baseline of the first line, not its
        // top.
        const Kavo::TRect<int32_t> area(look.centerX - kScreenWidth / 2 - boardX, textY - font->GetAscent(),
                                        kScreenWidth, kScreenHeight);
        DrawFormattedTextInRect(g, shown, area, font, color, TextJustify::Center, false, true, true);
    }
    if (style == MessageStyle::FlagsLine && board != nullptr && app->IsSurvivalMode() &&
        board->challenge->stageCount > 0) {
        // At least 1, as it is the divisor on the next line. With 3 stages behind the player, 20
        // waves a stage and 10 waves a flag, the count is 3 * 20 / 10 = 6 flags.
        const int32_t perFlag = std::max(board->GetWavesPerFlag(), 1);
        const int32_t flags = board->challenge->stageCount * board->state.numWaves / perFlag;
        const std::wstring flagsText = app->GetFlagsCompletedString(flags);
        if (!flagsText.empty()) {
            // Uses the same alpha as the main line, so both fade together.
            DrawStringJustified(g, flagsText, kScreenWidth / 2 - boardX, textY + static_cast<int32_t>(Scaled(26.0f)),
                                FONT_HOUSEOFTERROR16, Kavo::Color(224, 187, 98, color.mAlpha), TextJustify::Center);
        }
    }
    // This style is boxed, so textY has already been raised to the top of the strip, and the icon
    // is placed from there.
    if (style == MessageStyle::Achievement && icon != nullptr) {
        g->DrawImage(const_cast<Kavo::Image*>(static_cast<const Kavo::Image*>(icon)), kMessageIconOffset.x,
                     textY - kMessageIconOffset.y);
    }
}

// ---- Coins -------------------------------------------------------------------------------------------------------

void Coin::Draw(Kavo::Graphics* g) {
    using enum CoinType;
    // Layers go from back to front: glow, attached effects, then the still picture. Several types
    // stop before the last layer.
    const Kavo::Color color = GetColor();
    g->SetColor(color);
    auto at = [this](float dx, float dy) { return std::pair(Scaled(posX + dx), Scaled(posY + dy)); };
    // Colouring is on just for the glow, so that it takes the coin's colour, and goes off again
    // before the attachment is drawn.
    auto glow = [&](float dx, float dy) {
        if (IMAGE_AWARDPICKUPGLOW == nullptr) return;
        const auto [x, y] = at(dx, dy);
        g->SetColorizeImages(true);
        DrawImageScaledF(g, IMAGE_AWARDPICKUPGLOW, x, y, scale, scale);
        g->SetColorizeImages(false);
    };
    if (coinType == Diamond) glow(-56, -66);
    if (coinType == GardenPresent) glow(-50, -64);
    // An award present glows only once it is being collected, unlike the garden present, which
    // glows throughout.
    if (coinType == AwardPresent && isBeingCollected) glow(-50, -64);
    if (coinType == Chocolate || coinType == AwardChocolate) glow(-56, -50);

    if (attachmentId != 0) Attachment::DrawById(attachmentId, g, false, false);

    // Resting silver and gold, diamonds and suns have no still picture; their look ends with the
    // attachment above. The silver and gold case further down is therefore reached only by coins
    // in motion or being collected.
    const bool restingMoney = (coinType == Silver || coinType == Gold) && landed && !isBeingCollected;
    if (restingMoney || coinType == Diamond || IsSun()) return;

    Kavo::Color shown = color;
    // An award pulses in grey until it is picked up, then returns to its plain colour.
    if (IsLevelAward() && !isBeingCollected) shown = GetPulseGrey(age, 75);
    g->SetColor(shown);

    Kavo::Image* image = nullptr;
    float dx = 0.0f;
    float dy = 0.0f;
    float imageScale = scale;
    switch (coinType) {
        case Silver:
        case Gold: {
            if (IMAGE_REANIM_COINGLOW != nullptr) {
                // The shine is centred on its point and drawn first, so the dollar picture lies
                // over it.
                const auto [x, y] = at(-14, -12);
                g->SetColorizeImages(true);
                DrawImageScaledCenteredF(g, IMAGE_REANIM_COINGLOW, x, y, scale, scale);
            }
            image = coinType == Silver ? IMAGE_REANIM_COIN_SILVER_DOLLAR : IMAGE_REANIM_COIN_GOLD_DOLLAR;
            dx = 8;
            dy = 10;
            break;
        }
        case FinalSeedPacket: {
            // The award packet's picture, tinted by the pulse and scaled about its middle as it glides.
            if (board == nullptr) return;
            Kavo::Image* picture = board->GetAwardPacketImage(usableSeedType);
            const float x = posX * static_cast<float>(kResolutionFactor);
            const float y = posY * static_cast<float>(kResolutionFactor);
            g->SetColorizeImages(true);
            DrawImageScaledCenteredF(g, picture, x, y, scale, scale);
            g->SetColorizeImages(false);
            return;
        }
        case UsableSeedPacket: {
            constexpr int32_t kBlinkWarningTicks = 300;
            int32_t grey = 255;
            // In the last 300 ticks before it disappears the packet blinks: 30 ticks at grey 192,
            // then 30 at 255. Being collected takes off another 96, which gives 96 or 159.
            if (disappearCounter >= GetDisappearTime() - kBlinkWarningTicks && age % 60 < 30) grey = 192;
            if (isBeingCollected) grey -= 96;
            Kavo::Graphics packet(*g);
            DrawSeedPacket(packet, Scaled(posX), Scaled(posY), usableSeedType, SeedType::None, 0.0f, grey, true, false,
                           true, true);
            return;
        }
        case GardenPresent:
        case AwardPresent: {
            // Once collected the present shows the plant it carries, in its pot.
            const ZenGarden* garden = app->GetZenGarden();
            // If there is no garden to draw the plant, a collected present falls through to the
            // closed box.
            if (isBeingCollected && garden != nullptr) {
                constexpr float kPresentPlantScale = 0.7f;
                garden->DrawPottedPlant(g, Scaled(posX) + static_cast<float>(kAwardPlantOffset.x),
                                        Scaled(posY) + static_cast<float>(kAwardPlantOffset.y), gardenPlant,
                                        kPresentPlantScale, true, false);
                return;
            }
            image = IMAGE_PRESENT;
            dy = -30;
            break;
        }
        case PresentMiniGames:
        case PresentPuzzleMode:
        case PresentMoreWays:
            // The open and the closed box are different pictures, so the offset has to change
            // together with the image.
            image = isBeingCollected ? IMAGE_PRESENTOPEN : IMAGE_PRESENT;
            dx = isBeingCollected ? -10.0f : 0.0f;
            dy = isBeingCollected ? -20.0f : -30.0f;
            break;
        case AwardPlainPresent:
            image = isBeingCollected ? IMAGE_PRESENTOPEN : IMAGE_PRESENT;
            dx = isBeingCollected ? -5.0f : -static_cast<float>(kPresentLiftX);
            dy = -30;
            break;
        case MoneyBag:
        case DiamondMoneyBag:
            // In quick play the bag vanishes as soon as it is collected.
            if (isBeingCollected && app->IsQuickPlayMode()) return;
            image = IMAGE_MONEYBAG_HI_RES;
            // The high-resolution picture is drawn at half size. The lift of 20 applies at full
            // scale alone, so it drops out as soon as the bag grows or shrinks.
            imageScale = scale * 0.5f;
            if (scale == 1.0f) dy = -20;
            break;
        case Chocolate:
        case AwardChocolate:
            image = IMAGE_CHOCOLATE;
            break;
        case Trophy:
            image = IMAGE_TROPHY_HI_RES;
            break;
        case Shovel:
            image = IMAGE_SHOVEL_HI_RES;
            imageScale = scale * 0.5f;
            break;
        case CarKeys:
            image = IMAGE_CARKEYS;
            break;
        case Almanac:
            image = IMAGE_ALMANAC;
            break;
        case Taco:
            image = IMAGE_TACO;
            break;
        case Bacon:
            image = IMAGE_BACON;
            break;
        case WateringCan:
            image = IMAGE_TROPHY_WATERINGCAN;
            break;
        case Note:
            image = IMAGE_ZOMBIE_NOTE_SMALL;
            break;
        default:
            break;
    }
    // Types without a case above end here with no still picture.
    if (image == nullptr) return;
    const auto [x, y] = at(dx, dy);
    g->SetColorizeImages(true);
    DrawImageCelScaledF(g, image, x, y, imageScale, imageScale, 0);
    g->SetColorizeImages(false);
}

// Keeps one packet picture and draws it again only when another seed is asked for, which spares
// drawing the whole packet each frame. The board owns the image. A call with a new seed repaints
// that same object, so a pointer handed out earlier shows the new packet too.
Kavo::DeviceImage* Board::GetAwardPacketImage(SeedType seed) {
    if (awardPacketImage != nullptr && seed == awardPacketSeed) return awardPacketImage.get();
    if (awardPacketImage == nullptr) {
        awardPacketImage = std::make_unique<Kavo::DeviceImage>();
        // The packet's corners are clear and its edges soft: the picture keeps its alpha. As a render target it is
        // drawn by the hardware device where there is one, as the screen is.
        awardPacketImage->SetTransparencyFlags(true, true);
        awardPacketImage->AddImageFlags(static_cast<uint32_t>(Kavo::ImageFlag::RenderTarget));
        awardPacketImage->Reset(kSeedPacketWidth, kSeedPacketHeight);
    }
    {
        Kavo::Graphics packet(awardPacketImage.get());
        // The image is reused, so it is cleared to transparent first; otherwise the last seed
        // would show through the soft edges. A hardware context clears its colour buffer, and
        // without one the bits are cleared directly.
        if (Kavo::Graphics3D* hardware = packet.Get3D()) {
            hardware->ClearColorBuffer(Kavo::Color(0, 0, 0, 0));
        } else {
            awardPacketImage->ClearBits();
        }
        DrawSeedPacket(packet, 0.0f, 0.0f, seed, SeedType::None, 0.0f, 255, true, false, true, false);
    }
    // The block above has closed the drawing context by now, so the commit takes in the finished
    // packet. The seed is noted last, once the picture matches it.
    awardPacketImage->CommitChanges();
    awardPacketSeed = seed;
    return awardPacketImage.get();
}

// ---- Mowers ------------------------------------------------------------------------------------------------------

void FenkMower::Draw(Kavo::Graphics* g) {
    if (!visible) return;
    // The whole dive counts here, as a machine in or entering the water casts no shadow. A
    // flattened one casts none either.
    const bool diving =
        poolDive == MowerDive::Diving || poolDive == MowerDive::InWater || poolDive == MowerDive::Surfacing;
    const bool driving = mowerState == MowerState::Triggered;
    const bool flattened = mowerState == MowerState::Squished;
    if (!diving && !flattened) {
        Kavo::Image* shadow = board->StageIsNight() ? IMAGE_RUDIVUHADOW2 : IMAGE_RUDIVUHADOW;
        float x = posX - 7.0f;
        // A higher altitude moves the shadow up along with the machine, since both subtract it
        // from posY.
        float y = posY - altitude + 47.0f;
        float scaleY = 1.0f;
        switch (mowerKind) {
            case MowerKind::PoolCleaner:
                x -= 17.0f;
                y -= 8.0f;
                break;
            case MowerKind::RoofCleaner:
                x -= 9.0f;
                if (!driving) y -= 36.0f;
                scaleY = 1.2f;
                break;
            case MowerKind::Mower:
                y -= 9.0f;
                if (!driving) x -= 8.0f;
                break;
        }
        if (shadow != nullptr) {
            DrawImageScaledF(g, shadow, Scaled(x) + UnscaleByArtScaleF(static_cast<float>(kMowerShadowOffset.x)),
                             Scaled(y) + UnscaleByArtScaleF(static_cast<float>(kMowerShadowOffset.y)), 1.0f, scaleY);
        }
    }
    float dx = 0.0f;
    float dy = 0.0f;
    bool clipped = false;
    // For the two cleaners the offset depends on whether they are driving, because a driving one
    // is drawn by its animation and a resting one from a cached picture.
    switch (mowerKind) {
        case MowerKind::PoolCleaner:
            dy = driving ? -7.0f : -33.0f;
            if (driving) dx = -10.0f;
            // Clipped while passing through the surface, but not during the stretch in the water
            // between.
            clipped = poolDive == MowerDive::Diving || poolDive == MowerDive::Surfacing;
            break;
        case MowerKind::RoofCleaner:
            dy = driving ? -4.0f : -40.0f;
            if (driving) dx = -10.0f;
            break;
        case MowerKind::Mower:
            dx = -8.0f;
            break;
    }
    Kavo::Graphics at = MovedBy(*g, Scaled(posX + 6.0f + dx), Scaled(posY - altitude - 14.0f + dy));
    // The clip's lower edge is 82 + altitude below the moved origin, and the origin itself is
    // raised by altitude. The two cancel: for a driving cleaner the edge stays at posY + 61,
    // however deep it sinks.
    if (clipped) {
        // Below the water line the cleaner is hidden.
        at.ClipRect(ScaleByArtScale(-50), ScaleByArtScale(-50), ScaleByArtScale(150),
                    ScaleByArtScale(132 + static_cast<int32_t>(altitude)));
    }
    Reanimation* reanimation = EffectSystem::Current() != nullptr
                                   ? EffectSystem::Current()->mReanimationHolder.mReanimations.TryGet(reanimId)
                                   : nullptr;
    // A driving or flattened mower whose animation can't be found falls back to the cached picture
    // below.
    if ((driving || flattened) && reanimation != nullptr) {
        reanimation->Draw(&at);
        return;
    }
    Kavo::Image* picture = mowerKind == MowerKind::PoolCleaner   ? IMAGE_CACHED_MOWER_1
                           : mowerKind == MowerKind::RoofCleaner ? IMAGE_CACHED_MOWER_2
                                                                 : IMAGE_CACHED_MOWER_0;
    if (picture != nullptr) at.DrawImageF(picture, Scaled(-20.0f), Scaled(19.0f));
}

// ---- Grid items ----------------------------------------------------------------------------------------------------

void GridItem::Draw(Kavo::Graphics* g) {
    // The corner of the item's cell, for types that sit in the grid. Brains use their own posX and
    // posY instead.
    const int32_t cellX = board->GridToPixelX(gridX, gridY);
    const int32_t cellY = board->GridToPixelY(gridX, gridY);
    switch (gridItemType) {
        case GridItemType::GraveStone:
            DrawGraveStone(g, cellX, cellY);
            break;
        case GridItemType::Crater:
            DrawCrater(g, cellX, cellY);
            break;
        case GridItemType::Ladder:
            if (IMAGE_REANIM_ZOMBIE_LADDER_5 != nullptr)
                DrawImageScaledF(g, IMAGE_REANIM_ZOMBIE_LADDER_5, Scaled(static_cast<float>(cellX + 25)),
                                 Scaled(static_cast<float>(cellY - 4)), 0.7f, 0.7f);
            break;
        case GridItemType::AquariumBrain:
            if (IMAGE_BRAIN != nullptr) g->DrawImageF(IMAGE_BRAIN, Scaled(posX), Scaled(posY));
            break;
        case GridItemType::Vase:
            DrawVase(g, cellX, cellY);
            break;
        case GridItemType::IZombieBrain:
            DrawBrain(g);
            break;
        case GridItemType::ZenPet:
            // The garden draws the pet by itself, and the return leaves out the effects pass at
            // the end.
            if (ZenGarden* garden = app != nullptr ? app->GetZenGarden() : nullptr) garden->DrawPet(g, *this);
            return;
        default:
            break;
    }
    // Runs for types without a case too, so an item made up of effects alone is still seen.
    DrawPoolEffects(g, gridItemReanimID, gridItemParticleID);
}

// Draws the stone as it comes out of the ground, with gridItemCounter running from 0 to 100. At
// 100 the full picture stands; at 50 rise is 500, so half the stone is up while the mound is
// already at full height. A counter of 0 draws nothing.
void GridItem::DrawGraveStone(Kavo::Graphics* g, int32_t cellX, int32_t cellY) {
    if (gridItemCounter <= 0 || IMAGE_TOMBSTONES == nullptr) return;
    // Clamped so that an item outside the grid can't index past the per-cell tables. Those tables
    // keep a cell's stone and its jitter the same from frame to frame.
    const size_t column = static_cast<size_t>(std::clamp(gridX, 0, kGridColumns - 1));
    const size_t row = static_cast<size_t>(std::clamp(gridY, 0, kGridRows - 1));
    const int32_t value = board->state.cellRandom[column][row];
    const int32_t jitterX = board->state.cellJitter[column][row][0];
    const int32_t jitterY = board->state.cellJitter[column][row][1];
    const int32_t celWidth = UnscaleByArtScale(IMAGE_TOMBSTONES->GetCelWidth());
    const int32_t celHeight = UnscaleByArtScale(IMAGE_TOMBSTONES->GetCelHeight());
    // A cell value of 7 gives column 2 and row 3. The two tests after it replace the row, and the
    // top grid row comes last, so there it wins even over a special stone.
    const int32_t celColumn = value % 5;
    int32_t celRow = value % 2 + 2;
    if (gridItemState == static_cast<int32_t>(GridItemState::GraveStoneSpecial)) celRow = 0;
    if (gridY == 0) celRow = 1;
    const int32_t rise = CurveValueAtTimeInt(0, 100, gridItemCounter, 1000, 0, CurveType::DoubleSmoothstep);
    int32_t height = CurveValueAtTimeInt(0, 1000, rise, celHeight, 0, CurveType::DoubleSmoothstep);
    // Trims up to 14 units from the foot of the stone while it rises; at rise 0 nothing is trimmed
    // and the whole picture stands.
    const int32_t sink = CurveValueAtTimeInt(0, 50, rise, 0, 14, CurveType::DoubleSmoothstep);
    const int32_t mound = CurveValueAtTimeInt(500, 1000, rise, celHeight, 0, CurveType::DoubleSmoothstep);
    const int32_t x = cellX - 4 + jitterX;
    // Taking off the height moves the top edge up while the foot stays on the ground line.
    int32_t y = cellY - 12 + celHeight + jitterY - height;
    int32_t shown = height - sink;
    if (Plant* buster = board->GetTopPlantAt(gridX, gridY, TopPlant::EatingOrder);
        buster != nullptr && buster->state == RudivUtate::GRAVEBUSTER_EAT) {
        // While it is being eaten the stone sinks by 10 units at first and 40 at the end; half
        // way, at 200 ticks, it is 25. The top moves down by as much as the visible height
        // shrinks, so the foot stays put.
        const auto lower =
            static_cast<int32_t>(CurveValueAtTime(400, 0, buster->stateCountdown, 10.0f, 40.0f, CurveType::Linear));
        y += lower;
        shown -= lower;
    }
    // At the start the height can be less than the trimmed part, which makes this negative, and no
    // stone is drawn yet.
    if (shown > 0) {
        const Kavo::TRect<int32_t> source(ScaleByArtScale(celWidth * celColumn), ScaleByArtScale(celHeight * celRow),
                                          ScaleByArtScale(celWidth), ScaleByArtScale(shown));
        g->DrawImage(IMAGE_TOMBSTONES, ScaleByArtScale(x), ScaleByArtScale(y), source);
    }
    if (mound >= kTombstoneRiseHeight && IMAGE_TOMBSTONE_MOUNDS != nullptr) {
        // The mound appears only once it has outgrown kTombstoneRiseHeight, and just the part
        // beyond that is shown.
        const int32_t moundShown = mound - kTombstoneRiseHeight;
        const Kavo::TRect<int32_t> source(ScaleByArtScale(celWidth * celColumn), ScaleByArtScale(celHeight * celRow),
                                          ScaleByArtScale(celWidth), ScaleByArtScale(moundShown));
        g->DrawImage(IMAGE_TOMBSTONE_MOUNDS, ScaleByArtScale(x), ScaleByArtScale(y - mound + kTombstoneMoundOffset),
                     source);
    }
}

// The counter runs down: below 9000 ticks the crater looks worn, and over the last 25 it fades
// out. Pool and roof pictures hold the worn look in their second column; on the ground that is a
// picture of its own, and the second column is for night.
void GridItem::DrawCrater(Kavo::Graphics* g, int32_t cellX, int32_t cellY) {
    constexpr int32_t kCraterWornTicks = 9000;
    constexpr int32_t kCraterFadeTicks = 25;
    float x = static_cast<float>(cellX - 8);
    float y = static_cast<float>(cellY + 20);
    const bool worn = gridItemCounter < kCraterWornTicks;
    Kavo::Image* picture = nullptr;
    int32_t celColumn = 0;
    if (board->IsPoolCell(gridX, gridY)) {
        picture = board->StageIsNight() ? IMAGE_CRATER_WATER_NIGHT : IMAGE_CRATER_WATER_DAY;
        // Bobs by 2 units up and down once in 200 ticks. Neighbouring rows move half a cycle apart
        // and neighbouring columns an eighth, so the craters don't rise and fall together.
        const double phase = gridY * std::numbers::pi + gridX * std::numbers::pi / 4.0 +
                             board->state.levelTime * 2.0 * std::numbers::pi / 200.0;
        y += static_cast<float>(2.0 * std::sin(phase));
        if (worn) celColumn = 1;
    } else if (board->StageHasRoof()) {
        // Columns 0 to 4 use the left roof picture, 5 and up the centre one, each with its own
        // offset.
        if (gridX >= 5) {
            picture = IMAGE_CRATER_ROOF_CENTER;
            x += 18.0f;
            y -= 9.0f;
        } else {
            picture = IMAGE_CRATER_ROOF_LEFT;
            x += 16.0f;
            y -= 16.0f;
        }
        if (worn) celColumn = 1;
    } else {
        picture = worn ? IMAGE_CRATER_FADING : IMAGE_CRATER;
        if (board->StageIsNight()) celColumn = 1;
    }
    if (picture == nullptr) return;
    Kavo::Graphics crater(*g);
    if (gridItemCounter < kCraterFadeTicks) {
        crater.SetColorizeImages(true);
        // Alpha falls evenly with the counter, from 255 at 25 ticks to 0 at the end.
        crater.SetColor(Kavo::Color(
            255, 255, 255, CurveValueAtTimeInt(kCraterFadeTicks, 0, gridItemCounter, 255, 0, CurveType::Linear)));
    }
    // Keeps the chosen column inside the picture: one with a single cel is drawn with cel 0 even
    // when worn or at night.
    const int32_t cels = std::max(picture->GetCelCount(), 1);
    crater.DrawImageCel(picture, static_cast<int32_t>(Scaled(std::round(x))),
                        static_cast<int32_t>(Scaled(std::round(y))), std::min(celColumn, cels - 1), 0);
}

// A see-through vase is built in layers: row 0 of the picture behind, then the content, then row 1
// in front at a lower alpha. An opaque one needs the front alone.
void GridItem::DrawVase(Kavo::Graphics* g, int32_t cellX, int32_t cellY) {
    Kavo::Image* pot = IMAGE_SCARY_POT;
    if (pot == nullptr) return;
    const float x = Scaled(static_cast<float>(cellX - 5));
    const float y = Scaled(static_cast<float>(cellY - 15));
    // Turns the state into one of three picture columns, counted from VaseFirst; a state outside
    // that range takes the nearest one.
    const int32_t column = std::clamp(gridItemState - static_cast<int32_t>(GridItemState::VaseFirst), 0, 2);
    Kavo::Graphics front(*g);
    if (transparentCounter > 0) {
        g->DrawImageCel(pot, static_cast<int32_t>(x), static_cast<int32_t>(y), column, 0);
        // The content shows through while the pot is see-through; the seed's picture stands for a packet.
        const PictureDrawer* drawer = app != nullptr ? app->mPictureDrawer.get() : nullptr;
        if (drawer != nullptr && scaryPotType == 1) {
            Kavo::Graphics content(*g);
            // Scales about the spot where the content sits, so it shrinks in place instead of
            // drifting towards the screen's corner.
            content.SetScale(0.55f, 0.55f, x + Scaled(24.0f), y + Scaled(24.0f));
            drawer->DrawSeedPicture(&content, x + Scaled(24.0f + 32.0f), y + Scaled(24.0f + 70.0f), seedType, 0, true);
        } else if (drawer != nullptr && scaryPotType == 2) {
            Kavo::Graphics content(*g);
            float scale = 0.4f;
            float ox = 33.0f;
            float oy = 19.0f;
            // These two don't fit the common placing: the football zombie is moved up and left,
            // and the gargantuar is also drawn smaller.
            if (zombieType == ZombieType::FOOTBALL_ZOMBIE) {
                ox = 16.0f;
                oy = 1.0f;
            } else if (zombieType == ZombieType::GARGANTUAR) {
                scale = 0.3f;
                ox = 26.0f;
                oy = 15.0f;
            }
            content.SetScale(scale, scale, x + Scaled(ox), y + Scaled(oy));
            drawer->DrawZombiePicture(&content, x + Scaled(ox), y + Scaled(oy), zombieType);
        }
        front.SetColorizeImages(true);
        // The longer the vase has been see-through, the fainter its front: alpha 58 at a counter
        // of 50, about 156 at 25, and back to 255 as the counter reaches 0.
        front.SetColor(
            Kavo::Color(255, 255, 255, CurveValueAtTimeInt(0, 50, transparentCounter, 255, 58, CurveType::Linear)));
    }
    front.DrawImageCel(pot, static_cast<int32_t>(x), static_cast<int32_t>(y), column, 1);
    // A second pass over the front in additive mode brightens the vase without a picture of its
    // own.
    if (highlighted) {
        Kavo::Graphics glow(*g);
        glow.SetDrawMode(Kavo::DrawMode::Additive);
        glow.SetColorizeImages(true);
        if (transparentCounter == 0) glow.SetColor(Kavo::Color(255, 255, 255, 196));
        glow.DrawImageCel(pot, static_cast<int32_t>(x), static_cast<int32_t>(y), column, 1);
    }
}

void GridItem::DrawBrain(Kavo::Graphics* g) {
    if (IMAGE_BRAIN == nullptr) return;
    if (gridItemState == static_cast<int32_t>(GridItemState::BrainSquished)) {
        // A squished brain is the same picture at a quarter of its height, moved down 20 units so
        // that it lies near the ground.
        DrawImageScaledF(g, IMAGE_BRAIN, Scaled(posX), Scaled(posY + 20.0f), 1.0f, 0.25f);
        return;
    }
    constexpr int32_t kAdviceIZombieBrains = 56;
    Kavo::Graphics brain(*g);
    // The brains pulse while the advice about them is on screen, to show what the text means.
    if (board->state.adviceId == kAdviceIZombieBrains && board->messageWidget->IsBeingDisplayed()) {
        brain.SetColorizeImages(true);
        brain.SetColor(GetPulseGrey(board->state.levelTime, 75));
    }
    brain.DrawImageF(IMAGE_BRAIN, Scaled(posX), Scaled(posY));
    if (transparentCounter > 0) {
        Kavo::Graphics glow(*g);
        glow.SetDrawMode(Kavo::DrawMode::Additive);
        glow.SetColorizeImages(true);
        // The glow fades with the counter: full from 85 up, alpha 60 at a counter of 20.
        glow.SetColor(Kavo::Color(255, 255, 255, std::clamp(3 * transparentCounter, 0, 255)));
        glow.DrawImageF(IMAGE_BRAIN, Scaled(posX), Scaled(posY));
    }
}

// ---- What the fingers hold -------------------------------------------------------------------------------------

void Board::DrawHeldItems(Kavo::Graphics* g) {
    const auto fieldLeft = static_cast<int32_t>(Scaled(static_cast<float>(kBoardFieldLeft)));
    const auto fieldTop = static_cast<int32_t>(Scaled(static_cast<float>(kBoardFieldTop)));
    for (BoardTouch& touch : touches) {
        HeldItemCursor& cursor = touch.cursor;
        // The mallet stays visible with no finger down; other held items need a live touch.
        const bool held = touch.touchId != 0 || cursor.cursorType == CursorType::Mallet;
        bool drawn = false;
        if (app->mGameMode == GameMode::ZenGarden) {
            // In the garden a touch is required whatever the cursor holds, and it must lie inside
            // the garden's area, edges included.
            drawn = touch.touchId != 0 && touch.x >= kZenGardenAreaLeft && touch.x <= kZenGardenAreaRight &&
                    touch.y >= kZenGardenAreaTop && touch.y <= kZenGardenAreaBottom;
        } else {
            drawn = held && touch.x >= fieldLeft && touch.y >= fieldTop;
        }
        if (!drawn) continue;
        // The cursor takes this frame's finger position before drawing, because the methods below
        // read it from there.
        cursor.x = touch.x;
        cursor.y = touch.y;
        // Touches are already in art pixels, so the shift is not scaled again.
        Kavo::Graphics at = MovedBy(*g, static_cast<float>(cursor.x), static_cast<float>(cursor.y));
        DrawHeldCursor(&at, cursor);
    }
}

// The context already stands at the finger, so 0, 0 is the touch point. The cursor's own x and y
// serve for questions about the field and the bank, not for placing the picture.
void Board::DrawHeldCursor(Kavo::Graphics* g, const HeldItemCursor& cursor) {
    const bool inField =
        UnscaleByArtScale(cursor.x) >= kBoardFieldLeft && UnscaleByArtScale(cursor.y) >= kBoardFieldTop;
    switch (cursor.cursorType) {
        case CursorType::Shovel: {
            // Not drawn once the shovel has been used or while the finger is outside the field.
            if (cursor.consumed || !inField || IMAGE_SHOVEL_HI_RES == nullptr) return;
            // A 40 tick swing between 0 and half the picture's width. Used for both x and y, it
            // moves the shovel up and to the right and back, with its lower left corner starting
            // at the finger.
            const int32_t bob = static_cast<int32_t>(
                CurveValueAtTime(0, 39, state.mainCounter % 40, 0.0f,
                                 static_cast<float>(IMAGE_SHOVEL_HI_RES->GetWidth()) / 2.0f, CurveType::UpDownEaseOut));
            g->DrawImage(IMAGE_SHOVEL_HI_RES, bob, -bob - IMAGE_SHOVEL_HI_RES->GetHeight());
            return;
        }
        case CursorType::Mallet:
            if (EffectSystem* effects = EffectSystem::Current()) {
                if (Reanimation* hammer = effects->mReanimationHolder.mReanimations.TryGet(cursor.hammerReanimId))
                    hammer->Draw(g);
            }
            return;
        case CursorType::CobCannonTarget:
            if (!inField || IMAGE_COBCANNON_TARGET == nullptr) return;
            g->SetColorizeImages(true);
            g->SetColor(Kavo::Color(255, 255, 255, 127));
            // Half the size off each side puts the target's middle on the finger.
            g->DrawImage(IMAGE_COBCANNON_TARGET, -IMAGE_COBCANNON_TARGET->GetWidth() / 2,
                         -IMAGE_COBCANNON_TARGET->GetHeight() / 2);
            g->SetColorizeImages(false);
            return;
        case CursorType::PlantFromBank:
        case CursorType::PlantFromPickup: {
            constexpr float kHeldScale = 1.2f;
            const PictureDrawer* drawer = app->mPictureDrawer.get();
            if (drawer == nullptr) return;
            Kavo::Graphics seed(*g);
            seed.SetColorizeImages(true);
            SeedType shown = cursor.seedType;
            float scale = kHeldScale;
            Kavo::Color tint(255, 255, 255, 127);
            // Both special nuts borrow the wall-nut's picture: one is tinted red, the other drawn
            // at twice the usual held size.
            if (shown == SeedType::EXPLODE_O_NUT) {
                shown = SeedType::WALLNUT;
                tint = Kavo::Color(255, 64, 64, 127);
            } else if (shown == SeedType::GIANT_WALLNUT) {
                shown = SeedType::WALLNUT;
                scale = 2.4f;
            }
            seed.SetColor(tint);
            // Scaling about the context's translation keeps the finger as the fixed point, so a
            // larger plant grows around it.
            seed.SetScale(scale, scale, seed.mTransX, seed.mTransY);
            drawer->DrawSeedPicture(&seed, 0.0f, Scaled(40.0f) * scale, shown, 0, true);
            return;
        }
        case CursorType::PlantFromGlove:
        case CursorType::Wheelbarrow:
            if (IsHeldGardenItemShown(cursor)) DrawHeldGardenPlant(g, cursor);
            return;
        case CursorType::WateringCan:
        case CursorType::Fertilizer:
        case CursorType::BugSpray:
        case CursorType::Phonograph:
        case CursorType::Chocolate:
        case CursorType::Glove:
        case CursorType::MoneySign:
            if (IsHeldGardenItemShown(cursor)) DrawHeldGardenTool(g, cursor);
            return;
        default:
            return;
    }
}

// False once the tool has been used or while the finger is over the bank. The bank's left and top
// edges count as inside, its right and bottom edges as outside.
bool Board::IsHeldGardenItemShown(const HeldItemCursor& cursor) const {
    // Over the tool bank the tool is back in its slot.
    const Kavo::TRect<int32_t> bank = GetZenToolBankSize();
    const bool overBank =
        cursor.x >= bank.x && cursor.x < bank.x + bank.width && cursor.y >= bank.y && cursor.y < bank.y + bank.height;
    return !cursor.consumed && !overBank;
}

void Board::DrawHeldGardenTool(Kavo::Graphics* g, const HeldItemCursor& cursor) {
    // A held tool, larger than in its slot and a little see-through, standing on the finger.
    constexpr float kHeldToolScale = 1.4f;
    Kavo::Graphics held(*g);
    held.SetColorizeImages(true);
    held.SetColor(Kavo::Color(255, 255, 255, 224));
    const ZenGarden* garden = app->GetZenGarden();
    // With the golden can owned, the plain can is never reached. The ring keeps its own size,
    // while the can gets the held scale.
    if (cursor.cursorType == CursorType::WateringCan && garden != nullptr && garden->IsGoldenCanOwned()) {
        // The golden can waters an area: its ring is centred on the finger, the can stands at its right.
        if (Kavo::Image* ring = IMAGE_ZEN_GOLDTOOLRETICLE) {
            held.DrawImageF(ring, -static_cast<float>(ring->GetWidth()) / 2.0f,
                            -static_cast<float>(ring->GetHeight()) / 2.0f);
        }
        if (Kavo::Image* can = IMAGE_REANIM_ZENGARDEN_WATERINGCAN1_GOLD) {
            // A y of minus the scaled height, with x at 0, puts the can's lower left corner on the
            // finger.
            DrawImageScaledF(&held, can, 0.0f, -static_cast<float>(can->GetHeight()) * kHeldToolScale, kHeldToolScale,
                             kHeldToolScale);
        }
        return;
    }
    Kavo::Image* image = nullptr;
    Kavo::TPoint<int32_t> offset{0, 0};
    switch (cursor.cursorType) {
        case CursorType::WateringCan:
            image = IMAGE_REANIM_ZENGARDEN_WATERINGCAN1;
            offset.y = kCursorWateringCanOffsetY;
            break;
        case CursorType::Fertilizer:
            image = IMAGE_REANIM_ZENGARDEN_FERTILIZER_BAG1;
            offset = kCursorFertilizerOffset;
            break;
        case CursorType::BugSpray:
            image = IMAGE_REANIM_ZENGARDEN_BUGSPRAY_BOTTLE_SHOP;
            offset = kCursorBugSprayOffset;
            break;
        // The phonograph and the tools after it keep the zero offset, so they stand centred right
        // on the finger.
        case CursorType::Phonograph:
            image = IMAGE_PHONOGRAPH;
            break;
        case CursorType::Chocolate:
            image = IMAGE_CHOCOLATE;
            break;
        case CursorType::Glove:
            image = IMAGE_ZEN_GARDENGLOVE;
            break;
        case CursorType::MoneySign:
            image = IMAGE_ZEN_MONEYSIGN;
            break;
        default:
            break;
    }
    if (image == nullptr) return;
    // The offsets are in the held picture's own scale: its centre at offset x, its bottom at offset y.
    const float width = static_cast<float>(image->GetWidth()) * kHeldToolScale;
    const float height = static_cast<float>(image->GetHeight()) * kHeldToolScale;
    // A picture 50 wide and 60 high with no offset becomes 70 by 84 and is drawn at -35, -84:
    // centred, with its foot on the finger.
    DrawImageScaledF(&held, image, static_cast<float>(offset.x) * kHeldToolScale - width / 2.0f,
                     static_cast<float>(offset.y) * kHeldToolScale - height, kHeldToolScale, kHeldToolScale);
}

void Board::DrawHeldGardenPlant(Kavo::Graphics* g, const HeldItemCursor& cursor) {
    // What the glove or the wheelbarrow carries, larger than on the ground and a little see-through.
    constexpr float kHeldToolScale = 1.4f;
    constexpr float kBarrowPlantScale = 0.7f;
    ZenGarden* garden = app->GetZenGarden();
    if (garden == nullptr) return;
    Kavo::Graphics held(*g);
    held.SetColorizeImages(true);
    held.SetColor(Kavo::Color(255, 255, 255, 224));
    auto drawBottomCentred = [&held](Kavo::Image* image) {
        if (image == nullptr) return;
        const float width = static_cast<float>(image->GetWidth()) * kHeldToolScale;
        const float height = static_cast<float>(image->GetHeight()) * kHeldToolScale;
        DrawImageScaledF(&held, image, -width / 2.0f, -height, kHeldToolScale, kHeldToolScale);
    };
    // The barrow is drawn first and the plant over it. With nothing loaded the barrow stands
    // alone.
    if (cursor.cursorType == CursorType::Wheelbarrow) {
        drawBottomCentred(IMAGE_ZEN_WHEELBARROW);
        const PottedPlant* plant = garden->GetWheelbarrowPlant();
        if (plant == nullptr || IMAGE_ZEN_WHEELBARROW == nullptr) return;
        // The plant's size follows its growth: stage 1 gives 0.4, stage 2 gives 0.45 and the
        // others 0.5. The last makes 1.4 * 0.7 * 0.5 = 0.49 in all.
        const float sizeScale = plant->stage == 1 ? 0.4f : plant->stage == 2 ? 0.45f : 0.5f;
        // The same corner drawBottomCentred used for the barrow, so the plant's offset counts from
        // the picture's top left and both move together.
        const float left = -static_cast<float>(IMAGE_ZEN_WHEELBARROW->GetWidth()) * kHeldToolScale / 2.0f;
        const float top = -static_cast<float>(IMAGE_ZEN_WHEELBARROW->GetHeight()) * kHeldToolScale;
        garden->DrawPottedPlant(&held, left + static_cast<float>(kCursorRudivUcaleOffset.x) * kHeldToolScale,
                                top + static_cast<float>(kCursorRudivUcaleOffset.y) * kHeldToolScale, *plant,
                                kHeldToolScale * kBarrowPlantScale * sizeScale, true, false);
        return;
    }
    // The cursor holds an id, not a pointer, so a plant that is gone gives null. With no plant or
    // no garden record, the bare glove is shown.
    const Plant* plant = plants.TryGet(cursor.gardenPlantId);
    const PottedPlant* record = plant != nullptr ? garden->RecordOf(*plant) : nullptr;
    if (record == nullptr) {
        drawBottomCentred(IMAGE_ZEN_GARDENGLOVE);
        return;
    }
    // The aquarium holds no pots, and the mushroom garden pots only its water plants.
    const auto background = static_cast<BackgroundType>(state.background);
    const bool potted =
        background != BackgroundType::Aquarium &&
        (background != BackgroundType::MushroomGarden || Plant::IsAquatic(static_cast<SeedType>(record->seedType)));
    const int32_t ux = UnscaleByArtScale(cursor.x);
    const int32_t uy = UnscaleByArtScale(cursor.y);
    const int32_t column = PixelToGridX(ux, uy);
    const int32_t row = PixelToGridY(ux, uy);
    float x = static_cast<float>(kCursorPottedPlantOffset.x);
    float y = static_cast<float>(kCursorPottedPlantOffset.y);
    // A -1 in either means the finger is off the grid, and the plant then hangs at its usual
    // offset from the finger.
    if (column != -1 && row != -1) {
        // Over a cell the plant shows where it would stand.
        x = Scaled(static_cast<float>(GridToPixelX(column, row))) + static_cast<float>(kCursorPottedPlantCellOffset.x) -
            static_cast<float>(cursor.x);
        // The context is already moved to the finger, so the cursor is taken off again. A cell at
        // 300 with the finger at 320 and no offset gives -20, which lands on 300.
        y = Scaled(static_cast<float>(GridToPixelY(column, row))) + static_cast<float>(kCursorPottedPlantCellOffset.y) -
            static_cast<float>(cursor.y);
    }
    // Draws from the garden's record, at the held scale, wherever the position above came from.
    garden->DrawPottedPlant(&held, x, y, *record, kHeldToolScale, potted, false);
}

// Goes through the touches one by one, so several fingers can each show a highlight. The garden
// shows none, nor does the mallet in whack levels.
void Board::DrawPlacementHighlights(Kavo::Graphics* g) {
    if (app->mGameMode == GameMode::ZenGarden) return;
    const auto fieldLeft = static_cast<int32_t>(Scaled(static_cast<float>(kBoardFieldLeft)));
    const auto fieldTop = static_cast<int32_t>(Scaled(static_cast<float>(kBoardFieldTop)));
    for (BoardTouch& touch : touches) {
        if (touch.touchId == 0) continue;
        HeldItemCursor& cursor = touch.cursor;
        if (cursor.cursorType == CursorType::Mallet && app->IsWhackAZombieLevel()) continue;
        if (touch.x < fieldLeft || touch.y < fieldTop) continue;
        // The touch becomes the active one and its cursor is brought up to date before the
        // highlight is worked out. Afterwards activeTouch stays on the last finger that got this
        // far.
        activeTouch = &touch;
        cursor.x = touch.x;
        cursor.y = touch.y;
        DrawPlacementHighlight(g, cursor);
    }
}

// Marks the row and the column through the target cell as a cross, then the cell itself. An empty
// cursor and the mallet have no target.
void Board::DrawPlacementHighlight(Kavo::Graphics* g, const HeldItemCursor& cursor) {
    if (cursor.cursorType == CursorType::Normal || cursor.cursorType == CursorType::Mallet) return;
    const int32_t ux = UnscaleByArtScale(cursor.x);
    const int32_t uy = UnscaleByArtScale(cursor.y);
    int32_t column = -1;
    int32_t row = -1;
    if (cursor.cursorType == CursorType::PlantFromBank || cursor.cursorType == CursorType::PlantFromPickup) {
        if (cursor.consumed) return;
        // Planting uses its own pixel-to-cell mapping, which takes the seed into account, so the
        // cell can differ from the one plainly under the finger. A cell that would refuse the
        // plant gets no highlight.
        column = PlantingPixelToGridX(ux, uy, cursor.seedType);
        row = PlantingPixelToGridY(ux, uy, cursor.seedType);
        if (CanPlantAt(column, row, cursor.seedType) != PlacementCode::Allowed) return;
    } else {
        column = PixelToGridX(ux, uy);
        row = PixelToGridY(ux, uy);
        HitResult hit;
        const bool clickable = CanClickAt(cursor.x, cursor.y, hit);
        // The shovel shows a target only over something it can click, and a coin doesn't count as
        // that.
        if (cursor.cursorType == CursorType::Shovel && (cursor.consumed || !clickable || hit.kind == HitKind::Coin))
            return;
    }
    // Catches a finger that is off the grid before the indices are used for drawing.
    if (row < 0 || column < 0 || GridToPixelY(column, row) < 0) return;
    Kavo::Graphics board(*g);
    // The clip is lifted on the copy alone, so the cross can cover the whole field while the
    // caller's clip stays.
    board.ClearClipRect();
    // Pool and fog fields have six rows, the others five.
    const int32_t rows = StageHasPool() || StageHasFog() ? 6 : 5;
    for (int32_t i = 0; i < kGridColumns; ++i) HighlightCell(&board, i, row, false);
    for (int32_t j = 0; j < rows; ++j) {
        // The target row is left out because the loop above has already marked this column's cell
        // there; a second pass would mark it twice.
        if (j != row) HighlightCell(&board, column, j, false);
    }
    // Comes last, so the stronger mark lies over the plain one the row loop gave this cell.
    HighlightCell(&board, column, row, true);
}
