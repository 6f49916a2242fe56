#include "tools/bake/Bake.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/PakInterface.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/resources/NameTrie.h"
#include "framework/resources/ResourceRecords.h"
#include "tools/bake/BundleWriter.h"
#include "tools/bake/FontStage.h"
#include "tools/bake/ManifestScan.h"
#include "tools/bake/Pixels.h"

namespace bake {

namespace fs = std::filesystem;
using Kavo::ResourceManager;
using Kavo::Bundle::PixelFormat;

namespace {

constexpr char kManifestName[] = "resources.xml";
constexpr char kPropertiesFolder[] = "properties";
constexpr char kBundleName[] = "main.rsb";
constexpr int32_t kDiskOnly = static_cast<int32_t>(PakSearchOrder::DiskOnly);

/// Image attributes the bundle cannot carry, each refused when true.
constexpr const wchar_t* kRefusedImageFlags[] = {L"cubemap",  L"volumemap", L"a4r4g4b4",    L"a8r8g8b8",
                                                 L"dither16", L"ddsurface", L"minsubdivide"};
/// Image attributes the compiled records carry as text pairs.
constexpr const char* kImagePairKeys[] = {"anim", "framedelay", "begindelay", "enddelay", "perframedelay", "framemap"};

/// The baker's view of one manifest: the game's reader filled the manager; the rest is read around it.
class Baker {
public:
    Baker(fs::path content, fs::path output) : mContent(std::move(content)), mOutput(std::move(output)) {}

    bool Run(std::string* error);

private:
    bool Refuse(const ResourceManager::BaseRes& record, const std::string& reason);
    bool Refuse(const std::string& reason);
    bool CheckRecord(const ResourceManager::BaseRes& record);
    bool CheckNames();
    bool PlanGroups();
    bool PlanGroup(const std::string& name, GroupPlan* group);
    bool AddImage(const ResourceManager::ImageRes& image, GroupPlan* group);
    /// The picture of the path with its "_name" alpha image, as the game's loader reads it from loose files; the
    /// files it may open are copied to the output.
    std::unique_ptr<ImageLib::Image> LoadImage(const std::string& path, const ResourceManager::BaseRes& record);
    std::optional<std::vector<uint8_t>> ReadContent(const std::string& path, const ResourceManager::BaseRes& record);
    bool PlanComposites();
    uint32_t PlanRecord(const ResourceManager::BaseRes* record);
    bool WriteOutputs(const std::vector<uint8_t>& bundle);
    bool Replace(const fs::path& path, const std::vector<uint8_t>& bytes);

