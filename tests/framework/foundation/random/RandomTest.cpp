/*
 * Checks MersenneTwister against known MT19937 outputs and std::mt19937, then its saved state and
 * the global generator behind RandomNext, RandomInt and RandomFloat. Outputs are the standard ones
 * with the top bit cleared. The helpers build state strings by hand, so that SetState is tested
 * apart from GetState and chosen outputs can be planted. Many checks run two generators side by
 * side, and one draw too many or too few in either would make them part.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "framework/foundation/Random.h"

using Kavo::MersenneTwister;

namespace {

// The global generator as the program was loaded, before any test drew from it.
const std::string kGlobalStateAtLoad = Kavo::gRandom.GetState();

// Stores the lowest byte first: 624, which is 0x270, becomes 70 02 00 00.
void PutLittle32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A state string laid out by hand: the index, then the words.
std::string StateString(int32_t index, const uint32_t (&words)[624]) {
    // 4 bytes of index and 624 words of 4 bytes make 2500.
    std::string s(2500, '\0');
    PutLittle32(s, 0, static_cast<uint32_t>(index));
    for (size_t i = 0; i < 624; ++i) PutLittle32(s, 4 + 4 * i, words[i]);
    return s;
}

// MT19937's initialisation as the published algorithm gives it.
void InitWords(uint32_t seed, uint32_t (&words)[624]) {
    words[0] = seed;
    // The product must wrap at 32 bits, which uint32_t arithmetic does.
    for (uint32_t i = 1; i < 624; ++i) words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + i;
}

// The inverse of MT19937's tempering, to plant a chosen output in a state.
uint32_t Untemper(uint32_t y) {
    // The tempering steps are undone last to first. This shift and the next one are their own
    // inverse, because applying either twice moves the changed bits out of the word or the mask.
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    // The lowest 7 bits of y are right from the start and each round corrects 7 more, so four
    // rounds cover all 32.
    for (int i = 0; i < 4; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    // Here the top 11 bits are right at first; two rounds bring that to 22 and then to all.
    for (int i = 0; i < 2; ++i) x = y ^ (x >> 11);
    return x;
}

}  // namespace

TEST(MersenneTwister, GivesTheReferenceOutputsMaskedTo31Bits) {
    MersenneTwister reference(5489);
    EXPECT_EQ(reference.Next(), 1351727964u);
    // One value is already drawn and the loop draws 9998, so the next is the 10,000th.
    for (int i = 2; i < 10000; ++i) reference.Next();
    EXPECT_EQ(reference.Next(), 1976176347u);  // the 10,000th

    // Seed 0 is replaced by 4357, which is also the default, so all three generators give one
    // sequence.
    MersenneTwister zero(0);
    MersenneTwister seeded(4357);
    MersenneTwister byDefault;
    for (uint32_t expected : {2146374468u, 699692587u, 1213834231u}) {
        EXPECT_EQ(zero.Next(), expected);
        EXPECT_EQ(seeded.Next(), expected);
        EXPECT_EQ(byDefault.Next(), expected);
    }
}

TEST(MersenneTwister, MatchesTheStandardLibraryForAThousandSeeds) {
    std::mt19937_64 seeds(20240611);
    for (int s = 0; s < 1000; ++s) {
        // Zero is skipped because std::mt19937 takes it as it is, while this generator puts 4357
        // in its place.
        uint32_t seed = 0;
        while (seed == 0) seed = static_cast<uint32_t>(seeds());
        MersenneTwister ours(seed);
        std::mt19937 theirs(seed);
        for (int i = 0; i < 1000; ++i) {
            const uint32_t expected = static_cast<uint32_t>(theirs()) & 0x7FFFFFFFu;
            const uint32_t actual = ours.Next();
            if (actual != expected) {
                ADD_FAILURE() << "seed " << seed << ", value " << i << ": " << actual << " != " << expected;
                // Stops at the first difference, since the values after it would most likely
                // differ too and flood the log.
                return;
            }
        }
    }
}

TEST(MersenneTwister, ReseedingStartsTheSequenceAgain) {
    MersenneTwister g(77);
    const uint32_t first = g.Next();
    g.Next();
    g.Seed(77);
    EXPECT_EQ(g.Next(), first);
}

TEST(MersenneTwister, StateStringRestoresTheWordsAndTheIndexFirst) {
    uint32_t words[624];
    InitWords(5489, words);
    MersenneTwister g;
    g.SetState(StateString(624, words));
    EXPECT_EQ(g.Next(), 1351727964u);  // index 624: the block is regenerated from the words given

    // Mid-block: a state saved after a few draws continues the same sequence in another generator.
    MersenneTwister a(99);
    // 700 draws use up one block of 624 and 76 words of the next, so the saved index lies inside a
    // block.
    for (int i = 0; i < 700; ++i) a.Next();
    MersenneTwister b(12345);
    b.SetState(a.GetState());
    EXPECT_EQ(b.GetState(), a.GetState());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.Next(), a.Next()) << i;
}

TEST(MersenneTwister, AWrongLengthOrAnIndexOutsideTheBlockReseedsWith4357) {
    uint32_t words[624];
    InitWords(5489, words);
    const std::string good = StateString(624, words);
    // Lengths one short, one over and zero, then indices just past either end and far out. Index
    // 624 itself is valid and means that the block is used up.
    const std::string bad[] = {
        good.substr(0, 2499),           good + "x", std::string(), StateString(625, words), StateString(-1, words),
        StateString(0x7FFFFFFF, words),
    };
    for (const std::string& state : bad) {
        // Starting from 5489 tells a reseed from a call that did nothing, which would give
        // 1351727964.
        MersenneTwister g(5489);
        g.SetState(state);
        EXPECT_EQ(g.Next(), 2146374468u) << "state of " << state.size() << " bytes";
    }
}

TEST(MersenneTwister, BelowAndFloatDrawOneValueEach) {
    MersenneTwister a(5489);
    MersenneTwister b(5489);
    EXPECT_EQ(a.NextBelow(1000), 1351727964u % 1000);
    b.Next();
    EXPECT_EQ(a.NextBelow(0), 0u);  // no values below 0, but the sequence stays in step
    b.Next();
    EXPECT_EQ(a.Next(), b.Next());
    EXPECT_EQ(a.NextBelow(1), 0u);

    // Next = 2147483647 gives x itself and Next = 0 gives 0.
    uint32_t words[624] = {};
    // Index 0 makes these two words the next outputs. With index 624 the block would be
    // regenerated first and the planted values lost.
    words[0] = Untemper(0x7FFFFFFFu);
    words[1] = Untemper(0);
    MersenneTwister planted;
    planted.SetState(StateString(0, words));
    EXPECT_EQ(planted.NextFloat(3.5f), 3.5f);
    EXPECT_EQ(planted.NextFloat(3.5f), 0.0f);
}

TEST(GlobalRandom, StartsFromTheDefaultSeedAndServesTheThreeFunctions) {
    EXPECT_EQ(kGlobalStateAtLoad, MersenneTwister().GetState());

    // The copy draws in step with the global generator, so each of the three functions must take
    // exactly one value from it.
    MersenneTwister shadow = Kavo::gRandom;
    EXPECT_EQ(Kavo::RandomNext(), shadow.Next());
    EXPECT_EQ(Kavo::RandomInt(37), static_cast<int32_t>(shadow.NextBelow(37)));
    EXPECT_EQ(Kavo::RandomFloat(2.0f), shadow.NextFloat(2.0f));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Kavo::RandomInt(1), 0);
        EXPECT_EQ(Kavo::RandomFloat(0.0f), 0.0f);
        const int32_t below = Kavo::RandomInt(6);
        EXPECT_TRUE(below >= 0 && below < 6) << below;
    }
}
