// Movies as ffmpeg writes them, played on the headless host: notices, pictures at their time, the sound, files that
// fail, and a file that never answers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/movie/MoviePlayer.h"
#include "tests/host/movie/support/MovieFixtures.h"

namespace host {
namespace {

using testing::MovieFixtures;

struct Notices {
    std::vector<std::string> events;
    double loadedAt = -1;
    double endedAt = -1;
};

class MovieTest : public ::testing::Test {
protected:
    MoviePlayer::Events Listen(Notices& n) {
        return {[&n, this](const std::string& error) {
                    n.events.push_back(error.empty() ? "loaded" : "failed");
                    n.loadedAt = host.Clock().NowSeconds();
                },
                [&n, this] {
                    n.events.push_back("ended");
                    n.endedAt = host.Clock().NowSeconds();
                },
                {}};
    }
    HeadlessHost host;
};

uint8_t Red(uint32_t p) {
    return uint8_t(p >> 16);
}
uint8_t Green(uint32_t p) {
    return uint8_t(p >> 8);
}
uint8_t Blue(uint32_t p) {
    return uint8_t(p);
}

class MovieCodecs : public MovieTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MovieCodecs, PlayOnceThroughWithTheirPicturesAtTheirTimeAndTheirTone) {
    const std::string path = MovieFixtures::Get().Movie(GetParam());
    Notices n;
    MoviePlayer player(host.GetRunLoop(), &host.Audio(), Listen(n));
    player.Open(path);
    for (int i = 0; i < 2000 && !player.IsLoaded() && n.events.empty(); ++i) host.RunFor(1);
    ASSERT_EQ(n.events, std::vector<std::string>{"loaded"});
    host.Audio().Clear();

    host.RunFor(500);
    auto frame = player.LastFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width, 1024);
    ASSERT_EQ(frame->height, 768);
    EXPECT_NEAR(frame->seconds, 0.5, 1.0 / 30 + 1e-6);
    const uint32_t left = frame->pixels[384 * 1024 + 256];
    const uint32_t right = frame->pixels[384 * 1024 + 768];
    EXPECT_GT(Red(left), 200);
    EXPECT_LT(Blue(left), 60);
    EXPECT_LT(Green(left), 60);
    EXPECT_GT(Blue(right), 200);
    EXPECT_LT(Red(right), 60);
    EXPECT_EQ(frame->pixels[384 * 1024 + 256] >> 24, 255u);

    // The sound between 0.1 s and 0.4 s of the movie holds the tone: it correlates with a 440 Hz sine and cosine
    // far above the rest of its energy.
    const std::vector<float>& s = host.Audio().Samples();
    ASSERT_GE(s.size(), size_t(48000 * 0.45) * 2);
    double sinSum = 0, cosSum = 0, energy = 0;
    const size_t from = 4800, to = 19200;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i) / 48000;
        const double v = s[i * 2];
        EXPECT_EQ(s[i * 2], s[i * 2 + 1]);
        sinSum += v * std::sin(2 * std::numbers::pi * 440 * t);
        cosSum += v * std::cos(2 * std::numbers::pi * 440 * t);
        energy += v * v;
    }
    const double n440 = 2 * (sinSum * sinSum + cosSum * cosSum) / double(to - from);
    EXPECT_GT(energy, 0.003 * double(to - from));  // 1/8 of full scale, spread over two channels
    EXPECT_GT(n440 / energy, 0.95);

    for (int i = 0; i < 300 && !player.IsFinished(); ++i) host.RunFor(10);
    EXPECT_EQ(n.events, (std::vector<std::string>{"loaded", "ended"}));
    EXPECT_NEAR(n.endedAt - n.loadedAt, 1.0, 0.1);
    host.RunFor(200);
    EXPECT_EQ(n.events.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Both, MovieCodecs, ::testing::Values("mpeg4", "libx264"));

