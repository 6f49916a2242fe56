/*
 * Bakes in two halves: everything is read, checked and planned in memory, and the output folder is
 * first written to once the bundle's bytes exist. Run fixes the order: generated files, then the
 * catalogue, which takes the font sheets, then the manifests, the checks on names and records, the
 * group and composite plans, and the writing. The steps share the Baker's members: the manager's
 * records feed the plan, and reading a content file for the bundle also notes it for the loose
 * copy. A step that fails leaves its reason in mError and returns false, which ends the run.
 */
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
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/resources/NameTrie.h"
#include "framework/resources/ResourceRecords.h"
#include "tools/bake/AnimStage.h"
#include "tools/bake/BundleWriter.h"
#include "tools/bake/CatalogueContent.h"
#include "tools/bake/CatalogueSources.h"
#include "tools/bake/EffectStage.h"
#include "tools/bake/FontStage.h"
#include "tools/bake/ManifestScan.h"
#include "tools/bake/ParticleStage.h"
#include "tools/bake/Pixels.h"

namespace bake {

namespace fs = std::filesystem;
using Kavo::ResourceManager;
using Kavo::Bundle::PixelFormat;

namespace {

// The name serves twice: for the manifest read from the top of the content folder, and for the one
// written under kPropertiesFolder in the output.
constexpr char kManifestName[] = "resources.xml";
constexpr char kPropertiesFolder[] = "properties";
constexpr char kLevelsFolder[] = "levels";
constexpr char kBundleName[] = "main.rsb";
/// Where the loose pictures lie: every file there is one this bake copies, so that one it no longer copies (a picture
/// back on its page, or gone from the content) is an earlier bake's and goes.
constexpr char kLoosePicturesFolder[] = "images";
constexpr int32_t kDiskOnly = static_cast<int32_t>(PakSearchOrder::DiskOnly);
constexpr char kMissingListSuffix[] = "-missing.txt";

/// Image attributes the bundle cannot carry, each refused when true.
constexpr const wchar_t* kRefusedImageFlags[] = {L"cubemap",  L"volumemap", L"a4r4g4b4",    L"a8r8g8b8",
                                                 L"dither16", L"ddsurface", L"minsubdivide"};
/// Image attributes the compiled records carry as text pairs.
constexpr const char* kImagePairKeys[] = {"anim", "framedelay", "begindelay", "enddelay", "perframedelay", "framemap"};

/// The baker's view of one manifest: the game's reader filled the manager; the rest is read around it.
class Baker {
public:
    Baker(fs::path content, fs::path output, BakeOptions options)
        : mContent(std::move(content)), mOutput(std::move(output)), mOptions(std::move(options)) {}

    bool Run(BakeReport* report, std::string* error);

private:
    bool Refuse(const ResourceManager::BaseRes& record, const std::string& reason);
    bool Refuse(const std::string& reason);
    /// Reads the catalogue's sections and then the content's manifest into the manager.
    bool ReadManifests(const std::string& manifest);
    /// The content's manifest may not declare a group or an id of the catalogue's.
    bool CheckAgainstCatalogue(const std::string& manifest);
    bool CheckRecord(const ResourceManager::BaseRes& record);
    bool CheckNames();
    bool PlanGroups();
    bool PlanGroup(const std::string& name, GroupPlan* group);
    bool AddImage(const ResourceManager::ImageRes& image, GroupPlan* group);
    /// The content's picture of an image record, with its alpha images merged.
    std::unique_ptr<ImageLib::Image> LoadPicture(const ResourceManager::ImageRes& image);
    /// The picture of the path with its "_name" alpha image, as the game's loader reads it from loose files; the
    /// files it may open are copied to the output.
    std::unique_ptr<ImageLib::Image> LoadImage(const std::string& path, const ResourceManager::BaseRes& record);
    std::optional<std::vector<uint8_t>> ReadContent(const std::string& path, const ResourceManager::BaseRes& record);
    bool PlanComposites();
    uint32_t PlanRecord(const ResourceManager::BaseRes* record);
    bool WriteOutputs(const std::vector<uint8_t>& bundle);
    void RemoveStalePictures();
    bool WriteMissingList();
    bool Replace(const fs::path& path, const std::vector<uint8_t>& bytes);

