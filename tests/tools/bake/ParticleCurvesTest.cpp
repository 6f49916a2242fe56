#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/bake/ParticleStage.h"

// The curves of a particle source, each written as a number, a list of keys or an object of "smooth" and "keys":
// the list and the object that is not smooth are one curve, and a key of the wrong form fails naming the source.

namespace bake {
namespace {

namespace fs = std::filesystem;

class ParticleCurves : public ::testing::Test {
protected:
    void SetUp() override {
        mFolder = fs::temp_directory_path() / ("fenk-particle-curves-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
    }
    void TearDown() override { fs::remove_all(mFolder); }

    /// The compact form of a source whose emitter type zooms along `zoom` and whose layer moves along `offset`.
    std::optional<std::vector<uint8_t>> Bake(const std::string& zoom, const std::string& offset) {
        const fs::path source = mFolder / "curve.ppf.json";
        std::ofstream(source) << R"({"emitterTypes": [{"name": "E", "curves": {"zoom": )" << zoom
                              << R"(}}], "layers": [{"name": "L", "offset": )" << offset << "}]}";
        GeneratedFiles generated;
        mError.clear();
        return BakeParticleSource(source, "", &generated, &mError);
    }

    fs::path mFolder;
    std::string mError;
};

TEST_F(ParticleCurves, AListAndAnObjectThatIsNotSmoothAreOneCurveAndASmoothOneDiffers) {
    const auto list = Bake("[[0, 1], [10, 2]]", "[[0, 1, 2], [5, 3, 4]]");
    ASSERT_TRUE(list) << mError;
    const auto object = Bake(R"({"keys": [[0, 1], [10, 2]]})", R"({"smooth": false, "keys": [[0, 1, 2], [5, 3, 4]]})");
    ASSERT_TRUE(object) << mError;
    EXPECT_EQ(*list, *object);

    const auto smoothValues =
        Bake(R"({"smooth": true, "keys": [[0, 1, 1, 0, 1, 0], [10, 2, -1, 0, 1, 0]]})", "[[0, 1, 2], [5, 3, 4]]");
    ASSERT_TRUE(smoothValues) << mError;
    EXPECT_NE(*smoothValues, *list);
    const auto smoothPoints =
        Bake("[[0, 1], [10, 2]]", R"({"smooth": true, "keys": [[0, 1, 2, 1, 0, 1, 0], [5, 3, 4, -1, 0, 1, 0]]})");
    ASSERT_TRUE(smoothPoints) << mError;
    EXPECT_NE(*smoothPoints, *list);
}

TEST_F(ParticleCurves, AnObjectWithoutKeysOrWithOtherKeysAndKeysOfTheWrongFormFail) {
    struct Case {
        std::string zoom;
        std::string offset;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {R"({"smooth": true})", "[[0, 1, 2]]", "keys are missing"},
        {R"({"keys": [[0, 1]], "ease": 1})", "[[0, 1, 2]]", "ease"},
        {R"({"smooth": true, "keys": [[0, 1]]})", "[[0, 1, 2]]", "a smooth key is [t, v, inX, inY, outX, outY]"},
        {"[[0, 1, 2]]", "[[0, 1, 2]]", "a key is [t, v]"},
        {"[[0, 1]]", R"({"smooth": true, "keys": [[0, 1, 2]]})", "a smooth key is [t, x, y, inX, inY, outX, outY]"},
        {"[[0, 1]]", R"({"keys": [[0, 1]]})", "a key is [t, x, y]"},
        {"[[0, 1]]", R"({"smooth": false})", "keys are missing"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Bake(c.zoom, c.offset)) << c.zoom << " " << c.offset;
        EXPECT_NE(mError.find("curve.ppf.json"), std::string::npos) << mError;
        EXPECT_NE(mError.find(c.reason), std::string::npos) << c.zoom << " " << c.offset << ": " << mError;
    }
}

}  // namespace
}  // namespace bake
