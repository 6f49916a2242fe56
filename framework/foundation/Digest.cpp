/*
 * Computes MD5 and SHA-256 digests of data fed in pieces. Both run Init, then Update as often as
 * needed, then Final; Update keeps the running length and hands the bytes to Feed, which passes
 * whole 64-byte blocks to a block function and buffers the rest. MD5 has one block function, while
 * SHA-256 has several that share one state layout, picked by what the processor supports and held
 * in a process-wide atomic pointer. Final pads through Update itself, so it ends on a block
 * boundary with the result in the state words.
 */
#include "framework/foundation/Digest.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Guards the code built on x86 intrinsics and CPUID. Without it, SelectImplementation answers
// false for Vector and Extensions.
#define KAVO_DIGEST_X86 1
#endif

// The block functions are written out step by step: a digest is a chain of dependent additions, and naming each
// step's registers lets the compiler keep the whole state in registers without a loop counter or table lookups.

namespace {

// `n` must lie between 1 and 31: with 0 the other shift would be by 32, which is undefined for a
// 32-bit value. The callers pass constants within that range.
inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

inline uint32_t RotateRight(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Builds the word byte by byte, so `p` needs no alignment and the result does not depend on the
// host's byte order: 01 02 03 04 gives 0x04030201. Each byte is widened to unsigned before its
// shift, since a promoted int shifted by 24 could run into the sign bit.
inline uint32_t LoadLittle32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The big-endian counterpart for SHA-256: the bytes 01 02 03 04 give 0x01020304.
inline uint32_t LoadBig32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void StoreLittle32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void StoreBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// MD5's four round functions, in forms that need no NOT where the standard's do not: F and G choose bits, and
// their two halves never overlap, so a XOR-and-mask or an addition replaces the OR.
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t xt, int s) {
    // Where a bit of b is 1 the inner expression yields c's bit, otherwise d's. `xt` is the
    // message word with the step's constant already added; the sum wraps modulo 2^32, as MD5
    // requires.
    a = b + RotateLeft(a + (d ^ (b & (c ^ d))) + xt, s);
}

inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t xt, int s) {
    // Here d does the choosing: a 1 bit takes b, a 0 bit takes c.
    a = b + RotateLeft(a + ((d & b) + (~d & c)) + xt, s);
}

inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t xt, int s) {
    a = b + RotateLeft(a + (b ^ c ^ d) + xt, s);
}

inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t xt, int s) {
    a = b + RotateLeft(a + (c ^ (b | ~d)) + xt, s);
}

