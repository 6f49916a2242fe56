/*
 * Moves an animation tree forward in time, runs the commands of the frames it enters and looks
 * after the particle effects those commands attach. Update drives a tick: UpdateF moves frame
 * positions through AdvanceSpriteInst, then HandleFrameChanges walks the tree to run commands and
 * restart returning children. Transforms are refreshed next, and effects are updated and cleaned
 * last, because their positions depend on those transforms. The steps share framePos, onNewFrame
 * and delayFrames on the instances. The records in inst->effects own their effects, and the stamp
 * on a record decides whether the cleanup keeps it.
 */
#include <cmath>
#include <cstdlib>

#include "framework/app/KavoAppBase.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Saturate.h"
#include "framework/foundation/StringUtils.h"

// Playback: the advance of every instance of the tree, the restart of children that come back, interpolation
// between frames, the frame commands and the particle effects those commands attach.

namespace Kavo {

namespace {

// Multiplies a time in seconds (preloadFrames / timeScale / frameRate), so it works as effect
// updates per second of preload.
constexpr int32_t kPresimulationStepsPerFrame = 100;

// Milliseconds per update: callers divide 1000 by it to get updates per second. Without an
// application, 10 gives 100 updates a second.
float UpdateInterval() {
    return gAppBase != nullptr ? gAppBase->mFrameTime : 10.0f;
}

// Holds at least one item even for empty text, which is why callers may take front() unchecked.
// Empty items are kept: "a,,b" gives three.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        if (ch != ' ') out += ch;
    }
    return out;
}

/// The rest of `item` after `prefix` when it starts with it, letter case ignored.
bool AfterPrefix(const std::string& item, const char* prefix, std::string& rest) {
    // Only the item is lowered, so `prefix` must be given in lower case. "Pan=5" matches "pan="
    // and leaves "5"; without a match `rest` is left alone.
    const std::string p = prefix;
    if (item.size() < p.size() || StringToLower(item.substr(0, p.size())) != p) return false;
    rest = item.substr(p.size());
    return true;
}

double ReadDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
// Reads up to the first character that is not part of the number, so "12abc" gives 12 and text
// without leading digits gives 0.
int64_t LeadingInt(const std::string& text) {
    return std::strtoll(TrimString(text).c_str(), nullptr, 10);
}

/// The placement at `index` when it shows the same object, else the frame's first placement of it.
VAPlacement* FindPartner(const VAFrameData& frame, size_t index, int32_t objectId) {
    if (index < frame.placements.size() && frame.placements[index]->objectRef->objectId == objectId) {
        return frame.placements[index];
    }
    // The object may sit at another index in this frame when placements before it were added or
    // removed.
    for (VAPlacement* p : frame.placements) {
        if (p->objectRef->objectId == objectId) return p;
    }
    return nullptr;
}

}  // namespace

void VornAnim::Update() {
    if (!loaded) return;
    Widget::Update();
    if (!SelectMainSprite("")) return;
    if (gAppBase == nullptr || !gAppBase->mVSyncUpdates) UpdateF(1.0f);
    // Must come after the advance and before the effects, which are positioned through
    // inst->transform.
    UpdateTransforms(mainSpriteInst, nullptr, color, false);
    transformsDirty = false;
    // Both calls are skipped together while paused. Cleaning without updating first would delete
    // effects whose stamp is from an earlier update.
    if (!paused) {
        UpdateParticleEffects(mainSpriteInst, nullptr);
        CleanParticleEffects(mainSpriteInst, false);
    }
}

void VornAnim::UpdateF(float fraction) {
    if (paused || !playing || mainSpriteInst == nullptr || mainSpriteInst->spriteData == nullptr) return;
    // Counted before the start delay is looked at, so a blend also progresses while the animation
    // waits to start. A duration of 0 means that no blend is running.
    if (blendDuration > 0.0f) {
        blendElapsed += fraction;
        if (blendElapsed >= blendDuration) blendDuration = 0.0f;
    }
    transformsDirty = true;
    // The position stands still during the delay. The commands of the starting frame run when the
    // delay ends, and whatever is left of that step is not spent on advancing.
    if (startDelay > 0.0f) {
        startDelay -= fraction;
        if (startDelay <= 0.0f) {
            startDelay = 0.0f;
            RunCurrentFrameCommands(mainSpriteInst, nullptr);
        }
        return;
    }
    AdvanceSpriteInst(mainSpriteInst, nullptr, fraction);
    HandleFrameChanges(mainSpriteInst, nullptr);
    MarkDirty();
}