    fs::path mContent;
    fs::path mOutput;
    std::string mError;
    ResourceManager mManager{nullptr};
    ManifestScan mScan;
    BundlePlan mPlan;
    std::map<std::string, uint32_t> mGroupIndex;
    std::map<const ResourceManager::BaseRes*, uint32_t> mRecordIndex;
    std::set<std::string> mLooseFiles;  // relative paths, '/' separators
    GeneratedFiles mGenerated;          // written beside the loose files; read in place of content files
};

std::string DiskPath(const std::string& path) {
    std::string disk = path;
    std::replace(disk.begin(), disk.end(), '\\', '/');
    return disk;
}

bool AttributeTrue(const ResourceManager::BaseRes& record, const wchar_t* name) {
    const auto it = record.mXMLAttributes.find(name);
    if (it == record.mXMLAttributes.end()) return false;
    const std::string value = Kavo::StringToLower(Kavo::WStringToString(it->second));
    return value.empty() || value == "true" || value == "1";
}

std::optional<std::string> Attribute(const ResourceManager::BaseRes& record, const wchar_t* name) {
    const auto it = record.mXMLAttributes.find(name);
    if (it == record.mXMLAttributes.end()) return std::nullopt;
    return Kavo::WStringToString(it->second);
}

bool FitsInt16(int32_t value) {
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

bool Baker::Refuse(const std::string& reason) {
    if (mError.empty()) mError = reason;
    return false;
}

bool Baker::Refuse(const ResourceManager::BaseRes& record, const std::string& reason) {
    return Refuse(record.mId + " (" + record.mPath + "): " + reason);
}

bool Baker::Run(std::string* error) {
    const bool baked = [&] {
        if (!BakeFonts(mContent, &mGenerated, &mError)) return false;
        const std::string manifest = (mContent / kManifestName).string();
        if (!mManager.ParseResourcesFile(manifest)) return Refuse(mManager.GetErrorText());
        if (!ScanManifest(manifest, &mScan, &mError)) return false;
        if (!CheckNames()) return false;
        for (const auto& table : mManager.mResMaps) {
            for (const auto& [id, record] : table) {
                if (!CheckRecord(*record)) return false;
            }
        }
        if (!PlanGroups() || !PlanComposites()) return false;
        auto bundle = WriteBundle(mPlan, &mError);
        return bundle && WriteOutputs(*bundle);
    }();
    if (!baked) *error = mError;
    return baked;
}

bool Baker::CheckNames() {
    for (const auto& [name, entries] : mManager.mCompositeResGroupMap) {
        if (name.size() > Kavo::Bundle::kMaxNameLength) return Refuse("composite " + name + ": its name is too long");
        for (const ResourceManager::SubGroup& entry : entries) {
            if (entry.mGroupName.empty()) return Refuse("composite " + name + ": a Group has no id");
        }
        if (entries.size() > Kavo::Bundle::kMaxCompositeEntries) {
            return Refuse("composite " + name + ": more groups than a composite holds");
        }
    }
    for (const auto& [name, records] : mManager.mResGroupMap) {
        if (name.size() > Kavo::Bundle::kMaxNameLength) return Refuse("group " + name + ": its name is too long");
    }
    return true;
}

bool Baker::CheckRecord(const ResourceManager::BaseRes& record) {
    if (record.mFromProgram) return Refuse(record, "program-made resources cannot be baked");
    if (record.mType == Kavo::ResType_Font) {
        const auto& font = static_cast<const ResourceManager::FontRes&>(record);
        if (font.mSysFont) return Refuse(record, "system fonts cannot be baked");
        for (const auto& [name, value] : record.mXMLAttributes) {
            const bool resolutionPath =
                name.size() > 4 && name.starts_with(L"path") && std::all_of(name.begin() + 4, name.end(), iswdigit);
            if (resolutionPath) return Refuse(record, "fonts with a path per art resolution cannot be baked");
        }
    }
    if (record.mType != Kavo::ResType_Image) return true;
    const auto& image = static_cast<const ResourceManager::ImageRes&>(record);
    if (!image.mVariant.empty()) return Refuse(record, "image variants cannot be baked");
    for (const wchar_t* flag : kRefusedImageFlags) {
        if (AttributeTrue(record, flag)) return Refuse(record, Kavo::WStringToString(flag) + " cannot be baked");
    }
    for (const int32_t value : {image.mOffset.x, image.mOffset.y, image.mAtlasX, image.mAtlasY, image.mAtlasW,
                                image.mAtlasH, image.mRows, image.mCols}) {
        if (!FitsInt16(value)) return Refuse(record, "a value does not fit in 16 bits");
    }
    return true;
}

std::optional<std::vector<uint8_t>> Baker::ReadContent(const std::string& path,
                                                       const ResourceManager::BaseRes& record) {
    const auto generated = mGenerated.find(DiskPath(path));
    if (generated != mGenerated.end()) return generated->second;
    std::ifstream file(mContent / DiskPath(path), std::ios::binary);
    if (!file) {
        Refuse(record, "missing file " + path);
        return std::nullopt;
    }
    mLooseFiles.insert(DiskPath(path));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::unique_ptr<ImageLib::Image> Baker::LoadImage(const std::string& path, const ResourceManager::BaseRes& record) {
    const std::string relative = DiskPath(path);
    auto image = ImageLib::GetImage((mContent / relative).string(), true, kDiskOnly);
    if (!image) {
        Refuse(record, "no image can be read from " + path);
        return nullptr;
    }
    for (const std::string& name : ImageLib::FileNamesOf(relative, true)) {
        if (fs::is_regular_file(mContent / name)) mLooseFiles.insert(name);
    }
    return image;
}

bool Baker::AddImage(const ResourceManager::ImageRes& image, GroupPlan* group) {
    const auto formatName = Attribute(image, L"format");
    const auto format = ParsePixelFormat(formatName.value_or(""));
    if (!format) return Refuse(image, "unknown format " + *formatName);
    auto picture = LoadImage(image.mPath, image);
    if (!picture) return false;
    if (!image.mAlphaImage.empty()) {
        auto alpha = LoadImage(image.mAlphaImage, image);
        if (!alpha) return false;
        if (!ImageLib::MergeAlphaImage(picture->GetBits(), picture->mWidth, picture->mHeight, *alpha)) {
            return Refuse(image, "AlphaImage size mismatch between " + image.mPath + " and " + image.mAlphaImage);
        }
    }
    if (!image.mAlphaGridImage.empty()) {
        auto grid = LoadImage(image.mAlphaGridImage, image);
        if (!grid) return false;
        if (!ImageLib::MergeAlphaGrid(picture->GetBits(), picture->mWidth, picture->mHeight, image.mRows, image.mCols,
                                      *grid)) {
            return Refuse(image,
                          "GridAlphaImage size mismatch between " + image.mPath + " and " + image.mAlphaGridImage);
        }
    }
    const RgbaImage pixels = ToRgba(*picture);
    const auto info = Kavo::Bundle::DescribeFormat(static_cast<uint32_t>(*format));
    if (info->tiled && (pixels.width % Kavo::Bundle::kTileSide != 0 || pixels.height % Kavo::Bundle::kTileSide != 0)) {
        return Refuse(image, "a tiled image must be a whole number of 32-pixel tiles");
    }
    StreamImage stream;
    stream.key = Kavo::NameTrie::FileKey(image.mPath + Kavo::Bundle::kImageEntrySuffix);
    if (stream.key.size() > Kavo::NameTrie::kMaxFileNameLength) return Refuse(image, "the path is too long");
    stream.record = {pixels.width, pixels.height, pixels.width * info->bytesPerPixel, static_cast<uint32_t>(*format)};
    stream.pixels = PackPixels(pixels, *format);
    group->images.push_back(std::move(stream));
    return true;
}

bool Baker::PlanGroup(const std::string& name, GroupPlan* group) {
    group->name = name;
    group->compressed = mScan.uncompressedGroups.count(name) == 0;
    const auto list = mManager.mResGroupMap.find(name);
    if (list == mManager.mResGroupMap.end()) return true;
    std::set<std::string> packed;
    for (const ResourceManager::BaseRes* record : list->second) {
        if (record->mPath.starts_with('!')) continue;  // an alias: its target carries the data
        if (record->mType == Kavo::ResType_Image) {
            const auto& image = static_cast<const ResourceManager::ImageRes&>(*record);
            // An atlas child is cut from its sheet's pixels; its path names no file of its own.
            if (image.mHasAtlasParent) continue;
            if (!AddImage(image, group)) return false;
            continue;
        }
        auto bytes = ReadContent(record->mPath, *record);
        if (!bytes) return false;
        const std::string key = Kavo::NameTrie::FileKey(record->mPath);
        if (key.size() > Kavo::NameTrie::kMaxFileNameLength) return Refuse(*record, "the path is too long");
        if (packed.insert(key).second) group->files.push_back({key, std::move(*bytes)});
        // A baked font's compiled twin travels with its description.
        const auto twin = mGenerated.find(DiskPath(record->mPath) + Kavo::ImageFont::kCompiledExtension);
        if (record->mType == Kavo::ResType_Font && twin != mGenerated.end()) {
            const std::string twinKey = Kavo::NameTrie::FileKey(twin->first);
            if (packed.insert(twinKey).second) group->files.push_back({twinKey, twin->second});
        }
    }
    return true;
}

bool Baker::PlanGroups() {
    std::set<std::string> names;
    for (const auto& [name, records] : mManager.mResGroupMap) names.insert(name);
    for (const auto& [name, entries] : mManager.mCompositeResGroupMap) {
        for (const ResourceManager::SubGroup& entry : entries) names.insert(entry.mGroupName);
    }
    std::set<std::string> stored;
    for (const std::string& name : names) {
        if (name.size() > Kavo::Bundle::kMaxNameLength) return Refuse("group " + name + ": its name is too long");
        std::string key = name;
        for (char& c : key) c = static_cast<char>(Kavo::NameTrie::StoredChar(c));
        if (!stored.insert(key).second) return Refuse("group " + name + ": another group differs from it only in case");
        mGroupIndex[name] = static_cast<uint32_t>(mPlan.groups.size());
        mPlan.groups.emplace_back();
        if (!PlanGroup(name, &mPlan.groups.back())) return false;
    }
    return true;
}

uint32_t Baker::PlanRecord(const ResourceManager::BaseRes* record) {
    const auto [it, added] = mRecordIndex.try_emplace(record, static_cast<uint32_t>(mPlan.records.size()));
    if (!added) return it->second;
    RecordPlan plan;
    plan.kind = static_cast<int16_t>(record->mType);
    plan.id = record->mId;
    plan.path = record->mPath;
    auto pair = [&](const char* key, const std::optional<std::string>& value) {
        if (value) plan.pairs.emplace_back(key, value->empty() ? std::nullopt : value);
    };
    switch (record->mType) {
        case Kavo::ResType_Image: {
            const auto& image = static_cast<const ResourceManager::ImageRes&>(*record);
            // The frame attributes count only on an animated image, as the manifest reader has it.
            if (image.mAnimInfo.mType != Kavo::AnimType::None) {
                for (const char* key : kImagePairKeys) pair(key, Attribute(image, Kavo::StringToWString(key).c_str()));
            }
            if (AttributeTrue(image, L"nobits") || AttributeTrue(image, L"nobits3d"))
                plan.pairs.emplace_back("nobits", "true");
            ImageBlockPlan block;
            block.flags = static_cast<uint16_t>((image.mNoTriRep ? Kavo::Bundle::kBlockNoTriRep : 0) |
                                                (image.mIsAtlas ? Kavo::Bundle::kBlockAtlas : 0) |
                                                (image.mHasAtlasParent ? Kavo::Bundle::kBlockHasParent : 0));
            block.x = static_cast<int16_t>(image.mOffset.x);
            block.y = static_cast<int16_t>(image.mOffset.y);
            block.atlasX = static_cast<int16_t>(image.mAtlasX);
            block.atlasY = static_cast<int16_t>(image.mAtlasY);
            block.atlasW = static_cast<int16_t>(image.mAtlasW);
            block.atlasH = static_cast<int16_t>(image.mAtlasH);
            block.rows = static_cast<int16_t>(image.mRows);
            block.cols = static_cast<int16_t>(image.mCols);
            block.parent = image.mAtlasParent;
            plan.block = block;
            break;
        }
        case Kavo::ResType_Sound:
            pair("volume", Attribute(*record, L"volume"));
            pair("pan", Attribute(*record, L"pan"));
            break;
        case Kavo::ResType_Font:
            pair("image", Attribute(*record, L"image"));
            pair("tags", Attribute(*record, L"tags"));
            break;
        default:
            break;
    }
    mPlan.records.push_back(std::move(plan));
    return it->second;
}

bool Baker::PlanComposites() {
    // The definition area holds only composites: a group no composite lists becomes one of its own name.
    std::set<std::string> listed;
    std::map<std::string, std::vector<MemberPlan>> composites;
    auto member = [&](const std::string& group, int32_t artRes, int32_t locale) {
        MemberPlan plan{mGroupIndex.at(group), artRes, locale, {}};
        const auto list = mManager.mResGroupMap.find(group);
        if (list != mManager.mResGroupMap.end()) {
            for (const ResourceManager::BaseRes* record : list->second) plan.records.push_back(PlanRecord(record));
        }
        return plan;
    };
    for (const auto& [name, entries] : mManager.mCompositeResGroupMap) {
        for (const ResourceManager::SubGroup& entry : entries) {
            composites[name].push_back(member(entry.mGroupName, entry.mArtRes, entry.mLocSet));
            listed.insert(entry.mGroupName);
        }
    }
    for (const auto& [name, index] : mGroupIndex) {
        if (listed.count(name) == 0 && composites.count(name) == 0) composites[name].push_back(member(name, 0, 0));
    }
    for (auto& [name, members] : composites) mPlan.composites.push_back({name, std::move(members)});
    return true;
}

bool Baker::Replace(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (Kavo::ReplaceFile(path.string(), bytes.data(), bytes.size())) return true;
    return Refuse(path.string() + ": cannot be written");
}

bool Baker::WriteOutputs(const std::vector<uint8_t>& bundle) {
    for (const std::string& relative : mLooseFiles) {
        std::ifstream file(mContent / relative, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!Replace(mOutput / relative, bytes)) return false;
    }
    for (const auto& [relative, bytes] : mGenerated) {
        if (!Replace(mOutput / relative, bytes)) return false;
    }
    // The resource folder's properties are the bake's: the content's own files, then the written manifest.
    const fs::path properties = mContent / kPropertiesFolder;
    if (fs::is_directory(properties)) {
        for (const auto& entry : fs::recursive_directory_iterator(properties)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (!Replace(mOutput / fs::relative(entry.path(), mContent), bytes)) return false;
        }
    }
    const std::vector<uint8_t> manifest(mScan.manifest.begin(), mScan.manifest.end());
    if (!Replace(mOutput / kPropertiesFolder / kManifestName, manifest)) return false;
    return Replace(mOutput / kBundleName, bundle);
}

}  // namespace

bool Bake(const std::string& contentFolder, const std::string& outputFolder, std::string* error) {
    Baker baker(contentFolder, outputFolder);
    return baker.Run(error);
}

}  // namespace bake
