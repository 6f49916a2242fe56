/*
 * Runs the ES 1.1 and ES 2.0 state managers on real GL contexts and checks both the calls they
 * make and the values GL then reports. A test sets states on the manager, which holds them until
 * ApplyStates sends what differs; the recorder lists the calls and glGet queries confirm the
 * result. The typed fixture runs the shared tests once per manager, and two derived fixtures cover
 * the ES 1.1 matrices and the ES 2.0 programs. SetUp ends with an ApplyStates, so a test starts
 * with nothing left over from Init.
 */
#include "framework/render/gles/GLStateManager.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/BuiltInPrograms.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/iPhoneOSGL20StateManager.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

namespace Kavo {
namespace {

using Es11StateManager = BaseOpenGLStateManager<OPENGL_VERSION::ES11>;
using Context = RenderStateManager::Context;

// Builds the record a GL call should leave, so that a whole recorded list can be compared with one
// EXPECT_EQ, covering names, arguments, order and the absence of further calls.
template <typename... Arguments>
GlCall Call(const char* name, Arguments... arguments) {
    return {name, GlArguments(arguments...)};
}

// Drops the arguments, for tests where the kind and order of the calls matter and the values are
// read back from GL instead.
std::vector<std::string> Names(const std::vector<GlCall>& calls) {
    std::vector<std::string> names;
    for (const GlCall& call : calls) names.push_back(call.name);
    return names;
}

// Copies the matrix in its own index order, the order in which GL returns its sixteen floats, so
// the two arrays can be compared without a transpose.
std::array<float, 16> Elements(const KavoTransform3D& matrix) {
    std::array<float, 16> elements{};
    for (int i = 0; i < 16; ++i) elements[static_cast<size_t>(i)] = matrix[i];
    return elements;
}

// Allows 1e-6 per element because a rotation by an angle converted from degrees leaves rounding
// errors. Matrices built from plain scales and translations are compared exactly through Elements
// instead.
void ExpectNear(const std::array<float, 16>& actual, const KavoTransform3D& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[static_cast<size_t>(i)], expected[i], 1e-6f) << "element " << i;
}

int32_t Number(auto id) {
    return static_cast<int32_t>(id);
}

/// A manager of either API, made and initialised on a fresh Mesa context of its API while the recorder listens.
template <typename Manager>
class StateManagerTest : public ::testing::Test {
protected:
    // Follows from the manager type alone, so context and manager cannot disagree about the API. A
    // third manager type added to the list would be given an ES 1.1 context unless this choice is
    // extended.
    static constexpr GlesApi kApi = std::is_same_v<Manager, iPhoneOSGL20StateManager> ? GlesApi::ES20 : GlesApi::ES11;
    static constexpr bool kEs20 = kApi == GlesApi::ES20;

    // Init's calls are copied before ApplyStates runs, because Apply later clears the recorder.
    // The closing ApplyStates flushes what Init left pending; without it those calls would show up
    // in the first list a test compares.
    void SetUp() override {
        ASSERT_TRUE(gl.IsReady());
        manager.Init();
        initCalls = recorder.Calls();
        ASSERT_TRUE(manager.ApplyStates());
    }
    // Runs before the fixture's members are destroyed, so the manager is back on its root context
    // while the GL context still exists.
    void TearDown() override { manager.SetContext(nullptr); }

    /// Applies the pending states and answers the GL calls that made.
    std::vector<GlCall> Apply() {
        // Clearing first limits the answer to calls made by ApplyStates. Calls that a setter makes
        // at once, as SetScreenTransform can on ES 2.0, are lost here, so tests of those read the
        // recorder directly before calling Apply.
        recorder.Clear();
        EXPECT_TRUE(manager.ApplyStates());
        return recorder.Calls();
    }

    // The branch not taken is discarded at compile time and has no part in deducing the return
    // type, so the two function tables may have different types.
    static const auto& Gl() {
        if constexpr (kEs20) {
            return Gles2();
        } else {
            return Gles1();
        }
    }
    // Starts at -1 because a failed query leaves the variable untouched, and the comparison then
    // fails visibly instead of passing on a chance 0.
    static GLint Integer(GLenum name) {
        GLint value = -1;
        Gl().GetIntegerv(name, &value);
        return value;
    }
    // GL writes as many values as the name calls for and knows nothing of the vector's size, so
    // count must be at least that many: 4 for the viewport, the scissor box and the colour mask.
    static std::vector<GLint> Integers(GLenum name, size_t count) {
        std::vector<GLint> values(count, -1);
        Gl().GetIntegerv(name, values.data());
        return values;
    }
    static std::array<float, 16> Matrix(GLenum name) {
        std::array<float, 16> values{};
        Gl().GetFloatv(name, values.data());
        return values;
    }
    static bool IsEnabled(GLenum capability) { return Gl().IsEnabled(capability) == GL_TRUE; }