// Moves one instance and, recursively, the child sprites placed on the frame it was on. A frame
// with a stop holds the instance and everything below it. The result is left in framePos,
// loopCount and onNewFrame; no frame command runs here.
void VornAnim::AdvanceSpriteInst(VASpriteInst* inst, VAPlacement* placement, float fraction) {
    VASpriteData& sprite = *inst->spriteData;
    const int32_t old = inst->FrameIndex();
    if (sprite.frames[static_cast<size_t>(old)].hasStop) return;
    const float scale = placement != nullptr ? placement->objectRef->timeScale : 1.0f;
    // frameRate / (1000 / interval) is frames per update. At rate 30 and interval 10 that is 0.3,
    // and a time scale of 2 halves it to 0.15.
    inst->framePos += fraction * (sprite.frameRate / (1000.0f / UpdateInterval())) / scale;
    const auto frameCount = static_cast<int32_t>(sprite.frames.size());
    if (IsMainInst(inst)) {
        // The main instance loops inside its work area, which spans l + 1 frames because both ends
        // belong to it. With s = 10 and l = 19, reaching 30.4 subtracts 20 and continues at 10.4,
        // keeping the fraction.
        const int32_t s = sprite.workAreaStart;
        const int32_t l = sprite.workAreaDuration;
        if (!sprite.frames.back().hasStop) {
            if (inst->FrameIndex() >= s + l + 1) {
                ++inst->loopCount;
                inst->framePos -= static_cast<float>(l + 1);
            }
        } else if (inst->FrameIndex() >= s + l) {
            // Set by hand because the return below skips the usual comparison with the old index.
            // HandleFrameChanges, called next by UpdateF, then still runs the commands of the last
            // frame.
            inst->onNewFrame = true;
            inst->framePos = static_cast<float>(s + l);
            if (l != 0) {
                playing = false;
                if (listener != nullptr) listener->AnimStopped(id);
                return;
            }
            ++inst->loopCount;
        }
    } else if (inst->FrameIndex() >= frameCount) {
        ++inst->loopCount;
        inst->framePos -= static_cast<float>(frameCount);
    }
    // A fraction that carried the position past the frames (a large step) wraps back into them.
    if (inst->FrameIndex() >= frameCount || inst->framePos < 0.0f) {
        inst->framePos = std::fmod(std::max(inst->framePos, 0.0f), static_cast<float>(frameCount));
    }
    inst->onNewFrame = inst->FrameIndex() != old;
    // A delay refuses frame changes and puts the position back at the start of the old frame,
    // costing one count each time. With delayFrames at 3, three changes are refused and the fourth
    // goes through. The early return also holds the children for that step.
    if (inst->onNewFrame && inst->delayFrames > 0) {
        inst->onNewFrame = false;
        inst->framePos = static_cast<float>(old);
        --inst->delayFrames;
        return;
    }
    // Walks the old frame, since those are the children that were showing during this step. The
    // fraction is already divided by this sprite's scale, so nested time scales multiply: 2 inside
    // 2 runs at a quarter of the speed.
    for (VAPlacement* p : sprite.frames[static_cast<size_t>(old)].placements) {
        if (!p->objectRef->isSprite) continue;
        VASpriteInst* child = inst->objectStates[static_cast<size_t>(p->objectRef->objectId)].childInst;
        if (child != nullptr) AdvanceSpriteInst(child, p, fraction / scale);
    }
}

