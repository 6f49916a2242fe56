// The sky around the tower: clouds and a few balloons low down, the moon and drifting rocks and gems once the
// tower climbs into space, a star field behind them and the black hole at the very top. Each band of records
// appears only once the tower is tall enough to reach it.
#include <algorithm>
#include <cmath>

#include "framework/graphics/Image.h"
#include "framework/foundation/Matrices.h"
#include "framework/graphics/Graphics.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

/// A band of decoration records: the first index past it, the segment (counted from the foot) from which it shows,
/// and whether its records spread up the tower from there or sit at that one height.
struct DecorationBand {
    int32_t end;
    int32_t fromSegment;
    bool spread;
};
// The last band takes every record from 79 on.
constexpr int32_t kLastBandStart = 79;
constexpr std::array kBands = {
    DecorationBand{40, 155, true},                    // deep space: rocks, gems and sparkles
    DecorationBand{70, 110, true},                    // the edge of space: the last clouds, the first rocks
    DecorationBand{71, 76, false},                    // the moon
    DecorationBand{77, 9, true},                      // balloons, spaced down the tower
    DecorationBand{78, 6, false},                     // one cloud low by the tower
    DecorationBand{kLastBandStart, 198, false},       // the black hole over a full tower
    DecorationBand{INT32_MAX, 63, true},              // the star field
};
constexpr size_t kLastBand = kBands.size() - 1;
constexpr size_t kBalloonBand = 3;
constexpr int32_t kBalloonCount = 6;

constexpr std::array kDeepSpaceKinds = {DecorationKind::Asteroid, DecorationKind::DistantAsteroid,
                                        DecorationKind::Gem,      DecorationKind::DistantGem,
                                        DecorationKind::Sparkles, DecorationKind::Star};
constexpr std::array kEdgeKinds = {DecorationKind::Cloud,    DecorationKind::DistantCloud, DecorationKind::Sparkles,
                                   DecorationKind::Gem,      DecorationKind::DistantGem,   DecorationKind::Asteroid,
                                   DecorationKind::DistantAsteroid};

constexpr std::array kAsteroids = {
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_01, ResourceId::IMAGE_LEADERBOARD_ASTEROID_02,
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_03, ResourceId::IMAGE_LEADERBOARD_ASTEROID_04,
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_05, ResourceId::IMAGE_LEADERBOARD_ASTEROID_06,
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_07, ResourceId::IMAGE_LEADERBOARD_ASTEROID_08,
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_09, ResourceId::IMAGE_LEADERBOARD_ASTEROID_10,
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_11, ResourceId::IMAGE_LEADERBOARD_ASTEROID_12,
    ResourceId::IMAGE_LEADERBOARD_ASTEROID_13,
};
constexpr std::array kGems = {
    ResourceId::IMAGE_LEADERBOARD_GEM_1, ResourceId::IMAGE_LEADERBOARD_GEM_2, ResourceId::IMAGE_LEADERBOARD_GEM_3,
    ResourceId::IMAGE_LEADERBOARD_GEM_4, ResourceId::IMAGE_LEADERBOARD_GEM_5, ResourceId::IMAGE_LEADERBOARD_GEM_6,
    ResourceId::IMAGE_LEADERBOARD_GEM_7,
};

