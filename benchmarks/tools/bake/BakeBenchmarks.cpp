// The authoring stages' speed. The picture stage on 200 paper pieces at both art sizes with 8 workers, beside one
// rsvg-convert per picture and size, 8 at a time (goal: 3 times as fast); FluidSynth rendering a tune (goal: 20
// times real time); and a generated content folder of full size (a small source for each of the catalogue's 5973
// items, 1,200 keys in five languages, the twelve tunes) baked cold at 8 jobs within 60 s and unchanged within
// 2 s, the limits that keep ./play quick. The last two report their limit over their time as the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/ContentStages.h"
#include "tools/bake/ToyBand.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPieces = 200;
// The picture stage takes its worker count from here, but the xargs command in PeerOnce and the
// bake command in TimedBake spell out 8 themselves. Change all three together, or the two sides of
// the picture comparison no longer run equally wide.
constexpr unsigned kJobs = 8;
constexpr double kColdLimit = 60.0;      // seconds
constexpr double kUnchangedLimit = 2.0;  // seconds
constexpr int kKeys = 1200;

// Both sides of the picture comparison draw with these rules: WritePieces stores them as
// palette.css and PeerOnce puts them inline in each picture. A class that Piece uses needs its
// rule here.
const char* kPalette =
    ".leaf{fill:#6fb257}.fern{fill:#2f7d55}.ink{fill:#2b2140}.paper{fill:#fbf3df}.cut{filter:url(#cut)}\n";
// The filter that the palette's .cut rule refers to by id. It must stand above kCut, which is
// built from it during static initialisation, in order of definition.
const std::string kCutDefs =
    "<defs><filter id=\"cut\" x=\"-30%\" y=\"-30%\" width=\"170%\" "
    "height=\"190%\" color-interpolation-filters=\"sRGB\"><feGaussianBlur in=\"SourceAlpha\" stdDeviation=\".8\"/>"
    "<feOffset dx=\".7\" dy=\"1.4\"/><feColorMatrix values=\"0 0 0 0 .17 0 0 0 0 .13 0 0 0 0 .25 0 0 0 .55 0\"/>"
    "<feComposite in=\"SourceGraphic\" operator=\"over\"/></filter></defs>";
const std::string kCut = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + kCutDefs + "</svg>\n";

// The stream is a temporary, so the file is flushed and closed by the end of the statement. A bake
// or shell command started afterwards therefore sees the full text.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The catalogue is read once, on the first call, and then shared by every benchmark in the
// process. The callers reach it while preparing content, before any clock starts.
const catalogue::Catalogue& Table() {
    static const catalogue::Catalogue table = [] {
        catalogue::Catalogue t;
        std::string error;
        catalogue::ReadCatalogueFile(FENK_CATALOGUE, t, error);
        return t;
    }();
    return table;
}

/// A paper piece: a leaf shape under the cut, a vein and an eye, about 60 units across.
std::string Piece(const std::string& id, int n) {
    // The shifts move only the starting point of the first path, so the outline repeats every 35
    // pieces. Piece 9 has dx 2 and dy 4 and starts at 12 44.
    const int dx = n % 7, dy = n % 5;
    return "<g id=\"" + id + "\"><path class=\"fern cut\" d=\"M" + std::to_string(10 + dx) + " " +
           std::to_string(40 + dy) +
           "C16 26 32 22 60 27 50 44 30 50 10 40z\"/><path class=\"leaf cut\" d=\"M14 38C22 " +
           "30 40 28 56 30 46 40 30 44 14 38z\"/><circle class=\"ink\" cx=\"40\" cy=\"34\" r=\"2.5\"/></g>\n";
}

// Clears what an interrupted run may have left under the same name. The folder itself is not made
// here; the first Write below it does that.
fs::path MakeRoot(const char* name) {
    const fs::path root = fs::temp_directory_path() / name;
    fs::remove_all(root);
    return root;
}