// Runs after the advance, from parent to child. It runs the commands of a newly entered frame,
// then restarts the children that were not showing just before. A stop frame ends the walk, so
// children below it are not visited.
void VornAnim::HandleFrameChanges(VASpriteInst* inst, VAPlacement* placement) {
    VAFrameData& frame = inst->CurrentFrame();
    if (inst->onNewFrame) RunFrameCommand(inst, frame, placement);
    if (frame.hasStop) {
        if (IsMainInst(inst)) {
            playing = false;
            if (listener != nullptr) listener->AnimStopped(id);
        }
        return;
    }
    const auto frameCount = static_cast<int32_t>(inst->spriteData->frames.size());
    for (VAPlacement* p : frame.placements) {
        if (!p->objectRef->isSprite) continue;
        VASpriteInst* child = inst->objectStates[static_cast<size_t>(p->objectRef->objectId)].childInst;
        if (child == nullptr) continue;
        // Numbers the parent's frames across loops: with 10 frames, frame 9 of loop 0 is 9 and
        // frame 0 of loop 1 is 10. A child last seen at the same or the previous number plays on;
        // a larger gap means it was away, and it starts again from frame 0. Setting onNewFrame
        // makes the recursive call run that frame's commands.
        const int32_t stamp = inst->FrameIndex() + inst->loopCount * frameCount;
        if (child->lastParentStamp != stamp - 1 && child->lastParentStamp != stamp) {
            child->framePos = 0.0f;
            child->loopCount = 0;
            child->delayFrames = 0;
            child->onNewFrame = true;
        }
        HandleFrameChanges(child, p);
        child->lastParentStamp = stamp;
    }
}

// Ignores onNewFrame, because after a start delay the first frame is already current and no frame
// change would trigger its commands.
void VornAnim::RunCurrentFrameCommands(VASpriteInst* inst, VAPlacement* placement) {
    VAFrameData& frame = inst->CurrentFrame();
    RunFrameCommand(inst, frame, placement);
    for (VAPlacement* p : frame.placements) {
        if (!p->objectRef->isSprite) continue;
        VASpriteInst* child = inst->objectStates[static_cast<size_t>(p->objectRef->objectId)].childInst;
        if (child != nullptr) RunCurrentFrameCommands(child, p);
    }
}

void VornAnim::RunFrameCommand(VASpriteInst* inst, VAFrameData& frame, VAPlacement* placement) {
    inst->onNewFrame = false;
    const float rate = inst->spriteData->frameRate;
    if (rate != 0.0f) {
        for (VAPlacement* p : frame.placements) {
            if (!p->objectRef->isSprite) continue;
            VASpriteInst* child = inst->objectStates[static_cast<size_t>(p->objectRef->objectId)].childInst;
            if (child == nullptr) continue;
            for (int32_t i = 0; i < p->objectRef->preloadFrames; ++i) {
                // The fraction equals the updates in one frame of this sprite, so a pass moves the
                // child by one parent frame of time. At interval 10 and rate 25 it is 4. The rate
                // check above keeps the division from meeting zero.
                AdvanceSpriteInst(child, p, 1000.0f / UpdateInterval() / rate);
            }
        }
    }
    for (const VACommand& command : frame.commands) {
        // The listener is asked first, and returning true takes the command over so that the
        // built-in handling is skipped.
        if (listener != nullptr && listener->FrameCommand(id, inst, command.command, command.param)) continue;
        const std::string name = StringToLower(command.command);
        if (name == "delay") {
            const std::string param = TrimString(command.param);
            const size_t comma = param.find(',');
            if (comma == std::string::npos) {
                inst->delayFrames = static_cast<int32_t>(LeadingInt(param));
            } else {
                const int64_t lo = LeadingInt(param.substr(0, comma));
                int64_t hi = LeadingInt(param.substr(comma + 1));
                // The upper bound is exclusive, and a range that is empty or reversed becomes just
                // `lo`. For "3,7" a random value of 10 gives 3 + 10 % 4 = 5.
                if (hi <= lo) hi = lo + 1;
                inst->delayFrames = static_cast<int32_t>(lo + static_cast<int64_t>(RandomNext()) % (hi - lo));
            }
        } else if (name == "playsample") {
            const std::vector<std::string> items = SplitAtCommas(command.param);
            double volume = 1.0;
            double steps = 0.0;
            int32_t pan = 0;
            for (size_t i = 1; i < items.size(); ++i) {
                const std::string item = WithoutSpaces(items[i]);
                std::string rest;
                if (AfterPrefix(item, "volume=", rest)) {
                    volume = ReadDouble(rest);
                } else if (AfterPrefix(item, "pan=", rest)) {
                    std::string digits;
                    const bool hex = AfterPrefix(rest, "0x", digits);
                    pan =
                        static_cast<int32_t>(std::strtol(hex ? digits.c_str() : rest.c_str(), nullptr, hex ? 16 : 10));
                } else if (AfterPrefix(item, "steps=", rest)) {
                    steps = ReadDouble(rest);
                }
            }
            if (listener != nullptr) listener->PlaySample(items.front(), pan, volume, steps);
        } else if (name == "addparticleeffect") {
            bool endCommands = false;
            AddParticleEffect(inst, command.param, placement, &endCommands);
            // Leaves the remaining commands of the frame unrun, which happens when a "once" effect
            // is already attached.
            if (endCommands) return;
        }
    }
}

