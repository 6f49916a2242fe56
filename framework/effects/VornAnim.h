#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/effects/VornAnimDefs.h"
#include "framework/foundation/Matrices.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/Widget.h"

namespace Kavo {

class Graphics;
class Image;
class PIEffect;
class VornAnim;
struct VASpriteInst;
struct ZubFile;

/// One object of a sprite instance: the child instance a sprite object plays, and what the caller layers on top of
/// the file (its own transform, a colour, a blend start, which listener calls it still wants).
struct VAObjectState {
    const char* name = nullptr;
    VASpriteInst* childInst = nullptr;  // owned; null for image objects
    AnimTransform blendFromTransform;
    Color blendFromColor;
    bool isBlending = false;
    AnimTransform ownTransform;  // applied in front of the placement every frame
    Color colorMult;
    bool preDrawCallback = true;
    bool imageCallback = true;
    bool postDrawCallback = true;
};

/// A particle effect that a frame command attached to an instance.
struct VAAttachedEffect {
    ResourceManager::ResourceRef resource;  // keeps the effect resource it was copied from loaded
    PIEffect* effect = nullptr;             // owned
    std::string name;
    int32_t updateStamp = 0;  // the widget's update count when last updated
    bool behind = false;
    bool attachEmitter = false;  // the emitter follows the sprite; emitted particles stay where they were born
    bool useTransform = false;   // follows rotation and scale too, centred on the effect's own size
    double x = 0.0;              // in the sprite's coordinates
    double y = 0.0;
};

/// One playing sprite of the tree: its clock, the transform and colour last computed for it, its objects and the
/// effects its frames attached. The main instance has no parent.
struct VASpriteInst {
    VASpriteInst() = default;
    VASpriteInst(const VASpriteInst&) = delete;
    VASpriteInst& operator=(const VASpriteInst&) = delete;
    virtual ~VASpriteInst();

    VASpriteInst* parent = nullptr;
    int32_t delayFrames = 0;  // frame changes still to hold the current frame
    float framePos = 0.0f;    // frame index plus the fraction toward the next
    int32_t loopCount = 0;
    bool onNewFrame = false;
    int32_t lastParentStamp = -1;
    AnimTransform transform;
    Color color;
    std::vector<VAObjectState> objectStates;  // indexed by object id
    VASpriteData* spriteData = nullptr;
    std::vector<VAAttachedEffect> effects;

    int32_t FrameIndex() const { return static_cast<int32_t>(framePos); }
    VAFrameData& CurrentFrame() const { return spriteData->frames[static_cast<size_t>(FrameIndex())]; }
};

/// What a vector animation tells its owner, and the hooks through which the owner may take over drawing and
/// commands. Nothing in the framework implements it.
class VornAnimListener {
public:
    virtual ~VornAnimListener() = default;
    virtual void PlaySample(const std::string& name, int32_t pan, double volume, double steps) = 0;
    /// The widget takes ownership of what it returns.
    virtual PIEffect* CreateParticleEffect(const std::string& name) = 0;
    virtual bool PreDrawObject(int32_t id, Graphics* g, VASpriteInst* inst, VAObjectState* state,
                               const AnimTransform* parentTransform, const Color& parentColor) = 0;
    virtual bool PostDrawObject(int32_t id, Graphics* g, VASpriteInst* inst, VAObjectState* state,
                                const AnimTransform* parentTransform, const Color& parentColor) = 0;
    /// 0 stops further calls for the object, 2 skips the draw, 3 draws and asks again with the next count.
    virtual int32_t DrawObjectImage(int32_t id, VASpriteInst* inst, VAObjectState* state,
                                    const AnimTransform& transform, Image* image, Graphics* g, int32_t drawCount) = 0;
    virtual void AnimStopped(int32_t id) = 0;
    virtual void Reserved() = 0;  // never called
    /// True when the listener handled the command.
    virtual bool FrameCommand(int32_t id, VASpriteInst* inst, const std::string& command, const std::string& param) = 0;
};

/// A widget that plays a ".zub" vector animation: a tree of sprites whose frames place images and other sprites,
/// run frame commands (delays, sample requests, particle effects that follow their sprite) and draw through
/// Graphics, mirrored, or batched with the particles. The resource manager makes one per "VornAnim" record; the
/// caller sets `playing`, `paused`, `mirror` and the other public fields directly.
///
/// Loading is in VornAnimFile.cpp and VornAnimImages.cpp, mod files in VornAnimMod.cpp, the tree in
/// VornAnimInst.cpp, playback in VornAnimPlay.cpp and drawing in VornAnimDraw.cpp.
class VornAnim : public Widget {
public:
    VornAnim(int32_t id, VornAnimListener* listener);
    ~VornAnim() override;

    // ---- Widget -----------------------------------------------------------------------------------------------------
    void Update() override;
    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;

    virtual void DrawSprite(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform, const Color& color,
                            bool additive, bool frozen);
    virtual void DrawSpriteBatched(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                                   const Color& color, bool additive, bool frozen);
    virtual void DrawSpriteMirrored(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                                    const Color& color, bool additive, bool frozen);
    virtual void Clear();
    virtual void SetZubFileName(const std::string& name);
    virtual void AddRemap(const std::string& pattern, const std::string& replacement);
    /// Reads one ".zub" file into a cleared widget.
    virtual bool LoadFile(const std::string& path);
    virtual bool ApplyModFile(const std::string& path);
    virtual SharedImageHandle LoadImageFile(const std::string& folder, const std::string& name,
                                            const std::string& fileName);
    virtual bool LoadImage(VAImageData& imageData, const std::string& folder, const std::string& name,
                           const std::string& fileName);
    virtual void OnImageLoaded(VAImageData& imageData);