/// The first images of groups without languages, as many as asked.
std::vector<std::string> PlainImages(size_t count) {
    // Rows name only their group, so the group forms are gathered into a map first. The ids come
    // in table order, and there are fewer than asked when the table runs out.
    std::vector<std::string> ids;
    std::map<std::string, catalogue::GroupForm> forms;
    for (const auto& g : Table().groups) forms[g.name] = g.form;
    for (const auto& row : Table().ids) {
        if (ids.size() == count) break;
        if (row.kind == catalogue::IdKind::Image && forms[row.group] != catalogue::GroupForm::ArtLanguage)
            ids.push_back(row.name);
    }
    return ids;
}

// Lays out a content folder with the palette, the cut, an empty manifest and the pieces, several
// to a file. With 45 ids and 20 per file it writes p0.svg, p20.svg and p40.svg, the last holding
// five pieces.
void WritePieces(const fs::path& content, const std::vector<std::string>& ids, size_t perFile) {
    Write(content / "paper/palette.css", kPalette);
    Write(content / "paper/cut.svg", kCut);
    Write(content / "resources.xml", "<ResourceManifest version=\"2\">\n</ResourceManifest>\n");
    for (size_t first = 0; first < ids.size(); first += perFile) {
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
        // The index runs on across files instead of restarting in each. PeerOnce numbers its
        // pieces the same way, so an id has the same shape on both sides.
        for (size_t i = first; i < std::min(ids.size(), first + perFile); ++i)
            svg += Piece(ids[i], static_cast<int>(i));
        Write(content / "pictures/pieces" / ("p" + std::to_string(first) + ".svg"), svg + "</svg>\n");
    }
}

/// Our stage's time for the pieces, cold.
double OursOnce(const fs::path& root) {
    // Removes the stage folder of the previous iteration, so that each run starts without earlier
    // results. This happens before the clock starts.
    fs::remove_all(root / "bake");
    bake::StageOptions options;
    options.stage = root / "bake/stage";
    options.catalogue = FENK_CATALOGUE;
    options.jobs = kJobs;
    // Limits the run to the pictures, the only work the peer does as well.
    options.only = {"pictures"};
    bake::ResourceFiles files;
    bake::StageReport report;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!bake::RunContentStages(root / "content", options, &files, &report, &error)) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The peer: each piece cut out by hand into a file of its own, then rsvg-convert at both sizes, 8 at a time.
double PeerOnce(const fs::path& root, const std::vector<std::string>& ids) {
    // Each line of the list is one conversion: width, height and file. A piece gives two lines, 68
    // 44 and 136 88, so 200 pieces make 400 runs of rsvg-convert.
    std::string list;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"2 14 68 44\" width=\"68\" "
                                "height=\"44\"><style>" +
                                std::string(kPalette) + "</style>" + kCutDefs + Piece(ids[i], static_cast<int>(i)) +
                                "</svg>\n";
        const fs::path file = root / "peer" / (ids[i] + ".svg");
        Write(file, svg);
        for (const int scale : {1, 2}) {
            list += std::to_string(68 * scale) + " " + std::to_string(44 * scale) + " " + file.string() + "\n";
        }
    }
    Write(root / "peer/list.txt", list);
    // xargs hands the three words of a line to sh as $0, $1 and $2, so a path must not contain
    // blanks. The width is part of the output name, which keeps the two sizes apart: a.svg becomes
    // a.svg.68.png and a.svg.136.png.
    const std::string command = "xargs -P 8 -L 1 sh -c 'rsvg-convert -w $0 -h $1 -o \"$2.$0.png\" \"$2\"' < '" +
                                (root / "peer/list.txt").string() + "'";
    // The pictures and the list are already written, so the time covers the conversions and the
    // starting of their processes. A failed conversion makes xargs return non-zero, which is
    // answered as -1.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Wall times, since both sides work on other threads or in other processes; the ratio is the peer's over ours.
void PictureStage(benchmark::State& state) {
    const fs::path root = MakeRoot("fenk-bench-pictures");
    const std::vector<std::string> ids = PlainImages(kPieces);
    WritePieces(root / "content", ids, 20);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const double o = OursOnce(root), p = PeerOnce(root, ids);
        if (o < 0 || p < 0) state.SkipWithError("a side failed");
        ours += o, peer += p;
        // Only our side is reported as the iteration's time; the peer's shows up in the ratio
        // alone.
        state.SetIterationTime(o);
    }
    // Sums are divided, not single ratios averaged, so longer iterations weigh more. Ours at 1, 1
    // and 2 s against a peer at 4 s each time gives 12 / 4 = 3.
    state.counters["ratio"] = peer / ours;
    state.counters["goal"] = 3.0;
    fs::remove_all(root);
}