    fs::path mContent;
    fs::path mOutput;
    BakeOptions mOptions;
    std::string mError;
    ResourceManager mManager{nullptr};
    ManifestScan mScan;
    // PlanGroups fills the groups, PlanComposites the records and composites, and WriteBundle
    // reads them together. They refer to each other by index, so entries are appended and must not
    // be moved or erased afterwards.
    BundlePlan mPlan;
    // Group name to its position in mPlan.groups. PlanGroups enters each group, also one that only
    // a composite names, so the at() in PlanComposites finds it.
    std::map<std::string, uint32_t> mGroupIndex;
    // Keyed by the record's address, so the manager must keep its records in place for the whole
    // run. The order of addresses does not reach the output, because the map is looked up and not
    // walked.
    std::map<const ResourceManager::BaseRes*, uint32_t> mRecordIndex;
    // Filled by ReadContent and LoadImage while the groups are planned, so WriteOutputs has to
    // come after PlanGroups. An entry is joined to the content folder for reading and to the
    // output folder for writing.
    std::set<std::string> mLooseFiles;  // relative paths, '/' separators
    GeneratedFiles mGenerated;          // written beside the loose files; read in place of content files
    FontSheets mFontSheets;
    // Has to live until WriteOutputs is done: AddImage borrows its pages for the bundle, and
    // WriteOutputs encodes the same pages as loose PNG files.
    CatalogueBake mCatalogue;
    EffectReport mEffects;
};

// Manifest paths may use '\', while mLooseFiles, mGenerated and the catalogue's pages are searched
// by '/'. Each path goes through here before such a lookup, or "images\a" would miss the entry
// "images/a".
std::string DiskPath(const std::string& path) {
    std::string disk = path;
    std::replace(disk.begin(), disk.end(), '\\', '/');
    return disk;
}

// Being present is enough: an empty value counts as true, as do "true" in any case and "1".
// Another value such as "yes" is false, and so is a missing attribute.
bool AttributeTrue(const ResourceManager::BaseRes& record, const wchar_t* name) {
    const auto it = record.mXMLAttributes.find(name);
    if (it == record.mXMLAttributes.end()) return false;
    const std::string value = Kavo::StringToLower(Kavo::WStringToString(it->second));
    return value.empty() || value == "true" || value == "1";
}

// Keeps a missing attribute (nullopt) apart from one present with an empty value. PlanRecord
// depends on the difference: the first gives no pair, the second a pair without a value.
std::optional<std::string> Attribute(const ResourceManager::BaseRes& record, const wchar_t* name) {
    const auto it = record.mXMLAttributes.find(name);
    if (it == record.mXMLAttributes.end()) return std::nullopt;
    return Kavo::WStringToString(it->second);
}

/// The file a record's resource is read from: its path, or for a sound named without an extension the path with
/// the one the game's sound manager adds.
std::string FileOf(const ResourceManager::BaseRes& record) {
    // The separators are converted before the extension is looked for. Otherwise, where '\' is no
    // separator, "a.b\hit" would seem to have the extension ".b\hit" and get none added.
    const bool bareSound = record.mType == Kavo::ResType_Sound && !fs::path(DiskPath(record.mPath)).has_extension();
    return bareSound ? record.mPath + kSoundExtension : record.mPath;
}

/// Whether the file holds exactly these bytes; false when it is missing or cannot be read.
bool SameBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code failed;
    // The size is compared first, so a file of another length is not read at all. A missing file
    // sets the error code and ends here too.
    if (fs::file_size(path, failed) != bytes.size() || failed) return false;
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> held(bytes.size());
    file.read(reinterpret_cast<char*>(held.data()), static_cast<std::streamsize>(held.size()));
    // A short read leaves zeros at the end of the buffer, so the count is checked as well as the
    // bytes.
    return file.gcount() == static_cast<std::streamsize>(held.size()) && held == bytes;
}

bool FitsInt16(int32_t value) {
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

// The first reason stays. A function deep in the plan can name the exact file, and a caller that
// refuses afterwards does not cover it. The result is false in each case, so that a check can
// refuse and return in one statement.
bool Baker::Refuse(const std::string& reason) {
    if (mError.empty()) mError = reason;
    return false;
}

bool Baker::Refuse(const ResourceManager::BaseRes& record, const std::string& reason) {
    return Refuse(record.mId + " (" + record.mPath + "): " + reason);
}

bool Baker::Run(BakeReport* report, std::string* error) {
    // The steps sit in a lambda so that each can leave early while the report below is still
    // filled.
    const bool baked = [&] {
        // The three stages come first because they fill mGenerated, which is handed to
        // PrepareCatalogue and later searched by ReadContent and PlanGroup. A generated file named
        // in the manifest would otherwise be looked for in the content folder and refused as
        // missing.
        if (!BakeFonts(mContent, &mGenerated, &mFontSheets, &mError)) return false;
        if (!BakeParticles(mContent, &mGenerated, &mError)) return false;
        if (!BakeAnimations(mContent, &mGenerated, &mError)) return false;
        const std::string manifest = (mContent / kManifestName).string();
        if (!mOptions.catalogue.empty() &&
            !PrepareCatalogue(mOptions.catalogue, mContent, mGenerated, mFontSheets, &mCatalogue, &mError)) {
            return false;
        }
        if (!ReadManifests(manifest)) return false;
        if (!CheckNames()) return false;
        // The records of every table are checked before planning starts, because PlanRecord
        // narrows image values to 16 bits without looking at them again.
        for (const auto& table : mManager.mResMaps) {
            for (const auto& [id, record] : table) {
                if (!CheckRecord(*record)) return false;
            }
        }
        if (!PlanGroups() || !PlanComposites()) return false;
        // The bundle is built whole in memory. A refusal up to this point leaves the output folder
        // as it was, since no earlier step is given its path.
        auto bundle = WriteBundle(mPlan, &mError);
        if (!bundle || !WriteOutputs(*bundle)) return false;
        // The effects stay outside the bundle: BakeEffects takes the two folders and adds nothing
        // to mPlan. The missing list comes last, so it is written when all the rest has succeeded.
        return BakeEffects(mContent, mOutput, &mEffects, &mError) && WriteMissingList();
    }();
    if (!baked) *error = mError;
    // Filled on failure too, with whatever the steps had gathered by then, so the counts mean
    // something to the caller only together with a true result.
    report->withCatalogue = !mOptions.catalogue.empty();
    report->missing = mCatalogue.missing.size();
    report->wanted = mCatalogue.wanted;
    report->leftOff = mCatalogue.leftOff;
    report->missingDefinitions = mEffects.missing;
    report->wantedDefinitions = mEffects.wanted;
    return baked;
}

bool Baker::ReadManifests(const std::string& manifest) {
    std::vector<ManifestSource> sources;
    if (!mOptions.catalogue.empty()) {
        // Has to happen before the catalogue's sections are parsed: once both manifests lie in one
        // manager, a group or an id no longer tells which of them declared it.
        if (!CheckAgainstCatalogue(manifest)) return false;
        // The catalogue's sections come first, so that the defaults the content's sections set stay their own.
        if (!mManager.ParseResourcesText(mCatalogue.manifest)) {
            return Refuse("the catalogue's sections: " + mManager.GetErrorText());
        }
        sources.push_back({"the catalogue's sections", mCatalogue.manifest});
    }
    if (!mManager.ParseResourcesFile(manifest)) return Refuse(mManager.GetErrorText());
    sources.push_back({manifest, std::nullopt});
    // The scan gets the sources in the order the manager parsed them, the catalogue's first. A
    // change to one order has to be made to the other.
    return ScanManifest(sources, &mScan, &mError);
}

bool Baker::CheckAgainstCatalogue(const std::string& manifest) {
    // A second manager that reads the content's manifest alone and is dropped at the end. Nothing
    // it holds reaches the plan, so its records must not be kept.
    ResourceManager own(nullptr);
    if (!own.ParseResourcesFile(manifest)) return Refuse(own.GetErrorText());
    auto catalogueGroup = [&](const std::string& name) {
        return mCatalogue.groupNames.count(name) != 0
                   ? Refuse(std::string(kManifestName) + ": the group " + name + " is the catalogue's")
                   : true;
    };
    for (const auto& [name, records] : own.mResGroupMap) {
        if (!catalogueGroup(name)) return false;
    }
    // Composites are held against the same set as plain groups, so a content composite may not
    // take the name of a catalogue group either.
    for (const auto& [name, entries] : own.mCompositeResGroupMap) {
        if (!catalogueGroup(name)) return false;
    }
    for (const auto& table : own.mResMaps) {
        for (const auto& [id, record] : table) {
            // The id is compared up to its first '|': "LOGO|768" is checked as "LOGO". Without a
            // '|' find gives npos, and substr keeps the whole id.
            const std::string name = id.substr(0, id.find('|'));
            if (mCatalogue.idNames.count(name) != 0) {
                return Refuse(std::string(kManifestName) + ": the id " + name + " is the catalogue's");
            }
        }
    }
    return true;
}

// Sets the bounds WriteBundle relies on: it copies names into fixed fields and composite entries
// into a fixed record without a check of its own. A name of exactly kMaxNameLength characters
// passes, one more is refused.
bool Baker::CheckNames() {
    for (const auto& [name, entries] : mManager.mCompositeResGroupMap) {
        if (name.size() > Kavo::Bundle::kMaxNameLength) return Refuse("composite " + name + ": its name is too long");
        for (const ResourceManager::SubGroup& entry : entries) {
            // Left in, such an entry would become a group with an empty name in PlanGroups, which
            // gathers every name the composites list.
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

// Refuses what the plan could not express, so that the bake stops with the resource's name instead
// of dropping a property without a word. Types other than fonts and images need only not be
// program-made.
bool Baker::CheckRecord(const ResourceManager::BaseRes& record) {
    if (record.mFromProgram) return Refuse(record, "program-made resources cannot be baked");
    if (record.mType == Kavo::ResType_Font) {
        const auto& font = static_cast<const ResourceManager::FontRes&>(record);
        if (font.mSysFont) return Refuse(record, "system fonts cannot be baked");
        // Looks for "path" followed by digits alone: "path768" is refused, while plain "path"
        // fails the length test and "pathname" the digit test, so both pass.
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
    // PlanRecord casts these eight values to int16_t. 32767 passes; 32768 would come out of the
    // cast as -32768, so it is refused here.
    for (const int32_t value : {image.mOffset.x, image.mOffset.y, image.mAtlasX, image.mAtlasY, image.mAtlasW,
                                image.mAtlasH, image.mRows, image.mCols}) {
        if (!FitsInt16(value)) return Refuse(record, "a value does not fit in 16 bits");
    }
    return true;
}

std::optional<std::vector<uint8_t>> Baker::ReadContent(const std::string& path,
                                                       const ResourceManager::BaseRes& record) {
    // Generated bytes win over a content file of the same path. They are not added to mLooseFiles,
    // because WriteOutputs writes all of mGenerated by itself.
    const auto generated = mGenerated.find(DiskPath(path));
    if (generated != mGenerated.end()) return generated->second;
    std::ifstream file(mContent / DiskPath(path), std::ios::binary);
    if (!file) {
        Refuse(record, "missing file " + path);
        return std::nullopt;
    }
    // Noted only once the file has opened, since WriteOutputs opens each noted path again to copy
    // it. A path read for several records is noted once.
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
    // The picture may come from more than one file, its alpha image among them, so each candidate
    // name that exists in the content is noted for copying. The names are built from the relative
    // path and not the full one, because mLooseFiles is joined to both folders.
    for (const std::string& name : ImageLib::FileNamesOf(relative, true)) {
        if (fs::is_regular_file(mContent / name)) mLooseFiles.insert(name);
    }
    return image;
}

// Both merges change the loaded picture's own bits, the plain alpha image first and the grid after
// it. Null means that the reason has already been given, here or in LoadImage. The alpha sources
// pass through LoadImage as well, so they are copied beside the picture.
std::unique_ptr<ImageLib::Image> Baker::LoadPicture(const ResourceManager::ImageRes& image) {
    auto picture = LoadImage(image.mPath, image);
    if (!picture) return nullptr;
    if (!image.mAlphaImage.empty()) {
        auto alpha = LoadImage(image.mAlphaImage, image);
        if (!alpha) return nullptr;
        if (!ImageLib::MergeAlphaImage(picture->GetBits(), picture->mWidth, picture->mHeight, *alpha)) {
            Refuse(image, "AlphaImage size mismatch between " + image.mPath + " and " + image.mAlphaImage);
            return nullptr;
        }
    }
    if (!image.mAlphaGridImage.empty()) {
        auto grid = LoadImage(image.mAlphaGridImage, image);
        if (!grid) return nullptr;
        if (!ImageLib::MergeAlphaGrid(picture->GetBits(), picture->mWidth, picture->mHeight, image.mRows, image.mCols,
                                      *grid)) {
            Refuse(image, "GridAlphaImage size mismatch between " + image.mPath + " and " + image.mAlphaGridImage);
            return nullptr;
        }
    }
    return picture;
}

bool Baker::AddImage(const ResourceManager::ImageRes& image, GroupPlan* group) {
    const auto formatName = Attribute(image, L"format");
    const auto format = ParsePixelFormat(formatName.value_or(""));
    if (!format) return Refuse(image, "unknown format " + *formatName);
    // A page the catalogue made has no file in the content.
    std::unique_ptr<ImageLib::Image> loaded;
    // Borrowed either from the catalogue's page or from `loaded`, which owns a picture read from
    // the content until this function returns.
    const ImageLib::Image* picture = nullptr;
    if (const auto page = mCatalogue.pages.find(DiskPath(image.mPath)); page != mCatalogue.pages.end()) {
        picture = page->second.get();
    } else {
        loaded = LoadPicture(image);
        picture = loaded.get();
    }
    // No reason is given here, as LoadPicture has already refused with the file's name.
    if (!picture) return false;
    const RgbaImage pixels = ToRgba(*picture);
    const auto info = Kavo::Bundle::DescribeFormat(static_cast<uint32_t>(*format));
    // Both sides have to divide evenly: 96 by 64 passes, while 100 by 64 leaves 4 pixels over and
    // is refused.
    if (info->tiled && (pixels.width % Kavo::Bundle::kTileSide != 0 || pixels.height % Kavo::Bundle::kTileSide != 0)) {
        return Refuse(image, "a tiled image must be a whole number of 32-pixel tiles");
    }
    StreamImage stream;
    // The suffix is added before the key is made, so the length check below covers it too.
    stream.key = Kavo::NameTrie::FileKey(image.mPath + Kavo::Bundle::kImageEntrySuffix);
    if (stream.key.size() > Kavo::NameTrie::kMaxFileNameLength) return Refuse(image, "the path is too long");
    // The pitch is the width times the bytes per pixel, with no padding between rows: 64 pixels of
    // 4 bytes give 256. PackPixels gets the same format as the record, and the two must agree.
    stream.record = {pixels.width, pixels.height, pixels.width * info->bytesPerPixel, static_cast<uint32_t>(*format)};
    stream.pixels = PackPixels(pixels, *format);
    group->images.push_back(std::move(stream));
    return true;
}

bool Baker::PlanGroup(const std::string& name, GroupPlan* group) {
    group->name = name;
    group->compressed = mScan.uncompressedGroups.count(name) == 0;
    const auto list = mManager.mResGroupMap.find(name);
    // A group that only a composite names has no list. It stays in the plan with no files or
    // images, so that the composite's index to it holds.
    if (list == mManager.mResGroupMap.end()) return true;
    // Keys already packed in this group. Two records naming one file share a single copy here,
    // while a second group using that file gets a copy of its own.
    std::set<std::string> packed;
    for (const ResourceManager::BaseRes* record : list->second) {
        // Skipped for the data alone: PlanComposites still plans a record for the alias, with its
        // '!' path.
        if (record->mPath.starts_with('!')) continue;  // an alias: its target carries the data
        if (record->mType == Kavo::ResType_Image) {
            const auto& image = static_cast<const ResourceManager::ImageRes&>(*record);
            // An atlas child is cut from its sheet's pixels; its path names no file of its own.
            if (image.mHasAtlasParent) continue;
            if (!AddImage(image, group)) return false;
            continue;
        }
        const std::string file = FileOf(*record);
        auto bytes = ReadContent(file, *record);
        if (!bytes) return false;
        const std::string key = Kavo::NameTrie::FileKey(file);
        if (key.size() > Kavo::NameTrie::kMaxFileNameLength) return Refuse(*record, "the path is too long");
        if (packed.insert(key).second) group->files.push_back({key, std::move(*bytes)});
        // A baked font's compiled twin travels with its description.
        const auto twin = mGenerated.find(DiskPath(record->mPath) + Kavo::ImageFont::kCompiledExtension);
        // Only fonts take a twin along, and only when the font stage made one; a font without it
        // is packed as its description alone. The twin goes through the same key set, so fonts
        // sharing a description do not pack it twice.
        if (record->mType == Kavo::ResType_Font && twin != mGenerated.end()) {
            const std::string twinKey = Kavo::NameTrie::FileKey(twin->first);
            if (packed.insert(twinKey).second) group->files.push_back({twinKey, twin->second});
        }
    }
    return true;
}

bool Baker::PlanGroups() {
    // Gathers the names from both tables once each. The set is sorted, so a group's index follows
    // from the names and not from where the manifest declares them.
    std::set<std::string> names;
    for (const auto& [name, records] : mManager.mResGroupMap) names.insert(name);
    for (const auto& [name, entries] : mManager.mCompositeResGroupMap) {
        for (const ResourceManager::SubGroup& entry : entries) names.insert(entry.mGroupName);
    }
    std::set<std::string> stored;
    for (const std::string& name : names) {
        if (name.size() > Kavo::Bundle::kMaxNameLength) return Refuse("group " + name + ": its name is too long");
        // Names are compared in the form the bundle's name table stores. "Init" and "INIT" would
        // claim one entry there, so the second is refused.
        std::string key = name;
        for (char& c : key) c = static_cast<char>(Kavo::NameTrie::StoredChar(c));
        if (!stored.insert(key).second) return Refuse("group " + name + ": another group differs from it only in case");
        mGroupIndex[name] = static_cast<uint32_t>(mPlan.groups.size());
        mPlan.groups.emplace_back();
        // The pointer into mPlan.groups holds for the call because PlanGroup adds no group; adding
        // one could move the vector's elements.
        if (!PlanGroup(name, &mPlan.groups.back())) return false;
    }
    return true;
}

uint32_t Baker::PlanRecord(const ResourceManager::BaseRes* record) {
    // Takes the next free index before the plan is built. With 5 records planned, a new record
    // gets 5, and a later call for it returns 5 again and adds nothing. The plan is pushed at the
    // end, so nothing between may push another record.
    const auto [it, added] = mRecordIndex.try_emplace(record, static_cast<uint32_t>(mPlan.records.size()));
    if (!added) return it->second;
    RecordPlan plan;
    plan.kind = static_cast<int16_t>(record->mType);
    plan.id = record->mId;
    plan.path = record->mPath;
    // A missing attribute adds no pair. One that is present but empty adds its key without a
    // value, which WriteRecords stores as offset 0.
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
            // Either attribute gives the same single pair, so the compiled record no longer tells
            // which of the two was set.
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
        // Other types carry only their kind, id and path.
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
    // Builds one membership: the group's index, the art size and locale, and the indexes of its
    // records. A group listed by several composites gets its records planned once, since
    // PlanRecord returns the index it gave before. PlanGroups must have run, or at() throws.
    auto member = [&](const std::string& group, int32_t artRes, int32_t locale) {
        MemberPlan plan{mGroupIndex.at(group), artRes, locale, {}};
        const auto list = mManager.mResGroupMap.find(group);
        if (list != mManager.mResGroupMap.end()) {
            for (const ResourceManager::BaseRes* record : list->second) plan.records.push_back(PlanRecord(record));
        }
        return plan;
    };
    for (const auto& [name, entries] : mManager.mCompositeResGroupMap) {
        // A composite without entries adds nothing to `composites` in this loop.
        for (const ResourceManager::SubGroup& entry : entries) {
            composites[name].push_back(member(entry.mGroupName, entry.mArtRes, entry.mLocSet));
            listed.insert(entry.mGroupName);
        }
    }
    for (const auto& [name, index] : mGroupIndex) {
        // A group "ui" that is listed nowhere and shares no composite's name becomes the composite
        // "ui" with one member, art size 0 and locale 0.
        if (listed.count(name) == 0 && composites.count(name) == 0) composites[name].push_back(member(name, 0, 0));
    }
    // The map walks by name, so the order of composites in the bundle is the sorted one.
    for (auto& [name, members] : composites) mPlan.composites.push_back({name, std::move(members)});
    return true;
}

bool Baker::Replace(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (Kavo::ReplaceFile(path.string(), bytes.data(), bytes.size())) return true;
    return Refuse(path.string() + ": cannot be written");
}

// The bundle is written last: when an earlier write fails, the output still has the bundle it held
// before. Writes already made are not taken back.
bool Baker::WriteOutputs(const std::vector<uint8_t>& bundle) {
    for (const std::string& relative : mLooseFiles) {
        std::ifstream file(mContent / relative, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!Replace(mOutput / relative, bytes)) return false;
    }
    for (const auto& [relative, bytes] : mGenerated) {
        if (!Replace(mOutput / relative, bytes)) return false;
    }
    // A page whose leaf did not change keeps its file and its time: the same pictures pack to the same bytes.
    for (const auto& [relative, page] : mCatalogue.pages) {
        const std::vector<uint8_t> png = ImageLib::EncodePNGImage(*page);
        // An empty result is taken as a failed encoding, so a page is not replaced by an empty
        // file.
        if (png.empty()) return Refuse((mOutput / relative).string() + ": cannot be encoded");
        if (!SameBytes(mOutput / relative, png) && !Replace(mOutput / relative, png)) return false;
    }
    // The resource folder's properties are the bake's: the content's own files, then the written manifest.
    const fs::path properties = mContent / kPropertiesFolder;
    if (fs::is_directory(properties)) {
        for (const auto& entry : fs::recursive_directory_iterator(properties)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            // The path is taken relative to the content folder and not to the properties folder,
            // so "properties/a/b.xml" keeps its place in the output.
            if (!Replace(mOutput / fs::relative(entry.path(), mContent), bytes)) return false;
        }
    }
    // Level data files ("laststand.dat") are read by name from the resource folder's top.
    const fs::path levels = mContent / kLevelsFolder;
    if (fs::is_directory(levels)) {
        // Only the folder's own files are taken, as subfolders are not entered. The file name
        // alone is kept: "levels/laststand.dat" lands as "laststand.dat" at the top of the output.
        for (const auto& entry : fs::directory_iterator(levels)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (!Replace(mOutput / entry.path().filename(), bytes)) return false;
        }
    }
    RemoveStalePictures();
    const std::vector<uint8_t> manifest(mScan.manifest.begin(), mScan.manifest.end());
    if (!Replace(mOutput / kPropertiesFolder / kManifestName, manifest)) return false;
    return Replace(mOutput / kBundleName, bundle);
}

void Baker::RemoveStalePictures() {
    const fs::path folder = mOutput / kLoosePicturesFolder;
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) return;
    // Collected first and removed after the walk, so that the folder does not change under its
    // iterator.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (!entry.is_regular_file(ignored)) continue;
        // Made relative to the output folder with '/' separators, the form the entries of
        // mLooseFiles and mGenerated have, for example "images/a.png". Another form would match
        // nothing, and pictures just written would be removed.
        const std::string relative = entry.path().lexically_relative(mOutput).generic_string();
        if (mLooseFiles.count(relative) == 0 && mGenerated.count(relative) == 0) stale.push_back(entry.path());
    }
    // Errors are dropped: a picture that cannot be removed does not fail the bake.
    for (const fs::path& path : stale) fs::remove(path, ignored);
}

bool Baker::WriteMissingList() {
    // Without a catalogue no list is written, and one left by an earlier bake stays. With a
    // catalogue it is written even when nothing is missing, then with its heading alone.
    if (mOptions.catalogue.empty()) return true;
    std::string list =
        "# Content the catalogue names and the content folder lacks: id, art size, language ('-' for none).\n";
    for (const MissingSource& source : mCatalogue.missing) {
        // A source LOGO with art size 768 and no language gives "LOGO 768 -"; an art size of 0 is
        // written as "-" too.
        list += source.name + " " + (source.art != 0 ? std::to_string(source.art) : "-") + " " +
                (source.language.empty() ? "-" : source.language) + "\n";
    }
    const std::vector<uint8_t> bytes(list.begin(), list.end());
    return Replace(MissingListPath(mOutput.string()), bytes);
}

}  // namespace

bool Bake(const std::string& contentFolder, const std::string& outputFolder, const BakeOptions& options,
          BakeReport* report, std::string* error) {
    // One Baker serves one bake: its plan, file sets and error text fill up during Run and are not
    // reset.
    Baker baker(contentFolder, outputFolder, options);
    return baker.Run(report, error);
}

std::string MissingListPath(const std::string& outputFolder) {
    fs::path folder = fs::absolute(outputFolder).lexically_normal();
    // A trailing separator leaves an empty last part, so "out/res/" steps up to "out/res" first.
    // Both spellings then give "out/res-missing.txt", beside the folder and not in it.
    if (folder.filename().empty()) folder = folder.parent_path();
    return (folder.parent_path() / (folder.filename().string() + kMissingListSuffix)).string();
}

}  // namespace bake
