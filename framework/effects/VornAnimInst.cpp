/*
 * Registers the widget with the application, owns its reference to the animation definition and
 * builds the tree of instances that plays it. SelectMainSprite picks a sprite and hands it to
 * FillInstance, which builds the children recursively and then starts PreRoll for the main
 * instance. Instances keep raw pointers into the definition, so they must not be used once Clear
 * has let it go.
 */
#include "framework/app/KavoAppBase.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/foundation/CritSect.h"
#include "framework/foundation/StringUtils.h"

// The widget's life and its instance tree: one VASpriteInst for the sprite it plays and one below it for every
// sprite object, made when the parent is filled and kept until the widget is cleared.

namespace Kavo {

// Deleting a child runs this destructor again, so the whole subtree goes with its root. Effects
// are deleted last to first.
VASpriteInst::~VASpriteInst() {
    for (VAObjectState& state : objectStates) delete state.childInst;
    for (auto it = effects.rbegin(); it != effects.rend(); ++it) delete it->effect;
    effects.clear();
}

VornAnim::VornAnim(int32_t id, VornAnimListener* listener) : id(id), listener(listener), imageFolders{"images\\", ""} {
    SetClip(false);
    if (gAppBase != nullptr) {
        const ScopedCritSect lock(gAppBase->mCritSect);
        gAppBase->mVornAnims.insert(this);
    }
    Clear();
}

// Leaves the application's set before clearing, so code that walks the set under the same lock
// does not meet a half-cleared widget.
VornAnim::~VornAnim() {
    if (gAppBase != nullptr) {
        const ScopedCritSect lock(gAppBase->mCritSect);
        gAppBase->mVornAnims.erase(this);
    }
    Clear();
}

// holderCount counts the holders besides this one. With two holders it is 1: the first drop lowers
// it to 0 and the second deletes the definition.
void VornAnim::DropDefinition() {
    if (animData == nullptr) return;
    if (animData->holderCount > 0) {
        --animData->holderCount;
    } else {
        delete animData;
    }
    animData = nullptr;
}

// Also forgets zubFileName and the remaps, so it must not run between the first pass of
// ApplyModFile and their use. SelectMainSprite returns false afterwards until a new main instance
// exists.
void VornAnim::Clear() {
    mirror = false;
    color = Color(255, 255, 255, 255);
    loaded = false;
    randomSeeded = false;
    playing = false;
    frameRate = 0;
    errorText.clear();
    images.clear();
    zubFileName.clear();
    remaps.clear();
    DropDefinition();
    transformsDirty = true;
    delete mainSpriteInst;
    mainSpriteInst = nullptr;
}

void VornAnim::SetZubFileName(const std::string& name) {
    zubFileName = name;
}

void VornAnim::AddRemap(const std::string& pattern, const std::string& replacement) {
    remaps.emplace_back(pattern, replacement);
}

// A definition with its own mainSprite uses that whatever name is given. Otherwise the name is
// looked up without regard to case, an empty one meaning "main", and the first sprite serves when
// nothing matches.
bool VornAnim::SelectMainSprite(const std::string& name) {
    if (mainSpriteInst == nullptr || animData == nullptr) return false;
    if (mainSpriteInst->spriteData != nullptr && name.empty()) return true;
    if (animData->mainSprite) {
        FillInstance(mainSpriteInst, animData->mainSprite.get());
        return true;
    }
    if (animData->sprites.empty()) return false;
    const std::string wanted = name.empty() ? std::string("main") : name;
    VASpriteData* chosen = nullptr;
    for (VASpriteData& sprite : animData->sprites) {
        // The search does not stop at a hit, so the last of several sprites with the same name
        // wins.
        if (sprite.name != nullptr && StringToLower(sprite.name) == StringToLower(wanted)) chosen = &sprite;
    }
    if (chosen == nullptr) chosen = &animData->sprites.front();
    // Choosing the sprite already playing changes nothing, so it keeps its position.
    if (chosen != mainSpriteInst->spriteData) {
        if (mainSpriteInst->spriteData != nullptr) {
            delete mainSpriteInst;
            mainSpriteInst = new VASpriteInst();
        }
        FillInstance(mainSpriteInst, chosen);
        transformsDirty = true;
    }
    return true;
}

void VornAnim::FillInstance(VASpriteInst* inst, VASpriteData* sprite) {
    inst->loopCount = 0;
    inst->delayFrames = 0;
    inst->spriteData = sprite;
    inst->lastParentStamp = -1;
    inst->onNewFrame = true;
    inst->framePos = 0.0f;
    // The old children have to go first, because assign overwrites the only pointers to them.
    for (VAObjectState& state : inst->objectStates) delete state.childInst;
    inst->objectStates.assign(sprite->objectDefs.size(), VAObjectState());
    for (size_t i = 0; i < sprite->objectDefs.size(); ++i) {
        VAObjectState& state = inst->objectStates[i];
        state.colorMult = Color(255, 255, 255, 255);
        state.name = sprite->objectDefs[i].name;
        state.isBlending = false;
        if (VASpriteData* child = sprite->objectDefs[i].spriteData) {
            state.childInst = new VASpriteInst();
            state.childInst->parent = inst;
            FillInstance(state.childInst, child);
        }
    }
    // The recursion passes through here for children too; the test keeps them from starting a
    // pre-roll, which needs the finished tree.
    if (IsMainInst(inst)) PreRoll();
}

/// Plays the main instance up to its work area, commands and effects included. A main sprite that can never get
/// there (a stop frame before the work area, a frame rate of 0) ends its pre-roll once a step changes nothing.
void VornAnim::PreRoll() {
    VASpriteInst* inst = mainSpriteInst;
    while (inst == mainSpriteInst && inst->framePos < static_cast<float>(inst->spriteData->workAreaStart)) {
        const float framePos = inst->framePos;
        const int32_t delay = inst->delayFrames;
        const float delayBefore = startDelay;
        const bool wasPlaying = playing;
        const bool wasPaused = paused;
        // Update has to run as if playing, whatever the widget's state. Both flags are put back
        // after each step, so a pre-roll leaves them as they were.
        playing = true;
        paused = false;
        Update();
        if (gAppBase != nullptr && gAppBase->mVSyncUpdates) UpdateF(1.0f);
        playing = wasPlaying;
        paused = wasPaused;
        // A step may replace or clear the main instance, so inst must not be read again before
        // this test.
        if (inst != mainSpriteInst) return;
        // A running delay counts as progress: while startDelay falls from 3 to 2 the loop goes on,
        // although framePos stands still.
        if (inst->framePos == framePos && inst->delayFrames == delay && startDelay == delayBefore) return;
    }
}

}  // namespace Kavo
