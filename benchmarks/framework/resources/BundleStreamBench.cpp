// A compressed group of 16 MiB of pixels (sixteen 512x512 images of 32 bits, shaded with a little grain, as art
// is) made resident through the bundle's pipeline on Mesa's OpenGL ES 2.0, against the plain way: read the group's
// stream whole, inflate it whole with zlib's uncompress and upload each image with one glTexSubImage2D. The
// pipeline may take at most 1.5 times as long (goal: the peer's time over ours at least 1 / 1.5). Each way reports
// its peak of memory taken beyond what it started with: the pipeline stays near its 2.5 MiB of buffers, the plain
// way holds the whole inflated group. Memory is counted through the program's operator new, which is where both
// ways take theirs; GL's textures are not in it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/support/CountedMemory.h"
#include "framework/foundation/FileDriver.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/iPhoneOSResStreamsDriver.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/resources/support/GlesContext.h"

namespace {

namespace fs = std::filesystem;
using namespace Kavo;

constexpr int kImages = 16;
constexpr int kSide = 512;
constexpr uint32_t kImageBytes = kSide * kSide * 4;
constexpr int kGrain = 8;  // the random part of each channel, out of 256
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kSlowestRatio = 1.5;  // the pipeline's time over the plain way's, at most
const char* const kGroup = "Big";

/// The resource folder with the baked group, a Mesa context and the application the bundle works for.
class Setting {
public:
    Setting() {
        std::string pattern = (fs::temp_directory_path() / "kavo-stream-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        mRoot = pattern;
        const fs::path resources = mRoot / "resources";
        const fs::path content = mRoot / "content";
        fs::create_directories(resources);
        fs::create_directories(content);
        SetBundleResourceFolder(resources.string());
        SetDocumentsFolder((mRoot / "documents").string());
        SetAppDriverFactory(&Testing::MakeRecordingAppDriver);
        mReady = MakeContent(content) && Bake(content, resources) && mGl.IsCurrent();
        mApp = std::make_unique<Testing::TestApp>();
    }
    ~Setting() {
        mApp.reset();
        SetAppDriverFactory(nullptr);
        fs::remove_all(mRoot);
    }

    bool IsReady() const { return mReady; }
    KavoAppBase* App() { return mApp.get(); }
    fs::path Bundle() const { return mRoot / "resources" / "main.rsb"; }

private:
    static bool MakeContent(const fs::path& content) {
        std::mt19937 random(1);
        std::string manifest = "<ResourceManifest version=\"2\">\n<Resources id=\"" + std::string(kGroup) + "\">";
        for (int i = 0; i < kImages; ++i) {
            std::string pixels(kImageBytes, '\0');
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    char* pixel = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
                    const int shades[] = {x / 2, y / 2, (x + y + 16 * i) / 4, 255 - x / 4};
                    for (int c = 0; c < 4; ++c) pixel[c] = static_cast<char>((shades[c] + random() % kGrain) & 0xFF);
                }
            }
            const fs::path raw = content / "pixels.rgba";
            std::ofstream(raw, std::ios::binary) << pixels;
            const std::string name = "images/" + std::to_string(i) + ".png";
            fs::create_directories(content / "images");
            const std::string command = "convert -size " + std::to_string(kSide) + "x" + std::to_string(kSide) +
                                        " -depth 8 rgba:'" + raw.string() + "' PNG32:'" + (content / name).string() +
                                        "'";
            if (std::system(command.c_str()) != 0) return false;
            fs::remove(raw);
            manifest += "<Image id=\"I" + std::to_string(i) + "\" path=\"" + name + "\"/>";
        }
        std::ofstream(content / "resources.xml") << manifest << "</Resources>\n</ResourceManifest>\n";
        return true;
    }
    static bool Bake(const fs::path& content, const fs::path& resources) {
        const std::string command =
            std::string("'") + FENK_BAKE + "' '" + content.string() + "' '" + resources.string() + "'";
        return std::system(command.c_str()) == 0;
    }

