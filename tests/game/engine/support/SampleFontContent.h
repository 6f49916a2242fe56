#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/tools/bake/support/BakeFixture.h"

// The framework tests' sample fonts as baked content of the test application: a manifest with the one font
// FONT_ANDIKA16, baked into the environment's resource folder. FENK_SAMPLE_FONTS names the fonts' folder.

namespace engine::testing {

/// Bakes the sample font into the resource folder; call it from a suite's SetUpTestSuite.
inline void BakeSampleFontContent() {
    namespace fs = std::filesystem;
    using Kavo::Testing::AppTestEnvironment;
    const fs::path content = AppTestEnvironment::Root() / "font-content";
    fs::create_directories(content / "fonts");
    for (const auto& entry : fs::directory_iterator(FENK_SAMPLE_FONTS)) {
        fs::copy_file(entry.path(), content / "fonts" / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    Kavo::Testing::WriteText(content / "resources.xml",
                             "<?xml version=\"1.0\"?><ResourceManifest version=\"2\"><Resources id=\"Fonts\">"
                             "<SetDefaults path=\"fonts\" idprefix=\"FONT_\"/>"
                             "<Font id=\"ANDIKA16\" path=\"Andika16.txt\"/></Resources></ResourceManifest>");
    const auto result = Kavo::Testing::RunBake(content, AppTestEnvironment::ResourceFolder());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
}

}  // namespace engine::testing
