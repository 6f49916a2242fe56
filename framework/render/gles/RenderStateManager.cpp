/*
 * Tracks wanted and committed values of render states, and lets contexts roll the wanted ones back
 * and forth. SetValue records a change in the current context and puts the state in the dirty
 * list; ApplyStates later empties that list, calling apply functions only where wanted and
 * committed differ. Undo, Redo and the save marks write wanted values directly and mark states
 * dirty, so a context switch sends nothing by itself. Both state lists are circular, with a
 * sentinel head inside the manager.
 */
#include "framework/render/gles/RenderStateManager.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Kavo {

namespace {

constexpr auto kNoGroup = static_cast<RenderStateManager::StateGroup>(-1);

constexpr size_t kPoolBlocks = 16;
constexpr size_t kChangesPerBlock = 1024;
constexpr size_t kMarksPerBlock = 256;
constexpr size_t kChildrenPerBlock = 256;

constinit ChunkPool gChangeListPool(sizeof(RenderStateManager::ContextEntry) * kChangesPerBlock, kPoolBlocks);
constinit ChunkPool gMarkStackPool(sizeof(int32_t) * kMarksPerBlock, kPoolBlocks);
constinit ChunkPool gChildListPool(sizeof(RenderStateManager::Context*) * kChildrenPerBlock, kPoolBlocks);

template <typename Word>
std::array<uint32_t, 4> WordsOf(const Word& value) {
    static_assert(sizeof(Word) <= sizeof(std::array<uint32_t, 4>));
    // Words the value does not fill stay zero: an int32_t sets the first and leaves three at 0.
    std::array<uint32_t, 4> words = {};
    std::memcpy(words.data(), &value, sizeof value);
    return words;
}

template <typename Word>
Word FromWords(const std::array<uint32_t, 4>& words) {
    Word value;
    std::memcpy(&value, words.data(), sizeof value);
    return value;
}

}  // namespace

// The value.

