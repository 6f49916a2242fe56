// Sound files as ffmpeg writes them, opened from a path and from memory, and damaged ones refused.

#include <gtest/gtest.h>

#include <random>

#include "host/audio/AudioFileReader.h"
#include "tests/host/audio/support/SoundFixtures.h"

namespace host::testing {
namespace {

constexpr int kRate = 22050;
// One second, and not a whole number of packets for the packed formats: 22050 / 64 is about 344.5,
// so IMA4 needs 345 packets, which hold 22080 frames.
constexpr int kFrames = 22050;
constexpr double kAmplitude = 0.5;
// One IMA4 packet; the other encodings skip these frames too.
constexpr int kSettleFrames = 64;

// What the reader must report for a file that ffmpeg wrote with this codec. A bytesPerPacket of 0
// stands for packets that vary in size, as in ALAC.
struct Encoding {
    const char* codec;
    AudioFormatId format;
    uint32_t flags;
    uint32_t bytesPerPacket;  // mono
    uint32_t framesPerPacket;
    double tolerance;  // of a decoded sample against the sine
};

class SoundFiles : public ::testing::TestWithParam<Encoding> {
protected:
    SoundFolder folder;
};

TEST_P(SoundFiles, OpenWithTheirDescriptionAndDecodeToTheSineTheyHold) {
    const Encoding& e = GetParam();
    const std::string path = folder.WriteSine("tone.caf", 441, kAmplitude, kRate, kFrames, e.codec);
    std::string error;
    auto reader = AudioFileReader::OpenPath(path, &error);
    ASSERT_NE(reader, nullptr) << error;
    const StreamDescription& d = reader->Description();
    EXPECT_EQ(d.sampleRate, kRate);
    EXPECT_TRUE(d.Is(e.format));
    // Only the flags named in the row are required. A row with 0 asks for nothing here, and its
    // byte order is proved by the decoded sine instead.
    EXPECT_EQ(d.formatFlags & e.flags, e.flags);
    EXPECT_EQ(d.bytesPerPacket, e.bytesPerPacket);
    EXPECT_EQ(d.framesPerPacket, e.framesPerPacket);
    EXPECT_EQ(d.channelsPerFrame, 1u);
    // Checked both ways: ALAC must bring a cookie, and the other encodings must have none.
    EXPECT_EQ(reader->Cookie().empty(), !d.Is(AudioFormatId::AppleLossless));

    std::vector<int16_t> pcm;
    ASSERT_TRUE(reader->DecodePcm16(&pcm, &error)) << error;
    // IMA4 and ALAC fill their last packet; every frame of the sine is there.
    ASSERT_GE(pcm.size(), size_t(kFrames));
    double worst = 0;
    // IMA4's encoder adapts its step over the first packet.
    for (int i = kSettleFrames; i < kFrames; ++i) {
        const double expected = kAmplitude * std::sin(2 * std::numbers::pi * 441 * i / kRate);
        // The largest error over the whole tone is kept, so a single wrong sample is enough to
        // fail.
        worst = std::max(worst, std::fabs(pcm[size_t(i)] / 32768.0 - expected));
    }
    EXPECT_LT(worst, e.tolerance);

    // The same bytes from memory read alike.
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The bytes are declared before this reader and so outlive it.
    auto fromMemory = AudioFileReader::OpenMemory(bytes.data(), bytes.size(), &error);
    ASSERT_NE(fromMemory, nullptr) << error;
    std::vector<int16_t> again;
    ASSERT_TRUE(fromMemory->DecodePcm16(&again, &error));
    EXPECT_EQ(again, pcm);
    EXPECT_EQ(fromMemory->PacketCount(), reader->PacketCount());
}

// The tolerance of the lossless codecs is one and a half 16-bit steps, which leaves room for
// rounding; IMA4 loses detail and gets 0.02. The codec becomes part of the test's name, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, SoundFiles,
                         ::testing::Values(Encoding{"pcm_s16le", AudioFormatId::LinearPcm, kLinearPcmIsLittleEndian, 2,
                                                    1, 1.0 / 32768 * 1.5},
                                           Encoding{"pcm_s16be", AudioFormatId::LinearPcm, 0, 2, 1, 1.0 / 32768 * 1.5},
                                           Encoding{"adpcm_ima_qt", AudioFormatId::ImaAdpcm, 0, 34, 64, 0.02},
                                           Encoding{"alac", AudioFormatId::AppleLossless, 0, 0, 4096,
                                                    1.0 / 32768 * 1.5}),
                         [](const ::testing::TestParamInfo<Encoding>& info) { return std::string(info.param.codec); });

TEST(SoundFiles, AlacPacketsAreReadWholeFromAnyPacketWithinTheBuffer) {
    // A plain TEST does not use the fixture above, so it makes its own folder.
    SoundFolder folder;
    // 96000 frames at 4096 to a packet make 24 packets, enough to ask for 8 from packet 5 on.
    const std::string path = folder.WriteSine("tone.caf", 300, 0.5, 48000, 48000 * 2, "alac");
    std::string error;
    auto reader = AudioFileReader::OpenPath(path, &error);
    ASSERT_NE(reader, nullptr) << error;
    ASSERT_GT(reader->PacketCount(), 20u);
    ASSERT_NE(reader->PacketTable(), nullptr);
    // Room for three packets of the largest size while eight are asked for, so the buffer may end
    // the read before the count does.
    std::vector<uint8_t> buffer(reader->PacketSizeBound() * 3);
    std::vector<PacketDescription> packets(8);
    uint32_t bytes = 0;
    const uint32_t read = reader->ReadPackets(5, 8, buffer.data(), uint32_t(buffer.size()), packets.data(), &bytes);
    // Three bounds of room hold at least three packets and never a packet cut short.
    ASSERT_GE(read, 3u);
    // Offsets count from the start of the buffer, not of the file, although the read begins at
    // packet 5.
    EXPECT_EQ(packets[0].offset, 0u);
    EXPECT_EQ(packets[read - 1].offset + packets[read - 1].bytes, bytes);
    EXPECT_LE(bytes, buffer.size());
    // Starting just past the last packet is the end of the file and reads nothing.
    EXPECT_EQ(
        reader->ReadPackets(reader->PacketCount(), 8, buffer.data(), uint32_t(buffer.size()), packets.data(), &bytes),
        0u);
}

// ---- Damaged files ------------------------------------------------------------------------------------------------

std::vector<uint8_t> Damaged(const std::vector<uint8_t>& good, const std::string& how) {
    std::vector<uint8_t> bytes = good;
    if (how == "truncated") bytes.resize(bytes.size() / 2);
    // A CAF chunk begins with 4 bytes of type and 8 of big-endian size, so + 4 is the size field.
    // It now claims twice the length of the whole file.
    if (how == "data past the end") PutBigEndian(bytes, FindChunk(bytes, "data") + 4, bytes.size() * 2, 8);
    // Past the 12-byte chunk header, the sample rate takes 8 bytes and four 4-byte fields follow,
    // which puts the channel count at 24.
    if (how == "no channels") PutBigEndian(bytes, FindChunk(bytes, "desc") + 12 + 24, 0, 4);
    // Keeps the 8-byte file header and not one chunk.
    if (how == "header only") bytes.resize(8);
    if (how == "random") {
        // A fixed seed, so each run tries the same bytes.
        std::mt19937 random(7);
        for (uint8_t& byte : bytes) byte = uint8_t(random());
    }
    if (how == "packet table lies") {
        const size_t pakt = FindChunk(bytes, "pakt");
        // The packet count is the first field after the chunk header. It now claims 2^40 packets,
        // far more than the file can hold.
        PutBigEndian(bytes, pakt + 12, uint64_t(1) << 40, 8);
    }
    return bytes;
}

TEST(SoundFiles, DamagedFilesFailToOpenWithAReason) {
    SoundFolder folder;
    const std::vector<uint8_t> pcm = ReadBytes(folder.WriteSine("pcm.caf", 440, 0.5, 22050, 2000, "pcm_s16le"));
    const std::vector<uint8_t> alac = ReadBytes(folder.WriteSine("alac.caf", 440, 0.5, 44100, 20000, "alac"));
    // The packet table case needs the ALAC file, whose packets vary in size and so must be listed
    // in a table.
    struct Case {
        const std::vector<uint8_t>* good;
        const char* how;
    };
    for (const Case& c : {Case{&pcm, "truncated"}, Case{&pcm, "data past the end"}, Case{&pcm, "no channels"},
                          Case{&pcm, "header only"}, Case{&pcm, "random"}, Case{&alac, "truncated"},
                          Case{&alac, "packet table lies"}}) {
        SCOPED_TRACE(c.how);
        const std::vector<uint8_t> bytes = Damaged(*c.good, c.how);
        std::string error;
        EXPECT_EQ(AudioFileReader::OpenMemory(bytes.data(), bytes.size(), &error), nullptr);
        EXPECT_FALSE(error.empty());
        // Cleared so that the reason from memory cannot stand in for a missing one from the path.
        error.clear();
        EXPECT_EQ(AudioFileReader::OpenPath(folder.WriteBytes("bad.caf", bytes), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundFiles, APathIsOnlyEverALocalFile) {
    std::string error;
    EXPECT_EQ(AudioFileReader::OpenPath("http://127.0.0.1:9/x.caf", &error), nullptr);
    EXPECT_EQ(AudioFileReader::OpenPath("/no/such/file.caf", &error), nullptr);
    // Compared after the second call, so this is the message for the missing file; for the URL
    // only the refusal is checked.
    EXPECT_EQ(error, "cannot be opened");
}

}  // namespace
}  // namespace host::testing