// Runs `blocks` consecutive 64-byte blocks from `data` over the four state words. The state is
// kept in locals and stored once at the end, and zero blocks leave it unchanged.
void Md5Blocks(uint32_t state[4], const uint8_t* data, size_t blocks) {
    uint32_t a0 = state[0], b0 = state[1], c0 = state[2], d0 = state[3];
    for (; blocks > 0; --blocks, data += Md5Digest::kBlockSize) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = LoadLittle32(data + 4 * i);
        uint32_t a = a0, b = b0, c = c0, d = d0;
        // Round 1
        StepF(a, b, c, d, x[0] + 0xd76aa478u, 7);
        // Instead of moving four values along after each step, the calls rotate their arguments:
        // the step above wrote a, so this one passes a in the place of b and writes d. After four
        // steps the names are back in their first positions. A step depends on the result of the
        // one before, so the order of the calls cannot change.
        StepF(d, a, b, c, x[1] + 0xe8c7b756u, 12);
        StepF(c, d, a, b, x[2] + 0x242070dbu, 17);
        StepF(b, c, d, a, x[3] + 0xc1bdceeeu, 22);
        StepF(a, b, c, d, x[4] + 0xf57c0fafu, 7);
        StepF(d, a, b, c, x[5] + 0x4787c62au, 12);
        StepF(c, d, a, b, x[6] + 0xa8304613u, 17);
        StepF(b, c, d, a, x[7] + 0xfd469501u, 22);
        StepF(a, b, c, d, x[8] + 0x698098d8u, 7);
        StepF(d, a, b, c, x[9] + 0x8b44f7afu, 12);
        StepF(c, d, a, b, x[10] + 0xffff5bb1u, 17);
        StepF(b, c, d, a, x[11] + 0x895cd7beu, 22);
        StepF(a, b, c, d, x[12] + 0x6b901122u, 7);
        StepF(d, a, b, c, x[13] + 0xfd987193u, 12);
        StepF(c, d, a, b, x[14] + 0xa679438eu, 17);
        StepF(b, c, d, a, x[15] + 0x49b40821u, 22);
        // Round 2
        StepG(a, b, c, d, x[1] + 0xf61e2562u, 5);
        // This round takes the message words at (1 + 5i) mod 16, which gives 1, 6, 11, 0, 5 and so
        // on, so each of the sixteen words is used once.
        StepG(d, a, b, c, x[6] + 0xc040b340u, 9);
        StepG(c, d, a, b, x[11] + 0x265e5a51u, 14);
        StepG(b, c, d, a, x[0] + 0xe9b6c7aau, 20);
        StepG(a, b, c, d, x[5] + 0xd62f105du, 5);
        StepG(d, a, b, c, x[10] + 0x02441453u, 9);
        StepG(c, d, a, b, x[15] + 0xd8a1e681u, 14);
        StepG(b, c, d, a, x[4] + 0xe7d3fbc8u, 20);
        StepG(a, b, c, d, x[9] + 0x21e1cde6u, 5);
        StepG(d, a, b, c, x[14] + 0xc33707d6u, 9);
        StepG(c, d, a, b, x[3] + 0xf4d50d87u, 14);
        StepG(b, c, d, a, x[8] + 0x455a14edu, 20);
        StepG(a, b, c, d, x[13] + 0xa9e3e905u, 5);
        StepG(d, a, b, c, x[2] + 0xfcefa3f8u, 9);
        StepG(c, d, a, b, x[7] + 0x676f02d9u, 14);
        StepG(b, c, d, a, x[12] + 0x8d2a4c8au, 20);
        // Round 3
        StepH(a, b, c, d, x[5] + 0xfffa3942u, 4);
        // The word index now moves by 3 from 5: 5, 8, 11, 14, then 17 mod 16 = 1.
        StepH(d, a, b, c, x[8] + 0x8771f681u, 11);
        StepH(c, d, a, b, x[11] + 0x6d9d6122u, 16);
        StepH(b, c, d, a, x[14] + 0xfde5380cu, 23);
        StepH(a, b, c, d, x[1] + 0xa4beea44u, 4);
        StepH(d, a, b, c, x[4] + 0x4bdecfa9u, 11);
        StepH(c, d, a, b, x[7] + 0xf6bb4b60u, 16);
        StepH(b, c, d, a, x[10] + 0xbebfbc70u, 23);
        StepH(a, b, c, d, x[13] + 0x289b7ec6u, 4);
        StepH(d, a, b, c, x[0] + 0xeaa127fau, 11);
        StepH(c, d, a, b, x[3] + 0xd4ef3085u, 16);
        StepH(b, c, d, a, x[6] + 0x04881d05u, 23);
        StepH(a, b, c, d, x[9] + 0xd9d4d039u, 4);
        StepH(d, a, b, c, x[12] + 0xe6db99e5u, 11);
        StepH(c, d, a, b, x[15] + 0x1fa27cf8u, 16);
        StepH(b, c, d, a, x[2] + 0xc4ac5665u, 23);
        // Round 4
        StepI(a, b, c, d, x[0] + 0xf4292244u, 6);
        // The word index now moves by 7 from 0: 0, 7, 14, then 21 mod 16 = 5.
        StepI(d, a, b, c, x[7] + 0x432aff97u, 10);
        StepI(c, d, a, b, x[14] + 0xab9423a7u, 15);
        StepI(b, c, d, a, x[5] + 0xfc93a039u, 21);
        StepI(a, b, c, d, x[12] + 0x655b59c3u, 6);
        StepI(d, a, b, c, x[3] + 0x8f0ccc92u, 10);
        StepI(c, d, a, b, x[10] + 0xffeff47du, 15);
        StepI(b, c, d, a, x[1] + 0x85845dd1u, 21);
        StepI(a, b, c, d, x[8] + 0x6fa87e4fu, 6);
        StepI(d, a, b, c, x[15] + 0xfe2ce6e0u, 10);
        StepI(c, d, a, b, x[6] + 0xa3014314u, 15);
        StepI(b, c, d, a, x[13] + 0x4e0811a1u, 21);
        StepI(a, b, c, d, x[4] + 0xf7537e82u, 6);
        StepI(d, a, b, c, x[11] + 0xbd3af235u, 10);
        StepI(c, d, a, b, x[2] + 0x2ad7d2bbu, 15);
        StepI(b, c, d, a, x[9] + 0xeb86d391u, 21);
        // The block's result is added to the state it started from, and the sum is the starting
        // state of the next block. This is why blocks have to be processed in order.
        a0 += a, b0 += b, c0 += c, d0 += d;
    }
    state[0] = a0, state[1] = b0, state[2] = c0, state[3] = d0;
}

