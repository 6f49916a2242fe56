/*
 * Tests the bookkeeping beneath the device state managers: when a change is recorded, sent or
 * dropped, and how contexts and save marks undo and redo it. A small subclass supplies a few
 * states and their apply functions, so these rules can be checked without the real state tables.
 * Setting a value makes it wanted and records it in the current context; ApplyStates then sends it
 * and marks it committed. Most tests run on an ES 2.0 context, where the recorder and glGet
 * queries show what reached GL.
 */
#include "framework/render/gles/RenderStateManager.h"
#include "framework/render/gles/GLStateCache.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace Kavo {
namespace {

using Group = RenderStateManager::StateGroup;
using State = RenderStateManager::State;
using StateValue = RenderStateManager::StateValue;
using Context = RenderStateManager::Context;

/// A small manager in the manner of the device's: blending as a capability state, the viewport as four partners
/// sent together, two device settings that only get committed, one with a scene value of its own, and a render
/// state that is created but never defined.
class TestStateManager : public RenderStateManager {
public:
    // The numbers are positions in the render list. Init creates every index from 0 to 22, but
    // only the first three are defined.
    enum Render : int32_t { kBlend = 0, kSettingA = 1, kSettingB = 2, kUnnamed = 22 };
    static constexpr int32_t kSceneSetting = 0;

    // Decides how a state is sent. Returning null is allowed: the state is then committed without
    // a call and does not count as pending.
    ApplyFn GetApplyFn(const State& state) const override {
        switch (state.group) {
            case Group::RENDER:
                if (state.index == kBlend) return &ApplyBlend;
                return state.index == kUnnamed ? nullptr : &ApplySetting;
            case Group::VIEWPORT:
                return &ApplyViewport;
            case Group::MISC:
                return &ApplySetting;
            default:
                return nullptr;
        }
    }

    void Init() override {
        // Each state is created at the position its index names, which the accessors and the
        // viewport's apply function rely on. Every state gets this manager as its owner.
        for (int32_t index = 0; index <= kUnnamed; ++index) render.emplace_back(*this, Group::RENDER, index, 0);
        for (int32_t index = 0; index < 4; ++index) viewport.emplace_back(*this, Group::VIEWPORT, index, 0);
        misc.emplace_back(*this, Group::MISC, kSceneSetting, 0);
        DefineState(render[kBlend], StateValue::Int(0), "BLEND");
        DefineState(render[kSettingA], StateValue::Int(0), "A");
        DefineState(render[kSettingB], StateValue::Int(0), "B");
        for (int32_t index = 0; index < 4; ++index) DefineState(viewport[index], StateValue::Int(0), "VIEWPORT");
        // Takes two values: 1 is the default and 0 the value for the start of a scene. The states
        // defined above have no scene value, so ResetSceneStates leaves them alone.
        DefineState(misc[kSceneSetting], StateValue::Int(1), StateValue::Int(0), "SCENE");
    }

    void Reset() override {
        for (State& state : render) ResetCommitted(state);
    }

    State& Blend() { return render[kBlend]; }
    State& A() { return render[kSettingA]; }
    State& B() { return render[kSettingB]; }
    State& Unnamed() { return render[kUnnamed]; }
    State& Viewport(int32_t index) { return viewport[index]; }
    State& Scene() { return misc[kSceneSetting]; }

private:
    // The cast is valid because Init creates these states with this manager as their owner.
    static TestStateManager& Owner(State& state) { return static_cast<TestStateManager&>(*state.owner); }

    static bool ApplyBlend(State& state) {
        if (state.wanted.GetInt() != 0) {
            GLStateCache::Enable(GL_BLEND);
        } else {
            GLStateCache::Disable(GL_BLEND);
        }
        // Clears the dirty mark and takes the wanted value over as committed. An apply function
        // has to do this itself, or the state would remain outstanding.
        Owner(state).ClearDirty(state, true);
        return true;
    }

    static bool ApplySetting(State& state) {
        Owner(state).ClearDirty(state, true);
        return true;
    }

