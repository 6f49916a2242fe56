/*
 * Bakes a temporary copy of the animation sources and checks what comes out. The fixture copies
 * the data folder, draws dot.png into the copy and removes both folders at the end, so a test may
 * add or edit sources without touching the originals. Each test calls RunBake and then either
 * reads the written .zub back with ReadZubFile or, for a bake meant to fail, looks at the exit
 * code and error text.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/framework/effects/anim/AnimFixture.h"
#include "tests/tools/bake/support/BakeFixture.h"

namespace Kavo::Testing {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AnimBake : public ::testing::Test {
protected:
    AnimBake() {
        content = MakeTemporaryFolder("kavo-anim-content");
        out = MakeTemporaryFolder("kavo-anim-out");
        fs::copy(FENK_ANIM_DATA, content, fs::copy_options::recursive);
        const std::string command = "convert -size 8x8 xc:white PNG32:'" + (content / "anims/dot.png").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    ~AnimBake() override {
        fs::remove_all(content);
        fs::remove_all(out);
    }

    fs::path content;
    fs::path out;
};

TEST_F(AnimBake, TheSourceBecomesAZubFileWhoseEscapesAndKeysReadBack) {
    const BakeResult result = RunBake(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(fs::exists(out / "anims/dot.png"));
    const std::vector<uint8_t> bytes = ReadAll(out / "anims/walk.zub");
    ZubFile file;
    std::string error;
    ASSERT_TRUE(ReadZubFile(bytes.data(), bytes.size(), file, error)) << error;
    // Lengths in the file are twentieths: a width of 200 is stored as 4000, and the image offset
    // of 1 below as 20.
    EXPECT_EQ(file.width, 200 * 20);
    EXPECT_EQ(file.images.at(0).name, "(add)dot.png");
    EXPECT_EQ(file.images[0].x, 20);
    const ZubSpriteRecord& main = file.mainSprite;
    ASSERT_EQ(main.frames.size(), 5u);
    EXPECT_EQ(main.frames[0].adds.at(0).id, 3000);  // past the 11 id bits of the add word
    EXPECT_TRUE(main.frames[0].adds[0].isSprite);
    // The time scale is 16.16 fixed point, so 65536 is 1.0 and this value is 2.0.
    EXPECT_EQ(main.frames[0].adds[0].timeScale, 2 * 65536);
    const ZubMoveRecord& far = main.frames[1].moves.at(0);
    EXPECT_EQ(far.x, 2000000);  // past 16 bits of twentieths
    EXPECT_EQ(far.color, 0x80FF0000u);
    // The keys move object 3000 on every frame from the first key to the last, linear between them.
    int keyed = 0;
    for (size_t f = 0; f < main.frames.size(); ++f) {
        for (const ZubMoveRecord& m : main.frames[f].moves) {
            if (m.id != 3000) continue;
            ++keyed;
            // The keys climb by 10 a frame, stored in twentieths: frame 3 must read 3 * 10 * 20 =
            // 600.
            EXPECT_EQ(m.x, static_cast<int32_t>(f) * 10 * 20) << f;
        }
    }
    // The loop skips a frame that has no move for object 3000, so only this count catches a
    // missing one.
    EXPECT_EQ(keyed, 5);

    // The baked file loads through the manifest like any animation.
    auto anim = std::make_unique<VornAnim>(0, nullptr);
    EXPECT_TRUE(anim->LoadFileFromBytes("anims/walk.zub", bytes.data(), bytes.size())) << anim->errorText;
    EXPECT_EQ(anim->images[0].drawMode, 1);
    EXPECT_EQ(anim->animData->mainSprite->labels.at("START"), 0);
}

TEST_F(AnimBake, AnImageNamedAfterASharedPictureIsFoundAtItsOwnPlace) {
    // One picture placed by two records, then another: the names after the shared one still find their records.
    std::ofstream(content / "anims/twin.zub.json") << R"({"rect": [0, 0, 10, 10],
               "images": [{"name": "dot.png"}, {"name": "dot.png", "at": [4, 0]}, {"name": "(add)dot.png"}],
               "main": {"frames": [{"add": [{"id": 0, "image": "(add)dot.png"}, {"id": 1, "image": "dot.png"}]}]}})";
    const BakeResult result = RunBake(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::vector<uint8_t> bytes = ReadAll(out / "anims/twin.zub");
    ZubFile file;
    std::string error;
    ASSERT_TRUE(ReadZubFile(bytes.data(), bytes.size(), file, error)) << error;
    const std::vector<ZubAddRecord>& adds = file.mainSprite.frames.at(0).adds;
    ASSERT_EQ(adds.size(), 2u);
    // The name (add)dot.png belongs to the third record, index 2. An index counted over distinct
    // pictures, with both dot.png records as one, would give 1.
    EXPECT_EQ(adds[0].resource, 2);
    EXPECT_EQ(adds[1].resource, 1) << "a shared name refers to its last record";
}

TEST_F(AnimBake, AnUnknownKeyOrAMissingPictureFailsTheBakeNamingIt) {
    for (const auto& [from, to, named] :
         {std::tuple{"\"frameRate\": 30,\n  \"rect\"", "\"frameRat\": 30,\n  \"rect\"", "walk.zub.json.frameRat"},
          std::tuple{"(add)dot.png\", \"size\"", "(add)lost.png\", \"size\"", "the image lost.png is missing"}}) {
        const fs::path source = content / "anims/walk.zub.json";
        std::string text;
        {
            const std::vector<uint8_t> bytes = ReadAll(source);
            text.assign(bytes.begin(), bytes.end());
        }
        const size_t at = text.find(from);
        // replace throws when given npos, so a source whose wording has changed must stop the test
        // before the edit.
        ASSERT_NE(at, std::string::npos) << from;
        std::string edited = text;
        edited.replace(at, std::string(from).size(), to);
        // The temporary stream closes at the end of this statement, so the edit is on disk before
        // the bake reads it.
        std::ofstream(source, std::ios::trunc) << edited;
        const BakeResult result = RunBake(content, out);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.errors.find(named), std::string::npos) << result.errors;
        // The good text goes back so that the next case bakes with its own mistake only.
        std::ofstream(source, std::ios::trunc) << text;
    }
}

}  // namespace
}  // namespace Kavo::Testing
