#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/foundation/CritSect.h"
#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class Font;
class KavoAppBase;
class PIEffect;
class RenderEffectDefinition;
class VornAnim;
class XMLParser;
struct XMLElement;

/// The seven kinds of resource; each has its record class, its table in the manager and its manifest element.
enum ResType : int32_t {
    ResType_Image = 0,
    ResType_Sound = 1,
    ResType_Font = 2,
    ResType_VornAnim = 3,
    ResType_PIEffect = 4,
    ResType_RenderEffect = 5,
    ResType_GenericResFile = 6,
};
inline constexpr int32_t kNumResTypes = 7;

/// Four characters packed first-in-the-top-byte ("ENUS" is 0x454E5553); 0 stands for every locale.
inline constexpr int32_t kLocaleEnUs = 0x454E5553;

/// The settings the resource generator compiled into the program for one manifest. Only the locale list is read.
struct GeneratedResourceSettings {
    std::string mToolPath;
    int32_t mFirstNumber = 3;
    int32_t mSecondNumber = 0;
    std::string mPropertiesFile;
    std::string mRelativeRoot;
    std::string mPlatform = "windows";
    std::vector<int32_t> mLocales;
    std::string mOutputRoot;
};

/// Stores a copy under the manifest name with every '\\' turned into '/', replacing an earlier entry. Safe during
/// static initialisation.
void RegisterGeneratedResourceSettings(const std::string& manifestName, const GeneratedResourceSettings& settings);
/// The registry's entry for the name (written with '/'), or null.
const GeneratedResourceSettings* FindGeneratedResourceSettings(const std::string& manifestName);

/// The resource manager's exception type. The manager reports through Fail and never throws it; callers that guard
/// their fetches catch it all the same.
class ResourceManagerException : public std::exception {
public:
    const char* what() const noexcept override { return "resource manager failure"; }
};

/// The application's one resource manager. The manifest "properties/resources.xml" (or, when "main.rsb" is open,
/// the bundle's compiled declarations) fills its tables: one record table per kind keyed by id, the groups with
/// their records in declaration order, the composite groups that pick a group by art resolution and locale, and an
/// index by path. Groups are then loaded whole or one record per call (for a progress bar), given back, and their
/// resources looked up by id with the art-resolution and locale suffixes.
///
/// Ids carry "|<art resolution>" and then "||<locale, %8x>" when their section names them; lookups try the id with
/// both suffixes, with the resolution, with the locale, then bare. The suffixes are built at the first lookup and
/// never again, so the art resolution and locale must be set before anything is looked up.
///
/// Threads: every load by id and every kind loader holds the recursive lock; the group-loading cursor, the failed
/// state and the lookups take none, since one thread loads groups at a time. Reference counts and direct-load flags
/// are atomic. A loader holding the lock may wait in the bundle's forced load for decodes that only the main thread
/// runs, so the main thread must not load images or fonts by id while the loading thread loads.
///
/// Failures go through Fail: the failed flag is set and the first non-empty message is kept for GetErrorText (with
/// the manifest's file and line while it is parsed). Nothing is thrown.
class ResourceManager {
public:
    class BaseRes;
    class ImageRes;
    class SoundRes;
    class FontRes;
    class VornAnimRes;
    class PIEffectRes;
    class RenderEffectRes;
    class GenericResFileRes;

    /// A counted reference to a record: while one exists the record stays loaded; dropping the last holder frees
    /// what was loaded. Only the manager makes non-empty ones (MakeResourceRef and the lookups on it).
    class ResourceRef {
    public:
        ResourceRef() = default;
        ResourceRef(const ResourceRef& other);
        ResourceRef(ResourceRef&& other) noexcept;
        ResourceRef& operator=(const ResourceRef& other);
        ResourceRef& operator=(ResourceRef&& other) noexcept;
        ~ResourceRef();

        /// Gives the count back (freeing the record's object when it was the last holder) and empties the reference.
        void Release();
        bool IsSet() const { return mBaseResP != nullptr; }
        BaseRes* GetBaseRes() const { return mBaseResP; }