    // Whichever viewport state comes up first sends all four. Clearing its partners as well keeps
    // them from repeating the call, so changes to x, width and height still make one glViewport.
    static bool ApplyViewport(State& state) {
        TestStateManager& self = Owner(state);
        std::array<GLint, 4> rectangle = {};
        for (int32_t index = 0; index < 4; ++index) {
            rectangle[index] = self.viewport[index].wanted.GetInt();
            self.ClearDirty(self.viewport[index], true);
        }
        Gles2().Viewport(rectangle[0], rectangle[1], rectangle[2], rectangle[3]);
        return true;
    }

    // A deque keeps references to its elements valid while more are appended, which a vector would
    // not once it grows.
    std::deque<State> render;
    std::deque<State> viewport;
    std::deque<State> misc;
};

class RenderStates : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.IsReady());
        states.Init();
        ASSERT_TRUE(states.ApplyStates());
    }

    Context& Root() { return *states.GetContext(); }

    // Declared before the manager, so the GL context is there first and is destroyed last.
    Testing::GlesTestContext gl{GlesApi::ES20};
    TestStateManager states;
};

TEST(StateValues, CompareByTheKindOfTheLeftValue) {
    struct Row {
        StateValue left;
        StateValue right;
        bool equal;
    };
    int first = 0;
    int second = 0;
    // Floats are compared as numbers and not bit by bit, so 0.0 equals -0.0, also inside a vector.
    // Pointers are compared by address.
    const Row rows[] = {
        {StateValue::Int(7), StateValue::Int(7), true},
        {StateValue::Int(7), StateValue::Int(8), false},
        {StateValue::Float(0.0f), StateValue::Float(-0.0f), true},
        {StateValue::Float(0.5f), StateValue::Float(0.25f), false},
        {StateValue::Pointer(&first), StateValue::Pointer(&first), true},
        {StateValue::Pointer(&first), StateValue::Pointer(&second), false},
        {StateValue::Vector4(1, 2, 3, 4), StateValue::Vector4(1, 2, 3, 4), true},
        {StateValue::Vector4(1, 2, 3, 4), StateValue::Vector4(1, 2, 3, 5), false},
        {StateValue::Vector4(0, 0, 0, 0), StateValue::Vector4(-0.0f, 0, -0.0f, 0), true},
        // An INT looks at the first word alone, so the other kind's remaining words do not matter.
        {StateValue::Int(0), StateValue::Vector4(0, 9, 9, 9), true},
    };
    for (const Row& row : rows) EXPECT_EQ(row.left == row.right, row.equal);
}

TEST_F(RenderStates, AValueAlreadyWantedRecordsAndSendsNothing) {
    GlCallRecorder recorder;
    states.SetInt(states.Blend(), 0);
    EXPECT_EQ(Root().GetChangeCount(), 0u);
    EXPECT_FALSE(states.Blend().IsDirty());
    EXPECT_FALSE(states.HasPendingStates());
    EXPECT_TRUE(states.ApplyStates());
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(RenderStates, AChangeUndoneBeforeApplyingSendsNothing) {
    GlCallRecorder recorder;
    states.SetInt(states.Blend(), 1);
    states.SetInt(states.Blend(), 0);
    EXPECT_EQ(Root().GetChangeCount(), 2u);
    // Dirty and pending differ here. The state was touched and stays dirty until the next
    // ApplyStates, but its wanted value equals the committed one again, so nothing is pending.
    // Both changes are recorded all the same.
    EXPECT_TRUE(states.Blend().IsDirty());
    EXPECT_FALSE(states.HasPendingStates());
    EXPECT_TRUE(states.ApplyStates());
    EXPECT_FALSE(states.Blend().IsDirty());
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(RenderStates, ApplyingSendsEachChangeOnceAndGlAgrees) {
    GlCallRecorder recorder;
    states.SetInt(states.Blend(), 1);
    states.SetInt(states.Viewport(0), 8);
    states.SetInt(states.Viewport(2), 300);
    states.SetInt(states.Viewport(3), 200);
    EXPECT_TRUE(states.HasPendingStates());
    EXPECT_TRUE(states.ApplyStates());
    EXPECT_FALSE(states.HasPendingStates());
    EXPECT_TRUE(states.ApplyStates());  // nothing left: no call

    // The partners went out together in one call.
    EXPECT_EQ(recorder.Named("glViewport"), std::vector<GlCall>({{"glViewport", GlArguments(8, 0, 300, 200)}}));
    EXPECT_EQ(recorder.Count("glEnable"), 1u);
    // One glEnable and one glViewport in total; the second ApplyStates added nothing.
    EXPECT_EQ(recorder.Calls().size(), 2u);
    std::array<GLint, 4> viewport = {};
    Gles2().GetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{8, 0, 300, 200}));
    EXPECT_EQ(Gles2().IsEnabled(GL_BLEND), GL_TRUE);
    for (int32_t index = 0; index < 4; ++index) EXPECT_EQ(states.Viewport(index).committed.GetInt(), viewport[index]);
}