    // Members are constructed in this order and destroyed in reverse, so the GL context exists
    // before the recorder and the manager and outlives both.
    Testing::GlesTestContext gl{kApi};
    GlCallRecorder recorder;
    Manager manager;
    std::vector<GlCall> initCalls;
};

using Managers = ::testing::Types<Es11StateManager, iPhoneOSGL20StateManager>;

// Gives the typed suites readable names, ending in Es11 or Es20, in place of the type's index,
// which gtest passes in and which is ignored here.
struct ManagerNames {
    template <typename Manager>
    static std::string GetName(int) {
        return std::is_same_v<Manager, iPhoneOSGL20StateManager> ? "Es20" : "Es11";
    }
};

TYPED_TEST_SUITE(StateManagerTest, Managers, ManagerNames);

TYPED_TEST(StateManagerTest, InitBlendsOneOverInverseAlphaWhileTheBlendStatesSayZero) {
    // Only the opening calls are pinned down; later calls of Init may change without breaking this
    // test. Init has to make at least three, or the iterator would run past the end.
    const std::vector<GlCall> start(this->initCalls.begin(), this->initCalls.begin() + 3);
    EXPECT_EQ(start,
              std::vector<GlCall>({Call("glEnable", GL_BLEND), Call("glBlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA),
                                   Call("glFrontFace", GL_CW)}));
    EXPECT_TRUE(this->IsEnabled(GL_BLEND));
    EXPECT_EQ(this->Integer(GL_FRONT_FACE), GL_CW);

    // The first change of either blend state sends the pair as the states hold it.
    this->manager.SetInt(RenderStateId::SRCBLEND, Number(BlendFactor::SrcAlpha));
    // The untouched destination goes out as GL_ZERO, not as the GL_ONE_MINUS_SRC_ALPHA that Init
    // gave GL directly. Whoever changes one factor after Init therefore has to set the other as
    // well to keep the usual blending.
    EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glBlendFunc", GL_SRC_ALPHA, GL_ZERO)}));
}

TYPED_TEST(StateManagerTest, BlendStatesGoOutAsOnePairAndOneOverZeroSwitchesBlendingOff) {
    struct Row {
        int32_t source, destination;
        GLenum glSource, glDestination;
        bool blending;
    };
    // Numbers without a factor, whether inside the range like 7 and 8 or outside it like -5 and
    // 300, become GL_ONE. Neighbouring rows always differ in their GL pair, so one glBlendFunc is
    // due per row. Row 2, 1 switches blending off and the row after it has to switch it on again.
    const std::vector<Row> rows = {
        {5, 6, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {2, 1, GL_ONE, GL_ZERO, false},
        {3, 4, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, true},
        {7, 8, GL_ONE, GL_ONE, true},  // no factors of their own
        {9, 10, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, true},
        {11, 2, GL_SRC_ALPHA_SATURATE, GL_ONE, true},
        {-5, 300, GL_ONE, GL_ONE, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.source) + ", " + std::to_string(row.destination));
        this->manager.SetInt(RenderStateId::SRCBLEND, row.source);
        this->manager.SetInt(RenderStateId::DESTBLEND, row.destination);
        const std::vector<GlCall> calls = this->Apply();
        // Two changed states still make a single call. The assertion is fatal because the next
        // line reads calls.front(), which needs a list that is not empty.
        ASSERT_EQ(this->recorder.Count("glBlendFunc"), 1u);
        // The factors come first in the list; a glEnable or glDisable that the new pair calls for
        // follows them.
        EXPECT_EQ(calls.front(), Call("glBlendFunc", row.glSource, row.glDestination));
        EXPECT_EQ(this->IsEnabled(GL_BLEND), row.blending);
    }
}

TYPED_TEST(StateManagerTest, AfterADisableTwoBlendingPairsMakeOneGlEnable) {
    this->manager.SetInt(RenderStateId::SRCBLEND, Number(BlendFactor::One));
    this->manager.SetInt(RenderStateId::DESTBLEND, Number(BlendFactor::Zero));
    // Init left blending on, so One over Zero needs the glDisable as well as the new factors.
    EXPECT_EQ(Names(this->Apply()), std::vector<std::string>({"glBlendFunc", "glDisable"}));

    // Summed over both rounds because Apply clears the recorder each time. One over InvSrcAlpha
    // adds 1, and One over One adds 0 because blending is already on.
    size_t enables = 0;
    for (const BlendFactor destination : {BlendFactor::InvSrcAlpha, BlendFactor::One}) {
        this->manager.SetInt(RenderStateId::DESTBLEND, Number(destination));
        this->Apply();
        enables += this->recorder.Count("glEnable");
    }
    EXPECT_EQ(enables, 1u);
    EXPECT_TRUE(this->IsEnabled(GL_BLEND));
}

TYPED_TEST(StateManagerTest, CompareFunctionsMapOntoGlAndAnythingElseAlwaysPasses) {
    // The steps from 8 to 0 and from 9 to -3 stay on GL_ALWAYS and yet expect a glDepthFunc: a
    // change is judged by the state's number, not by the GL function it maps onto.
    const std::vector<std::pair<int32_t, GLenum>> rows = {
        {1, GL_NEVER},  {2, GL_LESS},   {3, GL_EQUAL},  {4, GL_LEQUAL}, {5, GL_GREATER}, {6, GL_NOTEQUAL},
        {7, GL_GEQUAL}, {8, GL_ALWAYS}, {0, GL_ALWAYS}, {2, GL_LESS},   {9, GL_ALWAYS},  {-3, GL_ALWAYS},
    };
    for (const auto& [value, function] : rows) {
        SCOPED_TRACE(value);
        this->manager.SetInt(RenderStateId::ZFUNC, value);
        EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glDepthFunc", function)}));
        EXPECT_EQ(this->Integer(GL_DEPTH_FUNC), static_cast<GLint>(function));
    }
}

TYPED_TEST(StateManagerTest, ColorWriteBitsAreRedGreenBlueAlphaFromBitThreeDown) {
    // Red is 8, green 4, blue 2 and alpha 1, so 6 = 4 + 2 writes green and blue only. Each row
    // differs from the one before it, which is why exactly one call is expected per row.
    const std::vector<std::pair<int32_t, std::vector<GLint>>> rows = {
        {8, {1, 0, 0, 0}}, {1, {0, 0, 0, 1}}, {6, {0, 1, 1, 0}}, {0, {0, 0, 0, 0}}, {15, {1, 1, 1, 1}},
    };
    for (const auto& [value, mask] : rows) {
        SCOPED_TRACE(value);
        this->manager.SetInt(RenderStateId::COLORWRITE, value);
        EXPECT_EQ(this->Apply().size(), 1u);
        EXPECT_EQ(this->Integers(GL_COLOR_WRITEMASK, 4), mask);
    }
}

TYPED_TEST(StateManagerTest, CullModeBitsChooseTheFacesAndZeroStopsCulling) {
    // Bit 0 culls front faces and bit 1 back faces. Higher bits are ignored: 6 is 4 + 2 and culls
    // the back like 2. Placed after the 0, it also shows culling being switched on again.
    const std::vector<std::pair<int32_t, GLenum>> rows = {
        {2, GL_BACK}, {1, GL_FRONT}, {3, GL_FRONT_AND_BACK}, {0, 0}, {6, GL_BACK},
    };
    for (const auto& [mode, faces] : rows) {
        SCOPED_TRACE(mode);
        this->manager.SetInt(MiscState::CULLMODE, mode);
        this->Apply();
        EXPECT_EQ(this->IsEnabled(GL_CULL_FACE), faces != 0);
        // With culling off there is no face to expect, since GL keeps whichever mode it was last
        // given.
        if (faces != 0) {
            EXPECT_EQ(this->Integer(GL_CULL_FACE_MODE), static_cast<GLint>(faces));
        }
    }
}

TYPED_TEST(StateManagerTest, TheAlphaTestRunsOnTheFixedFunctionPipelineOnly) {
    this->manager.SetInt(RenderStateId::ALPHAFUNC, Number(CompareFunction::Greater));
    this->manager.SetInt(RenderStateId::ALPHAREF, 255);
    this->manager.SetInt(RenderStateId::ALPHATESTENABLE, 1);
    const std::vector<GlCall> calls = this->Apply();
    if constexpr (TestFixture::kEs20) {
        // ES 2.0 has no alpha test in GL, so the three states are accepted and can be read back
        // but produce no call.
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(this->manager.GetInt(RenderStateId::ALPHAREF), 255);
    } else {
        // Function and reference share one glAlphaFunc, with 255 of 255 sent as 1.0. The glEnable
        // comes first because ALPHATESTENABLE was set last.
        EXPECT_EQ(calls, std::vector<GlCall>({Call("glEnable", GL_ALPHA_TEST), Call("glAlphaFunc", GL_GREATER, 1.0f)}));
        EXPECT_TRUE(this->IsEnabled(GL_ALPHA_TEST));
    }
}

// The order of the setters decides the order of the calls, in reverse: ZFUNC is set last and goes
// out first. Tests that compare whole call lists depend on this, so swapping two setters in them
// changes the expected list.
TYPED_TEST(StateManagerTest, StatesGoOutFromTheMostRecentlyChanged) {
    this->manager.SetInt(RenderStateId::ZWRITEENABLE, 0);
    this->manager.SetInt(RenderStateId::COLORWRITE, ColorWrite::kRed);
    this->manager.SetInt(RenderStateId::ZFUNC, Number(CompareFunction::Less));
    EXPECT_EQ(Names(this->Apply()), std::vector<std::string>({"glDepthFunc", "glColorMask", "glDepthMask"}));
}

TYPED_TEST(StateManagerTest, DeviceSettingsAreRecordedButNeverReachGl) {
    struct Row {
        const char* what;
        std::function<void(TypeParam&)> set;
        bool pending;  // only states with an apply function break a batch
    };
    // RenderStateId::CULLMODE here is a different state from MiscState::CULLMODE, which does reach
    // GL. Rows marked pending have an apply function that merely commits the value, so they report
    // pending work and still make no call.
    const std::vector<Row> rows = {
        {"render state 22", [](TypeParam& m) { m.SetInt(RenderStateId::CULLMODE, 3); }, false},
        {"render state 137", [](TypeParam& m) { m.SetInt(RenderStateId::LIGHTING, 1); }, false},
        {"render state 139", [](TypeParam& m) { m.SetInt(RenderStateId::AMBIENT, 0x40404040); }, false},
        {"misc list 2", [](TypeParam& m) { m.SetInt(m.Misc(static_cast<MiscState>(2)), 5); }, false},
        {"atlas base", [](TypeParam& m) { m.SetVector4(MiscState::ATLASENABLEDANDBASE, 0, 1, 0, 0.25f, 0.5f); }, false},
        {"atlas axes", [](TypeParam& m) { m.SetVector4(MiscState::ATLASUV, 3, 0.5f, 0, 0, 0.5f); }, false},
        {"vertex size", [](TypeParam& m) { m.SetInt(MiscState::VERTEXSIZE, 20); }, true},
        {"blit depth", [](TypeParam& m) { m.SetFloat(MiscState::BLTDEPTH, 0.5f); }, true},
        {"blend override", [](TypeParam& m) { m.SetInt(MiscState::SRCBLENDOVERRIDE, 2); }, true},
        {"texture scale", [](TypeParam& m) { m.SetVector4(MiscState::TEXSCALE, 0, 0.5f, 0.25f, 1, 1); }, true},
        {"texture scale flag", [](TypeParam& m) { m.SetInt(MiscState::USE_TEXSCALE, 1); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken anew for each row, because the count keeps growing. Each setter has to pick a
        // value the state does not already hold, since setting the same value again records no
        // change.
        const size_t changes = this->manager.GetContext()->GetChangeCount();
        row.set(this->manager);
        EXPECT_EQ(this->manager.GetContext()->GetChangeCount(), changes + 1);
        EXPECT_EQ(this->manager.HasPendingStates(), row.pending);
        // Besides checking for silence, this commits the row's state, so the next row's pending
        // check starts from nothing pending.
        EXPECT_EQ(this->Apply(), std::vector<GlCall>());
    }
    EXPECT_EQ(this->manager.GetInt(RenderStateId::AMBIENT), 0x40404040);
    EXPECT_EQ(this->manager.GetVector4(MiscState::ATLASUV, 3), (std::array<float, 4>{0.5f, 0, 0, 0.5f}));
}

// Unlike SetInt, SetViewport marks the viewport as pending even when the numbers are the ones
// already sent, so both passes expect the call.
TYPED_TEST(StateManagerTest, ARepeatedSetViewportStillCallsGlViewport) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        this->manager.SetViewport(0, 0, 800, 600, 0.0f, 1.0f);  // the defaults
        EXPECT_TRUE(this->manager.HasPendingStates());
        // The depth range (0, 1) is what the cache starts from.
        EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glViewport", 0, 0, 800, 600)}));
    }
    // Now the depth range differs from the cached (0, 1), so glDepthRangef follows glViewport.
    // 0.25 and 0.75 have exact float values, which lets the recorded arguments be compared for
    // equality.
    this->manager.SetViewport(10, 20, 30, 40, 0.25f, 0.75f);
    EXPECT_EQ(this->Apply(),
              std::vector<GlCall>({Call("glViewport", 10, 20, 30, 40), Call("glDepthRangef", 0.25f, 0.75f)}));
    EXPECT_EQ(this->Integers(GL_VIEWPORT, 4), std::vector<GLint>({10, 20, 30, 40}));
    int32_t x = 0, y = 0, width = 0, height = 0;
    this->manager.GetViewport(&x, &y, &width, &height);
    EXPECT_EQ(std::vector<int32_t>({x, y, width, height}), std::vector<int32_t>({10, 20, 30, 40}));
}

TYPED_TEST(StateManagerTest, ADisabledScissorStillSendsItsRectangle) {
    this->manager.SetScissor(1, 2, 3, 4, false);
    // No glDisable appears because the scissor test is already off, but GL does receive the
    // rectangle.
    EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glScissor", 1, 2, 3, 4)}));
    EXPECT_EQ(this->Integers(GL_SCISSOR_BOX, 4), std::vector<GLint>({1, 2, 3, 4}));
    this->manager.SetScissor(1, 2, 3, 4, true);
    // The rectangle goes out again although its numbers are unchanged; switching the test on and
    // sending the box belong together.
    EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glEnable", GL_SCISSOR_TEST), Call("glScissor", 1, 2, 3, 4)}));
    EXPECT_TRUE(this->IsEnabled(GL_SCISSOR_TEST));
}

TYPED_TEST(StateManagerTest, SwitchingContextsShowsEachContextsOwnStates) {
    auto& m = this->manager;
    // Both contexts start as children of the root before anything is changed, so each begins with
    // the root's values and differs from it only by what is set while it is current.
    Context first(m.GetContext());
    Context second(m.GetContext());
    m.SetContext(&first);
    m.SetInt(RenderStateId::ZFUNC, Number(CompareFunction::Greater));
    this->Apply();
    // Siblings: the first's change is undone, the second's made.
    m.SetContext(&second);
    m.SetInt(RenderStateId::COLORWRITE, ColorWrite::kRed);
    this->Apply();
    // The second context never set ZFUNC, so GL is back at the root's GL_LEQUAL, while its own
    // colour mask is in force.
    EXPECT_EQ(this->Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(this->Integers(GL_COLOR_WRITEMASK, 4), std::vector<GLint>({1, 0, 0, 0}));
    // Going back swaps both differences in one Apply: the mask returns to all channels and the
    // depth function to GL_GREATER.
    m.SetContext(&first);
    this->Apply();
    EXPECT_EQ(this->Integer(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_EQ(this->Integers(GL_COLOR_WRITEMASK, 4), std::vector<GLint>({1, 1, 1, 1}));
    // To the parent: only the child's change is undone.
    m.SetContext(nullptr);
    EXPECT_EQ(Names(this->Apply()), std::vector<std::string>({"glDepthFunc"}));
    EXPECT_EQ(this->Integer(GL_DEPTH_FUNC), GL_LEQUAL);
}

TYPED_TEST(StateManagerTest, EverySceneStartsWithItsSceneValuesWhichNoSaveLevelUndoes) {
    auto& m = this->manager;
    Context* root = m.GetContext();
    // A mark on its own is not a change, so the count checked after the scene reset is still 0.
    root->SaveMark();
    m.ResetSceneStates();
    EXPECT_EQ(root->GetChangeCount(), 0u);
    // Depth testing is believed off already; only the depth mask differs from the defaults.
    EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glDepthMask", GL_FALSE)}));
    m.SetInt(RenderStateId::ZENABLE, 1);
    EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glEnable", GL_DEPTH_TEST)}));
    // Undoes what was recorded since the mark, which is ZENABLE alone, back to the scene's 0. The
    // scene values were never recorded, so ZWRITEENABLE and BLTDEPTH keep them.
    root->RestoreMark();
    EXPECT_EQ(this->Apply(), std::vector<GlCall>({Call("glDisable", GL_DEPTH_TEST)}));
    EXPECT_EQ(m.GetInt(RenderStateId::ZWRITEENABLE), 0);
    EXPECT_EQ(m.GetFloat(MiscState::BLTDEPTH), 0.0f);
}

TYPED_TEST(StateManagerTest, ResetBelievesGlHoldsTheDefaultsAgainExceptForTheMatrices) {
    auto& m = this->manager;
    KavoTransform3D matrix;
    matrix.Scale(2.0f, 2.0f, 2.0f);
    // 3D mode has to be on, because in 2D mode the ES 1.1 manager holds the world matrix back
    // instead of sending it.
    m.SetInt(MiscState::MODE3D, 1);
    m.SetTransform(TransformType::WORLD, matrix);
    m.SetInt(RenderStateId::ZFUNC, Number(CompareFunction::Less));
    m.SetTexture(0, 5, GL_TEXTURE_2D);
    this->Apply();

    m.Reset();
    // Reset leaves nothing to send: wanted and believed values agree again, whatever was applied
    // before.
    EXPECT_FALSE(m.HasPendingStates());
    // The defaults are believed sent: asking for them again sends nothing.
    m.SetInt(RenderStateId::ZFUNC, Number(CompareFunction::LessEqual));
    m.SetTexture(0, 0, 0);
    EXPECT_FALSE(m.HasPendingStates());
    EXPECT_EQ(this->Apply(), std::vector<GlCall>());
    // The matrices keep what they sent, so their default (all rows 0) is a change.
    KavoTransform3D zero;
    // A new KavoTransform3D is the identity, so clearing the diagonal makes all sixteen elements
    // 0.
    zero.m[0][0] = zero.m[1][1] = zero.m[2][2] = zero.m[3][3] = 0.0f;
    m.SetTransform(TransformType::WORLD, zero);
    EXPECT_TRUE(m.HasPendingStates());
}

TYPED_TEST(StateManagerTest, AStageTextureBindsWithTheStagesFourParameters) {
    GLuint texture = 0;
    this->Gl().GenTextures(1, &texture);
    this->manager.SetTexture(1, texture, GL_TEXTURE_2D);
    // glActiveTexture has to come first, since the bind, the enable and the parameters act on the
    // active unit. Only ES 1.1 switches texturing on per unit; ES 2.0 has no such capability.
    std::vector<GlCall> expected = {Call("glActiveTexture", GL_TEXTURE1),
                                    Call("glBindTexture", GL_TEXTURE_2D, texture)};
    if (!TestFixture::kEs20) expected.push_back(Call("glEnable", GL_TEXTURE_2D));
    for (const auto& [parameter, value] :
         {std::pair{GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, std::pair{GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
          std::pair{GL_TEXTURE_MAG_FILTER, GL_LINEAR}, std::pair{GL_TEXTURE_MIN_FILTER, GL_LINEAR}}) {
        expected.push_back(Call("glTexParameteri", GL_TEXTURE_2D, parameter, value));
    }
    EXPECT_EQ(this->Apply(), expected);
    // GL answers for the active unit, which is still unit 1 after the Apply.
    EXPECT_EQ(this->Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));

    // A parameter alone changes the texture the unit has bound.
    this->manager.SetInt(MiscState::TEXTURE_MIN_FILTER, GL_NEAREST, 1);
    // Unit 1 is still active, so neither a glActiveTexture nor a new bind is needed.
    EXPECT_EQ(this->Apply(),
              std::vector<GlCall>({Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST)}));

    // Texture 0 means no texture. ES 2.0 cannot switch texturing off and binds the manager's white
    // texture in its place; ES 1.1 unbinds and disables the unit.
    this->manager.SetTexture(1, 0, GL_TEXTURE_2D);
    const std::vector<GlCall> none = this->Apply();
    if constexpr (TestFixture::kEs20) {
        EXPECT_EQ(none, std::vector<GlCall>({Call("glBindTexture", GL_TEXTURE_2D, this->manager.GetWhiteTexture())}));
    } else {
        EXPECT_EQ(none,
                  std::vector<GlCall>({Call("glBindTexture", GL_TEXTURE_2D, 0), Call("glDisable", GL_TEXTURE_2D)}));
        EXPECT_FALSE(this->IsEnabled(GL_TEXTURE_2D));
        // Stage 0 also modulates the texture by the vertex colour.
        this->manager.SetTexture(0, texture, GL_TEXTURE_2D);
        this->Apply();
        // Filtered by name because setting stage 0 also makes the usual bind and parameter calls.
        // The stage 1 list above holds no glTexEnvf, so this call belongs to stage 0.
        EXPECT_EQ(this->recorder.Named("glTexEnvf"),
                  std::vector<GlCall>({Call("glTexEnvf", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat{GL_MODULATE})}));
    }
    this->Gl().DeleteTextures(1, &texture);
}

// ---- ES 1.1: the fixed-function matrices ----------------------------------------------------------------------------

class Es11Transforms : public StateManagerTest<Es11StateManager> {
protected:
    static KavoTransform3D Translation(float x, float y, float z) {
        KavoTransform3D matrix;
        matrix.Translate(x, y, z);
        return matrix;
    }
    static KavoTransform3D Scaling(float x, float y, float z) {
        KavoTransform3D matrix;
        matrix.Scale(x, y, z);
        return matrix;
    }
    /// The orthographic projection of the 1024x768 landscape screen in game pixels, y down.
    static KavoTransform3D ScreenProjection() {
        // Operations take effect in the order they are called: the screen's middle moves to the
        // origin, then the scale brings the edges to 1. Corner (0, 0) becomes (-512, -384) and
        // then (-1, 1); corner (1024, 768) becomes (1, -1).
        KavoTransform3D matrix = Translation(-512.0f, -384.0f, 0.0f);
        matrix.Scale(1.0f / 512.0f, -1.0f / 384.0f, 1.0f);
        return matrix;
    }
};

TEST_F(Es11Transforms, In2DModeTheMatricesWaitUntil3DModeLoadsWorldTimesView) {
    const KavoTransform3D world = Translation(1.0f, 2.0f, 3.0f);
    const KavoTransform3D view = Scaling(2.0f, 3.0f, 4.0f);
    manager.SetTransform(TransformType::WORLD, world);
    manager.SetTransform(TransformType::VIEW, view);
    EXPECT_TRUE(manager.HasPendingStates());
    // The matrices count as pending, yet applying sends nothing: they are held until 3D mode needs
    // them.
    EXPECT_EQ(Apply(), std::vector<GlCall>());

    manager.SetInt(MiscState::MODE3D, 1);
    Apply();
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), Elements(world * view));
    EXPECT_EQ(recorder.Count("glLoadMatrixf"), 2u);  // model-view and projection

    // Back in 2D mode the screen's projection is loaded again at once.
    const KavoTransform3D ortho = Scaling(0.5f, 0.25f, 1.0f);
    manager.SetScreenTransform(ortho);
    manager.SetInt(MiscState::MODE3D, 0);
    // There is a single glMatrixMode, so the identity and the load that replaces it both go to the
    // projection matrix. These calls leave the model-view matrix as 3D mode set it.
    EXPECT_EQ(Names(Apply()), std::vector<std::string>({"glMatrixMode", "glLoadIdentity", "glLoadMatrixf"}));
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), Elements(ortho));
}

TEST_F(Es11Transforms, ARowChangedBackAfter2DModeStillReachesGl) {
    // Set in 2D mode, the identity waits uncommitted; 3D mode then sends every row of it. Changing one row back to
    // the value it had before must reach GL as well.
    manager.SetTransform(TransformType::WORLD, KavoTransform3D());
    // With the view at identity, the model-view matrix equals the world matrix and can be compared
    // with it directly.
    manager.SetTransform(TransformType::VIEW, KavoTransform3D());
    Apply();
    manager.SetInt(MiscState::MODE3D, 1);
    Apply();
    ASSERT_EQ(Matrix(GL_MODELVIEW_MATRIX), Elements(KavoTransform3D()));
    KavoTransform3D flattened;
    // Row 1 returns to all zeros, the value it had before the identity was set. Had the switch to
    // 3D sent the rows without committing them, this row would look unchanged and GL would keep
    // the identity's.
    flattened.m[1][1] = 0.0f;
    manager.SetTransform(TransformType::WORLD, flattened);
    Apply();
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), Elements(flattened));
}

