// The credits movie decoded and converted as fast as it goes: ours is the player's own decoding (pictures to BGRA,
// sound resampled for the device) with no clock; the peer is the ffmpeg program decoding the same file to its null
// output, a child process. Wall times on both sides, since both decode on threads of their own; the ratio is the
// peer's over ours (the peer's time includes its process start).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/movie/MoviePlayer.h"

namespace {

namespace fs = std::filesystem;

/// A second of 1024x768 at 30 frames, red and blue halves, with a 440 Hz tone, in one of the credits' codecs.
struct MovieFile {
    fs::path path;
    std::vector<uint8_t> bytes;
    explicit MovieFile(const std::string& codec) {
        const fs::path folder = fs::temp_directory_path() / ("fenk-movie-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = folder / (codec + ".mp4");
        const std::string extra = codec == "libx264" ? " -pix_fmt yuv420p -preset veryfast" : " -q:v 2";
        const std::string command =
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=512x768:r=30:d=1 -f lavfi -i "
            "color=c=blue:s=512x768:r=30:d=1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
            "-filter_complex '[0][1]hstack' -c:v " +
            codec + extra + " -c:a aac -t 1 '" + path.string() + "'";
        if (std::system(command.c_str()) != 0) return;
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~MovieFile() { fs::remove_all(path.parent_path()); }
};

const MovieFile& Movie(const std::string& codec) {
    static const MovieFile mpeg4("mpeg4");
    static const MovieFile h264("libx264");
    return codec == "mpeg4" ? mpeg4 : h264;
}

double OursOnce(const MovieFile& movie, int* pictures) {
    *pictures = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::string error = host::DecodeMovie(movie.bytes.data(), movie.bytes.size(), [&](const host::MovieFrame& f) {
        benchmark::DoNotOptimize(f.pixels.data());
        ++*pictures;
        return true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return error.empty() ? seconds : -1;
}

double PeerOnce(const MovieFile& movie) {
    const std::string command = "ffmpeg -nostdin -loglevel error -i '" + movie.path.string() + "' -f null -";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MovieDecode(benchmark::State& state, const std::string& codec) {
    const MovieFile& movie = Movie(codec);
    if (movie.bytes.empty()) {
        state.SkipWithError("the fixture was not made");
        return;
    }
    double ours = 0, peer = 0;
    int pictures = 0;
    for (auto _ : state) {
        const double o = OursOnce(movie, &pictures), p = PeerOnce(movie);
        if (o < 0 || p < 0) {
            state.SkipWithError("a side failed");
            return;
        }
        ours += o, peer += p;
        state.SetIterationTime(o);
    }
    state.counters["pictures"] = pictures;
    state.counters["ratio"] = peer / ours;
    state.counters["goal"] = 1.0 / 1.3;
}

BENCHMARK_CAPTURE(MovieDecode, mpeg4, std::string("mpeg4"))
    ->Name("MovieDecode/ours/mpeg4")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MovieDecode, h264, std::string("libx264"))
    ->Name("MovieDecode/ours/h264")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