        /// A copy of the image handle of an image record, else an empty handle.
        SharedImageHandle GetImage() const;
        /// The sound id of a sound record, else -1.
        int32_t GetSoundId() const;
        /// The font of a font record, else null.
        Font* GetFont() const;
        /// The particle effect of a particle-effect record, else null.
        PIEffect* GetPIEffect() const;

    private:
        friend class ResourceManager;
        /// Adopts one count that the caller has already added.
        explicit ResourceRef(BaseRes* adopted) : mBaseResP(adopted) {}

        BaseRes* mBaseResP = nullptr;
    };

    /// One entry of a composite group: the group to load when the art resolution and locale match (0 matches any).
    struct SubGroup {
        std::string mGroupName;
        int32_t mArtRes = 0;
        int32_t mLocSet = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;  // id with suffixes -> record, owning
    using ResList = std::vector<BaseRes*>;                           // a group's records in declaration order
    using ResGroupMap = std::map<std::string, ResList>;
    using CompositeResGroupMap = std::map<std::string, std::vector<SubGroup>>;

    explicit ResourceManager(KavoAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // ---- Manifest (ResourceManifest.cpp) ---------------------------------------------------------------------------

    /// Reads the manifest into the tables (or takes the bundle's declarations when it is open); true without failure.
    bool ParseResourcesFile(const std::string& fileName);
    /// The same over a text in memory, for tools and tests; errors name the line.
    bool ParseResourcesText(const std::wstring& text);

    // ---- Failure state ---------------------------------------------------------------------------------------------

    /// Marks the manager failed and keeps the first non-empty message; always false.
    bool Fail(const std::string& message);
    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mErrorText; }
    /// Clears the failed flag and the error text.
    void ResetFailure();

    // ---- Group loading ---------------------------------------------------------------------------------------------

    virtual bool LoadResources(const std::string& group);
    virtual void StartLoadResources(const std::string& group, bool isCompositeMember);
    /// Loads the next record of the current group that needs it; true while there was one and it loaded.
    virtual bool LoadNextResource();
    virtual void DeleteResources(const std::string& group);
    virtual void ReleaseGroup(ResType type, const std::string& group);
    bool IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }
    int32_t GetNumResources(const std::string& group, bool curArtResOnly, bool curLocSetOnly) const;
    int32_t CountResources(ResType type, const std::string& group, bool curArtResOnly, bool curLocSetOnly) const;
    virtual void QueueStreamGroup(const std::string& group);
    /// Loads one record; `fromProgram` tells that program code supplies its object and nothing was loaded.
    virtual bool DoLoadResource(BaseRes* record, bool* fromProgram);
    /// Called by the kind loaders after each success.
    virtual void ResourceLoaded(BaseRes* record) { (void)record; }

    // ---- Kind loaders (ResourceLoaders.cpp) ------------------------------------------------------------------------

    virtual bool DoLoadImage(ImageRes* record);
    virtual bool DoLoadFont(FontRes* record);
    virtual bool DoLoadSound(SoundRes* record);
    virtual bool DoLoadVornAnim(VornAnimRes* record);
    virtual bool DoLoadPIEffect(PIEffectRes* record);
    virtual bool DoLoadRenderEffect(RenderEffectRes* record);
    virtual bool DoLoadGenericResFile(GenericResFileRes* record);

    // ---- Lookups ---------------------------------------------------------------------------------------------------

    /// The record of the kind under the id with both suffixes, the art resolution's, the locale's, or bare; or null.
    BaseRes* FindResource(ResType type, const std::string& id);
    /// The loaded image of the id, never loading.
    SharedImageHandle GetImage(const std::string& id);
    /// The image of the id, loading it (and taking its direct-load reference) when needed.
    SharedImageHandle LoadImage(const std::string& id);
    Font* LoadFont(const std::string& id);
    /// Gives back the direct-load reference of the image id, when it holds one.
    void ReleaseImage(const std::string& id);
    /// The address of the image record's offset; one shared (0, 0) point for an unknown id.
    TPoint<int32_t>* GetImageOffset(const std::string& id);
    /// The id of the first record (kinds in order, ids in order) whose path matches, separators and case aside.
    std::string GetIdByPath(const std::string& path) const;
    /// "locales/EN-US" for ENUS, with '/' when asked; empty when the locale is 0.
    std::string GetLocaleFolder(bool withTrailingSlash) const;

