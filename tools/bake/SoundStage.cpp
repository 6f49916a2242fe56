/*
 * Bakes every recipe of the content's sounds folder into a staged .caf file. BakeSounds checks the
 * file names against the catalogue, then parses and renders the recipes in parallel, taking a
 * sound from the cache when its key is known. MakeSound renders each layer through RenderChain or
 * RenderNotes, mixes them, and finishes and encodes the mix. All work in libsox happens under one
 * lock, so chains take turns while other steps may overlap. Writing, counting and removing stale
 * files follow on the calling thread, after every result has been checked or written in order.
 */
#include "tools/bake/SoundStage.h"

#include <sox.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <mutex>
#include <set>

#include "tools/bake/CafWriter.h"
#include "tools/bake/SoundRecipe.h"
#include "tools/bake/SoundShaping.h"
#include "tools/bake/ToyBand.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kSoundsFolder[] = "sounds";
constexpr char kRecipeExtension[] = ".sfx";
// 66 frames at 22050 Hz; the fade-out below comes to 220.
constexpr double kFadeInSeconds = 0.003;
constexpr double kFadeOutSeconds = 0.010;
constexpr double kSeamSeconds = 0.010;
constexpr double kCeilingDbfs = -3.01;  // under -3 dBFS once rounded to 16 bits
constexpr int kLimiterReach = 44;       // frames: 2 ms at 22050 Hz
// Also what ends a chain without a length of its own, since the null input supplies silence
// without end.
constexpr double kLongestLayer = 30.0;  // seconds: a chain that never ends is cut here
constexpr double kNoteRelease = 1.0;    // seconds rendered after a layer's last note ends
// About -80 dBFS; the quieter end of a notes layer is trimmed off.
constexpr float kTailSilence = 1e-4f;
constexpr int kNoteVelocity = 100;
/// Part of every sound's cache key: raised when the same recipe comes to make other bytes.
constexpr char kSoundCacheVersion[] = "sound 2";

/// libsox keeps global state and its effects parse options with getopt: one chain at a time.
std::mutex& SoxLock() {
    static std::mutex lock;
    return lock;
}

// The latest libsox message on this thread, where AddEffect picks it up as the reason of a
// failure.
thread_local std::string tSoxMessage;

void SoxMessage(unsigned level, const char*, const char* format, va_list args) {
    if (level > 2) return;  // errors and warnings only
    // A longer message is cut to fit, with its terminator kept.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    tSoxMessage = text;
}

// Callers hold SoxLock. The handler and the other globals are set before sox_init, so they already
// apply while the library starts.
void StartSox() {
    static std::once_flag once;
    std::call_once(once, [] {
        sox_globals.output_message_handler = SoxMessage;
        sox_globals.verbosity = 2;
        // Noise effects draw the same numbers every run.
        sox_globals.repeatable = sox_true;
        sox_init();
    });
}

// Sits in the sink effect's private memory as plain data. It only points at the caller's samples,
// which must outlive the chain.
struct Collector {
    std::vector<float>* samples;
    size_t limit;
};

int CollectFlow(sox_effect_t* effect, const sox_sample_t* in, sox_sample_t*, size_t* inCount, size_t* outCount) {
    auto* collector = static_cast<Collector*>(effect->priv);
    for (size_t i = 0; i < *inCount; ++i) {
        // libsox samples are signed 32-bit, so dividing by 2^31 brings them to -1 up to 1.
        collector->samples->push_back(static_cast<float>(in[i] / 2147483648.0));
    }
    *outCount = 0;
    // Tested after the whole block is stored, so the result can run over the limit by part of a
    // block. SOX_EOF is what stops an endless chain.
    return collector->samples->size() >= collector->limit ? SOX_EOF : SOX_SUCCESS;
}

const sox_effect_handler_t* CollectHandler() {
    // SOX_EFF_MCHAN gives the sink all channels in one flow instead of one copy for each. The
    // callbacks left null are filled in by libsox with its defaults.
    static const sox_effect_handler_t handler = {"fenk-collect", nullptr, SOX_EFF_MCHAN, nullptr, nullptr,
                                                 CollectFlow,    nullptr, nullptr,       nullptr, sizeof(Collector)};
    return &handler;
}

