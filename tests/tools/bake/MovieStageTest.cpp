/*
 * Calls bake::BakeMovies directly, without the rest of the baker, on pictures the fixture paints
 * in one flat colour each, so that a decoded pixel tells which picture covers it. Source writes
 * the script, Bake hands over the folders, the picture keys and the cache, and the results land in
 * the fixture's files and report. Those two live on from one bake to the next within a test, so
 * the report is reset before each further bake whose counts are checked. Faulty scripts are judged
 * by their error text alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/graphics/files/ImageLib.h"
#include "host/movie/MoviePlayer.h"
#include "tests/tools/bake/support/StageFixture.h"
#include "tools/bake/MovieStage.h"

// The movie stage on a scene of its own: one backdrop, one puppet, a line of letters and a two-bar tune, drawn,
// encoded and decoded again by the game's own movie decoder.

namespace Kavo::Testing {
namespace {

// Alpha is the top byte, so both colours are opaque; Near leaves that byte out.
constexpr uint32_t kGreen = 0xFF20A040;
constexpr uint32_t kRed = 0xFFD02020;

// The ASSERT needs a function that returns void. When it fails it leaves only this helper, and the
// constructor that called it goes on.
void WritePicture(const fs::path& path, int width, int height, uint32_t colour) {
    fs::create_directories(path.parent_path());
    ImageLib::Image image(width, height);
    std::fill(image.GetBits(), image.GetBits() + size_t(width) * size_t(height), colour);
    ASSERT_TRUE(ImageLib::WritePNGImage(path.string(), image));
}

class MovieStage : public ::testing::Test {
protected:
    MovieStage() {
        fs::create_directories(content / "movies");
        fs::create_directories(content / "fonts");
        std::ofstream(content / "fonts/TITLE.font") << "face LeagueSpartan-Bold.otf\nsize 20\nlayer Main\n";
        // At tempo 120 a quarter lasts 0.5 s, so the two bars of 4/4 run 4 s. That is longer than
        // the 1.5 s of kTiny, so the sound length checked later also shows that the tune ends with
        // the movie.
        std::ofstream(content / "movies/tiny.notes")
            << "tempo 120\nmeter 4/4\nvoice tune marimba 0.8 0 0.2\ntune: C5/4 E5/4 G5/4 C6/4 | G5/2 C5/2\n";
        // One picture lies at art size 1024 and the other at 2048, so a scene using both needs
        // both folders.
        WritePicture(stage / "images/1024/BACK.png", 200, 100, kGreen);
        WritePicture(stage / "images/2048/DOLL.png", 20, 40, kRed);
    }
    ~MovieStage() override { fs::remove_all(root); }

    void Source(const std::string& text) { std::ofstream(content / "movies/tiny.movie") << text; }

    bool Bake(std::string* error, unsigned jobs = 1) {
        const bake::MovieStageInput input{content, stage, root / "scratch", &keys, &cache, jobs};
        return bake::BakeMovies(input, &files, &report, error);
    }

    // Stays first: content, stage and the cache are all initialised from it.
    fs::path root = MakeTemporaryFolder("fenk-movie");
    fs::path content = root / "content";
    fs::path stage = root / "stage";
    // The cache goes by these keys and not by the pixels: a new key for an unchanged picture
    // causes a new rendering.
    std::map<std::string, std::string> keys = {{"BACK", "back 1"}, {"DOLL", "doll 1"}};
    bake::BakeCache cache{root / "cache"};
    bake::ResourceFiles files;
    bake::StageReport report;
};

// 1.5 seconds at rate 10 give 15 frames, at 0.0, 0.1 and so on up to 1.4 s.
constexpr char kTiny[] = "size 64 48\nrate 10\nseconds 1.5\ntune tiny.notes\n"
                         "backdrop BACK 10 10   # the backdrop's pixel (10, 10) at the top left\n"
                         "actor DOLL 32 40 2 10 2 0 0\n"
                         "text 0.5 TITLE 12 32 14 255 255 255 \"Hi\"\n";

// Encoding is lossy, so each colour channel may be off by the given amount. The green channel of
// kGreen is 160: within 12, values from 148 to 172 pass.
bool Near(uint32_t pixel, uint32_t colour, int within) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > within) return false;
    }
    return true;
}

TEST_F(MovieStage, ATinySceneDecodesToItsFramesSizeAndSoundAndASecondBakeTakesItFromTheCache) {
    Source(kTiny);
    std::string error;
    ASSERT_TRUE(Bake(&error)) << error;
    EXPECT_EQ(report.rendered, 1u);
    const auto movie = files.find("lang/en/video/tiny.mp4");
    ASSERT_NE(movie, files.end());
    const std::vector<uint8_t> bytes = movie->second;

    std::vector<host::MovieFrame> frames;
    double soundSeconds = 0;
    const std::string reason = host::DecodeMovie(
        bytes.data(), bytes.size(),
        [&](const host::MovieFrame& frame) {
            frames.push_back(frame);
            return true;
        },
        &soundSeconds);
    ASSERT_EQ(reason, "");
    ASSERT_EQ(frames.size(), 15u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].width, 64);
        EXPECT_EQ(frames[i].height, 48);
        EXPECT_NEAR(frames[i].seconds, double(i) / 10, 1e-6);
    }
    EXPECT_NEAR(soundSeconds, 1.5, 0.05);
    // The backdrop in a corner the puppet never reaches; the puppet over its pin once it has been raised.
    const host::MovieFrame& last = frames.back();
    // Pixels lie row by row, 64 to a row: 34 * 64 + 32 is column 32 of row 34.
    EXPECT_TRUE(Near(last.pixels[size_t(2) * 64 + 2], kGreen, 12)) << std::hex << last.pixels[2 * 64 + 2];
    EXPECT_TRUE(Near(last.pixels[size_t(34) * 64 + 32], kRed, 24)) << std::hex << last.pixels[34 * 64 + 32];
    EXPECT_TRUE(Near(frames.front().pixels[size_t(34) * 64 + 32], kGreen, 12)) << "not raised yet at the start";

    // Unchanged sources: the same bytes, from the cache.
    files.clear();
    report = {};
    ASSERT_TRUE(Bake(&error)) << error;
    EXPECT_EQ(report.rendered, 0u);
    EXPECT_EQ(report.fromCache, 1u);
    EXPECT_EQ(files["lang/en/video/tiny.mp4"], bytes);
    // A changed picture is a new movie; drawn on more workers, the same picture gives the same bytes.
    keys["DOLL"] = "doll 2";
    report = {};
    ASSERT_TRUE(Bake(&error, 3)) << error;
    EXPECT_EQ(report.rendered, 1u);
    EXPECT_EQ(files["lang/en/video/tiny.mp4"], bytes);
    // A changed source is drawn again, into other bytes.
    Source(std::string(kTiny) + "text 1 TITLE 12 32 40 0 0 0 \"Bye\"\n");
    report = {};
    ASSERT_TRUE(Bake(&error)) << error;
    EXPECT_EQ(report.rendered, 1u);
    EXPECT_NE(files["lang/en/video/tiny.mp4"], bytes);
}

TEST_F(MovieStage, AFaultySourceNamesItsFileAndLine) {
    struct Case {
        std::string source;
        std::string reason;
    };
    const std::string head = "size 64 48\nrate 10\nseconds 1\ntune tiny.notes\n";
    for (const Case& c : {
             Case{head + "actor DOLL 1 2 3\n", "tiny.movie:5: not a movie line"},
             Case{head + "actor DOLL 1 2 1 0 0 0\nactor NONE 1 2 1 0 0 0\n",
                  "tiny.movie:6: the picture stage drew no NONE"},
             Case{head + "backdrop NONE 0 0\n", "tiny.movie:5: the picture stage drew no NONE"},
             Case{head + "text 0 NOFONT 12 1 1 0 0 0 \"x\"\n", "tiny.movie:5: no font NOFONT"},
             Case{"size 63 48\n", "tiny.movie:1: not a movie line"},
             Case{"size 64 48\nrate 10\n", "tiny.movie:1: a movie needs"},
             Case{head + "text 0 TITLE 12 1 1 0 0 0 \"open\n", "tiny.movie:5: a text without its closing quote"},
         }) {
        SCOPED_TRACE(c.source);
        Source(c.source);
        std::string error;
        EXPECT_FALSE(Bake(&error));
        // Searched for and not compared whole, so the message may hold more text around the
        // reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Kavo::Testing