// Asks the listener, then the resource manager, then tries files on disk, and takes the first hit.
// The caller owns the returned effect. `resource` is filled only when the effect is a duplicate of
// a managed one, and null means that nothing was found.
PIEffect* VornAnim::FindParticleEffect(const std::string& name, ResourceManager::ResourceRef& resource) {
    const std::string folder = GetFileDir(filePath);
    const std::string mainPath = ResolveRelativePath(name + "\\" + name, folder);
    const std::string altPath = ResolveRelativePath("..\\" + name + "\\" + name, folder);
    PIEffect* effect = listener != nullptr ? listener->CreateParticleEffect(name) : nullptr;
    if (effect != nullptr) return effect;
    if (ResourceManager* manager = gAppBase != nullptr ? gAppBase->mResourceManager : nullptr) {
        ResourceManager::ResourceRef refs[3] = {manager->GetResourceRefByPath(mainPath + ".ppf"),
                                                ResourceManager::ResourceRef(), ResourceManager::ResourceRef()};
        for (int32_t i = 0; i < 3; ++i) {
            // Looked up one at a time, so the later references are requested only after the
            // earlier ones gave no effect.
            if (i == 1) refs[1] = manager->GetResourceRefByPath(altPath + ".ppf");
            if (i == 2) refs[2] = manager->GetResourceRef(ResType_PIEffect, "PIEFFECT_" + StringToUpper(name));
            if (PIEffect* source = refs[i].GetPIEffect()) {
                resource = refs[i];
                return source->Duplicate();
            }
        }
    }
    std::vector<std::string> files = {mainPath + ".ppf", altPath + ".ppf", mainPath + ".ip3"};
    for (const std::string& entry : imageFolders) files.push_back(entry + name + ".ip3");
    auto loaded = std::make_unique<PIEffect>();
    loaded->mClip = GetClip();
    for (const std::string& file : files) {
        if (loaded->LoadEffect(file)) return loaded.release();
        // A fresh object for each attempt, so nothing from a failed load carries over into the
        // next one.
        loaded = std::make_unique<PIEffect>();
        loaded->mClip = GetClip();
    }
    // insert() reports true only for a new name, which limits the log to one line per missing
    // effect even when its command runs on every loop.
    if (mMissingEffects.insert(name).second) {
        LogLine("VornAnim " + filePath + ": particle effect not found: " + name);
    }
    return nullptr;
}

