// The XML reader on a generated manifest of about 1 MB, opened from disk, beside expat reading the same file.
// Both read the whole file each time; ours builds every element record, expat only counts its callbacks (goal: at
// least as fast). XMLNesting reads 200,000 unclosed tags and 200,000 nested pairs beside 400,000 flat elements: per
// byte the deep documents may take at most twice as long (ratio: flat time per byte over deep, goal 0.5), which
// the reader keeps by refusing nesting past its limit.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "framework/readers/XMLParser.h"

namespace {

constexpr size_t kManifestBytes = 1 << 20;

/// A manifest of resource groups shaped like the game's, written once to a scratch folder removed at exit.
class ManifestFile {
public:
    ManifestFile() {
        std::string folder = (std::filesystem::temp_directory_path() / "fenk-xml-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        mFolder = folder;
        // The file driver settles its folders on first use; these keep the run out of the user's own.
        Kavo::SetBundleResourceFolder((mFolder / "resources/").string());
        Kavo::SetDocumentsFolder((mFolder / "documents/").string());
        mPath = (mFolder / "resources.xml").string();
        std::ofstream(mPath, std::ios::binary) << Generate();
    }
    ~ManifestFile() {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    const std::string& Path() const { return mPath; }
    size_t Size() const { return static_cast<size_t>(std::filesystem::file_size(mPath)); }

private:
    static std::string Generate() {
        std::string xml = "<?xml version=\"1.0\"?>\n<!-- generated manifest -->\n<ResourceManifest version=\"2\">\n";
        for (int group = 0; xml.size() < kManifestBytes; ++group) {
            const std::string g = std::to_string(group);
            xml += "  <Resources id=\"Group" + g + "\">\n";
            xml += "    <SetDefaults path=\"images/group" + g + "\" idprefix=\"IMAGE_\"/>\n";
            for (int i = 0; i < 20; ++i) {
                const std::string n = g + "_" + std::to_string(i);
                xml += "    <Image id=\"PLANT" + n + "\" path=\"plant" + n +
                       "\" a8r8g8b8=\"true\" rows=\"2\" cols=\"4\"/>\n";
                xml += "    <Sound id=\"SOUND" + n + "\" path=\"sounds/s" + n + "\" volume=\"0.8\"/>\n";
            }
            xml += "    <!-- fonts of the group -->\n";
            xml += "    <Font id=\"FONT" + g + "\" path=\"fonts/f" + g + ".txt\" tags=\"a &amp; b\"></Font>\n";
            xml += "  </Resources>\n";
        }
        return xml + "</ResourceManifest>\n";
    }

    std::filesystem::path mFolder;
    std::string mPath;
};

const ManifestFile& Manifest() {
    static const ManifestFile manifest;
    return manifest;
}

void XMLManifest_ours(benchmark::State& state) {
    const ManifestFile& manifest = Manifest();
    for (auto _ : state) {
        Kavo::XMLParser parser;
        if (!parser.OpenFile(manifest.Path())) {
            state.SkipWithError("the manifest did not open");
            return;
        }
        Kavo::XMLElement element;
        size_t elements = 0;
        while (parser.NextElement(&element)) ++elements;
        if (parser.HasFailed()) state.SkipWithError("the manifest did not parse");
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * manifest.Size()));
    state.counters["goal"] = 1.0;
}
BENCHMARK(XMLManifest_ours)->Name("XMLManifest/ours")->Unit(benchmark::kMillisecond);

void XMLManifest_peer(benchmark::State& state) {
    const ManifestFile& manifest = Manifest();
    for (auto _ : state) {
        std::ifstream in(manifest.Path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t events = 0;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &events);
        XML_SetElementHandler(
            parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(data); },
            [](void* data, const XML_Char*) { ++*static_cast<size_t*>(data); });
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int) { ++*static_cast<size_t*>(data); });
        if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK) {
            state.SkipWithError("expat refused the manifest");
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * manifest.Size()));
}
BENCHMARK(XMLManifest_peer)->Name("XMLManifest/peer")->Unit(benchmark::kMillisecond);

std::wstring Repeated(const wchar_t* piece, size_t times) {
    std::wstring text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

/// Seconds per character of reading the text through to its end or its failure.
double SecondsPerCharacter(const std::wstring& text, bool* failed) {
    const auto start = std::chrono::steady_clock::now();
    Kavo::XMLParser parser;
    parser.SetStringSource(text);
    Kavo::XMLElement element;
    while (parser.NextElement(&element)) {}
    *failed = parser.HasFailed();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return seconds.count() / static_cast<double>(text.size());
}

void XMLNesting_ours(benchmark::State& state) {
    const std::wstring flat = Repeated(L"<a/>", 400000);
    const std::vector<std::wstring> deep = {Repeated(L"<a>", 200000),
                                            Repeated(L"<a>", 200000) + Repeated(L"</a>", 200000)};
    double worst = 0.0;
    for (auto _ : state) {
        bool failed = false;
        const double flatCost = SecondsPerCharacter(flat, &failed);
        if (failed) state.SkipWithError("the flat document failed");
        for (const std::wstring& text : deep) worst = std::max(worst, SecondsPerCharacter(text, &failed) / flatCost);
    }
    state.counters["ratio"] = 1.0 / worst;
    state.counters["goal"] = 0.5;
}
BENCHMARK(XMLNesting_ours)->Name("XMLNesting/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
