#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/effects/PIEffect.h"
#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/Image.h"
#include "framework/render/gles/RenderEffectDefinition.h"
#include "framework/resources/ResourceManager.h"

namespace Kavo {

/// One declared resource: what the manifest (or the bundle) said about it and, once the manager has loaded it, the
/// loaded object. The kind table owns the record; the record owns its object. Holders of the object are the
/// direct-load flag (one count, taken by a group load or a load by id), each ResourceRef and each alias record that
/// points here; when the last count goes, DeleteResource frees the object and the record is merely declared again.
class ResourceManager::BaseRes {
public:
    explicit BaseRes(ResType type) : mType(type) {}
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
    virtual ~BaseRes() = default;

    /// Frees what was loaded and writes "none" into the registered global handle.
    virtual void DeleteResource() {}
    /// Pushes the record's settings onto the loaded object; nothing when nothing is loaded.
    virtual void ApplyConfig() {}

    bool IsAlias() const { return mResourceRef.IsSet(); }
    /// Writes a value into the registered handle at the handle's own type.
    template <typename T>
    void WriteGlobal(T value) {
        if (mGlobalPtr != nullptr) *static_cast<T*>(mGlobalPtr) = value;
    }

    ResourceManager* mResourceManager = nullptr;
    void* mGlobalPtr = nullptr;  // the catalogue's handle for this id; written at the kind's own type
    ResourceRef mResourceRef;    // an alias ("!ref:" path) holds its target here
    std::atomic<int32_t> mRefCount{0};
    std::atomic<bool> mDirectLoaded{false};
    const ResType mType;
    std::string mId;  // with its art-resolution and locale suffixes
    std::string mResGroup;
    std::string mParentGroup;
    std::string mPath;
    int32_t mArtRes = 0;  // 0: every resolution
    int32_t mLocSet = 0;  // 0: every locale
    std::map<std::wstring, std::wstring> mXMLAttributes;
    bool mFromProgram = false;  // "!program": program code supplies the object; never loaded
};

class ResourceManager::ImageRes : public BaseRes {
public:
    ImageRes() : BaseRes(ResType_Image) {}
    void DeleteResource() override;
    /// Gives the loaded image the record's flags, cel grid, animation and atlas place, commits it, and purges its
    /// pixels when asked; nothing for an alias or without an image.
    void ApplyConfig() override;

    SharedImageHandle mImage;
    std::string mAlphaImage;      // merged into the image's alpha
    std::string mAlphaGridImage;  // one cel's alpha, merged into every cel
    std::string mVariant;
    TPoint<int32_t> mOffset;
    bool mAutoFindAlpha = false;  // opposite of "noalpha"; kept, unused
    bool mPalletize = false;      // opposite of "nopal"
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mDither16 = false;
    bool mDDSurface = false;
    bool mPurgeBits = false;  // "nobits": drop the pixels after loading (only with 3D acceleration)
    bool mMinimizeSubdivisions = false;
    bool mCubeMap = false;
    bool mVolumeMap = false;
    bool mNoTriRep = false;
    bool m2DBig = false;  // kept, unused
    bool mIsAtlas = false;
    int32_t mRows = 1;
    int32_t mCols = 1;
    uint32_t mAlphaColor = 0xFFFFFF;
    ImageAnimation mAnimInfo;
    bool mHasAtlasParent = false;
    std::string mAtlasParent;  // id of the sheet this image is cut from
    int32_t mAtlasX = 0;
    int32_t mAtlasY = 0;
    int32_t mAtlasW = 0;
    int32_t mAtlasH = 0;

private:
    /// Loads the atlas parent (taking its direct-load reference) and gives the image its sheet and place there.
    void PlaceInAtlas(Image* image);
};

class ResourceManager::SoundRes : public BaseRes {
public:
    static constexpr int32_t kNoSound = -1;

    SoundRes() : BaseRes(ResType_Sound) {}
    void DeleteResource() override;
    void ApplyConfig() override;

    int32_t mSoundId = kNoSound;
    double mVolume = -1.0;  // negative: left as the sound manager has it
    int32_t mPanning = 0;   // 0: left as the sound manager has it
};

/// A font record. The loaded font and its image belong to the record; the font loader fills them.
class ResourceManager::FontRes : public BaseRes {
public:
    FontRes() : BaseRes(ResType_Font) {}
    void DeleteResource() override;
    /// Gives a bitmap font the record's tags and prepares it; nothing for a system font or without tags.
    void ApplyConfig() override;

    Font* mFont = nullptr;
    std::unique_ptr<Image> mImage;  // the sheet of a bitmap font named by "image"
    std::string mImagePath;
    std::string mTags;  // separated by commas, spaces and line breaks
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int32_t mSize = 0;  // points, for a system font
};

class ResourceManager::VornAnimRes : public BaseRes {
public:
    VornAnimRes();
    ~VornAnimRes() override;
    void DeleteResource() override;

    std::unique_ptr<VornAnim> mVornAnim;
};

class ResourceManager::PIEffectRes : public BaseRes {
public:
    PIEffectRes() : BaseRes(ResType_PIEffect) {}
    ~PIEffectRes() override;
    void DeleteResource() override;

    std::unique_ptr<PIEffect> mPIEffect;
};

class ResourceManager::RenderEffectRes : public BaseRes {
public:
    RenderEffectRes() : BaseRes(ResType_RenderEffect) {}
    void DeleteResource() override;

    std::unique_ptr<RenderEffectDefinition> mRenderEffectDefinition;
    std::string mSrcFilePath;
};

/// A plain file declared for its path; its "text" is the path itself, nothing is read.
class ResourceManager::GenericResFileRes : public BaseRes {
public:
    GenericResFileRes() : BaseRes(ResType_GenericResFile) {}
    void DeleteResource() override;

    std::unique_ptr<std::string> mGenericResFile;
};

}  // namespace Kavo