// One SHA-256 round. The majority of a, b and c is b ^ ((a ^ b) & (b ^ c)), and this round's b ^ c is the last
// round's a ^ b, carried in `bc`: one operation fewer on the path from a to the next a.
inline void Round(uint32_t a, uint32_t b, uint32_t& d, uint32_t e, uint32_t f, uint32_t g, uint32_t& h, uint32_t kw,
                  uint32_t& bc) {
    // The last bracketed term chooses bits: f where e is 1, g where e is 0. `kw` is the schedule
    // word with the round constant already added.
    const uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + (g ^ (e & (f ^ g))) + kw;
    const uint32_t ab = a ^ b;
    // Checking one bit of the majority: a=0, b=1, c=1 gives ab=1 and bc=0, so the result is b, 1;
    // a=1, b=0, c=1 gives ab=1 and bc=1, so b is flipped to 1.
    const uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + (b ^ (ab & bc));
    // Handed to the next round, whose b and c are this round's a and b. Rounds must therefore run
    // in sequence and share one `bc` variable.
    bc = ab;
    d += t1;
    // The new a is left in h and the new e in d; the other six values only change their names,
    // which the caller does by rotating the arguments of its next call.
    h = t1 + t2;
}

// The message schedule in a ring of 16 words: word j becomes W[i] for the round i = j + 16k.
inline uint32_t Expand(uint32_t w[16], int j) {
    // Before the update w[j] still holds W[i - 16], and the offsets 14, 1 and 9 reach W[i - 2],
    // W[i - 15] and W[i - 7]. For round 19, j is 3 and the first offset wraps to slot 1, which
    // already holds W[17]. That works only if Expand runs exactly once for each round from 16 on,
    // in rising order.
    const uint32_t w2 = w[(j + 14) & 15];
    const uint32_t w15 = w[(j + 1) & 15];
    const uint32_t sigma1 = RotateRight(w2, 17) ^ RotateRight(w2, 19) ^ (w2 >> 10);
    const uint32_t sigma0 = RotateRight(w15, 7) ^ RotateRight(w15, 18) ^ (w15 >> 3);
    w[j] += sigma1 + w[(j + 9) & 15] + sigma0;
    return w[j];
}

