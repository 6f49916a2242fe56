// Drawing a zombie: its body with the tints of its state, the shield layer, ice, butter, shadow, the bungee's cord
// and target, the bobsled, the dancer's spotlight and the effects riding on it. Drawing reads the zombie only.

#include <algorithm>
#include <string_view>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "game/objects/zombies/ZombieDrawing.h"
#include "generated/resources/ResourceHandles.h"

using enum ZombieType;
using P = ZombiePhase;

namespace {

// Layout values of the 1024x768 art, scaled when drawn.
constexpr float kButterLift = 6.0f;
// DrawBungeeCord adds this to the cord x passed in and takes off 4 divided by drawScale: from
// DrawBungee's -22 at scale 1 the tiles start at -22 + 61 - 4 = 35.
constexpr float kBungeeCordX = 61.0f;
// A plant held by a bungee hangs this far below it; spikes on the way up, and a plant on a roof's slope, sit apart.
constexpr float kHeldPlantDrop = 30.0f;
constexpr float kHeldSpikesLift = 34.0f;
constexpr float kHeldOnRoofSlopeDrop = 10.0f;
// Compared with <=, so columns 0 to 4 count as slope and column 5 is the first flat one.
constexpr int32_t kRoofSlopeLastColumn = 4;
constexpr float kSpotlightX = -30.0f;
constexpr float kSpotlightScale = 4.0f;
constexpr float kSpotlightBeamY = -620.0f;
constexpr float kSpotlightPoolY = 60.0f;
// Added after scaling in ClipInHouse, so unlike the values above it is already in screen pixels.
constexpr int32_t kHouseClipStart = 220;

// A clipHeight of -100 or less means the body is not cut off; the tests use a strict greater-than.
constexpr int32_t kNoClip = -100;
constexpr int32_t kBossPulsePeriod = 40;

// DancerSpotlightColor takes its index modulo 5, so the length of this array and that divisor must
// change together.
constexpr std::array<Kavo::Color, 5> kSpotlightColors = {
    Kavo::Color{250, 250, 160}, Kavo::Color{114, 234, 170}, Kavo::Color{216, 126, 202},
    Kavo::Color{90, 110, 140},  Kavo::Color{240, 90, 130},
};

float Scaled(float value) {
    return value * kArtScale;
}

// The cast drops the fraction towards zero, so negative edges move right or down by up to a pixel
// rather than left or up.
int32_t ScaledInt(float value) {
    return static_cast<int32_t>(value * kArtScale);
}

bool IsGargantuar(ZombieType type) {
    return type == GARGANTUAR || type == REDEYED_GARGANTUAR;
}

bool HasAnyShield(const Zombie& zombie) {
    return zombie.shieldType != ShieldType::None;
}

bool IsBossLevel(const Zombie& zombie) {
    return zombie.app != nullptr && zombie.app->IsFinalBossLevel();
}

/// The bungee cord image is a content item; a missing one is said once, by name.
Kavo::Image* BungeeCordImage() {
    // Static, so the log line appears once per run and not on every frame for every bungee.
    static bool reported = false;
    if (IMAGE_BUNGEECORD == nullptr && !reported) {
        reported = true;
        Kavo::LogLine("zombie drawing: image IMAGE_BUNGEECORD is missing; bungee cords are not drawn");
    }
    return IMAGE_BUNGEECORD;
}

}  // namespace

Zombie::~Zombie() {
    // Effects riding on the zombie are held by id, so they are ended here rather than left to run
    // on without their carrier.
    Attachment::DieById(attachmentId);
    // The pool may be freeing its other zombies too: only this zombie's own loop is stopped.
    StopLoopSound();
}

// A negative countdown means no fade and keeps the alpha given. From 10 down it fades out: 10
// gives 255, 5 gives 127 and 0 gives 0, so zero is fully transparent and not "off".
Kavo::Color ZombieBodyAlpha(const Zombie& zombie, Kavo::Color color) {
    if (zombie.bodyFadeCountdown >= 0) color.mAlpha = std::clamp(zombie.bodyFadeCountdown * 255 / 10, 0, 255);
    return color;
}

