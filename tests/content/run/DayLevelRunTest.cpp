// Adventure level 1 played to its award by the automatic player on the real application: what it plays is heard
// through the headless output, the sounds and the tune it loads are measured, and its log is read against the
// content lists, so that a gap in the content fails here by name.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/resources/ResStreamsManager.h"
#include "game/app/FenkApp.h"
#include "game/board/Board.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioFileReader.h"
#include "host/audio/HeadlessAudioDevice.h"
#include "host/core/Log.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/support/RunningGame.h"
#include "tools/drive/Drive.h"
#include "tools/drive/DriveScript.h"

namespace {

namespace fs = std::filesystem;

/// The built resources, or the folder FENK_RUN_RESOURCES names (a scratch copy with something broken, say).
std::string ResourceFolder() {
    const char* given = std::getenv("FENK_RUN_RESOURCES");
    return given != nullptr && *given != '\0' ? std::string(given) : std::string(FENK_BUILT_RESOURCES);
}

/// The output keeps the last two minutes; the run reads and clears it more often than that.
constexpr uint64_t kListenEveryMs = 30'000;
// The output's limiter keeps every sample under full scale; what the content must show is headroom: the limiter
// holds a sample at its ceiling for at most 10 ms in every 30 s (a rare pile-up of sounds), never longer.
constexpr float kAtTheCeiling = host::AudioDevice::kCeiling * 0.9999f;
constexpr size_t kMostLimitedSamples = host::HeadlessAudioDevice::kTickFrames * host::AudioDevice::kChannels;
constexpr double kClassTolerance = 0.5;

/// The loudness each sound class is baked to, in dBFS of RMS.
const std::map<std::string, double> kClassRms = {{"ui", -26.0}, {"field", -22.0}, {"sting", -18.0}, {"voice", -20.0}};

/// The names of one kind in the content list.
std::vector<std::string> ListedNames(const std::string& kind) {
    std::vector<std::string> names;
    std::ifstream in(FENK_DAY_LEVELS);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first, name;
        words >> first >> name;
        if (first == kind) names.push_back(name);
    }
    return names;
}

