/*
 * Matches the files under the content's three source folders to catalogue ids, and lists the keys
 * the catalogue asks for. FindSources hands the walk to a SourceFinder, which looks each file's
 * name up in an IdIndex and writes the hit to the caller's SourceIndex. The first entry that does
 * not belong ends the walk, and its message passes up through Run. WantedSources builds its keys
 * from the table alone, without touching the disk; both sides must shape a key alike, or a source
 * that is present would count as missing.
 */
#include "tools/bake/CatalogueSources.h"

#include <algorithm>
#include <set>

#include "tools/bake/FontStage.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kImagesFolder[] = "images";
constexpr char kFontsFolder[] = "fonts";
constexpr char kSoundsFolder[] = "sounds";
constexpr char kAlphaMark = '_';  // "_NAME" and "NAME_" are the alpha image of NAME, as the image library has it

/// The catalogue's ids by name, and which images are lettered.
class IdIndex {
public:
    // The groups are read before the ids, since whether an image is lettered depends on the form
    // of its group. The index keeps pointers into `table.ids`, so the table must outlive it and
    // its rows must not move.
    explicit IdIndex(const catalogue::Catalogue& table) {
        std::set<std::string> languageGroups;
        for (const catalogue::GroupRow& group : table.groups) {
            if (group.form == catalogue::GroupForm::ArtLanguage) languageGroups.insert(group.name);
        }
        for (const catalogue::IdRow& row : table.ids) {
            mIds[row.name] = &row;
            if (row.kind == catalogue::IdKind::Image && languageGroups.count(row.group) != 0) mLettered.insert(row.id);
        }
    }

    // Null also when the name belongs to an id of another kind, so a sound file named after an
    // image is refused like an unknown one.
    const catalogue::IdRow* Find(const std::string& name, catalogue::IdKind kind) const {
        const auto found = mIds.find(name);
        return found != mIds.end() && found->second->kind == kind ? found->second : nullptr;
    }

    bool IsLettered(int32_t id) const { return mLettered.count(id) != 0; }

private:
    std::map<std::string, const catalogue::IdRow*> mIds;
    std::set<int32_t> mLettered;
};

// Directory iteration has no set order; sorting makes the walk, and so which bad file is reported
// first, the same on every run.
std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string Relative(const fs::path& path, const fs::path& content) {
    return fs::relative(path, content).generic_string();
}

/// Walks the three folders of sources, refusing what does not belong there.
class SourceFinder {
public:
    SourceFinder(const fs::path& content, const catalogue::Catalogue& table, SourceIndex* found)
        : mContent(content), mIds(table), mFound(found) {}

    // The && chain stops at the first folder that refuses, so `mError` holds that one reason. What
    // was found before it stays in the index.
    bool Run(std::string* error) {
        const bool ok = ForEachArtFolder(kImagesFolder, &SourceFinder::ImageArtFolder) &&
                        ForEachArtFolder(kFontsFolder, &SourceFinder::FontArtFolder) && SoundFolder();
        if (!ok) *error = mError;
        return ok;
    }

private:
    using ArtFolderReader = bool (SourceFinder::*)(const fs::path&, int32_t);

    // Returns false in every case, so that a reader can record the reason and leave in one
    // statement.
    bool Refuse(const fs::path& path, const std::string& reason) {
        mError = Relative(path, mContent) + ": " + reason;
        return false;
    }

    /// Each entry of the folder must be a folder named by an art size.
    bool ForEachArtFolder(const char* name, ArtFolderReader reader) {
        const fs::path folder = mContent / name;
        // An absent folder is no error: its ids are simply not found.
        if (!fs::is_directory(folder)) return true;
        for (const fs::path& entry : SortedEntries(folder)) {
            // The name is compared as text, not as a number: "1024" matches the size 1024, "01024"
            // does not.
            const auto art = std::find_if(catalogue::kArtSizes.begin(), catalogue::kArtSizes.end(),
                                          [&](int32_t size) { return entry.filename() == std::to_string(size); });
            if (!fs::is_directory(entry) || art == catalogue::kArtSizes.end()) {
                return Refuse(entry, "the catalogue's sources lie in folders named by art size, 1024 or 2048");
            }
            if (!(this->*reader)(entry, *art)) return false;
        }
        return true;
    }

    // Files directly in the art folder get the language "", those one level down get their
    // folder's name. ImageFile then checks that against the image's group.
    bool ImageArtFolder(const fs::path& folder, int32_t art) {
        for (const fs::path& entry : SortedEntries(folder)) {
            if (!fs::is_directory(entry)) {
                if (!ImageFile(entry, art, "")) return false;
                continue;
            }
            const std::string language = entry.filename().string();
            if (std::find(catalogue::kLanguages.begin(), catalogue::kLanguages.end(), language) ==
                catalogue::kLanguages.end()) {
                return Refuse(entry, "a folder in an art size folder is named by a language code (DEDE ... ITIT)");
            }
            for (const fs::path& file : SortedEntries(entry)) {
                if (fs::is_directory(file)) return Refuse(file, "no folders belong in a language folder");
                if (!ImageFile(file, art, language)) return false;
            }
        }
        return true;
    }