void VornAnim::AddParticleEffect(VASpriteInst* inst, const std::string& param, VAPlacement* placement,
                                 bool* endCommands) {
    VAAttachedEffect record;
    // Starts with the current count so that a cleanup in this same update keeps the new record.
    record.updateStamp = mUpdateCnt;
    bool once = false;
    std::vector<std::string> items = SplitAtCommas(param);
    for (std::string& item : items) item = TrimString(item);
    record.name = items.front();
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string item = WithoutSpaces(items[i]);
        const std::string lower = StringToLower(item);
        std::string rest;
        if (AfterPrefix(item, "x=", rest)) {
            record.x = ReadDouble(rest);
        } else if (AfterPrefix(item, "y=", rest)) {
            record.y = ReadDouble(rest);
        } else if (lower == "attachemitter") {
            record.attachEmitter = true;
        } else if (lower == "once") {
            once = true;
        } else if (lower == "behind") {
            record.behind = true;
        } else if (lower == "transform") {
            record.useTransform = true;
        }
    }
    // Compared against the effects still attached to this instance, so the same name can be added
    // again after the earlier one has finished and been removed.
    if (once) {
        for (const VAAttachedEffect& e : inst->effects) {
            if (e.name == record.name) {
                *endCommands = true;
                return;
            }
        }
    }
    PIEffect* effect = FindParticleEffect(record.name, record.resource);
    if (effect == nullptr) return;
    record.effect = effect;
    // The animation's own generator is seeded once from the global one and supplies the seeds from
    // then on. An effect with a seed list gets one of its listed seeds instead of a free one.
    if (!randomSeeded) {
        random.Seed(RandomNext());
        randomSeeded = true;
    }
    if (!effect->mRandSeeds.empty()) {
        const uint32_t pick = random.Next() % static_cast<uint32_t>(effect->mRandSeeds.size());
        effect->mRandom.Seed(static_cast<uint32_t>(effect->mRandSeeds[pick]));
    } else {
        effect->mRandom.Seed(random.Next());
    }
    effect->mReseedPending = false;
    const float rate = inst->spriteData->frameRate;
    if (placement != nullptr && rate != 0.0f) {
        const VAObjectRef& ref = *placement->objectRef;
        // Runs the effect ahead so that it appears already under way. With 15 preload frames,
        // scale 1 and rate 30 that is 0.5 seconds, or 50 updates. The main sprite has no placement
        // and skips this.
        const auto steps = static_cast<int32_t>(
            (static_cast<float>(ref.preloadFrames) / ref.timeScale / rate) * kPresimulationStepsPerFrame + 0.5f);
        for (int32_t i = 0; i < steps; ++i) effect->Update();
    }
    inst->effects.push_back(std::move(record));
}

void VornAnim::ComputeObjectPlacement(VASpriteInst* inst, int32_t index, bool frozen, AnimTransform& transform,
                                      Color& colour) {
    const VASpriteData& sprite = *inst->spriteData;
    const VAFrameData& frame = inst->CurrentFrame();
    const VAPlacement* p = frame.placements[static_cast<size_t>(index)];
    const int32_t objectId = p->objectRef->objectId;
    VAObjectState& state = inst->objectStates[static_cast<size_t>(objectId)];
    if (!interpolate || frozen) {
        transform = p->transform;
        colour = Color(p->color);
    } else {
        const int32_t i = inst->FrameIndex();
        const auto n = static_cast<int32_t>(sprite.frames.size());
        const int32_t s = sprite.workAreaStart;
        // The frame that playback will show next. Inside the main work area it wraps to the start:
        // with s = 10, duration 19 and i = 29 it is 10 + 20 % 20 = 10. Elsewhere it wraps at the
        // end of the sprite.
        const int32_t next = IsMainInst(inst) && i >= s ? s + (i - s + 1) % (sprite.workAreaDuration + 1) : (i + 1) % n;
        const VAPlacement* partner =
            FindPartner(sprite.frames[static_cast<size_t>(next)], static_cast<size_t>(index), objectId);
        // The object is gone in the next frame, so there is nothing to move towards and it keeps
        // its present placement.
        if (partner == nullptr) {
            transform = p->transform;
            colour = ColorFromARGB(p->color);
        } else {
            const float t = inst->framePos - std::floor(inst->framePos);
            // Neighbouring frames can share one placement object, in which case there is nothing
            // to interpolate. With interpolation off for the placement, the transform jumps
            // halfway through the frame instead.
            if (partner == p) {
                transform = p->transform;
            } else if (p->interpolate) {
                transform = AnimTransform::Interpolate(p->transform, partner->transform, t);
            } else {
                transform = t >= 0.5f ? partner->transform : p->transform;
            }
            const uint32_t pc = p->color;
            const uint32_t nc = partner->color;
            if (pc == nc) {
                colour = ColorFromARGB(pc);
            } else {
                // Weights that add up to 256: from 100 to 200 at t = 0.25, (100 * 192 + 200 * 64)
                // >> 8 gives 125. Red is mixed in place and reaches at most 0xFF000000, which fits
                // 32 bits; alpha is shifted down first because it would overflow.
                const uint32_t u = SaturatingToUInt(static_cast<double>(t) * 256.0);
                const uint32_t v = 256 - u;
                colour = ColorFromARGB(((((pc & 0xFF0000) * v + (nc & 0xFF0000) * u) >> 24) << 16) |
                                       ((((pc & 0xFF00) * v + (nc & 0xFF00) * u) >> 16) & 0xFF) << 8 |
                                       ((((pc & 0xFF) * v + (nc & 0xFF) * u) >> 8) & 0xFF) |
                                       (((((pc >> 24) * v + (nc >> 24) * u) >> 8) & 0xFF) << 24));
            }
        }
    }
    transform = state.ownTransform * transform;
    // Only objects of the main sprite blend, from their saved look to the one just computed,
    // ownTransform included. The duration check also guards the division below.
    if (state.isBlending && blendDuration != 0.0f && IsMainInst(inst)) {
        const float b = blendElapsed / blendDuration;
        transform = AnimTransform::Interpolate(state.blendFromTransform, transform, b);
        auto mix = [b](int32_t from, int32_t to) {
            return static_cast<int32_t>(static_cast<float>(from) * (1.0f - b) + static_cast<float>(to) * b + 0.5f);
        };
        colour = Color(mix(state.blendFromColor.mRed, colour.mRed), mix(state.blendFromColor.mGreen, colour.mGreen),
                       mix(state.blendFromColor.mBlue, colour.mBlue), mix(state.blendFromColor.mAlpha, colour.mAlpha));
    }
}

