/*
 * Turns a content folder in authoring form into a stage folder and a set of resources by running
 * the bake stages in order. RunContentStages first copies the files that no stage transforms, then
 * runs each wanted stage, and stops at the first one that fails. Later stages read what earlier
 * ones left: pictures use the lettering from the texts, composed pictures use the staged fonts and
 * PNGs, and movies use the keys of the pictures. The cache, scratch and font configuration folders
 * lie beside the stage folder.
 */
#include "tools/bake/ContentStages.h"

#include <algorithm>
#include <sstream>

#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/ComposeStage.h"
#include "tools/bake/MovieStage.h"
#include "tools/bake/PictureStage.h"
#include "tools/bake/SoundStage.h"
#include "tools/bake/StageSupport.h"
#include "tools/bake/TextStage.h"
#include "tools/bake/TuneStage.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAuthoringFolders[] = {"paper", "pictures", "text", "levels"};
constexpr char kFontsFolder[] = "fonts";
constexpr char kLevelFile[] = "levels/laststand.dat";
constexpr char kLevelOutput[] = "laststand.dat";

/// Every font shares one repertoire: printable ASCII, U+00A0 to U+00FF and the typographic marks of the texts.
constexpr char kRepertoireLine[] =
    "characters U+0020-U+007E U+00A0-U+00FF U+2018 U+2019 U+201C U+201D U+2013 U+2014 U+2026 U+20AC U+0152 U+0153";

// An empty `only` set selects every stage.
bool Wanted(const StageOptions& options, const char* stage) {
    return options.only.empty() || options.only.count(stage) != 0;
}

bool Copy(const fs::path& from, const fs::path& to, std::string* error) {
    const std::vector<uint8_t> bytes = ReadBinaryFile(from);
    if (WriteIfChanged(to, bytes.data(), bytes.size())) return true;
    *error = to.string() + ": cannot be written";
    return false;
}

/// True for a file the stages turn into something else: everything else is the road's and is staged as it is.
bool IsStageSource(const std::string& name) {
    // Expects a path relative to the content folder with forward slashes, which is why
    // StageManifest passes generic_string().
    for (const char* folder : {"paper/", "pictures/", "text/", "levels/", "sounds/lib/", "movies/"}) {
        if (name.starts_with(folder)) return true;
    }
    const std::string extension = fs::path(name).extension().string();
    // The first and the last slash coincide when there is just one. "fonts/A.font" is a source,
    // while "fonts/1024/A.font" has two slashes and is staged as it is.
    const bool direct = name.find('/') == name.rfind('/');  // one folder deep
    return direct && ((name.starts_with("fonts/") && extension == ".font") ||
                      (name.starts_with("sounds/") && extension == ".sfx") ||
                      (name.starts_with("music/") && extension == ".notes"));
}

/// resources.xml, properties/, the files the manifest names, the effect engine's sources and the PNGs they name,
/// and sheets/ for the contact sheet: every file of the content that no stage makes into another, at its path.
bool StageManifest(const fs::path& content, const fs::path& stage, std::string* error) {
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), content);
        if (IsStageSource(relative.generic_string())) continue;
        if (!Copy(entry.path(), stage / relative, error)) return false;
    }
    return true;
}

/// A value of a `.font` line doubled: "size 28" gives "size 56"; the layer's outline and shadow likewise.
std::string Doubled(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    // Blank lines and comments return untouched; any other line comes back with its words joined
    // by single spaces.
    if (words.empty() || words[0].starts_with('#')) return line;
    auto twice = [](std::string& word) {
        try {
            word = std::to_string(std::stoi(word) * 2);
        } catch (...) {
            // Left as written: the font stage names the fault.
        }
    };
    if (words[0] == "size" && words.size() > 1) twice(words[1]);
    if (words[0] == "layer") {
        // Starts at 2 to step over the layer's name, which could itself be "outline" or "shadow".
        // "layer Main outline 2 shadow 1 3" becomes "layer Main outline 4 shadow 2 6".
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "outline" && i + 1 < words.size()) twice(words[i + 1]);
            if (words[i] == "shadow" && i + 2 < words.size()) twice(words[i + 1]), twice(words[i + 2]);
        }
    }
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