// Always inlined into the two entry points below, which differ only in the instructions the compiler may use.
__attribute__((always_inline)) inline void Sha256BlocksBody(uint32_t state[8], const uint8_t* data, size_t blocks) {
    for (; blocks > 0; --blocks, data += Sha256Digest::kBlockSize) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = LoadBig32(data + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        // Round expects b ^ c from the round before it; the first round has none, so the value is
        // computed here for each block.
        uint32_t bc = b ^ c;
        Round(a, b, d, e, f, g, h, w[0] + 0x428a2f98u, bc);
        // The previous call left the new a in h and the new e in d, so h now stands first and d
        // fifth. Every following call shifts the names by one more place, and after eight calls
        // the pattern starts again.
        Round(h, a, c, d, e, f, g, w[1] + 0x71374491u, bc);
        Round(g, h, b, c, d, e, f, w[2] + 0xb5c0fbcfu, bc);
        Round(f, g, a, b, c, d, e, w[3] + 0xe9b5dba5u, bc);
        Round(e, f, h, a, b, c, d, w[4] + 0x3956c25bu, bc);
        Round(d, e, g, h, a, b, c, w[5] + 0x59f111f1u, bc);
        Round(c, d, f, g, h, a, b, w[6] + 0x923f82a4u, bc);
        Round(b, c, e, f, g, h, a, w[7] + 0xab1c5ed5u, bc);
        Round(a, b, d, e, f, g, h, w[8] + 0xd807aa98u, bc);
        Round(h, a, c, d, e, f, g, w[9] + 0x12835b01u, bc);
        Round(g, h, b, c, d, e, f, w[10] + 0x243185beu, bc);
        Round(f, g, a, b, c, d, e, w[11] + 0x550c7dc3u, bc);
        Round(e, f, h, a, b, c, d, w[12] + 0x72be5d74u, bc);
        Round(d, e, g, h, a, b, c, w[13] + 0x80deb1feu, bc);
        Round(c, d, f, g, h, a, b, w[14] + 0x9bdc06a7u, bc);
        Round(b, c, e, f, g, h, a, w[15] + 0xc19bf174u, bc);
        // The first sixteen rounds used the message words themselves. From here each call makes
        // its own word in the ring just before use, overwriting the one from sixteen rounds
        // earlier, so the four passes over the ring cover 64 rounds.
        Round(a, b, d, e, f, g, h, Expand(w, 0) + 0xe49b69c1u, bc);
        Round(h, a, c, d, e, f, g, Expand(w, 1) + 0xefbe4786u, bc);
        Round(g, h, b, c, d, e, f, Expand(w, 2) + 0x0fc19dc6u, bc);
        Round(f, g, a, b, c, d, e, Expand(w, 3) + 0x240ca1ccu, bc);
        Round(e, f, h, a, b, c, d, Expand(w, 4) + 0x2de92c6fu, bc);
        Round(d, e, g, h, a, b, c, Expand(w, 5) + 0x4a7484aau, bc);
        Round(c, d, f, g, h, a, b, Expand(w, 6) + 0x5cb0a9dcu, bc);
        Round(b, c, e, f, g, h, a, Expand(w, 7) + 0x76f988dau, bc);
        Round(a, b, d, e, f, g, h, Expand(w, 8) + 0x983e5152u, bc);
        Round(h, a, c, d, e, f, g, Expand(w, 9) + 0xa831c66du, bc);
        Round(g, h, b, c, d, e, f, Expand(w, 10) + 0xb00327c8u, bc);
        Round(f, g, a, b, c, d, e, Expand(w, 11) + 0xbf597fc7u, bc);
        Round(e, f, h, a, b, c, d, Expand(w, 12) + 0xc6e00bf3u, bc);
        Round(d, e, g, h, a, b, c, Expand(w, 13) + 0xd5a79147u, bc);
        Round(c, d, f, g, h, a, b, Expand(w, 14) + 0x06ca6351u, bc);
        Round(b, c, e, f, g, h, a, Expand(w, 15) + 0x14292967u, bc);
        Round(a, b, d, e, f, g, h, Expand(w, 0) + 0x27b70a85u, bc);
        Round(h, a, c, d, e, f, g, Expand(w, 1) + 0x2e1b2138u, bc);
        Round(g, h, b, c, d, e, f, Expand(w, 2) + 0x4d2c6dfcu, bc);
        Round(f, g, a, b, c, d, e, Expand(w, 3) + 0x53380d13u, bc);
        Round(e, f, h, a, b, c, d, Expand(w, 4) + 0x650a7354u, bc);
        Round(d, e, g, h, a, b, c, Expand(w, 5) + 0x766a0abbu, bc);
        Round(c, d, f, g, h, a, b, Expand(w, 6) + 0x81c2c92eu, bc);
        Round(b, c, e, f, g, h, a, Expand(w, 7) + 0x92722c85u, bc);
        Round(a, b, d, e, f, g, h, Expand(w, 8) + 0xa2bfe8a1u, bc);
        Round(h, a, c, d, e, f, g, Expand(w, 9) + 0xa81a664bu, bc);
        Round(g, h, b, c, d, e, f, Expand(w, 10) + 0xc24b8b70u, bc);
        Round(f, g, a, b, c, d, e, Expand(w, 11) + 0xc76c51a3u, bc);
        Round(e, f, h, a, b, c, d, Expand(w, 12) + 0xd192e819u, bc);
        Round(d, e, g, h, a, b, c, Expand(w, 13) + 0xd6990624u, bc);
        Round(c, d, f, g, h, a, b, Expand(w, 14) + 0xf40e3585u, bc);
        Round(b, c, e, f, g, h, a, Expand(w, 15) + 0x106aa070u, bc);
        Round(a, b, d, e, f, g, h, Expand(w, 0) + 0x19a4c116u, bc);
        Round(h, a, c, d, e, f, g, Expand(w, 1) + 0x1e376c08u, bc);
        Round(g, h, b, c, d, e, f, Expand(w, 2) + 0x2748774cu, bc);
        Round(f, g, a, b, c, d, e, Expand(w, 3) + 0x34b0bcb5u, bc);
        Round(e, f, h, a, b, c, d, Expand(w, 4) + 0x391c0cb3u, bc);
        Round(d, e, g, h, a, b, c, Expand(w, 5) + 0x4ed8aa4au, bc);
        Round(c, d, f, g, h, a, b, Expand(w, 6) + 0x5b9cca4fu, bc);
        Round(b, c, e, f, g, h, a, Expand(w, 7) + 0x682e6ff3u, bc);
        Round(a, b, d, e, f, g, h, Expand(w, 8) + 0x748f82eeu, bc);
        Round(h, a, c, d, e, f, g, Expand(w, 9) + 0x78a5636fu, bc);
        Round(g, h, b, c, d, e, f, Expand(w, 10) + 0x84c87814u, bc);
        Round(f, g, a, b, c, d, e, Expand(w, 11) + 0x8cc70208u, bc);
        Round(e, f, h, a, b, c, d, Expand(w, 12) + 0x90befffau, bc);
        Round(d, e, g, h, a, b, c, Expand(w, 13) + 0xa4506cebu, bc);
        Round(c, d, f, g, h, a, b, Expand(w, 14) + 0xbef9a3f7u, bc);
        Round(b, c, e, f, g, h, a, Expand(w, 15) + 0xc67178f2u, bc);
        // Adds the block's result to the state it started from. After 64 rounds, a multiple of
        // eight, each name holds its own variable again, so a goes to state[0] and h to state[7].
        state[0] += a, state[1] += b, state[2] += c, state[3] += d;
        state[4] += e, state[5] += f, state[6] += g, state[7] += h;
    }
}