    // ---- Loading ----------------------------------------------------------------------------------------------------
    /// A ".zub", a ".txt" mod file, or a bare name trying NAME.zub, then NAME.txt.
    bool LoadWithMod(const std::string& name, bool mirror);
    /// LoadFile on bytes already in memory: the one road from bytes to definition, which tests and fuzzers feed.
    bool LoadFileFromBytes(const std::string& path, const uint8_t* data, size_t size);
    std::string RemapName(const std::string& name) const;
    /// Logs the message and keeps it as the error text when none is kept yet; returns false.
    bool Fail(const std::string& message);

    // ---- The tree ---------------------------------------------------------------------------------------------------
    /// Makes the main instance play the sprite chosen by name (the main sprite when the file has one).
    bool SelectMainSprite(const std::string& name);

    // ---- Playback ---------------------------------------------------------------------------------------------------
    void AdvanceSpriteInst(VASpriteInst* inst, VAPlacement* placement, float fraction);
    void HandleFrameChanges(VASpriteInst* inst, VAPlacement* placement);
    void RunCurrentFrameCommands(VASpriteInst* inst, VAPlacement* placement);
    void RunFrameCommand(VASpriteInst* inst, VAFrameData& frame, VAPlacement* placement);
    void ComputeObjectPlacement(VASpriteInst* inst, int32_t index, bool frozen, AnimTransform& transform, Color& color);
    void UpdateParticleEffects(VASpriteInst* inst, VAPlacement* placement);
    void CleanParticleEffects(VASpriteInst* inst, bool removeAll);

    // ---- Drawing ----------------------------------------------------------------------------------------------------
    void UpdateTransforms(VASpriteInst* inst, const AnimTransform* parentTransform, const Color& color, bool frozen);
    void DrawParticleEffects(Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform, const Color& color,
                             bool front);

    int32_t id;
    VornAnimListener* listener;  // not owned; may be null
    std::vector<std::string> imageFolders;
    int32_t version = 0;
    float drawScale = 1.0f;
    float imageScale = 1.0f;  // loaded art against the art the file was written for
    bool loaded = false;
    std::string zubFileName;
    std::string filePath;
    std::vector<std::pair<std::string, std::string>> remaps;
    int32_t frameRate = 0;
    TRect<int32_t> animRect;
    std::string errorText;
    std::deque<VAImageData> images;
    VASpriteInst* mainSpriteInst = nullptr;  // owned
    VAAnimData* animData = nullptr;          // shared through holderCount
    float blendDuration = 0.0f;
    float blendElapsed = 0.0f;  // updates
    float startDelay = 0.0f;    // updates
    MersenneTwister random;
    bool randomSeeded = false;
    TPoint<float> particleOffset;
    KavoTransform2D transform;
    Color color{255, 255, 255, 255};
    bool additive = false;
    bool transformsDirty = true;
    bool playing = false;
    bool mirror = false;
    bool interpolate = true;
    bool lastImageCreated = false;
    bool paused = false;
    bool diagnosticTint = false;

private:
    bool BuildDefinition(ZubFile& file);
    bool ReadImageRecord(size_t index, const struct ZubImageRecord& record, const std::string& folder);
    bool ReadSpriteDef(const struct ZubSpriteRecord& record, VASpriteData& sprite);
    bool CheckSpriteTree();
    void LoadImageFiles(VAImageData& imageData, const std::string& folder, const std::string& names);
    void BuildCels(VAImageData& imageData);
    void FillInstance(VASpriteInst* inst, VASpriteData* sprite);
    void PreRoll();
    void DropDefinition();
    bool IsMainInst(const VASpriteInst* inst) const { return inst == mainSpriteInst; }
    void AddParticleEffect(VASpriteInst* inst, const std::string& param, VAPlacement* placement, bool* endCommands);
    PIEffect* FindParticleEffect(const std::string& name, ResourceManager::ResourceRef& resource);
    void DrawImageObject(Graphics* g, VASpriteInst* inst, VAObjectState& state, VAPlacement& placement,
                         const AnimTransform& F, const Color& D, bool additive);
    void DrawImageObjectBatched(VAPlacement& placement, const AnimTransform& F, const Color& D, bool additive);
    void DrawImageObjectMirrored(Graphics* g, VAPlacement& placement, const AnimTransform& F, const Color& D,
                                 bool additive);
    AnimTransform WidgetTransform() const;
    /// The walk the three draws share: one instance's effects and objects, recursing through the draw of `path`.
    enum class SpritePath { Graphics, Batched, Mirrored };
    void DrawSpriteTree(SpritePath path, Graphics* g, VASpriteInst* inst, const AnimTransform* parentTransform,
                        const Color& color, bool additive, bool frozen);
    /// A child instance through the path's own (virtual) draw.
    void DrawChildSprite(SpritePath path, Graphics* g, VASpriteInst* child, const AnimTransform& F, const Color& D,
                         bool additive, bool frozen);

    size_t mRecordFileCount = 0;            // files named by the image record being loaded
    std::set<std::string> mMissingEffects;  // effect names already reported missing
};

/// The name-remap rule: true, with the result filled, when the pattern matches (letter case ignored throughout).
bool WildcardReplace(const std::string& name, const std::string& pattern, const std::string& replacement,
                     std::string& result);
std::string ReplaceMatchedPart(const std::string& name, size_t start, size_t end, const std::string& replacement);
/// The mod files' match: wildcards ignore case, an exact pattern does not.
bool WildcardMatch(const std::string& name, const std::string& pattern);

}  // namespace Kavo
