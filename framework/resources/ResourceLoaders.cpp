// The kind loaders: each turns a declared record into its loaded object under the manager's lock. Images, sounds
// and fonts (all three with "!ref:" aliases), render-effect definitions and generic files load here; the loaders of
// vector animations and particle effects come with those subsystems, and until then a record of theirs fails its
// load by name.

#include <memory>
#include <utility>

#include "framework/app/KavoAppBase.h"
#include "framework/app/PreFlightManager.h"
#include "framework/app/SoundManager.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"

namespace Kavo {

namespace {

constexpr std::string_view kAliasPrefix = "!ref:";
constexpr const char* kCacheOwner = "ResMan";  // the owner name of the manager's images and fonts in the data cache

bool IsAlias(const std::string& path) {
    return path.starts_with(kAliasPrefix);
}

// Expects a path that passed IsAlias: "!ref:LOGO" loses its first five characters and gives
// "LOGO". A path shorter than the prefix would make substr throw.
std::string AliasTarget(const std::string& path) {
    return path.substr(kAliasPrefix.size());
}

// The pixels an alpha image merges into; null for an image without a memory form (a bundle's streamed texture,
// whose alpha the bake merged), which then only has its size checked.
uint32_t* MergeablePixels(Image* image) {
    MemoryImage* memory = image->AsMemoryImage();
    return memory != nullptr ? memory->AccessBits() : nullptr;
}

// Has to follow a merge, which writes through the raw pixel pointer. An image with no memory form
// had nothing written and is left alone.
void NoteMerged(Image* image) {
    if (MemoryImage* memory = image->AsMemoryImage()) memory->MarkBitsChanged();
}

}  // namespace

bool ResourceManager::DoLoadSound(SoundRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    if (IsAlias(record->mPath)) {
        const std::string target = AliasTarget(record->mPath);
        record->mResourceRef = GetSoundRef(target);
        const int32_t soundId = record->mResourceRef.GetSoundId();
        if (soundId == SoundRes::kNoSound) return Fail("Ref sound not found: " + target);
        record->mSoundId = soundId;
        return true;
    }
    SoundManager* sounds = mApp != nullptr ? mApp->mSoundManager : nullptr;
    const int32_t soundId = sounds != nullptr ? sounds->GetFreeSoundId() : SoundRes::kNoSound;
    // Also catches a missing app or sound manager, for which the id is kNoSound. That constant has
    // to stay negative, or the next line would go through a null pointer.
    if (soundId < 0) return Fail("Out of free sound ids");
    if (!sounds->LoadSound(soundId, record->mPath))
        return Fail(FormatString("Failed to load sound: %s", record->mPath));
    record->mSoundId = soundId;
    record->WriteGlobal<int32_t>(soundId);
    record->ApplyConfig();
    ResourceLoaded(record);
    return true;
}

bool ResourceManager::DoLoadGenericResFile(GenericResFileRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    // A generic file stands for its path; readers open the file themselves.
    record->mGenericResFile = std::make_unique<std::string>(record->mPath);
    // The global points at the string the record owns, so it is good only as long as the record
    // keeps it; loading again replaces both the string and the pointer.
    record->WriteGlobal<std::string*>(record->mGenericResFile.get());
    return true;
}

bool ResourceManager::DoLoadImage(ImageRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    if (IsAlias(record->mPath)) return LoadImageAlias(record);
    const std::string path = record->mPath;
    const bool isAtlasChild = record->mHasAtlasParent;
    bool isNew = false;
    bool fromCache = false;
    SharedImageHandle handle = FindOrLoadImage(record, &isNew, &fromCache);
    Image* image = handle.GetImage();
    if (image == nullptr) return Fail(FormatString("Failed to load image: %s", path));
    // These steps are for an image made by this call; one that was found is already in its final
    // form, and merging alpha again could change it. The merges check sizes against the image's
    // width and height, so an atlas child's size has to be set first.
    if (isNew) {
        // An atlas child was made empty: its pixels are the sheet's, its size the manifest's.
        if (isAtlasChild) {
            image->mWidth = record->mAtlasW;
            image->mHeight = record->mAtlasH;
        }
        if (!record->mAlphaImage.empty() && !ApplyAlphaImage(record, image)) return false;
        if (!record->mAlphaGridImage.empty() && !ApplyAlphaGridImage(record, image)) return false;
    }
    MemoryImage* memory = image->AsMemoryImage();
    // Comes after the alpha merges, so the palette is made from the final pixels. Images that were
    // found rather than loaded are left as they are.
    if (record->mPalletize && !fromCache && memory != nullptr) {
        // An image the device has taken in keeps its form and is only marked; device images decline the palette.
        if (image->mRenderData != nullptr) {
            memory->mPalettized = true;
        } else {
            memory->ConvertToPalette();
        }
    }
    record->mImage = handle;
    record->ApplyConfig();
    record->WriteGlobal<Image*>(image);
    // Written after the merges and the palette step, so that a later ReadCache gets the finished
    // image. An atlas child has no pixels of its own to store.
    if (!fromCache && !isAtlasChild) {
        if (DeviceImage* device = image->AsDeviceImage()) device->WriteCache(MakeAbsolutePath(path), kCacheOwner);
    }
    ResourceLoaded(record);
    if (mApp != nullptr && mApp->mPreFlightManager != nullptr) mApp->mPreFlightManager->AddImage(image);
    return true;
}

// Called with mLoadCrit held by DoLoadImage. The record takes the target's handle, so both stand
// for one shared image and a change to it shows in both.
bool ResourceManager::LoadImageAlias(ImageRes* record) {
    const std::string target = AliasTarget(record->mPath);
    record->mResourceRef = GetImageRef(target);
    SharedImageHandle shared = record->mResourceRef.GetImage();
    if (shared.GetImage() == nullptr) return Fail("Ref Image not found: " + target);
    record->mImage = shared;
    return true;
}

// Tries the shared images, then the data cache, then a real load, and stops at the first hit. Only
// the last step is given isNew to set. With no app the handle is empty, which DoLoadImage reports
// as a failed load.
SharedImageHandle ResourceManager::FindOrLoadImage(ImageRes* record, bool* isNew, bool* fromCache) {
    if (mApp == nullptr) return {};
    const std::string& path = record->mPath;
    const bool isAtlasChild = record->mHasAtlasParent;
    SharedImageHandle handle = mApp->GetSharedImage(path, record->mVariant);
    *fromCache = handle.GetImage() != nullptr;
    // A true fromCache means found in either place, not only in the data cache. Atlas children
    // skip the data cache, as DoLoadImage writes no entry for them.
    if (!*fromCache && !isAtlasChild) {
        if (DeviceImage* cached = DeviceImage::ReadCache(MakeAbsolutePath(path), kCacheOwner)) {
            handle = mApp->SetSharedImage(path, record->mVariant, cached);
            *fromCache = true;
        }
    }
    if (*fromCache) return handle;
    // Loaded for the manager, the image goes to the data cache under the manager's name (below), not by path.
    const bool writeToDataCache = std::exchange(mApp->mWriteToDataCache, false);
    handle = mApp->GetSharedImage(path, record->mVariant, isNew, !record->mNoTriRep, isAtlasChild, record->mAlphaColor);
    mApp->mWriteToDataCache = writeToDataCache;
    return handle;
}

bool ResourceManager::ApplyAlphaImage(ImageRes* record, Image* image) {
    const auto alpha = ImageLib::GetImage(record->mAlphaImage, true, ImageLib::kDefaultSearchOrder);
    if (!alpha) return Fail(FormatString("Failed to load image: %s", record->mAlphaImage));
    if (!ImageLib::MergeAlphaImage(MergeablePixels(image), image->mWidth, image->mHeight, *alpha)) {
        return Fail(FormatString("AlphaImage size mismatch between %s and %s", record->mPath, record->mAlphaImage));
    }
    NoteMerged(image);
    return true;
}

bool ResourceManager::ApplyAlphaGridImage(ImageRes* record, Image* image) {
    const auto grid = ImageLib::GetImage(record->mAlphaGridImage, true, ImageLib::kDefaultSearchOrder);
    if (!grid) return Fail(FormatString("Failed to load image: %s", record->mAlphaGridImage));
    if (!ImageLib::MergeAlphaGrid(MergeablePixels(image), image->mWidth, image->mHeight, record->mRows, record->mCols,
                                  *grid)) {
        return Fail(
            FormatString("GridAlphaImage size mismatch between %s and %s", record->mPath, record->mAlphaGridImage));
    }
    NoteMerged(image);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    Font* font = nullptr;
    if (record->mSysFont) {
        auto* systemFont =
            new SysFont(FontFileName(*record), record->mSize, record->mBold, record->mItalic, record->mUnderline);
        systemFont->mShadow = record->mShadow;
        systemFont->mSecondFlag = false;
        font = systemFont;
    } else {
        font = MakeBitmapFont(record);
        // MakeBitmapFont and PrepareBitmapFont have called Fail with their own message by now, so
        // only the result is passed on. When PrepareBitmapFont returns false it has also deleted
        // the font.
        if (font == nullptr) return false;
        if (!PrepareBitmapFont(record, font)) return false;
    }
    record->mFont = font;
    record->WriteGlobal<Font*>(font);
    record->ApplyConfig();
    ResourceLoaded(record);
    return true;
}

// With mCurArtRes at 768 the attribute looked up is "path768"; a record without it falls back to
// its plain path. The attribute may itself hold an alias, since MakeBitmapFont tests the name
// returned here.
std::string ResourceManager::FontFileName(const FontRes& record) const {
    const auto found = record.mXMLAttributes.find(FormatWString(L"path%d", mCurArtRes));
    return found != record.mXMLAttributes.end() ? WStringToString(found->second) : record.mPath;
}

// An image path wins over an alias, and an alias over the data cache and the file. Each null
// return has called Fail first. A font whose data did not load still comes back non-null, and
// PrepareBitmapFont finds that out from mLoaded.
Font* ResourceManager::MakeBitmapFont(FontRes* record) {
    const std::string fileName = FontFileName(*record);
    if (!record->mImagePath.empty()) {
        Image* image = mApp != nullptr ? mApp->GetImage(record->mImagePath, true, true, false) : nullptr;
        if (image == nullptr) {
            Fail(FormatString("Failed to load image: %s", record->mImagePath));
            return nullptr;
        }
        record->mImage.reset(image);
        return new ImageFont(image, fileName);
    }
    if (IsAlias(fileName)) {
        const std::string target = AliasTarget(fileName);
        record->mResourceRef = GetFontRef(target);
        Font* source = record->mResourceRef.GetFont();
        if (source == nullptr) {
            Fail("Ref Font not found: " + target);
            return nullptr;
        }
        // A copy is needed because PrepareBitmapFont clears the tags and applies this record's
        // config, which would alter the target's own font if the object were shared.
        return source->Duplicate();
    }
    const std::string absolutePath = MakeAbsolutePath(fileName);
    if (ImageFont* cached = ImageFont::ReadFromDataCache(absolutePath, kCacheOwner)) return cached;
    auto* font = new ImageFont(mApp, fileName, std::string());
    font->WriteToDataCache(absolutePath, kCacheOwner);
    return font;
}

bool ResourceManager::PrepareBitmapFont(FontRes* record, Font* font) {
    ImageFont* bitmapFont = font->AsImageFont();
    if (bitmapFont == nullptr) return true;
    if (!bitmapFont->mFontData->mLoaded) {
        // The record gets the font only further down, so nothing else would free it here. The
        // caller must not use the pointer after a false result.
        delete font;
        return Fail(FormatString("Failed to load font: %s", FontFileName(*record)));
    }
    // The record's tags replace whatever the font carried, a duplicated source's included, and the font is
    // prepared with them before it is published.
    bitmapFont->mTags.clear();
    bitmapFont->mLayersValid = false;
    record->mFont = font;
    record->ApplyConfig();
    return true;
}

bool ResourceManager::DoLoadVornAnim(VornAnimRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    auto anim = std::make_unique<VornAnim>(0, nullptr);
    // Until the game sets the base resolution the art is taken as authored for the art in use.
    const float ratio = mBaseArtRes != 0 ? static_cast<float>(mCurArtRes) / static_cast<float>(mBaseArtRes) : 1.0f;
    anim->drawScale = ratio;
    anim->imageScale = ratio;
    anim->LoadWithMod(record->mPath, false);
    // Success is judged by the error text alone. On failure the local pointer frees the animation,
    // and the record and its global keep what they had.
    if (!anim->errorText.empty()) {
        return Fail("VornAnim loading error: " + anim->errorText + " on file " + record->mPath);
    }
    record->mVornAnim = std::move(anim);
    // The pointer is read from the record because anim is null after the move.
    record->WriteGlobal<VornAnim*>(record->mVornAnim.get());
    return true;
}

bool ResourceManager::DoLoadPIEffect(PIEffectRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    auto effect = std::make_unique<PIEffect>();
    effect->LoadEffect(record->mPath);
    if (!effect->mError.empty()) {
        return Fail("PIEffect loading error: " + effect->mError + " on file " + record->mPath);
    }
    record->mPIEffect = std::move(effect);
    record->WriteGlobal<PIEffect*>(record->mPIEffect.get());
    return true;
}

// Unlike the animation and effect loaders, this one goes by the return value of the load. The
// record takes the definition only after a good load, and the global then points at an object the
// record owns.
bool ResourceManager::DoLoadRenderEffect(RenderEffectRes* record) {
    const ScopedCritSect lock(mLoadCrit);
    auto definition = std::make_unique<RenderEffectDefinition>();
    if (!definition->LoadFromFile(record->mPath, record->mSrcFilePath)) {
        return Fail("RenderEffect loading error on file " + record->mPath);
    }
    record->mRenderEffectDefinition = std::move(definition);
    record->WriteGlobal<RenderEffectDefinition*>(record->mRenderEffectDefinition.get());
    return true;
}

}  // namespace Kavo