// Compiled for the build's baseline instruction set, so it needs no processor check and serves as
// the fallback.
void Sha256BlocksPlain(uint32_t state[8], const uint8_t* data, size_t blocks) {
    Sha256BlocksBody(state, data, blocks);
}

// BMI2's three-operand rotate saves the copy that every plain rotate of a live value needs; the rounds are almost all
// rotates, so this path runs a quarter or more faster where the processor has it.
__attribute__((target("bmi2"))) void Sha256BlocksBmi2(uint32_t state[8], const uint8_t* data, size_t blocks) {
    // The same source compiled with BMI2 allowed. It may run only after ProcessorHasBmi2 has
    // returned true; elsewhere the instructions would fault.
    Sha256BlocksBody(state, data, blocks);
}

#ifdef KAVO_DIGEST_X86

// The round constants, for the vector schedule that adds them four words at a time.
alignas(16) constexpr uint32_t kSha256Constants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

// The vector helpers and Sha256BlocksVector carry the same target, because a function can be
// inlined only into a caller that allows at least its instructions.
#define KAVO_VECTOR_TARGET __attribute__((target("avx2,bmi2")))

// Eight rounds from eight schedule words with their constants added; after eight the variables are back in their
// places, so a loop of these needs no renaming.
KAVO_VECTOR_TARGET __attribute__((always_inline)) inline void EightRounds(uint32_t& a, uint32_t& b, uint32_t& c,
                                                                          uint32_t& d, uint32_t& e, uint32_t& f,
                                                                          uint32_t& g, uint32_t& h, const uint32_t* kw,
                                                                          uint32_t& bc) {
    // `kw` points at the eight words for these rounds, already summed with their constants. The
    // name rotation is the one used in Sha256BlocksBody.
    Round(a, b, d, e, f, g, h, kw[0], bc);
    Round(h, a, c, d, e, f, g, kw[1], bc);
    Round(g, h, b, c, d, e, f, kw[2], bc);
    Round(f, g, a, b, c, d, e, kw[3], bc);
    Round(e, f, h, a, b, c, d, kw[4], bc);
    Round(d, e, g, h, a, b, c, kw[5], bc);
    Round(c, d, f, g, h, a, b, kw[6], bc);
    Round(b, c, e, f, g, h, a, kw[7], bc);
}

// Rotates each of the four 32-bit lanes on its own. SSE and AVX2 have no lane rotate, so two
// shifts are joined; their bits do not overlap, which lets XOR do the work of OR. `n` must lie
// between 1 and 31.
KAVO_VECTOR_TARGET inline __m128i RotateRight4(__m128i x, int n) {
    return _mm_xor_si128(_mm_srli_epi32(x, n), _mm_slli_epi32(x, 32 - n));
}

KAVO_VECTOR_TARGET inline __m128i SmallSigma1(__m128i x) {
    return _mm_xor_si128(_mm_xor_si128(RotateRight4(x, 17), RotateRight4(x, 19)), _mm_srli_epi32(x, 10));
}

// The next four schedule words from the last sixteen, x0 the oldest four. W[i - 2] of the upper two is among the
// four being made, so sigma1 runs twice: on the old words for the lower two, then on the new lower two.
KAVO_VECTOR_TARGET inline __m128i ExpandFour(__m128i x0, __m128i x1, __m128i x2, __m128i x3) {
    // Taking the two vectors as eight consecutive words and dropping the first gives the window
    // one word later. With x0 = W[0..3] and x1 = W[4..7], this is W[1..4], the W[i - 15] terms for
    // W[16..19]; the next line gets W[9..12], the W[i - 7] terms, in the same way.
    const __m128i w15 = _mm_alignr_epi8(x1, x0, 4);
    const __m128i w7 = _mm_alignr_epi8(x3, x2, 4);
    const __m128i sigma0 =
        _mm_xor_si128(_mm_xor_si128(RotateRight4(w15, 7), RotateRight4(w15, 18)), _mm_srli_epi32(w15, 3));
    __m128i w = _mm_add_epi32(_mm_add_epi32(x0, w7), sigma0);
    // The shift brings the sigma1 of W[i - 2] and W[i - 1] down to the lower two lanes and puts
    // zeros in the upper two. The lower two words are then finished, which the next line depends
    // on.
    w = _mm_add_epi32(w, _mm_srli_si128(SmallSigma1(x3), 8));
    // Moves the sigma1 of the two finished words into the upper lanes; the zeros shifted in below
    // leave the lower lanes as they are.
    return _mm_add_epi32(w, _mm_slli_si128(SmallSigma1(w), 8));
}