    fs::path mRoot;
    Testing::GlesContext mGl{Testing::GlesContext::Api::ES20};
    std::unique_ptr<Testing::TestApp> mApp;
    bool mReady = false;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

/// Where the group's stream lies in the bundle file, and its stored length.
struct StreamPlace {
    uint32_t offset = 0;
    uint32_t length = 0;
};

StreamPlace FindStream(const fs::path& bundle) {
    std::ifstream file(bundle, std::ios::binary);
    std::vector<uint8_t> header(Bundle::kFirstReadSize);
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    header.resize(Bundle::LoadU32(&header[Bundle::kHeaderSize]));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const uint32_t record = Bundle::LoadU32(&header[Bundle::kGroupOffset]);
    const uint8_t* group = &header[record];
    return {Bundle::LoadU32(group + Bundle::kGroupDataOffset) + Bundle::LoadU32(group + Bundle::kGroupResidentHead) +
                Bundle::LoadU32(group + Bundle::kGroupResidentFiles),
            Bundle::LoadU32(group + Bundle::kGroupStreamLength)};
}

void ReportPeak(benchmark::State& state, size_t peakExtra) {
    state.counters["peak_extra_MiB"] = static_cast<double>(peakExtra) / kMiB;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImages * kImageBytes);
}

void BundleStreamOurs(benchmark::State& state) {
    Setting& setting = TheSetting();
    if (!setting.IsReady()) {
        state.SkipWithError("no baked group or no GL context");
        return;
    }
    size_t peakExtra = 0;
    for (auto _ : state) {
        const size_t start = BenchMemory::StartPeak();
        iPhoneOSResStreamsDriver driver;
        driver.Init(setting.App());
        driver.SetGraphicsDriver(nullptr);
        ResStreamsManager bundle(setting.App());
        bundle.SetDriver(&driver);
        if (!bundle.Open("main.rsb") || !bundle.ForceLoadGroup(kGroup)) {
            state.SkipWithError("the group did not load");
            return;
        }
        glFinish();
        peakExtra = std::max(peakExtra, BenchMemory::PeakSince(start));
    }
    ReportPeak(state, peakExtra);
    state.counters["goal"] = 1.0 / kSlowestRatio;
}
BENCHMARK(BundleStreamOurs)->Name("BundleStream/ours")->Unit(benchmark::kMillisecond);

void BundleStreamPeer(benchmark::State& state) {
    Setting& setting = TheSetting();
    if (!setting.IsReady()) {
        state.SkipWithError("no baked group or no GL context");
        return;
    }
    const StreamPlace place = FindStream(setting.Bundle());
    size_t peakExtra = 0;
    for (auto _ : state) {
        const size_t start = BenchMemory::StartPeak();
        std::vector<uint8_t> stored(place.length);
        std::ifstream file(setting.Bundle(), std::ios::binary);
        file.seekg(place.offset);
        file.read(reinterpret_cast<char*>(stored.data()), place.length);
        std::vector<uint8_t> pixels(static_cast<size_t>(kImages) * kImageBytes);
        uLongf size = static_cast<uLongf>(pixels.size());
        if (uncompress(pixels.data(), &size, stored.data(), place.length) != Z_OK || size != pixels.size()) {
            state.SkipWithError("the stream did not inflate");
            return;
        }
        GLuint textures[kImages];
        glGenTextures(kImages, textures);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < kImages; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, kSide, kSide, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                            pixels.data() + static_cast<size_t>(i) * kImageBytes);
        }
        glFinish();
        peakExtra = std::max(peakExtra, BenchMemory::PeakSince(start));
        glDeleteTextures(kImages, textures);
    }
    ReportPeak(state, peakExtra);
}
BENCHMARK(BundleStreamPeer)->Name("BundleStream/peer")->Unit(benchmark::kMillisecond);

}  // namespace
