#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "framework/foundation/FileDriver.h"
#include "tools/bake/Bake.h"
#include "tools/bake/ContentStages.h"
#include "tools/bake/KeyScan.h"
#include "tools/bake/RoadStamp.h"
#include "tools/bake/StageSupport.h"

// fenk-bake [--catalogue FILE] CONTENT OUT: bakes the content folder into the resource folder OUT. A content folder
// in the authoring layout is first turned into a stage folder, which the catalogue road then bakes.
// fenk-bake --scan-keys DIR: checks that every string key literal of the sources below DIR is in keys.txt.

namespace fs = std::filesystem;

namespace {

constexpr char kReportSuffix[] = "-report.txt";
constexpr char kRoadStampName[] = "road-stamp.txt";    // beside the stage folder
constexpr char kRoadHashesName[] = "road-hashes.txt";  // beside the stage folder

/// The running baker's program file, whose size and time are part of what the road depends on.
fs::path ProgramFile(const char* argument) {
    std::error_code fault;
    const fs::path self = fs::read_symlink("/proc/self/exe", fault);
    return fault ? fs::absolute(argument) : self;
}

std::string ReportPath(const std::string& output) {
    const std::string missing = bake::MissingListPath(output);
    return missing.substr(0, missing.size() - std::string("-missing.txt").size()) + kReportSuffix;
}

std::string ItemLine(const bake::MissingItem& item) {
    return item.kind + " " + item.name + " " + (item.art != 0 ? std::to_string(item.art) : "-") + " " +
           (item.locale.empty() ? "-" : item.locale);
}

/// The count lines, printed and ending the report.
std::string Counts(const bake::BakeReport& road, const bake::StageReport& stages, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    return "missing content: " + std::to_string(road.missing) + " of " + std::to_string(road.wanted) + "\n" +
           "missing texts: " + std::to_string(stages.missingTexts) + " of " + std::to_string(stages.wantedTexts) +
           "\n" + "missing tunes: " + std::to_string(stages.missingTunes) + " of 12\n" +
           "missing level data: " + std::to_string(stages.missingLevelData) + " of 1\n" +
           "missing definitions: " + std::to_string(road.missingDefinitions.size()) + " of " +
           std::to_string(road.wantedDefinitions) + "\n" +
           "pictures outside their page: " + std::to_string(road.leftOff.size()) + "\n" + "bake: " + time +
           " s, rendered " + std::to_string(stages.rendered) + ", from cache " + std::to_string(stages.fromCache) +
           "\n";
}

int ScanKeys(const std::string& sources, const std::string& keyList) {
    bake::KeyFaults faults;
    std::string error;
    if (!bake::ScanKeys(sources, keyList, &faults, &error)) {
        std::fprintf(stderr, "fenk-bake: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Turns a content folder into the game's resource folder: loose files and main.rsb."};
    std::string content;
    std::string output;
    std::string stage;
    std::string scanKeys;
    std::string keyList;
    std::vector<std::string> only;
    bake::BakeOptions options;
    bake::StageOptions stages;
    stages.jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--catalogue", options.catalogue,
                   "the resource catalogue's data file: its groups are made from it and the content's sources")
        ->check(CLI::ExistingFile);
    app.add_option("--stage", stage, "the stage folder of the authoring stages (default: bake/stage/ beside OUT)");
    app.add_option("--jobs", stages.jobs, "worker threads (default: the cores); no output depends on them")
        ->check(CLI::Range(1u, 256u));
    app.add_flag("--strict", stages.strict, "fail when anything is missing");
    app.add_option("--only", only,
                   "run only these stages: texts, fonts, pictures, movies (with pictures), tunes, levels")
        ->delimiter(',');
    app.add_option("--scan-keys", scanKeys, "check the string key literals of the sources below this folder")
        ->check(CLI::ExistingDirectory);
    app.add_option("--keys", keyList, "the key list for --scan-keys (default: content/text/keys.txt)");
    app.add_option("CONTENT", content, "the content folder, holding resources.xml")->check(CLI::ExistingDirectory);
    app.add_option("OUT", output, "the resource folder to write");
    CLI11_PARSE(app, argc, argv);

    if (!scanKeys.empty()) {
        if (keyList.empty()) keyList = (fs::path(content.empty() ? "content" : content) / "text/keys.txt").string();
        return ScanKeys(scanKeys, keyList);
    }
    if (content.empty() || output.empty()) {
        std::fprintf(stderr, "fenk-bake: CONTENT and OUT are required\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    std::string source = content;
    bake::ResourceFiles files;
    bake::StageReport staged;
    const bool authoring = !options.catalogue.empty() && bake::IsAuthoringLayout(content);
    if (authoring) {
        stages.catalogue = options.catalogue;
        stages.stage = stage.empty() ? bake::DefaultStageFolder(output) : fs::path(stage);
        stages.only.insert(only.begin(), only.end());
        if (!bake::RunContentStages(content, stages, &files, &staged, &error)) {
            std::fprintf(stderr, "fenk-bake: %s\n", error.c_str());
            return 1;
        }
        source = stages.stage.string();
    }
    // An unchanged stage folder over an untouched resource folder needs no second pass of the road.
    const fs::path stamp = authoring ? stages.stage.parent_path() / kRoadStampName : fs::path();
    std::string inputs;
    std::optional<bake::BakeReport> kept;
    if (authoring) {
        inputs = bake::RoadInputsDigest(stages.stage, options.catalogue, ProgramFile(argv[0]),
                                        stages.stage.parent_path() / kRoadHashesName);
        kept = bake::FindRoadStamp(stamp, inputs, bake::RoadOutputsDigest(output));
    }
    bake::BakeReport report;
    if (kept) {
        report = *kept;
    } else if (!bake::Bake(source, output, options, &report, &error)) {
        std::fprintf(stderr, "fenk-bake: %s\n", error.c_str());
        return 1;
    }
    // Texts, tunes and level data go to the resource folder only once the whole bake has held.
    for (const auto& [relative, bytes] : files) {
        if (!bake::WriteIfChanged(fs::path(output) / relative, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "fenk-bake: %s: cannot be written\n", (fs::path(output) / relative).c_str());
            return 1;
        }
    }
    // Kept after the texts and tunes are written, so that their changes do not send the next bake down the road.
    if (authoring && !bake::KeepRoadStamp(stamp, inputs, bake::RoadOutputsDigest(output), report)) {
        std::fprintf(stderr, "fenk-bake: %s: cannot be written\n", stamp.c_str());
        return 1;
    }
    // Content still to be made is listed, not refused: the game reports each missing resource when it binds it.
    if (!report.withCatalogue) return 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!authoring) {
        std::printf("missing content: %zu of %zu\n", report.missing, report.wanted);
        // A folder in the road's layout has no stages to report on: its report holds the pictures left off their
        // pages and the effect sources alone.
        std::string text = "# What the bake lacked besides resources-missing.txt: kind, name, art size, locale.\n";
        for (const std::string& left : report.leftOff) text += "outside-page " + left + "\n";
        for (const std::string& source : report.missingDefinitions) text += "definition " + source + " - -\n";
        text += "missing definitions: " + std::to_string(report.missingDefinitions.size()) + " of " +
                std::to_string(report.wantedDefinitions) + "\n" +
                "pictures outside their page: " + std::to_string(report.leftOff.size()) + "\n";
        if (!Kavo::ReplaceFile(ReportPath(output), text.data(), text.size())) {
            std::fprintf(stderr, "fenk-bake: %s: cannot be written\n", ReportPath(output).c_str());
            return 1;
        }
        return 0;
    }
    std::string text =
        "# What the bake lacked besides resources-missing.txt: kind, name, art size, locale ('-' for none).\n";
    for (const bake::MissingItem& item : staged.missing) text += ItemLine(item) + "\n";
    for (const std::string& left : report.leftOff) text += "outside-page " + left + "\n";
    for (const std::string& source : report.missingDefinitions) text += "definition " + source + " - -\n";
    const std::string counts = Counts(report, staged, seconds);
    text += counts;
    if (!Kavo::ReplaceFile(ReportPath(output), text.data(), text.size())) {
        std::fprintf(stderr, "fenk-bake: %s: cannot be written\n", ReportPath(output).c_str());
        return 1;
    }
    std::fputs(counts.c_str(), stdout);
    if (stages.strict && (report.missing > 0 || !staged.missing.empty())) {
        std::string first;
        if (report.missing > 0) {
            std::ifstream list(bake::MissingListPath(output));
            for (std::string line; std::getline(list, line);) {
                if (!line.starts_with('#')) {
                    first = "content " + line;
                    break;
                }
            }
        } else {
            first = ItemLine(staged.missing.front());
        }
        std::fprintf(stderr, "fenk-bake: --strict: missing %s\n", first.c_str());
        return 1;
    }
    return 0;
}
