// A sprite blitted in white and normal mode, beside pixman's OVER of the same picture premultiplied. The sprite is
// shaped like game art: each row transparent at both ends, a translucent rim and an opaque middle (50 %, 10 % and
// 40 % of its pixels). Onto an opaque committed destination the blit takes its run path; onto one with alpha, the
// per-pixel white path. Both must be at least as fast as the peer.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"

namespace {

constexpr int32_t kSpriteSize = 256;
constexpr int32_t kDestWidth = 1024;
constexpr int32_t kDestHeight = 768;
constexpr int32_t kClearEdge = 64;  // transparent pixels at each end of a row
constexpr int32_t kRim = 13;        // translucent pixels inside them
constexpr int32_t kSpriteX = 300;
constexpr int32_t kSpriteY = 200;

std::vector<uint32_t> SpritePixels() {
    std::vector<uint32_t> pixels;
    pixels.reserve(kSpriteSize * kSpriteSize);
    for (int32_t y = 0; y < kSpriteSize; ++y) {
        for (int32_t x = 0; x < kSpriteSize; ++x) {
            const int32_t fromEdge = x < kSpriteSize / 2 ? x : kSpriteSize - 1 - x;
            const uint32_t colour = 0x00102030u + static_cast<uint32_t>((x * 7 + y * 3) & 0x3F) * 0x010203u;
            if (fromEdge < kClearEdge) {
                pixels.push_back(colour);
            } else if (fromEdge < kClearEdge + kRim) {
                pixels.push_back(0x80000000u | colour);
            } else {
                pixels.push_back(0xFF000000u | colour);
            }
        }
    }
    return pixels;
}

void Ours(benchmark::State& state, bool destinationHasAlpha) {
    Kavo::MemoryImage sprite(nullptr);
    const std::vector<uint32_t> pixels = SpritePixels();
    sprite.AssignBits(pixels.data(), kSpriteSize, kSpriteSize, true);
    Kavo::MemoryImage dest(nullptr);
    const std::vector<uint32_t> background(static_cast<size_t>(kDestWidth) * kDestHeight,
                                           destinationHasAlpha ? 0x80404040u : 0xFF404040u);
    dest.AssignBits(background.data(), kDestWidth, kDestHeight, true);
    const Kavo::TRect<int32_t> source(0, 0, kSpriteSize, kSpriteSize);
    for (auto _ : state) {
        dest.Blt(&sprite, kSpriteX, kSpriteY, source, Kavo::Color(255, 255, 255, 255), Kavo::DrawMode::Normal);
        benchmark::DoNotOptimize(dest.mBits.get());
    }
    state.SetItemsProcessed(state.iterations() * kSpriteSize * kSpriteSize);
    state.counters["goal"] = 1.0;
}

uint32_t Premultiplied(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    const auto channel = [&](int shift) { return ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

void Peer(benchmark::State& state, bool destinationHasAlpha) {
    std::vector<uint32_t> sprite = SpritePixels();
    for (uint32_t& pixel : sprite) pixel = Premultiplied(pixel);
    std::vector<uint32_t> dest(static_cast<size_t>(kDestWidth) * kDestHeight,
                               Premultiplied(destinationHasAlpha ? 0x80404040u : 0xFF404040u));
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, sprite.data(), kSpriteSize * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight, dest.data(), kDestWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, kSpriteX, kSpriteY, kSpriteSize,
                                 kSpriteSize);
        benchmark::DoNotOptimize(dest.data());
    }
    pixman_image_unref(target);
    pixman_image_unref(source);
    state.SetItemsProcessed(state.iterations() * kSpriteSize * kSpriteSize);
}

BENCHMARK_CAPTURE(Ours, OpaqueDestination, false)->Name("SpriteOverOpaque/ours");
BENCHMARK_CAPTURE(Peer, OpaqueDestination, false)->Name("SpriteOverOpaque/peer");
BENCHMARK_CAPTURE(Ours, DestinationWithAlpha, true)->Name("SpriteOverAlpha/ours");
BENCHMARK_CAPTURE(Peer, DestinationWithAlpha, true)->Name("SpriteOverAlpha/peer");

}  // namespace
