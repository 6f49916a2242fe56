// A news or catalogue picture at a later start: ours reads its cached file (two sizes and the pixels as they are)
// into a device image, as `CacheStore::LoadPicture` and `MakePictureImage` do; the peer is libpng decoding the same
// picture from a PNG file into pixels of its own.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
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

/// The two files of one picture: a banner of soft bands and a little noise, as a photograph-like news picture.
struct PictureFiles {
    std::filesystem::path folder, cached, png;
    PictureFiles() {
        folder = std::filesystem::temp_directory_path() / ("fenk-cached-picture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        cached = folder / "picture.cache";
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
        if (FILE* out = std::fopen(cached.c_str(), "wb")) {
            std::fwrite(file.GetDataPtr(), 1, size_t(file.GetDataLen()), out);
            std::fclose(out);
        }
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

/// As the cache store reads a file: into a block, which the buffer then copies.
void ReadAll(const std::filesystem::path& path, Kavo::Buffer* file) {
    const size_t size = size_t(std::filesystem::file_size(path));
    std::unique_ptr<uint8_t[]> block(new uint8_t[size + 1]);
    size_t read = 0;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        read = std::fread(block.get(), 1, size, in);
        std::fclose(in);
    }
    file->Clear();
    file->SetData(block.get(), read);
}

void CachedPicture_ours(benchmark::State& state) {
    const std::filesystem::path path = Files().cached;
    for (auto _ : state) {
        Kavo::Buffer file;
        ReadAll(path, &file);
        const auto picture = Fenk::ReadCachedPicture(file);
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