TEST_P(MovieCodecs, DecodeInMemoryWithoutAClockGivesEveryPictureInOrderOrStopsWhenTold) {
    std::ifstream in(MovieFixtures::Get().Movie(GetParam()), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<double> times;
    uint32_t left = 0, right = 0;
    EXPECT_EQ(DecodeMovie(bytes.data(), bytes.size(),
                          [&](const MovieFrame& frame) {
                              EXPECT_EQ(frame.width, 1024);
                              EXPECT_EQ(frame.height, 768);
                              left = frame.pixels[384 * 1024 + 256];
                              right = frame.pixels[384 * 1024 + 768];
                              times.push_back(frame.seconds);
                              return true;
                          }),
              "");
    ASSERT_EQ(times.size(), 30u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], double(i) / 30, 1e-6);
    EXPECT_GT(Red(left), 200);
    EXPECT_GT(Blue(right), 200);

    int pictures = 0;
    EXPECT_EQ(DecodeMovie(bytes.data(), bytes.size(), [&](const MovieFrame&) { return ++pictures < 3; }), "");
    EXPECT_EQ(pictures, 3);

    // Half a file (its index comes last), a header alone and bytes of no movie give only a reason.
    EXPECT_NE(DecodeMovie(bytes.data(), bytes.size() / 2, nullptr), "");
    EXPECT_NE(DecodeMovie(bytes.data(), 40, nullptr), "");
    const std::string text = "not a movie";
    EXPECT_NE(DecodeMovie(reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr), "");
}