// Visits the effects of this instance, then those of the children on its current frame. Effects on
// children that are not showing keep their old stamp, which marks them for CleanParticleEffects.
void VornAnim::UpdateParticleEffects(VASpriteInst* inst, VAPlacement* placement) {
    for (size_t i = 0; i < inst->effects.size();) {
        VAAttachedEffect& record = inst->effects[i];
        const TPoint<float> position =
            record.attachEmitter ? TPoint<float>{0.0f, 0.0f}
                                 : inst->transform.Apply(static_cast<float>(record.x), static_cast<float>(record.y));
        KavoTransform2D draw;
        draw.Translate(position.x, position.y);
        // In call order the three steps reflect x about the middle of the animation: with a width
        // of 200, 30 goes to -70, 70 and finally 170.
        if (mirror) {
            const auto halfWidth = static_cast<float>(animRect.width / 2);
            draw.Translate(-halfWidth, 0.0f);
            draw.Scale(-1.0f, 1.0f);
            draw.Translate(halfWidth, 0.0f);
        }
        draw.Scale(drawScale, drawScale);
        record.effect->mDrawTransform = draw;
        if (record.useTransform && placement != nullptr)
            record.effect->mAnimSpeed = 1.0f / placement->objectRef->timeScale;
        record.effect->Update();
        record.updateStamp = mUpdateCnt;
        if (!record.effect->IsActive()) {
            // The record owns the effect, so both go together. `record` dangles after the erase,
            // and the index stays put because the next record has moved into it.
            delete record.effect;
            inst->effects.erase(inst->effects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (VAPlacement* p : inst->CurrentFrame().placements) {
        if (!p->objectRef->isSprite) continue;
        VASpriteInst* child = inst->objectStates[static_cast<size_t>(p->objectRef->objectId)].childInst;
        if (child != nullptr) UpdateParticleEffects(child, p);
    }
}

void VornAnim::CleanParticleEffects(VASpriteInst* inst, bool removeAll) {
    for (size_t i = 0; i < inst->effects.size();) {
        if (removeAll || inst->effects[i].updateStamp != mUpdateCnt) {
            delete inst->effects[i].effect;
            inst->effects.erase(inst->effects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // Goes through the object states rather than the current frame, to reach children that are no
    // longer showing.
    for (VAObjectState& state : inst->objectStates) {
        if (state.childInst != nullptr) CleanParticleEffects(state.childInst, removeAll);
    }
}

}  // namespace Kavo
