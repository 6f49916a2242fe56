/*
 * Checks the MD5 and SHA-256 classes against published vectors, OpenSSL and the coreutils tools.
 * Input passes through Init, any number of Update calls and Final, and the results are compared as
 * lowercase hex. Feeding the same data whole and in pieces must give one answer, which tests how a
 * partly filled block is carried between calls. The SHA-256 block function is a process-wide
 * choice that a parameterised fixture switches and then restores. A last test covers the byte
 * order helpers.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/foundation/Digest.h"

namespace {

// Writes the high half of each byte first, so 0x90 becomes "90". The bytes are unsigned, which
// keeps both indexes within 0 to 15.
std::string Hex(const uint8_t* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(kDigits[bytes[i] >> 4]);
        s.push_back(kDigits[bytes[i] & 15]);
    }
    return s;
}

// Each digest fed in one call, byte by byte, or in pieces of the given lengths (repeated to the end).
template <typename Digest>
std::string Ours(const std::string& data, const std::vector<size_t>& pieces = {}) {
    Digest d;
    d.Init();
    if (pieces.empty()) {
        d.Update(data.data(), data.size());
    } else {
        // The list is cycled and the last piece is cut to what remains: 200000 bytes in {4096, 7}
        // end with a piece of 3056. At least one length must be above zero, or the position would
        // never advance. With empty data the loop makes no Update call at all, and Final alone
        // must give the digest.
        for (size_t at = 0, i = 0; at < data.size(); ++i) {
            const size_t n = std::min(pieces[i % pieces.size()], data.size() - at);
            d.Update(data.data() + at, n);
            at += n;
        }
    }
    uint8_t out[Digest::kDigestSize];
    d.Final(out);
    return Hex(out, sizeof(out));
}

std::string OpenSsl(const EVP_MD* md, const std::string& data) {
    uint8_t out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success and sets length to the real digest size; the buffer has room
    // for the largest digest.
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out, &length, md, nullptr), 1);
    return Hex(out, length);
}

// Piece lengths for feeding a large input: across block edges, and in whole blocks.
const std::vector<std::vector<size_t>> kSplits = {{63}, {65}, {1, 127, 64, 3}, {4096, 7}, {64}};

std::string RandomBytes(size_t n, uint32_t seed) {
    // The standard fixes the output of mt19937 for a given seed, so a failing length fails again
    // on the next run.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// The first word that a coreutils digest tool prints for a file.
std::string ToolDigest(const std::string& tool, const std::filesystem::path& file) {
    // The quotes keep the shell from splitting the path at spaces, so the path itself must contain
    // no single quote.
    const std::string command = tool + " '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // Failures come back as text that can never equal a hex digest, so the caller's comparison
    // fails and prints the cause.
    if (pipe == nullptr) return "cannot run " + tool;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    if (!read) return "no output from " + tool;
    std::string text(line);
    // The tools print the digest, a space and then the file name, so the text before the first
    // space is the digest.
    return text.substr(0, text.find(' '));
}

}  // namespace

TEST(Md5Digest, GivesTheTestVectorsOfItsStandard) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ours<Md5Digest>(c.input), c.digest) << '"' << c.input << '"';
        // Fed byte by byte, the 80-byte input completes one block in the middle of the input and
        // leaves 16 bytes for Final.
        EXPECT_EQ(Ours<Md5Digest>(c.input, {1}), c.digest) << '"' << c.input << "\" byte by byte";
    }
}

TEST(Sha256Digest, GivesTheTestVectorsOfItsStandard) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The 56-byte input leaves no room for the padding and length in its first block. The million
    // bytes are exactly 15625 blocks, so their padding takes a block of its own.
    for (const Case& c : cases) {
        // Prints the size, since the input may be a million characters long.
        EXPECT_EQ(Ours<Sha256Digest>(c.input), c.digest) << c.input.size() << " bytes";
        EXPECT_EQ(Ours<Sha256Digest>(c.input, {1}), c.digest) << c.input.size() << " bytes, byte by byte";
    }
}

TEST(Md5Digest, EveryLengthUpTo300InOneCallOrByteByByteEqualsOpenSsl) {
    // Lengths 55, 56 and 64 pad into one, two and two blocks; every boundary around them is covered here.
    const std::string data = RandomBytes(300, 1);
    for (size_t n = 0; n <= 300; ++n) {
        const std::string input = data.substr(0, n);
        const std::string md5 = OpenSsl(EVP_md5(), input);
        ASSERT_EQ(Ours<Md5Digest>(input), md5) << n;
        ASSERT_EQ(Ours<Md5Digest>(input, {1}), md5) << n;
    }
}

TEST(Md5Digest, UnevenPiecesOfALargeInputEqualOpenSsl) {
    const std::string data = RandomBytes(200000, 2);
    // 200000 is 3125 × 64, so pieces of 64 leave Final no remainder, while pieces of 63 and 65
    // shift the edge by one byte against the block each time.
    for (const auto& pieces : kSplits) EXPECT_EQ(Ours<Md5Digest>(data, pieces), OpenSsl(EVP_md5(), data));
}

// Each SHA-256 block function in turn, the one the processor would not pick included.
class Sha256Implementations : public testing::TestWithParam<Sha256Digest::Implementation> {
protected:
    void SetUp() override {
        // SelectImplementation answers false when the processor cannot run the choice. Skipping in
        // SetUp keeps the test body from running, but TearDown is still called.
        if (!Sha256Digest::SelectImplementation(GetParam())) GTEST_SKIP() << "the processor lacks this extension";
    }
    // The choice is static and outlives the test; without this, later tests would hash with
    // whichever function was set last.
    void TearDown() override { Sha256Digest::SelectImplementation(Sha256Digest::Implementation::Automatic); }
};

TEST_P(Sha256Implementations, EveryLengthUpTo300InOneCallOrByteByByteEqualsOpenSsl) {
    const std::string data = RandomBytes(300, 1);
    for (size_t n = 0; n <= 300; ++n) {
        const std::string input = data.substr(0, n);
        const std::string sha = OpenSsl(EVP_sha256(), input);
        ASSERT_EQ(Ours<Sha256Digest>(input), sha) << n;
        ASSERT_EQ(Ours<Sha256Digest>(input, {1}), sha) << n;
    }
}

TEST_P(Sha256Implementations, UnevenPiecesOfALargeInputEqualOpenSsl) {
    const std::string data = RandomBytes(200000, 2);
    for (const auto& pieces : kSplits) EXPECT_EQ(Ours<Sha256Digest>(data, pieces), OpenSsl(EVP_sha256(), data));
}

INSTANTIATE_TEST_SUITE_P(BlockFunctions, Sha256Implementations,
                         testing::Values(Sha256Digest::Implementation::Plain, Sha256Digest::Implementation::Bmi2,
                                         Sha256Digest::Implementation::Vector,
                                         Sha256Digest::Implementation::Extensions),
                         [](const testing::TestParamInfo<Sha256Digest::Implementation>& info) {
                             // The names become part of the test names, where GoogleTest wants
                             // them unique and made of letters, digits and underscores. Automatic
                             // is not among the values above, but its case keeps the switch
                             // complete without a default.
                             switch (info.param) {
                                 case Sha256Digest::Implementation::Plain:
                                     return "Plain";
                                 case Sha256Digest::Implementation::Bmi2:
                                     return "Bmi2";
                                 case Sha256Digest::Implementation::Vector:
                                     return "Vector";
                                 case Sha256Digest::Implementation::Extensions:
                                     return "Extensions";
                                 case Sha256Digest::Implementation::Automatic:
                                     break;
                             }
                             return "Automatic";
                         });

TEST(Digests, AgreeWithTheCoreutilsToolsOnAFile) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char folder[] = "/tmp/fenk-digest-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path file = std::filesystem::path(folder) / "input.bin";
    // 1 << 20 is a multiple of 64, so the 26 characters of the tail are what is left in the last
    // block.
    const std::string data = RandomBytes(1 << 20, 3) + "tail that ends off a block";
    {
        // The inner scope closes the stream, which flushes it before the tools read the file.
        std::ofstream out(file, std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    // EXPECT rather than ASSERT, so that a mismatch still reaches the removal of the folder.
    EXPECT_EQ(Ours<Md5Digest>(data), ToolDigest("md5sum", file));
    EXPECT_EQ(Ours<Sha256Digest>(data), ToolDigest("sha256sum", file));
    std::filesystem::remove_all(folder);
}

TEST(Digests, AContextInitialisedAgainStartsAfresh) {
    Md5Digest md5;
    md5.Update("junk", 4);
    // Must drop both the four waiting bytes and their count; keeping either would change the
    // digest of "abc".
    md5.Init();
    md5.Update("abc", 3);
    uint8_t out[16];
    md5.Final(out);
    EXPECT_EQ(Hex(out, 16), "900150983cd24fb0d6963f7d28e17f72");

    Sha256Digest sha;
    sha.Update("junk", 4);
    sha.Init();
    sha.Update("abc", 3);
    uint8_t shaOut[32];
    sha.Final(shaOut);
    EXPECT_EQ(Hex(shaOut, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ByteOrder, SixteenBitHelpersCutAndTheWiderOnesKeepTheValue) {
    EXPECT_EQ(Kavo::LittleEndian16(0x0000FFFFu), -1);
    EXPECT_EQ(Kavo::LittleEndianU16(0x0000FFFFu), 65535);
    // The upper half is dropped, and 0x8001 read as signed is 32769 - 65536 = -32767.
    EXPECT_EQ(Kavo::LittleEndian16(0x12348001u), -32767);
    EXPECT_EQ(Kavo::LittleEndianU16(0x12348001u), 0x8001);
    EXPECT_EQ(Kavo::LittleEndian32(0xDEADBEEFu), 0xDEADBEEFu);
    EXPECT_EQ(Kavo::LittleEndian64(0x0123456789ABCDEFull), 0x0123456789ABCDEFull);
    // The form with two arguments takes the low half first.
    EXPECT_EQ(Kavo::LittleEndian64(0x89ABCDEFu, 0x01234567u), 0x0123456789ABCDEFull);
}