// The arguments are taken by value because option parsing wants writable strings. `signal` goes in
// as the format reaching this effect and comes out as the format leaving it, ready for the next
// call.
bool AddEffect(sox_effects_chain_t* chain, const std::string& name, std::vector<std::string> arguments,
               sox_signalinfo_t* signal, const sox_signalinfo_t* out, std::string* error) {
    const sox_effect_handler_t* handler = sox_find_effect(name.c_str());
    if (handler == nullptr) {
        *error = "the sound library has no effect " + name;
        return false;
    }
    sox_effect_t* effect = sox_create_effect(handler);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // Without this, a warning from an earlier effect could be given as the reason for this one.
    tSoxMessage.clear();
    const bool ok = sox_effect_options(effect, static_cast<int>(argv.size()), argv.data()) == SOX_SUCCESS &&
                    sox_add_effect(chain, effect, signal, out) == SOX_SUCCESS;
    // Adding copies the effect's structure into the chain, so only the outer allocation is
    // released here.
    free(effect);
    if (!ok) *error = name + ": " + (tSoxMessage.empty() ? "bad arguments" : tSoxMessage);
    return ok;
}

/// The noise generator's start for one layer of one sound: the library keeps a single generator for the whole
/// process, so without a start of its own a layer's noise would follow from whichever chains ran before it.
sox_int32_t NoiseSeed(const std::string& soundId, size_t layer) {
    uint32_t hash = 2166136261u;  // FNV-1a
    // The layer's index is part of the text, so two noise layers of one sound do not start alike.
    for (const char c : soundId + "#" + std::to_string(layer)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Clears the top bit so that the seed is never negative.
    return static_cast<sox_int32_t>(hash & 0x7fffffffu);
}

/// Runs a chain from silence at the sound rate and collects its mono output; its noise starts from `seed`.
bool RenderChain(const std::vector<ChainEffect>& effects, sox_int32_t seed, std::vector<float>* mono,
                 std::string* error) {
    // Held until the chain is deleted: the seed, the global state and option parsing all belong to
    // one chain at a time.
    const std::lock_guard<std::mutex> hold(SoxLock());
    StartSox();
    // Set for each chain, since the chain before it has moved the generator on.
    sox_globals.ranqd1 = seed;
    sox_signalinfo_t signal{kSoundRate, 1, 32, SOX_UNSPEC, nullptr};
    sox_format_t* input = sox_open_read("-n", &signal, nullptr, "null");
    if (input == nullptr) {
        *error = "the sound library cannot start a chain";
        return false;
    }
    sox_effects_chain_t* chain = sox_create_effects_chain(&input->encoding, nullptr);
    // A copy, because each added effect updates it; input->signal stays as the format at the
    // start.
    sox_signalinfo_t current = input->signal;
    const sox_signalinfo_t wanted{kSoundRate, 1, 32, SOX_UNSPEC, nullptr};
    bool ok = true;
    {
        sox_effect_t* source = sox_create_effect(sox_find_effect("input"));
        // The library's "input" effect takes the open file handle itself as its argument,
        // disguised as a string.
        char* args[] = {reinterpret_cast<char*>(input)};
        ok = sox_effect_options(source, 1, args) == SOX_SUCCESS &&
             sox_add_effect(chain, source, &current, &input->signal) == SOX_SUCCESS;
        free(source);
    }
    for (const ChainEffect& effect : effects) {
        if (!ok) break;
        ok = AddEffect(chain, effect.name, effect.arguments, &current, &input->signal, error);
    }
    // An effect that changes the rate or the channels is brought back to the mix's.
    if (ok && current.rate != wanted.rate)
        ok = AddEffect(chain, "rate", {std::to_string(kSoundRate)}, &current, &wanted, error);
    // Checked after the rate step, against the format as it then stands, so the collected samples
    // are mono.
    if (ok && current.channels != 1) ok = AddEffect(chain, "channels", {"1"}, &current, &wanted, error);
    if (ok) {
        // The sink parses no options, so its private memory is filled directly, before it joins
        // the chain.
        sox_effect_t* sink = sox_create_effect(CollectHandler());
        *static_cast<Collector*>(sink->priv) = {mono, static_cast<size_t>(kLongestLayer * kSoundRate)};
        ok = sox_add_effect(chain, sink, &current, &current) == SOX_SUCCESS;
        free(sink);
        if (ok) sox_flow_effects(chain, nullptr, nullptr);
    }
    // The chain goes before the input, because its source effect still points at it. Both are
    // released on failure too.
    sox_delete_effects_chain(chain);
    sox_close(input);
    return ok;
}

bool RenderNotes(const RecipeLayer& layer, std::vector<float>* mono, std::string* error) {
    ToyBand band(kSoundRate, false);
    if (!band.Open(error) || !band.SetVoice(0, {layer.preset, 1.0, 0.0, 0.0}, error)) return false;
    std::vector<NoteEvent> events;
    // The latest end of any note, which need not belong to the last one listed.
    double end = 0;
    for (const RecipeNote& note : layer.notes) {
        events.push_back({std::llround(note.start * kSoundRate), 0, note.key, kNoteVelocity, layer.line});
        events.push_back({std::llround((note.start + note.length) * kSoundRate), 0, note.key, 0, layer.line});
        end = std::max(end, note.start + note.length);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.frame < b.frame; });
    std::vector<float> stereo;
    if (!band.Render(events, std::llround((end + kNoteRelease) * kSoundRate), &stereo, error)) return false;
    mono->resize(stereo.size() / 2);
    // Averages left and right rather than adding them, so two full-scale sides cannot exceed full
    // scale.
    for (size_t i = 0; i < mono->size(); ++i) (*mono)[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    while (!mono->empty() && std::fabs(mono->back()) < kTailSilence) mono->pop_back();
    return true;
}

/// The recipe's mix, finished and encoded.
bool MakeSound(const std::string& id, const SoundRecipe& recipe, const fs::path& scratch, std::vector<uint8_t>* caf,
               std::string* error) {
    // Grows as layers are placed. Overlapping layers add up in float, where going past full scale
    // loses nothing before the loudness step.
    std::vector<float> mix;
    for (size_t index = 0; index < recipe.layers.size(); ++index) {
        const RecipeLayer& layer = recipe.layers[index];
        std::vector<float> samples;
        std::string reason;
        // A preset marks a notes layer. The parser never leaves it null for one, nor sets it for a
        // chain.
        const bool made = layer.preset != nullptr ? RenderNotes(layer, &samples, &reason)
                                                  : RenderChain(layer.chain, NoiseSeed(id, index), &samples, &reason);
        if (!made) {
            *error = (reason.find(':') != std::string::npos && std::isdigit(static_cast<unsigned char>(reason[0])))
                         ? reason
                         : std::to_string(layer.line) + ": " + reason;
            return false;
        }
        // A start of 0.1 s is frame 2205; the gap before the first layer stays as zeros.
        const size_t offset = static_cast<size_t>(std::llround(layer.start * kSoundRate));
        if (mix.size() < offset + samples.size()) mix.resize(offset + samples.size(), 0.0f);
        const double gain = DbToGain(layer.gainDb);
        for (size_t i = 0; i < samples.size(); ++i) mix[offset + i] += static_cast<float>(samples[i] * gain);
    }
    if (mix.empty()) {
        *error = "1: the recipe makes no sound";
        return false;
    }
    // Comes before the fades: taking a mean away afterwards would lift the faded ends off zero
    // again.
    RemoveDc(&mix, 1);
    // A loop gets no fades, which would be heard as a dip at each repeat.
    if (recipe.loop) {
        CrossfadeSeam(&mix, 1, static_cast<int>(kSeamSeconds * kSoundRate));
    } else {
        FadeEnds(&mix, 1, static_cast<int>(kFadeInSeconds * kSoundRate),
                 static_cast<int>(kFadeOutSeconds * kSoundRate));
    }
    // Dereferenced below without a check, so every SoundClass needs its row in kSoundClasses, as
    // all four have now.
    const auto row = std::find_if(kSoundClasses.begin(), kSoundClasses.end(),
                                  [&](const SoundClassRow& r) { return r.soundClass == recipe.soundClass; });
    // After the seam or fades, because those change the RMS being set.
    SetLoudness(&mix, 1, row->rmsDbfs, kCeilingDbfs, kLimiterReach);
    if (!recipe.loop) FadeEnds(&mix, 1, 1, 1);  // the limiter keeps zeros at zero; this only makes sure
    *caf = EncodeCaf(ToInt16(mix), kSoundRate, 1, CafCodec::Lpcm16, scratch, error);
    return !caf->empty();
}

}  // namespace

