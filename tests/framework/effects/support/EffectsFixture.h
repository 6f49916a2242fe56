#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/effects/PIEffect.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/tools/bake/support/BakeFixture.h"

// The effect tests' fixtures: data/ is copied into a content folder, its pictures are drawn by ImageMagick, and the
// real baker bakes it once into the test application's resource folder, where the effects load from.

namespace Kavo::Testing {

namespace fs = std::filesystem;

/// Bakes data/ into the resource folder, once per test program.
inline void BakeEffectFixtures() {
    static bool baked = false;
    if (baked) return;
    {
        const fs::path content = MakeTemporaryFolder("kavo-effects");
        fs::copy(FENK_EFFECTS_DATA, content, fs::copy_options::recursive);
        auto draw = [&](const std::string& args, const std::string& name) {
            const std::string command = "convert " + args + " PNG32:'" + (content / name).string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        };
        draw("-size 16x16 xc:red -size 16x16 xc:lime +append", "fx/sheet.png");
        draw("-size 8x8 xc:white", "fx/dot.png");
        draw("-size 8x8 xc:white", "fx/gone.png");
        draw("-size 4x4 xc:none", "fx/clear.png");
        // The atlas animation's two pictures.
        draw("-size 64x64 xc:none -fill '#FF4020' -draw 'circle 31.5,31.5 31.5,3'", "anims/round.png");
        draw("-size 64x64 xc:'#2060E0'", "anims/square.png");
        const BakeResult result = RunBake(content, AppTestEnvironment::ResourceFolder());
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        // The picture that the "missing" fixture names goes once the bake has copied it.
        fs::remove(AppTestEnvironment::ResourceFolder() / "fx/gone.png");
        fs::remove_all(content);
        baked = true;
    }
}

class EffectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BakeEffectFixtures(); }

    EffectsTest() { ResetPIRandomPairsForTesting(); }

    std::unique_ptr<PIEffect> Load(const std::string& path) {
        auto effect = std::make_unique<PIEffect>();
        effect->LoadEffect(path);
        return effect;
    }

    TestApp app;
};

}  // namespace Kavo::Testing
