#pragma once

#include <string>

namespace Kavo {

/// One playing (or ready) sound, made by the sound manager. Setters take effect with the next render; the operations
/// a platform does not override do nothing.
class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    /// Gives the instance back: it stops, and deletes itself once the platform no longer needs it.
    virtual void Release() {}
    /// The sound's own level and pan, before the instance's.
    virtual void SetBaseVolume(double volume) { (void)volume; }
    virtual void SetBasePan(int pan) { (void)pan; }
    virtual void SetBasePitch(double pitch) { (void)pitch; }
    /// Raises or lowers the pitch by semitones.
    virtual void AdjustPitch(double semitones) { (void)semitones; }
    /// 0 to 1.
    virtual void SetVolume(double volume) { (void)volume; }
    /// The volume group, 0 to 15, whose level the manager applies on top.
    virtual void SetGroup(int group) { (void)group; }
    /// Pan from left (negative) to right (positive); 0 is centre.
    virtual void SetPan(int pan) = 0;
    /// With `autoRelease` the instance deletes itself once it has finished; its caller must not touch it again.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() {}
    /// True from `Play` until the sound has ended or stopped.
    virtual bool IsPlaying() { return false; }
    virtual bool IsIdle() { return true; }
    virtual double GetVolume() { return 0.0; }
};

/// The platform's sound effects: sounds loaded under ids, instances made from them, one effects volume and a master
/// volume. The application holds one, made by the audio driver, and updates it once per step.
class SoundManager {
public:
    virtual ~SoundManager() = default;
    /// Whether the platform's output exists.
    virtual bool IsInitialized() { return false; }
    /// A new instance of the sound, or null when the id holds none.
    virtual SoundInstance* GetSoundInstance(int soundId) = 0;
    /// The sound-effect volume, 0 to 1.
    virtual void SetVolume(double volume) = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Update() = 0;
    /// The level of one volume group (0 to 15); group 0 is the effects volume `SetVolume` sets.
    virtual void SetGroupVolume(int group, double volume) {
        (void)group;
        (void)volume;
    }
    /// Stops every playing instance; those that release themselves go too.
    virtual void StopAllSounds() {}
    /// Empties every channel: instances still held by their callers are detached from the output.
    virtual void ReleaseChannels() {}

    // Sounds by id, 0 to kMaxSounds - 1. The resource manager loads and frees them; until a platform manager
    // overrides these, no id is free and nothing loads.

    /// The lowest id that holds no sound, or -1.
    virtual int GetFreeSoundId() { return -1; }
    /// Loads the file into the id (freeing what it held first); true on success.
    virtual bool LoadSound(int soundId, const std::string& path) {
        (void)soundId;
        (void)path;
        return false;
    }
    /// Loads "<name>.caf" into a free id, or answers the id that already holds it; -1 on failure.
    virtual int LoadSound(const std::string& name) {
        (void)name;
        return -1;
    }
    /// Stops the id's playing instances and frees its sound.
    virtual void ReleaseSound(int soundId) { (void)soundId; }
    virtual void ReleaseSounds() {}
    /// How many ids hold a sound.
    virtual int GetNumSounds() { return 0; }
    /// The volume (0 to 1) and pan that instances made later start from; false for an id out of range.
    virtual bool SetBaseVolume(int soundId, double volume) {
        (void)soundId;
        (void)volume;
        return false;
    }
    virtual bool SetBasePan(int soundId, int pan) {
        (void)soundId;
        (void)pan;
        return false;
    }

    static constexpr int kMaxSounds = 4096;
};

}  // namespace Kavo