// Takes the lock itself, and the mutex is not recursive, so it must not be called with SoxLock
// held. Parsing uses it before any rendering of that recipe begins.
bool NamesSoxEffect(std::string_view name) {
    // Some effects fill in their handlers when first asked for them.
    const std::lock_guard<std::mutex> hold(SoxLock());
    StartSox();
    return sox_find_effect(std::string(name).c_str()) != nullptr;
}

namespace {

/// Removes the staged sounds that no recipe made this time, so that a recipe taken out of the content takes its
/// sound out of the bake (and the sound shows as missing) rather than leaving the last one staged.
void RemoveStaleSounds(const fs::path& staged, const std::set<std::string>& made) {
    if (!fs::is_directory(staged)) return;
    // Collected first and removed afterwards, so the folder does not change while it is being
    // listed.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(staged)) {
        if (entry.is_regular_file() && entry.path().extension() == ".caf" &&
            made.count(entry.path().stem().string()) == 0)
            stale.push_back(entry.path());
    }
    for (const fs::path& path : stale) fs::remove(path);
}

}  // namespace

bool BakeSounds(const SoundStageInput& input, StageReport* report, std::string* error) {
    const fs::path folder = input.content / kSoundsFolder;
    // Content without a sounds folder is no failure, but whatever was staged earlier is cleared.
    if (!fs::is_directory(folder)) {
        RemoveStaleSounds(input.stage / kSoundsFolder, {});
        return true;
    }
    std::set<std::string> ids;
    for (const catalogue::IdRow& row : input.table->ids) {
        if (row.kind == catalogue::IdKind::Sound) ids.insert(row.name);
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == kRecipeExtension) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the writing order and the first reported fault
    // the same on each run.
    std::sort(files.begin(), files.end());
    // Each job writes only the slot of its own file, so the results need no lock.
    struct Result {
        std::vector<uint8_t> caf;
        std::string error;
        bool fromCache = false;
    };
    std::vector<Result> results(files.size());
    // Done before any rendering, so a misnamed recipe fails the bake while the stage is still
    // untouched.
    for (const fs::path& file : files) {
        if (ids.count(file.stem().string()) == 0) {
            *error = file.string() + ":1: " + file.stem().string() + " is no sound of the catalogue";
            return false;
        }
    }
    // Part of every key, so a changed sound font renders all sounds again, including those made
    // only of chains.
    const std::string fontDigest = SoundFontDigest();
    ParallelFor(files.size(), input.jobs, [&](size_t i) {
        Result& result = results[i];
        const std::string text = ReadTextFile(files[i]);
        SoundRecipe recipe;
        std::string reason;
        const auto readShared = [&](const std::string& name) -> std::optional<std::string> {
            const fs::path path = (files[i].parent_path() / name).lexically_normal();
            // Keeps shared files below the recipe's folder. The test looks for ".." anywhere in
            // the name, so "a..b" is refused as well.
            if (name.find("..") != std::string::npos || fs::path(name).is_absolute() || !fs::is_regular_file(path))
                return std::nullopt;
            return ReadTextFile(path);
        };
        if (!ParseSoundRecipe(text, NamesSoxEffect, &recipe, &reason, readShared)) {
            result.error = files[i].string() + ":" + reason;
            return;
        }
        std::string shared;
        // The length in front keeps the parts apart: "ab" and "c" give "2:ab1:c", while "a" and
        // "bc" give "1:a2:bc".
        for (const std::string& part : recipe.included) shared += std::to_string(part.size()) + ":" + part;
        // The sound's own name belongs in the key because it seeds the noise: the same text under
        // another name makes other bytes.
        const std::string key =
            DigestOf({kStageToolVersion, kSoundCacheVersion, text, shared, files[i].stem().string(), fontDigest});
        if (auto cached = input.cache->Find(key)) {
            result.caf = std::move(*cached);
            result.fromCache = true;
            return;
        }
        // The index gives each job a scratch file of its own, beside the stage folder rather than
        // in it.
        const fs::path scratch = input.stage.parent_path() / ("scratch-sound-" + std::to_string(i) + ".caf");
        if (!MakeSound(files[i].stem().string(), recipe, scratch, &result.caf, &reason)) {
            result.error = files[i].string() + ":" + reason;
            return;
        }
        // Reached only by a sound that rendered and encoded, so a failure is tried again in the
        // next bake.
        input.cache->Keep(key, result.caf);
    });
    for (size_t i = 0; i < files.size(); ++i) {
        // The first fault in file order is the one reported. Sounds ahead of it are already
        // written by then, and stale ones stay in place.
        if (!results[i].error.empty()) {
            *error = results[i].error;
            return false;
        }
        const fs::path path = input.stage / kSoundsFolder / (files[i].stem().string() + ".caf");
        if (!WriteIfChanged(path, results[i].caf.data(), results[i].caf.size())) {
            *error = path.string() + ": cannot be written";
            return false;
        }
        // Counted here rather than in the jobs, so the report needs no synchronisation.
        ++(results[i].fromCache ? report->fromCache : report->rendered);
    }
    // By now each recipe has its sound staged, so the file names alone say what to keep.
    std::set<std::string> made;
    for (const fs::path& file : files) made.insert(file.stem().string());
    RemoveStaleSounds(input.stage / kSoundsFolder, made);
    return true;
}

}  // namespace bake