// The first state that matches wins: burning, then a boss under a tenth of its health, hypnotised,
// cold, and last a damaged tank. A chilled hypnotised zombie therefore keeps the hypnotised
// colour. The fade alpha is applied on top of whichever was chosen.
Kavo::Color ZombieBodyTint(const Zombie& zombie, int32_t boardCounter) {
    const bool cold = zombie.chillCountdown > 0 || zombie.frozenCountdown > 0;
    Kavo::Color tint = Kavo::Color::White;
    if (zombie.phase == P::DyingFromFire) {
        tint = Kavo::Color{0, 0, 0};
    } else if (zombie.zombieType == BOSS && zombie.bodyHealth < zombie.bodyMaxHealth / 10) {
        // The second modulo keeps the time in 0 to 39 even for a negative counter: -3 becomes -3 +
        // 40 = 37.
        const int32_t time = ((boardCounter % kBossPulsePeriod) + kBossPulsePeriod) % kBossPulsePeriod;
        const int32_t p =
            static_cast<int32_t>(CurveValueAtTime(0, kBossPulsePeriod, time, 155.0f, 255.0f, CurveType::UpDown));
        const int32_t m =
            static_cast<int32_t>(CurveValueAtTime(0, kBossPulsePeriod, time, 65.0f, 75.0f, CurveType::UpDown));
        // A cold boss pulses mostly in blue, with red and green held between 65 and 75; otherwise
        // all three channels pulse together as grey between 155 and 255.
        tint = cold ? Kavo::Color{m, m, p} : Kavo::Color{p, p, p};
    } else if (zombie.hypnotised) {
        tint = HypnotisedColor;
    } else if (cold) {
        tint = Kavo::Color{75, 75, 255};
    } else if (zombie.altitudeMotion == AltitudeMotion::Tank && zombie.bodyHealth < 100) {
        tint = Kavo::Color{100, 150, 25};
    }
    return ZombieBodyAlpha(zombie, tint);
}

Kavo::Color DancerSpotlightColor(int32_t ageTicks) {
    // From tick 700 the colour changes every 100 ticks. Since 7 modulo 5 is 2, it moves two places
    // each time: 700 gives 49 % 5 = 4, then 1, 3, 0, 2 and round again. Ages below 700, negative
    // ones included, give 0, so the cast below never gets a negative index.
    const int32_t index = ageTicks < 700 ? 0 : ((ageTicks / 100) * 7) % 5;
    return kSpotlightColors[static_cast<size_t>(index)];
}

// Gives x offset, y offset and scale for the ice pictures. DrawIceBlock adds the y offset to 92
// plus the body's y, so a gargantuar's ice starts at 85 above a bodyY of 0 and is drawn 1.6 times
// as large.
ZombieIceBlockPlace GetIceBlockPlace(ZombieType type) {
    switch (type) {
        case POGO_ZOMBIE:
            return {36.0f, 20.0f, 1.0f};
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            return {26.0f, -7.0f, 1.6f};
        case BUNGEE_ZOMBIE:
            return {1.0f, -23.0f, 1.2f};
        case DIGGER_ZOMBIE:
            return {19.0f, 0.0f, 1.0f};
        case CATAPULT_ZOMBIE:
            return {78.0f, 0.0f, 1.0f};
        case BALLOON_ZOMBIE:
            return {37.0f, 27.0f, 1.0f};
        default:
            return {46.0f, 0.0f, 1.0f};
    }
}

// Any single reason to hide the shadow is enough: the phase first, then the type, the way the
// zombie moves off the ground, swimming and the game mode.
bool Zombie::HasShadow() const {
    switch (phase) {
        case P::DyingFromInstantKill:
        case P::VaulterAirborne:
        case P::Emerging:
        case P::SledGlide:
        case P::DiggerBurrow:
        case P::DiggerSurface:
        case P::DiggerBurrowPauseNoPick:
        case P::DiggerSurfaceNoPick:
        case P::DancerEmerge:
        case P::DolphinDiveIn:
        case P::SnorkelDiveIn:
            return false;
        default:
            break;
    }
    if (zombieType == ZOMBONI || zombieType == CATAPULT_ZOMBIE || zombieType == BOSS) return false;
    // A bungee has a shadow only on the board, and loses it once an umbrella has bounced it away.
    if (zombieType == BUNGEE_ZOMBIE && (!IsOnBoard() || bouncedOffUmbrella)) return false;
    if (altitudeMotion == AltitudeMotion::PulledUnder || altitudeMotion == AltitudeMotion::Held ||
        altitudeMotion == AltitudeMotion::BungeeDelivery) {
        return false;
    }
    if (swimming) return false;
    // Without an app, as when a zombie is built on its own, the mode counts as Adventure, so
    // neither mode rule below applies.
    const GameMode mode = app != nullptr ? app->mGameMode : GameMode::Adventure;
    if (IsOnBoard() && mode == GameMode::Divadorazivu) return false;
    // The almanac page still shows the shadow in this mode; Draw makes the same exception for the
    // body.
    if (mode == GameMode::Invisighoul && waveIndex != static_cast<int32_t>(ZombieWave::Almanac)) return false;
    return true;
}

