/*
 * Checks GLStateCache against a real context in two ways: GlCallRecorder shows which requests
 * reached GL, and queries sent to GL directly show the state it ended up with. The cache is called
 * through static functions, so what it believes is shared, and a new GlesTestContext sets it back
 * to its start values. A recorder is created after the objects a test needs, which keeps their
 * calls out of the counts. The parameterised tests run for ES 2.0 and ES 1.1; capabilities of the
 * fixed pipeline, attribute arrays and uniforms are tested on the one API that has them.
 */
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Kavo {
namespace {

using Testing::GlesTestContext;

/// Asks GL for an integer of either API.
GLint Integer(GlesApi api, GLenum name) {
    // GL leaves the value alone when it refuses a query, so -1 comes back then and matches none of
    // the expected values.
    GLint value = -1;
    if (api == GlesApi::ES20) {
        Gles2().GetIntegerv(name, &value);
    } else {
        Gles1().GetIntegerv(name, &value);
    }
    return value;
}

std::vector<GLfloat> Floats(GlesApi api, GLenum name, size_t count) {
    // As in Integer, -1 marks values that GL did not write.
    std::vector<GLfloat> values(count, -1.0f);
    if (api == GlesApi::ES20) {
        Gles2().GetFloatv(name, values.data());
    } else {
        Gles1().GetFloatv(name, values.data());
    }
    return values;
}

// This reserves a name; GL makes the object itself when the name is first bound. ES 1.1 has
// framebuffers through an extension, hence the OES entry points.
GLuint NewFramebuffer(GlesApi api) {
    GLuint name = 0;
    if (api == GlesApi::ES20) {
        Gles2().GenFramebuffers(1, &name);
    } else {
        Gles1().GenFramebuffersOES(1, &name);
    }
    return name;
}

GLuint NewRenderbuffer(GlesApi api) {
    GLuint name = 0;
    if (api == GlesApi::ES20) {
        Gles2().GenRenderbuffers(1, &name);
    } else {
        Gles1().GenRenderbuffersOES(1, &name);
    }
    return name;
}

class StateCache : public ::testing::TestWithParam<GlesApi> {
protected:
    // A fatal failure here keeps the test body from running, so no test makes GL calls without a
    // working context.
    void SetUp() override { ASSERT_TRUE(gl.IsReady()); }
    GlesApi Api() const { return GetParam(); }
    bool IsEnabled(GLenum capability) const {
        // Asks GL and not the cache, so a belief that has drifted away from the real state shows
        // up.
        return (Api() == GlesApi::ES20 ? Gles2().IsEnabled(capability) : Gles1().IsEnabled(capability)) == GL_TRUE;
    }

    // Built anew for every test before SetUp runs. Test order therefore doesn't matter: no belief
    // is carried over from the test before.
    GlesTestContext gl{GetParam()};
};

// One kind of request, with the name under which GL's call for it is recorded. The name may differ
// between the APIs.
struct Repeat {
    const char* what;
    std::function<void(GlesApi)> request;
    const char* call;
};

TEST_P(StateCache, ARepeatedRequestMakesNoSecondCall) {
    const GLuint framebuffer = NewFramebuffer(Api());
    const GLuint renderbuffer = NewRenderbuffer(Api());
    // The rows run in order on one context, and their order matters: blending is believed off at
    // the start, so "disable" makes its one call because "enable" came before it. The other rows
    // ask for values that differ from the start values, or their first request would make no call
    // either.
    const std::vector<Repeat> repeats = {
        {"enable", [](GlesApi) { GLStateCache::Enable(GL_BLEND); }, "glEnable"},
        {"disable", [](GlesApi) { GLStateCache::Disable(GL_BLEND); }, "glDisable"},
        {"active texture", [](GlesApi) { GLStateCache::ActiveTexture(GL_TEXTURE1); }, "glActiveTexture"},
        {"line width", [](GlesApi) { GLStateCache::LineWidth(2.0f); }, "glLineWidth"},
        {"clear colour", [](GlesApi) { GLStateCache::ClearColor(0.25f, 0.5f, 0.75f, 1.0f); }, "glClearColor"},
        {"depth range", [](GlesApi) { GLStateCache::DepthRange(0.25f, 0.75f); }, "glDepthRangef"},
        {"framebuffer", [&](GlesApi) { GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, framebuffer); },
         Api() == GlesApi::ES20 ? "glBindFramebuffer" : "glBindFramebufferOES"},
        {"renderbuffer", [&](GlesApi) { GLStateCache::BindRenderbuffer(GL_RENDERBUFFER, renderbuffer); },
         Api() == GlesApi::ES20 ? "glBindRenderbuffer" : "glBindRenderbufferOES"},
    };
    for (const Repeat& repeat : repeats) {
        SCOPED_TRACE(repeat.what);
        // A recorder for each row, so that its counts cover this pair of requests alone.
        GlCallRecorder recorder;
        repeat.request(Api());
        repeat.request(Api());
        // The total is checked beside the named call, so an extra call of another name fails the
        // test too.
        EXPECT_EQ(recorder.Calls().size(), 1u);
        EXPECT_EQ(recorder.Count(repeat.call), 1u);
    }
}

// Mixes requests that change something with repeated and refused ones, then reads the outcome back
// from GL. The numbers are sums of powers of two, which floats hold exactly, so comparing for
// equality is sound.
TEST_P(StateCache, WhatGlReportsAgreesWithWhatWasAskedFor) {
    const GLuint framebuffer = NewFramebuffer(Api());
    const GLuint renderbuffer = NewRenderbuffer(Api());
    GLStateCache::Enable(GL_BLEND);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_SCISSOR_TEST);
    GLStateCache::Enable(GL_SCISSOR_TEST);
    GLStateCache::ActiveTexture(GL_TEXTURE2);
    GLStateCache::ActiveTexture(GL_TEXTURE0 + 40);  // no such unit: no call
    GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLStateCache::BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLStateCache::LineWidth(3.0f);
    GLStateCache::ClearColor(0.0f, 0.5f, 1.0f, 0.25f);
    GLStateCache::DepthRange(0.125f, 0.5f);

    EXPECT_TRUE(IsEnabled(GL_BLEND));
    EXPECT_FALSE(IsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(IsEnabled(GL_SCISSOR_TEST));
    // Still unit 2: the request for unit 40 after it left the active unit as it was.
    EXPECT_EQ(Integer(Api(), GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE2));
    EXPECT_EQ(Integer(Api(), GL_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
    EXPECT_EQ(Integer(Api(), GL_RENDERBUFFER_BINDING), static_cast<GLint>(renderbuffer));
    EXPECT_EQ(Floats(Api(), GL_LINE_WIDTH, 1), std::vector<GLfloat>({3.0f}));
    EXPECT_EQ(Floats(Api(), GL_COLOR_CLEAR_VALUE, 4), std::vector<GLfloat>({0.0f, 0.5f, 1.0f, 0.25f}));
    EXPECT_EQ(Floats(Api(), GL_DEPTH_RANGE, 2), std::vector<GLfloat>({0.125f, 0.5f}));
    // GL keeps an error until it is asked for, so this one check covers the requests and queries
    // above.
    EXPECT_EQ(Api() == GlesApi::ES20 ? Gles2().GetError() : Gles1().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The start values are the cache's own and need not match GL's. Line width 1 is already GL's
// default but is believed to be 0, so the first request goes through; the same holds for a first
// request for unit 0.
TEST_P(StateCache, StartValuesDecideWhichFirstRequestsReachGl) {
    GlCallRecorder recorder;
    GLStateCache::DepthRange(0.0f, 1.0f);              // believed already
    GLStateCache::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // believed 0.01 everywhere
    GLStateCache::LineWidth(1.0f);                     // believed 0
    GLStateCache::Disable(GL_BLEND);                   // believed off
    GLStateCache::Enable(GL_TEXTURE_CUBE_MAP);         // not followed: never reaches GL
    GLStateCache::BindFramebuffer(GL_FRAMEBUFFER, 0);  // believed bound
    GLStateCache::ActiveTexture(GL_TEXTURE0);          // no unit believed active
    std::vector<std::string> names;
    for (const GlCall& call : recorder.Calls()) names.push_back(call.name);
    // Comparing the whole list shows both that these three calls were made, in this order, and
    // that the other four requests made none.
    EXPECT_EQ(names, std::vector<std::string>({"glClearColor", "glLineWidth", "glActiveTexture"}));
}

TEST_P(StateCache, ActiveTextureCallsOnEveryChangeOfUnit) {
    GlCallRecorder recorder;
    // Unit 0 calls because none is believed active, then 1 and 0 again are changes, and the last 0
    // is a repeat: 3 calls.
    for (const GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE0, GL_TEXTURE0}) GLStateCache::ActiveTexture(unit);
    EXPECT_EQ(recorder.Count("glActiveTexture"), 3u);
}

TEST_P(StateCache, ANewMainContextStartsFromTheStartValuesAgain) {
    GLStateCache::Enable(GL_BLEND);
    GLStateCache::LineWidth(1.0f);
    {
        // A second renderer: its context has blending off whatever the first one did.
        GlesTestContext next(Api());
        ASSERT_TRUE(next.IsReady());
        GlCallRecorder recorder;
        // The same two requests as above. Had the beliefs outlived the first context, both would
        // be taken for repeats, and blending would stay off in this one.
        GLStateCache::Enable(GL_BLEND);
        GLStateCache::LineWidth(1.0f);
        EXPECT_EQ(recorder.Count("glEnable"), 1u);
        EXPECT_EQ(recorder.Count("glLineWidth"), 1u);
        EXPECT_TRUE(IsEnabled(GL_BLEND));
    }
}

INSTANTIATE_TEST_SUITE_P(Apis, StateCache, ::testing::Values(GlesApi::ES20, GlesApi::ES11), Testing::ApiName);

TEST(StateCacheEs11, FollowsTheFixedFunctionCapabilities) {
    GlesTestContext gl(GlesApi::ES11);
    ASSERT_TRUE(gl.IsReady());
    GlCallRecorder recorder;
    // Each is requested twice and believed off before that, so four capabilities make 4 calls in
    // all.
    for (const GLenum capability : {GL_ALPHA_TEST, GL_TEXTURE_2D, GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
        GLStateCache::Enable(capability);
        GLStateCache::Enable(capability);
        EXPECT_EQ(Gles1().IsEnabled(capability), GL_TRUE) << capability;
    }
    EXPECT_EQ(recorder.Count("glEnable"), 4u);
}

// ES 2.0 alone: attribute arrays and integer uniforms.

class StateCacheEs20 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.IsReady()); }

    /// A program whose fragment shader samples "Tex1"; both programs of a test put it at the same location.
    static GLuint SamplingProgram(const char* tint) {
        // The shader really samples Tex1, because a linker may drop a uniform that has no effect,
        // and its location would then be -1. The tint makes the two programs differ.
        const std::string fragment = std::string("precision mediump float; uniform sampler2D Tex1;\n"
                                                 "void main() { gl_FragColor = texture2D(Tex1, vec2(0.5)) * ") +
                                     tint + "; }\n";
        const char* vertex = "attribute vec4 position; void main() { gl_Position = position; }\n";
        const GLuint program = Gles2().CreateProgram();
        for (const auto& [type, source] :
             {std::pair{GL_VERTEX_SHADER, std::string(vertex)}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = Gles2().CreateShader(type);
            const char* text = source.c_str();
            Gles2().ShaderSource(shader, 1, &text, nullptr);
            Gles2().CompileShader(shader);
            Gles2().AttachShader(program, shader);
            // An attached shader is only marked here; GL frees it when the program lets go of it.
            Gles2().DeleteShader(shader);
        }
        Gles2().LinkProgram(program);
        GLint linked = GL_FALSE;
        Gles2().GetProgramiv(program, GL_LINK_STATUS, &linked);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return the program.
        EXPECT_EQ(linked, GL_TRUE);
        return program;
    }

    // Reads from the named program whether or not it is in use, so both programs can be checked at
    // the end.
    static GLint UniformValue(GLuint program, GLint location) {
        GLint value = -1;
        Gles2().GetUniformiv(program, location, &value);
        return value;
    }

    GlesTestContext gl{GlesApi::ES20};
};

// Followed are the indices 0 to 4. Index 5 makes no call, so the single enable recorded is that of
// index 1. Index 4 is believed off, so disabling it makes no call either; that count is taken
// before index 1 is really disabled.
TEST_F(StateCacheEs20, AttributeArraysAreFollowedForTheFirstFive) {
    GlCallRecorder recorder;
    GLStateCache::EnableVertexAttribArray(1);
    GLStateCache::EnableVertexAttribArray(1);
    GLStateCache::EnableVertexAttribArray(5);
    GLStateCache::DisableVertexAttribArray(4);
    GLint enabled = GL_FALSE;
    Gles2().GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(recorder.Count("glEnableVertexAttribArray"), 1u);
    EXPECT_EQ(recorder.Count("glDisableVertexAttribArray"), 0u);
    GLStateCache::DisableVertexAttribArray(1);
    Gles2().GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
}

TEST_F(StateCacheEs20, EveryProgramGetsItsUniformOnceTheProgramChanges) {
    const GLuint first = SamplingProgram("vec4(1.0)");
    const GLuint second = SamplingProgram("vec4(0.5)");
    const GLint location = Gles2().GetUniformLocation(first, "Tex1");
    // The test needs equal locations: with different ones the second program's request would be
    // new to the cache anyway and prove nothing.
    ASSERT_EQ(Gles2().GetUniformLocation(second, "Tex1"), location);

    GlCallRecorder recorder;
    Gles2().UseProgram(first);
    GLStateCache::ProgramChanged();
    GLStateCache::Uniform1i(location, 1);
    GLStateCache::Uniform1i(location, 1);
    // A uniform's value belongs to its program, and the second one still holds 0. The switch is
    // made behind the cache's back, so ProgramChanged has to tell it; otherwise the third request
    // would look like a repeat and the second program would keep 0.
    Gles2().UseProgram(second);
    GLStateCache::ProgramChanged();
    GLStateCache::Uniform1i(location, 1);

    EXPECT_EQ(recorder.Count("glUniform1i"), 2u);
    EXPECT_EQ(UniformValue(first, location), 1);
    EXPECT_EQ(UniformValue(second, location), 1);
    // A program in use is merely marked by DeleteProgram, so it is put out of use first.
    Gles2().UseProgram(0);
    Gles2().DeleteProgram(first);
    Gles2().DeleteProgram(second);
}

}  // namespace
}  // namespace Kavo