    /// A picture of an image, or its alpha image.
    bool ImageFile(const fs::path& file, int32_t art, const std::string& language) {
        std::string name = file.stem().string();
        const bool alpha = !name.empty() && (name.front() == kAlphaMark || name.back() == kAlphaMark);
        // One mark is taken off, the leading one first: "_NAME" and "NAME_" both give "NAME",
        // while "_NAME_" gives "NAME_". Underscores inside a name stay.
        if (alpha) name = name.front() == kAlphaMark ? name.substr(1) : name.substr(0, name.size() - 1);
        const catalogue::IdRow* row = mIds.Find(name, catalogue::IdKind::Image);
        if (row == nullptr) return Refuse(file, "no catalogue image is named " + name);
        // Refuses both mismatches: a lettered image outside a language folder, and one that is not
        // lettered inside one.
        if (mIds.IsLettered(row->id) != !language.empty()) {
            return Refuse(file,
                          name + (language.empty() ? " is lettered: its pictures lie in a language folder"
                                                   : " is not lettered: its pictures lie in the art size folder"));
        }
        const SourceKey key{row->id, art, language};
        // A picture and its alpha image share a key and record the same path, so either alone
        // makes the id found: images/1024/_NAME.png gives "images/1024/NAME". Alpha images skip
        // the duplicate test, so that they can lie beside their picture, while NAME.png and
        // NAME.jpg in one folder clash.
        if (!alpha && !mPictures.insert(key).second) return Refuse(file, "a second picture of " + name);
        (*mFound)[key] = Relative(file.parent_path() / name, mContent);
        return true;
    }

    bool FontArtFolder(const fs::path& folder, int32_t art) {
        for (const fs::path& file : SortedEntries(folder)) {
            const catalogue::IdRow* row = mIds.Find(file.stem().string(), catalogue::IdKind::Font);
            // With the extension fixed, a folder can hold one file per font id, so this reader
            // needs no duplicate test as ImageFile does.
            if (fs::is_directory(file) || file.extension() != kFontSourceExtension || row == nullptr) {
                return Refuse(file, "only the .font files of catalogue fonts, named by their ids, belong here");
            }
            // The path recorded is that of the description, not of the .font file found here;
            // nothing checks that the description exists yet.
            fs::path description = file;
            description.replace_extension(kFontDescriptionExtension);
            (*mFound)[{row->id, art, ""}] = Relative(description, mContent);
        }
        return true;
    }

    bool SoundFolder() {
        const fs::path folder = mContent / kSoundsFolder;
        if (!fs::is_directory(folder)) return true;
        for (const fs::path& file : SortedEntries(folder)) {
            const catalogue::IdRow* row = mIds.Find(file.stem().string(), catalogue::IdKind::Sound);
            if (fs::is_directory(file) || file.extension() != kSoundExtension || row == nullptr) {
                return Refuse(file, std::string("only the ") + kSoundExtension +
                                        " files of catalogue sounds, named by their ids, belong here");
            }
            // A copy, because replace_extension edits its path in place; called without an
            // argument it drops the extension, so sounds/NAME.caf is recorded as "sounds/NAME".
            fs::path path = file;
            (*mFound)[{row->id, 0, ""}] = Relative(path.replace_extension(), mContent);
        }
        return true;
    }

    // A reference, so the caller's path must outlive the finder.
    const fs::path& mContent;
    IdIndex mIds;
    SourceIndex* mFound;
    std::set<SourceKey> mPictures;  // keys with a picture of their own, beside any alpha image
    std::string mError;
};

}  // namespace

std::vector<SourceKey> WantedSources(const catalogue::Catalogue& table) {
    const IdIndex ids(table);
    std::vector<SourceKey> wanted;
    for (const catalogue::IdRow& row : table.ids) {
        switch (row.kind) {
            case catalogue::IdKind::Page:
                break;
            case catalogue::IdKind::Sound:
                wanted.push_back({row.id, 0, ""});
                break;
            case catalogue::IdKind::Font:
            case catalogue::IdKind::Image:
                for (const int32_t art : catalogue::kArtSizes) {
                    // The lettered set holds images alone, so a font takes this branch whatever
                    // its group's form, matching the "" that FontArtFolder records. Such an id
                    // gives one key per art size, a lettered image one per art size and language.
                    if (!ids.IsLettered(row.id)) {
                        wanted.push_back({row.id, art, ""});
                        continue;
                    }
                    for (const std::string_view language : catalogue::kLanguages) {
                        wanted.push_back({row.id, art, std::string(language)});
                    }
                }
                break;
        }
    }
    return wanted;
}

// Adds to `found` without clearing it, so the caller passes an empty index to get this folder's
// sources alone.
bool FindSources(const fs::path& content, const catalogue::Catalogue& table, SourceIndex* found, std::string* error) {
    SourceFinder finder(content, table, found);
    return finder.Run(error);
}

}  // namespace bake