    // The checked lookups: the loaded object, or "none" after a report. While the application closes they answer
    // "none" at once without a report.
    virtual SharedImageHandle GetImageChecked(const std::string& id, int32_t expectedArtRes, bool optional = false);
    /// 0 (not -1) for a missing sound.
    virtual int32_t GetSoundChecked(const std::string& id);
    virtual Font* GetFontChecked(const std::string& id, int32_t expectedArtRes);
    virtual VornAnim* GetVornAnimChecked(const std::string& id);
    virtual PIEffect* GetPIEffectChecked(const std::string& id);
    virtual RenderEffectDefinition* GetRenderEffectChecked(const std::string& id);
    virtual std::string* GetGenericResFileChecked(const std::string& id);

    // ---- Counted references ----------------------------------------------------------------------------------------

    /// Loads the record when nobody holds it, then counts one more holder.
    ResourceRef MakeResourceRef(BaseRes* record);
    ResourceRef GetResourceRef(ResType type, const std::string& id);
    ResourceRef GetImageRef(const std::string& id) { return GetResourceRef(ResType_Image, id); }
    ResourceRef GetSoundRef(const std::string& id) { return GetResourceRef(ResType_Sound, id); }
    ResourceRef GetFontRef(const std::string& id) { return GetResourceRef(ResType_Font, id); }
    ResourceRef GetResourceRefByPath(const std::string& path);
    /// Takes one count from the record; the last one runs its delete operation.
    void Deref(BaseRes* record);

    // ---- Global handles --------------------------------------------------------------------------------------------

    /// Attaches the address of a global handle to the id's record of that kind; loads write the object there at the
    /// kind's type (Image*, Font*, int32_t sound id, ...), deletes write "none". An unknown id changes nothing.
    void RegisterGlobalPtr(const std::string& id, ResType type, void* address);

    // ---- Locale ----------------------------------------------------------------------------------------------------

    /// The locale of the registered settings that best matches a language such as "fr-CA"; ENUS when none does.
    static int32_t ChooseLocale(const std::string& language);

    /// The path index's key for a path: upper-cased, every '/' a '\\'.
    static std::string MakePathKey(const std::string& path);
    /// Enters a record into its kind's table and its group's list, as the manifest and the bundle both do. False
    /// (the record destroyed) when the id is already taken.
    bool AddResource(std::unique_ptr<BaseRes> record);

    // ---- Tables ----------------------------------------------------------------------------------------------------
    // Filled by the manifest or the bundle's definitions, on the main thread, before loading starts.

    std::array<ResMap, kNumResTypes> mResMaps;
    ResGroupMap mResGroupMap;                            // entries made empty on first use; the lists do not own
    CompositeResGroupMap mCompositeResGroupMap;          // entries in file order
    std::map<std::string, BaseRes*> mResourcePathIndex;  // MakePathKey(path) -> record, paths not starting with '!'
    std::map<void*, BaseRes*> mGlobalPtrIndex;
    std::set<std::string> mLoadedGroups;

    KavoAppBase* mApp;
    int32_t mBaseArtRes = 0;           // the art resolution vector animations are authored for
    int32_t mCurArtRes = 0;            // the art in use, 1024 or 2048
    int32_t mCurLocSet = kLocaleEnUs;  // the locale in use
    CritSect mLoadCrit;
    GeneratedResourceSettings mGeneratedSettings;  // copied by the parse; not read afterwards

protected:
    // ---- Manifest readers (ResourceManifest.cpp) -------------------------------------------------------------------

