// Reading "properties/resources.xml": the root, the group sections, the composite groups, "SetDefaults", the
// attributes every resource element shares and those of each kind. Nothing is loaded here.

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <limits>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"

namespace Kavo {

namespace {

constexpr int32_t kManifestVersion = 2;
constexpr int32_t kVersionWhenAbsent = 1;
constexpr int32_t kCubeMapCels = 6;
// The most cels an animated sheet may have: what the bundle's 16-bit rows and cols carry. The frame tables are
// sized by the cel count, so a larger one would only ask for memory no sheet could use.
constexpr int32_t kMostAnimatedCels = std::numeric_limits<int16_t>::max();
constexpr char kResourceTool[] = "fenk-bake";
constexpr char kSysFontPrefix[] = "!sys:";
constexpr char kProgramPath[] = "!program";

std::string Narrow(const std::wstring& text) {
    return WStringToString(text);
}

bool HasAttribute(const XMLElement& element, const wchar_t* name) {
    return element.attributes.count(name) != 0;
}

std::string NarrowAttribute(const XMLElement& element, const wchar_t* name) {
    return Narrow(element.GetAttribute(name));
}

int32_t IntAttribute(const XMLElement& element, const wchar_t* name) {
    return StrToInt(element.GetAttribute(name));
}

bool BoolAttribute(const XMLElement& element, const wchar_t* name) {
    return element.GetAttributeBool(name, false);
}

/// Scans the attribute with a standard wide format of one conversion; the field keeps its value when it does not match.
template <typename T>
void ScanAttribute(const XMLElement& element, const wchar_t* name, const wchar_t* format, T* field) {
    // The format must fit T, such as %lf for a double, because the template cannot check it.
    // Scanning into a local first keeps the caller's default when the text is empty or not a
    // number.
    T value{};
    if (std::swscanf(element.GetAttribute(name).c_str(), format, &value) == 1) *field = value;
}

// Clearing the lowest set bit leaves zero for a power of two: 8 & 7 is 0, while 6 & 5 is 4. One
// counts as a power; zero and negative values are turned away first.
bool IsPowerOfTwo(int64_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

struct AnimTypeName {
    const wchar_t* name;
    AnimType type;
};
constexpr AnimTypeName kAnimTypes[] = {
    {L"none", AnimType::None},
    {L"once", AnimType::Once},
    {L"pingpong", AnimType::PingPong},
    {L"loop", AnimType::Loop},
};

// A missing attribute means no animation and succeeds. One that is present must match a name in
// the table, in either letter case; otherwise, even when it is empty, the result is false and
// *type is left as it was.
bool ReadAnimType(const XMLElement& element, AnimType* type) {
    if (!HasAttribute(element, L"anim")) {
        *type = AnimType::None;
        return true;
    }
    const std::wstring text = element.GetAttribute(L"anim");
    for (const AnimTypeName& entry : kAnimTypes) {
        if (WideCompareNoCase(text.c_str(), entry.name) == 0) {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

}  // namespace

// Packs the first four characters into one number, the first in the top byte: "enUS" becomes
// 0x656E5553. Characters after the fourth are ignored, and a shorter text gives 0, which
// MakeResourceId takes as no locale.
int32_t ParseLocaleCode(const std::wstring& text) {
    if (text.size() < 4) return 0;
    const auto c = [&](size_t i) { return static_cast<uint32_t>(text[i]); };
    return static_cast<int32_t>(c(0) << 24 | c(1) << 16 | c(2) << 8 | c(3));
}

// Gives one entry more than there are commas, so the list is never left empty: "10,20,30" gives
// three entries and an empty text gives one. What the list held before is dropped.
void ParseIntList(const std::wstring& text, std::vector<int32_t>* list) {
    list->clear();
    size_t start = 0;
    while (true) {
        // The view runs to the end of the text, not to the next comma, so this counts on StrToInt
        // stopping at the comma.
        list->push_back(StrToInt(std::wstring_view(text).substr(start)));
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) return;
        start = comma + 1;
    }
}

// Keeps variants of one id apart: "LOGO" with res 480 and locale enUS becomes
// "LOGO|480||656e5553", and with the locale alone "LOGO||656e5553". One bar marks the art
// resolution and two the locale, so the two suffixes cannot be confused. With zero for both the id
// comes back unchanged.
std::string MakeResourceId(const std::string& id, int32_t artRes, int32_t locSet) {
    std::string result = id;
    if (artRes != 0) result = FormatString("%s|%d", result, artRes);
    if (locSet != 0) result = FormatString("%s||%8x", result, static_cast<uint32_t>(locSet));
    return result;
}

// ---- The file --------------------------------------------------------------------------------------------------

bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
    if (const GeneratedResourceSettings* settings = FindGeneratedResourceSettings(fileName)) {
        mGeneratedSettings = *settings;
    }
    mResourceFileName = fileName;
    ResStreamsManager* streams = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    // When the streams are open the definitions come from them and no XML parser is made. Without
    // an app the XML is read.
    if (streams != nullptr && streams->IsOpen()) return streams->LoadResourceDefinitions(this);

    mXMLParser = std::make_unique<XMLParser>();
    // A failed open does not return here: ParseManifest still runs and, by way of
    // DoParseResources, releases the reader.
    if (!mXMLParser->OpenFile(fileName)) Fail("Resource file not found: " + fileName);
    return ParseManifest();
}

bool ResourceManager::ParseResourcesText(const std::wstring& text) {
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->SetStringSource(text);
    return ParseManifest();
}

// Checks the root, then reads the sections even if that check failed. The failure is not lost,
// since DoParseResources answers from mHasFailed and not from how far it got.
bool ResourceManager::ParseManifest() {
    mLocateFailures = !mXMLParser->HasFailed();
    XMLElement root;
    if (!FindManifestRoot(&root) || root.value != L"ResourceManifest") {
        Fail("Expecting ResourceManifest tag");
    } else {
        // A root without a version counts as version 1 and so fails the test below.
        const int32_t version = HasAttribute(root, L"version") ? IntAttribute(root, L"version") : kVersionWhenAbsent;
        if (version != kManifestVersion) {
            Fail(std::string("Expecting ResourceManifest tag with version 2; please make sure your version of ") +
                 kResourceTool + " is current");
        }
    }
    const bool result = DoParseResources();
    mLocateFailures = false;
    return result;
}

// Skips whatever comes before the first start tag. False means that the reader had failed already
// or gave no further element; the reader's error is reported here only in the second case.
bool ResourceManager::FindManifestRoot(XMLElement* root) {
    while (!mXMLParser->HasFailed()) {
        if (!mXMLParser->NextElement(root)) {
            ReportParserError();
            return false;
        }
        if (root->type == XMLElementType::Start) return true;
    }
    return false;
}

void ResourceManager::ReportParserError() {
    // The reader's text already names the file and line; at a plain end of input it is empty and not kept.
    mHasFailed = true;
    KeepFirstMessage(Narrow(mXMLParser->GetErrorText()));
}

// ---- The root's content ----------------------------------------------------------------------------------------

bool ResourceManager::DoParseResources() {
    XMLElement element;
    while (!mXMLParser->HasFailed() && mXMLParser->NextElement(&element)) {
        if (element.type == XMLElementType::Start && element.value == L"Resources") {
            if (!BeginSection(element) || !ParseResources()) break;
        } else if (element.type == XMLElementType::Start && element.value == L"CompositeResources") {
            const CompositeEnd end = ParseCompositeResources(element);
            if (end == CompositeEnd::Abort) {
                mXMLParser.reset();
                return false;
            }
            if (end == CompositeEnd::Stop) break;
        } else if (element.type == XMLElementType::Start) {
            Fail("Invalid Section '" + Narrow(element.value) + "'");
            break;
        } else if (element.type == XMLElementType::Text) {
            Fail("Element Not Expected '" + Narrow(element.value) + "'");
            break;
        }
    }
    // Has to come before the reset, because ReportParserError takes its text from mXMLParser.
    if (mXMLParser->HasFailed()) ReportParserError();
    mXMLParser.reset();
    return !mHasFailed;
}

// Sets the state that ParseCommonResource stamps on the records that follow: group, parent group,
// art resolution and locale. A section with an id writes all four anew, so one without a parent
// does not inherit that of the section before.
bool ResourceManager::BeginSection(const XMLElement& start) {
    mCurResGroup = NarrowAttribute(start, L"id");
    mResGroupMap[mCurResGroup];  // a declared group exists even while it is empty
    if (mCurResGroup.empty()) return Fail("No id specified.");
    mCurParentGroup = NarrowAttribute(start, L"parent");
    mSectionArtRes = IntAttribute(start, L"res");
    mSectionLocSet = ParseLocaleCode(start.GetAttribute(L"loc"));
    return true;
}

// Collects the Group children without checking that those groups exist. A name used before gets
// its new entries added after the old ones. The result tells DoParseResources to go on (Done), to
// leave its loop and finish as usual (Stop) or to return at once without adding the reader's error
// text (Abort).
ResourceManager::CompositeEnd ResourceManager::ParseCompositeResources(const XMLElement& start) {
    const std::string name = NarrowAttribute(start, L"id");
    if (name.empty()) {
        Fail("No id specified on CompositeGroup.");
        return CompositeEnd::Stop;
    }
    std::vector<SubGroup>& entries = mCompositeResGroupMap[name];
    XMLElement element;
    while (true) {
        if (!mXMLParser->NextElement(&element)) return CompositeEnd::Abort;
        switch (element.type) {
            case XMLElementType::Start:
                if (element.value != L"Group") {
                    Fail("Invalid Section '" + Narrow(element.value) + "' within CompositeGroup");
                    return CompositeEnd::Stop;
                }
                entries.push_back({NarrowAttribute(element, L"id"), IntAttribute(element, L"res"),
                                   ParseLocaleCode(element.GetAttribute(L"loc"))});
                // The Group's end tag is consumed here, or the switch would take it for the end of
                // the whole composite. A Group with content therefore fails.
                if (!mXMLParser->NextElement(&element)) {
                    Fail("Group end expected");
                    return CompositeEnd::Stop;
                }
                if (element.type != XMLElementType::End) {
                    Fail("Unexpected element found.");
                    return CompositeEnd::Stop;
                }
                break;
            case XMLElementType::Text:
                Fail("Element Not Expected '" + Narrow(element.value) + "'");
                return CompositeEnd::Abort;
            case XMLElementType::End:
                // A failure from earlier, such as a wrong version, ends the reading here even
                // though this composite was well formed.
                return mHasFailed ? CompositeEnd::Stop : CompositeEnd::Done;
            default:
                break;
        }
    }
}

// ---- One group section -----------------------------------------------------------------------------------------

bool ResourceManager::ParseResources() {
    XMLElement element;
    while (true) {
        if (!mXMLParser->NextElement(&element)) return false;
        switch (element.type) {
            case XMLElementType::Start:
                if (!DispatchResourceElement(element)) return false;
                if (!ExpectEndElement()) return false;
                break;
            case XMLElementType::Text:
                return Fail("Element Not Expected '" + Narrow(element.value) + "'");
            case XMLElementType::End:
                return true;
            default:
                break;
        }
    }
}

// The match is exact and heeds letter case. A new kind takes a row here and a method with the
// Reader signature, which leaves the element's end tag to ParseResources.
bool ResourceManager::DispatchResourceElement(const XMLElement& element) {
    using Reader = bool (ResourceManager::*)(const XMLElement&);
    struct ElementReader {
        const wchar_t* name;
        Reader reader;
    };
    static constexpr ElementReader kReaders[] = {
        {L"Image", &ResourceManager::ParseImageResource},
        {L"Sound", &ResourceManager::ParseSoundResource},
        {L"Font", &ResourceManager::ParseFontResource},
        {L"VornAnim", &ResourceManager::ParseVornAnimResource},
        {L"PIEffect", &ResourceManager::ParsePIEffectResource},
        {L"RenderEffect", &ResourceManager::ParseRenderEffectResource},
        {L"File", &ResourceManager::ParseGenericResFileResource},
        {L"SetDefaults", &ResourceManager::ParseSetDefaults},
    };
    for (const ElementReader& entry : kReaders) {
        if (element.value == entry.name) return (this->*entry.reader)(element);
    }
    return Fail("Invalid Section '" + Narrow(element.value) + "'");
}

bool ResourceManager::ExpectEndElement() {
    XMLElement element;
    if (!mXMLParser->NextElement(&element)) return false;
    if (element.type != XMLElementType::End) return Fail("Unexpected element found.");
    return true;
}

// The defaults act on the elements after this one, since paths and ids are completed as they are
// read. BeginSection does not reset them, so they carry over into later sections. A missing
// attribute keeps the former value.
bool ResourceManager::ParseSetDefaults(const XMLElement& element) {
    if (HasAttribute(element, L"path")) mDefaultPath = RemoveTrailingSlash(NarrowAttribute(element, L"path")) + "/";
    if (HasAttribute(element, L"idprefix"))
        mDefaultIdPrefix = RemoveTrailingSlash(NarrowAttribute(element, L"idprefix"));
    return true;
}

// ---- What every resource element has --------------------------------------------------------------------------

ResourceManager::BaseRes* ResourceManager::ParseCommonResource(const XMLElement& element,
                                                               std::unique_ptr<BaseRes> record) {
    // Fills the shared fields and hands the record to the manager; the caller gets back a plain
    // pointer that it does not own. Null means that the failure was noted and the caller must
    // stop.
    record->mResourceManager = this;
    record->mGlobalPtr = nullptr;
    const std::string path = NarrowAttribute(element, L"path");
    if (path.empty()) {
        Fail("No path specified.");
        return nullptr;
    }
    record->mXMLAttributes = {element.attributes.begin(), element.attributes.end()};
    record->mFromProgram = false;
    // Paths with a leading '!' are kept as written, without the default path; ParseFontResource
    // depends on this to find its prefix at the start.
    if (path.front() == '!') {
        record->mPath = path;
        record->mFromProgram = path == kProgramPath;
    } else {
        record->mPath = mDefaultPath + path;
    }
    // Only a missing id falls back on the file name. The prefix and the section's suffixes are
    // added in both cases: prefix "IMG_", id "LOGO" and res 480 give "IMG_LOGO|480".
    const std::string id =
        HasAttribute(element, L"id") ? NarrowAttribute(element, L"id") : GetFileName(record->mPath, true);
    record->mId = MakeResourceId(mDefaultIdPrefix + id, mSectionArtRes, mSectionLocSet);
    record->mResGroup = mCurResGroup;
    record->mParentGroup = mCurParentGroup;
    record->mArtRes = mSectionArtRes;
    record->mLocSet = mSectionLocSet;

    BaseRes* entered = record.get();
    // From here the record belongs to the manager, so the readers of each kind fill in the rest
    // through the pointer taken before the move.
    if (!AddResource(std::move(record))) {
        Fail("Resource already defined.");
        return nullptr;
    }
    return entered;
}

// ---- The kinds -------------------------------------------------------------------------------------------------

bool ResourceManager::ParseSoundResource(const XMLElement& element) {
    // The cast holds because the record handed over is made as a SoundRes in the same call; the
    // other kinds rely on the same pairing.
    auto* sound = static_cast<SoundRes*>(ParseCommonResource(element, std::make_unique<SoundRes>()));
    if (sound == nullptr) return false;
    ScanAttribute(element, L"volume", L"%lf", &sound->mVolume);
    ScanAttribute(element, L"pan", L"%d", &sound->mPanning);
    sound->mSoundId = SoundRes::kNoSound;
    // With the id just set to kNoSound, ApplyConfig returns at once; volume and pan wait in the
    // record until there is a sound.
    sound->ApplyConfig();
    return true;
}

bool ResourceManager::ParseImageResource(const XMLElement& element) {
    // An image without an id or a path is passed over without a failure.
    if (element.GetAttribute(L"id").empty() || element.GetAttribute(L"path").empty()) return true;
    auto* image = static_cast<ImageRes*>(ParseCommonResource(element, std::make_unique<ImageRes>()));
    if (image == nullptr) return false;

    image->mPalletize = !BoolAttribute(element, L"nopal");
    image->mA4R4G4B4 = BoolAttribute(element, L"a4r4g4b4");
    image->mDDSurface = BoolAttribute(element, L"ddsurface");
    const bool noBits = BoolAttribute(element, L"nobits") || BoolAttribute(element, L"nobits3d");
    // The bits are given up only under 3D acceleration; without an app the flag is false.
    image->mPurgeBits = noBits && mApp != nullptr && mApp->Is3DAccelerated();
    image->mA8R8G8B8 = BoolAttribute(element, L"a8r8g8b8");
    image->mDither16 = BoolAttribute(element, L"dither16");
    image->mMinimizeSubdivisions = BoolAttribute(element, L"minsubdivide");
    image->mAutoFindAlpha = !BoolAttribute(element, L"noalpha");
    image->mCubeMap = BoolAttribute(element, L"cubemap");
    image->mVolumeMap = BoolAttribute(element, L"volumemap");
    image->mNoTriRep = BoolAttribute(element, L"notrirep") || BoolAttribute(element, L"noquadrep");
    image->m2DBig = BoolAttribute(element, L"2dbig");
    image->mIsAtlas = BoolAttribute(element, L"atlas");

    if (HasAttribute(element, L"alphaimage"))
        image->mAlphaImage = mDefaultPath + NarrowAttribute(element, L"alphaimage");
    // Set first, as ScanAttribute leaves the field alone when it finds no hexadecimal number.
    // "ff0000" gives 0xFF0000.
    image->mAlphaColor = 0xFFFFFF;
    ScanAttribute(element, L"alphacolor", L"%x", &image->mAlphaColor);
    image->mOffset = TPoint<int32_t>(IntAttribute(element, L"x"), IntAttribute(element, L"y"));
    image->mVariant = NarrowAttribute(element, L"variant");
    if (HasAttribute(element, L"alphagrid")) {
        image->mAlphaGridImage = mDefaultPath + NarrowAttribute(element, L"alphagrid");
    }
    image->mRows = HasAttribute(element, L"rows") ? IntAttribute(element, L"rows") : 1;
    image->mCols = HasAttribute(element, L"cols") ? IntAttribute(element, L"cols") : 1;
    image->mAtlasX = image->mAtlasY = image->mAtlasW = image->mAtlasH = 0;
    if (HasAttribute(element, L"parent")) {
        image->mHasAtlasParent = true;
        image->mAtlasParent = NarrowAttribute(element, L"parent");
        image->mAtlasX = IntAttribute(element, L"ax");
        image->mAtlasY = IntAttribute(element, L"ay");
        image->mAtlasW = IntAttribute(element, L"aw");
        image->mAtlasH = IntAttribute(element, L"ah");
    }

    // Widened before multiplying, because the product of two large 32-bit values could overflow.
    const int64_t cels = int64_t{image->mRows} * image->mCols;
    if (image->mCubeMap && cels != kCubeMapCels) {
        return Fail("Invalid CubeMap definition; must have 6 cells (check rows & cols values).");
    }
    // A cube map takes precedence: with both flags set this test is skipped, and ImageFlags makes
    // the same choice. A 4 by 4 sheet passes with 16 cels, a 3 by 4 one fails with 12.
    if (!image->mCubeMap && image->mVolumeMap && !IsPowerOfTwo(cels)) {
        return Fail("Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).");
    }

    ImageAnimation& anim = image->mAnimInfo;
    if (!ReadAnimType(element, &anim.mType)) return Fail("Invalid animation type.");
    if (anim.mType != AnimType::None) {
        // The longer side gives the count, so a strip of 1 row and 8 columns has 8 cels.
        const int32_t celCount = std::max(image->mRows, image->mCols);
        if (celCount > kMostAnimatedCels) return Fail("Invalid animation; too many cells (check rows & cols values).");
        if (HasAttribute(element, L"framedelay")) anim.mFrameDelay = IntAttribute(element, L"framedelay");
        const int32_t beginDelay = IntAttribute(element, L"begindelay");
        const int32_t endDelay = IntAttribute(element, L"enddelay");
        if (HasAttribute(element, L"perframedelay")) {
            ParseIntList(element.GetAttribute(L"perframedelay"), &anim.mPerFrameDelays);
        }
        if (HasAttribute(element, L"framemap")) ParseIntList(element.GetAttribute(L"framemap"), &anim.mFrameMap);
        anim.Compute(celCount, beginDelay, endDelay);
    }
    image->ApplyConfig();
    return true;
}

bool ResourceManager::ParseFontResource(const XMLElement& element) {
    auto* font = static_cast<FontRes*>(ParseCommonResource(element, std::make_unique<FontRes>()));
    if (font == nullptr) return false;
    font->mImagePath = NarrowAttribute(element, L"image");
    font->mTags = NarrowAttribute(element, L"tags");
    font->mSysFont = font->mPath.starts_with(kSysFontPrefix);
    if (font->mSysFont) {
        // sizeof counts the closing zero, so five characters go and "!sys:Serif" becomes "Serif".
        // The id was settled before this, from the full path if none was given.
        font->mPath.erase(0, sizeof(kSysFontPrefix) - 1);
        if (!HasAttribute(element, L"size") || IntAttribute(element, L"size") < 1) {
            return Fail("SysFont needs point size");
        }
        font->mSize = IntAttribute(element, L"size");
        font->mBold = BoolAttribute(element, L"bold");
        font->mItalic = BoolAttribute(element, L"italic");
        font->mShadow = BoolAttribute(element, L"shadow");
        font->mUnderline = BoolAttribute(element, L"underline");
    }
    font->ApplyConfig();
    return true;
}

// Serves the kinds that read no attributes of their own here: Record fixes the type that is made,
// and the attributes stay available in mXMLAttributes.
template <typename Record>
bool ResourceManager::ParsePlainResource(const XMLElement& element) {
    BaseRes* record = ParseCommonResource(element, std::make_unique<Record>());
    if (record == nullptr) return false;
    record->ApplyConfig();
    return true;
}

bool ResourceManager::ParseVornAnimResource(const XMLElement& element) {
    return ParsePlainResource<VornAnimRes>(element);
}

bool ResourceManager::ParsePIEffectResource(const XMLElement& element) {
    return ParsePlainResource<PIEffectRes>(element);
}

bool ResourceManager::ParseGenericResFileResource(const XMLElement& element) {
    return ParsePlainResource<GenericResFileRes>(element);
}

bool ResourceManager::ParseRenderEffectResource(const XMLElement& element) {
    auto* effect = static_cast<RenderEffectRes*>(ParseCommonResource(element, std::make_unique<RenderEffectRes>()));
    if (effect == nullptr) return false;
    effect->mSrcFilePath.clear();
    // Unlike path, srcpath is optional. When it is empty the field stays empty too, rather than
    // holding the bare default path.
    const std::string source = NarrowAttribute(element, L"srcpath");
    if (!source.empty()) effect->mSrcFilePath = mDefaultPath + source;
    effect->ApplyConfig();
    return true;
}

}  // namespace Kavo
