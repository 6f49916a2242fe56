// A news or catalogue picture at a later start: ours reads its cached file (two sizes and the pixels as they are)
// through `CacheStore::LoadPicture`, into a buffer kept from picture to picture, and makes the device image as
// `MakePictureImage` does; the peer is libpng decoding the same
// picture from a PNG file into pixels of its own.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/images/DeviceImage.h"
#include "game/online/CacheStore.h"
#include "game/online/OnlineFetch.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr const char* kAddress = "https://games.example/picture.png";

/// The two files of one picture: a banner of soft bands and a little noise, as a photograph-like news picture.
struct PictureFiles {
    std::filesystem::path folder, png;
    PictureFiles() {
        folder = std::filesystem::temp_directory_path() / ("fenk-cached-picture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The store's caches go under the run's own folder, never the player's.
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        png = folder / "picture.png";
        std::vector<uint32_t> argb(size_t(kWidth) * kHeight);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const uint32_t r = uint32_t(x * 255 / kWidth) ^ (noise >> 29);
                const uint32_t g = uint32_t(y * 255 / kHeight);
                const uint32_t b = uint32_t((x + y) & 0xFF);
                argb[size_t(y) * kWidth + size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        }
        Kavo::Buffer file;
        Fenk::WriteCachedPicture(&file, kWidth, kHeight, argb.data());
        Fenk::MoreGamesStore().SaveFile(kAddress, file);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_BGRA;
        png_image_write_to_file(&image, png.c_str(), 0, argb.data(), 0, nullptr);
    }
    ~PictureFiles() { std::filesystem::remove_all(folder); }
};

PictureFiles& Files() {
    static PictureFiles files;
    return files;
}

void CachedPicture_ours(benchmark::State& state) {
    Files();
    Kavo::Buffer file;
    for (auto _ : state) {
        const auto picture = Fenk::MoreGamesStore().LoadPicture(kAddress, &file, false, {});
        if (!picture) {
            state.SkipWithError("the cached picture did not read");
            return;
        }
        std::unique_ptr<Kavo::DeviceImage> image = Fenk::MakePictureImage(
            nullptr, picture->width, picture->height, reinterpret_cast<const uint32_t*>(picture->pixels));
        benchmark::DoNotOptimize(image.get());
    }
    state.counters["goal"] = 5.0;
}
BENCHMARK(CachedPicture_ours)->Name("CachedPicture/ours")->Unit(benchmark::kMicrosecond);

void CachedPicture_peer(benchmark::State& state) {
    const std::string path = Files().png.string();
    for (auto _ : state) {
        // A decoded picture gets pixels of its own, as the device image does.
        std::vector<uint32_t> argb(size_t(kWidth) * kHeight);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
            state.SkipWithError("the PNG did not open");
            return;
        }
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr);
        benchmark::DoNotOptimize(argb.data());
    }
}
BENCHMARK(CachedPicture_peer)->Name("CachedPicture/peer")->Unit(benchmark::kMicrosecond);

}  // namespace
