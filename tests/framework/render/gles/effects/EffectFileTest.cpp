/*
 * Writes small effect files in memory and reads them back with EffectFile, first whole and then
 * with one part spoiled. The whole file must give its techniques, passes and shader texts; a
 * spoiled one must give no technique, a status and a fault text. The spoiled cases are rows of a
 * table: each starts from the file of TwoTechniques, changes it through offsets the writer
 * reports, and states the expected outcome.
 */
#include "framework/render/gles/EffectFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/framework/render/gles/support/EffectFileWriter.h"

namespace Kavo {
namespace {

using Testing::EffectFileWriter;
using Testing::EffectTestFile;

/// Two techniques over three passes that name every combination of shaders.
EffectTestFile TwoTechniques() {
    // The fault texts below depend on this content: two techniques make technique record 1 the
    // last, and five texts (two names, three shaders) make name 4 the last. A change here shifts
    // those numbers.
    return EffectFileWriter::Write({
        {"Glow", {{"vs glow", "ps glow"}, {std::nullopt, "ps second"}}},
        {"Plain", {{std::nullopt, std::nullopt}}},
    });
}

TEST(EffectFile, ReadsTechniquesPassesAndShaderTextsThroughTheFiledRecordSizes) {
    const EffectTestFile file = TwoTechniques();
    EffectFile effect;
    ASSERT_EQ(effect.Read(file.bytes.data(), file.bytes.size()), EffectFile::Status::Read) << effect.Fault();
    const std::vector<EffectTechnique>& techniques = effect.Techniques();
    ASSERT_EQ(techniques.size(), 2u);
    EXPECT_STREQ(techniques[0].name, "Glow");
    EXPECT_EQ(techniques[0].position, 0u);
    ASSERT_EQ(techniques[0].passes.size(), 2u);
    EXPECT_STREQ(techniques[0].passes[0].vertexSource, "vs glow");
    EXPECT_STREQ(techniques[0].passes[0].pixelSource, "ps glow");
    // A shader the pass does not have reads as null, not as an empty text, so a caller can tell
    // the two apart.
    EXPECT_EQ(techniques[0].passes[1].vertexSource, nullptr);
    EXPECT_STREQ(techniques[0].passes[1].pixelSource, "ps second");
    EXPECT_STREQ(techniques[1].name, "Plain");
    EXPECT_EQ(techniques[1].position, 1u);
    ASSERT_EQ(techniques[1].passes.size(), 1u);
    EXPECT_EQ(techniques[1].passes[0].vertexSource, nullptr);
    EXPECT_EQ(techniques[1].passes[0].pixelSource, nullptr);
    EXPECT_TRUE(effect.Fault().empty());
}

TEST(EffectFile, AFileWithoutTechniquesIsAGoodFile) {
    const EffectTestFile file = EffectFileWriter::Write({});
    EffectFile effect;
    EXPECT_EQ(effect.Read(file.bytes.data(), file.bytes.size()), EffectFile::Status::Read);
    EXPECT_TRUE(effect.Techniques().empty());
}

// One way to spoil a file and what the reader must answer. The text in what also becomes the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct Damage {
    const char* what;
    std::function<void(EffectTestFile&)> apply;
    EffectFile::Status status;
    const char* fault;  // the start of the fault the reader names
};

class DamagedEffectFile : public ::testing::TestWithParam<Damage> {};

// Each damage leaves every other part of the file good, so the reader must find that one fault.
TEST_P(DamagedEffectFile, GivesNoTechniqueAndNamesTheFault) {
    // Built anew for each case, so no damage carries over into the next.
    EffectTestFile file = TwoTechniques();
    GetParam().apply(file);
    EffectFile effect;
    // Read from an exact-size copy, so that a read past the end is one past the heap block under ASan.
    const std::vector<uint8_t> bytes = file.bytes;
    EXPECT_EQ(effect.Read(bytes.data(), bytes.size()), GetParam().status);
    // Holds also where only a later part is bad: with a wrong place in technique 1, technique 0 is
    // not handed out either.
    EXPECT_TRUE(effect.Techniques().empty());
    // Only the start is compared, so the reader may add detail after it.
    EXPECT_TRUE(effect.Fault().starts_with(GetParam().fault)) << effect.Fault();
}

// Expected when the header is incomplete or the magic is wrong; faults found after that point
// count as Damaged.
constexpr auto kNotAnEffect = EffectFile::Status::NotAnEffect;
constexpr auto kDamaged = EffectFile::Status::Damaged;

// Several rows test arithmetic near the 32-bit limit. A technique count of 0xFFFFFFFF must be
// refused at record 4294967294, the last one counted. A first pass of 0xFFFFFFFE with two passes
// ends at record 4294967295, which must not wrap round to a small index. The header cut leaves 95
// bytes, too few for the header word at 92, which ends at byte 96.
INSTANTIATE_TEST_SUITE_P(
    EffectFile, DamagedEffectFile,
    ::testing::Values(
        Damage{"EmptyFile", [](EffectTestFile& f) { f.bytes.clear(); }, kNotAnEffect,
               "the file is shorter than its header"},
        Damage{"CutInsideTheHeader", [](EffectTestFile& f) { f.bytes.resize(95); }, kNotAnEffect,
               "the file is shorter than its header"},
        // The magic is one little-endian word: the same letters in the other byte order are not an effect.
        Damage{"MagicBytesReversed", [](EffectTestFile& f) { std::memcpy(f.bytes.data(), "kvfx", 4); }, kNotAnEffect,
               "the file does not start with \"xfvk\""},
        Damage{"CutInsideTheTechniqueTable",
               [](EffectTestFile& f) { f.bytes.resize(f.techniqueTable + EffectFileWriter::kTechniqueRecord + 10); },
               kDamaged, "technique record 1 lies outside"},
        Damage{"TechniqueCountPastTheData", [](EffectTestFile& f) { f.SetWord(8, 0xFFFFFFFF); }, kDamaged,
               "technique record 4294967294 lies outside"},
        Damage{"TechniqueTablePastTheData", [](EffectTestFile& f) { f.SetWord(12, 0xFFFFFFF0); }, kDamaged,
               "technique record 1 lies outside"},
        // Records shorter than their read part would let a huge count fit in a small file.
        Damage{"TechniqueRecordsShorterThanTheirFields", [](EffectTestFile& f) { f.SetWord(16, 0); }, kDamaged,
               "technique records of 0 bytes are shorter"},
        Damage{"TechniquePositionPastTheTable",
               [](EffectTestFile& f) { f.SetWord(f.techniqueTable + EffectFileWriter::kTechniqueRecord + 4, 2); },
               kDamaged, "technique 1 gives its place as 2 of 2"},
        Damage{"NameIndexPastTheData", [](EffectTestFile& f) { f.SetWord(f.techniqueTable, 0x10000000); }, kDamaged,
               "name record 268435456 lies outside"},
        Damage{"TextOffsetPastTheData",
               [](EffectTestFile& f) { f.SetWord(f.nameTable + 8, static_cast<uint32_t>(f.bytes.size())); }, kDamaged,
               "the text of name 0 is not ended"},
        Damage{"StringPoolWrapsPastTheData", [](EffectTestFile& f) { f.SetWord(92, 0xFFFFFFFF); }, kDamaged,
               "the text of name 0 is not ended"},
        Damage{"LastTextNotEnded", [](EffectTestFile& f) { f.bytes.back() = 'x'; }, kDamaged,
               "the text of name 4 is not ended"},
        Damage{"PassCountPastTheTable", [](EffectTestFile& f) { f.SetWord(f.techniqueTable + 8, 0x40000000); },
               kDamaged, "technique 0 lists more passes"},
        Damage{"FirstPassPastTheTable", [](EffectTestFile& f) { f.SetWord(f.techniqueTable + 12, 0xFFFFFFFE); },
               kDamaged, "pass record 4294967295 lies outside"},
        Damage{"ShaderIndexPastTheData", [](EffectTestFile& f) { f.SetWord(f.passTable + 24, 0x7FFFFFFF); }, kDamaged,
               "shader record 2147483647 lies outside"},
        Damage{"ShaderSourcePastTheNames", [](EffectTestFile& f) { f.SetWord(f.shaderTable + 4, 0x00FFFFFF); },
               kDamaged, "name record 16777215 lies outside"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace Kavo
