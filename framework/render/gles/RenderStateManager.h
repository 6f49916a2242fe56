#pragma once

#include "framework/foundation/ChunkPool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

/// Keeps every piece of GL state a render device uses as a named state and sends only the states whose wanted
/// value differs from the value last sent, in one pass just before drawing. Every change is also recorded in the
/// current context, so that the device's drawing contexts (each optionally made from a parent) and its nested
/// save and restore pairs roll their changes back and forth cheaply.
///
/// The base owns no states: a derived manager builds the table in `Init`, chooses each state's apply function in
/// `GetApplyFn` and adds the typed setters its device calls. The dirty and scene lists and every context hold the
/// states' addresses, so a derived manager creates all of its states (in containers that never move them, such as
/// std::deque) before it defines the first, and keeps them until it dies.
class RenderStateManager {
public:
    /// The groups a state's index counts within.
    enum class StateGroup : int32_t {
        RENDER = 0,     // by render-state number
        TRANSFORM = 6,  // by transform type, one state per matrix row
        VIEWPORT = 7,
        MISC = 8,  // device settings, some once per texture stage
        SCISSOR = 9,
        GL20 = 100,
    };

    /// A tagged value. Equality looks at the left operand's kind only.
    class StateValue {
    public:
        enum Kind : int32_t { INT = 0, FLOAT = 1, POINTER = 2, VECTOR4 = 3 };

        StateValue() = default;
        static StateValue Int(int32_t value);
        static StateValue Float(float value);
        static StateValue Pointer(const void* value);
        static StateValue Vector4(float x, float y, float z, float w);

        Kind GetKind() const { return mKind; }
        // The readers do not look at the kind.
        int32_t GetInt() const;
        float GetFloat() const;
        const void* GetPointer() const;
        std::array<float, 4> GetVector4() const;

        /// INT and POINTER compare as integers, FLOAT and each float of VECTOR4 as floats (so 0.0 equals -0.0);
        /// a value of any other kind equals nothing.
        bool operator==(const StateValue& other) const;

    private:
        Kind mKind = INT;
        std::array<uint32_t, 4> mWords = {};  // a pointer takes the first two
    };

    struct State;
    /// Sends a state, and the partners it needs, to GL, and takes each of them out of the dirty list; answers false
    /// on failure. The state's owner is the manager that defined it.
    using ApplyFn = bool (*)(State& state);

    /// One named state.
    struct State {
        State(RenderStateManager& owner, StateGroup group, int32_t index, int32_t stage);
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        bool IsDirty() const { return dirtyNext != this; }

        RenderStateManager* owner;
        StateGroup group;
        int32_t index;  // within the group
        int32_t stage;  // texture stage or matrix row, else 0
        State* dirtyNext = this;
        State* dirtyPrevious = this;
        StateValue wanted;
        StateValue defaultValue;
        StateValue scene;      // taken at every scene start when the state is in the scene list
        StateValue committed;  // last sent to GL, or assumed to be there
        State* sceneNext = this;
        State* scenePrevious = this;
        ApplyFn apply = nullptr;
        std::string name;
    };

    /// One change as a context records it.
    struct ContextEntry {
        State* state;
        StateValue before;
        StateValue after;
    };

    /// The storage of a context's lists: a block of one of the three pools below, or the heap once a list outgrows
    /// a block or its pool has none left.
    template <typename T, ChunkPool& (*Pool)()>
    struct PoolAllocator {
        using value_type = T;
        PoolAllocator() = default;
        template <typename U>
        PoolAllocator(const PoolAllocator<U, Pool>&) {}
        T* allocate(size_t count) { return static_cast<T*>(Pool().AllocOrHeap(count * sizeof(T))); }
        void deallocate(T* pointer, size_t) { Pool().FreeOrHeap(pointer); }
        template <typename U>
        struct rebind {
            using other = PoolAllocator<U, Pool>;
        };
        bool operator==(const PoolAllocator&) const = default;
    };

    /// The pools of the change lists (a block holds 1024 changes), of the mark stacks and of the child lists (256
    /// each); 16 blocks each, shared by every manager.
    static ChunkPool& ChangeListPool();
    static ChunkPool& MarkStackPool();
    static ChunkPool& ChildListPool();

    /// A recorded list of changes: a drawing context of the device, or a save level within one. A child always
    /// holds every change made between its parent and itself, so that later changes of the parent never reach it.
    class Context {
    public:
        Context();
        explicit Context(Context* parent);
        /// Hands the changes to the children, which then belong to this context's parent; undoes nothing.
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