TEST_F(MovieTest, FilesThatCannotPlayFailOnceAndNeverEnd) {
    MovieFixtures& f = MovieFixtures::Get();
    const std::string movie = f.Movie("mpeg4");
    std::ifstream in(movie, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    {
        std::ofstream text(f.Path("notes.mp4"));
        text << "not a movie at all\n";
        // A format outside the whitelist fails even though FFmpeg could read it.
        ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=64x64:r=10:d=1 '" +
                               f.Path("other.avi") + "'")
                                  .c_str()),
                  0);
        std::filesystem::copy_file(f.Path("other.avi"), f.Path("other.mp4"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    for (const std::string& path : {f.Path("missing.mp4"), f.Path("notes.mp4"), f.Path("other.mp4")}) {
        Notices n;
        MoviePlayer player(host.GetRunLoop(), &host.Audio(), Listen(n));
        player.Open(path);
        for (int i = 0; i < 3000 && n.events.empty(); ++i) host.RunFor(1);
        host.RunFor(2000);
        EXPECT_EQ(n.events, std::vector<std::string>{"failed"}) << path;
        EXPECT_EQ(player.LastFrame(), nullptr);
    }
}

TEST_F(MovieTest, ATruncatedMovieEndsCleanlyWithWhatItHolds) {
    MovieFixtures& f = MovieFixtures::Get();
    std::ifstream in(f.Movie("libx264"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    for (size_t keep : {bytes.size() / 2, bytes.size() - 100, size_t(40)}) {
        {
            std::ofstream out(f.Path("cut.mp4"), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(keep));
        }
        Notices n;
        MoviePlayer player(host.GetRunLoop(), &host.Audio(), Listen(n));
        player.Open(f.Path("cut.mp4"));
        for (int i = 0; i < 300 && (n.events.empty() || n.events.back() == "loaded"); ++i) host.RunFor(10);
        ASSERT_FALSE(n.events.empty()) << keep;
        EXPECT_TRUE(n.events == std::vector<std::string>{"failed"} ||
                    n.events == (std::vector<std::string>{"loaded", "ended"}))
            << keep << " " << n.events.size();
    }
}

TEST_F(MovieTest, AViewersExitEndsPlaybackOnceAndSilencesIt) {
    Notices n;
    MoviePlayer player(host.GetRunLoop(), &host.Audio(), Listen(n));
    player.Exit();  // nothing to exit yet
    player.Open(MovieFixtures::Get().Movie("mpeg4"));
    for (int i = 0; i < 2000 && n.events.empty(); ++i) host.RunFor(1);
    host.RunFor(200);
    player.Exit();
    player.Exit();
    EXPECT_EQ(n.events, (std::vector<std::string>{"loaded", "ended"}));
    host.Audio().Clear();
    host.RunFor(100);
    for (float v : host.Audio().Samples()) ASSERT_EQ(v, 0.0f);
}

TEST_F(MovieTest, AFileThatNeverAnswersLeavesItsThreadUntilItCloses) {
    const std::string pipe = MovieFixtures::Get().Path("silent.mp4");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Threads of players that failed in other tests end on their own; this one starts from none.
    for (int i = 0; i < 500 && MoviePlayer::RunningThreads() != 0; ++i) ::usleep(10'000);
    const int before = MoviePlayer::RunningThreads();
    ASSERT_EQ(before, 0);
    {
        Notices n;
        MoviePlayer player(host.GetRunLoop(), &host.Audio(), Listen(n));
        player.Open(pipe);
        host.GetRunLoop().AddTimer(0.5, [] {});  // keeps the loop turning while the open hangs
        host.RunFor(1000);
        EXPECT_TRUE(n.events.empty());
        EXPECT_EQ(MoviePlayer::RunningThreads(), before + 1);
    }
    // The abandoned thread is still in the open; a writer that comes and goes lets it see the end.
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (int i = 0; i < 500 && MoviePlayer::RunningThreads() != before; ++i) ::usleep(10'000);
    EXPECT_EQ(MoviePlayer::RunningThreads(), before);
    ::unlink(pipe.c_str());
}

TEST(MoviePlacement, FollowsTheScalingMode) {
    struct Case {
        MovieScaling mode;
        int w, h;
        Rect want;
    };
    const Case cases[] = {
        {MovieScaling::None, 1024, 768, {0, 0, 1024, 768}},
        {MovieScaling::None, 640, 480, {192, 144, 640, 480}},
        {MovieScaling::AspectFit, 640, 480, {0, 0, 1024, 768}},
        {MovieScaling::AspectFit, 1280, 720, {0, 96, 1024, 576}},
        {MovieScaling::AspectFill, 1280, 720, {-170, 0, 1365, 768}},
        {MovieScaling::Fill, 1280, 720, {0, 0, 1024, 768}},
        {MovieScaling::AspectFit, 0, 720, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceMovie(c.mode, c.w, c.h), c.want) << int(c.mode) << " " << c.w;
}

}  // namespace

TEST(MovieFrameLaying, TheFrameCoversThePictureAsItsScalingPlacesItWithBlackAround) {
    // A movie of two halves, red on the left and blue on the right.
    host::MovieFrame halves;
    halves.width = 2;
    halves.height = 1;
    halves.pixels = {0xFFFF0000, 0xFF0000FF};
    constexpr uint32_t kRed = 0xFFFF0000;
    constexpr uint32_t kBlue = 0xFF0000FF;
    constexpr uint32_t kBlack = 0xFF000000;
    constexpr uint32_t kGreen = 0xFF00FF00;
    // A movie of four quarters across: red, green, blue, white.
    host::MovieFrame quarters;
    quarters.width = 4;
    quarters.height = 1;
    quarters.pixels = {kRed, kGreen, kBlue, 0xFFFFFFFF};
    struct Probe {
        int x;
        int y;
        uint32_t colour;
    };
    struct Case {
        const char* name;
        host::MovieScaling scaling;
        int width;  // the picture's pixels: the landscape picture at 1x or 2x
        int height;
        std::vector<Probe> probes;
        const host::MovieFrame* frame = nullptr;  // the halves when none
    };
    const std::vector<Case> cases = {
        {"fill at 1x",
         host::MovieScaling::Fill,
         1024,
         768,
         {{0, 0, kRed}, {511, 767, kRed}, {512, 0, kBlue}, {1023, 767, kBlue}}},
        {"fill at 2x", host::MovieScaling::Fill, 2048, 1536, {{1023, 1535, kRed}, {1024, 0, kBlue}}},
        // Fitted whole: 1024x512 in the middle, 128 points of black above and below.
        {"aspect fit",
         host::MovieScaling::AspectFit,
         1024,
         768,
         {{10, 127, kBlack}, {10, 128, kRed}, {1000, 639, kBlue}, {1000, 640, kBlack}}},
        // Its own size: two points in the middle of the picture.
        {"none",
         host::MovieScaling::None,
         1024,
         768,
         {{511, 383, kRed}, {512, 383, kBlue}, {510, 383, kBlack}, {513, 383, kBlack}, {511, 384, kBlack}}},
        // Covering: 3072x768 points from x = -1024, so only the middle quarters show, cropped at both sides.
        {"aspect fill at 2x",
         host::MovieScaling::AspectFill,
         2048,
         1536,
         {{0, 0, kGreen}, {1023, 1535, kGreen}, {1024, 0, kBlue}, {2047, 1535, kBlue}},
         &quarters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> picture(size_t(c.width) * size_t(c.height), 0x12345678);
        host::LayMovieFrame(c.frame != nullptr ? *c.frame : halves, c.scaling, picture.data(), c.width, c.height);
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(picture[size_t(probe.y) * size_t(c.width) + size_t(probe.x)], probe.colour)
                << probe.x << "," << probe.y;
        }
    }
    // A frame whose pixels fall short of its size lays nothing but black.
    host::MovieFrame broken = halves;
    broken.width = 3;
    std::vector<uint32_t> picture(1024 * 768, 0x12345678);
    host::LayMovieFrame(broken, host::MovieScaling::Fill, picture.data(), 1024, 768);
    EXPECT_EQ(picture[0], kBlack);
}

}  // namespace host