// The result says whether to draw at all, not whether a clip was set. Zombies outside the scripted
// scene return true with the clip untouched; a scripted one returns false until the intro lets it
// walk in.
bool Zombie::ClipInHouse(Kavo::Graphics* g) const {
    if (waveIndex != static_cast<int32_t>(ZombieWave::ScriptedScene)) return true;
    if (board == nullptr || board->introSequence == nullptr || !board->introSequence->CanRivuvovWalkIntoHouse()) {
        return false;
    }
    int32_t houseX = 0;
    switch (static_cast<BackgroundType>(board->state.background)) {
        case BackgroundType::Day:
        case BackgroundType::Night:
            houseX = -123;
            break;
        case BackgroundType::Pool:
        case BackgroundType::Fog:
            houseX = -172;
            break;
        case BackgroundType::Roof:
        case BackgroundType::RoofNight:
            houseX = -90;
            break;
        default:
            // Other backgrounds have no house edge here, so the zombie is drawn whole.
            return true;
    }
    // Subtracting x and y moves the fixed house edge into the zombie's own coordinates, so the
    // edge stays put on screen while the zombie walks through it.
    g->SetClipRect(ScaledInt(static_cast<float>(houseX - x)) + kHouseClipStart, ScaledInt(static_cast<float>(-y)),
                   kScreenWidth, kScreenHeight);
    return true;
}

// Paints back to front: rear ice, body, front ice, butter, then attached effects. The order makes
// the zombie look enclosed by the ice and keeps butter on top of it.
void Zombie::Draw(Kavo::Graphics* g) {
    // A zombie being delivered is painted by its bungee, through DrawBody in DrawBungee; drawing
    // it here as well would show it twice.
    if (altitudeMotion == AltitudeMotion::BungeeDelivery) return;
    const ZombieDrawPosition pos = GetDrawPos();
    if (app != nullptr && app->mGameScene == GameScene::ZombiesWon && !ClipInHouse(g)) return;
    if (frozenCountdown > 0) DrawIceBlock(g, pos, false);
    // Only the body is hidden; ice, butter and attached effects are still drawn and show where the
    // zombie is.
    const bool invisible = app != nullptr && app->mGameMode == GameMode::Invisighoul &&
                           waveIndex != static_cast<int32_t>(ZombieWave::Almanac);
    if (!invisible) DrawBody(g, pos, 0);
    if (frozenCountdown > 0) DrawIceBlock(g, pos, true);
    if (butterCountdown > 0) DrawButter(g, pos);
    if (attachmentId != 0) {
        // Attached effects keep board positions, so a copy of the graphics takes the zombie's x
        // and y back off. The bodyY shift then moves them up and down with the body.
        Kavo::Graphics onBoard(*g);
        onBoard.mTransX -= Scaled(static_cast<float>(x));
        onBoard.mTransY -= Scaled(static_cast<float>(y));
        onBoard.mTransY += Scaled(pos.bodyY);
        // Matches the lower edge used in DrawBody: -28 + 120 + 21 and -78 + 120 + 71 both give 113
        // less clipHeight. The area is 200 wider on each side, so only the bottom cut must stay in
        // step with the body's.
        if (pos.clipHeight > kNoClip) {
            onBoard.SetClipRect(ScaledInt(static_cast<float>(x) + pos.imageX - 400.0f),
                                ScaledInt(static_cast<float>(y) + pos.imageY - 28.0f), ScaledInt(920.0f),
                                ScaledInt(120.0f - pos.clipHeight + 21.0f));
        }
        Attachment::DrawById(attachmentId, &onBoard, false, false);
    }
    g->ClearClipRect();
}