// The schedule in 128-bit vectors, four words a step, each with its constants added before the rounds read it, and
// computed sixteen rounds ahead so that it overlaps the scalar rounds; the rounds use BMI2's rotates.
KAVO_VECTOR_TARGET void Sha256BlocksVector(uint32_t state[8], const uint8_t* data, size_t blocks) {
    // Reverses the bytes within each 32-bit lane, so that a shuffled load gives the same four
    // words as four calls of LoadBig32.
    const __m128i byteSwap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const auto* constants = reinterpret_cast<const __m128i*>(kSha256Constants);
    for (; blocks > 0; --blocks, data += Sha256Digest::kBlockSize) {
        // Receives W[i] + K[i] for all 64 rounds. The alignment is needed by the aligned vector
        // stores below; the input block is read with unaligned loads and may start anywhere.
        alignas(16) uint32_t kw[64];
        auto* kwVectors = reinterpret_cast<__m128i*>(kw);
        __m128i x[4];
        for (int i = 0; i < 4; ++i) {
            // `x` keeps the words without constants because ExpandFour needs them in that form;
            // only the copy stored in `kw` has the constants added.
            x[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data) + i), byteSwap);
            _mm_store_si128(kwVectors + i, _mm_add_epi32(x[i], _mm_load_si128(constants + i)));
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        uint32_t bc = b ^ c;
#pragma GCC unroll 6
        // Each group runs eight rounds and then makes eight more schedule words. Group 0 runs
        // rounds 0 to 7 and makes words 16 to 23; group 5 runs rounds 40 to 47 and makes words 56
        // to 63, the last ones. A group's rounds thus read only words stored before it began.
        for (int group = 0; group < 6; ++group) {
            EightRounds(a, b, c, d, e, f, g, h, kw + 8 * group, bc);
            for (int step = 0; step < 2; ++step) {
                const __m128i next = ExpandFour(x[0], x[1], x[2], x[3]);
                // Slides the window by four words, so that x[0] stays the oldest and x[3] the
                // newest, as ExpandFour expects.
                x[0] = x[1], x[1] = x[2], x[2] = x[3], x[3] = next;
                // Index of the vector just made, after the four taken from the input: 4 for group
                // 0, step 0, and 15 for group 5, step 1.
                const int at = 4 + 2 * group + step;
                _mm_store_si128(kwVectors + at, _mm_add_epi32(next, _mm_load_si128(constants + at)));
            }
        }
        // The schedule is complete, so the last sixteen rounds run without expansion.
        EightRounds(a, b, c, d, e, f, g, h, kw + 48, bc);
        EightRounds(a, b, c, d, e, f, g, h, kw + 56, bc);
        state[0] += a, state[1] += b, state[2] += c, state[3] += d;
        state[4] += e, state[5] += f, state[6] += g, state[7] += h;
    }
}

// The processor's SHA extensions: two rounds per instruction on the state held as ABEF and CDGH, and the schedule
// four words a step. Quad q of rounds reads message vector q % 4; from the fourth quad on, each quad also finishes
// the vector that the next quad reads, and from the second to the thirteenth starts the one three quads later.
__attribute__((target("sha,sse4.1,ssse3"))) void Sha256BlocksExtensions(uint32_t state[8], const uint8_t* data,
                                                                        size_t blocks) {
    const __m128i byteSwap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const auto* constants = reinterpret_cast<const __m128i*>(kSha256Constants);
    // The SHA instructions want the state in a different order from memory. This shuffle swaps
    // neighbours and the next reverses all four words; the align and blend then combine halves so
    // that, from the highest lane down, one vector holds a, b, e, f and the other c, d, g, h.
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
    for (; blocks > 0; --blocks, data += Sha256Digest::kBlockSize) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i message[4];
        for (int i = 0; i < 4; ++i) {
            message[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data) + i), byteSwap);
        }
#pragma GCC unroll 16
        for (int quad = 0; quad < 16; ++quad) {
            const __m128i kw = _mm_add_epi32(message[quad & 3], _mm_load_si128(constants + quad));
            // Two rounds turn the old ABEF into the new CDGH, so only the new ABEF is computed,
            // and it is written over the old CDGH. The two variables therefore swap roles here,
            // and the second call below swaps them back. The instruction uses only the lower two
            // words of `kw`.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, kw);
            if (quad >= 3 && quad <= 14) {
                __m128i& next = message[(quad + 1) & 3];
                // Adds the W[i - 7] terms, which straddle the two latest vectors; the msg2
                // instruction then adds sigma1. The vector already holds W[i - 16] plus sigma0
                // from the msg1 step two quads earlier: the one finished in quad 3 was started in
                // quad 1.
                next = _mm_add_epi32(next, _mm_alignr_epi8(message[quad & 3], message[(quad + 3) & 3], 4));
                next = _mm_sha256msg2_epu32(next, message[quad & 3]);
            }
            // The shuffle moves the upper two words of `kw` down for the quad's second pair of
            // rounds.
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(kw, 0x0E));
            if (quad >= 1 && quad <= 12) {
                __m128i& later = message[(quad + 3) & 3];
                // Must follow the finishing step above: in quads 3 to 12 that step reads this same
                // vector as plain schedule words, and msg1 overwrites it with W[i - 16] +
                // sigma0(W[i - 15]).
                later = _mm_sha256msg1_epu32(later, message[quad & 3]);
            }
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the reordering done on entry, so the caller gets a to h in memory order, as from the
    // other block functions.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#endif