/// content/fonts/FONT_*.font at 1024 art become fonts/1024/ID.font as written and fonts/2048/ID.font doubled, each
/// with the one repertoire.
bool StageFonts(const fs::path& content, const fs::path& stage, std::string* error) {
    const fs::path folder = content / kFontsFolder;
    if (!fs::is_directory(folder)) return true;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".font") files.push_back(entry.path());
    }
    // A directory iterator promises no order; sorting makes every run stage the fonts, and meet a
    // fault, in the same order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::istringstream in(ReadTextFile(file));
        std::string small, large;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            // A font's own repertoire line is dropped and the shared one added after the loop, so
            // both outputs end up with exactly one.
            if (first == "characters") continue;
            small += line + "\n";
            large += Doubled(line) + "\n";
        }
        small += std::string(kRepertoireLine) + "\n";
        large += std::string(kRepertoireLine) + "\n";
        const std::string name = file.filename().string();
        const fs::path to1024 = stage / kFontsFolder / "1024" / name;
        const fs::path to2048 = stage / kFontsFolder / "2048" / name;
        if (!WriteIfChanged(to1024, small.data(), small.size()) ||
            !WriteIfChanged(to2048, large.data(), large.size())) {
            *error = stage.string() + ": the fonts cannot be staged";
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsAuthoringLayout(const fs::path& content) {
    if (std::any_of(std::begin(kAuthoringFolders), std::end(kAuthoringFolders),
                    [&](const char* folder) { return fs::is_directory(content / folder); }))
        return true;
    // fonts/, sounds/ and music/ are folders of the road's layout too: there they hold art-size folders and CAF
    // files.
    auto holds = [&](const char* folder, const char* extension) {
        // Tested first because directory_iterator throws on a folder that does not exist.
        if (!fs::is_directory(content / folder)) return false;
        for (const auto& entry : fs::directory_iterator(content / folder)) {
            if (entry.is_regular_file() && entry.path().extension() == extension) return true;
        }
        return false;
    };
    return holds("fonts", ".font") || holds("sounds", ".sfx") || holds("music", ".notes");
}

fs::path DefaultStageFolder(const fs::path& output) {
    fs::path folder = fs::absolute(output).lexically_normal();
    // A trailing slash leaves an empty last part, and parent_path would then remove only the
    // slash. With this step "/out/game" and "/out/game/" both give "/out/bake/stage".
    if (folder.filename().empty()) folder = folder.parent_path();
    return folder.parent_path() / "bake" / "stage";
}

bool RunContentStages(const fs::path& content, const StageOptions& options, ResourceFiles* resources,
                      StageReport* report, std::string* error) {
    catalogue::Catalogue table;
    if (!catalogue::ReadCatalogueFile(options.catalogue, table, *error)) return false;
    fs::create_directories(options.stage);
    // The helper folders are found through the stage's parent, so options.stage must not end in a
    // slash: parent_path would then name the stage itself and the cache would land inside it.
    const BakeCache cache(options.stage.parent_path() / "cache");
    if (!StageManifest(content, options.stage, error)) return false;

    // Filled by BakeTexts and read by BakePictures. When the texts are not wanted, the pictures
    // get it empty.
    Lettering lettering;
    if (Wanted(options, "texts") && !BakeTexts(content, resources, &lettering, report, error)) return false;
    // Must come before the pictures, since a sheet rule reads fonts/1024 and fonts/2048 from the
    // stage. A run limited to pictures works with the fonts an earlier run left there.
    if (Wanted(options, "fonts") && !StageFonts(content, options.stage, error)) return false;
    PictureStageOutput pictures;
    const bool drawn = Wanted(options, "pictures");
    if (drawn) {
        if (!ConfigurePictureFonts(options.stage.parent_path() / "fontconfig", error)) return false;
        const PictureStageInput input{content, options.stage, &table, &lettering, &cache, options.jobs};
        if (!BakePictures(input, report, &pictures, error)) return false;
        const ComposeStageInput compose{content, options.stage, &table, &cache};
        if (!BakeComposed(compose, report, &pictures, error)) return false;
        // Has to follow BakeComposed, which adds its own paths to `written`; any earlier, the set
        // would lack the composed pictures. The list is likewise complete only now.
        RemoveStalePictures(options.stage, pictures.written);
        const std::string list = kPictureListHeader + pictures.list;
        if (!WriteIfChanged(options.stage / kPictureListName, list.data(), list.size())) {
            *error = (options.stage / kPictureListName).string() + ": cannot be written";
            return false;
        }
    }
    if (Wanted(options, "sounds")) {
        const SoundStageInput input{content, options.stage, &table, &cache, options.jobs};
        if (!BakeSounds(input, report, error)) return false;
    }
    if (Wanted(options, "tunes")) {
        const TuneStageInput input{content, options.stage.parent_path() / "scratch", &cache, options.jobs};
        if (!BakeTunes(input, resources, report, error)) return false;
    }
    // Movies are drawn from the staged pictures, so they come with the pictures.
    if (drawn && Wanted(options, "movies")) {
        // The keys passed here are those of the drawn pictures; the compose stage adds boxes and
        // list lines but no keys.
        const MovieStageInput input{content,        options.stage, options.stage.parent_path() / "scratch",
                                    &pictures.keys, &cache,        options.jobs};
        if (!BakeMovies(input, resources, report, error)) return false;
    }
    if (Wanted(options, "levels")) {
        if (fs::is_regular_file(content / kLevelFile)) {
            (*resources)[kLevelOutput] = ReadBinaryFile(content / kLevelFile);
        } else {
            // Missing level data is counted and reported, but the run still succeeds.
            ++report->missingLevelData;
            report->missing.push_back({"level data", kLevelOutput, 0, ""});
        }
    }
    return true;
}

}  // namespace bake
