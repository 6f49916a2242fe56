#include "framework/graphics/images/BlendRows.h"

#include <atomic>

#include "framework/graphics/images/PixelMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KAVO_BLEND_SSE2 1
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define KAVO_BLEND_AVX2 1
#endif

namespace Kavo::Pixels {

namespace {

#ifdef KAVO_BLEND_SSE2

// What the packed words compute, channel by channel: the red and green products share one 32-bit word with a clear
// byte below them, so each is the floor of the two products' sum over 256; blue sits at the bottom of its word and
// is the sum of the two floors. In 16-bit lanes (blue, green, red, alpha per pixel) every product and sum fits.

/// Each 32-bit lane's low 16 bits, spread over the four 16-bit lanes of its pixel, for the two pixels `high` picks.
template <bool high>
__m128i SpreadWeights(__m128i weights) {
    const __m128i pairs = _mm_packs_epi32(weights, weights);   // w0 w1 w2 w3 w0 w1 w2 w3
    const __m128i doubled = _mm_unpacklo_epi16(pairs, pairs);  // w0 w0 w1 w1 w2 w2 w3 w3
    return high ? _mm_unpackhi_epi32(doubled, doubled) : _mm_unpacklo_epi32(doubled, doubled);
}

/// Mixes two pixels in 16-bit lanes by their weights; the alpha lanes come out as junk for the caller to replace.
inline __m128i MixLanes(__m128i dest, __m128i source, __m128i weights) {
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), weights);
    const __m128i fromDest = _mm_mullo_epi16(dest, inverse);
    const __m128i fromSource = _mm_mullo_epi16(source, weights);
    const __m128i floorOfSum = _mm_srli_epi16(_mm_add_epi16(fromDest, fromSource), 8);
    const __m128i sumOfFloors = _mm_add_epi16(_mm_srli_epi16(fromDest, 8), _mm_srli_epi16(fromSource, 8));
    const __m128i blueLanes = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    return _mm_or_si128(_mm_and_si128(blueLanes, sumOfFloors), _mm_andnot_si128(blueLanes, floorOfSum));
}

/// Four pixels mixed by four weights (each 0-256, one per 32-bit lane), with the given alpha bytes in place.
inline __m128i MixFour(__m128i dest, __m128i source, __m128i weights, __m128i alphaBytes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low =
        MixLanes(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi8(source, zero), SpreadWeights<false>(weights));
    const __m128i high =
        MixLanes(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi8(source, zero), SpreadWeights<true>(weights));
    const __m128i colour = _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(kColorMask)));
    return _mm_or_si128(colour, alphaBytes);
}

/// x / 255, truncated, for every x of 0-65535 in the low half of each 32-bit lane (the high half zero).
inline __m128i DivideBy255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi32(0x8081)), 7);
}

inline __m128i WhiteOverFour(__m128i dest, __m128i source) {
    const __m128i alpha = _mm_srli_epi32(source, 24);
    const __m128i destAlpha = _mm_srli_epi32(dest, 24);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    // The products below are at most 255 * 255 and fit the low 16 bits of each lane.
    const __m128i combined =
        _mm_add_epi32(destAlpha, DivideBy255(_mm_mullo_epi16(_mm_sub_epi32(opaque, destAlpha), alpha)));
    // alpha * 255 / combined: the quotient of two floats is correctly rounded, and a true quotient below an integer
    // lies at least 1/255 under it, far more than the rounding, so truncating gives the integer quotient. A lane
    // with both alphas 0 divides by 1 and is skipped below.
    const __m128i divisor = _mm_sub_epi32(combined, _mm_cmpeq_epi32(combined, _mm_setzero_si128()));
    const __m128i weights =
        _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(alpha, opaque)), _mm_cvtepi32_ps(divisor)));
    const __m128i mixed = MixFour(dest, source, weights, _mm_slli_epi32(combined, 24));
    const __m128i skip = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(skip, dest), _mm_andnot_si128(skip, mixed));
}

inline __m128i OverOpaqueFour(__m128i dest, __m128i source) {
    return MixFour(dest, source, _mm_srli_epi32(source, 24), _mm_set1_epi32(static_cast<int>(kOpaqueAlpha)));
}

