/*
 * Loads the level tunes into the music interface, picks one from the mode, the level and the
 * field, and keeps currentTune and paused in step with what it last asked for. StartLevelMusic
 * runs the pick and goes through ChangeTune, which stops the old tune before PlayTune starts the
 * new one. The calls into the interface are guarded against null, so without one the state still
 * moves on as if the tunes played. A tune's enum value is its id in the interface, so a file must
 * be loaded under that id before the tune is played.
 */
#include "game/modes/GameMusic.h"

#include <array>
#include <string>

#include "framework/app/MusicInterface.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"

namespace {

struct TuneFile {
    Tune tune;
    const char* file;
};
/// The level tunes in their loading order; the narrator's tune is loaded by the title screen.
constexpr std::array kLevelTunes = {
    TuneFile{Tune::Day, "day.caf"},
    TuneFile{Tune::Night, "night.caf"},
    TuneFile{Tune::Pool, "pool.caf"},
    TuneFile{Tune::Fog, "fog.caf"},
    TuneFile{Tune::Roof, "roof.caf"},
    TuneFile{Tune::ChooseYourSeeds, "chooseyourseeds.caf"},
    TuneFile{Tune::Boss, "boss.caf"},
    TuneFile{Tune::Cerebrawl, "cerebrawl.caf"},
    TuneFile{Tune::Loonboon, "loonboon.caf"},
    TuneFile{Tune::Conveyor, "conveyor.caf"},
    TuneFile{Tune::ZenGarden, "zengarden.caf"},
};
constexpr const char* kNarratorTuneFile = "vederadur.caf";
constexpr int32_t kPlayStart = 1;
constexpr int32_t kFogBackground = 3;

int TuneId(Tune tune) {
    return static_cast<int>(tune);
}

}  // namespace

GameMusic::GameMusic(FenkGameState* application, Kavo::MusicInterface* music)
    : app(application), musicInterface(music) {}

void GameMusic::LoadTune(Tune tune, const char* fileName) {
    if (musicInterface == nullptr) return;
    musicInterface->LoadMusic(TuneId(tune), Kavo::GetInfoPlistPath() + "music/" + fileName);
}

void GameMusic::LoadTunes() {
    for (const TuneFile& entry : kLevelTunes) LoadTune(entry.tune, entry.file);
}

void GameMusic::PlayNarratorTune() {
    LoadTune(Tune::Narrator, kNarratorTuneFile);
    PlayTune(Tune::Narrator);
}

// While disabled is set, currentTune keeps its value; coming from ChangeTune that is None, since
// StopMusic has just cleared it.
void GameMusic::PlayTune(Tune tune) {
    if (disabled) return;
    currentTune = tune;
    if (musicInterface != nullptr) musicInterface->PlayMusic(TuneId(tune), kPlayStart, false, 0);
}

// A fade of zero seconds does the stopping. The paused flag is cleared even when no tune is
// current, so a tune started later does not count as paused.
void GameMusic::StopMusic() {
    if (currentTune != Tune::None) {
        if (musicInterface != nullptr) musicInterface->FadeOut(TuneId(currentTune), true, 0.0);
        currentTune = Tune::None;
    }
    paused = false;
}

void GameMusic::ChangeTune(Tune tune) {
    if (tune == currentTune) return;
    StopMusic();
    PlayTune(tune);
}

// The first match wins, so level and mode tests come before the field's: a final boss level on a
// roof gets Boss, not Roof. The board may be null; then Day is the answer unless an earlier test
// matched.
Tune GameMusic::PickLevelTune() const {
    const GameMode mode = app->mGameMode;
    const Board* board = app->mBoard;
    if (mode == GameMode::ZenGarden) return Tune::ZenGarden;
    if (app->IsFinalBossLevel()) return Tune::Boss;
    if (app->IsWallnutBowlingLevel() || app->IsWhackAZombieLevel() || app->IsLittleTroubleLevel() ||
        app->IsBungeeBlitzLevel() || mode == GameMode::RivuvovOnSpeed) {
        return Tune::Loonboon;
    }
    if (app->IsEndOfAreaLevel() || mode == GameMode::ColumnAsYouSeeEm) return Tune::Conveyor;
    // None makes StartLevelMusic stop the tune instead of changing it.
    if (app->IsStormyNightLevel()) return Tune::None;
    if (app->IsScaryPotterLevel() || app->IsIZombieLevel()) return Tune::Cerebrawl;
    if (board == nullptr) return Tune::Day;
    if (board->state.background == kFogBackground) return Tune::Fog;
    if (board->StageIsNight() || mode == GameMode::Divadorazivu) return Tune::Night;
    if (board->StageHasPool()) return Tune::Pool;
    if (board->StageHasRoof()) return Tune::Roof;
    return Tune::Day;
}

void GameMusic::StartLevelMusic() {
    const Tune tune = PickLevelTune();
    if (tune == Tune::None) {
        StopMusic();
        return;
    }
    ChangeTune(tune);
}

void GameMusic::SetPaused(bool pause) {
    // A second pause, or a pause with no tune current, fails both conditions and changes nothing.
    if (pause && !paused && currentTune != Tune::None) {
        if (musicInterface != nullptr && musicInterface->IsPlaying(TuneId(currentTune))) {
            musicInterface->PauseMusic(TuneId(currentTune));
        }
        paused = true;
        return;
    }
    if (!pause && paused) {
        if (currentTune != Tune::None) {
            if (musicInterface != nullptr && musicInterface->IsPlaying(TuneId(currentTune))) {
                musicInterface->ResumeMusic(TuneId(currentTune));
            } else {
                // A tune the interface does not report as playing cannot be resumed, so it is
                // started again.
                PlayTune(currentTune);
            }
        }
        paused = false;
    }
}

void GameMusic::FadeOut(int32_t hundredths) {
    if (currentTune == Tune::None) return;
    if (musicInterface != nullptr) {
        // 250 hundredths become 2.5 seconds.
        musicInterface->FadeOut(TuneId(currentTune), true, static_cast<double>(hundredths) / 100.0);
    }
    // Cleared at once, while the fade may still be heard, so ChangeTune to the same tune starts it
    // again.
    currentTune = Tune::None;
    paused = false;
}
