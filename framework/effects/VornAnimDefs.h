#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"

// The shared definition of a vector animation as its loader builds it: sprites of frames that place objects. Every
// record here is plain data; the loader (VornAnimFile.cpp) fills them and nothing changes them after, except the
// mod files' parameter edits.

namespace Kavo {

class Image;
struct AlphaMeshTriangle;

/// The 2x3 affine map [a b tx; c d ty] of vector animations; (x, y) maps to (a x + b y + tx, c x + d y + ty).
struct AnimTransform {
    float a = 1.0f, b = 0.0f, tx = 0.0f;
    float c = 0.0f, d = 1.0f, ty = 0.0f;

    /// The product L · R: R first, then L.
    friend AnimTransform operator*(const AnimTransform& l, const AnimTransform& r) {
        AnimTransform p;
        p.a = l.a * r.a + l.b * r.c;
        p.b = l.a * r.b + l.b * r.d;
        p.c = l.c * r.a + l.d * r.c;
        p.d = l.c * r.b + l.d * r.d;
        p.tx = l.tx + l.a * r.tx + l.b * r.ty;
        p.ty = l.ty + l.c * r.tx + l.d * r.ty;
        return p;
    }
    /// Each of the six entries A (1 - t) + B t.
    static AnimTransform Interpolate(const AnimTransform& x, const AnimTransform& y, float t) {
        auto mix = [t](float p, float q) { return p * (1.0f - t) + q * t; };
        AnimTransform r;
        r.a = mix(x.a, y.a);
        r.b = mix(x.b, y.b);
        r.tx = mix(x.tx, y.tx);
        r.c = mix(x.c, y.c);
        r.d = mix(x.d, y.d);
        r.ty = mix(x.ty, y.ty);
        return r;
    }
    static AnimTransform Translation(float x, float y) {
        AnimTransform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static AnimTransform Scaling(float sx, float sy) {
        AnimTransform t;
        t.a = sx;
        t.d = sy;
        return t;
    }
    TPoint<float> Apply(float x, float y) const { return {a * x + b * y + tx, c * x + d * y + ty}; }
    bool operator==(const AnimTransform&) const = default;
};

/// Hands out records from blocks of 128, so that thousands of placements cost a few dozen allocations; nothing is
/// freed until the allocator goes.
template <typename T>
class VABlockAllocator {
public:
    static constexpr int32_t kBlockSize = 128;

    T* Alloc() {
        if (currentBlock == nullptr || usedInBlock == kBlockSize) {
            blocks.push_back(std::make_unique<T[]>(kBlockSize));
            currentBlock = blocks.back().get();
            usedInBlock = 0;
        }
        return &currentBlock[usedInBlock++];
    }

    std::vector<std::unique_ptr<T[]>> blocks;
    T* currentBlock = nullptr;
    int32_t usedInBlock = 0;
};

struct VASpriteData;

/// What one add entry made, shared by the placements that follow from it.
struct VAObjectRef {
    const char* name = nullptr;
    int32_t objectId = 0;
    bool isSprite = false;
    bool isAdditive = false;
    int32_t resourceNum = 0;  // image index, or sprite index for a sprite
    int32_t preloadFrames = 0;
    float timeScale = 1.0f;
    bool hasSrcRect = false;
    TRect<int32_t> srcRect;  // pixels; replaces the cel rectangle
};

/// One object's placement, shared by every frame in which the object is unchanged.
struct VAPlacement {
    AnimTransform transform;
    int32_t celNum = 0;
    uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB
    bool interpolate = false;     // may be blended toward the next frame
    VAObjectRef* objectRef = nullptr;
};

struct VACommand {
    std::string command;
    std::string param;
};

struct VAFrameData {
    std::vector<VAPlacement*> placements;  // ascending object id
    bool hasStop = false;
    std::vector<VACommand> commands;
};

struct VAObjectDef {
    const char* name = nullptr;
    VASpriteData* spriteData = nullptr;  // null for an image object
};

struct VASpriteData {
    const char* name = nullptr;  // null before version 4
    std::vector<VAFrameData> frames;
    int32_t workAreaStart = 0;
    int32_t workAreaDuration = 0;           // last frame of the work area minus its start
    std::map<std::string, int32_t> labels;  // upper-cased label to frame index
    std::vector<VAObjectDef> objectDefs;    // indexed by object id
    float frameRate = 0.0f;                 // frames per second
};

/// The draw record of one cel, made once at load so that batched drawing looks nothing up.
struct VAImageCel {
    Image* image = nullptr;  // the atlas sheet when the cel's image lives in one
    float texLeft = 0.0f, texTop = 0.0f, texRight = 0.0f, texBottom = 0.0f;
    float width = 0.0f, height = 0.0f;             // pixels
    const AlphaMeshTriangle* triangles = nullptr;  // alpha mesh of the cel, in fractions of its image
    int32_t triangleCount = 0;
    // Where the cel sits in the image the mesh fractions refer to, to turn them into the cel's unit square.
    float meshLeft = 0.0f, meshTop = 0.0f, meshWidth = 1.0f, meshHeight = 1.0f;
};

struct VAImageData {
    std::vector<VAImageCel> cels;
    std::vector<SharedImageHandle> imageHandles;  // one per file that loaded
    int32_t origWidth = -1;
    int32_t origHeight = -1;
    int32_t cols = 1;
    int32_t rows = 1;
    std::string name;
    int32_t drawMode = 0;  // 0 normal, 1 additive
    AnimTransform transform;
};

/// Everything a ".zub" file defines, shared by the widgets that hold it.
struct VAAnimData {
    VABlockAllocator<VAPlacement> placementPool;
    VABlockAllocator<VAObjectRef> objectRefPool;
    std::unique_ptr<VASpriteData> mainSprite;
    std::deque<VASpriteData> sprites;    // file order; a deque, so that pointers to sprites stay put
    std::deque<std::string> stringPool;  // never moved, so the texts' pointers stay valid
    bool usesAtlas = false;
    int32_t holderCount = 0;  // further holders beyond the first

    const char* Intern(std::string text) { return stringPool.emplace_back(std::move(text)).c_str(); }
};

}  // namespace Kavo
