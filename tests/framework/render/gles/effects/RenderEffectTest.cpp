/*
 * Runs effects on a device that draws into a render target, and checks them by pixels, by GL
 * queries and by recorded GL calls. A test builds a definition in memory, gets its effect from the
 * device, sets parameters and then goes through Begin, BeginPass, drawing, EndPass and End in that
 * order. The fixture opens the scene and the drawing context that all of this needs. Tests that
 * need shaders run on ES 2.0, those of the fixed pipeline on ES 1.1, and the shared ones on both.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/RenderEffect.h"
#include "framework/render/gles/RenderEffectDefinition.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"
#include "tests/framework/render/gles/support/EffectFileWriter.h"

namespace Kavo::Testing {
namespace {

// A pixel shader written against the built-in vertex shaders' varyings.
constexpr const char* kTintShader = "precision mediump float;\n"
                                    "varying vec4 xlat_varying_COLOR0;\n"
                                    "uniform vec4 tint;\n"
                                    "void main() { gl_FragColor = xlat_varying_COLOR0 * tint; }\n";

constexpr int32_t kSide = 32;

// The effect is built from the bytes in mData; no file is written under the path given here.
RenderEffectDefinition MakeDefinition(const std::vector<EffectTestTechnique>& techniques) {
    RenderEffectDefinition definition;
    definition.mData = EffectFileWriter::Write(techniques).bytes;
    definition.mFilePath = "test.vornfx";
    return definition;
}

/// Effects run in a drawing context on a render target, as a frame's drawing context does.
class EffectTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the device is used.
        if (HasFatalFailure()) return;
        DeviceImage* target = NewTarget(kSide, kSide);
        Device().Visit([](auto& device) { ASSERT_TRUE(device.BeginScene()); });
        mContext = Device()->CreateContext(target, RenderContextHandle());
        ASSERT_TRUE(mContext);
        Device()->SetCurrentContext(mContext);
        // Black differs from every colour the tests expect, so a draw that never happened cannot
        // pass for a right one.
        Device()->ClearTargetColor(Color(0, 0, 0));
    }
    // The handle is empty when SetUp stopped early or DestroyDevice has already run. In the second
    // case the base TearDown runs twice, so it must bear a second call.
    void TearDown() override {
        if (mContext) Device()->DeleteContext(mContext);
        DeviceTest::TearDown();
    }

    /// A triangle over the target's lower left half (its corner at pixel (0, 0)), or over the upper right one.
    void FillHalf(bool lowerLeft, const Color& color) {
        // The two halves meet on the line x + y = 32. Pixel (4, 4), which the tests read, lies
        // well inside the lower left one.
        const std::array<TPoint<int32_t>, 3> corners =
            lowerLeft ? std::array{TPoint<int32_t>(0, 0), TPoint<int32_t>(kSide, 0), TPoint<int32_t>(0, kSide)}
                      : std::array{TPoint<int32_t>(kSide, kSide), TPoint<int32_t>(0, kSide), TPoint<int32_t>(kSide, 0)};
        Device()->FillPoly(corners.data(), 3, TRect<int32_t>(0, 0, kSide, kSide), color, DrawMode::Normal, 0, 0);
    }

    /// A square of 8 pixels at the corner of the target on the right, below or above.
    void FillCorner(bool bottom, const Color& color) {
        // Covers x from 24 to 31, and y from 0 to 7 at the bottom or from 24 to 31 at the top.
        Device()->FillRect(TRect<int32_t>(kSide - 8, bottom ? 0 : kSide - 8, 8, 8), color, DrawMode::Normal);
    }

    /// Gives the context and the device back before the end of the test.
    void DestroyDevice() {
        // The context goes first, while its device still exists. The handle is then emptied so
        // that TearDown does not delete it again.
        Device()->DeleteContext(mContext);
        mContext = RenderContextHandle();
        DeviceTest::TearDown();
    }

    // Asks GL itself, not the device. A draw still held in a batch has not yet changed the answer.
    static GLuint ProgramInUse() {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<GLuint>(program);
    }

    RenderContextHandle mContext;
};

// The three classes add nothing to the fixture; they only let each group of tests be instantiated
// for its own set of APIs.
class ShaderEffect : public EffectTest {};
class FixedFunctionEffect : public EffectTest {};
class EitherEffect : public EffectTest {};

INSTANTIATE_TEST_SUITE_P(Es20, ShaderEffect, ::testing::Values(GlesApi::ES20), ApiName);
INSTANTIATE_TEST_SUITE_P(Es11, FixedFunctionEffect, ::testing::Values(GlesApi::ES11), ApiName);
INSTANTIATE_TEST_SUITE_P(BothApis, EitherEffect, ::testing::Values(GlesApi::ES20, GlesApi::ES11), ApiName);

TEST_P(ShaderEffect, ATechniqueNamedDefaultInAnyCaseTintsWhatThePassDraws) {
    // The pass brings no vertex shader, so the built-in one is linked with it and supplies the
    // colour varying that the tint shader reads.
    RenderEffectDefinition definition = MakeDefinition({{"dEfAuLt", {{std::nullopt, kTintShader}}}});
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    ASSERT_NE(effect, nullptr);
    // The technique is current without having been selected, and its name is reported in the
    // file's spelling.
    EXPECT_EQ(effect->GetCurrentTechnique(), "dEfAuLt");
    const float cyan[] = {0.0f, 1.0f, 1.0f, 1.0f};
    effect->SetParameter("tint", cyan, 4);
    // Still batched when the pass begins, and meant for the program before it.
    FillCorner(true, Color(255, 255, 0));

    RenderContextHandle context;
    // Begin returns the number of passes. Given an empty handle, it writes the device's current
    // context into the first argument.
    ASSERT_EQ(effect->Begin(context, RenderContextHandle()), 1);
    EXPECT_EQ(context, mContext);
    EXPECT_FALSE(effect->PassUsesVertexShader(0));
    EXPECT_TRUE(effect->PassUsesPixelShader(0));
    effect->BeginPass(context, 0);
    FillHalf(true, Color(255, 255, 0));
    effect->EndPass(context);
    effect->End(context);
    // After the pass the built-in program draws again.
    FillCorner(false, Color(255, 255, 0));

    EXPECT_EQ(Pixel(4, 4), (Rgba{0, 255, 0, 255}));  // yellow through cyan
    // Drawn before the pass and so untinted. The triangle does not cover this pixel: its centre
    // (28.5, 4.5) adds up to 33, past the diagonal at 32.
    EXPECT_EQ(Pixel(kSide - 4, 4), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(Pixel(kSide - 4, kSide - 4), (Rgba{255, 255, 0, 255}));
}

TEST_P(ShaderEffect, APassIndexOutsideTheTechniqueDrawsAsWithoutTheEffect) {
    RenderEffectDefinition definition = MakeDefinition({{"Default", {{std::nullopt, kTintShader}}}});
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    const float cyan[] = {0.0f, 1.0f, 1.0f, 1.0f};
    effect->SetParameter("tint", cyan, 4);
    RenderContextHandle context;
    ASSERT_EQ(effect->Begin(context, RenderContextHandle()), 1);
    // One past the last pass and one before the first, the two nearest indices outside a technique
    // of one pass.
    for (const int32_t pass : {1, -1}) {
        EXPECT_FALSE(effect->PassUsesVertexShader(pass)) << pass;
        EXPECT_FALSE(effect->PassUsesPixelShader(pass)) << pass;
    }
    effect->BeginPass(context, 1);
    FillHalf(true, Color(255, 255, 0));
    effect->EndPass(context);
    effect->End(context);
    // With the tint this would be (0, 255, 0); the full yellow shows that the built-in program
    // drew it.
    EXPECT_EQ(Pixel(4, 4), (Rgba{255, 255, 0, 255}));
}

TEST_P(ShaderEffect, TheDeviceTakesTheEffectsProgramsAndTheirShadersWithIt) {
    RenderEffectDefinition definition = MakeDefinition({{"Default", {{std::nullopt, kTintShader}}}});
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    RenderContextHandle context;
    effect->Begin(context, RenderContextHandle());
    effect->BeginPass(context, 0);
    // The name is taken inside the pass, the only time the effect's program is in use, and kept
    // for the queries after the device is gone.
    const GLuint program = ProgramInUse();
    std::array<GLuint, 4> shaders{};
    GLsizei shaderCount = 0;
    glGetAttachedShaders(program, static_cast<GLsizei>(shaders.size()), &shaderCount, shaders.data());
    // The built-in vertex shader and the effect's own pixel shader.
    ASSERT_EQ(shaderCount, 2);
    effect->EndPass(context);
    effect->End(context);
    // A program still in use would outlive its deletion.
    FillHalf(true, Color(255, 255, 0));
    // Reading a pixel gets the batched triangle drawn, which puts the built-in program in use; the
    // next line makes sure of it.
    Pixel(4, 4);
    ASSERT_NE(ProgramInUse(), program);

    DestroyDevice();
    EXPECT_EQ(glIsProgram(program), GL_FALSE);
    // GL keeps a deleted shader for as long as it is attached to a program, so these go only if
    // the program goes as well.
    for (GLsizei i = 0; i < shaderCount; ++i) EXPECT_EQ(glIsShader(shaders[i]), GL_FALSE) << shaders[i];
}

TEST_P(ShaderEffect, ParametersGoAsVectorsOfFourAndThirteenToSixteenFloatsAsAMatrix) {
    // Every uniform contributes to the colour, since a linker may drop one that does not and its
    // location would then be -1. Reading seventeen[4] keeps all five elements of the array in use.
    constexpr const char* kShader =
        "precision mediump float;\n"
        "uniform vec4 three;\n"
        "uniform mat4 thirteen;\n"
        "uniform mat4 sixteen;\n"
        "uniform vec4 seventeen[5];\n"
        "void main() { gl_FragColor = three + thirteen[3] + sixteen[3] + seventeen[0] + seventeen[4]; }\n";
    RenderEffectDefinition definition = MakeDefinition({{"Default", {{std::nullopt, kShader}}}});
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    // The values run from 1 to 17, so each float read back tells which position it came from.
    std::vector<float> counting(17);
    for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<float>(i + 1);

    GlCallRecorder recorder;
    const std::array<std::pair<const char*, int32_t>, 4> parameters = {
        {{"three", 3}, {"thirteen", 13}, {"sixteen", 16}, {"seventeen", 17}}};
    for (const auto& [name, count] : parameters) effect->SetParameter(name, counting.data(), count);
    // Outside a pass the effect only remembers the values; BeginPass sends them once its program
    // is in use.
    EXPECT_EQ(recorder.Count("glUniform4fv") + recorder.Count("glUniformMatrix4fv"), 0u) << "sent outside a pass";

    RenderContextHandle context;
    effect->Begin(context, RenderContextHandle());
    effect->BeginPass(context, 0);
    const GLuint program = ProgramInUse();
    struct Upload {
        const char* call;
        int64_t count;
    };
    // Keyed by location, with the call and element count each parameter must produce. 3 floats
    // fill one vector and 17 need five (four full ones and one float), while 13 and 16 both go as
    // one matrix.
    std::map<int64_t, Upload> expected = {
        {glGetUniformLocation(program, "three"), {"glUniform4fv", 1}},
        {glGetUniformLocation(program, "thirteen"), {"glUniformMatrix4fv", 1}},
        {glGetUniformLocation(program, "sixteen"), {"glUniformMatrix4fv", 1}},
        {glGetUniformLocation(program, "seventeen"), {"glUniform4fv", 5}},
    };
    // Uniforms without a location would share the key -1 and shrink the map.
    ASSERT_EQ(expected.size(), 4u);
    for (const GlCall& call : recorder.Calls()) {
        if (call.name != "glUniform4fv" && call.name != "glUniformMatrix4fv") continue;
        const int64_t location = std::get<int64_t>(call.arguments[0]);
        // A matrix that does not come from the effect's parameters.
        if (location == glGetUniformLocation(program, "screenMatrix")) continue;
        ASSERT_EQ(expected.count(location), 1u) << call.ToString();
        EXPECT_EQ(call.name, expected[location].call) << call.ToString();
        EXPECT_EQ(std::get<int64_t>(call.arguments[1]), expected[location].count) << call.ToString();
        // Each entry is removed when met, so a second upload of the same parameter fails the count
        // check above, and whatever is left at the end was never sent.
        expected.erase(location);
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " parameters not sent";

    // What the program holds: the floats given, padded with zeros.
    std::array<GLfloat, 16> values{};
    glGetUniformfv(program, glGetUniformLocation(program, "three"), values.data());
    EXPECT_EQ((std::array{values[0], values[1], values[2], values[3]}), (std::array{1.0f, 2.0f, 3.0f, 0.0f}));
    glGetUniformfv(program, glGetUniformLocation(program, "thirteen"), values.data());
    // The thirteenth float opens the fourth column; the three after it were not given and must be
    // zero.
    EXPECT_EQ((std::array{values[12], values[13], values[14], values[15]}), (std::array{13.0f, 0.0f, 0.0f, 0.0f}));
    // For an array glGetUniformfv returns one element, so the last one is asked for by name. It
    // holds float 17 and three zeros.
    glGetUniformfv(program, glGetUniformLocation(program, "seventeen[4]"), values.data());
    EXPECT_EQ((std::array{values[0], values[1], values[2], values[3]}), (std::array{17.0f, 0.0f, 0.0f, 0.0f}));

    // Inside a pass a parameter goes out at once.
    recorder.Clear();
    effect->SetParameter("three", counting.data(), 3);
    EXPECT_GE(recorder.Count("glUniform4fv"), 1u);
    effect->EndPass(context);
    effect->End(context);
}

TEST_P(ShaderEffect, TwoEffectsWhoseSamplerSitsAtOneLocationBothReadTheirStage) {
    // Both programs declare Tex1 alone, so the driver is free to give it the same location in each.
    const auto tex1Shader = [](const char* channels) {
        return std::string("precision mediump float;\nuniform sampler2D Tex1;\nvoid main() { gl_FragColor = "
                           "texture2D(Tex1, vec2(0.5)).") +
               channels + "; }\n";
    };
    // The different channel order keeps the two sources distinct while their uniforms stay the
    // same.
    RenderEffectDefinition first = MakeDefinition({{"Default", {{std::nullopt, tex1Shader("rgba")}}}});
    RenderEffectDefinition second = MakeDefinition({{"Default", {{std::nullopt, tex1Shader("bgra")}}}});
    std::vector<GLint> locations;
    for (RenderEffectDefinition* definition : {&first, &second}) {
        RenderEffect* effect = Device()->GetRenderEffect(definition);
        RenderContextHandle context;
        effect->Begin(context, RenderContextHandle());
        effect->BeginPass(context, 0);
        const GLuint program = ProgramInUse();
        locations.push_back(glGetUniformLocation(program, "Tex1"));
        GLint unit = -1;
        glGetUniformiv(program, locations.back(), &unit);
        // A sampler starts at unit 0 after linking, so reading 1 proves that the value was sent to
        // this very program.
        EXPECT_EQ(unit, 1) << "the effect of " << definition;
        effect->EndPass(context);
        effect->End(context);
    }
    // Uniform values belong to a program. A cache that compared only location and value would see
    // the second upload as a repeat and leave that program at unit 0.
    EXPECT_EQ(locations.front(), locations.back()) << "the case a remembered location-value pair would skip";
}

TEST_P(ShaderEffect, WorldViewProjectionIsTheProductOfTheDevicesTransformsInThatOrder) {
    constexpr const char* kShader = "precision mediump float;\n"
                                    "uniform mat4 worldViewProj;\n"
                                    "void main() { gl_FragColor = worldViewProj[0] + worldViewProj[3]; }\n";
    RenderEffectDefinition definition = MakeDefinition({{"Default", {{std::nullopt, kShader}}}});
    // Row-major, the translation in the last row: world moves x by 3, view doubles x, projection halves y.
    KavoTransform3D world;
    world.m[3][0] = 3.0f;
    KavoTransform3D view;
    view.m[0][0] = 2.0f;
    KavoTransform3D projection;
    projection.m[1][1] = 0.5f;
    // All three are set before BeginPass, so the product sent with the pass can take them in.
    Device()->SetWorldTransform(&world);
    Device()->SetViewTransform(&view);
    Device()->SetProjectionTransform(&projection);

    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    RenderContextHandle context;
    effect->Begin(context, RenderContextHandle());
    effect->BeginPass(context, 0);
    const GLuint program = ProgramInUse();
    std::array<GLfloat, 16> sent{};
    glGetUniformfv(program, glGetUniformLocation(program, "worldViewProj"), sent.data());
    effect->EndPass(context);
    effect->End(context);
    // World then view then projection: the translation is doubled by the view. Worked out by hand.
    const std::array<GLfloat, 16> expected = {2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 6, 0, 0, 1};
    // Traced for the last row: world gives (3, 0, 0, 1), view makes it (6, 0, 0, 1), and
    // projection leaves it, as its y is 0. With view before world the 6 would be a 3. The floats
    // are sent in row order, so this row arrives as elements 12 to 15.
    EXPECT_EQ(sent, expected);
}

TEST_P(ShaderEffect, ATechniqueThatDoesNotLinkCannotBeSelected) {
    RenderEffectDefinition definition = MakeDefinition({
        {"Default", {{std::nullopt, std::nullopt}}},  // the built-in vertex shader alone does not link
        {"Broken", {{std::nullopt, kTintShader}, {std::nullopt, "void main() { not glsl }"}}},
        {"Tint", {{std::nullopt, kTintShader}}},
    });
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    // Default is chosen only if it links, so the effect starts with no technique here.
    EXPECT_EQ(effect->GetCurrentTechnique(), "");
    EXPECT_TRUE(effect->SetCurrentTechnique("TINT", true));
    EXPECT_EQ(effect->GetCurrentTechnique(), "Tint");
    // A failed selection also drops the current technique: after "Broken" the name is empty, no
    // longer "Tint". The first pass of Broken is good, but one bad pass rules out the whole
    // technique.
    for (const char* name : {"Broken", "Default", "Missing"}) {
        EXPECT_FALSE(effect->SetCurrentTechnique(name, true)) << name;
        EXPECT_EQ(effect->GetCurrentTechnique(), "") << name;
    }
}

TEST_P(ShaderEffect, AFileCutInsideItsTechniqueTableGivesAnEffectWithoutTechniques) {
    EffectTestFile file = EffectFileWriter::Write({{"Default", {{std::nullopt, kTintShader}}}, {"Tint", {}}});
    RenderEffectDefinition definition;
    // The cut falls 6 bytes into the second record. The first record is complete, yet its
    // technique must not be offered either.
    definition.mData.assign(file.bytes.begin(),
                            file.bytes.begin() + file.techniqueTable + EffectFileWriter::kTechniqueRecord + 6);
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->SetCurrentTechnique("Default", true));
    EXPECT_EQ(effect->GetCurrentTechnique(), "");
    RenderContextHandle context;
    // Still one pass, so a caller that loops over the passes draws its content once even without a
    // technique.
    EXPECT_EQ(effect->Begin(context, RenderContextHandle()), 1);
    EXPECT_FALSE(effect->PassUsesVertexShader(0));
    EXPECT_FALSE(effect->PassUsesPixelShader(0));
    // A pass that changes nothing: the built-in program draws as before.
    effect->BeginPass(context, 0);
    FillHalf(true, Color(255, 0, 255));
    effect->EndPass(context);
    effect->End(context);
    EXPECT_EQ(Pixel(4, 4), (Rgba{255, 0, 255, 255}));
}

TEST_P(FixedFunctionEffect, DrawsInOnePassWithoutShadersUnderAnyTechniqueName) {
    RenderEffectDefinition definition = MakeDefinition({{"Default", {{std::nullopt, kTintShader}}}});
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    // The definition does contain a technique called Default, but it is not taken up on ES 1.1.
    EXPECT_EQ(effect->GetCurrentTechnique(), "");
    EXPECT_TRUE(effect->SetCurrentTechnique("no such Technique", true));
    // Any name is accepted and reported back as given, with no lookup in the definition.
    EXPECT_EQ(effect->GetCurrentTechnique(), "no such Technique");
    RenderContextHandle context;
    EXPECT_EQ(effect->Begin(context, mContext), 1);
    EXPECT_FALSE(context) << "Begin writes no context";
    EXPECT_FALSE(effect->PassUsesVertexShader(0));
    EXPECT_FALSE(effect->PassUsesPixelShader(0));
}

TEST_P(EitherEffect, TheDeviceMakesOneEffectPerDefinitionAndKeepsIt) {
    RenderEffectDefinition definition = MakeDefinition({{"Default", {{std::nullopt, kTintShader}}}});
    // Equal in content but at another address. The device tells definitions apart by address, so
    // this one must get an effect of its own.
    RenderEffectDefinition sameBytes = definition;
    RenderEffect* effect = Device()->GetRenderEffect(&definition);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Device()->GetRenderEffect(&definition), effect);
    EXPECT_NE(Device()->GetRenderEffect(&sameBytes), effect);
    EXPECT_EQ(effect->GetDevice(), &*Device());
    EXPECT_EQ(effect->GetDefinition(), &definition);

    // A lookup that found no resource gives no definition, and the effect of none draws one pass that changes nothing.
    RenderEffect* none = Device()->GetRenderEffect(nullptr);
    ASSERT_NE(none, nullptr);
    // Null counts as a definition like any other here: its effect is made once and then kept.
    EXPECT_EQ(Device()->GetRenderEffect(nullptr), none);
    EXPECT_EQ(none->GetDefinition(), nullptr);
    RenderContextHandle context;
    EXPECT_EQ(none->Begin(context, mContext), 1);
    EXPECT_FALSE(none->PassUsesPixelShader(0));
    // The fixture's context is passed directly because Begin leaves the other handle empty on ES
    // 1.1.
    none->BeginPass(mContext, 0);
    FillHalf(true, Color(255, 0, 255));
    none->EndPass(mContext);
    none->End(mContext);
    EXPECT_EQ(Pixel(4, 4), (Rgba{255, 0, 255, 255}));
}

}  // namespace
}  // namespace Kavo::Testing
