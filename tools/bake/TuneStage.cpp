/*
 * Turns the note lists of the music folder into CAF files, held in memory for the resource folder.
 * BakeTunes checks the file names against kTunes, then lets workers parse each list and take its
 * CAF from the cache or have MakeTune make it. MakeTune encodes the samples of PlayTune, which
 * turns notes into timed events, renders them on a ToyBand and sets the loudness. Each worker
 * fills its own result slot, and errors, resources and counts are gathered afterwards in name
 * order.
 */
#include "tools/bake/TuneStage.h"

#include <algorithm>
#include <cmath>

#include "tools/bake/CafWriter.h"
#include "tools/bake/SoundShaping.h"
#include "tools/bake/ToyBand.h"
#include "tools/bake/TuneNotes.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kMusicFolder[] = "music";
constexpr char kNotesExtension[] = ".notes";
constexpr double kRmsDbfs = -16.0;
constexpr double kCeilingDbfs = -1.2;  // under -1 dBFS once quantised by IMA4
constexpr int kLimiterReach = 88;      // frames: 2 ms
constexpr double kTailSeconds = 2.0;   // the ringing kept after a tune that does not loop
constexpr float kTailSilence = 1e-4f;
constexpr int kVelocity = 90;
constexpr int kDrumChannel = 9;
// Part of each cache key, which holds none of the constants above: unless this text or
// kStageToolVersion changes along with them, tunes baked earlier still come from the cache.
constexpr char kTuneCacheVersion[] = "tune, loops primed";
constexpr int64_t kLoopPrimeFrames = 4 * kIma4PacketFrames;  // a loop's end, encoded before its start

// Steps over the drum channel: voice 8 plays on channel 8, voice 9 on channel 10.
int ChannelOf(size_t voice) {
    const int channel = static_cast<int>(voice);
    return channel >= kDrumChannel ? channel + 1 : channel;
}

/// The tune's note events, from `offset` frames on.
void AddEvents(const Tune& tune, int64_t offset, std::vector<NoteEvent>* events) {
    const double framesPerQuarter = kTuneRate * 60.0 / tune.tempo;
    for (size_t v = 0; v < tune.voices.size(); ++v) {
        const TuneVoice& voice = tune.voices[v];
        double at = 0;  // quarter notes
        // Where the open note or tie chain began, negative when none is open. A quarter tied to an
        // eighth at beat 0 gives one note-on at 0 and one note-off at 1.5.
        double heldFrom = -1;
        for (const TuneNote& note : voice.notes) {
            if (heldFrom < 0) heldFrom = at;
            at += note.beats;
            if (note.tied || note.keys.empty()) {
                if (note.keys.empty()) heldFrom = -1;
                continue;
            }
            for (const int key : note.keys) {
                // Rounded from the beats since the start, not from note to note, so rounding
                // errors do not add up over the tune.
                events->push_back(
                    {offset + std::llround(heldFrom * framesPerQuarter), ChannelOf(v), key, kVelocity, note.line});
                events->push_back({offset + std::llround(at * framesPerQuarter), ChannelOf(v), key, 0, note.line});
            }
            heldFrom = -1;
        }
    }
}

}  // namespace

bool PlayTune(const Tune& tune, std::vector<float>* stereo, std::string* error) {
    ToyBand band(kTuneRate, true);
    if (!band.Open(error)) return false;
    for (size_t v = 0; v < tune.voices.size(); ++v) {
        if (!band.SetVoice(ChannelOf(v), tune.voices[v].mix, error)) {
            *error = "1: " + *error;
            return false;
        }
    }
    // The first voice's bars stand for the whole tune, so there must be at least one voice and all
    // must be equally long.
    const double quarters = tune.QuartersPerBar() * tune.voices.front().bars;
    const double seconds = quarters * 60.0 / tune.tempo;
    // A loop is a whole number of packets, so that the queue can wrap at a packet boundary.
    const int64_t length =
        std::max<int64_t>(kIma4PacketFrames, std::llround(seconds * kTuneRate / kIma4PacketFrames) * kIma4PacketFrames);
    std::vector<NoteEvent> events;
    AddEvents(tune, 0, &events);
    // The second pass starts at the rounded length, so the cut below falls exactly on its first
    // frame.
    if (tune.loop) AddEvents(tune, length, &events);
    // Note-offs first at a shared frame, so that a repeated note is struck anew.
    std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return a.frame != b.frame ? a.frame < b.frame : (a.velocity == 0) > (b.velocity == 0);
    });
    const int64_t frames = tune.loop ? 2 * length : length + std::llround(kTailSeconds * kTuneRate);
    if (!band.Render(events, frames, stereo, error)) return false;
    if (tune.loop) {
        stereo->erase(stereo->begin(), stereo->begin() + length * 2);
    } else {
        // Drops silent frames, both channels at a time, but stops at the end of the bars; the rest
        // is then padded with zeros to whole packets.
        while (stereo->size() > static_cast<size_t>(length) * 2 && std::fabs(stereo->back()) < kTailSilence &&
               std::fabs((*stereo)[stereo->size() - 2]) < kTailSilence)
            stereo->resize(stereo->size() - 2);
        stereo->resize((stereo->size() / 2 + kIma4PacketFrames - 1) / kIma4PacketFrames * kIma4PacketFrames * 2, 0.0f);
        FadeEnds(stereo, 2, 1, static_cast<int>(0.010 * kTuneRate));
    }
    // Comes after the cut, so that neither the dropped pass nor the trimmed silence counts in the
    // RMS.
    SetLoudness(stereo, 2, kRmsDbfs, kCeilingDbfs, kLimiterReach);
    return true;
}