/// How a kind moves and shows: drift and spin ranges per update, scale and alpha ranges, and how far it follows
/// the scroll (1 moves with the tower, less lags behind as if farther away).
struct KindLook {
    float drift;
    float spin;
    float minScale;
    float maxScale;
    int32_t minAlpha;
    float parallax;
};
KindLook LookOf(DecorationKind kind) {
    switch (kind) {
        case DecorationKind::Cloud:
            return {0.30f, 0.0f, 0.8f, 1.3f, 255, 1.0f};
        case DecorationKind::DistantCloud:
            return {0.15f, 0.0f, 0.5f, 0.8f, 150, 0.8f};
        case DecorationKind::Balloon:
            return {0.20f, 0.0f, 0.8f, 1.0f, 255, 1.0f};
        case DecorationKind::Sparkles:
            return {0.10f, 0.004f, 0.5f, 1.0f, 180, 0.9f};
        case DecorationKind::Gem:
            return {0.25f, 0.010f, 0.7f, 1.1f, 255, 1.0f};
        case DecorationKind::DistantGem:
            return {0.12f, 0.006f, 0.4f, 0.7f, 170, 0.7f};
        case DecorationKind::Asteroid:
            return {0.35f, 0.012f, 0.7f, 1.2f, 255, 1.0f};
        case DecorationKind::DistantAsteroid:
            return {0.15f, 0.006f, 0.4f, 0.7f, 160, 0.6f};
        case DecorationKind::Moon:
            return {0.0f, 0.0f, 1.0f, 1.0f, 255, 0.5f};
        case DecorationKind::BlackHole:
            return {0.0f, 0.002f, 1.0f, 1.0f, 255, 0.4f};
        case DecorationKind::Star:
            return {0.02f, 0.0f, 0.2f, 0.5f, 90, 0.3f};
    }
    return {0.0f, 0.0f, 1.0f, 1.0f, 255, 1.0f};
}

ResourceId PictureOf(DecorationKind kind, int32_t pick) {
    switch (kind) {
        case DecorationKind::Cloud:
        case DecorationKind::DistantCloud:
            return ResourceId::IMAGE_LEADERBOARD_YELLOW_CLOUD;
        case DecorationKind::Balloon:
            return ResourceId::IMAGE_LEADERBOARD_NEW_BALLOON;
        case DecorationKind::Sparkles:
        case DecorationKind::Star:
            return ResourceId::IMAGE_LEADERBOARD_ICE_SPARKLES;
        case DecorationKind::Gem:
        case DecorationKind::DistantGem:
            return kGems[size_t(pick) % kGems.size()];
        case DecorationKind::Asteroid:
        case DecorationKind::DistantAsteroid:
            return kAsteroids[size_t(pick) % kAsteroids.size()];
        case DecorationKind::Moon:
            return ResourceId::IMAGE_LEADERBOARD_MOON;
        case DecorationKind::BlackHole:
            return ResourceId::IMAGE_BLACK_HOLE;
    }
    return ResourceId::IMAGE_LEADERBOARD_YELLOW_CLOUD;
}

size_t BandOf(int32_t index) {
    size_t band = 0;
    while (band + 1 < kBands.size() && index >= kBands[band].end) ++band;
    return band;
}

}  // namespace

void Leaderboard::CreateDecorations() {
    mDecorations.assign(size_t(DecorationCountFor(mSegmentCount)), LeaderboardDecoration{});
    for (size_t i = 0; i < mDecorations.size(); ++i) {
        LeaderboardDecoration& decoration = mDecorations[i];
        decoration.band = int32_t(BandOf(int32_t(i)));
        if (mSegmentCount < kBands[size_t(decoration.band)].fromSegment) continue;
        InitDecoration(decoration, int32_t(i));
    }
    // Slow drifters first, so the fast near ones pass in front; the star field behind everything.
    std::stable_sort(mDecorations.begin(), mDecorations.end(), [](const auto& a, const auto& b) {
        return std::fabs(a.speedX) < std::fabs(b.speedX);
    });
    std::stable_partition(mDecorations.begin(), mDecorations.end(),
                          [](const auto& d) { return d.band == int32_t(kLastBand); });
}

