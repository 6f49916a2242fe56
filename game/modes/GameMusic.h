#pragma once

#include <cstdint>

class FenkGameState;

namespace Kavo {
class MusicInterface;
}

/// The game's tunes: ids of the music interface, each a file under the bundle's "music/".
enum class Tune : int32_t {
    None = -1,
    Day = 1,
    Night = 2,
    Pool = 3,
    Fog = 4,
    Roof = 5,
    ChooseYourSeeds = 6,
    Narrator = 7,
    Cerebrawl = 8,
    Loonboon = 9,
    Conveyor = 10,
    Boss = 11,
    ZenGarden = 12,
};
inline constexpr int32_t kTuneLast = 12;

/// The music player: loads the tunes into the framework's music interface, remembers which one plays, switches
/// without restarting the tune already playing, picks a level's tune and pauses, resumes, stops and fades. The
/// application owns one; the saved level keeps it as 16 bytes (`SyncGameMusic`) so a resumed level goes on with
/// its tune.
class GameMusic {
public:
    /// The loading-progress units the loading procedure counts for the music step.
    static constexpr int32_t GetLoadingCost() { return 38500; }

    GameMusic(FenkGameState* application, Kavo::MusicInterface* music);

    /// Loads the level tunes; runs on the loading thread while the narrator's tune plays (the interface locks its
    /// table of tunes).
    void LoadTunes();
    void LoadTune(Tune tune, const char* fileName);
    /// The title screen's tune, loaded and played before the others are loaded.
    void PlayNarratorTune();
    void PlayTune(Tune tune);
    void StopMusic();
    void ChangeTune(Tune tune);
    void StartLevelMusic();
    void SetPaused(bool pause);
    /// Fades the tune out over `hundredths` of a second and stops it.
    void FadeOut(int32_t hundredths);
    /// The level's tune by mode, level and field; none for the stormy night.
    Tune PickLevelTune() const;

    FenkGameState* app = nullptr;
    Kavo::MusicInterface* musicInterface = nullptr;
    Tune currentTune = Tune::None;
    bool paused = false;
    bool disabled = false;  // nothing plays while set; no rule sets it
};
