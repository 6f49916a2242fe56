#pragma once

#include <cstdint>
#include <string>

namespace Kavo {

/// How the application plays music: tunes loaded under integer ids, played, paused, faded and stopped, one volume,
/// one update per step. Every operation has a default that does nothing and answers no, so a plain MusicInterface
/// stands in when sound is off or there is no audio, and game code runs unchanged. The platform's music overrides
/// the operations up to `Update`.
class MusicInterface {
public:
    MusicInterface() = default;
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;
    virtual ~MusicInterface() = default;

    virtual bool LoadMusic(int tuneId, const std::string& fileName) {
        (void)tuneId;
        (void)fileName;
        return false;
    }
    /// The platform plays the tune looping unless `noLoop` is set.
    virtual void PlayMusic(int tuneId, int startPosition, bool noLoop, int64_t reserved) {
        (void)tuneId;
        (void)startPosition;
        (void)noLoop;
        (void)reserved;
    }
    /// The tune-id operations act only when the tune is the one playing.
    virtual void StopMusic(int tuneId) { (void)tuneId; }
    virtual void PauseMusic(int tuneId) { (void)tuneId; }
    virtual void ResumeMusic(int tuneId) { (void)tuneId; }
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int tuneId) { (void)tuneId; }
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    /// Starts the tune with a rising volume; `speed` is volume per second.
    virtual void FadeIn(int tuneId, int startPosition, double speed, bool noLoop) {
        (void)tuneId;
        (void)startPosition;
        (void)speed;
        (void)noLoop;
    }
    /// Lowers the volume until the tune stops; `seconds` 0 stops it at once.
    virtual void FadeOut(int tuneId, bool stopWhenFaded, double seconds) {
        (void)tuneId;
        (void)stopWhenFaded;
        (void)seconds;
    }
    virtual void FadeOutAll(bool stopWhenFaded, double seconds) {
        (void)stopWhenFaded;
        (void)seconds;
    }
    virtual void SetSongVolume(int tuneId, double volume) {
        (void)tuneId;
        (void)volume;
    }
    virtual void SetSongMaxVolume(int tuneId, double volume) {
        (void)tuneId;
        (void)volume;
    }
    virtual bool IsPlaying(int tuneId) {
        (void)tuneId;
        return false;
    }
    /// The music volume, 0 to 1.
    virtual void SetVolume(double volume) { (void)volume; }
    virtual void SetMusicAmplify(int tuneId, double amplify) {
        (void)tuneId;
        (void)amplify;
    }
    /// One update step: volume ramps.
    virtual void Update() {}

    // Position and channel queries the platform's music does not answer; the queries answer -1.
    virtual int GetMusicOrder(int tuneId) {
        (void)tuneId;
        return -1;
    }
    virtual void SetMusicOrder(int tuneId, int order) {
        (void)tuneId;
        (void)order;
    }
    virtual int GetMusicRow(int tuneId) {
        (void)tuneId;
        return -1;
    }
    virtual void SetMusicRow(int tuneId, int row) {
        (void)tuneId;
        (void)row;
    }
    virtual int GetMusicSpeed(int tuneId) {
        (void)tuneId;
        return -1;
    }
    virtual void SetMusicSpeed(int tuneId, int speed) {
        (void)tuneId;
        (void)speed;
    }
    virtual int GetChannelVolume(int tuneId, int channel) {
        (void)tuneId;
        (void)channel;
        return -1;
    }
    virtual void SetChannelVolume(int tuneId, int channel, int volume) {
        (void)tuneId;
        (void)channel;
        (void)volume;
    }
    virtual void SetChannelPan(int tuneId, int channel, int pan) {
        (void)tuneId;
        (void)channel;
        (void)pan;
    }
};

}  // namespace Kavo