// Draws the body without ice, butter or attachments, so a bungee can use it for its cargo as well.
// Render group 1 is the shield and group 3 goes over it; both are drawn only while a shield is
// worn.
void Zombie::DrawBody(Kavo::Graphics* g, const ZombieDrawPosition& pos, int32_t renderGroup) {
    Reanimation* body = BodyReanim();
    if (body == nullptr || body->mDead) return;
    if (pos.clipHeight > kNoClip) {
        g->SetClipRect(ScaledInt(pos.imageX - 200.0f), ScaledInt(pos.imageY + pos.bodyY - 78.0f), ScaledInt(520.0f),
                       ScaledInt(120.0f - pos.clipHeight + 71.0f));
    }
    const int32_t counter = board != nullptr ? board->state.mainCounter : 0;
    const Kavo::Color tint = ZombieBodyTint(*this, counter);
    // The colours live in the animation and outlast this call, so tint and flash are set afresh on
    // each draw; without the reset below, a hit flash would stay on.
    body->mColorOverride = tint;
    body->mExtraAdditiveColor = Kavo::Color::Black;
    body->mEnableExtraAdditiveDraw = false;
    // A team still on its sled does not flash itself: DrawBobsled flashes the sled from the
    // leader's countdown instead.
    const bool onSled = zombieType == ZOMBIE_BOBSLED_TEAM && IsBobsledTeamWithSled();
    if (hitFlashCountdown > 0 && !onSled) {
        if (zombieType == BOSS) {
            // The boss's flash fades with the countdown: 10 gives 100, and 26 or more is held at
            // 255. Other zombies flash with their tint at constant strength until the countdown
            // ends.
            const int32_t level = std::clamp(hitFlashCountdown * 10, 0, 255);
            body->mExtraAdditiveColor = Kavo::Color{level, level, level, 255};
        } else {
            body->mExtraAdditiveColor = tint;
        }
        body->mEnableExtraAdditiveDraw = true;
    }
    // Kept because the shield overwrites both settings, and group 3 needs the body's flash back.
    const Kavo::Color bodyAdditive = body->mExtraAdditiveColor;
    const bool bodyFlash = body->mEnableExtraAdditiveDraw;

    if (zombieType == ZOMBIE_BOBSLED_TEAM) {
        // The two calls put sled pictures behind and in front of this rider; the phase and the
        // rider's place decide which call draws anything.
        DrawBobsled(g, pos, true);
        body->DrawRenderGroup(g, renderGroup);
        DrawBobsled(g, pos, false);
    } else if (zombieType == BUNGEE_ZOMBIE) {
        DrawBungee(g, pos);
    } else if (zombieType == DANCING_ZOMBIE) {
        DrawDancer(g, pos);
    } else {
        body->DrawRenderGroup(g, renderGroup);
    }

    if (HasAnyShield(*this)) {
        const int32_t alpha = tint.mAlpha;
        body->mExtraAdditiveColor = Kavo::Color::Black;
        body->mEnableExtraAdditiveDraw = false;
        if (phase == P::DyingFromFire) {
            // The shield does not take the chill or hypnosis tint, only black when burning and
            // white otherwise, but it shares the body's alpha so both fade out together.
            body->mColorOverride = Kavo::Color{0, 0, 0, alpha};
        } else {
            body->mColorOverride = Kavo::Color{255, 255, 255, alpha};
            if (shieldHitFlashCountdown > 0) {
                body->mExtraAdditiveColor = Kavo::Color{255, 255, 255, alpha};
                body->mEnableExtraAdditiveDraw = true;
            }
        }
        Kavo::Graphics shield(*g);
        if (shieldShakeCountdown > 0) {
            // The shake starts 3 layout units to the right and dies away in a straight line: 12
            // ticks left gives 3, 6 gives 1.5, 0 gives none. Only the copy moves, so the body
            // stays still.
            shield.mTransX += Scaled(CurveValueAtTime(12, 0, shieldShakeCountdown, 3.0f, 0.0f, CurveType::Linear));
        }
        body->DrawRenderGroup(&shield, 1);
        // The body's colours must return before group 3, which lies over the shield but belongs to
        // the body.
        body->mColorOverride = tint;
        body->mExtraAdditiveColor = bodyAdditive;
        body->mEnableExtraAdditiveDraw = bodyFlash;
        body->DrawRenderGroup(g, 3);
    }
    g->ClearClipRect();
}

void Zombie::DrawIceBlock(Kavo::Graphics* g, const ZombieDrawPosition& pos, bool front) {
    if (swimming || zombieType == BOSS) return;
    Kavo::Image* image = front ? IMAGE_ICETRAP : IMAGE_ICETRAP2;
    if (image == nullptr) return;
    const ZombieIceBlockPlace place = GetIceBlockPlace(zombieType);
    DrawImageScaledF(g, image, Scaled(place.dx), Scaled(92.0f + pos.bodyY + place.dy), place.scale, place.scale);
}