inline __m128i LoadFour(const uint32_t* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

inline void StoreFour(uint32_t* pixels, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

#endif

#ifdef KAVO_BLEND_AVX2

// Eight pixels at a time in 32-bit lanes, the channels split as the packed words hold them: red and blue in one
// 16-bit pair, green and alpha in another, so that one multiply weighs two channels.
#define KAVO_AVX2 __attribute__((target("avx2")))

/// Eight pixels mixed by eight weights (each 0-255, one per lane), with the given alpha bytes in place.
KAVO_AVX2 inline __m256i MixEight(__m256i dest, __m256i source, __m256i weights, __m256i alphaBytes) {
    const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i weight = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
    const __m256i redBlueDest = _mm256_mullo_epi16(_mm256_and_si256(dest, pairMask), inverse);
    const __m256i redBlueSource = _mm256_mullo_epi16(_mm256_and_si256(source, pairMask), weight);
    const __m256i greenDest = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(dest, 8), pairMask), inverse);
    const __m256i greenSource = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(source, 8), pairMask), weight);
    // Red is the floor of the sum, blue the sum of the floors (the low 16 bits of each lane).
    const __m256i redFloorOfSum = _mm256_srli_epi16(_mm256_add_epi16(redBlueDest, redBlueSource), 8);
    const __m256i blueSumOfFloors =
        _mm256_add_epi16(_mm256_srli_epi16(redBlueDest, 8), _mm256_srli_epi16(redBlueSource, 8));
    const __m256i redBlue = _mm256_blend_epi16(redFloorOfSum, blueSumOfFloors, 0x55);
    const __m256i green = _mm256_and_si256(_mm256_add_epi16(greenDest, greenSource), _mm256_set1_epi32(0xFF00));
    return _mm256_or_si256(_mm256_or_si256(redBlue, green), alphaBytes);
}

/// MixEight of eight opaque pixels, which all land at alpha 255 with weight 255. Then red is the floor of
/// (d + 255 s) / 256, which is s less one where d < s, and green likewise; blue, the sum of the floors d / 256 and
/// 255 s / 256, is s less one unless s is 0, which is the same rule with d taken as 0. No multiply is left.
KAVO_AVX2 inline __m256i OpaqueOverEight(__m256i dest, __m256i source) {
    const __m256i redGreen = _mm256_and_si256(dest, _mm256_set1_epi32(static_cast<int>(kRedMask | kGreenMask)));
    // s - d saturates to 0 where d >= s, so its minimum with 1 is the one to take off each byte.
    const __m256i below = _mm256_min_epu8(_mm256_subs_epu8(source, redGreen), _mm256_set1_epi8(1));
    return _mm256_or_si256(_mm256_sub_epi8(source, below), _mm256_set1_epi32(static_cast<int>(kOpaqueAlpha)));
}

/// Eight pixels with at least one translucent among them.
KAVO_AVX2 inline __m256i WhiteOverEight(__m256i dest, __m256i source) {
    const __m256i alpha = _mm256_srli_epi32(source, 24);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    const __m256i destAlpha = _mm256_srli_epi32(dest, 24);
    const __m256i product = _mm256_mullo_epi16(_mm256_sub_epi32(opaque, destAlpha), alpha);
    const __m256i combined =
        _mm256_add_epi32(destAlpha, _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi32(0x8081)), 7));
    const __m256i divisor = _mm256_sub_epi32(combined, _mm256_cmpeq_epi32(combined, _mm256_setzero_si256()));
    // alpha * 255 / combined without a division: the quotient, at most 255, times a reciprocal refined once from
    // the estimate (relative error under 2^-21, so under 2^-13 absolute), lifted by 1/1024. An integer quotient then
    // truncates to itself, and any other, at least 1/255 under the next integer, stays under it.
    const __m256 d = _mm256_cvtepi32_ps(divisor);
    const __m256 estimate = _mm256_rcp_ps(d);
    const __m256 reciprocal = _mm256_mul_ps(estimate, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(d, estimate)));
    const __m256i weights = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(alpha, opaque)), reciprocal),
                      _mm256_set1_ps(1.0f / 1024.0f)));
    const __m256i mixed = MixEight(dest, source, weights, _mm256_slli_epi32(combined, 24));
    const __m256i skip = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    return _mm256_blendv_epi8(mixed, dest, skip);
}

