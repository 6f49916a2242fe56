#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/VornAnim.h"
#include "framework/effects/ZubFile.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

// Animations made in the test as stored records, written by the same field list the reader uses, so that a case
// states its file in a few lines.

namespace Kavo::Testing {

inline ZubAddRecord AddImage(int32_t id, uint8_t image = 0) {
    ZubAddRecord a;
    a.id = id;
    a.resource = image;
    return a;
}

inline ZubAddRecord AddSprite(int32_t id, uint8_t sprite) {
    ZubAddRecord a = AddImage(id, sprite);
    a.isSprite = true;
    return a;
}

/// A move to (x, y) pixels.
inline ZubMoveRecord MoveTo(int32_t id, float x, float y) {
    ZubMoveRecord m;
    m.id = id;
    m.x = static_cast<int32_t>(x * 20.0f);
    m.y = static_cast<int32_t>(y * 20.0f);
    return m;
}

/// `frames` empty frames with one object added on the first.
inline ZubSpriteRecord SpriteOf(int32_t frames, float frameRate = 30.0f) {
    ZubSpriteRecord s;
    s.frameRate = static_cast<int32_t>(frameRate * 65536.0f);
    s.frames.resize(static_cast<size_t>(frames));
    s.workAreaDuration = static_cast<int16_t>(frames - 1);
    return s;
}

/// A version-5 file whose one image record has an empty name (the white pixel).
inline ZubFile MinimalFile() {
    ZubFile f;
    f.width = 200 * 20;
    f.height = 100 * 20;
    f.images.resize(1);
    f.images[0].name = "";
    f.mainSprite = SpriteOf(1);
    return f;
}

inline std::vector<uint8_t> Bytes(const ZubFile& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteZubFile(file, bytes, error)) << error;
    return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A listener that lets every object draw as it stands and handles no command; tests override what they watch.
struct PassingListener : VornAnimListener {
    void PlaySample(const std::string&, int32_t, double, double) override {}
    PIEffect* CreateParticleEffect(const std::string&) override { return nullptr; }
    bool PreDrawObject(int32_t, Graphics*, VASpriteInst*, VAObjectState*, const AnimTransform*, const Color&) override {
        return true;
    }
    bool PostDrawObject(int32_t, Graphics*, VASpriteInst*, VAObjectState*, const AnimTransform*,
                        const Color&) override {
        return true;
    }
    int32_t DrawObjectImage(int32_t, VASpriteInst*, VAObjectState*, const AnimTransform&, Image*, Graphics*,
                            int32_t) override {
        return 1;
    }
    void AnimStopped(int32_t) override {}
    void Reserved() override {}
    bool FrameCommand(int32_t, VASpriteInst*, const std::string&, const std::string&) override { return false; }
};

class AnimTest : public ::testing::Test {
protected:
    /// A widget loaded from the file's bytes, as if from "anims/test.zub".
    std::unique_ptr<VornAnim> Load(const ZubFile& file, const std::string& path = "anims/test.zub") {
        auto anim = std::make_unique<VornAnim>(0, nullptr);
        const std::vector<uint8_t> bytes = Bytes(file);
        anim->LoadFileFromBytes(path, bytes.data(), bytes.size());
        return anim;
    }

    TestApp app;
};

}  // namespace Kavo::Testing