void Zombie::DrawButter(Kavo::Graphics* g, const ZombieDrawPosition& pos) {
    if (IMAGE_REANIM_CORNPULT_BUTTER_SPLAT == nullptr) return;
    float px = 0.0f;
    float py = 0.0f;
    if (BodyReanim() != nullptr) {
        // The butter follows the head, and these two cases name a different track for it: the
        // newspaper zombie while enraging, and the catapult's driver.
        std::string_view track = "anim_head1";
        if (zombieType == NEWSPAPER_ZOMBIE && phase == P::PaperEnraging) {
            track = "anim_head_look";
        } else if (zombieType == CATAPULT_ZOMBIE) {
            track = "zombie_catapult_driver_head";
        }
        const Kavo::TRect<float> at = GetTrackPosition(ReanimTrackId(track));
        px = at.x;
        py = at.y;
    } else {
        // With no animation the head is estimated from the draw position. posX and posY are added
        // only because the lines below subtract them for both branches, leaving imageX + headX -
        // 18 across.
        px = posX + pos.imageX + static_cast<float>(pos.headX) + 11.0f;
        py = posY + pos.imageY + static_cast<float>(pos.headY) + pos.bodyY + 21.0f;
    }
    px -= posX + 29.0f;
    py -= posY + 36.0f;
    float scale = 1.0f;
    switch (zombieType) {
        case POGO_ZOMBIE:
            py -= 5.0f;
            break;
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            px -= 5.0f;
            py -= 15.0f;
            scale = 1.2f;
            break;
        case BUNGEE_ZOMBIE:
            scale = 1.2f;
            break;
        case SQUASH_HEAD_ZOMBIE:
            px += 6.0f;
            py -= 9.0f;
            break;
        case WALLNUT_HEAD_ZOMBIE:
            px -= 10.0f;
            py += 10.0f;
            break;
        case TALLNUT_HEAD_ZOMBIE:
            px -= 25.0f;
            py -= 36.0f;
            break;
        case PEASHOOTER_HEAD_ZOMBIE:
            px -= 3.0f;
            py += 11.0f;
            break;
        default:
            break;
    }
    DrawImageScaledF(g, IMAGE_REANIM_CORNPULT_BUTTER_SPLAT, Scaled(px), Scaled(py - kButterLift), scale, scale);
}

// Every rider calls this twice, before its body with inside true and after it with inside false.
// The cases below pick one rider and one pass for each picture, so the sled is painted once and at
// the right depth among the team.
void Zombie::DrawBobsled(Kavo::Graphics* g, const ZombieDrawPosition& pos, bool inside) {
    bool drawSled = false;
    bool drawInside = false;
    Zombie* leader = this;
    // In the street preview one zombie stands for the team, so it draws the inside behind itself
    // and the sled in front.
    if (waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview)) {
        drawInside = inside;
        drawSled = !inside;
    } else {
        const int32_t place = GetBobsledPosition();
        if (place == -1) return;
        // Place 0 is the leader itself; the others look it up by id each time, and nothing is
        // drawn if it is gone.
        if (place != 0 && board != nullptr) leader = board->ZombieTryToGet(leaderZombieId);
        if (leader == nullptr) return;
        switch (phase) {
            case P::SledCrash:
                drawSled = drawInside = place == 0 && !inside;
                break;
            case P::SledPush:
            case P::DyingFromFire:
                drawSled = drawInside = place == 2 && inside;
                break;
            case P::SledGlide: {
                Reanimation* body = BodyReanim();
                // While the team jumps in, the sled is one piece behind rider 2 for the first
                // half. After that it splits: the inside goes behind rider 3 and the outer side in
                // front of rider 0, so the riders appear to sit in it.
                const bool firstHalf = body == nullptr || body->mAnimTime < 0.5f;
                if (firstHalf) {
                    drawSled = drawInside = place == 2 && inside;
                } else {
                    drawSled = place == 0 && !inside;
                    drawInside = place == 3 && inside;
                }
                break;
            }
            default:
                break;
        }
    }
    if (!drawSled && !drawInside) return;

    // The difference in posX puts the sled at the leader's place whichever rider draws it.
    const float sledX = Scaled(leader->posX - posX + pos.imageX - 76.0f);
    float sledY = Scaled(15.0f);
    const bool crashing = phase == P::SledCrash;
    Kavo::Image* sled = IMAGE_ZOMBIE_BOBSLED1;
    int32_t alpha = 255;
    float shiftX = sledX;
    if (crashing) {
        sled = IMAGE_ZOMBIE_BOBSLED4;
        // The wreck stays opaque until 30 ticks are left and then fades: 15 left is about half, 0
        // is gone.
        alpha = CurveValueAtTimeInt(30, 0, std::clamp(phaseCountdown, 0, 30), 255, 0, CurveType::Linear);
        // 150 - phaseCountdown is the time into the crash, so the wreck drifts at half of velX,
        // less a slide that grows from 0 to 50 and slows as it ends.
        shiftX += Scaled(static_cast<float>(150 - phaseCountdown) * velX / 2.0f -
                         CurveValueAtTime(150, 0, phaseCountdown, 0.0f, 50.0f, CurveType::EaseOut));
        // It sinks from 5 to 10 units in the first 75 ticks and stays there, as the clamp holds
        // the countdown at 75 or more.
        sledY += Scaled(CurveValueAtTime(150, 75, std::clamp(phaseCountdown, 75, 150), 5.0f, 10.0f, CurveType::Linear));
    } else {
        // The sled's damage is the leader's helmet damage, so the other riders must ask the leader
        // and not themselves.
        const int32_t level = leader->GetHelmDamageLevel();
        sled = level <= 0 ? IMAGE_ZOMBIE_BOBSLED1 : (level == 1 ? IMAGE_ZOMBIE_BOBSLED2 : IMAGE_ZOMBIE_BOBSLED3);
    }
    const Kavo::Color color =
        phase == P::DyingFromFire ? Kavo::Color{0, 0, 0, alpha} : Kavo::Color{255, 255, 255, alpha};
    // Shared by the normal and the flash pass, so the glow covers exactly the pictures drawn.
    auto drawPictures = [&](Kavo::Graphics* onto) {
        if (drawInside && !crashing && IMAGE_ZOMBIE_BOBSLED_INSIDE != nullptr) {
            DrawImageScaledF(onto, IMAGE_ZOMBIE_BOBSLED_INSIDE, shiftX, sledY, 1.0f, 1.0f);
        }
        if (drawSled && sled != nullptr) DrawImageScaledF(onto, sled, shiftX, sledY, 1.0f, 1.0f);
    };
    Kavo::Graphics plain(*g);
    plain.SetColorizeImages(true);
    plain.SetColor(color);
    drawPictures(&plain);
    if (leader->hitFlashCountdown > 0) {
        const int32_t level = std::clamp(leader->hitFlashCountdown * 10, 0, 255);
        Kavo::Graphics flash(*g);
        flash.SetColorizeImages(true);
        flash.SetColor(Kavo::Color{level, level, level, 255});
        flash.SetDrawMode(Kavo::DrawMode::Additive);
        drawPictures(&flash);
    }
}

