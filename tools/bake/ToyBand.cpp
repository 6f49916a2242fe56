/*
 * Plays timed note events on a FluidSynth synth and returns the sound as interleaved float stereo.
 * The constructor builds the synth, Open loads the sound font, SetVoice sets up a channel and
 * Render plays, in that order, since each step uses what the one before left in Parts. Making,
 * loading and deleting share one process-wide lock, while rendering takes none. SoundFontDigest
 * stands apart and gives caches a key for the font.
 */
#include "tools/bake/ToyBand.h"

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>

#include "tools/bake/StageSupport.h"

namespace bake {

namespace {

// The most frames asked of the synth in one call, and the size of Render's two channel buffers. A
// larger request would write past them.
constexpr int kBlockFrames = 64;
constexpr int kMidiFull = 127;
constexpr int kVolumeController = 7;
constexpr int kPanController = 10;
constexpr int kReverbController = 91;

// FluidSynth's log functions belong to the whole process, so setting them once serves all bands,
// even when several threads make their first band together. Failures then show only in the return
// values.
void QuietLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

/// FluidSynth sets up its shared tables on the first synth it makes, and the sound font's loader is not known to be
/// safe from several threads: synths are made and loaded one at a time, and play in parallel.
std::mutex& SetupLock() {
    static std::mutex lock;
    return lock;
}

// Rounds to the nearest step: 0.5 gives 64, the MIDI centre for pan, and 1.0 gives 127. Shares
// outside 0..1 are clamped.
int Midi(double share) {
    return std::clamp(static_cast<int>(share * kMidiFull + 0.5), 0, kMidiFull);
}

}  // namespace

// Keeps FluidSynth's types out of the header. The font id stays -1 until Open has loaded one.
struct ToyBand::Parts {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int font = -1;
};

ToyBand::ToyBand(int rate, bool reverb) : mParts(std::make_unique<Parts>()), mRate(rate) {
    QuietLogs();
    const std::lock_guard<std::mutex> hold(SetupLock());
    // The settings must be filled in before the synth is made from them, as the sample rate is
    // taken at creation.
    mParts->settings = new_fluid_settings();
    fluid_settings_setnum(mParts->settings, "synth.sample-rate", rate);
    fluid_settings_setint(mParts->settings, "synth.reverb.active", reverb ? 1 : 0);
    fluid_settings_setint(mParts->settings, "synth.chorus.active", 0);
    // Turns off the synth's own locking, so one band must not be used by two threads at once.
    fluid_settings_setint(mParts->settings, "synth.threadsafe-api", 0);
    // The bake normalises every output, so the synth's gain only keeps it off the clipping ceiling.
    fluid_settings_setnum(mParts->settings, "synth.gain", 0.5);
    mParts->synth = new_fluid_synth(mParts->settings);
}

ToyBand::~ToyBand() {
    const std::lock_guard<std::mutex> hold(SetupLock());
    // The synth goes first, because it still refers to its settings.
    if (mParts->synth != nullptr) delete_fluid_synth(mParts->synth);
    if (mParts->settings != nullptr) delete_fluid_settings(mParts->settings);
}

bool ToyBand::Open(std::string* error) {
    // The constructor has no way to report a failed synth, so it comes to light here; call Open
    // before anything else.
    if (mParts->synth == nullptr) {
        *error = "the synth cannot be made";
        return false;
    }
    const std::lock_guard<std::mutex> hold(SetupLock());
    mParts->font = fluid_synth_sfload(mParts->synth, kSoundFontPath, 0);
    if (mParts->font == FLUID_FAILED) {
        *error = std::string(kSoundFontPath) + ": the sound font cannot be loaded";
        return false;
    }
    return true;
}

bool ToyBand::SetVoice(int channel, const BandVoice& voice, std::string* error) {
    // The preset pointer is dereferenced unchecked, so it must be set. The font id comes from
    // Open.
    if (fluid_synth_program_select(mParts->synth, channel, mParts->font, voice.preset->bank, voice.preset->preset) !=
        FLUID_OK) {
        *error = "the sound font has no preset " + std::string(voice.preset->name);
        return false;
    }
    fluid_synth_cc(mParts->synth, channel, kVolumeController, Midi(voice.volume));
    // Shifts -1..1 to 0..1 first: left gives 0, centre 64, right 127.
    fluid_synth_cc(mParts->synth, channel, kPanController, Midi((voice.pan + 1.0) / 2.0));
    fluid_synth_cc(mParts->synth, channel, kReverbController, Midi(voice.reverb));
    return true;
}

bool ToyBand::Render(const std::vector<NoteEvent>& events, int64_t frames, std::vector<float>* stereo,
                     std::string* error) {
    stereo->assign(static_cast<size_t>(frames) * 2, 0.0f);
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    size_t next = 0;
    // Each round plays the events that are due, then renders up to the next event or a full block.
    // With events at 0 and 100 and 200 frames, the blocks are 64, 36, 64 and 36, so the second
    // event starts exactly on its frame. Only the next event is looked at, which is why they must
    // be sorted; those at or past `frames` are not played.
    for (int64_t at = 0; at < frames;) {
        while (next < events.size() && events[next].frame <= at) {
            const NoteEvent& event = events[next++];
            // A release starts no voice, so it skips the voice count below.
            if (event.velocity == 0) {
                fluid_synth_noteoff(mParts->synth, event.channel, event.key);
                continue;
            }
            const int before = fluid_synth_get_active_voice_count(mParts->synth);
            fluid_synth_noteon(mParts->synth, event.channel, event.key, event.velocity);
            if (fluid_synth_get_active_voice_count(mParts->synth) == before) {
                *error =
                    std::to_string(event.line) + ": the note " + std::to_string(event.key) + " lies outside its preset";
                return false;
            }
        }
        int64_t block = std::min<int64_t>(kBlockFrames, frames - at);
        // The floor of 1 guarantees that `at` advances and the loop ends.
        if (next < events.size()) block = std::min(block, std::max<int64_t>(1, events[next].frame - at));
        fluid_synth_write_float(mParts->synth, static_cast<int>(block), left.data(), 0, 1, right.data(), 0, 1);
        for (int64_t i = 0; i < block; ++i) {
            (*stereo)[static_cast<size_t>(at + i) * 2] = left[static_cast<size_t>(i)];
            (*stereo)[static_cast<size_t>(at + i) * 2 + 1] = right[static_cast<size_t>(i)];
        }
        at += block;
    }
    return true;
}

std::string SoundFontDigest() {
    // The package's file is large and changes only with the package: its name, size and time stand for its bytes.
    static const std::string digest = [] {
        std::error_code ignored;
        // Resolving links makes the digest change when the path is pointed at another file. Errors
        // do not throw; whatever the failed calls return goes into the digest. It is computed once
        // per process, so a later change to the font goes unnoticed until the next run.
        const std::filesystem::path file = std::filesystem::canonical(kSoundFontPath, ignored);
        const auto size = std::filesystem::file_size(file, ignored);
        const auto time = std::filesystem::last_write_time(file, ignored).time_since_epoch().count();
        return DigestOf({file.string(), std::to_string(size), std::to_string(time)});
    }();
    return digest;
}

}  // namespace bake