void Leaderboard::InitDecoration(LeaderboardDecoration& decoration, int32_t index) {
    const auto random = [this](float low, float high) {
        constexpr int32_t kSteps = 1000;
        return low + (high - low) * float(mApp->RandomInt(kSteps)) / float(kSteps);
    };
    const DecorationBand& band = kBands[size_t(decoration.band)];
    switch (decoration.band) {
        case 0:
            decoration.kind = kDeepSpaceKinds[size_t(mApp->RandomInt(int32_t(kDeepSpaceKinds.size())))];
            break;
        case 1:
            decoration.kind = kEdgeKinds[size_t(mApp->RandomInt(int32_t(kEdgeKinds.size())))];
            break;
        case 2:
            decoration.kind = DecorationKind::Moon;
            break;
        case kBalloonBand:
            decoration.kind = DecorationKind::Balloon;
            break;
        case 4:
            decoration.kind = DecorationKind::Cloud;
            break;
        case 5:
            decoration.kind = DecorationKind::BlackHole;
            break;
        default:
            decoration.kind = DecorationKind::Star;
            break;
    }
    const KindLook look = LookOf(decoration.kind);
    decoration.image = PictureOf(decoration.kind, mApp->RandomInt(int32_t(kAsteroids.size())));

    // Heights go by segments counted from the foot; a spread band reaches from its segment to the next band's
    // (the top of the tower for the highest bands).
    const auto heightOfSegment = [this](int32_t fromFoot) {
        return float(GetPileHeight(mSegmentCount - std::clamp(fromFoot, 0, mSegmentCount), true));
    };
    const float width = float(mWidth);
    const float jitterX = float(LeaderboardDecorationRange.x);
    const float jitterY = float(LeaderboardDecorationRange.y);
    if (decoration.band == int32_t(kBalloonBand)) {
        const int32_t slot = index - kBands[kBalloonBand - 1].end;
        const int32_t segment = band.fromSegment + slot * (mSegmentCount - band.fromSegment) / kBalloonCount;
        decoration.y = heightOfSegment(segment) + random(-jitterY, jitterY);
        // Alternate sides of the tower.
        const float side = slot % 2 == 0 ? width * 0.2f : width * 0.8f;
        decoration.x = side + random(-jitterX, jitterX);
    } else if (band.spread) {
        int32_t top = mSegmentCount;
        if (decoration.band == 1) top = std::min(top, kBands[0].fromSegment);
        decoration.y = random(heightOfSegment(top), heightOfSegment(band.fromSegment));
        decoration.x = random(-jitterX, width + jitterX);
    } else {
        decoration.y = heightOfSegment(band.fromSegment) + random(-jitterY, jitterY);
        decoration.x = random(jitterX, width - jitterX);
    }
    const float direction = mApp->RandomInt(2) == 0 ? -1.0f : 1.0f;
    decoration.speedX = direction * random(look.drift * 0.5f, look.drift) * float(kResolutionFactor);
    decoration.speedY = 0;
    decoration.spin = (mApp->RandomInt(2) == 0 ? -1.0f : 1.0f) * random(0, look.spin);
    decoration.angle = random(0, look.spin > 0 ? 6.2831853f : 0.0f);
    decoration.scale = random(look.minScale, look.maxScale);
    decoration.alpha = look.minAlpha >= 255 ? 255 : int32_t(random(float(look.minAlpha), 255.0f));
    decoration.active = true;
}

void Leaderboard::UpdateDecoration(LeaderboardDecoration& decoration) const {
    decoration.x += decoration.speedX;
    decoration.y += decoration.speedY;
    decoration.angle += decoration.spin;
    // Round the screen and back in from the other side, just out of sight.
    const float margin = float(LeaderboardDecorationRange.x) * 2.0f;
    const float span = float(mWidth) + 2.0f * margin;
    if (decoration.x > float(mWidth) + margin) decoration.x -= span;
    if (decoration.x < -margin) decoration.x += span;
}

void Leaderboard::DrawDecoration(Kavo::Graphics* g, const LeaderboardDecoration& decoration) const {
    Kavo::Image* image = GetResourceById(decoration.image);
    if (image == nullptr) return;
    // Far things lag behind the scroll: at the middle of the screen they stand where they were placed.
    const float middle = float(Depth()) + float(mApp->mHeight) / 2.0f;
    const float y = middle + (decoration.y - middle) * LookOf(decoration.kind).parallax;
    const float reach = float(std::max(image->GetWidth(), image->GetHeight())) * decoration.scale;
    if (y + reach < float(Depth()) || y - reach > float(Depth() + mApp->mHeight)) return;
    KavoTransform transform;
    transform.Scale(decoration.scale, decoration.scale);
    if (decoration.angle != 0) transform.RotateRad(decoration.angle);
    g->SetColor(Kavo::Color(255, 255, 255, decoration.alpha));
    g->DrawImageTransform(image, transform, Kavo::TRect<int32_t>(0, 0, image->GetWidth(), image->GetHeight()),
                          decoration.x, y, true);
}