// Order matters: cord, body group 0, cargo, then group 2, which has to cover the cargo. For a
// bungee, leaderZombieId names the zombie it carries, and a carried zombie takes precedence over a
// held plant.
void Zombie::DrawBungee(Kavo::Graphics* g, const ZombieDrawPosition& pos) {
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    DrawBungeeCord(g, -22, static_cast<int32_t>(pos.imageY + pos.bodyY + 14.0f));
    body->DrawRenderGroup(g, 0);
    Zombie* carried = board != nullptr && leaderZombieId != 0 ? board->ZombieTryToGet(leaderZombieId) : nullptr;
    if (carried != nullptr) {
        Kavo::Graphics cargo(*g);
        // The cargo is drawn from the bungee's own origin, so it is raised by the altitude and
        // moved by the distance between the two zombies.
        cargo.mTransY -= Scaled(altitude);
        cargo.mTransX += Scaled(carried->posX - posX);
        carried->DrawBody(&cargo, carried->GetDrawPos(), 0);
    } else if (Plant* held = board != nullptr && targetPlantId != 0 ? board->plants.TryGet(targetPlantId) : nullptr) {
        // The board leaves a grabbed plant out of its list: it hangs from the cord, under the hands.
        Kavo::Graphics cargo(*g);
        // Altitude counts upwards while y counts down: at altitude 100 a plant is drawn 70 above
        // its place, and a spike plant being lifted 104 above.
        float drop = kHeldPlantDrop - altitude;
        if (held->IsSpikePlant() && phase == P::BungeeLift) drop -= kHeldSpikesLift;
        if (held->column <= kRoofSlopeLastColumn && board->StageHasRoof()) drop += kHeldOnRoofSlopeDrop;
        cargo.mTransY += Scaled(drop);
        held->Draw(&cargo);
    }
    body->DrawRenderGroup(g, 2);
}