using BlockFunction = void (*)(uint32_t state[8], const uint8_t* data, size_t blocks);

// __builtin_cpu_init fills in the data that __builtin_cpu_supports reads. Calling it here keeps
// the query valid even when a digest is first used during static initialisation.
bool ProcessorHasBmi2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("bmi2") != 0;
}

#ifdef KAVO_DIGEST_X86
// Both features are tested because Sha256BlocksVector is compiled for both.
bool ProcessorHasVector() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi2") != 0;
}

// Not every compiler's __builtin_cpu_supports knows the SHA extensions, so their bit is read from CPUID itself
// (leaf 7, EBX bit 29).
bool ProcessorHasExtensions() {
    constexpr unsigned kShaBit = 1u << 29;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid_count returns 0 when the processor does not offer leaf 7, and then the registers
    // hold nothing to test. SSE4.1 and SSSE3 are checked as well, since the block function uses
    // their blend, shuffle and align instructions.
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0 || (ebx & kShaBit) == 0) return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0 && __builtin_cpu_supports("ssse3") != 0;
}
#endif

// Tries the implementations in order of preference. Each is returned only after its own processor
// check, and a processor with BMI2 but no AVX2 still gets the BMI2 version.
BlockFunction FastestSha256Blocks() {
#ifdef KAVO_DIGEST_X86
    if (ProcessorHasExtensions()) return &Sha256BlocksExtensions;
    if (ProcessorHasVector()) return &Sha256BlocksVector;
#endif
    return ProcessorHasBmi2() ? &Sha256BlocksBmi2 : &Sha256BlocksPlain;
}

// The local static runs the detection once, on first use, and C++ makes that initialisation
// thread-safe. It also means a digest used by another static object's constructor finds the
// pointer already set.
std::atomic<BlockFunction>& ChosenSha256Blocks() {
    static std::atomic<BlockFunction> chosen{FastestSha256Blocks()};
    return chosen;
}

// The pointer is loaded anew for each run of blocks, so a change of implementation takes effect at
// the next call, even in the middle of a message; the state layout is common to all of them.
// Relaxed order is enough because no other data is published along with the pointer.
void Sha256Blocks(uint32_t state[8], const uint8_t* data, size_t blocks) {
    ChosenSha256Blocks().load(std::memory_order_relaxed)(state, data, blocks);
}

// Feeds bytes through a 64-byte block buffer: fills a partial block first, runs whole blocks straight from the
// input, keeps the tail. `used` is the number of bytes already in the buffer.
template <typename Blocks>
void Feed(uint8_t buffer[64], size_t used, const uint8_t* data, size_t length, Blocks runBlocks) {
    // `used` must be below 64. With 60 bytes buffered and 70 arriving, 4 complete the buffer, one
    // whole block runs straight from the input and the last 2 go to the start of the buffer. The
    // caller's count, 130, then gives 130 mod 64 = 2 as the next `used`.
    if (used > 0) {
        const size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(buffer + used, data, take);
        used += take;
        data += take;
        length -= take;
        // Still short of a block: the new bytes stay buffered and no block function runs.
        if (used < 64) return;
        runBlocks(buffer, 1);
    }
    const size_t whole = length / 64;
    if (whole > 0) runBlocks(data, whole);
    if (length % 64 > 0) std::memcpy(buffer, data + whole * 64, length % 64);
}

}  // namespace

// Must come before the first Update of each message. The buffer is not cleared: a count of zero
// marks it as empty, and bytes past the count are never read.
void Md5Digest::Init() {
    mState[0] = 0x67452301u;
    mState[1] = 0xefcdab89u;
    mState[2] = 0x98badcfeu;
    mState[3] = 0x10325476u;
    mBitCount[0] = mBitCount[1] = 0;
}

void Md5Digest::Update(const void* bytes, size_t length) {
    // Returns before `bytes` is touched, so a null pointer is fine with a length of zero.
    if (length == 0) return;
    // MD5 counts in bits, kept as two 32-bit halves with the low one first. The buffer's fill
    // level follows from the count instead of being stored: after 70 bytes the count is 560, and
    // 560 >> 3 is 70, which leaves 6 in the buffer.
    const uint64_t bits = (static_cast<uint64_t>(mBitCount[1]) << 32) | mBitCount[0];
    const size_t used = static_cast<size_t>((bits >> 3) & 63);
    const uint64_t total = bits + (static_cast<uint64_t>(length) << 3);
    mBitCount[0] = static_cast<uint32_t>(total);
    mBitCount[1] = static_cast<uint32_t>(total >> 32);
    Feed(mBuffer, used, static_cast<const uint8_t*>(bytes), length,
         [this](const uint8_t* data, size_t blocks) { Md5Blocks(mState, data, blocks); });
}