RenderStateManager::StateValue RenderStateManager::StateValue::Int(int32_t value) {
    StateValue result;
    result.mKind = INT;
    result.mWords = WordsOf(value);
    return result;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Float(float value) {
    StateValue result;
    result.mKind = FLOAT;
    result.mWords = WordsOf(value);
    return result;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Pointer(const void* value) {
    StateValue result;
    result.mKind = POINTER;
    result.mWords = WordsOf(value);
    return result;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Vector4(float x, float y, float z, float w) {
    StateValue result;
    result.mKind = VECTOR4;
    result.mWords = WordsOf(std::array{x, y, z, w});
    return result;
}

int32_t RenderStateManager::StateValue::GetInt() const {
    return FromWords<int32_t>(mWords);
}

float RenderStateManager::StateValue::GetFloat() const {
    return FromWords<float>(mWords);
}

const void* RenderStateManager::StateValue::GetPointer() const {
    return FromWords<const void*>(mWords);
}

std::array<float, 4> RenderStateManager::StateValue::GetVector4() const {
    return FromWords<std::array<float, 4>>(mWords);
}

// Both sides are read as the left one's kind, so Int(0) equals Float(0.0f), whose bits are all
// zero. A NaN equals nothing, itself included, so setting it again counts as a change.
bool RenderStateManager::StateValue::operator==(const StateValue& other) const {
    switch (mKind) {
        case INT:
            return GetInt() == other.GetInt();
        case FLOAT:
            return GetFloat() == other.GetFloat();
        case POINTER:
            return GetPointer() == other.GetPointer();
        case VECTOR4:
            return GetVector4() == other.GetVector4();
    }
    return false;
}

// The pools.

ChunkPool& RenderStateManager::ChangeListPool() {
    return gChangeListPool;
}

ChunkPool& RenderStateManager::MarkStackPool() {
    return gMarkStackPool;
}

ChunkPool& RenderStateManager::ChildListPool() {
    return gChildListPool;
}

// The manager.

RenderStateManager::State::State(RenderStateManager& owner, StateGroup group, int32_t index, int32_t stage)
    : owner(&owner), group(group), index(index), stage(stage) {}

RenderStateManager::RenderStateManager()
    : mDirtyHead(*this, kNoGroup, 0, 0), mSceneHead(*this, kNoGroup, 0, 0), mCurrent(&mRoot) {}

RenderStateManager::~RenderStateManager() = default;

void RenderStateManager::RevertContext() {
    // The changes stay recorded and the context stays current, so a Redo can bring them back.
    mCurrent->Undo(false);
}

void RenderStateManager::OnStateChanging(State& /*state*/) {}

void RenderStateManager::DefineState(State& state, const StateValue& value, const char* name,
                                     const char* /*typeName*/) {
    // With wanted and committed equal, a new state starts clean and nothing is sent until it
    // changes.
    state.wanted = state.defaultValue = state.scene = state.committed = value;
    // The name is not set yet here, so GetApplyFn has to choose by the group, index and stage.
    state.apply = GetApplyFn(state);
    state.name = name != nullptr ? name : "";
}

void RenderStateManager::DefineState(State& state, const StateValue& value, const StateValue& sceneValue,
                                     const char* name, const char* typeName) {
    DefineState(state, value, name, typeName);
    state.scene = sceneValue;
    // Links the state in at the tail of the scene list. A state must be defined this way only
    // once, since a second linking would break the chain.
    state.sceneNext = &mSceneHead;
    state.scenePrevious = mSceneHead.scenePrevious;
    mSceneHead.scenePrevious->sceneNext = &state;
    mSceneHead.scenePrevious = &state;
}

void RenderStateManager::SetValue(State& state, const StateValue& value) {
    if (value == state.wanted) return;
    OnStateChanging(state);
    // The order matters. Children must copy the list before the new change joins it, and Record
    // reads the old value from state.wanted, so the assignment comes after it.
    mCurrent->DetachChildren();
    mCurrent->Record(state, value);
    state.wanted = value;
    MarkDirty(state);
}

void RenderStateManager::MarkDirty(State& state) {
    if (!state.IsDirty()) {
        state.dirtyNext = &mDirtyHead;
        state.dirtyPrevious = mDirtyHead.dirtyPrevious;
        mDirtyHead.dirtyPrevious->dirtyNext = &state;
        mDirtyHead.dirtyPrevious = &state;
    }
    // Set even for a state already in the list, because its wanted value may have changed and the
    // cached answer of HasPendingStates with it.
    mChanged = true;
}

void RenderStateManager::ClearDirty(State& state, bool commit) {
    if (!state.IsDirty()) return;
    if (commit) state.committed = state.wanted;
    state.dirtyPrevious->dirtyNext = state.dirtyNext;
    state.dirtyNext->dirtyPrevious = state.dirtyPrevious;
    // A state linked to itself is what IsDirty reads as not in the list.
    state.dirtyNext = state.dirtyPrevious = &state;
    mChanged = true;
}

bool RenderStateManager::HasPendingStates() {
    if (!mChanged) return mPending;
    mChanged = false;
    mPending = false;
    for (State* state = mDirtyHead.dirtyPrevious; state != &mDirtyHead; state = state->dirtyPrevious) {
        // Being dirty is not enough: a state committed at 1, set to 2 and then back to 1 is still
        // in the list but has nothing to send.
        if (state->apply != nullptr && !(state->wanted == state->committed)) {
            mPending = true;
            break;
        }
    }
    return mPending;
}

bool RenderStateManager::ApplyStates() {
    bool ok = true;
    // The tail is read afresh each time round, because an apply function may also take partner
    // states out of the list.
    while (mDirtyHead.dirtyPrevious != &mDirtyHead) {
        State& state = *mDirtyHead.dirtyPrevious;
        // A state without an apply function is committed here without anything being sent.
        if (state.wanted == state.committed || state.apply == nullptr) {
            ClearDirty(state, true);
            continue;
        }
        // The function commits what it sent, partners included; what it leaves uncommitted (a 3D matrix in 2D
        // mode) stays so until it is sent.
        ok = state.apply(state) && ok;
        assert(!state.IsDirty() && "an apply function takes its state out of the dirty list");
        // Does nothing after an apply function that cleared its state; otherwise it keeps the loop
        // from meeting the same state again.
        ClearDirty(state, true);
    }
    return ok;
}

void RenderStateManager::ResetSceneStates() {
    for (State* state = mSceneHead.scenePrevious; state != &mSceneHead; state = state->scenePrevious) {
        // Bypasses SetValue, so no context can undo this. States that already had their scene
        // value are marked too, and ApplyStates then drops them unless they differ from the
        // committed one.
        state->wanted = state->scene;
        MarkDirty(*state);
    }
}

void RenderStateManager::SetContext(Context* context) {
    Context* const next = context != nullptr ? context : &mRoot;
    Context* const current = mCurrent;
    if (next == current) return;
    // From child to parent only the child's own changes are undone, and from parent to child only
    // the child's are redone. Any other switch, even between siblings, undoes the whole old chain
    // and redoes the whole new one; shared changes end at the same wanted values, so they cause no
    // sending.
    if (next == current->mParent) {
        current->Undo(true);
        mCurrent = next;
        return;
    }
    const bool child = next->mParent == current;
    if (!child) current->Undo(false);
    mCurrent = next;
    next->Redo(child);
}

// The contexts.

RenderStateManager::Context::Context() {
    // Reserving up front spares a short list the repeated reallocations of a growing vector.
    mChanges.reserve(kReservedChanges);
}

RenderStateManager::Context::Context(Context* parent) : Context() {
    mParent = parent;
    if (parent != nullptr) parent->mChildren.push_back(this);
}

RenderStateManager::Context::~Context() {
    // Must come first, while the changes and mParent can still be handed on. The manager's current
    // context is not updated here, so a context must not be current when it dies.
    DetachChildren();
    if (mParent == nullptr) return;
    auto& siblings = mParent->mChildren;
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self != siblings.end()) siblings.erase(self);
}

void RenderStateManager::Context::Record(State& state, const StateValue& after) {
    mChanges.push_back({&state, state.wanted, after});
}

void RenderStateManager::Context::Revert(const ContextEntry& entry) {
    // Writes the value directly, since SetValue would record the undo as a new change.
    entry.state->wanted = entry.before;
    entry.state->owner->MarkDirty(*entry.state);
}

void RenderStateManager::Context::Apply(const ContextEntry& entry) {
    entry.state->wanted = entry.after;
    entry.state->owner->MarkDirty(*entry.state);
}

void RenderStateManager::Context::Undo(bool thisOnly) {
    if (!mChanges.empty()) {
        mChanges.back().state->owner->OnStateChanging(*mChanges.back().state);
        // Newest first matters when a state changed more than once: 1 to 2 and 2 to 3 go back
        // through 2 to 1, whereas the other order would end at 2. OnStateChanging runs once for
        // the whole batch, with the newest entry's state.
        for (auto entry = mChanges.rbegin(); entry != mChanges.rend(); ++entry) Revert(*entry);
    }
    if (!thisOnly && mParent != nullptr) mParent->Undo(false);
}

void RenderStateManager::Context::Redo(bool thisOnly) {
    // Ancestors go first because their changes are older; a state that both set must end with this
    // context's value.
    if (!thisOnly && mParent != nullptr) mParent->Redo(false);
    if (mChanges.empty()) return;
    mChanges.front().state->owner->OnStateChanging(*mChanges.front().state);
    for (const ContextEntry& entry : mChanges) Apply(entry);
}

void RenderStateManager::Context::SaveMark() {
    DetachChildren();
    mMarkStack.push_back(mMark);
    // With 5 changes recorded and the mark at 0, this pushes 0 and sets the mark to 5; three later
    // changes make 8, and RestoreMark takes the list back to 5 and the mark to 0.
    mMark = static_cast<int32_t>(mChanges.size());
}

void RenderStateManager::Context::RevertToMark() {
    // Children build on the entries about to be dropped, so they take their copies first. Unlike
    // Undo, this removes the entries it reverts.
    DetachChildren();
    const auto mark = static_cast<size_t>(mMark);
    if (mChanges.size() <= mark) return;
    mChanges.back().state->owner->OnStateChanging(*mChanges.back().state);
    while (mChanges.size() > mark) {
        Revert(mChanges.back());
        mChanges.pop_back();
    }
}

void RenderStateManager::Context::RestoreMark() {
    DetachChildren();
    // Has to run before the pop, while mMark still names the start of the level being closed.
    RevertToMark();
    assert(!mMarkStack.empty() && "RestoreMark follows a SaveMark");
    if (mMarkStack.empty()) {
        mMark = 0;
        return;
    }
    mMark = mMarkStack.back();
    mMarkStack.pop_back();
}

void RenderStateManager::Context::DetachChildren() {
    if (mChildren.empty()) return;
    const auto inherited = static_cast<int32_t>(mChanges.size());
    for (Context* child : mChildren) {
        if (inherited > 0) {
            // The parent's changes are older, so they go in front. Marks count from the start of
            // the list and shift with it: a child with 2 changes and its mark at 1, under a parent
            // with 3, ends with 5 changes and the mark at 4.
            child->mChanges.insert(child->mChanges.begin(), mChanges.begin(), mChanges.end());
            child->mMark += inherited;
            for (int32_t& mark : child->mMarkStack) mark += inherited;
        }
        // The child now carries this context's changes itself, so its chain skips to the
        // grandparent; with none, it stands alone. Undoing the whole chain still gives the same
        // values.
        child->mParent = mParent;
        if (mParent != nullptr) mParent->mChildren.push_back(child);
    }
    mChildren.clear();
}

}  // namespace Kavo