void Zombie::DrawBungeeCord(Kavo::Graphics* g, int32_t cordX, int32_t cordY) {
    Reanimation* body = BodyReanim();
    Kavo::Image* cord = BungeeCordImage();
    if (body == nullptr || cord == nullptr || drawScale <= 0.0f) return;
    const float h = static_cast<float>(cord->GetCelHeight()) * kInverseArtScale * drawScale;
    // The loop below steps by h, so a height of zero would never end it; written this way the test
    // also rejects a NaN.
    if (!(h > 0.0f)) return;
    const Kavo::TRect<float> track = GetTrackPosition("zombie_bungi_body");
    const float trackY = track.y;

    Kavo::Graphics tiles(*g);
    if (IsBossLevel(*this) && board != nullptr) {
        Zombie* boss = board->GetBossZombie();
        // A bungee aimed at a column right of the boss's has its cord cut at the top, so it seems
        // to come out of the hand.
        if (boss != nullptr && boss->targetColumn < targetColumn) {
            float clipY = 55.0f;
            Reanimation* bossBody = boss->BodyReanim();
            if (boss->phase == static_cast<P>(84) && bossBody != nullptr) {
                // In this phase the cut rises from 55 to 0 over the first fifth of the animation,
                // so at 0.1 it is 27.5.
                clipY =
                    CurveValueAtTimeF(0.0f, 0.2f, std::min(bossBody->mAnimTime, 0.2f), 55.0f, 0.0f, CurveType::Linear);
            }
            // Screen coordinates: below the boss's hand.
            const int32_t top = ScaledInt(clipY);
            // Intersecting keeps any clip already set on the graphics; replacing it would let the
            // cord show outside that area.
            tiles.mClipRect = tiles.mClipRect.Intersection(Kavo::TRect<int32_t>{0, top, kScreenWidth, kScreenHeight});
        }
    }
    const float tileX = static_cast<float>(cordX) + kBungeeCordX - 4.0f / drawScale;
    // Tiles go up from the body until they pass the top of the board; step is a tile's board y.
    // With trackY 200 and h 60 they lie at 140, 80, 20 and -40, and the next, -100, is beyond the
    // limit of -90.
    for (float step = trackY - h; step > -1.5f * h; step -= h) {
        DrawImageScaledF(&tiles, cord, Scaled(tileX), Scaled(static_cast<float>(cordY) - trackY + step), drawScale,
                         drawScale);
    }
}

// Unlike the body's drawing, this uses x and y directly, so it expects graphics in board
// coordinates. Nothing is drawn while the bungee lifts away, burns or carries a zombie.
void Zombie::DrawBungeeTarget(Kavo::Graphics* g) {
    if (zombieType != BUNGEE_ZOMBIE || !IsOnBoard() || IsBossLevel(*this)) return;
    if (phase == P::BungeeLift || phase == P::DyingFromFire || leaderZombieId != 0) return;
    if (IMAGE_BUNGEETARGET == nullptr) return;
    const ZombieDrawPosition pos = GetDrawPos();
    float tx = static_cast<float>(x) + 10.0f;
    // Adding the altitude back keeps the target at ground level while the bungee hangs above it.
    float ty = static_cast<float>(y) + 60.0f + pos.bodyY + pos.imageY + altitude;
    if (phase == P::BungeeDrop || phase == P::BungeeDropYell) {
        // The target slides in during the start of the drop: at altitude 3000 it is 30 right and
        // 600 up, at 2800 it is 15 and 300, and from 2600 down it rests in place.
        const float fall = std::clamp(altitude, 2600.0f, 3000.0f);
        tx += CurveValueAtTimeF(2600.0f, 3000.0f, fall, 0.0f, 30.0f, CurveType::Linear);
        ty -= CurveValueAtTimeF(2600.0f, 3000.0f, fall, 0.0f, 600.0f, CurveType::Linear);
    }
    DrawImageScaledF(g, IMAGE_BUNGEETARGET, Scaled(tx), Scaled(ty), 1.0f, 1.0f);
}

void Zombie::DrawDancer(Kavo::Graphics* g, const ZombieDrawPosition& pos) {
    (void)pos;
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    const bool spotlight = phase != P::Normal && phase != P::DyingFromInstantKill && phase != P::DancerEntrance &&
                           phase != P::DancerSnap && (app == nullptr || app->mGameScene != GameScene::ZombiesWon);
    // A copy, so the spotlight's colour does not carry over to the body drawn with g between pool
    // and beam.
    Kavo::Graphics light(*g);
    light.SetColorizeImages(true);
    light.SetColor(DancerSpotlightColor(ageTicks));
    if (spotlight && IMAGE_SPOTLIGHT2 != nullptr) {
        DrawImageScaledF(&light, IMAGE_SPOTLIGHT2, Scaled(kSpotlightX), Scaled(kSpotlightPoolY), kSpotlightScale,
                         kSpotlightScale);
    }
    body->DrawRenderGroup(g, 0);
    if (spotlight && IMAGE_SPOTLIGHT != nullptr) {
        DrawImageScaledF(&light, IMAGE_SPOTLIGHT, Scaled(kSpotlightX), Scaled(kSpotlightBeamY), kSpotlightScale,
                         kSpotlightScale);
    }
}