    /// Reads the path and id into the record and enters it in its kind's table and group; the record now in the
    /// table, or null (the record destroyed) when it is refused.
    virtual BaseRes* ParseCommonResource(const XMLElement& element, std::unique_ptr<BaseRes> record);
    virtual bool ParseSoundResource(const XMLElement& element);
    virtual bool ParseImageResource(const XMLElement& element);
    virtual bool ParseFontResource(const XMLElement& element);
    virtual bool ParseVornAnimResource(const XMLElement& element);
    virtual bool ParsePIEffectResource(const XMLElement& element);
    virtual bool ParseRenderEffectResource(const XMLElement& element);
    virtual bool ParseGenericResFileResource(const XMLElement& element);
    virtual bool ParseSetDefaults(const XMLElement& element);
    /// Reads one group section after its start element; true at its end element.
    virtual bool ParseResources();
    bool DoParseResources();

private:
    bool ParseManifest();
    bool FindManifestRoot(XMLElement* root);
    enum class CompositeEnd { Done, Stop, Abort };
    CompositeEnd ParseCompositeResources(const XMLElement& start);
    bool ExpectEndElement();
    bool DispatchResourceElement(const XMLElement& element);
    template <typename Record>
    bool ParsePlainResource(const XMLElement& element);
    bool BeginSection(const XMLElement& start);
    void ReportParserError();
    void KeepFirstMessage(const std::string& message);

    void BuildIdSuffixes();
    bool AppliesHere(const SubGroup& entry) const;
    /// The index of the first applicable entry from `from` on, or -1.
    int32_t FindApplicableEntry(const std::vector<SubGroup>& entries, size_t from) const;
    void ReleaseRecords(ResMap& table, const std::string& group);
    void DeleteResourceMap(ResMap& table);
    bool IsClosing() const;
    /// The loaded object of the kind's record of that id; none, reported with the message, when the record is
    /// missing or not loaded. None at once, unreported, while the application closes.
    template <typename Record, typename Object>
    Object* FindLoadedChecked(ResType type, const std::string& id, const char* missingFormat,
                              Object* (*loaded)(Record*));
    /// A font's file: the record's path, or its "path<art resolution>" attribute when it has one.
    std::string FontFileName(const FontRes& record) const;
    /// The bitmap font of a record: from its image and width list, a duplicate of an alias's target, or from its
    /// description. Null, the failure reported, when the image or the target is missing.
    Font* MakeBitmapFont(FontRes* record);
    /// Deletes a bitmap font whose description did not load (reporting it), else gives it the record's tags.
    bool PrepareBitmapFont(FontRes* record, Font* font);
    /// An "!ref:" image shares its target's image handle.
    bool LoadImageAlias(ImageRes* record);
    /// The record's image from the shared-image cache (or the data cache), loading it when nobody has.
    SharedImageHandle FindOrLoadImage(ImageRes* record, bool* isNew, bool* fromCache);
    /// The image's alpha becomes the blue of the record's alpha image; false, reported, when that is missing or
    /// of another size.
    bool ApplyAlphaImage(ImageRes* record, Image* image);
    /// The same with the record's alpha grid image over every cel.
    bool ApplyAlphaGridImage(ImageRes* record, Image* image);

    std::string mResourceFileName;
    std::unique_ptr<XMLParser> mXMLParser;  // only while a manifest is read
    bool mLocateFailures = false;           // messages name the manifest's file and line while it is read
    std::string mErrorText;
    std::atomic<bool> mHasFailed{false};

    // Parse state: the current section and the defaults, which carry over from section to section.
    std::string mCurResGroup;
    std::string mCurParentGroup;
    int32_t mSectionArtRes = 0;
    int32_t mSectionLocSet = 0;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;

    // Group-loading cursor.
    std::string mCurCompositeGroup;
    int32_t mCompositeIndex = 0;
    std::string mLoadingGroup;
    ResList* mLoadingList = nullptr;
    size_t mLoadingPosition = 0;

    // "|%d", "||%8x" and "|%d||%8x" of the art resolution and locale at the first lookup, from whichever thread.
    std::once_flag mIdSuffixesBuilt;
    std::string mArtResSuffix;
    std::string mLocSetSuffix;
    std::string mArtResLocSetSuffix;
};

/// The locale code of a "loc" text: its first four characters packed, 0 when it is shorter.
int32_t ParseLocaleCode(const std::wstring& text);
/// A manifest integer list: numbers separated by ',' ("" gives [0], "1,,3" gives [1, 0, 3]).
void ParseIntList(const std::wstring& text, std::vector<int32_t>* list);
/// The id with its suffixes: "%s|%d" when the art resolution is not 0, then "%s||%8x" when the locale is not 0.
std::string MakeResourceId(const std::string& id, int32_t artRes, int32_t locSet);

}  // namespace Kavo