TEST_F(RenderStates, AStateWithoutApplyFunctionIsCommittedWithoutACall) {
    GlCallRecorder recorder;
    states.SetInt(states.Unnamed(), 5);
    EXPECT_FALSE(states.HasPendingStates());
    EXPECT_TRUE(states.ApplyStates());
    EXPECT_EQ(states.Unnamed().committed.GetInt(), 5);
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(RenderStates, SwitchingContextsUndoesAndRedoesOnlyWhatDiffers) {
    states.SetInt(states.A(), 1);  // in the root
    Context first(&Root());
    Context second(&Root());

    struct Step {
        Context* context;  // null: the root
        int32_t a;         // wanted values once it is current
        int32_t b;
        void (*change)(TestStateManager&);
    };
    // The numbers in a row are checked before its change runs, so they show what earlier steps
    // left behind. The second context changes both A and B, so returning to the first has to undo
    // two values and redo one.
    const Step steps[] = {
        {&first, 1, 0, [](TestStateManager& s) { s.SetInt(s.B(), 2); }},
        {&second, 1, 0,
         [](TestStateManager& s) {
             s.SetInt(s.B(), 3);
             s.SetInt(s.A(), 5);
         }},
        {nullptr, 1, 0, nullptr},  // child to parent: only the child's changes go
        {&first, 1, 2, nullptr},   // parent to child: only the child's come back
        {&second, 5, 3, nullptr},  // sibling to sibling: everything up to the root and down again
        {&first, 1, 2, nullptr},
    };
    for (const Step& step : steps) {
        states.SetContext(step.context);
        EXPECT_EQ(states.GetInt(states.A()), step.a);
        EXPECT_EQ(states.GetInt(states.B()), step.b);
        if (step.change != nullptr) step.change(states);
    }
}

TEST_F(RenderStates, AParentsLaterChangesNeverReachItsChildren) {
    states.SetInt(states.A(), 1);
    Context child(&Root());
    states.SetInt(states.A(), 7);  // the root changes while it has a child
    // Changing a parent that has a child cuts the link between them. The child keeps the values it
    // was created with, so A is 1 there and 7 in the root.
    EXPECT_EQ(child.GetParent(), nullptr);
    states.SetContext(&child);
    EXPECT_EQ(states.GetInt(states.A()), 1);
    states.SetContext(nullptr);
    EXPECT_EQ(states.GetInt(states.A()), 7);
}

TEST_F(RenderStates, ADestroyedParentHandsItsChangesToItsChildren) {
    auto parent = std::make_unique<Context>(&Root());
    states.SetContext(parent.get());
    states.SetInt(states.A(), 2);
    Context child(parent.get());
    states.SetContext(&child);
    states.SetInt(states.B(), 3);
    // The parent's and the child's changes are both undone here, so the root is current and clean
    // when the parent is destroyed.
    states.SetContext(nullptr);
    EXPECT_EQ(states.GetInt(states.A()), 0);
    EXPECT_EQ(states.GetInt(states.B()), 0);

    parent.reset();
    // The child moves up to the root and now carries A = 2 from the parent next to its own B = 3.
    EXPECT_EQ(child.GetParent(), &Root());
    states.SetContext(&child);
    EXPECT_EQ(states.GetInt(states.A()), 2);
    EXPECT_EQ(states.GetInt(states.B()), 3);
}

TEST_F(RenderStates, RestoreMarkRevertsTheChangesOfItsLevelNewestFirst) {
    states.SetInt(states.A(), 1);
    Root().SaveMark();
    states.SetInt(states.A(), 2);
    states.SetInt(states.B(), 4);
    Root().SaveMark();
    states.SetInt(states.A(), 3);
    states.SetInt(states.A(), 9);
    // Order matters when a state changed twice: undoing 9 gives 3 and undoing 3 gives 2. Taken
    // oldest first, the two would end at 3.
    Root().RestoreMark();
    EXPECT_EQ(states.GetInt(states.A()), 2);
    EXPECT_EQ(states.GetInt(states.B()), 4);
    Root().RestoreMark();
    EXPECT_EQ(states.GetInt(states.A()), 1);
    EXPECT_EQ(states.GetInt(states.B()), 0);
    // Only the first change, made before any mark, is still recorded.
    EXPECT_EQ(Root().GetChangeCount(), 1u);
}

TEST_F(RenderStates, SceneStartTouchesOnlyStatesWithASceneValueAndRecordsNothing) {
    states.SetInt(states.A(), 4);
    const size_t recorded = Root().GetChangeCount();
    // Commits A, so that a dirty mark found on it after the scene start could only come from
    // ResetSceneStates.
    states.ApplyStates();
    states.ResetSceneStates();
    EXPECT_EQ(states.GetInt(states.Scene()), 0);
    EXPECT_EQ(states.GetInt(states.A()), 4);
    EXPECT_TRUE(states.Scene().IsDirty());
    EXPECT_FALSE(states.A().IsDirty());
    EXPECT_EQ(Root().GetChangeCount(), recorded);
}

TEST_F(RenderStates, ContextsBeyondThePoolsAndLongChangeListsLiveOnTheHeap) {
    ChunkPool& pool = RenderStateManager::ChangeListPool();
    // The pool is shared, so the count is taken as a starting point instead of assuming 0; the
    // root context may hold a block already.
    const size_t before = pool.GetInUse();
    // Four more than there are free blocks. With 8 blocks and 1 in use, that makes 11 children, of
    // which 7 get a block and 4 do not.
    const size_t contexts = pool.GetCount() - before + 4;
    std::vector<std::unique_ptr<Context>> children;
    for (size_t i = 0; i < contexts; ++i) children.push_back(std::make_unique<Context>(&Root()));
    EXPECT_EQ(pool.GetInUse(), pool.GetCount());

    // The last children have no pool block, and still record, undo and redo.
    Context& last = *children.back();
    states.SetContext(&last);
    constexpr int32_t kChanges = 1500;  // more than a block holds
    // Each value differs from the one before it, so all 1500 changes are recorded and the list has
    // to grow past a block's size.
    for (int32_t value = 1; value <= kChanges; ++value) states.SetInt(states.A(), value);
    EXPECT_EQ(last.GetChangeCount(), static_cast<size_t>(kChanges));
    // Switching to a sibling undoes the whole list, down to the root's 0; switching back replays
    // it up to 1500.
    states.SetContext(children.front().get());
    EXPECT_EQ(states.GetInt(states.A()), 0);
    states.SetContext(&last);
    EXPECT_EQ(states.GetInt(states.A()), kChanges);
    // Leaves the last child before the children are destroyed, so none of them is current when it
    // goes.
    states.SetContext(nullptr);

    children.clear();
    EXPECT_EQ(pool.GetInUse(), before);
}

}  // namespace
}  // namespace Kavo