namespace {

bool MakeTune(const Tune& tune, const fs::path& scratch, std::vector<uint8_t>* caf, std::string* error) {
    std::vector<float> stereo;
    if (!PlayTune(tune, &stereo, error)) return false;
    const int64_t length = static_cast<int64_t>(stereo.size() / 2);
    std::vector<int16_t> samples = ToInt16(stereo);
    // The encoder is primed with the loop's last packets, so that the first packet goes on from the wrap.
    const int64_t prime = tune.loop ? std::min(kLoopPrimeFrames, length) : 0;
    // Copied out first, as a vector's insert must not be given a range of that same vector.
    const std::vector<int16_t> end(samples.end() - prime * 2, samples.end());
    samples.insert(samples.begin(), end.begin(), end.end());
    *caf = EncodeCaf(samples, kTuneRate, 2, CafCodec::Ima4, scratch, error, prime);
    return !caf->empty();
}

}  // namespace

bool BakeTunes(const TuneStageInput& input, ResourceFiles* resources, StageReport* report, std::string* error) {
    const fs::path folder = input.content / kMusicFolder;
    std::vector<std::string> names;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != kNotesExtension) continue;
            const std::string stem = entry.path().stem().string();
            if (std::find_if(std::begin(kTunes), std::end(kTunes), [&](const char* t) { return stem == t; }) ==
                std::end(kTunes)) {
                *error = entry.path().string() + ":1: not one of the game's tunes";
                return false;
            }
            names.push_back(stem);
        }
    }
    // Directory order is unspecified; sorted names make the first error reported the same on each
    // run.
    std::sort(names.begin(), names.end());
    for (const char* tune : kTunes) {
        if (std::find(names.begin(), names.end(), tune) != names.end()) continue;
        ++report->missingTunes;
        report->missing.push_back({"tune", tune, 0, ""});
    }
    struct Result {
        std::vector<uint8_t> caf;
        std::string error;
        bool fromCache = false;
    };
    std::vector<Result> results(names.size());
    const std::string fontDigest = SoundFontDigest();
    ParallelFor(names.size(), input.jobs, [&](size_t i) {
        const fs::path file = folder / (names[i] + kNotesExtension);
        const std::string text = ReadTextFile(file);
        Tune tune;
        std::string reason;
        if (!ParseTune(text, &tune, &reason)) {
            results[i].error = file.string() + ":" + reason;
            return;
        }
        // Made from the content and not the name, so a renamed list is still found and a changed
        // sound font renders anew.
        const std::string key = DigestOf({kStageToolVersion, kTuneCacheVersion, text, fontDigest});
        if (auto cached = input.cache->Find(key)) {
            results[i].caf = std::move(*cached);
            results[i].fromCache = true;
            return;
        }
        // The tune's name in the scratch file keeps parallel workers from writing over each other.
        if (!MakeTune(tune, input.scratch / ("tune-" + names[i] + ".caf"), &results[i].caf, &reason)) {
            results[i].error = file.string() + ":" + reason;
            return;
        }
        input.cache->Keep(key, results[i].caf);
    });
    for (size_t i = 0; i < names.size(); ++i) {
        if (!results[i].error.empty()) {
            *error = results[i].error;
            return false;
        }
        (*resources)[std::string(kMusicFolder) + "/" + names[i] + ".caf"] = std::move(results[i].caf);
        ++(results[i].fromCache ? report->fromCache : report->rendered);
    }
    return true;
}

}  // namespace bake
