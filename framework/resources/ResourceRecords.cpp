/*
 * Ties resource records to the objects loaded for them: it counts references, pushes the settings
 * read from the manifest onto a loaded image, sound or font, and frees those objects again. A
 * ResourceRef raises the count on its record directly but gives it back through the manager's
 * Deref. A record can be an alias that reaches another record's object through mResourceRef;
 * deleting the alias releases that reference. The ApplyConfig methods here return early while
 * nothing is loaded, so the parser can call them on a fresh record.
 */
#include "framework/resources/ResourceRecords.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "framework/app/KavoAppBase.h"
#include "framework/app/SoundManager.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/DeviceImage.h"

namespace Kavo {

namespace {

// The image flags the record's settings stand for; every other flag of the image is cleared.
uint32_t ImageFlags(const ResourceManager::ImageRes& record) {
    uint32_t flags = 0;
    if (record.mNoTriRep) flags |= ImageFlag::NoTriangleRepeat;
    if (record.mA4R4G4B4) flags |= ImageFlag::A4R4G4B4;
    if (record.mA8R8G8B8) flags |= ImageFlag::A8R8G8B8;
    if (record.mMinimizeSubdivisions) flags |= ImageFlag::MinSubdivide;
    if (record.mCubeMap) {
        flags |= ImageFlag::CubeMap;
    } else if (record.mVolumeMap) {
        flags |= ImageFlag::VolumeMap;
    }
    // An atlas gets MinSubdivide even when the record does not ask for it.
    if (record.mIsAtlas) flags |= ImageFlag::Atlas | ImageFlag::MinSubdivide;
    return flags;
}

// Null when a link on the way from the record to the sound manager is missing, so callers need
// only test the result.
SoundManager* GetSoundManager(const ResourceManager* manager) {
    return manager != nullptr && manager->mApp != nullptr ? manager->mApp->mSoundManager : nullptr;
}

}  // namespace

// ---- ResourceRef -----------------------------------------------------------------------------------------------

ResourceManager::ResourceRef::ResourceRef(const ResourceRef& other) : mBaseResP(other.mBaseResP) {
    if (mBaseResP != nullptr) ++mBaseResP->mRefCount;
}

// The count stays as it is: the one reference changes hands and the source is left empty.
ResourceManager::ResourceRef::ResourceRef(ResourceRef&& other) noexcept
    : mBaseResP(std::exchange(other.mBaseResP, nullptr)) {}

ResourceManager::ResourceRef& ResourceManager::ResourceRef::operator=(const ResourceRef& other) {
    if (this == &other) return *this;
    // Count the new holder first: releasing may free the very record both references hold.
    if (other.mBaseResP != nullptr) ++other.mBaseResP->mRefCount;
    Release();
    mBaseResP = other.mBaseResP;
    return *this;
}

ResourceManager::ResourceRef& ResourceManager::ResourceRef::operator=(ResourceRef&& other) noexcept {
    if (this == &other) return *this;
    Release();
    mBaseResP = std::exchange(other.mBaseResP, nullptr);
    return *this;
}

ResourceManager::ResourceRef::~ResourceRef() {
    Release();
}

void ResourceManager::ResourceRef::Release() {
    // Emptied before Deref runs, so a second Release, or the destructor, finds nothing to give
    // back.
    BaseRes* record = std::exchange(mBaseResP, nullptr);
    if (record != nullptr) record->mResourceManager->Deref(record);
}

// The type is tested before the cast, so asking a record of another kind gives an empty handle.
// The getters below work the same way, each with its own empty value.
SharedImageHandle ResourceManager::ResourceRef::GetImage() const {
    if (mBaseResP == nullptr || mBaseResP->mType != ResType_Image) return {};
    return static_cast<ImageRes*>(mBaseResP)->mImage;
}

int32_t ResourceManager::ResourceRef::GetSoundId() const {
    if (mBaseResP == nullptr || mBaseResP->mType != ResType_Sound) return SoundRes::kNoSound;
    return static_cast<SoundRes*>(mBaseResP)->mSoundId;
}

Font* ResourceManager::ResourceRef::GetFont() const {
    if (mBaseResP == nullptr || mBaseResP->mType != ResType_Font) return nullptr;
    return static_cast<FontRes*>(mBaseResP)->mFont;
}

// The record keeps ownership, so the pointer must not be used after the record's DeleteResource.
PIEffect* ResourceManager::ResourceRef::GetPIEffect() const {
    if (mBaseResP == nullptr || mBaseResP->mType != ResType_PIEffect) return nullptr;
    return static_cast<PIEffectRes*>(mBaseResP)->mPIEffect.get();
}

// ---- Deleting what was loaded ----------------------------------------------------------------------------------

void ResourceManager::ImageRes::DeleteResource() {
    // An alias shares its target's image: both give back their share.
    mResourceRef.Release();
    mImage.Release();
    WriteGlobal<Image*>(nullptr);
}

ResourceManager::VornAnimRes::VornAnimRes() : BaseRes(ResType_VornAnim) {}
ResourceManager::VornAnimRes::~VornAnimRes() = default;

void ResourceManager::VornAnimRes::DeleteResource() {
    if (IsAlias()) {
        mResourceRef.Release();
    } else {
        mVornAnim.reset();
    }
    WriteGlobal<VornAnim*>(nullptr);
}

ResourceManager::PIEffectRes::~PIEffectRes() = default;

void ResourceManager::PIEffectRes::DeleteResource() {
    if (IsAlias()) {
        mResourceRef.Release();
    } else {
        mPIEffect.reset();
    }
    WriteGlobal<PIEffect*>(nullptr);
}

void ResourceManager::ImageRes::ApplyConfig() {
    Image* image = mImage.GetImage();
    // An alias shares its target's image, so applying its own settings would overwrite those of
    // the target.
    if (IsAlias() || image == nullptr) return;
    image->mFlags = ImageFlags(*this);
    image->mRows = mRows;
    image->mColumns = mCols;
    MemoryImage* memory = image->AsMemoryImage();
    if (memory != nullptr && mDither16) memory->mSpareFlag = true;
    if (mAnimInfo.mType != AnimType::None) image->mAnimation = std::make_unique<ImageAnimation>(mAnimInfo);
    if (mHasAtlasParent) PlaceInAtlas(image);
    if (memory == nullptr) return;
    memory->CommitChanges();
    memory->mDiscardWanted = mPurgeBits;
    if (mDDSurface) {
        memory->CommitChanges();
        // A surface is asked for only without alpha; the bits are then marked for discarding even
        // if mPurgeBits is false.
        if (!memory->mHasAlpha) {
            if (DeviceImage* device = image->AsDeviceImage()) device->mWantSurface = true;
            memory->mDiscardWanted = true;
        }
    }
    // Without an app there is no lock to take, so the bits stay and only the mark is set.
    if (memory->mDiscardWanted && mResourceManager != nullptr && mResourceManager->mApp != nullptr) {
        const ScopedCritSect lock(mResourceManager->mApp->mCritSect);
        memory->DiscardBits();
    }
}

// Turns origin and size into edges: x 64 and width 32 give left 64 and right 96. Without a manager
// the atlas image is null but the edges are still set.
void ResourceManager::ImageRes::PlaceInAtlas(Image* image) {
    const SharedImageHandle parent =
        mResourceManager != nullptr ? mResourceManager->LoadImage(mAtlasParent) : SharedImageHandle();
    image->mAtlasImage = parent.GetImage();
    image->mAtlasLeft = mAtlasX;
    image->mAtlasTop = mAtlasY;
    image->mAtlasRight = mAtlasX + mAtlasW;
    image->mAtlasBottom = mAtlasY + mAtlasH;
}

void ResourceManager::SoundRes::DeleteResource() {
    if (IsAlias()) {
        // The id is the target's; the target frees it.
        mResourceRef.Release();
    } else if (mSoundId >= 0) {
        if (SoundManager* sounds = GetSoundManager(mResourceManager)) sounds->ReleaseSound(mSoundId);
    }
    mSoundId = kNoSound;
    WriteGlobal<int32_t>(kNoSound);
}

void ResourceManager::SoundRes::ApplyConfig() {
    if (mSoundId == kNoSound || IsAlias()) return;
    SoundManager* sounds = GetSoundManager(mResourceManager);
    if (sounds == nullptr) return;
    // A volume of 0.0 is applied, while a negative one leaves the base volume alone. A pan of 0 is
    // not sent.
    if (mVolume >= 0.0) sounds->SetBaseVolume(mSoundId, mVolume);
    if (mPanning != 0) sounds->SetBasePan(mSoundId, mPanning);
}

void ResourceManager::FontRes::DeleteResource() {
    // An alias holds a duplicate of its target's font, its own to delete like any other.
    mResourceRef.Release();
    delete mFont;
    mFont = nullptr;
    mImage.reset();
    WriteGlobal<Font*>(nullptr);
}

void ResourceManager::FontRes::ApplyConfig() {
    if (mFont == nullptr || mSysFont || mTags.empty()) return;
    ImageFont* bitmapFont = mFont->AsImageFont();
    if (bitmapFont == nullptr) return;
    constexpr std::string_view kTagSeparators = ", \r\n\t";
    size_t start = 0;
    while (start < mTags.size()) {
        // After the last separator find_first_of gives npos, which min cuts to the length. In
        // "bold, big" the pieces end at 4, 5 and 9, and the empty one between comma and space is
        // skipped.
        const size_t end = std::min(mTags.find_first_of(kTagSeparators, start), mTags.size());
        if (end > start) bitmapFont->AddTag(mTags.substr(start, end - start));
        start = end + 1;
    }
    bitmapFont->Prepare();
}

void ResourceManager::RenderEffectRes::DeleteResource() {
    // No alias test is needed: releasing an empty reference or resetting an empty pointer does
    // nothing.
    mResourceRef.Release();
    mRenderEffectDefinition.reset();
    WriteGlobal<RenderEffectDefinition*>(nullptr);
}

void ResourceManager::GenericResFileRes::DeleteResource() {
    if (IsAlias()) {
        mResourceRef.Release();
    } else {
        mGenericResFile.reset();
    }
    // Cleared for alias and owner alike, so the global does not go on pointing at an object this
    // record no longer holds.
    WriteGlobal<std::string*>(nullptr);
}

}  // namespace Kavo