TEST_F(Es11Transforms, TheProjectionTurnsWithTheScreenAs2DDrawingDoes) {
    constexpr int32_t kPortraitWidth = 768;
    constexpr int32_t kPortraitHeight = 1024;
    for (const float rotation : {90.0f, -90.0f}) {
        SCOPED_TRACE(rotation);
        // The screen transform of 2D drawing, as the application driver builds it for the portrait frame.
        KavoTransform3D screen = Translation(-512.0f, -384.0f, 0.0f);
        screen.RotateZ(static_cast<float>(std::numbers::pi * rotation / 180.0));
        // After the quarter turn the 1024 pixels of the landscape width run along the portrait
        // height, so an offset of 512 from the middle becomes 512 * 2 / 1024 = 1 in size and still
        // meets the edge.
        screen.Scale(2.0f / kPortraitWidth, -2.0f / kPortraitHeight, 1.0f);

        // Switching 3D mode on loads the projection whether or not it changed.
        manager.SetScreenRotation(rotation);
        manager.SetTransform(TransformType::PROJECTION, ScreenProjection());
        // On the second pass 3D mode is still on from the first. It has to be switched off and
        // applied before it goes on again; without the Apply in between, the two changes would
        // cancel out and nothing would load.
        manager.SetInt(MiscState::MODE3D, 0);
        Apply();
        manager.SetInt(MiscState::MODE3D, 1);
        Apply();
        ExpectNear(Matrix(GL_PROJECTION_MATRIX), screen);
    }
}