KAVO_AVX2 size_t WhiteOverEights(uint32_t* dest, const uint32_t* source, size_t count) {
    size_t i = 0;
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(kOpaqueAlpha));
    for (; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // One test tells eight clear pixels (no alpha bit set) and eight opaque ones (every alpha bit set).
        if (_mm256_testz_si256(pixels, alphaBits) != 0) continue;
        auto* to = reinterpret_cast<__m256i*>(dest + i);
        const __m256i under = _mm256_loadu_si256(to);
        _mm256_storeu_si256(to, _mm256_testc_si256(pixels, alphaBits) != 0 ? OpaqueOverEight(under, pixels)
                                                                           : WhiteOverEight(under, pixels));
    }
    return i;
}

KAVO_AVX2 size_t OverOpaqueEights(uint32_t* dest, const uint32_t* source, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        auto* to = reinterpret_cast<__m256i*>(dest + i);
        _mm256_storeu_si256(to, MixEight(_mm256_loadu_si256(to), pixels, _mm256_srli_epi32(pixels, 24),
                                         _mm256_set1_epi32(static_cast<int>(kOpaqueAlpha))));
    }
    return i;
}

#undef KAVO_AVX2

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

#endif

std::atomic<bool>& WideVectorsChosen() {
#ifdef KAVO_BLEND_AVX2
    static std::atomic<bool> chosen{ProcessorHasAvx2()};
#else
    static std::atomic<bool> chosen{false};
#endif
    return chosen;
}

}  // namespace

bool SelectWideVectors(bool wide) {
#ifdef KAVO_BLEND_AVX2
    if (wide && !ProcessorHasAvx2()) return false;
#else
    if (wide) return false;
#endif
    WideVectorsChosen().store(wide, std::memory_order_relaxed);
    return true;
}

void WhiteOverRowPlain(uint32_t* dest, const uint32_t* source, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (AlphaOf(source[i]) != 0) dest[i] = WhiteOver(dest[i], source[i]);
    }
}

void OverOpaqueRowPlain(uint32_t* dest, const uint32_t* source, size_t count) {
    for (size_t i = 0; i < count; ++i) dest[i] = OverOpaque(dest[i], source[i]);
}

void WhiteOverRow(uint32_t* dest, const uint32_t* source, size_t count) {
    size_t i = 0;
#ifdef KAVO_BLEND_AVX2
    if (WideVectorsChosen().load(std::memory_order_relaxed)) i = WhiteOverEights(dest, source, count);
#endif
#ifdef KAVO_BLEND_SSE2
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(kOpaqueAlpha));
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = LoadFour(source + i);
        // Four clear pixels leave the destination as it is, and clear stretches are common in sprites.
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(pixels, alphaBits), _mm_setzero_si128());
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        StoreFour(dest + i, WhiteOverFour(LoadFour(dest + i), pixels));
    }
#endif
    WhiteOverRowPlain(dest + i, source + i, count - i);
}

void CopyRow(uint32_t* dest, const uint32_t* source, size_t count) {
    size_t i = 0;
#ifdef KAVO_BLEND_SSE2
    for (; i + 4 <= count; i += 4) StoreFour(dest + i, LoadFour(source + i));
#endif
    for (; i < count; ++i) dest[i] = source[i];
}

void OverOpaqueRow(uint32_t* dest, const uint32_t* source, size_t count) {
    size_t i = 0;
#ifdef KAVO_BLEND_AVX2
    if (WideVectorsChosen().load(std::memory_order_relaxed)) i = OverOpaqueEights(dest, source, count);
#endif
#ifdef KAVO_BLEND_SSE2
    for (; i + 4 <= count; i += 4) StoreFour(dest + i, OverOpaqueFour(LoadFour(dest + i), LoadFour(source + i)));
#endif
    OverOpaqueRowPlain(dest + i, source + i, count - i);
}

}  // namespace Kavo::Pixels