/// A minute of three voices; the ratio is the music's length over the time taken.
void FluidSynthRealTime(benchmark::State& state) {
    constexpr int kRate = 44100;
    constexpr int kSeconds = 60;
    const bake::BandVoice voices[] = {{bake::FindPreset("marimba"), 0.9, -0.3, 0.2},
                                      {bake::FindPreset("pizzicato"), 0.7, 0.3, 0.1},
                                      {bake::FindPreset("bassoon"), 0.6, 0.0, 0.1}};
    std::vector<bake::NoteEvent> events;
    // Two beats a second, so 120 beats fill the minute.
    for (int beat = 0; beat < kSeconds * 2; ++beat) {
        for (int v = 0; v < 3; ++v) {
            // The voices start from 72, 60 and 48, and each moves within the twelve keys from
            // there. Beat 1 of voice 2 gives 48 + 0 + (5 + 6) % 12 = 59.
            const int key = 48 + 12 * (2 - v) + (beat * 5 + v * 3) % 12;
            events.push_back({static_cast<int64_t>(beat) * kRate / 2, v, key, 90, 0});
            // The closing event comes a third of a second after the opening one, before the next
            // beat. Beat 3 opens at frame 66150 and closes at 80850, and beat 4 opens at 88200.
            events.push_back({static_cast<int64_t>(beat) * kRate / 2 + kRate / 3, v, key, 0, 0});
        }
    }
    // The loop adds a voice's closing event before the next voice's opening one, which lies
    // earlier in time, so the list has to be put in frame order. The stable sort keeps the voices
    // in order within a frame.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    double ratio = 0;
    for (auto _ : state) {
        bake::ToyBand band(kRate, true);
        std::string error;
        if (!band.Open(&error)) state.SkipWithError(error.c_str());
        for (int v = 0; v < 3; ++v) band.SetVoice(v, voices[v], &error);
        std::vector<float> stereo;
        // Opening the band and setting its voices stay outside this clock, though the benchmark's
        // own reported time includes them. Rendering the 60 seconds in 2 s gives a ratio of 30;
        // the last iteration's value is the one reported.
        const auto start = std::chrono::steady_clock::now();
        band.Render(events, int64_t{kSeconds} * kRate, &stereo, &error);
        ratio = kSeconds / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = ratio;
    state.counters["goal"] = 20.0;
}

/// A source for every item the catalogue names, 1,200 keys in five languages and the twelve tunes.
void WriteFullContent(const fs::path& content) {
    std::vector<std::string> plain;
    std::vector<std::string> lettered;
    std::map<std::string, catalogue::GroupForm> forms;
    for (const auto& g : Table().groups) forms[g.name] = g.form;
    std::string sounds;
    for (const auto& row : Table().ids) {
        // Images of language groups are set aside, since they need a text key and a lettering
        // entry per language; the others become ordinary paper pieces.
        if (row.kind == catalogue::IdKind::Image) {
            (forms[row.group] == catalogue::GroupForm::ArtLanguage ? lettered : plain).push_back(row.name);
        } else if (row.kind == catalogue::IdKind::Font) {
            Write(content / "fonts" / (row.name + ".font"),
                  "face Andika-Regular.ttf\nsize 14\nlayer Main colour 255 255 255 255\n");
        } else if (row.kind == catalogue::IdKind::Sound) {
            Write(content / "sounds" / (row.name + ".sfx"),
                  "class field\nlayer 0 0 synth 0.12 pinknoise lowpass 2000 fade q 0.002 0.12 0.05\n");
        }
    }
    WritePieces(content, plain, 40);
    std::string letteredSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
    // The key is the id without its first six characters, so IMAGE_PLAY would give [LETTER_PLAY].
    // The lettering files below cut the id the same way, and the two must agree for the text to be
    // found. An id shorter than six characters makes substr throw.
    for (const std::string& id : lettered) {
        letteredSvg += "<g id=\"" + id +
                       "\" data-box=\"0 0 96 24\"><rect class=\"paper\" width=\"96\" height=\"24\"/>"
                       "<text class=\"ink\" x=\"4\" y=\"18\" font-family=\"Andika\" font-size=\"14\" data-fit=\"88\" "
                       "data-key=\"[LETTER_" +
                       id.substr(6) + "]\">x</text></g>\n";
    }
    Write(content / "pictures/lettered/all.svg", letteredSvg + "</svg>\n");
    std::string keys;
    // Every third key is declared with a %d, and the strings below carry one under the same
    // condition; keep the two tests alike. Key 3 reads "A short line of %d for the ENUS text.",
    // key 4 has no number.
    for (int k = 0; k < kKeys; ++k) keys += "[BENCH_KEY_" + std::to_string(k) + "]" + (k % 3 == 0 ? " %d" : "") + "\n";
    Write(content / "text/keys.txt", keys);
    Write(content / "text/tags.txt", "{SHAKE}\n");
    for (const char* locale : {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"}) {
        std::string strings, lettering;
        for (int k = 0; k < kKeys; ++k) {
            strings += "[BENCH_KEY_" + std::to_string(k) + "]\nA short line " + (k % 3 == 0 ? "of %d " : "") +
                       "for the " + locale + " text.\n";
        }
        for (const std::string& id : lettered) lettering += "[LETTER_" + id.substr(6) + "]\nPlay\n";
        Write(content / "text" / locale / "strings.txt", strings);
        Write(content / "text" / locale / "lettering.txt", lettering);
    }
    for (const char* tune : {"day", "night", "pool", "fog", "roof", "chooseyourseeds", "vederadur", "cerebrawl",
                             "loonboon", "conveyor", "boss", "zengarden"}) {
        Write(content / "music" / (std::string(tune) + ".notes"),
              "tempo 112\nmeter 4/4\nvoice lead marimba 0.9 -0.2 0.2\nvoice low pizzicato 0.7 0.3 0.1\n"
              "lead: C5/8 E5/8 G5/4 r/4 [C5 E5]/4 | D5/4 F5/4 A5/4~ A5/4 | E5/8 G5/8 C6/2. | B4/4 G4/4 C5/2\n"
              "low: C3/2 G2/2 | D3/2 A2/2 | C3/2 E3/2 | G2/2 C3/2\nloop\n");
    }
    Write(content / "levels/laststand.dat", "level data");
}

// Runs the bake tool as a process of its own, so its start-up counts towards the time. The output
// folder is left in place, which is what lets a second call measure an unchanged bake.
double TimedBake(const fs::path& root) {
    const std::string command = std::string("'") + FENK_BAKE + "' --jobs 8 --catalogue '" + FENK_CATALOGUE + "' '" +
                                (root / "content").string() + "' '" + (root / "out/resources").string() +
                                "' > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FullBake(benchmark::State& state, bool cold) {
    const fs::path root = MakeRoot("fenk-bench-full");
    WriteFullContent(root / "content");
    double seconds = 0;
    // The unchanged case needs a finished bake to start from, so one runs here untimed.
    if (!cold && TimedBake(root) < 0) state.SkipWithError("the first bake failed");
    for (auto _ : state) {
        // Only the output goes; the content written above serves every iteration.
        if (cold) fs::remove_all(root / "out");
        seconds = TimedBake(root);
        if (seconds < 0) state.SkipWithError("the bake failed");
        state.SetIterationTime(seconds);
    }
    // A ratio of 1 or more is within the limit: a cold bake of 48 s gives 1.25, an unchanged one
    // of 2.5 s gives 0.8.
    state.counters["ratio"] = (cold ? kColdLimit : kUnchangedLimit) / seconds;
    state.counters["goal"] = 1.0;
    fs::remove_all(root);
}

}  // namespace

// UseManualTime makes the library report what SetIterationTime was given; without it the peer's
// conversions would count as well.
BENCHMARK(PictureStage)->Name("PictureStage/200")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FluidSynthRealTime)->Name("FluidSynth/realtime")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(FullBake, cold, true)
    ->Name("FullBake/cold")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// The last macro argument is passed on as FullBake's cold parameter, the middle one only names the
// case.
BENCHMARK_CAPTURE(FullBake, unchanged, false)
    ->Name("FullBake/unchanged")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_MAIN();