TEST_F(Es11Transforms, OnlyTheFirstStagesTextureMatrixReachesGl) {
    manager.SetInt(MiscState::MODE3D, 1);
    Apply();
    const KavoTransform3D matrix = Scaling(0.5f, 2.0f, 1.0f);
    // The other stages' matrices are accepted without a GL call, so a texture matrix meant to
    // affect fixed-function drawing has to go to TEXTURE0.
    manager.SetTransform(TextureTransform(1), matrix);
    manager.SetTransform(TextureTransform(7), matrix);
    EXPECT_EQ(Apply(), std::vector<GlCall>());
    manager.SetTransform(TransformType::TEXTURE0, matrix);
    EXPECT_EQ(Names(Apply()), std::vector<std::string>({"glMatrixMode", "glLoadMatrixf"}));
    EXPECT_EQ(Matrix(GL_TEXTURE_MATRIX), Elements(matrix));
}

// ---- ES 2.0: programs, the screen matrix and the white texture ------------------------------------------------------

class Es20Programs : public StateManagerTest<iPhoneOSGL20StateManager> {
protected:
    using ShaderProgram = iPhoneOSGL20StateManager::ShaderProgram;
    static constexpr int32_t kSide = Testing::GlesContext::kSurfaceSide;

    const ShaderProgram::Entry& Variant(ShaderProgram::Variant variant) const {
        return manager.GetBuiltInProgram().entries[variant];
    }
    // Scales before it moves, so x = 0 lands on -1 and x = kSide on 2 - 1 = 1. y points up, as in
    // glReadPixels, so a test can use the same pixel numbers for drawing and reading.
    static KavoTransform3D PixelProjection() {
        KavoTransform3D matrix;
        matrix.Scale(2.0f / kSide, 2.0f / kSide, 1.0f);
        matrix.Translate(-1.0f, -1.0f, 0.0f);
        return matrix;
    }
    // Reads the value stored in the named program, which need not be the one in use; that lets a
    // test inspect a variant after the manager has moved on to another.
    static std::array<float, 16> Uniform(GLuint program, GLint location) {
        std::array<float, 16> values{};
        glGetUniformfv(program, location, values.data());
        return values;
    }
    // RGBA with unsigned bytes is the read format ES 2.0 guarantees, and one such pixel fills
    // exactly the four bytes of the array.
    static std::array<uint8_t, 4> Pixel(int x, int y) {
        std::array<uint8_t, 4> pixel{};
        Gles2().ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
};

TEST_F(Es20Programs, WorldViewAndProjectionNeverReachGl) {
    manager.SetInt(MiscState::MODE3D, 1);
    KavoTransform3D matrix;
    matrix.Scale(2.0f, 2.0f, 2.0f);
    for (const TransformType type : {TransformType::WORLD, TransformType::VIEW, TransformType::PROJECTION}) {
        manager.SetTransform(type, matrix);
    }
    // The empty list covers MODE3D too: on ES 2.0 the mode and these three matrices are kept by
    // the manager and can be read back, but nothing is sent.
    EXPECT_EQ(Apply(), std::vector<GlCall>());
    EXPECT_EQ(manager.GetTransform(TransformType::VIEW), matrix);
}

TEST_F(Es20Programs, BothBuiltInVariantsDrawTheVertexColourWithoutATexture) {
    struct FixedVertex {
        int16_t x, y;
        uint32_t color;
        int16_t u, v;
    };
    struct FloatVertex {
        float x, y;
        uint32_t color;
        float u, v;
    };
    constexpr uint32_t kRed = 0xFF0000FF;  // bytes R, G, B, A
    // The left half of the surface, as a strip.
    const std::array<FloatVertex, 4> floats = {
        {{0, 0, kRed, 0, 0}, {512, 0, kRed, 1, 0}, {0, kSide, kRed, 0, 1}, {512, kSide, kRed, 1, 1}}};
    std::array<FixedVertex, 4> fixed{};
    for (size_t i = 0; i < floats.size(); ++i) {
        // Fixed point counts positions in sixteenths of a pixel and texture coordinates in steps
        // of 1/8192. x = 512 becomes 8192 and u = 1 becomes 8192, both well within the 32767 an
        // int16_t can hold.
        fixed[i] = {static_cast<int16_t>(floats[i].x * 16), static_cast<int16_t>(floats[i].y * 16), kRed,
                    static_cast<int16_t>(floats[i].u * 8192), static_cast<int16_t>(floats[i].v * 8192)};
    }
    struct Row {
        const char* what;
        uint32_t format;
        const void* vertices;
        GLenum type;
        GLsizei stride;
        size_t texCoordOffset;
    };
    const std::vector<Row> rows = {
        {"float", VertexFormat::kGL20Vertex, floats.data(), GL_FLOAT, sizeof(FloatVertex), offsetof(FloatVertex, u)},
        {"fixed point", VertexFormat::kGL11Vertex, fixed.data(), GL_SHORT, sizeof(FixedVertex),
         offsetof(FixedVertex, u)},
    };
    manager.SetViewport(0, 0, kSide, kSide, 0.0f, 1.0f);
    manager.UseDefaultProgram();
    manager.SetScreenTransform(PixelProjection());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The vertex format selects the built-in variant, so it has to be applied before the draw;
        // the attribute layout set below must match it.
        manager.SetInt(MiscState::VERTEXFORMAT, static_cast<int32_t>(row.format));
        Apply();
        // Clearing to blue for each row keeps the second variant from passing on the red pixels
        // the first one left behind.
        GLStateCache::ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        Gles2().Clear(GL_COLOR_BUFFER_BIT);
        const auto* bytes = static_cast<const uint8_t*>(row.vertices);
        for (const VertexAttribute attribute :
             {VertexAttribute::Position, VertexAttribute::Color, VertexAttribute::TexCoord0}) {
            GLStateCache::EnableVertexAttribArray(static_cast<GLuint>(attribute));
        }
        Gles2().VertexAttribPointer(static_cast<GLuint>(VertexAttribute::Position), 2, row.type, GL_FALSE, row.stride,
                                    bytes);
        // The colour follows two position components, at byte 2 * 4 = 8 for floats and 2 * 2 = 4
        // for shorts. It is normalised so that a byte of 255 arrives as 1.0, whereas positions and
        // texture coordinates arrive as plain numbers.
        Gles2().VertexAttribPointer(static_cast<GLuint>(VertexAttribute::Color), 4, GL_UNSIGNED_BYTE, GL_TRUE,
                                    row.stride, bytes + 2 * (row.type == GL_FLOAT ? 4 : 2));
        Gles2().VertexAttribPointer(static_cast<GLuint>(VertexAttribute::TexCoord0), 2, row.type, GL_FALSE, row.stride,
                                    bytes + row.texCoordOffset);
        Gles2().DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // The first pixel lies inside the strip; the second lies in the right half, where only the
        // clear colour may show.
        EXPECT_EQ(Pixel(256, 512), (std::array<uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ(Pixel(768, 512), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    }
    EXPECT_EQ(Gles2().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Es20Programs, EachVariantGetsTheScreenMatrixOnceItsVersionIsBehind) {
    const ShaderProgram::Entry& floats = Variant(ShaderProgram::FLOAT);
    const ShaderProgram::Entry& fixed = Variant(ShaderProgram::FIXED_POINT);
    manager.UseDefaultProgram();
    manager.SetInt(MiscState::VERTEXFORMAT, static_cast<int32_t>(VertexFormat::kGL20Vertex));
    // No matrix upload comes with the program, because no screen matrix has been set that this
    // variant has yet to receive.
    EXPECT_EQ(Apply(), std::vector<GlCall>({Call("glUseProgram", floats.program)}));

    // Only the program in use can take it now.
    const KavoTransform3D matrix = PixelProjection();
    recorder.Clear();
    manager.SetScreenTransform(matrix);
    // SetScreenTransform uploads at once, without waiting for ApplyStates, so the recorder is read
    // directly here.
    EXPECT_EQ(recorder.Count("glUniformMatrix4fv"), 1u);
    EXPECT_EQ(Uniform(floats.program, floats.screenMatrixLocation), Elements(matrix));

    // The other variant gets it when the vertex format selects it, and not again after.
    manager.SetInt(MiscState::VERTEXFORMAT, static_cast<int32_t>(VertexFormat::kGL11Vertex));
    EXPECT_EQ(Names(Apply()), std::vector<std::string>({"glUseProgram", "glUniformMatrix4fv"}));
    EXPECT_EQ(Uniform(fixed.program, fixed.screenMatrixLocation), Elements(matrix));
    EXPECT_EQ(manager.GetProgramInUse(), fixed.program);
    manager.SetInt(MiscState::VERTEXFORMAT, static_cast<int32_t>(VertexFormat::kGL20Vertex));
    // This variant received the matrix when it was set, so its version is current and switching
    // back costs only the glUseProgram.
    EXPECT_EQ(Apply(), std::vector<GlCall>({Call("glUseProgram", floats.program)}));

    // The same matrix again changes nothing.
    const int32_t version = manager.GetMatrixVersion();
    recorder.Clear();
    manager.SetScreenTransform(matrix);
    EXPECT_EQ(recorder.Calls(), std::vector<GlCall>());
    EXPECT_EQ(manager.GetMatrixVersion(), version);
}

TEST_F(Es20Programs, NoRecordKeepsTheProgramAndTheMatrixWaitsForTheNextOne) {
    const ShaderProgram::Entry& floats = Variant(ShaderProgram::FLOAT);
    manager.UseDefaultProgram();
    Apply();
    manager.SetShaderProgram(nullptr);
    // A null record does not unbind the program in GL; it only leaves the manager without a record
    // to which it could send a matrix.
    EXPECT_EQ(Apply(), std::vector<GlCall>());
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(floats.program));

    const KavoTransform3D matrix = PixelProjection();
    recorder.Clear();
    manager.SetScreenTransform(matrix);
    EXPECT_EQ(recorder.Calls(), std::vector<GlCall>());
    manager.UseDefaultProgram();
    // glUseProgram is sent although GL never left this program, and the matrix set in the meantime
    // follows it.
    EXPECT_EQ(Names(Apply()), std::vector<std::string>({"glUseProgram", "glUniformMatrix4fv"}));
    EXPECT_EQ(Uniform(floats.program, floats.screenMatrixLocation), Elements(matrix));
}

TEST_F(Es20Programs, EveryProgramGetsItsSamplerUnitWhenTheManagerSwitchesPrograms) {
    // Two effects' programs that both sample "Tex1" at the same location.
    const auto record = [](const char* tint) {
        const std::string fragment = std::string("precision mediump float; uniform sampler2D Tex1;\n"
                                                 "void main() { gl_FragColor = texture2D(Tex1, vec2(0.5)) * ") +
                                     tint + "; }\n";
        // Only the FLOAT entry is filled, which is the variant these tests run with as long as no
        // other vertex format is set.
        ShaderProgram program;
        auto& entry = program.entries[ShaderProgram::FLOAT];
        entry.program = Gles2().CreateProgram();
        entry.screenMatrixLocation = BuiltInPrograms::BuildProgram(
            entry.program, BuiltInPrograms::kFloatVertexShader, fragment.c_str(), BuiltInPrograms::FloatAttributes());
        return program;
    };
    ShaderProgram first = record("vec4(1.0)");
    ShaderProgram second = record("vec4(0.5)");
    const GLuint programs[] = {first.entries[ShaderProgram::FLOAT].program,
                               second.entries[ShaderProgram::FLOAT].program};
    const GLint location = Gles2().GetUniformLocation(programs[0], "Tex1");
    // The equal location is the point of the test: a cache that remembered only location and value
    // would take the second program's unit for a repeat and drop it.
    ASSERT_EQ(Gles2().GetUniformLocation(programs[1], "Tex1"), location);

    for (ShaderProgram* program : {&first, &second}) {
        // glUniform1i writes to the program in use, so the switch has to be applied before the
        // unit is set.
        manager.SetShaderProgram(program);
        Apply();
        GLStateCache::Uniform1i(location, 1);
    }
    for (const GLuint program : programs) {
        GLint unit = -1;
        Gles2().GetUniformiv(program, location, &unit);
        EXPECT_EQ(unit, 1) << program;
    }
    // Moves off the test's programs before they go: GL keeps a deleted program alive while it is
    // in use, and the records passed by address end with this test.
    manager.UseDefaultProgram();
    Apply();
    for (const GLuint program : programs) Gles2().DeleteProgram(program);
}

TEST_F(Es20Programs, AShaderThatFailsIsLeftOutAndReported) {
    const GLuint program = Gles2().CreateProgram();
    std::string failure;
    const GLint location =
        BuiltInPrograms::BuildProgram(program, BuiltInPrograms::kFloatVertexShader, "void main() { oops }\n",
                                      BuiltInPrograms::FloatAttributes(), &failure);
    EXPECT_EQ(location, -1);
    EXPECT_NE(failure.find("fragment shader"), std::string::npos) << failure;
    // Both messages are collected in the one string, so linking is still attempted after the
    // fragment shader has failed.
    EXPECT_NE(failure.find("link"), std::string::npos) << failure;
    GLint attached = -1;
    Gles2().GetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    // Just the vertex shader is attached; the one that did not compile was left out.
    EXPECT_EQ(attached, 1);
    Gles2().DeleteProgram(program);
}

}  // namespace
}  // namespace Kavo