// Gives the shadow's offset; dx depends on which way the zombie walks, dy does not. A football
// zombie at scale 1 has 41 forwards and -11 backwards.
ZombieShadowPlace GetShadowPlace(ZombieType type, float drawScale, bool backwards) {
    auto pick = [backwards](float forward, float backward, float dy) {
        return ZombieShadowPlace{backwards ? backward : forward, dy};
    };
    switch (type) {
        case FOOTBALL_ZOMBIE:
            return pick(20.0f + 21.0f * drawScale, -11.0f * drawScale, 16.0f);
        case NEWSPAPER_ZOMBIE:
            return pick(29.0f, 5.0f, 4.0f);
        case POLE_VAULTING_ZOMBIE:
            return pick(36.0f, -5.0f, 11.0f);
        case ZOMBIE_BOBSLED_TEAM:
            return pick(20.0f, 13.0f, 13.0f);
        case IMP:
            return pick(25.0f, 13.0f, 7.0f);
        case DIGGER_ZOMBIE:
            return pick(17.0f, 14.0f, 5.0f);
        case SNORKEL_ZOMBIE:
            return pick(35.0f, -2.0f, 5.0f);
        case DOLPHIN_RIDER_ZOMBIE:
            return pick(19.0f, 15.0f, 11.0f);
        case ZOMBIE_YETI:
            return pick(3.0f, 20.0f, 20.0f);
        case GARGANTUAR:
        case REDEYED_GARGANTUAR:
            return pick(27.0f, 27.0f, 7.0f);
        case BALLOON_ZOMBIE:
            return pick(23.0f, 11.0f, 13.0f);
        case BUNGEE_ZOMBIE:
            return pick(11.0f, -1.0f, 0.0f);
        default:
            return pick(23.0f, 11.0f, 0.0f);
    }
}

void Zombie::DrawShadow(Kavo::Graphics* g) {
    if (app != nullptr && app->mGameScene == GameScene::ZombiesWon && !ClipInHouse(g)) return;
    const ZombieDrawPosition pos = GetDrawPos();
    float scale = drawScale;
    if (zombieType == IMP) {
        scale *= 0.6f;
    } else if (IsGargantuar(zombieType)) {
        scale *= 1.5f;
    } else if (zombieType == BUNGEE_ZOMBIE) {
        // The shadow grows as the bungee comes down: a factor of 0.1 at altitude 2000 or more, 0.8
        // at 1050 and 1.5 at 100 or less.
        scale *=
            CurveValueAtTimeF(2000.0f, 100.0f, std::clamp(altitude, 100.0f, 2000.0f), 0.1f, 1.5f, CurveType::Linear);
    }
    const ZombieShadowPlace place = GetShadowPlace(zombieType, drawScale, IsWalkingBackwards());
    // The 20 * drawScale - 20 term is zero at full size and moves the shadow 10 left at half size.
    const float sx = pos.imageX + 20.0f * drawScale - 20.0f + place.dx;
    float sy = pos.imageY + pos.bodyY + place.dy;
    Kavo::Image* image =
        IsOnBoard() && board != nullptr && board->StageIsNight() ? IMAGE_RUDIVUHADOW2 : IMAGE_RUDIVUHADOW;
    if (swimming) {
        image = IMAGE_WHITEWATER_SHADOW;
        sy += 67.0f;
    } else {
        sy += 92.0f;
    }
    const bool aloft = altitudeMotion == AltitudeMotion::ClimbLadder || altitudeMotion == AltitudeMotion::Dropping ||
                       phase == P::ImpInFlight || zombieType == BUNGEE_ZOMBIE || IsBouncingPogo() || IsFlying();
    if (aloft) {
        // Altitude is added back so the shadow stays on the ground under a zombie in the air; on
        // raised ground it lies 30 higher.
        sy += altitude;
        if (onRaisedGround) sy -= 30.0f;
    }
    if (image == nullptr) return;
    // Lets one more row of pixels through at the bottom for this picture; the clear after it drops
    // the change along with any house clip.
    g->mClipRect.height += 1;
    DrawImageScaledCenteredF(g, image, Scaled(sx), Scaled(sy), scale, scale);
    g->ClearClipRect();
}