void Md5Digest::Final(uint8_t digest[kDigestSize]) {
    uint8_t lengthBytes[8];
    // The length is saved before padding, because the Update calls below add the padding to the
    // count as well. MD5 stores it little-endian, low word first.
    StoreLittle32(lengthBytes, mBitCount[0]);
    StoreLittle32(lengthBytes + 4, mBitCount[1]);
    const size_t used = (mBitCount[0] >> 3) & 63;
    static constexpr uint8_t kPadding[64] = {0x80};
    // Pads to 56 bytes into a block, leaving 8 for the length. With 3 bytes buffered, 53 are added
    // and one block ends the message; with 60 buffered there is no room, so 60 are added and the
    // length closes a second block. At least the 0x80 byte is always added, and at most 64 bytes,
    // the size of the table.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    Update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) StoreLittle32(digest + 4 * i, mState[i]);
}

// Runs one block on the state directly, bypassing the buffer and the count, so a later Final does
// not include it in the length.
void Md5Digest::Transform(const uint8_t block[kBlockSize]) {
    Md5Blocks(mState, block, 1);
}

// Sets the block function for every Sha256Digest in the process, not for one object. When the
// processor or the build lacks the requested one, it returns false before the store and the
// current choice stays in force. Automatic runs the detection again, which undoes an earlier
// forced choice.
bool Sha256Digest::SelectImplementation(Implementation implementation) {
    BlockFunction function = &Sha256BlocksPlain;
    switch (implementation) {
        case Implementation::Automatic:
            function = FastestSha256Blocks();
            break;
        case Implementation::Plain:
            break;
        case Implementation::Bmi2:
            if (!ProcessorHasBmi2()) return false;
            function = &Sha256BlocksBmi2;
            break;
        case Implementation::Vector:
#ifdef KAVO_DIGEST_X86
            if (!ProcessorHasVector()) return false;
            function = &Sha256BlocksVector;
            break;
#else
            return false;
#endif
        case Implementation::Extensions:
#ifdef KAVO_DIGEST_X86
            if (!ProcessorHasExtensions()) return false;
            function = &Sha256BlocksExtensions;
            break;
#else
            return false;
#endif
    }
    ChosenSha256Blocks().store(function, std::memory_order_relaxed);
    return true;
}

void Sha256Digest::Init() {
    mByteCount[0] = mByteCount[1] = 0;
    static constexpr uint32_t kInitial[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                             0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    std::memcpy(mState, kInitial, sizeof(mState));
}

void Sha256Digest::Update(const void* bytes, size_t length) {
    if (length == 0) return;
    // Unlike Md5Digest this count is in bytes, so the fill level is simply its low six bits: after
    // 100 bytes, 36 are buffered. The conversion to bits waits until Final.
    const uint64_t count = (static_cast<uint64_t>(mByteCount[1]) << 32) | mByteCount[0];
    const size_t used = static_cast<size_t>(count & 63);
    const uint64_t total = count + length;
    mByteCount[0] = static_cast<uint32_t>(total);
    mByteCount[1] = static_cast<uint32_t>(total >> 32);
    Feed(mBuffer, used, static_cast<const uint8_t*>(bytes), length,
         [this](const uint8_t* data, size_t blocks) { Sha256Blocks(mState, data, blocks); });
}

void Sha256Digest::Final(uint8_t digest[kDigestSize]) {
    // Taken before the padding goes through Update and changes the count. SHA-256 stores the bit
    // length big-endian, high word first: a 3-byte message has 24 bits, so its last block ends in
    // 0x18.
    const uint64_t bits = ((static_cast<uint64_t>(mByteCount[1]) << 32) | mByteCount[0]) << 3;
    uint8_t lengthBytes[8];
    StoreBig32(lengthBytes, static_cast<uint32_t>(bits >> 32));
    StoreBig32(lengthBytes + 4, static_cast<uint32_t>(bits));
    const size_t used = mByteCount[0] & 63;
    static constexpr uint8_t kPadding[64] = {0x80};
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    Update(lengthBytes, 8);
    // Writes the state words out big-endian. The state and count are left as they are after
    // padding, so the next message has to begin with Init.
    for (int i = 0; i < 8; ++i) StoreBig32(digest + 4 * i, mState[i]);
}

void Sha256Digest::Transform(const uint8_t block[kBlockSize]) {
    Sha256Blocks(mState, block, 1);
}