/// The class a sound's recipe names.
std::string RecipeClass(const std::string& sound) {
    std::ifstream in(fs::path(FENK_SOURCE_DIR) / "content/sounds" / (sound + ".sfx"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, value;
        words >> first >> value;
        if (first == "class") return value;
    }
    return "";
}

double RmsDbfs(const std::vector<int16_t>& pcm) {
    double sum = 0;
    for (const int16_t s : pcm) sum += (s / 32768.0) * (s / 32768.0);
    return pcm.empty() || sum == 0 ? -200.0 : 20.0 * std::log10(std::sqrt(sum / double(pcm.size())));
}

/// A baked file as the sound manager reads it: from the bundle when the bundle holds it, else loose.
bool DecodeAsLoaded(FenkApp& app, const std::string& fileName, std::vector<int16_t>* pcm, int* channels,
                    std::string* error) {
    std::unique_ptr<host::AudioFileReader> reader;
    Kavo::ResStreamsManager* bundle = app.mResStreamsManager;
    if (bundle != nullptr && bundle->IsOpen()) {
        int32_t group = bundle->FindResidentGroupForFile(fileName);
        if (group < 0) group = bundle->GetGroupForFile(fileName);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        if (group >= 0 && (bundle->IsGroupResident(group) || bundle->ForceLoadGroup(group)) &&
            bundle->GetFileData(group, fileName, &data, &length)) {
            reader = host::AudioFileReader::OpenMemory(data, length, error);
        }
    }
    if (reader == nullptr)
        reader = host::AudioFileReader::OpenPath((fs::path(ResourceFolder()) / fileName).string(), error);
    if (reader == nullptr) return false;
    *channels = int(reader->Description().channelsPerFrame);
    return reader->DecodePcm16(pcm, error);
}

/// Every sound of the list at its class's loudness, as the game loads it.
void ExpectSoundsAtTheirClass(FenkApp& app) {
    const std::vector<std::string> sounds = ListedNames("sound");
    ASSERT_GE(sounds.size(), 40u);
    for (const std::string& sound : sounds) {
        const std::string soundClass = RecipeClass(sound);
        const auto target = kClassRms.find(soundClass);
        if (target == kClassRms.end()) {
            ADD_FAILURE() << sound << ": its recipe names no class of the list (\"" << soundClass << "\")";
            continue;
        }
        std::vector<int16_t> pcm;
        int channels = 0;
        std::string error;
        if (!DecodeAsLoaded(app, "sounds/" + sound + ".caf", &pcm, &channels, &error)) {
            ADD_FAILURE() << sound << ": cannot be read: " << error;
            continue;
        }
        EXPECT_NEAR(RmsDbfs(pcm), target->second, kClassTolerance) << sound << " (" << soundClass << ")";
    }
}

/// The day tune's wrap, from its last frame to its first, steps no further than the tune itself does within the
/// 10 ms on either side of the seam: a tune cut off mid-note or out of step at its loop point clicks there.
void ExpectTheTuneWrapsWithoutAStep(FenkApp& app) {
    std::vector<int16_t> pcm;
    int channels = 0;
    std::string error;
    ASSERT_TRUE(DecodeAsLoaded(app, "music/day.caf", &pcm, &channels, &error)) << error;
    ASSERT_GT(channels, 0);
    const size_t frames = pcm.size() / size_t(channels);
    constexpr size_t kNearSeam = 441;  // 10 ms at the tune's rate
    ASSERT_GT(frames, 4 * kNearSeam);
    for (int c = 0; c < channels; ++c) {
        const auto at = [&](size_t frame) { return int(pcm[frame * size_t(channels) + size_t(c)]); };
        int local = 0;
        for (size_t f = 1; f < kNearSeam; ++f) local = std::max(local, std::abs(at(f) - at(f - 1)));
        for (size_t f = frames - kNearSeam; f < frames; ++f) local = std::max(local, std::abs(at(f) - at(f - 1)));
        const int wrap = std::abs(at(0) - at(frames - 1));
        EXPECT_GT(local, 0) << "channel " << c << ": the tune is silent at its seam";
        EXPECT_LE(wrap, local) << "channel " << c << ": the wrap steps " << wrap << ", the seam's own steps at most "
                               << local;
    }
}

/// What one run of the level left: its state lines, its log, and what the output heard.
struct LevelRun {
    int exitCode = 0;
    std::string state;
    std::vector<std::string> log;
};

class DayLevelRun : public RunningGame<FenkApp> {
protected:
    /// Plays adventure level 1 as a new player to its end with the automatic player, in a process of its own. The
    /// output is read and cleared every 30 s of game time (no sample may reach full scale) and the sounds and tune
    /// the game loads are measured, unless `also` adds calls of its own to the host instead.
    LevelRun PlayLevelOne(host::HeadlessGraphics graphics = host::HeadlessGraphics::Surfaceless,
                          const std::function<void(host::HeadlessHost&, FenkApp*&)>& also = {}) {
        options.resources = ResourceFolder();
        const fs::path logFile = root / "run.log";
        const fs::path stateFile = root / "state.txt";
        LevelRun run;
        const pid_t child = fork();
        if (child == 0) {
            std::ofstream log(logFile);
            host::SetLogSink([&log](std::string_view line) {
                log << line << '\n';
                log.flush();
            });
            std::ofstream state(stateFile);
            host::HeadlessHost headless(options, host::ProcessEnvironment, graphics);
            FenkApp* app = nullptr;
            drive::ScriptCommands commands(
                drive::ParseScript("player Ann\nwait 600\nstart 0 1\nautoplay\nstate\nquit\n"));
            drive::Driver driver(headless, "level-1", commands, state);
            driver.Begin();
            if (also) {
                also(headless, app);
            } else {
                Listen(headless, kListenEveryMs);
                // Once loaded, what the game loads is measured.
                WhenLoadedMeasure(headless, app, 100);
            }
            const int code = Kavo::RunApplication(headless, [&app] {
                auto made = std::make_unique<FenkApp>();
                app = made.get();
                gFenkApp = made.get();
                return made;
            });
            state.flush();
            const bool failed = ::testing::Test::HasFailure();
            _exit(code != 0 ? 10 + code : driver.GetExitCode() != 0 ? 20 + driver.GetExitCode() : failed ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        std::ifstream stateIn(stateFile);
        std::stringstream stateText;
        stateText << stateIn.rdbuf();
        run.state = stateText.str();
        std::ifstream logIn(logFile);
        for (std::string line; std::getline(logIn, line);) run.log.push_back(line);
        return run;
    }

private:
    static void Listen(host::HeadlessHost& headless, uint64_t atMs) {
        headless.At(atMs, host::script::Call{[&headless, atMs] {
                        const std::vector<float>& heard = headless.Audio().Samples();
                        const size_t limited = size_t(std::count_if(
                            heard.begin(), heard.end(), [](float s) { return std::fabs(s) >= kAtTheCeiling; }));
                        EXPECT_LE(limited, kMostLimitedSamples)
                            << "samples held at the limiter's ceiling in the 30 s before " << atMs << " ms";
                        headless.Audio().Clear();
                        Listen(headless, atMs + kListenEveryMs);
                    }});
    }

    static void WhenLoadedMeasure(host::HeadlessHost& headless, FenkApp*& app, uint64_t atMs) {
        headless.At(atMs, host::script::Call{[&headless, &app, atMs] {
                        if (app == nullptr || !app->mLoaded) {
                            WhenLoadedMeasure(headless, app, atMs + RunningGameTiming::kLookAgainMs);
                            return;
                        }
                        ExpectSoundsAtTheirClass(*app);
                        ExpectTheTuneWrapsWithoutAStep(*app);
                    }});
    }
};

/// The content errors of a log that name what the first levels show or play: a missing track or label of any rig
/// (level 1 shows only its own), a missing string key, or a line naming a listed picture, font or sound.
std::vector<std::string> ContentErrors(const std::vector<std::string>& log) {
    std::set<std::string> names;
    for (const char* kind : {"image", "font", "sound"}) {
        for (const std::string& name : ListedNames(kind)) names.insert(name);
    }
    std::vector<std::string> errors;
    for (const std::string& line : log) {
        bool named = line.find(": no track \"") != std::string::npos ||
                     line.find(": no label \"") != std::string::npos || line.starts_with("Missing string key [");
        // Whole words only: SOUND_GROAN names no fault of SOUND_GROAN2.
        std::string word;
        for (size_t i = 0; i <= line.size() && !named; ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                word.push_back(c);
                continue;
            }
            named = names.count(word) != 0;
            word.clear();
        }
        if (named) errors.push_back(line);
    }
    return errors;
}

TEST_F(DayLevelRun, LevelOnePlaysToItsAwardHeardCleanlyAndLogsNoGapOfItsContent) {
    const LevelRun run = PlayLevelOne();
    EXPECT_EQ(run.exitCode, 0) << run.state;
    // The automatic player writes the state once the award is collected (or the house is lost), the script again.
    EXPECT_EQ(std::count(run.state.begin(), run.state.end(), '\n'), 2) << run.state;
    EXPECT_EQ(run.state.find("\"scene\":4"), std::string::npos) << "the zombies won: " << run.state;
    for (const std::string& error : ContentErrors(run.log)) ADD_FAILURE() << "content error: " << error;
}

/// The GL name of the 2D texture target, as glBindTexture's first argument.
constexpr int64_t kTexture2d = 0x0DE1;
/// Game time from the final wave's start to the frame counted: its zombies have walked onto the lawn by then.
constexpr int32_t kFinalWaveSettleTicks = 400;
/// The most textures one frame of play may bind.
constexpr size_t kMostTexturesAFrame = 12;

/// What one frame of the final wave bound: the distinct textures and the bind calls, in the order made.
struct FrameBinds {
    std::vector<int64_t> names;
    size_t calls = 0;
};

/// The binds of the first whole frame in the calls: between the first two clears of the screen, which each present
/// makes after drawing its batch.
std::optional<FrameBinds> FirstFrameBinds(const std::vector<Kavo::GlCall>& calls) {
    FrameBinds binds;
    int clears = 0;
    for (const Kavo::GlCall& call : calls) {
        if (call.name == "glClear" && ++clears == 2) return binds;
        if (clears != 1 || call.name != "glBindTexture" || call.arguments.size() != 2) continue;
        if (std::get<int64_t>(call.arguments[0]) != kTexture2d) continue;
        const int64_t name = std::get<int64_t>(call.arguments[1]);
        if (name == 0) continue;
        ++binds.calls;
        if (std::find(binds.names.begin(), binds.names.end(), name) == binds.names.end()) binds.names.push_back(name);
    }
    return std::nullopt;
}

/// Once the level's final wave has been on the lawn a while, records the GL calls of the next frames, writes the
/// first whole frame's binds to `out` and closes the run. From its first wave on the level is played at ten updates
/// a frame (the fast mode of the development keys), so that it reaches its last wave in a few hundred frames of the
/// large art.
void CountFinalWaveBinds(host::HeadlessHost& headless, FenkApp*& app, uint64_t atMs, int32_t finalWaveTick,
                         const fs::path& out, std::shared_ptr<Kavo::GlCallRecorder> recorder) {
    headless.At(atMs, host::script::Call{[&headless, &app, atMs, finalWaveTick, out, recorder]() mutable {
                    constexpr uint64_t kLookAgainMs = 100;
                    if (recorder != nullptr) {
                        const std::optional<FrameBinds> binds = FirstFrameBinds(recorder->Calls());
                        if (!binds) {
                            CountFinalWaveBinds(headless, app, atMs + kLookAgainMs, finalWaveTick, out, recorder);
                            return;
                        }
                        recorder.reset();
                        std::ofstream file(out);
                        file << "calls " << binds->calls << "\n";
                        for (const int64_t name : binds->names) file << "texture " << name << "\n";
                        headless.At(atMs + kLookAgainMs, host::script::Close{});
                        return;
                    }
                    Board* board = app != nullptr ? app->mBoard : nullptr;
                    // Once the first wave is on, the waves come on time whatever the player does.
                    if (board != nullptr && board->state.currentWave >= 1) app->mFastMode = true;
                    if (board != nullptr && board->state.numWaves > 0 &&
                        board->state.currentWave >= board->state.numWaves) {
                        if (finalWaveTick < 0) finalWaveTick = board->state.mainCounter;
                        if (board->state.mainCounter >= finalWaveTick + kFinalWaveSettleTicks)
                            recorder = std::make_shared<Kavo::GlCallRecorder>();
                    }
                    CountFinalWaveBinds(headless, app, atMs + kLookAgainMs, finalWaveTick, out, recorder);
                }});
}

TEST_F(DayLevelRun, AFrameOfLevelOnesFinalWaveBindsAtMostTwelveTexturesAtEitherArt) {
    for (const int art : {2048, 1024}) {
        SCOPED_TRACE("art " + std::to_string(art));
        options.art = art;
        const fs::path out = root / ("binds-" + std::to_string(art) + ".txt");
        const LevelRun run =
            PlayLevelOne(host::HeadlessGraphics::Surfaceless, [&out](host::HeadlessHost& headless, FenkApp*& app) {
                CountFinalWaveBinds(headless, app, 100, -1, out, nullptr);
            });
        std::ifstream in(out);
        ASSERT_TRUE(in.is_open()) << "the final wave was not reached: " << run.state;
        size_t calls = 0;
        std::vector<std::string> textures;
        for (std::string word, value; in >> word >> value;) {
            if (word == "calls") calls = std::stoul(value);
            if (word == "texture") textures.push_back(value);
        }
        std::printf("final-wave frame at art %d: %zu textures, %zu binds\n", art, textures.size(), calls);
        EXPECT_GT(textures.size(), 0u) << "the frame drew nothing";
        EXPECT_LE(textures.size(), kMostTexturesAFrame) << calls << " binds";
    }
}

}  // namespace