        /// Opens a save level over the changes made so far.
        void SaveMark();
        /// Undoes the changes of the open save level, newest first, and closes it. Follows a SaveMark.
        void RestoreMark();
        /// Undoes the changes of the open save level, newest first, and keeps it open.
        void RevertToMark();
        /// Sets every state this context changed back, newest change first; and its ancestors' too, unless only
        /// this context is asked for. The changes stay recorded.
        void Undo(bool thisOnly);
        /// Makes the recorded changes again, oldest first, after the ancestors' unless only this one is asked for.
        void Redo(bool thisOnly);
        /// Gives each child a copy of this context's changes and makes it a child of this context's parent.
        void DetachChildren();

        Context* GetParent() const { return mParent; }
        size_t GetChangeCount() const { return mChanges.size(); }

    private:
        friend class RenderStateManager;
        static constexpr size_t kReservedChanges = 128;

        void Record(State& state, const StateValue& after);
        void Revert(const ContextEntry& entry);
        void Apply(const ContextEntry& entry);

        std::vector<ContextEntry, PoolAllocator<ContextEntry, &ChangeListPool>> mChanges;
        int32_t mMark = 0;  // changes that belong to the enclosing save levels
        std::vector<int32_t, PoolAllocator<int32_t, &MarkStackPool>> mMarkStack;
        Context* mParent = nullptr;
        std::vector<Context*, PoolAllocator<Context*, &ChildListPool>> mChildren;
    };

    RenderStateManager();
    virtual ~RenderStateManager();
    RenderStateManager(const RenderStateManager&) = delete;
    RenderStateManager& operator=(const RenderStateManager&) = delete;

    /// The apply function of a state, chosen from its group and index; may be null.
    virtual ApplyFn GetApplyFn(const State& state) const = 0;
    /// Builds the state table and whatever GL objects the manager needs. The context must be current.
    virtual void Init() = 0;
    /// Takes the committed values of the manager's states back to their defaults.
    virtual void Reset() = 0;
    /// Undoes the changes of the current context and of all its ancestors.
    virtual void RevertContext();
    /// Called before a state's wanted value changes.
    virtual void OnStateChanging(State& state);

    /// Gives the state its wanted, default, scene and committed value and its apply function. The type name only
    /// says what the value means (the blend states pass the name of their enumeration).
    void DefineState(State& state, const StateValue& value, const char* name, const char* typeName = nullptr);
    /// The same with a scene value of its own, which the state takes at every scene start.
    void DefineState(State& state, const StateValue& value, const StateValue& sceneValue, const char* name,
                     const char* typeName = nullptr);

    /// The one way a user changes a state: records the change in the current context and marks the state dirty.
    /// A value equal to the wanted one changes nothing.
    void SetValue(State& state, const StateValue& value);
    void SetInt(State& state, int32_t value) { SetValue(state, StateValue::Int(value)); }
    void SetFloat(State& state, float value) { SetValue(state, StateValue::Float(value)); }
    void SetPointer(State& state, const void* value) { SetValue(state, StateValue::Pointer(value)); }
    void SetVector4(State& state, float x, float y, float z, float w) {
        SetValue(state, StateValue::Vector4(x, y, z, w));
    }
    int32_t GetInt(const State& state) const { return state.wanted.GetInt(); }
    float GetFloat(const State& state) const { return state.wanted.GetFloat(); }
    const void* GetPointer(const State& state) const { return state.wanted.GetPointer(); }
    std::array<float, 4> GetVector4(const State& state) const { return state.wanted.GetVector4(); }

    /// Puts the state at the tail of the dirty list, unless it is in it already.
    void MarkDirty(State& state);
    /// Takes a dirty state out of the list, committing its wanted value when asked to.
    void ClearDirty(State& state, bool commit);
    void ResetCommitted(State& state) { state.committed = state.defaultValue; }

    /// True when a dirty state with an apply function wants another value than the committed one. Cached until
    /// the next MarkDirty or ClearDirty.
    bool HasPendingStates();
    /// Sends every dirty state, the most recently marked first; false when an apply function failed.
    bool ApplyStates();
    /// Gives every state with a scene value of its own that value, recording nothing in any context.
    void ResetSceneStates();

    /// Makes a context current (null: the root context), undoing and redoing only what differs between the two.
    void SetContext(Context* context);
    Context* GetContext() const { return mCurrent; }

private:
    State mDirtyHead;  // sentinels of the two lists, in no group

    State mSceneHead;
    Context* mCurrent;
    Context mRoot;
    bool mChanged = false;
    bool mPending = false;
};

}  // namespace Kavo
