/*
 * Makes GLES calls through the entry point tables of both APIs while a GlCallRecorder is alive,
 * and checks two things: the recorder holds the calls in order with their arguments, and the calls
 * still reach the driver, which answers with pixels, strings and state. The parameterised tests
 * run once per API and pick the table through OnTable. Recording depends on lifetime alone: a
 * recorder must exist before the calls it is to log.
 */
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using Testing::GlesTestContext;
using ::testing::HasSubstr;

class RecordingLayer : public ::testing::TestWithParam<GlesApi> {
protected:
    GlesTestContext gl{GetParam()};
};

TEST_P(RecordingLayer, EglKnowsEveryEntryPointOfTheApi) {
    EXPECT_THAT(gl.Missing(), ::testing::IsEmpty());
    EXPECT_TRUE(gl.IsReady());
}

/// The calls both APIs share, made through the table of the parameter's API.
template <typename Call>
void OnTable(GlesApi api, Call call) {
    // Both branches compile whatever the parameter is, so callers pass a generic lambda and may
    // use only members that both tables have.
    if (api == GlesApi::ES20) {
        call(Gles2());
    } else {
        call(Gles1());
    }
}

TEST_P(RecordingLayer, LogsEachCallWithItsArgumentsAndStillDraws) {
    ASSERT_TRUE(gl.IsReady());
    GlCallRecorder recorder;
    // Starts at zero, so the 255s checked below can only come from ReadPixels.
    std::array<uint8_t, 4> pixel = {};
    OnTable(GetParam(), [&](const auto& table) {
        table.ClearColor(1.0f, 0.0f, 0.5f, 1.0f);
        table.Clear(GL_COLOR_BUFFER_BIT);
        table.ReadPixels(3, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    });

    // ElementsAre fixes both order and number, so an extra logged call fails too. The pixel
    // argument is compared as an address, not by its contents.
    EXPECT_THAT(recorder.Calls(), ElementsAre(GlCall{"glClearColor", GlArguments(1.0f, 0.0f, 0.5f, 1.0f)},
                                              GlCall{"glClear", GlArguments(GL_COLOR_BUFFER_BIT)},
                                              GlCall{"glReadPixels", GlArguments(3, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                                                                 static_cast<void*>(pixel.data()))}));
    // 0.5 comes back as 127 or 128, by the driver's rounding.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[2], 128, 1);
    EXPECT_EQ(pixel[3], 255);
}

TEST_P(RecordingLayer, PassesResultsBack) {
    ASSERT_TRUE(gl.IsReady());
    GlCallRecorder recorder;
    OnTable(GetParam(), [&](const auto& table) {
        const auto* version = reinterpret_cast<const char*>(table.GetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        EXPECT_THAT(std::string(version), HasSubstr("OpenGL ES"));
        table.Enable(GL_BLEND);
        EXPECT_EQ(table.IsEnabled(GL_BLEND), GL_TRUE);
        EXPECT_EQ(table.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
    EXPECT_EQ(recorder.Calls().size(), 4u);
    // Index 1 is the second call, after glGetString; 3042 is GL_BLEND in decimal (0x0BE2).
    EXPECT_EQ(recorder.Calls()[1].ToString(), "glEnable(3042)");
}

TEST_P(RecordingLayer, LogsNothingOnceTheRecorderIsGone) {
    ASSERT_TRUE(gl.IsReady());
    { GlCallRecorder first; }
    // Falls between the lives of the two recorders, so neither may log it.
    OnTable(GetParam(), [](const auto& table) { table.LineWidth(2.0f); });
    GlCallRecorder second;
    EXPECT_TRUE(second.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Apis, RecordingLayer, ::testing::Values(GlesApi::ES20, GlesApi::ES11), Testing::ApiName);

TEST(RecordingLayerEs11, LogsTheCallsOnlyEs11Has) {
    GlesTestContext gl(GlesApi::ES11);
    ASSERT_TRUE(gl.IsReady());
    GlCallRecorder recorder;
    Gles1().MatrixMode(GL_PROJECTION);
    Gles1().LoadIdentity();
    GLint mode = 0;
    Gles1().GetIntegerv(GL_MATRIX_MODE, &mode);
    // Reading the mode back shows that the recorded call also took effect.
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(recorder.Count("glMatrixMode"), 1u);
    EXPECT_EQ(recorder.Named("glLoadIdentity").size(), 1u);
}

}  // namespace
}  // namespace Kavo
